// Filters answered through tags against a walk over every record, on a
// table whose tags are the kinds the meet tables use: keys that begin with
// an image of a number field (STR(10000+Ver)+STR(10000+Per)+Wk, STR(Ver-5)+Wk,
// STR(Dez,8,2)+Wk, STR(Lage)+Wk over negatives, whose texts do not keep
// the order of the numbers), a key that begins with a text field (Wk+STR(Zeit)) and
// a key that is a field. The records tie on every key, some are deleted,
// fields are blank, negative and with decimals. Each filter runs at the
// first use of the table in a new context (answered from the pages of the
// keys the index file keeps), with those pages damaged, after records were
// changed through a second handle, with a change still held by the second
// handle, and after another context changed the file behind the first one's
// back: the query must give exactly the records the walk gives, in the same
// order.
#include "db/dbf/dbf.h"
#include "db/dbf/dbfindex.h"
#include "tests/db/dbf/dbf_index_util.h"
#include "tests/db/dbf_test_util.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const char* const kPath = "D:\\meet\\first";
const char* const kIndex = "D:\\meet\\first.mdx";
constexpr int kRecords = 3000;

const char* const kFilters[] = {
    "Ver=17",
    "17=Ver",
    "Ver=0",
    "Ver=-3",
    "Ver=17.5",
    "Ver=99999999999",
    "Ver=17 .AND. Zeit>65000",
    "Ver=17 .AND. Per=4",
    "Ver=17 .OR. Ver=4",
    "(Ver=3 .OR. Ver=25) .AND. Wk='1'",
    "Ver=3 .OR. Wk='2'",
    "Ver<>3 .AND. Ver<-1",
    "Ver>=29",
    "Per=5",
    "Wk='1'",
    "Wk='1 '",
    "Wk==' 1'",
    "Wk=' '",
    "Wk=''",
    "Wk='1234567'",
    "Wk>'1' .AND. Wk<'2'",
    "Wk>='ZZ'",
    "Wk<'1'",
    "'1'=Wk",
    "Zeit>=61000 .AND. Zeit<61100",
    "Zeit=60005",
    "Dez=12.5",
    "Dez=0",
    "Dez=-0.25 .OR. Dez=3",
    "Lage=-3",
    "Lage=12",
    "Lage<-1 .AND. Lage>-8",
    "Lage>=-2 .AND. Lage<=3",
    "Lage<-12",
};

// Sets the fields of record i (1-based) from random: ties on every key,
// blanks, negatives.
void fill(DbfTable* t, std::mt19937& random)
{
    const char* const keys[] = {"1", "12", " 1", "2", "", "1a", "10", "1 ", "ZZZZ"};
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const int ver = pick(34) - 3;
    if (ver == 30)
        dbfAssign(dbfFieldJ(t, 1), ""); // blank: reads as 0
    else
        dbfAssignLong(dbfFieldJ(t, 1), ver);
    dbfAssignLong(dbfFieldJ(t, 2), pick(8));
    dbfAssign(dbfFieldJ(t, 3), keys[pick(9)]);
    dbfAssignLong(dbfFieldJ(t, 4), 60000 + pick(200) * 50);
    if (pick(5) == 0)
        dbfAssign(dbfFieldJ(t, 5), "");
    else
        dbfAssignDouble(dbfFieldJ(t, 5), (pick(40) - 4) / 4.0);
    dbfAssignLong(dbfFieldJ(t, 6), pick(31) - 15);
}

class DbfPlanFirstTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        TestContext tc(&vfs);
        const auto defs = fieldsOf({{"Ver", 'N', 8, 0},
                                    {"Per", 'N', 8, 0},
                                    {"Wk", 'C', 6, 0},
                                    {"Zeit", 'N', 10, 0},
                                    {"Dez", 'N', 8, 2},
                                    {"Lage", 'N', 4, 0}});
        const std::vector<DbfTagDef> tags = {
            {"IdxVID", "STR(10000+Ver)+STR(10000+Per)+Wk", ""},
            {"IdxNeg", "STR(Ver-5)+Wk", ""},
            {"IdxDez", "STR(Dez,8,2)+Wk", ""},
            {"IdxLage", "STR(Lage)+Wk", ""},
            {"IdxWk", "Wk+STR(Zeit)", ""},
            {"IdxZeit", "Zeit", ""},
        };
        DbfTable* t = dbfCreate(tc.ctx, kPath, defs, tags);
        ASSERT_NE(t, nullptr);
        std::mt19937 random(11);
        for (int i = 1; i <= kRecords; ++i) {
            ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
            fill(t, random);
            if (i % 7 == 0)
                dbfDelete(t);
        }
        ASSERT_EQ(dbfClose(t), DBF_OK);
        ASSERT_EQ(tc.sink.all(), "");
    }

    // Every filter at the first use of the table in a new context, against
    // the walk; the query answered from the pages (the kept keys are still
    // there after it).
    void checkFirstUse()
    {
        for (const char* f : kFilters) {
            SCOPED_TRACE(f);
            TestContext tc(&vfs);
            DbfTable* t = dbfOpen(tc.ctx, kPath);
            ASSERT_NE(t, nullptr);
            const std::vector<int32_t> got = queriedRecords(t, f);
            EXPECT_NE(t->set->indexes.at(0)->kept, nullptr);
            EXPECT_EQ(got, walkedRecords(t, f));
            EXPECT_EQ(tc.sink.all(), "");
        }
    }

    void checkAll(DbfTable* t)
    {
        for (const char* f : kFilters) {
            SCOPED_TRACE(f);
            EXPECT_EQ(queriedRecords(t, f), walkedRecords(t, f));
        }
    }

    CDbfMemVfs vfs;
};

TEST_F(DbfPlanFirstTest, TheFirstUseInAContextAnswersFromTheKeptPagesAsAWalkWould)
{
    checkFirstUse();
    // Some filters must have had a tag's pages to answer them.
    TestContext tc(&vfs);
    DbfTable* t = dbfOpen(tc.ctx, kPath);
    ASSERT_NE(t, nullptr);
    EXPECT_LT(queriedRecords(t, "Ver=17").size(), static_cast<size_t>(kRecords) / 20);
    EXPECT_GT(t->set->indexes.at(0)->kept->seeks, 0u);
}

TEST_F(DbfPlanFirstTest, DamagedKeptPagesGiveTheAnswersOfAWalk)
{
    std::vector<uint8_t> intact;
    ASSERT_TRUE(vfs.getFile(kIndex, &intact));
    // Every so many bytes of the kept keys, one at a time, in several
    // places: the query never gives other records than the walk.
    for (size_t at = 400; at < intact.size(); at += intact.size() / 7) {
        SCOPED_TRACE(at);
        std::vector<uint8_t> b = intact;
        b[at] ^= 0x11;
        vfs.setFile(kIndex, b);
        for (const char* f : kFilters) {
            SCOPED_TRACE(f);
            TestContext tc(&vfs);
            DbfTable* t = dbfOpen(tc.ctx, kPath);
            ASSERT_NE(t, nullptr);
            EXPECT_EQ(queriedRecords(t, f), walkedRecords(t, f));
        }
    }
}

TEST_F(DbfPlanFirstTest, ChangesThroughAnotherHandleAreFoundAsAWalkFindsThem)
{
    TestContext tc(&vfs);
    DbfTable* a = dbfOpen(tc.ctx, kPath);
    DbfTable* b = dbfOpen(tc.ctx, kPath);
    ASSERT_TRUE(a != nullptr && b != nullptr);
    // Keys moved into and out of the spans, a record deleted and one
    // recalled, a field blanked.
    std::mt19937 random(5);
    for (int r = 3; r <= kRecords; r += 41) {
        ASSERT_EQ(dbfGo(b, r), DBF_OK);
        fill(b, random);
        if (r % 3 == 0)
            dbfDelete(b);
        else
            dbfRecall(b);
    }
    ASSERT_EQ(dbfGo(b, 17), DBF_OK);
    dbfAssign(dbfFieldJ(b, 1), "");
    ASSERT_EQ(dbfFlush(b), DBF_OK);
    checkAll(a);
    // A change that the second handle still holds is in neither answer.
    ASSERT_EQ(dbfGo(b, 18), DBF_OK);
    dbfAssignLong(dbfFieldJ(b, 1), 17);
    checkAll(a);
    for (const char* tag : {"IdxZeit", "IdxVID"}) {
        SCOPED_TRACE(tag);
        ASSERT_EQ(dbfTagSelect(a, dbfTag(a, tag)), DBF_OK);
        checkAll(a);
    }
    EXPECT_EQ(tc.sink.all(), "");
}

TEST_F(DbfPlanFirstTest, AChangeByAnotherContextAfterTheOpenIsFound)
{
    TestContext first(&vfs);
    DbfTable* a = dbfOpen(first.ctx, kPath);
    ASSERT_NE(a, nullptr);
    {
        TestContext other(&vfs);
        DbfTable* t = dbfOpen(other.ctx, kPath);
        ASSERT_NE(t, nullptr);
        for (int r = 10; r <= kRecords; r += 97) {
            ASSERT_EQ(dbfGo(t, r), DBF_OK);
            dbfAssignLong(dbfFieldJ(t, 1), 17);
            dbfAssign(dbfFieldJ(t, 3), "1");
        }
        ASSERT_EQ(dbfClose(t), DBF_OK);
    }
    checkAll(a);
    EXPECT_EQ(first.sink.all(), "");
}

} // namespace
