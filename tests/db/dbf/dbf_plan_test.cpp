// Filters that the DBF engine answers through a tag: a query whose filter
// bounds a tagged field (equality, ranges, alternatives joined by .OR.)
// finds the records through the tag, and must find exactly the records
// that a walk over every record finds, in the same order: checked against
// that walk for a table of filters over numbers (with decimals, negative,
// beyond a double's precision), texts (with leading blanks, shorter and
// longer than the field) and dates, with deleted records, records changed
// and records appended in a batch not yet written, and in the order of a
// selected tag.
#include "db/dbf/dbf.h"
#include "tests/db/dbf/dbf_index_util.h"
#include "tests/db/dbf_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const char* const kPath = "D:\\meet\\plan";

class DbfPlanTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        const auto defs = fieldsOf({{"Nr", 'N', 6, 0},
                                    {"Zeit", 'N', 8, 2},
                                    {"Big", 'N', 20, 0},
                                    {"Wk", 'C', 4, 0},
                                    {"Datum", 'D', 8, 0},
                                    {"Rest", 'N', 4, 0}});
        const std::vector<DbfTagDef> tags = {
            {"IdxNr", "Nr", ""},
            {"IdxZeit", "Zeit", ""},
            {"IdxBig", "Big", ""},
            {"IdxWk", "Wk", ""},
            {"IdxDatum", "Datum", ""},
            // Tags whose entries are not every record in key order: never
            // the way to the records.
            {"IdxRestD", "Rest", "", true, false},
            {"IdxRestU", "Rest", "", false, true},
            {"IdxRestF", "Rest", "Rest>2"},
        };
        t = dbfCreate(tc.ctx, kPath, defs, tags);
        ASSERT_NE(t, nullptr);
        std::mt19937 random(7);
        const char* const keys[] = {"1", "12", " 1", "2", "", "1a", "10", "1 ", "ZZZZ"};
        for (int i = 1; i <= 3000; ++i) {
            ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
            dbfAssignLong(dbfFieldJ(t, 1), static_cast<int64_t>(random() % 200) - 20);
            dbfAssignDouble(dbfFieldJ(t, 2), static_cast<double>(random() % 5000) / 100.0);
            // Around 2^53: neighbours that a double cannot tell apart.
            dbfAssignLong(dbfFieldJ(t, 3), 9007199254740990LL + static_cast<int64_t>(random() % 6));
            dbfAssign(dbfFieldJ(t, 4), keys[random() % 9]);
            dbfAssign(dbfFieldJ(t, 5), "2026010" + std::to_string(1 + random() % 9));
            dbfAssignLong(dbfFieldJ(t, 6), static_cast<int64_t>(random() % 5));
            if (i % 7 == 0)
                dbfDelete(t);
        }
        // Changes of keys after the tags were built.
        for (int r = 5; r <= 3000; r += 97) {
            ASSERT_EQ(dbfGo(t, r), DBF_OK);
            dbfAssignLong(dbfFieldJ(t, 1), 500 + r % 3);
            dbfAssign(dbfFieldJ(t, 4), "12");
        }
        ASSERT_EQ(dbfFlush(t), DBF_OK);
    }

    void checkAll()
    {
        const char* const filters[] = {
            "Nr=5",
            "Nr = 500",
            "5=Nr",
            "Nr<0",
            "Nr<=-20",
            "-3>Nr",
            "Nr>170 .AND. Nr<175",
            "Nr>=10 .AND. Nr<=12 .AND. Rest=2",
            "Nr>10 .AND. Nr<5",
            "Nr=3 .OR. Nr=150",
            "(Nr=3 .OR. Nr=150) .AND. Wk='1'",
            "Nr=3 .OR. Wk='2'",
            ".NOT. Nr=3 .AND. Nr<-18",
            "Nr<>3 .AND. Nr>=178",
            "Zeit=12.5",
            "Zeit>49.5",
            "Zeit<0.3 .AND. Nr>0",
            "Big=9007199254740993",
            "Big>9007199254740992",
            "Big<9007199254740992",
            "Big>=9007199254740995",
            "Wk='1'",
            "Wk='1 '",
            "Wk==' 1'",
            "Wk=' '",
            "Wk=''",
            "Wk='12345'",
            "Wk>'1' .AND. Wk<'2'",
            "Wk>='ZZ'",
            "Wk<'1'",
            "'1'=Wk",
            "(Wk='1' .OR. Wk=' ') .AND. ALLTRIM(Wk)+'#'='1#' .AND. '1#'=ALLTRIM(Wk)+'#'",
            "Datum='20260103'",
            "Datum>='20260108'",
            "Rest=3",
            "Rest>3 .AND. Nr=7",
            "RECNO()>2990 .AND. Nr>100",
        };
        for (const char* f : filters) {
            SCOPED_TRACE(f);
            EXPECT_EQ(queriedRecords(t, f), walkedRecords(t, f));
        }
    }

    CDbfMemVfs vfs;
    TestContext tc{&vfs};
    DbfTable* t = nullptr;
};

TEST_F(DbfPlanTest, FiltersThroughATagFindWhatAWalkOverEveryRecordFinds)
{
    checkAll();
    // Records appended in a batch not yet written, one of them changed.
    for (int i = 0; i < 40; ++i) {
        ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
        dbfAssignLong(dbfFieldJ(t, 1), 5 + i % 2);
        dbfAssign(dbfFieldJ(t, 4), i % 3 == 0 ? "1" : " 1");
        if (i % 5 == 0)
            dbfDelete(t);
    }
    ASSERT_EQ(dbfGo(t, dbfRecCount(t) - 1), DBF_OK);
    dbfAssignLong(dbfFieldJ(t, 1), 3);
    checkAll();
}

TEST_F(DbfPlanTest, FiltersKeepTheOrderOfTheSelectedTag)
{
    for (const char* tag : {"IdxZeit", "IdxNr", "IdxRestD", "IdxRestU"}) {
        SCOPED_TRACE(tag);
        ASSERT_EQ(dbfTagSelect(t, dbfTag(t, tag)), DBF_OK);
        checkAll();
    }
}

} // namespace
