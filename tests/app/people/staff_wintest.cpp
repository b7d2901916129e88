// The withdrawals, officials, entry-time-proof and rejection dialogs as the
// program opens them: a withdrawal chosen in the grid reaches the entry
// list after the question; the define dialog builds the officials' table
// and the officials dialog keeps a typed name without a position; the copy
// dialog copies nothing onto the same session; a check in the proof and
// rejection grids reaches only its own entry.
#include "app/people/staff_win.h"

#include "controls/extbutton.h"
#include "controls/runner.h"
#include "controls/wform.h"
#include "db/dbfield.h"
#include "db/tablefields.h"
#include "engine/seed/seedassign.h"
#include "resources/resource.h"
#include "tests/app/dialog_fixture.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"

#include <string>

namespace {

constexpr int32_t kClub = 1;

class StaffDialogs : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        const int clubs = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(clubs, 0);
        dbWriteNumber(clubs, 1, VER_ID, kClub);
        dbWriteText(clubs, 1, VER_NAME, "SC Alpha");
        tableClose(clubs);
        const int persons = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(persons, 0);
        for (int i = 1; i <= 2; ++i) {
            dbWriteNumber(persons, i, PER_ID, i);
            dbWriteNumber(persons, i, PER_CLUB, kClub);
            dbWriteText(persons, i, PER_LAST_NAME, i == 1 ? "Kurz" : "Lang");
            dbWriteText(persons, i, PER_FIRST_NAME, "Lena");
            dbWriteText(persons, i, PER_GENDER, "W");
            dbWriteNumber(persons, i, PER_BIRTH_YEAR, 2011);
        }
        tableClose(persons);
        const int events = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(events, 0);
        dbWriteText(events, 1, WK_NR, "1");
        dbWriteNumber(events, 1, WK_ABS, 1);
        dbWriteNumber(events, 1, WK_LAENGE, 100);
        dbWriteNumber(events, 1, WK_VW_STR, 1);
        dbWriteNumber(events, 1, WK_VW_GES, 1);
        dbWriteNumber(events, 1, WK_MODE_ZM, 1);
        dbWriteText(events, 1, WK_WSV, "100 F W");
        tableClose(events);
        const int entries = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(entries, 0);
        for (int i = 1; i <= 2; ++i) {
            dbWriteNumber(entries, i, MEL_ID, i);
            dbWriteNumber(entries, i, MEL_CLUB, kClub);
            dbWriteNumber(entries, i, MEL_PERSON, i);
            dbWriteText(entries, i, MEL_EVENT, "1");
            dbWriteNumber(entries, i, MEL_TIME, 600000 + i);
        }
        tableClose(entries);
        evlRelease();
        appState.currentClub = 0;
        appState.currentPerson = 0;
        appState.currentSession = 0;
    }
    static void choose(HWND dialog, int id, int32_t data)
    {
        HWND combo = GetDlgItem(dialog, id);
        SendMessageA(combo, XBM_SELECTBYDATA, 0, data);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(combo));
    }
    // Sets a value cell of a row as the user's choice does.
    static void choose(HWND grid, int32_t row, int cell, int32_t value)
    {
        SendMessageA(grid, WFM_SELECTROW, 0, row);
        SendMessageA(grid, WFM_SETWORKROW, 0, row);
        SendMessageA(grid, WFM_SETCELLVALUE, static_cast<WPARAM>(cell), value);
        SendMessageA(grid, WFM_SETROWSTATE, 0, 2);
    }
    static std::string cell(HWND grid, int32_t row, int cell)
    {
        SendMessageA(grid, WFM_SETWORKROW, 0, row);
        char text[256] = "";
        SendMessageA(grid, WFM_GETCELLTEXT, static_cast<WPARAM>(cell) | (sizeof text << 16),
                     reinterpret_cast<LPARAM>(text));
        return text;
    }
};

TEST_F(StaffDialogs, AWithdrawalChosenInTheGridReachesTheEntryList)
{
    evlSelect(-1000);
    ASSERT_EQ(seedAssignHeats(SEED_MODE_LISTS, 0, 0), 1);
    std::string caption, oldStatus, event;
    LRESULT rows = -1;
    int questions = 0;
    BoxWatcher question("#32770", [&](HWND box) {
        ++questions;
        answerBox(box, IDYES);
    });
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        choose(dialog, IDC_STAFF_CHOICE1, kClub);
        choose(dialog, IDC_STAFF_CHOICE2, 2);
        HWND grid = GetDlgItem(dialog, IDC_STAFF_GRID);
        rows = SendMessageA(grid, WFM_GETROWCOUNT, 0, 0);
        oldStatus = cell(grid, 0, 1005);
        event = cell(grid, 0, 1001);
        choose(grid, 0, 1010, 3);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_WITHDRAWALS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(question.join());
    EXPECT_EQ(caption, "Abmeldungen und 'n.a.' bearbeiten");
    EXPECT_EQ(rows, 1);
    EXPECT_EQ(oldStatus, "M-Liste");
    EXPECT_EQ(event, "1");
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(tableNumber(TBL_WM, 2, MLI_PERSON, "1"), 2);
    EXPECT_EQ(tableNumber(TBL_WM, 2, MLI_INFO, "1"), 8);
    EXPECT_EQ(tableNumber(TBL_WM, 1, MLI_INFO, "1"), 0);
}

TEST_F(StaffDialogs, TheDefineDialogBuildsTheTableAndTheOfficialsDialogKeepsATypedName)
{
    appState.lanes = 4;
    std::string defineCaption;
    {
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            defineCaption = windowText(dialog);
            answerBox(dialog, IDOK);
        });
        EXPECT_EQ(appRunDialog(nullptr, IDD_OFFICIALS_DEFINE, dlgDefineOfficialsProc, 0), 1);
        EXPECT_TRUE(watcher.join());
    }
    EXPECT_EQ(defineCaption, "Kampfgericht definieren");
    ASSERT_TRUE(dbTableExists(TBL_WKKARI, nullptr));
    EXPECT_EQ(tableNumber(TBL_WKKARI, 1, KGR_TYPE), 2) << "the referees first";

    std::string caption;
    LRESULT rowCount = -1;
    int32_t records = 0;
    {
        const int slot = dbOpenTable(TBL_WKKARI, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(slot, 0);
        records = dbRecordCount(slot);
        tableClose(slot);
    }
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        HWND grid = GetDlgItem(dialog, IDC_STAFF_GRID);
        rowCount = SendMessageA(grid, WFM_GETROWCOUNT, 0, 0);
        const auto row = static_cast<int32_t>(rowCount - 1);
        SendMessageA(grid, WFM_SELECTROW, 0, row);
        SendMessageA(grid, WFM_STARTEDIT, 1006, 0);
        SetWindowTextA(reinterpret_cast<HWND>(SendMessageA(grid, WFM_GETEDITCTRL, 0, 0)),
                       "Ohne Einsatz");
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_OFFICIALS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Eingabe/Bearbeiten des Kampfgerichtes");
    EXPECT_EQ(rowCount, records + 16);
    const int slot = dbOpenTable(TBL_WKKARI, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(slot, 0);
    ASSERT_EQ(dbRecordCount(slot), records + 1);
    char name[64] = "";
    dbReadText(slot, records + 1, KGR_NAME, name, sizeof name);
    EXPECT_STREQ(name, "Ohne Einsatz");
    tableClose(slot);
}

TEST_F(StaffDialogs, TheCopyDialogCopiesNothingOntoTheSameSession)
{
    std::string caption;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(appRunDialog(nullptr, IDD_OFFICIALS_COPY, dlgCopyOfficialsProc, 1), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Kampfgericht kopieren");
    EXPECT_FALSE(dbTableExists(TBL_WKKARI, nullptr));
}

TEST_F(StaffDialogs, AProofAndARejectionReachOnlyTheirOwnEntry)
{
    struct Case {
        int command;
        const char* caption;
        int field;
    };
    const Case cases[] = {
        {IDD_ENM_COMPARE, "Abgleich Meldedaten - EnM", MEL_PROOF_OK},
        {IDD_REJECT_ENTRIES, "Ablehnung von Meldungen", MEL_CHECK},
    };
    for (const Case& c : cases) {
        appState.currentClub = kClub;
        std::string caption, name, distance;
        LRESULT rows = -1;
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            caption = windowText(dialog);
            HWND grid = GetDlgItem(dialog, IDC_STAFF_GRID);
            rows = SendMessageA(grid, WFM_GETROWCOUNT, 0, 0);
            name = cell(grid, 1, 1003);
            distance = cell(grid, 1, 1006);
            choose(grid, 1, 1013, 1);
            SendMessageA(grid, WFM_SELECTROW, 0, 2); // the spare row
            answerBox(dialog, IDOK);
        });
        EXPECT_EQ(cmdDispatch(nullptr, c.command, 0), 1);
        EXPECT_TRUE(watcher.join());
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(rows, 3);
        EXPECT_NE(name.find("Lang"), std::string::npos) << name;
        EXPECT_EQ(distance, "100 F W");
        EXPECT_EQ(tableNumber(TBL_WKMELD, 2, c.field), 1);
        EXPECT_EQ(tableNumber(TBL_WKMELD, 1, c.field), 0);
        const int slot = dbOpenTable(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(dbRecordCount(slot), 2) << "no entry from the spare row";
        tableClose(slot);
    }
}

} // namespace
