// The DSV commands of the shell: 13060 "Meldungen exportieren" lets the
// operator choose clubs (13520) and writes their entries as the club entry
// list of format 5 (exchange/dsv/dsvexport.h); and the shell's side of every DSV
// export: the main window as owner and the contact-data dialog (18190) that
// an export opens first when the meet lacks its contact or city; 15900
// "DSV-Dateien exportieren" opens the DSV export dialog (exchange/dsv/dsvexportdlg_win.h);
// 13050 "Meldungen importieren" the entry import dialog
// (exchange/entries/entryimportdlg_win.h).
#pragma once

#include "base/mem/handles.h"
#include "exchange/dsv/dsvexport.h"

#include <cstdint>

// Installs the shell's side of the DSV exports (the contact-data dialog);
// called once at start.
void cmdInstallDsvShell();
// Command 13060: the club entries file ("Meldungen exportieren").
int cmdRunClubEntries(WindowHandle window, int command, intptr_t param);
