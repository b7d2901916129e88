// The ALGE database as the tests give it: rows of the query's fields as
// text, served by a row source that records what it was asked.
#pragma once

#include "timing/alge/alge.h"

#include <cstdint>
#include <string>
#include <vector>

// Builds database rows for the converter's tests and serves them through the row source interface.
// A test lists AlgeTestRow values, naming just the fields that matter; add turns them into text
// cells through algeCells, and query copies them out. open and query also keep their arguments for
// inspection, and a non-empty openError or queryError makes the matching call fail.
inline constexpr uint32_t kAlgeTen = 360000000; // 10:00:00 in 1/10000 s

struct AlgeTestRow {
    int session = 1, event = 1, heat = 1, lane = 0, counter = 0;
    uint32_t dayTime = 0;
    char channel = 'T';
};

// Rows as the provider gives them: every field as text.
inline AlgeCellRow algeCells(const AlgeTestRow& r, int id)
{
    // The position is the column number: query reads cell 7 as the channel and tests overwrite
    // cell 6, the day time, so a reordering breaks both.
    const std::string values[kAlgeColumns] = {std::to_string(r.session),
                                              std::to_string(r.event),
                                              std::to_string(r.heat),
                                              std::to_string(r.lane),
                                              std::to_string(r.counter),
                                              std::to_string(id),
                                              std::to_string(r.dayTime),
                                              std::string(1, r.channel),
                                              "L",
                                              "N",
                                              "V",
                                              "1",
                                              "100",
                                              "Freistil"};
    AlgeCellRow row;
    for (int k = 0; k < kAlgeColumns; ++k)
        row[static_cast<size_t>(k)] = {true, values[k]};
    return row;
}

class FakeAlgeSource : public AlgeRowSource {
  public:
    int open(const char* path, std::string* error) override
    {
        opened = path;
        if (!openError.empty())
            *error = openError;
        return openError.empty() ? 1 : 0;
    }
    int query(const char* text, std::vector<AlgeCellRow>* out, std::string* error) override
    {
        sql = text;
        if (!queryError.empty()) {
            *error = queryError;
            return 0;
        }
        // The statement is not evaluated; this fragment alone decides whether channel C rows are
        // left out, and other conditions have no effect.
        const bool withoutCorrections = sql.find("<> 'C'") != std::string::npos;
        for (const AlgeCellRow& r : rows)
            if (!withoutCorrections || r[7].text != "C")
                out->push_back(r);
        return 1;
    }
    void add(const std::vector<AlgeTestRow>& list)
    {
        // Ids continue over several calls: after a first list of three rows, the next one starts
        // at 4.
        for (const AlgeTestRow& r : list)
            rows.push_back(algeCells(r, static_cast<int>(rows.size() + 1)));
    }

    std::vector<AlgeCellRow> rows;
    std::string openError, queryError, opened, sql;
};
