// The combined-ranking definitions and result lists. See kombicache.h.
#include "data/cache/kombicache.h"

#include "base/mem/rowlist.h"
#include "base/text/text.h"
#include "data/people/athletecache.h"
#include "data/cache/cache.h"
#include "data/events/eventcache.h"
#include "data/cache/rowlistbuilder.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "data/cache/enginehooks.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Reads the combined-ranking definitions into one shared cache object and the result tables built
// from them into KombiResultList rows. A result load walks the definitions, opens one table for
// each that matches, and takes its first readable record as a header whose point value says how
// many ranking rows come before the detail rows. The detail rows are then sorted by the ranking
// row they belong to, and the bounds of the table are noted so that ResultOfGroup can search them.
// Athletes are linked last, once no more rows are added.
std::unique_ptr<CDataKombiDefinition> g_definitions;

// Mode, sort kind and the limits by KomTyp.
void deriveKind(KombiDefinitionItem& d)
{
    // Pairs of mode and sortKind with KomTyp as the index; row 0 only fills the place below KomTyp
    // 1. KomTyp 8, for example, gives mode 1 and sortKind 12.
    static const int32_t kModes[11][2] = {{0, 0},  {1, 10}, {2, 11}, {2, 10}, {2, 11}, {2, 12},
                                          {1, 10}, {1, 11}, {1, 12}, {1, 12}, {1, 11}};
    // KomTyp comes straight from the table, so it must be checked before it is used as an index
    // into the 11 rows.
    const bool known = d.KomTyp >= 1 && d.KomTyp <= 10;
    d.mode = known ? kModes[d.KomTyp][0] : 0;
    d.sortKind = known ? kModes[d.KomTyp][1] : 0;
    switch (d.KomTyp) {
    case 1:
        d.KomMax = 0;
        d.KomAk = 0;
        break;
    case 2:
        d.KomAk = 1;
        // Only values below 1 are replaced: a stored KomMin of 3 stays 3, while 0 becomes 5.
        if (d.KomMin < 1)
            d.KomMin = 5;
        if (d.KomMax < 1)
            d.KomMax = 5;
        break;
    case 9:
        if (d.KomMax < 1)
            d.KomMax = 1;
        // KomTyp 9 needs the lower limit as well: with both limits 0 it ends with KomMax 1 and
        // KomMin 1.
        [[fallthrough]];
    case 5:
    case 8:
    case 10:
        if (d.KomMin < 1)
            d.KomMin = 1;
        break;
    default: break;
    }
}

} // namespace

// Lists only the CacheText member. The formula, exclusions and filter are kept as plain pool
// offsets, so they have no entry here.
CacheText KombiDefinitionItem::*const KombiDefinitionItem::kTexts[1] = {
    &KombiDefinitionItem::KomName};

CDataKombiDefinition* cacheKombiDefinitions(bool create)
{
    return cacheSingleton(g_definitions, create);
}

CDataKombiDefinition::~CDataKombiDefinition()
{
    // The list handed out by ChoiceList belongs to this object, so a handle kept by a caller ends
    // with it.
    lstFree(choiceList_);
}

int32_t CDataKombiDefinition::Load()
{
    ClearItems();
    CacheTable table(TBL_WKWKOM, nullptr);
    if (table.ReserveFor(items_)) {
        char text[256];
        for (int32_t r = 1; r <= table.Count(); ++r) {
            if (!table.Go(r))
                continue;
            KombiDefinitionItem* d = items_.NextSlot();
            if (d == nullptr)
                break;
            // The number is the record position and not the item index, because records that
            // cannot be reached are passed over. If record 2 is skipped, items 0 and 1 carry the
            // numbers 1 and 3, which is why FindNumber compares instead of indexing.
            d->number = r;
            d->KomTyp = table.Number(KOM_TYPE);
            d->KomMin = table.Number(KOM_MIN);
            d->KomMax = table.Number(KOM_MAX);
            d->KomAnzahl = table.Number(KOM_COUNT);
            d->KomAk = table.Number(KOM_AK);
            d->KomWhere = table.Number(KOM_WHERE);
            d->KomMaxUrk = table.Number(KOM_MAX_CERTIFICATE);
            d->KomUrkDef = table.Number(KOM_CERTIFICATE_DEF);
            d->KomEnm = table.Number(KOM_ENM);
            int32_t* medals[4] = {&d->KomMed1, &d->KomMed2, &d->KomMed3, &d->KomMed4};
            for (int m = 0; m < 4; ++m)
                *medals[m] = table.Number(KOM_MED1 + m);
            // Must come after the numbers are read, since it chooses by KomTyp and overwrites
            // limits that were just stored.
            deriveKind(*d);
            d->KomName = ReadText(table, KOM_NAME);
            d->formula = ReadText(table, KOM_DEF).offset;
            d->exclusions = ReadText(table, KOM_OUT).offset;
            // One byte less than the buffer is offered, which leaves room for the added semicolon.
            // "1;2" becomes "1;2;", while "1;2," and an empty filter stay as they are.
            const int length = table.Text(KOM_FILTER, text, sizeof text - 1);
            if (length > 0 && text[length - 1] != ';' && text[length - 1] != ',')
                std::strcat(text, ";");
            d->filter = Text(text).offset;
            std::snprintf(text, sizeof text, "k-%02ld", static_cast<long>(r));
            strCopyLimited(d->shortName, text, sizeof d->shortName);
            items_.Add();
        }
        if (items_.Count() != 0)
            items_.Resize(items_.Count());
    }
    // Texts are compacted and resolved only after the last one has been added to the pool.
    CompactTexts();
    ResolveTexts();
    return Count();
}

KombiDefinitionItem* CDataKombiDefinition::FindNumber(int32_t number)
{
    for (KombiDefinitionItem& d : items_)
        if (d.number == number)
            return &d;
    return nullptr;
}

MemHandle CDataKombiDefinition::ChoiceList()
{
    if (choiceList_ != nullptr)
        return choiceList_;
    // One row more than there are definitions, for the entry with value 0.
    RowListBuilder list(Count() + 1, true);
    if (!list.AddRowWithValue("keine Kombiwertung", 0))
        return nullptr;
    for (const KombiDefinitionItem& d : items_)
        if (!list.AddRowWithValue(d.KomName.c_str(), d.number))
            return nullptr;
    // Stored only when every row went in. After a failure choiceList_ stays null and the next call
    // builds the list again.
    choiceList_ = list.Release();
    return choiceList_;
}

// --- KombiResultList -------------------------------------------------------------

int32_t KombiResultList::Load(int32_t definition, int32_t stage)
{
    CDataKombiDefinition* definitions = cacheKombiDefinitions(true);
    const bool eventsBefore = cacheEvents(false, true) != nullptr;
    bool complete = true;
    for (int32_t i = 0; definitions != nullptr && i < definitions->Count(); ++i) {
        const KombiDefinitionItem* d = definitions->ItemAt(i);
        if (definition >= 1 && d->number != definition)
            continue;
        if (!ReadTable(*d, stage)) {
            complete = false;
            break;
        }
    }
    // Sets the room to the rows really held, as ReserveFor made room per table, including for the
    // header record.
    if (rows_.Count() != 0)
        rows_.Resize(rows_.Count());
    // The rows keep the event key as text and no pointer into the event cache, so the cache can go
    // once the tables are sorted. This is done only when the check before the loop got null.
    if (!eventsBefore)
        cacheEvents(false);
    CDataAthlete* athletes = cacheAthletes(true);
    // Runs over all rows, also those of an earlier Load, because rows are appended.
    for (KombiResultItem& row : rows_)
        row.athlete = athletes != nullptr ? athletes->FindById(row.KorVwPer) : nullptr;
    return complete ? Count() : 0;
}

// Appends the rows of one result table and orders its detail rows: false when the table cannot
// be opened.
bool KombiResultList::ReadTable(const KombiDefinitionItem& definition, int32_t stage)
{
    char key[24];
    // Both numbers are padded to three digits: definition 4 and stage 1 give "004001".
    std::snprintf(key, sizeof key, "%03ld%03ld", static_cast<long>(definition.number),
                  static_cast<long>(stage));
    CacheTable table(TBL_K, key);
    if (!table.IsOpen())
        return false;
    CDataEvent* events = cacheEvents(true);
    table.ReserveFor(rows_);
    const int32_t tableFirst = Count();
    bool header = true;
    int32_t ranking = 0;
    for (int32_t r = 1; r <= table.Count(); ++r) {
        if (!table.Go(r))
            continue;
        // The header is the first record that can be reached, and it never becomes a row. Its
        // KorPunkt field holds the number of ranking rows.
        if (header) {
            header = false;
            headerClub_ = table.Number(F_KOR_CLUB);
            headerPerson_ = table.Number(F_KOR_PERSON);
            headerAgeGroup_ = table.Number(F_KOR_AGE_GROUP);
            rankingCount_ = ranking = table.Number(F_KOR_POINTS);
            continue;
        }
        KombiResultItem* row = rows_.NextSlot();
        if (row == nullptr)
            break;
        row->definition = definition.number;
        row->KorId = table.Number(F_KOR_ID);
        row->KorVwVer = table.Number(F_KOR_CLUB);
        row->KorVwPer = table.Number(F_KOR_PERSON);
        row->KorPunkt = table.Number(F_KOR_POINTS);
        row->KorZeit = table.Number(F_KOR_TIME);
        row->KorEnm = static_cast<int16_t>(table.Number(F_KOR_ENM));
        row->KorPosi = static_cast<int16_t>(table.Number(F_KOR_POSI));
        const int32_t place = table.Number(F_KOR_PLACE);
        // A place other than 0 marks a ranking row; 0 marks a detail row, whose fields are read
        // from other columns into the shared members.
        if (place != 0) {
            row->placeOrEvent = static_cast<int16_t>(place);
            row->ageOrResult = static_cast<int16_t>(table.Number(F_KOR_AGE_GROUP));
            for (int m = 0; m < 4; ++m)
                row->KorMed[m] = static_cast<uint8_t>(table.Number(F_KOR_MED1 + m));
            row->KorIdxGroup = table.Number(F_KOR_GROUP);
        } else {
            row->ageOrResult = static_cast<int16_t>(table.Number(F_KOR_RESULT));
            row->KorErPlace = static_cast<int16_t>(table.Number(F_KOR_EVENT_PLACE));
            table.Text(F_KOR_WHERE, row->KorWhere, sizeof row->KorWhere);
            row->placeOrEvent =
                static_cast<int16_t>(events != nullptr ? events->IndexOfKey(row->KorWhere) : -1);
            int packed = 0;
            // Values of 0 or less leave no gap: 0, 450, 0, 500 is stored as 450, 500.
            for (int p = 0; p < 10; ++p) {
                const int32_t value = table.Number(F_KOR_P1 + p);
                if (value > 0)
                    row->points[packed++] = value;
            }
        }
        rows_.Add();
    }
    // The detail rows by their ranking row, event and KorId; the event index is dropped after.
    const int32_t end = Count();
    const int32_t first = std::min(tableFirst, end); // the rows may have been lost to memory
    // Keeps the split inside this table's rows whatever the header says. With first 10 and end 30,
    // a count of 8 gives 18, and a count of 50 gives 30, which means no detail rows.
    const int32_t detailFirst = first + std::clamp(ranking, 0, end - first);
    std::sort(rows_.begin() + detailFirst, rows_.begin() + end,
              [](const KombiResultItem& a, const KombiResultItem& b) {
                  if (a.KorPosi != b.KorPosi)
                      return a.KorPosi < b.KorPosi;
                  if (a.placeOrEvent != b.placeOrEvent)
                      return a.placeOrEvent < b.placeOrEvent;
                  return a.KorId < b.KorId;
              });
    // The event index served only as a sort key. It is cleared so that a detail row does not seem
    // to have a place.
    for (int32_t i = detailFirst; i < end; ++i)
        rows_.SlotAt(static_cast<uint32_t>(i)).placeOrEvent = 0;
    tables_.push_back(TableRange{first, detailFirst, end});
    return true;
}

KombiResultItem* KombiResultList::ResultOfGroup(int32_t index, int32_t n)
{
    const KombiResultItem* group = RowAt(index);
    if (group == nullptr || n < 0)
        return nullptr;
    for (const TableRange& t : tables_) {
        if (index < t.first || index >= t.end)
            continue;
        // The search stays within the table of the ranking row, since another table may use the
        // same KorId. The test against Count() covers a list that has since become shorter than
        // the noted range.
        for (int32_t i = t.detailFirst; i < t.end && i < Count(); ++i) {
            KombiResultItem* row = RowAt(i);
            // n is counted down only on a match, so n = 2 passes over two matching rows and
            // returns the third.
            if (row->KorPosi == group->KorId && n-- == 0)
                return row;
        }
    }
    return nullptr;
}
