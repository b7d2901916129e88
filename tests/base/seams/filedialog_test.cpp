// The open and save dialogs of the file kinds, seen through the recording
// double of the file-dialog seam: titles, filters and their preselected
// entry, default extensions, flags, the "*.*" initial name, folders created,
// and a cancel that leaves the caller's path alone.
#include "base/seams/filedialog.h"

#include "base/files/files.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using Filters = std::vector<std::pair<std::string, std::string>>;

// Compared as a whole with the recorded list, so order and wording both count. Filter indexes
// start at 1: index 1 on this list preselects "*.*", not the text files.
const Filters kGeneral = {{"Alle Dateien (*.*)", "*.*"},
                          {"Textdateien (*.txt)", "*.txt"},
                          {"Archivdateien (*.car)", "*.car"}};
// Kinds 16 and 17 share this list and differ in the preselected entry: index 1 is "*.csv", index 3
// is "*.xls". Inserting an entry before the third shifts what kind 17 preselects.
const Filters kExport = {{"CSV-Dateien (*.csv)", "*.csv"},
                         {"Textdateien (*.txt)", "*.txt"},
                         {"Excel-Dateien (*.xls)", "*.xls"},
                         {"Web-Dateien (*.htm)", "*.htm"},
                         {"Alle Dateien (*.*)", "*.*"}};

// Tested for equality, not bit by bit, so a flag added to the dialogs fails the tests as surely as
// a lost one.
constexpr uint32_t kOpenFlags =
    FDF_FILEMUSTEXIST | FDF_PATHMUSTEXIST | FDF_HIDEREADONLY | FDF_NOCHANGEDIR;
constexpr uint32_t kSaveFlags =
    FDF_OVERWRITEPROMPT | FDF_PATHMUSTEXIST | FDF_HIDEREADONLY | FDF_NOCHANGEDIR;

// The double's script and its recorded calls outlive a single test, so each test starts from a
// reset.
class FileDialogs : public ::testing::Test {
  protected:
    void SetUp() override { fileDialogDoubleReset(); }
    // An answer still queued means that a dialog the test expected was never opened, which the
    // other checks could miss.
    void TearDown() override { EXPECT_EQ(fileDialogDoublePending(), 0) << "answers left over"; }
};

// The first pattern is "*.*" for each open kind, so the second pattern and the count tell the
// filter lists apart.
struct OpenCase {
    int kind;
    const char* title;
    const char* extension;
    size_t filterCount;
    const char* secondPattern;
};

TEST_F(FileDialogs, OpenDialogPerKind)
{
    // Kind 3 has no title of its own here and must get the same dialog as -1, the general one.
    const OpenCase cases[] = {
        {2, "Tavena: DSV-Meldedatei öffnen", "dsv7", 5, "*.txt"},
        {17, "Tavena: CSV-Ergebnisdatei öffnen", "txt", 3, "*.txt"},
        {18, "Tavena: Lenexdatei öffnen", "lxf", 3, "*.lef"},
        {19, "Tavena: Datei für WEB-Service auswählen", "txt", 3, "*.txt"},
        {-1, "Tavena: Datei öffnen", "txt", 3, "*.txt"},
        {3, "Tavena: Datei öffnen", "txt", 3, "*.txt"},
    };
    for (const OpenCase& c : cases) {
        SCOPED_TRACE(c.kind);
        // Without the reset the calls of earlier cases would pile up, and both the count of 1 and
        // index 0 would be wrong from the second case on.
        fileDialogDoubleReset();
        fileDialogDoubleAnswer(FileDialogOp::Open, "C:\\Meld\\verein.dsv7");
        char path[260] = "";
        ASSERT_EQ(appAskOpenFile(nullptr, c.kind, path, sizeof path, "C:\\Meld\\"), 1);
        EXPECT_STREQ(path, "C:\\Meld\\verein.dsv7");
        ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
        const FileDialogCall& call = fileDialogDoubleCalls()[0];
        EXPECT_EQ(call.title, c.title);
        EXPECT_EQ(call.defaultExtension, c.extension);
        ASSERT_EQ(call.filters.size(), c.filterCount);
        EXPECT_EQ(call.filters[0].second, "*.*");
        EXPECT_EQ(call.filters[1].second, c.secondPattern);
        EXPECT_EQ(call.filterIndex, 1);
        EXPECT_EQ(call.flags, kOpenFlags);
        EXPECT_EQ(call.folder, "C:\\Meld\\");
        EXPECT_EQ(call.file, "*.*") << "an empty initial name opens with *.*";
    }
    // No reset here: the call list still holds the last case of the loop. So back() is this new
    // dialog, while index 0 below is the dialog of kind 3, whose filters must be the general list.
    fileDialogDoubleAnswer(FileDialogOp::Open, "C:\\x.txt");
    char named[260] = "alt.txt";
    appAskOpenFile(nullptr, -1, named, sizeof named, nullptr);
    EXPECT_EQ(fileDialogDoubleCalls().back().file, "alt.txt");
    EXPECT_EQ(fileDialogDoubleCalls()[0].filters, kGeneral);
}

// Kinds whose full list is not pinned carry a null filter list; for them the first pattern and a
// closing "*.*" are checked.
struct SaveCase {
    int kind;
    const char* title;
    const char* extension;
    const Filters* filters; // null: check only the first pattern
    const char* firstPattern;
    int filterIndex;
};

TEST_F(FileDialogs, SaveDialogPerKind)
{
    // The extension follows the kind, not the first filter: kind 17 lists "*.csv" first but
    // defaults to "xls", matching its index 3.
    const SaveCase cases[] = {
        {1, "DSV-Ergebnis speichern", "txt", &kGeneral, "*.*", 1},
        {2, "DSV-Meldungen speichern", "txt", &kGeneral, "*.*", 1},
        {4, "Urkunden-Datei speichern", "txt", &kGeneral, "*.*", 1},
        {8, "HTML-Datei speichern", "txt", &kGeneral, "*.*", 1},
        {16, "Datei exportieren", "csv", &kExport, "*.csv", 1},
        {17, "Datei exportieren", "xls", &kExport, "*.csv", 3},
        {32, "Lenex-Datei speichern", "lxf", nullptr, "*.lxf", 1},
        {64, "Tavena Wettkampfarchiv speichern", "car", nullptr, "*.car", 1},
        {-1, "Datei sichern unter ...", "txt", &kGeneral, "*.*", 1},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.kind);
        fileDialogDoubleReset();
        fileDialogDoubleAnswer(FileDialogOp::Save, "C:\\out.txt");
        char path[260] = "";
        // The null start folder must be recorded as an empty text, which the last check of the
        // loop confirms.
        ASSERT_EQ(appAskSaveFile(nullptr, c.kind, path, sizeof path, nullptr), 1);
        EXPECT_STREQ(path, "C:\\out.txt");
        const FileDialogCall& call = fileDialogDoubleCalls().at(0);
        EXPECT_EQ(call.title, c.title);
        EXPECT_EQ(call.defaultExtension, c.extension);
        if (c.filters != nullptr) {
            EXPECT_EQ(call.filters, *c.filters);
        } else {
            EXPECT_EQ(call.filters.back().second, "*.*");
        }
        EXPECT_EQ(call.filters.at(0).second, c.firstPattern);
        EXPECT_EQ(call.filterIndex, c.filterIndex);
        EXPECT_EQ(call.flags, kSaveFlags);
        EXPECT_EQ(call.file, "") << "a save dialog keeps an empty name";
        EXPECT_EQ(call.folder, "");
    }
}

TEST_F(FileDialogs, CancelLeavesThePathAlone)
{
    // A null answer plays the cancel. Answers are taken in the order they were queued, so the open
    // dialog has to come first below.
    fileDialogDoubleAnswer(FileDialogOp::Open, nullptr);
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    char path[260] = "meldung.dsv7";
    EXPECT_EQ(appAskOpenFile(nullptr, 2, path, sizeof path, nullptr), 0);
    EXPECT_STREQ(path, "meldung.dsv7");
    EXPECT_EQ(appAskSaveFile(nullptr, 1, path, sizeof path, nullptr), 0);
    EXPECT_STREQ(path, "meldung.dsv7");
}

TEST_F(FileDialogs, ChosenPathLongerThanTheBufferIsNotCut)
{
    fileDialogDoubleAnswer(FileDialogOp::Save, "C:\\Ein\\langer\\Pfad.txt");
    // The chosen path has 22 characters and needs 23 bytes with its end, against 10 here. The call
    // must report 0, as for a cancel, and leave the old name whole instead of a shortened path
    // that names another file.
    char path[10] = "a.txt";
    EXPECT_EQ(appAskSaveFile(nullptr, 1, path, sizeof path, nullptr), 0);
    EXPECT_STREQ(path, "a.txt");
}

TEST_F(FileDialogs, SaveCreatesTheFolderAndTheChosenFilesFolder)
{
    // The folder starts without "Export", so both levels checked at the end come from the save
    // call.
    TestFolder folder;
    const std::string start = folder / "Export\\2026";
    // The answer lies one folder below the start folder, so creating the start folder alone would
    // not be enough for "Neu".
    const std::string typed = folder / "Export\\2026\\Neu\\liste.csv";
    fileDialogDoubleAnswer(FileDialogOp::Save, typed.c_str());
    char path[260] = "liste.csv";
    ASSERT_EQ(appAskSaveFile(nullptr, 16, path, sizeof path, start.c_str()), 1);
    EXPECT_EQ(fileDialogDoubleCalls().at(0).folder, start);
    EXPECT_EQ(fileDialogDoubleCalls().at(0).file, "liste.csv");
    EXPECT_TRUE(folder.exists("Export\\2026"));
    EXPECT_TRUE(folder.exists("Export\\2026\\Neu"));
    EXPECT_EQ(std::string(path), typed);
}

TEST_F(FileDialogs, TheDoubleFailsOnAnUnscriptedOrWrongDialog)
{
    // The failures raised by the double are the expected result here; the macro catches them and
    // fails the test if they do not occur.
    char path[260] = "a.txt";
    EXPECT_NONFATAL_FAILURE(appAskOpenFile(nullptr, 2, path, sizeof path, nullptr),
                            "unexpected open dialog");
    // The wrong dialog still uses up this answer: were it left in the queue, the first folder
    // choice below would return "C:\Daten" instead of "C:\Daten\Neu".
    fileDialogDoubleAnswer(FileDialogOp::Folder, "C:\\Daten");
    EXPECT_NONFATAL_FAILURE(appAskSaveFile(nullptr, 1, path, sizeof path, nullptr),
                            "where the script expects a folder dialog");
    EXPECT_STREQ(path, "a.txt");

    // The folder chooser: the start folder is recorded, a cancel empties.
    fileDialogDoubleAnswer(FileDialogOp::Folder, "C:\\Daten\\Neu");
    fileDialogDoubleAnswer(FileDialogOp::Folder, nullptr);
    char folder[260] = "C:\\Daten";
    // One buffer serves as start folder and as result, so the start must be read before the choice
    // is written over it. The recorded "C:\Daten" proves that order.
    EXPECT_EQ(fileDialogChooseFolder(folder, folder, sizeof folder), 1);
    EXPECT_STREQ(folder, "C:\\Daten\\Neu");
    EXPECT_EQ(fileDialogDoubleCalls().back().folder, "C:\\Daten");
    // Unlike the file dialogs, which keep the caller's path on a cancel, the folder chooser clears
    // the buffer.
    EXPECT_EQ(fileDialogChooseFolder(folder, folder, sizeof folder), 0);
    EXPECT_STREQ(folder, "");
}

} // namespace
