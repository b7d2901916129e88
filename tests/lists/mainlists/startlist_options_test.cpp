// The start list's options by name: every named field reads the stored entry
// the dialog and the builder agree on, and the 24 stored numbers come back
// unchanged through the struct, the entries it does not name and unusual
// values included, also through the meet setting "S15100".
#include "tests/lists/startlist_fixture.h"

#include "data/meet/dialogshared.h"
#include "db/meetsettings.h"
#include "lists/mainlists/startlist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

namespace {

TEST(StartListOptionsByName, NamedFieldsReadTheirStoredEntries)
{
    const struct {
        int entry;
        int32_t StartListOptions::*field;
    } kCases[] = {
        {0, &StartListOptions::firstPage},         {1, &StartListOptions::selection},
        {2, &StartListOptions::finalsList},        {5, &StartListOptions::titlePages},
        {6, &StartListOptions::standardTitlePage}, {7, &StartListOptions::clubsByRegion},
        {8, &StartListOptions::eventOrderAtStart}, {9, &StartListOptions::eventOrderInSession},
        {10, &StartListOptions::requiredTimes},    {11, &StartListOptions::records},
        {12, &StartListOptions::lastNameFirst},    {13, &StartListOptions::ageGroupWithYear},
        {14, &StartListOptions::heatStartTimes},   {15, &StartListOptions::emptyLanes},
        {16, &StartListOptions::noEntryTimes},     {17, &StartListOptions::underlineHeats},
        {18, &StartListOptions::skipEmptyEvents},  {19, &StartListOptions::entryListFirst},
        {23, &StartListOptions::heatResults},
    };
    for (const auto& c : kCases) {
        ListOptions stored = {};
        stored[c.entry] = 1000 + c.entry;
        const StartListOptions o = startListOptionsFromStored(stored);
        EXPECT_EQ(o.*c.field, 1000 + c.entry) << "entry " << c.entry;
    }
}

TEST(StartListOptionsByName, StoredNumbersComeBackUnchanged)
{
    ListOptions stored;
    for (int i = 0; i < kListOptionsCount; ++i)
        stored[i] = (i % 3 == 0 ? -1 : 1) * (i * 37 + 5); // every entry its own value
    stored[1] = kStartListFinals;
    stored[18] = -1; // a box entry the finals write as -1
    // Written back into the stored list, as the dialogs do.
    ListOptions back;
    std::copy(std::begin(stored), std::end(stored), std::begin(back));
    startListOptionsToStored(startListOptionsFromStored(stored), back);
    for (int i = 0; i < kListOptionsCount; ++i)
        EXPECT_EQ(back[i], stored[i]) << "entry " << i;
}

class StartListOptionsStored : public StartListMeet {};

TEST_F(StartListOptionsStored, TheMeetSettingHoldsTheSameNumbersAsBefore)
{
    StartListOptions o;
    o.firstPage = 3;
    o.selection = kStartListAllEvents;
    o.finalsList = -7;
    o.lastNameFirst = 1;
    o.underlineHeats = 1;
    o.heatResults = 1;
    // Entries 4 and 21 are no list's: the stored list keeps what it holds.
    ListOptions stored = {};
    stored[4] = 4;
    stored[21] = 21;
    startListOptionsToStored(o, stored);
    ASSERT_EQ(meetListOptionsWrite(15100, stored, kListOptionsCount), 1);

    char raw[120] = "";
    meetIniAccess(0, 0, "Settings", "S15100", raw, sizeof raw);
    EXPECT_EQ(std::string(raw), "3,-1000,-7,0,4,0,0,0,0,0,0,0,1,0,0,0,0,1,0,0,0,21,0,1");

    ListOptions read = {};
    ASSERT_EQ(meetListOptionsRead(15100, read, kListOptionsCount), kListOptionsCount);
    const StartListOptions back = startListOptionsFromStored(read);
    EXPECT_EQ(back.firstPage, 3);
    EXPECT_EQ(back.selection, kStartListAllEvents);
    EXPECT_EQ(back.finalsList, -7);
    EXPECT_EQ(read[4], 4);
    EXPECT_EQ(back.lastNameFirst, 1);
    EXPECT_EQ(back.underlineHeats, 1);
    EXPECT_EQ(read[21], 21);
    EXPECT_EQ(back.heatResults, 1);
    EXPECT_EQ(back.records, 0);
}

} // namespace
