// The running program driven from outside, as the whole-meet scenarios
// drive it: tavena.exe started in its test mode, its menu commands, its
// dialogs found by their template ids, their edits and grids, its boxes
// and file dialogs; and the meet's tables read through the table layer
// while it runs.
#pragma once

#include "controls/extbutton.h"
#include "controls/wform.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "tests/support/hang_guard_win.h"
#include "tests/support/meet_tables.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <utility>
#include <string>
#include <thread>
#include <vector>

namespace e2e {

const char kTestKey[] = "Software\\Kelvara\\Tavena2Test";
constexpr DWORD kWait = 20000; // the longest wait for one window, in ms

inline std::string buildFolder()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    path = path.substr(0, path.find_last_of('\\')); // ...\tests
    return path.substr(0, path.find_last_of('\\'));
}

// A setting of the program's test key; a failure fails the test, which
// would otherwise wait on a program that never saw the setting.
inline void setSetting(const char* name, const std::string& text)
{
    HKEY key = nullptr;
    LONG r = RegCreateKeyExA(HKEY_CURRENT_USER, (std::string(kTestKey) + "\\Settings").c_str(), 0,
                             nullptr, 0, KEY_WRITE, nullptr, &key, nullptr);
    if (r == ERROR_SUCCESS) {
        r = RegSetValueExA(key, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text.c_str()),
                           static_cast<DWORD>(text.size() + 1));
        RegCloseKey(key);
    }
    if (r != ERROR_SUCCESS)
        ADD_FAILURE() << "setting " << name << " not written: error " << r;
}

// The control ids of a dialog template of the program's resources
// (DIALOGEX): a window is that dialog when it has every one of them.
inline std::vector<int> templateControlIds(HMODULE module, int templateId)
{
    std::vector<int> ids;
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(templateId), MAKEINTRESOURCEA(5));
    if (found == nullptr)
        return ids;
    const auto* p = static_cast<const WORD*>(LockResource(LoadResource(module, found)));
    if (p == nullptr || p[0] != 1 || p[1] != 0xFFFF)
        return ids;
    const DWORD style = *reinterpret_cast<const DWORD*>(p + 6);
    const int items = p[8];
    p += 13;
    auto skipNameOrOrdinal = [&p] {
        if (*p == 0xFFFF)
            p += 2;
        else
            while (*p++ != 0) {
            }
    };
    skipNameOrOrdinal(); // menu
    skipNameOrOrdinal(); // class
    skipNameOrOrdinal(); // caption
    if (style & DS_SETFONT) {
        p += 3;
        skipNameOrOrdinal();
    }
    for (int i = 0; i < items; ++i) {
        p = reinterpret_cast<const WORD*>((reinterpret_cast<uintptr_t>(p) + 3) & ~uintptr_t{3});
        const int id = static_cast<int>(*reinterpret_cast<const DWORD*>(p + 10));
        p += 12;
        skipNameOrOrdinal(); // class
        skipNameOrOrdinal(); // text
        const WORD extra = *p++;
        p = reinterpret_cast<const WORD*>(reinterpret_cast<const BYTE*>(p) + extra);
        if (id > 0 && id != 0xFFFF)
            ids.push_back(id);
    }
    return ids;
}

// The running program seen from outside.
class Operator {
  public:
    ~Operator() { stop(); }

    bool start(const std::string& folder)
    {
        stop(); // the handles of an earlier run
        program_ = LoadLibraryExA((buildFolder() + "\\app\\tavena.exe").c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE);
        std::string cmd = "\"" + buildFolder() + "\\app\\tavena.exe\"";
        STARTUPINFOA si = {};
        si.cb = sizeof si;
        SetEnvironmentVariableA("TAVENA_TEST_SETTINGS", folder.c_str());
        if (!CreateProcessA(nullptr, cmd.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &pi_))
            return false;
        return waitFor([this] { return (main_ = topWindow("classProgramTAVENA", {})) != nullptr; },
                       60000);
    }
    // Ends the program: closed through its window when it can, else killed.
    void stop()
    {
        if (pi_.hProcess == nullptr)
            return;
        if (remote_ != nullptr)
            VirtualFreeEx(pi_.hProcess, remote_, 0, MEM_RELEASE);
        remote_ = nullptr;
        if (WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT) {
            TerminateProcess(pi_.hProcess, 9);
            WaitForSingleObject(pi_.hProcess, 10000);
        }
        CloseHandle(pi_.hThread);
        CloseHandle(pi_.hProcess);
        pi_ = {};
        main_ = nullptr;
        if (program_ != nullptr)
            FreeLibrary(program_);
        program_ = nullptr;
    }
    // Closes the main window; true when the program ended with 0.
    bool close()
    {
        PostMessageA(main_, WM_CLOSE, 0, 0);
        if (WaitForSingleObject(pi_.hProcess, kWait) != WAIT_OBJECT_0)
            return false;
        DWORD code = 1;
        GetExitCodeProcess(pi_.hProcess, &code);
        return code == 0;
    }
    bool running() const
    {
        return pi_.hProcess != nullptr && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
    }
    // A menu command, as the menu or its key sends it.
    void command(int id) { PostMessageA(main_, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

    // Waits for the dialog of a template; a message box that shows instead
    // fails the step with its text (and is answered, so nothing blocks).
    HWND dialog(int templateId, DWORD ms = kWait)
    {
        const std::vector<int> ids = templateControlIds(program_, templateId);
        if (ids.empty()) {
            ADD_FAILURE() << "no template " << templateId;
            return nullptr;
        }
        HWND shown = nullptr;
        const bool came = waitFor(
            [&] {
                if ((shown = topWindow(nullptr, ids)) != nullptr)
                    return true;
                if (HWND box = messageBox()) {
                    ADD_FAILURE() << "box instead of dialog " << templateId << ": " << boxText(box);
                    PostMessageA(box, WM_COMMAND, IDCANCEL, 0);
                    PostMessageA(box, WM_COMMAND, IDOK, 0);
                }
                return false;
            },
            static_cast<int>(ms));
        if (!came)
            ADD_FAILURE() << "dialog " << templateId << " did not show: " << describe();
        return shown;
    }
    // Waits until the window is gone.
    bool gone(HWND window, DWORD ms = kWait)
    {
        return waitFor([window] { return !IsWindow(window); }, static_cast<int>(ms));
    }
    // Waits for a message box, answers it with the button and returns its
    // text ("" and a failure when none showed).
    std::string answer(int button, DWORD ms = kWait)
    {
        HWND box = nullptr;
        if (!waitFor([&box, this] { return (box = messageBox()) != nullptr; },
                     static_cast<int>(ms))) {
            ADD_FAILURE() << "no message box";
            return "";
        }
        const std::string text = boxText(box);
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(box, button)));
        gone(box, 5000);
        return text;
    }
    // Answers the program's save-file dialog with a path; true when the
    // dialog took it.
    bool saveAs(const std::string& path, DWORD ms = kWait)
    {
        HWND box = nullptr;
        if (!waitFor([&box, this] { return (box = topWindow("#32770", {})) != nullptr; },
                     static_cast<int>(ms))) {
            ADD_FAILURE() << "no file dialog";
            return false;
        }
        HWND name = GetDlgItem(box, 1148);
        if (!name)
            name = GetDlgItem(box, 1152);
        if (!name) {
            ADD_FAILURE() << "box instead of the file dialog: " << boxText(box);
            return false;
        }
        DWORD_PTR r = 0;
        SendMessageTimeoutA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()),
                            SMTO_ABORTIFHUNG, kWait, &r);
        click(box, IDOK);
        return gone(box);
    }
    // The texts of a list box of the program (marshalled between the
    // processes as UTF-16; characters outside ASCII become "?").
    static std::vector<std::string> listTexts(HWND list)
    {
        std::vector<std::string> texts;
        const LRESULT count = send(list, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t text[600] = L"";
            DWORD_PTR r = 0;
            if (SendMessageTimeoutW(list, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0,
                                    SMTO_ABORTIFHUNG, kWait, &r) &&
                r < std::size(text))
                SendMessageTimeoutW(list, LB_GETTEXT, static_cast<WPARAM>(i),
                                    reinterpret_cast<LPARAM>(text), SMTO_ABORTIFHUNG, kWait, &r);
            std::string line;
            for (const wchar_t* c = text; *c; ++c)
                line += *c < 0x80 ? static_cast<char>(*c) : '?';
            texts.push_back(line);
        }
        return texts;
    }
    // Answers the program's folder chooser (template 1201, its tree the list
    // 1020 of drives and full folder paths) as the operator does: the tree
    // opened by double-clicks down to the folder (an existing one, no
    // closing backslash), the folder picked, OK. True when the chooser
    // took it.
    bool chooseFolder(const std::string& folder)
    {
        constexpr int kChooser = 1201, kTree = 1020;
        HWND d = dialog(kChooser);
        if (d == nullptr)
            return false;
        HWND tree = GetDlgItem(d, kTree);
        const auto folderOf = [](std::string text) {
            text = text.substr(0, text.find(" [")); // a drive's label
            while (!text.empty() && text.back() == '\\')
                text.pop_back();
            return text;
        };
        LRESULT opened = -1;
        for (int step = 0; step < 64; ++step) {
            const std::vector<std::string> items = listTexts(tree);
            LRESULT closest = -1;
            size_t closestLength = 0;
            for (size_t i = 0; i < items.size(); ++i) {
                const std::string item = folderOf(items[i]);
                if (lstrcmpiA(item.c_str(), folder.c_str()) == 0) {
                    send(tree, LB_SETCURSEL, i, 0);
                    click(d, IDOK);
                    return gone(d);
                }
                // The deepest item on the way to the folder.
                if (item.size() > closestLength && folder.size() > item.size() &&
                    folder[item.size()] == '\\' &&
                    lstrcmpiA(folder.substr(0, item.size()).c_str(), item.c_str()) == 0) {
                    closest = static_cast<LRESULT>(i);
                    closestLength = item.size();
                }
            }
            if (closest < 0 || closest == opened)
                break;
            opened = closest;
            send(tree, LB_SETCURSEL, static_cast<WPARAM>(closest), 0);
            send(d, WM_COMMAND, MAKEWPARAM(kTree, LBN_DBLCLK), reinterpret_cast<LPARAM>(tree));
        }
        ADD_FAILURE() << "no " << folder << " in the folder chooser";
        click(d, IDCANCEL);
        gone(d);
        return false;
    }
    static constexpr DWORD kRunLimit = 60000; // the longest run of one command, in ms
    // A button pressed or a menu command given, whose handling the test
    // waits for: the command is sent from a thread of its own, and the run
    // has ended when the program's window procedure has returned from it
    // (its work done, the dialogs and boxes it showed closed).
    class Run {
      public:
        Run(HWND window, int id)
            : thread_([this, window, id] {
                  DWORD_PTR r = 0;
                  answered_ = SendMessageTimeoutA(window, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                                                  reinterpret_cast<LPARAM>(GetDlgItem(window, id)),
                                                  SMTO_NORMAL, kRunLimit, &r) != 0;
                  ended_ = true;
              })
        {
        }
        ~Run() { thread_.join(); }
        Run(const Run&) = delete;
        Run& operator=(const Run&) = delete;
        // True once the window procedure has returned from the command.
        bool ended() const { return ended_; }
        bool answered() const { return answered_; }

      private:
        std::atomic<bool> ended_{false};
        std::atomic<bool> answered_{false};
        std::thread thread_;
    };
    // Presses a button of a dialog, or gives a command to the main window,
    // and follows its run.
    static std::unique_ptr<Run> press(HWND window, int id)
    {
        return std::make_unique<Run>(window, id);
    }
    // Answers what building a protocol shows until done holds: boxes with
    // OK, the program's own questions with their first button ("Ja",
    // "Weiter"), the session end with the end times given (counted in
    // sessionEnds when given), the print dialog and the preview closed. The
    // texts of the boxes; a failure when done does not come within the run
    // limit.
    std::vector<std::string> throughProtocolRun(const char* sessionEnd, const char* protocolEnd,
                                                const std::function<bool()>& done,
                                                int* sessionEnds = nullptr)
    {
        std::vector<std::string> told;
        const bool ended = waitFor(
            [&] {
                if (HWND box = messageBox()) {
                    told.push_back(boxText(box));
                    click(box, GetDlgItem(box, IDOK) ? IDOK : IDCANCEL);
                    gone(box, 5000);
                    return false;
                }
                if (HWND own = showing(11216); own && GetDlgItem(own, 1)) {
                    told.push_back(text(GetDlgItem(own, 3401)));
                    click(own, 1);
                    gone(own, 5000);
                    return false;
                }
                if (HWND end = showing(14090)) {
                    setText(end, 3001, sessionEnd);
                    setText(end, 3002, protocolEnd);
                    click(end, IDCANCEL); // "Fertig"
                    gone(end, 5000);
                    if (sessionEnds != nullptr)
                        ++*sessionEnds;
                    return false;
                }
                if (HWND preview = window("CLASS_DAZIRIVIR")) {
                    PostMessageA(preview, WM_SYSCOMMAND, SC_CLOSE, 0);
                    gone(preview, 5000);
                    return false;
                }
                if (HWND print = showing(15200)) {
                    click(print, IDCANCEL);
                    gone(print, 5000);
                    return false;
                }
                return done();
            },
            static_cast<int>(kRunLimit));
        if (!ended)
            ADD_FAILURE() << "the protocol run did not end: " << describe();
        return told;
    }
    // Waits until the run has ended. Message boxes on the way are answered
    // with OK and their texts kept in told (without told, a box fails the
    // step); false, with the windows open, when the run has not ended
    // within its limit.
    bool finish(const Run& run, std::vector<std::string>* told = nullptr)
    {
        const bool ended = waitFor(
            [&] {
                if (HWND box = messageBox()) {
                    const std::string text = boxText(box);
                    if (told)
                        told->push_back(text);
                    else
                        ADD_FAILURE() << "unexpected box: " << text;
                    click(box, GetDlgItem(box, IDOK) ? IDOK : IDCANCEL);
                    gone(box, 5000);
                    return false;
                }
                return run.ended();
            },
            static_cast<int>(kRunLimit));
        if (!ended) {
            ADD_FAILURE() << "the run did not end within " << kRunLimit / 1000
                          << " s: " << describe();
            return false;
        }
        if (!run.answered())
            ADD_FAILURE() << "the command was not answered: " << describe();
        return run.answered();
    }
    HWND mainWindow() const { return main_; }
    // The program's visible top-level windows, for a failure message.
    std::string describe() const
    {
        struct Search {
            DWORD process;
            std::string text;
        } search{pi_.dwProcessId, ""};
        EnumWindows(
            [](HWND w, LPARAM l) -> BOOL {
                auto* s = reinterpret_cast<Search*>(l);
                DWORD process = 0;
                GetWindowThreadProcessId(w, &process);
                if (process != s->process || !IsWindowVisible(w))
                    return TRUE;
                char name[64] = "", title[128] = "";
                GetClassNameA(w, name, sizeof name);
                GetWindowTextA(w, title, sizeof title);
                s->text += std::string("[") + name + " \"" + title + "\"";
                if (HWND t = GetDlgItem(w, 3401))
                    s->text += " " + text(t);
                for (HWND c = GetWindow(w, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
                    s->text += " #" + std::to_string(GetDlgCtrlID(c));
                s->text += "]";
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.text;
    }
    // A visible top-level window of the program's class, or null.
    HWND window(const char* cls) const { return topWindow(cls, {}); }
    // The dialog of a template when it shows now, else null.
    HWND showing(int templateId) const
    {
        return topWindow(nullptr, templateControlIds(program_, templateId));
    }
    // A message box of the program: a system dialog with its text control
    // and a button to answer (the progress window has neither).
    HWND messageBox() const
    {
        HWND box = topWindow("#32770", {});
        if (box == nullptr || GetDlgItem(box, 0xFFFF) == nullptr ||
            (GetDlgItem(box, IDOK) == nullptr && GetDlgItem(box, IDYES) == nullptr &&
             GetDlgItem(box, IDCANCEL) == nullptr))
            return nullptr;
        return box;
    }
    // Presses a button of a dialog (posted: it may open a modal box).
    static void click(HWND dialog, int id)
    {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    static void setText(HWND dialog, int id, const char* text)
    {
        DWORD_PTR r = 0;
        SendMessageTimeoutA(GetDlgItem(dialog, id), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text),
                            SMTO_ABORTIFHUNG, kWait, &r);
    }
    static std::string text(HWND window)
    {
        char buffer[1024] = "";
        DWORD_PTR r = 0;
        SendMessageTimeoutA(window, WM_GETTEXT, sizeof buffer, reinterpret_cast<LPARAM>(buffer),
                            SMTO_ABORTIFHUNG, kWait, &r);
        return buffer;
    }
    // Chooses the item of a combo box by its data, as a pick from its list
    // does.
    static bool choose(HWND dialog, int id, int32_t data)
    {
        HWND combo = GetDlgItem(dialog, id);
        const LRESULT count = send(combo, CB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < count; ++i)
            if (static_cast<int32_t>(send(combo, CB_GETITEMDATA, i, 0)) == data) {
                send(combo, CB_SETCURSEL, i, 0);
                send(dialog, WM_COMMAND, MAKEWPARAM(id, CBN_SELENDOK),
                     reinterpret_cast<LPARAM>(combo));
                return true;
            }
        ADD_FAILURE() << "no item " << data << " in combo " << id;
        return false;
    }
    // Types into a cell of the grid's current row as the keyboard does: the
    // cell's live edit gets the text, which the grid takes when it is left.
    static void typeCell(HWND grid, int cell, const char* value)
    {
        send(grid, WFM_STARTEDIT, static_cast<WPARAM>(cell), 0);
        HWND edit = reinterpret_cast<HWND>(send(grid, WFM_GETEDITCTRL, 0, 0));
        if (edit == nullptr) {
            ADD_FAILURE() << "no edit in cell " << cell;
            return;
        }
        DWORD_PTR r = 0;
        SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(value), SMTO_ABORTIFHUNG,
                            kWait, &r);
    }
    // Selects a grid row, first adding rows up to it.
    static void selectRow(HWND grid, int32_t row)
    {
        if (send(grid, WFM_GETROWCOUNT, 0, 0) <= row)
            send(grid, WFM_SETROWCOUNT, 0, row + 1);
        send(grid, WFM_SELECTROW, 0, row);
    }
    // The text of a message box; a box just made shows before its text is
    // set, so the text is waited for.
    static std::string boxText(HWND box)
    {
        std::string shown;
        waitFor(
            [&] {
                shown = text(GetDlgItem(box, 0xFFFF));
                return !shown.empty() || !IsWindow(box);
            },
            static_cast<int>(kWait));
        return shown;
    }

    // A message to a control of the program whose lparam is a plain value.
    static LRESULT send(HWND window, UINT message, WPARAM w, LPARAM l)
    {
        DWORD_PTR r = 0;
        if (!SendMessageTimeoutA(window, message, w, l, SMTO_ABORTIFHUNG, kWait, &r))
            ADD_FAILURE() << "message " << message << " timed out";
        return static_cast<LRESULT>(r);
    }
    // The same with a text: the text goes into the program's memory first.
    LRESULT sendText(HWND window, UINT message, WPARAM w, const std::string& value)
    {
        char* at = remote();
        SIZE_T written = 0;
        WriteProcessMemory(pi_.hProcess, at, value.c_str(), value.size() + 1, &written);
        return send(window, message, w, reinterpret_cast<LPARAM>(at));
    }
    // A message that fills a text buffer of the program; the text.
    std::string receiveText(HWND window, UINT message, WPARAM w)
    {
        char* at = remote();
        char buffer[kRemoteSize] = "";
        SIZE_T n = 0;
        WriteProcessMemory(pi_.hProcess, at, buffer, 1, &n);
        send(window, message, w, reinterpret_cast<LPARAM>(at));
        ReadProcessMemory(pi_.hProcess, at, buffer, sizeof buffer - 1, &n);
        return buffer;
    }

    // Types a row of a grid: cell values (choices by their position) and
    // texts of the row, which is then marked as edited; the grid saves it
    // when the row is left or the dialog closes.
    using Values = std::vector<std::pair<int, int32_t>>;
    using Texts = std::vector<std::pair<int, std::string>>;
    void typeRow(HWND grid, int32_t row, const Values& values, const Texts& texts)
    {
        send(grid, WFM_SELECTROW, 0, row);
        send(grid, WFM_SETWORKROW, 0, row);
        for (const auto& [cell, value] : values)
            send(grid, WFM_SETCELLVALUE, static_cast<WPARAM>(cell), value);
        for (const auto& [cell, value] : texts)
            sendText(grid, WFM_SETCELLTEXT, static_cast<WPARAM>(cell), value);
        send(grid, WFM_SETROWSTATE, 0, 2);
    }

  private:
    static constexpr size_t kRemoteSize = 4096;
    char* remote()
    {
        if (remote_ == nullptr)
            remote_ = static_cast<char*>(VirtualAllocEx(pi_.hProcess, nullptr, kRemoteSize,
                                                        MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        return remote_;
    }
    // A visible top-level window of the program: of the class, or (class
    // null) with every control id.
    HWND topWindow(const char* cls, const std::vector<int>& ids) const
    {
        struct Search {
            DWORD process;
            const char* cls;
            const std::vector<int>* ids;
            HWND found;
        } search{pi_.dwProcessId, cls, &ids, nullptr};
        EnumWindows(
            [](HWND w, LPARAM l) -> BOOL {
                auto* s = reinterpret_cast<Search*>(l);
                DWORD process = 0;
                GetWindowThreadProcessId(w, &process);
                if (process != s->process || !IsWindowVisible(w))
                    return TRUE;
                if (s->cls != nullptr) {
                    char name[64] = "";
                    GetClassNameA(w, name, sizeof name);
                    if (std::strcmp(name, s->cls) != 0)
                        return TRUE;
                } else {
                    for (int id : *s->ids)
                        if (GetDlgItem(w, id) == nullptr)
                            return TRUE;
                }
                s->found = w;
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
    }

    PROCESS_INFORMATION pi_ = {};
    HMODULE program_ = nullptr;
    HWND main_ = nullptr;
    char* remote_ = nullptr;
};

// The meet's tables read through the table layer while the program runs.
class Tables {
  public:
    explicit Tables(const std::string& meet) { dbInit(0, nullptr, meet.c_str()); }
    ~Tables() { dbShutdown(0); }
    Tables(const Tables&) = delete;
    Tables& operator=(const Tables&) = delete;

    int32_t count(int code, const char* key = nullptr)
    {
        const int s = dbOpenTable(code, DB_OPEN_ONLY, 0, key);
        if (s < 0)
            return -1;
        const int32_t n = dbRecordCount(s);
        tableClose(s);
        return n;
    }
    // Every record of a table, each as its fields' texts.
    std::vector<std::vector<std::string>> rows(int code, const std::vector<int>& fields,
                                               const char* key = nullptr)
    {
        std::vector<std::vector<std::string>> all;
        const int s = dbOpenTable(code, DB_OPEN_ONLY, 0, key);
        if (s < 0)
            return all;
        for (int32_t n = 1; n <= dbRecordCount(s); ++n) {
            std::vector<std::string> row;
            for (int field : fields) {
                char text[256] = "";
                int32_t number = 0;
                dbReadField(s, code, n, field, text, sizeof text, &number);
                row.push_back(text[0] ? std::string(text) : std::to_string(number));
            }
            all.push_back(row);
        }
        tableClose(s);
        return all;
    }
};

} // namespace e2e
