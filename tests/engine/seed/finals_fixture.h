// A meet for the finals, re-swim and start-list editing tests: the event
// fixture with club 7, persons 1..n of that club, result tables written row
// by row, and readers of the result table and entry list of an event.
#pragma once

#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// One record of a result table as the tests write and read it.
struct ResultRec {
    int32_t heat, lane, club, person, time = 0, type = 0, ze = 0, id = 0, entry = 0;
};
// One record of an entry list.
struct ListRec {
    int32_t club, person, time, info, place, heat, group;
};

class FinalsMeet : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        const int c = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(c, 0);
        dbWriteNumber(c, 1, VER_ID, 7);
        dbWriteText(c, 1, VER_NAME, "SV Nord");
        tableClose(c);
    }
    void TearDown() override
    {
        personRelease();
        clubRelease();
        EventMeet::TearDown();
    }

    // Persons 1..count of club 7, born 2010.
    static void persons(int count)
    {
        const int s = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        for (int i = 1; i <= count; ++i) {
            dbWriteNumber(s, i, PER_ID, i);
            dbWriteNumber(s, i, PER_CLUB, 7);
            dbWriteText(s, i, PER_LAST_NAME, ("Name" + std::to_string(i)).c_str());
            dbWriteText(s, i, PER_FIRST_NAME, "A");
            dbWriteText(s, i, PER_GENDER, "W");
            dbWriteNumber(s, i, PER_BIRTH_YEAR, 2010);
        }
        tableClose(s);
        personRelease();
    }

    static void writeResults(const std::string& key, const std::vector<ResultRec>& rows)
    {
        dbDeleteTableFiles(TBL_WR, key.c_str());
        const int s = dbOpenTable(TBL_WR, DB_OPEN_CREATE, -1, key.c_str());
        ASSERT_GE(s, 0);
        int32_t n = 0;
        for (const ResultRec& r : rows) {
            ++n;
            dbWriteNumber(s, n, RES_ID, r.id ? r.id : n);
            dbWriteNumber(s, n, RES_CLUB, r.club);
            dbWriteNumber(s, n, RES_PERSON, r.person);
            dbWriteNumber(s, n, RES_ENTRY_TIME, r.entry);
            dbWriteNumber(s, n, RES_HEAT, r.heat);
            dbWriteNumber(s, n, RES_LANE, r.lane);
            dbWriteNumber(s, n, RES_TIME, r.time);
            dbWriteNumber(s, n, RES_TYPE, r.type);
            dbWriteNumber(s, n, RES_ZE, r.ze);
            dbWriteText(s, n, RES_EVENT, key.c_str());
        }
        tableClose(s);
    }

    static std::vector<ResultRec> results(const std::string& key)
    {
        return readRows(TBL_WR, key.c_str(), -1, [](int s, int32_t n) {
            return ResultRec{dbGetNumber(s, n, RES_HEAT),      dbGetNumber(s, n, RES_LANE),
                             dbGetNumber(s, n, RES_CLUB),      dbGetNumber(s, n, RES_PERSON),
                             dbGetNumber(s, n, RES_TIME),      dbGetNumber(s, n, RES_TYPE),
                             dbGetNumber(s, n, RES_ZE),        dbGetNumber(s, n, RES_ID),
                             dbGetNumber(s, n, RES_ENTRY_TIME)};
        });
    }

    static std::vector<ListRec> entryList(const std::string& key)
    {
        return readRows(TBL_WM, key.c_str(), -1, [](int s, int32_t n) {
            return ListRec{dbGetNumber(s, n, MLI_CLUB),     dbGetNumber(s, n, MLI_PERSON),
                           dbGetNumber(s, n, MLI_TIME),     dbGetNumber(s, n, MLI_INFO),
                           dbGetNumber(s, n, MLI_PLACE),    dbGetNumber(s, n, MLI_HEAT),
                           dbGetNumber(s, n, MLI_AGE_GROUP)};
        });
    }

    // The person of heat and lane in a result table; -1 when no such row.
    static int32_t personAt(const std::vector<ResultRec>& rows, int32_t heat, int32_t lane)
    {
        for (const ResultRec& r : rows)
            if (r.heat == heat && r.lane == lane)
                return r.person;
        return -1;
    }
};
