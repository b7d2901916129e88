// The clubs and persons dialogs as the program opens them: a person typed
// into the persons grid of a club and "Fertig" leave a wkperson record of
// that club with its gender in capitals, "GER" as nation and an id; a club
// typed into the clubs grid gets "Ausland" and "GER"; the quick person
// entry of a para meet searches license.xml beside the program, takes the
// double-clicked athlete's ids into the right fields and stores them; the
// person selection lists only the club's women when asked for W.
#include "app/people/persons_win.h"
#include "app/shell/appstartup.h"
#include "app/shell/shell_win.h"

#include "base/appstate.h"
#include "base/settings/settings.h"
#include "controls/extbutton.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "controls/wform.h"
#include "data/events/eventlist.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "resources/resource.h"
#include "tests/app/dialog_fixture.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"
#include "tests/support/test_folder.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// Every test starts with the same two clubs. The call that opens a dialog returns only when the
// dialog is closed, so the BoxWatcher has to exist before that call. Its lambda works the dialog
// and copies what it sees into locals, which the test compares after join().
class PersonsDialogs : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        const int clubs = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(clubs, 0);
        // Record number and club id are equal here, so 1 stands for SC Alpha and 2 for SC Beta in
        // either role.
        for (int id : {1, 2}) {
            dbWriteNumber(clubs, id, VER_ID, id);
            dbWriteText(clubs, id, VER_NAME, id == 1 ? "SC Alpha" : "SC Beta");
            // The state 3 differs from the 1 that a newly typed club gets, so a test can tell a
            // stored state from the default.
            dbWriteNumber(clubs, id, VER_STATE, 3);
        }
        tableClose(clubs);
    }
    // Types into a cell of the current row as the user does: the cell's
    // live control gets the text, which the grid takes when the cell is
    // left.
    static void type(HWND grid, int cell, const char* text)
    {
        // The order matters: the edit control asked for next is that of the cell whose editing has
        // just begun. The last cell typed in a test is not followed by another one, so its text
        // reaches the record only through OK.
        SendMessageA(grid, WFM_STARTEDIT, static_cast<WPARAM>(cell), 0);
        HWND edit = reinterpret_cast<HWND>(SendMessageA(grid, WFM_GETEDITCTRL, 0, 0));
        SetWindowTextA(edit, text);
    }
    std::string text(int slot, int32_t n, int field) const
    {
        // The buffer starts empty, so a read that writes nothing gives an empty string instead of
        // stray bytes.
        char buffer[256] = "";
        dbReadText(slot, n, field, buffer, sizeof buffer);
        return buffer;
    }
};

TEST_F(PersonsDialogs, APersonTypedForAClubIsStoredWithItsDefaults)
{
    appState.currentClub = 0; // no club used yet: the grid waits for one
    std::string caption, diag;
    bool waited = false;
    bool shown = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        HWND grid = GetDlgItem(dialog, IDC_PEOPLE_GRID);
        shown = IsWindowVisible(grid) && !IsWindowVisible(GetDlgItem(dialog, 3852));
        // This has to be read before the club is chosen below, as the grid is enabled by that
        // choice.
        waited = !IsWindowEnabled(grid);
        HWND club = GetDlgItem(dialog, IDC_PEOPLE_CLUB);
        // The 2 is the data of the entry, the id of SC Beta, and not its position in the list. The
        // same 2 is expected in PER_CLUB of the stored person.
        SendMessageA(club, XBM_SELECTBYDATA, 0, 2);
        // The notification is sent by hand, so that the dialog reacts to the selection made by
        // message as it does to a user's choice.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_PEOPLE_CLUB, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(club));
        SendMessageA(grid, WFM_SELECTROW, 0, 0);
        type(grid, 1003, "Kurz");
        type(grid, 1004, "Lena");
        // A small letter on purpose: the record is expected to hold "W".
        type(grid, 1005, "w");
        type(grid, 1006, "2011");
        // The grid's state is noted before OK, because the window is gone when the record count is
        // checked. It is printed only if that count is wrong.
        diag = "rows " + std::to_string(SendMessageA(grid, WFM_GETROWCOUNT, 0, 0)) + " page " +
               std::to_string(SendMessageA(grid, WFM_GETPAGEROWS, 0, 0)) + " cur " +
               std::to_string(SendMessageA(grid, WFM_GETCURROW, 0, 0)) + " enabled " +
               std::to_string(IsWindowEnabled(grid)) + " edit " +
               std::to_string(SendMessageA(grid, WFM_GETEDITCTRL, 0, 0) != 0);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_PERSONS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Eingabe/Bearbeiten der Personendaten");
    EXPECT_TRUE(shown);
    EXPECT_TRUE(waited);
    const int persons = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(persons, 0);
    // ASSERT rather than EXPECT, as the reads below need record 1.
    ASSERT_EQ(dbRecordCount(persons), 1) << diag;
    EXPECT_EQ(text(persons, 1, PER_LAST_NAME), "Kurz");
    EXPECT_EQ(text(persons, 1, PER_FIRST_NAME), "Lena");
    EXPECT_EQ(text(persons, 1, PER_GENDER), "W");
    EXPECT_EQ(text(persons, 1, PER_NATION), "GER");
    EXPECT_EQ(dbGetNumber(persons, 1, PER_BIRTH_YEAR), 2011);
    EXPECT_EQ(dbGetNumber(persons, 1, PER_CLUB), 2);
    EXPECT_EQ(dbGetNumber(persons, 1, PER_ID), 1);
    tableClose(persons);
    // The club was 0 at the start, so the 2 comes from the choice in the dialog. The selection
    // also moves on to the new person, whose id is 1.
    EXPECT_EQ(appState.currentClub, 2);
    EXPECT_EQ(appState.selectClub, 2);
    EXPECT_EQ(appState.selectPerson, 1);
}

TEST_F(PersonsDialogs, AClubTypedIntoTheGridGetsAbroadAndGermany)
{
    // The -1 is no state used here, so a value that was never read cannot pass for the expected 3.
    int32_t shownState = -1;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND grid = GetDlgItem(dialog, IDC_PEOPLE_GRID);
        // The message for the cell value names only the cell, so the row it is read from is set
        // first. Row 0 is SC Alpha, written with state 3.
        SendMessageA(grid, WFM_SETWORKROW, 0, 0);
        shownState = static_cast<int32_t>(SendMessageA(grid, WFM_GETCELLVALUE, 1014, 0));
        // Rows count from 0: the two clubs fill rows 0 and 1, so row 2 is the first free one and
        // becomes record 3.
        SendMessageA(grid, WFM_SELECTROW, 0, 2);
        type(grid, 1002, "SV Neu");
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_CLUBS, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(shownState, 3);
    const int clubs = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(clubs, 0);
    ASSERT_EQ(dbRecordCount(clubs), 3);
    EXPECT_EQ(text(clubs, 3, VER_NAME), "SV Neu");
    EXPECT_EQ(text(clubs, 3, VER_NATION), "GER");
    // Only the name was typed. The state 1 is the "Ausland" default, and the id 3 follows the
    // highest one present, 2.
    EXPECT_EQ(dbGetNumber(clubs, 3, VER_STATE), 1);
    EXPECT_EQ(dbGetNumber(clubs, 3, VER_ID), 3);
    tableClose(clubs);
}

TEST_F(PersonsDialogs, TheQuickEntryTakesAnAthleteFromTheRegistrationFile)
{
    ASSERT_EQ(meetSetValue(MS_DBS_CLASSES_ALWAYS, 1), 1);
    char exe[MAX_PATH] = "";
    GetModuleFileNameA(nullptr, exe, sizeof exe);
    std::string beside = exe;
    // Cuts the path after its last backslash: "C:\t\x.exe" has it at index 4, so 5 characters,
    // "C:\t\", stay. Without a backslash npos + 1 wraps to 0 and the bare file name is left.
    beside = beside.substr(0, beside.find_last_of('\\') + 1) + "license.xml";
    // Binary mode writes the line ends as they stand in the string.
    FILE* file = std::fopen(beside.c_str(), "wb");
    ASSERT_NE(file, nullptr);
    // Each id has a different value, so a mix-up of the three fields shows: license goes to the
    // DBS id, license_dsv to the DSV id and license_ipc to the IPC id. The gender "F" of the file
    // has to arrive as "W".
    std::fputs("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<LICENSES>\n"
               "<ATHLETE lastname=\"Meier\" firstname=\"Anna\" birthdate=\"2008-04-01\""
               " gender=\"F\" license=\"1234\" license_dsv=\"345678\" license_ipc=\"77\">"
               "<HANDICAP free=\"S5\" breast=\"SB4\" medley=\"SM5\" exception=\"\"/></ATHLETE>\n"
               "</LICENSES>\n",
               file);
    std::fclose(file);

    int items = -1;
    bool listShown = false;
    std::string gender, dbs, dsv, breast, club;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_PEOPLE_LIST);
        listShown = IsWindowVisible(list) != FALSE;
        club = itemText(dialog, IDC_ADD_CLUB);
        // Typed in small letters while the file has "Meier", so the search must ignore case.
        SetDlgItemTextA(dialog, IDC_ADD_SEARCH_TEXT, "meier");
        answerBox(dialog, IDC_ADD_SEARCH);
        // The hits are waited for instead of being expected at once. The condition stores each
        // count it reads, so the last one is left in items for the check that there is exactly
        // one.
        waitUntil("the persons found", [&] {
            items = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
            return items > 0;
        });
        NMITEMACTIVATE click = {};
        click.hdr.hwndFrom = list;
        click.hdr.idFrom = IDC_PEOPLE_LIST;
        click.hdr.code = NM_DBLCLK;
        click.iItem = 0;
        SendMessageA(dialog, WM_NOTIFY, IDC_PEOPLE_LIST, reinterpret_cast<LPARAM>(&click));
        // The fields are read before OK, while their controls still exist.
        gender = itemText(dialog, IDC_ADD_GENDER);
        dbs = itemText(dialog, IDC_ADD_DBS_ID);
        dsv = itemText(dialog, IDC_ADD_DSV_ID);
        breast = itemText(dialog, IDC_ADD_BREAST);
        answerBox(dialog, IDOK);
    });
    int32_t added = -1;
    EXPECT_EQ(appAddPersonDialog(nullptr, 1, &added, PersonAppendCache::Keep), 1);
    EXPECT_TRUE(watcher.join());
    // Removed ahead of the ASSERTs below, since a failing one leaves the test at once and the file
    // would stay beside the program for later tests.
    std::remove(beside.c_str());
    EXPECT_TRUE(listShown);
    EXPECT_NE(club.find("SC Alpha"), std::string::npos) << club;
    EXPECT_EQ(items, 1);
    EXPECT_EQ(gender, "W");
    EXPECT_EQ(dbs, "1234");
    EXPECT_EQ(dsv, "345678");
    EXPECT_EQ(breast, "SB4");
    EXPECT_EQ(added, 1);
    const int persons = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(persons, 0);
    ASSERT_EQ(dbRecordCount(persons), 1);
    EXPECT_EQ(text(persons, 1, PER_LAST_NAME), "Meier");
    EXPECT_EQ(text(persons, 1, PER_GENDER), "W");
    // The year is taken from the birthdate 2008-04-01.
    EXPECT_EQ(dbGetNumber(persons, 1, PER_BIRTH_YEAR), 2008);
    EXPECT_EQ(dbGetNumber(persons, 1, PER_NUMBER), 345678);
    EXPECT_EQ(dbGetNumber(persons, 1, PER_DBS_ID), 1234);
    EXPECT_EQ(dbGetNumber(persons, 1, PER_IPC_ID), 77);
    EXPECT_EQ(text(persons, 1, PER_CLASS_BREAST), "SB4");
    EXPECT_EQ(dbGetNumber(persons, 1, PER_CLUB), 1);
    tableClose(persons);
}

TEST_F(PersonsDialogs, TheSelectionListsOnlyTheClubsWomenWhenAskedForW)
{
    const int persons = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(persons, 0);
    // Only person 1 meets both conditions: 2 and 3 are in club 1 but are "M" and "X", and 4 is a
    // woman of club 2.
    const char* genders[] = {"W", "M", "X", "W"};
    const int clubsOf[] = {1, 1, 1, 2};
    for (int n = 1; n <= 4; ++n) {
        dbWriteNumber(persons, n, PER_ID, n);
        dbWriteNumber(persons, n, PER_CLUB, clubsOf[n - 1]);
        dbWriteText(persons, n, PER_LAST_NAME, ("Name" + std::to_string(n)).c_str());
        dbWriteText(persons, n, PER_FIRST_NAME, "V");
        dbWriteText(persons, n, PER_GENDER, genders[n - 1]);
        dbWriteNumber(persons, n, PER_BIRTH_YEAR, 2010);
    }
    tableClose(persons);
    // The selection takes its club and gender filter from appState, so these are set before it
    // opens. With selectPerson at 0, the 1 expected at the end must come from the dialog.
    appState.selectClub = 1;
    appState.selectPerson = 0;
    appState.selectGender[0] = 'W';
    int listed = -1;
    char line[128] = "";
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        HWND list = GetDlgItem(dialog, IDC_PEOPLE_LIST);
        listed = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
        // LB_GETTEXT knows no buffer size, so the length is asked first. It does not count the
        // closing zero, hence less than and not equal.
        if (SendMessageA(list, LB_GETTEXTLEN, 0, 0) < static_cast<LRESULT>(sizeof line))
            SendMessageA(list, LB_GETTEXT, 0, reinterpret_cast<LPARAM>(line));
        // Selecting by message sends the dialog no notification, so the choice has to be found
        // when OK is handled.
        SendMessageA(list, LB_SETCURSEL, 0, 0);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(appRunDialog(nullptr, IDD_SELECT_PERSON, dlgSelectPersonProc, 0), 1);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(listed, 1);
    // Each line shows gender and year beside the name.
    EXPECT_STREQ(line, "Name1, V\t(W,2010)");
    EXPECT_EQ(appState.selectPerson, 1);
    EXPECT_EQ(appState.selectClub, 1);
}

} // namespace
