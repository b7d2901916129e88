// What the benchmarks that time tavena.exe from outside share (win tree
// only): the program beside the benchmark's build folder, the stress meet
// and the test settings it starts with, and the windows of a started
// process.
#pragma once

#include <windows.h>

#include <string>

// The running benchmark's own path.
std::string benchOwnPath();
// <build>\app\tavena.exe of the build tree that holds the benchmark; empty,
// with a line on stderr, when it is missing.
std::string benchProgramPath(const char* benchName);
// Writes the stress meet and makes it the meet that the program's test mode
// opens (its settings key and folder); false, with a line on stderr, when
// the settings cannot be written.
bool benchPrepareStressMeet(const char* benchName);
// The first top-level window of the process with the class; null.
HWND benchProcessWindow(DWORD process, const char* className);
// Whether a window is shown, answers (its thread handles a sent message)
// and has nothing left to paint.
bool benchWindowSettled(HWND window);
// The bare program's window procedure: paints the window plainly and ends
// the loop when the window goes; everything else as DefWindowProc.
LRESULT CALLBACK benchBareProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The bare program: a class of proc, a window of the size (0 as large as
// tavena.exe's main window) shown and painted, and the message loop; the
// exit code.
int benchRunBareWindow(const char* className, WNDPROC proc, int width = 0, int height = 0);
// Starts a process of the command line; false when it cannot.
bool benchStartProcess(const std::string& commandLine, PROCESS_INFORMATION* pi);
// Ends the process and closes its handles.
void benchEndProcess(PROCESS_INFORMATION* pi);
// Milliseconds since start.
double benchMsSince(LARGE_INTEGER start);
LARGE_INTEGER benchNow();
