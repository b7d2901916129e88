// The base times of the DSV-SMK multi-event disciplines (sprints, leg kicks
// and dolphin kicks), from which the competition engine scores the events of
// discipline types 6 to 9: one table for the whole program, created on first
// use through pointsDsvSmkTable and dropped with the record caches whenever a
// meet is opened or closed, so that the next use reads them again.
//
// The reader of the base-time file belongs to the engine's points step; until
// it exists, Load leaves the table empty.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// One base time: the discipline type it serves, the gender letter, the stroke
// letter (F, B, R, S), the distance in metres and the time (SwimTime).
struct SmkBaseTime {
    int32_t length;
    int32_t baseTime;
    int32_t type;
    char gender;
    char stroke;
};

class CDsvSmkBaseTimes {
  public:
    // Replaces the entries and the version date; the number of entries.
    int32_t Load();
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    // The version date text of the base-time file; empty when it has none.
    const char* VersionDate() const { return versionDate_.c_str(); }

  private:
    std::vector<SmkBaseTime> entries_;
    std::string versionDate_;
};

// With create true: the table, created and loaded on the first call. With
// false: deletes the table when there is one; null.
CDsvSmkBaseTimes* pointsDsvSmkTable(bool create);
