// The dialog runner and the function keys that every dialog of the program
// shares: appRunDialog opens a dialog by its template id and shows the
// dialog's status text while it runs (nested dialogs give the outer one its
// text back); the thread's message-filter hook appMsgFilterHook hands each key
// of a modal loop to the active dialog as a KeyPreview, and the dialog
// answers with appFunctionKeyFilter: F1 becomes the help command 47, F2 to
// F12 press the dialog's buttons 3122 to 3132 (3009 plus the key code).
//
// A dialog procedure that offers function keys answers APPM_KEYPREVIEW so:
//
//     case APPM_KEYPREVIEW:
//         return appFunctionKeyFilter(dialog, reinterpret_cast<KeyPreview*>(lParam),
//                                     keyCount, keys);
//
// The shell installs the hook once for its thread (WH_MSGFILTER) and keeps
// the handle in AppState's msgFilterHook.
#pragma once

#include <windows.h>

#include <cstdint>

// The key preview that the hook sends to the active dialog's procedure:
// wparam 0, lparam a pointer to a KeyPreview.
constexpr UINT APPM_KEYPREVIEW = 1169;

// The key message; the dialog may rewrite it and set flags.
struct KeyPreview {
    HWND window;
    uint32_t message;
    uint32_t wParam;
    int32_t lParam;
    int32_t flags;
};
enum : int32_t {
    KPF_POST = 4,    // the hook posts the (rewritten) message to its window
    KPF_SWALLOW = 8, // the hook drops the key message
};

// The control id of the button that function key vk (F2..F12) presses.
constexpr int kFunctionKeyButtonBase = 3009;

// Runs dialog templateId (from AppState's resourceModule) modally with the
// owner, procedure and parameter given, showing status text templateId
// while it runs and the outer dialog's (or the meet's title line) again
// afterwards. The procedure is first called once with no window, message
// and wparam the template id and lparam 0. Returns what the dialog passed to
// EndDialog; 0 when the id's low 16 bits are 0 or no procedure is given
// (nothing shown); -1 when the dialog cannot be created.
INT_PTR appRunDialog(HWND owner, int templateId, DLGPROC proc, LPARAM param);
// The template id of the innermost dialog that appRunDialog has open, 0 when
// none.
int appRunningDialogId();

// The answer of a dialog to APPM_KEYPREVIEW; keys lists the virtual-key
// codes of the function keys (F2..F12) the dialog serves. Every key-down or
// key-up of F1 to F12 with a scan code above 0x35 is dropped: F1 key-down
// posts WM_COMMAND 47 to the dialog; a listed key's key-down presses its
// enabled button (WM_COMMAND id, button; the button gets the focus) or beeps
// when the button is missing or disabled; an unlisted key beeps on key-up.
// Returns 1 when it handled the key, 0 otherwise (no record, another key, a
// WM_CHAR, a low scan code).
int appFunctionKeyFilter(HWND dialog, KeyPreview* record, int count, const int32_t* keys);

// The thread's WH_MSGFILTER hook: for code 0 (a dialog or message box loop)
// and WM_KEYDOWN, WM_KEYUP and WM_CHAR it offers the key to the active
// dialog's procedure as APPM_KEYPREVIEW, then posts and drops as the flags
// say; everything else goes on down the hook chain.
LRESULT CALLBACK appMsgFilterHook(int code, WPARAM wParam, LPARAM lParam);

// Context help for a command or dialog id plus a page offset (dialogs answer
// WM_COMMAND 47 with helpShowTopic(dialog, their template id, page)): shows
// the topic of id + offset (controls/help.h) beside the program file's help
// file, owned by the main window, and places the help window over it.
// Nonzero when a help window was opened, 0 when none came. The window
// argument is not used.
int helpShowTopic(HWND window, int id, int offset);
