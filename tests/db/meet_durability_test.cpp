// How often the table layer makes files durable and renames them: a table
// written anew (dbWriteRowTable) costs one sync and, without memo file, one
// rename, and leaves no file of its rewrite behind; the tables a run changes
// in a sync batch (DbSyncBatch) are synced once each at its end, not at
// every close. Counted on the in-memory file system through a counting
// wrapper.
#include "db/dbf/dbfmemvfs.h"
#include "db/tablefields.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

const char* const kFolder = "M:\\meet";

// Counts the syncs per file and the renames of the file system it wraps.
class CountingVfs : public DbfVfs {
  public:
    explicit CountingVfs(DbfVfs& inner) : inner_(inner) {}

    std::unique_ptr<DbfFile> open(const char* path, DbfOpenMode mode) override
    {
        ++opens[lower(path)];
        if (mode != DbfOpenMode::ReadOnly)
            stamps.erase(lower(path)); // changed just now
        std::unique_ptr<DbfFile> file = inner_.open(path, mode);
        if (!file)
            return nullptr;
        return std::make_unique<File>(std::move(file), &syncs[lower(path)]);
    }
    bool exists(const char* path) override { return inner_.exists(path); }
    bool rename(const char* from, const char* to) override
    {
        ++renames;
        stamps.erase(lower(to));
        return inner_.rename(from, to);
    }
    bool replacesAtomically(const char* target) override
    {
        return inner_.replacesAtomically(target);
    }
    bool remove(const char* path) override { return inner_.remove(path); }
    // The stamps a test gives: a file without one is taken as just changed.
    bool settledStamp(const char* path, uint64_t* writeTime, uint64_t* size) override
    {
        const auto it = stamps.find(lower(path));
        if (it == stamps.end() || !inner_.exists(path))
            return DbfVfs::settledStamp(path, writeTime, size);
        *writeTime = it->second.first;
        *size = it->second.second;
        return true;
    }

    void reset()
    {
        syncs.clear();
        opens.clear();
        renames = 0;
    }
    int syncsOf(const std::string& path) const
    {
        const auto it = syncs.find(lower(path));
        return it == syncs.end() ? 0 : it->second;
    }
    int allSyncs() const
    {
        int n = 0;
        for (const auto& [path, count] : syncs)
            n += count;
        return n;
    }

    std::map<std::string, int> syncs;                            // by path, folded
    std::map<std::string, int> opens;                            // by path, folded
    std::map<std::string, std::pair<uint64_t, uint64_t>> stamps; // time and size, by path
    int renames = 0;

  private:
    class File : public DbfFile {
      public:
        File(std::unique_ptr<DbfFile> inner, int* syncs) : inner_(std::move(inner)), syncs_(syncs)
        {
        }
        bool read(uint64_t offset, void* buf, size_t n, size_t* got) override
        {
            return inner_->read(offset, buf, n, got);
        }
        bool write(uint64_t offset, const void* buf, size_t n) override
        {
            return inner_->write(offset, buf, n);
        }
        bool truncate(uint64_t size) override { return inner_->truncate(size); }
        bool flush() override
        {
            ++*syncs_;
            return inner_->flush();
        }
        bool size(uint64_t* out) override { return inner_->size(out); }

      private:
        std::unique_ptr<DbfFile> inner_;
        int* syncs_;
    };

    static std::string lower(std::string s)
    {
        for (char& c : s)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        return s;
    }

    DbfVfs& inner_;
};

class MeetDurability : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dbSetFileSystem(&counting_);
        dbInit(0, nullptr, kFolder);
    }
    void TearDown() override
    {
        dbShutdown(0);
        dbSetFileSystem(nullptr);
        counting_.stamps.clear();
    }

    // wkperson with ids first, first + 1, ...
    static int writePersons(int32_t first, int32_t count)
    {
        return dbWriteRowTable(
            TBL_WKPERSON, nullptr, count,
            [](DbfTable* t, int32_t r, void* c) {
                const int32_t id = *static_cast<const int32_t*>(c) + r;
                return dbfAssignLong(dbfFieldJ(t, PER_ID), id) == DBF_OK;
            },
            &first);
    }

    // Ranking table k<key> with first + 1, first + 2, ... in its first
    // field, count records: written anew, or by dbUpdateRowTable.
    static int numbersTable(const char* key, int32_t first, int32_t count, bool update = false)
    {
        const DbRowFiller fill = [](DbfTable* t, int32_t r, void* c) {
            return dbfAssignLong(dbfFieldJ(t, KOR_ID), *static_cast<const int32_t*>(c) + r) ==
                   DBF_OK;
        };
        return update ? dbUpdateRowTable(TBL_K, key, count, fill, &first)
                      : dbWriteRowTable(TBL_K, key, count, fill, &first);
    }
    static std::vector<int32_t> numbersOf(const char* key)
    {
        std::vector<int32_t> read;
        const int slot = dbOpenTable(TBL_K, DB_OPEN_ONLY, 0, key);
        for (int32_t r = 1; slot >= 0 && r <= dbRecordCount(slot); ++r)
            read.push_back(dbGetNumber(slot, r, KOR_ID));
        if (slot >= 0)
            tableClose(slot);
        return read;
    }

    static std::vector<int32_t> personIds()
    {
        std::vector<int32_t> ids;
        const int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
        for (int32_t r = 1; slot >= 0 && r <= dbRecordCount(slot); ++r)
            ids.push_back(dbGetNumber(slot, r, PER_ID));
        if (slot >= 0)
            tableClose(slot);
        return ids;
    }

    CDbfMemVfs memory_;
    CountingVfs counting_{memory_};
};

TEST_F(MeetDurability, TableWrittenAnewCostsOneSyncAndOneRename)
{
    ASSERT_EQ(writePersons(1, 3), 1);
    for (const int32_t count : {5, 1}) {
        SCOPED_TRACE(count);
        counting_.reset();
        ASSERT_EQ(writePersons(100, count), 1);
        EXPECT_EQ(counting_.allSyncs(), 1);
        EXPECT_EQ(counting_.renames, 1);
        std::vector<int32_t> want;
        for (int32_t i = 0; i < count; ++i)
            want.push_back(100 + i);
        EXPECT_EQ(personIds(), want);
        // Nothing of the rewrite is left beside the table.
        for (const std::string& name : memory_.names())
            for (const char* part : {".dbn", ".dbr", ".dtn", ".dtr", "_new_"})
                EXPECT_EQ(name.find(part), std::string::npos) << name;
    }
}

TEST_F(MeetDurability, BatchSyncsEachChangedTableOnceAtItsEnd)
{
    ASSERT_EQ(writePersons(1, 3), 1);
    const std::string path = std::string(kFolder) + "\\wkperson.dbf";
    const auto change = [](int32_t id) {
        const int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(dbWriteNumber(slot, 2, PER_ID, id), 2);
        EXPECT_EQ(dbCloseTable(slot), 0);
    };
    // Outside a batch every close syncs.
    counting_.reset();
    change(20);
    change(21);
    EXPECT_EQ(counting_.syncsOf(path), 2);
    counting_.reset();
    {
        const DbSyncBatch batch;
        {
            const DbSyncBatch inner; // nested: the outer one's end syncs
            for (int32_t id = 30; id < 34; ++id)
                change(id);
        }
        EXPECT_EQ(counting_.syncsOf(path), 0);
        // What the batch wrote is there for every reader before the sync.
        EXPECT_EQ(personIds(), (std::vector<int32_t>{1, 33, 3}));
    }
    EXPECT_EQ(counting_.syncsOf(path), 1);
    EXPECT_EQ(counting_.allSyncs(), 1);
    // What was closed in the batch is synced at its end; a table that stays
    // open syncs at its own close.
    counting_.reset();
    int slot = -1;
    {
        const DbSyncBatch batch;
        change(40);
        slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(slot, 0);
        EXPECT_EQ(dbWriteNumber(slot, 1, PER_ID, 41), 1);
    }
    EXPECT_EQ(counting_.syncsOf(path), 1);
    EXPECT_EQ(dbCloseTable(slot), 0);
    EXPECT_EQ(counting_.syncsOf(path), 2);
    EXPECT_EQ(personIds(), (std::vector<int32_t>{41, 40, 3}));
}

// A table computed again to the same records (dbUpdateRowTable) is left as
// it is: no new file, no sync, no rename; the date of the last change in
// its header does not count. Other records, a memo file or what a stopped
// rewrite left beside it get it written as by dbWriteRowTable.
TEST_F(MeetDurability, UpdateLeavesATableOfTheSameRecordsAlone)
{
    const auto update = [](int32_t first, int32_t count) {
        return numbersTable("001000", first, count, true);
    };
    char base[300];
    ASSERT_EQ(dbTableFileName(TBL_K, 1, "001000", base, sizeof base), 1);
    const std::string path = std::string(base) + ".dbf";
    const auto ids = [] { return numbersOf("001000"); };
    ASSERT_EQ(update(1, 3), 1); // none there: written
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3}));
    std::vector<uint8_t> written;
    ASSERT_TRUE(memory_.getFile(path, &written));
    // Written on another day: only the date in the header differs.
    std::vector<uint8_t> otherDay = written;
    otherDay[3] = static_cast<uint8_t>(otherDay[3] % 28 + 1);
    memory_.setFile(path, otherDay);

    counting_.reset();
    ASSERT_EQ(update(1, 3), 1);
    EXPECT_EQ(counting_.allSyncs(), 0);
    EXPECT_EQ(counting_.renames, 0);
    std::vector<uint8_t> kept;
    ASSERT_TRUE(memory_.getFile(path, &kept));
    EXPECT_EQ(kept, otherDay);

    struct Case {
        const char* what;
        int32_t first, count;
        const char* beside; // a file put beside the table first, or null
        std::vector<int32_t> want;
    };
    const Case cases[] = {
        {"another record", 1, 4, nullptr, {1, 2, 3, 4}},
        {"another value", 7, 4, nullptr, {7, 8, 9, 10}},
        {"a memo file", 7, 4, ".dbt", {7, 8, 9, 10}},
        {"a stopped rewrite", 7, 4, ".dbn", {7, 8, 9, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.beside != nullptr)
            memory_.setFile(std::string(base) + c.beside, std::vector<uint8_t>(40, 0));
        counting_.reset();
        ASSERT_EQ(update(c.first, c.count), 1);
        EXPECT_EQ(counting_.allSyncs(), 1);
        EXPECT_EQ(ids(), c.want);
        for (const std::string& name : memory_.names())
            for (const char* part : {".dbn", ".dbr", ".dbt"})
                EXPECT_EQ(name.find(part), std::string::npos) << name;
    }
    // An open table is not written over, whatever it holds.
    const int slot = dbOpenTable(TBL_K, DB_OPEN_ONLY, 0, "001000");
    ASSERT_GE(slot, 0);
    uiDoubleReset();
    EXPECT_EQ(update(7, 4), 0);
    EXPECT_EQ(uiDoubleCalls("msgBoxText").size(), 1u);
    tableClose(slot);
}

// Each close of result entry computes the rankings again: a table whose file
// was read before and whose settled time and size are as they were then is
// compared with what it held without reading it again. A file changed since,
// or too recently to tell, is read.
TEST_F(MeetDurability, UpdateReadsAnUnchangedTableOnce)
{
    const auto update = [](int32_t first) { return numbersTable("002000", first, 3, true); };
    char base[300];
    ASSERT_EQ(dbTableFileName(TBL_K, 1, "002000", base, sizeof base), 1);
    const std::string path = std::string(base) + ".dbf";
    std::string key = path;
    for (char& c : key)
        c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    ASSERT_EQ(update(1), 1);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(memory_.getFile(path, &bytes));
    const auto opensAndSyncs = [&](int32_t first) {
        counting_.reset();
        EXPECT_EQ(update(first), 1);
        return std::make_pair(counting_.opens[key], counting_.allSyncs());
    };
    using Counts = std::pair<int, int>;
    // Just written, no settled stamp: read at every update.
    EXPECT_EQ(opensAndSyncs(1), Counts(1, 0));
    EXPECT_EQ(opensAndSyncs(1), Counts(1, 0));
    counting_.stamps[key] = {1000, bytes.size()};
    EXPECT_EQ(opensAndSyncs(1), Counts(1, 0)); // read once more, then known
    EXPECT_EQ(opensAndSyncs(1), Counts(0, 0));
    // Other records than the file held: written without reading it.
    EXPECT_EQ(opensAndSyncs(5), Counts(0, 1));
    ASSERT_TRUE(memory_.getFile(path, &bytes));
    // Changed by another program: another time, or another size.
    uint64_t time = 2000;
    for (const bool newTime : {true, false}) {
        SCOPED_TRACE(newTime ? "time" : "size");
        time += 10;
        counting_.stamps[key] = {time, bytes.size()};
        EXPECT_EQ(opensAndSyncs(5), Counts(1, 0));
        EXPECT_EQ(opensAndSyncs(5), Counts(0, 0));
        std::vector<uint8_t> other = bytes;
        other[other.size() - 2] ^= 1; // a digit of the last record
        memory_.setFile(path, other);
        counting_.stamps[key] = {newTime ? time + 1 : time, bytes.size() + (newTime ? 0 : 1)};
        EXPECT_EQ(opensAndSyncs(5), Counts(1, 1));
        std::vector<uint8_t> now;
        ASSERT_TRUE(memory_.getFile(path, &now));
        EXPECT_EQ(now, bytes); // written back to the computed records
    }
}

// Tables assembled one after another share their room in memory: each holds
// its own records alone, whether the one before was larger or smaller.
TEST_F(MeetDurability, TablesWrittenInTurnHoldTheirOwnRecords)
{
    const auto run = [](int32_t first, int32_t count) {
        std::vector<int32_t> v;
        for (int32_t i = 0; i < count; ++i)
            v.push_back(first + i);
        return v;
    };
    ASSERT_EQ(numbersTable("003000", 100, 500), 1);
    ASSERT_EQ(numbersTable("003001", 7, 2), 1);
    ASSERT_EQ(numbersTable("003002", 1000, 300), 1);
    ASSERT_EQ(numbersTable("003000", 50, 3), 1);
    EXPECT_EQ(numbersOf("003000"), run(50, 3));
    EXPECT_EQ(numbersOf("003001"), run(7, 2));
    EXPECT_EQ(numbersOf("003002"), run(1000, 300));
}

// A run's own table (an entry list of seeding) is written under its name at
// once: no sync, no rename, nothing beside it; a table of that name that is
// there already, or what a stopped rewrite left of one, is never written
// over.
TEST_F(MeetDurability, RunTableIsWrittenWithoutSyncAndNeverOverAnother)
{
    const auto writeList = [](const char* key, int32_t count) {
        return dbWriteRunTable(
            TBL_WM, key, count,
            [](DbfTable* t, int32_t r, void*) {
                return dbfAssignLong(dbfFieldJ(t, MLI_PERSON), 500 + r) == DBF_OK;
            },
            nullptr);
    };
    counting_.reset();
    ASSERT_EQ(writeList("7", 3), 1);
    EXPECT_EQ(counting_.allSyncs(), 0);
    EXPECT_EQ(counting_.renames, 0);
    const int slot = dbOpenTable(TBL_WM, DB_OPEN_ONLY, 0, "7");
    ASSERT_GE(slot, 0);
    ASSERT_EQ(dbRecordCount(slot), 3);
    EXPECT_EQ(dbGetNumber(slot, 3, MLI_PERSON), 502);
    tableClose(slot);
    for (const std::string& name : memory_.names())
        EXPECT_TRUE(name.find(".dbn") == std::string::npos &&
                    name.find(".dbr") == std::string::npos)
            << name;

    uiDoubleReset();
    EXPECT_EQ(writeList("7", 1), 0); // there already: kept
    char base[300];
    ASSERT_EQ(dbTableFileName(TBL_WM, 1, "8", base, sizeof base), 1);
    memory_.setFile(std::string(base) + ".dbr", std::vector<uint8_t>(40, 0));
    EXPECT_EQ(writeList("8", 1), 0); // a committed rewrite of it waits
    EXPECT_EQ(writeList("9", 0), 0);
    const int kept = dbOpenTable(TBL_WM, DB_OPEN_ONLY, 0, "7");
    ASSERT_GE(kept, 0);
    EXPECT_EQ(dbRecordCount(kept), 3);
    tableClose(kept);
}

} // namespace
