// Meet tables: filters with checked values, the exact comparison of event
// keys, queries with filter and sort, relation queries, and refused
// expressions.
#include "db/dbfilter.h"
#include "db/tablefields.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"

#include <string>
#include <vector>

namespace {

// Builds filter expressions with CDbFilter and runs them, with sorts and a relation, on small
// tables filled by the tests. The chained CDbFilter calls append pieces, and one refused value
// makes the whole filter fail. dbSetQuery returns the first matching record number or 0,
// dbQueryNext moves on until it returns 0, and reads with record number -2 follow that position.
// The query is kept in the table's slot, so dropping it, a refused expression or closing the
// related slave table leaves the slot without one.
TEST(MeetFilter, ValuesAreCheckedBeforeTheyReachAnExpression)
{
    CDbFilter f;
    f.raw("MelVwVer=")
        .number(12)
        .raw(" .AND. MelVwPer=")
        .number(-3)
        .raw(" .AND. ")
        .exactText("MelWk", " 1a ");
    EXPECT_TRUE(f.ok());
    // exactText trims the value and adds '#' as an end mark on both sides. The comparison is made
    // in both directions because '=' only checks as many characters as its right side has. The
    // first term lets through keys that start with the value or with a blank.
    EXPECT_STREQ(f.expression(), "MelVwVer=12 .AND. MelVwPer=-3 .AND. "
                                 "(MelWk='1a' .OR. MelWk=' ') .AND. "
                                 "ALLTRIM(MelWk)+'#'='1a#' .AND. '1a#'=ALLTRIM(MelWk)+'#'");
    CDbFilter letters;
    letters.raw("RecLage=").letter('F').raw(" .AND. RecSex=").text("M");
    EXPECT_STREQ(letters.expression(), "RecLage='F' .AND. RecSex='M'");

    // A quote would end the quoted text early and turn the rest of the value into part of the
    // condition; control characters and a text of 255 characters are refused as well.
    const std::vector<std::string> refused = {"1' .OR. 'a'='a", "x\"y", "a\nb", "tab\t",
                                              std::string(255, 'x')};
    for (const std::string& value : refused) {
        SCOPED_TRACE(value);
        EXPECT_FALSE(dbFilterValueOk(value.c_str()));
        CDbFilter a;
        a.raw("MelWk=").text(value.c_str());
        EXPECT_FALSE(a.ok());
        EXPECT_STREQ(a.expression(), "");
        CDbFilter b;
        // Pieces added after a refused value do not revive the filter. Check ok() before using it,
        // because dbSetQuery takes an empty expression as "every record".
        b.exactText("MelWk", value.c_str()).raw(" .AND. MelId=1");
        EXPECT_FALSE(b.ok());
        EXPECT_STREQ(b.expression(), "");
    }
    EXPECT_FALSE(dbFilterValueOk(nullptr));
    EXPECT_TRUE(dbFilterValueOk(""));
    EXPECT_TRUE(dbFilterValueOk("M\xFCller #1/2"));
    CDbFilter quote;
    quote.raw("RecLage=").letter('\'');
    EXPECT_FALSE(quote.ok());
    CDbFilter nul;
    // A zero character would end the expression text at that point.
    nul.letter(0);
    EXPECT_FALSE(nul.ok());
}

// Fixture for queries on wkmeld. Rows get record numbers 1, 2, 3 and so on in the order given,
// which is the table order the expected results rely on.
class MeetQuery : public MeetTest {
  protected:
    // wkmeld: entries (id, club, person, event key, time).
    int entries(std::initializer_list<std::tuple<int, int, int, const char*, int>> rows)
    {
        const int slot = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        // EXPECT, because gtest's ASSERT macros return without a value and cannot stand in a
        // function that returns int.
        EXPECT_GE(slot, 0);
        int r = 0;
        for (const auto& [id, club, person, key, time] : rows) {
            ++r;
            dbWriteNumber(slot, r, MEL_ID, id);
            dbWriteNumber(slot, r, MEL_CLUB, club);
            dbWriteNumber(slot, r, MEL_PERSON, person);
            dbWriteText(slot, r, MEL_EVENT, key);
            dbWriteNumber(slot, r, MEL_TIME, time);
        }
        return slot;
    }

    // The entry ids of the slot's query, in its order.
    static std::vector<int> ids(int slot, int32_t first)
    {
        std::vector<int> out;
        // The caller passes the result of dbSetQuery as first, so the query is already set and
        // stands on its first record when the loop begins.
        for (int32_t r = first; r > 0; r = dbQueryNext(slot))
            out.push_back(dbGetNumber(slot, -2, MEL_ID));
        return out;
    }
};

using Ids = std::vector<int>;

// "MelWk='1'" compares only the first character, so event 1 also finds the
// entries of event 12; the exact term finds event 1 alone, whatever its
// blanks, and no key that merely begins or ends like it.
TEST_F(MeetQuery, EventKeysMatchExactly)
{
    const int slot = entries({{1, 10, 100, "1", 500},
                              {2, 10, 101, "12", 400},
                              {3, 11, 102, " 1", 300},
                              {4, 11, 103, "1#x", 200},
                              {5, 12, 104, "2", 100},
                              {6, 12, 105, "21", 100}});
    // Records 1, 2 and 4 begin with 1; record 3 begins with a blank and is missed.
    EXPECT_EQ(ids(slot, dbSetQuery(slot, "MelWk='1'", nullptr)), Ids({1, 2, 4}));
    CDbFilter exact;
    exact.exactText("MelWk", "1");
    // Record 3 passes through the blank term and trims to 1. Record 4 becomes 1#x#, which begins
    // with 1#, so only the reversed comparison keeps it out.
    EXPECT_EQ(ids(slot, dbSetQuery(slot, exact.expression(), nullptr)), Ids({1, 3}));
    CDbFilter two;
    two.exactText("MelWk", "2");
    EXPECT_EQ(ids(slot, dbSetQuery(slot, two.expression(), "")), Ids({5}));
    CDbFilter longer;
    longer.exactText("MelWk", "1#");
    // Nothing matches: key 1 does not begin with 1#, and 1#x becomes 1#x#, which differs from 1##.
    EXPECT_EQ(ids(slot, dbSetQuery(slot, longer.expression(), nullptr)), Ids());
    CDbFilter entry;
    entry.raw("MelVwVer=").number(11).raw(" .AND. MelVwPer=").number(103).raw(" .AND. ");
    entry.exactText("MelWk", "1#x");
    EXPECT_EQ(ids(slot, dbSetQuery(slot, entry.expression(), "MelWk")), Ids({4}));
    dbDropQuery(slot);
    EXPECT_EQ(dbTableSlots()[slot].query, nullptr);
    tableClose(slot);
}

TEST_F(MeetQuery, FilterSortCountAndNext)
{
    const int slot = entries({{1, 20, 1, "1", 500},
                              {2, 10, 2, "1", 400},
                              {3, 20, 3, "2", 300},
                              {4, 10, 4, "2", 400},
                              {5, 30, 5, "3", 0}});
    // No filter and no sort: every record in table order.
    EXPECT_EQ(ids(slot, dbSetQuery(slot, "", "")), Ids({1, 2, 3, 4, 5}));
    EXPECT_EQ(ids(slot, dbSetQuery(slot, nullptr, nullptr)), Ids({1, 2, 3, 4, 5}));
    EXPECT_EQ(dbQueryNext(slot), 0);
    EXPECT_EQ(dbQueryCount(slot), 5);
    EXPECT_EQ(dbTableSlots()[slot].currentRecord, 1);
    // Comparisons and sorting, ties in table order.
    EXPECT_EQ(ids(slot, dbSetQuery(slot, "MelZeit>0", "MelZeit")), Ids({3, 2, 4, 1}));
    // Records 1, 3 and 5 pass. Clubs 20, 20 and 30 sort first, then time puts record 3 (300)
    // before record 1 (500).
    EXPECT_EQ(ids(slot, dbSetQuery(slot, "MelZeit<>400 .AND. MelVwVer>=20", "MelVwVer,MelZeit")),
              Ids({3, 1, 5}));
    // '#' between operands means "not equal", like <>. Record 5 with time 0 passes the first
    // condition and fails this one.
    EXPECT_EQ(ids(slot, dbSetQuery(slot, "MelZeit<=300 .AND. MelZeit#0", nullptr)), Ids({3}));
    EXPECT_EQ(ids(slot, dbSetQuery(slot, "MelVwVer<20", "MelWk")), Ids({2, 4}));
    // The records read with n = -2 are the query's.
    ASSERT_EQ(dbSetQuery(slot, "MelVwVer=10", nullptr), 2);
    char key[16];
    int32_t number = 0;
    // The return value is the number of the record actually read, here 2 and after dbQueryNext 4.
    EXPECT_EQ(dbReadField(slot, TBL_WKMELD, -2, MEL_EVENT, key, sizeof key, &number), 2);
    EXPECT_STREQ(key, "1");
    EXPECT_EQ(dbQueryNext(slot), 4);
    EXPECT_EQ(dbReadField(slot, TBL_WKMELD, -2, MEL_EVENT, key, sizeof key, &number), 4);
    EXPECT_STREQ(key, "2");
    // An empty query.
    EXPECT_EQ(dbSetQuery(slot, "MelVwVer=99", nullptr), 0);
    EXPECT_EQ(dbQueryCount(slot), 0);
    EXPECT_EQ(dbQueryNext(slot), 0);
    // Without a query, or on a bad slot.
    dbDropQuery(slot);
    EXPECT_EQ(dbQueryNext(slot), 0);
    EXPECT_EQ(dbQueryCount(slot), 0);
    EXPECT_EQ(dbSetQuery(7, "", ""), 0);
    tableClose(slot);
}

// Texts in quotes are compared with the stored OEM texts.
TEST_F(MeetQuery, UmlautsInFiltersMeetTheStoredTexts)
{
    // The texts are written with the Windows byte \xFC but stored in the OEM code page, so the
    // filter text has to be converted as well before the two can match.
    const int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
    dbWriteText(slot, 1, PER_LAST_NAME, "M\xFCller");
    dbWriteText(slot, 2, PER_LAST_NAME, "Muller");
    dbWriteText(slot, 3, PER_LAST_NAME, "M\xFCllerin");
    CDbFilter f;
    f.exactText("PerName", "M\xFCller");
    ASSERT_EQ(dbSetQuery(slot, f.expression(), nullptr), 1);
    EXPECT_EQ(dbQueryCount(slot), 1);
    // A plain '=' compares the beginning only, so both M\xFCller and M\xFCllerin are found.
    EXPECT_EQ(dbSetQuery(slot, "PerName='M\xFC'", "PerName"), 1);
    EXPECT_EQ(dbQueryCount(slot), 2);
    tableClose(slot);
}

TEST_F(MeetQuery, RefusedExpressionsLeaveNoQuery)
{
    expectBoxes = true;
    const int slot = entries({{1, 10, 1, "1", 5}});
    // A valid query comes first, so the null query after the first refusal shows that the old one
    // was dropped and not kept.
    ASSERT_EQ(dbSetQuery(slot, "", ""), 1);
    const std::vector<std::pair<const char*, const char*>> bad = {
        {"MelWk='", nullptr},      {"NoSuchField=1", nullptr},  {"MelWk=1", nullptr},
        {"MelVwVer=", nullptr},    {"MelZeit>0 .OR.", nullptr}, {nullptr, "NoSuchField"},
        {nullptr, "MelZeit DESC"},
    };
    for (const auto& [filter, sort] : bad) {
        SCOPED_TRACE(filter ? filter : sort);
        EXPECT_EQ(dbSetQuery(slot, filter, sort), 0);
        EXPECT_EQ(dbTableSlots()[slot].query, nullptr);
    }
    EXPECT_EQ(boxes().size(), bad.size());
    EXPECT_NE(boxes()[0].find("MelWk='"), std::string::npos) << boxes()[0];
    tableClose(slot);
}

// Scorings related to their age groups through the age-group tag.
TEST_F(MeetQuery, RelationQueryPositionsTheSlave)
{
    expectBoxes = true;
    const int groups = dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr);
    // The ids 7 and 3 differ from the record numbers 1 and 2, so a match can only come from
    // looking up the id through the tag.
    dbWriteNumber(groups, 1, AK_ID, 7);
    dbWriteText(groups, 1, AK_TEXT, "Jahrgang 2010");
    dbWriteNumber(groups, 2, AK_ID, 3);
    dbWriteText(groups, 2, AK_TEXT, "Offen");
    dbfFlush(dbTableSlots()[groups].data);
    const int scorings = dbOpenTable(TBL_WW, DB_OPEN_CREATE, 0, "17");
    for (int r = 1; r <= 3; ++r) {
        dbWriteNumber(scorings, r, WER_ID, r);
        // The scorings point to groups 3, 99 and 7; no group has id 99.
        dbWriteNumber(scorings, r, WER_AK, r == 1 ? 3 : r == 2 ? 99 : 7);
    }
    // This field belongs to the slave table and shows whatever record that table stands on. The
    // loop never moves the slave itself; dbSetRelationQuery and dbQueryNext do. For scoring 2 the
    // text is empty, not left over from scoring 1.
    DbfField* groupText = dbfFieldJ(dbTableSlots()[groups].data, 2);
    std::vector<std::string> related;
    for (int32_t r = dbSetRelationQuery(scorings, "", "", groups, "WerAK", "IdxAkId"); r > 0;
         r = dbQueryNext(scorings)) {
        char name[40];
        dbFieldToText(groupText, name, sizeof name, 0);
        related.push_back(std::to_string(r) + ":" + name);
    }
    EXPECT_EQ(related, std::vector<std::string>({"1:Offen", "2:", "3:Jahrgang 2010"}));
    // The filter applies to the scorings, not to the groups: records 2 and 3 remain, even though 2
    // has no group.
    EXPECT_EQ(dbSetRelationQuery(scorings, "WerId>1", "", groups, "WerAK", "IdxAkId"), 2);
    EXPECT_EQ(dbQueryCount(scorings), 2);
    // An unknown tag or key, or a bad slot.
    EXPECT_EQ(boxes().size(), 0u);
    EXPECT_EQ(dbSetRelationQuery(scorings, "", "", groups, "WerAK", "IdxNone"), 0);
    EXPECT_EQ(dbSetRelationQuery(scorings, "", "", groups, "WerNone", "IdxAkId"), 0);
    EXPECT_EQ(boxes().size(), 2u);
    EXPECT_EQ(dbSetRelationQuery(scorings, "", "", 9, "WerAK", "IdxAkId"), 0);
    EXPECT_EQ(dbTableSlots()[scorings].query, nullptr);
    // Closing the slave ends the relation that reads it.
    ASSERT_EQ(dbSetRelationQuery(scorings, "", "", groups, "WerAK", "IdxAkId"), 1);
    // The slave is closed before the master on purpose: the master's query must go with it, and a
    // later dbQueryNext must return 0.
    tableClose(groups);
    EXPECT_EQ(dbTableSlots()[scorings].query, nullptr);
    EXPECT_EQ(dbQueryNext(scorings), 0);
    tableClose(scorings);
}

} // namespace
