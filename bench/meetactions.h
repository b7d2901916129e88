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

// Copies the stress meet into a folder of its own, with the entry times
// taken as swum times and eight combined rankings of ten events each (with
// medals for the medal table), and opens it as the meet folder.
void openClosingMeet();
// The close of result entry on that meet: the protocol of one event, then
// the combined rankings and the medal table that follow it.
void benchCloseResultEntry();
// Seeds every event of the open meet with the entry times as swum times
// (a test run), for the protocols.
void benchSeedWithTimes();
// The protocols of every event of the open meet ("&Alle" answered for the
// protocols that exist); checks that every event got one.
void benchAllProtocols(int events);
// Start-up without a window on the stress meet: the application state, the
// texts and the opening of the last meet from the settings, then shut down.
void benchStartUp();
// The meet's own work of the start-up before the first paint (the opening
// of the last meet from the settings, as the main window's creation does
// it) on the stress meet, timed alone: milliseconds. The application state
// is begun before and shut down after, untimed.
double benchMeetBeforePaint();
