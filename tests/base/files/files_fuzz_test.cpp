// The fuzz entries of the ini files and the text tables over their seeds and
// every input that once failed, and over inputs that broke them before.
#include "tests/fuzz/files_fuzz.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

// Feeds stored files and a few built-in byte strings to the fuzz entries and expects true from
// each run. Both tests go through replay, which picks the entry by the text of the kind; anything
// other than ini goes to the table. The entries work in a folder that the runs of one test share.
bool replay(const char* kind, const TestFolder& dir, const std::string& bytes)
{
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    return std::string(kind) == "ini" ? filesfuzz::ini(dir.path(), data, bytes.size())
                                      : filesfuzz::table(dir.path(), data, bytes.size());
}

TEST(FilesFuzz, StoredInputs)
{
    const std::filesystem::path root(TV_FUZZ_DIR);
    if (!std::filesystem::exists(root / "seeds"))
        GTEST_SKIP() << "no fuzz inputs at " << TV_FUZZ_DIR;
    TestFolder dir;
    int replayed = 0;
    for (const char* kind : {"ini", "table"}) {
        for (const char* under : {"seeds", "regressions"}) {
            const std::filesystem::path folder = root / under / kind;
            if (!std::filesystem::exists(folder))
                continue;
            for (const auto& entry : std::filesystem::directory_iterator(folder)) {
                std::ifstream in(entry.path(), std::ios::binary);
                const std::string bytes((std::istreambuf_iterator<char>(in)),
                                        std::istreambuf_iterator<char>());
                EXPECT_TRUE(replay(kind, dir, bytes)) << entry.path().string();
                ++replayed;
            }
        }
    }
    // Keeps the test from passing when the folders hold next to nothing, as a missing kind folder
    // is passed over above.
    EXPECT_GE(replayed, 6);
}

TEST(FilesFuzz, SmallInputs)
{
    TestFolder dir;
    // The lengths are given because a literal would otherwise end at its first zero byte; 10 also
    // takes in the literal's closing zero.
    const std::string inputs[] = {std::string(), std::string("\xFF\xFE[", 3),
                                  std::string("[B]\r\nA\0=1", 10)};
    for (const char* kind : {"ini", "table"})
        for (const std::string& bytes : inputs)
            EXPECT_TRUE(replay(kind, dir, bytes)) << kind << " " << bytes.size();
}

} // namespace
