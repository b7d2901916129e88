// Selection lists by list kind, built from the meet tables into row lists;
// see selectlists.h.
#include "data/events/selectlists.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "base/text/text.h"
#include "data/cache/cache.h"
#include "data/events/eventcache.h"
#include "db/dbfield.h"
#include "db/dbindex.h"
#include "db/dbtable.h"
#include "db/meetlists.h"
#include "db/tablefields.h"

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// Rows gathered for one list, packed into a row-list block at the end.
struct ListRows {
    // The two vectors run in parallel: values[i] belongs to texts[i], so rows must go in through
    // add.
    std::vector<std::string> texts;
    std::vector<int32_t> values;

    // Every row stores a value, 0 when the caller has none, so that pack can index both vectors
    // alike for every kind.
    void add(std::string text, int32_t value = 0)
    {
        texts.push_back(std::move(text));
        values.push_back(value);
    }

    // A block with room for capacity rows (values when withValues) holding
    // the rows gathered, its texts taking only the bytes they use plus one.
    // Null when memory is short.
    MemHandle pack(int32_t capacity, bool withValues) const
    {
        const auto count = static_cast<int32_t>(texts.size());
        if (capacity < count)
            capacity = count; // cannot happen: rows are gathered up to the capacity
        // Without values the number array has no entries at all and the texts follow the offsets
        // directly.
        const int32_t valueCapacity = withValues ? capacity : 0;
        // The block holds the header, capacity text offsets, valueCapacity numbers and then the
        // texts, each with its terminating zero. With H bytes of header, capacity 3, values and
        // the two rows "Ab" and "C", the texts start at H + 24 and take 3 + 2 bytes.
        size_t bytes = sizeof(RowList) + 4u * static_cast<size_t>(capacity + valueCapacity);
        const size_t textStart = bytes;
        for (const std::string& t : texts)
            bytes += t.size() + 1;
        MemHandle block = memAlloc(bytes + 1);
        if (!block)
            return nullptr;
        auto* base = static_cast<char*>(memLock(block));
        auto* list = reinterpret_cast<RowList*>(base);
        *list = RowList{capacity, valueCapacity, count, kRowListMark};
        // Rows are found by offsets from the start of the block, not by pointers, so they stay
        // right when the block lies at another address on its next lock.
        auto* offsets = reinterpret_cast<int32_t*>(list + 1);
        size_t at = textStart;
        for (int32_t i = 0; i < count; ++i) {
            offsets[i] = static_cast<int32_t>(at);
            std::memcpy(base + at, texts[i].c_str(), texts[i].size() + 1);
            at += texts[i].size() + 1;
            // The values start after capacity offsets, not after count of them: with capacity 3
            // and two rows they sit in entries 3 and 4, while entries 2 and 5 stay unused.
            if (withValues)
                offsets[capacity + i] = values[i];
        }
        memUnlock(block);
        return block;
    }
};

// The field of the slot's current record as the table layer delivers it.
std::string fieldText(int slot, int field, bool trimLeft = false)
{
    char buffer[256];
    dbReadText(slot, -2, field, buffer, sizeof buffer);
    const char* p = buffer;
    if (trimLeft)
        while (*p == ' ')
            ++p;
    return p;
}

int32_t fieldNumber(int slot, int field)
{
    // The caller gets this 0 when the read stores nothing.
    int32_t value = 0;
    dbReadNumber(slot, -2, field, &value);
    return value;
}

// Kinds 220 to 225: the event cache's choice lists.
MemHandle eventChoiceList(int kind, int flags, const char* keyList)
{
    return cacheEvents(true)->ChoiceList(kind, flags, keyList);
}

// Tells for one kind where its rows come from, in which order, and whether pack reserves numbers.
// What a row contains is decided by the same kind in buildRow.
struct KindTable {
    int kind;
    int table;
    const char* tag; // the order; null for record order
    bool values;
};

// Apart from the event kinds, lstBuildChoiceList accepts just the kinds entered here, so a new one
// needs an entry as well as a case in buildRow. Kind 401 has no entry, since lstBuildScoringList
// builds it from two tables.
const KindTable kKinds[] = {
    {CLK_GENDER_TEXTS, TBL_DEFGES, nullptr, false},
    {CLK_GENDER_LETTERS, TBL_DEFGES, nullptr, false},
    {CLK_STROKES, TBL_DEFSTR, nullptr, false},
    {CLK_SESSIONS, TBL_WKABS, nullptr, false},
    {CLK_AGE_GROUP_YEARS, TBL_WKAK, nullptr, false},
    {CLK_AGE_GROUPS, TBL_WKAK, nullptr, true},
    {CLK_AGE_GROUP_RANGES, TBL_WKAK, nullptr, true},
    {CLK_CLUBS, TBL_WKVEREIN, "IdxVerName", true},
    {CLK_CLUBS_BY_NAME, TBL_WKVEREIN, "IdxVerNurName", true},
    {CLK_CLUB_GROUPS, TBL_WKVGROUP, nullptr, false},
    {CLK_PERSONS, TBL_WKPERSON, nullptr, true},
    {CLK_PERSONS_FIRST_NAME, TBL_WKPERSON, nullptr, true},
    {CLK_PERSONS_BY_NAME, TBL_WKPERSON, "IdxPerName", true},
    {CLK_CERTIFICATES, TBL_URKSEL, nullptr, true},
    {CLK_SCORING_GROUPS, TBL_WKWGRP, nullptr, false},
};

const KindTable* kindTable(int kind)
{
    for (const KindTable& k : kKinds)
        if (k.kind == kind)
            return &k;
    return nullptr;
}

// A person as kinds 310 and 313 show it; beforeBracket separates the name
// from the bracket with gender and year.
std::string personText(int slot, char beforeBracket)
{
    // Last name "L", first name "F", gender "W" and year "1990" give "L, F (W,1990)" with a blank
    // as beforeBracket. With last name and gender empty the same record gives "F (1990)".
    std::string text = fieldText(slot, PER_LAST_NAME);
    if (!text.empty())
        text += ", ";
    text += fieldText(slot, PER_FIRST_NAME);
    text += beforeBracket;
    text += '(';
    const std::string gender = fieldText(slot, PER_GENDER);
    if (!gender.empty())
        text += gender + ",";
    text += fieldText(slot, PER_BIRTH_YEAR) + ")";
    return text;
}

// The row of the current record for the kind; false when the record is not
// listed.
bool buildRow(int kind, int slot, ListRows& rows)
{
    switch (kind) {
    case CLK_GENDER_TEXTS:
    case CLK_STROKES: rows.add(fieldText(slot, DF_TEXT)); break;
    case CLK_GENDER_LETTERS: rows.add(fieldText(slot, DF_LETTER)); break;
    case CLK_SESSIONS:
        rows.add(fieldText(slot, ABS_NUMBER, true) + "\t" + fieldText(slot, ABS_DATE) + "\t" +
                 fieldText(slot, ABS_START));
        break;
    case CLK_AGE_GROUP_YEARS:
        rows.add(fieldText(slot, AK_TEXT) + "\t" + fieldText(slot, AK_FIRST_YEAR) + "\t" +
                 fieldText(slot, AK_LAST_YEAR));
        break;
    case CLK_AGE_GROUPS: {
        std::string text = fieldText(slot, AK_TEXT);
        const std::string group = fieldText(slot, AK_SCORING_GROUP);
        if (!group.empty())
            text += " (" + group + ")";
        rows.add(text, fieldNumber(slot, AK_ID));
        break;
    }
    case CLK_AGE_GROUP_RANGES:
        rows.add(fieldText(slot, AK_FIRST_YEAR, true) + "\t" + fieldText(slot, AK_LAST_YEAR, true),
                 fieldNumber(slot, AK_ID));
        break;
    case CLK_CLUBS:
    case CLK_CLUBS_BY_NAME: {
        // An empty number takes its TAB with it, so the club kind then moves up into the second
        // column.
        std::string text = fieldText(slot, VER_NAME, true);
        const std::string number = fieldText(slot, VER_NUMBER, true);
        if (!number.empty())
            text += "\t" + number;
        const int32_t type = fieldNumber(slot, VER_TYPE);
        if (type == 1)
            text += "\t (Frauen)";
        else if (type == 2)
            text += "\t (Männer)";
        rows.add(text, fieldNumber(slot, VER_ID));
        break;
    }
    case CLK_CLUB_GROUPS: rows.add(fieldText(slot, VGR_NAME)); break;
    case CLK_PERSONS:
    case CLK_PERSONS_BY_NAME:
        // A person left out here was still counted for the capacity, so the packed list can hold
        // fewer rows than it has room for.
        if (appState.relayMemberChoice == 1 && fieldNumber(slot, PER_RELAY) > 0)
            return false;
        rows.add(personText(slot, kind == CLK_PERSONS ? ' ' : '\t'), fieldNumber(slot, PER_ID));
        break;
    case CLK_PERSONS_FIRST_NAME:
        rows.add(fieldText(slot, PER_FIRST_NAME) + " " + fieldText(slot, PER_LAST_NAME),
                 fieldNumber(slot, PER_ID));
        break;
    case CLK_CERTIFICATES:
        rows.add(fieldText(slot, URKSEL_NAME), fieldNumber(slot, URKSEL_ID));
        break;
    case CLK_SCORING_GROUPS:
        rows.add(fieldText(slot, WGRP_SHORT, true) + "\t" + fieldText(slot, WGRP_NAME, true));
        break;
    default: return false; // cannot happen: only kinds of kKinds get here
    }
    return true;
}

} // namespace

MemHandle lstChoiceListByKind(int kind, int flags, int keyField, int32_t keyValue,
                              const char* keyList)
{
    // lstFreeChoiceListByKind must split at the same 200, because each of the two builders has its
    // own free function.
    if (kind >= 200)
        return lstBuildChoiceList(kind, flags, keyField, keyValue, keyList);
    return meetChoiceList(kind, flags);
}

void lstFreeChoiceListByKind(int kind, MemHandle list)
{
    if (kind >= 200)
        lstFree(list);
    else
        meetFreeChoiceList(list);
}

MemHandle lstBuildChoiceList(int kind, int flags, int keyField, int32_t keyValue,
                             const char* keyList)
{
    // Tested before the table lookup, since the event kinds have no entry in kKinds and would
    // otherwise end as unknown.
    if (kind >= 220 && kind <= 225)
        return eventChoiceList(kind, flags, keyList);
    const KindTable* k = kindTable(kind);
    if (!k)
        return nullptr;
    DbSlotGuard slot(k->table, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return nullptr;
    TableSlot* s = dbSlotInUse(slot);
    // A shared slot may carry another user's key filter: it is put back.
    const int32_t oldField = s->keyField;
    const int32_t oldValue = s->keyValue;
    // With a key field of 0 or less the slot's filter is neither changed here nor put back below.
    const bool filtered = keyField >= 1;
    if (filtered)
        dbSetKeyFilter(slot, keyField, keyValue);
    // Counted after the filter is set, so that the number covers the records the loop below
    // visits. It is an upper bound for the rows, as buildRow may refuse some.
    const int32_t capacity = dbCountFiltered(slot);
    MemHandle list = nullptr;
    if (capacity > 0) {
        // The order has to be chosen before dbFirstFiltered starts the walk, or the rows would
        // come in the order the slot had before.
        if (k->tag)
            dbIndexSelect(s->index, k->tag);
        ListRows rows;
        // The size test keeps the rows within the counted capacity even if the walk delivers more
        // records than were counted.
        for (int32_t r = dbFirstFiltered(slot);
             r > 0 && static_cast<int32_t>(rows.texts.size()) < capacity; r = dbNextFiltered(slot))
            buildRow(kind, slot, rows);
        // Drops the order chosen for this list, so that the next user of the slot does not inherit
        // it.
        dbSelectTag(slot, k->table, 0);
        list = rows.pack(capacity, k->values);
    }
    // Runs also when no record matched or pack returned null, since the filter was replaced before
    // either was known.
    if (filtered)
        dbSetKeyFilter(slot, oldField, oldValue);
    return list;
}

MemHandle lstBuildScoringList(int kind, const char* eventKey, int32_t)
{
    if (kind != 401)
        return nullptr;
    DbSlotGuard scorings(TBL_WW, DB_OPEN_ONLY, 0, eventKey);
    if (scorings < 0)
        return nullptr;
    DbSlotGuard groups(TBL_WKAK, DB_OPEN_ONLY, 0, nullptr);
    if (groups < 0) {
        scorings.close();
        return nullptr;
    }
    // The age groups by id; the first of equal ids counts.
    std::map<int32_t, std::string> names;
    // Reading the age groups once up front lets each scoring find its name by a map lookup instead
    // of another pass over wkak.
    for (int32_t r = dbFirstFiltered(groups); r > 0; r = dbNextFiltered(groups))
        names.emplace(fieldNumber(groups, AK_ID), fieldText(groups, AK_TEXT));
    const int32_t count = dbRecordCount(scorings);
    MemHandle list = nullptr;
    if (count > 0) {
        ListRows rows;
        // This row comes first, so the scoring of record r lands in row r, counted from 0. A
        // scoring with a missing age group still adds a row, which keeps that match.
        rows.add("Gesamter Wettkampf", 9999);
        for (int32_t r = 1; r <= count; ++r) {
            int32_t group = 0;
            // A failed read ends the list early, but the rows gathered so far are still packed and
            // returned.
            if (dbReadNumber(scorings, r, WER_AK, &group) < 0)
                break;
            // A scoring whose age group is missing shows an empty name and 0.
            const auto found = names.find(group);
            if (found != names.end())
                rows.add(found->second, group);
            else
                rows.add(std::string(), 0);
        }
        // One more than the scorings, for the leading row: three scorings need room for four rows.
        list = rows.pack(count + 1, true);
    }
    return list;
}
