// The main window and the dispatcher inside the test process: while a
// dialog of the command table runs, the status bar shows the dialog's own
// text and the meet line comes back afterwards; an unknown command says so
// with message 23013; a meet command without a meet is refused with 23015;
// the menus without a meet are gray where they need one.
#include "app/shell/appstartup.h"
#include "app/shell/shell_win.h"
#include "tests/app/dialog_fixture.h"

#include "base/appstate.h"
#include "base/settings/settings.h"
#include "controls/statusbar.h"
#include "controls/toolkit.h"
#include "lists/preview/preview_win.h"
#include "resources/commands.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

class MainWindow : public ::testing::Test {
  protected:
    void SetUp() override
    {
        regSetProgramKey("Software\\Kelvara\\Tavena2Test");
        regCreateTree();
        meetSetLoadAtStart(0);
        HINSTANCE instance = GetModuleHandleA(nullptr);
        ctlInit(instance);
        ASSERT_EQ(appStateBegin(reinterpret_cast<ModuleHandle>(instance)), 1);
        appState.sysInfo.colourDepth = 24;
        appStateFinish();
        appState.backgroundBrush = reinterpret_cast<BrushHandle>(CreateSolidBrush(RGB(0, 0, 0x80)));
        cmdRegisterAll();
        ASSERT_EQ(appCreateMainWindow(instance, "", SW_SHOW), 1);
        window = reinterpret_cast<HWND>(appState.mainWindow);
        pumpWaiting();
    }
    void TearDown() override
    {
        endTestMainWindow(window);
        for (void* gdi :
             {static_cast<void*>(appState.fontSmall), static_cast<void*>(appState.fontFixed),
              static_cast<void*>(appState.backgroundBrush)})
            if (gdi)
                DeleteObject(static_cast<HGDIOBJ>(gdi));
        appStateShutdown();
        cmdResetTable();
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Kelvara\\Tavena2Test");
    }
    static std::string paneText() { return statusPaneText(); }
    HWND window = nullptr;
};

TEST_F(MainWindow, ADialogShowsItsOwnStatusTextWhileItRuns)
{
    const std::string meetLine = paneText();
    std::string during;
    int dialogIdDuring = 0;
    appState.selectClub = 5;
    appState.selectPerson = 7;
    appState.selectGender[0] = 'W';
    BoxWatcher watcher("zivcDialog", [&](HWND box) {
        during = paneText();
        dialogIdDuring = appState.dialogId;
        EXPECT_EQ(windowText(box), "Programm-Information");
        answerBox(box, IDOK);
    });
    EXPECT_EQ(cmdDispatch(window, 19210, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(during, "Programm-Information");
    EXPECT_EQ(dialogIdDuring, 19210);
    EXPECT_EQ(paneText(), meetLine);
    // The person selection is cleared before every dialog.
    EXPECT_EQ(appState.selectClub, 0);
    EXPECT_EQ(appState.selectPerson, 0);
    EXPECT_EQ(appState.selectGender[0], 0);
}

TEST_F(MainWindow, UnknownCommandsAndMeetCommandsWithoutAMeetAreRefused)
{
    std::string text;
    {
        BoxWatcher watcher("#32770", [&](HWND box) {
            text = messageBoxText(box);
            answerBox(box, IDOK);
        });
        EXPECT_EQ(cmdDispatch(window, 12345, 0), 0);
        EXPECT_TRUE(watcher.join());
    }
    EXPECT_EQ(text, "Die Eingabemaske mit der Nummer 12345 existiert nicht");

    // Through the menu's own path: a command that needs the meet.
    const CommandEntry row[] = {{12010, cmdProc(dlgAboutProc)}};
    cmdAddDialogs(row, 1);
    text.clear();
    {
        BoxWatcher watcher("#32770", [&](HWND box) {
            text = messageBoxText(box);
            answerBox(box, IDOK);
        });
        SendMessageA(window, WM_COMMAND, 12010, 0);
        EXPECT_TRUE(watcher.join());
    }
    EXPECT_NE(text.find("kein Wettkampf"), std::string::npos) << text;
}

// The export menu's "Anzahl Meldungen in Excel" opens the results export
// with its option chosen; it needs an open meet.
TEST_F(MainWindow, TheEntryCountWorkbookOpensTheResultsExport)
{
    const CmdRoute route = cmdRoute(15645, 0, 0, true);
    EXPECT_EQ(route.kind, CmdRouteKind::Dialog);
    EXPECT_EQ(route.templateId, 15910);
    EXPECT_EQ(route.param, 3213);
    EXPECT_EQ(cmdRoute(15645, 0, 0, false).kind, CmdRouteKind::NoMeet);
}

TEST_F(MainWindow, WithoutAMeetTheMeetMenusAreGray)
{
    HMENU bar = GetMenu(window);
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(GetMenuItemCount(bar), 9);
    for (int i = 1; i <= 5; ++i)
        EXPECT_TRUE(GetMenuState(bar, i, MF_BYPOSITION) & MF_GRAYED) << i;
    EXPECT_FALSE(GetMenuState(bar, 0, MF_BYPOSITION) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(bar, 6, MF_BYPOSITION) & MF_GRAYED); // Lenex stays
    for (int id : {11130, 11200, 11210, 15020, 19010, 19020, 19210})
        EXPECT_TRUE(GetMenuState(bar, id, MF_BYCOMMAND) & MF_GRAYED) << id;
    EXPECT_FALSE(GetMenuState(bar, 11120, MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_FALSE(GetMenuState(bar, 19230, MF_BYCOMMAND) & MF_GRAYED);
}

TEST_F(MainWindow, ShellRequestsAndProgressReachTheStatusBar)
{
    SendMessageA(window, APPM_SHELLREQUEST, SHELL_STATUS_TEXT, 19210);
    EXPECT_EQ(paneText(), "Programm-Information");
    SendMessageA(window, APPM_PROGRESS, PROGRESS_PERCENT, 40);
    int pane = -1;
    EXPECT_EQ(statusBarPercent(reinterpret_cast<HWND>(appState.statusBar), &pane), 40);
}

TEST_F(MainWindow, TheIdleAnimationStartsAndAClickStopsIt)
{
    appIdleAnimStart(window); // armed
    EXPECT_EQ(appIdleAnimState(), 7);
    SendMessageA(window, WM_TIMER, 7, 0); // five seconds later
    EXPECT_EQ(appIdleAnimState(), 8);
    SendMessageA(window, WM_TIMER, 8, 0); // one step
    SendMessageA(window, WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ(appIdleAnimState(), 0);
}

// The menu and the command table agree: a menu entry or key without a row
// ends in "Die Eingabemaske ... existiert nicht", a second row of a command
// is never reached, and a row without an entry is dead unless the table says
// who sends it. The rows of menu entries follow the menu's order.
void collectMenuCommands(HMENU menu, std::vector<int>* ids)
{
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        if (HMENU sub = GetSubMenu(menu, i)) {
            collectMenuCommands(sub, ids);
            continue;
        }
        const UINT id = GetMenuItemID(menu, i);
        if (id != 0 && id != static_cast<UINT>(-1)) // not a separator
            ids->push_back(static_cast<int>(id));
    }
}

TEST(CommandTableRows, EveryMenuCommandHasOneRowAndEveryRowAnEntry)
{
    HINSTANCE instance = GetModuleHandleA(nullptr);
    HMENU menu = LoadMenuA(instance, MAKEINTRESOURCEA(IDM_MAIN));
    ASSERT_NE(menu, nullptr);
    std::vector<int> menuOrder;
    collectMenuCommands(menu, &menuOrder);
    DestroyMenu(menu);
    ASSERT_GT(menuOrder.size(), 80u);
    std::set<int> keys;
    HACCEL table = LoadAcceleratorsA(instance, MAKEINTRESOURCEA(IDA_MAIN));
    ASSERT_NE(table, nullptr);
    ACCEL accel[16];
    const int keyCount = CopyAcceleratorTableA(table, accel, 16);
    for (int i = 0; i < keyCount; ++i)
        keys.insert(accel[i].cmd);
    EXPECT_TRUE(keys.count(CMD_HELP));

    // Rows without a menu entry, each with its sender in the table.
    const std::set<int> withoutEntry = {
        CMD_HELP,
        CMD_DMS_STARTLIST,
        CMD_COLLECTED_DATA_B,
        CMD_COLLECTED_DATA_C,
        CMD_LANE_ACTIVATION,
        CMD_SELECT_CLUBS,
        CMD_POINTS_TYPE,
        CMD_POINTS_IMPORT,
    };
    const std::set<int> inMenu(menuOrder.begin(), menuOrder.end());
    std::map<int, int> rows;
    std::vector<int> rowOrder;
    for (const CmdTableRow& row : cmdTableRows()) {
        ++rows[row.command];
        EXPECT_NE(row.proc == nullptr, row.run == nullptr) << row.command;
        if (inMenu.count(row.command))
            rowOrder.push_back(row.command);
        EXPECT_TRUE(inMenu.count(row.command) || keys.count(row.command) ||
                    withoutEntry.count(row.command))
            << "row " << row.command << " has no menu entry";
        EXPECT_FALSE(inMenu.count(row.command) && withoutEntry.count(row.command)) << row.command;
    }
    for (int id : inMenu)
        EXPECT_EQ(rows[id], 1) << "menu command " << id;
    for (int id : keys)
        EXPECT_EQ(rows[id], 1) << "key command " << id;
    for (int id : withoutEntry)
        EXPECT_EQ(rows[id], 1) << "command " << id;

    std::vector<int> firstInMenu;
    for (int id : menuOrder)
        if (std::find(firstInMenu.begin(), firstInMenu.end(), id) == firstInMenu.end())
            firstInMenu.push_back(id);
    EXPECT_EQ(rowOrder, firstInMenu);
}

TEST(AboutBox, ColourCount)
{
    bool more = true;
    EXPECT_EQ(appColourCount(8, &more), 256);
    EXPECT_FALSE(more);
    EXPECT_EQ(appColourCount(24, &more), 16777216);
    EXPECT_FALSE(more);
    EXPECT_EQ(appColourCount(32, &more), 16777216);
    EXPECT_TRUE(more);
}

} // namespace
