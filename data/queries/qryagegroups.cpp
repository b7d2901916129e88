// The age-group name cache, scorings, scoring groups, club-group names,
// display names and corrections (data/queries/qryagegroups.h).
#include "data/queries/qryagegroups.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/queries/qryint.h"
#include "data/queries/recordtexts.h"
#include "db/tablefields.h"

#include <cstdio>
#include <cstring>

namespace {

// Answers questions about age groups, scorings, scoring groups, club groups and event corrections
// from the meet's tables. The shared state is the age-group cache: qryLoadAgeGroups fills or
// empties it, and the age-group look-ups lock it for one call each and find nothing while it is
// empty. qryEventScorings loads the cache for its own use and leaves it empty. Scorings, scoring
// groups and corrections are returned as handle arrays that belong to the caller, and the
// scoring-group look-ups take such an array back as their input.
const int kAgeGroupTextFields[4] = {AK_TEXT, AK_SCORING_GROUP, AK_TITLE_W, AK_TITLE_M};

struct AgeGroupCache {
    // 0 means nothing is loaded; otherwise this is the mode of the last load, compared to avoid
    // reading the table again.
    int mode = 0;
    RowTextBlocks blocks{};
} ageGroups;

// A null text is copied as an empty one; without a usable buffer nothing is written and the result
// is 0.
int copyOut(char* out, int capacity, const char* text)
{
    if (!out || capacity <= 0)
        return 0;
    return strCopyLimited(out, text ? text : "", capacity);
}

// The first cached row of akId, or null; the rows are locked by the caller.
const AgeGroupNameRow* findAgeGroup(const AgeGroupNameRow* rows, int32_t akId)
{
    // Null rows end the loop at once, so a failed lock looks the same as an unknown id.
    for (int32_t i = 0; rows && i < ageGroups.blocks.rowCount; ++i)
        if (rows[i].AkId == akId)
            return &rows[i];
    return nullptr;
}

// Locks the cache rows for one look-up and unlocks them again.
class AgeGroupLock {
  public:
    AgeGroupLock() : rows_(static_cast<AgeGroupNameRow*>(arrBlocksLockRows(&ageGroups.blocks))) {}
    ~AgeGroupLock()
    {
        // Only a lock that succeeded is undone, which keeps locks and unlocks paired.
        if (rows_)
            arrBlocksUnlockRows(&ageGroups.blocks);
    }
    // A copy would unlock the same rows a second time in its destructor.
    AgeGroupLock(const AgeGroupLock&) = delete;
    AgeGroupLock& operator=(const AgeGroupLock&) = delete;
    bool ok() const { return rows_ != nullptr; }
    const AgeGroupNameRow* find(int32_t akId) const { return findAgeGroup(rows_, akId); }
    const AgeGroupNameRow* rows() const { return rows_; }

  private:
    AgeGroupNameRow* rows_;
};

} // namespace

// --- the age-group name cache -------------------------------------------------------------

int32_t qryLoadAgeGroups(int mode)
{
    // Asking again for the loaded mode returns 0 and keeps the cache, so a result of 0 does not
    // mean that the cache is empty. Any other call frees the old content first.
    if (mode != 0 && mode == ageGroups.mode)
        return 0;
    arrBlocksFree(&ageGroups.blocks);
    ageGroups.mode = mode;
    if (mode == 0)
        return 0;
    // The number of texts kept per row, taken from the front of kAgeGroupTextFields: a negative
    // mode keeps none, mode 1 keeps AK_TEXT and AK_SCORING_GROUP, and any other positive mode
    // keeps all four.
    const int variants = mode < 0 ? 0 : mode == 1 ? 2 : 4;
    const QryTable ak(TBL_WKAK, nullptr);
    const int32_t records = ak.records();
    char text[64];
    // Pass 1 counts rows and text bytes.
    int32_t rows = 0;
    int32_t bytes = 0;
    for (int32_t n = 1; n <= records && ak.go(n); ++n) {
        ak.text(AK_TEXT, text, sizeof text);
        // Records with an empty AK_TEXT are left out. The second pass applies the same test,
        // otherwise its rows would not match the counted space.
        if (!text[0])
            continue;
        ++rows;
        for (int v = 0; v < variants; ++v) {
            ak.text(kAgeGroupTextFields[v], text, sizeof text);
            // Each text takes its length plus the terminating zero, so "ABC" needs 4 bytes and an
            // empty text needs 1.
            bytes += strLength(text) + 1;
        }
    }
    if (rows == 0 || arrBlocksAllocRows(&ageGroups.blocks, rows, sizeof(AgeGroupNameRow)) != 1 ||
        (bytes > 0 && arrBlocksAllocTexts(&ageGroups.blocks, bytes) != 1)) {
        arrBlocksFree(&ageGroups.blocks);
        return 0;
    }
    // Pass 2 fills them; a table that changed in between cannot overrun.
    auto* row = static_cast<AgeGroupNameRow*>(arrBlocksLockRows(&ageGroups.blocks));
    char* texts = bytes > 0 ? arrBlocksLockTexts(&ageGroups.blocks) : nullptr;
    int32_t filled = 0;
    int32_t used = 0;
    for (int32_t n = 1; n <= records && filled < rows && ak.go(n); ++n) {
        ak.text(AK_TEXT, text, sizeof text);
        if (!text[0])
            continue;
        AgeGroupNameRow& r = row[filled++];
        r.recordNumber = n;
        r.AkId = ak.number(AK_ID);
        r.AkJhgStart = ak.number(AK_FIRST_YEAR);
        r.AkJhgEnde = ak.number(AK_LAST_YEAR);
        for (int v = 0; v < 4; ++v) {
            // -1 marks a text that was not loaded, and qryAgeGroupName returns 0 for it. A loaded
            // but empty text has a real offset instead.
            r.text[v] = -1;
            if (v >= variants)
                continue;
            ak.text(kAgeGroupTextFields[v], text, sizeof text);
            const int length = strLength(text);
            // With 10 bytes allocated and 8 used, a text of length 2 would need 11, so it is
            // skipped and its offset stays -1.
            if (used + length + 1 > bytes)
                continue;
            std::memcpy(texts + used, text, static_cast<size_t>(length) + 1);
            r.text[v] = used;
            used += length + 1;
        }
    }
    if (texts)
        arrBlocksUnlockTexts(&ageGroups.blocks);
    arrBlocksUnlockRows(&ageGroups.blocks);
    // The look-ups stop at rowCount, so it must be the number of rows really filled, which can be
    // below the number allocated.
    ageGroups.blocks.rowCount = filled;
    ageGroups.blocks.textUsed = used;
    return filled;
}

int qryAgeGroupName(int32_t akId, int variant, char* out, int capacity)
{
    // The output is emptied first, so the caller has a valid text on each of the early returns
    // below.
    copyOut(out, capacity, "");
    if (variant < 0 || variant > 3)
        return 0;
    const AgeGroupLock lock;
    const AgeGroupNameRow* r = lock.find(akId);
    if (!r || r->text[variant] < 0)
        return 0;
    // The row lock is still held here because r points into the row block; the text block is
    // locked in addition and only for the copy.
    char* texts = arrBlocksLockTexts(&ageGroups.blocks);
    const int length = texts ? copyOut(out, capacity, texts + r->text[variant]) : 0;
    if (texts)
        arrBlocksUnlockTexts(&ageGroups.blocks);
    return length;
}

int qryAgeGroupYears(int32_t akId, int32_t* startYear, int32_t* endYear)
{
    *startYear = *endYear = 0;
    const AgeGroupLock lock;
    if (!lock.ok())
        return 0;
    // An unknown id still returns 1, with both years 0. Only a cache that cannot be locked returns
    // 0, so callers can tell the two apart.
    if (const AgeGroupNameRow* r = lock.find(akId)) {
        *startYear = r->AkJhgStart;
        *endYear = r->AkJhgEnde;
    }
    return 1;
}

// Writes one letter and a terminating zero, so the buffer needs two bytes. The letter is a blank
// when the age group is unknown or outside the lettered ages; the result is 0 only without a
// cache.
int qryYouthLetter(int32_t akId, char* letter)
{
    letter[0] = ' ';
    letter[1] = 0;
    const AgeGroupLock lock;
    if (!lock.ok())
        return 0;
    const AgeGroupNameRow* r = lock.find(akId);
    if (!r)
        return 1;
    int32_t ageClass;
    // A start value up to 1000 is an age, a larger one a birth year that is first turned into an
    // age. Halving puts two ages in one class: 12 and 13 both give 6, as does birth year 2012 in
    // 2024.
    if (r->AkJhgStart <= 1000) {
        ageClass = r->AkJhgStart / 2;
    } else {
        int32_t session = 0, year = 0;
        evlSessionOf(1, &session, &year);
        ageClass = (year - r->AkJhgStart) / 2;
    }
    static const char kLetters[] = "EDCBAJ";
    // Classes 4 to 9 map to the six letters: age 8 gives 4 and 'E', age 12 gives 6 and 'C', age 18
    // gives 9 and 'J'. The bounds also keep the index inside kLetters.
    if (ageClass >= 4 && ageClass <= 9)
        letter[0] = kLetters[ageClass - 4];
    return 1;
}

bool qryAgeGroupExists(int32_t akId)
{
    const AgeGroupLock lock;
    return lock.find(akId) != nullptr;
}

// Copies the row at a zero-based index. The text offsets in the copy still refer to the cache's
// text block, so they mean nothing after the next load.
int qryAgeGroupRow(int32_t index, AgeGroupNameRow* row)
{
    const AgeGroupLock lock;
    if (!lock.ok() || !row || index < 0 || index >= ageGroups.blocks.rowCount)
        return 0;
    *row = lock.rows()[index];
    return 1;
}

int qryClubGroupName(int32_t groupId, int32_t, char* out, int capacity)
{
    // An id outside 1 to 9999 skips the table and gets the same fallback text as an id that no
    // record has.
    if (groupId >= 1 && groupId <= 9999) {
        const QryTable groups(TBL_WKVGROUP, nullptr);
        const int32_t records = groups.records();
        for (int32_t n = 1; n <= records && groups.go(n); ++n)
            if (groups.number(VGR_ID) == groupId) {
                char name[64];
                groups.text(VGR_NAME, name, sizeof name);
                return copyOut(out, capacity, name);
            }
    }
    return copyOut(out, capacity, "Wertung in nicht vergebener Gruppierung");
}

// --- scorings -----------------------------------------------------------------------------

namespace {

// Birth years from the stored values (ages below 1000) against referenceYear.
void normaliseYears(ScoringRow& row, int32_t referenceYear)
{
    int32_t first = row.firstYear;
    int32_t last = row.lastYear;
    // With neither bound set both become 0, which keeps "no years" apart from an open range.
    if (first <= 0 && last <= 0) {
        row.firstYear = row.lastYear = 0;
        return;
    }
    // With reference year 2024, the ages 10 and 12 become 2014 and 2012.
    if (first >= 1 && first <= 999)
        first = referenceYear - first;
    // A missing upper value leaves the range open up to 9999.
    if (last <= 0)
        last = 9999;
    else if (last < 1000)
        last = referenceYear - last;
    // Turning ages into years reverses their order, so the bounds are sorted: 2014 and 2012 are
    // stored as 2012 to 2014.
    row.firstYear = first < last ? first : last;
    row.lastYear = first < last ? last : first;
}

// The first scoring record of akId in w<key>w; 0 when there is none.
int32_t firstScoring(const QryTable& table, int32_t akId)
{
    const int32_t records = table.records();
    // The table is left standing on the record that was found.
    for (int32_t n = 1; n <= records && table.go(n); ++n)
        if (table.number(WER_AK) == akId)
            return n;
    return 0;
}

} // namespace

HandleArray qryEventScorings(const char* eventKey, int32_t referenceYear)
{
    HandleArray out;
    arrInit(&out);
    // Mode 1 is enough here: it loads the ids for qryAgeGroupExists and variant 1 for the groups
    // text.
    qryLoadAgeGroups(1);
    {
        const QryTable table(TBL_WW, eventKey);
        const int32_t records = table.records();
        // At least one row is allocated even for an empty table, because the fallback row below
        // needs a place.
        if (qryAlloc<ScoringRow>(&out, records > 0 ? records : 1)) {
            auto* rows = arrLockAs<ScoringRow>(&out);
            int32_t count = 0;
            for (int32_t n = 1; n <= records && count < out.capacity && table.go(n); ++n) {
                const int32_t ak = table.number(WER_AK);
                // Scorings whose age group is not in the cache are dropped, so count can end below
                // the number of records.
                if (!qryAgeGroupExists(ak))
                    continue;
                ScoringRow& r = rows[count++];
                r.WerAK = ak;
                r.recordNumber = n;
                r.firstYear = table.number(WER_FIRST_YEAR);
                r.lastYear = table.number(WER_LAST_YEAR);
                r.WerMaxPl = table.number(WER_MAX_PLACE);
                r.WerNoPlace = table.number(WER_NO_PLACE);
                r.WerPflicht = table.number(WER_PFLICHT);
                r.WerRicht = table.number(WER_RICHT);
                r.Wer1000 = table.number(WER_1000);
                r.WerEnm = table.number(WER_ENM);
                qryAgeGroupName(ak, 1, r.groups, sizeof r.groups);
                r.WerMwAnz = table.number(WER_MW_COUNT);
                table.text(WER_MW_DEF, r.WerMwDef, sizeof r.WerMwDef);
                for (int m = 0; m < 4; ++m)
                    r.WerMed[m] = table.number(WER_MED1 + m);
                r.WerNoUrk = table.number(WER_NO_CERTIFICATE);
            }
            // The caller gets at least one row whenever the allocation worked: without a usable
            // scoring it is a default row for age group 1. That row is not passed through
            // normaliseYears.
            if (count == 0) {
                rows[0] = ScoringRow{};
                rows[0].WerAK = 1;
                count = 1;
            } else if (referenceYear > 0) {
                for (int32_t i = 0; i < count; ++i)
                    normaliseYears(rows[i], referenceYear);
            }
            out.count = count;
            arrUnlock(&out);
        }
    }
    // The cache is emptied whatever it held before the call, so a caller that needs age-group
    // names afterwards must load them again.
    qryLoadAgeGroups(0);
    return out;
}

int qryQualifyingTimesText(const char* eventKey, int32_t akId, char* out, int capacity)
{
    copyOut(out, capacity, "");
    const QryTable table(TBL_WW, eventKey);
    const int32_t n = firstScoring(table, akId);
    if (n == 0 || !table.go(n))
        return 0;
    char text[160] = "";
    char time[kSwimTimeTextSize];
    const int32_t qualifying = table.number(WER_PFLICHT);
    const int32_t guide = table.number(WER_RICHT);
    // Times of 0 or below are left out, so the text can hold both parts, one of them or nothing.
    if (qualifying > 0) {
        swimTimeToText(10 + appState.openWater, time, qualifying, 1);
        std::snprintf(text, sizeof text, "    (Pflichtzeit: %s)", time);
    }
    if (guide > 0) {
        swimTimeToText(10 + appState.openWater, time, guide, 1);
        // The second part is added behind the first; when there was no qualifying time, used is 0
        // and it starts the text.
        const size_t used = std::strlen(text);
        std::snprintf(text + used, sizeof text - used, "    (Richtzeit: %s)", time);
    }
    return copyOut(out, capacity, text);
}

int32_t qryScoringValue(int field, const char* eventKey, int32_t akId)
{
    // Only these three fields can be asked for; any other gives 0, the same as a missing scoring
    // or a value of 0 or below.
    if (field != WER_PFLICHT && field != WER_RICHT && field != WER_ENM)
        return 0;
    const QryTable table(TBL_WW, eventKey);
    const int32_t n = firstScoring(table, akId);
    if (n == 0 || !table.go(n))
        return 0;
    const int32_t value = table.number(field);
    return value > 0 ? value : 0;
}

// --- scoring groups -----------------------------------------------------------------------

HandleArray qryScoringGroups()
{
    HandleArray out;
    arrInit(&out);
    const QryTable table(TBL_WKWGRP, nullptr);
    const int32_t records = table.records();
    char name[64];
    char shortName[16];
    // Moves to record n and leaves its name and short name in the shared buffers, which both
    // passes read right after a true result. A group needs both texts to take part.
    auto takesPart = [&](int32_t n) {
        if (!table.go(n))
            return false;
        table.text(WGRP_NAME, name, sizeof name);
        table.text(WGRP_SHORT, shortName, sizeof shortName);
        return name[0] != 0 && shortName[0] != 0;
    };
    int32_t rows = 0;
    int32_t bytes = 0;
    for (int32_t n = 1; n <= records; ++n)
        if (takesPart(n)) {
            ++rows;
            bytes += strLength(name) + 1;
        }
    // One block holds everything: first the rows, then the names packed one after the other with
    // their zeros.
    const int32_t size = rows * static_cast<int32_t>(sizeof(ScoringGroupRow)) + bytes;
    if (rows == 0 || arrAlloc(&out, 1, size) != 1)
        return out;
    auto* base = static_cast<char*>(arrLock(&out));
    auto* row = reinterpret_cast<ScoringGroupRow*>(base);
    char* names = base + rows * static_cast<int32_t>(sizeof(ScoringGroupRow));
    int32_t filled = 0;
    int32_t used = 0;
    for (int32_t n = 1; n <= records && filled < rows; ++n) {
        if (!takesPart(n))
            continue;
        const int length = strLength(name);
        // Stops before a name would run past the area measured in the first pass, in case the
        // table has changed since.
        if (used + length + 1 > bytes)
            break;
        ScoringGroupRow& r = row[filled++];
        r.WGrpID = table.number(WGRP_ID);
        strCopyLimited(r.WGrpShort, shortName, sizeof r.WGrpShort);
        // The offset counts from the start of the name area, not from the start of the block.
        r.nameOffset = used;
        std::memcpy(names + used, name, static_cast<size_t>(length) + 1);
        used += length + 1;
    }
    arrUnlock(&out);
    out.count = filled;
    // The name area begins behind the allocated rows, not the filled ones. With 3 rows allocated
    // and 2 filled, using count would look for the names one row too early.
    out.spare = rows; // the rows in front of the name area
    return out;
}

int32_t qryScoringGroupCount()
{
    HandleArray groups = qryScoringGroups();
    const int32_t count = groups.count;
    // The array is only needed for its count, so it is freed here.
    arrFree(&groups);
    return count;
}

namespace {

// The group rows locked for one look-up; the name area follows the rows.
class GroupLock {
  public:
    explicit GroupLock(HandleArray* groups)
        : groups_(groups),
          base_(groups && groups->count > 0 ? static_cast<char*>(arrLock(groups)) : nullptr)
    {
    }
    ~GroupLock()
    {
        if (base_)
            arrUnlock(groups_);
    }
    GroupLock(const GroupLock&) = delete;
    GroupLock& operator=(const GroupLock&) = delete;
    int32_t count() const { return base_ ? groups_->count : 0; }
    const ScoringGroupRow& row(int32_t i) const
    {
        return reinterpret_cast<const ScoringGroupRow*>(base_)[i];
    }
    const char* name(int32_t i) const
    {
        return base_ + groups_->spare * static_cast<int32_t>(sizeof(ScoringGroupRow)) +
               row(i).nameOffset;
    }
    int32_t indexOf(const char* shortName) const
    {
        // The result is one-based so that 0 can mean not found; letter case is ignored.
        for (int32_t i = 0; shortName && i < count(); ++i)
            if (strCompareNoCase(row(i).WGrpShort, shortName, kCompareAll) == 0)
                return i + 1;
        return 0;
    }

  private:
    HandleArray* groups_;
    char* base_;
};

} // namespace

int qryScoringGroupName(HandleArray* groups, int32_t index, int longName, char* out, int capacity)
{
    copyOut(out, capacity, "");
    const GroupLock lock(groups);
    // The index is one-based, as indexOf returns it, and is reduced by one for the row access.
    if (index < 1 || index > lock.count())
        return 0;
    return copyOut(out, capacity, longName ? lock.name(index - 1) : lock.row(index - 1).WGrpShort);
}

int32_t qryScoringGroupIndex(HandleArray* groups, const char* shortName)
{
    const GroupLock lock(groups);
    return lock.indexOf(shortName);
}

// Tells whether a short name stands in a list separated by commas or spaces: its one-based group
// index when it does, -1 when it does not, and 0 when there are no groups or when both texts are
// empty.
int32_t qryScoringGroupInList(HandleArray* groups, const char* shortName, const char* list)
{
    if (!shortName || !list)
        return -1;
    const GroupLock lock(groups);
    if (lock.count() == 0)
        return 0;
    if (!shortName[0])
        return list[0] ? -1 : 0;
    if (!list[0])
        return -1;
    // The name must also be a known group; a name that is only in the list gives -1.
    const int32_t index = lock.indexOf(shortName);
    if (index == 0)
        return -1;
    const int nameLength = strLength(shortName);
    const int listLength = strLength(list);
    for (int at = 0; at + nameLength <= listLength; ++at) {
        // Only whole list items count. For "AB" in "ABC,AB", position 0 fails because 'C' follows,
        // and position 4 matches between the comma and the end.
        if (at > 0 && list[at - 1] != ',' && list[at - 1] != ' ')
            continue;
        const char after = list[at + nameLength];
        if (after != 0 && after != ',' && after != ' ')
            continue;
        if (strCompareNoCase(list + at, shortName, nameLength) == 0)
            return index;
    }
    return -1;
}

bool qryDisplayName(int32_t clubId, int32_t personId, const char* text, char* out, int capacity)
{
    if (!out || capacity <= 0)
        return false;
    // The given text wins, then the person's text, then the club's, which is used when the person
    // yields nothing.
    if (text && text[0])
        copyOut(out, capacity, text);
    else if (personText(personId, 40, out, capacity) <= 0 || !out[0])
        clubText(clubId, 30, out, capacity);
    return out[0] != 0;
}

// --- corrections --------------------------------------------------------------------------

HandleArray qryEventCorrections(const char* eventKey)
{
    HandleArray out;
    arrInit(&out);
    const QryTable table(TBL_WKKORREK, nullptr);
    const int32_t records = table.records();
    EventRow* events = nullptr;
    int32_t eventCount = 0;
    if (records <= 0 || !eventKey)
        return out;
    // The returns above come before this lock, so they have nothing to unlock.
    if (!evlLock(nullptr, &events, &eventCount))
        return out;
    // Keys are compared in packed form because the correction table stores them as numbers.
    const int32_t packed = lstPackKey(eventKey, 0);
    if (qryAlloc<CorrectionRow>(&out, records)) {
        auto* rows = arrLockAs<CorrectionRow>(&out);
        int32_t count = 0;
        for (int32_t n = 1; n <= records && table.go(n); ++n) {
            if (table.number(KORREK_OUT) != packed)
                continue;
            const int32_t corrected = table.number(KORREK_EVENT);
            for (int32_t e = 0; e < eventCount; ++e)
                if (lstPackKey(events[e].key, 0) == corrected) {
                    // Each record adds one row at most, since the search stops at the first
                    // matching event, so the space for all records is enough.
                    CorrectionRow& r = rows[count++];
                    r.recordNumber = n;
                    r.eventIndex = e;
                    r.KorAk = table.number(KORREK_AGE_GROUP);
                    strCopyLimited(r.key, events[e].key, sizeof r.key);
                    break;
                }
        }
        // Exchange sort by event index, then record number.
        for (int32_t i = 0; i < count; ++i)
            for (int32_t j = i + 1; j < count; ++j)
                if (rows[j].eventIndex < rows[i].eventIndex ||
                    (rows[j].eventIndex == rows[i].eventIndex &&
                     rows[j].recordNumber < rows[i].recordNumber)) {
                    // Sorting brings the rows of one event together, which the grouping below
                    // relies on; the record number settles ties, so the order is fully determined.
                    const CorrectionRow t = rows[i];
                    rows[i] = rows[j];
                    rows[j] = t;
                }
        // A row for the whole event hides the event's other rows.
        int32_t kept = 0;
        // Each turn handles the rows of one event and compacts them in place. kept never passes
        // start, so no row is overwritten before it is read. If the events are 2, 2, 5 and the
        // second row covers the whole event, two rows remain: that one and the row of event 5.
        for (int32_t start = 0; start < count;) {
            int32_t end = start;
            int32_t whole = -1;
            while (end < count && rows[end].eventIndex == rows[start].eventIndex) {
                if (whole < 0 && rows[end].KorAk == kCorrectionWholeEvent)
                    whole = end;
                ++end;
            }
            if (whole >= 0)
                rows[kept++] = rows[whole];
            else
                for (int32_t i = start; i < end; ++i)
                    rows[kept++] = rows[i];
            start = end;
        }
        // The rows are unlocked before the block is freed or cut to size, so rows must not be used
        // from here on.
        arrUnlock(&out);
        out.count = kept;
        if (kept == 0)
            arrFree(&out);
        else
            arrResize(&out, kept, sizeof(CorrectionRow));
    }
    // Reached also when the allocation failed, so the event list lock is given back either way.
    evlUnlock(0);
    return out;
}
