// The deletion cascade on a fixture meet: every table that refers to clubs
// and persons, for two events, the all-event tables, the start index, the
// records, the medal table and two combined rankings. A deleted person
// vanishes from all of them; a deleted club takes its persons along.
#include "db/cascade.h"
#include "tests/db/grid_model.h"
#include "tests/db/meet_test_util.h"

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
            v.push_back({TBL_WP, event, 3, {4}}); // ProIdxVer, ProIdxPer
            v.push_back({TBL_WM, event, 2, {3}}); // MliVwVer, MliVwPer
            v.push_back({TBL_WR, event, 2, {3}}); // ResVerein, ResPerson
            v.push_back({TBL_WZ, event, 5, {6}}); // RzwVer, RzwPer
            v.push_back({TBL_WN, event, 1, {2}}); // NaIdxVer, NaIdxPer
        }
        v.push_back({TBL_WR, nullptr, 2, {3}});         // wkallres
        v.push_back({TBL_WP, nullptr, 3, {4}});         // wkallpro
        v.push_back({TBL_WKALLZW, nullptr, 5, {6, 7}}); // IdxTeam, IdxPerTeam, IdxRPerson
        v.push_back({TBL_WKSTART, nullptr, 3, {4}});    // StartVer, StartPer
        v.push_back({TBL_WKRECORD, nullptr, 6, {7}});   // RecTeam, RecAthlet
        v.push_back({TBL_K, "001000", 2, {3}});         // KorVwVer, KorVwPer
        v.push_back({TBL_K, "002003", 2, {3}});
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
            appendRecord(slot, {{1, std::to_string(p.second)}, {2, std::to_string(p.first)}});
        dbCloseTable(slot);
        slot = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        for (const Pair& p : std::vector<Pair>{{5, 17}, {5, 17}, {5, 18}, {6, 19}, {7, 17}})
            appendRecord(slot, {{2, std::to_string(p.first)}, {3, std::to_string(p.second)}});
        dbCloseTable(slot);
        for (const Ref& r : refs()) {
            slot = dbOpenTable(r.code, DB_OPEN_CREATE, 0, r.key);
            for (const Pair& p : kRows) {
                const int32_t n = appendRecord(slot, {{r.club, std::to_string(p.first)}});
                for (int field : r.persons)
                    dbWriteNumber(slot, n, field, p.second);
            }
            dbCloseTable(slot);
        }
        // The medal table: a header, person rows and club rows.
        slot = dbOpenTable(TBL_WKALLMED, DB_OPEN_CREATE, 0, nullptr);
        for (const Pair& p : kMedals)
            appendRecord(slot, {{3, std::to_string(p.first)}, {4, std::to_string(p.second)}});
        dbCloseTable(slot);
    }

    // The (club, first person field) pairs of a table, or of the given fields.
    static std::vector<Pair> pairs(int code, const char* key, int club, int person)
    {
        std::vector<Pair> out;
        const int slot = dbOpenTable(code, DB_OPEN_ONLY, 0, key);
        for (int32_t r = 1; r <= dbRecordCount(slot); ++r)
            out.push_back({dbGetNumber(slot, r, club), dbGetNumber(slot, r, person)});
        dbCloseTable(slot);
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
    EXPECT_EQ(pairs(TBL_WKMELD, nullptr, 2, 3), (std::vector<Pair>{{5, 18}, {6, 19}}));
    EXPECT_EQ(pairs(TBL_WKALLMED, nullptr, 3, 4),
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
    EXPECT_EQ(pairs(TBL_WKPERSON, nullptr, 2, 1), (std::vector<Pair>{{6, 19}, {6, 20}}));
    // The club's entries and those of its persons under another club.
    EXPECT_EQ(pairs(TBL_WKMELD, nullptr, 2, 3), (std::vector<Pair>{{6, 19}}));
    expectRefs({{0, 0}, {0, 0}, {6, 19}});
    EXPECT_EQ(pairs(TBL_WKALLMED, nullptr, 3, 4), (std::vector<Pair>{{0, 0}, {6, 19}, {6, 0}}));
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
