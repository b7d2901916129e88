// The Omega timing system's list files: the seven start-data lists that
// the program writes before a session (omegaExportLists) and the result
// list "lstrslt.txt" that the timing import turns into the heat files and
// the starts file of the work folder (omegaConvertResults).
//
// Every list is one header line with the column names, then one line per
// row, fields separated by ";", texts in double quotes, numbers without,
// lines ended by CR LF. Written lists:
//
// | file           | header                                           | one line per          |
// |----------------|--------------------------------------------------|-----------------------|
// | "LstCat.txt"   | "Category";"AbrevCat"                            | category (M, W, X)    |
// | "LstStyle.txt" | idStyle;Style;StyleAbrév                         | stroke of defstr      |
// | "LstLong.txt"  | "idLength";"Longueur";"Mlongueur";"Relais"       | distinct distance     |
// | "LstRace.txt"  | event;round;nbHeat;idLen;idStyle;abCat;date;time | event of session (;)  |
// | "LstConc.txt"  | id;bib;lastname;firstname;birthyear;abNat;abCat  | person of meet (;)    |
// | "LstStart.txt" | event;round;heat;lane;relais;idBib               | start of the session  |
// | "LstRec.txt"   | idLen;idStyle;idRec;abCat;time;name;date;place   | record of event kind  |
//
// ((;): the line ends with a ";".) Omega counts heats from 0 and, in a
// meet whose lanes start at 0, lanes from 0 as the pool does; the
// converter gives both back in the program's numbering, so a swimmer's
// times arrive in the heat and lane where the start list has them.
//
// Texts of the meet never break a line or a field: control characters
// become blanks and a double quote inside a text becomes "'".
#pragma once

#include "base/mem/handles.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes the seven lists of the session (0: all) into the folder chosen
// with the save dialog (the proposed "LstOmega.txt" only names the
// folder); ansi 1 writes code page 1252, 0 the OEM code page. 1 when
// written (a list that could not be written has been reported and the
// others are written all the same); 0 when there are no events or the
// dialog was cancelled.
int omegaExportLists(WindowHandle owner, int32_t session, int ansi);

// One data row of "lstrslt.txt"; heat counts from 1 here and times are in
// hundredths (the file's thousandths divided by 10).
struct OmegaResultRow {
    int32_t line = 0; // data row number in the file, from 1
    int32_t event = 0, heat = 0, lap = 0, lane = 0, status = 0, rank = 0;
    int32_t time = 0, backup = 0, reaction = 0;
    bool textCell = false; // a cell held a text (such as "DSQ") or a time out of range: 0
};

// One race of "LstRace.txt" with its distance, style and category texts.
struct OmegaRaceDefinition {
    int32_t event = 0;
    int32_t repeat = 0;   // legs, at least 1
    int32_t distance = 0; // of one leg
    std::string title;    // "Longueur Style Category"
};

// Results of omegaReadResultList.
enum : int {
    OMEGA_READ_BAD = -1,    // read, but not usable: *problem says why
    OMEGA_READ_MISSING = 0, // the file cannot be read
    OMEGA_READ_OK = 1,
};

// Reads the result list: the header's columns "event", "heat", "lap",
// "lane", "idStatus", "rank", "time", "btime", "dtime" in any order and
// case; rows sorted by event, heat, lane, lap and row. With lane0First the
// file numbers lanes from 0 as the pool does: every lane moves up by one
// but the heat's start row (lane 0, lap 0 or less, a time of day above 0).
// A cell that is neither empty nor a number (a "DSQ" in the time column),
// and a time, backup or reaction below 0 or beyond 24 hours (a reaction
// below 0 is a start before the signal), counts 0 and marks its row
// (textCell). Refused (OMEGA_READ_BAD, no row kept) are a missing column
// of the first five, a heat above 999, an event above 9999, a lane above
// 999, more than 100000 rows and lines over 1020 characters.
int omegaReadResultList(const char* path, int lane0First, std::vector<OmegaResultRow>* rows,
                        std::string* problem);

// The races of the four definition lists in the folder of path, sorted by
// event, repeat and distance; empty when one of them cannot be read.
std::vector<OmegaRaceDefinition> omegaReadDefinitionLists(const char* path);

// The first race of the event; null when there is none.
const OmegaRaceDefinition* omegaFindRace(const std::vector<OmegaRaceDefinition>& races,
                                         int32_t event);

// Converts the result list into the work folder's event files "w%03d.ini"
// and its "starts.ome" (definitions from the folder of definitionPath).
// Nothing happens when the result list cannot be read; a list that cannot
// be used is shown (message 18292 with the reason) and nothing is written.
// The rows that had texts instead of numbers, or times out of range, are
// listed (message 18295).
// Each file is written whole or not at all: an event file that cannot be
// written is reported and left out of the starts file, the other events
// are written all the same.
// lane0First: the meet's lanes start at 0 (MS_LANE0_FIRST).
void omegaConvertResults(const char* resultPath, const char* workFolder, const char* definitionPath,
                         int lane0First);
