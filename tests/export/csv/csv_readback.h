// The outside check of the CSV exports: a file's bytes read back by Python's
// csv module with the separator of a kind, as rows of cells in code page 1252.
#pragma once

#include "export/csv/csvline.h"
#include "tests/lists/outside_check.h"

#include <sstream>
#include <string>
#include <vector>

using CsvRows = std::vector<std::vector<std::string>>;

inline OutsideRun csvReadBack(const std::string& bytes, int kind, CsvRows* rows)
{
#ifndef TV_EXPORT_TEST_DIR
#define TV_EXPORT_TEST_DIR "."
#endif
    const char* name = kind == CSV_KIND_COMMA ? "comma"
                       : kind == CSV_KIND_TAB ? "tab"
                                              : "semicolon";
    OutsideRun run = outsideCheck(
        "python3", std::string("'") + TV_EXPORT_TEST_DIR + "/csv/csv_readback.py' " + name, bytes,
        ".csv");
    rows->clear();
    if (!run.ran || run.status != 0)
        return run;
    std::istringstream in(run.output);
    std::string line;
    while (std::getline(in, line)) {
        std::vector<std::string> cells;
        size_t start = 0;
        for (size_t at; (at = line.find('\x1f', start)) != std::string::npos; start = at + 1)
            cells.push_back(line.substr(start, at - start));
        cells.push_back(line.substr(start));
        rows->push_back(cells);
    }
    return run;
}

// Whether the reader runs here at all (not from a Windows build).
inline OutsideRun csvReaderProbe()
{
    CsvRows rows;
    return csvReadBack("", CSV_KIND_SEMICOLON, &rows);
}
