// DBF engine fault loop: for N = 1, 2, 3, ... the N-th file operation of an
// append, an assignment, a memo write, a pack, a create that replaces a
// table and the replacement of a table by another one fails, once or from
// then on. Each time the failure is reported and the table reads afterwards
// exactly as before the operation or as after it, and reading it finds no
// damage. A change dropped after its own call succeeded is answered by the
// handle's flush and close.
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

// A change that the engine had to drop after its own call succeeded (the
// record written before a move, a batch of appends ended by a write to
// another table) stays with its handle: every later flush and the close
// answer the failure, a later change is written without a second report,
// and the dropped change is not in the table.
TEST(DbfFault, AChangeDroppedLaterIsAnsweredByTheFlushAndTheClose)
{
    const char* const other = "D:\\meet\\other";
    const struct {
        const char* name;
        // Changes t, arms the fault and lets the engine drop the change.
        std::function<void(DbfTable* t, DbfTable* o, CDbfFaultVfs& faulty)> drop;
    } cases[] = {
        {"record written before a move",
         [](DbfTable* t, DbfTable*, CDbfFaultVfs& faulty) {
             ASSERT_EQ(dbfGo(t, 2), DBF_OK);
             ASSERT_EQ(dbfAssign(dbfFieldJ(t, 2), "Changed"), DBF_OK);
             faulty.failAt(1, false);
             EXPECT_EQ(dbfGo(t, 3), DBF_ERR_WRITE);
         }},
        {"batch of appends ended by another table",
         [](DbfTable* t, DbfTable* o, CDbfFaultVfs& faulty) {
             ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
             ASSERT_EQ(dbfAssign(dbfFieldJ(t, 2), "Appended"), DBF_OK);
             ASSERT_EQ(dbfGo(t, 1), DBF_OK);
             faulty.failAt(1, false);
             ASSERT_EQ(dbfAppendBlank(o), DBF_OK);
             EXPECT_EQ(dbfFlush(o), DBF_OK); // its own record is written
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CDbfMemVfs vfs;
        prepare(vfs);
        std::vector<std::string> before;
        {
            TestContext tc(&vfs);
            before = dbfDump(tc.ctx, kPath);
            DbfTable* o = dbfCreate(tc.ctx, other, fieldsOf({{"Nr", 'N', 4, 0}}));
            ASSERT_NE(o, nullptr);
            ASSERT_EQ(dbfClose(o), DBF_OK);
        }
        CDbfFaultVfs faulty(vfs, CDbfFaultVfs::kWrite);
        TestContext tc(&faulty);
        dbfSettings(tc.ctx).autoOpen = false;
        DbfTable* t = dbfOpen(tc.ctx, kPath);
        DbfTable* o = dbfOpen(tc.ctx, other);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(o, nullptr);
        c.drop(t, o, faulty);
        EXPECT_TRUE(faulty.faultHit());
        EXPECT_EQ(tc.sink.errors.size(), 1u) << tc.sink.all();
        EXPECT_EQ(dbfLostChange(t), DBF_ERR_WRITE);
        EXPECT_EQ(dbfLostChange(o), DBF_OK);
        EXPECT_EQ(dbfGo(t, 1), DBF_OK); // reads go on
        EXPECT_EQ(dbfAssign(dbfFieldJ(t, 2), "Later "), DBF_OK);
        EXPECT_EQ(dbfFlush(t), DBF_ERR_WRITE);
        EXPECT_EQ(dbfClose(t), DBF_ERR_WRITE);
        EXPECT_EQ(dbfClose(o), DBF_OK);
        EXPECT_EQ(tc.sink.errors.size(), 1u) << tc.sink.all();
        std::vector<std::string> expected = before;
        expected[0].replace(expected[0].find("Name 1"), 6, "Later ");
        EXPECT_EQ(dbfDump(tc.ctx, kPath), expected);
    }
}

} // namespace

namespace {

// Twelve records, each with a memo of its own in blocks 1 to 12.
const char* const kMemoPath = "D:\\meet\\notes";

void prepareMemos(CDbfMemVfs& vfs)
{
    TestContext tc(&vfs);
    const auto defs = fieldsOf({{"Nr", 'N', 4, 0}, {"Note", 'M', 10, 0}});
    DbfTable* t = dbfCreate(tc.ctx, kMemoPath, defs);
    ASSERT_NE(t, nullptr);
    for (int i = 1; i <= 12; ++i) {
        ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
        dbfAssignLong(dbfFieldJ(t, 1), i);
        dbfMemoAssign(dbfFieldJ(t, 2), "Memo " + std::to_string(i));
    }
    ASSERT_EQ(dbfClose(t), DBF_OK);
}

// A write torn inside the record whose memo changes: record 1 moves from
// block 1 to block 13, and a record write cut after "        1" of the new
// number would leave block 11, the memo of another record. The block
// number is written by itself after the rest of the record, so each memo
// reads as before or as after.
TEST(DbfFault, TornRecordWriteLeavesAValidMemoPointer)
{
    for (int n = 1;; ++n) {
        SCOPED_TRACE("fault " + std::to_string(n));
        ASSERT_LT(n, 100);
        CDbfMemVfs vfs;
        prepareMemos(vfs);
        CDbfFaultVfs faulty(vfs, CDbfFaultVfs::kWrite);
        faulty.tearWrites(14); // one byte short of the record
        faulty.failAt(n, true);
        {
            TestContext tc(&faulty);
            DbfTable* t = dbfOpen(tc.ctx, kMemoPath);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(dbfGo(t, 1), DBF_OK);
            ASSERT_EQ(dbfMemoAssign(dbfFieldJ(t, 2), "Neu"), DBF_OK);
            (void)dbfFlush(t);
            (void)dbfClose(t);
        }
        TestContext check(&vfs);
        const auto rows = dbfDump(check.ctx, kMemoPath);
        ASSERT_EQ(rows.size(), 12u);
        EXPECT_TRUE(rows[0] == " |   1|Memo 1" || rows[0] == " |   1|Neu") << rows[0];
        for (size_t i = 1; i < rows.size(); ++i)
            EXPECT_EQ(rows[i], " |" + std::string(i + 1 < 10 ? "   " : "  ") +
                                   std::to_string(i + 1) + "|Memo " + std::to_string(i + 1));
        EXPECT_TRUE(check.sink.errors.empty()) << check.sink.all();
        if (!faulty.faultHit())
            break;
    }
}

// Files other than the table's own that a folder holds afterwards.
std::vector<std::string> strayFiles(const CDbfMemVfs& vfs)
{
    std::vector<std::string> stray;
    for (const std::string& name : vfs.names()) {
        std::string ext = name.substr(name.size() - 4);
        for (char& c : ext)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (ext != ".dbf" && ext != ".dbt" && ext != ".mdx")
            stray.push_back(name);
    }
    return stray;
}

// A rewrite stopped at any file operation (every later one fails too, as
// when the program is ended there) never leaves the folder without the data
// file, and the next open brings back the old or the new table whole and
// clears away the rewrite's own files.
TEST(DbfFault, StoppedRewriteKeepsTheDataFileAndLeavesNoTemporaryFiles)
{
    for (const auto& op : kOperations) {
        const std::string name = op.name;
        if (name != "pack" && name != "create replacing" && name != "replace by another table")
            continue;
        CDbfMemVfs clean;
        prepare(clean);
        TestContext first(&clean);
        const auto before = dbfDump(first.ctx, kPath);
        const auto after = stateAfter(op.run);
        for (int n = 1;; ++n) {
            SCOPED_TRACE(name + ", stop at " + std::to_string(n));
            ASSERT_LT(n, 200);
            CDbfMemVfs vfs;
            prepare(vfs);
            CDbfFaultVfs faulty(vfs);
            faulty.failAt(n, true);
            {
                TestContext tc(&faulty);
                (void)op.run(tc.ctx);
                EXPECT_TRUE(vfs.exists("D:\\meet\\wkabs.dbf"));
                dbfContextDestroy(tc.ctx);
                tc.ctx = dbfContextCreate(&vfs);
            }
            const bool hit = faulty.faultHit();
            TestContext check(&vfs);
            // A read-only open first (the medal table, the combined rankings):
            // it read the new data beside the old memo until it finished the
            // rewrite itself.
            const auto seen = dbfDump(check.ctx, kPath, true);
            EXPECT_TRUE(seen == before || seen == after) << "read-only rows: " << seen.size();
            const auto rows = dbfDump(check.ctx, kPath);
            EXPECT_TRUE(rows == before || rows == after) << "rows: " << rows.size();
            EXPECT_EQ(seen, rows);
            EXPECT_TRUE(check.sink.errors.empty()) << check.sink.all();
            const auto stray = strayFiles(vfs);
            for (const std::string& s : stray)
                EXPECT_TRUE(s.find("_cnv_") != std::string::npos) << s;
            if (!hit)
                break;
        }
    }
}

} // namespace

namespace {

// A table without memo, whose appends of several records go in one write.
const char* const kPlainPath = "D:\\meet\\wkmeld";

void preparePlain(CDbfMemVfs& vfs)
{
    TestContext tc(&vfs);
    DbfTable* t = dbfCreate(tc.ctx, kPlainPath, fieldsOf({{"Nr", 'N', 4, 0}, {"Wk", 'C', 6, 0}}));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
    dbfAssignLong(dbfFieldJ(t, 1), 1);
    ASSERT_EQ(dbfClose(t), DBF_OK);
}

// A failed append of several records at once left their bytes behind the
// record count, and the next open took them as records: the records of a
// write reported as failed came back.
TEST(DbfFault, AFailedAppendOfSeveralRecordsLeavesNoneOfThem)
{
    // appended: whether the append itself reported success.
    bool appended = false;
    const auto run = [&appended](DbfContext* ctx) {
        appended = false;
        DbfTable* t = dbfOpen(ctx, kPlainPath);
        if (t == nullptr)
            return false;
        const DbfRecordFill fill = [](DbfTable* table, int32_t r, void*) {
            return dbfAssignLong(dbfFieldJ(table, 1), 10 + r) == DBF_OK;
        };
        appended = ok(dbfAppendRecords(t, 3, fill, nullptr));
        return ok(dbfClose(t)) && appended;
    };
    CDbfMemVfs clean;
    preparePlain(clean);
    TestContext first(&clean);
    const auto before = dbfDump(first.ctx, kPlainPath);
    CDbfMemVfs done;
    preparePlain(done);
    std::vector<std::string> after;
    {
        TestContext tc(&done);
        ASSERT_TRUE(run(tc.ctx));
    }
    {
        TestContext check(&done);
        after = dbfDump(check.ctx, kPlainPath);
    }
    ASSERT_EQ(after.size(), before.size() + 3);
    dbfFaultLoop("append records", [&](unsigned kinds, bool persistent, int n) {
        CDbfMemVfs vfs;
        preparePlain(vfs);
        CDbfFaultVfs faulty(vfs, kinds);
        faulty.failAt(n, persistent);
        bool good = false;
        std::string reported;
        {
            TestContext tc(&faulty);
            good = run(tc.ctx);
            good = dbfContextDestroy(tc.ctx) >= 0 && good;
            tc.ctx = dbfContextCreate(&faulty);
            reported = tc.sink.all();
        }
        const bool hit = faulty.faultHit();
        TestContext check(&vfs);
        const auto rows = dbfDump(check.ctx, kPlainPath);
        if (!appended && !persistent) {
            EXPECT_EQ(rows, before);
        }
        return dbfFaultVerdict(hit, good, reported, rows, after);
    });
}

} // namespace
