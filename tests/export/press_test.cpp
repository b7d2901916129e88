// The press information: places 1 to 3 per age group with ties, the open
// and the year rankings, the TAB and blank-formatted text forms with a
// relay's swimmers, the short RTF form read back by unrtf, and every event
// selected afterwards.
#include "export/press.h"

#include "tests/data/number_rows.h"
#include "tests/lists/outside_check.h"
#include "tests/lists/startlist_fixture.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the press export against a small meet and compares the written file, the proposed file name
// and the state of the events. The fixture writes results through protocol() into the tables that
// expPressInfo reads, and a queued answer of the file dialog double decides where the text lands.
// Its second argument picks the ranking (0 the open one, 1 the year ranking) and its third the
// form. The answer must be queued before the export runs, and TearDown fails a test that leaves
// one unused.
struct Pro {
    // Times count ten-thousandths of a second: 623400 is 62.34 s and is printed as "1:02,34".
    int32_t result, club, person, ageGroup, time, place;
};

class PressInfo : public StartListMeet {
  protected:
    void SetUp() override
    {
        // The base fixture has to be set up first, as the rows below go into its meet; the doubles
        // are then emptied so that call 0 is the test's own.
        StartListMeet::SetUp();
        fileDialogDoubleReset();
        uiDoubleReset();
        events({{"1", 100, 1, 1}, {"2", 50, 1, 1, 1, 0, 4}, {"3", 200, 3, 1}});
        clubs({{1, "SV Nord"}, {2, "SC Süd"}});
        persons({{10, 1, "Meier", "Anna"},
                 {11, 2, "Bauer", "Eva"},
                 {12, 1, "Graf", "Ida"},
                 {13, 1, "Kurz", "Lea"},
                 {14, 1, "Lang", "Mia"}});
        // The pair's second number serves as first and last year alike: 0 to 0 makes the open
        // group, 2010 to 2010 a single year.
        writeRows(TBL_WKAK, nullptr, std::vector<std::pair<int32_t, int32_t>>{{1, 0}, {2, 2010}},
                  [](int s, int32_t n, const auto& row) {
                      dbWriteNumber(s, n, AK_ID, row.first);
                      dbWriteText(s, n, AK_TEXT, row.first == 1 ? "Offen" : "Jahrgang 2010");
                      dbWriteNumber(s, n, AK_FIRST_YEAR, row.second);
                      dbWriteNumber(s, n, AK_LAST_YEAR, row.second);
                  });
        // Places are stored, not worked out from the times. Result 5 with place 4 must drop out,
        // and result 6 puts Anna Meier into the year group as well.
        protocol("1", {{1, 1, 10, 1, 623400, 1},
                       {2, 2, 11, 1, 650000, 2},
                       {3, 1, 12, 1, 660000, 3},
                       {4, 1, 13, 1, 660000, 3}, // a tie on place 3
                       {5, 1, 14, 1, 670000, 4},
                       {6, 1, 10, 2, 623400, 1}});
        protocol("2", {{1, 1, 12, 1, 1500000, 1}});
        // The swimmers of relay result 1 by position: Ida, Anna, Lea, Mia, which is the order the
        // relay line must show.
        writeNumberRows(TBL_WZ, "2",
                        {{{RZW_RESULT, 1}, {RZW_NUMBER, 1}, {RZW_PERSON, 12}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 2}, {RZW_PERSON, 10}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 3}, {RZW_PERSON, 13}},
                         {{RZW_RESULT, 1}, {RZW_NUMBER, 4}, {RZW_PERSON, 14}}});
    }
    void TearDown() override
    {
        EXPECT_EQ(fileDialogDoublePending(), 0);
        StartListMeet::TearDown();
    }
    static void protocol(const char* key, const std::vector<Pro>& rows)
    {
        std::vector<NumberRow> table;
        for (const Pro& r : rows)
            table.push_back({{PRO_RES, r.result},
                             {PRO_CLUB, r.club},
                             {PRO_PERSON, r.person},
                             {PRO_AGE_GROUP, r.ageGroup},
                             {PRO_TIME, r.time},
                             {PRO_PLACE, r.place}});
        writeNumberRows(TBL_WP, key, table);
    }
    // Takes the heading from evlEventText itself, so the tests pin where a heading stands, not its
    // wording.
    static std::string title(int32_t index)
    {
        char text[256] = "";
        (void)evlEventText(index, 2, text, sizeof text);
        return text;
    }
};

TEST_F(PressInfo, OpenRankingAsTabTextWithTiesAndRelaySwimmers)
{
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "p.txt").c_str());
    EXPECT_EQ(expPressInfo(nullptr, 0, PRESS_TEXT_TAB), 1);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    // The recorded name is the proposal, compared by its ending only; the text itself goes to the
    // answered "p.txt".
    EXPECT_EQ(fileDialogDoubleCalls()[0].file.substr(fileDialogDoubleCalls()[0].file.size() - 10),
              "presse.txt");
    // Event "3" has no results and gets no heading. In the relay the club takes the name column
    // and person 12 the club's.
    const std::vector<std::string> expected = {
        "",
        title(0),
        "",
        "Offen",
        "",
        "1.\tAnna Meier\t2010\tSV Nord\t1:02,34",
        "2.\tEva Bauer\t2010\tSC Süd\t1:05,00",
        "3.\tIda Graf\t2010\tSV Nord\t1:06,00",
        "3.\tLea Kurz\t2010\tSV Nord\t1:06,00",
        "",
        title(1),
        "",
        "Offen",
        "",
        "1.\tSV Nord\t2010\tIda Graf\t2:30,00",
        "\t  Ida Graf, Anna Meier, Lea Kurz, Mia Lang",
    };
    EXPECT_EQ(crlfLines(folder.read("p.txt")), expected);
    // The third event must be selected too, although it added nothing to the text.
    EvlLocked events;
    ASSERT_TRUE(events.ok());
    for (const EventRow& e : events)
        EXPECT_EQ(e.selected, 1) << e.key;
}

TEST_F(PressInfo, YearRankingWithBlanksAndTheRelayLine)
{
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "p.txt").c_str());
    EXPECT_EQ(expPressInfo(nullptr, 1, PRESS_TEXT_BLANKS), 1);
    EXPECT_EQ(fileDialogDoubleCalls()[0].file.substr(fileDialogDoubleCalls()[0].file.size() - 12),
              "presse_j.txt");
    char line[256];
    // The padding counts: 4 characters for the place, 32 for the name, then year and club, so the
    // time starts after 75 characters.
    std::snprintf(line, sizeof line, "%2d. %-32s %4s %-32s %s", 1, "Anna Meier", "2010", "SV Nord",
                  "1:02,34");
    EXPECT_EQ(crlfLines(folder.read("p.txt")),
              (std::vector<std::string>{"", title(0), "", "Jahrgang 2010", "", line}));
}

TEST_F(PressInfo, NothingToWriteAsksNothing)
{
    // Six rows replace the six from SetUp, all with place 4, just beyond the limit of 3; the relay
    // gets place 0, below the first.
    protocol("1", std::vector<Pro>(6, Pro{1, 1, 10, 1, 623400, 4}));
    protocol("2", {{1, 1, 12, 1, 1500000, 0}});
    // No answer is queued, and the result is still 1, so 1 alone does not prove that a file was
    // written.
    EXPECT_EQ(expPressInfo(nullptr, 0, PRESS_RTF), 1);
    EXPECT_TRUE(fileDialogDoubleCalls().empty());
}

TEST_F(PressInfo, ShortRtfRunsTheAgeGroupOnInOneParagraph)
{
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "p.rtf").c_str());
    EXPECT_EQ(expPressInfo(nullptr, 0, PRESS_RTF_SHORT), 1);
    const std::string rtf = folder.read("p.rtf");
    // The first entry has no separator; each later one brings its comma inside its own RTF group,
    // as the next check shows for place 2.
    EXPECT_NE(rtf.find("{\\b 1. Anna Meier 1:02,34} (2010, SV Nord)}"), std::string::npos) << rtf;
    EXPECT_NE(rtf.find("{, {\\b 2. Eva Bauer 1:05,00}"), std::string::npos) << rtf;
    // RTF gives font sizes in half points, so this is 8 point.
    EXPECT_NE(rtf.find("\\fs16"), std::string::npos);
    EXPECT_EQ(rtf.back(), '\n');
    // The checks on the raw text stand before this, so they count even where unrtf cannot run.
    const OutsideRun run = outsideCheck("unrtf", "--text", rtf, ".rtf");
    SKIP_UNLESS_RAN(run);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_NE(run.output.find("1. Anna Meier 1:02,34 (2010, SV Nord), 2. Eva Bauer 1:05,00"),
              std::string::npos)
        << run.output;
}

// A text in code page 1252 comes out as itself in both RTF forms: no letter
// is taken as an OEM one ("S\xe1nchez" never turns into "S\xdfnchez").
TEST_F(PressInfo, RtfFormsKeepEveryLetter)
{
    // A hex escape takes in every hex digit that follows; these names work because "n" and "r" are
    // none. A letter from a to f there would need a split literal.
    persons({{10, 1, "S\xe1nchez", "Ana"},
             {11, 2, "\xd8rsted", "Eva"},
             {12, 1, "Graf", "Ida"},
             {13, 1, "Kurz", "Lea"},
             {14, 1, "Lang", "Mia"}});
    for (const int form : {PRESS_RTF, PRESS_RTF_SHORT}) {
        SCOPED_TRACE(form);
        // Each export uses up one answer, so it is queued anew for each form.
        fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "p.rtf").c_str());
        EXPECT_EQ(expPressInfo(nullptr, 0, form), 1);
        // HTML output names the letters as entities, which keeps the comparison in plain ASCII.
        const OutsideRun run =
            outsideCheck("unrtf", "--html --nopict", folder.read("p.rtf"), ".rtf");
        SKIP_UNLESS_RAN(run);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_NE(run.output.find("Ana S&aacute;nchez"), std::string::npos) << run.output;
        EXPECT_NE(run.output.find("Eva &Oslash;rsted"), std::string::npos) << run.output;
    }
}

} // namespace
