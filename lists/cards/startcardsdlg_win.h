// The start-card dialog (15400): card kind, club and person filter, lanes,
// options and the card geometry; previews and prints the start cards or
// exports them as a text file. The rules behind it are in
// lists/cards/startcards.h.
#pragma once

#include <windows.h>

INT_PTR CALLBACK dlgPrintStartCardsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
