// DBF engine fault loop: for N = 1, 2, 3, ... the N-th file operation of an
// append, an assignment, a memo write, a pack, a create that replaces a
// table and the replacement of a table by another one fails, once or from
// then on. Each time the failure is reported and the table reads afterwards
// exactly as before the operation or as after it, and reading it finds no
// damage.
#include "db/dbf/dbf.h"
#include "db/dbf/dbffaultvfs.h"
#include "tests/db/dbf_test_util.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

const char* const kPath = "D:\\meet\\wkabs";

// Four records with memos; record 3 is marked deleted.
void prepare(CDbfMemVfs& vfs)
{
    TestContext tc(&vfs);
    const auto defs = fieldsOf(
        {{"Nr", 'N', 4, 0}, {"Name", 'C', 12, 0}, {"Geld", 'N', 8, 2}, {"Note", 'M', 10, 0}});
    DbfTable* t = dbfCreate(tc.ctx, kPath, defs);
    ASSERT_NE(t, nullptr);
    for (int i = 1; i <= 4; ++i) {
        ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
        dbfAssignLong(dbfFieldJ(t, 1), i);
        dbfAssign(dbfFieldJ(t, 2), "Name " + std::to_string(i));
        dbfAssignDouble(dbfFieldJ(t, 3), i * 1.5);
        dbfMemoAssign(dbfFieldJ(t, 4), "Memo " + std::to_string(i));
        if (i == 3)
            dbfDelete(t);
    }
    ASSERT_EQ(dbfClose(t), DBF_OK);
}

// An operation; true when every call reported success.
using Operation = std::function<bool(DbfContext*)>;

bool ok(int r)
{
    return r >= 0;
}

const struct {
    const char* name;
    Operation run;
} kOperations[] = {
    {"append",
     [](DbfContext* ctx) {
         DbfTable* t = dbfOpen(ctx, kPath);
         if (t == nullptr)
             return false;
         bool good = ok(dbfGo(t, 1)) && ok(dbfAppendStart(t, false)) &&
                     ok(dbfAssign(dbfFieldJ(t, 2), "Appended")) &&
                     ok(dbfMemoAssign(dbfFieldJ(t, 4), std::string(700, 'a'))) && ok(dbfAppend(t));
         return ok(dbfClose(t)) && good;
     }},
    {"assign",
     [](DbfContext* ctx) {
         DbfTable* t = dbfOpen(ctx, kPath);
         if (t == nullptr)
             return false;
         bool good = ok(dbfGo(t, 2)) && ok(dbfAssign(dbfFieldJ(t, 2), "Changed")) &&
                     ok(dbfAssignDouble(dbfFieldJ(t, 3), 99.25)) && ok(dbfDelete(t)) &&
                     ok(dbfGo(t, 1));
         return ok(dbfClose(t)) && good;
     }},
    {"memo write",
     [](DbfContext* ctx) {
         DbfTable* t = dbfOpen(ctx, kPath);
         if (t == nullptr)
             return false;
         bool good = ok(dbfGo(t, 4)) &&
                     ok(dbfMemoAssign(dbfFieldJ(t, 4), std::string(1200, 'm'))) && ok(dbfFlush(t));
         return ok(dbfClose(t)) && good;
     }},
    {"pack",
     [](DbfContext* ctx) {
         DbfTable* t = dbfOpen(ctx, kPath);
         if (t == nullptr)
             return false;
         bool good = ok(dbfPack(t));
         return ok(dbfClose(t)) && good;
     }},
    {"create replacing",
     [](DbfContext* ctx) {
         dbfSettings(ctx).safety = false;
         const auto defs = fieldsOf({{"Other", 'C', 3, 0}, {"Text", 'M', 10, 0}});
         DbfTable* t = dbfCreate(ctx, kPath, defs);
         return t != nullptr && ok(dbfClose(t));
     }},
    {"replace by another table",
     [](DbfContext* ctx) {
         const char* const other = "D:\\meet\\_cnv_0001";
         const auto defs = fieldsOf({{"Nr", 'N', 6, 0}, {"Text", 'M', 10, 0}});
         DbfTable* t = dbfCreate(ctx, other, defs);
         if (t == nullptr)
             return false;
         bool good = true;
         for (int i = 1; i <= 2; ++i)
             good = good && ok(dbfAppendBlank(t)) && ok(dbfAssignLong(dbfFieldJ(t, 1), 10 * i)) &&
                    ok(dbfMemoAssign(dbfFieldJ(t, 2), "Neu " + std::to_string(i)));
         good = ok(dbfClose(t)) && good;
         return good && ok(dbfReplaceTable(ctx, kPath, other));
     }},
};

std::vector<std::string> stateAfter(const Operation& run)
{
    CDbfMemVfs vfs;
    prepare(vfs);
    {
        TestContext tc(&vfs);
        EXPECT_TRUE(run(tc.ctx)) << tc.sink.all();
    }
    TestContext check(&vfs);
    return dbfDump(check.ctx, kPath);
}

TEST(DbfFault, NothingIsLostWhenAFileOperationFails)
{
    for (const auto& op : kOperations) {
        CDbfMemVfs clean;
        prepare(clean);
        TestContext first(&clean);
        const auto before = dbfDump(first.ctx, kPath);
        const auto after = stateAfter(op.run);
        ASSERT_NE(before, after) << op.name;
        dbfFaultLoop(op.name, [&](unsigned kinds, bool persistent, int n) {
            CDbfMemVfs vfs;
            prepare(vfs);
            CDbfFaultVfs faulty(vfs, kinds);
            faulty.failAt(n, persistent);
            bool good = false;
            std::string reported;
            {
                TestContext tc(&faulty);
                good = op.run(tc.ctx);
                good = dbfContextDestroy(tc.ctx) >= 0 && good;
                tc.ctx = dbfContextCreate(&faulty);
                reported = tc.sink.all();
            }
            const bool hit = faulty.faultHit();
            TestContext check(&vfs);
            const auto rows = dbfDump(check.ctx, kPath);
            EXPECT_TRUE(check.sink.errors.empty()) << check.sink.all();
            if (hit) {
                EXPECT_TRUE(rows == before || rows == after) << "rows: " << rows.size();
            }
            return dbfFaultVerdict(hit, good, reported, rows, after);
        });
    }
}

} // namespace
