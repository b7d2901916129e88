// A name made as new while another process makes it in another spelling.
// Wine refuses a create or a move onto a name that stands in another
// spelling, but it looks for the spelling first and makes the file after:
// two processes that make "race7.dbf" and "RACE7.DBF" in the same moment
// may both succeed. The program looks into the folder once more after it
// took a shared name, and lets the name go again when another spelling
// stands. What it can promise: it never answers "made" for a name that
// stood in another spelling when that look began; a file another program
// makes after the look is that program's doing.
//
// The test program starts itself as the other program (a filter for the
// test below and an environment variable with the shared memory's name and
// the folder); both make the same names in each round, started together
// through shared memory, which also holds one count that orders what both
// did: the other program counts once its file stands, this one just before
// its look.
#include "base/files/hostpath.h"
#include "tests/base/temp_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr const char* kOtherVar = "TAVENA_SPELLING_RACE"; // "<shared memory>|<folder>"
constexpr LONG kRounds = 500;                             // per way: a create, a move
constexpr LONG kEnd = -1;

struct Race {
    volatile LONG go;         // the round both start (from 1), kEnd when all are done
    volatile LONG finished;   // the last round the other program finished
    volatile LONG count;      // orders events of both processes
    LONG theirs[2 * kRounds]; // the count once the other program's file stood, 0: refused
};

// Round r makes race<r>.dbf here and RACE<r>.DBF in the other program; the
// first kRounds by a create, the others by a move of race<r>.new.
bool byMove(LONG r)
{
    return r >= kRounds;
}

std::string name(LONG r, bool other)
{
    std::string n = "race" + std::to_string(r) + ".dbf";
    if (other)
        for (char& c : n)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return n;
}

std::string sourceName(LONG r)
{
    return "race" + std::to_string(r) + ".new";
}

// The other program: a plain create of the other spelling per round, as any
// program would make a file that must be new.
TEST(HostPathRace, OtherProgram)
{
    const char* given = std::getenv(kOtherVar);
    if (given == nullptr)
        GTEST_SKIP() << "the other program of HostPathRace.OtherSpellingMadeInTheSameMoment";
    const std::string text = given;
    const size_t bar = text.find('|');
    ASSERT_NE(bar, std::string::npos);
    HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, text.substr(0, bar).c_str());
    ASSERT_NE(mapping, nullptr);
    auto* race = static_cast<Race*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(race, nullptr);
    const std::string folder = text.substr(bar + 1) + "\\";
    for (LONG r = 0;; ++r) {
        LONG go;
        while ((go = race->go) != r + 1 && go != kEnd)
            YieldProcessor();
        if (go == kEnd)
            break;
        const HANDLE h = CreateFileA((folder + name(r, true)).c_str(), GENERIC_WRITE, 0, nullptr,
                                     CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        race->theirs[r] = h == INVALID_HANDLE_VALUE ? 0 : InterlockedIncrement(&race->count);
        if (h != INVALID_HANDLE_VALUE)
            CloseHandle(h);
        InterlockedExchange(&race->finished, r + 1);
    }
    UnmapViewOfFile(race);
    CloseHandle(mapping);
}

Race* g_race = nullptr;
LONG g_lookCount = 0;

void countLook(const std::string&)
{
    g_lookCount = InterlockedIncrement(&g_race->count);
}

TEST(HostPathRace, OtherSpellingMadeInTheSameMoment)
{
    if (std::getenv(kOtherVar) != nullptr)
        GTEST_SKIP() << "run as the other program";
    TempFolder folder("hostpathrace", 'R');
    const std::string memory = "TavenaSpellingRace" + std::to_string(GetCurrentProcessId());
    HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                        sizeof(Race), memory.c_str());
    ASSERT_NE(mapping, nullptr);
    g_race = static_cast<Race*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    ASSERT_NE(g_race, nullptr);

    char self[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, self, sizeof self);
    std::string command =
        "\"" + std::string(self) + "\" --gtest_filter=HostPathRace.OtherProgram --gtest_brief=1";
    SetEnvironmentVariableA(kOtherVar, (memory + "|" + folder.host()).c_str());
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    const BOOL started = CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0,
                                        nullptr, nullptr, &si, &pi);
    SetEnvironmentVariableA(kOtherVar, nullptr);
    ASSERT_TRUE(started) << GetLastError();
    CloseHandle(pi.hThread);

    struct Answer {
        bool made = false, stood = false;
        LONG look = 0; // the count when the look began, 0: no look
    };
    std::vector<Answer> answers(2 * kRounds);
    hostTestBeforeSpellingLook(countLook);
    bool otherEnded = false;
    for (LONG r = 0; r < 2 * kRounds && !otherEnded; ++r) {
        const std::string path = folder.p(name(r, false));
        const std::string source = folder.p(sourceName(r));
        if (byMove(r))
            folder.write(sourceName(r), "mine");
        g_lookCount = 0;
        Answer& a = answers[r];
        InterlockedExchange(&g_race->go, r + 1);
        if (!byMove(r)) {
            FILE* f = hostCreateNewFile(path.c_str(), &a.stood);
            a.made = f != nullptr;
            if (f != nullptr)
                std::fclose(f);
        } else {
            a.made = hostRenameNew(source.c_str(), path.c_str(), &a.stood);
        }
        a.look = g_lookCount;
        while (g_race->finished != r + 1 && !otherEnded)
            otherEnded = WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0;
    }
    hostTestBeforeSpellingLook(nullptr);
    InterlockedExchange(&g_race->go, kEnd);
    WaitForSingleObject(pi.hProcess, INFINITE);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hProcess);
    const std::vector<LONG> theirCounts(g_race->theirs, g_race->theirs + 2 * kRounds);
    UnmapViewOfFile(g_race);
    g_race = nullptr;
    CloseHandle(mapping);
    ASSERT_FALSE(otherEnded) << "the other program ended early";
    EXPECT_EQ(code, 0u);

    std::set<std::string> names;
    WIN32_FIND_DATAA found;
    const HANDLE find = FindFirstFileA(folder.p("*").c_str(), &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do
        names.insert(found.cFileName);
    while (FindNextFileA(find, &found));
    FindClose(find);

    // Per way: names the program made alone, the other program alone (the
    // program's own let go again after its look, or refused at once), and
    // both spellings: the other's file made after the look, or standing at
    // it (never).
    struct Figures {
        int made, theirs, letGo, bothAfter, bothBefore;
    } figures[2] = {};
    for (LONG r = 0; r < 2 * kRounds; ++r) {
        SCOPED_TRACE(name(r, false));
        const Answer& a = answers[r];
        const LONG theirs = theirCounts[r];
        const bool mine = names.count(name(r, false)) != 0;
        const bool other = names.count(name(r, true)) != 0;
        const bool sourceLeft = names.count(sourceName(r)) != 0;
        Figures& f = figures[byMove(r) ? 1 : 0];
        EXPECT_EQ(other, theirs != 0);
        EXPECT_EQ(mine, a.made);
        EXPECT_EQ(sourceLeft, byMove(r) && !a.made);
        if (!a.made) {
            // Refused only for the other spelling, which stands.
            EXPECT_TRUE(a.stood);
            EXPECT_TRUE(other);
            f.theirs++;
            f.letGo += a.look != 0;
        } else if (other) {
            EXPECT_NE(a.look, 0);
            EXPECT_GT(theirs, a.look) << "made beside a spelling that stood at the look";
            (theirs > a.look ? f.bothAfter : f.bothBefore)++;
        } else {
            f.made++;
        }
    }
    for (int way = 0; way < 2; ++way) {
        const Figures& f = figures[way];
        std::printf("%s, %d rounds: the program's name alone %d, the other's alone %d (%d of them "
                    "let go after the look), both spellings %d (the other's made after the look) "
                    "and %d (standing at the look)\n",
                    way == 0 ? "create" : "move", static_cast<int>(kRounds), f.made, f.theirs,
                    f.letGo, f.bothAfter, f.bothBefore);
    }
}

} // namespace
