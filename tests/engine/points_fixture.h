// A meet for the points tests: the event fixture meet with the reference
// files taken from the meet folder in place of the program's, and every
// points module's state dropped before and after each test.
#pragma once

#include "db/meetsettings.h"
#include "engine/points/dqreasons.h"
#include "engine/points/dsvsmk.h"
#include "engine/points/pointsformula.h"
#include "engine/points/pointsxml.h"
#include "engine/points/refdata.h"
#include "engine/points/rudolph.h"
#include "tests/data/event_fixture.h"

#include <string>

inline void pointsResetAll()
{
    refResetState();
    pointsXmlResetState();
    dqResetState();
    pointsDsvSmkTable(false);
}

class PointsMeet : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        pointsResetAll();
        refSetFolder(folder.path().c_str());
    }
    void TearDown() override
    {
        pointsResetAll();
        EventMeet::TearDown();
    }

    // Writes a reference file; the meet folder stands for the program's.
    void reference(const char* name, const std::string& text) const { folder.write(name, text); }
    static void system(int value) { meetSetValue(MS_POINTS_SYSTEM, value); }
};
