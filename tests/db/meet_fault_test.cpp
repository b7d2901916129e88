// Meet tables under failing file operations: for N = 1, 2, 3, ... the N-th
// file operation of an open that creates a table and its index, a delete by
// value with its pack, and a memo write fails, once or from then on. Each
// time the failure reaches the caller (a result or the engine's box), a
// success is never claimed for a change that did not happen, and the table
// afterwards opens without damage.
#include "db/dbf/dbffaultvfs.h"
#include "db/dbf/dbfmemvfs.h"
#include "db/tablefields.h"
#include "tests/db/dbf_test_util.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"

#include <functional>
#include <utility>

namespace {

const char* const kFolder = "M:\\meet";

// The table layer on vfs over kFolder for the lifetime of the object.
struct LayerOn {
    explicit LayerOn(DbfVfs* vfs)
    {
        dbSetFileSystem(vfs);
        dbInit(0, nullptr, kFolder);
    }
    ~LayerOn()
    {
        dbShutdown(0);
        dbSetFileSystem(nullptr);
    }
};

void prepare(CDbfMemVfs& vfs)
{
    LayerOn layer(&vfs);
    int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
    for (int r = 1; r <= 4; ++r) {
        dbWriteNumber(slot, r, PER_ID, r);
        dbWriteNumber(slot, r, PER_CLUB, r % 2 ? 10 : 20);
        dbWriteText(slot, r, PER_LAST_NAME, "Name");
    }
    tableClose(slot);
    dbWriteMemo(-1, TBL_WKABS, 1, ABS_MEMO, "alt");
}

struct Operation {
    const char* name;
    const char* table;         // the table it changes
    std::function<bool()> run; // true when every result claimed success
};

const Operation kOperations[] = {
    {"create with index", "M:\\meet\\wkak",
     [] {
         const int slot = dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr);
         if (slot < 0)
             return false;
         bool good = dbTableSlots()[slot].index != nullptr;
         for (int r = 1; r <= 3; ++r)
             good = dbWriteNumber(slot, r, AK_ID, r * 7) == r && good;
         return dbCloseTable(slot) == 0 && good;
     }},
    {"delete where", "M:\\meet\\wkperson",
     [] {
         const int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
         if (slot < 0)
             return false;
         const bool good = dbDeleteWhere(slot, PER_CLUB, 10) == 0;
         return dbCloseTable(slot) == 0 && good;
     }},
    {"table written anew", "M:\\meet\\wkperson",
     [] {
         return dbWriteRowTable(
                    TBL_WKPERSON, nullptr, 6,
                    [](DbfTable* t, int32_t r, void*) {
                        return dbfAssignLong(dbfFieldJ(t, PER_ID), 50 + r) == DBF_OK;
                    },
                    nullptr) == 1;
     }},
    {"changes synced at the end of a batch", "M:\\meet\\wkperson",
     [] {
         bool good = true;
         {
             const DbSyncBatch batch;
             for (int32_t id = 60; id < 62; ++id) {
                 const int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
                 if (slot < 0)
                     return false;
                 good = dbWriteNumber(slot, 2, PER_ID, id) == 2 && good;
                 good = dbCloseTable(slot) == 0 && good;
             }
         }
         return good;
     }},
    {"memo", "M:\\meet\\wkabs",
     [] { return dbWriteMemo(-1, TBL_WKABS, 1, ABS_MEMO, std::string(900, 'n').c_str()) == 0; }},
};

std::vector<std::string> tableRows(CDbfMemVfs& vfs, const char* table, RecordingSink* sink)
{
    TestContext check(&vfs);
    auto rows = dbfDump(check.ctx, table);
    sink->errors = check.sink.errors;
    return rows;
}

TEST(MeetFault, FailuresReachTheCallerAndDamageNothing)
{
    for (const Operation& op : kOperations) {
        CDbfMemVfs clean;
        prepare(clean);
        {
            LayerOn layer(&clean);
            ASSERT_TRUE(op.run()) << op.name;
        }
        RecordingSink ignored;
        const auto after = tableRows(clean, op.table, &ignored);
        for (const bool persistent : {false, true}) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(std::string(op.name) + (persistent ? ", persistent" : ", once") +
                             ", fault " + std::to_string(n));
                ASSERT_LT(n, 500);
                CDbfMemVfs vfs;
                prepare(vfs);
                uiDoubleReset();
                CDbfFaultVfs faulty(vfs);
                faulty.failAt(n, persistent);
                bool good = false;
                {
                    LayerOn layer(&faulty);
                    good = op.run();
                }
                const bool boxShown = !uiDoubleCalls("msgBoxText").empty();
                RecordingSink check;
                const auto rows = tableRows(vfs, op.table, &check);
                const bool missing = rows.size() == 1 && rows[0] == "ERROR -10";
                EXPECT_TRUE(check.errors.empty() || missing) << check.all();
                if (!faulty.faultHit()) {
                    EXPECT_TRUE(good);
                    EXPECT_FALSE(boxShown);
                    EXPECT_EQ(rows, after);
                    break;
                }
                if (good && !boxShown) {
                    EXPECT_EQ(rows, after) << "a failure that was not reported";
                }
                // A half-written index is removed (unless removing fails too).
                for (const std::string& name : vfs.names())
                    EXPECT_TRUE(persistent || name.find(".mdn") == std::string::npos) << name;
            }
        }
    }
}

// The rows of the persons table that prepare wrote.
std::vector<std::string> personRows(CDbfMemVfs& vfs)
{
    RecordingSink sink;
    return tableRows(vfs, "M:\\meet\\wkperson", &sink);
}

// A write that opens its table for the call answers for the close that
// writes the change: a close that cannot make it durable is no success.
TEST(MeetFault, AWriteThatOpensItsTableAnswersForItsClose)
{
    const std::pair<const char*, std::function<bool()>> writes[] = {
        {"field",
         [] { return dbWriteFieldText(-1, TBL_WKPERSON, 2, PER_LAST_NAME, "Neu", 0) == 2; }},
        {"memo", [] { return dbWriteMemo(-1, TBL_WKABS, 1, ABS_MEMO, "neu") == 0; }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        CDbfMemVfs vfs;
        prepare(vfs);
        uiDoubleReset();
        CDbfFaultVfs faulty(vfs, CDbfFaultVfs::kFlush);
        faulty.failAt(1, false);
        LayerOn layer(&faulty);
        EXPECT_FALSE(write());
        EXPECT_TRUE(faulty.faultHit());
        EXPECT_EQ(uiDoubleCalls("msgBoxText").size(), 1u);
    }
}

// A table whose opening for writing failed once is open for reading only: a
// field written into it answers that it was not written (the engine's box
// tells why), and the table keeps its values.
TEST(MeetFault, AWriteTheEngineRefusesAnswersNotWritten)
{
    const std::pair<const char*, std::function<int32_t(int)>> writes[] = {
        {"number", [](int slot) { return dbWriteNumber(slot, 2, PER_CLUB, 30); }},
        {"text", [](int slot) { return dbWriteText(slot, 2, PER_LAST_NAME, "Neu"); }},
        {"field text",
         [](int slot) {
             return dbWriteFieldText(slot, TBL_WKPERSON, 2, PER_BIRTH_YEAR, "", 2011);
         }},
    };
    for (const auto& [name, write] : writes) {
        SCOPED_TRACE(name);
        CDbfMemVfs vfs;
        prepare(vfs);
        const auto before = personRows(vfs);
        uiDoubleReset();
        CDbfFaultVfs faulty(vfs, CDbfFaultVfs::kOpen);
        {
            LayerOn layer(&faulty);
            faulty.failAt(1, false);
            const int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
            ASSERT_GE(slot, 0);
            EXPECT_TRUE(faulty.faultHit());
            EXPECT_EQ(write(slot), 0);
            EXPECT_EQ(dbGetNumber(slot, 2, PER_CLUB), 20);
            EXPECT_EQ(dbCloseTable(slot), 0);
        }
        EXPECT_FALSE(uiDoubleCalls("msgBoxText").empty());
        EXPECT_EQ(personRows(vfs), before);
    }
}

// A changed record is written when the slot moves on: when that write
// fails, the change is gone although its own write answered the record.
// Every close of the slot answers -5 from then on (a shared open's too);
// a later write through it is written as ever, and the engine's box told
// the operator once.
TEST(MeetFault, AChangeAMoveCouldNotWriteFailsEveryCloseOfItsSlot)
{
    for (const bool shared : {false, true}) {
        SCOPED_TRACE(shared ? "shared" : "alone");
        CDbfMemVfs vfs;
        prepare(vfs);
        uiDoubleReset();
        CDbfFaultVfs faulty(vfs, CDbfFaultVfs::kWrite);
        {
            LayerOn layer(&faulty);
            const int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
            ASSERT_GE(slot, 0);
            if (shared) {
                ASSERT_EQ(dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr), slot);
            }
            EXPECT_EQ(dbWriteNumber(slot, 2, PER_CLUB, 30), 2);
            faulty.failAt(1, false);
            EXPECT_EQ(dbGoRecord(slot, 3, 0, 0), 0); // the move drops the change
            EXPECT_TRUE(faulty.faultHit());
            EXPECT_EQ(dbWriteNumber(slot, 4, PER_CLUB, 31), 4);
            EXPECT_EQ(dbGetNumber(slot, 2, PER_CLUB), 20);
            if (shared) {
                EXPECT_EQ(dbCloseTable(slot), DB_ERR_WRITE);
            }
            EXPECT_EQ(dbCloseTable(slot), DB_ERR_WRITE);
            EXPECT_EQ(dbSlotInUse(slot), nullptr);
        }
        EXPECT_EQ(uiDoubleCalls("msgBoxText").size(), 1u);
        LayerOn layer(&vfs);
        const int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
        EXPECT_EQ(dbGetNumber(slot, 2, PER_CLUB), 20); // lost
        EXPECT_EQ(dbGetNumber(slot, 4, PER_CLUB), 31); // written later
        tableClose(slot);
    }
}

} // namespace
