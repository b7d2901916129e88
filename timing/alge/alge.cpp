// The ALGE conversion after the query. See alge.h.
#include "timing/alge/alge.h"

#include "base/files/files.h"
#include "base/seams/uiservices.h"
#include "resources/string_ids.h"
#include "timing/timfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>

namespace {

constexpr int kTextCannotRead = IDS_18293; // the database cannot be opened or queried
constexpr int kTextUnusable = IDS_18294;   // rows that cannot be used
constexpr uint32_t kDay = 864000000;       // 24 hours in 1/10000 s
constexpr size_t kMaxRows = 200000;
constexpr int32_t kMaxEvent = 9999; // the starts line's "%4d"
constexpr int32_t kMaxHeat = 999;   // the starts line's "%3d" and "[HEAT%03d...]"
// Lanes 1 to 10 get lines in a heat section; rows of other lanes are passed over there.
constexpr int32_t kTimedLanes = 10;

// The statement stops inside an open "WHERE (", which kOrder closes, so a further condition can be
// put between the two. algeQueryTimes reads the fields by position: a change of this list has to
// be made in kColumnNames and in the indices there too.
const char* const kSelect =
    "SELECT Event.SessionID, Event.EventNr, Heat.HeatNumber, Lanes.LaneNr, Times.RelayNr, "
    "Times.ID, Times.DayTime, Times.Channel, Times.Side, Times.Invers, Times.Status, "
    "Event.RelayCount, Event.Distance, Event.SwimStyleName FROM ((Event INNER JOIN Heat ON "
    "Event.ID = Heat.EventID) INNER JOIN Lanes ON Heat.ID = Lanes.HeatID) INNER JOIN Times ON "
    "Lanes.ID = Times.LaneID WHERE (";
// The later steps depend on this order. The rows of a heat lie together, and Channel DESC puts 'T'
// before 'C' for the same lane and counter, which applyCorrections needs because it looks
// backwards from the correction.
const char* const kOrder = "(Times.Status = 'V') AND (Times.Invers = 'N')) ORDER BY "
                           "Event.SessionID, Event.EventNr, Heat.HeatNumber, Lanes.LaneNr, "
                           "Times.RelayNr, Times.Channel DESC, Times.ID;";

const char* const kColumnNames[kAlgeColumns] = {
    "SessionID", "EventNr", "HeatNumber", "LaneNr", "RelayNr",    "ID",       "DayTime",
    "Channel",   "Side",    "Invers",     "Status", "RelayCount", "Distance", "SwimStyleName"};

// The result is cut at 511 characters. Texts that can grow, such as the lists of times, are
// therefore joined outside with +. The arguments go through C varargs, so a std::string has to be
// passed as c_str().
template <typename... Args> std::string fmt(const char* layout, Args... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, layout, args...);
    return buffer;
}

// A whole number as the provider writes it: blanks around it, a sign, and
// a decimal part of zeros ("12.0", "12,00") allowed.
bool wholeNumber(const std::string& text, int64_t* value)
{
    size_t i = 0, n = text.size();
    while (i < n && text[i] == ' ')
        ++i;
    while (n > i && text[n - 1] == ' ')
        --n;
    bool negative = false;
    if (i < n && (text[i] == '-' || text[i] == '+'))
        negative = text[i++] == '-';
    const size_t digitsStart = i;
    int64_t v = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        // Checked before the multiplication, so v stays near 10^12 at most and cannot overflow.
        // Whether the number fits its field is checked by algeQueryTimes.
        if (v > 100000000000LL)
            return false;
        v = v * 10 + (text[i++] - '0');
    }
    // An empty text, blanks alone or a lone sign end here as no number.
    if (i == digitsStart)
        return false;
    // "12,00" gives 12, while "12,50" is refused rather than rounded. *value is written only on
    // success.
    if (i < n && (text[i] == '.' || text[i] == ',')) {
        for (++i; i < n; ++i)
            if (text[i] != '0')
                return false;
    }
    if (i != n)
        return false;
    *value = negative ? -v : v;
    return true;
}

bool sameHeat(const AlgeTimeRow& a, const AlgeTimeRow& b)
{
    return a.session == b.session && a.event == b.event && a.heat == b.heat;
}

// Narrower than endsHeat: an 'E' or 'I' row with another counter, or a 'T' row with counter 0,
// ends a heat without starting one. The rows after it are then skipped up to the next real start.
bool startsHeat(const AlgeTimeRow& r)
{
    return r.counter == 0 && (r.channel == 'E' || r.channel == 'I');
}

// A row that ends the heat before it: a start, or any counter-0 row but 'B'.
bool endsHeat(const AlgeTimeRow& r)
{
    return (r.counter == 0 && r.channel != 'B') || r.channel == 'E' || r.channel == 'I';
}

// A null or empty folder stays empty without a slash, so the file names are then relative to the
// current directory.
std::string folderWithSlash(const char* workFolder)
{
    std::string folder = workFolder != nullptr ? workFolder : "";
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

void writeLogLines(TimFile& log, const std::vector<AlgeTimeRow>& rows)
{
    // The day time the differences count from. It is set again at each start row and at the first
    // row of another heat.
    uint32_t zero = 0;
    for (size_t i = 0; i < rows.size(); ++i) {
        const AlgeTimeRow& r = rows[i];
        const char* label = "";
        if ((r.counter == 0 && r.channel != 'B') || r.channel == 'E' || r.channel == 'I') {
            label = " Start";
            zero = r.dayTime;
        } else if (i == 0 || !sameHeat(r, rows[i - 1])) {
            label = " Neuer Lauf";
            zero = r.dayTime;
        }
        const char sign = r.dayTime < zero ? '-' : '+';
        // The smaller time is taken from the larger because the values are unsigned; the sign is
        // kept apart. A difference of 653200 becomes 6532 hundredths and prints as 1:05.32. Unlike
        // heatTime, a time after midnight shows with a minus here.
        const uint32_t diff = (r.dayTime < zero ? zero - r.dayTime : r.dayTime - zero) / 100;
        // A missing channel prints as a blank, since a null character would end the line early
        // when fmt makes its string.
        log.line(fmt("Abs:%3d Wk:%3d Lauf:%3d Bahn:%3d Counter:%3d Channel:%c Time:%12ld "
                     "Diff:%c%3d:%02d.%02d%s",
                     int(r.session), int(r.event), int(r.heat), int(r.lane), int(r.counter),
                     r.channel ? r.channel : ' ', long(r.dayTime), sign, int(diff / 6000),
                     int(diff / 100 % 60), int(diff % 100), label));
    }
}

// Each 'C' row becomes the touch itself, and the touches before it with the same heat, lane and
// counter become 'x', which heatSection ignores. With two corrections of one touch the later row
// wins: the first has already become 'T' when the second is handled and is marked 'x' in turn. A
// correction without a touch simply counts as one.
void applyCorrections(std::vector<AlgeTimeRow>& rows)
{
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].channel != 'C')
            continue;
        for (size_t j = i; j > 0; --j) {
            AlgeTimeRow& before = rows[j - 1];
            if (!sameHeat(before, rows[i]) || before.lane != rows[i].lane ||
                before.counter != rows[i].counter)
                break;
            if (before.channel == 'T')
                before.channel = 'x';
        }
        rows[i].channel = 'T';
    }
}

// The hundredths from the heat's start to a day time; a time of the next
// day (the heat ran over midnight) counts on from 24:00.
long heatTime(uint32_t dayTime, uint32_t start)
{
    // Start 863900000 (23:59:50) and day time 300000 (00:00:30) give 400000, which is 40 s or 4000
    // hundredths. algeQueryTimes lets no day time above kDay through, so the sum stays below 2^32.
    const uint32_t passed = dayTime >= start ? dayTime - start : dayTime + kDay - start;
    return static_cast<long>(passed / 100);
}

// The heat section of rows [begin, end) whose first row is its start.
std::string heatSection(const std::vector<AlgeTimeRow>& rows, size_t begin, size_t end,
                        std::string* startText)
{
    const AlgeTimeRow& start = rows[begin];
    // A day time of 371045600 gives 3710456 hundredths and the text "10:18:24,56"; before one
    // o'clock the hours are left out.
    const uint32_t hundredths = start.dayTime / 100;
    const int hours = static_cast<int>(hundredths / 360000), minutes = hundredths / 6000 % 60,
              seconds = hundredths / 100 % 60, rest = hundredths % 100;
    *startText = hours > 0 ? fmt("%d:%02d:%02d,%02d", hours, minutes, seconds, rest)
                           : fmt("%d:%02d,%02d", minutes, seconds, rest);
    // A first pass over the heat, because MaxLanes and MaxTimes stand ahead of the lanes and each
    // lane's touch list is filled up to maxTimes. The lane check below also keeps the index inside
    // this array.
    int32_t touches[kTimedLanes + 1] = {};
    int32_t maxLanes = 0, maxTimes = 0;
    for (size_t i = begin; i < end; ++i) {
        const AlgeTimeRow& r = rows[i];
        if (r.lane < 1 || r.lane > kTimedLanes)
            continue;
        if (r.channel == 'T')
            maxTimes = std::max(maxTimes, ++touches[r.lane]);
        // The highest lane number with a touch or a backup, not the number of lanes used. Reaction
        // times do not raise it.
        if (r.channel == 'T' || (r.channel >= '1' && r.channel <= '3'))
            maxLanes = std::max(maxLanes, r.lane);
    }
    std::string text = "\r\n" + fmt("[HEAT%03d%03d]", int(start.heat), 0) + "\r\n";
    text += "StartTime=" + *startText + "\r\n";
    text += "Touchpad=1\r\nPoolLength=50\r\n";
    text += fmt("MaxLanes=%d\r\nMaxTimes=%d\r\nNumTimes=0\r\n", int(maxLanes), int(maxTimes));
    for (int32_t lane = 1; lane <= kTimedLanes; ++lane) {
        std::string touchList, backupList, reactionList, result, backup, reaction;
        int32_t lastCounter = 0;
        auto append = [](std::string& list, const std::string& value) {
            if (!list.empty())
                list += ',';
            list += value;
        };
        for (size_t i = begin; i < end; ++i) {
            const AlgeTimeRow& r = rows[i];
            if (r.lane != lane)
                continue;
            const std::string time = fmt("%ld", heatTime(r.dayTime, start.dayTime));
            if (r.channel == 'T') {
                // A touch missing in between gets a "0" to keep the later ones in their places:
                // counters 1 and 3 with the times 3012 and 9150 give "3012,0,9150".
                for (; lastCounter + 1 < r.counter; ++lastCounter)
                    append(touchList, "0");
                append(touchList, time);
                lastCounter = std::max(lastCounter, r.counter);
                // Overwritten by each touch, so the lane's last touch in row order is its result.
                // Backup and reaction work the same way.
                result = time;
            } else if (r.channel >= '1' && r.channel <= '3') {
                append(backupList, time);
                backup = time;
            } else if (r.channel == 'R') {
                append(reactionList, time);
                reaction = time;
            }
        }
        // A lane with nothing but reaction times or corrected touches gets no lines at all.
        if (result.empty() && backup.empty())
            continue;
        // A lane that did not reach the last touch has no result.
        for (; lastCounter < maxTimes; ++lastCounter) {
            // With maxTimes 4 and a last counter of 2, two zeros are added. A lane with backups
            // alone gets zeros throughout and the result "0", provided another lane has touches.
            append(touchList, "0");
            result = "0";
        }
        text += fmt("L%d=%d\r\n", int(lane), int(lane));
        if (!result.empty())
            text += fmt("L%d_Result=", int(lane)) + result + "\r\n" +
                    fmt("L%d_TimesI=", int(lane)) + touchList + "\r\n";
        if (!backup.empty())
            text += fmt("L%d_Backup=", int(lane)) + backup + "\r\n" +
                    fmt("L%d_TimesB=", int(lane)) + backupList + "\r\n";
        if (!reaction.empty())
            text += fmt("L%d_Reaction=", int(lane)) + reaction + "\r\n" +
                    fmt("L%d_TimesR=", int(lane)) + reactionList + "\r\n";
    }
    return text;
}

// For failures that come before there are rows to list. It uses the same file name as the row log
// of algeWriteHeatFiles.
void writeLogText(const char* workFolder, const std::string& text)
{
    TimFile log;
    if (log.open(folderWithSlash(workFolder) + "convert_log.txt", 0)) {
        log.raw(text);
        (void)log.close(); // the operator's reading only; shown by the file
    }
}

} // namespace

const char* algeQueryText(int ignoreCorrections)
{
    // Both statements are built once and kept in statics, so the returned pointer stays valid
    // after the call.
    static const std::string all = std::string(kSelect) + kOrder;
    static const std::string without =
        std::string(kSelect) + "(Times.Channel <> 'C') AND " + kOrder;
    return ignoreCorrections ? without.c_str() : all.c_str();
}

int algeQueryTimes(AlgeRowSource& source, int ignoreCorrections, std::vector<AlgeTimeRow>* rows,
                   std::string* problem)
{
    rows->clear();
    std::vector<AlgeCellRow> cells;
    if (!source.query(algeQueryText(ignoreCorrections), &cells, problem))
        return ALGE_ROWS_NONE;
    // *problem is left alone here. algeConvert tells an empty result from a failed query by
    // whether it holds a text.
    if (cells.empty())
        return ALGE_ROWS_NONE;
    if (cells.size() > kMaxRows) {
        *problem = fmt("sie enthält mehr als %d Zeiten", int(kMaxRows));
        return ALGE_ROWS_BAD;
    }
    for (size_t n = 0; n < cells.size(); ++n) {
        AlgeTimeRow r;
        int64_t v[kAlgeColumns] = {};
        for (int k = 0; k < kAlgeColumns; ++k) {
            const AlgeCell& cell = cells[n][static_cast<size_t>(k)];
            // A NULL number keeps the 0 from the initialisation, whereas a present but empty text
            // is refused by wholeNumber.
            if (!cell.present)
                continue;
            // Columns 0 to 6, 11 and 12 are numbers, 7 to 10 single letters and 13 the style name.
            const bool numeric = k <= 6 || k == 11 || k == 12;
            if (numeric && !wholeNumber(cell.text, &v[k])) {
                *problem =
                    fmt("in der Zeile %d ist %s keine ganze Zahl", int(n + 1), kColumnNames[k]);
                // The rows already converted are dropped, so the caller gets all of them or none.
                rows->clear();
                return ALGE_ROWS_BAD;
            }
        }
        const char* bad = nullptr;
        // Exactly 24:00 still passes. Event and heat are held to the widths of the starts line,
        // and the first fault found is the one reported.
        if (v[6] < 0 || v[6] > kDay)
            bad = "die Tageszeit (über 24 Stunden)";
        else if (v[1] < 0 || v[1] > kMaxEvent)
            bad = "die Wettkampfnummer";
        else if (v[2] < 0 || v[2] > kMaxHeat)
            bad = "die Laufnummer";
        // The remaining numbers need only fit 32 bits, which the casts below rely on.
        for (int k : {0, 3, 4, 5, 11, 12})
            if (bad == nullptr && (v[k] < INT32_MIN || v[k] > INT32_MAX))
                bad = kColumnNames[k];
        if (bad != nullptr) {
            *problem = fmt("in der Zeile %d liegt %s außerhalb des Bereichs", int(n + 1), bad);
            rows->clear();
            return ALGE_ROWS_BAD;
        }
        r.session = static_cast<int32_t>(v[0]);
        r.event = static_cast<int32_t>(v[1]);
        r.heat = static_cast<int32_t>(v[2]);
        r.lane = static_cast<int32_t>(v[3]);
        r.counter = static_cast<int32_t>(v[4]);
        r.id = static_cast<int32_t>(v[5]);
        r.dayTime = static_cast<uint32_t>(v[6]);
        // Pointers in the order of columns 7 to 10. Only the first character of each text is kept,
        // and a NULL or empty one becomes '\0'.
        char* letters[] = {&r.channel, &r.side, &r.invers, &r.status};
        for (int k = 7; k <= 10; ++k) {
            const AlgeCell& cell = cells[n][static_cast<size_t>(k)];
            *letters[k - 7] = cell.present && !cell.text.empty() ? cell.text[0] : '\0';
        }
        r.relayCount = static_cast<int32_t>(v[11]);
        r.distance = static_cast<int32_t>(v[12]);
        const AlgeCell& style = cells[n][13];
        if (style.present)
            std::snprintf(r.styleName, sizeof r.styleName, "%s", style.text.c_str());
        // The name becomes the Title line of the event file, where a line break would start a new
        // line. The cast keeps bytes from 0x80 up, such as umlauts, from counting as negative and
        // being blanked.
        for (char& c : r.styleName)
            if (c != '\0' && static_cast<unsigned char>(c) < ' ')
                c = ' ';
        rows->push_back(r);
    }
    return ALGE_ROWS_READ;
}

int algeWriteHeatFiles(std::vector<AlgeTimeRow>& rows, const char* workFolder,
                       int ignoreCorrections, int writeLog)
{
    if (rows.empty())
        return 0;
    const std::string folder = folderWithSlash(workFolder);
    // Written before applyCorrections changes the channels, so the log shows the 'T' and 'C' rows
    // as they were read.
    if (writeLog) {
        TimFile log;
        if (log.open(folder + "convert_log.txt", 0)) {
            writeLogLines(log, rows);
            (void)log.close(); // the operator's reading only; shown by the file
        }
    }
    if (!ignoreCorrections)
        applyCorrections(rows);
    // Every event file is made whole in memory: an event number that comes
    // back after another keeps the heats it had.
    std::map<int32_t, std::string> eventFiles;
    // Event numbers as they first appear, since the map sorts by number. The event files are
    // written in this order.
    std::vector<int32_t> order;
    std::vector<std::pair<int32_t, std::string>> startLines; // event, line
    for (size_t i = 0; i < rows.size();) {
        // Rows ahead of a start belong to no section and are left out of the event files.
        if (!startsHeat(rows[i])) {
            ++i;
            continue;
        }
        size_t end = i + 1;
        while (end < rows.size() && !endsHeat(rows[end]) && sameHeat(rows[end], rows[i]))
            ++end;
        const AlgeTimeRow& start = rows[i];
        // The [EVENT] header is made from the event's first start row; later heats of the same
        // number are only appended.
        auto [at, added] = eventFiles.try_emplace(start.event);
        if (added) {
            order.push_back(start.event);
            at->second =
                fmt("[EVENT]\r\nNumber=%d\r\nRepeat=%d\r\nDistance=%d\r\nTitle=", int(start.event),
                    int(start.relayCount), int(start.distance)) +
                start.styleName + "\r\n";
        }
        std::string startText;
        at->second += heatSection(rows, i, end, &startText);
        // Kept with its event number, because it is not yet known which event files can be
        // written.
        startLines.emplace_back(start.event,
                                fmt("%4d\t%3d\t%4d\t%3d\t%-16s\t   -\t   -\r\n", int(start.event),
                                    int(start.heat), 0, 0, startText.c_str()));
        // The row that ended this heat is looked at again, as it may be the start of the next one.
        i = end;
    }
    // An event file that cannot be written is reported (by the file, with
    // its name) and left out of the starts file; the other events are
    // written all the same.
    std::set<int32_t> unwritten;
    for (const int32_t event : order) {
        TimFile file;
        // The number is padded to three digits and can be longer: event 7 gives w007.ini, event
        // 1234 gives w1234.ini.
        bool written = file.open(folder + fmt("w%03d.ini", int(event)), 0);
        if (written) {
            file.raw(eventFiles[event]);
            // The file counts as written only when close succeeds too; a good open is not enough.
            written = file.close();
        }
        if (!written)
            unwritten.insert(event);
    }
    // Built after the event files, so that it lists only heats whose event file was written. The
    // lines keep the order of the rows.
    std::string starts;
    for (const auto& [event, line] : startLines)
        if (!unwritten.contains(event))
            starts += line;
    TimFile startsFile;
    if (startsFile.open(folder + "starts.ome", 0)) {
        startsFile.raw(starts);
        // Shown by the file when it cannot be put in place; the earlier
        // starts file stays, and a heat it lists that the event files no
        // longer hold is reported when it is taken. Nothing follows it.
        (void)startsFile.close();
    }
    // Says that there were rows, not that each file could be written.
    return 1;
}

void algeConvert(AlgeRowSource& source, const char* databasePath, const char* workFolder,
                 int ignoreCorrections, int writeLog)
{
    const char* path = databasePath != nullptr ? databasePath : "";
    std::string problem;
    if (!source.open(path, &problem)) {
        if (writeLog)
            writeLogText(workFolder, "Error:\r\n" + problem + "\r\n");
        msgBoxFormat(MSGF_ERROR, kTextCannotRead, 0, path, problem.c_str());
        return;
    }
    std::vector<AlgeTimeRow> rows;
    const int read = algeQueryTimes(source, ignoreCorrections, &rows, &problem);
    // ALGE_ROWS_NONE with a text is a failed query and is shown. Without one the result was empty,
    // and the run goes on to algeWriteHeatFiles, which returns at once and leaves the earlier
    // files as they are.
    if (read == ALGE_ROWS_NONE && !problem.empty()) {
        if (writeLog)
            writeLogText(workFolder, "Error:\r\n" + problem + "\r\n");
        msgBoxFormat(MSGF_ERROR, kTextCannotRead, 0, path, problem.c_str());
        return;
    }
    if (read == ALGE_ROWS_BAD) {
        if (writeLog)
            writeLogText(workFolder, "Error:\r\n" + problem + "\r\n");
        msgBoxFormat(MSGF_ERROR, kTextUnusable, 0, path, problem.c_str());
        return;
    }
    // 0 only without rows, when nothing is to be written; a file that
    // cannot be written has been shown with its name.
    (void)algeWriteHeatFiles(rows, workFolder, ignoreCorrections, writeLog);
}
