// The start-data exports for the timing systems. See timexport.h.
#include "timing/timexport.h"

#include "base/appstate.h"
#include "base/mem/arrays.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/swimtime.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "engine/records/reclookup.h"
#include "lists/mainlists/frontmatter.h"
#include "resources/string_ids.h"
#include "timing/timfile.h"
#include "timing/timsettings.h"

#include <cstdio>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int kTextNoHeats = IDS_18290;               // no seeded heats in the session
constexpr int kTextNameTooLong = IDS_18291;           // a number does not fit the file names
constexpr int kSaveKindControlFile = FSK_DSV_RESULTS; // the save dialog of kind 1
// Either of these two result types makes ResultRow::started false, so the lane then goes out
// without names.
constexpr int kResultWithdrawn = 3;
constexpr int kResultWithdrawnNoProof = 6;
constexpr int kPathSize = 260;

// The layout of the control file and the heat files for one system. Each field of a heat line runs
// from its entry in columns up to the next entry, the last one up to lineLength, so the entries
// must rise and stay below lineLength. Where laneLayout is set, the lane number takes the columns
// before columns[0].
struct Rg96Format {
    const char* controlFile;
    const char* heatFile;
    // These limits follow from the widths in heatFile: "%03d%02d" holds 999 and 99. A larger
    // number would print wider and change the name's shape, so heatFile and the limits must change
    // together. sessionReady checks them.
    int32_t maxTimingNumber; // the largest numbers the heat file's name holds
    int32_t maxHeat;
    const char* laneLayout; // null: no lane number
    int columns[3];
    int lineLength;
    int eventFormat; // evlEventText
};

// timExportRg96 uses the TIM_RG96_* value as the index, so the rows must keep the order of that
// enum. Traced for row 0: the lane takes columns 0 to 1, the first field 2 to 32 (31 characters),
// the second 33 to 61 (29) and the third 62 to 81 (20).
constexpr Rg96Format kFormats[] = {
    {"steuer.txt", "%05d%03d.nam", 99999, 999, "%2d", {2, 33, 62}, 82, 38},
    {"steuer.txt", "%05d%03d.nam", 99999, 999, "%02d", {2, 32, 62}, 82, 37},
    {"steu_tab.asc", "%03d%02d.nam", 999, 99, nullptr, {0, 30, 60}, 80, 31},
    {"steu_tab.asc", "%03d%02d.nam", 999, 99, nullptr, {0, 30, 60}, 80, 39},
    {"steu_tab.asc", "%03d%02d.nam", 999, 99, nullptr, {0, 30, 60}, 80, 40},
};

// snprintf silently cuts the result at 511 characters. The calls here therefore format only
// numbers and append the texts of the meet with +, where the buffer sets no limit.
template <typename... Args> std::string fmt(const char* layout, Args... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, layout, args...);
    return buffer;
}

// A text of the meet as one field: control characters become blanks, and
// where fields are separated by ";" (separated set) a ";" becomes ",".
std::string fieldOf(std::string text, bool separated)
{
    // Each character is replaced by exactly one other, so the text keeps its length and fixed
    // columns do not shift.
    for (char& c : text) {
        // Without the cast a letter above 127, such as an umlaut, would be negative where char is
        // signed and would be blanked as a control character.
        if (static_cast<unsigned char>(c) < ' ')
            c = ' ';
        else if (separated && c == ';')
            c = ',';
    }
    return text;
}

// Drops blanks and control characters at both ends; a text of nothing else becomes empty.
std::string trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && static_cast<unsigned char>(text[begin]) <= ' ')
        ++begin;
    while (end > begin && static_cast<unsigned char>(text[end - 1]) <= ' ')
        --end;
    return text.substr(begin, end - begin);
}

// Cuts text to limit characters, the last one kept a "." when it was longer.
std::string cutWithStop(const std::string& text, size_t limit)
{
    if (text.size() <= limit)
        return text;
    // With limit 16, "Schwimmgemeinschaft" (19 characters) becomes "Schwimmgemeinsc.": 15 letters
    // and the stop, so the result is never longer than the limit.
    std::string cut = text.substr(0, limit);
    // With a limit of 0 the cut text is empty and has no last character to replace.
    if (!cut.empty())
        cut.back() = '.';
    return cut;
}

// Writes text into line from column from up to (not including) column to.
void place(std::string& line, int from, int to, const std::string& text)
{
    // Text beyond column to is dropped and a shorter text leaves the blanks behind it. The line is
    // not grown, so to must not exceed its length.
    for (int i = 0; from + i < to && i < static_cast<int>(text.size()); ++i)
        line[static_cast<size_t>(from + i)] = text[static_cast<size_t>(i)];
}

std::string timeText(int type, SwimTime time)
{
    char text[kSwimTimeTextSize];
    swimTimeToText(type, text, time, 1);
    return text;
}

int meetTimeType()
{
    return appState.openWater ? 11 : 10;
}

// One row of an event's result table.
struct ResultRow {
    int32_t heat = 0, lane = 0, club = 0, person = 0, type = 0, entry = 0;
    // Heat numbers from kWithdrawnHeat upwards, and 0 or less, do not stand for a heat that is
    // swum; the exports pass over such rows.
    bool inHeat() const { return heat >= 1 && heat < kWithdrawnHeat; }
    // True for a row that names both a club and a person and is not withdrawn. The lane of a row
    // that fails this is still written, but without names.
    bool started() const
    {
        return club > 0 && person > 0 && type != kResultWithdrawn &&
               type != kResultWithdrawnNoProof;
    }
};

// The rows of an event's result table in the table's order; empty when it
// has none.
std::vector<ResultRow> resultRows(const char* key)
{
    std::vector<ResultRow> rows;
    // An event without a key or a table is normal, for instance before it is seeded, and gives no
    // rows rather than an error.
    if (key[0] == '\0' || !dbTableExists(TBL_WR, key))
        return rows;
    DbSlotGuard slot(TBL_WR, DB_OPEN_ONLY, -1, key);
    if (slot < 0)
        return rows;
    const int32_t count = dbRecordCount(slot);
    // Record numbers start at 1, so the last record is count itself.
    for (int32_t n = 1; n <= count; ++n) {
        ResultRow r;
        r.heat = dbGetNumber(slot, n, RES_HEAT);
        r.lane = dbGetNumber(slot, n, RES_LANE);
        r.club = dbGetNumber(slot, n, RES_CLUB);
        r.person = dbGetNumber(slot, n, RES_PERSON);
        r.type = dbGetNumber(slot, n, RES_TYPE);
        r.entry = dbGetNumber(slot, n, RES_ENTRY_TIME);
        rows.push_back(r);
    }
    return rows;
}

bool inSession(const EventRow& event, int32_t session)
{
    // A session of 0 or less selects the events of all sessions.
    return session <= 0 || event.session == session;
}

// Checks the session before anything is asked or written: it must have a
// seeded heat (a lane of a heat), and with a format given every seeded
// heat's timing number and heat must fit the format's file names. Shows
// the message and answers false otherwise.
bool sessionReady(const EvlLocked& events, int32_t session, const Rg96Format* format,
                  WindowHandle owner)
{
    bool seeded = false;
    for (const EventRow& event : events) {
        if (!inSession(event, session))
            continue;
        for (const ResultRow& r : resultRows(event.key)) {
            // Rows outside a heat get no heat file, and a row with lane 0 is no swimmer's lane:
            // writeEventFile takes a heat's start time from it. Neither makes the session count as
            // seeded.
            if (!r.inHeat() || r.lane < 1)
                continue;
            seeded = true;
            // The sibling export passes no format and skips this test. For format 2, timing number
            // 1000 or heat 100 is refused here, before the save dialog opens, so no half of an
            // export is left behind for this reason.
            if (format != nullptr &&
                (event.timingNo < 0 || event.timingNo > format->maxTimingNumber ||
                 r.heat > format->maxHeat)) {
                msgBoxFormat(MSGF_ERROR, kTextNameTooLong, 0, static_cast<int>(event.timingNo),
                             static_cast<int>(r.heat), static_cast<int>(format->maxTimingNumber),
                             static_cast<int>(format->maxHeat));
                return false;
            }
        }
    }
    if (!seeded)
        msgBox(MSGF_INFO, kTextNoHeats, owner);
    return seeded;
}

// Asks for the first file with the save dialog in the last folder of the
// timing exports and remembers its folder. The chosen path and its folder
// (ending in a backslash); false when cancelled.
bool askFirstFile(WindowHandle owner, const char* name, std::string* path, std::string* folder)
{
    // The buffer is both input and output: it goes to the dialog holding the suggested name and
    // comes back holding the chosen path.
    char chosen[kPathSize] = "";
    std::snprintf(chosen, sizeof chosen, "%s", name);
    char last[kPathSize] = "";
    pathLastFolder(kTimExportFolderKind, last, sizeof last);
    if (!appAskSaveFile(owner, kSaveKindControlFile, chosen, sizeof chosen,
                        last[0] ? last : nullptr))
        return false;
    pathRememberFolder(kTimExportFolderKind, chosen, 1);
    *path = chosen;
    // Callers put further file names directly behind the folder, so the separator is kept:
    // "C:\meet\steuer.txt" gives "C:\meet\". A path without a separator gives an empty folder, and
    // the other files then get bare names.
    const size_t slash = path->find_last_of("\\/");
    *folder = slash == std::string::npos ? std::string() : path->substr(0, slash + 1);
    return true;
}

// Holds the wait cursor, the club and person caches sorted by id and the
// reference year of the persons, given back at the end.
class ExportScope {
  public:
    // The reference year is saved before the exports change it for each event. Being an object,
    // the scope also restores it on the early returns after a cancelled dialog or a failed file.
    ExportScope() : year_(personReferenceYear())
    {
        appWaitCursor(1);
        clubSort(CS_ID);
        personSort(1);
    }
    // Only the year and the cursor are set back here; the caches keep the order that the
    // constructor gave them.
    ~ExportScope()
    {
        personSetReferenceYear(year_);
        appWaitCursor(0);
    }
    // A copy would restore the year and release the wait cursor a second time.
    ExportScope(const ExportScope&) = delete;
    ExportScope& operator=(const ExportScope&) = delete;

  private:
    int year_;
};

// --- RG96 and NAM ---------------------------------------------------------------------------

std::string controlLine(int32_t index, const Rg96Format& format, int formatNumber)
{
    char text[256] = "";
    // An event whose text comes back empty gives an empty line, which timExportRg96 leaves out of
    // the control file. The Wave layout ends after the event text.
    evlEventText(index, format.eventFormat, text, sizeof text);
    std::string line = text;
    if (line.empty() || formatNumber == TIM_RG96_WAVE)
        return line;
    int32_t times[3] = {0, 0, 0}; // world, national, European
    (void)recTimesForEvent(index, times, 3);
    // The array holds world, national, European, but the line takes world, European, national,
    // hence the indexes 0, 2, 1. A missing time is written as eight blanks to hold its place.
    for (const int32_t t : {times[0], times[2], times[1]}) {
        std::string time = t > 0 ? timeText(meetTimeType(), t) : std::string(8, ' ');
        // The control file wants a point as the decimal sign, whatever timeText puts there.
        for (char& c : time)
            if (c == ',')
                c = '.';
        line += time + " ";
    }
    return line + "WR DR ER";
}

std::string laneLine(const Rg96Format& format, const ResultRow& r, bool relay, bool lane0First)
{
    // Starting from a full line of blanks makes every line exactly lineLength long, however many
    // fields are filled in.
    std::string line(static_cast<size_t>(format.lineLength), ' ');
    // With lane0First the lanes are numbered from 0 in the file, so lane 1 of the table is written
    // as 0 and lane 8 as 7.
    if (format.laneLayout != nullptr)
        place(line, 0, format.columns[0], fmt(format.laneLayout, lane0First ? r.lane - 1 : r.lane));
    // An empty or withdrawn lane keeps its line, with the lane number where the format has one, so
    // that the following lanes stay in their place.
    if (!r.started())
        return line;
    const std::string fields[3] = {
        relay ? clubString(r.club, 1) : personString(r.person, 7),
        personString(r.person, relay ? 13 : 10),
        clubString(r.club, 14),
    };
    for (int k = 0; k < 3; ++k) {
        // The end of a field is the start of the next, so an overlong name is cut there and cannot
        // run into its neighbour.
        const int end = k < 2 ? format.columns[k + 1] : format.lineLength;
        place(line, format.columns[k], end, fieldOf(fields[k], false));
    }
    return line;
}

// The heat files of one event into folder: true, or false after a file
// could not be written.
bool writeHeatFiles(const Rg96Format& format, const EventRow& event, const std::string& folder,
                    int mode, bool lane0First)
{
    const bool relay = event.legs >= 2;
    TimFile file;
    int32_t heat = -1;
    for (const ResultRow& r : resultRows(event.key)) {
        if (!r.inHeat())
            continue;
        // A change of heat closes one file and opens the next, so the rows of a heat must stand
        // together in the table: a heat that came back later would open the same file name again.
        if (r.heat != heat) {
            if (file.isOpen() && !file.close())
                return false;
            heat = r.heat;
            // Timing number 12 and heat 3 give "00012003.nam" with "%05d%03d.nam" and "01203.nam"
            // with "%03d%02d.nam".
            if (!file.open(folder + fmt(format.heatFile, static_cast<int>(event.timingNo),
                                        static_cast<int>(r.heat)),
                           mode))
                return false;
        }
        // A row with lane 0 can open its heat's file but adds no line to it.
        if (r.lane > 0)
            file.line(laneLine(format, r, relay, lane0First));
    }
    // The last heat has no following heat to close it. An event without heats never opened a file
    // and counts as written.
    return !file.isOpen() || file.close();
}

// --- the sibling programs ---------------------------------------------------------------------

struct RecordList {
    // Collects the records of an event and keeps both parts, rows and texts, locked for the
    // object's life. The pointers in rows and texts are valid only that long, hence no copies.
    explicit RecordList(int32_t index, bool withSplits)
        : list(recCollectForEvent(index, withSplits))
    {
        rows = static_cast<const RecordRow*>(arrRowTextLockRows(&list));
        texts = arrRowTextLockTexts(&list);
        // If either lock failed, count stays 0, so loops over count never touch a null pointer.
        if (rows == nullptr || texts == nullptr)
            count = 0;
        else
            count = list.rowCount;
    }
    ~RecordList()
    {
        // Only what was locked is unlocked, and both before the array itself is freed.
        if (texts != nullptr)
            arrRowTextUnlockTexts(&list);
        if (rows != nullptr)
            arrRowTextUnlockRows(&list);
        arrRowTextFree(&list);
    }
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    // The texts lie in one block and a row holds offsets into it; an offset of 0 or less means no
    // text.
    std::string text(int32_t offset) const { return offset > 0 ? texts + offset : ""; }

    RowTextArray list;
    const RecordRow* rows = nullptr;
    const char* texts = nullptr;
    int32_t count = 0;
};

std::string definitionLine(int32_t index)
{
    char text[256] = "";
    evlEventText(index, 32, text, sizeof text);
    return text;
}

// "E%d=": the definition line and, per record type shown, its code and
// the time of its first record.
std::string eventsEntry(int32_t index)
{
    std::string entry = definitionLine(index);
    const RecordList records(index, false);
    std::set<std::string> seen;
    for (int32_t i = 0; i < records.count; ++i) {
        const RecordRow& row = records.rows[i];
        const std::string code = records.text(row.infoText);
        // The code is noted before show is tested, so the first row of a code decides alone: if it
        // is not shown, later rows with that code are left out too.
        if (!seen.insert(code).second || row.show <= 0)
            continue;
        entry += fieldOf(code, true) + ";" + timeText(99, row.time) + ";";
    }
    return entry;
}

std::string laneEntry(const ResultRow& r, bool relay)
{
    // The caller has already written "L4=" or the like, so an empty lane still appears in the
    // file, with nothing behind the sign.
    if (!r.started())
        return "";
    std::string entry;
    // Each part ends with its own ";", even an empty one. With the entry time and the short text a
    // filled lane always has eight fields; without an entry time the sixth field is followed by an
    // empty one.
    for (const std::string& part :
         {personString(r.person, 7), personString(r.person, 10), personString(r.person, 14),
          clubString(r.club, 1), clubString(r.club, 14), clubString(r.club, 15)})
        entry += fieldOf(part, true) + ";";
    if (r.entry > 0 && r.entry != kSwimTimeNone)
        entry += trimmed(timeText(meetTimeType(), r.entry));
    char shortText[64] = "";
    // The short text is built from the raw names, so it needs its own pass through fieldOf.
    timLaneShortText(r.club, r.person, relay ? 1 : 0, shortText, sizeof shortText);
    return entry + ";" + fieldOf(shortText, true) + ";";
}

void writeEventFile(TimFile& file, int32_t index, const EventRow& event,
                    const std::vector<ResultRow>& rows)
{
    char title[256] = "";
    evlEventText(index, 6, title, sizeof title);
    int32_t heats = -1;
    // This is the highest heat number that has a lane, not a count of heats: heats 1, 2 and 4 give
    // 4.
    for (const ResultRow& r : rows)
        if (r.lane >= 1 && r.inHeat() && r.heat > heats)
            heats = r.heat;
    file.line("[INFO]");
    file.line(std::string("WkNr=") + fieldOf(event.key, false));
    file.line("Title=" + fieldOf(title, false));
    file.line("Definition=" + definitionLine(index));
    file.line(fmt("Lanes=%d", static_cast<int>(appState.lanes)));
    file.line(fmt("Heats=%d", static_cast<int>(heats)));
    const RecordList records(index, true);
    // At most the first four records are looked at. A skipped "JEM" record uses up its number, so
    // the file may hold Record1 and Record3 without Record2.
    for (int32_t i = 0; i < records.count && i < 4; ++i) {
        const RecordRow& row = records.rows[i];
        const std::string code = records.text(row.infoText);
        if (code.compare(0, 3, "JEM") == 0)
            continue;
        std::string line = fmt("Record%d=", static_cast<int>(i + 1)) + fieldOf(code, true) + ";" +
                           timeText(99, row.time) + ";" +
                           fieldOf(records.text(row.nameText), true) + ";";
        // The holder's parts are TAB-separated: each a field of its own.
        std::string holder = records.text(row.holderText);
        // The tab must be tested first, since it is itself a control character and would otherwise
        // become a blank. A ";" that was already in the text becomes "," and so cannot add a
        // field.
        for (char& c : holder)
            if (c == '\t')
                c = ';';
            else if (static_cast<unsigned char>(c) < ' ')
                c = ' ';
            else if (c == ';')
                c = ',';
        file.line(line + holder);
        // The splits are already separated by ";", which must survive here; the number in front is
        // the count of those separators.
        const std::string splits = fieldOf(records.text(row.splitsText), false);
        if (!splits.empty()) {
            int separators = 0;
            for (const char c : splits)
                separators += c == ';';
            file.line(fmt("Split%d=%d;", static_cast<int>(i + 1), separators) + splits);
        }
    }
    file.line("");
    const bool relay = event.legs >= 2;
    bool first = true;
    int32_t heat = -1;
    int32_t startTime = 0; // applies to the next heat section
    for (const ResultRow& r : rows) {
        if (!r.inHeat())
            continue;
        // The row with lane 0 carries the start time in its entry field. It is read before the
        // heat header below is written, so a lane 0 row standing first in its heat gives that heat
        // its time.
        if (r.lane == 0)
            startTime = r.entry;
        if (r.heat != heat) {
            heat = r.heat;
            if (!first)
                file.line("");
            first = false;
            file.line(fmt("[HEAT%03d]", static_cast<int>(heat)));
            char clock[32] = "";
            if (startTime > 0 && startTime != kSwimTimeNone)
                listClockTextHhMm(startTime, clock, sizeof clock);
            file.line(std::string("Time=") + clock);
            // Cleared after use, so a heat without a start time of its own gets an empty "Time="
            // and not that of the heat before.
            startTime = 0;
        }
        if (r.lane >= 1)
            file.line(fmt("L%d=", static_cast<int>(r.lane)) + laneEntry(r, relay));
    }
}

} // namespace

int timExportRg96(WindowHandle owner, int32_t session, int format, int ansi)
{
    // The format becomes an index into kFormats, so this test must come first.
    if (format < TIM_RG96_SWIM || format > TIM_RG96_QUANTUM)
        return 0;
    const Rg96Format& f = kFormats[format];
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return 0;
    if (!sessionReady(events, session, &f, owner))
        return 0;
    ExportScope scope;
    std::string path, folder;
    if (!askFirstFile(owner, f.controlFile, &path, &folder))
        return 0;
    // Mode 0 of TimFile writes code page 1252 and mode 1 the OEM code page, the reverse of ansi.
    const int mode = ansi ? 0 : 1;
    TimFile control;
    if (!control.open(path, mode))
        return 0;
    // The control file covers every event of the meet, whatever the session; only the heat files
    // below are limited to it.
    for (int32_t i = 0; i < events.count(); ++i) {
        const std::string line = controlLine(i, f, format);
        if (!line.empty())
            control.line(line);
    }
    // The control file is finished before the first heat file is begun, so it and the heats
    // already closed remain when a later heat file fails.
    if (!control.close())
        return 0;
    const bool lane0First = meetValue(MS_LANE0_FIRST) != 0;
    for (int32_t i = 0; i < events.count(); ++i) {
        const EventRow& event = events[i];
        if (!inSession(event, session))
            continue;
        // Set for each event before its person texts are read; ExportScope puts the old year back.
        personSetReferenceYear(event.sessionYear);
        if (!writeHeatFiles(f, event, folder, mode, lane0First))
            return 0;
    }
    return 1;
}

int timExportSiblingLists(WindowHandle owner, int32_t session)
{
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return 0;
    if (!sessionReady(events, session, nullptr, owner))
        return 0;
    ExportScope scope;
    std::string path, folder;
    if (!askFirstFile(owner, "events.ini", &path, &folder))
        return 0;
    TimFile list;
    if (!list.open(path, 0))
        return 0;
    int32_t count = 0;
    // Counted beforehand because "Count=" stands above the entries. The loop below uses the same
    // test, so the count matches the E numbers, which run from 1 without gaps even when events of
    // other sessions lie between.
    for (const EventRow& event : events)
        count += inSession(event, session);
    list.line("[EVENTS]");
    list.line(fmt("Count=%d", static_cast<int>(count)));
    int32_t number = 0;
    for (int32_t i = 0; i < events.count(); ++i)
        if (inSession(events[i], session))
            list.line(fmt("E%d=", static_cast<int>(++number)) + eventsEntry(i));
    if (!list.close())
        return 0;
    for (int32_t i = 0; i < events.count(); ++i) {
        const EventRow& event = events[i];
        if (!inSession(event, session))
            continue;
        personSetReferenceYear(event.sessionYear);
        const std::vector<ResultRow> rows = resultRows(event.key);
        // Such an event gets no file of its own but keeps its entry in events.ini.
        if (rows.size() < 2)
            continue;
        TimFile file;
        if (!file.open(folder + fmt("n%03d.ini", static_cast<int>(event.timingNo)), 0))
            return 0;
        writeEventFile(file, i, event, rows);
        if (!file.close())
            return 0;
    }
    return 1;
}

int timLaneShortText(int32_t club, int32_t person, int relay, char* text, int size)
{
    if (text == nullptr || size < 1)
        return 0;
    std::string result;
    if (relay) {
        std::string first = trimmed(personString(person, 10));
        // A first name already shortened to "A." goes into the brackets as "A"; only one stop is
        // removed.
        if (!first.empty() && first.back() == '.')
            first.pop_back();
        result = cutWithStop(trimmed(clubString(club, 1)), 16) + " (" + first + ")";
    } else {
        int32_t option = 0;
        // A missing "TVnv" leaves option at 0 and means "First Last".
        const bool lastFirst =
            timSettingsInt(nullptr, 1, "Base", "TVnv", &option) > 0 && option != 0;
        const std::string last = cutWithStop(trimmed(personString(person, 7)), 17);
        // The separator is one character in "First Last" and two in "Last, First", so either way
        // the text has at most 20 characters: 19 + 1 or 18 + 2.
        const size_t limit = lastFirst ? 18 : 19;
        // The last name has at most 17 characters, so the subtraction cannot fall below 1. After a
        // last name of 17 there is room for 2 characters, or 1 with "TVnv", where a longer first
        // name shrinks to ".".
        const std::string first =
            cutWithStop(trimmed(personString(person, 10)), limit - last.size());
        result = lastFirst ? last + ", " + first : first + " " + last;
    }
    std::snprintf(text, static_cast<size_t>(size), "%s", result.c_str());
    // snprintf cuts a long text to fit, so the length returned is that of what was stored: with
    // size 10 and a text of 15 it is 9.
    const int length = static_cast<int>(result.size());
    return length < size ? length : size - 1;
}
