// A meet folder for the person and club cache tests: persons and clubs written through the table
// layer, with the meet settings in the same folder.
#pragma once

#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/tablefields.h"
#include "db/meetsettings.h"
#include "tests/db/meet_test_util.h"

#include <string>

struct PersonSpec {
    int32_t id;
    int32_t club;
    std::string last, first, gender;
    int32_t year;
    std::string nation = "";
    std::string classes[4] = {"", "", "", ""};
};

struct ClubSpec {
    int32_t id;
    std::string name, nation, town;
    std::string fee = "", charge = "", email = "";
    int32_t state = 0, locked = 0;
};

class PeopleTest : public MeetTest {
  protected:
    void SetUp() override
    {
        MeetTest::SetUp();
        evlSetDataFolder(folder.path().c_str());
    }
    void TearDown() override
    {
        personRelease();
        clubRelease();
        evlSetDataFolder(nullptr);
        MeetTest::TearDown();
    }

    static void writePersons(const std::vector<PersonSpec>& persons)
    {
        const int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(slot, 0);
        int32_t n = dbRecordCount(slot);
        for (const PersonSpec& p : persons) {
            ++n;
            dbWriteNumber(slot, n, PER_ID, p.id);
            dbWriteNumber(slot, n, PER_CLUB, p.club);
            dbWriteText(slot, n, PER_LAST_NAME, p.last.c_str());
            dbWriteText(slot, n, PER_FIRST_NAME, p.first.c_str());
            dbWriteText(slot, n, PER_GENDER, p.gender.c_str());
            dbWriteNumber(slot, n, PER_BIRTH_YEAR, p.year);
            dbWriteText(slot, n, PER_NATION, p.nation.c_str());
            const int fields[4] = {PER_CLASS, PER_CLASS_BREAST, PER_CLASS_MEDLEY,
                                   PER_CLASS_EXCEPTIONS};
            for (int i = 0; i < 4; ++i)
                dbWriteText(slot, n, fields[i], p.classes[i].c_str());
        }
        dbCloseTable(slot);
        personRelease();
    }

    static void writeClubs(const std::vector<ClubSpec>& clubs)
    {
        const int slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(slot, 0);
        int32_t n = dbRecordCount(slot);
        for (const ClubSpec& c : clubs) {
            ++n;
            dbWriteNumber(slot, n, VER_ID, c.id);
            dbWriteText(slot, n, VER_NAME, c.name.c_str());
            dbWriteText(slot, n, VER_NATION, c.nation.c_str());
            dbWriteText(slot, n, VER_TOWN, c.town.c_str());
            dbWriteText(slot, n, VER_EMAIL, c.email.c_str());
            dbWriteFieldText(slot, TBL_WKVEREIN, n, VER_FEE, c.fee.c_str(), 0);
            dbWriteFieldText(slot, TBL_WKVEREIN, n, VER_CHARGE, c.charge.c_str(), 0);
            dbWriteNumber(slot, n, VER_STATE, c.state);
            dbWriteNumber(slot, n, VER_LOCKED, c.locked);
        }
        dbCloseTable(slot);
        clubRelease();
    }
};
