// cpp-httplib as the program includes it (the update check and the result
// upload). Under Windows the library starts Winsock from a static object in
// every file that includes it, that is at the program's start: the socket
// library would load before the main window shows. Here that object is
// left out (its name declares a function instead), and each transfer starts
// the sockets itself first with netStartup.
#pragma once

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function" // the function is never defined
#define wsinit_ wsinit_()
#include <httplib.h>
#undef wsinit_
#pragma GCC diagnostic pop

// Starts the system's sockets for the program's transfers, once per run
// (Winsock under Windows; nothing elsewhere). false when they cannot start.
bool netStartup();
