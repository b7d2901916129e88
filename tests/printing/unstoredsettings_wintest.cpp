// Print dialogs whose settings the meet settings file does not take (its
// working file cannot be made, as on a full disk or a read-only share) once
// threw the failure away and printed from the settings stored before: the
// lists read their texts, switches, pages and card geometry from the file.
// Now each dialog tells the operator and the list is built with the
// dialog's choices; "Fertig" keeps the dialog open with them. A recording
// builder stands in for each list and reads what the list would read.
#include "tests/app/dialog_fixture.h"

#include "controls/runner.h"
#include "data/meet/dialogshared.h"
#include "data/meet/printfonts.h"
#include "db/meetsettings.h"
#include "lists/cards/startcards.h"
#include "lists/certificates/certdlg_win.h"
#include "lists/core/listprint.h"
#include "lists/mainlists/printdlg.h"
#include "lists/mainlists/printdlg_win.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/pagestore_printer.h"

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using Options = std::array<int32_t, kListOptionsCount>;

// What a list saw when it was built: its options and the meet settings it
// reads (the first text of the list, the team forms' round, the geometry
// of the cards A).
struct Seen {
    int32_t listId = 0;
    Options options{};
    std::string text;
    int32_t round = 0;
    std::vector<int32_t> cards;
};

std::vector<Seen>& seen()
{
    static std::vector<Seen> runs;
    return runs;
}

std::atomic<size_t> builds{0};

int recordingBuilder(ListContext& ctx, const void* options)
{
    Seen s;
    s.listId = ctx.listId;
    if (options != nullptr)
        std::copy_n(static_cast<const int32_t*>(options), kListOptionsCount, s.options.begin());
    char text[81] = "";
    (void)meetGetText(ctx.listId, 'T', text, sizeof text);
    s.text = text;
    s.round = meetValue(15331);
    s.cards.resize(4);
    (void)meetGetIntList(startCardGeometryId(2), 'B', s.cards.data(), 4);
    seen().push_back(s);
    builds.store(seen().size());
    return 1;
}

std::string storedText(int id)
{
    char text[81] = "";
    (void)meetGetText(id, 'T', text, sizeof text);
    return text;
}

// The settings file's working file cannot be made while one lives: a
// folder of its name.
class SettingsBlocked {
  public:
    SettingsBlocked() : path_(std::string(evlDataFolder()) + "prt_set.ini.new")
    {
        EXPECT_TRUE(CreateDirectoryA(path_.c_str(), nullptr));
    }
    ~SettingsBlocked() { RemoveDirectoryA(path_.c_str()); }
    SettingsBlocked(const SettingsBlocked&) = delete;
    SettingsBlocked& operator=(const SettingsBlocked&) = delete;

  private:
    std::string path_;
};

// Presses a button of the dialog and answers the message box it shows: the
// box's text, "" when none came.
std::string pressAndAnswer(DWORD thread, HWND dialog, int button)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
    return answerNextSystemBox(thread, IDOK);
}

// What a dialog told when it printed and then at "Fertig", and whether it
// stayed open after "Fertig".
struct PrintAndFertig {
    std::string toldAtPrint;
    std::string toldAtOk;
    bool openAfterOk = false;
};

void waitBuilt(size_t count)
{
    waitUntil("the list built", [count] { return builds.load() >= count; });
}

// Prints with the button, then presses "Fertig" and cancels the dialog.
PrintAndFertig printThenFertig(DWORD thread, HWND dialog, int button)
{
    PrintAndFertig run;
    run.toldAtPrint = pressAndAnswer(thread, dialog, button);
    waitBuilt(1);
    waitPostedHandled(dialog);
    run.toldAtOk = pressAndAnswer(thread, dialog, IDOK);
    waitPostedHandled(dialog);
    run.openAfterOk = IsWindow(dialog) && IsWindowVisible(dialog);
    answerBox(dialog, IDCANCEL);
    return run;
}

// Told that the settings hold for this print only, and that "Fertig"
// cannot store them.
void expectTold(const PrintAndFertig& run)
{
    EXPECT_NE(run.toldAtPrint.find("prt_set.ini"), std::string::npos) << run.toldAtPrint;
    EXPECT_NE(run.toldAtPrint.find("nur f\xFCr diesen Druck"), std::string::npos)
        << run.toldAtPrint;
    EXPECT_NE(run.toldAtOk.find("prt_set.ini"), std::string::npos) << run.toldAtOk;
    EXPECT_TRUE(run.openAfterOk);
}

class UnstoredSettings : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        printerDoubleReset();
        printerDoubleScript().previewAnswer = 0; // the preview is closed: nothing printed
        certDialogsReset();
        printDialogsReset();
        seen().clear();
        builds.store(0);
        for (const int32_t list : {15100, 15200, 15300, 15330, 15340, 15400, 15540, 15625})
            listSetBuilder(list, recordingBuilder);
    }
    void TearDown() override
    {
        listDriverReset();
        certDialogsReset();
        printDialogsReset();
        MeetDialogTest::TearDown();
    }
};

TEST_F(UnstoredSettings, OptionDialogsTellAndPrintWithTheirOptions)
{
    const DWORD thread = GetCurrentThreadId();
    // The start list and the protocol: the first page typed reaches the
    // list; "Fertig" keeps the dialog open.
    const std::pair<int, DLGPROC> dialogs[] = {{IDD_PRINT_STARTLIST, dlgPrintStartListProc},
                                               {IDD_PRINT_PROTOCOL, dlgPrintProtocolProc}};
    for (const auto& [dialogId, proc] : dialogs) {
        SCOPED_TRACE(dialogId);
        seen().clear();
        builds.store(0);
        Options before{};
        before[0] = 1;
        before[1] = kSelectAll;
        ASSERT_EQ(meetListOptionsWrite(dialogId, before.data(), kListOptionsCount), 1);
        PrintAndFertig run;
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            SetDlgItemTextA(dialog, 3001, "7");
            SettingsBlocked blocked;
            run = printThenFertig(thread, dialog, 3126);
        });
        EXPECT_EQ(appRunDialog(nullptr, dialogId, proc, 0), 0);
        ASSERT_TRUE(watcher.join());
        expectTold(run);
        ASSERT_EQ(seen().size(), 1u);
        EXPECT_EQ(seen()[0].options[0], 7);
        Options stored{};
        EXPECT_EQ(meetListOptionsRead(dialogId, stored.data(), kListOptionsCount),
                  kListOptionsCount);
        EXPECT_EQ(stored[0], 1); // the file keeps what it had
    }

    // The certificates: the lowest place typed reaches the list, through
    // an event choice that is cancelled.
    ASSERT_NO_FATAL_FAILURE(writeFreestyleEvent());
    evlRelease();
    seen().clear();
    builds.store(0);
    std::string told;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        SetDlgItemTextA(dialog, 3001, "3");
        SettingsBlocked blocked;
        told = pressAndAnswer(thread, dialog, 3126);
        if (HWND select = waitOwnedDialog(thread, dialog))
            answerBox(select, IDCANCEL);
        waitBuilt(1);
        waitPostedHandled(dialog);
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_PRINT_CERTIFICATES, 0), 0);
    ASSERT_TRUE(watcher.join());
    EXPECT_NE(told.find("nur f\xFCr diesen Druck"), std::string::npos) << told;
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].options[3], 3);
}

// The lists that read their texts from the meet settings: the team forms,
// the medal table and the address labels print the texts typed in the
// dialog, while the file keeps the older ones.
TEST_F(UnstoredSettings, ListsPrintTheTextsOfTheDialogNotTheStoredOnes)
{
    struct Case {
        int command;
        int button;
        int32_t list;
    };
    const Case cases[] = {
        {IDD_DMS_FORMS, IDOK, 15330},
        {IDD_DMSJ_FORMS, IDOK, 15340},
        {IDD_MEDAL_TABLE, IDOK, 15540},
        {15625, 3126, 15625}, // the club-list dialog on the address labels, F6
    };
    const DWORD thread = GetCurrentThreadId();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list);
        seen().clear();
        builds.store(0);
        ASSERT_EQ(meetSetText(c.list, 'T', "alt"), 1);
        ASSERT_EQ(meetSetValue(15331, 0), 1);
        std::string told;
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            SetDlgItemTextA(dialog, 3001, "neu");
            if (c.list == 15330)
                CheckRadioButton(dialog, IDC_FORMS_PRELIMINARY, IDC_FORMS_FINAL, IDC_FORMS_FINAL);
            SettingsBlocked blocked;
            told = pressAndAnswer(thread, dialog, c.button);
            waitBuilt(1);
            if (c.button != IDOK) {
                waitPostedHandled(dialog);
                answerBox(dialog, IDCANCEL);
            }
        });
        (void)cmdDispatch(nullptr, c.command, 0);
        ASSERT_TRUE(watcher.join());
        EXPECT_NE(told.find("nur f\xFCr diesen Druck"), std::string::npos) << told;
        ASSERT_EQ(seen().size(), 1u);
        EXPECT_EQ(seen()[0].listId, c.list);
        EXPECT_EQ(seen()[0].text, "neu");
        if (c.list == 15330) {
            EXPECT_EQ(seen()[0].round, 1); // "Endkampf"
        }
        EXPECT_EQ(storedText(c.list), "alt");
        EXPECT_EQ(meetValue(15331), 0);
    }
}

// The start-card defaults that could not be stored were answered as
// written and the cards laid out with the generic margins. Now the dialog
// says so at opening and shows the card kind's own geometry, and F6 prints
// with the geometry in its edits.
TEST_F(UnstoredSettings, StartCardsTellAndPrintWithTheGeometryShown)
{
    ASSERT_EQ(qryRebuildPrintFonts(), 1);
    const DWORD thread = GetCurrentThreadId();
    std::string toldAtOpening;
    std::vector<std::string> shown;
    PrintAndFertig run;
    {
        SettingsBlocked blocked;
        std::thread teller([&] { toldAtOpening = answerNextSystemBox(thread, IDOK); });
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            for (const int id : {IDC_STC_LEFT, IDC_STC_PITCH_X, IDC_STC_TOP, IDC_STC_PITCH_Y})
                shown.push_back(itemText(dialog, id));
            SendMessageA(GetDlgItem(dialog, IDC_STC_BLANK), BM_CLICK, 0, 0); // no events asked
            SetDlgItemTextA(dialog, IDC_STC_LEFT, "25");
            run = printThenFertig(thread, dialog, IDC_STC_PRINT);
        });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_START_CARDS, 0), 0);
        ASSERT_TRUE(watcher.join());
        teller.join();
    }
    EXPECT_NE(toldAtOpening.find("prt_set.ini"), std::string::npos) << toldAtOpening;
    EXPECT_EQ(shown, (std::vector<std::string>{"20", "180", "9", "99"}));
    expectTold(run);
    ASSERT_EQ(seen().size(), 1u);
    EXPECT_EQ(seen()[0].listId, 15400);
    EXPECT_EQ(seen()[0].cards, (std::vector<int32_t>{25, 180, 9, 99}));
    int32_t stored[4] = {};
    EXPECT_EQ(meetGetIntList(startCardGeometryId(2), 'B', stored, 4), 0);
}

} // namespace
