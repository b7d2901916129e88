// Page header and footer: the header lines on every page of the page store
// with the page number, the event or the session, the list document's
// page lines, the footer picture under every page, the header in the text
// export, and measuring without drawing.
#include "tests/lists/lines_fixture.h"

#include "lists/core/fixedmetrics.h"
#include "lists/core/listdocument.h"
#include "lists/core/pageheader.h"
#include "tests/support/ui_double.h"
#include "tests/support/textblock_scope.h"

#include <algorithm>
#include <cstring>

namespace {

class PageHeader : public LinesTest {
  protected:
    void SetUp() override
    {
        LinesTest::SetUp();
        texts_ = AppTextBlock{};
        std::strcpy(texts_.title1, "Bezirksmeisterschaften 2026");
        std::strcpy(texts_.title2, "Kurze Strecke");
        std::strcpy(texts_.organiserLine, "Veranstalter: SV Nord");
        textScope_.point(&texts_);
    }
    void TearDown() override
    {
        textScope_.restore();
        LinesTest::TearDown();
    }

    // A page-store run whose header font is 50 units high.
    void openStore(ListContext& ctx)
    {
        openRun(ctx, &device_, 4);
        ctx.fonts[0].lineHeight = 50;
        ctx.printLeft = 100;
        ctx.printTop = 200;
        ctx.printRight = 2300;
        ctx.printBottom = 3300;
        ctx.document = &document_;
    }

    // The texts of the store's text records.
    static std::vector<std::string> texts(const std::vector<std::string>& records)
    {
        std::vector<std::string> out;
        for (const std::string& r : records)
            if (r.rfind("text ", 0) == 0)
                out.push_back(r.substr(r.find('\'') + 1, r.size() - r.find('\'') - 2));
        return out;
    }

    AppTextBlock texts_;
    TextBlockScope textScope_;
    ListFixedDevice device_{ListFixedDevice::a4(300)};
    CListDocument document_;
};

TEST_F(PageHeader, EveryPageGetsTheHeaderWithItsNumberAndTheFooterPicture)
{
    ListContext ctx;
    openStore(ctx);
    ctx.titleKind = 5;
    ctx.pageNumberMode = 1;
    ctx.pageOffset = 9;
    ctx.footerLogo = 1;
    ctx.footerPicture = 0;
    for (int page = 1; page <= 3; ++page) {
        ctx.pageNumber = page;
        // Body: top + H + 2 + H (title line 2) + H * 3 / 2.
        EXPECT_EQ(listPageBreak(ctx), 200 + 50 + 2 + 50 + 75);
        EXPECT_EQ(ctx.currentY, 377);
        EXPECT_EQ(ctx.footerPending, 1);
        ctx.lineCounter = 12;
    }
    EXPECT_EQ(ctx.lineCounter, 12);
    (void)listCloseFrame(ctx);
    EXPECT_EQ(ctx.footerPending, 0);
    (void)listCloseFrame(ctx); // nothing pending: no second footer

    const std::vector<std::string> records = storeRecords(ctx);
    std::vector<std::string> pages, footers;
    for (const std::string& r : records) {
        if (r.rfind("page", 0) == 0)
            pages.push_back(r);
        if (r.rfind("footer", 0) == 0)
            footers.push_back(r);
    }
    EXPECT_EQ(pages, (std::vector<std::string>{"page 1", "page 2", "page 3"}));
    // Under the printable area by one header line, as wide as it.
    EXPECT_EQ(footers, std::vector<std::string>(3, "footer 100,3350,2200"));
    EXPECT_EQ(texts(records),
              (std::vector<std::string>{"Bezirksmeisterschaften 2026", "Protokoll", "Kurze Strecke",
                                        "Veranstalter: SV Nord", "Seite: 10",
                                        "Bezirksmeisterschaften 2026", "Protokoll", "Kurze Strecke",
                                        "Veranstalter: SV Nord", "Seite: 11",
                                        "Bezirksmeisterschaften 2026", "Protokoll", "Kurze Strecke",
                                        "Veranstalter: SV Nord", "Seite: 12"}));
    // Each page's footer comes before the next page begins.
    const auto secondPage = std::find(records.begin(), records.end(), "page 2");
    EXPECT_EQ(std::count(records.begin(), secondPage, "footer 100,3350,2200"), 1);
    // The first line with a rule above at the top, the third with a rule
    // below it.
    EXPECT_EQ(records[1], "line 100,2301,200,200");
    EXPECT_NE(std::find(records.begin(), records.end(), "line 100,2301,353,353"), records.end());

    // The list document keeps the lines and their layout.
    ASSERT_EQ(document_.TabStopSets().size(), 1u);
    EXPECT_EQ(document_.TabStopSets()[0].tabs.size(), 3u);
    EXPECT_EQ(document_.PageLine(1)->text, "\tBezirksmeisterschaften 2026\tProtokoll");
    EXPECT_EQ(document_.PageLine(1)->ruleAbove, 2);
    EXPECT_EQ(document_.PageLine(2)->text, "\tKurze Strecke");
    EXPECT_EQ(document_.PageLine(3)->text, "\tVeranstalter: SV Nord\tSeite: 12");
    EXPECT_EQ(document_.PageLine(3)->spaceAfter, -50);
    EXPECT_EQ(document_.PageLine(3)->ruleBelow, 1);
    EXPECT_EQ(document_.PageLine(4)->text, "");
    EXPECT_EQ(document_.PageLine(4)->layout, 0);
    // The status bar follows the pages.
    EXPECT_EQ(uiDoubleCalls("status").back().text, "Seitenumbruch Seite 3");
}

TEST_F(PageHeader, SessionEventAndEmptyLines)
{
    ListContext ctx;
    openStore(ctx);
    texts_.title2[0] = 0;
    texts_.organiserLine[0] = 0;
    ctx.titleKind = 0; // no title: a blank
    ctx.sessionFlag = 1;
    ctx.session = 2;
    ctx.pageNumberMode = 2;
    std::strcpy(ctx.eventText, "12");
    // Without title line 2 the header is one line shorter.
    EXPECT_EQ(listPageBreak(ctx), 200 + 50 + 2 + 75);
    ctx.pageNumberMode = 0;
    (void)listPageBreak(ctx);
    EXPECT_EQ(document_.PageLine(1)->value, 2);

    const std::vector<std::string> records = storeRecords(ctx);
    EXPECT_EQ(texts(records),
              (std::vector<std::string>{"Bezirksmeisterschaften 2026", "  (Abs. 2)", "(Wk: 12)",
                                        "Bezirksmeisterschaften 2026", "  (Abs. 2)"}));
    // An empty third line is still drawn with its rule below: two rules a
    // page.
    EXPECT_EQ(std::count_if(records.begin(), records.end(),
                            [](const std::string& r) { return r.rfind("line", 0) == 0; }),
              4);
}

TEST_F(PageHeader, MeasuringWritesNothingAndGivesTheBodyTop)
{
    ListContext ctx;
    openStore(ctx);
    ctx.drawing = 0;
    ctx.footerLogo = 1;
    EXPECT_EQ(listPageBreak(ctx), 377);
    // The current y is left at the end of the title lines.
    EXPECT_EQ(ctx.currentY, 302);
    // No page was drawn, so none waits for a footer before the first one.
    EXPECT_EQ(ctx.footerPending, 0);
    EXPECT_TRUE(storeRecords(ctx).empty());
    EXPECT_TRUE(document_.TabStopSets().empty());
}

TEST_F(PageHeader, TextExportHeader)
{
    ListContext ctx;
    openExport(ctx, LOM_TEXT, "kopf.txt");
    ctx.titleKind = 1;
    ctx.pageNumberMode = 1;
    ctx.pageNumber = 1;
    // Line height 1: the body starts at 0 + 1 + 2 + 1 + 1.
    EXPECT_EQ(listPageBreak(ctx), 5);
    const std::string dashes(100, '-');
    EXPECT_EQ(crlfLines(closeExport(ctx, "kopf.txt")),
              (std::vector<std::string>{
                  dashes,
                  "Bezirksmeisterschaften 2026" + std::string(60, ' ') + "Meldeergebnis",
                  "Kurze Strecke",
                  "Veranstalter: SV Nord" + std::string(70, ' ') + "Seite:  1",
                  dashes,
              }));
}

} // namespace
