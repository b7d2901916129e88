// The steps that the whole-meet scenarios take alike in the running program:
// the test's folder, a new meet with its meet data, its sessions, age groups
// and events typed in their grids, every event seeded, result entry opened
// for an event and a lane's time typed, the protocol run answered, the
// protocol's HTML pages, and the meet archived, deleted and restored. A step
// that finds the program not answering as the operator expects fails the
// test (fatally where the next step could not go on).
#pragma once

#include "resources/commands.h"
#include "resources/resource.h"
#include "tests/e2e/operator_win.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

namespace e2e {

// The bytes of a file; empty when it cannot be read.
inline std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return in ? bytes.str() : std::string();
}

// The test's folder in the temp folder (prefix and the process id) with
// "Meets" and the sub folders given in it; the test's settings emptied, and
// no meet to open: a new one goes beside the last folder, "Meets\Alt".
inline std::string makeTestFolder(const std::string& prefix,
                                  std::initializer_list<const char*> subfolders = {})
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string folder = std::string(temp) + prefix + std::to_string(GetCurrentProcessId());
    CreateDirectoryA(folder.c_str(), nullptr);
    CreateDirectoryA((folder + "\\Meets").c_str(), nullptr);
    for (const char* sub : subfolders)
        CreateDirectoryA((folder + "\\" + sub).c_str(), nullptr);
    RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
    setSetting("DatabaseFolder", folder + "\\Meets\\Alt");
    return folder;
}

// Deletes a folder with everything in it (the system's rmdir, waited for up
// to 30 s); false when the command could not be started.
inline bool removeFolder(const std::string& path)
{
    std::string cmd = "cmd /c rmdir /s /q \"" + path + "\"";
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                        nullptr, &si, &pi))
        return false;
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return true;
}

// Closes a dialog with a button and waits until it is gone.
inline void closeDialog(Operator& program, HWND d, int button = IDOK)
{
    Operator::click(d, button);
    ASSERT_TRUE(program.gone(d)) << program.describe();
}

// The meet data of a new meet, as its two dialogs ask for them.
struct NewMeet {
    const char* name; // the meet's folder in "Meets"
    const char* title;
    int lanes;
    const char* host;
    const char* pool;
    const char* town;
    bool automaticTiming = false;
};

// Step: a new meet in a 25 m pool, its meet data.
inline void newMeet(Operator& program, const NewMeet& meet)
{
    program.command(CMD_NEW_MEET);
    HWND d = program.dialog(IDD_NEW_MEET);
    ASSERT_NE(d, nullptr);
    Operator::setText(d, IDC_MEET_SHORT_NAME, meet.name);
    Operator::setText(d, IDC_MEET_TITLE, meet.title);
    Operator::click(d, IDOK);
    HWND data = program.dialog(IDD_MEET_DATA);
    ASSERT_NE(data, nullptr);
    Operator::setText(data, IDC_MEETDATA_LANES, std::to_string(meet.lanes).c_str());
    Operator::setText(data, IDC_MEETDATA_POOL_LENGTH, "25");
    Operator::setText(data, IDC_MEETDATA_HOST, meet.host);
    Operator::setText(data, IDC_MEETDATA_POOL_NAME, meet.pool);
    Operator::setText(data, IDC_MEETDATA_POOL_TOWN, meet.town);
    if (meet.automaticTiming)
        Operator::send(GetDlgItem(data, IDC_MEETDATA_AUTOMATIC), BM_CLICK, 0, 0);
    Operator::click(data, IDOK);
    ASSERT_TRUE(program.gone(data));
}

// Step: the sessions of one day, one a start time.
inline void typeSessions(Operator& program, const char* date,
                         std::initializer_list<const char*> starts)
{
    program.command(CMD_SESSIONS);
    HWND d = program.dialog(IDD_SESSIONS);
    ASSERT_NE(d, nullptr);
    HWND grid = GetDlgItem(d, IDC_DEF_GRID);
    int row = 0;
    for (const char* start : starts) {
        Operator::selectRow(grid, row++);
        Operator::typeCell(grid, 1002, date);
        Operator::typeCell(grid, 1006, start);
    }
    ASSERT_NO_FATAL_FAILURE(closeDialog(program, d));
}

// An age group: its name and, unless it is open, its years of birth.
struct AgeGroupRow {
    const char* name;
    const char* firstYear = nullptr;
    const char* lastYear = nullptr;
};

// Step: the age groups, one a row.
inline void typeAgeGroups(Operator& program, std::initializer_list<AgeGroupRow> groups)
{
    program.command(CMD_AGE_GROUPS);
    HWND d = program.dialog(IDD_AGE_GROUPS);
    ASSERT_NE(d, nullptr);
    HWND grid = GetDlgItem(d, IDC_DEF_GRID);
    int32_t row = 0;
    for (const AgeGroupRow& g : groups) {
        Operator::Texts texts = {{1001, g.name}};
        if (g.firstYear != nullptr) {
            texts.push_back({1002, g.firstYear});
            texts.push_back({1003, g.lastYear});
        }
        program.typeRow(grid, row++, {}, texts);
    }
    ASSERT_NO_FATAL_FAILURE(closeDialog(program, d));
}

// An event as its grid row takes it: stroke 1 to 5 for F B R S L, gender 1
// to 3 for W M X; a relay of four.
struct EventRow {
    int session;
    std::string key;
    std::string length;
    int stroke;
    int gender;
    bool relay = false;
};

// Step: the events, one a row; more, when given, is done in
// the dialog before it is closed.
inline void typeEvents(Operator& program, const std::vector<EventRow>& events,
                       const std::function<void(HWND)>& more = {})
{
    program.command(CMD_EVENTS);
    HWND d = program.dialog(IDD_EVENTS);
    ASSERT_NE(d, nullptr);
    HWND grid = GetDlgItem(d, IDC_DEF_GRID);
    for (size_t i = 0; i < events.size(); ++i) {
        const EventRow& e = events[i];
        Operator::Texts texts = {{1003, e.key}, {1006, e.length}};
        Operator::Values values = {{1001, e.session}, {1007, e.stroke}, {1009, e.gender}};
        if (e.relay) {
            texts.push_back({1005, "4"});
            values.push_back({1005, 4});
        }
        program.typeRow(grid, static_cast<int32_t>(i), values, texts);
    }
    if (more)
        more(d);
    ASSERT_NO_FATAL_FAILURE(closeDialog(program, d));
}

// Step: heats and lanes for every event (the seeding dialog's "alle"), the
// dialog left. The texts of the boxes on the way go to told; lanes, when
// given, gets the lanes of a heat that the dialog shows.
inline void seedAll(Operator& program, std::vector<std::string>* told, int* lanes = nullptr)
{
    program.command(CMD_CREATE_STARTLIST);
    HWND d = program.dialog(IDD_CREATE_STARTLIST);
    ASSERT_NE(d, nullptr);
    if (lanes != nullptr) {
        const std::string text = Operator::text(GetDlgItem(d, IDC_STARTLIST_LANES));
        const size_t at = text.find(">> ");
        *lanes = at == std::string::npos ? 0 : std::atoi(text.c_str() + at + 3);
    }
    EXPECT_TRUE(program.finish(*Operator::press(d, IDC_STARTLIST_SEED), told));
    ASSERT_NO_FATAL_FAILURE(closeDialog(program, d, IDCANCEL));
}

// The times that the protocol run gives when it asks for a session's end.
constexpr const char* kSessionEnd = "12:15";
constexpr const char* kProtocolEnd = "12:40";

// Answers what a protocol run (or a list's output) shows until the dialog
// backTo shows again, or (backTo 0) until the command's run has ended: the
// boxes, the session end with kSessionEnd and kProtocolEnd (counted in
// sessionEnds when given), the print dialog and the preview. The texts of
// the boxes.
inline std::vector<std::string> throughTheRun(Operator& program, int backTo,
                                              const Operator::Run* run = nullptr,
                                              int* sessionEnds = nullptr)
{
    const auto done = [&] {
        if (backTo != 0 && program.showing(backTo) != nullptr)
            return true;
        if (run != nullptr && run->ended()) {
            EXPECT_TRUE(run->answered()) << program.describe();
            return true;
        }
        return false;
    };
    return program.throughProtocolRun(kSessionEnd, kProtocolEnd, done, sessionEnds);
}

// Step: result entry for the event at that position of the event list (the
// one-event selection first); null when it did not open.
inline HWND openResultEntry(Operator& program, int eventIndex)
{
    program.command(CMD_RESULT_ENTRY);
    HWND select = program.dialog(IDD_SELECT_EVENT);
    if (select == nullptr)
        return nullptr;
    HWND lines = GetDlgItem(select, IDC_SELECT_LIST_A);
    const LRESULT count = Operator::send(lines, LB_GETCOUNT, 0, 0);
    for (LRESULT k = 0; k < count; ++k)
        if (Operator::send(lines, LB_GETITEMDATA, k, 0) == eventIndex)
            Operator::send(lines, LB_SETCURSEL, k, 0);
    Operator::click(select, IDOK);
    return program.dialog(IDD_RESULT_ENTRY);
}

// Types a time into a row of the result grid as the operator does: the row
// chosen, the time typed, the row marked as edited.
inline void typeLaneTime(Operator& program, HWND grid, int row, const std::string& time)
{
    Operator::send(grid, WFM_SELECTROW, 0, row);
    Operator::send(grid, WFM_ENDEDIT, 0, 0);
    Operator::send(grid, WFM_SETWORKROW, 0, row);
    program.sendText(grid, WFM_SETCELLTEXT, 1014, time);
    Operator::send(grid, WFM_SETROWSTATE, 0, 2);
}

// Step: result entry closed with "Drucken" (the event's protocol is built),
// the run answered, then result entry left. The texts of the boxes.
inline std::vector<std::string> printAndLeave(Operator& program, HWND d, int* sessionEnds = nullptr)
{
    Operator::click(d, IDC_RES_PRINT);
    EXPECT_TRUE(program.gone(d));
    std::vector<std::string> told = throughTheRun(program, IDD_RESULT_ENTRY, nullptr, sessionEnds);
    d = program.dialog(IDD_RESULT_ENTRY);
    if (d != nullptr) {
        Operator::click(d, IDCANCEL);
        EXPECT_TRUE(program.gone(d));
    }
    return told;
}

// Step: the protocol as HTML pages, one per session, the pages named in the
// save dialogs (every session).
inline void exportHtmlPages(Operator& program, const std::vector<std::string>& pages)
{
    program.command(CMD_HTML_EXPORT);
    HWND d = program.dialog(IDD_HTML_EXPORT);
    ASSERT_NE(d, nullptr);
    Operator::send(GetDlgItem(d, IDC_HTML_SESSION), CB_SETCURSEL, 0, 0);
    {
        const auto run = Operator::press(d, IDC_HTML_EXPORT);
        for (const std::string& page : pages)
            ASSERT_TRUE(program.saveAs(page)) << page;
        ASSERT_TRUE(program.finish(*run));
    }
    ASSERT_NO_FATAL_FAILURE(closeDialog(program, d, IDCANCEL));
}

// Step: the meet "Meets\<name>" archived as "<name>.car" in the folder, its
// folder deleted with the program closed, the archive restored under the
// same name in a new run.
inline void archiveDeleteRestore(Operator& program, const std::string& folder,
                                 const std::string& name)
{
    const std::string archive = folder + "\\" + name + ".car";
    const std::string meet = folder + "\\Meets\\" + name;
    {
        const auto run = Operator::press(program.mainWindow(), CMD_ARCHIVE_MEET);
        ASSERT_TRUE(program.saveAs(archive));
        ASSERT_TRUE(program.finish(*run));
    }
    ASSERT_NE(GetFileAttributesA(archive.c_str()), INVALID_FILE_ATTRIBUTES);
    ASSERT_TRUE(program.close());
    ASSERT_TRUE(removeFolder(meet));
    ASSERT_EQ(GetFileAttributesA(meet.c_str()), INVALID_FILE_ATTRIBUTES);

    ASSERT_TRUE(program.start(folder));
    const auto run = Operator::press(program.mainWindow(), CMD_RESTORE_ARCHIVE);
    HWND d = program.dialog(IDD_RESTORE_ARCHIVE);
    ASSERT_NE(d, nullptr);
    Operator::click(d, IDC_MEET_ARCHIVE_BUTTON);
    ASSERT_TRUE(program.saveAs(archive));
    Operator::setText(d, IDC_MEET_FOLDER, (folder + "\\Meets").c_str());
    Operator::setText(d, IDC_MEET_SHORT_NAME, name.c_str());
    Operator::click(d, IDOK);
    ASSERT_TRUE(program.finish(*run));
    ASSERT_TRUE(program.gone(d)) << program.describe();
}

} // namespace e2e
