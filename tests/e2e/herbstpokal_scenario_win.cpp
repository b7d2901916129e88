// The Herbstpokal: a club meet run in the real program as its operator runs
// it, through exchange files and timing systems. The events are built to
// fit a real DSV club entry list and a real Lenex entry file, whose entries
// are imported club by club through the entry import dialog (the DSV file
// twice: nothing doubled); the heats are seeded and the start data exported
// for a timing system. Every file the program reads or writes is read by an
// outside reader (Python, run on the host) and compared with the meet's
// tables. The program is ended in TearDown whatever happened.
#include "resources/resource.h"
#include "tests/e2e/operator_win.h"
#include "tests/support/hang_guard_win.h"
#include "tests/timing/colorado_line_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace e2e;

const char kDsvFile[] = TV_TEST_DATA_DIR "/dsv/dsv_2025-11-09-Hannover-SVHaren-Me.dsv7";
const char kLenexFile[] = TV_TEST_DATA_DIR "/lenex/js-lenex_Meldeliste STG.lxf";

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string();
}

// A host path (Wine's drive Z:) from a Windows one, and back.
std::string hostPath(const std::string& windows)
{
    char full[MAX_PATH] = "";
    GetFullPathNameA(windows.c_str(), MAX_PATH, full, nullptr);
    std::string path = full;
    if (path.size() > 2 && (path[0] == 'Z' || path[0] == 'z') && path[1] == ':')
        path = path.substr(2);
    else {
        // Another drive: through the prefix's dosdevices link.
        char prefix[MAX_PATH] = "";
        GetEnvironmentVariableA("WINEPREFIX", prefix, sizeof prefix);
        path = std::string(prefix) + "/dosdevices/" +
               static_cast<char>(std::tolower(static_cast<unsigned char>(path[0]))) + ":" +
               path.substr(2);
    }
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// A program of the host run to its end through the shell: its exit status
// and its output (standard output and errors); -1 when it did not run.
struct HostRun {
    int status = -1;
    std::string output;
};
HostRun runOnHost(const std::string& folder, const std::string& command)
{
    static int s_count = 0;
    const std::string base = folder + "\\host" + std::to_string(++s_count);
    const std::string script = base + ".sh";
    std::ofstream(script, std::ios::binary)
        << command << " >'" << hostPath(base + ".out") << "' 2>&1\necho $? >'"
        << hostPath(base + ".rc") << "'\n";
    std::string line = "/bin/sh " + hostPath(script);
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    HostRun run;
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start,
                        &process))
        return run;
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine does not wait for a host program: the status file ends the run.
    const std::string rc = base + ".rc";
    for (int waited = 0; waited < 120000; waited += 50) {
        const std::string status = fileBytes(rc);
        if (!status.empty() && status.back() == '\n') {
            run.status = std::atoi(status.c_str());
            run.output = fileBytes(base + ".out");
            return run;
        }
        Sleep(50);
    }
    return run;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string trimmed(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// What the entry files hold, as herbstpokal_files.py reads them.
struct EntryFiles {
    struct Event {
        int number, distance;
        char stroke, gender;
    };
    std::vector<Event> events;
    std::multiset<std::string> persons; // "last,first/gender/year"
    std::multiset<std::string> entries; // "last,first/event"
};

class Herbstpokal : public ::testing::Test {
  protected:
    static constexpr int kLimit = 560; // seconds, within the runner's limit (600)
    void SetUp() override
    {
        hangGuardLimit(kLimit);
        char temp[MAX_PATH];
        GetTempPathA(MAX_PATH, temp);
        folder = std::string(temp) + "tavena-herbst-" + std::to_string(GetCurrentProcessId());
        CreateDirectoryA(folder.c_str(), nullptr);
        CreateDirectoryA((folder + "\\Meets").c_str(), nullptr);
        CreateDirectoryA((folder + "\\Zeitmessung").c_str(), nullptr);
        CreateDirectoryA((folder + "\\Omega").c_str(), nullptr);
        RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
        setSetting("DatabaseFolder", folder + "\\Meets\\Alt");
        meet = folder + "\\Meets\\Herbstpokal";
    }
    void TearDown() override
    {
        program.stop();
        RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
        removeFolder(folder);
    }
    static void removeFolder(const std::string& path)
    {
        std::string cmd = "cmd /c rmdir /s /q \"" + path + "\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi = {};
        if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                            nullptr, &si, &pi))
            return;
        WaitForSingleObject(pi.hProcess, 30000);
        CloseHandle(pi.hThread);
        CloseHandle(pi.hProcess);
    }

    // The copies of the real files in the test's folder and what the
    // outside reader finds in them; false (the test skips) without them.
    bool readEntryFiles()
    {
        const std::string dsv = fileBytes(kDsvFile), lenex = fileBytes(kLenexFile);
        if (dsv.empty() || lenex.empty())
            return false;
        dsvCopy = folder + "\\haren.dsv7";
        lenexCopy = folder + "\\stg.lxf";
        std::ofstream(dsvCopy, std::ios::binary) << dsv;
        std::ofstream(lenexCopy, std::ios::binary) << lenex;
        const HostRun run =
            runOnHost(folder, "python3 '" + std::string(TV_E2E_DIR) + "/herbstpokal_files.py' '" +
                                  hostPath(dsvCopy) + "' '" + hostPath(lenexCopy) + "'");
        EXPECT_EQ(run.status, 0) << run.output;
        for (const std::string& line : linesOf(run.output)) {
            std::istringstream in(line);
            std::string kind;
            in >> kind;
            if (kind == "EVENT") {
                EntryFiles::Event e{};
                in >> e.number >> e.distance >> e.stroke >> e.gender;
                files.events.push_back(e);
            } else if (kind == "PERSON") {
                std::string name, gender, year;
                in >> name >> gender >> year;
                files.persons.insert(name + "/" + gender + "/" + year);
            } else if (kind == "ENTRY") {
                std::string name, event;
                in >> name >> event;
                files.entries.insert(name + "/" + event);
            }
        }
        return !files.events.empty();
    }

    // Step: a new meet "Herbstpokal" in a pool of one lane per heat, so
    // that the fewest entries give heats enough.
    void newMeet()
    {
        program.command(11110);
        HWND d = program.dialog(11110);
        ASSERT_NE(d, nullptr);
        Operator::setText(d, 3002, "Herbstpokal");
        Operator::setText(d, 3003, "Herbstpokal 2025");
        Operator::click(d, IDOK);
        HWND data = program.dialog(12010);
        ASSERT_NE(data, nullptr);
        Operator::setText(data, 3007, std::to_string(kLanes).c_str());
        Operator::setText(data, 3008, "25");
        Operator::setText(data, 3004, "SV Haren");
        Operator::setText(data, 3010, "Hallenbad");
        Operator::setText(data, 3011, "Haren");
        Operator::send(GetDlgItem(data, 3202), BM_CLICK, 0, 0); // automatic timing
        Operator::click(data, IDOK);
        ASSERT_TRUE(program.gone(data));
    }

    // Step: two sessions and the events the files' entries name, their
    // numbers as in the files; the events up to 16 in session 1.
    void sessionsAndEvents()
    {
        program.command(12020);
        HWND d = program.dialog(12020);
        ASSERT_NE(d, nullptr);
        HWND grid = GetDlgItem(d, 3850);
        for (int row = 0; row < 2; ++row) {
            Operator::selectRow(grid, row);
            Operator::typeCell(grid, 1002, "08.11.2025");
            Operator::typeCell(grid, 1006, row == 0 ? "10:00" : "14:45");
        }
        Operator::click(d, IDOK);
        ASSERT_TRUE(program.gone(d));

        program.command(12040);
        d = program.dialog(12040);
        ASSERT_NE(d, nullptr);
        program.typeRow(GetDlgItem(d, 3850), 0, {}, {{1001, "Offene Wertung"}});
        Operator::click(d, IDOK);
        ASSERT_TRUE(program.gone(d));

        program.command(12030);
        d = program.dialog(12030);
        ASSERT_NE(d, nullptr);
        grid = GetDlgItem(d, 3850);
        for (size_t i = 0; i < files.events.size(); ++i) {
            const EntryFiles::Event& e = files.events[i];
            const int stroke = static_cast<int>(std::string("FBRSL").find(e.stroke)) + 1;
            const int gender = static_cast<int>(std::string("WMX").find(e.gender)) + 1;
            program.typeRow(grid, static_cast<int32_t>(i),
                            {{1001, e.number <= 16 ? 1 : 2}, {1007, stroke}, {1009, gender}},
                            {{1003, std::to_string(e.number)}, {1006, std::to_string(e.distance)}});
        }
        Operator::click(d, IDOK);
        ASSERT_TRUE(program.gone(d));
    }

    // The entry import dialog's steps, as its controls show them.
    bool visible(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; }
    bool waitUntil(const std::function<bool()>& done, DWORD ms = kWait)
    {
        for (DWORD waited = 0; waited < ms; waited += 50) {
            if (done())
                return true;
            Sleep(50);
        }
        return done();
    }
    bool atFileChoice(HWND d)
    {
        return IsWindowEnabled(GetDlgItem(d, IDC_IMP_DSV)) && !visible(d, IDC_IMP_LIST) &&
               !visible(d, IDC_IMP_CLUB_NAME);
    }

    // One club's file through the import dialog: the file chosen with the
    // button, the club step and the list taken; a question on the way
    // (persons the meet has) answered "Ja". The club's name shown and the
    // texts of the boxes.
    std::string importClub(HWND d, int button, const std::string& path,
                           std::vector<std::string>* told)
    {
        Operator::click(d, button);
        EXPECT_TRUE(program.saveAs(path));
        EXPECT_TRUE(waitUntil([&] { return visible(d, IDC_IMP_CLUB_NAME); })) << program.describe();
        const std::string club = Operator::text(GetDlgItem(d, IDC_IMP_CLUB_NAME));
        Operator::click(d, IDC_IMP_TAKE);
        EXPECT_TRUE(waitUntil([&] { return visible(d, IDC_IMP_LIST); })) << program.describe();
        Operator::click(d, IDC_IMP_TAKE);
        // The list is taken when the file choice shows again; a question
        // may come first.
        const bool back = waitUntil([&] {
            if (HWND box = program.messageBox()) {
                told->push_back(Operator::boxText(box));
                Operator::click(box, GetDlgItem(box, IDYES) ? IDYES : IDOK);
                program.gone(box, 5000);
            }
            return atFileChoice(d) && program.messageBox() == nullptr;
        });
        EXPECT_TRUE(back) << program.describe();
        return club;
    }

    // Step: the DSV file's club, the Lenex file's club, then the DSV file
    // again. The boxes of the second DSV import.
    std::vector<std::string> importEntries()
    {
        std::vector<std::string> told, again;
        program.command(IDD_ENTRY_IMPORT);
        HWND d = program.dialog(IDD_ENTRY_IMPORT);
        if (d == nullptr)
            return again;
        EXPECT_TRUE(waitUntil([&] { return atFileChoice(d); }));
        EXPECT_EQ(importClub(d, IDC_IMP_DSV, dsvCopy, &told), "SV Haren");
        EXPECT_EQ(importClub(d, IDC_IMP_LENEX, lenexCopy, &told), "Schwimm Team Gelterkinden 95");
        for (const std::string& text : told)
            ADD_FAILURE() << "box on the first import: " << text;
        EXPECT_EQ(importClub(d, IDC_IMP_DSV, dsvCopy, &again), "SV Haren");
        Operator::click(d, IDCANCEL);
        EXPECT_TRUE(program.gone(d));
        return again;
    }

    // The meet's persons and entries in the files' terms.
    std::multiset<std::string> meetPersons()
    {
        Tables t(meet);
        std::multiset<std::string> all;
        for (const auto& r :
             t.rows(TBL_WKPERSON, {PER_LAST_NAME, PER_FIRST_NAME, PER_GENDER, PER_BIRTH_YEAR}))
            all.insert(trimmed(r[0]) + "," + trimmed(r[1]) + "/" + r[2] + "/" + r[3]);
        return all;
    }
    std::multiset<std::string> meetEntries()
    {
        Tables t(meet);
        std::map<std::string, std::string> names;
        for (const auto& r : t.rows(TBL_WKPERSON, {PER_ID, PER_LAST_NAME, PER_FIRST_NAME}))
            names[r[0]] = trimmed(r[1]) + "," + trimmed(r[2]);
        std::multiset<std::string> all;
        for (const auto& r : t.rows(TBL_WKMELD, {MEL_PERSON, MEL_EVENT}))
            all.insert(names[r[0]] + "/" + trimmed(r[1]));
        return all;
    }

    // Step: heats and lanes for every event (the seeding dialog's "alle").
    void seed()
    {
        program.command(13070);
        HWND d = program.dialog(13070);
        ASSERT_NE(d, nullptr);
        std::vector<std::string> told;
        EXPECT_TRUE(program.finish(*Operator::press(d, 3121), &told));
        for (const std::string& text : told)
            ADD_FAILURE() << "box on seeding: " << text;
        Operator::click(d, IDCANCEL);
        ASSERT_TRUE(program.gone(d));
    }

    // The seeded lanes of the meet: event number -> (heat, lane, person).
    struct Lane {
        int heat, lane;
        int32_t person;
    };
    std::map<int, std::vector<Lane>> seededLanes()
    {
        Tables t(meet);
        std::map<int, std::vector<Lane>> all;
        for (const EntryFiles::Event& e : files.events) {
            const std::string key = std::to_string(e.number);
            for (const auto& r : t.rows(TBL_WR, {RES_HEAT, RES_LANE, RES_PERSON}, key.c_str()))
                if (std::stoi(r[2]) > 0)
                    all[e.number].push_back({std::stoi(r[0]), std::stoi(r[1]), std::stoi(r[2])});
        }
        return all;
    }

    // Step: the start data through the timing export dialog, as RG96 files
    // for a Colorado console into one folder and as Omega lists into
    // another.
    void exportStartData()
    {
        program.command(IDD_TIMING_EXPORT);
        HWND d = program.dialog(IDD_TIMING_EXPORT);
        ASSERT_NE(d, nullptr);
        Operator::send(GetDlgItem(d, IDC_TEX_SYSTEMS), BM_CLICK, 0, 0);
        Operator::send(GetDlgItem(d, IDC_TEX_SESSION), CB_SETCURSEL, 0, 0); // every session
        Operator::send(GetDlgItem(d, IDC_TEX_COLORADO), BM_CLICK, 0, 0);
        {
            const auto run = Operator::press(d, IDC_TEX_EXPORT);
            EXPECT_TRUE(program.saveAs(folder + "\\Zeitmessung\\steu_tab.asc"));
            EXPECT_TRUE(program.finish(*run));
        }
        Operator::send(GetDlgItem(d, IDC_TEX_OMEGA), BM_CLICK, 0, 0);
        {
            const auto run = Operator::press(d, IDC_TEX_EXPORT);
            EXPECT_TRUE(program.saveAs(folder + "\\Omega\\LstOmega.txt"));
            EXPECT_TRUE(program.finish(*run));
        }
        Operator::click(d, IDCANCEL);
        ASSERT_TRUE(program.gone(d));
    }

    // The timing system's settings beside the program, as its configuration
    // writes them.
    static std::string timingSettings() { return buildFolder() + "\\app\\tavena.ini"; }
    static void useTiming(const std::string& atm)
    {
        std::ofstream(timingSettings(), std::ios::binary) << "[ATM]\r\n" << atm;
    }

    // Step: result entry for the event at that position of the list.
    HWND openResultEntry(int eventIndex)
    {
        program.command(14010);
        HWND select = program.dialog(13510);
        if (select == nullptr)
            return nullptr;
        HWND lines = GetDlgItem(select, 3281);
        const LRESULT count = Operator::send(lines, LB_GETCOUNT, 0, 0);
        for (LRESULT k = 0; k < count; ++k)
            if (Operator::send(lines, LB_GETITEMDATA, k, 0) == eventIndex)
                Operator::send(lines, LB_SETCURSEL, k, 0);
        Operator::click(select, IDOK);
        return program.dialog(IDD_RESULT_ENTRY);
    }
    // The time shown in the lane's row of the result grid.
    std::string laneTime(HWND d, int lane)
    {
        HWND grid = GetDlgItem(d, IDC_RES_GRID);
        Operator::send(grid, WFM_SETWORKROW, 0, lane - 1);
        const std::string shown =
            trimmed(program.receiveText(grid, WFM_GETCELLTEXT, 1014 | (200 << 16)));
        return shown.substr(std::min(shown.find_first_not_of(' '), shown.size()));
    }
    // Types a time into the lane's row, as a correction by hand.
    void typeTime(HWND d, int lane, const std::string& time)
    {
        HWND grid = GetDlgItem(d, IDC_RES_GRID);
        Operator::send(grid, WFM_SELECTROW, 0, lane - 1);
        Operator::send(grid, WFM_ENDEDIT, 0, 0);
        Operator::send(grid, WFM_SETWORKROW, 0, lane - 1);
        program.sendText(grid, WFM_SETCELLTEXT, 1014, time);
        Operator::send(grid, WFM_SETROWSTATE, 0, 2);
    }
    // The heat from the timing system through "Elektronische ZN": the
    // import dialog, its first line showing the time expected (fetched on
    // opening, or with "get" pressed), every lane taken, "Fertig". The
    // line shown.
    std::string takeTiming(HWND d, const std::string& shownTime, bool get)
    {
        Operator::click(d, IDC_RES_TIMING);
        HWND import = program.dialog(IDD_TIMING_IMPORT);
        if (import == nullptr)
            return "";
        HWND list = GetDlgItem(import, IDC_TIM_LIST);
        if (get)
            Operator::click(import, IDC_TIM_GET);
        std::string line;
        const bool listed = waitUntil([&] {
            for (LRESULT i = 0; i < Operator::send(list, LB_GETCOUNT, 0, 0); ++i) {
                // The system marshals the list's text between the processes
                // (as UTF-16: the times are plain digits).
                wchar_t text[300] = L"";
                DWORD_PTR r = 0;
                if (SendMessageTimeoutW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0,
                                        SMTO_ABORTIFHUNG, kWait, &r) &&
                    r < std::size(text))
                    SendMessageTimeoutW(list, LB_GETTEXT, static_cast<WPARAM>(i),
                                        reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, kWait,
                                        &r);
                line.clear();
                for (const wchar_t* c = text; *c; ++c)
                    line += *c < 0x80 ? static_cast<char>(*c) : '?';
                if (line.find(shownTime) != std::string::npos)
                    return true;
            }
            return false;
        });
        EXPECT_TRUE(listed) << shownTime << ": " << line;
        Operator::send(import, WM_COMMAND, IDC_TIM_TAKE_HEAT, 0);
        Operator::click(import, IDOK);
        EXPECT_TRUE(program.gone(import)) << program.describe();
        return line;
    }
    // The next heat (F12), the rows saved on the way.
    void nextHeat(HWND d) { EXPECT_TRUE(program.finish(*Operator::press(d, IDC_RES_NEXT_HEAT))); }

    // Answers what building a protocol shows until the dialog backTo shows
    // again: boxes with OK, the program's own questions with their first
    // button, the session end with its times, the print dialog and the
    // preview closed. The texts of the boxes.
    std::vector<std::string> throughTheRun(int backTo)
    {
        std::vector<std::string> told;
        for (DWORD waited = 0; waited < Operator::kRunLimit; waited += 100) {
            if (HWND box = program.messageBox()) {
                told.push_back(Operator::boxText(box));
                Operator::click(box, GetDlgItem(box, IDOK) ? IDOK : IDCANCEL);
                program.gone(box, 5000);
                continue;
            }
            if (HWND own = program.showing(11216); own && GetDlgItem(own, 1)) {
                told.push_back(Operator::text(GetDlgItem(own, 3401)));
                Operator::click(own, 1);
                program.gone(own, 5000);
                continue;
            }
            if (HWND end = program.showing(14090)) {
                Operator::setText(end, 3001, "12:15");
                Operator::setText(end, 3002, "12:40");
                Operator::click(end, IDCANCEL); // "Fertig"
                program.gone(end, 5000);
                continue;
            }
            if (HWND preview = program.window("CLASS_DAZIRIVIR")) {
                PostMessageA(preview, WM_SYSCOMMAND, SC_CLOSE, 0);
                program.gone(preview, 5000);
                continue;
            }
            if (HWND print = program.showing(15200)) {
                Operator::click(print, IDCANCEL);
                program.gone(print, 5000);
                continue;
            }
            if (program.showing(backTo) != nullptr)
                return told;
            Sleep(100);
        }
        ADD_FAILURE() << "the protocol run did not end: " << program.describe();
        return told;
    }

    // Step: the four heats of the timed event, one from each source, one
    // lane corrected by hand in each; the protocol built with "Drucken".
    // The times that stand, in hundredths, by heat.
    std::map<int, int> timedEvent(int eventIndex, int number)
    {
        std::map<int, int> standing;
        HWND d = openResultEntry(eventIndex);
        if (d == nullptr)
            return standing;
        // Heat 1: the Colorado console on the serial line.
        {
            const std::string race = std::to_string(number);
            ColoLine line(R"({"version": "3.0", "meetings": [{"date": [2025, 11, 8, 10, 0, 0],
              "races": [{"race": 1, "event": )" +
                          race + R"(, "heat": 1, "lengths": 2,
              "backups": 1, "lanes": [[1, [30000, 62340], [62400]]]}]}]})");
            if (!line.usable()) {
                ADD_FAILURE() << "no Colorado line: " << line.why();
                return standing;
            }
            useTiming("Type=1\r\nPort=" + std::to_string(kColoTestPort) + "\r\n");
            takeTiming(d, "1:02,34", false);
            EXPECT_EQ(laneTime(d, 1), "1:02,34");
            typeTime(d, 1, "1:02,44");
            standing[1] = 6244;
        }
        nextHeat(d);
        // Heat 2: the sibling program, asked by its message.
        {
            const std::string work = folder + "\\Horvex";
            CreateDirectoryA(work.c_str(), nullptr);
            FakeSibling sibling("horvex", work);
            useTiming("Type=3\r\nBasePath=" + work + "\r\n");
            takeTiming(d, "1:01,02", true); // lane 1: 61 s and the heat's hundredths
            EXPECT_EQ(laneTime(d, 1), "1:01,02");
            typeTime(d, 1, "1:01,12");
            standing[2] = 6112;
        }
        nextHeat(d);
        // Heat 3: the Omega console's result list (heats from 0, times in
        // thousandths).
        {
            const std::string ares = folder + "\\Omega\\Ares";
            CreateDirectoryA(ares.c_str(), nullptr);
            std::ofstream(ares + "\\lstrslt.txt", std::ios::binary)
                << "event;heat;lap;lane;idStatus;rank;time;btime;dtime\r\n"
                << number << ";2;0;0;0;0;36000000;0;0\r\n"
                << number << ";2;1;1;0;1;63500;0;0\r\n";
            useTiming("Type=5\r\nBasePath=" + ares + "\r\n");
            takeTiming(d, "1:03,50", true);
            EXPECT_EQ(laneTime(d, 1), "1:03,50");
            typeTime(d, 1, "1:03,60");
            standing[3] = 6360;
        }
        nextHeat(d);
        // Heat 4: typed, then corrected.
        typeTime(d, 1, "1:04,00");
        typeTime(d, 1, "1:04,10");
        standing[4] = 6410;
        Operator::click(d, IDC_RES_PRINT);
        EXPECT_TRUE(program.gone(d));
        for (const std::string& text : throughTheRun(IDD_RESULT_ENTRY))
            // The events without results are named; the machine may have
            // no printer.
            EXPECT_TRUE(text.find("nicht korrekt eingegeben") != std::string::npos ||
                        text.find("Drucker") != std::string::npos ||
                        text.find("printer") != std::string::npos)
                << text;
        d = program.dialog(IDD_RESULT_ENTRY);
        if (d != nullptr) {
            Operator::click(d, IDCANCEL);
            EXPECT_TRUE(program.gone(d));
        }
        return standing;
    }

    // Every table the run has written, field by field.
    std::vector<std::vector<std::vector<std::string>>> snapshot(int number)
    {
        Tables t(meet);
        const std::string key = std::to_string(number);
        return {
            t.rows(TBL_WKABS, {ABS_NUMBER, ABS_DATE, ABS_START}),
            t.rows(TBL_WKDEF, {WK_ABS, WK_NR, WK_WSV}),
            t.rows(TBL_WKVEREIN, {VER_ID, VER_NAME}),
            t.rows(TBL_WKPERSON, {PER_ID, PER_CLUB, PER_LAST_NAME, PER_GENDER, PER_BIRTH_YEAR}),
            t.rows(TBL_WKMELD, {MEL_ID, MEL_CLUB, MEL_PERSON, MEL_EVENT, MEL_TIME}),
            t.rows(TBL_WR, {RES_PERSON, RES_HEAT, RES_LANE, RES_TIME, RES_TYPE}, key.c_str()),
            t.rows(TBL_WP, {PRO_PERSON, PRO_TYPE, PRO_TIME, PRO_PLACE}, key.c_str()),
        };
    }

    // Step: the meet archived, its folder deleted with the program closed,
    // the archive restored under the same name in a new run.
    void archiveAndRestore()
    {
        const std::string archive = folder + "\\Herbstpokal.car";
        {
            const auto run = Operator::press(program.mainWindow(), 11130);
            ASSERT_TRUE(program.saveAs(archive));
            ASSERT_TRUE(program.finish(*run));
        }
        ASSERT_NE(GetFileAttributesA(archive.c_str()), INVALID_FILE_ATTRIBUTES);
        ASSERT_TRUE(program.close());
        removeFolder(meet);
        ASSERT_EQ(GetFileAttributesA(meet.c_str()), INVALID_FILE_ATTRIBUTES);

        ASSERT_TRUE(program.start(folder));
        const auto run = Operator::press(program.mainWindow(), 11140);
        HWND d = program.dialog(11140);
        ASSERT_NE(d, nullptr);
        Operator::click(d, 3121);
        ASSERT_TRUE(program.saveAs(archive));
        Operator::setText(d, 3001, (folder + "\\Meets").c_str());
        Operator::setText(d, 3002, "Herbstpokal");
        Operator::click(d, IDOK);
        ASSERT_TRUE(program.finish(*run));
        ASSERT_TRUE(program.gone(d)) << program.describe();
    }

    // Step: the Lenex result file through its export dialog.
    void exportLenexResults(const std::string& path)
    {
        const auto run = Operator::press(program.mainWindow(), 11155);
        HWND d = program.dialog(IDD_LENEX_EXPORT);
        ASSERT_NE(d, nullptr);
        Operator::setText(d, IDC_LXE_PATH, path.c_str());
        Operator::click(d, IDOK);
        std::vector<std::string> told;
        ASSERT_TRUE(program.finish(*run, &told));
        for (const std::string& text : told)
            ADD_FAILURE() << "box on the Lenex export: " << text;
        ASSERT_TRUE(program.gone(d));
    }
    // Step: the protocol as HTML pages, one per session.
    std::vector<std::string> exportHtml()
    {
        std::vector<std::string> pages = {folder + "\\Abschnitt1.htm", folder + "\\Abschnitt2.htm"};
        program.command(IDD_HTML_EXPORT);
        HWND d = program.dialog(IDD_HTML_EXPORT);
        if (d == nullptr)
            return {};
        Operator::send(GetDlgItem(d, 3301), CB_SETCURSEL, 0, 0);
        {
            const auto run = Operator::press(d, 3126);
            for (const std::string& page : pages)
                EXPECT_TRUE(program.saveAs(page));
            EXPECT_TRUE(program.finish(*run));
        }
        Operator::click(d, IDCANCEL);
        EXPECT_TRUE(program.gone(d));
        return pages;
    }

    static constexpr int kLanes = 1;
    std::string folder, meet, dsvCopy, lenexCopy;
    EntryFiles files;
    Operator program;
};

TEST_F(Herbstpokal, AClubMeetThroughExchangeFilesTimingAndExports)
{
    if (!readEntryFiles())
        GTEST_SKIP() << "no shared data: " << kDsvFile << ", " << kLenexFile;
    ASSERT_TRUE(program.start(folder));

    // 1. The meet and the events that fit the files.
    ASSERT_NO_FATAL_FAILURE(newMeet());
    ASSERT_NO_FATAL_FAILURE(sessionsAndEvents());
    {
        Tables t(meet);
        EXPECT_EQ(t.count(TBL_WKABS), 2);
        const auto events = t.rows(TBL_WKDEF, {WK_NR, WK_LAENGE, WK_VW_STR, WK_VW_GES});
        ASSERT_EQ(events.size(), files.events.size());
        for (size_t i = 0; i < events.size(); ++i) {
            const EntryFiles::Event& e = files.events[i];
            EXPECT_EQ(events[i], (std::vector<std::string>{
                                     std::to_string(e.number), std::to_string(e.distance),
                                     std::to_string(std::string("FBRSL").find(e.stroke) + 1),
                                     std::to_string(std::string("WMX").find(e.gender) + 1)}))
                << e.number;
        }
    }

    // 2. The entries of both files, club by club; the DSV file again
    // doubles nothing.
    const std::vector<std::string> again = importEntries();
    EXPECT_FALSE(again.empty()); // the persons the meet has are named
    for (const std::string& text : again)
        EXPECT_NE(text.find("Personen"), std::string::npos) << text;
    {
        Tables t(meet);
        EXPECT_EQ(t.count(TBL_WKVEREIN), 2);
    }
    EXPECT_EQ(meetPersons(), files.persons);
    EXPECT_EQ(meetEntries(), files.entries);

    // 3. Seeding and the timing start data.
    ASSERT_NO_FATAL_FAILURE(seed());
    const auto lanes = seededLanes();
    size_t seeded = 0;
    for (const auto& [event, list] : lanes) {
        std::set<int> heats;
        for (const Lane& l : list) {
            EXPECT_EQ(l.lane, 1) << event;
            heats.insert(l.heat);
        }
        EXPECT_EQ(heats.size(), list.size()) << event; // one swimmer a heat
        seeded += list.size();
    }
    EXPECT_EQ(seeded, files.entries.size());
    ASSERT_NO_FATAL_FAILURE(exportStartData());
    {
        // RG96 (Colorado): the control file names each event, a heat file
        // per heat holds its swimmer's name.
        std::map<int32_t, std::string> names;
        {
            Tables t(meet);
            for (const auto& r : t.rows(TBL_WKPERSON, {PER_ID, PER_LAST_NAME}))
                names[std::stoi(r[0])] = trimmed(r[1]);
        }
        const std::string control = fileBytes(folder + "\\Zeitmessung\\steu_tab.asc");
        EXPECT_FALSE(control.empty());
        for (const auto& [event, list] : lanes)
            for (const Lane& l : list) {
                char name[32];
                std::snprintf(name, sizeof name, "\\Zeitmessung\\%03d%02d.nam", event, l.heat);
                const std::string heat = fileBytes(folder + name);
                EXPECT_NE(heat.find(names[l.person]), std::string::npos)
                    << name << ": " << names[l.person] << "\n"
                    << heat;
            }
        // Omega: a start line per seeded lane, the person's id in it.
        const auto starts = linesOf(fileBytes(folder + "\\Omega\\LstStart.txt"));
        ASSERT_FALSE(starts.empty());
        EXPECT_EQ(starts[0], "event;round;heat;lane;relais;idBib");
        std::multiset<std::string> expected, got(starts.begin() + 1, starts.end());
        for (const auto& [event, list] : lanes)
            for (const Lane& l : list)
                expected.insert(std::to_string(event) + ";0;" + std::to_string(l.heat - 1) + ";" +
                                std::to_string(l.lane) + ";0;" + std::to_string(l.person));
        got.erase("");
        EXPECT_EQ(got, expected);
        const auto persons = linesOf(fileBytes(folder + "\\Omega\\LstConc.txt"));
        EXPECT_EQ(persons.size() - 1, files.persons.size());
    }

    // 4. The results of one event's four heats, the protocol built.
    const auto timed =
        std::find_if(files.events.begin(), files.events.end(), [&](const EntryFiles::Event& e) {
            return lanes.count(e.number) && lanes.at(e.number).size() == 4;
        });
    ASSERT_NE(timed, files.events.end());
    const int number = timed->number;
    std::map<int, int> standing;
    {
        const std::string saved = fileBytes(timingSettings());
        standing = timedEvent(static_cast<int>(timed - files.events.begin()), number);
        if (saved.empty())
            DeleteFileA(timingSettings().c_str());
        else
            std::ofstream(timingSettings(), std::ios::binary) << saved;
    }
    ASSERT_EQ(standing.size(), 4u);
    {
        Tables t(meet);
        const std::string key = std::to_string(number);
        std::map<int32_t, int> heatOf;
        for (const Lane& l : lanes.at(number))
            heatOf[l.person] = l.heat;
        std::vector<int> times;
        for (const auto& [heat, time] : standing)
            times.push_back(time);
        const auto protocol =
            t.rows(TBL_WP, {PRO_PERSON, PRO_TYPE, PRO_TIME, PRO_PLACE}, key.c_str());
        ASSERT_EQ(protocol.size(), 4u);
        for (const auto& row : protocol) {
            const int time = standing[heatOf[std::stoi(row[0])]];
            const int place =
                1 + static_cast<int>(std::count_if(times.begin(), times.end(),
                                                   [&](int other) { return other < time; }));
            EXPECT_EQ(row[1], "0");
            EXPECT_EQ(row[2], std::to_string(time * 100));
            EXPECT_EQ(row[3], std::to_string(place));
        }
    }

    // 5. The exports, each read by an outside reader.
    {
        const std::string lenex = folder + "\\Ergebnisse.lxf";
        ASSERT_NO_FATAL_FAILURE(exportLenexResults(lenex));
        const HostRun unzip = runOnHost(
            folder, "python3 -c \"import sys, zipfile; z = zipfile.ZipFile(sys.argv[1]); "
                    "sys.stdout.buffer.write(z.read(z.namelist()[0]))\" '" +
                        hostPath(lenex) + "' >'" + hostPath(folder + "\\Ergebnisse.lef") +
                        "'; xmllint --noout '" + hostPath(folder + "\\Ergebnisse.lef") + "'");
        EXPECT_EQ(unzip.status, 0) << unzip.output;
        // The protocol's counts: the meet's events, and the clubs, persons
        // and results of its protocols.
        std::set<std::string> clubs, athletes;
        int results = 0;
        int events = 0;
        {
            Tables t(meet);
            for (const EntryFiles::Event& e : files.events) {
                const auto rows =
                    t.rows(TBL_WP, {PRO_CLUB, PRO_PERSON}, std::to_string(e.number).c_str());
                events += rows.empty() ? 0 : 1;
                for (const auto& r : rows) {
                    clubs.insert(r[0]);
                    athletes.insert(r[1]);
                    ++results;
                }
            }
        }
        const HostRun check = runOnHost(
            folder, std::string("if command -v node >/dev/null && [ -f '") + TV_SOURCE_DIR +
                        "/build/jslenex/node_modules/js-lenex/package.json' ]; then node '" +
                        TV_SOURCE_DIR + "/tests/exchange/lenex_check.mjs' '" + TV_SOURCE_DIR +
                        "/build/jslenex' '" + hostPath(lenex) + "'; else echo skipped; fi");
        EXPECT_EQ(check.status, 0) << check.output;
        if (check.output.rfind("skipped", 0) == 0) {
            std::printf("js-lenex check skipped: not installed (tools/setup-jslenex.sh)\n");
        } else {
            char expect[256];
            std::snprintf(
                expect, sizeof expect,
                "{\"events\":%d,\"clubs\":%d,\"athletes\":%d,\"relays\":0,\"results\":%d,", events,
                static_cast<int>(clubs.size()), static_cast<int>(athletes.size()), results);
            EXPECT_EQ(check.output.rfind(expect, 0), 0u) << expect << "\n" << check.output;
            EXPECT_NE(check.output.find("\"errors\":[]"), std::string::npos) << check.output;
        }
    }
    for (const std::string& page : exportHtml()) {
        const HostRun tidy = runOnHost(folder, "tidy -errors -q '" + hostPath(page) + "'");
        EXPECT_LT(tidy.status, 2) << page << "\n" << tidy.output;
        EXPECT_EQ(tidy.output.find("Error:"), std::string::npos) << tidy.output;
    }

    // 7. The meet archived and restored; the program ends with 0.
    const auto archived = snapshot(number);
    ASSERT_NO_FATAL_FAILURE(archiveAndRestore());
    EXPECT_EQ(snapshot(number), archived);
    EXPECT_EQ(archived[6].size(), 4u);

    EXPECT_TRUE(program.close());
}

} // namespace
