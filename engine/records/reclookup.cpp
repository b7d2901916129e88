// The records of an event (see reclookup.h).
#include "engine/records/reclookup.h"

#include "base/appstate.h"
#include "base/text/text.h"
#include "data/cache/cachebase.h"
#include "data/cache/recorddef.h"
#include "data/events/eventlist.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbfilter.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <cstring>
#include <string>

namespace {

// Para meets keep a relay record's age as stored.
constexpr int32_t kModeWbPara = 21;
constexpr int32_t kRowGrowth = 30;

std::string fieldText(const CacheTable& table, int field, int size)
{
    std::string text(static_cast<size_t>(size), '\0');
    const int n = table.Text(field, text.data(), size);
    text.resize(static_cast<size_t>(n > 0 ? n : 0));
    return text;
}

// The event's filter on the record tables; empty when a letter cannot stand
// in a filter.
std::string recordFilter(const EventRow& event)
{
    CDbFilter filter;
    filter.raw("RecLane=").number(appState.courseLength);
    filter.raw(" .AND. RecSex=").letter(event.genderLetter);
    filter.raw(" .AND. RecLage=").letter(event.strokeLetter);
    filter.raw(" .AND. RecRelay=").number(event.legs > 1 ? event.legs : 0);
    filter.raw(" .AND. RecLength=").number(event.length).raw(" .AND. RecTime>0");
    return filter.ok() ? filter.expression() : "";
}

// A copy of the event at the index, without its lane list (owned by the
// event list); false when there is no such event.
bool copyEvent(int32_t eventIndex, EventRow* event)
{
    const EvlLocked events;
    const EventRow* row = events.at(eventIndex);
    if (row == nullptr)
        return false;
    *event = *row;
    event->laneList = nullptr;
    return true;
}

class RowWriter {
  public:
    explicit RowWriter(RowTextArray& list) : list_(list) {}

    RecordRow* next()
    {
        if (list_.rowCount >= list_.rowCapacity &&
            !arrRowTextAllocRows(&list_, list_.rowCapacity + kRowGrowth, sizeof(RecordRow)))
            return nullptr;
        auto* rows = static_cast<RecordRow*>(arrRowTextLockRows(&list_));
        RecordRow* row = rows + list_.rowCount;
        arrRowTextUnlockRows(&list_);
        return row;
    }
    int32_t text(const std::string& s)
    {
        const int32_t at = arrRowTextAddText(&list_, s.c_str());
        return at < 0 ? 0 : at;
    }

  private:
    RowTextArray& list_;
};

} // namespace

RowTextArray recCollectForEvent(int32_t eventIndex, bool withSplits)
{
    RowTextArray list;
    arrRowTextInit(&list);
    EventRow event{};
    if (!copyEvent(eventIndex, &event))
        return list;
    const std::string filter = recordFilter(event);
    CacheTable types(TBL_RECTYP, nullptr);
    if (!types.IsOpen() || types.Count() == 0 || filter.empty())
        return list;
    if (!arrRowTextAllocRows(&list, types.Count() + kRowGrowth, sizeof(RecordRow)) ||
        !arrRowTextAllocTexts(&list, withSplits ? 16384 : 8192)) {
        arrRowTextFree(&list);
        return list;
    }
    arrRowTextAddText(&list, ""); // offset 0 stands for "no text"
    const int32_t ageFactor = event.legs > 1 && evlAnyWithMode(kModeWbPara) == 0 ? event.legs : 1;
    RowWriter writer(list);
    for (int32_t r = 1; r <= types.Count(); ++r) {
        if (!types.Go(r))
            continue;
        RecordRow type{};
        type.kind = static_cast<int16_t>(types.Number(RECD_TYPE));
        type.show = static_cast<int16_t>(types.Number(RECD_SHOW));
        type.order = static_cast<int16_t>(types.Number(RECD_ORDER));
        const std::string info = fieldText(types, RECD_INFO, 8);
        const std::string name = fieldText(types, RECD_TEXT, 40);
        strCopyLimited(type.nation, fieldText(types, RECD_NATION, 8).c_str(), sizeof type.nation);
        type.typeBit = type.order < 1 ? 0u : 1u << ((r - 1) % 32);
        type.level = static_cast<int16_t>(recordLevel(info.c_str(), name.c_str()));
        if (info.empty())
            continue;
        CacheTable records(type.kind > 1 ? TBL_REC_SHORT : TBL_REC, info.c_str());
        if (!records.IsOpen() || records.Count() == 0)
            continue;
        type.infoText = writer.text(info);
        type.nameText = writer.text(name);
        const bool splitsStored = type.kind <= 1;
        for (int32_t n = dbSetQuery(records.Slot(), filter.c_str(), "RecAge"); n > 0;
             n = dbQueryNext(records.Slot())) {
            const TableSlot* s = dbSlotInUse(records.Slot());
            if (s == nullptr || dbfDeleted(s->data))
                continue;
            const int32_t time = records.Number(REC_TIME);
            if (time <= 0 || time == kNoRecordTime)
                continue;
            RecordRow* row = writer.next();
            if (row == nullptr)
                break;
            *row = type;
            row->time = time;
            row->age = static_cast<int16_t>(records.Number(REC_AGE) * ageFactor);
            const std::string sex = fieldText(records, REC_GENDER, 4);
            row->sex[0] = sex.empty() ? '\0' : sex[0];
            const std::string holder = fieldText(records, REC_NAME, 104);
            const std::string team = fieldText(records, REC_TEAM, 44);
            const std::string nation = fieldText(records, REC_NATION, 8);
            const std::string town = fieldText(records, REC_TOWN, 44);
            std::string date = fieldText(records, REC_DATE, 16);
            if (date.size() < 5)
                date.clear();
            row->holderText = writer.text(holder + "\t" + (team.empty() ? nation : team) + "\t" +
                                          town + "\t" + date);
            std::string quoted = "\"" + (holder.size() < 2 ? team : holder);
            if (!nation.empty())
                quoted += "/" + nation;
            quoted += "\",\"" + date + "\",\"" + town + "\"";
            row->quotedText = writer.text(quoted);
            if (withSplits && splitsStored) {
                std::string splits = fieldText(records, REC_SPLITS, 224);
                if (!splits.empty()) {
                    if (splits.back() != ';')
                        splits += ';';
                    row->splitsText = writer.text(splits);
                }
            }
            ++list.rowCount;
        }
        dbDropQuery(records.Slot());
    }
    return list;
}

std::string recKindNames(RowTextArray& list, uint32_t mask)
{
    std::string names;
    const auto* rows = static_cast<const RecordRow*>(arrRowTextLockRows(&list));
    const char* texts = arrRowTextLockTexts(&list);
    for (int32_t i = 0; rows && texts && i < list.rowCount; ++i) {
        const uint32_t bit = rows[i].typeBit;
        if (bit != 0 && (mask & bit) != bit)
            continue;
        mask &= ~bit;
        // A type without a bit qualifies for every mask, but is named once.
        const std::string name = texts + rows[i].infoText;
        if (bit == 0 && ("," + names + ",").find("," + name + ",") != std::string::npos)
            continue;
        if (!names.empty())
            names += ',';
        names += name;
    }
    arrRowTextUnlockTexts(&list);
    arrRowTextUnlockRows(&list);
    return names;
}

int recTimesForEvent(int32_t eventIndex, int32_t* times, int count)
{
    if (times == nullptr || count < 3)
        return 0;
    for (int i = 0; i < count; ++i)
        times[i] = 0;
    EventRow event{};
    if (!copyEvent(eventIndex, &event))
        return 0;
    if (event.genderLetter == 'X')
        return 0;
    CDataRecordDef records;
    records.LoadRecords(event.length, event.legs > 1 ? event.legs : 0, event.strokeLetter,
                        event.genderLetter);
    int found = 0;
    for (int32_t i = 0; i < records.RecordCount(); ++i) {
        const RecordTimeItem* r = records.RecordAt(i);
        const char* info = r->type->RecdInfo;
        int slot = -1;
        if (strCompareNoCase(info, "WR", kCompareAll) == 0)
            slot = 0;
        else if (strCompareNoCase(info, "DR", kCompareAll) == 0)
            slot = 1;
        else if (strCompareNoCase(info, "ER", kCompareAll) == 0)
            slot = 2;
        if (slot < 0)
            continue;
        times[slot] = r->RecTime;
        ++found;
    }
    return found;
}
