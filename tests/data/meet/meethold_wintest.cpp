// The hold of a meet folder beyond the Wine prefix: a program of another
// prefix (another wineserver, as another user of the computer or another
// computer on a share) and a native program on the same folder see each
// other's hold. Windows' sharing is kept by each prefix's server alone;
// the lock of the hold byte is kept as the host's record lock.
//
// The test starts host programs through Wine, which runs a host binary as
// it stands: a shell that starts this test program in a second prefix (a
// copy of the first, made once beside it), and a native lock holder
// (python's fcntl.lockf, a plain record lock as Wine keeps a Windows
// program's lock). Wine gives no handle of such a process: each reports
// through a file beside the meet folder, which the test waits for.
#include "base/appstate.h"
#include "base/files/files.h"
#include "base/files/hostfs.h"
#include "data/meet/meetopen.h"
#include "tests/support/file_tree.h"
#include "tests/support/textblock_scope.h"
#include "tests/support/ui_double.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr const char* kOtherVar = "TAVENA_HOLD_OTHER"; // the meet folder (Windows path)

// The host's name of a Windows path (Wine's own conversion).
std::string unixName(const std::string& path)
{
    using Convert = char*(CDECL*)(const WCHAR*);
    const auto convert = reinterpret_cast<Convert>(
        GetProcAddress(GetModuleHandleA("kernel32.dll"), "wine_get_unix_file_name"));
    if (convert == nullptr)
        return "";
    std::wstring wide(path.begin(), path.end());
    char* name = convert(wide.c_str());
    if (name == nullptr)
        return "";
    std::string out = name;
    HeapFree(GetProcessHeap(), 0, name);
    return out;
}

// Starts a host shell command (no double quotes in it); false when Wine
// would not start it.
bool runOnHost(const std::string& command)
{
    std::string line = "/bin/sh -c \"" + command + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA("Z:\\bin\\sh", line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
        return false;
    if (pi.hThread)
        CloseHandle(pi.hThread);
    if (pi.hProcess)
        CloseHandle(pi.hProcess);
    return true;
}

std::string readText(const std::string& hostPath)
{
    std::ifstream in(hostPath, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class MeetHoldBeyondThePrefix : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        texts_ = AppTextBlock{};
        scope_.point(&texts_);
    }
    void TearDown() override
    {
        scope_.restore();
        meetReleaseHold();
    }
    AppTextBlock texts_{};
    TextBlockScope scope_;
};

// The other program, in the second prefix: opens the meet and writes its
// answer beside it ("refused <names>" with the refusal's text, or "opened").
TEST_F(MeetHoldBeyondThePrefix, OtherProgram)
{
    const char* given = std::getenv(kOtherVar);
    if (given == nullptr)
        GTEST_SKIP() << "the other program of MeetHoldBeyondThePrefix";
    const std::string folder = given;
    FolderHolder holder;
    const int hold = fileHoldFolder(folder.c_str(), &holder);
    std::string answer = "opened";
    if (hold == kFolderHeldElsewhere) {
        uiDoubleReset();
        const int opened = meetOpen(folder.c_str());
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        answer = opened == 0 && boxes.size() == 1 && boxes[0].textId == IDS_MEET_HELD_ELSEWHERE
                     ? "refused " + boxes[0].text
                     : "wrong";
    } else if (hold < 0) {
        answer = "not held " + std::to_string(hold);
    }
    fileReleaseFolder(hold);
    std::ofstream(folder + "-answer", std::ios::binary) << answer;
}

TEST_F(MeetHoldBeyondThePrefix, ASecondPrefixAndANativeProgramAreRefused)
{
    if (std::getenv(kOtherVar) != nullptr)
        GTEST_SKIP() << "run as the other program";
    const char* prefix = std::getenv("WINEPREFIX");
    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    const std::string selfHost = unixName(self);
    if (prefix == nullptr || selfHost.empty())
        GTEST_SKIP() << "not under Wine with a WINEPREFIX";
    const std::string second = std::string(prefix) + "-second";
    const std::string base = "Z:\\tmp\\tavena-holdwine-" + std::to_string(GetCurrentProcessId());
    const std::string cup = base + "\\Cup";
    const std::string cupHost = unixName(cup);
    std::filesystem::create_directories(cup);
    std::ofstream(cup + "\\wkdef.dbf", std::ios::binary) << "table";
    const std::string answer = cup + "-answer";
    const std::string answerHost = unixName(answer);

    // The other program: this test program in the second prefix, with its
    // own server (the prefix copied once, a ready mark after the copy).
    const auto otherProgram = [&] {
        std::remove(answer.c_str());
        const std::string command =
            "unset WINESERVERSOCKET WINELOADERNOEXEC; "
            "[ -f '" +
            second + "/.tavena-copied' ] || { rm -rf '" + second + "' && cp -a '" + prefix + "' '" +
            second + "' && touch '" + second + "/.tavena-copied'; }; " + "WINEPREFIX='" + second +
            "' " + kOtherVar + "='" + cup + "' wine '" + selfHost +
            "' --gtest_filter=MeetHoldBeyondThePrefix.OtherProgram >/dev/null 2>&1 "
            "|| echo failed > '" +
            answerHost + "'";
        EXPECT_TRUE(runOnHost(command));
        if (!waitUntil(
                "the other prefix's answer", [&] { return std::filesystem::exists(answer); },
                180000))
            return std::string();
        std::string text;
        waitFor([&] { return !(text = readText(answer)).empty(); });
        return text;
    };

    // This program holds the meet: the other prefix is refused with this
    // program's names, and nothing of the folder changes.
    std::string computer, user;
    hostWhoIsHere(&computer, &user);
    ASSERT_EQ(meetHoldFolder(cup.c_str()), 1);
    const auto before = readFileTree(cup);
    const std::string refused = otherProgram();
    EXPECT_EQ(refused.rfind("refused ", 0), 0u) << refused;
    EXPECT_NE(refused.find("'" + computer + "'"), std::string::npos) << refused;
    EXPECT_EQ(readFileTree(cup), before);
    // A native program does not get the lock either.
    const std::string probe = base + "\\probe";
    const std::string probeHost = unixName(probe);
    const std::string lockFile = cupHost + "/" + kFolderHoldFile;
    const std::string lockByte = std::to_string(kHostHoldByte);
    const auto nativeTake = [&] {
        std::remove(probe.c_str());
        EXPECT_TRUE(runOnHost("python3 -c 'import fcntl, os, sys; fd = os.open(sys.argv[1], "
                              "os.O_RDWR); fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, " +
                              lockByte + ")' '" + lockFile + "' && echo taken > '" + probeHost +
                              "' || echo refused > '" + probeHost + "'"));
        std::string text;
        waitUntil("the native probe", [&] { return !(text = readText(probe)).empty(); });
        return text;
    };
    EXPECT_EQ(nativeTake(), "refused\n");
    meetReleaseHold();
    EXPECT_EQ(otherProgram(), "opened");
    EXPECT_EQ(nativeTake(), "taken\n");

    // A native program holds the meet (its lock as the record lock Wine
    // keeps): this program is refused with the native program's names.
    const std::string ready = base + "\\ready";
    const std::string done = base + "\\done";
    const std::string readyHost = unixName(ready), doneHost = unixName(done);
    ASSERT_TRUE(
        runOnHost("python3 -c 'import fcntl, os, sys, time; fd = os.open(sys.argv[1], os.O_RDWR); "
                  "fcntl.lockf(fd, fcntl.LOCK_EX | fcntl.LOCK_NB, 1, " +
                  lockByte +
                  "); os.ftruncate(fd, 0); os.write(fd, b\\\"NATIVE-PC\\r\\nnative\\r\\n\\\"); "
                  "open(sys.argv[2], \\\"w\\\").close(); "
                  "exec(\\\"while not os.path.exists(sys.argv[3]): time.sleep(0.02)\\\")' '" +
                  lockFile + "' '" + readyHost + "' '" + doneHost + "'"));
    ASSERT_TRUE(waitUntil("the native holder", [&] { return std::filesystem::exists(ready); }));
    uiDoubleReset();
    EXPECT_EQ(meetHoldFolder(cup.c_str()), 0);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, IDS_MEET_HELD_ELSEWHERE);
    EXPECT_NE(boxes[0].text.find("'NATIVE-PC'"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("'native'"), std::string::npos) << boxes[0].text;
    std::ofstream(done) << "";
    std::error_code ignored;
    std::filesystem::remove_all(base, ignored);
}

} // namespace
