// Record transfer, the appends of clubs, persons and entries, the swim-off
// copy of an event, appending a table, ids (next free id, filling empty ids
// and the high-water mark that keeps person and club ids from being given
// twice) and table copies in memory.
#include "base/settings/ini.h"
#include "base/mem/movable.h"
#include "base/text/text.h"
#include "db/dbschema.h"
#include "db/tablefields.h"
#include "db/transfer.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fixture for the transfer tests: the helpers build a one-column table, read it back through the
// table layer or as raw bytes, and look up the id marks on disk. No test here sets expectBoxes, so
// the calls that are meant to fail must do so by their result alone: a box from the engine fails
// the test in TearDown.
class MeetTransfer : public MeetTest {
  protected:
    // Value-initialises the item first, so whatever is not set here is zero. Number and text are
    // both given because the field's type decides which of them a transfer uses.
    FieldItem item(int field, int32_t number, const char* text = "")
    {
        FieldItem i{};
        i.fieldNumber = static_cast<uint16_t>(field);
        i.number = number;
        std::strcpy(i.text, text);
        return i;
    }

    // A table of code whose integer field holds these values, record by
    // record; the slot stays open.
    int numbers(int code, int field, std::initializer_list<int32_t> values)
    {
        const int slot = dbOpenTable(code, DB_OPEN_CREATE, 0, nullptr);
        EXPECT_GE(slot, 0);
        // Records count from 1, and writing to the record after the last one appends it, so {5, 0,
        // 9, 0} makes four records.
        int32_t r = 0;
        for (const int32_t v : values)
            dbWriteNumber(slot, ++r, field, v);
        return slot;
    }

    // Goes by physical record number up to dbRecordCount, so a deleted record that is still in the
    // file keeps its place in the result.
    std::vector<int32_t> column(int slot, int field)
    {
        std::vector<int32_t> values;
        for (int32_t r = 1; r <= dbRecordCount(slot); ++r)
            values.push_back(dbGetNumber(slot, r, field));
        return values;
    }

    // The stored bytes of field j of physical record r.
    static std::string stored(int slot, int32_t r, int j)
    {
        // Reads beneath the table layer, so text stays in the table's code page and keeps its
        // padding. This moves the table's current record to r.
        DbfTable* t = dbTableSlots()[slot].data;
        EXPECT_EQ(dbfGo(t, r), DBF_OK);
        return std::string(dbfFieldStr(dbfFieldJ(t, j)));
    }

    // The high-water mark as text, so that a missing entry shows as "" and not as a number.
    std::string mark(const char* name)
    {
        char text[32] = "";
        iniFileRead((folder / "prt_set.ini").c_str(), "Ids", name, "", text, sizeof text);
        return text;
    }
};

TEST_F(MeetTransfer, WritesReadsAndFillsEmptyFields)
{
    const int slot = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
    // The last two items name field 0 and a field past the layout; both are passed over and the
    // write still succeeds.
    FieldItem write[] = {item(1, 3),
                         item(2, 0, "15.03.2024"),
                         item(9, 0, "K\xFCr 50 m"),
                         item(10, 0, "Memo \xE4"),
                         item(0, 0, "skipped"),
                         item(99, 0, "outside")};
    // Record 0 appends, and the result is the number of the record written, here 1.
    EXPECT_EQ(dbTransferRecord(slot, TBL_WKABS, 0, 0, TRANSFER_WRITE, 6, write), 1);
    // The eight bytes compared are the text without the field's trailing blanks; \xFC went in and
    // \x81 is stored.
    EXPECT_EQ(stored(slot, 1, 9).substr(0, 8), "K\x81r 50 m"); // OEM in the table

    FieldItem read[] = {item(1, 0, "left"), item(2, 0), item(9, 0), item(10, 0), item(99, 7, "x")};
    EXPECT_EQ(dbTransferRecord(slot, TBL_WKABS, 1, 0, TRANSFER_READ, 5, read), 1);
    EXPECT_EQ(read[0].number, 3);
    EXPECT_STREQ(read[0].text, "left");
    EXPECT_STREQ(read[1].text, "15.03.2024");
    // For a field read as text, number returns the length: 10 for "15.03.2024" and 8 for the next
    // text. A numeric field leaves the item's text alone, hence "left" above.
    EXPECT_EQ(read[1].number, 10);
    EXPECT_STREQ(read[2].text, "K\xFCr 50 m");
    EXPECT_EQ(read[2].number, 8);
    EXPECT_STREQ(read[3].text, "Memo \xE4");
    EXPECT_EQ(read[4].number, 7); // outside the layout: untouched

    // Mode 3: blanks with a letter stay, blanks only are filled, a number
    // other than 0 stays, 0 is filled, a missing date is filled.
    dbWriteText(slot, 2, ABS_ADMISSION, "  x");
    dbWriteText(slot, 2, ABS_WARM_UP, "   ");
    dbWriteNumber(slot, 2, ABS_PERIOD, 5);
    FieldItem fill[] = {item(3, 0, "new"), item(4, 0, "new"), item(11, 9), item(12, 9),
                        item(2, 0, "01.02.2025")};
    // The result is the record number 2, not a count: three of the five items are filled (warm-up,
    // singles and date).
    EXPECT_EQ(dbTransferRecord(slot, TBL_WKABS, 2, 0, TRANSFER_FILL_EMPTY, 5, fill), 2);
    EXPECT_EQ(text(slot, 2, ABS_ADMISSION), "  x");
    EXPECT_EQ(text(slot, 2, ABS_WARM_UP), "new");
    EXPECT_EQ(dbGetNumber(slot, 2, ABS_PERIOD), 5);
    EXPECT_EQ(dbGetNumber(slot, 2, ABS_SINGLES), 9);
    EXPECT_EQ(text(slot, 2, ABS_DATE), "01.02.2025");

    // Reading and filling need an existing record; 7 lies past the end, and the count below shows
    // that neither call appended one.
    EXPECT_EQ(dbTransferRecord(slot, TBL_WKABS, 7, 0, TRANSFER_READ, 1, read), DB_ERR_RECORD);
    EXPECT_EQ(dbTransferRecord(slot, TBL_WKABS, 7, 0, TRANSFER_FILL_EMPTY, 1, fill), DB_ERR_RECORD);
    EXPECT_EQ(dbRecordCount(slot), 2);
    // The slot holds TBL_WKABS, so a call naming another table code is refused although the slot
    // is open.
    EXPECT_EQ(dbTransferRecord(slot, TBL_WKDEF, 1, 0, TRANSFER_READ, 1, read), DB_ERR_SLOT);
    tableClose(slot);

    // A negative slot opens the table itself and never creates it.
    EXPECT_EQ(dbTransferRecord(-1, TBL_WKABS, 1, 0, TRANSFER_READ, 1, read), 1);
    // Record 0 appends here too: two records exist, so the new one is 3.
    EXPECT_EQ(dbTransferRecord(-1, TBL_WKABS, 0, 0, TRANSFER_WRITE, 1, write), 3);
    EXPECT_EQ(dbTransferRecord(-1, TBL_WKKARI, 0, 0, TRANSFER_WRITE, 1, write), DB_ERR_SLOT);
    EXPECT_FALSE(folder.exists("wkkari.dbf"));
    // Slots that the transfer opened for itself must be closed again, after the failed call as
    // well.
    for (int s = 0; s < kDbSlotCount; ++s)
        EXPECT_EQ(dbSlotTableCode(s), 0);
}

// Mode 1 takes the first gap above the smallest id: {1, 2, 3, 7} gives 4, but {2, 3, 4} gives 5
// and not 1. Mode 2 takes one more than the largest, 8 for the first set in whatever order it
// stands. Zero and negative ids do not raise the result: {0, -4} gives 1, as an empty table does.
TEST_F(MeetTransfer, NextFreeIdInBothModes)
{
    struct Case {
        int mode;
        std::initializer_list<int32_t> ids;
        int32_t next;
    };
    const Case cases[] = {
        {1, {1, 2, 3, 7}, 4}, {1, {2, 3, 4}, 5},    {1, {}, 1}, {1, {3, 0, 1, 1}, 2},
        {2, {1, 2, 3, 7}, 8}, {2, {7, 1, 2, 3}, 8}, {2, {}, 1}, {2, {0, -4}, 1},
    };
    for (const Case& c : cases) {
        const int slot = numbers(TBL_WKMELD, 1, c.ids);
        int32_t id = -1;
        EXPECT_EQ(dbNextFreeId(slot, c.mode, 1, &id), 0);
        EXPECT_EQ(id, c.next) << "mode " << c.mode << ", " << c.ids.size() << " ids";
        tableClose(slot);
        // Each case needs a new table, so index and data file go once the slot is closed. The
        // settings file stays, yet {} gives 1 right after a case that gave 8: entry ids have no
        // high-water mark.
        dbDeleteIndexFile(TBL_WKMELD, nullptr);
        removeFile("wkmeld.dbf");
    }
    const int slot = numbers(TBL_WKMELD, 1, {1});
    int32_t id = -1;
    EXPECT_EQ(dbNextFreeId(slot, 2, 4, &id), DB_ERR_NOT_NUMERIC); // MelWk is text
    EXPECT_EQ(dbNextFreeId(slot, 2, 40, &id), DB_ERR_NOT_NUMERIC);
    EXPECT_EQ(dbNextFreeId(9, 2, 1, &id), DB_ERR_SLOT);
    // The same text field that dbNextFreeId reports as not numeric comes back as DB_ERR_RECORD
    // from dbFillEmptyIds.
    EXPECT_EQ(dbFillEmptyIds(slot, 2, 4), DB_ERR_RECORD);
    EXPECT_EQ(dbFillEmptyIds(9, 2, 1), DB_ERR_SLOT);
    EXPECT_EQ(dbCollectNumbers(slot, MEL_EVENT), nullptr);
    tableClose(slot);
}

TEST_F(MeetTransfer, FillsEmptyIdsInRecordOrder)
{
    int slot = numbers(TBL_WKMELD, 1, {5, 0, 9, 0});
    // dbDeleteRecord takes no record number and works on the current record, so the move has to
    // come first.
    dbGoRecord(slot, 1, 0, 0);
    dbDeleteRecord(slot); // a deleted record keeps its id and counts
    EXPECT_EQ(dbFillEmptyIds(slot, 2, 1), 0);
    // The largest id is 9, so the empty records 2 and 4 get 10 and 11.
    EXPECT_EQ(column(slot, 1), (std::vector<int32_t>{5, 10, 9, 11}));

    MemHandle block = dbCollectNumbers(slot, MEL_ID);
    ASSERT_NE(block, nullptr);
    const auto* values = static_cast<const int32_t*>(memLock(block));
    // The block starts with the count, 4, followed by the values in record order; that is why five
    // integers are read.
    EXPECT_EQ(std::vector<int32_t>(values, values + 5), (std::vector<int32_t>{4, 5, 10, 9, 11}));
    // The caller owns the block: unlock it, then free it.
    memUnlock(block);
    memFree(block);
    tableClose(slot);

    slot = numbers(TBL_WKAK, 1, {1, 0, 4, 0, -1});
    EXPECT_EQ(dbFillEmptyIds(slot, 1, 1), 0); // the gaps first, then on from the largest
    // Records 2 and 4 take the gaps 2 and 3 between 1 and 4. Record 5 held -1, which counts as
    // empty too, and gets 5.
    EXPECT_EQ(column(slot, 1), (std::vector<int32_t>{1, 2, 4, 3, 5}));
    tableClose(slot);

    int32_t values2[] = {5, -2, 9, 0, 5};
    // The last argument picks the direction, 0 ascending and 1 descending; the duplicate 5 is kept
    // both ways.
    dbSortInts(5, values2, 0);
    EXPECT_EQ(std::vector<int32_t>(values2, values2 + 5), (std::vector<int32_t>{-2, 0, 5, 5, 9}));
    dbSortInts(5, values2, 1);
    EXPECT_EQ(std::vector<int32_t>(values2, values2 + 5), (std::vector<int32_t>{9, 5, 5, 0, -2}));
}

// A person deleted as the one with the highest id must not pass its id on:
// heat and protocol rows that still name it would go to the new person.
TEST_F(MeetTransfer, PersonAndClubIdsAreNeverGivenTwice)
{
    const int32_t club = dbAppendClub("SV Nord");
    EXPECT_EQ(club, 1);
    EXPECT_EQ(dbAppendPerson(club, "Meyer", "Anna", "W", 2010), 1);
    EXPECT_EQ(dbAppendPerson(club, "Kahn", "", nullptr, 0), 2);
    // Without a club the person is refused with 0, and the mark checked next still stands at 2.
    EXPECT_EQ(dbAppendPerson(0, "Nobody", "", "M", 2000), 0);
    EXPECT_EQ(mark("PerId"), "2");

    int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
    EXPECT_EQ(text(slot, 1, PER_LAST_NAME), "Meyer");
    EXPECT_EQ(text(slot, 1, PER_GENDER), "W");
    EXPECT_EQ(dbGetNumber(slot, 1, PER_BIRTH_YEAR), 2010);
    EXPECT_EQ(dbGetNumber(slot, 2, PER_CLUB), club);
    dbDeleteRecordRange(slot, 2, 2, 1);
    tableClose(slot);
    // The largest id left in the table is 1, so the table alone would give 2 again; the mark of 2
    // makes it 3.
    EXPECT_EQ(dbAppendPerson(club, "Neu", "", "M", 2011), 3);

    slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    dbDeleteRecordRange(slot, 1, 1, 1);
    int32_t id = 0;
    // Asking is enough to use up a club id: the mark rises to 2 although no record with that id is
    // written.
    EXPECT_EQ(dbNextFreeId(slot, 2, 1, &id), 0);
    EXPECT_EQ(id, 2);
    tableClose(slot);
    EXPECT_EQ(dbAppendClub("SV Süd"), 3); // 2 was handed out by dbNextFreeId

    // The entry names club 1, whose record was deleted above; the append does not depend on it.
    EXPECT_EQ(dbAppendEntry(club, 3, "12", 61234), 1);
    slot = dbOpenTable(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr);
    // The 1 returned by dbAppendEntry is not an id: the id field stays 0 until something like
    // dbFillEmptyIds numbers it.
    EXPECT_EQ(column(slot, 1), std::vector<int32_t>{0});
    EXPECT_EQ(dbGetNumber(slot, 1, MEL_CLUB), club);
    EXPECT_EQ(dbGetNumber(slot, 1, MEL_PERSON), 3);
    EXPECT_EQ(text(slot, 1, MEL_EVENT), "12");
    EXPECT_EQ(dbGetNumber(slot, 1, MEL_TIME), 61234);
    tableClose(slot);
}

// A meet from before the mark: the highest id any table refers to counts.
TEST_F(MeetTransfer, AMeetWithoutMarkStartsAboveEveryReference)
{
    int slot = numbers(TBL_WKPERSON, 1, {1, 5});
    tableClose(slot);
    slot = dbOpenTable(TBL_WR, DB_OPEN_CREATE, 0, "12");
    dbWriteNumber(slot, 1, RES_PERSON, 7); // ResPerson of a person deleted long ago
    dbWriteNumber(slot, 1, RES_CLUB, 4);   // ResVerein
    tableClose(slot);
    slot = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
    dbWriteNumber(slot, 1, MEL_PERSON, 6); // MelVwPer
    tableClose(slot);
    // The highest person references are 5 in the person table, 6 in the entries and 7 in the
    // results, so the new id is 8.
    EXPECT_EQ(dbAppendPerson(1, "Neu", "", "", 0), 8);
    // The result row's club 4 is the highest reference, above the club 1 of the person just added,
    // which gives 5.
    EXPECT_EQ(dbAppendClub("Verein"), 5);
    EXPECT_EQ(mark("PerId"), "8");
    EXPECT_EQ(mark("VerID"), "5");
}

TEST_F(MeetTransfer, AppendsAnEventWithItsStrokeAndGender)
{
    int slot = dbOpenTable(TBL_DEFSTR, DB_OPEN_CREATE, 0, nullptr);
    // The literal is split after \xFC because the following c is a hex digit and would be read as
    // part of the escape.
    const char* strokes[][2] = {{"S", "Schmetterling"},
                                {"R", "R\xFC"
                                      "cken"},
                                {"F", "Freistil"}};
    for (int r = 1; r <= 3; ++r) {
        dbWriteText(slot, r, DF_LETTER, strokes[r - 1][0]);
        dbWriteText(slot, r, DF_TEXT, strokes[r - 1][1]);
    }
    tableClose(slot);
    slot = dbOpenTable(TBL_DEFGES, DB_OPEN_CREATE, 0, nullptr);
    dbWriteText(slot, 1, DF_LETTER, "W");
    dbWriteText(slot, 2, DF_LETTER, "M");
    tableClose(slot);

    // Stroke and gender are stored as record numbers of these two tables. "Freistil" matches the
    // text and "f" the letter regardless of case, both giving 3; "Lagen" and 'X' are in neither
    // table and give 0, but the event is still appended.
    EXPECT_EQ(dbAppendEvent("12", 2, 1, 100, "Freistil", 'M'), 1);
    EXPECT_EQ(dbAppendEvent("13", 2, 4, 50, "f", 'W'), 2);
    EXPECT_EQ(dbAppendEvent("14", 3, 0, 200, "Lagen", 'X'), 3);
    slot = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    EXPECT_EQ(column(slot, 1), (std::vector<int32_t>{2, 2, 3}));
    EXPECT_EQ(text(slot, 1, WK_NR), "12");
    // The third argument 1 is stored as 0, while 4 is kept.
    EXPECT_EQ(column(slot, 3), (std::vector<int32_t>{0, 4, 0}));
    EXPECT_EQ(column(slot, 4), (std::vector<int32_t>{100, 50, 200}));
    EXPECT_EQ(column(slot, 5), (std::vector<int32_t>{3, 3, 0}));
    EXPECT_EQ(column(slot, 6), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(text(slot, 1, WK_WSV), "100 F M"); // completed by the event list
    EXPECT_EQ(column(slot, 7), (std::vector<int32_t>{1, 1, 1}));
    tableClose(slot);
}

TEST_F(MeetTransfer, SwimOffCopyOfAnEvent)
{
    const int slot = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
    for (int32_t r = 1; r <= 3; ++r) {
        dbWriteNumber(slot, r, WK_ABS, 2);
        dbWriteText(slot, r, WK_NR, std::to_string(r).c_str());
        dbWriteNumber(slot, r, WK_LAENGE, 100);
        dbWriteNumber(slot, r, WK_SORT, r == 1 ? 0 : 5);
        // Non-zero values, so that the copy's resets can be told from fields that were empty all
        // along.
        for (int field : {7, 20, 27, 37})
            dbWriteNumber(slot, r, field, 3);
        dbWriteFieldText(slot, TBL_WKDEF, r, WK_MGELD, "4,50", 0);
        dbWriteText(slot, r, WK_ZUSATZ, "Zusatz");
    }
    dbGoRecord(slot, 3, 0, 0);
    dbDeleteRecord(slot);

    // The 1 reports success and is not a record number; the copy itself lands in record 4.
    EXPECT_EQ(dbCopyEventAsSwimOff(slot, 1, "1A"), 1);
    EXPECT_EQ(dbCopyEventAsSwimOff(slot, 2, "2A"), 1);
    EXPECT_EQ(dbCopyEventAsSwimOff(slot, 3, "3A"), 1); // deleted: no copy
    EXPECT_EQ(dbCopyEventAsSwimOff(slot, 9, "9A"), 0);
    EXPECT_EQ(dbCopyEventAsSwimOff(dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr), 1, "X"), 0);
    // Three originals and two copies: the call for the deleted record returned 1 but added
    // nothing.
    ASSERT_EQ(dbRecordCount(slot), 5);
    EXPECT_EQ(text(slot, 4, WK_NR), "1A");
    EXPECT_EQ(dbGetNumber(slot, 4, WK_SORT), 0);
    // A sort value other than 0 is raised by 1000, so 5 becomes 1005, while 0 stays 0 in the copy
    // of record 1.
    EXPECT_EQ(dbGetNumber(slot, 5, WK_SORT), 1005);
    EXPECT_EQ(text(slot, 5, WK_NR), "2A");
    EXPECT_EQ(dbGetNumber(slot, 5, WK_ABS), 2);
    EXPECT_EQ(dbGetNumber(slot, 5, WK_LAENGE), 100);
    EXPECT_EQ(text(slot, 5, WK_ZUSATZ), "Zusatz");
    EXPECT_EQ(dbGetNumber(slot, 5, WK_LAUF_TYP), 6);
    for (int field : {20, 27, 37})
        EXPECT_EQ(dbGetNumber(slot, 5, field), 0) << field;
    // Compared as raw bytes, which tell a written zero from a blank field.
    EXPECT_EQ(stored(slot, 5, 22), "  0.00");
    EXPECT_EQ(dbGetNumber(slot, 2, WK_LAUF_TYP), 3); // the original is unchanged
}

TEST_F(MeetTransfer, AppendsATableWithItsMemos)
{
    int source = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
    for (int32_t r = 1; r <= 3; ++r) {
        dbWriteNumber(source, r, ABS_NUMBER, r);
        dbWriteMemo(source, TBL_WKABS, r, ABS_MEMO, ("Anhang " + std::to_string(r)).c_str());
    }
    dbGoRecord(source, 2, 0, 0);
    dbDeleteRecord(source);
    DbfTable* created = nullptr;
    DbIndex* none = nullptr;
    dbCreateTableFiles(TBL_WKABS, 0, 0, (folder / "wkabs2").c_str(), dbEngine(), &created, &none);
    ASSERT_NE(created, nullptr);
    // Closes the handle from the creation before the same file is opened again through a slot.
    dbfClose(created);
    const int target = dbOpenTable(TBL_NAMED, DB_OPEN_ONLY, 0, "wkabs2");
    ASSERT_GE(target, 0);
    dbWriteNumber(target, 1, ABS_NUMBER, 9);

    EXPECT_EQ(dbAppendTable(target, source), 3);
    EXPECT_EQ(dbAppendTable(-1, source), 0);
    EXPECT_EQ(dbAppendTable(target, 8), DB_ERR_SLOT);
    ASSERT_EQ(dbRecordCount(target), 3);
    // The target's own record 9 stays first, then come source records 1 and 3; the deleted record
    // 2 is skipped.
    EXPECT_EQ(column(target, ABS_NUMBER), (std::vector<int32_t>{9, 1, 3}));
    // A memo field in the table holds a reference into the memo file, so the text itself has to be
    // carried over for the target to read it.
    char* memo = dbReadMemoText(target, TBL_NAMED, 3, ABS_MEMO);
    ASSERT_NE(memo, nullptr);
    EXPECT_STREQ(memo, "Anhang 3");
    strFree(memo);
    tableClose(target);
    tableClose(source);
}

TEST_F(MeetTransfer, TableCopyOfATableWithADeletedLastRecord)
{
    EXPECT_EQ(dbTableCopyLoad(TBL_WKABS, nullptr), nullptr); // no table
    const int slot = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
    dbWriteNumber(slot, 1, ABS_NUMBER, 1);
    dbWriteFieldText(slot, TBL_WKABS, 1, ABS_DATE, "15.03.2024", 0);
    dbWriteText(slot, 1, ABS_NOTE, "  Vormittag ");
    dbWriteNumber(slot, 2, ABS_NUMBER, 2);
    dbWriteText(slot, 2, ABS_NOTE, "Nachmittag");
    dbWriteNumber(slot, 3, ABS_NUMBER, 3);
    dbWriteText(slot, 3, ABS_NOTE, "weg");
    dbGoRecord(slot, 3, 0, 0);
    dbDeleteRecord(slot);
    tableClose(slot);

    TableCopy* copy = dbTableCopyLoad(TBL_WKABS, nullptr);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->rows, 3);
    EXPECT_EQ(copy->columns, 14);
    // The deleted record still takes up a row, and record number 0 marks that row as unfilled. The
    // array counts from 0, whereas the functions below count rows and columns from 1.
    EXPECT_EQ(copy->recordNumber[2], 0);
    EXPECT_EQ(dbTableCopyIsNumeric(copy, 1, 1), 1);
    EXPECT_EQ(dbTableCopyNumber(copy, 2, 1), 2);
    EXPECT_STREQ(dbTableCopyText(copy, 1, 2), "15.03.2024");
    // Blanks are cut at both ends: the record holds "  Vormittag ".
    EXPECT_STREQ(dbTableCopyText(copy, 1, 9), "Vormittag");
    EXPECT_STREQ(dbTableCopyText(copy, 2, 2), "  .  ."); // no date, as the table layer reads it
    // A numeric cell has no text and gives null, unlike the unfilled row below, which gives "".
    EXPECT_EQ(dbTableCopyText(copy, 1, 1), nullptr);
    // The unfilled row: neither number nor text.
    EXPECT_EQ(dbTableCopyIsNumeric(copy, 3, 1), 0);
    EXPECT_EQ(dbTableCopyNumber(copy, 3, 1), -1);
    EXPECT_STREQ(dbTableCopyText(copy, 3, 9), "");

    // Text searches ignore case and return the row. 0 means not found, as for "weg", which stood
    // in the deleted record; -1 means the search itself was not possible: empty text, a numeric
    // column, a column past the 14th or no copy.
    EXPECT_EQ(dbTableCopyFindText(copy, 9, "NACHMITTAG"), 2);
    EXPECT_EQ(dbTableCopyFindText(copy, 9, "weg"), 0);
    EXPECT_EQ(dbTableCopyFindText(copy, 9, ""), -1);
    EXPECT_EQ(dbTableCopyFindText(copy, 1, "1"), -1);
    EXPECT_EQ(dbTableCopyFindText(copy, 15, "x"), -1);
    EXPECT_EQ(dbTableCopyFindText(nullptr, 9, "x"), -1);
    EXPECT_EQ(dbTableCopyFindNumber(copy, 1, 2), 2);
    EXPECT_EQ(dbTableCopyFindNumber(copy, 1, 3), 0);
    // Column 9 holds text, so a number search there gives -1 and not 0.
    EXPECT_EQ(dbTableCopyFindNumber(copy, 9, 2), -1);
    // Row 4 and column 0 lie outside the copy and give -1, where a cell that is merely not numeric
    // gives 0.
    EXPECT_EQ(dbTableCopyIsNumeric(copy, 4, 1), -1);
    EXPECT_EQ(dbTableCopyIsNumeric(copy, 1, 0), -1);
    dbTableCopyFree(copy);
    dbTableCopyFree(nullptr);
}

} // namespace
