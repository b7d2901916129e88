// Team-championship start lists (see dmsstart.h).
#include "engine/seed/dmsstart.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryresults.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "db/transfer.h"
#include "engine/seed/seedassign.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <climits>
#include <string>

namespace {

enum : int {
    IDS_DMS_SHIFT_REFUSED = IDS_20121, // "... Laufs %d nicht auf die Bahnen ..."
    IDS_UNREADABLE_DMS = 23530,        // what the team start lists left as it was
};

constexpr int kMaxTeams = 99;

struct Team {
    int32_t clubId;
    int32_t kind; // 1 women, 2 men, 3 mixed
};

// 1, 2, 4, 6, ... up the even numbers and back down the odd ones.
std::vector<int> zigZag(int count)
{
    std::vector<int> out;
    int v = 0;
    int step = 2;
    for (int k = 0; k < count; ++k) {
        if (v < 2) {
            v += 1;
        } else {
            const int sum = v + step;
            if (sum > count + 1) {
                v = sum - 3;
                step = -2;
            } else if (sum == count + 1) {
                v = count;
                step = -2;
            } else {
                v = sum;
            }
        }
        out.push_back(v);
    }
    return out;
}

// The list turned so that it starts at value (unchanged when absent).
std::vector<int> turnedTo(std::vector<int> list, int value)
{
    const auto at = std::find(list.begin(), list.end(), value);
    if (at != list.end())
        std::rotate(list.begin(), at, list.end());
    return list;
}

std::vector<Team> readTeams()
{
    std::vector<Team> teams;
    DbSlotGuard slot(TBL_WKVEREIN, DB_OPEN_ONLY, -1, nullptr);
    if (slot < 0)
        return teams;
    for (int32_t n = 1; n <= dbRecordCount(slot) && teams.size() < kMaxTeams; ++n) {
        char name[64] = "";
        dbReadText(slot, n, VER_NAME, name, sizeof name);
        const int32_t id = dbGetNumber(slot, n, VER_ID);
        const int32_t kind = dbGetNumber(slot, n, VER_TYPE);
        bool named = false;
        for (const char* c = name; *c != 0 && !named; ++c)
            named = *c != ' ';
        if (id > 0 && kind > 0 && named)
            teams.push_back({id, kind});
    }
    return teams;
}

// One entry of a team in an event.
struct DmsEntry {
    int32_t clubId;
    int32_t personId;
    int32_t time;
    std::string key;
};

bool fillEntry(DbfTable* table, int32_t r, void* context)
{
    const DmsEntry& e =
        (*static_cast<const std::vector<DmsEntry>*>(context))[static_cast<size_t>(r)];
    const auto set = [table](int field, int64_t value) {
        return dbfAssignLong(dbfFieldJ(table, field), value) == DBF_OK;
    };
    return set(MEL_ID, r + 1) && set(MEL_CLUB, e.clubId) && set(MEL_PERSON, e.personId) &&
           set(MEL_TIME, e.time) && dbfAssignAnsi(dbfFieldJ(table, MEL_EVENT), e.key) == DBF_OK;
}

bool fitsKind(const EventRow& e, int kind)
{
    if (e.roundType == 6)
        return false;
    if (kind == 1)
        return e.genderLetter != 'M';
    if (kind == 2)
        return e.genderLetter == 'M';
    return true;
}

// The partly filled heat of an event: the heat with the fewest swimmers
// (the first on a tie), its count and lowest occupied lane; lo and hi
// widen to the occupied lanes of the whole event.
struct PartHeat {
    int32_t heat = 0;
    int32_t count = 0;
    int32_t lowLane = 0;
};
PartHeat partlyFilledHeat(const char* key, int32_t& lo, int32_t& hi)
{
    PartHeat part;
    MemHandle block = nullptr;
    const int32_t n = qryEventResults(-1, key, 0, 0, &block, 0);
    const auto* rows = static_cast<const HeatLaneRow*>(memLock(block));
    struct Heat {
        int32_t heat, count, lowLane;
    };
    std::vector<Heat> heats;
    for (int32_t k = 0; k < n && rows != nullptr; ++k) {
        const HeatLaneRow& r = rows[k];
        if (r.heat < 1 || r.heat >= 9000 || r.lane < 1 || r.clubId <= 0 || r.personId <= 0)
            continue;
        lo = std::min(lo, r.lane);
        hi = std::max(hi, r.lane);
        auto it = std::find_if(heats.begin(), heats.end(),
                               [&](const Heat& h) { return h.heat == r.heat; });
        if (it == heats.end())
            heats.push_back({r.heat, 1, r.lane});
        else {
            ++it->count;
            it->lowLane = std::min(it->lowLane, r.lane);
        }
    }
    memUnlock(block);
    memFree(block);
    std::sort(heats.begin(), heats.end(),
              [](const Heat& a, const Heat& b) { return a.heat < b.heat; });
    for (const Heat& h : heats)
        if (part.heat == 0 || h.count < part.count)
            part = {h.heat, h.count, h.lowLane};
    return part;
}

void shiftMixedHeats()
{
    std::string first, second;
    {
        EvlLocked events;
        if (!events.ok() || events.count() < 2)
            return;
        first = events[0].key;
        second = events[1].key;
    }
    int32_t lo = INT32_MAX;
    int32_t hi = INT32_MIN;
    const PartHeat a = partlyFilledHeat(first.c_str(), lo, hi);
    const PartHeat b = partlyFilledHeat(second.c_str(), lo, hi);
    if (a.heat == 0 || b.heat == 0)
        return;
    const int32_t span = hi - lo + 1;
    const int32_t both = a.count + b.count;
    if (both > span)
        return;
    const int32_t gap = both < span ? 1 : 0;
    const int32_t start = lo + (span - (both + gap)) / 2;
    const int32_t shiftA = start - a.lowLane;
    const int32_t shiftB = start + a.count + gap - b.lowLane;
    std::vector<std::string> keys;
    {
        EvlLocked events;
        for (const EventRow& e : events)
            keys.emplace_back(e.key);
    }
    for (size_t k = 0; k < keys.size(); ++k) {
        const bool even = k % 2 == 0;
        const int32_t heat = even ? a.heat : b.heat;
        const int32_t shift = even ? shiftA : shiftB;
        if (shift == 0)
            continue;
        // A heat whose teams would leave the pool is not shifted: say so
        // instead of losing a team.
        if (qryShiftLanes(keys[k].c_str(), heat, shift) == 0 &&
            dbTableExists(TBL_WR, keys[k].c_str()))
            msgBoxFormat(MSGF_INFO, IDS_DMS_SHIFT_REFUSED, 0, keys[k].c_str(), heat);
    }
}

} // namespace

namespace {

constexpr int kDmsGridRows = 40;

const GridColumnBinding kDmsColumns[] = {
    {VER_NAME, DMS_CELL_NAME, GRID_FMT_TEXT},
    {VER_STATE, DMS_CELL_REGION, GRID_FMT_VALUE2},
};

// Fills the page from the list keeping the row count (an empty list would
// leave one row).
void fillKeepingRows(int slot, GridView& grid, int32_t rows)
{
    gridFillPageFromList(slot, grid, kDmsColumns, -1);
    if (grid.rowCount() != rows)
        grid.setRowCount(rows);
}

} // namespace

GridBindings seedDmsGridColumns()
{
    return kDmsColumns;
}

int32_t seedDmsGridInit(int slot, GridView& grid, int kind)
{
    if (slot < 0 || gridBuildRecordList(slot, VER_TYPE, kind) == 0) {
        grid.setRowCount(0);
        return 0;
    }
    int32_t capacity = 0;
    int32_t count = 0;
    gridRecordListSize(&capacity, &count);
    const int32_t rows = std::max(kDmsGridRows, count + 1);
    grid.selectRow(0);
    grid.setRowCount(rows);
    fillKeepingRows(slot, grid, rows);
    return count;
}

void seedDmsGridFillPage(int slot, GridView& grid)
{
    if (slot >= 0)
        fillKeepingRows(slot, grid, grid.rowCount());
}

int32_t seedDmsGridReadRow(int slot, GridView& grid)
{
    const int32_t row = gridChangedRow(grid);
    if (slot < 0 || row < 0)
        return 0;
    std::string name = grid.cellText(DMS_CELL_NAME);
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    while (!name.empty() && name.front() == ' ')
        name.erase(name.begin());
    if (name.size() <= 1)
        return 0;
    const int32_t written = gridSavePageToList(slot, grid, row, kDmsColumns);
    grid.setWorkRow(row);
    grid.setRowState(1);
    // Typing into the last row makes room for the next team.
    if (row + 1 >= grid.rowCount() && grid.rowCount() < kMaxTeams)
        grid.setRowCount(grid.rowCount() + 1);
    return written;
}

int seedDmsGridFinish(int slot)
{
    if (slot < 0)
        return -2;
    return dbFillEmptyIds(slot, 2, VER_ID) == 0 ? 0 : -1;
}

std::vector<int> seedDmsRotationOrder(int lanes, int teams)
{
    if (teams < 1)
        return {};
    if (lanes < 1 || lanes > 20 || teams <= lanes)
        return zigZag(teams);
    const int heats = (teams + lanes - 1) / lanes;
    int rest = teams % lanes;
    if (rest == 0)
        rest = lanes;
    const std::vector<int> z = zigZag(lanes);
    const std::vector<int> a = turnedTo(z, lanes % 2 == 1 ? lanes : lanes - 1);
    const std::vector<int> b = turnedTo(zigZag(rest), rest % 2 == 1 ? rest : rest - 1);
    const size_t half = static_cast<size_t>(lanes / 2 + 1);
    std::vector<int> out(z.begin(), z.begin() + static_cast<std::ptrdiff_t>(half));
    for (int v : b)
        out.push_back(lanes * (heats - 1) + v);
    for (int i = 2; i <= heats - 1; ++i)
        for (int v : a)
            out.push_back(lanes * (heats - i) + v);
    out.insert(out.end(), z.begin() + static_cast<std::ptrdiff_t>(half), z.end());
    return out;
}

int seedDmsBuildStartLists(const DmsBuildOptions& options)
{
    const std::vector<Team> teams = readTeams();
    if (teams.empty())
        return 0;
    // The run replaces wkmeld whole: one that stands but cannot be read
    // holds entries all the same and is not written over unasked.
    if (dbRefuseUnreadable(IDS_UNREADABLE_DMS, {{TBL_WKMELD, ""}, {TBL_WKPERSON, ""}}))
        return 0;
    // wkperson must open before wkmeld is replaced.
    DbSlotGuard persons(TBL_WKPERSON, DB_OPEN_CREATE, -1, nullptr);
    if (persons < 0)
        return 0;
    const int lanesOf[4] = {0, options.lanesWomen, options.lanesMen, options.lanesMixed};
    const char letters[4] = {0, 'W', 'M', 'X'};
    int entered = 0;
    std::vector<DmsEntry> entries;
    std::vector<int> handled;
    {
        EvlLocked events;
        for (int kind = 1; kind <= 3; ++kind) {
            if (kind == 3 && options.lanesMixed <= 0)
                continue;
            const int lanes = lanesOf[kind];
            const int count = static_cast<int>(std::count_if(
                teams.begin(), teams.end(), [&](const Team& t) { return t.kind == kind; }));
            if (count == 0 || lanes <= 0)
                continue;
            handled.push_back(kind);
            const std::vector<int> order = seedDmsRotationOrder(lanes, count);
            int number = 0;
            for (const Team& t : teams) {
                if (t.kind != kind)
                    continue;
                const char gender[2] = {letters[kind], 0};
                const int32_t personId = dbAppendPerson(t.clubId, "N.", "N.", gender, 0);
                if (personId <= 0)
                    continue;
                ++number;
                ++entered;
                const int start =
                    static_cast<int>(std::find(order.begin(), order.end(), number) - order.begin());
                int index = start;
                int highestSession = 1;
                for (const EventRow& e : events) {
                    if (!fitsKind(e, kind))
                        continue;
                    if (options.rotation && !options.acrossSessions && e.session > highestSession) {
                        highestSession = e.session;
                        index = start + 1;
                    }
                    if (options.rotation && index >= count)
                        index = 0;
                    const int value = options.rotation ? order[static_cast<size_t>(index)] : number;
                    entries.push_back({t.clubId, personId, 100 * value, e.key});
                    if (options.rotation)
                        index = index + 1 >= count ? 0 : index + 1;
                }
            }
        }
    }
    persons.close();
    personRelease();
    clubRelease();
    // The entries of this run replace wkmeld whole, or not at all.
    if (dbWriteRowTable(TBL_WKMELD, nullptr, static_cast<int32_t>(entries.size()), fillEntry,
                        &entries) != 1)
        return 0;

    for (int kind : handled) {
        {
            EvlLocked events;
            for (EventRow& e : events)
                e.selected = fitsKind(e, kind) ? 1 : 0;
        }
        // Seeding tells the operator once of an event it could not seed; the
        // answer here counts the teams entered.
        (void)seedAssignHeats(SEED_MODE_SEED, lanesOf[kind], SEED_TIMES_NONE);
    }
    evlClearSelection();

    const auto count = [&](int kind) {
        return std::count_if(teams.begin(), teams.end(),
                             [&](const Team& t) { return t.kind == kind; });
    };
    if (options.laneShift && options.lanesMixed <= 0 && count(1) > appState.lanes &&
        count(2) > appState.lanes)
        shiftMixedHeats();
    return entered;
}
