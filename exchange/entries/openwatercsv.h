// The open-water CSV import: the results of an outside timing service, a
// semicolon-separated file with a header line, become the clubs, athletes
// and entries of one event of the meet, each athlete's race time its entry
// time; the event's heats are then built with those times as result times.
//
// The 19 fields of a row and the header texts of their columns (section
// [CsvFreiwasser] of the user's ini file, key = the field's key, the
// default column name without one):
//
// | field | key | default column | used for |
// |---|---|---|---|
// | 0 | Strecke | match_name | race name; the event when the key names none |
// | 1-6 | Platz, PlatzM, PlatzF, PlatzLfd, StartNr, Rennen | rank_total, rank_male, rank_female, |
// | | | rank_ac, start_no, run_no | read, not used |
// | 7 | Vorname | name | first name |
// | 8 | Nachname | surname | last name |
// | 9 | Geschlecht | gender | gender |
// | 10 | Jahrgang | birth | year of birth |
// | 11, 12 | AlterKurz, AlterLang | ag_short, ag_long | read, not used |
// | 13 | Verein | team_name | club name |
// | 14 | ZeitBrutto | brutto_time | gross time (without a net time) |
// | 15 | ZeitNetto | netto_time | net time |
// | 16, 17 | Runden, Zwischenzeit | rounds, break_times | read, not used |
// | 18 | WkNr | run_no | event key (the second "run_no" column) |
//
// Safety rules of the import: a row is taken only into an event the meet
// has (the chosen one, or the one its event key or race name names; no event
// is ever made for a row), and only with a time that reads as one; the
// rows left out are listed to the operator with the reason. The clubs,
// athletes and entries go in with one write per table, entry times of
// existing entries are rewritten after that, and the heats, the start index
// and the events' statuses are built from them, all in one run over copies
// of the tables (db/runtables.h); when any write fails, the copies go and
// the meet stays as it was.
//
// User-interface thread only; the meet's tables through db/.
#pragma once

#include "base/text/swimtime.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

enum : int {
    OWC_RACE = 0,
    OWC_FIRST_NAME = 7,
    OWC_LAST_NAME = 8,
    OWC_GENDER = 9,
    OWC_YEAR = 10,
    OWC_CLUB = 13,
    OWC_GROSS_TIME = 14,
    OWC_NET_TIME = 15,
    OWC_EVENT_KEY = 18,
};
constexpr int kOpenWaterFields = 19;

// One field: its ini key and default column name.
struct OpenWaterField {
    const char* key;
    const char* column;
};
extern const OpenWaterField OpenWaterFields[kOpenWaterFields];

using OpenWaterRow = std::array<std::string, kOpenWaterFields>;

// The rows of a file after its header line, texts in code page 1252.
struct OpenWaterRowSet {
    bool opened = false; // the file could be read
    std::string problem; // why a file that was read cannot be used (no rows then)
    std::vector<OpenWaterRow> rows;
    std::vector<int32_t> unclosed; // lines (the header is 1) with a quote not closed: empty rows
};

// Cleans one column in place: every character from code 0 to 32 and every
// double quote goes from both ends, and inside each run of characters from
// 1 to 32 is cut to its first. The new length.
int expOpenWaterCsvCleanField(char* text);

// The column names: from [CsvFreiwasser] of the user's ini file where it
// names one, else the defaults.
std::array<std::string, kOpenWaterFields> expOpenWaterCsvColumns();

// Reads the text of a file (UTF-8, with or without byte-order mark, or
// code page 1252): the header line gives each field the first column of
// its name (case ignored) that no earlier field took; every further line
// is a row. Columns split at ';' outside double quotes, at most 100; a
// line whose quote is not closed gives an empty row and is listed in
// unclosed. A file in UTF-16, one with zero bytes (no text file), one
// whose header names no race column (garbage, an empty file), and one
// without a line of data after its header give their problem.
OpenWaterRowSet expOpenWaterCsvParse(const std::string& bytes,
                                     const std::array<std::string, kOpenWaterFields>& columns);

// A race time: "[[h:]m:]s[,f]" or with "." before the fraction ("1:02:03",
// "62:03,5", "1:02:03.45", "45,3"); minutes and seconds after a larger
// group below 60, at most four fraction digits. 0 for an empty text; -1 for
// a text that is no time.
SwimTime expOpenWaterCsvTime(const char* text);

// A race as its name tells it: "4x1250m Mixed" is 4 legs of 1250 m, mixed;
// "5 km Frauen" one leg of 5000 m for women. Digits form a number, "x" or
// "*" makes it the number of legs, "km" after a number counts it in
// kilometres; the first word after the distance that names a gender gives
// it ("Mixed", "mix", "gemischt", "X"; "Frauen", "Damen", "Women", "W",
// "F", ...; "Männer", "Herren", "Men", "M", "H", ...), mixed without one.
// False when the name holds no distance.
struct OpenWaterRace {
    int32_t legs = 1;
    int32_t distance = 0; // metres, of one leg
    char gender = 0;      // 'W', 'M' or 'X'
};
bool expOpenWaterRaceOfName(const std::string& name, OpenWaterRace* race);

// What one import did.
struct OpenWaterReport {
    int32_t clubsAdded = 0;
    int32_t personsAdded = 0;
    int32_t entriesAdded = 0;
    int32_t entriesUpdated = 0;
    std::vector<std::string> leftOut; // "line n: name: reason" of each row of the race not taken
    bool written = false;             // the tables were written (false: the meet unchanged)
    int32_t resultEvent = 0;          // the event result entry opens on: the chosen one when it
                                      // received rows, else the first that did (0 when none)
};

// Takes the rows of race (case ignored) into the meet: the event of each
// row is the one its event key names, else the chosen event (position from
// 1) when the key is empty, else an event of the meet that the race name
// describes (freestyle). Clubs by name and athletes by club, names, gender
// and year are found or added; an athlete's one entry for the event gets
// the time, else a new entry is added. Then the events that received rows
// alone are selected and their heats are built with the entry times as
// result times. An event whose heats hold results typed since they were
// built is asked for first (13600, every such result named): "Nein"
// keeps the event as it is and its rows are not taken. The rows left out
// are listed to the operator. The entries, persons, clubs, heats, start
// index and event statuses reach the meet together or not at all. A failed
// write, of the rows or of the heats, is told once: 13595 with the cause (a
// full disk by its drive), the meet as it was; or, when the written tables
// could not all take their places, by the run, which closes the meet for
// its next opening to complete the import (dbMeetClosedForList). Seeding
// that changes nothing for a reason of its own (an event without lanes)
// tells it, and the meet stays as it was. 1 when written, 0 when nothing
// was (report may be null).
int expOpenWaterCsvImport(const OpenWaterRowSet& set, const std::string& race,
                          int32_t eventPosition, OpenWaterReport* report);

// The choice of the race and the event (dialog 13590): true with both set.
using OpenWaterChooser =
    std::function<bool(const OpenWaterRowSet& set, std::string* race, int32_t* eventPosition)>;

// Reads the file and runs the import with the operator's choice: the row
// set (empty, opened false, when the file cannot be read; empty with its
// problem when it cannot be used: either is shown, and the chooser still
// runs, with nothing to choose). Lines with a quote not closed are shown
// (13603). *eventPosition (may be null) receives the
// event imported into, 0 when none. Free the result with
// expOpenWaterCsvFree.
OpenWaterRowSet* expOpenWaterCsvRead(const char* path, const OpenWaterChooser& choose,
                                     int32_t* eventPosition);
// Releases a row set; nothing for null.
void expOpenWaterCsvFree(OpenWaterRowSet* set);
