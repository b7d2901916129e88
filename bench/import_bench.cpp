// Benchmarks of files from outside that are built to cost: a Lenex archive
// of 63 KB whose member inflates to 62 MB of empty elements, a Lenex file of
// two million nested levels, and a DSV list of 31.6 MB of empty values. Each
// is refused at its bound (the Lenex files) or read at the cost of its
// content (the DSV list) within a second; each benchmark checks that.
#include "base/files/texttable.h"
#include "base/xml/xml.h"
#include "exchange/dsv/dsvread.h"
#include "exchange/lenex/lenexfile.h"

#include "bench/benchtemp.h"

#include <benchmark/benchmark.h>

#include <fstream>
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

} // namespace
