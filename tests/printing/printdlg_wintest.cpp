// The print dialogs of the start list and the protocol, the page settings
// and the list fonts, opened as the program opens them on a fresh meet. The
// list driver runs with the printer and preview doubles, and a recording
// builder stands in for the lists' own: a test reads the options that
// reached the builder and those stored as the dialog's setting.
#include "tests/app/dialog_fixture.h"

#include "base/files/files.h"
#include "controls/runner.h"
#include "data/meet/dialogshared.h"
#include "db/meetsettings.h"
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
#include <vector>

namespace {

using Options = std::array<int32_t, kListOptionsCount>;

// The options of each build, in order.
std::vector<Options>& built()
{
    static std::vector<Options> runs;
    return runs;
}

std::atomic<size_t> builds{0};

// The number of builds, read from the watcher's thread.
size_t builtCount()
{
    return builds.load();
}

int recordingBuilder(ListContext&, const void* options)
{
    Options copy;
    std::copy_n(static_cast<const int32_t*>(options), kListOptionsCount, copy.begin());
    built().push_back(copy);
    builds.store(built().size());
    return 1;
}

Options stored(int dialogId)
{
    Options values{};
    values.fill(-77);
    EXPECT_EQ(meetGetIntList(dialogId, 'S', values.data(), kListOptionsCount), kListOptionsCount);
    return values;
}

// A function key as the program's key hook hands it to the dialog: the key
// preview, then the message the dialog asked to post.
void pressFunctionKey(HWND dialog, int key)
{
    const int32_t scan = static_cast<int32_t>(MapVirtualKeyA(key, MAPVK_VK_TO_VSC) << 16);
    KeyPreview down = {dialog, WM_KEYDOWN, static_cast<uint32_t>(key), scan, 0};
    SendMessageA(dialog, APPM_KEYPREVIEW, 0, reinterpret_cast<LPARAM>(&down));
    if (down.flags & KPF_POST)
        SendMessageA(down.window, down.message, down.wParam, down.lParam);
}

void click(HWND dialog, int id)
{
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

class PrintDialogs : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        printerDoubleReset();
        printerDoubleScript().previewAnswer = 0; // the preview is closed: nothing printed
        printDialogsReset();
        built().clear();
        builds.store(0);
        listSetBuilder(15100, recordingBuilder);
        listSetBuilder(15200, recordingBuilder);
    }
    void TearDown() override
    {
        listDriverReset();
        printDialogsReset();
        MeetDialogTest::TearDown();
    }
};

TEST_F(PrintDialogs, StartListStoresTheOptionsOfEachKeyAndHandsThemToTheList)
{
    // The start list of a meet without events only says so.
    writeFreestyleEvent();
    std::string caption;
    std::vector<Options> afterKeys;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        CheckDlgButton(dialog, 3163, BST_CHECKED);
        SetDlgItemTextA(dialog, 3001, "7");
        pressFunctionKey(dialog, VK_F8);
        afterKeys.push_back(stored(15100));
        pressFunctionKey(dialog, VK_F6);
        afterKeys.push_back(stored(15100));
        CheckDlgButton(dialog, 3151, BST_UNCHECKED);
        click(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 15100, 0), 1);
    ASSERT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Drucken des Meldergebnisses");

    // F8 asks for the head pages only; F6 for the whole list again.
    ASSERT_EQ(built().size(), 2u);
    ASSERT_EQ(afterKeys.size(), 2u);
    EXPECT_EQ(built()[0][5], 1);
    EXPECT_EQ(afterKeys[0][5], 1);
    EXPECT_EQ(built()[1][5], 0);
    EXPECT_EQ(afterKeys[1][5], 0);
    for (const Options& run : built()) {
        EXPECT_EQ(run[0], 7);
        EXPECT_EQ(run[1], kSelectAll);
        EXPECT_EQ(run[2], 0); // cleared before each run
    }
    // The boxes checked by default and the one checked here, entry 6 + box
    // - 3151.
    Options expected{};
    expected[0] = 7;
    expected[1] = kSelectAll;
    for (int entry : {6, 7, 9, 12, 14, 17, 18})
        expected[entry] = 1;
    EXPECT_EQ(afterKeys[1], expected);
    // "Fertig" stores without printing.
    expected[6] = 0;
    EXPECT_EQ(stored(15100), expected);
}

TEST_F(PrintDialogs, ProtocolWithASelectionOpensThePreviewAndTheCeremonyListIsNotStored)
{
    std::string selectionText;
    size_t builtAtOpening = 0;
    BoxWatcher watcher("zivcDialog", [&](HWND) {
        // The preview's run may show its progress window (of the same
        // class) first: the dialog is found by its caption.
        HWND dialog = nullptr;
        waitUntil("the protocol print dialog", [&dialog] {
            return (dialog = FindWindowA("zivcDialog", "Drucken des Protokolls")) != nullptr;
        });
        ASSERT_NE(dialog, nullptr);
        waitUntil("the preview built", [] { return builtCount() != 0; });
        builtAtOpening = builtCount();
        selectionText = itemText(dialog, 3403);
        pressFunctionKey(dialog, VK_F7);
        click(dialog, IDCANCEL);
    });
    EXPECT_EQ(appRunDialog(nullptr, IDD_PRINT_PROTOCOL, dlgPrintProtocolProc, kSelectAll), 0);
    ASSERT_TRUE(watcher.join());
    EXPECT_EQ(builtAtOpening, 1u);
    EXPECT_EQ(selectionText, meetSelectionText(kSelectAll));
    ASSERT_EQ(built().size(), 2u);
    EXPECT_EQ(built()[0][16], 0);
    EXPECT_EQ(built()[1][16], 1); // the victory-ceremony list
    EXPECT_EQ(stored(15200)[16], 0);
    EXPECT_EQ(stored(15200)[6], 1);
}

TEST_F(PrintDialogs, PageSettingsShowAStrangeOrientationAsStandardAndStoreIt)
{
    const int32_t margins[] = {11, 12, 13, 14, 7};
    ASSERT_EQ(meetSetIntList(15100, 'B', margins, 5), 1);
    std::vector<std::string> rows;
    std::string caption;
    bool standard = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        rows = listBoxLines(GetDlgItem(dialog, 3281));
        standard = IsDlgButtonChecked(dialog, 3201) == BST_CHECKED;
        SetDlgItemTextA(dialog, 3003, "25");
        click(dialog, IDOK);
    });
    EXPECT_EQ(appRunDialog(nullptr, IDD_PRINT_OPTIONS, dlgPrintOptionsProc, 15100), IDOK);
    ASSERT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Seiteneinstellungen");
    EXPECT_TRUE(standard);
    int32_t after[5] = {};
    ASSERT_EQ(meetGetIntList(15100, 'B', after, 5), 5);
    EXPECT_EQ(std::vector<int32_t>(after, after + 5), (std::vector<int32_t>{11, 12, 25, 14, 0}));
    // The page head and foot, then the list's own four fonts.
    ASSERT_EQ(rows.size(), 6u);
    EXPECT_EQ(rows[0].rfind("Kopfzeile\t(alle Seiten)\t: ", 0), 0u) << rows[0];
    EXPECT_EQ(rows[2].rfind("Meldeergebnis\t\xDC"
                            "berschrift\t: ",
                            0),
              0u)
        << rows[2];
    EXPECT_EQ(rows[5].rfind("Meldeergebnis\tTabelle Vereine\t: ", 0), 0u) << rows[5];
    EXPECT_NE(rows[2].find(" pt, "), std::string::npos) << rows[2];
}

// Margins that the meet settings cannot take (a full disk) once closed the
// dialog with OK as if they were kept: now the operator is told and the
// dialog stays open with them, so that OK can store them once there is room.
TEST_F(PrintDialogs, PageSettingsThatCannotBeStoredKeepTheDialogOpen)
{
    const int32_t margins[] = {11, 12, 13, 14, 0};
    ASSERT_EQ(meetSetIntList(15100, 'B', margins, 5), 1);
    const DWORD thread = GetCurrentThreadId();
    std::string told;
    bool openAfterRefusal = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        SetDlgItemTextA(dialog, 3003, "25");
        fileTestDiskFullAfter(0);
        answerBox(dialog, IDOK);
        told = answerNextSystemBox(thread, IDOK);
        fileTestDiskFullAfter(-1);
        waitPostedHandled(dialog);
        openAfterRefusal = IsWindow(dialog) && IsWindowVisible(dialog);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(appRunDialog(nullptr, IDD_PRINT_OPTIONS, dlgPrintOptionsProc, 15100), IDOK);
    ASSERT_TRUE(watcher.join());
    fileTestDiskFullAfter(-1);
    EXPECT_NE(told.find("prt_set.ini"), std::string::npos) << told;
    EXPECT_TRUE(openAfterRefusal);
    int32_t after[5] = {};
    ASSERT_EQ(meetGetIntList(15100, 'B', after, 5), 5);
    EXPECT_EQ(std::vector<int32_t>(after, after + 5), (std::vector<int32_t>{11, 12, 25, 14, 0}));
}

TEST_F(PrintDialogs, PageSettingsOfLabelsNameWidthAndHeight)
{
    for (int32_t list : {15625, 15630}) {
        std::string right;
        std::string bottom;
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            right = itemText(dialog, 3402);
            bottom = itemText(dialog, 3404);
            click(dialog, IDCANCEL);
        });
        EXPECT_EQ(appRunDialog(nullptr, IDD_PRINT_OPTIONS, dlgPrintOptionsProc, list), IDOK);
        ASSERT_TRUE(watcher.join());
        EXPECT_EQ(right, "Breite:") << list;
        EXPECT_EQ(bottom, "H\xF6he:") << list;
    }
    // A list without fonts of its own gets no page settings: the dialog ends
    // at once, and no margins are written.
    EXPECT_EQ(appRunDialog(nullptr, IDD_PRINT_OPTIONS, dlgPrintOptionsProc, 15635), IDOK);
    int32_t margins[5] = {};
    EXPECT_EQ(meetGetIntList(15635, 'B', margins, 5), 0);
}

TEST_F(PrintDialogs, ListFontsShowEveryFontInTheOrderOfTheirNumbers)
{
    std::vector<std::string> rows;
    std::string caption;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        rows = listBoxLines(GetDlgItem(dialog, 3281));
        click(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 15030, 0), IDOK);
    ASSERT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Schriftarten einstellen");
    ASSERT_EQ(rows.size(), 49u);
    EXPECT_EQ(rows[1].rfind("Fu\xDFzeile\t(alle Seiten)\t: ", 0), 0u) << rows[1];
    EXPECT_EQ(rows[48].rfind("Titel\tkleine Texte\t: ", 0), 0u) << rows[48];
    for (const std::string& row : rows)
        EXPECT_NE(row.find(" pt, "), std::string::npos) << row;
}

} // namespace
