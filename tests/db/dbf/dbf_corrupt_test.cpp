// DBF engine and outside input: damaged data and memo files are refused or
// read with a clear error naming the file and the failed check, never a
// crash and never a write to the damaged file; dBASE III tables of older
// meet folders are read and kept in their form; a stopped rewrite is
// finished or rolled back by the next open; and the fuzz entry point
// survives damaged inputs and random mutations of a sound table.
#include "db/dbf/dbf.h"
#include "db/dbf/dbffuzz.h"
#include "db/dbf/dbfint.h"
#include "tests/db/dbf_test_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>

namespace {

using Bytes = std::vector<uint8_t>;

// A sound table with a text, a number and a memo field, two records.
void makeSoundTable(CDbfMemVfs& vfs, const char* path)
{
    TestContext tc(&vfs);
    const auto defs = fieldsOf({{"Name", 'C', 10, 0}, {"Nr", 'N', 4, 0}, {"Note", 'M', 10, 0}});
    DbfTable* t = dbfCreate(tc.ctx, path, defs);
    ASSERT_NE(t, nullptr);
    for (int i = 1; i <= 2; ++i) {
        ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
        dbfAssign(dbfFieldJ(t, 1), "Name " + std::to_string(i));
        dbfAssignLong(dbfFieldJ(t, 2), i);
        dbfMemoAssign(dbfFieldJ(t, 3), "Memo " + std::to_string(i));
    }
    ASSERT_EQ(dbfClose(t), DBF_OK);
}

// The files of the sound table at path.
void soundBytes(const char* path, Bytes* dbf, Bytes* dbt)
{
    CDbfMemVfs vfs;
    makeSoundTable(vfs, path);
    vfs.getFile(std::string(path) + ".dbf", dbf);
    vfs.getFile(std::string(path) + ".dbt", dbt);
}

constexpr size_t kHeader = 32 + 3 * 32 + 1; // three fields
constexpr size_t kRecord = 1 + 10 + 4 + 10;

void put32(Bytes& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + static_cast<size_t>(i)] = static_cast<uint8_t>(v >> (8 * i));
}

// Writes text into record rec (1-based) at the field offset.
void putField(Bytes& b, int rec, size_t offset, const std::string& text)
{
    std::copy(text.begin(), text.end(),
              b.begin() +
                  static_cast<long>(kHeader + (static_cast<size_t>(rec) - 1) * kRecord + offset));
}

struct Damage {
    const char* name;
    std::function<void(Bytes& dbf, Bytes& dbt)> apply;
    const char* file; // "dbf" or "dbt": the file the error names
    int code;
    const char* check; // part of the error text
    bool opens;        // the table opens; the damage shows when its memo is read
};

const Damage kDamages[] = {
    {"empty file", [](Bytes& d, Bytes&) { d.clear(); }, "dbf", DBF_ERR_CORRUPT,
     "Dateikopf unvollst\xE4ndig (0 Bytes)", false},
    {"truncated header", [](Bytes& d, Bytes&) { d.resize(20); }, "dbf", DBF_ERR_CORRUPT,
     "Dateikopf unvollst\xE4ndig", false},
    {"header cut in the field list", [](Bytes& d, Bytes&) { d.resize(70); }, "dbf", DBF_ERR_CORRUPT,
     "reicht \xFC"
     "ber das Dateiende",
     false},
    {"unknown version", [](Bytes& d, Bytes&) { d[0] = 0x30; }, "dbf", DBF_ERR_CORRUPT,
     "unbekannte Dateiversion 0x30", false},
    {"header length too small",
     [](Bytes& d, Bytes&) {
         d[8] = 40;
         d[9] = 0;
     },
     "dbf", DBF_ERR_CORRUPT, "Kopfl\xE4nge 40 zu klein", false},
    {"header length past the end",
     [](Bytes& d, Bytes&) {
         d[8] = 0xFF;
         d[9] = 0x7F;
     },
     "dbf", DBF_ERR_CORRUPT, "Kopfl\xE4nge 32767 reicht", false},
    {"no end of the field list", [](Bytes& d, Bytes&) { d[kHeader - 1] = 'X'; }, "dbf",
     DBF_ERR_CORRUPT, "ohne Abschlusszeichen", false},
    {"record length wrong", [](Bytes& d, Bytes&) { d[10] = static_cast<uint8_t>(kRecord + 1); },
     "dbf", DBF_ERR_CORRUPT, "Satzl\xE4nge 26 im Kopf, die Felder ergeben 25", false},
    {"count beyond the file", [](Bytes& d, Bytes&) { put32(d, 4, 1000); }, "dbf", DBF_ERR_CORRUPT,
     "Satzzahl 1000 im Kopf passt nicht zur Dateigr\xF6\xDF"
     "e",
     false},
    {"absurd count", [](Bytes& d, Bytes&) { put32(d, 4, 0xFFFFFFFFu); }, "dbf", DBF_ERR_CORRUPT,
     "Satzzahl 4294967295", false},
    {"truncated records", [](Bytes& d, Bytes&) { d.resize(kHeader + kRecord + 5); }, "dbf",
     DBF_ERR_CORRUPT, "Platz f\xFCr 1 S\xE4tze", false},
    {"field type garbage", [](Bytes& d, Bytes&) { d[32 + 11] = 0x01; }, "dbf", DBF_ERR_CORRUPT,
     "Feld 1 (NAME): unbekannter Feldtyp 0x01", false},
    {"field length 0", [](Bytes& d, Bytes&) { d[32 + 32 + 16] = 0; }, "dbf", DBF_ERR_CORRUPT,
     "Feld 2 (NR): Feldl\xE4nge 0", false},
    {"memo field of length 4", [](Bytes& d, Bytes&) { d[32 + 64 + 16] = 4; }, "dbf",
     DBF_ERR_CORRUPT, "L\xE4nge 4 passt nicht zum Typ M", false},
    {"no field name", [](Bytes& d, Bytes&) { d[32] = 0; }, "dbf", DBF_ERR_CORRUPT,
     "Feld 1 hat keinen Namen", false},
    {"memo file header cut", [](Bytes&, Bytes& m) { m.resize(10); }, "dbt", DBF_ERR_CORRUPT,
     "Kopf unvollst\xE4ndig", false},
    {"memo block size absurd",
     [](Bytes&, Bytes& m) {
         m[20] = 3;
         m[21] = 0;
     },
     "dbt", DBF_ERR_CORRUPT,
     "Blockgr\xF6\xDF"
     "e 3",
     false},
    {"memo pointer past the end", [](Bytes& d, Bytes&) { putField(d, 1, 15, "      9999"); }, "dbt",
     DBF_ERR_CORRUPT, "Verweis auf Block 9999 hinter dem Dateiende", true},
    {"memo pointer not a number", [](Bytes& d, Bytes&) { putField(d, 1, 15, "   12ab   "); }, "dbf",
     DBF_ERR_CORRUPT, "statt einer Blocknummer", true},
    {"memo block without its mark", [](Bytes&, Bytes& m) { m[512] = 0; }, "dbt", DBF_ERR_CORRUPT,
     "Block 1 ist kein Memoanfang", true},
    {"memo longer than the file", [](Bytes&, Bytes& m) { put32(m, 512 + 4, 100000); }, "dbt",
     DBF_ERR_CORRUPT,
     "mit L\xE4nge 100000 reicht \xFC"
     "ber das Dateiende",
     true},
};

TEST(DbfCorrupt, DamagedFilesGiveAClearErrorAndStayUntouched)
{
    for (const Damage& damage : kDamages) {
        SCOPED_TRACE(damage.name);
        Bytes dbf, dbt;
        soundBytes("C:\\m\\t", &dbf, &dbt);
        damage.apply(dbf, dbt);
        CDbfMemVfs vfs;
        vfs.setFile("C:\\m\\t.dbf", dbf);
        vfs.setFile("C:\\m\\t.dbt", dbt);

        TestContext tc(&vfs);
        dbfSettings(tc.ctx).errOpen = false; // damage is reported all the same
        DbfTable* t = dbfOpen(tc.ctx, "C:\\m\\t");
        ASSERT_EQ(t != nullptr, damage.opens) << tc.sink.all();
        if (t != nullptr) {
            ASSERT_EQ(dbfGo(t, 1), DBF_OK);
            EXPECT_EQ(dbfMemoStr(dbfFieldJ(t, 3)), "");
            // Packing needs every memo and refuses; the files stay as they are.
            tc.sink.errors.clear();
            EXPECT_EQ(dbfPack(t), damage.code);
            EXPECT_EQ(dbfClose(t), DBF_OK);
        }
        ASSERT_FALSE(tc.sink.errors.empty());
        const DbfError& e = tc.sink.errors.front();
        EXPECT_EQ(e.code, damage.code);
        EXPECT_EQ(e.file, std::string("C:\\m\\t.") + damage.file);
        EXPECT_NE(e.detail.find(damage.check), std::string::npos)
            << e.detail << " / " << damage.check;
        Bytes after;
        vfs.getFile("C:\\m\\t.dbf", &after);
        EXPECT_EQ(after, dbf);
        vfs.getFile("C:\\m\\t.dbt", &after);
        EXPECT_EQ(after, dbt);
        EXPECT_EQ(vfs.names().size(), 2u);
    }
}

TEST(DbfCorrupt, ToleratedVariantsOfSoundFilesAreRead)
{
    struct Variant {
        const char* name;
        std::function<void(Bytes& dbf)> apply;
    };
    const Variant variants[] = {
        {"production index flags",
         [](Bytes& d) {
             d[28] = 1;
             d[32 + 31] = 1;
         }},
        {"other language driver", [](Bytes& d) { d[29] = 0x57; }},
        {"no end-of-file mark", [](Bytes& d) { d.pop_back(); }},
        {"bytes after the last record", [](Bytes& d) { d.insert(d.end(), 7, 'x'); }},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        CDbfMemVfs vfs;
        makeSoundTable(vfs, "C:\\m\\t");
        Bytes dbf;
        vfs.getFile("C:\\m\\t.dbf", &dbf);
        v.apply(dbf);
        vfs.setFile("C:\\m\\t.dbf", dbf);
        TestContext tc(&vfs);
        EXPECT_EQ(
            dbfDump(tc.ctx, "C:\\m\\t"),
            std::vector<std::string>({" |Name 1    |   1|Memo 1", " |Name 2    |   2|Memo 2"}));
        EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
    }
}

TEST(DbfCorrupt, MissingMemoFileIsDamageEvenForQuietOpens)
{
    CDbfMemVfs vfs;
    makeSoundTable(vfs, "C:\\m\\t");
    vfs.remove("C:\\m\\t.dbt");
    TestContext tc(&vfs);
    dbfSettings(tc.ctx).errOpen = false;
    EXPECT_EQ(dbfOpen(tc.ctx, "C:\\m\\t"), nullptr);
    ASSERT_EQ(tc.sink.errors.size(), 1u);
    EXPECT_EQ(dbfErrorText(tc.sink.errors[0]),
              "C:\\m\\t.dbt: Memodatei fehlt zur Tabelle C:\\m\\t.dbf");
}

// A dBASE III table as older meet folders hold it: version 0x83, memos in
// 512-byte blocks ending with 0x1A, no block header.
void makeDbase3Table(CDbfMemVfs& vfs)
{
    DbfLayout layout;
    layout.version = 0x83;
    layout.languageDriver = 0;
    DbfFieldLayout name{"NAME", 'C', 10, 0, 1};
    DbfFieldLayout note{"NOTE", 'M', 10, 0, 11};
    layout.fields = {name, note};
    layout.headerLen = 32 + 64 + 1;
    layout.recordLen = 21;
    layout.count = 2;
    Bytes dbf = dbfBuildHeader(layout);
    for (const char* rec : {" Meier              1", "*Huber              2"})
        dbf.insert(dbf.end(), rec, rec + 21);
    dbf.push_back(0x1A);
    Bytes dbt(512, 0);
    dbt[0] = 4;
    dbt[16] = 0x03;
    const std::string first = "Alte Notiz\x1A\x1A";
    Bytes block(512, 0);
    std::copy(first.begin(), first.end(), block.begin());
    dbt.insert(dbt.end(), block.begin(), block.end());
    std::string second(600, 'y');
    second += '\x1A';
    second.resize(1024, 0);
    dbt.insert(dbt.end(), second.begin(), second.end());
    vfs.setFile("C:\\old\\wkabs.DBF", dbf);
    vfs.setFile("C:\\old\\WKABS.dbt", dbt);
}

TEST(DbfDbase3, OldTablesAreReadAndKeepTheirForm)
{
    CDbfMemVfs vfs;
    makeDbase3Table(vfs);
    TestContext tc(&vfs);
    DbfTable* t = dbfOpen(tc.ctx, "C:\\old\\wkabs");
    ASSERT_NE(t, nullptr) << tc.sink.all();
    EXPECT_EQ(dbfVersion(t), 0x83);
    ASSERT_EQ(dbfTop(t), DBF_OK);
    EXPECT_EQ(dbfMemoStr(dbfFieldJ(t, 2)), "Alte Notiz");
    ASSERT_EQ(dbfSkip(t, 1), DBF_OK);
    EXPECT_TRUE(dbfDeleted(t));
    EXPECT_EQ(dbfMemoStr(dbfFieldJ(t, 2)), std::string(600, 'y'));
    // A new memo is written the dBASE III way at the end of the memo file.
    ASSERT_EQ(dbfGo(t, 1), DBF_OK);
    ASSERT_EQ(dbfMemoAssign(dbfFieldJ(t, 2), "Neu"), DBF_OK);
    ASSERT_EQ(dbfFlush(t), DBF_OK);
    Bytes dbt;
    vfs.getFile("C:\\old\\wkabs.dbt", &dbt);
    ASSERT_EQ(dbt.size(), 512u * 5);
    EXPECT_EQ(std::string(dbt.begin() + 2048, dbt.begin() + 2053), "Neu\x1A\x1A");
    EXPECT_EQ(dbt[0], 5);
    EXPECT_EQ(dbfPack(t), DBF_OK) << tc.sink.all();
    EXPECT_EQ(dbfVersion(t), 0x83);
    dbfClose(t);
    EXPECT_EQ(dbfDump(tc.ctx, "C:\\old\\wkabs"), std::vector<std::string>({" |Meier     |Neu"}));
    vfs.getFile("C:\\old\\wkabs.dbt", &dbt);
    EXPECT_EQ(dbt.size(), 512u * 2);
    EXPECT_EQ(dbt[16], 0x03);
    EXPECT_EQ(std::string(dbt.begin() + 512, dbt.begin() + 517), "Neu\x1A\x1A");
}

TEST(DbfRecovery, NextOpenFinishesACompleteRewriteAndIgnoresAnIncompleteOne)
{
    // The new table as a rewrite leaves it after step 2: T.dbr and T.dtn.
    Bytes newDbf, newDbt;
    soundBytes("C:\\n", &newDbf, &newDbt);

    const auto defs = fieldsOf({{"Name", 'C', 10, 0}, {"Nr", 'N', 4, 0}, {"Note", 'M', 10, 0}});
    for (const bool complete : {true, false}) {
        SCOPED_TRACE(complete ? "complete" : "incomplete");
        CDbfMemVfs vfs;
        {
            TestContext tc(&vfs);
            DbfTable* t = dbfCreate(tc.ctx, "C:\\m\\t", defs);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
        }
        vfs.setFile(complete ? "C:\\m\\t.dbr" : "C:\\m\\t.dbn", newDbf);
        vfs.setFile("C:\\m\\t.dtn", newDbt);
        TestContext tc(&vfs);
        const auto rows = dbfDump(tc.ctx, "C:\\m\\t");
        EXPECT_EQ(rows.size(), complete ? 2u : 1u);
        EXPECT_EQ(vfs.exists("C:\\m\\t.dbr"), false);
        if (complete) {
            EXPECT_EQ(rows[1], " |Name 2    |   2|Memo 2");
        }
    }
}

// Texts of tables that other tools wrote read in the code page their
// language driver names; tables written here say 850 and stay so.
TEST(DbfForeign, TextsReadInTheCodePageOfTheLanguageDriver)
{
    const struct {
        uint8_t driver;
        const char* stored;   // "Name" field and memo, as the tool wrote them
        const char* expected; // in 1252
    } kCases[] = {
        {0x02, "M\x81ller \x9D", "M\xFCller \xD8"}, // 850
        {0x00, "M\x81ller \x9D", "M\xFCller \xD8"}, // none: 850, as meet tables
        {0x10, "M\x81ller \x9D", "M\xFCller \xD8"}, // 850, German
        {0x01, "M\x81ller \x9D", "M\xFCller \xA5"}, // 437
        {0x1B, "M\x81ller \xE1", "M\xFCller \xDF"}, // 437, US
        {0x03, "M\xFCller \xD8", "M\xFCller \xD8"}, // 1252
        {0x57, "M\xFCller \x80", "M\xFCller \x80"}, // 1252 as other tools mark it
        {0x58, "M\xFCller \xD8", "M\xFCller \xD8"},
    };
    for (const auto& c : kCases) {
        SCOPED_TRACE(static_cast<int>(c.driver));
        Bytes dbf, dbt;
        soundBytes("C:\\m\\t", &dbf, &dbt);
        EXPECT_EQ(dbf[29], 0x02);
        dbf[29] = c.driver;
        putField(dbf, 1, 1, c.stored);
        CDbfMemVfs vfs;
        vfs.setFile("C:\\m\\t.dbf", dbf);
        vfs.setFile("C:\\m\\t.dbt", dbt);
        TestContext tc(&vfs);
        DbfTable* t = dbfOpen(tc.ctx, "C:\\m\\t");
        ASSERT_NE(t, nullptr) << tc.sink.all();
        ASSERT_EQ(dbfGo(t, 1), DBF_OK);
        EXPECT_EQ(dbfFieldAnsi(dbfFieldJ(t, 1)).substr(0, 8), std::string(c.expected));
        // Written back through the same code page: a 1252 text stays itself.
        ASSERT_EQ(dbfMemoAssignAnsi(dbfFieldJ(t, 3), c.expected), DBF_OK);
        ASSERT_EQ(dbfAssignAnsi(dbfFieldJ(t, 1), c.expected), DBF_OK);
        ASSERT_EQ(dbfGo(t, 2), DBF_OK);
        ASSERT_EQ(dbfGo(t, 1), DBF_OK);
        EXPECT_EQ(std::string(dbfFieldStr(dbfFieldJ(t, 1))).substr(0, 8), c.stored);
        EXPECT_EQ(dbfMemoAnsi(dbfFieldJ(t, 3)), c.expected);
        EXPECT_EQ(dbfMemoStr(dbfFieldJ(t, 3)), c.stored);
        ASSERT_EQ(dbfClose(t), DBF_OK);
        Bytes written;
        vfs.getFile("C:\\m\\t.dbf", &written);
        EXPECT_EQ(written[29], c.driver); // the table keeps its code page
        EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
    }
}

// A header that counts fewer records than the file holds: the records in
// the file count, an append goes after them, and the header is set right.
TEST(DbfForeign, RecordsBeyondTheHeaderCountAreKept)
{
    Bytes dbf, dbt;
    soundBytes("C:\\m\\t", &dbf, &dbt);
    for (const uint32_t stated : {0u, 1u}) {
        SCOPED_TRACE(stated);
        Bytes damaged = dbf;
        put32(damaged, 4, stated);
        CDbfMemVfs vfs;
        vfs.setFile("C:\\m\\t.dbf", damaged);
        vfs.setFile("C:\\m\\t.dbt", dbt);
        {
            TestContext tc(&vfs);
            DbfTable* t = dbfOpen(tc.ctx, "C:\\m\\t");
            ASSERT_NE(t, nullptr) << tc.sink.all();
            EXPECT_EQ(dbfRecCount(t), 2);
            ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
            ASSERT_EQ(dbfAssign(dbfFieldJ(t, 1), "Name 3"), DBF_OK);
            ASSERT_EQ(dbfClose(t), DBF_OK);
        }
        Bytes written;
        vfs.getFile("C:\\m\\t.dbf", &written);
        EXPECT_EQ(written[4], 3);
        TestContext tc(&vfs);
        const auto rows = dbfDump(tc.ctx, "C:\\m\\t");
        ASSERT_EQ(rows.size(), 3u);
        EXPECT_EQ(rows[1], " |Name 2    |   2|Memo 2");
        EXPECT_EQ(rows[2].substr(0, 12), " |Name 3    ");
    }
    // Bytes after the records that are no record (padding, a second end
    // mark) are not taken for one.
    Bytes padded = dbf;
    padded.insert(padded.end(), kRecord * 2, 0x1A);
    put32(padded, 4, 1);
    CDbfMemVfs vfs;
    vfs.setFile("C:\\m\\t.dbf", padded);
    vfs.setFile("C:\\m\\t.dbt", dbt);
    TestContext tc(&vfs);
    EXPECT_EQ(dbfDump(tc.ctx, "C:\\m\\t").size(), 2u);
}

// Every state a rewrite can stop in, as its files show it: the next open
// finishes a committed one (both halves, whichever is left), drops one that
// was not committed, and leaves no file of the rewrite behind.
TEST(DbfRecovery, NextOpenFinishesEitherHalfAndClearsTheRewritesFiles)
{
    Bytes newDbf, newDbt;
    soundBytes("C:\\n", &newDbf, &newDbt);
    const struct {
        const char* name;
        std::vector<std::pair<const char*, bool>> files; // name, new data (else new memo)
        bool newTable;
    } kStates[] = {
        {"new files written", {{"t.dbn", true}, {"t.dtn", false}}, false},
        {"memo file ready", {{"t.dbn", true}, {"t.dtr", false}}, false},
        {"committed", {{"t.dbr", true}, {"t.dtr", false}}, true},
        {"data file in place", {{"t.dbf", true}, {"t.dtr", false}}, true},
        {"committed by an earlier version", {{"t.dbr", true}, {"t.dtn", false}}, true},
    };
    const auto defs = fieldsOf({{"Name", 'C', 10, 0}, {"Nr", 'N', 4, 0}, {"Note", 'M', 10, 0}});
    for (const auto& state : kStates) {
        SCOPED_TRACE(state.name);
        CDbfMemVfs vfs;
        {
            TestContext tc(&vfs);
            DbfTable* t = dbfCreate(tc.ctx, "C:\\m\\t", defs);
            ASSERT_NE(t, nullptr);
            ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
            ASSERT_EQ(dbfMemoAssign(dbfFieldJ(t, 3), "Alt"), DBF_OK);
            ASSERT_EQ(dbfClose(t), DBF_OK);
        }
        for (const auto& [file, data] : state.files)
            vfs.setFile(std::string("C:\\m\\") + file, data ? newDbf : newDbt);
        TestContext tc(&vfs);
        const auto rows = dbfDump(tc.ctx, "C:\\m\\t");
        if (state.newTable) {
            EXPECT_EQ(rows, std::vector<std::string>(
                                {" |Name 1    |   1|Memo 1", " |Name 2    |   2|Memo 2"}));
        } else {
            EXPECT_EQ(rows, std::vector<std::string>({" |          |    |Alt"}));
        }
        EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
        std::vector<std::string> names = vfs.names();
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, std::vector<std::string>({"C:\\m\\t.dbf", "C:\\m\\t.dbt"}));
    }
}

Bytes fuzzInput(const Bytes& dbf, const Bytes& dbt)
{
    Bytes in;
    in.reserve(4 + dbf.size() + dbt.size());
    in.resize(4);
    put32(in, 0, static_cast<uint32_t>(dbf.size()));
    in.insert(in.end(), dbf.begin(), dbf.end());
    in.insert(in.end(), dbt.begin(), dbt.end());
    return in;
}

TEST(DbfFuzz, DamagedInputsAndRandomMutationsAreHandledCleanly)
{
    Bytes dbf, dbt;
    soundBytes("C:\\m\\t", &dbf, &dbt);
    const Bytes sound = fuzzInput(dbf, dbt);
    EXPECT_EQ(dbfFuzzInput(sound.data(), sound.size()), DBF_OK);

    for (const Damage& damage : kDamages) {
        Bytes d = dbf, m = dbt;
        damage.apply(d, m);
        const Bytes in = fuzzInput(d, m);
        const int r = dbfFuzzInput(in.data(), in.size());
        EXPECT_EQ(r, damage.opens ? DBF_OK : damage.code) << damage.name;
    }
    for (size_t n : {size_t{0}, size_t{3}, size_t{4}, size_t{5}})
        dbfFuzzInput(sound.data(), n);

    // Mutations of the sound input, most of them in the headers.
    std::mt19937 random(20260314);
    for (int i = 0; i < 3000; ++i) {
        Bytes in = sound;
        const int flips = 1 + static_cast<int>(random() % 4);
        for (int k = 0; k < flips; ++k) {
            const size_t span = random() % 3 == 0 ? in.size() : 4 + kHeader + 16;
            in[random() % span] = static_cast<uint8_t>(random());
        }
        if (random() % 8 == 0)
            in.resize(random() % in.size());
        dbfFuzzInput(in.data(), in.size());
    }
}

} // namespace
