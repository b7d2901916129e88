// The age-group and scoring-group caches and their singletons. See
// agegroupcache.h.
#include "data/events/agegroupcache.h"

#include "base/text/text.h"
#include "data/cache/cache.h"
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

std::unique_ptr<CDataAgeGroup> g_ageGroups;
std::unique_ptr<CDataGroups> g_groups;

bool lessNoCase(const CacheText& a, const CacheText& b)
{
    return strCompareNoCase(a.c_str(), b.c_str(), kCompareAll) < 0;
}

} // namespace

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
    LoadRows(TBL_WKAK, F_AK_ID, "AkId", [this](const CacheTable& table, AgeGroupItem& item) {
        item.AkJhgStart = table.Number(F_AK_JHG_START);
        item.AkJhgEnde = table.Number(F_AK_JHG_ENDE);
        if (item.AkJhgStart > item.AkJhgEnde)
            std::swap(item.AkJhgStart, item.AkJhgEnde);
        item.AkZaehler = table.Number(F_AK_ZAEHLER);
        item.AkText = ReadText(table, F_AK_TEXT);
        item.AkTitelW = ReadText(table, F_AK_TITEL_W);
        item.AkTitelM = ReadText(table, F_AK_TITEL_M);
        item.AkWGroup = ReadText(table, F_AK_WGROUP);
        return true;
    });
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
    if (!create)
        cacheClassifications(false); // it refers to the age groups
    return cacheSingleton(g_ageGroups, create);
}

// --- scoring groups --------------------------------------------------------------

int32_t CDataGroups::Load()
{
    LoadRows(TBL_WKWGRP, F_WGRP_ID, "WGrpID", [this](const CacheTable& table, GroupItem& item) {
        char text[64];
        if (table.Text(F_WGRP_SHORT, text, sizeof text) == 0)
            return false;
        item.WGrpShort = Text(text);
        item.WGrpName = ReadText(table, F_WGRP_NAME);
        return true;
    });
    cacheBuildView(items_, &GroupItem::positionById,
                   [](const GroupItem& a, const GroupItem& b) { return a.WGrpID < b.WGrpID; });
    cacheBuildView(items_, &GroupItem::positionByName, [](const GroupItem& a, const GroupItem& b) {
        return lessNoCase(a.WGrpName, b.WGrpName);
    });
    return Count();
}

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
