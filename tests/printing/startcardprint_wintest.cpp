// The start-card dialog prints and exports: F6 asks for the events, prints
// their cards through the preview on the recording printer, marks the
// events as printed and keeps the dialog open; F7 then exports the cards of
// the same events into the file chosen in the save dialog and ends the
// dialog. Without a chosen event nothing is printed.
#include "tests/app/dialog_fixture.h"

#include "base/files/files.h"
#include "data/meet/printfonts.h"
#include "db/dbfield.h"
#include "db/tablefields.h"
#include "resources/resource.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"
#include "tests/support/pagestore_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <string>

namespace {

class StartCardPrinting : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        printerDoubleReset();
        printerDoubleScript().previewAnswer = 1; // "Drucken" in the preview
        fileDialogDoubleReset();
        ASSERT_EQ(qryRebuildPrintFonts(), 1);
        appState.lanes = 4;
        ASSERT_NO_FATAL_FAILURE(writeFreestyleEvent());
        ASSERT_NO_FATAL_FAILURE(writeClubSwimmers({"Albers", "Brandt"}));
        // One heat: lanes 2 and 3 with swimmers.
        const int heat = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, "1");
        ASSERT_GE(heat, 0);
        for (int32_t n = 1; n <= 2; ++n) {
            dbGoOrAppend(heat, n);
            dbWriteNumber(heat, n, RES_ID, n);
            dbWriteNumber(heat, n, RES_HEAT, 1);
            dbWriteNumber(heat, n, RES_LANE, n + 1);
            dbWriteNumber(heat, n, RES_CLUB, 1);
            dbWriteNumber(heat, n, RES_PERSON, n);
            dbWriteNumber(heat, n, RES_ENTRY_TIME, 650000 + 10000 * n);
        }
        tableClose(heat);
        evlRelease();
    }

    static int32_t printedStatus() { return tableNumber(TBL_WKDEF, 1, WK_STAT_STK); }
};

// Whether the recording printer drew a text that ends with text.
bool printed(const std::string& text)
{
    const auto& log = printerDoubleLog();
    return std::any_of(log.begin(), log.end(), [&](const std::string& entry) {
        return entry.size() >= text.size() &&
               entry.compare(entry.size() - text.size(), text.size(), text) == 0;
    });
}

// Presses the dialog's button and waits for the event selection it opens
// (null when none came).
HWND openSelection(DWORD thread, HWND dialog, int button)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    HWND shown = nullptr;
    waitUntil("the event selection", [&] {
        struct Search {
            HWND found;
            HWND other;
        } search{nullptr, dialog};
        EnumThreadWindows(
            thread,
            [](HWND w, LPARAM p) {
                auto* search = reinterpret_cast<Search*>(p);
                if (w != search->other && IsWindowVisible(w) &&
                    GetDlgItem(w, IDC_SELECT_LIST_B) != nullptr) {
                    search->found = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        shown = search.found;
        return shown != nullptr;
    });
    return shown;
}

// Ends the selection with the button and waits until it has gone.
void closeSelection(HWND select, int button)
{
    answerBox(select, button);
    waitUntil("the event selection closed", [select] { return !IsWindow(select); });
}

TEST_F(StartCardPrinting, F6PrintsTheChosenEventsAndF7ExportsThemIntoTheChosenFile)
{
    const std::string exported = folder / "karten.txt";
    fileDialogDoubleAnswer(FileDialogOp::Save, exported.c_str());
    const DWORD thread = GetCurrentThreadId();
    bool asked = false, openAfterPrint = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        SendDlgItemMessageA(dialog, IDC_STC_LANES, CB_SETCURSEL, 0, 0); // "Alle"
        HWND select = openSelection(thread, dialog, IDC_STC_PRINT);
        asked = select != nullptr;
        if (select == nullptr) {
            answerBox(dialog, IDCANCEL);
            return;
        }
        SendDlgItemMessageA(select, IDC_SELECT_LIST_B, LB_SETSEL, TRUE, 0);
        closeSelection(select, IDOK);
        waitUntil("the print job ended", [] { return !printerDoubleLog("endDoc").empty(); });
        waitPostedHandled(dialog); // the print command has ended
        openAfterPrint = IsWindow(dialog) && IsWindowVisible(dialog);
        // The events stay chosen: F7 asks no more and ends the dialog.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_STC_EXPORT, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_STC_EXPORT)));
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_START_CARDS, 0), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(openAfterPrint);
    EXPECT_EQ(printerDoubleLog("endDoc").size(), 1u);
    EXPECT_TRUE(printed("Albers, Eva")) << "card of lane 2";
    EXPECT_TRUE(printed("1:06,00")) << "its entry time";
    EXPECT_TRUE(printed("Brandt, Eva")) << "card of lane 3";
    EXPECT_EQ(printedStatus(), 1);

    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    EXPECT_EQ(fileDialogDoubleCalls()[0].op, FileDialogOp::Save);
    std::ifstream in(exported, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    EXPECT_NE(text.find("Albers"), std::string::npos) << text;
    EXPECT_NE(text.find("Brandt"), std::string::npos) << text;
    EXPECT_NE(text.find('\t'), std::string::npos);
}

TEST_F(StartCardPrinting, NothingIsPrintedWhenTheEventSelectionIsCancelled)
{
    const DWORD thread = GetCurrentThreadId();
    bool asked = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        SendDlgItemMessageA(dialog, IDC_STC_LANES, CB_SETCURSEL, 0, 0); // "Alle"
        HWND select = openSelection(thread, dialog, IDC_STC_PRINT);
        asked = select != nullptr;
        if (select != nullptr)
            closeSelection(select, IDCANCEL);
        waitPostedHandled(dialog); // the print command has ended
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_START_CARDS, 0), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(asked);
    EXPECT_TRUE(printerDoubleLog("startDoc").empty());
    EXPECT_EQ(printedStatus(), 0);
}

} // namespace
