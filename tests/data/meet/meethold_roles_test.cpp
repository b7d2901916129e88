// The programs of the test of a meet folder's hold beyond one Wine prefix
// (tests/data/meet/hold_beyond_prefix.sh): each test here is one program on
// the meet folder the script names, run natively or under Wine in either
// of two prefixes, in both trees alike. Without the script's variables
// they skip.
//
//   TAVENA_HOLD_FOLDER  the meet folder (a Windows path on drive Z:, which
//                       names the same host folder natively and under Wine)
//   TAVENA_HOLD_READY   the file in which the holder writes its computer's
//                       and user's names, once it holds the folder
//   TAVENA_HOLD_DONE    the file whose appearance lets the holder go
#include "base/appstate.h"
#include "base/files/files.h"
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "data/meet/meetopen.h"
#include "tests/support/textblock_scope.h"
#include "tests/support/ui_double.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// A variable of the script, or empty.
std::string given(const char* name)
{
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The holder keeps the folder as long as the script lets it (bounded: a
// script that never says so ends the holder within a few minutes).
constexpr int kHoldAtMostMs = 240000;

// Holds the meet folder until the script lets go; writes its names when
// it holds.
TEST(MeetHoldProgram, HoldsTheFolder)
{
    const std::string folder = given("TAVENA_HOLD_FOLDER");
    if (folder.empty())
        GTEST_SKIP() << "a program of tests/data/meet/hold_beyond_prefix.sh";
    ASSERT_EQ(meetHoldFolder(folder.c_str()), 1);
    std::string computer, user;
    hostWhoIsHere(&computer, &user);
    const std::string ready = hostPath(given("TAVENA_HOLD_READY").c_str());
    {
        std::ofstream names(ready + ".new", std::ios::binary);
        names << computer << "\n" << user << "\n";
    }
    ASSERT_EQ(std::rename((ready + ".new").c_str(), ready.c_str()), 0);
    const std::string done = hostPath(given("TAVENA_HOLD_DONE").c_str());
    EXPECT_TRUE(waitUntil(
        "the script's word to let go", [&] { return std::ifstream(done).good(); }, kHoldAtMostMs));
    meetReleaseHold();
}

// Opens the meet folder that another program holds: refused with the one
// message that names the holder's computer and user, nothing opened.
TEST(MeetHoldProgram, IsRefusedTheFolder)
{
    const std::string folder = given("TAVENA_HOLD_FOLDER");
    if (folder.empty())
        GTEST_SKIP() << "a program of tests/data/meet/hold_beyond_prefix.sh";
    std::ifstream ready(hostPath(given("TAVENA_HOLD_READY").c_str()), std::ios::binary);
    std::string computer, user;
    ASSERT_TRUE(std::getline(ready, computer) && std::getline(ready, user));
    AppTextBlock texts{};
    const TextBlockScope scope(&texts);
    uiDoubleReset();
    EXPECT_EQ(meetOpen(folder.c_str()), 0);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, IDS_MEET_HELD_ELSEWHERE);
    EXPECT_NE(boxes[0].text.find("'" + computer + "'"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("'" + user + "'"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(texts.meetFolder[0], 0);
    meetReleaseHold();
}

} // namespace
