// The Herbstpokal: a club meet run in the real program as its operator runs
// it, through exchange files and timing systems. The events are built to
// fit a real DSV club entry list and a real Lenex entry file, whose entries
// are imported club by club through the entry import dialog (the DSV file
// twice: nothing doubled); the heats are seeded and the start data exported
// for timing systems; one event's heats come from four sources; the results
// go out through the export dialogs (Lenex, DSV, spreadsheet, CSV, press
// information, HTML) and the upload, an update is installed, the meet is
// archived and restored. Every file the program reads or writes is read by
// an outside reader (Python, xmllint, js-lenex, tidy, SQLite, run on the
// host; the program's own DSV validator) and compared with the meet's
// tables. The program is ended in TearDown whatever happened.
#include "base/files/texttable.h"
#include "base/xml/xml.h"
#include "exchange/dsv/dsvdef.h"
#include "exchange/dsv/dsvread.h"
#include "resources/resource.h"
#include "tests/e2e/meet_steps_win.h"
#include "tests/e2e/operator_win.h"
#include "tests/export/update/update_server.h"
#include "tests/export/upload/upload_server.h"
#include "tests/support/hang_guard_win.h"
#include "tests/timing/colorado/colorado_line_win.h"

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
    // Wine gives a host program no process handle, and its thread field is
    // no handle of this process: closing it could close another one (the
    // registry's, say), so only the handles of a Windows program are closed.
    if (process.hProcess != nullptr) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    // Wine does not wait for a host program: the status file ends the run.
    const std::string rc = base + ".rc";
    if (waitFor(
            [&rc] {
                const std::string status = fileBytes(rc);
                return !status.empty() && status.back() == '\n';
            },
            120000)) {
        run.status = std::atoi(fileBytes(rc).c_str());
        run.output = fileBytes(base + ".out");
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

// A time as the lists show it: "1:02,34", "58,10".
std::string timeText(int hundredths)
{
    char text[16];
    if (hundredths >= 6000)
        std::snprintf(text, sizeof text, "%d:%02d,%02d", hundredths / 6000, hundredths / 100 % 60,
                      hundredths % 100);
    else
        std::snprintf(text, sizeof text, "%d,%02d", hundredths / 100, hundredths % 100);
    return text;
}

// A row of a protocol: its event, club and person ids, time and place.
struct ProtocolRow {
    int event;
    std::string club, person;
    int hundredths;
    std::string place;
    int type; // 0 a time, 1 not started
};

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
        folder = makeTestFolder("tavena-herbst-", {"Zeitmessung", "Omega"});
        meet = folder + "\\Meets\\Herbstpokal";
    }
    void TearDown() override
    {
        program.stop();
        if (!savedReference.empty())
            std::ofstream(referenceFile(), std::ios::binary) << savedReference;
        RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
        removeFolder(folder);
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
        e2e::newMeet(program, {"Herbstpokal", "Herbstpokal 2025", kLanes, "SV Haren", "Hallenbad",
                               "Haren", true});
    }

    // Step: two sessions and the events the files' entries name, their
    // numbers as in the files; the events up to 16 in session 1.
    void sessionsAndEvents()
    {
        ASSERT_NO_FATAL_FAILURE(typeSessions(program, "08.11.2025", {"10:00", "14:45"}));
        ASSERT_NO_FATAL_FAILURE(typeAgeGroups(program, {{"Offene Wertung"}}));
        std::vector<EventRow> events;
        for (const EntryFiles::Event& e : files.events)
            events.push_back({e.number <= 16 ? 1 : 2, std::to_string(e.number),
                              std::to_string(e.distance),
                              static_cast<int>(std::string("FBRSL").find(e.stroke)) + 1,
                              static_cast<int>(std::string("WMX").find(e.gender)) + 1});
        typeEvents(program, events);
    }

    // The entry import dialog's steps, as its controls show them.
    bool visible(HWND d, int id) { return IsWindowVisible(GetDlgItem(d, id)) != FALSE; }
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
        EXPECT_TRUE(waitFor([&] { return visible(d, IDC_IMP_CLUB_NAME); })) << program.describe();
        const std::string club = Operator::text(GetDlgItem(d, IDC_IMP_CLUB_NAME));
        Operator::click(d, IDC_IMP_TAKE);
        EXPECT_TRUE(waitFor([&] { return visible(d, IDC_IMP_LIST); })) << program.describe();
        Operator::click(d, IDC_IMP_TAKE);
        // The list is taken when the file choice shows again; a question
        // may come first.
        const bool back = waitFor([&] {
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
        EXPECT_TRUE(waitFor([&] { return atFileChoice(d); }));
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
        std::vector<std::string> told;
        seedAll(program, &told);
        for (const std::string& text : told)
            ADD_FAILURE() << "box on seeding: " << text;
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
        typeLaneTime(program, GetDlgItem(d, IDC_RES_GRID), lane - 1, time);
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
        const bool listed = waitFor([&] {
            for (const std::string& shown : Operator::listTexts(list)) {
                line = shown;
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

    // Step: the four heats of the timed event, one from each source, one
    // lane corrected by hand in each; the protocol built with "Drucken".
    // The times that stand, in hundredths, by heat.
    std::map<int, int> timedEvent(int eventIndex, int number)
    {
        std::map<int, int> standing;
        HWND d = openResultEntry(program, eventIndex);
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
        for (const std::string& text : printAndLeave(program, d))
            // The events without results are named; the machine may have
            // no printer.
            EXPECT_TRUE(text.find("nicht korrekt eingegeben") != std::string::npos ||
                        text.find("Drucker") != std::string::npos ||
                        text.find("printer") != std::string::npos)
                << text;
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

    // The host's reader of a written file: the lines a Python program of
    // the tree prints for it, in code page 1252.
    std::vector<std::string> readOnHost(const std::string& program, const std::string& arguments)
    {
        const HostRun run =
            runOnHost(folder, "PYTHONIOENCODING=cp1252 /usr/bin/python3 '" +
                                  std::string(TV_SOURCE_DIR) + "/" + program + "' " + arguments);
        EXPECT_EQ(run.status, 0) << program << "\n" << run.output;
        return linesOf(run.output);
    }
    static std::string quoted(const std::string& path) { return "'" + hostPath(path) + "'"; }

    // The program's own DSV reader and validator on a written list: the
    // list kind, every error a failure.
    static int32_t validDsv(const std::string& path)
    {
        DsvReadResult read;
        TextTable* table = dsv7ReadFile(path.c_str(), &read);
        if (table == nullptr) {
            ADD_FAILURE() << dsv7ReadFaultText(path.c_str(), read);
            return 0;
        }
        const int32_t kind = dsv7DetectListKind(table);
        XmlDocument* doc = xmlNewDocument(1);
        const uint32_t root = xmlAddNode(doc, 0, "DSV", nullptr, XT_ELEMENT);
        EXPECT_EQ(dsv7ValidateRows(table, kind, doc, root), 0) << path;
        xmlPrepareWrite(doc);
        for (uint32_t e = xmlFindPath(doc, 0, "DSV/ERRORS/ERROR"); e != 0;
             e = xmlNextSameName(doc, e))
            ADD_FAILURE() << path << ": line " << xmlNodeText(doc, xmlFindAttribute(doc, e, "line"))
                          << " " << xmlNodeText(doc, xmlFindAttribute(doc, e, "tag")) << " "
                          << xmlNodeText(doc, e);
        xmlFreeDocument(doc);
        tabFree(table);
        return kind;
    }
    // The files of a folder with the ending, as full paths.
    static std::vector<std::string> filesIn(const std::string& at, const char* ending)
    {
        std::vector<std::string> found;
        WIN32_FIND_DATAA data;
        HANDLE find = FindFirstFileA((at + "\\*" + ending).c_str(), &data);
        if (find == INVALID_HANDLE_VALUE)
            return found;
        do
            found.push_back(at + "\\" + data.cFileName);
        while (FindNextFileA(find, &data));
        FindClose(find);
        std::sort(found.begin(), found.end());
        return found;
    }
    static int linesStarting(const std::string& path, const std::string& tag)
    {
        int n = 0;
        for (const std::string& line : linesOf(fileBytes(path)))
            n += line.rfind(tag, 0) == 0 ? 1 : 0;
        return n;
    }

    // Step: the DSV result list into one folder and the club result lists
    // of every club into another, through the DSV export dialog, each
    // folder picked in the folder chooser; the organiser's contact data
    // asked for on the way.
    void exportDsv(const std::string& results, const std::string& clubs)
    {
        CreateDirectoryA(results.c_str(), nullptr);
        CreateDirectoryA(clubs.c_str(), nullptr);
        program.command(IDD_DSV_EXPORT);
        HWND d = program.dialog(IDD_DSV_EXPORT);
        ASSERT_NE(d, nullptr);
        std::vector<std::string> told;
        {
            const auto run = Operator::press(d, IDC_DSVX_EXPORT);
            HWND contact = program.dialog(IDD_CONTACT_DATA);
            if (contact != nullptr) {
                Operator::setText(contact, 3001, "Haren");
                Operator::setText(contact, 3002, "Erika Mustermann");
                Operator::setText(contact, 3003, "Am Hallenbad 1");
                Operator::setText(contact, 3004, "49733");
                Operator::setText(contact, 3005, "Haren");
                Operator::setText(contact, 3007, "05932 1234");
                Operator::setText(contact, 3009, "info@sv-haren.de");
                Operator::click(contact, IDOK);
                EXPECT_TRUE(program.gone(contact));
            }
            EXPECT_TRUE(program.chooseFolder(results));
            EXPECT_TRUE(program.finish(*run, &told));
        }
        Operator::send(GetDlgItem(d, IDC_DSVX_CLUBS), BM_CLICK, 0, 0);
        {
            const auto run = Operator::press(d, IDC_DSVX_EXPORT);
            HWND select = program.dialog(IDD_SELECT_CLUBS);
            if (select != nullptr) {
                Operator::click(select, IDC_SELECT_MARK_ALL);
                Operator::click(select, IDOK);
                EXPECT_TRUE(program.gone(select));
            }
            EXPECT_TRUE(program.chooseFolder(clubs));
            EXPECT_TRUE(program.finish(*run, &told));
        }
        for (const std::string& text : told)
            ADD_FAILURE() << "box on the DSV export: " << text;
        Operator::click(d, IDCANCEL);
        ASSERT_TRUE(program.gone(d));
    }

    // Step: one option of the results export dialog: its radio chosen,
    // "Export", the file named in the save dialog. The boxes shown.
    std::vector<std::string> exportResults(int option, const std::string& path, int form = 0)
    {
        std::vector<std::string> told;
        program.command(IDD_RESULTS_EXPORT);
        HWND d = program.dialog(IDD_RESULTS_EXPORT);
        if (d == nullptr)
            return told;
        Operator::send(GetDlgItem(d, option), BM_CLICK, 0, 0);
        if (form != 0)
            Operator::send(GetDlgItem(d, form), BM_CLICK, 0, 0);
        {
            const auto run = Operator::press(d, IDC_REX_EXPORT);
            EXPECT_TRUE(program.saveAs(path));
            EXPECT_TRUE(program.finish(*run, &told));
        }
        if (IsWindow(d)) {
            Operator::click(d, IDCANCEL);
            EXPECT_TRUE(program.gone(d));
        }
        return told;
    }

    // Step: the meet uploaded through the upload dialog to the service's
    // address of the settings.
    void upload()
    {
        program.command(IDD_WEB_UPLOAD);
        HWND d = program.dialog(IDD_WEB_UPLOAD);
        ASSERT_NE(d, nullptr);
        Operator::setText(d, IDC_UPL_LINK, "https://www.sv-haren.de/herbstpokal");
        Operator::send(GetDlgItem(d, IDC_UPL_CONSENT), BM_CLICK, 0, 0);
        ASSERT_TRUE(IsWindowEnabled(GetDlgItem(d, IDOK)));
        std::vector<std::string> told;
        EXPECT_TRUE(program.finish(*Operator::press(d, IDOK), &told));
        for (const std::string& text : told)
            ADD_FAILURE() << "box on the upload: " << text;
        EXPECT_TRUE(program.gone(d));
    }

    // Step: the update check from the help menu's dialog: "Auf Updates
    // prüfen", then "Download" of the FINA points that the server offers
    // newer. The line of that item after each, and the last-check text.
    struct UpdateSeen {
        std::string offered, installed, last;
    };
    UpdateSeen updateCheck()
    {
        constexpr int kFinaRow = 2;
        UpdateSeen seen;
        program.command(IDD_UPDATE);
        HWND d = program.dialog(IDD_UPDATE);
        if (d == nullptr)
            return seen;
        HWND last = GetDlgItem(d, IDC_UPD_LAST), line = GetDlgItem(d, IDC_UPD_STATE + kFinaRow);
        const std::string before = Operator::text(line);
        EXPECT_TRUE(program.finish(*Operator::press(d, IDC_UPD_CHECK)));
        seen.offered = Operator::text(line);
        seen.last = Operator::text(last);
        if (IsWindowEnabled(GetDlgItem(d, IDC_UPD_DOWNLOAD + kFinaRow))) {
            std::vector<std::string> told;
            EXPECT_TRUE(program.finish(*Operator::press(d, IDC_UPD_DOWNLOAD + kFinaRow), &told));
            for (const std::string& text : told)
                ADD_FAILURE() << "box on the download: " << text;
            seen.installed = Operator::text(line);
        }
        Operator::click(d, IDOK);
        EXPECT_TRUE(program.gone(d));
        EXPECT_NE(before, seen.offered);
        return seen;
    }

    static constexpr int kLanes = 1;
    // The FINA points beside the program, which the update replaces.
    static std::string referenceFile() { return buildFolder() + "\\app\\Tavena-1000.xml"; }
    std::string savedReference;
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
                        TV_SOURCE_DIR + "/tests/exchange/lenex/lenex_check.mjs' '" + TV_SOURCE_DIR +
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
    const std::vector<std::string> pages = {folder + "\\Abschnitt1.htm",
                                            folder + "\\Abschnitt2.htm"};
    EXPECT_NO_FATAL_FAILURE(exportHtmlPages(program, pages));
    for (const std::string& page : pages) {
        const HostRun tidy = runOnHost(folder, "tidy -errors -q '" + hostPath(page) + "'");
        EXPECT_LT(tidy.status, 2) << page << "\n" << tidy.output;
        EXPECT_EQ(tidy.output.find("Error:"), std::string::npos) << tidy.output;
    }

    // The protocol's rows, the persons' names and the clubs' names, for the
    // exports' readers.
    std::vector<ProtocolRow> protocol;
    std::map<std::string, std::string> lastNames, names, clubNames;
    {
        Tables t(meet);
        for (const EntryFiles::Event& e : files.events)
            for (const auto& r :
                 t.rows(TBL_WP, {PRO_CLUB, PRO_PERSON, PRO_TIME, PRO_PLACE, PRO_TYPE},
                        std::to_string(e.number).c_str()))
                protocol.push_back(
                    {e.number, r[0], r[1], std::stoi(r[2]) / 100, r[3], std::stoi(r[4])});
        for (const auto& r : t.rows(TBL_WKPERSON, {PER_ID, PER_LAST_NAME, PER_FIRST_NAME})) {
            lastNames[r[0]] = trimmed(r[1]);
            names[r[0]] = trimmed(r[2]) + " " + trimmed(r[1]);
        }
        for (const auto& r : t.rows(TBL_WKVEREIN, {VER_ID, VER_NAME}))
            clubNames[r[0]] = trimmed(r[1]);
    }
    // The DSV result list and the club result lists of both clubs: the
    // program's validator finds no error, and they hold a result line per
    // protocol row.
    {
        const std::string lists = folder + "\\DSV", clubLists = lists + "\\Vereine";
        ASSERT_NO_FATAL_FAILURE(exportDsv(lists, clubLists));
        const std::vector<std::string> written = filesIn(lists, ".dsv7");
        ASSERT_EQ(written.size(), 1u);
        EXPECT_EQ(validDsv(written[0]), DSV_KIND_MEET_RESULT);
        EXPECT_EQ(linesStarting(written[0], "PNERGEBNIS:"), static_cast<int>(protocol.size()));
        int results = 0;
        const std::vector<std::string> perClub = filesIn(clubLists, ".dsv7");
        EXPECT_EQ(perClub.size(), clubNames.size());
        for (const std::string& list : perClub) {
            EXPECT_EQ(validDsv(list), DSV_KIND_CLUB_RESULT) << list << "\n" << fileBytes(list);
            results += linesStarting(list, "PERSONENERGEBNIS:");
        }
        EXPECT_EQ(results, static_cast<int>(protocol.size()));
    }
    // The spreadsheet overview of the results, read by xlrd: a line per
    // protocol row with its club, swimmer and time.
    {
        const std::string xls = folder + "\\Export-Ergebnisse.xls";
        for (const std::string& text : exportResults(IDC_REX_RESULTS, xls))
            // The machine may have no spreadsheet program.
            EXPECT_NE(text.find("kein Programm"), std::string::npos) << text;
        std::map<std::pair<int, int>, std::string> cells;
        int rows = 0;
        for (const std::string& line :
             readOnHost("tests/export/xls/xls_read.py", quoted(xls) + " --values")) {
            std::vector<std::string> f;
            std::istringstream in(line);
            for (std::string part; std::getline(in, part, '\t');)
                f.push_back(part);
            if (f.size() >= 6 && f[0] == "cell" && f[1] == "0")
                cells[{std::stoi(f[2]), std::stoi(f[3])}] = f[5];
            if (f.size() >= 4 && f[0] == "sheet 0") // "sheet 0", name, rows, columns
                rows = std::stoi(f[2]);
        }
        EXPECT_EQ(cells[std::make_pair(0, 0)], "Herbstpokal 2025");
        EXPECT_EQ(cells[std::make_pair(2, 0)], "Verein");
        EXPECT_EQ(cells[std::make_pair(2, 4)], "Ergebnis");
        std::multiset<std::string> expected, got;
        for (const ProtocolRow& p : protocol)
            expected.insert(clubNames[p.club] + "|" + lastNames[p.person] + "|" +
                            (p.type == 0 ? timeText(p.hundredths) : "n.a."));
        for (int row = 3; row < rows; ++row) {
            const std::string person = cells[{row, 1}];
            got.insert(cells[{row, 0}] + "|" + person.substr(0, person.find(',')) + "|" +
                       cells[{row, 4}]);
        }
        EXPECT_EQ(got, expected);
    }
    // The CSV start list, read by Python's csv module: a line per seeded
    // lane, with its swimmer.
    {
        const std::string csv = folder + "\\Meldeergebnis.csv";
        for (const std::string& text : exportResults(IDC_REX_START_LIST, csv))
            ADD_FAILURE() << "box on the start list: " << text;
        const auto rows =
            readOnHost("tests/export/csv/csv_readback.py", "semicolon " + quoted(csv));
        ASSERT_FALSE(rows.empty());
        EXPECT_EQ(rows[0], "Abschnitt\x1fWettkampf\x1fStrecke\x1fLauf\x1f"
                           "Bahn\x1fVerein\x1fNameNr\x1fName\x1fVorname\x1fJg\x1fMeldezeit");
        std::multiset<std::string> expected, got;
        for (const auto& [event, list] : lanes)
            for (const Lane& l : list)
                expected.insert(std::to_string(event) + "/" + std::to_string(l.heat) + "/" +
                                std::to_string(l.lane) + "/" + std::to_string(l.person) + "/" +
                                lastNames[std::to_string(l.person)]);
        for (size_t i = 1; i < rows.size(); ++i) {
            std::vector<std::string> f;
            std::istringstream in(rows[i]);
            for (std::string part; std::getline(in, part, '\x1f');)
                f.push_back(part);
            ASSERT_EQ(f.size(), 11u) << rows[i];
            got.insert(f[1] + "/" + f[3] + "/" + f[4] + "/" + f[6] + "/" + f[7]);
        }
        EXPECT_EQ(got, expected);
    }
    // The press information as TAB text, read by Python's csv module: the
    // first three places of the timed event, name and time.
    {
        const std::string press = folder + "\\presse.txt";
        for (const std::string& text : exportResults(IDC_REX_PRESS, press, IDC_REX_FORM_TAB))
            ADD_FAILURE() << "box on the press information: " << text;
        std::multiset<std::string> expected, got;
        for (const ProtocolRow& p : protocol)
            if (std::stoi(p.place) >= 1 && std::stoi(p.place) <= 3)
                expected.insert(p.place + ".|" + names[p.person] + "|" + clubNames[p.club] + "|" +
                                timeText(p.hundredths));
        for (const std::string& row :
             readOnHost("tests/export/csv/csv_readback.py", "tab " + quoted(press))) {
            std::vector<std::string> f;
            std::istringstream in(row);
            for (std::string part; std::getline(in, part, '\x1f');)
                f.push_back(part);
            if (f.size() == 5)
                got.insert(f[0] + "|" + f[1] + "|" + f[3] + "|" + f[4]);
        }
        EXPECT_EQ(got, expected);
    }
    // 6. The upload to the recording server: the script, unpacked and run in
    // SQLite, holds the meet's sessions, events, clubs, swimmers, entries
    // and results.
    {
        RecordingServer service(RecordingServer::kRecord);
        setSetting("UploadServiceAddress", service.address());
        setSetting("InstallationNumber", "4711");
        setSetting("InstallationTeam", "SV Haren");
        ASSERT_NO_FATAL_FAILURE(upload());
        const std::vector<Form> forms = service.forms();
        ASSERT_EQ(forms.size(), 1u);
        ASSERT_EQ(forms[0].count("event"), 1u);
        const httplib::MultipartFormData& event = forms[0].at("event");
        const std::string received = folder + "\\upload.bin";
        std::ofstream(received, std::ios::binary) << event.content;
        std::map<std::string, int> tables, linked;
        std::multiset<std::string> teams, athletes, entries, results, events, sessions;
        for (const std::string& line : readOnHost("tests/e2e/herbstpokal_upload.py",
                                                  "'" + event.filename + "' " + quoted(received))) {
            std::istringstream in(line);
            std::string kind, rest;
            in >> kind;
            std::getline(in >> std::ws, rest);
            if (kind == "TABLE" || kind == "LINKED") {
                const size_t blank = rest.find(' ');
                (kind == "TABLE" ? tables : linked)[rest.substr(0, blank)] =
                    std::stoi(rest.substr(blank + 1));
            } else if (kind == "TEAM")
                teams.insert(rest);
            else if (kind == "ATHLETE")
                athletes.insert(rest);
            else if (kind == "ENTRY")
                entries.insert(rest);
            else if (kind == "RESULT")
                results.insert(rest);
            else if (kind == "EVENT")
                events.insert(rest);
            else if (kind == "SESSION")
                sessions.insert(rest);
        }
        Tables t(meet);
        std::multiset<std::string> meetTeams, meetAthletes, meetEntries, meetResults, meetEvents;
        for (const auto& r : t.rows(TBL_WKVEREIN, {VER_ID, VER_NAME}))
            meetTeams.insert(r[0] + " " + trimmed(r[1]));
        for (const auto& r : t.rows(
                 TBL_WKPERSON, {PER_ID, PER_LAST_NAME, PER_FIRST_NAME, PER_GENDER, PER_BIRTH_YEAR}))
            meetAthletes.insert(r[0] + " " + trimmed(r[1]) + "," + trimmed(r[2]) + " " + r[3] +
                                " " + r[4]);
        // A start per record of the heats: header rows and empty lanes
        // without a swimmer.
        for (size_t i = 0; i < files.events.size(); ++i)
            for (const auto& r : t.rows(TBL_WR, {RES_HEAT, RES_LANE, RES_PERSON},
                                        std::to_string(files.events[i].number).c_str()))
                meetEntries.insert(std::to_string(i + 1) + " " + r[0] + " " + r[1] + " " + r[2]);
        for (const ProtocolRow& p : protocol)
            meetResults.insert(p.person + " " + std::to_string(p.hundredths));
        for (const EntryFiles::Event& e : files.events)
            meetEvents.insert(std::to_string(e.number));
        EXPECT_EQ(sessions.size(), 2u);
        EXPECT_EQ(events, meetEvents);
        EXPECT_EQ(teams, meetTeams);
        EXPECT_EQ(athletes, meetAthletes);
        EXPECT_EQ(entries, meetEntries);
        EXPECT_EQ(results, meetResults);
        for (const auto& [table, rows] : linked)
            EXPECT_EQ(rows, tables[table]) << table; // every row tied to the meet
    }

    // The update check against the stand-in update server: the FINA points
    // offered newer, downloaded, checked and installed beside the program
    // (the build's own file is put back afterwards).
    {
        const std::string installed = referenceFile();
        savedReference = fileBytes(installed);
        ASSERT_FALSE(savedReference.empty()) << installed;
        const size_t at = savedReference.find("<version date=\"");
        ASSERT_NE(at, std::string::npos);
        std::string newer = savedReference;
        newer.replace(at + 15, 10, "9999-12-31");
        UpdateTestServer server;
        server.set("/update/version.txt",
                   "finapoint\r\n099.099.012.031\r\nfiles/Tavena-1000.xml\r\n");
        server.set("/files/Tavena-1000.xml", newer);
        setSetting("UpdateServerHost", server.host());
        const UpdateSeen seen = updateCheck();
        EXPECT_EQ(seen.offered, "Neue Version 31.12.9999");
        EXPECT_EQ(seen.installed, "aktuell, 31.12.9999");
        EXPECT_EQ(seen.last.size(), 10u) << seen.last; // the date of the check, no "FEHLER"
        EXPECT_EQ(server.paths(), "/update/version.txt\n/files/Tavena-1000.xml\n");
        EXPECT_EQ(fileBytes(installed), newer);
        // The file's elements, read by Python's XML parser: the version and
        // the base times.
        size_t times = 0;
        for (size_t from = 0; (from = newer.find("<time1000 ", from)) != std::string::npos; ++from)
            ++times;
        const HostRun parsed = runOnHost(
            folder, "/usr/bin/python3 -c \"import re, sys, xml.etree.ElementTree as E; "
                    "t = open(sys.argv[1], encoding='cp1252').read(); "
                    "r = E.fromstring('<r>' + re.sub(r'^<[?]xml[^>]*>', '', t) + '</r>'); "
                    "print(r.find('version').get('date'), len(r.findall('.//time1000')))\" " +
                        quoted(installed));
        EXPECT_EQ(parsed.output, "9999-12-31 " + std::to_string(times) + "\n");
        std::ofstream(installed, std::ios::binary) << savedReference;
        savedReference.clear();
    }

    // 7. The meet archived and restored; the program ends with 0.
    const auto archived = snapshot(number);
    ASSERT_NO_FATAL_FAILURE(archiveDeleteRestore(program, folder, "Herbstpokal"));
    EXPECT_EQ(snapshot(number), archived);
    EXPECT_EQ(archived[6].size(), 4u);

    EXPECT_TRUE(program.close());
}

} // namespace
