// A table written from an image in memory (DbTableImage) is the file the
// table layer writes record by record through the engine (dbWriteRowTable,
// dbUpdateRowTable): the same bytes for numbers of every width and sign,
// decimals, texts cut, blank or in the program's code page; a value the
// engine refuses fails both alike and leaves the old table; no records
// delete the table. Compared on the in-memory file system.
#include "db/dbf/dbf.h"
#include "db/dbf/dbfmemvfs.h"
#include "db/dbtable.h"
#include "db/tableimage.h"
#include "db/upgrade.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

const char* const kFolder = "M:\\meet";

// One value set in a record: a number, or a text when text is set.
struct Value {
    int field;
    int64_t number;
    const char* text = nullptr;
};
using Records = std::vector<std::vector<Value>>;

class TableImage : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        dbSetFileSystem(&memory_);
        dbInit(0, nullptr, kFolder);
    }
    void TearDown() override
    {
        dbShutdown(0);
        dbSetFileSystem(nullptr);
    }

    // The table written through the engine's records (dbWriteRowTable).
    static int byRecords(int code, const char* key, const Records& records)
    {
        const DbRowFiller fill = [](DbfTable* t, int32_t r, void* c) {
            for (const Value& v : (*static_cast<const Records*>(c))[static_cast<size_t>(r)]) {
                DbfField* f = dbfFieldJ(t, v.field);
                if ((v.text != nullptr ? dbfAssignAnsi(f, v.text) : dbfAssignLong(f, v.number)) !=
                    DBF_OK)
                    return false;
            }
            return true;
        };
        return dbWriteRowTable(code, key, static_cast<int32_t>(records.size()), fill,
                               const_cast<Records*>(&records));
    }
    // The table written from an image.
    static int byImage(int code, const char* key, const Records& records, bool keepSame = false)
    {
        DbTableImage image(code);
        image.reserve(static_cast<int32_t>(records.size()));
        for (const std::vector<Value>& record : records) {
            image.addRecord();
            for (const Value& v : record)
                if (v.text != nullptr)
                    image.setText(v.field, v.text);
                else
                    image.setNumber(v.field, v.number);
        }
        return image.write(key, keepSame);
    }

    // The data file of the table, the date of the last change blanked; empty
    // when there is none.
    std::vector<uint8_t> file(int code, const char* key) const
    {
        char base[300];
        std::vector<uint8_t> bytes;
        if (dbTableFileName(code, 1, key, base, sizeof base) != 1 ||
            !memory_.getFile(std::string(base) + ".dbf", &bytes))
            return {};
        for (size_t i = 1; i <= 3 && i < bytes.size(); ++i)
            bytes[i] = 0;
        return bytes;
    }

    static std::vector<std::string> boxes()
    {
        std::vector<std::string> texts;
        for (const UiCall& c : uiDoubleCalls("msgBoxText"))
            texts.push_back(c.text);
        return texts;
    }

    CDbfMemVfs memory_;
};

TEST_F(TableImage, HoldsTheBytesTheEngineWrites)
{
    struct Case {
        const char* what;
        int code;
        const char* key;
        Records records;
    };
    // Fields 5, 1 and 8 of a ranking table are 10, 8 and 1 places wide:
    // every length of number that fits, of either sign, from its smallest
    // to its largest value, then a short number over a long one in the
    // same field.
    const Records everyLength = [] {
        Records records;
        int64_t low = 1;
        for (int digits = 1; digits <= 10; ++digits, low *= 10) {
            records.push_back(
                {{5, low == 1 ? 0 : low}, {1, digits <= 8 ? 10 * low - 1 : 1}, {8, digits - 1}});
            records.push_back({{5, 10 * low - 1}});
            if (digits < 10)
                records.push_back({{5, -low}, {2, digits < 8 ? -(10 * low - 1) : -1}});
        }
        records.push_back({{5, 1234567890}, {5, 7}, {1, -1234567}, {1, 42}});
        return records;
    }();
    const Case cases[] = {
        {"numbers of every length", TBL_K, "003000", everyLength},
        {"numbers of every width and sign",
         TBL_K,
         "001000",
         {{{1, 1}, {2, 0}, {3, -1}, {5, 1234567890}, {8, 7}, {27, 99999999}},
          {{1, 2}, {4, -9999999}, {6, 42}, {13, 1}, {9, -42}},
          {{1, 10000000}, {6, -100}, {9, 123456}, {5, 0}, {5, 1000000000}},
          {}}},
        {"numbers over numbers and texts of the same record",
         TBL_K,
         "004000",
         {{{5, 12345678},
           {5, 10001},
           {1, 99999999},
           {1, 5},
           {9, 0, "Wk 3xx"},
           {9, 42},
           {8, 9},
           {8, 3}},
          {{9, 42}, {9, 0, "ab"}, {5, 10000}, {6, 9999}, {6, 100000}, {4, 12}, {4, -3}}}},
        {"texts cut, blank and in the code page",
         TBL_K,
         "002000",
         {{{9, 0, "12"}, {1, 1}},
          {{9, 0, "1234567890"}},
          {{9, 0, ""}},
          {{9, 0, "\xC4\xF6\xDF"}}, // Ä ö ß in 1252
          {{9, 0, "Wk 3"}, {9, 0, "5"}}}},
        {"decimals and texts of another table",
         TBL_PKT_DBS,
         nullptr,
         {{{1, 3}, {2, 0, "50 m Freistil"}, {3, 253}, {4, -7}}, {{1, 4}, {4, 0}, {18, 12345678}}}},
        {"the widest numbers in a text field",
         TBL_WKWGRP,
         nullptr,
         {{{3, INT64_MIN}, {1, 1}}, {{3, INT64_MAX}, {2, 0, "AB"}}, {{2, 999}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_EQ(byRecords(c.code, c.key, c.records), 1);
        const std::vector<uint8_t> want = file(c.code, c.key);
        ASSERT_FALSE(want.empty());
        ASSERT_TRUE(dbDeleteTableFiles(c.code, c.key) == 1);
        ASSERT_EQ(byImage(c.code, c.key, c.records), 1);
        EXPECT_EQ(file(c.code, c.key), want);
    }
    EXPECT_EQ(boxes(), std::vector<std::string>());
}

TEST_F(TableImage, RefusedValueFailsAsTheEngineAndKeepsTheOldTable)
{
    const Records before = {{{1, 5}}};
    ASSERT_EQ(byImage(TBL_K, "001000", before), 1);
    const std::vector<uint8_t> old = file(TBL_K, "001000");
    // KorId has 8 places, KorEnm one.
    const Records tooLong[] = {{{{1, 123456789}}}, {{{1, 1}}, {{8, -1}}}, {{{8, 10}}}};
    for (const Records& records : tooLong) {
        uiDoubleReset();
        EXPECT_EQ(byRecords(TBL_K, "001000", records), 0);
        const std::vector<std::string> told = boxes();
        EXPECT_EQ(file(TBL_K, "001000"), old);
        uiDoubleReset();
        EXPECT_EQ(byImage(TBL_K, "001000", records), 0);
        EXPECT_EQ(boxes(), told);
        EXPECT_EQ(file(TBL_K, "001000"), old);
    }
}

TEST_F(TableImage, KeepsATableOfTheSameRecordsAndDeletesOneWithout)
{
    const Records records = {{{1, 1}, {9, 0, "7"}}, {{1, 2}}};
    ASSERT_EQ(byImage(TBL_K, "001000", records, true), 1);
    char base[300];
    ASSERT_EQ(dbTableFileName(TBL_K, 1, "001000", base, sizeof base), 1);
    const std::string path = std::string(base) + ".dbf";
    std::vector<uint8_t> written;
    ASSERT_TRUE(memory_.getFile(path, &written));
    // Written on another day: only the date in the header differs, and the
    // table stays as it is.
    written[3] = static_cast<uint8_t>(written[3] % 28 + 1);
    memory_.setFile(path, written);
    ASSERT_EQ(byImage(TBL_K, "001000", records, true), 1);
    std::vector<uint8_t> kept;
    ASSERT_TRUE(memory_.getFile(path, &kept));
    EXPECT_EQ(kept, written);
    // Written anew without keepSame.
    ASSERT_EQ(byImage(TBL_K, "001000", records, false), 1);
    ASSERT_TRUE(memory_.getFile(path, &kept));
    EXPECT_NE(kept, written);

    ASSERT_EQ(byImage(TBL_K, "001000", {}, true), 1);
    EXPECT_TRUE(file(TBL_K, "001000").empty());
}

} // namespace
