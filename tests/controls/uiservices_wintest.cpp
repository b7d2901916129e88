// The UI services with real windows: system message boxes answered by a
// watcher, their buttons in German whatever the language, the fatal
// variants that end the program, the own-buttons box driven with real
// keys, the status text, the one progress window shared
// with the timing busy window (painted before any question comes over it)
// and its wait for a worker thread, the wait cursor and the control helpers.
#include "base/appstate.h"
#include "base/text/restext.h"
#include "base/seams/uiservices.h"
#include "base/window/wnd_win.h"
#include "controls/toolkit.h"
#include "resources/resource.h"
#include "tests/controls/toolkit_env.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/wait_until.h"
#include "timing/busywindow.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr int kMissing = 4711;

// What a watcher read off a box before it answered.
struct BoxSeen {
    std::string caption;
    std::string text;
};

// Answers the next system message box with a button and reports it.
BoxSeen answerNext(int button, const std::function<int()>& open, int* result)
{
    BoxSeen seen;
    BoxWatcher watcher("#32770", [&](HWND box) {
        seen.caption = windowText(box);
        seen.text = messageBoxText(box);
        answerBox(box, button);
    });
    *result = open();
    EXPECT_TRUE(watcher.join());
    return seen;
}

std::string loaded(int id)
{
    char text[1024];
    resLoadRaw(id, text, sizeof text);
    return text;
}

class UiServices : public ::testing::Test {
  protected:
    void SetUp() override
    {
        int code;
        while (takeQuit(&code)) {
        }
    }
    void TearDown() override
    {
        int code;
        EXPECT_FALSE(takeQuit(&code)) << "a quit message was left over";
    }
};

TEST_F(UiServices, QuestionsAnswerOneOrZero)
{
    int result = -1;
    BoxSeen seen = answerNext(
        IDYES, [] { return msgBox(MSGF_QUESTION, 21006, nullptr); }, &result);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(seen.caption, "TAVENA Frage");
    EXPECT_EQ(seen.text, loaded(21006));
    answerNext(
        IDNO, [] { return msgBox(MSGF_QUESTION, 21006, nullptr); }, &result);
    EXPECT_EQ(result, 0);

    // Any other kind asks Yes/No as well but answers the raw button id.
    seen = answerNext(
        IDYES, [] { return msgBox(0, 21006, nullptr); }, &result);
    EXPECT_EQ(result, IDYES);
    EXPECT_EQ(seen.caption, "TAVENA Frage");
    answerNext(
        IDNO, [] { return msgBox(0, 21006, nullptr); }, &result);
    EXPECT_EQ(result, IDNO);

    seen = answerNext(
        IDOK, [] { return msgBox(MSGF_ERROR, 21006, nullptr); }, &result);
    EXPECT_EQ(result, IDOK);
    EXPECT_EQ(seen.caption, "TAVENA Fehlermeldung");
}

// Under Wine the system box's buttons took the host's language: with no
// locale set they read "&Yes" and "&No". Every box of the program now has
// German buttons, whatever the language of the system or of the thread.
TEST_F(UiServices, BoxButtonsAreGermanWhateverTheLanguage)
{
    struct Case {
        const char* what;
        std::function<int()> open;
        std::vector<std::pair<int, std::string>> buttons;
        int answer;
    };
    const Case cases[] = {
        {"question",
         [] { return msgBox(MSGF_QUESTION, 21006, nullptr); },
         {{IDYES, "&Ja"}, {IDNO, "&Nein"}},
         IDNO},
        {"error", [] { return msgBox(MSGF_ERROR, 21006, nullptr); }, {{IDOK, "OK"}}, IDOK},
        {"plain text", [] { return msgBoxText("Datei defekt", "DBF"); }, {{IDOK, "OK"}}, IDOK},
    };
    // The thread's own language is English, as the host's would give it.
    const LANGID before = GetThreadUILanguage();
    SetThreadUILanguage(MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<BoxButton> seen;
        BoxWatcher watcher("#32770", [&](HWND box) {
            for (const auto& [id, text] : c.buttons)
                seen.push_back(boxButton(box, id));
            answerBox(box, c.answer);
        });
        (void)c.open();
        EXPECT_TRUE(watcher.join());
        ASSERT_EQ(seen.size(), c.buttons.size());
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].text, c.buttons[i].second);
            EXPECT_TRUE(seen[i].fits) << seen[i].text;
        }
    }
    SetThreadUILanguage(before);
}

TEST_F(UiServices, FatalBoxAppendsTheEndTextAndEndsTheProgram)
{
    int result = -1;
    BoxSeen seen = answerNext(
        IDOK, [] { return msgBox(MSGF_INFO | MSGF_FATAL, 21006, nullptr); }, &result);
    EXPECT_EQ(seen.caption, "TAVENA Information");
    EXPECT_EQ(seen.text, loaded(21006) + ".\rDas Programm wird aufgrund des Fehlers beendet");
    int code = -1;
    EXPECT_TRUE(takeQuit(&code));
    EXPECT_EQ(code, 0);
}

TEST_F(UiServices, MissingTextsAndUnknownKindsEndTheProgram)
{
    int result = -1;
    BoxSeen seen = answerNext(
        IDOK, [] { return msgBox(MSGF_INFO, kMissing, nullptr); }, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen.caption, "TAVENA Abbruch");
    EXPECT_EQ(seen.text, "Schwerer Fehler; Resource nicht gefunden");
    int code = -1;
    EXPECT_TRUE(takeQuit(&code));

    seen = answerNext(
        IDOK, [] { return msgBoxFormat(0, 21006, 0); }, &result);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(seen.text, "Schwerer Fehler; Resource nicht gefunden");
    EXPECT_TRUE(takeQuit(&code));
}

TEST_F(UiServices, FormatJoinsTheSecondTextAndFillsThePlaceholders)
{
    int result = -1;
    BoxSeen seen = answerNext(
        IDOK, [] { return msgBoxFormat(MSGF_INFO, 20102, 20103, "100B"); }, &result);
    EXPECT_EQ(result, IDOK);
    std::string first = loaded(20102);
    first.replace(first.find("%s"), 2, "100B");
    EXPECT_EQ(seen.text, first + loaded(20103));

    seen = answerNext(
        IDOK, [] { return msgBoxFormat(MSGF_ERROR, 23014, 0, 77L); }, &result);
    EXPECT_EQ(seen.text, "Textresource 77 nicht definiert");
    EXPECT_EQ(seen.caption, "TAVENA Fehlermeldung");
}

TEST_F(UiServices, MissingTextReportsMessage23014)
{
    char buffer[kResTextSize] = "old";
    int result = -1;
    BoxSeen seen = answerNext(
        IDOK, [&] { return resGetText(buffer, kMissing); }, &result);
    EXPECT_EQ(result, 0);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(seen.text, "Textresource 4711 nicht definiert");

    HWND target = CreateWindowA("STATIC", "alt", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    resSetWindowTextFormat(target, 23014, 9L);
    EXPECT_EQ(windowText(target), "Textresource 9 nicht definiert");
    answerNext(
        IDOK,
        [&] {
            resSetWindowTextFormat(target, kMissing, 1L);
            return 0;
        },
        &result);
    EXPECT_EQ(windowText(target), "Textresource 9 nicht definiert");
    int code = -1;
    EXPECT_TRUE(takeQuit(&code));
    EXPECT_EQ(wndSetTextFromResource(target, 11214), 18);
    EXPECT_EQ(windowText(target), "Tavena Information");
    EXPECT_EQ(wndSetTextFromResource(target, kMissing), 0);
    EXPECT_EQ(windowText(target), "Tavena Information");
    DestroyWindow(target);
}

// Runs an own-buttons box whose watcher reads it and then acts on it.
int ownButtons(int set, const std::function<void(HWND)>& act, BoxSeen* seen)
{
    BoxWatcher watcher(kZivcDialog, [&](HWND box) {
        seen->caption = windowText(box);
        seen->text = itemText(box, IDC_MESSAGE_TEXT);
        act(box);
    });
    const int result = msgBoxFormat(set, 20102, 0, "100B");
    EXPECT_TRUE(watcher.join());
    return result;
}

TEST_F(UiServices, OwnButtonsBoxLaysOutItsSetAndEscapeGivesTwo)
{
    BoxSeen seen;
    int focusId = 0;
    std::string texts;
    RECT first = {}, last = {};
    const DWORD ui = GetCurrentThreadId();
    const int result = ownButtons(
        0x1001,
        [&](HWND box) {
            for (int id : {1, 2, 3121, 3122})
                texts += itemText(box, id) + "|";
            GetWindowRect(GetDlgItem(box, 1), &first);
            GetWindowRect(GetDlgItem(box, 3122), &last);
            waitPostedHandled(box);
            focusId = GetDlgCtrlID(focusOfThread(ui));
            bringToFront(box);
            sendKey(VK_ESCAPE);
        },
        &seen);
    EXPECT_EQ(result, 2);
    EXPECT_EQ(seen.caption, "TAVENA Frage");
    EXPECT_EQ(seen.text.rfind("Zum Wettkampf '100B' existiert", 0), 0u);
    EXPECT_EQ(texts, "&Ja|&Nein|&Alle|&Keine|");
    EXPECT_EQ(focusId, 2); // "&Nein"
    EXPECT_EQ(first.top, last.top);
    EXPECT_EQ(first.right - first.left, last.right - last.left);
    EXPECT_GT(last.left, first.right);
}

TEST_F(UiServices, OwnButtonsAnswerEnterHotLettersButNotHelp)
{
    BoxSeen seen;
    // Enter presses the focused button, "&Normale Karte" (1).
    int result = ownButtons(
        0x1003,
        [](HWND box) {
            bringToFrontAndWait(box);
            sendKey(VK_RETURN);
        },
        &seen);
    EXPECT_EQ(result, 1);

    // The letter of "Liste &neu erstellen" presses it.
    result = ownButtons(
        0x1004,
        [](HWND box) {
            bringToFrontAndWait(box);
            sendKey('N');
        },
        &seen);
    EXPECT_EQ(result, 1);

    // The caption's help button does not answer the question.
    result = ownButtons(
        0x1002,
        [](HWND box) {
            SendMessageA(box, WM_SYSCOMMAND, SC_CONTEXTHELP, 0);
            waitPostedHandled(box);
            EXPECT_TRUE(IsWindow(box));
            PostMessageA(box, WM_COMMAND, 1, 0);
        },
        &seen);
    EXPECT_EQ(result, 1);
}

// A visible top-level window of the class in the thread, other than skip.
HWND boxOfThread(DWORD thread, const char* windowClass, HWND skip)
{
    struct Search {
        const char* windowClass;
        HWND skip;
        HWND found;
    } search = {windowClass, skip, nullptr};
    EnumThreadWindows(
        thread,
        [](HWND w, LPARAM p) -> BOOL {
            auto* s = reinterpret_cast<Search*>(p);
            char cls[64] = "";
            GetClassNameA(w, cls, sizeof cls);
            if (w == s->skip || !IsWindowVisible(w) || lstrcmpiA(cls, s->windowClass) != 0)
                return TRUE;
            s->found = w;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Seeding's boxes once had no owner: the start-list dialog under them stayed
// live, and its "Fertig" freed the event list that the seeding still read.
// A box now keeps every window of the program from input while it shows,
// whatever owner its caller names, also with the progress window active.
TEST_F(UiServices, BoxesKeepTheProgramsWindowsFromInput)
{
    const auto popup = [](const char* text, HWND owner) {
        return CreateWindowA("STATIC", text, WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, owner,
                             nullptr, GetModuleHandleA(nullptr), nullptr);
    };
    HWND main = popup("Haupt", nullptr);
    HWND work = popup("Startliste", main); // a modal dialog: main is disabled under it
    EnableWindow(main, FALSE);
    const WindowHandle oldMain = appState.mainWindow;
    appState.mainWindow = reinterpret_cast<WindowHandle>(main);

    struct Case {
        const char* name;
        const char* boxClass;
        int button;
        std::function<int()> open;
    };
    const Case cases[] = {
        {"info", "#32770", IDOK, [] { return msgBox(MSGF_INFO, 21006, nullptr); }},
        {"question to the main window", "#32770", IDNO,
         [main] { return msgBox(MSGF_QUESTION, 21006, reinterpret_cast<WindowHandle>(main)); }},
        {"formatted", "#32770", IDOK, [] { return msgBoxFormat(MSGF_ERROR, 23014, 0, 7L); }},
        {"plain text", "#32770", IDOK, [] { return msgBoxText("Datei defekt", "DBF"); }},
        {"own buttons", kZivcDialog, 2, [] { return msgBoxFormat(0x1001, 20102, 0, "100B"); }},
        {"own buttons without owner", kZivcDialog, 2,
         [] { return msgBoxOwnButtons(nullptr, "Text", "Titel", 1); }},
    };
    for (bool progress : {false, true}) {
        statusProgressDialog(progress ? 1 : 0);
        for (const Case& c : cases) {
            bringToFront(progress ? statusProgressWindow() : work);
            bool workLive = true;
            bool progressLive = true;
            // The progress window is a program dialog too: the watcher
            // passes it over.
            HWND progressWindow = statusProgressWindow();
            std::atomic<bool> seen = false;
            std::thread watcher([&, ui = GetCurrentThreadId()] {
                waitFor(
                    [&] {
                        HWND box = boxOfThread(ui, c.boxClass, progressWindow);
                        if (box == nullptr)
                            return false;
                        seen = true;
                        workLive = IsWindowEnabled(work) != 0;
                        progressLive = progressWindow && IsWindowEnabled(progressWindow) != 0;
                        answerBox(box, c.button);
                        return true;
                    },
                    30000);
            });
            c.open();
            watcher.join();
            EXPECT_TRUE(seen) << c.name;
            EXPECT_FALSE(workLive) << c.name << (progress ? " with progress" : "");
            EXPECT_FALSE(progressLive) << c.name;
            EXPECT_TRUE(IsWindowEnabled(work)) << c.name << ": enabled again after the box";
            EXPECT_FALSE(IsWindowEnabled(main)) << c.name << ": its modal dialog still runs";
            if (progress) {
                EXPECT_TRUE(IsWindowEnabled(statusProgressWindow())) << c.name;
            }
        }
    }
    statusProgressDialog(0);
    appState.mainWindow = oldMain;
    DestroyWindow(work);
    DestroyWindow(main);
}

// A transfer on a worker thread used to hold the program's thread: now the
// wait for it keeps the windows answering while only the progress window
// takes input, and its Abbrechen (or a quit, which is passed on after the
// wait) sets the cancel switch; the wait lasts until the worker is done.
TEST_F(UiServices, TheWaitForAWorkerKeepsTheWindowsAnswering)
{
    HWND work = CreateWindowA("STATIC", "Upload", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, nullptr,
                              nullptr, GetModuleHandleA(nullptr), nullptr);
    for (const bool byQuit : {false, true}) {
        SCOPED_TRACE(byQuit);
        std::atomic<bool> done{false};
        std::atomic<bool> cancel{false};
        bool answered = false;
        bool workDisabled = false;
        bool buttonShown = false;
        std::thread worker([&, ui = GetCurrentThreadId()] {
            HWND button = nullptr;
            waitUntil("the Abbrechen button", [&] {
                HWND progress = statusProgressWindow();
                button = progress ? GetDlgItem(progress, IDCANCEL) : nullptr;
                return button != nullptr && IsWindowVisible(button);
            });
            buttonShown = button != nullptr && IsWindowEnabled(button);
            workDisabled = !IsWindowEnabled(work);
            DWORD_PTR result = 0;
            answered =
                SendMessageTimeoutA(work, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
            if (byQuit)
                PostThreadMessageA(ui, WM_QUIT, 3, 0);
            else
                PostMessageA(button, BM_CLICK, 0, 0);
            waitUntil("the cancel switch", [&] { return cancel.load(); });
            done = true;
        });
        statusProgressWait(done, &cancel);
        worker.join();
        EXPECT_TRUE(cancel);
        EXPECT_TRUE(answered);
        EXPECT_TRUE(workDisabled);
        EXPECT_TRUE(buttonShown);
        EXPECT_TRUE(IsWindowEnabled(work));
        ASSERT_NE(statusProgressWindow(), nullptr);
        EXPECT_FALSE(IsWindowVisible(GetDlgItem(statusProgressWindow(), IDCANCEL)));
        int code = 0;
        EXPECT_EQ(takeQuit(&code), byQuit);
        if (byQuit) {
            EXPECT_EQ(code, 3);
        }
        statusProgressDialog(0);
    }
    DestroyWindow(work);
}

class StatusText : public UiServices {
  protected:
    void SetUp() override
    {
        UiServices::SetUp();
        bar_ = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                             GetModuleHandleA(nullptr), nullptr);
        appState.statusBar = reinterpret_cast<WindowHandle>(bar_);
        appText()->title1[0] = 0;
    }
    void TearDown() override
    {
        appState.statusBar = nullptr;
        DestroyWindow(bar_);
        UiServices::TearDown();
    }
    std::string shown() const { return windowText(bar_); }
    HWND bar_ = nullptr;
};

TEST_F(StatusText, TextsTitleAndFallback)
{
    statusSetText(0);
    EXPECT_EQ(shown(), "Tavena - Wettkampf - Schwimmen - Auswertung");
    std::strcpy(appText()->title1, "Stadtcup 2026");
    statusSetText(0);
    EXPECT_EQ(shown(), "Stadtcup 2026");
    statusSetText(11214);
    EXPECT_EQ(shown(), "Tavena Information");
    EXPECT_STREQ(appText()->textBuffer, "Tavena Information");
    statusSetText(kMissing);
    EXPECT_EQ(shown(), "Tavena - Wettkampf - Schwimmen - Auswertung");
    statusSetTextFormat(23014, 3);
    EXPECT_EQ(shown(), "Textresource 3 nicht definiert");
    statusSetProgress(42);
    EXPECT_EQ(shown(), "%42");
}

int progressWindowCount()
{
    int count = 0;
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND w, LPARAM p) -> BOOL {
            if (IsWindowVisible(w) && GetDlgItem(w, IDC_PROGRESS_BAR) &&
                GetDlgItem(w, IDC_MESSAGE_TEXT))
                ++*reinterpret_cast<int*>(p);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&count));
    return count;
}

TEST_F(UiServices, OneProgressWindowWithTextAndBar)
{
    statusProgressText(11214); // no window: nothing happens
    statusProgressBar(10);
    statusProgressDialog(0);
    EXPECT_EQ(statusProgressWindow(), nullptr);

    statusProgressDialog(1);
    HWND window = statusProgressWindow();
    ASSERT_NE(window, nullptr);
    statusProgressDialog(1);
    EXPECT_EQ(statusProgressWindow(), window);
    EXPECT_EQ(progressWindowCount(), 1);
    EXPECT_EQ(windowText(window), "Tavena Information");

    statusProgressText(21006);
    EXPECT_EQ(itemText(window, IDC_MESSAGE_TEXT), loaded(21006));
    statusProgressTextFormat(23014, 5);
    EXPECT_EQ(itemText(window, IDC_MESSAGE_TEXT), "Textresource 5 nicht definiert");
    statusProgressTextFormat(20102, "100B");
    EXPECT_EQ(itemText(window, IDC_MESSAGE_TEXT).rfind("Zum Wettkampf '100B'", 0), 0u);
    statusProgressBar(50);
    HWND bar = GetDlgItem(window, IDC_PROGRESS_BAR);
    EXPECT_EQ(GetWindowLongPtrA(bar, 0), 50);
    RECT r;
    GetClientRect(bar, &r);
    EXPECT_EQ(pixelAt(bar, r.right / 4, r.bottom / 2), RGB(0, 0, 0xFF));

    statusProgressDialog(0);
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(statusProgressWindow(), nullptr);
    EXPECT_EQ(progressWindowCount(), 0);
}

// What the progress window had left to paint when the first window after
// the hook was set (the box) was created: -1 nothing looked at.
int g_progressUnpainted = -1;
HHOOK g_createHook;

bool unpainted(HWND window)
{
    return window != nullptr && GetUpdateRect(window, nullptr, FALSE) != 0;
}

LRESULT CALLBACK onCreate(int code, WPARAM wParam, LPARAM lParam)
{
    if (code == HCBT_CREATEWND && g_progressUnpainted < 0) {
        HWND progress = statusProgressWindow();
        g_progressUnpainted =
            unpainted(progress) || unpainted(GetDlgItem(progress, IDC_MESSAGE_TEXT)) ? 1 : 0;
    }
    return CallNextHookEx(g_createHook, code, wParam, lParam);
}

// The progress window is painted before a question comes over it: a run
// that asks (the protocol's question about results entered wrongly) shows
// its progress line behind the box, not a blank window. The check looks
// at the moment the box is created, before its own loop could paint.
TEST_F(UiServices, TheProgressWindowIsPaintedBeforeAQuestion)
{
    HWND main = CreateWindowA("STATIC", "Tavena", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 600, 400,
                              nullptr, nullptr, nullptr, nullptr);
    const WindowHandle oldMain = appState.mainWindow;
    appState.mainWindow = reinterpret_cast<WindowHandle>(main);
    struct Question {
        const char* name;
        const char* boxClass;
        int button;
        std::function<int()> ask;
    };
    const Question questions[] = {
        {"own buttons", kZivcDialog, 1,
         [] { return msgBoxFormat(MSGF_OWNBUTTONS | 2, 23305, 0, "7", 1L); }},
        {"system box", "#32770", IDYES, [] { return msgBox(MSGF_QUESTION, 21006, nullptr); }},
    };
    for (const Question& q : questions) {
        statusProgressDialog(1);
        HWND progress = statusProgressWindow();
        ASSERT_NE(progress, nullptr);
        statusProgressTextFormat(21004, "7");
        g_progressUnpainted = -1;
        g_createHook = SetWindowsHookExA(WH_CBT, onCreate, nullptr, GetCurrentThreadId());
        std::atomic<bool> answered = false;
        std::thread watcher([&, ui = GetCurrentThreadId()] {
            waitFor(
                [&] {
                    if (HWND box = boxOfThread(ui, q.boxClass, progress)) {
                        answerBox(box, q.button);
                        answered = true;
                    }
                    return answered.load();
                },
                30000);
        });
        q.ask();
        UnhookWindowsHookEx(g_createHook);
        watcher.join();
        EXPECT_TRUE(answered) << q.name;
        EXPECT_EQ(g_progressUnpainted, 0) << q.name;
        statusProgressDialog(0);
    }
    appState.mainWindow = oldMain;
    DestroyWindow(main);
}

TEST_F(UiServices, BusyWindowSharesTheProgressSlot)
{
    timSetBusyText("nichts"); // empty slot: nothing happens
    timShowBusyWindow(0, nullptr);
    timShowBusyWindow(1, nullptr);
    HWND busy = statusProgressWindow();
    ASSERT_NE(busy, nullptr);
    EXPECT_EQ(windowText(busy), "Tavena Information");
    statusProgressDialog(1); // the slot is taken: no second window
    timShowBusyWindow(1, nullptr);
    EXPECT_EQ(statusProgressWindow(), busy);
    EXPECT_EQ(progressWindowCount(), 1);

    timSetBusyText("Lauf 3");
    EXPECT_EQ(itemText(busy, IDC_MESSAGE_TEXT), "Lauf 3");
    statusProgressText(11214); // the progress text goes into the busy window
    EXPECT_EQ(itemText(busy, IDC_MESSAGE_TEXT), "Tavena Information");

    statusProgressDialog(0); // closing from either side closes it
    EXPECT_FALSE(IsWindow(busy));
    statusProgressDialog(1);
    HWND progress = statusProgressWindow();
    timShowBusyWindow(0, nullptr);
    EXPECT_FALSE(IsWindow(progress));
}

TEST_F(UiServices, WaitCursorDoesNotNest)
{
    HCURSOR arrow = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    HCURSOR wait = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_WAIT));
    HCURSOR cross = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_CROSS));
    SetCursor(cross);
    appWaitCursor(0); // without a previous 1: nothing
    EXPECT_EQ(GetCursor(), cross);
    SetCursor(arrow);
    appWaitCursor(1);
    EXPECT_EQ(GetCursor(), wait);
    appWaitCursor(1);
    appWaitCursor(0);
    EXPECT_EQ(GetCursor(), arrow);
}

TEST_F(UiServices, ControlRangesAndEnabling)
{
    DialogTemplate t(kZivcDialog, "Seiten", 10, 10, 200, 100);
    for (int id = 10; id <= 15; ++id)
        t.add("button", "x", id, 5 + (id - 10) * 30, 5, 25, 14);
    HWND d =
        openDialog(t, [](HWND, UINT m, WPARAM, LPARAM) -> INT_PTR { return m == WM_INITDIALOG; });
    ASSERT_NE(d, nullptr);
    const auto shownIds = [d] {
        std::string s;
        for (int id = 10; id <= 15; ++id) {
            HWND c = GetDlgItem(d, id);
            const bool visible = IsWindowVisible(c) != 0;
            EXPECT_EQ(visible, IsWindowEnabled(c) != 0) << id;
            if (visible)
                s += std::to_string(id) + " ";
        }
        return s;
    };
    appShowControlRange(d, 12, 13, 10, 15);
    EXPECT_EQ(shownIds(), "12 13 ");
    appShowControlRange(d, 14, 16, 10, 16); // 16 names no control
    EXPECT_EQ(shownIds(), "14 15 ");
    appShowControlRange(d, 0, 0, 10, 15);
    EXPECT_EQ(shownIds(), "");

    appShowControlRange(d, 10, 15, 10, 15);
    appEnableControl(d, 11, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 11)));
    appEnableControl(d, 99, 0);
    const int ids[] = {10, 11, 99};
    appEnableControls(d, ids, 3, 0);
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(d, 10)));
    appEnableControls(d, ids, 3, 1);
    EXPECT_TRUE(IsWindowEnabled(GetDlgItem(d, 11)));
    DestroyWindow(d);
}

} // namespace
