// The frame that every dialog procedure of the program shares. The messages
// each dialog answers alike are answered once here: the call that
// appRunDialog makes before the window exists, the help command 47 (F1 and
// the caption's help button), Cancel, and the key preview of the function
// keys. A dialog's own state lives with its window (the DWLP_USER slot),
// created at WM_INITDIALOG and freed with the window, not in file statics.
// A dialog procedure begins
//
//     static const DlgFrame frame{IDD_X};
//     INT_PTR answer = FALSE;
//     if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
//         return answer;
//
// and answers the rest itself.
#pragma once

#include <windows.h>

#include <cstdint>
#include <new>

struct DlgFrame {
    // The help topic of command 47, a dialog or command id; 0: the template
    // of the innermost dialog that appRunDialog runs.
    int helpTopic = 0;
    // Shows the help itself where its topic depends on the window (the page
    // shown, the command the dialog serves); null: helpTopic.
    void (*showHelp)(HWND dialog) = nullptr;
    // What Cancel (IDCANCEL, Escape) ends the dialog with.
    INT_PTR cancelResult = 0;
    // True when the dialog answers Cancel itself (it saves or asks first).
    bool ownCancel = false;
    // Whether the dialog takes the key preview (F1 the help command, the
    // function keys of keys its buttons: appFunctionKeyFilter in
    // controls/runner.h).
    bool keyPreview = true;
    int keyCount = 0;
    const int32_t* keys = nullptr;
    // Frees the state kept with the window (dlgStateNew) when the window
    // goes: dlgStateDelete<State>.
    void (*freeState)(void* state) = nullptr;
};

// Answers what every dialog answers alike: without a window (appRunDialog's
// first call) FALSE; the help command 47 shows the help; IDCANCEL ends the
// dialog with cancelResult unless ownCancel; APPM_KEYPREVIEW filters the
// function keys when keyPreview. At WM_NCDESTROY it frees the window's state and lets the
// message pass. True when answered, with the procedure's result in *result.
bool dlgFrameAnswer(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam, const DlgFrame& frame,
                    INT_PTR* result);

// The state kept with a dialog's window, null before dlgStateNew and after
// the window went.
template <class State> State* dlgState(HWND dialog)
{
    return reinterpret_cast<State*>(GetWindowLongPtrA(dialog, DWLP_USER));
}

// Makes a fresh state for the dialog's window (at WM_INITDIALOG); null when
// memory ran out. The frame's freeState frees it.
template <class State> State* dlgStateNew(HWND dialog)
{
    auto* state = new (std::nothrow) State{};
    SetWindowLongPtrA(dialog, DWLP_USER, reinterpret_cast<LONG_PTR>(state));
    return state;
}

template <class State> void dlgStateDelete(void* state)
{
    delete static_cast<State*>(state);
}
