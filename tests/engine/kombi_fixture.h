// A small meet for the combined-ranking and medal tests: events through the event fixture,
// protocol tables, combined-ranking definitions in wkwkom, persons and clubs, written through
// the table layer; and the result tables read back through kombiReadResults.
#pragma once

#include "base/mem/movable.h"
#include "data/cache/enginehooks.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "engine/kombicompute.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

// One protocol row; fields not named stay 0.
struct ProSpec {
    int32_t club = 0;
    int32_t person = 0;
    int32_t points = 0;
    int32_t time = 0;
    int32_t age = 0;
    int32_t type = 0;
    // Stored in PRO_MS_POINT, apart from points in PRO_POINT; the cup ranking (type 9) sums this
    // one per club.
    int32_t team = 0;
    int32_t place = 0;
    // Left at 0, the row gets its record number as result id, so a test names ids only where they
    // matter.
    int32_t result = 0;
    int32_t medal[4] = {};
    std::string gender = "W";
};

// One wkwkom record.
struct DefSpec {
    int32_t type = 3;
    std::string formula;
    // With this default every event of the formula closes a stage: three events give tables 1 and
    // 2, and 0 for the final one.
    std::string stages = "ALLE";
    std::string filter;
    int32_t min = 0;
    int32_t max = 0;
    // The most entries a ranking keeps; at 0 there is no limit.
    int32_t places = 0;
    int32_t perAgeGroup = 0;
    int32_t medal[4] = {};
    std::string name = "Wertung";
};

// A row of a result table as the tests compare it.
struct KRow {
    // The columns change meaning with the row. In the header, person holds the grouping and points
    // the number of entries; ageOrResult is the age group in an entry and the result id in a
    // detail row.
    int32_t id, club, person, ageOrResult, time, points, place, posi;
    std::string where;
    bool operator==(const KRow&) const = default;
};

// The helpers write real tables, and the engine reads them back with its own code. Definitions,
// protocols, persons and clubs are cached outside the fixture object, so they are dropped around
// each test and would otherwise carry over into the next.
class KombiMeet : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        engineReleaseMeetTables(); // the definitions and the reported formulas
        kombiFreeDefinitions();
        kombiDropProtocols();
        kombiResetState();
    }
    void TearDown() override
    {
        kombiFreeDefinitions();
        kombiDropProtocols();
        personRelease();
        clubRelease();
        EventMeet::TearDown();
    }

    // The protocol table of the event, written anew.
    static void protocol(const char* key, const std::vector<ProSpec>& rows)
    {
        // dbGoOrAppend overwrites existing records, so without the delete a shorter protocol would
        // keep the last rows of a longer one. Protocols already read are not dropped here; whether
        // the new rows are seen is up to the engine.
        dbDeleteTableFiles(TBL_WP, key);
        writeRows(TBL_WP, key, rows, [key](int s, int32_t n, const ProSpec& p) {
            dbGoOrAppend(s, n);
            dbWriteText(s, n, PRO_EVENT, key);
            // Record numbers start at 1: the third row with result 0 gets id 3, while a row with
            // result 7 keeps 7.
            dbWriteNumber(s, n, PRO_RES, p.result != 0 ? p.result : n);
            dbWriteNumber(s, n, PRO_CLUB, p.club);
            dbWriteNumber(s, n, PRO_PERSON, p.person);
            dbWriteNumber(s, n, PRO_AGE_GROUP, p.age);
            dbWriteNumber(s, n, PRO_TYPE, p.type);
            dbWriteNumber(s, n, PRO_TIME, p.time);
            dbWriteNumber(s, n, PRO_POINT, p.points);
            dbWriteNumber(s, n, PRO_MS_POINT, p.team);
            dbWriteNumber(s, n, PRO_PLACE, p.place);
            dbWriteText(s, n, PRO_GENDER, p.gender.c_str());
            for (int m = 0; m < 4; ++m)
                dbWriteNumber(s, n, PRO_MED1 + m, p.medal[m]);
        });
    }

    static void definitions(const std::vector<DefSpec>& specs)
    {
        dbDeleteTableFiles(TBL_WKWKOM, "wkwkom");
        // The position in specs becomes the ranking number, so specs[0] is read back with table(1,
        // stage).
        writeRows(TBL_WKWKOM, nullptr, specs, [](int s, int32_t n, const DefSpec& d) {
            dbGoOrAppend(s, n);
            dbWriteNumber(s, n, KOM_TYPE, d.type);
            dbWriteNumber(s, n, KOM_MIN, d.min);
            dbWriteNumber(s, n, KOM_MAX, d.max);
            dbWriteNumber(s, n, KOM_COUNT, d.places);
            dbWriteNumber(s, n, KOM_AK, d.perAgeGroup);
            dbWriteText(s, n, KOM_NAME, d.name.c_str());
            dbWriteText(s, n, KOM_DEF, d.formula.c_str());
            dbWriteText(s, n, KOM_OUT, d.stages.c_str());
            dbWriteText(s, n, KOM_FILTER, d.filter.c_str());
            for (int m = 0; m < 4; ++m)
                dbWriteNumber(s, n, KOM_MED1 + m, d.medal[m]);
        });
        // Definitions loaded before would hide the new records from the next computation.
        kombiFreeDefinitions();
    }

    static void persons(const std::vector<std::tuple<int32_t, int32_t, const char*, int32_t>>& rows)
    {
        writeRowsFrom(TBL_WKPERSON, nullptr, 0, rows, [](int s, int32_t n, const auto& row) {
            const auto& [id, club, gender, year] = row;
            dbGoOrAppend(s, n);
            dbWriteNumber(s, n, PER_ID, id);
            dbWriteNumber(s, n, PER_CLUB, club);
            dbWriteText(s, n, PER_LAST_NAME, ("Name" + std::to_string(id)).c_str());
            dbWriteText(s, n, PER_GENDER, gender);
            dbWriteNumber(s, n, PER_BIRTH_YEAR, year);
        });
        // Drops cached persons so that filters by year and gender see these rows.
        personRelease();
    }

    // The rows of result table number/stage; empty when it does not exist.
    static std::vector<KRow> table(int32_t number, int32_t stage)
    {
        MemHandle block = nullptr;
        const int32_t read = kombiReadResults(number, stage, &block);
        std::vector<KRow> rows;
        // Without a block there is nothing to unlock or free, and the count read is not used.
        if (block == nullptr)
            return rows;
        const auto* r = static_cast<const KombiReadRow*>(memLock(block));
        for (int32_t i = 0; i < read; ++i)
            rows.push_back({r[i].KorId, r[i].club, r[i].person, r[i].ageGroupOrResult, r[i].time,
                            r[i].points, r[i].KorPlace, r[i].KorPosi, r[i].KorWhere});
        // The rows, their text included, have been copied into KRow by now, so nothing points into
        // the block once it is freed.
        memUnlock(block);
        memFree(block);
        return rows;
    }
    static bool exists(int32_t number, int32_t stage)
    {
        char key[8];
        // Ranking 2 at stage 1 gives "002001"; the final table of ranking 1 is "001000". The
        // buffer has room for seven characters.
        std::snprintf(key, sizeof key, "%03d%03d", number, stage);
        return dbTableExists(TBL_K, key) != 0;
    }

    // The entry rows (with a place) of a table.
    static std::vector<KRow> entries(const std::vector<KRow>& rows)
    {
        std::vector<KRow> placed;
        // Header and detail rows carry place 0 and drop out; the entries keep their table order,
        // so index 0 is the first placed.
        for (const KRow& r : rows)
            if (r.place > 0)
                placed.push_back(r);
        return placed;
    }
};
