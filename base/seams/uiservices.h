// UI services seam: message boxes with string-table texts, the status line,
// the progress window, the wait cursor and the state of the SHIFT key. The
// core reports to the user only through these.
//
// Implemented by the control toolkit in the win tree (real boxes and
// windows) and by the recording double tests/support/ui_double.cpp, which
// records every call and answers questions from a script keyed by text id.
// All calls run on the user-interface thread.
#pragma once

#include "base/mem/handles.h"

#include <atomic>
#include <cstdint>

// Message kinds; MSGF_FATAL may be added to any kind.
enum : int {
    MSGF_INFO = 1,            // caption 20001, OK
    MSGF_ERROR = 2,           // caption 23000, OK
    MSGF_QUESTION = 4,        // caption 23800, Yes (1) / No (0)
    MSGF_OWNBUTTONS = 0x1000, // plus a button set 1-4: dialog 11216
    MSGF_FATAL = 0x8000,      // appends text 23001, then ends the program
};

// Shows the text textId; returns 1 for OK and Yes, 0 for No, the button id
// for own buttons.
int msgBox(int kind, int textId, WindowHandle owner);
// The text textId, with text secondId appended when not 0, formatted
// printf-style with the values that follow. Integer values are passed as
// long, which fits both "%d" and "%ld" of the texts in either build.
int msgBoxFormat(int kind, int textId, int secondId, ...);
// A box with a text and a caption that are not in the string table (the
// DBF engine's fault reports), with an OK button and the icon of the kind
// (MSGF_ERROR or MSGF_INFO); returns 1.
int msgBoxText(const char* text, const char* caption, int kind = MSGF_ERROR);
// Dialog 11216 with the given text, caption and button set 0x1001-0x1004;
// returns the id of the button pressed.
int msgBoxOwnButtons(WindowHandle owner, const char* text, const char* caption, int buttonSet);

// Pane 0 of the status bar: a string-table text (0 = the meet's title line),
// the same formatted with one value, or the percent bar.
void statusSetText(int textId);
void statusSetTextFormat(int textId, int32_t value);
void statusSetProgress(int percent);
// The report of a finished command in pane 0 (what it wrote, and where):
// text textId formatted printf-style with the values that follow, as
// msgBoxFormat takes them. The meet line that is put back after a command
// (by an export dialog, the dialog runner and the dispatcher) leaves it
// there; any other status text replaces it.
void statusSetReport(int textId, ...);

// The one progress window: open (1) or close (0), its text line and bar.
void statusProgressDialog(int open);
void statusProgressText(int textId);
void statusProgressTextFormat(int textId, int32_t value);
// The same with one text value ("%s" of the text).
void statusProgressTextFormat(int textId, const char* value);
void statusProgressBar(int percent);
// Waits until another thread sets done, while the program's windows keep
// painting and answering messages; meanwhile only the progress window
// (opened here when it is not) takes input, and its Abbrechen button, shown
// for the wait, sets *cancel (null: no button). The wait lasts until done
// in any case: the other thread is to end soon after the switch. A quit
// that comes meanwhile sets *cancel too and is passed on after the wait.
void statusProgressWait(const std::atomic<bool>& done, std::atomic<bool>* cancel);

// Wait cursor on (1) or off (0); calls do not nest.
void appWaitCursor(int on);

// Whether a SHIFT key is held down at the moment of the call (the operator
// holds it while opening a meet to skip its data conversion).
bool appShiftHeld();

// Tells the program's message loop to end with the exit code; used by the
// fatal message boxes and by the text loaders when a text is missing.
void appPostQuit(int exitCode);
