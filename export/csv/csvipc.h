// The IPC result files of para-swimming meets: "IPC-Result-Individual.csv"
// and "IPC-Result-Relay.csv" in the semicolon layout of the IPC sport data
// management system, athletes by their six-digit IPC id and sport class.
#pragma once

#include <cstdint>

// One protocol row of an IPC file while it is sorted.
struct IpcRow {
    int32_t result;   // ProIdxRes
    int32_t club;     // ProIdxVer
    int32_t person;   // ProIdxPer
    int32_t time;     // ProTime
    int32_t eventKey; // stroke code x 500000 + legs x 5000 + distance
    int32_t event;    // 0-based index in the event list
    char gender;      // first letter of ProGes
    int32_t type;     // ProType
    int32_t place;    // ProPlace; 29999 while sorting for 0 or below
    int32_t ageGroup; // ProIdxAk
    int32_t classKey; // 10000 + the year of a one-year scoring, else 20000
};

// Gender, class key ascending, event key descending, person ascending,
// place descending; -1 or 1, never 0 (equal rows compare as 1).
int expIpcCompareRows(const void* a, const void* b);

// Both files (a pass without rows writes and asks nothing); with onlyWithId
// athletes without IPC id, and relays with such a swimmer, are left out.
// 1, or 0 when there are no events.
int expIpcResultsCsv(int onlyWithId);
