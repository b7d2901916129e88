// The rules of the clubs and persons dialogs over a model grid and a meet
// folder: what a typed person or club row becomes in the table, the year
// hint that stays off once declined, deleting a club that takes its persons
// and entries after the question, the persons grid a meet shows, the search
// in the registration file with its "> 100" row and its messages for a
// missing or broken file, and what the quick person entry stores.
#include "app/people/persons.h"

#include "base/settings/settings.h"
#include "db/meetsettings.h"
#include "tests/data/people_fixture.h"
#include "tests/db/grid_model.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The tests act as the dialogs do: they open a table in slot, fill the model grid from it, type
// into cells and call the save or delete function, then check both the table and the grid. Message
// boxes go to the UI double, which hands out prepared answers and records each call, so a test can
// also prove that nothing was asked.
class PersonsRules : public PeopleTest {
  protected:
    void SetUp() override
    {
        PeopleTest::SetUp();
        // The dialogs keep state beyond a single call, such as a declined hint, so it is reset on
        // both sides of each test.
        appPersonsResetState();
    }
    void TearDown() override
    {
        gridFreeRecordList();
        if (slot >= 0)
            tableClose(slot);
        // Tests switch the delete mode on and leave it on. It is global, so it must be cleared
        // here or later tests would start with deleting allowed.
        appSetDeleteMode(0);
        appPersonsResetState();
        PeopleTest::TearDown();
    }
    // The persons of a club in a grid of 10 rows, as the dialog opens them.
    void openPersons(int32_t club)
    {
        // The table is created if it is missing, so a test may start with a club that has no
        // persons at all.
        slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(slot, 0);
        ASSERT_EQ(gridBuildRecordList(slot, PER_CLUB, club), 1);
        // The last argument asks for one spare row below the persons found, the row in which a new
        // person is typed.
        gridFillPageFromList(slot, grid, personsGridColumns(PERSONS_GRID_BASIC), 1);
    }
    // Types a person into a row and leaves it.
    int32_t typePerson(int32_t row, const std::string& gender, const std::string& year,
                       const std::string& nation = "", int32_t club = 3)
    {
        grid.selectRow(row);
        grid.type(row, 1003, "Kurz");
        grid.type(row, 1004, "Lena");
        grid.type(row, PERSON_CELL_GENDER, gender);
        grid.type(row, PERSON_CELL_YEAR, year);
        grid.type(row, PERSON_CELL_NATION, nation);
        // personsSaveRow gets no row number and has to learn from the grid which row is being
        // left.
        grid.setWorkRow(row);
        return personsSaveRow(slot, grid, PERSONS_GRID_BASIC, club);
    }
    // Only plain msgBox calls are counted. Questions asked through msgBoxFormat are recorded under
    // that name and need their own count.
    int questions(int id) const
    {
        int n = 0;
        for (const UiCall& c : uiDoubleCalls("msgBox"))
            n += c.textId == id;
        return n;
    }
    ModelGrid grid{10};
    int slot = -1;
};

TEST_F(PersonsRules, ATypedPersonIsStoredWithItsDefaultsForTheClub)
{
    writePersons({{1, 3, "Alt", "Anna", "W", 2008}});
    openPersons(3);
    // One person of the club and one spare row.
    ASSERT_EQ(grid.rowCount(), 2);

    // Row 1 is the spare row, so saving it appends record 2. The save returns the record number,
    // or 0 when nothing was written.
    const int32_t record = typePerson(1, "w", "2011");
    ASSERT_EQ(record, 2);
    // The lower-case "w" is stored in capitals, and the empty nation is filled with GER.
    EXPECT_EQ(text(slot, record, PER_GENDER), "W");
    EXPECT_EQ(text(slot, record, PER_NATION), "GER");
    EXPECT_EQ(dbGetNumber(slot, record, PER_BIRTH_YEAR), 2011);
    EXPECT_EQ(dbGetNumber(slot, record, PER_CLUB), 3); // the key filter's club
    EXPECT_EQ(grid.text(1, PERSON_CELL_GENDER), "W");  // the cells show it too
    EXPECT_EQ(grid.rowCount(), 3);                     // the last row grew by one
    EXPECT_EQ(questions(23301), 0);

    // A given nation stays; a row the user did not edit is not written again.
    EXPECT_EQ(typePerson(2, "m", "2012", "AUT"), 3);
    EXPECT_EQ(text(slot, 3, PER_NATION), "AUT");
    EXPECT_EQ(text(slot, 3, PER_GENDER), "M");
    grid.selectRow(0);
    EXPECT_EQ(personsSaveRow(slot, grid, PERSONS_GRID_BASIC, 3), 0);
    // Without a club nothing is written.
    grid.type(0, 1003, "Neu");
    grid.selectRow(0);
    EXPECT_EQ(personsSaveRow(slot, grid, PERSONS_GRID_BASIC, 0), 0);
    EXPECT_EQ(dbRecordCount(slot), 3);
}

TEST_F(PersonsRules, AYearBelow1000AsksUntilTheHintIsDeclined)
{
    openPersons(3);
    // Answers for the same text are used up in order: the first question gets 1 and the second
    // gets 0, after which no more are expected.
    uiDoubleAnswer(23301, 1); // keep the hint
    uiDoubleAnswer(23301, 0); // switch it off
    // The question does not block the save: the row is written whichever answer is given.
    EXPECT_GT(typePerson(0, "X", "9"), 0);
    EXPECT_EQ(questions(23301), 1);
    EXPECT_EQ(dbGetNumber(slot, 1, PER_BIRTH_YEAR), 9); // stored as it stands: an age
    EXPECT_GT(typePerson(1, "M", "12"), 0);
    EXPECT_EQ(questions(23301), 2);
    // Off until the program ends: no question for 1 or 999, none for 1000.
    for (const char* year : {"1", "999", "1000"})
        EXPECT_GT(typePerson(grid.rowCount() - 1, "W", year), 0) << year;
    EXPECT_EQ(questions(23301), 2);
}

TEST_F(PersonsRules, ANewClubGetsAbroadAndGermanyAndTheGridGrows)
{
    // The clubs grid uses the whole table, so no record list with a filter is built here, unlike
    // for the persons.
    slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(slot, 0);
    const GridBindings columns = clubsGridColumns(PERSONS_GRID_BASIC, nullptr);
    // With an empty table the grid consists of the 40 spare rows alone.
    gridFillPage(grid, slot, columns, 40);
    ASSERT_EQ(grid.rowCount(), 40);
    grid.selectRow(0);
    grid.type(0, 1002, "SV Neustadt");
    ASSERT_EQ(clubsSaveRow(slot, grid, PERSONS_GRID_BASIC), 1);
    ASSERT_EQ(dbRecordCount(slot), 1);
    EXPECT_EQ(text(slot, 1, VER_NAME), "SV Neustadt");
    // A club without a chosen federation gets state 1, and an empty nation cell becomes GER.
    EXPECT_EQ(dbGetNumber(slot, 1, VER_STATE), 1);
    EXPECT_EQ(text(slot, 1, VER_NATION), "GER");
    EXPECT_EQ(grid.rowCount(), 80); // row 0 lies within the last 40

    // A chosen federation and nation stay.
    grid.selectRow(1);
    grid.type(1, 1002, "TV Wien");
    grid.type(1, CLUB_CELL_NATION, "AUT");
    grid.typeValue(1, CLUB_CELL_STATE, 5);
    ASSERT_EQ(clubsSaveRow(slot, grid, PERSONS_GRID_BASIC), 1);
    EXPECT_EQ(dbGetNumber(slot, 2, VER_STATE), 5);
    EXPECT_EQ(text(slot, 2, VER_NATION), "AUT");
    // Row 1 of 80 no longer lies within the last 40, which are rows 40 to 79, so the grid does not
    // grow.
    EXPECT_EQ(grid.rowCount(), 80);

    // Tab "Zusatz" saves its five fields and leaves name and number alone.
    int saved = 0;
    const GridBindings extra = clubsGridColumns(PERSONS_GRID_GROUPS, &saved);
    // The tab shows seven columns, of which the save function writes five. The pointer receives
    // that second number and may be null if the caller does not need it.
    EXPECT_EQ(saved, 5);
    EXPECT_EQ(extra.size(), 7u);
    // Zero spare rows: this tab only edits clubs that already exist.
    gridFillPage(grid, slot, extra, 0);
    grid.selectRow(0);
    // The typed text must not reach the table, although the row counts as edited and its other
    // cells are saved.
    grid.type(0, 1002, "changed in a static cell");
    grid.type(0, 1008, "12");
    grid.typeValue(0, 1009, 1);
    ASSERT_EQ(clubsSaveRow(slot, grid, PERSONS_GRID_GROUPS), 1);
    EXPECT_EQ(text(slot, 1, VER_NAME), "SV Neustadt");
    EXPECT_EQ(dbGetNumber(slot, 1, VER_POINTS), 12);
    EXPECT_EQ(dbGetNumber(slot, 1, VER_LOCKED), 1);
}

TEST_F(PersonsRules, DeletingAClubAsksFirstAndTakesItsPersonsAndEntries)
{
    writeClubs({{1, "SC Alpha", "GER", "A"}, {2, "SC Beta", "GER", "B"}});
    // Club 1 has persons 10 and 12 with club 2's person 11 between them, so the deletion has to
    // pick out records and cannot remove one block.
    writePersons({{10, 1, "Eins", "E", "W", 2010},
                  {11, 2, "Zwei", "Z", "M", 2011},
                  {12, 1, "Drei", "D", "M", 2012}});
    const int entries = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(entries, 0);
    appendRecord(entries, {{MEL_ID, "1"}, {MEL_CLUB, "1"}, {MEL_PERSON, "10"}, {MEL_EVENT, "1"}});
    appendRecord(entries, {{MEL_ID, "2"}, {MEL_CLUB, "2"}, {MEL_PERSON, "11"}, {MEL_EVENT, "1"}});
    tableClose(entries);

    slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(slot, 0);
    gridFillPage(grid, slot, clubsGridColumns(PERSONS_GRID_BASIC, nullptr), 40);
    // Both marks on row 0 select just the first club.
    grid.marks = {0, 0};
    // Without DeleteMode nothing is asked or deleted.
    EXPECT_EQ(clubsDeleteMarkedRows(slot, grid), 0);
    appSetDeleteMode(1);
    // A "no" leaves the club in place, and its persons and entries are not touched either.
    uiDoubleAnswer(23812, 0); // no
    EXPECT_EQ(clubsDeleteMarkedRows(slot, grid), 0);
    EXPECT_EQ(dbRecordCount(slot), 2);
    uiDoubleAnswer(23812, 1); // yes
    EXPECT_EQ(clubsDeleteMarkedRows(slot, grid), 1);
    EXPECT_EQ(questions(23812), 0); // asked through msgBoxFormat
    // One question for each of the two calls made in delete mode, and none for the call before it.
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 2u);
    ASSERT_EQ(dbRecordCount(slot), 1);
    // Club 2 has moved up to record 1, so record numbers read before a deletion are no longer
    // valid after it.
    EXPECT_EQ(dbGetNumber(slot, 1, VER_ID), 2);

    // Collects one field over all records of a table in order. The test of s comes first in the
    // loop condition, so a table that cannot be opened gives an empty list and is not asked for
    // its count.
    auto ids = [](int code, int field) {
        std::vector<int32_t> values;
        const int s = dbOpenTable(code, DB_OPEN_ONLY, 0, nullptr);
        for (int32_t n = 1; s >= 0 && n <= dbRecordCount(s); ++n)
            values.push_back(dbGetNumber(s, n, field));
        if (s >= 0)
            tableClose(s);
        return values;
    };
    // Person 11 and entry 2 belong to club 2 and must be all that is left. Club 1's persons 10 and
    // 12 and the entry of person 10 are gone.
    EXPECT_EQ(ids(TBL_WKPERSON, PER_ID), std::vector<int32_t>{11});
    EXPECT_EQ(ids(TBL_WKMELD, MEL_ID), std::vector<int32_t>{2});
}

TEST_F(PersonsRules, DeletingAPersonTakesItsEntries)
{
    writePersons({{10, 1, "Eins", "E", "W", 2010}, {12, 1, "Drei", "D", "M", 2012}});
    const int entries = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(entries, 0);
    appendRecord(entries, {{MEL_ID, "1"}, {MEL_CLUB, "1"}, {MEL_PERSON, "10"}});
    appendRecord(entries, {{MEL_ID, "2"}, {MEL_CLUB, "1"}, {MEL_PERSON, "12"}});
    tableClose(entries);
    // Both persons belong to club 1, so row 0 shows person 10 and row 1 person 12.
    openPersons(1);
    appSetDeleteMode(1);
    // Both marks on row 1 select person 12 only.
    grid.marks = {1, 1};
    uiDoubleAnswer(23812, 1);
    EXPECT_EQ(personsDeleteMarkedRows(slot, grid), 1);
    ASSERT_EQ(dbRecordCount(slot), 1);
    EXPECT_EQ(dbGetNumber(slot, 1, PER_ID), 10);
    // The entries were removed through the files while the persons table was still open in slot.
    // Person 10's entry must survive, although it belongs to the same club.
    const int s = dbOpenTable(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    ASSERT_EQ(dbRecordCount(s), 1);
    EXPECT_EQ(dbGetNumber(s, 1, MEL_PERSON), 10);
    tableClose(s);
}

TEST_F(PersonsRules, TheMeetChoosesThePersonsGrid)
{
    EXPECT_FALSE(appClassificationMode());
    EXPECT_EQ(personsGridForMeet(), PERSONS_GRID_BASIC);
    // A single scoring group in the meet is enough to switch from the basic grid to the one with
    // groups.
    const int groups = dbOpenTable(TBL_WKWGRP, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(groups, 0);
    appendRecord(groups, {{WGRP_ID, "1"}, {WGRP_SHORT, "A"}, {WGRP_NAME, "Gruppe A"}});
    tableClose(groups);
    EXPECT_EQ(personsGridForMeet(), PERSONS_GRID_GROUPS);
    // The setting turns classification mode on by itself. As the group is still there, both
    // extensions apply and the full grid is chosen.
    ASSERT_EQ(meetSetValue(MS_DBS_CLASSES_ALWAYS, 1), 1);
    EXPECT_TRUE(appClassificationMode());
    EXPECT_EQ(personsGridForMeet(), PERSONS_GRID_ALL);
    // The four grid ids run from 3850 to 3853 and serve as an index into the expected column
    // counts: 6, 7, 12 and 13. The next id, 3854, has no columns.
    for (int id : {PERSONS_GRID_BASIC, PERSONS_GRID_GROUPS, PERSONS_GRID_CLASSES, PERSONS_GRID_ALL})
        EXPECT_EQ(personsGridColumns(id).size(),
                  std::vector<size_t>({6, 7, 12, 13})[static_cast<size_t>(id - 3850)]);
    EXPECT_TRUE(personsGridColumns(3854).empty());
}

// --- the registration file -------------------------------------------------------

std::string athlete(int i, const char* gender = "F")
{
    // The numbers derive from i, so each athlete can be recognised in the results: athlete 1 is
    // Meier1 with licence 1001, DSV number 300001 and IPC number 71. The remainder of i by 10
    // keeps the day at two digits.
    return "<ATHLETE lastname=\"Meier" + std::to_string(i) + "\" firstname=\"Anna\"" +
           " birthdate=\"2009-05-0" + std::to_string(i % 10) + "\" gender=\"" + gender +
           "\" license=\"" + std::to_string(1000 + i) + "\" license_dsv=\"" +
           std::to_string(300000 + i) + "\" license_ipc=\"" + std::to_string(70 + i) +
           "\"><HANDICAP free=\"S5\" breast=\"SB4\" medley=\"SM5\" exception=\"X\"/></ATHLETE>\n";
}

std::string registrationFile(int athletes, const char* encoding = "ISO-8859-1")
{
    std::string xml =
        std::string("<?xml version=\"1.0\" encoding=\"") + encoding + "\"?>\n<LICENSES>\n";
    // Odd numbers are women and even ones men, so a file of two athletes holds both genders.
    for (int i = 1; i <= athletes; ++i)
        xml += athlete(i, i % 2 ? "F" : "M");
    return xml + "</LICENSES>\n";
}

TEST_F(PersonsRules, TheSearchListsUpTo99AthletesAndOtherwiseTheRowMoreThan100)
{
    struct Case {
        int athletes;
        ClassificationSearch result;
        size_t rows;
    };
    // The limit lies between 99 and 100 matches: 99 are listed in full, while 100 already give the
    // single replacement row.
    for (const Case c :
         {Case{1, ClassificationSearch::Listed, 1}, Case{99, ClassificationSearch::Listed, 99},
          Case{100, ClassificationSearch::TooMany, 1},
          Case{250, ClassificationSearch::TooMany, 1}}) {
        SCOPED_TRACE(c.athletes);
        folder.write("license.xml", registrationFile(c.athletes));
        // The list starts with three old rows. A result of one row therefore proves that a search
        // replaces the list and does not add to it.
        std::vector<ClassificationRow> rows(3);
        // The search text is in small letters and the file has "Meier", so case must not matter.
        // It also matches the beginning of each numbered name.
        EXPECT_EQ(appReadClassificationList((folder / "license.xml").c_str(), "meier", rows),
                  c.result);
        ASSERT_EQ(rows.size(), c.rows);
        if (c.result == ClassificationSearch::TooMany) {
            EXPECT_EQ(rows[0].columns[CR_NAME], "> 100");
        }
    }

    // Every column of a row, the file's F shown as W; a class text finds
    // only HANDICAP elements, which are skipped.
    folder.write("license.xml", registrationFile(2));
    std::vector<ClassificationRow> rows;
    // "MEIER1" fits only the first of the two athletes, so exactly one row is expected.
    ASSERT_EQ(appReadClassificationList((folder / "license.xml").c_str(), "MEIER1", rows),
              ClassificationSearch::Listed);
    ASSERT_EQ(rows.size(), 1u);
    // The order is that of the grid columns, not of the file's attributes. The year is cut from
    // the birth date, 2009-05-01 giving "2009", and the DSV and IPC numbers come last.
    const std::vector<std::string> expected = {"Meier1", "Anna", "W", "2009",   "1001", "S5",
                                               "SB4",    "SM5",  "X", "300001", "71"};
    EXPECT_EQ(std::vector<std::string>(std::begin(rows[0].columns), std::end(rows[0].columns)),
              expected);
    ASSERT_EQ(appReadClassificationList((folder / "license.xml").c_str(), "Meier2", rows),
              ClassificationSearch::Listed);
    EXPECT_EQ(rows[0].columns[CR_GENDER], "M");
    EXPECT_EQ(appReadClassificationList((folder / "license.xml").c_str(), "SB4", rows),
              ClassificationSearch::NoMatch);
    EXPECT_EQ(rows.size(), 1u); // left as it was
    // An empty search text finds nothing. It does not match every athlete.
    EXPECT_EQ(appReadClassificationList((folder / "license.xml").c_str(), "", rows),
              ClassificationSearch::NoMatch);
    // Neither a search without a match nor one with too many is an error, so no message may have
    // appeared up to here.
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
}

TEST_F(PersonsRules, AMissingOrBrokenFileIsReportedAndTheListStays)
{
    folder.write("broken.xml", "PK\x03\x04 not xml at all");
    // An empty file exists but cannot be parsed, so it counts as broken and not as missing.
    folder.write("empty.xml", "");
    struct Case {
        const char* name;
        ClassificationSearch result;
        int message;
    };
    for (const Case c : {Case{"missing.xml", ClassificationSearch::NoFile, 23540},
                         Case{"broken.xml", ClassificationSearch::BadFile, 23541},
                         Case{"empty.xml", ClassificationSearch::BadFile, 23541}}) {
        SCOPED_TRACE(c.name);
        // The recorded calls are cleared for each case. Otherwise the check for exactly one box
        // would also count those of the cases before.
        uiDoubleReset();
        std::vector<ClassificationRow> rows(2);
        // A marked row shows that a failed read leaves the caller's list alone, both in its length
        // and in its content.
        rows[0].columns[CR_NAME] = "Vorher";
        const std::string path = folder / c.name;
        EXPECT_EQ(appReadClassificationList(path.c_str(), "Meier", rows), c.result);
        ASSERT_EQ(rows.size(), 2u);
        EXPECT_EQ(rows[0].columns[CR_NAME], "Vorher");
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].textId, c.message);
        // The message has to name the file, so the user can see which one was looked for.
        EXPECT_NE(boxes[0].text.find(c.name), std::string::npos) << boxes[0].text;
    }
}

TEST_F(PersonsRules, AUtf8FileIsSearchedAndShownInTheProgramsCodePage)
{
    folder.write("license.xml", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<L>"
                                "<ATHLETE lastname=\"M\xC3\xBCller\" firstname=\"J\xC3\xB6rg\""
                                " gender=\"M\" license=\"5\"/></L>\n");
    std::vector<ClassificationRow> rows;
    // The search text is in the program's code page, with \xFC as one byte, while the file holds
    // the same letter as the two bytes C3 BC. The two can only match if the file's text is
    // converted before it is compared.
    ASSERT_EQ(appReadClassificationList((folder / "license.xml").c_str(), "M\xFC", rows),
              ClassificationSearch::Listed);
    // The athlete has no birth date, no DSV or IPC number and no HANDICAP element, and is listed
    // all the same.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].columns[CR_NAME], "M\xFCller");
    EXPECT_EQ(rows[0].columns[CR_FIRST_NAME], "J\xF6rg");
}

// --- the quick person entry ----------------------------------------------------------

TEST_F(PersonsRules, TheQuickEntryStoresThePersonWithItsIdsAndClasses)
{
    // The existing person has id 4, so the new one must get 5, the next after the highest id.
    writePersons({{4, 2, "Alt", "Anna", "W", 2008}});
    NewPerson p;
    p.lastName = "Neu";
    p.firstName = "Nils";
    p.gender = "m";
    // The year arrives as text and is stored as the number 9, just as a short year is in the grid.
    p.yearText = "9";
    p.dsvId = 345678;
    p.dbsId = 1001;
    p.ipcId = 71;
    // The four classes are stored by index: 1 goes to the breaststroke field and 3 to the
    // exceptions, as the checks below show.
    p.classes[0] = "S5";
    p.classes[1] = "SB4";
    p.classes[2] = "SM5";
    p.classes[3] = "X";
    const int32_t id = appAddPersonStore(PersonAppendCache::Rebuild, 2, p);
    EXPECT_EQ(id, 5);
    const int s = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    ASSERT_EQ(dbRecordCount(s), 2);
    EXPECT_EQ(dbGetNumber(s, 2, PER_ID), 5);
    EXPECT_EQ(dbGetNumber(s, 2, PER_CLUB), 2);
    EXPECT_EQ(text(s, 2, PER_LAST_NAME), "Neu");
    EXPECT_EQ(text(s, 2, PER_GENDER), "M");
    EXPECT_EQ(dbGetNumber(s, 2, PER_BIRTH_YEAR), 9);
    // The three ids go to separate fields. Their values differ, so swapped fields would be
    // noticed.
    EXPECT_EQ(dbGetNumber(s, 2, PER_NUMBER), 345678);
    EXPECT_EQ(dbGetNumber(s, 2, PER_DBS_ID), 1001);
    EXPECT_EQ(dbGetNumber(s, 2, PER_IPC_ID), 71);
    EXPECT_EQ(text(s, 2, PER_CLASS_BREAST), "SB4");
    EXPECT_EQ(text(s, 2, PER_CLASS_EXCEPTIONS), "X");
    tableClose(s);
    // The person cache must not stay loaded after the store, as it would not be certain to hold
    // the new person.
    EXPECT_FALSE(personIsLoaded());

    // Nothing without a last name or a club.
    p.lastName = "";
    EXPECT_EQ(appAddPersonStore(PersonAppendCache::Keep, 2, p), 0);
    // With a valid name again, only the club number 0 can be the reason for the refusal that
    // follows.
    p.lastName = "Noch";
    EXPECT_EQ(appAddPersonStore(PersonAppendCache::Keep, 0, p), 0);
}

} // namespace
