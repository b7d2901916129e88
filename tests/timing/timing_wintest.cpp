// The link to the sibling timing programs and the timing dialogs, with the
// fake sibling program (fake_sibling.exe) running beside the test: requests
// carry their codes and parameters to Horvex before Quillon, a missing
// sibling gets its box, a hung one is reported instead of hanging the
// program, and the import dialog fills a heat from the heat files, from
// the starts file and from the sibling, handing the times over only with
// "Fertig"; the Omega lists and the ALGE database are copied into a folder
// of the meet and converted there when the dialog opens.
#include "timing/timdialog_win.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/mem/movable.h"
#include "controls/toolkit.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/timing/fake_sibling_win.h"
#include "tests/timing/timing_fixture.h"
#include "timing/busywindow.h"
#include "timing/timsettings.h"
#include "tests/support/textblock_scope.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

class TimingWin : public ::testing::Test {
  protected:
    void SetUp() override
    {
        timingTestReset();
        HINSTANCE instance = GetModuleHandleA(nullptr);
        ctlInit(instance);
        appState.resourceModule = reinterpret_cast<ModuleHandle>(instance);
        timInstallDialogs();
        timSetSiblingTimes(20000, 0);
        timSetImportWaits(0, 0);
        timSetSettingsPath((folder / "tavena.ini").c_str());
    }
    void TearDown() override
    {
        timSetSiblingTimes(10000, 1000);
        timSetImportWaits(1000, 200);
        timShowBusyWindow(0, nullptr);
        timingTestReset();
    }
    void configure(int system)
    {
        folder.write("tavena.ini", "[ATM]\r\nType=" + std::to_string(system) +
                                       "\r\nBasePath=" + folder.path() + "\r\n");
    }
    std::string requests(const TestFolder& f) const
    {
        return f.exists("requests.txt") ? f.read("requests.txt") : "";
    }
    // Makes the call while a watcher reads the system box that it shows,
    // answers it with OK and then does then; the box's text.
    static std::string answeredBox(const std::function<void()>& call,
                                   const std::function<void()>& then = nullptr)
    {
        std::string text;
        BoxWatcher watcher("#32770", [&text, &then](HWND box) {
            text = messageBoxText(box);
            answerBox(box, IDOK);
            if (then)
                then();
        });
        call();
        EXPECT_TRUE(watcher.join());
        return text;
    }
    TestFolder folder;
};

// --- the request ---------------------------------------------------------------------------

TEST_F(TimingWin, RequestsCarryTheirCodeAndParameters)
{
    FakeSibling horvex("horvex", folder.path());
    struct Case {
        int code, event, heat;
        const char* logged; // "<code> <lParam>"
        int answer;
    };
    const Case cases[] = {
        {TIM_REQ_HEAT, 12, 3, "202 786435\n", 1},  {TIM_REQ_HEAT_BACKUP, 12, 3, "204 786435\n", 1},
        {TIM_REQ_RACE, 12, 7, "201 7\n", 1},       {TIM_REQ_RACE_BACKUP, 0, 9, "203 9\n", 1},
        {TIM_REQ_VERSION, 12, 3, "200 0\n", 4711}, {TIM_REQ_EVENT_ORDER, 12, 3, "206 0\n", 0},
    };
    std::string log;
    for (const Case& c : cases) {
        EXPECT_EQ(timSiblingRequest(nullptr, c.code, c.event, c.heat), c.answer) << c.code;
        log += c.logged;
        EXPECT_EQ(requests(folder), log);
    }
    EXPECT_EQ(timSiblingParam(TIM_REQ_RACE, 17, 0), 17);
    // The sibling's heat file reads as written.
    HeatRecord heat(4, 1, 12, 3);
    TimingDialogState state = stateOver(heat, folder.path());
    ASSERT_EQ(timReadHeatIni((folder / "w012.ini").c_str(), 3, 0, &state, 0), 1);
    EXPECT_EQ(heat.row(&TimingHeatData::times, 1), (std::vector<int32_t>{310100, 620300}));
    EXPECT_EQ(heat.backupReaction(1), (std::vector<int32_t>{6000, 12000, 18000, 24000}));
    EXPECT_EQ(statusProgressWindow(), nullptr) << "the busy window is left open";
}

TEST_F(TimingWin, HorvexIsAskedBeforeQuillon)
{
    TestFolder other;
    FakeSibling quillon("quillon", other.path());
    EXPECT_EQ(timSiblingRequest(nullptr, TIM_REQ_VERSION, 0, 0), 4711);
    EXPECT_EQ(requests(other), "200 0\n");
    FakeSibling horvex("horvex", folder.path());
    EXPECT_EQ(timSiblingRequest(nullptr, TIM_REQ_VERSION, 0, 0), 4711);
    EXPECT_EQ(requests(folder), "200 0\n");
    EXPECT_EQ(requests(other), "200 0\n");
}

TEST_F(TimingWin, NoSiblingShowsItsBoxAndSendsNothing)
{
    const std::string text =
        answeredBox([] { EXPECT_EQ(timSiblingRequest(nullptr, TIM_REQ_HEAT, 5, 2), 0); });
    EXPECT_EQ(text, "Can't find Horvex or Quillon");
    EXPECT_EQ(statusProgressWindow(), nullptr);
}

TEST_F(TimingWin, AHungSiblingIsReportedAndNotWaitedFor)
{
    FakeSibling hung("horvex", folder.path(), "hang");
    timSetSiblingTimes(1500, 0);
    const std::string text =
        answeredBox([] { EXPECT_EQ(timSiblingRequest(nullptr, TIM_REQ_HEAT, 5, 2), 0); });
    EXPECT_NE(text.find("antwortet nicht"), std::string::npos) << text;
    EXPECT_EQ(requests(folder), "202 327682\n");
    EXPECT_EQ(statusProgressWindow(), nullptr);
}

// --- the dialogs ---------------------------------------------------------------------------

std::vector<std::string> listLines(HWND dialog)
{
    std::vector<std::string> lines;
    HWND list = GetDlgItem(dialog, IDC_TIM_LIST);
    const LRESULT count = SendMessageA(list, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        char text[300] = "";
        if (SendMessageA(list, LB_GETTEXTLEN, i, 0) < 300)
            SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(text));
        lines.push_back(text);
    }
    return lines;
}

void press(HWND dialog, int id)
{
    PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                 reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// Line 0 of the import dialog shows a touch time containing text.
bool showsTouch(HWND dialog, const char* text)
{
    const std::vector<std::string> lines = listLines(dialog);
    return !lines.empty() && lines[0].find(text) != std::string::npos;
}

class TimingDialogs : public TimingWin {
  protected:
    // Runs the import dialog on the heat; act drives it from the watcher
    // thread. The dialog's result.
    int runImport(const std::function<void(HWND dialog, DWORD thread)>& act)
    {
        const DWORD thread = GetCurrentThreadId();
        BoxWatcher watcher("zivcDialog", [&act, thread](HWND dialog) { act(dialog, thread); });
        const int result = timRunDialog(nullptr, nullptr, TIM_DIALOG_HEAT, heat.handle(), 0, 25);
        EXPECT_TRUE(watcher.join());
        return result;
    }
    std::vector<int32_t> taken() const { return heat.taken(); }
    HeatRecord heat{4, 1, 5, 2};
};

const char kHeatFile[] = "[HEAT002000]\r\nMaxLanes=3\r\nL1_Result=6102\r\nL1_TimesI=3000,6102\r\n"
                         "L2_Result=6202\r\nL2_Backup=6210\r\nL3_Result=6302\r\n";

TEST_F(TimingDialogs, HeatFilesFillTheHeatAndOnlyFertigHandsItOver)
{
    configure(TIM_SYSTEM_HEAT_FILES);
    folder.write("w005.ini", kHeatFile);
    for (int button : {IDCANCEL, IDOK}) {
        std::string caption;
        const int result = runImport([&caption, button](HWND dialog, DWORD) {
            caption = windowText(dialog);
            press(dialog, IDC_TIM_GET);
            EXPECT_TRUE(waitFor([dialog] { return showsTouch(dialog, "1:01,02"); }));
            press(dialog, IDC_TIM_TAKE_HEAT);
            press(dialog, button);
        });
        EXPECT_EQ(caption, "Automatische Zeitmessung - Horvex/Quillon (INI-Datei)");
        EXPECT_EQ(result, button == IDOK ? 1 : 0);
        EXPECT_EQ(heat.record().taken, button == IDOK ? 1 : 0);
        EXPECT_EQ(taken(), (std::vector<int32_t>{610200, 620200, 630200, 0}));
    }
}

// Only a take marks the heat as taken: a fetched heat that nobody took
// reaches result entry as nothing (the list once marked it whenever it was
// built, and result entry then took the fetched reaction times).
TEST_F(TimingDialogs, FertigWithoutATakeHandsNothingOver)
{
    configure(TIM_SYSTEM_HEAT_FILES);
    folder.write("w005.ini", kHeatFile);
    for (bool fetch : {false, true}) {
        const int result = runImport([fetch](HWND dialog, DWORD) {
            if (fetch) {
                press(dialog, IDC_TIM_GET);
                EXPECT_TRUE(waitFor([dialog] { return showsTouch(dialog, "1:01,02"); }));
            }
            press(dialog, IDOK);
        });
        EXPECT_EQ(result, 1);
        EXPECT_EQ(heat.record().taken, 0) << fetch;
        EXPECT_EQ(taken(), (std::vector<int32_t>{0, 0, 0, 0}));
    }
}

// A fetch that fails leaves the list and the record as they were: the times
// taken before it still reach result entry (the failed read once cleared
// the record's taken flag, and "Fertig" handed over nothing).
TEST_F(TimingDialogs, AFailedFetchKeepsWhatWasTaken)
{
    configure(TIM_SYSTEM_HEAT_FILES);
    folder.write("w005.ini", kHeatFile);
    std::string box;
    std::vector<std::string> listed, kept;
    const int result = runImport([&](HWND dialog, DWORD thread) {
        press(dialog, IDC_TIM_GET);
        EXPECT_TRUE(waitFor([dialog] { return showsTouch(dialog, "1:01,02"); }));
        press(dialog, IDC_TIM_TAKE_HEAT);
        // Taken: the line shows the time twice (fetched and taken).
        EXPECT_TRUE(waitFor([&] {
            listed = listLines(dialog);
            const std::string first = listed.empty() ? "" : listed[0];
            const size_t at = first.find("1:01,02");
            return at != std::string::npos && first.find("1:01,02", at + 1) != std::string::npos;
        }));
        // The timing system now holds a lane it cannot time.
        folder.write("w005.ini", "[HEAT002000]\r\nMaxLanes=2\r\nL1_Result=5000\r\n"
                                 "L2_Result=999999999\r\n");
        press(dialog, IDC_TIM_GET);
        box = answerNextSystemBox(thread, IDOK);
        HWND search = nullptr;
        EXPECT_TRUE(waitFor([&] {
            return (search = windowTitled(thread, "ZUZ - Horvex: Daten suchen")) != nullptr;
        }));
        if (search != nullptr)
            press(search, IDCANCEL);
        EXPECT_TRUE(waitFor([&] { return search == nullptr || !IsWindow(search); }));
        SendMessageA(dialog, WM_NULL, 0, 0);
        kept = listLines(dialog);
        press(dialog, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_NE(box.find("Bahn 2"), std::string::npos) << box;
    EXPECT_EQ(kept, listed);
    EXPECT_EQ(heat.record().taken, 1);
    EXPECT_EQ(taken(), (std::vector<int32_t>{610200, 620200, 630200, 0}));
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{300000, 610200}));
}

// The converter programs beside the heat-file system are asked for fresh
// files when the dialog opens; what they write is fetched.
TEST_F(TimingDialogs, ConverterProgramsAreAskedWhenTheDialogOpens)
{
    configure(TIM_SYSTEM_HEAT_FILES);
    for (const char* kind : {"timelst", "timemdb"}) {
        TestFolder converted;
        folder.write("tavena.ini", "[ATM]\r\nType=2\r\nBasePath=" + converted.path() + "\r\n");
        FakeSibling converter(kind, converted.path(), "5,2");
        const int result = runImport([&](HWND dialog, DWORD) {
            EXPECT_TRUE(waitFor([&] { return requests(converted) == "convert\n"; }));
            press(dialog, IDC_TIM_GET);
            EXPECT_TRUE(waitFor([dialog] { return showsTouch(dialog, "1:01,02"); }));
            press(dialog, IDC_TIM_TAKE_HEAT);
            press(dialog, IDOK);
        });
        EXPECT_EQ(result, 1) << kind;
        EXPECT_EQ(taken(), (std::vector<int32_t>{610200, 620200, 630200, 640200})) << kind;
    }
}

// F9 opens the configuration over the import dialog: "Fertig" there writes
// the settings and the caption follows the new system; "Abbruch" changes
// neither.
TEST_F(TimingDialogs, TheSettingsButtonOpensTheConfiguration)
{
    configure(TIM_SYSTEM_HEAT_FILES);
    const std::string before = folder.read("tavena.ini");
    std::vector<std::string> captions;
    const int result = runImport([&captions](HWND dialog, DWORD thread) {
        for (int button : {IDCANCEL, IDOK}) {
            press(dialog, IDC_TIM_SETTINGS);
            HWND config = nullptr;
            EXPECT_TRUE(waitFor([&] {
                return (config = windowTitled(thread, "Konfiguration Zeitmessanlage")) != nullptr;
            }));
            if (config == nullptr)
                return;
            HWND combo = GetDlgItem(config, IDC_TIMC_SYSTEM);
            SendMessageA(combo, CB_SETCURSEL, 3, 0); // "Horvex/Quillon (Omnisport 2000)"
            SendMessageA(config, WM_COMMAND, MAKEWPARAM(IDC_TIMC_SYSTEM, CBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(combo));
            press(config, button);
            EXPECT_TRUE(waitFor([config] { return !IsWindow(config); }));
            SendMessageA(dialog, WM_NULL, 0, 0);
            captions.push_back(windowText(dialog));
        }
        press(dialog, IDCANCEL);
    });
    EXPECT_EQ(result, 0);
    ASSERT_EQ(captions.size(), 2u);
    EXPECT_EQ(captions[0], "Automatische Zeitmessung - Horvex/Quillon (INI-Datei)");
    EXPECT_EQ(captions[1], "Automatische Zeitmessung - Horvex/Quillon (Omnisport 2000)");
    EXPECT_NE(folder.read("tavena.ini"), before);
    TimingDialogState state{};
    timLoadSettings(nullptr, &state);
    EXPECT_EQ(state.system, TIM_SYSTEM_SIBLING);
}

TEST_F(TimingDialogs, AMissingHeatFileOpensTheStartsFile)
{
    configure(TIM_SYSTEM_HEAT_FILES);
    folder.write("w011.ini", "[HEAT004000]\r\nMaxLanes=1\r\nL1_Result=7000\r\n");
    const std::string other = "  11\t  4\t   0\t  0\t10:00:00,00     \t   -\t   -\r\n";
    folder.write("starts.ome", other + "  12\t  1\t   0\t  0\t10:05:00,00     \t   -\t   -\r\n");
    std::string box, starts;
    const int result = runImport([&box, &starts](HWND dialog, DWORD thread) {
        press(dialog, IDC_TIM_GET);
        box = answerNextSystemBox(thread, IDOK);
        HWND search = nullptr;
        EXPECT_TRUE(waitFor([&] {
            return (search = windowTitled(thread, "ZUZ - Horvex: Daten suchen")) != nullptr;
        }));
        if (search == nullptr)
            return;
        const std::vector<std::string> lines = listLines(search);
        starts = lines.empty() ? "" : lines.back();
        SendDlgItemMessageA(search, IDC_TIM_LIST, LB_SETCURSEL, 0, 0);
        press(search, IDOK);
        EXPECT_TRUE(waitFor([dialog] { return showsTouch(dialog, "1:10,00"); }));
        press(dialog, IDC_TIM_TAKE_HEAT);
        press(dialog, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_NE(box.find("nicht gefunden"), std::string::npos) << box;
    EXPECT_EQ(starts, "12\t  1\t   0\t  0\t10:05:00,00     \t   -\t   -");
    EXPECT_EQ(taken(), (std::vector<int32_t>{700000, 0, 0, 0}));
    EXPECT_EQ(folder.read("starts.ome").substr(0, 46),
              "  11\t  4\t   0\t  0\t10:00:00,00     \t   5\t   2\r\n");
}

TEST_F(TimingDialogs, TheSiblingDeliversAMissingHeat)
{
    configure(TIM_SYSTEM_SIBLING);
    FakeSibling horvex("horvex", folder.path());
    const int result = runImport([](HWND dialog, DWORD) {
        press(dialog, IDC_TIM_GET);
        EXPECT_TRUE(waitFor([dialog] { return showsTouch(dialog, "1:01,02"); }));
        press(dialog, IDC_TIM_TAKE_HEAT);
        press(dialog, IDOK);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(requests(folder), "202 327682\n");
    EXPECT_EQ(taken(), (std::vector<int32_t>{610200, 620200, 630200, 640200}));
}

TEST_F(TimingDialogs, TheLinkDialogSendsWhatItsDigitsShow)
{
    configure(TIM_SYSTEM_SIBLING);
    FakeSibling horvex("horvex", folder.path());
    struct Shown {
        std::string event, heat, status;
    };
    std::vector<Shown> shown;
    const int result = runImport([&shown](HWND dialog, DWORD thread) {
        press(dialog, IDC_TIM_SEARCH);
        HWND link = nullptr;
        EXPECT_TRUE(waitFor([&] {
            return (link = windowTitled(thread, "ZUZ - Daktronic Omnisport: Daten suchen")) !=
                   nullptr;
        }));
        if (link == nullptr)
            return;
        auto digits = [link](std::initializer_list<int> ids) {
            std::string text;
            for (int id : ids)
                text += std::to_string(SendDlgItemMessageA(link, id, CB_GETCURSEL, 0, 0));
            return text;
        };
        auto set = [link](int id, int value) {
            SendDlgItemMessageA(link, id, CB_SETCURSEL, value, 0);
        };
        // Buttons are clicked with a sent message: each has run when the
        // digits are read.
        auto click = [](HWND window, int id) {
            SendMessageA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(window, id)));
        };
        auto record = [&] {
            shown.push_back({digits({IDC_TIM_EVENT_100, IDC_TIM_EVENT_10, IDC_TIM_EVENT_1}),
                             digits({IDC_TIM_HEAT_10, IDC_TIM_HEAT_1}),
                             itemText(link, IDC_TIM_STATUS)});
        };
        record(); // the heat of the record, nothing sent
        set(IDC_TIM_EVENT_1, 9);
        click(link, IDC_TIM_NEXT_EVENT);
        record();
        set(IDC_TIM_HEAT_1, 9);
        click(link, IDC_TIM_GET);
        record();
        set(IDC_TIM_EVENT_100, 0);
        set(IDC_TIM_EVENT_10, 1);
        set(IDC_TIM_EVENT_1, 7);
        click(link, IDC_TIM_RACE);
        record();
        set(IDC_TIM_EVENT_10, 0);
        set(IDC_TIM_EVENT_1, 5);
        set(IDC_TIM_HEAT_10, 0);
        set(IDC_TIM_HEAT_1, 2);
        click(link, IDC_TIM_TAKE_HEAT);
        record();
        // The timer fills the list again once the sibling has written the heat.
        EXPECT_TRUE(waitFor([link] { return listLines(link).size() == 2; }));
        SendDlgItemMessageA(link, IDC_TIM_LIST, LB_SETCURSEL, 1, 0);
        press(link, IDOK);
        EXPECT_TRUE(waitFor([dialog] { return showsTouch(dialog, "1:01,02"); }));
        press(dialog, IDC_TIM_TAKE_HEAT);
        press(dialog, IDOK);
    });
    EXPECT_EQ(result, 1);
    ASSERT_EQ(shown.size(), 5u);
    EXPECT_EQ(shown[0].event + "/" + shown[0].heat + "/" + shown[0].status, "005/02/");
    EXPECT_EQ(shown[1].event + "/" + shown[1].heat, "010/01");
    EXPECT_EQ(shown[2].event + "/" + shown[2].heat, "010/10");
    EXPECT_EQ(shown[3].status, "Ergebnis: 1");
    EXPECT_EQ(requests(folder), "201 17\n202 327682\n");
    EXPECT_EQ(taken(), (std::vector<int32_t>{610200, 620200, 630200, 640200}));
}

TEST_F(TimingDialogs, WithoutATimingSystemTheDialogSaysSo)
{
    configure(TIM_SYSTEM_NONE);
    const std::string text = answeredBox([this] {
        EXPECT_EQ(timRunDialog(nullptr, nullptr, TIM_DIALOG_HEAT, heat.handle(), 0, 25), 0);
    });
    EXPECT_NE(text.find("keine automatische Zeitmessung"), std::string::npos) << text;
    EXPECT_EQ(timRunDialog(nullptr, nullptr, 18220, heat.handle(), 0, 25), 0);
}

// Omega: the configured folder's lists are copied into the meet's "Omega"
// folder and converted there; the heat is read as from heat files.
TEST_F(TimingDialogs, OmegaListsAreCopiedIntoTheMeetAndConverted)
{
    AppTextBlock texts{};
    std::snprintf(texts.meetFolder, sizeof texts.meetFolder, "%s", (folder / "Kiel").c_str());
    TextBlockScope textScope(&texts);
    ASSERT_EQ(pathCreateDirs((folder / "Kiel").c_str()), 1);
    ASSERT_EQ(pathCreateDirs((folder / "Ares").c_str()), 1);
    folder.write("Ares\\lstrslt.txt", "event;heat;lap;lane;idStatus;rank;time;btime;dtime\r\n"
                                      "5;1;0;0;0;0;36000000;0;0\r\n"
                                      "5;1;1;1;0;1;30000;0;0\r\n"
                                      "5;1;2;1;0;1;61020;0;0\r\n");
    folder.write("tavena.ini", "[ATM]\r\nType=5\r\nBasePath=" + folder.path() + "\\Ares\r\n");
    std::string caption;
    const int result = runImport([&caption](HWND dialog, DWORD) {
        caption = windowText(dialog);
        press(dialog, IDC_TIM_GET);
        EXPECT_TRUE(waitFor([dialog] { return showsTouch(dialog, "1:01,02"); }));
        press(dialog, IDC_TIM_TAKE_HEAT);
        press(dialog, IDOK);
    });
    textScope.restore();
    EXPECT_EQ(caption, "Automatische Zeitmessung - Omega Ares/Quantum (LstRslt)");
    EXPECT_EQ(result, 1);
    EXPECT_EQ(taken(), (std::vector<int32_t>{610200, 0, 0, 0}));
    EXPECT_TRUE(folder.exists("Kiel\\Omega\\lstrslt.txt"));
    EXPECT_TRUE(folder.exists("Kiel\\Omega\\starts.ome"));
    EXPECT_FALSE(folder.exists("Ares\\w005.ini")); // the timing system's folder stays as it was
}

// A list that cannot be copied (here: the meet's copy is held open by
// another program) is left out after its tries; the converter works with
// the copy the meet's folder already holds, without a message.
TEST_F(TimingDialogs, AnOmegaListThatCannotBeCopiedLeavesTheEarlierCopy)
{
    AppTextBlock texts{};
    std::snprintf(texts.meetFolder, sizeof texts.meetFolder, "%s", (folder / "Kiel").c_str());
    TextBlockScope textScope(&texts);
    ASSERT_EQ(pathCreateDirs((folder / "Kiel\\Omega").c_str()), 1);
    ASSERT_EQ(pathCreateDirs((folder / "Ares").c_str()), 1);
    const std::string header = "event;heat;lap;lane;idStatus;rank;time;btime;dtime\r\n";
    folder.write("Kiel\\Omega\\lstrslt.txt", header + "5;1;1;1;0;1;60000;0;0\r\n");
    folder.write("Ares\\lstrslt.txt", header + "5;1;1;1;0;1;61020;0;0\r\n");
    folder.write("tavena.ini", "[ATM]\r\nType=5\r\nBasePath=" + folder.path() + "\\Ares\r\n");
    HANDLE held = CreateFileA((folder / "Kiel\\Omega\\lstrslt.txt").c_str(), GENERIC_READ,
                              FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    const int result = runImport([](HWND dialog, DWORD) {
        press(dialog, IDC_TIM_GET);
        EXPECT_TRUE(waitFor([dialog] { return showsTouch(dialog, "1:00,00"); }));
        press(dialog, IDC_TIM_TAKE_HEAT);
        press(dialog, IDOK);
    });
    CloseHandle(held);
    textScope.restore();
    EXPECT_EQ(result, 1);
    EXPECT_EQ(taken(), (std::vector<int32_t>{600000, 0, 0, 0}));
}

// ALGE under Wine: the database is copied into the meet's "Alge" folder;
// its conversion meets the missing provider and says so before the dialog
// shows.
TEST_F(TimingDialogs, AlgeDatabaseWithoutItsProviderIsReported)
{
    AppTextBlock texts{};
    std::snprintf(texts.meetFolder, sizeof texts.meetFolder, "%s", (folder / "Kiel").c_str());
    TextBlockScope textScope(&texts);
    ASSERT_EQ(pathCreateDirs((folder / "Kiel").c_str()), 1);
    folder.write("Zeit.mdb", "Standard Jet DB");
    folder.write("tavena.ini", "[ATM]\r\nType=6\r\nBasePath=" + folder.path() + "\\Zeit.mdb\r\n");
    const DWORD thread = GetCurrentThreadId();
    const std::string box = answeredBox(
        [this] {
            EXPECT_EQ(timRunDialog(nullptr, nullptr, TIM_DIALOG_HEAT, heat.handle(), 0, 25), 0);
        },
        [thread] {
            HWND dialog = nullptr;
            EXPECT_TRUE(waitFor([&dialog, thread] {
                return (dialog = windowTitled(
                            thread, "Automatische Zeitmessung - Alge (MDB-Datenbank)")) != nullptr;
            }));
            if (dialog != nullptr)
                press(dialog, IDCANCEL);
        });
    textScope.restore();
    EXPECT_NE(box.find("Microsoft.Jet.OLEDB.4.0"), std::string::npos) << box;
    EXPECT_TRUE(folder.exists("Kiel\\Alge\\Zeit.mdb"));
    EXPECT_FALSE(folder.exists("Kiel\\Alge\\starts.ome"));
}

} // namespace
