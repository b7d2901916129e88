// System information gathered once at start (screen, dialog base unit,
// colour depth, the layout class of the display, the program's and the
// temporary folder) into AppState's SysInfo, the Windows version question,
// and the empty hook that the protocol builder calls.
//
// sysCollectInfo and sysIsVistaOrLater ask the system and exist in the win
// tree only (sysinfo_win.cpp); the rules they apply are portable.
#pragma once

#include "base/appstate.h"

#include <cstdint>

// The layout class of a display: 'c' when 511 dialog units (511 * base unit
// / 4 pixels) are narrower than the screen, else 'b' when 399 are, else 'a'.
int32_t sysLayoutClass(int32_t screenWidth, int32_t dialogBaseUnit);

// Applies the layout letter of the user's ini ([Base] "DLL", 0 = none) over
// the collected layout class, then sets uiSize: 'b' 20, 'c' 24, else 12.
void sysApplyLayoutLetter(SysInfo* info, int letter);

// Fills info from the system; returns 1. Win tree only.
int sysCollectInfo(SysInfo* info);
// Frees the folder texts of info.
void sysFreeInfo(SysInfo* info);

// 1 when the Windows major version is above 5; 0 otherwise or when the
// version cannot be read. Win tree only.
int sysIsVistaOrLater();

// Called by the protocol builder after a protocol when the [Base] option
// "TVout" is on; does nothing.
void sysTvOutput();
