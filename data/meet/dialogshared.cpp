// The shared dialog rules (see dialogshared.h).
#include "data/meet/dialogshared.h"

#include "base/appstate.h"
#include "base/text/restext.h"
#include "data/events/eventlist.h"
#include "db/meetsettings.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// meetResultStatusAbbrev adds 0 to 4 to the last id, so the five status texts need consecutive ids
// in the order listed.
enum : int {
    IDS_LANE_SHORT = IDS_21040,   // "B %s"
    IDS_LANE_LONG = IDS_21041,    // "Bahn %s"
    IDS_LANE_TAB = IDS_21042,     // "Bahn\t%s:"
    IDS_FONT_BOLD = IDS_21043,    // "Fett"
    IDS_FONT_THIN = IDS_21044,    // "Dünn"
    IDS_STATUS_FIRST = IDS_21045, // "na", "dq", "ab", "auf", "ak"
};

std::string text(int id)
{
    char buffer[kResTextSize] = "";
    resLoadString(id, buffer, sizeof buffer);
    return buffer;
}

std::string format(int id, ...)
{
    char buffer[kResTextSize] = "";
    char pattern[kResTextSize] = "";
    // The pattern comes from the resources, so the compiler cannot check the arguments against it:
    // the caller must pass an int for %d and a C string, not a std::string, for %s.
    resLoadString(id, pattern, sizeof pattern);
    va_list args;
    va_start(args, id);
    std::vsnprintf(buffer, sizeof buffer, pattern, args);
    va_end(args);
    return buffer;
}

} // namespace

void meetListOptionsClear(int32_t* options, int count)
{
    for (int i = 0; i < count; ++i)
        options[i] = 0;
}

int meetListOptionsRead(int dialogId, int32_t* options, int count)
{
    return meetGetIntList(dialogId, 'S', options, count);
}

int meetListOptionsWrite(int dialogId, const int32_t* options, int count)
{
    return meetSetIntList(dialogId, 'S', options, count);
}

std::string meetSelectionText(int32_t value)
{
    // Tested before the negative values below, because -1000 would otherwise be taken for session
    // 1000.
    if (value == kSelectAll)
        return text(IDS_SELECT_ALL_EVENTS);
    if (value != kSelectNone) {
        EvlLocked list;
        if (list.ok()) {
            // The session of the last event stands for the highest one, which relies on a list
            // ordered by session. If that event lies in session 4, -4 gives the session text and
            // -5 falls through to the invalid text.
            if (value < 0 && -value <= list[list.count() - 1].session)
                return format(IDS_SELECT_SESSION, static_cast<int>(-value));
            if (value > 0 && value <= list.count())
                return format(IDS_SELECT_EVENT, list[value - 1].key);
        }
    }
    return text(IDS_SELECT_INVALID);
}

std::string meetFontDescription(const PrintFontRecord& font)
{
    char size[24];
    const long points = font.height / 10;
    // The height is in tenths of a point and the division drops the rest: 90 gives "09 pt, ", 125
    // gives "12 pt, " and 1000 gives "100 pt, ".
    std::snprintf(size, sizeof size, font.height >= 1000 ? "%ld pt, " : "%02ld pt, ", points);
    // One byte longer than the stored field and filled with zeros, so a name that uses the whole
    // field still ends in a zero.
    char face[sizeof font.faceName + 1] = "";
    std::memcpy(face, font.faceName, sizeof font.faceName);
    std::string name = face;
    const size_t first = name.find_first_not_of(' ');
    // A name of blanks alone is handled apart, because substr would throw with npos as its start.
    name = first == std::string::npos ? ""
                                      : name.substr(first, name.find_last_not_of(' ') + 1 - first);

    std::string out = size + name;
    if (font.weight > 400)
        out += ", " + text(IDS_FONT_BOLD);
    else if (font.weight < 400)
        out += ", " + text(IDS_FONT_THIN);
    if (font.italic)
        out += ", [k]";
    if (font.underline)
        out += ", [u]";
    if (font.strikeOut)
        out += ", [d]";
    return out;
}

std::string meetLaneLabel(int kind, int lane, bool halfLanes, bool laneZeroFirst)
{
    const int offset = laneZeroFirst ? 1 : 0;
    char number[24];
    // Positions 3 and 4 both give (lane - 1) / 2 + 1 = 2, hence "2a" and "2b"; with lanes from 0
    // they become "1a" and "1b". Odd positions get the "a".
    if (halfLanes) {
        // The pair is counted from the position before the numbering is
        // shifted, so that positions 2i - 1 and 2i share one lane number.
        const int pair = (lane - 1) / 2 + 1 - offset;
        std::snprintf(number, sizeof number, "%d%c", pair, lane % 2 != 0 ? 'a' : 'b');
    } else {
        std::snprintf(number, sizeof number, "%d", lane - offset);
    }
    // The number is passed on as text, so the same patterns serve "3" and "2a".
    switch (kind) {
    case 1: return format(IDS_LANE_SHORT, number);
    case 2: return format(IDS_LANE_LONG, number);
    case 3: return format(IDS_LANE_TAB, number);
    default: return number;
    }
}

int meetLaneLabel(int kind, int lane, int halfLanes, char* out, int size)
{
    // The result is 1 here too, although nothing is written, so it does not tell whether out was
    // filled.
    if (out == nullptr || size < 1)
        return 1;
    // Half lanes are used for the value 1 alone; any other number counts as off.
    const std::string label =
        meetLaneLabel(kind, lane, halfLanes == 1, appState.laneZeroFirst != 0);
    std::snprintf(out, static_cast<size_t>(size), "%s", label.c_str());
    return 1;
}

std::string meetResultStatusAbbrev(int type)
{
    // Type 6 shares the text of type 3 and must be mapped before the range test, which would
    // reject it.
    if (type == 6)
        type = 3;
    if (type < 1 || type > 5)
        return "";
    return text(IDS_STATUS_FIRST + type - 1);
}
