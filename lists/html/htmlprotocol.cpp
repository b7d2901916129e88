// The protocol pages per session and the shared writers of the published
// pages (see lists/html/htmlprotocol.h). The club pages are in
// lists/htmlclubpages.cpp.
#include "lists/html/htmlprotocol.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/mem/arrays.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/swimtime.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qrymeet.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "lists/core/listfonts.h"
#include "lists/core/listtext.h"
#include "lists/core/pagestore.h"
#include "lists/mainlists/frontmatter.h"
#include "lists/mainlists/protblocks.h"
#include "lists/mainlists/protocol.h"
#include "lists/writers/htmlwriter.h"
#include "lists/writers/listlines.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The last folder of the published pages (file kind 2).
constexpr int kHtmlFolderKind = 2;

enum : int {
    kTypeOutsideScoring = 99, // the heading group of the types 7 and above
};

constexpr const char* kRule = "<hr width=\"100%\" />";

void padTo(std::string& line, size_t column)
{
    if (line.size() < column)
        line.append(column - line.size(), ' ');
}

// The event key as it stands in the page's anchors: blanks, "/", "+", ","
// and every character that has no place in a name become "_".
std::string anchorKey(const char* key)
{
    char buffer[kEvlKeySize + 1] = "";
    std::snprintf(buffer, sizeof buffer, "%s", key);
    fileSanitizeName(buffer);
    return htmlEscaped(buffer);
}

// One session's page while it is written.
struct ProtocolRun {
    ListContext& ctx;
    int file = -1;
};

// Asks for the file of session s and opens its page, its name in path; -1
// when the user cancels or keeps an existing file, or the page cannot be
// created.
int openSessionFile(int32_t session, std::string* path)
{
    char name[260] = "";
    if (fileMeetPrefixedName(name, sizeof name, "Protokoll-Abschnitt-%d.html",
                             static_cast<int>(session)) <= 0)
        return -1;
    char folder[260] = "";
    pathLastFolder(kHtmlFolderKind, folder, sizeof folder);
    if (!appAskSaveFile(appState.mainWindow, FSK_HTML, name, sizeof name,
                        folder[0] ? folder : nullptr))
        return -1;
    pathRememberFolder(kHtmlFolderKind, name, 1);
    if (fileExists(name) && msgBoxFormat(MSGF_QUESTION, IDS_HTML_OVERWRITE, 0, name) != 1)
        return -1;
    const int file = htmlBeginPage(name, appText() ? appText()->title1 : "",
                                   HTML_PAGE_STYLE | HTML_PAGE_SCRIPT | HTML_PAGE_BODY);
    if (file < 0)
        msgBoxFormat(MSGF_ERROR, IDS_FILE_NOT_WRITABLE, 0, name);
    *path = name;
    return file;
}

// The head of a session's page: header table, officials and the index of
// the session's events.
void sessionHead(ListContext& ctx, const EvlLocked& events, int32_t session)
{
    const int file = ctx.exportFile;
    listEmitLine(ctx, {.kind = LLK_LIST_START});
    htmlWriteTableRow(file, 5, ctx.sessionFlag > 0 ? session : 0);
    listOfficialsBlock(ctx);
    listEmitLine(ctx, {.kind = LLK_LIST_END});
    htmlWriteRaw(file, std::string(kRule) + "\r\n");
    for (int32_t j = 0; j < events.count(); ++j) {
        if (events[j].session != session)
            continue;
        htmlWriteRaw(file, "<a href=\"#wk" + anchorKey(events[j].key) + "\">" +
                               htmlEscaped(htmlEventText(j, 2)) + "</a><br />\r\n");
    }
    htmlWriteRaw(file, std::string(kRule) + "\r\n");
}

// The split times or relay members below one result.
void splitLines(int file, const EventRow& event, const EventProtocolRow& r,
                const std::vector<const SplitRow*>& splits)
{
    if (r.ProType == 1 || r.ProType == 3 || splits.empty())
        return;
    const bool relay = event.legs > 1;
    if (event.splitCount <= 0 && !relay)
        return;
    const bool late = event.sessionYear >= 2004;
    const std::string indent(8, ' ');
    if (!relay) {
        if (r.ProType == 2 && late)
            return;
        std::string line = indent;
        int32_t n = 0;
        for (const SplitRow* s : splits) {
            ++n;
            line += htmlTimeText(s->RzwZeit) + ";";
            if (n % 4 == 0 || n > event.splitCount) {
                htmlWriteText(file, 1, htmlEscaped(line).c_str());
                line = indent;
            }
            if (n > event.splitCount)
                break;
        }
        if (line.size() > indent.size())
            htmlWriteText(file, 1, htmlEscaped(line).c_str());
        return;
    }
    const size_t take = static_cast<size_t>(
        std::max<int32_t>(event.splitCount + 1, static_cast<int32_t>(event.legs)));
    const size_t rows = std::min(take, splits.size());
    std::string line;
    for (size_t i = 0; i < rows; ++i) {
        if (!line.empty())
            htmlWriteText(file, 1, htmlEscaped(line).c_str());
        const SplitRow& s = *splits[i];
        // A leg without its swimmer keeps its time under blank name and year.
        int missing = s.RzwPer <= 0 ? 1 : 0;
        const int32_t year = missing != 0 ? 0 : personAttribute(s.RzwPer, PA_BIRTH_YEAR, &missing);
        line = indent + (missing != 0 ? std::string() : htmlPersonName(s.RzwPer, 1));
        padTo(line, 35);
        line += missing != 0 ? std::string(3, ' ')
                             : htmlNumberText("%02ld ", static_cast<long>(year % 100));
        if (!(r.ProType == 2 && late && i + 1 == rows))
            line += htmlTimeText(s.RzwZeit) + ";";
    }
    if (line.size() > 10)
        htmlWriteText(file, 1, htmlEscaped(line).c_str());
}

// One result with its headings, split times and remark.
struct RowState {
    int32_t ageGroup = 0;
    int32_t type = 0;
    bool headed = false;
};

void resultRow(int file, const EventRow& event, const EventProtocolRow& r, RowState& state,
               const SplitRow* splitRows, int32_t splitCount)
{
    if (r.ProType == 0 && r.ProIdxAk > 0 && r.ProIdxAk != state.ageGroup) {
        char name[160] = "";
        if (qryAgeGroupName(r.ProIdxAk, 0, name, sizeof name) > 0) {
            if (state.headed)
                htmlWriteText(file, 1, "");
            htmlWriteText(file, 3, htmlEscaped(name).c_str());
            state.headed = true;
        }
        state.ageGroup = r.ProIdxAk;
        state.type = 0;
    }
    if (r.ProType >= 1 && r.ProType <= 6 && r.ProType != state.type) {
        htmlWriteText(file, 3,
                      htmlEscaped(listText(IDS_HTML_TYPE_HEADINGS + r.ProType - 1)).c_str());
        state.type = r.ProType;
    } else if (r.ProType >= 7 && state.type != kTypeOutsideScoring) {
        // Results outside the advertised scoring (type 7, swum, and the
        // types above) share one heading, as in the printed protocol;
        // without it they would stand under the heading before them.
        htmlWriteText(file, 3, htmlEscaped(listText(IDS_HTML_OUTSIDE_SCORING)).c_str());
        state.type = kTypeOutsideScoring;
    }

    std::string line = r.ProType == 0 && r.ProPlace > 0
                           ? htmlNumberText("%4ld. ", static_cast<long>(r.ProPlace))
                           : "      ";
    line += htmlPersonName(r.ProIdxPer, 1);
    padTo(line, 35);
    const int32_t year = personAttribute(r.ProIdxPer, PA_BIRTH_YEAR, nullptr);
    line += year < 1000 ? htmlNumberText("%3ld ", static_cast<long>(year))
                        : htmlNumberText(" %02ld ", static_cast<long>(year % 100));
    line += htmlClubName(r.ProIdxVer, 1);
    padTo(line, 67);
    line +=
        r.ProTime > 0 && r.ProTime != kSwimTimeNone ? htmlTimeText(r.ProTime) : std::string(8, ' ');
    line += event.sessionYear < 2004 && r.ProZE > 0 ? " " + listText(IDS_HTML_ZE) : "   ";
    if (event.doLen && r.ProPoint > 0)
        line += htmlNumberText(" %4ld", static_cast<long>(r.ProPoint));
    if (event.rudolph && r.ProRudoPkt > 0)
        line += htmlNumberText(" %2ld", static_cast<long>(r.ProRudoPkt));
    if (r.ProENM == 1 || r.ProENM == 2)
        line += " " + listText(IDS_HTML_ENM);
    htmlWriteText(file, 1, htmlEscaped(line).c_str());

    std::vector<const SplitRow*> own;
    for (int32_t i = 0; i < splitCount; ++i)
        if (splitRows[i].RzwRes == r.ProIdxRes)
            own.push_back(&splitRows[i]);
    splitLines(file, event, r, own);

    if (r.ProBemDq > 0) {
        char remark[300] = "";
        char time[16] = "";
        if (qryDqRemark(r.ProBemDq, remark, sizeof remark, time, sizeof time) > 0) {
            htmlWriteText(file, 1, htmlEscaped(std::string(6, ' ') + remark).c_str());
            if (std::any_of(time, time + std::strlen(time),
                            [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
                htmlWriteText(file, 1,
                              htmlEscaped(std::string(6, ' ') + listText(IDS_HTML_ANNOUNCED) +
                                          time + listText(IDS_HTML_CLOCK))
                                  .c_str());
        }
    }
}

// The results of event e with its heading and the combined rankings it
// completes.
void eventBody(ListContext& ctx, const EventRow& event, int32_t e)
{
    const int file = ctx.exportFile;
    htmlWriteText(
        file, 5,
        ("<a name=\"wk" + anchorKey(event.key) + "\">" + htmlEscaped(htmlEventText(e, 2)) + "</a>")
            .c_str());
    htmlWriteText(file, 1, listText(IDS_HTML_PRE_START).c_str());
    int found = 0;
    const std::vector<ProtocolPrintRow> rows = listLoadProtocolRows(event.key, 0, 0, -1, &found);
    if (!found || rows.empty()) {
        htmlWriteText(file, 1, htmlEscaped(listText(IDS_EVENT_NO_RESULTS)).c_str());
    } else {
        HandleArray splits = qryEventSplitTimes(e, 0);
        const SplitRow* splitRows = splits.count > 0 ? arrLockAs<SplitRow>(&splits) : nullptr;
        RowState state;
        for (const ProtocolPrintRow& row : rows)
            resultRow(file, event, row.row, state, splitRows, splitRows ? splits.count : 0);
        if (splitRows)
            arrUnlock(&splits);
        arrFree(&splits);
    }
    htmlWriteText(file, 1, listText(IDS_HTML_PRE_END).c_str());
    ctx.currentY = listEventResults(ctx, e, 0, 0, 0);
    listEmitLine(ctx, {.kind = LLK_LIST_END});
}

// Ends the page of the session with its remarks and the footer: 1, or 0
// when the page could not be written whole (told, and the cut page removed).
int sessionEnd(ListContext& ctx)
{
    listSessionFooter(ctx, nullptr);
    listEmitLine(ctx, {.kind = LLK_LIST_END});
    const int complete = listFinishExport(ctx, htmlEndPage(ctx.exportFile, 1));
    appWaitCursor(0);
    return complete;
}

} // namespace

void htmlWriteRaw(int file, const std::string& text)
{
    // A failed write stays with the handle; htmlEndPage answers it.
    if (file >= 0 && !text.empty())
        (void)fileWrite(file, text.data(), static_cast<int32_t>(text.size()));
}

std::string htmlEscaped(const std::string& text)
{
    return htmlEscape(text.data(), text.size());
}

std::string htmlNumberText(const char* format, long value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, format, value);
    return buffer;
}

std::string htmlPersonName(int32_t id, int form)
{
    char buffer[160] = "";
    personText(id, form, buffer, sizeof buffer);
    return buffer;
}

std::string htmlClubName(int32_t id, int form)
{
    char buffer[200] = "";
    clubText(id, form, buffer, sizeof buffer);
    return buffer;
}

std::string htmlEventText(int32_t index, int form)
{
    char buffer[200] = "";
    evlEventText(index, form, buffer, sizeof buffer);
    return buffer;
}

std::string htmlTimeText(int32_t time)
{
    char buffer[kSwimTimeTextSize] = "";
    swimTimeToText(10 + appState.openWater, buffer, time, 1);
    return buffer;
}

int htmlWriteText(int file, int kind, const char* text)
{
    if (file < 0)
        return 0;
    const std::string t = text ? text : "";
    switch (kind) {
    case 5: htmlWriteRaw(file, "<b>" + t + "</b>\r\n"); break;
    case 1:
    case 3: htmlWriteRaw(file, t + "\r\n"); break;
    default: htmlWriteRaw(file, "\r\n" + t + "\r\n\r\n"); break;
    }
    return 1;
}

void htmlWriteTableRow(int file, int titleKind, int32_t session)
{
    if (file < 0)
        return;
    int titleId = 25999;
    switch (titleKind) {
    case 1: titleId = 26031; break;
    case 5: titleId = 26030; break;
    case 11: titleId = 26032; break;
    case 12: titleId = 26033; break;
    case 13: titleId = 26034; break;
    case 14: titleId = 26037; break;
    case 16: titleId = 26039; break;
    case 21: titleId = 26036; break;
    default: break;
    }
    const AppTextBlock* t = appText();
    const std::string title1 = t ? t->title1 : "";
    const std::string title2 = t ? t->title2 : "";
    const std::string organiser = t ? t->organiserLine : "";
    auto cell = [file](const std::string& text) {
        htmlWriteParagraph(file, "h1", text.empty() ? " " : text.c_str(), 0, 0, 0);
    };
    htmlWriteRaw(file, std::string(kRule) + "\r\n");
    htmlWriteTableTag(file, 2, 0);
    htmlWriteRaw(file, "<tr><td>");
    cell(title1);
    htmlWriteRaw(file, "</td><td width=\"100\" align=\"right\">");
    cell(listText(titleId));
    htmlWriteRaw(file, "</td></tr>\r\n");
    if (!title2.empty()) {
        htmlWriteRaw(file, "<tr><td>");
        cell(title2);
        htmlWriteRaw(file, "</td><td>");
        cell(" ");
        htmlWriteRaw(file, "</td></tr>\r\n");
    }
    htmlWriteRaw(file, "<tr><td>");
    cell(organiser);
    htmlWriteRaw(file, "</td><td align=\"right\">");
    cell(session != 0 ? htmlNumberText(" (Abs.%2ld)", static_cast<long>(session)) : " ");
    htmlWriteRaw(file, "</td></tr>\r\n");
    htmlWriteTableTag(file, 0, 0);
    htmlWriteRaw(file, std::string(kRule) + "\r\n");
    htmlWriteBreaks(file, 1);
}

int htmlExportProtocol(int32_t session)
{
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return 0;
    const int32_t count = events.count();
    ListContext ctx;
    ctx.headerFlag = 1;
    ctx.owner = appState.mainWindow;
    ctx.outputMode = LOM_HTML;
    ctx.runKind = LRK_EXPORT;
    ctx.listId = 5;
    ctx.printRight = 90;
    ctx.printBottom = 29999;
    ctx.sessionFlag = events[count - 1].session - 1;
    listCreateFonts(ctx, kListMaxFonts, 5);
    clubSort(CS_ID);
    personSort(1);
    qryLoadAgeGroups(2);

    int complete = 1;
    for (int32_t e = 0; e < count; ++e) {
        const EventRow& event = events[e];
        if (session > 0 && event.session != session)
            continue;
        if (event.sessionFlags & 1) {
            if (ctx.exportFile >= 0) // defensive: the last event of a session closes its page
                complete &= sessionEnd(ctx);
            const int file = openSessionFile(event.session, &ctx.exportPath);
            if (file >= 0) {
                appWaitCursor(1);
                ctx.exportFile = file;
                ctx.session = event.session;
                ctx.pageNumber = 0;
                ctx.currentY = 0;
                sessionHead(ctx, events, event.session);
            }
        }
        statusSetProgress(static_cast<int>((static_cast<int64_t>(e) + 1) * 100 / count));
        if (ctx.exportFile < 0)
            continue;
        eventBody(ctx, event, e);
        if (event.sessionFlags & 2)
            complete &= sessionEnd(ctx);
    }
    if (ctx.exportFile >= 0)
        complete &= sessionEnd(ctx);
    listFreeFonts(ctx);
    qryLoadAgeGroups(0);
    statusSetText(0);
    return complete;
}
