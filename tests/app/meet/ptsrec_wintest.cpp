// The points-table and record dialogs as the program opens them: the
// record-table dialog shows the world, European and national records of
// the chosen sex, stroke and course and writes an edited time back; the
// record-type dialog adds a type and moves a renamed type's table; the
// disabled-sport dialog keeps an exponent typed with two decimals; the
// import dialog offers the sets of the base-time file and rebuilds the
// FINA table; the points-table dialog opens behind the system choice and
// lists the disciplines of the table. The questions of the system choice,
// of deleting marked record types and of the disabled-sport dialog's
// Escape are answered both ways.
#include "app/meet/ptsrec_win.h"

#include "controls/wform.h"
#include "db/dbfield.h"
#include "db/tablefields.h"
#include "engine/points/pointsedit.h"
#include "engine/points/pointsformula.h"
#include "engine/points/pointstables.h"
#include "engine/points/refdata.h"
#include "resources/resource.h"
#include "tests/app/dialog_fixture.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"

#include <string>
#include <vector>

namespace {

// One row of the record-type table. The info code also serves as the key of the record table that
// belongs to the type, so types and records must be given the same code.
struct Type {
    const char* info;
    const char* text;
    int32_t order;
};

// Adds a meet base table and helpers for record tables and grids to the common dialog fixture. The
// helpers cell, edit and type drive a grid by messages alone, so they work from the watcher's
// thread while the dialog runs on the test's thread.
class PointsRecordDialogs : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        // The table is only created here and closed again. The record-type test later reads the
        // nation back from it.
        const int base = dbOpenTable(TBL_WKBASE, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(base, 0);
        tableClose(base);
        // Matches the 50 that the helper records writes to REC_LANE, so those records belong to
        // the course in use.
        appState.courseLength = 50;
    }
    void TearDown() override
    {
        // The import tests point the reference folder at their temporary folder, so it is reset
        // before the base fixture tears down.
        refSetFolder(nullptr);
        MeetDialogTest::TearDown();
    }

    // Writes the rows as records 1, 2 and so on, each with its own number as the index. Grid rows
    // count from 0, so grid row 1 is record 2 in the tests.
    static void types(const std::vector<Type>& rows)
    {
        const int s = dbOpenTable(TBL_RECTYP, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        int32_t n = 0;
        for (const Type& t : rows) {
            ++n;
            dbGoOrAppend(s, n);
            dbWriteNumber(s, n, RECD_INDEX, n);
            dbWriteText(s, n, RECD_INFO, t.info);
            dbWriteText(s, n, RECD_TEXT, t.text);
            dbWriteNumber(s, n, RECD_ORDER, t.order);
            dbWriteNumber(s, n, RECD_TYPE, 1);
        }
        tableClose(s);
    }
    // Two records of women's freestyle on the long course: 100 m and 50 m.
    static void records(const char* info, int32_t time50, const char* holder)
    {
        // The info code selects the table to open, so each record type gets a record table of its
        // own.
        const int s = dbOpenTable(TBL_REC, DB_OPEN_CREATE, 0, info);
        ASSERT_GE(s, 0);
        // The 100 m record is deliberately stored first: the dialog is expected to show 50 m
        // first, so grid row 0 is record 2 and grid row 1 is record 1.
        const int32_t lengths[] = {100, 50};
        for (int32_t n = 1; n <= 2; ++n) {
            dbGoOrAppend(s, n);
            dbWriteNumber(s, n, REC_INDEX, n);
            dbWriteText(s, n, REC_TYPE, info);
            dbWriteNumber(s, n, REC_LANE, 50);
            dbWriteText(s, n, REC_GENDER, "W");
            dbWriteText(s, n, REC_STROKE, "F");
            dbWriteNumber(s, n, REC_LENGTH, lengths[n - 1]);
            // Times count in ten-thousandths of a second. With 236100 (23.61 s) for 50 m, the 100
            // m time is 2 * 236100 + 20000 = 492200, or 49.22 s.
            dbWriteNumber(s, n, REC_TIME, lengths[n - 1] == 50 ? time50 : 2 * time50 + 20000);
            dbWriteText(s, n, REC_NAME, holder);
        }
        tableClose(s);
    }
    // WFM_GETCELLTEXT carries no row number and reads from the work row, so that row is set first.
    // Its WPARAM holds the cell id in the low word and the buffer size in the high word. The
    // buffer starts empty, so a cell that yields nothing gives an empty string.
    static std::string cell(HWND grid, int32_t row, int cell)
    {
        SendMessageA(grid, WFM_SETWORKROW, 0, row);
        char text[256] = "";
        SendMessageA(grid, WFM_GETCELLTEXT, static_cast<WPARAM>(cell) | (sizeof text << 16),
                     reinterpret_cast<LPARAM>(text));
        return text;
    }
    // Puts the text straight into the cell without opening the grid's edit control. The work row
    // must be set before the text and the row state, because neither message names a row.
    static void edit(HWND grid, int32_t row, int cell, const char* text)
    {
        SendMessageA(grid, WFM_SELECTROW, 0, row);
        SendMessageA(grid, WFM_SETWORKROW, 0, row);
        SendMessageA(grid, WFM_SETCELLTEXT, static_cast<WPARAM>(cell),
                     reinterpret_cast<LPARAM>(text));
        SendMessageA(grid, WFM_SETROWSTATE, 0, 2);
    }
    // Types into a text cell as the user does, through the grid's edit.
    static void type(HWND grid, int32_t row, int cell, const char* text)
    {
        // The edit control is asked for only after WFM_STARTEDIT has opened it on the selected
        // row, and WFM_ENDEDIT then takes its text over. The work row is set afterwards for
        // WFM_SETROWSTATE and stays there, so a caller can go on setting values in the same row.
        SendMessageA(grid, WFM_SELECTROW, 0, row);
        SendMessageA(grid, WFM_STARTEDIT, static_cast<WPARAM>(cell), 0);
        SetWindowTextA(reinterpret_cast<HWND>(SendMessageA(grid, WFM_GETEDITCTRL, 0, 0)), text);
        SendMessageA(grid, WFM_ENDEDIT, 0, 0);
        SendMessageA(grid, WFM_SETWORKROW, 0, row);
        SendMessageA(grid, WFM_SETROWSTATE, 0, 2);
    }
};

TEST_F(PointsRecordDialogs, RecordTableShowsTheRecordsOfEachTypeAndWritesAnEditedTime)
{
    types({{"WR", "Weltrekord", 1}, {"ER", "Europarekord", 2}, {"DR", "Deutscher Rekord", 3}});
    records("WR", 236100, "Sarah Sjostrom");
    records("ER", 236100, "Sarah Sjostrom");
    records("DR", 247300, "Britta Steffen");
    std::string caption;
    std::vector<std::string> seen;
    LRESULT typeCount = 0;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        HWND combo = GetDlgItem(dialog, IDC_PTS_COMBO);
        typeCount = SendMessageA(combo, CB_GETCOUNT, 0, 0);
        // CB_SETCURSEL does not notify the parent, so CBN_SELCHANGE is sent by hand to make the
        // dialog load the chosen type. SendMessage returns after the dialog has handled it, so the
        // grid can be read at once.
        for (LRESULT i = 0; i < typeCount; ++i) {
            SendMessageA(combo, CB_SETCURSEL, i, 0);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PTS_COMBO, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo));
            HWND grid = GetDlgItem(dialog, IDC_PTS_GRID);
            const auto rows = static_cast<int32_t>(SendMessageA(grid, WFM_GETROWCOUNT, 0, 0));
            for (int32_t r = 0; r < rows; ++r)
                seen.push_back(itemText(dialog, IDC_PTS_HEADING) + "|" + cell(grid, r, 1001) + "|" +
                               cell(grid, r, 1002) + "|" + cell(grid, r, 1003));
            // The third type is edited after its rows have been collected, so the list in seen
            // still holds the old 0:24,73.
            if (i == 2)
                edit(grid, 0, 1002, "0:24,50");
        }
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_RECORD_TABLE, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Bearbeiten der Rekordtabelle");
    EXPECT_EQ(typeCount, 3);
    // The cells show the stored numbers as minutes, seconds and hundredths after a leading blank.
    // For example, 247300 appears as 0:24,73, and 2 * 247300 + 20000 = 514600 appears as 0:51,46.
    const std::vector<std::string> expected = {
        "WR - Weltrekord|50 m F| 0:23,61|Sarah Sjostrom",
        "WR - Weltrekord|100 m F| 0:49,22|Sarah Sjostrom",
        "ER - Europarekord|50 m F| 0:23,61|Sarah Sjostrom",
        "ER - Europarekord|100 m F| 0:49,22|Sarah Sjostrom",
        "DR - Deutscher Rekord|50 m F| 0:24,73|Britta Steffen",
        "DR - Deutscher Rekord|100 m F| 0:51,46|Britta Steffen",
    };
    EXPECT_EQ(seen, expected);
    const int s = dbOpenTable(TBL_REC, DB_OPEN_ONLY, 0, "DR");
    ASSERT_GE(s, 0);
    // Record 2 is the 50 m record shown in grid row 0, so it holds the typed 0:24,50 as 245000.
    // Record 1, the 100 m, must keep its time.
    EXPECT_EQ(dbGetNumber(s, 2, REC_TIME), 245000);
    EXPECT_EQ(dbGetNumber(s, 1, REC_TIME), 514600);
    tableClose(s);
}

TEST_F(PointsRecordDialogs, RecordTypesAreAddedAndARenameMovesTheTable)
{
    types({{"WR", "Weltrekord", 1}, {"LR", "Landesrekord", 2}});
    records("LR", 250000, "Lena Kurz");
    std::string caption, nation;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        HWND grid = GetDlgItem(dialog, IDC_PTS_GRID);
        // Grid row 1 is record 2, the type LR. The notification that the row is left is sent by
        // hand, because the messages used here do not move the focus as a user would.
        type(grid, 1, 1001, "LRK");
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PTS_GRID, WFN_ROWLEAVE),
                     reinterpret_cast<LPARAM>(grid));
        // Only two types exist, so row 2 is the empty row behind them and typing there adds a
        // third type.
        type(grid, 2, 1002, "Vereinsrekord");
        type(grid, 2, 1001, "VR");
        // These two messages name no row. They act on row 2 because the last call of type left the
        // work row there.
        SendMessageA(grid, WFM_SETCELLVALUE, 1010, 1);
        SendMessageA(grid, WFM_SETCELLVALUE, 1004, 3);
        SetDlgItemTextA(dialog, IDC_PTS_NATION, "AUT");
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_RECORD_DEFS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Bearbeiten der Rekorddefinitionen");
    EXPECT_EQ(tableText(TBL_RECTYP, 2, RECD_INFO), "LRK");
    EXPECT_EQ(tableText(TBL_RECTYP, 3, RECD_INFO), "VR");
    EXPECT_EQ(tableText(TBL_RECTYP, 3, RECD_TEXT), "Vereinsrekord");
    // The new row's index was not typed, so the dialog has to supply it. The number field reads
    // back padded with blanks on the left.
    EXPECT_EQ(tableText(TBL_RECTYP, 3, RECD_INDEX), "       3");
    // A rename must leave no table under the old code, and the holder's name has to be found under
    // the new one.
    EXPECT_FALSE(dbTableExists(TBL_REC, "LR"));
    EXPECT_EQ(tableText(TBL_REC, 1, REC_NAME, "LRK"), "Lena Kurz");
    const int base = dbOpenTable(TBL_WKBASE, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(base, 0);
    char own[16] = "";
    // The nation typed into the dialog is kept in the meet base, not in the record-type table.
    meetGetBase(base, MB_RECORD_FILTER, own, sizeof own, nullptr, nullptr, nullptr);
    tableClose(base);
    EXPECT_STREQ(own, "AUT");
}

TEST_F(PointsRecordDialogs, DisabledSportDialogKeepsAnExponentWithTwoDecimals)
{
    std::string caption, label, shown, timeLabel, early;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        timeLabel = cell(GetDlgItem(dialog, IDC_PTS_GRID), 1, 1001);
        // Read before the radio button is switched, to show that the class labels are there from
        // the start and stay the same after the switch.
        early = cell(GetDlgItem(dialog, IDC_PTS_GRID2), 4, 1002);
        // CheckRadioButton changes only the look of the buttons, so the click notification is sent
        // as well to make the dialog switch its table.
        CheckRadioButton(dialog, IDC_PTS_SINGLE, IDC_PTS_RELAY, IDC_PTS_RELAY);
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PTS_RELAY, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_PTS_RELAY)));
        HWND grid = GetDlgItem(dialog, IDC_PTS_GRID2);
        label = cell(grid, 4, 1002);
        shown = cell(grid, 0, 1003);
        // The exponent is typed with a decimal comma although the grid shows a point, as in
        // "2.00". It is stored in hundredths, so 2,53 becomes 253.
        edit(grid, 4, 1003, "2,53");
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_POINTS_DBS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Bearbeiten der DBS-Punktetabelle");
    EXPECT_EQ(timeLabel, "50m F W");
    EXPECT_EQ(early, "SK 5 (W)");
    EXPECT_EQ(label, "SK 5 (W)");
    EXPECT_EQ(shown, "2.00"); // class 1 of the built-in table
    DbsEditBuffer buffer;
    pointsDbsEditLoad(&buffer);
    // Grid row 4 is class 5, since classes count from 1, so the edit lands at index 5. The same
    // class under values[1] was not edited and must still hold 250.
    EXPECT_EQ(buffer.values[0][0][5], 253);
    EXPECT_EQ(buffer.values[1][0][5], 250);
}

// A base-time file with one long-course and one short-course set, in that order. Their times
// differ, 0:23,61 and 0:22,93, so the value read back shows which set was imported. The two blanks
// before the closing time1000 tag matter, because another test searches for them.
const char* const kFina = R"(<?xml version="1.0" encoding="windows-1252"?>
<version date="2025-01-11"/>
<times1000>
  <time1000 org="FINA">
    <times pool="LCM" year="2024">
      <time gender="F" length="50" repeat="1" stroke="FREE" basetime="0:23,61"/>
    </times>
    <times pool="SCM" year="2024">
      <time gender="F" length="50" repeat="1" stroke="FREE" basetime="0:22,93"/>
    </times>
  </time1000>
</times1000>
)";

TEST_F(PointsRecordDialogs, ImportOffersTheSetsAndRebuildsTheFinaTable)
{
    folder.write(kRefFinaFile, kFina);
    refSetFolder(folder.path().c_str());
    // A system other than the imported one is set, so that the check after the import can show the
    // import leaves the meet's system alone.
    meetSetValue(MS_POINTS_SYSTEM, PS_DSV);
    std::string caption, fileType;
    LRESULT sets = 0, chosen = -1;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        HWND types = GetDlgItem(dialog, IDC_PTS_COMBO);
        char buffer[64] = "";
        GetWindowTextA(types, buffer, sizeof buffer);
        fileType = buffer;
        HWND combo = GetDlgItem(dialog, IDC_PTS_SETS);
        sets = SendMessageA(combo, CB_GETCOUNT, 0, 0);
        chosen = SendMessageA(combo, CB_GETCURSEL, 0, 0);
        // No OK is sent in this callback: the import button itself ends the dialog, and the
        // dispatch returns 1.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PTS_IMPORT, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_PTS_IMPORT)));
    });
    // The last argument names the points system the dialog starts with, which is why the second
    // set, the short-course one, is already chosen.
    EXPECT_EQ(cmdDispatch(nullptr, IDD_POINTS_IMPORT, PS_FINA_SHORT), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Importieren von Punktedateien");
    EXPECT_EQ(fileType, "Fina-Punktetabelle");
    EXPECT_EQ(sets, 2);
    EXPECT_EQ(chosen, 1); // the short-course set
    int32_t system = 0;
    meetGetValue(MS_POINTS_SYSTEM, &system);
    EXPECT_EQ(system, PS_DSV);
    const int s = dbOpenTable(TBL_PKT, DB_OPEN_ONLY, 0, "FINS");
    ASSERT_GE(s, 0);
    // The file supplies a single short-course time, yet the rebuilt table has 117 records, so the
    // import writes far more rows than the set has times.
    EXPECT_EQ(dbRecordCount(s), 117);
    tableClose(s);
    // pointsReadBaseTimeRow is given no system and goes by the meet's setting, so the system has
    // to be switched before the imported row can be read.
    meetSetValue(MS_POINTS_SYSTEM, PS_FINA_SHORT);
    SwimTime values[kBaseTimeColumns];
    ASSERT_EQ(pointsReadBaseTimeRow("WFE50", values, 0), 1);
    // The short-course 0:22,93 in ten-thousandths of a second; the long-course time would read
    // 236100.
    EXPECT_EQ(values[0], 229300);
}

// The set picked in the list is the one imported: "2021" of a file whose
// first long-course set is of 2024.
TEST_F(PointsRecordDialogs, ImportTakesTheSetPickedInTheList)
{
    std::string fina = kFina;
    // The added set goes in before the closing tag and so comes third in the file. The list then
    // has LCM 2024 at 0, SCM 2024 at 1 and LCM 2021 at 2.
    fina.insert(fina.find("  </time1000>"),
                "    <times pool=\"LCM\" year=\"2021\">\n"
                "      <time gender=\"F\" length=\"50\" repeat=\"1\" stroke=\"FREE\" "
                "basetime=\"0:23,67\"/>\n"
                "    </times>\n");
    folder.write(kRefFinaFile, fina);
    refSetFolder(folder.path().c_str());
    meetSetValue(MS_POINTS_SYSTEM, PS_FINA_LONG);
    std::string picked;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND combo = GetDlgItem(dialog, IDC_PTS_SETS);
        // No change notification follows, so the import has to read the list's selection when its
        // button is clicked.
        SendMessageA(combo, CB_SETCURSEL, 2, 0);
        char text[64] = "";
        GetWindowTextA(combo, text, sizeof text);
        picked = text;
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PTS_IMPORT, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_PTS_IMPORT)));
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_POINTS_IMPORT, PS_FINA_LONG), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(picked, "Fina: Jahr 2021, 50m Bahn");
    SwimTime values[kBaseTimeColumns];
    ASSERT_EQ(pointsReadBaseTimeRow("WFE50", values, 1), 1);
    // 0:23,67 is the time of the 2021 set. The 2024 set of the same course would give 236100.
    EXPECT_EQ(values[0], 236700);
}

TEST_F(PointsRecordDialogs, PointsTableOpensBehindTheSystemChoiceAndListsTheDisciplines)
{
    meetSetValue(MS_POINTS_SYSTEM, PS_DSV);
    // Three disciplines are written, but only WFE50 gets a time. The list is expected to count
    // two, the women's freestyle codes WFE50 and WFE100, and to leave WBE50 out.
    std::vector<PointsTableRow> rows(3);
    rows[0].code = "WFE50";
    rows[0].set(PKT_FIELD_OFFEN, 250000);
    rows[1].code = "WFE100";
    rows[2].code = "WBE50";
    ASSERT_EQ(pointsWriteTable(TBL_PKT, "DSV", rows), 1);
    std::string typeCaption, caption, system, heading, label, time;
    LRESULT disciplines = 0;
    BoxWatcher watcher("zivcDialog", [&](HWND type) {
        typeCaption = windowText(type);
        // The system is accepted unchanged, so the choice leads straight on to the points table
        // without a question.
        answerBox(type, IDOK);
        HWND dialog = nullptr;
        // Both dialogs have the same class, so the second is found by its title. A window that is
        // not yet visible is reset to null and looked for again, so the cells are not read too
        // early.
        waitUntil("the points table dialog", [&dialog] {
            dialog = FindWindowA("zivcDialog", "Bearbeiten der Punktetabelle");
            if (dialog != nullptr && !IsWindowVisible(dialog))
                dialog = nullptr;
            return dialog != nullptr;
        });
        if (dialog == nullptr)
            return;
        caption = windowText(dialog);
        system = itemText(dialog, IDC_PTS_SYSTEM);
        heading = itemText(dialog, IDC_PTS_HEADING);
        disciplines = SendDlgItemMessageA(dialog, IDC_PTS_LIST, LB_GETCOUNT, 0, 0);
        HWND grid = GetDlgItem(dialog, IDC_PTS_GRID);
        label = cell(grid, 1, 1001);
        time = cell(grid, 0, 1002);
        // Grid row 2 corresponds to values[2] of the base-time row, and 0:30,00 is stored there as
        // 300000. The value in row 0 must survive the save.
        edit(grid, 2, 1002, "0:30,00");
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_POINTS_TABLE, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(typeCaption, "Auswahl des Typs der Punktetabelle");
    EXPECT_EQ(caption, "Bearbeiten der Punktetabelle");
    EXPECT_EQ(system, "DSV");
    EXPECT_EQ(heading, "50 m Freistil Frauen");
    EXPECT_EQ(disciplines, 2);
    EXPECT_EQ(label, "06 Jahre");
    EXPECT_EQ(time, " 0:25,00");
    SwimTime values[kBaseTimeColumns];
    ASSERT_EQ(pointsReadBaseTimeRow("WFE50", values, 0), 1);
    EXPECT_EQ(values[2], 300000);
    EXPECT_EQ(values[0], 250000);
}

// "Weiter" with another system asks before it changes the system: "Yes"
// stores it and deletes the protocols, whose points change; "No" keeps
// both. The dialog ends with 1 either way.
TEST_F(PointsRecordDialogs, PointsTypeChangesTheSystemOnlyWhenTheQuestionIsAnsweredYes)
{
    ASSERT_NO_FATAL_FAILURE(writeFreestyleEvent());
    evlRelease();
    const struct {
        int answer;
        int32_t system;
        bool protocolKept;
    } cases[] = {{IDNO, PS_DSV, true}, {IDYES, PS_FINA_LONG, false}};
    // Each round sets the system back to DSV and creates the protocol table anew, so the second
    // case does not depend on what the first one left.
    for (const auto& c : cases) {
        meetSetValue(MS_POINTS_SYSTEM, PS_DSV);
        const int protocol = dbOpenTable(TBL_WP, DB_OPEN_CREATE, 0, "1");
        ASSERT_GE(protocol, 0);
        tableClose(protocol);
        std::string question;
        const DWORD thread = GetCurrentThreadId();
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            // In this dialog the button IDC_PTS_MIXED stands for the long-course FINA system, as
            // the question text and the stored PS_FINA_LONG show. The ids are shared with other
            // dialogs, so their names do not describe the choice.
            CheckRadioButton(dialog, IDC_PTS_WOMEN, IDC_PTS_SINGLE, IDC_PTS_MIXED);
            answerBox(dialog, IDOK);
            // The question appears on the thread that runs the dialog, so the test's thread id is
            // passed, taken before the watcher starts.
            question = answerNextSystemBox(thread, c.answer);
        });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_POINTS_TYPE, 0), 1) << c.answer;
        EXPECT_TRUE(watcher.join());
        EXPECT_NE(question.find("FINA LC-Standard"), std::string::npos) << question;
        int32_t system = 0;
        meetGetValue(MS_POINTS_SYSTEM, &system);
        EXPECT_EQ(system, c.system) << c.answer;
        EXPECT_EQ(dbTableExists(TBL_WP, "1"), c.protocolKept) << c.answer;
    }
}

// With delete mode on, rows marked by the right mouse button are deleted
// through the grid's menu after the question; "No" deletes nothing.
TEST_F(PointsRecordDialogs, RecordTypesMarkedInTheGridAreDeletedAfterTheQuestion)
{
    // The mode is global to the program, so it is switched on for this test only and off again at
    // its end.
    appSetDeleteMode(1);
    const struct {
        int answer;
        std::vector<std::string> left;
    } cases[] = {
        {IDNO, {"WR", "LR", "VR", "XR"}},
        {IDYES, {"WR", "XR"}},
    };
    for (const auto& c : cases) {
        // The four types are written again in each round, so both answers start from the same
        // table.
        types({{"WR", "Weltrekord", 1},
               {"LR", "Landesrekord", 2},
               {"VR", "Vereinsrekord", 3},
               {"XR", "Bezirksrekord", 4}});
        std::string question;
        const DWORD thread = GetCurrentThreadId();
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            HWND grid = GetDlgItem(dialog, IDC_PTS_GRID);
            bringToFrontAndWait(dialog);
            // Pressing the right button on the grid's children 2 and 3 marks those two rows, LR
            // and VR. Only the last release opens the menu, and it is posted because an open menu
            // runs its own message loop and would block SendMessage.
            SendMessageA(GetDlgItem(grid, 2), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 3));
            SendMessageA(GetDlgItem(grid, 3), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 3));
            PostMessageA(GetDlgItem(grid, 3), WM_RBUTTONUP, 0, MAKELPARAM(5, 3));
            // Popup menus have the system class #32768. Until one is visible the condition returns
            // false and is tried again; then Down selects the first entry and Return runs it.
            waitUntil("the grid's context menu", [thread] {
                HWND menu = visibleWindowOfClass(thread, "#32768");
                if (menu == nullptr)
                    return false;
                PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
                PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
                return true;
            });
            question = answerNextSystemBox(thread, c.answer);
            // The deletion runs from posted messages, so OK waits until the dialog has worked
            // through them.
            waitPostedHandled(dialog);
            answerBox(dialog, IDOK);
        });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_RECORD_DEFS, 0), 1);
        EXPECT_TRUE(watcher.join());
        // The literal is split after \xF6 because a hex escape takes in every hex digit that
        // follows, and the c of "chten" would count as one.
        EXPECT_EQ(question, "M\xF6"
                            "chten Sie die Zeilen 2 bis 3 wirklich l\xF6"
                            "schen ?");
        std::vector<std::string> left;
        const int s = dbOpenTable(TBL_RECTYP, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(s, 0);
        // Records count from 1, and the record count is read after the deletion, so after "Yes"
        // the loop finds only WR and XR.
        for (int32_t n = 1; n <= dbRecordCount(s); ++n) {
            char info[16] = "";
            dbReadText(s, n, RECD_INFO, info, sizeof info);
            left.emplace_back(info);
        }
        tableClose(s);
        EXPECT_EQ(left, c.left) << c.answer;
    }
    appSetDeleteMode(0);
}

// Escape after an edit asks whether to save: "Yes" saves the exponent,
// "No" keeps the table as it was. The dialog ends with 0 either way.
TEST_F(PointsRecordDialogs, DisabledSportEscapeSavesTheEditOnlyWhenAnsweredYes)
{
    // "No" has to come first: nothing resets the points table between the rounds, and a 253 saved
    // by "Yes" would still be there for the case that expects 250.
    const struct {
        int answer;
        int32_t stored;
    } cases[] = {{IDNO, 250}, {IDYES, 253}};
    for (const auto& c : cases) {
        std::string question;
        const DWORD thread = GetCurrentThreadId();
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            CheckRadioButton(dialog, IDC_PTS_SINGLE, IDC_PTS_RELAY, IDC_PTS_RELAY);
            SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PTS_RELAY, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_PTS_RELAY)));
            edit(GetDlgItem(dialog, IDC_PTS_GRID2), 4, 1003, "2,53");
            // IDCANCEL is the command a dialog receives for Escape. The question comes up only
            // because the cell was edited before.
            answerBox(dialog, IDCANCEL);
            question = answerNextSystemBox(thread, c.answer);
        });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_POINTS_DBS, 0), 0);
        EXPECT_TRUE(watcher.join());
        // The search text starts after the first letter, an umlaut, so the comparison needs no
        // character outside ASCII.
        EXPECT_NE(question.find("nderungen jetzt speichern"), std::string::npos) << question;
        DbsEditBuffer buffer;
        pointsDbsEditLoad(&buffer);
        // The buffer is loaded afresh from the stored table in each round, so it shows what was
        // saved and not what the closed dialog held.
        EXPECT_EQ(buffer.values[0][0][5], c.stored) << c.answer;
    }
}

} // namespace
