// A meet folder for the person and club cache tests: persons and clubs written through the table
// layer, with the meet settings in the same folder.
#pragma once

#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/tablefields.h"
#include "db/meetsettings.h"
#include "tests/data/number_rows.h"
#include "tests/db/meet_test_util.h"

#include <string>

// One person row for writePersons, filled in place by aggregate initialisation. Nation and the
// four class texts may be left off and are then written as empty texts.
struct PersonSpec {
    int32_t id;
    int32_t club;
    std::string last, first, gender;
    int32_t year;
    std::string nation = "";
    // The order is fixed by the field list in writePersons: class, breast class, medley class,
    // exceptions. A text at index 1 therefore lands in PER_CLASS_BREAST.
    std::string classes[4] = {"", "", "", ""};
};

struct ClubSpec {
    int32_t id;
    std::string name, nation, town;
    std::string fee = "", charge = "", email = "";
    int32_t state = 0, locked = 0;
};

class PeopleTest : public MeetFolderTest {
  protected:
    void TearDown() override
    {
        // The caches outlive a single test, so they are dropped before the base class takes the
        // meet folder down; persons of this test could otherwise answer lookups in the next one.
        personRelease();
        clubRelease();
        MeetFolderTest::TearDown();
    }

    static void writePersons(const std::vector<PersonSpec>& persons)
    {
        writeRowsFrom(TBL_WKPERSON, nullptr, 0, persons, [](int s, int32_t n, const PersonSpec& p) {
            dbWriteNumber(s, n, PER_ID, p.id);
            dbWriteNumber(s, n, PER_CLUB, p.club);
            dbWriteText(s, n, PER_LAST_NAME, p.last.c_str());
            dbWriteText(s, n, PER_FIRST_NAME, p.first.c_str());
            dbWriteText(s, n, PER_GENDER, p.gender.c_str());
            dbWriteNumber(s, n, PER_BIRTH_YEAR, p.year);
            dbWriteText(s, n, PER_NATION, p.nation.c_str());
            const int fields[4] = {PER_CLASS, PER_CLASS_BREAST, PER_CLASS_MEDLEY,
                                   PER_CLASS_EXCEPTIONS};
            for (int i = 0; i < 4; ++i)
                dbWriteText(s, n, fields[i], p.classes[i].c_str());
        });
        // Drops what was cached before the write, so that the next person lookup sees the new
        // rows.
        personRelease();
    }

    static void writeClubs(const std::vector<ClubSpec>& clubs)
    {
        writeRowsFrom(TBL_WKVEREIN, nullptr, 0, clubs, [](int s, int32_t n, const ClubSpec& c) {
            dbWriteNumber(s, n, VER_ID, c.id);
            dbWriteText(s, n, VER_NAME, c.name.c_str());
            dbWriteText(s, n, VER_NATION, c.nation.c_str());
            dbWriteText(s, n, VER_TOWN, c.town.c_str());
            dbWriteText(s, n, VER_EMAIL, c.email.c_str());
            dbWriteFieldText(s, TBL_WKVEREIN, n, VER_FEE, c.fee.c_str(), 0);
            dbWriteFieldText(s, TBL_WKVEREIN, n, VER_CHARGE, c.charge.c_str(), 0);
            dbWriteNumber(s, n, VER_STATE, c.state);
            dbWriteNumber(s, n, VER_LOCKED, c.locked);
        });
        // As for persons: a club list cached before the write would hide the new rows.
        clubRelease();
    }
};
