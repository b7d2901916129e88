// A DBF table survives a kill in the middle of a batch of appends: a child
// process appends numbered records to a real file without end, flushing
// every 2,000 records and saying so through a pipe; it is killed (SIGKILL)
// after a random number of flushes, while a batch is open. The table then
// opens without a report and holds records 1 to k, each whole, with k at
// least the records of the last flush.
#include "db/dbf/dbf.h"
#include "tests/db/dbf_test_util.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <random>
#include <string>

namespace {

constexpr int kFlushEvery = 2000;

// Appends until killed; writes the number of records after each flush.
[[noreturn]] void appendForever(const std::string& path, int out)
{
    DbfContext* ctx = dbfContextCreate(nullptr);
    const auto defs = fieldsOf({{"Nr", 'N', 8, 0}, {"Name", 'C', 40, 0}});
    const std::vector<DbfTagDef> tags = {{"IdxNr", "Nr", ""}};
    DbfTable* t = dbfCreate(ctx, path.c_str(), defs, tags);
    for (int i = 1; t != nullptr && i < 5000000; ++i) {
        if (dbfAppendStart(t, false) != DBF_OK || dbfBlank(t) != DBF_OK ||
            dbfAssignLong(dbfFieldJ(t, 1), i) != DBF_OK ||
            dbfAssign(dbfFieldJ(t, 2), "Name " + std::to_string(i)) != DBF_OK ||
            dbfAppend(t) != DBF_OK)
            break;
        if (i % kFlushEvery == 0) {
            if (dbfFlush(t) != DBF_OK)
                break;
            const std::string line = std::to_string(i) + "\n";
            if (write(out, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
                break;
        }
    }
    _exit(1);
}

TEST(KillLoopDbf, AKillDuringABatchOfAppendsLeavesWholeRecordsUpToTheLastFlush)
{
    TempFolder folder("kill-append");
    std::mt19937 random(std::random_device{}());
    for (int round = 0; round < 6; ++round) {
        const std::string path = folder.file("wkmeld" + std::to_string(round));
        const int flushes = 1 + static_cast<int>(random() % 4);
        SCOPED_TRACE("round " + std::to_string(round) + ", killed after flush " +
                     std::to_string(flushes));
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            appendForever(path, fds[1]);
        }
        close(fds[1]);
        // Wait for the flushes the child reports, then kill it at once.
        int flushed = 0;
        int seen = 0;
        std::string pending;
        char buffer[256];
        while (seen < flushes) {
            const ssize_t n = read(fds[0], buffer, sizeof buffer);
            if (n <= 0)
                break;
            pending.append(buffer, static_cast<size_t>(n));
            for (size_t eol; (eol = pending.find('\n')) != std::string::npos;) {
                flushed = std::stoi(pending.substr(0, eol));
                pending.erase(0, eol + 1);
                ++seen;
            }
        }
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        close(fds[0]);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped by itself";
        ASSERT_GE(seen, flushes);

        TestContext tc(nullptr);
        DbfTable* t = dbfOpen(tc.ctx, path.c_str());
        ASSERT_NE(t, nullptr) << tc.sink.all();
        const int32_t count = dbfRecCount(t);
        EXPECT_GE(count, flushed);
        int32_t wrong = 0;
        for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1)) {
            const int32_t nr = dbfFieldLong(dbfFieldJ(t, 1));
            std::string name(dbfFieldStr(dbfFieldJ(t, 2)));
            name.erase(name.find_last_not_of(' ') + 1);
            if (nr != dbfRecNo(t) || name != "Name " + std::to_string(nr) || dbfDeleted(t))
                ++wrong;
        }
        EXPECT_EQ(wrong, 0);
        // The tag built from the records agrees with them.
        EXPECT_EQ(dbfTagCount(dbfTag(t, "IdxNr")), count);
        EXPECT_EQ(dbfClose(t), DBF_OK);
        EXPECT_EQ(tc.sink.all(), "");
    }
}

} // namespace
