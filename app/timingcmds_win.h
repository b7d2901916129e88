// The timing systems in the shell: menu command 18210 "Konfiguration
// &Zeitmessung" and the timing dialogs behind result entry's
// "&Elektronische ZN".
#pragma once

// Installs the timing dialogs (timInstallDialogs) and adds 18210 to the
// command table.
void cmdRegisterTiming();
