// The directory chooser on a folder tree of its own in the temporary
// folder: the tree opened along the start folder, hidden folders, the
// toggles by double-click, keys and the plus/minus box, the Retry/Cancel box
// of a folder that went away, and the modal run with OK and Cancel. Drive
// Z: maps the whole host under Wine: no test expands it.
#include "controls/dirchooser.h"

#include "controls/toolkit.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

struct Item {
    std::string text;
    uint32_t data;
};

std::vector<Item> items(HWND list)
{
    std::vector<Item> out;
    const int n = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < n; ++i) {
        char text[300] = "";
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        out.push_back({text, static_cast<uint32_t>(SendMessageA(list, LB_GETITEMDATA, i, 0))});
    }
    return out;
}

int indexOf(HWND list, const std::string& text)
{
    const std::vector<Item> all = items(list);
    for (size_t i = 0; i < all.size(); ++i)
        if (lstrcmpiA(all[i].text.c_str(), text.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

std::string currentFolder()
{
    char dir[MAX_PATH] = "";
    GetCurrentDirectoryA(sizeof dir, dir);
    return dir;
}

class DirChooser : public ::testing::Test {
  protected:
    void SetUp() override
    {
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        char longTemp[MAX_PATH];
        if (GetLongPathNameA(temp, longTemp, sizeof longTemp) == 0)
            lstrcpyA(longTemp, temp);
        root_ = std::string(longTemp) + "dirchooser" + std::to_string(std::random_device()());
        for (const char* sub : {"", "\\A", "\\A\\B", "\\A\\B\\D", "\\A\\C", "\\A\\Versteckt",
                                "\\A\\Versteckt\\X", "\\A\\E", "\\A\\E\\F"})
            ASSERT_TRUE(CreateDirectoryA((root_ + sub).c_str(), nullptr)) << sub;
        SetFileAttributesA(p("A\\Versteckt").c_str(), FILE_ATTRIBUTE_HIDDEN);
        startFolder_ = currentFolder();
    }
    void TearDown() override
    {
        if (dialog_ != nullptr)
            DestroyWindow(dialog_);
        EXPECT_EQ(currentFolder(), startFolder_) << "the current folder was not put back";
        SetFileAttributesA(p("A\\Versteckt").c_str(), FILE_ATTRIBUTE_NORMAL);
        for (const char* sub : {"A\\E\\F", "A\\E", "A\\Versteckt\\X", "A\\Versteckt", "A\\C",
                                "A\\B\\D", "A\\B", "A", ""})
            RemoveDirectoryA(p(sub).c_str());
    }
    std::string p(const std::string& relative) const
    {
        return relative.empty() ? root_ : root_ + "\\" + relative;
    }
    // Opens the dialog modeless on the record.
    HWND open(const std::string& start, int showHidden = 0)
    {
        record_.showHidden = showHidden;
        lstrcpynA(record_.folder, start.c_str(), sizeof record_.folder);
        dialog_ =
            CreateDialogParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(IDD_CHOOSE_DIRECTORY),
                               nullptr, dlgChooseDirectoryProc, reinterpret_cast<LPARAM>(&record_));
        list_ = GetDlgItem(dialog_, IDC_DIR_TREE);
        return dialog_;
    }
    std::string selected()
    {
        const int i = static_cast<int>(SendMessageA(list_, LB_GETCURSEL, 0, 0));
        return i < 0 ? std::string() : items(list_)[static_cast<size_t>(i)].text;
    }
    uint32_t dataOf(const std::string& relative)
    {
        const int i = indexOf(list_, p(relative));
        return i < 0 ? 0 : items(list_)[static_cast<size_t>(i)].data;
    }
    LRESULT key(WORD vk, const std::string& relative)
    {
        return SendMessageA(dialog_, WM_VKEYTOITEM, MAKEWPARAM(vk, indexOf(list_, p(relative))),
                            reinterpret_cast<LPARAM>(list_));
    }

    std::string root_;
    std::string startFolder_;
    ChooserRecord record_{};
    HWND dialog_ = nullptr;
    HWND list_ = nullptr;
};

TEST_F(DirChooser, OpensTheTreeAlongTheStartFolder)
{
    ASSERT_NE(open(p("A\\B")), nullptr);
    EXPECT_EQ(windowText(dialog_), "Verzeichnis w\xE4hlen");
    EXPECT_EQ(itemText(dialog_, IDOK), "Fertig");
    EXPECT_EQ(lstrcmpiA(selected().c_str(), p("A\\B").c_str()), 0) << selected();

    const std::vector<Item> all = items(list_);
    const int c = indexOf(list_, "C:\\");
    ASSERT_GE(c, 0);
    EXPECT_EQ(all[static_cast<size_t>(c)].data & (DIRF_LEVEL | DIRF_EXPANDED), 1 | DIRF_EXPANDED);
    for (const Item& item : all)
        if (item.text.rfind("Z:", 0) == 0) {
            EXPECT_FALSE(item.data & DIRF_EXPANDED);
        }
    EXPECT_TRUE(all.back().data & DIRF_LAST) << "the last drive";

    // A's children in name order, one level down; the hidden one left out.
    const int a = indexOf(list_, p("A"));
    ASSERT_GE(a, 0);
    const uint32_t level = all[static_cast<size_t>(a)].data & DIRF_LEVEL;
    EXPECT_TRUE(all[static_cast<size_t>(a)].data & DIRF_EXPANDED);
    ASSERT_GE(all.size(), static_cast<size_t>(a) + 4);
    EXPECT_EQ(all[a + 1].text, p("A\\B"));
    EXPECT_EQ(all[a + 2].text, p("A\\C"));
    EXPECT_EQ(all[a + 3].text, p("A\\E"));
    EXPECT_EQ(indexOf(list_, p("A\\Versteckt")), -1);
    EXPECT_EQ(all[a + 1].data, (level + 1) | DIRF_CHILDREN);
    EXPECT_EQ(all[a + 2].data, level + 1) << "no sub-folders";
    EXPECT_EQ(all[a + 3].data, (level + 1) | DIRF_CHILDREN | DIRF_LAST);
    EXPECT_EQ(indexOf(list_, p("A\\B\\D")), -1) << "the start folder itself stays closed";

    // OK gives the selected folder.
    SendMessageA(dialog_, WM_COMMAND, IDOK, 0);
    EXPECT_EQ(lstrcmpiA(record_.folder, p("A\\B").c_str()), 0);
}

TEST_F(DirChooser, RelativeStartAndMissingStartFolder)
{
    ASSERT_TRUE(SetCurrentDirectoryA(p("A").c_str()));
    open("B");
    EXPECT_EQ(lstrcmpiA(selected().c_str(), p("A\\B").c_str()), 0) << selected();
    EXPECT_EQ(lstrcmpiA(currentFolder().c_str(), p("A").c_str()), 0);
    SetCurrentDirectoryA(startFolder_.c_str());

    // A start folder that does not exist opens its parents and selects
    // nothing of its own.
    ctlDirShow(dialog_, p("A\\Fehlt\\Auch").c_str());
    EXPECT_TRUE(dataOf("A") & DIRF_EXPANDED);
    EXPECT_EQ(indexOf(list_, p("A\\Fehlt")), -1);
    EXPECT_NE(lstrcmpiA(selected().c_str(), p("A\\Fehlt\\Auch").c_str()), 0);
}

TEST_F(DirChooser, HiddenFoldersOnlyWhenAskedOrOnThePath)
{
    open(p("A\\Versteckt\\X"));
    EXPECT_EQ(lstrcmpiA(selected().c_str(), p("A\\Versteckt\\X").c_str()), 0) << selected();
    EXPECT_TRUE(dataOf("A\\Versteckt") & DIRF_HIDDEN);

    ctlDirShow(dialog_, p("A\\B").c_str());
    EXPECT_EQ(indexOf(list_, p("A\\Versteckt")), -1);
    CheckDlgButton(dialog_, IDC_DIR_SHOW_HIDDEN, BST_CHECKED);
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(IDC_DIR_SHOW_HIDDEN, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog_, IDC_DIR_SHOW_HIDDEN)));
    EXPECT_EQ(record_.showHidden, 1);
    EXPECT_TRUE(dataOf("A\\Versteckt") & DIRF_HIDDEN) << "listed after the tick";
    EXPECT_EQ(lstrcmpiA(selected().c_str(), p("A\\B").c_str()), 0) << "rebuilt at the selection";

    // The plus boxes: light yellow for a folder, orange for a hidden one.
    ShowWindow(dialog_, SW_SHOWNOACTIVATE);
    auto boxFill = [&](const std::string& relative) {
        const int i = indexOf(list_, p(relative));
        RECT row;
        SendMessageA(list_, LB_GETITEMRECT, i, reinterpret_cast<LPARAM>(&row));
        const int h = row.bottom - row.top;
        const int level = static_cast<int>(dataOf(relative) & DIRF_LEVEL);
        const int x = (level - 1) * (h - 4) + (h - 4) / 2 + 4;
        const int half = (h - 8) / 2;
        return pixelAt(list_, x - half + 1, (row.top + row.bottom) / 2 - half + 1);
    };
    EXPECT_EQ(boxFill("A\\Versteckt"), static_cast<COLORREF>(0x40FF));
    EXPECT_EQ(boxFill("A\\E"), static_cast<COLORREF>(0x80FFFF));
}

TEST_F(DirChooser, TogglesByDoubleClickKeysAndBox)
{
    open(p("A\\B"));
    // Right on a folder without sub-folders does nothing; on B it opens D.
    const size_t before = items(list_).size();
    EXPECT_EQ(key(VK_RIGHT, "A\\C"), -2);
    EXPECT_EQ(items(list_).size(), before);
    EXPECT_EQ(key(VK_RIGHT, "A\\B"), -2);
    EXPECT_EQ(dataOf("A\\B\\D") & DIRF_LAST, DIRF_LAST);
    EXPECT_EQ(key(VK_LEFT, "A\\B"), -2);
    EXPECT_EQ(indexOf(list_, p("A\\B\\D")), -1);
    EXPECT_EQ(key('X', "A\\B"), -1) << "other keys: default handling";

    // A double-click on the expanded A collapses it.
    SendMessageA(list_, LB_SETCURSEL, indexOf(list_, p("A")), 0);
    SendMessageA(dialog_, WM_COMMAND, MAKEWPARAM(IDC_DIR_TREE, LBN_DBLCLK),
                 reinterpret_cast<LPARAM>(list_));
    EXPECT_EQ(indexOf(list_, p("A\\B")), -1);
    EXPECT_FALSE(dataOf("A") & DIRF_EXPANDED);

    // A click on A's plus box opens it again; a click on its text does not.
    const int a = indexOf(list_, p("A"));
    const int level = static_cast<int>(dataOf("A") & DIRF_LEVEL);
    RECT row;
    SendMessageA(list_, LB_GETITEMRECT, a, reinterpret_cast<LPARAM>(&row));
    const int c = row.bottom - row.top - 4;
    const int y = (row.top + row.bottom) / 2;
    auto click = [&](int x) {
        SendMessageA(list_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        SendMessageA(list_, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        pumpWaiting(dialog_);
    };
    click(level * c + 40);
    EXPECT_FALSE(dataOf("A") & DIRF_EXPANDED);
    click((level - 1) * c + c / 2 + 4);
    EXPECT_TRUE(dataOf("A") & DIRF_EXPANDED);
    EXPECT_GE(indexOf(list_, p("A\\E")), 0);
}

TEST_F(DirChooser, AFolderThatWentAwayAsksRetryOrCancel)
{
    open(p("A\\B"));
    ASSERT_TRUE(dataOf("A\\E") & DIRF_CHILDREN);
    RemoveDirectoryA(p("A\\E\\F").c_str());
    RemoveDirectoryA(p("A\\E").c_str());
    std::string caption, text;
    BoxButton retry, cancel;
    const size_t before = items(list_).size();
    {
        BoxWatcher watcher("#32770", [&](HWND box) {
            caption = windowText(box);
            text = messageBoxText(box);
            retry = boxButton(box, IDRETRY);
            cancel = boxButton(box, IDCANCEL);
            answerBox(box, IDCANCEL);
        });
        ctlDirToggle(list_, indexOf(list_, p("A\\E")));
        EXPECT_TRUE(watcher.join());
    }
    EXPECT_EQ(caption, " Verzeichnisfehler ");
    EXPECT_EQ(text, "Fehler beim Zugriff auf das Laufwerk: " + p("A\\E") +
                        "\n\nVermutlich ist kein Datentr\xE4ger eingelegt oder der "
                        "Datentr\xE4ger nicht lesbar.");
    // In German whatever the system's language, and whole.
    EXPECT_EQ(retry.text, "&Wiederholen");
    EXPECT_EQ(cancel.text, "Abbrechen");
    EXPECT_TRUE(retry.fits && cancel.fits);
    EXPECT_EQ(items(list_).size(), before);
}

TEST_F(DirChooser, ModalRunAnswersTheChoiceOrNothing)
{
    char result[MAX_PATH] = "";
    {
        BoxWatcher watcher("zivcDialog", [](HWND box) { answerBox(box, IDOK); });
        EXPECT_EQ(ctlChooseDirectory(p("A\\C").c_str(), result, sizeof result), 1);
        EXPECT_TRUE(watcher.join());
    }
    EXPECT_EQ(lstrcmpiA(result, p("A\\C").c_str()), 0) << result;

    // Cancel empties the buffer, which may be the start folder itself.
    {
        BoxWatcher watcher("zivcDialog", [](HWND box) { answerBox(box, IDCANCEL); });
        EXPECT_EQ(ctlChooseDirectory(result, result, sizeof result), 0);
        EXPECT_TRUE(watcher.join());
    }
    EXPECT_STREQ(result, "");
}

TEST_F(DirChooser, ADriveItemGivesItsRoot)
{
    open(p("A"));
    SendMessageA(list_, LB_SETCURSEL, indexOf(list_, "C:\\") >= 0 ? indexOf(list_, "C:\\") : 0, 0);
    // With or without a label, the drive's root is answered.
    for (const Item& item : items(list_))
        if (item.text.rfind("C:\\", 0) == 0 && (item.data & DIRF_LEVEL) == 1)
            SendMessageA(list_, LB_SETCURSEL, indexOf(list_, item.text), 0);
    SendMessageA(dialog_, WM_COMMAND, IDOK, 0);
    EXPECT_STREQ(record_.folder, "C:\\");
}

TEST_F(DirChooser, HelpCommandExplainsTheDialog)
{
    open(p("A"));
    std::string caption, text;
    {
        BoxWatcher watcher("#32770", [&](HWND box) {
            caption = windowText(box);
            text = messageBoxText(box);
            answerBox(box, IDOK);
        });
        SendMessageA(dialog_, WM_COMMAND, kHelpCommand, 0);
        EXPECT_TRUE(watcher.join());
    }
    EXPECT_EQ(caption, "Information");
    EXPECT_EQ(text, "In dieser Maske k\xF6nnen Sie in der Listbox ein Verzeichnis ausw\xE4hlen");
}

} // namespace
