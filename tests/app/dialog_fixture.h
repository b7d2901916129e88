// The fixture of the dialog tests that open a dialog through the program's
// command table on an open meet: the test settings key, the control
// library, the meet state on a fresh meet folder with the table layer, and
// every command registered.
#pragma once

#include "app/appstartup.h"
#include "app/shell_win.h"

#include "base/appstate.h"
#include "base/settings/settings.h"
#include "controls/toolkit.h"
#include "data/events/eventlist.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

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

    TestFolder folder;
};
