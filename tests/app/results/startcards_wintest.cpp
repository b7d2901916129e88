// The start-card dialog as the program opens it through the command table:
// on its first opening in a meet it writes the card defaults and shows the
// geometry of card A; blank cards disable what they do not use; another
// card kind shows its own geometry, and OK stores the geometry and the
// options; "F4: &Standard" overwrites the geometry with the defaults only
// after "Yes".
#include "tests/app/dialog_fixture.h"

#include "controls/runner.h"
#include "data/meet/dialogshared.h"
#include "data/meet/printfonts.h"
#include "db/meetsettings.h"
#include "lists/cards/startcards.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The function keys reach the dialog through the program's message filter.
class StartCardDialog : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        hook_ = SetWindowsHookExA(WH_MSGFILTER, appMsgFilterHook, nullptr, GetCurrentThreadId());
        appState.msgFilterHook = reinterpret_cast<HookHandle>(hook_);
    }
    void TearDown() override
    {
        UnhookWindowsHookEx(hook_);
        appState.msgFilterHook = nullptr;
        MeetDialogTest::TearDown();
    }

    HHOOK hook_ = nullptr;
};

struct Seen {
    std::string caption, kind, firstClub;
    int lanes = 0;
    int lane = -1;
    std::vector<std::string> geometry, geometryOfKind1;
    bool personEnabled = true;
    bool clubWithBlank = true, exportWithBlank = true, printWithBlank = false;
    bool clubAfterBlank = false;
};

std::vector<std::string> geometryShown(HWND dialog)
{
    std::vector<std::string> values;
    for (const int id : {IDC_STC_LEFT, IDC_STC_PITCH_X, IDC_STC_TOP, IDC_STC_PITCH_Y})
        values.push_back(itemText(dialog, id));
    return values;
}

bool enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}

std::string comboItem(HWND dialog, int id, WPARAM index)
{
    char text[200] = "";
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text));
    return text;
}

TEST_F(StartCardDialog, FirstOpeningWritesDefaultsAndOkStoresGeometryAndOptions)
{
    ASSERT_EQ(qryRebuildPrintFonts(), 1);
    appState.lanes = 6;
    Seen seen;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        seen.caption = windowText(dialog);
        seen.lanes =
            static_cast<int>(SendDlgItemMessageA(dialog, IDC_STC_LANES, CB_GETCOUNT, 0, 0));
        seen.lane =
            static_cast<int>(SendDlgItemMessageA(dialog, IDC_STC_LANES, CB_GETCURSEL, 0, 0));
        seen.kind = comboItem(dialog, IDC_STC_KIND,
                              SendDlgItemMessageA(dialog, IDC_STC_KIND, CB_GETCURSEL, 0, 0));
        seen.firstClub = comboItem(dialog, IDC_STC_CLUB, 0);
        seen.geometry = geometryShown(dialog);
        seen.personEnabled = enabled(dialog, IDC_STC_PERSON);

        SendMessageA(GetDlgItem(dialog, IDC_STC_BLANK), BM_CLICK, 0, 0);
        seen.clubWithBlank = enabled(dialog, IDC_STC_CLUB);
        seen.exportWithBlank = enabled(dialog, IDC_STC_EXPORT);
        seen.printWithBlank = enabled(dialog, IDC_STC_PRINT);
        SendMessageA(GetDlgItem(dialog, IDC_STC_BLANK), BM_CLICK, 0, 0);
        seen.clubAfterBlank = enabled(dialog, IDC_STC_CLUB);

        SendDlgItemMessageA(dialog, IDC_STC_KIND, CB_SETCURSEL, 0, 0); // preprinted form
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_STC_KIND, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_STC_KIND)));
        seen.geometryOfKind1 = geometryShown(dialog);
        SetWindowTextA(GetDlgItem(dialog, IDC_STC_PITCH_Y), "95");
        SendMessageA(GetDlgItem(dialog, 3152), BM_CLICK, 0, 0);
        SendDlgItemMessageA(dialog, IDC_STC_LANES, CB_SETCURSEL, 0, 0);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_START_CARDS, 0), 1);
    EXPECT_TRUE(watcher.join());

    EXPECT_EQ(seen.caption, "Startkarten drucken");
    EXPECT_EQ(seen.lanes, 7) << "\"Alle\" and six lanes";
    EXPECT_EQ(seen.lane, 1);
    EXPECT_EQ(seen.kind, "Karte A - 1/3 Din A4");
    EXPECT_EQ(seen.firstClub, "Alle Vereine");
    EXPECT_EQ(seen.geometry, (std::vector<std::string>{"20", "180", "9", "99"}));
    EXPECT_FALSE(seen.personEnabled);
    EXPECT_FALSE(seen.clubWithBlank);
    EXPECT_FALSE(seen.exportWithBlank);
    EXPECT_TRUE(seen.printWithBlank);
    EXPECT_TRUE(seen.clubAfterBlank);
    EXPECT_EQ(seen.geometryOfKind1, (std::vector<std::string>{"20", "180", "15", "102"}));

    std::vector<int32_t> geometry(4);
    ASSERT_EQ(meetGetIntList(15400, 'B', geometry.data(), 4), 4);
    EXPECT_EQ(geometry, (std::vector<int32_t>{20, 180, 15, 95}));
    ListOptions options = {};
    ASSERT_GT(meetListOptionsRead(15400, options, kListOptionsCount), 0);
    EXPECT_EQ(options[4], 1);
    EXPECT_EQ(options[5], 0);
    EXPECT_EQ(options[6], 1);
    EXPECT_EQ(options[7], 0);
    PrintFontRecord heading{};
    ASSERT_EQ(qryPrintFontRow(-1, 13, 0, &heading), 1);
    EXPECT_EQ(heading.weight, 700);
}

// F4 asks before it writes the card defaults: "No" keeps the card's own
// geometry, "Yes" shows and stores the defaults at once (Escape afterwards
// stores nothing of its own).
TEST_F(StartCardDialog, F4WritesTheDefaultsOnlyWhenTheQuestionIsAnsweredYes)
{
    ASSERT_EQ(qryRebuildPrintFonts(), 1);
    const std::vector<std::string> defaultsA = {"20", "180", "9", "99"};
    const struct {
        int answer;
        std::vector<std::string> shown;
        std::vector<int32_t> stored;
    } cases[] = {
        {IDNO, {"11", "150", "7", "90"}, {11, 150, 7, 90}},
        {IDYES, defaultsA, {20, 180, 9, 99}},
    };
    for (const auto& c : cases) {
        const int32_t own[4] = {11, 150, 7, 90};
        ASSERT_EQ(startCardGeometryStore(2, own), 1);
        std::vector<std::string> before, after;
        std::string question;
        const DWORD thread = GetCurrentThreadId();
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            before = geometryShown(dialog);
            // "F4: &Standard", as the key reaches it through the key filter.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_STC_DEFAULTS, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_STC_DEFAULTS)));
            question = answerNextSystemBox(thread, c.answer);
            waitPostedHandled(dialog);
            after = geometryShown(dialog);
            answerBox(dialog, IDCANCEL);
        });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_START_CARDS, 0), 0);
        EXPECT_TRUE(watcher.join());
        EXPECT_EQ(before, (std::vector<std::string>{"11", "150", "7", "90"}));
        EXPECT_NE(question.find("Standard"), std::string::npos) << question;
        EXPECT_EQ(after, c.shown) << c.answer;
        std::vector<int32_t> geometry(4);
        ASSERT_EQ(meetGetIntList(startCardGeometryId(2), 'B', geometry.data(), 4), 4);
        EXPECT_EQ(geometry, c.stored) << c.answer;
    }
}

} // namespace
