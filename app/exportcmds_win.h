// The spreadsheet commands of the export menu: 15645 "Anzahl Meldungen in
// Excel" writes the entry-count overview (export/xlsoverview.h) and opens it
// in the spreadsheet program. The result overviews are options of the
// results-export dialog (15910), which calls xlsExportResultOverview.
#pragma once

// Adds the rows to the command table.
void cmdRegisterSpreadsheets();
