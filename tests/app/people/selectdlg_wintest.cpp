// The selection dialogs and the start-list creation dialog as the program
// opens them, on a meet of two sessions: choosing a session marks its
// events and gives -n; the protocol's choice opens with "Alle" because the
// marks were cleared; OK on the club selection with nothing chosen keeps
// the dialog open with a message instead of handing on an empty choice;
// the help of the selections is their caller's topic; the start-list
// dialog shows and stores the event selection, ties its two check boxes
// together and computes the start times of the heats.
#include "app/shell/appstartup.h"
#include "app/shell/shell_win.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/settings/settings.h"
#include "controls/help.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/meet/dialogshared_win.h"
#include "data/people/clubcache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "engine/select/selectdlg_win.h"
#include "exchange/entries/openwaterdlg_win.h"
#include "resources/resource.h"
#include "tests/app/dialog_fixture.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/help_double.h"
#include "tests/support/meet_tables.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <string>
#include <vector>

namespace {

// LB_GETSEL gives a positive number for a selected line, 0 for an unselected one and LB_ERR, which
// is negative, for a line that does not exist. Comparing with > 0 makes a missing line count as
// not selected.
bool lineSelected(HWND dialog, int id, int line)
{
    return SendDlgItemMessageA(dialog, id, LB_GETSEL, static_cast<WPARAM>(line), 0) > 0;
}

// Writes the same small meet for each test and clears what the dialogs leave in global state. The
// tests drive a dialog from a BoxWatcher lambda while the opening call blocks, then compare the
// results, the event marks and the tables.
class SelectDialogs : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        // appState outlives a test, so the values the dialogs depend on are set anew. The
        // start-list test expects these 8 lanes in its text.
        appState.lanes = 8;
        appState.currentSession = 0;
        writeMeet();
    }
    void TearDown() override
    {
        // The club selection is a global block left by the dialog's OK. The pointer is cleared
        // with it, so the next test does not meet a freed block.
        memFree(appState.clubSelection);
        appState.clubSelection = nullptr;
        // The event and club lists are let go before the base class ends the test, so the next
        // test does not work on this meet's data.
        evlRelease();
        clubRelease();
        MeetDialogTest::TearDown();
    }

    // Sessions 1 and 2 starting at 09:00 and 14:00; events 1 to 3 in
    // session 1, 4 and 5 in session 2; two clubs; event 1 with two heats.
    static void writeMeet()
    {
        int s = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        const char* starts[] = {"09:00", "14:00"};
        for (int32_t n = 1; n <= 2; ++n) {
            dbWriteNumber(s, n, ABS_NUMBER, n);
            dbWriteText(s, n, ABS_START, starts[n - 1]);
        }
        tableClose(s);
        s = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        for (int32_t n = 1; n <= 5; ++n) {
            dbWriteText(s, n, WK_NR, std::to_string(n).c_str());
            dbWriteNumber(s, n, WK_ABS, n <= 3 ? 1 : 2);
            dbWriteNumber(s, n, WK_LAENGE, 100);
            dbWriteNumber(s, n, WK_VW_STR, 1);
            dbWriteNumber(s, n, WK_VW_GES, 1);
            dbWriteNumber(s, n, WK_MODE_ZM, 1);
            // The pause after a heat in seconds. It is the 30 s in the start time expected for the
            // second heat.
            dbWriteNumber(s, n, WK_PAUSE_L, 30);
        }
        tableClose(s);
        s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        // The ids 7 and 9 differ from the record numbers 1 and 2, so a test can tell which of them
        // a dialog hands on. The clubs are also stored against their name order: "SC Ost" sorts
        // before "SV Nord".
        dbWriteNumber(s, 1, VER_ID, 7);
        dbWriteText(s, 1, VER_NAME, "SV Nord");
        dbWriteNumber(s, 2, VER_ID, 9);
        dbWriteText(s, 2, VER_NAME, "SC Ost");
        tableClose(s);
        s = dbOpenTable(TBL_WR, DB_OPEN_CREATE, -1, "1");
        ASSERT_GE(s, 0);
        // Heat, lane and time. The rows with lane 0 stand for the heat itself, and their time
        // field later receives its start time. The rows with lane 1 hold an entry time in 1/10000
        // s: 650000 is 65 s, or 1:05, and 620000 is 1:02.
        const int32_t rows[][3] = {{1, 0, 0}, {1, 1, 650000}, {2, 0, 0}, {2, 1, 620000}};
        for (int32_t n = 1; n <= 4; ++n) {
            dbWriteNumber(s, n, RES_ID, n);
            dbWriteNumber(s, n, RES_HEAT, rows[n - 1][0]);
            dbWriteNumber(s, n, RES_LANE, rows[n - 1][1]);
            dbWriteNumber(s, n, RES_ENTRY_TIME, rows[n - 1][2]);
        }
        tableClose(s);
        for (int code : {TBL_WKPERSON, TBL_WKMELD}) {
            s = dbOpenTable(code, DB_OPEN_CREATE, 0, nullptr);
            ASSERT_GE(s, 0);
            tableClose(s);
        }
        // An event list read before these tables were written would not show their events, so it
        // is dropped and has to be read again.
        evlRelease();
    }
    // Gives one character per event in list order, x for marked: with events 4 and 5 marked the
    // result is "...xx". The list stays locked until the function returns.
    static std::string marks()
    {
        std::string out;
        EvlLocked list;
        for (const EventRow& row : list)
            out += row.selected ? 'x' : '.';
        return out;
    }
};

TEST_F(SelectDialogs, ChoosingASessionMarksItsEventsAndGivesItsValue)
{
    std::string caption;
    std::vector<std::string> sessions, events;
    bool presetEvent = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        sessions = listBoxLines(GetDlgItem(dialog, IDC_SELECT_LIST_A));
        events = listBoxLines(GetDlgItem(dialog, IDC_SELECT_LIST_B));
        presetEvent = lineSelected(dialog, IDC_SELECT_LIST_B, 3); // preset 4: event 4
        // Takes away the preset event, so that only the session line is left to decide the result.
        SendDlgItemMessageA(dialog, IDC_SELECT_LIST_B, LB_SETCURSEL, static_cast<WPARAM>(-1), 0);
        SendDlgItemMessageA(dialog, IDC_SELECT_LIST_A, LB_SETCURSEL, 2, 0); // session 2
        answerBox(dialog, IDOK);
    });
    // One number carries both kinds of choice: the 4 passed in presets event 4, while the -2
    // coming back means session 2.
    EXPECT_EQ(appRunSelectDialog(nullptr, 13070, 4), -2);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Erstellen des Meldeergebnisses");
    EXPECT_EQ(sessions, (std::vector<std::string>{"Alle", "1", "2"}));
    ASSERT_EQ(events.size(), 5u);
    // rfind with start 0 can match only at the beginning, so this checks the prefix and leaves the
    // rest of the line open.
    EXPECT_EQ(events[0].rfind("Wk  1:   ", 0), 0u) << events[0];
    EXPECT_TRUE(presetEvent);
    EXPECT_EQ(marks(), "...xx");
}

TEST_F(SelectDialogs, TheProtocolsChoiceOpensWithAllBecauseItClearsTheMarks)
{
    evlSelect(2);
    // Both start with the opposite of what is expected, so the test fails if the lambda never ran.
    bool all = false, eventLine = true;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        all = lineSelected(dialog, IDC_SELECT_LIST_A, 0);
        eventLine = lineSelected(dialog, IDC_SELECT_LIST_B, 1);
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(appRunSelectDialog(nullptr, 14100, 0), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(all);
    EXPECT_FALSE(eventLine);
    // The marks are gone although the dialog was cancelled, so clearing them does not depend on
    // OK.
    EXPECT_EQ(marks(), ".....");
}

TEST_F(SelectDialogs, ClubSelectionWithNothingChosenStaysOpenWithAMessage)
{
    std::vector<std::string> clubs;
    std::string message;
    // Carries the news from one watcher to the other, hence atomic. It is set last, after the text
    // has been copied and the box answered.
    std::atomic<bool> told{false};
    // "#32770" is the window class of Windows' own message boxes, while the program's dialogs have
    // the class "zivcDialog". The two watchers therefore cannot pick up each other's window.
    BoxWatcher box("#32770", [&](HWND b) {
        message = messageBoxText(b);
        answerBox(b, IDOK);
        told = true;
    });
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        clubs = listBoxLines(GetDlgItem(dialog, IDC_SELECT_LIST_A));
        answerBox(dialog, IDOK); // nothing chosen
        // The first OK brings up the message box. The dialog is examined and used again only after
        // that box has been answered.
        waitBoxAnswered(dialog, told);
        ASSERT_TRUE(IsWindowVisible(dialog));
        // This list takes several choices, so lines are set one by one with LB_SETSEL, unlike the
        // single choice by LB_SETCURSEL in other selections.
        SendDlgItemMessageA(dialog, IDC_SELECT_LIST_A, LB_SETSEL, TRUE, 0);
        SendDlgItemMessageA(dialog, IDC_SELECT_LIST_A, LB_SETSEL, TRUE, 1);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_SELECT_CLUBS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(box.join());
    ASSERT_EQ(clubs.size(), 2u);
    EXPECT_NE(clubs[0].find("SC Ost"), std::string::npos) << clubs[0]; // sorted by name
    EXPECT_NE(message.find("nichts ausgew"), std::string::npos) << message;
    ASSERT_NE(appState.clubSelection, nullptr);
    // The last two values are the chosen clubs' ids in list order, 9 for SC Ost and 7 for SV Nord,
    // not their record numbers 2 and 1. The block is locked only while it is copied, and TearDown
    // frees it.
    const auto* ids = static_cast<const int32_t*>(memLock(appState.clubSelection));
    EXPECT_EQ(std::vector<int32_t>(ids, ids + 4), (std::vector<int32_t>{4, 2, 9, 7}));
    memUnlock(appState.clubSelection);
}

// The selections share templates among many callers, so their help is the
// caller's topic: a selection that showed its own template's topic would
// open the help index (the templates have no topic of their own).
TEST_F(SelectDialogs, HelpShowsTheCallersTopicAndCancelGivesNothing)
{
    // Takes the place of the help window for the double. It has no WS_VISIBLE style, so nothing
    // appears on the screen.
    HWND helpWindow = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                    GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(helpWindow, nullptr);
    // The name is used in failure messages only, caller is the dialog whose topic is expected, and
    // open runs the selection and returns its result.
    struct Case {
        const char* dialog;
        int caller;
        std::function<int()> open;
    };
    const Case cases[] = {
        {"one session or event", IDD_PRINT_PROTOCOL,
         [] { return appRunSelectDialog(nullptr, IDD_PRINT_PROTOCOL, 0); }},
        {"events or combined scoring", IDD_PRINT_CERTIFICATES,
         [] { return appRunSelectEventOrKombi(nullptr, IDD_PRINT_CERTIFICATES); }},
        {"clubs", 15600,
         [] {
             // This selection is run directly, with no parameter for the caller, so its caller is
             // given through appState. The value is set back to 0 at the end of the test.
             appState.dialogId = 15600;
             return static_cast<int>(
                 appRunDialog(nullptr, IDD_SELECT_CLUBS, dlgSelectClubsProc, 0));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        // Reset for each case, so that the check for exactly one call counts this dialog alone.
        helpDoubleReset(reinterpret_cast<WindowHandle>(helpWindow));
        BoxWatcher watcher("zivcDialog", [](HWND dialog) {
            SendMessageA(dialog, WM_COMMAND, kHelpCommand, 0);
            answerBox(dialog, IDCANCEL);
        });
        EXPECT_EQ(c.open(), 0);
        EXPECT_TRUE(watcher.join());
        ASSERT_EQ(helpDoubleCalls().size(), 1u);
        const std::string topic = helpTopicOf(c.caller);
        // Guards the next check: if the caller's own topic were the index, a selection that
        // wrongly fell back to the index would pass unnoticed.
        ASSERT_NE(topic, "hlp_index");
        EXPECT_NE(helpDoubleCalls()[0].location.find(topic), std::string::npos)
            << helpDoubleCalls()[0].location;
    }
    // The double gives up the window handle before the window is destroyed.
    helpDoubleReset(nullptr);
    appState.dialogId = 0;
    DestroyWindow(helpWindow);
}

TEST_F(SelectDialogs, OneEventOfTheCurrentSession)
{
    appState.currentSession = 2;
    appState.currentEvent = 0;
    std::vector<std::string> events;
    // Starts at -2 because -1, the answer of LB_GETCURSEL when nothing is selected, is the
    // expected result.
    int preset = -2;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        events = listBoxLines(GetDlgItem(dialog, IDC_SELECT_LIST_A));
        preset =
            static_cast<int>(SendDlgItemMessageA(dialog, IDC_SELECT_LIST_A, LB_GETCURSEL, 0, 0));
        SendDlgItemMessageA(dialog, IDC_SELECT_LIST_A, LB_SETCURSEL, 1, 0);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(appRunSelectDialog(nullptr, IDD_SELECT_EVENT, 0), 1);
    EXPECT_TRUE(watcher.join());
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].rfind("2 - Wk  4:   ", 0), 0u) << events[0];
    EXPECT_EQ(preset, -1); // event 1 (the current event made valid) is not listed
    EXPECT_EQ(appState.currentEvent, 5);

    BoxWatcher cancel("zivcDialog", [&](HWND dialog) { answerBox(dialog, IDCANCEL); });
    EXPECT_EQ(appRunSelectDialog(nullptr, IDD_SELECT_EVENT, 0), 0);
    EXPECT_TRUE(cancel.join());
    // Cancel sets the event to -1 and does not leave the 5 chosen in the first run.
    EXPECT_EQ(appState.currentEvent, -1);
}

TEST_F(SelectDialogs, EventsOrCombinedScoringMarkTheChosenEvents)
{
    std::string caption;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        // Lines count from 0, so 0 and 2 are events 1 and 3, which gives "x.x..".
        SendDlgItemMessageA(dialog, IDC_SELECT_LIST_B, LB_SETSEL, TRUE, 0);
        SendDlgItemMessageA(dialog, IDC_SELECT_LIST_B, LB_SETSEL, TRUE, 2);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(appRunSelectEventOrKombi(nullptr, 13550), 2);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Wettkämpfe oder Kombiwertung auswählen");
    EXPECT_EQ(marks(), "x.x..");
}

TEST_F(SelectDialogs, CsvEventNamesAreListedOncePerGroup)
{
    // A group is a run of neighbouring rows whose names agree without regard to case. Rows 1 and 2
    // make one line with the spelling of the first, and the last "5 km" is listed again because
    // "10 km" lies between.
    const std::vector<std::vector<std::string>> rows = {
        {"5 km", "a"}, {"5 KM", "b"}, {"10 km", "c"}, {"5 km", "d"}};
    CsvEventChoice choice;
    // The choice only points to the rows, so they have to outlive the dialog.
    choice.rows = &rows;
    std::vector<std::string> names;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        names = listBoxLines(GetDlgItem(dialog, IDC_SELECT_LIST_A));
        SendDlgItemMessageA(dialog, IDC_SELECT_LIST_A, LB_SETCURSEL, 1, 0);
        SendDlgItemMessageA(dialog, IDC_SELECT_LIST_B, LB_SETCURSEL, 2, 0);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(expRunSelectCsvEvent(nullptr, &choice), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(names, (std::vector<std::string>{"5 km", "10 km", "5 km"}));
    EXPECT_EQ(choice.name, "10 km");
    EXPECT_EQ(choice.eventPosition, 3);
}

TEST_F(SelectDialogs, StartListDialogChoosesEventsTiesItsBoxesAndTimesTheHeats)
{
    // Taken outside the lambda, because the dialogs belong to the thread that opens them and the
    // nested one is looked for there.
    const DWORD thread = GetCurrentThreadId();
    std::string before, after, lanes;
    bool endTimesEnabledAtStart = true, endTimesAfterUncheck = true;
    bool endTimesEnabledWithTest = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        before = itemText(dialog, IDC_STARTLIST_SELECTION);
        lanes = itemText(dialog, IDC_STARTLIST_LANES);
        endTimesEnabledAtStart = IsWindowEnabled(GetDlgItem(dialog, IDC_STARTLIST_END_TIMES));
        // The test-mode box enables the end-time box; unchecking it clears both.
        SendMessageA(GetDlgItem(dialog, IDC_STARTLIST_TEST_MODE), BM_CLICK, 0, 0);
        endTimesEnabledWithTest = IsWindowEnabled(GetDlgItem(dialog, IDC_STARTLIST_END_TIMES));
        // Checks the end-time box, so that unchecking the test mode next has something to clear.
        // The flag below stays true if the box is still checked or still enabled, so both have to
        // be undone.
        SendMessageA(GetDlgItem(dialog, IDC_STARTLIST_END_TIMES), BM_CLICK, 0, 0);
        SendMessageA(GetDlgItem(dialog, IDC_STARTLIST_TEST_MODE), BM_CLICK, 0, 0);
        endTimesAfterUncheck = SendDlgItemMessageA(dialog, IDC_STARTLIST_END_TIMES, BM_GETCHECK, 0,
                                                   0) == BST_CHECKED ||
                               IsWindowEnabled(GetDlgItem(dialog, IDC_STARTLIST_END_TIMES));

        // "Wk wählen": choose session 1 in the nested selection.
        PostMessageA(dialog, WM_COMMAND, IDC_STARTLIST_CHOOSE, 0);
        // The command was posted because the nested selection is modal: a sent message would
        // return only after that selection had closed, and closing it is the task of the lines
        // below.
        HWND select = waitOwnedDialog(thread, dialog);
        if (select) {
            SendDlgItemMessageA(select, IDC_SELECT_LIST_B, LB_SETCURSEL, static_cast<WPARAM>(-1),
                                0);
            SendDlgItemMessageA(select, IDC_SELECT_LIST_A, LB_SETCURSEL, 1, 0);
            answerBox(select, IDOK);
            waitUntil("the nested selection closed", [select] { return !IsWindow(select); });
        }
        // The nested window disappears before the dialog has finished handling its result. Reading
        // the text without this wait could still give the old selection.
        waitPostedHandled(dialog);
        after = itemText(dialog, IDC_STARTLIST_SELECTION);
        answerBox(dialog, IDC_STARTLIST_TIMES); // handled before the close that follows
        answerBox(dialog, IDCANCEL);
    });
    // The dialog ends with Cancel and returns 0, yet the selection and the start times checked
    // below are stored, so neither waits for OK.
    EXPECT_EQ(cmdDispatch(nullptr, IDD_CREATE_STARTLIST, 0), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(before, "Alle Wettkämpfe");
    EXPECT_EQ(lanes, "Es sind >> 8 << Bahnen eingestellt");
    EXPECT_FALSE(endTimesEnabledAtStart);
    EXPECT_TRUE(endTimesEnabledWithTest);
    EXPECT_FALSE(endTimesAfterUncheck);
    EXPECT_EQ(after, "Abschnitt:  1");
    int32_t stored = 0;
    EXPECT_EQ(meetGetValue(MS_HEAT_EVENT_SELECTION, &stored), 1);
    // The same coding as the result of the selection dialog: -1 is session 1.
    EXPECT_EQ(stored, -1);

    // The heats of event 1: 9:00 and after 1:05 + 30 s; event 4 opens
    // session 2 at 14:00.
    const int s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, "1");
    ASSERT_GE(s, 0);
    // Times count in 1/10000 s, so an hour is 36000000. Record 3 is the lane 0 row of heat 2: the
    // entry time 650000 of heat 1 plus the pause of 300000 gives the 950000 added to 9:00.
    EXPECT_EQ(dbGetNumber(s, 1, RES_ENTRY_TIME), 9 * 36000000);
    EXPECT_EQ(dbGetNumber(s, 3, RES_ENTRY_TIME), 9 * 36000000 + 950000);
    tableClose(s);
    const int d = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    char text[16] = "";
    dbReadText(d, 4, WK_BEGINN, text, sizeof text);
    tableClose(d);
    EXPECT_EQ(std::string(text), "14:00");
}

// Returning TRUE for WM_INITDIALOG lets Windows set the focus, and FALSE for the rest leaves it to
// the default handling.
INT_PTR CALLBACK plainDialog(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG;
}

// A print dialog with boxes 3151 to 3155 only: saving stores their states
// in entries 6 to 10 and 0 in entries 11 to 23; loading checks them again.
TEST_F(SelectDialogs, ListOptionsFollowTheDialogsCheckBoxes)
{
    DialogTemplate tpl("#32770", "Optionen", 0, 0, 200, 120);
    for (int i = 0; i < 5; ++i)
        tpl.add("BUTTON", "Box", 3151 + i, 10, 10 + 14 * i, 80, 12,
                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX);
    // Holds the number of the first page, which meetFirstPageItem reads and which becomes entry 0
    // of the options.
    tpl.add("EDIT", "12", 3001, 100, 10, 40, 12, WS_CHILD | WS_VISIBLE | WS_BORDER);
    HWND dialog = openDialog(tpl, plainDialog);
    ASSERT_NE(dialog, nullptr);
    CheckDlgButton(dialog, 3151, BST_CHECKED);
    CheckDlgButton(dialog, 3153, BST_CHECKED);

    ListOptions options;
    // A value that neither box state can give, so the stored line shows which entries saving
    // replaces: 2 to 5 keep their 5, while those from 6 on do not.
    for (int32_t& v : options)
        v = 5;
    options[1] = -2;
    options[kListOptionsFirstPage] = meetFirstPageItem(dialog);
    EXPECT_EQ(meetListOptionsSave(dialog, 15100, options, kListOptionsCount), 1);
    char stored[100] = "";
    // The key is "S" followed by the dialog id passed to the save, and the file lies in the test's
    // own folder.
    GetPrivateProfileStringA("Settings", "S15100", "", stored, sizeof stored,
                             (folder / "prt_set.ini").c_str());
    EXPECT_STREQ(stored, "12,-2,5,5,5,5,1,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");

    // Two boxes are turned against the stored state, so loading has to check 3151 again and
    // uncheck 3155. Without this change a load that did nothing would pass.
    CheckDlgButton(dialog, 3151, BST_UNCHECKED);
    CheckDlgButton(dialog, 3155, BST_CHECKED);
    ListOptions read;
    meetListOptionsClear(read, kListOptionsCount);
    EXPECT_EQ(meetListOptionsLoad(dialog, 15100, read, kListOptionsCount), kListOptionsCount);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 3151), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 3153), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(dialog, 3155), BST_UNCHECKED);
    EXPECT_EQ(read[0], 12);

    // Here too a negative number stands for a session, so -2 is shown as "Abschnitt:  2".
    meetShowSelectionText(dialog, 3001, -2);
    EXPECT_EQ(itemText(dialog, 3001), "Abschnitt:  2");
    DestroyWindow(dialog);
}

} // namespace
