// The program settings written to the registry and the meet's settings file
// and read back; the contact data in wkbase; the table groups that the
// delete dialog removes, file by file; and the stroke and gender lists,
// whose rows events reference by position, so that emptying a row never
// moves another one and a row in use is refused.
#include "app/settings/progsettings.h"

#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "base/seams/uiservices.h"
#include "base/settings/registry.h"
#include "base/settings/settings.h"
#include "db/meetsettings.h"
#include "tests/data/event_fixture.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Base fixture for every test in this file; DeleteFiles and PredefinedLists derive from it and
// extend its SetUp and TearDown. Each test starts with a registry tree, the delete mode off and
// the four option fields of appState at 0, so an option found on later was switched on by the
// calls in the test itself.
class ProgramOptions : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        regCreateTree();
        appSetDeleteMode(0);
        // appState is global and outlives a test. Without this line an option left on by one test
        // would be found on by the next.
        appState.enmOn = appState.naHandling = appState.reactionTimes = 0;
        appState.laneZeroFirst = 0;
    }
    void TearDown() override
    {
        // The delete mode is global too and is switched off while the base fixture still stands.
        appSetDeleteMode(0);
        EventMeet::TearDown();
    }

    // The names of the meet folder's files, lower case.
    std::set<std::string> files() const
    {
        std::set<std::string> names;
        for (const auto& entry :
             std::filesystem::directory_iterator(hostPath(folder.path().c_str()))) {
            std::string name = entry.path().filename().string();
            // Names are compared with lower-case literals such as "wkkorrek.dbf", so the case a
            // file was created in must not matter. The lambda takes an unsigned char because
            // tolower is undefined for negative values, which an umlaut gives where char is
            // signed.
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            names.insert(name);
        }
        return names;
    }
    // Creates an empty table file and closes it at once, as the delete tests look only at whether
    // a file exists. A failed ASSERT_GE leaves this helper but not its caller, so SetUp would go
    // on with the next table.
    static void create(int code, const char* key = nullptr)
    {
        const int slot = dbOpenTable(code, DB_OPEN_CREATE, 0, key);
        ASSERT_GE(slot, 0) << code;
        tableClose(slot);
    }
};

// --- program settings --------------------------------------------------------------

TEST_F(ProgramOptions, AMeetWithoutOptionsShowsEverythingOff)
{
    meetSetValue(MS_ENM_RULE_NOT_STARTED, 7); // no line of the list: the first one
    // A negative place lies outside the range as well: settingsLoad must turn -3 into 0.
    meetSetValue(MS_TEAM_UP_TO_PLACE, -3);
    const ProgramSettings s = settingsLoad();
    EXPECT_FALSE(s.loadAtStart);
    EXPECT_FALSE(s.deleteMode);
    for (int32_t v : s.values)
        EXPECT_EQ(v, 0);
    EXPECT_EQ(s.teamUpToPlace, 0);
}

TEST_F(ProgramOptions, SettingsAreWrittenToRegistryAndIniAndReadBack)
{
    ProgramSettings s;
    s.loadAtStart = true;
    s.deleteMode = true;
    for (int control : {3153, 3154, 3155, 3167, 3161, 3172})
        settingsSetValue(s, control, 1);
    // 3157 and 3158 are selection lists in the dialog. The stored value is the zero-based index of
    // the chosen line, so 2 means the third line.
    settingsSetValue(s, 3157, 2);
    settingsSetValue(s, 3158, 1);
    settingsSetValue(s, 3171, 2);
    s.teamUpToPlace = 12;
    ASSERT_EQ(settingsStore(s), 1);

    // The default -1 is neither 0 nor 1, so an entry missing from the registry cannot pass for a
    // stored one.
    EXPECT_EQ(regGetSettingInt("DatabaseLoadAtStart", -1), 1);
    EXPECT_EQ(regGetSettingInt("DeleteMode", -1), 1);
    EXPECT_EQ(appDeleteModeOn(), 1);
    EXPECT_EQ(appState.enmOn, 1);
    EXPECT_EQ(appState.naHandling, 1);
    EXPECT_EQ(appState.reactionTimes, 1);
    EXPECT_EQ(appState.laneZeroFirst, 1);
    const std::string ini = folder.read("prt_set.ini");
    // Reads the raw file instead of going through settingsLoad, so a mistake made alike in writing
    // and reading would still show. Options that are off are written as well, for example V1219=0;
    // the place 12 appears as V1213=12.
    for (const char* line :
         {"V1203=1", "V1209=2", "V1208=1", "V1220=2", "V1219=0", "V1213=12", "V1228=1", "V1206=0"})
        EXPECT_NE(ini.find(line), std::string::npos) << line << "\n" << ini;

    // Clears what settingsStore left in memory. The 1s expected below must then have been put back
    // by settingsLoad from the stored values.
    appState.enmOn = appState.naHandling = appState.reactionTimes = appState.laneZeroFirst = 0;
    const ProgramSettings back = settingsLoad();
    EXPECT_TRUE(back.loadAtStart);
    EXPECT_TRUE(back.deleteMode);
    EXPECT_EQ(back.values, s.values);
    EXPECT_EQ(back.teamUpToPlace, 12);
    EXPECT_EQ(appState.enmOn, 1);
    EXPECT_EQ(appState.laneZeroFirst, 1);

    // Switched off again.
    ProgramSettings off;
    // A default-constructed object has everything off. Storing it must write zeros over the
    // earlier 1s; if zeros were skipped, the old options would return with the next load.
    ASSERT_EQ(settingsStore(off), 1);
    EXPECT_EQ(regGetSettingInt("DatabaseLoadAtStart", -1), 0);
    EXPECT_EQ(appDeleteModeOn(), 0);
    EXPECT_EQ(appState.enmOn, 0);
    EXPECT_EQ(settingsLoad().values, off.values);
}

TEST_F(ProgramOptions, TeamPlaceFromTheEdit)
{
    struct Case {
        bool checked;
        const char* text;
        int32_t place;
    };
    // An unchecked box gives 0 whatever the text says. With the box checked only the first five
    // characters count, so "1234567" becomes 12345; leading blanks are skipped, and text that
    // doesn't start with a number gives 0.
    for (const Case& c : {Case{true, "", 0}, Case{true, "12", 12}, Case{false, "12", 0},
                          Case{true, "1234567", 12345}, Case{true, "x3", 0}, Case{true, " 8", 8}})
        EXPECT_EQ(settingsPlaceFromText(c.checked, c.text), c.place) << c.text;
}

// --- contact data ----------------------------------------------------------------

TEST_F(ProgramOptions, ContactDataNeedsWkbaseAndDoesNotCreateIt)
{
    ContactTexts texts;
    EXPECT_FALSE(contactLoad(&texts));
    // -1 shows that the table still does not exist: a failed load must not leave an empty wkbase
    // behind.
    EXPECT_EQ(tableRecords(TBL_WKBASE), -1);
}

TEST_F(ProgramOptions, ContactDataIsStoredAndReadBack)
{
    // This write brings wkbase into being, which contactLoad needs. The title also serves as a
    // witness, checked further down, that contactStore leaves the other base data alone. 16 is the
    // length of the title with the umlaut counted as one.
    ASSERT_EQ(meetSetBase(-1, MB_TITLE1, "Frühjahrsmeeting", 16, 0), 0);
    ContactTexts texts;
    texts[5] = "GER"; // the template's text stays when nothing is stored
    ASSERT_TRUE(contactLoad(&texts));
    EXPECT_EQ(texts[0], "");
    EXPECT_EQ(texts[5], "GER");

    texts[0] = "Würzburg";
    texts[1] = "Anna Bäcker";
    texts[3] = "97070";
    // Longer than the field keeps. The text is cut, not refused: contactStore still returns 1, and
    // 79 of the 90 characters come back.
    texts[8] = std::string(90, 'm');
    ASSERT_EQ(contactStore(texts), 1);
    // Loads into a fresh object, because contactLoad leaves an entry as it is when nothing is
    // stored for it. Reusing texts would hide a value that was never written.
    ContactTexts back;
    ASSERT_TRUE(contactLoad(&back));
    EXPECT_EQ(back[0], "Würzburg");
    EXPECT_EQ(back[1], "Anna Bäcker");
    EXPECT_EQ(back[3], "97070");
    // "GER" came from the template and was not in wkbase at the first load. Storing wrote it along
    // with the edited texts.
    EXPECT_EQ(back[5], "GER");
    EXPECT_EQ(back[8], std::string(79, 'm'));
    char title[100] = "";
    meetGetBase(-1, MB_TITLE1, title, sizeof title, nullptr, nullptr, nullptr);
    EXPECT_STREQ(title, "Frühjahrsmeeting");

    // An emptied edit is stored empty.
    back[1].clear();
    ASSERT_EQ(contactStore(back), 1);
    ContactTexts again;
    ASSERT_TRUE(contactLoad(&again));
    EXPECT_EQ(again[1], "");
}

// --- deleting files ------------------------------------------------------------------

class DeleteFiles : public ProgramOptions {
  protected:
    // Lays out one file for each table the groups may remove, plus some that must survive, and
    // then records the folder's contents. The listing comes last: taken before dbShutdown it would
    // include the index files, and gone() would report them as deleted.
    void SetUp() override
    {
        ProgramOptions::SetUp();
        events({{"1"}, {"2", 2}});
        // Two events, so that a deletion reaching only the first one is noticed.
        for (const char* key : {"1", "2"})
            for (int code : {TBL_WW, TBL_WM, TBL_WR, TBL_WZ, TBL_WN, TBL_WP})
                create(code, key);
        for (int code : {TBL_WKBASE, TBL_WKAK, TBL_WKWKOM, TBL_WKVEREIN, TBL_WKPERSON, TBL_WKMELD,
                         TBL_WKKORREK, TBL_WKALLMED})
            create(code);
        create(TBL_K, "001000");
        create(TBL_K, "002003");
        dbShutdown(0); // the index files go, as when the meet is closed
        // The table layer has to run again on the same folder before the tests can delete through
        // it.
        dbInit(0, nullptr, folder.path().c_str());
        before = files();
    }
    // The files gone since SetUp.
    std::set<std::string> gone() const
    {
        // Reports only files that have vanished since SetUp; a file created in the meantime does
        // not show up.
        const std::set<std::string> now = files();
        std::set<std::string> out;
        for (const std::string& f : before)
            if (!now.count(f))
                out.insert(f);
        return out;
    }
    // Builds one name per event and kind: key '1' and kind 'p' give "w_____1p.dbf". One kind
    // therefore stands for two files.
    static std::set<std::string> perEvent(std::initializer_list<char> kinds)
    {
        std::set<std::string> out;
        for (char key : {'1', '2'})
            for (char kind : kinds)
                out.insert(std::string("w_____") + key + kind + ".dbf");
        return out;
    }
    // Takes the set by value, so the caller's set stays as it was and the extended copy is
    // returned.
    static std::set<std::string> plus(std::set<std::string> a, std::initializer_list<const char*> b)
    {
        for (const char* f : b)
            a.insert(f);
        return a;
    }
    std::set<std::string> before;
};

TEST_F(DeleteFiles, EachGroupDeletesExactlyItsTables)
{
    // Tries one built name against the real folder first. A changed naming scheme is then reported
    // as such and not as a wrong deletion in each group.
    ASSERT_TRUE(before.count("w_____1p.dbf")) << "fixture file names changed";
    // The position in this array is the group number passed to deleteFileGroup, so the order
    // matters. Groups overlap: wkkorrek belongs to 0, 2 and 3, while wkallmed goes only with group
    // 0. The .dbt is the memo file of its .dbf and has to go with it.
    const std::set<std::string> groups[DELETE_GROUP_COUNT] = {
        plus(perEvent({'p'}),
             {"wkkorrek.dbf", "wkkorrek.dbt", "k001000.dbf", "k002003.dbf", "wkallmed.dbf"}),
        perEvent({'m'}),
        plus(perEvent({'r', 'z', 'n'}), {"wkkorrek.dbf", "wkkorrek.dbt"}),
        plus(perEvent({'p', 'm', 'r', 'z', 'n'}),
             {"wkmeld.dbf", "wkperson.dbf", "wkverein.dbf", "wkkorrek.dbf", "wkkorrek.dbt",
              "k001000.dbf", "k002003.dbf"}),
    };
    for (int group = 0; group < DELETE_GROUP_COUNT; ++group) {
        SCOPED_TRACE(group);
        deleteFileGroup(group);
        EXPECT_EQ(gone(), groups[group]);
        // Put everything back for the next group.
        TearDown();
        SetUp();
    }
}

TEST_F(DeleteFiles, EveryCheckedGroupIsAskedInOrderAndOnlyYesDeletes)
{
    // Only text 23515, the question for the second group, is answered with 1. The deletions
    // expected below are therefore that group's files alone.
    uiDoubleAnswer(26451, 0);
    uiDoubleAnswer(23515, 1);
    uiDoubleAnswer(23516, 0);
    uiDoubleAnswer(23517, 0);
    EXPECT_EQ(deleteFileGroups({true, true, true, true}), 1);
    // Comparing the whole sequence checks the order, that no question comes twice, and that a no
    // does not end the round.
    std::vector<int> asked;
    for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
        asked.push_back(c.textId);
    EXPECT_EQ(asked, (std::vector<int>{26451, 23515, 23516, 23517}));
    EXPECT_EQ(gone(), perEvent({'m'}));

    // Forgets the recorded boxes, so the check for none below counts only the second call.
    uiDoubleReset();
    EXPECT_EQ(deleteFileGroups({false, false, false, false}), 0);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
}

TEST_F(DeleteFiles, AfterClubsAndPersonsTheEventsAndScoringsStay)
{
    deleteFileGroup(DELETE_PEOPLE);
    const std::set<std::string> now = files();
    for (const char* kept : {"wkdef.dbf", "wkak.dbf", "wkbase.dbf", "w_____1w.dbf", "w_____2w.dbf",
                             "defstr.dbf", "defges.dbf", "wkabs.dbf", "wkwkom.dbf"})
        EXPECT_TRUE(now.count(kept)) << kept;
}

TEST_F(DeleteFiles, ANameThatLeavesTheMeetFolderDeletesNothing)
{
    // Tried once with a table code that takes a key and once with TBL_NAMED. gone() looks only
    // into the meet folder, so the return value 0 is checked as well.
    EXPECT_EQ(appDeleteTableFile(TBL_WP, "..\\wkbase"), 0);
    EXPECT_EQ(appDeleteTableFile(TBL_NAMED, "..\\x"), 0);
    EXPECT_EQ(gone(), std::set<std::string>());
}

// --- stroke and gender lists -----------------------------------------------------------

class PredefinedLists : public ProgramOptions {
  protected:
    void SetUp() override
    {
        ProgramOptions::SetUp();
        // Nine rows, of which the first six are fixed, leaving rows 7 to 9 to be emptied. The
        // letters L, B and F each occur twice, so a row can only be told by its position.
        writeVocabulary(TBL_DEFSTR, {{"F", "Freistil"},
                                     {"R", "Rücken"},
                                     {"B", "Brust"},
                                     {"S", "Schmetterling"},
                                     {"L", "Lagen"},
                                     {"X", "Beine"},
                                     {"L", "Lagenstaffel"},
                                     {"B", "Brustbeine"},
                                     {"F", "Kraulbeine"}});
        // The fifth value is the stroke's row and the sixth the gender's, counted from 1. Events 1
        // and 2 use stroke 7 and event 3 uses stroke 1; the genders are 1 (by default), 2 and 3.
        events({{"1", 1, 0, 100, 7}, {"2", 1, 0, 50, 7, 2}, {"3", 1, 0, 50, 1, 3}});
        slot = dbOpenTable(TBL_DEFSTR, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(slot, 0);
    }
    void TearDown() override
    {
        // TearDown also runs when SetUp stopped at a failed assertion; slot is then still negative
        // and there is nothing to close.
        if (slot >= 0)
            tableClose(slot);
        ProgramOptions::TearDown();
    }
    // Reads the rows straight from the table as "letter:text", for example "F:Freistil". Records
    // count from 1 but the vector from 0, so record 8 is element 7. An emptied row reads ":".
    std::vector<std::string> strokes() const
    {
        std::vector<std::string> out;
        for (int32_t n = 1; n <= dbRecordCount(slot); ++n)
            out.push_back(text(slot, n, DF_LETTER) + ":" + text(slot, n, DF_TEXT));
        return out;
    }
    int slot = -1;
};

TEST_F(PredefinedLists, RowsInUseAreCountedPerTable)
{
    EXPECT_EQ(listsRowUse(LISTS_GRID_STROKES, 7), 2);
    EXPECT_EQ(listsRowUse(LISTS_GRID_STROKES, 1), 1);
    EXPECT_EQ(listsRowUse(LISTS_GRID_STROKES, 8), 0);
    EXPECT_EQ(listsRowUse(LISTS_GRID_GENDERS, 1), 1);
    EXPECT_EQ(listsRowUse(LISTS_GRID_GENDERS, 2), 1);
    EXPECT_EQ(listsRowUse(LISTS_GRID_GENDERS, 4), 0);
    const ListsGrid* g = listsGridColumns(LISTS_GRID_GENDERS);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->tableCode, TBL_DEFGES);
    EXPECT_EQ(g->fixedRows, 10);
    EXPECT_EQ(listsGridColumns(LISTS_GRID_STROKES)->fixedRows, 6);
    // An id that belongs to neither list gives null, so callers have to check before using the
    // result.
    EXPECT_EQ(listsGridColumns(3852), nullptr);
}

TEST_F(PredefinedLists, AStrokeInUseIsRefusedAndNothingMoves)
{
    const std::vector<std::string> stored = strokes();
    // listsEmptyRow counts rows from 0, whereas listsRowUse and the events count from 1. Index 6
    // is thus stroke 7, used by two events, and the message names it to the user as "Zeile 7".
    EXPECT_EQ(listsEmptyRow(slot, LISTS_GRID_STROKES, 6, true), LISTS_ROW_IN_USE);
    ASSERT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].textId, 26450);
    EXPECT_NE(uiDoubleCalls("msgBoxFormat")[0].text.find("Zeile 7"), std::string::npos);
    EXPECT_EQ(strokes(), stored);
}

TEST_F(PredefinedLists, AnUnusedStrokeIsClearedWithoutMovingTheOthers)
{
    // Without the delete mode, and for fixed rows, nothing changes.
    const std::vector<std::string> stored = strokes();
    EXPECT_EQ(listsEmptyRow(slot, LISTS_GRID_STROKES, 7, false), LISTS_ROW_KEPT);
    EXPECT_EQ(listsEmptyRow(slot, LISTS_GRID_STROKES, 2, true), LISTS_ROW_KEPT);
    // Index 20 lies beyond the nine records and is left alone like a fixed row, without an error
    // or a new record.
    EXPECT_EQ(listsEmptyRow(slot, LISTS_GRID_STROKES, 20, true), LISTS_ROW_KEPT);
    EXPECT_EQ(strokes(), stored);

    // A row in the middle is blanked in place: the events' stroke 7 still
    // reads "Lagenstaffel", the shared list keeps every position.
    EXPECT_EQ(listsEmptyRow(slot, LISTS_GRID_STROKES, 7, true), LISTS_ROW_CLEARED);
    std::vector<std::string> expected = stored;
    expected[7] = ":";
    EXPECT_EQ(strokes(), expected);
    // The shared list is a copy in memory and shows the change only once it has been rebuilt. It
    // still has nine rows, because the blank one keeps its place; leaving it out would move
    // "Kraulbeine" from index 8 to 7.
    listsRebuildShared(LISTS_GRID_STROKES);
    const auto* list = static_cast<const RowList*>(memLock(appState.strokeList));
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(lstCount(list), 9);
    EXPECT_STREQ(lstColumn(list, 6, 0), "Lagenstaffel");
    EXPECT_STREQ(lstColumn(list, 8, 0), "Kraulbeine");
    memUnlock(appState.strokeList);

    // The last row goes, and with it the blank one before it.
    EXPECT_EQ(listsEmptyRow(slot, LISTS_GRID_STROKES, 8, true), LISTS_ROW_CLEARED);
    // Nine rows shrink to seven: index 8 has just been emptied and index 7 was blank already. The
    // cutting stops at index 6, which still has text and is used by two events.
    expected.resize(7);
    EXPECT_EQ(strokes(), expected);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
}

} // namespace
