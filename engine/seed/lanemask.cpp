// The lane mask S13200, its lane text and the active lanes of seeding (see
// lanemask.h).
#include "engine/seed/lanemask.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "db/meetsettings.h"

#include <algorithm>

int seedLaneMask(int32_t* flags, int count, bool write)
{
    if (count <= 0 || count > kLaneMaskMax)
        count = kLaneMaskMax;
    if (write)
        return meetSetIntList(kLaneMaskId, 'S', flags, count);
    for (int i = 0; i < count; ++i)
        flags[i] = 1;
    meetGetIntList(kLaneMaskId, 'S', flags, count);
    return 1;
}

int appCountActiveLanes(int lanes)
{
    if (lanes < 1)
        lanes = appState.lanes;
    if (lanes > kLaneMaskMax)
        return lanes;
    if (lanes < 1)
        return 0;
    int32_t flags[kLaneMaskMax];
    seedLaneMask(flags, lanes, false);
    int active = 0;
    for (int i = 0; i < lanes; ++i)
        active += flags[i] != 0;
    return active;
}

std::string laneMaskText(int lanes)
{
    char buffer[256];
    if (lanes >= 1 && lanes <= kLaneMaskMax) {
        int32_t flags[kLaneMaskMax];
        seedLaneMask(flags, lanes, false);
        int active = 0;
        for (int i = 0; i < lanes; ++i)
            active += flags[i] != 0;
        if (active < lanes) {
            resFormat(buffer, sizeof buffer, 21002, static_cast<long>(active),
                      static_cast<long>(lanes));
            std::string text = buffer;
            bool first = true;
            for (int i = 0; i < lanes; ++i) {
                if (flags[i] == 0)
                    continue;
                if (!first)
                    text += ',';
                text += std::to_string(i + 1);
                first = false;
            }
            return text + ")";
        }
    }
    resFormat(buffer, sizeof buffer, 21001, static_cast<long>(lanes));
    return buffer;
}

int laneMaskStore(const int32_t* flags, int count)
{
    count = std::clamp(count, 0, kLaneMaskMax);
    int set = 0;
    for (int i = 0; i < count; ++i)
        set += flags[i] != 0;
    if (set < 2) {
        msgBox(MSGF_ERROR, 23106, nullptr);
        return 0;
    }
    int32_t values[kLaneMaskMax];
    for (int i = 0; i < count; ++i)
        values[i] = flags[i] != 0 ? 1 : 0;
    return seedLaneMask(values, count, true);
}

SeedLanes seedActiveLanes(int lanes, int laneLimit, bool openWater)
{
    SeedLanes s{};
    s.lanes = std::clamp(lanes, 0, static_cast<int>(sizeof s.flags));
    for (int i = 0; i < s.lanes; ++i)
        s.flags[i] = 1;
    const bool readMask = laneLimit > 0 || (!openWater && s.lanes <= kLaneMaskMax);
    if (readMask && s.lanes > 0) {
        int32_t flags[kLaneMaskMax];
        const int n = std::min(s.lanes, kLaneMaskMax);
        seedLaneMask(flags, n, false);
        for (int i = 0; i < n; ++i)
            s.flags[i] = flags[i] != 0 ? 1 : 0;
    }
    for (int i = 0; i < s.lanes; ++i)
        s.active += s.flags[i];
    if (laneLimit > 0) {
        for (int i = s.lanes - 1; i >= 0 && s.active > laneLimit; --i) {
            if (s.flags[i] != 0) {
                s.flags[i] = 0;
                --s.active;
            }
        }
    }
    return s;
}
