// The officials per session over a meet folder: the template list that the
// define dialog's counts build (turn judges per lane pairs, several turn
// teams), the standard order with its separator rows, what survives it
// (women's and men's forms, rows the user typed without a position) and
// what does not, copying a session, the block the lists read, and the grid
// rules of the officials dialog.
#include "app/people/officials.h"

#include "base/mem/movable.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/db/grid_model.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One record of the officials table as a plain value. The defaulted comparison covers all six
// fields, so a test can compare the whole table with an expected list in one step, order included.
struct Official {
    int32_t session, position, addition, gender;
    std::string name, club;
    bool operator==(const Official&) const = default;
};
// GoogleTest prints values through this operator when a comparison fails. Without it the report
// would show raw bytes instead of the fields.
std::ostream& operator<<(std::ostream& out, const Official& o)
{
    return out << "{" << o.session << "," << o.position << "," << o.addition << "," << o.gender
               << ",\"" << o.name << "\",\"" << o.club << "\"}";
}

// Tests prepare the table with write() or let the code build it, run one operation on the files,
// and read the result back in record order with table() or positions(). Only the grid test keeps a
// table open in slot.
class OfficialsMeet : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        // The officials code keeps state between calls, so it is reset before and after each test
        // to keep the tests independent of their order.
        appOfficialsResetState();
        // The two events give the meet sessions 1 and 2, and the template is expected for both.
        events({{"1"}, {"2", 2}});
    }
    void TearDown() override
    {
        gridFreeRecordList();
        if (slot >= 0)
            tableClose(slot);
        appOfficialsResetState();
        EventMeet::TearDown();
    }

    static void write(const std::vector<Official>& officials)
    {
        writeRowsFrom(TBL_WKKARI, nullptr, 0, officials, [](int s, int32_t n, const Official& o) {
            dbWriteNumber(s, n, KGR_SESSION, o.session);
            dbWriteNumber(s, n, KGR_TYPE, o.position);
            dbWriteNumber(s, n, KGR_NUMBER, o.addition);
            dbWriteNumber(s, n, KGR_GENDER, o.gender);
            dbWriteText(s, n, KGR_NAME, o.name.c_str());
            dbWriteText(s, n, KGR_CLUB, o.club.c_str());
        });
    }
    static std::vector<Official> table()
    {
        return readRows(TBL_WKKARI, nullptr, 0, [](int s, int32_t n) {
            return Official{dbGetNumber(s, n, KGR_SESSION), dbGetNumber(s, n, KGR_TYPE),
                            dbGetNumber(s, n, KGR_NUMBER),  dbGetNumber(s, n, KGR_GENDER),
                            text(s, n, KGR_NAME),           text(s, n, KGR_CLUB)};
        });
    }
    // The positions of a session in table order, each with its addition
    // ("7/2"); separators as "-".
    static std::vector<std::string> positions(int32_t session)
    {
        // Rows of other sessions are skipped but the table order is kept, so the result also
        // proves the order within the session.
        std::vector<std::string> out;
        for (const Official& o : table()) {
            if (o.session != session)
                continue;
            out.push_back(o.position == OFFICIAL_EMPTY
                              ? "-"
                              : std::to_string(o.position) + "/" + std::to_string(o.addition));
        }
        return out;
    }
    static std::vector<std::string> repeat(const std::string& text, int count)
    {
        return std::vector<std::string>(static_cast<size_t>(count), text);
    }
    static std::vector<std::string> join(std::initializer_list<std::vector<std::string>> parts)
    {
        std::vector<std::string> out;
        for (const auto& p : parts)
            out.insert(out.end(), p.begin(), p.end());
        return out;
    }

    int slot = -1;
};

TEST_F(OfficialsMeet, TheDefaultCountsBuildEverySessionInStandardOrder)
{
    appState.lanes = 8;
    ASSERT_EQ(appOfficialsCreate(appOfficialsCounts()), 1);
    const std::vector<std::string> expected = join({
        repeat("2/2", 2),
        {"3/1", "4/1"},
        repeat("5/2", 2), // referees .. stroke judges
        {"-", "6/1"},
        repeat("7/2", 8),
        repeat("8/2", 2), // timekeepers
        {"-"},
        repeat("10/2", 5), // finish judges
        {"-", "11/1"},
        repeat("12/2", 8), // turn judges
        {"-", "14/1", "16/1", "17/1"},
    });
    EXPECT_EQ(positions(1), expected);
    EXPECT_EQ(positions(2), expected);
    // Separator rows carry gender 0, while the officials of the template start with 2.
    for (const Official& o : table())
        EXPECT_EQ(o.gender, o.position == OFFICIAL_EMPTY ? 0 : 2);
    // Applying the standard order to a fresh template must be a no-op. The separators already
    // there are not doubled, and the rows without names are kept because they have a position.
    EXPECT_EQ(appOfficialsDefault(), 1);
    EXPECT_EQ(positions(1), expected) << "the standard order is kept as it is";
}

TEST_F(OfficialsMeet, TurnJudgesFollowLanesPerJudgeAndTurnTeams)
{
    struct Case {
        int32_t lanes, teams, lanesPerJudge;
        std::vector<std::string> turn;
    };
    // The number of turn judges is lanes divided by lanes per judge, rounded down: 8 / 2 gives 4
    // and 7 / 2 gives 3. Each turn team repeats the whole group of separator, position 11 and
    // judges, so 6 lanes with 2 teams give two groups of six.
    const Case cases[] = {
        {8, 1, 2, join({{"-", "11/1"}, repeat("12/3", 4)})},
        {7, 1, 2, join({{"-", "11/1"}, repeat("12/3", 3)})},
        {6, 2, 1, join({{"-", "11/1"}, repeat("12/2", 6), {"-", "11/1"}, repeat("12/2", 6)})},
        {8, 1, 0, join({{"-", "11/1"}, repeat("12/2", 8)})}, // below 1 counts as 1
    };
    for (const Case& c : cases) {
        // The previous case's table is removed, so every case is judged on a newly built one.
        dbDeleteTableFiles(TBL_WKKARI, nullptr);
        appState.lanes = c.lanes;
        // The last two of the eleven counts are the turn teams and the lanes per judge. The other
        // nine are 0, which leaves out the positions before the turn judges.
        int32_t counts[11] = {0, 0, 0, 0, 0, 0, 0, 0, 0, c.teams, c.lanesPerJudge};
        ASSERT_EQ(appOfficialsCreate(counts), 1);
        // Positions 14, 16 and 17 and their separator appear although nothing was asked for them,
        // so these counts do not control them.
        EXPECT_EQ(positions(1), join({c.turn, {"-", "14/1", "16/1", "17/1"}})) << c.lanes;
    }
}

TEST_F(OfficialsMeet, TheStandardOrderKeepsWhatWasTypedAndDropsOnlyEmptyRows)
{
    // The rows are out of order on purpose and each stands for one rule. A row with a name
    // survives even without a position, while a row of position 1 with no name and only blanks as
    // club counts as empty.
    write({
        {1, 10, 1, 1, "Zielrichterin", ""},
        {1, 2, OFFICIAL_ADDITION_WOMEN, 1, "Anna Schiedsrichterin", "SV Nord"},
        {1, 1, 0, 0, "", ""},             // an old separator
        {1, 0, 0, 2, "Ohne Einsatz", ""}, // typed without a position
        {1, 1, 0, 1, "", "  "},           // "- leer -" without text
        {1, 2, OFFICIAL_ADDITION_MEN, 2, "Bert", ""},
        {1, 7, 4, 1, "Zeitnehmerin", ""},
        {1, 3, 3, 2, "Sprecher", ""},
        {2, 0, 0, 0, "", ""},              // a spare row saved empty
        {100, 2, 1, 2, "Session 100", ""}, // outside the sessions
    });
    ASSERT_EQ(appOfficialsDefault(), 1);
    // Rows are sorted by position, with position 0 at the end. The women's and men's additions
    // stay, but the others are set anew: 3, 4 and 1 all become 2, and the row without a position
    // gets 1. The old separators go and a single new one stands before the finish judges. The
    // empty row of session 2 and the row of session 100 are dropped.
    const std::vector<Official> expected = {
        {1, 2, OFFICIAL_ADDITION_WOMEN, 1, "Anna Schiedsrichterin", "SV Nord"},
        {1, 2, OFFICIAL_ADDITION_MEN, 2, "Bert", ""},
        {1, 3, 2, 2, "Sprecher", ""},
        {1, 7, 2, 1, "Zeitnehmerin", ""},
        {1, 1, 0, 0, "", ""},
        {1, 10, 2, 1, "Zielrichterin", ""},
        {1, 0, 1, 2, "Ohne Einsatz", ""},
    };
    EXPECT_EQ(table(), expected);
    EXPECT_EQ(appOfficialsDefault(), 1);
    EXPECT_EQ(table(), expected) << "a second close changes nothing";
}

TEST_F(OfficialsMeet, CopyingReplacesTheTargetSessionAndTheListsReadTheBlock)
{
    EXPECT_EQ(appOfficialsLoad(0), nullptr) << "no table";
    EXPECT_EQ(appOfficialsCopySession(1, 2), 0);
    write({
        {1, 2, 2, 1, "Anna", "SV Nord"},
        {2, 3, 1, 2, "Alt", ""},
        {1, 4, 1, 2, "Carl", ""},
    });
    // The target's old row "Alt" is removed, not merged, and the copies follow the source rows in
    // their order.
    ASSERT_EQ(appOfficialsCopySession(1, 2), 1);
    EXPECT_EQ(table(), (std::vector<Official>{
                           {1, 2, 2, 1, "Anna", "SV Nord"},
                           {1, 4, 1, 2, "Carl", ""},
                           {2, 2, 2, 1, "Anna", "SV Nord"},
                           {2, 4, 1, 2, "Carl", ""},
                       }));

    // A session without officials gives null and not an empty block, so a caller must check the
    // handle before locking it.
    EXPECT_EQ(appOfficialsLoad(3), nullptr) << "no official of session 3";
    // The caller owns the returned handle. Pointers into the block, such as rows and the texts,
    // are used only between memLock and memUnlock, and memFree comes last.
    MemHandle handle = appOfficialsLoad(2);
    ASSERT_NE(handle, nullptr);
    auto* block = static_cast<OfficialsBlock*>(memLock(handle));
    ASSERT_EQ(block->count, 2);
    const OfficialRow* rows = officialsRows(block);
    EXPECT_EQ(rows[0].session, 2);
    EXPECT_EQ(rows[0].gender, 1);
    // After the copy session 2 occupies records 3 and 4, so its first row carries 3.
    EXPECT_EQ(rows[0].sortKey, 3) << "the record number";
    EXPECT_STREQ(officialsText(block, rows[0].nameOffset), "Anna");
    EXPECT_STREQ(officialsText(block, rows[0].clubOffset), "SV Nord");
    EXPECT_STREQ(officialsText(block, rows[1].nameOffset), "Carl");
    EXPECT_STREQ(officialsText(block, rows[1].clubOffset), "");
    // Each text is stored with its terminating zero: "Anna" takes 5 bytes, "SV Nord" 8, "Carl" 5
    // and the empty club 1, which makes 19.
    EXPECT_EQ(block->textBytes, 5 + 8 + 5 + 1);
    EXPECT_LT(appOfficialsCompare(&rows[1], &rows[0]), 0) << "a higher key goes behind";
    memUnlock(handle);
    memFree(handle);
}

TEST_F(OfficialsMeet, TheGridSavesEditedRowsGrowsAndCopiesThePositionDown)
{
    slot = dbOpenTable(TBL_WKKARI, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(slot, 0);
    // No record of session 2 exists yet. The list is still built, and the grid then consists of
    // spare rows only.
    ASSERT_EQ(gridBuildRecordList(slot, KGR_SESSION, 2), 1);
    ModelGrid grid(20);
    gridFillPageFromList(slot, grid, officialsGridColumns(), kOfficialsSpareRows);
    ASSERT_EQ(grid.rowCount(), kOfficialsSpareRows);

    grid.selectRow(0);
    EXPECT_EQ(officialsSaveRow(slot, grid), 0) << "an unedited row is not written";
    grid.typeValue(0, OFFICIAL_CELL_POSITION, 7);
    grid.type(0, OFFICIAL_CELL_NAME, "Erika");
    EXPECT_EQ(officialsSaveRow(slot, grid), 1);
    // Saving a row among the last spare rows adds another block of them, so the user does not run
    // out of rows.
    EXPECT_EQ(grid.rowCount(), 2 * kOfficialsSpareRows);

    grid.selectRow(1);
    // The position is taken from the row above, here the 7 of row 0. The new row still needs its
    // name before it is saved.
    EXPECT_EQ(officialsContinueRow(grid), 1);
    EXPECT_EQ(grid.value(1, OFFICIAL_CELL_POSITION), 7);
    grid.type(1, OFFICIAL_CELL_NAME, "Fritz");
    EXPECT_EQ(officialsSaveRow(slot, grid), 1);
    grid.selectRow(0);
    // Row 0 has no row above it to copy from.
    EXPECT_EQ(officialsContinueRow(grid), 0) << "not for the first row";
    // The table is closed first because table() opens it again by itself, and -1 tells TearDown
    // that nothing is left to close.
    tableClose(slot);
    slot = -1;
    // Session 2 was never typed. It comes from the filter of the record list built above, while
    // addition and gender stay 0.
    EXPECT_EQ(table(),
              (std::vector<Official>{{2, 7, 0, 0, "Erika", ""}, {2, 7, 0, 0, "Fritz", ""}}));
}

} // namespace
