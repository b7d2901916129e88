// The heat files, the starts file and the heat reader. See heatfiles.h.
#include "timing/sibling/heatfiles.h"

#include "base/files/files.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/settings/ini.h"
#include "base/text/number.h"
#include "timing/timdialog.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads one heat's times from a private-profile file into the heat record and keeps the starts
// file in step. timStartsRead lists the heats with their byte offsets; timStartsTake checks that a
// listed line is still in place, has timReadHeatIni read the heat and then marks the line through
// markLine. A heat is first gathered in HeatTimes and stored only when all its lanes pass the
// checks, so a bad file leaves the old times alone. File times are hundredths; the record holds
// them times 100. The offsets rest on fixed-width lines, so marking overwrites bytes and never
// moves any.
constexpr int kValueSize = 511;    // a value: at most 510 characters
constexpr int kTouchesSize = 8192; // a touch list: at most 8191 characters
constexpr int64_t kStartsMax = 8 << 20;
constexpr int kMarkRetries = 15;
constexpr int kMarkOffset = 35;
constexpr int kLineLength = 44; // a starts line without its CR LF

bool isBlank(char c)
{
    // Control characters count as blank too, so trimming also takes off TAB, CR and LF. The cast
    // keeps letters above 0x7F from counting as negative.
    return static_cast<unsigned char>(c) <= ' ';
}

std::string trimmed(const std::string& text)
{
    size_t begin = 0;
    size_t end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.substr(begin, end - begin);
}

// The comma-separated values of a touch list.
std::vector<int32_t> touchValues(const char* touches)
{
    std::vector<int32_t> values;
    const std::string text = trimmed(touches != nullptr ? touches : "");
    // Without this an empty list would yield one value made from an empty piece.
    if (text.empty())
        return values;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        // Without a further comma the length is huge and substr stops at the end of the text,
        // which gives the last value.
        values.push_back(numTextToInt(text.substr(start, comma - start).c_str()));
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    return values;
}

bool validTime(int32_t hundredths)
{
    // 0 has to pass, since a missing key reads as 0.
    return hundredths >= 0 && hundredths <= kTimMaxHundredths;
}

int32_t readValue(const char* path, const char* section, const std::string& key)
{
    char text[kValueSize] = "";
    iniFileRead(path, section, key.c_str(), "0", text, sizeof text);
    return numTextToInt(text);
}

// The times of one heat as read, before they go into the record.
struct HeatTimes {
    int32_t lanes = 0, columns = 0;
    std::vector<int32_t> times, half, backup, reaction;
};

// Reads and checks the lanes; 0 on success, else the first bad lane.
int readLanes(const char* path, const char* section, HeatTimes* heat)
{
    const size_t cells = static_cast<size_t>(heat->lanes) * heat->columns;
    heat->times.assign(cells, 0);
    heat->half.assign(cells, 0);
    heat->backup.assign(static_cast<size_t>(heat->lanes), 0);
    heat->reaction.assign(static_cast<size_t>(heat->lanes), 0);
    std::vector<char> touches(kTouchesSize);
    for (int32_t j = 1; j <= heat->lanes; ++j) {
        const std::string lane = "L" + std::to_string(j);
        const int32_t result = readValue(path, section, lane + "_Result");
        const int32_t backup = readValue(path, section, lane + "_Backup");
        const int32_t reaction = readValue(path, section, lane + "_Reaction");
        // Checked before the multiplication: the largest accepted time becomes 864,000,000, which
        // still fits into 32 bits.
        if (!validTime(result) || !validTime(backup) || !validTime(reaction))
            return j;
        const int length = iniFileRead(path, section, (lane + "_TimesI").c_str(), "",
                                       touches.data(), kTouchesSize);
        // A text that fills the buffer may have been cut, and a cut list would give wrong splits,
        // so the lane is refused.
        if (length >= kTouchesSize - 1)
            return j;
        const std::vector<int32_t> values = touchValues(touches.data());
        if (!std::all_of(values.begin(), values.end(), validTime))
            return j;
        const size_t row = static_cast<size_t>(j - 1) * heat->columns;
        // The final time goes into the last column of the lane's row, which timThinTouches leaves
        // alone. With 8 columns lane 3 starts at cell 16 and its final is cell 23.
        heat->times[row + heat->columns - 1] = result * 100;
        heat->backup[static_cast<size_t>(j - 1)] = backup * 100;
        heat->reaction[static_cast<size_t>(j - 1)] = reaction * 100;
        timThinTouches(touches.data(), heat->columns, &heat->times[row], &heat->half[row]);
    }
    return 0;
}

// Writes a times-shaped block from rows x columns values (what lies
// outside the block is dropped).
void storeMatrix(MemHandle block, const std::vector<int32_t>& values, int32_t rows, int32_t columns)
{
    auto* data = static_cast<int32_t*>(memLock(block));
    if (data == nullptr)
        return;
    // A block begins with its row and column counts and the values follow from index 2. The counts
    // are the block's own and bound what is written.
    const int32_t blockRows = data[0];
    const int32_t blockColumns = data[1];
    // Clears the whole block first, so nothing of an earlier heat remains in lanes or columns the
    // new one lacks.
    std::fill(data + 2, data + 2 + static_cast<size_t>(blockRows) * blockColumns, 0);
    // The two sides can differ in width, so each is indexed with its own column count. With 4
    // block columns and 3 value columns, row 1 starts at data[6] and is read from values[3].
    for (int32_t r = 0; r < std::min(rows, blockRows); ++r)
        for (int32_t c = 0; c < std::min(columns, blockColumns); ++c)
            data[2 + r * blockColumns + c] = values[static_cast<size_t>(r) * columns + c];
    memUnlock(block);
}

void storeHeat(TimingHeatData* record, const HeatTimes& heat)
{
    storeMatrix(record->times, heat.times, heat.lanes, heat.columns);
    storeMatrix(record->halfSplits, heat.half, heat.lanes, heat.columns);
    if (auto* data = static_cast<int32_t*>(memLock(record->backupReaction))) {
        // This block holds all backup times and then all reactions, so the second run starts after
        // the block's lane count, not the heat's. With 8 lanes, lane 3 has its backup at data[4]
        // and its reaction at data[12].
        const int32_t lanes = data[0];
        std::fill(data + 2, data + 2 + 2 * static_cast<size_t>(lanes), 0);
        for (int32_t i = 0; i < std::min(lanes, heat.lanes); ++i) {
            data[2 + i] = heat.backup[static_cast<size_t>(i)];
            data[2 + lanes + i] = heat.reaction[static_cast<size_t>(i)];
        }
        memUnlock(record->backupReaction);
    }
    // Set after the times are stored; timReadHeatIni resets it to 0 before each attempt.
    record->taken = heat.lanes;
}

// The TAB-separated fields 0-4 of a starts line (event, heat, race, lanes,
// start time), each trimmed: what names the heat.
std::vector<std::string> heatFields(const std::string& line)
{
    std::vector<std::string> fields;
    size_t start = 0;
    // Stops before the two mark fields, so a line still compares equal after it has been marked.
    // Trimming each field also makes up for the leading blanks that the listed text has lost.
    while (fields.size() < 5) {
        const size_t tab = line.find('\t', start);
        fields.push_back(trimmed(line.substr(start, tab - start)));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    return fields;
}

// The raw line at offset of an open file (without its line end), and in
// *end the bytes of its line end ("" at the end of the file).
bool lineAt(int handle, int64_t offset, std::string* line, std::string* end)
{
    if (fileSeek(handle, offset, SEEK_SET) != offset)
        return false;
    // Longer than a whole starts line with its end, so one read is enough for the layout that
    // markLine accepts.
    char buffer[300];
    const int32_t n = fileRead(handle, buffer, sizeof buffer);
    // Reading 0 bytes is no error: an offset at the end of the file gives an empty line, which
    // then fails the callers' comparison with the listed heat.
    if (n < 0)
        return false;
    int32_t i = 0;
    while (i < n && buffer[i] != '\r' && buffer[i] != '\n')
        ++i;
    line->assign(buffer, static_cast<size_t>(i));
    int32_t j = i;
    // Takes two characters at most, so the CR LF of a following empty line is not counted in.
    while (j < n && j < i + 2 && (buffer[j] == '\r' || buffer[j] == '\n'))
        ++j;
    end->assign(buffer + i, static_cast<size_t>(j - i));
    return true;
}

std::string startsPath(const TimingDialogState* state)
{
    // The name is simply appended, so the work folder has to end with its separator.
    return trimmed(state->workFolder) + "starts.ome";
}

// Writes the taken mark into the line at offset when the line still names
// the listed heat and has the written layout; 1 when written.
int markLine(const char* path, const TimStartsLine& listed, int32_t event, int32_t heat)
{
    char mark[16];
    // Two numbers of four places, a TAB and CR LF make 11 bytes. An event number of 10000 would
    // make 12 and run into the next line, so it is refused before the file is opened.
    if (std::snprintf(mark, sizeof mark, "%4d\t%4d\r\n", event, heat) != 11)
        return 0;
    int handle = -1;
    for (int attempt = 0; attempt < kMarkRetries && handle < 0; ++attempt)
        handle = fileOpenOrCreate(path, 0);
    if (handle < 0)
        return 0;
    std::string line, end;
    int written = 0;
    // The heat is compared again because the file may have changed since timStartsTake looked. The
    // mark covers bytes 35 to 45, which is right only for 44 characters plus CR LF, or for a last
    // line without an end, which then gains one. After a bare LF it would overwrite the first byte
    // of the next line.
    if (lineAt(handle, listed.offset, &line, &end) && heatFields(line) == heatFields(listed.text) &&
        line.size() == kLineLength && (end == "\r\n" || end.empty()) &&
        fileSeek(handle, listed.offset + kMarkOffset, SEEK_SET) == listed.offset + kMarkOffset)
        written = fileWrite(handle, mark, 11) == 11 ? 1 : 0;
    // The mark counts as written only when the close succeeds too.
    return fileClose(handle) == 0 ? written : 0;
}

} // namespace

void timThinTouches(const char* touches, int32_t columns, int32_t* timesRow, int32_t* halfRow)
{
    const std::vector<int32_t> values = touchValues(touches);
    const int32_t n = static_cast<int32_t>(values.size());
    // A single touch is the final time, which readLanes takes from the result key instead.
    if (n <= 1 || columns <= 0)
        return;
    // Example with 8 touches and 4 columns: step is 2 and half is 0, so touches 2, 4 and 6 become
    // splits, touches 1, 3, 5 and 7 half splits, and touch 8 is left out as the final. With 5
    // touches step is 1, half is -1 and there are no half splits.
    const int32_t step = std::max(1, n / columns);
    const int32_t half = step / 2 - 1;
    int32_t nextHalf = 0;
    for (int32_t k = 0; k <= n - 2; ++k) {
        const int32_t value = values[static_cast<size_t>(k)] * 100;
        if (step > 1 && half >= 0 && k >= half && (k - half) % step == 0) {
            // Needed when the touches do not divide evenly: 11 touches in 4 columns give step 2
            // and five half splits, of which the fifth is dropped.
            if (nextHalf < columns)
                halfRow[nextHalf] = value;
            ++nextHalf;
        }
        if ((k + 1) % step == 0) {
            const int32_t column = (k + 1) / step - 1;
            // Keeps the last column free for the final time, and drops splits beyond it.
            if (column < columns - 1)
                timesRow[column] = value;
        }
    }
}

int timReadHeatIni(const char* path, int heat, int race, TimingDialogState* state, int report)
{
    TimingHeatData* record = state->heat;
    // True when the state has no locked pointer. The lock is then taken here and has to be
    // released here.
    const bool locked = record == nullptr;
    if (locked)
        record = static_cast<TimingHeatData*>(memLock(state->heatHandle));
    if (record == nullptr)
        return 0;
    record->taken = 0;
    char section[32];
    // Heat 7 of an event file gives "HEAT007000", race 12 of a race file "HEAT000012".
    std::snprintf(section, sizeof section, "HEAT%03d%03d", race > 0 ? 0 : heat,
                  race > 0 ? race : 0);
    // -1 stands for no data, 0 for success and a positive number for the first bad lane. It later
    // decides between the two messages.
    int bad = -1;
    HeatTimes times;
    if (path != nullptr && fileExists(path)) {
        const int32_t maxLanes = readValue(path, section, "MaxLanes");
        if (maxLanes > 0 && record->lanes > 0) {
            // Lanes the record has no room for are not read, nor checked: with 10 in the file and
            // 8 in the record, lanes 9 and 10 cannot make the heat fail.
            times.lanes = std::min(maxLanes, record->lanes);
            // One column per split plus one for the final time, so there is at least one column
            // even without splits.
            times.columns = std::max(0, record->splits) + 1;
            bad = readLanes(path, section, &times);
        }
    }
    // The record's times are first touched here, after every lane read has passed.
    if (bad == 0)
        storeHeat(record, times);
    if (locked)
        memUnlock(state->heatHandle);
    if (bad == 0)
        return 1;
    if (report) {
        if (bad > 0)
            msgBoxFormat(MSGF_INFO, IDS_TIMING_LANE_TIMES_INVALID, 0, static_cast<long>(bad));
        else
            msgBox(MSGF_INFO, IDS_TIMING_HEAT_NOT_FOUND, state->mainWindow);
    }
    return 0;
}

int timStartsRead(const char* workFolder, std::vector<TimStartsLine>* lines)
{
    // Emptied first, so that both failure returns leave an empty list.
    lines->clear();
    const std::string path = trimmed(workFolder != nullptr ? workFolder : "") + "starts.ome";
    const int handle = fileOpenRead(path.c_str());
    if (handle < 0)
        return -1;
    std::string bytes;
    char buffer[4096];
    int32_t n = 0;
    // Reading stops once the size limit is reached; what has been read by then is still listed.
    while (static_cast<int64_t>(bytes.size()) < kStartsMax &&
           (n = fileRead(handle, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, static_cast<size_t>(n));
    (void)fileClose(handle); // read only
    if (n < 0)
        return -1;
    size_t start = 0;
    while (start < bytes.size()) {
        size_t end = bytes.find('\n', start);
        if (end == std::string::npos)
            end = bytes.size();
        // Cutting at LF leaves the CR on the text, and trimming removes it.
        std::string text = trimmed(bytes.substr(start, std::min<size_t>(end - start, 255)));
        if (!text.empty())
            lines->push_back({std::move(text), static_cast<int64_t>(start)});
        start = end + 1;
    }
    return static_cast<int>(lines->size());
}

int timStartsTake(TimingDialogState* state, WindowHandle owner, const TimStartsLine& line,
                  int* marked)
{
    // Preset so that the early returns leave a defined answer.
    if (marked != nullptr)
        *marked = 0;
    const std::string path = startsPath(state);
    // The timing program may have rewritten the file since it was listed.
    const int handle = fileOpenRead(path.c_str());
    // Compares only when the file can be opened; otherwise the heat is still read from its own
    // file.
    if (handle >= 0) {
        std::string now, end;
        const bool same =
            lineAt(handle, line.offset, &now, &end) && heatFields(now) == heatFields(line.text);
        (void)fileClose(handle); // read only
        if (!same) {
            msgBox(MSGF_INFO, IDS_TIMING_HEATS_CHANGED, owner);
            return TIM_TAKE_CHANGED;
        }
    }
    const std::vector<std::string> fields = heatFields(line.text);
    // Fields absent from a short line count as 0, and a race of 0 leads to the event file.
    const int32_t event = fields.size() > 0 ? numTextToInt(fields[0].c_str()) : 0;
    const int32_t heat = fields.size() > 1 ? numTextToInt(fields[1].c_str()) : 0;
    const int32_t race = fields.size() > 2 ? numTextToInt(fields[2].c_str()) : 0;
    char name[32];
    if (race >= 1)
        std::snprintf(name, sizeof name, "r%04d.ini", race);
    else
        std::snprintf(name, sizeof name, "w%03d.ini", event);
    const std::string file = trimmed(state->workFolder) + name;
    if (!timReadHeatIni(file.c_str(), heat, race, state, 1))
        return TIM_TAKE_FAILED;
    state->laneSelection = 0;
    TimingHeatData* record = state->heat;
    if (record == nullptr)
        record = static_cast<TimingHeatData*>(memLock(state->heatHandle));
    // The mark carries the meet's own event and heat, not the timing system's numbers from the
    // line. They are copied out because the record may be unlocked before markLine runs.
    const int32_t meetEvent = record->timingNumber;
    const int32_t meetHeat = record->heat;
    if (state->heat == nullptr)
        memUnlock(state->heatHandle);
    const int wrote = markLine(path.c_str(), line, meetEvent, meetHeat);
    if (marked != nullptr)
        *marked = wrote;
    // A mark that could not be written does not change the result; the caller learns of it through
    // marked.
    return TIM_TAKE_READ;
}
