// Two reference tables of the protocol builder besides the points tables.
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
//
// CRudolphTable: a swimmer's Rudolph level (1 to 20) for an age, stroke,
// distance and time, from the meet table pkt_rudo, which is built from
// "Tavena-Rudolph.xml" and built again when that file carries a newer date
// than the one the meet keeps (MS_RUDOLPH_DATE). One object per protocol
// build.
//
// pkt_rudo (table code 14): 1 RudIndex, 2 RudGender (M, W), 3 RudStroke, 4
// RudLength, 5 RudPoint (level 1 to 20), 6 RudAge00 (every age outside 8 to
// 18), 7-17 RudAge08 .. RudAge18: limit times.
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

// Rudolph levels.
class CRudolphTable {
  public:
    static constexpr int kLevels = 20;
    static constexpr int kAgeColumns = 12;
    static constexpr int kCells = 2 * kLevels * kAgeColumns; // 480
    static constexpr int kRecords = 680;

    // Checks the file's date against the meet's: a newer file makes the
    // next Load build pkt_rudo again.
    CRudolphTable();
    // Loads the limit times of one stroke and distance of a single
    // swimmer's event (legs 0 or 1, 50 to 1500 m in steps of 50): 480, or 0
    // when there are none.
    int32_t Load(char stroke, int32_t length, int32_t legs);
    // The level 1 to 20 of a time; 0 when none.
    int Level(char gender, int age, SwimTime time) const;
    // Builds pkt_rudo from the Rudolph file when the table is missing, has
    // fewer than 2 records or the file is newer. A file that is missing,
    // unreadable or lacks some stroke, distance or level builds nothing:
    // the meet's table stays as it was, the operator is told once per
    // object, and the next protocol build tries again. 1 when a table is
    // there afterwards, 0 otherwise.
    int RebuildTable();
    int32_t Count() const { return count_; }

  private:
    std::vector<SwimTime> levels_;
    int32_t count_ = 0;
    bool fileNewer_ = false;
    bool reported_ = false;
};

// The strokes and distances of pkt_rudo in table order.
struct RudolphDiscipline {
    char stroke;
    int32_t length;
};
constexpr int kRudolphDisciplines = 17;
extern const RudolphDiscipline kRudolphDisciplineList[kRudolphDisciplines];
