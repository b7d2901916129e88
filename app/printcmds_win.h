// The commands of the print menu that open the list dialogs (start list,
// protocol, list fonts) and of the entry confirmation.
#pragma once

void cmdRegisterPrinting();
