// Benchmarks of files from outside that are built to cost: a Lenex archive
// of 63 KB whose member inflates to 62 MB of empty elements, a Lenex file of
// two million nested levels, and a DSV list of 31.6 MB of empty values. Each
// is refused at its bound (the Lenex files) or read at the cost of its
// content (the DSV list) within a second; each benchmark checks that.
//
// Beside them the readers' growth with the size of a file they take: a club
// entry list of 15 and 30 MB read, validated and made into its entry tree
// and lines, and a Lenex result file of 6.25 and 12.5 MB loaded. The
// counter "ns/byte" stays the same from one size to the next when the cost
// grows linearly; "peak/file" is the peak of resident memory the reading
// adds, as a multiple of the file's size.
#include "base/files/texttable.h"
#include "base/xml/xml.h"
#include "exchange/dsv/dsvread.h"
#include "exchange/lenex/lenexfile.h"

#include "bench/benchpeer.h"
#include "bench/readerfiles.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <malloc.h>
#include <string>

namespace {

std::string writeFile(const std::string& name, const std::string& bytes)
{
    const std::string path = benchTempPath(name).string();
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
}

void expectFault(benchmark::State& state, const std::string& path, LenexFault fault)
{
    for (auto _ : state) {
        LenexLoadResult result;
        XmlDocument* doc = lenexLoadDocument(path.c_str(), &result);
        if (doc != nullptr || result.fault != fault)
            state.SkipWithError("the file was not refused at its bound");
        xmlFreeDocument(doc);
    }
}

void BM_LenexEmptyElementsArchive(benchmark::State& state)
{
    static const std::string path = [] {
        std::string text = "<?xml version=\"1.0\"?>\n<LENEX version=\"3.0\">";
        text.reserve(62u * 1024u * 1024u);
        while (text.size() < 62u * 1024u * 1024u)
            text += "<A/>";
        text += "</LENEX>";
        const std::string lef = writeFile("bomb.lef", text);
        const std::string lxf = benchTempPath("bomb.lxf").string();
        lenexZipLef(lef.c_str(), lxf.c_str());
        return lxf;
    }();
    expectFault(state, path, LenexFault::TooLarge);
}
BENCHMARK(BM_LenexEmptyElementsArchive)->Unit(benchmark::kMillisecond);

void BM_LenexEmptyElementsPlain(benchmark::State& state)
{
    static const std::string path = [] {
        std::string text = "<?xml version=\"1.0\"?>\n<LENEX version=\"3.0\">";
        while (text.size() < 15u * 1024u * 1024u)
            text += "<A/>";
        return writeFile("empties.lef", text + "</LENEX>");
    }();
    expectFault(state, path, LenexFault::TooMany);
}
BENCHMARK(BM_LenexEmptyElementsPlain)->Unit(benchmark::kMillisecond);

void BM_LenexNestedLevels(benchmark::State& state)
{
    static const std::string path = [] {
        std::string text = "<?xml version=\"1.0\"?>\n<LENEX version=\"3.0\">";
        for (int i = 0; i < 2000000; ++i)
            text += "<A>";
        return writeFile("nested.lef", text);
    }();
    expectFault(state, path, LenexFault::TooMany);
}
BENCHMARK(BM_LenexNestedLevels)->Unit(benchmark::kMillisecond);

void BM_DsvEmptyValues(benchmark::State& state)
{
    static const std::string bytes = [] {
        std::string text = "FORMAT: Vereinsmeldeliste;7;\r\n";
        const std::string line = "VEREIN:" + std::string(8000, ';') + "\r\n";
        while (text.size() + line.size() < 31600000u)
            text += line;
        return text + "DATEIENDE\r\n";
    }();
    for (auto _ : state) {
        TextTable* table = dsv7ReadBytes(bytes, nullptr);
        if (table == nullptr || table->cells.size() > 100000u)
            state.SkipWithError("the list costs more than its content");
        tabFree(table);
    }
}
BENCHMARK(BM_DsvEmptyValues)->Unit(benchmark::kMillisecond);

// The peak of the process's resident memory since the last reset, in bytes;
// -1 where the system does not tell it.
int64_t peakMemory(bool reset)
{
    if (reset) {
        // Memory freed before does not count: it goes back to the system.
        malloc_trim(0);
        std::ofstream("/proc/self/clear_refs") << "5";
        return 0;
    }
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "VmHWM:") {
            int64_t kilobytes = -1;
            status >> kilobytes;
            return kilobytes * 1024;
        }
    return -1;
}

// Reads a file of that many bytes once per iteration (read says whether
// it was read as it should be) and reports the time and the peak of
// resident memory per byte of the file.
template <class Read> void readPerByte(benchmark::State& state, size_t bytes, Read read)
{
    peakMemory(true);
    const int64_t before = peakMemory(false);
    double seconds = 0;
    for (auto _ : state) {
        bool ok = false;
        seconds += benchSeconds([&] { ok = read(); });
        if (!ok) {
            state.SkipWithError("the file was not read whole");
            break;
        }
    }
    const double total = static_cast<double>(state.iterations()) * static_cast<double>(bytes);
    state.SetBytesProcessed(static_cast<int64_t>(total));
    state.counters["peak/file"] =
        static_cast<double>(peakMemory(false) - before) / static_cast<double>(bytes);
    state.counters["ns/byte"] = total > 0 ? seconds * 1e9 / total : 0.0;
}

void BM_DsvClubEntryList(benchmark::State& state)
{
    const std::string bytes = benchClubEntryList(state.range(0));
    readPerByte(state, bytes.size(), [&] {
        const auto [rows, lines] = benchReadClubEntryList(bytes);
        // Each swimmer gives a person and a starts line.
        return rows > 0 && lines >= static_cast<size_t>(rows) - 30;
    });
}
BENCHMARK(BM_DsvClubEntryList)->Arg(15)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_LenexResultFile(benchmark::State& state)
{
    const std::string text = benchLenexResultFile(state.range(0));
    const std::string path = writeFile("results-" + std::to_string(state.range(0)) + ".lef", text);
    readPerByte(state, text.size(), [&] {
        XmlDocument* doc = lenexLoadDocument(path.c_str());
        const bool read = doc != nullptr && xmlFindPath(doc, 0, "LENEX/MEETS/MEET/CLUBS/CLUB") != 0;
        xmlFreeDocument(doc);
        return read;
    });
}
// At least 2 s of processor time each, so that the figures of the larger
// file rest on a few dozen runs rather than on the three that half a second
// gives.
BENCHMARK(BM_LenexResultFile)->Arg(6400)->Arg(12800)->MinTime(2)->Unit(benchmark::kMillisecond);

} // namespace
