// The points of real meet results: every row of the shared points file gets
// its stated points from its swim time with the shipped base times (FINA
// rows by the FINA rule of their course, DSV masters rows by the DSV rule
// with the masters table built from the shipped masters file).
#include "engine/points/pointstables.h"
#include "tests/engine/points_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

#ifdef TV_TEST_DATA_DIR
const char* const kDataDir = TV_TEST_DATA_DIR;
#else
// A null folder makes the fixture skip its tests, so the file still compiles and runs without the
// shared data.
const char* const kDataDir = nullptr;
#endif

// The first non-empty line names the columns and every later line becomes a map from name to cell.
// Cells are split at each comma with no quoting, so a value must not contain one. A file that
// can't be opened gives no rows.
std::vector<std::map<std::string, std::string>> readCsv(const std::string& path)
{
    std::vector<std::map<std::string, std::string>> rows;
    std::ifstream in(path);
    std::string line;
    std::vector<std::string> names;
    while (std::getline(in, line)) {
        // With CRLF line ends the last column would otherwise be stored under a name ending in
        // '\r' and never be found.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::vector<std::string> cells;
        std::stringstream ss(line);
        std::string cell;
        while (std::getline(ss, cell, ','))
            cells.push_back(cell);
        if (names.empty()) {
            names = cells;
            continue;
        }
        std::map<std::string, std::string> row;
        // getline drops an empty last cell, so a row can be shorter than the header; the column is
        // then absent and reads as "".
        for (size_t i = 0; i < names.size() && i < cells.size(); ++i)
            row[names[i]] = cells[i];
        rows.push_back(row);
    }
    return rows;
}

// Any name not listed, an empty one included, counts as freestyle.
char strokeLetter(const std::string& name)
{
    return name == "BACK"     ? 'R'
           : name == "BREAST" ? 'B'
           : name == "FLY"    ? 'S'
           : name == "MEDLEY" ? 'L'
                              : 'F';
}

class RealPoints : public PointsMeet {
  protected:
    void SetUp() override
    {
        PointsMeet::SetUp();
#ifdef TV_REFDATA_DIR
        refSetFolder(TV_REFDATA_DIR);
#endif
        // This has to come before the path is built, as a std::string can't be made from null;
        // GTEST_SKIP also returns from SetUp.
        if (kDataDir == nullptr)
            GTEST_SKIP() << "no shared data folder";
        rows = readCsv(std::string(kDataDir) + "/points/points.csv");
        if (rows.empty())
            GTEST_SKIP() << "no points file";
    }
    std::vector<std::map<std::string, std::string>> rows;
};

TEST_F(RealPoints, FinaRowsAgree)
{
    ASSERT_EQ(pointsLoadFinaXml(), 1);
    int total = 0, agree = 0;
    for (auto& r : rows) {
        // rfind with position 0 matches only at the start, so this is a prefix test.
        if (r["pointtable"].rfind("FINA", 0) != 0)
            continue;
        ++total;
        const bool longCourse = r["course"] == "LCM";
        const char gender = r["gender"] == "F" ? 'W' : r["gender"][0];
        const SwimTime base = pointsFinaBaseTimeOfYear(
            "FINA", longCourse, std::stoi(r["pointtable_version"]), gender,
            strokeLetter(r["stroke"]), std::stoi(r["relaycount"]), std::stoi(r["distance"]));
        // SwimTime counts ten-thousandths of a second: 2361 hundredths (23.61) become 236100.
        const SwimTime time = std::stoi(r["swimtime_hundredths"]) * 100;
        const int points = pointsFromTime(base, time, longCourse ? PS_FINA_LONG : PS_FINA_SHORT);
        if (points == std::stoi(r["points"]))
            ++agree;
        else
            ADD_FAILURE() << r["file"] << " result " << r["resultid"] << ": " << points << " for "
                          << r["points"];
    }
    std::printf("real FINA points: %d of %d agree\n", agree, total);
    // Without a minimum, a file with no matching rows would pass with 0 of 0.
    EXPECT_GT(total, 4000);
    EXPECT_EQ(agree, total);
}

TEST_F(RealPoints, MastersRowsAgree)
{
    // The build reads the loaded XML, which can be freed afterwards because the rows below come
    // from the built table.
    ASSERT_EQ(pointsLoadMastersXml(), 1);
    ASSERT_EQ(pointsBuildDsvTableFromMasters(0), 1);
    pointsFreeMastersXml();
    system(PS_DSV);
    int total = 0, agree = 0, withBase = 0;
    for (auto& r : rows) {
        if (r["pointtable"].rfind("DSV", 0) != 0)
            continue;
        ++total;
        // A woman's 100 m breaststroke gives "WBE100".
        const std::string code = (r["gender"] == "F" ? "W" : r["gender"]) +
                                 std::string(1, strokeLetter(r["stroke"])) + "E" + r["distance"];
        SwimTime values[kBaseTimeColumns];
        pointsReadBaseTimeRow(code.c_str(), values, 0);
        const int column = pointsMastersColumn(pointsMastersAgeClass(std::stoi(r["age"]), 0, 0), 0);
        SwimTime base = values[column];
        // An age class without its own base time falls back to the open class in column 0.
        if (column != 0 && base == 0)
            base = values[0];
        withBase += base > 0;
        const SwimTime time = std::stoi(r["swimtime_hundredths"]) * 100;
        if (pointsFromTime(base, time, PS_DSV) == std::stoi(r["points"]))
            ++agree;
    }
    std::printf("real DSV masters points: %d of %d agree (%d with a shipped base time)\n", agree,
                total, withBase);
    EXPECT_GT(total, 400);
    // A base time of 0 scores 0 points, so rows without one miss their stated points. Agreement is
    // therefore measured against withBase: of 450 rows with 30 lacking a base time, 420 must
    // agree.
    EXPECT_EQ(agree, withBase);
}

} // namespace
