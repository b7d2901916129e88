// Age-group, scoring, scoring-group and correction queries over a small
// meet: the youth letter by age and by birth year, scoring years given as
// ages, qualifying and guide times, whole-item matches in a scoring-group
// list, and a whole-event correction hiding the others of its event.
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "data/queries/qryagegroups.h"
#include "db/tablefields.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"

#include <string>
#include <variant>
#include <vector>

namespace {

using Field = std::pair<int, std::variant<int32_t, std::string>>;

// Runs the queries over four age groups that differ in how their years are stored: 10 gives ages
// (12 to 12), 20 gives birth years (2012 to 2013), 40 is open with two zeros, and 30 has no text.
// The order of the records matters, because the tests check record numbers as well as ids.
class AgeQueries : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp(); // sessions in 2026
        events({{"1"}, {"2"}, {"3"}});
        // AkId, AkText, AkJhgStart, AkJhgEnde, AkTitelW, AkTitelM, AkWGroup
        table(TBL_WKAK, nullptr,
              {{{AK_ID, 10},
                {AK_TEXT, std::string("Jahrgang 12")},
                {AK_FIRST_YEAR, 12},
                {AK_LAST_YEAR, 12},
                {AK_SCORING_GROUP, std::string("AB")}},
               {{AK_ID, 20},
                {AK_TEXT, std::string("2012")},
                {AK_FIRST_YEAR, 2012},
                {AK_LAST_YEAR, 2013},
                {AK_TITLE_W, std::string("Damen")}},
               {{AK_ID, 30}, {AK_TEXT, std::string("")}, {AK_FIRST_YEAR, 2000}},
               {{AK_ID, 40},
                {AK_TEXT, std::string("Offen")},
                {AK_FIRST_YEAR, 0},
                {AK_LAST_YEAR, 0}}});
    }
    void TearDown() override
    {
        // Mode 0 empties the age group cache. A mode 1 cache left behind would make the next load
        // of mode 1 return 0 and keep the old groups.
        qryLoadAgeGroups(0);
        EventMeet::TearDown();
    }

    // Writes rows that mix numbers and texts. A row names just the fields it sets, so a test can
    // leave a field out to check how the query treats its absence.
    static void table(int code, const char* key, const std::vector<std::vector<Field>>& rows)
    {
        writeRows(code, key, rows, [](int s, int32_t n, const auto& row) {
            // Ties row n to record n, which the record number checks rely on. The assertion
            // returns from this lambda alone, so a failure ends the row and not the test.
            ASSERT_EQ(dbGoOrAppend(s, n), n);
            for (const auto& [field, value] : row) {
                if (const int32_t* v = std::get_if<int32_t>(&value))
                    dbWriteNumber(s, n, field, *v);
                else
                    dbWriteText(s, n, field, std::get<std::string>(value).c_str());
            }
        });
    }
    static std::string name(int32_t ak, int variant)
    {
        char text[64];
        qryAgeGroupName(ak, variant, text, sizeof text);
        return text;
    }
};

TEST_F(AgeQueries, CacheModesLoadTheirTextsAndSkipUnnamedGroups)
{
    EXPECT_FALSE(qryAgeGroupExists(10));
    int32_t start = 7, end = 7;
    EXPECT_EQ(qryAgeGroupYears(10, &start, &end), 0);

    EXPECT_EQ(qryLoadAgeGroups(1), 3); // the group without AkText is left out
    EXPECT_EQ(qryLoadAgeGroups(1), 0); // same mode: nothing happens
    EXPECT_TRUE(qryAgeGroupExists(10));
    EXPECT_FALSE(qryAgeGroupExists(30));
    EXPECT_EQ(name(10, 0), "Jahrgang 12");
    EXPECT_EQ(name(10, 1), "AB");
    EXPECT_EQ(name(20, 2), ""); // titles are not loaded in mode 1
    EXPECT_EQ(qryAgeGroupYears(20, &start, &end), 1);
    EXPECT_EQ(start, 2012);
    EXPECT_EQ(end, 2013);
    // The answer 1 means that the cache is loaded, not that the group is known: 99 gets 1 and a
    // start year of 0, while group 10 got 0 before the load.
    EXPECT_EQ(qryAgeGroupYears(99, &start, &end), 1);
    EXPECT_EQ(start, 0);

    EXPECT_EQ(qryLoadAgeGroups(2), 3);
    EXPECT_EQ(name(20, 2), "Damen");
    AgeGroupNameRow row;
    // The row index counts the cached groups from 0. Group 30 was skipped, so index 2 is group 40,
    // although its record number in the table is 4.
    ASSERT_EQ(qryAgeGroupRow(2, &row), 1);
    EXPECT_EQ(row.AkId, 40);
    EXPECT_EQ(row.recordNumber, 4);
    EXPECT_EQ(qryAgeGroupRow(3, &row), 0);

    EXPECT_EQ(qryLoadAgeGroups(-1), 3);
    // Mode -1 keeps the ids without their names, so group 10 exists but has an empty text.
    EXPECT_EQ(name(10, 0), "");
    EXPECT_TRUE(qryAgeGroupExists(10));
    qryLoadAgeGroups(0);
    EXPECT_FALSE(qryAgeGroupExists(10));
}

TEST_F(AgeQueries, YouthLetterByAgeAndByBirthYear)
{
    char letter[2];
    // The query does not load the cache itself and answers 0 until somebody has.
    EXPECT_EQ(qryYouthLetter(10, letter), 0);
    qryLoadAgeGroups(1);
    ASSERT_EQ(qryYouthLetter(10, letter), 1);
    EXPECT_STREQ(letter, "C"); // age 12: class 6
    qryYouthLetter(20, letter);
    EXPECT_STREQ(letter, "B"); // (2026 - 2012) / 2 = 7
    // Years of 0 give no age to work from, so the letter is a blank, the same as for the unknown
    // group 99.
    qryYouthLetter(40, letter);
    EXPECT_STREQ(letter, " ");
    qryYouthLetter(99, letter);
    EXPECT_STREQ(letter, " ");
}

TEST_F(AgeQueries, ScoringYearsBecomeBirthYears)
{
    // WerAK, WerPflicht, WerRicht, WerJhgStart, WerJhgEnd, WerEnm
    table(TBL_WW, "1",
          {{{WER_AK, 10}, {WER_FIRST_YEAR, 12}, {WER_LAST_YEAR, 10}, {WER_PFLICHT, 3000000}},
           {{WER_AK, 20}, {WER_FIRST_YEAR, 2010}, {WER_LAST_YEAR, 0}},
           {{WER_AK, 40}, {WER_FIRST_YEAR, 0}, {WER_LAST_YEAR, 0}, {WER_ENM, 7}},
           {{WER_AK, 30}, {WER_FIRST_YEAR, 12}}, // not a cached age group
           {{WER_AK, 77}}});
    // The second argument is the year from which ages are counted back: 12 becomes 2024 - 12 =
    // 2012 and 10 becomes 2024 - 10 = 2014. A value such as 2010 is already a birth year and
    // stays.
    HandleArray rows = qryEventScorings("1", 2024);
    ASSERT_EQ(rows.count, 3);
    auto* r = arrLockAs<ScoringRow>(&rows);
    EXPECT_EQ(r[0].firstYear, 2012);
    EXPECT_EQ(r[0].lastYear, 2014);
    EXPECT_STREQ(r[0].groups, "AB");
    EXPECT_EQ(r[0].WerPflicht, 3000000);
    EXPECT_EQ(r[1].firstYear, 2010);
    // A last year of 0 beside a real first year means no upper end and becomes 9999. When both are
    // 0, as in the third row, they stay 0.
    EXPECT_EQ(r[1].lastYear, 9999);
    EXPECT_EQ(r[2].firstYear, 0);
    EXPECT_EQ(r[2].lastYear, 0);
    EXPECT_EQ(r[2].recordNumber, 3);
    arrFree(&rows);
    EXPECT_FALSE(qryAgeGroupExists(10)); // the cache is freed again

    rows = qryEventScorings("1", 0); // years as stored
    r = arrLockAs<ScoringRow>(&rows);
    EXPECT_EQ(r[0].firstYear, 12);
    EXPECT_EQ(r[0].lastYear, 10);
    arrFree(&rows);

    rows = qryEventScorings("9", 2024); // no table: one zero row with age group 1
    ASSERT_EQ(rows.count, 1);
    EXPECT_EQ(arrLockAs<ScoringRow>(&rows)[0].WerAK, 1);
    arrFree(&rows);

    // The first argument picks the value: 3 reads WerPflicht and 24 reads WerEnm. Group 10 has
    // nothing stored for 5 or 4, which gives 0.
    EXPECT_EQ(qryScoringValue(3, "1", 10), 3000000);
    EXPECT_EQ(qryScoringValue(24, "1", 40), 7);
    EXPECT_EQ(qryScoringValue(5, "1", 10), 0);
    EXPECT_EQ(qryScoringValue(4, "1", 10), 0);
}

TEST_F(AgeQueries, QualifyingAndGuideTimeTexts)
{
    table(TBL_WW, "2",
          {{{WER_AK, 10}, {WER_PFLICHT, 754500}, {WER_RICHT, 700000}},
           {{WER_AK, 20}, {WER_RICHT, 700000}},
           {{WER_AK, 40}}});
    char text[120];
    EXPECT_GT(qryQualifyingTimesText("2", 10, text, sizeof text), 0);
    // Times are stored in ten-thousandths of a second: 754500 is 75.45 seconds, shown as 1:15,45,
    // and 700000 is 70 seconds, shown as 1:10,00.
    EXPECT_STREQ(text, "    (Pflichtzeit:  1:15,45)    (Richtzeit:  1:10,00)");
    qryQualifyingTimesText("2", 20, text, sizeof text);
    EXPECT_STREQ(text, "    (Richtzeit:  1:10,00)");
    // A scoring row without times and a missing row both give 0, and the buffer is emptied instead
    // of keeping the text of the call before.
    EXPECT_EQ(qryQualifyingTimesText("2", 40, text, sizeof text), 0);
    EXPECT_EQ(qryQualifyingTimesText("2", 99, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

TEST_F(AgeQueries, ScoringGroupsMatchWholeListItems)
{
    HandleArray none = qryScoringGroups();
    // Without a group table the array is empty, and the answer is 0 and not the -1 of a failed
    // match.
    EXPECT_EQ(qryScoringGroupInList(&none, "A", "A"), 0);
    // WGrpID, WGrpShort, WGrpName
    table(TBL_WKWGRP, nullptr,
          {{{WGRP_ID, 5}, {WGRP_SHORT, std::string("A")}, {WGRP_NAME, std::string("Gruppe A")}},
           {{WGRP_ID, 6}, {WGRP_SHORT, std::string("X")}, {WGRP_NAME, std::string("")}},
           {{WGRP_ID, 7}, {WGRP_SHORT, std::string("AB")}, {WGRP_NAME, std::string("Gruppe AB")}}});
    // X has no name and is left out, so AB moves up to index 2. Group indices count from 1 here.
    EXPECT_EQ(qryScoringGroupCount(), 2);
    HandleArray groups = qryScoringGroups();
    ASSERT_EQ(groups.count, 2);
    char text[64];
    qryScoringGroupName(&groups, 2, 1, text, sizeof text);
    EXPECT_STREQ(text, "Gruppe AB");
    qryScoringGroupName(&groups, 1, 0, text, sizeof text);
    EXPECT_STREQ(text, "A");
    EXPECT_EQ(qryScoringGroupName(&groups, 3, 0, text, sizeof text), 0);
    // The short name is found regardless of case.
    EXPECT_EQ(qryScoringGroupIndex(&groups, "ab"), 2);
    EXPECT_EQ(qryScoringGroupIndex(&groups, "X"), 0);

    struct Case {
        const char* shortName;
        const char* list;
        int32_t expected;
    };
    // A match returns the index of the group, not its place in the list: A stands second in "AB,
    // A" but gives 1. Commas and blanks both separate items. X fails even against itself because
    // it is not among the loaded groups, and two empty texts give 0.
    for (const Case& c :
         {Case{"A", "AB, A", 1}, Case{"A", "AB", -1}, Case{"A", "AB,A", 1}, Case{"AB", "A AB", 2},
          Case{"A", "BA", -1}, Case{"X", "X", -1}, Case{"", "", 0}, Case{"", "A", -1},
          Case{"A", "", -1}, Case{nullptr, "A", -1}, Case{"A", nullptr, -1}})
        EXPECT_EQ(qryScoringGroupInList(&groups, c.shortName, c.list), c.expected)
            << (c.shortName ? c.shortName : "null") << " in " << (c.list ? c.list : "null");
    arrFree(&groups);
}

TEST_F(AgeQueries, ClubGroupNamesAndDisplayNames)
{
    table(TBL_WKVGROUP, nullptr, {{{VGR_ID, 3}, {VGR_NAME, std::string("Bezirk Nord")}}});
    char text[64];
    qryClubGroupName(3, 0, text, sizeof text);
    EXPECT_STREQ(text, "Bezirk Nord");
    // An id without a record, 0 and 10000 share one fallback text.
    for (int32_t id : {4, 0, 10000}) {
        qryClubGroupName(id, 0, text, sizeof text);
        EXPECT_STREQ(text, "Wertung in nicht vergebener Gruppierung");
    }
    EXPECT_TRUE(qryDisplayName(0, 0, "Staffel", text, sizeof text));
    EXPECT_STREQ(text, "Staffel");
    EXPECT_FALSE(qryDisplayName(0, 0, "", text, sizeof text));
}

TEST_F(AgeQueries, WholeEventCorrectionHidesTheOthers)
{
    // KorOut names the protocol a correction applies to, so this key selects the rows that the
    // query for event "1" should see.
    const int32_t out = lstPackKey("1", 0);
    // KorWk, KorAk, KorOut
    table(TBL_WKKORREK, nullptr,
          {{{KORREK_EVENT, lstPackKey("3", 0)}, {KORREK_AGE_GROUP, 10}, {KORREK_OUT, out}},
           {{KORREK_EVENT, lstPackKey("2", 0)}, {KORREK_AGE_GROUP, 10}, {KORREK_OUT, out}},
           {{KORREK_EVENT, lstPackKey("3", 0)}, {KORREK_AGE_GROUP, 9999}, {KORREK_OUT, out}},
           {{KORREK_EVENT, lstPackKey("2", 0)}, {KORREK_AGE_GROUP, 20}, {KORREK_OUT, out}},
           {{KORREK_EVENT, lstPackKey("8", 0)},
            {KORREK_AGE_GROUP, 10},
            {KORREK_OUT, out}}, // not an event
           {{KORREK_EVENT, lstPackKey("2", 0)},
            {KORREK_AGE_GROUP, 9999},
            {KORREK_OUT, lstPackKey("2", 0)}}}); // other protocol
    HandleArray rows = qryEventCorrections("1");
    // Of six records three remain. Record 3 covers the whole of event "3" and hides record 1,
    // record 5 names no event, and record 6 belongs to another protocol.
    ASSERT_EQ(rows.count, 3);
    const auto* r = arrLockAs<CorrectionRow>(&rows);
    // Rows come in event order and not in record order: event "2" has index 1 and gives records 2
    // and 4 before the whole-event row of event "3".
    EXPECT_EQ(r[0].eventIndex, 1);
    EXPECT_EQ(r[0].recordNumber, 2);
    EXPECT_EQ(r[1].recordNumber, 4);
    EXPECT_EQ(r[2].eventIndex, 2);
    EXPECT_EQ(r[2].KorAk, 9999);
    EXPECT_STREQ(r[2].key, "3");
    arrFree(&rows);

    rows = qryEventCorrections("3");
    EXPECT_EQ(rows.count, 0);
    EXPECT_EQ(rows.handle, nullptr);
}

} // namespace
