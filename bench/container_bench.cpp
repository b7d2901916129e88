// Packing and unpacking a QNRV container of a generated 50 MB meet folder
// (DBF tables of fixed-width records with names, clubs and times, a memo
// file, an ini file and some compressed bytes), beside zlib deflating and
// inflating the same files in the same run (the ratio ours / zlib). Every run checks its result:
// the number of files, and after unpacking that the files are the originals.
#include "base/container/container.h"

#include "base/files/files.h"
#include "base/files/hostpath.h"

#include "bench/benchpeer.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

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

// The generated meet as both sides of the comparison see it: the container code gets the program
// paths on drive B, while zlib and the final check use host paths. names and bytes describe the
// originals and give the expected file count and the throughput. meetFolder fills it once, and
// both benchmarks share it.
struct MeetFolder {
    std::string host; // host folder of the drive root
    std::string meet; // the meet folder as a program path
    std::string copy; // where it is unpacked
    std::string car;  // the container
    std::vector<std::string> names;
    int64_t bytes = 0;
};

// Builds one record by padding to fixed byte offsets: the name starts at 1, the club at 31 and the
// time at 71. The formatted part takes 8 + 4 + 8 = 20 bytes, so width must be at least 91 or the
// final resize cuts into it.
std::string record(std::mt19937& rng, size_t width)
{
    static const char* const kNames[] = {"Schmidt", "Müller",   "Schneider", "Fischer", "Weber",
                                         "Becker",  "Hoffmann", "Schäfer",   "Koch",    "Richter"};
    static const char* const kClubs[] = {"SV Nord Hamburg", "SC Wiesbaden 1911", "TSV Bayer",
                                         "DSW 1912 Darmstadt", "SG Essen"};
    // A leading space marks a DBF record as not deleted.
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
    // Built on the first call, which both benchmarks make before their timed loop, so generating
    // the files is not measured.
    static MeetFolder m = [] {
        MeetFolder f;
        f.host = benchTempPath("qnrv").string();
        // Clears what an earlier run may have left, since a stray file in Meet would upset the
        // file count.
        fs::remove_all(f.host);
        fs::create_directories(f.host + "/Meet");
        fs::create_directories(f.host + "/Copy");
        hostSetDriveRoot('B', f.host.c_str());
        f.meet = "B:\\Meet";
        f.copy = "B:\\Copy";
        // Lies beside Meet, not in it, so that packing *.* from Meet does not pick up the
        // container itself.
        f.car = "B:\\meet.car";
        // The fixed seed gives the same files in every run of a build, which keeps sizes and times
        // comparable.
        std::mt19937 rng(50);
        auto put = [&](const std::string& name, const std::string& bytes) {
            // The temporary stream is closed at the end of the statement, so the file is complete
            // before anything reads it.
            std::ofstream(f.host + "/Meet/" + name, std::ios::binary) << bytes;
            f.names.push_back(name);
            f.bytes += static_cast<int64_t>(bytes.size());
        };
        const char* const tables[] = {"wkperson.dbf", "wkmeld.dbf", "wkres.dbf",
                                      "wkverein.dbf", "wkdef.dbf",  "wkallres.dbf"};
        const size_t sizes[] = {9, 14, 16, 2, 1, 5}; // MB
        for (int t = 0; t < 6; ++t) {
            std::string bytes(32 * 12, '\0'); // header and field descriptors
            // Whole records are added until the size is reached, so a table exceeds it by less
            // than 120 bytes. The tables come to 47 MB; memo and noise add 3 MB.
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
        // Random bytes hardly compress, so they stand for content that is already packed.
        std::string noise(1u << 20, '\0');
        for (char& c : noise)
            c = static_cast<char>(rng());
        put("logo.bmp", noise);
        return f;
    }();
    return m;
}

// zlib over every file of the folder, in this process: each file read,
// deflated at level 1 (as gzip -1) and written; with unpack, the deflated
// files inflated again and written.
struct Deflated {
    // files[i] and sizes[i] belong to the same file, in the order of MeetFolder::names. sizes
    // holds the length before deflating, which uncompress needs because the stream does not carry
    // it.
    std::vector<std::vector<unsigned char>> files;
    std::vector<uLongf> sizes;
};

// A file that cannot be opened reads as empty. No original is empty, so a missing copy still
// counts as different.
std::string readAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void zlibPack(const MeetFolder& m, Deflated* out)
{
    // Called once per iteration with the same object, so the results of the previous round have to
    // go first.
    out->files.clear();
    out->sizes.clear();
    std::ofstream all(m.host + "/peer.z", std::ios::binary);
    for (const std::string& name : m.names) {
        const std::string bytes = readAll(m.host + "/Meet/" + name);
        // size goes in as the capacity and comes back as the length used. compressBound gives the
        // worst case, so the buffer is large enough even for the noise.
        uLongf size = compressBound(bytes.size());
        std::vector<unsigned char> packed(size);
        if (compress2(packed.data(), &size, reinterpret_cast<const Bytef*>(bytes.data()),
                      bytes.size(), 1) != Z_OK)
            std::abort();
        all.write(reinterpret_cast<const char*>(packed.data()), static_cast<std::streamsize>(size));
        packed.resize(size);
        out->files.push_back(std::move(packed));
        out->sizes.push_back(bytes.size());
    }
}

// Inflates from memory and does not read peer.z. Each file overwrites peer.out, so every write is
// paid for but only the last file remains.
void zlibUnpack(const MeetFolder& m, const Deflated& in)
{
    for (size_t i = 0; i < in.files.size(); ++i) {
        std::vector<unsigned char> bytes(in.sizes[i]);
        uLongf size = in.sizes[i];
        if (uncompress(bytes.data(), &size, in.files[i].data(), in.files[i].size()) != Z_OK ||
            size != in.sizes[i])
            std::abort();
        std::ofstream(m.host + "/peer.out", std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(size));
    }
}

void BM_PackMeetFolder(benchmark::State& state)
{
    const MeetFolder& m = meetFolder();
    BenchPair pair("zlib -1");
    Deflated deflated;
    for (auto _ : state) {
        pair.ours([&] {
            // The return value is compared with the number of files made. On a mismatch only the
            // lambda ends; the peer still runs in that iteration.
            if (packWriteContainer(nullptr, m.car.c_str(), m.meet.c_str(), "", "*.*", "") !=
                static_cast<int>(m.names.size()))
                state.SkipWithError("files missing from the container");
        });
        pair.peer(state, [&] { zlibPack(m, &deflated); });
    }
    state.SetBytesProcessed(state.iterations() * m.bytes);
    // Container size as a fraction of the originals: 0.25 would mean a quarter of their size.
    state.counters["size"] =
        static_cast<double>(fs::file_size(m.host + "/meet.car")) / static_cast<double>(m.bytes);
    pair.report(state);
}

void BM_UnpackMeetFolder(benchmark::State& state)
{
    const MeetFolder& m = meetFolder();
    // Packs here too, so that this benchmark also works when it is run alone.
    packWriteContainer(nullptr, m.car.c_str(), m.meet.c_str(), "", "*.*", "");
    Deflated deflated;
    zlibPack(m, &deflated);
    BenchPair pair("zlib");
    for (auto _ : state) {
        pair.ours([&] {
            if (packExtractContainer(nullptr, m.car.c_str(), m.copy.c_str(), "", "") !=
                static_cast<int>(m.names.size()))
                state.SkipWithError("files missing after unpacking");
        });
        pair.peer(state, [&] { zlibUnpack(m, deflated); });
    }
    state.SetBytesProcessed(state.iterations() * m.bytes);
    // Compares contents once, after the loop, so that reading both folders is not timed. The first
    // difference is enough to fail the run.
    for (const std::string& name : m.names) {
        if (readAll(m.host + "/Meet/" + name) != readAll(m.host + "/Copy/" + name)) {
            state.SkipWithError(("unpacked file differs: " + name).c_str());
            break;
        }
    }
    pair.report(state);
}

// Wall time is used because CPU time would leave out the waiting for file reads and writes.
BENCHMARK(BM_PackMeetFolder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_UnpackMeetFolder)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
