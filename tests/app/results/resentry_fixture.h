// The fixture of the result-entry dialog tests: result entry alone in the
// command table (the protocol step's print and session-end dialogs have
// tests of their own), the program's key hook, and a meet with one 100 m
// event of one split time whose heat 1 has lane 1 empty and swimmers 1 to 3
// ("Albers", "Brandt", "Claasen" of club 1) on lanes 2 to 4. The dialog
// opens on that event without the event selection.
#pragma once

#include "tests/app/dialog_fixture.h"

#include "app/results/resentry_win.h"
#include "app/shell/cmdtable.h"
#include "controls/runner.h"
#include "engine/protocol/protbuild.h"
#include "resources/commands.h"
#include "tests/support/meet_tables.h"

#include <vector>

constexpr int32_t kEntryLanes = 4;

class ResultEntryMeet : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        cmdResetTable();
        const DirectCommand resultEntry[] = {{CMD_RESULT_ENTRY, cmdRunResultEntry}};
        cmdAddDirect(resultEntry, 1);
        protSetSessionEndHook(nullptr);
        hook_ = SetWindowsHookExA(WH_MSGFILTER, appMsgFilterHook, nullptr, GetCurrentThreadId());
        appState.msgFilterHook = reinterpret_cast<HookHandle>(hook_);
        appState.lanes = kEntryLanes;
        evlApplyMeetSettings(appState);
        ASSERT_NO_FATAL_FAILURE(writeSession());
        ASSERT_NO_FATAL_FAILURE(writeFreestyleEvent(1));
        ASSERT_NO_FATAL_FAILURE(writeClubSwimmers({"Albers", "Brandt", "Claasen"}));
        // Heat 1: the header row, then lane n as result n.
        std::vector<NumberRow> heat = {{{RES_HEAT, 1}, {RES_LANE, 0}}};
        for (int32_t lane = 1; lane <= kEntryLanes; ++lane) {
            NumberRow row = {{RES_HEAT, 1}, {RES_LANE, lane}, {RES_ID, lane}};
            if (lane >= 2)
                row.insert(row.end(), {{RES_CLUB, 1}, {RES_PERSON, lane - 1}});
            heat.push_back(row);
        }
        writeNumberRows(TBL_WR, "1", heat);
        evlRelease();
        appState.skipEventSelection = 1;
        appState.currentEvent = 1;
    }
    void TearDown() override
    {
        UnhookWindowsHookEx(hook_);
        appState.msgFilterHook = nullptr;
        MeetDialogTest::TearDown();
    }

    HHOOK hook_ = nullptr;
};
