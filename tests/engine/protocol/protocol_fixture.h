// A small meet for the protocol builder tests: the event fixture meet with
// clubs, persons, age groups, scorings and result tables written through
// the table layer, and the protocol records read back.
#pragma once

#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "db/upgrade.h"
#include "engine/kombicompute.h"
#include "engine/protocol/protbuild.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <string>
#include <vector>

// One result record; fields not named stay 0.
struct ResSpec {
    // With the defaults a test names only person and time and gets a swim for club 1, the club
    // that persons() also writes, in heat 1, lane 1.
    int32_t club = 1;
    int32_t person = 0;
    int32_t time = 0;
    int32_t type = 0;
    int32_t heat = 1;
    int32_t lane = 1;
    int32_t ze = 0;
};

// One scoring of w<key>w.
struct ScoringSpec {
    // The defaults leave the year limits, the maximum place and the team points empty, so a test
    // sets just the limit it is about.
    int32_t ageGroup = 1;
    int32_t firstYear = 0;
    int32_t lastYear = 0;
    int32_t maxPlace = 0;
    std::string teamPoints;
};

// One protocol record as the tests compare it.
struct ProRow {
    int32_t person, type, place, time, ageGroup, wer, team;
    // Comparing all seven fields lets a test check a whole protocol with one EXPECT_EQ on vectors,
    // where the order of the records counts too.
    bool operator==(const ProRow&) const = default;
};

// GoogleTest finds this operator through the namespace of ProRow, so it has to stay beside the
// struct for a failed comparison to print readable fields.
inline std::ostream& operator<<(std::ostream& os, const ProRow& r)
{
    return os << "{" << r.person << "," << r.type << "," << r.place << "," << r.time << ","
              << r.ageGroup << "," << r.wer << "," << r.team << "}";
}

class ProtocolMeet : public EventMeet {
  protected:
    void SetUp() override
    {
        // The base meet comes first here and goes last in TearDown, so the steps between run while
        // the event meet is in place.
        EventMeet::SetUp();
        qryLoadAgeGroups(0);
        kombiDropProtocols();
        protResetState();
        uiDoubleReset();
    }
    void TearDown() override
    {
        // State and protocols are cleared at both ends, so neither a test that stopped early nor
        // the one before it can affect the next protocol build.
        protResetState();
        kombiDropProtocols();
        qryLoadAgeGroups(0);
        personRelease();
        clubRelease();
        EventMeet::TearDown();
    }

    static void clubs(const std::vector<int32_t>& ids)
    {
        writeRowsFrom(TBL_WKVEREIN, nullptr, 0, ids, [](int s, int32_t n, int32_t id) {
            dbWriteNumber(s, n, VER_ID, id);
            dbWriteText(s, n, VER_NAME, ("Verein " + std::to_string(id)).c_str());
        });
        // Dropping the cached clubs after the write makes the next lookup read the new rows
        // instead of clubs held from before.
        clubRelease();
    }

    // Persons of club 1: id, gender and year of birth.
    static void persons(const std::vector<std::tuple<int32_t, const char*, int32_t>>& rows)
    {
        writeRowsFrom(TBL_WKPERSON, nullptr, 0, rows, [](int s, int32_t n, const auto& row) {
            const auto& [id, gender, year] = row;
            dbWriteNumber(s, n, PER_ID, id);
            // The club is fixed, so a test that needs persons of another club has to write them
            // itself.
            dbWriteNumber(s, n, PER_CLUB, 1);
            dbWriteText(s, n, PER_LAST_NAME, ("Name" + std::to_string(id)).c_str());
            dbWriteText(s, n, PER_FIRST_NAME, "Vorname");
            dbWriteText(s, n, PER_GENDER, gender);
            dbWriteNumber(s, n, PER_BIRTH_YEAR, year);
        });
        personRelease();
    }

    static void ageGroups(const std::vector<int32_t>& ids)
    {
        writeRowsFrom(TBL_WKAK, nullptr, 0, ids, [](int s, int32_t n, int32_t id) {
            dbWriteNumber(s, n, AK_ID, id);
            dbWriteText(s, n, AK_TEXT, ("AK " + std::to_string(id)).c_str());
        });
        // The age groups are used from a loaded list, so writing the table alone would leave the
        // old ones in use.
        qryLoadAgeGroups(0);
    }

    static void scorings(const char* key, const std::vector<ScoringSpec>& specs)
    {
        writeRows(TBL_WW, key, specs, [](int s, int32_t n, const ScoringSpec& w) {
            // The id is the record number and not part of ScoringSpec, so the order of the specs
            // decides which scoring gets which id.
            dbWriteNumber(s, n, WER_ID, n);
            dbWriteNumber(s, n, WER_AK, w.ageGroup);
            dbWriteNumber(s, n, WER_FIRST_YEAR, w.firstYear);
            dbWriteNumber(s, n, WER_LAST_YEAR, w.lastYear);
            dbWriteNumber(s, n, WER_MAX_PLACE, w.maxPlace);
            dbWriteText(s, n, WER_MW_DEF, w.teamPoints.c_str());
        });
    }

    // The result table: a heading row, then the results.
    static void results(const char* key, const std::vector<ResSpec>& specs)
    {
        // The old files go first, so a second call with the same key cannot leave results of a
        // longer earlier list behind.
        dbDeleteTableFiles(TBL_WR, key);
        const int s = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, key);
        // A failed ASSERT leaves only this function, and the calling test carries on without
        // results unless it checks for the failure.
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 1, RES_HEAT, 1);
        int32_t n = 1;
        for (const ResSpec& r : specs) {
            // Counting up before the write keeps record 1 for the heading: two results land in
            // records 2 and 3 and carry these numbers as RES_ID.
            ++n;
            dbWriteNumber(s, n, RES_ID, n);
            dbWriteNumber(s, n, RES_CLUB, r.club);
            dbWriteNumber(s, n, RES_PERSON, r.person);
            dbWriteNumber(s, n, RES_TIME, r.time);
            dbWriteNumber(s, n, RES_TYPE, r.type);
            dbWriteNumber(s, n, RES_HEAT, r.heat);
            dbWriteNumber(s, n, RES_LANE, r.lane);
            dbWriteNumber(s, n, RES_ZE, r.ze);
        }
        tableClose(s);
    }

    // Builds the protocols of the events at these positions.
    static int build(const std::vector<int32_t>& positions)
    {
        // Selections from an earlier call would otherwise be built again together with the
        // positions given here.
        evlClearSelection();
        {
            // The inner block ends the life of the locked list before the build starts. Positions
            // count from 1 and are not checked, so each must be between 1 and the number of
            // events.
            EvlLocked events;
            for (const int32_t p : positions)
                events[p - 1].selected = 1;
        }
        return protBuildProtocols(nullptr);
    }

    static std::vector<ProRow> protocol(const char* key)
    {
        // Records come back in table order, which is what lets the tests check the order of
        // writing as well as the values.
        return readRows(TBL_WP, key, 0, [](int s, int32_t n) {
            return ProRow{dbGetNumber(s, n, PRO_PERSON),    dbGetNumber(s, n, PRO_TYPE),
                          dbGetNumber(s, n, PRO_PLACE),     dbGetNumber(s, n, PRO_TIME),
                          dbGetNumber(s, n, PRO_AGE_GROUP), dbGetNumber(s, n, PRO_WER),
                          dbGetNumber(s, n, PRO_MS_POINT)};
        });
    }
    // This takes the record number of the event in the definition table, not the key that
    // results() and protocol() take.
    static int32_t protocolStatus(int32_t record) { return wkdefNumber(record, WK_STAT_PRO); }
};
