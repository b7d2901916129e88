// The busy window of the timing systems: a modeless window on the progress
// window's template 11214, kept in the program's one progress-window slot
// (controls/toolkit.h), so that at most one such window exists whoever
// opened it. Win tree only.
#pragma once

#include "base/mem/handles.h"

// With open != 0 opens the window, owned by owner, unless the slot holds a
// window already; with 0 destroys the window in the slot, if any.
void timShowBusyWindow(int open, WindowHandle owner);
// Text line 3401 of the window in the slot; nothing while the slot is empty.
void timSetBusyText(const char* text);
