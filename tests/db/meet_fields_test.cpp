// Meet tables: positioning, field reads and writes by number with the code
// page conversion, trimming, dates, numbers and memos, the key filter, and
// deleting and packing.
#include "base/mem/movable.h"
#include "base/text/text.h"
#include "db/dbschema.h"
#include "db/tablefields.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"

#ifdef _WIN32
#include <windows.h>
#endif

#include <cstring>
#include <string>

namespace {

class MeetFields : public MeetTest {
  protected:
    void SetUp() override
    {
        MeetTest::SetUp();
        dbSetNumbersAsText(0);
    }

    // The stored bytes of field j in record r of the slot's table.
    static std::string storedBytes(int slot, int32_t r, int j)
    {
        DbfTable* t = dbTableSlots()[slot].data;
        EXPECT_EQ(dbfGo(t, r), DBF_OK);
        return std::string(dbfFieldStr(dbfFieldJ(t, j)));
    }

    // wkperson with persons (id, club, name) in this order.
    int persons(std::initializer_list<std::tuple<int, int, const char*>> rows)
    {
        const int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
        EXPECT_GE(slot, 0);
        int r = 0;
        for (const auto& [id, club, name] : rows) {
            ++r;
            dbWriteNumber(slot, r, PER_ID, id);
            dbWriteNumber(slot, r, PER_CLUB, club);
            dbWriteText(slot, r, PER_LAST_NAME, name);
        }
        return slot;
    }
};

TEST_F(MeetFields, ReadingBeyondTheLastRecordFindsNone)
{
    const int slot = persons({{1, 10, "Alpha"}, {2, 20, "Beta"}});
    char buffer[64] = "junk";
    int32_t number = 99;
    EXPECT_EQ(dbReadField(slot, TBL_WKPERSON, 3, PER_LAST_NAME, buffer, sizeof buffer, &number),
              DB_ERR_RECORD);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(number, 0);
    std::strcpy(buffer, "junk");
    EXPECT_EQ(dbReadText(slot, 3, PER_LAST_NAME, buffer, sizeof buffer), DB_ERR_RECORD);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(dbReadText(slot, 0x7FFFFFFF, PER_LAST_NAME, buffer, sizeof buffer), DB_ERR_RECORD);
    EXPECT_EQ(dbReadText(slot, -5, PER_LAST_NAME, buffer, sizeof buffer), DB_ERR_RECORD);
    EXPECT_EQ(dbReadNumber(slot, 3, PER_ID, &number), DB_ERR_RECORD);
    EXPECT_EQ(dbGetNumber(slot, 3, PER_ID), 0);
    // Bad slots, another code, a field outside the layout.
    EXPECT_EQ(dbReadField(slot, TBL_WKDEF, 1, PER_LAST_NAME, buffer, sizeof buffer, &number),
              DB_ERR_SLOT);
    EXPECT_EQ(dbReadField(7, TBL_WKPERSON, 1, PER_LAST_NAME, buffer, sizeof buffer, &number),
              DB_ERR_SLOT);
    EXPECT_EQ(dbReadText(12, 1, PER_LAST_NAME, buffer, sizeof buffer), DB_ERR_SLOT);
    EXPECT_EQ(dbReadNumber(-1, 1, PER_ID, &number), DB_ERR_SLOT);
    EXPECT_EQ(dbReadField(slot, TBL_WKPERSON, 2, 30, buffer, sizeof buffer, &number), 2);
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(number, 0);
    // A negative slot opens the table for the call; no record 0 there.
    EXPECT_EQ(dbReadField(-1, TBL_WKPERSON, 2, PER_LAST_NAME, buffer, sizeof buffer, &number), 2);
    EXPECT_STREQ(buffer, "Beta");
    EXPECT_EQ(dbReadField(-1, TBL_WKPERSON, 0, PER_LAST_NAME, buffer, sizeof buffer, &number),
              DB_ERR_RECORD);
    EXPECT_EQ(dbReadField(-1, TBL_WKAK, 1, AK_ID, buffer, sizeof buffer, &number), DB_ERR_SLOT);
    EXPECT_EQ(dbTableSlots()[slot].refCount, 1);
    EXPECT_FALSE(folder.exists("wkak.dbf"));
    tableClose(slot);
}

TEST_F(MeetFields, WritesAppendUpToTheRecordTheyName)
{
    const int slot = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
    EXPECT_EQ(dbWriteFieldText(slot, TBL_WKDEF, 5, WK_NR, "1a", 0), 5);
    EXPECT_EQ(dbRecordCount(slot), 5);
    EXPECT_EQ(text(slot, 5, WK_NR), "1a");
    EXPECT_EQ(text(slot, 4, WK_NR), "");
    // n of 0 (or below) appends one record.
    EXPECT_EQ(dbWriteFieldText(slot, TBL_WKDEF, 0, WK_NR, "2", 0), 6);
    EXPECT_EQ(dbWriteNumber(slot, -1, WK_ABS, 3), 7);
    EXPECT_EQ(dbGetNumber(slot, 7, WK_ABS), 3);
    // n = -2 writes the current record.
    EXPECT_EQ(dbGoRecord(slot, 2, 0, 0), 2);
    EXPECT_EQ(dbWriteText(slot, -2, WK_NR, "cur"), 2);
    EXPECT_EQ(text(slot, 2, WK_NR), "cur");
    // Numbers are fit to the field: "WkzMgeld" N 6.2 from a decimal text.
    EXPECT_EQ(dbWriteFieldText(slot, TBL_WKDEF, 1, WK_MGELD, "12,5", 0), 1);
    EXPECT_EQ(storedBytes(slot, 1, 22), " 12.50");
    char buffer[32];
    int32_t number = 0;
    EXPECT_EQ(dbReadField(slot, TBL_WKDEF, 1, WK_MGELD, buffer, sizeof buffer, &number), 1);
    EXPECT_STREQ(buffer, " 12.50");
    EXPECT_EQ(number, 6);
    EXPECT_EQ(dbWriteFieldText(slot, TBL_WKDEF, 1, WK_MGELD, "3.25", 0), 1);
    EXPECT_EQ(storedBytes(slot, 1, 22), "  3.25");
    // Integers come from the number argument; the text is ignored.
    EXPECT_EQ(dbWriteFieldText(slot, TBL_WKDEF, 1, WK_ABS, "9", 4), 1);
    EXPECT_EQ(dbReadField(slot, TBL_WKDEF, 1, WK_ABS, buffer, sizeof buffer, &number), 1);
    EXPECT_EQ(number, 4);
    EXPECT_STREQ(buffer, "");
    dbSetNumbersAsText(1);
    EXPECT_EQ(dbReadField(slot, TBL_WKDEF, 1, WK_ABS, buffer, sizeof buffer, &number), 1);
    EXPECT_STREQ(buffer, " 4");
    dbSetNumbersAsText(2); // only 1 turns it on
    EXPECT_EQ(dbReadField(slot, TBL_WKDEF, 1, WK_ABS, buffer, sizeof buffer, &number), 1);
    EXPECT_STREQ(buffer, "");
    // dbWriteNumber leaves other fields alone; field numbers outside the
    // layout write nothing but still reach the record.
    EXPECT_EQ(dbWriteNumber(slot, 1, WK_NR, 77), 1);
    EXPECT_EQ(text(slot, 1, WK_NR), "");
    EXPECT_EQ(dbWriteFieldText(slot, TBL_WKDEF, 8, 67, "x", 1), 8);
    EXPECT_EQ(dbReadNumber(slot, 1, WK_NR, &number), 1);
    EXPECT_EQ(number, 0);
    EXPECT_EQ(dbWriteNumber(11, 1, 1, 1), 0);
    EXPECT_EQ(dbWriteText(-1, 1, 1, "1"), 0);
    EXPECT_EQ(dbWriteFieldText(slot, TBL_WKAK, 1, AK_ID, "", 1), DB_ERR_SLOT);
    tableClose(slot);

    // A negative slot creates the table for the write and closes it again.
    EXPECT_EQ(dbWriteFieldText(-1, TBL_WKAK, 2, AK_TEXT, "Jahrgang", 0), 2);
    EXPECT_EQ(dbSlotTableCode(0), 0);
    EXPECT_TRUE(folder.exists("wkak.dbf"));
    char akText[40];
    EXPECT_EQ(dbReadField(-1, TBL_WKAK, 2, AK_TEXT, akText, sizeof akText, &number), 2);
    EXPECT_STREQ(akText, "Jahrgang");
}

TEST_F(MeetFields, DatesTravelAsDayMonthYear)
{
    const int slot = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
    EXPECT_EQ(dbWriteFieldText(slot, TBL_WKABS, 1, ABS_DATE, "15.03.2024", 0), 1);
    EXPECT_EQ(storedBytes(slot, 1, 2), "20240315");
    EXPECT_EQ(text(slot, 1, ABS_DATE), "15.03.2024");
    char buffer[32];
    int32_t number = 0;
    EXPECT_EQ(dbReadField(slot, TBL_WKABS, 1, ABS_DATE, buffer, sizeof buffer, &number), 1);
    EXPECT_STREQ(buffer, "15.03.2024");
    EXPECT_EQ(number, 10);
    // An empty date reads as blank, blank, point, blank, blank, point.
    EXPECT_EQ(dbWriteNumber(slot, 2, ABS_NUMBER, 2), 2);
    EXPECT_EQ(text(slot, 2, ABS_DATE), "  .  .");
    DbfField* date = dbfFieldJ(dbTableSlots()[slot].data, 2);
    EXPECT_EQ(dbDateToText(date, buffer, sizeof buffer, 2), 10);
    EXPECT_STREQ(buffer, "  .  .    ");

    // Dates are checked before they are written: nothing is stored and no
    // record is appended for a text that is not a date.
    for (const char* bad : {"31.02.2024", "15.03.24", "15/03/2024", "abc", "00.00.0000"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(dbWriteFieldText(slot, TBL_WKABS, 5, ABS_DATE, bad, 0), 0);
        EXPECT_EQ(dbWriteFieldText(slot, TBL_WKABS, 1, ABS_DATE, bad, 0), 0);
        EXPECT_EQ(dbWriteText(slot, 1, ABS_DATE, bad), 0);
        EXPECT_EQ(dbRecordCount(slot), 2);
        EXPECT_EQ(storedBytes(slot, 1, 2), "20240315");
    }
    ASSERT_EQ(dbGoRecord(slot, 1, 0, 0), 1);
    EXPECT_EQ(dbTextToDate(date, "30.02.2024"), 0);
    EXPECT_EQ(dbTextToDate(date, "29.02.2024"), 1);
    EXPECT_EQ(storedBytes(slot, 1, 2), "20240229");
    // A short day or month no longer shifts the year into the month.
    EXPECT_EQ(dbWriteFieldText(slot, TBL_WKABS, 1, ABS_DATE, "1.3.2024", 0), 1);
    EXPECT_EQ(storedBytes(slot, 1, 2), "20240301");
    // The stored form for dbWriteText; an empty text clears.
    EXPECT_EQ(dbWriteText(slot, 1, ABS_DATE, "20231231"), 1);
    EXPECT_EQ(text(slot, 1, ABS_DATE), "31.12.2023");
    EXPECT_EQ(dbWriteText(slot, 1, ABS_DATE, "20231232"), 0);
    EXPECT_EQ(dbWriteFieldText(slot, TBL_WKABS, 1, ABS_DATE, "", 0), 1);
    EXPECT_EQ(storedBytes(slot, 1, 2), "        ");
    // Other fields are untouched by dbTextToDate, and read as stored.
    DbfField* begin = dbfFieldJ(dbTableSlots()[slot].data, 6);
    EXPECT_EQ(dbTextToDate(begin, "01.01.2024"), 1);
    EXPECT_EQ(dbWriteText(slot, 1, ABS_START, "09:30"), 1);
    EXPECT_EQ(dbDateToText(begin, buffer, sizeof buffer, 0), 5);
    EXPECT_STREQ(buffer, "09:30");
    tableClose(slot);
}

TEST_F(MeetFields, TextsAreStoredInOemAndTrimmed)
{
    const int slot = persons({{1, 1, "M\xFCller-\xC4\xDF"}});
    // Stored in code page 850 with blanks to the width.
    EXPECT_EQ(storedBytes(slot, 1, 3), "M\x81ller-\x8E\xE1" + std::string(21, ' '));
    EXPECT_EQ(text(slot, 1, PER_LAST_NAME), "M\xFCller-\xC4\xDF");
    char buffer[64];
    int32_t number = 0;
    EXPECT_EQ(dbReadField(slot, TBL_WKPERSON, 1, PER_LAST_NAME, buffer, sizeof buffer, &number), 1);
    EXPECT_STREQ(buffer, "M\xFCller-\xC4\xDF");
    EXPECT_EQ(number, 9);
    // Trimming removes blanks and control characters from the end and stops
    // at a byte of 0x80 or above; mode 2 keeps everything.
    DbfTable* t = dbTableSlots()[slot].data;
    ASSERT_EQ(dbfGo(t, 1), DBF_OK);
    DbfField* name = dbfFieldJ(t, PER_LAST_NAME);
    dbfAssign(name, "ab\x01 \x09");
    EXPECT_EQ(dbFieldToText(name, buffer, sizeof buffer, 0), 2);
    EXPECT_STREQ(buffer, "ab");
    dbfAssign(name, "ab \xFF ");
    EXPECT_EQ(dbFieldToText(name, buffer, sizeof buffer, 1), 4);
    EXPECT_STREQ(buffer, "ab \xA0"); // 850's 0xFF is 1252's no-break space
    EXPECT_EQ(dbFieldToText(name, buffer, sizeof buffer, 2), 30);
    dbfAssign(name, "");
    EXPECT_EQ(dbFieldToText(name, buffer, sizeof buffer, 0), 0);
    // A small buffer gets as much as fits.
    dbfAssign(name, "abcdef");
    EXPECT_EQ(dbFieldToText(name, buffer, 4, 0), 3);
    EXPECT_STREQ(buffer, "abc");
    tableClose(slot);
}

TEST_F(MeetFields, MemosInOemAndAnsi)
{
    const int slot = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
    const std::string memo = "Einla\xDF ab 8 Uhr\r\nK\xFCr  ";
    EXPECT_EQ(dbWriteMemo(slot, TBL_WKABS, 2, ABS_MEMO, memo.c_str()), 0);
    EXPECT_EQ(dbRecordCount(slot), 2);
    char* oem = nullptr;
    int32_t length = 0;
    EXPECT_EQ(dbReadMemo(slot, TBL_WKABS, 2, ABS_MEMO, &oem, &length), 2);
    ASSERT_NE(oem, nullptr);
    EXPECT_EQ(std::string(oem, length), "Einla\xE1 ab 8 Uhr\r\nK\x81r  ");
    strFree(oem);
    char* ansi = dbReadMemoText(slot, TBL_WKABS, 2, ABS_MEMO);
    ASSERT_NE(ansi, nullptr);
    EXPECT_EQ(std::string(ansi), memo);
    strFree(ansi);
    MemHandle block = dbReadMemoGlobal(-1, TBL_WKABS, 2, ABS_MEMO);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(std::string(static_cast<const char*>(memLock(block))), memo);
    memUnlock(block);
    memFree(block);
    // dbReadField gives the memo trimmed.
    char buffer[64];
    int32_t number = 0;
    EXPECT_EQ(dbReadField(slot, TBL_WKABS, 2, ABS_MEMO, buffer, sizeof buffer, &number), 2);
    EXPECT_STREQ(buffer, "Einla\xDF ab 8 Uhr\r\nK\xFCr");
    // Empty memos, other fields and missing records.
    EXPECT_EQ(dbReadMemoText(slot, TBL_WKABS, 1, ABS_MEMO), nullptr);
    EXPECT_EQ(dbReadMemoText(slot, TBL_WKABS, 2, ABS_JUDGES_MEMO), nullptr);
    EXPECT_EQ(dbReadMemoGlobal(slot, TBL_WKABS, 3, ABS_MEMO), nullptr);
    EXPECT_EQ(dbReadMemo(slot, TBL_WKABS, 2, ABS_NOTE, &oem, &length), 2);
    EXPECT_EQ(oem, nullptr);
    EXPECT_EQ(dbReadMemo(slot, TBL_WKABS, 3, ABS_MEMO, &oem, &length), DB_ERR_RECORD);
    EXPECT_EQ(dbWriteMemo(slot, TBL_WKDEF, 1, ABS_MEMO, "x"), DB_ERR_SLOT);
    // A new memo replaces the old one; an empty one removes it.
    EXPECT_EQ(dbWriteMemo(slot, TBL_WKABS, 2, ABS_MEMO, "neu"), 0);
    EXPECT_EQ(dbWriteMemo(slot, TBL_WKABS, 2, ABS_JUDGES_MEMO, "Kari"), 0);
    tableClose(slot);
    ansi = dbReadMemoText(-1, TBL_WKABS, 2, ABS_MEMO);
    EXPECT_STREQ(ansi, "neu");
    strFree(ansi);
    EXPECT_EQ(dbWriteMemo(-1, TBL_WKABS, 2, ABS_MEMO, ""), 0);
    EXPECT_EQ(dbReadMemoText(-1, TBL_WKABS, 2, ABS_MEMO), nullptr);
    ansi = dbReadMemoText(-1, TBL_WKABS, 2, ABS_JUDGES_MEMO);
    EXPECT_STREQ(ansi, "Kari");
    strFree(ansi);
}

#ifdef _WIN32
TEST_F(MeetFields, MemosToAndFromAWindow)
{
    HWND edit = CreateWindowA("EDIT", "", ES_MULTILINE, 0, 0, 100, 100, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
    SetWindowTextA(edit, "Zeile 1\r\nGr\xFC\xDF"
                         "e");
    EXPECT_EQ(
        dbWindowToMemo(-1, TBL_WKABS, 1, ABS_JUDGES_MEMO, reinterpret_cast<WindowHandle>(edit)), 0);
    SetWindowTextA(edit, "anders");
    EXPECT_EQ(
        dbMemoToWindow(-1, TBL_WKABS, 1, ABS_JUDGES_MEMO, reinterpret_cast<WindowHandle>(edit)), 1);
    char buffer[64];
    GetWindowTextA(edit, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "Zeile 1\r\nGr\xFC\xDF"
                         "e");
    EXPECT_EQ(dbMemoToWindow(-1, TBL_WKABS, 1, ABS_MEMO, reinterpret_cast<WindowHandle>(edit)), 1);
    GetWindowTextA(edit, buffer, sizeof buffer);
    EXPECT_STREQ(buffer, "");
    DestroyWindow(edit);
}
#endif

TEST_F(MeetFields, PositioningByOrderFilterAndOffset)
{
    const int slot =
        persons({{1, 10, "A"}, {2, 20, "B"}, {3, 10, "C"}, {4, 30, "D"}, {5, 10, "E"}});
    EXPECT_EQ(dbGoRecord(slot, 3, 0, 0), 3);
    EXPECT_EQ(dbGoRecord(slot, -2, 0, 0), 3);
    EXPECT_EQ(dbGoRecord(slot, 0, 1, 0), 4);
    EXPECT_EQ(dbGoRecord(slot, 6, 1, 0), 0);
    EXPECT_EQ(dbTableSlots()[slot].currentRecord, 0);
    EXPECT_EQ(dbGoRecord(slot, 5, 1, 0), 5);
    EXPECT_EQ(dbGoRecord(slot, 0, 1, 0), 0); // past the end
    // The record offset is added where records are counted.
    dbSetRecordOffset(2);
    EXPECT_EQ(dbGoRecord(slot, 1, 1, 0), 3);
    EXPECT_EQ(text(slot, 1, PER_LAST_NAME), "C");
    EXPECT_EQ(dbGoRecord(slot, 4, 1, 0), 0);
    // Opening a table resets it.
    const int other = dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr);
    EXPECT_EQ(dbGoRecord(slot, 1, 1, 0), 1);
    tableClose(other);

    // The key filter: numeric fields only.
    EXPECT_FALSE(dbHasKeyFilter(slot));
    dbTableSlots()[slot].gridAnchor = 7;
    EXPECT_EQ(dbSetKeyFilter(slot, PER_LAST_NAME, 10), 0);
    EXPECT_EQ(dbTableSlots()[slot].gridAnchor, 0);
    EXPECT_EQ(dbCountFiltered(slot), 5);
    EXPECT_EQ(dbFirstFiltered(slot), 1);
    EXPECT_EQ(dbSetKeyFilter(slot, PER_CLUB, 10), 1);
    EXPECT_TRUE(dbHasKeyFilter(slot));
    EXPECT_EQ(dbTableSlots()[slot].keyField, 2);
    EXPECT_EQ(dbCountFiltered(slot), 3);
    EXPECT_EQ(dbFirstFiltered(slot), 1);
    EXPECT_EQ(dbNextFiltered(slot), 3);
    EXPECT_EQ(dbNextFiltered(slot), 5);
    EXPECT_EQ(dbNextFiltered(slot), 0);
    EXPECT_EQ(dbGoRecord(slot, 2, 1, 1), 3);
    EXPECT_EQ(dbGoRecord(slot, 0, 1, 1), 5);
    EXPECT_EQ(dbGoRecord(slot, 4, 1, 1), 0);
    EXPECT_EQ(dbGoRecord(slot, 2, 0, 0), 2); // filter mode 0 ignores it
    EXPECT_EQ(dbSetKeyFilter(slot, PER_CLUB, 99), 1);
    EXPECT_EQ(dbFirstFiltered(slot), 0);
    EXPECT_EQ(dbCountFiltered(slot), 0);
    EXPECT_EQ(dbSetKeyFilter(slot, 0, 10), 0);
    EXPECT_EQ(dbSetKeyFilter(slot, 40, 10), 0);
    EXPECT_FALSE(dbHasKeyFilter(slot));
    EXPECT_EQ(dbCountFiltered(slot), 5);
    EXPECT_EQ(dbCountFiltered(9), -1);
    EXPECT_EQ(dbFirstFiltered(9), DB_ERR_SLOT);
    EXPECT_EQ(dbSetKeyFilter(9, PER_CLUB, 1), 0);
    EXPECT_EQ(dbRecordCount(slot), 5);
    EXPECT_EQ(dbFieldCount(slot), 29);
    EXPECT_EQ(dbRowBufferSize(slot), dbfRecWidth(dbTableSlots()[slot].data) + 29);
    EXPECT_EQ(dbRowBufferSize(-1), -1);
    tableClose(slot);
}

TEST_F(MeetFields, DeletingAndPacking)
{
    int slot = persons({{1, 10, "A"}, {2, 20, "B"}, {3, 10, "C"}, {4, 30, "D"}, {5, 10, "E"}});
    EXPECT_EQ(dbDeleteWhere(slot, PER_CLUB, 10), 0);
    EXPECT_EQ(dbTableSlots()[slot].currentRecord, 1);
    EXPECT_EQ(dbRecordCount(slot), 2);
    EXPECT_EQ(text(slot, 1, PER_LAST_NAME), "B");
    EXPECT_EQ(text(slot, 2, PER_LAST_NAME), "D");
    // Fields that are not integers, empty tables and bad slots.
    EXPECT_EQ(dbDeleteWhere(slot, PER_LAST_NAME, 0), DB_ERR_SLOT);
    EXPECT_EQ(dbDeleteWhere(slot, 99, 0), DB_ERR_SLOT);
    EXPECT_EQ(dbDeleteWhere(slot, -1, 20), 0);
    EXPECT_EQ(dbDeleteWhere(slot, PER_CLUB, -1), 0);
    EXPECT_EQ(dbDeleteWhere(-1, PER_CLUB, 20), 0);
    EXPECT_EQ(dbDeleteWhere(8, PER_CLUB, 20), DB_ERR_SLOT);
    EXPECT_EQ(dbRecordCount(slot), 2);
    // Clearing sets the field to 0 and deletes nothing.
    EXPECT_EQ(dbClearWhere(slot, PER_CLUB, 30), 0);
    EXPECT_EQ(dbGetNumber(slot, 2, PER_CLUB), 0);
    EXPECT_EQ(dbGetNumber(slot, 1, PER_CLUB), 20);
    EXPECT_EQ(dbClearWhere(slot, PER_LAST_NAME, 30), DB_ERR_SLOT);
    EXPECT_EQ(dbRecordCount(slot), 2);
    tableClose(slot);

    // A field with decimals is refused and nothing is deleted.
    slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    dbWriteFieldText(slot, TBL_WKVEREIN, 1, VER_FEE, "0", 0);
    EXPECT_EQ(dbDeleteWhere(slot, VER_FEE, 0), DB_ERR_SLOT);
    EXPECT_EQ(dbRecordCount(slot), 1);
    tableClose(slot);
    slot = dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr);
    EXPECT_EQ(dbDeleteWhere(slot, AK_ID, 0), DB_ERR_SLOT); // empty table
    EXPECT_EQ(dbClearWhere(slot, AK_ID, 0), DB_ERR_SLOT);
    tableClose(slot);

    // Ranges: records beyond the last are counted as a failed positioning,
    // the others are deleted all the same.
    slot = persons({{1, 1, "A"}, {2, 1, "B"}, {3, 1, "C"}, {4, 1, "D"}});
    EXPECT_EQ(dbDeleteRecordRange(slot, 2, 2, 0), 0);
    EXPECT_EQ(dbRecordCount(slot), 4);
    EXPECT_TRUE(dbfGo(dbTableSlots()[slot].data, 2) == DBF_OK &&
                dbfDeleted(dbTableSlots()[slot].data));
    EXPECT_EQ(dbDeleteRecordRange(slot, 4, 9, 0), DB_ERR_RECORD);
    EXPECT_EQ(dbPack(slot), 0);
    EXPECT_EQ(dbRecordCount(slot), 2);
    EXPECT_EQ(text(slot, 2, PER_LAST_NAME), "C");
    EXPECT_EQ(dbDeleteRecordRange(slot, 1, 0x7FFFFFFF, 1), DB_ERR_RECORD);
    EXPECT_EQ(dbRecordCount(slot), 0);
    EXPECT_EQ(dbDeleteRecordRange(-1, 1, 1, 1), 0);
    EXPECT_EQ(dbDeleteRecordRange(9, 1, 1, 1), DB_ERR_SLOT);
    // The current record is deleted by dbDeleteRecord.
    dbWriteText(slot, 1, PER_LAST_NAME, "X");
    dbWriteText(slot, 2, PER_LAST_NAME, "Y");
    ASSERT_EQ(dbGoRecord(slot, 1, 0, 0), 1);
    EXPECT_EQ(dbDeleteRecord(slot), 1);
    EXPECT_EQ(dbDeleteRecord(9), 0);
    EXPECT_EQ(dbPack(slot), 0);
    EXPECT_EQ(text(slot, 1, PER_LAST_NAME), "Y");
    EXPECT_EQ(dbPack(9), 0);
    tableClose(slot);
}

} // namespace
