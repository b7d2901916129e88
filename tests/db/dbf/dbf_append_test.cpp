// Batches of appends in the DBF engine: appended records are kept in a
// buffer and written one after the other, with the record count written
// once when the batch ends. Readers in the context see them at once; a stop
// at any moment leaves whole records under a count that fits them; a failed
// write drops the batch and says so.
#include "db/dbf/dbf.h"
#include "db/dbf/dbffaultvfs.h"
#include "tests/db/dbf_test_util.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kPath = "D:\\meet\\wkmeld";
const char* const kFile = "D:\\meet\\wkmeld.dbf";

// 6,000 records of 75 bytes: more than one buffer's worth (256 KB).
constexpr int kRecords = 6000;

std::vector<DbfFieldDef> fields()
{
    return fieldsOf({{"Nr", 'N', 8, 0}, {"Wk", 'C', 6, 0}, {"Name", 'C', 60, 0}});
}

DbfTable* createTable(DbfContext* ctx)
{
    const std::vector<DbfTagDef> tags = {{"IdxNr", "Nr", ""}, {"IdxWk", "Wk", ""}};
    return dbfCreate(ctx, kPath, fields(), tags);
}

int appendNumbered(DbfTable* t, int nr)
{
    int r = dbfAppendStart(t, false);
    if (r == DBF_OK)
        r = dbfBlank(t);
    if (r == DBF_OK)
        r = dbfAssignLong(dbfFieldJ(t, 1), nr);
    if (r == DBF_OK)
        r = dbfAssign(dbfFieldJ(t, 2), std::to_string(nr % 40));
    if (r == DBF_OK)
        r = dbfAssign(dbfFieldJ(t, 3), "Name " + std::to_string(nr));
    return r == DBF_OK ? dbfAppend(t) : r;
}

// Appends the records from `first` to kRecords in one call, filled as
// appendNumbered fills them.
int appendRestAtOnce(DbfTable* t, int first)
{
    const DbfRecordFill fill = [](DbfTable* table, int32_t i, void* context) {
        const int nr = *static_cast<const int*>(context) + i;
        return dbfAssignLong(dbfFieldJ(table, 1), nr) == DBF_OK &&
               dbfAssign(dbfFieldJ(table, 2), std::to_string(nr % 40)) == DBF_OK &&
               dbfAssign(dbfFieldJ(table, 3), "Name " + std::to_string(nr)) == DBF_OK;
    };
    return dbfAppendRecords(t, kRecords - first + 1, fill, &first);
}

// Appends records 2 to kRecords record by record, or the first few so and
// the rest in one call, which goes to the file without the buffer; false
// at the first failure.
bool appendTheRest(DbfTable* t, bool atOnce)
{
    constexpr int kSingly = 10;
    for (int i = 2; i <= (atOnce ? kSingly : kRecords); ++i)
        if (appendNumbered(t, i) != DBF_OK)
            return false;
    return !atOnce || appendRestAtOnce(t, kSingly + 1) == DBF_OK;
}

uint32_t headerCount(const CDbfMemVfs& vfs)
{
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(vfs.getFile(kFile, &bytes));
    return bytes.size() < 8
               ? 0
               : static_cast<uint32_t>(bytes[4] | bytes[5] << 8 | bytes[6] << 16 | bytes[7] << 24);
}

// The records of the data file as it is now in vfs, read by a new context
// over a copy (as after a stop of the program): the numbers in record
// order, or -1 for a record that is not its number's.
std::vector<int> numbersOnDisk(const CDbfMemVfs& vfs, std::string* errors)
{
    std::vector<uint8_t> bytes;
    CDbfMemVfs copy;
    if (vfs.getFile(kFile, &bytes))
        copy.setFile(kFile, bytes);
    TestContext tc(&copy);
    std::vector<int> numbers;
    DbfTable* t = dbfOpen(tc.ctx, kPath);
    for (int r = t ? dbfTop(t) : DBF_EOF; r == DBF_OK; r = dbfSkip(t, 1)) {
        const int nr = dbfFieldLong(dbfFieldJ(t, 1));
        const bool whole = std::string(dbfFieldStr(dbfFieldJ(t, 3)))
                               .rfind("Name " + std::to_string(nr) + " ", 0) == 0;
        numbers.push_back(whole && !dbfDeleted(t) ? nr : -1);
    }
    dbfClose(t);
    *errors = tc.sink.all();
    return numbers;
}

std::vector<int> oneTo(int n)
{
    std::vector<int> v;
    for (int i = 1; i <= n; ++i)
        v.push_back(i);
    return v;
}

TEST(DbfAppendBatch, ReadersSeeAppendedRecordsAndChangesToThemBeforeTheyAreWritten)
{
    CDbfMemVfs vfs;
    TestContext tc(&vfs);
    DbfTable* t = createTable(tc.ctx);
    ASSERT_NE(t, nullptr);
    for (int i = 1; i <= kRecords; ++i)
        ASSERT_EQ(appendNumbered(t, i), DBF_OK);
    // Nothing told the file the new count yet.
    EXPECT_EQ(headerCount(vfs), 0u);

    DbfTable* other = dbfOpen(tc.ctx, kPath);
    ASSERT_NE(other, nullptr);
    EXPECT_EQ(dbfRecCount(other), kRecords);
    ASSERT_EQ(dbfGo(other, kRecords - 1), DBF_OK);
    EXPECT_EQ(dbfFieldLong(dbfFieldJ(other, 1)), kRecords - 1);
    // Tags follow the buffered records; a change of one stays in the buffer.
    ASSERT_EQ(dbfTagSelect(other, dbfTag(other, "IdxNr")), DBF_OK);
    ASSERT_EQ(dbfSeekDouble(other, kRecords - 10), DBF_OK);
    EXPECT_EQ(dbfRecNo(other), kRecords - 10);
    ASSERT_EQ(dbfAssignLong(dbfFieldJ(other, 1), 99999), DBF_OK);
    ASSERT_EQ(dbfGo(other, 1), DBF_OK);
    ASSERT_EQ(dbfSeekDouble(other, 99999), DBF_OK);
    EXPECT_EQ(dbfRecNo(other), kRecords - 10);
    ASSERT_EQ(dbfGo(t, kRecords - 10), DBF_OK);
    EXPECT_EQ(dbfFieldLong(dbfFieldJ(t, 1)), 99999);
    EXPECT_EQ(headerCount(vfs), 0u);

    // A change of a record the file held before ends the batch: the count
    // is written, and the appends after it form a new batch.
    ASSERT_EQ(dbfGo(t, 1), DBF_OK);
    ASSERT_EQ(dbfAssignLong(dbfFieldJ(t, 1), 1), DBF_OK);
    ASSERT_EQ(dbfGo(t, 2), DBF_OK);
    EXPECT_EQ(headerCount(vfs), static_cast<uint32_t>(kRecords));
    ASSERT_EQ(appendNumbered(t, kRecords + 1), DBF_OK);
    EXPECT_EQ(dbfRecCount(other), kRecords + 1);
    EXPECT_EQ(dbfTagCount(dbfTag(other, "IdxWk")), kRecords + 1);
    ASSERT_EQ(dbfClose(other), DBF_OK);
    ASSERT_EQ(dbfClose(t), DBF_OK);
    EXPECT_EQ(headerCount(vfs), static_cast<uint32_t>(kRecords + 1));

    std::string errors;
    std::vector<int> want = oneTo(kRecords + 1);
    want[kRecords - 11] = -1; // its number changed to 99999
    EXPECT_EQ(numbersOnDisk(vfs, &errors), want);
    EXPECT_EQ(errors, "");
    EXPECT_EQ(tc.sink.all(), "");
}

// The appends of a batch reach the file in a few large writes, not two
// writes (the record and the count) per record.
TEST(DbfAppendBatch, ABatchWritesItsRecordsInAFewWrites)
{
    for (const bool atOnce : {false, true}) {
        SCOPED_TRACE(atOnce ? "at once" : "singly");
        CDbfMemVfs vfs;
        {
            TestContext tc(&vfs);
            DbfTable* t = createTable(tc.ctx);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(dbfClose(t), DBF_OK);
        }
        CDbfFaultVfs counting(vfs, CDbfFaultVfs::kWrite);
        TestContext tc(&counting);
        DbfTable* t = dbfOpen(tc.ctx, kPath);
        ASSERT_NE(t, nullptr);
        counting.failAt(0, false);
        ASSERT_EQ(appendNumbered(t, 1), DBF_OK);
        ASSERT_TRUE(appendTheRest(t, atOnce));
        ASSERT_EQ(dbfFlush(t), DBF_OK);
        // Singly: two full buffers, the rest with its end mark, the count.
        // At once: the buffer so far, the records, the end mark, the count.
        EXPECT_LE(counting.calls(), 4);
        EXPECT_EQ(headerCount(vfs), static_cast<uint32_t>(kRecords));
        ASSERT_EQ(dbfClose(t), DBF_OK);
        std::string errors;
        EXPECT_EQ(numbersOnDisk(vfs, &errors), oneTo(kRecords));
        EXPECT_EQ(errors, "");
    }
}

// A stop of the program at any moment of a batch (simulated by reading a
// copy of the data file as it is) leaves whole records 1 to k under a
// count that fits them, with k at least the records of the last flush.
TEST(DbfAppendBatch, AStopDuringABatchLeavesWholeRecordsUpToTheLastFlushAtLeast)
{
    CDbfMemVfs vfs;
    TestContext tc(&vfs);
    DbfTable* t = createTable(tc.ctx);
    ASSERT_NE(t, nullptr);
    int flushed = 0;
    int seenBefore = 0;
    for (int i = 1; i <= kRecords; ++i) {
        ASSERT_EQ(appendNumbered(t, i), DBF_OK);
        if (i % 1500 == 0) {
            ASSERT_EQ(dbfFlush(t), DBF_OK);
            flushed = i;
        }
        if (i % 250 != 7)
            continue;
        std::string errors;
        const std::vector<int> seen = numbersOnDisk(vfs, &errors);
        SCOPED_TRACE("after record " + std::to_string(i));
        EXPECT_EQ(errors, "");
        EXPECT_GE(static_cast<int>(seen.size()), std::max(flushed, seenBefore));
        EXPECT_LE(static_cast<int>(seen.size()), i);
        EXPECT_EQ(seen, oneTo(static_cast<int>(seen.size())));
        seenBefore = static_cast<int>(seen.size());
    }
    ASSERT_EQ(dbfClose(t), DBF_OK);
    std::string errors;
    EXPECT_EQ(numbersOnDisk(vfs, &errors), oneTo(kRecords));
}

// A write of the batch that fails (the N-th write, once or from then on):
// the failure is reported and the batch is dropped in the context; after
// one failing write the table holds the records before the batch, never
// some of it.
TEST(DbfAppendBatch, AFailedWriteOfABatchKeepsNoneOfItsRecords)
{
    CDbfMemVfs clean;
    {
        TestContext tc(&clean);
        DbfTable* t = createTable(tc.ctx);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(appendNumbered(t, 1), DBF_OK);
        ASSERT_EQ(dbfClose(t), DBF_OK);
    }
    for (const bool atOnce : {false, true})
        for (const bool persistent : {false, true}) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(std::string(atOnce ? "at once, " : "singly, ") +
                             (persistent ? "persistent, write " : "once, write ") +
                             std::to_string(n));
                ASSERT_LT(n, 50);
                CDbfMemVfs vfs;
                std::vector<uint8_t> bytes;
                ASSERT_TRUE(clean.getFile(kFile, &bytes));
                vfs.setFile(kFile, bytes);
                CDbfFaultVfs faulty(vfs, CDbfFaultVfs::kWrite);
                bool good = true;
                int32_t countSeen = 0;
                std::string reported;
                {
                    TestContext tc(&faulty);
                    dbfSettings(tc.ctx).autoOpen = false;
                    DbfTable* t = dbfOpen(tc.ctx, kPath);
                    ASSERT_NE(t, nullptr);
                    faulty.failAt(n, persistent);
                    good = appendTheRest(t, atOnce);
                    good = dbfFlush(t) == DBF_OK && good;
                    countSeen = dbfRecCount(t);
                    good = dbfClose(t) == DBF_OK && good;
                    reported = tc.sink.all();
                }
                std::string errors;
                const std::vector<int> rows = numbersOnDisk(vfs, &errors);
                EXPECT_EQ(errors, "");
                if (!faulty.faultHit()) {
                    EXPECT_TRUE(good);
                    EXPECT_EQ(rows, oneTo(kRecords));
                    break;
                }
                EXPECT_NE(reported, "");
                EXPECT_FALSE(good);
                EXPECT_EQ(countSeen, 1);
                // A file that takes no write any more keeps what reached it, as
                // after a stop: whole records from the first on.
                if (persistent)
                    EXPECT_EQ(rows, oneTo(static_cast<int>(rows.size())));
                else
                    EXPECT_EQ(rows, oneTo(1));
            }
        }
}

} // namespace
