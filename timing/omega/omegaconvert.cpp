// The Omega result list into heat files and the starts file. See omega.h.
#include "timing/omega/omega.h"

#include "base/files/files.h"
#include "base/seams/uiservices.h"
#include "resources/string_ids.h"
#include "timing/sibling/heatfiles.h"
#include "timing/timfile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int kTextListUnusable = IDS_18292; // "... '%s' ... nicht übernommen werden: %s ..."
constexpr int kTextNotNumbers = IDS_18295;   // "... '%s' ... Datenzeilen %s ... als 0 ..."
// Rows with cells that are not numbers are listed by number at most.
constexpr size_t kTextRowsListed = 20;
constexpr int64_t kMaxFileBytes = 16 << 20;
constexpr size_t kMaxLine = 1020;
constexpr size_t kMaxRows = 100000;
constexpr int32_t kMaxEvent = 9999; // the starts line's "%4d"
constexpr int32_t kMaxHeat = 999;   // the starts line's "%3d" and "[HEAT%03d...]"
constexpr int32_t kMaxLane = 999;
constexpr int32_t kTimedLanes = 10; // lanes written into a heat section

template <typename... Args> std::string fmt(const char* layout, Args... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, layout, args...);
    return buffer;
}

struct Cell {
    std::string text;
    bool quoted = false;
};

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

// The cells of a line split at ";" outside double quotes, trimmed, their
// quotes removed.
std::vector<Cell> splitCells(const std::string& line)
{
    std::vector<Cell> cells;
    std::string current;
    bool inQuotes = false;
    auto finish = [&] {
        Cell cell;
        std::string t = trimmed(current);
        if (t.size() >= 2 && t.front() == '"' && t.back() == '"') {
            cell.quoted = true;
            t = t.substr(1, t.size() - 2);
        } else if (!t.empty() && t.front() == '"') {
            cell.quoted = true; // an unclosed quote runs to the line's end
            t.erase(0, 1);
        }
        cell.text = t;
        cells.push_back(cell);
        current.clear();
    };
    for (const char c : line) {
        if (c == '"')
            inQuotes = !inQuotes;
        if (c == ';' && !inQuotes)
            finish();
        else
            current += c;
    }
    finish();
    return cells;
}

// An unquoted cell of one to ten digits (ten only from a first digit of at
// most 2), optionally after a "-".
bool cellNumber(const Cell& cell, int64_t* value)
{
    if (cell.quoted)
        return false;
    const std::string& t = cell.text;
    const size_t start = !t.empty() && t[0] == '-' ? 1 : 0;
    const size_t digits = t.size() - start;
    if (digits < 1 || digits > 10)
        return false;
    for (size_t i = start; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9')
            return false;
    if (digits == 10 && t[start] > '2')
        return false;
    *value = std::strtoll(t.c_str(), nullptr, 10);
    return true;
}

bool sameNoCase(const std::string& a, const char* b)
{
    const size_t n = std::strlen(b);
    if (a.size() != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z')
            x = static_cast<unsigned char>(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = static_cast<unsigned char>(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// A list file: the header's cells and the rows' cells.
struct ListFile {
    std::vector<Cell> header;
    std::vector<std::vector<Cell>> rows;
    int column(const char* name) const
    {
        for (size_t i = 0; i < header.size(); ++i)
            if (sameNoCase(header[i].text, name))
                return static_cast<int>(i);
        return -1;
    }
};

// Reads a list file whole. OMEGA_READ_MISSING when it cannot be read;
// OMEGA_READ_BAD (with the reason) when it is too large or a line too long.
int readList(const char* path, ListFile* list, std::string* problem)
{
    const int handle = path != nullptr ? fileOpenRead(path) : -1;
    if (handle < 0)
        return OMEGA_READ_MISSING;
    const int64_t size = fileSize(handle);
    if (size < 0 || size > kMaxFileBytes) {
        (void)fileClose(handle); // read only
        *problem = size < 0 ? "sie kann nicht gelesen werden" : "sie ist größer als 16 MB";
        return size < 0 ? OMEGA_READ_MISSING : OMEGA_READ_BAD;
    }
    std::string bytes(static_cast<size_t>(size), '\0');
    const int32_t read = size > 0 ? fileRead(handle, bytes.data(), static_cast<int32_t>(size)) : 0;
    (void)fileClose(handle); // read only
    if (read != static_cast<int32_t>(size))
        return OMEGA_READ_MISSING;
    size_t start = 0;
    int lineNumber = 0;
    bool haveHeader = false;
    while (start < bytes.size()) {
        size_t end = bytes.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = bytes.size();
        const std::string line = bytes.substr(start, end - start);
        ++lineNumber;
        start = end;
        if (start < bytes.size() && bytes[start] == '\r')
            ++start;
        if (start < bytes.size() && bytes[start] == '\n')
            ++start;
        if (line.size() > kMaxLine) {
            *problem = fmt("Zeile %d ist länger als %d Zeichen", lineNumber, int(kMaxLine));
            return OMEGA_READ_BAD;
        }
        if (trimmed(line).empty())
            continue;
        if (!haveHeader) {
            list->header = splitCells(line);
            haveHeader = true;
        } else {
            if (list->rows.size() >= kMaxRows) {
                *problem = fmt("sie hat mehr als %d Zeilen", int(kMaxRows));
                return OMEGA_READ_BAD;
            }
            list->rows.push_back(splitCells(line));
        }
    }
    return OMEGA_READ_OK;
}

const Cell& cellAt(const std::vector<Cell>& row, int column)
{
    static const Cell empty;
    return column >= 0 && static_cast<size_t>(column) < row.size()
               ? row[static_cast<size_t>(column)]
               : empty;
}

std::string folderOf(const char* path)
{
    const std::string p = path != nullptr ? path : "";
    const size_t slash = p.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : p.substr(0, slash + 1);
}

std::string cleanText(std::string text)
{
    for (char& c : text)
        if (static_cast<unsigned char>(c) < ' ')
            c = ' ';
    return text;
}

// Writes one event's heats into its event file and their starts lines;
// rows [begin, end) belong to the event.
void writeEvent(TimFile& file, std::string& starts, const std::vector<OmegaResultRow>& rows,
                size_t begin, size_t end, const OmegaRaceDefinition* race)
{
    const int32_t event = rows[begin].event;
    file.line("[EVENT]");
    file.line(fmt("Number=%d", int(event)));
    file.line(fmt("Repeat=%d", race ? int(race->repeat) : 0));
    file.line(fmt("Distance=%d", race ? int(race->distance) : 0));
    file.line("Title=" + (race ? cleanText(race->title) : std::string()));
    for (size_t h = begin; h < end;) {
        size_t next = h;
        while (next < end && rows[next].heat == rows[h].heat)
            ++next;
        const OmegaResultRow& first = rows[h];
        file.line("");
        file.line(fmt("[HEAT%03d%03d]", int(first.heat), 0));
        std::string startText = "00.00:00.00";
        if (first.lane == 0 && first.time > 0) {
            const int t = first.time;
            const int hours = t / 360000, minutes = t / 6000 % 60, seconds = t / 100 % 60,
                      hundredths = t % 100;
            file.line(fmt("Starttime=%d:%02d:%02d,%02d", hours, minutes, seconds, hundredths));
            startText = fmt("%02d.%02d:%02d.%02d", hours, minutes, seconds, hundredths);
        }
        starts += fmt("%4d\t%3d\t%4d\t%3d\t%-16s\t   -\t   -\r\n", int(event), int(first.heat), 0,
                      0, startText.c_str());
        int32_t maxLanes = 0, maxTimes = 0;
        int32_t counts[kTimedLanes + 1] = {};
        for (size_t i = h; i < next; ++i) {
            if (rows[i].lap <= 0)
                continue;
            maxLanes = std::max(maxLanes, rows[i].lane);
            if (rows[i].lane >= 1 && rows[i].lane <= kTimedLanes)
                maxTimes = std::max(maxTimes, ++counts[rows[i].lane]);
        }
        file.line("Touchpad=1");
        file.line("PoolLength=50");
        file.line(fmt("MaxLanes=%d", int(maxLanes)));
        file.line(fmt("MaxTimes=%d", int(maxTimes)));
        file.line("NumTimes=0");
        for (int32_t lane = 1; lane <= kTimedLanes; ++lane) {
            std::string touches, backups, reactions, result, backup, reaction;
            auto append = [](std::string& list, int32_t value) {
                if (!list.empty())
                    list += ',';
                list += fmt("%ld", long(value));
            };
            for (size_t i = h; i < next; ++i) {
                const OmegaResultRow& r = rows[i];
                if (r.lane != lane)
                    continue;
                if (r.lap > 0) {
                    append(touches, r.time);
                    result = fmt("%ld", long(r.time));
                    if (r.backup != 0) {
                        append(backups, r.backup);
                        backup = fmt("%ld", long(r.backup));
                    }
                } else if (r.reaction > 0) {
                    append(reactions, r.reaction);
                    reaction = fmt("%ld", long(r.reaction));
                }
            }
            if (result.empty() && backup.empty())
                continue;
            file.line(fmt("L%d=%d", int(lane), int(lane)));
            if (!result.empty()) {
                file.line(fmt("L%d_Result=", int(lane)) + result);
                file.line(fmt("L%d_TimesI=", int(lane)) + touches);
            }
            if (!backup.empty()) {
                file.line(fmt("L%d_Backup=", int(lane)) + backup);
                file.line(fmt("L%d_TimesB=", int(lane)) + backups);
            }
            if (!reaction.empty()) {
                file.line(fmt("L%d_Reaction=", int(lane)) + reaction);
                file.line(fmt("L%d_TimesR=", int(lane)) + reactions);
            }
        }
        h = next;
    }
}

// "3, 7, 12" of the numbers, at most limit of them, then ", ...".
std::string listed(const std::vector<int32_t>& numbers, size_t limit)
{
    std::string text;
    for (size_t i = 0; i < numbers.size() && i < limit; ++i)
        text += (i > 0 ? ", " : "") + std::to_string(numbers[i]);
    if (numbers.size() > limit)
        text += ", ...";
    return text;
}

} // namespace

int omegaReadResultList(const char* path, int lane0First, std::vector<OmegaResultRow>* rows,
                        std::string* problem)
{
    rows->clear();
    ListFile list;
    const int read = readList(path, &list, problem);
    if (read != OMEGA_READ_OK)
        return read;
    // A refused list keeps no row (the header's promise).
    struct ClearWhenRefused {
        std::vector<OmegaResultRow>* rows;
        bool refused = true;
        ~ClearWhenRefused()
        {
            if (refused)
                rows->clear();
        }
    } guard{rows};
    static const char* const kNames[] = {"event", "heat",  "lap",      "lane", "time",
                                         "btime", "dtime", "idStatus", "rank"};
    constexpr int kRequired = 5; // the first five must be there
    int columns[9];
    for (int k = 0; k < 9; ++k) {
        columns[k] = list.column(kNames[k]);
        if (k < kRequired && columns[k] < 0) {
            *problem = fmt("die Spalte '%s' fehlt", kNames[k]);
            return OMEGA_READ_BAD;
        }
    }
    int32_t line = 0;
    for (const std::vector<Cell>& cells : list.rows) {
        ++line;
        int64_t v[9] = {};
        bool text = false;
        for (int k = 0; k < 9; ++k) {
            const Cell& cell = cellAt(cells, columns[k]);
            if (cellNumber(cell, &v[k]) || (cell.text.empty() && !cell.quoted))
                continue;
            // A text such as "DSQ" counts 0; status and rank are not used.
            v[k] = 0;
            text = text || k < 7;
        }
        const char* bad = nullptr;
        if (v[0] < 0 || v[0] > kMaxEvent)
            bad = "die Wettkampfnummer";
        else if (v[1] < 0 || v[1] + 1 > kMaxHeat)
            bad = "die Laufnummer";
        else if (v[3] < 0 || v[3] > kMaxLane)
            bad = "die Bahn";
        else if (v[2] < -kMaxLane || v[2] > kMaxLane * 10)
            bad = "die Runde";
        // A time lies from 0 to 24 hours, as the heat reader takes it: one
        // outside counts 0 and its row is listed, as for a text, and the
        // other times of the list are taken all the same. A reaction below
        // 0 (a start before the signal) has no place in the heat files.
        for (int k = 4; k <= 6; ++k)
            if (v[k] < 0 || v[k] / 10 > kTimMaxHundredths) {
                v[k] = 0;
                text = true;
            }
        if (bad != nullptr) {
            *problem = fmt("in der Datenzeile %d liegt %s außerhalb des Bereichs", int(line), bad);
            rows->clear();
            return OMEGA_READ_BAD;
        }
        OmegaResultRow r;
        r.line = line;
        r.event = static_cast<int32_t>(v[0]);
        r.heat = static_cast<int32_t>(v[1]) + 1;
        r.lap = static_cast<int32_t>(v[2]);
        r.lane = static_cast<int32_t>(v[3]);
        r.time = static_cast<int32_t>(v[4] / 10);
        r.backup = static_cast<int32_t>(v[5] / 10);
        r.reaction = static_cast<int32_t>(v[6] / 10);
        r.status = static_cast<int32_t>(v[7]);
        r.rank = static_cast<int32_t>(v[8]);
        r.textCell = text;
        const bool heatStart = r.lane == 0 && r.lap <= 0 && r.time > 0;
        if (lane0First && !heatStart)
            ++r.lane;
        rows->push_back(r);
    }
    std::sort(rows->begin(), rows->end(), [](const OmegaResultRow& a, const OmegaResultRow& b) {
        if (a.event != b.event)
            return a.event < b.event;
        if (a.heat != b.heat)
            return a.heat < b.heat;
        if (a.lane != b.lane)
            return a.lane < b.lane;
        if (a.lap != b.lap)
            return a.lap < b.lap;
        return a.line < b.line;
    });
    guard.refused = false;
    return OMEGA_READ_OK;
}

std::vector<OmegaRaceDefinition> omegaReadDefinitionLists(const char* path)
{
    std::vector<OmegaRaceDefinition> races;
    const std::string folder = folderOf(path);
    ListFile cat, length, style, race;
    std::string problem;
    if (readList((folder + "LstCat.txt").c_str(), &cat, &problem) != OMEGA_READ_OK ||
        readList((folder + "LstLong.txt").c_str(), &length, &problem) != OMEGA_READ_OK ||
        readList((folder + "LstStyle.txt").c_str(), &style, &problem) != OMEGA_READ_OK ||
        readList((folder + "LstRace.txt").c_str(), &race, &problem) != OMEGA_READ_OK)
        return races;
    const int catName = cat.column("Category"), catCode = cat.column("AbrevCat");
    const int lenId = length.column("idLength"), lenText = length.column("Longueur"),
              lenMetres = length.column("Mlongueur"), lenLegs = length.column("Relais");
    const int styleId = style.column("idStyle"), styleName = style.column("Style");
    const int raceEvent = race.column("event"), raceLen = race.column("idLen"),
              raceStyle = race.column("idStyle"), raceCat = race.column("abCat");
    for (const std::vector<Cell>& row : race.rows) {
        int64_t event = 0, len = 0, sty = 0, unused = 0;
        const Cell& category = cellAt(row, raceCat);
        if (!cellNumber(cellAt(row, raceEvent), &event) ||
            !cellNumber(cellAt(row, raceLen), &len) || !cellNumber(cellAt(row, raceStyle), &sty) ||
            cellNumber(category, &unused))
            continue;
        const std::vector<Cell>* l = nullptr;
        const std::vector<Cell>* s = nullptr;
        const std::vector<Cell>* c = nullptr;
        for (const auto& r : length.rows) {
            int64_t id = 0;
            if (!l && cellNumber(cellAt(r, lenId), &id) && id == len)
                l = &r;
        }
        for (const auto& r : style.rows) {
            int64_t id = 0;
            if (!s && cellNumber(cellAt(r, styleId), &id) && id == sty)
                s = &r;
        }
        for (const auto& r : cat.rows)
            if (!c && cellAt(r, catCode).text == category.text)
                c = &r;
        if (!l || !s || !c)
            continue;
        int64_t legs = 0, metres = 0;
        cellNumber(cellAt(*l, lenLegs), &legs); // no number: 0
        cellNumber(cellAt(*l, lenMetres), &metres);
        OmegaRaceDefinition d;
        d.event = static_cast<int32_t>(event);
        d.repeat = legs < 2 ? 1 : static_cast<int32_t>(std::min<int64_t>(legs, 1000));
        d.distance =
            static_cast<int32_t>(std::clamp<int64_t>(metres / d.repeat, -1000000, 1000000));
        d.title = cellAt(*l, lenText).text + " " + cellAt(*s, styleName).text + " " +
                  cellAt(*c, catName).text;
        races.push_back(d);
    }
    std::stable_sort(races.begin(), races.end(),
                     [](const OmegaRaceDefinition& a, const OmegaRaceDefinition& b) {
                         if (a.event != b.event)
                             return a.event < b.event;
                         if (a.repeat != b.repeat)
                             return a.repeat < b.repeat;
                         return a.distance < b.distance;
                     });
    return races;
}

const OmegaRaceDefinition* omegaFindRace(const std::vector<OmegaRaceDefinition>& races,
                                         int32_t event)
{
    for (const OmegaRaceDefinition& race : races)
        if (race.event == event)
            return &race;
    return nullptr;
}

void omegaConvertResults(const char* resultPath, const char* workFolder, const char* definitionPath,
                         int lane0First)
{
    std::vector<OmegaResultRow> rows;
    std::string problem;
    const int read = omegaReadResultList(resultPath, lane0First, &rows, &problem);
    if (read == OMEGA_READ_MISSING)
        return;
    if (read == OMEGA_READ_BAD) {
        msgBoxFormat(MSGF_ERROR, kTextListUnusable, 0, resultPath, problem.c_str());
        return;
    }
    // Rows whose cells held texts instead of numbers are taken with 0 in
    // those cells; the operator reads which they were.
    std::vector<int32_t> textRows;
    for (const OmegaResultRow& r : rows)
        if (r.textCell)
            textRows.push_back(r.line);
    if (!textRows.empty()) {
        std::sort(textRows.begin(), textRows.end());
        msgBoxFormat(MSGF_INFO, kTextNotNumbers, 0, resultPath,
                     listed(textRows, kTextRowsListed).c_str());
    }
    const std::vector<OmegaRaceDefinition> races = omegaReadDefinitionLists(definitionPath);
    std::string folder = trimmed(workFolder != nullptr ? workFolder : "");
    if (!folder.empty() && folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    // An event file that cannot be written is reported (by the file, with
    // its name) and left out of the starts file; the other events are
    // written all the same.
    std::string starts;
    for (size_t begin = 0; begin < rows.size();) {
        size_t end = begin;
        while (end < rows.size() && rows[end].event == rows[begin].event)
            ++end;
        const int32_t event = rows[begin].event;
        std::string eventStarts;
        TimFile file;
        bool written = file.open(folder + fmt("w%03d.ini", int(event)), 0);
        if (written) {
            writeEvent(file, eventStarts, rows, begin, end, omegaFindRace(races, event));
            written = file.close();
        }
        if (written)
            starts += eventStarts;
        begin = end;
    }
    TimFile startsFile;
    if (startsFile.open(folder + "starts.ome", 0)) {
        startsFile.raw(starts);
        // Shown by the file when it cannot be put in place; the earlier
        // starts file stays, and a heat it lists that the event files no
        // longer hold is reported when it is taken. Nothing follows it.
        (void)startsFile.close();
    }
}
