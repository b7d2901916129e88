// Further array operations: clearing runs of descriptors and copying a text
// out of a row-text array's pool.
#include "base/mem/arraysmore.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Overwrites descriptors with a nonzero byte to show how far a clearing run reaches, then copies
// texts out of a row-text pool by the offsets their adds returned. Each refused copy gives -1, so
// 0 stays free as a valid offset.
TEST(ArraysMore, ClearRuns)
{
    HandleArray arrays[3];
    std::memset(arrays, 0x5A, sizeof arrays);
    arrInitRun(arrays, 2);
    EXPECT_EQ(arrays[0].handle, nullptr);
    EXPECT_EQ(arrays[1].count, 0);
    EXPECT_NE(arrays[2].count, 0); // outside the run
    arrInitRun(nullptr, 3);

    RowTextArray rows[2];
    std::memset(rows, 0x5A, sizeof rows);
    // Covers the whole array here, so the last element is the one worth checking.
    arrRowTextInitRun(rows, 2);
    EXPECT_EQ(rows[1].texts, nullptr);
    EXPECT_EQ(rows[1].textUsed, 0u);
}

TEST(ArraysMore, CopyTextOfThePool)
{
    RowTextArray a;
    arrRowTextInit(&a);
    char buffer[8] = "old";
    EXPECT_EQ(arrRowTextCopyText(&a, 0, buffer, sizeof buffer), -1); // no pool
    const int32_t meier = arrRowTextAddText(&a, "Meier");
    const int32_t long_ = arrRowTextAddText(&a, "Schwimmverein");
    ASSERT_GE(meier, 0);
    ASSERT_GE(long_, 0);
    EXPECT_EQ(arrRowTextCopyText(&a, static_cast<uint32_t>(meier), buffer, sizeof buffer), 5);
    EXPECT_STREQ(buffer, "Meier");
    // "Meier" needs 6 bytes with its terminator, so a buffer of 5 is refused and emptied rather
    // than given a cut text.
    EXPECT_EQ(arrRowTextCopyText(&a, static_cast<uint32_t>(meier), buffer, 5), -1); // no room
    EXPECT_STREQ(buffer, "");
    EXPECT_EQ(arrRowTextCopyText(&a, static_cast<uint32_t>(long_), buffer, sizeof buffer), -1);
    // textUsed is the first offset behind the stored texts, so no text starts there.
    EXPECT_EQ(arrRowTextCopyText(&a, a.textUsed, buffer, sizeof buffer), -1);
    EXPECT_EQ(arrRowTextCopyText(&a, 0, nullptr, 8), -1);
    EXPECT_EQ(a.textLocks, 0); // every lock paired
    arrRowTextFree(&a);
}

} // namespace
