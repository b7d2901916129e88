// The club pages (see lists/html/htmlprotocol.h): the search page with the
// drop-down lists of clubs and persons, and one page per club with the
// entries or results of its swimmers. Every link of the search page names a
// club page written in the same run, and every person link an anchor on it.
#include "lists/html/htmlprotocol.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/files/replacingfile.h"
#include "base/mem/arrays.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/swimtime.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qryprotocols.h"
#include "data/queries/recordtexts.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "lists/core/listtext.h"
#include "lists/writers/htmlwriter.h"
#include "lists/writers/listlines.h"
#include "resources/string_names.h"

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

constexpr int kHtmlFolderKind = 2;

constexpr const char* kSelectStyle =
    " style=\"background-color:#FFFFFF; font-size:9pt; font-family:Arial,sans-serif;\">";

void line(int file, const std::string& text)
{
    htmlWriteRaw(file, text + "\r\n");
}

// A cell text as a paragraph of class "n1" (" " alone: "&nbsp;").
void cell(int file, const std::string& text)
{
    htmlWriteParagraph(file, "n1", text.empty() ? " " : text.c_str(), 0, 0, 0);
}

// "<folder>\name" for a page beside the search page.
std::string besidePage(const std::string& folder, const std::string& name)
{
    return folder + name;
}

void searchPage(const std::string& path, bool results, const CrossEventRow* rows, int32_t count)
{
    const char* title = appText() ? appText()->title1 : "";
    const int file =
        htmlBeginPage(path.c_str(), title, HTML_PAGE_STYLE | HTML_PAGE_SCRIPT | HTML_PAGE_BODY);
    if (file < 0)
        return;
    htmlWriteTableRow(file, 13, 0);
    htmlWriteParagraph(
        file, "i1",
        listText(results ? IDS_HTML_CLUB_SEARCH_RESULTS : IDS_HTML_CLUB_SEARCH_ENTRIES).c_str(), 1,
        0, 1);
    htmlWriteBreaks(file, 1);

    // The club of each person's first row: the page that holds its anchor.
    std::map<int32_t, int32_t> clubs; // club id, rows
    std::map<int32_t, int32_t> personClub;
    for (int32_t i = 0; i < count; ++i) {
        ++clubs[rows[i].clubId];
        if (rows[i].personId > 0)
            personClub.emplace(rows[i].personId, rows[i].clubId);
    }

    line(file, "<form>");
    line(file, "<select size=1 name=\"SelTeam\"");
    line(file, " onChange=\"GoResult(this.form.SelTeam.options[this.form.SelTeam.options."
               "selectedIndex].value,0)\"");
    line(file, kSelectStyle);
    line(file, "<option value=\"header\">Verein ausw&auml;hlen</option>");
    clubSort(CS_NAME);
    std::vector<int32_t> listed;
    for (int32_t i = 0, n = clubCount(); i < n; ++i) {
        const int32_t id = clubIdAt(i);
        if (clubs.count(id)) {
            listed.push_back(id);
            line(file, htmlNumberText("<option value=\"t%ld.htm\">", static_cast<long>(id)) +
                           htmlEscaped(htmlClubName(id, 1)) + "</option>");
        }
    }
    // Clubs of rows that the cache does not hold still have their page.
    for (const auto& [id, rowsOfClub] : clubs) {
        (void)rowsOfClub;
        bool seen = false;
        for (int32_t l : listed)
            seen = seen || l == id;
        if (!seen)
            line(file, htmlNumberText("<option value=\"t%ld.htm\">", static_cast<long>(id)) +
                           htmlEscaped(htmlClubName(id, 1)) + "</option>");
    }
    line(file, "</select>");
    line(file, "<br /><br />");
    line(file, "<select size=1 name=\"SelPerson\"");
    line(file, " onChange=\"GoResult(this.form.SelPerson.options[this.form.SelPerson.options."
               "selectedIndex].value,0)\"");
    line(file, kSelectStyle);
    line(file, "<option value=\"header\">Person ausw&auml;hlen");
    personSort(2);
    PersonRow* persons = nullptr;
    const char* texts = nullptr;
    int32_t personCount = 0;
    std::vector<int32_t> order;
    if (personLock(&texts, &persons, &personCount) == 1) {
        for (int32_t i = 0; i < personCount; ++i)
            order.push_back(persons[i].personId);
        personUnlock(0);
    }
    for (int32_t id : order) {
        const auto found = personClub.find(id);
        if (found == personClub.end())
            continue;
        const std::string text = htmlPersonName(id, 7) + ", " + htmlPersonName(id, 10) + " - " +
                                 htmlClubName(found->second, 1);
        line(file, htmlNumberText("<option value=\"t%ld.htm", static_cast<long>(found->second)) +
                       htmlNumberText("#p%ld\">", static_cast<long>(id)) + htmlEscaped(text) +
                       "</option>");
    }
    line(file, "</select>");
    line(file, "&nbsp;<input type=\"button\" value=\" Anzeigen \">");
    line(file, "</form>");
    if (!htmlEndPage(file, 1))
        (void)fileDelete(path.c_str()); // cut: reported as not written
    clubSort(CS_ID);
    personSort(1);
}

// The cells after the event of an entry row.
void entryCells(int file, const CrossEventRow& r)
{
    cell(file, r.time > 0 && r.time != kSwimTimeNone ? htmlTimeText(r.time)
                                                     : listText(IDS_HTML_CLUB_NONE));
    htmlWriteRaw(file, "</td><td align=\"right\">");
    if (r.group < 0) {
        cell(file, " ");
        htmlWriteRaw(file, "</td><td>&nbsp;</td><td align=\"right\">");
        if (r.value > 0) {
            cell(file, listText(IDS_HTML_CLUB_POSITION));
            htmlWriteRaw(file, "</td><td align=\"right\">");
            htmlWriteRaw(file, htmlNumberText("%ld&nbsp;", static_cast<long>(r.value)));
        } else {
            htmlWriteRaw(file, "&nbsp;</td><td>&nbsp;");
        }
        return;
    }
    if (r.group == kWithdrawnHeat)
        return;
    if (r.group > 0) {
        cell(file, listText(IDS_HTML_CLUB_HEAT) + ":");
        htmlWriteRaw(file, "</td><td align=\"right\">");
        htmlWriteRaw(file, htmlNumberText("&nbsp;%3ld&nbsp;", static_cast<long>(r.group)));
    } else {
        htmlWriteRaw(file, "&nbsp;</td><td>&nbsp;");
    }
    htmlWriteRaw(file, "</td><td align=\"right\">");
    if (r.value > 0) {
        cell(file, listText(IDS_LANE) + ":");
        htmlWriteRaw(file, "</td><td align=\"right\">");
        htmlWriteRaw(file, htmlNumberText("&nbsp;%2ld&nbsp;", static_cast<long>(r.value)));
    } else {
        htmlWriteRaw(file, "&nbsp;</td><td>&nbsp;");
    }
}

void resultCells(int file, const CrossEventRow& r)
{
    char group[160] = "";
    if (r.group > 0)
        qryAgeGroupName(r.group, 0, group, sizeof group);
    cell(file, group);
    htmlWriteRaw(file, "</td><td align=\"right\">");
    cell(file, r.time > 0 && r.time != kSwimTimeNone ? htmlTimeText(r.time) : " ");
    htmlWriteRaw(file, "</td><td align=\"right\">");
    cell(file, htmlClubPlaceText(r.value));
}

// Closes the club's page: true when it was written whole; a cut page is
// removed and reported.
bool endClubPage(int file, const std::string& name)
{
    if (file < 0)
        return true;
    htmlWriteTableTag(file, 0, 0);
    if (htmlEndPage(file, 1))
        return true;
    fileDropCut(name);
    return false;
}

} // namespace

std::string htmlClubPlaceText(int32_t value)
{
    if (value > 0)
        return htmlNumberText(listText(IDS_HTML_CLUB_PLACE).c_str(), static_cast<long>(value));
    // A result that is not valid holds its negated result type (a
    // disqualification with its remark -1000 - remark id).
    switch (value) {
    case 0: return listText(IDS_HTML_CLUB_NO_PLACE);
    case -1: return listText(IDS_STATUS_NA);
    case -3:
    case -6: return listText(IDS_STATUS_WITHDRAWN);
    case -4: return listText(IDS_STATUS_GAVE_UP);
    case -5: return listText(IDS_STATUS_OUT);
    case -7: return listText(IDS_HTML_CLUB_NONE);
    default: return listText(IDS_STATUS_DQ);
    }
}

int htmlExportClubPages(int32_t listId)
{
    const bool results = listId == kHtmlClubResults;
    char folder[260] = "";
    pathLastFolder(kHtmlFolderKind, folder, sizeof folder);
    std::string start = folder;
    if (!start.empty() && start.back() != '\\' && start.back() != '/')
        start += '\\';
    start += results ? "Results" : "Entries";
    pathCreateDirs(start.c_str());
    char path[260] = "index.htm";
    if (!appAskSaveFile(appState.mainWindow, FSK_HTML, path, sizeof path, start.c_str()))
        return 0;

    appWaitCursor(1);
    HandleArray rows = qryCrossEventList(results ? TBL_WP : TBL_WR, 0, 0);
    if (rows.count <= 0) {
        arrFree(&rows);
        appWaitCursor(0);
        return 0;
    }
    const std::string chosen = path;
    const size_t cut = chosen.find_last_of("\\/");
    const std::string pageFolder = cut == std::string::npos ? "" : chosen.substr(0, cut + 1);
    if (!pageFolder.empty())
        pathCreateDirs(pageFolder.substr(0, pageFolder.size() - 1).c_str());
    if (results)
        qryLoadAgeGroups(1);

    const auto* r = arrLockAs<CrossEventRow>(&rows);
    const int32_t count = rows.count;
    searchPage(chosen, results, r, count);
    if (!fileExists(chosen.c_str())) {
        msgBoxFormat(MSGF_ERROR, IDS_FILE_NOT_WRITABLE, 0, chosen.c_str());
        arrUnlock(&rows);
        arrFree(&rows);
        if (results)
            qryLoadAgeGroups(0);
        appWaitCursor(0);
        return 0;
    }

    const char* title = appText() ? appText()->title1 : "";
    const int columns = results ? 6 : 8;
    int file = -1;
    std::string pageName;
    bool complete = true;
    bool pageOpen = false;
    int32_t club = 0;
    int32_t person = 0;
    bool personsOnPage = false;
    for (int32_t i = 0; i < count; ++i) {
        const CrossEventRow& row = r[i];
        if (!pageOpen || row.clubId != club) {
            // After one cut page the export stops: the disk takes no more.
            if (!endClubPage(file, pageName)) {
                file = -1;
                complete = false;
                break;
            }
            club = row.clubId;
            pageName = besidePage(pageFolder, htmlNumberText("t%ld.htm", static_cast<long>(club)));
            file = htmlBeginPage(pageName.c_str(), title, HTML_PAGE_STYLE | HTML_PAGE_BODY);
            pageOpen = true;
            person = 0;
            personsOnPage = false;
            htmlWriteTableRow(file, 13, 0);
            htmlWriteParagraph(file, "i1", htmlClubName(club, 1).c_str(), 1, 0, 0);
            htmlWriteBreaks(file, 1);
            htmlWriteTableTag(file, columns, 0);
        }
        if (file < 0)
            continue;
        if (row.personId != person || !personsOnPage) {
            if (personsOnPage)
                line(file, htmlNumberText(
                               "<tr height=\"2\"><td colspan=\"%ld\" height=\"2\">&nbsp;</td></tr>",
                               static_cast<long>(columns)));
            htmlWriteRaw(file, htmlNumberText("<tr><td><p class=\"n1\"><a name=\"p%ld\">",
                                              static_cast<long>(row.personId)) +
                                   htmlEscaped(htmlPersonName(row.personId, 6)) + "</a></p>");
            person = row.personId;
            personsOnPage = true;
        } else {
            htmlWriteRaw(file, "<tr><td>");
            cell(file, " ");
        }
        htmlWriteRaw(file, "</td><td align=\"center\">");
        if (row.eventNumber <= 0) {
            htmlWriteRaw(file, "&nbsp;</td><td>&nbsp;</td><td align=\"right\">");
        } else {
            cell(file, htmlEventText(row.eventNumber - 1, 3));
            htmlWriteRaw(file, "</td><td align=\"right\">");
            cell(file, htmlEventText(row.eventNumber - 1, 20));
            htmlWriteRaw(file, "</td><td align=\"right\">");
        }
        if (results)
            resultCells(file, row);
        else
            entryCells(file, row);
        line(file, "</td></tr>");
    }
    if (complete)
        complete = endClubPage(file, pageName);
    arrUnlock(&rows);
    arrFree(&rows);
    if (results)
        qryLoadAgeGroups(0);
    appWaitCursor(0);
    return complete ? 1 : 0;
}
