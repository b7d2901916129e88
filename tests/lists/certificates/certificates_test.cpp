// Certificates: the placeholders of a field template resolved for one
// certificate, and the pages of list 15300 built into the page store from
// protocol rows, with relay copies, place bounds, filters, the design
// preview, and the events marked printed only on request.
#include "lists/certificates/certificates.h"

#include "lists/certificates/certlayout.h"

#include "base/text/swimtime.h"
#include "data/cache/cache.h"
#include "data/cache/certificatecache.h"
#include "tests/lists/protocol_fixture.h"
#include "tests/support/meet_tables.h"
#include "tests/support/textblock_scope.h"

#include <algorithm>

namespace {

// Drives the certificate builder and the template renderer over small meets that the tests write
// into tables. The path through pages is: events, a layout and protocol rows go into their tables,
// print() builds list 15300 into a page store, and the stored texts come back for comparison.
// render() takes the short way and resolves one template from a row in memory, without pages. The
// filter and the list of events waiting to be marked outlive a build, so a test that prints
// several times carries both along, and SetUp and TearDown both reset them. A last group of tests
// covers the default layouts and the cache that reads them back.
class Certificates : public ProtocolTest {
  protected:
    void SetUp() override
    {
        ProtocolTest::SetUp();
        certificatesReset();
        // Eight persons named "Eva Name1" and so on, born 2010. Club 1 is "SV Nord" and club 2 "SC
        // Süd"; the expected texts below rest on these names.
        clubsAndPersons(8);
        ageGroups({{1, "AK 2010"}});
        textScope_.point(&texts_);
        // This folder is the prefix of the picture paths: "logo.bmp" resolves to
        // "C:\Meet\logo.bmp". The tests compare the path as text.
        std::snprintf(texts_.meetFolder, sizeof texts_.meetFolder, "C:\\Meet");
    }
    void TearDown() override
    {
        // The text block is a member of this fixture, so the application has to let go of it
        // before the fixture is destroyed.
        textScope_.restore();
        certificatesReset();
        (void)cacheCertificates(false);
        ProtocolTest::TearDown();
    }

    // Layout id with its fields (text, x, y in millimetres).
    static void layout(int32_t id,
                       const std::vector<std::tuple<std::string, int32_t, int32_t>>& fields)
    {
        // A failed ASSERT leaves just this helper, not the test that called it; the same holds for
        // placed() below.
        int s = dbOpenTable(TBL_URKSEL, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        // Records count from 1, so count + 1 appends: the first layout of a new table becomes
        // record 1, and further calls add to it.
        const int32_t n = dbRecordCount(s) + 1;
        dbWriteNumber(s, n, URKSEL_ID, id);
        dbWriteText(s, n, URKSEL_NAME, "Einzel");
        // The corner at 50 mm, 140 mm is what the design preview test starts from when it works
        // out where a field stands.
        dbWriteNumber(s, n, URKSEL_LEFT, 50);
        dbWriteNumber(s, n, URKSEL_TOP, 140);
        dbWriteNumber(s, n, URKSEL_WIDTH, 150);
        dbWriteNumber(s, n, URKSEL_HEIGHT, 100);
        tableClose(s);
        s = dbOpenTable(TBL_URKDEF, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        for (const auto& [text, x, y] : fields) {
            // Counted anew for each field, because the writes of the pass before have added a
            // record.
            const int32_t r = dbRecordCount(s) + 1;
            dbWriteText(s, r, URKDEF_FACE, "Arial");
            dbWriteNumber(s, r, URKDEF_HEIGHT, 160);
            dbWriteNumber(s, r, URKDEF_WEIGHT, 700);
            // The tie between the two tables: a field belongs to the layout whose id it carries,
            // not to one at the same record position.
            dbWriteNumber(s, r, URKDEF_LAYOUT, id);
            // Measured from the layout's corner, not from the paper: x = 10 with the corner at 50
            // mm stands 60 mm from the left.
            dbWriteNumber(s, r, URKDEF_X, x);
            dbWriteNumber(s, r, URKDEF_Y, y);
            dbWriteNumber(s, r, URKDEF_FORMAT, 2);
            dbWriteText(s, r, URKDEF_TEXT, text.c_str());
        }
        tableClose(s);
    }

    // Protocol rows marked for a certificate.
    static void placed(const char* key, const std::vector<ProRow>& rows)
    {
        // The rows must stand in the table before they can be marked. All of them get the mark, so
        // a row that is absent from a printout was dropped by the place bounds or a filter, not
        // for want of the mark.
        protocol(key, rows);
        const int s = dbOpenTable(TBL_WP, DB_OPEN_ONLY, 0, key);
        ASSERT_GE(s, 0);
        for (int32_t n = 1; n <= static_cast<int32_t>(rows.size()); ++n)
            dbWriteNumber(s, n, PRO_CERTIFICATE, 1);
        tableClose(s);
    }

    // One complete build: open the store, build, close, read back. The three pointers are optional
    // and receive the builder's result, the page count and the reason for an empty list.
    std::vector<std::string> print(std::vector<int32_t> o, int* result = nullptr,
                                   int32_t* pages = nullptr, int32_t* emptyReason = nullptr)
    {
        ListFixedDevice device(ListFixedDevice::a4(300));
        ListContext ctx;
        ctx.device = &device;
        ctx.listId = 15300;
        ctx.runKind = LRK_PREVIEW;
        ctx.resX = ctx.resY = 300;
        // A4 in dots at 300 dpi: 210 mm * 300 / 25.4 = 2480 and 297 mm * 300 / 25.4 = 3508,
        // rounded.
        ctx.pageWidth = 2480;
        ctx.pageHeight = 3508;
        ctx.paperWidth = ctx.printableWidth = 210;
        ctx.paperHeight = ctx.printableHeight = 297;
        ctx.printRight = 2480;
        ctx.printBottom = 3508;
        // An EXPECT, since gtest allows ASSERT only in functions that return void.
        EXPECT_EQ(pageStoreOpen(ctx), 1);
        (void)evlSelect(-1000);
        // The builder gets a bare pointer without a length, so the vector must hold all
        // kListOptionsCount entries.
        const int r = listBuildCertificates(ctx, o.data());
        if (result)
            *result = r;
        if (pages)
            *pages = ctx.pageCount;
        if (emptyReason)
            *emptyReason = ctx.emptyReason;
        pageStoreClose(ctx);
        listFreeFonts(ctx);
        return plain(texts());
    }

    static std::vector<int32_t> certificateOptions()
    {
        // With both place bounds left at 0 a row is not shut out: the relay test prints its place
        // 1 with these options.
        std::vector<int32_t> o(kListOptionsCount, 0);
        o[11] = 1; // one certificate per relay swimmer
        return o;
    }

    static int32_t certificateStatus(int32_t record)
    {
        // The field is addressed by its distance from WK_STAT_MEL. It reads 0 until
        // certMarkPrinted() has run for the event and 1 afterwards.
        return tableNumber(TBL_WKDEF, record, WK_STAT_MEL + 4);
    }

  private:
    // Declared before textScope_, so it is destroyed after the scope that points at it.
    AppTextBlock texts_{};
    TextBlockScope textScope_;
};

std::string render(const char* templ, const CertificateRowData& row, int nameForm = 0,
                   const std::vector<int32_t>& members = {},
                   const std::vector<KombiDetailRow>& details = {}, int* type = nullptr)
{
    std::string out;
    // The text comes back through out, the kind of the field as the return value. For blocks the
    // kind also carries a number of entries, as in CERT_FIELD_MEMBERS + 2.
    const int t = certRenderLayout(templ, &out, nameForm, row, members, details);
    if (type)
        *type = t;
    return out;
}

TEST_F(Certificates, PlaceholdersResolveWhateverTheirCase)
{
    events({{.key = "1"}});
    CertificateRowData row;
    // Position of the event counted from 0, so this is event "1"; <<LAGE>> takes "100 m Freistil"
    // from it.
    row.index = 0;
    row.person = 1;
    row.club = 2;
    row.place = 3;
    row.points = 417;
    row.ageGroup = 1;
    // 300 units are three hundredths of a second, which makes the time 1:05,03.
    row.time = kSwimTimeMinute + 5 * kSwimTimeSecond + 300;
    (void)qryLoadAgeGroups(2); // as the builder loads them

    struct Case {
        const char* templ;
        int nameForm;
        std::string text;
    };
    // Three outcomes are kept apart: a known name without a value gives an empty text, an unknown
    // name vanishes ("a<<UNBEKANNT>>b" becomes "ab"), and the placeholders that are refused give
    // the error text in their place. An unclosed "<<" stays as written.
    const Case cases[] = {
        {"<<PERSON>>", 0, "Eva Name1"},
        {"<<person>>", 0, "Eva Name1"},
        {"  << Person >>  ", 0, "Eva Name1"},
        {"<<PERSON>>", 1, "Name1, Eva"},
        {"<<verein>>", 0, "SC Süd"},
        {"den <<PLATZ>>. Platz", 0, "den 3. Platz"},
        {"mit <<PUNKTE>> Punkten", 0, "mit 417 Punkten"},
        {"in der Wertung \"<<WERTUNG>>\"", 0, "in der Wertung \"AK 2010\""},
        {"<<LAGE>>", 0, "100 m Freistil"},
        {"<<WERTUNGTITEL>>", 0, "3. Sieger"},
        {"Jahrgang <<PersonJhg>>", 0, "Jahrgang 2010"},
        {"<<VEREIN_ID>>", 0, "--FEHLER in Definition--"},
        {"<<PERSON_AK>>!", 0, "--FEHLER in Definition--!"},
        {"<<LINE:1,2>>", 0, "--FEHLER in Definition--"},
        {"a<<UNBEKANNT>>b", 0, "ab"},
        {"<<WERTUNGSIEGER>>", 0, ""},
        {"<<KOMBINAME>>", 0, ""},
        {"<<SPERSON1>>", 0, ""}, // no members
        {"offen <<PLATZ", 0, "offen <<PLATZ"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(render(c.templ, row, c.nameForm), c.text) << c.templ;

    // Searched for within the text rather than compared whole, so characters around the time do
    // not matter.
    std::string time = render("<<ZEIT>>", row);
    EXPECT_NE(time.find("1:05,03"), std::string::npos) << time;
}

TEST_F(Certificates, RelayMembersPicturesAndDetailRows)
{
    events({{.key = "1"}});
    CertificateRowData row;
    row.index = 0;
    // Person 4 is renamed to a team placeholder, member 3 is missing.
    const int s = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
    dbWriteText(s, 4, PER_LAST_NAME, "Mannschaft");
    tableClose(s);
    // Drops the persons held in memory, so that the next lookup finds the new name.
    personRelease();
    // A 0 stands for a missing swimmer. Placeholder numbers count from 1, so <<SPERSON2>> is
    // members[1] and <<SPERSON3>> meets the gap.
    const std::vector<int32_t> members = {1, 2, 0, 4, 5};

    int type = 0;
    EXPECT_EQ(render("<<SPERSON2>>", row, 0, members), "Eva Name2");
    EXPECT_EQ(render("<<SPERSONJHG1>>", row, 0, members), "2010");
    EXPECT_EQ(render("<<SPERSON3>>", row, 0, members), "");
    // The list form skips the gap and the team placeholder, person 4, and goes on: 1, 2 and 5
    // remain.
    EXPECT_EQ(render("<<SPERSON>>", row, 0, members, {}, &type), "Eva Name1, Eva Name2, Eva Name5");
    EXPECT_EQ(type, CERT_FIELD_TEXT);
    // KPERSON stops at the first missing member and becomes a block.
    EXPECT_EQ(render("<<KPERSON>>", row, 0, members, {}, &type), "Eva Name1, Eva Name2");
    EXPECT_EQ(type, CERT_FIELD_MEMBERS + 2);

    EXPECT_EQ(render("<<BMP:logo.bmp>>", row, 0, {}, {}, &type), "C:\\Meet\\logo.bmp");
    // Windows reserves COM1 to COM9 as device names; "com10" is an ordinary file name and must
    // pass.
    EXPECT_EQ(render("<<BMP:com10.bmp>>", row, 0, {}, {}, &type), "C:\\Meet\\com10.bmp");
    EXPECT_EQ(type, CERT_FIELD_PICTURE);
    // A picture field consists of the path alone: the "x " before the placeholder is dropped.
    EXPECT_EQ(render("x <<bild: wappen.png>>", row, 0, {}, {}, &type), "C:\\Meet\\wappen.png");
    EXPECT_EQ(type, CERT_FIELD_WIDE_PICTURE);
    // A picture name has to be a plain file name in the meet folder. Steps upwards, drives,
    // subfolders and Windows device names are refused, the latter in any case, with an extension
    // or with a blank before it.
    for (const char* outside :
         {"<<BMP:..\\..\\secret.bmp>>", "<<BILD:C:\\x.bmp>>", "<<BMP:a/b.bmp>>", "<<BMP:COM1>>",
          "<<BILD:aux>>", "<<BMP:Con.bmp>>", "<<BMP:nul.png>>", "<<BILD:PRN>>", "<<BMP:lpt1.bmp>>",
          "<<BMP:COM9 .bmp>>", "<<BMP:CONOUT$>>"}) {
        EXPECT_EQ(render(outside, row, 0, {}, {}, &type), "--FEHLER in Definition--") << outside;
        // The kind is text, so the error message is printed as words and not opened as a picture.
        EXPECT_EQ(type, CERT_FIELD_TEXT);
    }

    std::vector<KombiDetailRow> details(2);
    details[0].eventPosition = 1;
    details[0].time = 30 * kSwimTimeSecond;
    details[0].points = 300;
    details[0].place = 2;
    details[1].eventPosition = 1;
    details[1].time = 31 * kSwimTimeSecond;
    // The template is repeated for each detail row and the lines are joined with CR LF. The second
    // row has neither place nor points, which leaves "1: /".
    EXPECT_EQ(render("<<KS_WKNR>>: <<KS_PLATZ>>/<<KS_PUNKTE>>", row, 0, {}, details, &type),
              "1: 2/300\r\n1: /");
    EXPECT_EQ(type, CERT_FIELD_DETAILS + 2);
    EXPECT_EQ(render("<<KS_ZEIT>>", row, 0, {}, {}, &type), "");
    EXPECT_EQ(type, CERT_FIELD_NONE);
}

TEST_F(Certificates, RelayGivesOneCertificatePerSwimmerOnlyWithTheOption)
{
    events({{.key = "1", .legs = 4}});
    // Gives event 1 the layout with id 1, the one written next.
    setField(1, WK_URK_DEF, "", 1);
    layout(1, {{"<<SPERSON>>", 0, 0}, {"<<VEREIN>>", 0, 15}});
    // The row of a relay names only the club. The swimmers come from the leg rows below, tied to
    // it by result number 1.
    placed("1", {{.club = 1, .person = 0, .time = 4 * kSwimTimeMinute, .place = 1}});
    writeNumberRows(TBL_WZ, "1",
                    {{{RZW_RESULT, 1}, {RZW_NUMBER, 1}, {RZW_CLUB, 1}, {RZW_PERSON, 2}},
                     {{RZW_RESULT, 1}, {RZW_NUMBER, 2}, {RZW_CLUB, 1}, {RZW_PERSON, 4}},
                     {{RZW_RESULT, 1}, {RZW_NUMBER, 3}, {RZW_CLUB, 1}, {RZW_PERSON, 6}},
                     {{RZW_RESULT, 1}, {RZW_NUMBER, 4}, {RZW_CLUB, 1}, {RZW_PERSON, 8}}});
    const std::string swimmers = "Eva Name2, Eva Name4, Eva Name6, Eva Name8";

    int32_t pages = 0;
    EXPECT_EQ(print(certificateOptions(), nullptr, &pages),
              (std::vector<std::string>{swimmers, "SV Nord", swimmers, "SV Nord", swimmers,
                                        "SV Nord", swimmers, "SV Nord"}));
    EXPECT_EQ(pages, 4);
    std::vector<int32_t> o = certificateOptions();
    o[11] = 0;
    // Without the option the one page still lists all four swimmers; only the copies go away.
    EXPECT_EQ(print(o, nullptr, &pages), (std::vector<std::string>{swimmers, "SV Nord"}));
    EXPECT_EQ(pages, 1);
}

TEST_F(Certificates, PlaceBoundsFiltersAndPrintedMarks)
{
    events({{.key = "1"}, {.key = "2"}});
    setField(1, WK_URK_DEF, "", 1);
    setField(2, WK_URK_DEF, "", 1);
    layout(1, {{"<<PLATZ>>. <<PERSON>>", 0, 0}});
    // Places, clubs and groups are mixed so that each filter below leaves a different set of rows.
    placed("1", {{.club = 2, .person = 1, .place = 1, .group = 1},
                 {.club = 1, .person = 2, .place = 2, .group = 2},
                 {.club = 2, .person = 3, .place = 3, .group = 1},
                 {.club = 1, .person = 4, .place = 4, .group = 1}});

    std::vector<int32_t> o = certificateOptions();
    o[3] = 1;
    // Both bounds are inclusive: places 1 to 3 are printed and place 4 falls out.
    o[4] = 3;
    int result = 0;
    EXPECT_EQ(print(o, &result),
              (std::vector<std::string>{"1. Eva Name1", "2. Eva Name2", "3. Eva Name3"}));
    EXPECT_EQ(result, 1);

    // Building marks nothing; the events wait for the printed job.
    EXPECT_EQ(certificateStatus(1), 0);
    // Event 2 waits too, although it has no protocol rows.
    EXPECT_EQ(certPendingEvents(), (std::vector<int32_t>{1, 2}));
    certDropPending();
    EXPECT_EQ(certMarkPrinted(), 0);
    EXPECT_EQ(certificateStatus(1), 0);

    // certFilter() hands out the stored filter itself, so the club stays set when the person is
    // added and both must then match.
    certFilter().club = 2;
    EXPECT_EQ(print(o), (std::vector<std::string>{"1. Eva Name1", "3. Eva Name3"}));
    certFilter().person = 3;
    EXPECT_EQ(print(o), (std::vector<std::string>{"3. Eva Name3"}));
    certFilter() = CertificateFilter{};
    certFilter().group = 2;
    EXPECT_EQ(print(o), (std::vector<std::string>{"2. Eva Name2"}));

    // Three builds have run since the pending events were dropped, yet each event is counted once.
    // Marking also empties the list.
    EXPECT_EQ(certMarkPrinted(), 2);
    EXPECT_EQ(certificateStatus(1), 1);
    EXPECT_EQ(certificateStatus(2), 1);
    EXPECT_TRUE(certPendingEvents().empty());
}

TEST_F(Certificates, DesignPreviewShowsTheRawTemplatesInFrames)
{
    events({{.key = "1"}});
    layout(3, {{"<<PERSON>>", 0, 0}, {"erreichte über", 10, 30}});
    std::vector<int32_t> o = certificateOptions();
    // Entry 5 chooses layout 3 and entry 6 turns the design preview on. No event is tied to that
    // layout and no protocol exists; the preview needs neither.
    o[5] = 3;
    o[6] = 1;
    int32_t pages = 0;
    EXPECT_EQ(print(o, nullptr, &pages),
              (std::vector<std::string>{"<<PERSON>>", "erreichte über"}));
    EXPECT_EQ(pages, 1);
    EXPECT_TRUE(certPendingEvents().empty());
    // The second field stands 10 mm right and 30 mm below the layout's corner
    // (50 mm, 140 mm) at 300 dpi.
    const std::vector<PageText> all = texts();
    ASSERT_EQ(all.size(), 2u);
    // Whole-number arithmetic: 60 * 3000 / 254 = 708 dots, and 170 * 3000 / 254 = 2007 for the top
    // edge, both cut off.
    EXPECT_EQ(all[1].left, (50 + 10) * 300 * 10 / 254);
    EXPECT_EQ(all[1].top, (140 + 30) * 300 * 10 / 254);
}

TEST_F(Certificates, NothingToPrintWithoutEventsOrRows)
{
    int result = -1;
    EXPECT_TRUE(print(certificateOptions(), &result).empty());
    EXPECT_EQ(result, 0);
    events({{.key = "1"}});
    layout(1, {{"<<PERSON>>", 0, 0}});
    // Events without placed results: the operator is told what certificates
    // need instead of getting a blank page.
    int32_t reason = 0;
    EXPECT_TRUE(print(certificateOptions(), &result, nullptr, &reason).empty());
    EXPECT_EQ(result, 0);
    EXPECT_EQ(reason, 26817);
    EXPECT_TRUE(certPendingEvents().empty());
}

// The default layouts are answered as written only when all five and their
// fields stand in the files, whichever append, write, flush or close fails.
TEST_F(Certificates, DefaultLayoutsAreAnsweredOnlyWhenAllWereWritten)
{
    expectBoxes = true;
    for (const bool persistent : {false, true}) {
        bool hit = true;
        // Moves the failure one file operation further with each pass, until a pass ends without
        // meeting it. The limit of 2000 keeps the loop finite.
        for (int n = 1; hit && n < 2000; ++n) {
            SCOPED_TRACE(std::to_string(n) + (persistent ? " persistent" : " once"));
            // A table not there yet (-1) holds nothing.
            const int32_t layouts = std::max(tableRecords(TBL_URKSEL, nullptr), 0);
            const int32_t fields = std::max(tableRecords(TBL_URKDEF, nullptr), 0);
            int written = 0;
            hit = withFault(n, persistent, [&] { written = certDefaultTexts(); });
            // Rows left behind by a pass that reports no success are not judged. That is why the
            // counts before the call are taken afresh each time.
            if (written == 1) {
                EXPECT_EQ(tableRecords(TBL_URKSEL, nullptr), layouts + 5);
                // The fields of the five layouts together: 7 + 7 + 9 + 10 + 6 = 39.
                EXPECT_EQ(tableRecords(TBL_URKDEF, nullptr), fields + 39);
            }
            if (!hit) {
                EXPECT_EQ(written, 1);
            }
            uiDoubleReset();
        }
    }
}

TEST_F(Certificates, DefaultLayoutsAreWrittenOnceAfterExistingFields)
{
    // A meet with one field row of its own and no layout table.
    const int s = dbOpenTable(TBL_URKDEF, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    dbWriteNumber(s, 1, URKDEF_LAYOUT, 9);
    dbWriteText(s, 1, URKDEF_TEXT, "eigenes Feld");
    tableClose(s);

    // The second opening finds the layouts in place and must add nothing: 1 own row + 39 fields
    // both times.
    for (int opening = 0; opening < 2; ++opening) {
        const int slot = certOpenLayouts();
        ASSERT_GE(slot, 0);
        EXPECT_EQ(dbRecordCount(slot), 5);
        tableClose(slot);
        EXPECT_EQ(tableRecords(TBL_URKDEF, nullptr), 1 + 39) << "opening " << opening;
    }

    CDataUrkunde* cache = cacheCertificates(true);
    ASSERT_NE(cache, nullptr);
    EXPECT_EQ(cache->LayoutCount(), 5);
    EXPECT_EQ(cache->OrphanCount(), 1); // the own row of layout 9
    const int32_t perLayout[] = {7, 7, 9, 10, 6};
    for (int32_t id = 1; id <= 5; ++id) {
        int32_t n = 0;
        // Positions count from 0 and the first one past the end gives null, so n ends as the
        // number of fields.
        while (cache->FieldOfLayout(id, n) != nullptr)
            ++n;
        EXPECT_EQ(n, perLayout[id - 1]) << "layout " << id;
    }
    const CertificateFieldItem* fifth = cache->FieldOfLayout(1, 4);
    ASSERT_NE(fifth, nullptr);
    EXPECT_STREQ(fifth->UrkText.c_str(), "in der Wertung \"<<WERTUNG>>\"");
    EXPECT_EQ(fifth->UrkY, 50);
    EXPECT_EQ(fifth->alignment, 1);   // centred
    EXPECT_EQ(cache->FontCount(), 3); // 12, 14 and 16 point
    int32_t rect[4] = {};
    EXPECT_TRUE(cache->LayoutRect(4, rect, 4));
    EXPECT_EQ(std::vector<int32_t>(rect, rect + 4), (std::vector<int32_t>{50, -150, 140, -100}));
}

} // namespace
