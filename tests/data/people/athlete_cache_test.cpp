// The athlete, club and officials caches: loading, views, club links, sport classes, federation
// codes and role codes.
#include "data/people/athletecache.h"
#include "data/cache/cache.h"
#include "db/tablefields.h"
#include "tests/data/people_fixture.h"
#include "tests/support/meet_tables.h"

#include <string>
#include <vector>

namespace {

class AthleteCacheTest : public PeopleTest {
  protected:
    void TearDown() override
    {
        cacheReleaseAll();
        PeopleTest::TearDown();
    }

    static std::vector<int32_t> athleteIds(CDataAthlete* cache, int view)
    {
        std::vector<int32_t> ids;
        for (int32_t p = 0; AthleteItem* a = cache->ItemByOrder(p, view); ++p)
            ids.push_back(a->PerId);
        return ids;
    }
};

TEST_F(AthleteCacheTest, AthletesLoadWithViewsAndClubs)
{
    writeClubs({{5, "SV Nord", "GER", "Kiel", "", "", "", 20},
                {6, "TSV Süd", "AUT", "Graz", "", "", "", 1}});
    writePersons({{7, 5, "Meier", "Anna", "W", 2010, "", {"9", "15", "9", ""}},
                  {0, 5, "Broken", "Id", "M", 2000}, // passed over, the rest still loads
                  {3, 6, "meier", "Anna", "W", 2009, "AUT"},
                  {4, 9, "Adler", "Zoe", "W", 2011}});
    CDataAthlete* athletes = cacheAthletes(true);
    ASSERT_NE(athletes, nullptr);
    EXPECT_EQ(athletes->Count(), 3);
    EXPECT_EQ(athleteIds(athletes, 1), (std::vector<int32_t>{3, 4, 7}));
    // Equal names without regard to case: the birth year decides.
    EXPECT_EQ(athleteIds(athletes, 2), (std::vector<int32_t>{4, 3, 7}));
    EXPECT_EQ(athleteIds(athletes, 3), (std::vector<int32_t>{7, 3, 4}));
    EXPECT_STREQ(athletes->FindById(7)->PerNation.c_str(), "GER");
    EXPECT_STREQ(athletes->FindById(3)->PerNation.c_str(), "AUT");
    EXPECT_EQ(athletes->FindById(0), nullptr);
    EXPECT_EQ(athletes->FindById(99), nullptr);
    EXPECT_EQ(athletes->FindById(7)->PerId, 7); // after a miss

    // The cursor walks table order once, then stays past the end.
    athletes->ResetCursor();
    std::vector<int32_t> walked;
    while (AthleteItem* a = athletes->ItemByOrder(-1, 0))
        walked.push_back(a->PerId);
    EXPECT_EQ(walked, (std::vector<int32_t>{7, 3, 4}));
    EXPECT_EQ(athletes->ItemByOrder(-1, 0), nullptr);

    EXPECT_EQ(athletes->LinkTeams(), 2); // club 9 does not exist
    EXPECT_STREQ(athletes->FindById(3)->team->VerName.c_str(), "TSV Süd");
    EXPECT_EQ(athletes->FindById(4)->team, nullptr);
    EXPECT_EQ(CDataTeam::LsvCode(athletes->FindById(7)->team), 99);
    EXPECT_EQ(CDataTeam::LsvCode(athletes->FindById(3)->team), 0);

    // The person cache's release drops the athletes, the club cache's the clubs.
    personRelease();
    clubRelease();
    EXPECT_EQ(cacheEvents(false, true), nullptr);
}

TEST_F(AthleteCacheTest, AthleteSportClasses)
{
    writePersons({{1, 1, "A", "a", "M", 2000, "", {"17", "15", "9", ""}},
                  {2, 1, "B", "b", "M", 2000, "", {"-3", "", "ab", ""}}});
    CDataAthlete* athletes = cacheAthletes(true);
    const AthleteItem* a = athletes->FindById(1);
    const AthleteItem* b = athletes->FindById(2);
    EXPECT_EQ(a->SportClass('F'), 15);
    EXPECT_EQ(b->SportClass('F'), 0);
    EXPECT_EQ(b->SportClass('L'), 15);
    EXPECT_EQ(b->SportClass('B'), 0);
    char text[16];
    a->SportClassText('L', 0, text, sizeof text);
    EXPECT_STREQ(text, "SM9");
    a->SportClassText('B', 0, text, sizeof text);
    EXPECT_STREQ(text, "AB");
    a->SportClassText('L', 2, text, sizeof text); // breaststroke leg
    EXPECT_STREQ(text, "AB");
    b->SportClassText('B', 0, text, sizeof text);
    EXPECT_STREQ(text, "-");
    a->SportClassNumberText('L', text, sizeof text);
    EXPECT_STREQ(text, "9");
    a->SportClassNumberText('F', text, sizeof text);
    EXPECT_STREQ(text, "AB");
    EXPECT_TRUE(b->HasSportClass(0));
    EXPECT_FALSE(b->HasSportClass('F'));           // "-3"
    EXPECT_EQ(a->SportClassForStroke('M', 1), 15); // backstroke leg: PerSkS
}

TEST_F(AthleteCacheTest, ClubViews)
{
    writeClubs({{3, "beta", "GER", "", "", "", "", 2},
                {1, "Alpha", "GER", "", "", "", "", 2},
                {2, "Gamma", "GER", "", "", "", "", 1}});
    CDataTeam* teams = cacheTeams(true);
    ASSERT_EQ(teams->Count(), 3);
    auto ids = [&](int view) {
        std::vector<int32_t> out;
        for (int32_t p = 0; TeamItem* t = teams->ItemByOrder(p, view); ++p)
            out.push_back(t->VerID);
        return out;
    };
    EXPECT_EQ(ids(0), (std::vector<int32_t>{3, 1, 2}));
    EXPECT_EQ(ids(1), (std::vector<int32_t>{1, 2, 3}));
    EXPECT_EQ(ids(2), (std::vector<int32_t>{1, 3, 2}));
    EXPECT_EQ(ids(3), (std::vector<int32_t>{2, 1, 3}));
    EXPECT_EQ(teams->ItemByOrder(0, 4), nullptr);
}

TEST_F(AthleteCacheTest, OfficialsWithRoleCodes)
{
    const int slot = dbOpenTable(TBL_WKKARI, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(slot, 0);
    struct Row {
        int typ;
        const char* name;
    };
    const Row rows[] = {{22, "Erika Muster"}, {24, "Hans Huber"}, {5, "X"}, {25, "Eva Lang"}};
    int32_t n = 0;
    for (const Row& r : rows) {
        ++n;
        dbWriteNumber(slot, n, KGR_SESSION, 2);
        dbWriteNumber(slot, n, KGR_TYPE, r.typ);
        dbWriteNumber(slot, n, KGR_GENDER, 1);
        dbWriteText(slot, n, KGR_NAME, r.name);
        dbWriteText(slot, n, KGR_CLUB, "SV Nord");
    }
    tableClose(slot);
    CDataKari officials;
    ASSERT_EQ(officials.Load(), 3); // "X" is too short
    EXPECT_STREQ(officials.Item(0)->roleCode.c_str(), "SAUF");
    EXPECT_STREQ(officials.Item(1)->roleCode.c_str(), "ZBV");
    EXPECT_STREQ(officials.Item(2)->roleCode.c_str(), "");
    EXPECT_STREQ(officials.Item(2)->KgrName.c_str(), "Eva Lang");
    EXPECT_STREQ(officials.Item(0)->KgrGes, " "); // one digit in a two-digit field
    EXPECT_EQ(officials.Item(3), nullptr);
}

} // namespace
