// The work of the kill loops done once, whole, on a fixed clock: a first
// and a second club entry import, every event seeded and swum, the
// protocol run with the combined rankings and the medal table, and the
// closing of an event's result entry after its times changed. After each
// step every file of the meet folder has the bytes that the program wrote
// before its speed steps (the size and a checksum of each, recorded then):
// a step made faster writes what it wrote before.
#include "tests/killloop/killloop_imports.h"
#include "tests/support/clock_double.h"

#include <gtest/gtest.h>

#include <cinttypes>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace killloop;

// A file as the checks name it: its size and FNV-1a 64 of its bytes.
struct FileSum {
    size_t size;
    uint64_t sum;
    // Two entries are equal when size and sum both match. The comparison of whole FolderSums maps
    // in the test rests on this operator, and it also compares the names, so a missing or an extra
    // file fails as well as a changed one.
    bool operator==(const FileSum&) const = default;
};
using FolderSums = std::map<std::string, FileSum>;

// Folds the bytes one at a time into a 64-bit state. The order of xor before multiply is what
// makes this the 1a variant; swapping the two would change every recorded sum.
uint64_t fnv1a(const std::string& bytes)
{
    // The standard FNV-1a 64 start value, which is also the result for an empty file.
    uint64_t h = 14695981039346656037ull;
    for (const char c : bytes) {
        // The cast matters where char is signed: a byte 0xE4 would be widened as -28 and flip the
        // upper 56 bits of the state too, so the sum would depend on the platform.
        h ^= static_cast<uint8_t>(c);
        // Unsigned multiplication wraps modulo 2^64, which the algorithm relies on.
        h *= 1099511628211ull;
    }
    return h;
}

// Every file of the meet folder but the hold of the meet, which names the
// computer and the process that holds it.
FolderSums folderSums(const std::string& hostMeet)
{
    FolderSums sums;
    // Entries whose name ends in a slash carry no file bytes to sum and are left out. The names
    // are relative to the meet folder, as the keys of the tables below show.
    for (const auto& [name, bytes] : readFileTree(hostMeet))
        if (name.back() != '/' && name != ".tavena.lck")
            sums[name] = {bytes.size(), fnv1a(bytes)};
    return sums;
}

// The sums as lines of this file's tables, for a failure message (and to
// record them anew where a step is meant to write other bytes).
std::string asSource(const FolderSums& sums)
{
    std::string text;
    for (const auto& [name, s] : sums) {
        // Apart from the name, a line needs at most 61 characters, even with a size of 20 digits,
        // so names of up to 98 bytes fit. snprintf would cut a longer line short, its line break
        // included.
        char line[160];
        // The sum is padded to 16 digits, so that one with a leading zero, such as
        // 0x04a58cf710f7c9b3, comes out in the form the tables use.
        std::snprintf(line, sizeof line, "        {\"%s\", {%zu, 0x%016" PRIx64 "ull}},\n",
                      name.c_str(), s.size, s.sum);
        text += line;
    }
    return text;
}

// What each step leaves, as the program wrote it before its speed steps.
const FolderSums kAfterImports = {
    {"prt_set.ini", {50, 0xf3438020d985d3a9ull}},
    {"wkabs.dbf", {593, 0x89d183e77ce7da8aull}},
    {"wkabs.dbt", {512, 0x25034f9a3e066780ull}},
    {"wkbase.dbf", {183, 0x6af7cf5f314b4de0ull}},
    {"wkdef.dbf", {5786, 0xccdc5e95160c5cecull}},
    {"wkmeld.dbf", {351114, 0x3f766996f2f53232ull}},
    {"wkperson.dbf", {489572, 0x41201c7ad2f57649ull}},
    {"wkverein.dbf", {13701, 0xfb5bd6ccba4269dbull}},
};
// The entry and person tables keep their sums from the imports. wkdef.dbf keeps its 5786 bytes but
// has another sum, so a check of sizes alone would not notice that it was rewritten.
const FolderSums kAfterSeeding = {
    {"prt_set.ini", {59, 0x04a58cf710f7c9b3ull}},
    {"w_____1r.dbf", {156020, 0x63cdd7a740b662daull}},
    {"w_____2r.dbf", {156020, 0x8a35f7021cca83efull}},
    {"w_____3r.dbf", {137120, 0xcfc30c46df564396ull}},
    {"w_____4r.dbf", {137120, 0xf9375a57b9fa69e7ull}},
    {"w_____5r.dbf", {85820, 0x9bf4d24283b24e53ull}},
    {"w_____6r.dbf", {85820, 0xce5127fbe5378bb1ull}},
    {"wkabs.dbf", {593, 0x89d183e77ce7da8aull}},
    {"wkabs.dbt", {512, 0x25034f9a3e066780ull}},
    {"wkbase.dbf", {183, 0x6af7cf5f314b4de0ull}},
    {"wkdef.dbf", {5786, 0xabaeaeb8cfd404eaull}},
    {"wkmeld.dbf", {351114, 0x3f766996f2f53232ull}},
    {"wkmeld.mdx", {165, 0x72439d22bc7c6f88ull}},
    {"wkperson.dbf", {489572, 0x41201c7ad2f57649ull}},
    {"wkperson.mdx", {100, 0x2d47167c89f086bdull}},
    {"wkstart.dbf", {146714, 0x18a1fd101c7cf56cull}},
    {"wkstart.mdx", {103, 0xd2025f33b8cf3cd6ull}},
    {"wkverein.dbf", {13701, 0xfb5bd6ccba4269dbull}},
    {"wkverein.mdx", {127, 0x1bdee37ea9383b03ull}},
    {"wkwkom.dbf", {2092, 0xebaab3a73b77f3fbull}},
};
// Seeding's w_____1r to w_____6r files must come through the protocol run unchanged, while
// wkdef.dbf gets a third sum at the same size.
const FolderSums kAfterProtocols = {
    {"k001000.dbf", {571650, 0x7497e998ddb253a8ull}},
    {"k001001.dbf", {334140, 0xc94430df8383b9b5ull}},
    {"k001002.dbf", {480650, 0xba202a95c1236bd7ull}},
    {"k002000.dbf", {571650, 0x1b6220b8061afcffull}},
    {"k002001.dbf", {334140, 0x8fbfccb645377388ull}},
    {"k002002.dbf", {480650, 0xcb60ad02a8cd715bull}},
    {"k003000.dbf", {812982, 0x94e27be72b8a64d6ull}},
    {"k003001.dbf", {169612, 0x36bb5921ec83e0ebull}},
    {"k003002.dbf", {337962, 0x4fe5f5e2a2820734ull}},
    {"k003003.dbf", {484472, 0x98fcb78adecd2628ull}},
    {"k003004.dbf", {630982, 0x80442d7bf55b8739ull}},
    {"k003005.dbf", {721982, 0xec78ad07236eb78full}},
    {"pkt_FINL.dbf", {1378, 0xe7528e1653f7bfe4ull}},
    {"prt_set.ini", {70, 0xf49c002a27535f30ull}},
    {"w_____1p.dbf", {195294, 0xf18c958265337681ull}},
    {"w_____1r.dbf", {156020, 0x63cdd7a740b662daull}},
    {"w_____2p.dbf", {195294, 0x6aa94a356619727aull}},
    {"w_____2r.dbf", {156020, 0x8a35f7021cca83efull}},
    {"w_____3p.dbf", {171974, 0x7eb5dd37b10e1707ull}},
    {"w_____3r.dbf", {137120, 0xcfc30c46df564396ull}},
    {"w_____4p.dbf", {171974, 0x4f48aaeb0ac3461eull}},
    {"w_____4r.dbf", {137120, 0xf9375a57b9fa69e7ull}},
    {"w_____5p.dbf", {107314, 0x3f2e68a6ca920307ull}},
    {"w_____5r.dbf", {85820, 0x9bf4d24283b24e53ull}},
    {"w_____6p.dbf", {107314, 0x57d1d5795ed70c5eull}},
    {"w_____6r.dbf", {85820, 0xce5127fbe5378bb1ull}},
    {"w_____7p.dbf", {1314, 0xb530fb2caa9c5442ull}},
    {"w_____8p.dbf", {1314, 0xb530fb2caa9c5442ull}},
    {"wkabs.dbf", {593, 0x89d183e77ce7da8aull}},
    {"wkabs.dbt", {512, 0x25034f9a3e066780ull}},
    {"wkallmed.dbf", {96076, 0x0d22f76bb494c4f4ull}},
    {"wkbase.dbf", {183, 0x6af7cf5f314b4de0ull}},
    {"wkdef.dbf", {5786, 0x1d3d96e9f14c4670ull}},
    {"wkmeld.dbf", {351114, 0x3f766996f2f53232ull}},
    {"wkmeld.mdx", {165, 0x72439d22bc7c6f88ull}},
    {"wkperson.dbf", {489572, 0x41201c7ad2f57649ull}},
    {"wkperson.mdx", {100, 0x2d47167c89f086bdull}},
    {"wkstart.dbf", {146714, 0x18a1fd101c7cf56cull}},
    {"wkstart.mdx", {103, 0xd2025f33b8cf3cd6ull}},
    {"wkverein.dbf", {13701, 0xfb5bd6ccba4269dbull}},
    {"wkverein.mdx", {127, 0x1bdee37ea9383b03ull}},
    {"wkwkom.dbf", {2092, 0xebaab3a73b77f3fbull}},
};
// Against the table before, just eight files differ: k001000, k001002, k003000, k003003, k003004,
// k003005, w_____3p and w_____3r. All eight keep their size, so only the checksums tell this state
// from the one before.
const FolderSums kAfterClosing = {
    {"k001000.dbf", {571650, 0x44a4f1a96d9ee8abull}},
    {"k001001.dbf", {334140, 0xc94430df8383b9b5ull}},
    {"k001002.dbf", {480650, 0x370889c7074fa315ull}},
    {"k002000.dbf", {571650, 0x1b6220b8061afcffull}},
    {"k002001.dbf", {334140, 0x8fbfccb645377388ull}},
    {"k002002.dbf", {480650, 0xcb60ad02a8cd715bull}},
    {"k003000.dbf", {812982, 0x35d888a184002887ull}},
    {"k003001.dbf", {169612, 0x36bb5921ec83e0ebull}},
    {"k003002.dbf", {337962, 0x4fe5f5e2a2820734ull}},
    {"k003003.dbf", {484472, 0x35a9a54d7884b164ull}},
    {"k003004.dbf", {630982, 0xb14abce2f64fdb20ull}},
    {"k003005.dbf", {721982, 0x27545c2c62f8581eull}},
    {"pkt_FINL.dbf", {1378, 0xe7528e1653f7bfe4ull}},
    {"prt_set.ini", {70, 0xf49c002a27535f30ull}},
    {"w_____1p.dbf", {195294, 0xf18c958265337681ull}},
    {"w_____1r.dbf", {156020, 0x63cdd7a740b662daull}},
    {"w_____2p.dbf", {195294, 0x6aa94a356619727aull}},
    {"w_____2r.dbf", {156020, 0x8a35f7021cca83efull}},
    {"w_____3p.dbf", {171974, 0x0689a5df19048293ull}},
    {"w_____3r.dbf", {137120, 0x93442afd1a0556baull}},
    {"w_____4p.dbf", {171974, 0x4f48aaeb0ac3461eull}},
    {"w_____4r.dbf", {137120, 0xf9375a57b9fa69e7ull}},
    {"w_____5p.dbf", {107314, 0x3f2e68a6ca920307ull}},
    {"w_____5r.dbf", {85820, 0x9bf4d24283b24e53ull}},
    {"w_____6p.dbf", {107314, 0x57d1d5795ed70c5eull}},
    {"w_____6r.dbf", {85820, 0xce5127fbe5378bb1ull}},
    {"w_____7p.dbf", {1314, 0xb530fb2caa9c5442ull}},
    {"w_____8p.dbf", {1314, 0xb530fb2caa9c5442ull}},
    {"wkabs.dbf", {593, 0x89d183e77ce7da8aull}},
    {"wkabs.dbt", {512, 0x25034f9a3e066780ull}},
    {"wkallmed.dbf", {96076, 0x0d22f76bb494c4f4ull}},
    {"wkbase.dbf", {183, 0x6af7cf5f314b4de0ull}},
    {"wkdef.dbf", {5786, 0x1d3d96e9f14c4670ull}},
    {"wkmeld.dbf", {351114, 0x3f766996f2f53232ull}},
    {"wkmeld.mdx", {165, 0x72439d22bc7c6f88ull}},
    {"wkperson.dbf", {489572, 0x41201c7ad2f57649ull}},
    {"wkperson.mdx", {100, 0x2d47167c89f086bdull}},
    {"wkstart.dbf", {146714, 0x18a1fd101c7cf56cull}},
    {"wkstart.mdx", {103, 0xd2025f33b8cf3cd6ull}},
    {"wkverein.dbf", {13701, 0xfb5bd6ccba4269dbull}},
    {"wkverein.mdx", {127, 0x1bdee37ea9383b03ull}},
    {"wkwkom.dbf", {2092, 0xebaab3a73b77f3fbull}},
};

class SameBytes : public KillLoopFixture {};

// One test and not four, because each step works on the folder that the step before it left. The
// steps cannot be reordered or run alone against these tables.
TEST_F(SameBytes, ImportsSeedingProtocolsAndClosing)
{
    // Fixed before the first file is made, since bytes that depend on the time would otherwise
    // differ from run to run.
    testClockSet(2026, 3, 14, 9, 30, 0);
    const std::string meet = folder / "Cup";
    // The same folder as meet, in the form that the test's own file reading takes; the program's
    // calls get the other form.
    const std::string hostMeet = host("Cup");
    const std::string first = folder / "meldung1.txt";
    const std::string again = folder / "meldung2.txt";
    // The stream is a temporary, so the list is flushed and closed at the end of this statement,
    // before the import reads it. Both lists lie beside the Cup folder and so stay out of the
    // sums.
    std::ofstream(host("meldung1.txt"), std::ios::binary) << clubEntryListSentAgain(false);
    std::ofstream(host("meldung2.txt"), std::ios::binary) << clubEntryListSentAgain(true);
    makeImportMeet(meet);
    // An empty string is the answer for success; anything else ends the test here, as the later
    // steps would have no entries to work on.
    ASSERT_EQ(takeDsvClubList(first, false), "");
    useMeet(meet);
    ASSERT_EQ(takeDsvClubListAgain(again), "");
    useMeet(meet);
    // The first step runs nothing, because the imports are already done above; its pass through
    // the loop only compares the folder.
    const struct {
        const char* step;
        const FolderSums& want;
        std::function<void()> run;
    } steps[] = {
        {"the club entry imports", kAfterImports, [] {}},
        {"seeding and swimming", kAfterSeeding, [] { seedSwimAndRank(); }},
        {"the protocol run", kAfterProtocols, [] { ASSERT_EQ(buildAllProtocols(), ""); }},
        {"the closing of event 3", kAfterClosing,
         [&] {
             // The new times and the closing form one step, so the folder is not compared between
             // them.
             swimEvent3Faster();
             ASSERT_EQ(closeEvent3(), "");
         }},
    };
    for (const auto& step : steps) {
        useMeet(meet);
        sessionMeetState();
        step.run();
        // An ASSERT inside a step's lambda leaves only the lambda. Without this check the loop
        // would go on and compare a half-finished folder, then build the next step on it.
        ASSERT_FALSE(HasFatalFailure()) << step.step;
        // Repeated before the folder is read, so whatever these two calls write is part of the
        // sums too.
        useMeet(meet);
        sessionMeetState();
        const FolderSums got = folderSums(hostMeet);
        // EXPECT lets the later steps run after a difference, so a single run prints the tables of
        // all the steps that differ.
        EXPECT_EQ(got, step.want) << step.step << " writes other bytes:\n" << asSource(got);
    }
}

} // namespace
