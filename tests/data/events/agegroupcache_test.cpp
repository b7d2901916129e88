// The age-group and scoring-group caches: rows in table order with their
// views, year ranges stored in either order, rows with a broken id passed
// over and reported, deleted records, and missing tables.
#include "data/events/agegroupcache.h"
#include "db/tablefields.h"
#include "tests/data/cache_fixture.h"

#include <string>
#include <vector>

namespace {

class AgeGroups : public CacheTest {
  protected:
    void SetUp() override
    {
        CacheTest::SetUp();
        writeTable(
            TBL_WKAK, nullptr,
            {
                {{AK_ID, 7},
                 {2, " Jugend B "},
                 {3, 2012},
                 {4, 2010},
                 {5, "Frauen"},
                 {6, "M\xE4nner"},
                 {7, "J"},
                 {8, 2}},
                {{AK_ID, 3}, {AK_TEXT, "offen"}},
                {{AK_ID, 0}, {AK_TEXT, "kaputt"}},
                {{AK_ID, 5}, {AK_TEXT, "Jugend A"}, {AK_FIRST_YEAR, 2008}, {AK_LAST_YEAR, 2009}},
                {{AK_ID, 9}, {AK_TEXT, "gel\xF6scht"}},
                {{AK_ID, -4}, {AK_TEXT, "negativ"}},
            });
        deleteRecord(TBL_WKAK, nullptr, 5);
    }
};

TEST_F(AgeGroups, RowsViewsAndLookups)
{
    CDataAgeGroup* cache = cacheAgeGroups(true);
    ASSERT_NE(cache, nullptr);
    ASSERT_EQ(cache->Count(), 3);
    std::vector<int32_t> table, byId;
    std::vector<std::string> byName;
    for (int32_t p = 0; p < 3; ++p) {
        table.push_back(cache->ItemByOrder(p, -1)->AkId);
        byId.push_back(cache->ItemByOrder(p, 1)->AkId);
        byName.push_back(cache->ItemByOrder(p, 2)->AkText.c_str());
    }
    EXPECT_EQ(table, (std::vector<int32_t>{7, 3, 5}));
    EXPECT_EQ(byId, (std::vector<int32_t>{3, 5, 7}));
    EXPECT_EQ(byName, (std::vector<std::string>{"Jugend A", "Jugend B", "offen"}));
    EXPECT_EQ(cache->ItemByOrder(3, -1), nullptr);

    const AgeGroupItem* b = cache->FindById(7);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->recordNumber, 1);
    EXPECT_EQ(b->AkJhgStart, 2010); // stored as 2012 .. 2010
    EXPECT_EQ(b->AkJhgEnde, 2012);
    EXPECT_EQ(b->AkZaehler, 2);
    EXPECT_STREQ(b->AkTitelM.c_str(), "M\xE4nner");
    EXPECT_STREQ(b->AkWGroup.c_str(), "J");
    EXPECT_STREQ(cache->FindById(3)->AkTitelW.c_str(), "");
    EXPECT_EQ(cache->FindById(5)->recordNumber, 4); // the row after the broken one
    EXPECT_EQ(cache->FindById(9), nullptr);         // deleted
    EXPECT_EQ(cache->FindById(0), nullptr);
    EXPECT_EQ(cache->FindById(7), b);

    EXPECT_EQ(traceDoubleLines(),
              (std::vector<std::string>{
                  "wkak, Satz 3: AkId 0 ist keine g\xFCltige Nummer, der Satz wird \xFC"
                  "bergangen",
                  "wkak, Satz 6: AkId -4 ist keine g\xFCltige Nummer, der Satz wird \xFC"
                  "bergangen"}));
    EXPECT_EQ(cacheAgeGroups(true), cache);
    cacheReleaseAll();
}

TEST_F(CacheTest, ScoringGroupsSkipRowsWithoutIdOrShortName)
{
    writeTable(TBL_WKWGRP, nullptr,
               {
                   {{WGRP_ID, 1}, {WGRP_SHORT, "A"}, {WGRP_NAME, "Zweite"}},
                   {{WGRP_ID, 2}, {WGRP_SHORT, " "}, {WGRP_NAME, "ohne K\xFCrzel"}},
                   {{WGRP_ID, -1}, {WGRP_SHORT, "X"}, {WGRP_NAME, "kaputt"}},
                   {{WGRP_ID, 4}, {WGRP_SHORT, "b"}, {WGRP_NAME, "erste"}},
               });
    CDataGroups* groups = cacheGroups(true);
    ASSERT_EQ(groups->Count(), 2);
    EXPECT_EQ(groups->FindById(4)->tableIndex, 1);
    EXPECT_EQ(groups->FindById(2), nullptr);
    EXPECT_EQ(groups->FindByShort("B")->WGrpID, 4);
    EXPECT_EQ(groups->FindByShort(""), nullptr);
    EXPECT_EQ(groups->FindByShort(nullptr), nullptr);
    EXPECT_STREQ(groups->ItemByOrder(0, 2)->WGrpName.c_str(), "erste");
    EXPECT_EQ(traceDoubleLines().size(), 1u);
    // Not released with the long-lived caches: the user releases it.
    cacheReleaseAll();
    EXPECT_EQ(cacheGroups(true), groups);
    EXPECT_EQ(cacheGroups(false), nullptr);
}

TEST_F(CacheTest, MissingTablesGiveEmptyCaches)
{
    EXPECT_EQ(cacheAgeGroups(true)->Count(), 0);
    EXPECT_EQ(cacheAgeGroups(true)->FindById(1), nullptr);
    CDataGroups groups;
    EXPECT_EQ(groups.Load(), 0);
}

} // namespace
