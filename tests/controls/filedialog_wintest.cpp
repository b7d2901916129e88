// The Win32 side of the file-dialog seam on the system's save and open
// dialogs: the title, the preselected filter entry, the initial name and
// folder reach the dialog, a name typed and confirmed comes back with the
// default extension, and a cancel leaves the caller's path alone.
#include "base/seams/filedialog.h"

#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The file-name field and the file-type list of the system dialog.
constexpr int kFileNameCombo = 0x47C; // cmb13
constexpr int kFileNameEdit = 0x480;  // edt1
constexpr int kFileTypes = 0x470;     // cmb1

HWND fileNameField(HWND box)
{
    HWND field = GetDlgItem(box, kFileNameCombo);
    return field != nullptr ? field : GetDlgItem(box, kFileNameEdit);
}

struct Seen {
    std::string title;
    std::string name;
    std::string type;
};

// Reads the box, then types a name and confirms, or cancels when name is null.
void readAndAnswer(HWND box, Seen* seen, const char* name)
{
    seen->title = windowText(box);
    seen->name = windowText(fileNameField(box));
    HWND types = GetDlgItem(box, kFileTypes);
    const LRESULT selected = SendMessageA(types, CB_GETCURSEL, 0, 0);
    char text[200] = "";
    if (selected >= 0)
        SendMessageA(types, CB_GETLBTEXT, selected, reinterpret_cast<LPARAM>(text));
    seen->type = text;
    if (name == nullptr) {
        answerBox(box, IDCANCEL);
        return;
    }
    SetWindowTextA(fileNameField(box), name);
    answerBox(box, IDOK);
}

class SystemFileDialogs : public ::testing::Test {
  protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        folder_ = std::string(temp) + "filedialog" + std::to_string(std::random_device()());
        ASSERT_TRUE(CreateDirectoryA(folder_.c_str(), nullptr));
    }
    void TearDown() override { RemoveDirectoryA(folder_.c_str()); }
    std::string folder_;
};

TEST_F(SystemFileDialogs, SaveDialogOfAKindAndItsAnswer)
{
    Seen seen;
    char path[MAX_PATH] = "Ergebnis";
    {
        BoxWatcher watcher("#32770", [&](HWND box) { readAndAnswer(box, &seen, "Liste"); });
        EXPECT_EQ(appAskSaveFile(nullptr, FSK_SPREADSHEET, path, sizeof path, folder_.c_str()), 1);
        EXPECT_TRUE(watcher.join());
    }
    EXPECT_EQ(seen.title, "Datei exportieren");
    EXPECT_EQ(seen.name, "Ergebnis");
    EXPECT_EQ(seen.type, "Excel-Dateien (*.xls)");
    EXPECT_EQ(lstrcmpiA(path, (folder_ + "\\Liste.xls").c_str()), 0) << path;
}

TEST_F(SystemFileDialogs, CancelledOpenDialogKeepsThePath)
{
    Seen seen;
    char path[MAX_PATH] = "";
    {
        BoxWatcher watcher("#32770", [&](HWND box) { readAndAnswer(box, &seen, nullptr); });
        EXPECT_EQ(appAskOpenFile(nullptr, FOK_LENEX, path, sizeof path, folder_.c_str()), 0);
        EXPECT_TRUE(watcher.join());
    }
    EXPECT_EQ(seen.title, "Tavena: Lenexdatei \xF6"
                          "ffnen");
    EXPECT_EQ(seen.name, "*.*");
    EXPECT_EQ(seen.type, "Alle Dateien (*.*)");
    EXPECT_STREQ(path, "");
}

} // namespace
