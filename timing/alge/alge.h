// The ALGE timing system's database converter: the valid times of the
// start, touch, backup and reaction channels, read from the ALGE database
// (an MS Access file), become the event files "w%03d.ini" and the starts
// file "starts.ome" of the work folder, optionally with the conversion log
// "convert_log.txt". The timing import calls algeConvertMdb on its copy of
// the database.
//
// The database is reached through a row source (AlgeRowSource): the ADO
// reader of the win tree (timing/alge/algeado_win.cpp, the Jet OLE DB provider)
// or a test's rows. Everything after the query is portable.
//
// Channels: 'E'/'I' with counter 0 the heat's start, 'T' a touch (the
// counter numbers the touches of a lane), '1'-'3' backups, 'R' reaction,
// 'C' a manual correction of the touch of the same counter, 'B' a row with
// counter 0 that stays inside the heat; 'x' marks a corrected touch.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// One row of the query, in the order of its SELECT list.
struct AlgeTimeRow {
    int32_t session = 0, event = 0, heat = 0, lane = 0, counter = 0, id = 0;
    uint32_t dayTime = 0; // 1/10000 s since midnight
    char channel = 0, side = 0, invers = 0, status = 0;
    int32_t relayCount = 0, distance = 0;
    char styleName[32] = {};
};

// One field of a result row as text; a NULL value is not present.
struct AlgeCell {
    bool present = false;
    std::string text;
};
constexpr int kAlgeColumns = 14;
using AlgeCellRow = std::array<AlgeCell, kAlgeColumns>;

// The ALGE database. Implemented by the ADO reader (win tree) and by the
// tests; called by algeConvert, once open and then once query.
class AlgeRowSource {
  public:
    virtual ~AlgeRowSource() = default;
    // Opens the database file: 1; or 0 with the reason (the provider's own
    // words where it gives them) in *error.
    virtual int open(const char* path, std::string* error) = 0;
    // Runs the statement and hands over every row's fields as text, in the
    // statement's order: 1; or 0 with the reason in *error.
    virtual int query(const char* sql, std::vector<AlgeCellRow>* rows, std::string* error) = 0;
};

// The statement of the valid, not inverted times; with ignoreCorrections
// the 'C' rows are left out.
const char* algeQueryText(int ignoreCorrections);

// Results of algeQueryTimes.
enum : int {
    ALGE_ROWS_BAD = -1, // rows that cannot be used: *problem says why
    ALGE_ROWS_NONE = 0, // the query failed (*problem) or gave no row
    ALGE_ROWS_READ = 1,
};

// Queries the rows and turns their texts into AlgeTimeRow. Refused
// (ALGE_ROWS_BAD) are a row whose numeric field is no whole number, a day
// time beyond 24 hours, an event above 9999, a heat outside 0..999 and
// more than 200000 rows.
int algeQueryTimes(AlgeRowSource& source, int ignoreCorrections, std::vector<AlgeTimeRow>* rows,
                   std::string* problem);

// Writes the log (writeLog), the starts file and the event files of the
// rows into the work folder; with ignoreCorrections 0 the 'C' rows replace
// the touches they correct first (the rows change). Every heat of an event
// number goes into its one event file, also when the event number comes
// back after another. Each file is written whole or not at all (a failure
// is shown); an event file not written is left out of the starts file and
// the other events are written all the same. 0 for no rows, else 1.
[[nodiscard]] int algeWriteHeatFiles(std::vector<AlgeTimeRow>& rows, const char* workFolder,
                                     int ignoreCorrections, int writeLog);

// Opens the database through the source, queries and writes. A database
// that cannot be opened or queried is shown with message 18293, rows that
// cannot be used with 18294, and written to the log when it is on; the
// files of an earlier conversion then stay. No rows: nothing is written.
void algeConvert(AlgeRowSource& source, const char* databasePath, const char* workFolder,
                 int ignoreCorrections, int writeLog);

// algeConvert over the ADO reader (win tree only), or over the source set
// with algeSetMdbSource.
void algeConvertMdb(const char* databasePath, const char* workFolder, int ignoreCorrections,
                    int writeLog);
// Makes algeConvertMdb read source instead of the database (null: the ADO
// reader again); the tests hand in their rows so (module state).
void algeSetMdbSource(AlgeRowSource* source);
