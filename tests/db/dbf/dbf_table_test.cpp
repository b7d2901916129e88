// DBF engine: creating and opening tables, their header bytes, fields by
// name and number, positioning, records, number and text rules, memos, code
// pages, packing, the settings of the context and the hooks of the index
// layer. All on the in-memory file system.
#include "db/dbf/dbf.h"
#include "tests/db/dbf_test_util.h"
#include "tests/support/clock_double.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// The session table (wkabs): dates, texts, numbers and two memo fields.
std::vector<DbfFieldDef> sessionFields()
{
    // The widths add up to a record of 111 bytes with the deletion flag: 1 + 2 + 8 + 30 + 32 + 10
    // + 18 + 10. The header test reads descriptors by position, so AbsNr has to stay first and
    // AbsAnhang tenth.
    return {{"AbsNr", 'N', 2, 0},      {"AbsDatum", 'D', 8, 0},   {"AbsEinlass", 'C', 5, 0},
            {"AbsEinschw", 'C', 5, 0}, {"AbsKaRi", 'C', 5, 0},    {"AbsBeginn", 'C', 5, 0},
            {"AbsEnde", 'C', 5, 0},    {"AbsProEnde", 'C', 5, 0}, {"AbsZusatz", 'C', 32, 0},
            {"AbsAnhang", 'M', 10, 0}, {"AbsPer", 'N', 6, 0},     {"AbsEinzel", 'N', 6, 0},
            {"AbsStaffel", 'N', 6, 0}, {"AbsTxtKari", 'M', 10, 0}};
}

// Clubs, shortened: long names, a duplicate stored name, decimals.
std::vector<DbfFieldDef> clubFields()
{
    // VerTeilnehmer and VerTeilnehmerX are both cut to VERTEILNEH when stored, which gives the
    // duplicate. Tests address these fields by number, so new fields belong at the end.
    return {{"VerID", 'N', 8, 0},         {"VerName", 'C', 40, 0},       {"VerMGeld", 'N', 10, 2},
            {"VerTeilnehmer", 'N', 4, 0}, {"VerTeilnehmerX", 'N', 4, 0}, {"VerNation", 'C', 3, 0}};
}

// googletest builds a new fixture for each test, so each starts with an empty file system and a
// fresh context; paths can repeat between tests without clashing.
class DbfTableTest : public ::testing::Test {
  protected:
    // The clock is fixed before any table is made because the header stores the date of the last
    // change; 14 March 2026 shows up there as 126, 3, 14.
    DbfTableTest() : tc(&vfs) { testClockSet(2026, 3, 14); }

    // Reads a whole file as it stands in the file system. A missing file only records a failure
    // and gives an empty vector, since ASSERT macros cannot be used in a function that returns a
    // value; check the size before indexing.
    std::vector<uint8_t> bytes(const std::string& path)
    {
        std::vector<uint8_t> b;
        EXPECT_TRUE(vfs.getFile(path, &b)) << path;
        return b;
    }

    // Creates the club table with the given number of records and returns it open, standing on the
    // last one. Fields 1 and 2 hold the running number and "Club n"; the other fields stay blank.
    // The path is fixed, so a second call in one test needs the first table closed and its file
    // removed.
    DbfTable* createClubs(int rows)
    {
        const auto defs = clubFields();
        DbfTable* t = dbfCreate(tc.ctx, "M:\\meet\\wkverein", defs);
        EXPECT_NE(t, nullptr) << tc.sink.all();
        for (int i = 1; i <= rows; ++i) {
            EXPECT_EQ(dbfAppendBlank(t), DBF_OK);
            dbfAssignLong(dbfFieldJ(t, 1), i);
            dbfAssign(dbfFieldJ(t, 2), "Club " + std::to_string(i));
        }
        // Without the flush the values of the last record would still be pending in this handle.
        EXPECT_EQ(dbfFlush(t), DBF_OK);
        return t;
    }

    // The context is given the address of the file system, so the file system is declared first:
    // it is built before the context and destroyed after it.
    CDbfMemVfs vfs;
    TestContext tc;
};

TEST_F(DbfTableTest, CreateWritesDbaseIvHeaderAndMemoFile)
{
    const auto defs = sessionFields();
    DbfTable* t = dbfCreate(tc.ctx, "M:\\meet\\wkabs", defs);
    ASSERT_NE(t, nullptr) << tc.sink.all();
    EXPECT_EQ(dbfFileName(t), "M:\\meet\\wkabs.dbf");
    EXPECT_EQ(dbfRecCount(t), 0);
    // The table is closed before its bytes are examined, so that nothing is still pending.
    EXPECT_EQ(dbfClose(t), DBF_OK);

    const auto dbf = bytes("M:\\meet\\wkabs.dbf");
    // The leading 1 is the deletion flag that precedes the fields; the sum is 111.
    const int recordLen = 1 + 2 + 8 + 6 * 5 + 32 + 10 + 3 * 6 + 10;
    // 32 bytes of fixed header, 14 descriptors of 32 bytes, the 0x0D terminator and the 0x1A end
    // mark: 482 bytes.
    ASSERT_EQ(dbf.size(), 32u + 14 * 32 + 1 + 1); // header, no records, end mark
    // 0x8B marks a dBASE IV table with a memo file; a table without memo fields has 0x03 here.
    EXPECT_EQ(dbf[0], 0x8B);
    // The year is stored as years since 1900.
    EXPECT_EQ(dbf[1], 126); // 2026
    EXPECT_EQ(dbf[2], 3);
    EXPECT_EQ(dbf[3], 14);
    EXPECT_EQ(dbf[4] | dbf[5] << 8, 0);
    // Numbers are stored low byte first. The header length counts the terminator but not the end
    // mark: 32 + 448 + 1 = 481, which is also where the first record would begin.
    EXPECT_EQ(dbf[8] | dbf[9] << 8, 32 + 14 * 32 + 1);
    EXPECT_EQ(dbf[10] | dbf[11] << 8, recordLen);
    EXPECT_EQ(dbf[28], 0);    // no production index flag
    EXPECT_EQ(dbf[29], 0x02); // code page 850
    // A descriptor begins with the name, zero-filled to 11 bytes, followed by the type letter.
    // memcmp is needed because a string comparison would stop at the first zero and never reach
    // the type.
    EXPECT_EQ(std::memcmp(&dbf[32], "ABSNR\0\0\0\0\0\0N", 12), 0);
    EXPECT_EQ(dbf[32 + 16], 2);
    EXPECT_EQ(std::memcmp(&dbf[32 + 9 * 32], "ABSANHANG\0\0M", 12), 0);
    EXPECT_EQ(dbf[32 + 9 * 32 + 16], 10);
    // The terminator sits directly behind the last descriptor, at offset 480.
    EXPECT_EQ(dbf[32 + 14 * 32], 0x0D);
    EXPECT_EQ(dbf.back(), 0x1A);

    const auto dbt = bytes("M:\\meet\\wkabs.dbt");
    // With no memo written yet the file is just its header, which takes block 0; the first memo
    // therefore goes to block 1.
    ASSERT_EQ(dbt.size(), 512u);
    EXPECT_EQ(dbt[0], 1); // next free block
    // The table name is stored in upper case without extension, filled with blanks to 8 bytes.
    EXPECT_EQ(std::memcmp(&dbt[8], "WKABS   ", 8), 0);
    EXPECT_EQ(dbt[20] | dbt[21] << 8, 512);
    // Nothing of the rewrite is left behind.
    EXPECT_EQ(vfs.names().size(), 2u);
}

// A table rewritten under a temporary name and put in place named the
// temporary table in its memo header (a restored meet's "_CNV_000"): the
// memo file takes the name of the table whose place it takes.
TEST_F(DbfTableTest, ReplacingTableGivesTheMemoHeaderItsName)
{
    const auto defs = sessionFields();
    // Both tables are closed again before one takes the place of the other.
    for (const char* path : {"M:\\meet\\wkabs", "M:\\meet\\_cnv_000"}) {
        DbfTable* t = dbfCreate(tc.ctx, path, defs);
        ASSERT_NE(t, nullptr) << tc.sink.all();
        EXPECT_EQ(dbfClose(t), DBF_OK);
    }
    // Shows that the temporary name really is in the header beforehand; otherwise the check after
    // the replacement would prove nothing.
    ASSERT_EQ(std::memcmp(&bytes("M:\\meet\\_cnv_000.dbt")[8], "_CNV_000", 8), 0);
    // The place to be taken comes first, the table that moves there second. Afterwards only the
    // .dbf and .dbt of wkabs exist.
    ASSERT_EQ(dbfReplaceTable(tc.ctx, "M:\\meet\\wkabs", "M:\\meet\\_cnv_000"), DBF_OK)
        << tc.sink.all();
    const auto dbt = bytes("M:\\meet\\wkabs.dbt");
    // Bytes up to offset 21 are read below, so a shorter file has to end the test here.
    ASSERT_GE(dbt.size(), 22u);
    EXPECT_EQ(std::memcmp(&dbt[8], "WKABS   ", 8), 0);
    EXPECT_EQ(dbt[20] | dbt[21] << 8, 512);
    EXPECT_EQ(vfs.names().size(), 2u);
}

TEST_F(DbfTableTest, TableWithoutMemoIsVersion3WithoutMemoFile)
{
    const auto defs = clubFields();
    DbfTable* t = dbfCreate(tc.ctx, "M:\\meet\\wkverein", defs);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(dbfVersion(t), 0x03);
    dbfClose(t);
    EXPECT_EQ(bytes("M:\\meet\\wkverein.dbf")[0], 0x03);
    EXPECT_FALSE(vfs.exists("M:\\meet\\wkverein.dbt"));
}

TEST_F(DbfTableTest, BadFieldListsAreRefused)
{
    struct Case {
        std::vector<DbfFieldDef> defs;
        const char* why;
    };
    // The lengths lie just outside the limits. N 6 with 5 decimals fails because the point and the
    // decimals already fill all 6 places, leaving none for a digit in front.
    const Case cases[] = {
        {{}, "no fields"},
        {{{"A", 'C', 0, 0}}, "C of length 0"},
        {{{"A", 'C', 256, 0}}, "C longer than 255"},
        {{{"A", 'N', 21, 0}}, "N longer than 20"},
        {{{"A", 'N', 6, 5}}, "more decimals than fit"},
        {{{"A", 'X', 4, 0}}, "unknown type"},
        {{{"", 'C', 4, 0}}, "no name"},
        {{{"A B", 'C', 4, 0}}, "blank in the name"},
    };
    for (const Case& c : cases) {
        // Cleared for each case, so that an error of the case before cannot satisfy the check.
        tc.sink.errors.clear();
        EXPECT_EQ(dbfCreate(tc.ctx, "M:\\bad", c.defs), nullptr) << c.why;
        EXPECT_TRUE(tc.sink.has(DBF_ERR_ARGUMENT)) << c.why;
    }
    // A refused list leaves no file behind.
    EXPECT_FALSE(vfs.exists("M:\\bad.dbf"));
    // D, L and M get their fixed lengths whatever the list says.
    const auto fixed = fieldsOf({{"d", 'd', 3, 1}, {"l", 'L', 0, 0}, {"m", 'M', 4, 0}});
    // Lower-case type letters are accepted as well. D 3,1 becomes 8,0, L 0 becomes 1 and M 4
    // becomes 10, which makes a record of 20 bytes with the deletion flag.
    DbfTable* t = dbfCreate(tc.ctx, "M:\\fixed", fixed);
    ASSERT_NE(t, nullptr) << tc.sink.all();
    EXPECT_EQ(dbfFieldLen(dbfFieldJ(t, 1)), 8);
    EXPECT_EQ(dbfFieldDecimals(dbfFieldJ(t, 1)), 0);
    EXPECT_EQ(dbfFieldLen(dbfFieldJ(t, 2)), 1);
    EXPECT_EQ(dbfFieldLen(dbfFieldJ(t, 3)), 10);
    EXPECT_EQ(dbfRecWidth(t), 1 + 8 + 1 + 10);
}

TEST_F(DbfTableTest, FieldsByNumberAndByCaseInsensitiveCutName)
{
    DbfTable* t = createClubs(0);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(dbfFieldCount(t), 6);
    EXPECT_STREQ(dbfFieldName(dbfFieldJ(t, 4)), "VERTEILNEH");
    EXPECT_STREQ(dbfFieldName(dbfFieldJ(t, 5)), "VERTEILNEH");
    // Names compare as stored: cut to 10, any case; duplicates give the first.
    EXPECT_EQ(dbfFieldNumber(t, "vermgeld"), 3);
    // The cut turns both long names into the same key, so the second of the two fields can be
    // reached only by its number.
    EXPECT_EQ(dbfFieldNumber(t, "VerTeilnehmer"), 4);
    EXPECT_EQ(dbfField(t, "verteilneh"), dbfFieldJ(t, 4));
    EXPECT_EQ(dbfFieldJOf(dbfField(t, "VERNATION")), 6);
    const DbfField* money = dbfFieldJ(t, 3);
    EXPECT_EQ(dbfFieldType(money), 'N');
    EXPECT_EQ(dbfFieldLen(money), 10);
    EXPECT_EQ(dbfFieldDecimals(money), 2);
    EXPECT_EQ(dbfFieldTable(money), t);
    // Field numbers run from 1 to the field count; outside that range the result is null.
    EXPECT_EQ(dbfFieldJ(t, 0), nullptr);
    EXPECT_EQ(dbfFieldJ(t, 7), nullptr);

    // Unknown names: reported while errFieldName is on, quiet when off.
    EXPECT_EQ(dbfField(t, "VerNam"), nullptr);
    // VerNam is one letter short of VerName: a name has to match as a whole, a beginning is not
    // enough.
    EXPECT_TRUE(tc.sink.has(DBF_ERR_FIELD));
    tc.sink.errors.clear();
    dbfSettings(tc.ctx).errFieldName = false;
    // 0 stands for "not found", which cannot be mistaken for a field because numbers start at 1.
    // The setting silences only the report; the last error is still kept for the caller.
    EXPECT_EQ(dbfFieldNumber(t, "Nothing"), 0);
    EXPECT_TRUE(tc.sink.errors.empty());
    EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_FIELD);

    // The list carries the stored names, already cut and in upper case. Creating from it therefore
    // has to accept two fields of the same name.
    const auto defs = dbfFieldDefs(t);
    ASSERT_EQ(defs.size(), 6u);
    EXPECT_EQ(defs[2].name, "VERMGELD");
    EXPECT_EQ(defs[2].type, 'N');
    EXPECT_EQ(defs[2].len, 10);
    EXPECT_EQ(defs[2].dec, 2);
    // A table's field list creates another table of the same layout.
    DbfTable* copy = dbfCreate(tc.ctx, "M:\\meet\\copy", defs);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(dbfRecWidth(copy), dbfRecWidth(t));
    EXPECT_STREQ(dbfFieldName(dbfFieldJ(copy, 5)), "VERTEILNEH");
}

TEST_F(DbfTableTest, PositioningResults)
{
    DbfTable* t = createClubs(0);
    ASSERT_NE(t, nullptr);
    // An empty table is at its end at once. The end position is the record count plus one, here 1,
    // and a step back from there gives DBF_BOF since no record exists.
    EXPECT_EQ(dbfTop(t), DBF_EOF);
    EXPECT_TRUE(dbfEof(t));
    EXPECT_EQ(dbfRecNo(t), 1);
    EXPECT_EQ(dbfBottom(t), DBF_EOF);
    EXPECT_EQ(dbfSkip(t, -1), DBF_BOF);
    dbfClose(t);
    // The safety check would refuse to create the table again while its file exists.
    ASSERT_EQ(vfs.remove("M:\\meet\\wkverein.dbf"), true);

    t = createClubs(3);
    EXPECT_EQ(dbfRecNo(t), 3); // the last appended record stays current
    EXPECT_EQ(dbfTop(t), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 1);
    EXPECT_EQ(dbfSkip(t, 1), DBF_OK);
    EXPECT_EQ(dbfFieldLong(dbfFieldJ(t, 1)), 2);
    EXPECT_EQ(dbfSkip(t, 1), DBF_OK);
    EXPECT_EQ(dbfSkip(t, 1), DBF_EOF);
    // One step past the last of 3 records stands on number 4, where each field reads as blanks.
    EXPECT_EQ(dbfRecNo(t), 4);
    EXPECT_TRUE(dbfEof(t));
    EXPECT_EQ(dbfFieldStr(dbfFieldJ(t, 2)), std::string(40, ' ')); // blank at the end
    // A step back from the end lands on the last record, not on the one before it.
    EXPECT_EQ(dbfSkip(t, -1), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 3);
    // A skip that runs past the start stops on record 1 and reports DBF_BOF; record 1 stays
    // readable.
    EXPECT_EQ(dbfSkip(t, -5), DBF_BOF);
    EXPECT_EQ(dbfRecNo(t), 1);
    EXPECT_TRUE(dbfBof(t));
    EXPECT_EQ(dbfBottom(t), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 3);
    EXPECT_EQ(dbfGo(t, 2), DBF_OK);
    EXPECT_EQ(dbfFieldAnsi(dbfFieldJ(t, 2)).substr(0, 6), "Club 2");
    // Numbers outside 1 to the record count are refused and the position does not move, so record
    // 2 is still current. Unlike a skip, a go cannot reach the end position 4.
    EXPECT_EQ(dbfGo(t, 0), DBF_ENTRY);
    EXPECT_EQ(dbfGo(t, 4), DBF_ENTRY);
    EXPECT_EQ(dbfRecNo(t), 2);
    // Deleted records are counted and reached like the others.
    EXPECT_EQ(dbfDelete(t), DBF_OK);
    EXPECT_EQ(dbfTop(t), DBF_OK);
    EXPECT_EQ(dbfSkip(t, 1), DBF_OK);
    EXPECT_TRUE(dbfDeleted(t));
    // Deleting only sets the mark in the record; the count drops when the table is packed.
    EXPECT_EQ(dbfRecCount(t), 3);
    EXPECT_EQ(dbfRecall(t), DBF_OK);
    EXPECT_EQ(dbfGo(t, 2), DBF_OK);
    EXPECT_FALSE(dbfDeleted(t));
}

TEST_F(DbfTableTest, NumberAssignmentAndOverflowRule)
{
    // One field for each way of formatting: whole numbers, fixed decimals, type F and a text field
    // that receives numbers.
    const auto defs =
        fieldsOf({{"I", 'N', 4, 0}, {"D", 'N', 6, 2}, {"F", 'F', 8, 3}, {"T", 'C', 5, 0}});
    DbfTable* t = dbfCreate(tc.ctx, "M:\\num", defs);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
    struct Case {
        int field;
        const char* text; // null: assign the number
        double number;
        bool asLong;
        const char* stored;
        int result;
    };
    // On overflow the field takes the largest value of that sign that fits and the call returns
    // the error. Width 4 turns 12345 into 9999 but -12345 into -999, as the sign uses a place.
    // Width 6 with 2 decimals gives 999.99 and -99.99. Values are rounded, so 12.7 becomes 13, and
    // -0.001 becomes 0.00 without a sign. The last row shows that 9999 itself is no overflow.
    const Case cases[] = {
        {1, nullptr, 42, true, "  42", DBF_OK},
        {1, nullptr, -999, true, "-999", DBF_OK},
        {1, nullptr, 12345, true, "9999", DBF_ERR_OVERFLOW},
        {1, nullptr, -12345, true, "-999", DBF_ERR_OVERFLOW},
        {1, " 0012 ", 0, false, "  12", DBF_OK},
        {1, "", 0, false, "    ", DBF_OK},
        {1, "12.7", 0, false, "  13", DBF_OK},
        {2, nullptr, 12.5, false, " 12.50", DBF_OK},
        {2, nullptr, 7, true, "  7.00", DBF_OK},
        {2, nullptr, -0.001, false, "  0.00", DBF_OK},
        {2, "3.14159", 0, false, "  3.14", DBF_OK},
        {2, nullptr, 1000, false, "999.99", DBF_ERR_OVERFLOW},
        {2, nullptr, -1000, true, "-99.99", DBF_ERR_OVERFLOW},
        {3, "+2.5", 0, false, "   2.500", DBF_OK},
        {4, nullptr, 77, true, "   77", DBF_OK},
        {4, nullptr, 0, true, "    0", DBF_OK},
        {4, nullptr, 123456, true, "99999", DBF_ERR_OVERFLOW},
        {1, nullptr, 9999, true, "9999", DBF_OK},
    };
    // In a record of the table and in one being appended alike.
    for (const bool appending : {false, true}) {
        SCOPED_TRACE(appending ? "appending" : "current record");
        if (appending) {
            // From here until dbfAppend the fields refer to the new record, not to the one that
            // was current.
            ASSERT_EQ(dbfAppendStart(t, false), DBF_OK);
        }
        for (const Case& c : cases) {
            DbfField* f = dbfFieldJ(t, c.field);
            // A text takes precedence; otherwise the flag chooses between the whole-number and the
            // floating-point call.
            int r = c.text     ? dbfAssign(f, c.text)
                    : c.asLong ? dbfAssignLong(f, static_cast<int64_t>(c.number))
                               : dbfAssignDouble(f, c.number);
            EXPECT_EQ(r, c.result) << c.stored;
            // Checked for the overflow cases too, since they change the field although they return
            // an error.
            EXPECT_EQ(dbfFieldStr(f), c.stored);
        }
    }
    ASSERT_EQ(dbfAppend(t), DBF_OK);
    EXPECT_TRUE(tc.sink.has(DBF_ERR_OVERFLOW));
    // Text that is no number leaves the field as it was.
    tc.sink.errors.clear();
    EXPECT_EQ(dbfAssign(dbfFieldJ(t, 2), "12,50"), DBF_ERR_NUMBER);
    EXPECT_EQ(dbfAssign(dbfFieldJ(t, 2), "-"), DBF_ERR_NUMBER);
    // The last case for field 2 stored -99.99. A decimal comma and a lone sign are refused before
    // anything is written, so that value remains.
    EXPECT_EQ(dbfFieldStr(dbfFieldJ(t, 2)), "-99.99");
}

TEST_F(DbfTableTest, NumbersReadAsStored)
{
    const auto defs =
        fieldsOf({{"N", 'N', 8, 0}, {"D", 'N', 8, 2}, {"C", 'C', 8, 0}, {"W", 'N', 12, 0}});
    DbfTable* t = dbfCreate(tc.ctx, "M:\\read", defs);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
    struct Case {
        int field;
        const char* stored;
        int32_t asLong;
        double asDouble;
    };
    // The stored texts fill their fields exactly. Whole numbers are cut toward zero, so 12.75
    // reads as 12 and -3.90 as -3, unlike the rounding on assignment. Values beyond 32 bits stop
    // at INT32_MAX or INT32_MIN, while the double keeps them. A text field gives its leading
    // number, 12 from "12abc".
    const Case cases[] = {
        {1, "      42", 42, 42},
        {1, "     -17", -17, -17},
        {1, "        ", 0, 0},
        {1, "42      ", 42, 42},
        {1, "       0", 0, 0},
        {4, "123456789012", INT32_MAX, 123456789012.0},
        {2, "   12.75", 12, 12.75},
        {2, "   -3.90", -3, -3.9},
        {2, "     .50", 0, 0.5},
        {3, " 12abc  ", 12, 12},
        {4, "  9999999999", INT32_MAX, 9999999999.0},
        {4, " -9999999999", INT32_MIN, -9999999999.0},
    };
    for (const Case& c : cases) {
        DbfField* f = dbfFieldJ(t, c.field);
        // The record is changed as raw bytes because an assignment would format the number anew,
        // and left-aligned digits, for instance, would never get into the field.
        std::string rec(dbfRecordBytes(t), static_cast<size_t>(dbfRecWidth(t)));
        // dbfFieldStr points into the record buffer, so the distance to the start of the buffer is
        // the offset of the field.
        const size_t offset = static_cast<size_t>(dbfFieldStr(f).data() - dbfRecordBytes(t));
        rec.replace(offset, std::strlen(c.stored), c.stored);
        ASSERT_EQ(dbfRecordAssign(t, rec.data(), dbfRecWidth(t)), DBF_OK);
        EXPECT_EQ(dbfFieldLong(f), c.asLong) << c.stored;
        EXPECT_DOUBLE_EQ(dbfFieldDouble(f), c.asDouble) << c.stored;
    }
    // Blank fields, clamped values and letters in a text field are no errors.
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();

    // Bad digits in a numeric field read as 0 and are reported once per field
    // and record, naming file, record and field.
    std::string rec(dbfRecordBytes(t), static_cast<size_t>(dbfRecWidth(t)));
    // Field 1 starts at offset 1, behind the deletion flag, and is 8 bytes wide.
    rec.replace(1, 8, "  12x4  ");
    ASSERT_EQ(dbfRecordAssign(t, rec.data(), dbfRecWidth(t)), DBF_OK);
    // A numeric field with a letter gives 0 and not the leading 12, in contrast to the text field
    // above. The second read is there to show that the report is not repeated.
    EXPECT_EQ(dbfFieldLong(dbfFieldJ(t, 1)), 0);
    EXPECT_EQ(dbfFieldLong(dbfFieldJ(t, 1)), 0);
    ASSERT_EQ(tc.sink.errors.size(), 1u);
    EXPECT_EQ(tc.sink.errors[0].code, DBF_ERR_NUMBER);
    // The message is in code page 1252. The escape ends before the "l", which is no hexadecimal
    // digit.
    EXPECT_EQ(dbfErrorText(tc.sink.errors[0]),
              "M:\\read.dbf, Satz 1: Feld N enth\xE4lt \"  12x4  \" statt einer Zahl");
}

TEST_F(DbfTableTest, TextFieldsAndCodePage)
{
    const auto defs = fieldsOf({{"Name", 'C', 8, 0}, {"Day", 'D', 8, 0}, {"Ok", 'L', 1, 0}});
    DbfTable* t = dbfCreate(tc.ctx, "M:\\text", defs);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
    DbfField* name = dbfFieldJ(t, 1);
    EXPECT_EQ(dbfAssign(name, "Abc"), DBF_OK);
    EXPECT_EQ(dbfFieldStr(name), "Abc     ");
    // Text that is too long is cut without an error, unlike a number that does not fit.
    EXPECT_EQ(dbfAssign(name, "Abcdefghijk"), DBF_OK);
    EXPECT_EQ(dbfFieldStr(name), "Abcdefgh");
    // 1252 in, OEM 850 stored, 1252 out.
    EXPECT_EQ(dbfAssignAnsi(name, "M\xFCller\xDF"), DBF_OK);
    // In code page 850 the two special letters are 0x81 and 0xE1 instead of 0xFC and 0xDF. Each
    // stays one byte, so the text keeps its length of 7 and gets one blank.
    EXPECT_EQ(dbfFieldStr(name), "M\x81ller\xE1 ");
    EXPECT_EQ(dbfFieldAnsi(name), "M\xFCller\xDF ");
    EXPECT_EQ(dbfAssign(dbfFieldJ(t, 2), "20240315"), DBF_OK);
    EXPECT_EQ(dbfAssign(dbfFieldJ(t, 3), "T"), DBF_OK);
    // A date field takes text but no number; the dump below shows the date unchanged.
    EXPECT_EQ(dbfAssignLong(dbfFieldJ(t, 2), 1), DBF_ERR_FIELD);
    EXPECT_EQ(dbfFlush(t), DBF_OK);
    dbfClose(t);

    // A second context on the same file system reads what was written, not what the first one held
    // in memory. A dump line is the deletion flag followed by the fields, separated by bars.
    TestContext other(&vfs);
    EXPECT_EQ(dbfDump(other.ctx, "M:\\text"),
              std::vector<std::string>({" |M\x81ller\xE1 |20240315|T"}));
}

TEST_F(DbfTableTest, MemosAreWrittenToNewBlocksAndReadBack)
{
    const auto defs = sessionFields();
    DbfTable* t = dbfCreate(tc.ctx, "M:\\meet\\wkabs", defs);
    ASSERT_NE(t, nullptr);
    DbfField* memo = dbfField(t, "AbsAnhang");
    DbfField* other = dbfField(t, "AbsTxtKari");
    // With the last letter this is 1501 bytes; adding the 8 bytes of the block header makes 1509,
    // which needs 3 blocks of 512.
    const std::string longText(1500, 'x');
    ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
    EXPECT_EQ(dbfMemoStr(memo), "");
    EXPECT_EQ(dbfMemoAssign(memo, "first"), DBF_OK);
    EXPECT_EQ(dbfMemoStr(memo), "first"); // pending until the record is written
    EXPECT_EQ(dbfMemoAssignAnsi(other, longText + "\xE4"), DBF_OK);
    // Appending moves off record 1 and thereby writes it together with its two pending memos.
    ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
    EXPECT_EQ(dbfGo(t, 1), DBF_OK);
    // The record itself holds only the number of the first block, right-aligned in 10 places. The
    // short memo takes block 1, the long one blocks 2 to 4.
    EXPECT_EQ(dbfFieldStr(memo), "         1");
    EXPECT_EQ(dbfMemoStr(memo), "first");
    EXPECT_EQ(dbfMemoLen(other), 1501);
    EXPECT_EQ(dbfMemoAnsi(other), longText + "\xE4");
    EXPECT_EQ(dbfFieldStr(other), "         2");
    // Memo calls are refused on a field that is not of type M.
    EXPECT_EQ(dbfMemoAssign(dbfFieldJ(t, 1), "x"), DBF_ERR_FIELD);

    // A changed memo goes to new blocks; the old ones stay as they were.
    std::vector<uint8_t> before;
    ASSERT_TRUE(vfs.getFile("M:\\meet\\wkabs.dbt", &before));
    EXPECT_EQ(before.size(), 512u * 5); // header, 1 block, 3 blocks
    EXPECT_EQ(dbfMemoAssign(memo, "second"), DBF_OK);
    EXPECT_EQ(dbfAssign(other, ""), DBF_OK); // an empty text removes the memo
    // The move writes the record. "second" needs one block and goes to block 5; the removed memo
    // needs none, so the file grows from 5 blocks to 6.
    EXPECT_EQ(dbfGo(t, 2), DBF_OK);
    std::vector<uint8_t> after;
    ASSERT_TRUE(vfs.getFile("M:\\meet\\wkabs.dbt", &after));
    ASSERT_EQ(after.size(), 512u * 6);
    // The first 4 bytes are left out because the number of the next free block changes there from
    // 5 to 6.
    EXPECT_TRUE(std::equal(before.begin() + 4, before.end(), after.begin() + 4));
    EXPECT_EQ(after[0], 6); // next free block
    // dBASE IV block: FF FF 08 00, length with these 8 bytes, text, 0x1F.
    const uint8_t block5[] = {0xFF, 0xFF, 0x08, 0x00, 14,  0,   0,    0,
                              's',  'e',  'c',  'o',  'n', 'd', 0x1F, 0};
    EXPECT_EQ(std::memcmp(&after[512 * 5], block5, sizeof block5), 0);
    dbfClose(t);

    TestContext other2(&vfs);
    const auto rows = dbfDump(other2.ctx, "M:\\meet\\wkabs");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_NE(rows[0].find("|second|"), std::string::npos);
    EXPECT_EQ(rows[0].substr(rows[0].size() - 1), "|"); // AbsTxtKari empty
}

TEST_F(DbfTableTest, AppendStartCopiesTheRecordWithOrWithoutMemos)
{
    const auto defs = fieldsOf({{"Name", 'C', 10, 0}, {"Note", 'M', 10, 0}});
    DbfTable* t = dbfCreate(tc.ctx, "M:\\notes", defs);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
    dbfAssign(dbfFieldJ(t, 1), "one");
    dbfMemoAssign(dbfFieldJ(t, 2), "memo one");
    // With true the new record starts as a copy of the current one including its memo.
    ASSERT_EQ(dbfAppendStart(t, true), DBF_OK); // writes record 1 first
    // A record being appended has no number yet; it gets one from dbfAppend.
    EXPECT_EQ(dbfRecNo(t), 0);
    dbfAssign(dbfFieldJ(t, 1), "two");
    ASSERT_EQ(dbfAppend(t), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 2);
    // With false the ordinary fields are still copied but the memo is left empty, which gives the
    // third line of the dump.
    ASSERT_EQ(dbfAppendStart(t, false), DBF_OK);
    ASSERT_EQ(dbfAppend(t), DBF_OK);
    // A move between start and append drops the new record.
    ASSERT_EQ(dbfAppendStart(t, true), DBF_OK);
    EXPECT_EQ(dbfTop(t), DBF_OK);
    // Three and not four: the record started last was never appended.
    EXPECT_EQ(dbfRecCount(t), 3);
    dbfClose(t);
    TestContext other(&vfs);
    EXPECT_EQ(dbfDump(other.ctx, "M:\\notes"),
              std::vector<std::string>(
                  {" |one       |memo one", " |two       |memo one", " |two       |"}));
}

TEST_F(DbfTableTest, RawRecordsCopyBetweenTablesOfOneLayout)
{
    DbfTable* source = createClubs(3);
    ASSERT_NE(source, nullptr);
    DbfTable* target = dbfCreate(tc.ctx, "M:\\meet\\copy", dbfFieldDefs(source));
    ASSERT_NE(target, nullptr);
    // The loop ends with the first result other than DBF_OK, normally DBF_EOF after the last
    // record.
    for (int r = dbfTop(source); r == DBF_OK; r = dbfSkip(source, 1)) {
        ASSERT_EQ(dbfAppendStart(target, false), DBF_OK);
        // The bytes include the deletion flag, so a deleted record would be copied as deleted. The
        // length has to equal the record width of the target; 5 bytes are refused below.
        ASSERT_EQ(dbfRecordAssign(target, dbfRecordBytes(source), dbfRecWidth(source)), DBF_OK);
        ASSERT_EQ(dbfAppend(target), DBF_OK);
    }
    EXPECT_EQ(dbfRecordAssign(target, "short", 5), DBF_ERR_ARGUMENT);
    dbfClose(source);
    dbfClose(target);
    EXPECT_EQ(dbfDump(tc.ctx, "M:\\meet\\copy"), dbfDump(tc.ctx, "M:\\meet\\wkverein"));
}

TEST_F(DbfTableTest, PackRemovesDeletedRecordsAndUnusedMemoBlocks)
{
    const auto defs = fieldsOf({{"Nr", 'N', 4, 0}, {"Note", 'M', 10, 0}});
    DbfTable* t = dbfCreate(tc.ctx, "M:\\pack", defs);
    ASSERT_NE(t, nullptr);
    for (int i = 1; i <= 6; ++i) {
        ASSERT_EQ(dbfAppendBlank(t), DBF_OK);
        dbfAssignLong(dbfFieldJ(t, 1), i);
        dbfMemoAssign(dbfFieldJ(t, 2), "note " + std::to_string(i));
        // The even records are marked, so 1, 3 and 5 survive the packing.
        if (i % 2 == 0)
            dbfDelete(t);
    }
    dbfGo(t, 1);
    dbfMemoAssign(dbfFieldJ(t, 2), "note 1 again"); // leaves an unused block
    DbfTable* second = dbfOpen(tc.ctx, "M:\\pack");
    ASSERT_NE(second, nullptr);
    // The second handle stands on a record that will no longer exist after the packing.
    EXPECT_EQ(dbfGo(second, 6), DBF_OK);

    EXPECT_EQ(dbfPack(t), DBF_OK) << tc.sink.all();
    EXPECT_EQ(dbfRecCount(t), 3);
    // The other open handle sees the new count without being reopened. Both lose their position,
    // since the old record numbers no longer fit: former record 3 is now number 2.
    EXPECT_EQ(dbfRecCount(second), 3);
    EXPECT_EQ(dbfRecNo(t), 0);
    EXPECT_EQ(dbfRecNo(second), 0);
    EXPECT_EQ(vfs.names().size(), 2u); // no files of the rewrite left
    std::vector<uint8_t> dbt;
    ASSERT_TRUE(vfs.getFile("M:\\pack.dbt", &dbt));
    // The header and one block for each of the three remaining memos; the blocks of the deleted
    // records and the old text of record 1 are gone.
    EXPECT_EQ(dbt.size(), 512u * 4);
    dbfClose(second);
    dbfClose(t);
    const auto rows = dbfDump(tc.ctx, "M:\\pack");
    EXPECT_EQ(rows,
              std::vector<std::string>({" |   1|note 1 again", " |   3|note 3", " |   5|note 5"}));
}

TEST_F(DbfTableTest, SettingsOfTheContext)
{
    DbfTable* t = createClubs(2);
    ASSERT_NE(t, nullptr);
    // A table that is open cannot be created anew.
    const auto defs = fieldsOf({{"Other", 'C', 4, 0}});
    // The path is given in upper case and with its extension, yet it is recognised as the open
    // table.
    EXPECT_EQ(dbfCreate(tc.ctx, "M:\\MEET\\WKVEREIN.DBF", defs), nullptr);
    EXPECT_TRUE(tc.sink.has(DBF_ERR_INUSE));
    dbfClose(t);
    // The safety check keeps existing tables; switched off, create replaces.
    EXPECT_EQ(dbfCreate(tc.ctx, "M:\\meet\\wkverein", defs), nullptr);
    EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_EXISTS);
    dbfSettings(tc.ctx).safety = false;
    // The replacement takes the new layout and none of the old records.
    t = dbfCreate(tc.ctx, "M:\\meet\\wkverein", defs);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(dbfRecCount(t), 0);
    EXPECT_EQ(dbfFieldCount(t), 1);
    dbfClose(t);
    // Missing tables: reported with errOpen, quiet without.
    tc.sink.errors.clear();
    EXPECT_EQ(dbfOpen(tc.ctx, "M:\\meet\\none"), nullptr);
    EXPECT_TRUE(tc.sink.has(DBF_ERR_MISSING));
    tc.sink.errors.clear();
    dbfSettings(tc.ctx).errOpen = false;
    EXPECT_EQ(dbfOpen(tc.ctx, "M:\\meet\\none"), nullptr);
    EXPECT_TRUE(tc.sink.errors.empty());
    EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_MISSING);
    // The error names the file with the extension that was added to the path.
    EXPECT_EQ(dbfLastError(tc.ctx).file, "M:\\meet\\none.dbf");
}

TEST_F(DbfTableTest, HandlesOfOneFileShareItsRecords)
{
    DbfTable* a = createClubs(1);
    // The different spelling still leads to the same file, which the shared record count below
    // confirms.
    DbfTable* b = dbfOpen(tc.ctx, "m:\\MEET\\wkverein.dbf");
    ASSERT_NE(b, nullptr);
    ASSERT_EQ(dbfAppendBlank(a), DBF_OK);
    dbfAssign(dbfFieldJ(a, 2), "new");
    ASSERT_EQ(dbfAppendBlank(b), DBF_OK); // appends after a's record
    EXPECT_EQ(dbfRecNo(b), 3);
    EXPECT_EQ(dbfRecCount(a), 3);
    // Each handle writes its changed record when it moves or flushes.
    EXPECT_EQ(dbfGo(b, 2), DBF_OK);
    // The blank record 2 was written when a appended it, but its text is still pending in a, so b
    // sees blanks.
    EXPECT_EQ(dbfFieldStr(dbfFieldJ(b, 2)).substr(0, 3), "   ");
    EXPECT_EQ(dbfFlush(a), DBF_OK);
    // Going to the record that is already current reads it again; that is how b gets the text a
    // has just flushed.
    EXPECT_EQ(dbfGo(b, 2), DBF_OK);
    EXPECT_EQ(dbfFieldStr(dbfFieldJ(b, 2)).substr(0, 3), "new");
    dbfClose(a);
    // Closing one handle leaves the other usable.
    EXPECT_EQ(dbfGo(b, 1), DBF_OK);
    EXPECT_EQ(dbfFieldLong(dbfFieldJ(b, 1)), 1);
}

TEST_F(DbfTableTest, ReadOnlyTablesRefuseWrites)
{
    // The table has to be created with write access first, then closed and opened again for
    // reading.
    dbfClose(createClubs(1));
    DbfTable* t = dbfOpenReadOnly(tc.ctx, "M:\\meet\\wkverein");
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(dbfGo(t, 1), DBF_OK);
    EXPECT_EQ(dbfAssign(dbfFieldJ(t, 2), "x"), DBF_ERR_READONLY);
    EXPECT_EQ(dbfAppendBlank(t), DBF_ERR_READONLY);
    EXPECT_EQ(dbfPack(t), DBF_ERR_READONLY);
    EXPECT_EQ(dbfClose(t), DBF_OK);
}

// Records what the index layer would see.
class RecordingObserver : public DbfTableObserver {
  public:
    // oldRecord is null for a newly appended record. The 5 bytes taken are the deletion flag and
    // the field Key of width 4, so this observer suits only tables whose records have at least
    // that length.
    int dbfRecordWritten(DbfTable*, int32_t recNo, const char* oldRecord,
                         const char* newRecord) override
    {
        calls.push_back("write " + std::to_string(recNo) +
                        (oldRecord ? " old=" + std::string(oldRecord, 5) : " new") +
                        " now=" + std::string(newRecord, 5));
        return DBF_OK;
    }
    int dbfTableRewritten(DbfTable*) override
    {
        calls.push_back("rewritten");
        return DBF_OK;
    }
    void dbfTableClosing(DbfTable*) override { calls.push_back("closing"); }
    std::vector<std::string> calls;
};

// Last record first.
class ReverseOrder : public DbfOrder {
  public:
    // Record number 0 means that there is no such record, which is also what the count gives for
    // an empty table.
    int32_t dbfOrderFirst(DbfTable* t) override { return dbfRecCount(t); }
    int32_t dbfOrderLast(DbfTable* t) override { return dbfRecCount(t) > 0 ? 1 : 0; }
    // From record 1 this gives 0, the end of the order.
    int32_t dbfOrderNext(DbfTable*, int32_t recNo) override { return recNo - 1; }
    int32_t dbfOrderPrev(DbfTable* t, int32_t recNo) override
    {
        // The last record of the file is the first of this order, so nothing comes before it.
        return recNo < dbfRecCount(t) ? recNo + 1 : 0;
    }
};

TEST_F(DbfTableTest, ObserversFollowWritesAndOrdersSteerSkips)
{
    const auto defs = fieldsOf({{"Key", 'C', 4, 0}});
    DbfTable* t = dbfCreate(tc.ctx, "M:\\hooks", defs);
    ASSERT_NE(t, nullptr);
    RecordingObserver observer;
    // The table keeps using the observer until it is closed, so the object has to live past the
    // dbfClose at the end.
    dbfAddObserver(t, &observer);
    // Each round causes two writes: the append stores a blank record at once, and the key follows
    // with the next move, with the blank record as its old content.
    for (const char* key : {"a", "b", "c"}) {
        dbfAppendBlank(t);
        dbfAssign(dbfFieldJ(t, 1), key);
    }
    dbfGo(t, 1); // writes c
    dbfDelete(t);
    dbfTop(t); // writes the deletion of a
    // Packing reports one "rewritten" instead of a write for each record it moves. Record a is
    // dropped, leaving b as 1 and c as 2.
    dbfPack(t);
    EXPECT_EQ(observer.calls,
              std::vector<std::string>({"write 1 new now=     ", "write 1 old=      now= a   ",
                                        "write 2 new now=     ", "write 2 old=      now= b   ",
                                        "write 3 new now=     ", "write 3 old=      now= c   ",
                                        "write 1 old= a    now=*a   ", "rewritten"}));

    ReverseOrder order;
    dbfSetOrder(t, &order);
    // With the order set, top asks for its first record, number 2, instead of going to record 1.
    EXPECT_EQ(dbfTop(t), DBF_OK);
    EXPECT_EQ(dbfFieldStr(dbfFieldJ(t, 1)), "c   ");
    EXPECT_EQ(dbfSkip(t, 1), DBF_OK);
    EXPECT_EQ(dbfFieldStr(dbfFieldJ(t, 1)), "b   ");
    EXPECT_EQ(dbfSkip(t, 1), DBF_EOF);
    // A step back from the end takes the last record of the order, which is number 1.
    EXPECT_EQ(dbfSkip(t, -1), DBF_OK);
    EXPECT_EQ(dbfFieldStr(dbfFieldJ(t, 1)), "b   ");
    // One step reaches c, the next finds nothing before it; the position stays on c and the result
    // is DBF_BOF.
    EXPECT_EQ(dbfSkip(t, -3), DBF_BOF);
    EXPECT_EQ(dbfFieldStr(dbfFieldJ(t, 1)), "c   ");
    EXPECT_EQ(dbfBottom(t), DBF_OK);
    EXPECT_EQ(dbfRecNo(t), 1);
    // Cleared so that the comparison covers the closing alone.
    observer.calls.clear();
    dbfClose(t);
    EXPECT_EQ(observer.calls, std::vector<std::string>({"closing"}));
}

} // namespace
