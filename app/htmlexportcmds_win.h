// The command of the HTML export dialog (15930): the protocol pages per
// session and the club pages.
#pragma once

// Adds the row to the command table.
void cmdRegisterHtmlExport();
