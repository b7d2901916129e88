// The program settings and the options dialogs as the program opens them:
// the settings dialog stores its boxes, rule lists and place and grays the
// entry-time-proof comparison at once when the proofs are switched off; the
// contact data shows and writes wkbase; the delete dialog removes a group
// answered yes; the lists dialog shows both pages and keeps a typed stroke.
#include "tests/app/dialog_fixture.h"

#include "app/settings/progsettings.h"
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "controls/wform.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Fixture for tests that open the real dialogs through cmdDispatch. That call returns only when
// the dialog has closed, so each test first sets up a BoxWatcher, whose callback reads the
// controls, fills them in and presses the button. The callback stores what it saw in local
// variables, which are checked after join() has confirmed that it ran.
class ProgramSettingsDialogs : public MeetDialogTest {
  protected:
    void TearDown() override
    {
        // Destroyed here and not in the test, so the window also goes when an assertion ends the
        // test early. The pointer is cleared so that nothing later uses a dead handle.
        if (appState.mainWindow != nullptr) {
            DestroyWindow(reinterpret_cast<HWND>(appState.mainWindow));
            appState.mainWindow = nullptr;
        }
        appSetDeleteMode(0);
        MeetDialogTest::TearDown();
    }
    // Writes numbered rows, so a text read from the grid tells which record it came from: "Zeile
    // 2" is record 2.
    static void vocabulary(int code, int rows)
    {
        const int s = dbOpenTable(code, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        for (int32_t n = 1; n <= rows; ++n) {
            dbWriteText(s, n, DF_LETTER, code == TBL_DEFGES ? "W" : "F");
            dbWriteText(s, n, DF_TEXT, ("Zeile " + std::to_string(n)).c_str());
        }
        tableClose(s);
    }
    static std::string base(int id)
    {
        char text[100] = "";
        meetGetBase(-1, id, text, sizeof text, nullptr, nullptr, nullptr);
        return text;
    }
};

TEST_F(ProgramSettingsDialogs, SettingsAreStoredAndTheProofMenuFollows)
{
    // Stands in for the main window. Only its menu counts, because storing the settings enables or
    // grays an item there. A window without a parent takes the menu through the menu argument and
    // destroys it along with itself.
    HWND frame = CreateWindowExA(0, "STATIC", "", WS_OVERLAPPED, 0, 0, 100, 100, nullptr,
                                 LoadMenuA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(101)),
                                 GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(frame, nullptr);
    appState.mainWindow = reinterpret_cast<WindowHandle>(frame);
    // The starting values are the opposite of what is expected, so a callback that never ran
    // cannot pass the checks.
    bool placeEnabledAtStart = true;
    LRESULT ruleAtStart = -1;
    LRESULT ruleLines = 0;
    std::string firstRule;
    BoxWatcher on("zivcDialog", [&](HWND dialog) {
        placeEnabledAtStart = IsWindowEnabled(GetDlgItem(dialog, 3001)) != FALSE;
        ruleAtStart = SendDlgItemMessageA(dialog, 3157, CB_GETCURSEL, 0, 0);
        ruleLines = SendDlgItemMessageA(dialog, 3158, CB_GETCOUNT, 0, 0);
        char text[128] = "";
        SendDlgItemMessageA(dialog, 3170, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(text));
        firstRule = text;
        CheckDlgButton(dialog, 3153, BST_CHECKED);
        CheckDlgButton(dialog, 3167, BST_CHECKED);
        SendDlgItemMessageA(dialog, 3157, CB_SETCURSEL, 2, 0);
        // BM_CLICK makes the button notify the dialog, so the dialog's own handler runs as for a
        // user's click. CheckDlgButton, used above, changes only the mark. The place counts only
        // while its box is checked.
        SendDlgItemMessageA(dialog, 3164, BM_CLICK, 0, 0);
        SetDlgItemTextA(dialog, 3001, "7");
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_PROGRAM_SETTINGS, 0), 1);
    EXPECT_TRUE(on.join());
    EXPECT_FALSE(placeEnabledAtStart);
    EXPECT_EQ(ruleAtStart, 0);
    // Three lines, matching the stored values 0 to 2.
    EXPECT_EQ(ruleLines, 3);
    EXPECT_EQ(firstRule, "Bei \"Aufgabe\" ENM-Nachweis auswerten");
    EXPECT_EQ(meetValue(MS_ENM_ON), 1);
    EXPECT_EQ(meetValue(MS_ENM_RULE_DISQ), 2);
    EXPECT_EQ(meetValue(MS_TEAM_UP_TO_PLACE), 7);
    EXPECT_EQ(meetValue(MS_LANE0_FIRST), 1);
    EXPECT_EQ(appState.enmOn, 1);
    EXPECT_EQ(appState.laneZeroFirst, 1);
    HMENU bar = GetMenu(frame);
    // GetMenuState returns -1 for an item that does not exist, which has the grayed bit set too.
    // The check therefore also fails if the menu lacks the item.
    EXPECT_EQ(GetMenuState(bar, 13150, MF_BYCOMMAND) & MF_GRAYED, 0u);

    // Off again; the place's edit left empty stores 0.
    std::string placeShown;
    // The second opening shows that the dialog starts from the stored settings: the place must
    // read 7 before it is emptied.
    BoxWatcher off("zivcDialog", [&](HWND dialog) {
        placeShown = itemText(dialog, 3001);
        CheckDlgButton(dialog, 3153, BST_UNCHECKED);
        SetDlgItemTextA(dialog, 3001, "");
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_PROGRAM_SETTINGS, 0), 1);
    EXPECT_TRUE(off.join());
    EXPECT_EQ(placeShown, "7");
    EXPECT_EQ(meetValue(MS_ENM_ON), 0);
    EXPECT_EQ(meetValue(MS_TEAM_UP_TO_PLACE), 0);
    // Switching the proofs off leaves the chosen rule stored, so it is there again when they are
    // switched back on.
    EXPECT_EQ(meetValue(MS_ENM_RULE_DISQ), 2);
    EXPECT_NE(GetMenuState(bar, 13150, MF_BYCOMMAND) & MF_GRAYED, 0u);
}

TEST_F(ProgramSettingsDialogs, ContactDataShowsAndWritesWkbase)
{
    // Without wkbase the dialog ends at once.
    EXPECT_EQ(cmdDispatch(nullptr, IDD_CONTACT_DATA, 0), 0);
    // This write creates wkbase, and the command that has just returned 0 now opens the dialog.
    ASSERT_EQ(meetSetBase(-1, MB_MEET_CITY, "Köln", 4, 0), 0);
    std::string city, state;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        city = itemText(dialog, 3001);
        state = itemText(dialog, 3006);
        SetDlgItemTextA(dialog, 3002, "Max Mustermann");
        SetDlgItemTextA(dialog, 3001, "");
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_CONTACT_DATA, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(city, "Köln");
    // Nothing is stored for the state yet, so the dialog shows its template text. OK then writes
    // it to wkbase although the edit was not touched.
    EXPECT_EQ(state, "GER");
    EXPECT_EQ(base(MB_CONTACT_NAME), "Max Mustermann");
    EXPECT_EQ(base(MB_CONTACT_STATE), "GER");
    // An emptied edit must replace the stored "Köln"; skipping empty texts would keep the old
    // city.
    EXPECT_EQ(base(MB_MEET_CITY), "");
}

TEST_F(ProgramSettingsDialogs, DeleteFilesRemovesTheGroupAnsweredYes)
{
    // A failed assertion inside the helper would end only the helper. This wrapper ends the test
    // as well.
    ASSERT_NO_FATAL_FAILURE(writeFreestyleEvent());
    evlRelease();
    // One table that the checked group removes and one that it must leave in place.
    for (int code : {TBL_WM, TBL_WP}) {
        const int s = dbOpenTable(code, DB_OPEN_CREATE, 0, "1");
        ASSERT_GE(s, 0);
        tableClose(s);
    }
    std::string question;
    // "#32770" is the window class of standard message boxes, while the program's dialogs have a
    // class of their own. The question appears while the delete dialog is still open, so both
    // watchers must be waiting before the command is dispatched.
    BoxWatcher ask("#32770", [&](HWND box) {
        question = messageBoxText(box);
        answerBox(box, IDYES);
    });
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        CheckDlgButton(dialog, 3152, BST_CHECKED);
        answerBox(dialog, IDC_PSET_DELETE);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_DELETE_FILES, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(ask.join());
    EXPECT_NE(question.find("Meldelisten"), std::string::npos) << question;
    EXPECT_EQ(dbTableExists(TBL_WM, "1"), 0);
    EXPECT_EQ(dbTableExists(TBL_WP, "1"), 1);
}

TEST_F(ProgramSettingsDialogs, ListsShowBothPagesAndKeepATypedStroke)
{
    vocabulary(TBL_DEFGES, 3);
    // Exactly the six fixed strokes, which makes the seventh row the first free one for typing.
    vocabulary(TBL_DEFSTR, 6);
    bool gendersShown = false, strokesHidden = false, strokesShown = false;
    std::string gender2;
    int32_t strokeRows = 0;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND genders = GetDlgItem(dialog, 3850);
        HWND strokes = GetDlgItem(dialog, 3851);
        waitPostedHandled(dialog); // the first tab, posted while the dialog opened
        gendersShown = IsWindowVisible(genders) != FALSE;
        strokesHidden = IsWindowVisible(strokes) == FALSE;
        // Grid rows count from 0, so work row 1 is record 2 and its text must be "Zeile 2".
        SendMessageA(genders, WFM_SETWORKROW, 0, 1);
        char text[64] = "";
        SendMessageA(genders, WFM_GETCELLTEXT, 1001, reinterpret_cast<LPARAM>(text));
        gender2 = text;
        HWND sheet = GetDlgItem(dialog, 3800);
        // Sends the dialog the command that comes from the tab control. SendMessage returns only
        // after it has been handled, so the page has changed when the next line looks.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(3802, 0), reinterpret_cast<LPARAM>(sheet));
        strokesShown = IsWindowVisible(strokes) != FALSE;
        strokeRows = static_cast<int32_t>(SendMessageA(strokes, WFM_GETROWCOUNT, 0, 0));
        // Index 6 is the row just below the six stored ones and becomes record 7 on OK.
        SendMessageA(strokes, WFM_SELECTROW, 0, 6);
        SendMessageA(strokes, WFM_SETWORKROW, 0, 6);
        SendMessageA(strokes, WFM_SETCELLTEXT, 1001, reinterpret_cast<LPARAM>("Kraulbeine"));
        SendMessageA(strokes, WFM_SETCELLTEXT, 1002, reinterpret_cast<LPARAM>("X"));
        SendMessageA(strokes, WFM_SETROWSTATE, 0, 2);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_PREDEFINED_LISTS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(gendersShown);
    EXPECT_TRUE(strokesHidden);
    EXPECT_TRUE(strokesShown);
    EXPECT_EQ(gender2, "Zeile 2");
    EXPECT_EQ(strokeRows, 32);
    EXPECT_EQ(tableText(TBL_DEFSTR, 7, DF_TEXT), "Kraulbeine");
    EXPECT_EQ(tableText(TBL_DEFSTR, 7, DF_LETTER), "X");
    const auto* list = static_cast<const RowList*>(memLock(appState.strokeList));
    ASSERT_NE(list, nullptr);
    // The grid offers 32 rows, but only the six old ones and the typed one reach the shared list;
    // blank rows are not stored.
    EXPECT_EQ(lstCount(list), 7);
    memUnlock(appState.strokeList);
}

} // namespace
