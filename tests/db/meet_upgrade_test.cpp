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

// One record of a table: field name (with "#k" for the k-th of a stored
// name) to its stored value without surrounding blanks; "*" marks a deleted
// record.
using Row = std::map<std::string, std::string>;

struct OldField {
    const char* name;
    char type;
    int len;
    int dec;
};

class MeetUpgrade : public MeetTest {
  protected:
    void SetUp() override
    {
        MeetTest::SetUp();
        evlSetDataFolder(folder.path().c_str());
    }
    void TearDown() override
    {
        evlRelease();
        MeetTest::TearDown();
        dbSetFileSystem(nullptr);
        evlSetDataFolder(nullptr);
    }

    // Starts the table layer again over vfs (null: the real files), as a
    // new run of the program would.
    void restartOn(DbfVfs* vfs)
    {
        dbRunTablesResetState();
        dbShutdown(0);
        dbSetFileSystem(vfs);
        dbInit(0, nullptr, folder.path().c_str());
    }

    // Writes a table in an old layout with the engine itself: rows of
    // stored values in field order, a leading "*" on the first value marks
    // the record deleted.
    void oldTable(const std::string& file, std::initializer_list<OldField> fields,
                  std::initializer_list<std::vector<std::string>> rows)
    {
        DbfContext* ctx = dbfContextCreate(&dbfHostVfs());
        std::vector<DbfFieldDef> defs;
        for (const OldField& f : fields)
            defs.push_back({f.name, f.type, f.len, f.dec});
        DbfTable* t = dbfCreate(ctx, (folder / file).c_str(), defs);
        ASSERT_NE(t, nullptr) << file;
        for (const auto& row : rows) {
            ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
            bool deleted = false;
            for (size_t j = 0; j < row.size(); ++j) {
                std::string value = row[j];
                if (j == 0 && !value.empty() && value[0] == '*') {
                    deleted = true;
                    value.erase(0, 1);
                }
                ASSERT_EQ(dbfAssign(dbfFieldJ(t, static_cast<int>(j) + 1), value), DBF_OK);
            }
            if (deleted)
                dbfDelete(t);
        }
        dbfClose(t);
        dbfContextDestroy(ctx);
    }

    // Every record of a table file (name with extension) in a context of its
    // own over the real files; empty when it does not open.
    std::vector<Row> rows(const std::string& file, std::vector<DbfFieldDef>* layout = nullptr)
    {
        DbfContext* ctx = dbfContextCreate(&dbfHostVfs());
        dbfSettings(ctx).errOpen = false;
        std::vector<Row> out;
        if (DbfTable* t = dbfOpen(ctx, (folder / file).c_str())) {
            if (layout)
                *layout = dbfFieldDefs(t);
            for (int r = dbfTop(t); r == DBF_OK && !dbfEof(t); r = dbfSkip(t, 1)) {
                Row row;
                if (dbfDeleted(t))
                    row["*"] = "";
                std::map<std::string, int> seen;
                for (int j = 1; j <= dbfFieldCount(t); ++j) {
                    DbfField* f = dbfFieldJ(t, j);
                    const std::string name = dbfFieldName(f);
                    const std::string value(dbfFieldType(f) == 'M' ? dbfMemoStr(f)
                                                                   : dbfFieldStr(f));
                    const size_t first = value.find_first_not_of(' ');
                    row[name + "#" + std::to_string(++seen[name])] =
                        first == std::string::npos
                            ? ""
                            : value.substr(first, value.find_last_not_of(' ') - first + 1);
                }
                out.push_back(row);
            }
            dbfClose(t);
        }
        dbfContextDestroy(ctx);
        return out;
    }

    // The names of the files in the folder as they are spelt.
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(hostPath(folder.path().c_str())))
            names.insert(e.path().filename().string());
        return names;
    }

    static std::vector<DbfFieldDef> layoutOf(int code)
    {
        std::vector<DbfFieldDef> defs;
        for (const DbFieldDef& f : dbTableLayout(code)->fields)
            defs.push_back({f.name, f.type, f.len, f.dec});
        return defs;
    }

    static bool sameLayout(const std::vector<DbfFieldDef>& a, const std::vector<DbfFieldDef>& b)
    {
        if (a.size() != b.size())
            return false;
        for (size_t i = 0; i < a.size(); ++i)
            if (!dbFieldNameEquals(a[i].name.c_str(), b[i].name.c_str()) ||
                a[i].type != b[i].type || a[i].len != b[i].len || a[i].dec != b[i].dec)
                return false;
        return true;
    }

    // The old folder.
    void oldFolder()
    {
        oldTable("defpkt.dbf",
                 {{"PktIndex", 'N', 8, 0}, {"PktStrecke", 'C', 16, 0}, {"PktAK10", 'N', 10, 0}},
                 {{"1", "100 B W", "500"}, {"2", "4*100 F M", "610"}, {"3", "WBE200", "700"}});
        oldTable("W____12R.DBF",
                 {{"ResId", 'N', 8, 0},
                  {"ResPerson", 'N', 6, 0},
                  {"ResVerein", 'N', 6, 0},
                  {"ResZeit", 'N', 10, 0},
                  {"ResWkNr", 'C', 6, 0}},
                 {{"1", "17", "4", "61234", "12"},
                  {"*2", "18", "4", "59000", "12"},
                  {"3", "19", "5", "0", "12"}});
        oldTable("wkvgroup.dbf",
                 {{"VGroupID", 'N', 8, 0},
                  {"VGroupResI1", 'N', 10, 0},
                  {"VGroupResI2", 'N', 10, 0},
                  {"VGroupResI3", 'N', 10, 0},
                  {"VGroupResI4", 'N', 10, 0},
                  {"VGroupResS1", 'C', 20, 0},
                  {"VGroupResS2", 'C', 20, 0},
                  {"VGroupResS3", 'C', 20, 0},
                  {"VGroupName", 'C', 30, 0}},
                 {{"7", "11", "22", "33", "44", "eins", "zwei", "drei", "Gruppe A"}});
        oldTable("wkabs.dbf",
                 {{"AbsNr", 'N', 2, 0}, {"AbsDatum", 'D', 8, 0}, {"AbsAnhang", 'M', 10, 0}},
                 {{"1", "20240315", "Einlass 8 Uhr"}, {"2", "20240316", ""}});
        oldTable("w123456r.dbf", {{"ResId", 'N', 8, 0}, {"ResZeit", 'N', 10, 0}}, {{"1", "100"}});
        // wkdef in the current layout, out of order: session 2 before 1.
        DbfTable* created = nullptr;
        DbIndex* none = nullptr;
        dbCreateTableFiles(TBL_WKDEF, 0, 0, (folder / "wkdef").c_str(), dbEngine(), &created,
                           &none);
        ASSERT_NE(created, nullptr);
        dbfClose(created);
        const int slot = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
        const struct {
            int session, sort;
            const char* key;
        } events[] = {{2, 1, "3"}, {1, 2, "2"}, {1, 1, "1"}};
        for (int r = 1; r <= 3; ++r) {
            dbWriteNumber(slot, r, WK_ABS, events[r - 1].session);
            dbWriteText(slot, r, WK_NR, events[r - 1].key);
            dbWriteNumber(slot, r, WK_LAENGE, 100);
            dbWriteNumber(slot, r, WK_VW_STR, 1);
            dbWriteNumber(slot, r, WK_VW_GES, 1);
            dbWriteNumber(slot, r, WK_SORT, events[r - 1].sort);
        }
        tableClose(slot);
    }

    // The old folder as converted, every value kept.
    void expectConverted()
    {
        std::vector<DbfFieldDef> layout;
        auto points = rows("pkt_len.dbf", &layout);
        EXPECT_TRUE(sameLayout(layout, layoutOf(TBL_PKT)));
        ASSERT_EQ(points.size(), 3u);
        const char* names[] = {"WBE100", "MFS4x100", "WBE200"};
        const char* ak10[] = {"500", "610", "700"};
        for (size_t r = 0; r < 3; ++r) {
            EXPECT_EQ(points[r]["PKTSTRECKE#1"], names[r]);
            EXPECT_EQ(points[r]["PKTAK10#1"], ak10[r]);
            EXPECT_EQ(points[r]["PKTINDEX#1"], std::to_string(r + 1));
            EXPECT_EQ(points[r]["PKTAK11#1"], "");
        }

        auto results = rows("w____12r.dbf", &layout);
        EXPECT_TRUE(sameLayout(layout, layoutOf(TBL_WR)));
        ASSERT_EQ(results.size(), 2u); // the deleted record is gone
        EXPECT_EQ(results[0]["RESPERSON#1"], "17");
        EXPECT_EQ(results[0]["RESVEREIN#1"], "4");
        EXPECT_EQ(results[0]["RESZEIT#1"], "61234");
        EXPECT_EQ(results[0]["RESWKNR#1"], "12");
        EXPECT_EQ(results[0]["RESLAUF#1"], "");
        EXPECT_EQ(results[1]["RESPERSON#1"], "19");
        EXPECT_EQ(results[1]["RESZEIT#1"], "0");

        auto groups = rows("wkvgroup.dbf", &layout);
        EXPECT_TRUE(sameLayout(layout, layoutOf(TBL_WKVGROUP)));
        ASSERT_EQ(groups.size(), 1u);
        EXPECT_EQ(groups[0]["VGROUPNAME#1"], "Gruppe A");
        const char* numbers[] = {"11", "22", "33", "44"};
        for (int k = 1; k <= 4; ++k)
            EXPECT_EQ(groups[0]["VGROUPRESI#" + std::to_string(k)], numbers[k - 1]);
        EXPECT_EQ(groups[0]["VGROUPRESS#1"], "eins");
        EXPECT_EQ(groups[0]["VGROUPRESS#3"], "drei");

        auto sessions = rows("wkabs.dbf", &layout);
        EXPECT_TRUE(sameLayout(layout, layoutOf(TBL_WKABS)));
        ASSERT_EQ(sessions.size(), 2u);
        EXPECT_EQ(sessions[0]["ABSANHANG#1"], "Einlass 8 Uhr");
        EXPECT_EQ(sessions[1]["ABSDATUM#1"], "20240316");

        // A six-character key is no catalogue name: left as it was.
        auto other = rows("w123456r.dbf", &layout);
        EXPECT_EQ(layout.size(), 2u);
        ASSERT_EQ(other.size(), 1u);

        auto events = rows("wkdef.dbf");
        ASSERT_EQ(events.size(), 3u);
        EXPECT_EQ(events[0]["WKNR#1"], "1");
        EXPECT_EQ(events[1]["WKNR#1"], "2");
        EXPECT_EQ(events[2]["WKNR#1"], "3");

        const auto names2 = files();
        EXPECT_EQ(names2.count("w____12r.dbf"), 1u);
        EXPECT_EQ(names2.count("W____12R.DBF"), 0u);
        EXPECT_EQ(names2.count("defpkt.dbf"), 0u);
        for (const std::string& name : names2)
            EXPECT_EQ(name.find("_cnv_"), std::string::npos) << name;
    }

    // Results table key of records records, each with value in its first
    // field (dbWriteNumberTable).
    static int writeNumbers(const char* key, int32_t value, int32_t records)
    {
        std::vector<int32_t> values(static_cast<size_t>(records), value);
        return dbWriteNumberTable(TBL_WR, key, 1, values.data(), records);
    }

    // The results tables of keys 1 to 3 as rows, by file.
    std::map<std::string, std::vector<Row>> resultTables()
    {
        std::map<std::string, std::vector<Row>> tables;
        for (const char* file : {"w_____1r.dbf", "w_____2r.dbf", "w_____3r.dbf"})
            tables[file] = rows(file);
        return tables;
    }

    // Tables as "<file> <records> <first value>", for a failure's text.
    static std::string summary(const std::map<std::string, std::vector<Row>>& tables)
    {
        std::string text;
        for (const auto& [file, records] : tables)
            text += file + " " + std::to_string(records.size()) + " " +
                    (records.empty() ? std::string("-") : records[0].at("RESID#1")) + "; ";
        return text;
    }

    int32_t dataVersion()
    {
        int32_t version = 0;
        meetGetValue(MS_DATA_VERSION, &version);
        return version;
    }
};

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

// A run over several tables: its writes reach the tables only with the
// commit, a run dropped leaves them as they were, and a second run while one
// lasts (or a run over a table held in a slot) is refused without touching
// the first.
TEST_F(MeetUpgrade, ATableRunChangesItsTablesTogetherOrNotAtAll)
{
    const auto count = [](int code) {
        const int slot = dbOpenTable(code, DB_OPEN_ONLY, 0, nullptr);
        const int32_t n = slot >= 0 ? dbRecordCount(slot) : -1;
        if (slot >= 0)
            tableClose(slot);
        return n;
    };
    const auto append = [](int code) {
        const int slot = dbOpenTable(code, DB_OPEN_CREATE, 0, nullptr);
        const bool ok = slot >= 0 && dbWriteNumber(slot, dbRecordCount(slot) + 1, 1, 7) > 0;
        if (slot >= 0)
            tableClose(slot);
        return ok;
    };
    ASSERT_TRUE(append(TBL_WKVEREIN));
    {
        DbTableRun run({{TBL_WKVEREIN, ""}, {TBL_WKPERSON, ""}});
        ASSERT_TRUE(run.ok());
        ASSERT_TRUE(append(TBL_WKVEREIN) && append(TBL_WKPERSON));
        EXPECT_EQ(count(TBL_WKVEREIN), 2); // the run sees its own writes
        DbTableRun second({{TBL_WKMELD, ""}});
        EXPECT_FALSE(second.ok());
    } // dropped
    EXPECT_EQ(count(TBL_WKVEREIN), 1);
    EXPECT_EQ(count(TBL_WKPERSON), -1);
    {
        DbTableRun run({{TBL_WKVEREIN, ""}, {TBL_WKPERSON, ""}});
        ASSERT_TRUE(run.ok());
        ASSERT_TRUE(append(TBL_WKVEREIN) && append(TBL_WKPERSON));
        EXPECT_TRUE(run.commit());
    }
    EXPECT_EQ(count(TBL_WKVEREIN), 2);
    EXPECT_EQ(count(TBL_WKPERSON), 1);
    for (const std::string& name : files())
        EXPECT_TRUE(name.rfind("_run_", 0) != 0 && name.rfind("~runtbl", 0) != 0) << name;
    const int held = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    EXPECT_FALSE(DbTableRun({{TBL_WKVEREIN, ""}}).ok());
    tableClose(held);
    EXPECT_EQ(count(TBL_WKVEREIN), 2);
}

// The whole tables a batch writes take their places together: after a
// failure at any file operation, once the meet is opened again, every table
// is as before or every one as after (also one the batch made), and nothing
// of the batch is left. Within the batch a slot sees the kept table, and a
// table deleted before the commit stays deleted.
TEST_F(MeetUpgrade, ABatchPutsItsTablesInPlaceTogetherOrNotAtAll)
{
    const auto write = &MeetUpgrade::writeNumbers;
    const auto state = [this] { return resultTables(); };
    const auto batch = [&] {
        DbTableBatch run;
        bool ok = write("1", 2, 40) == 1 && write("2", 2, 3) == 1 && write("3", 2, 5) == 1;
        return run.commit() && ok;
    };
    const auto prepare = [&] {
        restartOn(nullptr);
        for (const std::string& name : files())
            removeFile(name);
        ASSERT_EQ(write("1", 1, 30), 1);
        ASSERT_EQ(write("2", 1, 30), 1);
    };
    prepare();
    const auto before = state();
    ASSERT_TRUE(batch());
    const auto after = state();
    ASSERT_NE(before, after);
    ASSERT_EQ(after.at("w_____3r.dbf").size(), 5u);
    expectBoxes = true;
    for (const bool persistent : {false, true})
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(persistent ? "persistent" : "once") + ", fault " +
                         std::to_string(n));
            ASSERT_LT(n, 400);
            prepare();
            CDbfFaultVfs faulty(dbfHostVfs());
            restartOn(&faulty);
            faulty.failAt(n, persistent);
            (void)batch();
            const bool hit = faulty.faultHit();
            restartOn(nullptr);
            (void)dbRemoveLeftovers();
            const auto now = state();
            EXPECT_TRUE(now == before || now == after);
            for (const std::string& name : files())
                EXPECT_TRUE(name.find("~runtbl") == std::string::npos &&
                            name.find(".dbn") == std::string::npos &&
                            name.find(".dbr") == std::string::npos)
                    << name;
            if (!hit)
                break;
        }

    prepare();
    {
        DbTableBatch run;
        ASSERT_EQ(write("1", 3, 4), 1);
        ASSERT_EQ(write("2", 3, 4), 1);
        EXPECT_EQ(dbDeleteTableFiles(TBL_WR, "2"), 1);
        const int slot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "1");
        ASSERT_GE(slot, 0);
        EXPECT_EQ(dbRecordCount(slot), 4);
        EXPECT_EQ(dbGetNumber(slot, 4, RES_ID), 3);
        tableClose(slot);
    }
    EXPECT_EQ(rows("w_____1r.dbf").size(), 4u);
    EXPECT_TRUE(rows("w_____2r.dbf").empty());
    EXPECT_FALSE(files().count("~runtbl.lst"));
}

// The answer of a batch says whether its tables stand, and the operator
// is told once when they do not: at a failure of any file operation of the
// commit (once, or from there on) the tables are as before within the
// session when the list could not be written, as after when the answer is
// true, and as after once the meet is opened again otherwise. While the
// list waits the meet is closed: the shell is told once, and no table is
// opened, written or deleted until the next opening finishes the list.
TEST_F(MeetUpgrade, ABatchSaysWhetherItsTablesStandAndClosesTheMeetWhileItsListWaits)
{
    static int closings = 0;
    const auto write = &MeetUpgrade::writeNumbers;
    const auto state = [this] { return resultTables(); };
    const auto batch = [&] {
        DbTableBatch run;
        const bool ok =
            write("1", 2, 60) == 1 && write("3", 2, 5) == 1 && dbDeleteTableFiles(TBL_WR, "2") == 1;
        return run.commit() && ok;
    };
    const auto prepare = [&] {
        restartOn(nullptr);
        for (const std::string& name : files())
            removeFile(name);
        ASSERT_EQ(write("1", 1, 30), 1);
        ASSERT_EQ(write("2", 1, 30), 1);
    };
    const auto told = [] {
        int n = 0;
        for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
            n += c.textId >= 23574 && c.textId <= 23578 ? 1 : 0;
        return n;
    };
    prepare();
    const auto before = state();
    ASSERT_TRUE(batch());
    const auto after = state();
    ASSERT_TRUE(after.at("w_____2r.dbf").empty());
    ASSERT_EQ(after.at("w_____3r.dbf").size(), 5u);
    expectBoxes = true;
    int waited = 0;
    for (const bool persistent : {false, true})
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(persistent ? "persistent" : "once") + ", fault " +
                         std::to_string(n));
            ASSERT_LT(n, 400);
            prepare();
            CDbfFaultVfs faulty(dbfHostVfs());
            restartOn(&faulty);
            faulty.failAt(n, persistent);
            uiDoubleReset();
            closings = 0;
            dbSetMeetClosedHook([] { ++closings; }); // the shell's, installed at start
            const bool answer = batch();
            const bool hit = faulty.faultHit();
            faulty.failAt(0, false); // the fault passes; the session goes on
            const bool waits = files().count("~runtbl.lst") != 0;
            EXPECT_EQ(told(), answer ? 0 : 1);
            EXPECT_EQ(dbMeetClosedForList(), waits);
            EXPECT_EQ(closings, waits ? 1 : 0);
            if (answer) {
                EXPECT_TRUE(state() == after) << summary(state());
            } else if (!waits) {
                EXPECT_TRUE(state() == before) << summary(state());
            }
            if (waits) {
                ++waited;
                EXPECT_FALSE(answer);
                // Later in the session nothing reaches the meet's tables,
                // and nothing more is told.
                const auto held = files();
                EXPECT_EQ(write("1", 7, 11), 0);
                EXPECT_EQ(dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "3"), DB_ERR_OPEN);
                EXPECT_EQ(dbDeleteTableFiles(TBL_WR, "3"), 0);
                {
                    DbTableBatch later;
                    EXPECT_EQ(write("2", 8, 2), 0);
                    EXPECT_FALSE(later.commit());
                }
                EXPECT_EQ(files(), held);
                EXPECT_EQ(told(), 1);
                EXPECT_EQ(closings, 1);
            }
            // The next opening, in a new run of the program.
            restartOn(nullptr);
            dbRunTablesResetState();
            (void)dbRemoveLeftovers();
            EXPECT_FALSE(dbMeetClosedForList());
            const auto now = state();
            const auto& want = waits || answer ? after : before;
            EXPECT_TRUE(now == want) << summary(now) << " instead of " << summary(want);
            for (const std::string& name : files())
                EXPECT_TRUE(name.find("~runtbl") == std::string::npos &&
                            name.find(".dbn") == std::string::npos &&
                            name.find(".dbr") == std::string::npos)
                    << name;
            if (!hit)
                break;
        }
    EXPECT_GT(waited, 0) << "no fault left the list waiting";
}

// A slot that was open when its meet closed for a waiting list reaches
// nothing more: reads and writes through it are refused and say so, an
// open of its table again does not hand it out, and only its close is
// taken.
TEST_F(MeetUpgrade, ASlotOpenWhenItsMeetClosesReachesNothingMore)
{
    const auto write = &MeetUpgrade::writeNumbers;
    const std::string host = hostPath(folder.path().c_str());
    expectBoxes = true;
    bool closed = false;
    for (int n = 1; n < 400 && !closed; ++n) {
        SCOPED_TRACE("fault " + std::to_string(n));
        restartOn(nullptr);
        for (const std::string& name : files())
            removeFile(name);
        CDbfFaultVfs faulty(dbfHostVfs());
        restartOn(&faulty);
        ASSERT_EQ(write("1", 1, 30), 1);
        const int sessions = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(sessions, 0);
        ASSERT_EQ(dbWriteNumber(sessions, 1, ABS_NUMBER, 1), 1);
        faulty.failAt(n, true);
        {
            DbTableBatch run;
            (void)write("1", 2, 60); // kept in memory
            (void)run.commit();      // told
        }
        faulty.failAt(0, false);
        closed = dbMeetClosedForList();
        if (closed) {
            const auto held = readFileTree(host);
            int32_t value = 0;
            EXPECT_EQ(dbWriteNumber(sessions, 1, ABS_NUMBER, 7), 0);
            EXPECT_LT(dbReadNumber(sessions, 1, ABS_NUMBER, &value), 0);
            EXPECT_EQ(dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr), DB_ERR_OPEN);
            EXPECT_EQ(dbDeleteTableFiles(TBL_WR, "1"), 0);
            EXPECT_TRUE(readFileTree(host) == held);
        }
        (void)dbCloseTable(sessions); // its close is taken whatever the meet
        EXPECT_EQ(dbSlotInUse(sessions), nullptr);
    }
    EXPECT_TRUE(closed) << "no fault closed the meet";
    restartOn(nullptr);
}

// A list left by a stopped batch is finished by the next opening: a failure
// at any file operation of that finishing leaves the list for the opening
// after (the operator told once), which then finishes it; a list cut inside
// its tables' bytes can never be finished and goes with a message.
TEST_F(MeetUpgrade, AStoppedBatchIsFinishedByTheNextOpeningsWhateverFails)
{
    const auto write = &MeetUpgrade::writeNumbers;
    const auto state = [this] { return resultTables(); };
    ASSERT_EQ(write("1", 1, 30), 1);
    ASSERT_EQ(write("2", 1, 30), 1);
    expectBoxes = true;
    // A batch whose tables fail from some point after its list stands: the
    // list waits, and the tables are mixed.
    const std::string host = hostPath(folder.path().c_str());
    const auto start = readFileTree(host);
    std::map<std::string, std::vector<Row>> after;
    std::map<std::string, std::string> stopped;
    for (int n = 1; n < 400 && stopped.empty(); ++n) {
        restoreFileTree(host, start);
        CDbfFaultVfs faulty(dbfHostVfs());
        restartOn(&faulty);
        faulty.failAt(n, true);
        {
            DbTableBatch run;
            ASSERT_EQ(write("1", 2, 60), 1);
            ASSERT_EQ(write("3", 2, 5), 1);
            ASSERT_EQ(dbDeleteTableFiles(TBL_WR, "2"), 1);
            if (run.commit())
                break;
        }
        restartOn(nullptr);
        dbRunTablesResetState();
        if (files().count("~runtbl.lst"))
            stopped = readFileTree(host);
    }
    ASSERT_FALSE(stopped.empty());
    (void)dbRemoveLeftovers();
    after = state();
    ASSERT_EQ(after.at("w_____1r.dbf").size(), 60u);
    ASSERT_TRUE(after.at("w_____2r.dbf").empty());

    for (const bool persistent : {false, true})
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(persistent ? "persistent" : "once") + ", fault " +
                         std::to_string(n));
            ASSERT_LT(n, 400);
            restoreFileTree(host, stopped);
            CDbfFaultVfs faulty(dbfHostVfs());
            restartOn(&faulty);
            dbRunTablesResetState();
            uiDoubleReset();
            faulty.failAt(n, persistent);
            const int finished = dbRemoveLeftovers();
            const bool hit = faulty.faultHit();
            const bool waits = files().count("~runtbl.lst") != 0;
            int waitsTold = 0;
            for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
                waitsTold += c.textId == 23577 ? 1 : 0;
            EXPECT_EQ(waitsTold, waits ? 1 : 0);
            EXPECT_EQ(dbMeetClosedForList(), waits);
            if (!waits) {
                EXPECT_GT(finished, 0);
                EXPECT_TRUE(state() == after) << summary(state());
            }
            // The next opening, the fault passed.
            restartOn(nullptr);
            (void)dbRemoveLeftovers();
            EXPECT_FALSE(dbMeetClosedForList());
            EXPECT_TRUE(state() == after) << summary(state());
            EXPECT_FALSE(files().count("~runtbl.lst"));
            if (!hit)
                break;
        }

    // Cut inside its tables' bytes: it goes, and the operator is told.
    restoreFileTree(host, stopped);
    std::string list = stopped.at("~runtbl.lst");
    list.resize(list.size() - 100);
    restoreFileTree(host, [&] {
        auto cut = stopped;
        cut["~runtbl.lst"] = list;
        return cut;
    }());
    restartOn(nullptr);
    dbRunTablesResetState();
    uiDoubleReset();
    (void)dbRemoveLeftovers();
    EXPECT_FALSE(files().count("~runtbl.lst"));
    ASSERT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].textId, 23576);
    uiDoubleReset();
    (void)dbRemoveLeftovers();
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
}

// A disk still full when the meet opens again: the list cannot be finished,
// so the meet is not opened (nothing of it opens or is written), the
// operator learns which drive is full, and the list stays whole for an
// opening with room, which finishes it.
TEST_F(MeetUpgrade, AFullDiskAtTheOpeningKeepsTheMeetClosedUntilThereIsRoom)
{
    const auto write = &MeetUpgrade::writeNumbers;
    ASSERT_EQ(write("1", 1, 30), 1);
    ASSERT_EQ(write("2", 1, 30), 1);
    const std::string host = hostPath(folder.path().c_str());
    {
        DbTableBatch run;
        ASSERT_EQ(write("1", 2, 60), 1);
        ASSERT_EQ(write("3", 2, 5), 1);
        ASSERT_TRUE(run.commit());
    }
    const auto after = resultTables();
    ASSERT_EQ(write("1", 1, 30), 1);
    ASSERT_EQ(dbDeleteTableFiles(TBL_WR, "3"), 1);
    expectBoxes = true;
    // The same batch stopped once its list stood: a kill at that moment.
    std::map<std::string, std::string> stopped;
    for (int n = 1; n < 400 && stopped.empty(); ++n) {
        const auto start = readFileTree(host);
        CDbfFaultVfs faulty(dbfHostVfs(), CDbfFaultVfs::kWrite | CDbfFaultVfs::kTruncate);
        restartOn(&faulty);
        faulty.failAt(n, true);
        {
            DbTableBatch run;
            ASSERT_EQ(write("1", 2, 60), 1);
            ASSERT_EQ(write("3", 2, 5), 1);
            (void)run.commit(); // told, as the faults would be
        }
        restartOn(nullptr);
        dbRunTablesResetState();
        if (files().count("~runtbl.lst"))
            stopped = readFileTree(host);
        restoreFileTree(host, start);
    }
    ASSERT_FALSE(stopped.empty());
    restoreFileTree(host, stopped);
    const std::string list = stopped.at("~runtbl.lst");

    CDbfFaultVfs full(dbfHostVfs(), CDbfFaultVfs::kWrite | CDbfFaultVfs::kTruncate);
    full.failAsFullDisk(true);
    restartOn(&full);
    uiDoubleReset();
    full.failAt(1, true);
    EXPECT_EQ(dbRemoveLeftovers(), 0);
    EXPECT_TRUE(dbMeetClosedForList());
    const auto told = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].textId, 23577);
    const std::string drive = folder.path().substr(0, 2); // "T:" natively, "C:" under Wine
    EXPECT_NE(told[0].text.find("Laufwerk " + drive + " ist kein Platz mehr frei"),
              std::string::npos)
        << told[0].text;
    EXPECT_EQ(readFileTree(host).at("~runtbl.lst"), list);
    EXPECT_EQ(dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "1"), DB_ERR_OPEN);
    EXPECT_EQ(write("2", 9, 1), 0);
    EXPECT_EQ(dbEngine(), nullptr);

    // Room again: the next opening finishes the list.
    full.failAt(0, false);
    uiDoubleReset();
    EXPECT_GT(dbRemoveLeftovers(), 0);
    EXPECT_FALSE(dbMeetClosedForList());
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
    EXPECT_TRUE(resultTables() == after) << summary(resultTables());
    EXPECT_FALSE(files().count("~runtbl.lst"));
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
