// The ALGE converter over a row source of the tests: one heat's touches,
// backups and reaction as the exact heat section, starts line and log; a
// heat that runs over midnight; manual corrections applied and ignored; an
// event number that comes back keeps its heats; unusable rows and a
// database that cannot be read are reported and leave the work folder as
// it was. Under Wine the real ADO reader runs up to the provider that Wine
// lacks and reports it.
#include "timing/alge/alge.h"

#include "base/files/hostpath.h"
#include "tests/support/test_folder.h"
#include "tests/support/ui_double.h"
#include "tests/timing/alge/alge_fixture.h"
#include "tests/timing/timing_fixture.h"
#include "timing/sibling/heatfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

class Alge : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        timingTestReset();
    }
    void TearDown() override { timingTestReset(); }
    void convert(int ignoreCorrections = 0, int log = 0)
    {
        algeConvert(source, (folder / "alge.mdb").c_str(), folder.path().c_str(), ignoreCorrections,
                    log);
    }

    FakeAlgeSource source;
    TestFolder folder;
};

TEST_F(Alge, OneHeatWithTouchesBackupsReactionAndLog)
{
    source.add({
        {.lane = 0, .counter = 0, .dayTime = kAlgeTen, .channel = 'E'},
        {.lane = 1, .counter = 1, .dayTime = kAlgeTen + 300000},
        {.lane = 1, .counter = 1, .dayTime = kAlgeTen + 6500, .channel = 'R'},
        {.lane = 1, .counter = 1, .dayTime = kAlgeTen + 612000, .channel = '1'},
        {.lane = 1, .counter = 2, .dayTime = kAlgeTen + 612345}, // 61.2345 s
        {.lane = 2, .counter = 1, .dayTime = kAlgeTen + 300000},
        {.lane = 2, .counter = 3, .dayTime = kAlgeTen + 650000}, // counter 2 missing
        {.lane = 3, .counter = 1, .dayTime = kAlgeTen + 310000}, // one touch short
        {.lane = 11, .counter = 1, .dayTime = kAlgeTen + 320000},
    });
    convert(0, 1);
    EXPECT_EQ(source.opened, folder / "alge.mdb");
    EXPECT_EQ(source.sql.find("(Times.Channel <> 'C')"), std::string::npos);
    EXPECT_EQ(folder.read("w001.ini"),
              "[EVENT]\r\nNumber=1\r\nRepeat=1\r\nDistance=100\r\nTitle=Freistil\r\n"
              "\r\n[HEAT001000]\r\nStartTime=10:00:00,00\r\nTouchpad=1\r\nPoolLength=50\r\n"
              "MaxLanes=3\r\nMaxTimes=2\r\nNumTimes=0\r\n"
              "L1=1\r\nL1_Result=6123\r\nL1_TimesI=3000,6123\r\nL1_Backup=6120\r\n"
              "L1_TimesB=6120\r\nL1_Reaction=65\r\nL1_TimesR=65\r\n"
              "L2=2\r\nL2_Result=6500\r\nL2_TimesI=3000,0,6500\r\n"
              "L3=3\r\nL3_Result=0\r\nL3_TimesI=3100,0\r\n");
    EXPECT_EQ(folder.read("starts.ome"), "   1\t  1\t   0\t  0\t10:00:00,00     \t   -\t   -\r\n");
    const std::string log = folder.read("convert_log.txt");
    EXPECT_EQ(log.substr(0, log.find("\r\n", log.find("\r\n") + 2) + 2),
              "Abs:  1 Wk:  1 Lauf:  1 Bahn:  0 Counter:  0 Channel:E Time:   360000000 "
              "Diff:+  0:00.00 Start\r\n"
              "Abs:  1 Wk:  1 Lauf:  1 Bahn:  1 Counter:  1 Channel:T Time:   360300000 "
              "Diff:+  0:30.00\r\n");
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());

    // The heat reader takes the section as the timing import does.
    HeatRecord heat(8, 1, 1, 1);
    TimingDialogState state = stateOver(heat, folder.path());
    ASSERT_EQ(timReadHeatIni((folder / "w001.ini").c_str(), 1, 0, &state, 0), 1);
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0).back(), 612300);
}

TEST_F(Alge, HeatOverMidnight)
{
    const uint32_t start = 863900000; // 23:59:50
    source.add({{.lane = 0, .counter = 0, .dayTime = start, .channel = 'I'},
                {.lane = 4, .counter = 1, .dayTime = 205000}}); // 00:00:20,50
    convert();
    const std::string file = folder.read("w001.ini");
    EXPECT_NE(file.find("StartTime=23:59:50,00\r\n"), std::string::npos);
    EXPECT_NE(file.find("L4_Result=3050\r\nL4_TimesI=3050\r\n"), std::string::npos) << file;
}

TEST_F(Alge, CorrectionsAppliedOrIgnored)
{
    source.add({{.lane = 0, .counter = 0, .dayTime = kAlgeTen, .channel = 'E'},
                {.lane = 1, .counter = 1, .dayTime = kAlgeTen + 300000},
                {.lane = 1, .counter = 1, .dayTime = kAlgeTen + 310000},
                {.lane = 1, .counter = 1, .dayTime = kAlgeTen + 305000, .channel = 'C'}});
    convert(0);
    EXPECT_NE(folder.read("w001.ini").find("L1_Result=3050\r\nL1_TimesI=3050\r\n"),
              std::string::npos);
    // Ignored: the statement leaves the correction out, the touch stays.
    source = FakeAlgeSource();
    source.add({{.lane = 0, .counter = 0, .dayTime = kAlgeTen, .channel = 'E'},
                {.lane = 1, .counter = 1, .dayTime = kAlgeTen + 300000},
                {.lane = 1, .counter = 1, .dayTime = kAlgeTen + 305000, .channel = 'C'}});
    convert(1);
    EXPECT_NE(source.sql.find("(Times.Channel <> 'C') AND (Times.Status = 'V')"),
              std::string::npos);
    EXPECT_NE(folder.read("w001.ini").find("L1_Result=3000\r\nL1_TimesI=3000\r\n"),
              std::string::npos);
}

TEST_F(Alge, EventNumberThatComesBackKeepsItsHeats)
{
    source.add(
        {{.session = 1, .event = 1, .heat = 1, .dayTime = kAlgeTen, .channel = 'E'},
         {.session = 1, .event = 1, .heat = 1, .lane = 1, .counter = 1, .dayTime = kAlgeTen + 1},
         {.session = 2, .event = 2, .heat = 1, .dayTime = kAlgeTen, .channel = 'E'},
         {.session = 3, .event = 1, .heat = 2, .dayTime = kAlgeTen, .channel = 'E'},
         {.session = 3, .event = 1, .heat = 2, .lane = 1, .counter = 1, .dayTime = kAlgeTen + 1}});
    convert();
    const std::string file = folder.read("w001.ini");
    EXPECT_NE(file.find("[HEAT001000]"), std::string::npos) << file;
    EXPECT_NE(file.find("[HEAT002000]"), std::string::npos) << file;
    EXPECT_EQ(folder.read("starts.ome").size(), 3 * 46u);
}

// An event file that cannot be written is shown with its name and left out
// of the starts file; the other events and the starts file are written.
TEST_F(Alge, AnEventFileThatCannotBeWrittenLeavesTheOthers)
{
    std::filesystem::create_directory(hostPath((folder / "w001.ini").c_str()));
    folder.write("starts.ome", "alt");
    source.add({{.event = 1, .heat = 1, .dayTime = kAlgeTen, .channel = 'E'},
                {.event = 1, .heat = 1, .lane = 1, .counter = 1, .dayTime = kAlgeTen + 320000},
                {.event = 2, .heat = 1, .dayTime = kAlgeTen, .channel = 'E'},
                {.event = 2, .heat = 1, .lane = 1, .counter = 1, .dayTime = kAlgeTen + 330000}});
    convert();
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("w001.ini"), std::string::npos) << boxes[0].text;
    EXPECT_NE(folder.read("w002.ini").find("L1_Result=3300\r\n"), std::string::npos);
    EXPECT_EQ(folder.read("starts.ome"), "   2\t  1\t   0\t  0\t10:00:00,00     \t   -\t   -\r\n");
}

TEST_F(Alge, UnusableRowsAndUnreadableDatabasesAreReported)
{
    folder.write("w001.ini", "alt");
    folder.write("starts.ome", "alt");
    const struct {
        const char* what;
        int field;         // the cell set to text, -1 none
        const char* text;  //
        const char* open;  // the source's open error
        const char* query; // the source's query error
        int textId;
        const char* reason;
    } cases[] = {
        {"no number", 6, "12:00", "", "", 18294, "DayTime keine ganze Zahl"},
        {"beyond a day", 6, "864000001", "", "", 18294, "Tageszeit"},
        {"event", 1, "10000", "", "", 18294, "Wettkampfnummer"},
        {"heat", 2, "-1", "", "", 18294, "Laufnummer"},
        {"open", -1, "", "Provider nicht gefunden", "", 18293, "Provider nicht gefunden"},
        {"query", -1, "", "", "Tabelle Times fehlt", 18293, "Tabelle Times fehlt"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        uiDoubleReset();
        source = FakeAlgeSource();
        source.add({{.dayTime = kAlgeTen, .channel = 'E'},
                    {.lane = 1, .counter = 1, .dayTime = kAlgeTen + 1}});
        if (c.field >= 0)
            source.rows[1][static_cast<size_t>(c.field)].text = c.text;
        source.openError = c.open;
        source.queryError = c.query;
        convert(0, 1);
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].textId, c.textId);
        EXPECT_NE(boxes[0].text.find(c.reason), std::string::npos) << boxes[0].text;
        EXPECT_EQ(folder.read("w001.ini"), "alt");
        EXPECT_EQ(folder.read("starts.ome"), "alt");
        EXPECT_EQ(folder.read("convert_log.txt").substr(0, 8), "Error:\r\n");
    }
    // No valid row: nothing is written, quietly.
    uiDoubleReset();
    source = FakeAlgeSource();
    convert();
    EXPECT_TRUE(uiDoubleCalls().empty());
    EXPECT_EQ(folder.read("starts.ome"), "alt");
}

#ifdef _WIN32
// Wine has ADO but not the Jet provider: the real reader gets as far as
// opening the connection and reports the provider's failure.
TEST_F(Alge, AdoReaderReportsTheMissingProvider)
{
    folder.write("alge.mdb", "Standard Jet DB");
    folder.write("starts.ome", "alt");
    algeConvertMdb((folder / "alge.mdb").c_str(), folder.path().c_str(), 0, 1);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 18293);
    EXPECT_NE(boxes[0].text.find("\"Microsoft.Jet.OLEDB.4.0\") ist auf diesem Rechner nicht "
                                 "installiert"),
              std::string::npos)
        << boxes[0].text;
    std::printf("ADO: %s\n", boxes[0].text.c_str());
    EXPECT_EQ(folder.read("starts.ome"), "alt");
    EXPECT_EQ(folder.read("convert_log.txt").substr(0, 8), "Error:\r\n");
}
#endif

} // namespace
