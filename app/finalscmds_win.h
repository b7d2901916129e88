// The commands of start-list editing, team-championship start lists, finals
// and re-swims.
#pragma once

// Gives the finals dialog its print and dispatch calls
// (engine/seed/finals.h); called by cmdRegisterAll.
void cmdInstallFinalsCalls();
