// The session dialogs as the program opens them: the current session is
// chosen from the sessions of the events and stored as the meet setting;
// the end times and appendix of a session are stored on every way out,
// also with Escape, and switching sessions keeps what was typed.
#include "tests/app/dialog_fixture.h"

#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class SessionDialogs : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        const int abs = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(abs, 0);
        for (int32_t n = 1; n <= 2; ++n) {
            dbGoOrAppend(abs, n);
            dbWriteNumber(abs, n, ABS_NUMBER, n);
            dbWriteText(abs, n, ABS_DATE, "14.03.2026");
        }
        tableClose(abs);
        const int def = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(def, 0);
        for (int32_t n = 1; n <= 2; ++n) {
            dbGoOrAppend(def, n);
            dbWriteText(def, n, WK_NR, std::to_string(n).c_str());
            dbWriteNumber(def, n, WK_ABS, n);
            dbWriteNumber(def, n, WK_LAENGE, 100);
            dbWriteNumber(def, n, WK_VW_STR, 1);
            dbWriteNumber(def, n, WK_VW_GES, 1);
            dbWriteNumber(def, n, WK_MODE_ZM, 1);
        }
        tableClose(def);
        evlRelease();
        appState.currentSession = 0;
    }
};

TEST_F(SessionDialogs, TheCurrentSessionIsChosenAndStored)
{
    std::vector<std::string> rows;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, 3281);
        rows = listBoxLines(list);
        SendMessageA(list, LB_SETCURSEL, 2, 0);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_SESSION_FILTER, 0), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(rows, (std::vector<std::string>{"Alle Abschnitte", "Abschnitt 1", "Abschnitt 2"}));
    EXPECT_EQ(appState.currentSession, 2);
    int32_t stored = -1;
    meetGetValue(MS_CURRENT_SESSION, &stored);
    EXPECT_EQ(stored, 2);
}

TEST_F(SessionDialogs, EndTimesAndAppendixAreStoredAlsoWithEscape)
{
    std::string shownEnd;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        shownEnd = itemText(dialog, 3001);
        SendDlgItemMessageA(dialog, 3001, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("11:30"));
        SendDlgItemMessageA(dialog, 3003, WM_SETTEXT, 0,
                            reinterpret_cast<LPARAM>("Siegerehrung im Foyer"));
        // To session 2: session 1 keeps what was typed.
        HWND choice = GetDlgItem(dialog, 3121);
        SendMessageA(choice, CB_SETCURSEL, 1, 0);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(3121, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(choice));
        SendDlgItemMessageA(dialog, 3002, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("18:05"));
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_SESSION_END, 0), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(shownEnd, "  :  ");
    EXPECT_EQ(tableText(TBL_WKABS, 1, ABS_END), "11:30");
    EXPECT_EQ(tableText(TBL_WKABS, 1, ABS_MEMO), "Siegerehrung im Foyer");
    EXPECT_EQ(tableText(TBL_WKABS, 2, ABS_PROTOCOL_END), "18:05");
    EXPECT_EQ(tableText(TBL_WKABS, 2, ABS_MEMO), "");
}

} // namespace
