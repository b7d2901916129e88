// Start-list editing in memory and its table I/O (see startedit.h).
#include "engine/seed/startedit.h"

#include "base/appstate.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/queries/recordtexts.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "db/transfer.h"
#include "engine/seed/seedheats.h"
#include "engine/seed/tablewrite.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <utility>

namespace {

// Key under which both save functions build their new table before seedCommitTempTable() puts it
// in the place of the event's own.
const char* const kTempKey = "_edit";

// The end row has lane 0 just as a heading has, so isHeaderRow() is true for it as well. Code that
// must tell the two apart has to ask this function first.
bool isEndRow(const StartListEditRow& r)
{
    return r.group == kSeedEndRowGroup && r.lane == 0;
}

// Lane 0 means a heading in the heats view only. In an entry list the same field holds the place,
// where 0 is a row without a place.
bool isHeaderRow(const StartListEdit& edit, const StartListEditRow& r)
{
    return edit.tableCode == SEED_EDIT_HEATS && r.lane == 0;
}

bool validRow(const StartListEdit& edit, int row)
{
    // The sign is tested before the cast, because -1 (no selection in the list box) would turn
    // into the largest size_t.
    return row >= 0 && static_cast<size_t>(row) < edit.rows.size();
}

// Reads the field into a roomy buffer first and then cuts it to the row's own array, which can be
// as small as the 2 bytes of gender.
void readText(int slot, int32_t n, int field, char* out, size_t size)
{
    char text[64] = {};
    dbReadText(slot, n, field, text, sizeof text);
    strCopyLimited(out, text, static_cast<int>(size));
}

// Limits instead of wrapping: 40000 becomes 32767, where a plain cast would give -25536 and so a
// negative heat or lane.
int16_t narrow(int32_t v)
{
    return static_cast<int16_t>(std::clamp<int32_t>(v, -32768, 32767));
}

// Fills edit.rows in record order and then puts the end row in. The caller has cleared the rows
// and calls this only for a table with at least one record.
void loadHeats(int slot, StartListEdit& edit, bool* hasResults)
{
    const int32_t records = dbRecordCount(slot);
    for (int32_t n = 1; n <= records; ++n) {
        StartListEditRow r{};
        r.resultId = dbGetNumber(slot, n, RES_ID);
        r.clubId = dbGetNumber(slot, n, RES_CLUB);
        r.personId = dbGetNumber(slot, n, RES_PERSON);
        r.entryTime = dbGetNumber(slot, n, RES_ENTRY_TIME);
        r.heat = narrow(dbGetNumber(slot, n, RES_HEAT));
        r.lane = narrow(dbGetNumber(slot, n, RES_LANE));
        r.birthYear = narrow(dbGetNumber(slot, n, RES_BIRTH_YEAR));
        readText(slot, n, RES_GENDER, r.gender, sizeof r.gender);
        readText(slot, n, RES_SCORING_GROUP, r.ageText, sizeof r.ageText);
        // Lets saveHeats() find the record again and copy it, including the fields that have no
        // place in the row.
        r.sourceRecord = n;
        if (hasResults != nullptr && dbGetNumber(slot, n, RES_TIME) > 0)
            *hasResults = true;
        edit.rows.push_back(r);
    }
    // The end row: before the first row that is no heat, or at the end.
    size_t at = 0;
    // Stops at the first row at or above kSeedFirstNonHeat, so this relies on such rows standing
    // behind the heats in the table.
    while (at < edit.rows.size() && edit.rows[at].heat < kSeedFirstNonHeat)
        ++at;
    StartListEditRow end{};
    // With 5 as the last heat the end row gets heat 6. If no heat precedes it, it gets 1, so that
    // a first heat can still be inserted there.
    end.heat = at == 0 ? 1 : narrow(edit.rows[at - 1].heat + 1);
    end.group = kSeedEndRowGroup;
    edit.rows.insert(edit.rows.begin() + static_cast<std::ptrdiff_t>(at), end);
}

// Needs no end row: an entry list has neither headings nor heats to insert, and every row here
// stands for one record.
void loadEntryList(int slot, StartListEdit& edit)
{
    const int32_t records = dbRecordCount(slot);
    for (int32_t n = 1; n <= records; ++n) {
        StartListEditRow r{};
        r.clubId = dbGetNumber(slot, n, MLI_CLUB);
        r.personId = dbGetNumber(slot, n, MLI_PERSON);
        r.entryTime = dbGetNumber(slot, n, MLI_TIME);
        r.points = narrow(dbGetNumber(slot, n, MLI_POINTS));
        r.heat = narrow(dbGetNumber(slot, n, MLI_HEAT));
        r.lane = narrow(dbGetNumber(slot, n, MLI_PLACE));
        r.flags = narrow(dbGetNumber(slot, n, MLI_INFO));
        r.group = narrow(dbGetNumber(slot, n, MLI_AGE_GROUP));
        readText(slot, n, MLI_SCORING_GROUP, r.ageText, sizeof r.ageText);
        r.sourceRecord = n;
        edit.rows.push_back(r);
    }
}

// The heats: each loaded row as a copy of its record with its new heat and
// lane, each new row from its fields. Split times follow their result.
bool saveHeats(const char* key, const StartListEdit& edit)
{
    // The old table stays open beside the temporary one, as loaded rows are copied from it. If it
    // cannot be opened, every row is written from its fields.
    DbSlotGuard source(TBL_WR, DB_OPEN_ONLY, -1, key);
    const int slot = seedOpenTempTable(TBL_WR, kTempKey);
    if (slot < 0) {
        if (source >= 0)
            source.close();
        return false;
    }
    TableSlot* from = source >= 0 ? dbSlotInUse(source) : nullptr;
    TableSlot* to = dbSlotInUse(slot);
    bool ok = to != nullptr;
    std::map<int32_t, std::pair<int32_t, int32_t>> moved; // ResId -> heat, lane
    int32_t n = 0;
    for (const StartListEditRow& r : edit.rows) {
        if (!ok)
            break;
        if (isEndRow(r))
            continue;
        // Counted after the end row is skipped, so n is the record number the row gets in the new
        // table and the numbers have no gap.
        ++n;
        // A new or emptied row has sourceRecord 0 and is never copied. For the others the old
        // table is set to the record first, because the append takes the bytes of the record it
        // stands on.
        const bool copy = r.sourceRecord > 0 && from != nullptr &&
                          dbfGo(from->data, r.sourceRecord) == DBF_OK &&
                          dbAppendRecordBytes(to->data, from->data) == DBF_OK;
        const auto number = [&](int field, int32_t value) {
            // The write stands before "&& ok", so it is carried out in any case, and one failure
            // keeps ok false for the rest of the row.
            ok = dbWriteNumber(slot, n, field, value) == n && ok;
        };
        const auto text = [&](int field, const char* value) {
            ok = dbWriteText(slot, n, field, value) == n && ok;
        };
        if (copy) {
            // The append must have made exactly record n; otherwise the heat and lane written
            // below would land in some other row's record.
            ok = dbfRecCount(to->data) == n;
        } else {
            // Id 0 marks the record as having none yet; dbFillEmptyIds() deals with these once all
            // rows are written.
            number(RES_ID, 0);
            number(RES_CLUB, r.clubId);
            number(RES_PERSON, r.personId);
            number(RES_ENTRY_TIME, r.entryTime);
            number(RES_BIRTH_YEAR, r.birthYear);
            text(RES_GENDER, r.gender);
            text(RES_EVENT, key);
            text(RES_SCORING_GROUP, r.ageText);
        }
        // Written for copies and new rows alike, since a copied record still holds the heat and
        // lane from before the editing.
        number(RES_HEAT, r.heat);
        number(RES_LANE, r.lane);
        // Only a result that existed before can have split times. An emptied row has lost its id
        // and is not entered.
        if (copy && r.resultId > 0)
            moved[r.resultId] = {r.heat, r.lane};
    }
    // The old table must be closed here, because the commit below replaces it.
    if (source >= 0)
        source.close();
    // Runs only when all rows were written, and a failure here also keeps the table from being
    // committed.
    ok = ok && dbFillEmptyIds(slot, 2, RES_ID) == 0;
    // The split times are touched only after the commit has succeeded. Otherwise they would show
    // the new lanes while the heats still had the old ones.
    if (!seedCommitTempTable(slot, TBL_WR, key, kTempKey, ok))
        return false;

    // The heats are written; a split row that cannot follow its result
    // makes the save fail, so that the operator hears of it.
    bool splitsMoved = true;
    // An event without a split table is no failure: the block is skipped and the save counts as
    // done.
    DbSlotGuard splits(TBL_WZ, DB_OPEN_ONLY, -1, key);
    if (splits >= 0) {
        for (int32_t k = 1; k <= dbRecordCount(splits); ++k) {
            // Split rows are matched by result id, not by heat and lane. After a swap of lanes 3
            // and 4 a match by lane would find rows that had just been moved.
            const auto it = moved.find(dbGetNumber(splits, k, RZW_RESULT));
            if (it == moved.end())
                continue;
            splitsMoved = dbWriteNumber(splits, k, RZW_HEAT, it->second.first) == k && splitsMoved;
            splitsMoved = dbWriteNumber(splits, k, RZW_LANE, it->second.second) == k && splitsMoved;
        }
        // The moved rows reach the file at the close.
        splitsMoved = splits.closeWritten() == 0 && splitsMoved;
    }
    return splitsMoved;
}

// Writes row k of the list as record k, from the fields held in memory; emptied rows are written
// too, so the number of records stays the same.
bool saveEntryList(const char* key, const StartListEdit& edit)
{
    const int slot = seedOpenTempTable(TBL_WM, kTempKey);
    if (slot < 0)
        return false;
    bool ok = true;
    int32_t n = 0;
    for (const StartListEditRow& r : edit.rows) {
        ++n;
        if (!ok)
            break;
        const auto number = [&](int field, int32_t value) {
            ok = dbWriteNumber(slot, n, field, value) == n && ok;
        };
        number(MLI_CLUB, r.clubId);
        number(MLI_PERSON, r.personId);
        number(MLI_TIME, r.entryTime);
        number(MLI_INFO, r.flags);
        number(MLI_HEAT, r.heat);
        number(MLI_PLACE, r.lane);
        number(MLI_AGE_GROUP, r.group);
        // Same rule as in the lambda above: write first, then combine, so that an earlier failure
        // is not forgotten.
        ok = dbWriteText(slot, n, MLI_SCORING_GROUP, r.ageText) == n && ok;
        number(MLI_POINTS, r.points);
    }
    return seedCommitTempTable(slot, TBL_WM, key, kTempKey, ok);
}

} // namespace

// Sets up the edit for one table and reads it. openWater and startGroupSizes are not touched here;
// the caller has to set them before saving.
bool seedLoadEditedList(const char* key, int lanes, int heatsOfFinal, int tableCode,
                        StartListEdit& edit, bool* hasResults)
{
    // Cleared before anything can fail, so a false answer leaves no rows of the event loaded
    // earlier.
    edit.rows.clear();
    edit.tableCode = tableCode == SEED_EDIT_LIST ? SEED_EDIT_LIST : SEED_EDIT_HEATS;
    // At least one lane, because inserting and removing heats count on L + 1 rows per heat.
    edit.lanes = std::max(lanes, 1);
    // Two final heats of 8 lanes give 16 finalists per scoring; 0 turns the promotion of reserves
    // off.
    edit.finalists = heatsOfFinal > 0 ? heatsOfFinal * edit.lanes : 0;
    if (hasResults != nullptr)
        *hasResults = false;
    DbSlotGuard slot(edit.tableCode, DB_OPEN_ONLY, -1, key);
    if (slot < 0)
        return false;
    if (dbRecordCount(slot) > 0) {
        if (edit.tableCode == SEED_EDIT_HEATS)
            loadHeats(slot, edit, hasResults);
        else
            loadEntryList(slot, edit);
    }
    slot.close();
    return !edit.rows.empty();
}

// Changes the rows as well as writing them: start groups are renumbered or reserves promoted in
// memory first, and this stays so even if the write then fails.
bool seedSaveEditedList(const char* key, StartListEdit& edit)
{
    if (edit.rows.empty())
        return false;
    if (edit.tableCode == SEED_EDIT_HEATS) {
        // Must come before the write, as it rebuilds the rows with the heats and lanes that
        // saveHeats() puts into the records and the split times.
        if (edit.openWater)
            seedRenumberStartGroups(edit);
        return saveHeats(key, edit);
    }
    seedPromoteReserves(edit);
    return saveEntryList(key, edit);
}

bool seedSwapRows(StartListEdit& edit, int row, int heat, int lane, int* target)
{
    if (!validRow(edit, row) || edit.tableCode != SEED_EDIT_HEATS || heat < 1 || lane < 1)
        return false;
    StartListEditRow& a = edit.rows[static_cast<size_t>(row)];
    // Refuses headings and the end row, which have lane 0, and a swap of a row with itself.
    if (a.lane < 1 || (a.heat == heat && a.lane == lane))
        return false;
    for (size_t k = 0; k < edit.rows.size(); ++k) {
        StartListEditRow& b = edit.rows[k];
        if (b.heat != heat || b.lane != lane || isEndRow(b))
            continue;
        // The whole rows change place and then heat and lane change back. With A in heat 2 lane 4
        // and B in heat 3 lane 5, the first position ends up as B in heat 2 lane 4. The result id
        // and source record go along with the swimmer, so the save copies the right record and
        // moves the right split times.
        std::swap(a, b);
        std::swap(a.heat, b.heat);
        std::swap(a.lane, b.lane);
        if (target != nullptr)
            *target = static_cast<int>(k);
        return true;
    }
    return false;
}

// In an entry list the row keeps its flags, place and scoring, but with club 0 it no longer counts
// as a finalist in seedPromoteReserves(). Its final place can then go to a reserve.
bool seedClearRow(StartListEdit& edit, int row)
{
    if (!validRow(edit, row))
        return false;
    StartListEditRow& r = edit.rows[static_cast<size_t>(row)];
    if (isHeaderRow(edit, r))
        return false;
    r.clubId = 0;
    r.personId = 0;
    r.entryTime = 0;
    if (edit.tableCode == SEED_EDIT_HEATS) {
        // An empty lane: nothing of the swimmer's result stays in it.
        const StartListEditRow empty{0, 0, 0, 0, 0, r.heat, r.lane, 0, 0, 0, {}, {}, 0};
        r = empty;
    }
    return true;
}

bool seedToggleWithdrawal(StartListEdit& edit, int row)
{
    if (!validRow(edit, row) || edit.tableCode != SEED_EDIT_LIST)
        return false;
    StartListEditRow& r = edit.rows[static_cast<size_t>(row)];
    // Bit 8 alone decides the direction: flags 1 become 9 and 9 become 1 again. Clearing takes bit
    // 16 along, so no trace of the withdrawal is left.
    if (r.flags & SEED_FLAG_WITHDRAWN)
        r.flags =
            static_cast<int16_t>(r.flags & ~(SEED_FLAG_WITHDRAWN | SEED_FLAG_WITHDRAWN_NO_PROOF));
    else
        r.flags = static_cast<int16_t>(r.flags | SEED_FLAG_WITHDRAWN);
    return true;
}

bool seedInsertHeats(StartListEdit& edit, int row)
{
    if (!validRow(edit, row) || edit.tableCode != SEED_EDIT_HEATS)
        return false;
    const StartListEditRow& at = edit.rows[static_cast<size_t>(row)];
    // The end row passes this test, and inserting there is how a heat is added after the last one.
    if (at.lane != 0 || at.heat >= kSeedFirstNonHeat)
        return false;
    // Copied because "at" refers into the vector: the loop below raises that very heat, and the
    // insertion can move the rows elsewhere.
    const int16_t heat = at.heat;
    for (size_t k = static_cast<size_t>(row); k < edit.rows.size(); ++k)
        if (edit.rows[k].heat < kSeedFirstNonHeat)
            ++edit.rows[k].heat;
    // The rows start out as all zero, so they have no source record and are saved as new ones.
    // With 8 lanes an insertion at row 18, heading of heat 3, puts nine rows at 18 to 26; the old
    // heat 3 becomes heat 4 and starts at row 27.
    std::vector<StartListEditRow> fresh(static_cast<size_t>(edit.lanes) + 1);
    for (size_t k = 0; k < fresh.size(); ++k) {
        fresh[k].heat = heat;
        fresh[k].lane = static_cast<int16_t>(k);
    }
    edit.rows.insert(edit.rows.begin() + row, fresh.begin(), fresh.end());
    return true;
}

bool seedRemoveEmptyHeat(StartListEdit& edit, int row)
{
    if (!validRow(edit, row) || edit.tableCode != SEED_EDIT_HEATS)
        return false;
    const size_t first = static_cast<size_t>(row);
    // With 8 lanes and the heading at row 18 the heat must fill rows 18 to 26.
    const size_t last = first + static_cast<size_t>(edit.lanes); // inclusive
    if (last >= edit.rows.size())
        return false;
    const int16_t heat = edit.rows[first].heat;
    if (edit.rows[first].lane != 0 || isEndRow(edit.rows[first]) || heat >= kSeedFirstNonHeat)
        return false;
    for (size_t k = first; k <= last; ++k) {
        const StartListEditRow& r = edit.rows[k];
        // A different heat number means that the heat has fewer rows than expected, and a second
        // lane 0 that another heading lies within the range. Nothing is changed until all rows
        // have passed.
        if (r.heat != heat || r.clubId != 0 || r.personId != 0 || (k > first && r.lane == 0))
            return false;
    }
    // The rows after the heat must start a new heat, or the heat has more
    // rows than lanes and is not empty as a whole.
    if (last + 1 < edit.rows.size() && edit.rows[last + 1].heat == heat)
        return false;
    edit.rows.erase(edit.rows.begin() + static_cast<std::ptrdiff_t>(first),
                    edit.rows.begin() + static_cast<std::ptrdiff_t>(last) + 1);
    // After the erase, index first is the row that followed the heat. The end row is lowered too
    // and stays one above the last heat.
    for (size_t k = first; k < edit.rows.size(); ++k)
        if (edit.rows[k].heat < kSeedFirstNonHeat)
            --edit.rows[k].heat;
    return true;
}

// Sorts the rows into lane rows, headings and non-heats, numbers the lane rows, and builds the
// list anew from these parts.
void seedRenumberStartGroups(StartListEdit& edit)
{
    if (edit.tableCode != SEED_EDIT_HEATS)
        return;
    std::vector<StartListEditRow> laneRows, headers, rest;
    for (const StartListEditRow& r : edit.rows) {
        // Tested first, because the end row would otherwise be taken for a heading by its lane 0.
        // A new one is made below.
        if (isEndRow(r))
            continue;
        if (r.heat >= kSeedFirstNonHeat)
            rest.push_back(r);
        else if (r.lane == 0)
            headers.push_back(r);
        else
            laneRows.push_back(r);
    }
    std::vector<SeedRow> numbers(laneRows.size());
    for (size_t k = 0; k < laneRows.size(); ++k) {
        numbers[k].heat = laneRows[k].heat;
        numbers[k].lane = laneRows[k].lane;
    }
    seedOpenWaterStartNumbers(numbers.data(), static_cast<int>(numbers.size()), edit.lanes,
                              edit.startGroupSizes);
    // Headings in their old order, one before each group; rows stay in order.
    std::vector<StartListEditRow> out;
    size_t nextHeader = 0;
    int16_t lastHeat = 0;
    for (size_t k = 0; k < laneRows.size(); ++k) {
        // A change of heat starts a group. Lane rows numbered with heats 1, 1, 2 give heading 1,
        // two rows, heading 2, one row and an end row with heat 3.
        if (k == 0 || numbers[k].heat != lastHeat) {
            StartListEditRow h{};
            // A heading used again keeps its source record. If there are more groups than old
            // headings, the rest get blank ones; surplus headings are dropped.
            if (nextHeader < headers.size())
                h = headers[nextHeader++];
            h.heat = numbers[k].heat;
            h.lane = 0;
            out.push_back(h);
            lastHeat = numbers[k].heat;
        }
        laneRows[k].heat = numbers[k].heat;
        laneRows[k].lane = numbers[k].lane;
        out.push_back(laneRows[k]);
    }
    StartListEditRow end{};
    // Without lane rows lastHeat is still 0, so the end row gets heat 1, as it does on loading.
    end.heat = static_cast<int16_t>(lastHeat + 1);
    end.group = kSeedEndRowGroup;
    out.push_back(end);
    out.insert(out.end(), rest.begin(), rest.end());
    edit.rows = std::move(out);
}

// Two passes: active finalists are counted over the whole list first, because one may stand after
// a reserve. With 8 places and one withdrawal the count is 7, so the first active reserve goes
// from flags 3 to 1 and the second finds 8 and stays.
void seedPromoteReserves(StartListEdit& edit)
{
    if (edit.tableCode != SEED_EDIT_LIST || edit.finalists < 1)
        return;
    std::map<int16_t, int> active; // finalists per scoring
    for (const StartListEditRow& r : edit.rows) {
        const bool withdrawn = (r.flags & (SEED_FLAG_WITHDRAWN | SEED_FLAG_WITHDRAWN_NO_PROOF));
        if ((r.flags & SEED_FLAG_QUALIFIED) && !(r.flags & SEED_FLAG_RESERVE) && !withdrawn &&
            r.clubId > 0)
            ++active[r.group];
    }
    for (StartListEditRow& r : edit.rows) {
        const bool withdrawn = (r.flags & (SEED_FLAG_WITHDRAWN | SEED_FLAG_WITHDRAWN_NO_PROOF));
        if (!(r.flags & SEED_FLAG_QUALIFIED) || !(r.flags & SEED_FLAG_RESERVE) || withdrawn ||
            r.clubId <= 0)
            continue;
        // A scoring without an active finalist is not in the map yet and starts at 0 here.
        int& count = active[r.group];
        if (count >= edit.finalists)
            continue;
        // Only the reserve bit goes; heat and place stay as loaded.
        r.flags = static_cast<int16_t>(r.flags & ~SEED_FLAG_RESERVE);
        ++count;
    }
}

bool seedEditRowListed(const StartListEdit& edit, int row)
{
    if (!validRow(edit, row))
        return false;
    return edit.tableCode != SEED_EDIT_HEATS ||
           edit.rows[static_cast<size_t>(row)].heat < kSeedFirstNonHeat;
}

std::string seedEditLineText(const StartListEdit& edit, int row, bool lane0First)
{
    if (!validRow(edit, row))
        return {};
    const StartListEditRow& r = edit.rows[static_cast<size_t>(row)];
    char head[32] = "";
    if (edit.tableCode == SEED_EDIT_HEATS) {
        if (r.lane == 0) {
            // The end row comes through here too, so the list closes with the heading of a heat
            // that does not exist yet.
            std::snprintf(head, sizeof head, "Lauf %d", r.heat);
            return head;
        }
        // Changes the display only: lane 1 appears as 0 while the row keeps 1.
        std::snprintf(head, sizeof head, "%3d:", lane0First ? r.lane - 1 : r.lane);
    } else {
        const bool withdrawn = (r.flags & (SEED_FLAG_WITHDRAWN | SEED_FLAG_WITHDRAWN_NO_PROOF));
        std::string t;
        char part[16];
        // A qualified row gets a head of 8 characters, heat or "Res" and then the place; others
        // get 5. Blanks stand in for missing numbers, so that the columns after them stay in line.
        if (r.flags & SEED_FLAG_QUALIFIED) {
            if (r.flags & SEED_FLAG_RESERVE)
                t = "Res ";
            else if (r.heat < 1)
                t = "    ";
            else
                t = (std::snprintf(part, sizeof part, "%2d: ", r.heat), part);
            if (withdrawn)
                t += "Abm.";
            else if (r.lane < 1)
                t += "    ";
            else
                t += (std::snprintf(part, sizeof part,
                                    (r.flags & SEED_FLAG_TIE) ? "%3d*" : "%3d:", r.lane),
                      part);
        } else if (withdrawn) {
            t = "Abm. ";
        } else if (r.lane < 1) {
            t = "     ";
        } else {
            t = (std::snprintf(part, sizeof part, "%4d:", r.lane), part);
        }
        strCopyLimited(head, t.c_str(), sizeof head);
    }
    std::string line = head;
    char time[kSwimTimeTextSize] = "";
    // The marker for "no time" is shown like time 0, so its raw value never reaches the formatter.
    const int32_t value = r.entryTime == kSwimTimeNone ? 0 : r.entryTime;
    swimTimeToText(appState.openWater, time, value, 1);
    line += " ";
    line += time;
    line += " ";
    char text[128] = "";
    if (r.personId > 0)
        personText(r.personId, 35, text, sizeof text);
    std::string person = text;
    // Only pads; a longer person text is not cut and pushes the club to the right.
    if (person.size() < 49)
        person.append(49 - person.size(), ' ');
    line += person;
    // The buffer still holds the person, which would appear again as the club in a row without
    // one.
    text[0] = 0;
    if (r.clubId > 0)
        clubText(r.clubId, 33, text, sizeof text);
    line += text;
    return line;
}
