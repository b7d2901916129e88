// The deletion cascade on a fixture meet: every table that refers to clubs
// and persons, for two events, the all-event tables, the start index, the
// records, the medal table and two combined rankings. A deleted person
// vanishes from all of them; a deleted club takes its persons along.
#include "db/cascade.h"
#include "db/tablefields.h"
#include "tests/db/grid_model.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"

#include <string>
#include <utility>
#include <vector>

namespace {

// A table that refers to a club and persons, by the layouts' field numbers.
struct Ref {
    int code;
    const char* key;
    int club;
    std::vector<int> persons;
};

const std::vector<Ref>& refs()
{
    static const std::vector<Ref> list = [] {
        std::vector<Ref> v;
        for (const char* event : {"1", "2"}) {
            v.push_back({TBL_WP, event, PRO_CLUB, {PRO_PERSON}}); // ProIdxVer, ProIdxPer
            v.push_back({TBL_WM, event, MLI_CLUB, {MLI_PERSON}}); // MliVwVer, MliVwPer
            v.push_back({TBL_WR, event, RES_CLUB, {RES_PERSON}}); // ResVerein, ResPerson
            v.push_back({TBL_WZ, event, RZW_CLUB, {RZW_PERSON}}); // RzwVer, RzwPer
            v.push_back({TBL_WN, event, NA_CLUB, {NA_PERSON}});   // NaIdxVer, NaIdxPer
        }
        v.push_back({TBL_WR, nullptr, RES_CLUB, {RES_PERSON}}); // wkallres
        v.push_back({TBL_WP, nullptr, PRO_CLUB, {PRO_PERSON}}); // wkallpro
        v.push_back({TBL_WKALLZW,
                     nullptr,
                     ZW_TEAM,
                     {ZW_TEAM_PERSON, ZW_RELAY_PERSON}}); // IdxTeam, IdxPerTeam, IdxRPerson
        v.push_back({TBL_WKSTART, nullptr, START_CLUB, {START_PERSON}}); // StartVer, StartPer
        v.push_back({TBL_WKRECORD, nullptr, WREC_TEAM, {WREC_ATHLETE}}); // RecTeam, RecAthlet
        v.push_back({TBL_K, "001000", KOR_CLUB, {KOR_PERSON}});          // KorVwVer, KorVwPer
        v.push_back({TBL_K, "002003", KOR_CLUB, {KOR_PERSON}});
        return v;
    }();
    return list;
}

using Pair = std::pair<int32_t, int32_t>; // club, person

class Cascade : public MeetTest {
  protected:
    void SetUp() override
    {
        MeetTest::SetUp();
        // Clubs 5 and 6; persons 17, 18 of club 5 and 19, 20 of club 6.
        int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
        for (const Pair& p : std::vector<Pair>{{5, 17}, {5, 18}, {6, 19}, {6, 20}})
            appendRecord(slot,
                         {{PER_ID, std::to_string(p.second)}, {PER_CLUB, std::to_string(p.first)}});
        tableClose(slot);
        slot = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        for (const Pair& p : std::vector<Pair>{{5, 17}, {5, 17}, {5, 18}, {6, 19}, {7, 17}})
            appendRecord(slot, {{MEL_CLUB, std::to_string(p.first)},
                                {MEL_PERSON, std::to_string(p.second)}});
        tableClose(slot);
        for (const Ref& r : refs()) {
            slot = dbOpenTable(r.code, DB_OPEN_CREATE, 0, r.key);
            for (const Pair& p : kRows) {
                const int32_t n = appendRecord(slot, {{r.club, std::to_string(p.first)}});
                for (int field : r.persons)
                    dbWriteNumber(slot, n, field, p.second);
            }
            tableClose(slot);
        }
        // The medal table: a header, person rows and club rows.
        slot = dbOpenTable(TBL_WKALLMED, DB_OPEN_CREATE, 0, nullptr);
        for (const Pair& p : kMedals)
            appendRecord(slot, {{MED_CLUB, std::to_string(p.first)},
                                {MED_PERSON, std::to_string(p.second)}});
        tableClose(slot);
    }

    // The (club, first person field) pairs of a table, or of the given fields.
    static std::vector<Pair> pairs(int code, const char* key, int club, int person)
    {
        std::vector<Pair> out;
        const int slot = dbOpenTable(code, DB_OPEN_ONLY, 0, key);
        for (int32_t r = 1; r <= dbRecordCount(slot); ++r)
            out.push_back({dbGetNumber(slot, r, club), dbGetNumber(slot, r, person)});
        tableClose(slot);
        return out;
    }

    void expectRefs(const std::vector<Pair>& rows) const
    {
        for (const Ref& r : refs())
            for (int field : r.persons)
                EXPECT_EQ(pairs(r.code, r.key, r.club, field), rows)
                    << r.code << " " << (r.key ? r.key : "-") << " field " << field;
    }

    const std::vector<Pair> kRows = {{5, 17}, {5, 18}, {6, 19}};
    const std::vector<Pair> kMedals = {{0, 0}, {5, 17}, {6, 19}, {5, 0}, {6, 0}};
    const std::vector<std::string> kEvents = {"1", "2", "3"}; // event 3 has no tables
};

TEST_F(Cascade, APersonVanishesFromEveryTable)
{
    const int32_t person = 17;
    dbCascadeDelete({}, {&person, 1}, kEvents);
    expectRefs({{5, 0}, {5, 18}, {6, 19}});
    EXPECT_EQ(pairs(TBL_WKMELD, nullptr, MEL_CLUB, MEL_PERSON),
              (std::vector<Pair>{{5, 18}, {6, 19}}));
    EXPECT_EQ(pairs(TBL_WKALLMED, nullptr, MED_CLUB, MED_PERSON),
              (std::vector<Pair>{{0, 0}, {6, 19}, {5, 0}, {6, 0}}));
    // The person's own record is the caller's; persons stay.
    EXPECT_EQ(pairs(TBL_WKPERSON, nullptr, 2, 1).size(), 4u);
    // Missing tables are not created.
    char name[300];
    dbTableFileName(TBL_WP, 1, "3", name, sizeof name);
    EXPECT_FALSE(folder.exists(std::string(name).substr(folder.path().size() + 1) + ".dbf"));
}

TEST_F(Cascade, AClubTakesItsPersonsWithIt)
{
    const int32_t club = 5;
    dbCascadeDelete({&club, 1}, {}, kEvents);
    EXPECT_EQ(pairs(TBL_WKPERSON, nullptr, PER_CLUB, PER_ID),
              (std::vector<Pair>{{6, 19}, {6, 20}}));
    // The club's entries and those of its persons under another club.
    EXPECT_EQ(pairs(TBL_WKMELD, nullptr, MEL_CLUB, MEL_PERSON), (std::vector<Pair>{{6, 19}}));
    expectRefs({{0, 0}, {0, 0}, {6, 19}});
    EXPECT_EQ(pairs(TBL_WKALLMED, nullptr, MED_CLUB, MED_PERSON),
              (std::vector<Pair>{{0, 0}, {6, 19}, {6, 0}}));
}

TEST_F(Cascade, ManyIdsAtOnceAndNothingForNone)
{
    std::vector<int32_t> persons;
    for (int32_t id = 1000; id <= 2500; ++id)
        persons.push_back(id);
    persons.push_back(19);
    persons.push_back(0);
    persons.push_back(-3);
    dbCascadeDelete({}, persons, kEvents);
    expectRefs({{5, 17}, {5, 18}, {6, 0}});
    dbCascadeDelete({}, {}, kEvents);
    expectRefs({{5, 17}, {5, 18}, {6, 0}});
}

} // namespace
