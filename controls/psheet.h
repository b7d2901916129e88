// The tab sheet zivcPSheet of the dialogs with pages: a strip of one or
// more rows of tabs whose titles are the control's window text, separated
// by ';' ("Basis;Laufinfo;Zeiten/Zusatz"), with '&' marking a hot letter.
// Choosing a tab with the mouse, the keys End, Home, Left and Right, or
// Alt and a hot letter posts WM_COMMAND(control id + tab index + 1, sheet)
// to the parent, which shows that page. Below the strip the sheet is
// transparent to the mouse, so that the page's controls receive it. A
// superclass of the system "static" class.
#pragma once

#include <windows.h>

constexpr char kZivcPSheet[] = "zivcPSheet";

int ctlRegisterPSheet(HINSTANCE instance);
LRESULT CALLBACK zivcPSheetWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
