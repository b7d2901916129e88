// Fixture of the record-cache tests: a fresh meet folder per test with the
// table layer and the meet settings on it, tables written through the table
// layer, and every cache released (and the table layer shut down) at the end.
#pragma once

#include "data/cache/cache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "tests/support/clock_double.h"
#include "tests/support/meet_tables.h"
#include "tests/support/test_folder.h"
#include "tests/support/trace_double.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

// A field of a fixture row by its 1-based number: an integer or a text.
struct FixtureField {
    int field;
    std::variant<int32_t, std::string> value;
};
using FixtureRow = std::vector<FixtureField>;

class CacheTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        traceDoubleReset();
        testClockSet(2025, 3, 14);
        dbInit(0, nullptr, folder.path().c_str());
        evlSetDataFolder(folder.path().c_str());
    }
    void TearDown() override
    {
        cacheReleaseAll();
        dbShutdown(0);
        evlSetDataFolder(nullptr);
    }

    // Creates the table of code and key with one record per row.
    static void writeTable(int code, const char* key, const std::vector<FixtureRow>& rows)
    {
        const int slot = dbOpenTable(code, DB_OPEN_CREATE, 0, key);
        ASSERT_GE(slot, 0);
        dbSetRecordOffset(0);
        for (size_t r = 0; r < rows.size(); ++r) {
            const int32_t n = static_cast<int32_t>(r + 1);
            ASSERT_EQ(dbGoOrAppend(slot, n), n);
            for (const FixtureField& f : rows[r]) {
                if (const int32_t* v = std::get_if<int32_t>(&f.value))
                    dbWriteNumber(slot, n, f.field, *v);
                else
                    dbWriteText(slot, n, f.field, std::get<std::string>(f.value).c_str());
            }
        }
        tableClose(slot);
    }

    // Marks record n of the table deleted.
    static void deleteRecord(int code, const char* key, int32_t n)
    {
        const int slot = dbOpenTable(code, DB_OPEN_ONLY, 0, key);
        ASSERT_GE(slot, 0);
        ASSERT_EQ(dbGoRecord(slot, n, 0, 0), n);
        EXPECT_EQ(dbDeleteRecord(slot), 1);
        tableClose(slot);
    }

    TestFolder folder;
};
