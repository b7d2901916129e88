// Shared texts and rows of the result exports.
#include "export/resulttexts.h"

#include "base/appstate.h"
#include "base/mem/arrays.h"
#include "base/text/swimtime.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

// Turns the raw numbers of events, times and relay results into the texts and rows that the
// exports print. The functions keep no state of their own and hand back copies, so callers have no
// handle, lock or table slot to release. For a relay, the rows of expEventSplits are read once per
// event and then passed to expRelaySwimmers for each result.
std::string expEventText(int32_t index, int format)
{
    char text[256] = "";
    evlEventText(index, format, text, sizeof text);
    return text;
}

std::string expTimeText(int32_t time, int longForm)
{
    char text[kSwimTimeTextSize] = "";
    // Open water meets use format 11 in place of 10.
    swimTimeToText(appState.openWater ? 11 : 10, text, time, longForm);
    const std::string s(text);
    // Blanks are cut at both ends; a text of blanks alone becomes empty, as there is no first
    // character to count from.
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? std::string()
                                      : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

std::vector<SplitRow> expEventSplits(int32_t index)
{
    std::vector<SplitRow> splits;
    HandleArray array = qryEventSplitTimes(index, 0);
    // The rows are copied while the array is locked, then it is unlocked and freed, in that order.
    // If the lock gives nothing, the list stays empty and the array is still freed.
    if (const SplitRow* s = arrLockAs<SplitRow>(&array)) {
        splits.assign(s, s + array.count);
        arrUnlock(&array);
    }
    arrFree(&array);
    return splits;
}

std::vector<int32_t> expRelaySwimmers(const std::vector<SplitRow>& splits, int32_t result)
{
    std::vector<int32_t> swimmers;
    for (const SplitRow& s : splits)
        if (s.RzwRes == result && s.RzwPer > 0)
            swimmers.push_back(s.RzwPer);
    return swimmers;
}

std::optional<std::vector<ExpProtocolPick>>
expProtocolPicks(const char* key, const std::function<bool(const ExpProtocolPick&)>& keep)
{
    // A table that cannot be opened gives nullopt, while one in which no record passes gives an
    // empty list. Callers can tell the two apart.
    DbSlotGuard slot(TBL_WP, 0, 0, key);
    if (slot < 0)
        return std::nullopt;
    std::vector<ExpProtocolPick> picks;
    const int32_t n = dbRecordCount(slot);
    for (int32_t record = 1; record <= n; ++record) {
        ExpProtocolPick p;
        p.result = dbGetNumber(slot, record, PRO_RES);
        p.club = dbGetNumber(slot, record, PRO_CLUB);
        p.person = dbGetNumber(slot, record, PRO_PERSON);
        p.ageGroup = dbGetNumber(slot, record, PRO_AGE_GROUP);
        p.time = dbGetNumber(slot, record, PRO_TIME);
        // Only the low half is the place: a stored 0x10002 gives place 2.
        p.place = dbGetNumber(slot, record, PRO_PLACE) & 0xFFFF;
        p.recordBits = static_cast<uint32_t>(dbGetNumber(slot, record, PRO_RECORD));
        p.certificate = dbGetNumber(slot, record, PRO_CERTIFICATE);
        // keep is called with all fields filled in, so it may test each of them.
        if (keep(p))
            picks.push_back(p);
    }
    return picks;
}
