// The timing systems in the shell: menu command 18210 "Konfiguration
// &Zeitmessung" and the timing dialogs behind result entry's
// "&Elektronische ZN"; 15940 "Daten für Zeitmessungen exportieren".
#pragma once

// Installs the timing dialogs (timInstallDialogs) and adds 18210 and 15940
// to the command table.
void cmdRegisterTiming();
