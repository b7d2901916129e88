// Conversion of old meet folders and reorganisation of tables: an old folder
// (old points table with old row names, a short results table under an
// upper-case name whose fields moved, wkvgroup with its fields of one stored
// name, a memo table) converts with every value kept; under failing file
// operations every table reads either as before or as converted, and a
// failed conversion is reported and stores no data version. Reorganising
// sorts stably and drops deleted records; table files are deleted by code;
// the protocol age check.
#include "base/files/hostpath.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/runtablesint.h"
#include "db/upgradeint.h"
#include "db/dbschema.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "db/runtables.h"
#include "db/upgrade.h"
#include "tests/db/meet_test_util.h"
#include "tests/db/meet_upgrade_fixture.h"
#include "tests/support/file_tree.h"
#include "tests/support/meet_tables.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST_F(MeetUpgrade, AnOldFolderConvertsWithEveryValueKept)
{
    oldFolder();
    EXPECT_EQ(dbUpgradeAllTables(), 1);
    expectConverted();
    EXPECT_EQ(dataVersion(), kMeetDataVersion);
    // A second run changes nothing.
    EXPECT_EQ(dbUpgradeAllTables(), 1);
    expectConverted();
}

// A folder that cannot be written (every write fails from the first): each
// table stays as it was, the failure is reported, no data version is stored.
TEST_F(MeetUpgrade, AFolderThatCannotBeWrittenStaysAsItWas)
{
    oldFolder();
    std::map<std::string, std::vector<Row>> before;
    for (const std::string& name : files())
        before[name] = rows(name);
    CDbfFaultVfs faulty(dbfHostVfs(), CDbfFaultVfs::kWrite | CDbfFaultVfs::kRename);
    faulty.failAt(1, true);
    restartOn(&faulty);
    expectBoxes = true;
    EXPECT_EQ(dbUpgradeAllTables(), 0);
    restartOn(nullptr);
    EXPECT_EQ(dataVersion(), 0);
    for (const auto& [name, content] : before)
        EXPECT_EQ(rows(name), content) << name;
    bool reported = false;
    for (const std::string& text : boxes())
        reported =
            reported || (text.find("nicht auf das aktuelle Datenformat") != std::string::npos &&
                         text.find("wkvgroup.dbf") != std::string::npos);
    EXPECT_TRUE(reported);
}

// The row names of the points table were written without a look at the
// writes: when only they failed, the meet was taken as converted and kept
// the old names for good.
TEST_F(MeetUpgrade, RowNamesThatCannotBeWrittenKeepTheMeetUnconverted)
{
    oldFolder();
    CDbfFaultVfs faulty(dbfHostVfs(), CDbfFaultVfs::kWrite);
    faulty.failAt(1, false); // the first write, of the first renamed row, fails once
    restartOn(&faulty);
    expectBoxes = true;
    EXPECT_EQ(dbUpgradeAllTables(), 0);
    EXPECT_TRUE(faulty.faultHit());
    restartOn(nullptr);
    EXPECT_EQ(dataVersion(), 0);
    bool reported = false;
    for (const std::string& text : boxes())
        reported = reported || text.find("defpkt.dbf: Streckennamen") != std::string::npos;
    EXPECT_TRUE(reported);
    // The next start converts them.
    EXPECT_EQ(dbUpgradeAllTables(), 1);
    expectConverted();
}

// For N = 1, 2, ... the N-th file operation of converting or reorganising
// one table fails, once or from then on: the table reads as before or as
// rewritten, and as rewritten exactly when the call says so.
TEST_F(MeetUpgrade, EveryFileFailureLeavesTheOldOrTheNewTable)
{
    struct Operation {
        const char* name;
        const char* file; // the table it rewrites, as read afterwards
        int (*run)();
    };
    const Operation operations[] = {
        {"convert", "w____12r.dbf", [] { return dbConvertTable(TBL_WR, "W____12R"); }},
        {"convert memo", "wkabs.dbf", [] { return dbConvertTable(TBL_WKABS, nullptr); }},
        {"reorganise", "wkdef.dbf",
         [] {
             const int fields[] = {1, 19};
             return dbReorganizeTable(TBL_WKDEF, nullptr, 0, 2, fields);
         }},
    };
    expectBoxes = true;
    for (const Operation& op : operations) {
        const auto prepare = [&] {
            restartOn(nullptr);
            for (const std::string& name : files())
                removeFile(name);
            oldFolder();
        };
        prepare();
        const auto old = rows(op.file);
        ASSERT_EQ(op.run(), 0) << op.name;
        const auto converted = rows(op.file);
        ASSERT_NE(old, converted) << op.name;
        for (const bool persistent : {false, true})
            for (int n = 1;; ++n) {
                SCOPED_TRACE(std::string(op.name) + (persistent ? ", persistent" : ", once") +
                             ", fault " + std::to_string(n));
                ASSERT_LT(n, 400);
                prepare();
                CDbfFaultVfs faulty(dbfHostVfs());
                restartOn(&faulty);
                faulty.failAt(n, persistent);
                const int result = op.run();
                const bool hit = faulty.faultHit();
                restartOn(nullptr);
                const auto now = rows(op.file);
                if (result == 0)
                    EXPECT_EQ(now, converted);
                else
                    EXPECT_EQ(now, old);
                EXPECT_TRUE(hit || result == 0);
                if (!hit)
                    break;
            }
    }
}

TEST_F(MeetUpgrade, ReorganisingSortsStablyAndDropsDeletedRecords)
{
    int slot = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
    const struct {
        int session, sort;
        const char* key;
        bool deleted;
    } events[] = {{2, 1, "A", false}, {1, 5, "B", false}, {1, 2, "C", false},
                  {1, 1, "D", true},  {2, 1, "E", false}, {1, 2, "F", false}};
    for (int r = 1; r <= 6; ++r) {
        dbWriteNumber(slot, r, WK_ABS, events[r - 1].session);
        dbWriteText(slot, r, WK_NR, events[r - 1].key);
        dbWriteNumber(slot, r, WK_SORT, events[r - 1].sort);
        if (events[r - 1].deleted) {
            dbGoRecord(slot, r, 0, 0);
            dbDeleteRecord(slot);
        }
    }
    const int fields[] = {1, 19, 99};
    // Open in slot 0: a result of its own, and nothing changes.
    EXPECT_EQ(slot, 0);
    EXPECT_EQ(dbReorganizeTable(TBL_WKDEF, nullptr, 0, 3, fields), DB_ERR_IN_USE);
    EXPECT_EQ(dbRecordCount(slot), 6);
    tableClose(slot);

    EXPECT_EQ(dbReorganizeTable(TBL_WKDEF, nullptr, 0, 3, fields), 0);
    slot = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    std::string order;
    for (int32_t r = 1; r <= dbRecordCount(slot); ++r)
        order += text(slot, r, WK_NR);
    EXPECT_EQ(order, "CFBAE");
    tableClose(slot);

    // Unsorted, with memos; a code without file name takes the key as name.
    slot = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
    for (int r = 1; r <= 3; ++r) {
        dbWriteNumber(slot, r, ABS_NUMBER, r);
        dbWriteMemo(slot, TBL_WKABS, r, ABS_MEMO, ("Anhang " + std::to_string(r)).c_str());
    }
    dbGoRecord(slot, 1, 0, 0);
    dbDeleteRecord(slot);
    tableClose(slot);
    EXPECT_EQ(dbReorganizeTable(TBL_WR_ALT, nullptr, 0, 0, nullptr), DB_ERR_NAME);
    EXPECT_EQ(dbReorganizeTable(TBL_WR_ALT, "wkabs", 0, 0, nullptr), 0);
    slot = dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_EQ(dbRecordCount(slot), 2);
    EXPECT_EQ(dbGetNumber(slot, 1, ABS_NUMBER), 2);
    char* memo = dbReadMemoText(slot, TBL_WKABS, 2, ABS_MEMO);
    ASSERT_NE(memo, nullptr);
    EXPECT_STREQ(memo, "Anhang 3");
    strFree(memo);
    tableClose(slot);
    EXPECT_EQ(dbReorganizeTable(TBL_WKKARI, nullptr, 0, 0, nullptr), -1); // no such table
    for (const std::string& name : files())
        EXPECT_EQ(name.find("_reorga_"), std::string::npos) << name;
}

// A table that another tool wrote in code page 1252 (its language driver
// says so) converts into the program's code page 850: its texts and memos
// keep their letters.
TEST_F(MeetUpgrade, TablesInCode1252ConvertToCodePage850)
{
    oldTable("wkabs.dbf",
             {{"AbsNr", 'N', 2, 0}, {"AbsZusatz", 'C', 32, 0}, {"AbsAnhang", 'M', 10, 0}},
             {{"1", "M\xFCller \xC4rger",
               "Gr\xFC\xDF"
               "e"}});
    std::string bytes = folder.read("wkabs.dbf");
    bytes[29] = 0x57;
    folder.write("wkabs.dbf", bytes);
    ASSERT_EQ(dbConvertTable(TBL_WKABS, "wkabs"), 0);
    EXPECT_EQ(folder.read("wkabs.dbf")[29], 0x02);
    const auto converted = rows("wkabs.dbf");
    ASSERT_EQ(converted.size(), 1u);
    EXPECT_EQ(converted[0].at("ABSZUSATZ#1"), "M\x81ller \x8E"
                                              "rger");
    EXPECT_EQ(converted[0].at("ABSANHANG#1"), "Gr\x81\xE1"
                                              "e");
}

// Conversion and reorganisation rewrite tables of the meet folder only: a
// name with a folder in it (also one that climbs out with ".." or starts
// at a drive) or a device name is refused and no file is touched.
TEST_F(MeetUpgrade, NamesThatLeadOutOfTheMeetFolderAreRefused)
{
    fs::create_directories(hostPath((folder / "sub").c_str()));
    const std::string outside = folder / "sub\\outside";
    {
        DbfContext* ctx = dbfContextCreate(nullptr);
        const DbfFieldDef defs[] = {{"Nr", 'N', 4, 0}};
        DbfTable* t = dbfCreate(ctx, outside.c_str(), defs);
        ASSERT_NE(t, nullptr);
        for (int i = 1; i <= 2; ++i) {
            ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
            dbfAssignLong(dbfFieldJ(t, 1), i);
        }
        ASSERT_EQ(dbfDelete(t), DBF_OK);
        ASSERT_EQ(dbfClose(t), DBF_OK);
        dbfContextDestroy(ctx);
    }
    const std::string before = folder.read("sub\\outside.dbf");
    const std::string folderName = folder.path().substr(folder.path().find_last_of('\\') + 1);
    const std::string climbing = "..\\" + folderName + "\\sub\\outside";
    for (const std::string& name :
         {std::string("sub\\outside"), std::string("sub/outside"), climbing, outside,
          std::string("CON"), std::string("nul.txt"), std::string("COM1")}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(dbConvertTable(TBL_WKABS, name.c_str()), -1);
        EXPECT_EQ(dbReorganizeTable(TBL_WR_ALT, name.c_str(), 0, 0, nullptr), -1);
    }
    EXPECT_EQ(folder.read("sub\\outside.dbf"), before);
    for (const std::string& name : files())
        EXPECT_TRUE(name == "sub" || name.rfind("_", 0) != 0) << name;
}

TEST_F(MeetUpgrade, DeletesTheFilesOfATable)
{
    for (const int code : {TBL_WR, TBL_WZ, TBL_WN, TBL_WP}) {
        const int slot = dbOpenTable(code, DB_OPEN_CREATE, 1, "12");
        dbWriteNumber(slot, 1, 1, 1);
        tableClose(slot);
    }
    folder.write("w____12r.dbt", "memo");
    folder.write("K001000.dbf", "x");
    folder.write("K009079.dbf", "x");
    folder.write("K010000.dbf", "x");
    const int slot = dbOpenTable(TBL_WKWKOM, DB_OPEN_CREATE, 0, nullptr);
    tableClose(slot);
    ASSERT_TRUE(folder.exists("w____12r.mdx"));

    EXPECT_EQ(dbDeleteTableFiles(TBL_WR, "12"), 1);
    EXPECT_EQ(dbDeleteTableFiles(TBL_WKWKOM, nullptr), 1);
    EXPECT_EQ(dbDeleteTableFiles(TBL_WW, nullptr), DB_ERR_NAME);
    EXPECT_EQ(dbDeleteTableFiles(TBL_WM, "77"), 1); // nothing there
    EXPECT_EQ(files(),
              (std::set<std::string>{"K010000.dbf", "w____12p.dbf", "w____12p.mdx", "wkwkom.dbf"}));
}

TEST_F(MeetUpgrade, ProtocolIsOutdatedWhenOlderThanTheResults)
{
    const auto touch = [&](const char* name, int hoursAgo) {
        folder.write(name, "x");
        fs::last_write_time(hostPath((folder / name).c_str()),
                            fs::file_time_type::clock::now() - std::chrono::hours(hoursAgo));
    };
    EXPECT_EQ(dbProtocolOutdated("12"), 0);
    touch("w____12p.dbf", 1);
    EXPECT_EQ(dbProtocolOutdated("12"), 0); // no results
    touch("w____12r.dbf", 2);
    EXPECT_EQ(dbProtocolOutdated("12"), 0);
    touch("w____12r.dbf", 0);
    EXPECT_EQ(dbProtocolOutdated("12"), 1);
    removeFile("w____12p.dbf");
    EXPECT_EQ(dbProtocolOutdated("12"), 1);
}

} // namespace
