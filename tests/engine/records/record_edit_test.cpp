// The record dialogs' rules: the empty rows of a new record table per type,
// the distances and records shown for a choice of sex, stroke, kind and
// course, the age texts of a DBS list, and the move of a record table when
// its type's short name changes.
#include "engine/records/recedit.h"

#include "base/files/files.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "tests/data/event_fixture.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>

namespace {

using RecordEdit = EventMeet;

// The member order must match the push_back in rows(), which fills the struct by position. The
// course is read from REC_LANE.
struct Row {
    int32_t age, course, legs, length;
    std::string sex, stroke, type;
};

// Reads a whole record table into memory and closes it again. A table that cannot be opened gives
// an empty vector, which the size checks of the callers then report.
std::vector<Row> rows(int code, const char* name)
{
    std::vector<Row> out;
    const int s = dbOpenTable(code, DB_OPEN_ONLY, 0, name);
    if (s < 0)
        return out;
    char sex[8], stroke[8], type[8];
    // Record numbers start at 1 and run up to and including the count.
    for (int32_t n = 1; n <= dbRecordCount(s); ++n) {
        dbReadText(s, n, REC_GENDER, sex, sizeof sex);
        dbReadText(s, n, REC_STROKE, stroke, sizeof stroke);
        dbReadText(s, n, REC_TYPE, type, sizeof type);
        out.push_back({dbGetNumber(s, n, REC_AGE), dbGetNumber(s, n, REC_LANE),
                       dbGetNumber(s, n, REC_RELAY), dbGetNumber(s, n, REC_LENGTH), sex, stroke,
                       type});
    }
    tableClose(s);
    return out;
}

// Fills a new table from the template twice and returns 1 only if the first call gives back the
// slot and the second gives 0, because a table that already holds rows is not filled again. It
// returns -1 if the table cannot be opened.
int templateOf(int type, const char* name)
{
    const int s = dbOpenTable(recTableCode(type), DB_OPEN_CREATE, 0, name);
    if (s < 0)
        return -1;
    const int result = recTableTemplate(s, name, type);
    const int again = recTableTemplate(s, name, type);
    tableClose(s);
    return result == s && again == 0 ? 1 : 0;
}

TEST_F(RecordEdit, TemplatesHoldEveryDistanceAndAgeClassOfTheType)
{
    ASSERT_EQ(templateOf(3, "MAS"), 1);
    const std::vector<Row> masters = rows(TBL_REC_SHORT, "MAS");
    std::vector<int32_t> ages;
    // Fixing course, sex, stroke, legs and length leaves one row per age class, so the collected
    // ages are the classes themselves.
    for (const Row& r : masters)
        if (r.course == 25 && r.sex == "W" && r.stroke == "F" && r.legs == 0 && r.length == 50)
            ages.push_back(r.age);
    // Seventeen classes from 20 to 100 fit steps of five years: (100 - 20) / 5 + 1 = 17.
    ASSERT_EQ(ages.size(), 17u);
    EXPECT_EQ(ages.front(), 20);
    EXPECT_EQ(ages.back(), 100);
    EXPECT_EQ(masters.front().type, "MAS");
    // Per sex 34 distances on the short course (medley 100 m), 33 on the long.
    EXPECT_EQ(masters.size(), 3u * (34 + 33) * 17);

    ASSERT_EQ(templateOf(1, "WR"), 1);
    const std::vector<Row> world = rows(TBL_REC, "WR");
    // World records have no age classes, so the same distances give just 3 * 67 = 201 rows, each
    // with age 0.
    EXPECT_EQ(world.size(), 3u * (34 + 33));
    // Only the number of distinct keys is checked: six pairs, which is three relay lengths on each
    // of the two courses.
    std::map<std::tuple<int32_t, int32_t>, int> relays; // (course, length) of free relays
    for (const Row& r : world) {
        EXPECT_EQ(r.age, 0);
        if (r.legs > 0 && r.stroke == "F" && r.sex == "M")
            ++relays[{r.course, r.length}];
        EXPECT_TRUE(r.legs == 0 || r.legs == 4);
    }
    EXPECT_EQ(relays.size(), 6u);

    ASSERT_EQ(templateOf(4, "DBS"), 1);
    int relayAges = 0, medley75 = 0, medley150 = 0;
    for (const Row& r : rows(TBL_REC_SHORT, "DBS")) {
        // A single relay discipline is picked out, so the count equals the number of age classes
        // of this type, which is four.
        if (r.legs == 4 && r.course == 50 && r.sex == "X" && r.stroke == "B" && r.length == 100)
            ++relayAges;
        if (r.stroke == "L" && r.length == 75) {
            ++medley75;
            EXPECT_EQ(r.course, 25);
        }
        if (r.stroke == "L" && r.length == 150)
            ++medley150;
    }
    EXPECT_EQ(relayAges, 4);
    // The 75 m medley exists on the 25 m course only: three sexes times four classes give 12 rows.
    // The 150 m medley is on both courses, hence twice as many.
    EXPECT_EQ(medley75, 3 * 4);
    EXPECT_EQ(medley150, 2 * 3 * 4);
}

TEST_F(RecordEdit, ChoiceShowsDistancesAndRecordsInOrder)
{
    ASSERT_EQ(templateOf(2, "AKR"), 1);
    const int s = dbOpenTable(TBL_REC_SHORT, DB_OPEN_ONLY, 0, "AKR");
    ASSERT_GE(s, 0);
    RecordFilter f;
    f.sex = 'M';
    f.stroke = 'L';
    f.course = 50;
    std::vector<RecordDistance> d = recDistances(s, f);
    // The 100 m medley belongs to the short course, so on the 50 m course only 200 m and 400 m are
    // offered.
    ASSERT_EQ(d.size(), 2u);
    EXPECT_EQ(d[0].text, "200 m");
    EXPECT_EQ(d[0].data, 200);
    EXPECT_EQ(d[1].text, "400 m");
    f.relay = true;
    f.stroke = 'F';
    d = recDistances(s, f);
    ASSERT_EQ(d.size(), 3u);
    EXPECT_EQ(d[0].text, "4 * 50 m");
    // A relay distance packs legs and length into one number: 4 * 100000 + 200 = 400200. An
    // individual distance is just its length, like the 200 above.
    EXPECT_EQ(d[2].data, 400200);

    // Legs and length together narrow the choice to the 4*100 m relay, which leaves one row per
    // age class.
    f.legs = 4;
    f.length = 100;
    const std::vector<int32_t> shown = recShownRecords(s, f);
    ASSERT_EQ(shown.size(), 15u);
    // The rows are expected by age, from 0 in the first to 19 in the fifteenth.
    EXPECT_EQ(dbGetNumber(s, shown[0], REC_AGE), 0);
    EXPECT_EQ(dbGetNumber(s, shown[14], REC_AGE), 19);
    for (int32_t n : shown) {
        EXPECT_EQ(dbGetNumber(s, n, REC_LENGTH), 100);
        EXPECT_EQ(dbGetNumber(s, n, REC_RELAY), 4);
        EXPECT_EQ(dbGetNumber(s, n, REC_LANE), 50);
    }
    // Without a distance: every distance of the kind, by distance.
    f.relay = false;
    // Zero in both fields means that no distance is chosen.
    f.legs = f.length = 0;
    const std::vector<int32_t> all = recShownRecords(s, f);
    // Seven individual freestyle distances with 15 age classes each give 105 rows.
    EXPECT_EQ(all.size(), 7u * 15);
    // Neighbours may be equal, since the 15 age rows of a distance share its length.
    for (size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(dbGetNumber(s, all[i - 1], REC_LENGTH), dbGetNumber(s, all[i], REC_LENGTH));
    // Nothing outside the dialog's choices becomes a query.
    f.sex = '\'';
    // A quote mark is none of the sexes offered, and both lookups must answer it with an empty
    // list.
    EXPECT_TRUE(recShownRecords(s, f).empty());
    EXPECT_TRUE(recDistances(s, f).empty());
    tableClose(s);
}

// These functions work on their arguments alone, so the test needs no meet fixture.
TEST(RecordEditTexts, DistanceAndAgeTexts)
{
    // With 0 legs the "4*" part is left out.
    EXPECT_EQ(recDistanceText(0, 100, 'F'), "100 m F");
    EXPECT_EQ(recDistanceText(4, 100, 'L'), "4*100 m L");
    // Only type 4 has named classes, and only for the ages 15, 16, 17 and 0. Its age 9 and the
    // same ages under other types, such as 16 for type 3, appear as plain numbers.
    const struct {
        int type;
        int32_t age;
        const char* text;
    } cases[] = {{4, 16, "AU"}, {4, 15, "AB"}, {4, 17, "AL"}, {4, 0, "offen"},
                 {4, 9, "9"},   {3, 16, "16"}, {2, 0, "0"}};
    for (const auto& c : cases)
        EXPECT_EQ(recAgeText(c.type, c.age), c.text) << c.type << " " << c.age;
}

TEST_F(RecordEdit, NewShortNameMovesTheTableUnlessTheNameIsTaken)
{
    // Each table stores its own name in record 1. This marker later tells whose records a table
    // holds, whatever the table is called by then.
    for (const char* name : {"LR", "DR"}) {
        const int s = dbOpenTable(TBL_REC, DB_OPEN_CREATE, 0, name);
        ASSERT_GE(s, 0);
        dbGoOrAppend(s, 1);
        dbWriteText(s, 1, REC_NAME, name);
        tableClose(s);
    }
    // The new name is given in lower case, and the table is then found as "LRK".
    EXPECT_EQ(recMoveTypeTable(1, "LR", "lrk"), 1);
    EXPECT_FALSE(dbTableExists(TBL_REC, "LR"));
    int s = dbOpenTable(TBL_REC, DB_OPEN_ONLY, 0, "LRK");
    ASSERT_GE(s, 0);
    char text[16];
    dbReadText(s, 1, REC_NAME, text, sizeof text);
    // The marker is still "LR": the move changes the table's name and leaves its records alone.
    EXPECT_STREQ(text, "LR");
    tableClose(s);

    // The name of another type's table is refused and both stay.
    EXPECT_EQ(recMoveTypeTable(1, "LRK", "DR"), 0);
    EXPECT_TRUE(dbTableExists(TBL_REC, "LRK"));
    s = dbOpenTable(TBL_REC, DB_OPEN_ONLY, 0, "DR");
    ASSERT_GE(s, 0);
    dbReadText(s, 1, REC_NAME, text, sizeof text);
    // The marker shows that DR still has its own records and was not overwritten by those of LRK.
    EXPECT_STREQ(text, "DR");
    tableClose(s);

    // Without a table of the old name there is nothing to move; a name
    // that cannot name a file is refused.
    EXPECT_EQ(recMoveTypeTable(2, "NEU", "NEU2"), 1);
    EXPECT_EQ(recMoveTypeTable(1, "", "X"), 1);
    // The colon is what makes this name unusable for a file. After the refusal the table must
    // still be there under its old name.
    EXPECT_EQ(recMoveTypeTable(1, "LRK", "a:b"), 0);
    EXPECT_TRUE(dbTableExists(TBL_REC, "LRK"));
}

} // namespace
