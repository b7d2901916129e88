// Meet-level queries over a small meet: base settings with and without
// records, the organiser line and its 45-character limit, date range texts
// across a year end, DSV file names with umlauts and blanks, the start index
// of one event leaving an event whose key begins alike, the non-starter
// table after a heat, the counts of non-starts and earlier starts, and
// remarks.
#include "base/appstate.h"
#include "base/mem/movable.h"
#include "controls/mask.h"
#include "data/queries/qrymeet.h"
#include "data/people/personcache.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "tests/data/meetbase_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/support/meet_tables.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// Adds the session and date helpers to the meet base fixture, whose base() writes a setting and
// whose texts_ receives the loaded texts. The person cache is released at the end because the
// tests on non-starts and earlier starts fill it.
class MeetQueries : public MeetBaseTest {
  protected:
    void TearDown() override
    {
        personRelease();
        MeetBaseTest::TearDown();
    }
    // wkabs with exactly these session dates.
    static void onlySessions(const std::vector<std::string>& dates)
    {
        const int s = dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(s, 0);
        // The fixture's own sessions have to go first, or their dates would widen the range under
        // test. The table is closed before sessions() writes to it again.
        dbDeleteRecordRange(s, 1, dbRecordCount(s), 1);
        tableClose(s);
        sessions(dates);
    }
    static std::string dateText()
    {
        char text[32];
        qryMeetDateText(text);
        return text;
    }
};

TEST_F(MeetQueries, BaseSettingsLoadIntoTheApplicationState)
{
    base(MB_TITLE1, "Stadtmeisterschaften");
    base(MB_ORGANISER, "SV Nord");
    base(MB_HOST, "SC Sued");
    base(MB_POOL_LENGTH, "50");
    base(MB_MEET_TYPE, "3");
    base(MB_YEAR, "2026");
    // A stale value, to show that loading resets the lanes to 0 when their record is absent
    // instead of leaving the old number.
    appState.lanes = 8;
    ASSERT_EQ(meetLoadBaseSettings(), 1);
    EXPECT_EQ(appState.lanes, 0); // no record 201
    EXPECT_EQ(appState.courseLength, 50);
    EXPECT_EQ(appState.meetYear, 2026);
    EXPECT_EQ(appState.openWater, 1);
    EXPECT_EQ(ctlMaskInputMode(-1), 1);
    EXPECT_STREQ(texts_.title1, "Stadtmeisterschaften");
    EXPECT_STREQ(texts_.title2, "");
    // With both labels the line has 43 characters and so stays within the limit of 45.
    EXPECT_STREQ(texts_.organiserLine, "Veranstalter: SV Nord / Ausrichter: SC Sued");
    EXPECT_STREQ(texts_.exchangeRoot, "A:\\");

    base(MB_MEET_TYPE, "1");
    base(MB_EXCHANGE_DRIVE, "D");
    base(MB_HOST, "Schwimmclub Suedstadt von 1911 e.V. Bremen");
    meetLoadBaseSettings();
    EXPECT_EQ(appState.openWater, 0);
    EXPECT_STREQ(texts_.exchangeRoot, "D:\\");
    // With labels this host would need 78 characters, so both labels are dropped. The remaining 52
    // still exceed 45, but the names are not cut.
    EXPECT_STREQ(texts_.organiserLine, "SV Nord / Schwimmclub Suedstadt von 1911 e.V. Bremen");

    base(MB_HOST, "");
    meetLoadBaseSettings();
    // Without a host the separator and the second label disappear too, and the label of the
    // organiser comes back.
    EXPECT_STREQ(texts_.organiserLine, "Veranstalter: SV Nord");
}

TEST_F(MeetQueries, DateRangeTexts)
{
    EXPECT_EQ(dateText(), "14./15.03.2026"); // the session without a date is passed over
    onlySessions({"30.12.2023", "02.01.2024"});
    // Across a year end both dates carry their year, shortened to two digits. The day loses its
    // leading zero while the month keeps it.
    EXPECT_EQ(dateText(), "30.12.23/2.01.24");
    onlySessions({"05.03.2024"});
    EXPECT_EQ(dateText(), "5.03.2024");
    // The later date is stored first on purpose: the range comes from the smallest and largest
    // date, not from the first and last record.
    onlySessions({"01.04.2024", "30.03.2024"});
    EXPECT_EQ(dateText(), "30.03/1.04.2024");
    int32_t first, last;
    qryMeetDateRange(&first, &last);
    // Dates are packed as day + month * 32 + year * 512, so plain number order is date order: 30
    // March adds 126 to the year part and 1 April adds 129, although its day is smaller.
    EXPECT_EQ(first, 30 + 3 * 32 + 2024 * 512);
    EXPECT_EQ(last, 1 + 4 * 32 + 2024 * 512);
}

TEST_F(MeetQueries, SessionTimesAndCounts)
{
    const int s = dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    dbWriteText(s, 1, ABS_END, "1");
    dbWriteText(s, 1, ABS_PROTOCOL_END, "13:00");
    dbWriteText(s, 2, ABS_END, "12:30");
    dbWriteText(s, 2, ABS_PROTOCOL_END, "13:00");
    dbWriteNumber(s, 1, ABS_SINGLES, 40);
    dbWriteNumber(s, 2, ABS_SINGLES, 30);
    dbWriteNumber(s, 2, ABS_RELAYS, 5);
    tableClose(s);
    char date[kQrySessionDateSize], a[kQrySessionTimeSize], w[kQrySessionTimeSize],
        j[kQrySessionTimeSize], start[kQrySessionTimeSize];
    // With -1 in place of an open table the query opens the session table itself. The buffer sizes
    // come from the query's header, so they follow any change there.
    ASSERT_EQ(qrySessionTimes(-1, 1, date, a, w, j, start), 1);
    EXPECT_STREQ(date, "14.03.2026");
    EXPECT_STREQ(start, "09:00");
    EXPECT_STREQ(a, "");
    EXPECT_EQ(qrySessionTimes(-1, 4, date, a, w, j, start), 0);
    EXPECT_FALSE(qrySessionHasEndTimes(1)); // "1" is too short to count
    EXPECT_TRUE(qrySessionHasEndTimes(2));
    MemHandle counts = qrySessionCounts();
    ASSERT_NE(counts, nullptr);
    const auto* v = static_cast<const int32_t*>(memLock(counts));
    // The block starts with the number of sessions. The meet totals follow at 2 and 3, singles 40
    // + 30 = 70 and relays 5, and index 6 holds the 30 singles of session 2.
    EXPECT_EQ(v[0], 3);
    EXPECT_EQ(v[2], 70);
    EXPECT_EQ(v[3], 5);
    EXPECT_EQ(v[6], 30);
    memUnlock(counts);
    // The caller owns the returned block and has to unlock and free it.
    memFree(counts);
}

TEST_F(MeetQueries, DsvFileNames)
{
    onlySessions({"06.03.2024", "07.03.2024"});
    base(MB_MEET_CITY, "Köln");
    char name[260];
    qryDsvFileName(name, -1, 0);
    // The date is that of the last session, 7 March, and the umlaut is written as two letters.
    EXPECT_STREQ(name, "240307-Koeln-Wk.dsv");
    base(MB_MEET_CITY, "St. Gallen \"Ost\"");
    qryDsvFileName(name, 0, 0);
    // Of the dot and blank after "St" a single underscore remains, while the later blank and the
    // quotes vanish. Here 0 gives the ending "Pr" and -1 gives "Wk".
    EXPECT_STREQ(name, "240307-St_GallenOst-Pr.dsv");

    base(MB_MEET_CITY, "Groß Gerau");
    EXPECT_GT(qryDsv7FileName(name, 1, 7, 0), 0);
    // The city is cut to eight characters after umlauts and blanks are dealt with: "GrossGerau"
    // becomes "GrossGer". The flag works the other way round from qryDsvFileName: 1 gives "Pr" and
    // 0 gives "Wk".
    EXPECT_STREQ(name, "2024-03-07-GrossGer-Pr.dsv7");
    base(MB_MEET_CITY, "Müllheim");
    qryDsv7FileName(name, 0, 7, 0);
    EXPECT_STREQ(name, "2024-03-07-Muellhei-Wk.dsv7");
    base(MB_MEET_CITY, "Bad Tölz");
    qryDsv7FileName(name, 0, 7, 0);
    EXPECT_STREQ(name, "2024-03-07-BadToelz-Wk.dsv7");
}

// The start index was rebuilt without an answer: a write that did not
// reach wkstart left the event's earlier starts counted wrongly, and nobody
// heard of it. Whichever open, write, flush or close fails, the rebuild is
// answered as done only when wkstart holds the event's new starts.
TEST_F(MeetQueries, StartIndexIsAnsweredAsWrittenOnlyWhenItStands)
{
    expectBoxes = true;
    // Rebuilds event "1" from the given starts and hands back the query's answer. It returns -9
    // when the array cannot be allocated, because an ASSERT needs a function without a result.
    const auto rebuild = [](const std::vector<StartRow>& starts) {
        HandleArray a;
        arrInit(&a);
        if (arrAlloc(&a, static_cast<int32_t>(starts.size()), sizeof(StartRow)) != 1)
            return -9;
        std::copy(starts.begin(), starts.end(), arrLockAs<StartRow>(&a));
        a.count = static_cast<int32_t>(starts.size());
        arrUnlock(&a);
        const int answer = qryRebuildStartIndex(0, "1", &a);
        arrFree(&a);
        return answer;
    };
    int written = 0;
    for (const bool persistent : {false, true}) {
        bool hit = true;
        // The number n says which file operation fails. It grows until withFault reports that no
        // fault was hit, which means the rebuild has fewer than n operations; 500 is just a stop
        // for a loop that would not end.
        for (int n = 1; hit && n < 500; ++n) {
            SCOPED_TRACE(std::to_string(n) + (persistent ? " persistent" : " once"));
            dbDeleteTableFiles(TBL_WKSTART, nullptr);
            // Every round begins with a fresh table of three starts. The rebuild to four starts
            // then has to overwrite three records and append one, so faults can strike on both
            // paths.
            ASSERT_EQ(rebuild({{0, 1, 11}, {0, 1, 12}, {0, 1, 13}}), 1);
            int answer = 0;
            hit = withFault(n, persistent, [&] {
                answer = rebuild({{0, 1, 21}, {0, 1, 22}, {0, 1, 23}, {0, 1, 24}});
            });
            // Success is checked against the table itself: after an answer of 1 the four new
            // persons must be there, in order and without leftovers. Other answers make no promise
            // about the content.
            if (answer == 1) {
                ++written;
                const int s = dbOpenTable(TBL_WKSTART, DB_OPEN_ONLY, 0, nullptr);
                ASSERT_GE(s, 0);
                std::string persons;
                for (int32_t r = 1; r <= dbRecordCount(s); ++r)
                    persons += std::to_string(dbGetNumber(s, r, START_PERSON)) + " ";
                tableClose(s);
                EXPECT_EQ(persons, "21 22 23 24 ");
            }
            // The round without a fault must succeed; otherwise a rebuild that always refuses
            // would pass.
            if (!hit) {
                EXPECT_EQ(answer, 1);
            }
            uiDoubleReset();
        }
    }
    // Guards against an empty test: the content check above must have run at least once.
    EXPECT_GT(written, 0);
}

TEST_F(MeetQueries, StartIndexOfOneEventLeavesTheOthers)
{
    HandleArray rows;
    arrInit(&rows);
    ASSERT_EQ(arrAlloc(&rows, 6, sizeof(StartRow)), 1);
    auto* r = arrLockAs<StartRow>(&rows);
    // The first value is the start type and the last the person. Types 0 and 4 count as starts, so
    // of these six rows persons 11 and 15 remain.
    r[0] = {0, 1, 11};
    r[1] = {1, 1, 12}; // not started
    r[2] = {3, 1, 13}; // withdrawn
    r[3] = {6, 1, 14};
    r[4] = {4, 1, 15}; // gave up: a start
    r[5] = {0, 1, 0};  // no person
    rows.count = 6;
    arrUnlock(&rows);
    // Event "12" is written first, so that a rebuild of "1" that compared just the beginning of
    // the key would damage its records.
    EXPECT_EQ(qryRebuildStartIndex(11, "12", &rows), 1);
    EXPECT_EQ(qryRebuildStartIndex(0, "1", &rows), 1);
    EXPECT_EQ(qryRebuildStartIndex(0, "1", &rows), 1); // again: replaces, does not add
    arrFree(&rows);

    const int s = dbOpenTable(TBL_WKSTART, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    // Two events with two starts each make four records; a repeated rebuild that appended would
    // leave six.
    ASSERT_EQ(dbRecordCount(s), 4);
    std::string seen;
    for (int32_t n = 1; n <= 4; ++n)
        seen += text(s, n, START_KEY) + ":" + std::to_string(dbGetNumber(s, n, START_PERSON)) +
                "/" + std::to_string(dbGetNumber(s, n, START_TYPE)) + " ";
    tableClose(s);
    EXPECT_EQ(seen, "12:11/0 12:15/4 1:11/0 1:15/4 ");

    // Fewer starts: the event's first record is reused, the other goes; more
    // starts: its records are reused and the rest appended.
    const auto rebuild = [](const char* key, std::vector<StartRow> starts) {
        HandleArray a;
        arrInit(&a);
        ASSERT_EQ(arrAlloc(&a, static_cast<int32_t>(starts.size()), sizeof(StartRow)), 1);
        std::copy(starts.begin(), starts.end(), arrLockAs<StartRow>(&a));
        a.count = static_cast<int32_t>(starts.size());
        arrUnlock(&a);
        // Passes the event index that belongs to the key, 11 for "12" and 0 for "1", as in the
        // calls above. The index is stored with each start and checked below.
        EXPECT_EQ(qryRebuildStartIndex(key[0] == '1' && key[1] ? 11 : 0, key, &a), 1);
        arrFree(&a);
    };
    rebuild("12", {{0, 1, 21}});
    rebuild("1", {{0, 1, 31}, {0, 1, 32}, {4, 1, 33}});
    const int t = dbOpenTable(TBL_WKSTART, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(t, 0);
    seen.clear();
    for (int32_t n = 1; n <= dbRecordCount(t); ++n)
        seen += text(t, n, START_KEY) + ":" + std::to_string(dbGetNumber(t, n, START_PERSON)) +
                "/" + std::to_string(dbGetNumber(t, n, START_INDEX)) + " ";
    tableClose(t);
    // After the slash stands the event index here, not the start type as in the check before.
    // Event "12" shrank from two records to one and "1" grew from two to three.
    EXPECT_EQ(seen, "12:21/11 1:31/0 1:32/0 1:33/0 ");

    // The same starts again: the table's file is not written (the old write
    // time set on it stays); one changed start is.
    namespace fs = std::filesystem;
    const fs::path file = hostPath((folder / "wkstart.dbf").c_str());
    // Whole seconds: the Windows runtime sets a file's time to the second.
    const auto old = std::chrono::floor<std::chrono::seconds>(fs::file_time_type::clock::now() -
                                                              std::chrono::hours(30));
    // Thirty hours back is far enough that a write, which sets the current time, cannot be
    // mistaken for the old one. The table was closed before, so no pending write can disturb the
    // time.
    fs::last_write_time(file, old);
    rebuild("1", {{0, 1, 31}, {0, 1, 32}, {4, 1, 33}});
    EXPECT_EQ(fs::last_write_time(file), old);
    rebuild("1", {{0, 1, 31}, {0, 1, 34}, {4, 1, 33}});
    EXPECT_NE(fs::last_write_time(file), old);
    const int u = dbOpenTable(TBL_WKSTART, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(u, 0);
    seen.clear();
    for (int32_t n = 1; n <= dbRecordCount(u); ++n)
        seen += std::to_string(dbGetNumber(u, n, START_PERSON)) + " ";
    tableClose(u);
    // Person 34 took over the record of 32, so the changed start keeps its place between 31 and
    // 33.
    EXPECT_EQ(seen, "21 31 34 33 ");
}

// --- after a heat ---------------------------------------------------------------------------

NumberRow result(int32_t type, int32_t club, int32_t person)
{
    return {{RES_TYPE, type}, {RES_CLUB, club}, {RES_PERSON, person}};
}

// The records of a table as "a/b/c" of the fields given, joined by blanks.
std::string records(int code, const char* key, std::vector<int> fields)
{
    const int s = dbOpenTable(code, DB_OPEN_ONLY, 0, key);
    // A missing table gives "(none)" and one without records gives an empty text, so tests can
    // tell a deleted table from an emptied one.
    if (s < 0)
        return "(none)";
    std::string out;
    for (int32_t n = 1; n <= dbRecordCount(s); ++n) {
        for (size_t i = 0; i < fields.size(); ++i)
            out += (i ? "/" : "") + std::to_string(dbGetNumber(s, n, fields[i]));
        out += " ";
    }
    tableClose(s);
    return out;
}

// The persons of the start index of an event key.
std::string starts(const char* key)
{
    const int s = dbOpenTable(TBL_WKSTART, DB_OPEN_ONLY, 0, nullptr);
    if (s < 0)
        return "(none)";
    std::string out;
    char stored[16];
    for (int32_t n = 1; n <= dbRecordCount(s); ++n) {
        dbReadText(s, n, START_KEY, stored, sizeof stored);
        // The whole key is compared, so the starts of "12" do not show up under "1".
        if (std::strcmp(stored, key) == 0)
            out += std::to_string(dbGetNumber(s, n, START_PERSON)) + " ";
    }
    tableClose(s);
    return out;
}

TEST_F(MeetQueries, NonStarterTableAndStartIndexAfterAHeat)
{
    events({{.key = "1"}, {.key = "2", .legs = 4}});
    writeNumberRows(
        TBL_WR, "1",
        {result(0, 1, 11), result(1, 1, 12), result(4, 1, 13), result(3, 1, 14), result(6, 1, 15)});
    // The answer is the number of non-starters, types 1 and 4 here. Type 4 goes into this table
    // and is also a start, which is why person 13 appears in both lists; types 3 and 6 go into
    // neither.
    EXPECT_EQ(qryBuildNonStarterTable(-1, 1), 2);
    EXPECT_EQ(records(TBL_WN, "1", {NA_CLUB, NA_PERSON, NA_TYPE}), "1/12/1 1/13/4 ");
    EXPECT_EQ(starts("1"), "11 13 "); // not started and withdrawn have no start

    // A relay's starts are its leg swimmers.
    writeNumberRows(TBL_WR, "2", {result(0, 2, 0)});
    writeNumberRows(TBL_WZ, "2",
                    {{{RZW_CLUB, 2}, {RZW_PERSON, 21}},
                     {{RZW_CLUB, 2}, {RZW_PERSON, 22}},
                     {{RZW_CLUB, 2}, {RZW_PERSON, 23}},
                     {{RZW_CLUB, 2}, {RZW_PERSON, 24}}});
    // The relay result names no person, so the swimmers are taken from the four leg records. It
    // has no non-starters, and no table is created.
    EXPECT_EQ(qryBuildNonStarterTable(-1, 2), 0);
    EXPECT_EQ(starts("2"), "21 22 23 24 ");
    EXPECT_EQ(records(TBL_WN, "2", {NA_PERSON}), "(none)");

    // Without non-starters the old table goes.
    writeNumberRows(
        TBL_WR, "1",
        {result(0, 1, 11), result(0, 1, 12), result(0, 1, 13), result(0, 1, 14), result(0, 1, 0)});
    EXPECT_EQ(qryBuildNonStarterTable(-1, 1), 0);
    EXPECT_EQ(records(TBL_WN, "1", {NA_PERSON}), "(none)");
    // The fifth result has person 0 and leaves no start.
    EXPECT_EQ(starts("1"), "11 12 13 14 ");

    // Event numbers count from 1. With two events, 3 and 0 lie outside the range and give -1.
    EXPECT_EQ(qryBuildNonStarterTable(-1, 3), -1);
    EXPECT_EQ(qryBuildNonStarterTable(-1, 0), -1);
}

TEST_F(MeetQueries, NonStarterTableThatCannotBeReplacedStaysWhole)
{
    expectBoxes = true;
    events({{.key = "1"}});
    writeNumberRows(TBL_WR, "1", {result(1, 1, 11), result(4, 1, 12)});
    ASSERT_EQ(qryBuildNonStarterTable(-1, 1), 2);
    writeNumberRows(TBL_WR, "1", {result(1, 1, 31), result(1, 1, 32), result(1, 1, 33)});
    // Holding the old table open keeps it from being replaced while the new one is built beside
    // it.
    const int held = dbOpenTable(TBL_WN, DB_OPEN_ONLY, 0, "1");
    ASSERT_GE(held, 0);
    EXPECT_EQ(qryBuildNonStarterTable(-1, 1), -2);
    tableClose(held);
    EXPECT_FALSE(boxes().empty());
    EXPECT_FALSE(folder.exists("_new_0001.dbf")); // the new table went again
    EXPECT_EQ(records(TBL_WN, "1", {NA_PERSON, NA_TYPE}), "11/1 12/4 ");
    // The new results contain no starts, so an index rebuilt from them would be empty. Person 12
    // from the first run shows that the index stays as it was when the replacement fails.
    EXPECT_EQ(starts("1"), "12 ");
    // Once the handle is closed the same call goes through, so the failure left nothing behind
    // that blocks a second attempt.
    EXPECT_EQ(qryBuildNonStarterTable(-1, 1), 3);
    EXPECT_EQ(records(TBL_WN, "1", {NA_PERSON}), "31 32 33 ");
}

TEST_F(MeetQueries, NonStartsInTheSessionAndEarlierStarts)
{
    events({{.key = "1", .session = 1},
            {.key = "2", .session = 2},
            {.key = "3", .session = 2},
            {.key = "4", .session = 2}});
    // Without a person table there is nobody to mark, and both counts answer 0.
    EXPECT_EQ(qryCountNonStarts(2), 0); // no persons
    EXPECT_EQ(qryCountEarlierStarts(2), 0);
    const int s = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    for (int32_t n = 1; n <= 3; ++n) {
        dbWriteNumber(s, n, PER_ID, 10 + n);
        dbWriteNumber(s, n, PER_CLUB, 1);
        dbWriteText(s, n, PER_LAST_NAME, ("Name " + std::to_string(n)).c_str());
    }
    tableClose(s);
    writeNumberRows(TBL_WN, "1", {{{NA_PERSON, 11}, {NA_TYPE, 1}}}); // another session
    writeNumberRows(TBL_WN, "2",
                    {{{NA_PERSON, 11}, {NA_TYPE, 1}},
                     {{NA_PERSON, 12}, {NA_TYPE, 4}}}); // gave up: no non-start
    writeNumberRows(TBL_WN, "3",
                    {{{NA_PERSON, 11}, {NA_TYPE, 1}}, {{NA_PERSON, 13}, {NA_TYPE, 1}}});
    writeNumberRows(TBL_WN, "4", {{{NA_PERSON, 12}, {NA_TYPE, 1}}}); // the event itself
    auto marks = [] {
        std::string out;
        for (int32_t id = 11; id <= 13; ++id)
            out += std::to_string(personAttribute(id, PA_MARK, nullptr)) + " ";
        return out;
    };
    appState.naHandling = 1;
    EXPECT_EQ(qryCountNonStarts(4), 1);
    // Event 4 looks at the events before it in session 2. Person 11 did not start in 2 and 3,
    // which makes 2, and 13 did not start in 3, which makes 1. Person 12 stays at 0: giving up
    // does not count, nor does the event itself.
    EXPECT_EQ(marks(), "2 0 1 ");
    // The answer 1 means that the marks were set, not how many there are. For the first event of a
    // session they are cleared.
    EXPECT_EQ(qryCountNonStarts(2), 1); // first of its session
    EXPECT_EQ(marks(), "0 0 0 ");
    EXPECT_EQ(qryCountNonStarts(5), 0);
    // Sets the marks again, so that the next call has something to clear when naHandling is 0.
    qryCountNonStarts(4);
    appState.naHandling = 0;
    EXPECT_EQ(qryCountNonStarts(4), 1);
    EXPECT_EQ(marks(), "0 0 0 ");

    writeNumberRows(TBL_WR, "1", {result(0, 1, 11), result(1, 0, 12)}); // no club: no start
    writeNumberRows(TBL_WR, "3", {result(0, 1, 11), result(0, 1, 13), result(0, 1, 99)});
    writeNumberRows(TBL_WR, "4", {result(0, 1, 12)});
    // Earlier starts are counted over the whole meet and not just the session: person 11 has one
    // in event 1 and one in event 3. The unknown person 99 is passed over, and the start of 12 in
    // event 4 itself does not count.
    EXPECT_EQ(qryCountEarlierStarts(4), 1);
    std::string entries;
    for (int32_t id = 11; id <= 13; ++id)
        entries += std::to_string(personAttribute(id, PA_ENTRIES, nullptr)) + " ";
    EXPECT_EQ(entries, "2 0 1 ");
    EXPECT_EQ(qryCountEarlierStarts(0), 0);
}

TEST_F(MeetQueries, PointsTextListsTheScoringsThatHaveAValue)
{
    events({{"1"}});
    int s = dbOpenTable(TBL_WKAK, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    for (int32_t n = 1; n <= 3; ++n) {
        dbWriteNumber(s, n, AK_ID, n);
        dbWriteText(s, n, AK_TEXT, ("AK " + std::to_string(n)).c_str());
    }
    tableClose(s);
    s = dbOpenTable(TBL_WW, DB_OPEN_CREATE, 0, "1");
    ASSERT_GE(s, 0);
    dbWriteNumber(s, 1, WER_AK, 1);
    dbWriteNumber(s, 1, WER_RICHT, 700000); // guide time only
    dbWriteNumber(s, 2, WER_AK, 2);         // nothing
    dbWriteNumber(s, 3, WER_AK, 3);
    dbWriteNumber(s, 3, WER_ENM, 450); // ENM points
    tableClose(s);
    char text[200];
    int flag = 7;
    // Two of the three scorings have a value. A tab parts name and value, and a carriage return
    // parts the entries; the guide time 700000 is shown as 1:10,00.
    EXPECT_EQ(qryEventPointsText(0, 0, text, sizeof text, &flag), 2);
    EXPECT_EQ(flag, 1);
    EXPECT_STREQ(text, "AK 1:\t  1:10,00\rAK 3:\t 450 Pkt");
    // The full text has 30 characters and would fit into 40, yet the query stops after the first
    // entry because it keeps a reserve at the end of the buffer.
    EXPECT_EQ(qryEventPointsText(0, 0, text, 40, &flag), 1); // stops near the capacity
    EXPECT_EQ(qryEventPointsText(0, 5, text, sizeof text, &flag), 0);
    EXPECT_EQ(flag, 0);
}

// A remark reaches the file only when its table closes: a record number is
// answered only for a remark that stands in the file, whichever write,
// flush or close fails, once or from then on.
TEST_F(MeetQueries, ARemarkIsAnsweredOnlyWhenItReachedTheFile)
{
    expectBoxes = true;
    // Written before any fault is set, so that record 1 exists for the overwriting below.
    ASSERT_EQ(qryStoreDqRemark(0, "Fr\xfchstart", "5:1"), 1);
    for (const bool persistent : {false, true}) {
        bool hit = true;
        for (int n = 1; hit && n < 100; ++n) {
            SCOPED_TRACE(std::to_string(n) + (persistent ? " persistent" : " once"));
            int32_t appended = 0, overwritten = 0;
            // Appending and overwriting run under the same fault count, so a growing n passes
            // through the first call and then the second. Their answers are checked apart, since
            // one may succeed where the other fails.
            hit = withFault(n, persistent, [&] {
                appended = qryStoreDqRemark(0, "Wende", "7");
                overwritten = qryStoreDqRemark(1, "Zielanschlag", "8");
            });
            char text[256], time[8];
            if (appended > 0) {
                EXPECT_EQ(qryDqRemark(appended, text, sizeof text, time, sizeof time), appended);
                EXPECT_STREQ(text, "Wende");
            }
            if (overwritten > 0) {
                EXPECT_EQ(qryDqRemark(1, text, sizeof text, time, sizeof time), 1);
                EXPECT_STREQ(text, "Zielanschlag");
            }
            // The first remark back for the next round.
            ASSERT_EQ(qryStoreDqRemark(1, "Fr\xfchstart", "5:1"), 1);
            uiDoubleReset();
        }
    }
}

TEST_F(MeetQueries, RemarksAreStoredByIdOrAppended)
{
    // Equal remarks are not merged: five identical calls with id 0 give five records, numbered 1
    // to 5.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(qryStoreDqRemark(0, "Frühstart", "5:1"), i + 1);
    EXPECT_EQ(qryStoreDqRemark(0, "Wende", "7"), 6);
    EXPECT_EQ(qryStoreDqRemark(3, "Zielanschlag", "8"), 3);
    // An id that is not in the table does not become the new number. The remark is appended as 7,
    // and asking for 42 afterwards finds nothing and empties the text.
    EXPECT_EQ(qryStoreDqRemark(42, "Neu", "9"), 7);
    char text[256], time[8];
    EXPECT_EQ(qryDqRemark(3, text, sizeof text, time, sizeof time), 3);
    EXPECT_STREQ(text, "Zielanschlag");
    EXPECT_STREQ(time, "8");
    EXPECT_EQ(qryDqRemark(6, text, sizeof text, time, sizeof time), 6);
    EXPECT_STREQ(text, "Wende");
    EXPECT_EQ(qryDqRemark(42, text, sizeof text, time, sizeof time), 0);
    EXPECT_STREQ(text, "");
}

} // namespace
