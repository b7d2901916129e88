// DBF engine speed on real files: 100,000 records of the entries layout
// (wkmeld) appended, read back field by field, every third deleted and the
// table packed. Reports records per second; each step checks its result.
#include "db/dbf/dbf.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kRecords = 100000;

std::vector<DbfFieldDef> entryFields()
{
    return {{"MelId", 'N', 8, 0},       {"MelVwVer", 'N', 8, 0}, {"MelVwPer", 'N', 8, 0},
            {"MelWk", 'C', 6, 0},       {"MelZeit", 'N', 10, 0}, {"MelCheck", 'N', 6, 0},
            {"MelEnmZeit", 'N', 10, 0}, {"MelEnmOK", 'N', 1, 0}, {"MelWGroup", 'C', 15, 0},
            {"MelEnmPoint", 'N', 6, 0}};
}

std::string tablePath()
{
    static const std::string path = [] {
        const auto folder = std::filesystem::temp_directory_path() / "tavena-bench-dbf";
        std::filesystem::create_directories(folder);
        return (folder / "wkmeld").string();
    }();
    return path;
}

void appendEntries(DbfContext* ctx)
{
    const auto defs = entryFields();
    DbfTable* t = dbfCreate(ctx, tablePath().c_str(), defs);
    if (t == nullptr)
        std::abort();
    for (int i = 1; i <= kRecords; ++i) {
        dbfAppendStart(t, false);
        dbfBlank(t);
        dbfAssignLong(dbfFieldJ(t, 1), i);
        dbfAssignLong(dbfFieldJ(t, 2), i % 300 + 1);
        dbfAssignLong(dbfFieldJ(t, 3), i % 3000 + 1);
        dbfAssign(dbfFieldJ(t, 4), std::to_string(i % 80 + 1));
        dbfAssignLong(dbfFieldJ(t, 5), 60000 + i % 10000);
        dbfAssign(dbfFieldJ(t, 9), "Gruppe");
        if (dbfAppend(t) != DBF_OK)
            std::abort();
    }
    if (dbfRecCount(t) != kRecords || dbfClose(t) != DBF_OK)
        std::abort();
}

void BM_AppendEntries(benchmark::State& state)
{
    DbfContext* ctx = dbfContextCreate(nullptr);
    dbfSettings(ctx).safety = false;
    for (auto _ : state)
        appendEntries(ctx);
    dbfContextDestroy(ctx);
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(kRecords) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ReadFieldByField(benchmark::State& state)
{
    DbfContext* ctx = dbfContextCreate(nullptr);
    dbfSettings(ctx).safety = false;
    appendEntries(ctx);
    for (auto _ : state) {
        DbfTable* t = dbfOpen(ctx, tablePath().c_str());
        int64_t sum = 0;
        size_t text = 0;
        for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1)) {
            for (int j = 1; j <= dbfFieldCount(t); ++j) {
                DbfField* f = dbfFieldJ(t, j);
                if (dbfFieldType(f) == 'N')
                    sum += dbfFieldLong(f);
                else
                    text += dbfFieldAnsi(f).size();
            }
        }
        dbfClose(t);
        if (sum <= static_cast<int64_t>(kRecords) * (kRecords + 1) / 2 || text != kRecords * 21u)
            std::abort();
        benchmark::DoNotOptimize(sum);
    }
    dbfContextDestroy(ctx);
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(kRecords) * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_DeleteEveryThirdAndPack(benchmark::State& state)
{
    DbfContext* ctx = dbfContextCreate(nullptr);
    dbfSettings(ctx).safety = false;
    for (auto _ : state) {
        state.PauseTiming();
        appendEntries(ctx);
        state.ResumeTiming();
        DbfTable* t = dbfOpen(ctx, tablePath().c_str());
        for (int32_t r = 3; r <= kRecords; r += 3) {
            dbfGo(t, r);
            dbfDelete(t);
        }
        if (dbfPack(t) != DBF_OK || dbfRecCount(t) != kRecords - kRecords / 3)
            std::abort();
        dbfClose(t);
    }
    dbfContextDestroy(ctx);
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(kRecords) * state.iterations(), benchmark::Counter::kIsRate);
}

} // namespace

BENCHMARK(BM_AppendEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFieldByField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEveryThirdAndPack)->Unit(benchmark::kMillisecond);
