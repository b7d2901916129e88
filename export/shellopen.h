// Opening a written file in the program that the system has registered for
// its kind (the shell's verb "open", shown normally): the spreadsheet
// overviews hand their workbooks to the spreadsheet program this way. The
// seam is defined by export/shellopen_win.cpp (ShellExecuteA) and, for
// tests, by the recording double tests/support/shellopen_double.h.
#pragma once

#include "base/mem/handles.h"

// Opens the file (a full path); false when no program took it.
[[nodiscard]] bool shellOpenFile(WindowHandle owner, const char* path);
