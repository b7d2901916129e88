// The start-list editing dialog as the program opens it (command 13080) on
// a meet with one seeded event: choosing the event lists its heats with the
// headings and an empty heat at the end; swapping a disqualified swimmer
// into another heat and closing with OK writes the table back with the
// swimmer's result type (which an earlier rewrite of the table lost).
#include "tests/app/dialog_fixture.h"

#include "db/dbfield.h"
#include "db/tablefields.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"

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
        dbCloseTable(s);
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
        dbCloseTable(s);
    }
};

std::vector<std::string> lines(HWND dialog, int id)
{
    std::vector<std::string> out;
    HWND list = GetDlgItem(dialog, id);
    const int count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[256] = "";
        SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        out.push_back(text);
    }
    return out;
}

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
        shown = lines(dialog, IDC_EDIT_LIST);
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
    dbCloseTable(s);
}

} // namespace
