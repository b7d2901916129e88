// The meet-level actions that the benchmarks time, once each, on the meet
// that is open; each checks what it built (benchCheck). Shared by the
// benchmark program and the plain timing driver of the win tree
// (bench/meetbench.cpp).
#pragma once

// Seeds every event of the open meet again ("&Alle" answered for events
// seeded before).
void benchSeedAllEvents();
// The start list of all events of the stress meet into the page store on a
// 300 dpi A4 device with fixed metrics; its pages.
int benchStartListAllEvents();
// The results protocol of every event of the stress meet into the page
// store, with the print fonts of list 15200; its pages.
int benchResultsProtocol();
