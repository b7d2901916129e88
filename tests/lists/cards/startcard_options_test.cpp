// The start cards' options by name: every named field reads the stored
// entry the dialog and the builder agree on, and the 24 stored numbers come
// back unchanged through the struct, the entries it does not name included.
#include "data/meet/dialogshared.h"
#include "lists/cards/startcards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

namespace {

TEST(StartCardOptionsByName, NamedFieldsReadTheirStoredEntries)
{
    const struct {
        int entry;
        int32_t StartCardOptions::*field;
    } kCases[] = {
        {2, &StartCardOptions::exporting}, {4, &StartCardOptions::kind},
        {5, &StartCardOptions::lane},      {6, &StartCardOptions::onlyPersons},
        {7, &StartCardOptions::cutOrder},  {8, &StartCardOptions::ageClass},
        {9, &StartCardOptions::blank},
    };
    for (const auto& c : kCases) {
        ListOptions stored = {};
        stored[c.entry] = 1000 + c.entry;
        const StartCardOptions o = startCardOptionsFromStored(stored);
        EXPECT_EQ(o.*c.field, 1000 + c.entry) << "entry " << c.entry;
    }
    const StartCardOptions none = startCardOptionsFromStored(nullptr);
    EXPECT_EQ(none.kind, 0);
    EXPECT_EQ(none.lane, 0);
}

TEST(StartCardOptionsByName, StoredNumbersComeBackUnchanged)
{
    ListOptions stored;
    for (int i = 0; i < kListOptionsCount; ++i)
        stored[i] = (i % 2 == 0 ? -1 : 1) * (i * 47 + 11); // every entry its own value
    // Written back into the stored list, as the dialogs do.
    ListOptions back;
    std::copy(std::begin(stored), std::end(stored), std::begin(back));
    startCardOptionsToStored(startCardOptionsFromStored(stored), back);
    for (int i = 0; i < kListOptionsCount; ++i)
        EXPECT_EQ(back[i], stored[i]) << "entry " << i;
}

} // namespace
