// The published pages: the protocol page per session (index, results with
// split times, relay members and remarks, the no-results line) and the club
// pages (search page, one page per club). Every page goes through tidy,
// and every link of a page must name a file and an anchor that exist.
#include "lists/html/htmlprotocol.h"

#include "base/files/files.h"
#include "base/mem/movable.h"
#include "base/settings/settings.h"
#include "data/queries/qrymeet.h"
#include "data/queries/qryprotocols.h"
#include "db/meetsettings.h"
#include "lists/writers/htmlwriter.h"
#include "lists/writers/listlines.h"
#include "lists/core/listprint.h"
#include "lists/core/pageheader.h"
#include "lists/core/listfonts.h"
#include "tests/lists/outside_check.h"
#include "tests/lists/protocol_fixture.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"
#include "tests/support/textblock_scope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace {

constexpr int32_t kSec = kSwimTimeSecond;
constexpr int32_t kMin = kSwimTimeMinute;

class HtmlPages : public ProtocolTest {
  protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        fileDialogDoubleReset();
        htmlWriterReset();
        listLinesReset();
        texts_ = AppTextBlock{};
        std::snprintf(texts_.meetFolder, sizeof texts_.meetFolder, "%s", folder.path().c_str());
        std::strcpy(texts_.title1, "Bezirksmeisterschaften 2026");
        std::strcpy(texts_.organiserLine, "SV Nord & Freunde");
        textScope_.point(&texts_);
        (void)pathRememberFolder(2, (folder / "").c_str(), 1);
        clubSelection(0);
    }
    void TearDown() override
    {
        EXPECT_EQ(fileDialogDoublePending(), 0);
        clubSelection(0);
        textScope_.restore();
        fileDialogDoubleReset();
        listLinesReset();
        ProtocolTest::TearDown();
    }

    // Only club id selected (0: no selection, every club).
    static void clubSelection(int32_t club)
    {
        memFree(appState.clubSelection);
        appState.clubSelection = nullptr;
        if (club == 0)
            return;
        MemHandle h = memAlloc(3 * sizeof(int32_t));
        auto* p = static_cast<int32_t*>(memLock(h));
        p[0] = 3;
        p[1] = 2;
        p[2] = club;
        memUnlock(h);
        appState.clubSelection = h;
    }

    static void setClubName(int32_t club, const char* name)
    {
        const int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteText(s, club, VER_NAME, name);
        tableClose(s);
        clubRelease();
    }

    static void remark(int32_t id, const char* time, const char* text)
    {
        const int s = dbOpenTable(TBL_WKBEMDQ, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        const int32_t n = dbRecordCount(s) + 1;
        dbWriteNumber(s, n, BEM_ID, id);
        dbWriteText(s, n, BEM_TIME, time);
        dbWriteText(s, n, BEM_TEXT, text);
        tableClose(s);
    }

    // Two sessions: events 1 (two splits, remarks) and 2 (no results) in
    // session 1, the relay 3 (four legs, no splits) in session 2.
    void twoSessions()
    {
        clubsAndPersons(8);
        setClubName(1, "SV <Nord> & Co");
        ageGroups({{1, "Jahrgang 2010"}});
        events({{.key = "1", .length = 200},
                {.key = "2"},
                {.key = "3", .session = 2, .legs = 4, .length = 50, .stroke = 5}});
        setField(1, WK_NUM_ZW, "", 2);
        protocol("1", {{.club = 2, .person = 1, .ageGroup = 1, .time = 2 * kMin + kSec, .place = 1},
                       {.club = 1, .person = 2, .ageGroup = 1, .type = 2, .remark = 7},
                       {.club = 1, .person = 3, .ageGroup = 1, .time = 2 * kMin, .type = 7}});
        remark(7, "10:15", "Wende <nicht> regelgerecht");
        writeNumberRows(TBL_WZ, "1",
                        {{{RZW_RESULT, 1}, {RZW_NUMBER, 1}, {RZW_TIME, 30 * kSec}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 2}, {RZW_TIME, kMin + 2 * kSec}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 3}, {RZW_TIME, 2 * kMin + kSec}}});
        protocol("3", {{.club = 1, .person = 0, .ageGroup = 1, .type = 2}});
        std::vector<NumberRow> legs;
        for (int32_t leg = 1; leg <= 4; ++leg)
            legs.push_back({{RZW_RESULT, 1},
                            {RZW_NUMBER, leg},
                            {RZW_TIME, leg * 35 * kSec},
                            {RZW_PERSON, 2 * leg},
                            {RZW_CLUB, 1}});
        writeNumberRows(TBL_WZ, "3", legs);
    }

    static std::string prefixed(const char* name)
    {
        char out[260];
        EXPECT_GT(fileMeetPrefixedName(out, sizeof out, "%s", name), 0);
        return out;
    }

    // tidy reports no errors on the page (warnings are fine).
    void expectTidy(const std::string& name)
    {
        const OutsideRun run = outsideCheck("tidy", "-errors -q", folder.read(name), ".htm");
        if (!run.ran) {
            std::printf("%s: outside check of %s skipped\n", run.why.c_str(), name.c_str());
            return;
        }
        EXPECT_LT(run.status, 2) << name << "\n" << run.output;
        EXPECT_EQ(run.output.find("Error:"), std::string::npos) << name << "\n" << run.output;
    }

    // Every href and option value of the page names a page of sub (empty:
    // the folder) that exists and, after "#", an anchor on it.
    void expectLinksResolve(const std::string& sub, const std::string& name)
    {
        const std::string page = folder.read(sub + name);
        int checked = 0;
        for (const std::string attribute : {"href=\"", "value=\""}) {
            for (size_t at = page.find(attribute); at != std::string::npos;
                 at = page.find(attribute, at + 1)) {
                const size_t from = at + attribute.size();
                const std::string target = page.substr(from, page.find('"', from) - from);
                const size_t hash = target.find('#');
                std::string file = target.substr(0, hash);
                if (file.size() < 4 || file.compare(file.size() - 4, 4, ".htm") != 0) {
                    if (!file.empty() || hash == std::string::npos)
                        continue; // not a link to a page ("header", the button)
                    file = name;
                }
                ASSERT_TRUE(folder.exists(sub + file)) << name << " links to " << target;
                if (hash != std::string::npos) {
                    const std::string anchor = "<a name=\"" + target.substr(hash + 1) + "\">";
                    EXPECT_NE(folder.read(sub + file).find(anchor), std::string::npos)
                        << name << " links to " << target;
                }
                ++checked;
            }
        }
        EXPECT_GT(checked, 0) << name;
    }

    static std::string between(const std::string& page, const std::string& from,
                               const std::string& to)
    {
        const size_t a = page.find(from);
        if (a == std::string::npos)
            return "";
        const size_t b = page.find(to, a + from.size());
        return page.substr(a + from.size(), b == std::string::npos ? b : b - a - from.size());
    }

    // The cells of every table row of a page as a browser's parser reads
    // them (Python's html.parser, entities resolved, blanks at the ends cut):
    // one row a line, its cells joined by \x1f. Empty when Python is missing.
    static std::vector<std::vector<std::string>> tableRows(const std::string& page)
    {
        const OutsideRun run =
            outsideCheck("python3",
                         "-c 'import sys,html.parser as h\n"
                         "class P(h.HTMLParser):\n"
                         "  rows=[]; cell=None\n"
                         "  def handle_starttag(s,t,a):\n"
                         "    if t==\"tr\": s.rows.append([])\n"
                         "    if t==\"td\": s.cell=\"\"\n"
                         "  def handle_endtag(s,t):\n"
                         "    if t==\"td\" and s.cell is not None:\n"
                         "      s.rows[-1].append(s.cell.strip()); s.cell=None\n"
                         "  def handle_data(s,d):\n"
                         "    if s.cell is not None: s.cell+=d\n"
                         "p=P(); p.feed(open(sys.argv[1],encoding=\"cp1252\").read())\n"
                         "for r in p.rows: sys.stdout.buffer.write("
                         "(chr(31).join(r)+chr(10)).encode(\"cp1252\"))'",
                         page, ".htm");
        std::vector<std::vector<std::string>> rows;
        if (!run.ran)
            return rows;
        EXPECT_EQ(run.status, 0) << run.output;
        size_t start = 0;
        for (size_t end; (end = run.output.find('\n', start)) != std::string::npos;
             start = end + 1) {
            const std::string line = run.output.substr(start, end - start);
            std::vector<std::string> cells;
            size_t from = 0;
            for (size_t at; (at = line.find('\x1f', from)) != std::string::npos; from = at + 1)
                cells.push_back(line.substr(from, at - from));
            cells.push_back(line.substr(from));
            rows.push_back(cells);
        }
        return rows;
    }

  private:
    AppTextBlock texts_{};
    TextBlockScope textScope_;
};

TEST_F(HtmlPages, ProtocolWritesOnePagePerSessionWithIndexResultsAndSplits)
{
    twoSessions();
    const std::string one = prefixed("Protokoll-Abschnitt-1.html");
    const std::string two = prefixed("Protokoll-Abschnitt-2.html");
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / one).c_str());
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / two).c_str());
    EXPECT_EQ(htmlExportProtocol(0), 1);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 2u);
    EXPECT_EQ(fileDialogDoubleCalls()[0].file, one);
    EXPECT_EQ(fileDialogDoubleCalls()[1].file, two);

    const std::string p1 = folder.read(one);
    // Two sessions: the session stands in the header table.
    EXPECT_NE(p1.find("<p class=\"h1\"> (Abs. 1)</p>"), std::string::npos);
    EXPECT_NE(p1.find("<p class=\"h1\">SV Nord &amp; Freunde</p>"), std::string::npos);
    // The index names the events of session 1 only.
    EXPECT_NE(p1.find("<a href=\"#wk1\">"), std::string::npos);
    EXPECT_NE(p1.find("<a href=\"#wk2\">"), std::string::npos);
    EXPECT_EQ(p1.find("#wk3"), std::string::npos);
    // Event 1: age group, the winner with her splits, the disqualified
    // swimmer under her heading with the escaped remark and its time.
    const std::string event1 = between(p1, "<a name=\"wk1\">", "</pre></td></tr></table>");
    EXPECT_NE(event1.find("Jahrgang 2010\r\n"), std::string::npos) << event1;
    EXPECT_NE(event1.find("   1. Name1, Eva"), std::string::npos) << event1;
    EXPECT_NE(event1.find(" 10 SC S"), std::string::npos) << event1;
    EXPECT_NE(event1.find("\r\n" + std::string(9, ' ') + "0:30,00; 1:02,00; 2:01,00;\r\n"),
              std::string::npos)
        << event1;
    EXPECT_NE(event1.find("Disqualifikation:\r\n      Name2, Eva"), std::string::npos) << event1;
    EXPECT_NE(event1.find("SV &lt;Nord&gt; &amp; Co"), std::string::npos) << event1;
    EXPECT_NE(event1.find("      Wende &lt;nicht&gt; regelgerecht\r\n      Uhrzeit der "
                          "Bekanntgabe: 10:15 Uhr"),
              std::string::npos)
        << event1;
    // A swum time outside the advertised scoring stands under its own
    // heading, not under the disqualifications before it.
    EXPECT_NE(event1.find("Nicht in der ausgeschriebenen Wertung:\r\n      Name3, Eva"),
              std::string::npos)
        << event1;
    // Event 2 has no protocol rows.
    const std::string event2 = between(p1, "<a name=\"wk2\">", "</pre></td></tr></table>");
    EXPECT_NE(event2.find("<pre>\r\n- F"), std::string::npos) << event2;
    EXPECT_NE(event2.find(" diesen Wettkampf liegen keine Ergebnisse vor\r\n"), std::string::npos)
        << event2;

    const std::string p2 = folder.read(two);
    EXPECT_NE(p2.find("<p class=\"h1\"> (Abs. 2)</p>"), std::string::npos);
    EXPECT_EQ(p2.find("#wk1"), std::string::npos);
    // The disqualified relay: four member lines, the last without its time.
    const std::string relay = between(p2, "<a name=\"wk3\">", "</pre></td></tr></table>");
    for (int leg = 1; leg <= 4; ++leg)
        EXPECT_NE(relay.find("Name" + std::to_string(2 * leg) + ", Eva"), std::string::npos)
            << relay;
    EXPECT_NE(relay.find(" 10  0:35,00;"), std::string::npos) << relay;
    EXPECT_NE(relay.find(" 10  1:45,00;"), std::string::npos) << relay;
    EXPECT_EQ(relay.find("2:20,00"), std::string::npos) << relay;

    for (const std::string& page : {one, two}) {
        expectTidy(page);
        expectLinksResolve("", page);
    }
}

// A relay leg whose swimmer is not known keeps its time, under a blank name
// and year (no year "00" of nobody).
TEST_F(HtmlPages, RelayLegWithoutSwimmerShowsItsTimeOnly)
{
    twoSessions();
    std::vector<NumberRow> legs;
    for (int32_t leg = 1; leg <= 4; ++leg)
        legs.push_back({{RZW_RESULT, 1},
                        {RZW_NUMBER, leg},
                        {RZW_TIME, leg * 35 * kSec},
                        {RZW_PERSON, leg == 2 ? 0 : 2 * leg},
                        {RZW_CLUB, 1}});
    writeNumberRows(TBL_WZ, "3", legs);
    const std::string two = prefixed("Protokoll-Abschnitt-2.html");
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / two).c_str());
    EXPECT_EQ(htmlExportProtocol(2), 1);
    const std::string relay =
        between(folder.read(two), "<a name=\"wk3\">", "</pre></td></tr></table>");
    EXPECT_NE(relay.find("Name2, Eva"), std::string::npos) << relay;
    EXPECT_EQ(relay.find("Name4, Eva"), std::string::npos) << relay;
    EXPECT_EQ(relay.find(" 00 "), std::string::npos) << relay;
    EXPECT_NE(relay.find("\r\n" + std::string(38, ' ') + " 1:10,00;\r\n"), std::string::npos)
        << relay;
    EXPECT_NE(relay.find("Name6, Eva"), std::string::npos) << relay;
    expectTidy(two);
}

// The page header of a list written as HTML: the organiser line runs on
// over the page-label column when the page has no label, and is cut with
// ".." only where the label needs the room.
TEST_F(HtmlPages, PageHeaderGivesTheOrganiserTheRoomThePageHas)
{
    const std::string organiser = "Schwimmverein Gr\xfcn-Wei\xdf Musterstadt 1920 e.V.";
    const std::string host = "Schwimmclub Blau-Gelb Musterstadt";
    ASSERT_EQ(meetSetBase(-1, MB_ORGANISER, organiser.c_str(), 80, 0), 0);
    ASSERT_EQ(meetSetBase(-1, MB_HOST, host.c_str(), 80, 0), 0);
    const AppState saved = appState;
    ASSERT_EQ(meetLoadBaseSettings(), 1);
    appState = saved;
    const std::string line = organiser + " / " + host;
    ASSERT_GT(line.size(), 70u); // longer than its column, shorter than the page
    ASSERT_LT(line.size(), 90u);

    ListContext ctx;
    ctx.outputMode = LOM_HTML;
    ctx.runKind = LRK_EXPORT;
    ctx.listId = 5;
    ctx.printRight = 90;
    ctx.printBottom = 29999;
    ctx.drawing = 1;
    (void)listCreateFonts(ctx, kListMaxFonts, 5);
    ctx.exportFile = fileOpenOrCreate((folder / "kopf.htm").c_str(), kFileCreate);
    ASSERT_GE(ctx.exportFile, 0);
    (void)listPageBreak(ctx); // no page label
    ctx.pageNumberMode = 1;
    ctx.pageNumber = 2;
    (void)listPageBreak(ctx);
    (void)fileClose(ctx.exportFile);
    listFreeFonts(ctx);

    const auto rows = tableRows(folder.read("kopf.htm"));
    if (rows.empty())
        GTEST_SKIP() << "no python3: outside check skipped";
    std::vector<std::string> third;
    for (const auto& row : rows)
        if (row.size() == 1 && row[0].rfind("Schwimmverein", 0) == 0)
            third.push_back(row[0]);
    ASSERT_EQ(third.size(), 2u);
    EXPECT_EQ(third[0], line);
    // With the label: cut before the label's column, the label whole.
    EXPECT_EQ(third[1].find(line), std::string::npos) << third[1];
    EXPECT_EQ(third[1].substr(0, 20), line.substr(0, 20));
    EXPECT_NE(third[1].find(".."), std::string::npos) << third[1];
    EXPECT_EQ(third[1].substr(third[1].size() - 9), "Seite:  2") << third[1];
    expectTidy("kopf.htm");
}

// One session asked: only its page, and its index lists only its events. A
// cancelled dialog or a refused overwrite leaves the session without a
// page; a meet of one session shows no session number.
TEST_F(HtmlPages, ProtocolOfOneSessionCancelAndRefusedOverwrite)
{
    twoSessions();
    const std::string two = prefixed("Protokoll-Abschnitt-2.html");
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / two).c_str());
    EXPECT_EQ(htmlExportProtocol(2), 1);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    EXPECT_EQ(folder.read(two).find("#wk1"), std::string::npos);
    EXPECT_NE(folder.read(two).find("<a href=\"#wk3\">"), std::string::npos);
    EXPECT_FALSE(folder.exists(prefixed("Protokoll-Abschnitt-1.html")));

    // Cancel session 1, refuse to overwrite session 2.
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / two).c_str());
    folder.write(two, "alt");
    uiDoubleAnswer(20112, 0);
    EXPECT_EQ(htmlExportProtocol(0), 1);
    EXPECT_EQ(folder.read(two), "alt");
    EXPECT_FALSE(folder.exists(prefixed("Protokoll-Abschnitt-1.html")));

    // One session only: "&nbsp;" in the session cell.
    setField(3, WK_ABS, "", 1);
    const std::string one = prefixed("Protokoll-Abschnitt-1.html");
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / one).c_str());
    EXPECT_EQ(htmlExportProtocol(0), 1);
    const std::string page = folder.read(one);
    EXPECT_EQ(page.find("(Abs."), std::string::npos);
    EXPECT_NE(page.find("<td align=\"right\">&nbsp;</td>"), std::string::npos);
    EXPECT_NE(page.find("<a href=\"#wk3\">"), std::string::npos);
    expectTidy(one);
}

// A disk that fills while the session pages are written: each cut page is
// reported and removed, and the export does not answer as done.
TEST_F(HtmlPages, ProtocolPagesTheDiskCannotHoldAreReportedAndRemoved)
{
    twoSessions();
    const std::string one = prefixed("Protokoll-Abschnitt-1.html");
    const std::string two = prefixed("Protokoll-Abschnitt-2.html");
    for (const int64_t room : {int64_t{0}, int64_t{2000}}) {
        SCOPED_TRACE(room);
        uiDoubleReset();
        fileDialogDoubleAnswer(FileDialogOp::Save, (folder / one).c_str());
        fileDialogDoubleAnswer(FileDialogOp::Save, (folder / two).c_str());
        fileTestDiskFullAfter(room);
        EXPECT_EQ(htmlExportProtocol(0), 0);
        fileTestDiskFullAfter(-1);
        EXPECT_FALSE(folder.exists(one));
        EXPECT_FALSE(folder.exists(two));
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].textId, 23559);
        EXPECT_EQ(boxes[1].textId, 23559);
    }
}

// A club page that the disk cannot hold is reported and removed; the pages
// after it are not tried, and the export does not answer as done.
TEST_F(HtmlPages, ClubPagesTheDiskCannotHoldAreReportedAndRemoved)
{
    twoSessions();
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "Results\\index.htm").c_str());
    ASSERT_EQ(htmlExportClubPages(kHtmlClubResults), 1);
    const auto index = static_cast<int64_t>(folder.read("Results\\index.htm").size());
    ASSERT_TRUE(folder.exists("Results\\t1.htm"));
    ASSERT_GT(fileDeleteMatching("t*.htm", (folder / "Results").c_str()), 0);

    uiDoubleReset();
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "Results\\index.htm").c_str());
    fileTestDiskFullAfter(index + 100); // the search page and a little of the first club's
    EXPECT_EQ(htmlExportClubPages(kHtmlClubResults), 0);
    fileTestDiskFullAfter(-1);
    EXPECT_TRUE(folder.exists("Results\\index.htm"));
    EXPECT_TRUE(fileMatchingNames((folder / "Results\\t*.htm").c_str()).empty());
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 23559);

    // No room for the search page: told as a page that cannot be written.
    uiDoubleReset();
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "Results\\index.htm").c_str());
    fileTestDiskFullAfter(0);
    EXPECT_EQ(htmlExportClubPages(kHtmlClubResults), 0);
    fileTestDiskFullAfter(-1);
    EXPECT_FALSE(folder.exists("Results\\index.htm"));
    ASSERT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].textId, 23552);
}

TEST_F(HtmlPages, ProtocolOfAMeetWithoutEventsWritesNothing)
{
    EXPECT_EQ(htmlExportProtocol(0), 0);
    EXPECT_TRUE(fileDialogDoubleCalls().empty());
}

// Organiser and host at the longest the meet stores: both whole in the
// header table, joined by " / " once they are too long for the labels.
TEST_F(HtmlPages, HeaderTableCarriesOrganiserAndHostWhole)
{
    const std::string organiser = "Schwimmverein Nord " + std::string(61, 'O');
    const std::string host = "Schwimmclub Sued " + std::string(63, 'H');
    ASSERT_EQ(organiser.size(), 80u);
    ASSERT_EQ(host.size(), 80u);
    ASSERT_EQ(meetSetBase(-1, MB_ORGANISER, organiser.c_str(), 80, 0), 0);
    ASSERT_EQ(meetSetBase(-1, MB_HOST, host.c_str(), 80, 0), 0);
    const AppState saved = appState;
    ASSERT_EQ(meetLoadBaseSettings(), 1);
    appState = saved;

    const std::string name = "kopf.htm";
    const int file = fileOpenOrCreate((folder / name).c_str(), kFileCreate);
    ASSERT_GE(file, 0);
    htmlWriteTableRow(file, 5, 0);
    fileClose(file);
    EXPECT_NE(folder.read(name).find("<p class=\"h1\">" + organiser + " / " + host + "</p>"),
              std::string::npos)
        << folder.read(name);
}

TEST_F(HtmlPages, ClubResultPagesLinkToEachOtherAndEscapeNames)
{
    twoSessions();
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "Results\\index.htm").c_str());
    EXPECT_EQ(htmlExportClubPages(kHtmlClubResults), 1);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    EXPECT_EQ(fileDialogDoubleCalls()[0].file, "index.htm");
    EXPECT_NE(fileDialogDoubleCalls()[0].folder.find("Results"), std::string::npos);

    const std::string index = folder.read("Results\\index.htm");
    EXPECT_NE(index.find("Ergebnisdaten suchen:"), std::string::npos);
    EXPECT_NE(index.find("<option value=\"t1.htm\">SV &lt;Nord&gt; &amp; Co</option>"),
              std::string::npos)
        << index;
    EXPECT_NE(index.find("<option value=\"t1.htm#p2\">Name2, Eva - SV &lt;Nord&gt; &amp; "
                         "Co</option>"),
              std::string::npos)
        << index;
    EXPECT_EQ(index.find("SV <Nord>"), std::string::npos);

    const std::string club1 = folder.read("Results\\t1.htm");
    EXPECT_NE(club1.find("<b>SV &lt;Nord&gt; &amp; Co</b>"), std::string::npos);
    EXPECT_NE(club1.find("disq."), std::string::npos);
    const std::string club2 = folder.read("Results\\t2.htm");
    EXPECT_NE(club2.find("1. Platz"), std::string::npos);
    EXPECT_NE(club2.find("Jahrgang 2010"), std::string::npos);

    for (const char* page : {"index.htm", "t1.htm", "t2.htm"})
        expectTidy(std::string("Results\\") + page);
    expectLinksResolve("Results\\", "index.htm");
}

// The place column of a club's results says what became of each swim: a
// result that is not valid holds its negated result type.
TEST_F(HtmlPages, ClubResultPagesSayWhatBecameOfEachSwim)
{
    clubsAndPersons(25);
    ageGroups({{1, "Jahrgang 2010"}});
    events({{.key = "1"}});
    // Club 2 holds the odd persons; one row each, result types 0 to 12.
    const char* texts[] = {"2. Platz", "n.a.",  "disq.", "abm.",  "aufg.", "a.K.", "abm.",
                           "ohne",     "disq.", "disq.", "disq.", "disq.", "disq."};
    std::vector<ProRow> rows;
    for (int32_t type = 0; type <= 12; ++type)
        rows.push_back({.club = 2,
                        .person = 2 * type + 1,
                        .ageGroup = 1,
                        .time = type == 0 ? kMin : 0,
                        .place = type == 0 ? 2 : 0,
                        .type = type});
    protocol("1", rows);
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "Results\\index.htm").c_str());
    ASSERT_EQ(htmlExportClubPages(kHtmlClubResults), 1);
    expectTidy("Results\\t2.htm");
    const auto table = tableRows(folder.read("Results\\t2.htm"));
    if (table.empty())
        GTEST_SKIP() << "no python3: outside check skipped";
    for (int32_t type = 0; type <= 12; ++type) {
        SCOPED_TRACE(type);
        const std::string name = "Name" + std::to_string(2 * type + 1) + ", Eva";
        const auto row = std::find_if(table.begin(), table.end(), [&](const auto& cells) {
            return !cells.empty() && cells[0].find(name) != std::string::npos;
        });
        ASSERT_NE(row, table.end());
        EXPECT_EQ(row->back(), texts[type]);
    }
}

// Entries: seeded heats with heat and lane, a withdrawn entry (heat 9990)
// with name, event and entry time only, and an unseeded entry list with
// its position.
TEST_F(HtmlPages, ClubEntryPagesShowHeatsLanesAndPositions)
{
    clubsAndPersons(6);
    events({{.key = "1"}, {.key = "2"}});
    writeNumberRows(TBL_WR, "1",
                    {{{RES_HEAT, 1}, {RES_LANE, 0}},
                     {{RES_ID, 1},
                      {RES_CLUB, 2},
                      {RES_PERSON, 1},
                      {RES_ENTRY_TIME, kMin + 5 * kSec},
                      {RES_HEAT, 1},
                      {RES_LANE, 3}},
                     {{RES_ID, 2},
                      {RES_CLUB, 2},
                      {RES_PERSON, 3},
                      {RES_ENTRY_TIME, kMin + 7 * kSec},
                      {RES_HEAT, 9990}}});
    writeNumberRows(
        TBL_WM, "2",
        {{{MLI_CLUB, 2}, {MLI_PERSON, 5}, {MLI_TIME, kMin + 9 * kSec}, {MLI_PLACE, 4}}});
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "Entries\\index.htm").c_str());
    EXPECT_EQ(htmlExportClubPages(kHtmlClubEntries), 1);
    EXPECT_NE(fileDialogDoubleCalls()[0].folder.find("Entries"), std::string::npos);
    EXPECT_NE(folder.read("Entries\\index.htm").find("Meldedaten suchen:"), std::string::npos);
    const std::string club = folder.read("Entries\\t2.htm");
    const std::string seeded = between(club, "<a name=\"p1\">", "</tr>");
    EXPECT_NE(seeded.find("1:05,00"), std::string::npos) << seeded;
    EXPECT_NE(seeded.find("Lauf:"), std::string::npos) << seeded;
    EXPECT_NE(seeded.find("&nbsp;  1&nbsp;"), std::string::npos) << seeded;
    EXPECT_NE(seeded.find("&nbsp; 3&nbsp;"), std::string::npos) << seeded;
    const std::string withdrawn = between(club, "<a name=\"p3\">", "</tr>");
    EXPECT_NE(withdrawn.find("1:07,00"), std::string::npos) << withdrawn;
    EXPECT_EQ(withdrawn.find("Lauf"), std::string::npos) << withdrawn;
    EXPECT_EQ(withdrawn.find("Bahn"), std::string::npos) << withdrawn;
    const std::string listed = between(club, "<a name=\"p5\">", "</tr>");
    EXPECT_NE(listed.find("Pos:"), std::string::npos) << listed;
    EXPECT_NE(listed.find("4&nbsp;"), std::string::npos) << listed;
    for (const char* page : {"index.htm", "t2.htm"})
        expectTidy(std::string("Entries\\") + page);
    expectLinksResolve("Entries\\", "index.htm");
}

TEST_F(HtmlPages, ClubPagesCancelledOrWithoutRowsWriteNothing)
{
    twoSessions();
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    EXPECT_EQ(htmlExportClubPages(kHtmlClubResults), 0);
    // A selected club without results.
    writeNumberRows(TBL_WKVEREIN, nullptr, {{}, {}, {{VER_ID, 3}}});
    clubRelease();
    clubSelection(3);
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "Results\\index.htm").c_str());
    EXPECT_EQ(htmlExportClubPages(kHtmlClubResults), 0);
    EXPECT_FALSE(folder.exists("Results\\index.htm"));
}

TEST(HtmlClubPlaces, PlaceTextsByRankValue)
{
    const std::pair<int32_t, const char*> cases[] = {
        {3, "3. Platz"}, {0, "ohne Platz"}, {-1, "n.a."},   {-2, "disq."},  {-3, "abm."},
        {-6, "abm."},    {-4, "aufg."},     {-5, "a.K."},   {-7, "ohne"},   {-1007, "disq."},
        {-8, "disq."},   {-10, "disq."},    {-11, "disq."}, {-12, "disq."}, {-1000, "disq."},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(htmlClubPlaceText(value), text) << value;
}

} // namespace
