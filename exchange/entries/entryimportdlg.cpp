// The rules behind the entry import dialog (see entryimportdlg.h).
#include "exchange/entries/entryimportdlg.h"

#include "base/text/restext.h"
#include "base/text/swimtime.h"
#include "data/events/eventlist.h"
#include "data/queries/recordtexts.h"
#include "exchange/entries/entrytake.h"
#include "resources/string_ids.h"

#include <cstdio>

namespace {

// Works out what the import list shows and says about its rows, without touching a window. Rows
// come in groups, a person or relay team and then its entries, so an entry's owner is the nearest
// earlier row that is no entry. impRefreshRowStates has to run after a change, since impRowParam
// and impRowCells only hand on the check bits and texts it left in the rows. The counts and the
// notice read the dropped flags directly, and the notice adds a preview of the storing against the
// import's club id.
enum : int {
    IDS_COUNTS = IDS_26683,          // "%d Einzel %d Staffel"
    IDS_DROPPED = IDS_26684,         // "gelöscht"
    IDS_NO_EVENT = IDS_26685,        // "kein WK"
    IDS_NO_ID = IDS_26686,           // "ID"
    IDS_GENDER = IDS_13053,          // "Ges"
    IDS_YEAR = IDS_13054,            // "Jg"
    IDS_TIME = IDS_13058,            // "Zeit"
    IDS_LEFT_NO_EVENT = IDS_26689,   // entries for events the meet lacks
    IDS_LEFT_DROPPED = IDS_26690,    // dropped persons and entries
    IDS_LEFT_KNOWN = IDS_26691,      // persons already in the meet
    IDS_LEFT_CLUBS = IDS_26692,      // further clubs of the file
    IDS_LEFT_UPDATED = IDS_26697,    // entry times, years and ids the file gives anew
    IDS_LEFT_UNTOLD = IDS_26698,     // namesakes the file does not tell apart
    IDS_LEFT_GENDER = IDS_26679,     // genders the file corrects, entries that then do not fit
    IDS_LEFT_OTHER_NAME = IDS_26678, // ids that the meet's persons hold by other names
};

// Entries that no longer fit their person's corrected gender, and persons
// whose id the meet's persons hold by other names, listed by name at most;
// the rest are counted.
constexpr size_t kUnfitListed = 20;

std::string text(int id)
{
    char buffer[kResTextSize] = "";
    resLoadRaw(id, buffer, sizeof buffer);
    return buffer;
}

// The text id as a format with two numbers.
std::string format(int id, long a, long b = 0)
{
    char buffer[512] = "";
    // The loaded string is the format itself; one with a single number leaves b unused, as surplus
    // arguments are ignored.
    std::snprintf(buffer, sizeof buffer, text(id).c_str(), a, b);
    return buffer;
}

void join(std::string* out, const std::string& word, const char* separator)
{
    if (!out->empty())
        *out += separator;
    *out += word;
}

// The checks of an entry row under its owner (not dropped).
void checkEntry(ImportRow* row, const ImportRow& owner)
{
    // Without an event there is no gender, distance or year range to look up, so the remaining
    // checks are left out.
    if (row->eventPosition <= 0) {
        row->checks |= IMPORT_CHECK_NO_EVENT;
        row->checkText = text(IDS_NO_EVENT);
        return;
    }
    const int32_t index = row->eventPosition - 1;
    char gender = 0;
    int32_t distance = 0;
    evlTotalDistance(index, &gender, &distance);
    // Relay teams are not compared, and an event whose gender is neither W nor M takes any person.
    if (owner.kind == IMPORT_ROW_PERSON && (gender == 'W' || gender == 'M') &&
        owner.gender != gender)
        row->checks |= IMPORT_CHECK_GENDER;
    int32_t min = 0, max = 0, sessionYear = 0;
    // A missing birth year is not held against the entry; the person's own row carries that check.
    // The bounds belong to the range: with 2010 to 2012, both 2010 and 2012 pass.
    if (owner.kind == IMPORT_ROW_PERSON && owner.year > 0 &&
        evlBirthYearRange(index, &min, &max, &sessionYear) &&
        (owner.year < min || owner.year > max))
        row->checks |= IMPORT_CHECK_YEAR;
    // Times count 10000 to the second. For 100 m the limits are 50 * 10000 = 500000 (50 s) and 33
    // * 40000 = 1320000 (132 s), as the division drops its remainder before the multiplication. A
    // time of 0 is no entry time and is not checked.
    if (row->time > 0 && distance > 0 &&
        (row->time < (distance / 2) * 10000 || row->time > (distance / 3) * 40000))
        row->checks |= IMPORT_CHECK_TIME;
    if (row->checks & IMPORT_CHECK_GENDER)
        join(&row->checkText, text(IDS_GENDER), " ");
    if (row->checks & IMPORT_CHECK_YEAR)
        join(&row->checkText, text(IDS_YEAR), " ");
    if (row->checks & IMPORT_CHECK_TIME)
        join(&row->checkText, text(IDS_TIME), " ");
}

} // namespace

void impRefreshRowStates(std::vector<ImportRow>* rows)
{
    // Points into the vector, which keeps its size during the loop; an entry relies on its owner
    // having been passed already.
    const ImportRow* owner = nullptr;
    for (ImportRow& row : *rows) {
        row.checks = 0;
        row.checkText.clear();
        if (row.kind != IMPORT_ROW_ENTRY) {
            owner = &row;
            // A dropped person gets no check bits, only the word; a refresh after it is taken
            // again brings the checks back.
            if (row.dropped) {
                row.checkText = text(IDS_DROPPED);
            } else if (row.kind == IMPORT_ROW_PERSON) {
                if (row.year <= 0) {
                    row.checks |= IMPORT_CHECK_YEAR;
                    join(&row.checkText, text(IDS_YEAR), ", ");
                }
                if (row.registrationId < 1 || row.registrationId > 999999) {
                    row.checks |= IMPORT_CHECK_NO_ID;
                    join(&row.checkText, text(IDS_NO_ID), ", ");
                }
            }
            continue;
        }
        // An entry before the first owner has nobody to be stored under and reads as dropped too.
        if (row.dropped || owner == nullptr || owner->dropped)
            row.checkText = text(IDS_DROPPED);
        else
            checkEntry(&row, *owner);
    }
}

bool impRowLeftOut(const std::vector<ImportRow>& rows, size_t row)
{
    if (row >= rows.size())
        return true;
    if (rows[row].dropped || rows[row].kind != IMPORT_ROW_ENTRY)
        return rows[row].dropped;
    // The condition tests before it decrements, so the unsigned index ends at row 0 without
    // wrapping, and the first look is at the row just above.
    for (size_t i = row; i-- > 0;)
        if (rows[i].kind != IMPORT_ROW_ENTRY)
            return rows[i].dropped;
    return true; // an entry without owner
}

uint32_t impRowParam(const ImportRow& row)
{
    // A person without an id gives 0x10000000 for kind 1 and 0x08000000 for the check, together
    // 0x18000000. A dropped entry for the fifth event, with no check bits, gives 0x40000005.
    uint32_t param = static_cast<uint32_t>(row.kind & 3) << IMPORT_PARAM_KIND_SHIFT;
    if (row.dropped)
        param |= IMPORT_PARAM_DROPPED;
    param |= row.checks & (IMPORT_CHECK_NO_ID | IMPORT_CHECK_YEAR | IMPORT_CHECK_GENDER |
                           IMPORT_CHECK_TIME | IMPORT_CHECK_NO_EVENT);
    if (row.kind == IMPORT_ROW_ENTRY && row.eventPosition > 0)
        param |= static_cast<uint32_t>(row.eventPosition) & IMPORT_PARAM_POSITION;
    return param;
}

std::array<std::string, kImportColumns> impRowCells(const ImportRow& row)
{
    std::array<std::string, kImportColumns> cells;
    if (row.kind != IMPORT_ROW_ENTRY) {
        cells[0] = row.surname;
        cells[1] = row.firstNames;
        cells[2] = row.gender != 0 ? std::string(1, row.gender) : std::string();
        cells[3] = row.year != 0 ? std::to_string(row.year) : std::string();
        cells[4] = row.registrationId > 0 && row.registrationId <= 999999
                       ? std::to_string(row.registrationId)
                       : std::string();
    } else {
        cells[5] = row.eventKey;
        // Positions count from 1 and the event list from 0; position 0 leaves the event cell
        // empty.
        if (row.eventPosition > 0) {
            char event[64] = "";
            evlEventText(row.eventPosition - 1, 20, event, sizeof event);
            cells[6] = event;
        }
        if (row.time > 0 && row.time != kSwimTimeNone) {
            char time[kSwimTimeTextSize] = "";
            swimTimeToText(evlSettings().meetTypeCopy == 3 ? 1 : 0, time, row.time, 1);
            cells[7] = time;
            // Blanks in front are removed; a text of nothing but blanks becomes empty through the
            // npos case.
            const size_t first = cells[7].find_first_not_of(' ');
            cells[7].erase(0, first == std::string::npos ? cells[7].size() : first);
        }
    }
    cells[8] = row.checkText;
    return cells;
}

ImportCounts impCountEntries(const std::vector<ImportRow>& rows)
{
    ImportCounts counts;
    const ImportRow* owner = nullptr;
    for (const ImportRow& row : rows) {
        if (row.kind != IMPORT_ROW_ENTRY) {
            owner = &row;
            continue;
        }
        // The same rule as impRowLeftOut, with the owner carried along so that one pass does for
        // the whole list.
        if (owner == nullptr || owner->dropped || row.dropped)
            continue;
        ++(owner->kind == IMPORT_ROW_RELAY ? counts.relays : counts.singles);
    }
    return counts;
}

std::string impCountText(const std::vector<ImportRow>& rows)
{
    const ImportCounts counts = impCountEntries(rows);
    char buffer[128] = "";
    std::snprintf(buffer, sizeof buffer, text(IDS_COUNTS).c_str(), static_cast<int>(counts.singles),
                  static_cast<int>(counts.relays));
    return buffer;
}

std::string impLeftOutNotice(const std::vector<ImportRow>& rows, EntryImport* import,
                             int32_t clubsLeft)
{
    std::string notice;
    const auto line = [&notice](const std::string& text) { notice += text + "\r\n"; };
    ImportStoreReport report;
    // The preview compares with the club in import->clubId, so the caller sets that field before
    // asking for the notice.
    impPreviewEntries(rows, import, &report);
    if (!report.missingEvents.empty())
        line(format(IDS_LEFT_NO_EVENT, static_cast<long>(report.missingEvents.size())));
    long droppedOwners = 0;
    long droppedEntries = 0;
    // Entries under a dropped owner count too: a dropped person with three entries and another
    // entry dropped by itself give 1 and 4.
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].kind != IMPORT_ROW_ENTRY)
            droppedOwners += rows[i].dropped ? 1 : 0;
        else if (impRowLeftOut(rows, i))
            ++droppedEntries;
    }
    if (droppedOwners > 0 || droppedEntries > 0)
        line(format(IDS_LEFT_DROPPED, droppedOwners, droppedEntries));
    if (report.personsTaken > 0)
        line(format(IDS_LEFT_KNOWN, report.personsTaken, report.entriesKnown));
    if (report.entriesUpdated > 0 || report.personsUpdated > 0)
        line(format(IDS_LEFT_UPDATED, report.entriesUpdated, report.personsUpdated));
    if (report.personsUntold > 0)
        line(format(IDS_LEFT_UNTOLD, report.personsUntold, report.entriesUntold));
    if (report.gendersCorrected > 0) {
        line(format(IDS_LEFT_GENDER, report.gendersCorrected,
                    static_cast<long>(report.unfitEntries.size())));
        // The number in the line above covers the full list; of 25 names, 20 are written and one
        // line of dots stands for the other 5.
        for (size_t i = 0; i < report.unfitEntries.size() && i < kUnfitListed; ++i)
            line("    " + report.unfitEntries[i]);
        if (report.unfitEntries.size() > kUnfitListed)
            line("    ...");
    }
    if (!report.otherNames.empty()) {
        line(format(IDS_LEFT_OTHER_NAME, static_cast<long>(report.otherNames.size())));
        for (size_t i = 0; i < report.otherNames.size() && i < kUnfitListed; ++i)
            line("    " + report.otherNames[i]);
        if (report.otherNames.size() > kUnfitListed)
            line("    ...");
    }
    if (clubsLeft > 0)
        line(format(IDS_LEFT_CLUBS, clubsLeft));
    return notice;
}
