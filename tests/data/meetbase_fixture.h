// The event fixture meet with a text block of its own in appState and the
// meet base records written by the test, for the tests of the base settings
// and of meet opening. The meet globals these load are reset afterwards.
#pragma once

#include "base/appstate.h"
#include "controls/mask.h"
#include "data/meet/meetopen.h"
#include "tests/data/event_fixture.h"
#include "tests/support/textblock_scope.h"

#include <cstring>

class MeetBaseTest : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        texts_ = AppTextBlock{};
        textScope_.point(&texts_);
    }
    void TearDown() override
    {
        textScope_.restore();
        meetReleaseHold(); // the folder goes with the test
        appState.openWater = appState.meetYear = appState.eventCount = 0;
        appState.enmOn = appState.naHandling = appState.reactionTimes = 0;
        appState.laneZeroFirst = appState.currentSession = 0;
        dbSetTimeTextMode(0);
        ctlMaskInputMode(0);
        EventMeet::TearDown();
    }

    // Writes the meet base record of id.
    static void base(int id, const char* text)
    {
        ASSERT_EQ(meetSetBase(-1, id, text, static_cast<int>(std::strlen(text)), 0), 0);
    }

    AppTextBlock texts_;
    TextBlockScope textScope_;
};
