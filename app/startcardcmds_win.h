// The start-card command: 15400 opens the start-card dialog.
#pragma once

// Adds the row to the command table and installs the start-card builder.
void cmdRegisterStartCards();
