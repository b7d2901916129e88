// The base times of the DSV-SMK multi-event disciplines.
//
// CDsvSmkBaseTimes: the base times of the DSV-SMK multi-event disciplines
// (25 m sprints, leg kicks, dolphin kicks on the front and on the back) from
// "Tavena-DsvSmk.xml" beside the program, from which the points step scores
// the events of modes 6 to 9. One table for the whole program, created on
// first use through pointsDsvSmkTable and dropped at the end of a protocol
// build and with the record caches, so that the next use reads the file
// again.
//
// "Tavena-DsvSmk.xml":
//
// | path / element                               | attribute  | meaning                          |
// |----------------------------------------------|------------|----------------------------------|
// | "version" (top level)                        | "date"     | version date                     |
// | "times1000" / "time1000"                     | "org"      | "DSV-SMK" (any case) when present |
// | "times1000/time1000/times/time"              | "gender"   | first letter W or M              |
// |                                              | "stroke"   | FLY S, BACK R, BREAST B, else F  |
// |                                              | "length"   | distance                         |
// |                                              | "basetime" | time text of the meet's form     |
// |                                              | "type"     | LEGS 7, DB-BL 9, DB-RL 8, else 6 |
//
// The dolphin-kick types are read crosswise: "DB-BL" serves mode 9
// ("SMK-DBRL", on the back) and "DB-RL" mode 8 ("SMK-DBBL", on the front).
// Files written for the program rely on that reading, so it stays; the
// shipped file is written so that each base time reaches its own event.
#pragma once

#include "base/text/swimtime.h"

#include <cstdint>
#include <string>
#include <vector>

// One base time: the discipline type it serves (6 to 9), the gender letter,
// the stroke letter (F, B, R, S), the distance in metres and the time.
struct SmkBaseTime {
    int32_t length;
    SwimTime baseTime;
    int32_t type;
    char gender;
    char stroke;
};

class CDsvSmkBaseTimes {
  public:
    // Replaces the entries and the version date from the file; the number
    // of entries (0 for a missing file, another owner or no times).
    int32_t Load();
    int32_t Count() const { return static_cast<int32_t>(entries_.size()); }
    // The version date text of the base-time file; empty when it has none.
    const char* VersionDate() const { return versionDate_.c_str(); }
    // The points of a time in an event of mode type (6 to 9): the first
    // entry of that type, gender, stroke and length, scored by the cubic
    // formula with the FINA rule; 0 when none.
    int16_t Points(int type, char gender, char stroke, int32_t length, SwimTime time) const;
    const std::vector<SmkBaseTime>& Entries() const { return entries_; }

  private:
    std::vector<SmkBaseTime> entries_;
    std::string versionDate_;
};

// With create true: the table, created and loaded on the first call. With
// false: deletes the table when there is one; null.
CDsvSmkBaseTimes* pointsDsvSmkTable(bool create);
