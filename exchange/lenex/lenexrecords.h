// The Lenex record list import: every RECORDLIST of a record file
// (national, age-group, masters and disabled-sport records) becomes rows of
// one record type; each type is registered in the record-kinds table
// ("rectyp") and its record table ("rec_<type>", TBL_REC or TBL_REC_SHORT)
// is replaced as a whole.
//
// The rows of one type are collected from the whole file and written in one
// table; the kinds and the tables of all the file's types take their places
// together, or none does (DbTableRun): a failed write leaves every old
// record and kind as it was, and is told once with its cause. A type becomes
// part of a file name, so it is taken only when it consists of letters and
// digits (the separators ".", "-", "_" and blanks are left out); it is kept
// in capitals and cut to the width of the kinds table's RecdInfo, through
// which the records are found again. Lists of any other type are refused
// with a message, and so are lists of a type whose cut form another type
// of the file had first, or another type imported before (an imported type
// is kept in the meet settings as its file spells it, "R" + its RecdIndex,
// so that a later file's type can be compared with it). The messages name
// the types as their files spell them. Texts reach the
// tables in the program's code page (lenexLoadDocument decodes the file).
#pragma once

#include "base/mem/handles.h"
#include "base/text/swimtime.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct XmlDocument;

// One taken RECORD with its list's values.
struct RecordImportRow {
    std::string gender; // the list's; "W" for F or W
    std::string type;   // normalised, then the key of the type's table
    std::string listName;
    int32_t handicap = -1; // the list's sport class; 16 reads as 15
    int32_t course = 0;    // 50 LCM, 25 SCM, else 0
    int32_t ageMin = 0, ageMax = 0;
    SwimTime time = 0;
    int32_t distance = 0;
    int32_t relayCount = 1; // 0 for an individual record after normalising
    int32_t strokeCode = 0; // 1 F, 3 B, 5 R, 7 S, 9 L, 99 other
    std::string stroke;     // F, B, R, S, L or X
    std::string lastName, firstName, athleteGender, birthDate, athleteNation;
    std::string club, meetDate, meetCity, meetNation;
};

// The rows of a record file, normalised, sorted by type, course, gender,
// relay count, stroke, distance, class and ages, with the filler rows of the
// disabled-sport classes.
struct RecordImport {
    std::vector<RecordImportRow> rows;
    bool handicap = false;                 // some row has a sport class: a disabled-sport list
    int ageMode = 0;                       // 2 masters, 1 age groups, 0 none
    std::vector<std::string> refusedTypes; // the types of lists left out
    // Types left out because an earlier type of the file has their key, and
    // those earlier types (each as the file spells it).
    std::vector<std::string> clashingTypes, clashedTypes;
    // Types left out because a type imported before has their key, and
    // those types (as the meet keeps them).
    std::vector<std::string> keptClashingTypes, keptClashedTypes;
    std::map<std::string, std::string> typeNames; // key -> its type as the meet keeps it
    int32_t recordElements = 0;                   // RECORD elements of the file
};

// The name of a normalised type: its letters and digits in capitals (".",
// "-", "_" and blanks left out). Empty when the type holds any other
// character or no letter or digit.
std::string lenexRecordTypeName(const std::string& type);
// The table key of a normalised type: its name cut to 5 characters. Of two
// types of one file with the same key only the first is taken.
std::string lenexRecordTypeKey(const std::string& type);

// The types imported into the meet before, as the meet keeps them, by
// their keys (kinds rows typed in, or imported before the types were kept,
// have none).
std::map<std::string, std::string> lenexKeptRecordTypes();

// The rows of a loaded Lenex document (texts in code page 1252); a type
// whose key keptTypes holds for a type of another name is left out.
RecordImport lenexRecordRows(const XmlDocument* document,
                             const std::map<std::string, std::string>& keptTypes = {});

// How many records the table of a type receives for a row: one per value of
// its age range (see lenexRecordAges).
std::vector<int32_t> lenexRecordAges(const RecordImportRow& row, bool handicap);

// Imports the record file at path: 1 when the file held at least one RECORD
// and its records stand in the tables (refused types, and a file of which
// no record could be taken, have been reported to the operator); 0 when the
// file cannot be read as Lenex or holds no RECORD, or when its tables could
// not be written (nothing changed, or the meet closed for its next opening
// to finish the run; reported too, once).
int lenexImportRecords(const char* path);

// Menu command 11157: asks for the file (the Lenex kind, "*.lxf", the
// folder remembered in slot 5) and imports it under the wait cursor. 1.
int lenexRecordImportCommand(WindowHandle owner);
