// Menu command 18210 "Konfiguration &Zeitmessung" opens the timing
// configuration through the command table, without a meet: what is chosen
// there is what [ATM] of the ini file beside the program holds after
// "Fertig", and "Abbruch" keeps the file as it was; the controls follow
// the system, and the connection test finds a folder, a database or the
// sibling program and says so when they are missing; a port set up as a
// device link is offered and can be chosen.
#include "tests/app/dialog_fixture.h"

#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/host_program_win.h"
#include "tests/timing/fake_sibling_win.h"
#include "timing/timdialog.h"
#include "timing/timdialog_win.h"
#include "timing/timsettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

const char kSettings[] = "[ATM]\r\nType=2\r\nPort=3\r\nBasePath=C:\\Alt\r\n";

class TimingCommand : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        timResetDialog();
        appSetMeetOpen(false);
        timSetSettingsPath((settings / "tavena.ini").c_str());
        timSetSiblingTimes(20000, 0);
        settings.write("tavena.ini", kSettings);
    }
    void TearDown() override
    {
        timSetSiblingTimes(10000, 1000);
        timResetSettings();
        MeetDialogTest::TearDown();
    }
    // Runs 18210 from the menu; act drives the dialog on a watcher thread
    // and ends it.
    void run(const std::function<void(HWND dialog, DWORD thread)>& act)
    {
        const DWORD thread = GetCurrentThreadId();
        BoxWatcher watcher("zivcDialog", [&act, thread](HWND dialog) { act(dialog, thread); });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_TIMING_CONFIG, 0), 1);
        EXPECT_TRUE(watcher.join());
    }
    TestFolder settings;
};

// Chooses the list entry with that item data, as the user does.
void choose(HWND dialog, int id, int data)
{
    HWND combo = GetDlgItem(dialog, id);
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SendMessageA(combo, CB_GETITEMDATA, i, 0) == data)
            SendMessageA(combo, CB_SETCURSEL, i, 0);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

void click(HWND dialog, int id)
{
    SendDlgItemMessageA(dialog, id, BM_CLICK, 0, 0);
}

bool enabled(HWND dialog, int id)
{
    return IsWindowEnabled(GetDlgItem(dialog, id)) != 0;
}

TEST_F(TimingCommand, FertigWritesWhatIsChosenAndAbbruchKeepsTheFile)
{
    for (int button : {IDCANCEL, IDOK}) {
        std::string caption, system;
        run([&](HWND dialog, DWORD) {
            caption = windowText(dialog);
            system = itemText(dialog, IDC_TIMC_SYSTEM);
            choose(dialog, IDC_TIMC_SYSTEM, TIM_SYSTEM_ALGE);
            SetDlgItemTextA(dialog, IDC_TIMC_PATH, "D:\\Zeit\\Alge.mdb");
            click(dialog, IDC_TIMC_LOG);
            click(dialog, IDC_TIMC_ALGE_CORR);
            answerBox(dialog, button);
        });
        EXPECT_EQ(caption, "Konfiguration Zeitmessanlage");
        EXPECT_EQ(system, "Horvex/Quillon (INI-Datei)");
        if (button == IDCANCEL) {
            EXPECT_EQ(settings.read("tavena.ini"), kSettings);
            continue;
        }
        TimingDialogState state{};
        timLoadSettings(nullptr, &state);
        EXPECT_EQ(state.system, TIM_SYSTEM_ALGE);
        EXPECT_EQ(state.port, 3); // no such port here: the file keeps its number
        EXPECT_EQ(state.speed, 1);
        EXPECT_EQ(state.flow, 0);
        EXPECT_EQ(state.logFile, 1);
        EXPECT_EQ(state.algeCorrection, 1);
        char path[260] = "";
        timSettingsBasePath(nullptr, 11, 1, path, sizeof path);
        EXPECT_STREQ(path, "D:\\Zeit\\Alge.mdb");
    }
}

TEST_F(TimingCommand, ControlsFollowTheChosenSystem)
{
    struct Shown {
        std::string label;
        bool path, port, fast, log, alge, sendVisible;
    };
    std::vector<Shown> shown;
    run([&](HWND dialog, DWORD) {
        for (int system : {TIM_SYSTEM_OMEGA, TIM_SYSTEM_ALGE, TIM_SYSTEM_COLORADO}) {
            choose(dialog, IDC_TIMC_SYSTEM, system);
            choose(dialog, IDC_TIMC_PORT, 0);
            shown.push_back({itemText(dialog, IDC_TIMC_PATH_LABEL), enabled(dialog, IDC_TIMC_PATH),
                             enabled(dialog, IDC_TIMC_PORT), enabled(dialog, IDC_TIMC_FAST),
                             enabled(dialog, IDC_TIMC_LOG), enabled(dialog, IDC_TIMC_ALGE_CORR),
                             IsWindowVisible(GetDlgItem(dialog, IDC_TIMC_SEND_MEET)) != 0});
        }
        answerBox(dialog, IDCANCEL);
    });
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(shown[0].label, "(Netzwerk-)Pfad zur LSTRSLT-Datei der ARES/Quantum:");
    EXPECT_TRUE(shown[0].path);
    EXPECT_FALSE(shown[0].port || shown[0].fast || shown[0].log || shown[0].sendVisible);
    EXPECT_EQ(shown[1].label, "MDB-Datei inkl. (Netzwerk-)Pfad:");
    EXPECT_TRUE(shown[1].path && shown[1].log && shown[1].alge);
    // The console on port "Aus": no line settings, no log.
    EXPECT_EQ(shown[2].label, "Datei-Pfad:");
    EXPECT_TRUE(shown[2].port && shown[2].sendVisible);
    EXPECT_FALSE(shown[2].path || shown[2].fast || shown[2].log);
    EXPECT_EQ(settings.read("tavena.ini"), kSettings);
}

TEST_F(TimingCommand, TheConnectionTestFindsEachSystemOrSaysItIsMissing)
{
    TestFolder timing;
    timing.write("Zeit.mdb", "Standard Jet DB");
    struct Case {
        int system;
        std::string path;
        bool sibling;
        const char* answer;
    };
    const std::string found = "Test OK, Zeitmessung gefunden";
    const std::string missing = "Test Fehler, Zeitmessung nicht gefunden";
    const Case cases[] = {
        {TIM_SYSTEM_HEAT_FILES, timing.path(), false, "OK"},
        {TIM_SYSTEM_HEAT_FILES, timing.path() + "\\Fehlt", false, "Fehler"},
        {TIM_SYSTEM_OMEGA, timing.path(), false, "OK"},
        {TIM_SYSTEM_OMEGA, "", false, "Fehler"},
        {TIM_SYSTEM_ALGE, timing.path() + "\\Zeit.mdb", false, "OK"},
        {TIM_SYSTEM_ALGE, timing.path() + "\\Fehlt.mdb", false, "Fehler"},
        {TIM_SYSTEM_SIBLING, "", true, "OK"},
        {TIM_SYSTEM_SIBLING, "", false, "Fehler"},
        {TIM_SYSTEM_COLORADO, "", false, "Fehler"}, // port "Aus": the line says so first
    };
    for (const Case& c : cases) {
        std::optional<FakeSibling> sibling;
        if (c.sibling)
            sibling.emplace("horvex", timing.path());
        std::string box, lineBox;
        run([&](HWND dialog, DWORD thread) {
            choose(dialog, IDC_TIMC_SYSTEM, c.system);
            SetDlgItemTextA(dialog, IDC_TIMC_PATH, c.path.c_str());
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_TIMC_TEST, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_TIMC_TEST)));
            if (c.system == TIM_SYSTEM_COLORADO)
                lineBox = answerNextSystemBox(thread, IDOK);
            box = answerNextSystemBox(thread, IDOK);
            EXPECT_TRUE(waitFor([dialog] { return enabled(dialog, IDOK); }));
            answerBox(dialog, IDCANCEL);
        });
        EXPECT_EQ(box, std::string(c.answer) == "OK" ? found : missing)
            << c.system << " '" << c.path << "'";
        if (c.system == TIM_SYSTEM_COLORADO) {
            EXPECT_NE(lineBox.find("kann nicht angesprochen werden"), std::string::npos) << lineBox;
        }
    }
    // Without a timing system there is nothing to test.
    run([&](HWND dialog, DWORD) {
        choose(dialog, IDC_TIMC_SYSTEM, TIM_SYSTEM_NONE);
        EXPECT_FALSE(enabled(dialog, IDC_TIMC_TEST));
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(settings.read("tavena.ini"), kSettings);
}

// A port set up as a device link of the prefix, as the console tests make
// theirs, is offered in the port list and can be chosen.
TEST_F(TimingCommand, APortBehindADeviceLinkIsOffered)
{
    constexpr int kPort = 97;
    char prefix[MAX_PATH] = "";
    if (GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix) == 0)
        GTEST_SKIP() << "no WINEPREFIX: not under Wine";
    const std::string link = std::string(prefix) + "/dosdevices/com" + std::to_string(kPort);
    const std::string device = "\\\\.\\COM" + std::to_string(kPort);
    // The port is there once it opens.
    const auto opens = [&device] {
        HANDLE h = CreateFileA(device.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr,
                               OPEN_EXISTING, 0, nullptr);
        if (h == INVALID_HANDLE_VALUE)
            return false;
        CloseHandle(h);
        return true;
    };
    ASSERT_TRUE(runHostProgram("/bin/ln -sfn /dev/null " + link));
    ASSERT_TRUE(waitFor(opens));

    std::vector<std::string> ports;
    run([&ports](HWND dialog, DWORD) {
        choose(dialog, IDC_TIMC_SYSTEM, TIM_SYSTEM_COLORADO);
        HWND combo = GetDlgItem(dialog, IDC_TIMC_PORT);
        const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            char text[32] = "";
            SendMessageA(combo, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(text));
            ports.push_back(text);
        }
        choose(dialog, IDC_TIMC_PORT, kPort);
        bringToFront(dialog);
        sendKey(VK_RETURN); // "Fertig"
    });
    runHostProgram("/bin/rm -f " + link);
    waitFor([&opens] { return !opens(); });

    ASSERT_FALSE(ports.empty());
    EXPECT_EQ(ports.front(), "Aus");
    EXPECT_NE(std::find(ports.begin(), ports.end(), "COM" + std::to_string(kPort)), ports.end())
        << ports.size() << " entries";
    TimingDialogState state{};
    timLoadSettings(nullptr, &state);
    EXPECT_EQ(state.system, TIM_SYSTEM_COLORADO);
    EXPECT_EQ(state.port, kPort);
}

} // namespace
