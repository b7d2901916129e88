// The fake sibling timing program (fake_sibling.exe, built beside the Wine
// tests) started and ended by a test.
#pragma once

#include "tests/support/wait_until.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

// One running fake sibling (or converter program: kind "timelst" or
// "timemdb", mode "<event>,<heat>"); ended with the object.
class FakeSibling {
  public:
    FakeSibling(const char* kind, const std::string& folder, const char* mode = "answer")
    {
        char exe[MAX_PATH];
        GetModuleFileNameA(nullptr, exe, sizeof exe);
        std::string path = exe;
        // The program is looked for in the directory of the running test; the + 1 keeps the
        // backslash.
        path = path.substr(0, path.rfind('\\') + 1) + "fake_sibling.exe";
        std::string command = "\"" + path + "\" " + kind + " \"" + folder + "\" " + mode;
        STARTUPINFOA start{};
        start.cb = sizeof start;
        if (!CreateProcessA(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &start, &process_)) {
            ADD_FAILURE() << "cannot start " << path;
            return;
        }
        const std::string k = kind;
        // These titles must equal the ones fake_sibling.cpp gives its windows, because FindWindowA
        // compares the whole caption.
        const char* title = k == "quillon"   ? "Quillon - Steuerung"
                            : k == "timelst" ? "TimeLst2Horvex"
                            : k == "timemdb" ? "TimeMdb2Horvex"
                                             : "Horvex - Online-Zeiterfassung";
        // Waiting for the dialog (class #32770) lets a test send its request right after
        // construction.
        EXPECT_TRUE(waitFor([title] { return FindWindowA("#32770", title) != nullptr; }))
            << "the fake sibling shows no window";
    }
    // The process is terminated, not asked to close: in "hang" mode its window procedure sleeps
    // and would never handle WM_CLOSE. The wait of up to 10 s keeps its window from being found by
    // the next test.
    ~FakeSibling()
    {
        if (process_.hProcess == nullptr)
            return;
        TerminateProcess(process_.hProcess, 0);
        WaitForSingleObject(process_.hProcess, 10000);
        CloseHandle(process_.hThread);
        CloseHandle(process_.hProcess);
    }
    FakeSibling(const FakeSibling&) = delete;
    FakeSibling& operator=(const FakeSibling&) = delete;

  private:
    // Zeroed, so that after a failed start the destructor finds a null handle and leaves.
    PROCESS_INFORMATION process_{};
};
