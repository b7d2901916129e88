// The console simulator's meet of the tests (tests/tools/colosim.py): two
// meetings; races 6 (event 11, heat 1) and 7 (event 12, heat 3) in the
// second, lane times in thousandths.
#pragma once

#include <string>

inline std::string coloTestScenario(const std::string& version = "3.0")
{
    return R"({
  "version": ")" +
           version + R"(",
  "meetings": [
    {"date": [2026, 5, 14, 9, 0, 0], "races": []},
    {"date": [2026, 5, 15, 9, 0, 0],
     "races": [
       {"race": 6, "event": 11, "heat": 1, "lengths": 2, "backups": 1,
        "lanes": [[1, [30000, 61000], [61100]]]},
       {"race": 7, "event": 12, "heat": 3, "lengths": 2, "backups": 1,
        "date": [2026, 5, 15, 9, 30, 5],
        "lanes": [[1, [31000, 62340], [62400]], [2, [32000, 4294967295], [65000]]]}]}]
})";
}
