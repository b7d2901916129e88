// The meet of the seeding benchmarks: a national age-group championship of
// 100 events in 10 sessions on 10 lanes, 300 clubs, 1,500 athletes and 50
// individual starts an event; scale multiplies the events (and so the
// starts), for the growth of the cost with the meet.
#pragma once

constexpr int kChampEvents = 100;
constexpr int kChampSessions = 10;
constexpr int kChampClubs = 300;
constexpr int kChampAthletes = 1500;
constexpr int kChampStartsPerEvent = 50;
constexpr int kChampLanes = 10;

// Switches the table layer and the meet settings to the meet of that scale,
// writing it on the first call.
void openChampionship(int scale = 1);
