// The defaults of a new meet: the team championship's events, sessions,
// combined rankings and age groups, the stroke and gender tables, the
// replacement of a short event list only after a Yes (with its per-event
// tables), the entry-proof checks and the built-in form and font tables.
#include "base/files/hostpath.h"
#include "base/mem/movable.h"
#include "data/meet/meetdefaults.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "tests/data/cache_fixture.h"
#include "tests/support/meet_tables.h"

#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>
#include <string>
#include <vector>

namespace {

// Checks what a new meet is filled with and, above all, when existing data may be replaced. The
// creating calls take a kind of meet, where 1 is the team championship and 2 the youth
// championship, and mostly return how many records the table then holds. Creating events also
// creates the sessions, and it asks before replacing a short list. Later tests cover the stroke
// and gender texts, the proof of entry times and points, and the built-in form and font blocks,
// which the caller must free.
class MeetDefaults : public CacheTest {
  protected:
    // Writes events whose keys equal their record numbers, so a table with key "3" belongs to the
    // third. The distance 50 marks the old list, because the first default event has 100.
    static void someEvents(int count)
    {
        std::vector<FixtureRow> rows;
        for (int i = 1; i <= count; ++i)
            rows.push_back({{WK_ABS, 1},
                            {WK_NR, std::to_string(i)},
                            {WK_LAENGE, 50},
                            {WK_VW_STR, 3},
                            {WK_VW_GES, 1}});
        writeTable(TBL_WKDEF, nullptr, rows);
    }
    // Fills the gender and stroke tables, to which the default events refer by number.
    void newTeamMeet()
    {
        dbFillTextTable(nullptr, TBL_DEFGES);
        dbFillTextTable(nullptr, TBL_DEFSTR);
    }
};

TEST_F(MeetDefaults, NewTeamChampionshipHas68EventsInTwoSessions)
{
    newTeamMeet();
    EXPECT_EQ(meetCreateDefaultEvents(1), 68);
    // No test step created these sessions; they came with the events.
    EXPECT_EQ(tableRecords(TBL_WKABS), 2);
    // The short text combines distance, stroke and gender: stroke 5 shows as L and gender 4 as W.
    EXPECT_EQ(tableText(TBL_WKDEF, 1, WK_WSV), "100 L W");
    EXPECT_EQ(tableText(TBL_WKDEF, 2, WK_WSV), "100 L M");
    struct Case {
        int32_t n, session, distance, stroke, gender;
        const char* key;
    };
    // The samples lie at the ends of each session and around its long distances. Events 34 and 35
    // mark the change of session. In session 1 gender 4 swims 800 and gender 5 swims 1500, in
    // session 2 it is the other way round.
    for (const Case& c :
         {Case{1, 1, 100, 5, 4, "1"}, Case{15, 1, 800, 1, 4, "15"}, Case{16, 1, 1500, 1, 5, "16"},
          Case{34, 1, 100, 1, 5, "34"}, Case{35, 2, 100, 5, 4, "35"}, Case{49, 2, 1500, 1, 4, "49"},
          Case{50, 2, 800, 1, 5, "50"}, Case{68, 2, 100, 1, 5, "68"}}) {
        SCOPED_TRACE(c.n);
        EXPECT_EQ(tableNumber(TBL_WKDEF, c.n, WK_ABS), c.session);
        EXPECT_EQ(tableText(TBL_WKDEF, c.n, WK_NR), c.key);
        EXPECT_EQ(tableNumber(TBL_WKDEF, c.n, WK_LAENGE), c.distance);
        EXPECT_EQ(tableNumber(TBL_WKDEF, c.n, WK_VW_STR), c.stroke);
        EXPECT_EQ(tableNumber(TBL_WKDEF, c.n, WK_VW_GES), c.gender);
    }
    // A full list stays as it is.
    EXPECT_EQ(meetCreateDefaultEvents(1), 68);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
}

TEST_F(MeetDefaults, SessionsAreDatedFirstOfJanuary)
{
    // With this clock the sessions of kind 1 are dated in the following year, 2026.
    testClockSet(2025, 10, 2);
    EXPECT_EQ(meetCreateDefaultSessions(1), 2);
    EXPECT_EQ(tableText(TBL_WKABS, 2, ABS_DATE), "01.01.2026");
    EXPECT_EQ(tableNumber(TBL_WKABS, 2, ABS_NUMBER), 2);
    // A kind without default sessions returns 0, even though two sessions already stand in the
    // table.
    EXPECT_EQ(meetCreateDefaultSessions(0), 0);
}

TEST_F(MeetDefaults, YouthSessionsStayInThisYear)
{
    testClockSet(2025, 11, 30);
    // Kind 2 keeps the current year, although the clock stands even later in the year than in the
    // test before.
    EXPECT_EQ(meetCreateDefaultSessions(2), 2);
    EXPECT_EQ(tableText(TBL_WKABS, 1, ABS_DATE), "01.01.2025");
}

TEST_F(MeetDefaults, ShortEventListIsReplacedOnlyAfterYes)
{
    newTeamMeet();
    someEvents(40);
    writeTable(TBL_WW, "3", {{{WER_AK, 1}}});
    // Answer 0 declines. The call then returns the 40 events that stay, and event 3 keeps its
    // scorings.
    uiDoubleAnswer(IDS_REPLACE_EVENTS, 0);
    EXPECT_EQ(meetCreateDefaultEvents(1), 40);
    EXPECT_EQ(tableNumber(TBL_WKDEF, 1, WK_LAENGE), 50);
    EXPECT_EQ(dbTableExists(TBL_WW, "3"), 1);

    uiDoubleAnswer(IDS_REPLACE_EVENTS, 1);
    EXPECT_EQ(meetCreateDefaultEvents(1), 68);
    EXPECT_EQ(tableNumber(TBL_WKDEF, 1, WK_LAENGE), 100);
    EXPECT_EQ(dbTableExists(TBL_WW, "3"), 0); // the old event 3's scorings went with it
    const auto asked = uiDoubleCalls("msgBoxFormat");
    // One question for each call, and the text names the number of events at stake.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_NE(asked[0].text.find("40"), std::string::npos);
}

// Replacing the programme would throw away what the meet has already
// collected: an event with an entry list or results keeps the list without
// a question.
TEST_F(MeetDefaults, EventsWithEntriesOrResultsAreNeverReplaced)
{
    // Either table alone must be enough to protect the list, so each is tried by itself.
    for (const int code : {TBL_WM, TBL_WR}) {
        newTeamMeet();
        someEvents(40);
        writeTable(code, "3", {{{1, 1}}});
        EXPECT_EQ(meetCreateDefaultEvents(1), 40) << code;
        EXPECT_EQ(tableNumber(TBL_WKDEF, 1, WK_LAENGE), 50);
        EXPECT_EQ(dbTableExists(code, "3"), 1);
        // Without this the table of the first pass would still protect the list in the second, and
        // the results table would not be tested.
        dbDeleteTableFiles(code, "3");
    }
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
}

// A table that cannot be read (a damaged file) may hold entries or results
// as well: the programme stays, and so does the file.
// A damaged results table keeps the programme as one that holds results
// does; damaged entries, which decide whether the programme may go at all,
// and damaged sessions, which the new events go into, make the defaults
// refuse with a box that names the file.
TEST_F(MeetDefaults, ADamagedTableOfEntriesOrResultsKeepsTheProgramme)
{
    for (const auto& [code, key] :
         {std::pair<int, const char*>{TBL_WKABS, nullptr}, std::pair<int, const char*>{TBL_WR, "3"},
          std::pair<int, const char*>{TBL_WKMELD, nullptr}}) {
        SCOPED_TRACE(code);
        newTeamMeet();
        someEvents(40);
        writeTable(code, key, {{{1, 1}}});
        char name[300] = "";
        ASSERT_EQ(dbTableFileName(code, 1, key, name, sizeof name - 4), 1);
        const std::string file = hostPath((std::string(name) + ".dbf").c_str());
        // The engine is shut down before the file is overwritten and started again afterwards, so
        // that it meets the damaged file afresh.
        dbShutdown(0);
        // Twenty bytes are fewer than the 32 of a .dbf header, so the table cannot be read.
        std::ofstream(file, std::ios::binary | std::ios::trunc) << std::string(20, '\x7f');
        dbInit(0, nullptr, folder.path().c_str());
        // Yes is prepared on purpose: if the question came up, the programme would be replaced and
        // the checks below would fail.
        uiDoubleAnswer(IDS_REPLACE_EVENTS, 1);
        const bool refused = code != TBL_WR;
        // A refusal returns 0 although the 40 events are still there, so 0 does not mean an empty
        // list. With damaged results the call returns 40, as for a list that is kept.
        EXPECT_EQ(meetCreateDefaultEvents(1), refused ? 0 : 40);
        EXPECT_EQ(tableRecords(TBL_WKDEF), 40);
        EXPECT_EQ(tableNumber(TBL_WKDEF, 1, WK_LAENGE), 50);
        EXPECT_EQ(dbTableStands(code, key), 1);
        const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), refused ? 1u : 0u);
        // Cuts off the folder. Without a backslash rfind gives npos, and adding 1 wraps to 0,
        // which keeps the whole name.
        const std::string base = std::string(name).substr(std::string(name).rfind('\\') + 1);
        if (refused) {
            EXPECT_NE(boxes[0].text.find(base + ".dbf"), std::string::npos) << boxes[0].text;
        }
        // The next case starts from a meet without the file, as the engine
        // sees it too.
        dbShutdown(0);
        std::remove(file.c_str());
        dbInit(0, nullptr, folder.path().c_str());
        // Clears the recorded boxes, since each case counts its own from zero. The prepared answer
        // is therefore set again in every pass.
        uiDoubleReset();
    }
}

TEST_F(MeetDefaults, YouthChampionshipWritesNoEventsAndKeepsThem)
{
    // The result counts events only, so it is 0 here while two sessions were created.
    EXPECT_EQ(meetCreateDefaultEvents(2), 0);
    EXPECT_EQ(tableRecords(TBL_WKABS), 2);
    someEvents(5);
    EXPECT_EQ(meetCreateDefaultEvents(2), 5);
    // Kind 3 returns 0 even with five events present, and leaves them in place.
    EXPECT_EQ(meetCreateDefaultEvents(3), 0);
    EXPECT_EQ(tableRecords(TBL_WKDEF), 5);
}

TEST_F(MeetDefaults, KombisOfTheTeamChampionship)
{
    EXPECT_EQ(meetCreateDefaultKombis(2), 0);
    EXPECT_EQ(meetCreateDefaultKombis(1), 2);
    EXPECT_EQ(tableText(TBL_WKWKOM, 2, KOM_NAME), "DMS-Wertung Männer");
    EXPECT_EQ(tableText(TBL_WKWKOM, 2, KOM_DEF), "ME");
    EXPECT_EQ(tableText(TBL_WKWKOM, 1, KOM_OUT), "-1,-2,7,13,19,33,39,45");
    EXPECT_EQ(tableNumber(TBL_WKWKOM, 2, KOM_ID), 2);
    EXPECT_EQ(tableNumber(TBL_WKWKOM, 2, KOM_TYPE), 1);
    // A second call finds the two rankings and adds none.
    EXPECT_EQ(meetCreateDefaultKombis(1), 2);
}

TEST_F(MeetDefaults, AgeGroups)
{
    EXPECT_EQ(meetCreateDefaultAgeGroups(2), 6);
    EXPECT_EQ(tableText(TBL_WKAK, 1, AK_TEXT), "Offene Wertung");
    EXPECT_EQ(tableText(TBL_WKAK, 6, AK_TEXT), "Jugend E");
    EXPECT_EQ(tableNumber(TBL_WKAK, 6, AK_ID), 6);
    EXPECT_EQ(tableNumber(TBL_WKAK, 6, AK_FIRST_YEAR), 9);
    EXPECT_EQ(tableNumber(TBL_WKAK, 6, AK_LAST_YEAR), 10);
    EXPECT_EQ(tableNumber(TBL_WKAK, 2, AK_FIRST_YEAR), 17);
    // On an empty table kind 1 would create a single group, as the next test shows, so 6 means
    // that the existing groups were kept.
    EXPECT_EQ(meetCreateDefaultAgeGroups(1), 6); // not empty: unchanged
    EXPECT_EQ(meetCreateDefaultScorings(1), 0);
}

TEST_F(MeetDefaults, OpenAgeGroupOnlyForTeamChampionship)
{
    // Kind 0 goes first and leaves the table empty, which the following call needs in order to
    // create its group.
    EXPECT_EQ(meetCreateDefaultAgeGroups(0), 0);
    EXPECT_EQ(meetCreateDefaultAgeGroups(1), 1);
}

TEST_F(MeetDefaults, TextTables)
{
    dbFillTextTable(nullptr, TBL_DEFGES);
    EXPECT_EQ(tableRecords(TBL_DEFGES), 9);
    EXPECT_EQ(tableText(TBL_DEFGES, 2, DF_TEXT), "männlich");
    EXPECT_EQ(tableText(TBL_DEFGES, 9, DF_LETTER), "X");
    EXPECT_EQ(tableText(TBL_DEFGES, 9, DF_TEXT), "(F & M)");

    // An old defstr of five rows gains the sixth; one of six stays.
    std::vector<FixtureRow> old;
    for (const char* letter : {"F", "B", "R", "S", "L"})
        old.push_back({{DF_LETTER, letter}, {DF_TEXT, "alt"}});
    writeTable(TBL_DEFSTR, nullptr, old);
    dbFillTextTable(nullptr, TBL_DEFSTR);
    EXPECT_EQ(tableRecords(TBL_DEFSTR), 6);
    // The third row read "alt" before, so a table of five rows is written anew as a whole and not
    // just extended by one.
    EXPECT_EQ(tableText(TBL_DEFSTR, 3, DF_TEXT), "Rücken");
    EXPECT_EQ(tableText(TBL_DEFSTR, 6, DF_TEXT), "JMK");
    old.push_back({{DF_LETTER, "X"}, {DF_TEXT, "alt"}});
    writeTable(TBL_DEFSTR, nullptr, old);
    dbFillTextTable(nullptr, TBL_DEFSTR);
    // Six rows count as complete, and their texts are kept whatever they say.
    EXPECT_EQ(tableText(TBL_DEFSTR, 1, DF_TEXT), "alt");
    dbFillTextTable(nullptr, 12); // other codes: nothing
    EXPECT_EQ(dbTableExists(12, "x"), 0);
}

TEST_F(MeetDefaults, EntryProof)
{
    // club, person, key, time, proof time, proof ok, proof points
    struct Row {
        int32_t club, person;
        const char* key;
        int32_t proofTime, ok, points;
    };
    std::vector<FixtureRow> rows;
    int32_t id = 0;
    // Person 1 has event 12 confirmed by the flag, and for event 1 a proof time of 6000 and 400
    // points. Person 2 has only the flag, and person 3 an entry with no proof at all.
    for (const Row& r : {Row{1, 1, "12", 5000, 1, 0}, Row{1, 1, "1", 6000, 0, 400},
                         Row{1, 2, "1", 0, 1, 0}, Row{1, 3, "1", 0, 0, 0}})
        rows.push_back({{1, ++id},
                        {2, r.club},
                        {3, r.person},
                        {4, r.key},
                        {7, r.proofTime},
                        {8, r.ok},
                        {10, r.points}});
    writeTable(TBL_WKMELD, nullptr, rows);

    // This entry would be proven, as the first case below shows. While MS_ENM_ON is not set the
    // answer is still missing.
    EXPECT_EQ(qryEntryTimeProven("1", 1, 1, 6000), PROOF_MISSING); // management off
    meetSetValue(MS_ENM_ON, 1);
    struct Case {
        int32_t person;
        const char* key;
        int32_t value;
        int time, points;
    };
    // Each value is tried both as a time and as points. A time must not be faster than the proof,
    // so 6000 passes and 5999 fails. Points must not exceed it, so 400 passes and 6000 fails. A
    // proof time of 0 means none, or person 3 would pass with 9999. Person 4 has no entry, and the
    // key with a quote matches none.
    for (const Case& c :
         {Case{1, "1", 6000, PROOF_OK, PROOF_MISSING},
          Case{1, "1", 5999, PROOF_MISSING, PROOF_MISSING},
          Case{1, "1", 400, PROOF_MISSING, PROOF_OK},
          Case{1, "12", 1, PROOF_OK, PROOF_OK}, // proven by MelEnmOK
          Case{2, "1", 1, PROOF_OK, PROOF_OK}, Case{3, "1", 9999, PROOF_MISSING, PROOF_MISSING},
          Case{4, "1", 1, PROOF_MISSING, PROOF_MISSING},
          Case{1, "1'", 1, PROOF_MISSING, PROOF_MISSING}}) {
        SCOPED_TRACE(std::string(c.key) + " " + std::to_string(c.person) + " " +
                     std::to_string(c.value));
        EXPECT_EQ(qryEntryTimeProven(c.key, 1, c.person, c.value), c.time);
        EXPECT_EQ(qryEntryPointsProven(c.key, 1, c.person, c.value), c.points);
    }
}

TEST_F(MeetDefaults, BuiltInFormItems)
{
    struct Case {
        int type, count;
    };
    for (const Case& c : {Case{11, 8}, Case{12, 36}, Case{13, 46}, Case{22, 37}, Case{25, 7},
                          Case{14, 0}, Case{0, 0}}) {
        // Starts at -1 to show that the count is set to 0 for types without built-in items.
        int32_t count = -1;
        MemHandle block = meetDefaultFormItems(c.type, &count);
        EXPECT_EQ(count, c.count) << c.type;
        EXPECT_EQ(block != nullptr, c.count > 0) << c.type;
        if (block) {
            EXPECT_EQ(memSize(block), sizeof(FormItemDef) * c.count);
            memFree(block);
        }
    }
    int32_t count = 0;
    MemHandle block = meetDefaultFormItems(22, &count);
    ASSERT_NE(block, nullptr);
    const auto* items = static_cast<const FormItemDef*>(memLock(block));
    EXPECT_STREQ(items[4].text, "+      MWst.");
    // The text holds the single byte FC for the umlaut, as in Windows-1252, and not the two bytes
    // of UTF-8.
    EXPECT_EQ(items[14].text, std::string("f\xfcr"));
    // Index 36 is the last of the 37 items.
    EXPECT_EQ(items[36].y, 75);
    memUnlock(block);
    memFree(block);
}

TEST_F(MeetDefaults, BuiltInPrintFonts)
{
    int32_t count = -1;
    EXPECT_EQ(meetDefaultPrintFonts(10, &count), nullptr);
    EXPECT_EQ(count, 0);
    MemHandle block = meetDefaultPrintFonts(11, &count);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(count, 196);
    const auto* fonts = static_cast<const int32_t*>(memLock(block));
    // The block is a flat run of numbers with PFONT_FIELDS to a row, so row n starts at (n - 1) *
    // PFONT_FIELDS.
    const int32_t* row3 = fonts + 2 * PFONT_FIELDS;
    EXPECT_EQ(row3[PFONT_HEIGHT], 110);
    EXPECT_EQ(row3[PFONT_ITALIC], 1);
    const int32_t* row41 = fonts + 40 * PFONT_FIELDS;
    EXPECT_EQ(row41[PFONT_UNDERLINE], 1);
    // Underlined but not italic, while row 3 is italic, so a mix-up of the two columns would show.
    EXPECT_EQ(row41[PFONT_ITALIC], 0);
    EXPECT_EQ(fonts[48 * PFONT_FIELDS + PFONT_HEIGHT], 120);
    memUnlock(block);
    memFree(block);
}

} // namespace
