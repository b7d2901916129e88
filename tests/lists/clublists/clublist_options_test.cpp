// The club lists' options by name: every named field reads the stored entry
// the commands, the dialog and the builders agree on, and the 24 stored
// numbers come back unchanged through the struct, unused entries included.
#include "data/meet/dialogshared.h"
#include "lists/clublists/clublists.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

TEST(ClubListOptionsByName, NamedFieldsReadTheirStoredEntries)
{
    const struct {
        int entry;
        int32_t ClubListOptions::*field;
    } kCases[] = {
        {0, &ClubListOptions::firstPage},
        {5, &ClubListOptions::points},
        {6, &ClubListOptions::allPersons},
        {8, &ClubListOptions::heatStartTimes},
    };
    for (const auto& c : kCases) {
        ListOptions stored = {};
        stored[c.entry] = 1000 + c.entry;
        const ClubListOptions o = clubListOptionsFromStored(stored);
        EXPECT_EQ(o.*c.field, 1000 + c.entry) << "entry " << c.entry;
    }
    const ClubListOptions none = clubListOptionsFromStored(nullptr);
    EXPECT_EQ(none.points, 0);
    EXPECT_EQ(none.heatStartTimes, 0);
}

TEST(ClubListOptionsByName, StoredNumbersComeBackUnchanged)
{
    ListOptions stored;
    for (int i = 0; i < kListOptionsCount; ++i)
        stored[i] = (i % 2 == 0 ? -1 : 1) * (i * 41 + 3); // every entry its own value
    // Written back into the stored list, as the dialogs do.
    ListOptions back;
    std::copy(std::begin(stored), std::end(stored), std::begin(back));
    clubListOptionsToStored(clubListOptionsFromStored(stored), back);
    for (int i = 0; i < kListOptionsCount; ++i)
        EXPECT_EQ(back[i], stored[i]) << "entry " << i;
}

} // namespace
