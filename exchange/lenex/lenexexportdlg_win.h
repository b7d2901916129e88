// The Lenex export dialog (template 15550) of the commands 11151 (entry-time
// proof request), 11153 (invitation), 11154 (entry list) and 11155 (result
// file), the command its parameter: the file, for the proof request its
// period and courses, for the entry list and the result file the swimmer
// id (both kept in the meet settings).
#pragma once

#include <windows.h>

INT_PTR CALLBACK dlgLenexExportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
