// The choice of the race and the event of the open-water CSV import (dialog
// 13590 "CSV-Daten Freiwasser einlesen"): the races the file names on the
// left, the meet's events on the right. The import itself is in
// exchange/entries/openwatercsv.h; the command that reads a file and asks
// this dialog is cmdRunOpenWaterCsv (app/exchange/exportcmds_win.h). The
// names listed follow selectCsvEventNames (engine/select/selection.h).
#pragma once

#include "exchange/entries/openwatercsv.h"

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

// The record of the CSV event choice: the CSV rows in (each a list of
// column texts, the first the CSV event's name), the chosen name and the
// chosen event's position (1-based) out.
struct CsvEventChoice {
    std::string name;
    int32_t eventPosition = 0;
    const std::vector<std::vector<std::string>>* rows = nullptr;
};
// Dialog 13590 (owner null: the main window): 1 on OK, 0 on cancel.
int expRunSelectCsvEvent(HWND owner, CsvEventChoice* choice);

// The operator's race of the file and event of the meet, by dialog 13590:
// the chooser of expOpenWaterCsvRead. true with both set.
bool expOpenWaterChooseRace(HWND owner, const OpenWaterRowSet& set, std::string* race,
                            int32_t* eventPosition);

INT_PTR CALLBACK dlgSelectCsvEventProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
