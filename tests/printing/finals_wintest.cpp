// The finals dialog as the program opens it (command 13100) on a meet with
// a preliminary event and its final: the buttons wait for a selected
// final; the qualification list is built from the heat times; both print
// buttons hand the marked final to the start list (15100) through the list
// driver, where they only marked the event before; and "Abmeldungen
// bearbeiten" opens the editing dialog through the command table on the
// final's entry list.
#include "tests/app/dialog_fixture.h"

#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "db/dbfield.h"
#include "db/tablefields.h"
#include "lists/core/listprint.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"
#include "tests/support/pagestore_printer.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

using Options = std::array<int32_t, kListOptionsCount>;

// What one run of the list was given: a copy of its options and the keys of the events selected at
// that moment.
struct Build {
    Options options;
    std::vector<std::string> marked;
};

// The static vector outlives a test, so SetUp empties it.
std::vector<Build>& builds()
{
    static std::vector<Build> runs;
    return runs;
}

// Stands in for the start list and prints nothing. It reads kListOptionsCount numbers from
// options, and notes the selected events during the call, since the selection is not part of the
// options.
int recordingBuilder(ListContext&, const void* options)
{
    Build b{};
    std::copy_n(static_cast<const int32_t*>(options), kListOptionsCount, b.options.begin());
    EvlLocked events;
    for (const EventRow& e : events)
        if (e.selected)
            b.marked.emplace_back(e.key);
    builds().push_back(b);
    return 1;
}

// Sends the dialog the message a button would send and returns when it is handled. The button
// itself is bypassed, so a disabled one would not stop it; the enabled state is therefore checked
// separately.
void click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class FinalsDialog : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        printerDoubleReset();
        printerDoubleScript().previewAnswer = 0; // the preview is closed: nothing printed
        builds().clear();
        listSetBuilder(15100, recordingBuilder);
        // Matches the heats written below, which put four swimmers into a heat.
        appState.lanes = 4;
        int s = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 1, ABS_NUMBER, 1);
        tableClose(s);
        // Event 1 the heats, event 2 its final of one heat.
        s = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        for (int32_t n = 1; n <= 2; ++n) {
            dbWriteText(s, n, WK_NR, std::to_string(n).c_str());
            dbWriteNumber(s, n, WK_ABS, 1);
            dbWriteNumber(s, n, WK_LAENGE, 100);
            dbWriteNumber(s, n, WK_VW_STR, 1);
            dbWriteNumber(s, n, WK_VW_GES, 1);
            dbWriteNumber(s, n, WK_MODE_ZM, 1);
            // The two events differ in this type and in the two fields written after the loop,
            // which tie event 2 to event "1" and give it one heat.
            dbWriteNumber(s, n, WK_LAUF_TYP, n == 1 ? 2 : 4);
        }
        dbWriteText(s, 2, WK_LAUF_WK, "1");
        dbWriteNumber(s, 2, WK_LAUF_ANZ, 1);
        tableClose(s);
        evlRelease();
        // Six heat times, person k in k:0k,00.
        s = dbOpenTable(TBL_WR, DB_OPEN_CREATE, -1, "1");
        ASSERT_GE(s, 0);
        for (int32_t k = 1; k <= 6; ++k) {
            dbWriteNumber(s, k, RES_ID, k);
            // Fills four lanes per heat: persons 1 to 4 swim in heat 1, and person 5 gets (5 - 1)
            // / 4 + 1 = heat 2 and (5 - 1) % 4 + 1 = lane 1.
            dbWriteNumber(s, k, RES_HEAT, (k - 1) / 4 + 1);
            dbWriteNumber(s, k, RES_LANE, (k - 1) % 4 + 1);
            dbWriteNumber(s, k, RES_CLUB, 7);
            dbWriteNumber(s, k, RES_PERSON, k);
            // The times rise from 6100 for person 1 to 6600 for person 6, so there are no ties and
            // the ranking is the order of the numbers.
            dbWriteNumber(s, k, RES_TIME, 6000 + 100 * k);
            dbWriteText(s, k, RES_EVENT, "1");
        }
        tableClose(s);
    }
    void TearDown() override
    {
        listDriverReset();
        MeetDialogTest::TearDown();
    }
};

TEST_F(FinalsDialog, PrintsTheMarkedFinalAndOpensItsWithdrawalsThroughTheCommandTable)
{
    std::string caption;
    std::vector<std::string> lines;
    bool idleDisabled = false;
    bool selectedEnabled = false;
    std::string editCaption;
    bool editOnList = false;
    // No combo box count can be -1, so this value surviving shows that the editing dialog was
    // never reached.
    int editEvents = -1;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        HWND list = GetDlgItem(dialog, IDC_FINALS_LIST);
        lines = listBoxLines(list);
        // Has to be read before the selection below, which enables the button.
        idleDisabled = !IsWindowEnabled(GetDlgItem(dialog, IDC_FINALS_PRINT_HEATS));
        SendMessageA(list, LB_SETSEL, TRUE, 0);
        // LB_SETSEL does not notify the parent, so the selection change is reported by hand;
        // without it the dialog would not learn of the selected final.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_FINALS_LIST, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
        selectedEnabled = IsWindowEnabled(GetDlgItem(dialog, IDC_FINALS_PRINT_HEATS)) != FALSE;
        // These three clicks are handled one after the other: the qualification list is built
        // first, then each print button runs the list once.
        click(dialog, IDC_FINALS_BUILD);
        click(dialog, IDC_FINALS_PRINT_LISTS);
        click(dialog, IDC_FINALS_PRINT_HEATS);
        // The editing dialog is modal: post the click and answer it.
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_FINALS_WITHDRAWALS, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_FINALS_WITHDRAWALS)));
        // Both dialogs have the class "zivcDialog", so the inner one is found by its caption. The
        // octal escape \304 is the "Ä" and ends after three digits.
        HWND edit = nullptr;
        waitUntil("the withdrawals dialog", [&edit] {
            edit = FindWindowA("zivcDialog", "\304ndern des Meldeergebnisses");
            return edit != nullptr;
        });
        // If the dialog did not appear, the outer one is still closed below, so the test fails on
        // its checks instead of hanging.
        if (edit != nullptr) {
            editCaption = windowText(edit);
            editOnList = IsDlgButtonChecked(edit, IDC_EDIT_VIEW_LIST) == BST_CHECKED;
            editEvents =
                static_cast<int>(SendDlgItemMessageA(edit, IDC_EDIT_EVENT, CB_GETCOUNT, 0, 0));
            answerBox(edit, IDCANCEL);
        }
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_FINALS, 0), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Endl\344ufe bearbeiten");
    // The meet has two events, so one line shows that the heats were left out.
    ASSERT_EQ(lines.size(), 1u) << "the final only";
    EXPECT_TRUE(idleDisabled);
    EXPECT_TRUE(selectedEnabled);

    EXPECT_TRUE(dbTableExists(TBL_WM, "2")) << "the qualification list";
    ASSERT_EQ(builds().size(), 2u) << "each print button runs the start list";
    // The whole array is compared, so an option set beyond those named here fails the test as
    // well.
    Options expected{};
    expected[0] = 1;
    expected[1] = -1001;
    for (int entry : {2, 9, 15, 17, 18})
        expected[entry] = 1;
    for (const Build& b : builds()) {
        EXPECT_EQ(b.options, expected);
        // The key "2" alone: the final was selected, and the event it draws on was not.
        EXPECT_EQ(b.marked, std::vector<std::string>{"2"});
    }

    EXPECT_EQ(editCaption, "\304ndern des Meldeergebnisses");
    EXPECT_TRUE(editOnList) << "parameter 1: the entry lists";
    // A count of 2 would mean that the heats were offered too.
    EXPECT_EQ(editEvents, 1) << "only the marked final";
}

} // namespace
