// The rules of the selection dialogs over a meet of two sessions: the lines
// listed (all sessions, or only the current one), the line a preset value
// preselects, the marks and the value that selected lines give, the club
// block and the CSV event names.
#include "base/mem/movable.h"
#include "engine/select/selection.h"
#include "tests/data/event_fixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class Selection : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        // Session 1: events 1-3, session 2: events 4-5.
        events({{"1", 1}, {"2", 1}, {"3", 1}, {"4", 2}, {"5", 2}});
    }
    static std::string marks(const EvlLocked& list)
    {
        std::string out;
        for (const EventRow& row : list)
            out += row.selected ? 'x' : '.';
        return out;
    }
};

TEST_F(Selection, LinesOfAllSessionsOrOfTheCurrentOne)
{
    EvlLocked list;
    ASSERT_TRUE(list.ok());
    const SelectionLines all = selectLines(list, 0);
    EXPECT_EQ(all.sessions, (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(all.events, (std::vector<int32_t>{0, 1, 2, 3, 4}));
    const SelectionLines second = selectLines(list, 2);
    EXPECT_EQ(second.sessions, std::vector<int32_t>{2});
    EXPECT_EQ(second.events, (std::vector<int32_t>{3, 4}));
}

TEST_F(Selection, PresetValuesSelectTheirLineOrNothing)
{
    EvlLocked list;
    const SelectionLines all = selectLines(list, 0);
    const SelectionLines second = selectLines(list, 2);
    const struct {
        const SelectionLines* lines;
        int32_t value;
        int list, line;
    } cases[] = {
        {&all, -1000, 1, 0}, {&all, -2, 1, 2},   {&all, -3, 0, 0},    {&all, 4, 2, 3},
        {&all, 6, 0, 0},     {&all, 0, 0, 0},    {&second, -2, 1, 1}, {&second, -1, 0, 0},
        {&second, 5, 2, 1},  {&second, 2, 0, 0}, // event 2 is not listed in session 2
    };
    for (const auto& c : cases) {
        const SelectionPreset p = selectPreset(list, *c.lines, c.value);
        EXPECT_EQ(p.list, c.list) << c.value;
        EXPECT_EQ(p.line, c.line) << c.value;
    }
}

TEST_F(Selection, SelectedLinesBecomeMarksAndAValue)
{
    EvlLocked list;
    const SelectionLines all = selectLines(list, 0);
    const struct {
        std::vector<bool> sessions, events;
        int32_t value, count;
        const char* marks;
    } cases[] = {
        {{true, false, false}, {}, -1000, 5, "xxxxx"},
        {{false, false, true}, {}, -2, 2, "...xx"},
        {{false, false, false}, {false, true, false, false, true}, 2, 2, ".x..x"},
        // An event line before the selected session gives the event's value.
        {{false, false, true}, {true, false, false, false, false}, 1, 3, "x..xx"},
        {{false, false, false}, {false, false, false, false, false}, 0, 0, "....."},
    };
    for (const auto& c : cases) {
        const SelectionResult r = selectApply(list, all, c.sessions, c.events);
        EXPECT_EQ(r.value, c.value) << c.marks;
        EXPECT_EQ(r.count, c.count) << c.marks;
        EXPECT_EQ(marks(list), c.marks);
    }

    // With session 2 current its single line stands for the whole session.
    const SelectionLines second = selectLines(list, 2);
    const SelectionResult r = selectApply(list, second, {false, true}, {false, false});
    EXPECT_EQ(r.value, -2);
    EXPECT_EQ(r.count, 2);
    EXPECT_EQ(marks(list), "...xx");
}

TEST(SelectionBlocks, ClubBlockAndCsvNames)
{
    EXPECT_EQ(selectClubBlock({}), nullptr);
    MemHandle block = selectClubBlock({17, 4, 9});
    ASSERT_NE(block, nullptr);
    const auto* v = static_cast<const int32_t*>(memLock(block));
    EXPECT_EQ(std::vector<int32_t>(v, v + 5), (std::vector<int32_t>{5, 2, 17, 4, 9}));
    memUnlock(block);
    memFree(block);

    const std::vector<std::vector<std::string>> rows = {
        {"5 km Damen", "a"}, {"5 KM damen", "b"}, {"10 km", "c"}, {}, {"5 km Damen", "d"},
    };
    EXPECT_EQ(selectCsvEventNames(rows),
              (std::vector<std::string>{"5 km Damen", "10 km", "5 km Damen"}));
}

} // namespace
