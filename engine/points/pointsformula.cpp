// The points formulas and the meet's points system. See pointsformula.h.
#include "engine/points/pointsformula.h"

#include "base/appstate.h"
#include "db/meetsettings.h"

#include <cmath>

namespace {

// Candidates around the plain result whose limit times decide the points.
constexpr int kCandidates = 8;

// Of every run of equal limits only the candidate closest to its exact
// limit keeps it (the first of equals wins); the others get -1.
void thinEqualLimits(int count, int32_t limits[], const double exact[])
{
    int i = 0;
    while (i < count) {
        int end = i + 1;
        while (end < count && limits[end] == limits[i])
            ++end;
        if (end - i >= 2) {
            // For limits 100, 100, 100 with exact values 100.7, 100.4, 100.1 the third is closest,
            // so the run becomes -1, -1, 100.
            int best = i;
            double bestDistance = 10.0;
            for (int k = i; k < end; ++k) {
                const double distance = std::fabs(exact[k] - limits[k]);
                if (distance < bestDistance) {
                    bestDistance = distance;
                    best = k;
                }
            }
            for (int k = i; k < end; ++k) {
                if (k != best)
                    limits[k] = -1;
            }
        }
        i = end;
    }
}

// The exact limit in hundredths of point value p.
double exactLimit(SwimTime baseTime, int p)
{
    // Solves p = 1000 (B/T)^3 for T: ten times the base time over the cube root of p, divided by
    // 100 for hundredths. A base of 500000 (50 s) and p = 512 give 50000 / 8 = 6250, or 62.50 s.
    return (baseTime / 10.0) / pointsCubeOrRoot(p, 1.0 / 3.0);
}

// The references of a skill test in hundredths, as value / 100 is compared with them. The offset
// is added for ZM_GL75 alone; the ZM_GL5 row supplies just the maximum, since its formula has 710
// written in.
struct SkillReference {
    int mode;
    int ref[2][2];    // [variant][0 women, 1 men]
    int offset[2][2]; // [variant][0 women, 1 men]
};

const SkillReference kSkillReferences[] = {
    {ZM_DB15, {{1400, 1350}, {2000, 1950}}, {{0, 0}, {0, 0}}},
    {ZM_GL75, {{1000, 1000}, {1700, 1700}}, {{0, 0}, {-1, -1}}},
    {ZM_GL5, {{710, 710}, {710, 710}}, {{0, 0}, {0, 0}}},
    {ZM_KB50, {{7500, 7000}, {11500, 11000}}, {{0, 0}, {0, 0}}},
    {ZM_HOP, {{450, 500}, {250, 300}}, {{0, 0}, {0, 0}}},
};
constexpr int kSkillMaximum = 1000;

const SkillReference* skillReference(int mode)
{
    for (const SkillReference& r : kSkillReferences) {
        if (r.mode == mode)
            return &r;
    }
    return nullptr;
}

int floorDiv(int a, int b)
{
    int q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

} // namespace

const char* pointsSystemName(int system)
{
    switch (system) {
    case PS_DSV: return "DSV";
    case PS_LEN: return "LEN";
    case PS_FINA_LONG: return "FINA LC";
    case PS_FINA_SHORT: return "FINA SC";
    case PS_DBS: return "DBS";
    default: return "";
    }
}

const char* pointsSystemTableName(int system)
{
    switch (system) {
    case PS_DSV: return "DSV";
    case PS_LEN: return "LEN";
    case PS_FINA_LONG: return "FINL";
    case PS_FINA_SHORT: return "FINS";
    case PS_DBS: return "dbs";
    default: return nullptr;
    }
}

PointsSystem pointsCurrentSystem()
{
    int32_t value = 0;
    meetGetValue(MS_POINTS_SYSTEM, &value);
    switch (value) {
    case PS_DSV:
    case PS_LEN:
    case PS_FINA_LONG:
    case PS_FINA_SHORT:
    case PS_DBS: return static_cast<PointsSystem>(value);
    default: break;
    }
    // Values between the five systems would score every result with 0
    // points, so they are replaced as well as those outside 10..50.
    PointsSystem system = PS_FINA_LONG;
    if (appState.meetYear >= 2014 && appState.competitionType == 1)
        system = PS_FINA_SHORT;
    else if (appState.courseLength == 25)
        system = PS_FINA_SHORT;
    // Unstored, the same choice is made again at the next read.
    (void)meetSetValue(MS_POINTS_SYSTEM, system);
    return system;
}

int pointsMastersAgeClass(int a, int referenceYear, int legs)
{
    if (a >= 1000)
        a = referenceYear - a;
    if (a < 20)
        return a;
    if (legs < 2)
        return floorDiv(a, 5) * 5;
    // Sums from 100 to 119 form one class; with four legs the step of 40 would put them at 80.
    // Above that the step applies, so 165 becomes 160.
    if (a >= 100 && a <= 119)
        return 100;
    const int step = 10 * legs;
    return floorDiv(a, step) * step;
}

int pointsMastersColumn(int c, int legs)
{
    // A relay's summed class is brought back to the average per swimmer: 160 with four legs
    // becomes 40 and lands in column 19.
    if (c >= 80 && legs > 1)
        c /= legs;
    if (c >= 6 && c <= 19)
        return c - 5;
    // Class 20 gives column 15 and class 100 gives 31, the last one. Up to 104 the division still
    // yields 31; beyond that the open column 0 applies.
    if (c >= 20 && c <= 104)
        return c / 5 + 11;
    return 0;
}

double pointsCubeOrRoot(double x, double exponent)
{
    if (exponent > 1.0)
        return x * x * x;
    double lower = 0.0;
    double upper = 14.0;
    // The float lies a trace below 1e-8, so the pass for the eighth decimal still runs although
    // repeated division leaves d inexact.
    const double smallest = static_cast<float>(1e-8);
    for (double d = 1.0; d >= smallest; d /= 10.0) {
        // Each pass walks up in steps of d until the cube passes x, then narrows the range to that
        // last step. For x = 500 the ranges are 7 to 8, then 7.9 to 8.0.
        for (double r = lower; r <= upper; r += d) {
            const double cube = r * r * r;
            if (cube == x)
                return r;
            if (cube > x) {
                lower = r - d;
                if (lower < 0.0)
                    lower = 0.0;
                upper = r;
                break;
            }
        }
    }
    return lower;
}

int pointsLimitTimesDsvLen(SwimTime baseTime, int first, int count, int truncate, int32_t limits[],
                           double exact[])
{
    // Point value 0 would make exactLimit divide by a cube root of 0.
    if (first < 1)
        first = 1;
    for (int i = 0; i < count; ++i) {
        exact[i] = exactLimit(baseTime, first + i);
        const double whole = std::trunc(exact[i]);
        limits[i] = static_cast<int32_t>(whole);
        if (!truncate && exact[i] - whole > 0.5)
            ++limits[i];
    }
    thinEqualLimits(count, limits, exact);
    return 1;
}

int pointsLimitTimesFina(SwimTime baseTime, int first, int count, int32_t limits[], double exact[])
{
    if (first < 1)
        first = 1;
    const double base = baseTime / 100; // whole hundredths
    for (int i = 0; i < count; ++i) {
        const int p = first + i;
        exact[i] = exactLimit(baseTime, p);
        int32_t t = static_cast<int32_t>(std::trunc(exact[i]));
        // Starts from the cut exact limit and tries the next slower hundredth for as long as it
        // still earns exactly p. Base 5000 and p = 999 start at 5001; 5002 earns 998, so 5001
        // stands.
        for (int raises = 0; raises < 10000; ++raises) {
            const double q = base / (t + 1);
            if (static_cast<int64_t>(std::trunc(1000.0 * q * q * q)) != p)
                break;
            ++t;
        }
        limits[i] = t;
    }
    thinEqualLimits(count, limits, exact);
    return 1;
}

int16_t pointsFromTime(SwimTime baseTime, SwimTime time, int system)
{
    if (baseTime < 1 || time < 1)
        return 0;
    const int64_t tenBase = 10LL * baseTime;
    if (tenBase < time)
        return 0;
    if (tenBase == time)
        return 1;
    const double plain = pointsCubeOrRoot(static_cast<double>(tenBase) / time, 3.0);
    if (plain >= 10000.0)
        return 0;
    const int p = static_cast<int>(plain);
    if (p > 2000)
        return static_cast<int16_t>(p);

    // The window runs from p - 4 to p + 3, moved up where it would start below 1.
    const int first = p - 4 < 1 ? 1 : p - 4;
    int32_t limits[kCandidates];
    double exact[kCandidates];
    switch (system) {
    case PS_DSV:
    case PS_DBS: pointsLimitTimesDsvLen(baseTime, first, kCandidates, 1, limits, exact); break;
    case PS_LEN: pointsLimitTimesDsvLen(baseTime, first, kCandidates, 0, limits, exact); break;
    case PS_FINA_LONG:
    case PS_FINA_SHORT: pointsLimitTimesFina(baseTime, first, kCandidates, limits, exact); break;
    default: return 0;
    }
    const int32_t t = time / 100;
    // Searching from the highest point value down gives the best one whose limit the time meets. A
    // base of 50.00 and a time of 52.00 give p = 888; the exact limit of 889 is 5199.99, which
    // PS_LEN rounds to 5200 and so grants 889, while the cut limit 5199 leaves PS_DSV at 888.
    for (int i = kCandidates - 1; i >= 0; --i) {
        if (limits[i] != -1 && limits[i] >= t)
            return static_cast<int16_t>(first + i);
    }
    return 0;
}

int16_t pointsPowerFormula(SwimTime baseTime, int exponent100, SwimTime time)
{
    if (baseTime < 1 || exponent100 < 1 || time < 1)
        return 0;
    const double ratio = (baseTime / 10000.0) / (time / 10000.0);
    const double p = std::trunc(1000.0 * std::pow(ratio, exponent100 / 100.0));
    // Stated in the negative so that an infinite result from pow also ends here, before the cast.
    if (!(p < 10000.0))
        return 0;
    return static_cast<int16_t>(p);
}

int16_t pointsSkillTest(int mode, char gender, int32_t value, int variant)
{
    if (gender != 'W' && gender != 'M')
        return 0;
    const SkillReference* row = skillReference(mode);
    const int v = value / 100;
    const int g = gender == 'M' ? 1 : 0;
    const int var = variant == 1 ? 1 : 0;
    const int r = row ? row->ref[var][g] : 0;
    const int offset = row ? row->offset[var][g] : 0;
    const int maximum = row ? kSkillMaximum : 0;
    int points = 0;
    switch (mode) {
    case ZM_DB15: points = v < r ? (r - v) / 3 : 0; break;
    case ZM_GL75:
        if (v < r) {
            // m is an estimate, so its neighbours are tried from the top. With r = 1000 and v =
            // 900, m is 30; 31 needs 897 after rounding, which fails, and 30 needs 900, so 30
            // points result.
            const int m = 3 * (r - v) / 10;
            for (int k = m + 1; k >= m - 1; --k) {
                int limit = 10 * r - (100 * k) / 3;
                const int rest = limit % 10;
                limit = rest >= 5 ? limit - rest + 10 : limit - rest;
                if (v <= limit / 10) {
                    points = k + offset;
                    break;
                }
            }
        }
        break;
    // Ten points for each tenth of a second, the time cut to tenths: 655 gives 710 - 650 = 60.
    case ZM_GL5: points = v < 710 ? 710 - 10 * (v / 10) : 0; break;
    case ZM_KB50: points = v < r ? (r - v) / 20 : 0; break;
    case ZM_HOP: points = v > r ? v - r : 0; break;
    case ZM_KWS: points = v / 2; break;
    case ZM_START: points = v / 5; break;
    case ZM_TURN5: points = v <= 700 ? (71 - v / 10) * 5 : 0; break;
    default: // modes 6 to 10, 13 and 15, and unknown modes
        return 0;
    }
    // The offset of -1 can lead below zero: ZM_GL75 with r = 1700 and v = 1698 finds k = 0, so -1.
    if (points < 0)
        points = 0;
    if (maximum > 0 && points > maximum)
        points = maximum;
    return static_cast<int16_t>(points);
}

int16_t pointsSpecialDiscipline(int mode, char gender, int32_t value)
{
    int32_t variant = 0;
    meetGetValue(MS_YOUTH_TABLE, &variant);
    return pointsSkillTest(mode, gender, value, variant);
}

int pointsCapSetting(int mode)
{
    switch (mode) {
    case 0:
    case ZM_TIME:
    case ZM_LEGS_FINA:
    case ZM_SMK_3X: return MS_POINTS_MAX;
    case ZM_KWS: return MS_MAX_KWS;
    case ZM_HOP: return MS_MAX_HOP;
    case ZM_KB50: return MS_MAX_KB50;
    case ZM_DB15: return MS_MAX_DB15;
    case ZM_GL5: return MS_MAX_GL5;
    case ZM_GL75: return MS_MAX_GL75;
    default: return 0;
    }
}
