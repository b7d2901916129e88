// Meet tables: the 39 layouts as the files store them, the tag rules of
// dbCreateTableFiles, and one pass of create, fill, query, delete and pack
// over every table code.
#include "base/text/number.h"
#include "db/dbfilter.h"
#include "db/dbindex.h"
#include "db/dbschema.h"
#include "tests/db/meet_test_util.h"

#include <map>
#include <string>

namespace {

using MeetSchema = MeetTest;

// Field counts of the layouts, by code.
const std::map<int, int> kFieldCounts = {
    {10, 2},   {11, 2},   {12, 42},  {13, 18},  {14, 17},  {101, 2},  {102, 14}, {103, 66},
    {104, 8},  {105, 25}, {106, 18}, {107, 27}, {108, 3},  {111, 34}, {112, 9},  {113, 29},
    {114, 10}, {115, 6},  {121, 23}, {122, 9},  {123, 23}, {124, 12}, {125, 3},  {126, 3},
    {127, 4},  {128, 5},  {130, 40}, {131, 3},  {133, 13}, {134, 6},  {140, 14}, {141, 6},
    {142, 21}, {143, 6},  {144, 21}, {145, 11}, {146, 8},  {147, 17}, {148, 15},
};

// Gives a field name as the file holds it: ASCII letters in upper case, cut to the 10 characters a
// dBASE field name can have. VGroupResI4 becomes VGROUPRESI, so names in one layout must differ
// within their first 10 characters.
std::string stored(const char* name)
{
    std::string s;
    for (const char* p = name; *p && s.size() < 10; ++p)
        s += static_cast<char>(*p >= 'a' && *p <= 'z' ? *p - 32 : *p);
    return s;
}

TEST_F(MeetSchema, EveryLayoutIsStoredAsGiven)
{
    // The equal sizes and the lookup with at(), which throws for an unknown code, together tie the
    // layouts to the table of counts. A new layout needs an entry there.
    ASSERT_EQ(dbTableLayouts().size(), kFieldCounts.size());
    for (const TableLayout& layout : dbTableLayouts()) {
        SCOPED_TRACE(layout.code);
        ASSERT_EQ(static_cast<int>(layout.fields.size()), kFieldCounts.at(layout.code));
        const std::string path = folder / ("t" + std::to_string(layout.code));
        DbfTable* table = nullptr;
        DbIndex* index = nullptr;
        ASSERT_EQ(dbCreateTableFiles(layout.code, 257, 0, path.c_str(), dbEngine(), &table, &index),
                  0);
        ASSERT_NE(table, nullptr);
        // The third argument, 0, asks for no tags, so the index place keeps its null.
        EXPECT_EQ(index, nullptr);
        const std::vector<DbfFieldDef> defs = dbfFieldDefs(table);
        ASSERT_EQ(defs.size(), layout.fields.size());
        // Memo texts live in a separate .dbt file. It must exist when at least one field has type
        // M, and must not exist otherwise.
        bool memo = false;
        for (size_t i = 0; i < defs.size(); ++i) {
            const DbFieldDef& f = layout.fields[i];
            EXPECT_EQ(defs[i].name, stored(f.name)) << i + 1;
            EXPECT_EQ(defs[i].type, f.type) << f.name;
            EXPECT_EQ(defs[i].len, f.len) << f.name;
            EXPECT_EQ(defs[i].dec, f.dec) << f.name;
            memo = memo || f.type == 'M';
        }
        dbfClose(table);
        EXPECT_EQ(folder.exists("t" + std::to_string(layout.code) + ".dbt"), memo);
    }
    // Spot checks against the layout tables.
    const TableLayout* wkdef = dbTableLayout(TBL_WKDEF);
    // The array counts from 0, so this is field 22; the read and write calls count fields from 1.
    EXPECT_STREQ(wkdef->fields[21].name, "WkzMgeld");
    EXPECT_EQ(wkdef->fields[21].len, 6);
    EXPECT_EQ(wkdef->fields[21].dec, 2);
    EXPECT_STREQ(dbTableLayout(TBL_WKVGROUP)->fields[5].name, "VGroupResI4");
    EXPECT_STREQ(dbTableLayout(TBL_REC)->fields[16].name, "RecSplits");
    EXPECT_EQ(dbTableLayout(TBL_REC)->fields[16].len, 220);
    // Both codes point to the same field array, so a change to the layout of one changes the
    // other.
    EXPECT_EQ(dbTableLayout(TBL_WR_ALT)->fields.data(), dbTableLayout(TBL_WR)->fields.data());
    EXPECT_EQ(dbTableLayout(TBL_WKABS)->fields[9].type, 'M');
    EXPECT_EQ(dbTableLayout(TBL_WKABS)->fields[13].type, 'M');
}

TEST_F(MeetSchema, TagArgumentRules)
{
    // A marker address that is only compared, never followed. It tells "index place not written"
    // apart from "set to null".
    DbIndex* const untouched = reinterpret_cast<DbIndex*>(0x1);
    struct Case {
        int code;
        int tagArgument;
        const char* tags; // the tags created, "" none (index place untouched)
    };
    // Which argument creates tags depends on the code: TBL_WKDEF does so for 2 but not for 1 or 3,
    // TBL_WP for 3 but not for 1, and TBL_WKMELD already accepts 5.
    const Case cases[] = {
        {TBL_WKDEF, 1, ""},
        {TBL_WKDEF, 2, "IdxWkSort IdxWkNr"},
        {TBL_WKDEF, 3, ""},
        {TBL_WP, 1, ""},
        {TBL_WP, 3, "IdxProVer IdxProPer"},
        {TBL_WR_ALT, 1, ""},
        {TBL_WR_ALT, 2, "IdxResStk"},
        {TBL_WKWKOM, 1, ""},
        {TBL_PKT_RUDO, 1, "IdxStroke"},
        {TBL_WKMELD, 5, "IdxMelWk IdxMelZeit IdxMelPer IdxMelVID"},
        {TBL_WKSTART, 1, "IdxStartWk IdxStartWki IdxStartPer"},
        {TBL_WKPERSON, 1, "IdxPerVer IdxPerName"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " / " + std::to_string(c.tagArgument));
        const std::string name = "x" + std::to_string(c.code) + "_" + std::to_string(c.tagArgument);
        const std::string path = folder / name;
        DbfTable* table = nullptr;
        DbIndex* index = nullptr;
        ASSERT_EQ(dbCreateTableFiles(c.code, 0, 0, path.c_str(), dbEngine(), &table, &index), 0);
        // Set only after the first call, so that a change can come only from the call with the tag
        // argument.
        index = untouched;
        ASSERT_EQ(
            dbCreateTableFiles(c.code, 0, c.tagArgument, path.c_str(), dbEngine(), &table, &index),
            0);
        if (c.tags[0] == 0) {
            EXPECT_EQ(index, untouched);
            EXPECT_FALSE(folder.exists(name + ".mdx"));
        } else {
            ASSERT_NE(index, untouched);
            ASSERT_NE(index, nullptr);
            EXPECT_TRUE(folder.exists(name + ".mdx"));
            std::string tags = c.tags;
            // Splits the list at blanks. For "IdxWkSort IdxWkNr" b and e are 0 and 9, then 10 and
            // 17; the next b is 18, past the end, and the loop stops.
            for (size_t b = 0, e; b < tags.size(); b = e + 1) {
                e = tags.find(' ', b);
                e = e == std::string::npos ? tags.size() : e;
                EXPECT_TRUE(dbIndexHasTag(index, tags.substr(b, e - b).c_str()))
                    << tags.substr(b, e - b);
            }
            dbIndexClose(index);
        }
        dbfClose(table);
    }
    // Codes without a layout create nothing.
    for (int code : {109, 149, 0, 100}) {
        DbfTable* table = nullptr;
        DbIndex* index = nullptr;
        EXPECT_EQ(
            dbCreateTableFiles(code, 0, 0, (folder / "none").c_str(), dbEngine(), &table, &index),
            DB_ERR_NAME);
        EXPECT_EQ(table, nullptr);
    }
    EXPECT_FALSE(folder.exists("none.dbf"));
}

// A value for field j of record r that fits the field.
std::string sampleText(const DbFieldDef& f, int r)
{
    // The record number must be a single digit, or the date would get too many. Fields without
    // decimals get an empty text because their value travels in the separate number argument of
    // dbWriteFieldText.
    switch (f.type) {
    case 'D': return "0" + std::to_string(r) + ".03.2024";
    case 'N': return f.dec ? std::to_string(r) + ",5" : std::string();
    default: return static_cast<char>('A' + r) + std::string(" Wert \xE4");
    }
}

// The text that a read gives back: cut to the field, without trailing blanks.
std::string readBack(const DbFieldDef& f, int r)
{
    // Dates and memos are not cut, because their text may be longer than the field length stored
    // in the table. With length 2, record 1 gives "B Wert \xE4", then "B ", and finally "B" once
    // the trailing blank is gone.
    std::string s = sampleText(f, r);
    if (f.type != 'D' && f.type != 'M')
        s.resize(std::min<size_t>(s.size(), static_cast<size_t>(f.len)));
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Every table with a file name: created in an empty folder, filled through
// the table layer, read back, queried, deleted from and packed.
TEST_F(MeetSchema, EveryTableCanBeCreatedFilledQueriedAndPacked)
{
    for (const TableLayout& layout : dbTableLayouts()) {
        char name[64];
        // Tries the name without a key first. Codes with a fixed name or an optional key therefore
        // run without one, and only those that require a key get 17.
        const char* key =
            dbTableFileName(layout.code, 0, nullptr, name, sizeof name) ? nullptr : "17";
        if (!dbTableFileName(layout.code, 0, key, name, sizeof name))
            continue; // code 123
        SCOPED_TRACE(name);
        const int slot = dbOpenTable(layout.code, DB_OPEN_CREATE, 0, key);
        ASSERT_GE(slot, 0);
        // The last argument gives the whole-number fields the values 2, 1 and 2 for records 1 to
        // 3. The query and the deletion below depend on this pattern.
        for (int r = 1; r <= 3; ++r)
            for (size_t j = 0; j < layout.fields.size(); ++j)
                ASSERT_EQ(dbWriteFieldText(slot, layout.code, r, static_cast<int>(j + 1),
                                           sampleText(layout.fields[j], r).c_str(), r % 2 + 1),
                          r);
        ASSERT_EQ(dbRecordCount(slot), 3);
        for (int r = 1; r <= 3; ++r)
            for (size_t j = 0; j < layout.fields.size(); ++j) {
                const DbFieldDef& f = layout.fields[j];
                char text[300];
                int32_t number = 0;
                ASSERT_EQ(dbReadField(slot, layout.code, r, static_cast<int>(j + 1), text,
                                      sizeof text, &number),
                          r);
                // Whole numbers come back through number, all other fields as text. Decimals are
                // compared as doubles, which is exact here because 1.5, 2.5 and 3.5 have exact
                // binary forms.
                if (f.type == 'N' && f.dec == 0)
                    EXPECT_EQ(number, r % 2 + 1) << f.name;
                else if (f.type == 'N')
                    EXPECT_EQ(numTextToDouble(text), r + 0.5) << f.name;
                else
                    EXPECT_EQ(text, readBack(f, r)) << f.name;
            }
        // The first field of every layout is numeric or text: a query on it,
        // then delete by value and pack.
        const DbFieldDef& first = layout.fields[0];
        CDbFilter filter;
        if (first.type == 'N')
            filter.raw(first.name).raw("=").number(2);
        else
            filter.exactText(first.name, readBack(first, 2).c_str());
        // Value 2 is in records 1 and 3, so a numeric field finds record 1 first and counts 2. The
        // text of record 2 is unique, so a text field finds record 2 and counts 1.
        EXPECT_EQ(dbSetQuery(slot, filter.expression(), nullptr), first.type == 'N' ? 1 : 2)
            << filter.expression();
        EXPECT_EQ(dbQueryCount(slot), first.type == 'N' ? 2 : 1);
        dbDropQuery(slot);
        if (first.type == 'N' && first.dec == 0) {
            // Deletes the records whose first field is 2, which are 1 and 3. The other branch
            // removes records 1 to 2, so one of the three is left either way.
            EXPECT_EQ(dbDeleteWhere(slot, 1, 2), 0);
            EXPECT_EQ(dbRecordCount(slot), 1);
        } else {
            EXPECT_EQ(dbDeleteRecordRange(slot, 1, 2, 1), 0);
            EXPECT_EQ(dbRecordCount(slot), 1);
        }
        // Gives the slot back before the next layout opens its table.
        EXPECT_EQ(dbCloseTable(slot), 0);
    }
}

} // namespace
