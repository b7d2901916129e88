// The protocol-row collections. See resultlist.h.
#include "data/cache/resultlist.h"

#include "base/appstate.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/people/athletecache.h"
#include "data/cache/cache.h"
#include "data/events/eventcache.h"
#include "db/tablefields.h"
#include "db/dbtable.h"

#include <algorithm>
#include <cstring>

namespace {

// Heats from this number on are no real heats.
constexpr int32_t kNoHeat = 9900;

// Used for the one-letter gender fields; an empty text gives 0.
char firstCharacter(const CacheTable& table, int field)
{
    char text[8];
    table.Text(field, text, sizeof text);
    return text[0];
}

// The athlete cache with its athletes linked to their clubs; null when it cannot be had.
CDataAthlete* linkedAthletes()
{
    CDataAthlete* athletes = cacheAthletes(true);
    // byClub sorts by athlete->team and takes a null team as "no club", so the links must be made
    // before the rows are sorted.
    if (athletes != nullptr)
        athletes->LinkTeams();
    return athletes;
}

// Calls read (event, table) on every record (not marked deleted) of the protocol table of
// every event in event order, or only of the event whose key equals key when one is given, after
// making room for its records in rows. Events whose table cannot be opened are passed over; read
// returns false to stop reading its table.
template <class Row, class Read>
void forEachProtocolRecord(const char* key, ItemArray<Row>& rows, Read read)
{
    CDataEvent* events = cacheEvents(true);
    // A null key and an empty key both mean every event.
    const bool oneEvent = key != nullptr && key[0] != 0;
    for (int32_t e = 0; events != nullptr && e < events->Count(); ++e) {
        EventItem* event = events->ItemAt(e);
        if (event == nullptr || (oneEvent && std::strcmp(event->WkNr, key) != 0))
            continue;
        CacheTable table(TBL_WP, event->WkNr);
        if (!table.IsOpen())
            continue;
        // Makes room table by table, so the rows of earlier events stay and the new ones follow
        // them.
        table.ReserveFor(rows);
        // Records count from 1, and those Go cannot reach are passed over. When read returns
        // false, only this table ends; the loop goes on with the next event.
        for (int32_t r = 1; r <= table.Count(); ++r)
            if (table.Go(r) && !read(event, table))
                break;
    }
}

} // namespace

int ResultRow::StatusText(char* out, int capacity) const
{
    if (out == nullptr || capacity <= 0)
        return 0;
    out[0] = 0;
    // The longest fixed text, "ohne Wertung", has 12 characters and needs 13 bytes with its
    // terminator. A smaller buffer gets an empty text, so no status is ever cut short.
    if (capacity <= 12)
        return 0;
    static const char* const kTexts[] = {nullptr,   "n.a.",      "Disq.",    "Abm.",
                                         "Aufgabe", "ausser K.", "Abm.o.EnM"};
    if (ProType == RESULT_VALID) {
        char time[kSwimTimeTextSize];
        swimTimeToText(appState.openWater, time, ProTime, 1);
        strTrim(time);
        return strCopyLimited(out, time, capacity);
    }
    // The array covers the types up to 6, so ProType 2 gives "Disq."; 7 and above share the last
    // text.
    const char* text = ProType < 7 ? kTexts[ProType] : "ohne Wertung";
    return strCopyLimited(out, text, capacity);
}

// --- ResultList --------------------------------------------------------------------

bool ResultList::Passes(const int32_t (&values)[6]) const
{
    // The order must match the array that Load builds: club, person, type, record, ENM, points.
    // Swapping entries on one side alone would test a value against the wrong filter.
    static const int32_t kKeys[6] = {RESULT_FILTER_CLUB, RESULT_FILTER_PERSON,
                                     RESULT_FILTER_TYPE, RESULT_FILTER_RECORD,
                                     RESULT_FILTER_ENM,  RESULT_FILTER_POINTS};
    // A key that is not set lets every value pass, and the keys that are set must all match.
    for (int k = 0; k < 6; ++k)
        if (HasKey(kKeys[k]) && !MatchNumber(kKeys[k], values[k]))
            return false;
    return true;
}

int32_t ResultList::Load(const char* key)
{
    forEachProtocolRecord(key, rows_, [this](EventItem* event, const CacheTable& table) {
        // The six filter values are read first, so a record that fails costs no slot and no
        // further reads. They are used again below to fill the row.
        const int32_t tested[6] = {table.Number(PRO_CLUB), table.Number(PRO_PERSON),
                                   table.Number(PRO_TYPE), table.Number(PRO_RECORD),
                                   table.Number(PRO_ENM),  table.Number(PRO_POINT)};
        // Returning true passes over this record only; false would end the whole table.
        if (!Passes(tested))
            return true;
        ResultRow* row = rows_.NextSlot();
        if (row == nullptr)
            return false;
        // The row keeps a pointer into the event cache, so that cache has to outlive the rows.
        row->event = event;
        row->ProIdxVer = tested[0];
        row->ProIdxPer = tested[1];
        row->ProType = static_cast<uint8_t>(tested[2]);
        row->ProRecord = tested[3];
        row->ProENM = static_cast<uint8_t>(tested[4]);
        row->ProPoint = tested[5];
        row->ProIdxRes = table.Number(PRO_RES);
        row->ProIdxAk = table.Number(PRO_AGE_GROUP);
        row->ProTime = table.Number(PRO_TIME);
        row->ProBemDq = table.Number(PRO_DQ_REMARK);
        row->ProHeat = table.Number(PRO_HEAT);
        row->ProLane = table.Number(PRO_LANE);
        row->ProZE = static_cast<uint8_t>(table.Number(PRO_ZE));
        row->ProNoRZ = static_cast<uint8_t>(table.Number(PRO_NO_RZ));
        row->ProPlace = table.Number(PRO_PLACE);
        row->ProMaxPlace = table.Number(PRO_MAX_PLACE);
        row->ProPlaceOpn = table.Number(PRO_PLACE_OPEN);
        row->ProAge = table.Number(PRO_AGE);
        row->ProMsPoint = table.Number(PRO_MS_POINT);
        row->ProRudoPkt = table.Number(PRO_RUDO);
        row->ProGes = firstCharacter(table, PRO_GENDER);
        row->ProWkGes = firstCharacter(table, PRO_EVENT_GENDER);
        row->ProUrk = static_cast<uint8_t>(table.Number(PRO_CERTIFICATE));
        row->ProUrkOut = static_cast<uint8_t>(table.Number(PRO_CERTIFICATE_OUT));
        row->ProInKW = table.Number(PRO_IN_KW);
        row->ProRT = table.Number(PRO_RT);
        row->Pro50m = table.Number(PRO_50M);
        int32_t* values[5] = {&row->ProVal1, &row->ProVal2, &row->ProVal3, &row->ProVal4,
                              &row->ProVal5};
        // Relies on the field numbers from PRO_VAL1 on being consecutive, as the medal loop does
        // from PRO_MED1 on.
        for (int v = 0; v < 5; ++v)
            *values[v] = table.Number(PRO_VAL1 + v);
        row->ProGroup = table.Number(PRO_GROUP);
        uint8_t* medals[4] = {&row->ProMed1, &row->ProMed2, &row->ProMed3, &row->ProMed4};
        for (int m = 0; m < 4; ++m)
            *medals[m] = static_cast<uint8_t>(table.Number(PRO_MED1 + m));
        row->ProDqSt = table.Number(PRO_DQ_STATE);
        row->ProWer = table.Number(PRO_WER);
        // The slot counts as a row only from here on, after all its fields are set.
        rows_.Add();
        return true;
    });
    if (rows_.Count() != 0)
        rows_.Resize(rows_.Count());
    CDataAthlete* athletes = linkedAthletes();
    // A row whose person is not found stays in the list with a null athlete, so users must test
    // the pointer.
    for (ResultRow& row : rows_)
        row.athlete = athletes != nullptr ? athletes->FindById(row.ProIdxPer) : nullptr;
    return Count();
}

// --- AthleteResultList ---------------------------------------------------------------

namespace {

int32_t eventOrder(const AthleteResultRow& row)
{
    return row.event != nullptr ? row.event->rowNumber : 0;
}

bool byEventAndHeat(const AthleteResultRow& a, const AthleteResultRow& b)
{
    // Rows of the same event and heat compare as equal, and the stable sort then keeps the order
    // they had.
    if (eventOrder(a) != eventOrder(b))
        return eventOrder(a) < eventOrder(b);
    return a.ProHeat < b.ProHeat;
}

// 0 club known, 1 athlete without club, 2 no athlete.
int clubRank(const AthleteResultRow& row)
{
    // The rank tells byClub which pointers it may follow: the team only at 0, the athlete at 0 and
    // 1.
    return row.athlete == nullptr ? 2 : (row.athlete->team == nullptr ? 1 : 0);
}

bool byClub(const AthleteResultRow& a, const AthleteResultRow& b)
{
    const int rankA = clubRank(a), rankB = clubRank(b);
    // Rows with a club come first, then athletes without one, then rows without an athlete.
    if (rankA != rankB)
        return rankA < rankB;
    if (rankA == 0) {
        const int c = strCompareNoCase(a.athlete->team->VerName.c_str(),
                                       b.athlete->team->VerName.c_str(), kCompareAll);
        if (c != 0)
            return c < 0;
    }
    if (rankA != 2) {
        int c =
            strCompareNoCase(a.athlete->PerName.c_str(), b.athlete->PerName.c_str(), kCompareAll);
        if (c == 0)
            c = strCompareNoCase(a.athlete->PerVorname.c_str(), b.athlete->PerVorname.c_str(),
                                 kCompareAll);
        if (c != 0)
            return c < 0;
        // Keeps two athletes of the same name apart, so the rows of one person stay together.
        if (a.athlete->PerId != b.athlete->PerId)
            return a.athlete->PerId < b.athlete->PerId;
    }
    // The rows of one athlete run in event order, then in load order. Rows without an athlete are
    // ordered by these two keys alone.
    if (eventOrder(a) != eventOrder(b))
        return eventOrder(a) < eventOrder(b);
    return a.loadIndex < b.loadIndex;
}

} // namespace

int32_t AthleteResultList::Load()
{
    cacheEvents(true);
    CDataAthlete* athletes = linkedAthletes();
    // Without athletes nothing is read. When there are some, a row whose own athlete is missing is
    // still kept, with a null pointer.
    if (athletes == nullptr || athletes->Count() == 0)
        return 0;
    forEachProtocolRecord(nullptr, rows_, [&](EventItem* event, const CacheTable& table) {
        AthleteResultRow* row = rows_.NextSlot();
        if (row == nullptr)
            return false;
        row->event = event;
        // Taken before Add, so it is the row's 0-based position in the list. SortByIndex needs it
        // to bring back the load order.
        row->loadIndex = Count();
        row->ProIdxRes = table.Number(PRO_RES);
        row->ProIdxPer = table.Number(PRO_PERSON);
        row->ProWer = table.Number(PRO_WER);
        row->ProTime = table.Number(PRO_TIME);
        row->ProBemDq = table.Number(PRO_DQ_REMARK);
        row->ProHeat = table.Number(PRO_HEAT);
        row->ProLane = table.Number(PRO_LANE);
        row->ProPlace = table.Number(PRO_PLACE);
        row->ProPoint = table.Number(PRO_POINT);
        row->ProDqSt = table.Number(PRO_DQ_STATE);
        row->ProUrk = table.Number(PRO_CERTIFICATE);
        row->ProType = static_cast<uint8_t>(table.Number(PRO_TYPE));
        row->ProENM = static_cast<uint8_t>(table.Number(PRO_ENM));
        row->ProGes = firstCharacter(table, PRO_GENDER);
        row->ProWkGes = firstCharacter(table, PRO_EVENT_GENDER);
        row->athlete = athletes->FindById(row->ProIdxPer);
        rows_.Add();
        return true;
    });
    if (rows_.Count() != 0)
        rows_.Resize(rows_.Count());
    NumberHeats();
    return Count();
}

// Numbers the heats across all events in event and heat order, then goes back to load order.
void AthleteResultList::NumberHeats()
{
    // The numbering compares each row only with the one before it, so rows of one heat must stand
    // next to each other.
    SortByEvent();
    int32_t counter = 0;
    int32_t currentHeat = 0;
    const EventItem* currentEvent = nullptr;
    bool inHeat = false;
    for (AthleteResultRow& row : rows_) {
        if (row.event != currentEvent) {
            currentEvent = row.event;
            // A new event always starts a new number, even when its first heat has the same
            // ProHeat as the last heat before it. Heats 1, 1, 2 of one event and heat 1 of the
            // next become 1, 1, 2, 3.
            inHeat = false;
        }
        // These rows get 0 and do not move the counter, so the next event goes on without a gap.
        // Sorting by heat puts them at the end of their event.
        if (row.ProHeat >= kNoHeat) {
            row.heatNumber = 0;
            continue;
        }
        // inHeat is needed besides the comparison: currentHeat starts at 0, and a first row with
        // heat 0 would otherwise get no number of its own.
        if (!inHeat || row.ProHeat != currentHeat) {
            ++counter;
            currentHeat = row.ProHeat;
            inHeat = true;
        }
        row.heatNumber = counter;
    }
    SortByIndex();
}

void AthleteResultList::SortByClub()
{
    std::stable_sort(rows_.begin(), rows_.end(), byClub);
    // The row order has changed, so stepping with RowAt(-1) begins again at the first row.
    cursor_ = -1;
}

void AthleteResultList::SortByIndex()
{
    std::sort(rows_.begin(), rows_.end(), [](const AthleteResultRow& a, const AthleteResultRow& b) {
        // Each row of a load has its own loadIndex, so no stable sort is needed here.
        return a.loadIndex < b.loadIndex;
    });
    cursor_ = -1;
}

void AthleteResultList::SortByEvent()
{
    std::stable_sort(rows_.begin(), rows_.end(), byEventAndHeat);
    cursor_ = -1;
}

AthleteResultRow* AthleteResultList::RowAt(int32_t index)
{
    // -1 steps to the next row and any other negative index gives null. With three rows the cursor
    // goes 0, 1, 2 and then stays at 3, past the end, until a sort resets it. Calls with a real
    // index do not move it.
    if (index == -1) {
        if (cursor_ < Count())
            ++cursor_;
        return rows_.At(static_cast<uint32_t>(cursor_));
    }
    return index >= 0 ? rows_.At(static_cast<uint32_t>(index)) : nullptr;
}
