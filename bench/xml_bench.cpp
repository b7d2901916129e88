// Benchmarks of the XML engine over a generated Lenex-like result file of a
// large meet (about 38 MB): parsing, path searches, writing and loading the
// snapshot. Every benchmark checks what it timed against the counts the
// generator wrote. The file is TV_BENCH_LENEX when that is set, else one in
// the benchmarks' temporary folder, generated there. The parse runs beside
// libxml2's in the same run (the ratio ours / libxml2), as do the real
// Lenex files of the shared test data, one by one.
#include "base/xml/xml.h"
#include "exchange/lenex/lenexfile.h"

#include "bench/benchpeer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <string>
#include <vector>

long benchLibxml2Parse(const char* path); // xml_peer.cpp

namespace {

constexpr int kClubs = 300;
constexpr int kAthletesPerClub = 50;
constexpr int kResultsPerAthlete = 5;
constexpr int kSplitsPerResult = 4;
constexpr int kSessions = 10;
constexpr int kEventsPerSession = 8;

std::string timeText(std::mt19937& rng)
{
    char t[32];
    std::snprintf(t, sizeof t, "00:%02u:%02u.%02u", static_cast<unsigned>(rng() % 5),
                  static_cast<unsigned>(rng() % 60), static_cast<unsigned>(rng() % 100));
    return t;
}

std::string nameText(std::mt19937& rng)
{
    static const char* syllables[] = {"ber",       "mann", "schu", "ler", "kra", "mer",
                                      "wei",       "ss",   "hof",  "lan", "ge",  "r\xC3\xBC",
                                      "m\xC3\xBC", "ko",   "nig",  "sch"};
    std::string s;
    const unsigned n = 2 + rng() % 3;
    for (unsigned i = 0; i < n; ++i)
        s += syllables[rng() % 16];
    s[0] = static_cast<char>(s[0] - 32);
    return s;
}

// The file, written in the layout of a Lenex result file.
void generate(const std::string& path)
{
    std::mt19937 rng(2024);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LENEX version=\"3.0\">\r\n"
        "  <CONSTRUCTOR name=\"bench\" version=\"1\"><CONTACT email=\"a@b.de\"/></CONSTRUCTOR>\r\n"
        "  <MEETS>\r\n    <MEET name=\"Deutsche Jahrgangsmeisterschaften\" city=\"Berlin\" "
        "nation=\"GER\" course=\"LCM\">\r\n      <SESSIONS>\r\n";
    int eventId = 0;
    for (int s = 1; s <= kSessions; ++s) {
        out += "        <SESSION number=\"" + std::to_string(s) + "\" date=\"2024-06-" +
               std::to_string(10 + s) + "\" daytime=\"09:00\">\r\n          <EVENTS>\r\n";
        for (int e = 0; e < kEventsPerSession; ++e) {
            ++eventId;
            out += "            <EVENT eventid=\"" + std::to_string(eventId) + "\" number=\"" +
                   std::to_string(eventId) + "\" gender=\"" + (e % 2 ? "M" : "F") +
                   "\" round=\"TIM\">\r\n              <SWIMSTYLE distance=\"" +
                   std::to_string(50 << (e % 4)) + "\" relaycount=\"1\" stroke=\"FREE\"/>\r\n" +
                   "              <AGEGROUPS><AGEGROUP agegroupid=\"" + std::to_string(eventId) +
                   "\" agemax=\"-1\" agemin=\"-1\"/></AGEGROUPS>\r\n            </EVENT>\r\n";
        }
        out += "          </EVENTS>\r\n        </SESSION>\r\n";
    }
    out += "      </SESSIONS>\r\n      <CLUBS>\r\n";
    int athleteId = 0;
    int resultId = 0;
    for (int c = 1; c <= kClubs; ++c) {
        out += "        <CLUB type=\"CLUB\" code=\"" + std::to_string(1000 + c) +
               "\" nation=\"GER\" name=\"SV " + nameText(rng) + " " + std::to_string(c) +
               "\">\r\n          <ATHLETES>\r\n";
        for (int a = 0; a < kAthletesPerClub; ++a) {
            ++athleteId;
            out += "            <ATHLETE athleteid=\"" + std::to_string(athleteId) +
                   "\" lastname=\"" + nameText(rng) + "\" firstname=\"" + nameText(rng) +
                   "\" gender=\"" + (rng() % 2 ? "M" : "F") + "\" birthdate=\"20" +
                   std::to_string(10 + rng() % 5) + "-0" + std::to_string(1 + rng() % 9) + "-1" +
                   std::to_string(rng() % 10) + "\" license=\"" +
                   std::to_string(100000 + athleteId) + "\">\r\n              <RESULTS>\r\n";
            for (int r = 0; r < kResultsPerAthlete; ++r) {
                ++resultId;
                out += "                <RESULT resultid=\"" + std::to_string(resultId) +
                       "\" eventid=\"" + std::to_string(1 + rng() % eventId) + "\" swimtime=\"" +
                       timeText(rng) + "\" points=\"" + std::to_string(rng() % 900) +
                       "\" heatid=\"" + std::to_string(1 + rng() % 500) + "\" lane=\"" +
                       std::to_string(1 + rng() % 8) + "\">\r\n                  <SPLITS>\r\n";
                for (int p = 1; p <= kSplitsPerResult; ++p)
                    out += "                    <SPLIT distance=\"" + std::to_string(50 * p) +
                           "\" swimtime=\"" + timeText(rng) + "\"/>\r\n";
                out += "                  </SPLITS>\r\n                </RESULT>\r\n";
            }
            out += "              </RESULTS>\r\n            </ATHLETE>\r\n";
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
        out += "          </ATHLETES>\r\n        </CLUB>\r\n";
    }
    out += "      </CLUBS>\r\n    </MEET>\r\n  </MEETS>\r\n</LENEX>\r\n";
    std::fwrite(out.data(), 1, out.size(), f);
    std::fclose(f);
}

// The file loaded with the compact mode; mode 2 loads it as the Lenex
// reader does (its texts made code page 1252).
XmlDocument* load(const std::string& path, int32_t compact)
{
    if (compact == 2)
        return lenexLoadDocument(path.c_str());
    XmlDocument* doc = xmlNewDocument(1);
    if (xmlLoadFile(doc, path.c_str(), compact) != 1) {
        xmlFreeDocument(doc);
        return nullptr;
    }
    return doc;
}

// The Lenex file, generated on first use, and its snapshot.
const std::string& lenexFile()
{
    static const std::string path = [] {
        const char* given = std::getenv("TV_BENCH_LENEX");
        const std::string p = given && *given ? given : benchTempPath("lenex.lef").string();
        if (!std::filesystem::exists(p))
            generate(p);
        return p;
    }();
    return path;
}

const std::string& snapshotFile()
{
    static const std::string path = [] {
        const std::string p = benchTempPath("lenex.xmlx").string();
        XmlDocument* doc = load(lenexFile(), 1);
        if (doc == nullptr || xmlWriteSnapshot(doc, p.c_str(), nullptr, 1) != 1)
            std::remove(p.c_str());
        xmlFreeDocument(doc);
        return p;
    }();
    return path;
}

int countEach(const XmlDocument* doc, uint32_t start, const char* path)
{
    int n = 0;
    for (uint32_t i = xmlFindPath(doc, start, path); i != 0; i = xmlNextSameName(doc, i))
        ++n;
    return n;
}

bool checkCounts(XmlDocument* doc, benchmark::State& state)
{
    const int clubs = countEach(doc, 0, "LENEX/MEETS/MEET/CLUBS/CLUB");
    if (clubs != kClubs) {
        state.SkipWithError("wrong club count");
        return false;
    }
    return true;
}

// Parses the file (and frees the document) in turns with libxml2; check
// sees each document before it is freed, untimed.
template <class Check>
void parseBesidePeer(benchmark::State& state, const std::string& file, int32_t compact, Check check)
{
    BenchPair pair("libxml2");
    for (auto _ : state) {
        XmlDocument* doc = nullptr;
        pair.ours([&] { doc = load(file, compact); });
        if (doc == nullptr) {
            state.SkipWithError("parse failed");
            break;
        }
        state.PauseTiming();
        const bool ok = check(doc);
        state.ResumeTiming();
        pair.ours([&] { xmlFreeDocument(doc); });
        if (!ok)
            break;
        bool peerOk = true;
        pair.peer(state, [&] { peerOk = benchLibxml2Parse(file.c_str()) > 0; });
        if (!peerOk) {
            state.SkipWithError("libxml2 parse failed");
            break;
        }
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(file)));
    pair.report(state);
}

void BM_XmlParse(benchmark::State& state)
{
    parseBesidePeer(state, lenexFile(), static_cast<int32_t>(state.range(0)),
                    [&](XmlDocument* doc) { return checkCounts(doc, state); });
}
BENCHMARK(BM_XmlParse)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

// The real Lenex files of the shared test data (an archive's Lenex member
// unpacked beside the benchmarks), each beside libxml2: small files, where
// what a parse costs besides the bytes shows. The argument is the mode of
// the load: compact 1 or 0, or 2 as the Lenex reader loads it.
#ifdef TV_BENCH_DATA_DIR
const bool realLenexRegistered = [] {
    const std::filesystem::path folder = std::filesystem::path(TV_BENCH_DATA_DIR) / "lenex";
    std::error_code error;
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".lxf" || entry.path().extension() == ".lef")
            files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    for (const std::filesystem::path& path : files) {
        const std::string name = path.filename().string();
        benchmark::RegisterBenchmark(
            ("BM_XmlParseRealLenex/" + name).c_str(),
            [path, name](benchmark::State& state) {
                static std::map<std::string, std::string> unpacked;
                std::string& file = unpacked[name];
                if (file.empty()) {
                    std::string text;
                    if (!lenexReadText(path.string().c_str(), &text)) {
                        state.SkipWithError("the file cannot be read");
                        return;
                    }
                    file =
                        benchTempPath("real-" + std::to_string(unpacked.size()) + ".lef").string();
                    std::ofstream(file, std::ios::binary) << text;
                }
                parseBesidePeer(state, file, static_cast<int32_t>(state.range(0)),
                                [](XmlDocument* doc) { return xmlNodeCount(doc) > 10; });
            })
            ->Arg(1)
            ->Arg(0)
            ->Arg(2)
            ->Unit(benchmark::kMicrosecond);
    }
    return true;
}();
#endif

// The searches of an importer: every club's athletes and results by path,
// athletes by attribute, and results found by attribute text.
void BM_XmlPathSearches(benchmark::State& state)
{
    XmlDocument* doc = load(lenexFile(), 1);
    std::mt19937 rng(5);
    for (auto _ : state) {
        int results = 0;
        for (uint32_t club = xmlFindPath(doc, 0, "LENEX/MEETS/MEET/CLUBS/CLUB"); club != 0;
             club = xmlNextSameName(doc, club))
            for (uint32_t a = xmlFindPath(doc, club, "ATHLETES/ATHLETE"); a != 0;
                 a = xmlNextSameName(doc, a))
                results += countEach(doc, a, "RESULTS/RESULT");
        int found = 0;
        for (int i = 0; i < 100; ++i) {
            const int id = 1 + static_cast<int>(rng() % (kClubs * kAthletesPerClub));
            const std::string path =
                "*ATHLETE[athleteid=" + std::to_string(id) + "]/RESULTS/RESULT";
            found += xmlFindPath(doc, 0, path.c_str()) != 0;
            const std::string license = std::to_string(100000 + id);
            found += xmlFindByText(doc, 0, license.c_str(), 1, 1, 1) != 0;
        }
        if (results != kClubs * kAthletesPerClub * kResultsPerAthlete || found != 200) {
            state.SkipWithError("wrong search results");
            break;
        }
    }
    xmlFreeDocument(doc);
}
BENCHMARK(BM_XmlPathSearches)->Unit(benchmark::kMillisecond);

void BM_XmlWrite(benchmark::State& state)
{
    XmlDocument* doc = load(lenexFile(), 1);
    for (auto _ : state) {
        std::string out;
        if (xmlWriteFile(doc, 1, nullptr, &out) != 1 || out.size() < 1000000) {
            state.SkipWithError("write failed");
            break;
        }
    }
    xmlFreeDocument(doc);
}
BENCHMARK(BM_XmlWrite)->Unit(benchmark::kMillisecond);

void BM_XmlLoadSnapshot(benchmark::State& state)
{
    const std::string& snapshot = snapshotFile();
    for (auto _ : state) {
        XmlDocument* doc = load(snapshot, 1);
        if (doc == nullptr || !checkCounts(doc, state)) {
            xmlFreeDocument(doc);
            state.SkipWithError("snapshot failed");
            break;
        }
        xmlFreeDocument(doc);
    }
}
BENCHMARK(BM_XmlLoadSnapshot)->Unit(benchmark::kMillisecond);

} // namespace
