// The dialog runner, the function keys and context help with real windows:
// real key input passes through the message-filter hook to the active
// dialog's key filter (F5 presses button 3125 exactly once, a disabled or
// unlisted key beeps, F1 gives command 47), nested dialogs show their status
// texts and give the outer one its text back, and help goes to the topic of
// the template beside the program file, placed over the main window.
#include "base/appstate.h"
#include "controls/beep.h"
#include "controls/edit.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "tests/controls/toolkit_env.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/help_double.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Test templates (runner_wintest.rc) under ids of texts that no dialog of
// the program uses.
constexpr int kSessions = 31526;
constexpr int kAgeGroups = 31527;
constexpr char kSessionsText[] = "Alle Abschnitte";
// The placeholder stays as it is: the nested dialog's status line is expected to show this text
// with the raw %d in it.
constexpr char kAgeGroupsText[] = "Abschnitt %d";
constexpr char kTitle[] = "Stadtcup 2026";
constexpr int kEdit = 100;
constexpr int kSearch = 3125; // F5

// The hook of the thread for one test, as the shell installs it.
class FilterHook {
  public:
    // WH_MSGFILTER sees the messages of modal dialog loops and of IsDialogMessage, so one hook
    // serves the modeless and the modal tests. It is limited to the current thread.
    FilterHook()
    {
        hook_ = SetWindowsHookExA(WH_MSGFILTER, appMsgFilterHook, nullptr, GetCurrentThreadId());
        appState.msgFilterHook = reinterpret_cast<HookHandle>(hook_);
    }
    ~FilterHook()
    {
        UnhookWindowsHookEx(hook_);
        appState.msgFilterHook = nullptr;
    }
    FilterHook(const FilterHook&) = delete;
    FilterHook& operator=(const FilterHook&) = delete;
    bool installed() const { return hook_ != nullptr; }

  private:
    HHOOK hook_;
};

// The status line: a plain window whose text the status services set.
class StatusLine {
  public:
    // The popup has no WS_VISIBLE, so nothing appears on the screen; the window merely holds a
    // text that can be read back.
    StatusLine()
        : bar_(CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr))
    {
        appState.statusBar = reinterpret_cast<WindowHandle>(bar_);
        std::strcpy(appText()->title1, kTitle);
    }
    ~StatusLine()
    {
        // The shared handle is cleared before the window goes, so appState does not keep a handle
        // to a destroyed window.
        appState.statusBar = nullptr;
        appText()->title1[0] = 0;
        DestroyWindow(bar_);
    }
    StatusLine(const StatusLine&) = delete;
    StatusLine& operator=(const StatusLine&) = delete;
    std::string text() const { return windowText(bar_); }

  private:
    HWND bar_;
};

// --- Function keys in a modeless dialog, keys through IsDialogMessage --------------

struct KeysSeen {
    // The two vectors grow together: the same index in both describes one command.
    std::vector<WPARAM> commands;
    std::vector<LPARAM> commandWindows;
};

// Callers pass the number of entries separately, so the 2 handed to the filter has to change with
// this list.
const int32_t kKeys[] = {VK_F5, VK_F6};

INT_PTR CALLBACK keysProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, and some messages arrive earlier; hence the
    // check before recording.
    auto* seen = reinterpret_cast<KeysSeen*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: SetWindowLongPtrA(dialog, DWLP_USER, lParam); return TRUE;
    case WM_COMMAND:
        // A button click has notification code 0 (BN_CLICKED), while an edit reports changes with
        // codes such as EN_CHANGE, 0x0300. Without this test, typing would count as commands.
        if (seen && HIWORD(wParam) == 0) { // commands, not the edit's notifications
            seen->commands.push_back(wParam);
            seen->commandWindows.push_back(lParam);
        }
        return TRUE;
    case APPM_KEYPREVIEW:
        return appFunctionKeyFilter(dialog, reinterpret_cast<KeyPreview*>(lParam), 2, kKeys);
    default: return FALSE;
    }
}

class FunctionKeys : public ::testing::Test {
  protected:
    void SetUp() override
    {
        ASSERT_TRUE(hook_.installed());
        DialogTemplate t(kZivcDialog, "Tasten", 10, 10, 220, 80);
        t.add(kZivcEdit, "Text", kEdit, 5, 5, 100, 12,
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER);
        t.add(kZivcButton, "F5 Suchen", kSearch, 5, 60, 60, 14);
        // F6 belongs to the id after that of F5, 3126. The button is disabled so that a listed key
        // without a usable button can be tried.
        t.add(kZivcButton, "F6 Neu", kSearch + 1, 70, 60, 60, 14,
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_DISABLED);
        // The dialog keeps the address of seen_, so the window has to be destroyed before the
        // fixture's members; TearDown does that.
        window_ = openDialog(t, keysProc, reinterpret_cast<LPARAM>(&seen_));
        ASSERT_NE(window_, nullptr);
        bringToFront(window_);
        // With TRUE as lParam, wParam is the control's handle. Unlike a bare SetFocus, this
        // message also selects the edit's whole text and keeps the default button right.
        SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item(kEdit)), TRUE);
        pumpWaiting(window_);
        ASSERT_EQ(GetFocus(), item(kEdit));
    }
    void TearDown() override { DestroyWindow(window_); }
    HWND item(int id) const { return GetDlgItem(window_, id); }
    // ASSERT_TRUE leaves just this helper when it fails; the calling test records the failure but
    // runs on.
    void press(WORD key) { ASSERT_TRUE(pressKey(window_, key)); }

    FilterHook hook_;
    HWND window_ = nullptr;
    KeysSeen seen_;
};

TEST_F(FunctionKeys, F5PressesItsButtonExactlyOnce)
{
    // The counter runs on across tests, so the expectations compare with its value at the start
    // instead of with zero.
    const int beeps = ctlBeepCount();
    press(VK_F5);
    ASSERT_EQ(seen_.commands.size(), 1u);
    EXPECT_EQ(seen_.commands[0], static_cast<WPARAM>(kSearch));
    EXPECT_EQ(seen_.commandWindows[0], reinterpret_cast<LPARAM>(item(kSearch)));
    // The key also moves the focus to the button it pressed, which is why the second F5 below
    // starts from there.
    EXPECT_EQ(GetFocus(), item(kSearch));
    EXPECT_EQ(itemText(window_, kEdit), "Text");
    EXPECT_EQ(ctlBeepCount(), beeps);
    press(VK_F5); // again from the button: once more
    EXPECT_EQ(seen_.commands.size(), 2u);
}

TEST_F(FunctionKeys, DisabledAndUnlistedKeysBeepOnce)
{
    const int beeps = ctlBeepCount();
    press(VK_F6); // listed, button disabled: a beep on key-down
    EXPECT_EQ(ctlBeepCount(), beeps + 1);
    press(VK_F7); // not listed: silence on key-down, a beep on key-up
    UINT type = 0;
    EXPECT_EQ(ctlBeepCount(&type), beeps + 2);
    EXPECT_EQ(type, static_cast<UINT>(MB_OK));
    EXPECT_TRUE(seen_.commands.empty());
    EXPECT_EQ(GetFocus(), item(kEdit));
}

TEST_F(FunctionKeys, F1GivesTheHelpCommandAndOtherKeysPass)
{
    // F1 is not in kKeys, yet it gives the help command: the filter handles it apart from the
    // list.
    press(VK_F1);
    ASSERT_EQ(seen_.commands.size(), 1u);
    EXPECT_EQ(seen_.commands[0], static_cast<WPARAM>(kHelpCommand));
    // The edit's text is still selected from SetUp, so the typed letter replaces "Text" instead of
    // being added to it. No Shift is held, hence the small "a".
    press('A'); // not a function key: the edit gets it
    EXPECT_EQ(itemText(window_, kEdit), "a");
    EXPECT_EQ(seen_.commands.size(), 1u);
}

TEST(FunctionKeyFilter, LeavesOtherMessagesToTheHook)
{
    // Bits 16 to 23 of a key message's lParam hold the scan code; 0x3F is that of F5.
    const LPARAM f5Scan = 0x3F << 16;
    struct Case {
        UINT message;
        WPARAM key;
        LPARAM lParam;
    };
    // Each row fails a different condition of the filter. In the first, the value of VK_F5, 0x74,
    // is the letter "t" when it comes as a character.
    const Case cases[] = {
        {WM_CHAR, VK_F5, f5Scan},        // a character message
        {WM_KEYDOWN, VK_F5, 0x35 << 16}, // scan code not above 0x35
        {WM_KEYDOWN, 'A', f5Scan},       // not a function key
        {WM_SYSKEYDOWN, VK_F10, 0x44 << 16},
    };
    for (const Case& c : cases) {
        KeyPreview record = {nullptr, c.message, static_cast<uint32_t>(c.key),
                             static_cast<int32_t>(c.lParam), 0};
        EXPECT_EQ(appFunctionKeyFilter(nullptr, &record, 2, kKeys), 0) << c.message << " " << c.key;
        // A key that is not handled must leave the record as it was, or the hook would pass on a
        // changed message.
        EXPECT_EQ(record.flags, 0);
        EXPECT_EQ(record.message, c.message);
    }
    EXPECT_EQ(appFunctionKeyFilter(nullptr, nullptr, 2, kKeys), 0);
    // The scan code 0x3B is above 0x35, so this key-up is taken even with an empty list: the
    // result is 1 and the swallow flag is set, but the message number stays.
    KeyPreview up = {nullptr, WM_KEYUP, VK_F1, static_cast<int32_t>(0x3B << 16), 0};
    EXPECT_EQ(appFunctionKeyFilter(nullptr, &up, 0, nullptr), 1);
    EXPECT_EQ(up.flags, KPF_SWALLOW);
    EXPECT_EQ(up.message, static_cast<uint32_t>(WM_KEYUP));
}

// --- The runner: modal dialogs from the resource module ------------------------------

constexpr UINT kStep = WM_APP + 1;
constexpr UINT kEnd = WM_APP + 2;
constexpr UINT_PTR kWatchdog = 77;

struct RunSeen {
    std::vector<UINT> before; // messages of the call before the dialog exists
    std::string outerStatus, innerStatus, statusAfterInner;
    int innerRunning = 0, runningAfterInner = 0;
    INT_PTR innerResult = 0;
    int searches = 0, helps = 0;
    bool keys = false; // the outer dialog drives F5 and F1 instead of a nested dialog
    StatusLine* status = nullptr;
};

// The procedures are first called with no window, so there is no DWLP_USER to read a pointer from;
// a global takes its place. It is valid from SetUp to TearDown, and the procedures use it
// unchecked.
RunSeen* g_run;

INT_PTR CALLBACK innerProc(HWND dialog, UINT message, WPARAM, LPARAM)
{
    if (dialog == nullptr) {
        // In this early call the message parameter carries the template's id, which is what the
        // tests look for in the list.
        g_run->before.push_back(message);
        return 0;
    }
    switch (message) {
    // Posted, not done here: the step then runs from the modal loop, once the dialog is fully set
    // up.
    case WM_INITDIALOG: PostMessageA(dialog, kStep, 0, 0); return TRUE;
    case kStep:
        g_run->innerStatus = g_run->status->text();
        g_run->innerRunning = appRunningDialogId();
        EndDialog(dialog, 7);
        return TRUE;
    default: return FALSE;
    }
}

const int32_t kSearchKey[] = {VK_F5};

INT_PTR CALLBACK outerProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (dialog == nullptr) {
        g_run->before.push_back(message);
        return 0;
    }
    switch (message) {
    case WM_INITDIALOG:
        // A dialog that is never ended would block the test run. After 20 seconds the timer ends
        // it with -2, which matches no expected result.
        SetTimer(dialog, kWatchdog, 20000, nullptr);
        PostMessageA(dialog, kStep, 0, 0);
        return TRUE;
    case kStep:
        g_run->outerStatus = g_run->status->text();
        if (g_run->keys) {
            // Real key input goes to the focus window of the foreground thread, so both must be
            // set before the keys are sent.
            SetForegroundWindow(dialog);
            SetFocus(GetDlgItem(dialog, kEdit));
            sendKey(VK_F5);
            sendKey(VK_F1);
            return TRUE;
        }
        // Blocks in a modal loop of its own until innerProc ends with 7; the lines after it
        // therefore see the state restored for the outer dialog.
        g_run->innerResult = appRunDialog(dialog, kAgeGroups, innerProc, 0);
        g_run->statusAfterInner = g_run->status->text();
        g_run->runningAfterInner = appRunningDialogId();
        EndDialog(dialog, 5);
        return TRUE;
    case APPM_KEYPREVIEW: {
        auto* record = reinterpret_cast<KeyPreview*>(lParam);
        // The key-up of F1 is the last key: end once everything before it is in.
        if (record->message == WM_KEYUP && record->wParam == VK_F1)
            PostMessageA(dialog, kEnd, 0, 0);
        // The last key-up still passes through the filter: kEnd was merely posted, so the dialog
        // exists until this call is over.
        return appFunctionKeyFilter(dialog, record, 1, kSearchKey);
    }
    case WM_COMMAND:
        if (LOWORD(wParam) == kSearch)
            ++g_run->searches;
        if (LOWORD(wParam) == kHelpCommand) {
            ++g_run->helps;
            // The template id serves as the topic. This one has no page of its own, so the test
            // expects the index page.
            helpShowTopic(dialog, kSessions, 0);
        }
        return TRUE;
    case kEnd: EndDialog(dialog, 6); return TRUE;
    case WM_TIMER: EndDialog(dialog, -2); return TRUE; // the watchdog
    default: return FALSE;
    }
}

class Runner : public ::testing::Test {
  protected:
    void SetUp() override
    {
        seen_.status = &status_;
        g_run = &seen_;
        // A help window comes, so that F1 shows no "no help" box.
        helpWindow_ = CreateWindowA("STATIC", "Hilfe", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
        helpDoubleReset(reinterpret_cast<WindowHandle>(helpWindow_));
    }
    void TearDown() override
    {
        g_run = nullptr;
        DestroyWindow(helpWindow_);
    }
    HWND helpWindow_ = nullptr;
    StatusLine status_;
    RunSeen seen_;
};

TEST_F(Runner, NestedDialogsShowTheirStatusTexts)
{
    EXPECT_EQ(appRunDialog(nullptr, kSessions, outerProc, 0), 5);
    EXPECT_EQ(seen_.before, (std::vector<UINT>{kSessions, kAgeGroups}));
    EXPECT_EQ(seen_.outerStatus, kSessionsText);
    EXPECT_EQ(seen_.innerStatus, kAgeGroupsText);
    EXPECT_EQ(seen_.innerRunning, kAgeGroups);
    EXPECT_EQ(seen_.innerResult, 7);
    EXPECT_EQ(seen_.statusAfterInner, kSessionsText);
    EXPECT_EQ(seen_.runningAfterInner, kSessions);
    EXPECT_EQ(status_.text(), kTitle); // the meet's title line after the outermost
    EXPECT_EQ(appRunningDialogId(), 0);
}

TEST_F(Runner, NothingForIdZeroOrNoProcedure)
{
    // A marker text: if it survives, the refused calls returned before touching the status line.
    SetWindowTextA(reinterpret_cast<HWND>(appState.statusBar), "vorher");
    EXPECT_EQ(appRunDialog(nullptr, 0, outerProc, 0), 0);
    EXPECT_EQ(appRunDialog(nullptr, 0x10000, outerProc, 0), 0); // low 16 bits 0
    EXPECT_EQ(appRunDialog(nullptr, kSessions, nullptr, 0), 0);
    EXPECT_TRUE(seen_.before.empty());
    EXPECT_EQ(status_.text(), "vorher");
    // Here the run does start and fails at creating the dialog, so the result is -1 and the title
    // line is written all the same.
    EXPECT_EQ(appRunDialog(nullptr, 4711, innerProc, 0), -1); // no such template
    EXPECT_EQ(status_.text(), kTitle);
}

TEST_F(Runner, KeysInAModalDialogGoThroughTheHook)
{
    FilterHook hook;
    ASSERT_TRUE(hook.installed());
    HWND mainWindow = CreateWindowA("STATIC", "Tavena", WS_POPUP | WS_VISIBLE, 100, 100, 600, 400,
                                    nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    appState.mainWindow = reinterpret_cast<WindowHandle>(mainWindow);
    // Must be set before the run, because outerProc reads it at kStep to choose between sending
    // keys and opening the nested dialog.
    seen_.keys = true;
    EXPECT_EQ(appRunDialog(nullptr, kSessions, outerProc, 0), 6);
    EXPECT_EQ(seen_.searches, 1);
    EXPECT_EQ(seen_.helps, 1);
    ASSERT_EQ(helpDoubleCalls().size(), 1u);
    const std::string& location = helpDoubleCalls()[0].location;
    const std::string tail = ".chm::/html\\hlp_index.htm";
    // Guards the subtraction below, which would wrap around for a location shorter than the tail.
    ASSERT_GT(location.size(), tail.size());
    EXPECT_EQ(location.substr(location.size() - tail.size()), tail);
    // The help window belongs to the main window, although outerProc passed its own dialog to
    // helpShowTopic.
    EXPECT_EQ(helpDoubleCalls()[0].owner, appState.mainWindow);
    appState.mainWindow = nullptr;
    DestroyWindow(mainWindow);
}

// --- Context help ------------------------------------------------------------------------

TEST(Help, TopicBesideTheProgramPlacedOverTheMainWindow)
{
    HWND mainWindow = CreateWindowA("STATIC", "Tavena", WS_POPUP, 100, 50, 800, 600, nullptr,
                                    nullptr, GetModuleHandleA(nullptr), nullptr);
    HWND helpWindow = CreateWindowA("STATIC", "Hilfe", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
    appState.mainWindow = reinterpret_cast<WindowHandle>(mainWindow);
    helpDoubleReset(reinterpret_cast<WindowHandle>(helpWindow));

    char program[MAX_PATH];
    GetModuleFileNameA(nullptr, program, sizeof program);
    std::string besides = program;
    // Cuts the extension but keeps the dot: "tests.exe" becomes "tests.", and the next line makes
    // it "tests.chm::/html\".
    besides.resize(besides.rfind('.') + 1);
    besides += "chm::/html\\";

    EXPECT_NE(helpShowTopic(nullptr, 12030, 2), 0);
    // Topic 12030 has a page for 2 but none for 5, and 4711 is unknown; both of these fall back to
    // the index page.
    EXPECT_NE(helpShowTopic(nullptr, 12030, 5), 0);
    EXPECT_NE(helpShowTopic(nullptr, 4711, 0), 0);
    const auto& calls = helpDoubleCalls();
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_STRCASEEQ(calls[0].location.c_str(), (besides + "idb_wk_def2.htm").c_str());
    EXPECT_STRCASEEQ(calls[1].location.c_str(), (besides + "hlp_index.htm").c_str());
    EXPECT_STRCASEEQ(calls[2].location.c_str(), (besides + "hlp_index.htm").c_str());
    RECT r;
    GetWindowRect(helpWindow, &r);
    // The main window covers 100 to 900 across and 50 to 650 down. Help starts 20 pixels in from
    // its left and top, ends at its right edge and stops 20 above its bottom.
    EXPECT_EQ(r.left, 120);
    EXPECT_EQ(r.top, 70);
    EXPECT_EQ(r.right, 900);
    EXPECT_EQ(r.bottom, 630);

    // No help window came: the operator is told why nothing shows.
    helpDoubleReset(nullptr);
    std::string said;
    // The message box blocks helpShowTopic until it is answered, so the watcher has to be waiting
    // before the call.
    BoxWatcher box("#32770", [&](HWND b) {
        said = messageBoxText(b);
        answerBox(b, IDOK);
    });
    EXPECT_EQ(helpShowTopic(nullptr, 12020, 0), 0);
    // Joined before said is read, since the watcher's callback fills it.
    EXPECT_TRUE(box.join());
    EXPECT_NE(said.find("Hilfedatei"), std::string::npos) << said;
    EXPECT_NE(said.find(".chm"), std::string::npos) << said;
    appState.mainWindow = nullptr;
    DestroyWindow(helpWindow);
    DestroyWindow(mainWindow);
}

} // namespace
