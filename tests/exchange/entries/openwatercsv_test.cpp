// The open-water CSV import: the readers of one column, a race time and a
// race name as tables of cases (hours in times, kilometres, "Mixed"); the
// header's column names with the ini file's own; a file in UTF-8 and in
// 1252; the import's clubs, athletes, entries and times, with the rows it
// cannot place listed instead of events made for them; only the events
// that receive rows have their heats built again, and results typed since
// are named in the question before they are replaced; a second import
// that only rewrites the times; files that cannot be used (UTF-16, zero
// bytes, a header alone) and lines whose quote is not closed, each with its
// message; a file of 5,000 rows; and a write that fails at any file
// operation leaves the meet as it was.
#include "base/files/hostpath.h"
#include "base/settings/ini.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/runtables.h"
#include "db/upgrade.h"
#include "exchange/entries/openwatercsv.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/exchange/entries/failure_boxes.h"
#include "tests/support/file_tree.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Texts = std::vector<std::string>;

TEST(OpenWaterCsvText, TimesInEveryFormTheFileMayCarry)
{
    const struct {
        const char* text;
        SwimTime time;
    } cases[] = {
        {"1:02:03", 37230000}, // hours, minutes, seconds: the usual net time
        {"01:02:03,45", 37234500},
        {"1:02:03.4", 37234000},
        {"62:03,5", 37235000}, // minutes beyond the hour
        {"2:03", 1230000},
        {"45,3", 453000},
        {" 0:58:59.1234 ", 35391234},
        {"", 0},
        {"   ", 0},
        {"DNF", -1},
        {"1:60:00", -1}, // no 60th minute
        {"1:02:03:04", -1},
        {"1:02,3:04", -1},
        {"12,34567", -1},
        {"1.02.03", -1},
        {"1:2:3x", -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(expOpenWaterCsvTime(c.text), c.time) << c.text;
}

TEST(OpenWaterCsvText, RaceNamesGiveLegsMetresAndGender)
{
    const struct {
        const char* name;
        bool read;
        int32_t legs, distance;
        char gender;
    } cases[] = {
        {"5 km Frauen", true, 1, 5000, 'W'},
        {"4x1250m Mixed", true, 4, 1250, 'X'},
        {"10km Herren", true, 1, 10000, 'M'},
        {"2,5 km", true, 1, 2500, 'X'},
        {"0.75km Damen", true, 1, 750, 'W'},
        {"1500 m Freistil Männer", true, 1, 1500, 'M'},
        {"3*500m W", true, 3, 500, 'W'},
        // The gender wherever it stands; "." before three digits of metres
        // is a thousands mark.
        {"Frauen 5 km", true, 1, 5000, 'W'},
        {"5.000 m Frauen", true, 1, 5000, 'W'},
        {"Herren 4 x 1.250 m", true, 4, 1250, 'M'},
        {"Damen 10.000m", true, 1, 10000, 'W'},
        {"Mixed-Staffel 4x1250m", true, 4, 1250, 'X'},
        {"2.5 km Männer", true, 1, 2500, 'M'},
        {"1,500 km", true, 1, 1500, 'X'},
        {"Jedermann", false, 0, 0, 0},
        {"", false, 0, 0, 0},
    };
    for (const auto& c : cases) {
        OpenWaterRace race;
        EXPECT_EQ(expOpenWaterRaceOfName(c.name, &race), c.read) << c.name;
        if (!c.read)
            continue;
        EXPECT_EQ(race.legs, c.legs) << c.name;
        EXPECT_EQ(race.distance, c.distance) << c.name;
        EXPECT_EQ(race.gender, c.gender) << c.name;
    }
}

TEST(OpenWaterCsvText, CleaningAColumn)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"  \"Meier;  Anna\"  ", "Meier; Anna"},
        {"a\t\t b", "a\tb"},
        {"   ", ""},
        {"\"\"", ""},
        {"x", "x"},
    };
    for (const auto& c : cases) {
        std::string text = c.in;
        const int n = expOpenWaterCsvCleanField(text.data());
        EXPECT_EQ(std::string(text.c_str()), c.out) << c.in;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.out))) << c.in;
    }
}

TEST(OpenWaterCsvText, TheHeaderNamesTheColumns)
{
    auto columns = expOpenWaterCsvColumns();
    const OpenWaterRowSet set =
        expOpenWaterCsvParse("run_no;MATCH_NAME;surname;name;x;run_no;netto_time\r\n"
                             "7;5 km Frauen;\"Meier;Schulz\";Anna;;W5;1:02:03\r\n"
                             "\r\n"
                             "8;5 km Frauen;Kurz\n",
                             columns);
    ASSERT_EQ(set.rows.size(), 3u); // the empty line is a row too
    const OpenWaterRow& row = set.rows[0];
    EXPECT_EQ(row[6], "7");              // the first run_no is "Rennen"
    EXPECT_EQ(row[OWC_EVENT_KEY], "W5"); // the second the event key
    EXPECT_EQ(row[OWC_RACE], "5 km Frauen");
    EXPECT_EQ(row[OWC_LAST_NAME], "Meier;Schulz");
    EXPECT_EQ(row[OWC_NET_TIME], "1:02:03");
    EXPECT_EQ(set.rows[1][OWC_RACE], "");
    EXPECT_EQ(set.rows[2][OWC_LAST_NAME], "Kurz");
    EXPECT_EQ(set.rows[2][OWC_NET_TIME], "");

    // A name from the ini file replaces the default of its field only.
    columns[OWC_LAST_NAME] = "Nachname";
    const OpenWaterRowSet own = expOpenWaterCsvParse("surname;Nachname;name\r\nA;B;C\r\n", columns);
    EXPECT_EQ(own.rows[0][OWC_LAST_NAME], "B");
    EXPECT_EQ(own.rows[0][OWC_FIRST_NAME], "C");
}

TEST(OpenWaterCsvText, Utf8And1252ReadAlike)
{
    const auto columns = expOpenWaterCsvColumns();
    const std::string header = "surname;name\r\n";
    for (const std::string& bytes : {header + "M\xC3\xBCller;J\xC3\xB6rg\r\n",
                                     "\xEF\xBB\xBF" + header + "M\xC3\xBCller;J\xC3\xB6rg\r\n",
                                     header + "M\xFCller;J\xF6rg\r\n"}) {
        const OpenWaterRowSet set = expOpenWaterCsvParse(bytes, columns);
        ASSERT_EQ(set.rows.size(), 1u);
        EXPECT_EQ(set.rows[0][OWC_LAST_NAME], "M\xFCller");
        EXPECT_EQ(set.rows[0][OWC_FIRST_NAME], "J\xF6rg");
    }
    // 1252 bytes from 0xF5 on begin no UTF-8 sequence: a text that is not
    // UTF-8 throughout stays 1252, also where a part of it would pass.
    for (const std::string& last : {std::string("D\xFF\xA9\xAEr"), std::string("D\xF5\x80\x80r"),
                                    std::string("M\xC3\xBCller D\xFF\xA9\xAEr")}) {
        const OpenWaterRowSet set = expOpenWaterCsvParse(header + last + ";Eva\r\n", columns);
        ASSERT_EQ(set.rows.size(), 1u);
        EXPECT_EQ(set.rows[0][OWC_LAST_NAME], last);
    }
}

class OpenWaterImport : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        setMeet(3, 8, 25);
        events({{.key = "1", .length = 5000, .gender = 2},
                {.key = "2", .length = 5000, .gender = 1},
                {.key = "3", .legs = 4, .length = 1250, .gender = 3}});
        uiDoubleReset();
    }
    void TearDown() override
    {
        personRelease();
        clubRelease();
        iniSetPath(nullptr);
        EventMeet::TearDown();
    }

    int32_t run(const std::string& text, const std::string& race, int32_t event)
    {
        folder.write("race.csv", text);
        int32_t imported = -1;
        OpenWaterRowSet* set =
            expOpenWaterCsvRead((folder / "race.csv").c_str(),
                                [&](const OpenWaterRowSet&, std::string* name, int32_t* position) {
                                    *name = race;
                                    *position = event;
                                    return true;
                                },
                                &imported);
        expOpenWaterCsvFree(set);
        return imported;
    }

    static Texts clubs()
    {
        return readRows(TBL_WKVEREIN, nullptr, 0, [](int s, int32_t n) {
            return std::to_string(dbGetNumber(s, n, VER_ID)) + "/" + text(s, n, VER_NAME);
        });
    }
    static Texts persons()
    {
        return readRows(TBL_WKPERSON, nullptr, 0, [](int s, int32_t n) {
            return std::to_string(dbGetNumber(s, n, PER_ID)) + "/" +
                   std::to_string(dbGetNumber(s, n, PER_CLUB)) + "/" + text(s, n, PER_LAST_NAME) +
                   "," + text(s, n, PER_FIRST_NAME) + "/" + text(s, n, PER_GENDER) + "/" +
                   std::to_string(dbGetNumber(s, n, PER_BIRTH_YEAR));
        });
    }
    static Texts entries()
    {
        return readRows(TBL_WKMELD, nullptr, 0, [](int s, int32_t n) {
            return std::to_string(dbGetNumber(s, n, MEL_CLUB)) + "/" +
                   std::to_string(dbGetNumber(s, n, MEL_PERSON)) + "/" + text(s, n, MEL_EVENT) +
                   "/" + std::to_string(dbGetNumber(s, n, MEL_TIME));
        });
    }
    // The result table of the key: "person/time" of every row.
    static Texts results(const char* key)
    {
        return readRows(TBL_WR, key, 0, [](int s, int32_t n) {
            return std::to_string(dbGetNumber(s, n, RES_PERSON)) + "/" +
                   std::to_string(dbGetNumber(s, n, RES_TIME));
        });
    }
    // Types a result for the person into the key's heats, as result entry
    // does: a time, or a result type.
    static void typeResult(const char* key, int32_t person, SwimTime time, int32_t type = 0)
    {
        const int slot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, key);
        ASSERT_GE(slot, 0);
        bool found = false;
        for (int32_t n = 1; n <= dbRecordCount(slot); ++n)
            if (dbGetNumber(slot, n, RES_PERSON) == person) {
                found = true;
                ASSERT_EQ(dbWriteNumber(slot, n, RES_TIME, time), n);
                ASSERT_EQ(dbWriteNumber(slot, n, RES_TYPE, type), n);
            }
        tableClose(slot);
        EXPECT_TRUE(found) << person;
    }
    static int32_t eventCount()
    {
        return static_cast<int32_t>(
            readRows(TBL_WKDEF, nullptr, 0, [](int, int32_t n) { return n; }).size());
    }
};

TEST_F(OpenWaterImport, TheIniFileNamesTheColumnsItGives)
{
    folder.write("Tavena.ini", "[Base]\r\nx=1\r\n[CsvFreiwasser]\r\nNachname=Familienname\r\n");
    iniSetPath((folder / "Tavena.ini").c_str());
    const auto columns = expOpenWaterCsvColumns();
    EXPECT_EQ(columns[OWC_LAST_NAME], "Familienname");
    EXPECT_EQ(columns[OWC_FIRST_NAME], "name");
    EXPECT_EQ(columns[OWC_EVENT_KEY], "run_no");
    iniSetPath(nullptr);
    EXPECT_EQ(expOpenWaterCsvColumns()[OWC_LAST_NAME], "surname");
}

const char kRace[] =
    "match_name;surname;name;gender;birth;team_name;brutto_time;netto_time;run_no;run_no\r\n"
    "5 km Frauen;Meier;Anna;F;1990;SV Nord;1:05:00;1:02:03;1;\r\n"
    "5 km Frauen;Kurz;Eva;W;1985;SC Sued;1:10:00,5;;1;\r\n"        // gross time only
    "5 km Frauen;Lang;Ida;W;1992;SV Nord;;;1;\r\n"                 // no time at all
    "5 km Frauen;Huber;Ute;W;1991;sv nord;DNF;DNF;1;\r\n"          // no time: left out
    "5 km Frauen;Graf;Lea;W;1993;SV Nord;1:20:00;1:19:00;1;99\r\n" // no event 99: by the name
    "5 km Männer;Schulz;Ben;M;1980;SV Nord;;0:59:00;1;\r\n";       // another race

TEST_F(OpenWaterImport, TheChosenRaceBecomesEntriesWithTheirTimes)
{
    EXPECT_EQ(run(kRace, "5 KM FRAUEN", 2), 2);
    EXPECT_EQ(clubs(), (Texts{"1/SV Nord", "2/SC Sued"}));
    EXPECT_EQ(persons(), (Texts{"1/1/Meier,Anna/W/1990", "2/2/Kurz,Eva/W/1985",
                                "3/1/Lang,Ida/W/1992", "4/1/Graf,Lea/W/1993"}));
    EXPECT_EQ(entries(), (Texts{"1/1/2/37230000", "2/2/2/42005000", "1/3/2/0", "1/4/2/47400000"}));
    // The operator reads which row stayed out and why.
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("1 Zeilen"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("Zeile 5: Huber, Ute: keine gültige Zeit ('DNF')"),
              std::string::npos)
        << boxes[0].text;
    // The heats of the chosen event hold the times as results.
    const Texts results = readRows(TBL_WR, "2", 0, [](int s, int32_t n) {
        return std::to_string(dbGetNumber(s, n, RES_PERSON)) + "/" +
               std::to_string(dbGetNumber(s, n, RES_TIME));
    });
    EXPECT_NE(std::find(results.begin(), results.end(), "1/37230000"), results.end());
}

TEST_F(OpenWaterImport, ARaceNameFindsAnEventOnlyWhenTheMeetHasIt)
{
    // The key names no event: the race name finds the 4x1250 m mixed relay;
    // an empty key takes the chosen event.
    const std::string text = "match_name;surname;name;team_name;netto_time;run_no;run_no\r\n"
                             "4x1250m Mixed;Team;A;SV Nord;1:30:00;1;R7\r\n"
                             "4x1250m Mixed;Team;B;SV Nord;1:31:00;1;\r\n";
    EXPECT_EQ(run(text, "4x1250m Mixed", 1), 1);
    EXPECT_EQ(entries(), (Texts{"1/1/3/54000000", "1/2/1/54600000"}));

    // A race the meet has no event for: the row is listed, no event is made;
    // with no row taken the chosen event's heats are not built again.
    const int32_t events = eventCount();
    uiDoubleReset();
    EXPECT_EQ(run("match_name;surname;name;team_name;netto_time;run_no;run_no\r\n"
                  "3 km Jugend;Jung;Tim;SV Nord;0:40:00;1;J3\r\n",
                  "3 km Jugend", 1),
              0);
    EXPECT_EQ(eventCount(), events);
    EXPECT_EQ(entries().size(), 2u);
    std::vector<UiCall> boxes;
    for (const UiCall& call : uiDoubleCalls("msgBoxFormat"))
        if (call.textId == 13591)
            boxes.push_back(call);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("Zeile 2: Jung, Tim: kein Wettkampf der Veranstaltung passt "
                                 "(WkNr 'J3')"),
              std::string::npos)
        << boxes[0].text;
}

// An import that takes no row writes nothing and asks nothing: the event's
// heats, with the results typed since the last import, stay as they are.
TEST_F(OpenWaterImport, AnImportThatTakesNoRowLeavesTheHeats)
{
    ASSERT_EQ(run(kRace, "5 km Frauen", 2), 2);
    const int slot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "2");
    ASSERT_GE(slot, 0);
    ASSERT_EQ(dbWriteNumber(slot, 1, RES_TIME, 36000000), 1); // a result typed by hand
    tableClose(slot);
    const auto results = [] {
        return readRows(TBL_WR, "2", 0, [](int s, int32_t n) {
            return std::to_string(dbGetNumber(s, n, RES_PERSON)) + "/" +
                   std::to_string(dbGetNumber(s, n, RES_TIME));
        });
    };
    const Texts entriesBefore = entries();
    const Texts resultsBefore = results();
    ASSERT_FALSE(resultsBefore.empty());
    uiDoubleReset();
    uiDoubleAnswer(20101, 1);
    EXPECT_EQ(run("match_name;surname;name;team_name;netto_time\r\n"
                  "5 km Frauen;Meier;Anna;SV Nord;DNF\r\n"
                  "5 km Frauen;;;SV Nord;1:00:00\r\n",
                  "5 km Frauen", 2),
              0);
    for (const UiCall& call : uiDoubleCalls())
        EXPECT_NE(call.textId, 20101) << "nothing to overwrite the heats with";
    EXPECT_EQ(entries(), entriesBefore);
    EXPECT_EQ(results(), resultsBefore);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 13591) << "the rows left out are listed";
}

// A file the reader cannot use says why, and nothing can be chosen.
TEST_F(OpenWaterImport, AFileThatCannotBeUsedSaysWhy)
{
    const auto repeated = [](const std::string& line, int times) {
        std::string text;
        for (int i = 0; i < times; ++i)
            text += line;
        return text;
    };
    const std::string csv = std::string(kRace);
    std::string utf16 = "\xFF\xFE";
    for (const char c : csv) {
        utf16 += c;
        utf16 += '\0';
    }
    std::string bare; // UTF-16 without the byte-order mark
    for (const char c : csv) {
        bare += c;
        bare += '\0';
    }
    const struct {
        const char* what;
        std::string bytes;
        const char* why;
    } cases[] = {
        {"UTF-16", utf16, "UTF-16"},
        {"UTF-16 without mark", bare, "UTF-16"},
        {"no race column", "surname;name;netto_time\r\nMeier;Anna;1:02:03\r\n",
         "keine Spalte 'match_name'"},
        {"garbage", std::string("\x89PNG\r\n\x1A\n\x01\x02;\x03", 12), "keine Spalte"},
        {"empty", "", "keine Spalte"},
        // Zero bytes that are no UTF-16: a zip, a spreadsheet.
        {"zip", std::string("PK\x03\x04\x14\x00\x00\x00\x08\x00match_name;x\r\n", 24),
         "keine Textdatei"},
        {"zero later", std::string("match_name;surname\r\n5 km\0;A\r\n", 29), "keine Textdatei"},
        // A header alone, or with empty lines only.
        {"header only", "match_name;surname;name\r\n", "keine Zeile mit Daten"},
        {"header and empty lines", "match_name;surname\r\n\r\n  \r\n", "keine Zeile mit Daten"},
        // Beyond any meet's list: refused as too large before its rows are
        // read, never a line of 10 MB as one surname.
        {"a line of 10 MB", "match_name;surname\r\n5 km;" + std::string(10 << 20, 'x') + "\r\n",
         "Zeile 2 ist zu lang"},
        {"too many lines", "match_name;surname\r\n" + repeated("5 km;A\r\n", 100001),
         "zu gro\xDF: sie hat mehr als 100000 Zeilen"},
        {"too many bytes", "match_name;surname\r\n" + std::string(16 << 20, 'x'),
         "zu gro\xDF: sie hat mehr als 16 MB"},
    };
    for (const auto& c : cases) {
        uiDoubleReset();
        folder.write("race.csv", c.bytes);
        size_t offered = 99;
        int32_t imported = -1;
        OpenWaterRowSet* set =
            expOpenWaterCsvRead((folder / "race.csv").c_str(),
                                [&](const OpenWaterRowSet& rows, std::string*, int32_t*) {
                                    offered = rows.rows.size();
                                    return false;
                                },
                                &imported);
        expOpenWaterCsvFree(set);
        EXPECT_EQ(offered, 0u) << c.what;
        EXPECT_EQ(imported, 0) << c.what;
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].textId, 13597) << c.what;
        EXPECT_NE(boxes[0].text.find(c.why), std::string::npos) << c.what << ": " << boxes[0].text;
    }
    EXPECT_FALSE(folder.exists("wkmeld.dbf"));
}

// A line whose quote is not closed ran its columns together and was
// offered as a race "5 km Frauen;Meier;Anna;...": it is named instead, and
// the file's other lines are read as they are.
TEST_F(OpenWaterImport, ALineWithAnUnclosedQuoteIsNamedNotOffered)
{
    std::string text = kRace;
    text.insert(text.find("5 km Frauen;Kurz"),
                "\"5 km Frauen;Ohne;Ende;W;1990;SV Nord;;1:00:00;1;\r\n");
    folder.write("race.csv", text);
    std::vector<std::string> offered;
    OpenWaterRowSet* set =
        expOpenWaterCsvRead((folder / "race.csv").c_str(),
                            [&](const OpenWaterRowSet& rows, std::string* name, int32_t* position) {
                                for (const OpenWaterRow& row : rows.rows)
                                    offered.push_back(row[OWC_RACE]);
                                *name = "5 km Frauen";
                                *position = 2;
                                return true;
                            },
                            nullptr);
    expOpenWaterCsvFree(set);
    for (const std::string& race : offered)
        EXPECT_EQ(race.find(';'), std::string::npos) << race;
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_FALSE(boxes.empty());
    EXPECT_EQ(boxes[0].textId, 13603);
    EXPECT_NE(boxes[0].text.find("Zeilen 3 "), std::string::npos) << boxes[0].text;
    // The rows around it are taken, Meier with her time, no "Ohne".
    EXPECT_EQ(entries(), (Texts{"1/1/2/37230000", "2/2/2/42005000", "1/3/2/0", "1/4/2/47400000"}));
}

// Rows that the file sends by their event key into another event do not
// make the chosen event's heats be built again: its typed result stayed
// only while the operator answered "Nein" to 20101.
TEST_F(OpenWaterImport, RowsSentToAnotherEventLeaveTheChosenEventsResults)
{
    ASSERT_EQ(run(kRace, "5 km Frauen", 2), 2);
    typeResult("2", 1, 36000000);
    const Texts resultsBefore = results("2");
    uiDoubleReset();
    uiDoubleAnswer(20101, 1);
    uiDoubleAnswer(13600, 1);
    // The key names event 1: the row goes there, and result entry opens on it.
    EXPECT_EQ(run("match_name;surname;name;gender;birth;team_name;netto_time;run_no;run_no\r\n"
                  "5 km Frauen;Neu;Nora;W;1999;SV Nord;1:30:00;1;1\r\n",
                  "5 km Frauen", 2),
              1);
    for (const UiCall& call : uiDoubleCalls())
        EXPECT_TRUE(call.textId != 20101 && call.textId != 13600) << call.text;
    EXPECT_EQ(results("2"), resultsBefore);
    const Texts first = results("1");
    EXPECT_NE(std::find(first.begin(), first.end(), "5/54000000"), first.end());
}

// The results typed since the last import are named in the question
// before the heats are built anew: "Nein" keeps the event and its entries
// as they are, "Ja" replaces them with the file's times.
TEST_F(OpenWaterImport, TypedResultsAreNamedBeforeTheyAreReplaced)
{
    ASSERT_EQ(run(kRace, "5 km Frauen", 2), 2);
    typeResult("2", 1, 36000000); // Meier: 1.00:00,00
    typeResult("2", 2, 0, 2);     // Kurz: disqualified
    const Texts entriesBefore = entries();
    const Texts resultsBefore = results("2");
    std::string faster = kRace;
    faster.replace(faster.find("1:02:03"), 7, "1:01:00");

    uiDoubleReset();
    uiDoubleAnswer(13600, 0);
    EXPECT_EQ(run(faster, "5 km Frauen", 2), 0);
    auto questions = uiDoubleCalls("msgBoxFormat");
    ASSERT_FALSE(questions.empty());
    EXPECT_EQ(questions[0].textId, 13600);
    EXPECT_NE(questions[0].text.find("Meier, Anna: 1.00:00,00"), std::string::npos)
        << questions[0].text;
    EXPECT_NE(questions[0].text.find("Kurz, Eva: disq."), std::string::npos) << questions[0].text;
    EXPECT_EQ(questions[0].text.find("Lang, Ida"), std::string::npos) << "not typed";
    EXPECT_EQ(entries(), entriesBefore);
    EXPECT_EQ(results("2"), resultsBefore);

    uiDoubleReset();
    uiDoubleAnswer(13600, 1);
    EXPECT_EQ(run(faster, "5 km Frauen", 2), 2);
    for (const UiCall& call : uiDoubleCalls())
        EXPECT_NE(call.textId, 20101) << "asked once, in the question that names the results";
    EXPECT_EQ(entries()[0], "1/1/2/36600000");
    const Texts rebuilt = results("2");
    EXPECT_NE(std::find(rebuilt.begin(), rebuilt.end(), "1/36600000"), rebuilt.end());
}

TEST_F(OpenWaterImport, TheSameFileAgainRewritesTheTimesOnly)
{
    ASSERT_EQ(run(kRace, "5 km Frauen", 2), 2);
    const Texts clubsBefore = clubs();
    const Texts personsBefore = persons();
    std::string faster = kRace;
    faster.replace(faster.find("1:02:03"), 7, "1:01:00");
    uiDoubleReset();
    // The heats of event 2 are built anew; the results in them are the
    // first import's, none typed: nothing to ask.
    ASSERT_EQ(run(faster, "5 km Frauen", 2), 2);
    for (const UiCall& call : uiDoubleCalls())
        EXPECT_TRUE(call.textId != 20101 && call.textId != 13600) << call.text;
    EXPECT_EQ(clubs(), clubsBefore);
    EXPECT_EQ(persons(), personsBefore);
    EXPECT_EQ(entries(), (Texts{"1/1/2/36600000", "2/2/2/42005000", "1/3/2/0", "1/4/2/47400000"}));
}

TEST_F(OpenWaterImport, AFileOf5000Rows)
{
    std::string text = "match_name;surname;name;gender;birth;team_name;netto_time\r\n";
    for (int i = 0; i < 5000; ++i)
        text += "5 km Frauen;Name" + std::to_string(i) + ";Eva;W;1990;Club" +
                std::to_string(i % 150) + ";1:" + std::to_string(10 + i % 50) + ":00\r\n";
    EXPECT_EQ(run(text, "5 km Frauen", 2), 2);
    EXPECT_EQ(clubs().size(), 150u);
    EXPECT_EQ(persons().size(), 5000u);
    const Texts stored = entries();
    ASSERT_EQ(stored.size(), 5000u);
    EXPECT_EQ(stored[4999], "50/5000/2/" + std::to_string((3600 + 59 * 60) * 10000));
}

TEST_F(OpenWaterImport, AFileThatCannotBeReadImportsNothing)
{
    int32_t imported = -1;
    bool asked = false;
    OpenWaterRowSet* set =
        expOpenWaterCsvRead((folder / "missing.csv").c_str(),
                            [&](const OpenWaterRowSet& rows, std::string*, int32_t*) {
                                asked = rows.rows.empty();
                                return false;
                            },
                            &imported);
    ASSERT_NE(set, nullptr);
    EXPECT_FALSE(set->opened);
    EXPECT_TRUE(asked);
    EXPECT_EQ(imported, 0);
    expOpenWaterCsvFree(set);
    expOpenWaterCsvFree(nullptr);
    EXPECT_FALSE(folder.exists("wkmeld.dbf"));
}

// A second file with new athletes and new times, imported with the N-th
// file operation failing (once, from then on, and as on a full disk): it
// is taken whole, its heats with it, or the meet stays as it was, heats
// included, and one box (13595) says why, the drive that is full too; or
// its tables could not all take their places, and the run's own box is the
// one the operator reads while the next opening completes the import. A
// fault while the heats were built left the entries in without them.
TEST_F(OpenWaterImport, AFailedWriteLeavesTheMeetAsItWas)
{
    // A first import, then a second file with new athletes and new times.
    ASSERT_EQ(run(kRace, "5 km Frauen", 2), 2);
    std::string second = kRace;
    second.replace(second.find("1:02:03"), 7, "1:01:00");
    second += "5 km Frauen;Neu;Nora;W;1999;TSV West;1:30:00;;1;\r\n";
    folder.write("race.csv", second);
    OpenWaterRowSet set = expOpenWaterCsvParse(folder.read("race.csv"), expOpenWaterCsvColumns());
    ASSERT_GT(evlNumberOfKey("2"), 0); // the event list is built before the faults
    const std::string host = hostPath(folder.path().c_str());
    const auto start = readFileTree(host);
    const Texts entriesBefore = entries();
    const Texts heatsBefore = results("2");
    // The heats as the whole import builds them: Anna Meier's new time, Nora
    // Neu's first.
    const auto newHeats = [] {
        const Texts heats = results("2");
        return std::find(heats.begin(), heats.end(), "1/36600000") != heats.end() &&
               std::find(heats.begin(), heats.end(), "5/54000000") != heats.end();
    };

    int closedRuns = 0, refused = 0;
    for (const ImportFault mode : kImportFaults) {
        bool hit = true;
        int failed = 0;
        for (int n = 1; hit && n < 300; ++n) {
            SCOPED_TRACE(std::to_string(n) + importFaultName(mode));
            const std::unique_ptr<CDbfFaultVfs> fault = importFaultVfs(mode);
            reopenMeet(fault.get(), folder.path());
            arm(*fault, mode, n);
            uiDoubleReset();
            uiDoubleAnswer(20101, 0); // the heats stay: the entries are the test's matter
            // Heats that a fault keeps from being read may hold results: the
            // operator is asked, and agrees.
            uiDoubleAnswer(13600, 1);
            OpenWaterReport report;
            const int written = expOpenWaterCsvImport(set, "5 km Frauen", 2, &report);
            hit = fault->faultHit();
            const bool closed = dbMeetClosedForList();
            const ShownBoxes shown = ShownBoxes::now();
            reopenMeet(nullptr, folder.path());
            (void)dbRemoveLeftovers(); // the next opening completes a run left waiting
            if (written != 0) {
                EXPECT_EQ(entries().size(), entriesBefore.size() + 1);
                EXPECT_TRUE(newHeats());
            } else if (closed) {
                ++closedRuns;
                shown.expectToldOnce(23575, mode == ImportFault::DiskFull, folder.path());
                EXPECT_EQ(entries().size(), entriesBefore.size() + 1);
                EXPECT_TRUE(newHeats());
            } else {
                ++failed;
                EXPECT_TRUE(hit);
                EXPECT_FALSE(report.written);
                // A table that a fault keeps from opening when the heats are
                // built stands but cannot be read: seeding's one box names it.
                if (shown.boxes.size() == 1 && shown.boxes[0].textId == 23506) {
                    EXPECT_NE(shown.texts.find(".dbf"), std::string::npos) << shown.texts;
                    ++refused;
                } else {
                    shown.expectToldOnce(13595, mode == ImportFault::DiskFull, folder.path());
                }
                EXPECT_EQ(entries(), entriesBefore);
                EXPECT_EQ(clubs().size(), 2u);
                EXPECT_EQ(results("2"), heatsBefore);
            }
            dbShutdown(0);
            restoreFileTree(host, start);
            dbInit(0, nullptr, folder.path().c_str());
            personRelease();
            clubRelease();
            evlRelease(); // built again before the next faults
            ASSERT_GT(evlNumberOfKey("2"), 0);
        }
        EXPECT_FALSE(hit); // the loop reached a run without fault
        EXPECT_GT(failed, 0);
    }
    EXPECT_GT(closedRuns, 0);
    std::printf("open-water import under faults: %d closed for the opening, %d refused a table "
                "it could not read\n",
                closedRuns, refused);
}

} // namespace
