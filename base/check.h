// Invariant checks that stay on in every build, the release builds included.
// TV_ASSERT(condition) states what the code around it relies on (a lock or
// reference count, an index into a list, the layout of a record being
// written); when the condition does not hold, the program reports the file,
// the line and the condition's text and ends at once, since going on would
// read or write beyond what the invariant guards.
//
// Only for faults of the program itself: input from outside (files, the
// operator, a device) is checked and reported with a message of its own,
// never with TV_ASSERT.
//
// The report goes to the standard error stream and then to the reporter set
// with tvAssertSetReporter (none by default): the program sets one at start
// that writes the trace channel and, outside its test mode, shows a box,
// both from a thread of their own while the failing thread waits without
// taking a message, so that none of the program's code runs after the
// breach. Tests set none, so a failed check never waits for a click.
#pragma once

#define TV_ASSERT(condition)                                                                       \
    (static_cast<bool>(condition) ? static_cast<void>(0)                                           \
                                  : tvAssertFailed(__FILE__, __LINE__, #condition))

// Reports the failed check and ends the program with abort().
[[noreturn]] void tvAssertFailed(const char* file, int line, const char* condition);

// The report's text: "Interner Fehler: <file>:<line>: <condition>"; the
// file without its folders.
using TvAssertReporter = void (*)(const char* message);
// Sets the reporter (null: none) and returns the one before.
TvAssertReporter tvAssertSetReporter(TvAssertReporter reporter);
