// The DSV export dialog: the result list, the club result lists of the
// chosen clubs and the event definition list, in format 7 or 6, with the
// swimmers' ids and the entry information the definition list carries
// (kept in the meet settings).
#pragma once

#include <windows.h>

INT_PTR CALLBACK dlgDsvExportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
