// Runs that change several tables as one: a table run over copies and a
// batch of whole tables take their places together or not at all under
// failing file operations; a batch says whether its tables stand and, when
// its list must wait, closes the meet (its slots included) until an opening
// finishes the list, whatever fails at that opening or however full the
// disk is.
#include "base/files/hostpath.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/runfailurebox.h"
#include "db/runtables.h"
#include "db/runtablesint.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "tests/db/meet_upgrade_fixture.h"
#include "tests/support/file_tree.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class RunTables : public MeetUpgrade {};

// A run over several tables: its writes reach the tables only with the
// commit, a run dropped leaves them as they were, and a second run while one
// lasts (or a run over a table held in a slot) is refused without touching
// the first.
TEST_F(RunTables, ATableRunChangesItsTablesTogetherOrNotAtAll)
{
    const auto count = [](int code) {
        const int slot = dbOpenTable(code, DB_OPEN_ONLY, 0, nullptr);
        const int32_t n = slot >= 0 ? dbRecordCount(slot) : -1;
        if (slot >= 0)
            tableClose(slot);
        return n;
    };
    const auto append = [](int code) {
        const int slot = dbOpenTable(code, DB_OPEN_CREATE, 0, nullptr);
        const bool ok = slot >= 0 && dbWriteNumber(slot, dbRecordCount(slot) + 1, 1, 7) > 0;
        if (slot >= 0)
            tableClose(slot);
        return ok;
    };
    ASSERT_TRUE(append(TBL_WKVEREIN));
    {
        DbTableRun run({{TBL_WKVEREIN, ""}, {TBL_WKPERSON, ""}});
        ASSERT_TRUE(run.ok());
        ASSERT_TRUE(append(TBL_WKVEREIN) && append(TBL_WKPERSON));
        EXPECT_EQ(count(TBL_WKVEREIN), 2); // the run sees its own writes
        DbTableRun second({{TBL_WKMELD, ""}});
        EXPECT_FALSE(second.ok());
    } // dropped
    EXPECT_EQ(count(TBL_WKVEREIN), 1);
    EXPECT_EQ(count(TBL_WKPERSON), -1);
    {
        DbTableRun run({{TBL_WKVEREIN, ""}, {TBL_WKPERSON, ""}});
        ASSERT_TRUE(run.ok());
        ASSERT_TRUE(append(TBL_WKVEREIN) && append(TBL_WKPERSON));
        EXPECT_TRUE(run.commit());
    }
    EXPECT_EQ(count(TBL_WKVEREIN), 2);
    EXPECT_EQ(count(TBL_WKPERSON), 1);
    for (const std::string& name : files())
        EXPECT_TRUE(name.rfind("_run_", 0) != 0 && name.rfind("~runtbl", 0) != 0) << name;
    const int held = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    EXPECT_FALSE(DbTableRun({{TBL_WKVEREIN, ""}}).ok());
    tableClose(held);
    EXPECT_EQ(count(TBL_WKVEREIN), 2);
}

// A step that writes tables of its own inside a run (seeding inside an
// import) takes them into the run: its writes and deletions reach the meet
// with the run's commit or not at all, its own list is the run's (no list
// of its own, none finished under the run), and a table it cannot take (held
// in a slot) drops the run.
TEST_F(RunTables, AStepTakesItsTablesIntoTheStandingRun)
{
    const auto append = [](int code, const char* key) {
        const int slot = dbOpenTable(code, DB_OPEN_CREATE, 0, key);
        const bool ok = slot >= 0 && dbWriteNumber(slot, dbRecordCount(slot) + 1, 1, 7) > 0;
        if (slot >= 0)
            tableClose(slot);
        return ok;
    };
    ASSERT_TRUE(append(TBL_WKVEREIN, nullptr) && append(TBL_WP, "1"));
    const std::vector<std::pair<int, std::string>> step{
        {TBL_WKVEREIN, ""}, {TBL_WP, "1"}, {TBL_WR, "1"}};
    EXPECT_FALSE(dbTableRunStands());
    EXPECT_FALSE(dbTableRunTake(step)) << "no run stands";
    for (const bool commit : {false, true}) {
        SCOPED_TRACE(commit ? "committed" : "dropped");
        DbTableRun run({{TBL_WKVEREIN, ""}});
        ASSERT_TRUE(run.ok());
        ASSERT_TRUE(dbTableRunStands());
        ASSERT_TRUE(dbTableRunTake(step));
        EXPECT_EQ(files().count("_run_w_____1p.dbf"), 1u);
        EXPECT_TRUE(dbRunTablesBegin(TBL_WR, {"1"})) << "a copy of the run";
        EXPECT_FALSE(dbRunTablesBegin(TBL_WR, {"2"})) << "no copy of the run";
        dbRunTablesEnd();
        EXPECT_EQ(dbDropRunTables(), 0);
        EXPECT_EQ(files().count("~runtbl.lst"), 1u);
        EXPECT_EQ(files().count("_run_w_____1p.dbf"), 1u) << "the run's copies stay";
        ASSERT_TRUE(append(TBL_WKVEREIN, nullptr) && append(TBL_WR, "1"));
        ASSERT_EQ(dbDeleteTableFiles(TBL_WP, "1"), 1);
        EXPECT_EQ(tableRecords(TBL_WP, "1"), -1) << "deleted within the run";
        EXPECT_EQ(files().count("w_____1p.dbf"), 1u) << "the meet's table waits for the commit";
        if (commit) {
            EXPECT_TRUE(run.commit());
        }
    }
    EXPECT_FALSE(dbTableRunStands());
    EXPECT_EQ(tableRecords(TBL_WKVEREIN, nullptr), 2);
    EXPECT_EQ(tableRecords(TBL_WR, "1"), 1);
    EXPECT_EQ(files().count("w_____1p.dbf"), 0u) << "the deletion came with the commit";
    for (const std::string& name : files())
        EXPECT_TRUE(name.rfind("_run_", 0) != 0 && name.rfind("~runtbl", 0) != 0) << name;

    // A table held in a slot cannot be taken: the run is dropped, the meet
    // as it was.
    DbTableRun run({{TBL_WKVEREIN, ""}});
    ASSERT_TRUE(run.ok());
    ASSERT_TRUE(append(TBL_WKVEREIN, nullptr));
    const int held = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "1");
    ASSERT_GE(held, 0);
    EXPECT_FALSE(dbTableRunTake(step));
    tableClose(held);
    EXPECT_FALSE(dbTableRunStands());
    EXPECT_FALSE(run.commit());
    EXPECT_EQ(tableRecords(TBL_WKVEREIN, nullptr), 2);
    for (const std::string& name : files())
        EXPECT_TRUE(name.rfind("_run_", 0) != 0 && name.rfind("~runtbl", 0) != 0) << name;
}

// The failure box reset the caller's run: the optional the caller held was
// emptied behind its back. Now the box drops the run's copies before it
// tells (the table as it was, no copy left, a next run free to start) and
// the run stays the caller's, ended.
TEST_F(RunTables, AFailureBoxDropsTheCopiesAndLeavesTheRunToItsCaller)
{
    expectBoxes = true;
    const int slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(slot, 0);
    ASSERT_GT(dbWriteNumber(slot, 1, 1, 7), 0);
    tableClose(slot);
    uiDoubleReset();
    std::optional<DbTableRun> run;
    run.emplace(std::vector<std::pair<int, std::string>>{{TBL_WKVEREIN, ""}});
    ASSERT_TRUE(run->ok());
    DbRunFailureBox told(23659);
    const int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    ASSERT_GT(dbWriteNumber(s, 2, 1, 8), 0);
    tableClose(s);
    told.tell(run);
    ASSERT_TRUE(run.has_value());
    EXPECT_FALSE(run->ok());
    EXPECT_FALSE(run->commit()) << "an ended run commits nothing";
    EXPECT_EQ(tableRecords(TBL_WKVEREIN, nullptr), 1);
    for (const std::string& name : files())
        EXPECT_TRUE(name.rfind("_run_", 0) != 0 && name.rfind("~runtbl", 0) != 0) << name;
    ASSERT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].textId, 23659);
    EXPECT_TRUE(DbTableRun({{TBL_WKVEREIN, ""}}).ok()) << "the next run starts";
    run.reset();
    EXPECT_TRUE(DbTableRun({{TBL_WKVEREIN, ""}}).ok());
    uiDoubleReset();
}

// The whole tables a batch writes take their places together: after a
// failure at any file operation, once the meet is opened again, every table
// is as before or every one as after (also one the batch made), and nothing
// of the batch is left. Within the batch a slot sees the kept table, and a
// table deleted before the commit stays deleted.
TEST_F(RunTables, ABatchPutsItsTablesInPlaceTogetherOrNotAtAll)
{
    const auto write = &RunTables::writeNumbers;
    const auto state = [this] { return resultTables(); };
    const auto batch = [&] {
        DbTableBatch run;
        bool ok = write("1", 2, 40) == 1 && write("2", 2, 3) == 1 && write("3", 2, 5) == 1;
        return run.commit() && ok;
    };
    const auto prepare = [&] {
        restartOn(nullptr);
        for (const std::string& name : files())
            removeFile(name);
        ASSERT_EQ(write("1", 1, 30), 1);
        ASSERT_EQ(write("2", 1, 30), 1);
    };
    prepare();
    const auto before = state();
    ASSERT_TRUE(batch());
    const auto after = state();
    ASSERT_NE(before, after);
    ASSERT_EQ(after.at("w_____3r.dbf").size(), 5u);
    expectBoxes = true;
    for (const bool persistent : {false, true})
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(persistent ? "persistent" : "once") + ", fault " +
                         std::to_string(n));
            ASSERT_LT(n, 400);
            prepare();
            CDbfFaultVfs faulty(dbfHostVfs());
            restartOn(&faulty);
            faulty.failAt(n, persistent);
            (void)batch();
            const bool hit = faulty.faultHit();
            restartOn(nullptr);
            (void)dbRemoveLeftovers();
            const auto now = state();
            EXPECT_TRUE(now == before || now == after);
            for (const std::string& name : files())
                EXPECT_TRUE(name.find("~runtbl") == std::string::npos &&
                            name.find(".dbn") == std::string::npos &&
                            name.find(".dbr") == std::string::npos)
                    << name;
            if (!hit)
                break;
        }

    prepare();
    {
        DbTableBatch run;
        ASSERT_EQ(write("1", 3, 4), 1);
        ASSERT_EQ(write("2", 3, 4), 1);
        EXPECT_EQ(dbDeleteTableFiles(TBL_WR, "2"), 1);
        const int slot = dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "1");
        ASSERT_GE(slot, 0);
        EXPECT_EQ(dbRecordCount(slot), 4);
        EXPECT_EQ(dbGetNumber(slot, 4, RES_ID), 3);
        tableClose(slot);
    }
    EXPECT_EQ(rows("w_____1r.dbf").size(), 4u);
    EXPECT_TRUE(rows("w_____2r.dbf").empty());
    EXPECT_FALSE(files().count("~runtbl.lst"));
}

// The answer of a batch says whether its tables stand, and the operator
// is told once when they do not: at a failure of any file operation of the
// commit (once, or from there on) the tables are as before within the
// session when the list could not be written, as after when the answer is
// true, and as after once the meet is opened again otherwise. While the
// list waits the meet is closed: the shell is told once, and no table is
// opened, written or deleted until the next opening finishes the list.
TEST_F(RunTables, ABatchSaysWhetherItsTablesStandAndClosesTheMeetWhileItsListWaits)
{
    static int closings = 0;
    const auto write = &RunTables::writeNumbers;
    const auto state = [this] { return resultTables(); };
    const auto batch = [&] {
        DbTableBatch run;
        const bool ok =
            write("1", 2, 60) == 1 && write("3", 2, 5) == 1 && dbDeleteTableFiles(TBL_WR, "2") == 1;
        return run.commit() && ok;
    };
    const auto prepare = [&] {
        restartOn(nullptr);
        for (const std::string& name : files())
            removeFile(name);
        ASSERT_EQ(write("1", 1, 30), 1);
        ASSERT_EQ(write("2", 1, 30), 1);
    };
    const auto told = [] {
        int n = 0;
        for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
            n += c.textId >= 23574 && c.textId <= 23578 ? 1 : 0;
        return n;
    };
    prepare();
    const auto before = state();
    ASSERT_TRUE(batch());
    const auto after = state();
    ASSERT_TRUE(after.at("w_____2r.dbf").empty());
    ASSERT_EQ(after.at("w_____3r.dbf").size(), 5u);
    expectBoxes = true;
    int waited = 0;
    for (const bool persistent : {false, true})
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(persistent ? "persistent" : "once") + ", fault " +
                         std::to_string(n));
            ASSERT_LT(n, 400);
            prepare();
            CDbfFaultVfs faulty(dbfHostVfs());
            restartOn(&faulty);
            faulty.failAt(n, persistent);
            uiDoubleReset();
            closings = 0;
            dbSetMeetClosedHook([] { ++closings; }); // the shell's, installed at start
            const bool answer = batch();
            const bool hit = faulty.faultHit();
            faulty.failAt(0, false); // the fault passes; the session goes on
            const bool waits = files().count("~runtbl.lst") != 0;
            EXPECT_EQ(told(), answer ? 0 : 1);
            EXPECT_EQ(dbMeetClosedForList(), waits);
            EXPECT_EQ(closings, waits ? 1 : 0);
            if (answer) {
                EXPECT_TRUE(state() == after) << summary(state());
            } else if (!waits) {
                EXPECT_TRUE(state() == before) << summary(state());
            }
            if (waits) {
                ++waited;
                EXPECT_FALSE(answer);
                // Later in the session nothing reaches the meet's tables,
                // and nothing more is told.
                const auto held = files();
                EXPECT_EQ(write("1", 7, 11), 0);
                EXPECT_EQ(dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "3"), DB_ERR_OPEN);
                EXPECT_EQ(dbDeleteTableFiles(TBL_WR, "3"), 0);
                {
                    DbTableBatch later;
                    EXPECT_EQ(write("2", 8, 2), 0);
                    EXPECT_FALSE(later.commit());
                }
                EXPECT_EQ(files(), held);
                EXPECT_EQ(told(), 1);
                EXPECT_EQ(closings, 1);
            }
            // The next opening, in a new run of the program.
            restartOn(nullptr);
            dbRunTablesResetState();
            (void)dbRemoveLeftovers();
            EXPECT_FALSE(dbMeetClosedForList());
            const auto now = state();
            const auto& want = waits || answer ? after : before;
            EXPECT_TRUE(now == want) << summary(now) << " instead of " << summary(want);
            for (const std::string& name : files())
                EXPECT_TRUE(name.find("~runtbl") == std::string::npos &&
                            name.find(".dbn") == std::string::npos &&
                            name.find(".dbr") == std::string::npos)
                    << name;
            if (!hit)
                break;
        }
    EXPECT_GT(waited, 0) << "no fault left the list waiting";
}

// A slot that was open when its meet closed for a waiting list reaches
// nothing more: reads and writes through it are refused and say so, an
// open of its table again does not hand it out, and only its close is
// taken.
TEST_F(RunTables, ASlotOpenWhenItsMeetClosesReachesNothingMore)
{
    const auto write = &RunTables::writeNumbers;
    const std::string host = hostPath(folder.path().c_str());
    expectBoxes = true;
    bool closed = false;
    for (int n = 1; n < 400 && !closed; ++n) {
        SCOPED_TRACE("fault " + std::to_string(n));
        restartOn(nullptr);
        for (const std::string& name : files())
            removeFile(name);
        CDbfFaultVfs faulty(dbfHostVfs());
        restartOn(&faulty);
        ASSERT_EQ(write("1", 1, 30), 1);
        const int sessions = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(sessions, 0);
        ASSERT_EQ(dbWriteNumber(sessions, 1, ABS_NUMBER, 1), 1);
        faulty.failAt(n, true);
        {
            DbTableBatch run;
            (void)write("1", 2, 60); // kept in memory
            (void)run.commit();      // told
        }
        faulty.failAt(0, false);
        closed = dbMeetClosedForList();
        if (closed) {
            const auto held = readFileTree(host);
            int32_t value = 0;
            EXPECT_EQ(dbWriteNumber(sessions, 1, ABS_NUMBER, 7), 0);
            EXPECT_LT(dbReadNumber(sessions, 1, ABS_NUMBER, &value), 0);
            EXPECT_EQ(dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr), DB_ERR_OPEN);
            EXPECT_EQ(dbDeleteTableFiles(TBL_WR, "1"), 0);
            EXPECT_TRUE(readFileTree(host) == held);
        }
        (void)dbCloseTable(sessions); // its close is taken whatever the meet
        EXPECT_EQ(dbSlotInUse(sessions), nullptr);
    }
    EXPECT_TRUE(closed) << "no fault closed the meet";
    restartOn(nullptr);
}

// A list left by a stopped batch is finished by the next opening: a failure
// at any file operation of that finishing leaves the list for the opening
// after (the operator told once), which then finishes it; a list cut inside
// its tables' bytes can never be finished and goes with a message.
TEST_F(RunTables, AStoppedBatchIsFinishedByTheNextOpeningsWhateverFails)
{
    const auto write = &RunTables::writeNumbers;
    const auto state = [this] { return resultTables(); };
    ASSERT_EQ(write("1", 1, 30), 1);
    ASSERT_EQ(write("2", 1, 30), 1);
    expectBoxes = true;
    // A batch whose tables fail from some point after its list stands: the
    // list waits, and the tables are mixed.
    const std::string host = hostPath(folder.path().c_str());
    const auto start = readFileTree(host);
    std::map<std::string, std::vector<Row>> after;
    std::map<std::string, std::string> stopped;
    for (int n = 1; n < 400 && stopped.empty(); ++n) {
        restoreFileTree(host, start);
        CDbfFaultVfs faulty(dbfHostVfs());
        restartOn(&faulty);
        faulty.failAt(n, true);
        {
            DbTableBatch run;
            ASSERT_EQ(write("1", 2, 60), 1);
            ASSERT_EQ(write("3", 2, 5), 1);
            ASSERT_EQ(dbDeleteTableFiles(TBL_WR, "2"), 1);
            if (run.commit())
                break;
        }
        restartOn(nullptr);
        dbRunTablesResetState();
        if (files().count("~runtbl.lst"))
            stopped = readFileTree(host);
    }
    ASSERT_FALSE(stopped.empty());
    (void)dbRemoveLeftovers();
    after = state();
    ASSERT_EQ(after.at("w_____1r.dbf").size(), 60u);
    ASSERT_TRUE(after.at("w_____2r.dbf").empty());

    for (const bool persistent : {false, true})
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(persistent ? "persistent" : "once") + ", fault " +
                         std::to_string(n));
            ASSERT_LT(n, 400);
            restoreFileTree(host, stopped);
            CDbfFaultVfs faulty(dbfHostVfs());
            restartOn(&faulty);
            dbRunTablesResetState();
            uiDoubleReset();
            faulty.failAt(n, persistent);
            const int finished = dbRemoveLeftovers();
            const bool hit = faulty.faultHit();
            const bool waits = files().count("~runtbl.lst") != 0;
            int waitsTold = 0;
            for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
                waitsTold += c.textId == 23577 ? 1 : 0;
            EXPECT_EQ(waitsTold, waits ? 1 : 0);
            EXPECT_EQ(dbMeetClosedForList(), waits);
            if (!waits) {
                EXPECT_GT(finished, 0);
                EXPECT_TRUE(state() == after) << summary(state());
            }
            // The next opening, the fault passed.
            restartOn(nullptr);
            (void)dbRemoveLeftovers();
            EXPECT_FALSE(dbMeetClosedForList());
            EXPECT_TRUE(state() == after) << summary(state());
            EXPECT_FALSE(files().count("~runtbl.lst"));
            if (!hit)
                break;
        }

    // Cut inside its tables' bytes, as a disk that lost them after the list
    // was put in place leaves it: nothing can be taken from it and nothing
    // of what it names goes; the meet stays closed, and each opening says
    // so with the files the list could name.
    restoreFileTree(host, stopped);
    std::string list = stopped.at("~runtbl.lst");
    list.resize(list.size() - 100);
    auto cut = stopped;
    cut["~runtbl.lst"] = list;
    restoreFileTree(host, cut);
    for (int opening = 0; opening < 2; ++opening) {
        restartOn(nullptr);
        dbRunTablesResetState();
        uiDoubleReset();
        (void)dbRemoveLeftovers();
        EXPECT_TRUE(readFileTree(host) == cut);
        EXPECT_TRUE(dbMeetClosedForList());
        ASSERT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
        EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].textId, 23510);
        EXPECT_NE(uiDoubleCalls("msgBoxFormat")[0].text.find("~runtbl.lst"), std::string::npos);
    }
    // Removed by hand, as the message says: the meet opens again.
    cut.erase("~runtbl.lst");
    restoreFileTree(host, cut);
    restartOn(nullptr);
    dbRunTablesResetState();
    uiDoubleReset();
    (void)dbRemoveLeftovers();
    EXPECT_FALSE(dbMeetClosedForList());
}

// A disk still full when the meet opens again: the list cannot be finished,
// so the meet is not opened (nothing of it opens or is written), the
// operator learns which drive is full, and the list stays whole for an
// opening with room, which finishes it.
TEST_F(RunTables, AFullDiskAtTheOpeningKeepsTheMeetClosedUntilThereIsRoom)
{
    const auto write = &RunTables::writeNumbers;
    ASSERT_EQ(write("1", 1, 30), 1);
    ASSERT_EQ(write("2", 1, 30), 1);
    const std::string host = hostPath(folder.path().c_str());
    {
        DbTableBatch run;
        ASSERT_EQ(write("1", 2, 60), 1);
        ASSERT_EQ(write("3", 2, 5), 1);
        ASSERT_TRUE(run.commit());
    }
    const auto after = resultTables();
    ASSERT_EQ(write("1", 1, 30), 1);
    ASSERT_EQ(dbDeleteTableFiles(TBL_WR, "3"), 1);
    expectBoxes = true;
    // The same batch stopped once its list stood: a kill at that moment.
    std::map<std::string, std::string> stopped;
    for (int n = 1; n < 400 && stopped.empty(); ++n) {
        const auto start = readFileTree(host);
        CDbfFaultVfs faulty(dbfHostVfs(), CDbfFaultVfs::kWrite | CDbfFaultVfs::kTruncate);
        restartOn(&faulty);
        faulty.failAt(n, true);
        {
            DbTableBatch run;
            ASSERT_EQ(write("1", 2, 60), 1);
            ASSERT_EQ(write("3", 2, 5), 1);
            (void)run.commit(); // told, as the faults would be
        }
        restartOn(nullptr);
        dbRunTablesResetState();
        if (files().count("~runtbl.lst"))
            stopped = readFileTree(host);
        restoreFileTree(host, start);
    }
    ASSERT_FALSE(stopped.empty());
    restoreFileTree(host, stopped);
    const std::string list = stopped.at("~runtbl.lst");

    CDbfFaultVfs full(dbfHostVfs(), CDbfFaultVfs::kWrite | CDbfFaultVfs::kTruncate);
    full.failAsFullDisk(true);
    restartOn(&full);
    uiDoubleReset();
    full.failAt(1, true);
    EXPECT_EQ(dbRemoveLeftovers(), 0);
    EXPECT_TRUE(dbMeetClosedForList());
    const auto told = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].textId, 23577);
    const std::string drive = folder.path().substr(0, 2); // "T:" natively, "C:" under Wine
    EXPECT_NE(told[0].text.find("Laufwerk " + drive + " ist kein Platz mehr frei"),
              std::string::npos)
        << told[0].text;
    EXPECT_EQ(readFileTree(host).at("~runtbl.lst"), list);
    EXPECT_EQ(dbOpenTable(TBL_WR, DB_OPEN_ONLY, 0, "1"), DB_ERR_OPEN);
    EXPECT_EQ(write("2", 9, 1), 0);
    EXPECT_EQ(dbEngine(), nullptr);

    // Room again: the next opening finishes the list.
    full.failAt(0, false);
    uiDoubleReset();
    EXPECT_GT(dbRemoveLeftovers(), 0);
    EXPECT_FALSE(dbMeetClosedForList());
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
    EXPECT_TRUE(resultTables() == after) << summary(resultTables());
    EXPECT_FALSE(files().count("~runtbl.lst"));
}

} // namespace
