// The lanes that other meet programs gave to real heats: every full heat
// without tied or missing seed times, seeded by entry times (no previous
// round), is seeded again as one heat of its pool and must get the same
// lanes. The rows come from heats.csv of the shared real data.
#include "engine/seed/seedheats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

#ifdef TV_TEST_DATA_DIR
const char* const kDataDir = TV_TEST_DATA_DIR;
#else
const char* const kDataDir = nullptr;
#endif

// One CSV line with quoted fields ("" inside quotes is a quote).
std::vector<std::string> csvFields(const std::string& line)
{
    std::vector<std::string> out(1);
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quoted) {
            if (c == '"' && i + 1 < line.size() && line[i + 1] == '"')
                out.back() += line[++i];
            else if (c == '"')
                quoted = false;
            else
                out.back() += c;
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            out.emplace_back();
        } else if (c != '\r') {
            out.back() += c;
        }
    }
    return out;
}

struct Swimmer {
    int lane;
    int32_t seedTime;
};

struct Heat {
    int laneMin = 0;
    int laneMax = 0;
    std::vector<Swimmer> swimmers;
};

TEST(SeedRealHeats, FullHeatsGetTheLanesOfTheirMeet)
{
    if (kDataDir == nullptr)
        GTEST_SKIP() << "no real data folder";
    std::ifstream in(std::string(kDataDir) + "/heats/heats.csv", std::ios::binary);
    if (!in)
        GTEST_SKIP() << "no heats.csv in " << kDataDir;
    std::string line;
    std::getline(in, line);
    const std::vector<std::string> header = csvFields(line);
    std::map<std::string, size_t> col;
    for (size_t i = 0; i < header.size(); ++i)
        col[header[i]] = i;
    for (const char* name : {"file", "eventid", "round", "heat", "lane", "lanemin", "lanemax",
                             "seedtime_hundredths", "seedtime_source", "heat_full_no_ties"})
        ASSERT_TRUE(col.count(name)) << "column " << name;

    std::map<std::string, Heat> heats;
    while (std::getline(in, line)) {
        const std::vector<std::string> f = csvFields(line);
        if (f.size() < header.size())
            continue;
        if (f[col["heat_full_no_ties"]] != "1" ||
            f[col["seedtime_source"]].rfind("previous round", 0) == 0)
            continue;
        Heat& h = heats[f[col["file"]] + " event " + f[col["eventid"]] + " " + f[col["round"]] +
                        " heat " + f[col["heat"]]];
        h.laneMin = std::stoi(f[col["lanemin"]]);
        h.laneMax = std::stoi(f[col["lanemax"]]);
        h.swimmers.push_back({std::stoi(f[col["lane"]]), std::stoi(f[col["seedtime_hundredths"]])});
    }
    ASSERT_FALSE(heats.empty());

    int agree = 0;
    std::set<std::string> differ;
    for (const auto& [key, heat] : heats) {
        const int lanes = heat.laneMax - heat.laneMin + 1;
        ASSERT_EQ(static_cast<int>(heat.swimmers.size()), lanes) << key;
        std::vector<SeedRow> rows(heat.swimmers.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            rows[i] = SeedRow{};
            rows[i].clubId = 1;
            rows[i].personId = static_cast<int32_t>(i + 1);
            rows[i].entryValue = heat.swimmers[i].seedTime * 100; // hundredths to 1/10000 s
            rows[i].lane = static_cast<int16_t>(i + 1);
        }
        SeedEventParams p;
        p.positions = lanes;
        p.activeLanes = lanes;
        seedArrangeEvent(rows, p);
        bool same = true;
        for (const SeedRow& r : rows) {
            EXPECT_EQ(r.heat, 1) << key;
            const Swimmer& s = heat.swimmers[r.personId - 1];
            same = same && r.lane == s.lane - heat.laneMin + 1;
        }
        if (same)
            ++agree;
        else
            differ.insert(key);
    }
    // Three heats of one meet contradict that meet's own order in its other
    // heats of the same events (the third fastest swims lane 5 of 5, or the
    // second fastest lane 2): their recorded entry times are not the ones
    // they were seeded by. Every other heat agrees.
    const std::set<std::string> known = {
        "js-lenex_Results(11).lxf event 1069 TIM heat 14",
        "js-lenex_Results(11).lxf event 1074 TIM heat 13",
        "js-lenex_Results(11).lxf event 1074 TIM heat 27",
    };
    EXPECT_EQ(differ, known);
    EXPECT_EQ(agree + static_cast<int>(differ.size()), static_cast<int>(heats.size()));
    std::printf("real heats: %d of %zu agree\n", agree, heats.size());
    RecordProperty("agree", agree);
    RecordProperty("heats", static_cast<int>(heats.size()));
}

} // namespace
