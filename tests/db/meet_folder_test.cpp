// A meet folder written by one build and read by the other: the native test
// writes a small meet into the build tree (with its own reading of it in
// "expected.txt"); the same test in the win tree reads that folder under
// Wine through drive Z: and must see the same. Without the native folder
// the win tree writes one itself.
#include "db/dbschema.h"
#include "db/tablefields.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct FixtureTable {
    int code;
    const char* key;
};
const FixtureTable kTables[] = {{TBL_WKDEF, nullptr},    {TBL_WKABS, nullptr},
                                {TBL_WKVEREIN, nullptr}, {TBL_WKPERSON, nullptr},
                                {TBL_WKMELD, nullptr},   {TBL_WR, "1"}};

// The program path of the native fixture folder: drive Z: is the root of the
// host's file system, natively as under Wine.
std::string fixtureFolder()
{
    std::string path = "Z:" + std::string(TV_DB_FIXTURE_DIR);
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return path;
}

void writeMeet()
{
    int s = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 1, nullptr);
    const char* keys[] = {"1", "12", "3/4"};
    for (int r = 1; r <= 3; ++r) {
        dbWriteFieldText(s, TBL_WKDEF, r, WK_ABS, "", 1);
        dbWriteFieldText(s, TBL_WKDEF, r, WK_NR, keys[r - 1], 0);
        dbWriteFieldText(s, TBL_WKDEF, r, WK_MGELD, r == 1 ? "12,5" : "0.75", 0);
        dbWriteFieldText(s, TBL_WKDEF, r, WK_ZUSATZ,
                         "Brust \xFC"
                         "ber 100 m",
                         0);
    }
    tableClose(s);
    s = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
    dbWriteFieldText(s, TBL_WKABS, 1, ABS_NUMBER, "", 1);
    dbWriteFieldText(s, TBL_WKABS, 1, ABS_DATE, "15.03.2024", 0);
    dbWriteFieldText(s, TBL_WKABS, 1, ABS_START, "09:30", 0);
    dbWriteMemo(s, TBL_WKABS, 1, ABS_MEMO, "Einla\xDF 8 Uhr\r\nK\xFCr: 50 m");
    dbWriteFieldText(s, TBL_WKABS, 2, ABS_NUMBER, "", 2);
    tableClose(s);
    s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    dbWriteNumber(s, 1, VER_ID, 10);
    dbWriteText(s, 1, VER_NAME, "SV W\xFCrzburg 05");
    dbWriteFieldText(s, TBL_WKVEREIN, 1, VER_FEE, "123,45", 0);
    dbWriteText(s, 1, VER_NATION, "GER");
    tableClose(s);
    s = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
    const char* names[] = {"M\xFCller", "\xD6zt\xFCrk",
                           "Stra\xDF"
                           "e"};
    for (int r = 1; r <= 3; ++r) {
        dbWriteNumber(s, r, PER_ID, r);
        dbWriteNumber(s, r, PER_CLUB, 10);
        dbWriteText(s, r, PER_LAST_NAME, names[r - 1]);
        dbWriteText(s, r, PER_GENDER, r == 2 ? "W" : "M");
        dbWriteNumber(s, r, PER_BIRTH_YEAR, 2008 + r);
    }
    dbGoRecord(s, 3, 0, 0);
    dbDeleteRecord(s); // marked, not packed
    tableClose(s);
    s = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
    for (int r = 1; r <= 4; ++r) {
        dbWriteNumber(s, r, MEL_ID, r);
        dbWriteNumber(s, r, MEL_CLUB, 10);
        dbWriteNumber(s, r, MEL_PERSON, r % 2 + 1);
        dbWriteText(s, r, MEL_EVENT, keys[r % 3]);
        dbWriteNumber(s, r, MEL_TIME, 6000 + r);
    }
    tableClose(s);
    s = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, "1");
    dbWriteNumber(s, 1, RES_ID, 1);
    dbWriteNumber(s, 1, RES_TIME, 6512);
    dbWriteText(s, 1, RES_EVENT, "1");
    tableClose(s);
}

// Every field of every record of the fixture's tables as the table layer
// reads it, one line each.
std::string readMeet()
{
    dbSetNumbersAsText(1);
    std::ostringstream out;
    for (const FixtureTable& t : kTables) {
        const int slot = dbOpenTable(t.code, DB_OPEN_ONLY, 0, t.key);
        out << "table " << t.code << " " << (t.key ? t.key : "-") << " slot " << slot << " records "
            << dbRecordCount(slot) << "\n";
        for (int32_t r = 1; r <= dbRecordCount(slot); ++r) {
            dbGoRecord(slot, r, 0, 0);
            out << "record " << r << (dbfDeleted(dbTableSlots()[slot].data) ? " deleted" : "")
                << "\n";
            for (int j = 1; j <= dbFieldCount(slot); ++j) {
                char text[1024];
                int32_t number = 0;
                const int32_t got = dbReadField(slot, t.code, r, j, text, sizeof text, &number);
                if (text[0] != 0 || number != 0)
                    out << "  " << j << " [" << got << "] " << text << " | " << number << "\n";
            }
        }
        tableClose(slot);
    }
    dbSetNumbersAsText(0);
    return out.str();
}

// What both builds must see, whatever else the dump holds.
void expectKnownValues(const std::string& dump)
{
    for (const char* line :
         {"  3 [1] M\xFCller | 6", "  3 [2] \xD6zt\xFCrk | 6", "  2 [1] 15.03.2024 | 10",
          "  2 [2]   .  . | 6", "  10 [1] Einla\xDF 8 Uhr\r\nK\xFCr: 50 m | 23",
          "  22 [1]  12.50 | 6", "  15 [1]     123.45 | 10", "record 3 deleted",
          "table 121 1 slot 0 records 1"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << "\n" << dump;
}

class MeetFolder : public ::testing::Test {
  protected:
    void SetUp() override { uiDoubleReset(); }
    void TearDown() override
    {
        dbShutdown(0);
        EXPECT_TRUE(uiDoubleCalls("msgBoxText").empty());
    }
};

#ifndef _WIN32

TEST_F(MeetFolder, NativeBuildWritesTheFixtureMeet)
{
    std::error_code ignored;
    fs::remove_all(TV_DB_FIXTURE_DIR, ignored);
    ASSERT_TRUE(fs::create_directories(TV_DB_FIXTURE_DIR));
    dbInit(0, nullptr, fixtureFolder().c_str());
    writeMeet();
    const std::string dump = readMeet();
    expectKnownValues(dump);
    std::ofstream(fs::path(TV_DB_FIXTURE_DIR) / "expected.txt", std::ios::binary) << dump;
    dbShutdown(0);
    EXPECT_FALSE(fs::exists(fs::path(TV_DB_FIXTURE_DIR) / "wkdef.mdx"));
    EXPECT_TRUE(fs::exists(fs::path(TV_DB_FIXTURE_DIR) / "w_____1r.dbf"));
}

#else

TEST_F(MeetFolder, WineReadsTheMeetTheNativeBuildWrote)
{
    const fs::path expectedFile =
        fs::path("Z:/") / (std::string(TV_DB_FIXTURE_DIR).substr(1) + "/expected.txt");
    std::ifstream in(expectedFile, std::ios::binary);
    if (!in) {
        // The native tree has not run: write the meet here and read it back.
        TestFolder folder;
        dbInit(0, nullptr, folder.path().c_str());
        writeMeet();
        dbShutdown(0);
        dbInit(0, nullptr, folder.path().c_str());
        expectKnownValues(readMeet());
        return;
    }
    std::ostringstream expected;
    expected << in.rdbuf();
    dbInit(0, nullptr, fixtureFolder().c_str());
    const std::string dump = readMeet();
    EXPECT_EQ(dump, expected.str());
    expectKnownValues(dump);
}

#endif

} // namespace
