// DBF engine speed of tags, queries and relations on real files: a
// 100,000-record entries table (wkmeld) with its four tags, walked in tag
// order, queried with a two-term filter and with a sort; its tags built at
// open and kept current while keys change; and the three-level relation
// clubs -> persons -> entries -> events over 300 clubs, 3,000 persons and
// 15,000 entries. Each benchmark checks what it walked. The filters run
// beside SQLite over the same rows with an index for every tag (the ratio
// ours / SQLite): one on a field that has its own tag, one over two fields.
#include "db/dbf/dbf.h"

#include "bench/benchpeer.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

// The count is not a multiple of the 3,000 persons: 100,000 = 33 * 3000 + 1000, so persons 1 to
// 1000 have 34 entries and the others 33.
constexpr int kEntries = 100000;

// Aborts the whole benchmark process on a failed check, in release builds too, where assert would
// be compiled out.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

std::string benchPath(const char* name)
{
    // The folder is emptied once, at the first call of a run. writeEntries relies on this: a file
    // it finds there was written by this run.
    static const std::filesystem::path folder = [] {
        const auto f = benchTempPath("dbfquery");
        std::filesystem::remove_all(f);
        std::filesystem::create_directories(f);
        return f;
    }();
    return (folder / name).string();
}

std::vector<DbfFieldDef> entryFields()
{
    return {{"MelId", 'N', 8, 0},       {"MelVwVer", 'N', 8, 0}, {"MelVwPer", 'N', 8, 0},
            {"MelWk", 'C', 6, 0},       {"MelZeit", 'N', 10, 0}, {"MelCheck", 'N', 6, 0},
            {"MelEnmZeit", 'N', 10, 0}, {"MelEnmOK", 'N', 1, 0}, {"MelWGroup", 'C', 15, 0},
            {"MelEnmPoint", 'N', 6, 0}};
}

std::vector<DbfTagDef> entryTags()
{
    // Adding 10000 gives both numbers five digits (club 300 becomes 10300, person 3000 becomes
    // 13000), so the joined text sorts as the numbers do.
    return {{"IdxMelWk", "MelWk", ""},
            {"IdxMelZeit", "MelZeit", ""},
            {"IdxMelPer", "MelVwPer", ""},
            {"IdxMelVID", "STR(10000+MelVwVer)+STR(10000+MelVwPer)+MelWk", ""}};
}

// Entry times spread so that keys repeat.
int timeOf(int i)
{
    // 7919 and 10000 share no factor, so 10,000 consecutive values of i give each time from 60000
    // to 69999 once, and 100,000 entries hold each time ten times. For example, i = 2 gives 15838
    // % 10000 = 5838, so 65838. The product fits an int for i up to 271181.
    return 60000 + (i * 7919) % 10000;
}

// Writes the entries table once per run: person i % persons + 1 of club
// person % clubs + 1, events "1" to events.
void writeEntries(DbfContext* ctx, const std::string& path, int n, int clubs, int persons,
                  int events)
{
    // The benchmark library may call a benchmark function several times, so a file already written
    // is kept.
    if (std::filesystem::exists(path + ".dbf"))
        return;
    const auto defs = entryFields();
    const auto tags = entryTags();
    DbfTable* t = dbfCreate(ctx, path.c_str(), defs, tags);
    check(t != nullptr);
    for (int i = 0; i < n; ++i) {
        // A person's club follows from the person alone: person 16 belongs to club 17, as do 316,
        // 616 and so on, and person 300 belongs to club 1.
        const int person = i % persons + 1;
        dbfAppendStart(t, false);
        // Fields 7 to 10 get no value below and stay as dbfBlank leaves them.
        dbfBlank(t);
        dbfAssignLong(dbfFieldJ(t, 1), i + 1);
        dbfAssignLong(dbfFieldJ(t, 2), person % clubs + 1);
        dbfAssignLong(dbfFieldJ(t, 3), person);
        dbfAssign(dbfFieldJ(t, 4), std::to_string((i * 13) % events + 1));
        dbfAssignLong(dbfFieldJ(t, 5), timeOf(i));
        dbfAssignLong(dbfFieldJ(t, 6), i % 5 == 0 ? 1 : 0);
        check(dbfAppend(t) == DBF_OK);
    }
    check(dbfClose(t) == DBF_OK);
}

// The one context and open table that most benchmarks share. The current record, the selected tag
// and changed field values carry over from one benchmark to the next.
struct Bench {
    Bench()
    {
        ctx = dbfContextCreate(nullptr);
        dbfSettings(ctx).safety = false;
        writeEntries(ctx, benchPath("wkmeld"), kEntries, 300, 3000, 80);
        t = dbfOpen(ctx, benchPath("wkmeld").c_str());
        check(t != nullptr && dbfRecCount(t) == kEntries);
    }
    ~Bench() { dbfContextDestroy(ctx); }
    DbfContext* ctx;
    DbfTable* t;
};

Bench& bench()
{
    // Built at the first call. The benchmarks call bench() before their timed loops, so writing
    // and opening the table is not measured.
    static Bench b;
    return b;
}

void BM_OpenBuildsFourTags(benchmark::State& state)
{
    DbfContext* ctx = dbfContextCreate(nullptr);
    // Called only so that the file exists. The loop opens it anew in a context of its own, beside
    // the shared open table.
    bench();
    for (auto _ : state) {
        DbfTable* t = dbfOpen(ctx, benchPath("wkmeld").c_str());
        check(t != nullptr && dbfTagCount(dbfTag(t, "IdxMelVID")) == kEntries);
        (void)dbfClose(t);
    }
    dbfContextDestroy(ctx);
}

void BM_ScanInTagOrder(benchmark::State& state)
{
    DbfTable* t = bench().t;
    check(dbfTagSelect(t, dbfTag(t, "IdxMelVID")) == DBF_OK);
    DbfField* ver = dbfField(t, "MelVwVer");
    DbfField* per = dbfField(t, "MelVwPer");
    for (auto _ : state) {
        int n = 0;
        int64_t last = -1;
        for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1), ++n) {
            // The person number stays below 100000, so this number orders by club, then person:
            // club 17 and person 316 give 1700316. The entries of one person give equal keys,
            // hence >= in the check. The week part of the tag is not checked.
            const int64_t key = int64_t{dbfFieldLong(ver)} * 100000 + dbfFieldLong(per);
            check(key >= last);
            last = key;
        }
        check(n == kEntries);
    }
    // The table is shared, so the tag must not stay selected for the benchmarks that follow.
    dbfTagSelect(t, nullptr);
    state.counters["records/s"] = benchmark::Counter(
        static_cast<double>(kEntries) * state.iterations(), benchmark::Counter::kIsRate);
}

// --- SQLite, the peer of the filters ----------------------------------------

void sqlCheck(int rc)
{
    // Stepping a statement reports success as SQLITE_ROW or SQLITE_DONE, not SQLITE_OK.
    check(rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW);
}

// The entries as writeEntries writes them, with the index a user would make
// for each tag: IdxMelVID over the three fields its key joins.
sqlite3* sqliteEntries()
{
    // Built once and kept open until the process ends. The 3000, 300 and 80 below must match the
    // writeEntries call in Bench, or the two sides would hold different rows.
    static sqlite3* db = [] {
        const std::string path = benchPath("wkmeld.db");
        std::filesystem::remove(path);
        sqlite3* h = nullptr;
        sqlCheck(
            sqlite3_open_v2(path.c_str(), &h, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
        const auto exec = [h](const char* sql) {
            sqlCheck(sqlite3_exec(h, sql, nullptr, nullptr, nullptr));
        };
        exec("CREATE TABLE wkmeld (MelId INTEGER, MelVwVer INTEGER, MelVwPer INTEGER, "
             "MelWk TEXT, MelZeit INTEGER, MelCheck INTEGER)");
        // One transaction for all rows; otherwise SQLite would commit each insert by itself.
        exec("BEGIN");
        sqlite3_stmt* st = nullptr;
        sqlCheck(sqlite3_prepare_v2(h, "INSERT INTO wkmeld VALUES (?, ?, ?, ?, ?, ?)", -1, &st,
                                    nullptr));
        for (int i = 0; i < kEntries; ++i) {
            const int person = i % 3000 + 1;
            sqlite3_bind_int(st, 1, i + 1);
            sqlite3_bind_int(st, 2, person % 300 + 1);
            sqlite3_bind_int(st, 3, person);
            const std::string wk = std::to_string((i * 13) % 80 + 1);
            // SQLITE_TRANSIENT makes SQLite copy the text, since wk is gone at the end of this
            // pass.
            sqlite3_bind_text(st, 4, wk.c_str(), -1, SQLITE_TRANSIENT);
            sqlite3_bind_int(st, 5, timeOf(i));
            sqlite3_bind_int(st, 6, i % 5 == 0 ? 1 : 0);
            sqlCheck(sqlite3_step(st));
            sqlite3_reset(st);
        }
        sqlite3_finalize(st);
        exec("COMMIT");
        // The indexes come after the rows, so each is built in one go instead of being updated by
        // every insert.
        exec("CREATE INDEX IdxMelWk ON wkmeld (MelWk)");
        exec("CREATE INDEX IdxMelZeit ON wkmeld (MelZeit)");
        exec("CREATE INDEX IdxMelPer ON wkmeld (MelVwPer)");
        exec("CREATE INDEX IdxMelVID ON wkmeld (MelVwVer, MelVwPer, MelWk)");
        return h;
    }();
    return db;
}

// Rows of a query in SQLite, each read as ours are (the record's fields).
int sqliteRows(const char* sql)
{
    sqlite3_stmt* st = nullptr;
    sqlCheck(sqlite3_prepare_v2(sqliteEntries(), sql, -1, &st, nullptr));
    int n = 0;
    int64_t sum = 0;
    // An error ends this loop just as the last row does; filterBeside notices it by the row count.
    while (sqlite3_step(st) == SQLITE_ROW) {
        ++n;
        sum += sqlite3_column_int(st, 0);
    }
    sqlite3_finalize(st);
    // Keeps the compiler from dropping the sum and the column reads that feed it.
    benchmark::DoNotOptimize(sum);
    return n;
}

// A filter over the entries, ours beside SQLite's query.
void filterBeside(benchmark::State& state, const char* filter, const char* sql, int expected)
{
    DbfTable* t = bench().t;
    // Builds the database before the loop, so that the first SQLite timing does not include it.
    sqliteEntries();
    BenchPair pair("SQLite");
    for (auto _ : state) {
        int n = 0;
        // Setting up, walking and freeing the relation are all timed, as sqliteRows prepares and
        // finalizes its statement on every call.
        pair.ours([&] {
            DbfRelation* q = dbfRelationInit(t);
            check(dbfRelationQuerySet(q, filter) == DBF_OK);
            for (int r = dbfRelationTop(q); r == DBF_OK; r = dbfRelationSkip(q, 1))
                ++n;
            dbfRelationFree(q);
        });
        // n > 0 guards against a filter that matches nothing while the expected count is also 0.
        check(n == expected && n > 0);
        pair.peer(state, [&] { check(sqliteRows(sql) == expected); });
    }
    pair.report(state);
}

void BM_FilteredQuery(benchmark::State& state)
{
    int expected = 0;
    // Counts the matches from the formulas of writeEntries, without either engine. Club 17 has ten
    // persons with 334 entries, and the time condition then narrows these.
    for (int i = 0; i < kEntries; ++i)
        expected += ((i % 3000 + 1) % 300 + 1) == 17 && timeOf(i) > 65000;
    filterBeside(state, "MelVwVer=17 .AND. MelZeit>65000",
                 "SELECT MelId FROM wkmeld WHERE MelVwVer = 17 AND MelZeit > 65000", expected);
}

// A field with its own tag (the persons' entries).
void BM_FilterOnTaggedField(benchmark::State& state)
{
    int expected = 0;
    // Person 1234 comes after the first 1000 and so has 33 entries.
    for (int i = 0; i < kEntries; ++i)
        expected += i % 3000 + 1 == 1234;
    filterBeside(state, "MelVwPer=1234", "SELECT MelId FROM wkmeld WHERE MelVwPer = 1234",
                 expected);
}

// A range of a tagged field.
void BM_FilterOnTaggedRange(benchmark::State& state)
{
    int expected = 0;
    // The range holds 100 times of ten entries each, so 1,000 rows.
    for (int i = 0; i < kEntries; ++i)
        expected += timeOf(i) >= 61000 && timeOf(i) < 61100;
    filterBeside(state, "MelZeit>=61000 .AND. MelZeit<61100",
                 "SELECT MelId FROM wkmeld WHERE MelZeit >= 61000 AND MelZeit < 61100", expected);
}

void BM_SortedQuery(benchmark::State& state)
{
    DbfTable* t = bench().t;
    DbfField* per = dbfField(t, "MelVwPer");
    DbfField* time = dbfField(t, "MelZeit");
    for (auto _ : state) {
        DbfRelation* q = dbfRelationInit(t);
        check(dbfRelationSortSet(q, "MelVwPer,MelZeit") == DBF_OK);
        int n = 0;
        int64_t last = -1;
        for (int r = dbfRelationTop(q); r == DBF_OK; r = dbfRelationSkip(q, 1), ++n) {
            // Times stay below 1000000, so this orders by person, then time. Person 3000 gives
            // over 3,000,000,000, more than 32 bits hold, hence int64_t.
            const int64_t key = int64_t{dbfFieldLong(per)} * 1000000 + dbfFieldLong(time);
            check(key >= last);
            last = key;
        }
        check(n == kEntries);
        dbfRelationFree(q);
    }
}

void BM_KeysChangedUnderFourTags(benchmark::State& state)
{
    DbfTable* t = bench().t;
    DbfField* time = dbfField(t, "MelZeit");
    DbfField* per = dbfField(t, "MelVwPer");
    int round = 0;
    for (auto _ : state) {
        ++round;
        for (int i = 0; i < 1000; ++i) {
            // Within a round i * 97 stays below 100,000, so the 1,000 records are all different.
            // Round 1 starts at record 32.
            check(dbfGo(t, 1 + (i * 97 + round * 31) % kEntries) == DBF_OK);
            dbfAssignLong(time, timeOf(i + round));
            // Writes the same value back: the field is assigned, but its keys stay what they were.
            dbfAssignLong(per, dbfFieldLong(per));
        }
        check(dbfFlush(t) == DBF_OK);
    }
    // A changed key must replace the old one, so the tag still has one key per record.
    check(dbfTagCount(dbfTag(t, "IdxMelZeit")) == kEntries);
    state.counters["changes/s"] =
        benchmark::Counter(1000.0 * state.iterations(), benchmark::Counter::kIsRate);
}

// The relation of the entry-fee sums: 300 clubs, 3,000 persons, 15,000
// entries, 80 events.
void BM_ThreeLevelRelation(benchmark::State& state)
{
    DbfContext* ctx = bench().ctx;
    const std::string clubsPath = benchPath("wkverein");
    const std::string personsPath = benchPath("wkperson");
    const std::string eventsPath = benchPath("wkdef");
    writeEntries(ctx, benchPath("wkmeld15"), 15000, 300, 3000, 80);
    // The three files are written together, so the clubs file stands for all of them.
    if (!std::filesystem::exists(clubsPath + ".dbf")) {
        const std::vector<DbfFieldDef> cf = {{"VerID", 'N', 8, 0}, {"VerName", 'C', 40, 0}};
        DbfTable* c = dbfCreate(ctx, clubsPath.c_str(), cf);
        for (int i = 1; i <= 300; ++i) {
            dbfAppendBlank(c);
            dbfAssignLong(dbfFieldJ(c, 1), i);
        }
        check(dbfClose(c) == DBF_OK);
        const std::vector<DbfFieldDef> pf = {
            {"PerId", 'N', 8, 0}, {"PerVwVer", 'N', 8, 0}, {"PerName", 'C', 30, 0}};
        const std::vector<DbfTagDef> pt = {{"IdxPerVer", "PerVwVer", ""}};
        DbfTable* p = dbfCreate(ctx, personsPath.c_str(), pf, pt);
        for (int i = 1; i <= 3000; ++i) {
            dbfAppendBlank(p);
            dbfAssignLong(dbfFieldJ(p, 1), i);
            // The same rule as in writeEntries, so a person's club agrees in both tables.
            dbfAssignLong(dbfFieldJ(p, 2), i % 300 + 1);
        }
        check(dbfClose(p) == DBF_OK);
        const std::vector<DbfFieldDef> ef = {{"WkNr", 'C', 6, 0}, {"WkzMgeld", 'N', 6, 2}};
        const std::vector<DbfTagDef> et = {{"IdxWkSort", "RECNO()", ""}, {"IdxWkNr", "WkNr", ""}};
        DbfTable* e = dbfCreate(ctx, eventsPath.c_str(), ef, et);
        for (int i = 1; i <= 80; ++i) {
            dbfAppendBlank(e);
            dbfAssign(dbfFieldJ(e, 1), std::to_string(i));
            dbfAssignDouble(dbfFieldJ(e, 2), 5.5);
        }
        check(dbfClose(e) == DBF_OK);
    }
    DbfTable* clubs = dbfOpen(ctx, clubsPath.c_str());
    DbfTable* persons = dbfOpen(ctx, personsPath.c_str());
    DbfTable* meld = dbfOpen(ctx, benchPath("wkmeld15").c_str());
    DbfTable* events = dbfOpen(ctx, eventsPath.c_str());
    check(clubs && persons && meld && events);
    DbfField* fee = dbfField(events, "WkzMgeld");
    for (auto _ : state) {
        DbfRelation* rel = dbfRelationInit(clubs);
        // Each level looks up the value of its master's expression in a tag of its own table, so
        // one step of the top relation moves all four tables.
        DbfRelation* p =
            dbfRelationCreateSlave(rel, persons, "VerID", dbfTag(persons, "IdxPerVer"));
        DbfRelation* m = dbfRelationCreateSlave(p, meld, "PerID", dbfTag(meld, "IdxMelPer"));
        DbfRelation* w = dbfRelationCreateSlave(m, events, "MelWk", dbfTag(events, "IdxWkNr"));
        check(w != nullptr);
        int rows = 0;
        double sum = 0;
        for (int r = dbfRelationTop(rel); r == DBF_OK; r = dbfRelationSkip(rel, 1), ++rows)
            sum += dbfFieldDouble(fee);
        // 300 clubs with 10 persons of 5 entries each make 15,000 rows, each with one event. 5.5
        // is exact in binary, so the sum can be compared with ==.
        check(rows == 15000 && sum == 15000 * 5.5);
        dbfRelationFree(rel);
    }
    (void)dbfClose(clubs);
    (void)dbfClose(persons);
    (void)dbfClose(meld);
    (void)dbfClose(events);
}

} // namespace

BENCHMARK(BM_OpenBuildsFourTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanInTagOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilteredQuery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FilterOnTaggedField)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FilterOnTaggedRange)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_SortedQuery)->Unit(benchmark::kMillisecond);
// Must run after the filter benchmarks: it changes MelZeit in the shared table, while their
// expected counts rest on the times first written.
BENCHMARK(BM_KeysChangedUnderFourTags)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThreeLevelRelation)->Unit(benchmark::kMillisecond);
