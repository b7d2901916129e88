// Small helpers around Win32 dialogs: a modal dialog named by its resource
// number, a window procedure for pop-up windows that paint their own caption
// bar, dialog templates built in memory from a description, and the end of a
// modal dialog.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

// Runs the dialog of resource "#<id>" of the module modally; the result of
// its end, or -1 when it cannot be created (no such resource).
INT_PTR dlgRunByResource(HINSTANCE module, HWND owner, int id, DLGPROC proc, LPARAM param);

// Ends a modal dialog with the result (EndDialog); 1, or 0 when there is no
// such window.
int dlgEnd(HWND dialog, INT_PTR result);

// The height of the caption bar that dlgCaptionWindowProc paints.
int dlgCaptionHeight();
// Window procedure of a pop-up window without system caption that paints
// its own: the bar across the top of the client area in the active-caption
// colour, the window text on it, and dragging by the bar moves the window.
// Everything else goes to DefWindowProc; a class may call it from its own
// procedure for the messages it does not handle.
LRESULT CALLBACK dlgCaptionWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// One control of a template: a predefined class by its atom (0x0080 button,
// 0x0081 edit, 0x0082 static, 0x0083 list box, 0x0084 scroll bar, 0x0085
// combo box) or a registered class by name; positions in dialog units.
struct DialogItemDescription {
    WORD classAtom = 0;    // 0: className names the class
    std::string className; // used when classAtom is 0
    std::string text;
    WORD id = 0;
    DWORD style = WS_CHILD | WS_VISIBLE;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
};
// A dialog: its frame, caption, font (DS_SETFONT is added when a face is
// given) and controls.
struct DialogDescription {
    DWORD style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    DWORD exStyle = 0;
    short x = 0, y = 0, cx = 0, cy = 0;
    std::string caption;
    WORD pointSize = 8;
    std::string face; // empty: the system font, no DS_SETFONT
    std::vector<DialogItemDescription> items;
};
// The in-memory template (DLGTEMPLATE with its items, texts in UTF-16 from
// the program's code page, each item aligned to a double word) for
// DialogBoxIndirectParam and CreateDialogIndirectParam. The vector's data
// is the template; it must stay alive while the dialog is created.
std::vector<WORD> dlgBuildTemplate(const DialogDescription& description);
