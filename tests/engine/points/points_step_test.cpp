// The points step over fixture meets: base-time rows by gender and age
// class, the 25 m events scored from the 50 m rows, caps, skill tests and
// the disabled-sport branch with single swimmers and relays.
#include "data/people/personcache.h"
#include "engine/points/pointsstep.h"
#include "tests/data/number_rows.h"
#include "tests/engine/points_fixture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

class PointsStep : public PointsMeet {
  protected:
    void TearDown() override
    {
        personRelease();
        PointsMeet::TearDown();
    }

    // A points table with rows code -> {column, base time}.
    static void table(const char* key, const std::map<std::string, std::map<int, SwimTime>>& rows)
    {
        std::vector<PointsTableRow> out;
        for (const auto& [code, columns] : rows) {
            PointsTableRow row;
            row.index = static_cast<int32_t>(out.size()) + 1;
            row.code = code;
            for (const auto& [column, value] : columns)
                row.set(PKT_FIELD_OFFEN + column, value);
            out.push_back(row);
        }
        // A second row keeps the FINA fill away.
        if (out.size() < 2)
            out.push_back(PointsTableRow{0, "XXE1", {}, 0});
        ASSERT_EQ(pointsWriteTable(key ? TBL_PKT : TBL_PKT_DBS, key, out), 1);
    }

    static PointsEvent event(const char* key)
    {
        PointsEvent e;
        EXPECT_TRUE(pointsEventOfKey(key, &e));
        return e;
    }

    // Runs the step for the rows of one event; the points.
    static std::vector<int> points(const char* key, std::vector<PointsRow> rows,
                                   PointsRelayMembers members = nullptr, void* context = nullptr)
    {
        PointsRun run = pointsBeginRun();
        pointsForEventResults(run, event(key), rows, members, context);
        pointsEndRun(&run);
        std::vector<int> out;
        for (const PointsRow& r : rows)
            out.push_back(r.points);
        return out;
    }

    static void persons(const std::vector<std::tuple<int32_t, std::string, std::string>>& list)
    {
        writeRows(TBL_WKPERSON, nullptr, list, [](int s, int32_t n, const auto& row) {
            const auto& [id, gender, sportClass] = row;
            dbWriteNumber(s, n, PER_ID, id);
            dbWriteNumber(s, n, PER_CLUB, 1);
            dbWriteText(s, n, PER_LAST_NAME, "Name");
            dbWriteText(s, n, PER_FIRST_NAME, "Vorname");
            dbWriteText(s, n, PER_GENDER, gender.c_str());
            dbWriteNumber(s, n, PER_BIRTH_YEAR, 2000);
            dbWriteText(s, n, PER_CLASS, sportClass.c_str());
        });
        personRelease();
    }
};

constexpr SwimTime kS = kSwimTimeSecond;

TEST_F(PointsStep, BaseTimeRowsByGenderAndThe25mFallback)
{
    system(PS_FINA_SHORT);
    table("FINS", {{"WFE50", {{0, 30 * kS}}}, {"MFE50", {{0, 25 * kS}}}, {"XFE50", {{0, 0}}}});
    events({{.key = "1", .length = 25, .wsv = "25 F W"},
            {.key = "2", .length = 50, .gender = 2, .wsv = "50 F M"}});
    // The 25 m event has no rows of its own: the 50 m rows score the doubled time.
    EXPECT_EQ(
        points("1",
               {{15 * kS, 'W'}, {125000, 'M'}, {15 * kS, 'X'}, {0, 'W'}, {kSwimTimeNone, 'W'}}),
        (std::vector<int>{1000, 1000, 0, 0, 0}));
    EXPECT_EQ(points("2", {{25 * kS, 'M'}, {30 * kS, 'W'}, {30 * kS, 'M'}}),
              (std::vector<int>{1000, 1000, 578}));
}

TEST_F(PointsStep, MastersColumnsCapsAndTripledPoints)
{
    system(PS_DSV);
    table("DSV", {{"WFE100", {{0, 60 * kS}, {19, 70 * kS}}}, {"MFE100", {{0, 55 * kS}}}});
    events({{.key = "1", .wsv = "100 F W"}, {.key = "2", .type = ZM_SMK_3X, .wsv = "100 F W"}});
    setField(1, WK_DO_LENAK, "", 1);
    std::vector<PointsRow> rows = {{70 * kS, 'W', 1, 1, 40}, // PktAK40
                                   {60 * kS, 'W', 2, 2, 45}, // no base time: the open class
                                   {60 * kS, 'W', 3, 3, 0}};
    EXPECT_EQ(points("1", rows), (std::vector<int>{1000, 1000, 1000}));
    // Without points by age class every row uses the open class.
    EXPECT_EQ(points("2", rows), (std::vector<int>{1887, 3000, 3000}));
    meetSetValue(MS_POINTS_MAX, 2500);
    EXPECT_EQ(points("2", rows), (std::vector<int>{1887, 2500, 2500}));
}

TEST_F(PointsStep, SkillTestsAndModesWithoutPoints)
{
    system(PS_FINA_SHORT);
    table("FINS", {{"WFE50", {{0, 30 * kS}}}, {"MFE50", {{0, 25 * kS}}}});
    events({{.key = "1", .length = 15, .type = ZM_DB15, .wsv = "15 F W"},
            {.key = "2", .length = 50, .type = ZM_ENDURANCE, .wsv = "50 F W"}});
    meetSetValue(MS_MAX_DB15, 40);
    std::vector<PointsRow> rows = {{125000, 'W'}, {135000, 'W'}, {kSwimTimeNone, 'W'}};
    rows[2].points = 77; // no time: left as it is
    EXPECT_EQ(points("1", rows), (std::vector<int>{40, 16, 77}));
    EXPECT_EQ(points("2", rows), (std::vector<int>{0, 0, 77}));
}

TEST_F(PointsStep, EventsWhoseTimesFindNoBaseTimeAreNotedOnce)
{
    system(PS_FINA_SHORT);
    table("FINS", {{"WFE50", {{0, 30 * kS}}}});
    events({{.key = "1", .length = 50, .wsv = "50 F W"},
            {.key = "2", .length = 100, .wsv = "100 F W"}});
    PointsRun run = pointsBeginRun();
    std::vector<PointsRow> timed = {{30 * kS, 'W'}, {31 * kS, 'W'}};
    std::vector<PointsRow> untimed = {{0, 'W'}, {kSwimTimeNone, 'W'}};
    pointsForEventResults(run, event("1"), timed, nullptr, nullptr);
    pointsForEventResults(run, event("2"), untimed, nullptr, nullptr); // nothing to score
    EXPECT_TRUE(run.withoutBaseTime.empty());
    pointsForEventResults(run, event("2"), timed, nullptr, nullptr);
    EXPECT_EQ(run.withoutBaseTime, std::vector<std::string>({"2"}));
    EXPECT_EQ(timed[0].points, 0);
    pointsEndRun(&run);
}

std::vector<int32_t> relayMembers(void* context, int32_t resultId)
{
    const auto& all = *static_cast<std::map<int32_t, std::vector<int32_t>>*>(context);
    const auto it = all.find(resultId);
    return it == all.end() ? std::vector<int32_t>{} : it->second;
}

TEST_F(PointsStep, ParaMeetScoresEveryEventByTheDisabledSportTable)
{
    system(PS_FINA_SHORT);
    table("FINS", {{"WFE50", {{0, 30 * kS}}}, {"MFE50", {{0, 25 * kS}}}});
    table(nullptr, {{"W_FAC", {{0, 30}, {5, 25}}},
                    {"M_FAC", {{0, 30}, {5, 25}}},
                    {"WFE50", {{0, 30 * kS}, {5, 40 * kS}}},
                    {"MFE50", {{0, 25 * kS}}},
                    {"WRE50", {{0, 35 * kS}}},
                    {"MBE50", {{0, 33 * kS}}},
                    {"WSE50", {{0, 31 * kS}}},
                    {"MFE100", {{0, 55 * kS}}}});
    events({{.key = "1", .length = 50, .wsv = "50 F W"},
            {.key = "2", .legs = 4, .length = 50, .stroke = 5, .gender = 3, .wsv = "4*50 L X"},
            {.key = "3", .length = 100, .gender = 2, .wsv = "100 F M"}});
    setField(3, WK_MODE_WB, "", 21);
    persons({{1, "W", "5"},
             {2, "W", ""},
             {3, "M", "5"},
             {4, "W", ""},
             {5, "M", ""},
             {6, "W", ""},
             {7, "M", ""}});
    // Class 5 uses its own column and factor 2.5; no class the open column;
    // a person not in the table gets nothing.
    EXPECT_EQ(points("1", {{40 * kS, 'W', 1}, {30 * kS, 'W', 2}, {30 * kS, 'W', 99}}),
              (std::vector<int>{1000, 1000, 0}));
    // The event of category 21 need not be the one scored.
    EXPECT_EQ(points("3", {{55 * kS, 'M', 3}}), (std::vector<int>{1000}));
    // Medley relay: back, breast, fly, free by the members' genders; the sum
    // of their base times with the cube. A member not in the person table
    // gives the relay nothing; two members give the sum of two.
    std::map<int32_t, std::vector<int32_t>> members = {
        {10, {4, 0, 5, 6, 7}}, {11, {4, 5, 99, 7}}, {12, {4, 5}}};
    const SwimTime sum = (35 + 33 + 31 + 25) * kS;
    EXPECT_EQ(points("2", {{sum, 'X', 0, 10}, {sum, 'X', 0, 11}, {sum, 'X', 0, 12}, {sum, 'X'}},
                     relayMembers, &members),
              (std::vector<int>{1000, 0, 164, 0}));
}

} // namespace
