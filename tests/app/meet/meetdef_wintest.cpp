// The meet-definition dialogs as the program opens them, through the
// command table, each driven once on a small meet and checked by the
// tables written afterwards: the meet data with its mandatory fields, the
// sessions and the meet year, the standard age groups, a typed event and a
// refused event key, an entry whose implausible time is confirmed, a
// scoring row, the combined-rankings setting and a scoring group.
#include "app/meet/eventdef.h"
#include "app/meet/meetdef_win.h"
#include "app/shell/appstartup.h"
#include "app/shell/shell_win.h"

#include "base/appstate.h"
#include "base/settings/settings.h"
#include "controls/toolkit.h"
#include "controls/wform.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/people/personcache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "resources/resource.h"
#include "tests/app/dialog_fixture.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/help_double.h"
#include "tests/support/meet_tables.h"
#include "tests/support/test_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

class MeetDefDialogs : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        appState.lanes = 8;
        appState.competitionType = 0;
    }
    void TearDown() override
    {
        evlRelease();
        personRelease();
        lstFreeChoiceListByKind(CLK_GENDER_TEXTS, appState.genderList);
        lstFreeChoiceListByKind(CLK_STROKES, appState.strokeList);
        appState.genderList = appState.strokeList = nullptr;
        appState.currentClub = 0;
        MeetDialogTest::TearDown();
    }

    // A small meet: strokes, genders, one session of 2025, events "1" (100 F
    // W) and "2" (100 F M), the open age group, club 1 with swimmer 7.
    void smallMeet()
    {
        appendFields(TBL_DEFSTR, nullptr, {{DF_LETTER, "F"}, {DF_TEXT, "Freistil"}});
        appendFields(TBL_DEFGES, nullptr, {{DF_LETTER, "W"}, {DF_TEXT, "weiblich"}});
        appendFields(TBL_DEFGES, nullptr, {{DF_LETTER, "M"}, {DF_TEXT, "männlich"}});
        appendFields(TBL_WKABS, nullptr, {{ABS_NUMBER, "1"}, {ABS_DATE, "14.03.2025"}});
        for (const char* key : {"1", "2"})
            appendFields(TBL_WKDEF, nullptr,
                         {{WK_ABS, "1"},
                          {WK_NR, key},
                          {WK_LAENGE, "100"},
                          {WK_VW_STR, "1"},
                          {WK_VW_GES, key[0] == '1' ? "1" : "2"}});
        evlCompleteEvents(-1, 0);
        appendFields(TBL_WKAK, nullptr, {{AK_ID, "1"}, {AK_TEXT, "Offene Wertung"}});
        appendFields(TBL_WKVEREIN, nullptr, {{VER_ID, "1"}, {VER_NAME, "SV Nord"}});
        appendFields(TBL_WKPERSON, nullptr,
                     {{PER_ID, "7"},
                      {PER_CLUB, "1"},
                      {PER_LAST_NAME, "Meier"},
                      {PER_GENDER, "W"},
                      {PER_BIRTH_YEAR, "2010"}});
        evlRelease();
        appState.genderList = lstChoiceListByKind(CLK_GENDER_TEXTS, 0, 0, 0);
        appState.strokeList = lstChoiceListByKind(CLK_STROKES, 0, 0, 0);
    }
    // Types a row into a grid of another thread's dialog: cell values and
    // texts of the working row, then the row is marked as edited.
    static void typeRow(HWND grid, int32_t row, const std::vector<std::pair<int, int32_t>>& values,
                        const std::vector<std::pair<int, const char*>>& texts)
    {
        SendMessageA(grid, WFM_SELECTROW, 0, row);
        SendMessageA(grid, WFM_SETWORKROW, 0, row);
        for (const auto& [cell, value] : values)
            SendMessageA(grid, WFM_SETCELLVALUE, static_cast<WPARAM>(cell), value);
        for (const auto& [cell, text] : texts)
            SendMessageA(grid, WFM_SETCELLTEXT, static_cast<WPARAM>(cell),
                         reinterpret_cast<LPARAM>(text));
        SendMessageA(grid, WFM_SETROWSTATE, 0, 2);
    }
};

TEST_F(MeetDefDialogs, MeetDataShowsTheDefaultsRefusesMissingDataAndStores)
{
    std::string lanes, pool, depth, caption;
    bool handChecked = false, bothSidesEnabled = true;
    std::atomic<bool> refused{false};
    std::string message;
    BoxWatcher error("#32770", [&](HWND box) {
        message = messageBoxText(box);
        answerBox(box, IDOK);
        refused = true;
    });
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        lanes = itemText(dialog, IDC_MEETDATA_LANES);
        pool = itemText(dialog, IDC_MEETDATA_POOL_LENGTH);
        depth = itemText(dialog, IDC_MEETDATA_WATER_DEPTH);
        handChecked = IsDlgButtonChecked(dialog, IDC_MEETDATA_HAND) == BST_CHECKED;
        bothSidesEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_DEF_BOTH_SIDES));
        answerBox(dialog, IDOK); // no title yet
        waitBoxAnswered(dialog, refused);
        SetDlgItemTextA(dialog, IDC_MEETDATA_TITLE1, "Frühjahrsmeeting");
        SetDlgItemTextA(dialog, IDC_MEETDATA_HOST, "SV Nord");
        SetDlgItemTextA(dialog, IDC_MEETDATA_POOL_NAME, "Stadtbad");
        SetDlgItemTextA(dialog, IDC_MEETDATA_POOL_TOWN, "Musterstadt");
        SendMessageA(GetDlgItem(dialog, IDC_MEETDATA_AUTOMATIC), BM_CLICK, 0, 0);
        SendMessageA(GetDlgItem(dialog, IDC_DEF_BOTH_SIDES), BM_CLICK, 0, 0);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_MEET_DATA, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(error.join());
    EXPECT_EQ(caption, "Eingabe/Bearbeiten der Wettkampfdaten");
    EXPECT_EQ(lanes, "8");
    EXPECT_EQ(pool, "50");
    EXPECT_EQ(depth, "2,00 - 3,80 m");
    EXPECT_TRUE(handChecked);
    EXPECT_FALSE(bothSidesEnabled);
    EXPECT_NE(message.find("mindestens Titel"), std::string::npos) << message;
    char title[100] = "";
    meetGetBase(-1, MB_TITLE1, title, sizeof title, nullptr, nullptr, nullptr);
    EXPECT_STREQ(title, "Frühjahrsmeeting");
    EXPECT_EQ(meetGetBaseValue(-1, MB_TIMING, -1), 3);
    EXPECT_EQ(meetGetBaseValue(-1, MB_LANES, -1), 8);
    EXPECT_EQ(std::string(appState.textBlock->title1), "Frühjahrsmeeting");
}

TEST_F(MeetDefDialogs, SessionsStoreTheMeetYearAndAgeGroupsGetTheStandardYears)
{
    appendFields(TBL_WKABS, nullptr, {{ABS_NUMBER, "1"}, {ABS_DATE, "12.05.2001"}});
    appendFields(TBL_WKABS, nullptr, {{ABS_NUMBER, "2"}, {ABS_DATE, "13.05.2024"}});
    std::string firstDate;
    BoxWatcher sessions("zivcDialog", [&](HWND dialog) {
        HWND grid = GetDlgItem(dialog, IDC_DEF_GRID);
        SendMessageA(grid, WFM_SETWORKROW, 0, 0);
        char text[64] = "";
        SendMessageA(grid, WFM_GETCELLTEXT, 1002, reinterpret_cast<LPARAM>(text));
        firstDate = text;
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_SESSIONS, 0), 1);
    EXPECT_TRUE(sessions.join());
    EXPECT_EQ(firstDate, "12.05.2001");
    EXPECT_EQ(tableField(TBL_WKABS, 1, ABS_DATE), "12.05.2005");
    EXPECT_EQ(meetGetBaseValue(-1, MB_YEAR, 0), 2024);
    EXPECT_EQ(appState.meetYear, 2024);

    BoxWatcher ageGroups("zivcDialog", [&](HWND dialog) {
        answerBox(dialog, IDC_DEF_BUTTON1); // "Standard-Jhg"
        waitPostedHandled(dialog);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_AGE_GROUPS, 0), 1);
    EXPECT_TRUE(ageGroups.join());
    ASSERT_EQ(tableRecords(TBL_WKAK), 14);
    EXPECT_EQ(tableField(TBL_WKAK, 1, AK_TEXT), "Offene Wertung");
    EXPECT_EQ(tableField(TBL_WKAK, 2, AK_TEXT), "Jahrgang 2016");
    EXPECT_EQ(tableField(TBL_WKAK, 14, AK_ID), "14");
}

TEST_F(MeetDefDialogs, EventsTypedRowIsCompletedAndAnUnsafeKeyIsRefused)
{
    smallMeet();
    std::atomic<bool> refused{false};
    std::string message;
    bool openAfterRefusal = false;
    BoxWatcher error("#32770", [&](HWND box) {
        message = messageBoxText(box);
        answerBox(box, IDOK);
        refused = true;
    });
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND grid = GetDlgItem(dialog, IDC_DEF_GRID);
        typeRow(grid, 2, {{1001, 1}, {1007, 1}, {1009, 1}}, {{1003, "..\\x"}, {1006, "200"}});
        answerBox(dialog, IDOK);
        waitBoxAnswered(dialog, refused);
        openAfterRefusal = IsWindow(dialog) && IsWindowVisible(dialog);
        typeRow(grid, 2, {{1001, 1}, {1005, 4}, {1007, 1}, {1009, 1}},
                {{1003, "3"}, {1005, "4"}, {1006, "200"}});
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_EVENTS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(error.join());
    EXPECT_TRUE(openAfterRefusal);
    EXPECT_NE(message.find("..\\x"), std::string::npos) << message;
    ASSERT_EQ(tableRecords(TBL_WKDEF), 3);
    EXPECT_EQ(tableField(TBL_WKDEF, 3, WK_NR), "3");
    EXPECT_EQ(tableField(TBL_WKDEF, 3, WK_WSV), "4*200 F W");
    EXPECT_EQ(tableField(TBL_WKDEF, 3, WK_IDX), "3");
    EXPECT_EQ(appState.eventCount, 3);
}

TEST_F(MeetDefDialogs, EventsOpenWithTheFirstCellBeingEdited)
{
    smallMeet();
    bool editing = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND grid = GetDlgItem(dialog, IDC_DEF_GRID);
        // The opening posts its steps: wait until an edit control shows.
        editing = waitUntil("the first cell edited",
                            [grid] { return SendMessageA(grid, WFM_GETEDITCTRL, 0, 0) != 0; });
        answerBox(dialog, IDCANCEL);
    });
    (void)cmdDispatch(nullptr, IDD_EVENTS, 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(editing) << "no cell edited until a click";
}

// A spare row whose session cell was only passed through (as Enter at the
// end of the last event leaves it) is no event: the "Laufinfo" page shows
// the events alone, and closing finds no incomplete event to ask about.
TEST_F(MeetDefDialogs, EventsSpareRowPassedThroughStaysOffTheOtherPages)
{
    smallMeet();
    int32_t page2Rows = -1;
    std::string question;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
        HWND grid = GetDlgItem(dialog, 3850);
        SendMessageA(grid, WFM_SELECTROW, 0, 2);
        SendMessageA(grid, WFM_STARTEDIT, 1001, 0);
        // Clicking the tab takes the focus from the cell first.
        SendMessageA(grid, WFM_ENDEDIT, 0, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(3802, 0),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_DEF_SHEET)));
        page2Rows =
            static_cast<int32_t>(SendMessageA(GetDlgItem(dialog, 3851), WFM_GETROWCOUNT, 0, 0));
        answerBox(dialog, IDOK);
        question = answerNextSystemBox(thread, IDNO, 3000);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_EVENTS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(page2Rows, 2);
    EXPECT_EQ(question, "");
    EXPECT_EQ(tableRecords(TBL_WKDEF), 2);
}

// Help in the event dialog shows the topic of the page shown, and the page
// lives with the window: a second opening starts on the first page and its
// help is that page's again. (The help command is answered before the
// frame's, whose topic knows no page.)
TEST_F(MeetDefDialogs, EventsHelpFollowsThePageAndASecondOpeningStartsOnTheFirst)
{
    smallMeet();
    helpDoubleReset(nullptr); // no help window comes: the operator is told
    auto openAndAskHelp = [&](int sheetCommand) {
        std::string told;
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
            // The opening posts its steps: the first cell is edited once
            // they have run; the tab click ends the edit first.
            HWND grid = GetDlgItem(dialog, 3850);
            waitUntil("the first cell edited",
                      [grid] { return SendMessageA(grid, WFM_GETEDITCTRL, 0, 0) != 0; });
            SendMessageA(grid, WFM_ENDEDIT, 0, 0);
            if (sheetCommand != 0)
                SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(sheetCommand, 0),
                             reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_DEF_SHEET)));
            PostMessageA(dialog, WM_COMMAND, kHelpCommand, 0);
            told = answerNextSystemBox(thread, IDOK, 5000);
            answerBox(dialog, IDCANCEL);
        });
        (void)cmdDispatch(nullptr, IDD_EVENTS, 0);
        EXPECT_TRUE(watcher.join());
        EXPECT_NE(told, "");
    };
    openAndAskHelp(3803);
    openAndAskHelp(0);
    const std::vector<HelpCall>& calls = helpDoubleCalls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].location.find("idb_wk_def3"), std::string::npos) << calls[0].location;
    EXPECT_NE(calls[1].location.find("idb_wk_def1"), std::string::npos) << calls[1].location;
    helpDoubleReset(nullptr);
}

// In an open-water meet the event dialog has a seventh page, the round
// list offers only the timed final and the seeding list two kinds; a
// change of page keeps the current row.
TEST_F(MeetDefDialogs, OpenWaterEventPagesKeepTheCurrentRow)
{
    smallMeet();
    appState.competitionType = 3;
    int32_t rowOnPage2 = -1, rowOnPage5 = -1;
    LRESULT rounds = -1, seedings = -1;
    bool page7Shown = false, page1Hidden = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND sheet = GetDlgItem(dialog, IDC_DEF_SHEET);
        auto page = [&](int id) { return GetDlgItem(dialog, id); };
        auto cellCount = [&](int grid, int cell) {
            auto control =
                reinterpret_cast<HWND>(SendMessageA(page(grid), WFM_GETCELLWND, cell, 0));
            return SendMessageA(control, CB_GETCOUNT, 0, 0);
        };
        rounds = cellCount(3851, 1013);
        seedings = cellCount(3851, 1015);
        SendMessageA(page(3850), WFM_SELECTROW, 0, 1);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(3802, 0), reinterpret_cast<LPARAM>(sheet));
        rowOnPage2 = static_cast<int32_t>(SendMessageA(page(3851), WFM_GETCURROW, 0, 0));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(3805, 0), reinterpret_cast<LPARAM>(sheet));
        rowOnPage5 = static_cast<int32_t>(SendMessageA(page(3854), WFM_GETCURROW, 0, 0));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(3807, 0), reinterpret_cast<LPARAM>(sheet));
        page7Shown = IsWindowVisible(page(3856)) != FALSE;
        page1Hidden = IsWindowVisible(page(3850)) == FALSE;
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_EVENTS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(rounds, 1);
    EXPECT_EQ(seedings, 2);
    EXPECT_EQ(rowOnPage2, 1);
    EXPECT_EQ(rowOnPage5, 1);
    EXPECT_TRUE(page7Shown);
    EXPECT_TRUE(page1Hidden);
    EXPECT_EQ(tableRecords(TBL_WKDEF), 2);
}

TEST_F(MeetDefDialogs, EntryWithAnOddTimeIsWrittenAfterYes)
{
    smallMeet();
    appState.currentClub = 1;
    std::string question;
    BoxWatcher ask("#32770", [&](HWND box) {
        question = messageBoxText(box);
        answerBox(box, IDYES);
    });
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND grid = GetDlgItem(dialog, IDC_DEF_GRID);
        typeRow(grid, 0, {{1003, 7}}, {{1005, "1"}, {1007, "0:52,99"}});
        answerBox(dialog, IDC_DEF_CLOSE);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_ENTRIES, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(ask.join());
    EXPECT_NE(question.find("Meldezeit"), std::string::npos) << question;
    ASSERT_EQ(tableRecords(TBL_WKMELD), 1);
    EXPECT_EQ(tableField(TBL_WKMELD, 1, MEL_CLUB), "1");
    EXPECT_EQ(tableField(TBL_WKMELD, 1, MEL_PERSON), "7");
    EXPECT_EQ(tableField(TBL_WKMELD, 1, MEL_EVENT), "1");
    EXPECT_EQ(tableField(TBL_WKMELD, 1, MEL_TIME), "529900");
    EXPECT_EQ(tableField(TBL_WKMELD, 1, MEL_ID), "1");
}

// An operator who answered "Nein" to an implausible entry time saw the
// caret jump away from the row and the saved rows rewritten: the refused
// row stays current, the rows the grid passes on its way back are not
// saved, and the corrected time is written when the row is left again.
TEST_F(MeetDefDialogs, EntryTimeRefusedWithNoStaysInItsRow)
{
    smallMeet();
    for (const auto& [id, time] : {std::pair{"1", "700000"}, std::pair{"2", "650000"}})
        appendFields(
            TBL_WKMELD, nullptr,
            {{MEL_ID, id}, {MEL_CLUB, "1"}, {MEL_PERSON, "7"}, {MEL_EVENT, "1"}, {MEL_TIME, time}});
    appState.currentClub = 1;
    const DWORD thread = GetCurrentThreadId();
    std::string question;
    int32_t rowAfterNo = -1;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND grid = GetDlgItem(dialog, IDC_DEF_GRID);
        typeRow(grid, 2, {{1003, 7}}, {{1005, "1"}, {1007, "0:40,00"}});
        PostMessageA(grid, WFM_SELECTROW, 0, 0); // the operator leaves the row upwards
        question = answerNextSystemBox(thread, IDNO);
        waitUntil("the row kept after No", [&] {
            rowAfterNo = static_cast<int32_t>(SendMessageA(grid, WFM_GETCURROW, 0, 0));
            return rowAfterNo == 2;
        });
        typeRow(grid, 2, {{1003, 7}}, {{1005, "1"}, {1007, "1:00,00"}});
        answerBox(dialog, IDC_DEF_CLOSE);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_ENTRIES, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_NE(question.find("Meldezeit"), std::string::npos) << question;
    EXPECT_EQ(rowAfterNo, 2) << "the refused row stays current";
    ASSERT_EQ(tableRecords(TBL_WKMELD), 3);
    EXPECT_EQ(tableField(TBL_WKMELD, 1, MEL_TIME), "700000");
    EXPECT_EQ(tableField(TBL_WKMELD, 2, MEL_TIME), "650000");
    EXPECT_EQ(tableField(TBL_WKMELD, 3, MEL_TIME), "600000");
}

// In a meet without events, result entry, the protocol run, the HTML pages,
// the finals and the protocol print did nothing or showed a blank page
// without a word: the operator is told that there are no events yet.
TEST_F(MeetDefDialogs, EventCommandsInAMeetWithoutEventsSaySo)
{
    for (int command : {14010, 14100, 15930, 13100, 15200}) {
        std::string said;
        BoxWatcher box("#32770", [&](HWND b) {
            said = messageBoxText(b);
            answerBox(b, IDOK);
        });
        EXPECT_EQ(cmdDispatch(nullptr, command, 0), 0) << command;
        EXPECT_TRUE(box.join()) << command;
        EXPECT_NE(said.find("keine Wettkämpfe"), std::string::npos) << command << ": " << said;
    }
}

// The copy dialog copies from the event chosen in the scoring dialog: a
// scoring typed for the second event reaches the first, the only other
// event offered.
TEST_F(MeetDefDialogs, ScoringOfTheChosenEventIsCopiedToTheOthers)
{
    smallMeet();
    std::vector<std::string> offered;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_DEF_LIST);
        SendMessageA(list, LB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_DEF_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        typeRow(GetDlgItem(dialog, IDC_DEF_GRID), 0, {{1002, 1}}, {{1005, "6"}});
        PostMessageA(dialog, WM_COMMAND, IDC_DEF_BUTTON3, 0);
        HWND copy = nullptr;
        waitUntil("the copy dialog", [&] {
            HWND popup = GetLastActivePopup(dialog);
            if (popup != dialog && IsWindowVisible(popup))
                copy = popup;
            return copy != nullptr;
        });
        if (copy != nullptr) {
            HWND lines = GetDlgItem(copy, IDC_DEF_LIST);
            offered = listBoxLines(lines);
            SendMessageA(lines, LB_SETSEL, TRUE, -1);
            answerBox(copy, IDOK);
            waitUntil("the copy dialog closed", [copy] { return !IsWindow(copy); });
        }
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_SCORINGS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(offered.size(), 1u);
    ASSERT_EQ(tableRecords(TBL_WW, "2"), 1);
    EXPECT_EQ(tableField(TBL_WW, 1, WER_MAX_PLACE, "2"), "6");
    ASSERT_EQ(tableRecords(TBL_WW, "1"), 1);
    EXPECT_EQ(tableField(TBL_WW, 1, WER_MAX_PLACE, "1"), "6");
    EXPECT_EQ(tableField(TBL_WW, 1, WER_ID, "1"), "1");
}

TEST_F(MeetDefDialogs, ScoringCombinedRankingAndScoringGroupRows)
{
    smallMeet();
    BoxWatcher scorings("zivcDialog", [&](HWND dialog) {
        typeRow(GetDlgItem(dialog, IDC_DEF_GRID), 0, {{1002, 1}}, {{1005, "8"}});
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_SCORINGS, 0), 1);
    EXPECT_TRUE(scorings.join());
    ASSERT_EQ(tableRecords(TBL_WW, "1"), 1);
    EXPECT_EQ(tableField(TBL_WW, 1, WER_AK, "1"), "1");
    EXPECT_EQ(tableField(TBL_WW, 1, WER_MAX_PLACE, "1"), "8");
    EXPECT_EQ(tableField(TBL_WKDEF, 1, WK_JHG_MAX), "2025"); // resynchronised on closing

    BoxWatcher kombi("zivcDialog", [&](HWND dialog) {
        CheckDlgButton(dialog, IDC_DEF_BUTTON1, BST_UNCHECKED);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_KOMBI_SCORINGS, 0), 1);
    EXPECT_TRUE(kombi.join());
    int32_t withDisq = 0;
    meetGetValue(MS_KOMBI_WITH_DISQ, &withDisq);
    EXPECT_EQ(withDisq, 1);

    appendFields(TBL_WKWGRP, nullptr, {{WGRP_ID, "4"}, {WGRP_SHORT, "A"}, {WGRP_NAME, "Gruppe A"}});
    BoxWatcher groups("zivcDialog", [&](HWND dialog) {
        typeRow(GetDlgItem(dialog, IDC_DEF_GRID), 1, {}, {{1001, "B"}, {1002, "Gruppe B"}});
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_SCORING_GROUPS, 0), 1);
    EXPECT_TRUE(groups.join());
    ASSERT_EQ(tableRecords(TBL_WKWGRP), 2);
    EXPECT_EQ(tableField(TBL_WKWGRP, 2, WGRP_NAME), "Gruppe B");
    EXPECT_EQ(tableField(TBL_WKWGRP, 2, WGRP_ID), "5");
}

} // namespace
