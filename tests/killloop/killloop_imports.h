// The meets, files and checks of the import kill loops, shared by the native
// loop (fork and SIGKILL, killloop_test.cpp) and its Wine form (a child
// process ended with TerminateProcess, killloop_wintest.cpp): the meet of
// clubs, athletes and entries that an import goes into, the club entry list
// it takes, and the look at the meet after the next opening.
#pragma once

#include "base/appstate.h"
#include "base/settings/settings.h"
#include "base/files/files.h"
#include "base/files/hostpath.h"
#include "data/events/eventlist.h"
#include "data/meet/meetfiles.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "app/results/resentry.h"
#include "engine/protocol/protbuild.h"
#include "engine/seed/seedassign.h"
#include "exchange/entries/entryimport.h"
#include "exchange/entries/entryrows.h"
#include "exchange/entries/entrytake.h"
#include "exchange/entries/oldentries.h"
#include "exchange/entries/openwatercsv.h"
#include "tests/data/number_rows.h"
#include "tests/support/file_tree.h"
#include "tests/support/meet_tables.h"
#include "tests/support/test_folder.h"
#include "tests/support/textblock_scope.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <vector>

namespace killloop {

// Files by their path relative to a folder, with their bytes.
using Tree = std::map<std::string, std::string>;

// The number of kills per operation: TAVENA_KILLS, or fallback.
inline int killCount(int fallback)
{
    const char* text = std::getenv("TAVENA_KILLS");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : fallback;
}

// The seed of the random delays: TAVENA_KILL_SEED, or a new one per run.
inline unsigned killSeed()
{
    const char* text = std::getenv("TAVENA_KILL_SEED");
    static const unsigned seed = text && *text
                                     ? static_cast<unsigned>(std::strtoul(text, nullptr, 10))
                                     : static_cast<unsigned>(std::random_device{}());
    return seed;
}

// What differs between two trees, for a failure message.
inline std::string describe(const Tree& got, const Tree& want)
{
    std::string text;
    for (const auto& [name, bytes] : want)
        if (!got.count(name))
            text += " missing " + name;
        else if (got.at(name) != bytes)
            text += " changed " + name;
    for (const auto& [name, bytes] : got)
        if (!want.count(name))
            text += " extra " + name;
    return text;
}

// Puts a host folder back as files holds it (and nothing else).
inline void restoreTree(const std::string& hostFolder, const Tree& files)
{
    restoreFileTree(hostFolder, files);
}

// Switches the table layer, the event list and the meet settings to a meet
// folder.
inline void useMeet(const std::string& meet)
{
    dbSetDataFolder(meet.c_str());
    evlSetDataFolder(meet.c_str());
    evlRelease();
    personRelease();
    clubRelease();
}

// A meet with a title and some filler tables (each a few kilobytes), so that
// packing and unpacking take a while; the table layer is left on it.
inline void makeMeetTables(const std::string& meet, const char* title, int fillers)
{
    pathCreateDirs(meet.c_str());
    useMeet(meet);
    ASSERT_EQ(meetSetBase(-1, MB_TITLE1, title, static_cast<int>(std::strlen(title)), 0), 0);
    std::vector<NumberRow> rows;
    for (int32_t n = 1; n <= 200; ++n)
        rows.push_back({{1, n}, {2, n * 7}, {3, n * 13}, {4, n % 8}, {5, n % 3}});
    for (int t = 1; t <= fillers; ++t)
        writeNumberRows(TBL_WR, std::to_string(t).c_str(), rows);
}

// The program's state for a meet of eight lanes (each process that works on
// the session meet sets it).
inline void sessionMeetState()
{
    appState.lanes = 8;
    appState.competitionType = 0;
}

// A meet of one session on eight lanes, for seeding and imports; the table
// layer is left on it.
inline void makeSessionMeet(const std::string& meet)
{
    makeMeetTables(meet, "Stadtcup", 0);
    useMeet(meet);
    sessionMeetState();
    writeRows(TBL_WKABS, nullptr, std::vector<int>{1}, [](int s, int32_t n, int) {
        dbWriteNumber(s, n, ABS_NUMBER, 1);
        dbWriteText(s, n, ABS_DATE, "14.03.2026");
    });
}

constexpr int kImportClubs = 20, kImportAthletes = 1500, kImportEntries = 4000;
inline int importClubOf(int athlete)
{
    return 1 + athlete % kImportClubs;
}
inline int importAthleteOf(int entry)
{
    return 1 + entry % kImportAthletes;
}
// Entries of one athlete are for events of its gender, never twice.
inline int importEventOf(int entry)
{
    return 2 * ((entry / kImportAthletes) % 4) + 2 - importAthleteOf(entry) % 2;
}

// Events 1 to 8 (100 m, women and men by turns), clubs "SV 1" to "SV 20",
// 1500 athletes and 4000 entries; the table layer is left on the meet.
inline void makeImportMeet(const std::string& meet)
{
    makeSessionMeet(meet);
    writeRows(TBL_WKDEF, nullptr, std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8},
              [](int s, int32_t n, int e) {
                  dbWriteNumber(s, n, WK_ABS, 1);
                  dbWriteText(s, n, WK_NR, std::to_string(e).c_str());
                  dbWriteNumber(s, n, WK_LAENGE, 100);
                  dbWriteNumber(s, n, WK_VW_STR, 1);
                  dbWriteNumber(s, n, WK_VW_GES, 1 + e % 2);
                  dbWriteNumber(s, n, WK_MODE_ZM, 1);
                  dbWriteNumber(s, n, WK_LAUF_TYP, 1);
              });
    std::vector<int> clubs(kImportClubs);
    for (int c = 0; c < kImportClubs; ++c)
        clubs[static_cast<size_t>(c)] = c + 1;
    writeRows(TBL_WKVEREIN, nullptr, clubs, [](int s, int32_t n, int c) {
        dbWriteNumber(s, n, VER_ID, c);
        dbWriteText(s, n, VER_NAME, ("SV " + std::to_string(c)).c_str());
    });
    std::vector<int> athletes(kImportAthletes);
    for (int p = 0; p < kImportAthletes; ++p)
        athletes[static_cast<size_t>(p)] = p + 1;
    writeRows(TBL_WKPERSON, nullptr, athletes, [](int s, int32_t n, int p) {
        dbWriteNumber(s, n, PER_ID, p);
        dbWriteNumber(s, n, PER_CLUB, importClubOf(p));
        dbWriteText(s, n, PER_LAST_NAME, ("Name" + std::to_string(p)).c_str());
        dbWriteText(s, n, PER_FIRST_NAME, "Kim");
        dbWriteText(s, n, PER_GENDER, p % 2 ? "W" : "M");
        dbWriteNumber(s, n, PER_BIRTH_YEAR, 2008 + p % 8);
    });
    std::vector<int> entries(kImportEntries);
    for (int m = 0; m < kImportEntries; ++m)
        entries[static_cast<size_t>(m)] = m;
    writeRows(TBL_WKMELD, nullptr, entries, [](int s, int32_t n, int m) {
        const int p = importAthleteOf(m);
        dbWriteNumber(s, n, MEL_ID, n);
        dbWriteNumber(s, n, MEL_CLUB, importClubOf(p));
        dbWriteNumber(s, n, MEL_PERSON, p);
        dbWriteText(s, n, MEL_EVENT, std::to_string(importEventOf(m)).c_str());
        dbWriteNumber(s, n, MEL_TIME, 600000 + (n * 7919) % 300000);
    });
}

// The open meet's events seeded, every start swum, and combined rankings
// (women's and men's times of the person, and the clubs' times) that give
// medals into the medal table.
inline void seedSwimAndRank()
{
    uiDoubleReset();
    uiDoubleAnswer(20101, 3121); // "&Alle"
    evlRelease();
    evlSelect(-1000);
    ASSERT_EQ(seedAssignHeats(SEED_MODE_SEED, 0, SEED_TIMES_NONE), 1);
    for (int e = 1; e <= 8; ++e) {
        const int s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, std::to_string(e).c_str());
        if (s < 0)
            continue; // no entries
        for (int32_t n = 1; n <= dbRecordCount(s); ++n)
            if (dbGetNumber(s, n, RES_PERSON) > 0)
                dbWriteNumber(s, n, RES_TIME, 600000 + (n * 7919 + e) % 300000);
        tableClose(s);
    }
    const struct {
        int type;
        const char* formula;
    } rankings[] = {{4, "1,3,5"}, {4, "2,4,6"}, {7, "1,2,3,4,5,6"}};
    writeRows(TBL_WKWKOM, nullptr, std::vector<int>{0, 1, 2}, [&](int s, int32_t n, int k) {
        dbWriteNumber(s, n, KOM_TYPE, rankings[k].type);
        dbWriteText(s, n, KOM_NAME, ("Wertung " + std::to_string(k + 1)).c_str());
        dbWriteText(s, n, KOM_DEF, rankings[k].formula);
        dbWriteText(s, n, KOM_OUT, "ALLE");
        dbWriteNumber(s, n, KOM_MED1, 1);
    });
}

// A seeded meet of eight events, every start swum, with those combined
// rankings; the table layer is left on it.
inline void makeSwumMeet(const std::string& meet)
{
    makeImportMeet(meet);
    seedSwimAndRank();
}

// The protocols of every event built again ("&Alle" at 20104), with the
// rankings and the medal table: "" when built, the problem otherwise.
inline std::string buildAllProtocols()
{
    uiDoubleReset();
    uiDoubleAnswer(20104, 3121);
    evlRelease();
    evlSelect(-1000);
    return protBuildProtocols(nullptr) == 1 ? "" : "not built";
}

// Event 3 swum again, one second faster each.
inline void swimEvent3Faster()
{
    const int s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, "3");
    ASSERT_GE(s, 0);
    for (int32_t n = 1; n <= dbRecordCount(s); ++n)
        if (dbGetNumber(s, n, RES_PERSON) > 0)
            dbWriteNumber(s, n, RES_TIME, dbGetNumber(s, n, RES_TIME) - 100);
    tableClose(s);
    evlRelease();
}

// The swum meet with its protocols built and event 3 swum faster
// (swimEvent3Faster): what the closing of event 3 starts from.
inline void makeClosingMeet(const std::string& meet)
{
    makeSwumMeet(meet);
    ASSERT_EQ(buildAllProtocols(), "");
    swimEvent3Faster();
}

// The closing of event 3's result entry: "" when closed, the problem
// otherwise.
inline std::string closeEvent3()
{
    uiDoubleReset();
    evlRelease();
    return resultsBuildProtocols(3) == 1 ? "" : "not closed";
}

// The name under which a state holds the event statuses (eventStatuses).
constexpr const char* kEventStatuses = "wkdef statuses";

// The statuses of the events and their time stamps (wkdef's fields from
// WkstatMel to WkstatStk and from WktimeFin to WktimeUrk) with each event's
// number, read from the bytes of hostMeet's wkdef.dbf as an outside reader
// would: a line per record, "" when there is no readable wkdef.
inline std::string eventStatuses(const std::string& hostMeet)
{
    std::ifstream in(hostMeet + "/wkdef.dbf", std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto u16 = [&](size_t at) {
        return static_cast<size_t>(static_cast<uint8_t>(b[at]) | static_cast<uint8_t>(b[at + 1])
                                                                     << 8);
    };
    if (b.size() < 32)
        return "";
    const size_t records = u16(4) | u16(6) << 16, header = u16(8), width = u16(10);
    std::vector<std::pair<size_t, size_t>> fields; // offset in the record, length
    for (size_t at = 32, offset = 1; at + 32 <= header && b[at] != '\r'; at += 32) {
        fields.emplace_back(offset, static_cast<uint8_t>(b[at + 16]));
        offset += fields.back().second;
    }
    std::string text;
    for (size_t r = 0; r < records && fields.size() >= 66; ++r) {
        const size_t at = header + r * width;
        if (at + width > b.size())
            return text + "cut\n";
        for (const size_t f : {2, 55, 56, 57, 58, 59, 60, 62, 63, 64, 65, 66})
            text += b.substr(at + fields[f - 1].first, fields[f - 1].second) + "|";
        text += "\n";
    }
    return text;
}

// The tables a protocol run writes: the protocols, the combined rankings
// and the medal table; and the events' statuses, which go with them.
inline bool derivedTable(const std::string& name)
{
    if (name == kEventStatuses)
        return true;
    const bool protocol = name.size() == 8 && name[0] == 'w' && name.back() == 'p';
    const bool ranking = name.size() == 7 && (name[0] == 'k' || name[0] == 'K') &&
                         name.find_first_not_of("0123456789", 1) == std::string::npos;
    return protocol || ranking || name == "wkallmed";
}

// The meet as its tables hold it: the data and memo files of the host folder
// whose names (without extension) keep says, for an import's check.
inline Tree tableFiles(const std::string& hostMeet,
                       const std::function<bool(const std::string&)>& keep)
{
    Tree files;
    for (const auto& [name, bytes] : readFileTree(hostMeet)) {
        const size_t dot = name.rfind('.');
        const std::string ext = dot == std::string::npos ? "" : name.substr(dot);
        if ((ext == ".dbf" || ext == ".dbt") && keep(name.substr(0, dot)))
            files[name] = bytes;
    }
    if (keep(kEventStatuses))
        files[kEventStatuses] = eventStatuses(hostMeet);
    return files;
}

// The meet opened after a stopped import (what a kill left finished or
// dropped): the index of the state in states that its tables hold, or -1
// with the problem in *problem (a file of a run left over, or tables that
// are in none of the states; the last state is the one after a whole run).
inline int importStateAfterOpening(const std::string& meet, const std::string& hostMeet,
                                   const std::function<bool(const std::string&)>& keep,
                                   const std::vector<Tree>& states, std::string* problem)
{
    (void)meetRemoveLeftovers(meet.c_str());
    for (const auto& [name, bytes] : readFileTree(hostMeet))
        for (const char* mark : {"_run_", "~runtbl", ".dbn", ".dbr", ".dtn", ".dtr"})
            if (name.find(mark) != std::string::npos) {
                *problem = "left over: " + name;
                return -1;
            }
    const Tree now = tableFiles(hostMeet, keep);
    for (size_t i = 0; i < states.size(); ++i)
        if (now == states[i])
            return static_cast<int>(i);
    *problem = "neither before nor after:" + describe(now, states.back());
    return -1;
}

// A club's entry list taken into the meet: the club first, then its
// athletes and entries, each step whole or not at all.
inline std::string takeClubEntries(EntryImport* import, bool clubOnly)
{
    ImportClub club;
    std::vector<ImportRow> rows;
    if (impWalkClub(import, &club, &rows) != 1)
        return "no club in the file";
    import->clubId = 0;
    if (impStoreClub(club, import) <= 0)
        return "the club is not stored";
    if (!clubOnly && impStoreEntries(rows, import, nullptr) <= 0)
        return "the entries are not stored";
    return "";
}

// A club's entry list taken into the meet as the import dialog takes it:
// the new club with its athletes and entries in one run.
inline std::string takeClubEntriesInOneRun(EntryImport* import)
{
    ImportClub club;
    std::vector<ImportRow> rows;
    if (impWalkClub(import, &club, &rows) != 1)
        return "no club in the file";
    import->clubId = 0;
    if (impStoreClubEntries(club, rows, import, nullptr) <= 0)
        return "the club and its entries are not stored";
    return "";
}

// Reads a club's entry file with read and takes it into the meet.
inline std::string readAndTakeClub(const std::function<bool(EntryImport*)>& read, bool clubOnly)
{
    EntryImport import{};
    impClearEntryImport(&import);
    import.formatVersion = 5;
    const std::string result =
        read(&import) ? takeClubEntries(&import, clubOnly) : std::string("the file is not read");
    impClearEntryImport(&import);
    return result;
}

// The tables that the club entry imports change.
inline bool clubTables(const std::string& name)
{
    return name == "wkverein" || name == "wkperson" || name == "wkmeld";
}

// The DSV entry list of a new club, "SV Haren", with 300 athletes of one
// entry each.
inline std::string clubEntryList()
{
    std::string list = "FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: SV Haren; Max Muster; "
                       "Weg 1; 49733; Haren; ; 0123; VNKENNZAHL: 4711; NATION: GER;\r\n";
    for (int p = 1; p <= 300; ++p)
        list += "PNMELDUNG: Neu" + std::to_string(p) + ", Alex; 0; " + (p % 2 ? "W" : "M") +
                "; 2010;\r\nSTARTS: " + (p % 2 ? "1" : "2") + "; 1:05,30; " + (p % 2 ? "3" : "4") +
                "; 1:10,00;\r\n";
    return list;
}

// The DSV entry list of "SV Haren" with 300 athletes as the club sends it
// first (every fourth athlete without birth year, none with a registration
// id) and, again, later: with those birth years, registration ids, every
// other entry time corrected, a second entry for every third athlete and 30
// new athletes.
inline std::string clubEntryListSentAgain(bool again)
{
    std::string list = "FORMAT: 5;\r\nVEREINSMELDELISTE:\r\nVEREIN: SV Haren; Max Muster; "
                       "Weg 1; 49733; Haren; ; 0123; VNKENNZAHL: 4711; NATION: GER;\r\n";
    for (int p = 1; p <= (again ? 330 : 300); ++p) {
        const bool women = p % 2 == 1;
        const std::string id = again ? std::to_string(100000 + p) : "0";
        const std::string year = again || p % 4 != 0 ? "2010" : "";
        const std::string time = again && p % 4 < 2 ? "1:04,90" : "1:05,30";
        list += "PNMELDUNG: Neu" + std::to_string(p) + ", Alex; " + id + "; " +
                (women ? "W" : "M") + "; " + year + ";\r\nSTARTS: " + (women ? "1" : "2") + "; " +
                time + ";" +
                (again && p % 3 == 0 ? std::string(" ") + (women ? "3" : "4") + "; 1:10,00;"
                                     : std::string()) +
                "\r\n";
    }
    return list;
}

// The club's list taken again (question 26680 answered "Ja"): the club
// found in the meet, the file's years, ids and times given to its athletes,
// its new entries and athletes added. "" when done, the problem otherwise.
inline std::string takeClubEntriesAgain(EntryImport* import)
{
    ImportClub club;
    std::vector<ImportRow> rows;
    if (impWalkClub(import, &club, &rows) != 1)
        return "no club in the file";
    import->clubId = impFindClub(club, import);
    if (import->clubId <= 0)
        return "the club is not found";
    if (impStoreClub(club, import) <= 0)
        return "the club is not stored";
    uiDoubleReset();
    uiDoubleAnswer(26680, 1);
    ImportStoreReport report;
    if (impStoreEntries(rows, import, &report) < 0)
        return "the entries are not stored";
    if (report.personsUpdated == 0 || report.entriesUpdated == 0 || report.personsAdded == 0)
        return "the file's updates are not taken";
    return "";
}

// The club entry import (command 13050) of the DSV list in file (a program
// path): the club alone when clubOnly. "" when done, the problem otherwise.
inline std::string takeDsvClubList(const std::string& file, bool clubOnly)
{
    return readAndTakeClub(
        [&](EntryImport* import) {
            return dsvScanEntryFile(file.c_str(), nullptr, import, DsvKeywordTable,
                                    kDsvKeywordCount) == 1;
        },
        clubOnly);
}

// The same import of the DSV list in file for a club the meet holds.
inline std::string takeDsvClubListAgain(const std::string& file)
{
    EntryImport import{};
    impClearEntryImport(&import);
    import.formatVersion = 5;
    const std::string result =
        dsvScanEntryFile(file.c_str(), nullptr, &import, DsvKeywordTable, kDsvKeywordCount) == 1
            ? takeClubEntriesAgain(&import)
            : std::string("the file is not read");
    impClearEntryImport(&import);
    return result;
}

// The head of a Lenex file of events 1 to 8 (event ids 11 to 18), up to the
// clubs of its meet.
inline std::string lenexEventsHead(const char* version)
{
    std::string text =
        std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"") + version +
        "\"><MEETS><MEET name=\"Cup\"><SESSIONS><SESSION number=\"1\"><EVENTS>";
    for (int e = 1; e <= 8; ++e)
        text += "<EVENT eventid=\"" + std::to_string(10 + e) + "\" number=\"" + std::to_string(e) +
                "\"/>";
    return text + "</EVENTS></SESSION></SESSIONS><CLUBS>";
}

// A Lenex entry-time-proof file of every entry of the import meet's clubs
// given (athletes by their ids, events by ids 11 to 18).
inline std::string lenexProofList(const std::vector<int>& clubs)
{
    std::string text = lenexEventsHead("2.0");
    for (const int club : clubs) {
        text += "<CLUB name=\"SV " + std::to_string(club) + "\"><ATHLETES>";
        for (int p = 1; p <= kImportAthletes; ++p) {
            if (importClubOf(p) != club)
                continue;
            text += "<ATHLETE athleteid=\"" + std::to_string(p) + "\"><ENTRIES>";
            for (int m = 0; m < kImportEntries; ++m)
                if (importAthleteOf(m) == p)
                    text += "<ENTRY eventid=\"" + std::to_string(10 + importEventOf(m)) +
                            "\"><MEETINFO qualificationtime=\"00:00:59.00\"/></ENTRY>";
            text += "</ENTRIES></ATHLETE>";
        }
        text += "</ATHLETES></CLUB>";
    }
    return text + "</CLUBS></MEET></MEETS></LENEX>\n";
}

// An open-water result list of 300 women for the race "5 km Frauen", a
// third of them of a new club, the others of the meet's clubs and of clubs
// it lacks.
inline std::string openWaterRace()
{
    std::string csv = "match_name;name;surname;gender;birth;team_name;netto_time\r\n";
    for (int p = 1; p <= 300; ++p)
        csv += "5 km Frauen;Alex;Neu" + std::to_string(p) + ";W;2000;" +
               (p % 3 ? "SV " + std::to_string(p % 25) : std::string("TV Neu")) +
               ";1:" + std::to_string(10 + p % 40) + ":12,5\r\n";
    return csv;
}

// The race taken into event 1 of the swum meet, whose typed results the
// operator lets go (13600): "" when imported, the problem otherwise.
inline std::string importOpenWaterRace(const std::string& csv)
{
    uiDoubleReset();
    uiDoubleAnswer(13600, 1);
    const OpenWaterRowSet set = expOpenWaterCsvParse(csv, expOpenWaterCsvColumns());
    return expOpenWaterCsvImport(set, "5 km Frauen", 1, nullptr) == 1 ? "" : "not imported";
}

// The tables that the open-water import changes: the clubs, persons and
// entries, the events (their statuses and heat counts), the start index and
// the tables of event 1 (entry list, heats, splits, non-starters, protocol).
inline bool openWaterTables(const std::string& name)
{
    return clubTables(name) || name == "wkdef" || name == "wkstart" ||
           (name.size() == 8 && name.rfind("w_____1", 0) == 0);
}

// A fresh test folder that the table layer starts in, with the program's
// text block, the boxes answered from a script and the settings in memory.
class KillLoopFixture : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        regCreateTree();
        texts_ = AppTextBlock{};
        textScope_.point(&texts_);
        dbInit(0, nullptr, folder.path().c_str());
    }
    void TearDown() override
    {
        evlRelease();
        evlSetDataFolder(nullptr);
        dbShutdown(0);
        textScope_.restore();
    }

    // The host path of a name inside the test folder.
    std::string host(const std::string& relative) const
    {
        return hostPath((folder / relative).c_str());
    }

    TestFolder folder;
    AppTextBlock texts_;
    TextBlockScope textScope_;
};

} // namespace killloop
