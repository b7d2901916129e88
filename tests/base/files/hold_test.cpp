// The hold of a folder against every second program, whatever stands in the
// way of its hold file: a folder or a link in its place, a file that this
// user may not write (another user's, the read-only attribute), a folder
// that takes no file, and another process's record lock of the hold byte
// (the lock a Wine program's hold is kept as). Each take is refused with
// its own answer and leaves the folder as it was. The names in the hold
// file are written only where they differ from what stands.
#include "base/files/files.h"

#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "tests/base/temp_folder.h"
#include "tests/support/file_tree.h"
#include "tests/support/other_program.h"

#include <gtest/gtest.h>

#include <string>

#ifndef _WIN32
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

class FolderHold : public ::testing::Test {
  protected:
    std::string hostFile() const { return folder_.host() + "/" + kFolderHoldFile; }
    std::string holdFile() const { return folder_.p(kFolderHoldFile); }
    std::string folder() const { return folder_.p(""); }

    TempFolder folder_{"tavena-hold-", 'H'};
};

TEST_F(FolderHold, AFolderInPlaceOfTheHoldFileRefusesAndStays)
{
    ASSERT_EQ(pathCreateDirs(holdFile().c_str()), 1);
    folder_.write("wkdef.dbf", "table");
    const auto before = readFileTree(folder_.host());
    FolderHolder holder;
    EXPECT_EQ(fileHoldFolder(folder().c_str(), &holder), kFolderHoldBlocked);
    EXPECT_EQ(readFileTree(folder_.host()), before);
}

TEST_F(FolderHold, NamesAreWrittenOnlyWhereTheyDiffer)
{
    std::string computer, user;
    hostWhoIsHere(&computer, &user);
    const std::string own = computer + "\r\n" + user + "\r\n";
    folder_.write(kFolderHoldFile, "ANDERER\r\nanna\r\n");
    FolderHolder holder;
    int hold = fileHoldFolder(folder().c_str(), &holder);
    ASSERT_GE(hold, 0);
    fileReleaseFolder(hold);
    EXPECT_EQ(folder_.read(kFolderHoldFile), own);
    // The own names standing, the next take leaves the file untouched.
    constexpr uint64_t kOld = 131000000000000000ull; // a write time long past
    ASSERT_TRUE(hostSetWriteTime(holdFile().c_str(), kOld));
    hold = fileHoldFolder(folder().c_str(), &holder);
    ASSERT_GE(hold, 0);
    fileReleaseFolder(hold);
    HostFileStatus st;
    ASSERT_TRUE(hostStatus(holdFile().c_str(), &st));
    EXPECT_EQ(st.writeTime / 10000000ull, kOld / 10000000ull);
    EXPECT_EQ(folder_.read(kFolderHoldFile), own);
}

#ifndef _WIN32

// As inOtherProgram, but as a user to whom permissions apply: run as root
// (whom no permission stops) under the user "nobody", else as this user.
int asOtherUser(const std::function<int()>& body)
{
    return inOtherProgram([&] {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return 99;
        return body();
    });
}

// What a take in another program answers: the hold's answer as a small
// number (0 held, 1 held elsewhere, 2 not held, 3 blocked), 10 more where
// the names of the holder were read.
int takeElsewhere(const std::string& folder, bool otherUser)
{
    const auto take = [&] {
        FolderHolder holder;
        const int hold = fileHoldFolder(folder.c_str(), &holder);
        const int named = holder.computer.empty() ? 0 : 10;
        switch (hold) {
        case kFolderHeldElsewhere: return 1 + named;
        case kFolderNotHeld: return 2;
        case kFolderHoldBlocked: return 3;
        default: return hold >= 0 ? 0 : 4;
        }
    };
    return otherUser ? asOtherUser(take) : inOtherProgram(take);
}

TEST_F(FolderHold, LinksInPlaceOfTheHoldFileRefuseAndStay)
{
    folder_.write("wkdef.dbf", "table");
    const std::string elsewhere = folder_.host() + "/Ziel/.tavena.lck";
    const struct {
        const char* what;
        std::function<bool()> make;
    } cases[] = {
        {"a dangling link", [&] { return ::symlink(elsewhere.c_str(), hostFile().c_str()) == 0; }},
        {"a link to a file",
         [&] {
             folder_.write("Ziel\\.tavena.lck", "");
             return ::symlink(elsewhere.c_str(), hostFile().c_str()) == 0;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(c.make());
        const auto before = readFileTree(folder_.host());
        FolderHolder holder;
        EXPECT_EQ(fileHoldFolder(folder().c_str(), &holder), kFolderHoldBlocked);
        EXPECT_EQ(takeElsewhere(folder(), false), 3);
        EXPECT_EQ(readFileTree(folder_.host()), before);
        std::filesystem::remove_all(folder_.host() + "/Ziel");
        ASSERT_EQ(::unlink(hostFile().c_str()), 0);
    }
}

TEST_F(FolderHold, AHoldFileThisUserMayNotWriteRefuses)
{
    // The folder takes everyone's files; the hold file is the first
    // program's (as root: "nobody" may not write it) and read-only.
    ASSERT_EQ(::chmod(folder_.host().c_str(), 0777), 0);
    FolderHolder holder;
    const int first = fileHoldFolder(folder().c_str(), &holder);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(hostSetAttributes(holdFile().c_str(), kAttrReadOnly));
    const auto before = readFileTree(folder_.host());
    // While the first program holds it, the second is told who holds it.
    EXPECT_EQ(takeElsewhere(folder(), true), 11);
    fileReleaseFolder(first);
    // Without a holder, the file is in the way: no hold, and no opening.
    EXPECT_EQ(takeElsewhere(folder(), true), 3);
    EXPECT_EQ(readFileTree(folder_.host()), before);
}

TEST_F(FolderHold, AFolderThatTakesNoFileIsNotHeld)
{
    folder_.write("wkdef.dbf", "table");
    ASSERT_EQ(::chmod(folder_.host().c_str(), 0555), 0);
    const auto before = readFileTree(folder_.host());
    EXPECT_EQ(takeElsewhere(folder(), true), 2);
    EXPECT_EQ(readFileTree(folder_.host()), before);
    ASSERT_EQ(::chmod(folder_.host().c_str(), 0755), 0);
}

// Locks the hold byte of the hold file as Wine keeps a Windows program's
// lock: a plain record lock of the process. 0 locked, else errno.
int recordLock(const std::string& hostFile, short type, int command, pid_t* by = nullptr)
{
    const int fd = ::open(hostFile.c_str(), type == F_WRLCK ? O_RDWR : O_RDONLY);
    if (fd < 0)
        return errno;
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = static_cast<off_t>(kHostHoldByte);
    lock.l_len = 1;
    const int done = ::fcntl(fd, command, &lock) == 0 ? 0 : errno;
    if (by != nullptr)
        *by = lock.l_type == F_UNLCK ? 0 : lock.l_pid;
    if (command == F_GETLK)
        ::close(fd);
    return done; // a lock taken lasts with the process
}

TEST_F(FolderHold, ARecordLockOfTheHoldByteIsAHold)
{
    folder_.write(kFolderHoldFile, "WINE-PC\r\nwine\r\n");
    // Another process holds the byte as a Wine program's hold is kept.
    int ready[2], done[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(done), 0);
    std::fflush(nullptr);
    const pid_t other = ::fork();
    if (other == 0) {
        const char answer = recordLock(hostFile(), F_WRLCK, F_SETLK) == 0 ? 'y' : 'n';
        (void)!::write(ready[1], &answer, 1);
        char end;
        (void)!::read(done[0], &end, 1);
        ::_exit(0);
    }
    char answer = 0;
    ASSERT_EQ(::read(ready[0], &answer, 1), 1);
    ASSERT_EQ(answer, 'y');
    const auto before = readFileTree(folder_.host());
    FolderHolder holder;
    EXPECT_EQ(fileHoldFolder(folder().c_str(), &holder), kFolderHeldElsewhere);
    EXPECT_EQ(holder.computer, "WINE-PC");
    EXPECT_EQ(holder.user, "wine");
    EXPECT_EQ(readFileTree(folder_.host()), before);
    (void)!::write(done[1], "x", 1);
    ::waitpid(other, nullptr, 0);
    for (int fd : {ready[0], ready[1], done[0], done[1]})
        ::close(fd);

    // The other way round: this program's hold is what another process
    // finds as a record lock, also after this one opened and closed the
    // hold file once more (a close that would end a plain record lock).
    const int hold = fileHoldFolder(folder().c_str(), &holder);
    ASSERT_GE(hold, 0);
    const int h = fileOpenRead(holdFile().c_str());
    ASSERT_GE(h, 0);
    EXPECT_EQ(fileClose(h), 0);
    EXPECT_EQ(inOtherProgram([&] {
                  pid_t by = 0;
                  if (recordLock(hostFile(), F_WRLCK, F_GETLK, &by) != 0)
                      return 1;
                  return by != 0 && recordLock(hostFile(), F_WRLCK, F_SETLK) != 0 ? 0 : 2;
              }),
              0);
    fileReleaseFolder(hold);
    EXPECT_EQ(inOtherProgram([&] { return recordLock(hostFile(), F_WRLCK, F_SETLK); }), 0);
}
#endif

} // namespace
