// The spreadsheet overviews and the entry counts (see export/xls/xlsoverview.h).
#include "export/xls/xlsoverview.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/text.h"
#include "data/cache/resultlist.h"
#include "data/events/eventcache.h"
#include "data/events/eventlist.h"
#include "data/people/athletecache.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "export/shellopen.h"
#include "export/xls/xls.h"
#include "resources/string_ids.h"

#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>

namespace {

constexpr int kExportFolder = 5; // the last folder of the exports

enum : int {
    kTextCannotWrite = IDS_23552, // "Die Datei '%s' kann nicht geschrieben werden"
    kTextTooLarge = IDS_26830,    // the workbook would be too large
    kTextCannotOpen = IDS_26831,  // written, but no program opens it
    kTextTooManyRows = IDS_26832, // more lines than a worksheet holds
};

// Rows count from 0: the title stands in row 0, the headings in row 2, row 1 stays empty. A sheet
// therefore has room for XLS_MAX_ROWS - 3 result lines.
constexpr int kFirstResultRow = 3; // below the title and the headings

// Columns of an EntryCountMatrix row. From kColSessions on, the sessions follow in pairs: session
// s has its individual entries in column 2 + 2 * s and its relays in 3 + 2 * s, so session 1 uses
// columns 4 and 5.
enum : int { kColClub = 0, kColPersons = 1, kColSingles = 2, kColRelays = 3, kColSessions = 4 };

// Asks for the file of an overview, proposing name in the last export
// folder: the chosen path, or "" when cancelled.
std::string askFile(const char* name)
{
    char folder[260] = "";
    pathLastFolder(kExportFolder, folder, sizeof folder);
    char path[260] = "";
    std::snprintf(path, sizeof path, "%s", name);
    // The path buffer works both ways: the proposed name goes in, the chosen path comes out. With
    // no remembered folder the dialog gets null instead of an empty text.
    if (!appAskSaveFile(appState.mainWindow, FSK_SPREADSHEET, path, sizeof path,
                        folder[0] ? folder : nullptr))
        return {};
    // Reached after a confirmed choice, so a cancelled dialog leaves the remembered folder alone.
    pathRememberFolder(kExportFolder, path, 1);
    return path;
}

// Stores and frees the workbook, then hands the file to the shell; a
// workbook that could not be written is reported (it left no file).
bool finish(XlsWorkbook* book, const std::string& path)
{
    // The result has to be kept here, because the workbook is freed next whether or not it could
    // be stored. The caller must not use the book afterwards.
    const int result = xlsWorkbookClose(book);
    xlsWorkbookDestroy(book);
    if (result != XLS_OK) {
        msgBoxFormat(MSGF_ERROR, result == XLS_TOO_LARGE ? kTextTooLarge : kTextCannotWrite, 0,
                     path.c_str());
        return false;
    }
    if (!shellOpenFile(appState.mainWindow, path.c_str()))
        msgBoxFormat(MSGF_INFO, kTextCannotOpen, 0, path.c_str());
    // A file that no program opens still counts as written, so the caller sees success after the
    // notice.
    return true;
}

// Makes the workbook of a chosen file (an existing one is replaced); null,
// reported, when the file cannot be created.
XlsWorkbook* newBook(const std::string& path)
{
    if (fileExists(path.c_str()))
        (void)fileDelete(path.c_str()); // xlsWorkbookNew answers for the new file
    XlsWorkbook* book = xlsWorkbookNew(path.c_str());
    if (book == nullptr)
        msgBoxFormat(MSGF_ERROR, kTextCannotWrite, 0, path.c_str());
    return book;
}

// Trims the caller's buffer in place and returns a copy. At the calls below, that copy lives until
// the write call has returned, so its c_str() may be passed on directly.
std::string trimmed(char* text)
{
    strTrim(text);
    return text;
}

} // namespace

// Builds the matrix in two steps: the club rows are laid out with zero counts, then one pass over
// the entries adds to the club's row and to the totals row together. Row 0 therefore stays the sum
// of the club rows. The matrix is emptied first, so a return of 0 leaves no old counts in it.
int expCountClubEntries(EntryCountMatrix* matrix)
{
    *matrix = EntryCountMatrix{};
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return 0;
    // The last event decides how many session pairs there are. A negative session is taken as 0,
    // which leaves just the four fixed columns.
    const int32_t sessions = std::max<int32_t>(events[events.count() - 1].session, 0);
    // With 3 sessions this gives 2 * 3 + 4 = 10 columns, numbered 0 to 9.
    const int32_t columns = 2 * sessions + kColSessions;

    // Sorting comes before the lock because the matrix rows take their order from the locked
    // array.
    clubSort(CS_NATION);
    const char* clubBlock = nullptr;
    ClubRow* clubs = nullptr;
    int32_t clubCount = 0;
    if (clubLock(&clubBlock, &clubs, &clubCount) != 1)
        return 0;
    matrix->clubs = clubCount;
    matrix->columns = columns;
    // One row more than there are clubs: row 0 holds the totals, and club i of the array gets row
    // i + 1.
    matrix->rows.assign(static_cast<size_t>(clubCount) + 1,
                        std::vector<int32_t>(static_cast<size_t>(columns), 0));
    for (int32_t i = 0; i < clubCount; ++i)
        matrix->rows[static_cast<size_t>(i) + 1][kColClub] = clubs[i].clubId;
    // The ids have been copied into the matrix, so the club cache need not stay locked during the
    // pass over the entries.
    clubUnlock(0);

    personSort(1);
    const char* personTexts = nullptr;
    PersonRow* persons = nullptr;
    int32_t personCount = 0;
    // When this lock fails, entries are still counted and the persons column stays 0.
    const bool personsLocked = personLock(&personTexts, &persons, &personCount) == 1;
    std::set<int32_t> counted; // persons already counted in "Personen"

    DbSlotGuard entries(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr);
    for (int32_t n = 1; entries >= 0 && n <= dbRecordCount(entries); ++n) {
        if (dbGetNumber(entries, n, MEL_CHECK) == 1)
            continue;
        char key[kEvlKeySize] = "";
        dbReadText(entries, n, MEL_EVENT, key, sizeof key);
        strTrim(key);
        const EventRow* event = nullptr;
        for (int32_t e = 0; e < events.count() && event == nullptr; ++e)
            if (strCompareNoCase(events[e].key, key, kCompareAll) == 0)
                event = &events[e];
        // Skipping later sessions also keeps the column index inside the row: the highest one used
        // is 3 + 2 * sessions, which is columns - 1.
        if (event == nullptr || event->session > sessions)
            continue;
        const int32_t clubId = dbGetNumber(entries, n, MEL_CLUB);
        const int32_t personId = dbGetNumber(entries, n, MEL_PERSON);
        std::vector<int32_t>* row = nullptr;
        // The search starts at row 1. Row 0 carries club id 0, so an entry with club 0 would
        // otherwise match the totals row and be counted there twice.
        for (size_t r = 1; r < matrix->rows.size() && row == nullptr; ++r)
            if (matrix->rows[r][kColClub] == clubId)
                row = &matrix->rows[r];
        if (row == nullptr)
            continue;
        std::vector<int32_t>& totals = matrix->rows[0];
        const bool relay = event->legs >= 2;
        // The insert must stay the last condition, since it marks the person as counted. A relay
        // entry met first thus does not use up the person, and a later individual entry still
        // counts. A person with entries for two clubs counts in the row met first.
        if (!relay && personsLocked && personFindIndex(persons, personCount, personId) >= 0 &&
            counted.insert(personId).second) {
            ++(*row)[kColPersons];
            ++totals[kColPersons];
        }
        const int column = relay ? kColRelays : kColSingles;
        ++(*row)[column];
        ++totals[column];
        // An entry of an event without a session (0 or below) is in the sums but in no session
        // column. For the others, a relay in session 2 goes to column 3 + 2 * 2 = 7.
        if (event->session >= 1) {
            const size_t perSession = static_cast<size_t>(column + 2 * event->session);
            ++(*row)[perSession];
            ++totals[perSession];
        }
    }
    if (entries >= 0)
        entries.close();
    if (personsLocked)
        personUnlock(0);
    return 1;
}

// Filters and loads the rows, checks that they fit, and then asks for the file, so the user is not
// asked in vain. The return value is 0 on every path and tells the caller nothing about success;
// failures are shown to the user on the way.
int xlsExportResultOverview(int kind)
{
    ResultList list;
    const char* fileName = "Export-Ergebnisse.xls";
    const char* sheetName = "Ergebnisse.xls";
    if (kind == XLS_OVERVIEW_WITHDRAWALS) {
        list.AddNumber(RESULT_FILTER_TYPE, FILTER_EQUAL, RESULT_WITHDRAWN);
        list.AddNumber(RESULT_FILTER_TYPE, FILTER_EQUAL, RESULT_WITHDRAWN_NO_ENM);
        fileName = "Übersicht-Abmeldungen.xls";
        sheetName = "Abmeldungen.xls";
    } else if (kind == XLS_OVERVIEW_ENM) {
        list.AddNumber(RESULT_FILTER_ENM, FILTER_EQUAL, 1);
        list.AddNumber(RESULT_FILTER_ENM, FILTER_EQUAL, 2);
        fileName = "Übersicht-ENM.xls";
        sheetName = "ENM.xls";
    }
    if (list.Load(nullptr) <= 0)
        return 0;
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return 0;
    // One worksheet holds every line: when they do not fit, say so before a
    // file is asked for, rather than write a workbook no reader opens.
    if (list.Count() > XLS_MAX_ROWS - kFirstResultRow) {
        msgBoxFormat(MSGF_ERROR, kTextTooManyRows, 0, static_cast<long>(list.Count()),
                     static_cast<long>(XLS_MAX_ROWS - kFirstResultRow));
        return 0;
    }
    const std::string path = askFile(fileName);
    if (path.empty())
        return 0;
    // Needed by qryAgeGroupName in the loop below. Each exit from here on has to make the matching
    // call with 0.
    qryLoadAgeGroups(1);
    XlsWorkbook* book = newBook(path);
    if (book == nullptr) {
        qryLoadAgeGroups(0);
        return 0;
    }
    XlsWorksheet* sheet = xlsWorkbookAddWorksheet(book, sheetName);
    XlsFormat* heading = xlsWorkbookAddFormat(book);
    xlsFormatSetBold(heading, 1);
    xlsFormatSetColor(heading, "blue");
    XlsFormat* emphasis = xlsWorkbookAddFormat(book);
    xlsFormatSetColor(emphasis, "red");
    xlsFormatSetBgColor(emphasis, "silver");
    xlsFormatSetPattern(emphasis, 0);
    // A solid fill shows its foreground colour: the ENM mark on silver.
    XlsFormat* mark = xlsWorkbookAddFormat(book);
    xlsFormatSetBgColor(mark, "silver");
    xlsFormatSetFgColor(mark, "silver");
    xlsFormatSetPattern(mark, 1);

    xlsWorksheetSetColumn(sheet, 0, 3, 30);
    xlsWorksheetSetColumn(sheet, 4, 5, 10);
    xlsWorksheetWriteString(sheet, 0, 0, appText() ? appText()->title1 : "", emphasis);
    const char* headings[] = {"Verein", "Person", "Altersklasse", "Wettkampf", "Ergebnis", "ENM"};
    const int headingCount = kind == XLS_OVERVIEW_ENM ? 6 : 5;
    for (int c = 0; c < headingCount; ++c)
        xlsWorksheetWriteString(sheet, 2, c, headings[c], heading);

    std::unordered_map<const AthleteItem*, std::string> athleteTexts;
    int row = kFirstResultRow;
    for (int32_t i = 0; i < list.Count(); ++i, ++row) {
        const ResultRow* r = list.RowAt(i);
        // Starts empty for each line, so a row without an athlete or team gets an empty club cell.
        char text[256] = "";
        if (r->athlete && r->athlete->team)
            r->athlete->team->Format(1, text, sizeof text);
        xlsWorksheetWriteStringPlain(sheet, row, 0, text);
        // An athlete's text once per athlete: its layout reads a meet setting
        // from the settings file on every call.
        std::string athlete;
        if (r->athlete) {
            // Format runs just when the athlete is new to the map. If it yields nothing, the empty
            // text stays in the map and is not tried again.
            auto [at, added] = athleteTexts.try_emplace(r->athlete);
            if (added && r->athlete->Format(2, text, sizeof text) > 0)
                at->second = text;
            athlete = at->second;
        }
        xlsWorksheetWriteStringPlain(sheet, row, 1, athlete.c_str());
        qryAgeGroupName(r->ProIdxAk, 0, text, sizeof text);
        xlsWorksheetWriteStringPlain(sheet, row, 2, trimmed(text).c_str());
        // The buffer still holds the age group's name, which would appear as the event of a row
        // that has none.
        text[0] = 0;
        if (r->event)
            r->event->Format(5, text, sizeof text);
        xlsWorksheetWriteStringPlain(sheet, row, 3, trimmed(text).c_str());
        r->StatusText(text, sizeof text);
        xlsWorksheetWriteStringPlain(sheet, row, 4, text);
        // ProENM 2 gets the silver mark, ProENM 1 the same text in the default format.
        if (kind == XLS_OVERVIEW_ENM && (r->ProENM == 1 || r->ProENM == 2))
            xlsWorksheetWriteString(sheet, row, 5, "ENM", r->ProENM == 2 ? mark : nullptr);
    }
    finish(book, path); // shows a failure itself
    qryLoadAgeGroups(0);
    return 0;
}

// The file is asked for before the counting, but newBook runs after it. Since newBook deletes an
// existing file, a meet with nothing to count leaves the chosen file untouched.
int xlsExportEntryCounts()
{
    const std::string path = askFile("Übersicht-Meldungen.xls");
    if (path.empty())
        return 0;
    EntryCountMatrix matrix;
    if (expCountClubEntries(&matrix) != 1)
        return 0;
    XlsWorkbook* book = newBook(path);
    if (book == nullptr)
        return 0;
    XlsWorksheet* sheet = xlsWorkbookAddWorksheet(book, "Übersicht");
    XlsFormat* heading = xlsWorkbookAddFormat(book);
    xlsFormatSetBold(heading, 1);
    xlsFormatSetColor(heading, "blue");
    XlsFormat* emphasis = xlsWorkbookAddFormat(book);
    xlsFormatSetColor(emphasis, "red");
    xlsFormatSetBgColor(emphasis, "silver");

    // The sheet has as many columns as the matrix, in another order: the sums move to the end.
    // With 2 sessions k is 8: club in 0, persons in 1, session pairs in 2 to 5, sums in 6 and 7.
    const int k = matrix.columns;
    xlsWorksheetSetColumn(sheet, 0, 0, 30);
    xlsWorksheetSetColumn(sheet, 1, 1, 10);
    xlsWorksheetSetColumn(sheet, 2, k - 3, 6);
    xlsWorksheetSetColumn(sheet, k - 2, k - 1, 10);
    xlsWorksheetWriteString(sheet, 0, 0, "Verein", heading);
    xlsWorksheetWriteString(sheet, 0, 1, "Personen", heading);
    // Runs while the pair's second column lies before the sums. For k = 8, s = 1 fills columns 2
    // and 3, s = 2 fills 4 and 5, and s = 3 would need column 7 and ends the loop.
    for (int s = 1; 2 * s + 1 < k - 2; ++s) {
        char text[16];
        std::snprintf(text, sizeof text, "E-%d", s);
        xlsWorksheetWriteString(sheet, 0, 2 * s, text, heading);
        std::snprintf(text, sizeof text, "S-%d", s);
        xlsWorksheetWriteString(sheet, 0, 2 * s + 1, text, heading);
    }
    xlsWorksheetWriteString(sheet, 0, k - 2, "E-Summe", heading);
    xlsWorksheetWriteString(sheet, 0, k - 1, "S-Summe", heading);

    // Rows 1 to N the clubs, row N + 1 the totals (matrix row 0).
    const int32_t n = matrix.clubs;
    for (int32_t line = 1; line <= n + 1; ++line) {
        // The line after the last club reads matrix row 0, which puts the totals at the bottom of
        // the sheet.
        const std::vector<int32_t>& counts = matrix.rows[line <= n ? line : 0];
        if (line <= n) {
            char name[256] = "";
            clubText(counts[kColClub], 1, name, sizeof name);
            xlsWorksheetWriteStringPlain(sheet, line, 0, name);
        } else {
            xlsWorksheetWriteString(sheet, line, 0, "Summe", heading);
        }
        xlsWorksheetWriteNumber(sheet, line, 1, counts[kColPersons], emphasis);
        // Session columns move two to the left, into the place of the sums: matrix column 4
        // becomes sheet column 2.
        for (int c = kColSessions; c < k; ++c)
            xlsWorksheetWriteNumberPlain(sheet, line, c - 2, counts[static_cast<size_t>(c)]);
        xlsWorksheetWriteNumber(sheet, line, k - 2, counts[kColSingles], emphasis);
        xlsWorksheetWriteNumber(sheet, line, k - 1, counts[kColRelays], emphasis);
    }
    return finish(book, path) ? 1 : 0;
}
