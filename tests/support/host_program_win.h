// Host programs started from a Wine test (Wine starts a Unix path such as
// "/bin/ln" directly): the serial-line links and simulators of the timing
// tests. Win tree only.
#pragma once

#include <windows.h>

#include <string>

// Starts the command line and returns at once; true when it started.
inline bool runHostProgram(std::string command)
{
    STARTUPINFOA start{};
    start.cb = sizeof start;
    PROCESS_INFORMATION process{};
    if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &start, &process))
        return false;
    // A host program has no process handle under Wine, and its thread
    // field is no handle of this process: closing it could close
    // another one.
    if (process.hProcess != nullptr) {
        CloseHandle(process.hThread);
        CloseHandle(process.hProcess);
    }
    return true;
}
