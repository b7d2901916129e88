// The medal table wkallmed from protocols and combined rankings, and the collected split data
// wkallzw.
#include "base/files/hostpath.h"
#include "db/dbtable.h"
#include "engine/medal.h"
#include "tests/data/number_rows.h"
#include "tests/engine/kombi_fixture.h"
#include "tests/support/meet_tables.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <filesystem>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace {

using MedRow = std::array<int32_t, 6>;

std::vector<MedRow> rowsOf(const std::vector<int32_t>& values)
{
    std::vector<MedRow> rows;
    for (size_t i = 0; i + 6 <= values.size(); i += 6)
        rows.push_back(
            {values[i], values[i + 1], values[i + 2], values[i + 3], values[i + 4], values[i + 5]});
    return rows;
}

TEST(MedalTableRows, OneGoldRanksAboveThreeSilvers)
{
    // Club 7: three persons with silver; club 3: one person with gold.
    const std::vector<MedalRow> won = {
        {7, 71, {2, 0, 0, 0}, 1},
        {7, 72, {2, 0, 0, 0}, 1},
        {7, 73, {2, 0, 0, 0}, 1},
        {3, 31, {1, 0, 0, 0}, 1},
    };
    const std::vector<MedRow> rows = rowsOf(medalTableRows(won));
    const std::vector<MedRow> expected = {
        // Persons of table 1: the gold first, then the silvers by person id.
        {1, 0, 0, 0, 2, 4},
        {1, 1, 3, 31, 1, 1},
        {1, 1, 7, 71, 2, 1},
        {1, 1, 7, 72, 2, 1},
        {1, 1, 7, 73, 2, 1},
        // Clubs of table 1: one gold above three silvers.
        {1, 1, 0, 0, 2, 2},
        {1, 0, 3, 0, 1, 1},
        {1, 0, 7, 0, 2, 3},
    };
    EXPECT_EQ(rows, expected);
}

// A swimmer whose medals name different genders (the protocol's gender beside the person's)
// stays one swimmer, under the lesser gender kind.
TEST(MedalTableRows, OneSwimmerOfTwoGenderKindsStaysOne)
{
    const std::vector<MedalRow> won = {
        {5, 50, {1, 0, 0, 0}, 2},
        {5, 50, {3, 0, 0, 0}, 1},
        {6, 60, {2, 0, 0, 0}, 1},
    };
    const std::vector<MedRow> rows = rowsOf(medalTableRows(won));
    const std::vector<MedRow> expected = {
        {1, 0, 0, 0, 3, 2}, {1, 1, 5, 50, 1, 1}, {1, 1, 5, 50, 3, 1}, {1, 1, 6, 60, 2, 1},
        {1, 1, 0, 0, 3, 2}, {1, 0, 5, 0, 1, 1},  {1, 0, 5, 0, 3, 1},  {1, 0, 6, 0, 2, 1},
    };
    EXPECT_EQ(rows, expected);
}

TEST(MedalTableRows, GenderKindsBeforeCountsAndPlacesAscending)
{
    const std::vector<MedalRow> won = {
        {1, 10, {1, 0, 0, 0}, 2}, // a man with gold
        {2, 20, {4, 0, 0, 0}, 1}, // a woman with fourth place
        {2, 20, {2, 0, 0, 0}, 1}, // the same woman with silver
        {1, 11, {0, 0, 0, 1}, 3}, // table 4
    };
    const std::vector<MedRow> rows = rowsOf(medalTableRows(won));
    const std::vector<MedRow> expected = {
        {1, 0, 0, 0, 4, 2}, {1, 1, 2, 20, 2, 1}, {1, 1, 2, 20, 4, 1}, {1, 2, 1, 10, 1, 1},
        {4, 0, 0, 0, 1, 1}, {4, 3, 1, 11, 1, 1}, {1, 1, 0, 0, 4, 2},  {1, 0, 1, 0, 1, 1},
        {1, 0, 2, 0, 2, 1}, {1, 0, 2, 0, 4, 1},  {4, 1, 0, 0, 1, 1},  {4, 0, 1, 0, 1, 1},
    };
    EXPECT_EQ(rows, expected);
}

// Places up to the thousand, shared places and ties in every count: each
// block ordered as medal.h describes, checked against a plain count of
// every place.
TEST(MedalTableRows, ManyPlacesOrderByEveryCount)
{
    std::mt19937 random(60);
    std::vector<MedalRow> won;
    for (int i = 0; i < 3000; ++i) {
        const int32_t club = static_cast<int32_t>(random() % 12) + 1;
        MedalRow r{club, club * 100 + static_cast<int32_t>(random() % 40), {}, 0};
        r.genderKind = static_cast<int32_t>(r.person % 3) + 1;
        for (int32_t& place : r.place) {
            const uint32_t pick = random() % 10;
            place = pick < 3   ? 0
                    : pick < 8 ? static_cast<int32_t>(random() % 4) + 1
                               : static_cast<int32_t>(random() % 1000) + 1;
        }
        won.push_back(r);
    }
    std::vector<int32_t> expected;
    for (int pass = 0; pass < 2; ++pass)
        for (int m = 0; m < 4; ++m) {
            // (gender kind, club, person) -> count by place
            std::map<std::array<int32_t, 3>, std::vector<int32_t>> dense;
            int32_t highest = 0;
            for (const MedalRow& r : won)
                highest = std::max(highest, r.place[m]);
            for (const MedalRow& r : won)
                if (r.place[m] > 0) {
                    const std::array<int32_t, 3> id =
                        pass == 0 ? std::array<int32_t, 3>{r.genderKind, r.club, r.person}
                                  : std::array<int32_t, 3>{0, r.club, 0};
                    auto& counts = dense[id];
                    counts.resize(static_cast<size_t>(highest) + 1);
                    ++counts[static_cast<size_t>(r.place[m])];
                }
            std::vector<std::pair<std::array<int32_t, 3>, std::vector<int32_t>>> order(
                dense.begin(), dense.end());
            std::sort(order.begin(), order.end(), [](const auto& a, const auto& b) {
                if (a.first[0] != b.first[0])
                    return a.first[0] < b.first[0];
                if (a.second != b.second)
                    return std::lexicographical_compare(b.second.begin(), b.second.end(),
                                                        a.second.begin(), a.second.end());
                return a.first < b.first;
            });
            expected.insert(expected.end(),
                            {m + 1, pass, 0, 0, highest, static_cast<int32_t>(order.size())});
            for (const auto& [id, counts] : order)
                for (int32_t p = 1; p <= highest; ++p)
                    if (counts[static_cast<size_t>(p)] > 0)
                        expected.insert(expected.end(), {m + 1, id[0], id[1], id[2], p,
                                                         counts[static_cast<size_t>(p)]});
        }
    EXPECT_EQ(rowsOf(medalTableRows(won)), rowsOf(expected));
}

class MedalTable : public KombiMeet {
  protected:
    static std::vector<MedRow> written()
    {
        std::vector<MedRow> rows;
        const int s = dbOpenTable(TBL_WKALLMED, DB_OPEN_ONLY, 0, nullptr);
        if (s < 0)
            return rows;
        for (int32_t r = 1; r <= dbRecordCount(s); ++r) {
            MedRow row{};
            for (int f = 0; f < 6; ++f)
                row[static_cast<size_t>(f)] = dbGetNumber(s, r, f + 1);
            rows.push_back(row);
        }
        tableClose(s);
        return rows;
    }
};

TEST_F(MedalTable, ProtocolPlacesAndClubRankingMedals)
{
    events({{.key = "100"}, {.key = "101"}});
    persons({{1, 1, "W", 2000}, {2, 1, "W", 2000}, {3, 2, "M", 2000}, {4, 2, "W", 2000}});
    definitions({{.type = 6, .formula = "100", .medal = {0, 1, 0, 0}}});
    protocol("100",
             {{.club = 1, .person = 1, .points = 500, .place = 1, .medal = {1}},
              {.club = 1, .person = 2, .points = 400, .place = 2, .medal = {2}},
              {.club = 2, .person = 4, .points = 400, .place = 2, .medal = {2}},
              {.club = 2, .person = 3, .points = 100, .place = 4, .medal = {4}, .gender = "M"}});
    // Without the second event's protocol there is no medal table.
    EXPECT_EQ(medalBuildTable(), 0);
    protocol("101", {});
    evlSelect(-1000);
    ASSERT_EQ(kombiComputeAll(), 1);
    ASSERT_EQ(medalBuildTable(), 1);
    const std::vector<MedRow> expected = {
        {1, 0, 0, 0, 4, 4},
        {1, 1, 1, 1, 1, 1},
        {1, 1, 1, 2, 2, 1},
        {1, 1, 2, 4, 2, 1},
        {1, 2, 2, 3, 4, 1},
        // The club ranking's medal of table 2 counts for club 1, in no person block.
        {1, 1, 0, 0, 4, 2},
        {1, 0, 1, 0, 1, 1},
        {1, 0, 1, 0, 2, 1},
        {1, 0, 2, 0, 2, 1},
        {1, 0, 2, 0, 4, 1},
        {2, 1, 0, 0, 2, 2},
        {2, 0, 1, 0, 1, 1},
        {2, 0, 2, 0, 2, 1},
    };
    EXPECT_EQ(written(), expected);

    // As the next close finds the ranking's final table, written a while ago: its medals are
    // kept; a ranking computed again is read again, as a meet opened anew reads it.
    namespace fs = std::filesystem;
    char base[300];
    ASSERT_EQ(dbTableFileName(TBL_K, 1, "001000", base, sizeof base), 1);
    fs::last_write_time(hostPath((std::string(base) + ".dbf").c_str()),
                        std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() -
                                                                 std::chrono::hours(30)));
    for (int pass = 0; pass < 2; ++pass) {
        ASSERT_EQ(medalBuildTable(), 1);
        EXPECT_EQ(written(), expected);
    }
    protocol("100",
             {{.club = 2, .person = 3, .points = 900, .place = 1, .medal = {1}, .gender = "M"},
              {.club = 1, .person = 1, .points = 500, .place = 2, .medal = {2}},
              {.club = 1, .person = 2, .points = 400, .place = 3, .medal = {3}},
              {.club = 2, .person = 4, .points = 400, .place = 3, .medal = {3}}});
    ASSERT_EQ(kombiComputeAll(), 1);
    ASSERT_EQ(medalBuildTable(), 1);
    const std::vector<MedRow> changed = written();
    EXPECT_NE(changed, expected);
    engineReleaseMeetTables();
    ASSERT_EQ(medalBuildTable(), 1);
    EXPECT_EQ(written(), changed);
}

} // namespace

namespace {

class CollectedData : public KombiMeet {
  protected:
    struct ZwRow {
        std::string key, round;
        int32_t place, club, person, swimmer, number, time, ageGroup;
        bool operator==(const ZwRow&) const = default;
    };
    static std::vector<ZwRow> written()
    {
        std::vector<ZwRow> rows;
        const int s = dbOpenTable(TBL_WKALLZW, DB_OPEN_ONLY, 0, nullptr);
        if (s < 0)
            return rows;
        for (int32_t r = 1; r <= dbRecordCount(s); ++r)
            rows.push_back({text(s, r, ZW_EVENT), text(s, r, ZW_ROUND), dbGetNumber(s, r, ZW_PLACE),
                            dbGetNumber(s, r, ZW_TEAM), dbGetNumber(s, r, ZW_TEAM_PERSON),
                            dbGetNumber(s, r, ZW_RELAY_PERSON), dbGetNumber(s, r, ZW_NUMBER),
                            dbGetNumber(s, r, ZW_TIME), dbGetNumber(s, r, ZW_AGE_GROUP)});
        tableClose(s);
        return rows;
    }
};

TEST_F(CollectedData, RelayLegsAndSingleResults)
{
    events({{.key = "1"}, {.key = "2", .legs = 4}});
    setField(2, WK_LAUF_TYP, "", 4); // final
    protocol("1", {{.club = 1, .person = 5, .time = 612300, .age = 3, .place = 1},
                   {.club = 1, .person = 6, .time = 622300, .age = 4, .place = 1},
                   {.club = 2, .person = 7, .time = 650000, .age = 3, .type = 2}});
    protocol("2", {{.club = 1, .person = 90, .time = 2400000, .age = 3, .place = 1, .result = 11},
                   {.club = 2, .person = 91, .time = 2500000, .age = 3, .place = 2, .result = 12}});
    // Splits of result 11 only: result 12 has none and gives no row.
    std::vector<NumberRow> splits;
    for (int32_t leg = 1; leg <= 4; ++leg)
        splits.push_back({{1, 11}, {2, leg}, {3, 600000 * leg}, {5, 1}, {6, 100 + leg}});
    writeNumberRows(TBL_WZ, "2", splits);
    ASSERT_EQ(collectRun(), 1);
    const std::vector<ZwRow> expected = {
        {"1", "-", 1, 1, 5, 0, 0, 612300, 3},     {"1", "-", 1, 1, 6, 0, 0, 622300, 4},
        {"2", "F", 1, 1, 90, 101, 1, 600000, 3},  {"2", "F", 1, 1, 90, 102, 2, 1200000, 3},
        {"2", "F", 1, 1, 90, 103, 3, 1800000, 3}, {"2", "F", 1, 1, 90, 104, 4, 2400000, 3},
    };
    EXPECT_EQ(written(), expected);
}

} // namespace
