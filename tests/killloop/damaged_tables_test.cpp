// A table that stands but cannot be read holds data all the same: every run
// that writes, replaces or deletes tables is run on a swum meet (heats with
// results, protocols, combined rankings and a medal table) in which one of
// the tables it reads has its header cut, as a failing disk or a copy that
// stopped leaves it. Whatever the run does, the damaged file stays as it
// was, the operator is told its name, and the run does not answer success
// for a meet whose data it could not read.
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "data/events/eventlist.h"
#include "db/dbtable.h"
#include "engine/protocol/protbuild.h"
#include "engine/seed/heattimes.h"
#include "engine/seed/seedassign.h"
#include "base/files/hostpath.h"
#include "exchange/entries/openwatercsv.h"
#include "exchange/lenex/lenexentries.h"
#include "exchange/lenex/lenexproofs.h"
#include "tests/killloop/killloop_imports.h"
#include "tests/support/file_tree.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <functional>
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
};

TEST_F(DamagedTables, NoRunWritesOverOrDeletesATableItCannotRead)
{
    const std::string meet = folder / "Cup";
    makeClosingMeet(meet);
    const std::string hostMeet = host("Cup");
    std::ofstream(host("meldung.txt"), std::ios::binary) << clubEntryList();
    const std::string entryFile = folder / "meldung.txt";
    const std::string lenexFile = folder / "meldung.lef";
    const std::string proofFile = folder / "nachweise.lef";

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
    };
    struct Table {
        int code;
        const char* key;
    };
    const Table tables[] = {
        {TBL_WKMELD, nullptr}, {TBL_WKPERSON, nullptr}, {TBL_WKVEREIN, nullptr},
        {TBL_WKDEF, nullptr},  {TBL_WKWKOM, nullptr},   {TBL_WR, "1"},
        {TBL_WR, "3"},         {TBL_WP, "3"},           {TBL_WP, "5"},
    };
    // The cells where the run does not read the table at all: it may answer
    // success there, and the table is left alone all the same.
    const auto readsNot = [](const std::string& run, int code, const char* key) {
        const std::string k = key ? key : "";
        if (run == "seeding" || run == "entry lists")
            return code == TBL_WKWKOM || code == TBL_WP;
        if (run == "club import" || run == "Lenex import")
            return code == TBL_WKWKOM || code == TBL_WP || code == TBL_WR;
        if (run == "open-water import")
            return code == TBL_WKWKOM || code == TBL_WP || (code == TBL_WR && k != "1");
        // The proofs name entries by athlete and event number; the heat
        // times read the events, their sessions and their heats.
        if (run == "proof import")
            return code != TBL_WKMELD && code != TBL_WKVEREIN;
        if (run == "heat times")
            return code != TBL_WKDEF && code != TBL_WR;
        if (run == "closing result entry")
            return code == TBL_WKMELD || (code == TBL_WR && k == "1");
        return run == "protocols" && code == TBL_WKMELD;
    };

    // Where the run asks before it replaces the damaged table (seeding asks
    // 20101 for an event's heats, which takes its protocol with them; the
    // protocol run asks 20104 for a protocol that stands), the operator's
    // yes lets it go.
    const auto askedFirst = [](const std::string& run, int code) {
        if (run == "seeding" || run == "entry lists")
            return code == TBL_WR || code == TBL_WP;
        if (run == "open-water import")
            return code == TBL_WR;
        return run == "protocols" && code == TBL_WP;
    };

    const auto start = readFileTree(hostMeet);
    std::string problems;
    for (const RunCase& run : runs) {
        for (const Table& table : tables) {
            const std::string cell = std::string(run.name) + " over a damaged " +
                                     std::to_string(table.code) + (table.key ? table.key : "");
            dbShutdown(0);
            auto tree = start;
            const std::string file = fileOf(start, table.code, table.key);
            ASSERT_FALSE(file.empty()) << cell;
            tree[file].resize(100); // the header cut
            restoreFileTree(hostMeet, tree);
            dbInit(0, nullptr, folder.path().c_str());
            useMeet(meet);
            uiDoubleReset();

            const int answer = run.run();
            evlRelease();
            dbShutdown(0);
            const auto after = readFileTree(hostMeet);
            dbInit(0, nullptr, folder.path().c_str());
            useMeet(meet);

            std::string shown;
            bool asked = false;
            for (const UiCall& call : uiDoubleCalls()) {
                shown += lower(call.text) + "\n";
                asked =
                    asked || call.textId == 20101 || call.textId == 20104 || call.textId == 13600;
            }
            if (askedFirst(run.name, table.code) && asked)
                continue;
            if (after.count(file) == 0) {
                problems += cell + ": the damaged table is gone\n";
                continue;
            }
            if (after.at(file) != tree[file])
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

} // namespace
