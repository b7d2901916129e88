// The points formulas: the meet's points system, the cubic formula with the
// limit-time refinement of each system, the power formula of the
// disabled-sport tables, the closed formulas of the skill tests of youth
// multi-events, and the masters age classes with the choice of the
// base-time column. Everything but pointsCurrentSystem and
// pointsSpecialDiscipline (which read meet settings) is a pure function.
//
// Points are whole numbers 0 to 9999 (0 = no points); times and base times
// are SwimTime values (1/10000 s). Up to 2000 points the cubic formula
// compares the time in whole hundredths with limit times in whole
// hundredths.
#pragma once

#include "base/text/swimtime.h"

#include <cstdint>

// The meet's points system (meet setting MS_POINTS_SYSTEM).
enum PointsSystem : int {
    PS_DSV = 10,
    PS_LEN = 20,
    PS_FINA_LONG = 30,
    PS_FINA_SHORT = 40,
    PS_DBS = 50,
};

// Event modes (WkModeZM) that the formulas tell apart.
enum : int {
    ZM_TIME = 1,
    ZM_DB15 = 2,
    ZM_GL75 = 3,
    ZM_GL5 = 4,
    ZM_KB50 = 5,
    ZM_SMK_SPRINT = 6,
    ZM_SMK_LEGS = 7,
    ZM_SMK_DBBL = 8,
    ZM_SMK_DBRL = 9,
    ZM_METER = 10,
    ZM_HOP = 11,
    ZM_KWS = 12,
    ZM_ENDURANCE = 13,
    ZM_START = 14,
    ZM_LEGS_FINA = 15,
    ZM_TURN5 = 16,
    ZM_SMK_3X = 17,
};

// Meet settings of the caps (a value of 0 or less: no cap).
enum : int {
    MS_POINTS_MAX = 19391, // cubic formula (modes 0, 1, 15, 17)
    MS_MAX_KWS = 19392,    // mode 12
    MS_MAX_HOP = 19393,    // mode 11
    MS_MAX_KB50 = 19394,   // mode 5
    MS_MAX_DB15 = 19395,   // mode 2
    MS_MAX_GL5 = 19396,    // mode 4
    MS_MAX_GL75 = 19397,   // mode 3
};

constexpr int kPointsMax = 9999;

// The display name of a system ("DSV", "LEN", "FINA LC", "FINA SC", "DBS");
// empty for any other value.
const char* pointsSystemName(int system);
// The part of the points table's name behind "pkt_" (DSV, LEN, FINL, FINS,
// dbs); null for any other value.
const char* pointsSystemTableName(int system);

// The meet's system. A stored value that is not one of the five systems is
// replaced by FINA short course in a team championship from 2014 on or in a
// 25 m pool, else by FINA long course, and the replacement is stored back.
PointsSystem pointsCurrentSystem();

// The masters age class of a year of birth (1000 or more, made an age with
// referenceYear) or an age; for a relay (legs 2 or more) of the summed age.
int pointsMastersAgeClass(int yearOrAge, int referenceYear, int legs);
// The column 0..31 of a base-time row for an age class.
int pointsMastersColumn(int ageClass, int legs);

// x cubed for an exponent above 1; otherwise the cube root of x (0 up to
// 14^3), found digit by digit and cut after the eighth decimal place. The
// limit times at the edges depend on exactly this search.
double pointsCubeOrRoot(double x, double exponent);
// The limit times in hundredths of the point values first .. first + count
// - 1 by the DSV rule (truncate != 0) or the LEN rule (rounded), and their
// exact values; of each run of equal limits only the closest keeps its
// limit, the others get -1. Returns 1.
int pointsLimitTimesDsvLen(SwimTime baseTime, int first, int count, int truncate, int32_t limits[],
                           double exact[]);
// The same by the FINA rule: the slowest hundredth that still earns the
// point value by the plain formula on whole hundredths.
int pointsLimitTimesFina(SwimTime baseTime, int first, int count, int32_t limits[], double exact[]);
// The cubic formula: 1000 (B/T)^3 with the limit-time rule of the system up
// to 2000 points; 0 without base time or time, for a time more than ten
// times the base time, for 10000 or more and for an unknown system.
int16_t pointsFromTime(SwimTime baseTime, SwimTime time, int system);
// 1000 (B/T)^(exponent100 / 100), truncated; 0 as for pointsFromTime.
int16_t pointsPowerFormula(SwimTime baseTime, int exponent100, SwimTime time);

// The points of a skill test for the value (a SwimTime, or a distance kept
// in the same unit) with the reference variant given (0 DSV, 1
// Württemberg), before any cap setting: 0 for a gender other than 'W' or
// 'M' and for the modes without formula.
int16_t pointsSkillTest(int mode, char gender, int32_t value, int variant);
// pointsSkillTest with the variant of the meet setting MS_YOUTH_TABLE.
int16_t pointsSpecialDiscipline(int mode, char gender, int32_t value);
// The cap setting of a mode (MS_MAX_*), 0 for a mode without one.
int pointsCapSetting(int mode);
