// The lane mask of the open meet: one active/inactive flag for each of at
// most 10 lanes, kept as the meet setting S13200 ("1,1,0,..."; missing
// entries and a missing key count as active), the number of active lanes,
// the lane text of the start-list dialogs, the rules of the lane activation
// dialog (at least two lanes), and the active lanes that seeding uses.
// Read by heat seeding, the start-list dialogs and the start-list builder.
#pragma once

#include <cstdint>
#include <string>

constexpr int kLaneMaskId = 13200;
constexpr int kLaneMaskMax = 10;

// Reads (write false) or stores (write true) the flags of lanes 1..count; a
// count of 0 or less, or above 10, is taken as 10. Reading first sets every
// flag to 1 and then lays the stored list over them. 1, or 0 when the
// setting cannot be stored.
int seedLaneMask(int32_t* flags, int count, bool write);

// The number of active lanes: the lane count in a meet with more than 10
// lanes, else the flags set among lanes 1..lanes (lanes of the application
// state when below 1).
int appCountActiveLanes(int lanes = 0);

// The lane text: 21001 with the lane count, or with some of at most 10
// lanes switched off 21002 with the active count, the lane count and the
// active lanes, closed by ")".
std::string laneMaskText(int lanes);

// Lane activation dialog, button OK: the flags of lanes 1..count (at most
// 10) are stored when at least two are set (1); with fewer, error 23106 and
// nothing is stored (0).
[[nodiscard]] int laneMaskStore(const int32_t* flags, int count);

// The active lanes that seeding fills: flags of lanes 1..lanes (1 active)
// and their number. laneLimit above 0 reads the mask in any meet and
// switches off the highest active lanes while more than the limit are
// active; laneLimit 0 reads the mask only outside open water with at most
// 10 lanes. Lanes above 10 are always active.
struct SeedLanes {
    uint8_t flags[256];
    int lanes;
    int active;
};
SeedLanes seedActiveLanes(int lanes, int laneLimit, bool openWater);
