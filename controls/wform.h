// The grid form zivcWForm: a table of row windows (zivcWFormEntry) under a
// header band, built from a layout that its window text names ("RES:"
// string ids, controls/wformrules.h). Every row shows the same cells as
// painted texts; the cell under the caret is edited by one live control per
// cell definition, moved into the current row window. The dialog holds the
// data: it drives the grid with the WFM_* messages and answers the WFN_*
// notifications (WM_COMMAND with the code in the high word, the grid's id
// in the low word and the grid as lparam).
//
// Data rows 0 .. count - 1 are shown in row windows 1 .. page rows (child
// ids of the grid): data row r in window r - top + 1. The working row is the
// data row the cell messages address.
//
// WFM_GETCELLTEXT: wparam carries the cell id in its low word and the size
// of the buffer in its high word (0: kWFormTextSize bytes); the text is cut
// to fit with its terminator.
#pragma once

#include <windows.h>

constexpr char kZivcWForm[] = "zivcWForm";
constexpr char kZivcWFormEntry[] = "zivcWFormEntry";

// The longest cell text a cell control takes, and the default buffer size
// of WFM_GETCELLTEXT.
constexpr int kWFormTextSize = 256;

// Messages to the grid (and, for the cell messages, to a row window).
enum : UINT {
    WFM_CLEAR = WM_USER + 51,          // 1075
    WFM_SETROWCOUNT = WM_USER + 52,    // lparam count
    WFM_GETROWCOUNT = WM_USER + 53,    //
    WFM_GETPAGEROWS = WM_USER + 54,    //
    WFM_SELECTROW = WM_USER + 57,      // lparam data row; its row window, 0 refused
    WFM_GETCURROW = WM_USER + 58,      //
    WFM_SETWORKROW = WM_USER + 59,     // lparam data row; its row window or 0
    WFM_GETWORKROW = WM_USER + 60,     //
    WFM_SETTOPROW = WM_USER + 61,      // lparam data row; the current row window or 0
    WFM_GETTOPROW = WM_USER + 62,      //
    WFM_SETCELLTEXT = WM_USER + 63,    // wparam cell id (0 the row), lparam text
    WFM_GETCELLTEXT = WM_USER + 64,    // wparam cell id | size << 16, lparam buffer; length
    WFM_SETCELLVALUE = WM_USER + 65,   // wparam cell id (0 the row), lparam value
    WFM_GETCELLVALUE = WM_USER + 66,   // wparam cell id (0 the row)
    WFM_SETROWSTATE = WM_USER + 69,    // lparam state 0 empty, 1 filled, 2 edited
    WFM_GETROWSTATE = WM_USER + 70,    //
    WFM_GETEDITCTRL = WM_USER + 71,    // the control being edited or 0
    WFM_GETCELLTEXTLEN = WM_USER + 72, // wparam cell id
    WFM_GETWORKROWWND = WM_USER + 74,  //
    WFM_SETSCROLLMODE = WM_USER + 75,  // lparam 0 page moved, 1 load rows, 2 scrolled
    WFM_GETLOADFIRST = WM_USER + 76,   //
    WFM_GETLOADLAST = WM_USER + 77,    //
    WFM_ENDEDIT = WM_USER + 78,        //
    WFM_GETMARKFIRST = WM_USER + 79,   // first marked data row, -1
    WFM_GETMARKLAST = WM_USER + 80,    // last marked data row, -1
    WFM_ENABLEMARK = WM_USER + 81,     // lparam above 0 enables marking
    WFM_GETCELLWND = WM_USER + 83,     // wparam cell id; the control, 1 for no such cell
    WFM_STARTEDIT = WM_USER + 84,      // wparam cell id
};

// Notification codes.
enum : int {
    WFN_SCROLLED = 1283,      // sent: scroll mode 2, the top row changed
    WFN_CURROWCHANGED = 1284, // posted: the current row changed inside the page
    WFN_ROWLEAVE = 1285,      // sent: store the current row now
    WFN_APPENDROW = 1286,     // sent: a forward move left the last data row
    WFN_DELETEMARKED = 1287,  // sent: "Daten löschen" on the marked rows
    WFN_ENTERNEXTROW = 1289,  // sent: Enter moved into the next data row
    WFN_PAGEMOVED = 1290,     // sent: scroll mode 0, the top row changed
    WFN_LOADROW = 1291,       // sent: scroll mode 1, load the working row
};

// The marking menu's command that deletes the marked rows.
constexpr int kWFormDeleteCommand = 991;

// Registers zivcWFormEntry and zivcWForm; 1 (also when registered before),
// 0 when a registration failed.
int ctlRegisterWForm(HINSTANCE instance);
LRESULT CALLBACK zivcWFormWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK zivcWFormEntryWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
