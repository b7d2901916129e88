// Meet data, sessions and age groups apart from their windows: what the
// dialogs of app/meet/meetdef_win.cpp read, check and store, and the
// resynchronisation of the scorings with the age groups.
#include "app/meet/meetdef.h"

#include "base/appstate.h"
#include "base/seams/clock.h"
#include "base/seams/uiservices.h"
#include "base/text/date.h"
#include "data/events/eventlist.h"
#include "data/queries/qrymeet.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

// Reads and stores the meet's basic data in wkbase, makes session dates plausible and builds the
// standard age groups. The table below ties each dialog control to its base record; its order is
// also the order of the texts and limits that meetDataLoad hands out and meetDataStore writes
// back. Age-group limits are kept either as ages or as years of birth. appResyncScoringGroups
// turns both into birth years, so it has to run after the age groups are saved and have their ids.
// Failed writes are gathered in a flag, so the remaining records are still written.
const std::array<MeetDataField, kMeetDataFieldCount> kMeetDataFields = {{
    {IDC_MEETDATA_TITLE1, MB_TITLE1, 0, ""},
    {IDC_MEETDATA_TITLE2, MB_TITLE2, 0, ""},
    {IDC_MEETDATA_ORGANISER, MB_ORGANISER, 80, ""},
    {IDC_MEETDATA_HOST, MB_HOST, 80, ""},
    {IDC_MEETDATA_POOL_NAME, MB_POOL_NAME, 0, ""},
    {IDC_MEETDATA_POOL_TOWN, MB_POOL_TOWN, 0, ""},
    {IDC_MEETDATA_POOL_STREET, MB_POOL_STREET, 0, ""},
    {IDC_MEETDATA_POOL_PHONE, MB_POOL_PHONE, 0, ""},
    {IDC_MEETDATA_DRIVE, MB_EXCHANGE_DRIVE, 1, ""},
    {IDC_MEETDATA_LANES, MB_LANES, 0, "8"},
    {IDC_MEETDATA_POOL_LENGTH, MB_POOL_LENGTH, 0, "50"},
    {IDC_MEETDATA_WATER_TEMP, MB_WATER_TEMP, 0, "26"},
    {IDC_MEETDATA_WATER_DEPTH, MB_WATER_DEPTH, 0, "2,00 - 3,80 m"},
    {IDC_MEETDATA_LANE_ROPES, MB_LANE_ROPES, 0, "Wellenkiller-Leinen"},
}};

namespace {

// A null text counts as empty. The cast matters for bytes above 127, such as umlauts: isalnum is
// undefined for negative values.
bool hasAlnum(const char* text)
{
    for (const char* p = text; p && *p; ++p)
        if (std::isalnum(static_cast<unsigned char>(*p)))
            return true;
    return false;
}

// The field index of a base id in kMeetDataFields.
int fieldOf(int baseId)
{
    for (int i = 0; i < kMeetDataFieldCount; ++i)
        if (kMeetDataFields[i].baseId == baseId)
            return i;
    return -1; // cannot happen for the ids used here
}

} // namespace

// --- meet data -----------------------------------------------------------------

MeetDataValues meetDataLoad()
{
    MeetDataValues v;
    for (int i = 0; i < kMeetDataFieldCount; ++i) {
        // The defaults go in first, so they stand when wkbase cannot be opened or a record is
        // absent or empty.
        v.texts[i] = kMeetDataFields[i].initial;
        v.limits[i] = kMeetDataFields[i].limit;
    }
    DbSlotGuard slot(TBL_WKBASE, DB_OPEN_CREATE, 0, nullptr);
    if (slot < 0)
        return v;
    for (int i = 0; i < kMeetDataFieldCount; ++i) {
        char text[100] = "";
        int length = 0;
        int32_t value = 0;
        int fieldSize = 0;
        if (meetGetBase(slot, kMeetDataFields[i].baseId, text, sizeof text, &length, &value,
                        &fieldSize) != 0 ||
            text[0] == '\0')
            continue;
        // A fixed limit from the table wins. A field size is taken only up to 99, the longest text
        // the buffer holds.
        if (v.limits[i] == 0 && fieldSize >= 1 && fieldSize <= 99)
            v.limits[i] = fieldSize;
        v.texts[i] = v.limits[i] > 0 ? std::string(text).substr(0, v.limits[i]) : text;
    }
    // The value becomes the index of a list with four entries in the dialog, so a stray number is
    // brought into 0 to 3.
    v.competitionType = std::clamp(meetGetBaseValue(slot, MB_MEET_TYPE, 0), 0, 3);
    int32_t timing = 0;
    if (meetGetBase(slot, MB_TIMING, nullptr, 0, nullptr, &timing, nullptr) == 0) {
        v.timingRead = true;
        v.timing = std::clamp(timing, 0, 3);
    }
    return v;
}

bool meetDataComplete(const MeetDataValues& v)
{
    // The field is looked up by base id, so reordering kMeetDataFields does not change which texts
    // are mandatory.
    auto given = [&](int baseId) { return hasAlnum(v.texts[fieldOf(baseId)].c_str()); };
    return given(MB_TITLE1) && (given(MB_ORGANISER) || given(MB_HOST)) && given(MB_POOL_NAME) &&
           given(MB_POOL_TOWN);
}

int32_t meetDataTiming(bool hand, bool automatic, bool bothSides)
{
    // Automatic is tested first, and bothSides counts only with it: hand with bothSides still
    // gives 0.
    if (automatic)
        return bothSides ? 3 : 1;
    return hand ? 0 : 2;
}

int meetDataStore(const MeetDataValues& v)
{
    DbSlotGuard slot(TBL_WKBASE, DB_OPEN_CREATE, 0, nullptr);
    if (slot < 0)
        return 0;
    bool ok = true;
    for (int i = 0; i < kMeetDataFieldCount; ++i) {
        const std::string text = v.texts[i].substr(0, 80);
        // The call stands left of ok, so each text is written even after an earlier one has
        // failed.
        ok = meetSetBase(slot, kMeetDataFields[i].baseId, text.c_str(),
                         static_cast<int>(text.size()), 0) == 0 &&
             ok;
    }
    ok = meetSetBaseValue(slot, MB_TIMING, v.timing) == 0 && ok;
    ok = meetSetBaseValue(slot, MB_MEET_TYPE, v.competitionType) == 0 && ok;
    // The table is closed before the settings are loaded again, and the event list is dropped
    // after that because the competition type may have changed.
    slot.close();
    meetLoadBaseSettings();
    evlRelease();
    evlCompleteEvents(-1, 0);
    return ok ? 1 : 0;
}

// --- sessions --------------------------------------------------------------------

bool sessionDateGiven(const char* dateText)
{
    return hasAlnum(dateText);
}

int32_t sessionsFixMeetYear(int slot)
{
    const int32_t count = dbRecordCount(slot);
    if (count <= 0)
        return 0;
    int32_t year = 0;
    for (int32_t r = 1; r <= count; ++r) {
        char text[20] = "";
        // Records without a readable text or a valid date are passed over and have no say in the
        // meet year.
        if (dbReadText(slot, r, ABS_DATE, text, sizeof text) != r)
            continue;
        CDate date;
        if (!date.ParseDotted(text))
            continue;
        int32_t y = date.Year();
        // Day and month are kept: 12.05.1999 is written back as 12.05.2005, and 2005 then takes
        // part in the search for the largest year.
        if (y >= 1 && y <= 2001) {
            y = 2005;
            char fixed[40];
            std::snprintf(fixed, sizeof fixed, "%02d.%02d.%04ld", date.Day(), date.Month(),
                          static_cast<long>(y));
            if (dbWriteText(slot, r, ABS_DATE, fixed) != r)
                continue; // the date stays as it was and does not count
        }
        year = std::max(year, y);
    }
    if (year <= 0)
        year = clockNow().year;
    // The slot at hand holds wkabs, not wkbase, so the year is stored with -1 in place of a slot.
    if (meetSetBaseValue(-1, MB_YEAR, year) != 0)
        return 0;
    return year;
}

// --- age groups ------------------------------------------------------------------

std::vector<AgeGroupRow> ageGroupsByYear(int32_t y)
{
    std::vector<AgeGroupRow> rows;
    char text[64];
    // Gives 13 rows. For 2024: single years 2016 down to 2007, then the two junior rows in place
    // of 2006 and 2005, and last 2004 and older.
    for (int32_t c = y - 8; c >= y - 20; --c) {
        if (c >= y - 17) {
            std::snprintf(text, sizeof text, "Jahrgang %4d", static_cast<int>(c));
            rows.push_back({text, c, c});
        } else if (c == y - 18) {
            // These limits are ages, not years; birthYear tells the two apart by size.
            rows.push_back({"Junioren", 18, 19});
        } else if (c == y - 19) {
            rows.push_back({"Juniorinnen", 18, 19});
        } else {
            std::snprintf(text, sizeof text, "Jahrgang %4d und älter", static_cast<int>(c));
            // 1000 is the smallest number birthYear still takes as a year, so the row is open
            // towards older births.
            rows.push_back({text, 1000, c});
        }
    }
    return rows;
}

std::vector<AgeGroupRow> ageGroupsStandard()
{
    std::vector<AgeGroupRow> rows;
    char text[64];
    // Runs 100 to 999, 95 to 99 and so on down to 20 to 24.
    for (int n = 100; n >= 20; n -= 5) {
        std::snprintf(text, sizeof text, "Altersklasse %d", n);
        rows.push_back({text, n, n == 100 ? 999 : n + 4});
    }
    for (int n = 8; n <= 16; n += 2) {
        // The letter is computed from the age: 8 gives 73 - 4 = 69, 'E', and 16 gives 73 - 8 = 65,
        // 'A'.
        std::snprintf(text, sizeof text, "Jugend %c", static_cast<char>(73 - n / 2));
        rows.push_back({text, n, n + 1});
    }
    rows.push_back({"Altersklasse 360 und älter", 360, 999});
    // The two arrays belong together by index; each upper limit is one below the lower limit of
    // the class before, starting from 360.
    static const int kRelayFrom[] = {320, 280, 240, 200, 160, 120, 100, 80};
    static const int kRelayTo[] = {359, 319, 279, 239, 199, 159, 119, 99};
    for (int i = 0; i < 8; ++i) {
        std::snprintf(text, sizeof text, "Altersklasse %d bis %d", kRelayFrom[i], kRelayTo[i]);
        rows.push_back({text, kRelayFrom[i], kRelayTo[i]});
    }
    return rows;
}

int ageGroupsAppend(int slot, const std::vector<AgeGroupRow>& rows)
{
    int added = 0;
    for (const AgeGroupRow& row : rows) {
        // The rows go behind the existing records and replace nothing, so a second call with the
        // same rows adds them again. The first failure ends the work.
        const int32_t n = dbRecordCount(slot) + 1;
        if (dbGoOrAppend(slot, n) != n)
            break;
        DbRowWriter w(slot, n);
        w.text(AK_TEXT, row.text.c_str()).number(AK_FIRST_YEAR, row.first);
        if (!w.number(AK_LAST_YEAR, row.last).ok())
            break;
        ++added;
    }
    return added;
}

namespace {

// One wkak record held in memory: its record number for writing the count back, its id to match
// scorings, and the limits as stored, whether age or year.
struct AgeGroupWork {
    int32_t record;
    int32_t id;
    int32_t uses;
    int32_t first;
    int32_t last;
};

// A limit as a year of birth: years stand, ages count back from the session
// year, nothing is 0.
int32_t birthYear(int32_t value, int32_t sessionYear)
{
    // With session year 2024, 2010 stays 2010 and age 18 becomes 2006. A higher age gives an
    // earlier year, so the caller must sort out low and high itself.
    if (value >= 1000)
        return value;
    if (value >= 1)
        return sessionYear - value;
    return 0;
}

} // namespace

int appResyncScoringGroups()
{
    std::vector<AgeGroupWork> groups;
    std::vector<std::pair<std::string, int32_t>> events; // key, session year
    std::vector<int32_t> records;                        // wkdef record of each event
    {
        // Keys, years and record numbers are copied inside this block, so the list is no longer
        // locked while the tables are worked on.
        const EvlLocked list;
        if (!list.ok())
            return 0;
        for (const EventRow& row : list) {
            events.emplace_back(row.key, row.sessionYear);
            records.push_back(row.recordNo);
        }
    }
    DbSlotGuard defs(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    if (defs < 0)
        return 0;
    DbSlotGuard ak(TBL_WKAK, DB_OPEN_ONLY, 0, nullptr);
    if (ak < 0) {
        defs.close();
        return 0;
    }
    // From here a failed write only clears ok, and there is no early return, so the progress
    // dialog opened next is always closed at the end.
    bool ok = true;
    statusProgressDialog(1);
    statusProgressText(IDS_TEST_CONSISTENCY);
    const int32_t akCount = dbRecordCount(ak);
    for (int32_t r = 1; r <= akCount; ++r) {
        if (dbGoRecord(ak, r, 0, 0) != r)
            break;
        groups.push_back({r, dbGetNumber(ak, -2, AK_ID), 0, dbGetNumber(ak, -2, AK_FIRST_YEAR),
                          dbGetNumber(ak, -2, AK_LAST_YEAR)});
    }
    ak.close();

    for (size_t j = 0; j < events.size(); ++j) {
        const std::string& key = events[j].first;
        const int32_t year = events[j].second;
        int32_t low = 9999, high = -1;
        // Only years 0 to 2999 widen the range; high stays -1 until one has counted.
        auto seen = [&](int32_t y) {
            if (y >= 0 && y <= 2999) {
                low = std::min(low, y);
                high = std::max(high, y);
            }
        };
        // An event without a key has no scoring table to open; it skips the block and gets the
        // range 0 to 0.
        DbSlotGuard ww(key.empty() ? -1 : dbOpenTable(TBL_WW, DB_OPEN_ONLY, 0, key.c_str()));
        if (ww >= 0) {
            bool deleted = false;
            // Going from the last record down, a deletion cannot disturb the numbers still to be
            // visited.
            for (int32_t r = dbRecordCount(ww); r >= 1; --r) {
                if (dbGoRecord(ww, r, 0, 0) != r)
                    continue;
                const int32_t id = dbGetNumber(ww, -2, WER_AK);
                auto g = std::find_if(groups.begin(), groups.end(),
                                      [&](const AgeGroupWork& w) { return w.id == id; });
                // A scoring belongs to an age group by id alone. An id of 0 or less never counts
                // as a match, even if a group without an id carries the same value.
                if (g == groups.end() || id <= 0) {
                    if (dbDeleteRecord(ww) == 1)
                        deleted = true;
                    else
                        ok = false;
                    continue;
                }
                ++g->uses;
                DbRowWriter w(ww, r);
                // The limits are copied as stored, ages included; only the event's range below is
                // converted to birth years.
                ok = w.number(WER_FIRST_YEAR, g->first).number(WER_LAST_YEAR, g->last).ok() && ok;
                // A group without limits takes in everybody, so it stretches the range from 0 to
                // the session year. Ages 18 to 19 in 2024 would add 2006 and 2005.
                if (g->first <= 0 && g->last == 0) {
                    seen(0);
                    seen(year);
                } else {
                    seen(birthYear(g->first, year));
                    seen(birthYear(g->last, year));
                }
            }
            // The table is closed first, since the reorganisation names it by table and key
            // instead of using this slot.
            ok = ww.closeWritten() == 0 && ok;
            // A table that cannot be rewritten stays whole, its deleted
            // records kept marked.
            if (deleted)
                (void)dbReorganizeTable(TBL_WW, key.c_str(), 0, 0, nullptr);
        }
        // No scoring gave a usable year, so the start values 9999 and -1 must not reach wkdef.
        if (high < 0)
            low = high = 0;
        DbRowWriter w(defs, records[j]);
        ok = w.number(WK_JHG_MIN, low).number(WK_JHG_MAX, high).ok() && ok;
        // The first of four events shows 25. The division is sound because the loop does not run
        // without events.
        statusProgressBar(static_cast<int>((j + 1) * 100 / events.size()));
    }
    ok = defs.closeWritten() == 0 && ok;
    evlRelease();

    // The counts are complete only after the last event, so wkak, closed after reading, is opened
    // again here. The records are found by the numbers noted then.
    DbSlotGuard akw(TBL_WKAK, DB_OPEN_ONLY, 0, nullptr);
    if (akw >= 0) {
        for (const AgeGroupWork& g : groups)
            ok = dbWriteNumber(akw, g.record, AK_COUNTER, g.uses) == g.record && ok;
        ok = akw.closeWritten() == 0 && ok;
    }
    statusProgressDialog(0);
    return ok ? 1 : 0;
}

int sessionsCheckRow(int slot, int32_t row, const char* dateText, bool deleteMode)
{
    // With three records, rows 0 to 2 are checked for a date, while row 3 is new and passes even
    // without one.
    if (row < 0 || row >= dbRecordCount(slot) || sessionDateGiven(dateText))
        return 1;
    if (!deleteMode)
        return 0;
    const long shown = static_cast<long>(row) + 1;
    // The question takes a first and a last row number; both are the same here, counted from 1 as
    // the user sees them.
    if (msgBoxFormat(MSGF_QUESTION, IDS_DELETE_ROWS_QUESTION, 0, shown, shown) != 1)
        return 0;
    return dbDeleteRecordRange(slot, row + 1, row + 1, 1) == 0 ? 2 : 0;
}
