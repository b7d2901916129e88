// The DSV 6/7 club entry reader: the keyword lines of a Vereinsmeldeliste
// (order, value rules, entries under their swimmer or team, each club with
// its own contact), files it refuses for the old-format reader, damaged or
// oversized lists refused with a message and nothing stored, every real
// club entry list with the counts its lines give, and one real list taken
// into a meet.
#include "base/files/hostfs.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "exchange/dsv/dsvclubentry.h"
#include "exchange/entries/entryimport.h"
#include "exchange/entries/entryread.h"
#include "exchange/entries/entryrows.h"
#include "exchange/entries/entrytake.h"
#include "tests/data/event_fixture.h"
#include "tests/support/test_folder.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

#ifdef TV_TEST_DATA_DIR
const std::string kDsvDir = std::string(TV_TEST_DATA_DIR) + "/dsv";
#else
const std::string kDsvDir;
#endif

using Items = std::vector<std::pair<int, std::string>>;

Items itemsOf(EntryImport* import)
{
    Items result;
    for (import->cursor = 0; import->cursor < import->itemCount; ++import->cursor) {
        int length = 0;
        const char* text = impLockItemText(import, &length);
        result.emplace_back(impCurrentItemKeyword(import), std::string(text, length));
        impUnlockItemText(import);
    }
    import->cursor = 0;
    return result;
}

const char kHead[] = "FORMAT: Vereinsmeldeliste;7;\r\n"
                     "ERZEUGER: Test;1.0;test@example.org;\r\n"
                     "VERANSTALTUNG: Pokal;Stadt;25;AUTOMATISCH;\r\n"
                     "ABSCHNITT: 1;14.03.2026;10:00;N;\r\n"
                     "WETTKAMPF: 1;V;1;1;100;F;GL;W;;;\r\n";

class DsvClubEntry : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        impSetDsv7EntryReader(dsv7ReadClubEntryList);
        impClearEntryImport(&import);
    }
    void TearDown() override
    {
        impClearEntryImport(&import);
        impSetDsv7EntryReader(dsv7ReadClubEntryList);
    }

    // Writes the bytes as a file and reads it with the reader alone.
    int read(const std::string& bytes)
    {
        folder.write("meldung.dsv7", bytes);
        impClearEntryImport(&import);
        return dsv7ReadClubEntryList((folder / "meldung.dsv7").c_str(), &import);
    }

    TestFolder folder;
    EntryImport import{};
};

TEST_F(DsvClubEntry, AClubListBecomesKeywordLinesInTheOldOrder)
{
    const std::string file =
        std::string(kHead) +
        "VEREIN: SV Nord;1234;5;GER;\r\n"
        "ANSPRECHPARTNER: Muster, Eva;Weg 1;01067;Dresden;GER;0351 1;0351 2;eva@nord.de;\r\n"
        "PNMELDUNG: M\xC3\xBCller, J\xC3\xBCrgen;123456;10;M;2010;;;GER;;;\r\n"
        "HANDICAP: 10;111;222;S5;SB4;0;0;\r\n"
        "STARTPN: 10;1;00:01:02,34;\r\n"
        "STARTPN: 99;1;00:09:09,99;\r\n" // names no swimmer: dropped
        "STARTPN: 10;2;01:02:03,45;\r\n"
        "STARTPN: 10;3;59,87;\r\n"
        "PNMELDUNG: Meier, Anna;0;11;W;2011;;;GER;AUT;;\r\n"
        "STARTPN: 11;1;00:10:01,05;\r\n"
        "STARTPN: 11;2;00:00:59,87;\r\n"
        "STARTPN: 11;4;;\r\n"
        "PNMELDUNG: Ohne, Start;0;12;W;2012;;;;;;\r\n" // no entries: no STARTS line
        "PNMELDUNG: Null, Ida;0;013;W;2013;;;;;;\r\n"  // an ID with a leading zero
        "STARTPN: 013;1;00:01:30,00;\r\n"
        "STMELDUNG: 1;20;AK;120+;159;Staffel A;\r\n"
        "STARTST: 20;5;00:04:10,00;\r\n"
        "STAFFELPERSON: 20;5;10;1;\r\n"
        "DATEIENDE\r\n";
    ASSERT_EQ(read(file), 1);
    EXPECT_EQ(import.formatVersion, 5);
    EXPECT_EQ(
        itemsOf(&import),
        (Items{{DSVKW_CLUB, "SV Nord;"},
               {DSVKW_CLUB_NUMBER, "1234;"},
               {DSVKW_REGION, "5;"},
               {DSVKW_NATION, "GER;"},
               {DSVKW_CONTACT, "Muster, Eva;Weg 1;01067;Dresden;GER;0351 1;0351 2;eva@nord.de;"},
               {DSVKW_PERSON, "M\xFCller, J\xFCrgen;123456;M;2010;;;GER;;;111;222;5;4;;;"},
               {DSVKW_STARTS, "1;01:02,34;2;01h02:03,45;3;59,87;"},
               {DSVKW_PERSON, "Meier, Anna;0;W;2011;;;GER;AUT;;"},
               {DSVKW_STARTS, "1;10:01,05;2;00:59,87;4;;"},
               {DSVKW_PERSON, "Ohne, Start;0;W;2012;;;;;;"},
               {DSVKW_PERSON, "Null, Ida;0;W;2013;;;;;;"},
               {DSVKW_STARTS, "1;01:30,00;"},
               {DSVKW_RELAY, "1;120;"},
               {DSVKW_STARTS, "5;04:10,00;"}}));
    EXPECT_TRUE(uiDoubleCalls().empty());
}

// Each club keeps its own contact, swimmers and entries (the contact of the
// first club was once given to every club of the file).
TEST_F(DsvClubEntry, EachClubOfAFileKeepsItsOwnContactAndEntries)
{
    const std::string file = std::string(kHead) +
                             "VEREIN: SV Nord;1234;5;GER;\r\n"
                             "ANSPRECHPARTNER: Nord, Eva;;;;;;;nord@example.org;\r\n"
                             "PNMELDUNG: Meier, Anna;1;10;W;2010;;;;;;\r\n"
                             "STARTPN: 10;1;00:01:10,00;\r\n"
                             "VEREIN: SV Sued;4321;7;GER;\r\n"
                             "ANSPRECHPARTNER: Sued, Otto;;;;;;;sued@example.org;\r\n"
                             "PNMELDUNG: Huber, Eva;2;20;W;2011;;;;;;\r\n"
                             "STARTPN: 20;1;00:01:20,00;\r\n"
                             "STARTPN: 10;2;00:02:10,00;\r\n" // Anna's, after the second club
                             "VEREIN: SV Ohne;1;1;AUT;\r\n"
                             "DATEIENDE\r\n";
    ASSERT_EQ(read(file), 1);
    EXPECT_EQ(itemsOf(&import), (Items{{DSVKW_CLUB, "SV Nord;"},
                                       {DSVKW_CLUB_NUMBER, "1234;"},
                                       {DSVKW_REGION, "5;"},
                                       {DSVKW_NATION, "GER;"},
                                       {DSVKW_CONTACT, "Nord, Eva;;;;;;;nord@example.org;"},
                                       {DSVKW_PERSON, "Meier, Anna;1;W;2010;;;;;;"},
                                       {DSVKW_STARTS, "1;01:10,00;2;02:10,00;"},
                                       {DSVKW_CLUB, "SV Sued;"},
                                       {DSVKW_CLUB_NUMBER, "4321;"},
                                       {DSVKW_REGION, "7;"},
                                       {DSVKW_NATION, "GER;"},
                                       {DSVKW_CONTACT, "Sued, Otto;;;;;;;sued@example.org;"},
                                       {DSVKW_PERSON, "Huber, Eva;2;W;2011;;;;;;"},
                                       {DSVKW_STARTS, "1;01:20,00;"},
                                       {DSVKW_CLUB, "SV Ohne;"},
                                       {DSVKW_CLUB_NUMBER, "1;"},
                                       {DSVKW_REGION, "1;"},
                                       {DSVKW_NATION, "AUT;"}}));
}

// Files of other encodings and line ends read the same: a byte-order mark,
// code page 1252 instead of UTF-8, CR alone, a last line without its end.
TEST_F(DsvClubEntry, EncodingsAndLineEndsGiveTheSameLines)
{
    const std::string body = std::string(kHead) + "VEREIN: SV N\xC3\xB6rd;1;5;GER;\r\n" +
                             "PNMELDUNG: B\xC3\xA4r, \xE2\x82\xAC" + "va;1;10;W;2010;;;;;;\r\n" +
                             "STARTPN: 10;1;00:01:10,00;";
    const Items expected = {{DSVKW_CLUB, "SV N\xF6rd;"},
                            {DSVKW_CLUB_NUMBER, "1;"},
                            {DSVKW_REGION, "5;"},
                            {DSVKW_NATION, "GER;"},
                            {DSVKW_PERSON, "B\xE4r, \x80va;1;W;2010;;;;;;"},
                            {DSVKW_STARTS, "1;01:10,00;"}};
    std::string cp1252 = body;
    const auto replace = [](std::string text, const std::string& from, const std::string& to) {
        for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at))
            text.replace(at, from.size(), to);
        return text;
    };
    cp1252 = replace(replace(replace(cp1252, "\xC3\xB6", "\xF6"), "\xC3\xA4", "\xE4"),
                     "\xE2\x82\xAC", "\x80");
    for (const std::string& file :
         {body, "\xEF\xBB\xBF" + body, cp1252, replace(body, "\r\n", "\r")}) {
        ASSERT_EQ(read(file), 1);
        EXPECT_EQ(itemsOf(&import), expected);
    }
}

// A Cyrillic name is spelt as the federation of its nation writes it: the
// athlete's nation, else the club's country ("Олег" "Oleh" for Ukraine,
// "Oleg" without a nation whose letters 1252 lacks).
TEST_F(DsvClubEntry, NamesFollowTheirNationsSpelling)
{
    const std::string oleg = "\xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3";
    struct Case {
        const char* country;
        const char* nation;
        const char* person;
    };
    const Case cases[] = {
        {"UKR", "", "Oleh, Oleh;1;M;2010;;;;;;"},
        {"GER", "UKR", "Oleh, Oleh;1;M;2010;;;UKR;;;"},
        {"GER", "", "Oleg, Oleg;1;M;2010;;;;;;"},
        {"BUL", "", "Oleg, Oleg;1;M;2010;;;;;;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.country) + "/" + c.nation);
        ASSERT_EQ(read(std::string(kHead) + "VEREIN: SV Nord;1;5;" + c.country + ";\r\n" +
                       "PNMELDUNG: " + oleg + ", " + oleg + ";1;10;M;2010;;;" + c.nation +
                       ";;;\r\n"),
                  1);
        const Items items = itemsOf(&import);
        ASSERT_EQ(items.size(), 5u);
        EXPECT_EQ(items[4].second, c.person);
    }
}

// Lists of other kinds and texts that are no list are refused and left to
// the old-format reader; a club entry list that the table reader refuses,
// or that needs more than the import holds, is refused with a message, and
// no reader takes it.
TEST_F(DsvClubEntry, OtherFilesAreRefusedAndDamagedListsNamed)
{
    struct Case {
        const char* what;
        std::string file;
        int result;
        int message; // the message shown, 0 none
    };
    std::string huge = kHead;
    huge += "VEREIN: SV Gross;1;5;GER;\r\n";
    for (int i = 1; i <= 12000; ++i)
        huge += "PNMELDUNG: Schwimmer" + std::to_string(i) + ", Vorname;0;" + std::to_string(i) +
                ";W;2010;;;GER;;;\r\nSTARTPN: " + std::to_string(i) + ";1;00:01:10,00;\r\n";
    std::string clubs = kHead;
    for (int i = 1; i <= 41000; ++i)
        clubs += "VEREIN: SV " + std::to_string(i) + ";1;5;GER;\r\n";
    const Case cases[] = {
        {"a definition list",
         "FORMAT: Wettkampfdefinitionsliste;7;\r\nERZEUGER: X;1;x@y;\r\nDATEIENDE\r\n", 0, 0},
        {"a result list", "FORMAT: Vereinsergebnisliste;7;\r\nERZEUGER: X;1;x@y;\r\nDATEIENDE\r\n",
         0, 0},
        {"format 5", "FORMAT: Vereinsmeldeliste;5;\r\nERZEUGER: X;1;x@y;\r\nDATEIENDE\r\n", 0, 0},
        {"two lines", "FORMAT: Vereinsmeldeliste;7;\r\nDATEIENDE\r\n", 0, 0},
        {"no club", std::string(kHead) + "DATEIENDE\r\n", 0, 0},
        {"an old-format list",
         "FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: SV A;\r\nNATION: GER;\r\n", 0, 0},
        {"a line of a megabyte",
         std::string(kHead) + "VEREIN: " + std::string(1 << 20, 'x') + ";\r\n", -1, 23580},
        {"a zero byte", std::string(kHead) + std::string("VEREIN: SV A\0;1;5;GER;\r\n", 24), -1,
         23580},
        {"more than the import holds", huge, -1, 23590},
        // Clubs beyond any meet: refused as too large before the list's
        // tree is built, the box speaking of clubs too.
        {"more clubs than the import holds", clubs, -1, 23590},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uiDoubleReset();
        EXPECT_EQ(read(c.file), c.result);
        EXPECT_EQ(import.itemCount, 0);
        EXPECT_EQ(import.items, nullptr);
        EXPECT_EQ(import.textBlocks[0], nullptr);
        const std::vector<UiCall> shown = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(shown.size(), c.message != 0 ? 1u : 0u);
        if (c.message != 0) {
            EXPECT_EQ(shown[0].textId, c.message);
            EXPECT_NE(shown[0].text.find("meldung.dsv7"), std::string::npos) << shown[0].text;
            // The reason follows the colon after a blank.
            if (c.message == 23580) {
                EXPECT_NE(shown[0].text.find("gelesen werden: Zeile"), std::string::npos)
                    << shown[0].text;
            }
            if (c.message == 23590) {
                EXPECT_NE(shown[0].text.find("zu gro\xDF: sie enth\xE4lt mehr Vereine"),
                          std::string::npos)
                    << shown[0].text;
            }
        }
        // The reading order: a refused damaged list is not read as an
        // old-format list either.
        uiDoubleReset();
        const int read = impReadEntryPath((folder / "meldung.dsv7").c_str(), &import, nullptr);
        EXPECT_EQ(read, std::string(c.what) == "an old-format list" ? 1 : 0);
    }
}

// A swimmer with more entries than one line holds gets further STARTS
// lines, and a value too long for a line is cut: no line passes 499 bytes
// and every entry reaches the import list.
TEST_F(DsvClubEntry, LongLinesAreSplitOrCut)
{
    std::string file = std::string(kHead) + "VEREIN: SV Nord;1;5;GER;\r\n" +
                       "PNMELDUNG: " + std::string(700, 'N') + ", Anna;1;10;W;2010;;;GER;;;\r\n";
    for (int event = 1; event <= 60; ++event)
        file += "STARTPN: 10;" + std::to_string(event) + ";00:01:10,00;\r\n";
    ASSERT_EQ(read(file), 1);
    const Items items = itemsOf(&import);
    int startsLines = 0;
    for (const auto& [keyword, text] : items) {
        EXPECT_LE(text.size(), kEntryMaxTextBytes);
        startsLines += keyword == DSVKW_STARTS ? 1 : 0;
    }
    EXPECT_EQ(startsLines, 2);
    // The name is cut, the values after it stay.
    EXPECT_EQ(items[4].second.size(), kEntryMaxTextBytes);
    EXPECT_EQ(items[4].second.substr(items[4].second.size() - 21), "NNN;1;W;2010;;;GER;;;");
    ImportClub club;
    std::vector<ImportRow> rows;
    EXPECT_EQ(impWalkClub(&import, &club, &rows), 1);
    EXPECT_EQ(rows.size(), 61u);
}

// ---- The real club entry lists ----------------------------------------

struct Counts {
    int clubs = 0, persons = 0, relays = 0, entries = 0;
    bool operator==(const Counts&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Counts& c)
{
    return o << c.clubs << " clubs, " << c.persons << " persons, " << c.relays << " relays, "
             << c.entries << " entries";
}

// What the file's lines hold, counted from its raw text.
Counts countLines(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    Counts c;
    std::string line;
    const auto starts = [&](const char* tag) { return line.rfind(tag, 0) == 0; };
    while (std::getline(in, line)) {
        c.clubs += starts("VEREIN:");
        c.persons += starts("PNMELDUNG:");
        c.relays += starts("STMELDUNG:");
        c.entries += starts("STARTPN:") + starts("STARTST:");
    }
    return c;
}

Counts countItems(EntryImport* import)
{
    Counts c;
    for (const auto& [keyword, text] : itemsOf(import)) {
        c.clubs += keyword == DSVKW_CLUB;
        c.persons += keyword == DSVKW_PERSON;
        c.relays += keyword == DSVKW_RELAY;
        if (keyword == DSVKW_STARTS)
            c.entries += static_cast<int>(impParseStarts(text.c_str()).size());
    }
    return c;
}

std::vector<std::string> clubEntryLists()
{
    std::vector<std::string> names;
    for (const std::string& name : hostListFiles(kDsvDir.c_str()))
        if (name.size() > 9 && name.compare(name.size() - 8, 8, "-Me.dsv7") == 0)
            names.push_back(name);
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(DsvClubEntry, EveryRealClubEntryListGivesTheCountsOfItsLines)
{
    const std::vector<std::string> names = clubEntryLists();
    if (names.empty())
        GTEST_SKIP() << "no real DSV files in " << kDsvDir;
    EXPECT_EQ(names.size(), 23u);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = kDsvDir + "/" + name;
        impClearEntryImport(&import);
        import.formatVersion = 5;
        ASSERT_EQ(impReadEntryPath(path.c_str(), &import, nullptr), 1);
        const Counts read = countItems(&import);
        std::printf("%-44s %s\n", name.c_str(), (std::ostringstream() << read).str().c_str());
        EXPECT_EQ(read, countLines(path));
    }
    EXPECT_TRUE(uiDoubleCalls().empty());
}

// One real list through the whole import: its club, persons and entries
// land in a meet that holds its events.
class DsvClubEntryMeet : public EventMeet {
  protected:
    void TearDown() override
    {
        impClearEntryImport(&import);
        personRelease();
        clubRelease();
        EventMeet::TearDown();
    }
    EntryImport import{};
};

TEST_F(DsvClubEntryMeet, ARealListIsTakenIntoAMeet)
{
    const std::string path = kDsvDir + "/dsv_2025-05-25-Twist-SVHaren-Me.dsv7";
    std::ifstream in(path, std::ios::binary);
    if (!in)
        GTEST_SKIP() << "no real DSV files in " << kDsvDir;
    // The meet's events are the list's WETTKAMPF lines.
    std::vector<EventSpec> specs;
    std::string line;
    const std::map<char, int32_t> strokes = {{'F', 1}, {'R', 2}, {'B', 3}, {'S', 4}, {'L', 5}};
    const std::map<char, int32_t> genders = {{'W', 1}, {'M', 2}, {'X', 3}};
    while (std::getline(in, line)) {
        if (line.rfind("WETTKAMPF: ", 0) != 0)
            continue;
        std::vector<std::string> v;
        std::stringstream values(line.substr(11));
        for (std::string value; std::getline(values, value, ';');)
            v.push_back(value);
        ASSERT_GE(v.size(), 8u);
        const int32_t legs = std::stoi(v[3]);
        specs.push_back({.key = v[0],
                         .legs = legs > 1 ? legs : 0,
                         .length = std::stoi(v[4]),
                         .stroke = strokes.at(v[5][0]),
                         .gender = genders.at(v[7][0])});
    }
    events(specs);

    uiDoubleReset();
    ASSERT_EQ(impReadEntryPath(path.c_str(), &import, nullptr), 1);
    ImportClub club;
    std::vector<ImportRow> rows;
    ASSERT_EQ(impWalkClub(&import, &club, &rows), 1);
    EXPECT_STREQ(club.fields.name, "SV Haren");
    EXPECT_STREQ(club.clubNumber, "3867");
    EXPECT_STREQ(club.fields.email, "carla.herrmann@example.org");
    import.clubId = 0;
    ASSERT_GT(impStoreClub(club, &import), 0);
    ImportStoreReport report;
    const Counts file = countLines(path);
    EXPECT_EQ(impStoreEntries(rows, &import, &report), file.entries);
    EXPECT_TRUE(report.missingEvents.empty());
    const std::vector<std::string> persons = readRows(
        TBL_WKPERSON, nullptr, 0, [](int s, int32_t n) { return text(s, n, PER_LAST_NAME); });
    EXPECT_EQ(std::count_if(persons.begin(), persons.end(),
                            [](const std::string& name) { return name != "Mannschaft"; }),
              file.persons);
    EXPECT_EQ(readRows(TBL_WKMELD, nullptr, 0, [](int, int32_t) { return 0; }).size(),
              static_cast<size_t>(file.entries));
}

} // namespace
