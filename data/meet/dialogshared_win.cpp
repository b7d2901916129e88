// The shared dialog functions on dialog items (see dialogshared_win.h).
#include "data/meet/dialogshared_win.h"

#include "base/appstate.h"
#include "base/text/number.h"
#include "base/text/restext.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "db/meetsettings.h"

#include <commdlg.h>

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int kFirstPageEdit = 3001;

int32_t itemNumber(HWND dialog, int item, int characters)
{
    char text[24] = "";
    // The size passed to GetDlgItemTextA includes the terminating zero, hence the 1 added. The
    // buffer limits characters to 23.
    GetDlgItemTextA(dialog, item, text, characters + 1);
    return numTextToInt(text);
}

} // namespace

int meetListOptionsLoad(HWND dialog, int dialogId, int32_t* options, int count)
{
    // Entries the stored text lacks keep what the caller put there, so the options must hold their
    // defaults before this call; the boxes then show the merged result.
    const int read = meetListOptionsRead(dialogId, options, count);
    for (int i = kListOptionsFirstBox; i < count; ++i)
        if (HWND box = GetDlgItem(dialog, kListOptionsBoxBase + i))
            SendMessageA(box, BM_SETCHECK, options[i] ? BST_CHECKED : BST_UNCHECKED, 0);
    return read;
}

int meetListOptionsSave(HWND dialog, int dialogId, int32_t* options, int count)
{
    // With 24 options i runs from 0 to 17 and covers boxes 3151 to 3168. A box the dialog does not
    // have is stored as 0, and entries 0 to 5 are written as the caller set them.
    for (int i = 0; i <= count - kListOptionsFirstBox - 1; ++i) {
        HWND box = GetDlgItem(dialog, kListOptionsBoxBase + kListOptionsFirstBox + i);
        options[kListOptionsFirstBox + i] =
            box != nullptr && SendMessageA(box, BM_GETCHECK, 0, 0) == BST_CHECKED ? 1 : 0;
    }
    return meetListOptionsWrite(dialogId, options, count);
}

int32_t meetFirstPageItem(HWND dialog)
{
    // Nine digits at most are read, so the number fits into an int32_t.
    return itemNumber(dialog, kFirstPageEdit, 9);
}

void meetShowSelectionText(HWND dialog, int item, int32_t value)
{
    SetDlgItemTextA(dialog, item, meetSelectionText(value).c_str());
}

void meetSaveItemSetting(HWND dialog, int item, int settingId)
{
    if (meetSetValue(settingId, itemNumber(dialog, item, 19)) != 1)
        meetReportSettingsNotWritten();
}

void meetLoadItemSetting(HWND dialog, int item, int settingId)
{
    int32_t value = 0;
    meetGetValue(settingId, &value);
    // A value of 0 or below shows as an empty field, and so does a setting that meetGetValue
    // leaves unset.
    SetDlgItemTextA(dialog, item, value > 0 ? std::to_string(value).c_str() : "");
}

int meetChooseFont(HWND owner, int slot, int32_t row, PrintFontRecord* font)
{
    if (font == nullptr)
        return 0;
    // The third argument is 0 to read the row and 1 below to store it. A height still 0 after
    // reading brings in the defaults, Arial at 10 pt.
    qryPrintFontRow(slot, row, 0, font);
    if (font->height == 0) {
        *font = PrintFontRecord{};
        font->height = 100;
        font->weight = 400;
        font->outPrecision = 3;
        font->clipPrecision = 2;
        font->quality = 2;
        font->pitchAndFamily = 0x22;
        std::strcpy(font->faceName, "Arial");
    }
    LOGFONTA logFont;
    static_assert(sizeof logFont == sizeof *font, "the stored font is shaped like LOGFONTA");
    // The bytes are copied as they are. The assertion compares just the sizes, so the order of the
    // fields in PrintFontRecord must also stay that of LOGFONTA.
    std::memcpy(&logFont, font, sizeof logFont);
    HDC screen = GetDC(nullptr);
    // Stored heights are tenths of a point, while lfHeight wants pixels, negative for the
    // character height: 100 at 96 dots per inch gives 13, so -13.
    logFont.lfHeight = -MulDiv(font->height, GetDeviceCaps(screen, LOGPIXELSY), 720);
    ReleaseDC(nullptr, screen);

    CHOOSEFONTA choose{};
    choose.lStructSize = sizeof choose;
    choose.hwndOwner = owner;
    choose.lpLogFont = &logFont;
    choose.Flags = CF_EFFECTS | CF_BOTH | CF_INITTOLOGFONTSTRUCT;
    // On cancel no row is stored, but the caller's font already holds the row read above or the
    // defaults.
    if (!ChooseFontA(&choose))
        return 0;
    std::memcpy(font, &logFont, sizeof logFont);
    // Must follow the copy, which brought in the height in pixels; iPointSize is in tenths of a
    // point, the unit that is stored.
    font->height = choose.iPointSize;
    qryPrintFontRow(slot, row, 1, font);
    return 1;
}

bool meetFillSessionCombo(HWND dialog, int comboId)
{
    constexpr int kTextAllSessions = 31526, kTextSession = 31527;
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return false;
    const int32_t last = events[events.count() - 1].session;
    char text[kResTextSize] = "";
    resLoadString(kTextAllSessions, text, sizeof text);
    // This text takes entry 0, so session s becomes entry s and its number can serve as the
    // selection index. That holds as long as the box starts empty and does not sort.
    SendDlgItemMessageA(dialog, comboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    char format[kResTextSize] = "";
    resLoadString(kTextSession, format, sizeof format);
    for (int32_t s = 1; s <= last; ++s) {
        std::snprintf(text, sizeof text, format, static_cast<int>(s));
        SendDlgItemMessageA(dialog, comboId, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    // A current session outside 1 to last falls back to entry 0.
    const int32_t current = appState.currentSession > 0 && appState.currentSession <= last
                                ? appState.currentSession
                                : 0;
    SendDlgItemMessageA(dialog, comboId, CB_SETCURSEL, static_cast<WPARAM>(current), 0);
    return true;
}
