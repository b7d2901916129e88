// The age-group and scoring-group caches and their singletons. See
// agegroupcache.h.
#include "data/agegroupcache.h"

#include "base/text.h"
#include "data/cache.h"
#include "db/dbtable.h"

#include <utility>

namespace {

// wkak fields.
enum : int {
    F_AK_ID = 1,
    F_AK_TEXT = 2,
    F_AK_JHG_START = 3,
    F_AK_JHG_ENDE = 4,
    F_AK_TITEL_W = 5,
    F_AK_TITEL_M = 6,
    F_AK_WGROUP = 7,
    F_AK_ZAEHLER = 8,
};

// wkwgrp fields.
enum : int {
    F_WGRP_ID = 1,
    F_WGRP_SHORT = 2,
    F_WGRP_NAME = 3,
};

// ResolveItems and UnresolveItems walk this list, so a CacheText that Load fills but that is
// missing here would never get its pointer and would read as empty.
constexpr CacheText AgeGroupItem::*kAgeGroupTexts[] = {
    &AgeGroupItem::AkText, &AgeGroupItem::AkTitelW, &AgeGroupItem::AkTitelM,
    &AgeGroupItem::AkWGroup};
// The index is the view number: 0 table order, 1 by id, 2 by name. ItemByOrder(0, 2) reads
// positionByName of the item at array position 0 and returns the item that this position names.
constexpr int32_t AgeGroupItem::*kAgeGroupColumns[] = {
    &AgeGroupItem::tableIndex, &AgeGroupItem::positionById, &AgeGroupItem::positionByName};

constexpr CacheText GroupItem::*kGroupTexts[] = {&GroupItem::WGrpShort, &GroupItem::WGrpName};
constexpr int32_t GroupItem::*kGroupColumns[] = {&GroupItem::tableIndex, &GroupItem::positionById,
                                                 &GroupItem::positionByName};

// Owned here and handed out as plain pointers, which end with the instance when the getter is
// called with false.
std::unique_ptr<CDataAgeGroup> g_ageGroups;
std::unique_ptr<CDataGroups> g_groups;

// Order of the name views. It reads the resolved text, so it is of use only after ResolveTexts;
// equal names give false both ways, as std::sort demands.
bool lessNoCase(const CacheText& a, const CacheText& b)
{
    return strCompareNoCase(a.c_str(), b.c_str(), kCompareAll) < 0;
}

} // namespace

// --- age groups ------------------------------------------------------------------

void CDataAgeGroup::ResolveTexts()
{
    ResolveItems(items_, kAgeGroupTexts);
}

int CDataAgeGroup::UnresolveTexts()
{
    return UnresolveItems(items_, kAgeGroupTexts);
}

void CDataAgeGroup::Clear()
{
    items_.Clear();
    // The remembered array position belongs to the items just dropped.
    last_.Forget();
    ResetTexts();
    // Without this the next ResolveTexts would return at once and leave the freshly loaded texts
    // as bare offsets.
    SetResolved(false);
}

int32_t CDataAgeGroup::Load()
{
    Clear();
    CacheTable table(TBL_WKAK, nullptr);
    if (!table.IsOpen())
        return 0;
    const int32_t records = table.Count();
    // The record count is an upper bound, since rows may still be skipped below.
    if (!items_.Resize(items_.Count() + static_cast<uint32_t>(records)))
        return 0;
    char text[64];
    for (int32_t r = 1; r <= records; ++r) {
        if (!table.Go(r))
            continue;
        const int32_t id = table.Number(F_AK_ID);
        // Lookups treat ids of 0 or less as no id, so such a row could never be found; it is
        // reported and passed over.
        if (id < 1) {
            table.ReportBadId(r, "AkId", id);
            continue;
        }
        AgeGroupItem* item = items_.NextSlot();
        // When memory runs out, the rows read so far are kept and still get their texts and views.
        if (item == nullptr)
            break;
        // Taken before Add, so it counts accepted rows from 0: with record 2 of 3 deleted, record
        // 3 gets tableIndex 1 but recordNumber 3.
        item->tableIndex = static_cast<int32_t>(items_.Count());
        item->recordNumber = r;
        item->AkId = id;
        item->AkJhgStart = table.Number(F_AK_JHG_START);
        item->AkJhgEnde = table.Number(F_AK_JHG_ENDE);
        // Keeps the pair ascending whichever way it was entered: 2010 and 2008 become 2008 and
        // 2010.
        if (item->AkJhgStart > item->AkJhgEnde)
            std::swap(item->AkJhgStart, item->AkJhgEnde);
        item->AkZaehler = table.Number(F_AK_ZAEHLER);
        table.Text(F_AK_TEXT, text, sizeof text);
        // Text copies the buffer into the pool, so the next field can reuse it.
        item->AkText = Text(text);
        table.Text(F_AK_TITEL_W, text, sizeof text);
        item->AkTitelW = Text(text);
        table.Text(F_AK_TITEL_M, text, sizeof text);
        item->AkTitelM = Text(text);
        table.Text(F_AK_WGROUP, text, sizeof text);
        item->AkWGroup = Text(text);
        // The slot counts as an item only from here on.
        items_.Add();
    }
    // Compacting precedes resolving because resolved items point into the pool, and shrinking it
    // may move the texts.
    CompactTexts();
    ResolveTexts();
    cacheBuildView(items_, &AgeGroupItem::positionById,
                   [](const AgeGroupItem& a, const AgeGroupItem& b) { return a.AkId < b.AkId; });
    // Must follow ResolveTexts, as the order compares the texts themselves.
    cacheBuildView(items_, &AgeGroupItem::positionByName,
                   [](const AgeGroupItem& a, const AgeGroupItem& b) {
                       return lessNoCase(a.AkText, b.AkText);
                   });
    return Count();
}

AgeGroupItem* CDataAgeGroup::ItemByOrder(int32_t position, int view)
{
    return cacheItemByOrder(items_, position, view, kAgeGroupColumns);
}

AgeGroupItem* CDataAgeGroup::FindById(int32_t akId)
{
    return cacheFindById(items_, &AgeGroupItem::AkId, &AgeGroupItem::positionById, last_, akId);
}

CDataAgeGroup* cacheAgeGroups(bool create)
{
    // Dependents go before the data they refer to, the order that cacheReleaseAll keeps too; with
    // create true they are left alone.
    if (!create)
        cacheClassifications(false); // it refers to the age groups
    return cacheSingleton(g_ageGroups, create);
}

// --- scoring groups --------------------------------------------------------------

void CDataGroups::ResolveTexts()
{
    ResolveItems(items_, kGroupTexts);
}

int CDataGroups::UnresolveTexts()
{
    return UnresolveItems(items_, kGroupTexts);
}

void CDataGroups::Clear()
{
    items_.Clear();
    last_.Forget();
    ResetTexts();
    // Lets the ResolveTexts at the end of the next Load do its work.
    SetResolved(false);
}

int32_t CDataGroups::Load()
{
    Clear();
    CacheTable table(TBL_WKWGRP, nullptr);
    if (!table.IsOpen())
        return 0;
    const int32_t records = table.Count();
    if (!items_.Resize(items_.Count() + static_cast<uint32_t>(records)))
        return 0;
    char text[64];
    for (int32_t r = 1; r <= records; ++r) {
        if (!table.Go(r))
            continue;
        const int32_t id = table.Number(F_WGRP_ID);
        if (id < 1) {
            table.ReportBadId(r, "WGrpID", id);
            continue;
        }
        // A group without a short name is skipped without a report, before a slot is taken. The
        // buffer keeps the short name until it is stored below.
        if (table.Text(F_WGRP_SHORT, text, sizeof text) == 0)
            continue;
        GroupItem* item = items_.NextSlot();
        if (item == nullptr)
            break;
        item->tableIndex = static_cast<int32_t>(items_.Count());
        item->recordNumber = r;
        item->WGrpID = id;
        item->WGrpShort = Text(text);
        table.Text(F_WGRP_NAME, text, sizeof text);
        item->WGrpName = Text(text);
        items_.Add();
    }
    // Same order as for the age groups: compact, resolve, then build the views, of which the name
    // view needs the texts.
    CompactTexts();
    ResolveTexts();
    cacheBuildView(items_, &GroupItem::positionById,
                   [](const GroupItem& a, const GroupItem& b) { return a.WGrpID < b.WGrpID; });
    cacheBuildView(items_, &GroupItem::positionByName, [](const GroupItem& a, const GroupItem& b) {
        return lessNoCase(a.WGrpName, b.WGrpName);
    });
    return Count();
}

GroupItem* CDataGroups::ItemByOrder(int32_t position, int view)
{
    return cacheItemByOrder(items_, position, view, kGroupColumns);
}

GroupItem* CDataGroups::FindById(int32_t groupId)
{
    return cacheFindById(items_, &GroupItem::WGrpID, &GroupItem::positionById, last_, groupId);
}

// A linear scan in array order without regard to case: there is no view by short name, and of
// several equal ones the first wins. The texts must be resolved.
GroupItem* CDataGroups::FindByShort(const char* text)
{
    if (text == nullptr || text[0] == 0)
        return nullptr;
    for (GroupItem& item : items_)
        if (strCompareNoCase(item.WGrpShort.c_str(), text, kCompareAll) == 0)
            return &item;
    return nullptr;
}

CDataGroups* cacheGroups(bool create)
{
    return cacheSingleton(g_groups, create);
}
