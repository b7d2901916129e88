// DBF engine fault loop over index upkeep: for N = 1, 2, 3, ... the N-th
// file operation of appends, changes, deletions, a pack and an index
// rebuild on a table with an open production index fails, once or from
// then on. Each time the failure is reported and no record is damaged; once the
// faults stop, the tags agree with the records as the engine holds them,
// and again after the table is opened anew.
#include "db/dbf/dbf.h"
#include "db/dbf/dbffaultvfs.h"
#include "tests/db/dbf/dbf_index_util.h"
#include "tests/db/dbf_test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const char* const kPath = "D:\\meet\\wkperson";

const std::vector<DbfTagDef> kTags = {{"IdxNr", "Nr", ""},
                                      {"IdxName", "UPPER(Name)+STR(Nr,4)", ""},
                                      {"IdxRec", "RECNO()", ""},
                                      {"IdxPos", "Geld", "Geld > 0"}};
const std::vector<DbfTagDef> kNewTags = {{"IdxGeld", "-Geld", ""}};

void prepare(CDbfMemVfs& vfs)
{
    TestContext tc(&vfs);
    const auto defs = fieldsOf(
        {{"Nr", 'N', 4, 0}, {"Name", 'C', 12, 0}, {"Geld", 'N', 8, 2}, {"Note", 'M', 10, 0}});
    DbfTable* t = dbfCreate(tc.ctx, kPath, defs, kTags);
    ASSERT_NE(t, nullptr) << tc.sink.all();
    const char* names[] = {"maier", "Abel", "Zorn", "abel", "Maier", "Kunz"};
    for (int i = 1; i <= 6; ++i) {
        ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
        dbfAssignLong(dbfFieldJ(t, 1), (i * 7) % 5);
        dbfAssign(dbfFieldJ(t, 2), names[i - 1]);
        dbfAssignDouble(dbfFieldJ(t, 3), (i - 3) * 2.5);
        dbfMemoAssign(dbfFieldJ(t, 4), "Memo " + std::to_string(i));
        if (i == 3)
            dbfDelete(t);
    }
    ASSERT_EQ(dbfClose(t), DBF_OK);
}

bool ok(int r)
{
    return r >= 0;
}

using Operation = std::function<bool(DbfTable*)>;

const struct {
    const char* name;
    Operation run;
} kOperations[] = {
    {"append",
     [](DbfTable* t) {
         bool good = true;
         for (int i = 0; i < 3 && good; ++i)
             good = ok(dbfAppendStart(t, false)) && ok(dbfAssignLong(dbfFieldJ(t, 1), 9 - i)) &&
                    ok(dbfAssign(dbfFieldJ(t, 2), i == 1 ? "aaa" : "Neu")) &&
                    ok(dbfAssignDouble(dbfFieldJ(t, 3), i)) &&
                    ok(dbfMemoAssign(dbfFieldJ(t, 4), std::string(600, 'n'))) && ok(dbfAppend(t));
         return good;
     }},
    {"change and delete",
     [](DbfTable* t) {
         return ok(dbfGo(t, 2)) && ok(dbfAssign(dbfFieldJ(t, 2), "Zyx")) &&
                ok(dbfAssignDouble(dbfFieldJ(t, 3), -4)) && ok(dbfGo(t, 4)) &&
                ok(dbfAssignLong(dbfFieldJ(t, 1), 0)) && ok(dbfDelete(t)) && ok(dbfGo(t, 5)) &&
                ok(dbfRecall(t)) && ok(dbfAssignDouble(dbfFieldJ(t, 3), 1)) && ok(dbfTop(t));
     }},
    {"pack", [](DbfTable* t) { return ok(dbfPack(t)); }},
    {"index rebuilt",
     [](DbfTable* t) {
         DbfSettings& settings = dbfSettings(dbfTableContext(t));
         settings.safety = false;
         settings.errTagName = false;
         // Closed as often as opened: here and, when it worked, by autoOpen.
         DbfIndex* old = dbfIndexOpen(t, nullptr);
         if (old == nullptr)
             return false;
         dbfIndexClose(old);
         if (dbfTag(t, "IdxNr") != nullptr)
             dbfIndexClose(old);
         return dbfIndexCreate(t, nullptr, kNewTags) != nullptr;
     }},
};

// The tag names of the production index of t (opened when needed).
std::vector<std::string> tagNames(DbfTable* t)
{
    std::vector<std::string> names;
    DbfIndex* index = dbfIndexOpen(t, nullptr);
    if (index == nullptr)
        return names;
    for (DbfTag* tag : dbfIndexTags(index))
        names.push_back(dbfTagName(tag));
    dbfIndexClose(index);
    return names;
}

// Every tag of t's production index against the model over the records.
void checkTags(DbfContext* ctx, DbfTable* t)
{
    DbfIndex* index = dbfIndexOpen(t, nullptr);
    ASSERT_NE(index, nullptr) << dbfErrorText(dbfLastError(ctx));
    DbfTable* model = dbfOpen(ctx, kPath);
    ASSERT_NE(model, nullptr);
    for (DbfTag* tag : dbfIndexTags(index)) {
        SCOPED_TRACE(dbfTagName(tag));
        const auto expected = modelOrder(model, dbfTagExpression(tag), dbfTagFilter(tag));
        ASSERT_EQ(dbfTagSelect(t, tag), DBF_OK);
        EXPECT_EQ(walkForward(t), expected);
        EXPECT_EQ(walkBackward(t), expected);
    }
    dbfTagSelect(t, nullptr);
    dbfClose(model);
    dbfIndexClose(index);
}

// The rows of the table and its tag names, read afresh.
std::pair<std::vector<std::string>, std::vector<std::string>> stateOf(CDbfMemVfs& vfs)
{
    TestContext tc(&vfs);
    auto rows = dbfDump(tc.ctx, kPath);
    DbfTable* t = dbfOpen(tc.ctx, kPath);
    EXPECT_NE(t, nullptr);
    std::vector<std::string> names;
    if (t != nullptr) {
        names = tagNames(t);
        checkTags(tc.ctx, t);
        dbfClose(t);
    }
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
    return {rows, names};
}

// Each row as before or as after the whole operation (an operation of
// several writes may stop after some of them).
bool rowsFromEither(const std::vector<std::string>& rows, const std::vector<std::string>& before,
                    const std::vector<std::string>& after)
{
    if (rows.size() < std::min(before.size(), after.size()) ||
        rows.size() > std::max(before.size(), after.size()))
        return false;
    for (size_t i = 0; i < rows.size(); ++i)
        if (!(i < before.size() && rows[i] == before[i]) &&
            !(i < after.size() && rows[i] == after[i]))
            return false;
    return true;
}

TEST(DbfIndexFault, TagsAgreeWithTheRecordsAfterEveryFailure)
{
    for (const auto& op : kOperations) {
        CDbfMemVfs clean;
        prepare(clean);
        const auto before = stateOf(clean);
        {
            TestContext tc(&clean);
            DbfTable* t = dbfOpen(tc.ctx, kPath);
            ASSERT_TRUE(op.run(t)) << tc.sink.all();
            checkTags(tc.ctx, t);
        }
        const auto after = stateOf(clean);
        ASSERT_NE(before, after) << op.name;
        dbfFaultLoop(op.name, [&](unsigned kinds, bool persistent, int n) {
            CDbfMemVfs vfs;
            prepare(vfs);
            CDbfFaultVfs faulty(vfs, kinds);
            faulty.failAt(n, persistent);
            bool good = false;
            bool hit = false;
            std::string reported;
            {
                TestContext tc(&faulty);
                DbfTable* t = dbfOpen(tc.ctx, kPath);
                good = t != nullptr && op.run(t);
                hit = faulty.faultHit();
                faulty.failAt(0, false);
                if (t != nullptr && dbfTop(t) != DBF_ERR_CLOSED)
                    checkTags(tc.ctx, t);
                good = dbfCloseAll(tc.ctx) >= 0 && good;
                reported = tc.sink.all();
            }
            const auto state = stateOf(vfs);
            if (hit) {
                EXPECT_TRUE(rowsFromEither(state.first, before.first, after.first));
                EXPECT_TRUE(state.second == before.second || state.second == after.second);
            }
            return dbfFaultVerdict(hit, good, reported, state, after);
        });
    }
}

} // namespace
