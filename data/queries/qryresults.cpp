// Heat and lane rows of the result and entry-list tables, the lane shift of
// one heat and the medal counts (data/queries/qryresults.h).
#include "data/queries/qryresults.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "data/queries/qryint.h"
#include "db/tablefields.h"
#include "db/dbfilter.h"

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Highest lane that the heat selection in taken lets through; a record with the right heat but
// lane 0 or a lane above 9000 is left out.
constexpr int32_t kLastLane = 9000;

// Reads whatever record t stands on, so the caller must have moved there first; n is only noted as
// recordNo. The fields with no source in the result table (points, work1, work2) keep the 0 of the
// empty initialiser.
HeatLaneRow resultRow(const QryTable& t, int32_t n)
{
    HeatLaneRow row{};
    row.resultId = t.number(RES_ID);
    row.clubId = t.number(RES_CLUB);
    row.personId = t.number(RES_PERSON);
    row.entryTime = t.number(RES_ENTRY_TIME);
    row.heat = t.number(RES_HEAT);
    row.lane = t.number(RES_LANE);
    row.time = t.number(RES_TIME);
    row.ze = t.number(RES_ZE);
    row.resultType = t.number(RES_TYPE);
    row.dqRemark = t.number(RES_DQ_REMARK);
    row.birthYear = t.number(RES_BIRTH_YEAR);
    t.text(RES_GENDER, row.gender, sizeof row.gender);
    row.age = t.number(RES_AGE);
    row.info = t.number(RES_INFO);
    row.reactionTime = t.number(RES_REACTION);
    row.padTime = t.number(RES_PAD);
    row.backupTime = t.number(RES_BACKUP);
    row.dqState = t.number(RES_DQ_STATE);
    row.recordNo = n;
    t.text(RES_SCORING_GROUP, row.scoringGroup, sizeof row.scoringGroup);
    row.source = 1;
    return row;
}

// Tests the current record of t. Only QRY_HEAT and QRY_CLUB look at key, and a kind without a case
// takes every record.
bool taken(const QryTable& t, int kind, int32_t key)
{
    switch (kind) {
    case QRY_HEAT: {
        const int32_t lane = t.number(RES_LANE);
        return t.number(RES_HEAT) == key && lane >= 1 && lane <= kLastLane;
    }
    case QRY_TYPE_1_4:
    case QRY_TYPE_2_4: {
        const int32_t type = t.number(RES_TYPE);
        // Type 4 belongs to both selections: of records with types 1, 2 and 4, QRY_TYPE_1_4 keeps
        // 1 and 4 and QRY_TYPE_2_4 keeps 2 and 4.
        return type == 4 || type == (kind == QRY_TYPE_1_4 ? 1 : 2);
    }
    case QRY_CLUB: return t.number(RES_CLUB) == key;
    default: return true;
    }
}

} // namespace

int32_t qryEntryListRows(const char* key, int, int32_t clubId, MemHandle* block)
{
    *block = nullptr;
    QryTable list(TBL_WM, key);
    const int32_t records = list.records();
    if (records <= 0)
        return 0;
    // Sized for the whole table before filtering, so the loop needs no bounds check. The block is
    // not shrunk afterwards: the caller must go by the returned count, not by the block size.
    MemHandle rowsBlock = memAlloc(static_cast<size_t>(records + 1) * sizeof(HeatLaneRow));
    if (rowsBlock == nullptr)
        return 0;
    auto* rows = static_cast<HeatLaneRow*>(memLock(rowsBlock));
    int32_t count = 0;
    for (int32_t n = 1; n <= records; ++n) {
        // An unreadable record is passed over like one of another club, so recordNo may have gaps
        // while the rows stay dense.
        if (!list.go(n) || (clubId != 0 && list.number(MLI_CLUB) != clubId))
            continue;
        HeatLaneRow& row = rows[count++];
        // The same value in every row, so resultId cannot tell entry-list rows apart; recordNo
        // can.
        row.resultId = 1;
        row.clubId = list.number(MLI_CLUB);
        row.personId = list.number(MLI_PERSON);
        const int32_t time = list.number(MLI_TIME);
        row.entryTime = time == kQryNoTime ? 0 : time;
        row.heat = list.number(MLI_HEAT);
        row.lane = list.number(MLI_PLACE);
        row.age = list.number(MLI_AGE_GROUP);
        row.info = list.number(MLI_INFO);
        row.points = list.number(MLI_POINTS);
        row.recordNo = n;
        list.text(MLI_SCORING_GROUP, row.scoringGroup, sizeof row.scoringGroup);
        row.source = 2;
    }
    memUnlock(rowsBlock);
    if (count == 0)
        memFree(rowsBlock);
    else
        *block = rowsBlock;
    return count;
}

int32_t qryEventResults(int slot, const char* key, int kind, int32_t selectionKey, MemHandle* block,
                        int32_t capacity)
{
    // For QRY_HEAT *block is an input, the caller's own block, and must survive until it is read
    // below.
    if (kind != QRY_HEAT)
        *block = nullptr;
    const QryTable table(slot, TBL_WR, TBL_WR_ALT, key);
    const int32_t records = table.records();
    if (records <= 0)
        return 0;
    int32_t rowCapacity = records + 1;
    MemHandle rowsBlock = nullptr;
    if (kind == QRY_HEAT) {
        rowsBlock = *block;
        const auto fits = static_cast<int32_t>(memSize(rowsBlock) / sizeof(HeatLaneRow));
        // The smallest of the three limits wins: with 40 records, capacity 10 and a block with
        // room for 8 rows, at most 8 rows are written.
        rowCapacity = std::min({rowCapacity, capacity, fits});
        if (rowsBlock == nullptr || rowCapacity <= 0)
            return 0;
    } else {
        rowsBlock = memAlloc(static_cast<size_t>(rowCapacity) * sizeof(HeatLaneRow));
        if (rowsBlock == nullptr)
            return 0;
    }
    auto* rows = static_cast<HeatLaneRow*>(memLock(rowsBlock));
    int32_t count = 0;
    // Only QRY_HEAT can reach rowCapacity before the records run out. Further matching records are
    // then dropped, and the returned count does not tell that there were more.
    for (int32_t n = 1; n <= records && count < rowCapacity; ++n)
        if (table.go(n) && taken(table, kind, selectionKey))
            rows[count++] = resultRow(table, n);
    memUnlock(rowsBlock);
    // The block of QRY_HEAT stays with the caller even when no row was found; a block allocated
    // here is either handed over or freed.
    if (kind != QRY_HEAT) {
        if (count == 0)
            memFree(rowsBlock);
        else
            *block = rowsBlock;
    }
    return count;
}

namespace {

// The stored fields of a record that make its occupant: every field but
// heat and lane (and memo fields, which the result table does not have).
using Occupant = std::vector<std::string>;

// Takes the fields of the record the table stands on. The index is the field number, so entry 0 is
// unused and the skipped fields stay empty strings.
Occupant readOccupant(DbfTable* table)
{
    Occupant fields(static_cast<size_t>(dbfFieldCount(table)) + 1);
    for (int j = 1; j < static_cast<int>(fields.size()); ++j)
        if (j != RES_HEAT && j != RES_LANE && dbfFieldType(dbfFieldJ(table, j)) != 'M')
            fields[j] = std::string(dbfFieldStr(dbfFieldJ(table, j)));
    return fields;
}

// Writes into the current record and leaves its heat and lane alone. An Occupant without entries,
// as a lane without a record has, blanks all the other fields. The skip condition must match the
// one in readOccupant, or a field skipped there would be blanked here.
void writeOccupant(DbfTable* table, const Occupant& fields)
{
    for (int j = 1; j <= dbfFieldCount(table); ++j)
        if (j != RES_HEAT && j != RES_LANE && dbfFieldType(dbfFieldJ(table, j)) != 'M')
            dbfAssign(dbfFieldJ(table, j), j < static_cast<int>(fields.size()) ? fields[j] : "");
}

} // namespace

// Works in three passes: read all lanes of the heat, check the whole shift, then write. A refusal
// therefore comes before the first write and leaves the table as it was.
int32_t qryShiftLanes(const char* key, int32_t heat, int32_t shift)
{
    const int32_t lanes = appState.lanes;
    if (key == nullptr || key[0] == '\0' || heat <= 0 || shift == 0 || lanes <= 0)
        return 0;
    QryTable result(TBL_WR, key);
    const int32_t records = result.records();
    if (records <= 0)
        return 0;
    // The same slot seen as a raw table, so result.go also moves the record that readOccupant
    // reads.
    DbfTable* table = dbSlotInUse(result.slot())->data;
    // The record, occupant and whether it is taken, of every lane 1 .. lanes.
    std::vector<int32_t> recordOf(static_cast<size_t>(lanes) + 1, 0);
    std::vector<Occupant> occupants(static_cast<size_t>(lanes) + 1);
    std::vector<char> occupied(static_cast<size_t>(lanes) + 1, 0);
    for (int32_t n = 1; n <= records; ++n) {
        if (!result.go(n) || result.number(RES_HEAT) != heat)
            continue;
        const int32_t lane = result.number(RES_LANE);
        // Records of the heat outside the pool's lanes neither move nor stop the shift.
        if (lane < 1 || lane > lanes)
            continue;
        if (recordOf[lane] != 0)
            return 0; // two records of one lane: which of them moves is not clear
        recordOf[lane] = n;
        occupants[lane] = readOccupant(table);
        // A record with neither club nor person counts as an empty lane, which may be pushed past
        // the end of the pool.
        occupied[lane] = result.number(RES_CLUB) != 0 || result.number(RES_PERSON) != 0;
    }
    // Every occupant needs a lane with a record inside the pool.
    for (int32_t lane = 1; lane <= lanes; ++lane) {
        // Computed in 64 bits so that an extreme shift cannot overflow. The range test must come
        // before recordOf[target]. With 8 lanes and shift 2, an occupant of lane 7 would need lane
        // 9, so the shift is refused.
        const int64_t target = static_cast<int64_t>(lane) + shift;
        if (occupied[lane] && (target < 1 || target > lanes || recordOf[target] == 0))
            return 0;
    }
    // A rotation: lane t takes the occupant of lane t - shift; the lanes left
    // free take the empty lanes that were pushed past the end.
    for (int32_t lane = 1; lane <= lanes; ++lane) {
        if (recordOf[lane] == 0)
            continue;
        // The remainder of a negative number is negative in C++, hence the added lanes and the
        // second remainder. With 8 lanes and shift 2, lane 3 takes from lane 1, and lane 1 gives
        // -2, then 6, so it takes from lane 7.
        const int64_t from = ((lane - 1 - static_cast<int64_t>(shift)) % lanes + lanes) % lanes + 1;
        // The record number is compared so that nothing is written unless the table stands on the
        // intended record.
        if (from == lane || dbGoOrAppend(result.slot(), recordOf[lane]) != recordOf[lane])
            continue;
        // The source is the copy made before any write; reading the table here would pick up
        // occupants that earlier turns had already moved.
        writeOccupant(table, occupants[from]);
    }
    return records;
}

MedalCountRow* qryMedalCounts(int kind, int clubsFlag)
{
    QryTable medals(TBL_WKALLMED, nullptr);
    CDbFilter header;
    header.raw("MEDTYPE=").number(kind).raw(" .AND. MEDGES=").number(clubsFlag ? 1 : 0);
    header.raw(" .AND. MEDIDXVER=0 .AND. MEDIDXPER=0");
    // The header record of a kind has neither club nor person and carries the number of places in
    // MED_PLACE and the number of rows in MED_COUNT.
    if (!medals.ok() || dbSetQuery(medals.slot(), header.expression(), "") <= 0)
        return nullptr;
    const int32_t places = medals.number(MED_PLACE);
    const int32_t rowCount = medals.number(MED_COUNT);
    if (places <= 0 || rowCount <= 0)
        return nullptr;
    // One entry for the header row and one to spare: a row count of 5 gives 7 entries, of which 1
    // to 6 can hold data.
    const int32_t rowLimit = rowCount + 2;
    auto* rows = static_cast<MedalCountRow*>(std::calloc(rowLimit, sizeof(MedalCountRow)));
    if (rows == nullptr)
        return nullptr;
    CDbFilter data;
    data.raw("MEDTYPE=").number(kind).raw(" .AND. MEDIDXVER<>0 .AND. ");
    data.raw(clubsFlag ? "MEDIDXPER=0" : "MEDIDXPER<>0");
    int32_t next = 1;
    // Stops as soon as the array is full, so later records are not read even if they belong to a
    // row that already exists.
    for (int32_t r = dbSetQuery(medals.slot(), data.expression(), ""); r > 0 && next < rowLimit;
         r = dbQueryNext(medals.slot())) {
        const int32_t club = medals.number(MED_CLUB);
        const int32_t person = medals.number(MED_PERSON);
        const int32_t place = medals.number(MED_PLACE);
        // The place indexes counts below, so a value outside 1 to places would write outside the
        // array.
        if ((club <= 0 && person <= 0) || place < 1 || place > places)
            continue;
        MedalCountRow* row = nullptr;
        for (int32_t i = 1; i < next && row == nullptr; ++i)
            if (rows[i].clubId == club && rows[i].personId == person)
                row = &rows[i];
        if (row == nullptr) {
            row = &rows[next];
            row->counts = static_cast<int16_t*>(std::calloc(places + 1, sizeof(int16_t)));
            // next still excludes the row whose allocation failed, so the header tells
            // qryFreeMedalCounts exactly which rows to free.
            if (row->counts == nullptr) {
                rows[0].clubId = next;
                qryFreeMedalCounts(rows);
                return nullptr;
            }
            ++next;
            row->clubId = club;
            row->personId = person;
            row->medGes = medals.number(MED_GENDER);
            row->counts[0] = static_cast<int16_t>(places);
        }
        // The count is set, not added: a second record for the same club, person and place
        // replaces the first.
        row->counts[place] = static_cast<int16_t>(medals.number(MED_COUNT));
    }
    rows[0].clubId = next;
    return rows;
}

void qryFreeMedalCounts(MedalCountRow* counts)
{
    if (counts == nullptr)
        return;
    // The number of rows comes from the header, so row 0 must be filled before this is called. Its
    // own counts pointer is null, which free accepts.
    for (int32_t i = 0; i < counts[0].clubId; ++i)
        std::free(counts[i].counts);
    std::free(counts);
}
