// The Lenex imports of the shell's "&Lenex" menu: 11152 "EnM-Nachweise
// einlesen" (exchange/lenex/lenexproofs.h) and 11157 "Rekorddatei einlesen"
// (exchange/lenex/lenexrecords.h), each asking for the file with the main window
// as owner.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

// Commands 11152 and 11157: reading entry-time proofs and records.
int cmdRunProofImport(WindowHandle window, int command, intptr_t param);
int cmdRunRecordImport(WindowHandle window, int command, intptr_t param);
