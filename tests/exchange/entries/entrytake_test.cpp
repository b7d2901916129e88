// Taking imported entries into the meet: a format 5 file of two clubs gives
// each club its own persons, relay teams (one record per gender of their
// events) and entries; an entry for an event the meet lacks is listed and
// never stored; a dropped person's entries stay out; importing the same
// file again doubles neither persons nor entries (a club or person whose
// name is longer than the meet's field, a birth year given later, namesakes
// told apart by their events and times or left as the meet holds them); an
// existing club only gets its empty fields; a write that fails at any file
// operation, also in a second import, leaves the meet as it was; and every
// real club entry and Lenex file of the shared data, taken twice, doubles
// nothing.
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/transfer.h"
#include "db/runtables.h"
#include "db/upgrade.h"
#include "exchange/entries/entryimport.h"
#include "exchange/entries/entryimportdlg.h"
#include "exchange/entries/entrylines.h"
#include "exchange/entries/entryread.h"
#include "exchange/entries/entryrows.h"
#include "exchange/entries/entrytake.h"
#include "exchange/entries/oldentries.h"
#include "exchange/lenex/lenexentries.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/exchange/entries/failure_boxes.h"
#include "tests/support/file_tree.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#ifdef _WIN32
#include "tests/support/hang_guard_win.h"
#endif

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

#ifdef TV_TEST_DATA_DIR
const std::string kDataDir = TV_TEST_DATA_DIR;
#else
const std::string kDataDir;
#endif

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

    // A DSV 7 club entry list, read as the dialog's "DSV-Import" reads it.
    void readList(const std::string& text)
    {
        folder.write("meldung.dsv7", text);
        ASSERT_EQ(impReadEntryPath((folder / "meldung.dsv7").c_str(), &import, nullptr), 1);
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

    // The persons as "surname,first gender year" in record order, and the
    // entries as "person/event/time" with the person by its place there (as
    // the ids go on across the cases of a test).
    struct Placed {
        std::vector<std::string> persons, entries;
    };
    static Placed byPlace()
    {
        Placed placed;
        std::map<int32_t, int> place;
        for (const PersonOut& p : persons()) {
            placed.persons.push_back(p.name + "," + p.first + " " + p.gender + " " +
                                     std::to_string(p.year));
            place[p.id] = static_cast<int>(placed.persons.size());
        }
        placed.entries = readRows(TBL_WKMELD, nullptr, 0, [&place](int t, int32_t n) {
            return std::to_string(place[dbGetNumber(t, n, MEL_PERSON)]) + "/" +
                   text(t, n, MEL_EVENT) + "/" + std::to_string(dbGetNumber(t, n, MEL_TIME));
        });
        return placed;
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
// gender; a birth year that one file leaves out fits any; names count as
// far as the meet's fields hold them; two teams of one name are kept apart
// by the events they hold, else by their order in the file.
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
        {"a birth year that the first file left out, without id",
         "PNMELDUNG: Meier, Anna; ; W; ;\r\nSTARTS: 1; 1:05,00; 2; 1:20,00;\r\n",
         "PNMELDUNG: Meier, Anna; ; W; 2010;\r\nSTARTS: 1; 1:05,00; 2; 1:20,00; 1A; 1:30,00;\r\n",
         {"Meier,Anna W 2010"},
         {"1/1/650000", "1/2/800000", "1/1A/900000"}},
        {"a birth year that the first file left out, the id the file gives another swimmer too",
         "PNMELDUNG: Meier, Anna; 555; W; ;\r\nSTARTS: 1; 1:05,00;\r\n"
         "PNMELDUNG: Gross, Ida; 555; W; 2011;\r\nSTARTS: 1; 1:06,00;\r\n",
         "PNMELDUNG: Meier, Anna; 555; W; 2010;\r\nSTARTS: 1; 1:05,00;\r\n"
         "PNMELDUNG: Gross, Ida; 555; W; 2011;\r\nSTARTS: 1; 1:06,00;\r\n",
         {"Meier,Anna W 2010", "Gross,Ida W 2011"},
         {"1/1/650000", "2/1/660000"}},
        {"a birth year that the second file leaves out",
         "PNMELDUNG: Meier, Anna; ; W; 2010;\r\nSTARTS: 1; 1:05,00;\r\n",
         "PNMELDUNG: Meier, Anna; ; W; ;\r\nSTARTS: 1; 1:05,00; 2; 1:20,00;\r\n",
         {"Meier,Anna W 2010"},
         {"1/1/650000", "1/2/800000"}},
        {"names longer than the meet's fields, and letters its code page lacks",
         "PNMELDUNG: Wolfensberger-Oberholzer-Allschwiler, Anna-Katharina Josefine Marialuise; ; "
         "W; "
         "2010;\r\nSTARTS: 1; 1:05,00;\r\nPNMELDUNG: Šuster, Žana; ; W; 2011;\r\n"
         "STARTS: 1; 1:06,00;\r\n",
         "PNMELDUNG: Wolfensberger-Oberholzer-Allschwiler, Anna-Katharina Josefine Marialuise; ; "
         "W; "
         "2010;\r\nSTARTS: 1; 1:05,00; 2; 1:20,00;\r\nPNMELDUNG: Šuster, Žana; ; W; 2011;\r\n"
         "STARTS: 1; 1:06,00;\r\n",
         {"Wolfensberger-Oberholzer-Allsc,Anna-Katharina Josefine Marial W 2010",
          "Suster,Zana W 2011"},
         {"1/1/650000", "2/1/660000", "1/2/800000"}},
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
        const Placed placed = byPlace();
        EXPECT_EQ(placed.persons, c.persons);
        EXPECT_EQ(placed.entries, c.entries);
    }
}

// A club's list imported again with a swimmer's gender corrected, with the
// same registration id or without any: the meet's person is found again
// whatever the gender and takes the file's; the notice names the entries
// that the person then holds in events of the other gender. Without id, a
// person of the other gender is found only where names, year and club fit
// no one else: two persons of one file stay two.
TEST_F(EntryTake, ACorrectedGenderDoublesNobody)
{
    struct Case {
        const char* what;
        const char* first;
        const char* second;
        Texts persons; // "surname,first gender year" in record order
        Texts entries; // "person/event/time", the person by its place
        int32_t corrected;
        Texts unfit;
    };
    const Case cases[] = {
        {"the same registration id",
         "PNMELDUNG: Meier, Kim;123456;10;W;2010;;;GER;;;\r\nSTARTPN: 10;1;00:01:05,00;\r\n"
         "PNMELDUNG: Gross, Ida;222222;11;W;2011;;;GER;;;\r\nSTARTPN: 11;1;00:01:06,00;\r\n",
         "PNMELDUNG: Meier, Kim;123456;10;M;2010;;;GER;;;\r\nSTARTPN: 10;1;00:01:05,00;\r\n"
         "STARTPN: 10;2;00:01:20,00;\r\n"
         "PNMELDUNG: Gross, Ida;222222;11;W;2011;;;GER;;;\r\nSTARTPN: 11;1;00:01:06,00;\r\n",
         {"Meier,Kim M 2010", "Gross,Ida W 2011"},
         {"1/1/650000", "2/1/660000", "1/2/800000"},
         1,
         {"Meier, Kim: 1"}},
        {"no registration id",
         "PNMELDUNG: Meier, Kim;0;10;W;2010;;;GER;;;\r\nSTARTPN: 10;1;00:01:05,00;\r\n"
         "PNMELDUNG: Gross, Ida;0;11;W;2011;;;GER;;;\r\nSTARTPN: 11;1;00:01:06,00;\r\n",
         "PNMELDUNG: Meier, Kim;0;10;M;2010;;;GER;;;\r\nSTARTPN: 10;1;00:01:05,00;\r\n"
         "STARTPN: 10;2;00:01:20,00;\r\n"
         "PNMELDUNG: Gross, Ida;0;11;W;2011;;;GER;;;\r\nSTARTPN: 11;1;00:01:06,00;\r\n",
         {"Meier,Kim M 2010", "Gross,Ida W 2011"},
         {"1/1/650000", "2/1/660000", "1/2/800000"},
         1,
         {"Meier, Kim: 1"}},
        {"namesakes of either gender in the file, one of them in the meet",
         "PNMELDUNG: Meier, Kim;0;10;W;2010;;;GER;;;\r\nSTARTPN: 10;1;00:01:05,00;\r\n",
         "PNMELDUNG: Meier, Kim;0;10;M;2010;;;GER;;;\r\nSTARTPN: 10;2;00:01:20,00;\r\n"
         "PNMELDUNG: Meier, Kim;0;11;W;2010;;;GER;;;\r\nSTARTPN: 11;1;00:01:05,00;\r\n",
         {"Meier,Kim W 2010", "Meier,Kim M 2010"},
         {"1/1/650000", "2/2/800000"},
         0,
         {}},
        {"namesakes of either gender in the meet",
         "PNMELDUNG: Meier, Kim;0;10;W;2010;;;GER;;;\r\nSTARTPN: 10;1;00:01:05,00;\r\n"
         "PNMELDUNG: Meier, Kim;0;11;M;2010;;;GER;;;\r\nSTARTPN: 11;2;00:01:20,00;\r\n",
         "PNMELDUNG: Meier, Kim;0;10;M;2010;;;GER;;;\r\nSTARTPN: 10;5;00:01:30,00;\r\n",
         {"Meier,Kim W 2010", "Meier,Kim M 2010"},
         {"1/1/650000", "2/2/800000", "2/1A/900000"},
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int table : {TBL_WKVEREIN, TBL_WKPERSON, TBL_WKMELD})
            dbDeleteTableFiles(table, nullptr);
        personRelease();
        const std::string head = "FORMAT: Vereinsmeldeliste;7;\r\n"
                                 "ERZEUGER: Test;1.0;test@example.org;\r\n"
                                 "VERANSTALTUNG: Pokal;Stadt;25;AUTOMATISCH;\r\n"
                                 "ABSCHNITT: 1;14.03.2026;10:00;N;\r\n"
                                 "WETTKAMPF: 1;V;1;1;100;F;GL;W;;;\r\n"
                                 "VEREIN: SV Nord;1234;5;GER;\r\n";
        readList(head + c.first + "DATEIENDE\r\n");
        impStoreEntries(takeClub(), &import, nullptr);
        readList(head + c.second + "DATEIENDE\r\n");
        const std::vector<ImportRow> rows = takeClub(true);
        const std::string notice = impLeftOutNotice(rows, &import, 0);
        uiDoubleAnswer(26680, 1);
        ImportStoreReport report;
        EXPECT_GE(impStoreEntries(rows, &import, &report), 0);
        EXPECT_EQ(report.gendersCorrected, c.corrected);
        EXPECT_EQ(report.unfitEntries, c.unfit);
        if (c.corrected > 0) {
            EXPECT_NE(notice.find("Für 1 Personen nennt die Datei ein anderes Geschlecht"),
                      std::string::npos)
                << notice;
            EXPECT_NE(notice.find("1 ihrer Meldungen sind dann in Wettkämpfen des anderen "
                                  "Geschlechts:\r\n    Meier, Kim: 1\r\n"),
                      std::string::npos)
                << notice;
        } else {
            EXPECT_EQ(notice.find("Geschlecht"), std::string::npos) << notice;
        }
        const Placed placed = byPlace();
        EXPECT_EQ(placed.persons, c.persons);
        EXPECT_EQ(placed.entries, c.entries);
    }
}

// Names in a script that the meet's code page lacks are transliterated as
// they are read, so that two athletes or clubs of a file stay two (as '?'
// for every letter, "Лебедев Михаил" and "Дроздов Кирилл" were one).
TEST_F(EntryTake, NamesOfAnotherScriptStayApart)
{
    const std::string athlete = "<ATHLETE lastname=\"%s\" firstname=\"%s\" gender=\"M\" "
                                "birthdate=\"2008-01-01\"><ENTRIES><ENTRY eventid=\"102\" "
                                "entrytime=\"00:01:20.00\"/></ENTRIES></ATHLETE>";
    const auto person = [&athlete](const char* last, const char* first) {
        std::string text = athlete;
        text.replace(text.find("%s"), 2, last);
        text.replace(text.find("%s"), 2, first);
        return text;
    };
    // Clubs "Динамо" and "Звезда"; athletes "Лебедев Михаил", "Дроздов
    // Кирилл" and "Иванов Пётр" (the source's texts are code page 1252).
    folder.write(
        "meldung.lef",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LENEX version=\"3.0\"><MEETS><MEET "
        "name=\"Cup\"><SESSIONS><SESSION number=\"1\"><EVENTS><EVENT eventid=\"102\" "
        "number=\"2\"/></EVENTS></SESSION></SESSIONS><CLUBS>"
        "<CLUB name=\"\xD0\x94\xD0\xB8\xD0\xBD\xD0\xB0\xD0\xBC\xD0\xBE\" "
        "nation=\"RUS\"><ATHLETES>" +
            person("\xD0\x9B\xD0\xB5\xD0\xB1\xD0\xB5\xD0\xB4\xD0\xB5\xD0\xB2",
                   "\xD0\x9C\xD0\xB8\xD1\x85\xD0\xB0\xD0\xB8\xD0\xBB") +
            person("\xD0\x94\xD1\x80\xD0\xBE\xD0\xB7\xD0\xB4\xD0\xBE\xD0\xB2",
                   "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBB") +
            "</ATHLETES></CLUB><CLUB name=\"\xD0\x97\xD0\xB2\xD0\xB5\xD0\xB7\xD0\xB4\xD0\xB0\" "
            "nation=\"RUS\"><ATHLETES>" +
            person("\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2",
                   "\xD0\x9F\xD1\x91\xD1\x82\xD1\x80") +
            "</ATHLETES></CLUB></CLUBS></MEET></MEETS></LENEX>\r\n");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round == 0 ? "first import" : "second import");
        impClearEntryImport(&import);
        ASSERT_EQ(lenexReadEntries((folder / "meldung.lef").c_str(), &import), 1);
        while (impClubsLeft(&import) > 0) {
            std::vector<ImportRow> rows = takeClub(true);
            uiDoubleAnswer(26680, 1);
            EXPECT_GE(impStoreEntries(rows, &import, nullptr), 0);
        }
        EXPECT_EQ(readRows(TBL_WKVEREIN, nullptr, 0,
                           [](int t, int32_t n) { return text(t, n, VER_NAME); }),
                  (Texts{"Dinamo", "Zvezda"}));
        Texts names;
        for (const PersonOut& p : persons())
            names.push_back(std::to_string(p.club) + " " + p.name + "," + p.first);
        EXPECT_EQ(names, (Texts{"1 Lebedev,Mikhail", "1 Drozdov,Kirill", "2 Ivanov,Petr"}));
        EXPECT_EQ(entries().size(), 3u);
    }
}

// Two clubs of one file whose names differ only in letters that the
// meet's code page lacks become one text in the meet ("SV Łask" and "SV
// Lask" both "SV Lask"), but stay two clubs, each with its own relay teams
// and entries, in the first import and in the second; with club numbers
// and without.
TEST_F(EntryTake, ClubsOfOneFileWhoseNamesMeetInTheCodePageStayTwo)
{
    struct Case {
        const char* first;  // UTF-8
        const char* second; // UTF-8
        const char* stored; // 1252, both
        bool numbered;
    };
    const Case cases[] = {
        {"SV \xC5\x81"
         "ask",
         "SV Lask", "SV Lask", false},
        {"SV \xC5\x81"
         "ask",
         "SV Lask", "SV Lask", true},
        {"\xD0\xA1\xD0\xBF\xD0\xB0\xD1\x80\xD1\x82\xD0\xB0\xD0\xBA", "Spartak", "Spartak", false},
        {"P\xC5\x82ywacy \xC5\x81"
         "ask",
         "P\xC5\x82ywacy Lask", "Plywacy Lask", false},
        {"P\xC5\x82ywacy \xC5\x81"
         "ask",
         "P\xC5\x82ywacy Lask", "Plywacy Lask", true},
    };
    const auto club = [](const char* name, const char* number, const char* who) {
        std::string text = std::string("<CLUB name=\"") + name + "\"";
        if (number != nullptr)
            text += std::string(" dsvid=\"") + number + "\"";
        text += "><ATHLETES><ATHLETE lastname=\"" + std::string(who) +
                "\" firstname=\"Jan\" gender=\"M\" birthdate=\"2010-01-01\"><ENTRIES><ENTRY "
                "eventid=\"102\" entrytime=\"00:01:20.00\"/></ENTRIES></ATHLETE></ATHLETES>"
                "<RELAYS>";
        for (const char* n : {"1", "2"})
            text += std::string("<RELAY number=\"") + n +
                    "\" gender=\"M\"><ENTRIES><ENTRY eventid=\"103\" "
                    "entrytime=\"00:02:00.00\"/></ENTRIES></RELAY>";
        return text + "</RELAYS></CLUB>";
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.numbered ? " with numbers" : ""));
        for (const int table : {TBL_WKVEREIN, TBL_WKPERSON, TBL_WKMELD})
            dbDeleteTableFiles(table, nullptr);
        personRelease();
        clubRelease();
        folder.write("meldung.lef",
                     "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LENEX version=\"3.0\"><MEETS>"
                     "<MEET name=\"Cup\"><SESSIONS><SESSION number=\"1\"><EVENTS>"
                     "<EVENT eventid=\"102\" number=\"2\"/><EVENT eventid=\"103\" number=\"3\">"
                     "<SWIMSTYLE relaycount=\"4\" distance=\"50\" stroke=\"FREE\"/></EVENT>"
                     "</EVENTS></SESSION></SESSIONS><CLUBS>" +
                         club(c.first, c.numbered ? "3867" : nullptr, "Nowak") +
                         club(c.second, c.numbered ? "3868" : nullptr, "Kowal") +
                         "</CLUBS></MEET></MEETS></LENEX>\r\n");
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round == 0 ? "first import" : "second import");
            impClearEntryImport(&import);
            ASSERT_EQ(lenexReadEntries((folder / "meldung.lef").c_str(), &import), 1);
            while (impClubsLeft(&import) > 0) {
                std::vector<ImportRow> rows = takeClub(true);
                uiDoubleAnswer(26680, 1);
                EXPECT_GE(impStoreEntries(rows, &import, nullptr), 0);
            }
            EXPECT_EQ(readRows(TBL_WKVEREIN, nullptr, 0,
                               [](int t, int32_t n) { return text(t, n, VER_NAME); }),
                      (Texts{c.stored, c.stored}));
            Texts owners; // the club by its place (the ids go on across the cases)
            std::map<int32_t, size_t> place;
            for (const PersonOut& p : persons()) {
                place.emplace(p.club, place.size() + 1);
                owners.push_back(std::to_string(place[p.club]) + " " + p.name + "," + p.first);
            }
            EXPECT_EQ(owners, (Texts{"1 Nowak,Jan", "1 Mannschaft,1.", "1 Mannschaft,2.",
                                     "2 Kowal,Jan", "2 Mannschaft,1.", "2 Mannschaft,2."}));
            EXPECT_EQ(entries().size(), 6u);
        }
    }
}

// A person of the meet is found again by the registration id of the file
// where club and birth year agree and the names agree once marks and case
// are set aside ("Dvořák, Jiří" then "Dvorak, Jiri"); the same id with a
// name spelt otherwise beyond that is a new person, and the notice names
// it. Without id, the names must be the same as before. A person the
// operator chooses to add anew ("Nein" to 26680) is named by no notice.
TEST_F(EntryTake, APersonIsFoundAgainByItsIdWhateverMarksItsNameCarries)
{
    struct Case {
        const char* first;  // person line of the first file
        const char* second; // of the second
        size_t persons;
        bool named;     // the notice and the report name the second file's person
        int answer = 1; // to 26680, when asked
    };
    const Case cases[] = {
        {"Dvor\xE1k, Jir\xED; 123456", "DVORAK, Jiri; 123456", 1, false},
        {"M\xFCller-\xC5se, J\xF6rg; 123456", "Muller Ase, Jorg; 123456", 1, false},
        {"Papadopoulos, Giorgos; 123456", "Papadopoulos, Georgios; 123456", 2, true},
        {"Dvor\xE1k, Jir\xED; 0", "Dvorak, Jiri; 0", 2, false},
        {"Dvor\xE1k, Jir\xED; 123456", "Dvorak, Jiri; 123456", 2, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.second);
        for (const int table : {TBL_WKVEREIN, TBL_WKPERSON, TBL_WKMELD})
            dbDeleteTableFiles(table, nullptr);
        personRelease();
        clubRelease();
        const auto file = [](const char* person, const char* time) {
            return std::string("FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: SV Nord;\r\n"
                               "VNKENNZAHL: 1234;\r\nPNMELDUNG: ") +
                   person + "; M; 2009;\r\nSTARTS: 2; " + time + ";\r\n";
        };
        read(file(c.first, "1:20,00"));
        ASSERT_EQ(impStoreEntries(takeClub(), &import, nullptr), 1);
        read(file(c.second, "1:21,00"));
        const std::vector<ImportRow> rows = takeClub(true);
        const std::string notice = impLeftOutNotice(rows, &import, 0);
        ImportStoreReport preview;
        impPreviewEntries(rows, &import, &preview);
        if (preview.personsTaken > 0)
            uiDoubleAnswer(26680, c.answer);
        ImportStoreReport report;
        EXPECT_GE(impStoreEntries(rows, &import, &report), 0);
        EXPECT_EQ(persons().size(), c.persons);
        EXPECT_EQ(entries().size(), c.persons);
        EXPECT_EQ(notice.find("Papadopoulos, Georgios (ID 123456: Papadopoulos, Giorgos)") !=
                      std::string::npos,
                  c.named)
            << notice;
        EXPECT_EQ(report.otherNames.size(), c.named ? 1u : 0u);
    }
}

// Club names repeat across the country: a club of the meet with another
// number than the file's is never offered for it, whatever its name; one
// with the same number, or without one, still is.
TEST_F(EntryTake, ANamesakeClubWithAnotherNumberIsNotOffered)
{
    read("FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: SC Neptun;\r\nVNKENNZAHL: 3867;\r\n"
         "NATION: GER;\r\n");
    takeClub();
    for (const auto& [number, found] :
         std::vector<std::pair<const char*, int32_t>>{{"3868", 0}, {"3867", 1}, {"", 1}}) {
        SCOPED_TRACE(number);
        read(std::string("FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: SC Neptun;\r\n") +
             (number[0] != 0 ? std::string("VNKENNZAHL: ") + number + ";\r\n" : "") +
             "NATION: GER;\r\n");
        std::vector<ImportRow> rows;
        ASSERT_EQ(impWalkClub(&import, &club, &rows), 1);
        EXPECT_EQ(impFindClub(club, &import), found);
    }
}

// A club without club number is found again by its name as far as the
// meet's field holds it: its second import doubles nothing.
TEST_F(EntryTake, AClubWithALongNameIsFoundAgain)
{
    const std::string file =
        "FORMAT: 5;\r\nVEREINSMELDELISTE:\r\n"
        "VEREIN: Schwimmclub Allschwil und Umgebung von 1932;\r\nNATION: SUI;\r\n"
        "PNMELDUNG: Meier, Anna; ; W; 2010;\r\nSTARTS: 1; 1:05,30; 2; 1:20,00;\r\n"
        "PNMELDUNG: Schulz, Ben; ; M; 2009;\r\nSTARTS: 2; 1:21,00;\r\n"
        "STMELDUNG: 1; 40;\r\nSTARTS: 3; 2:00,00; 4; 2:05,00;\r\n";
    read(file);
    ASSERT_EQ(impStoreEntries(takeClub(), &import, nullptr), 5);
    const Persons persons1 = persons();
    const Texts entries1 = entries();
    ASSERT_EQ(persons1.size(), 4u);

    read(file);
    uiDoubleAnswer(26680, 1);
    std::vector<ImportRow> rows = takeClub(true);
    EXPECT_EQ(import.clubId, 1);
    ImportStoreReport report;
    EXPECT_EQ(impStoreEntries(rows, &import, &report), 0);
    EXPECT_EQ(report.personsTaken, 4);
    EXPECT_EQ(persons(), persons1);
    EXPECT_EQ(entries(), entries1);
    EXPECT_EQ(
        readRows(TBL_WKVEREIN, nullptr, 0, [](int t, int32_t n) { return text(t, n, VER_NAME); }),
        Texts{"Schwimmclub Allschwil und Umgebung von 1"});

    // A name that differs within the field is another club.
    read("FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: Schwimmclub Allschwil und Umgebung;\r\n"
         "NATION: SUI;\r\n");
    impWalkClub(&import, &club, &rows);
    EXPECT_EQ(impFindClub(club, &import), 0);
}

// Namesakes of one club and birth year without ids, imported again: each
// keeps its own entries, told apart by the events and entry times that the
// file gives them; where the file does not tell them apart, nothing of it is
// written onto either and the report says so.
TEST_F(EntryTake, NamesakesAreToldApartByTheirEventsAndTimes)
{
    struct Case {
        const char* what;
        const char* first;  // the two namesakes' STARTS lines, one per line
        const char* second; // the same in the second file
        Texts entries;      // "person/event/time", the person by its place
        int32_t updated, untold, entriesUntold;
    };
    const Case cases[] = {
        {"the same file in the other order",
         "1; 1:05,00;\n1; 1:10,00;",
         "1; 1:10,00;\n1; 1:05,00;",
         {"1/1/650000", "2/1/700000"},
         0,
         0,
         0},
        {"told apart by the other event of one of them",
         "1; 1:05,00; 2; 1:20,00;\n1; 1:05,00;",
         "1; 1:05,00;\n1; 1:05,00; 2; 1:19,00;",
         {"1/1/650000", "1/2/790000", "2/1/650000"},
         1,
         0,
         0},
        {"one sends its time again, the other a new one",
         "1; 1:05,00;\n1; 1:10,00;",
         "1; 1:10,00;\n1; 1:03,00;",
         {"1/1/630000", "2/1/700000"},
         1,
         0,
         0},
        {"times that fit neither",
         "1; 1:05,00;\n1; 1:10,00;",
         "1; 1:07,00;\n1; 1:08,00;",
         {"1/1/650000", "2/1/700000"},
         0,
         2,
         2},
        {"namesakes alike, and one new event the file gives to one of them",
         "1; 1:05,00;\n1; 1:05,00;",
         "1; 1:05,00; 2; 1:20,00;\n1; 1:05,00;",
         {"1/1/650000", "2/1/650000"},
         0,
         2,
         1},
        {"namesakes alike, each with the same new event",
         "1; 1:05,00;\n1; 1:05,00;",
         "1; 1:05,00; 2; 1:20,00;\n1; 1:05,00; 2; 1:20,00;",
         {"1/1/650000", "2/1/650000", "1/2/800000", "2/2/800000"},
         0,
         0,
         0},
    };
    const auto file = [](const std::string& starts) {
        std::string text = "FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: SV Nord;\r\n";
        const size_t cut = starts.find('\n');
        for (const std::string& line : {starts.substr(0, cut), starts.substr(cut + 1)})
            text += "PNMELDUNG: Meier, Kim; ; W; 2010;\r\nSTARTS: " + line + "\r\n";
        return text;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const int table : {TBL_WKVEREIN, TBL_WKPERSON, TBL_WKMELD})
            dbDeleteTableFiles(table, nullptr);
        personRelease();
        read(file(c.first));
        impStoreEntries(takeClub(), &import, nullptr);
        read(file(c.second));
        const std::vector<ImportRow> rows = takeClub(true);
        ImportStoreReport preview;
        impPreviewEntries(rows, &import, &preview);
        uiDoubleAnswer(26680, 1);
        ImportStoreReport report;
        EXPECT_GE(impStoreEntries(rows, &import, &report), 0);
        for (const ImportStoreReport& r : {preview, report}) {
            EXPECT_EQ(r.personsTaken, 2);
            EXPECT_EQ(r.entriesUpdated, c.updated);
            EXPECT_EQ(r.personsUpdated, 0);
            EXPECT_EQ(r.personsUntold, c.untold);
            EXPECT_EQ(r.entriesUntold, c.entriesUntold);
        }
        std::map<int32_t, int> place;
        for (const PersonOut& p : persons())
            place.emplace(p.id, static_cast<int>(place.size()) + 1);
        EXPECT_EQ(place.size(), 2u);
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
    tableClose(s);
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

// A second import that gives years, ids, entry times, entries and a person
// anew, with the N-th file operation failing (once, from then on, and as on
// a full disk): it answers -1 with one box that says the meet is unchanged
// and why (the drive that is full), and the meet (opened again) is as it
// was; or it answers the entries written, and the meet holds all of it.
// When the tables could not all take their places at the commit, the one
// box is the run's own (the meet closes, the next opening completes the
// import): no second box says the meet is unchanged, none is the engine's.
TEST_F(EntryTake, ASecondImportThatFailsLeavesTheMeetAsItWas)
{
    expectBoxes = true;
    const std::string head =
        "FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: SV Nord; VNKENNZAHL: 1234;\r\n";
    read(head + "PNMELDUNG: Meier, Anna; ; W; ;\r\nSTARTS: 1; 1:32,97;\r\n"
                "PNMELDUNG: Schulz, Ben; 111; M; 2009;\r\nSTARTS: 2; 1:20,00;\r\n");
    ASSERT_EQ(impStoreEntries(takeClub(), &import, nullptr), 2);
    read(head + "PNMELDUNG: Meier, Anna; 123456; W; 2010;\r\nSTARTS: 1; 1:29,00; 1A; 1:40,00;\r\n"
                "PNMELDUNG: Schulz, Ben; 222; M; 2009;\r\nSTARTS: 2; 1:19,00;\r\n"
                "PNMELDUNG: Gross, Ida; ; W; 2011;\r\nSTARTS: 1; 1:40,00;\r\n");
    const std::vector<ImportRow> rows = takeClub(true);
    ASSERT_EQ(import.clubId, 1);
    ASSERT_GT(evlNumberOfKey("1A"), 0); // the event list is built before the faults
    // The meet by names (the ids of new persons go on across failed runs).
    const auto meet = [] {
        std::map<int32_t, std::string> names;
        Texts out;
        for (const PersonOut& p : persons()) {
            names[p.id] = p.name;
            out.push_back(p.name + "," + p.first + " " + std::to_string(p.year) + " " +
                          std::to_string(p.number));
        }
        for (const std::string& e : entries()) {
            const size_t slash = e.find('/', 2);
            out.push_back(names[std::stoi(e.substr(2, slash - 2))] + e.substr(slash));
        }
        return out;
    };
    const Texts before = meet();
    const std::string people = folder.read("wkperson.dbf");
    const std::string meld = folder.read("wkmeld.dbf");
    const auto restore = [&] {
        (void)dbRemoveLeftovers(); // a run whose files could not be moved yet
        dbShutdown(0);
        folder.write("wkperson.dbf", people);
        folder.write("wkmeld.dbf", meld);
        dbInit(0, nullptr, folder.path().c_str());
        personRelease();
    };
    uiDoubleAnswer(26680, 1);
    ASSERT_EQ(impStoreEntries(rows, &import, nullptr), 2);
    const Texts after = meet();
    EXPECT_EQ(after,
              (Texts{"Meier,Anna 2010 123456", "Schulz,Ben 2009 222", "Gross,Ida 2011 0",
                     "Meier/1/890000", "Schulz/2/790000", "Meier/1A/1000000", "Gross/1/1000000"}));
    restore();

    int closedRuns = 0; // runs whose tables the next opening put in place
    for (const ImportFault mode : kImportFaults) {
        bool hit = true;
        int failed = 0;
        for (int n = 1; hit && n < 300; ++n) {
            SCOPED_TRACE(std::to_string(n) + importFaultName(mode));
            const std::unique_ptr<CDbfFaultVfs> fault = importFaultVfs(mode);
            reopenMeet(fault.get(), folder.path());
            uiDoubleReset();
            uiDoubleAnswer(26680, 1);
            arm(*fault, mode, n);
            ImportStoreReport report;
            const int32_t written = impStoreEntries(rows, &import, &report);
            hit = fault->faultHit();
            // Committed, but its tables could not all take their places: the
            // meet closed, and the next opening finishes the run.
            const bool closed = dbMeetClosedForList();
            const ShownBoxes shown = ShownBoxes::now();
            // The next opening, without faults.
            reopenMeet(nullptr, folder.path());
            (void)dbRemoveLeftovers();
            personRelease();
            if (written >= 0) {
                EXPECT_EQ(written, 2);
                EXPECT_EQ(report.personsUpdated, 2);
                EXPECT_EQ(report.entriesUpdated, 2);
                EXPECT_TRUE(shown.boxes.empty()) << shown.texts;
                EXPECT_EQ(meet(), after);
            } else if (closed) {
                ++closedRuns;
                EXPECT_EQ(written, -1);
                shown.expectToldOnce(23575, mode == ImportFault::DiskFull, folder.path());
                EXPECT_EQ(meet(), after);
            } else {
                ++failed;
                EXPECT_TRUE(hit);
                EXPECT_EQ(written, -1);
                EXPECT_EQ(report.personsUpdated, 0);
                EXPECT_EQ(report.personsTaken, 0);
                shown.expectToldOnce(26699, mode == ImportFault::DiskFull, folder.path());
                EXPECT_EQ(meet(), before);
            }
            restore();
        }
        EXPECT_FALSE(hit); // the loop reached a run without fault
        EXPECT_GT(failed, 0);
    }
    EXPECT_GT(closedRuns, 0);
    uiDoubleReset();
}

// A new club stored under a fault at any file operation: stored with its
// VerID and nothing told, or one box (26696 with the cause, or the run's
// own when the meet closed for its next opening) and no club, or the club
// once the next opening completed the run. The dialog tells nothing more.
TEST_F(EntryTake, AClubThatCannotBeStoredIsToldOnceWithTheCause)
{
    expectBoxes = true;
    read(kTwoClubs);
    std::vector<ImportRow> rows;
    ASSERT_EQ(impWalkClub(&import, &club, &rows), 1);
    const auto clubs = [] {
        return readRows(TBL_WKVEREIN, nullptr, 0,
                        [](int s, int32_t n) { return text(s, n, VER_NAME); });
    };
    const std::string host = hostPath(folder.path().c_str());
    const auto start = readFileTree(host);
    for (const ImportFault mode : kImportFaults) {
        bool hit = true;
        int failed = 0;
        for (int n = 1; hit && n < 200; ++n) {
            SCOPED_TRACE(std::to_string(n) + importFaultName(mode));
            const std::unique_ptr<CDbfFaultVfs> fault = importFaultVfs(mode);
            reopenMeet(fault.get(), folder.path());
            uiDoubleReset();
            arm(*fault, mode, n);
            import.clubId = 0;
            const int32_t id = impStoreClub(club, &import);
            hit = fault->faultHit();
            const bool closed = dbMeetClosedForList();
            const ShownBoxes shown = ShownBoxes::now();
            reopenMeet(nullptr, folder.path());
            (void)dbRemoveLeftovers();
            clubRelease();
            if (id > 0) {
                EXPECT_TRUE(shown.boxes.empty()) << shown.texts;
                EXPECT_EQ(clubs(), Texts{"SV Nord"});
            } else if (closed) {
                shown.expectToldOnce(23575, mode == ImportFault::DiskFull, folder.path());
                EXPECT_EQ(clubs(), Texts{"SV Nord"});
            } else {
                ++failed;
                shown.expectToldOnce(26696, mode == ImportFault::DiskFull, folder.path());
                EXPECT_TRUE(clubs().empty());
            }
            dbShutdown(0);
            restoreFileTree(host, start);
            dbInit(0, nullptr, folder.path().c_str());
        }
        EXPECT_FALSE(hit); // the loop reached a run without fault
        EXPECT_GT(failed, 0);
    }
    uiDoubleReset();
}

// The dialog's one run of club, persons and entries ends as the club's run
// followed by the entries' run ended (and a new club that nothing came to
// refer to taken out again): the same tables to the byte, the same report,
// the same boxes and the same clubs of the reading. Cases: a new club with
// persons, a relay team and entries; the meet's club sent again with an
// birth year, another entry time and a new person (question 26680
// answered); a new club whose one person the meet holds by id (given the
// file's birth year) and whose one entry lacks its event.
TEST_F(EntryTake, TheClubWithItsEntriesInOneRunStoresWhatTheTwoStepsStored)
{
    const std::string head = "FORMAT: 5;\r\nVEREINSMELDELISTE:\r\n";
    read(head + "VEREIN: SV Nord; VNKENNZAHL: 1234;\r\n" +
         "PNMELDUNG: Huber, Eva; 777; W; ;\r\nSTARTS: 1; 1:09,00;\r\n");
    ASSERT_EQ(impStoreEntries(takeClub(), &import, nullptr), 1);
    clubRelease();
    personRelease();
    const struct {
        const char* name;
        std::string file;
    } cases[] = {
        {"new club", head + "VEREIN: SV Ost; VNKENNZAHL: 4321;\r\n" +
                         "PNMELDUNG: Meier, Anna; 123456; W; 2010;\r\nSTARTS: 1; 1:05,30;\r\n" +
                         "STMELDUNG: 1; 40;\r\nSTARTS: 3; 2:00,00;\r\n"},
        {"the meet's club again",
         head + "VEREIN: SV Nord; VNKENNZAHL: 1234; NATION: GER;\r\n" +
             "PNMELDUNG: Huber, Eva; 777; W; 2011;\r\nSTARTS: 1; 1:08,00;\r\n" +
             "PNMELDUNG: Schulz, Ben; 0; M; 2009;\r\nSTARTS: 2; 1:20,00;\r\n"},
        {"new club without events",
         head + "VEREIN: SV West; VNKENNZAHL: 5678;\r\n" +
             "PNMELDUNG: Huber, Eva; 777; W; 2011;\r\nSTARTS: 9; 1:05,30;\r\n"},
    };
    const std::string host = hostPath(folder.path().c_str());
    dbShutdown(0);
    const auto start = readFileTree(host);
    dbInit(0, nullptr, folder.path().c_str());
    struct Outcome {
        std::map<std::string, std::string> tables;
        std::string report;
        std::vector<std::string> boxes;
        std::vector<int32_t> clubsTaken;
    };
    // Imports the file's club as the dialog does, in two steps or one run.
    const auto take = [&](const std::string& file, bool oneRun) {
        dbShutdown(0);
        restoreFileTree(host, start);
        dbInit(0, nullptr, folder.path().c_str());
        clubRelease();
        personRelease();
        read(file);
        std::vector<ImportRow> rows;
        EXPECT_EQ(impWalkClub(&import, &club, &rows), 1);
        const int32_t found = impFindClub(club, &import);
        import.clubId = found;
        uiDoubleReset();
        uiDoubleAnswer(26680, 1);
        ImportStoreReport report;
        if (oneRun) {
            EXPECT_GE(impStoreClubEntries(club, rows, &import, &report), 0);
        } else {
            EXPECT_GT(impStoreClub(club, &import), 0);
            EXPECT_GE(impStoreEntries(rows, &import, &report), 0);
            if (found == 0 && report.entries == 0 && report.personsAdded == 0) {
                EXPECT_EQ(impDropClub(import.clubId), 1);
            }
            clubRelease();
            personRelease();
        }
        Outcome out;
        for (const UiCall& box : uiDoubleCalls())
            out.boxes.push_back(box.op + " " + std::to_string(box.textId));
        dbShutdown(0);
        for (const auto& [name, bytes] : readFileTree(host))
            if (name.ends_with(".dbf") || name.ends_with(".dbt"))
                out.tables[name] = bytes;
        dbInit(0, nullptr, folder.path().c_str());
        out.report = std::to_string(report.entries) + " " + std::to_string(report.personsAdded) +
                     " " + std::to_string(report.personsTaken) + " " +
                     std::to_string(report.entriesUpdated) + " " +
                     std::to_string(report.personsUpdated) + " " +
                     std::to_string(report.missingEvents.size());
        // The clubs of the reading that the meet holds.
        const std::vector<int32_t> ids =
            readRows(TBL_WKVEREIN, nullptr, 0,
                     [](int slot, int32_t n) { return dbGetNumber(slot, n, VER_ID); });
        for (const int32_t id : import.clubsTaken)
            if (std::find(ids.begin(), ids.end(), id) != ids.end())
                out.clubsTaken.push_back(id);
        return out;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Outcome steps = take(c.file, false);
        const Outcome run = take(c.file, true);
        EXPECT_TRUE(run.tables == steps.tables);
        EXPECT_EQ(run.report, steps.report);
        EXPECT_EQ(run.boxes, steps.boxes);
        EXPECT_EQ(run.clubsTaken, steps.clubsTaken);
    }
    dbShutdown(0);
    restoreFileTree(host, start);
    dbInit(0, nullptr, folder.path().c_str());
}

// The whole import of a club list as the dialog runs it (read, walk,
// look-up, notice, then the club with its persons and entries), with the
// N-th file operation failing (once, from then on, as on a full disk), over
// a meet whose tables stand but whose index files are not yet built (as
// after every opening): the club table's index was built in the meet folder
// at the first look-up, and a failed write of it showed the engine's own box
// ("wkverein.mdx: Indexdatei kann nicht geschrieben werden"), also beside an
// import that went on and completed; a failed run named its copy
// ("_run_wkmeld.dbf, Satz ...") as the cause. A new club was stored first
// and taken out again when its entries failed: under a lasting fault that
// removal failed too, and the club stayed in the meet without persons or
// entries beside a box saying that the meet was unchanged. The file's club
// is the meet's (as after an earlier import) or a new one. Now an import
// either completes with no box, or shows one box whose cause names no
// internal copy, never the engine's box, and leaves the tables of the meet
// as they were to the byte (or, when the meet closed for its next opening,
// completed by that opening).
TEST_F(EntryTake, AnImportFailingAtAnyFileOperationShowsOneBoxInPlainWords)
{
    expectBoxes = true;
    const std::string kPersonsAndEntries =
        "PNMELDUNG: Meier, Anna; 123456; W; 2010;\r\nSTARTS: 1; 1:05,30;\r\n"
        "PNMELDUNG: Schulz, Ben; 0; M; 2009;\r\nSTARTS: 2; 1:20,00;\r\n"
        "STMELDUNG: 1; 40;\r\nSTARTS: 3; 2:00,00;\r\n";
    const std::string kHead = "FORMAT: 5;\r\nVEREINSMELDELISTE:\r\n";
    // The meet holds the club with a person and an entry.
    read("FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: SV Nord; VNKENNZAHL: 1234;\r\n"
         "PNMELDUNG: Huber, Eva; 777; W; 2011;\r\nSTARTS: 1; 1:09,00;\r\n");
    ASSERT_EQ(impStoreEntries(takeClub(), &import, nullptr), 1);
    clubRelease();
    personRelease();
    ASSERT_GT(evlNumberOfKey("3"), 0); // the event list is built before the faults
    const auto meet = [] {
        Texts out = readRows(TBL_WKVEREIN, nullptr, 0,
                             [](int s, int32_t n) { return text(s, n, VER_NAME); });
        for (const PersonOut& p : persons())
            out.push_back(p.name + "," + p.first);
        for (const std::string& e : entries())
            out.push_back(e);
        return out;
    };
    const std::string host = hostPath(folder.path().c_str());
    // The tables of the club entry import as their files hold them.
    const auto tables = [&host] {
        std::map<std::string, std::string> files;
        for (const auto& [name, bytes] : readFileTree(host))
            for (const char* table : {"wkverein.dbf", "wkperson.dbf", "wkmeld.dbf"})
                if (name == table)
                    files[name] = bytes;
        return files;
    };
    const Texts before = meet();
    // Returns 1 when every club was taken, 0 when a store failed.
    const auto importFile = [&] {
        personRelease();
        clubRelease();
        impClearEntryImport(&import);
        import.formatVersion = 5;
        if (dsvScanEntryFile((folder / "meldung.txt").c_str(), nullptr, &import, DsvKeywordTable,
                             kDsvKeywordCount) != 1)
            return 0;
        std::vector<ImportRow> rows;
        while (impWalkClub(&import, &club, &rows) == 1) {
            const int32_t found = impFindClub(club, &import);
            (void)impLeftOutNotice(rows, &import, impClubsLeft(&import));
            import.clubId = found;
            ImportStoreReport report;
            if (impStoreClubEntries(club, rows, &import, &report) < 0)
                return 0;
        }
        return 1;
    };
    for (const char* clubLine :
         {"VEREIN: SV Nord; VNKENNZAHL: 1234;\r\n", "VEREIN: SV Ost; VNKENNZAHL: 4321;\r\n"}) {
        SCOPED_TRACE(clubLine);
        folder.write("meldung.txt", kHead + clubLine + kPersonsAndEntries);
        dbShutdown(0);
        const auto start = readFileTree(host);
        const auto startTables = tables();
        ASSERT_EQ(startTables.size(), 3u);
        dbInit(0, nullptr, folder.path().c_str());
        ASSERT_EQ(importFile(), 1);
        const Texts after = meet();
        ASSERT_NE(after, before);
        dbShutdown(0);
        restoreFileTree(host, start);
        dbInit(0, nullptr, folder.path().c_str());
        personRelease();
        clubRelease();
        ASSERT_EQ(meet(), before);

        int result = 0;
        int failed = 0;
        importFaultLoop(
            folder.path(), [&] { result = importFile(); },
            [&](const ImportFaultOutcome& outcome) {
                personRelease();
                clubRelease();
                const ShownBoxes& shown = outcome.shown;
                for (const UiCall& box : shown.boxes) {
                    EXPECT_NE(box.op, "msgBoxText") << "the engine's own box\n" << shown.texts;
                    EXPECT_EQ(box.text.find("_run_"), std::string::npos) << shown.texts;
                }
                if (result == 1) {
                    EXPECT_TRUE(shown.boxes.empty()) << shown.texts;
                    EXPECT_EQ(meet(), after);
                } else if (outcome.closed) {
                    // The run that closed the meet is completed by the next
                    // opening; the import ended there.
                    EXPECT_EQ(shown.boxes.size(), 1u) << shown.texts;
                    EXPECT_EQ(meet(), after) << shown.texts;
                } else {
                    ++failed;
                    ASSERT_EQ(shown.boxes.size(), 1u) << shown.texts;
                    shown.expectToldOnce(shown.boxes[0].textId,
                                         outcome.mode == ImportFault::DiskFull, folder.path());
                    EXPECT_EQ(meet(), before) << shown.texts;
                    EXPECT_TRUE(tables() == startTables) << shown.texts;
                }
            });
        EXPECT_GT(failed, 0);
    }
}

// ---- The real files -------------------------------------------------------

// Every club of every real DSV and Lenex file of the shared data (a copy of
// another file once) taken into a meet of the file's events (each club
// found as the dialog finds it), and the file taken again with the persons
// of the meet: the counts of the first import are those below, the second
// changes none of them and leaves no person with an event twice.
class EntryTakeRealFiles : public EventMeet {
  protected:
    void TearDown() override
    {
        impClearEntryImport(&import);
        personRelease();
        clubRelease();
        EventMeet::TearDown();
    }

    // The meet's events: the keys of the file's entries, relays where a
    // relay team holds the entry.
    void eventsOfTheFile()
    {
        std::map<std::string, bool> keys; // key -> relay
        int owner = 0;
        for (import.cursor = 0; import.cursor < import.itemCount; ++import.cursor) {
            const int keyword = impCurrentItemKeyword(&import);
            int length = 0;
            const char* text = impLockItemText(&import, &length);
            const std::string line(text, static_cast<size_t>(length));
            impUnlockItemText(&import);
            if (keyword == DSVKW_PERSON || keyword == DSVKW_RELAY)
                owner = keyword;
            if (keyword == DSVKW_STARTS)
                for (const EntryStart& start : impParseStarts(line.c_str()))
                    if (!start.event.empty())
                        keys[start.event] = keys[start.event] || owner == DSVKW_RELAY;
        }
        import.cursor = 0;
        std::vector<EventSpec> specs;
        for (const auto& [key, relay] : keys)
            specs.push_back({.key = key, .legs = relay ? 4 : 0, .gender = relay ? 3 : 1});
        if (!specs.empty())
            events(specs);
        evlRelease();
    }

    // Every club of the import into the meet; false when a store fails.
    bool takeAll()
    {
        import.cursor = 0;
        while (impClubsLeft(&import) > 0) {
            ImportClub club;
            std::vector<ImportRow> rows;
            if (impWalkClub(&import, &club, &rows) != 1)
                return false;
            import.clubId = impFindClub(club, &import);
            if (impStoreClub(club, &import) <= 0)
                return false;
            ImportStoreReport preview;
            impPreviewEntries(rows, &import, &preview);
            if (preview.personsTaken > 0)
                uiDoubleAnswer(26680, 1);
            if (impStoreEntries(rows, &import, nullptr) < 0)
                return false;
        }
        return true;
    }

    struct Counts {
        size_t clubs = 0, persons = 0, entries = 0;
        bool operator==(const Counts&) const = default;
        friend std::ostream& operator<<(std::ostream& o, const Counts& c)
        {
            return o << c.clubs << " clubs, " << c.persons << " persons, " << c.entries
                     << " entries";
        }
    };
    static Counts counts()
    {
        const auto rows = [](int table) {
            return readRows(table, nullptr, 0, [](int, int32_t) { return 0; }).size();
        };
        return {rows(TBL_WKVEREIN), rows(TBL_WKPERSON), rows(TBL_WKMELD)};
    }

    EntryImport import{};
};

TEST_F(EntryTakeRealFiles, EveryFileTakenTwiceDoublesNothing)
{
#ifdef _WIN32
    hangGuardLimit(600); // a run per club and import, each ending by itself
#endif
    struct Known {
        const char* name;
        size_t clubs, persons, entries;
    };
    // Persons count person and relay team records; Lenex result files give
    // athletes without entries.
    const Known known[] = {
        {"dsv_2025-01-04-Meppen-SVHaren-Me.dsv7", 1, 27, 101},
        {"dsv_2025-01-26-Wilhelms-SVHaren-Me.dsv7", 1, 4, 8},
        {"dsv_2025-03-08-Oldenbur-SVHaren-Me.dsv7", 1, 3, 16},
        {"dsv_2025-03-30-Braunsch-SVHaren-Me.dsv7", 1, 6, 21},
        {"dsv_2025-04-27-Hannover-SVHaren-Me.dsv7", 1, 3, 27},
        {"dsv_2025-05-25-Bremen-SVHaren-Me.dsv7", 1, 1, 7},
        {"dsv_2025-05-25-Twist-SVHaren-Me.dsv7", 1, 22, 119},
        {"dsv_2025-06-22-Dalum-SVHaren-Me.dsv7", 1, 3, 9},
        {"dsv_2025-08-23-Twist-SVHaren-Me.dsv7", 1, 6, 28},
        {"dsv_2025-09-06-48488Ems-SVHaren-Me.dsv7", 1, 5, 23},
        {"dsv_2025-09-07-Meppen-SVHaren-Me.dsv7", 1, 16, 53},
        {"dsv_2025-09-28-Osnabrue-SVHaren-Me.dsv7", 1, 9, 55},
        {"dsv_2025-10-03-Hallenba-SVHaren-Me.dsv7", 1, 3, 20},
        {"dsv_2025-11-09-Hannover-SVHaren-Me.dsv7", 1, 2, 15},
        {"dsv_2025-11-23-Papenbur-SVHaren-Me.dsv7", 1, 13, 33},
        {"dsv_2026-01-10-Meppen-SVHaren-Me.dsv7", 1, 27, 79},
        {"dsv_2026-02-22-Meppen-SVHaren-Me.dsv7", 1, 22, 93},
        {"dsv_2026-03-01-Duisburg-SVHaren-Me.dsv7", 1, 2, 10},
        {"dsv_2026-03-15-Osnabrue-SVHaren-Me.dsv7", 1, 10, 62},
        {"dsv_2026-05-10-Braunsch-SVHaren-Me.dsv7", 1, 1, 2},
        {"dsv_2026-06-20-Soegel-SVHaren-Me.dsv7", 1, 15, 73},
        {"dsv_2026-06-27-Quakenbr-SVHaren-Me.dsv7", 1, 5, 34},
        {"dsv_2026-06-28-Gera-SVHaren-Me.dsv7", 1, 1, 4},
        {"js-lenex_Meet-Ausschreibung.lef", 9, 158, 0},
        {"js-lenex_Meldeliste STG.lxf", 1, 7, 21},
        {"js-lenex_Results(10).lxf", 6, 121, 0},
        {"js-lenex_Results(11).lxf", 42, 446, 0},
        {"js-lenex_STKP_BirsPlausch_Meldungen.lxf", 1, 20, 72},
        {"js-lenex_meeting-LouisGolay-2021.lxf", 9, 304, 0},
        {"js-lenex_plauschwettkampf-resultate.lxf", 4, 46, 0},
        {"js-lenex_results(13).lxf", 100, 498, 0},
        {"lenex-java_example-entries.lef", 44, 143, 537},
        {"lenex-java_example-results.lef", 44, 136, 0},
    };
    int files = 0;
    std::set<std::string> seen; // the lines of the files taken
    for (const char* folder : {"dsv", "lenex"}) {
        const std::string dir = kDataDir.empty() ? "" : kDataDir + "/" + folder;
        std::vector<std::string> names = hostListFiles(dir.c_str());
        std::sort(names.begin(), names.end());
        for (const std::string& name : names) {
            SCOPED_TRACE(name);
            const std::string path = dir + "/" + name;
            const bool lenex = std::string(folder) == "lenex";
            const auto readFile = [&] {
                impClearEntryImport(&import);
                return lenex ? lenexReadEntries(path.c_str(), &import)
                             : impReadEntryPath(path.c_str(), &import, nullptr);
            };
            if (readFile() != 1)
                continue;
            // A file that gives the lines of one before it (a zipped copy of
            // a plain file) is taken once.
            std::string lines;
            for (import.cursor = 0; import.cursor < import.itemCount; ++import.cursor) {
                int length = 0;
                const char* text = impLockItemText(&import, &length);
                lines += std::to_string(impCurrentItemKeyword(&import)) + ":" +
                         std::string(text, static_cast<size_t>(length)) + "\n";
                impUnlockItemText(&import);
            }
            import.cursor = 0;
            if (!seen.insert(lines).second) {
                std::printf("%-56s as a file before\n", name.c_str());
                continue;
            }
            ++files;
            for (const int table : {TBL_WKDEF, TBL_WKVEREIN, TBL_WKPERSON, TBL_WKMELD})
                dbDeleteTableFiles(table, nullptr);
            personRelease();
            clubRelease();
            eventsOfTheFile();
            ASSERT_TRUE(takeAll());
            const Counts first = counts();
            std::printf("%-56s %zu clubs, %zu persons, %zu entries\n", name.c_str(), first.clubs,
                        first.persons, first.entries);
            const auto k = std::find_if(std::begin(known), std::end(known),
                                        [&name](const Known& f) { return name == f.name; });
            ASSERT_NE(k, std::end(known)) << "a file without counts";
            EXPECT_EQ(first, (Counts{k->clubs, k->persons, k->entries}));
            ASSERT_EQ(readFile(), 1);
            ASSERT_TRUE(takeAll());
            EXPECT_EQ(counts(), first);
            const Texts owned = readRows(TBL_WKMELD, nullptr, 0, [](int t, int32_t n) {
                return std::to_string(dbGetNumber(t, n, MEL_PERSON)) + "/" + text(t, n, MEL_EVENT);
            });
            EXPECT_EQ(std::set<std::string>(owned.begin(), owned.end()).size(), owned.size());
        }
    }
    if (files == 0)
        GTEST_SKIP() << "no real files in " << kDataDir;
    EXPECT_EQ(files, static_cast<int>(std::size(known)));
    EXPECT_TRUE(uiDoubleCalls("msgBox").empty());
}

} // namespace
