// The toolkit's edit classes, superclasses of the system "edit" class with
// one shared keyboard and focus behaviour (ctlEditBaseProc): entering a field
// selects its content, arrow keys leave the field while the content is still
// fully selected and move the caret once the user has started editing, Tab
// and Enter move the focus (WM_NEXTDLGCTL through wndMoveFocus, kind 1), F2
// toggles between "all selected" and "caret at the end".
//
//   zivcEdit      the shared behaviour only
//   zivcEditInt   digits and signs; centred while it does not have the focus
//   zivcEditReal  digits, signs and a decimal point; the comma key types "."
//   zivcMask      a masked edit over the mask language of controls/mask.h;
//                 the creation text is the mask
//
// Refused input is swallowed with the standard beep (ctlBeep with -1,
// controls/beep.h).
// Every toolkit edit sends WM_PARENTNOTIFY(WM_SETFOCUS or WM_KILLFOCUS,
// edit) to its parent on every focus change.
//
// Window words of zivcMask, behind the system edit's extra bytes: word 0 the
// compiled mask block (MemHandle, 0 = no mask; freed with the window), word
// 1 the start position of its "POS:" option.
#pragma once

#include "base/mem/handles.h"

#include <windows.h>

#include <string>

constexpr char kZivcEdit[] = "zivcEdit";
constexpr char kZivcEditInt[] = "zivcEditInt";
constexpr char kZivcEditReal[] = "zivcEditReal";
constexpr char kZivcMask[] = "zivcMask";

// Messages of zivcMask (nothing in the program sends them; masks come as the
// creation text). Messages 1126, 1128 and 1130 are swallowed and give 1.
enum : UINT {
    MKM_SETMASK = WM_USER + 101,    // lparam mask text: ctlMaskApply
    MKM_SETTYPE = WM_USER + 103,    // wparam type: ctlMaskApplyType
    MKM_SETDEFAULT = WM_USER + 105, // lparam text: replaces the "DEF:" text (no longer than
                                    // it), no redisplay
};

// Registration steps of the chain (ctlRegisterClasses). 1 on success.
int ctlRegisterEdit(HINSTANCE instance);
int ctlRegisterEditInt(HINSTANCE instance);
int ctlRegisterEditReal(HINSTANCE instance);
int ctlRegisterMask(HINSTANCE instance);

// The shared behaviour; what it does not handle goes to the system edit.
LRESULT ctlEditBaseProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK zivcEditWndProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK zivcEditIntWndProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK zivcEditRealWndProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK zivcMaskWndProc(HWND edit, UINT message, WPARAM wParam, LPARAM lParam);

// The window text of an edit (code page 1252 through the "A" functions).
std::string ctlEditText(HWND edit);
// 1 unless the selection runs exactly from 0 to the text length (an empty
// text with the caret at 0 counts as fully selected).
int ctlEditSelectionNotAll(HWND edit);

// --- zivcMask -------------------------------------------------------------------

// Compiles text into a new block for the mask (the old one is freed first).
// 1 with a block, 0 for a mask without sets and option texts (the field then
// acts as a plain edit), or the result of ctlMaskApplyType for a "TYP:" mask.
int ctlMaskApply(HWND mask, const char* text);
// Applies predefined mask type (swapped by the input mode); 1, or 0 for a
// type outside 1..10.
int ctlMaskApplyType(HWND mask, int type);
// Shows the empty field's display as the window text; 1 when a mask with
// positions exists, else 0. The parent then gets WM_COMMAND(id, EN_CHANGE)
// in every case.
int ctlMaskRefresh(HWND mask);
// The mask's compiled block (null without one); the control owns it.
MemHandle ctlMaskBlock(HWND mask);
// 1 for an input position, 0 for a fixed one, -1 outside, 1 without a block.
int ctlMaskIsInputPos(HWND mask, int pos);
// The input check of n characters at pos over the current text: 0 rejected,
// 1 accepted, 2 accepted ending on a fixed character. An empty text resets
// the display and is accepted.
int ctlMaskCheckInput(HWND mask, const char* text, int n, int pos);
// Writes the characters over the display from pos and makes it the window
// text (no input check).
void ctlMaskPutText(HWND mask, const char* text, int n, int pos);
// Select the input position before or after the caret (the selection start).
// 1 when one was selected.
int ctlMaskSelectPrev(HWND mask);
int ctlMaskSelectNext(HWND mask);
// Where a typed character goes (before fixed positions are passed over).
int ctlMaskTypingPos(HWND mask);
// Pastes the clipboard's text at the selection start when the mask accepts
// it, else beeps. 1 when pasted.
int ctlMaskPaste(HWND mask);
