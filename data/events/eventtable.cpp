// The wkdef services of the event list: fields read and written straight in
// wkdef, completing and repairing its rows, finding an event by its
// discipline, and lane lists. See eventlist.h.
#include "base/appstate.h"
#include "base/container/container.h"
#include "base/seams/clock.h"
#include "base/text/number.h"
#include "base/text/text.h"
#include "base/seams/uiservices.h"
#include "data/events/eventlist.h"
#include "data/events/eventlist_int.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/runtables.h"
#include "db/dbtable.h"
#include "db/transfer.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace {

// wkdef opened for one call, positioned on an existing record.
class WkdefRecord {
  public:
    explicit WkdefRecord(int32_t record)
    {
        slot_ = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
        ok_ = slot_ >= 0 && record >= 1 && record <= dbRecordCount(slot_) &&
              dbGoRecord(slot_, record, 0, 0) == record;
        record_ = record;
    }
    ~WkdefRecord()
    {
        if (slot_ >= 0)
            (void)dbCloseTable(slot_); // a failed write is told by the engine's box
    }
    WkdefRecord(const WkdefRecord&) = delete;
    WkdefRecord& operator=(const WkdefRecord&) = delete;

    bool ok() const { return ok_; }
    int32_t num(int field) const
    {
        int32_t value = 0;
        dbReadNumber(slot_, -2, field, &value);
        return value;
    }
    // The trimmed text, at most size - 1 characters.
    void text(int field, char* buffer, int size) const
    {
        dbReadText(slot_, -2, field, buffer, size);
        strTrim(buffer);
    }
    // The record is current, so a write always reaches it; a failure to
    // store it shows when the table is closed, where the engine reports it.
    void writeNumber(int field, int32_t value) const
    {
        (void)dbWriteNumber(slot_, record_, field, value);
    }
    void writeText(int field, const char* value) const
    {
        (void)dbWriteText(slot_, record_, field, value); // as writeNumber()
    }

  private:
    int slot_ = -1;
    int32_t record_ = 0;
    bool ok_ = false;
};

// The letter column (field 1) of record n of a vocabulary table, or a blank
// when n lies outside the table or the letter is empty.
char letterOf(int slot, int32_t n)
{
    if (slot < 0 || n < 1 || n > dbRecordCount(slot))
        return ' ';
    char letter[4] = "";
    dbReadText(slot, n, DF_LETTER, letter, sizeof letter);
    return letter[0] ? letter[0] : ' ';
}

// The split count that WkzNumZW gets for the event.
int32_t splitCountOf(int32_t count, int32_t length, char strokeLetter)
{
    const EventListSettings& s = evlSettings();
    if (count >= 2) {
        if (s.poolLength > 0 && (appState.timingKind == 3 || (length / s.poolLength) % 2 == 0))
            return length == 50 ? count - 1 : (count * length - 100) / 100;
        return 0;
    }
    if (s.meetTypeCopy != 3 && length > 100 &&
        (length >= 400 || (strokeLetter != 'L' && strokeLetter != 'l')))
        return (length - 100) / 100;
    return 0;
}

// Completes one record positioned in slot: defaults, WkzWSV and WkzNumZW.
void completeRecord(int slot, int32_t record, int strokes, int genders)
{
    auto num = [&](int field) {
        int32_t value = 0;
        dbReadNumber(slot, -2, field, &value);
        return value;
    };
    static const int kAtLeastOne[] = {WK_ABS,      WK_LAUF_TYP, WK_LAUF_SETZ, WK_LAUF_INV,
                                      WK_LAUF_NUM, WK_DOUBLE,   WK_MODE_ZM,   WK_MODE_WB};
    std::vector<int> raise;
    for (int field : kAtLeastOne)
        if (num(field) <= 0)
            raise.push_back(field);
    const int32_t count = num(WK_ANZAHL);
    const int32_t length = num(WK_LAENGE);
    const char stroke = letterOf(strokes, num(WK_VW_STR));
    const char gender = letterOf(genders, num(WK_VW_GES));

    // The record is current (see WkdefRecord on writes to it).
    DbRowWriter w(slot, record);
    for (int field : raise)
        w.number(field, 1);
    if (!raise.empty())
        w.number(WK_PAUSE_L, 30)
            .number(WK_PAUSE_W, 1)
            .number(WK_URK_MIN_Z, 0)
            .number(WK_URK_MIN_N, 1);
    char wsv[48];
    if (count < 2)
        std::snprintf(wsv, sizeof wsv, "%ld %c %c", static_cast<long>(length), stroke, gender);
    else
        std::snprintf(wsv, sizeof wsv, "%ld*%ld %c %c", static_cast<long>(count),
                      static_cast<long>(length), stroke, gender);
    w.text(WK_WSV, wsv).number(WK_NUM_ZW, splitCountOf(count, length, stroke));
}

// Why a wkdef record positioned in slot cannot be kept.
struct Defects {
    bool noKey;
    bool noLength; // discipline type 1 without a length
    bool noSession;
};

Defects defectsOf(int slot)
{
    char key[16];
    dbReadText(slot, -2, WK_NR, key, sizeof key);
    strTrim(key);
    int32_t type = 0, length = 0, session = 0;
    dbReadNumber(slot, -2, WK_MODE_ZM, &type);
    dbReadNumber(slot, -2, WK_LAENGE, &length);
    dbReadNumber(slot, -2, WK_ABS, &session);
    return {key[0] == 0, (type == 0 || type == 1) && length <= 0, session <= 0};
}

// "WK 12 (100 F M)" of the record positioned in slot, or its number
// without a key.
std::string describeRecord(int slot, int32_t record)
{
    char key[16];
    char wsv[32];
    dbReadText(slot, -2, WK_NR, key, sizeof key);
    dbReadText(slot, -2, WK_WSV, wsv, sizeof wsv);
    strTrim(key);
    strTrim(wsv);
    std::string text = key[0] ? "WK " + std::string(key) : "Satz " + std::to_string(record);
    if (wsv[0])
        text += " (" + std::string(wsv) + ")";
    return text;
}

// Tells the operator which events the repair deleted.
void reportDeleted(const std::vector<std::string>& deleted)
{
    constexpr size_t kMaxText = 700;
    std::string list;
    for (const std::string& d : deleted) {
        if (list.size() + d.size() > kMaxText) {
            list += ", ...";
            break;
        }
        list += (list.empty() ? "" : ", ") + d;
    }
    msgBoxFormat(MSGF_INFO, 20118, 0, static_cast<long>(deleted.size()), list.c_str());
}

} // namespace

// --- reading and writing single fields --------------------------------------------------------

int evlSetHeatCount(int32_t record, int32_t heats)
{
    const WkdefRecord r(record);
    if (r.ok())
        r.writeNumber(WK_NUM_HEATS, heats);
    return 0;
}

namespace {

bool isStatusField(int field)
{
    return field >= WK_STAT_MEL && field <= WK_STAT_STK;
}

// The time field that a status write stamps, 0 for none: WktimeFin when
// WkStatMel becomes 2, WktimeRes and WktimePro at any write of theirs.
int stampFieldOf(int field, int32_t value)
{
    if (field == WK_STAT_MEL && value == 2)
        return WK_TIME_FIN;
    if (field == WK_STAT_RES)
        return WK_TIME_RES;
    if (field == WK_STAT_PRO)
        return WK_TIME_PRO;
    return 0;
}

// The time of day "HH:MM".
std::string stampNow()
{
    const ClockTime now = clockNow();
    char stamp[16];
    std::snprintf(stamp, sizeof stamp, "%02d:%02d", now.hour, now.minute);
    return stamp;
}

void writeStatus(const WkdefRecord& r, int field, int32_t value)
{
    r.writeNumber(field, value);
    if (const int stampField = stampFieldOf(field, value))
        r.writeText(stampField, stampNow().c_str());
}

// Within a standing batch the statuses go with the batch's tables, also
// when a stopped run is finished by the next opening: wkdef as the batch
// holds it, changed in memory. false when no batch takes them (the caller
// writes them at once).
bool setStatusInBatch(std::span<const int32_t> records, std::initializer_list<int> fields,
                      int32_t value)
{
    if (!dbBatchStands())
        return false;
    DbBatchEdit edit(TBL_WKDEF, nullptr);
    DbfTable* t = edit.table();
    if (t == nullptr)
        return false;
    const std::string stamp = stampNow();
    for (const int32_t record : records) {
        if (record < 1 || record > dbfRecCount(t) || dbfGo(t, record) != DBF_OK)
            continue;
        for (const int field : fields) {
            if (!isStatusField(field))
                continue;
            (void)dbfAssignLong(dbfFieldJ(t, field), value); // a refusal is reported by the engine
            if (const int stampField = stampFieldOf(field, value))
                dbfAssign(dbfFieldJ(t, stampField), stamp);
        }
    }
    // A batch that cannot take them has told the operator (the engine's box).
    (void)edit.keep();
    return true;
}

} // namespace

int evlSetStatus(int32_t record, int field, int32_t value)
{
    return evlSetStatus(record, {field}, value);
}

int evlSetStatus(int32_t record, std::initializer_list<int> fields, int32_t value)
{
    return evlSetStatuses(std::span<const int32_t>(&record, 1), fields, value);
}

int evlSetStatuses(std::span<const int32_t> records, std::initializer_list<int> fields,
                   int32_t value)
{
    if (std::none_of(fields.begin(), fields.end(), isStatusField) || records.empty() ||
        setStatusInBatch(records, fields, value))
        return 0;
    for (const int32_t record : records) {
        const WkdefRecord r(record);
        if (!r.ok())
            continue;
        for (const int field : fields)
            if (isStatusField(field))
                writeStatus(r, field, value);
    }
    return 0;
}

int evlRoundLink(int32_t record, char* text, int32_t* count, int32_t* reserve)
{
    if (text)
        text[0] = 0;
    if (count)
        *count = 0;
    if (reserve)
        *reserve = 0;
    const WkdefRecord r(record);
    if (!r.ok())
        return 0;
    if (text)
        r.text(WK_LAUF_WK, text, kEvlRoundLinkSize);
    if (count)
        *count = r.num(WK_LAUF_ANZ);
    if (reserve)
        *reserve = r.num(WK_RESERVE);
    return 1;
}

int evlSeedingMode(int32_t record, int32_t* seeding, int32_t* inverse)
{
    if (seeding)
        *seeding = 0;
    if (inverse)
        *inverse = 0;
    const WkdefRecord r(record);
    if (!r.ok())
        return 0;
    if (seeding)
        *seeding = r.num(WK_LAUF_SETZ);
    if (inverse)
        *inverse = r.num(WK_LAUF_INV);
    return 1;
}

int evlTimingFile(int32_t index, int32_t* timingNo, char* fileName)
{
    {
        const EvlLocked list;
        const EventRow* row = list.at(index);
        if (timingNo)
            *timingNo = row ? row->timingNo : 0;
    }
    if (fileName)
        fileName[0] = 0;
    const WkdefRecord r(index + 1);
    if (!r.ok())
        return 0;
    if (fileName) {
        r.text(WK_ATM_FILE, fileName, kEvlTimingFileSize);
        // The name becomes a file in the meet folder: one that would lead
        // elsewhere (a folder, "..", a device) is no timing file.
        if (fileName[0] != 0 && !packIsPlainFileName(fileName))
            fileName[0] = 0;
    }
    return 1;
}

int evlCertificateLimits(int32_t index, int32_t* places, int32_t* open, int32_t* minTime,
                         int32_t* minCount)
{
    int32_t* outputs[] = {places, open, minTime, minCount};
    static const int kFields[] = {WK_URK_PLATZ, WK_URK_OFFEN, WK_URK_MIN_Z, WK_URK_MIN_N};
    for (int32_t* out : outputs)
        if (out)
            *out = 0;
    const WkdefRecord r(index + 1);
    if (!r.ok())
        return 0;
    for (int i = 0; i < 4; ++i)
        if (outputs[i])
            *outputs[i] = r.num(kFields[i]);
    return 1;
}

// --- completing and repairing --------------------------------------------------------------------

int evlCompleteEvents(int slot, int32_t record)
{
    // The caller's slot, or one opened (and closed) here.
    DbSlotGuard opened(slot < 0 ? dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr) : -1);
    const int s = slot < 0 ? static_cast<int>(opened) : slot;
    if (s < 0 || dbSlotTableCode(s) != TBL_WKDEF)
        return 1;
    DbSlotGuard strokes(TBL_DEFSTR, DB_OPEN_ONLY, 0, nullptr);
    DbSlotGuard genders(TBL_DEFGES, DB_OPEN_ONLY, 0, nullptr);
    const int32_t count = dbRecordCount(s);
    const int32_t first = record > 0 ? record : 1;
    const int32_t last = record > 0 ? record : count;
    for (int32_t r = first; r <= last && r <= count; ++r)
        if (dbGoRecord(s, r, 0, 0) == r)
            completeRecord(s, r, strokes, genders);
    if (genders >= 0)
        genders.close();
    if (strokes >= 0)
        strokes.close();
    opened.close();
    return 1;
}

int evlRepairEvents(int strict)
{
    DbSlotGuard slot(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return dbLastOpenMissing() ? 0 : -1;
    std::vector<std::string> deleted;
    bool packed = true;
    bool again = true;
    while (again) {
        again = false;
        const int32_t count = dbRecordCount(slot);
        for (int32_t r = 1; r <= count; ++r) {
            if (dbGoRecord(slot, r, 0, 0) != r)
                break;
            const Defects d = defectsOf(slot);
            const int defects = d.noKey + d.noLength + d.noSession;
            // A missing session alone is repaired below, never a reason to delete.
            const bool remove = strict ? d.noKey || d.noLength : defects >= 2;
            if (!remove)
                continue;
            std::string described = describeRecord(slot, r);
            if (dbDeleteRecordRange(slot, r, r, 1) != 0) {
                packed = false; // the engine has reported it
                break;
            }
            deleted.push_back(std::move(described));
            again = true;
            break;
        }
    }
    const bool closed = slot.closeWritten() == 0;

    const bool renumbered = evlRenumberEvents() == 1;
    if (!deleted.empty())
        reportDeleted(deleted);
    return packed && closed && renumbered ? static_cast<int>(deleted.size()) : -1;
}

int evlRenumberEvents()
{
    DbSlotGuard slot(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return 0;
    bool written = true;
    const int32_t count = dbRecordCount(slot);
    for (int32_t r = 1; written && r <= count; ++r) {
        if (dbGoRecord(slot, r, 0, 0) != r) {
            written = false;
            break;
        }
        int32_t legs = 0, session = 0;
        dbReadNumber(slot, -2, WK_ANZAHL, &legs);
        dbReadNumber(slot, -2, WK_ABS, &session);
        // The record is current (see WkdefRecord on writes to it).
        DbRowWriter w(slot, r);
        w.number(WK_IDX, r);
        if (legs == 1)
            w.number(WK_ANZAHL, 0);
        if (session <= 0)
            w.number(WK_ABS, 1);
        written = w.ok();
    }
    return slot.closeWritten() == 0 && written ? 1 : 0;
}

// --- finding by discipline
// ------------------------------------------------------------------------

int32_t evlFindByDiscipline(int32_t legs, int32_t length, char genderLetter, char strokeLetter,
                            int create)
{
    if (legs < 1)
        legs = 1;
    TableCopy* strokes = dbTableCopyLoad(TBL_DEFSTR, nullptr);
    TableCopy* genders = dbTableCopyLoad(TBL_DEFGES, nullptr);
    int32_t found = 0;
    int32_t highestKey = 0;
    int32_t highestSession = 0;
    {
        const EvlLocked list;
        for (int32_t i = 0; i < list.count() && found == 0; ++i) {
            const EventRow& r = *list.at(i);
            // Every key counts, so that the new key is not one of a special discipline.
            highestKey = std::max(highestKey, numTextToInt(r.key));
            const char* g = dbTableCopyText(genders, r.genderCode, DF_LETTER);
            const char* s = dbTableCopyText(strokes, r.strokeCode, DF_LETTER);
            if (!g || !s || !g[0] || !s[0])
                continue;
            if ((r.legs == legs || (r.legs == 0 && legs == 1)) && r.length == length &&
                g[0] == genderLetter && s[0] == strokeLetter) {
                found = i + 1;
            } else {
                highestSession = std::max(highestSession, int32_t{r.session});
            }
        }
    }
    dbTableCopyFree(genders);
    dbTableCopyFree(strokes);
    if (found != 0 || !create || highestKey >= 100000)
        return found;
    char key[16];
    std::snprintf(key, sizeof key, "%ld", static_cast<long>(highestKey + 1));
    const char stroke[2] = {strokeLetter, 0};
    return dbAppendEvent(key, highestSession, legs, length, stroke, genderLetter);
}

// --- lane lists
// -------------------------------------------------------------------------------------

int32_t* evlParseNumberList(const char* text)
{
    if (!text || !*text)
        return nullptr;
    std::vector<int32_t> numbers;
    int64_t value = 0;
    for (const char* p = text;; ++p) {
        const char c = *p;
        if (c >= '0' && c <= '9') {
            value = value * 10 + (c - '0');
            if (value > INT32_MAX)
                value = INT32_MAX;
        } else if (c == ' ') {
            // blanks inside a number are skipped
        } else if (c == ';' || c == ',' || c == '\t' || c == 0) {
            if (value > 0)
                numbers.push_back(static_cast<int32_t>(value));
            value = 0;
            if (c == 0)
                break;
        } else {
            return nullptr;
        }
    }
    if (numbers.empty())
        return nullptr;
    auto* list = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * (numbers.size() + 1)));
    if (!list)
        return nullptr;
    list[0] = static_cast<int32_t>(numbers.size());
    for (size_t i = 0; i < numbers.size(); ++i)
        list[i + 1] = numbers[i];
    return list;
}
