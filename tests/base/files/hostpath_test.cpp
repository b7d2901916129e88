// Program paths mapped to host file names (POSIX hosts).
#include "base/files/hostpath.h"
#include "base/files/hostfs.h"

#include <gtest/gtest.h>

#ifndef _WIN32

#include <cctype>
#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <iterator>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

class HostPath : public ::testing::Test {
  protected:
    void SetUp() override
    {
        char tmpl[] = "/tmp/tavena-hostpath-XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        root_ = tmpl;
        hostSetDriveRoot('D', root_.c_str());
        fs::create_directories(root_ + "/Meets/Cup 2024");
        fs::create_directories(root_ + "/Meets/M\xC3\xBCnster"); // UTF-8 on the host
        std::ofstream(root_ + "/Meets/Cup 2024/WKDEF.DBF") << "x";
    }
    void TearDown() override { fs::remove_all(root_); }
    std::string root_;
};

TEST_F(HostPath, DriveBackslashesAndExactNames)
{
    EXPECT_EQ(hostPath("D:\\Meets\\Cup 2024\\WKDEF.DBF"), root_ + "/Meets/Cup 2024/WKDEF.DBF");
    EXPECT_EQ(hostPath("d:\\"), root_);
    EXPECT_EQ(hostPath(""), "");
}

TEST_F(HostPath, NamesAreFoundCaseInsensitively)
{
    EXPECT_EQ(hostPath("D:\\meets\\CUP 2024\\wkdef.dbf"), root_ + "/Meets/Cup 2024/WKDEF.DBF");
    // Code page 1252 names map to the host's UTF-8 names, umlauts folded too.
    EXPECT_EQ(hostPath("D:\\MEETS\\M\xDCNSTER"), root_ + "/Meets/M\xC3\xBCnster");
}

TEST_F(HostPath, MissingElementsKeepTheirSpelling)
{
    EXPECT_EQ(hostPath("D:\\Meets\\New\\wkdef.dbf"), root_ + "/Meets/New/wkdef.dbf");
    FILE* f = hostOpenFile("D:\\MEETS\\cup 2024\\Neu.txt", "wb");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    EXPECT_TRUE(fs::exists(root_ + "/Meets/Cup 2024/Neu.txt"));
}

TEST_F(HostPath, AnyOfSeveralNamesIsFoundInAnySpelling)
{
    const std::string cup = "D:\\Meets\\Cup 2024\\";
    EXPECT_FALSE(hostAnyExists({cup + "wkdef.dbn", cup + "wkdef.dbr", "D:\\Meets\\x.txt"}));
    EXPECT_TRUE(hostAnyExists({cup + "wkdef.dbn", "D:\\meets\\CUP 2024\\wkdef.dbf"}));
    EXPECT_TRUE(hostAnyExists({"D:\\MEETS\\M\xDCNSTER"}));
    EXPECT_TRUE(hostAnyExists({"D:\\MEETS"}));
    EXPECT_FALSE(hostAnyExists({"D:\\Gone\\wkdef.dbf", "D:\\"}));
    EXPECT_FALSE(hostAnyExists({}));
}

// The status comes with the host name: for a name as spelt, for one found
// in another spelling of its own or of a folder above it, and not for a
// missing name (whose host form keeps its spelling).
TEST_F(HostPath, StatusComesWithTheHostNameInAnySpelling)
{
    fs::create_directories(root_ + "/Meets/Cup 2024/Lists");
    std::ofstream(root_ + "/Meets/Cup 2024/Lists/start.txt") << "abc";
    const std::string cup = root_ + "/Meets/Cup 2024/";
    const struct {
        const char* path;
        bool found;
        std::string host;
        long long size; // -1: a folder
    } cases[] = {
        {"D:\\Meets\\Cup 2024\\WKDEF.DBF", true, cup + "WKDEF.DBF", 1},
        {"D:\\Meets\\Cup 2024\\wkdef.dbf", true, cup + "WKDEF.DBF", 1},
        {"D:\\MEETS\\cup 2024\\Lists\\start.txt", true, cup + "Lists/start.txt", 3},
        {"D:\\meets\\CUP 2024\\LISTS", true, cup + "Lists", -1},
        {"D:\\Meets\\Cup 2024\\wkdef.dbn", false, cup + "wkdef.dbn", 0},
        {"D:\\MEETS\\Gone\\wkdef.dbf", false, root_ + "/Meets/Gone/wkdef.dbf", 0},
        {"D:\\", true, root_, -1},
    };
    for (const auto& c : cases) {
        std::string host;
        struct stat st = {};
        EXPECT_EQ(hostPathStatus(c.path, &host, &st), c.found) << c.path;
        EXPECT_EQ(host, c.host) << c.path;
        EXPECT_EQ(host, hostPath(c.path)) << c.path;
        if (!c.found)
            continue;
        EXPECT_EQ(S_ISDIR(st.st_mode), c.size < 0) << c.path;
        if (c.size >= 0) {
            EXPECT_EQ(static_cast<long long>(st.st_size), c.size) << c.path;
        }
    }
    std::string host = "x";
    struct stat st = {};
    EXPECT_FALSE(hostPathStatus("", &host, &st));
    EXPECT_EQ(host, "");
}

// Folder names kept between looks never hide a file: neither one the program
// made nor one made behind its back, in the same moment or later.
TEST_F(HostPath, FilesMadeAfterALookAreFoundInAnySpelling)
{
    const std::string cup = "D:\\Meets\\Cup 2024\\";
    hostForgetFolders();
    for (int round = 0; round < 20; ++round) {
        const std::string name = "NEU" + std::to_string(round) + ".DBF";
        const std::string lower = "neu" + std::to_string(round) + ".dbf";
        EXPECT_FALSE(hostAnyExists({cup + lower}));
        EXPECT_EQ(hostPath((cup + lower).c_str()), root_ + "/Meets/Cup 2024/" + lower);
        std::ofstream(root_ + "/Meets/Cup 2024/" + name) << "x"; // behind the program's back
        EXPECT_EQ(hostPath((cup + lower).c_str()), root_ + "/Meets/Cup 2024/" + name) << round;
        EXPECT_TRUE(hostAnyExists({cup + lower})) << round;
        fs::remove(root_ + "/Meets/Cup 2024/" + name);
        EXPECT_FALSE(hostAnyExists({cup + lower})) << round;
        if (round % 5 == 4)
            ::usleep(20000); // let the folder's time fall behind the clock
    }
}

} // namespace

#endif

#ifndef _WIN32
namespace {

// What another program does to the target name in the moment before the
// move of a rename that must not replace (hostTestRenameWithoutNoReplace).
enum class Meanwhile { Nothing, MadeNew, WrittenInto };
Meanwhile g_meanwhile = Meanwhile::Nothing;
bool g_theirsMade = false; // the other program's create was not refused

void otherProgram(const std::string& target)
{
    if (g_meanwhile == Meanwhile::MadeNew) {
        // As this program makes a name: only when new.
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
        g_theirsMade = fd >= 0;
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, "theirs", 6), 6);
            ::close(fd);
        }
    } else if (g_meanwhile == Meanwhile::WrittenInto) {
        std::ofstream(target, std::ios::binary) << "theirs";
    }
}

TEST_F(HostPath, WithoutAOneStepMoveARenameToANewNameNeverMovesOverAnotherFile)
{
    // Where the file system refuses renameat2's no-replace move, the other
    // ways must not move onto a file that another program puts under the
    // name in the moment before the move. A hard link takes the name in one
    // step: a program that made the name new, or wrote a file under it,
    // keeps its file and the move is refused. Without hard links the name
    // is claimed first: a program that makes the name new is refused, and
    // one that writes into the claim keeps its file, the move refused.
    struct Case {
        bool links;
        Meanwhile meanwhile;
        bool moved;
    };
    for (const Case& c : {
             Case{true, Meanwhile::Nothing, true},
             Case{true, Meanwhile::MadeNew, false},
             Case{true, Meanwhile::WrittenInto, false},
             Case{false, Meanwhile::Nothing, true},
             Case{false, Meanwhile::MadeNew, true},
             Case{false, Meanwhile::WrittenInto, false},
         }) {
        SCOPED_TRACE(std::string(c.links ? "link, " : "claim, ") +
                     std::to_string(static_cast<int>(c.meanwhile)));
        const std::string folder = root_ + "/Meets/Cup 2024/";
        std::ofstream(folder + "wkneu.dbn") << "mine";
        g_meanwhile = c.meanwhile;
        g_theirsMade = false;
        hostTestRenameWithoutNoReplace(otherProgram, c.links);
        bool stood = false;
        const bool moved = hostRenameNew("D:\\Meets\\Cup 2024\\wkneu.dbn",
                                         "D:\\Meets\\Cup 2024\\wkneu.dbf", &stood);
        hostTestRenameWithoutNoReplace(nullptr);
        EXPECT_EQ(moved, c.moved);
        EXPECT_EQ(stood, !c.moved);
        std::ifstream in(folder + "wkneu.dbf");
        const std::string there((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(there, c.moved ? "mine" : "theirs");
        EXPECT_FALSE(g_theirsMade && c.moved) << "their new file was moved over";
        // The moved file keeps one name; a refused one its own.
        EXPECT_EQ(fs::exists(folder + "wkneu.dbn"), !c.moved);
        EXPECT_EQ(fs::hard_link_count(folder + "wkneu.dbf"), 1u);
        if (!c.moved) {
            std::ifstream mine(folder + "wkneu.dbn");
            EXPECT_EQ(std::string((std::istreambuf_iterator<char>(mine)), {}), "mine");
        }
        fs::remove(folder + "wkneu.dbn");
        fs::remove(folder + "wkneu.dbf");
    }
}

// What another program does in the moment between the program's create
// or move of a new name and its look for other spellings
// (hostTestBeforeSpellingLook): it makes the name in capitals.
int g_looks = 0;

void otherSpellingMade(const std::string& host)
{
    ++g_looks;
    const size_t slash = host.find_last_of('/');
    std::string upper = host.substr(slash + 1);
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    std::ofstream(host.substr(0, slash + 1) + upper) << "theirs";
}

TEST_F(HostPath, ANewNameIsLetGoWhenAnotherSpellingTurnsUpBeforeTheLook)
{
    // A shared name is let go again (the new file removed, the moved one
    // back under its own name), and said to stand; the program's own work
    // file names are taken without the look.
    const std::string folder = root_ + "/Meets/Cup 2024/";
    for (const bool move : {false, true})
        for (const HostNewName whose : {HostNewName::Shared, HostNewName::Own}) {
            SCOPED_TRACE(std::string(move ? "move, " : "create, ") +
                         (whose == HostNewName::Shared ? "shared" : "own"));
            const bool shared = whose == HostNewName::Shared;
            std::ofstream(folder + "wkneu.dbn") << "mine";
            g_looks = 0;
            hostTestBeforeSpellingLook(otherSpellingMade);
            bool stood = false, made = false;
            if (move) {
                made = hostRenameNew("D:\\Meets\\Cup 2024\\wkneu.dbn",
                                     "D:\\Meets\\Cup 2024\\wkneu.dbf", &stood, whose);
            } else if (FILE* f =
                           hostCreateNewFile("D:\\Meets\\Cup 2024\\wkneu.dbf", &stood, whose)) {
                made = true;
                std::fclose(f);
            }
            hostTestBeforeSpellingLook(nullptr);
            EXPECT_EQ(g_looks, shared ? 1 : 0);
            EXPECT_EQ(made, !shared);
            EXPECT_EQ(stood, shared);
            EXPECT_EQ(fs::exists(folder + "wkneu.dbf"), !shared);
            EXPECT_EQ(fs::exists(folder + "WKNEU.DBF"), shared);
            EXPECT_EQ(fs::exists(folder + "wkneu.dbn"), !(move && made));
            for (const char* n : {"wkneu.dbn", "wkneu.dbf", "WKNEU.DBF"})
                fs::remove(folder + n);
        }
}

// Whether the test folders lie on a file system whose changes the kernel
// tells a watch of (where the look for other spellings keeps a folder's
// names): ext2/3/4, tmpfs, XFS, Btrfs, F2FS.
bool watchedFileSystem(const std::string& folder)
{
    struct statfs st;
    if (::statfs(folder.c_str(), &st) != 0)
        return false;
    for (const unsigned long type :
         {0xEF53UL, 0x01021994UL, 0x58465342UL, 0x9123683EUL, 0xF2F52010UL})
        if (static_cast<unsigned long>(st.f_type) == type)
            return true;
    return false;
}

// The names of a folder that fold as name does, read afresh.
std::vector<std::string> spellingsOf(const std::string& folder, const std::string& name)
{
    std::string folded = name;
    for (char& c : folded)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    std::vector<std::string> found;
    for (const auto& e : fs::directory_iterator(folder)) {
        std::string n = e.path().filename().string(), f = n;
        for (char& c : f)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (f == folded)
            found.push_back(n);
    }
    return found;
}

TEST_F(HostPath, ARemoveThatRemovedNothingKeepsTheFolderKnown)
{
    // The opening removes the leftovers a stopped run may have left; where
    // none stands, the folder did not change and is not read again.
    const std::string folder = root_ + "/Meets/Cup 2024/";
    // A listing is kept only for a folder whose time lies behind it.
    fs::last_write_time(folder, fs::last_write_time(folder) - std::chrono::seconds(10));
    EXPECT_EQ(hostPath("D:\\Meets\\Cup 2024\\x.dbf"), folder + "x.dbf");
    hostResetListingTally();
    EXPECT_FALSE(hostRemove("D:\\Meets\\Cup 2024\\x.dbf"));
    EXPECT_FALSE(hostRemoveDir("D:\\Meets\\Cup 2024\\y"));
    EXPECT_EQ(hostPath("D:\\Meets\\Cup 2024\\x.dbf"), folder + "x.dbf");
    EXPECT_EQ(hostListingTally().reads, 0u);
    // A remove that removed a file is a change.
    std::ofstream(folder + "z.dbf") << "x";
    EXPECT_TRUE(hostRemove("D:\\Meets\\Cup 2024\\z.dbf"));
    EXPECT_EQ(hostPath("D:\\Meets\\Cup 2024\\Z.DBF"), folder + "Z.DBF");
}

TEST_F(HostPath, NewNamesTakenInAFolderListItOnce)
{
    // Taking new names (made or moved to) and looking for missing ones
    // after each own change costs one listing of the folder, however many
    // names it holds and takes: the spellings are followed through the
    // folder's changes, not read again.
    const std::string folder = root_ + "/Meets/Cup 2024/";
    if (!watchedFileSystem(folder))
        GTEST_SKIP() << "the kernel tells no watch of this file system's changes";
    for (int i = 0; i < 300; ++i)
        std::ofstream(folder + "w" + std::to_string(i) + "r.dbf") << "x";
    hostResetListingTally();
    for (int i = 0; i < 40; ++i) {
        const std::string n = std::to_string(i);
        bool stood = false;
        FILE* f = hostCreateNewFile(("D:\\Meets\\Cup 2024\\k" + n + ".dbf").c_str(), &stood);
        ASSERT_NE(f, nullptr);
        std::fclose(f);
        std::ofstream(folder + "m" + n + ".dbn") << "x";
        ASSERT_TRUE(hostRenameNew(("D:\\Meets\\Cup 2024\\m" + n + ".dbn").c_str(),
                                  ("D:\\Meets\\Cup 2024\\m" + n + ".dbf").c_str(), &stood));
        EXPECT_EQ(hostPath(("D:\\Meets\\Cup 2024\\x" + n + ".dbf").c_str()),
                  folder + "x" + n + ".dbf");
        EXPECT_EQ(hostPath(("D:\\Meets\\Cup 2024\\K" + n + ".DBF").c_str()),
                  folder + "k" + n + ".dbf");
    }
    EXPECT_LE(hostListingTally().reads, 1u);
}

TEST_F(HostPath, TheLookForOtherSpellingsSeesTheFolderAsAFreshListingWould)
{
    // Spellings of a few names made, removed and moved in and out as any
    // program would, between the program's takes of new names: each take
    // answers as the folder read afresh at that moment has it.
    const std::string folder = root_ + "/Meets/Cup 2024/";
    const char* names[] = {"wkneu.dbf", "WKNEU.DBF", "WkNeu.dbf", "wkalt.dbf", "WKALT.DBF"};
    std::srand(130);
    for (int step = 0; step < 400; ++step) {
        SCOPED_TRACE(step);
        const std::string a = names[std::rand() % 5], b = names[std::rand() % 5];
        switch (std::rand() % 4) {
        case 0: std::ofstream(folder + a) << "theirs"; break;
        case 1: ::unlink((folder + a).c_str()); break;
        case 2: ::rename((folder + a).c_str(), (folder + b).c_str()); break;
        default:
            ::rename((folder + a).c_str(), (root_ + "/Meets/" + a).c_str());
            ::rename((root_ + "/Meets/" + b).c_str(), (folder + b).c_str());
            break;
        }
        const std::string mine = names[std::rand() % 5];
        const std::vector<std::string> before = spellingsOf(folder, mine);
        bool stood = false;
        FILE* f = hostCreateNewFile(("D:\\Meets\\Cup 2024\\" + mine).c_str(), &stood);
        EXPECT_EQ(f != nullptr, before.empty()) << mine;
        EXPECT_EQ(stood, !before.empty()) << mine;
        if (f != nullptr)
            std::fclose(f);
        EXPECT_EQ(spellingsOf(folder, mine).size(), before.empty() ? 1u : before.size());
    }
}

TEST_F(HostPath, AForkedProcessLeavesTheLooksOfItsParentWhole)
{
    // A child of the program that takes names too reads notes of changes
    // of its own: another spelling that it makes is still found by its
    // parent's next look.
    const std::string folder = root_ + "/Meets/Cup 2024/";
    bool stood = false;
    FILE* f = hostCreateNewFile("D:\\Meets\\Cup 2024\\erst.dbf", &stood);
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::ofstream(folder + "ZWEIT.DBF") << "theirs";
        bool childStood = false;
        FILE* g = hostCreateNewFile("D:\\Meets\\Cup 2024\\kind.dbf", &childStood);
        if (g != nullptr)
            std::fclose(g);
        ::_exit(g != nullptr ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(hostCreateNewFile("D:\\Meets\\Cup 2024\\zweit.dbf", &stood), nullptr);
    EXPECT_TRUE(stood);
    EXPECT_FALSE(fs::exists(folder + "zweit.dbf"));
}

} // namespace
#endif
