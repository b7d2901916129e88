// The protocol builder: turns the results of the selected events into their
// results protocols (w<key>p), and changes the result type of one result
// with a rebuild of its event's protocol.
#pragma once

#include <cstdint>

// The events whose result tables stand but cannot be read: they keep their
// protocols ("%s": the events).
enum : int { IDS_PROTOCOL_NOT_READ = 23505 };

// Builds the protocols of the events whose selection mark is set, then the
// combined rankings and the medal table; they take their places together
// (db/runtables.h, DbTableBatch). An event whose result table (or that of
// the event its timed heats name) stands but cannot be read keeps the
// protocol it has; such events are named in IDS_PROTOCOL_NOT_READ after
// the run. 1 after a run whose tables stand written;
// 0 when the operator declines the locked-clubs question, the meet has no
// events, or the tables could not be written (the operator was told; no
// event counts as built). The window is not used.
[[nodiscard]] int protBuildProtocols(void* window);
// The same without question 20104: existing protocols of the selected
// events are replaced (the closing of result entry).
[[nodiscard]] int protReplaceProtocols();

// Sets the result type of record recordNumber (1-based) of the event's
// result table when that record still holds the club and person (mode 1),
// rebuilds the event's non-starter table and, when the event has a
// protocol, its protocol. Any other mode only checks the record. 1 whenever
// the record matched (in mode 1: and its new type reached the file), else 0;
// -1 when the new type reached the file but the non-starter table or the
// start index did not (told by the engine's box).
[[nodiscard]] int qrySetResultStatus(const char* eventKey, int mode, int32_t recordNumber,
                                     int32_t clubId, int32_t personId, int newType);

// The command that the run opens for the end times of a session when the
// last event of a session without them is built (the session-end dialog of
// the shell): set by the shell when it registers its protocol commands
// at start-up (cmdRegisterProtocol, app/results/corrections_win.cpp), by
// tests as they need; without one nothing is opened.
using ProtSessionEndHook = int (*)(int32_t session);
void protSetSessionEndHook(ProtSessionEndHook hook);
// Module state: drops the hook.
void protResetState();
