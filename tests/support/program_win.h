// The program under test for the tests that start the real tavena.exe
// under Wine: where it lies in the build tree, and its top-level window
// once it shows. Win tree only.
#pragma once

#include "tests/support/wait_until.h"

#include <windows.h>

#include <string>

// tavena.exe of the build tree that holds the running test program
// (<build>\tests\x.exe -> <build>\app\tavena.exe).
inline std::string programPath()
{
    char self[MAX_PATH];
    GetModuleFileNameA(nullptr, self, MAX_PATH);
    std::string path = self;
    path = path.substr(0, path.find_last_of('\\')); // ...\tests
    path = path.substr(0, path.find_last_of('\\')); // build folder
    return path + "\\app\\tavena.exe";
}

// The first top-level window of the class, looked for until it exists or ms
// have passed; null then.
inline HWND waitForWindow(const char* cls, DWORD ms)
{
    HWND w = nullptr;
    waitFor([&w, cls] { return (w = FindWindowA(cls, nullptr)) != nullptr; }, static_cast<int>(ms));
    return w;
}
