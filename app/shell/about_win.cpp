// The about box (template 19210): the system, the display's size and colour
// count, and the program's build date.
#include "app/shell/shell_win.h"

#include "base/appstate.h"
#include "base/text/date.h"
#include "base/text/restext.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <cstdio>

long appColourCount(int bitsPerPixel, bool* moreThan)
{
    const bool more = bitsPerPixel >= 25;
    if (moreThan)
        *moreThan = more;
    if (more || bitsPerPixel >= 24)
        return 16777216L;
    if (bitsPerPixel <= 0)
        return 1;
    return 1L << bitsPerPixel;
}

INT_PTR CALLBACK dlgAboutProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_ABOUT, .ownCancel = true, .keyPreview = false};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
        const int bits = ic ? GetDeviceCaps(ic, PLANES) * GetDeviceCaps(ic, BITSPIXEL) : 0;
        if (ic)
            DeleteDC(ic);
        bool more = false;
        const long colours = appColourCount(bits, &more);
        char text[256] = "";
        resLoadRaw(IDS_ABOUT_SYSTEM, text, sizeof text);
        SetDlgItemTextA(dialog, IDC_ABOUT_SYSTEM, text);
        resLoadRaw(IDS_ABOUT_SCREEN, text, sizeof text);
        SetDlgItemTextA(dialog, IDC_ABOUT_SCREEN_LABEL, text);
        resFormat(text, sizeof text, more ? IDS_ABOUT_SCREEN_SIZE_MORE : IDS_ABOUT_SCREEN_SIZE,
                  GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN), colours);
        SetDlgItemTextA(dialog, IDC_ABOUT_SCREEN, text);
        resLoadRaw(IDS_ABOUT_DATE, text, sizeof text);
        SetDlgItemTextA(dialog, IDC_ABOUT_DATE_LABEL, text);
        char built[32] = "";
        dateFromCompiler(__DATE__, built, sizeof built);
        std::snprintf(text, sizeof text, ": %s %s", built, __TIME__);
        SetDlgItemTextA(dialog, IDC_ABOUT_DATE, text);
        return IDD_ABOUT;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
        case IDCANCEL: EndDialog(dialog, 1); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
