// Copying scorings between events and the combined-rankings setting.
#include "app/meet/scoringdef.h"

#include "data/events/eventlist.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "db/upgrade.h"

#include <string>
#include <vector>

bool scoringCopyMatches(int filter, const EventRow& s, const EventRow& o)
{
    const bool distance = s.legs == o.legs && s.length == o.length;
    const bool gender = s.genderCode == o.genderCode;
    const bool round = s.roundType == o.roundType;
    switch (filter) {
    case COPY_GENDER: return gender;
    case COPY_DISTANCE: return distance;
    case COPY_DISTANCE_GENDER: return distance && gender;
    case COPY_ROUND: return round;
    case COPY_ROUND_GENDER: return round && gender;
    case COPY_DISTANCE_ROUND_GENDER: return distance && round && gender;
    default: return true;
    }
}

int32_t scoringCopyMarkCandidates(int32_t sourceIndex, int filter)
{
    const EvlLocked list;
    const EventRow* source = list.at(sourceIndex);
    int32_t marked = 0;
    for (int32_t i = 0; i < list.count(); ++i) {
        EventRow& row = list[i];
        row.selected =
            source != nullptr && i != sourceIndex && scoringCopyMatches(filter, *source, row);
        marked += row.selected;
    }
    return marked;
}

int32_t scoringCopyToSelected(int sourceSlot)
{
    static const int kCopied[] = {WER_AK,       WER_MAX_PLACE, WER_NO_PLACE, WER_MED1,
                                  WER_MED1 + 1, WER_MED1 + 2,  WER_MED1 + 3, WER_NO_CERTIFICATE,
                                  WER_MW_COUNT, WER_MW_DEF};
    std::vector<std::string> targets;
    {
        const EvlLocked list;
        for (const EventRow& row : list)
            if (row.selected == 1 && row.key[0] != '\0')
                targets.emplace_back(row.key);
    }
    const int32_t count = dbRecordCount(sourceSlot);
    int32_t written = 0;
    for (const std::string& key : targets) {
        dbDeleteTableFiles(TBL_WW, key.c_str());
        DbSlotGuard target(TBL_WW, DB_OPEN_CREATE, 0, key.c_str());
        if (target < 0)
            continue;
        const int32_t position = evlNumberOfKey(key.c_str());
        for (int32_t n = 1; n <= count; ++n) {
            if (dbGoOrAppend(target, n) != n)
                break;
            DbRowWriter w(target, n);
            w.number(WER_ID, position);
            for (const int field : kCopied) {
                char text[256] = "";
                int32_t number = 0;
                dbReadField(sourceSlot, TBL_WW, n, field, text, sizeof text, &number);
                w.fieldText(TBL_WW, field, text, number);
            }
            if (!w.ok())
                break;
        }
        const bool complete = dbRecordCount(target) >= count;
        if (target.closeWritten() == 0 && complete)
            ++written;
    }
    return written;
}

bool kombiStoreWithDisq(bool checked)
{
    return meetSetValue(MS_KOMBI_WITH_DISQ, checked ? 2 : 1) == 1;
}

bool kombiWithDisq()
{
    int32_t value = 0;
    meetGetValue(MS_KOMBI_WITH_DISQ, &value);
    return value != 1;
}
