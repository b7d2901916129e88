// The spreadsheet overview of all results of the stress meet
// (bench/stressmeet.h): one line per protocol row into a BIFF5 workbook, and
// beside it the time the independent reader xlrd takes to read that
// workbook back (tests/export/xls/xls_read.py, values only). Each checks what it
// times: the workbook was written whole and opened, and xlrd finds one row
// per protocol row under the three heading rows.
#include "base/files/hostpath.h"
#include "bench/stressmeet.h"
#include "export/xls/xlsoverview.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/shellopen_double.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

std::string overviewFile()
{
    static const std::string folder = benchFolder("tavena-bench-xls");
    return folder + "\\Ergebnisse.xls";
}

// Writes the overview once: the size of the file.
int64_t writeOverview()
{
    fileDialogDoubleReset();
    shellOpenDoubleReset();
    fileDialogDoubleAnswer(FileDialogOp::Save, overviewFile().c_str());
    (void)xlsExportResultOverview(XLS_OVERVIEW_RESULTS);
    benchCheck(shellOpenDoubleCalls().size() == 1);
    return shellOpenDoubleCalls().empty() ? 0 : shellOpenDoubleCalls()[0].size;
}

void BM_XlsResultOverview(benchmark::State& state)
{
    openStressMeet();
    int64_t size = 0;
    for (auto _ : state)
        size = writeOverview();
    // 15,040 rows of five texts: several hundred kilobytes at least.
    benchCheck(size > int64_t{kStressStarts} * 5 * 12);
    state.counters["bytes"] = static_cast<double>(size);
}

void BM_XlsReadBackXlrd(benchmark::State& state)
{
    openStressMeet();
    (void)writeOverview();
    const std::string host = hostPath(overviewFile().c_str());
    const std::string out = host + ".txt";
    const std::string command =
        std::string("/usr/bin/python3 ") + TV_XLS_READ + " '" + host + "' --values > '" + out + "'";
    for (auto _ : state)
        benchCheck(std::system(command.c_str()) == 0);
    std::ifstream in(out);
    std::string line;
    int rows = -1;
    while (std::getline(in, line))
        if (line.rfind("sheet 0\t", 0) == 0)
            rows = std::atoi(line.substr(line.rfind('\t', line.rfind('\t') - 1) + 1).c_str());
    benchCheck(rows == kStressStarts + 3);
    std::remove(out.c_str());
}

} // namespace

BENCHMARK(BM_XlsResultOverview)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_XlsReadBackXlrd)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);
