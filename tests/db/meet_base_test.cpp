// Meet base records in wkbase: texts and values by id, records beyond the
// end, the data version stored on the first write, and texts that keep every
// character of code page 1252 that the OEM page holds across saves.
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"

#include <cstring>
#include <string>

namespace {

class MeetBase : public MeetFolderTest {
  protected:
    // The base record's text through meetGetBase, or "<result>" on failure.
    static std::string baseText(int slot, int id)
    {
        char buffer[100];
        int length = -1;
        int32_t value = -5;
        int size = -1;
        const int result = meetGetBase(slot, id, buffer, sizeof buffer, &length, &value, &size);
        if (result != 0) {
            EXPECT_STREQ(buffer, "");
            EXPECT_EQ(length, 0);
            EXPECT_EQ(value, 0);
            EXPECT_EQ(size, 0);
            return "<" + std::to_string(result) + ">";
        }
        EXPECT_EQ(length, static_cast<int>(std::strlen(buffer)));
        EXPECT_EQ(size, id / 100 == 1 ? 80 : 4);
        if (id / 100 == 1) {
            EXPECT_EQ(value, -1);
        }
        return buffer;
    }

    // Fills wkbase with n blank records.
    static void blankRecords(int32_t n)
    {
        const int s = dbOpenTable(TBL_WKBASE, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        ASSERT_EQ(dbGoOrAppend(s, n), n);
        tableClose(s);
    }
};

TEST_F(MeetBase, FirstWriteOfANewMeetStoresTheDataVersion)
{
    int32_t version = 0;
    EXPECT_EQ(baseText(-1, MB_TITLE1), "<-20>"); // creates the empty table
    EXPECT_EQ(meetGetValue(MS_DATA_VERSION, &version), 0);

    EXPECT_EQ(meetSetBase(-1, MB_TITLE1, "Stadtmeisterschaften", 20, 0), 0);
    EXPECT_EQ(meetGetValue(MS_DATA_VERSION, &version), 1);
    EXPECT_EQ(version, 2640);

    // Later writes leave a changed version alone.
    ASSERT_EQ(meetSetValue(MS_DATA_VERSION, 2500), 1);
    EXPECT_EQ(meetSetBaseValue(-1, MB_LANES, 8), 0);
    EXPECT_EQ(meetGetValue(MS_DATA_VERSION, &version), 1);
    EXPECT_EQ(version, 2500);
}

TEST_F(MeetBase, TextsAndValuesByIdOnOneRecord)
{
    ASSERT_EQ(meetSetBaseValue(-1, MB_LANES, 8), 0);
    ASSERT_EQ(meetSetBase(-1, 101, "  Titel  ", 9, 0), 0);       // record 1 holds both
    ASSERT_EQ(meetSetBase(-1, MB_POOL_LENGTH, "50 m", 4, 0), 0); // digits of the text
    ASSERT_EQ(meetSetBase(-1, MB_YEAR, nullptr, 0, 2026), 0);
    ASSERT_EQ(meetSetBase(-1, MB_ORGANISER, "Schwimmverein Nord", 8, 0), 0); // first 8 only

    EXPECT_EQ(baseText(-1, MB_TITLE1), "  Titel"); // trailing blanks trimmed
    EXPECT_EQ(baseText(-1, MB_LANES), "8");
    EXPECT_EQ(meetGetBaseValue(-1, MB_LANES, -1), 8);
    EXPECT_EQ(meetGetBaseValue(-1, MB_POOL_LENGTH, -1), 50);
    EXPECT_EQ(meetGetBaseValue(-1, MB_YEAR, -1), 2026);
    EXPECT_EQ(baseText(-1, MB_ORGANISER), "Schwimmv");
    EXPECT_EQ(baseText(-1, MB_TITLE2), ""); // appended blank record
    EXPECT_EQ(meetGetBaseValue(-1, MB_WATER_TEMP, -1), 0);
    EXPECT_EQ(meetGetBaseValue(-1, MB_MEET_TYPE, -1), -1); // record 8 does not exist
    EXPECT_EQ(meetGetBaseValue(-1, 200, -1), -1);          // record 0 neither

    // Through a slot the caller holds, which stays open.
    const int s = dbOpenTable(TBL_WKBASE, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    EXPECT_EQ(baseText(s, MB_TITLE1), "  Titel");
    EXPECT_EQ(meetSetBaseValue(s, MB_TIMING, 1), 0);
    EXPECT_EQ(meetGetBaseValue(s, MB_TIMING, -1), 1);
    EXPECT_EQ(dbSlotTableCode(s), TBL_WKBASE);
    tableClose(s);

    // A slot holding another table, or none, is refused.
    const int other = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(other, 0);
    EXPECT_EQ(baseText(other, MB_TITLE1), "<-2>");
    EXPECT_EQ(meetSetBaseValue(other, MB_LANES, 6), -2);
    tableClose(other);
    EXPECT_EQ(meetGetBaseValue(7, MB_LANES, -1), -1);
    EXPECT_EQ(meetGetBaseValue(-1, MB_LANES, -1), 8);
}

TEST_F(MeetBase, RecordsBeyondTheEnd)
{
    blankRecords(20);
    EXPECT_EQ(baseText(-1, MB_MEET_CITY), "<-20>");
    EXPECT_EQ(meetSetBase(-1, MB_MEET_CITY, "Bremen", 6, 0), 0);
    const int s = dbOpenTable(TBL_WKBASE, DB_OPEN_ONLY, 0, nullptr);
    EXPECT_EQ(dbRecordCount(s), 31);
    EXPECT_EQ(text(s, 30, BASE_TEXT), "");
    EXPECT_EQ(text(s, 31, BASE_TEXT), "Bremen");
    tableClose(s);
    EXPECT_EQ(baseText(-1, MB_MEET_CITY), "Bremen");
}

// Texts used to be converted to OEM only for the German umlauts on writing
// but with the whole OEM page on reading, so "Genève" lost its accent on
// every save, and the caller's buffer was converted in place.
TEST_F(MeetBase, TextsKeepTheirCharactersAndTheCallersBuffer)
{
    char title[] = "Gen\xE8ve \xC5rhus M\xFCnster \xDF \xA9";
    const std::string original = title;
    for (int save = 0; save < 3; ++save) {
        const std::string read = baseText(-1, MB_POOL_TOWN);
        const std::string next = save == 0 ? original : read;
        ASSERT_EQ(meetSetBase(-1, MB_POOL_TOWN, save == 0 ? title : next.c_str(),
                              static_cast<int>(next.size()), 0),
                  0);
        EXPECT_EQ(baseText(-1, MB_POOL_TOWN), original) << "save " << save;
    }
    EXPECT_EQ(std::string(title), original);

    // Stored in code page 850: è is 0x8A, Å 0x8F, ü 0x81, ß 0xE1, © 0xB8.
    const int s = dbOpenTable(TBL_WKBASE, DB_OPEN_ONLY, 0, nullptr);
    DbfTable* t = dbTableSlots()[s].data;
    ASSERT_EQ(dbfGo(t, MB_POOL_TOWN % 100), DBF_OK);
    const std::string stored =
        std::string(dbfFieldStr(dbfFieldJ(t, BASE_TEXT))).substr(0, original.size());
    EXPECT_EQ(stored, "Gen\x8Ave \x8Frhus M\x81nster \xE1 \xB8");
    tableClose(s);
}

} // namespace
