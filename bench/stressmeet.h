// The stress meet of the benchmarks: 80 events in 4 sessions (every eighth a
// relay), 20 age groups, 5 scorings per event, 150 clubs, 3,000 athletes
// and 15,040 starts (188 an event), each with its entry, result row (in heats of 8 lanes
// with a heading row per heat) and protocol row. It is written once per
// run through the table layer into a temporary meet folder.
#pragma once

#include <string>

constexpr int kStressEvents = 80;
constexpr int kStressAgeGroups = 20;
constexpr int kStressScoringsPerEvent = 5;
constexpr int kStressClubs = 150;
constexpr int kStressAthletes = 3000;
constexpr int kStressStartsPerEvent = 188;
constexpr int kStressStarts = kStressStartsPerEvent * kStressEvents;
constexpr int kStressLanes = 8;
// Every third start of an event is marked for the ENM rankings.
constexpr int kStressEnmStarts = (kStressStartsPerEvent + 2) / 3 * kStressEvents;

// Stops the benchmark run when a check fails.
void benchCheck(bool ok);
// A fresh folder under the temporary folder, as a program path.
std::string benchFolder(const char* name);
// Opens (creating) the table of code and key; the slot.
int benchCreateTable(int code, const char* key);
// wkak with rows age groups.
void benchWriteAgeGroups(int rows);
// Switches the table layer and the meet settings to the stress meet,
// writing it on the first call.
void openStressMeet();
