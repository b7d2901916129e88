// The club lists over a small meet: receipts with the fee in words and
// labels on their sheets, the entry-fee list from the summed entry fees,
// participants with and without starts, the medal tables, the club result
// list and the entry-list form.
#include "base/appstate.h"
#include "base/files/files.h"
#include "data/meet/dialogshared.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qryprotocols.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "engine/kombidef.h"
#include "lists/clublists/clublistdlg.h"
#include "lists/clublists/clublists.h"
#include "lists/clublists/dmsforms.h"
#include "lists/clublists/dmsjforms.h"
#include "lists/core/fixedmetrics.h"
#include "lists/core/pagestore.h"
#include "lists/writers/listlines.h"
#include "tests/data/queries/club_selection.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/lists/lines_fixture.h"
#include "tests/support/pagestore_reader.h"
#include "tests/support/textblock_scope.h"

#include <algorithm>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <variant>
#include <vector>

namespace {

using Field = std::pair<int, std::variant<int32_t, std::string>>;
using Row = std::vector<Field>;

// Runs the club list builders over a meet of three clubs and compares what they print. Tests write
// table rows, choose clubs or settings where the list needs them, and then send a builder through
// exportLines(), which yields lines of text, or storeRun(), which yields the records of a page
// store. Small readers such as texts(), byPage(), leftOf() and crossAt() turn those records into
// cells, pages and positions. The club selection, the text block, the temporary folder and the
// competition type are application-wide state, so whoever sets them has to set them back. Further
// tests check the page settings and dialog rules without building a list, and a derived fixture
// adds a youth team meet.
class ClubLists : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        // The application keeps a bare pointer to the folder name, so the string lives in the
        // fixture for as long as the test runs.
        temp_ = folder.path();
        appState.sysInfo.tempFolder = temp_.data();
        // Starts from an empty block, so the title below is the only text set in it.
        texts_ = AppTextBlock{};
        std::strcpy(texts_.title1, "Bezirksmeisterschaften 2026");
        textScope_.point(&texts_);
        listLinesReset();
    }
    void TearDown() override
    {
        // The selection belongs to the application and not to the meet; left in place it would
        // choose clubs in the next test.
        clearClubSelection();
        (void)qryLoadAgeGroups(0);
        personRelease();
        clubRelease();
        listLinesReset();
        textScope_.restore();
        // Cleared because temp_ goes away with the fixture and the pointer would then lead
        // nowhere.
        appState.sysInfo.tempFolder = nullptr;
        EventMeet::TearDown();
    }

    static void write(int code, const char* key, const std::vector<Row>& rows)
    {
        // Rows go in behind those already in the table: the youth meet writes persons 13 and 14 in
        // a second call and still finds 11 and 12.
        writeRowsFrom(code, key, 0, rows, [code](int s, int32_t n, const Row& row) {
            (void)dbGoOrAppend(s, n);
            // The type held by the variant decides how a field is written: a number directly, a
            // text through the writer that also takes the table code.
            for (const auto& [field, value] : row) {
                if (const int32_t* v = std::get_if<int32_t>(&value))
                    dbWriteNumber(s, n, field, *v);
                else
                    dbWriteFieldText(s, code, n, field, std::get<std::string>(value).c_str(), 0);
            }
        });
        // Clubs and persons read before this write are dropped from memory, so the builders see
        // the new rows.
        clubRelease();
        personRelease();
    }

    // Three clubs: SV Alpha (1), SC Beta (2), TV Gamma (3) with persons.
    static void clubsAndPersons()
    {
        // Alpha is stored first, but in name order Beta comes before it. The fees cover three
        // cases: Alpha has paid exactly, Beta 5.50 too much, and Gamma has neither a payment nor a
        // contact.
        write(TBL_WKVEREIN, nullptr,
              {{{VER_ID, 1},
                {VER_NAME, "SV Alpha"},
                {VER_CONTACT, "Anna Alt"},
                {VER_ADDRESS, "Bahnweg 1"},
                {VER_POSTCODE, "12345"},
                {VER_ADDRESS_TOWN, "Adorf"},
                {VER_FEE, "123.45"},
                {VER_PAYMENT, "123.45"}},
               {{VER_ID, 2},
                {VER_NAME, "SC Beta"},
                {VER_CONTACT, "Bert Berg"},
                {VER_FEE, "20.00"},
                {VER_PAYMENT, "25.50"}},
               {{VER_ID, 3}, {VER_NAME, "TV Gamma"}, {VER_FEE, "7.50"}}});
        // Two swimmers for Alpha, one for Beta and none for Gamma. The first digit of an id is the
        // club, which makes the expected rows easier to follow.
        write(TBL_WKPERSON, nullptr,
              {{{PER_ID, 11},
                {PER_CLUB, 1},
                {PER_LAST_NAME, "Adler"},
                {PER_FIRST_NAME, "Ida"},
                {PER_GENDER, "W"},
                {PER_BIRTH_YEAR, 2010}},
               {{PER_ID, 12},
                {PER_CLUB, 1},
                {PER_LAST_NAME, "Berger"},
                {PER_FIRST_NAME, "Tom"},
                {PER_GENDER, "M"},
                {PER_BIRTH_YEAR, 2011}},
               {{PER_ID, 21},
                {PER_CLUB, 2},
                {PER_LAST_NAME, "Cramer"},
                {PER_FIRST_NAME, "Lea"},
                {PER_GENDER, "W"},
                {PER_BIRTH_YEAR, 2009}}});
    }

    // A text export of the list into a file of the test folder; the lines.
    std::vector<std::string> exportLines(int32_t listId, int (*builder)(ListContext&, const void*),
                                         const int32_t* options, int* result = nullptr)
    {
        // Takes any builder of the shared signature, runs it in text mode into "list.txt" and
        // returns the lines without their trailing blanks.
        ListContext ctx;
        ctx.listId = listId;
        ctx.outputMode = LOM_TEXT;
        ctx.runKind = LRK_EXPORT;
        ctx.printRight = 120;
        ctx.printBottom = 60;
        ctx.fonts.assign(6, ListFontSlot{nullptr, 1});
        ctx.exportFile = fileOpenOrCreate((folder / "list.txt").c_str(), kFileCreate);
        // Not an ASSERT, because the function returns a value and gtest allows ASSERT only in void
        // functions.
        EXPECT_GE(ctx.exportFile, 0);
        const int r = builder(ctx, options);
        if (result)
            *result = r;
        (void)fileClose(ctx.exportFile);
        // The handle is closed, so the context must not carry its number any further.
        ctx.exportFile = -1;
        std::vector<std::string> lines = crlfLines(folder.read("list.txt"));
        // A line of blanks alone becomes empty: the search then gives npos, and npos + 1 wraps
        // round to 0, which erases from the start.
        for (std::string& line : lines)
            line.erase(line.find_last_not_of(' ') + 1);
        return lines;
    }

    // A page-store run on an A4 device at 300 dpi with six fonts; the
    // builder's result, the reason it named for an empty list (when asked)
    // and the records.
    std::vector<PageRecordRead> storeRun(int32_t listId, int (*builder)(ListContext&, const void*),
                                         const int32_t* options, int* result = nullptr,
                                         int fonts = 6, int32_t* emptyReason = nullptr)
    {
        // The device is a local that the context only points to, so both end with this function.
        // What comes back are records read from the file.
        ListContext ctx;
        ListFixedDevice device{ListFixedDevice::a4(300)};
        ctx.device = &device;
        ctx.listId = listId;
        setWholePage(ctx, device);
        // The number of fonts is a parameter because the youth forms are run with seven.
        ctx.fonts.assign(fonts, ListFontSlot{nullptr, 40});
        EXPECT_EQ(pageStoreOpen(ctx), 1);
        const int r = builder(ctx, options);
        if (result)
            *result = r;
        if (emptyReason)
            *emptyReason = ctx.emptyReason;
        // Closed before the file is read, and discarded only after reading; the other way round
        // there would be nothing left to compare.
        pageStoreClose(ctx);
        // The store file lies in the temporary folder, which SetUp has pointed at the test folder.
        PageStoreRead read = pageStoreReadFile(folder / "dsl.dsl");
        EXPECT_TRUE(read.ok) << read.problem;
        pageStoreDiscard(ctx);
        return read.records;
    }

    static std::vector<std::string> texts(const std::vector<PageRecordRead>& records)
    {
        // Cells in the order in which they were stored. The length of a text stands at byte 20 of
        // the record and its characters begin at byte 24.
        std::vector<std::string> out;
        for (const PageRecordRead& r : records)
            if (r.kind == PAGE_TEXT_RECT)
                out.push_back(r.text(24, static_cast<size_t>(r.i16(20))));
        return out;
    }
    static int pages(const std::vector<PageRecordRead>& records)
    {
        // One PAGE_BEGIN record opens a page, so counting these counts the pages.
        return static_cast<int>(std::count_if(records.begin(), records.end(),
                                              [](const auto& r) { return r.kind == PAGE_BEGIN; }));
    }
    static bool has(const std::vector<std::string>& lines, const std::string& text)
    {
        // Compares whole cells: "1012" is found only when a cell holds exactly that, not as part
        // of a longer text.
        return std::find(lines.begin(), lines.end(), text) != lines.end();
    }
    // The first line that begins with prefix, "" when none.
    static std::string lineOf(const std::vector<std::string>& lines, const std::string& prefix)
    {
        for (const std::string& line : lines)
            if (line.rfind(prefix, 0) == 0)
                return line;
        return "";
    }
    // The blank-separated words of a line.
    static std::vector<std::string> words(const std::string& line)
    {
        std::vector<std::string> out;
        size_t at = 0;
        // After the last word at is npos; a search from there finds nothing and ends the loop.
        while ((at = line.find_first_not_of(' ', at)) != std::string::npos) {
            // No blank after the last word gives npos, and substr then takes the rest of the line.
            const size_t end = line.find(' ', at);
            out.push_back(line.substr(at, end == std::string::npos ? end : end - at));
            at = end;
        }
        return out;
    }

  private:
    std::string temp_;
    AppTextBlock texts_;
    TextBlockScope textScope_;
};

TEST_F(ClubLists, ReceiptSpellsTheFeeAndNamesTheChosenContent)
{
    clubsAndPersons();
    // The numbers of the receipt list hold its settings: the purpose under 15630, the town under
    // 15631, and the value of 15630 chooses what the receipt names as payer.
    ASSERT_EQ(meetSetText(15630, 'T', "Meldegeld Bezirk"), 1);
    ASSERT_EQ(meetSetText(15631, 'T', "Adorf"), 1);
    ASSERT_EQ(meetSetValue(15630, 2), 1); // club and contact
    int result = 0;
    const auto records = storeRun(15630, listBuildLabels, nullptr, &result);
    EXPECT_EQ(result, 1);
    const auto t = texts(records);
    // The whole amount is spelled digit by digit and the cents are left out: 123.45 becomes one,
    // two, three, 20.00 two and zero, 7.50 seven.
    EXPECT_TRUE(has(t, "--- Eins - Zwei - Drei ---"));
    EXPECT_TRUE(has(t, "--- 123.45 ---"));
    EXPECT_TRUE(has(t, "--- Zwei - Null ---"));
    EXPECT_TRUE(has(t, "--- Sieben ---"));
    EXPECT_TRUE(has(t, "SV Alpha - Anna Alt"));
    EXPECT_TRUE(has(t, "Meldegeld Bezirk"));
    EXPECT_TRUE(has(t, "Adorf"));
    // One for each club, Gamma included, although it has paid nothing so far. The heights add up
    // exactly: 15 + 3 * 94 = 297 mm.
    EXPECT_EQ(std::count(t.begin(), t.end(), "Quittung"), 3);
    // Three receipts of 94 mm fill an A4 page below the 15 mm top margin.
    EXPECT_EQ(pages(records), 1);
}

TEST_F(ClubLists, LabelsCarryTheSenderAndTheAddress)
{
    clubsAndPersons();
    // The two sender lines, stored under two neighbouring setting numbers.
    ASSERT_EQ(meetSetText(15625, 'T', "SV Nord e.V."), 1);
    ASSERT_EQ(meetSetText(15626, 'T', "Postfach 7"), 1);
    const auto t = texts(storeRun(15625, listBuildLabels, nullptr));
    // Clubs in name order, each label under the two sender lines.
    const std::vector<std::string> first(t.begin(), t.begin() + 4);
    EXPECT_EQ(first,
              (std::vector<std::string>{"SV Nord e.V.", "Postfach 7", "SC Beta", "Bert Berg"}));
    const auto alpha = std::find(t.begin(), t.end(), "SV Alpha");
    // Two texts must stand before the club name, or the range from alpha - 2 would begin ahead of
    // the first element.
    ASSERT_GE(alpha - t.begin(), 2);
    // Says that Alpha is at position 4 or later, behind the four texts of Beta's label. It also
    // keeps Alpha from being part of that first label.
    ASSERT_LE(t.end() - alpha, static_cast<long>(t.size()) - 4);
    EXPECT_EQ(std::vector<std::string>(alpha - 2, alpha + 4),
              (std::vector<std::string>{"SV Nord e.V.", "Postfach 7", "SV Alpha", "Anna Alt",
                                        "Bahnweg 1", "12345 Adorf"}));
    EXPECT_TRUE(has(t, "TV Gamma"));
}

TEST_F(ClubLists, LabelPageDefaultsReplaceOnlyTheGenericValues)
{
    struct Case {
        // The third member is the expected answer: 1 when a page was written and 0 when there was
        // nothing to do. A failed write, tried below, answers -1.
        int32_t list;
        std::vector<int32_t> stored; // empty: nothing stored
        int written;
        std::vector<int32_t> expected;
    };
    // The first two show an unset page and a stored generic page being replaced, the third a page
    // of the operator's own that stays. List 15620 is no label list and is left alone; reading it
    // yields the generic page 20, 15, 15, 15, 0 although nothing is stored.
    const Case cases[] = {
        {15625, {}, 1, {60, 85, 10, 50, 1}},
        {15630, {20, 15, 15, 15, 0}, 1, {15, 180, 10, 94, 1}},
        {15630, {10, 170, 10, 90, 1}, 0, {10, 170, 10, 90, 1}},
        {15620, {}, 0, {20, 15, 15, 15, 0}},
    };
    for (const Case& c : cases) {
        if (!c.stored.empty()) {
            ASSERT_EQ(meetSetIntList(c.list, 'B', c.stored.data(), 5), 1);
        }
        // The cases share one meet, so list 15630 has to be set anew for its second case; by then
        // it holds the page written by the first.
        EXPECT_EQ(listPrepareLabelPage(c.list), c.written) << c.list;
        std::vector<int32_t> now(5);
        (void)meetGetIntList(c.list, 'B', now.data(), 5);
        EXPECT_EQ(now, c.expected) << c.list;
    }
    fileTestDiskFullAfter(0);
    EXPECT_EQ(listPrepareLabelPage(15625), 0); // written before: nothing to write
    const int32_t generic[5] = {20, 15, 15, 15, 0};
    // Lifts the simulated full disk for a moment, so that the generic page can be stored again and
    // there is something to replace.
    fileTestDiskFullAfter(-1);
    ASSERT_EQ(meetSetIntList(15625, 'B', generic, 5), 1);
    fileTestDiskFullAfter(0);
    // Now a page has to be written and cannot be, which must be told apart from the 0 for nothing
    // to do.
    EXPECT_EQ(listPrepareLabelPage(15625), -1);
    fileTestDiskFullAfter(-1);
}

TEST_F(ClubLists, FeeListShowsSummedFeesAndTheDifference)
{
    events({{.key = "1"}, {.key = "2"}});
    setField(1, WK_MGELD, "5.00");
    setField(2, WK_MGELD, "7.50");
    clubsAndPersons();
    // The third entry has MEL_CHECK set and is left out of the sum: Alpha owes 5.00 + 7.50 =
    // 12.50, not 17.50.
    write(TBL_WKMELD, nullptr,
          {{{MEL_CLUB, 1}, {MEL_PERSON, 11}, {MEL_EVENT, "1"}},
           {{MEL_CLUB, 1}, {MEL_PERSON, 12}, {MEL_EVENT, "2"}},
           {{MEL_CLUB, 1}, {MEL_PERSON, 12}, {MEL_EVENT, "1"}, {MEL_CHECK, 1}},
           {{MEL_CLUB, 2}, {MEL_PERSON, 21}, {MEL_EVENT, "2"}}});
    // Has to run before the export, because the list prints the fee stored with the club. It
    // replaces Alpha's 123.45 and sets Gamma, which has no entries, to 0.00.
    ASSERT_EQ(qrySumClubEntryFees(), 1);
    const auto lines = exportLines(15620, listBuildClubAddresses, nullptr);
    // Alpha 5.00 + 7.50, paid 123.45; Beta 7.50, paid 25.50; Gamma none.
    EXPECT_EQ(words(lineOf(lines, " SC Beta")),
              (std::vector<std::string>{"SC", "Beta", "7.50", "25.50", "-18.00"}));
    // The last column is the fee minus the payment, so an overpaid club is negative: 12.50 -
    // 123.45 = -110.95.
    EXPECT_EQ(words(lineOf(lines, " SV Alpha")),
              (std::vector<std::string>{"SV", "Alpha", "12.50", "123.45", "-110.95"}));
    // No payment and no difference are left blank instead of being printed as zero; just the fee
    // shows its 0.00.
    EXPECT_EQ(words(lineOf(lines, " TV Gamma")), (std::vector<std::string>{"TV", "Gamma", "0.00"}));
    // Clubs in name order under the column heading.
    const auto beta = std::find(lines.begin(), lines.end(), lineOf(lines, " SC Beta"));
    const auto alpha = std::find(lines.begin(), lines.end(), lineOf(lines, " SV Alpha"));
    EXPECT_LT(beta, alpha);
    // The lines of this list begin with a blank, the heading included, and the prefixes searched
    // for here have to carry it.
    EXPECT_FALSE(lineOf(lines, " Verein").empty());
}

TEST_F(ClubLists, FeeListOfAPaidClubHasAnEmptyDifference)
{
    clubsAndPersons();
    // No summing this time, so the fees stand as clubsAndPersons() wrote them.
    const auto lines = exportLines(15620, listBuildClubAddresses, nullptr);
    // 123.45 owed and 123.45 paid: the difference is zero and its column stays empty, which leaves
    // four words.
    EXPECT_EQ(words(lineOf(lines, " SV Alpha")),
              (std::vector<std::string>{"SV", "Alpha", "123.45", "123.45"}));
    EXPECT_EQ(words(lineOf(lines, " SC Beta")).back(), "-5.50");
    // The same builder serves the address list; the list id decides which columns come. Its club
    // lines begin without a blank.
    const auto addresses = exportLines(15615, listBuildClubAddresses, nullptr);
    EXPECT_EQ(
        words(lineOf(addresses, "SV Alpha")),
        (std::vector<std::string>{"SV", "Alpha", "Anna", "Alt", "Bahnweg", "1", "12345", "Adorf"}));
}

TEST_F(ClubLists, ListsWithoutDataBuildNothing)
{
    // Starts at -1, so a 0 afterwards can only come from the builder.
    int result = -1;
    EXPECT_EQ(exportLines(15620, listBuildClubAddresses, nullptr, &result).size(), 0u);
    EXPECT_EQ(result, 0);
    // Club 1 is selected although the meet has no clubs at all. The lists below must cope with a
    // selection that leads to nothing.
    selectClubs({1});
    (void)exportLines(15635, listBuildParticipants, nullptr, &result);
    EXPECT_EQ(result, 0);
    (void)exportLines(15500, listBuildClubLists, nullptr, &result);
    EXPECT_EQ(result, 0);
    (void)exportLines(15100, listBuildClubLists, nullptr, &result);
    EXPECT_EQ(result, 0);
    const auto medals = exportLines(15540, listBuildMedalTable, nullptr, &result);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(lineOf(medals, "Vereine:").empty());
}

TEST_F(ClubLists, ListsFromProtocolsOrStartListsSayWhyTheyAreEmpty)
{
    // Without a reason the preview would open on a blank page.
    const struct {
        int32_t listId;
        int (*builder)(ListContext&, const void*);
        int32_t reason;
    } cases[] = {{15500, listBuildClubLists, 26818},   {15510, listBuildClubLists, 26818},
                 {15610, listBuildClubLists, 26819},   {15520, listBuildEnmOverview, 26818},
                 {15525, listBuildEnmOverview, 26818}, {15540, listBuildMedalTable, 26834}};
    for (const auto& c : cases) {
        // A fresh context for each list, so that a reason cannot be carried over from the one
        // before. No export file is opened either: these runs are expected to end with a reason
        // and not with output.
        ListContext ctx;
        ctx.listId = c.listId;
        ctx.outputMode = LOM_TEXT;
        ctx.runKind = LRK_EXPORT;
        const int32_t options[kListOptionsCount] = {};
        EXPECT_EQ(c.builder(ctx, options), 0) << c.listId;
        EXPECT_EQ(ctx.emptyReason, c.reason) << c.listId;
    }
}

// A meet without medals opened a blank preview of the medal table without a
// word: no page comes, and the reason the driver shows instead is named.
TEST_F(ClubLists, MedalTableWithoutMedalsHasNoPageAndSaysWhy)
{
    // Clubs and persons are there, so the missing medals are the one cause for the empty table.
    clubsAndPersons();
    int result = -1;
    int32_t reason = 0;
    EXPECT_EQ(pages(storeRun(15540, listBuildMedalTable, nullptr, &result, 6, &reason)), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(reason, 26834);
    // A table with a medal has its page and no reason.
    write(TBL_WKALLMED, nullptr,
          {{{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_PLACE, 1}, {MED_COUNT, 1}},
           {{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_CLUB, 1}, {MED_PLACE, 1}, {MED_COUNT, 1}}});
    // Set back, so that the 26834 of the first run cannot be taken for an answer of the second.
    reason = 0;
    EXPECT_EQ(pages(storeRun(15540, listBuildMedalTable, nullptr, &result, 6, &reason)), 1);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(reason, 0);
}

TEST_F(ClubLists, ParticipantsWithoutStartsShowTwoDashes)
{
    events({{.key = "1"}, {.key = "2"}});
    clubsAndPersons();
    // Two starts for Adler, one for Cramer and none for Berger, who is the person under test.
    write(TBL_WKMELD, nullptr,
          {{{MEL_CLUB, 1}, {MEL_PERSON, 11}, {MEL_EVENT, "1"}},
           {{MEL_CLUB, 1}, {MEL_PERSON, 11}, {MEL_EVENT, "2"}},
           {{MEL_CLUB, 2}, {MEL_PERSON, 21}, {MEL_EVENT, "2"}}});
    selectClubs({1, 2});
    int32_t options[24] = {};
    const auto some = exportLines(15635, listBuildParticipants, options);
    // The last word is the number of starts. The dash stands by itself between name and gender,
    // and so counts as a word of its own.
    EXPECT_EQ(words(lineOf(some, "  Adler")),
              (std::vector<std::string>{"Adler,", "Ida", "-", "W", "2010", "2"}));
    EXPECT_TRUE(lineOf(some, "  Berger").empty());
    EXPECT_FALSE(lineOf(some, "SC Beta").empty());
    // Entry 6 asks for all persons. Berger then gets a line, with "--" where the others have their
    // number of starts.
    options[6] = 1;
    const auto all = exportLines(15635, listBuildParticipants, options);
    EXPECT_EQ(words(lineOf(all, "  Berger")),
              (std::vector<std::string>{"Berger,", "Tom", "-", "M", "2011", "--"}));
    EXPECT_FALSE(lineOf(all, " Name,Vorname").empty());
}

TEST_F(ClubLists, MedalTableCountsGoldSilverBronzeInOrderWithSums)
{
    clubsAndPersons();
    // Stored order as the medal table keeps it: Beta (2 gold) before Alpha
    // (1 gold, 3 silver); Gamma has only a place outside the table.
    write(TBL_WKALLMED, nullptr,
          {{{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_PLACE, 3}, {MED_COUNT, 3}},
           {{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_CLUB, 2}, {MED_PLACE, 1}, {MED_COUNT, 2}},
           {{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_CLUB, 2}, {MED_PLACE, 3}, {MED_COUNT, 1}},
           {{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_CLUB, 1}, {MED_PLACE, 1}, {MED_COUNT, 1}},
           {{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_CLUB, 1}, {MED_PLACE, 2}, {MED_COUNT, 3}},
           {{MED_TYPE, 1}, {MED_GENDER, 1}, {MED_CLUB, 3}, {MED_PLACE, 5}, {MED_COUNT, 1}}});
    ASSERT_EQ(meetSetText(15540, 'T', "Pokalwertung"), 1);
    const auto lines = exportLines(15540, listBuildMedalTable, nullptr);
    EXPECT_FALSE(lineOf(lines, "Vereine: Pokalwertung").empty());
    const std::vector<std::string> head = words(lineOf(lines, " Verein"));
    // Checked first, because the next line takes four words from the heading.
    ASSERT_GE(head.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + 4),
              (std::vector<std::string>{"Verein", "1", "2", "3"}));
    const std::string beta = lineOf(lines, " SC Beta");
    const std::string alpha = lineOf(lines, " SV Alpha");
    // Beta has no silver and the column stays blank, so the words alone cannot show that the 1 is
    // bronze. The positions compared below settle that.
    EXPECT_EQ(words(beta), (std::vector<std::string>{"SC", "Beta", "2", "1"}));
    EXPECT_EQ(words(alpha), (std::vector<std::string>{"SV", "Alpha", "1", "3"}));
    // The counts stand in the columns of their places.
    EXPECT_EQ(beta.find('1'), lineOf(lines, " Verein").find('3'));
    // Takes the first "3" in the line, which is the silver count, and the heading's "2"; both must
    // begin at the same character.
    EXPECT_EQ(alpha.find('3'), lineOf(lines, " Verein").find('2'));
    EXPECT_LT(std::find(lines.begin(), lines.end(), beta),
              std::find(lines.begin(), lines.end(), alpha));
    EXPECT_TRUE(lineOf(lines, " TV Gamma").empty());
    // The columns added up: gold 2 + 1, silver 3, bronze 1. Gamma's fifth place goes into none of
    // them.
    EXPECT_EQ(words(lineOf(lines, " Summe:")), (std::vector<std::string>{"Summe:", "3", "3", "1"}));
    EXPECT_TRUE(lineOf(lines, "Personen:").empty());
}

TEST_F(ClubLists, ClubResultsReadPlacesAndEveryDisqualificationAlike)
{
    events({{.key = "1"}, {.key = "2", .stroke = 3}});
    clubsAndPersons();
    // The time 612300 is in ten-thousandths of a second: 61.23 seconds, printed as 1:01,23.
    // Berger's disqualification carries a remark here, while the one in event 2 has none; both
    // must read the same.
    write(TBL_WP, "1",
          {{{PRO_EVENT, "1"},
            {PRO_RES, 1},
            {PRO_CLUB, 1},
            {PRO_PERSON, 11},
            {PRO_PLACE, 2},
            {PRO_TIME, 612300}},
           {{PRO_EVENT, "1"},
            {PRO_RES, 2},
            {PRO_CLUB, 1},
            {PRO_PERSON, 12},
            {PRO_TYPE, 2},
            {PRO_DQ_REMARK, 4}},
           {{PRO_EVENT, "1"}, {PRO_RES, 3}, {PRO_CLUB, 2}, {PRO_PERSON, 21}, {PRO_TYPE, 1}}});
    write(TBL_WP, "2",
          {{{PRO_EVENT, "2"}, {PRO_RES, 4}, {PRO_CLUB, 1}, {PRO_PERSON, 11}, {PRO_TYPE, 2}},
           {{PRO_EVENT, "2"}, {PRO_RES, 5}, {PRO_CLUB, 1}, {PRO_PERSON, 12}, {PRO_TYPE, 5}}});
    // Only Alpha is chosen, so Beta's row in the same protocol must not show up.
    selectClubs({1});
    int32_t options[24] = {};
    options[2] = 1;
    const auto lines = exportLines(15500, listBuildClubLists, options);
    EXPECT_FALSE(lineOf(lines, "SV Alpha").empty());
    EXPECT_TRUE(lineOf(lines, "SC Beta").empty());
    std::vector<std::string> results;
    for (const std::string& line : lines)
        if (line.find("100 ") != std::string::npos)
            results.push_back(words(line).back());
    // These are the last words of the lines, so "2. Platz" leaves "Platz". Type 2 becomes "disq."
    // with or without a remark, and type 5 becomes "a.K.".
    EXPECT_EQ(results, (std::vector<std::string>{"Platz", "disq.", "disq.", "a.K."}));
    EXPECT_NE(lineOf(lines, "  1: 100").find("1:01,23"), std::string::npos);
}

TEST_F(ClubLists, ClubResultsStartEveryClubOnANewPage)
{
    events({{.key = "1"}});
    clubsAndPersons();
    // Two results for Alpha and one for Beta, few enough that a page break can only come from the
    // change of club.
    write(TBL_WP, "1",
          {{{PRO_EVENT, "1"}, {PRO_RES, 1}, {PRO_CLUB, 1}, {PRO_PERSON, 11}, {PRO_PLACE, 1}},
           {{PRO_EVENT, "1"}, {PRO_RES, 2}, {PRO_CLUB, 1}, {PRO_PERSON, 12}, {PRO_PLACE, 2}},
           {{PRO_EVENT, "1"}, {PRO_RES, 3}, {PRO_CLUB, 2}, {PRO_PERSON, 21}, {PRO_PLACE, 3}}});
    const auto records = storeRun(15500, listBuildClubLists, nullptr);
    std::vector<int> numbers;
    // The page number is the first 16-bit value of a PAGE_BEGIN record.
    for (const PageRecordRead& r : records)
        if (r.kind == PAGE_BEGIN)
            numbers.push_back(r.i16(0));
    EXPECT_EQ(numbers, (std::vector<int>{1, 1})); // counted per club
    const auto t = texts(records);
    EXPECT_TRUE(has(t, "SC Beta"));
    EXPECT_TRUE(has(t, "1. Platz"));
}

TEST_F(ClubLists, EntryFormCountsSinglesAndRelaysPerClub)
{
    // Four legs make event 2 a relay, and its entry is counted apart from the singles.
    events({{.key = "1", .wsv = "100F"}, {.key = "2", .legs = 4, .length = 50, .wsv = "4x50F"}});
    clubsAndPersons();
    // Berger has a single and a relay entry. The single has MEL_CHECK set and still counts among
    // the two here, unlike in the fee sum. Adler's 655000 is 65.5 seconds, printed as 1:05,50.
    write(TBL_WKMELD, nullptr,
          {{{MEL_CLUB, 1}, {MEL_PERSON, 11}, {MEL_EVENT, "1"}, {MEL_TIME, 655000}},
           {{MEL_CLUB, 1}, {MEL_PERSON, 12}, {MEL_EVENT, "1"}, {MEL_CHECK, 1}},
           {{MEL_CLUB, 1}, {MEL_PERSON, 12}, {MEL_EVENT, "2"}}});
    selectClubs({1});
    const auto lines = exportLines(15605, listBuildEntryForms, nullptr);
    // Satisfied by the heading with or without a leading blank; it fails when neither form is
    // there.
    EXPECT_FALSE(lineOf(lines, "MELDELISTE").empty() && lineOf(lines, " MELDELISTE").empty());
    const auto count = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Anzahl Meldungen") != std::string::npos;
    });
    // The iterator is read in the next check, so the test has to stop here when the line is
    // missing.
    ASSERT_NE(count, lines.end());
    EXPECT_NE(count->find("2 Einzel,  1 Staffel"), std::string::npos) << *count;
    const std::string adler = lineOf(lines, "1");
    EXPECT_NE(adler.find("Adler, Ida"), std::string::npos) << adler;
    EXPECT_NE(adler.find("1:05,50"), std::string::npos) << adler;
    const auto berger = std::find_if(lines.begin(), lines.end(), [](const std::string& l) {
        return l.find("Berger") != std::string::npos;
    });
    ASSERT_NE(berger, lines.end());
    // Berger's entry has no time, which gives "ohne", and has MEL_CHECK set.
    EXPECT_NE(berger->find("ohne *"), std::string::npos) << *berger;
}

} // namespace

namespace {

// Needs a meet folder and its settings but no events or clubs, and so does not build on ClubLists.
class ClubListDialogRules : public MeetFolderTest {
  protected:
    static std::vector<int32_t> page(int32_t listId)
    {
        // A page setting is five numbers. The last is the orientation, with 1 for portrait and 2
        // for landscape.
        std::vector<int32_t> values(5);
        (void)meetGetIntList(listId, 'B', values.data(), 5);
        return values;
    }
};

TEST_F(ClubListDialogRules, KindsOfTheCommandsAndTheirControls)
{
    // Runs parallel to kinds below. The last two are not commands of this dialog and fall back to
    // kind 0.
    const int32_t commands[] = {15605, 15610, 15615, 15620, 15625, 15630, 15635, 15600, 15700};
    const int kinds[] = {0, 1, 2, 3, 4, 5, 6, 0, 0};
    for (size_t i = 0; i < std::size(commands); ++i) {
        EXPECT_EQ(clubListKind(commands[i]), kinds[i]) << commands[i];
        // The way back works for the seven real commands. The two strangers come back as 15605,
        // the command of kind 0.
        EXPECT_EQ(clubListId(kinds[i]), i < 7 ? commands[i] : 15605);
    }
    EXPECT_EQ(clubListControlsOf(1), (std::vector<int>{3151, 3153}));
    EXPECT_EQ(clubListControlsOf(6), (std::vector<int>{3155}));
    EXPECT_TRUE(clubListControlsOf(0).empty());
    // Every control a kind shows is hidden when another kind is laid out;
    // the alphabetical sort box is never shown.
    const std::vector<int>& optional = clubListOptionalControls();
    // The check covers each kind against the same list of optional controls, so a control added to
    // one kind but not to that list is reported by its number.
    for (int kind = 0; kind <= 6; ++kind)
        for (int item : clubListControlsOf(kind)) {
            EXPECT_NE(std::find(optional.begin(), optional.end(), item), optional.end()) << item;
            EXPECT_NE(item, 3152);
        }
}

TEST_F(ClubListDialogRules, FormPagesKeepWhatTheOperatorSet)
{
    struct Case {
        bool resultList;
        std::vector<int32_t> stored; // empty: nothing stored
        int32_t list;
        std::vector<int32_t> expected;
    };
    // The two lists judge the same page differently. The result list keeps portrait and takes its
    // landscape default for orientation 0, while the other keeps 0, gives portrait its own default
    // and turns the unknown 3 into landscape.
    const Case cases[] = {
        {true, {30, 30, 30, 30, 1}, 15331, {30, 30, 30, 30, 1}}, // portrait kept
        {true, {30, 30, 30, 30, 0}, 15331, {12, 12, 20, 12, 2}},
        {true, {}, 15331, {12, 12, 20, 12, 2}},
        {false, {30, 30, 30, 30, 1}, 15330, {25, 20, 20, 15, 0}},
        {false, {30, 30, 30, 30, 0}, 15330, {30, 30, 30, 30, 0}},
        {false, {30, 30, 30, 30, 3}, 15330, {12, 12, 20, 12, 2}},
    };
    for (const Case& c : cases) {
        if (!c.stored.empty()) {
            ASSERT_EQ(meetSetIntList(c.list, 'B', c.stored.data(), 5), 1);
        }
        EXPECT_EQ(dmsFormsListId(c.resultList), c.list);
        EXPECT_EQ(dmsFormsPreparePage(c.resultList), 1);
        EXPECT_EQ(page(c.list), c.expected) << c.list << " " << c.stored.size();
    }
    EXPECT_EQ(dmsjFormsPreparePage(), 1);
    EXPECT_EQ(page(15340), (std::vector<int32_t>{20, 15, 12, 12, 1}));
    // A landscape page with narrow margins is a choice of the operator and stays as it is.
    const int32_t landscape[5] = {5, 5, 5, 5, 2};
    ASSERT_EQ(meetSetIntList(15540, 'B', landscape, 5), 1);
    EXPECT_EQ(medalTablePreparePage(), 1);
    EXPECT_EQ(page(15540), (std::vector<int32_t>{5, 5, 5, 5, 2}));
    // 7 is no orientation, so this page has to be replaced, which gives the full disk below a
    // write to refuse.
    const int32_t bad[5] = {5, 5, 5, 5, 7};
    ASSERT_EQ(meetSetIntList(15540, 'B', bad, 5), 1);
    // A page that the meet settings do not take is said so.
    fileTestDiskFullAfter(0);
    EXPECT_EQ(medalTablePreparePage(), 0);
    EXPECT_EQ(dmsjFormsPreparePage(), 1); // nothing to write
    fileTestDiskFullAfter(-1);
    // The refused page is still waiting to be replaced: with room on the disk the same call now
    // writes the landscape default.
    EXPECT_EQ(medalTablePreparePage(), 1);
    EXPECT_EQ(page(15540), (std::vector<int32_t>{12, 12, 20, 12, 2}));
}

} // namespace

namespace {

// The seventeen individual events of a team championship, in a mixed order.
std::vector<EventSpec> teamEvents()
{
    // Length in metres, stroke number and short name; the short name is what the headings are made
    // from.
    struct E {
        int length;
        int stroke;
        const char* wsv;
    };
    // The position in this list becomes the event key. Tests below write protocols for "2", "4"
    // and "6", which are 1500 F, 100 F and 50 F, so a new entry belongs at the end.
    const E events[] = {{400, 5, "400 L W"}, {1500, 1, "1500 F W"}, {50, 4, "50 S W"},
                        {100, 1, "100 F W"}, {200, 3, "200 B W"},   {50, 1, "50 F W"},
                        {100, 2, "100 R W"}, {200, 1, "200 F W"},   {50, 3, "50 B W"},
                        {100, 4, "100 S W"}, {400, 1, "400 F W"},   {100, 3, "100 B W"},
                        {50, 2, "50 R W"},   {200, 2, "200 R W"},   {200, 4, "200 S W"},
                        {100, 5, "100 L W"}, {200, 5, "200 L W"}};
    std::vector<EventSpec> specs;
    int key = 0;
    for (const E& e : events)
        specs.push_back(EventSpec{
            .key = std::to_string(++key), .length = e.length, .stroke = e.stroke, .wsv = e.wsv});
    return specs;
}

TEST_F(ClubLists, TeamFormOfSeventeenEventsHasTheFixedHeadings)
{
    events(teamEvents());
    // Ordered by stroke (F, B, R, S, L) and then by length, whatever the order of the events. The
    // meet has 1500 F and no 800 F, yet the heading reads "800 F", the column both distances
    // share.
    EXPECT_EQ(dmsCollectEventHeadings(kDmsMaxHeadings),
              (std::vector<std::string>{"50 F", "100 F", "200 F", "400 F", "800 F", "50 B", "100 B",
                                        "200 B", "50 R", "100 R", "200 R", "50 S", "100 S", "200 S",
                                        "100 L", "200 L", "400 L"}));
    // The argument is an upper limit: the headings stop at three although seventeen events are
    // there.
    EXPECT_EQ(dmsCollectEventHeadings(3).size(), 3u);
}

TEST_F(ClubLists, TeamResultListShowsPointsStatusAndTotals)
{
    events(teamEvents());
    clubsAndPersons();
    // Set by hand and set back at the end, since the fixture's TearDown leaves it alone.
    appState.competitionType = 1;
    // Adler: 1500 F (event 2) 612 points, 100 F (event 4) disqualified.
    write(TBL_WP, "2",
          {{{PRO_EVENT, "2"},
            {PRO_RES, 1},
            {PRO_CLUB, 1},
            {PRO_PERSON, 11},
            {PRO_POINT, 612},
            {PRO_TIME, 10 * 600000 + 5 * 10000}}});
    // Adler is disqualified and has no points; Berger brings the other 400.
    write(TBL_WP, "4",
          {{{PRO_EVENT, "4"}, {PRO_RES, 2}, {PRO_CLUB, 1}, {PRO_PERSON, 11}, {PRO_TYPE, 2}},
           {{PRO_EVENT, "4"}, {PRO_RES, 3}, {PRO_CLUB, 1}, {PRO_PERSON, 12}, {PRO_POINT, 400}}});
    int result = 0;
    const auto records = storeRun(15331, listBuildDmsForms, nullptr, &result);
    EXPECT_EQ(result, 1);
    const auto t = texts(records);
    EXPECT_TRUE(has(t, "Deutscher Mannschaftswettbewerb Schwimmen (DMS)"));
    EXPECT_TRUE(has(t, "800 F/ 1500 F"));
    // 10 * 600000 + 5 * 10000: a minute is 600000 units and a second 10000.
    EXPECT_TRUE(has(t, "10:05,00"));
    EXPECT_TRUE(has(t, "612 /1"));
    EXPECT_TRUE(has(t, "Dq."));
    EXPECT_TRUE(has(t, "0  /1"));
    EXPECT_TRUE(has(t, "( 2 )")); // Adler's two results
    // 612 + 400 = 1012; the disqualified swim adds nothing.
    EXPECT_TRUE(has(t, "1012"));  // the team's points
    // Fourteen swimmer rows per page: the two swimmers and twelve empty ones.
    EXPECT_EQ(std::count(t.begin(), t.end(), "Zeit"), 14);
    EXPECT_EQ(pages(records), 1);
    appState.competitionType = 0;
}

// Millimetres in device units of the 300-dpi test device.
int32_t mm300(int32_t n)
{
    // Multiplied before dividing, to stay in whole numbers; dividing by 254 with a factor of 10 is
    // dividing by 25.4. The result is cut off: 4 mm give 47 and 297 mm give 3507.
    return n * 300 * 10 / 254;
}

// The records of each page (those after each PageBegin).
std::vector<std::vector<PageRecordRead>> byPage(const std::vector<PageRecordRead>& records)
{
    // Anything ahead of the first PAGE_BEGIN belongs to no page and is dropped. The PAGE_BEGIN
    // records themselves are not kept.
    std::vector<std::vector<PageRecordRead>> pages;
    for (const PageRecordRead& r : records) {
        if (r.kind == PAGE_BEGIN)
            pages.emplace_back();
        else if (!pages.empty())
            pages.back().push_back(r);
    }
    return pages;
}

// The left edge of the first cell with the text; -1 when none.
int32_t leftOf(const std::vector<PageRecordRead>& records, const std::string& text)
{
    // Compares the whole cell, like has(), and takes the left edge from the first four bytes of
    // the record.
    for (const PageRecordRead& r : records)
        if (r.kind == PAGE_TEXT_RECT && r.text(24, static_cast<size_t>(r.i16(20))) == text)
            return r.i32(0);
    return -1;
}

// Whether a 4 mm cross (a diagonal) starts at x (within the rounding of
// millimetres to device units).
bool crossAt(const std::vector<PageRecordRead>& records, int32_t x)
{
    // A line record holds x of both ends and then y of both ends, 16 bits each. A width of 4 mm
    // with two different heights tells a stroke of the cross from a ruled horizontal line.
    return std::any_of(records.begin(), records.end(), [&](const PageRecordRead& r) {
        return r.kind == PAGE_LINE && std::abs(r.i16(0) - x) <= 1 &&
               std::abs(r.i16(2) - r.i16(0) - mm300(4)) <= 1 && r.i16(4) != r.i16(6);
    });
}

// The lowest edge that a cell or line of the records reaches.
int32_t lowestEdge(const std::vector<PageRecordRead>& records)
{
    // An empty page gives 0. For a text it is the lower edge of its cell at byte 12, for a line
    // the lower of its two ends.
    int32_t lowest = 0;
    for (const PageRecordRead& r : records) {
        if (r.kind == PAGE_TEXT_RECT)
            lowest = std::max(lowest, r.i32(12));
        else if (r.kind == PAGE_LINE)
            lowest = std::max<int32_t>(lowest, std::max(r.i16(4), r.i16(6)));
    }
    return lowest;
}

TEST_F(ClubLists, TeamSheetListsEachSwimmersResultsUnderTheClubsHeader)
{
    events(teamEvents());
    clubsAndPersons();
    appState.competitionType = 1;
    // The title setting of list 15330 is what appears as "Bezirksliga" in the header.
    ASSERT_EQ(meetSetText(15330, 'T', "Bezirksliga"), 1);
    ASSERT_EQ(meetSetValue(15331, 1), 1); // the final
    // Adler: 1500 F 612 points, 100 F disqualified; Berger 100 F 400
    // points; Cramer of the second club 50 F 300 points.
    write(TBL_WP, "2",
          {{{PRO_EVENT, "2"},
            {PRO_RES, 1},
            {PRO_CLUB, 1},
            {PRO_PERSON, 11},
            {PRO_POINT, 612},
            {PRO_TIME, 10 * 600000 + 5 * 10000}}});
    write(TBL_WP, "4",
          {{{PRO_EVENT, "4"}, {PRO_RES, 2}, {PRO_CLUB, 1}, {PRO_PERSON, 11}, {PRO_TYPE, 2}},
           {{PRO_EVENT, "4"}, {PRO_RES, 3}, {PRO_CLUB, 1}, {PRO_PERSON, 12}, {PRO_POINT, 400}}});
    write(TBL_WP, "6",
          {{{PRO_EVENT, "6"}, {PRO_RES, 4}, {PRO_CLUB, 2}, {PRO_PERSON, 21}, {PRO_POINT, 300}}});
    int result = 0;
    const auto records = storeRun(15330, listBuildDmsForms, nullptr, &result);
    EXPECT_EQ(result, 1);
    // Split by page, so that a text can be tied to the sheet of one club; over all records it
    // would not show on which it stands.
    const auto sheets = byPage(records);
    ASSERT_EQ(sheets.size(), 2u); // one page per club, in the clubs' name order

    // Beta sorts before Alpha, so Alpha's sheet is the second one although the club is stored
    // first.
    const auto t = texts(sheets[1]);
    for (const char* heading : {"Deutscher Mannschaftswettbewerb Schwimmen (DMS)", "Lfd. Nr.",
                                "Reg-Nr.", "Wettkampfergebnisse", "Gesamtpunkte der Mannschaft:",
                                "Bezirksliga", "SV Alpha", "Anna Alt"})
        EXPECT_TRUE(has(t, heading)) << heading;
    // Adler's block lists its results in event order: 1500 F, then the
    // disqualified 100 F with "--" for its points; the block's sum 612.
    const auto at1500 = std::find(t.begin(), t.end(), "1500 F W");
    // The following checks step on from this cell, so the test cannot go on without it.
    ASSERT_NE(at1500, t.end());
    // The cells of a result follow one another as event, time and points. The next result begins
    // four cells after the first.
    EXPECT_EQ(*(at1500 + 1), "10:05,00");
    EXPECT_EQ(*(at1500 + 2), "612");
    EXPECT_EQ(*(at1500 + 4), "100 F W");
    EXPECT_EQ(*(at1500 + 5), "Dq.");
    EXPECT_EQ(*(at1500 + 6), "--");
    // The block's sum comes straight after its last result: 612 and nothing for the disqualified
    // swim.
    EXPECT_EQ(*(at1500 + 7), "612");
    EXPECT_TRUE(has(t, "1012")); // the team's points
    // "Mannschaft:" belongs to the short header of a continued sheet and must be absent where the
    // full header stands.
    EXPECT_FALSE(has(t, "Mannschaft:"));
    // The cross stands in the box before "Endkampf" (8 mm to its left).
    EXPECT_TRUE(crossAt(sheets[1], leftOf(sheets[1], "Endkampf") - mm300(8)));
    // The other box stays empty, so the cross follows the setting and is not simply drawn in both.
    EXPECT_FALSE(crossAt(sheets[1], leftOf(sheets[1], "Vorkampf") - mm300(8)));
    // The other club has a page of its own with the full header.
    const auto second = texts(sheets[0]);
    EXPECT_TRUE(has(second, "SC Beta"));
    EXPECT_TRUE(has(second, "Lfd. Nr."));
    EXPECT_TRUE(has(second, "300"));
    EXPECT_FALSE(has(second, "Adler"));
    appState.competitionType = 0;
}

TEST_F(ClubLists, TeamSheetContinuesOnPagesWithTheShortHeader)
{
    events(teamEvents());
    clubsAndPersons();
    appState.competitionType = 1;
    ASSERT_EQ(meetSetValue(15333, 1), 1); // no address data
    // Eight swimmers of SV Alpha with one 50 F each.
    std::vector<Row> persons, results;
    // Persons 101 to 108, each with 100 points. Eight blocks are more than one sheet holds and
    // force a continuation.
    for (int32_t i = 1; i <= 8; ++i) {
        persons.push_back({{PER_ID, 100 + i},
                           {PER_CLUB, 1},
                           {PER_LAST_NAME, "Schwimmer" + std::to_string(i)},
                           {PER_GENDER, "M"}});
        results.push_back({{PRO_EVENT, "6"},
                           {PRO_RES, i},
                           {PRO_CLUB, 1},
                           {PRO_PERSON, 100 + i},
                           {PRO_POINT, 100}});
    }
    // Joins the persons already there. Adler and Berger have no results in this meet and bring no
    // points.
    write(TBL_WKPERSON, nullptr, persons);
    write(TBL_WP, "6", results);
    const auto records = storeRun(15330, listBuildDmsForms, nullptr);
    const auto sheets = byPage(records);
    // Two pages are needed for the checks below; how many there are in all is left open.
    ASSERT_GE(sheets.size(), 2u);
    const auto first = texts(sheets[0]);
    // The label stays on the form for filling in by hand; only the name behind it is left out.
    EXPECT_TRUE(has(first, "Ansprechpartner:"));
    EXPECT_FALSE(has(first, "Anna Alt"));
    EXPECT_TRUE(has(first, "Fortsetzung auf nächster Seite"));
    const auto later = texts(sheets[1]);
    EXPECT_TRUE(has(later, "Mannschaft:"));
    EXPECT_FALSE(has(later, "Ansprechpartner:"));
    EXPECT_TRUE(has(later, "Lfd. Nr."));
    // The total of 8 * 100 points is looked for on the last page, wherever that falls.
    EXPECT_TRUE(has(texts(sheets.back()), "800")); // the team's points
    // Every page keeps within the sheet: empty blocks fill only the room
    // that is left.
    for (const auto& sheet : sheets)
        EXPECT_LE(lowestEdge(sheet), mm300(297));
    appState.competitionType = 0;
}

} // namespace

namespace {

// A youth team meet: relays of 4 x 50 m freestyle, breaststroke and
// backstroke, two teams in one combined ranking.
class YouthForms : public ClubLists {
  protected:
    void SetUp() override
    {
        ClubLists::SetUp();
        // Stroke 1 is freestyle, 3 breaststroke and 2 backstroke. The events stand in another
        // order than the stroke numbers, so a column has to be found by stroke.
        events({{.key = "1", .legs = 4, .length = 50, .stroke = 1, .wsv = "4*50 F W"},
                {.key = "2", .legs = 4, .length = 50, .stroke = 3, .wsv = "4*50 B W"},
                {.key = "3", .legs = 4, .length = 50, .stroke = 2, .wsv = "4*50 R W"}});
        clubsAndPersons();
        // Persons 90 and 91 stand for teams. Their last name is the club's name with a number, and
        // the "2." expected on the first sheet matches "SV Alpha 2".
        write(TBL_WKPERSON, nullptr,
              {{{PER_ID, 13}, {PER_CLUB, 1}, {PER_LAST_NAME, "Dorn"}, {PER_FIRST_NAME, "Mia"}},
               {{PER_ID, 14}, {PER_CLUB, 1}, {PER_LAST_NAME, "Eck"}, {PER_FIRST_NAME, "Pia"}},
               {{PER_ID, 90}, {PER_CLUB, 1}, {PER_LAST_NAME, "SV Alpha 2"}},
               {{PER_ID, 91}, {PER_CLUB, 2}, {PER_LAST_NAME, "SC Beta 1"}}});
        write(TBL_WKAK, nullptr,
              {{{AK_ID, 5}, {AK_TEXT, "Jugend E"}, {AK_FIRST_YEAR, 8}},
               {{AK_ID, 6}, {AK_TEXT, "Jugend A"}, {AK_FIRST_YEAR, 16}}});
        // Defines the ranking over events 1, 2 and 3. The rows of the ranking itself follow in the
        // table with the key "001000".
        write(TBL_WKWKOM, nullptr, {{{2, 2}, {8, "DMSJ"}, {9, "1,2,3"}}});
        // Two teams; the swims of the first are stored breaststroke first,
        // and one swim names an event that does not exist.
        write(TBL_K, "001000",
              {{{KOR_POINTS, 2}},
               {{KOR_ID, 1},
                {KOR_CLUB, 1},
                {KOR_PERSON, 90},
                {KOR_PLACE, 1},
                {KOR_AGE_GROUP, 5},
                {KOR_TIME, 3 * 600000}},
               {{KOR_ID, 2},
                {KOR_CLUB, 2},
                {KOR_PERSON, 91},
                {KOR_PLACE, 2},
                {KOR_AGE_GROUP, 6},
                {KOR_TIME, 4 * 600000}},
               {{KOR_ID, 10}, {KOR_POSI, 1}, {KOR_WHERE, "2"}, {KOR_RESULT, 7}, {KOR_TIME, 600000}},
               {{KOR_ID, 11},
                {KOR_POSI, 1},
                {KOR_WHERE, "1"},
                {KOR_RESULT, 3},
                {KOR_TIME, 2 * 600000}},
               {{KOR_ID, 12},
                {KOR_POSI, 1},
                {KOR_WHERE, "9"},
                {KOR_RESULT, 8},
                {KOR_TIME, 5 * 600000}},
               {{KOR_ID, 13},
                {KOR_POSI, 2},
                {KOR_WHERE, "1"},
                {KOR_RESULT, 4},
                {KOR_TIME, 4 * 600000}}});
        // The legs: freestyle 11, 12, 13, 14; breaststroke 12 (whose time
        // is the swim's), 11.
        write(TBL_WZ, "1",
              {{{RZW_RESULT, 3}, {RZW_NUMBER, 1}, {RZW_PERSON, 11}, {RZW_TIME, 310000}},
               {{RZW_RESULT, 3}, {RZW_NUMBER, 2}, {RZW_PERSON, 12}, {RZW_TIME, 320000}},
               {{RZW_RESULT, 3}, {RZW_NUMBER, 3}, {RZW_PERSON, 13}, {RZW_TIME, 330000}},
               {{RZW_RESULT, 3}, {RZW_NUMBER, 4}, {RZW_PERSON, 14}, {RZW_TIME, 340000}},
               {{RZW_RESULT, 4}, {RZW_NUMBER, 1}, {RZW_PERSON, 21}, {RZW_TIME, 350000}}});
        // The first leg carries 600000, the same as the whole swim, so that time must not be
        // printed a second time as a leg.
        write(TBL_WZ, "2",
              {{{RZW_RESULT, 7}, {RZW_NUMBER, 1}, {RZW_PERSON, 12}, {RZW_TIME, 600000}},
               {{RZW_RESULT, 7}, {RZW_NUMBER, 2}, {RZW_PERSON, 11}, {RZW_TIME, 360000}}});
        ASSERT_EQ(meetSetText(15340, 'T', "Bezirksliga"), 1);
        appState.competitionType = 2;
    }
    void TearDown() override
    {
        appState.competitionType = 0;
        // The definitions are held in memory apart from the tables and would otherwise reach the
        // next test's meet.
        kombiFreeDefinitions();
        ClubLists::TearDown();
    }
};

TEST_F(YouthForms, EachTeamGetsASheetWithItsSwimmersAndRelaysPlacedByStroke)
{
    int result = 0;
    // The last argument asks for seven fonts instead of the usual six.
    const auto records = storeRun(15340, listBuildDmsjForms, nullptr, &result, 7);
    EXPECT_EQ(result, 1);
    const auto sheets = byPage(records);
    ASSERT_EQ(sheets.size(), 2u);
    const auto& sheet = sheets[0];
    const auto t = texts(sheet);
    for (const char* heading : {"Deutscher Schwimm-Verband e.V.", "Melde- und Ergebnisbogen",
                                "Meldender Verein:", "DMSJ-Wettbewerb:", "Teiln.-", "Reg.-Nr.",
                                "Freistil:", "Schmetterling:", "Gesamtzeit der Mannschaft:",
                                "SV Alpha", "Bezirksliga", "2.", "Anna Alt"})
        EXPECT_TRUE(has(t, heading)) << heading;
    // The swimmers in order of their first leg, freestyle first.
    const auto adler = std::find(t.begin(), t.end(), "Adler");
    ASSERT_NE(adler, t.end());
    EXPECT_EQ(*(adler + 1), "Ida");
    const auto berger = std::find(t.begin(), t.end(), "Berger");
    ASSERT_NE(berger, t.end());
    // The breaststroke swim is stored first and begins with Berger. Adler still leads, because
    // freestyle comes first and Adler swam its first leg.
    EXPECT_LT(adler, berger);
    EXPECT_TRUE(has(t, "Eck"));

    // Class E: its labels, no hint beside the classes, the cross in its
    // box; the team swam the women's events.
    const int32_t left = leftOf(sheet, "Teiln.-") - mm300(1);
    EXPECT_TRUE(has(t, "mixed"));
    EXPECT_TRUE(has(t, "Jugend E"));
    // One hint remains on this sheet, while the sheet of class A below has two.
    EXPECT_EQ(std::count(t.begin(), t.end(), "(Zutreffendes bitte ankreuzen)"), 1);
    // Positions count from the left edge of the form, found above from the cell "Teiln.-", which
    // begins 1 mm inside it.
    EXPECT_TRUE(crossAt(sheet, left + mm300(120)));
    EXPECT_TRUE(crossAt(sheet, left + mm300(38)));

    // The swims stand in their stroke's columns, whatever their order.
    EXPECT_EQ(leftOf(sheet, "2:00,00"), left + mm300(32));
    // The breaststroke time is 91 mm from the edge and the freestyle time 32 mm, although
    // breaststroke comes first in the ranking table.
    EXPECT_EQ(leftOf(sheet, "1:00,00"), left + mm300(91));
    EXPECT_EQ(std::count(t.begin(), t.end(), "1:00,00"), 1); // the first leg's time once
    // Leg times are in the same unit as the swims: 310000 is 31 seconds, and 360000 below is 36.
    EXPECT_TRUE(has(t, "0:31,00"));
    EXPECT_TRUE(has(t, "0:36,00"));
    EXPECT_TRUE(has(t, "04.)"));
    EXPECT_FALSE(has(t, "5:00,00")); // the swim of an unknown event
    EXPECT_TRUE(has(t, "3:00,00"));  // the team's time

    // Class A on the second sheet: the hint, no "Jugend E".
    const auto second = texts(sheets[1]);
    EXPECT_TRUE(has(second, "SC Beta"));
    EXPECT_FALSE(has(second, "Jugend E"));
    EXPECT_FALSE(has(second, "mixed"));
    EXPECT_EQ(std::count(second.begin(), second.end(), "(Zutreffendes bitte ankreuzen)"), 2);
    // Reuses the edge measured on the first sheet, as both sheets share one form. Another class
    // puts its cross elsewhere, here 10 mm in.
    EXPECT_TRUE(crossAt(sheets[1], left + mm300(10)));
}

TEST_F(YouthForms, SuppressedAddressesKeepTheirLabels)
{
    // Stored as a text "1", unlike the switch of the other team form, which is a number.
    ASSERT_EQ(meetSetText(15342, 'T', "1"), 1);
    const auto t = texts(byPage(storeRun(15340, listBuildDmsjForms, nullptr, nullptr, 7))[0]);
    EXPECT_TRUE(has(t, "Ansprechpartner:"));
    EXPECT_TRUE(has(t, "PLZ/Ort:"));
    EXPECT_FALSE(has(t, "Anna Alt"));
    EXPECT_FALSE(has(t, "Bahnweg 1"));
}

// Forms of a meet without teams opened a blank preview without a word: with
// no team in the ranking, and with no ranking at all, no page comes and the
// reason the driver shows instead is named.
TEST_F(YouthForms, NothingWithoutARankingOrInTheExports)
{
    // The ranking is complete at this point. The empty result therefore comes from the text
    // export, which these forms do not serve.
    int result = -1;
    EXPECT_TRUE(exportLines(15340, listBuildDmsjForms, nullptr, &result).empty());
    EXPECT_EQ(result, 0);
    int32_t reason = 0;
    // Takes away the ranking's rows and leaves its definition, so the form is still defined but
    // has no teams.
    dbDeleteTableFiles(TBL_K, "001000");
    EXPECT_EQ(pages(storeRun(15340, listBuildDmsjForms, nullptr, &result, 7, &reason)), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(reason, 26835);
    dbDeleteTableFiles(TBL_WKWKOM, "wkwkom");
    // The definitions already read would outlive their deleted table, and the run would then
    // repeat the case before it.
    kombiFreeDefinitions();
    // Cleared, so that the reason checked below was set by this run.
    reason = 0;
    EXPECT_EQ(pages(storeRun(15340, listBuildDmsjForms, nullptr, &result, 7, &reason)), 0);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(reason, 26835);
}

} // namespace

namespace {

TEST_F(ClubLists, ClubStartListShowsHeatsListRowsAndWithdrawals)
{
    events({{.key = "1"}, {.key = "2"}});
    clubsAndPersons();
    // Event 1 is seeded: heat 2 lane 4, and a withdrawn start; event 2 has
    // only its entry list.
    write(TBL_WR, "1",
          {{{RES_ID, 1},
            {RES_CLUB, 1},
            {RES_PERSON, 11},
            {RES_HEAT, 2},
            {RES_LANE, 4},
            {RES_ENTRY_TIME, 655000},
            {RES_EVENT, "1"}},
           {{RES_ID, 2},
            {RES_CLUB, 1},
            {RES_PERSON, 12},
            {RES_HEAT, 9990},
            {RES_LANE, 1},
            {RES_EVENT, "1"}}});
    // Event 2 has no heats yet, so its line can only give the position in the entry list, 3.
    write(TBL_WM, "2", {{{MLI_CLUB, 1}, {MLI_PERSON, 11}, {MLI_PLACE, 3}}});
    selectClubs({1});
    const auto lines = exportLines(15610, listBuildClubLists, nullptr);
    std::vector<std::vector<std::string>> rows;
    // Keeps the lines that begin with an event number and cuts them after "Freistil", which is 8
    // characters long. What is left is the time and the place in the meet.
    for (const std::string& line : lines)
        if (line.rfind("  1:", 0) == 0 || line.rfind("  2:", 0) == 0)
            rows.push_back(words(line.substr(line.find("Freistil") + 8)));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"1:05,50", "Lauf:", "2", "Bahn:", "4"}));
    // The row of event 2 comes between the two of event 1: the list goes swimmer by swimmer,
    // Adler's starts first and then Berger's. "ohne" stands for the entry time that is missing.
    EXPECT_EQ(rows[1], (std::vector<std::string>{"ohne", "Liste:", "Pos.:", "3"}));
    // Heat 9990 marks a withdrawn start. It prints as "Abm." and its stored lane 1 is not shown.
    EXPECT_EQ(rows[2], (std::vector<std::string>{"ohne", "Abm."}));
}

} // namespace
