// The team-championship form dialogs print their forms: on a small meet
// with one result of a team-championship club and one team of a youth
// ranking, OK in each dialog runs the list driver with the printer and
// preview doubles, and the recording printer draws the form's pages.
#include "tests/app/dialog_fixture.h"

#include "base/appstate.h"
#include "data/events/selectlists.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbfield.h"
#include "db/tablefields.h"
#include "engine/kombidef.h"
#include "lists/core/listprint.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"
#include "tests/support/pagestore_printer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace {

using Field = std::pair<int, std::variant<int32_t, std::string>>;
using Row = std::vector<Field>;

// Appends the rows to the table and leaves records from earlier calls in place. The key is null
// for the meet's general tables and a text such as "1" or "001000" for the tables that are opened
// by key.
void write(int code, const char* key, const std::vector<Row>& rows)
{
    const int s = dbOpenTable(code, DB_OPEN_CREATE, 0, key);
    ASSERT_GE(s, 0);
    // Record numbers start at 1 and go on after the existing ones: in an empty table the first row
    // becomes record 1, after three records it becomes record 4.
    int32_t n = dbRecordCount(s);
    for (const Row& row : rows) {
        ++n;
        (void)dbGoOrAppend(s, n);
        for (const auto& [field, value] : row) {
            // The type of the literal in the row picks the writer: 100 is stored as a number, "1"
            // as text. So WK_NR is given in quotes and WK_LAENGE without.
            if (const int32_t* v = std::get_if<int32_t>(&value))
                dbWriteNumber(s, n, field, *v);
            else
                dbWriteFieldText(s, code, n, field, std::get<std::string>(value).c_str(), 0);
        }
    }
    tableClose(s);
}

// Whether the recording printer drew a text cell with the text.
bool printed(const std::string& text)
{
    const auto& log = printerDoubleLog();
    return std::any_of(log.begin(), log.end(), [&](const std::string& entry) {
        // The size test must come first: for an entry shorter than the text the unsigned
        // subtraction would wrap and compare would throw. Only the end has to match, so "512" is
        // also found in an entry ending in "1512".
        return entry.size() >= text.size() &&
               entry.compare(entry.size() - text.size(), text.size(), text) == 0;
    });
}

class TeamFormDialogs : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        printerDoubleReset();
        printerDoubleScript().previewAnswer = 1; // "Drucken" in the preview
        kombiFreeDefinitions();
        write(TBL_DEFSTR, nullptr,
              {{{DF_LETTER, "F"}, {DF_TEXT, "Freistil"}}, {{DF_LETTER, "B"}, {DF_TEXT, "Brust"}}});
        write(TBL_DEFGES, nullptr, {{{DF_LETTER, "W"}, {DF_TEXT, "weiblich"}}});
        write(TBL_WKABS, nullptr, {{{ABS_NUMBER, 1}, {ABS_DATE, "14.03.2026"}}});
        // Event 1 is the single 100 that the team sheet's result refers to, event 2 the 4*50 relay
        // that the youth ranking refers to.
        write(TBL_WKDEF, nullptr,
              {{{WK_NR, "1"},
                {WK_ABS, 1},
                {WK_LAENGE, 100},
                {WK_VW_STR, 1},
                {WK_VW_GES, 1},
                {WK_MODE_ZM, 1},
                {WK_WSV, "100 F W"}},
               {{WK_NR, "2"},
                {WK_ABS, 1},
                {WK_ANZAHL, 4},
                {WK_LAENGE, 50},
                {WK_VW_STR, 1},
                {WK_VW_GES, 1},
                {WK_MODE_ZM, 1},
                {WK_WSV, "4*50 F W"}}});
        evlRelease();
        // The stroke and gender lists, as the shell builds them for a meet.
        appState.genderList = lstChoiceListByKind(CLK_GENDER_TEXTS, 0, 0, 0);
        appState.strokeList = lstChoiceListByKind(CLK_STROKES, 0, 0, 0);
        write(TBL_WKVEREIN, nullptr, {{{VER_ID, 1}, {VER_NAME, "SV Alpha"}}});
        // Person 11 is the swimmer of the result. Record 90 is the team itself, kept as a person
        // with only a last name; the youth ranking points to it through KOR_PERSON.
        write(TBL_WKPERSON, nullptr,
              {{{PER_ID, 11},
                {PER_CLUB, 1},
                {PER_LAST_NAME, "Adler"},
                {PER_FIRST_NAME, "Ida"},
                {PER_GENDER, "W"}},
               {{PER_ID, 90}, {PER_CLUB, 1}, {PER_LAST_NAME, "SV Alpha 1"}}});
        clubRelease();
        personRelease();
    }
    void TearDown() override
    {
        kombiFreeDefinitions();
        // appState outlives the test, so the type set by the test and the two list pointers are
        // put back before the next one runs.
        appState.competitionType = 0;
        lstFreeChoiceListByKind(CLK_GENDER_TEXTS, appState.genderList);
        lstFreeChoiceListByKind(CLK_STROKES, appState.strokeList);
        appState.genderList = appState.strokeList = nullptr;
        MeetDialogTest::TearDown();
    }
};

TEST_F(TeamFormDialogs, TeamSheetAndYouthFormArePrintedFromTheirDialogs)
{
    appState.competitionType = 1;
    write(TBL_WP, "1",
          {{{PRO_EVENT, "1"},
            {PRO_RES, 1},
            {PRO_CLUB, 1},
            {PRO_PERSON, 11},
            {PRO_POINT, 512},
            {PRO_TIME, 600000}}});
    {
        // The watcher must exist before cmdDispatch, which returns only once the dialog has ended.
        // SendMessageA returns after the click is handled, so the sheet is chosen before OK is
        // pressed.
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            SendMessageA(GetDlgItem(dialog, IDC_FORMS_SHEET), BM_CLICK, 0, 0);
            answerBox(dialog, IDOK);
        });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_DMS_FORMS, 0), 1);
        EXPECT_TRUE(watcher.join());
    }
    EXPECT_TRUE(printed("Wettkampfergebnisse"));
    EXPECT_TRUE(printed("Adler"));
    EXPECT_TRUE(printed("512"));

    printerDoubleReset();
    // The answer is set again after each reset, as in SetUp.
    printerDoubleScript().previewAnswer = 1;
    appState.competitionType = 2;
    write(TBL_WKWKOM, nullptr, {{{2, 2}, {8, "DMSJ"}, {9, "2"}}});
    // The rows become records 1 to 3. The team's total is 2 * 600000, or 2:00,00, while the
    // relay's row holds 600000, or 1:00,00. The two differ, so the total cannot pass for the
    // relay's time in the last check.
    write(TBL_K, "001000",
          {{{KOR_POINTS, 1}},
           {{KOR_ID, 1}, {KOR_CLUB, 1}, {KOR_PERSON, 90}, {KOR_PLACE, 1}, {KOR_TIME, 2 * 600000}},
           {{KOR_ID, 2}, {KOR_POSI, 1}, {KOR_WHERE, "2"}, {KOR_RESULT, 1}, {KOR_TIME, 600000}}});
    {
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            // The typed text must differ from all table data, so that finding it on the form shows
            // that it came from the dialog.
            SetWindowTextA(GetDlgItem(dialog, 3001), "Bezirksliga");
            answerBox(dialog, IDOK);
        });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_DMSJ_FORMS, 0), 1);
        EXPECT_TRUE(watcher.join());
    }
    EXPECT_TRUE(printed("Melde- und Ergebnisbogen"));
    EXPECT_TRUE(printed("Bezirksliga"));
    EXPECT_TRUE(printed("SV Alpha"));
    EXPECT_TRUE(printed("1:00,00")); // the relay's time
}

} // namespace
