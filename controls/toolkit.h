// The program's window-control library (classes named zivc...): start-up,
// the cache of system class procedures through which every toolkit
// superclass passes on what it does not handle, the toolkit's pens and fonts
// by number, the classes of the core (dialog, buttons, coloured text,
// percent bar) and their messages, and the dialog helpers of the UI
// services. Dialog templates name the classes directly; class names match
// without regard to case.
//
// Window words: every word is pointer-sized (LONG_PTR). A superclass keeps
// its words behind the extra bytes of the system class it is built on.
#pragma once

#include <windows.h>

// Class names.
constexpr char kZivcDialog[] = "zivcDialog";
constexpr char kZivcColTxt[] = "zivcColTxt";
constexpr char kZivcButton[] = "zivcButton";
constexpr char kZivcCheckButton[] = "zivcCheckButton";
constexpr char kZivcProgress1[] = "zivcProgress1";

// Messages of the core classes (numbers overlap between classes).
enum : UINT {
    PRM_SETPERCENT = WM_USER + 3, // zivcProgress1: lparam percent; 1
    CTM_SETCOLOR = WM_USER + 210, // zivcColTxt: wparam 0 text, else background; lparam COLORREF; 1
    BTM_SETCHECK = WM_USER + 211, // zivcCheckButton: wparam state; the previous state
    BTM_GETCHECK = WM_USER + 212, // zivcCheckButton: the state
};

// The command a dialog posts to itself for the help button of its caption.
constexpr int kHelpCommand = 47;

// Slots of the system-class cache and what ctlSystemClassInfo gives.
enum : int {
    CTL_SLOT_DIALOG = 0,  // "#32770"
    CTL_SLOT_EDIT = 5,    // "edit"
    CTL_SLOT_BUTTON = 6,  // "button"
    CTL_SLOT_STATIC = 7,  // "static"
    CTL_SLOT_LISTBOX = 8, // "listbox"
    CTL_SLOTS = 9,
};
enum : int {
    CTL_INFO_PROC = 3,        // the slot's window procedure
    CTL_INFO_EXTRA = 4,       // the slot's count of window extra bytes
    CTL_INFO_INVALIDATE = 255 // marks the cache invalid; 0
};

// GDI objects by number (the toolkit keeps them).
enum : int {
    CTL_PEN_WHITE = 1,
    CTL_PEN_BLACK = 2,
    CTL_PEN_DARKGREY = 3,  // 0x808080
    CTL_PEN_LIGHTGREY = 4, // 0xC0C0C0
    CTL_FONT_MESSAGE = 5,
    CTL_FONT_CAPTION = 6,
    CTL_FONT_STATUS = 7,
    CTL_FONT_NONE = 8, // always null
    CTL_FONT_FIXED = 9,
};

// Start-up: pens, fonts, the system-class cache and (once) every class.
// 1 when the classes are (or were already) registered, 0 when a
// registration failed (after the error box).
int ctlInit(HINSTANCE instance);
// The instance given to ctlInit.
HINSTANCE ctlInstance();
// Registers every toolkit class in its fixed order; 1, or 0 after the box
// "Error on register ZIV-Controls".
int ctlRegisterClasses(HINSTANCE instance);
// For a valid cache and slot 0-8: kind 3 the procedure, 4 the extra bytes,
// 255 invalidates (0), other kinds 1. Otherwise fills the cache: 9, or 0
// when a system class cannot be queried.
LONG_PTR ctlSystemClassInfo(int slot, int kind);
// Passes a message to the cached procedure of a slot; -1 without one.
LRESULT ctlCallBaseProc(int slot, HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The cached procedure of a slot, null without one.
WNDPROC ctlBaseProc(int slot);
HGDIOBJ ctlGetGdiObject(int number);
// Deletes the pens and fonts made by ctlInit; returns the registered flag.
int ctlShutdown();

// A pointer-sized window word: index counts words from base (bytes).
LONG_PTR ctlGetWord(HWND window, int base, int index);
void ctlSetWord(HWND window, int base, int index, LONG_PTR value);

// Window procedures of the core classes.
LRESULT CALLBACK zivcDialogWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK zivcButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK zivcCheckButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK zivcColTxtWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK zivcProgress1WndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Class registration of the single classes (flag 0 unregisters the percent
// bar). 1 on success.
int ctlRegisterDialog(HINSTANCE instance);
int ctlRegisterColTxt(HINSTANCE instance);
int ctlRegisterButton(HINSTANCE instance);
int ctlRegisterCheckButton(HINSTANCE instance);
int ctlRegisterProgress1(HINSTANCE instance, int flag);
// Registers a class of the toolkit's own for the instance: CS_HREDRAW and
// CS_VREDRAW, three window words, the arrow cursor and the button-face
// background. 1 on success.
int ctlRegisterOwnClass(HINSTANCE instance, const char* name, WNDPROC proc);
// Registers name for the instance as a superclass of the system class of a
// cache slot: its procedure, its extra bytes plus extraWords words, its
// style plus addStyle, and the background when one is given. 1 on success.
int ctlRegisterSuperclass(HINSTANCE instance, int slot, const char* name, WNDPROC proc,
                          int extraWords, UINT addStyle, HBRUSH background);

// The shared behaviour of both button classes. Their words follow the
// system button's extra bytes: word 1 the hot letter, word 2 the check
// state of the check box.
LRESULT ctlButtonBaseProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LONG_PTR ctlButtonWord(HWND button, int index);
void ctlSetButtonWord(HWND button, int index, LONG_PTR value);
// What a button does when it gets the focus, without taking it: the parent
// is notified (WM_PARENTNOTIFY) and the system button receives WM_SETFOCUS.
void ctlButtonFocusNotice(HWND button);
// Stores the hot letter of text (ctlHotLetter) in word 1 of the button.
void ctlButtonSetHotKey(HWND button, const char* text);
// Draws the check glyph of a state (a tick above 0, else a dash) with the
// device context's pen, centred in the rectangle.
void ctlDrawCheckMark(HDC dc, const RECT* rect, int state);

// --- Dialog helpers of the UI services -----------------------------------------

// Shows exactly the controls showFirst..showLast of the range rangeFirst..
// rangeLast: the others that are enabled are hidden and disabled, then those
// of the sub-range that are disabled are enabled and shown without
// activation. Missing ids are passed over.
void appShowControlRange(HWND dialog, int showFirst, int showLast, int rangeFirst, int rangeLast);
// Enables or disables a control when its state differs.
void appEnableControl(HWND dialog, int id, int enable);
// The same for a list of ids, from the last to the first.
void appEnableControls(HWND dialog, const int* ids, int count, int enable);

// MessageBoxA with its buttons in German ("&Ja", "&Nein", "Abbrechen",
// "&Wiederholen" ...) whatever the language of the system or the thread.
int ctlSystemBox(HWND owner, const char* text, const char* caption, UINT style);

// The one progress-window slot of the program. The progress window of the
// UI services and the busy window of the timing systems (both template
// 11214, controls 3401 text and 3402 percent bar) share it.
HWND statusProgressWindow();
void statusSetProgressWindow(HWND window);
// statusProgressText without the check that a window is open.
void statusProgressLoadText(int textId);
