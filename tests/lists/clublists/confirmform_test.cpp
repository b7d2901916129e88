// The entry-confirmation form as PDF: every file a test writes is checked
// with qpdf and read back with pdftotext (each skips with a printed line
// when the tool is missing). A club with entries in several events and
// umlauts in its names, a club without entries, and a club whose 22
// entries break onto a second page beside a club of one page.
#include "lists/clublists/confirmform.h"

#include "base/files/hostpath.h"
#include "base/mem/movable.h"
#include "base/text/swimtime.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "lists/writers/pdf/pdfwriter.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/lists/outside_check.h"
#include "tests/support/ui_double.h"
#include "tests/support/textblock_scope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs of blanks as one blank, so that texts of a line read as words.
std::string words(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == ' ' && !out.empty() && out.back() == ' ')
            continue;
        out += c;
    }
    return out;
}

class ConfirmForm : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        textScope_.point(&texts_);
        std::strcpy(appText()->title1, "Bezirksmeisterschaften \"Kurzbahn\"");
    }
    void TearDown() override
    {
        memFree(appState.clubSelection);
        appState.clubSelection = nullptr;
        clubRelease();
        personRelease();
        textScope_.restore();
        EventMeet::TearDown();
    }

    AppTextBlock texts_{};
    TextBlockScope textScope_;
    std::string skipped; // why the outside check did not run

    struct Club {
        int32_t id;
        const char* name;
        int32_t code;
    };
    static void clubs(const std::vector<Club>& rows)
    {
        writeRows(TBL_WKVEREIN, nullptr, rows, [](int s, int32_t n, const Club& c) {
            dbWriteNumber(s, n, VER_ID, c.id);
            dbWriteText(s, n, VER_NAME, c.name);
            dbWriteNumber(s, n, VER_CODE, c.code);
            dbWriteText(s, n, VER_NATION, "GER");
        });
    }
    struct Person {
        int32_t id, club;
        const char *last, *first, *gender;
        int32_t year, number;
    };
    static void persons(const std::vector<Person>& rows)
    {
        writeRows(TBL_WKPERSON, nullptr, rows, [](int s, int32_t n, const Person& p) {
            dbWriteNumber(s, n, PER_ID, p.id);
            dbWriteNumber(s, n, PER_CLUB, p.club);
            dbWriteText(s, n, PER_LAST_NAME, p.last);
            dbWriteText(s, n, PER_FIRST_NAME, p.first);
            dbWriteText(s, n, PER_GENDER, p.gender);
            dbWriteNumber(s, n, PER_BIRTH_YEAR, p.year);
            dbWriteNumber(s, n, PER_NUMBER, p.number);
        });
    }
    struct Entry {
        int32_t club, person;
        std::string event;
        int32_t time;
    };
    static void entries(const std::vector<Entry>& rows)
    {
        writeRows(TBL_WKMELD, nullptr, rows, [](int s, int32_t n, const Entry& e) {
            dbWriteNumber(s, n, MEL_ID, n);
            dbWriteNumber(s, n, MEL_CLUB, e.club);
            dbWriteNumber(s, n, MEL_PERSON, e.person);
            dbWriteText(s, n, MEL_EVENT, e.event.c_str());
            dbWriteNumber(s, n, MEL_TIME, e.time);
        });
    }
    static void select(const std::vector<int32_t>& ids)
    {
        memFree(appState.clubSelection);
        appState.clubSelection = memAlloc((ids.size() + 2) * sizeof(int32_t));
        auto* values = static_cast<int32_t*>(memLock(appState.clubSelection));
        values[0] = static_cast<int32_t>(ids.size()) + 2;
        values[1] = 2;
        std::copy(ids.begin(), ids.end(), values + 2);
        memUnlock(appState.clubSelection);
    }

    // Writes the form and checks it with qpdf; the pages as pdftotext reads
    // them (empty when a tool is missing: the test then skips).
    std::vector<std::string> writeAndRead()
    {
        const std::string path = folder / "Meldebest\xE4tigung_7.pdf";
        EXPECT_EQ(pdfFormCreate(nullptr, nullptr, path.c_str()), 1);
        const std::string host = hostPath(path.c_str());
        const OutsideRun check = outsideRunOnFile("qpdf", "--check", host);
        skipped = check.why;
        if (!check.ran)
            return {};
        EXPECT_EQ(check.status, 0) << check.output;
        const OutsideRun text = outsideRunOnFile("pdftotext", "-layout -enc UTF-8", host, "-");
        skipped = text.why;
        if (!text.ran)
            return {};
        EXPECT_EQ(text.status, 0) << text.output;
        std::vector<std::string> pages;
        size_t from = 0;
        for (size_t at; (at = text.output.find('\f', from)) != std::string::npos; from = at + 1)
            pages.push_back(words(text.output.substr(from, at - from)));
        return pages;
    }
};

#define SKIP_WITHOUT_TOOLS(pages)                                                                  \
    if ((pages).empty())                                                                           \
    GTEST_SKIP() << skipped << ": outside check skipped"

TEST_F(ConfirmForm, ClubWithEntriesInSeveralEvents)
{
    EventSpec relay{"4", 1};
    relay.legs = 4;
    relay.length = 50;
    events({{"1", 1}, {"2", 1}, {"3", 2}, relay});
    clubs({{7, "SV Gr\xFCn-Wei\xDF M\xFCnchen", 1234}, {8, "Other", 1}});
    persons({{1, 7, "M\xFCller", "J\xF6rg", "M", 2010, 123456},
             {2, 7, "\xC4rger", "Zo\xEB", "W", 2011, 0},
             {3, 7, "Staffel", "1", "M", 0, 0},
             {4, 8, "Fremd", "Anna", "W", 2010, 0}});
    entries({{7, 1, "1", 653000},
             {7, 1, "3", 0x7FFFFFFF},
             {7, 2, "2", 1234500},
             {7, 3, "4", 0x7FFFFFFF},
             {8, 4, "1", 700000}});
    select({7});
    const std::vector<std::string> pages = writeAndRead();
    SKIP_WITHOUT_TOOLS(pages);
    ASSERT_EQ(pages.size(), 1u);
    const std::string& page = pages[0];
    char time[kSwimTimeTextSize];
    swimTimeToText(10, time, 653000, 1);
    const std::string expectedTexts[] = {"Meldebest\xC3\xA4tigung",
                                         "Bezirksmeisterschaften \"Kurzbahn\"",
                                         "SV Gr\xC3\xBCn-Wei\xC3\x9F M\xC3\xBCnchen",
                                         "1234",
                                         "Einzel: 3",
                                         "Staffel: 1",
                                         "M\xC3\xBCller, J\xC3\xB6rg",
                                         "123456",
                                         "\xC3\x84rger, Zo\xC3\xAB",
                                         "Staffel, 1",
                                         "ohne",
                                         time,
                                         "Blatt 1 von 1"};
    for (const std::string& expected : expectedTexts)
        EXPECT_NE(page.find(expected), std::string::npos) << expected << "\n" << page;
    EXPECT_EQ(page.find("Fremd"), std::string::npos);  // another club's entry
    EXPECT_EQ(page.find("000000"), std::string::npos); // no federation id
}

TEST_F(ConfirmForm, ClubWithoutEntriesGivesOneEmptyPage)
{
    events({{"1", 1}});
    clubs({{7, "Leer", 1}});
    select({7});
    const std::vector<std::string> pages = writeAndRead();
    SKIP_WITHOUT_TOOLS(pages);
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(pages[0].find_first_not_of(" \n"), std::string::npos) << pages[0];
}

TEST_F(ConfirmForm, TwentySecondEntryStartsTheClubsSecondPage)
{
    std::vector<EventSpec> specs;
    for (int i = 1; i <= 22; ++i)
        specs.push_back({std::to_string(i), 1});
    events(specs);
    clubs({{7, "Viele", 1}, {9, "Wenige", 2}});
    persons({{1, 7, "Lang", "Lea", "W", 2010, 0}, {2, 9, "Kurz", "Kai", "M", 2010, 0}});
    std::vector<Entry> rows;
    for (int i = 1; i <= 22; ++i)
        rows.push_back({7, 1, std::to_string(i), 0x7FFFFFFF});
    rows.push_back({9, 2, "5", 0x7FFFFFFF});
    entries(rows);
    select({7, 9});
    const std::vector<std::string> pages = writeAndRead();
    SKIP_WITHOUT_TOOLS(pages);
    ASSERT_EQ(pages.size(), 3u);
    EXPECT_NE(pages[0].find("Blatt 1 von 2"), std::string::npos) << pages[0];
    EXPECT_NE(pages[1].find("Blatt 2 von 2"), std::string::npos) << pages[1];
    // The second page names the swimmer again, with the entry of event 22.
    EXPECT_NE(pages[1].find("Lang, Lea"), std::string::npos) << pages[1];
    EXPECT_NE(pages[1].find("Viele"), std::string::npos);
    EXPECT_NE(pages[2].find("Wenige"), std::string::npos);
    EXPECT_NE(pages[2].find("Blatt 1 von 1"), std::string::npos) << pages[2];
}

TEST_F(ConfirmForm, UnwritableFileIsReported)
{
    events({{"1", 1}});
    clubs({{7, "Verein", 1}});
    select({7});
    const std::string path = folder / "fehlt\\Meldebest\xE4tigung_7.pdf";
    EXPECT_EQ(pdfFormCreate(nullptr, nullptr, path.c_str()), 0);
    ASSERT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
    EXPECT_NE(uiDoubleCalls("msgBoxFormat")[0].text.find("fehlt"), std::string::npos);
    uiDoubleReset(); // the fixture expects no other box
}

TEST(PdfWriter, WidthsAndEscapes)
{
    EXPECT_DOUBLE_EQ(pdfTextWidth(PDF_HELVETICA, 10, "A"), 6.67);
    EXPECT_DOUBLE_EQ(pdfTextWidth(PDF_HELVETICA_BOLD, 10, "A"), 7.22);
    EXPECT_DOUBLE_EQ(pdfTextWidth(PDF_HELVETICA, 10, "\xE4"), 5.56);
    PdfWriter pdf(595, 842);
    pdf.setFont(PDF_HELVETICA, 10);
    pdf.text(100, 100, PDF_ALIGN_RIGHT, "(a\\b)\xE4");
    pdf.rect(10, 10, 20, 20, true);
    const std::string bytes = pdf.bytes();
    EXPECT_EQ(bytes.rfind("%PDF-1.4", 0), 0u);
    EXPECT_NE(bytes.find("/Count 1"), std::string::npos);
    EXPECT_NE(bytes.find("/FlateDecode"), std::string::npos);
    EXPECT_EQ(bytes.substr(bytes.size() - 6), "%%EOF\n");
}

} // namespace
