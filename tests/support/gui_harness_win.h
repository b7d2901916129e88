// The GUI test harness: dialogs from in-memory templates, a message pump
// that runs the dialog keys as a modal loop would (IsDialogMessage), real key
// input through SendInput, a watcher thread that answers modal boxes, and
// readers of texts, focus and pixels. Win tree only; tests run under Wine
// with Xvfb.
//
// A modal box never blocks a test: start a BoxWatcher before the call that
// opens the box; its thread finds the box, reads it and answers it.
#pragma once

#include "tests/support/wait_until.h"

#include <windows.h>

#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

// A dialog template (DLGTEMPLATEEX) built in memory.
class DialogTemplate {
  public:
    DialogTemplate(const char* windowClass, const char* caption, int x, int y, int cx, int cy,
                   DWORD style = DS_SETFONT | WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE);
    // Adds a control; class and text as in a resource script.
    DialogTemplate& add(const char* windowClass, const char* text, int id, int x, int y, int cx,
                        int cy, DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP);
    const DLGTEMPLATE* get() const;

  private:
    void text(const char* s);
    void align();
    std::vector<WORD> words_;
    size_t countAt_ = 0;
};

// A modeless dialog of the test program's module (null on failure).
HWND openDialog(const DialogTemplate& tpl, DLGPROC proc, LPARAM param = 0);

// Dispatches every waiting message, passing keys through IsDialogMessage of
// dialog when given.
void pumpWaiting(HWND dialog = nullptr);
// Pumps until the predicate holds; false after timeoutMs without it.
bool pumpUntil(HWND dialog, const std::function<bool()>& done, int timeoutMs = 10000);

// Key modifiers of pressKey.
enum : unsigned { KEY_SHIFT = 1, KEY_CTRL = 2, KEY_ALT = 4 };
// Presses and releases a key (with its modifiers) through SendInput, then
// pumps until the thread has received the key-ups and handled every message
// that followed. Needs the dialog to be the foreground window.
bool pressKey(HWND dialog, WORD key, unsigned modifiers = 0);
// The same key input from a thread that does not own the window: sends it
// and returns (the owner's loop handles it).
void sendKey(WORD key, unsigned modifiers = 0);

// Brings a top-level window to the front and gives it the focus.
void bringToFront(HWND window);
// From a thread that does not own the window: brings it to the front and
// waits until it is the foreground window (a failed test when it does not
// become so).
bool bringToFrontAndWait(HWND window);
// From a thread that does not own the window: sends the keys of a text
// ('\n' is Return, letters and digits their keys) one by one to the
// foreground window and waits after each until the window's thread has
// taken its key-up and handled every message that followed. False, with a
// failed test naming the key, when a key is not handled within the time.
bool sendKeysHandled(HWND window, const char* keys);
// The same for one key with its modifiers.
bool sendKeyHandled(HWND window, WORD key, unsigned modifiers = 0);
// From a thread that does not own the window: waits until the window's
// thread has handled every message posted to it so far (answerBox, a
// posted command) and what their handling posted in turn.
bool waitPostedHandled(HWND window);
// From a watcher thread: waits until the box that the dialog showed has been
// answered (its watcher sets answered) and the dialog has taken up its work
// again.
bool waitBoxAnswered(HWND dialog, const std::atomic<bool>& answered);

std::string windowText(HWND window);
std::string itemText(HWND dialog, int id);
// The lines of a list box, first to last.
std::vector<std::string> listBoxLines(HWND list);
// The window with the keyboard focus in the given thread.
HWND focusOfThread(DWORD threadId);
// A visible top-level window of the thread of that class ("#32770" a
// system box, "#32768" a menu); null.
HWND visibleWindowOfClass(DWORD thread, const char* windowClass);
// A visible top-level window of the thread with that caption; null.
HWND windowTitled(DWORD thread, const std::string& title);
// The colour of a client pixel after the window has been painted.
COLORREF pixelAt(HWND window, int x, int y);

// Watches the calling thread for a visible top-level window of a class
// ("#32770" for system message boxes) and hands it to act on its own thread;
// act reads the box and answers it (answerBox or key input). A box that
// does not come within the time fails the test with the windows open
// instead, which are closed so that the call showing them returns. The
// destructor waits for the watcher.
class BoxWatcher {
  public:
    BoxWatcher(const char* windowClass, std::function<void(HWND)> act, int timeoutMs = 30000);
    ~BoxWatcher();
    BoxWatcher(const BoxWatcher&) = delete;
    BoxWatcher& operator=(const BoxWatcher&) = delete;
    // Waits for the watcher; true when a box was found and handed to act.
    bool join();

  private:
    std::thread thread_;
    bool seen_ = false;
};

// Ends a box with a button id, as a click would.
void answerBox(HWND box, int buttonId);
// The text of a system message box.
std::string messageBoxText(HWND box);
// What a button of a system box shows.
struct BoxButton {
    std::string text;  // "" when the box has no such button
    bool fits = false; // the whole text fits the button
};
// A button of a system box, read once the box is the active window of its
// thread and waits for input: its text is final by then.
BoxButton boxButton(HWND box, int buttonId);
// From a watcher thread: waits for the next visible system box ("#32770")
// of the thread, answers it with the button and waits until it has gone;
// its text, or "" when none came within the time. Boxes of other programs
// on the display are left alone.
std::string answerNextSystemBox(DWORD thread, int buttonId, int timeoutMs = 10000);
