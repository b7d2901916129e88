// Meet tables: the ten slots, opening and closing with sharing, creating a
// missing table or index, the damaged table that must stay, tag selection,
// and the end of the engine.
#include "db/dbindex.h"
#include "db/dbschema.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "tests/db/dbf_test_util.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#endif

namespace {

using MeetSlots = MeetTest;

TEST_F(MeetSlots, ATableCopiedInJustAfterAnOwnChangeIsOpenedAsItStood)
{
    // Another program (a thread here) copies a whole result table of 11
    // records into the meet folder in the moments after a change of the
    // program's own, which the folder's kept list of names may take for
    // part of that change; the program then opens the table as it opens
    // every table, making it when missing. It opens the copy with its
    // records: no table is made over a file that stood.
    constexpr int kRounds = 1000;
    const auto fileOf = [&](int k) {
        char name[64] = "";
        EXPECT_EQ(dbTableFileName(TBL_WR, 0, std::to_string(k).c_str(), name, sizeof name), 1);
        return hostPath((folder / name).c_str()) + ".dbf";
    };
    writeNumberRows(TBL_WR, "0", std::vector<NumberRow>(11));
    std::ifstream in(fileOf(0), std::ios::binary);
    const std::string table((std::istreambuf_iterator<char>(in)), {});
    in.close();
    ASSERT_EQ(tableRecords(TBL_WR, "0"), 11);
    const std::string copy = hostPath((folder / "kopie.tmp").c_str());
    // The host names, known before the other program starts: it calls
    // nothing of this one.
    std::vector<std::string> files;
    for (int k = 0; k <= kRounds; ++k)
        files.push_back(fileOf(k));
    auto other = std::make_unique<OtherProgramRounds>(kRounds, [&](int k) {
        // Written whole beside, then moved in, as a copy in the file
        // manager shows a table only when complete.
        std::ofstream(copy, std::ios::binary) << table;
        std::error_code ignored;
        std::filesystem::rename(copy, files[k + 1], ignored);
    });
    int emptied = 0; // rounds whose copy was not opened with its records
    for (int k = 0; k < kRounds; ++k) {
        const std::string key = std::to_string(k + 1);
        other->begin(k);
        ASSERT_EQ(dbDeleteTableFiles(TBL_WR, std::to_string(k).c_str()), 1);
        other->awaitMade(k);
        const int s = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, key.c_str());
        ASSERT_GE(s, 0);
        emptied += dbRecordCount(s) != 11;
        tableClose(s);
    }
    other.reset();
    EXPECT_EQ(emptied, 0) << "of " << kRounds << " rounds made an empty table over the copy";
}

TEST_F(MeetSlots, SharingCodesShareTheFirstSlotAndCountTheirOpens)
{
    ASSERT_EQ(dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr), 0);
    ASSERT_EQ(dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr), 0);
    EXPECT_EQ(dbTableSlots()[0].refCount, 2);
    EXPECT_EQ(dbCloseTable(0), 0);
    EXPECT_EQ(dbSlotTableCode(0), TBL_WKDEF);
    EXPECT_EQ(dbCloseTable(0), 0);
    EXPECT_EQ(dbSlotTableCode(0), 0);
    EXPECT_EQ(dbCloseTable(0), DB_ERR_SLOT);
    EXPECT_EQ(dbCloseTable(-1), DB_ERR_SLOT);
    EXPECT_EQ(dbCloseTable(10), DB_ERR_SLOT);

    // A free slot before the one that holds the code ends the walk: a
    // second, independent handle.
    ASSERT_EQ(dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr), 0);
    ASSERT_EQ(dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr), 1);
    tableClose(0);
    EXPECT_EQ(dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr), 0);
    EXPECT_EQ(dbTableSlots()[0].refCount, 1);
    EXPECT_EQ(dbTableSlots()[1].refCount, 1);
    tableClose(0);
    tableClose(1);

    // The per-event tables 105, 121, 124 and 130 never share.
    const int a = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, "1");
    const int b = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, "1");
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 1);
    tableClose(a);
    tableClose(b);
}

// Sharing compares the table's file as well as its code: an open of another
// event's table must not write into the first event's one.
TEST_F(MeetSlots, KeyedTablesShareOnlyTheSameFile)
{
    const int one = dbOpenTable(TBL_WM, DB_OPEN_CREATE, 0, "1");
    const int two = dbOpenTable(TBL_WM, DB_OPEN_CREATE, 0, "2");
    ASSERT_EQ(one, 0);
    ASSERT_EQ(two, 1);
    EXPECT_EQ(dbOpenTable(TBL_WM, DB_OPEN_CREATE, 0, "1"), one);
    EXPECT_EQ(dbTableSlots()[one].refCount, 2);
    EXPECT_GT(dbWriteNumber(two, 1, MLI_CLUB, 77), 0);
    EXPECT_EQ(dbRecordCount(one), 0);
    // Two keys that name one file share it.
    const int three = dbOpenTable(TBL_WN, DB_OPEN_CREATE, 0, "1/2");
    EXPECT_EQ(dbOpenTable(TBL_WN, DB_OPEN_CREATE, 0, "1 2"), three);
    // A table of another meet folder is another file.
    dbSetDataFolder((folder / "other").c_str());
    EXPECT_EQ(dbOpenTable(TBL_WM, DB_OPEN_ONLY, 0, "1"), DB_ERR_OPEN);
    dbSetDataFolder(folder.path().c_str());
    for (int slot : {one, one, two, three, three})
        EXPECT_EQ(dbCloseTable(slot), 0);
    EXPECT_TRUE(folder.exists("w_____1m.dbf"));
    EXPECT_TRUE(folder.exists("w_____2m.dbf"));
}

TEST_F(MeetSlots, TheEleventhOpenFindsNoSlot)
{
    for (int i = 0; i < kDbSlotCount; ++i)
        ASSERT_EQ(dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, std::to_string(i).c_str()), i);
    EXPECT_EQ(dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, "10"), DB_ERR_FULL);
    EXPECT_EQ(dbOpenTable(TBL_WR_ALT, DB_OPEN_CREATE, 0, "1"), DB_ERR_FULL);
    tableClose(9);
    EXPECT_EQ(dbOpenTable(TBL_WR_ALT, DB_OPEN_CREATE, 0, "1"), DB_ERR_NAME);
    EXPECT_EQ(dbOpenTable(TBL_WW, DB_OPEN_CREATE, 0, nullptr), DB_ERR_NAME);
    EXPECT_EQ(dbOpenTable(TBL_WW, DB_OPEN_CREATE, 0, "a:b"), DB_ERR_NAME);
    for (int i = 0; i < 9; ++i)
        tableClose(i);
}

TEST_F(MeetSlots, MissingTablesAreCreatedOnlyWhenAsked)
{
    EXPECT_EQ(dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr), DB_ERR_OPEN);
    EXPECT_EQ(dbOpenTable(TBL_WKDEF, 258, 0, nullptr), DB_ERR_OPEN);
    EXPECT_FALSE(folder.exists("wkdef.dbf"));
    EXPECT_EQ(dbTableExists(TBL_WKDEF, nullptr), 0);
    // Code 100 names an outside table: never created.
    EXPECT_EQ(dbOpenTable(TBL_NAMED, DB_OPEN_CREATE, 0, "temp"), DB_ERR_OPEN);
    EXPECT_FALSE(folder.exists("temp.dbf"));

    // Bit 0 of the mode creates; 513 as well as 257.
    const int slot = dbOpenTable(TBL_WKDEF, 513, 0, nullptr);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(dbFieldCount(slot), 66);
    EXPECT_EQ(dbRecordCount(slot), 0);
    const TableSlot& s = dbTableSlots()[slot];
    EXPECT_EQ(s.tableCode, TBL_WKDEF);
    EXPECT_EQ(s.currentRecord, 0);
    EXPECT_EQ(s.keyField, 0);
    EXPECT_EQ(s.gridAnchor, 0);
    EXPECT_EQ(s.query, nullptr);
    // wkdef's tags need tag choice 1: no index for choice 0.
    EXPECT_EQ(s.index, nullptr);
    EXPECT_FALSE(folder.exists("wkdef.mdx"));
    tableClose(slot);
    EXPECT_TRUE(folder.exists("wkdef.dbf"));
    EXPECT_FALSE(folder.exists("wkdef.dbt"));
    EXPECT_EQ(dbTableExists(TBL_WKDEF, nullptr), 1);
}

TEST_F(MeetSlots, MissingIndexesAreBuiltByTagChoice)
{
    // wkak's tag comes with any tag choice.
    int slot = dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(slot, 0);
    ASSERT_NE(dbTableSlots()[slot].index, nullptr);
    EXPECT_TRUE(dbIndexHasTag(dbTableSlots()[slot].index, "IdxAkId"));
    EXPECT_EQ(dbIndexSelected(dbTableSlots()[slot].index), nullptr);
    EXPECT_TRUE(folder.exists("wkak.mdx"));
    // Choice 1 selects it.
    EXPECT_EQ(dbSelectTag(slot, TBL_WKAK, 1), 1);
    EXPECT_STREQ(dbIndexSelected(dbTableSlots()[slot].index), "IDXAKID");
    EXPECT_EQ(dbSelectTag(slot, TBL_WKAK, 0), 1);
    EXPECT_EQ(dbIndexSelected(dbTableSlots()[slot].index), nullptr);
    EXPECT_EQ(dbSelectTag(slot, TBL_WKDEF, 1), 0);
    EXPECT_EQ(dbSelectTag(10, TBL_WKAK, 1), 0);
    tableClose(slot);

    // wkdef with choice 1: both tags, "IdxWkSort" selected; the index found
    // by a later open with choice 0.
    slot = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 1, nullptr);
    ASSERT_GE(slot, 0);
    const DbIndex* index = dbTableSlots()[slot].index;
    ASSERT_NE(index, nullptr);
    EXPECT_TRUE(dbIndexHasTag(index, "IdxWkNr"));
    EXPECT_STREQ(dbIndexSelected(index), "IDXWKSORT");
    tableClose(slot);
    slot = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_NE(dbTableSlots()[slot].index, nullptr);
    EXPECT_EQ(dbIndexSelected(dbTableSlots()[slot].index), nullptr);
    tableClose(slot);

    // Protocols: tag choice 2 selects the person tag; a long tag name is
    // found by its first 10 characters.
    slot = dbOpenTable(TBL_WP, DB_OPEN_CREATE, 2, nullptr);
    EXPECT_STREQ(dbIndexSelected(dbTableSlots()[slot].index), "IDXPROPER");
    tableClose(slot);
    slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    EXPECT_TRUE(dbIndexHasTag(dbTableSlots()[slot].index, "IdxVerNurNameXYZ"));
    tableClose(slot);

    // A negative tag choice deletes the index.
    slot = dbOpenTable(TBL_WKAK, DB_OPEN_ONLY, -1, nullptr);
    EXPECT_EQ(dbTableSlots()[slot].index, nullptr);
    EXPECT_FALSE(folder.exists("wkak.mdx"));
    tableClose(slot);

    // The end of the engine deletes every index of the meet folder.
    folder.write("stray.MDX", "x");
    EXPECT_TRUE(folder.exists("wkdef.mdx"));
    dbShutdown(0);
    EXPECT_FALSE(folder.exists("wkdef.mdx"));
    EXPECT_FALSE(folder.exists("wkverein.mdx"));
    EXPECT_FALSE(folder.exists("stray.MDX"));
    EXPECT_TRUE(folder.exists("wkdef.dbf"));
    dbInit(0, nullptr, folder.path().c_str());
}

// An index file that cannot be read is derived data: it is built anew.
// Reads count records in the selected tag's order, kept current by writes;
// two slots of one file share its index and keep their own order.
TEST_F(MeetSlots, ReadsFollowTheSelectedTag)
{
    const int slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 1, nullptr);
    ASSERT_GE(slot, 0);
    const char* clubs[][3] = {{"SV Würzburg", "Würzburg", "GER"},
                              {"SC Wien", "Wien", "AUT"},
                              {"Aachener SV", "Aachen", "GER"}};
    for (int32_t r = 1; r <= 3; ++r) {
        ASSERT_EQ(dbWriteText(slot, r, VER_NAME, clubs[r - 1][0]), r);
        ASSERT_EQ(dbWriteText(slot, r, VER_TOWN, clubs[r - 1][1]), r);
        ASSERT_EQ(dbWriteText(slot, r, VER_NATION, clubs[r - 1][2]), r);
    }
    auto names = [](int s) {
        std::string all;
        for (int32_t n = 1; n <= 3; ++n)
            all += text(s, n, VER_NAME) + ";";
        return all;
    };
    EXPECT_EQ(names(slot), "SC Wien;Aachener SV;SV Würzburg;");
    ASSERT_EQ(dbWriteText(slot, 2, VER_NATION, "SUI"), 2);
    EXPECT_EQ(names(slot), "Aachener SV;SV Würzburg;SC Wien;");
    EXPECT_EQ(dbGoRecord(slot, 1, 0, 0), 1); // order mode 0: physical record
    // A second slot of the same file (the per-event tables never share).
    const int a = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 1, "7");
    const int b = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, "7");
    ASSERT_GE(a, 0);
    ASSERT_GE(b, 0);
    for (int32_t r = 1; r <= 3; ++r)
        ASSERT_EQ(dbWriteNumber(b, r, RES_LANE, 10 - r), r); // ResBahn 9, 8, 7
    EXPECT_STREQ(dbIndexSelected(dbTableSlots()[a].index), "IDXRESSTK");
    EXPECT_EQ(dbIndexSelected(dbTableSlots()[b].index), nullptr);
    EXPECT_EQ(dbGoRecord(a, 1, 1, 0), 3);
    EXPECT_EQ(dbGoRecord(b, 1, 1, 0), 1);
    tableClose(a);
    tableClose(b);
    tableClose(slot);
}

TEST_F(MeetSlots, UnreadableIndexIsBuiltAgain)
{
    folder.write("wkak.mdx", "not an index");
    const int slot = dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_NE(dbTableSlots()[slot].index, nullptr);
    EXPECT_TRUE(dbIndexHasTag(dbTableSlots()[slot].index, "IdxAkId"));
    tableClose(slot);
}

// A table that exists but cannot be read keeps its bytes: creating it anew
// would lose the meet's data.
TEST_F(MeetSlots, DamagedTableIsNeverReplaced)
{
    expectBoxes = true;
    const std::string damaged = "\x03garbage that is no dBASE header";
    folder.write("wkperson.dbf", damaged);
    EXPECT_EQ(dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr), DB_ERR_OPEN);
    EXPECT_EQ(folder.read("wkperson.dbf"), damaged);
    EXPECT_FALSE(folder.exists("wkperson.mdx"));
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_NE(boxes()[0].find("wkperson.dbf"), std::string::npos) << boxes()[0];
    EXPECT_EQ(dbSlotTableCode(0), 0);

    // A table whose memo file is lost is not replaced either.
    int slot = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_EQ(dbWriteMemo(slot, TBL_WKABS, 1, ABS_MEMO, "Anhang"), 0);
    tableClose(slot);
    const std::string sessions = folder.read("wkabs.dbf");
    dbShutdown(0);
    removeFile("wkabs.dbt");
    dbInit(0, nullptr, folder.path().c_str());
    EXPECT_EQ(dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr), DB_ERR_OPEN);
    EXPECT_EQ(folder.read("wkabs.dbf"), sessions);
    EXPECT_EQ(boxes().size(), 2u);
}

// A table that cannot be opened is told from a missing one: by the failed
// open just made, and by dbTableStands, also with every slot in use.
TEST_F(MeetSlots, ATableThatDoesNotOpenStandsAMissingOneDoesNot)
{
    expectBoxes = true;
    folder.write("wkperson.dbf", "\x03garbage that is no dBASE header");
    tableClose(dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr));
    struct Case {
        int code;
        const char* key;
        int opens, stands;
    };
    const Case cases[] = {
        {TBL_WKPERSON, nullptr, 0, 1}, // damaged
        {TBL_WKABS, nullptr, 1, 1},
        {TBL_WKDEF, nullptr, 0, 0}, // missing
        {TBL_WW, "a:b", 0, 0},      // no table's name
    };
    for (const bool slotsFull : {false, true}) {
        std::vector<int> held;
        for (int i = 0; slotsFull && i < kDbSlotCount; ++i)
            held.push_back(dbOpenTable(TBL_WR, DB_OPEN_CREATE, -1, std::to_string(i).c_str()));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::to_string(c.code) + (slotsFull ? ", slots full" : ""));
            if (!slotsFull) {
                const int slot = dbOpenTable(c.code, DB_OPEN_ONLY, 0, c.key);
                EXPECT_EQ(slot >= 0, c.opens == 1);
                if (slot >= 0)
                    tableClose(slot);
                else
                    EXPECT_EQ(dbLastOpenMissing(), c.stands == 0 && c.key == nullptr ? 1 : 0);
            }
            EXPECT_EQ(dbTableStands(c.code, c.key), c.stands);
            // It takes no slot: a table that opens is read also with every
            // slot in use.
            EXPECT_EQ(dbTableUnreadable(c.code, c.key), c.stands == 1 && c.opens == 0 ? 1 : 0);
        }
        for (const int slot : held)
            tableClose(slot);
    }
}

// Whether a table stands decides whether it may be made, replaced or
// passed over, so it is asked of the folder itself: a table that another
// program copies in within the same tick of the folder's time as an own
// change (the copy here is given back the folder's time of that change)
// stands at once, though the folder's time tells the table layer's kept
// names of no change. Asked of those names, every round but the first
// missed it.
TEST_F(MeetSlots, ATableCopiedInJustAfterAnOwnChangeStands)
{
#ifdef _WIN32
    GTEST_SKIP() << "the folder's time is set back through the host's own calls";
#else
    namespace fs = std::filesystem;
    const std::string host = hostPath(folder.path().c_str());
    int missed = 0;
    for (int round = 0; round < 20; ++round) {
        const std::string key = std::to_string(round);
        char made[64] = "", copied[64] = "";
        ASSERT_EQ(dbTableFileName(TBL_WR, 0, ("9" + key).c_str(), made, sizeof made), 1);
        ASSERT_EQ(dbTableFileName(TBL_WM, 0, key.c_str(), copied, sizeof copied), 1);
        tableClose(dbOpenTable(TBL_WR, DB_OPEN_CREATE, -1, ("9" + key).c_str()));
        struct stat own {};
        ASSERT_EQ(::stat(host.c_str(), &own), 0);
        fs::copy_file(host + "/" + made + ".dbf", host + "/" + copied + ".dbf");
        const timespec times[2] = {own.st_atim, own.st_mtim};
        ASSERT_EQ(::utimensat(AT_FDCWD, host.c_str(), times, 0), 0);
        missed += dbTableStands(TBL_WM, key.c_str()) == 1 ? 0 : 1;
        EXPECT_EQ(dbTableUnreadable(TBL_WM, key.c_str()), 0);
    }
    EXPECT_EQ(missed, 0) << "of 20 rounds";
#endif
}

TEST_F(MeetSlots, ResolvingASlot)
{
    const int slot = dbResolveSlot(-1, TBL_WKAK, DB_OPEN_CREATE, nullptr);
    ASSERT_EQ(slot, 0);
    EXPECT_EQ(dbResolveSlot(slot, TBL_WKAK, DB_OPEN_ONLY, nullptr), slot);
    EXPECT_EQ(dbResolveSlot(slot, TBL_WKDEF, DB_OPEN_ONLY, nullptr), DB_ERR_SLOT);
    EXPECT_EQ(dbResolveSlot(5, TBL_WKAK, DB_OPEN_ONLY, nullptr), DB_ERR_SLOT);
    EXPECT_EQ(dbResolveSlot(-1, TBL_WKDEF, DB_OPEN_ONLY, nullptr), DB_ERR_SLOT);
    EXPECT_EQ(dbSlotTableCode(1), 0);
    EXPECT_EQ(dbSlotTableCode(-3), 0);
    EXPECT_EQ(dbSlotTableCode(1000), 0);

    EXPECT_EQ(dbRememberSlot(slot, TBL_WKAK, nullptr), 0);
    EXPECT_EQ(dbReopenRemembered(), slot);
    tableClose(slot);
    EXPECT_EQ(dbReopenRemembered(), -1);
    EXPECT_EQ(dbRememberSlot(3, TBL_WKAK, nullptr), DB_ERR_SLOT);
    const int again = dbReopenRemembered();
    EXPECT_EQ(dbSlotTableCode(again), TBL_WKAK);
    tableClose(again);
    EXPECT_EQ(dbSetTimeTextMode(2), 2);
    EXPECT_EQ(dbTimeTextMode(), 2);
}

// The end of the engine leaves no slot with a handle of the freed context.
TEST_F(MeetSlots, ShutdownFreesTheSlots)
{
    ASSERT_EQ(dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr), 0);
    ASSERT_EQ(dbSetQuery(0, "", ""), 0);
    dbShutdown(0);
    EXPECT_EQ(dbEngine(), nullptr);
    EXPECT_EQ(dbSlotTableCode(0), 0);
    EXPECT_EQ(dbCloseTable(0), DB_ERR_SLOT);
    EXPECT_EQ(dbRecordCount(0), 0);
    dbInit(0, nullptr, folder.path().c_str());
}

} // namespace
