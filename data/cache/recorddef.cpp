// The record types and records of a discipline. See recorddef.h.
#include "data/cache/recorddef.h"

#include "base/appstate.h"
#include "base/mem/sort.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbfilter.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"

#include <cstring>

namespace {

// The relay mode of WkModeWB under which relay records keep their age.
constexpr int32_t kModeWbRelayAge = 21;

// sortRecords order: RecdOrder, then RecdInfo without case, ascending.
int compareTypes(const void* x, const void* y)
{
    const auto* a = static_cast<const RecordTypeItem*>(x);
    const auto* b = static_cast<const RecordTypeItem*>(y);
    // Both keys use the same sign, -1 when x has the larger value, so they run in the same
    // direction. Turning round one test alone would mix the directions.
    if (a->RecdOrder != b->RecdOrder)
        return a->RecdOrder > b->RecdOrder ? -1 : 1;
    return strCompareNoCase(a->RecdInfo, b->RecdInfo, kCompareAll) > 0 ? -1 : 1;
}

} // namespace

// The first group that matches either text decides, so a type with "DR" as info and "Welt" in its
// text gets level 1. Leaving off the first letter lets "eutsch" match both "Deutsch" and
// "deutsch".
int32_t recordLevel(const char* info, const char* text)
{
    const auto has = [](const char* s, const char* part) {
        return std::strstr(s, part) != nullptr;
    };
    if (has(info, "WR") || has(text, "Welt") || has(text, "World"))
        return 1;
    if (has(info, "ER") || has(text, "Europ"))
        return 2;
    if (has(info, "DR") || has(text, "eutsch") || has(text, "German"))
        return 3;
    return 0;
}

void CDataRecordDef::LoadTypes()
{
    types_.clear();
    // Leaves the "not loaded" value -1 at once, so a missing or empty table is not read again by
    // each TypeCount call.
    typeCount_ = 0;
    CacheTable base(TBL_WKBASE, nullptr);
    if (base.IsOpen()) {
        char text[96];
        int length = 0;
        // Nine characters and the terminator just fill filterText_. A longer text is left out
        // whole instead of being cut.
        if (meetGetBase(base.Slot(), MB_RECORD_FILTER, text, sizeof text, &length, nullptr,
                        nullptr) == 0 &&
            length <= 9)
            strCopyLimited(filterText_, text, sizeof filterText_);
    }
    CacheTable table(TBL_RECTYP, nullptr);
    for (int32_t r = 1; r <= table.Count(); ++r) {
        if (!table.Go(r))
            continue;
        RecordTypeItem t{};
        t.RecdType = static_cast<int16_t>(table.Number(RECD_TYPE));
        t.RecdShow = static_cast<int16_t>(table.Number(RECD_SHOW));
        t.RecdOrder = static_cast<int16_t>(table.Number(RECD_ORDER));
        t.RecdLV = static_cast<int16_t>(table.Number(RECD_LV));
        table.Text(RECD_INFO, t.RecdInfo, sizeof t.RecdInfo);
        // A type without RecdInfo could not name its record table, so it is dropped here.
        if (t.RecdType < 1 || t.RecdInfo[0] == 0)
            continue;
        table.Text(RECD_TEXT, t.RecdText, sizeof t.RecdText);
        table.Text(RECD_NATION, t.RecdNation, sizeof t.RecdNation);
        // The bit follows the table position r and not the sorted number, so a change of order
        // does not move it. Record 3 gets 4, and record 33 gets 1 again, like record 1. The shift
        // is unsigned because bit 31 would not fit a signed value.
        t.bit = t.RecdOrder <= 0 ? 0 : static_cast<int32_t>(1u << ((r - 1) % 32));
        t.level = recordLevel(t.RecdInfo, t.RecdText);
        types_.push_back(t);
    }
    if (!types_.empty())
        sortRecords(types_.data(), 0, static_cast<int32_t>(types_.size()), sizeof(RecordTypeItem),
                    compareTypes);
    // Numbers are given after sorting, so number n belongs to TypeAt(n - 1).
    for (size_t i = 0; i < types_.size(); ++i)
        types_[i].number = static_cast<int32_t>(i + 1);
    typeCount_ = static_cast<int32_t>(types_.size());
}

int32_t CDataRecordDef::TypeCount()
{
    if (typeCount_ < 0)
        LoadTypes();
    return typeCount_;
}

RecordTypeItem* CDataRecordDef::TypeAt(int32_t index)
{
    // TypeCount() loads the types on first use, and it runs before types_ is indexed.
    return index >= 0 && index < TypeCount() ? &types_[static_cast<size_t>(index)] : nullptr;
}

int32_t CDataRecordDef::LoadRecords(int32_t length, int32_t relayLegs, char stroke, char gender)
{
    if (TypeCount() == 0)
        return 0;
    ClearRecords();
    CDbFilter filter;
    filter.raw("RecLane=").number(appState.courseLength);
    filter.raw(" .AND. RecLage=").letter(stroke);
    filter.raw(" .AND. RecRelay=").number(relayLegs);
    filter.raw(" .AND. RecLength=").number(length).raw(" .AND. RecTime>0");
    // With 'X' no gender condition is added, and both genders come back, told apart by RecSex.
    if (gender != 'X')
        filter.raw(" .AND. RecSex=").letter(gender);
    if (!filter.ok())
        return 0;
    // For relays the age is multiplied by the legs: RecAge 25 with 4 legs gives 100. It stays 25
    // when evlAnyWithMode reports the relay-age mode, and for single starts the factor is 1.
    const int32_t factor = relayLegs >= 2 && evlAnyWithMode(kModeWbRelayAge) == 0 ? relayLegs : 1;
    for (RecordTypeItem& type : types_) {
        CacheTable table(type.RecdType > 1 ? TBL_REC_SHORT : TBL_REC, type.RecdInfo);
        if (!table.IsOpen())
            continue;
        for (int32_t r = dbSetQuery(table.Slot(), filter.expression(), "RecAge"); r > 0;
             r = dbQueryNext(table.Slot())) {
            const TableSlot* s = dbSlotInUse(table.Slot());
            if (s == nullptr || dbfDeleted(s->data))
                continue;
            const int32_t time = table.Number(REC_TIME);
            // The query lets kNoRecordTime through because it is greater than 0, so the
            // placeholder time is sorted out here.
            if (time <= 0 || time == kNoRecordTime)
                continue;
            const int32_t age = table.Number(REC_AGE) * factor;
            // Types without a bit or order give no rows, and RecdType 2 and 3 count only with an
            // age.
            if (type.bit == 0 || type.RecdOrder < 1 ||
                ((type.RecdType == 2 || type.RecdType == 3) && age == 0))
                continue;
            RecordTimeItem* row = records_.NextSlot();
            if (row == nullptr)
                break;
            // Points into types_, which is filled once and not changed afterwards, so the pointer
            // holds as long as this object.
            row->type = &type;
            row->RecTime = time;
            row->age = age;
            table.Text(REC_GENDER, row->RecSex, sizeof row->RecSex);
            records_.Add();
        }
        // Also reached when the loop stops for lack of memory, so the query does not stay set on
        // the table.
        dbDropQuery(table.Slot());
    }
    return RecordCount();
}
