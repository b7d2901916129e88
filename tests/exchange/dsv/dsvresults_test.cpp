// The DSV 6/7 result lists over a fixture meet: the Wettkampfergebnisliste
// with single and relay results, scoring groups, disqualifications, relay
// swimmers and split times; the Vereinsergebnisliste of one club with its
// persons and relay teams; the forms of versions 6 and 7 and of the id
// kinds; a meet without results. Every list validates against the
// definition table without errors.
#include "exchange/dsv/dsvresults.h"

#include "data/queries/qrymeet.h"
#include "data/queries/recordtexts.h"
#include "exchange/dsv/dsvwrite.h"
#include "tests/exchange/dsv_fixture.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>

namespace {

// Adds to the meet fixture one filled meet that the tests share, and a way to write a list, have
// it validated and pick out lines of it.
class DsvResults : public DsvMeet {
  protected:
    // Fills the tables from which the lists are built: one individual event with two scoring
    // groups and one mixed relay. The expected lines of the tests repeat these names, IDs and
    // times, so a change here has to be followed there.
    void resultMeet()
    {
        base(MB_TITLE1, "Pokal");
        base(MB_MEET_CITY, "Ort");
        dsvSessions({{"11.05.2024", "", "", "", "09:00"}});
        const int32_t first = events({{.key = "1", .session = 1, .length = 100, .wsv = "100 F W"},
                                      {.key = "2",
                                       .session = 1,
                                       .legs = 4,
                                       .length = 100,
                                       .stroke = 5,
                                       .gender = 3,
                                       .wsv = "4*100 L X"}});
        // The number of split times of each event, matching the rows written to TBL_WZ below: one
        // for the 100 m, seven for the relay.
        setField(first, WK_NUM_ZW, "", 1);
        setField(first + 1, WK_NUM_ZW, "", 7);
        ageGroups({{2, "Jahrgang 2010"}, {3, "Offen"}, {4, "Staffel offen"}});
        // The lists number a scoring group as event times 100 plus its position, so these two
        // become 101 and 102, and the relay's group becomes 201. The first number of each is the
        // age group declared above.
        scorings("1", {{2, 2010, 2010}, {3, 0, 0}});
        scorings("2", {{4, 0, 0}});
        // The last number of a club is written one lower, 10 as 9 and 3 as 2, while 0 stays 0. The
        // short codes are filled up to four digits, as in 0077.
        clubs({{1, "SV Alpha", 1234, 10}, {2, "SC Beta", 77, 3}, {3, "Wiener SK", 5, 0, "AUT"}});
        // Persons 21 and 22 are relay teams; where a swimmer has a first name they have the team
        // number, and without one the team is written as 1. Meier alone has a second federation
        // ID, 654321. The order matters as well: a later test changes rows 2 and 4 of this table
        // by their position.
        persons({{11, 1, "Meier", "Anna", "W", 2010, 123456, 654321},
                 {12, 2, "Kurz", "Berta", "W", 2010, 234567},
                 {13, 1, "N.", "N.", "W", 2010},
                 {14, 1, "Roth", "Carl", "M", 2008, 345678},
                 {15, 1, "Lang", "Dora", "W", 2009, 456789},
                 {16, 1, "Wolf", "Emil", "M", 2007, 567890},
                 {21, 1, "SV Alpha", "2", "X", 0, 0, 0, "", 1},
                 {22, 2, "SC Beta", "", "X", 0, 0, 0, "", 1}});
        // The remark holds a semicolon and a 1252 byte on purpose. In the list the semicolon must
        // turn into a comma, or it would split the value, and the byte into UTF-8; the 7.4 follows
        // after a dash.
        dq = qryStoreDqRemark(0, "Wende nicht regelgerecht; beidh\xE4ndig", "7.4");
        // Result 1 stands here twice, once for each scoring group, and gives two result lines from
        // a single swim. Times are in ten-thousandths of a second: 653000 is 65.3 s, written as
        // 00:01:05,30. Result 3 belongs to the unnamed swimmer and is expected in neither list.
        writeNumberRows(TBL_WP, "1",
                        {{{PRO_RES, 1},
                          {PRO_CLUB, 1},
                          {PRO_PERSON, 11},
                          {PRO_AGE_GROUP, 2},
                          {PRO_TIME, 653000},
                          {PRO_PLACE, 1},
                          {PRO_WER, 1}},
                         {{PRO_RES, 2},
                          {PRO_CLUB, 2},
                          {PRO_PERSON, 12},
                          {PRO_AGE_GROUP, 2},
                          {PRO_TYPE, 2},
                          {PRO_DQ_REMARK, dq},
                          {PRO_WER, 1}},
                         {{PRO_RES, 3},
                          {PRO_CLUB, 1},
                          {PRO_PERSON, 13},
                          {PRO_AGE_GROUP, 2},
                          {PRO_TIME, 700000},
                          {PRO_PLACE, 2},
                          {PRO_WER, 1}},
                         {{PRO_RES, 1},
                          {PRO_CLUB, 1},
                          {PRO_PERSON, 11},
                          {PRO_AGE_GROUP, 3},
                          {PRO_TIME, 653000},
                          {PRO_PLACE, 1},
                          {PRO_WER, 2}}});
        writeNumberRows(TBL_WZ, "1", {{{RZW_RESULT, 1}, {RZW_TIME, 320000}, {RZW_PERSON, 11}}});
        // Both teams are disqualified. The state 3 names the third swimmer as the one at fault;
        // the team without a state is written with 1.
        writeNumberRows(TBL_WP, "2",
                        {{{PRO_RES, 10},
                          {PRO_CLUB, 1},
                          {PRO_PERSON, 21},
                          {PRO_AGE_GROUP, 4},
                          {PRO_TYPE, 2},
                          {PRO_DQ_STATE, 3},
                          {PRO_WER, 1}},
                         {{PRO_RES, 11},
                          {PRO_CLUB, 2},
                          {PRO_PERSON, 22},
                          {PRO_AGE_GROUP, 4},
                          {PRO_TYPE, 2},
                          {PRO_WER, 1}}});
        // A role the definition does not know (13: "STO") is written as "ZBV".
        const std::vector<std::pair<int32_t, std::string>> officials = {{2, "Kurz: Anna"},
                                                                        {13, "Roth; Ben"}};
        // The names contain a colon and a semicolon, both of which have a meaning in the format;
        // the list has them as a full stop and a comma.
        writeRows(TBL_WKKARI, nullptr, officials,
                  [](int s, int32_t n, const std::pair<int32_t, std::string>& o) {
                      dbWriteNumber(s, n, KGR_SESSION, 1);
                      dbWriteNumber(s, n, KGR_TYPE, o.first);
                      dbWriteText(s, n, KGR_NAME, o.second.c_str());
                      dbWriteText(s, n, KGR_CLUB, "SV Alpha");
                  });
        std::vector<NumberRow> relaySplits;
        // One entry for each 50 m split. The ID stands where a swimmer starts, and 0 means that
        // the same swimmer goes on, so four swimmers cover seven splits.
        const int32_t swimmers[] = {11, 0, 14, 0, 15, 0, 16};
        // Each split adds 30 s: the third is 900000, written as 00:01:30,00 at 150 m.
        for (int32_t j = 1; j <= 7; ++j)
            relaySplits.push_back(
                {{RZW_RESULT, 10}, {RZW_TIME, j * 300000}, {RZW_PERSON, swimmers[j - 1]}});
        writeNumberRows(TBL_WZ, "2", relaySplits);
    }

    // The lines of the list written for club in version and id kind that
    // begin with one of the tags; checks that it validates.
    std::vector<std::string> write(int32_t club, int32_t version, int32_t idKind,
                                   std::vector<std::string> tags)
    {
        const std::string path = folder / "pr.dsv7";
        // dsv7WriteResultList takes the ID kind before the version, the other way round from this
        // helper. Club 0 asks for the list of the whole meet.
        EXPECT_GT(dsv7WriteResultList(path.c_str(), club, idKind, version, 0), 0);
        text = folder.read("pr.dsv7");
        std::vector<std::string> errors;
        // The validation also tells the kind of list found, so a list written under the wrong name
        // would fail here. EXPECT is used because ASSERT needs a function without a return value.
        EXPECT_EQ(validate(text, &errors), club == 0 ? DSV_KIND_MEET_RESULT : DSV_KIND_CLUB_RESULT);
        EXPECT_EQ(errors, std::vector<std::string>());
        std::vector<std::string> out;
        // Keeps the order of the file. The comparison is by prefix, so PERSON also picks
        // PERSONENERGEBNIS, and STAFFEL picks STAFFELPERSON and STAFFELERGEBNIS. A line that
        // matched two of the tags would be listed twice.
        for (const std::string& line : lines(text))
            for (const std::string& tag : tags)
                if (line.rfind(tag, 0) == 0)
                    out.push_back(line);
        return out;
    }

    int32_t dq = 0;
    // The whole list last written, for tests that need more than the picked lines.
    std::string text;
};

TEST_F(DsvResults, MeetResultListWithRelaysDisqualificationsAndSplits)
{
    resultMeet();
    const std::vector<std::string> got =
        write(0, 7, DSV_ID_DSV,
              {"(*", "ABSCHNITT", "KAMPFGERICHT", "VEREIN", "PNERGEBNIS", "STERGEBNIS",
               "STAFFELPERSON", "PNZWISCHENZEIT", "STZWISCHENZEIT"});
    // A disqualified result has place 0, the mark DS and a zero time. Meier's split comes once
    // although her swim counts in two groups. All four swimmers of the relay are listed, but of
    // its seven splits only the four up to 200 m, those swum before the disqualified third
    // swimmer.
    const std::vector<std::string> expected = {
        "(* Erzeugt durch Tavena, Version 2.64 *)",
        "ABSCHNITT: 1;11.05.2024;09:00;N;",
        "KAMPFGERICHT: 1;SCH;Kurz. Anna;SV Alpha;",
        "KAMPFGERICHT: 1;ZBV;Roth, Ben;SV Alpha;",
        // Every club, by nation with GER last.
        "VEREIN: Wiener SK;0005;0;AUT;",
        "VEREIN: SC Beta;0077;2;GER;",
        "VEREIN: SV Alpha;1234;9;GER;",
        "(* Wettkampf 1: 100 m Freistil weiblich: Jahrgang 2010 *)",
        "PNERGEBNIS: 1;E;101;1;;Meier, Anna;123456;11;W;2010;;SV Alpha;1234;00:01:05,30;;;GER;;;",
        "PNERGEBNIS: 1;E;101;0;DS;Kurz, Berta;234567;12;W;2010;;SC Beta;0077;00:00:00,00;Wende "
        "nicht regelgerecht, beidh\xC3\xA4ndig - 7.4;;GER;;;",
        "(* Wettkampf 1: 100 m Freistil weiblich: Offen *)",
        "PNERGEBNIS: 1;E;102;1;;Meier, Anna;123456;11;W;2010;;SV Alpha;1234;00:01:05,30;;;GER;;;",
        "(* Wettkampf 1: 100 m Freistil weiblich *)",
        "(* SV Alpha - Meier, Anna *)",
        "PNZWISCHENZEIT: 11;1;E;50;00:00:32,00;",
        "(* Wettkampf 2: 4*100 m Lagen mixed: Staffel offen *)",
        "STERGEBNIS: 2;E;201;0;DS;2;21;SV Alpha;1234;00:00:00,00;3;;;",
        "STERGEBNIS: 2;E;201;0;DS;1;22;SC Beta;0077;00:00:00,00;1;;;",
        "(* Wettkampf 2: 4*100 m Lagen mixed *)",
        "(* SV Alpha - SV Alpha, 2 *)",
        "STAFFELPERSON: 21;2;E;Meier, Anna;123456;1;W;2010;;GER;;;",
        "STAFFELPERSON: 21;2;E;Roth, Carl;345678;2;M;2008;;GER;;;",
        "STAFFELPERSON: 21;2;E;Lang, Dora;456789;3;W;2009;;GER;;;",
        "STAFFELPERSON: 21;2;E;Wolf, Emil;567890;4;M;2007;;GER;;;",
        "STZWISCHENZEIT: 21;2;E;1;50;00:00:30,00;",
        "STZWISCHENZEIT: 21;2;E;1;100;00:01:00,00;",
        "STZWISCHENZEIT: 21;2;E;2;150;00:01:30,00;",
        "STZWISCHENZEIT: 21;2;E;2;200;00:02:00,00;",
    };
    EXPECT_EQ(got, expected);
}

} // namespace

namespace {

TEST_F(DsvResults, ClubResultListWithItsPersonsAndTeams)
{
    resultMeet();
    const std::vector<std::string> got = write(
        1, 7, DSV_ID_DSV, {"VEREIN", "PERSON", "STAFFEL", "PNZWISCHENZEIT", "STZWISCHENZEIT"});
    // Names in PERSON lines have no blank after the comma, while those in STAFFELPERSON lines do.
    // In this list DS follows the time instead of standing before it.
    const std::vector<std::string> expected = {
        "VEREIN: SV Alpha;1234;9;GER;",
        // The unnamed swimmer "N. N." has no line.
        "PERSON: Meier,Anna;123456;11;W;2010;;GER;;;",
        "PERSON: Roth,Carl;345678;14;M;2008;;GER;;;",
        "PERSON: Lang,Dora;456789;15;W;2009;;GER;;;",
        "PERSON: Wolf,Emil;567890;16;M;2007;;GER;;;",
        "STAFFEL: 2;21;JG;0;9999;",
        "PERSONENERGEBNIS: 11;1;E;101;1;00:01:05,30;;;;",
        "PERSONENERGEBNIS: 11;1;E;102;1;00:01:05,30;;;;",
        "PNZWISCHENZEIT: 11;1;E;50;00:00:32,00;",
        "STAFFELERGEBNIS: 21;2;E;201;0;00:00:00,00;DS;3;;;",
        "STAFFELPERSON: 21;2;E;Meier, Anna;123456;1;W;2010;;GER;;;",
        "STAFFELPERSON: 21;2;E;Roth, Carl;345678;2;M;2008;;GER;;;",
        "STAFFELPERSON: 21;2;E;Lang, Dora;456789;3;W;2009;;GER;;;",
        "STAFFELPERSON: 21;2;E;Wolf, Emil;567890;4;M;2007;;GER;;;",
        "STZWISCHENZEIT: 21;2;E;1;50;00:00:30,00;",
        "STZWISCHENZEIT: 21;2;E;1;100;00:01:00,00;",
        "STZWISCHENZEIT: 21;2;E;2;150;00:01:30,00;",
        "STZWISCHENZEIT: 21;2;E;2;200;00:02:00,00;",
    };
    EXPECT_EQ(got, expected);
    // Searches the full text, because the picked lines could not show another club's name in a
    // line with some other tag.
    EXPECT_EQ(text.find("SC Beta"), std::string::npos);
    EXPECT_NE(text.find("FORMAT: Vereinsergebnisliste;7;"), std::string::npos);
}

// An athlete without a nation of its own has its club's, and "GER" only
// when the club has none either.
TEST_F(DsvResults, AnAthleteWithoutNationHasItsClubs)
{
    resultMeet();
    // Berta Kurz without nation in the Austrian club; Carl Roth of his own nation.
    const int s = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    // Rows are addressed by position: row 2 is Berta Kurz, who moves to the Austrian club, and row
    // 4 is Carl Roth.
    dbWriteNumber(s, 2, PER_CLUB, 3);
    dbWriteText(s, 4, PER_NATION, "SUI");
    tableClose(s);
    personRelease();
    std::vector<std::string> got =
        write(0, 7, DSV_ID_DSV, {"PNERGEBNIS: 1;E;101", "STAFFELPERSON"});
    // Two lines of group 101 and four relay swimmers. The check comes first because the lines
    // below are taken by index.
    ASSERT_EQ(got.size(), 6u);
    // The last 7 characters are the nation and the empty values after it, just as long as
    // ";GER;;;".
    EXPECT_EQ(got[0].substr(got[0].size() - 7), ";GER;;;") << got[0];
    EXPECT_EQ(got[1].substr(got[1].size() - 7), ";AUT;;;") << got[1];
    EXPECT_EQ(got[3], "STAFFELPERSON: 21;2;E;Roth, Carl;345678;2;M;2008;;SUI;;;");
    // The club's own list must take the athlete's nation by the same rule as the meet list.
    got = write(1, 7, DSV_ID_DSV, {"PERSON: Roth"});
    EXPECT_EQ(got, std::vector<std::string>{"PERSON: Roth,Carl;345678;14;M;2008;;SUI;;;"});
}

TEST_F(DsvResults, VersionSixAndTheDisabledSportIds)
{
    resultMeet();
    std::vector<std::string> got =
        write(0, 6, DSV_ID_DBS, {"PNERGEBNIS", "STAFFELPERSON: 21;2;E;Meier"});
    // Meier in groups 101 and 102, Kurz in 101, and Meier once more as a relay swimmer.
    ASSERT_EQ(got.size(), 4u);
    // Version 6: 16 values, the DBS id with six digits, 0 for a person without one.
    EXPECT_EQ(got[0],
              "PNERGEBNIS: 1;E;101;1;;Meier, Anna;654321;11;W;2010;;SV Alpha;1234;00:01:05,30;;;");
    // The 45 characters end with the first digit of person ID 12, enough to cover the six zeros
    // written where there is no ID.
    EXPECT_EQ(got[1].substr(0, 45), "PNERGEBNIS: 1;E;101;0;DS;Kurz, Berta;000000;1");
    EXPECT_EQ(got[3], "STAFFELPERSON: 21;2;E;Meier, Anna;654321;1;W;2010;;");
    got = write(1, 6, DSV_ID_DBS, {"PERSON: Meier"});
    EXPECT_EQ(got, std::vector<std::string>{"PERSON: Meier,Anna;654321;11;W;2010;;"});
    // The person-id form is back to the federation id after the build.
    EXPECT_EQ(personIdKind, 31);
}

TEST_F(DsvResults, NoResultsNoFile)
{
    // Protocol rows without a result are no lines of the meet's list.
    events({{.key = "1", .wsv = "100 F W"}});
    writeNumberRows(TBL_WP, "1", {{{PRO_RES, 1}, {PRO_CLUB, 1}, {PRO_PERSON, 11}}});
    const std::string path = folder / "pr.dsv7";
    // Calls the writer directly, because the helper write() expects success and a file to read
    // back. With nothing to list the writer returns 0, leaves no file behind and shows a single
    // message.
    EXPECT_EQ(dsv7WriteResultList(path.c_str(), 0, DSV_ID_DSV, 7, 0), 0);
    EXPECT_FALSE(folder.exists("pr.dsv7"));
    const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, IDS_DSV_NO_RESULTS);
}

} // namespace

namespace {

#ifdef TV_TEST_DATA_DIR
const std::string kDsvDir = std::string(TV_TEST_DATA_DIR) + "/dsv";
#else
const std::string kDsvDir;
#endif

// The tags of a list in the order they first appear, and the number of
// values of each tag's first line (a last value without its ";" counts).
std::pair<std::vector<std::string>, std::map<std::string, int>> tagsOf(const std::string& text)
{
    std::vector<std::string> order;
    std::map<std::string, int> values;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        // The last line may have no line end; start then moves past the end of the text and the
        // loop stops.
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        // A CR left at the end would look like a last value without its semicolon and raise the
        // count by one.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t colon = line.find(':');
        // Comments are sorted out first, since headings such as "(* Wettkampf 1: ..." contain a
        // colon too. DATEIENDE has none and is passed over.
        if (line.rfind("(*", 0) == 0 || colon == std::string::npos)
            continue;
        const std::string tag = line.substr(0, colon);
        if (values.count(tag) != 0)
            continue;
        order.push_back(tag);
        const std::string rest = line.substr(colon + 1);
        values[tag] = static_cast<int>(std::count(rest.begin(), rest.end(), ';')) +
                      (!rest.empty() && rest.back() != ';' ? 1 : 0);
    }
    return {order, values};
}

// Our meet result list and one written by another program: the tags they
// share come in the same order with the same number of values.
TEST_F(DsvResults, MeetResultListShapedLikeARealOne)
{
    // Opened in binary mode so that the line ends arrive unchanged; tagsOf deals with both forms.
    std::ifstream in(kDsvDir + "/dsv_dsc-2025-11-02-Dresden-Pr-DSV.dsv7", std::ios::binary);
    // The sample list is optional test data: without it the test is skipped, not failed.
    if (!in)
        GTEST_SKIP() << "no real result list in " << kDsvDir;
    // The extra parentheses around the first iterator keep the compiler from reading this line as
    // the declaration of a function.
    const std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    resultMeet();
    // No tags are given, so no lines come back; the call is made for the member text it fills and
    // for the validation on the way.
    write(0, 7, DSV_ID_DSV, {});
    const auto [wantOrder, wantValues] = tagsOf(real);
    const auto [gotOrder, gotValues] = tagsOf(text);
    std::vector<std::string> shared, ours;
    // Both vectors hold the same tags, one in the order of the real list and one in ours, so they
    // are equal only if the order agrees. Tags that occur in just one of the lists are ignored.
    for (const std::string& tag : wantOrder)
        if (gotValues.count(tag) != 0)
            shared.push_back(tag);
    for (const std::string& tag : gotOrder)
        if (wantValues.count(tag) != 0)
            ours.push_back(tag);
    EXPECT_EQ(ours, shared);
    // Keeps the comparison from passing on a handful of tags, or on none if the real list could
    // not be split into lines as expected.
    EXPECT_GE(shared.size(), 11u);
    for (const std::string& tag : shared)
        EXPECT_EQ(gotValues.at(tag), wantValues.at(tag)) << tag;
}

} // namespace
