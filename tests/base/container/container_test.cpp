// QNRV containers: the LZW coding against the worked examples, hash
// collisions and obvious models of both directions; the exact bytes of a
// container, round trips of a meet folder, pattern order, the messages and
// the overwrite question; damaged and hostile containers, which must be
// refused without writing anything (replayed through the fuzz entry and
// through real unpacking).
#include "base/container/container.h"

#include "base/files/files.h"
#include "base/files/hostpath.h"
#include "base/container/packlzw.h"
#include "base/seams/uiservices.h"
#include "resources/string_ids.h"
#include "resources/strtab.h"
#include "tests/base/temp_folder.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

Bytes bytesOf(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

Bytes compress(const Bytes& in)
{
    auto state = std::make_unique<PackLzwState>();
    PackMemorySource source(in.data(), in.size());
    PackMemorySink sink;
    EXPECT_EQ(packLzwCompress(state.get(), &source, &sink), 1);
    EXPECT_EQ(state->bytesIn, static_cast<int64_t>(in.size()));
    EXPECT_EQ(state->bytesOut, static_cast<int64_t>(sink.bytes.size()));
    return sink.bytes;
}

PackLzwResult expand(const Bytes& in, int64_t expectedSize, Bytes* out)
{
    auto state = std::make_unique<PackLzwState>();
    PackMemorySource source(in.data(), in.size());
    PackMemorySink sink;
    const PackLzwResult r =
        packLzwExpand(state.get(), &source, static_cast<uint32_t>(in.size()), &sink, expectedSize);
    *out = sink.bytes;
    return r;
}

// Codes written most significant bit first, each in its width, the last
// byte padded with zeros.
Bytes packCodes(const std::vector<std::pair<int, int>>& codesAndWidths)
{
    Bytes out;
    uint32_t buffer = 0;
    int bits = 0;
    for (const auto& [code, width] : codesAndWidths) {
        buffer = (buffer << width) | static_cast<uint32_t>(code);
        for (bits += width; bits >= 8; bits -= 8)
            out.push_back(static_cast<uint8_t>(buffer >> (bits - 8)));
    }
    if (bits > 0)
        out.push_back(static_cast<uint8_t>(buffer << (8 - bits)));
    return out;
}

// The obvious decoder: a dictionary of strings, the width chosen from its
// size, no prefix tables. The compressor's bytes must decode to its input.
Bytes modelDecode(const Bytes& in)
{
    std::vector<Bytes> dict(256);
    for (int i = 0; i < 256; ++i)
        dict[static_cast<size_t>(i)] = Bytes(1, static_cast<uint8_t>(i));
    size_t bitPos = 0;
    int width = 9;
    auto code = [&](int* out) {
        const size_t next = dict.size();
        if (next == 256 || next == 512 || next == 1024 || next == 2048)
            width = next == 256 ? 9 : next == 512 ? 10 : next == 1024 ? 11 : 12;
        if (bitPos + static_cast<size_t>(width) > in.size() * 8)
            return false;
        *out = 0;
        for (int i = 0; i < width; ++i, ++bitPos)
            *out = *out << 1 | ((in[bitPos / 8] >> (7 - bitPos % 8)) & 1);
        return true;
    };
    Bytes out;
    int x;
    if (!code(&x))
        return out;
    Bytes previous = dict[static_cast<size_t>(x)];
    out = previous;
    while (code(&x)) {
        Bytes s = static_cast<size_t>(x) < dict.size() ? dict[static_cast<size_t>(x)] : previous;
        if (static_cast<size_t>(x) == dict.size())
            s.push_back(previous[0]);
        Bytes entry = previous;
        entry.push_back(s[0]);
        dict.push_back(entry);
        if (dict.size() > 4095)
            dict.resize(256);
        out.insert(out.end(), s.begin(), s.end());
        previous = s;
    }
    return out;
}

// The compressor as the format describes it, step by step, as (code, width)
// pairs: one probe at ((w * 8) XOR k) AND 0x3FFF, a second 8191 further on
// when the first holds another string, a miss taking the last probe's slot.
std::vector<std::pair<int, int>> modelEncode(const Bytes& in)
{
    std::vector<std::pair<int, int>> codes;
    if (in.empty())
        return codes;
    std::vector<int> hash(16384, -1), prefix(4096), suffix(4096);
    int next = 256, width = 9;
    auto write = [&](int code) {
        if (next == 257 || next == 513 || next == 1025 || next == 2049)
            width = next == 257 ? 9 : next == 513 ? 10 : next == 1025 ? 11 : 12;
        codes.push_back({code, width});
    };
    int w = in[0];
    for (size_t i = 1; i < in.size(); ++i) {
        const int k = in[i];
        auto holds = [&](int slot) {
            return hash[slot] >= 0 && prefix[hash[slot]] == w && suffix[hash[slot]] == k;
        };
        int slot = ((w * 8) ^ k) & 0x3FFF;
        if (!holds(slot) && hash[slot] >= 0)
            slot = (slot + 8191) & 0x3FFF;
        if (holds(slot)) {
            w = hash[slot];
            continue;
        }
        write(w);
        prefix[next] = w;
        suffix[next] = k;
        hash[slot] = next++;
        if (next > 4095) {
            std::fill(hash.begin(), hash.end(), -1);
            next = 256;
        }
        w = k;
    }
    write(w);
    return codes;
}

Bytes randomBytes(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    Bytes b(n);
    for (uint8_t& c : b)
        c = static_cast<uint8_t>(rng());
    return b;
}

// Text-like bytes: words from a small vocabulary, so that strings grow long
// and the table fills many times.
Bytes wordyBytes(size_t n, unsigned seed)
{
    static const char* const kWords[] = {"Schmidt ", "Müller ", "100m Freistil ", "00:59,87 ",
                                         "SV Nord ", "Lauf 3 ", "Bahn 4\r\n",     "Jahrgang 2009 "};
    std::mt19937 rng(seed);
    std::string s;
    while (s.size() < n)
        s += kWords[rng() % 8];
    s.resize(n);
    return bytesOf(s);
}

TEST(PackLzw, WorkedExamplesGiveTheirExactBytes)
{
    EXPECT_EQ(compress(Bytes()), Bytes());
    EXPECT_EQ(compress(bytesOf("A")), (Bytes{0x20, 0x80}));
    EXPECT_EQ(compress(bytesOf("ABABABA")), packCodes({{65, 9}, {66, 9}, {256, 9}, {258, 9}}));
    // "AB" and "I\x02" share the slot 586: "I\x02" goes to the second probe
    // (8777) and is found there when it comes again.
    EXPECT_EQ(compress(bytesOf("ABI\x02I\x02")),
              packCodes({{65, 9}, {66, 9}, {73, 9}, {2, 9}, {258, 9}}));
    // "H\n" shares both: it takes the second probe's slot from "I\x02",
    // which is then no longer found.
    EXPECT_EQ(compress(bytesOf("ABI\x02H\nI\x02")),
              packCodes({{65, 9}, {66, 9}, {73, 9}, {2, 9}, {72, 9}, {10, 9}, {73, 9}, {2, 9}}));
    // The width grows when the compressor's next code reaches 513: the 257th
    // code is the first of 10 bits. Pairs whose two-byte strings never repeat
    // give one code per byte.
    Bytes pairs;
    for (int i = 0; i < 300; ++i) {
        pairs.push_back(static_cast<uint8_t>(i / 16 + 'A'));
        pairs.push_back(static_cast<uint8_t>(i % 16 + 'a'));
    }
    std::vector<std::pair<int, int>> codes;
    for (size_t j = 0; j < pairs.size(); ++j)
        codes.push_back({pairs[j], j < 257 ? 9 : 10});
    EXPECT_EQ(compress(pairs), packCodes(codes));
}

TEST(PackLzw, RoundTripsAgreeWithTheDictionaryModel)
{
    struct Case {
        const char* what;
        Bytes data;
    } cases[] = {
        {"one byte", bytesOf("x")},
        {"runs of one byte (new code used at once)", Bytes(70000, 'a')},
        {"random bytes (table refilled many times)", randomBytes(200000, 1)},
        {"words (long strings, table refilled)", wordyBytes(300000, 2)},
        {"all byte values in order",
         [] {
             Bytes b;
             for (int r = 0; r < 40; ++r)
                 for (int i = 0; i < 256; ++i)
                     b.push_back(static_cast<uint8_t>(i * (r + 1)));
             return b;
         }()},
    };
    for (const Case& c : cases) {
        const Bytes packed = compress(c.data);
        EXPECT_EQ(packed, packCodes(modelEncode(c.data))) << c.what;
        EXPECT_EQ(modelDecode(packed), c.data) << c.what;
        Bytes back;
        EXPECT_EQ(expand(packed, static_cast<int64_t>(c.data.size()), &back), kLzwOk) << c.what;
        EXPECT_EQ(back, c.data) << c.what;
    }
}

TEST(PackLzw, DamagedCodesAreRefused)
{
    Bytes out;
    // A first code above 255.
    EXPECT_EQ(expand(packCodes({{300, 9}}), -1, &out), kLzwBadCode);
    // A code above the next free code (256 is next after the first code).
    EXPECT_EQ(expand(packCodes({{65, 9}, {257, 9}}), -1, &out), kLzwBadCode);
    // The next code itself is the one string the expander may not know yet.
    EXPECT_EQ(expand(packCodes({{65, 9}, {256, 9}}), 3, &out), kLzwOk);
    EXPECT_EQ(out, bytesOf("AAA"));
    // Wrong sizes either way; the longer one stops at once.
    EXPECT_EQ(expand(compress(bytesOf("ABABABA")), 6, &out), kLzwWrongSize);
    EXPECT_LE(out.size(), 6u);
    EXPECT_EQ(expand(compress(bytesOf("ABABABA")), 8, &out), kLzwWrongSize);
    // Compressed bytes that end before their count.
    auto state = std::make_unique<PackLzwState>();
    const Bytes packed = compress(bytesOf("ABABABA"));
    PackMemorySource source(packed.data(), packed.size());
    PackMemorySink sink;
    EXPECT_EQ(
        packLzwExpand(state.get(), &source, static_cast<uint32_t>(packed.size() + 5), &sink, -1),
        kLzwTruncated);
}

TEST(PackLzw, AFullTableStartsAfreshOnBothSides)
{
    // After code 4095 the next string must start from a single byte: a
    // prefix above 255 for the new code 256 is refused, a sound one is not.
    const Bytes data = randomBytes(20000, 3);
    const Bytes packed = compress(data);
    Bytes back;
    ASSERT_EQ(expand(packed, static_cast<int64_t>(data.size()), &back), kLzwOk);
    ASSERT_EQ(back, data);

    std::vector<std::pair<int, int>> codes;
    // 3840 codes of single bytes fill the table (each adds one string);
    // widths follow the expander's next code.
    int next = 256;
    auto widthFor = [](int n) { return n < 512 ? 9 : n < 1024 ? 10 : n < 2048 ? 11 : 12; };
    codes.push_back({'a', 9});
    for (int i = 0; i < 3840; ++i) {
        codes.push_back({'a' + i % 3, widthFor(next)});
        next = next == 4095 ? 256 : next + 1;
    }
    ASSERT_EQ(next, 256);
    Bytes sound = packCodes(codes);
    codes.back().first = 3000; // the code before the fresh table: a long string
    codes.push_back({'b', 9});
    Bytes out;
    EXPECT_EQ(expand(packCodes(codes), -1, &out), kLzwBadCode);
    EXPECT_EQ(expand(sound, 3841, &out), kLzwOk);
}

// ---- Containers on disk ----

struct Entry {
    std::string name;
    Bytes data;
    std::string subFolder;
    Bytes packed;      // stored as the compressed data when not empty
    int64_t size = -1; // stored size when not -1
};

// A container built by hand: header fields and entries, data compressed
// with the coder.
Bytes buildContainer(const std::vector<Entry>& entries, int version = 200,
                     const std::string& storedFolder = "")
{
    Bytes b = bytesOf("QNRV");
    b.push_back(static_cast<uint8_t>(version));
    b.push_back(static_cast<uint8_t>(version >> 8));
    b.push_back(static_cast<uint8_t>(entries.size()));
    b.push_back(static_cast<uint8_t>(entries.size() >> 8));
    b.push_back(static_cast<uint8_t>(storedFolder.size()));
    if (!storedFolder.empty()) {
        b.insert(b.end(), storedFolder.begin(), storedFolder.end());
        b.push_back(0);
    }
    for (const Entry& e : entries) {
        const Bytes packed = e.packed.empty() ? compress(e.data) : e.packed;
        const auto size =
            static_cast<uint32_t>(e.size >= 0 ? e.size : static_cast<int64_t>(e.data.size()));
        for (uint32_t v : {static_cast<uint32_t>(packed.size()), size, 0u})
            for (int i = 0; i < 4; ++i)
                b.push_back(static_cast<uint8_t>(v >> (8 * i)));
        b.push_back(0xA4);
        b.push_back(0x81);
        b.insert(b.end(), e.subFolder.begin(), e.subFolder.end());
        b.push_back(0);
        b.insert(b.end(), e.name.begin(), e.name.end());
        b.push_back(0);
        b.insert(b.end(), packed.begin(), packed.end());
    }
    return b;
}

// The entry names and expanded data of a container's bytes.
std::map<std::string, Bytes> readEntries(const Bytes& c, std::vector<std::string>* order = nullptr)
{
    std::map<std::string, Bytes> out;
    size_t pos = 9 + (c[8] ? c[8] + 1 : 0);
    while (pos + 14 <= c.size()) {
        const uint32_t n = c[pos] | c[pos + 1] << 8 | c[pos + 2] << 16 | uint32_t(c[pos + 3]) << 24;
        const uint32_t size =
            c[pos + 4] | c[pos + 5] << 8 | c[pos + 6] << 16 | uint32_t(c[pos + 7]) << 24;
        pos += 15;
        const std::string name(reinterpret_cast<const char*>(&c[pos]));
        pos += name.size() + 1;
        Bytes data;
        EXPECT_EQ(expand(Bytes(c.begin() + static_cast<long>(pos),
                               c.begin() + static_cast<long>(pos + n)),
                         size, &data),
                  kLzwOk)
            << name;
        out[name] = data;
        if (order)
            order->push_back(name);
        pos += n;
    }
    EXPECT_EQ(pos, c.size());
    return out;
}

class RecordedProgress final : public PackProgress {
  public:
    void packProgress(int percent) override { percents.push_back(percent); }
    std::vector<int> percents;
};

class Container : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        ASSERT_EQ(pathGetCurrentDir(savedDir_, sizeof savedDir_), 1);
    }
    void TearDown() override
    {
        char now[600];
        EXPECT_EQ(pathGetCurrentDir(now, sizeof now), 1);
        EXPECT_STREQ(now, savedDir_) << "the current directory must come back";
        pathChangeDir(savedDir_);
    }

    std::string p(const std::string& relative) const { return folder_.p(relative); }
    void write(const std::string& relative, const Bytes& bytes) const
    {
        folder_.write(relative, std::string(bytes.begin(), bytes.end()));
    }
    void write(const std::string& relative, const std::string& text) const
    {
        folder_.write(relative, text);
    }
    Bytes read(const std::string& relative) const { return bytesOf(folder_.read(relative)); }

    // Every file below the fixture's folder with its bytes, folders marked.
    std::map<std::string, Bytes> tree() const
    {
        std::map<std::string, Bytes> out;
        for (const auto& e : fs::recursive_directory_iterator(host_)) {
            const std::string rel = fs::relative(e.path(), host_).generic_string();
            if (e.is_directory()) {
                out[rel + "/"] = Bytes();
                continue;
            }
            std::ifstream in(e.path(), std::ios::binary);
            out[rel] = Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        }
        return out;
    }

    // The message boxes shown, as (text id, text).
    std::vector<std::pair<int, std::string>> boxes() const
    {
        std::vector<std::pair<int, std::string>> out;
        for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
            out.push_back({c.textId, c.text});
        return out;
    }

    int extract(const std::string& container, const std::string& folder, const char* target = "")
    {
        return packExtractContainer(nullptr, p(container).c_str(), p(folder).c_str(), target,
                                    "Tavena: Daten aus Archiv laden");
    }

    TempFolder folder_{"tavena-qnrv-", 'E'};
    const std::string& host_ = folder_.host();
    char savedDir_[600] = "";
};

TEST_F(Container, OneEmptyFileGivesHeaderAndOneEmptyEntry)
{
    write("Meet\\leer.dbf", "");
    ASSERT_EQ(packWriteContainer(nullptr, p("a.car").c_str(), p("Meet").c_str(), "", "*.*", "x"),
              1);
    const Bytes c = read("a.car");
    const Bytes head = {'Q', 'N', 'R', 'V', 200, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    ASSERT_EQ(c.size(), 9u + 15u + 8u + 1u);
    EXPECT_TRUE(std::equal(head.begin(), head.end(), c.begin()));
    // Time stamp and mode (8 bytes) come from the file's status.
    EXPECT_EQ(Bytes(c.begin() + 23, c.end()), bytesOf(std::string("\0leer.dbf\0", 10)));
    // No temporary file is left beside it.
    EXPECT_EQ(fileEnumerate(kEnumCount, p("*.*").c_str(), nullptr), 1);

    EXPECT_EQ(extract("a.car", "Copy"), -1) << "the working folder must exist";
    pathCreateDirs(p("Copy").c_str());
    uiDoubleReset();
    EXPECT_EQ(extract("a.car", "Copy"), 1);
    EXPECT_EQ(read("Copy\\leer.dbf"), Bytes());
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(fileEnumerate(kEnumCount, p("Copy\\*.*").c_str(), nullptr), 1);
}

TEST_F(Container, MeetFolderRoundTripsWithProgress)
{
    std::map<std::string, Bytes> files = {
        {"wkdef.dbf", wordyBytes(180000, 4)},
        {"wkdef.dbt", wordyBytes(40000, 5)},
        {"prt_set.ini", bytesOf("[Listen]\r\n1202=3\r\n1207=2640\r\n")},
        {"zufall.bin", randomBytes(3 * 1024 * 1024, 6)},
        {"Übersicht lang.txt", wordyBytes(2 * 1024 * 1024, 7)},
        {"leer.txt", Bytes()},
    };
    for (const auto& [name, data] : files)
        write("Meet\\" + name, data);
    // The container is written into the very folder it packs.
    RecordedProgress wrote;
    ASSERT_EQ(packWriteContainer(&wrote, "meet.car", p("Meet").c_str(), "", "*.*", ""), 6);
    EXPECT_EQ(wrote.percents, (std::vector<int>{17, 33, 50, 67, 83, 100}));
    const Bytes c = read("Meet\\meet.car");
    EXPECT_EQ(readEntries(c), files) << "the container holds the files and not itself";

    // Writing it again leaves the old container out as well.
    ASSERT_EQ(packWriteContainer(nullptr, "meet.car", p("Meet").c_str(), "", "*.*", ""), 6);
    EXPECT_EQ(readEntries(read("Meet\\meet.car")), files);

    pathCreateDirs(p("Copy").c_str());
    write("Copy\\wkdef.dbf", "old data, replaced");
    write("Copy\\eigen.txt", "stays");
    RecordedProgress unpacked;
    EXPECT_EQ(
        packExtractContainer(&unpacked, p("Meet\\meet.car").c_str(), p("Copy").c_str(), "", ""), 6);
    EXPECT_EQ(unpacked.percents, wrote.percents);
    for (const auto& [name, data] : files)
        EXPECT_EQ(read("Copy\\" + name), data) << name;
    EXPECT_EQ(read("Copy\\eigen.txt"), bytesOf("stays"));
    EXPECT_EQ(fileEnumerate(kEnumCount, p("Copy\\*.*").c_str(), nullptr), 7);
    EXPECT_FALSE(pathExists(p("Copy\\~qnrv0.tmp").c_str())) << "the staging folder goes";
}

TEST_F(Container, PatternsAreStoredInPatternOrder)
{
    for (const char* name : {"b.dbf", "A.DBF", "x.dbt", "prt_set.ini", "notiz.txt", "a.mdx"})
        write(std::string("Meet\\") + name, name);
    EXPECT_EQ(packWriteContainer(nullptr, p("urkunden.car").c_str(), p("Meet").c_str(), "",
                                 "*.dbf;*.dbt;*.ini", "Tavena Datenaustauschdatei erzeugen"),
              4);
    std::vector<std::string> order;
    readEntries(read("urkunden.car"), &order);
    EXPECT_EQ(order, (std::vector<std::string>{"A.DBF", "b.dbf", "x.dbt", "prt_set.ini"}));
    EXPECT_EQ(read("urkunden.car")[6], 4);

    // ',' separates as well; nothing matched keeps the old container and
    // gives -1, as does an empty pattern text.
    EXPECT_EQ(
        packWriteContainer(nullptr, p("u.car").c_str(), p("Meet").c_str(), "", "*.ini,*.txt", ""),
        2);
    EXPECT_EQ(packWriteContainer(nullptr, p("u.car").c_str(), p("Meet").c_str(), "", "*.xyz", ""),
              -1);
    EXPECT_TRUE(pathExists(p("u.car").c_str()));
    EXPECT_EQ(packWriteContainer(nullptr, p("u.car").c_str(), p("Meet").c_str(), "", "", ""), -1);
    // A missing working folder packs nothing rather than the current one.
    EXPECT_EQ(packWriteContainer(nullptr, p("u.car").c_str(), p("Nope").c_str(), "", "*.*", ""),
              -1);
    // A container that cannot be created leaves nothing.
    EXPECT_EQ(
        packWriteContainer(nullptr, p("Nope\\u.car").c_str(), p("Meet").c_str(), "", "*.*", ""),
        -1);
    EXPECT_EQ(fileEnumerate(kEnumCount, p("Meet\\*.*").c_str(), nullptr), 6);
}

TEST_F(Container, FilesThatCannotBeReadAreLeftOutAndReported)
{
    // A name of 50 characters is delivered empty by the enumeration.
    const std::string longName = std::string(46, 'x') + ".dbf";
    write("Meet\\" + longName, "long");
    write("Meet\\a.dbf", "a");
    EXPECT_EQ(packWriteContainer(nullptr, p("a.car").c_str(), p("Meet").c_str(), "", "*.dbf", ""),
              -1);
    const Bytes c = read("a.car");
    EXPECT_EQ(c[6], 2) << "the header counts what matched";
    EXPECT_EQ(readEntries(c), (std::map<std::string, Bytes>{{"a.dbf", bytesOf("a")}}));
    pathCreateDirs(p("Copy").c_str());
    EXPECT_EQ(extract("a.car", "Copy"), 1);
}

TEST_F(Container, MissingAndForeignContainersGiveTheirMessages)
{
    pathCreateDirs(p("Meet").c_str());
    EXPECT_EQ(extract("fehlt.car", "Meet"), -1);
    write("v199.car", buildContainer({{"a.dbf", bytesOf("a")}}, 199));
    EXPECT_EQ(extract("v199.car", "Meet"), -2);
    Bytes zip = buildContainer({{"a.dbf", bytesOf("a")}});
    zip[0] = 'P';
    write("zip.car", zip);
    EXPECT_EQ(extract("zip.car", "Meet"), -2);
    write("kurz.car", "QNRV");
    EXPECT_EQ(extract("kurz.car", "Meet"), -2);
    EXPECT_EQ(boxes(), (std::vector<std::pair<int, std::string>>{
                           {IDS_23540, "Datei '" + p("fehlt.car") + "' ist nicht vorhanden !"},
                           {IDS_23541, "Datei '" + p("v199.car") + "' hat falsches Format"},
                           {IDS_23541, "Datei '" + p("zip.car") + "' hat falsches Format"},
                           {IDS_23541, "Datei '" + p("kurz.car") + "' hat falsches Format"},
                       }));
    for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
        EXPECT_EQ(c.kind, MSGF_INFO);
    EXPECT_EQ(fileEnumerate(kEnumCount, p("Meet\\*.*").c_str(), nullptr), 0);
}

TEST_F(Container, TheOverwriteQuestionAndABrokenContainerKeepTheFolder)
{
    write("good.car", buildContainer({{"neu.dbf", bytesOf("neu")}}));
    Bytes broken =
        buildContainer({{"neu.dbf", bytesOf("neu")}, {"zwei.dbf", randomBytes(5000, 9)}});
    broken.resize(broken.size() - 10);
    write("broken.car", broken);
    write("Meet\\Cup\\alt.dbf", "alt");
    const auto before = tree();
    const std::string question =
        "Das Verzeichnis 'Cup' existiert schon.\rSoll es überschrieben werden ?";

    // No: nothing happens.
    uiDoubleAnswer(IDS_23542, 0);
    EXPECT_EQ(extract("good.car", "Meet", "Cup\\"), -1);
    EXPECT_EQ(tree(), before);
    ASSERT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].text, question);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].kind, MSGF_QUESTION);

    // Yes, but the container is broken: the old files stay.
    uiDoubleReset();
    uiDoubleAnswer(IDS_23542, 1);
    EXPECT_EQ(extract("broken.car", "Meet", "Cup"), -1);
    EXPECT_EQ(tree(), before);
    ASSERT_EQ(boxes().size(), 2u);
    EXPECT_EQ(boxes()[1].first, IDS_23543);
    EXPECT_EQ(boxes()[1].second, "Datei '" + p("broken.car") +
                                     "' ist beschädigt oder unzulässig und wurde nicht entpackt.\r"
                                     "Eintrag 2: die Datei endet vorzeitig.");

    // Yes to a good one: the folder holds exactly the container's files.
    uiDoubleReset();
    uiDoubleAnswer(IDS_23542, 1);
    EXPECT_EQ(extract("good.car", "Meet", "Cup"), 1);
    EXPECT_EQ(read("Meet\\Cup\\neu.dbf"), bytesOf("neu"));
    EXPECT_EQ(read("Meet\\Cup\\alt.dbf"), bytesOf("<missing>"));

    // A target that does not exist is created, with its parents; it also
    // takes the place of a stored folder name.
    uiDoubleReset();
    EXPECT_EQ(extract("good.car", "Meet", "Neu\\Ordner"), 1);
    EXPECT_EQ(read("Meet\\Neu\\Ordner\\neu.dbf"), bytesOf("neu"));
    write("named.car", buildContainer({{"neu.dbf", bytesOf("benannt")}}, 200, "..\\Meet"));
    EXPECT_EQ(extract("named.car", "Meet", "Benannt"), 1);
    EXPECT_EQ(read("Meet\\Benannt\\neu.dbf"), bytesOf("benannt"));
    EXPECT_TRUE(boxes().empty());
}

// A container that cannot be written leaves the old one as it was (it once
// was deleted before the new one was written), and the container is never
// packed into itself, whatever case its name is given in.
TEST_F(Container, AnOldContainerStaysUntilTheNewOneIsComplete)
{
    write("Meet\\wkdef.dbf", "Wettkämpfe");
    write("Meet\\notiz.txt", "Notiz");
    ASSERT_EQ(packWriteContainer(nullptr, p("u.car").c_str(), p("Meet").c_str(), "", "*.dbf", ""),
              1);
    const Bytes old = read("u.car");
    EXPECT_EQ(packWriteContainer(nullptr, p("u.car").c_str(), p("Meet").c_str(), "", "*.xyz", ""),
              -1);
    EXPECT_EQ(read("u.car"), old) << "nothing matched: the old container stays";

    // Saved into the packed folder under another case of its name: an old
    // archive of that name is neither packed nor lost before the new one.
    write("Meet\\Cup.car", "altes Archiv");
    ASSERT_EQ(
        packWriteContainer(nullptr, p("Meet\\CUP.CAR").c_str(), p("Meet").c_str(), "", "*.*", ""),
        2);
    const auto entries = readEntries(read("Meet\\cup.car"));
    EXPECT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries.count("Cup.car"), 0u);
    EXPECT_EQ(fileEnumerate(kEnumCount, p("Meet\\*.*").c_str(), nullptr), 3);
}

// Unpacking over a meet: a sound container whose entry is named like the
// staging folder or like a sub-folder of the target once left the meet
// empty; now it is refused with the folder and the files untouched. A good
// container replaces the files and keeps the user's sub-folders.
TEST_F(Container, EntriesNamedLikeFoldersAreRefusedAndTheOldFilesStay)
{
    write("Meet\\Cup\\alt.dbf", "alt");
    write("Meet\\Cup\\neu.dbf", "alte Fassung");
    write("Meet\\Cup\\Archiv\\cup.car", "Sicherung");
    const auto before = tree();
    const Entry good = {"neu.dbf", bytesOf("neu")};
    for (const char* name : {"~qnrv0.tmp", "archiv", "ARCHIV"}) {
        SCOPED_TRACE(name);
        write("evil.car", buildContainer({good, {name, bytesOf("böse")}}));
        uiDoubleReset();
        uiDoubleAnswer(IDS_23542, 1);
        EXPECT_EQ(extract("evil.car", "Meet", "Cup"), -1);
        fileDelete(p("evil.car").c_str());
        EXPECT_EQ(tree(), before);
        ASSERT_EQ(boxes().size(), 2u);
        EXPECT_EQ(boxes()[1].first, IDS_23543);
        EXPECT_NE(boxes()[1].second.find("Eintrag 2: der Name '" + std::string(name) +
                                         "' gehört zu einem Verzeichnis im Zielordner."),
                  std::string::npos)
            << boxes()[1].second;
    }

    write("good.car",
          buildContainer({good, {"zwei.dbf", bytesOf("zwei")}, {"NEU.DBF", bytesOf("neuer")}}));
    uiDoubleReset();
    uiDoubleAnswer(IDS_23542, 1);
    EXPECT_EQ(extract("good.car", "Meet", "Cup"), 3);
    auto after = tree();
    EXPECT_EQ(after.count("Meet/Cup/alt.dbf"), 0u) << "the old files go once the new are in place";
    EXPECT_EQ(after.count("Meet/Cup/neu.dbf") + after.count("Meet/Cup/NEU.DBF"), 1u);
    EXPECT_EQ(read("Meet\\Cup\\neu.dbf"), bytesOf("neuer")) << "a later entry of a name wins";
    EXPECT_EQ(read("Meet\\Cup\\zwei.dbf"), bytesOf("zwei"));
    EXPECT_EQ(read("Meet\\Cup\\Archiv\\cup.car"), bytesOf("Sicherung"));
    EXPECT_EQ(after.count("Meet/Cup/~qnrv0.tmp/"), 0u);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, IDS_23542) << "only the overwrite question";
}

// A container may claim far more than a meet holds: a few kilobytes that
// expand to gigabytes. Sizes are checked against the limits before anything
// is expanded, by the unpacking and by the fuzz entry alike.
TEST_F(Container, EntriesBeyondTheSizeLimitsAreRefusedBeforeUnpacking)
{
    packSetSizeLimits(1 << 20, 3 << 20);
    const Bytes mega(1 << 20, 'z');
    struct Case {
        std::string what;
        Bytes container;
        int entry;
        int reason;
    };
    const std::vector<Case> cases = {
        {"one entry above the limit", buildContainer({{"bombe.dbf", Bytes((1 << 20) + 1, 0)}}), 1,
         IDS_23555},
        {"a claimed size above the limit",
         buildContainer({{"a.dbf", bytesOf("a")}, {"b.dbf", bytesOf("b"), "", {}, 0xFFFFFFF0}}), 2,
         IDS_23555},
        {"together above the total",
         buildContainer(
             {{"1.dbf", mega}, {"2.dbf", mega}, {"3.dbf", mega}, {"4.dbf", bytesOf("x")}}),
         4, IDS_23556},
    };
    write("Meet\\alt.dbf", "alt");
    const auto before = tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(packFuzzInput(c.container.data(), c.container.size()), -1);
        write("bomb.car", c.container);
        uiDoubleReset();
        EXPECT_EQ(extract("bomb.car", "Meet"), -1);
        fileDelete(p("bomb.car").c_str());
        EXPECT_EQ(tree(), before);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(boxes()[0].first, IDS_23543);
        const std::string reason = resTableText(c.reason);
        const std::string tail = "Eintrag " + std::to_string(c.entry) + ": " + reason;
        EXPECT_EQ(boxes()[0].second.substr(boxes()[0].second.size() - tail.size()), tail);
    }
    // Up to the limits a container unpacks.
    write("full.car", buildContainer({{"1.dbf", mega}, {"2.dbf", mega}, {"3.dbf", mega}}));
    EXPECT_EQ(extract("full.car", "Meet"), 3);
    packResetSizeLimits();
    EXPECT_EQ(packEntryLimit(), kPackEntryLimit);
}

TEST_F(Container, BeyondWhatAMeetNeedsTheUserIsAskedFirst)
{
    // 1.7 MB of zeros pack into a few KB; beyond the ask limit (lowered to
    // 2 MB here, 256 MB in the program) nothing unpacks without a Yes.
    packSetAskLimit(2 << 20);
    const Bytes zeros(600 << 10, 0);
    const Bytes bomb =
        buildContainer({{"1.dbf", zeros}, {"2.dbf", zeros}, {"3.dbf", zeros}, {"4.dbf", zeros}});
    EXPECT_LT(bomb.size(), 64u << 10);
    EXPECT_EQ(packFuzzInput(bomb.data(), bomb.size()), -1);
    write("Meet\\alt.dbf", "alt");
    write("bomb.car", bomb);
    const auto before = tree();
    uiDoubleAnswer(IDS_23558, 0);
    EXPECT_EQ(extract("bomb.car", "Meet"), -1);
    EXPECT_EQ(tree(), before);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_EQ(boxes()[0].first, IDS_23558);
    EXPECT_NE(boxes()[0].second.find("mehr als 2 MB"), std::string::npos) << boxes()[0].second;

    uiDoubleReset();
    uiDoubleAnswer(IDS_23558, 1);
    EXPECT_EQ(extract("bomb.car", "Meet"), 4);
    EXPECT_EQ(boxes().size(), 1u); // asked once
    EXPECT_EQ(read("Meet\\4.dbf"), zeros);
    packResetSizeLimits();
    EXPECT_EQ(packAskLimit(), kPackAskLimit);
}

TEST_F(Container, RepeatedNamesKeepTheLastEntryEach)
{
    // 3,000 entries over 1,000 names, the case changing: each name ends with
    // its last entry's bytes; the other file of the folder stays.
    std::vector<Entry> entries;
    for (int i = 0; i < 3000; ++i) {
        std::string name = "n" + std::to_string(i % 1000) + ".dbf";
        if (i / 1000 == 1)
            name[0] = 'N';
        entries.push_back({name, bytesOf(std::to_string(i))});
    }
    write("Meet\\alt.dbf", "alt");
    write("many.car", buildContainer(entries));
    uiDoubleAnswer(IDS_23542, 1);
    EXPECT_EQ(extract("many.car", "Meet"), 3000) << (boxes().empty() ? "" : boxes()[0].second);
    const auto after = tree();
    EXPECT_EQ(after.count("Meet/alt.dbf"), 1u);
    size_t files = 0;
    for (const auto& [path, bytes] : after)
        files += path.compare(0, 5, "Meet/") == 0 && path.back() != '/' ? 1 : 0;
    EXPECT_EQ(files, 1001u);
    EXPECT_EQ(read("Meet\\n7.dbf"), bytesOf("2007"));
    EXPECT_EQ(read("Meet\\n999.dbf"), bytesOf("2999"));
}

// Damaged and hostile containers: each is refused with its reason, writes
// nothing anywhere, and the fuzz entry refuses it the same way.
TEST_F(Container, HostileContainersAreRefusedWithNothingWritten)
{
    const Entry good = {"gut.dbf", bytesOf("gute Daten")};
    struct Case {
        std::string what;
        Bytes container;
        int entry;  // the entry named in the message; 0: the header is refused (-2)
        int reason; // the reason text appended
    };
    std::vector<Case> cases;
    for (const char* name : {"..\\..\\x.dbf", "C:\\x.dbf", "sub\\x.dbf", "sub/x.dbf", "..", ".",
                             "a..dbf", "x:y", "CON", "nul.txt", "Com1.dbf", "a*b", "a?b", "a<b",
                             "a|b", "ende.", "ende ", "\x01steuer", ""})
        cases.push_back({name, buildContainer({good, {name, bytesOf("böse")}}), 2, IDS_23545});
    cases.push_back({"50 characters", buildContainer({good, {std::string(50, 'n'), bytesOf("x")}}),
                     2, IDS_23545});
    Bytes noNul = buildContainer({good, {"x", Bytes()}});
    noNul.resize(noNul.size() - 2);
    noNul.insert(noNul.end(), 300, 'n');
    cases.push_back({"name without NUL", noNul, 2, IDS_23545});
    cases.push_back({"sub-folder name", buildContainer({good, {"x.dbf", bytesOf("x"), "Unter"}}), 2,
                     IDS_23548});
    cases.push_back({"stored folder name", buildContainer({good}, 200, "..\\Meet"), 0, IDS_23553});
    cases.push_back({"code above the next code",
                     buildContainer({{"x.dbf", Bytes(), "", packCodes({{65, 9}, {300, 9}}), 2}}), 1,
                     IDS_23547});
    cases.push_back({"first code above 255",
                     buildContainer({good, {"x.dbf", Bytes(), "", packCodes({{400, 9}}), 1}}), 2,
                     IDS_23547});
    cases.push_back({"stored size too small",
                     buildContainer({{"x.dbf", bytesOf("abc"), "", {}, 2}}), 1, IDS_23546});
    cases.push_back({"stored size too large",
                     buildContainer({good, {"x.dbf", bytesOf("abc"), "", {}, 4}}), 2, IDS_23546});
    Bytes cut = buildContainer({good, {"x.dbf", randomBytes(100, 5)}});
    cut.resize(cut.size() - 1);
    cases.push_back({"data cut short", cut, 2, IDS_23544});
    Bytes partialHeader = buildContainer({good});
    partialHeader.insert(partialHeader.end(), 5, 0);
    cases.push_back({"partial entry header", partialHeader, 2, IDS_23544});

    write("Meet\\alt.dbf", "alt");
    write("Meet\\gut.dbf", "alte gute Daten");
    const auto before = tree();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(packFuzzInput(c.container.data(), c.container.size()), c.entry == 0 ? 1 : -1);
        write("evil.car", c.container);
        uiDoubleReset();
        EXPECT_EQ(extract("evil.car", "Meet"), c.entry == 0 ? -2 : -1);
        fileDelete(p("evil.car").c_str());
        EXPECT_EQ(tree(), before);
        ASSERT_EQ(boxes().size(), 1u);
        EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].kind, MSGF_INFO);
        const std::string reason = resTableText(c.reason);
        if (c.entry == 0) {
            EXPECT_EQ(boxes()[0].first, IDS_23553);
            continue;
        }
        EXPECT_EQ(boxes()[0].first, IDS_23543);
        const std::string lead = "Datei '" + p("evil.car") +
                                 "' ist beschädigt oder unzulässig und wurde nicht entpackt.\r"
                                 "Eintrag " +
                                 std::to_string(c.entry) + ": ";
        EXPECT_EQ(boxes()[0].second.substr(0, lead.size()), lead);
        const std::string shown = boxes()[0].second.substr(lead.size());
        const size_t cutAt = reason.find("%s");
        EXPECT_EQ(shown.substr(0, cutAt), reason.substr(0, cutAt)) << shown;
    }
}

TEST(PackNames, OnlyPlainNamesArePlain)
{
    for (const char* name : {"wkdef.dbf", "PRT_SET.INI", "Übersicht lang.txt", "a.b.c", "COM0",
                             "LPT10", "console.txt", "~x", "xcon.dbf"})
        EXPECT_TRUE(packIsPlainFileName(name)) << name;
    for (const char* name : {"", "a\\b", "a/b", "c:x", "..", "x..y", "CON", "con.dbf", "con.dbf.x",
                             "PRN", "AUX.x", "LPT9", "com3.txt", "a\"b", "a>b", "x.", "x ", "\t"})
        EXPECT_FALSE(packIsPlainFileName(name)) << name;
    EXPECT_FALSE(packIsPlainFileName(nullptr));
    EXPECT_TRUE(packIsPlainFileName(std::string(49, 'n').c_str()));
    EXPECT_FALSE(packIsPlainFileName(std::string(50, 'n').c_str()));
}

TEST(PackFuzz, NoMoreThan65535Entries)
{
    Bytes c = buildContainer({});
    const Bytes empty = buildContainer({{"a", Bytes()}});
    const Bytes entry(empty.begin() + 9, empty.end());
    for (int i = 0; i < 65535; ++i)
        c.insert(c.end(), entry.begin(), entry.end());
    EXPECT_EQ(packFuzzInput(c.data(), c.size()), 65535);
    c.insert(c.end(), entry.begin(), entry.end());
    EXPECT_EQ(packFuzzInput(c.data(), c.size()), -1);
}

// Truncations at every length and random changes of a sound container never
// crash the reader; real unpacking of a sample of them writes nothing.
TEST_F(Container, FuzzedContainersAreHandledCleanly)
{
    const Bytes sound = buildContainer({{"wkdef.dbf", wordyBytes(3000, 11)},
                                        {"leer.txt", Bytes()},
                                        {"zufall.bin", randomBytes(2000, 12)}});
    ASSERT_EQ(packFuzzInput(sound.data(), sound.size()), 3);
    for (size_t n = 0; n < sound.size(); ++n)
        EXPECT_LT(packFuzzInput(sound.data(), n), n < 9 ? -1 : 3) << n;

    std::mt19937 rng(2024);
    write("Meet\\alt.dbf", "alt");
    const auto before = tree();
    for (int round = 0; round < 3000; ++round) {
        Bytes m = sound;
        const int changes = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < changes; ++i) {
            const size_t at = rng() % m.size();
            switch (rng() % 3) {
            case 0: m[at] = static_cast<uint8_t>(rng()); break;
            case 1: m[at] ^= static_cast<uint8_t>(1u << (rng() % 8)); break;
            default: m.erase(m.begin() + static_cast<long>(at)); break;
            }
        }
        const int r = packFuzzInput(m.data(), m.size());
        if (round % 100 == 0) {
            write("fuzz.car", m);
            uiDoubleReset();
            const int e = extract("fuzz.car", "Meet");
            if (m.size() > 8 && m[8] == 0) {
                EXPECT_EQ(e < 0, r < 0) << round;
            }
            fileDelete(p("fuzz.car").c_str());
            if (e < 0) {
                EXPECT_EQ(tree(), before) << round;
            } else {
                fs::remove_all(fs::path(host_) / "Meet");
                write("Meet\\alt.dbf", "alt");
            }
        }
    }
}

} // namespace
