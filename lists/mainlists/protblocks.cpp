// Limit times and records, split times and relay members, combined-ranking
// standings around an event (see lists/mainlists/protblocks.h).
#include "lists/mainlists/protblocks.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/text/restext.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/cache/enginehooks.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qrymeet.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "engine/kombicompute.h"
#include "engine/kombidef.h"
#include "engine/records/reclookup.h"
#include "lists/core/listfonts.h"
#include "lists/core/listtext.h"
#include "lists/core/pageheader.h"
#include "lists/core/pagestore.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdio>
#include <climits>
#include <cstring>

namespace {

constexpr int kMaxRecordColumns = 20;
constexpr size_t kMaxLineText = 255;

std::string timeText(SwimTime time)
{
    char buffer[kSwimTimeTextSize];
    swimTimeToText(appState.openWater ? 11 : 10, buffer, time, 1);
    return strBlankTrimmed(buffer);
}

// The label of a record line.
std::string recordLabel(const char* name, int16_t level, int16_t recordClass)
{
    char buffer[200];
    if (level < 2 || recordClass < 1)
        std::snprintf(buffer, sizeof buffer, "%s:", name);
    else if (level == 4) {
        switch (recordClass) {
        case 15: std::snprintf(buffer, sizeof buffer, "%s (AB):", name); break;
        case 16: std::snprintf(buffer, sizeof buffer, "%s (AU):", name); break;
        case 17: std::snprintf(buffer, sizeof buffer, "%s (AL):", name); break;
        default: std::snprintf(buffer, sizeof buffer, "%s (S%d):", name, recordClass); break;
        }
    } else
        std::snprintf(buffer, sizeof buffer, "%s (%d):", name, recordClass);
    return buffer;
}

std::vector<std::string> splitTabs(const std::string& text)
{
    std::vector<std::string> parts;
    size_t at = 0;
    for (;;) {
        const size_t tab = text.find('\t', at);
        parts.push_back(text.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
        if (tab == std::string::npos)
            break;
        at = tab + 1;
    }
    return parts;
}

std::string joined(const std::vector<std::string>& cells)
{
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i)
            line += '\t';
        line += cells[i];
    }
    if (line.size() > kMaxLineText)
        line.resize(kMaxLineText);
    return line;
}

TabStop tab(int32_t left, int32_t right, uint32_t format, int32_t font)
{
    TabStop t;
    t.left = left;
    t.right = std::max(right, left);
    t.format = format;
    t.font = font;
    return t;
}

// The records that apply, one line each: label, time and holder, separated by tabs.
std::vector<std::string> recordLinesOf(RowTextArray* records)
{
    std::vector<std::string> lines;
    if (!records)
        return lines;
    const auto* rows = static_cast<const RecordRow*>(arrRowTextLockRows(records));
    const char* texts = arrRowTextLockTexts(records);
    for (int32_t i = 0; rows && texts && i < records->rowCount; ++i) {
        if (rows[i].show <= 0 || rows[i].time <= 0)
            continue;
        std::string line = recordLabel(texts + rows[i].nameText, rows[i].level, rows[i].age);
        line += "\t" + timeText(rows[i].time) + "\t" + (texts + rows[i].holderText);
        lines.push_back(line);
    }
    arrRowTextUnlockTexts(records);
    arrRowTextUnlockRows(records);
    return lines;
}

// The limit times of the event's scorings: each entry's name (the age group) and time.
struct LimitEntries {
    std::vector<std::string> names;
    std::vector<std::string> times;
    int mandatory = 0; // they are mandatory times ("Pflichtzeiten"), else guide times
    int32_t count() const { return static_cast<int32_t>(names.size()); }
};

LimitEntries limitEntriesOf(int32_t eventIndex)
{
    LimitEntries limits;
    char text[4096] = "";
    if (qryEventPointsText(0, eventIndex, text, sizeof text, &limits.mandatory) <= 0)
        return limits;
    // Entries end with CR, name and time are separated by a tab.
    const std::string all = text;
    size_t at = 0;
    while (at <= all.size()) {
        const size_t cr = all.find('\r', at);
        const std::string entry =
            all.substr(at, cr == std::string::npos ? std::string::npos : cr - at);
        if (!entry.empty()) {
            const size_t t = entry.find('\t');
            limits.names.push_back(entry.substr(0, t));
            limits.times.push_back(t == std::string::npos ? "" : entry.substr(t + 1));
        }
        if (cr == std::string::npos)
            break;
        at = cr + 1;
    }
    return limits;
}

// The widths of the block's parts in device units (characters in the exports).
struct TimesWidths {
    int32_t gap = 0;   // between two limit entries and before the records: two digits wide
    int32_t label = 0; // of the label before the limit times; 0 without them
    std::vector<int32_t> names, times;  // of each limit entry's name and time
    int32_t narrowestEntry = 1;         // the narrowest entry with its gap (at least 1)
    std::vector<int32_t> recordColumns; // of each column of the record lines
    int32_t records = 0; // of the record columns, half a gap after each; 0 without records
};

TimesWidths measureTimes(ListContext& ctx, int32_t font, const std::vector<std::string>& records,
                         const LimitEntries& limits, const std::string& label)
{
    TimesWidths w;
    w.gap = 2 * listTextWidth(ctx, font, "8");
    int32_t columnWidths[kMaxRecordColumns] = {};
    int columns = 0;
    for (const std::string& line : records)
        columns = std::max(
            columns, listColumnWidths(ctx, font, line.c_str(), columnWidths, kMaxRecordColumns));
    w.recordColumns.assign(columnWidths, columnWidths + columns);
    for (const int32_t column : w.recordColumns)
        if (column > 0)
            w.records += column + w.gap / 2;
    if (limits.count() == 0)
        return w;
    w.label = listTextWidth(ctx, font, label.c_str());
    int32_t smallest = INT32_MAX;
    for (int32_t i = 0; i < limits.count(); ++i) {
        w.names.push_back(listTextWidth(ctx, font, limits.names[static_cast<size_t>(i)].c_str()));
        w.times.push_back(listTextWidth(ctx, font, limits.times[static_cast<size_t>(i)].c_str()));
        smallest = std::min(smallest, w.names.back() + w.times.back());
    }
    w.narrowestEntry = std::max<int32_t>(smallest + w.gap, 1);
    return w;
}

// The width of the limit entries in the given number of columns, dealt column by column: each
// column as wide as its widest name and time, with 2 and a gap to spare.
int32_t limitRowWidth(const TimesWidths& w, int32_t columns)
{
    int32_t width = 0;
    for (int32_t c = 0; c < columns; ++c) {
        int32_t name = 0, time = 0;
        for (size_t i = static_cast<size_t>(c); i < w.names.size();
             i += static_cast<size_t>(columns)) {
            name = std::max(name, w.names[i]);
            time = std::max(time, w.times[i]);
        }
        width += name + time + 2 + w.gap;
    }
    return width;
}

// The most columns, from most down to 1, whose limit entries are narrower than room; 0 when not
// even one column is.
int32_t mostColumnsWithin(const TimesWidths& w, int32_t most, int32_t room)
{
    for (int32_t columns = most; columns >= 1; --columns)
        if (limitRowWidth(w, columns) < room)
            return columns;
    return 0;
}

// How the block is laid out: its edges across the print area and the arrangement of the limit
// entries.
struct TimesLayout {
    int32_t left = 0;
    int32_t right = 0;
    // Where limit times beside the records must end: the records and two gaps before right
    // (right without records).
    int32_t limitsEnd = 0;
    // Where the record set begins, half a gap before its first column (right without records);
    // limit times beside the records end there.
    int32_t recordsStart = 0;
    int32_t limitColumns = 0; // limit entries a line
    int labelOwnLine = 0;     // the label on a line of its own (beside the records only)
    int beside = 1;           // the limit times beside the records, else below them
};

// The arrangement of the limit entries: as many a line beside the label as fit before the
// records; else one a line below the label, when that fits; else below the records, as many a
// line beside the label as fit across the page.
void arrangeLimits(TimesLayout& layout, const TimesWidths& w, int32_t entries)
{
    const int32_t room = layout.limitsEnd - layout.left - w.label;
    layout.limitColumns =
        mostColumnsWithin(w, std::min<int32_t>(room / w.narrowestEntry, entries), room);
    if (layout.limitColumns > 0)
        return;
    if (std::max(limitRowWidth(w, 1), w.label) < layout.limitsEnd - layout.left) {
        layout.labelOwnLine = 1;
        layout.limitColumns = 1;
        return;
    }
    layout.beside = 0;
    const int32_t across = layout.right - layout.left - w.label;
    const int32_t estimate = std::min<int32_t>(across / w.narrowestEntry, entries);
    layout.limitColumns = mostColumnsWithin(w, estimate, across);
    if (layout.limitColumns == 0)
        layout.limitColumns = std::max<int32_t>(estimate, 1);
}

TimesLayout layOutTimes(const ListContext& ctx, const TimesWidths& w, int32_t records,
                        int32_t entries)
{
    TimesLayout layout;
    layout.left = ctx.printLeft;
    layout.right = ctx.printRight;
    layout.limitsEnd = w.records == 0 ? layout.right : layout.right - w.records - 2 * w.gap;
    layout.recordsStart = records == 0 ? layout.right : layout.right - w.records - w.gap / 2;
    if (entries > 0)
        arrangeLimits(layout, w, entries);
    if (records == 0)
        layout.beside = 1;
    return layout;
}

// The stops of the limit times: the whole part (where an empty line of it stands), the label
// (unless on a line of its own), a name and a time for each column, and the part's end.
std::vector<TabStop> limitStops(const TimesLayout& layout, const TimesWidths& w, int32_t entries,
                                int32_t font)
{
    const int32_t end = layout.beside ? layout.recordsStart : layout.right;
    std::vector<TabStop> stops;
    stops.push_back(tab(layout.left, end, entries > 0 ? kTabLeft : kTabRight, font));
    if (entries == 0)
        return stops;
    int32_t x = layout.left;
    if (!layout.labelOwnLine) {
        stops.push_back(tab(layout.left, layout.left + w.label, kTabLeft, font));
        x = layout.left + w.label;
    }
    const int32_t columns = layout.limitColumns;
    for (int32_t piece = 0; piece < 2 * columns; ++piece) {
        const bool name = piece % 2 == 0;
        int32_t width = 0;
        for (int32_t i = piece / 2; i < entries; i += columns)
            width = std::max(width, name ? w.names[static_cast<size_t>(i)]
                                         : w.times[static_cast<size_t>(i)]);
        x += (name && piece > 0) ? w.gap : 1;
        stops.push_back(tab(x, x + width, kTabRight, font));
        x += width;
    }
    stops.push_back(tab(end - 1, end, kTabRight, font));
    return stops;
}

// The stops of the records: the part before them when they stand alone on their lines, then
// their columns from half a gap after the record set's start, the last up to the right edge.
std::vector<TabStop> recordStops(const TimesLayout& layout, const TimesWidths& w, int32_t entries,
                                 int32_t font)
{
    std::vector<TabStop> stops;
    if (!layout.beside || entries == 0)
        stops.push_back(tab(layout.left, layout.recordsStart, kTabRight, font));
    const int columns = static_cast<int>(w.recordColumns.size());
    int32_t x = layout.recordsStart + 1 + w.gap / 2;
    for (int i = 0; i < columns; ++i) {
        const bool last = i == columns - 1;
        const uint32_t format = (i < 2 || last) ? kTabRight : kTabLeft;
        const int32_t end = last ? layout.right : x + w.recordColumns[static_cast<size_t>(i)];
        stops.push_back(tab(x, end, format, font));
        x = end + w.gap / 2;
    }
    return stops;
}

// The text of each line of the block: the limit part (beside the records on every line, else
// on the lines below them) with the label on the first limit line, then the record's cells.
// A label on a line of its own stands above the records as above the limit times.
std::vector<std::string> blockLines(const ListEventTimes& block, int32_t lineCount,
                                    const std::vector<std::string>& records,
                                    const LimitEntries& limits)
{
    const int32_t recordCount = static_cast<int32_t>(records.size());
    const int32_t entries = limits.count();
    const int32_t columns = block.limitColumns;
    const int32_t labelLines = block.labelOwnLine ? 1 : 0;
    const size_t firstPiece = block.labelOwnLine ? 1 : 2; // the cell of the first name
    std::vector<std::string> lines;
    for (int32_t line = 0; line < lineCount; ++line) {
        std::vector<std::string> cells;
        const int32_t record = block.beside ? line - labelLines : line;
        const bool limitPart = block.beside || line >= recordCount;
        if (limitPart) {
            // The line among the limit lines (the label's own line is -1).
            const int32_t limitLine = (block.beside ? line : line - recordCount) - labelLines;
            cells.assign(block.limitTabs.size(), "");
            if (entries > 0 && !block.labelOwnLine && limitLine == 0)
                cells[1] = block.label;
            for (int32_t p = 0; entries > 0 && limitLine >= 0 && p < 2 * columns; ++p) {
                const int32_t piece = limitLine * 2 * columns + p;
                const size_t entry = static_cast<size_t>(piece / 2);
                if (entry >= static_cast<size_t>(entries))
                    break;
                cells[firstPiece + static_cast<size_t>(p)] =
                    piece % 2 == 0 ? limits.names[entry] : limits.times[entry];
            }
        }
        if (record >= 0 && record < recordCount) {
            if (!block.beside || entries == 0)
                cells.push_back(""); // the cell before the record's columns
            for (const std::string& part : splitTabs(records[static_cast<size_t>(record)]))
                cells.push_back(strBlankTrimmed(part.c_str()));
        }
        lines.push_back(joined(cells));
    }
    return lines;
}

// A line of the whole width with the label alone.
void emitLabelLine(ListContext& ctx, const ListEventTimes& block)
{
    TabStop whole = tab(ctx.printLeft, ctx.printRight, kTabLeft, block.font);
    listEmitLine(ctx, {.tabs = &whole, .count = 1, .text = block.label.c_str()});
}

} // namespace

int32_t listEventTimesPrepare(ListContext& ctx, const ListEventTimesContent& content,
                              ListEventTimes* block)
{
    *block = ListEventTimes{};
    block->font = content.font;
    const std::vector<std::string> records = recordLinesOf(content.records);
    const LimitEntries limits =
        content.limitTimes ? limitEntriesOf(content.eventIndex) : LimitEntries{};
    const int32_t recordCount = static_cast<int32_t>(records.size());
    const int32_t entries = limits.count();
    if (recordCount == 0 && entries == 0)
        return 0;

    char label[64] = "";
    resLoadString(limits.mandatory ? 26158 : 26159, label, sizeof label);
    block->label = label;
    block->lineHeight = listLineHeight(ctx, content.font);
    const TimesWidths widths = measureTimes(ctx, content.font, records, limits, block->label);
    const TimesLayout layout = layOutTimes(ctx, widths, recordCount, entries);
    block->limitColumns = layout.limitColumns;
    block->labelOwnLine = layout.labelOwnLine;
    block->beside = layout.beside;

    const int32_t limitLines =
        entries > 0
            ? (entries + layout.limitColumns - 1) / layout.limitColumns + layout.labelOwnLine
            : 0;
    const int32_t lineCount = layout.beside
                                  ? std::max(recordCount + layout.labelOwnLine, limitLines)
                                  : recordCount + limitLines;
    block->recordLines = layout.beside ? 0 : recordCount;
    block->height = lineCount * block->lineHeight + block->lineHeight / 4;

    block->limitTabs = limitStops(layout, widths, entries, content.font);
    block->recordTabs = recordStops(layout, widths, entries, content.font);
    block->recordColumnCount = static_cast<int32_t>(widths.recordColumns.size()) + 1;
    if (layout.beside) {
        block->allTabs = block->limitTabs;
        block->allTabs.insert(block->allTabs.end(), block->recordTabs.begin(),
                              block->recordTabs.end());
    }
    block->lines = blockLines(*block, lineCount, records, limits);
    return block->height;
}

int32_t listEventTimesDraw(ListContext& ctx, const ListEventTimes& block)
{
    if (block.height <= 0)
        return ctx.currentY;
    const int32_t start = ctx.currentY;
    ctx.currentY += 4;
    for (size_t i = 0; i < block.lines.size(); ++i) {
        const char* text = block.lines[i].c_str();
        const int32_t line = static_cast<int32_t>(i);
        if (block.beside && block.labelOwnLine && line == 0) {
            emitLabelLine(ctx, block);
        } else if (block.beside) {
            listEmitLine(ctx, {.tabs = block.allTabs.data(),
                               .count = static_cast<int>(block.allTabs.size()),
                               .text = text});
        } else if (line < block.recordLines) {
            // The records above the limit times, a rule and a little space below the last.
            const bool lastRecord = line == block.recordLines - 1;
            listEmitLine(ctx, {.tabs = block.recordTabs.data(),
                               .count = static_cast<int>(block.recordTabs.size()),
                               .text = text,
                               .ruleBelow = lastRecord ? 1 : 0});
            if (lastRecord)
                ctx.currentY += 4;
        } else {
            listEmitLine(ctx, {.tabs = block.limitTabs.data(),
                               .count = static_cast<int>(block.limitTabs.size()),
                               .text = text});
        }
    }
    ctx.currentY = start + block.height;
    return ctx.currentY;
}

namespace {

// The status of a disqualified result: a relay's last split goes, and an
// individual result shows no splits.
constexpr int32_t kStatusDisqualified = 2;
// The scoring mode (WkvwWB) of para events: members carry sport classes.
constexpr int kParaCategory = 21;
// DMS J: no ages.
constexpr int32_t kCompetitionDmsJ = 2;
// The age text of a member (personText).
constexpr int kMemberAgeText = 16;
// A member's name cell: left-aligned, on one line.
constexpr uint32_t kSingleLine = 0x04;
// Relay layouts: one leg a line, or two legs a line.
constexpr int kLegPerLine = 2;
constexpr int kTwoLegsPerLine = 3;

// The split rows of the result, in their order.
std::vector<SplitRow> ownSplits(const ListResultRow& result)
{
    std::vector<SplitRow> own;
    const auto* rows = arrLockAs<SplitRow>(result.splits);
    for (int32_t i = 0; rows && i < result.splits->count; ++i)
        if (rows[i].RzwRes == result.resultId)
            own.push_back(rows[i]);
    arrUnlock(result.splits);
    return own;
}

bool emptySplit(int32_t t)
{
    return t <= 0 || t == kSwimTimeEmptySplit;
}

// Draws split times: each right-aligned in a split cell, its difference
// after it.
struct SplitCells {
    ListContext& ctx;
    const ListCell& split;
    const ListCell& difference;

    void draw(int32_t x, int32_t yy, int32_t time, int32_t diff, bool blank) const
    {
        ListCell c = split;
        c.left = x;
        const std::string t = blank || emptySplit(time) ? "-:--,--" : timeText(time);
        listDrawCell(ctx, c, yy, t.c_str(), -1);
        if (!blank && diff > 0) {
            ListCell d = difference;
            d.left = x + split.width + 1;
            const std::string text = "(" + timeText(diff) + ")";
            listDrawCell(ctx, d, yy, text.c_str(), -1);
        }
    }
};

// The splits of an individual result, splitsPerLine a line: the y of the
// last line.
int32_t drawIndividualSplits(const SplitCells& cells, const ListResultRow& result,
                             const std::vector<SplitRow>& own, int32_t step)
{
    const int32_t unit = cells.split.width + cells.difference.width;
    int32_t yy = result.y;
    for (size_t k = 0; k < own.size(); ++k) {
        const int32_t column = static_cast<int32_t>(k) % result.splitsPerLine;
        if (k > 0 && column == 0)
            yy += step;
        cells.draw(cells.split.left + column * unit, yy, own[k].RzwZeit, own[k].RzwDiff, false);
    }
    return yy;
}

// Where a relay's member lines go: the name from x0 with its width, the
// year after it, the leg times at x1 (and x2 for the second leg of a line).
struct MemberColumns {
    int mode;
    int32_t x0;
    int32_t nameWidth;
    int32_t yearWidth;
    int32_t x1;
    int32_t x2;
};

// A member's name (with sport classes in para events), age text and, on
// the first member's line, the team's age.
void drawMember(ListContext& ctx, const ListResultRow& result, const ListMemberGeometry& geometry,
                const EventRow& event, const MemberColumns& at, const SplitRow& row, int32_t member,
                int32_t yy)
{
    char buffer[kSwimTimeTextSize + 200];
    personText(row.RzwPer, result.nameForm, buffer, sizeof buffer);
    std::string name = buffer;
    if (event.modeWB == kParaCategory) {
        char sportClass[32] = "";
        personSportClassText(row.RzwPer, event.strokeLetter, 0, sportClass, sizeof sportClass);
        name += std::string(" (") + sportClass + ")";
    }
    ListCell nc = geometry.name;
    nc.left = at.x0;
    nc.width = at.nameWidth;
    nc.font = geometry.split.font;
    nc.format = kTabLeft | kSingleLine;
    listDrawCell(ctx, nc, yy, name.c_str(), -1);
    personText(row.RzwPer, kMemberAgeText, buffer, sizeof buffer);
    ListCell yc = geometry.year;
    yc.left = at.x0 + at.nameWidth;
    yc.width = at.yearWidth;
    listDrawCell(ctx, yc, yy, strBlankTrimmed(buffer).c_str(), -1);
    if (member == 1 && result.age > 0 && appState.competitionType != kCompetitionDmsJ) {
        std::snprintf(buffer, sizeof buffer, "(%ld J.)", static_cast<long>(result.age));
        listDrawCell(ctx, geometry.time, yy, buffer, -1);
    }
}

// A relay's members with their legs' times: the y of the last line.
int32_t drawRelayMembers(ListContext& ctx, const SplitCells& cells, const ListResultRow& result,
                         const ListMemberGeometry& geometry, const EventRow& event,
                         const std::vector<SplitRow>& own)
{
    const int32_t unit = cells.split.width + cells.difference.width;
    const int32_t step = geometry.lineStep;
    MemberColumns at{};
    at.mode = (result.splitCount + 1 < result.legs || (result.splitCount + 1) / result.legs == 1)
                  ? kLegPerLine
                  : kTwoLegsPerLine;
    at.x0 = cells.split.left;
    at.yearWidth = geometry.year.width;
    at.nameWidth =
        std::max<int32_t>((geometry.time.left - at.x0) - at.yearWidth - (at.mode - 1) * unit, 1);
    at.x1 = at.x0 + at.nameWidth + at.yearWidth;
    at.x2 = at.x1 + unit;
    int32_t yy = result.y;
    int32_t member = 0;
    int32_t drawn = 0;
    for (size_t i = 0; i < own.size(); ++i) {
        const int32_t c = static_cast<int32_t>(i) + 1;
        const SplitRow& row = own[i];
        const bool hasMember = row.RzwPer > 0;
        if (!hasMember && c > result.splitCount + 1)
            continue;
        // One leg a line, also for legs whose swimmer is not entered:
        // their times would otherwise print over each other.
        if (at.mode == kLegPerLine && drawn++ > 0)
            yy += step;
        if (at.mode == kTwoLegsPerLine && c >= 3 && c % 2 == 1)
            yy += step;
        if (hasMember)
            drawMember(ctx, result, geometry, event, at, row, ++member, yy);
        if (result.legs <= result.splitCount + 1) {
            const bool blank = result.membersWithTimes > 0 && member > result.membersWithTimes;
            const int32_t x = at.mode == kLegPerLine ? at.x1 : (c % 2 == 1 ? at.x1 : at.x2);
            cells.draw(x, yy, row.RzwZeit, row.RzwDiff, blank);
        }
    }
    return yy;
}

} // namespace

// Contents: the result's own splits; an individual result's splits, or a
// relay's members with their legs.
int32_t listResultMembers(ListContext& ctx, const ListResultRow& result,
                          const ListMemberGeometry& geometry, const EventRow& event)
{
    if (!result.draw || !result.splits || !result.splits->handle || result.splits->count <= 0)
        return 0;
    const bool relay = result.legs >= 2;
    if (!relay && (result.status == kStatusDisqualified || result.splitsPerLine < 1 ||
                   result.splitsPerLine > 4))
        return 0;
    std::vector<SplitRow> own = ownSplits(result);
    if (own.empty())
        return 0;
    if (result.status == kStatusDisqualified) {
        own.back().RzwZeit = 0;
        own.back().RzwDiff = 0;
    }
    const SplitCells cells{ctx, geometry.split, geometry.difference};
    const int32_t step = geometry.lineStep;
    int32_t yy = result.y;
    if (!relay) {
        yy = drawIndividualSplits(cells, result, own, step);
    } else {
        // A team without members and without times has nothing to show.
        if (std::none_of(own.begin(), own.end(),
                         [](const SplitRow& r) { return r.RzwPer > 0 || !emptySplit(r.RzwZeit); }))
            return 0;
        yy = drawRelayMembers(ctx, cells, result, geometry, event, own);
    }
    // The lines drawn: a team with fewer rows than expected leaves no gap.
    return (yy - result.y) + std::max(geometry.rowHeight, step);
}

namespace {

// Tab layouts (listLayoutTabs) of a combined ranking: its rows for teams
// and for persons, the lines of the events it counts, the age-group
// heading and the title.
constexpr int kTabsKombiTeamRow = 30;
constexpr int kTabsKombiPersonRow = 31;
constexpr int kTabsKombiDetail = 32;
constexpr int kTabsKombiGroup = 33;
constexpr int kTabsKombiTitle = 11;
// The content font of the protocol lists.
constexpr int32_t kFontKombiContent = 3;
// Text formats of data/queries/recordtexts.h.
constexpr int kPersonLongName = 1;
constexpr int kPersonName = 11;
constexpr int kPersonAge = 16;
constexpr int kClubWithNation = 21;
constexpr int kEventWithDistance = 10;
// The discipline type counted in laps, and the detail mark of a
// disqualification.
constexpr int32_t kDisciplineLaps = 13;
constexpr int32_t kKombiDetailDisqualified = 2;
// Places only: the medal places.
constexpr int32_t kLastMedalPlace = 3;

// The tabs of a combined ranking.
struct KombiTabs {
    TabStop row[8];
    TabStop group[4];
    TabStop detail[8];
    TabStop title[1];
};

void layoutKombiTabs(ListContext& ctx, bool persons, KombiTabs& tabs)
{
    const int32_t ageMode = personAgeMode() & 0xF;
    if (persons)
        listLayoutTabs(ctx, tabs.row, 8, kTabsKombiPersonRow, &ageMode, 1);
    else
        listLayoutTabs(ctx, tabs.row, 8, kTabsKombiTeamRow, nullptr, 0);
    listLayoutTabs(ctx, tabs.group, 4, kTabsKombiGroup, nullptr, 0);
    const int32_t clubParam = 1;
    listLayoutTabs(ctx, tabs.detail, 8, kTabsKombiDetail, &clubParam, persons ? 0 : 1);
    listLayoutTabs(ctx, tabs.title, 1, kTabsKombiTitle, nullptr, 0);
}

// The detail lines of a ranking row (the rows after the n ranked ones with
// its position), in the order of their events.
std::vector<const KombiReadRow*> kombiDetails(const KombiReadRow* rows, int32_t n, int32_t rowCount,
                                              const KombiReadRow& row)
{
    std::vector<const KombiReadRow*> details;
    for (int32_t i = n + 1; i < rowCount; ++i)
        if (rows[i].KorPlace == 0 && rows[i].KorPosi == row.KorPosi)
            details.push_back(&rows[i]);
    std::stable_sort(details.begin(), details.end(), [](const auto* a, const auto* b) {
        return evlNumberOfKey(a->KorWhere) < evlNumberOfKey(b->KorWhere);
    });
    return details;
}

// Whether row r (of n, with d detail lines) begins a new page: only when
// the rest of the ranking does not fit (the title and every row at the
// first row, else the rows still to come), and then when the row with its
// details does not fit, a first row finds less than ten (grouped) or eight
// lines, or a later one less than a line, or three lines before its last
// three rows.
bool kombiBreakDue(const ListContext& ctx, bool grouped, bool first, bool newGroup, int32_t r,
                   int32_t n, int32_t d, int32_t lh)
{
    const int32_t needed = (first ? n + 2 : n + 1 - r) * lh + (newGroup ? 2 * lh : 0);
    const int32_t rest = ctx.printBottom - ctx.currentY;
    if (needed <= rest)
        return false;
    if (d > 0 && (d + 1) * lh > rest)
        return true;
    if (first)
        return rest < (grouped ? 10 : 8) * lh;
    return rest < lh + 2 || (rest < 3 * lh && n - r < 3);
}

// The title of the ranking, at its first row and after each page break.
void emitKombiTitle(ListContext& ctx, const KombiTabs& tabs, const ListKombiRanking& ranking,
                    bool afterBreak, int32_t lh)
{
    std::string title = ranking.final ? "" : listText(IDS_PROT_INTERIM);
    title += ranking.name ? ranking.name : "";
    listEmitLine(ctx, {.tabs = tabs.title, .count = 1, .kind = LLK_HIGHLIGHT});
    listEmitLine(ctx, {.tabs = tabs.title,
                       .count = 1,
                       .text = title.c_str(),
                       .spaceBefore = afterBreak ? 0 : -50,
                       .spaceAfter = std::max<int32_t>(lh / 2 - 4, 0),
                       .ruleAbove = 3,
                       .ruleBelow = 3,
                       .kind = LLK_BOLD});
}

// The line of a ranked row: place, person with age (persons), club, time
// or points, and the entry-time proof mark.
std::string kombiRowLine(const KombiReadRow& row, const ListKombiRanking& ranking)
{
    char buffer[512];
    char person[256];
    char club[256];
    std::string line = "\t";
    if (row.KorPlace > 0) {
        std::snprintf(buffer, sizeof buffer, "%4d.", static_cast<int>(row.KorPlace));
        line += buffer;
    }
    line += "\t";
    clubText(row.club, kClubWithNation, club, sizeof club);
    if (ranking.persons) {
        if (row.person > 0) {
            personText(row.person, ranking.longNames ? kPersonLongName : kPersonName, person,
                       sizeof person);
            line += person;
            line += "\t";
            personText(row.person, kPersonAge, person, sizeof person);
            line += person;
        } else
            line += "\t";
        line += "\t";
    }
    line += club;
    line += "\t";
    if (ranking.byTime)
        line += timeText(row.time);
    else
        line += std::to_string(row.points);
    if (row.KorEnm)
        line += "\tENM";
    return line;
}

// The line of an event a row counts: the event, the team's swimmer, the
// time (laps, or the disqualification) and the points.
std::string kombiDetailLine(const KombiReadRow& detail, const ListKombiRanking& ranking)
{
    char buffer[512];
    char person[256];
    std::string text = "\tWk\t" + std::string(detail.KorWhere) + ":\t";
    const int32_t number = evlNumberOfKey(detail.KorWhere);
    char event[256] = "";
    evlEventText(number - 1, kEventWithDistance, event, sizeof event);
    text += event;
    text += "\t";
    if (!ranking.persons) {
        personText(detail.person, kPersonName, person, sizeof person);
        text += person;
        text += "\t";
    }
    if (detail.KorEnm == kKombiDetailDisqualified)
        text += listText(IDS_PROT_DQ);
    else if (evlDisciplineType(number - 1) == kDisciplineLaps) {
        std::snprintf(buffer, sizeof buffer, listText(IDS_PROT_LAPS).c_str(),
                      static_cast<long>(detail.time / 100));
        text += buffer;
    } else
        text += timeText(detail.time);
    text += "\t";
    if (!ranking.byTime)
        text += std::to_string(detail.points);
    return text;
}

} // namespace

// Contents: the tabs; per ranked row its detail lines, the page break, the
// title and the age group's heading, the row's line and its details' lines.
int32_t listKombiRows(ListContext& ctx, MemHandle rowsBlock, int32_t rowCount,
                      const ListKombiRanking& ranking)
{
    const bool grouped = ranking.grouped;
    const bool final = ranking.final;
    const bool placesOnly = ranking.placesOnly;
    // Places only leave the detail lines out.
    const bool withDetails = ranking.withDetails && !placesOnly;
    if (!rowsBlock || rowCount < 1)
        return ctx.currentY;
    const auto* rows = static_cast<const KombiReadRow*>(memLock(rowsBlock));
    const int32_t n = std::min(rows[0].points, rowCount - 1);
    KombiTabs tabs;
    layoutKombiTabs(ctx, ranking.persons, tabs);
    const int32_t lh = listLineHeight(ctx, kFontKombiContent);
    bool first = true;
    bool afterBreak = false;
    int32_t lastGroup = -1;
    for (int32_t r = 1; r <= n; ++r) {
        const KombiReadRow& row = rows[r];
        if (placesOnly && (!final || row.KorPlace < 1 || row.KorPlace > kLastMedalPlace))
            continue;
        const std::vector<const KombiReadRow*> details =
            withDetails ? kombiDetails(rows, n, rowCount, row) : std::vector<const KombiReadRow*>{};
        const int32_t d = static_cast<int32_t>(details.size());
        const bool newGroup = grouped && row.ageGroupOrResult != lastGroup;
        if (kombiBreakDue(ctx, grouped, first, newGroup, r, n, d, lh)) {
            ++ctx.pageNumber;
            ctx.currentY = listPageBreak(ctx);
            afterBreak = true;
        }
        if (first || afterBreak)
            emitKombiTitle(ctx, tabs, ranking, afterBreak, lh);
        if (newGroup) {
            char group[128] = "";
            qryAgeGroupName(row.ageGroupOrResult, 0, group, sizeof group);
            const std::string text = std::string(group) + ":";
            listEmitLine(ctx, {.tabs = tabs.group,
                               .count = 4,
                               .text = text.c_str(),
                               .spaceBefore = (first || afterBreak) ? 0 : -50,
                               .spaceAfter = lh / 2 + 2});
            lastGroup = row.ageGroupOrResult;
        }
        first = false;
        afterBreak = false;
        const std::string line = kombiRowLine(row, ranking);
        listEmitLine(ctx, {.tabs = tabs.row, .count = 8, .text = line.c_str()});
        for (const KombiReadRow* detail : details) {
            const std::string text = kombiDetailLine(*detail, ranking);
            listEmitLine(ctx, {.tabs = tabs.detail, .count = 8, .text = text.c_str()});
        }
    }
    memUnlock(rowsBlock);
    listEmitLine(ctx, {.tabs = tabs.row, .count = 8, .kind = LLK_BREAK});
    return ctx.currentY;
}

namespace {

// The standings of the rankings that contain the event; finalOnly keeps
// those that end with it.
int32_t kombiStandings(ListContext& ctx, int32_t eventIndex, int longNames, int placesOnly,
                       int pageBreakFirst, bool finalOnly)
{
    if (!kombiLoadDefinitions(0))
        return ctx.drawing ? ctx.currentY : 0;
    const bool drawing = ctx.drawing != 0;
    int32_t height = 0;
    bool drawn = false;
    const int32_t lh = listLineHeight(ctx, 3);
    const int32_t heading = listLineHeight(ctx, 2);
    for (int32_t i = 0; i < kombiDefinitionCount(); ++i) {
        const KombiDefinition* def = kombiDefinitionAt(i);
        if (!def || !kombiMarkEvents(*def, def->stages.c_str()))
            continue;
        int32_t stage = 0, count = 0;
        if (!kombiEventPosition(eventIndex, &stage, &count))
            continue;
        if (finalOnly && stage != 0)
            continue;
        MemHandle block = nullptr;
        const int32_t read = kombiReadResults(def->number, stage, &block);
        if (!block || read < 1) {
            if (block)
                memFree(block);
            continue;
        }
        const auto* rows = static_cast<const KombiReadRow*>(memLock(block));
        const int32_t n = std::min(rows[0].points, read - 1);
        int32_t groups = 0;
        int32_t last = -1;
        for (int32_t r = 1; def->perAgeGroup && r <= n; ++r)
            if (rows[r].ageGroupOrResult != last) {
                ++groups;
                last = rows[r].ageGroupOrResult;
            }
        memUnlock(block);
        if (n < 1) {
            memFree(block);
            continue;
        }
        if (drawing) {
            if (pageBreakFirst && !drawn) {
                ++ctx.pageNumber;
                ctx.currentY = listPageBreak(ctx);
            }
            drawn = true;
            listKombiRows(ctx, block, read,
                          {.name = def->name.c_str(),
                           .grouped = def->perAgeGroup != 0,
                           .withDetails = def->where != 0,
                           .persons = def->grouping == KOMBI_PERSON,
                           .byTime = def->sortKind == KOMBI_SUM_TIMES,
                           .final = stage == 0,
                           .longNames = longNames != 0,
                           .placesOnly = placesOnly != 0});
        } else
            height += groups * 2 * heading + (n - 1) * lh + groups * heading * 3 / 2 + 6;
        memFree(block);
    }
    return drawing ? ctx.currentY : height;
}

} // namespace

int32_t listKombiStandings(ListContext& ctx, int32_t eventIndex, int longNames, int placesOnly,
                           int pageBreakFirst)
{
    return kombiStandings(ctx, eventIndex, longNames, placesOnly, pageBreakFirst, false);
}

int32_t listEventResults(ListContext& ctx, int32_t eventIndex, int longNames, int placesOnly,
                         int newPage)
{
    if (ctx.outputMode != LOM_STORE && ctx.drawing == 0)
        return ctx.currentY;
    pageSelectFont(ctx, 3);
    return kombiStandings(ctx, eventIndex, longNames, placesOnly, newPage, true);
}
