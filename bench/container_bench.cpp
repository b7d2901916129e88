// Packing and unpacking a QNRV container of a generated 50 MB meet folder
// (DBF tables of fixed-width records with names, clubs and times, a memo
// file, an ini file and some compressed bytes), beside `gzip -1` and
// `gzip -d` of the same files in the same run. Every run checks its result:
// the number of files, and after unpacking that the files are the originals.
#include "base/container/container.h"

#include "base/files/files.h"
#include "base/files/hostpath.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct MeetFolder {
    std::string host; // host folder of the drive root
    std::string meet; // the meet folder as a program path
    std::string copy; // where it is unpacked
    std::string car;  // the container
    std::vector<std::string> names;
    int64_t bytes = 0;
};

std::string record(std::mt19937& rng, size_t width)
{
    static const char* const kNames[] = {"Schmidt", "Müller",   "Schneider", "Fischer", "Weber",
                                         "Becker",  "Hoffmann", "Schäfer",   "Koch",    "Richter"};
    static const char* const kClubs[] = {"SV Nord Hamburg", "SC Wiesbaden 1911", "TSV Bayer",
                                         "DSW 1912 Darmstadt", "SG Essen"};
    std::string r = " ";
    r += kNames[rng() % 10];
    r.resize(31, ' ');
    r += kClubs[rng() % 5];
    r.resize(71, ' ');
    char time[32];
    auto draw = [&rng](uint32_t n) { return static_cast<unsigned>(rng() % n); };
    std::snprintf(time, sizeof time, "%02u:%02u,%02u%4u%8u", draw(3), draw(60), draw(100),
                  2000 + draw(15), draw(100000));
    r += time;
    r.resize(width, ' ');
    return r;
}

const MeetFolder& meetFolder()
{
    static MeetFolder m = [] {
        MeetFolder f;
        f.host = "/tmp/tavena-bench-qnrv";
        fs::remove_all(f.host);
        fs::create_directories(f.host + "/Meet");
        fs::create_directories(f.host + "/Copy");
        hostSetDriveRoot('B', f.host.c_str());
        f.meet = "B:\\Meet";
        f.copy = "B:\\Copy";
        f.car = "B:\\meet.car";
        std::mt19937 rng(50);
        auto put = [&](const std::string& name, const std::string& bytes) {
            std::ofstream(f.host + "/Meet/" + name, std::ios::binary) << bytes;
            f.names.push_back(name);
            f.bytes += static_cast<int64_t>(bytes.size());
        };
        const char* const tables[] = {"wkperson.dbf", "wkmeld.dbf", "wkres.dbf",
                                      "wkverein.dbf", "wkdef.dbf",  "wkallres.dbf"};
        const size_t sizes[] = {9, 14, 16, 2, 1, 5}; // MB
        for (int t = 0; t < 6; ++t) {
            std::string bytes(32 * 12, '\0'); // header and field descriptors
            while (bytes.size() < sizes[t] << 20)
                bytes += record(rng, 120);
            put(tables[t], bytes);
        }
        std::string memo;
        while (memo.size() < (2u << 20))
            memo += "Bemerkung zum Lauf " + std::to_string(rng() % 500) +
                    ": Fehlstart, Wiederholung\r\n";
        put("wkdef.dbt", memo);
        put("prt_set.ini", "[Listen]\r\n1202=3\r\n1207=2640\r\n");
        std::string noise(1u << 20, '\0');
        for (char& c : noise)
            c = static_cast<char>(rng());
        put("logo.bmp", noise);
        return f;
    }();
    return m;
}

void BM_PackMeetFolder(benchmark::State& state)
{
    const MeetFolder& m = meetFolder();
    for (auto _ : state)
        if (packWriteContainer(nullptr, m.car.c_str(), m.meet.c_str(), "", "*.*", "") !=
            static_cast<int>(m.names.size()))
            state.SkipWithError("files missing from the container");
    state.SetBytesProcessed(state.iterations() * m.bytes);
    state.counters["ratio"] =
        static_cast<double>(fs::file_size(m.host + "/meet.car")) / static_cast<double>(m.bytes);
}

void BM_UnpackMeetFolder(benchmark::State& state)
{
    const MeetFolder& m = meetFolder();
    packWriteContainer(nullptr, m.car.c_str(), m.meet.c_str(), "", "*.*", "");
    for (auto _ : state)
        if (packExtractContainer(nullptr, m.car.c_str(), m.copy.c_str(), "", "") !=
            static_cast<int>(m.names.size()))
            state.SkipWithError("files missing after unpacking");
    state.SetBytesProcessed(state.iterations() * m.bytes);
    for (const std::string& name : m.names) {
        std::ifstream a(m.host + "/Meet/" + name, std::ios::binary);
        std::ifstream b(m.host + "/Copy/" + name, std::ios::binary);
        if (!std::equal(std::istreambuf_iterator<char>(a), std::istreambuf_iterator<char>(),
                        std::istreambuf_iterator<char>(b), std::istreambuf_iterator<char>())) {
            state.SkipWithError(("unpacked file differs: " + name).c_str());
            break;
        }
    }
}

// gzip of every file of the folder, as one more program run per file.
void runGzip(benchmark::State& state, const char* command)
{
    const MeetFolder& m = meetFolder();
    for (auto _ : state)
        for (const std::string& name : m.names) {
            const std::string line = std::string(command) + " '" + m.host + "/Meet/" + name + "'";
            if (std::system(line.c_str()) != 0)
                state.SkipWithError("gzip failed");
        }
    state.SetBytesProcessed(state.iterations() * m.bytes);
}

void BM_Gzip1MeetFolder(benchmark::State& state)
{
    runGzip(state, "gzip -1 -c >/dev/null");
}

void BM_GunzipMeetFolder(benchmark::State& state)
{
    const MeetFolder& m = meetFolder();
    for (const std::string& name : m.names) {
        const std::string line =
            "gzip -1 -c '" + m.host + "/Meet/" + name + "' > '" + m.host + "/Copy/" + name + ".gz'";
        if (std::system(line.c_str()) != 0)
            state.SkipWithError("gzip failed");
    }
    for (auto _ : state)
        for (const std::string& name : m.names) {
            const std::string line = "gzip -d -c '" + m.host + "/Copy/" + name + ".gz' >/dev/null";
            if (std::system(line.c_str()) != 0)
                state.SkipWithError("gzip -d failed");
        }
    state.SetBytesProcessed(state.iterations() * m.bytes);
}

BENCHMARK(BM_PackMeetFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Gzip1MeetFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnpackMeetFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GunzipMeetFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
