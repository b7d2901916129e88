// The commands of the results export: 15910 "Ergebnisse exportieren" opens
// its dialog (export/resultsexportdlg_win.h); 15640 "Meldeergebnis als
// CSV-Datei", 15645 "Anzahl Meldungen in Excel" and 15650 "eMail-Adressen
// Vereine" open it with their option chosen; 13170 "CSV Freiwasser
// importieren" reads an open-water result file into an event
// (exchange/entries/openwatercsv.h) and opens result entry on it.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

// Command 13170: reads an open-water CSV file.
int cmdRunOpenWaterCsv(WindowHandle window, int command, intptr_t param);
