// The rules behind the meet-definition dialogs on small fixture meets: the
// meet data of a new meet and what OK stores, the session row check and
// the meet year, the standard age groups and the resynchronisation of the
// scorings, event keys and the tidying of wkdef on closing, the entry
// checks and the scoring copy.
#include "app/meet/eventdef.h"
#include "app/meet/meetdef.h"
#include "app/meet/scoringdef.h"
#include "app/people/entrycheck.h"
#include "data/people/personcache.h"
#include "db/dbtable.h"
#include "base/files/hostpath.h"
#include "base/text/text.h"
#include "tests/data/meetbase_fixture.h"
#include "tests/support/file_tree.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the functions behind the definition dialogs directly against small tables that the fixture
// writes, then reads the tables back. A test fills its tables with the helpers, registers answers
// for the questions it expects by their text id, calls one rule, and checks the return value, the
// stored rows and the recorded message boxes. The rules also work on global state: `appState`, the
// person cache and the event list. That is why cached persons are dropped after their rows change
// and why the teardown resets what a test has set.
class MeetDef : public MeetBaseTest {
  protected:
    // The person cache and the current club are global and would reach the next test. They are
    // cleared before the base class takes down the rest of the fixture.
    void TearDown() override
    {
        personRelease();
        appState.currentClub = 0;
        MeetBaseTest::TearDown();
    }
    // Age groups {id, text, first, last}.
    static void
    ageGroups(const std::vector<std::tuple<int32_t, std::string, int32_t, int32_t>>& rows)
    {
        // The callback gets the open table and the record number to write. A year field may hold a
        // birth year (2010) or an age (10), and 0/0 stands for a group without limits; the
        // resynchronisation test relies on all three forms.
        writeRows(TBL_WKAK, nullptr, rows, [](int s, int32_t n, const auto& row) {
            const auto& [id, name, first, last] = row;
            dbWriteNumber(s, n, AK_ID, id);
            dbWriteText(s, n, AK_TEXT, name.c_str());
            dbWriteNumber(s, n, AK_FIRST_YEAR, first);
            dbWriteNumber(s, n, AK_LAST_YEAR, last);
        });
    }
    // The scorings of an event: one row per age-group id, with a qualifying time.
    static void scorings(const char* key, const std::vector<int32_t>& groups)
    {
        // The event key selects a separate scoring table, so ids start again for another event.
        // Time, place limit and points list are the same fixed values in every row; the copy test
        // needs them to tell copied fields from cleared ones. 600000 is 1:00,00, counted in
        // ten-thousandths of a second.
        writeRows(TBL_WW, key, groups, [](int s, int32_t n, int32_t g) {
            dbWriteNumber(s, n, WER_ID, n);
            dbWriteNumber(s, n, WER_AK, g);
            dbWriteNumber(s, n, WER_PFLICHT, 600000);
            dbWriteNumber(s, n, WER_MAX_PLACE, 8);
            dbWriteText(s, n, WER_MW_DEF, "9,7,6");
        });
    }
    // Persons {id, gender, year} of club 1.
    static void persons(const std::vector<std::tuple<int32_t, std::string, int32_t>>& rows)
    {
        writeRows(TBL_WKPERSON, nullptr, rows, [](int s, int32_t n, const auto& row) {
            const auto& [id, gender, year] = row;
            dbWriteNumber(s, n, PER_ID, id);
            dbWriteNumber(s, n, PER_CLUB, 1);
            dbWriteText(s, n, PER_LAST_NAME, ("Name" + std::to_string(id)).c_str());
            dbWriteText(s, n, PER_GENDER, gender.c_str());
            dbWriteNumber(s, n, PER_BIRTH_YEAR, year);
        });
        // Cached persons may stem from earlier rows, so the cache is dropped and the next lookup
        // has to read the rows just written.
        personRelease();
    }
    // Appends one entry for the event key, creating the entry table when there is none. All events
    // share this table and are told apart by the key in the row. A failed ASSERT leaves just this
    // helper; the calling test goes on.
    static void entry(const char* key)
    {
        const int s = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        const int32_t n = dbRecordCount(s) + 1;
        dbWriteNumber(s, n, MEL_ID, n);
        dbWriteText(s, n, MEL_EVENT, key);
        tableClose(s);
    }
    // Gives the text ids of the message boxes in the order they came up, plain and formatted
    // alike. Other recorded UI calls are skipped, so an empty result means that the operator was
    // not asked or told anything.
    static std::vector<int> asked()
    {
        std::vector<int> ids;
        for (const UiCall& c : uiDoubleCalls())
            if (c.op == "msgBox" || c.op == "msgBoxFormat")
                ids.push_back(c.textId);
        return ids;
    }
};

// --- meet data -------------------------------------------------------------------

TEST_F(MeetDef, NewMeetShowsTheDefaultsAndOkStoresEverything)
{
    MeetDataValues v = meetDataLoad();
    const std::vector<std::pair<int, std::string>> initial = {
        {MB_LANES, "8"},
        {MB_POOL_LENGTH, "50"},
        {MB_WATER_TEMP, "26"},
        {MB_WATER_DEPTH, "2,00 - 3,80 m"},
        {MB_LANE_ROPES, "Wellenkiller-Leinen"},
        {MB_TITLE1, ""}};
    // The values in `texts` run parallel to `kMeetDataFields`, so the position of a field is found
    // through its base id instead of being fixed here.
    for (const auto& [id, shown] : initial)
        for (int i = 0; i < kMeetDataFieldCount; ++i)
            if (kMeetDataFields[i].baseId == id) {
                EXPECT_EQ(v.texts[i], shown) << id;
            }
    EXPECT_FALSE(v.timingRead);
    EXPECT_EQ(v.competitionType, 0);
    // The defaults alone do not make a meet complete: title, organiser or host, and pool are still
    // empty.
    EXPECT_FALSE(meetDataComplete(v));
    // Nothing stored: only the fixed limits (organiser, host, drive letter).
    const std::array<int, kMeetDataFieldCount> fixedOnly = {0, 0, 80, 80, 0, 0, 0,
                                                            0, 1, 0,  0,  0, 0, 0};
    EXPECT_EQ(v.limits, fixedOnly);

    v.texts[0] = "Frühjahrsmeeting";
    v.texts[3] = "SV Musterstadt"; // host only
    v.texts[4] = "Stadtbad";
    v.texts[5] = "Musterstadt";
    // Position 9 holds the lanes. The typed 6 replaces the default 8 and must reach
    // `appState.lanes` through the store, not just the table.
    v.texts[9] = "6";
    v.timing = meetDataTiming(false, true, true);
    v.competitionType = 3;
    ASSERT_TRUE(meetDataComplete(v));
    ASSERT_EQ(meetDataStore(v), 1);
    EXPECT_EQ(appState.lanes, 6);
    EXPECT_EQ(appState.competitionType, 3);
    EXPECT_EQ(appState.timingKind, 3);

    // A second load now finds stored records. Fields that were left at their defaults, such as
    // water depth and lane ropes, were stored as well, which shows in their limits being no longer
    // 0.
    const MeetDataValues back = meetDataLoad();
    EXPECT_EQ(back.texts, v.texts);
    // Stored texts take their field's size: 80 for texts, 4 for the numbers
    // (lanes, pool length, water temperature); an empty record none.
    const std::array<int, kMeetDataFieldCount> stored = {80, 0, 80, 80, 80, 80, 0,
                                                         0,  1, 4,  4,  4,  80, 80};
    EXPECT_EQ(back.limits, stored);
    EXPECT_TRUE(back.timingRead);
    EXPECT_EQ(back.timing, 3);
    EXPECT_EQ(back.competitionType, 3);
}

TEST_F(MeetDef, MeetDataNeedsTitleOrganiserOrHostAndPool)
{
    // Fills the organiser (position 2) and leaves the host (3) empty, the reverse of the test
    // above, so that either one is seen to be enough.
    MeetDataValues full;
    full.texts[0] = "Titel";
    full.texts[2] = "Veranstalter";
    full.texts[4] = "Bad";
    full.texts[5] = "Ort";
    EXPECT_TRUE(meetDataComplete(full));
    // A text of blanks counts as missing. Position 2 is left out of the loop because organiser and
    // host stand in for each other; that pair is checked on its own below.
    for (const int missing : {0, 4, 5}) {
        MeetDataValues v = full;
        v.texts[missing] = "  ";
        EXPECT_FALSE(meetDataComplete(v)) << missing;
    }
    MeetDataValues noOrganiser = full;
    noOrganiser.texts[2] = "";
    EXPECT_FALSE(meetDataComplete(noOrganiser));

    // hand, automatic, both sides -> timing
    EXPECT_EQ(meetDataTiming(true, false, false), 0);
    // The value is a sum: automatic timing adds 1, both sides adds 2, and hand timing alone gives
    // 0. Automatic with both sides is therefore 1 + 2 = 3.
    EXPECT_EQ(meetDataTiming(false, true, false), 1);
    EXPECT_EQ(meetDataTiming(false, true, true), 3);
    EXPECT_EQ(meetDataTiming(false, false, true), 2);
}

// --- sessions --------------------------------------------------------------------

TEST_F(MeetDef, OldSessionYearsBecome2005AndTheLatestYearIsTheMeetYear)
{
    sessions({"12.05.2001", "13.05.2024", ""});
    const int s = dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    // One call does three things: it lifts the year 2001 to 2005 while keeping day and month,
    // returns the latest year found (2024), and stores that year as the meet year. The row without
    // a date has no say in the result.
    EXPECT_EQ(sessionsFixMeetYear(s), 2024);
    EXPECT_EQ(text(s, 1, ABS_DATE), "12.05.2005");
    EXPECT_EQ(text(s, 2, ABS_DATE), "13.05.2024");
    tableClose(s);
    EXPECT_EQ(meetGetBaseValue(-1, MB_YEAR, 0), 2024);

    sessions({"", "", ""});
    const int t = dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
    EXPECT_EQ(sessionsFixMeetYear(t), 2026); // no date: this year
    tableClose(t);
}

// Clearing one session's date used to delete that session and every later
// one; now only the cleared row goes, and only after the question.
TEST_F(MeetDef, AClearedSessionDateDeletesOnlyThatRowAfterTheQuestion)
{
    sessions({"14.03.2026", "15.03.2026", "16.03.2026"});
    const int s = dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    EXPECT_EQ(sessionsCheckRow(s, 1, "15.03.2026", true), 1);
    EXPECT_EQ(sessionsCheckRow(s, 5, "", true), 1); // a new row beyond the records
    // A date mask with nothing but blanks and dots counts as empty. With the last argument false
    // the row is refused without a question, as the count of two questions at the end confirms.
    EXPECT_EQ(sessionsCheckRow(s, 1, "  .  .    ", false), 0);
    EXPECT_EQ(dbRecordCount(s), 3);
    uiDoubleAnswer(23812, 0);
    EXPECT_EQ(sessionsCheckRow(s, 1, "", true), 0);
    EXPECT_EQ(dbRecordCount(s), 3);
    uiDoubleAnswer(23812, 1);
    EXPECT_EQ(sessionsCheckRow(s, 1, "", true), 2);
    ASSERT_EQ(dbRecordCount(s), 2);
    EXPECT_EQ(text(s, 1, ABS_DATE), "14.03.2026");
    EXPECT_EQ(text(s, 2, ABS_DATE), "16.03.2026");
    tableClose(s);
    // Two questions belong to the two calls that cleared an existing date with the last argument
    // true. The new row beyond the records and the call with the blank mask asked nothing.
    const auto questions = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1].text, "Möchten Sie die Zeilen 2 bis 2 wirklich löschen ?");
}

// --- age groups ------------------------------------------------------------------

TEST_F(MeetDef, StandardYearsForTheMeetYear)
{
    const std::vector<AgeGroupRow> rows = ageGroupsByYear(2025);
    ASSERT_EQ(rows.size(), 13u);
    // Ten single birth years cover the ages 8 to 17 in the meet year: 2025 - 8 = 2017 down to 2025
    // - 17 = 2008.
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(rows[i].text, "Jahrgang " + std::to_string(2017 - i));
        EXPECT_EQ(rows[i].first, 2017 - i);
        EXPECT_EQ(rows[i].last, 2017 - i);
    }
    EXPECT_EQ(rows[10].text, "Junioren");
    EXPECT_EQ(rows[11].text, "Juniorinnen");
    // The junior rows hold ages (18 to 19), while the rows around them hold birth years. The last
    // row begins at age 20, 2025 - 20 = 2005, with 1000 as its open lower end.
    EXPECT_EQ(rows[11].first, 18);
    EXPECT_EQ(rows[11].last, 19);
    EXPECT_EQ(rows[12].text, "Jahrgang 2005 und älter");
    EXPECT_EQ(rows[12].first, 1000);
    EXPECT_EQ(rows[12].last, 2005);

    const std::vector<AgeGroupRow> classes = ageGroupsStandard();
    // The sum follows the blocks of the list: 17 classes from 100 down to 20 in steps of five,
    // five youth classes from age 8 to 17, the class from 360 up, and eight more that end with 80
    // to 99. A changed block moves the positions checked below.
    ASSERT_EQ(classes.size(), 17u + 5u + 1u + 8u);
    EXPECT_EQ(classes[0].text, "Altersklasse 100");
    EXPECT_EQ(classes[0].last, 999);
    EXPECT_EQ(classes[16].text, "Altersklasse 20");
    EXPECT_EQ(classes[16].last, 24);
    EXPECT_EQ(classes[17].text, "Jugend E");
    EXPECT_EQ(classes[17].first, 8);
    EXPECT_EQ(classes[21].text, "Jugend A");
    EXPECT_EQ(classes[21].last, 17);
    EXPECT_EQ(classes[22].text, "Altersklasse 360 und älter");
    EXPECT_EQ(classes.back().text, "Altersklasse 80 bis 99");
}

TEST_F(MeetDef, ResyncCarriesYearsIntoScoringsAndEventRanges)
{
    sessions({"14.03.2025"});
    events({{.key = "1"}, {.key = "2"}, {.key = "3"}});
    ageGroups({{1, "Offene Wertung", 0, 0}, {2, "AK 10/11", 10, 11}, {3, "Jg. 2010", 2010, 2010}});
    scorings("1", {2});
    scorings("2", {1});
    scorings("3", {3, 7, 2}); // age group 7 is gone

    ASSERT_EQ(appResyncScoringGroups(), 1);
    // Ages turn into birth years of the meet year 2025, and the older age gives the lower year:
    // 2025 - 11 = 2014 and 2025 - 10 = 2015.
    EXPECT_EQ(wkdefNumber(1, WK_JHG_MIN), 2014);
    EXPECT_EQ(wkdefNumber(1, WK_JHG_MAX), 2015);
    // A group without limits opens the event from 0 up to the meet year itself.
    EXPECT_EQ(wkdefNumber(2, WK_JHG_MIN), 0);
    EXPECT_EQ(wkdefNumber(2, WK_JHG_MAX), 2025);
    // With several scorings the event takes the widest span: 2010 from the birth-year group and
    // 2015 from the ages 10/11. The row of the vanished group 7 is removed and adds nothing.
    EXPECT_EQ(wkdefNumber(3, WK_JHG_MIN), 2010);
    EXPECT_EQ(wkdefNumber(3, WK_JHG_MAX), 2015);
    ASSERT_EQ(tableRecords(TBL_WW, "3"), 2);
    EXPECT_EQ(tableNumber(TBL_WW, 1, WER_AK, "3"), 3);
    EXPECT_EQ(tableNumber(TBL_WW, 2, WER_AK, "3"), 2);
    // The scoring row takes the limits as the age group has them, here as ages. The conversion to
    // birth years is done for the event range alone.
    EXPECT_EQ(tableNumber(TBL_WW, 2, WER_FIRST_YEAR, "3"), 10);
    EXPECT_EQ(tableNumber(TBL_WW, 2, WER_LAST_YEAR, "3"), 11);
    // The counter tells how many scorings use the group after the clean-up: group 2 is used by
    // events 1 and 3, the other two groups by one event each.
    EXPECT_EQ(tableNumber(TBL_WKAK, 1, AK_COUNTER), 1);
    EXPECT_EQ(tableNumber(TBL_WKAK, 2, AK_COUNTER), 2);
    EXPECT_EQ(tableNumber(TBL_WKAK, 3, AK_COUNTER), 1);
}

// --- events ----------------------------------------------------------------------

TEST_F(MeetDef, DescriptionsOfTypedEvents)
{
    const int32_t first =
        events({{.key = "1", .length = 100, .stroke = 1, .gender = 1},
                {.key = "2", .legs = 4, .length = 100, .stroke = 1, .gender = 1}});
    ASSERT_EQ(evlCompleteEvents(-1, first), 1);
    ASSERT_EQ(evlCompleteEvents(-1, first + 1), 1);
    EXPECT_EQ(wkdefText(first, WK_WSV), "100 F W");
    EXPECT_EQ(wkdefText(first + 1, WK_WSV), "4*100 F W");
    // The test did not give a pause; completing the event filled it in along with the description.
    EXPECT_EQ(wkdefNumber(first, WK_PAUSE_L), 30);
}

TEST_F(MeetDef, EventKeysMustNameFilesAndBeUnique)
{
    // Blanks around a key are ignored, but a blank inside it is refused. The empty key passes
    // because this check judges the characters; events without a key are dealt with when the
    // dialog closes.
    const struct {
        const char* key;
        bool safe;
    } cases[] = {{"12", true},   {"N12a", true},   {" 7 ", true},  {"", true},     {"1 2", false},
                 {"1/2", false}, {"..\\x", false}, {"a:b", false}, {"1+", false},  {"x,y", false},
                 {"a*", false},  {"\"q\"", false}, {"a|b", false}, {"a\tb", false}};
    for (const auto& c : cases)
        EXPECT_EQ(eventKeySafe(c.key), c.safe) << c.key;

    events({{.key = "1"}, {.key = "a2"}});
    const int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    // The row counts from 1 and names the record being edited, which is left out of the
    // comparison; 0 stands for a new row, which is compared with every record.
    EXPECT_EQ(eventKeyCheck(s, 1, "1"), 0); // its own key
    EXPECT_EQ(eventKeyCheck(s, 0, "3"), 0); // a new row with a free key
    // Keys are compared without regard to case and, as the next line shows, to blanks around them:
    // both "A2" and " a2" meet the stored "a2".
    EXPECT_EQ(eventKeyCheck(s, 0, "A2"), IDS_EVENT_KEY_TWICE);
    EXPECT_EQ(eventKeyCheck(s, 1, " a2"), IDS_EVENT_KEY_TWICE);
    EXPECT_EQ(eventKeyCheck(s, 0, "..\\w"), IDS_EVENT_KEY_UNSAFE);
    tableClose(s);
}

TEST_F(MeetDef, KeysGivingTheSameFileNameAreRefused)
{
    // "1" and "_1" both name "w_____1m": after seeding one event's entries
    // had no heats and the other showed the first one's swimmers.
    events({{.key = "1"}, {.key = "_a2"}, {.key = "1_2"}});
    const int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    const struct {
        const char* key;
        int result;
        const char* other;
    } cases[] = {{"_1", IDS_EVENT_KEY_SAME_FILE, "1"},
                 {"__1", IDS_EVENT_KEY_SAME_FILE, "1"},
                 {"A2", IDS_EVENT_KEY_SAME_FILE, "_a2"},
                 {"__A2", IDS_EVENT_KEY_SAME_FILE, "_a2"},
                 {"_1_2", IDS_EVENT_KEY_SAME_FILE, "1_2"},
                 {"1_", 0, ""},
                 {"01", 0, ""},
                 {"12", 0, ""}};
    // The file name pads the key on the left with underscores to six places, so "1" and "_1" both
    // become "_____1". "1_" becomes "____1_" and stays apart. On a clash `other` receives the key
    // as the other event has it stored; otherwise it stays empty.
    for (const auto& c : cases) {
        std::string other;
        EXPECT_EQ(eventKeyCheck(s, 0, c.key, &other), c.result) << c.key;
        EXPECT_EQ(other, c.other) << c.key;
    }
    EXPECT_EQ(eventKeyCheck(s, 1, "1"), 0);  // its own key
    EXPECT_EQ(eventKeyCheck(s, 2, "a2"), 0); // its own file name under another key
    tableClose(s);
}

TEST_F(MeetDef, AKeyWithDataStoredUnderItCannotBeChanged)
{
    // Its tables and entries are named by the key: a new key would leave
    // them behind and the event would look empty.
    events({{.key = "1"}, {.key = "2"}, {.key = "3"}});
    // The two kinds of data are tried in turn: event 1 has a row in the shared entry table, event
    // 2 a scoring table of its own. Either one is enough to hold the key, and `other` then names
    // the stored key, not the typed one.
    entry("1");
    scorings("2", {1});
    const int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    std::string other;
    EXPECT_EQ(eventKeyCheck(s, 1, "7", &other), IDS_EVENT_KEY_HAS_DATA);
    EXPECT_EQ(other, "1");
    EXPECT_EQ(eventKeyCheck(s, 2, "8", &other), IDS_EVENT_KEY_HAS_DATA);
    EXPECT_EQ(other, "2");
    EXPECT_EQ(eventKeyCheck(s, 1, " 1"), 0); // the same key
    EXPECT_EQ(eventKeyCheck(s, 3, "9"), 0);  // nothing stored under "3"
    EXPECT_EQ(eventKeyCheck(s, 0, "10"), 0); // a new row
    tableClose(s);
}

// An entry table that stands but cannot be read (its header cut) may hold
// entries of every event: no key changes under it, and no event counts as
// one without data.
TEST_F(MeetDef, AnEntryTableThatCannotBeReadHoldsDataOfEveryEvent)
{
    events({{.key = "1"}, {.key = "2"}});
    entry("1");
    // While the table can be read, event 2 counts as empty. This is the state that the damage
    // below has to turn round.
    EXPECT_FALSE(eventHasData("2"));
    const std::string host = hostPath(folder.path().c_str());
    auto tree = readFileTree(host);
    const std::string file = cutFileOfTree(tree, "wkmeld.dbf", 100);
    ASSERT_FALSE(file.empty());
    // The engine is shut down before the files are replaced, because it may still hold them open
    // or keep their contents in memory. Starting it again makes it meet the cut header afresh.
    dbShutdown(0);
    restoreFileTree(host, tree);
    dbInit(0, nullptr, folder.path().c_str());
    expectBoxes = true; // the engine names the damaged file as it fails to open it

    EXPECT_TRUE(eventHasData("2"));
    const int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    EXPECT_EQ(eventKeyCheck(s, 2, "8"), IDS_EVENT_KEY_HAS_DATA);
    tableClose(s);
}

TEST_F(MeetDef, ClosingDeletesIncompleteEventsOnlyWhenTheyHoldNothingAndAfterAsking)
{
    events({{.key = "1", .session = 2},
            {.key = "", .session = 1},  // key cleared; had entries as "5"
            {.key = "3", .session = 0}, // no session, no data
            {.key = "4", .session = 1, .legs = 1},
            {.key = "", .session = 1, .length = 0},    // never finished
            {.key = "6", .session = 1, .length = 0}}); // no distance, has scorings
    entry("5");
    scorings("6", {1});
    // The keys as they were when the dialog opened, in record order. They are what allows a
    // cleared key to be put back: record 2 is "5" again because entries are still stored under it.
    const std::vector<std::string> atOpen = {"1", "5", "3", "4", "", "6"};

    uiDoubleAnswer(IDS_EVENTS_INCOMPLETE, 1);
    // Two records go, "3" without a session and the unfinished fifth; neither has data. Event 6
    // lacks its distance but stays because of its scorings.
    EXPECT_EQ(eventsTidyOnClose(atOpen, true), 2);
    ASSERT_EQ(wkdefCount(), 4);
    // Sorted by session: 5, 4, 6 in session 1 by sort number, then 1.
    std::vector<std::string> keys;
    // Records are reordered by session, which moves event 1 of session 2 to the end, and the sort
    // numbers are then written anew without gaps.
    for (int32_t r = 1; r <= 4; ++r) {
        keys.push_back(wkdefText(r, WK_NR));
        EXPECT_EQ(wkdefNumber(r, WK_IDX), r);
    }
    EXPECT_EQ(keys, (std::vector<std::string>{"5", "4", "6", "1"}));
    EXPECT_EQ(wkdefNumber(2, WK_ANZAHL), 0); // "Wdh." 1 is stored as 0
    // The first box concerns the key that was put back, the second asks about the deletion. A
    // record without a key can be named only by its number, hence "Satz 5".
    const auto calls = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_NE(calls[0].text.find("WK 5"), std::string::npos) << calls[0].text;
    EXPECT_NE(calls[1].text.find("WK 3"), std::string::npos) << calls[1].text;
    EXPECT_NE(calls[1].text.find("Satz 5"), std::string::npos) << calls[1].text;
}

TEST_F(MeetDef, IncompleteEventsStayWhenTheOperatorSaysNo)
{
    events({{.key = "1", .session = 1}, {.key = "2", .session = 0}});
    uiDoubleAnswer(IDS_EVENTS_INCOMPLETE, 0);
    // The refused deletion leaves both events, and the result counts 0. Closing still repairs the
    // event that stays, so its session does not remain 0.
    EXPECT_EQ(eventsTidyOnClose({"1", "2"}, false), 0);
    ASSERT_EQ(wkdefCount(), 2);
    EXPECT_EQ(wkdefNumber(2, WK_ABS), 1); // a missing session becomes 1
}

// --- entries ---------------------------------------------------------------------

TEST_F(MeetDef, EntryTimesArePlausibleByDistance)
{
    // Both ends of a range belong to it: 23 to 70 s over 50 m, 53 to 130 s over 100 m. Over 25 m
    // even 5 s and 1000 s pass.
    const struct {
        int32_t seconds, distance;
        bool plausible;
    } cases[] = {{22, 50, false},  {23, 50, true},    {70, 50, true},    {71, 50, false},
                 {52, 100, false}, {53, 100, true},   {130, 100, true},  {131, 100, false},
                 {228, 400, true}, {225, 400, false}, {480, 400, true},  {482, 400, false},
                 {5, 25, true},    {1000, 25, true},  {112, 200, false}, {115, 200, true}};
    for (const auto& c : cases)
        EXPECT_EQ(entryTimePlausible(c.seconds, c.distance), c.plausible)
            << c.seconds << " s over " << c.distance << " m";
}

TEST_F(MeetDef, EntryRowChecks)
{
    sessions({"14.03.2024"});
    events({{.key = "1", .length = 100, .gender = 1},
            {.key = "2", .length = 100, .gender = 3},
            {.key = "3", .length = 25, .gender = 2}});
    // Event 1 alone gets a range of birth years, 2010 to 2013. The year question further down
    // depends on it, as person 6 was born in 2005.
    setField(1, WK_JHG_MIN, "", 2010);
    setField(1, WK_JHG_MAX, "", 2013);
    persons({{1, "W", 2011},
             {2, "M", 2011},
             {3, "", 2011},
             {4, "X", 2011},
             {5, "W", 12},
             {6, "W", 2005},
             {7, "W", 3005}});

    // A row with neither key nor time is refused silently; a key that is typed but unknown is
    // refused with a message.
    EXPECT_EQ(entryCheckRow("", "", 1), ENTRY_REFUSED);
    EXPECT_TRUE(asked().empty());
    EXPECT_EQ(entryCheckRow("9", "", 1), ENTRY_REFUSED); // unknown key, no time typed
    EXPECT_EQ(asked(), std::vector<int>{IDS_ENTRY_NO_EVENT});

    uiDoubleReset();
    // 1:05,00 is 65 s and lies within 53 to 130 s for 100 m, so the time check stays quiet and the
    // cases differ by person and event alone.
    EXPECT_EQ(entryCheckRow("1", "1:05,00", 1), ENTRY_OK);
    EXPECT_EQ(entryCheckRow("1", "1:05,00", 4), ENTRY_OK); // a person of gender X
    EXPECT_EQ(entryCheckRow("2", "1:05,00", 2), ENTRY_OK); // an event of gender X
    EXPECT_EQ(entryCheckRow("1", "1:05,00", 5), ENTRY_OK); // age 12 in 2024: born 2012
    EXPECT_EQ(entryCheckRow("1", "1:05,00", 7), ENTRY_OK); // year 3005 is not compared
    EXPECT_EQ(entryCheckRow("3", "0:05,00", 2), ENTRY_OK); // 25 m is never judged
    EXPECT_TRUE(asked().empty());

    // A man in a women's event is refused outright with a message. A missing gender, a birth year
    // outside the range and an odd time are questions, where the answer decides.
    EXPECT_EQ(entryCheckRow("1", "1:05,00", 2), ENTRY_REFUSED);
    EXPECT_EQ(asked(), std::vector<int>{IDS_ENTRY_GENDER});

    uiDoubleReset();
    // Yes sends the operator to correct the person, and No accepts the entry as it is. For the
    // year and the time it is the other way round: Yes accepts and No refuses.
    uiDoubleAnswer(IDS_ENTRY_NO_GENDER, 1);
    EXPECT_EQ(entryCheckRow("1", "1:05,00", 3), ENTRY_FIX_PERSON);
    uiDoubleAnswer(IDS_ENTRY_NO_GENDER, 0);
    EXPECT_EQ(entryCheckRow("1", "1:05,00", 3), ENTRY_OK);

    uiDoubleAnswer(IDS_ENTRY_YEAR, 0);
    EXPECT_EQ(entryCheckRow("1", "1:05,00", 6), ENTRY_REFUSED);
    uiDoubleAnswer(IDS_ENTRY_YEAR, 1);
    EXPECT_EQ(entryCheckRow("1", "1:05,00", 6), ENTRY_OK);

    uiDoubleReset();
    uiDoubleAnswer(IDS_ENTRY_TIME_ODD, 0);
    // The limit for 100 m is 53 s: 0:52,99 brings up the question and 0:53,00 does not. This is
    // why just two questions are recorded for the three calls.
    EXPECT_EQ(entryCheckRow("1", "0:52,99", 1), ENTRY_REFUSED);
    EXPECT_EQ(entryCheckRow("1", "0:53,00", 1), ENTRY_OK);
    uiDoubleAnswer(IDS_ENTRY_TIME_ODD, 1);
    EXPECT_EQ(entryCheckRow("1", "0:52,99", 1), ENTRY_OK);
    EXPECT_EQ(asked(), (std::vector<int>{IDS_ENTRY_TIME_ODD, IDS_ENTRY_TIME_ODD}));
}

// --- scorings --------------------------------------------------------------------

TEST_F(MeetDef, CopyToEventsOfTheSameGenderLeavesTimesEmpty)
{
    events({{.key = "1", .gender = 1},
            {.key = "2", .gender = 2},
            {.key = "3", .legs = 4, .gender = 1},
            {.key = "4", .gender = 1}});
    ageGroups({{1, "Offene Wertung", 0, 0}, {2, "AK 10/11", 10, 11}});
    scorings("1", {1, 2});
    scorings("4", {1, 1, 1});

    // The source event, at index 0, is not a candidate itself. By gender events 3 and 4 match; by
    // distance and gender the relay 3 drops out too; with no condition the three others remain.
    EXPECT_EQ(scoringCopyMarkCandidates(0, COPY_GENDER), 2);
    EXPECT_EQ(scoringCopyMarkCandidates(0, COPY_DISTANCE_GENDER), 1);
    EXPECT_EQ(scoringCopyMarkCandidates(0, COPY_ALL), 3);
    // Marking starts afresh with each call, so the wider choice of the line before leaves nothing
    // behind.
    EXPECT_EQ(scoringCopyMarkCandidates(0, COPY_GENDER), 2);
    {
        // The list counts from 0, so index 3 is event 4 and event 3 stays marked. The block ends
        // the lock before the copy, which needs the marks itself.
        const EvlLocked list;
        list[3].selected = 0; // the operator chose event 3 only
    }
    const int s = dbOpenTable(TBL_WW, DB_OPEN_ONLY, 0, "1");
    ASSERT_GE(s, 0);
    EXPECT_EQ(scoringCopyToSelected(s), 1);
    tableClose(s);
    ASSERT_EQ(tableRecords(TBL_WW, "3"), 2);
    EXPECT_EQ(tableNumber(TBL_WW, 2, WER_AK, "3"), 2);
    EXPECT_EQ(tableNumber(TBL_WW, 2, WER_MAX_PLACE, "3"), 8);
    EXPECT_EQ(tableNumber(TBL_WW, 2, WER_ID, "3"), 3);
    EXPECT_EQ(tableText(TBL_WW, 2, WER_MW_DEF, "3"), "9,7,6");
    // The qualifying time is the field that does not travel: the source has 600000, the copy 0.
    // Age group, place limit and points list arrive unchanged.
    EXPECT_EQ(tableNumber(TBL_WW, 2, WER_PFLICHT, "3"), 0);
    EXPECT_EQ(tableRecords(TBL_WW, "4"), 3); // not chosen: as it was
    // -1 means that there is no table at all. Event 2 was not marked, so the copy did not create
    // one for it either.
    EXPECT_EQ(tableRecords(TBL_WW, "2"), -1);

    // With nothing chosen nothing is copied.
    scoringCopyMarkCandidates(0, COPY_GENDER);
    {
        const EvlLocked list;
        for (EventRow& row : list)
            row.selected = 0;
    }
    const int again = dbOpenTable(TBL_WW, DB_OPEN_ONLY, 0, "1");
    EXPECT_EQ(scoringCopyToSelected(again), 0);
    tableClose(again);
}

TEST_F(MeetDef, DisqualifiedInCombinedRankingsSetting)
{
    // A meet that has stored nothing counts as set. Off is stored as 1 and on as 2, so neither
    // choice is written as 0.
    EXPECT_TRUE(kombiWithDisq());
    kombiStoreWithDisq(false);
    EXPECT_FALSE(kombiWithDisq());
    int32_t value = 0;
    meetGetValue(MS_KOMBI_WITH_DISQ, &value);
    EXPECT_EQ(value, 1);
    kombiStoreWithDisq(true);
    meetGetValue(MS_KOMBI_WITH_DISQ, &value);
    EXPECT_EQ(value, 2);
}

} // namespace
