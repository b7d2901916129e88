// CRudolphTable gives a swimmer's Rudolph level (1 to 20) for an age, stroke,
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
#include <vector>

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
    // when there are none. tell: whether a missing or damaged Rudolph file
    // is reported (the protocol asks so only for events that print Rudolph
    // points, so that meets without them are not bothered).
    int32_t Load(char stroke, int32_t length, int32_t legs, bool tell = true);
    // The level 1 to 20 of a time; 0 when none.
    int Level(char gender, int age, SwimTime time) const;
    // Builds pkt_rudo from the Rudolph file when the table is missing, has
    // fewer than 2 records or the file is newer. A file that is missing,
    // unreadable or lacks some stroke, distance or level builds nothing:
    // the meet's table stays as it was, the operator is told once per
    // object (when tell is set), the file is not read again by this object,
    // and the next protocol build tries again.
    // 1 when a table is there afterwards, 0 otherwise.
    int RebuildTable(bool tell = true);
    int32_t Count() const { return count_; }

  private:
    std::vector<SwimTime> levels_;
    int32_t count_ = 0;
    bool fileNewer_ = false;
    bool reported_ = false;
    int fileProblem_ = 0; // why the file built no table: not read again by this object
};

// The strokes and distances of pkt_rudo in table order.
struct RudolphDiscipline {
    char stroke;
    int32_t length;
};
constexpr int kRudolphDisciplines = 17;
extern const RudolphDiscipline kRudolphDisciplineList[kRudolphDisciplines];
