// The officials of the meet per session (see officials.h).
#include "app/people/officials.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "data/events/eventlist.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "db/upgrade.h"

#include <array>
#include <climits>
#include <cstring>
#include <string>
#include <vector>

namespace {

// With these counts and 8 lanes, appOfficialsCreate appends 34 officials to a session: 6 single
// ones, 1 + 8 + 2 for the timekeeper team, 5 finish judges, 1 + 8 for the turn team and 3 more.
// appOfficialsDefault then adds 4 separators.
constexpr std::array<int32_t, 11> kInitialCounts = {2, 1, 1, 0, 2, 1, 2, 1, 5, 1, 1};
std::array<int32_t, 11> g_counts = kInitialCounts;

// Shared by the page fill and the row save, so both directions agree. The session has no cell
// because the grid shows one session at a time.
constexpr GridColumnBinding kOfficialsColumns[] = {
    {KGR_TYPE, OFFICIAL_CELL_POSITION, GRID_FMT_VALUE2},
    {KGR_NUMBER, OFFICIAL_CELL_ADDITION, GRID_FMT_VALUE2},
    {KGR_GENDER, OFFICIAL_CELL_GENDER, GRID_FMT_VALUE2},
    {KGR_NAME, OFFICIAL_CELL_NAME, GRID_FMT_NUMBER_TEXT},
    {KGR_CLUB, OFFICIAL_CELL_CLUB, GRID_FMT_NUMBER_TEXT},
};

// The position groups of the standard order, in order: first and last
// position of each.
struct PositionGroup {
    int16_t first, last;
};
// The groups cover each position from 2 to 24 exactly once. A position in two groups would be
// written twice by appOfficialsDefault; one in none would sink below the groups and be dropped
// when it has no text.
constexpr PositionGroup kGroups[] = {
    {2, 2},   {20, 23}, {3, 3},   {4, 4},   {5, 5},   {6, 8},   {9, 10},  {11, 12},
    {18, 18}, {13, 13}, {14, 14}, {15, 15}, {16, 16}, {17, 17}, {24, 24}, {19, 19},
};
constexpr int32_t kLastSession = 99;

// One official with its texts, as the rules below handle them.
struct Official {
    // nameOffset and clubOffset stay 0 here, as the texts are in the strings; appOfficialsLoad
    // sets them in its block.
    OfficialRow row;
    std::string name, club;
};

bool blank(const std::string& text)
{
    // Control characters count as blank too. The cast keeps umlauts above 0x7F from turning
    // negative where char is signed.
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ')
            return false;
    return true;
}

bool inGroup(int16_t position)
{
    for (const PositionGroup& g : kGroups)
        if (position >= g.first && position <= g.last)
            return true;
    return false;
}

// Every record of the table (of the session when above 0) in table order;
// false when the table is missing.
bool readOfficials(int32_t session, std::vector<Official>& out)
{
    out.clear();
    if (!dbTableExists(TBL_WKKARI, nullptr))
        return false;
    // The guard gives up the table on return, so that callers can rewrite it afterwards.
    DbSlotGuard slot(TBL_WKKARI, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return false;
    const int32_t count = dbRecordCount(slot);
    for (int32_t n = 1; n <= count; ++n) {
        Official o = {};
        const int32_t s = dbGetNumber(slot, n, KGR_SESSION);
        if (session > 0 && s != session)
            continue;
        o.row.session = static_cast<int16_t>(s);
        o.row.position = static_cast<int16_t>(dbGetNumber(slot, n, KGR_TYPE));
        o.row.addition = static_cast<int16_t>(dbGetNumber(slot, n, KGR_NUMBER));
        o.row.gender = static_cast<int16_t>(dbGetNumber(slot, n, KGR_GENDER));
        o.row.sortKey = n;
        char text[64] = "";
        dbReadText(slot, n, KGR_NAME, text, sizeof text);
        o.name = text;
        // Cleared so that the name cannot be taken for the club should the read leave the buffer
        // as it was.
        text[0] = '\0';
        dbReadText(slot, n, KGR_CLUB, text, sizeof text);
        o.club = text;
        out.push_back(std::move(o));
    }
    return true;
}

// Row callback of dbWriteRowTable: r is a 0-based index and context is the vector given in
// writeOfficials. The first field that fails ends the chain and makes the result false.
bool fillOfficial(DbfTable* table, int32_t r, void* context)
{
    const Official& o =
        (*static_cast<const std::vector<Official>*>(context))[static_cast<size_t>(r)];
    const auto set = [table](int field, int64_t value) {
        return dbfAssignLong(dbfFieldJ(table, field), value) == DBF_OK;
    };
    return set(KGR_SESSION, o.row.session) && set(KGR_TYPE, o.row.position) &&
           set(KGR_NUMBER, o.row.addition) && set(KGR_GENDER, o.row.gender) &&
           dbfAssignAnsi(dbfFieldJ(table, KGR_NAME), o.name) == DBF_OK &&
           dbfAssignAnsi(dbfFieldJ(table, KGR_CLUB), o.club) == DBF_OK;
}

// The whole table anew; 1, or 0 with the old table as it was.
int writeOfficials(std::vector<Official>& officials)
{
    // An empty list removes the files instead of writing an empty table; the officials dialog then
    // finds no table and asks for the counts again.
    if (officials.empty())
        return dbDeleteTableFiles(TBL_WKKARI, nullptr) == 1 ? 1 : 0;
    return dbWriteRowTable(TBL_WKKARI, nullptr, static_cast<int32_t>(officials.size()),
                           fillOfficial, &officials) == 1
               ? 1
               : 0;
}

// Fits an addition to the position; 0 or less first becomes OFFICIAL_ADDITION_NONE. Position 8
// with addition 4 gets 2, position 12 with 3 keeps 3, and position 2 with 3 gets 2.
int16_t standardAddition(int16_t position, int16_t addition)
{
    if (addition <= 0)
        addition = OFFICIAL_ADDITION_NONE;
    switch (position) {
    case 6:
    case 9:
    case 11:
    case 17: return OFFICIAL_ADDITION_NONE;
    case 7:
    case 10:
    case 19: return OFFICIAL_ADDITION_NUMBERED;
    case 8: return addition == 1 || addition == 2 ? addition : OFFICIAL_ADDITION_NUMBERED;
    case 12: return addition == 2 || addition == 3 ? addition : OFFICIAL_ADDITION_NUMBERED;
    case 15:
    case 18:
    case 23:
    case 24: return addition;
    case 2:
    case 3:
    case 4:
    case 5:
    case 13:
    case 14:
    case 16:
    case 20:
    case 21:
    case 22: return addition == OFFICIAL_ADDITION_TWO_LANES ? OFFICIAL_ADDITION_NUMBERED : addition;
    default: return addition;
    }
}

// Whether a separator row goes before an official of position that
// follows one of position last (0 at the start); before is the position
// of the official before it in the sorted order (0 for the first).
bool separatorBefore(int16_t position, int16_t last, int16_t before, bool first)
{
    if (position == last)
        return false;
    switch (position) {
    case 6:
    case 9:
    case 11:
    case 18:
    case 19: return true;
    // Position 10 is set apart unless it opens the list or follows a 9: the run 9, 10, 10 has a
    // separator only before the 9, while a 10 after an 8 gets its own.
    case 10: return !first && before != 9 && before != 10;
    // Positions 13 to 17 share one separator, placed before the first of them: 14 after 12 gets
    // it, 16 after 14 does not. 18 is named as well because it is sorted ahead of 13.
    default: return position >= 13 && position <= 17 && (last < 13 || last == 18);
    }
}

// Each record goes behind the last, as the record count is read again for every write. A count of
// 0 or less appends nothing, and the null block leaves name and club unwritten.
void appendOfficials(int slot, int32_t session, int count, int16_t position, int16_t addition)
{
    for (int i = 0; i < count; ++i) {
        OfficialRow row = {};
        row.session = static_cast<int16_t>(session);
        row.position = position;
        row.addition = addition;
        row.gender = 2;
        // A record that cannot be written is told by the engine's box.
        (void)appOfficialsWriteRecord(slot, dbRecordCount(slot) + 1, row, nullptr);
    }
}

} // namespace

const char* officialsText(const OfficialsBlock* block, int32_t offset)
{
    if (block == nullptr || offset <= 0)
        return "";
    return reinterpret_cast<const char*>(block) + offset;
}

// The rows hold offsets and not pointers, so the block stays valid when the handle is locked at
// another address.
MemHandle appOfficialsLoad(int32_t session)
{
    std::vector<Official> officials;
    if (!readOfficials(session, officials) || officials.empty())
        return nullptr;
    size_t textBytes = 0;
    for (const Official& o : officials)
        textBytes += o.name.size() + o.club.size() + 2;
    // With 2 officials the texts start at 8 + 2 x 20 = 48. A first name of 3 letters takes bytes
    // 48 to 51 with its zero byte, and its club starts at 52.
    const size_t rowsEnd = sizeof(OfficialsBlock) + officials.size() * sizeof(OfficialRow);
    MemHandle handle = memAlloc(rowsEnd + textBytes);
    auto* block = handle != nullptr ? static_cast<OfficialsBlock*>(memLock(handle)) : nullptr;
    if (block == nullptr) {
        if (handle != nullptr)
            memFree(handle);
        return nullptr;
    }
    block->count = static_cast<int32_t>(officials.size());
    block->textBytes = static_cast<int32_t>(textBytes);
    OfficialRow* rows = officialsRows(block);
    char* base = reinterpret_cast<char*>(block);
    size_t at = rowsEnd;
    for (size_t i = 0; i < officials.size(); ++i) {
        rows[i] = officials[i].row;
        rows[i].nameOffset = static_cast<int32_t>(at);
        std::memcpy(base + at, officials[i].name.c_str(), officials[i].name.size() + 1);
        at += officials[i].name.size() + 1;
        rows[i].clubOffset = static_cast<int32_t>(at);
        std::memcpy(base + at, officials[i].club.c_str(), officials[i].club.size() + 1);
        at += officials[i].club.size() + 1;
    }
    memUnlock(handle);
    return handle;
}

int appOfficialsDefault()
{
    std::vector<Official> officials;
    if (!readOfficials(0, officials) || officials.empty())
        return 0;
    // The officials in key order: per session, the groups in order, each
    // in table order; then what holds text without a valid position.
    std::vector<const Official*> ordered;
    // The entries of ordered point into officials, which must stay unchanged until written is
    // built.
    for (int32_t session = 1; session <= kLastSession; ++session) {
        for (const PositionGroup& g : kGroups)
            for (const Official& o : officials)
                if (o.row.session == session && o.row.position >= g.first &&
                    o.row.position <= g.last)
                    ordered.push_back(&o);
        // Separators have position 1, which is in no group, so old ones without text fall out here
        // and new ones are made below.
        for (const Official& o : officials)
            if (o.row.session == session && !inGroup(o.row.position) &&
                (!blank(o.name) || !blank(o.club)))
                ordered.push_back(&o);
    }
    std::vector<Official> written;
    int16_t last = 0;
    for (size_t i = 0; i < ordered.size(); ++i) {
        Official o = *ordered[i];
        o.row.addition = standardAddition(o.row.position, o.row.addition);
        const int16_t before = i > 0 ? ordered[i - 1]->row.position : 0;
        if (separatorBefore(o.row.position, last, before, i == 0)) {
            // The separator carries the session, since rows are selected by it for the dialog and
            // in appOfficialsLoad.
            Official separator = {};
            separator.row.session = o.row.session;
            separator.row.position = OFFICIAL_EMPTY;
            written.push_back(separator);
        }
        // Holds the official's position, not the separator's, so separators play no part in the
        // next comparison.
        last = o.row.position;
        written.push_back(std::move(o));
    }
    return writeOfficials(written);
}

int appOfficialsCopySession(int32_t from, int32_t to)
{
    std::vector<Official> officials;
    // All sessions are read, because writeOfficials replaces the whole table and rows left out
    // would be lost.
    if (!readOfficials(0, officials) || officials.empty())
        return 0;
    std::vector<Official> written;
    for (const Official& o : officials)
        if (o.row.session != to)
            written.push_back(o);
    // The copies go behind all other rows; appOfficialsDefault sorts them in when the dialog
    // closes. If from has no officials, to is left with none.
    for (const Official& o : officials) {
        if (o.row.session != from)
            continue;
        Official copy = o;
        copy.row.session = static_cast<int16_t>(to);
        written.push_back(std::move(copy));
    }
    return writeOfficials(written);
}

int appOfficialsCreate(const int32_t counts[11])
{
    // The session of the last event gives the number of sessions; without events, or with 0 there,
    // it stays 1. The inner block ends the use of the event list before the table is opened.
    int32_t sessions = 1;
    {
        EvlLocked list;
        if (list.ok() && list.count() > 0 && list[list.count() - 1].session > 0)
            sessions = list[list.count() - 1].session;
    }
    const int32_t lanes = appState.lanes;
    DbSlotGuard slot(TBL_WKKARI, DB_OPEN_CREATE, 0, nullptr);
    if (slot < 0)
        return 0;
    // Used as a divisor below, so it must be at least 1.
    const int32_t lanesPerJudge = counts[10] < 1 ? 1 : counts[10];
    // A single official needs no number: a count of 1 gives OFFICIAL_ADDITION_NONE, 2 or more
    // OFFICIAL_ADDITION_NUMBERED.
    const auto numbered = [](int32_t count) -> int16_t { return count > 1 ? 2 : 1; };
    for (int32_t s = 1; s <= sessions; ++s) {
        // Listed in the order of the counts, not of the positions: counts[3] belongs to position
        // 13 and counts[4] to position 5.
        const int16_t single[5] = {2, 3, 4, 13, 5};
        for (int i = 0; i < 5; ++i)
            appendOfficials(slot, s, counts[i], single[i], numbered(counts[i]));
        for (int32_t team = 0; team < counts[5]; ++team) {
            appendOfficials(slot, s, 1, 6, 1);
            appendOfficials(slot, s, lanes, 7, 2);
            appendOfficials(slot, s, counts[6], 8, numbered(counts[6]));
        }
        for (int32_t team = 0; team < counts[7]; ++team)
            appendOfficials(slot, s, counts[8], 10, 2);
        for (int32_t team = 0; team < counts[9]; ++team) {
            appendOfficials(slot, s, 1, 11, 1);
            // With 8 lanes and 2 lanes per judge this makes 4 officials with
            // OFFICIAL_ADDITION_TWO_LANES; with 1 lane per judge it makes 8 numbered ones.
            appendOfficials(slot, s, lanes / lanesPerJudge, 12, lanesPerJudge == 2 ? 3 : 2);
        }
        for (int16_t position : {14, 16, 17})
            appendOfficials(slot, s, 1, position, 1);
    }
    // appOfficialsDefault rewrites the table and needs it closed.
    slot.close();
    // Told by the engine's box; the officials appended stand in their own order.
    (void)appOfficialsDefault();
    return 1;
}

int appOfficialsCompare(const void* a, const void* b)
{
    const auto* x = static_cast<const OfficialRow*>(a);
    const auto* y = static_cast<const OfficialRow*>(b);
    return x->sortKey > y->sortKey ? -1 : 1;
}

int32_t appOfficialsWriteRecord(int slot, int32_t n, const OfficialRow& row,
                                const OfficialsBlock* block)
{
    DbRowWriter w(slot, n);
    w.number(KGR_SESSION, row.session).number(KGR_TYPE, row.position);
    w.number(KGR_NUMBER, row.addition).number(KGR_GENDER, row.gender);
    if (block != nullptr) {
        w.text(KGR_NAME, officialsText(block, row.nameOffset));
        w.text(KGR_CLUB, officialsText(block, row.clubOffset));
    }
    return w.ok() ? n : 0;
}

// Hands out the module's own array: the define dialog writes into it, which is how its counts last
// until it opens again.
int32_t* appOfficialsCounts()
{
    return g_counts.data();
}

void appOfficialsResetState()
{
    g_counts = kInitialCounts;
}

GridBindings officialsGridColumns()
{
    return GridBindings(kOfficialsColumns);
}

int officialsSaveRow(int slot, GridView& grid)
{
    const int32_t row = gridChangedRow(grid);
    if (slot < 0 || row < 0)
        return 0;
    const int32_t written = gridSavePageToList(slot, grid, row, officialsGridColumns());
    // The growth does not depend on whether the write succeeded. With 32 rows, an edit in row 16
    // or later makes it 48.
    if (row >= grid.rowCount() - kOfficialsSpareRows)
        grid.setRowCount(grid.rowCount() + kOfficialsSpareRows);
    return written > 0 ? 1 : 0;
}

int officialsContinueRow(GridView& grid)
{
    const int32_t row = grid.currentRow();
    if (row <= 0 || row >= grid.rowCount())
        return 0;
    // The cell and row state calls act on the work row. It is moved up to read the position above
    // and must be back on row before anything is set.
    grid.setWorkRow(row);
    if (grid.cellValue(OFFICIAL_CELL_POSITION) >= 1)
        return 0;
    grid.setWorkRow(row - 1);
    const int32_t position = grid.cellValue(OFFICIAL_CELL_POSITION);
    grid.setWorkRow(row);
    if (position < 1)
        return 0;
    grid.setCellValue(OFFICIAL_CELL_POSITION, position);
    grid.setRowState(2);
    return 1;
}
