// The commands of start-list editing, team-championship start lists, finals
// and re-swims.
#pragma once

// Adds the dialogs 13080 (start-list editing), 13090 (team-championship
// start lists), 13100 (finals) and 14130 (re-swims) to the command table
// and gives the finals dialog its print and dispatch calls
// (engine/seed/finals.h); called by cmdRegisterAll.
void cmdRegisterFinals();
