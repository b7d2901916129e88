// The start-list editing dialog as the program opens it (command 13080) on
// a meet with one seeded event: choosing the event lists its heats with the
// headings and an empty heat at the end; swapping a disqualified swimmer
// into another heat and closing with OK writes the table back with the
// swimmer's result type (which an earlier rewrite of the table lost).
// The re-swim dialog (14130) shows the session's disqualified swimmers in
// its grid and builds the re-swim heats of the ticked ones; the
// team-championship dialog (13090) takes a team typed into its grid, which
// was a read-only list before, and enters it.
#include "tests/app/dialog_fixture.h"

#include "controls/wform.h"
#include "db/dbfield.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EditDialog : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        appState.lanes = 4;
        int s = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteText(s, 1, WK_NR, "1");
        dbWriteNumber(s, 1, WK_ABS, 1);
        dbWriteNumber(s, 1, WK_LAENGE, 100);
        dbWriteNumber(s, 1, WK_VW_STR, 1);
        dbWriteNumber(s, 1, WK_VW_GES, 1);
        dbWriteNumber(s, 1, WK_MODE_ZM, 1);
        tableClose(s);
        evlRelease();
        // Two heats of 4 lanes: heat 1 persons 1 and 2 in lanes 2 and 3,
        // heat 2 persons 3 to 6; person 4 (heat 2 lane 2) disqualified.
        s = dbOpenTable(TBL_WR, DB_OPEN_CREATE, -1, "1");
        ASSERT_GE(s, 0);
        const int32_t rows[10][3] = {{1, 0, 0}, {1, 1, 0}, {1, 2, 1}, {1, 3, 2}, {1, 4, 0},
                                     {2, 0, 0}, {2, 1, 3}, {2, 2, 4}, {2, 3, 5}, {2, 4, 6}};
        for (int k = 0; k < 10; ++k) {
            dbWriteNumber(s, k + 1, RES_ID, k + 1);
            dbWriteNumber(s, k + 1, RES_HEAT, rows[k][0]);
            dbWriteNumber(s, k + 1, RES_LANE, rows[k][1]);
            dbWriteNumber(s, k + 1, RES_PERSON, rows[k][2]);
            dbWriteNumber(s, k + 1, RES_CLUB, rows[k][2] > 0 ? 7 : 0);
            dbWriteNumber(s, k + 1, RES_TYPE, rows[k][2] == 4 ? 2 : 0);
            dbWriteText(s, k + 1, RES_EVENT, "1");
        }
        tableClose(s);
    }
};

void command(HWND dialog, int id, int code)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, code),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

TEST_F(EditDialog, SwapKeepsTheResultTypeOfTheMovedSwimmer)
{
    std::string caption;
    std::vector<std::string> shown;
    bool heatsChecked = false;
    bool swapEnabledOnLane = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        heatsChecked = IsDlgButtonChecked(dialog, IDC_EDIT_VIEW_HEATS) == BST_CHECKED;
        SendDlgItemMessageA(dialog, IDC_EDIT_EVENT, CB_SETCURSEL, 0, 0);
        command(dialog, IDC_EDIT_EVENT, CBN_SELCHANGE);
        shown = listBoxLines(GetDlgItem(dialog, IDC_EDIT_LIST));
        // Heat 2 lane 2 (list line 7) into heat 1 lane 4.
        SendDlgItemMessageA(dialog, IDC_EDIT_LIST, LB_SETCURSEL, 7, 0);
        command(dialog, IDC_EDIT_LIST, LBN_SELCHANGE);
        swapEnabledOnLane = IsWindowEnabled(GetDlgItem(dialog, IDC_EDIT_SWAP)) != FALSE;
        SetDlgItemTextA(dialog, IDC_EDIT_HEAT, "1");
        SetDlgItemTextA(dialog, IDC_EDIT_LANE, "4");
        command(dialog, IDC_EDIT_SWAP, BN_CLICKED);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_EDIT_STARTLIST, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "\304ndern des Meldeergebnisses");
    EXPECT_TRUE(heatsChecked);
    ASSERT_EQ(shown.size(), 11u);
    EXPECT_EQ(shown[0], "Lauf 1");
    EXPECT_EQ(shown[5], "Lauf 2");
    EXPECT_EQ(shown[10], "Lauf 3") << "the heading of an empty heat at the end";
    EXPECT_EQ(shown[2].substr(0, 4), "  2:");
    EXPECT_TRUE(swapEnabledOnLane);

    const int s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, "1");
    ASSERT_GE(s, 0);
    ASSERT_EQ(dbRecordCount(s), 10);
    EXPECT_EQ(dbGetNumber(s, 5, RES_PERSON), 4) << "heat 1 lane 4";
    EXPECT_EQ(dbGetNumber(s, 5, RES_TYPE), 2) << "the result type moved with the swimmer";
    EXPECT_EQ(dbGetNumber(s, 5, RES_ID), 8);
    EXPECT_EQ(dbGetNumber(s, 8, RES_PERSON), 0) << "heat 2 lane 2 is empty now";
    EXPECT_EQ(dbGetNumber(s, 8, RES_TYPE), 0);
    tableClose(s);
}

TEST_F(EditDialog, DoubleOccupancyInsertsAHeatOfTwoPositionsPerLane)
{
    // Double occupancy on 4 lanes gives 8 positions per heat. The dialog
    // used to double the event's lane count once more, so an inserted heat
    // had 16 positions and broke the table's heat layout.
    int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    dbWriteNumber(s, 1, WK_DOUBLE, 2);
    tableClose(s);
    evlApplyMeetSettings(appState);
    evlRelease();
    dbDeleteTableFiles(TBL_WR, "1");
    // Two heats of 8 positions, person p in heat 1 or 2 position p.
    s = dbOpenTable(TBL_WR, DB_OPEN_CREATE, -1, "1");
    ASSERT_GE(s, 0);
    int32_t n = 0;
    for (int32_t heat = 1; heat <= 2; ++heat)
        for (int32_t lane = 0; lane <= 8; ++lane) {
            ++n;
            dbWriteNumber(s, n, RES_ID, n);
            dbWriteNumber(s, n, RES_HEAT, heat);
            dbWriteNumber(s, n, RES_LANE, lane);
            dbWriteNumber(s, n, RES_PERSON, lane > 0 ? 8 * (heat - 1) + lane : 0);
            dbWriteNumber(s, n, RES_CLUB, lane > 0 ? 7 : 0);
            dbWriteText(s, n, RES_EVENT, "1");
        }
    tableClose(s);

    std::vector<std::string> shown, inserted;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        SendDlgItemMessageA(dialog, IDC_EDIT_EVENT, CB_SETCURSEL, 0, 0);
        command(dialog, IDC_EDIT_EVENT, CBN_SELCHANGE);
        shown = listBoxLines(GetDlgItem(dialog, IDC_EDIT_LIST));
        // A new heat before heat 2 (list line 9).
        SendDlgItemMessageA(dialog, IDC_EDIT_LIST, LB_SETCURSEL, 9, 0);
        command(dialog, IDC_EDIT_LIST, LBN_SELCHANGE);
        command(dialog, IDC_EDIT_INSERT_HEAT, BN_CLICKED);
        inserted = listBoxLines(GetDlgItem(dialog, IDC_EDIT_LIST));
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_EDIT_STARTLIST, 0), 1);
    EXPECT_TRUE(watcher.join());
    ASSERT_EQ(shown.size(), 19u);
    EXPECT_EQ(shown[9], "Lauf 2");
    ASSERT_EQ(inserted.size(), 28u) << "a heading and 8 positions";
    EXPECT_EQ(inserted[9], "Lauf 2");
    EXPECT_EQ(inserted[18], "Lauf 3");
    EXPECT_EQ(inserted[27], "Lauf 4");

    s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, "1");
    ASSERT_GE(s, 0);
    ASSERT_EQ(dbRecordCount(s), 27);
    EXPECT_EQ(dbGetNumber(s, 19, RES_HEAT), 3);
    EXPECT_EQ(dbGetNumber(s, 19, RES_LANE), 0);
    EXPECT_EQ(dbGetNumber(s, 27, RES_PERSON), 16);
    tableClose(s);
}

class TeamAndReSwimDialogs : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        appState.lanes = 8;
        int s = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 1, ABS_NUMBER, 1);
        tableClose(s);
        // Two women's events of session 1.
        ASSERT_NO_FATAL_FAILURE(writeFreestyleEvents(2));
        evlRelease();
        s = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        for (int32_t k = 1; k <= 3; ++k) {
            dbWriteNumber(s, k, PER_ID, k);
            dbWriteNumber(s, k, PER_CLUB, 7);
            dbWriteText(s, k, PER_LAST_NAME, ("Name" + std::to_string(k)).c_str());
            dbWriteText(s, k, PER_FIRST_NAME, "A");
            dbWriteText(s, k, PER_GENDER, "W");
            dbWriteNumber(s, k, PER_BIRTH_YEAR, 2010);
        }
        tableClose(s);
    }
};

std::string cell(HWND grid, int32_t row, int id)
{
    SendMessageA(grid, WFM_SETWORKROW, 0, row);
    char text[kWFormTextSize] = "";
    SendMessageA(grid, WFM_GETCELLTEXT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text));
    return text;
}

TEST_F(TeamAndReSwimDialogs, ReSwimGridTicksASwimmerIntoTheReSwimHeats)
{
    // Event 1: person 2 disqualified, person 3 gave up.
    int s = dbOpenTable(TBL_WR, DB_OPEN_CREATE, -1, "1");
    ASSERT_GE(s, 0);
    for (int32_t k = 1; k <= 3; ++k) {
        dbWriteNumber(s, k, RES_ID, k);
        dbWriteNumber(s, k, RES_HEAT, 1);
        dbWriteNumber(s, k, RES_LANE, k + 2);
        dbWriteNumber(s, k, RES_CLUB, 7);
        dbWriteNumber(s, k, RES_PERSON, k);
        dbWriteNumber(s, k, RES_TIME, k == 1 ? 6500 : 0);
        dbWriteNumber(s, k, RES_TYPE, k == 1 ? 0 : (k == 2 ? 2 : 4));
        dbWriteText(s, k, RES_EVENT, "1");
    }
    tableClose(s);

    std::string caption;
    int32_t rows = -1;
    std::string event, reason0, reason1;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        SendDlgItemMessageA(dialog, IDC_RESWIM_SESSION, CB_SETCURSEL, 0, 0);
        command(dialog, IDC_RESWIM_SESSION, CBN_SELCHANGE);
        HWND grid = GetDlgItem(dialog, IDC_RESWIM_GRID);
        rows = static_cast<int32_t>(SendMessageA(grid, WFM_GETROWCOUNT, 0, 0));
        event = cell(grid, 0, 1001);
        reason0 = cell(grid, 0, 1005);
        reason1 = cell(grid, 1, 1005);
        // Tick "NachS." of the swimmer who gave up.
        SendMessageA(grid, WFM_SELECTROW, 0, 1);
        SendMessageA(grid, WFM_SETWORKROW, 0, 1);
        SendMessageA(grid, WFM_SETCELLVALUE, 1006, 1);
        SendMessageA(grid, WFM_SETROWSTATE, 0, 2);
        command(dialog, IDC_RESWIM_CREATE, BN_CLICKED);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_RESWIM, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Nachschwimmen bearbeiten");
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(event, "1");
    EXPECT_EQ(reason0, "dq");
    EXPECT_EQ(reason1, "auf");

    s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, "N1");
    ASSERT_GE(s, 0) << "the re-swim event has its heats";
    int found = 0;
    for (int32_t n = 1; n <= dbRecordCount(s); ++n)
        if (dbGetNumber(s, n, RES_PERSON) > 0) {
            ++found;
            EXPECT_EQ(dbGetNumber(s, n, RES_PERSON), 3);
        }
    tableClose(s);
    EXPECT_EQ(found, 1) << "only the ticked swimmer";
}

TEST_F(TeamAndReSwimDialogs, TeamTypedIntoTheGridIsEntered)
{
    appState.competitionType = 1;
    int32_t rows = -1;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND grid = GetDlgItem(dialog, IDC_DMS_TEAMS);
        rows = static_cast<int32_t>(SendMessageA(grid, WFM_GETROWCOUNT, 0, 0));
        SendMessageA(grid, WFM_SELECTROW, 0, 0);
        SendMessageA(grid, WFM_SETWORKROW, 0, 0);
        SendMessageA(grid, WFM_SETCELLTEXT, 1001, reinterpret_cast<LPARAM>("SV Nord"));
        SendMessageA(grid, WFM_SETCELLVALUE, 1002, 3);
        SendMessageA(grid, WFM_SETROWSTATE, 0, 2);
        command(dialog, IDC_DMS_CREATE, BN_CLICKED);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 13070, 0), 0) << "the build closes with 0";
    EXPECT_TRUE(watcher.join());
    appState.competitionType = 0;
    EXPECT_EQ(rows, 40);

    int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, -1, nullptr);
    ASSERT_GE(s, 0);
    ASSERT_EQ(dbRecordCount(s), 1);
    char name[64] = "";
    dbReadText(s, 1, VER_NAME, name, sizeof name);
    EXPECT_STREQ(name, "SV Nord");
    EXPECT_EQ(dbGetNumber(s, 1, VER_TYPE), 1);
    EXPECT_EQ(dbGetNumber(s, 1, VER_STATE), 3);
    const int32_t team = dbGetNumber(s, 1, VER_ID);
    EXPECT_GT(team, 0);
    tableClose(s);
    s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, "2");
    ASSERT_GE(s, 0) << "the events are seeded";
    int found = 0;
    for (int32_t n = 1; n <= dbRecordCount(s); ++n)
        found += dbGetNumber(s, n, RES_CLUB) == team ? 1 : 0;
    tableClose(s);
    EXPECT_EQ(found, 1);
}

} // namespace
