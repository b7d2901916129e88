// The events of the meet collected for the console's meeting: the events
// the console takes, their numbers, distances, stroke and gender letters,
// and the meeting title.
#include "timing/colorado/colosend.h"

#include "tests/lists/startlist_fixture.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class ColoradoCollect : public StartListMeet {
  protected:
    static void wsvTexts(const std::vector<std::string>& texts)
    {
        const int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, -1, nullptr);
        ASSERT_GE(s, 0);
        for (size_t i = 0; i < texts.size() && static_cast<int32_t>(i) < dbRecordCount(s); ++i)
            (void)dbWriteText(s, static_cast<int32_t>(i + 1), WK_WSV, texts[i].c_str());
        tableClose(s);
        evlRelease();
    }
};

TEST_F(ColoradoCollect, TheEventsTheConsoleTakes)
{
    // 100 m freestyle women, 4 x 50 m breaststroke men, a 15 m children's
    // event, and one whose WSV text is too short.
    events({{"1", 100, 1, 1}, {"2", 50, 3, 2, 1, 0, 4}, {"3", 15, 1, 1}, {"4", 50, 1, 1}});
    wsvTexts({"100 F W", "4*50 B M", "15 F W", "F W"});
    ColoUploadBlock block{};
    ASSERT_EQ(coloCollectUploadEvents(&block), 2);
    EXPECT_EQ(block.events[0].event, 1);
    EXPECT_EQ(block.events[0].distance, 100);
    EXPECT_EQ(block.events[0].stroke, 'F');
    EXPECT_EQ(block.events[0].gender, 'W');
    EXPECT_EQ(block.events[1].event, 2);
    EXPECT_EQ(block.events[1].legs, 4);
    EXPECT_EQ(block.events[1].distance, 50);
    EXPECT_EQ(block.events[1].stroke, 'B');
    EXPECT_EQ(block.events[1].gender, 'M');
    // "2026 Bezirksmeisterschaften 2026" cut to 20 characters.
    EXPECT_STREQ(block.title, "2026 Bezirksmeisters");
}

} // namespace
