// The pure rules of the status bar. See statusbarrules.h.
#include "controls/statusbarrules.h"

#include "base/text/number.h"

// Turns a creation set into panes, a refresh interval, pixel positions and clock texts, working
// only on its arguments and keeping nothing between calls. statusPanesFromSet runs first, because
// statusLayoutPanes reads the widths it stored and fills in left and right. The clock test here
// decides both the default widths and whether statusClockText writes anything.
bool statusIsClockPane(int type)
{
    return type >= STATUS_PANE_CLOCK && type <= STATUS_PANE_CLOCKDATE;
}

int statusPanesFromSet(const StatusPaneSet* set, StatusPane* panes, int* intervalMs)
{
    const int given = set ? set->paneCount : 0;
    const int count = given >= 1 && given <= kStatusMaxPanes ? given : kStatusDefaultPanes;
    bool seconds = false;
    bool clock = false;
    for (int i = 0; i < count; ++i) {
        StatusPane& pane = panes[i];
        // The test uses the given count, not the corrected one: a count of 20 takes all five panes
        // from the set, while null, 0 or a negative count takes none, so a null set is never read.
        if (i < given) {
            pane.width = static_cast<int16_t>(set->panes[i].width);
            pane.type = static_cast<int16_t>(set->panes[i].type);
        } else {
            pane.width = i == 0 ? 0 : 8;
            pane.type = i == count - 1 ? STATUS_PANE_CLOCK : STATUS_PANE_TEXT;
        }
        pane.left = pane.right = 0;
        if (!statusIsClockPane(pane.type))
            continue;
        if (pane.width == 0)
            pane.width = pane.type == STATUS_PANE_CLOCK ? 5 : 8;
        clock = true;
        seconds = seconds || pane.type == STATUS_PANE_SECONDS || pane.type == STATUS_PANE_CLOCKDATE;
    }
    *intervalMs = seconds ? 1000 : clock ? 15000 : 0;
    return count;
}

void statusLayoutPanes(StatusPane* panes, int count, int barWidth, int charWidth)
{
    // Covers the 2 pixels before the first pane and 2 after each pane, with 1 to spare: five panes
    // on 400 pixels share 387.
    int space = barWidth - (2 * count + 3);
    int widths[kStatusMaxPanes] = {};
    int shares = 0;
    for (int i = 0; i < count; ++i) {
        if (panes[i].width > 0) {
            widths[i] = panes[i].width * charWidth;
            space -= widths[i];
        }
    }
    // Frozen so that the order of percentage panes does not matter: with 200 left, -50 and -25
    // give 100 and 50.
    const int afterFixed = space;
    for (int i = 0; i < count; ++i) {
        if (panes[i].width < 0) {
            widths[i] = -panes[i].width * afterFixed / 100;
            space -= widths[i];
        } else if (panes[i].width == 0) {
            ++shares;
        }
    }
    // The division is reached only for a pane already counted in shares, so shares is at least 1
    // here.
    for (int i = 0; i < count; ++i)
        if (panes[i].width == 0)
            widths[i] = space / shares;
    int x = 2;
    for (int i = 0; i < count; ++i) {
        // Also catches negative widths on a bar that is too small. x stays put, so the next pane
        // closes the gap.
        if (widths[i] < 3) {
            panes[i].left = panes[i].right = 0;
            continue;
        }
        panes[i].left = x;
        panes[i].right = x + widths[i];
        x += widths[i] + 2;
    }
}

bool statusPercentText(const char* text, int* percent)
{
    if (text == nullptr || text[0] != '%')
        return false;
    int32_t p = numTextToInt(text + 1);
    *percent = p < 1 ? 1 : p > 100 ? 100 : static_cast<int>(p);
    return true;
}

void statusClockText(int type, const ClockTime& now, char* text)
{
    auto two = [](char* at, int value) {
        value = value < 0 ? 0 : value % 100;
        at[0] = static_cast<char>('0' + value / 10);
        at[1] = static_cast<char>('0' + value % 10);
    };
    // True when the tens digit is odd and the units are 6 or more: 37 gives 3 and 7 and shows the
    // date, 42 does not.
    const bool dateSecond = (now.second / 10) % 2 == 1 && now.second % 10 >= 6;
    const bool date = type == STATUS_PANE_DATE || (type == STATUS_PANE_CLOCKDATE && dateSecond);
    if (!statusIsClockPane(type)) {
        text[0] = 0;
    } else if (date) {
        // dd.mm.yy
        two(text, now.day);
        two(text + 3, now.month);
        two(text + 6, now.year);
        text[2] = text[5] = '.';
        text[8] = 0;
    } else {
        // hh:mm:ss, the clock of type 30 without the seconds
        two(text, now.hour);
        two(text + 3, now.minute);
        two(text + 6, now.second);
        text[2] = text[5] = ':';
        // The seconds are written for type 30 too, then cut off: the terminator replaces the
        // second colon, so 12:34:56 ends as 12:34.
        text[type == STATUS_PANE_CLOCK ? 5 : 8] = 0;
    }
}
