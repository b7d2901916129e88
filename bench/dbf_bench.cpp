// DBF engine speed on real files: 100,000 records of the entries layout
// (wkmeld) appended, read back field by field, every third deleted and the
// table packed, and a table with index tags opened for one seek, again in
// the same context and first in a new one, and first in a new one for a
// filtered query or a walk in tag order; each beside SQLite doing the same
// in the same run (the ratio ours / SQLite).
// Reports records per second; each step checks its result.
#include "db/dbf/dbf.h"

#include "bench/benchpeer.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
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

// The benchmarks' folder, made on first use whichever benchmark runs first.
std::filesystem::path dbfFolder()
{
    static const std::filesystem::path folder = [] {
        auto f = benchTempPath("dbf");
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

std::string tablePath()
{
    return (dbfFolder() / "wkmeld").string();
}

// --- SQLite, the peer ------------------------------------------------------

void sqlCheck(int rc)
{
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        std::abort();
}

std::string sqlitePath(const std::string& name)
{
    return (dbfFolder() / name).string();
}

sqlite3* sqliteOpen(const std::string& path)
{
    sqlite3* db = nullptr;
    sqlCheck(
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
    return db;
}

void sqliteExec(sqlite3* db, const char* sql)
{
    sqlCheck(sqlite3_exec(db, sql, nullptr, nullptr, nullptr));
}

// The entries in a new SQLite table, in one transaction.
void sqliteAppend(const std::string& path, int records, bool indexed)
{
    std::filesystem::remove(path);
    sqlite3* db = sqliteOpen(path);
    sqliteExec(db, "CREATE TABLE wkmeld (MelId INTEGER, MelVwVer INTEGER, MelVwPer INTEGER, "
                   "MelWk TEXT, MelZeit INTEGER, MelCheck INTEGER, MelEnmZeit INTEGER, "
                   "MelEnmOK INTEGER, MelWGroup TEXT, MelEnmPoint INTEGER)");
    sqliteExec(db, "BEGIN");
    sqlite3_stmt* st = nullptr;
    sqlCheck(sqlite3_prepare_v2(db, "INSERT INTO wkmeld VALUES (?, ?, ?, ?, ?, 0, 0, 0, ?, 0)", -1,
                                &st, nullptr));
    for (int i = 1; i <= records; ++i) {
        sqlite3_bind_int(st, 1, i);
        sqlite3_bind_int(st, 2, i % 300 + 1);
        sqlite3_bind_int(st, 3, i % 3000 + 1);
        const std::string wk = std::to_string(i % 80 + 1);
        sqlite3_bind_text(st, 4, wk.c_str(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_int(st, 5, 60000 + i % 10000);
        sqlite3_bind_text(st, 6, "Gruppe", -1, SQLITE_STATIC);
        sqlCheck(sqlite3_step(st));
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
    sqliteExec(db, "COMMIT");
    if (indexed) {
        sqliteExec(db, "CREATE INDEX IdxMelId ON wkmeld (MelId)");
        sqliteExec(db, "CREATE INDEX IdxMelPer ON wkmeld (MelVwPer, MelWk)");
    }
    sqlCheck(sqlite3_close(db));
}

// --- ours ------------------------------------------------------------------

void appendEntries(DbfContext* ctx, const std::string& path, int records, bool indexed)
{
    const auto defs = entryFields();
    const DbfTagDef tags[] = {{"IdxMelId", "MelId", ""}, {"IdxMelPer", "STR(MelVwPer)+MelWk", ""}};
    DbfTable* t =
        indexed ? dbfCreate(ctx, path.c_str(), defs, tags) : dbfCreate(ctx, path.c_str(), defs);
    if (t == nullptr)
        std::abort();
    for (int i = 1; i <= records; ++i) {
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
    if (dbfRecCount(t) != records || dbfClose(t) != DBF_OK)
        std::abort();
}

void appendEntries(DbfContext* ctx)
{
    appendEntries(ctx, tablePath(), kRecords, false);
}

void BM_AppendEntries(benchmark::State& state)
{
    DbfContext* ctx = dbfContextCreate(nullptr);
    dbfSettings(ctx).safety = false;
    BenchPair pair("SQLite");
    for (auto _ : state) {
        pair.ours([&] { appendEntries(ctx); });
        pair.peer(state, [] { sqliteAppend(sqlitePath("append.db"), kRecords, false); });
    }
    dbfContextDestroy(ctx);
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(kRecords) * state.iterations(), benchmark::Counter::kIsRate);
    pair.report(state);
}

// The peer of BM_ReadFieldByField: every column of every row of db.
void readSqlite(const std::string& db)
{
    sqlite3* h = sqliteOpen(db);
    sqlite3_stmt* st = nullptr;
    sqlCheck(sqlite3_prepare_v2(h, "SELECT * FROM wkmeld", -1, &st, nullptr));
    int64_t sum = 0;
    size_t text = 0;
    while (sqlite3_step(st) == SQLITE_ROW)
        for (int c = 0; c < 10; ++c)
            if (sqlite3_column_type(st, c) == SQLITE_TEXT)
                text += static_cast<size_t>(sqlite3_column_bytes(st, c));
            else
                sum += sqlite3_column_int64(st, c);
    sqlite3_finalize(st);
    sqlCheck(sqlite3_close(h));
    if (sum <= static_cast<int64_t>(kRecords) * (kRecords + 1) / 2 || text == 0)
        std::abort();
}

void BM_ReadFieldByField(benchmark::State& state)
{
    DbfContext* ctx = dbfContextCreate(nullptr);
    dbfSettings(ctx).safety = false;
    appendEntries(ctx);
    const std::string db = sqlitePath("read.db");
    sqliteAppend(db, kRecords, false);
    BenchPair pair("SQLite");
    for (auto _ : state) {
        int64_t sum = 0;
        size_t text = 0;
        pair.ours([&] {
            DbfTable* t = dbfOpen(ctx, tablePath().c_str());
            for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1)) {
                for (int j = 1; j <= dbfFieldCount(t); ++j) {
                    DbfField* f = dbfFieldJ(t, j);
                    if (dbfFieldType(f) == 'N')
                        sum += dbfFieldLong(f);
                    else
                        text += dbfFieldAnsi(f).size();
                }
            }
            (void)dbfClose(t);
        });
        if (sum <= static_cast<int64_t>(kRecords) * (kRecords + 1) / 2 || text != kRecords * 21u)
            std::abort();
        benchmark::DoNotOptimize(sum);
        pair.peer(state, [&] { readSqlite(db); });
    }
    dbfContextDestroy(ctx);
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(kRecords) * state.iterations(), benchmark::Counter::kIsRate);
    pair.report(state);
}

void BM_DeleteEveryThirdAndPack(benchmark::State& state)
{
    DbfContext* ctx = dbfContextCreate(nullptr);
    dbfSettings(ctx).safety = false;
    // SQLite's table, as ours, is made afresh outside the time.
    const std::string db = sqlitePath("pack.db");
    BenchPair pair("SQLite");
    for (auto _ : state) {
        state.PauseTiming();
        appendEntries(ctx);
        sqliteAppend(db, kRecords, false);
        state.ResumeTiming();
        pair.ours([&] {
            DbfTable* t = dbfOpen(ctx, tablePath().c_str());
            for (int32_t r = 3; r <= kRecords; r += 3) {
                dbfGo(t, r);
                dbfDelete(t);
            }
            if (dbfPack(t) != DBF_OK || dbfRecCount(t) != kRecords - kRecords / 3 ||
                dbfClose(t) != DBF_OK)
                std::abort();
        });
        pair.peer(state, [&] {
            sqlite3* h = sqliteOpen(db);
            sqliteExec(h, "DELETE FROM wkmeld WHERE rowid % 3 = 0");
            sqliteExec(h, "VACUUM");
            sqlCheck(sqlite3_close(h));
        });
    }
    dbfContextDestroy(ctx);
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(kRecords) * state.iterations(), benchmark::Counter::kIsRate);
    pair.report(state);
}

// The table of records entries with its two tags, written once per run
// by a context of its own that keeps their keys in the index file.
std::string firstTable(int records)
{
    const std::string path = (dbfFolder() / ("first" + std::to_string(records))).string();
    if (!std::filesystem::exists(path + ".mdx")) {
        DbfContext* ctx = dbfContextCreate(nullptr);
        dbfSettings(ctx).safety = false;
        appendEntries(ctx, path, records, true);
        dbfContextDestroy(ctx);
    }
    return path;
}

// The SQLite peer of firstTable, with a column index for each tag.
std::string firstSqlite(int records)
{
    const std::string db = sqlitePath("tagged" + std::to_string(records) + ".db");
    if (!std::filesystem::exists(db))
        sqliteAppend(db, records, true);
    return db;
}

// SQLite's side of the open benchmarks: db opened, the record of key found
// through its index, and closed.
void sqliteFindKey(const std::string& db, int32_t key)
{
    sqlite3* h = sqliteOpen(db);
    sqlite3_stmt* st = nullptr;
    sqlCheck(sqlite3_prepare_v2(h, "SELECT MelId FROM wkmeld WHERE MelId = ?", -1, &st, nullptr));
    sqlite3_bind_int(st, 1, key);
    if (sqlite3_step(st) != SQLITE_ROW || sqlite3_column_int(st, 0) != key)
        std::abort();
    sqlite3_finalize(st);
    sqlCheck(sqlite3_close(h));
}

// Opening a table with index tags again and finding one record by a tag,
// as the program does each time it opens a meet table: the tags built at
// the first open are kept while the file is unchanged. SQLite opens its
// database and finds the record through its index.
void BM_ReopenIndexedTable(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const std::string path = (dbfFolder() / ("tagged" + std::to_string(records))).string();
    DbfContext* ctx = dbfContextCreate(nullptr);
    dbfSettings(ctx).safety = false;
    appendEntries(ctx, path, records, true);
    const std::string db = firstSqlite(records);
    int32_t key = 1;
    BenchPair pair("SQLite");
    for (auto _ : state) {
        key = key % records + 1;
        pair.ours([&] {
            DbfTable* t = dbfOpen(ctx, path.c_str());
            if (t == nullptr || dbfTagSelect(t, dbfTag(t, "IdxMelId")) != DBF_OK ||
                dbfSeekDouble(t, key) != DBF_OK || dbfFieldLong(dbfFieldJ(t, 1)) != key)
                std::abort();
            (void)dbfClose(t);
        });
        pair.peer(state, [&] { sqliteFindKey(db, key); });
    }
    dbfContextDestroy(ctx);
    pair.report(state);
}

// The first open of a table with index tags in a new context (as a new run
// of the program, or another program of the same engine, opens it) and one
// record found by a tag: the keys its tags built are kept in the index file
// while the data file is unchanged. SQLite as above.
void BM_FirstOpenIndexedTable(benchmark::State& state)
{
    const int records = static_cast<int>(state.range(0));
    const std::string path = firstTable(records);
    const std::string db = firstSqlite(records);
    int32_t key = 1;
    BenchPair pair("SQLite");
    for (auto _ : state) {
        key = key % records + 1;
        pair.ours([&] {
            DbfContext* ctx = dbfContextCreate(nullptr);
            DbfTable* t = dbfOpen(ctx, path.c_str());
            if (t == nullptr || dbfTagSelect(t, dbfTag(t, "IdxMelId")) != DBF_OK ||
                dbfSeekDouble(t, key) != DBF_OK || dbfFieldLong(dbfFieldJ(t, 1)) != key)
                std::abort();
            dbfContextDestroy(ctx);
        });
        pair.peer(state, [&] { sqliteFindKey(db, key); });
    }
    pair.report(state);
}

// Rows of an SQLite query with one parameter, their first column summed.
int64_t sqliteSum(sqlite3* h, const char* sql, int key, int* rows)
{
    sqlite3_stmt* st = nullptr;
    sqlCheck(sqlite3_prepare_v2(h, sql, -1, &st, nullptr));
    if (std::strchr(sql, '?') != nullptr)
        sqlite3_bind_int(st, 1, key);
    int64_t sum = 0;
    *rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        sum += sqlite3_column_int(st, 0);
        ++*rows;
    }
    sqlite3_finalize(st);
    return sum;
}

// The first query of a table with index tags in a new context: the open,
// the rows of filter(key) read (MelId summed) in record order, or with
// tagName all records in that tag's order, and the close; SQLite opens its
// database and runs sql (one parameter, key) the same way. Each checks its
// rows: expected(key, records) of them, the same MelIds as SQLite's.
template <class Filter, class Expected>
void firstQueryBeside(benchmark::State& state, Filter filter, const char* tagName, const char* sql,
                      Expected expected)
{
    const int records = static_cast<int>(state.range(0));
    const std::string path = firstTable(records);
    const std::string db = firstSqlite(records);
    int key = 0;
    const auto nextKey = [&] { return key = key % (records - 200) + 101; };
    BenchPair pair("SQLite");
    for (auto _ : state) {
        const int k = nextKey();
        int rows = 0;
        int64_t sum = 0;
        pair.ours([&] {
            DbfContext* ctx = dbfContextCreate(nullptr);
            DbfTable* t = dbfOpen(ctx, path.c_str());
            if (t == nullptr)
                std::abort();
            DbfField* id = dbfFieldJ(t, 1);
            if (tagName != nullptr) {
                if (dbfTagSelect(t, dbfTag(t, tagName)) != DBF_OK)
                    std::abort();
                for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1), ++rows)
                    sum += dbfFieldLong(id);
            } else {
                DbfRelation* q = dbfRelationInit(t);
                if (dbfRelationQuerySet(q, filter(k).c_str()) != DBF_OK)
                    std::abort();
                for (int r = dbfRelationTop(q); r == DBF_OK; r = dbfRelationSkip(q, 1), ++rows)
                    sum += dbfFieldLong(id);
                dbfRelationFree(q);
            }
            dbfContextDestroy(ctx);
        });
        int peerRows = 0;
        int64_t peerSum = 0;
        pair.peer(state, [&] {
            sqlite3* h = sqliteOpen(db);
            peerSum = sqliteSum(h, sql, k, &peerRows);
            sqlCheck(sqlite3_close(h));
        });
        if (rows != expected(k, records) || rows != peerRows || sum != peerSum)
            std::abort();
    }
    pair.report(state);
}

// An equality on a field whose tag is its key alone.
void BM_FirstFilterOnTaggedField(benchmark::State& state)
{
    firstQueryBeside(
        state, [](int k) { return "MelId=" + std::to_string(k); }, nullptr,
        "SELECT MelId FROM wkmeld WHERE MelId = ?", [](int, int) { return 1; });
}

// A range of that field: 100 records.
void BM_FirstFilterOnTaggedRange(benchmark::State& state)
{
    firstQueryBeside(
        state,
        [](int k) {
            return "MelId>=" + std::to_string(k) + " .AND. MelId<" + std::to_string(k + 100);
        },
        nullptr, "SELECT MelId FROM wkmeld WHERE MelId >= ?1 AND MelId < ?1 + 100",
        [](int, int) { return 100; });
}

// An equality on the field that leads the key STR(MelVwPer)+MelWk: the
// person's entries.
void BM_FirstFilterOnLeadingField(benchmark::State& state)
{
    firstQueryBeside(
        state, [](int k) { return "MelVwPer=" + std::to_string(k % 3000 + 1); }, nullptr,
        "SELECT MelId FROM wkmeld WHERE MelVwPer = ?1 % 3000 + 1",
        [](int k, int records) {
            int n = 0;
            for (int i = 1; i <= records; ++i)
                n += i % 3000 + 1 == k % 3000 + 1;
            return n;
        });
}

// Every record in the order of the tag STR(MelVwPer)+MelWk.
void BM_FirstScanInTagOrder(benchmark::State& state)
{
    firstQueryBeside(
        state, [](int) { return std::string(); }, "IdxMelPer",
        "SELECT MelId FROM wkmeld ORDER BY MelVwPer, MelWk",
        [](int, int records) { return records; });
}

} // namespace

BENCHMARK(BM_AppendEntries)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFieldByField)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DeleteEveryThirdAndPack)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReopenIndexedTable)->Arg(15000)->Arg(150000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstOpenIndexedTable)->Arg(15000)->Arg(150000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFilterOnTaggedField)->Arg(15000)->Arg(150000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFilterOnTaggedRange)->Arg(15000)->Arg(150000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstFilterOnLeadingField)->Arg(15000)->Arg(150000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstScanInTagOrder)->Arg(15000)->Arg(150000)->Unit(benchmark::kMillisecond);
