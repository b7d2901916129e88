// The entry import dialog (13050) driven as an operator drives it, through
// the system's open dialog, with a real club entry list of DSV format 7 and
// a real Lenex entry file: the club step shows the club, the list shows the
// counts the file holds, a person dropped and taken again, "Übernehmen",
// and the tables read back; the same file a second time finds the club and
// its persons and doubles nothing; entries for an event the meet lacks are
// named before "Übernehmen" and stay out; Escape at every step leaves the
// meet as it was.
#include "tests/app/dialog_fixture.h"

#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"
#include "tests/support/wait_until.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kFileNameCombo = 0x47C; // cmb13
constexpr int kFileNameEdit = 0x480;  // edt1

const char kDsvFile[] = TV_TEST_DATA_DIR "/dsv/dsv_2025-01-26-Wilhelms-SVHaren-Me.dsv7";
const char kLenexFile[] = TV_TEST_DATA_DIR "/lenex/js-lenex_Meldeliste STG.lxf";

std::string fileBytes(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string();
}

bool visible(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && IsWindowVisible(control);
}

// Answers the thread's next open dialog with the path.
bool chooseFile(DWORD thread, const std::string& path)
{
    HWND box = nullptr;
    const bool found = waitFor([&] {
        EnumThreadWindows(
            thread,
            [](HWND w, LPARAM p) {
                char cls[16] = "";
                GetClassNameA(w, cls, sizeof cls);
                if (IsWindowVisible(w) && lstrcmpA(cls, "#32770") == 0 &&
                    (GetDlgItem(w, kFileNameCombo) || GetDlgItem(w, kFileNameEdit))) {
                    *reinterpret_cast<HWND*>(p) = w;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&box));
        return box != nullptr;
    });
    if (!found)
        return false;
    HWND field = GetDlgItem(box, kFileNameCombo);
    if (field == nullptr)
        field = GetDlgItem(box, kFileNameEdit);
    SetWindowTextA(field, path.c_str());
    answerBox(box, IDOK);
    return waitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
}

int rowCount(HWND dialog)
{
    return static_cast<int>(SendDlgItemMessageA(dialog, IDC_IMP_LIST, LVM_GETITEMCOUNT, 0, 0));
}

std::string cell(HWND dialog, int row, int column)
{
    char text[128] = "";
    LVITEMA item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = sizeof text;
    SendDlgItemMessageA(dialog, IDC_IMP_LIST, LVM_GETITEMTEXTA, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&item));
    return text;
}

void selectRow(HWND dialog, int row)
{
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendDlgItemMessageA(dialog, IDC_IMP_LIST, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                        reinterpret_cast<LPARAM>(&state));
}

std::string choiceText(HWND dialog, int id)
{
    const auto at = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    char text[256] = "";
    if (at >= 0)
        SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(at),
                            reinterpret_cast<LPARAM>(text));
    return text;
}

// The steps as the dialog shows them.
bool atFileChoice(HWND d)
{
    return IsWindowEnabled(GetDlgItem(d, IDC_IMP_DSV)) && !visible(d, IDC_IMP_LIST) &&
           !visible(d, IDC_IMP_CLUB_NAME);
}
bool atClub(HWND d)
{
    return visible(d, IDC_IMP_CLUB_NAME);
}
bool atList(HWND d)
{
    return visible(d, IDC_IMP_LIST);
}

// Reads the file through the button and the open dialog: true at the club
// step.
bool readFile(HWND dialog, int button, const std::string& path)
{
    const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
    PostMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(button), 0);
    return chooseFile(thread, path) && waitFor([&] { return atClub(dialog); });
}

class EntryImportDialog : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        const int s = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 1, ABS_NUMBER, 1);
        dbWriteText(s, 1, ABS_DATE, "26.01.2025");
        tableClose(s);
    }

    struct Event {
        int32_t length, stroke, gender; // stroke 1 F, 5 L; gender 1 W, 2 M
    };
    // Events 1, 2, ... of session 1; a length of 0 leaves the number out.
    static void writeEvents(const std::vector<Event>& events)
    {
        const int def = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(def, 0);
        int32_t record = 0;
        for (size_t i = 0; i < events.size(); ++i) {
            if (events[i].length == 0)
                continue;
            dbGoOrAppend(def, ++record);
            dbWriteText(def, record, WK_NR, std::to_string(i + 1).c_str());
            dbWriteNumber(def, record, WK_ABS, 1);
            dbWriteNumber(def, record, WK_LAENGE, events[i].length);
            dbWriteNumber(def, record, WK_VW_STR, events[i].stroke);
            dbWriteNumber(def, record, WK_VW_GES, events[i].gender);
            dbWriteNumber(def, record, WK_MODE_ZM, 1);
        }
        tableClose(def);
        evlRelease();
    }
    // The events of the DSV file.
    static void writeDsvEvents()
    {
        writeEvents({{800, 1, 2},
                     {800, 1, 1},
                     {400, 5, 2},
                     {1500, 1, 1},
                     {800, 1, 2},
                     {1500, 1, 2},
                     {400, 5, 1}});
    }

    // A copy of a real file in the meet folder; empty (the test skips) when
    // the shared data are missing.
    std::string copyOf(const char* real, const char* name)
    {
        const std::string bytes = fileBytes(real);
        if (bytes.empty())
            return "";
        folder.write(name, bytes);
        return folder / name;
    }

    // The tables as texts: clubs "name/number/nation", persons
    // "club/name,first/gender/year/id", entries "club/person/event/time".
    static std::vector<std::string> clubs()
    {
        return rows(TBL_WKVEREIN, [](int s, int32_t n) {
            return text(s, n, VER_NAME) + "/" + std::to_string(dbGetNumber(s, n, VER_CODE)) + "/" +
                   text(s, n, VER_NATION);
        });
    }
    static std::vector<std::string> persons()
    {
        return rows(TBL_WKPERSON, [](int s, int32_t n) {
            return std::to_string(dbGetNumber(s, n, PER_CLUB)) + "/" + text(s, n, PER_LAST_NAME) +
                   "," + text(s, n, PER_FIRST_NAME) + "/" + text(s, n, PER_GENDER) + "/" +
                   std::to_string(dbGetNumber(s, n, PER_BIRTH_YEAR)) + "/" +
                   std::to_string(dbGetNumber(s, n, PER_NUMBER));
        });
    }
    static std::vector<std::string> entries()
    {
        return rows(TBL_WKMELD, [](int s, int32_t n) {
            return std::to_string(dbGetNumber(s, n, MEL_CLUB)) + "/" +
                   std::to_string(dbGetNumber(s, n, MEL_PERSON)) + "/" + text(s, n, MEL_EVENT) +
                   "/" + std::to_string(dbGetNumber(s, n, MEL_TIME));
        });
    }
    static std::string text(int s, int32_t n, int field)
    {
        char buffer[256] = "";
        dbReadText(s, n, field, buffer, sizeof buffer);
        std::string t = buffer;
        while (!t.empty() && t.back() == ' ')
            t.pop_back();
        return t;
    }
    static std::vector<std::string> rows(int table,
                                         const std::function<std::string(int, int32_t)>& read)
    {
        std::vector<std::string> out;
        const int s = dbOpenTable(table, DB_OPEN_ONLY, 0, nullptr);
        if (s < 0)
            return out;
        for (int32_t n = 1; n <= dbRecordCount(s); ++n)
            out.push_back(read(s, n));
        tableClose(s);
        return out;
    }
};

using Texts = std::vector<std::string>;

TEST_F(EntryImportDialog, ADsvClubListIsTakenOnceEvenWhenImportedTwice)
{
    writeDsvEvents();
    const std::string path = copyOf(kDsvFile, "haren.dsv7");
    if (path.empty())
        GTEST_SKIP() << "no shared data: " << kDsvFile;

    // First import: one person dropped and taken again, then "Übernehmen".
    std::string caption, pathShown, clubName, clubNumber, choice, counts, droppedCounts,
        droppedCheck, dropButton, againCounts, question;
    int listRows = 0;
    bool stepsReached = false, back = false;
    BoxWatcher first("zivcDialog", [&](HWND dialog) {
        const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
        caption = windowText(dialog);
        if (!waitFor([&] { return atFileChoice(dialog); }) ||
            !readFile(dialog, IDC_IMP_DSV, path)) {
            answerBox(dialog, IDCANCEL);
            return;
        }
        pathShown = itemText(dialog, IDC_IMP_PATH);
        clubName = itemText(dialog, IDC_IMP_CLUB_NAME);
        clubNumber = itemText(dialog, IDC_IMP_CLUB_NUMBER);
        choice = choiceText(dialog, IDC_IMP_CLUB_CHOICE);
        PostMessageA(dialog, WM_COMMAND, IDC_IMP_TAKE, 0);
        stepsReached = waitFor([&] { return atList(dialog); });
        counts = itemText(dialog, IDC_IMP_COUNTS);
        listRows = rowCount(dialog);
        selectRow(dialog, 0);
        PostMessageA(dialog, WM_COMMAND, IDC_IMP_DROP, 0);
        question = answerNextSystemBox(thread, IDYES);
        waitFor([&] { return itemText(dialog, IDC_IMP_COUNTS) != counts; });
        droppedCounts = itemText(dialog, IDC_IMP_COUNTS);
        droppedCheck = cell(dialog, 0, 8) + "|" + cell(dialog, 1, 8);
        dropButton = itemText(dialog, IDC_IMP_DROP);
        PostMessageA(dialog, WM_COMMAND, IDC_IMP_DROP, 0);
        answerNextSystemBox(thread, IDYES);
        waitFor([&] { return itemText(dialog, IDC_IMP_COUNTS) == counts; });
        againCounts = itemText(dialog, IDC_IMP_COUNTS);
        PostMessageA(dialog, WM_COMMAND, IDC_IMP_TAKE, 0);
        back = waitFor([&] { return atFileChoice(dialog); });
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_ENTRY_IMPORT, 0), 0);
    EXPECT_TRUE(first.join());
    EXPECT_EQ(caption, "Meldungen aus DSV oder Lenex importieren");
    EXPECT_NE(pathShown.find("haren.dsv7"), std::string::npos) << pathShown;
    EXPECT_EQ(clubName, "SV Haren");
    EXPECT_EQ(clubNumber, "3867");
    EXPECT_EQ(choice, "-> als neuer Verein");
    EXPECT_TRUE(stepsReached);
    EXPECT_EQ(counts, "8 Einzel 0 Staffel"); // the file's eight STARTPN lines
    EXPECT_EQ(listRows, 12);                 // four persons, eight entries
    EXPECT_NE(question.find("wirklich löschen"), std::string::npos) << question;
    EXPECT_EQ(droppedCounts, "6 Einzel 0 Staffel");
    EXPECT_EQ(droppedCheck, "gelöscht|gelöscht");
    EXPECT_EQ(dropButton, "&Aufnehmen");
    EXPECT_EQ(againCounts, "8 Einzel 0 Staffel");
    EXPECT_TRUE(back);

    const Texts clubsAfter = clubs();
    const Texts personsAfter = persons();
    const Texts entriesAfter = entries();
    EXPECT_EQ(clubsAfter, Texts{"SV Haren/3867/GER"});
    EXPECT_EQ(personsAfter, (Texts{"1/Pohl,Ben/M/2007/203076", "1/Lang,Zoe/W/2011/652366",
                                   "1/Kern,David/W/2008/502917", "1/Kaiser,Marie/M/2013/906037"}));
    ASSERT_EQ(entriesAfter.size(), 8u);
    EXPECT_EQ(entriesAfter[0], "1/1/3/3285600"); // 00:05:28,56
    EXPECT_EQ(entriesAfter[7], "1/4/5/7021200"); // 00:11:42,12

    // Second import: the club is found, the notice names the persons the
    // meet has, and taking them adds nothing.
    std::string secondChoice, clubNotice, listNotice, known;
    BoxWatcher second("zivcDialog", [&](HWND dialog) {
        const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
        if (!readFile(dialog, IDC_IMP_DSV, path)) {
            answerBox(dialog, IDCANCEL);
            return;
        }
        secondChoice = choiceText(dialog, IDC_IMP_CLUB_CHOICE);
        clubNotice = itemText(dialog, IDC_IMP_NOTICE);
        PostMessageA(dialog, WM_COMMAND, IDC_IMP_TAKE, 0);
        waitFor([&] { return atList(dialog); });
        listNotice = itemText(dialog, IDC_IMP_NOTICE);
        PostMessageA(dialog, WM_COMMAND, IDC_IMP_TAKE, 0);
        known = answerNextSystemBox(thread, IDYES);
        waitFor([&] { return atFileChoice(dialog); });
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_ENTRY_IMPORT, 0), 0);
    EXPECT_TRUE(second.join());
    EXPECT_EQ(secondChoice.rfind("SV Haren", 0), 0u) << secondChoice;
    EXPECT_NE(clubNotice.find("schon vorhanden"), std::string::npos) << clubNotice;
    EXPECT_NE(listNotice.find("4 Personen sind im Wettkampf schon vorhanden"), std::string::npos)
        << listNotice;
    EXPECT_NE(listNotice.find("8 Meldungen, die sie schon haben"), std::string::npos) << listNotice;
    EXPECT_NE(known.find("4 Personen"), std::string::npos) << known;
    EXPECT_EQ(clubs(), clubsAfter);
    EXPECT_EQ(persons(), personsAfter);
    EXPECT_EQ(entries(), entriesAfter);
}

TEST_F(EntryImportDialog, ALenexFileNamesTheEntriesItWillNotTakeBeforeTakingTheRest)
{
    // Events 1 to 17 of 50 m, women odd, men even; the meet lacks event 16.
    std::vector<Event> events;
    for (int32_t n = 1; n <= 17; ++n)
        events.push_back({n == 16 ? 0 : 50, 1, n % 2 == 1 ? 1 : 2});
    writeEvents(events);
    const std::string path = copyOf(kLenexFile, "stg.lxf");
    if (path.empty())
        GTEST_SKIP() << "no shared data: " << kLenexFile;

    std::string clubName, nation, counts, notice, noEvent, told;
    int listRows = 0;
    bool back = false;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        const DWORD thread = GetWindowThreadProcessId(dialog, nullptr);
        if (!readFile(dialog, IDC_IMP_LENEX, path)) {
            answerBox(dialog, IDCANCEL);
            return;
        }
        clubName = itemText(dialog, IDC_IMP_CLUB_NAME);
        nation = itemText(dialog, IDC_IMP_NATION);
        PostMessageA(dialog, WM_COMMAND, IDC_IMP_TAKE, 0);
        waitFor([&] { return atList(dialog); });
        counts = itemText(dialog, IDC_IMP_COUNTS);
        listRows = rowCount(dialog);
        notice = itemText(dialog, IDC_IMP_NOTICE);
        for (int r = 0; r < listRows; ++r)
            if (cell(dialog, r, 5) == "16")
                noEvent = cell(dialog, r, 8);
        PostMessageA(dialog, WM_COMMAND, IDC_IMP_TAKE, 0);
        told = answerNextSystemBox(thread, IDOK);
        back = waitFor([&] { return atFileChoice(dialog); });
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, IDD_ENTRY_IMPORT, 0), 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_EQ(clubName, "Schwimm Team Gelterkinden 95");
    EXPECT_EQ(nation, "SUI");
    EXPECT_EQ(counts, "21 Einzel 0 Staffel"); // the file's 21 ENTRY elements
    EXPECT_EQ(listRows, 28);                  // seven athletes
    EXPECT_EQ(noEvent, "kein WK");
    EXPECT_NE(notice.find("4 Meldungen nennen Wettkämpfe"), std::string::npos) << notice;
    EXPECT_NE(told.find("4 Meldungen"), std::string::npos) << told;
    EXPECT_TRUE(back);
    EXPECT_EQ(clubs(), Texts{"Schwimm Team Gelterkinden 95/0/SUI"});
    const Texts people = persons();
    ASSERT_EQ(people.size(), 7u);
    EXPECT_EQ(people[0], "1/Gysin,Alexander/M/2005/0");
    const Texts taken = entries();
    ASSERT_EQ(taken.size(), 17u);
    EXPECT_EQ(taken[0], "1/1/8/720000"); // 00:01:12.00
}

// Escape at the file choice, at the club step and at the list leaves the
// meet's tables byte for byte as they were.
TEST_F(EntryImportDialog, EscapeAtEveryStepLeavesTheMeetUnchanged)
{
    writeDsvEvents();
    writeClubSwimmers({"Meier"});
    const std::string path = copyOf(kDsvFile, "haren.dsv7");
    if (path.empty())
        GTEST_SKIP() << "no shared data: " << kDsvFile;
    const std::vector<std::string> tables = {"wkverein.dbf", "wkperson.dbf"};
    std::vector<std::string> before;
    for (const std::string& t : tables)
        before.push_back(folder.read(t));
    ASSERT_FALSE(folder.exists("wkmeld.dbf"));

    for (int step : {0, 2, 3}) {
        SCOPED_TRACE(step);
        bool reached = false, escaped = false;
        BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
            reached = step == 0 ? waitFor([&] { return atFileChoice(dialog); })
                                : readFile(dialog, IDC_IMP_DSV, path);
            if (reached && step == 3) {
                PostMessageA(dialog, WM_COMMAND, IDC_IMP_TAKE, 0);
                reached = waitFor([&] { return atList(dialog); });
            }
            bringToFront(dialog);
            sendKey(VK_ESCAPE);
            escaped = waitFor([&] { return !IsWindow(dialog); }, 5000);
            if (!escaped)
                answerBox(dialog, IDCANCEL);
        });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_ENTRY_IMPORT, 0), 0);
        EXPECT_TRUE(watcher.join());
        EXPECT_TRUE(reached);
        EXPECT_TRUE(escaped);
        for (size_t i = 0; i < tables.size(); ++i)
            EXPECT_EQ(folder.read(tables[i]), before[i]) << tables[i];
        EXPECT_FALSE(folder.exists("wkmeld.dbf"));
    }
}

} // namespace
