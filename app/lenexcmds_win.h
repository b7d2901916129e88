// The Lenex imports of the shell's "&Lenex" menu: 11152 "EnM-Nachweise
// einlesen" (exchange/lenexproofs.h) and 11157 "Rekorddatei einlesen"
// (exchange/lenexrecords.h), each asking for the file with the main window
// as owner.
#pragma once

// Adds the rows to the command table.
void cmdRegisterLenex();
