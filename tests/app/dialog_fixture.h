// The fixture of the dialog tests that open a dialog through the program's
// command table on an open meet: the test settings key, the control
// library, the meet state on a fresh meet folder with the table layer, and
// every command registered; and the end of a main window that a test made.
#pragma once

#include "app/shell/appstartup.h"
#include "app/shell/shell_win.h"

#include "base/appstate.h"
#include "base/settings/settings.h"
#include "controls/statusbar.h"
#include "controls/toolkit.h"
#include "data/events/eventlist.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "lists/preview/preview_win.h"
#include "tests/support/meet_tables.h"
#include "tests/support/test_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The visible dialog ("zivcDialog") of the thread that the owner owns, looked
// for until it shows; null after 20 s.
inline HWND waitOwnedDialog(DWORD thread, HWND owner)
{
    struct Search {
        HWND owner;
        HWND found;
        static BOOL CALLBACK find(HWND window, LPARAM param)
        {
            auto* s = reinterpret_cast<Search*>(param);
            char name[32] = "";
            GetClassNameA(window, name, sizeof name);
            if (std::string(name) == "zivcDialog" && IsWindowVisible(window) &&
                GetWindow(window, GW_OWNER) == s->owner) {
                s->found = window;
                return FALSE;
            }
            return TRUE;
        }
    } search = {owner, nullptr};
    waitFor([&] {
        EnumThreadWindows(thread, Search::find, reinterpret_cast<LPARAM>(&search));
        return search.found != nullptr;
    });
    return search.found;
}

// Ends the main window that a test made: the window, the window classes
// of the main window and the preview, and the background's picture.
inline void endTestMainWindow(HWND window)
{
    if (IsWindow(window))
        DestroyWindow(window);
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageA(&msg);
    UnregisterClassA(kMainWindowClass, GetModuleHandleA(nullptr));
    UnregisterClassA(kPreviewWindowClass, GetModuleHandleA(nullptr));
    appPaintBackground(nullptr, nullptr);
}

// The text of pane 0 of the main window's status bar; "?" without one.
inline std::string statusPaneText()
{
    StatusPaneState pane;
    if (!statusBarPane(reinterpret_cast<HWND>(appState.statusBar), 0, &pane))
        return "?";
    return pane.text;
}

class MeetDialogTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        regSetProgramKey("Software\\Kelvara\\Tavena2Test");
        regCreateTree();
        HINSTANCE instance = GetModuleHandleA(nullptr);
        ctlInit(instance);
        ASSERT_EQ(appStateBegin(reinterpret_cast<ModuleHandle>(instance)), 1);
        appStateFinish();
        evlSetDataFolder(folder.path().c_str());
        dbInit(0, nullptr, folder.path().c_str());
        appSetMeetOpen(true);
        cmdRegisterAll();
    }
    void TearDown() override
    {
        cmdResetTable();
        appSetMeetOpen(false);
        evlRelease();
        dbShutdown(0);
        evlSetDataFolder("");
        for (void* gdi :
             {static_cast<void*>(appState.fontSmall), static_cast<void*>(appState.fontFixed)})
            if (gdi)
                DeleteObject(static_cast<HGDIOBJ>(gdi));
        appStateShutdown();
        RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\Kelvara\\Tavena2Test");
    }

    // Session 1 on 14.03.2026 in wkabs.
    static void writeSession()
    {
        const int abs = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(abs, 0);
        dbGoOrAppend(abs, 1);
        dbWriteNumber(abs, 1, ABS_NUMBER, 1);
        dbWriteText(abs, 1, ABS_DATE, "14.03.2026");
        tableClose(abs);
    }
    // Events 1 to count of session 1 in wkdef: 100 m freestyle for women,
    // single swims, each with `splits` split times.
    static void writeFreestyleEvents(int32_t count, int32_t splits = 0)
    {
        const int def = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(def, 0);
        for (int32_t n = 1; n <= count; ++n) {
            dbGoOrAppend(def, n);
            dbWriteText(def, n, WK_NR, std::to_string(n).c_str());
            dbWriteNumber(def, n, WK_ABS, 1);
            dbWriteNumber(def, n, WK_LAENGE, 100);
            dbWriteNumber(def, n, WK_VW_STR, 1);
            dbWriteNumber(def, n, WK_VW_GES, 1);
            dbWriteNumber(def, n, WK_MODE_ZM, 1);
            if (splits > 0)
                dbWriteNumber(def, n, WK_NUM_ZW, splits);
        }
        tableClose(def);
    }
    static void writeFreestyleEvent(int32_t splits = 0) { writeFreestyleEvents(1, splits); }
    // Club 1 "SV Musterstadt" and its swimmers 1, 2, ... with these
    // surnames, each "Eva", a woman born 2010.
    static void writeClubSwimmers(const std::vector<const char*>& names)
    {
        const int clubs = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(clubs, 0);
        dbGoOrAppend(clubs, 1);
        dbWriteNumber(clubs, 1, VER_ID, 1);
        dbWriteText(clubs, 1, VER_NAME, "SV Musterstadt");
        tableClose(clubs);
        const int persons = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(persons, 0);
        for (int32_t n = 1; n <= static_cast<int32_t>(names.size()); ++n) {
            dbGoOrAppend(persons, n);
            dbWriteNumber(persons, n, PER_ID, n);
            dbWriteNumber(persons, n, PER_CLUB, 1);
            dbWriteText(persons, n, PER_LAST_NAME, names[static_cast<size_t>(n - 1)]);
            dbWriteText(persons, n, PER_FIRST_NAME, "Eva");
            dbWriteText(persons, n, PER_GENDER, "W");
            dbWriteNumber(persons, n, PER_BIRTH_YEAR, 2010);
        }
        tableClose(persons);
    }

    TestFolder folder;
};
