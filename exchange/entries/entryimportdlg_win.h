// The entry import dialog (13050 "Meldungen aus DSV oder Lenex
// importieren"): one club's entries from a DSV or Lenex file into the meet.
// The operator reads the file (exchange/entries/entryread.h), checks the club's
// data and chooses a new club or one of the meet's, reviews the persons,
// relay teams and entries with their automatic checks, corrects or drops
// rows, and takes them (exchange/entries/entrytake.h). Its rules are in
// exchange/entries/entryimportdlg.h.
//
// Steps: 0 file choice; 2 club; 3 persons and entries. Nothing is written
// before the "Übernehmen" of step 3, which writes the club and then its
// persons and entries; a new club that ends up with nothing is taken out
// again, so that "Verwerfen" and Escape at every step leave the meet as it
// was. A file of several clubs shows them one after the other.
#pragma once

#include <windows.h>

INT_PTR CALLBACK dlgEntryImportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
