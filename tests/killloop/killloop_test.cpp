// The meet survives a kill at any moment: a child process runs one long
// operation (meet settings written again and again, the exchange file read,
// an archive restored, every event seeded) and is killed (SIGKILL) after a
// random time within the operation's own duration; another child then opens
// the meet as the program does and checks that nothing is lost, mixed or
// listed wrongly, and that the operation can be run again.
//
// The number of kills per operation is TAVENA_KILLS (12 by default, so that
// the test command stays short; a reliability run sets 100 or more), the
// random delays follow TAVENA_KILL_SEED (printed, to repeat a run).
#include "base/appstate.h"
#include "base/container/container.h"
#include "base/files/files.h"
#include "base/files/hostpath.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/meet/meetfiles.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/runtables.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "db/runtablesint.h"
#include "db/upgradeint.h"
#include "app/results/resentry.h"
#include "engine/protocol/protbuild.h"
#include "engine/seed/seedassign.h"
#include "exchange/entries/entryimport.h"
#include "exchange/entries/entryrows.h"
#include "exchange/entries/entrytake.h"
#include "exchange/lenex/lenexentries.h"
#include "exchange/lenex/lenexproofs.h"
#include "exchange/lenex/lenexrecords.h"
#include "exchange/entries/oldentries.h"
#include "exchange/entries/openwatercsv.h"
#include "tests/data/number_rows.h"
#include "tests/killloop/killloop_imports.h"
#include "tests/support/file_tree.h"
#include "tests/support/meet_tables.h"
#include "tests/support/test_folder.h"
#include "tests/support/ui_double.h"
#include "tests/support/textblock_scope.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace killloop;
namespace fs = std::filesystem;

int killCount()
{
    return killloop::killCount(12);
}

// Runs body in a child process; its exit status (0 when body returns an
// empty text; the text is passed back through a pipe otherwise).
struct ChildResult {
    int status = -1;
    std::string message;
};

pid_t startChild(const std::function<std::string()>& body, int* readEnd)
{
    int fds[2];
    if (pipe(fds) != 0)
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        const std::string message = body();
        if (!message.empty())
            (void)!write(fds[1], message.data(), message.size());
        close(fds[1]);
        _exit(message.empty() ? 0 : 1);
    }
    close(fds[1]);
    *readEnd = fds[0];
    return pid;
}

ChildResult finishChild(pid_t pid, int readEnd)
{
    ChildResult r;
    char buffer[4096];
    for (ssize_t n; (n = read(readEnd, buffer, sizeof buffer)) > 0;)
        r.message.append(buffer, static_cast<size_t>(n));
    close(readEnd);
    int status = 0;
    (void)waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return r;
}

ChildResult runChild(const std::function<std::string()>& body)
{
    int readEnd = -1;
    const pid_t pid = startChild(body, &readEnd);
    if (pid < 0)
        return {};
    return finishChild(pid, readEnd);
}

Tree tree(const std::string& host)
{
    return readFileTree(host);
}

class KillLoop : public KillLoopFixture {
  protected:
    void SetUp() override
    {
        KillLoopFixture::SetUp();
        std::printf("kill seed %u, %d kills per operation\n", killSeed(), killCount());
    }

    // Switches the table layer, the event list and the meet settings to a
    // meet folder.
    static void use(const std::string& meet) { useMeet(meet); }

    // A meet with a title, sessions and some filler tables (each a few
    // kilobytes), so that packing and unpacking take a while.
    void makeMeet(const std::string& meet, const char* title, int fillers)
    {
        makeMeetTables(meet, title, fillers);
        const std::string back = texts_.meetFolder;
        if (!back.empty())
            use(back);
    }

    // The meet as its tables hold it: the data and memo files whose names
    // (without extension) keep says, for an import's check.
    Tree tableFiles(const std::string& meet, const std::function<bool(const std::string&)>& keep)
    {
        return killloop::tableFiles(host(meet), keep);
    }

    // An import killed at random moments in a meet of clubs, athletes and
    // entries (and what earlier, when given, took into it): after the next
    // opening the tables that keep names hold the meet as it was before or
    // as one of the states (after a whole run, and after its first step
    // where it has two) and no file of a run is left.
    void importKillLoop(const char* what, const std::function<bool(const std::string&)>& keep,
                        const std::function<std::string()>& firstStep,
                        const std::function<std::string()>& operation,
                        const std::function<std::string()>& earlier = nullptr)
    {
        const std::string meet = folder / "Cup";
        makeImportMeet(meet);
        if (earlier) {
            ASSERT_EQ(earlier(), "") << what << ": the meet before it is not made";
            use(meet);
        }
        const Tree start = tree(host("Cup"));
        const auto restore = [&] {
            restoreTree(host("Cup"), start);
            use(meet);
        };
        restore();
        const Tree before = tableFiles("Cup", keep);
        std::vector<Tree> states{before};
        if (firstStep) {
            ASSERT_EQ(runChild(firstStep).status, 0) << what << ": the first step fails";
            states.push_back(tableFiles("Cup", keep));
        }
        // Each check writes the state it found, which the parent counts.
        const std::string found = host("states.txt");
        std::filesystem::remove(found);
        killLoop(
            what, restore, operation, [&] { states.push_back(tableFiles("Cup", keep)); },
            [&]() -> std::string {
                std::string problem;
                const int state =
                    importStateAfterOpening(meet, host("Cup"), keep, states, &problem);
                std::ofstream(found, std::ios::app) << state << "\n";
                return state < 0 ? problem : "";
            });
        EXPECT_NE(states.back(), before) << what << ": the whole run changes the meet";
        // The first line is the check after the whole run.
        std::ifstream lines(found);
        std::vector<int> counts(states.size(), 0);
        bool whole = true;
        for (int state = 0; lines >> state; whole = false)
            if (!whole && state >= 0 && static_cast<size_t>(state) < counts.size())
                ++counts[static_cast<size_t>(state)];
        std::string text;
        for (const int n : counts)
            text += (text.empty() ? "" : " / ") + std::to_string(n);
        std::printf("%s: kills found in the states (before ... after) %s\n", what, text.c_str());
    }

    // "Meets\Cup" with 60 filler tables, the open meet (for the archives).
    std::string openFillerMeet()
    {
        const std::string cup = folder / "Meets\\Cup";
        makeMeet(cup, "Stadtcup", 60);
        strCopyLimited(texts_.meetFolder, cup.c_str(), sizeof texts_.meetFolder);
        use(cup);
        return cup;
    }

    // A run that writes the derived tables, killed at random moments: after the
    // next opening they are all as before the run or all as after it (the
    // protocols, every ranking and the medal table together), nothing of the
    // run is left, and the run can be made again with the same tables.
    void derivedKillLoop(const char* what, const std::string& meet, const std::string& hostMeet,
                         const std::function<std::string()>& run)
    {
        const Tree start = tree(hostMeet);
        const auto restore = [&] {
            restoreTree(hostMeet, start);
            useMeet(meet);
            sessionMeetState();
        };
        restore();
        std::vector<Tree> states{killloop::tableFiles(hostMeet, derivedTable)};
        killLoop(
            what, restore, run,
            [&] { states.push_back(killloop::tableFiles(hostMeet, derivedTable)); },
            [&]() -> std::string {
                std::string problem;
                if (importStateAfterOpening(meet, hostMeet, derivedTable, states, &problem) < 0)
                    return problem;
                useMeet(meet);
                sessionMeetState();
                if (!run().empty())
                    return "the run fails when made again";
                return killloop::tableFiles(hostMeet, derivedTable) == states.back()
                           ? ""
                           : "made again, the tables differ";
            });
        const Tree& after = states.back();
        EXPECT_NE(after, states.front()) << what << ": the whole run changes the tables";
        EXPECT_TRUE(after.count("wkallmed.dbf")) << what << ": no medal table";
        int rankingTables = 0;
        for (const auto& [name, bytes] : after)
            rankingTables += name[0] == 'k' || name[0] == 'K' ? 1 : 0;
        EXPECT_GE(rankingTables, 3) << what;
    }

    // Kills the operation killCount() times at random moments of its run;
    // prepare() puts the files as they are before it (in the parent),
    // wholeDone() sees the files after one whole run (in the parent), check()
    // runs in a fresh child after each kill and names what is wrong.
    void killLoop(const char* what, const std::function<void()>& prepare,
                  const std::function<std::string()>& operation,
                  const std::function<void()>& wholeDone, const std::function<std::string()>& check)
    {
        prepare();
        const auto start = std::chrono::steady_clock::now();
        const ChildResult whole = runChild(operation);
        const auto took = std::chrono::steady_clock::now() - start;
        ASSERT_EQ(whole.status, 0) << what << ": the operation itself fails: " << whole.message;
        wholeDone();
        const ChildResult afterWhole = runChild(check);
        ASSERT_EQ(afterWhole.status, 0) << what << " run whole: " << afterWhole.message;
        const auto span = std::max<int64_t>(
            1, std::chrono::duration_cast<std::chrono::microseconds>(took).count());
        std::mt19937 random(killSeed());
        int killedRunning = 0;
        for (int k = 0; k < killCount(); ++k) {
            prepare();
            int readEnd = -1;
            const pid_t pid = startChild(operation, &readEnd);
            ASSERT_GT(pid, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(
                std::uniform_int_distribution<int64_t>(0, span + span / 10)(random)));
            killedRunning += kill(pid, SIGKILL) == 0 ? 1 : 0;
            (void)finishChild(pid, readEnd);
            const ChildResult checked = runChild(check);
            ASSERT_EQ(checked.status, 0) << what << ", kill " << k + 1 << ": " << checked.message;
        }
        std::printf("%s: %d kills, the operation took %lld us\n", what, killedRunning,
                    static_cast<long long>(span));
    }
};

// The settings file is written as a whole again and again: after a kill it
// is there, whole, and holds one of the versions written (the keys written
// before a key hold the same or the newer round).
TEST_F(KillLoop, MeetSettings)
{
    constexpr int kKeys = 40;
    const std::string meet = folder / "Cup";
    makeMeet(meet, "Stadtcup", 0);
    const std::string ini = host("Cup/prt_set.ini");
    std::string original;
    killLoop(
        "settings",
        [&] {
            use(meet);
            if (original.empty()) {
                for (int i = 0; i < kKeys; ++i)
                    ASSERT_EQ(meetSetValue(3001 + i, 0), 1);
                original = tree(host("Cup"))["prt_set.ini"];
            }
            std::ofstream(ini, std::ios::binary) << original;
        },
        [&]() -> std::string {
            for (int round = 1; round <= 10; ++round)
                for (int i = 0; i < kKeys; ++i)
                    if (meetSetValue(3001 + i, round) != 1)
                        return "not written";
            return "";
        },
        [] {},
        [&]() -> std::string {
            (void)meetRemoveLeftovers(meet.c_str());
            const Tree files = tree(host("Cup"));
            if (!files.count("prt_set.ini"))
                return "prt_set.ini is missing";
            for (const auto& [name, bytes] : files)
                if (name != "prt_set.ini" && name.rfind("prt_set", 0) == 0)
                    return "left over: " + name;
            use(meet);
            if (meetValue(MS_DATA_VERSION) != kMeetDataVersion)
                return "the data version is lost";
            int32_t first = 0;
            if (meetGetValue(3001, &first) != 1)
                return "key 3001 is lost";
            for (int i = 0; i < kKeys; ++i) {
                int32_t value = -1;
                if (meetGetValue(3001 + i, &value) != 1)
                    return "key " + std::to_string(3001 + i) + " is lost";
                if (value != first && value != first - 1)
                    return "rounds mixed at key " + std::to_string(3001 + i);
                if (i > 0 && value > meetValue(3001 + i - 1))
                    return "a later key is newer than an earlier one";
            }
            return "";
        });
}

// The exchange file read into a meet: afterwards the meet is as it was or as
// the whole read makes it, no staging folder is left or listed.
TEST_F(KillLoop, ExchangeRead)
{
    const std::string exchange = folder / "Diskette";
    pathCreateDirs(exchange.c_str());
    hostSetDriveRoot('A', hostPath(exchange.c_str()).c_str());
    strCopyLimited(texts_.exchangeRoot, "A:\\", sizeof texts_.exchangeRoot);
    const std::string first = folder / "Meets\\Erster";
    const std::string second = folder / "Meets\\Zweiter";
    makeMeet(first, "Erster", 60);
    strCopyLimited(texts_.meetFolder, first.c_str(), sizeof texts_.meetFolder);
    use(first);
    ASSERT_EQ(meetWriteExchangeFile(nullptr), 1);
    makeMeet(second, "Zweiter", 20);
    const Tree before = tree(host("Meets/Zweiter"));
    Tree after;
    strCopyLimited(texts_.meetFolder, second.c_str(), sizeof texts_.meetFolder);
    use(second);
    killLoop(
        "exchange read",
        [&] {
            fs::remove_all(host("Meets"));
            fs::create_directories(host("Meets/Zweiter"));
            for (const auto& [name, bytes] : before)
                if (name.back() != '/')
                    std::ofstream(host("Meets/Zweiter/" + name), std::ios::binary) << bytes;
            makeMeet(first, "Erster", 0);
            use(second);
        },
        [&]() -> std::string {
            uiDoubleAnswer(IDS_MEET_READ_EXCHANGE, 1);
            uiDoubleAnswer(IDS_MEET_READ_EXCHANGE_AGAIN, 1);
            return meetReadExchangeFile(nullptr) == 1 ? "" : "not read";
        },
        [&] { after = tree(host("Meets/Zweiter")); },
        [&]() -> std::string {
            (void)meetRemoveLeftovers(second.c_str());
            const Tree now = tree(host("Meets/Zweiter"));
            if (now != before && now != after)
                return "neither before nor after:" + describe(now, after);
            for (const auto& e : fs::directory_iterator(host("Meets")))
                if (e.path().filename().string().find(".~") != std::string::npos)
                    return "left beside the meet: " + e.path().filename().string();
            std::vector<std::string> entries;
            (void)meetListMeets((folder / "Meets").c_str(), &entries);
            if (entries != std::vector<std::string>{"Erster\tErster", "Zweiter\tZweiter"})
                return "the meet list is wrong (" + std::to_string(entries.size()) + " entries)";
            return "";
        });
    EXPECT_NE(after, before) << "the whole read changes the meet";
}

// An archive restored into a new meet folder: after a kill the new meet is
// either complete and listed or not there at all, and a new restore of the
// name works.
TEST_F(KillLoop, ArchiveRestore)
{
    const std::string cup = openFillerMeet();
    const std::string archive = folder / "Cup.car";
    ASSERT_EQ(meetArchive(archive.c_str(), nullptr), 1);
    const std::string copy = folder / "Meets\\Kopie";
    Tree restoredWhole;
    killLoop(
        "restore",
        [&] {
            std::error_code error;
            for (const auto& e : fs::directory_iterator(host("Meets")))
                if (e.path().filename() != "Cup")
                    fs::remove_all(e.path(), error);
            use(cup);
        },
        [&]() -> std::string {
            return meetRestoreArchive(archive.c_str(), copy.c_str(), nullptr) == 1 ? ""
                                                                                   : "not restored";
        },
        [&] { restoredWhole = tree(host("Meets/Kopie")); },
        [&]() -> std::string {
            std::vector<std::string> entries;
            (void)meetListMeets((folder / "Meets").c_str(), &entries);
            const bool listed =
                entries == std::vector<std::string>{"Cup\tStadtcup", "Kopie\tStadtcup"};
            if (!listed && entries != std::vector<std::string>{"Cup\tStadtcup"})
                return "the meet list is wrong (" + std::to_string(entries.size()) + " entries)";
            for (const auto& e : fs::directory_iterator(host("Meets")))
                if (e.path().filename() != "Cup" && e.path().filename() != "Kopie")
                    return "left beside the meets: " + e.path().filename().string();
            if (listed) {
                const Tree restored = tree(host("Meets/Kopie"));
                return restored == restoredWhole
                           ? ""
                           : "the restored meet differs:" + describe(restored, restoredWhole);
            }
            if (fs::exists(host("Meets/Kopie")))
                return "an unlisted folder keeps the name";
            return meetRestoreArchive(archive.c_str(), copy.c_str(), nullptr) == 1
                       ? ""
                       : "the name is blocked for a new restore";
        });
}

// An archive written under a name chosen in the save dialog, in a folder of
// its own: after a kill and the next opening of the meet no half-written
// archive is left there, a file of the operator's that only looks like one
// stays, and the meet is as it was.
TEST_F(KillLoop, ArchiveUnderAChosenName)
{
    const std::string cup = openFillerMeet();
    const std::string archive = folder / "Sicherung\\Cup 2026.car";
    fs::create_directories(host("Sicherung"));
    Tree meetBefore;
    killLoop(
        "archive under a chosen name",
        [&] {
            fs::remove_all(host("Sicherung"));
            fs::create_directories(host("Sicherung"));
            std::ofstream(host("Sicherung/Cup 2026.car.~0"), std::ios::binary) << "eigen";
            use(cup);
        },
        [&]() -> std::string {
            return meetArchive(archive.c_str(), nullptr) == 1 ? "" : "not archived";
        },
        [&] { meetBefore = tree(host("Meets/Cup")); }, // the archive deletes its index files
        [&]() -> std::string {
            (void)meetRemoveLeftovers(cup.c_str());
            const Tree saved = tree(host("Sicherung"));
            for (const auto& [name, bytes] : saved)
                if (name != "Cup 2026.car" && name != "Cup 2026.car.~0")
                    return "left over: " + name;
            if (!saved.count("Cup 2026.car.~0") || saved.at("Cup 2026.car.~0") != "eigen")
                return "a file of the operator's is gone";
            for (const auto& e : fs::directory_iterator(host("Meets")))
                if (e.path().filename() != "Cup")
                    return "left beside the meet: " + e.path().filename().string();
            const Tree now = tree(host("Meets/Cup"));
            return now == meetBefore ? "" : "the meet changed:" + describe(now, meetBefore);
        });
}

// The club entry import of a DSV list (command 13050).
TEST_F(KillLoop, ClubEntryImport)
{
    const std::string file = folder / "meldung.txt";
    std::ofstream(host("meldung.txt"), std::ios::binary) << clubEntryList();
    const auto run = [file](bool clubOnly) { return takeDsvClubList(file, clubOnly); };
    importKillLoop(
        "club entry import", clubTables, [&] { return run(true); }, [&] { return run(false); });
}

// The same list as the import dialog takes it: the new club with its
// athletes and entries in one run, which a kill leaves before or after,
// never with the club alone.
TEST_F(KillLoop, ClubEntryImportInOneRun)
{
    const std::string file = folder / "meldung.txt";
    std::ofstream(host("meldung.txt"), std::ios::binary) << clubEntryList();
    importKillLoop("club entry import in one run", clubTables, nullptr, [file] {
        EntryImport import{};
        impClearEntryImport(&import);
        import.formatVersion = 5;
        const std::string result =
            dsvScanEntryFile(file.c_str(), nullptr, &import, DsvKeywordTable, kDsvKeywordCount) == 1
                ? takeClubEntriesInOneRun(&import)
                : std::string("the file is not read");
        impClearEntryImport(&import);
        return result;
    });
}

// The same club's list taken again with the birth years, registration ids,
// entry times, entries and athletes it gives anew.
TEST_F(KillLoop, SecondClubEntryImport)
{
    const std::string first = folder / "meldung1.txt";
    const std::string again = folder / "meldung2.txt";
    std::ofstream(host("meldung1.txt"), std::ios::binary) << clubEntryListSentAgain(false);
    std::ofstream(host("meldung2.txt"), std::ios::binary) << clubEntryListSentAgain(true);
    importKillLoop(
        "second club entry import", clubTables, nullptr,
        [again] { return takeDsvClubListAgain(again); },
        [first] { return takeDsvClubList(first, false); });
}

// The same import of a Lenex entry file.
TEST_F(KillLoop, LenexEntryImport)
{
    std::string text = lenexEventsHead("3.0");
    text += "<CLUB name=\"SV Haren\" nation=\"GER\"><ATHLETES>";
    for (int p = 1; p <= 300; ++p)
        text += "<ATHLETE lastname=\"Neu" + std::to_string(p) + "\" firstname=\"Alex\" gender=\"" +
                (p % 2 ? "F" : "M") + "\" birthdate=\"2010-01-01\"><ENTRIES><ENTRY eventid=\"" +
                (p % 2 ? "11" : "12") + "\" entrytime=\"00:01:05.30\"/></ENTRIES></ATHLETE>";
    text += "</ATHLETES></CLUB></CLUBS></MEET></MEETS></LENEX>\n";
    const std::string file = folder / "meldung.lef";
    std::ofstream(host("meldung.lef"), std::ios::binary) << text;
    const auto run = [file](bool clubOnly) {
        return readAndTakeClub(
            [&](EntryImport* import) { return lenexReadEntries(file.c_str(), import) == 1; },
            clubOnly);
    };
    importKillLoop(
        "Lenex entry import", clubTables, [&] { return run(true); }, [&] { return run(false); });
}

// Entry-time proofs for every entry of two clubs.
TEST_F(KillLoop, EntryTimeProofImport)
{
    const std::string text = lenexProofList({1, 2});
    const std::string file = folder / "nachweise.lef";
    std::ofstream(host("nachweise.lef"), std::ios::binary) << text;
    importKillLoop(
        "entry-time proof import", [](const std::string& name) { return name == "wkmeld"; },
        nullptr,
        [file]() -> std::string {
            return lenexImportEntryTimeProofs(file.c_str()) > 0 ? "" : "no proof taken";
        });
}

// A record list of three types.
TEST_F(KillLoop, RecordListImport)
{
    std::string text =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<LENEX version=\"3.0\"><RECORDLISTS>";
    for (const char* type : {"WR", "ER", "OR"}) {
        text += std::string("<RECORDLIST type=\"") + type +
                "\" gender=\"F\" course=\"LCM\" name=\"Liste\"><RECORDS>";
        for (int r = 1; r <= 200; ++r)
            text += "<RECORD swimtime=\"00:01:0" + std::to_string(r % 10) +
                    ".00\"><SWIMSTYLE distance=\"" + std::to_string(50 * r) +
                    "\" relaycount=\"1\" stroke=\"FREE\"/><MEETINFO city=\"Ulm\" "
                    "date=\"2019-07-14\" nation=\"GER\"/><ATHLETE firstname=\"Lena\" "
                    "lastname=\"Kurz\" gender=\"F\" birthdate=\"2008-03-01\"><CLUB "
                    "name=\"SV Nord\"/></ATHLETE></RECORD>";
        text += "</RECORDS></RECORDLIST>";
    }
    text += "</RECORDLISTS></LENEX>\n";
    const std::string file = folder / "rekorde.lef";
    std::ofstream(host("rekorde.lef"), std::ios::binary) << text;
    importKillLoop(
        "record list import",
        [](const std::string& name) { return name == "rectyp" || name.rfind("rec_", 0) == 0; },
        nullptr,
        [file]() -> std::string {
            return lenexImportRecords(file.c_str()) == 1 ? "" : "not imported";
        });
}

// An open-water result list for event 1 of the swum meet, with new clubs and
// athletes: its entries, persons and clubs, the event's heats (its typed
// results, protocol and splits replaced), the start index and the events'
// statuses are all before or all after.
TEST_F(KillLoop, OpenWaterImport)
{
    const std::string csv = openWaterRace();
    importKillLoop(
        "open-water import", openWaterTables, nullptr, [csv] { return importOpenWaterRace(csv); },
        []() -> std::string {
            seedSwimAndRank();
            return buildAllProtocols();
        });
}

// Every event seeded: after a kill every table opens, and the next seeding,
// with an entry made in between, seeds every entry of every event.
TEST_F(KillLoop, Seeding)
{
    constexpr int kEvents = 16, kStarts = 32, kAthletes = 300;
    const std::string meet = folder / "Cup";
    makeSessionMeet(meet);
    std::vector<int> events(kEvents);
    for (int e = 0; e < kEvents; ++e)
        events[static_cast<size_t>(e)] = e + 1;
    writeRows(TBL_WKDEF, nullptr, events, [](int s, int32_t n, int e) {
        dbWriteNumber(s, n, WK_ABS, 1);
        dbWriteText(s, n, WK_NR, std::to_string(e).c_str());
        dbWriteNumber(s, n, WK_LAENGE, 100);
        dbWriteNumber(s, n, WK_VW_STR, 1 + e % 3);
        dbWriteNumber(s, n, WK_VW_GES, 1 + e % 2);
        dbWriteNumber(s, n, WK_MODE_ZM, 1);
        dbWriteNumber(s, n, WK_LAUF_TYP, 1);
    });
    writeRows(TBL_WKVEREIN, nullptr, std::vector<int>{1, 2, 3}, [](int s, int32_t n, int c) {
        dbWriteNumber(s, n, VER_ID, c);
        dbWriteText(s, n, VER_NAME, ("SV " + std::to_string(c)).c_str());
    });
    std::vector<int> athletes(kAthletes + 1);
    for (int p = 0; p <= kAthletes; ++p)
        athletes[static_cast<size_t>(p)] = p + 1;
    writeRows(TBL_WKPERSON, nullptr, athletes, [](int s, int32_t n, int p) {
        dbWriteNumber(s, n, PER_ID, p);
        dbWriteNumber(s, n, PER_CLUB, 1 + p % 3);
        dbWriteText(s, n, PER_LAST_NAME, ("Name" + std::to_string(p)).c_str());
        dbWriteText(s, n, PER_GENDER, p % 2 ? "W" : "M");
        dbWriteNumber(s, n, PER_BIRTH_YEAR, 2008 + p % 8);
    });
    std::vector<std::pair<int, int>> entries; // event, athlete
    for (int e = 1; e <= kEvents; ++e)
        for (int k = 0; k < kStarts; ++k)
            entries.emplace_back(e, 1 + (e * 37 + k * 7) % kAthletes);
    writeRows(TBL_WKMELD, nullptr, entries, [](int s, int32_t n, const std::pair<int, int>& m) {
        dbWriteNumber(s, n, MEL_ID, n);
        dbWriteNumber(s, n, MEL_CLUB, 1 + m.second % 3);
        dbWriteNumber(s, n, MEL_PERSON, m.second);
        dbWriteText(s, n, MEL_EVENT, std::to_string(m.first).c_str());
        dbWriteNumber(s, n, MEL_TIME, 600000 + (n * 7919) % 300000);
    });
    const Tree seeded0 = tree(host("Cup"));
    const auto seedAll = [] {
        uiDoubleReset();
        uiDoubleAnswer(20101, 3121); // "&Alle": every event again
        evlRelease();
        evlSelect(-1000);
        return seedAssignHeats(SEED_MODE_SEED, 0, SEED_TIMES_NONE);
    };
    killLoop(
        "seeding",
        [&] {
            fs::remove_all(host("Cup"));
            fs::create_directories(host("Cup"));
            for (const auto& [name, bytes] : seeded0)
                if (name.back() != '/')
                    std::ofstream(host("Cup/" + name), std::ios::binary) << bytes;
            use(meet);
        },
        [&]() -> std::string { return seedAll() == 1 ? "" : "not seeded"; }, [] {},
        [&]() -> std::string {
            (void)meetRemoveLeftovers(meet.c_str());
            use(meet);
            // An entry made after the kill, then seeding once more.
            const int s = dbOpenTable(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr);
            if (s < 0)
                return "the entries do not open";
            const int32_t n = dbRecordCount(s) + 1;
            if (n != kEvents * kStarts + 1)
                return "entries lost or doubled";
            dbWriteNumber(s, n, MEL_ID, n);
            dbWriteNumber(s, n, MEL_CLUB, 1);
            dbWriteNumber(s, n, MEL_PERSON, kAthletes + 1);
            dbWriteText(s, n, MEL_EVENT, "1");
            dbWriteNumber(s, n, MEL_TIME, 590000);
            tableClose(s);
            if (seedAll() != 1)
                return "seeding again fails";
            for (int e = 1; e <= kEvents; ++e) {
                std::multiset<int32_t> want, got;
                for (const auto& [event, athlete] : entries)
                    if (event == e)
                        want.insert(athlete);
                if (e == 1)
                    want.insert(kAthletes + 1);
                const int r = dbOpenTable(TBL_WR, DB_OPEN_ONLY, -1, std::to_string(e).c_str());
                if (r < 0)
                    return "event " + std::to_string(e) + " has no heats";
                for (int32_t k = 1; k <= dbRecordCount(r); ++k)
                    if (dbGetNumber(r, k, RES_PERSON) > 0)
                        got.insert(dbGetNumber(r, k, RES_PERSON));
                tableClose(r);
                if (got != want)
                    return "event " + std::to_string(e) + ": " + std::to_string(got.size()) +
                           " of " + std::to_string(want.size()) + " entries seeded";
            }
            return "";
        });
}

// The protocols of every event built in a seeded meet, with the rankings
// and the medal table that follow from them.
TEST_F(KillLoop, Protocols)
{
    const std::string meet = folder / "Cup";
    makeSwumMeet(meet);
    derivedKillLoop("protocols", meet, host("Cup"), buildAllProtocols);
}

// The closing of an event's result entry after its times changed: its
// protocol, the rankings and the medal table are built again over the
// tables of the run before.
TEST_F(KillLoop, ClosingAnEvent)
{
    const std::string meet = folder / "Cup";
    makeClosingMeet(meet);
    ASSERT_FALSE(HasFatalFailure());
    derivedKillLoop("closing an event", meet, host("Cup"), closeEvent3);
}

// A disk that fills up at points spread over a protocol run and over the
// closing of an event: the answer is 1 exactly when the protocols, the
// rankings and the medal table stand as after the run; otherwise the
// operator is told once, the tables are as before within the session, or
// the run's list waits and the next opening makes them all as after.
class FullDisk : public KillLoopFixture {
  protected:
    // Runs run on a disk full from its n-th write on (0: never); the
    // answer, the boxes shown and the derived tables within the session.
    struct Outcome {
        bool answer = false;
        size_t boxes = 0;
        bool waits = false;
        Tree tables;
        int writes = 0;
        std::string told; // the boxes' ids and texts
    };
    Outcome runOnFullDisk(const std::string& meet, const Tree& start, int n,
                          const std::function<bool()>& run)
    {
        const std::string hostMeet = hostPath(meet.c_str());
        dbShutdown(0);
        restoreTree(hostMeet, start);
        CDbfFaultVfs full(dbfHostVfs(), CDbfFaultVfs::kWrite | CDbfFaultVfs::kTruncate);
        full.failAsFullDisk(true);
        dbSetFileSystem(&full);
        dbInit(0, nullptr, meet.c_str());
        useMeet(meet);
        sessionMeetState();
        uiDoubleReset();
        full.failAt(n, true);
        Outcome o;
        o.answer = run();
        o.writes = full.calls();
        // The run's notes (events without base times) are no faults.
        for (const UiCall& c : uiDoubleCalls())
            if (c.op == "msgBoxText" || (c.op == "msgBoxFormat" && c.kind != MSGF_INFO)) {
                ++o.boxes;
                o.told += std::to_string(c.textId) + " " + c.text + "\n";
            }
        o.waits = std::filesystem::exists(hostMeet + "/~runtbl.lst");
        o.tables = killloop::tableFiles(hostMeet, derivedTable);
        // The next opening, in a new run of the program.
        evlRelease();
        dbShutdown(0);
        dbSetFileSystem(nullptr);
        dbRunTablesResetState();
        dbInit(0, nullptr, meet.c_str());
        useMeet(meet);
        return o;
    }

    void fullDiskLoop(const char* what, const std::string& meet, const std::function<bool()>& run)
    {
        const std::string hostMeet = hostPath(meet.c_str());
        useMeet(meet);
        const Tree start = tree(hostMeet);
        const Tree before = killloop::tableFiles(hostMeet, derivedTable);
        const Outcome whole = runOnFullDisk(meet, start, 0, run);
        ASSERT_TRUE(whole.answer) << what;
        const Tree after = whole.tables;
        ASSERT_NE(after, before) << what;
        int failed = 0, waited = 0;
        constexpr int kPoints = 8;
        for (int k = 1; k <= kPoints; ++k) {
            const int n = std::max(1, whole.writes * k / kPoints - 1);
            SCOPED_TRACE(std::string(what) + ", full from write " + std::to_string(n) + " of " +
                         std::to_string(whole.writes));
            const Outcome o = runOnFullDisk(meet, start, n, run);
            (void)meetRemoveLeftovers(meet.c_str());
            const Tree opened = killloop::tableFiles(hostMeet, derivedTable);
            EXPECT_LE(o.boxes, 1u) << o.told;
            if (o.answer) {
                EXPECT_TRUE(o.tables == after) << describe(o.tables, after);
                EXPECT_FALSE(o.waits);
            } else {
                ++failed;
                EXPECT_EQ(o.boxes, 1u);
                // Told in the operator's words: which drive is full.
                EXPECT_NE(o.told.find("auf dem Laufwerk T: ist kein Platz mehr frei"),
                          std::string::npos)
                    << o.told;
                if (!o.waits) {
                    EXPECT_TRUE(o.tables == before) << describe(o.tables, before);
                }
                waited += o.waits ? 1 : 0;
            }
            EXPECT_TRUE(opened == (o.answer || o.waits ? after : before))
                << describe(opened, o.answer || o.waits ? after : before);
            EXPECT_FALSE(std::filesystem::exists(hostMeet + "/~runtbl.lst"));
        }
        std::printf("%s on a full disk: %d of %d failed, %d left the list for the opening\n", what,
                    failed, kPoints, waited);
        EXPECT_GT(failed, 0) << what;
    }
};

TEST_F(FullDisk, ProtocolsAndClosing)
{
    const std::string meet = folder / "Cup";
    makeSwumMeet(meet);
    ASSERT_FALSE(HasFatalFailure());
    fullDiskLoop("protocols", meet, [] { return buildAllProtocols().empty(); });
    makeClosingMeet(folder / "Closing");
    ASSERT_FALSE(HasFatalFailure());
    fullDiskLoop("closing an event", folder / "Closing", [] { return closeEvent3().empty(); });
}

} // namespace
