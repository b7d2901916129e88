// The corrections output as the program opens it: the grid waits for an
// event; a row typed for the chosen event is stored with that event's
// packed key, "Gesamter Wettkampf" as 9999 and the event it is printed
// after; Escape keeps what was stored before.
#include "tests/app/dialog_fixture.h"

#include "app/results/corrections_win.h"
#include "base/mem/rowlist.h"
#include "controls/combo.h"
#include "controls/wform.h"
#include "db/dbfield.h"
#include "db/tablefields.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class CorrectionsDialog : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        ASSERT_NO_FATAL_FAILURE(writeSession());
        ASSERT_NO_FATAL_FAILURE(writeFreestyleEvents(2));
        // Event 1 has one scoring (age group 5).
        const int ak = dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(ak, 0);
        dbGoOrAppend(ak, 1);
        dbWriteNumber(ak, 1, AK_ID, 5);
        dbWriteText(ak, 1, AK_TEXT, "Jahrgang 2010");
        tableClose(ak);
        const int ww = dbOpenTable(TBL_WW, DB_OPEN_CREATE, 0, "1");
        ASSERT_GE(ww, 0);
        dbGoOrAppend(ww, 1);
        dbWriteNumber(ww, 1, WER_ID, 1);
        dbWriteNumber(ww, 1, WER_AK, 5);
        tableClose(ww);
        evlRelease();
    }
    static int32_t packed(const char* key) { return lstPackKey(key, 0); }
};

} // namespace

TEST_F(CorrectionsDialog, ARowOfTheChosenEventIsStored)
{
    std::string caption;
    bool waited = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        HWND grid = GetDlgItem(dialog, IDC_CORRECTIONS_GRID);
        waited = !IsWindowEnabled(grid);
        HWND choice = GetDlgItem(dialog, IDC_CORRECTIONS_EVENT);
        appComboSelectData(choice, packed("1"));
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_CORRECTIONS_EVENT, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(choice));
        SendMessageA(grid, WFM_SELECTROW, 0, 0);
        SendMessageA(grid, WFM_SETWORKROW, 0, 0);
        SendMessageA(grid, WFM_SETCELLVALUE, 1003, 9999);
        SendMessageA(grid, WFM_SETCELLVALUE, 1005, packed("2"));
        SendMessageA(grid, WFM_SETROWSTATE, 0, 2);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_CORRECTIONS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Korrekturausdruck festlegen");
    EXPECT_TRUE(waited);
    const int slot = dbOpenTable(TBL_WKKORREK, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(slot, 0);
    ASSERT_EQ(dbRecordCount(slot), 1);
    EXPECT_EQ(dbGetNumber(slot, 1, KORREK_EVENT), packed("1"));
    EXPECT_EQ(dbGetNumber(slot, 1, KORREK_AGE_GROUP), 9999);
    EXPECT_EQ(dbGetNumber(slot, 1, KORREK_OUT), packed("2"));
    tableClose(slot);

    // Escape: nothing more is stored, nothing is lost.
    BoxWatcher again("zivcDialog", [&](HWND dialog) { answerBox(dialog, IDCANCEL); });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_CORRECTIONS, 0), 0);
    EXPECT_TRUE(again.join());
    const int after = dbOpenTable(TBL_WKKORREK, DB_OPEN_ONLY, 0, nullptr);
    EXPECT_EQ(dbRecordCount(after), 1);
    tableClose(after);
}
