// The Win32 side of the files: volume labels.
#include "base/files/files_win.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

TEST(FilesWin, VolumeLabels)
{
    char label[16] = "x";
    EXPECT_EQ(fileVolumeLabel('c', label, sizeof label), 1);
    EXPECT_LT(std::strlen(label), sizeof label);
    EXPECT_EQ(fileVolumeLabel('1', label, sizeof label), 0);
    EXPECT_STREQ(label, "");
}

} // namespace
