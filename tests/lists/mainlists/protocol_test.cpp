// The results protocol and the victory-ceremony list into the page store:
// places with ties, result-type sections, qualifying separators once per
// age group, the section outside the advertised scoring, the extension of
// a one-event protocol to its session, and the cells and blocks the
// protocol lays out.
#include "tests/lists/protocol_fixture.h"

#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "base/text/swimtime.h"
#include "data/cache/enginehooks.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "db/meetsettings.h"
#include "engine/kombidef.h"
#include "lists/core/pageheader.h"
#include "lists/mainlists/protblocks.h"
#include "tests/support/meet_tables.h"

#include <algorithm>
#include <cstdio>
#include <tuple>

namespace {

// Swim times count in ten-thousandths of a second. The expected texts below show it: kMin + 45000
// prints as 1:04,50 and a reaction time of 6500 as (0,65). Plain numbers such as 45000 in the rows
// are therefore fractions of a second that kSec cannot express.
constexpr int32_t kSec = kSwimTimeSecond;
constexpr int32_t kMin = kSwimTimeMinute;

// Gives the tests in this file twelve persons and two age groups, so that a test body adds just
// its events, limits and result rows. The expected texts depend on this data: person n prints as
// "Eva Name" + n with year 10, club 1 as SV Nord and club 2 as SC Süd.
class Protocol : public ProtocolTest {
  protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        clubsAndPersons(12);
        ageGroups({{1, "AK 2010"}, {2, "AK 2011"}});
    }

    // Fetches the heading of an event from the program itself, so the expected lists do not repeat
    // its wording. The index is the position in the event list from 0, not the event key:
    // eventTitle(0) belongs to event "1".
    static std::string eventTitle(int32_t index)
    {
        // The buffer starts as an empty string because the result of the call is dropped; if
        // nothing is written, the title is simply empty.
        char text[256] = "";
        (void)evlEventText(index, 4, text, sizeof text);
        std::string s = text;
        s.erase(0, s.find_first_not_of(' '));
        // A text of blanks alone is handled too: the first erase has emptied the string,
        // find_last_not_of returns npos, and npos + 1 wraps to 0, which is a valid position for
        // erase on an empty string.
        s.erase(s.find_last_not_of(' ') + 1);
        return s;
    }
};

// Writes the texts as quoted lines with a trailing comma, the form of the expected lists, so that
// the output of a failed comparison can be held against the source line by line. Control
// characters such as the \r in a remark are not escaped.
std::string dump(const std::vector<std::string>& texts)
{
    std::string out;
    for (const std::string& t : texts)
        out += "\"" + t + "\",\n";
    return out;
}

// Builds one event whose rows touch most branches of the result section, then compares the
// complete sequence of texts. The order of the texts is part of the expectation, so a heading
// printed twice or a separator one row late fails the test.
TEST_F(Protocol, ResultsWithTiesSectionsAndQualifyingTimesOncePerAgeGroup)
{
    events({{.key = "1"}});
    // The limits lie between two results of their age group. In group 1 the limit 1:05,00 falls
    // between 1:04,50 and 1:06,00, so the separator stands before place 4; in group 2 the limit
    // 1:10,00 falls between 1:09,00 and 1:11,00.
    scorings("1", {{1, kMin + 5 * kSec}, {2, kMin + 10 * kSec}});
    // Two rows share place 2 and the next one has place 4, as the printed places are the stored
    // ones. Rows with a type carry no place: type 2 goes under the disqualification heading, type
    // 1 under the not-started heading, and the types from 7 on under the common last heading.
    protocol("1", {
                      {.club = 2, .person = 1, .ageGroup = 1, .time = kMin + 2 * kSec, .place = 1},
                      {.club = 1, .person = 2, .ageGroup = 1, .time = kMin + 45000, .place = 2},
                      {.club = 2, .person = 3, .ageGroup = 1, .time = kMin + 45000, .place = 2},
                      {.club = 1, .person = 4, .ageGroup = 1, .time = kMin + 6 * kSec, .place = 4},
                      {.club = 2, .person = 5, .ageGroup = 1, .time = kMin + 7 * kSec, .place = 5},
                      {.club = 1, .person = 6, .ageGroup = 1, .type = 2},
                      {.club = 2, .person = 7, .ageGroup = 2, .time = kMin + 9 * kSec, .place = 1},
                      {.club = 1, .person = 8, .ageGroup = 2, .time = kMin + 11 * kSec, .place = 2},
                      {.club = 2, .person = 9, .ageGroup = 2, .type = 1},
                      // Outside the advertised scoring: a swum time right after
                      // the not-started section, then results without a time.
                      {.club = 1, .person = 12, .ageGroup = 2, .time = kMin + 20 * kSec, .type = 7},
                      {.club = 1, .person = 10, .ageGroup = 2, .type = 8},
                      {.club = 2, .person = 11, .ageGroup = 2, .type = 9},
                      {.club = 2, .person = 1, .ageGroup = 2, .type = 10},
                      {.club = 1, .person = 2, .ageGroup = 2, .type = 11},
                      {.club = 2, .person = 3, .ageGroup = 2, .type = 12},
                  });
    std::vector<int32_t> o = options(-1000);
    o[10] = 1; // qualifying times in the age-group headings
    int result = 0;
    const std::vector<PageText> all = build(o, &result);
    EXPECT_EQ(result, 1);
    // The comparison starts at the event title, which leaves the page head out of the expected
    // list.
    const std::vector<std::string> body = plain(all, eventTitle(0));
    const std::string sued = "SC Süd";
    // The limits appear twice by design of the options: once in the block under the event title
    // and, because of o[10], again in brackets behind the name of the age group. The separator
    // arrives as two texts, the dashes and the word.
    EXPECT_EQ(
        body,
        (std::vector<std::string>{
            eventTitle(0), "Pflichtzeiten: ", "AK 2010:", "  1:05,00", "AK 2011:", "  1:10,00",
            "AK 2010    (Pflichtzeit:  1:05,00)", "   1.", "Eva Name1", " 10", sued, "1:02,00",
            "   2.", "Eva Name2", " 10", "SV Nord", "1:04,50", "   2.", "Eva Name3", " 10", sued,
            "1:04,50", "----", "-Pflichtzeit-", "   4.", "Eva Name4", " 10", "SV Nord", "1:06,00",
            "   5.", "Eva Name5", " 10", sued, "1:07,00", "Disqualifikation:", "Eva Name6", " 10",
            "SV Nord", "AK 2011    (Pflichtzeit:  1:10,00)", "   1.", "Eva Name7", " 10", sued,
            "1:09,00", "----", "-Pflichtzeit-", "   2.", "Eva Name8", " 10", "SV Nord", "1:11,00",
            "Nicht angetreten:", "Eva Name9", " 10", sued,
            // One heading over every type from 7 on; only 8, 10, 11 and 13
            // say why a time is missing.
            "Nicht in der ausgeschriebenen Wertung:", "Eva Name12", " 10", "SV Nord", "1:20,00",
            "Eva Name10", " 10", "SV Nord", "n.a.", "Eva Name11", " 10", sued, "Eva Name1", " 10",
            sued, "abm.", "Eva Name2", " 10", "SV Nord", "aufg.", "Eva Name3", " 10", sued,
            // The session footer of the session's last event.
            "Veranstaltungsort: ", "Abschnittsdatum: ", "14.03.2026",
            "Abschnittsbeginn: ", "09:00 Uhr",
            "Abschnittsende: ", "Protokollende: ", "Protokollführer", "Schiedsrichter"}))
        << dump(body);
    // One page; a protocol of all events opens the preview at its start.
    EXPECT_EQ(all.back().page, 1);
    EXPECT_EQ(startPage, kListNoStartPage);
}

// The medal rows of one event: places 1 to 3 with the tie, one page headed
// by the event, without separators.
TEST_F(Protocol, CeremonyListShowsThePlacesUpToThreeOfOneEventOnItsOwnPage)
{
    // The second event lies in the same session and has a result of its own. Its title and its
    // winner must stay out, as a ceremony list is not extended to the session the way a one-event
    // protocol is.
    events({{.key = "1"}, {.key = "2"}});
    scorings("1", {{1, kMin + 5 * kSec}});
    // Person 3 shares place 2 although the time is slower, which shows that the stored place
    // decides and not the time. That time also misses the limit of 1:05,00, so a protocol would
    // put a separator between the two second places. The disqualified row has place 0, which is
    // below 3, and must still be left out.
    protocol("1", {
                      {.club = 2, .person = 1, .ageGroup = 1, .time = kMin + 2 * kSec, .place = 1},
                      {.club = 1, .person = 2, .ageGroup = 1, .time = kMin + 45000, .place = 2},
                      {.club = 2, .person = 3, .ageGroup = 1, .time = kMin + 6 * kSec, .place = 2},
                      {.club = 1, .person = 4, .ageGroup = 1, .time = kMin + 7 * kSec, .place = 4},
                      {.club = 1, .person = 6, .ageGroup = 1, .type = 2},
                  });
    protocol("2", {{.club = 2, .person = 5, .ageGroup = 1, .time = kMin, .place = 1}});
    std::vector<int32_t> o = options(1);
    // This option turns the protocol into the ceremony list; the kind of title and the page
    // numbering checked below follow from it.
    o[16] = 1;
    const std::vector<PageText> all = build(o);
    EXPECT_EQ(titleKind, 21);
    EXPECT_EQ(pageNumberMode, 2);
    const std::vector<std::string> body = plain(all, eventTitle(0));
    const std::string sued = "SC Süd";
    EXPECT_EQ(body,
              (std::vector<std::string>{eventTitle(0), "   1.", "Eva Name1", " 10", sued, "1:02,00",
                                        "   2.", "Eva Name2", " 10", "SV Nord", "1:04,50", "   2.",
                                        "Eva Name3", " 10", sued, "1:06,00"}))
        << dump(body);
    EXPECT_EQ(all.back().page, 1);
    EXPECT_EQ(startPage, 1);
}

// A protocol of the third event of a session prints the session up to it,
// and the print range starts where the chosen event begins.
TEST_F(Protocol, OneEventPrintsItsSessionUpToItFromItsOwnPage)
{
    // The fourth event belongs to session 2 and has results as well, so it would show up in the
    // titles if the extension ran past the chosen event or past the session.
    events({{.key = "1"}, {.key = "2"}, {.key = "3"}, {.key = "4", .session = 2}});
    for (const char* key : {"1", "2", "3", "4"})
        protocol(key, {{.club = 1, .person = 2, .ageGroup = 1, .time = kMin, .place = 1}});
    // The selection counts events from 1, while eventTitle() counts from 0: event 3 here is
    // eventTitle(2) in the expected pairs.
    std::vector<int32_t> o = options(3);
    o[14] = 1; // each event on a page of its own
    const std::vector<PageText> all = build(o);
    // Collects page and title of whichever of the four events were printed. Looking for the
    // unwanted fourth title too makes the comparison fail if that event gets in.
    std::vector<std::pair<int32_t, std::string>> titles;
    for (const PageText& t : all)
        for (int32_t i = 0; i < 4; ++i)
            if (t.text == eventTitle(i))
                titles.push_back({t.page, t.text});
    EXPECT_EQ(titles, (std::vector<std::pair<int32_t, std::string>>{
                          {1, eventTitle(0)}, {2, eventTitle(1)}, {3, eventTitle(2)}}));
    // Pages 1 and 2 stay in the page store for the events before the chosen one; the print range
    // begins at page 3, where event 3 starts.
    EXPECT_EQ(startPage, 3);
}

// An event without a protocol table, and one whose table has no rows.
TEST_F(Protocol, EventsWithoutResultsSaySo)
{
    // Event "1" gets no protocol table, event "2" gets one without rows. The two cases print
    // different sentences: no results for the first, no entries for the second.
    events({{.key = "1"}, {.key = "2"}});
    protocol("2", {});
    const std::vector<std::string> body = plain(build(options(-1000)), eventTitle(0));
    EXPECT_EQ(body, (std::vector<std::string>{
                        eventTitle(0), "- Für diesen Wettkampf liegen keine Ergebnisse vor",
                        eventTitle(1), "- Für diesen Wettkampf wurden keine Meldungen abgegeben",
                        "Veranstaltungsort: ", "Abschnittsdatum: ", "14.03.2026",
                        "Abschnittsbeginn: ", "09:00 Uhr", "Abschnittsende: ", "Protokollende: ",
                        "Protokollführer", "Schiedsrichter"}))
        << dump(body);
}

TEST_F(Protocol, NoEventsBuildNothing)
{
    // Starts at a value that the expectation below does not accept, so the 0 has to come from the
    // build.
    int result = -1;
    EXPECT_TRUE(build(options(-1000), &result).empty());
    EXPECT_EQ(result, 0);
}

TEST_F(Protocol, LoadedRowsPassThePlaceAgeGroupAndAssociationFilters)
{
    events({{.key = "1"}});
    // The rows differ in club, age group and place so that the filters can be told apart. Person 4
    // has a type but no place, which matters for the place filter.
    protocol("1", {
                      {.club = 1, .person = 1, .ageGroup = 1, .place = 1},
                      {.club = 2, .person = 2, .ageGroup = 2, .place = 2},
                      {.club = 1, .person = 3, .ageGroup = 1, .place = 4},
                      {.club = 2, .person = 4, .ageGroup = 1, .type = 1},
                  });
    struct Case {
        int32_t maxPlace, association, ageGroup;
        std::vector<int32_t> persons;
    };
    // In these cases 0 switches off the place limit and the association filter, and both -1 and
    // 9999 stand for no restriction on the age group. A place limit of 3 removes place 4 and also
    // person 4, whose place is 0. In the case {3, 1, 1} person 2 fails on association and age
    // group, person 3 on the place, and person 1 remains.
    const Case cases[] = {
        {0, 0, -1, {1, 2, 3, 4}}, {3, 0, -1, {1, 2}}, {0, 0, 1, {1, 3, 4}},
        {0, 2, -1, {2, 4}},       {3, 1, 1, {1}},     {0, 0, 9999, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        // Set to the opposite of the expected value, here and for the missing table below, so that
        // the loader has to write it in both directions.
        int found = 0;
        std::vector<int32_t> persons;
        for (const ProtocolPrintRow& r :
             listLoadProtocolRows("1", c.maxPlace, c.association, c.ageGroup, &found))
            persons.push_back(r.row.ProIdxPer);
        EXPECT_EQ(found, 1);
        EXPECT_EQ(persons, c.persons) << c.maxPlace << " " << c.association << " " << c.ageGroup;
    }
    int found = 1;
    // A missing table gives an empty list just as a filter without matches could; the found flag
    // is what tells the two apart.
    EXPECT_TRUE(listLoadProtocolRows("9", 0, 0, -1, &found).empty());
    EXPECT_EQ(found, 0);
}

// A combined ranking whose last event is printed follows that event's
// results under its own name; the standings after an earlier event are not
// part of the protocol.
TEST_F(Protocol, CombinedRankingFollowsTheEventItEndsWith)
{
    events({{.key = "1"}, {.key = "2"}});
    for (const char* key : {"1", "2"})
        protocol(key, {{.club = 1, .person = 2, .ageGroup = 1, .time = kMin, .place = 1}});
    const int s = dbOpenTable(TBL_WKWKOM, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    dbWriteNumber(s, 1, KOM_TYPE, 3); // person points
    dbWriteText(s, 1, KOM_NAME, "Mehrkampf");
    dbWriteText(s, 1, KOM_OUT, "ALLE");
    tableClose(s);
    // Definitions already held in memory would not contain the row just written, so they are
    // dropped before the build, and once more after it so that this ranking does not stay behind
    // for a later test.
    kombiFreeDefinitions();
    // The row with id 1 is a header: its points field holds the number of ranking rows that
    // follow, 2 here and 1 in the table below. The real rows start with id 2.
    writeNumberRows(TBL_K, "001000",
                    {{{KOR_ID, 1}, {KOR_POINTS, 2}},
                     {{KOR_ID, 2},
                      {KOR_CLUB, 1},
                      {KOR_PERSON, 2},
                      {KOR_POINTS, 900},
                      {KOR_PLACE, 1},
                      {KOR_POSI, 1}},
                     {{KOR_ID, 3},
                      {KOR_CLUB, 2},
                      {KOR_PERSON, 3},
                      {KOR_POINTS, 800},
                      {KOR_PLACE, 2},
                      {KOR_POSI, 2}}});
    // The standings after the first event differ in their points, so 450 in place of 900 in the
    // expected list would reveal that the wrong table was read.
    writeNumberRows(TBL_K, "001001",
                    {{{KOR_ID, 1}, {KOR_POINTS, 1}},
                     {{KOR_ID, 2},
                      {KOR_CLUB, 1},
                      {KOR_PERSON, 2},
                      {KOR_POINTS, 450},
                      {KOR_PLACE, 1},
                      {KOR_POSI, 1}}});
    const std::vector<std::string> body = plain(build(options(-1000)), eventTitle(1));
    kombiFreeDefinitions();
    // The ranking reuses the layout of a result line: its points stand where the swim time stands
    // in the event above. Both ranking rows come before the session footer.
    EXPECT_EQ(body, (std::vector<std::string>{eventTitle(1),
                                              "   1.",
                                              "Eva Name2",
                                              " 10",
                                              "SV Nord",
                                              "1:00,00",
                                              "Mehrkampf",
                                              "   1.",
                                              "Eva Name2",
                                              " 10",
                                              "SV Nord",
                                              "900",
                                              "   2.",
                                              "Eva Name3",
                                              " 10",
                                              "SC Süd",
                                              "800",
                                              "Veranstaltungsort: ",
                                              "Abschnittsdatum: ",
                                              "14.03.2026",
                                              "Abschnittsbeginn: ",
                                              "09:00 Uhr",
                                              "Abschnittsende: ",
                                              "Protokollende: ",
                                              "Protokollführer",
                                              "Schiedsrichter"}))
        << dump(body);
}

// The remark of a disqualification with the time it was announced, a
// correction of an earlier session's event, and the session's remarks in
// the footer.
TEST_F(Protocol, RemarksCorrectionsAndSessionNotes)
{
    events({{.key = "1"}, {.key = "2", .session = 2}});
    protocol("1", {{.club = 1, .person = 4, .ageGroup = 1, .time = kMin, .place = 1}});
    // The remark number of the disqualified row refers to the BEM_ID written below. Text and time
    // of announcement end up in a single cell, joined by a carriage return.
    protocol("2", {{.club = 1, .person = 2, .ageGroup = 1, .time = kMin, .place = 1},
                   {.club = 2, .person = 3, .ageGroup = 1, .type = 2, .remark = 1}});
    int s = dbOpenTable(TBL_WKBEMDQ, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    dbWriteNumber(s, 1, BEM_ID, 1);
    dbWriteText(s, 1, BEM_TEXT, "Frühstart");
    dbWriteText(s, 1, BEM_TIME, "10:15");
    tableClose(s);
    s = dbOpenTable(TBL_WKKORREK, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    // KORREK_OUT names the event under which the correction is printed, KORREK_EVENT the one being
    // corrected. Swapped, event 2 would be announced as a correction under event 1, which
    // options(2) does not print.
    dbWriteNumber(s, 1, KORREK_OUT, lstPackKey("2", 0));
    dbWriteNumber(s, 1, KORREK_EVENT, lstPackKey("1", 0));
    dbWriteNumber(s, 1, KORREK_AGE_GROUP, kCorrectionWholeEvent);
    tableClose(s);
    // Opened without creating: events() has already written the sessions, and the memo belongs to
    // the existing row 2, the session of event 2.
    s = dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    ASSERT_EQ(dbWriteMemo(s, TBL_WKABS, 2, ABS_MEMO, "Lauf 3 wiederholt."), 0);
    tableClose(s);

    // Event 2 is the sole event of session 2, so nothing from session 1 is printed apart from the
    // correction. The date in the footer is that of session 2, one day after the 14.03.2026 of the
    // other tests.
    const std::vector<std::string> body = plain(build(options(2)), eventTitle(1));
    EXPECT_EQ(body, (std::vector<std::string>{eventTitle(1),
                                              "   1.",
                                              "Eva Name2",
                                              " 10",
                                              "SV Nord",
                                              "1:00,00",
                                              "Disqualifikation:",
                                              "Eva Name3",
                                              " 10",
                                              "SC Süd",
                                              "Frühstart\rUhrzeit der Bekanntgabe: 10:15 Uhr",
                                              "KORREKTUR zu " + eventTitle(0),
                                              "   1.",
                                              "Eva Name4",
                                              " 10",
                                              "SV Nord",
                                              "1:00,00",
                                              "Bemerkungen / Korrekturen:",
                                              "Lauf 3 wiederholt.",
                                              "Veranstaltungsort: ",
                                              "Abschnittsdatum: ",
                                              "15.03.2026",
                                              "Abschnittsbeginn: ",
                                              "09:00 Uhr",
                                              "Abschnittsende: ",
                                              "Protokollende: ",
                                              "Protokollführer",
                                              "Schiedsrichter"}))
        << dump(body);
    // A protocol of all events prints no corrections.
    const std::vector<std::string> all = plain(build(options(-1000)));
    EXPECT_EQ(std::count(all.begin(), all.end(), "KORREKTUR zu " + eventTitle(0)), 0);
}

// Reaction times below 10 s, points, the ENM mark and the record mark
// each in their own cell on the result's line.
TEST_F(Protocol, OptionalCellsOfAResultLine)
{
    events({{.key = "1"}});
    setField(1, WK_DO_LEN, "", 1);
    setField(1, WK_DO_ENM, "", 1);
    // The setting is switched on for this test alone; the last line puts it back to 0. A result of
    // 1 means that the value was accepted.
    ASSERT_EQ(meetSetValue(MS_REACTION_TIMES, 1), 1);
    protocol("1", {{.club = 1, .person = 2, .ageGroup = 1, .time = kMin, .place = 1, .points = 812},
                   {.club = 2, .person = 3, .ageGroup = 1, .time = kMin + kSec, .place = 2}});
    // Adds fields to the rows that protocol() has just written, in the same order, and leaves
    // their other fields alone: the 812 points still print. The second reaction time of 100000 is
    // exactly 10 s, the first value that is no longer shown, so that line has no bracketed cell.
    writeNumberRows(TBL_WP, "1",
                    {{{PRO_RT, 6500}, {PRO_ENM, 1}}, {{PRO_RT, 100000}, {PRO_ENM, 2}}});
    const std::vector<PageText> all = build(options(-1000));
    std::vector<std::string> body = plain(all, eventTitle(0));
    // Cuts off the session footer, which is not the subject here. The min() keeps resize() from
    // padding a shorter list with empty texts, which would blur the output of a failure.
    body.resize(std::min<size_t>(body.size(), 15));
    EXPECT_EQ(body, (std::vector<std::string>{eventTitle(0), "   1.", "Eva Name2", " 10", "SV Nord",
                                              "1:00,00", "(0,65)", "812", "EnM", "   2.",
                                              "Eva Name3", " 10", "SC Süd", "1:01,00", "EnM"}))
        << dump(body);
    ASSERT_EQ(meetSetValue(MS_REACTION_TIMES, 0), 1);
}

// Team points with every event (setting 1210): the event carries the flag
// from the setting at the time of printing, and its results their points.
TEST_F(Protocol, TeamPointsFollowTheSettingWhenTheEventIsPrinted)
{
    events({{.key = "1"}});
    protocol("1", {{.club = 1, .person = 2, .ageGroup = 1, .time = kMin, .place = 1}});
    // The points stay in the table for both passes of the loop; with the setting off they must be
    // hidden although they are still stored.
    writeNumberRows(TBL_WP, "1", {{{PRO_MS_POINT, 188}}});
    // Reads the flag of the first event while the list is locked and releases the lock on return.
    // The -1 for a list that cannot be locked matches neither expected value.
    const auto flag = [] {
        EvlLocked list;
        return list.ok() ? list.at(0)->teamPoints : -1;
    };
    // The loop value serves as setting, as expected number of "188" texts and as expected flag.
    // Going from 1 to 0 shows that the flag is also cleared again, and it leaves the setting off
    // at the end.
    for (int on : {1, 0}) {
        ASSERT_EQ(meetSetValue(MS_TEAM_EVERY_EVENT, on), 1);
        const std::vector<std::string> body = plain(build(options(-1000)), eventTitle(0));
        EXPECT_EQ(std::count(body.begin(), body.end(), "188"), on) << dump(body);
        EXPECT_EQ(flag(), on);
    }
}

// Checks the columns by their relations to one another instead of fixed numbers, since the widths
// come from font metrics. The fixed points are the printable edges at 200 and 2300.
TEST_F(Protocol, ResultLineCellsFillThePrintableWidth)
{
    ListFixedDevice device(ListFixedDevice::a4(300));
    ListContext ctx;
    ctx.device = &device;
    ctx.resX = ctx.resY = 300;
    ctx.printLeft = 200;
    ctx.printRight = 2300;
    ASSERT_GT(listCreateFonts(ctx, 12, 15200), 6);
    ProtocolColumnFlags none;
    ProtocolColumnFlags every;
    // The flags are numbers, so one chain of assignments switches the optional columns on. The
    // loop then covers the two extremes, the narrowest and the fullest line.
    every.ageGroupWithYear = every.sportClasses = every.points = every.rudolph = 1;
    every.teamPoints = every.enm = every.ze = every.reaction = 1;
    for (const ProtocolColumnFlags& flags : {none, every}) {
        ProtocolCells cells;
        ASSERT_EQ(listProtocolColumns(ctx, flags, &cells), 1);
        // The gap behind the place column is the width of an "i" in the font of the line plus one
        // unit; the name must start exactly there.
        const int32_t g = listTextWidth(ctx, 3, "i") + 1;
        EXPECT_EQ(cells[PC_PLACE].left, 200);
        EXPECT_EQ(cells[PC_NAME].left, 200 + cells[PC_PLACE].width + g);
        // Name and club share the width left over by the other columns in equal halves. An odd
        // remainder loses one unit in the halving, hence the tolerance of 1 at the right edge.
        EXPECT_EQ(cells[PC_NAME].width, cells[PC_CLUB].width);
        EXPECT_EQ(cells[PC_TIME].left, cells[PC_CLUB].left + cells[PC_CLUB].width);
        // The last cell ends at the right edge (within the halving of the
        // free width).
        const int last = flags.enm ? PC_ENM : PC_TIME;
        EXPECT_NEAR(cells[last].left + cells[last].width, 2300, 1);
        // A column that is switched off keeps its entry in the array with width 0, so its presence
        // is read from the width.
        EXPECT_EQ(cells[PC_POINTS].width > 0, flags.points != 0);
        EXPECT_EQ(cells[PC_SPORT_CLASS].width > 0, flags.sportClasses != 0);
        // The remark cell has room for six lines of text, each one unit higher than the text
        // itself.
        EXPECT_EQ(cells[PC_REMARK].height, 6 * (listTextExtent(ctx, "8", 3, 1) + 1));
        EXPECT_EQ(cells[PC_YEAR].height, cells[PC_NAME].height);
    }
    ProtocolCell cell;
    EXPECT_EQ(listMeasureTemplate(ctx, 23, 3, none, &cell), 0);
    listFreeFonts(ctx);
}

// The session front matter comes from the blocks installed for it: the
// title-page block once per session, the session data above its first
// results; with "title pages only" no results are printed.
TEST_F(Protocol, SessionFrontMatterOfEachSession)
{
    events({{.key = "1"}, {.key = "2", .session = 2}});
    for (const char* key : {"1", "2"})
        protocol(key, {{.club = 1, .person = 2, .ageGroup = 1, .time = kMin, .place = 1}});
    // Static because the callbacks below capture nothing and can reach only variables with static
    // storage. It outlives a single build, so it has to be cleared before each of them.
    static std::vector<std::string> calls;
    ProtocolFrontMatter frontMatter;
    frontMatter.eventBlock = [](ListContext& ctx, int titlePage, int eventOrder, int, int first,
                                int, int) {
        // Records session, then title page, event order and first as three digits: "block 1 111"
        // is session 1 with all three set, "block 2 100" is session 2 with the title page alone.
        calls.push_back("block " + std::to_string(ctx.session) + " " + std::to_string(titlePage) +
                        std::to_string(eventOrder) + std::to_string(first));
        return 1;
    };
    frontMatter.sessionData = [](ListContext& ctx, int eventOrder, int) {
        calls.push_back("data " + std::to_string(ctx.session) + " " + std::to_string(eventOrder));
        // Returning the current position unchanged means that the block took up no height, so the
        // results follow where they would have stood anyway.
        return ctx.currentY;
    };
    listSetProtocolFrontMatter(frontMatter);
    std::vector<int32_t> o = options(-1000);
    o[6] = o[8] = o[9] = 1;
    calls.clear();
    std::vector<std::string> texts = plain(build(o));
    // The order matters as much as the calls: the data of session 1 comes before the block of
    // session 2, so front matter and results alternate by session.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"block 1 111", "data 1 1", "block 2 100", "data 2 1"}));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), eventTitle(1)), 1);
    // With this option the title-page blocks are still requested, but neither the session data nor
    // the event titles appear.
    o[5] = 1;
    calls.clear();
    texts = plain(build(o));
    EXPECT_EQ(calls, (std::vector<std::string>{"block 1 111", "block 2 100"}));
    EXPECT_EQ(std::count(texts.begin(), texts.end(), eventTitle(1)), 0);
}

// Drives the drawing functions directly instead of building a whole protocol. A test calls open(),
// draws into the context and calls close(), which hands back the texts that were stored with their
// positions.
class ProtocolBlocks : public Protocol {
  protected:
    // The context keeps a pointer to the device, so the device must live at least as long as the
    // context; the callers declare it first. The function returns void because the ASSERT macros
    // require that.
    void open(ListContext& ctx, ListFixedDevice& device)
    {
        ctx.device = &device;
        ctx.listId = 15200;
        ctx.resX = ctx.resY = 300;
        ctx.printLeft = 200;
        ctx.printRight = 2300;
        ctx.printTop = 100;
        ctx.printBottom = 3300;
        // Font numbers count from 0 and geometry() uses fonts 3 and 6, so more than six fonts must
        // exist.
        ASSERT_GT(listCreateFonts(ctx, 12, 15200), 6);
        ASSERT_EQ(pageStoreOpen(ctx), 1);
    }
    // Ends what open() began and reads the texts back after the store has been closed. Anything
    // that needs the fonts, such as a line height, has to be asked for before this call.
    std::vector<PageText> close(ListContext& ctx)
    {
        pageStoreClose(ctx);
        listFreeFonts(ctx);
        return texts();
    }
    // Copies the rows into the handle-based array that the drawing code expects. The caller owns
    // the result and releases it with arrFree() after the last draw that refers to it.
    static HandleArray splitRows(const std::vector<SplitRow>& rows)
    {
        HandleArray a{};
        // EXPECT and not ASSERT, because a function that returns a value cannot use the latter.
        EXPECT_EQ(arrAlloc(&a, static_cast<int32_t>(rows.size()), sizeof(SplitRow)), 1);
        auto* r = arrLockAs<SplitRow>(&a);
        std::copy(rows.begin(), rows.end(), r);
        arrUnlock(&a);
        // The copy goes through a bare pointer, so the number of rows in use is entered by hand.
        a.count = static_cast<int32_t>(rows.size());
        return a;
    }
    // The cells list font, alignment, left edge, width and height. Difference and year have no
    // left edge of their own, as they are placed beside their neighbours: a split at 500 with
    // width 200 puts its difference at 701. Round, differing numbers make it visible in the
    // expected positions which cell a value came from.
    static ListMemberGeometry geometry()
    {
        ListMemberGeometry g;
        g.split = {6, kCellRight, 500, 200, 30};
        g.difference = {6, kCellRight, 0, 220, 30};
        g.name = {3, kCellLeft, 480, 700, 40};
        g.year = {6, kCellRight, 0, 80, 30};
        g.time = {3, kCellRight, 1800, 300, 40};
        g.lineStep = 30;
        g.rowHeight = 40;
        return g;
    }
};

TEST_F(ProtocolBlocks, SixSplitsThreePerLineFillTwoLines)
{
    ListFixedDevice device(ListFixedDevice::a4(300));
    ListContext ctx;
    open(ctx, device);
    std::vector<SplitRow> rows;
    for (int32_t k = 1; k <= 6; ++k)
        rows.push_back({.RzwRes = 7, .RzwNr = k, .RzwZeit = k * 30 * kSec, .RzwDiff = 30 * kSec});
    // A split of another result with a time that occurs nowhere else; it must not appear among
    // those of result 7.
    rows.push_back({.RzwRes = 8, .RzwNr = 1, .RzwZeit = 99 * kSec});
    // This is the fifth split. Its time prints as dashes, while its difference is stored
    // separately and still appears.
    rows[4].RzwZeit = 0; // a split without time
    HandleArray splits = splitRows(rows);
    EventRow event{};
    // The count leaves out the finish: five splits and the final time make six cells, which at
    // three a line fill two lines.
    event.splitCount = 5;
    ListResultRow row{.y = 1000,
                      .resultId = 7,
                      .splitCount = 5,
                      .lines = 2,
                      .splitsPerLine = 3,
                      .splits = &splits,
                      .nameForm = 11};
    // The last line counts with the row height of 40, the lines before it with the line step of
    // 30. Two lines make 70, and the four lines of a relay below 3 x 30 + 40 = 130.
    EXPECT_EQ(listResultMembers(ctx, row, geometry(), event), 30 + 40);
    // Disqualified individual results and measuring draw nothing.
    ListResultRow disqualified = row;
    disqualified.status = 2;
    EXPECT_EQ(listResultMembers(ctx, disqualified, geometry(), event), 0);
    row.draw = false;
    EXPECT_EQ(listResultMembers(ctx, row, geometry(), event), 0);
    arrFree(&splits);
    std::vector<std::string> got;
    for (const PageText& t : close(ctx))
        got.push_back(std::to_string(t.left) + "," + std::to_string(t.top) + " " + t.text);
    // Split cells at 500 + i x (200 + 220); each difference one unit after
    // its split cell.
    EXPECT_EQ(got, (std::vector<std::string>{
                       "500,1000 0:30,00", "701,1000 (0:30,00)", "920,1000 1:00,00",
                       "1121,1000 (0:30,00)", "1340,1000 1:30,00", "1541,1000 (0:30,00)",
                       "500,1030 2:00,00", "701,1030 (0:30,00)", "920,1030 -:--,--",
                       "1121,1030 (0:30,00)", "1340,1030 3:00,00", "1541,1030 (0:30,00)"}))
        << dump(got);
}

TEST_F(ProtocolBlocks, RelayMembersWithTheirLegTimes)
{
    ListFixedDevice device(ListFixedDevice::a4(300));
    ListContext ctx;
    open(ctx, device);
    std::vector<SplitRow> rows;
    // One row per leg: RzwPer names the swimmer and the times accumulate, so the third leg prints
    // 1:30,00 with a difference of 0:30,00.
    for (int32_t k = 1; k <= 4; ++k)
        rows.push_back({.RzwRes = 3,
                        .RzwNr = k,
                        .RzwZeit = k * 30 * kSec,
                        .RzwDiff = 30 * kSec,
                        .RzwVer = 1,
                        .RzwPer = k});
    // Here the difference is cleared as well. The line keeps the name and shows dashes for the
    // time, but has no difference cell.
    rows[1].RzwZeit = 0; // the second swimmer's time is missing
    rows[1].RzwDiff = 0;
    HandleArray splits = splitRows(rows);
    EventRow event{};
    event.splitCount = 3;
    event.relayLegs = 4;
    // The expected left edges agree with counting back from the time cell at 1800: less 220 for
    // the difference and 200 for the split gives 1380, and less 80 for the year gives 1300. The
    // team's age uses the time cell itself.
    EXPECT_EQ(listResultMembers(ctx,
                                {.y = 1000,
                                 .resultId = 3,
                                 .splitCount = 3,
                                 .legs = 4,
                                 .lines = 4,
                                 .splits = &splits,
                                 .nameForm = 11,
                                 .age = 52},
                                geometry(), event),
              3 * 30 + 40);
    arrFree(&splits);
    std::vector<std::string> got;
    for (const PageText& t : close(ctx))
        got.push_back(std::to_string(t.left) + "," + std::to_string(t.top) + " " + t.text);
    // One member a line: name, year, the team's age on the first line, the
    // leg time and its difference.
    EXPECT_EQ(
        got, (std::vector<std::string>{
                 "500,1000 Eva Name1", "1300,1000 10", "1800,1000 (52 J.)", "1380,1000 0:30,00",
                 "1581,1000 (0:30,00)", "500,1030 Eva Name2", "1300,1030 10", "1380,1030 -:--,--",
                 "500,1060 Eva Name3", "1300,1060 10", "1380,1060 1:30,00", "1581,1060 (0:30,00)",
                 "500,1090 Eva Name4", "1300,1090 10", "1380,1090 2:00,00", "1581,1090 (0:30,00)"}))
        << dump(got);
}

TEST_F(ProtocolBlocks, ARelayWithoutEnteredSwimmersShowsOneLegALine)
{
    ListFixedDevice device(ListFixedDevice::a4(300));
    ListContext ctx;
    open(ctx, device);
    // Leg times of a team whose swimmers were never entered; team 4 has
    // neither swimmers nor times.
    std::vector<SplitRow> rows;
    // RzwPer stays 0, which means no swimmer. The rows of the two teams alternate, so the drawing
    // code has to pick them by their result number and cannot rely on a contiguous block.
    for (int32_t k = 1; k <= 4; ++k) {
        rows.push_back({.RzwRes = 3, .RzwNr = k, .RzwZeit = k * 30 * kSec, .RzwVer = 1});
        rows.push_back({.RzwRes = 4, .RzwNr = k, .RzwVer = 1});
    }
    HandleArray splits = splitRows(rows);
    EventRow event{};
    event.splitCount = 3;
    event.relayLegs = 4;
    ListResultRow team{.y = 1000,
                       .resultId = 3,
                       .splitCount = 3,
                       .legs = 4,
                       .lines = 4,
                       .splits = &splits,
                       .nameForm = 11};
    // The leg times alone are enough to keep the four lines, so the height is the same as with
    // names.
    EXPECT_EQ(listResultMembers(ctx, team, geometry(), event), 3 * 30 + 40);
    team.y = 2000;
    team.resultId = 4;
    EXPECT_EQ(listResultMembers(ctx, team, geometry(), event), 0)
        << "no empty lines after a team without swimmers and times";
    arrFree(&splits);
    std::vector<std::string> got;
    for (const PageText& t : close(ctx))
        got.push_back(std::to_string(t.left) + "," + std::to_string(t.top) + " " + t.text);
    EXPECT_EQ(got, (std::vector<std::string>{"1380,1000 0:30,00", "1380,1030 1:00,00",
                                             "1380,1060 1:30,00", "1380,1090 2:00,00"}))
        << dump(got);
}

// A combined ranking keeps its rows together: its first row needs room for
// the whole ranking (n + 2 lines) and breaks the page when fewer than 8
// lines (10 grouped) remain; a later row needs room for the rows still to
// come (n + 1 - r lines) and breaks when less than one line remains, or
// less than 3 lines with fewer than 3 rows to go.
TEST_F(ProtocolBlocks, CombinedRankingBreaksByTheRowsStillToCome)
{
    constexpr int32_t n = 10;
    // Stands for a break at some later row; it cannot collide with a row number or with the 0 that
    // means no break.
    constexpr int32_t kLater = -1;
    // One entry more than there are ranking rows: entry 0 is the header whose points field holds
    // the number of rows, so row r sits at index r.
    MemHandle block = memAlloc((n + 1) * sizeof(KombiReadRow));
    ASSERT_NE(block, nullptr);
    auto* rows = static_cast<KombiReadRow*>(memLock(block));
    std::fill(rows, rows + n + 1, KombiReadRow{});
    rows[0].points = n;
    for (int32_t r = 1; r <= n; ++r) {
        rows[r].club = 1;
        rows[r].person = r;
        rows[r].points = 1000 - r;
        rows[r].KorPlace = r;
        rows[r].KorPosi = r;
        rows[r].ageGroupOrResult = 1;
    }
    // The drawing function receives the handle and not the pointer, so the lock ends here; the
    // same block serves all runs below.
    memUnlock(block);
    // Formats a place like the printed cell, "   3." or "  10.", so that rows can be found by
    // comparing whole texts.
    auto placeText = [](int32_t r) {
        char text[16];
        std::snprintf(text, sizeof text, "%4d.", static_cast<int>(r));
        return std::string(text);
    };
    // Draws the ranking from y (on page 1); the tops of the rows' places and
    // the first row on page 2 (0: none).
    auto run = [&](int grouped, int32_t y, std::vector<int32_t>* tops) {
        ListFixedDevice device(ListFixedDevice::a4(300));
        ListContext ctx;
        open(ctx, device);
        ctx.pageNumber = 1;
        (void)listPageBreak(ctx);
        // Set after the page has been started, so that the ranking begins at the requested height
        // and not at the top of the page.
        ctx.currentY = y;
        (void)listKombiRows(
            ctx, block, n + 1,
            {.name = "Mehrkampf", .grouped = grouped != 0, .persons = true, .final = true});
        // Line height and lower edge are taken before close() frees the fonts.
        const int32_t lh = listLineHeight(ctx, 3);
        const int32_t bottom = ctx.printBottom;
        int32_t firstOnPage2 = 0;
        for (const PageText& t : close(ctx))
            for (int32_t r = 1; r <= n; ++r)
                if (t.text == placeText(r)) {
                    // Rows are stored in drawing order, so row r ends up at index r - 1.
                    if (tops)
                        tops->push_back(t.top);
                    if (t.page == 2 && firstOnPage2 == 0)
                        firstOnPage2 = r;
                }
        return std::tuple<int32_t, int32_t, int32_t>{firstOnPage2, lh, bottom};
    };
    // Where the rows stand when the ranking starts at y = 1000.
    std::vector<int32_t> tops;
    // The reference run has enough room for the whole ranking. Its tops minus 1000 are the
    // distances of the rows from the start, which startFor() uses to aim a given row at a given
    // distance from the bottom.
    const auto [none, lh, bottom] = run(0, 1000, &tops);
    ASSERT_EQ(none, 0);
    ASSERT_EQ(tops.size(), static_cast<size_t>(n));
    // The start y at which row r finds `rest` units to the bottom.
    auto startFor = [&, bottom = bottom](int32_t r, int32_t rest) {
        // For the first row the room counts from the start of the ranking, before its heading. For
        // a later row its distance in the reference run is taken off as well: if row 8 stood 400
        // below the start, the start moves up by 400.
        return bottom - rest - (r == 1 ? 0 : tops[static_cast<size_t>(r - 1)] - 1000);
    };
    // With ten rows, row 8 needs 11 - 8 = 3 lines and breaks with 2.5. The first row would need 12
    // lines, yet with 9 left it stays, because 9 is not below 8; grouped, the bound is 10 and it
    // moves.
    const struct {
        const char* what;
        int grouped;
        int32_t row;
        int32_t halfLines;    // room at that row, in half lines
        int32_t firstOnPage2; // kLater: a row after the first
    } cases[] = {
        {"first row, 7.5 lines left", 0, 1, 15, 1},
        {"first row, 9 lines left", 0, 1, 18, kLater},
        {"grouped first row, 9 lines left", 1, 1, 18, 1},
        {"3 rows to go, 2.5 lines left", 0, 8, 5, 8},
        // Row 7 stays; row 8 then has 1.5 lines for its 3.
        {"4 rows to go, 2.5 lines left", 0, 7, 5, 8},
    };
    for (const auto& c : cases) {
        // Multiplying before halving keeps the half line: 15 half lines are 15 x lh / 2, whereas
        // 15 / 2 would already have been cut to 7.
        const int32_t start = startFor(c.row, c.halfLines * lh / 2);
        const int32_t first = std::get<0>(run(c.grouped, start, nullptr));
        // Greater than 1 rules out both a break before the first row and no break at all, which
        // would be 0.
        if (c.firstOnPage2 == kLater)
            EXPECT_GT(first, 1) << c.what;
        else
            EXPECT_EQ(first, c.firstOnPage2) << c.what;
    }
    memFree(block);
}

TEST_F(ProtocolBlocks, LimitTimesAreDealtIntoColumnsBesideTheLabel)
{
    events({{.key = "1"}});
    // Replaces the two age groups of the fixture by five, so that three entries a line leave the
    // second line incomplete.
    ageGroups({{1, "AK 2010"}, {2, "AK 2011"}, {3, "AK 2012"}, {4, "AK 2013"}, {5, "AK 2014"}});
    ListFixedDevice device(ListFixedDevice::a4(300));
    ListContext ctx;
    open(ctx, device);
    RowTextArray records{};
    ListEventTimes block;
    // Nothing to show: height 0, and drawing keeps y.
    const ListEventTimesContent limits{.limitTimes = true, .font = 3};
    // Runs before the limits are written further down, so both sources of content are empty at
    // this point.
    EXPECT_EQ(
        listEventTimesPrepare(ctx, {.limitTimes = true, .records = &records, .font = 3}, &block),
        0);
    ctx.currentY = 500;
    EXPECT_EQ(listEventTimesDraw(ctx, block), 500);

    scorings("1", {{1, kMin + kSec},
                   {2, kMin + 2 * kSec},
                   {3, kMin + 3 * kSec},
                   {4, kMin + 4 * kSec},
                   {5, kMin + 5 * kSec}});
    // The narrowest width that takes three entries a line.
    bool three = false;
    // The width at which three entries fit depends on the font, so it is searched in steps of 5
    // units instead of being fixed. The loop stops at the first hit and leaves the block prepared
    // for exactly that width, which the checks below rely on.
    for (int32_t right = 600; right < 2300 && !three; right += 5) {
        ctx.printRight = right;
        const int32_t h = listEventTimesPrepare(ctx, limits, &block);
        ASSERT_GT(h, 0);
        three = block.limitColumns == 3;
    }
    ASSERT_TRUE(three);
    // At this width the label still shares the first line with the entries, so it adds no line to
    // the height.
    EXPECT_EQ(block.labelOwnLine, 0);
    // Five entries at three a line need two lines; a quarter of a line follows as spacing.
    EXPECT_EQ(block.height, 2 * block.lineHeight + block.lineHeight / 4);
    ASSERT_EQ(block.lines.size(), 2u);
    // The comparison begins at the first age group and skips the label or blank lead in front of
    // it. An entry consists of two fields, name and time, each closed by a tab.
    EXPECT_EQ(block.lines[0].substr(block.lines[0].find("AK")),
              "AK 2010:\t  1:01,00\tAK 2011:\t  1:02,00\tAK 2012:\t  1:03,00\t");
    // The missing sixth entry is filled up with its two tabs, so both lines have the same number
    // of fields and the columns stay aligned.
    EXPECT_EQ(block.lines[1].substr(block.lines[1].find("AK")),
              "AK 2013:\t  1:04,00\tAK 2014:\t  1:05,00\t\t\t");
    ctx.currentY = 500;
    // Drawing returns the position below the block, which must agree with the height that
    // preparing announced; a caller can thus reserve the room beforehand.
    EXPECT_EQ(listEventTimesDraw(ctx, block), 500 + block.height);
    const std::vector<std::string> drawn = plain(close(ctx));
    EXPECT_EQ(drawn, (std::vector<std::string>{"Pflichtzeiten: ", "AK 2010:", "  1:01,00",
                                               "AK 2011:", "  1:02,00", "AK 2012:", "  1:03,00",
                                               "AK 2013:", "  1:04,00", "AK 2014:", "  1:05,00"}))
        << dump(drawn);
}

} // namespace
