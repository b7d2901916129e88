// The points formulas as tables of cases: the cubic formula and each
// system's limit-time rule at one base time, the power formula, the skill
// tests and the masters age classes.
#include "engine/points/pointsformula.h"

#include <gtest/gtest.h>

namespace {

constexpr SwimTime kSecond = kSwimTimeSecond;
constexpr SwimTime kB = 60 * kSecond; // 1:00,00

TEST(PointsFormula, CubicFormulaAtOneBaseTime)
{
    struct Case {
        SwimTime time;
        int dsv, len, fina;
    };
    const Case cases[] = {
        {kB, 1000, 1000, 1000},
        {kB + 9, 1000, 1000, 1000}, // ten-thousandths below the hundredth do not count
        {kB + 100, 999, 999, 999},  // one hundredth slower
        {10 * kB, 1, 1, 1},         // ten times the base time
        {10 * kB + 1, 0, 0, 0},     // slightly slower
        {10 * kB - 100, 1, 1, 1},
        {500100, 1726, 1727, 1726},       // 0:50,01: rounded limits under LEN
        {40 * kSecond, 3375, 3375, 3375}, // above 2000: no refinement
        {278500, 9999, 9999, 9999},       // 0:27,85: the cap
        {278400, 0, 0, 0},                // 0:27,84: 10000 and more
        {0, 0, 0, 0},
        {-5, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.time);
        EXPECT_EQ(pointsFromTime(kB, c.time, PS_DSV), c.dsv);
        EXPECT_EQ(pointsFromTime(kB, c.time, PS_DBS), c.dsv);
        EXPECT_EQ(pointsFromTime(kB, c.time, PS_LEN), c.len);
        EXPECT_EQ(pointsFromTime(kB, c.time, PS_FINA_LONG), c.fina);
        EXPECT_EQ(pointsFromTime(kB, c.time, PS_FINA_SHORT), c.fina);
    }
    EXPECT_EQ(pointsFromTime(0, kB, PS_DSV), 0);
    EXPECT_EQ(pointsFromTime(kB, kB, 15), 0); // unknown system
}

// Every time of a range gets points that never rise as the time grows, and
// the FINA rule gives exactly the plain formula on whole hundredths.
TEST(PointsFormula, PointsFallWithTheTimeAndFinaIsThePlainFormula)
{
    for (const SwimTime base : {SwimTime{209100}, SwimTime{600000}, SwimTime{1021300}}) {
        int previous[3] = {10000, 10000, 10000};
        const int systems[3] = {PS_DSV, PS_LEN, PS_FINA_SHORT};
        for (SwimTime t = base * 8 / 10; t < base * 3; t += 100) {
            for (int s = 0; s < 3; ++s) {
                const int p = pointsFromTime(base, t, systems[s]);
                ASSERT_LE(p, previous[s]) << base << " " << t;
                previous[s] = p;
            }
            const int64_t b = base / 100, h = t / 100;
            const int plain = static_cast<int>(1000 * b * b * b / (h * h * h));
            if (plain <= 2000) {
                ASSERT_EQ(pointsFromTime(base, t, PS_FINA_LONG), plain) << base << " " << t;
            }
        }
    }
}

TEST(PointsFormula, CubeRootIsCutAfterTheEighthPlace)
{
    EXPECT_DOUBLE_EQ(pointsCubeOrRoot(1000, 1.0 / 3.0), 10.0);
    EXPECT_DOUBLE_EQ(pointsCubeOrRoot(8, 1.0 / 3.0), 2.0);
    EXPECT_NEAR(pointsCubeOrRoot(2, 1.0 / 3.0), 1.25992104, 1e-8);
    EXPECT_LE(pointsCubeOrRoot(2, 1.0 / 3.0), 1.259921050);
    EXPECT_DOUBLE_EQ(pointsCubeOrRoot(3, 3), 27.0);
}

TEST(PointsFormula, EqualLimitsKeepOnlyTheClosest)
{
    // A base time so short that neighbouring point values share a
    // hundredth: only one of each run keeps its limit.
    int32_t limits[8];
    double exact[8];
    pointsLimitTimesDsvLen(100000, 1990, 8, 1, limits, exact);
    for (int i = 0; i + 1 < 8; ++i) {
        if (limits[i] != -1 && limits[i + 1] != -1) {
            EXPECT_NE(limits[i], limits[i + 1]);
        }
    }
    int kept = 0;
    for (const int32_t l : limits)
        kept += l != -1;
    EXPECT_LT(kept, 8);
}

TEST(PointsFormula, PowerFormula)
{
    EXPECT_EQ(pointsPowerFormula(kB, 200, 2 * kB), 250);
    EXPECT_EQ(pointsPowerFormula(kB, 300, kB), 1000);
    EXPECT_EQ(pointsPowerFormula(kB, 250, kB / 2), 5656);
    EXPECT_EQ(pointsPowerFormula(kB, 300, kB / 3), 0); // 27000
    EXPECT_EQ(pointsPowerFormula(0, 300, kB), 0);
    EXPECT_EQ(pointsPowerFormula(kB, 0, kB), 0);
    EXPECT_EQ(pointsPowerFormula(kB, 300, 0), 0);
}

TEST(PointsFormula, SkillTests)
{
    struct Case {
        int mode;
        char gender;
        int32_t value; // SwimTime units
        int variant;
        int points;
    };
    const Case cases[] = {
        {ZM_DB15, 'W', 125000, 0, 50},    {ZM_GL75, 'W', 90000, 0, 30},
        {ZM_GL5, 'W', 65500, 0, 60},      {ZM_GL5, 'W', 71000, 0, 0},
        {ZM_KB50, 'W', 650000, 0, 50},    {ZM_HOP, 'W', 60000, 0, 150},
        {ZM_TURN5, 'W', 70000, 0, 5},     {ZM_TURN5, 'W', 70100, 0, 0},
        {ZM_KWS, 'M', 30000, 0, 150},     {ZM_START, 'M', 30000, 0, 60},
        {ZM_DB15, 'M', 135000, 0, 0},     {ZM_DB15, 'M', 125000, 1, 233},
        {ZM_HOP, 'W', 900000, 0, 1000}, // a result above the maximum is cut
        {ZM_KB50, 'W', 1000, 1, 574},     {ZM_GL75, 'W', 160000, 1, 29}, // offset -1
        {ZM_DB15, 'X', 10000, 0, 0},      {ZM_METER, 'W', 10000, 0, 0},
        {ZM_ENDURANCE, 'W', 10000, 0, 0}, {ZM_LEGS_FINA, 'W', 10000, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << " " << c.value << " " << c.variant);
        EXPECT_EQ(pointsSkillTest(c.mode, c.gender, c.value, c.variant), c.points);
    }
}

TEST(PointsFormula, MastersAgeClassesAndColumns)
{
    EXPECT_EQ(pointsMastersAgeClass(1980, 2024, 0), 40);
    EXPECT_EQ(pointsMastersAgeClass(25, 2024, 0), 25);
    EXPECT_EQ(pointsMastersAgeClass(29, 2024, 1), 25);
    EXPECT_EQ(pointsMastersAgeClass(12, 2024, 0), 12);
    EXPECT_EQ(pointsMastersAgeClass(137, 2024, 4), 120);
    EXPECT_EQ(pointsMastersAgeClass(105, 2024, 4), 100);
    EXPECT_EQ(pointsMastersAgeClass(119, 2024, 4), 100);
    EXPECT_EQ(pointsMastersAgeClass(79, 2024, 4), 40);
    EXPECT_EQ(pointsMastersColumn(120, 4), 17);
    EXPECT_EQ(pointsMastersColumn(6, 0), 1);
    EXPECT_EQ(pointsMastersColumn(19, 0), 14);
    EXPECT_EQ(pointsMastersColumn(20, 0), 15);
    EXPECT_EQ(pointsMastersColumn(100, 0), 31);
    EXPECT_EQ(pointsMastersColumn(5, 0), 0);
    EXPECT_EQ(pointsMastersColumn(105, 0), 0);
}

} // namespace
