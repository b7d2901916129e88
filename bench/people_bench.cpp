// The person and club caches over 3,000 and 20,000 rows written through the table layer into a
// temporary meet folder: switching the persons between id and name order (both directions per
// iteration), finding persons by id in id order (bisection) and in name order (scan), and
// switching the clubs between their orders. Each benchmark checks what it found.
#include "base/files/hostpath.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/tablefields.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"

#include "bench/benchpeer.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

namespace {

// Ends the program in builds with NDEBUG too, where an assert would vanish, so a wrong result
// never passes as a time.
void check(bool ok)
{
    if (!ok)
        std::abort();
}

// openPeople picks from this table with a literal % 12, for last names and for towns, and from
// kFirstNames with % 10; a change of either length must be made there too.
const char* const kLastNames[] = {"Müller", "Schmidt", "Schneider", "Fischer",  "Weber",  "Meyer",
                                  "Wagner", "Becker",  "Schulz",    "Hoffmann", "Öztürk", "Weiß"};
const char* const kFirstNames[] = {"Anna",  "Ben",  "Clara", "David", "Emma",
                                   "Felix", "Jörg", "Lena",  "Paul",  "Sophie"};

// A meet folder with n persons (ids shuffled, many equal names) and n / 10 clubs; the table layer
// is switched to it.
void openPeople(int n)
{
    // dbInit runs once per process; later calls only move the data folder.
    static bool started = false;
    const auto folder = benchTempPath("people" + std::to_string(n));
    const std::string path = hostProgramPath(folder.string());
    if (!started) {
        dbInit(0, nullptr, path.c_str());
        started = true;
    }
    dbSetDataFolder(path.c_str());
    evlSetDataFolder(path.c_str());
    // Both caches are emptied after the switch, so that rows of a folder of another size are not
    // measured.
    personRelease();
    clubRelease();
    // The library may call a benchmark function several times, so a finished folder is reused.
    // Without the marker, what is there counts as half written and is built anew.
    if (std::filesystem::exists(folder / "done"))
        return;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    std::mt19937 random(static_cast<unsigned>(n));
    std::vector<int32_t> ids(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ids[static_cast<size_t>(i)] = i + 1;
    std::shuffle(ids.begin(), ids.end(), random);
    int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
    check(slot >= 0);
    for (int32_t r = 1; r <= n; ++r) {
        dbWriteNumber(slot, r, PER_ID, ids[static_cast<size_t>(r - 1)]);
        // Clubs 1 to n / 10, the ids written to the club table below: 1 to 300 for 3,000 persons.
        // n must be at least 10, or this divides by zero.
        dbWriteNumber(slot, r, PER_CLUB, 1 + static_cast<int32_t>(random() % (n / 10)));
        dbWriteText(slot, r, PER_LAST_NAME, kLastNames[random() % 12]);
        dbWriteText(slot, r, PER_FIRST_NAME, kFirstNames[random() % 10]);
        dbWriteNumber(slot, r, PER_BIRTH_YEAR, 1990 + static_cast<int32_t>(random() % 25));
    }
    check(dbCloseTable(slot) == 0);
    slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    check(slot >= 0);
    const char* nations[] = {"GER", "AUT", "SUI", "NED"};
    for (int32_t r = 1; r <= n / 10; ++r) {
        dbWriteNumber(slot, r, VER_ID, r);
        dbWriteText(slot, r, VER_NAME, ("SV " + std::to_string(random() % 1000)).c_str());
        dbWriteText(slot, r, VER_NATION, nations[random() % 4]);
        dbWriteText(slot, r, VER_TOWN, random() % 5 == 0 ? "" : kLastNames[random() % 12]);
        dbWriteNumber(slot, r, VER_STATE, static_cast<int32_t>(random() % 18));
    }
    check(dbCloseTable(slot) == 0);
    // Written last, once both tables have closed without error.
    std::FILE* done = std::fopen((folder / "done").string().c_str(), "w");
    if (done != nullptr)
        std::fclose(done);
}

void BM_PersonSortBothWays(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    openPeople(n);
    // The first use of the emptied person cache happens here, outside the timed loop.
    check(personIndexOf(1) >= 0);
    for (auto _ : state) {
        // Each sort starts from the order the other left; one alone would find its order already
        // made from the second iteration on.
        check(personSort(1) == n);
        check(personSort(2) == n);
    }
    personRelease();
}

void BM_PersonFindById(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const int mode = static_cast<int>(state.range(1));
    openPeople(n);
    personSort(mode);
    // The fixed seed gives both orders the same sequence of ids for a given n.
    std::mt19937 random(7);
    for (auto _ : state) {
        const int32_t id = 1 + static_cast<int32_t>(random() % static_cast<unsigned>(n));
        // Ids 1 to n all exist and birth years run from 1990 to 2014, so a smaller value means the
        // person was not found.
        check(personAttribute(id, PA_BIRTH_YEAR, nullptr) >= 1990);
    }
    personRelease();
}

void BM_ClubSortAllOrders(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    openPeople(n);
    for (auto _ : state)
        for (int type : {CS_ID, CS_NATION, CS_STATE, CS_NAME})
            check(clubSort(type) == n / 10);
    clubRelease();
}

} // namespace

BENCHMARK(BM_PersonSortBothWays)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond);
// Each pair is the number of persons and the order passed to personSort.
BENCHMARK(BM_PersonFindById)->Args({3000, 1})->Args({20000, 1})->Args({3000, 2})->Args({20000, 2});
BENCHMARK(BM_ClubSortAllOrders)->Arg(3000)->Arg(20000)->Unit(benchmark::kMillisecond);
