// The entry cache. See entrycache.h.
#include "data/cache/entrycache.h"

#include "data/people/athletecache.h"
#include "data/cache/cache.h"
#include "data/events/eventcache.h"
#include "db/tablefields.h"
#include "db/dbtable.h"

#include <cstring>
#include <memory>

namespace {

// Gathers the starts of one event or of all events into one flat array, taking an event's heats
// table when it opens and its entry list otherwise. Both sources fill the same item type, though
// each leaves some fields to the other. Items point into the event and athlete caches; the load
// cannot run without the first but can do without the second. The status functions turn an item's
// information bits into one label.
constexpr int32_t kNoTime = 2147483647; // a missing entry time in the tables

} // namespace

CacheText EntryItem::*const EntryItem::kTexts[1] = {&EntryItem::scoringGroupText};

int32_t CDataEntry::Load(const char* eventKey)
{
    CDataEvent* events = cacheEvents(true);
    CDataAthlete* athletes = cacheAthletes(true);
    if (athletes != nullptr)
        athletes->LinkTeams();
    if (events == nullptr)
        return 0;
    // A null key and an empty one both select every event.
    const bool oneEvent = eventKey != nullptr && eventKey[0] != '\0';
    char text[64];
    for (int32_t e = 0; e < events->Count(); ++e) {
        EventItem* event = events->ItemAt(e);
        if (event == nullptr || (oneEvent && std::strcmp(event->WkNr, eventKey) != 0))
            continue;
        // The heats when there are any, else the entry list.
        auto table = std::make_unique<CacheTable>(TBL_WR, event->WkNr);
        const bool heats = table->IsOpen();
        if (!heats)
            table = std::make_unique<CacheTable>(TBL_WM, event->WkNr);
        if (!table->IsOpen())
            continue;
        // When no room can be reserved the whole walk ends, but the starts gathered so far are
        // kept and finished below.
        if (!table->ReserveFor(items_))
            break;
        const int32_t records = table->Count();
        for (int32_t r = 1; r <= records; ++r) {
            if (!table->Go(r))
                continue;
            EntryItem* item = items_.NextSlot();
            if (item == nullptr)
                break;
            item->recordNumber = r;
            item->event = event;
            int32_t person;
            if (heats) {
                person = table->Number(RES_PERSON);
                item->entryTime = table->Number(RES_ENTRY_TIME);
                item->heat = table->Number(RES_HEAT);
                item->lane = table->Number(RES_LANE);
                item->info = table->Number(RES_INFO);
                table->Text(RES_SCORING_GROUP, text, sizeof text);
            } else {
                person = table->Number(MLI_PERSON);
                item->entryTime = table->Number(MLI_TIME);
                item->heat = table->Number(MLI_HEAT);
                item->place = table->Number(MLI_PLACE);
                item->info = table->Number(MLI_INFO);
                item->points = table->Number(MLI_POINTS);
                item->scoringNumber = table->Number(MLI_AGE_GROUP);
                table->Text(MLI_SCORING_GROUP, text, sizeof text);
            }
            item->scoringGroupText = Text(text);
            // The tables' mark for a missing time becomes 0, so that readers have one value to
            // test for both sources.
            if (item->entryTime == kNoTime)
                item->entryTime = 0;
            // Person 0 is not looked up, and without an athlete cache no start is linked to a
            // person.
            if (athletes != nullptr && person != 0)
                item->athlete = athletes->FindById(person);
            items_.Add();
        }
    }
    if (items_.Count() != 0)
        items_.Resize(items_.Count());
    CompactTexts();
    ResolveTexts();
    return Count();
}

const char* CDataEntry::StatusTextOf(int32_t info, bool longForm)
{
    // The order of the tests is the precedence, as several bits can be set at once: info 9 (8 + 1)
    // gives the withdrawal text, not the final, and info 6 (4 + 2) gives the flag marks. Flagged
    // and rejected entries read the same in both forms.
    if (info & ENTRY_FLAGGED)
        return " ! !";
    if (info & ENTRY_WITHDRAWN)
        return longForm ? "Abmeldung" : "Abm.";
    if (info & ENTRY_WITHDRAWN_NO_ENM)
        return longForm ? "Abmeldung" : "Abm.o.EnM";
    if (info & ENTRY_RESERVE)
        return longForm ? "Reserve" : "Res.";
    if (info & ENTRY_FINAL)
        return longForm ? "Finale" : "Fin.";
    if (info & ENTRY_REJECTED)
        return "abgelehnt";
    return "";
}

const char* CDataEntry::StatusText(const EntryItem* item, bool longForm)
{
    // A null item gives an empty text, so the result can be printed without a check.
    return item != nullptr ? StatusTextOf(item->info, longForm) : "";
}
