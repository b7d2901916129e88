// "CSV Freiwasser importieren" (13170) as the operator runs it: the system's
// open dialog picks a timing service's file, dialog 13590 lists its races
// once each and the meet's events, and "CSV-Datei importieren" takes the
// chosen race into the chosen event: clubs, athletes and entries with the
// net times (hours, minutes, seconds) as entry times.
#include "tests/app/dialog_fixture.h"

#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int kFileNameCombo = 0x47C; // cmb13
constexpr int kFileNameEdit = 0x480;  // edt1

std::string listText(HWND dialog, int id, int row)
{
    char text[256] = "";
    SendDlgItemMessageA(dialog, id, LB_GETTEXT, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(text));
    return text;
}

class OpenWaterCsvCommand : public MeetDialogTest {};

TEST_F(OpenWaterCsvCommand, TheChosenRaceGoesIntoTheChosenEvent)
{
    // An open-water meet of 8 lanes with one event: 5 km freestyle, women.
    appState.competitionType = 3;
    appState.lanes = 8;
    evlApplyMeetSettings(appState);
    const int def = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(def, 0);
    dbGoOrAppend(def, 1);
    dbWriteText(def, 1, WK_NR, "1");
    dbWriteNumber(def, 1, WK_ABS, 1);
    dbWriteNumber(def, 1, WK_LAENGE, 5000);
    dbWriteNumber(def, 1, WK_VW_STR, 1);
    dbWriteNumber(def, 1, WK_VW_GES, 1);
    dbWriteNumber(def, 1, WK_MODE_ZM, 1);
    tableClose(def);
    evlRelease();
    folder.write("race.csv", "match_name;surname;name;gender;birth;team_name;netto_time\r\n"
                             "5 km Frauen;Meier;Anna;F;1990;SV Nord;1:02:03\r\n"
                             "5 km Frauen;Kurz;Eva;W;1985;SC Sued;1:10:00,5\r\n"
                             "5 km Männer;Schulz;Ben;M;1980;SV Nord;0:59:00\r\n"
                             "5 km Frauen;Lang;Ida;W;1992;SV Nord;1:20:00\r\n");
    const std::string path = folder / "race.csv";

    bool fileChosen = false;
    BoxWatcher open("#32770", [&](HWND box) {
        HWND field = GetDlgItem(box, kFileNameCombo);
        if (field == nullptr)
            field = GetDlgItem(box, kFileNameEdit);
        fileChosen = field != nullptr;
        SetWindowTextA(field, path.c_str());
        answerBox(box, IDOK);
    });
    std::string caption;
    std::vector<std::string> races, events;
    BoxWatcher choice("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        waitFor(
            [&] { return SendDlgItemMessageA(dialog, IDC_SELECT_LIST_A, LB_GETCOUNT, 0, 0) > 0; });
        const auto n = SendDlgItemMessageA(dialog, IDC_SELECT_LIST_A, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < n; ++i)
            races.push_back(listText(dialog, IDC_SELECT_LIST_A, i));
        const auto m = SendDlgItemMessageA(dialog, IDC_SELECT_LIST_B, LB_GETCOUNT, 0, 0);
        for (int i = 0; i < m; ++i)
            events.push_back(listText(dialog, IDC_SELECT_LIST_B, i));
        int women = -1;
        for (int i = 0; i < static_cast<int>(races.size()); ++i)
            if (races[static_cast<size_t>(i)] == "5 km Frauen")
                women = i;
        SendDlgItemMessageA(dialog, IDC_SELECT_LIST_A, LB_SETCURSEL, static_cast<WPARAM>(women), 0);
        SendDlgItemMessageA(dialog, IDC_SELECT_LIST_B, LB_SETCURSEL, 0, 0);
        PostMessageA(dialog, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 13170, 0), 1);
    EXPECT_TRUE(open.join());
    EXPECT_TRUE(choice.join());
    EXPECT_TRUE(fileChosen);
    EXPECT_EQ(caption, "CSV-Daten Freiwasser einlesen");
    // "5 km Frauen" once for each run of rows that repeat it.
    EXPECT_EQ(races, (std::vector<std::string>{"5 km Frauen", "5 km Männer", "5 km Frauen"}));
    ASSERT_EQ(events.size(), 1u);

    std::vector<std::string> entries;
    const int s = dbOpenTable(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    for (int32_t n = 1; n <= dbRecordCount(s); ++n) {
        char key[16] = "";
        dbReadText(s, n, MEL_EVENT, key, sizeof key);
        entries.push_back(std::to_string(dbGetNumber(s, n, MEL_CLUB)) + "/" +
                          std::to_string(dbGetNumber(s, n, MEL_PERSON)) + "/" + key + "/" +
                          std::to_string(dbGetNumber(s, n, MEL_TIME)));
    }
    tableClose(s);
    // Meier 1:02:03 and Kurz 1:10:00,5; Lang of the second run of the race
    // too; Schulz swam another race.
    EXPECT_EQ(entries,
              (std::vector<std::string>{"1/1/1/37230000", "2/2/1/42005000", "1/3/1/48000000"}));
}

} // namespace
