// The GUI test harness. See gui_harness_win.h.
#include "tests/support/gui_harness_win.h"
#include "tests/support/hang_guard_win.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>

// Builds dialogs in memory, runs their messages and feeds them real key input, and reads back what
// windows show. There are two ways to work: the thread that owns a dialog pumps its own queue
// (pumpWaiting, pumpUntil, pressKey), while another thread sends input and then waits until the
// owner has dealt with it. That second way hooks the owner's message retrieval and counts key-ups
// and posted markers in shared atomic counters. Modal boxes stop the owner inside a call, so a
// BoxWatcher or answerNextSystemBox finds and answers them from another thread.
DialogTemplate::DialogTemplate(const char* windowClass, const char* caption, int x, int y, int cx,
                               int cy, DWORD style)
{
    // DLGTEMPLATEEX: dlgVer, signature, helpID, exStyle, style, cDlgItems,
    // x, y, cx, cy, menu, class, title, then the font.
    words_ = {1, 0xFFFF, 0, 0, 0, 0, LOWORD(style), HIWORD(style), 0};
    // The nine words so far end with the control count, so this is index 8. An index stays right
    // when the vector grows and moves, where a pointer would not.
    countAt_ = words_.size() - 1;
    for (int v : {x, y, cx, cy})
        words_.push_back(static_cast<WORD>(v));
    words_.push_back(0); // no menu
    text(windowClass);
    text(caption);
    // The font fields belong to the template only when DS_SETFONT is in the style; without it the
    // system would read them as the start of the first control.
    if (style & DS_SETFONT) {
        words_.insert(words_.end(), {8, FW_NORMAL, 0}); // points, weight, italic and charset
        text("MS Shell Dlg");
    }
}

DialogTemplate& DialogTemplate::add(const char* windowClass, const char* caption, int id, int x,
                                    int y, int cx, int cy, DWORD style)
{
    // Each control entry has to start on a 32-bit boundary, and the texts before it can end on an
    // odd word.
    align();
    // DLGITEMTEMPLATEEX: helpID, exStyle, style, x, y, cx, cy, id (32 bits).
    words_.insert(words_.end(), {0, 0, 0, 0, LOWORD(style), HIWORD(style)});
    for (int v : {x, y, cx, cy})
        words_.push_back(static_cast<WORD>(v));
    words_.push_back(LOWORD(id));
    words_.push_back(HIWORD(id));
    text(windowClass);
    text(caption);
    words_.push_back(0); // no creation data
    // Without this the system would not read the new entry, as it creates just as many controls as
    // the header counts.
    ++words_[countAt_];
    return *this;
}

// The pointer goes into words_, so a later add can leave it dangling; fetch it again after adding.
const DLGTEMPLATE* DialogTemplate::get() const
{
    return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
}

void DialogTemplate::text(const char* s)
{
    // Code page 1252 to UTF-16 through the system.
    wchar_t wide[512];
    // Length -1 makes the conversion include the terminating zero, so n counts it: "OK" gives 3
    // words. A null text becomes a lone zero.
    const int n = MultiByteToWideChar(1252, 0, s ? s : "", -1, wide, 512);
    for (int i = 0; i < n; ++i)
        words_.push_back(static_cast<WORD>(wide[i]));
    // A failed conversion, such as a text too long for the 512 characters, still leaves an empty
    // string, so the fields after it stay in place.
    if (n == 0)
        words_.push_back(0);
}

void DialogTemplate::align()
{
    if (words_.size() % 2)
        words_.push_back(0);
}

HWND openDialog(const DialogTemplate& tpl, DLGPROC proc, LPARAM param)
{
    return CreateDialogIndirectParamA(GetModuleHandleA(nullptr), tpl.get(), nullptr, proc, param);
}

namespace {

// Takes one message from the queue and handles it; false when none waits. IsDialogMessageA
// dispatches what it accepts, so only messages it refuses go through the normal route, or they
// would be handled twice. The IsWindow check covers a dialog that an earlier message destroyed.
bool dispatchOne(HWND dialog, MSG* msg)
{
    if (!PeekMessageA(msg, nullptr, 0, 0, PM_REMOVE))
        return false;
    if (dialog == nullptr || !IsWindow(dialog) || !IsDialogMessageA(dialog, msg)) {
        TranslateMessage(msg);
        DispatchMessageA(msg);
    }
    return true;
}

// Builds the downs in the order Ctrl, Shift, Alt, key and the ups in reverse, so the modifiers are
// held around the key. Half the entries are ups, which the callers rely on: Ctrl+Shift+S gives 6
// inputs, 3 of them key-ups.
std::vector<INPUT> keyInput(WORD key, unsigned modifiers)
{
    std::vector<WORD> downs;
    if (modifiers & KEY_CTRL)
        downs.push_back(VK_CONTROL);
    if (modifiers & KEY_SHIFT)
        downs.push_back(VK_SHIFT);
    if (modifiers & KEY_ALT)
        downs.push_back(VK_MENU);
    downs.push_back(key);
    std::vector<INPUT> inputs;
    const auto add = [&](WORD vk, bool up) {
        INPUT in = {};
        in.type = INPUT_KEYBOARD;
        in.ki.wVk = vk;
        in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, MAPVK_VK_TO_VSC));
        in.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        inputs.push_back(in);
    };
    for (WORD vk : downs)
        add(vk, false);
    for (auto it = downs.rbegin(); it != downs.rend(); ++it)
        add(*it, true);
    return inputs;
}

} // namespace

void pumpWaiting(HWND dialog)
{
    MSG msg;
    while (dispatchOne(dialog, &msg)) {
    }
}

bool pumpUntil(HWND dialog, const std::function<bool()>& done, int timeoutMs)
{
    const DWORD start = GetTickCount();
    MSG msg;
    while (!done()) {
        // The unsigned difference stays right when the tick count wraps to zero.
        if (static_cast<int>(GetTickCount() - start) > timeoutMs)
            return false;
        // Sleeps until input comes, but at most 20 ms, so that a condition which another thread
        // makes true without a message is noticed too.
        if (!dispatchOne(dialog, &msg))
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    }
    return true;
}

bool pressKey(HWND dialog, WORD key, unsigned modifiers)
{
    std::vector<INPUT> inputs = keyInput(key, modifiers);
    const size_t ups = inputs.size() / 2;
    // A smaller count means the system did not accept all the input, and the loop below would wait
    // for key-ups that never come.
    if (SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT)) != inputs.size())
        return false;
    size_t seen = 0;
    const DWORD start = GetTickCount();
    MSG msg;
    while (seen < ups) {
        if (GetTickCount() - start > 10000)
            return false;
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
            continue;
        }
        // Alt turns key messages into their WM_SYS forms, so both kinds of key-up count.
        if (msg.message == WM_KEYUP || msg.message == WM_SYSKEYUP)
            ++seen;
        if (dialog == nullptr || !IsWindow(dialog) || !IsDialogMessageA(dialog, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    // Handles what the last key-up and the messages before it left in the queue.
    pumpWaiting(dialog);
    return true;
}

void sendKey(WORD key, unsigned modifiers)
{
    std::vector<INPUT> inputs = keyInput(key, modifiers);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}

void bringToFront(HWND window)
{
    SetForegroundWindow(window);
    SetActiveWindow(window);
}

bool bringToFrontAndWait(HWND window)
{
    bringToFront(window);
    return waitUntil("the window \"" + windowText(window) + "\" in front",
                     [window] { return GetForegroundWindow() == window; });
}

namespace {

// What the message hook on the window's thread has seen: the key-ups and
// the markers that it took from its queue.
std::atomic<int> g_keyUpsTaken{0};
std::atomic<int> g_markersTaken{0};
// Tells the markers apart from other WM_NULL messages of the thread.
constexpr WPARAM kHandledMarker = 0x7E57;

// Runs on the window's thread whenever it fetches a message, which is why the counters are atomic.
// Only PM_REMOVE counts; a message that is first peeked at and then taken would otherwise count
// twice.
LRESULT CALLBACK takenHook(int code, WPARAM removed, LPARAM param)
{
    if (code == HC_ACTION && removed == PM_REMOVE) {
        const MSG* msg = reinterpret_cast<const MSG*>(param);
        if (msg->message == WM_KEYUP || msg->message == WM_SYSKEYUP)
            ++g_keyUpsTaken;
        if (msg->message == WM_NULL && msg->hwnd == nullptr && msg->wParam == kHandledMarker)
            ++g_markersTaken;
    }
    return CallNextHookEx(nullptr, code, removed, param);
}

// Waits until the thread has taken a marker posted now: every message
// queued before it has then been handled.
bool markerTaken(DWORD thread)
{
    // Read before posting, as the other thread may take the marker at once. The counters are not
    // set back, so waits compare with an earlier value.
    const int before = g_markersTaken;
    PostThreadMessageA(thread, WM_NULL, kHandledMarker, 0);
    return waitFor([before] { return g_markersTaken > before; });
}

} // namespace

bool waitPostedHandled(HWND window)
{
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, takenHook, nullptr, thread);
    // The first marker comes after everything already posted. The second is posted once the first
    // is taken, so it also comes after whatever the handling of those messages posted.
    const bool handled = hook != nullptr && markerTaken(thread) && markerTaken(thread);
    if (hook != nullptr)
        UnhookWindowsHookEx(hook);
    if (!handled)
        ADD_FAILURE() << "waited in vain for \"" << windowText(window)
                      << "\" to handle the messages posted to it";
    return handled;
}

// The flag may be set while the answer is still waiting in the queue, so the wait for the posted
// messages has to come second.
bool waitBoxAnswered(HWND dialog, const std::atomic<bool>& answered)
{
    return waitUntil("the box of \"" + windowText(dialog) + "\" answered",
                     [&answered] { return answered.load(); }) &&
           waitPostedHandled(dialog);
}

bool sendKeyHandled(HWND window, WORD key, unsigned modifiers)
{
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    HHOOK hook = SetWindowsHookExA(WH_GETMESSAGE, takenHook, nullptr, thread);
    if (hook == nullptr) {
        ADD_FAILURE() << "no message hook on the window's thread";
        return false;
    }
    std::vector<INPUT> inputs = keyInput(key, modifiers);
    // The target is fixed before sending, since the keys may be taken immediately: with 5 key-ups
    // counted so far, Ctrl+S waits for 7.
    const int ups = g_keyUpsTaken + static_cast<int>(inputs.size() / 2);
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
    // The key-ups taken, then two markers: the second comes after anything
    // that the handling of the keys posted.
    const bool handled = waitFor([ups] { return g_keyUpsTaken >= ups; }) && markerTaken(thread) &&
                         markerTaken(thread);
    UnhookWindowsHookEx(hook);
    if (!handled)
        ADD_FAILURE() << "waited in vain for the key " << key << " to be handled by \""
                      << windowText(window) << "\"";
    return handled;
}

bool sendKeysHandled(HWND window, const char* keys)
{
    for (const char* k = keys; *k != 0; ++k)
        if (!sendKeyHandled(window, static_cast<WORD>(*k == '\n' ? VK_RETURN : *k)))
            return false;
    return true;
}

// Gives at most 1023 characters, and "" when the text cannot be read. For a window of another
// thread in this program the call waits on that thread to answer.
std::string windowText(HWND window)
{
    char text[1024] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

std::string itemText(HWND dialog, int id)
{
    char text[1024] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

std::vector<std::string> listBoxLines(HWND list)
{
    std::vector<std::string> lines;
    // On an error the count is negative, the loop does not run and the result is empty.
    const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        const LRESULT length = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        std::string text(length > 0 ? static_cast<size_t>(length) : 0, '\0');
        if (length > 0)
            SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(text.data()));
        // Going through c_str ends the line at its first zero, because the reported length may be
        // larger than the text.
        lines.push_back(text.c_str());
    }
    return lines;
}

HWND focusOfThread(DWORD threadId)
{
    GUITHREADINFO info = {};
    info.cbSize = sizeof info;
    return GetGUIThreadInfo(threadId, &info) ? info.hwndFocus : nullptr;
}

HWND windowTitled(DWORD thread, const std::string& title)
{
    struct Search {
        std::string title;
        HWND found;
    } search{title, nullptr};
    EnumThreadWindows(
        thread,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            if (IsWindowVisible(w) && windowText(w) == s->title) {
                s->found = w;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

COLORREF pixelAt(HWND window, int x, int y)
{
    // RDW_UPDATENOW has the window painted before the call returns, so the pixel is not read from
    // stale content.
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    const COLORREF c = GetPixel(dc, x, y);
    ReleaseDC(window, dc);
    return c;
}

namespace {

struct Search {
    const char* windowClass;
    HWND found;
};

BOOL CALLBACK findBox(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<Search*>(param);
    char cls[64] = "";
    GetClassNameA(window, cls, sizeof cls);
    if (IsWindowVisible(window) && lstrcmpiA(cls, search->windowClass) == 0) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

} // namespace

HWND visibleWindowOfClass(DWORD thread, const char* windowClass)
{
    Search search = {windowClass, nullptr};
    EnumThreadWindows(thread, findBox, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Construct it on the thread that will show the box, as that is the thread searched. windowClass
// is kept as a pointer and has to outlive the watcher; a string literal does.
BoxWatcher::BoxWatcher(const char* windowClass, std::function<void(HWND)> act, int timeoutMs)
{
    const DWORD owner = GetCurrentThreadId();
    thread_ = std::thread([this, owner, windowClass, act, timeoutMs] {
        Search search = {windowClass, nullptr};
        waitFor(
            [&] { return (search.found = visibleWindowOfClass(owner, windowClass)) != nullptr; },
            timeoutMs);
        if (search.found) {
            // A plain bool is enough because join reads it only after the thread has ended.
            seen_ = true;
            act(search.found);
            return;
        }
        // The window never came: say what shows instead and close it, so
        // that the call which shows it returns and the test goes on.
        const std::string open = openWindowsText(owner);
        ADD_FAILURE() << "no window of class " << windowClass << " came within " << timeoutMs
                      << " ms; open: " << (open.empty() ? "no window" : open);
        dismissOpenWindows(owner);
    });
}

BoxWatcher::~BoxWatcher()
{
    join();
}

bool BoxWatcher::join()
{
    if (thread_.joinable())
        thread_.join();
    return seen_;
}

void answerBox(HWND box, int buttonId)
{
    // Posted, not sent, so the caller does not wait for the box's handling of the click.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(buttonId, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(box, buttonId)));
}

std::string messageBoxText(HWND box)
{
    return itemText(box, 0xFFFF);
}

BoxButton boxButton(HWND box, int buttonId)
{
    const DWORD thread = GetWindowThreadProcessId(box, nullptr);
    waitUntil("the box to be active", [&] {
        GUITHREADINFO info{};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(thread, &info) && info.hwndActive == box;
    });
    // A sent message returns only once the box's thread has processed it, so that thread is
    // handling messages again by then.
    SendMessageA(box, WM_NULL, 0, 0);
    BoxButton button;
    HWND item = GetDlgItem(box, buttonId);
    if (item == nullptr)
        return button;
    button.text = windowText(item);
    std::string shown;
    // The '&' marks the access key and is not drawn, so "&Yes" is measured as "Yes".
    for (const char c : button.text)
        if (c != '&')
            shown += c;
    HDC dc = GetDC(item);
    // A fresh device context has the system's default font; measuring needs the one the button
    // draws with.
    const HGDIOBJ before =
        SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(item, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32A(dc, shown.c_str(), static_cast<int>(shown.size()), &extent);
    SelectObject(dc, before);
    ReleaseDC(item, dc);
    RECT client{};
    GetClientRect(item, &client);
    // Leaves one edge width on each side: with edges of 2 pixels, a text 70 wide needs a client
    // width of 74.
    button.fits = extent.cx + 2 * GetSystemMetrics(SM_CXEDGE) <= client.right - client.left;
    return button;
}

std::string answerNextSystemBox(DWORD thread, int buttonId, int timeoutMs)
{
    HWND box = nullptr;
    const bool shown = waitFor(
        [&box, thread] { return (box = visibleWindowOfClass(thread, "#32770")) != nullptr; },
        timeoutMs);
    if (!shown)
        return "";
    // Read before answering, since the text goes with the box.
    const std::string text = messageBoxText(box);
    answerBox(box, buttonId);
    // Waiting for the box to go keeps a following call from finding the same one again. The text
    // is returned even if the box is still there after 5 seconds.
    waitFor([box] { return !IsWindow(box); }, 5000);
    return text;
}
