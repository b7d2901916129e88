// A table that stands but cannot be read holds data all the same: every run
// that writes, replaces or deletes tables is run on a swum meet (heats with
// results, protocols, combined rankings and a medal table, sessions, age
// groups and scorings, a final, record kinds) in which one of the tables it
// reads has its header cut, as a failing disk or a copy that stopped leaves
// it. Whatever the run does, the damaged file stays as it
// was, the operator is told its name, and the run does not answer success
// for a meet whose data it could not read.
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/meet/meetdefaults.h"
#include "data/meet/meetfiles.h"
#include "db/dbtable.h"
#include "engine/protocol/protbuild.h"
#include "engine/seed/finals.h"
#include "engine/seed/heattimes.h"
#include "engine/seed/seedassign.h"
#include "base/files/hostpath.h"
#include "exchange/entries/openwatercsv.h"
#include "exchange/lenex/lenexentries.h"
#include "exchange/lenex/lenexproofs.h"
#include "exchange/lenex/lenexrecords.h"
#include "tests/killloop/killloop_imports.h"
#include "tests/support/file_tree.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace killloop;

constexpr int kAll = 3121; // "&Alle"
constexpr int kYes = 1;

std::string lower(std::string text)
{
    for (char& ch : text)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return text;
}

// The runs, each as the operator starts it, with the questions that the
// swum meet asks answered as the operator who wants the run would.
struct RunCase {
    const char* name;
    std::function<int()> run; // the run's answer: 1 success
    // The folder of the test folder whose tables the run must leave as they
    // are, when not the meet's (a restore into a new folder).
    const char* checked = nullptr;
};

int seedEvery(int mode)
{
    uiDoubleAnswer(20101, kAll);
    evlRelease();
    evlSelect(-1000);
    sessionMeetState();
    return seedAssignHeats(mode, 0, SEED_TIMES_NONE);
}

// The Lenex entry list of a new club with 30 athletes of one entry each.
int lenexEntryImport(const std::string& file)
{
    std::string text = lenexEventsHead("3.0");
    text += "<CLUB name=\"SV Haren\" nation=\"GER\"><ATHLETES>";
    for (int p = 1; p <= 30; ++p)
        text += "<ATHLETE lastname=\"Neu" + std::to_string(p) + "\" firstname=\"Alex\" gender=\"" +
                (p % 2 ? "F" : "M") + "\" birthdate=\"2010-01-01\"><ENTRIES><ENTRY eventid=\"" +
                (p % 2 ? "11" : "12") + "\" entrytime=\"00:01:05.30\"/></ENTRIES></ATHLETE>";
    text += "</ATHLETES></CLUB></CLUBS></MEET></MEETS></LENEX>\n";
    std::ofstream(hostPath(file.c_str()), std::ios::binary) << text;
    return readAndTakeClub(
               [&](EntryImport* import) { return lenexReadEntries(file.c_str(), import) == 1; },
               false)
                   .empty()
               ? 1
               : 0;
}

// Entry-time proofs of club 1's athletes for their entries.
int proofImport(const std::string& file)
{
    const std::string text = lenexProofList({1});
    std::ofstream(hostPath(file.c_str()), std::ios::binary) << text;
    return lenexImportEntryTimeProofs(file.c_str()) > 0 ? 1 : 0;
}

int openWaterImport()
{
    std::string csv = "match_name;name;surname;gender;birth;team_name;netto_time\r\n";
    for (int p = 1; p <= 30; ++p)
        csv += "5 km Frauen;Alex;Neu" + std::to_string(p) +
               ";W;2000;SV 1;1:" + std::to_string(10 + p) + ":12,5\r\n";
    uiDoubleAnswer(13600, kYes);
    uiDoubleAnswer(20101, kAll);
    sessionMeetState();
    const OpenWaterRowSet set = expOpenWaterCsvParse(csv, expOpenWaterCsvColumns());
    return expOpenWaterCsvImport(set, "5 km Frauen", 1, nullptr);
}

// The final of event 3 (key 9, one heat and two reserves), built from its
// results by selecting it alone.
int finalsFromPrelims()
{
    uiDoubleAnswer(20105, kYes);
    uiDoubleAnswer(20101, kAll);
    evlRelease();
    evlSelect(-1000);
    {
        EvlLocked events;
        for (EventRow& event : events)
            event.selected = std::strcmp(event.key, "9") == 0 ? 1 : 0;
    }
    sessionMeetState();
    return finalBuildEntryLists();
}

// The re-swim of session 1: every swimmer the session's results list as
// disqualified or given up swims again. Success when every event with
// candidates got its re-swim heats, and none was left out of the list.
int reSwim()
{
    uiDoubleAnswer(20114, kYes);
    uiDoubleAnswer(20101, kAll);
    evlRelease();
    sessionMeetState();
    std::vector<ReSwimCandidate> rows;
    const int found = swimOffCollectCandidates(1, rows);
    std::vector<std::string> keys;
    for (ReSwimCandidate& row : rows) {
        row.mark = 1;
        if (std::find(keys.begin(), keys.end(), row.key) == keys.end())
            keys.emplace_back(row.key);
    }
    const int made = swimOffCreateHeats(rows);
    return found > 0 && made == static_cast<int>(keys.size()) ? 1 : 0;
}

// The team championship's default events asked for: the meet keeps its
// events (it has entries); success when it holds events afterwards.
int defaultEvents()
{
    evlRelease();
    return meetCreateDefaultEvents(1) > 0 ? 1 : 0;
}

// A Lenex record list of one record of type kind.
std::string recordList(const char* kind)
{
    return std::string("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LENEX version=\"3.0\">"
                       "<RECORDLISTS><RECORDLIST type=\"") +
           kind +
           "\" course=\"LCM\" gender=\"F\"><RECORDS><RECORD swimtime=\"00:00:58.10\">"
           "<SWIMSTYLE distance=\"100\" relaycount=\"1\" stroke=\"FREE\"/><MEETINFO "
           "city=\"Ulm\" date=\"2019-07-14\" nation=\"GER\"/><ATHLETE firstname=\"Lena\" "
           "lastname=\"Kurz\" gender=\"F\" birthdate=\"2008-03-01\" nation=\"GER\"><CLUB "
           "name=\"SV Nord\"/></ATHLETE></RECORD></RECORDS></RECORDLIST></RECORDLISTS></LENEX>\r\n";
}

int recordImport(const std::string& file)
{
    std::ofstream(hostPath(file.c_str()), std::ios::binary) << recordList("LSV");
    return lenexImportRecords(file.c_str());
}

int exchangeRead()
{
    uiDoubleAnswer(IDS_MEET_READ_EXCHANGE, kYes);
    uiDoubleAnswer(IDS_MEET_READ_EXCHANGE_AGAIN, kYes);
    evlRelease();
    return meetReadExchangeFile(nullptr);
}

class DamagedTables : public KillLoopFixture {
  protected:
    // The file of code and key among the meet's files as the host names it.
    static std::string fileOf(const std::map<std::string, std::string>& files, int code,
                              const char* key)
    {
        char name[64] = "";
        if (dbTableFileName(code, 0, key, name, sizeof name) != 1)
            return "";
        for (const auto& entry : files)
            if (lower(entry.first) == lower(std::string(name) + ".dbf"))
                return entry.first;
        return "";
    }

    // The swum meet of the closing (makeClosingMeet) with what the runs
    // beyond seeding and the protocols read: one age group and the
    // scorings of event 3, the final of event 3 (key 9), two swimmers of
    // events 1 and 3 disqualified, a record list of type "DSV", and the
    // exchange file of the meet on drive A.
    void makeDamageMeet(const std::string& meet)
    {
        makeClosingMeet(meet);
        writeRows(TBL_WKAK, nullptr, std::vector<int>{1}, [](int s, int32_t n, int) {
            dbWriteNumber(s, n, AK_ID, 1);
            dbWriteText(s, n, AK_TEXT, "Offene Wertung");
        });
        writeRows(TBL_WKWGRP, nullptr, std::vector<int>{1}, [](int s, int32_t n, int) {
            dbWriteNumber(s, n, WGRP_ID, 1);
            dbWriteText(s, n, WGRP_SHORT, "A");
            dbWriteText(s, n, WGRP_NAME, "Gruppe A");
        });
        writeRows(TBL_WW, "3", std::vector<int>{1}, [](int s, int32_t n, int) {
            dbWriteNumber(s, n, WER_ID, 1);
            dbWriteNumber(s, n, WER_AK, 1);
        });
        writeRowsFrom(TBL_WKDEF, nullptr, 0, std::vector<int>{9}, [](int s, int32_t n, int) {
            dbWriteNumber(s, n, WK_ABS, 1);
            dbWriteText(s, n, WK_NR, "9");
            dbWriteNumber(s, n, WK_LAENGE, 100);
            dbWriteNumber(s, n, WK_VW_STR, 1);
            dbWriteNumber(s, n, WK_VW_GES, 2);
            dbWriteNumber(s, n, WK_MODE_ZM, 1);
            dbWriteNumber(s, n, WK_LAUF_TYP, 4);
            dbWriteText(s, n, WK_LAUF_WK, "3");
            dbWriteNumber(s, n, WK_LAUF_ANZ, 1);
            dbWriteNumber(s, n, WK_RESERVE, 2);
        });
        for (const char* key : {"1", "3"}) {
            const int s = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, key);
            ASSERT_GE(s, 0);
            int marked = 0;
            for (int32_t n = 1; n <= dbRecordCount(s) && marked < 2; ++n)
                if (dbGetNumber(s, n, RES_PERSON) > 0 && dbWriteNumber(s, n, RES_TYPE, 2) == n)
                    ++marked;
            tableClose(s);
        }
        evlRelease();
        const std::string records = folder / "rekorde.lef";
        std::ofstream(host("rekorde.lef"), std::ios::binary) << recordList("DSV");
        ASSERT_EQ(lenexImportRecords(records.c_str()), 1);
        std::filesystem::create_directories(host("Diskette"));
        hostSetDriveRoot('A', host("Diskette").c_str());
        strCopyLimited(texts_.exchangeRoot, "A:\\", sizeof texts_.exchangeRoot);
        strCopyLimited(texts_.meetFolder, meet.c_str(), sizeof texts_.meetFolder);
        ASSERT_EQ(meetWriteExchangeFile(nullptr), 1);
        useMeet(meet);
    }

    // The meet archived and the archive restored into the new folder copy,
    // which is then converted as its first opening does.
    int restoreArchive(const std::string& meet, const std::string& copy)
    {
        std::filesystem::remove_all(host("Kopie"));
        std::filesystem::remove(host("Cup.car"));
        const std::string archive = folder / "Cup.car";
        if (meetArchive(archive.c_str(), nullptr) != 1 ||
            meetRestoreArchive(archive.c_str(), copy.c_str(), nullptr) != 1)
            return 0;
        strCopyLimited(texts_.meetFolder, copy.c_str(), sizeof texts_.meetFolder);
        useMeet(copy);
        const int converted = meetConvertRestored();
        strCopyLimited(texts_.meetFolder, meet.c_str(), sizeof texts_.meetFolder);
        useMeet(meet);
        return converted;
    }
};

TEST_F(DamagedTables, NoRunWritesOverOrDeletesATableItCannotRead)
{
    const std::string meet = folder / "Cup";
    makeDamageMeet(meet);
    const std::string hostMeet = host("Cup");
    std::ofstream(host("meldung.txt"), std::ios::binary) << clubEntryList();
    const std::string entryFile = folder / "meldung.txt";
    const std::string lenexFile = folder / "meldung.lef";
    const std::string proofFile = folder / "nachweise.lef";
    const std::string recordFile = folder / "rekorde2.lef";
    const std::string copy = folder / "Kopie";

    const RunCase runs[] = {
        {"seeding", [] { return seedEvery(SEED_MODE_SEED); }},
        {"entry lists", [] { return seedEvery(SEED_MODE_LISTS); }},
        {"protocols", [] { return buildAllProtocols().empty() ? 1 : 0; }},
        {"closing result entry", [] { return closeEvent3().empty() ? 1 : 0; }},
        {"open-water import", openWaterImport},
        {"club import", [entryFile] { return takeDsvClubList(entryFile, false).empty() ? 1 : 0; }},
        {"Lenex import", [lenexFile] { return lenexEntryImport(lenexFile); }},
        {"proof import", [proofFile] { return proofImport(proofFile); }},
        {"heat times", [] { return heatComputeStartTimes(); }},
        {"finals", finalsFromPrelims},
        {"re-swim", reSwim},
        {"default events", defaultEvents},
        {"record-list import", [recordFile] { return recordImport(recordFile); }},
        {"exchange read", exchangeRead},
        {"restore", [this, meet, copy] { return restoreArchive(meet, copy); }, "Kopie"},
    };
    struct Table {
        int code;
        const char* key;
    };
    const Table tables[] = {
        {TBL_WKMELD, nullptr}, {TBL_WKPERSON, nullptr}, {TBL_WKVEREIN, nullptr},
        {TBL_WKDEF, nullptr},  {TBL_WKWKOM, nullptr},   {TBL_WR, "1"},
        {TBL_WR, "3"},         {TBL_WP, "3"},           {TBL_WP, "5"},
        {TBL_WKABS, nullptr},  {TBL_WKAK, nullptr},     {TBL_WW, "3"},
        {TBL_RECTYP, nullptr}, {TBL_REC, "DSV"},        {TBL_WKWGRP, nullptr},
        {TBL_PKT, "FINL"},
    };
    // The tables each run reads, as codes and codes with keys ("3r" the
    // results of event 3); every other cell is one where the run may answer
    // success, and leaves the table alone all the same.
    const std::map<std::string, std::vector<std::string>> reads = {
        {"seeding", {"meld", "person", "verein", "def", "1r", "3r", "abs", "ak", "3w"}},
        {"entry lists", {"meld", "person", "verein", "def", "1r", "3r", "abs", "ak", "3w"}},
        {"protocols",
         {"person", "verein", "def", "wkom", "1r", "3r", "3p", "5p", "abs", "ak", "3w", "rectyp",
          "DSVrec", "wgrp", "FINLpkt"}},
        // Event 3 alone; the rankings read every protocol.
        {"closing result entry",
         {"person", "verein", "def", "wkom", "3r", "3p", "5p", "abs", "ak", "3w", "rectyp",
          "DSVrec", "wgrp", "FINLpkt"}},
        {"open-water import", {"meld", "person", "verein", "def", "1r"}},
        {"club import", {"meld", "person", "verein", "def"}},
        {"Lenex import", {"meld", "person", "verein", "def"}},
        // The proofs name entries by athlete and event number.
        {"proof import", {"meld", "verein"}},
        // The heat times read the events, their sessions and their heats.
        {"heat times", {"def", "1r", "3r", "abs"}},
        // The final of event 3: its results, the final's entries, the
        // persons' years, the sessions and age groups.
        {"finals", {"meld", "person", "def", "3r", "abs", "ak"}},
        {"re-swim", {"person", "verein", "def", "1r", "3r", "abs", "ak", "3w"}},
        {"default events", {"meld", "def", "abs"}},
        {"record-list import", {"rectyp"}},
        {"exchange read", {}},
        // The restored copy is converted table by table.
        {"restore",
         {"meld", "person", "verein", "def", "wkom", "1r", "3r", "3p", "5p", "abs", "ak", "3w",
          "rectyp"}},
    };
    const auto readsNot = [&](const std::string& run, int code, const char* key) {
        const std::map<int, std::string> names = {{TBL_WKMELD, "meld"},
                                                  {TBL_WKPERSON, "person"},
                                                  {TBL_WKVEREIN, "verein"},
                                                  {TBL_WKDEF, "def"},
                                                  {TBL_WKWKOM, "wkom"},
                                                  {TBL_WKABS, "abs"},
                                                  {TBL_WKAK, "ak"},
                                                  {TBL_RECTYP, "rectyp"},
                                                  {TBL_REC, "rec"},
                                                  {TBL_WKWGRP, "wgrp"},
                                                  {TBL_PKT, "pkt"},
                                                  {TBL_WR, "r"},
                                                  {TBL_WP, "p"},
                                                  {TBL_WW, "w"}};
        const std::string name = (key ? key : "") + names.at(code);
        const std::vector<std::string>& read = reads.at(run);
        return std::find(read.begin(), read.end(), name) == read.end();
    };

    // Where the run asks before it replaces the damaged table (seeding asks
    // 20101 for an event's heats, which takes its protocol with them; the
    // protocol run asks 20104 for a protocol that stands; the exchange read
    // asks twice before the file's tables take the places of the meet's),
    // the operator's yes lets it go.
    const auto askedFirst = [](const std::string& run, int code) {
        if (run == "seeding" || run == "entry lists")
            return code == TBL_WR || code == TBL_WP;
        if (run == "open-water import")
            return code == TBL_WR;
        return run == "exchange read" || (run == "protocols" && code == TBL_WP);
    };
    const int askingTexts[] = {20101, 20104, 13600, IDS_MEET_READ_EXCHANGE};

    const auto start = readFileTree(hostMeet);
    std::string problems;
    for (const RunCase& run : runs) {
        for (const Table& table : tables) {
            const std::string cell = std::string(run.name) + " over a damaged " +
                                     std::to_string(table.code) + (table.key ? table.key : "");
            dbShutdown(0);
            const std::string file = fileOf(start, table.code, table.key);
            ASSERT_FALSE(file.empty()) << cell;
            const std::string cut = start.at(file).substr(0, 100); // the header cut
            restoreFileTree(hostMeet, start);
            std::ofstream(hostMeet + "/" + file, std::ios::binary | std::ios::trunc) << cut;
            dbInit(0, nullptr, folder.path().c_str());
            useMeet(meet);
            uiDoubleReset();

            const int answer = run.run();
            evlRelease();
            dbShutdown(0);
            // Only the damaged file is looked at afterwards.
            const std::string after = (run.checked ? host(run.checked) : hostMeet) + "/" + file;
            const bool stays = std::filesystem::exists(after);
            std::string bytes;
            if (stays) {
                std::ifstream in(after, std::ios::binary);
                bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
            }
            dbInit(0, nullptr, folder.path().c_str());
            useMeet(meet);

            std::string shown;
            bool asked = false;
            for (const UiCall& call : uiDoubleCalls()) {
                shown += lower(call.text) + "\n";
                asked = asked || std::find(std::begin(askingTexts), std::end(askingTexts),
                                           call.textId) != std::end(askingTexts);
            }
            if (askedFirst(run.name, table.code) && asked)
                continue;
            if (!stays) {
                problems += cell + ": the damaged table is gone\n";
                continue;
            }
            if (bytes != cut)
                problems += cell + ": the damaged table is written over\n";
            if (readsNot(run.name, table.code, table.key))
                continue;
            if (answer == 1)
                problems += cell + ": success over a table it could not read\n";
            if (shown.find(lower(file.substr(0, file.size() - 4))) == std::string::npos)
                problems += cell + ": the damaged table is not named\n";
        }
    }
    EXPECT_EQ(problems, "");
}

// A session table whose header is cut gives the event list no session
// dates, and the list is built again at every refresh: it says nothing
// itself, and each run that counts ages from the sessions' year refuses
// with one box that names the file.
TEST_F(DamagedTables, SessionsThatCannotBeReadAreToldOncePerRunNotPerRefresh)
{
    const std::string meet = folder / "Klein";
    makeSessionMeet(meet);
    writeRows(TBL_WKDEF, nullptr, std::vector<int>{1, 2}, [](int s, int32_t n, int e) {
        dbWriteNumber(s, n, WK_ABS, 1);
        dbWriteText(s, n, WK_NR, std::to_string(e).c_str());
        dbWriteNumber(s, n, WK_LAENGE, 100);
        dbWriteNumber(s, n, WK_VW_STR, 1);
        dbWriteNumber(s, n, WK_VW_GES, e);
    });
    dbShutdown(0);
    const std::string hostMeet = host("Klein");
    auto tree = readFileTree(hostMeet);
    ASSERT_EQ(tree.count("wkabs.dbf"), 1u);
    tree["wkabs.dbf"].resize(100);
    restoreFileTree(hostMeet, tree);
    dbInit(0, nullptr, folder.path().c_str());
    useMeet(meet);
    uiDoubleReset();

    for (int refresh = 0; refresh < 3; ++refresh) {
        evlRelease();
        const EvlLocked events;
        ASSERT_TRUE(events.ok());
        EXPECT_EQ(events[0].sessionYear, 0);
    }
    const auto boxes = [] {
        std::vector<std::string> texts;
        for (const UiCall& call : uiDoubleCalls())
            if (call.op.rfind("msgBox", 0) == 0 || call.op == "ownButtons" || call.op == "report")
                texts.push_back(call.text);
        return texts;
    };
    EXPECT_EQ(boxes(), std::vector<std::string>{});

    const auto toldOnce = [&](const char* run) {
        const std::vector<std::string> told = boxes();
        ASSERT_EQ(told.size(), 1u) << run;
        EXPECT_NE(lower(told[0]).find("wkabs.dbf"), std::string::npos) << run;
    };
    EXPECT_EQ(seedEvery(SEED_MODE_SEED), 0);
    toldOnce("seeding");
    uiDoubleReset();
    EXPECT_EQ(buildAllProtocols(), "not built");
    toldOnce("protocols");
    evlRelease();
    dbShutdown(0);
    EXPECT_EQ(readFileTree(hostMeet), tree);
}

} // namespace
