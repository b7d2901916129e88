// The hang guard of the Wine test programs. A test that waits for a window
// or a box that never comes, or whose thread is held by a box that nobody
// answers, must not wait for the test runner's time-out: when one test has
// run longer than its limit, the guard names the windows that are open in
// the program, fails the test and closes them so that its modal loop
// returns; a test still running a little later ends the program. Every Wine
// test program links it (tv_test_dir).
#pragma once

#include <windows.h>

#include <string>

// The visible top-level windows of the process (thread 0) or of one thread:
// class, caption and the text of a message box, one "[...]" each.
std::string openWindowsText(DWORD thread = 0);
// Answers every visible top-level window of the process (thread 0) or of
// one thread with IDCANCEL (and IDOK for boxes without it), and closes it,
// so that the modal loop that shows it returns.
void dismissOpenWindows(DWORD thread = 0);
// The limit of the running test, in seconds (180 from the start of each
// test); for a test made of many steps that each wait within their own
// limit.
void hangGuardLimit(int seconds);
