// The stress meet of the benchmarks (bench/stressmeet.h).
#include "bench/stressmeet.h"

#include "bench/benchtemp.h"

#include "base/appstate.h"
#include "base/files/hostpath.h"
#include "data/events/selectlists.h"
#include "db/tablefields.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

const char* const kStrokes[][2] = {{"F", "Freistil"},
                                   {"B", "Brust"},
                                   {"R", "R\xFC"
                                         "cken"},
                                   {"S", "Schmetterling"},
                                   {"L", "Lagen"}};

void writeVocabulary()
{
    int slot = benchCreateTable(TBL_DEFSTR, nullptr);
    for (int r = 1; r <= 5; ++r) {
        dbWriteText(slot, r, 1, kStrokes[r - 1][0]);
        dbWriteText(slot, r, 2, kStrokes[r - 1][1]);
    }
    benchCheck(dbCloseTable(slot) == 0);
    slot = benchCreateTable(TBL_DEFGES, nullptr);
    dbWriteText(slot, 1, 1, "W");
    dbWriteText(slot, 1, 2, "weiblich");
    dbWriteText(slot, 2, 1, "M");
    dbWriteText(slot, 2, 2, "m\xE4nnlich");
    benchCheck(dbCloseTable(slot) == 0);
    slot = benchCreateTable(TBL_WKABS, nullptr);
    for (int s = 1; s <= 4; ++s) {
        dbWriteNumber(slot, s, 1, s);
        dbWriteText(slot, s, 2, ("1" + std::to_string(s) + ".06.2025").c_str());
        dbWriteText(slot, s, 6, "09:00");
    }
    benchCheck(dbCloseTable(slot) == 0);
}

void writeEvents()
{
    const int lengths[] = {50, 100, 200, 400, 800, 1500};
    const int slot = benchCreateTable(TBL_WKDEF, nullptr);
    for (int e = 1; e <= kStressEvents; ++e) {
        const bool relay = e % 8 == 0;
        const int stroke = 1 + e % 5;
        const int length = relay ? 100 : lengths[e % 6];
        const char gender = e % 2 ? 'W' : 'M';
        dbWriteNumber(slot, e, 1, 1 + (e - 1) / 20);
        dbWriteText(slot, e, 2, std::to_string(e).c_str());
        dbWriteNumber(slot, e, 3, relay ? 4 : 1);
        dbWriteNumber(slot, e, 4, length);
        dbWriteNumber(slot, e, 5, stroke);
        dbWriteNumber(slot, e, 6, e % 2 ? 1 : 2);
        dbWriteNumber(slot, e, 7, 1);
        dbWriteText(slot, e, 16, "10:15");
        const std::string wsv = (relay ? "4*" : "") + std::to_string(length) + " " +
                                kStrokes[stroke - 1][0] + " " + gender;
        dbWriteText(slot, e, 21, wsv.c_str());
        dbWriteText(slot, e, 46, "1,2,3,4,5,6,7,8");
        dbWriteNumber(slot, e, 51, 1);
    }
    benchCheck(dbCloseTable(slot) == 0);
    for (int e = 1; e <= kStressEvents; ++e) {
        const int scorings = benchCreateTable(TBL_WW, std::to_string(e).c_str());
        for (int r = 1; r <= kStressScoringsPerEvent; ++r) {
            dbWriteNumber(scorings, r, 1, r);
            dbWriteNumber(scorings, r, 2, 1 + (e + r) % kStressAgeGroups);
            dbWriteNumber(scorings, r, 10, 2010 + r);
            dbWriteNumber(scorings, r, 11, 2008 + r);
            dbWriteText(scorings, r, 21, "A");
        }
        benchCheck(dbCloseTable(scorings) == 0);
    }
}

const char* const kLastNames[] = {"M\xFCller", "Schmidt",  "Schneider",    "Fischer",
                                  "Weber",     "Meyer",    "Wagner",       "Becker",
                                  "Schulz",    "Hoffmann", "\xD6zt\xFCrk", "Wei\xDF"};
const char* const kFirstNames[] = {"Anna",  "Ben",     "Clara", "David", "Emma",
                                   "Felix", "J\xF6rg", "Lena",  "Paul",  "Sophie"};

// The club of athlete a (1-based).
int clubOf(int a)
{
    return 1 + (a * 7) % kStressClubs;
}

void writePeople()
{
    int slot = benchCreateTable(TBL_WKVEREIN, nullptr);
    for (int c = 1; c <= kStressClubs; ++c) {
        dbWriteNumber(slot, c, VER_ID, c);
        dbWriteText(slot, c, VER_NAME, ("SV " + std::to_string((c * 37) % 1000)).c_str());
        dbWriteText(slot, c, VER_NATION, "GER");
    }
    benchCheck(dbCloseTable(slot) == 0);
    slot = benchCreateTable(TBL_WKPERSON, nullptr);
    for (int a = 1; a <= kStressAthletes; ++a) {
        dbWriteNumber(slot, a, PER_ID, a);
        dbWriteNumber(slot, a, PER_CLUB, clubOf(a));
        dbWriteText(slot, a, PER_LAST_NAME, kLastNames[a % std::size(kLastNames)]);
        dbWriteText(slot, a, PER_FIRST_NAME, kFirstNames[a / 7 % std::size(kFirstNames)]);
        dbWriteText(slot, a, PER_GENDER, a % 2 ? "W" : "M");
        dbWriteNumber(slot, a, PER_BIRTH_YEAR, 2005 + a % 12);
    }
    benchCheck(dbCloseTable(slot) == 0);
}

// Every event gets its share of the starts: the result table in heats of
// eight lanes, each heat behind its heading row, and the protocol.
void writeStarts()
{
    const int entries = benchCreateTable(TBL_WKMELD, nullptr);
    int entry = 0;
    for (int e = 1; e <= kStressEvents; ++e) {
        const std::string key = std::to_string(e);
        const int results = benchCreateTable(TBL_WR, key.c_str());
        const int protocol = benchCreateTable(TBL_WP, key.c_str());
        int r = 0;
        for (int s = 0; s < kStressStartsPerEvent; ++s) {
            const int athlete = 1 + (e * 131 + s * 17) % kStressAthletes;
            const int club = clubOf(athlete);
            const int32_t time = 600000 + 1000 * ((s * 53) % 500);
            if (s % kStressLanes == 0) {
                ++r;
                dbWriteNumber(results, r, RES_HEAT, 1 + s / kStressLanes);
                dbWriteNumber(results, r, RES_ENTRY_TIME, 36000000 * 9 + 60000 * s);
                dbWriteText(results, r, RES_EVENT, key.c_str());
            }
            ++r;
            dbWriteNumber(results, r, RES_ID, s + 1);
            dbWriteNumber(results, r, RES_CLUB, club);
            dbWriteNumber(results, r, RES_PERSON, athlete);
            dbWriteNumber(results, r, RES_ENTRY_TIME, time);
            dbWriteNumber(results, r, RES_HEAT, 1 + s / kStressLanes);
            dbWriteNumber(results, r, RES_LANE, 1 + s % kStressLanes);
            dbWriteText(results, r, RES_EVENT, key.c_str());

            const int p = s + 1;
            dbWriteText(protocol, p, PRO_EVENT, key.c_str());
            dbWriteNumber(protocol, p, PRO_RES, s + 1);
            dbWriteNumber(protocol, p, PRO_CLUB, club);
            dbWriteNumber(protocol, p, PRO_PERSON, athlete);
            dbWriteNumber(protocol, p, PRO_AGE_GROUP, 1 + athlete % kStressAgeGroups);
            dbWriteNumber(protocol, p, PRO_TYPE, s % 40 == 0 ? 2 : 0);
            dbWriteNumber(protocol, p, PRO_TIME, time);
            dbWriteNumber(protocol, p, PRO_ENM, s % 3 == 0);
            dbWriteNumber(protocol, p, PRO_PLACE, p);
            dbWriteNumber(protocol, p, PRO_POINT, 800 - s);

            ++entry;
            dbWriteNumber(entries, entry, MEL_ID, entry);
            dbWriteNumber(entries, entry, MEL_CLUB, club);
            dbWriteNumber(entries, entry, MEL_PERSON, athlete);
            dbWriteText(entries, entry, MEL_EVENT, key.c_str());
        }
        benchCheck(dbCloseTable(results) == 0);
        benchCheck(dbCloseTable(protocol) == 0);
    }
    benchCheck(dbCloseTable(entries) == 0);
}

struct StressMeet {
    StressMeet()
    {
        folder = benchFolder("tavena-bench-stress");
        dbInit(0, nullptr, folder.c_str());
        evlSetDataFolder(folder.c_str());
        writeVocabulary();
        writeEvents();
        benchWriteAgeGroups(kStressAgeGroups);
        writePeople();
        writeStarts();
        appState.strokeList = lstChoiceListByKind(CLK_STROKES, 0, 0, 0);
        benchCheck(appState.strokeList != nullptr);
    }
    std::string folder;
};

} // namespace

void benchCheck(bool ok)
{
    if (!ok)
        std::abort();
}

std::string benchFolder(const char* name)
{
    const auto folder = benchTempPath(name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return hostProgramPath(folder.string());
}

int benchCreateTable(int code, const char* key)
{
    const int slot = dbOpenTable(code, DB_OPEN_CREATE, 0, key);
    benchCheck(slot >= 0);
    return slot;
}

void benchWriteAgeGroups(int rows)
{
    const int slot = benchCreateTable(TBL_WKAK, nullptr);
    for (int r = 1; r <= rows; ++r) {
        dbWriteNumber(slot, r, 1, r);
        dbWriteText(slot, r, 2, ("Jahrgang " + std::to_string(2020 - r % 80)).c_str());
        dbWriteNumber(slot, r, 3, 2020 - r % 80);
        dbWriteNumber(slot, r, 4, 2020 - r % 80 - r % 3);
        dbWriteText(slot, r, 7, r % 2 ? "A" : "B");
    }
    benchCheck(dbCloseTable(slot) == 0);
}

void openStressMeet()
{
    static StressMeet meet;
    dbSetDataFolder(meet.folder.c_str());
    evlSetDataFolder(meet.folder.c_str());
}
