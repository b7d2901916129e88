// The age-group and scoring-group caches and their singletons. See
// agegroupcache.h.
#include "data/events/agegroupcache.h"

#include "base/text/text.h"
#include "data/cache/cache.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <utility>

namespace {

// Both pointers start out empty; cacheAgeGroups and cacheGroups hand them to cacheSingleton.
std::unique_ptr<CDataAgeGroup> g_ageGroups;
std::unique_ptr<CDataGroups> g_groups;

// Strictly less, so texts that differ just in case rank as equal, as a sort order requires. It
// reads through c_str() and is therefore used after LoadRows has returned, not while texts are
// still being added to a pool whose buffer can move.
bool lessNoCase(const CacheText& a, const CacheText& b)
{
    return strCompareNoCase(a.c_str(), b.c_str(), kCompareAll) < 0;
}

} // namespace

// Names every CacheText member of the struct. A text field added there belongs here too, with the
// array bound raised in the header.
CacheText AgeGroupItem::*const AgeGroupItem::kTexts[4] = {
    &AgeGroupItem::AkText, &AgeGroupItem::AkTitelW, &AgeGroupItem::AkTitelM,
    &AgeGroupItem::AkWGroup};
int32_t AgeGroupItem::*const AgeGroupItem::kColumns[3] = {
    &AgeGroupItem::tableIndex, &AgeGroupItem::positionById, &AgeGroupItem::positionByName};
int32_t AgeGroupItem::*const AgeGroupItem::kId = &AgeGroupItem::AkId;

CacheText GroupItem::*const GroupItem::kTexts[2] = {&GroupItem::WGrpShort, &GroupItem::WGrpName};
int32_t GroupItem::*const GroupItem::kColumns[3] = {
    &GroupItem::tableIndex, &GroupItem::positionById, &GroupItem::positionByName};
int32_t GroupItem::*const GroupItem::kId = &GroupItem::WGrpID;

// --- age groups ------------------------------------------------------------------

int32_t CDataAgeGroup::Load()
{
    LoadRows(TBL_WKAK, AK_ID, "AkId", [this](const CacheTable& table, AgeGroupItem& item) {
        item.AkJhgStart = table.Number(AK_FIRST_YEAR);
        item.AkJhgEnde = table.Number(AK_LAST_YEAR);
        // A range stored as 2012 to 2008 becomes 2008 to 2012, so users of the item can rely on
        // start <= end.
        if (item.AkJhgStart > item.AkJhgEnde)
            std::swap(item.AkJhgStart, item.AkJhgEnde);
        item.AkZaehler = table.Number(AK_COUNTER);
        item.AkText = ReadText(table, AK_TEXT);
        item.AkTitelW = ReadText(table, AK_TITLE_W);
        item.AkTitelM = ReadText(table, AK_TITLE_M);
        item.AkWGroup = ReadText(table, AK_SCORING_GROUP);
        return true;
    });
    // The views are built once all rows are in, because each ranks the complete set of items.
    cacheBuildView(items_, &AgeGroupItem::positionById,
                   [](const AgeGroupItem& a, const AgeGroupItem& b) { return a.AkId < b.AkId; });
    cacheBuildView(items_, &AgeGroupItem::positionByName,
                   [](const AgeGroupItem& a, const AgeGroupItem& b) {
                       return lessNoCase(a.AkText, b.AkText);
                   });
    return Count();
}

CDataAgeGroup* cacheAgeGroups(bool create)
{
    // The classifications go first, since they would otherwise be left referring to age groups
    // that no longer exist.
    if (!create)
        cacheClassifications(false); // it refers to the age groups
    return cacheSingleton(g_ageGroups, create);
}

// --- scoring groups --------------------------------------------------------------

int32_t CDataGroups::Load()
{
    LoadRows(TBL_WKWGRP, WGRP_ID, "WGrpID", [this](const CacheTable& table, GroupItem& item) {
        char text[64];
        // Returning false rejects the row, so every loaded group has a short name for FindByShort
        // to compare.
        if (table.Text(WGRP_SHORT, text, sizeof text) == 0)
            return false;
        item.WGrpShort = Text(text);
        item.WGrpName = ReadText(table, WGRP_NAME);
        return true;
    });
    cacheBuildView(items_, &GroupItem::positionById,
                   [](const GroupItem& a, const GroupItem& b) { return a.WGrpID < b.WGrpID; });
    cacheBuildView(items_, &GroupItem::positionByName, [](const GroupItem& a, const GroupItem& b) {
        return lessNoCase(a.WGrpName, b.WGrpName);
    });
    return Count();
}

// Scans the items in array order, so the first of several equal short names wins; "ab" finds "AB".
GroupItem* CDataGroups::FindByShort(const char* text)
{
    if (text == nullptr || text[0] == 0)
        return nullptr;
    for (GroupItem& item : items_)
        if (strCompareNoCase(item.WGrpShort.c_str(), text, kCompareAll) == 0)
            return &item;
    return nullptr;
}

// Unlike cacheAgeGroups, this releases no other cache first.
CDataGroups* cacheGroups(bool create)
{
    return cacheSingleton(g_groups, create);
}
