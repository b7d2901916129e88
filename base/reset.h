// The module state of the base library, reset in one call. Tests call it
// (tests/support/reset_base.cpp) so that they pass in any order; the program
// never does. baseResetCheapState is safe before every test, baseResetState
// also clears the application state and the user's ini file, which suite
// fixtures set up.
#pragma once

// Fault injection of the memory blocks off, no directory enumeration
// running, no folder names kept, the XML parse window at its defaults, the registry keys and the
// delete mode as at start, the container's size limits at their defaults.
void baseResetCheapState();
// baseResetCheapState, the application state zeroed (appStateReset) and no
// ini file chosen.
void baseResetState();
