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

int32_t listResultMembers(ListContext& ctx, const ListResultRow& result,
                          const ListMemberGeometry& geometry, const EventRow& event)
{
    if (!result.draw || !result.splits || !result.splits->handle || result.splits->count <= 0)
        return 0;
    const bool relay = result.legs >= 2;
    if (!relay && (result.status == 2 || result.splitsPerLine < 1 || result.splitsPerLine > 4))
        return 0;
    std::vector<SplitRow> own;
    const auto* rows = arrLockAs<SplitRow>(result.splits);
    for (int32_t i = 0; rows && i < result.splits->count; ++i)
        if (rows[i].RzwRes == result.resultId)
            own.push_back(rows[i]);
    arrUnlock(result.splits);
    if (own.empty())
        return 0;
    if (result.status == 2) {
        own.back().RzwZeit = 0;
        own.back().RzwDiff = 0;
    }
    const ListCell& sc = geometry.split;
    const ListCell& dc = geometry.difference;
    const int32_t unit = sc.width + dc.width;
    const int32_t step = geometry.lineStep;
    const std::string noTime = "-:--,--";
    auto emptyTime = [](int32_t t) { return t <= 0 || t == kSwimTimeEmptySplit; };
    // A time right-aligned in a split cell at x, its difference after it.
    auto drawTime = [&](int32_t x, int32_t yy, int32_t time, int32_t diff, bool blank) {
        ListCell c = sc;
        c.left = x;
        const std::string t = blank || emptyTime(time) ? noTime : timeText(time);
        listDrawCell(ctx, c, yy, t.c_str(), -1);
        if (!blank && diff > 0) {
            ListCell d = dc;
            d.left = x + sc.width + 1;
            const std::string text = "(" + timeText(diff) + ")";
            listDrawCell(ctx, d, yy, text.c_str(), -1);
        }
    };

    int32_t yy = result.y;
    if (!relay) {
        for (size_t k = 0; k < own.size(); ++k) {
            const int32_t column = static_cast<int32_t>(k) % result.splitsPerLine;
            if (k > 0 && column == 0)
                yy += step;
            drawTime(sc.left + column * unit, yy, own[k].RzwZeit, own[k].RzwDiff, false);
        }
    } else {
        // A team without members and without times has nothing to show.
        if (std::none_of(own.begin(), own.end(),
                         [&](const SplitRow& r) { return r.RzwPer > 0 || !emptyTime(r.RzwZeit); }))
            return 0;
        const int mode =
            (result.splitCount + 1 < result.legs || (result.splitCount + 1) / result.legs == 1) ? 2
                                                                                                : 3;
        const int32_t x0 = sc.left;
        const int32_t yearWidth = geometry.year.width;
        const int32_t nameWidth =
            std::max<int32_t>((geometry.time.left - x0) - yearWidth - (mode - 1) * unit, 1);
        const int32_t x1 = x0 + nameWidth + yearWidth;
        const int32_t x2 = x1 + unit;
        int32_t member = 0;
        int32_t drawn = 0;
        char buffer[kSwimTimeTextSize + 200];
        for (size_t i = 0; i < own.size(); ++i) {
            const int32_t c = static_cast<int32_t>(i) + 1;
            const SplitRow& row = own[i];
            const bool hasMember = row.RzwPer > 0;
            if (!hasMember && c > result.splitCount + 1)
                continue;
            // One leg a line, also for legs whose swimmer is not entered:
            // their times would otherwise print over each other.
            if (mode == 2 && drawn++ > 0)
                yy += step;
            if (mode == 3 && c >= 3 && c % 2 == 1)
                yy += step;
            if (hasMember) {
                ++member;
                std::string name;
                personText(row.RzwPer, result.nameForm, buffer, sizeof buffer);
                name = buffer;
                if (event.modeWB == 21) {
                    char sportClass[32] = "";
                    personSportClassText(row.RzwPer, event.strokeLetter, 0, sportClass,
                                         sizeof sportClass);
                    name += std::string(" (") + sportClass + ")";
                }
                ListCell nc = geometry.name;
                nc.left = x0;
                nc.width = nameWidth;
                nc.font = sc.font;
                nc.format = kTabLeft | 0x04;
                listDrawCell(ctx, nc, yy, name.c_str(), -1);
                personText(row.RzwPer, 16, buffer, sizeof buffer);
                ListCell yc = geometry.year;
                yc.left = x0 + nameWidth;
                yc.width = yearWidth;
                listDrawCell(ctx, yc, yy, strBlankTrimmed(buffer).c_str(), -1);
                if (member == 1 && result.age > 0 && appState.competitionType != 2) {
                    std::snprintf(buffer, sizeof buffer, "(%ld J.)", static_cast<long>(result.age));
                    listDrawCell(ctx, geometry.time, yy, buffer, -1);
                }
            }
            if (result.legs <= result.splitCount + 1) {
                const bool blank = result.membersWithTimes > 0 && member > result.membersWithTimes;
                const int32_t x = mode == 2 ? x1 : (c % 2 == 1 ? x1 : x2);
                drawTime(x, yy, row.RzwZeit, row.RzwDiff, blank);
            }
        }
    }
    // The lines drawn: a team with fewer rows than expected leaves no gap.
    return (yy - result.y) + std::max(geometry.rowHeight, step);
}

int32_t listKombiRows(ListContext& ctx, MemHandle rowsBlock, int32_t rowCount,
                      const ListKombiRanking& ranking)
{
    const bool grouped = ranking.grouped;
    const bool persons = ranking.persons;
    const bool byTime = ranking.byTime;
    const bool final = ranking.final;
    const bool placesOnly = ranking.placesOnly;
    // Places only leave the detail lines out.
    const bool withDetails = ranking.withDetails && !placesOnly;
    if (!rowsBlock || rowCount < 1)
        return ctx.currentY;
    const auto* rows = static_cast<const KombiReadRow*>(memLock(rowsBlock));
    const int32_t n = std::min(rows[0].points, rowCount - 1);
    const int32_t ageMode = personAgeMode() & 0xF;
    TabStop rowTabs[8], groupTabs[4], detailTabs[8], titleTabs[1];
    if (persons)
        listLayoutTabs(ctx, rowTabs, 8, 31, &ageMode, 1);
    else
        listLayoutTabs(ctx, rowTabs, 8, 30, nullptr, 0);
    listLayoutTabs(ctx, groupTabs, 4, 33, nullptr, 0);
    const int32_t clubParam = 1;
    listLayoutTabs(ctx, detailTabs, 8, 32, &clubParam, persons ? 0 : 1);
    listLayoutTabs(ctx, titleTabs, 1, 11, nullptr, 0);
    const int32_t lh = listLineHeight(ctx, 3);
    char buffer[512];
    char person[256];
    char club[256];
    bool first = true;
    bool afterBreak = false;
    int32_t lastGroup = -1;
    for (int32_t r = 1; r <= n; ++r) {
        const KombiReadRow& row = rows[r];
        if (placesOnly && (!final || row.KorPlace < 1 || row.KorPlace > 3))
            continue;
        // The detail lines of the row.
        std::vector<const KombiReadRow*> details;
        if (withDetails)
            for (int32_t i = n + 1; i < rowCount; ++i)
                if (rows[i].KorPlace == 0 && rows[i].KorPosi == row.KorPosi)
                    details.push_back(&rows[i]);
        std::stable_sort(details.begin(), details.end(), [](const auto* a, const auto* b) {
            return evlNumberOfKey(a->KorWhere) < evlNumberOfKey(b->KorWhere);
        });
        const int32_t d = static_cast<int32_t>(details.size());
        const bool newGroup = grouped && row.ageGroupOrResult != lastGroup;
        // Room for the rest of the ranking: the title and every row at the
        // first row, else the rows still to come.
        const int32_t needed = (first ? n + 2 : n + 1 - r) * lh + (newGroup ? 2 * lh : 0);
        const int32_t rest = ctx.printBottom - ctx.currentY;
        if (needed > rest) {
            bool brk;
            if (d > 0 && (d + 1) * lh > rest)
                brk = true; // the row with its detail lines does not fit
            else if (first)
                brk = rest < (grouped ? 10 : 8) * lh;
            else
                brk = rest < lh + 2 || (rest < 3 * lh && n - r < 3);
            if (brk) {
                ++ctx.pageNumber;
                ctx.currentY = listPageBreak(ctx);
                afterBreak = true;
            }
        }
        if (first || afterBreak) {
            std::string title = final ? "" : listText(IDS_PROT_INTERIM);
            title += ranking.name ? ranking.name : "";
            listEmitLine(ctx, {.tabs = titleTabs, .count = 1, .kind = LLK_HIGHLIGHT});
            listEmitLine(ctx, {.tabs = titleTabs,
                               .count = 1,
                               .text = title.c_str(),
                               .spaceBefore = afterBreak ? 0 : -50,
                               .spaceAfter = std::max<int32_t>(lh / 2 - 4, 0),
                               .ruleAbove = 3,
                               .ruleBelow = 3,
                               .kind = LLK_BOLD});
        }
        if (newGroup) {
            char group[128] = "";
            qryAgeGroupName(row.ageGroupOrResult, 0, group, sizeof group);
            const std::string text = std::string(group) + ":";
            listEmitLine(ctx, {.tabs = groupTabs,
                               .count = 4,
                               .text = text.c_str(),
                               .spaceBefore = (first || afterBreak) ? 0 : -50,
                               .spaceAfter = lh / 2 + 2});
            lastGroup = row.ageGroupOrResult;
        }
        first = false;
        afterBreak = false;
        std::string line = "\t";
        if (row.KorPlace > 0) {
            std::snprintf(buffer, sizeof buffer, "%4d.", static_cast<int>(row.KorPlace));
            line += buffer;
        }
        line += "\t";
        clubText(row.club, 21, club, sizeof club);
        if (persons) {
            if (row.person > 0) {
                personText(row.person, ranking.longNames ? 1 : 11, person, sizeof person);
                line += person;
                line += "\t";
                personText(row.person, 16, person, sizeof person);
                line += person;
            } else
                line += "\t";
            line += "\t";
        }
        line += club;
        line += "\t";
        if (byTime)
            line += timeText(row.time);
        else
            line += std::to_string(row.points);
        if (row.KorEnm)
            line += "\tENM";
        listEmitLine(ctx, {.tabs = rowTabs, .count = 8, .text = line.c_str()});
        for (const KombiReadRow* detail : details) {
            std::string text = "\tWk\t" + std::string(detail->KorWhere) + ":\t";
            const int32_t number = evlNumberOfKey(detail->KorWhere);
            char event[256] = "";
            evlEventText(number - 1, 10, event, sizeof event);
            text += event;
            text += "\t";
            if (!persons) {
                personText(detail->person, 11, person, sizeof person);
                text += person;
                text += "\t";
            }
            if (detail->KorEnm == 2)
                text += listText(IDS_PROT_DQ);
            else if (evlDisciplineType(number - 1) == 13) {
                std::snprintf(buffer, sizeof buffer, listText(IDS_PROT_LAPS).c_str(),
                              static_cast<long>(detail->time / 100));
                text += buffer;
            } else
                text += timeText(detail->time);
            text += "\t";
            if (!byTime)
                text += std::to_string(detail->points);
            listEmitLine(ctx, {.tabs = detailTabs, .count = 8, .text = text.c_str()});
        }
    }
    memUnlock(rowsBlock);
    listEmitLine(ctx, {.tabs = rowTabs, .count = 8, .kind = LLK_BREAK});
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
