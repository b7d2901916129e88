// The scoring cache and its singleton. See classificationcache.h.
#include "data/people/classificationcache.h"

#include "data/events/agegroupcache.h"
#include "data/cache/cache.h"
#include "data/events/eventcache.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <cstring>
#include <memory>
#include <utility>

namespace {

// The numeric fields in item order with their field numbers.
constexpr std::pair<int32_t ClassificationItem::*, int> kNumbers[] = {
    {&ClassificationItem::WerAK, 2},        {&ClassificationItem::WerPflicht, 3},
    {&ClassificationItem::WerMaxPl, 4},     {&ClassificationItem::WerRicht, 5},
    {&ClassificationItem::WerRekord1, 6},   {&ClassificationItem::WerRekord2, 7},
    {&ClassificationItem::WerRekord3, 8},   {&ClassificationItem::Wer1000, 9},
    {&ClassificationItem::WerJhgStart, 10}, {&ClassificationItem::WerJhgEnd, 11},
    {&ClassificationItem::WerNoPlace, 12},  {&ClassificationItem::WerZusatz1, 13},
    {&ClassificationItem::WerZusatz2, 14},  {&ClassificationItem::WerZusatz3, 15},
    {&ClassificationItem::WerMed1, 16},     {&ClassificationItem::WerMed2, 17},
    {&ClassificationItem::WerMed3, 18},     {&ClassificationItem::WerMed4, 19},
    {&ClassificationItem::WerMW, 20},       {&ClassificationItem::WerMwAnz, 22},
    {&ClassificationItem::WerEnm, 24},      {&ClassificationItem::WerNoUrk, 25},
};

std::unique_ptr<CDataClassification> g_classifications;

// The range fields hold either ages or birth years; 1 to 999 is taken as an age. 0 and 1000 are
// neither, and AgeMin treats them as an open start.
bool isAge(int32_t value)
{
    return value >= 1 && value <= 999;
}

} // namespace

CacheText ClassificationItem::*const ClassificationItem::kTexts[2] = {
    &ClassificationItem::WerWGroup, &ClassificationItem::WerMwDef};

void CDataClassification::Clear()
{
    ClearItems();
}

// Collects the scoring rows of all events, or of the one whose WkNr equals eventKey; a null or
// empty key means all. The items point to entries of the event and age group caches, so they
// depend on those staying loaded.
int32_t CDataClassification::Load(const char* eventKey)
{
    CDataAgeGroup* ageGroups = cacheAgeGroups(true);
    CDataEvent* events = cacheEvents(true);
    Clear();
    const bool oneEvent = eventKey != nullptr && eventKey[0] != 0;
    for (int32_t e = 0; e < events->Count(); ++e) {
        EventItem* event = events->ItemAt(e);
        if (oneEvent && std::strcmp(event->WkNr, eventKey) != 0)
            continue;
        CacheTable table(TBL_WW, event->WkNr);
        if (!table.IsOpen()) {
            // An event whose scoring table does not open still gets one item, with age group
            // number 1, so that it is represented in the list.
            ClassificationItem* item = items_.NextSlot();
            if (item == nullptr)
                break;
            item->WerAK = 1;
            item->event = event;
            items_.Add();
            continue;
        }
        const int32_t records = table.Count();
        for (int32_t i = 1; i <= records; ++i) {
            if (!table.Go(i))
                continue;
            ClassificationItem* item = items_.NextSlot();
            if (item == nullptr)
                break;
            // tableIndex counts from 0, the other two from 1, and all three begin again with each
            // event. A record that cannot be read leaves a gap: after records 1 and 3 the scoring
            // numbers are 1 and 3.
            item->tableIndex = i - 1;
            item->recordNumber = i;
            item->scoringNumber = i;
            for (const auto& [member, field] : kNumbers)
                item->*member = table.Number(field);
            // Puts the smaller value first, so 2010 and 2008 become 2008 to 2010. AgeMax and
            // AgeMin rely on this: with birth years, the start belongs to the oldest.
            if (item->WerJhgStart > item->WerJhgEnd)
                std::swap(item->WerJhgStart, item->WerJhgEnd);
            item->WerWGroup = ReadText(table, WER_SCORING_GROUP);
            item->WerMwDef = ReadText(table, WER_MW_DEF);
            item->event = event;
            items_.Add();
        }
    }
    CompactTexts();
    ResolveTexts();
    // The age groups are looked up in a pass of their own, when all items are in place.
    for (ClassificationItem& item : items_)
        item.ageGroup = ageGroups->FindById(item.WerAK);
    return Count();
}

ClassificationItem* CDataClassification::ItemByOrder(int32_t position, int view)
{
    // Views -1, 0 and 1 are accepted and all give the load order. A negative position is refused
    // before the cast below.
    if (position < 0 || view < -1 || view > 1)
        return nullptr;
    return items_.At(static_cast<uint32_t>(position));
}

// Scoring numbers are unique only within one event; with several events loaded this returns the
// match of the earliest one in load order.
ClassificationItem* CDataClassification::FindById(int32_t scoringNumber)
{
    for (ClassificationItem& item : items_)
        if (item.scoringNumber == scoringNumber)
            return &item;
    return nullptr;
}

// Ages 10 to 12 give 12. Birth years 2008 to 2010 with year 2024 give 2024 - 2008 = 16. A start
// more than 300 years back, such as 0, means no upper limit and gives -1.
int32_t CDataClassification::AgeMax(const ClassificationItem& item, int32_t year)
{
    if (isAge(item.WerJhgEnd))
        return item.WerJhgEnd;
    if (item.WerJhgStart < year - 300)
        return -1;
    return year - item.WerJhgStart;
}

int32_t CDataClassification::AgeMin(const ClassificationItem& item, int32_t year)
{
    if (isAge(item.WerJhgStart))
        return item.WerJhgStart;
    // The youngest are those born in the end year: 2008 to 2010 with year 2024 gives 2024 - 2010 =
    // 14.
    if (item.WerJhgStart >= year - 300)
        return year - item.WerJhgEnd;
    // An open start with end year 2010 gives 14 in 2024, while AgeMax gives -1: 14 and older. With
    // an end of 12, an age, this gives -1 and AgeMax 12: up to 12.
    if (item.WerJhgStart == 0 || item.WerJhgStart == 1000)
        return item.WerJhgEnd >= year - 300 ? year - item.WerJhgEnd : -1;
    return -1;
}

CDataClassification* cacheClassifications(bool create)
{
    return cacheSingleton(g_classifications, create);
}
