// The fixture of the table layer's tests on a meet folder: old tables
// written with the engine itself, rows read back by field name, tables
// written and summarised, and the layer started again on another file
// system (a fault-injecting one for the fault loops).
#pragma once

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

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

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
        for (const auto& e : std::filesystem::directory_iterator(hostPath(folder.path().c_str())))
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
