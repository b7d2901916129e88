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

// Width of a limit layout with k columns: entries dealt column by column.
int32_t limitRowWidth(const std::vector<int32_t>& names, const std::vector<int32_t>& times,
                      int32_t k, int32_t g)
{
    int32_t width = 0;
    for (int32_t c = 0; c < k; ++c) {
        int32_t name = 0, time = 0;
        for (size_t i = static_cast<size_t>(c); i < names.size(); i += static_cast<size_t>(k)) {
            name = std::max(name, names[i]);
            time = std::max(time, times[i]);
        }
        width += name + time + 2 + g;
    }
    return width;
}

} // namespace

int32_t listEventTimesBlock(ListContext& ctx, ListEventTimes* block, RowTextArray& records,
                            int draw, int withLimits, int withRecords, int32_t font,
                            int32_t eventIndex)
{
    if (draw) {
        if (!block || block->height <= 0)
            return ctx.currentY;
        const int32_t start = ctx.currentY;
        ctx.currentY += 4;
        const int32_t nLimitTabs = static_cast<int32_t>(block->limitTabs.size());
        const int32_t nRecordTabs = static_cast<int32_t>(block->recordTabs.size());
        for (size_t i = 0; i < block->lines.size(); ++i) {
            const std::string& text = block->lines[i];
            const int32_t li = static_cast<int32_t>(i);
            if (block->beside) {
                if (block->labelOwnLine && i == 0) {
                    TabStop whole = tab(ctx.printLeft, ctx.printRight, kTabLeft, font);
                    listEmitLine(ctx, {.tabs = &whole, .count = 1, .text = block->label.c_str()});
                } else
                    listEmitLine(ctx, {.tabs = block->allTabs.data(),
                                       .count = static_cast<int>(block->allTabs.size()),
                                       .text = text.c_str()});
            } else if (li < block->recordLines) {
                listEmitLine(ctx, {.tabs = block->recordTabs.data(),
                                   .count = nRecordTabs,
                                   .text = text.c_str(),
                                   .ruleBelow = li == block->recordLines - 1 ? 1 : 0});
                if (li == block->recordLines - 1)
                    ctx.currentY += 4;
            } else if (block->labelOwnLine && li == block->recordLines) {
                TabStop whole = tab(ctx.printLeft, ctx.printRight, kTabLeft, font);
                listEmitLine(ctx, {.tabs = &whole, .count = 1, .text = block->label.c_str()});
            } else
                listEmitLine(
                    ctx,
                    {.tabs = block->limitTabs.data(), .count = nLimitTabs, .text = text.c_str()});
        }
        ctx.currentY = start + block->height;
        return ctx.currentY;
    }

    *block = ListEventTimes{};
    // Records that apply.
    std::vector<std::string> recordLines;
    if (withRecords) {
        const auto* rows = static_cast<const RecordRow*>(arrRowTextLockRows(&records));
        const char* texts = arrRowTextLockTexts(&records);
        for (int32_t i = 0; rows && texts && i < records.rowCount; ++i) {
            if (rows[i].show <= 0 || rows[i].time <= 0)
                continue;
            std::string line = recordLabel(texts + rows[i].nameText, rows[i].level, rows[i].age);
            line += "\t" + timeText(rows[i].time) + "\t" + (texts + rows[i].holderText);
            recordLines.push_back(line);
        }
        arrRowTextUnlockTexts(&records);
        arrRowTextUnlockRows(&records);
    }
    // Limit times.
    std::vector<std::string> names, times;
    int mandatory = 0;
    if (withLimits) {
        char text[4096] = "";
        const int n = qryEventPointsText(0, eventIndex, text, sizeof text, &mandatory);
        if (n > 0) {
            std::string all = text;
            size_t at = 0;
            while (at <= all.size()) {
                const size_t cr = all.find('\r', at);
                const std::string entry =
                    all.substr(at, cr == std::string::npos ? std::string::npos : cr - at);
                if (!entry.empty()) {
                    const size_t t = entry.find('\t');
                    names.push_back(entry.substr(0, t));
                    times.push_back(t == std::string::npos ? "" : entry.substr(t + 1));
                }
                if (cr == std::string::npos)
                    break;
                at = cr + 1;
            }
        }
    }
    const int32_t R = static_cast<int32_t>(recordLines.size());
    const int32_t Q = static_cast<int32_t>(names.size());
    if (R == 0 && Q == 0)
        return 0;

    const int32_t lh = listLineHeight(ctx, font);
    const int32_t g = 2 * listTextWidth(ctx, font, "8");
    const int32_t L = ctx.printLeft;
    const int32_t right = ctx.printRight;
    block->lineHeight = lh;

    // Record columns.
    int32_t recordWidths[kMaxRecordColumns] = {};
    int recordColumns = 0;
    for (const std::string& line : recordLines)
        recordColumns = std::max(recordColumns, listColumnWidths(ctx, font, line.c_str(),
                                                                 recordWidths, kMaxRecordColumns));
    int32_t wR = 0;
    for (int i = 0; i < recordColumns; ++i)
        if (recordWidths[i] > 0)
            wR += recordWidths[i] + g / 2;
    const int32_t E = wR == 0 ? right : right - wR - 2 * g;

    // Limit layout.
    int32_t k = 0;
    char labelText[64] = "";
    resLoadString(mandatory ? 26158 : 26159, labelText, sizeof labelText);
    block->label = labelText;
    std::vector<int32_t> nameWidths, timeWidths;
    int32_t lw = 0;
    if (Q > 0) {
        lw = listTextWidth(ctx, font, block->label.c_str());
        int32_t smallest = INT32_MAX;
        for (int32_t i = 0; i < Q; ++i) {
            nameWidths.push_back(listTextWidth(ctx, font, names[static_cast<size_t>(i)].c_str()));
            timeWidths.push_back(listTextWidth(ctx, font, times[static_cast<size_t>(i)].c_str()));
            smallest = std::min(smallest, nameWidths.back() + timeWidths.back());
        }
        const int32_t m = std::max<int32_t>(smallest + g, 1);
        const int32_t room = E - L - lw;
        for (int32_t c = std::min<int32_t>(room / m, Q); c >= 1; --c)
            if (limitRowWidth(nameWidths, timeWidths, c, g) < room) {
                k = c;
                break;
            }
        if (k == 0) {
            const int32_t single = limitRowWidth(nameWidths, timeWidths, 1, g);
            if (std::max(single, lw) < E - L) {
                block->labelOwnLine = 1;
                k = 1;
            } else {
                block->beside = 0;
                const int32_t full = right - L - lw;
                const int32_t estimate = std::min<int32_t>(full / m, Q);
                for (int32_t c = estimate; c >= 1; --c)
                    if (limitRowWidth(nameWidths, timeWidths, c, g) < full) {
                        k = c;
                        break;
                    }
                if (k == 0)
                    k = std::max<int32_t>(estimate, 1);
            }
        }
    }
    if (R == 0)
        block->beside = 1;
    block->limitColumns = k;
    const int32_t limitLines = Q > 0 ? (Q + k - 1) / k + (block->labelOwnLine ? 1 : 0) : 0;
    const int32_t lines = block->beside ? std::max(R, limitLines) : R + limitLines;
    block->recordLines = block->beside ? 0 : R;
    block->height = lines * lh + lh / 4;

    // Column stops.
    const int32_t ePrime = R == 0 ? right : right - wR - g / 2;
    const int32_t limitRight = block->beside ? ePrime : right;
    std::vector<TabStop> limitTabs;
    limitTabs.push_back(tab(L, limitRight, Q > 0 ? kTabLeft : kTabRight, font));
    int32_t x = L;
    if (Q > 0) {
        if (!block->labelOwnLine) {
            limitTabs.push_back(tab(L, L + lw, kTabLeft, font));
            x = L + lw;
        }
        for (int32_t c = 0; c < 2 * k; ++c) {
            int32_t w = 0;
            for (int32_t i = c / 2; i < Q; i += k)
                w = std::max(w, c % 2 == 0 ? nameWidths[static_cast<size_t>(i)]
                                           : timeWidths[static_cast<size_t>(i)]);
            x += (c % 2 == 0 && c > 0) ? g : 1;
            limitTabs.push_back(tab(x, x + w, kTabRight, font));
            x += w;
        }
        limitTabs.push_back(tab(limitRight - 1, limitRight, kTabRight, font));
    }
    std::vector<TabStop> recordTabs;
    int32_t rx = (Q > 0 && block->beside ? limitRight : ePrime) + 1 + g / 2;
    if (!block->beside || Q == 0)
        recordTabs.push_back(tab(L, ePrime, kTabRight, font));
    for (int i = 0; i < recordColumns; ++i) {
        const bool last = i == recordColumns - 1;
        const uint32_t format = (i < 2 || last) ? kTabRight : kTabLeft;
        const int32_t r = last ? right : rx + recordWidths[i];
        recordTabs.push_back(tab(rx, r, format, font));
        rx = r + g / 2;
    }
    block->recordColumnCount = recordColumns + 1;
    block->limitTabs = limitTabs;
    block->recordTabs = recordTabs;
    if (block->beside) {
        block->allTabs = limitTabs;
        block->allTabs.insert(block->allTabs.end(), recordTabs.begin(), recordTabs.end());
    }

    // Line texts.
    const int32_t limitCells = static_cast<int32_t>(limitTabs.size());
    const int32_t firstPiece = block->labelOwnLine ? 1 : 2;
    for (int32_t line = 0; line < lines; ++line) {
        std::vector<std::string> cells;
        // Limit part.
        int32_t j = -1; // limit line number
        if (block->beside)
            j = line - (block->labelOwnLine ? 1 : 0);
        else if (line >= R)
            j = line - R - (block->labelOwnLine ? 1 : 0);
        if (block->beside || line >= R) {
            cells.assign(static_cast<size_t>(limitCells), "");
            if (Q > 0 && !block->labelOwnLine && j == 0)
                cells[1] = block->label;
            if (Q > 0 && j >= 0)
                for (int32_t p = 0; p < 2 * k; ++p) {
                    const int32_t piece = j * 2 * k + p;
                    const int32_t entry = piece / 2;
                    if (entry >= Q)
                        break;
                    cells[static_cast<size_t>(firstPiece + p)] =
                        piece % 2 == 0 ? names[static_cast<size_t>(entry)]
                                       : times[static_cast<size_t>(entry)];
                }
        }
        // Record part.
        if (line < R) {
            if (!block->beside || Q == 0)
                cells.push_back(""); // column 0 of the record set
            for (const std::string& part : splitTabs(recordLines[static_cast<size_t>(line)]))
                cells.push_back(strBlankTrimmed(part.c_str()));
        }
        block->lines.push_back(joined(cells));
    }
    return block->height;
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

int32_t listKombiRows(ListContext& ctx, MemHandle rowsBlock, int32_t rowCount, const char* name,
                      int grouped, int withDetails, int persons, int byTime, int final,
                      int longNames, int placesOnly)
{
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
    if (placesOnly)
        withDetails = 0;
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
            title += name ? name : "";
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
                personText(row.person, longNames ? 1 : 11, person, sizeof person);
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
            listKombiRows(ctx, block, read, def->name.c_str(), def->perAgeGroup, def->where,
                          def->grouping == KOMBI_PERSON, def->sortKind == KOMBI_SUM_TIMES,
                          stage == 0, longNames, placesOnly);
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
