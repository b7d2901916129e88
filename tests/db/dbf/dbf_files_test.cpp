// DBF engine on real files: tables in a temporary folder through the host
// file system (natively and under Wine, where a rewrite must replace open-
// free files by delete and rename), and, natively, the outside check: what
// the engine writes reads the same in dbfread and python-dbf, and a table
// written by python-dbf reads correctly in the engine.
#include "db/dbf/dbf.h"
#include "db/dbf/dbffile.h"
#include "base/files/files.h"
#include "base/text/codepage.h"
#include "tests/db/dbf_test_util.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

std::vector<std::string> folderNames(const TempFolder& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path()))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

// The bytes of a file, read past the engine.
std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The data file of a table of one record ("7" in its one field), made in
// the folder and deleted again; empty when it could not be made.
std::vector<uint8_t> dataFileOfOneRecord(TestContext& tc, const TempFolder& folder)
{
    DbfTable* t = dbfCreate(tc.ctx, folder.file("wkmod").c_str(), fieldsOf({{"Nr", 'C', 2, 0}}));
    if (t == nullptr || dbfAppendBlank(t) != DBF_OK || dbfAssign(dbfFieldJ(t, 1), "7") != DBF_OK ||
        dbfClose(t) != DBF_OK)
        return {};
    const std::string bytes = fileBytes(folder.file("wkmod.dbf"));
    if (dbfDeleteTable(tc.ctx, folder.file("wkmod").c_str()) != DBF_OK)
        return {};
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

TEST(DbfHostFiles, TablesLiveInRealFiles)
{
    TempFolder folder("dbf-host");
    const std::string path = folder.file("wkabs");
    {
        TestContext tc(nullptr);
        const auto defs =
            fieldsOf({{"AbsNr", 'N', 2, 0}, {"AbsZusatz", 'C', 32, 0}, {"AbsAnhang", 'M', 10, 0}});
        DbfTable* t = dbfCreate(tc.ctx, path.c_str(), defs);
        ASSERT_NE(t, nullptr) << tc.sink.all();
        for (int i = 1; i <= 5; ++i) {
            ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
            dbfAssignLong(dbfFieldJ(t, 1), i);
            dbfAssignAnsi(dbfFieldJ(t, 2), "Abschnitt " + std::to_string(i));
            dbfMemoAssignAnsi(dbfFieldJ(t, 3),
                              std::string(600, static_cast<char>('a' + i)) + "\xDF");
            if (i % 2 == 0)
                dbfDelete(t);
        }
        EXPECT_EQ(dbfClose(t), DBF_OK);
    }
    EXPECT_EQ(folderNames(folder), std::vector<std::string>({"wkabs.dbf", "wkabs.dbt"}));
    EXPECT_EQ(fs::file_size(path + ".dbf"), 32u + 3 * 32 + 1 + 5 * 45 + 1);
    {
        TestContext tc(nullptr);
        DbfTable* t = dbfOpen(tc.ctx, path.c_str());
        ASSERT_NE(t, nullptr) << tc.sink.all();
        EXPECT_EQ(dbfRecCount(t), 5);
        EXPECT_EQ(dbfPack(t), DBF_OK) << tc.sink.all();
        EXPECT_EQ(dbfRecCount(t), 3);
        ASSERT_EQ(dbfGo(t, 3), DBF_OK);
        EXPECT_EQ(dbfFieldLong(dbfFieldJ(t, 1)), 5);
        EXPECT_EQ(dbfMemoAnsi(dbfFieldJ(t, 3)), std::string(600, 'f') + "\xDF");
        EXPECT_EQ(dbfClose(t), DBF_OK);
        // Create with the safety check off replaces the files in place.
        dbfSettings(tc.ctx).safety = false;
        const auto defs = fieldsOf({{"Other", 'C', 4, 0}});
        t = dbfCreate(tc.ctx, path.c_str(), defs);
        ASSERT_NE(t, nullptr) << tc.sink.all();
        EXPECT_EQ(dbfRecCount(t), 0);
        EXPECT_EQ(dbfClose(t), DBF_OK);
    }
    EXPECT_EQ(folderNames(folder), std::vector<std::string>({"wkabs.dbf", "wkabs.dbt"}));
    EXPECT_EQ(fs::file_size(path + ".dbf"), 32u + 32 + 1 + 1);
}

// Reads and writes at their offsets, in any order: a read at the end gets
// what is there, a write past the end lengthens the file.
TEST(DbfHostFiles, ReadsAndWritesGoToTheirOffsets)
{
    TempFolder folder("dbf-host-io");
    const std::string path = folder.file("io.dat");
    DbfVfs& vfs = dbfHostVfs();
    std::unique_ptr<DbfFile> file = vfs.open(path.c_str(), DbfOpenMode::Create);
    ASSERT_NE(file, nullptr);
    ASSERT_TRUE(file->write(0, "abcdefgh", 8));
    ASSERT_TRUE(file->write(12, "WXYZ", 4));
    ASSERT_TRUE(file->write(2, "CD", 2));
    uint64_t size = 0;
    ASSERT_TRUE(file->size(&size));
    EXPECT_EQ(size, 16u);
    struct Case {
        uint64_t offset;
        size_t n;
        std::string bytes;
    };
    const Case cases[] = {
        {0, 4, "abCD"}, {12, 4, "WXYZ"}, {6, 2, "gh"}, {14, 8, "YZ"}, // to the end only
        {16, 4, ""},    {40, 4, ""},
    };
    for (const Case& c : cases) {
        char buffer[8] = {};
        size_t got = 99;
        ASSERT_TRUE(file->read(c.offset, buffer, c.n, &got)) << c.offset;
        EXPECT_EQ(std::string(buffer, got), c.bytes) << c.offset;
    }
    char gap[4] = {1, 1, 1, 1};
    size_t got = 0;
    ASSERT_TRUE(file->read(8, gap, 4, &got));
    EXPECT_EQ(std::string(gap, got), std::string(4, '\0'));
    ASSERT_TRUE(file->flush());
    file.reset();
    EXPECT_EQ(fileBytes(path), std::string("abCDefgh\0\0\0\0WXYZ", 16));
}

TEST(DbfHostFiles, ARenameReplacesTheTargetInOneStep)
{
    // The real files replace a target of the same spelling in one step (on
    // Windows as well), so that a table without memo file takes its place
    // with a single rename.
    TempFolder folder("dbf-host-rename");
    DbfVfs& vfs = dbfHostVfs();
    const auto write = [&](const std::string& path, const char* text) {
        std::unique_ptr<DbfFile> file = vfs.open(path.c_str(), DbfOpenMode::Create);
        ASSERT_NE(file, nullptr);
        ASSERT_TRUE(file->write(0, text, std::strlen(text)));
    };
    const std::string old = folder.file("wkabs.dbf"), fresh = folder.file("wkabs.dbn");
    write(old, "old");
    write(fresh, "new table");
    ASSERT_TRUE(vfs.replacesAtomically(old.c_str()));
    ASSERT_TRUE(vfs.rename(fresh.c_str(), old.c_str()));
    EXPECT_EQ(fileBytes(old), "new table");
    EXPECT_FALSE(vfs.exists(fresh.c_str()));
    // Onto a missing name, and a missing source refused.
    ASSERT_TRUE(vfs.rename(old.c_str(), folder.file("wkdef.dbf").c_str()));
    EXPECT_FALSE(vfs.rename(old.c_str(), folder.file("wkneu.dbf").c_str()));
    EXPECT_EQ(folderNames(folder), std::vector<std::string>({"wkdef.dbf"}));
    // An old file spelt otherwise gives way to the name as the program
    // spells it (Wine's replacing move would keep the old spelling).
    write(fresh, "spelt");
    ASSERT_TRUE(vfs.remove(folder.file("wkdef.dbf").c_str()));
    write(folder.file("WKDEF.DBF"), "other spelling");
    EXPECT_EQ(folderNames(folder), std::vector<std::string>({"WKDEF.DBF", "wkabs.dbn"}));
    ASSERT_TRUE(vfs.rename(fresh.c_str(), folder.file("wkdef.dbf").c_str()));
    EXPECT_EQ(folderNames(folder), std::vector<std::string>({"wkdef.dbf"}));
    EXPECT_EQ(fileBytes(folder.file("wkdef.dbf")), "spelt");
    // The same when the old file was opened and written under the
    // program's spelling before: it kept its own.
    std::ofstream(folder.file("WKABS.DBF")).close();
    write(folder.file("wkabs.dbf"), "rewritten");
    write(fresh, "spelt again");
    ASSERT_TRUE(vfs.rename(fresh.c_str(), folder.file("wkabs.dbf").c_str()));
    EXPECT_EQ(folderNames(folder), std::vector<std::string>({"wkabs.dbf", "wkdef.dbf"}));
    ASSERT_TRUE(vfs.remove(folder.file("wkabs.dbf").c_str()));

    TestContext tc(nullptr);
    const std::string table = folder.file("wkdef");
    const std::vector<uint8_t> data = dataFileOfOneRecord(tc, folder);
    ASSERT_FALSE(data.empty()) << tc.sink.all();
    ASSERT_EQ(dbfInstallTable(tc.ctx, table.c_str(), data, nullptr), DBF_OK) << tc.sink.all();
    EXPECT_EQ(dbfDump(tc.ctx, table.c_str()), std::vector<std::string>({" |7 "}));
    EXPECT_EQ(folderNames(folder), std::vector<std::string>({"wkdef.dbf"}));
}

TEST(DbfHostFiles, NamesKnownMissingAreMadeAsSpelt)
{
    // A table made under a name that the engine knows to be missing, and a
    // rewrite's new file moved to one, take the names as spelt (under Wine
    // without a look into the folder for other spellings), and read back.
    TempFolder folder("dbf-spelt");
    TestContext tc(nullptr);
    const std::vector<uint8_t> data = dataFileOfOneRecord(tc, folder);
    ASSERT_FALSE(data.empty()) << tc.sink.all();
    const std::string listed = folder.file("W_____5m"), heats = folder.file("w_____5R");
    ASSERT_EQ(dbfWriteNewTable(tc.ctx, (listed + ".dbf").c_str(), data), DBF_OK) << tc.sink.all();
    ASSERT_EQ(dbfInstallTable(tc.ctx, heats.c_str(), data, nullptr), DBF_OK) << tc.sink.all();
    EXPECT_EQ(folderNames(folder), std::vector<std::string>({"W_____5m.dbf", "w_____5R.dbf"}));
    for (const std::string& table : {listed, heats})
        EXPECT_EQ(dbfDump(tc.ctx, table.c_str()), std::vector<std::string>({" |7 "})) << table;
    // Made again once gone: the engine's list of the folder knows it.
    ASSERT_EQ(dbfDeleteTable(tc.ctx, listed.c_str()), DBF_OK);
    ASSERT_EQ(dbfWriteNewTable(tc.ctx, (listed + ".dbf").c_str(), data), DBF_OK) << tc.sink.all();
    EXPECT_EQ(folderNames(folder), std::vector<std::string>({"W_____5m.dbf", "w_____5R.dbf"}));
}

TEST(DbfHostFiles, TheNamesOfAFolderFollowEveryChangeOfTheProgram)
{
    // The engine keeps the names of a folder to answer its many questions
    // for missing files: its own creates, renames and removes, and every
    // change the program makes to a folder elsewhere, must reach them.
    TempFolder folder("dbf-names");
    const std::string abs = folder.file("wkabs"), def = folder.file("wkdef");
    const std::string restored = folder.file("wkneu");
    TestContext tc(nullptr);
    const auto make = [&](const std::string& path, const char* value) {
        DbfTable* t = dbfCreate(tc.ctx, path.c_str(), fieldsOf({{"Nr", 'C', 2, 0}}));
        ASSERT_NE(t, nullptr) << tc.sink.all();
        ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
        dbfAssign(dbfFieldJ(t, 1), value);
        ASSERT_EQ(dbfClose(t), DBF_OK);
    };
    make(abs, "1");
    EXPECT_FALSE(dbfExists(tc.ctx, (def + ".dbf").c_str()));
    make(def, "9");
    EXPECT_TRUE(dbfExists(tc.ctx, (def + ".dbf").c_str()));
    EXPECT_EQ(dbfDump(tc.ctx, abs.c_str()), std::vector<std::string>({" |1 "}));
    // A rewrite that a kill stopped after its commit, brought in by the
    // program's file functions (a restored copy of a meet folder): the next
    // open finishes it.
    make(restored, "2");
    ASSERT_EQ(fileMove((restored + ".dbf").c_str(), (abs + ".dbr").c_str(), nullptr), 1);
    EXPECT_EQ(dbfDump(tc.ctx, abs.c_str()), std::vector<std::string>({" |2 "}));
    EXPECT_FALSE(dbfExists(tc.ctx, (abs + ".dbr").c_str()));
    EXPECT_EQ(dbfDeleteTable(tc.ctx, def.c_str()), DBF_OK);
    EXPECT_FALSE(dbfExists(tc.ctx, (def + ".dbf").c_str()));
    EXPECT_EQ(folderNames(folder), std::vector<std::string>({"wkabs.dbf"}));
}

TEST(DbfHostFiles, AHeldLookEndsWithItsStep)
{
    // Within one held step the folder is looked into once; a file that
    // another program adds meanwhile shows from the next step on.
    TempFolder folder("dbf-held");
    const std::string def = folder.file("wkdef") + ".dbf";
    TestContext tc(nullptr);
    DbfTable* t = dbfCreate(tc.ctx, folder.file("wkabs").c_str(), fieldsOf({{"Nr", 'C', 2, 0}}));
    ASSERT_NE(t, nullptr) << tc.sink.all();
    ASSERT_EQ(dbfClose(t), DBF_OK);
    dbfHoldLooks(tc.ctx, true);
    EXPECT_FALSE(dbfExists(tc.ctx, def.c_str()));
    std::ofstream(folder.file("wkdef.dbf")).close();
    EXPECT_FALSE(dbfExists(tc.ctx, def.c_str()));
    dbfHoldLooks(tc.ctx, false);
    EXPECT_TRUE(dbfExists(tc.ctx, def.c_str()));
    // Outside a step every question looks.
    std::ofstream(folder.file("wkneu.dbf")).close();
    EXPECT_TRUE(dbfExists(tc.ctx, (folder.file("wkneu") + ".dbf").c_str()));
    // The engine's own changes within a step do not hide another program's
    // change after it.
    dbfHoldLooks(tc.ctx, true);
    t = dbfCreate(tc.ctx, folder.file("wkmod").c_str(), fieldsOf({{"Nr", 'C', 2, 0}}));
    ASSERT_NE(t, nullptr) << tc.sink.all();
    ASSERT_EQ(dbfClose(t), DBF_OK);
    EXPECT_FALSE(dbfExists(tc.ctx, (folder.file("wkakt") + ".dbf").c_str()));
    dbfHoldLooks(tc.ctx, false);
    std::ofstream(folder.file("wkakt.dbf")).close();
    EXPECT_TRUE(dbfExists(tc.ctx, (folder.file("wkakt") + ".dbf").c_str()));
}

TEST(DbfHostFiles, AnotherProgramsFileMadeWithinAStepIsNeverWrittenOverOrBeside)
{
    // A sync client or a copy in the file manager adds a file to the meet
    // folder while a step of the engine changes the folder too: the
    // engine's list of the folder must not take that change for its own.
    // The file is found, in whatever case it is spelt, and no table is made
    // over it or beside it under another spelling.
    const std::string foreign = "fremde Daten";
    for (const char* spelt : {"wkakt.dbf", "WKAKT.DBF", "WkAkt.dbf"}) {
        SCOPED_TRACE(spelt);
        TempFolder folder("dbf-foreign");
        const std::string akt = folder.file("wkakt"), aktData = akt + ".dbf";
        TestContext tc(nullptr);
        const std::vector<uint8_t> data = dataFileOfOneRecord(tc, folder);
        ASSERT_FALSE(data.empty()) << tc.sink.all();
        const auto make = [&](const char* name) {
            DbfTable* t =
                dbfCreate(tc.ctx, folder.file(name).c_str(), fieldsOf({{"Nr", 'C', 2, 0}}));
            return t != nullptr && dbfClose(t) == DBF_OK;
        };
        const auto written = [&] { std::ofstream(folder.file(spelt)) << foreign; };
        const auto untouched = [&](std::vector<std::string> others) {
            others.push_back(spelt);
            std::sort(others.begin(), others.end());
            EXPECT_EQ(folderNames(folder), others);
            EXPECT_EQ(fileBytes(folder.file(spelt)), foreign);
        };
        ASSERT_TRUE(make("wkabs")) << tc.sink.all();
        // Made between the step's first look and its own change: whatever
        // the list of the folder shows since, nothing is made under the name.
        dbfHoldLooks(tc.ctx, true);
        EXPECT_FALSE(dbfExists(tc.ctx, aktData.c_str()));
        written();
        ASSERT_TRUE(make("wkmod")) << tc.sink.all();
        dbfHoldLooks(tc.ctx, false);
        EXPECT_EQ(dbfCreate(tc.ctx, akt.c_str(), fieldsOf({{"Nr", 'C', 2, 0}})), nullptr);
        EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_EXISTS);
        EXPECT_EQ(dbfWriteNewTable(tc.ctx, aktData.c_str(), data), DBF_ERR_EXISTS);
        untouched({"wkabs.dbf", "wkmod.dbf"});
        // Made within a step after its own change, and followed by one.
        ASSERT_TRUE(fs::remove(folder.path() / spelt));
        dbfHoldLooks(tc.ctx, true);
        EXPECT_FALSE(dbfExists(tc.ctx, aktData.c_str()));
        ASSERT_TRUE(make("wkneu")) << tc.sink.all();
        written();
        ASSERT_TRUE(make("wkzwei")) << tc.sink.all();
        EXPECT_EQ(dbfCreate(tc.ctx, akt.c_str(), fieldsOf({{"Nr", 'C', 2, 0}})), nullptr);
        EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_EXISTS);
        dbfHoldLooks(tc.ctx, false);
        EXPECT_EQ(dbfWriteNewTable(tc.ctx, aktData.c_str(), data), DBF_ERR_EXISTS);
        // A refused table teaches the list: the file is found from then on.
        EXPECT_TRUE(dbfExists(tc.ctx, aktData.c_str()));
        untouched({"wkabs.dbf", "wkmod.dbf", "wkneu.dbf", "wkzwei.dbf"});
        // Made within a step before its own change: the table made in the
        // step asks again before it takes its place.
        ASSERT_TRUE(fs::remove(folder.path() / spelt));
        dbfHoldLooks(tc.ctx, true);
        EXPECT_FALSE(dbfExists(tc.ctx, aktData.c_str()));
        written();
        EXPECT_EQ(dbfCreate(tc.ctx, akt.c_str(), fieldsOf({{"Nr", 'C', 2, 0}})), nullptr);
        EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_EXISTS);
        dbfHoldLooks(tc.ctx, false);
        untouched({"wkabs.dbf", "wkmod.dbf", "wkneu.dbf", "wkzwei.dbf"});
        // A table made in its place on purpose replaces it: one file of the
        // name, spelt as the engine spells it.
        dbfSettings(tc.ctx).safety = false;
        ASSERT_TRUE(make("wkakt")) << tc.sink.all();
        EXPECT_EQ(folderNames(folder),
                  std::vector<std::string>(
                      {"wkabs.dbf", "wkakt.dbf", "wkmod.dbf", "wkneu.dbf", "wkzwei.dbf"}));
        EXPECT_EQ(dbfDump(tc.ctx, akt.c_str()), std::vector<std::string>());
    }
}

TEST(DbfHostFiles, AFileMadeByAnotherProgramDuringAnOwnChangeIsNeverWrittenOverOrDoubled)
{
    // Another program (a thread here) makes a file in the meet folder in
    // the moments that a change of the engine's own takes, where the
    // engine's list of the folder may take it for part of its own change.
    // Whatever the list then shows, a table made under that name neither
    // replaces the file nor stands beside it in another spelling: made only
    // when new, it is refused; made in its place on purpose, it takes the
    // one name.
    TempFolder folder("dbf-race");
    TestContext tc(nullptr);
    const std::vector<uint8_t> data = dataFileOfOneRecord(tc, folder);
    ASSERT_FALSE(data.empty()) << tc.sink.all();
    const std::string foreign = "fremde Daten";
    constexpr int kRounds = 1000;
    const auto theirs = [](int k) { return "OTHER" + std::to_string(k) + ".DBF"; };
    auto other = std::make_unique<OtherProgramRounds>(kRounds, [&](int k) {
        std::ofstream(folder.file(theirs(k)), std::ios::binary) << foreign;
    });
    int made = 0;    // tables that had to be new and were not refused
    int written = 0; // rounds with another program's file written over or gone
    int doubled = 0; // rounds with the name in two spellings or none
    for (int k = 0; k < kRounds; ++k) {
        const std::string table = folder.file("other" + std::to_string(k));
        other->begin(k);
        const int own = dbfWriteNewTable(tc.ctx, folder.file("own.dbf").c_str(), data);
        other->awaitMade(k);
        if (own != DBF_OK) {
            ADD_FAILURE() << tc.sink.all();
            break;
        }
        const int way = k % 4;
        if (way == 0) {
            made += dbfWriteNewTable(tc.ctx, (table + ".dbf").c_str(), data) != DBF_ERR_EXISTS;
        } else if (way == 1) {
            DbfTable* t = dbfCreate(tc.ctx, table.c_str(), fieldsOf({{"Nr", 'C', 2, 0}}));
            made += t != nullptr || dbfLastError(tc.ctx).code != DBF_ERR_EXISTS;
            if (t != nullptr && dbfClose(t) != DBF_OK)
                ADD_FAILURE() << tc.sink.all();
        } else if (way == 2) {
            // On purpose: a new table in the file's place.
            dbfSettings(tc.ctx).safety = false;
            DbfTable* t = dbfCreate(tc.ctx, table.c_str(), fieldsOf({{"Nr", 'C', 2, 0}}));
            dbfSettings(tc.ctx).safety = true;
            if (t == nullptr || dbfClose(t) != DBF_OK)
                ADD_FAILURE() << tc.sink.all();
        } else if (dbfInstallTable(tc.ctx, table.c_str(), data, nullptr) != DBF_OK) {
            ADD_FAILURE() << tc.sink.all();
        }
        // Another program's file as it made it where the table had to be
        // new; the name in one spelling where the table took its place.
        std::vector<std::string> names;
        for (const std::string& name : folderNames(folder))
            if (fileFoldName(name) == fileFoldName(theirs(k)))
                names.push_back(name);
        doubled += names.size() != 1;
        if (way < 2)
            written += names != std::vector<std::string>{theirs(k)} ||
                       fileBytes(folder.file(theirs(k))) != foreign;
        // The round's files go again (as another program removes them), so
        // that the folder stays small.
        std::error_code ignored;
        for (const std::string& name : folderNames(folder))
            fs::remove(folder.path() / name, ignored);
    }
    other.reset();
    EXPECT_EQ(made, 0) << "tables made although the name stood";
    EXPECT_EQ(written, 0) << "rounds with another program's file written over or gone";
    EXPECT_EQ(doubled, 0) << "rounds with the name in two spellings or none";
}

#ifndef _WIN32

TEST(DbfHostFiles, NamesAreFoundRegardlessOfCase)
{
    TempFolder folder("dbf-case");
    std::ofstream(folder.file("WKDEF.DBF")).close();
    {
        TestContext tc(nullptr);
        dbfSettings(tc.ctx).safety = false;
        const auto defs = fieldsOf({{"WkNr", 'C', 6, 0}});
        DbfTable* t = dbfCreate(tc.ctx, folder.file("wkdef").c_str(), defs);
        ASSERT_NE(t, nullptr) << tc.sink.all();
        dbfAppendBlank(t);
        dbfAssign(dbfFieldJ(t, 1), "1");
        dbfClose(t);
    }
    // The existing file was found and replaced; the new table takes the name
    // as given, as under Windows, and the old spelling is gone only after
    // the new file stood beside it.
    EXPECT_EQ(folderNames(folder), std::vector<std::string>({"wkdef.dbf"}));
    TestContext tc(nullptr);
    EXPECT_EQ(dbfDump(tc.ctx, folder.file("WkDef").c_str()),
              std::vector<std::string>({" |1     "}));
}

TEST(DbfHostFiles, ANewFileIsRefusedUnderAnyOtherSpellingOfItsName)
{
    // A file made, or moved to a name, only when new: the name is taken as
    // spelt and the folder read afresh for other spellings of it, the 1252
    // letters among them (in UTF-8 on this host), whatever the file
    // system's list of the folder knows.
    struct Case {
        const char* stands; // as another program spelt it, host form
        const char* made;   // the program path's name, code page 1252
    };
    const Case cases[] = {
        {"WKABS.DBF", "wkabs.dbf"},
        {"wkAbs.dbf", "WKaBS.DBF"},
        {"\xc3\x9c"
         "BER.DBF",
         "\xfc"
         "ber.dbf"},
        {"\xc3\xbc"
         "ber.dbf",
         "\xdc"
         "BER.DBF"},
    };
    TempFolder folder("dbf-spellings");
    DbfVfs& vfs = dbfHostVfs();
    const std::string foreign = "fremde Daten", source = folder.file("new.dbn");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.made);
        std::ofstream(folder.file(c.stands), std::ios::binary) << foreign;
        std::ofstream(source).close();
        const std::string made = folder.file(c.made);
        EXPECT_EQ(vfs.open(made.c_str(), DbfOpenMode::CreateNew), nullptr);
        EXPECT_FALSE(vfs.renameNew(source.c_str(), made.c_str()));
        std::vector<std::string> names = {c.stands, "new.dbn"};
        std::sort(names.begin(), names.end());
        EXPECT_EQ(folderNames(folder), names);
        EXPECT_EQ(fileBytes(folder.file(c.stands)), foreign);
        fs::remove(folder.path() / c.stands);
    }
    // A name that stands in no spelling is made.
    EXPECT_NE(vfs.open(folder.file("wkabs.dbf").c_str(), DbfOpenMode::CreateNew), nullptr);
    EXPECT_TRUE(vfs.renameNew(source.c_str(), folder.file("wkdef.dbf").c_str()));
    EXPECT_EQ(folderNames(folder), std::vector<std::string>({"wkabs.dbf", "wkdef.dbf"}));
}

const char* const kPython = "/usr/bin/python3";

std::string script()
{
    return std::string(TV_DB_TEST_DIR) + "/dbf/dbf_outside_check.py";
}

// Runs the check script; its output on failure.
int runScript(const std::string& args, std::string* output)
{
    const std::string out = (fs::temp_directory_path() / "tavena-dbf-outside.log").string();
    const std::string command =
        std::string(kPython) + " " + script() + " " + args + " > " + out + " 2>&1";
    const int rc = std::system(command.c_str());
    std::ifstream in(out);
    std::stringstream text;
    text << in.rdbuf();
    *output = text.str();
    fs::remove(out);
    return rc;
}

std::string utf8(std::string_view oem)
{
    std::string text(oem);
    cpOemToAnsi(text.data(), text.size());
    text = cpAnsiToUtf8(text);
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    std::string escaped;
    for (char c : text)
        escaped += c == '\r'   ? std::string("\\r")
                   : c == '\n' ? std::string("\\n")
                               : std::string(1, c);
    return escaped;
}

std::string trimmed(std::string_view s)
{
    const size_t b = s.find_first_not_of(' ');
    return b == std::string_view::npos ? std::string()
                                       : std::string(s.substr(b, s.find_last_not_of(' ') - b + 1));
}

// The engine's view of a table in the check script's canonical form.
std::string canonical(DbfContext* ctx, const std::string& path)
{
    DbfTable* t = dbfOpen(ctx, path.c_str());
    EXPECT_NE(t, nullptr);
    if (t == nullptr)
        return std::string();
    std::string lines;
    for (const DbfFieldDef& d : dbfFieldDefs(t))
        lines += "FIELD " + d.name + " " + d.type + " " + std::to_string(d.len) + " " +
                 std::to_string(d.dec) + "\n";
    std::string kept, deleted;
    for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1)) {
        std::string row;
        for (int j = 1; j <= dbfFieldCount(t); ++j) {
            DbfField* f = dbfFieldJ(t, j);
            const std::string_view stored = dbfFieldStr(f);
            if (j > 1)
                row += "|";
            switch (dbfFieldType(f)) {
            case 'M': row += utf8(dbfMemoStr(f)); break;
            case 'N':
            case 'F':
            case 'D': row += trimmed(stored); break;
            case 'L':
                row += std::string("TtYy").find(stored[0]) != std::string::npos   ? "T"
                       : std::string("FfNn").find(stored[0]) != std::string::npos ? "F"
                                                                                  : "?";
                break;
            default: row += utf8(stored);
            }
        }
        (dbfDeleted(t) ? deleted : kept) += (dbfDeleted(t) ? "DEL " : "REC ") + row + "\n";
    }
    dbfClose(t);
    return lines + kept + deleted;
}

// Both readers see what the engine sees.
void expectOutsideReadersAgree(DbfContext* ctx, const std::string& path)
{
    const std::string expected = path + ".expected";
    std::ofstream(expected, std::ios::binary) << canonical(ctx, path);
    std::string output;
    EXPECT_EQ(runScript("check " + path + ".dbf " + expected, &output), 0) << path << "\n"
                                                                           << output;
    fs::remove(expected);
}

std::string oem(const std::string& ansi)
{
    std::string text = ansi;
    cpAnsiToOem(text.data(), text.size());
    return text;
}

TEST(DbfOutsideCheck, EveryFieldTypeReadsTheSameInDbfreadAndPythonDbf)
{
    TempFolder folder("dbf-outside");
    const std::string path = folder.file("alltypes");
    TestContext tc(nullptr);
    const auto defs = fieldsOf({{"Name", 'C', 20, 0},
                                {"Count", 'N', 8, 0},
                                {"Money", 'N', 10, 2},
                                {"Ratio", 'F', 12, 3},
                                {"Day", 'D', 8, 0},
                                {"Flag", 'L', 1, 0},
                                {"Note", 'M', 10, 0},
                                {"Remark", 'M', 10, 0}});
    DbfTable* t = dbfCreate(tc.ctx, path.c_str(), defs);
    ASSERT_NE(t, nullptr) << tc.sink.all();
    struct Row {
        const char* name;
        const char* count;
        double money;
        const char* ratio;
        const char* day;
        const char* flag;
        std::string note;
        std::string remark;
        bool deleted;
    };
    const Row rows[] = {
        {"M\xFCller-L\xFC"
         "denscheid",
         "42", 12.5, "3.25", "20240315", "T", std::string(1500, 'n') + " \xE4\xF6\xFC",
         "Zeile 1\r\nZeile 2", false},
        {"\xC4\xD6\xDC\xE4\xF6\xFC\xDF", "-7", -0.5, "-1.125", "19991231", "F",
         std::string(503, 'x'), std::string(504, 'y'), false},
        {"", "", 0, "", "", " ", "", "", false},
        {"Gel\xF6scht", "9", 1, "1", "20000101", "T", "weg", "", true},
        {"Letzter", "99999999", 9999999.99, "-99999.999", "20260314", "F", "ende", "\xDF", false},
    };
    for (const Row& r : rows) {
        ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
        dbfAssignAnsi(dbfFieldJ(t, 1), r.name);
        dbfAssign(dbfFieldJ(t, 2), r.count);
        if (r.count[0] != 0)
            dbfAssignDouble(dbfFieldJ(t, 3), r.money);
        dbfAssign(dbfFieldJ(t, 4), r.ratio);
        dbfAssign(dbfFieldJ(t, 5), r.day);
        dbfAssign(dbfFieldJ(t, 6), r.flag);
        dbfMemoAssign(dbfFieldJ(t, 7), oem(r.note));
        dbfMemoAssign(dbfFieldJ(t, 8), oem(r.remark));
        if (r.deleted)
            dbfDelete(t);
    }
    ASSERT_EQ(dbfClose(t), DBF_OK);
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
    expectOutsideReadersAgree(tc.ctx, path);

    // And after a pack, which rewrites both files.
    t = dbfOpen(tc.ctx, path.c_str());
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(dbfPack(t), DBF_OK);
    EXPECT_EQ(dbfRecCount(t), 4);
    dbfClose(t);
    expectOutsideReadersAgree(tc.ctx, path);
}

TEST(DbfOutsideCheck, MeetLayoutsReadTheSame)
{
    TempFolder folder("dbf-layouts");
    TestContext tc(nullptr);
    const std::vector<std::pair<const char*, std::vector<DbfFieldDef>>> layouts = {
        {"wkabs",
         {{"AbsNr", 'N', 2, 0},
          {"AbsDatum", 'D', 8, 0},
          {"AbsEinlass", 'C', 5, 0},
          {"AbsEinschw", 'C', 5, 0},
          {"AbsKaRi", 'C', 5, 0},
          {"AbsBeginn", 'C', 5, 0},
          {"AbsEnde", 'C', 5, 0},
          {"AbsProEnde", 'C', 5, 0},
          {"AbsZusatz", 'C', 32, 0},
          {"AbsAnhang", 'M', 10, 0},
          {"AbsPer", 'N', 6, 0},
          {"AbsEinzel", 'N', 6, 0},
          {"AbsStaffel", 'N', 6, 0},
          {"AbsTxtKari", 'M', 10, 0}}},
        {"wkvgroup",
         {{"VGroupID", 'N', 8, 0},
          {"VGroupName", 'C', 40, 0},
          {"VGroupResI1", 'N', 10, 0},
          {"VGroupResI2", 'N', 10, 0},
          {"VGroupResI3", 'N', 10, 0},
          {"VGroupResI4", 'N', 10, 0},
          {"VGroupResS1", 'C', 32, 0},
          {"VGroupResS2", 'C', 32, 0},
          {"VGroupResS3", 'C', 32, 0}}},
        {"wkmeld",
         {{"MelId", 'N', 8, 0},
          {"MelVwVer", 'N', 8, 0},
          {"MelVwPer", 'N', 8, 0},
          {"MelWk", 'C', 6, 0},
          {"MelZeit", 'N', 10, 0},
          {"MelCheck", 'N', 6, 0},
          {"MelEnmZeit", 'N', 10, 0},
          {"MelEnmOK", 'N', 1, 0},
          {"MelWGroup", 'C', 15, 0},
          {"MelEnmPoint", 'N', 6, 0}}},
        {"wkverein",
         {{"VerID", 'N', 8, 0},
          {"VerName", 'C', 40, 0},
          {"VerMGeld", 'N', 10, 2},
          {"VerZahlung", 'N', 10, 2},
          {"VerEMail", 'C', 100, 0}}},
    };
    for (const auto& [name, defs] : layouts) {
        const std::string path = folder.file(name);
        DbfTable* t = dbfCreate(tc.ctx, path.c_str(), defs);
        ASSERT_NE(t, nullptr) << tc.sink.all();
        for (int i = 1; i <= 3; ++i) {
            ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
            for (int j = 1; j <= dbfFieldCount(t); ++j) {
                DbfField* f = dbfFieldJ(t, j);
                switch (dbfFieldType(f)) {
                case 'N': dbfAssignDouble(f, i + (dbfFieldDecimals(f) ? 0.25 : 0)); break;
                case 'D': dbfAssign(f, "2024010" + std::to_string(i)); break;
                case 'M': dbfMemoAssignAnsi(f, "Memo " + std::to_string(i) + " \xF6"); break;
                default: dbfAssignAnsi(f, "Text " + std::to_string(j) + " \xE4");
                }
            }
        }
        ASSERT_EQ(dbfClose(t), DBF_OK);
        expectOutsideReadersAgree(tc.ctx, path);
    }
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
}

TEST(DbfOutsideCheck, TableWrittenByPythonDbfReadsInTheEngine)
{
    TempFolder folder("dbf-pydbf");
    std::string output;
    ASSERT_EQ(runScript("write " + folder.path().string(), &output), 0) << output;
    TestContext tc(nullptr);
    DbfTable* t = dbfOpen(tc.ctx, folder.file("pydbf").c_str());
    ASSERT_NE(t, nullptr) << tc.sink.all();
    EXPECT_EQ(dbfVersion(t), 0x83);
    EXPECT_EQ(dbfRecCount(t), 2);
    ASSERT_EQ(dbfTop(t), DBF_OK);
    EXPECT_FALSE(dbfDeleted(t));
    EXPECT_EQ(dbfFieldAnsi(dbfField(t, "name")), "M\xFCller" + std::string(14, ' '));
    DbfField* amount = dbfField(t, "AMOUNT");
    EXPECT_EQ(dbfFieldLen(amount), 10);
    EXPECT_EQ(dbfFieldDecimals(amount), 2);
    EXPECT_EQ(dbfFieldStr(amount), "     12.50");
    EXPECT_DOUBLE_EQ(dbfFieldDouble(amount), 12.5);
    EXPECT_EQ(dbfFieldStr(dbfField(t, "Day")), "20240315");
    EXPECT_EQ(dbfFieldStr(dbfField(t, "Flag")), "T");
    EXPECT_EQ(dbfMemoAnsi(dbfField(t, "Note")), "Notiz \xFC"
                                                "ber \xC4rger");
    ASSERT_EQ(dbfSkip(t, 1), DBF_OK);
    EXPECT_TRUE(dbfDeleted(t));
    EXPECT_EQ(dbfFieldLong(amount), -3);
    EXPECT_EQ(dbfFieldStr(dbfField(t, "Day")), "        ");
    EXPECT_EQ(dbfMemoStr(dbfField(t, "Note")), "weg");
    EXPECT_EQ(dbfSkip(t, 1), DBF_EOF);
    dbfClose(t);
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
}

#endif

} // namespace
