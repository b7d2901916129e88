// The toolkit's beep for refused input and keys: MessageBeep, counted, so
// that tests can tell a refusal from silence.
#pragma once

#include <windows.h>

// MessageBeep(type): -1 the standard (simple) beep, MB_OK the system's
// default sound.
void ctlBeep(UINT type);
// How many beeps the toolkit has made since the program started, and the
// type of the last one.
int ctlBeepCount(UINT* lastType = nullptr);
