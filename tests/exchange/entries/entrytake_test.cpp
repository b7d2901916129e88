// Taking imported entries into the meet: a format 5 file of two clubs gives
// each club its own persons, relay teams (one record per gender of their
// events) and entries; an entry for an event the meet lacks is listed and
// never stored; a dropped person's entries stay out; importing the same
// file again doubles neither persons nor entries; an existing club only
// gets its empty fields; and a write that fails at any file operation
// leaves the meet as it was.
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/transfer.h"
#include "db/upgrade.h"
#include "exchange/entries/entryimport.h"
#include "exchange/entries/entryrows.h"
#include "exchange/entries/entrytake.h"
#include "exchange/entries/oldentries.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace {

const char kTwoClubs[] =
    "FORMAT: 5;\r\n"
    "(* two clubs in one file *)\r\n"
    "VEREINSMELDELISTE:\r\n"
    "VEREIN: SV Nord; Max Muster; Weg 1; 12345; Nordstadt; ; 0123; VNKENNZAHL: 1234; LSV: 5; "
    "NATION: GER;\r\n"
    "ANSPRECHPARTNER: Eva Muster; Gasse 2; 54321; Suedstadt; D; 01; 02; eva@nord.de;\r\n"
    "PNMELDUNG: Meier, Anna; 123456; W; 2010; ; ; GER; ; ; 11; 22; AB; SB4; SM5; ;\r\n"
    "STARTS: 1; 1:05,30; 99; 1:10,00;\r\n"
    "PNMELDUNG: Ben Schulz; 0; M; 2009;\r\n"
    "STARTS: 2; 1:20,00;\r\n"
    "STMELDUNG: 1; 40;\r\n"
    "STARTS: 3; 2:00,00; 4; 2:05,00;\r\n"
    "VEREIN: TSV Sued;\r\n"
    "VNKENNZAHL: 999;\r\n"
    "NATION: AUT;\r\n"
    "PNMELDUNG: Huber, Eva; 777; W; 2011;\r\n"
    "STARTS: 1; 1:09,00;\r\n";

// One wkperson record as the checks read it.
struct PersonOut {
    int32_t id, club;
    std::string name, first, gender;
    int32_t year, number;
    std::string nation, sportClass, dbsIpc;
    bool operator==(const PersonOut&) const = default;
};
std::ostream& operator<<(std::ostream& o, const PersonOut& p)
{
    return o << p.id << " " << p.club << " " << p.name << "," << p.first << " " << p.gender << " "
             << p.year << " " << p.number << " " << p.nation << " " << p.sportClass << " "
             << p.dbsIpc;
}

class EntryTake : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        events({{.key = "1", .stroke = 1, .gender = 1},
                {.key = "2", .stroke = 3, .gender = 2},
                {.key = "3", .legs = 4, .length = 50, .gender = 1},
                {.key = "4", .legs = 4, .length = 50, .gender = 3},
                {.key = "1A", .stroke = 2, .gender = 2, .explicitNo = 5},
                {.key = "6", .legs = 4, .length = 100, .gender = 3}});
        impClearEntryImport(&import);
    }
    void TearDown() override
    {
        impClearEntryImport(&import);
        personRelease();
        clubRelease();
        EventMeet::TearDown();
    }

    void read(const std::string& text)
    {
        folder.write("meldung.txt", text);
        impClearEntryImport(&import);
        import.formatVersion = 5;
        ASSERT_EQ(dsvScanEntryFile((folder / "meldung.txt").c_str(), nullptr, &import,
                                   DsvKeywordTable, kDsvKeywordCount),
                  1);
    }

    // Walks the next club and stores it as a new club (or the one the
    // import's lookup finds, with findClub).
    std::vector<ImportRow> takeClub(bool findClub = false)
    {
        std::vector<ImportRow> rows;
        EXPECT_EQ(impWalkClub(&import, &club, &rows), 1);
        import.clubId = findClub ? impFindClub(club, &import) : 0;
        EXPECT_GT(impStoreClub(club, &import), 0);
        return rows;
    }

    static std::vector<PersonOut> persons()
    {
        return readRows(TBL_WKPERSON, nullptr, 0, [](int s, int32_t n) {
            return PersonOut{dbGetNumber(s, n, PER_ID),
                             dbGetNumber(s, n, PER_CLUB),
                             text(s, n, PER_LAST_NAME),
                             text(s, n, PER_FIRST_NAME),
                             text(s, n, PER_GENDER),
                             dbGetNumber(s, n, PER_BIRTH_YEAR),
                             dbGetNumber(s, n, PER_NUMBER),
                             text(s, n, PER_NATION),
                             text(s, n, PER_CLASS) + "/" + text(s, n, PER_CLASS_BREAST) + "/" +
                                 text(s, n, PER_CLASS_MEDLEY),
                             std::to_string(dbGetNumber(s, n, PER_DBS_ID)) + "/" +
                                 std::to_string(dbGetNumber(s, n, PER_IPC_ID))};
        });
    }
    // Entries as "club/person/event/time".
    static std::vector<std::string> entries()
    {
        return readRows(TBL_WKMELD, nullptr, 0, [](int s, int32_t n) {
            return std::to_string(dbGetNumber(s, n, MEL_CLUB)) + "/" +
                   std::to_string(dbGetNumber(s, n, MEL_PERSON)) + "/" + text(s, n, MEL_EVENT) +
                   "/" + std::to_string(dbGetNumber(s, n, MEL_TIME));
        });
    }

    EntryImport import{};
    ImportClub club;
};

using Persons = std::vector<PersonOut>;
using Texts = std::vector<std::string>;

TEST_F(EntryTake, AFileOfTwoClubsGivesEachItsPersonsTeamsAndEntries)
{
    read(kTwoClubs);
    EXPECT_EQ(impClubsLeft(&import), 2);
    std::vector<ImportRow> rows = takeClub();
    EXPECT_STREQ(club.fields.name, "SV Nord");
    EXPECT_STREQ(club.fields.contact, "Eva Muster"); // the contact line wins
    EXPECT_STREQ(club.fields.email, "eva@nord.de");
    EXPECT_STREQ(club.clubNumber, "1234");
    EXPECT_EQ(club.region, 6);
    EXPECT_EQ(impClubsLeft(&import), 1); // the walk stopped on the second club
    ASSERT_EQ(rows.size(), 8u);
    EXPECT_EQ(rows[2].eventPosition, 0); // 99: no such event
    EXPECT_EQ(rows[2].eventKey, "99");

    ImportStoreReport report;
    EXPECT_EQ(impStoreEntries(rows, &import, &report), 4);
    EXPECT_EQ(report.personsAdded, 4);
    EXPECT_EQ(report.missingEvents, Texts{"Meier, Anna: 99 1:10,00"});
    const std::vector<UiCall> listed = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(listed.size(), 1u);
    EXPECT_EQ(listed[0].textId, 26681);
    EXPECT_NE(listed[0].text.find("Meier, Anna: 99 1:10,00"), std::string::npos);

    rows = takeClub();
    EXPECT_EQ(impClubsLeft(&import), 0);
    EXPECT_STREQ(club.fields.name, "TSV Sued");
    EXPECT_EQ(impStoreEntries(rows, &import, nullptr), 1);

    // A relay team gets one record per gender of its events; the club from
    // abroad keeps neither club number nor registration ids.
    EXPECT_EQ(persons(),
              (Persons{{1, 1, "Meier", "Anna", "W", 2010, 123456, "GER", "16/SB4/SM5", "11/22"},
                       {2, 1, "Schulz", "Ben", "M", 2009, 0, "", "//", "0/0"},
                       {3, 1, "Mannschaft", "1.", "W", 40, 0, "", "//", "0/0"},
                       {4, 1, "Mannschaft", "1.", "X", 40, 0, "", "//", "0/0"},
                       {5, 2, "Huber", "Eva", "W", 2011, 0, "", "//", "0/0"}}));
    EXPECT_EQ(entries(), (Texts{"1/1/1/653000", "1/2/2/800000", "1/3/3/1200000", "1/4/4/1250000",
                                "2/5/1/690000"}));
    const std::vector<std::string> clubs = readRows(TBL_WKVEREIN, nullptr, 0, [](int s, int32_t n) {
        return std::to_string(dbGetNumber(s, n, VER_ID)) + " " + text(s, n, VER_NAME) + " " +
               text(s, n, VER_NATION) + " " + std::to_string(dbGetNumber(s, n, VER_CODE)) + " " +
               std::to_string(dbGetNumber(s, n, VER_STATE)) + " " + text(s, n, VER_ADDRESS_TOWN);
    });
    EXPECT_EQ(clubs, (Texts{"1 SV Nord GER 1234 6 Suedstadt", "2 TSV Sued AUT 0 1 "}));
}

// The list rows of one club as "kind surname,first gender year id" and
// "entry key@position time".
std::vector<std::string> rowTexts(const std::vector<ImportRow>& rows)
{
    std::vector<std::string> out;
    for (const ImportRow& r : rows)
        out.push_back(r.kind == IMPORT_ROW_ENTRY
                          ? "entry " + r.eventKey + "@" + std::to_string(r.eventPosition) + " " +
                                std::to_string(r.time)
                          : std::to_string(r.kind) + " " + r.surname + "," + r.firstNames + " " +
                                std::string(1, r.gender) + " " + std::to_string(r.year) + " " +
                                std::to_string(r.registrationId));
    return out;
}

TEST_F(EntryTake, TheWalkGivesEachEntryItsOwnerAndEvent)
{
    struct Case {
        const char* what;
        const char* lines;
        Texts rows;
    };
    const Case cases[] = {
        {"a club without NATION line counts as German and keeps the ids",
         "VEREIN: SV A;\r\nPNMELDUNG: Meier, Anna; 1234; W; 2010;\r\n"
         "PNMELDUNG: Gross, Ida; 1000000; W; 08;\r\n",
         {"1 Meier,Anna W 2010 1234", "1 Gross,Ida W 1908 0"}},
        {"a club from abroad has no registration ids",
         "VEREIN: SV A;\r\nNATION: aut;\r\nPNMELDUNG: Meier, Anna; 1234; W; 2010;\r\n",
         {"1 Meier,Anna W 2010 0"}},
        {"entries after a relay line without a name belong to no one",
         "VEREIN: SV A;\r\nPNMELDUNG: Meier, Anna; 1; W; 2010;\r\nSTARTS: 1; 1:00,00;\r\n"
         "STMELDUNG: ; 40;\r\nSTARTS: 3; 2:00,00;\r\nSTARTS: 4; 2:00,00;\r\n",
         {"1 Meier,Anna W 2010 1", "entry 1@1 600000"}},
        {"entries before the first person belong to no one",
         "VEREIN: SV A;\r\nSTARTS: 1; 1:00,00;\r\nSTMELDUNG: 2; 80;\r\nSTARTS: 3; 2:00,00;\r\n",
         {"2 Mannschaft,2. X 80 0", "entry 3@3 1200000"}},
        {"an event by its number or its key; a key that starts with digits is a key",
         "VEREIN: SV A;\r\nPNMELDUNG: Meier, Anna; 1; W; 2010;\r\n"
         "STARTS: 5; 1:01,00; 1A; 1:02,00; 77; 1:03,00; 2; x;\r\n",
         {"1 Meier,Anna W 2010 1", "entry 1A@5 610000", "entry 1A@5 620000", "entry 77@0 630000",
          "entry 2@2 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        read(std::string("FORMAT: 5;\r\nVEREINSMELDELISTE:\r\n") + c.lines);
        std::vector<ImportRow> rows;
        EXPECT_EQ(impWalkClub(&import, &club, &rows), 1);
        EXPECT_EQ(rowTexts(rows), c.rows);
    }
}

TEST_F(EntryTake, ImportingTheSameFileAgainDoublesNothing)
{
    read(kTwoClubs);
    impStoreEntries(takeClub(), &import, nullptr);
    const Persons before = persons();
    const Texts entriesBefore = entries();

    // The operator takes the persons of the meet: nothing is added.
    read(kTwoClubs);
    uiDoubleReset();
    uiDoubleAnswer(26680, 1);
    std::vector<ImportRow> rows = takeClub(true);
    EXPECT_EQ(import.clubId, 1); // found by its club number
    ImportStoreReport report;
    EXPECT_EQ(impStoreEntries(rows, &import, &report), 0);
    EXPECT_EQ(report.personsTaken, 4);
    EXPECT_EQ(report.entriesKnown, 4);
    EXPECT_EQ(persons(), before);
    EXPECT_EQ(entries(), entriesBefore);

    // A new entry of a known person is added to that person.
    read("FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: SV Nord; VNKENNZAHL: 1234;\r\n"
         "PNMELDUNG: Meier, Anna; 123456; W; 2010;\r\nSTARTS: 1; 1:05,30; 2; 1:30,00;\r\n");
    uiDoubleAnswer(26680, 1);
    EXPECT_EQ(impStoreEntries(takeClub(true), &import, &report), 1);
    EXPECT_EQ(persons(), before);
    EXPECT_EQ(entries().back(), "1/1/2/900000");

    // Namesakes the operator declines are added as new persons.
    read(kTwoClubs);
    uiDoubleAnswer(26680, 0);
    EXPECT_EQ(impStoreEntries(takeClub(true), &import, &report), 4);
    EXPECT_EQ(persons().size(), before.size() + 4);
}

// A second import of a club, the operator taking the persons of the meet:
// each person and team of the file finds its own record again. A
// registration id that the file gives to two persons (a club's placeholder)
// names nobody; an id names a person only together with the name and the
// gender; two teams of one name are kept apart by the events they hold,
// else by their order in the file.
TEST_F(EntryTake, ASecondImportFindsEachPersonAndTeamAgain)
{
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        Texts persons; // "surname,first gender year" in record order
        Texts entries; // "person/event/time", the person by its place
    };
    const Case cases[] = {
        {"two swimmers with the club's placeholder id",
         "PNMELDUNG: Meier, Anna; 999999; W; 2010;\r\nSTARTS: 1; 1:05,00;\r\n"
         "PNMELDUNG: Schulz, Lena; 999999; W; 2011;\r\nSTARTS: 1; 1:06,00;\r\n",
         "PNMELDUNG: Meier, Anna; 999999; W; 2010;\r\nSTARTS: 1; 1:05,00;\r\n"
         "PNMELDUNG: Schulz, Lena; 999999; W; 2011;\r\nSTARTS: 1; 1:06,00; 2; 1:20,00;\r\n",
         {"Meier,Anna W 2010", "Schulz,Lena W 2011"},
         {"1/1/650000", "2/1/660000", "2/2/800000"}},
        {"an id of the meet's person on a swimmer of another name",
         "PNMELDUNG: Meier, Anna; 123456; W; 2010;\r\nSTARTS: 1; 1:05,00;\r\n",
         "PNMELDUNG: Huber, Eva; 123456; W; 2011;\r\nSTARTS: 1; 1:09,00;\r\n",
         {"Meier,Anna W 2010", "Huber,Eva W 2011"},
         {"1/1/650000", "2/1/690000"}},
        {"the same id and name: the same person",
         "PNMELDUNG: Meier, Anna; 123456; W; 2010;\r\nSTARTS: 1; 1:05,00;\r\n",
         "PNMELDUNG: Anna Meier; 123456; W; 2010;\r\nSTARTS: 1; 1:05,00; 2; 1:20,00;\r\n",
         {"Meier,Anna W 2010"},
         {"1/1/650000", "1/2/800000"}},
        {"two teams of one name, the second now also in the women's relay",
         "STMELDUNG: 1; 40;\r\nSTARTS: 3; 2:00,00;\r\nSTMELDUNG: 1; 40;\r\nSTARTS: 4; 2:10,00;\r\n",
         "STMELDUNG: 1; 40;\r\nSTARTS: 3; 2:00,00;\r\n"
         "STMELDUNG: 1; 40;\r\nSTARTS: 3; 2:05,00; 4; 2:10,00;\r\n",
         {"Mannschaft,1. W 40", "Mannschaft,1. X 40", "Mannschaft,1. W 40"},
         {"1/3/1200000", "2/4/1300000", "3/3/1250000"}},
        {"namesakes of one year and either gender with the placeholder id, in the other order",
         "PNMELDUNG: Meier, Kim; 999999; W; 2010;\r\nSTARTS: 1; 1:05,00;\r\n"
         "PNMELDUNG: Meier, Kim; 999999; M; 2010;\r\nSTARTS: 2; 1:20,00;\r\n",
         "PNMELDUNG: Meier, Kim; 999999; M; 2010;\r\nSTARTS: 5; 1:21,00;\r\n"
         "PNMELDUNG: Meier, Kim; 999999; W; 2010;\r\nSTARTS: 1; 1:05,00;\r\n",
         {"Meier,Kim W 2010", "Meier,Kim M 2010"},
         {"1/1/650000", "2/2/800000", "2/1A/810000"}},
        {"two teams of one name whose split into women's and mixed relays changes",
         "STMELDUNG: 1; 40;\r\nSTARTS: 4; 2:10,00;\r\n"
         "STMELDUNG: 1; 40;\r\nSTARTS: 3; 2:00,00; 6; 4:30,00;\r\n",
         "STMELDUNG: 1; 40;\r\nSTARTS: 3; 2:00,00; 6; 4:30,00;\r\n"
         "STMELDUNG: 1; 40;\r\nSTARTS: 4; 2:10,00;\r\n",
         {"Mannschaft,1. X 40", "Mannschaft,1. W 40", "Mannschaft,1. X 40"},
         {"1/4/1300000", "2/3/1200000", "3/6/2700000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int table : {TBL_WKVEREIN, TBL_WKPERSON, TBL_WKMELD})
            dbDeleteTableFiles(table, nullptr);
        personRelease();
        const std::string head = "FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: SV Nord; "
                                 "VNKENNZAHL: 1234;\r\n";
        read(head + c.first);
        impStoreEntries(takeClub(), &import, nullptr);
        read(head + c.second);
        uiDoubleAnswer(26680, 1);
        impStoreEntries(takeClub(true), &import, nullptr);
        // Persons by their place in the table, as the ids go on across cases.
        Texts names;
        std::map<int32_t, int> place;
        for (const PersonOut& p : persons()) {
            names.push_back(p.name + "," + p.first + " " + p.gender + " " + std::to_string(p.year));
            place[p.id] = static_cast<int>(names.size());
        }
        EXPECT_EQ(names, c.persons);
        const Texts stored = readRows(TBL_WKMELD, nullptr, 0, [&place](int t, int32_t n) {
            return std::to_string(place[dbGetNumber(t, n, MEL_PERSON)]) + "/" +
                   text(t, n, MEL_EVENT) + "/" + std::to_string(dbGetNumber(t, n, MEL_TIME));
        });
        EXPECT_EQ(stored, c.entries);
    }
}

// What a club sends again is the file's: a corrected entry time, a birth
// year given later, a new registration id; the look-ahead counts them.
TEST_F(EntryTake, ASecondImportTakesTheFilesTimesYearsAndIds)
{
    const std::string head =
        "FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: SV Nord; VNKENNZAHL: 1234;\r\n";
    read(head + "PNMELDUNG: Meier, Anna; 123456; W; ;\r\nSTARTS: 1; 1:32,97;\r\n"
                "PNMELDUNG: Schulz, Ben; 111; M; 2009;\r\nSTARTS: 2; 1:20,00;\r\n"
                "PNMELDUNG: Gross, Ida; 999; W; 2011;\r\nSTARTS: 1; 1:40,00;\r\n");
    ASSERT_EQ(impStoreEntries(takeClub(), &import, nullptr), 3);
    const std::string second = head +
                               "PNMELDUNG: Meier, Anna; 123456; W; 2010;\r\nSTARTS: 1; 1:29,00;\r\n"
                               "PNMELDUNG: Schulz, Ben; 222; M; 2009;\r\nSTARTS: 2; 1:20,00;\r\n"
                               "PNMELDUNG: Gross, Ida; 999; W; 2011;\r\nSTARTS: 1; ;\r\n";
    read(second);
    std::vector<ImportRow> rows = takeClub(true);
    ImportStoreReport report;
    EXPECT_EQ(impPreviewEntries(rows, &import, &report), 0);
    EXPECT_EQ(report.personsTaken, 3);
    EXPECT_EQ(report.entriesUpdated, 1);
    EXPECT_EQ(report.personsUpdated, 2);
    EXPECT_EQ(report.entriesKnown, 2); // Ida's without a time keeps hers

    uiDoubleAnswer(26680, 1);
    EXPECT_EQ(impStoreEntries(rows, &import, &report), 0);
    EXPECT_EQ(report.entriesUpdated, 1);
    EXPECT_EQ(report.personsUpdated, 2);
    EXPECT_EQ(persons(), (Persons{{1, 1, "Meier", "Anna", "W", 2010, 123456, "", "//", "0/0"},
                                  {2, 1, "Schulz", "Ben", "M", 2009, 222, "", "//", "0/0"},
                                  {3, 1, "Gross", "Ida", "W", 2011, 999, "", "//", "0/0"}}));
    EXPECT_EQ(entries(), (Texts{"1/1/1/890000", "1/2/2/800000", "1/3/1/1000000"}));

    // Declined, the meet's persons keep their values.
    read(head + "PNMELDUNG: Meier, Anna; 123456; W; 2010;\r\nSTARTS: 1; 1:28,00;\r\n");
    uiDoubleAnswer(26680, 0);
    EXPECT_EQ(impStoreEntries(takeClub(true), &import, &report), 1);
    EXPECT_EQ(entries()[0], "1/1/1/890000");
}

TEST_F(EntryTake, DroppedPersonsAndTheirEntriesStayOut)
{
    read(kTwoClubs);
    std::vector<ImportRow> rows = takeClub();
    rows[0].dropped = true; // Meier: her entry row 1 is not dropped itself
    rows[4].dropped = true; // Schulz's entry
    EXPECT_EQ(impStoreEntries(rows, &import, nullptr), 2);
    EXPECT_EQ(entries(), (Texts{"1/2/3/1200000", "1/3/4/1250000"}));
    EXPECT_EQ(persons().size(), 3u);                     // Schulz and two team records
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 0u); // the missing event was Meier's
}

TEST_F(EntryTake, AnExistingClubGetsOnlyItsEmptyFields)
{
    const int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    dbWriteNumber(s, 1, VER_ID, 7);
    dbWriteText(s, 1, VER_NAME, "SV Nord");
    dbWriteText(s, 1, VER_ADDRESS_TOWN, "Altstadt");
    dbCloseTable(s);
    read(kTwoClubs);
    std::vector<ImportRow> rows;
    impWalkClub(&import, &club, &rows);
    import.clubId = 7;
    EXPECT_EQ(impStoreClub(club, &import), 7);
    const Texts got = readRows(TBL_WKVEREIN, nullptr, 0, [](int t, int32_t n) {
        return text(t, n, VER_ADDRESS_TOWN) + " " + text(t, n, VER_EMAIL);
    });
    EXPECT_EQ(got, Texts{"Altstadt eva@nord.de"});
    import.clubId = 8; // no such club
    EXPECT_EQ(impStoreClub(club, &import), 0);
    EXPECT_EQ(import.clubId, 0);
}

TEST_F(EntryTake, AFailedWriteLeavesTheMeetAsItWas)
{
    expectBoxes = true;
    read(kTwoClubs);
    const std::vector<ImportRow> rows = takeClub();
    // wkperson and wkmeld exist with one person and one entry.
    ASSERT_GT(dbAppendPerson(1, "Alt", "Otto", "M", 2000), 0);
    ASSERT_GT(dbAppendEntry(1, 1, "2", 0), 0);
    const std::string people = folder.read("wkperson.dbf");
    const std::string meld = folder.read("wkmeld.dbf");
    ASSERT_GT(evlNumberOfKey("4"), 0); // the event list is built before the faults

    // Once and from then on: the N-th file operation fails.
    for (const bool persistent : {false, true}) {
        bool hit = true;
        for (int n = 1; hit && n < 200; ++n) {
            SCOPED_TRACE(std::to_string(n) + (persistent ? " persistent" : " once"));
            dbShutdown(0);
            CDbfFaultVfs fault(dbfHostVfs());
            dbSetFileSystem(&fault);
            dbInit(0, nullptr, folder.path().c_str());
            fault.failAt(n, persistent);
            const int32_t written = impStoreEntries(rows, &import, nullptr);
            hit = fault.faultHit();
            dbShutdown(0);
            dbSetFileSystem(nullptr);
            dbInit(0, nullptr, folder.path().c_str());
            const Persons now = persons();
            const Texts stored = entries();
            if (written > 0) {
                EXPECT_EQ(written, 4);
                EXPECT_EQ(now.size(), 5u);
                EXPECT_EQ(stored.size(), 5u);
            } else if (!persistent) {
                EXPECT_TRUE(hit);
                EXPECT_EQ(now.size(), 1u);
                EXPECT_EQ(stored, Texts{"1/1/2/0"});
            } else {
                // When taking the run's records out fails as well, no entry
                // is left without its person.
                for (const std::string& e : stored) {
                    const int32_t person = std::stoi(e.substr(2));
                    EXPECT_TRUE(std::any_of(now.begin(), now.end(), [person](const PersonOut& p) {
                        return p.id == person;
                    })) << e;
                }
            }
            (void)dbRemoveLeftovers(); // a run whose files could not be moved yet
            dbShutdown(0);
            folder.write("wkperson.dbf", people);
            folder.write("wkmeld.dbf", meld);
            dbInit(0, nullptr, folder.path().c_str());
        }
        EXPECT_FALSE(hit); // the loop reached a run without fault
    }
}

} // namespace
