// The commands of the results export: 15910 "Ergebnisse exportieren" opens
// its dialog (export/resultsexportdlg_win.h); 15640 "Meldeergebnis als
// CSV-Datei", 15645 "Anzahl Meldungen in Excel" and 15650 "eMail-Adressen
// Vereine" open it with their option chosen.
#pragma once

// Adds the rows to the command table.
void cmdRegisterSpreadsheets();
