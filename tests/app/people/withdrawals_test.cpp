// The rules of the withdrawals dialog over a small seeded meet: the starts
// of a swimmer from entry lists and start lists with their texts, which
// statuses a start takes, what a withdrawal writes into the entry list
// (and how seeding then puts the swimmer into heat 9990), what reaches the
// protocol builder for a start list, and the question that applies or
// drops the changes.
#include "app/people/withdrawals.h"
#include "data/meet/dialogshared.h"

#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryentries.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "engine/seed/seedassign.h"
#include "engine/seed/seedheats.h"
#include "resources/string_ids.h"
#include "tests/data/event_fixture.h"
#include "tests/db/grid_model.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kClub = 7;

struct StatusCall {
    std::string key;
    int mode;
    int32_t record, club, person;
    int type;
};
std::vector<StatusCall> g_statusCalls;

int recordStatus(const char* key, int mode, int32_t record, int32_t club, int32_t person, int type)
{
    g_statusCalls.push_back({key, mode, record, club, person, type});
    return 1;
}

class WithdrawMeet : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        g_statusCalls.clear();
        withdrawalsSetResultWriter(recordStatus);
        const int c = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(c, 0);
        dbWriteNumber(c, 1, VER_ID, kClub);
        dbWriteText(c, 1, VER_NAME, "SV Nord");
        tableClose(c);
        const int s = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        for (int i = 1; i <= 3; ++i) {
            dbWriteNumber(s, i, PER_ID, i);
            dbWriteNumber(s, i, PER_CLUB, kClub);
            dbWriteText(s, i, PER_LAST_NAME, ("Name" + std::to_string(i)).c_str());
            dbWriteText(s, i, PER_GENDER, "W");
            dbWriteNumber(s, i, PER_BIRTH_YEAR, 2010);
        }
        tableClose(s);
        // Event 1 (session 1) stays an entry list, event 2 (session 2) is
        // seeded; persons 1 to 3 are entered in both.
        events({{"1"}, {"2", 2}});
        for (const char* key : {"1", "2"})
            entries(key);
        evlSelect(-1000);
        ASSERT_EQ(seedAssignHeats(SEED_MODE_LISTS, 0, 0), 1);
    }
    void TearDown() override
    {
        withdrawalsResetState();
        personRelease();
        clubRelease();
        EventMeet::TearDown();
    }

    static void entries(const char* key)
    {
        const int s = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        int32_t n = dbRecordCount(s);
        for (int i = 1; i <= 3; ++i) {
            ++n;
            dbWriteNumber(s, n, MEL_ID, n);
            dbWriteNumber(s, n, MEL_CLUB, kClub);
            dbWriteNumber(s, n, MEL_PERSON, i);
            dbWriteText(s, n, MEL_EVENT, key);
            dbWriteNumber(s, n, MEL_TIME, 600000 + 10000 * i);
        }
        tableClose(s);
    }
    // Seeds the event at the 1-based position.
    static void seed(int32_t position)
    {
        evlSelect(position);
        ASSERT_EQ(seedAssignHeats(SEED_MODE_SEED, 0, 0), 1);
    }
    // A field of the person's row in a per-event table; -1 when absent.
    static int32_t fieldOf(int code, const char* key, int32_t person, int personField, int field)
    {
        const int s = dbOpenTable(code, DB_OPEN_ONLY, -1, key);
        if (s < 0)
            return -1;
        int32_t value = -1;
        for (int32_t n = 1; n <= dbRecordCount(s); ++n)
            if (dbGetNumber(s, n, personField) == person)
                value = dbGetNumber(s, n, field);
        tableClose(s);
        return value;
    }
    static void setResult(const char* key, int32_t person, int field, int32_t value)
    {
        const int s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, key);
        ASSERT_GE(s, 0);
        for (int32_t n = 1; n <= dbRecordCount(s); ++n)
            if (dbGetNumber(s, n, RES_PERSON) == person)
                dbWriteNumber(s, n, field, value);
        tableClose(s);
    }
    static WithdrawalRows collect(int32_t person)
    {
        WithdrawalRows rows;
        withdrawalsCollect(kClub, person, rows);
        return rows;
    }
    static std::vector<std::string> cells(const WithdrawalRow& row)
    {
        std::vector<std::string> out;
        for (int cell : {WITHDRAW_CELL_SESSION, WITHDRAW_CELL_EVENT, WITHDRAW_CELL_HEAT,
                         WITHDRAW_CELL_LANE, WITHDRAW_CELL_OLD})
            out.push_back(withdrawalCellText(row, cell));
        return out;
    }
};

TEST_F(WithdrawMeet, StartsComeFromEntryListsAndStartListsWithTheirTexts)
{
    // Person 2 withdrawn before seeding: heat 9990 of event 2.
    ASSERT_EQ(qryUpdateEntryListInfo("2", 1, 2, kClub, 2, MLI_INFO_WITHDRAWN), 1);
    seed(2);
    setResult("2", 1, RES_TYPE, 2);
    setResult("2", 3, RES_TIME, 655000);

    const WithdrawalRows one = collect(1);
    ASSERT_EQ(one.size(), 2u);
    EXPECT_EQ(one[0].source, WITHDRAW_SOURCE_ENTRY_LIST);
    EXPECT_EQ(one[1].source, WITHDRAW_SOURCE_RESULTS);
    EXPECT_EQ(one[0].lane, 1) << "the place in the entry list";
    EXPECT_EQ(cells(one[0]), (std::vector<std::string>{"1", "1", "0", "1", "M-Liste"}));
    const std::string heat = std::to_string(one[1].heat);
    EXPECT_GE(one[1].heat, 1);
    EXPECT_LT(one[1].heat, 9000);
    EXPECT_EQ(cells(one[1]),
              (std::vector<std::string>{"2", "2", heat, std::to_string(one[1].lane), "dq"}));
    EXPECT_EQ(one[1].oldStatus, 2);

    const WithdrawalRows two = collect(2);
    ASSERT_EQ(two.size(), 2u);
    EXPECT_EQ(two[1].heat, kWithdrawnHeat);
    EXPECT_EQ(cells(two[1]), (std::vector<std::string>{"2", "2", "Liste", "Liste", "ab"}));
    EXPECT_EQ(two[1].oldStatus, 6) << "seeding marks both withdrawals as without proof";

    const WithdrawalRows three = collect(3);
    ASSERT_EQ(three.size(), 2u);
    EXPECT_EQ(withdrawalCellText(three[1], WITHDRAW_CELL_OLD), " 1:05,50");
    EXPECT_EQ(three[1].oldStatus, 0);

    EXPECT_TRUE(collect(9).empty()) << "no starts of another person";
    evlRelease();
    dbDeleteTableFiles(TBL_WKDEF, nullptr);
    evlRelease();
    WithdrawalRows none = one;
    EXPECT_EQ(withdrawalsCollect(kClub, 1, none), 0) << "no events, no starts";
    EXPECT_TRUE(none.empty());
}

TEST_F(WithdrawMeet, ANewStatusIsTakenOnlyByNormalNotStartedAndWithdrawnStarts)
{
    struct Case {
        int32_t oldStatus, chosen, expected;
    };
    const Case cases[] = {
        {0, 3, 3}, {0, 6, 6}, {0, 1, 1}, {3, 0, 0},
        {6, 3, 3}, {1, 0, 0}, {2, 3, 2}, // disqualified keeps "dq"
        {4, 0, 4},                       // gave up
        {5, 3, 5},                       // out of competition
        {0, 2, 0},                       // a value the list does not offer
    };
    for (const Case& c : cases) {
        WithdrawalRow row = {};
        row.oldStatus = row.newStatus = c.oldStatus;
        EXPECT_EQ(withdrawalTakeStatus(row, c.chosen), c.expected != c.oldStatus ? 1 : 0)
            << c.oldStatus << " -> " << c.chosen;
        EXPECT_EQ(row.newStatus, c.expected) << c.oldStatus << " -> " << c.chosen;
    }
}

TEST_F(WithdrawMeet, EntryListBitsReadBackAsTheStatusChosen)
{
    // Bits 1, 2, 4 and 128 of the row stay whatever is chosen.
    for (int32_t other : {0, 1 | 2 | 4 | 128}) {
        for (int32_t before : {0, 8, 16, 24}) {
            for (int32_t status : {0, 3, 6}) {
                const int32_t info = withdrawalEntryListInfo(other | before, status);
                EXPECT_EQ(info & ~24, other);
                EXPECT_EQ(withdrawalEntryListStatus(info), status) << before << " " << status;
            }
            // Not started: an entry list knows only withdrawals.
            EXPECT_EQ(withdrawalEntryListStatus(withdrawalEntryListInfo(other | before, 1)), 3);
        }
    }
}

TEST_F(WithdrawMeet, WithdrawingBeforeSeedingMarksTheEntryListAndSeedingMovesTheSwimmerOut)
{
    WithdrawalRows rows = collect(1);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(withdrawalTakeStatus(rows[0], 1), 1); // "n.a." before the start list exists
    uiDoubleAnswer(IDS_23813, 1);
    EXPECT_EQ(withdrawalsApply(nullptr, rows), 1);
    EXPECT_EQ(rows[0].oldStatus, rows[0].newStatus);
    EXPECT_TRUE(g_statusCalls.empty()) << "entry lists do not go through the protocol builder";
    EXPECT_EQ(fieldOf(TBL_WM, "1", 1, MLI_PERSON, MLI_INFO), MLI_INFO_WITHDRAWN);
    EXPECT_EQ(fieldOf(TBL_WM, "2", 1, MLI_PERSON, MLI_INFO), 0) << "the other event untouched";

    seed(1);
    EXPECT_EQ(fieldOf(TBL_WR, "1", 1, RES_PERSON, RES_HEAT), kWithdrawnHeat);
    EXPECT_EQ(fieldOf(TBL_WR, "1", 1, RES_PERSON, RES_TYPE), 6);
    EXPECT_LT(fieldOf(TBL_WR, "1", 2, RES_PERSON, RES_HEAT), 9000);

    // Back to normal after seeding: the result row goes to the protocol
    // builder with its record, club and person; the heat stays.
    rows = collect(1);
    ASSERT_EQ(rows.size(), 2u);
    ASSERT_EQ(rows[0].source, WITHDRAW_SOURCE_RESULTS);
    EXPECT_EQ(withdrawalTakeStatus(rows[0], 0), 1);
    uiDoubleAnswer(IDS_23813, 1);
    EXPECT_EQ(withdrawalsApply(nullptr, rows), 1);
    ASSERT_EQ(g_statusCalls.size(), 1u);
    const StatusCall& call = g_statusCalls[0];
    EXPECT_EQ(call.key, "1");
    EXPECT_EQ(call.mode, 1);
    EXPECT_EQ(call.record, rows[0].recordNumber);
    EXPECT_EQ(call.club, kClub);
    EXPECT_EQ(call.person, 1);
    EXPECT_EQ(call.type, 0);
}

TEST_F(WithdrawMeet, ApplyingAsksOnceAndNoDropsEveryChange)
{
    seed(2);
    WithdrawalRows rows = collect(2);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(withdrawalsApply(nullptr, rows), 0);
    EXPECT_TRUE(uiDoubleCalls("msgBox").empty()) << "nothing changed, nothing asked";

    withdrawalTakeStatus(rows[0], 6);
    withdrawalTakeStatus(rows[1], 3);
    uiDoubleAnswer(IDS_23813, 0);
    EXPECT_EQ(withdrawalsApply(nullptr, rows), 0);
    EXPECT_EQ(uiDoubleCalls("msgBox").size(), 1u);
    EXPECT_EQ(rows[0].newStatus, 0);
    EXPECT_EQ(rows[1].newStatus, 0);
    EXPECT_EQ(fieldOf(TBL_WM, "1", 2, MLI_PERSON, MLI_INFO), 0);
    EXPECT_TRUE(g_statusCalls.empty());

    // A record that meanwhile holds another swimmer is skipped.
    withdrawalTakeStatus(rows[0], 6);
    withdrawalTakeStatus(rows[1], 3);
    rows[0].person = 3;
    uiDoubleAnswer(IDS_23813, 1);
    EXPECT_EQ(withdrawalsApply(nullptr, rows), 1);
    EXPECT_EQ(fieldOf(TBL_WM, "1", 2, MLI_PERSON, MLI_INFO), 0);
    EXPECT_EQ(fieldOf(TBL_WM, "1", 3, MLI_PERSON, MLI_INFO), 0);
    ASSERT_EQ(g_statusCalls.size(), 1u);
    EXPECT_EQ(g_statusCalls[0].key, "2");
    EXPECT_EQ(g_statusCalls[0].type, 3);
    // The skipped row is reported and keeps what is stored; the written one
    // shows its new status as the old one.
    const auto errors = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].textId, IDS_23572);
    EXPECT_EQ(rows[0].oldStatus, 0);
    EXPECT_EQ(rows[0].newStatus, 0);
    EXPECT_EQ(rows[1].oldStatus, 3);
    EXPECT_EQ(withdrawalCellText(rows[1], WITHDRAW_CELL_OLD), meetResultStatusAbbrev(3));
    EXPECT_FALSE(meetResultStatusAbbrev(3).empty());
    EXPECT_EQ(withdrawalsApply(nullptr, rows), 0) << "applied changes are not asked again";
}

TEST_F(WithdrawMeet, AResultThatCannotBeWrittenStaysAsStoredAndIsReported)
{
    seed(2);
    withdrawalsSetResultWriter(
        [](const char*, int, int32_t, int32_t, int32_t, int) -> int { return 0; });
    WithdrawalRows rows = collect(2);
    ASSERT_EQ(rows.size(), 2u);
    const std::string shown = withdrawalCellText(rows[1], WITHDRAW_CELL_OLD);
    withdrawalTakeStatus(rows[1], 3);
    uiDoubleAnswer(IDS_23813, 1);
    EXPECT_EQ(withdrawalsApply(nullptr, rows), 1);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("1 Start(s)"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("Wettkampf 2"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(rows[1].oldStatus, 0);
    EXPECT_EQ(rows[1].newStatus, 0);
    EXPECT_EQ(withdrawalCellText(rows[1], WITHDRAW_CELL_OLD), shown);
}

TEST_F(WithdrawMeet, EveryNonStartReachesTheProtocolBuilderOnce)
{
    seed(1);
    seed(2);
    WithdrawalRows rows = collect(3);
    ASSERT_EQ(rows.size(), 2u);
    for (WithdrawalRow& row : rows)
        EXPECT_EQ(withdrawalTakeStatus(row, 1), 1);
    EXPECT_EQ(withdrawalTakeStatus(rows[1], 1), 0) << "chosen again: no change";
    uiDoubleAnswer(IDS_23813, 1);
    EXPECT_EQ(withdrawalsApply(nullptr, rows), 1);
    ASSERT_EQ(g_statusCalls.size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(g_statusCalls[i].key, i == 0 ? "1" : "2");
        EXPECT_EQ(g_statusCalls[i].record, rows[i].recordNumber);
        EXPECT_EQ(g_statusCalls[i].person, 3);
        EXPECT_EQ(g_statusCalls[i].type, 1);
    }
    EXPECT_EQ(fieldOf(TBL_WR, "1", 3, RES_PERSON, RES_HEAT), rows[0].heat) << "the heat stays";
}

TEST_F(WithdrawMeet, TheGridShowsTheStartsAndKeepsADisqualification)
{
    seed(2);
    setResult("2", 1, RES_TYPE, 2);
    WithdrawalRows rows = collect(1);
    ASSERT_EQ(rows.size(), 2u);
    ModelGrid grid(4);
    grid.setRowCount(static_cast<int32_t>(rows.size()));
    grid.windows[3].texts[WITHDRAW_CELL_EVENT] = "old";
    EXPECT_EQ(withdrawalsFillPage(grid, rows), 1);
    EXPECT_EQ(grid.text(0, WITHDRAW_CELL_OLD), "M-Liste");
    EXPECT_EQ(grid.text(1, WITHDRAW_CELL_OLD), "dq");
    EXPECT_EQ(grid.value(1, WITHDRAW_CELL_NEW), 2);
    EXPECT_TRUE(grid.windows[3].texts.empty()) << "windows past the rows are cleared";

    grid.selectRow(1);
    grid.typeValue(1, WITHDRAW_CELL_NEW, 3);
    EXPECT_EQ(withdrawalsStoreRow(grid, rows), 0);
    EXPECT_EQ(rows[1].newStatus, 2);
    EXPECT_EQ(grid.value(1, WITHDRAW_CELL_NEW), 2) << "the cell shows the kept status again";

    grid.selectRow(0);
    grid.typeValue(0, WITHDRAW_CELL_NEW, 6);
    EXPECT_EQ(withdrawalsStoreRow(grid, rows), 1);
    EXPECT_EQ(rows[0].newStatus, 6);
    EXPECT_EQ(withdrawalsStoreRow(grid, rows), 0) << "the row is taken once";
}

} // namespace
