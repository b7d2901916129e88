// The rules behind the entry import dialog (exchange/entries/entryimportdlg_win.h):
// the automatic checks of the list rows, each row's parameter and the texts
// of its columns, the entry counts, and the notice of what "Übernehmen"
// will leave out and why, shown before the operator takes the entries.
// Pure functions over the rows, the event list, the meet's persons and
// entries (read, never written) and the string table.
#pragma once

#include "exchange/entries/entryrows.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A row's parameter (the list item's data) and the check bits of ImportRow.
//
// | bits | meaning |
// |---|---|
// | 28-29 | row kind: 1 person, 2 relay team, 0 entry |
// | 30 | dropped by the operator |
// | 27 | person: no registration id |
// | 26 | person: no birth year; entry: the owner's year outside the event's range |
// | 25 | entry: the person's gender does not fit the event |
// | 24 | entry: the entry time outside the plausible range |
// | 23 | entry: no such event in the meet |
// | 0-19 | entry: the event's position in the event list (from 1; 0 none) |
enum : uint32_t {
    IMPORT_PARAM_KIND_SHIFT = 28,
    IMPORT_PARAM_DROPPED = 1u << 30,
    IMPORT_CHECK_NO_ID = 1u << 27,
    IMPORT_CHECK_YEAR = 1u << 26,
    IMPORT_CHECK_GENDER = 1u << 25,
    IMPORT_CHECK_TIME = 1u << 24,
    IMPORT_CHECK_NO_EVENT = 1u << 23,
    IMPORT_PARAM_POSITION = 0xFFFFFu,
};

// Recomputes the checks and check texts of all rows: a dropped person or
// relay team, and every entry that is dropped or whose owner is, reads
// "gelöscht"; a person lists "Jg" (no birth year) and "ID" (no
// registration id), joined by ", "; an entry without event reads "kein WK",
// else lists "Ges" (a person of the other gender in a women's or men's
// event), "Jg" (the person's birth year outside the event's range) and
// "Zeit" (an entry time outside half to a third of the event's distance in
// seconds, 1 s per 2 m to 4 s per 3 m), joined by blanks.
void impRefreshRowStates(std::vector<ImportRow>* rows);

// True when the row is not taken as it stands: it is dropped, or it is an
// entry whose owner is dropped (or that has none).
bool impRowLeftOut(const std::vector<ImportRow>& rows, size_t row);

// The parameter of a row (the table above).
uint32_t impRowParam(const ImportRow& row);

// The texts of a row's columns: "Name", "Vorname", "Ges", "Jg", "DSV-ID",
// "Nr", "WK", "Zeit", "Check".
constexpr int kImportColumns = 9;
std::array<std::string, kImportColumns> impRowCells(const ImportRow& row);

// The entries taken as they stand (impRowLeftOut), under persons (singles)
// and under relay teams (relays).
struct ImportCounts {
    int32_t singles = 0;
    int32_t relays = 0;
};
ImportCounts impCountEntries(const std::vector<ImportRow>& rows);
// The counts as the dialog shows them: "%d Einzel %d Staffel".
std::string impCountText(const std::vector<ImportRow>& rows);

// What "Übernehmen" will leave out and why, one line each (lines end in
// CR LF; empty when it takes everything): the entries for events the meet
// does not have, the dropped persons and entries, the persons already in
// the meet with the entries they have already (impPreviewEntries with the
// import's club id) and the entry times, birth years and ids the file
// gives them anew, the namesakes of the meet that the file does not tell
// apart (they keep what the meet holds), the persons whose gender the file
// corrects with their entries in events of the other gender (by name, the
// first 20), and the clubs of the file that follow this one.
std::string impLeftOutNotice(const std::vector<ImportRow>& rows, EntryImport* import,
                             int32_t clubsLeft);
