// UI services on Windows: message boxes with string-table texts (system
// boxes, their buttons in German whatever the system's language, and the
// own-buttons dialog 11216), the status text in pane 0 of the
// main window's status bar, the one progress window (dialog 11214) with its
// text line and percent bar and the wait for another thread that keeps the
// windows answering (with the window's Abbrechen), the wait cursor, and the dialog helpers that
// show, hide, enable and disable controls by id. See base/seams/uiservices.h.
#include "base/seams/uiservices.h"

#include "base/appstate.h"
#include "base/text/restext.h"
#include "base/text/text.h"
#include "controls/ctlrules.h"
#include "controls/toolkit.h"
#include "resources/resource.h"
#include "resources/string_ids.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

// The built-in texts of the box that reports a missing resource.
constexpr char kFatalText[] = "Schwerer Fehler; Resource nicht gefunden";
constexpr char kFatalCaption[] = "TAVENA Abbruch";

constexpr int kFatalTail = IDS_23001;
// The progress window's caption is the text of its template id.
static_assert(IDD_PROGRESS == IDS_11214);
constexpr int kMessageLimit = 511;

HINSTANCE resourceModule()
{
    HINSTANCE module = reinterpret_cast<HINSTANCE>(appState.resourceModule);
    return module ? module : GetModuleHandleA(nullptr);
}

// --- Modality ------------------------------------------------------------------------
//
// A box keeps every window of the program from input while it shows: the
// code that asked may hold data (the locked event list, an open table) that
// a live dialog under the box could free. The box is owned by the window
// the operator works in, which the system disables; the other top-level
// windows of the thread are disabled here for the box's lifetime.

bool takesInput(HWND window)
{
    return window && IsWindow(window) && IsWindowVisible(window) && IsWindowEnabled(window) &&
           window != statusProgressWindow();
}

BOOL CALLBACK firstInputWindow(HWND window, LPARAM found)
{
    if (!takesInput(window))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

// The owner of a box: the given window (its top-level window) while it takes
// input, else the thread's active window, else its topmost window that takes
// input; never the progress window. Null when no window takes input.
HWND boxOwner(HWND given)
{
    if (given && IsWindow(given))
        given = GetAncestor(given, GA_ROOT);
    if (takesInput(given))
        return given;
    if (HWND active = GetActiveWindow(); takesInput(active))
        return active;
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), firstInputWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Disables the thread's other top-level windows that take input for its
// lifetime (the owner is left to the box, which disables and re-activates it).
class OthersDisabled {
  public:
    explicit OthersDisabled(HWND owner) : owner_(owner)
    {
        EnumThreadWindows(GetCurrentThreadId(), collect, reinterpret_cast<LPARAM>(this));
        for (HWND window : disabled_)
            EnableWindow(window, FALSE);
    }
    ~OthersDisabled()
    {
        for (auto it = disabled_.rbegin(); it != disabled_.rend(); ++it)
            if (IsWindow(*it))
                EnableWindow(*it, TRUE);
    }
    OthersDisabled(const OthersDisabled&) = delete;
    OthersDisabled& operator=(const OthersDisabled&) = delete;

  private:
    static BOOL CALLBACK collect(HWND window, LPARAM self)
    {
        auto* me = reinterpret_cast<OthersDisabled*>(self);
        if (window != me->owner_ && IsWindowVisible(window) && IsWindowEnabled(window))
            me->disabled_.push_back(window);
        return TRUE;
    }
    HWND owner_;
    std::vector<HWND> disabled_;
};

// Paints what the progress window has left to paint, at once: the work
// that reports progress runs without passing messages on, and a question
// that comes over the window would otherwise stand before a blank one.
void paintProgressNow()
{
    if (HWND window = statusProgressWindow())
        RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// --- German buttons ------------------------------------------------------------------
//
// The system box takes its buttons' texts from the system's language (under
// Wine from the host's locale: "&Yes" and "&No" where none is set). While a
// box of the program is made, a hook of its thread notes the box as it is
// created and gives its buttons the German texts as it is activated, before
// it is painted. The hook passes every other window by.

struct ButtonText {
    int id;
    const wchar_t* text;
};
constexpr ButtonText kGermanButtons[] = {
    {IDOK, L"OK"},
    {IDCANCEL, L"Abbrechen"},
    {IDABORT, L"&Abbrechen"},
    {IDRETRY, L"&Wiederholen"},
    {IDIGNORE, L"&Ignorieren"},
    {IDYES, L"&Ja"},
    {IDNO, L"&Nein"},
    {IDTRYAGAIN, L"&Wiederholen"},
    {IDCONTINUE, L"&Weiter"},
};

bool isDialogWindow(HWND window)
{
    wchar_t name[16] = L"";
    return GetClassNameW(window, name, 16) > 0 && std::wcscmp(name, L"#32770") == 0;
}

// For its lifetime, the next dialog window that the thread creates (the
// box) gets the German button texts when it is activated. A box shown while
// another one shows has its own.
class GermanButtons {
  public:
    GermanButtons()
        : outer_(current_), hook_(SetWindowsHookExW(WH_CBT, proc, nullptr, GetCurrentThreadId()))
    {
        current_ = this;
    }
    ~GermanButtons()
    {
        if (hook_ != nullptr)
            UnhookWindowsHookEx(hook_);
        current_ = outer_;
    }
    GermanButtons(const GermanButtons&) = delete;
    GermanButtons& operator=(const GermanButtons&) = delete;

  private:
    static LRESULT CALLBACK proc(int code, WPARAM wParam, LPARAM lParam)
    {
        GermanButtons* me = current_;
        const HWND window = reinterpret_cast<HWND>(wParam);
        if (me != nullptr && code == HCBT_CREATEWND && me->box_ == nullptr &&
            isDialogWindow(window))
            me->box_ = window;
        else if (me != nullptr && code == HCBT_ACTIVATE && window == me->box_ && !me->done_) {
            me->done_ = true;
            for (const ButtonText& button : kGermanButtons)
                if (HWND item = GetDlgItem(window, button.id))
                    SetWindowTextW(item, button.text);
        }
        return CallNextHookEx(nullptr, code, wParam, lParam);
    }

    static thread_local GermanButtons* current_;
    GermanButtons* outer_;
    HHOOK hook_;
    HWND box_ = nullptr;
    bool done_ = false;
};

thread_local GermanButtons* GermanButtons::current_ = nullptr;

// A system box owned by the window the operator works in (task-modal when
// none takes input), with the program's other windows disabled.
int modalMessageBox(HWND given, const char* text, const char* caption, UINT style)
{
    paintProgressNow();
    HWND owner = boxOwner(given);
    if (owner == nullptr) {
        // Task-modal takes no system-modal bit; an OK box stays on top.
        const bool onTop = (style & MB_MODEMASK) == MB_SYSTEMMODAL;
        style = (style & ~MB_MODEMASK) | MB_TASKMODAL | (onTop ? MB_TOPMOST : 0);
    }
    const OthersDisabled others(owner);
    return ctlSystemBox(owner, text, caption, style);
}

int resourceMissing(HWND owner)
{
    modalMessageBox(owner, kFatalText, kFatalCaption, MB_OK | MB_SYSTEMMODAL | MB_ICONSTOP);
    PostQuitMessage(0);
    return 0;
}

UINT boxStyle(MsgFamily family)
{
    return family == MSG_OK_BOX ? MB_OK | MB_ICONEXCLAMATION | MB_SYSTEMMODAL
                                : MB_YESNO | MB_ICONQUESTION;
}

// Questions answer 1 for Yes and 0 otherwise; other kinds the button id.
int answer(int kind, int button)
{
    if ((kind & ~MSGF_FATAL) == MSGF_QUESTION)
        return button == IDYES ? 1 : 0;
    return button;
}

void appendFatalTail(char* text)
{
    char tail[kMessageLimit + 1];
    resLoadRaw(kFatalTail, tail, sizeof tail);
    msgAppendLimited(text, kMessageLimit, tail);
}

// --- The own-buttons box ---------------------------------------------------------

struct OwnButtonsRequest {
    const char* text;
    const char* caption;
    int set;
};

RECT childRect(HWND dialog, int id)
{
    RECT r = {};
    if (HWND child = GetDlgItem(dialog, id)) {
        GetWindowRect(child, &r);
        MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    }
    return r;
}

INT_PTR CALLBACK ownButtonsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const auto* request = reinterpret_cast<const OwnButtonsRequest*>(lParam);
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        SetWindowTextA(dialog, request->caption);
        SetDlgItemTextA(dialog, IDC_MESSAGE_TEXT, request->text);
        const RECT text = childRect(dialog, IDC_MESSAGE_TEXT);
        const RECT row = childRect(dialog, IDC_BUTTON_ROW);
        int count = 0;
        int focus = 0;
        const OwnButton* buttons = ctlOwnButtonSet(request->set, &count, &focus);
        const HINSTANCE instance =
            reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(dialog, GWLP_HINSTANCE));
        const WPARAM font = static_cast<WPARAM>(SendMessageA(dialog, WM_GETFONT, 0, 0));
        for (int i = 0; i < count; ++i) {
            const CtlRect r = ctlOwnButtonRect(i, count, text.left, text.right - text.left, row.top,
                                               row.bottom - row.top);
            HWND button = CreateWindowExA(
                0, kZivcButton, buttons[i].text, WS_CHILD | WS_VISIBLE | WS_GROUP | WS_TABSTOP,
                r.left, r.top, r.width, r.height, dialog,
                reinterpret_cast<HMENU>(static_cast<INT_PTR>(buttons[i].id)), instance, nullptr);
            if (button && font)
                SendMessageA(button, WM_SETFONT, font, 0);
        }
        if (HWND target = GetDlgItem(dialog, focus))
            SetFocus(target);
        return FALSE;
    }
    case WM_COMMAND: {
        // The buttons of the set and Escape end the box; other commands,
        // such as the caption's help button, do not decide the question.
        const int id = LOWORD(wParam);
        const auto* request =
            reinterpret_cast<const OwnButtonsRequest*>(GetWindowLongPtrA(dialog, DWLP_USER));
        int count = 0;
        int focus = 0;
        const OwnButton* buttons = ctlOwnButtonSet(request ? request->set : 0, &count, &focus);
        bool ends = id == IDCANCEL;
        for (int i = 0; i < count; ++i)
            ends = ends || buttons[i].id == id;
        if (ends)
            EndDialog(dialog, id);
        return TRUE;
    }
    default: return FALSE;
    }
}

// --- Status and progress ------------------------------------------------------------

HWND g_progressWindow;

HCURSOR g_waitCursor;
HCURSOR g_replacedCursor;
int g_waitOn;

void showStatus(const char* text)
{
    if (appState.statusBar)
        SetWindowTextA(reinterpret_cast<HWND>(appState.statusBar), text);
}

// The status text buffer: the shared text buffer of AppTextBlock (it holds
// the current status text), or a private one before start-up has made it.
char* statusBuffer(int* size)
{
    static char early[256];
    if (AppTextBlock* t = appText()) {
        *size = static_cast<int>(sizeof t->textBuffer);
        return t->textBuffer;
    }
    *size = static_cast<int>(sizeof early);
    return early;
}

void loadTitleText(char* buffer, int size)
{
    resLoadRaw(IDS_5002, buffer, size);
}

// The cancel switch of a progress wait (statusProgressWait); null when none
// runs.
std::atomic<bool>* g_progressCancel;

INT_PTR CALLBACK progressProc(HWND, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG)
        return IDD_PROGRESS;
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        if (g_progressCancel != nullptr)
            *g_progressCancel = true;
        return TRUE;
    }
    return FALSE;
}

void setProgressLine(const char* text)
{
    if (HWND window = statusProgressWindow())
        SetDlgItemTextA(window, IDC_MESSAGE_TEXT, text);
    paintProgressNow();
}

} // namespace

int ctlSystemBox(HWND owner, const char* text, const char* caption, UINT style)
{
    const GermanButtons german;
    return MessageBoxA(owner, text, caption, style);
}

int msgBox(int kind, int textId, WindowHandle ownerHandle)
{
    HWND owner = reinterpret_cast<HWND>(ownerHandle);
    const MsgPlan plan = msgPlanFor(kind, false);
    char text[kMessageLimit + 1];
    char caption[64];
    if (resLoadRaw(textId, text, sizeof text) == 0 ||
        resLoadRaw(plan.captionId, caption, sizeof caption) == 0)
        return resourceMissing(owner);
    if (kind & MSGF_FATAL)
        appendFatalTail(text);
    const int button = modalMessageBox(owner, text, caption, boxStyle(plan.family));
    if (kind & MSGF_FATAL)
        PostQuitMessage(0);
    return answer(kind, button);
}

int msgBoxFormat(int kind, int textId, int secondId, ...)
{
    const MsgPlan plan = msgPlanFor(kind, true);
    if (plan.family == MSG_NO_CAPTION)
        return resourceMissing(nullptr);
    char format[kMessageLimit]; // 510 characters
    char caption[127];
    int n = resLoadRaw(textId, format, sizeof format);
    if (n == 0 || resLoadRaw(plan.captionId, caption, sizeof caption) == 0)
        return resourceMissing(nullptr);
    if (secondId != 0)
        resLoadRaw(secondId, format + n, static_cast<int>(sizeof format) - n);
    char text[1024]; // wvsprintf writes at most 1024 bytes
    std::va_list args;
    va_start(args, secondId);
    wvsprintfA(text, format, args);
    va_end(args);
    if (kind & MSGF_FATAL)
        appendFatalTail(text);
    const int button = plan.family == MSG_OWNBUTTONS
                           ? msgBoxOwnButtons(appState.mainWindow, text, caption, plan.buttonSet)
                           : modalMessageBox(nullptr, text, caption, boxStyle(plan.family));
    if (kind & MSGF_FATAL)
        PostQuitMessage(0);
    return answer(kind, button);
}

int msgBoxText(const char* text, const char* caption, int kind)
{
    const UINT icon = (kind & MSGF_INFO) != 0 ? MB_ICONINFORMATION : MB_ICONSTOP;
    modalMessageBox(reinterpret_cast<HWND>(appState.mainWindow), text ? text : "",
                    caption ? caption : "", MB_OK | icon | MB_TASKMODAL);
    return 1;
}

int msgBoxOwnButtons(WindowHandle owner, const char* text, const char* caption, int buttonSet)
{
    paintProgressNow();
    OwnButtonsRequest request = {text ? text : "", caption ? caption : "", buttonSet};
    HWND boxParent = boxOwner(reinterpret_cast<HWND>(owner));
    INT_PTR r = 0;
    {
        const OthersDisabled others(boxParent);
        r = DialogBoxParamA(resourceModule(), MAKEINTRESOURCEA(IDD_OWNBUTTONS), boxParent,
                            ownButtonsProc, reinterpret_cast<LPARAM>(&request));
    }
    if (r == -1 || r == 0)
        return resourceMissing(boxParent);
    return static_cast<int>(r);
}

// A command's report in pane 0, which the meet line does not replace while
// the status text is still the report (a new start-up has a text of its
// own).
std::string g_report;

void statusSetText(int textId)
{
    int size = 0;
    char* buffer = statusBuffer(&size);
    if (textId == 0 && !g_report.empty() && g_report == buffer)
        return;
    g_report.clear();
    buffer[0] = 0;
    if (textId == 0) {
        const AppTextBlock* t = appText();
        if (t && t->title1[0])
            strCopyLimited(buffer, t->title1, size);
        else
            loadTitleText(buffer, size);
    } else {
        resLoadRaw(textId, buffer, size < 128 ? size : 128);
    }
    if (buffer[0] == 0)
        loadTitleText(buffer, size);
    showStatus(buffer);
}

void statusSetTextFormat(int textId, int32_t value)
{
    g_report.clear();
    int size = 0;
    char* buffer = statusBuffer(&size);
    resFormatText(textId, value, buffer, size < 256 ? size : 256);
    if (buffer[0] == 0)
        loadTitleText(buffer, size);
    showStatus(buffer);
}

void statusSetReport(int textId, ...)
{
    char format[kMessageLimit];
    if (resLoadRaw(textId, format, sizeof format) == 0)
        return;
    char text[1024]; // wvsprintf writes at most 1024 bytes
    std::va_list args;
    va_start(args, textId);
    wvsprintfA(text, format, args);
    va_end(args);
    int size = 0;
    char* buffer = statusBuffer(&size);
    strCopyLimited(buffer, text, size);
    showStatus(buffer);
    g_report = buffer;
}

void statusSetProgress(int percent)
{
    g_report.clear();
    char text[16];
    std::snprintf(text, sizeof text, "%%%d", percent);
    showStatus(text);
    statusProgressBar(percent);
}

HWND statusProgressWindow()
{
    if (g_progressWindow && !IsWindow(g_progressWindow))
        g_progressWindow = nullptr;
    return g_progressWindow;
}

void statusSetProgressWindow(HWND window)
{
    g_progressWindow = window;
}

void statusProgressDialog(int open)
{
    HWND window = statusProgressWindow();
    if (open) {
        if (window == nullptr)
            g_progressWindow =
                CreateDialogParamA(resourceModule(), MAKEINTRESOURCEA(IDD_PROGRESS),
                                   reinterpret_cast<HWND>(appState.mainWindow), progressProc, 0);
        paintProgressNow();
    } else if (window) {
        DestroyWindow(window);
        g_progressWindow = nullptr;
    }
}

void statusProgressText(int textId)
{
    if (statusProgressWindow())
        statusProgressLoadText(textId);
}

void statusProgressLoadText(int textId)
{
    char text[256];
    resLoadString(textId, text, sizeof text);
    setProgressLine(text);
}

void statusProgressTextFormat(int textId, int32_t value)
{
    if (statusProgressWindow() == nullptr)
        return;
    char text[256];
    resFormatText(textId, value, text, sizeof text);
    setProgressLine(text);
}

void statusProgressTextFormat(int textId, const char* value)
{
    if (statusProgressWindow() == nullptr)
        return;
    char format[256];
    char text[512];
    text[0] = 0;
    if (resLoadString(textId, format, sizeof format) > 0) {
        resFormatHook();
        std::snprintf(text, sizeof text, format, value ? value : "");
    }
    setProgressLine(text);
}

void statusProgressBar(int percent)
{
    if (HWND window = statusProgressWindow())
        SendDlgItemMessageA(window, IDC_PROGRESS_BAR, PRM_SETPERCENT, 0, percent);
}

void statusProgressWait(const std::atomic<bool>& done, std::atomic<bool>* cancel)
{
    statusProgressDialog(1);
    HWND window = statusProgressWindow();
    HWND button = window ? GetDlgItem(window, IDCANCEL) : nullptr;
    g_progressCancel = cancel;
    int quitCode = -1;
    {
        // The other windows take no input before the button shows: what
        // the operator sees offered is all that can be pressed.
        const OthersDisabled others(window);
        if (button && cancel) {
            ShowWindow(button, SW_SHOW);
            SetFocus(button);
        }
        // A wake-up at least every 50 ms looks at the other thread's switch.
        while (!done) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
            MSG message;
            while (!done && PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
                if (message.message == WM_QUIT) {
                    quitCode = static_cast<int>(message.wParam);
                    if (cancel)
                        *cancel = true;
                    continue;
                }
                window = statusProgressWindow();
                if (window == nullptr || !IsDialogMessageA(window, &message)) {
                    TranslateMessage(&message);
                    DispatchMessageA(&message);
                }
            }
        }
    }
    g_progressCancel = nullptr;
    if (button && IsWindow(button))
        ShowWindow(button, SW_HIDE);
    if (quitCode >= 0)
        PostQuitMessage(quitCode);
}

bool appShiftHeld()
{
    return (GetKeyState(VK_SHIFT) & 0x8000) != 0;
}

void appWaitCursor(int on)
{
    on = on ? 1 : 0;
    if (on == g_waitOn)
        return;
    g_waitOn = on;
    if (on) {
        if (g_waitCursor == nullptr)
            g_waitCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
        g_replacedCursor = SetCursor(g_waitCursor);
    } else if (g_replacedCursor) {
        SetCursor(g_replacedCursor);
    }
}

void appPostQuit(int exitCode)
{
    PostQuitMessage(exitCode);
}

void appShowControlRange(HWND dialog, int showFirst, int showLast, int rangeFirst, int rangeLast)
{
    for (int id = rangeFirst; id <= rangeLast; ++id) {
        if (id >= showFirst && id <= showLast)
            continue;
        HWND control = GetDlgItem(dialog, id);
        if (control && IsWindowEnabled(control)) {
            ShowWindow(control, SW_HIDE);
            EnableWindow(control, FALSE);
        }
    }
    for (int id = showFirst; id <= showLast; ++id) {
        HWND control = GetDlgItem(dialog, id);
        if (control && !IsWindowEnabled(control)) {
            EnableWindow(control, TRUE);
            ShowWindow(control, SW_SHOWNA);
        }
    }
}

void appEnableControl(HWND dialog, int id, int enable)
{
    HWND control = GetDlgItem(dialog, id);
    if (control && (IsWindowEnabled(control) != FALSE) != (enable != 0))
        EnableWindow(control, enable ? TRUE : FALSE);
}

void appEnableControls(HWND dialog, const int* ids, int count, int enable)
{
    for (int i = count - 1; i >= 0; --i)
        appEnableControl(dialog, ids[i], enable);
}
