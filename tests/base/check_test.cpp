// TV_ASSERT: silent while its condition holds, and on a fault a report with
// file, line and condition, through the reporter too, before the program
// ends. The death tests run natively only (a Wine process start each).
#include "base/check.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace {

int g_evaluated = 0;

bool counted(bool value)
{
    ++g_evaluated;
    return value;
}

TEST(CheckTest, HoldingConditionIsEvaluatedOnceAndPasses)
{
    g_evaluated = 0;
    TV_ASSERT(counted(true));
    EXPECT_EQ(1, g_evaluated);
    EXPECT_EQ(nullptr, tvAssertSetReporter(nullptr));
}

#ifndef _WIN32
void reportToStderr(const char* message)
{
    std::fprintf(stderr, "reporter got <%s>\n", message);
}

TEST(CheckDeathTest, FailedConditionReportsFileLineAndTextAndEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const int count = 3;
    EXPECT_DEATH(TV_ASSERT(count >= 4), "Interner Fehler: check_test\\.cpp:[0-9]+: count >= 4");
}

TEST(CheckDeathTest, ReporterGetsTheMessage)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            tvAssertSetReporter(reportToStderr);
            TV_ASSERT(1 + 1 == 3);
        },
        "reporter got <Interner Fehler: check_test\\.cpp:[0-9]+: 1 \\+ 1 == 3>");
}
#endif

} // namespace
