// What the toolkit tests share: the toolkit is initialised once for the test
// program, AppState names the program's module and a text block, and a
// pending quit message can be taken off the queue.
#pragma once

#include <windows.h>

// The quit message that a fatal box posted; false when there is none.
bool takeQuit(int* exitCode);
