// The Omega list files: the seven start-data lists of a small meet as exact
// lines (style ids with the second and third strokes exchanged, distance
// ids of singles and a relay, heats from 0, lanes from 0 in a lane-0 meet);
// the result list of one heat with start row, laps, backups and reactions
// as the exact heat section and starts line, read back by the heat reader;
// a meet whose lanes start at 0 gets every swimmer's times back in the
// swimmer's lane; a time out of range or a reaction before the signal
// counts 0 and is listed, and every event's heats still read back;
// unusable result lists are refused with a message and leave the files of
// the work folder as they were.
#include "timing/omega/omega.h"

#include "base/files/hostpath.h"
#include "db/meetsettings.h"
#include "tests/lists/startlist_fixture.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/meet_tables.h"
#include "tests/support/test_folder.h"
#include "tests/support/ui_double.h"
#include "tests/timing/timing_fixture.h"
#include "timing/sibling/heatfiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

std::string crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// The definition lists of one 100 m freestyle race for women (event 1).
void writeDefinitions(const TestFolder& folder)
{
    folder.write("LstCat.txt", crlf({"\"Category\";\"AbrevCat\"", "\"Frauen\";\"W\""}));
    folder.write("LstLong.txt", crlf({"\"idLength\";\"Longueur\";\"Mlongueur\";\"Relais\"",
                                      "0;\"100 m\";100;1", "1;\"4x50 m\";200;4"}));
    folder.write("LstStyle.txt", crlf({"idStyle;Style;StyleAbrév", "0;\"Freistil\";\"FR\""}));
    folder.write("LstRace.txt", crlf({"event;round;nbHeat;idLen;idStyle;abCat;date;time",
                                      "1;0;2;0;0;\"W\";\"00/00/00\";\"00:01\";",
                                      "3;0;1;1;0;\"W\";\"00/00/00\";\"00:02\";"}));
}

class OmegaConvert : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        timingTestReset();
    }
    void TearDown() override { timingTestReset(); }

    void convert(const std::string& rows, int lane0First = 0)
    {
        folder.write("lstrslt.txt", rows);
        const std::string list = folder / "lstrslt.txt";
        omegaConvertResults(list.c_str(), (folder.path() + "\\").c_str(), list.c_str(), lane0First);
    }

    TestFolder folder;
};

// Columns in a free order and case, one column the converter does not know.
const std::string kHeader = "\"LANE\";Event;heat;Lap;idStatus;rank;time;btime;dtime;Name\r\n";

TEST_F(OmegaConvert, OneHeatWithStartLapsBackupsAndReactions)
{
    writeDefinitions(folder);
    convert(kHeader + crlf({
                          "1;1;0;1;0;1;32000;32010;0;\"A\"", // lap 1 of lane 1
                          "0;1;0;0;0;0;36000000;0;0;",       // the start at 10:00:00
                          "1;1;0;2;0;1;65400;0;0;",          // lap 2: 65.400 s
                          "1;1;0;0;0;0;0;0;650;",            // the reaction of lane 1
                          "2;1;0;1;0;2;33000;0;0;",          //
                          "2;1;0;2;0;2;66123;0;0;",          // thousandths cut
                          "3;1;0;0;0;0;0;0;700;",            // a reaction alone
                          "11;1;0;1;0;0;40000;0;0;",         // counted, not written
                          "1;1;1;1;0;1;30000;0;0;",          // heat 2: no start row
                          "4;2;0;1;0;1;31000;0;0;",          // event 2: no race
                      }));
    EXPECT_EQ(folder.read("w001.ini"), crlf({"[EVENT]",
                                             "Number=1",
                                             "Repeat=1",
                                             "Distance=100",
                                             "Title=100 m Freistil Frauen",
                                             "",
                                             "[HEAT001000]",
                                             "Starttime=10:00:00,00",
                                             "Touchpad=1",
                                             "PoolLength=50",
                                             "MaxLanes=11",
                                             "MaxTimes=2",
                                             "NumTimes=0",
                                             "L1=1",
                                             "L1_Result=6540",
                                             "L1_TimesI=3200,6540",
                                             "L1_Backup=3201",
                                             "L1_TimesB=3201",
                                             "L1_Reaction=65",
                                             "L1_TimesR=65",
                                             "L2=2",
                                             "L2_Result=6612",
                                             "L2_TimesI=3300,6612",
                                             "",
                                             "[HEAT002000]",
                                             "Touchpad=1",
                                             "PoolLength=50",
                                             "MaxLanes=1",
                                             "MaxTimes=1",
                                             "NumTimes=0",
                                             "L1=1",
                                             "L1_Result=3000",
                                             "L1_TimesI=3000"}));
    EXPECT_EQ(folder.read("w002.ini"),
              crlf({"[EVENT]", "Number=2", "Repeat=0", "Distance=0", "Title=", "", "[HEAT001000]",
                    "Touchpad=1", "PoolLength=50", "MaxLanes=4", "MaxTimes=1", "NumTimes=0", "L4=4",
                    "L4_Result=3100", "L4_TimesI=3100"}));
    EXPECT_EQ(folder.read("starts.ome"), "   1\t  1\t   0\t  0\t10.00:00.00     \t   -\t   -\r\n"
                                         "   1\t  2\t   0\t  0\t00.00:00.00     \t   -\t   -\r\n"
                                         "   2\t  1\t   0\t  0\t00.00:00.00     \t   -\t   -\r\n");

    // The heat reader takes the section as the timing import does.
    HeatRecord heat(8, 2, 1, 1);
    TimingDialogState state = stateOver(heat, folder.path());
    ASSERT_EQ(timReadHeatIni((folder / "w001.ini").c_str(), 1, 0, &state, 0), 1);
    // Swim times: hundredths times 100; the final time in the last column.
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0).back(), 654000);
    EXPECT_EQ(heat.row(&TimingHeatData::times, 1).back(), 661200);
    EXPECT_EQ(heat.backupReaction(0)[0], 320100);
    EXPECT_EQ(heat.backupReaction(1)[0], 6500);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
}

TEST_F(OmegaConvert, RacesOfTheDefinitionLists)
{
    writeDefinitions(folder);
    const std::vector<OmegaRaceDefinition> races =
        omegaReadDefinitionLists((folder / "lstrslt.txt").c_str());
    ASSERT_EQ(races.size(), 2u);
    EXPECT_EQ(races[1].event, 3);
    EXPECT_EQ(races[1].repeat, 4);
    EXPECT_EQ(races[1].distance, 50);
    EXPECT_EQ(races[1].title, "4x50 m Freistil Frauen");
    ASSERT_NE(omegaFindRace(races, 3), nullptr);
    EXPECT_EQ(omegaFindRace(races, 2), nullptr);
    // A missing list: no races, the times are converted all the same.
    std::filesystem::remove(hostPath((folder / "LstCat.txt").c_str()));
    EXPECT_TRUE(omegaReadDefinitionLists((folder / "lstrslt.txt").c_str()).empty());
}

// In a meet whose lanes start at 0 the start list gives Omega the pool's
// lanes; the times of the swimmer in pool lane 0 must not be taken for the
// heat's start, nor those of pool lane 1 land in the program's lane 1.
TEST_F(OmegaConvert, LaneZeroMeetGivesEverySwimmerTheirLane)
{
    convert(kHeader + crlf({
                          "0;1;0;0;0;0;36000000;0;0;", // the heat's start
                          "0;1;0;0;0;0;0;0;600;",      // pool lane 0: reaction
                          "0;1;0;1;0;1;30000;0;0;",    // pool lane 0: lap 1
                          "1;1;0;1;0;2;31000;0;0;",    // pool lane 1
                      }),
            1);
    const std::string file = folder.read("w001.ini");
    EXPECT_NE(file.find("Starttime=10:00:00,00\r\n"), std::string::npos);
    EXPECT_NE(file.find("L1_Result=3000\r\nL1_TimesI=3000\r\nL1_Reaction=60\r\n"),
              std::string::npos)
        << file;
    EXPECT_NE(file.find("L2_Result=3100\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("MaxLanes=2\r\n"), std::string::npos);
}

// A swimmer who left the block before the signal has a reaction below 0.
// The heat reader takes no reaction below 0, so a line "L1_Reaction=-3"
// made the whole heat, every other lane too, unreadable: the list is taken,
// the row is listed, and no reaction line is written for it.
TEST_F(OmegaConvert, AReactionBeforeTheSignalWritesNoReactionLine)
{
    convert(kHeader + crlf({"1;1;0;0;0;0;0;0;-30;", "1;1;0;1;0;1;32000;0;0;",
                            "2;1;0;1;0;2;33000;0;0;", "2;1;0;0;0;0;0;0;610;"}));
    const std::string file = folder.read("w001.ini");
    EXPECT_EQ(file.find("L1_Reaction"), std::string::npos) << file;
    EXPECT_NE(file.find("L2_Reaction=61\r\n"), std::string::npos) << file;
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 18295);
    EXPECT_NE(boxes[0].text.find("Datenzeilen 1 "), std::string::npos) << boxes[0].text;

    // The converter's file through the heat reader, as the timing import
    // takes it: both lanes arrive.
    HeatRecord heat(8, 2, 1, 1);
    TimingDialogState state = stateOver(heat, folder.path());
    ASSERT_EQ(timReadHeatIni((folder / "w001.ini").c_str(), 1, 0, &state, 1), 1);
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0).back(), 320000);
    EXPECT_EQ(heat.row(&TimingHeatData::times, 1).back(), 330000);
    EXPECT_EQ(heat.backupReaction(1)[0], 0) << "no reaction for the early start";
    EXPECT_EQ(heat.backupReaction(1)[1], 6100);
}

// One time below 0 or beyond 24 hours refused the whole list before, and
// no event file was written. Such a cell counts 0 and its row is listed,
// as for "DSQ"; every event is written and its heats read back.
TEST_F(OmegaConvert, ATimeOutOfRangeCountsZeroAndEveryEventIsWritten)
{
    const struct {
        const char* what;
        const char* row; // lane 2 of heat 1 of event 1, list row 2
        const char* lane2;
    } cases[] = {
        {"time below 0", "2;1;0;1;0;2;-10;0;0;", "L2_Result=0\r\n"},
        {"time beyond 24 hours", "2;1;0;1;0;2;86400010;0;0;", "L2_Result=0\r\n"},
        {"backup below 0", "2;1;0;1;0;2;33000;-10;0;", "L2_Result=3300\r\nL2_TimesI=3300\r\n\r\n"},
        {"backup beyond 24 hours", "2;1;0;1;0;2;33000;2000000000;0;",
         "L2_Result=3300\r\nL2_TimesI=3300\r\n\r\n"},
        {"reaction beyond 24 hours", "2;1;0;1;0;2;33000;0;864000010;",
         "L2_Result=3300\r\nL2_TimesI=3300\r\n\r\n"},
    };
    for (const auto& c : cases) {
        uiDoubleReset();
        convert(kHeader +
                crlf({"1;1;0;1;0;1;32000;0;0;", c.row, "1;1;1;1;0;1;35000;0;0;", // event 1
                      "1;2;0;1;0;1;31000;0;0;"}));                               // event 2
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u) << c.what;
        EXPECT_EQ(boxes[0].textId, 18295) << c.what;
        EXPECT_NE(boxes[0].text.find("Datenzeilen 2 "), std::string::npos) << boxes[0].text;
        const std::string file = folder.read("w001.ini");
        EXPECT_NE(file.find("L1_Result=3200\r\n"), std::string::npos) << c.what << file;
        EXPECT_NE((file + "\r\n").find(c.lane2), std::string::npos) << c.what << file;
        EXPECT_NE(folder.read("w002.ini").find("L1_Result=3100\r\n"), std::string::npos) << c.what;
        EXPECT_EQ(folder.read("starts.ome").size(), 3u * 46) << c.what;
        for (int h = 1; h <= 2; ++h) {
            HeatRecord heat(8, 2, 1, h);
            TimingDialogState state = stateOver(heat, folder.path());
            EXPECT_EQ(timReadHeatIni((folder / "w001.ini").c_str(), h, 0, &state, 1), 1)
                << c.what << " heat " << h;
        }
    }
}

TEST_F(OmegaConvert, UnusableListsAreRefusedAndLeaveTheFolderAsItWas)
{
    const struct {
        std::string rows;
        const char* reason;
    } cases[] = {
        {"event;heat;lap;time\r\n1;0;1;1000\r\n", "die Spalte 'lane' fehlt"},
        {kHeader + "1000;1;0;1;0;1;32000;0;0;\r\n", "die Bahn"},
        {kHeader + "1;1;999;1;0;1;32000;0;0;\r\n", "die Laufnummer"},
        {kHeader + "1;10000;0;1;0;1;32000;0;0;\r\n", "die Wettkampfnummer"},
        {kHeader + "1;1;0;1;0;1;32000;0;0;" + std::string(1100, ' ') + "\r\n",
         "länger als 1020 Zeichen"},
    };
    folder.write("w001.ini", "alt");
    folder.write("starts.ome", "alt");
    for (const auto& c : cases) {
        uiDoubleReset();
        convert(c.rows);
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u) << c.reason;
        EXPECT_EQ(boxes[0].textId, 18292);
        EXPECT_NE(boxes[0].text.find(c.reason), std::string::npos) << boxes[0].text;
        EXPECT_EQ(folder.read("w001.ini"), "alt");
        EXPECT_EQ(folder.read("starts.ome"), "alt");
    }
    // No result list at all: nothing happens, quietly.
    uiDoubleReset();
    omegaConvertResults((folder / "fehlt.txt").c_str(), (folder.path() + "\\").c_str(), "", 0);
    EXPECT_TRUE(uiDoubleCalls().empty());
    EXPECT_EQ(folder.read("starts.ome"), "alt");
}

// A refused list keeps none of the rows read before the refused one.
TEST_F(OmegaConvert, ARefusedListKeepsNoRow)
{
    folder.write("lstrslt.txt",
                 kHeader + crlf({"1;1;0;1;0;1;32000;0;0;", "2;1;999;1;0;1;100;0;0;"}));
    std::vector<OmegaResultRow> rows;
    std::string problem;
    EXPECT_EQ(omegaReadResultList((folder / "lstrslt.txt").c_str(), 0, &rows, &problem),
              OMEGA_READ_BAD);
    EXPECT_TRUE(rows.empty()) << rows.size();
    EXPECT_NE(problem.find("Datenzeile 2"), std::string::npos) << problem;
}

// A cell that is no number (a disqualification in the time column, a quoted
// number) counts 0: the list is taken, and the operator reads which rows
// held such cells.
TEST_F(OmegaConvert, TextsInsteadOfNumbersCountZeroAndAreListed)
{
    writeDefinitions(folder);
    convert(kHeader + crlf({
                          "1;1;0;1;0;1;32000;0;0;",
                          "2;1;0;1;DSQ;DSQ;DSQ;0;0;",
                          "3;1;0;1;0;3;\"33000\";0;0;",
                          "4;1;0;1;0;4;34000;n/a;0;",
                      }));
    const std::string file = folder.read("w001.ini");
    EXPECT_NE(file.find("L1_Result=3200\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("L2_Result=0\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("L3_Result=0\r\n"), std::string::npos) << file;
    EXPECT_NE(file.find("L4_Result=3400\r\n"), std::string::npos) << file;
    EXPECT_NE(folder.read("starts.ome").find("   1\t  1\t"), std::string::npos);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 18295);
    EXPECT_NE(boxes[0].text.find("Datenzeilen 2, 3, 4 "), std::string::npos) << boxes[0].text;
}

// An event file that cannot be written is reported; the other events are
// written, and the starts file lists only those.
TEST_F(OmegaConvert, AnEventFileThatCannotBeWrittenLeavesTheOthers)
{
    std::filesystem::create_directory(hostPath((folder / "w001.ini").c_str()));
    convert(kHeader + crlf({"1;1;0;1;0;1;32000;0;0;", "1;2;0;1;0;1;33000;0;0;"}));
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("w001.ini"), std::string::npos) << boxes[0].text;
    EXPECT_NE(folder.read("w002.ini").find("L1_Result=3300\r\n"), std::string::npos);
    EXPECT_EQ(folder.read("starts.ome"), "   2\t  1\t   0\t  0\t00.00:00.00     \t   -\t   -\r\n");
}

// --- the export -------------------------------------------------------------------------------

class OmegaExport : public StartListMeet {
  protected:
    void SetUp() override
    {
        StartListMeet::SetUp();
        fileDialogDoubleReset();
        uiDoubleReset();
        writeVocabulary(TBL_DEFSTR, {{"F", "Freistil"},
                                     {"B", "Brust"},
                                     {"R", "Rücken"},
                                     {"S", "Schmetterling"},
                                     {"L", "Lagen"}});
        // 1: 100 m freestyle women, 2: 200 m breaststroke men, 3: 4 x 50 m
        // freestyle women.
        events({{"1", 100, 1, 1, 1, 0, 0, 2},
                {"2", 200, 2, 2, 1, 0, 0, 1},
                {"3", 50, 1, 1, 1, 0, 4, 1}});
        const int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, -1, nullptr);
        ASSERT_GE(s, 0);
        (void)dbWriteText(s, 1, WK_WSV, "100 F W"); // the records' stroke letter
        (void)dbWriteNumber(s, 2, WK_ATM_NR, 12);   // a timing number of its own
        tableClose(s);
        evlRelease();
        clubs({{1, "SV Nord \"Kiel\""}, {2, "SC Delphin"}});
        persons({{10, 1, "Meier", "Anna"}, {11, 2, "Bauer", "Eva"}, {20, 2, "Staffel", "I"}});
        heats("1", {{1, 0, 0, 0, 0},
                    {1, 1, 1, 10, 0},
                    {2, 0, 0, 0, 0},
                    {2, 2, 2, 11, 0},
                    {2, 3, 0, 0, 0}});
        heats("3", {{1, 0, 0, 0, 0}, {1, 4, 2, 20, 0}});
        writeRows(TBL_RECTYP, nullptr, std::vector<std::string>{"WR", "JEM", "DR"},
                  [](int t, int32_t n, const std::string& code) {
                      (void)dbGoOrAppend(t, n);
                      (void)dbWriteText(t, n, RECD_INFO, code.c_str());
                      (void)dbWriteText(t, n, RECD_TEXT, code.c_str());
                      (void)dbWriteNumber(t, n, RECD_ORDER, n);
                      (void)dbWriteNumber(t, n, RECD_TYPE, 1);
                      (void)dbWriteNumber(t, n, RECD_SHOW, 1);
                  });
        for (const char* code : {"WR", "JEM", "DR"})
            writeRows(TBL_REC, code, std::vector<int>{1}, [code](int t, int32_t n, int) {
                (void)dbGoOrAppend(t, n);
                (void)dbWriteNumber(t, n, REC_LANE, 25);
                (void)dbWriteText(t, n, REC_GENDER, "W");
                (void)dbWriteText(t, n, REC_STROKE, "F");
                (void)dbWriteNumber(t, n, REC_LENGTH, 100);
                (void)dbWriteNumber(t, n, REC_TIME, code[0] == 'W' ? 623400 : 640000);
                (void)dbWriteText(t, n, REC_NAME, "Rita Rekord");
                (void)dbWriteText(t, n, REC_TOWN, "Rom");
                (void)dbWriteText(t, n, REC_DATE, "12.05.2024");
            });
    }
    void TearDown() override
    {
        EXPECT_EQ(fileDialogDoublePending(), 0);
        StartListMeet::TearDown();
    }
    std::string list(const std::string& name) const { return folder.read("omega\\" + name); }
    int run(int32_t session, int ansi)
    {
        fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "omega\\LstOmega.txt").c_str());
        return omegaExportLists(nullptr, session, ansi);
    }
};

TEST_F(OmegaExport, SevenListsOfAThreeEventMeet)
{
    ASSERT_EQ(run(0, 1), 1);
    EXPECT_EQ(fileDialogDoubleCalls().at(0).file, "LstOmega.txt");
    EXPECT_FALSE(folder.exists("omega\\LstOmega.txt"));
    EXPECT_EQ(list("LstCat.txt"), crlf({"\"Category\";\"AbrevCat\"", "\"Männer\";\"M\"",
                                        "\"Frauen\";\"W\"", "\"Mixed\";\"X\""}));
    EXPECT_EQ(list("LstStyle.txt"),
              crlf({"idStyle;Style;StyleAbrév", "0;\"Freistil\";\"FR\"", "1;\"Rücken\";\"BA\"",
                    "2;\"Brust\";\"BR\"", "3;\"Schmetterling\";\"BU\"", "4;\"Lagen\";\"ME\""}));
    EXPECT_EQ(list("LstLong.txt"),
              crlf({"\"idLength\";\"Longueur\";\"Mlongueur\";\"Relais\"", "0;\"100 m\";100;1",
                    "1;\"200 m\";200;1", "2;\"4x50 m\";200;4"}));
    EXPECT_EQ(list("LstRace.txt"), crlf({"event;round;nbHeat;idLen;idStyle;abCat;date;time",
                                         "1;0;2;0;0;\"W\";\"00/00/00\";\"00:01\";",
                                         "12;0;1;1;2;\"M\";\"00/00/00\";\"00:02\";",
                                         "3;0;1;2;0;\"W\";\"00/00/00\";\"00:03\";"}));
    EXPECT_EQ(list("LstConc.txt"),
              crlf({"id;bib;lastname;firstname;birthyear;abNat;abCat",
                    "10;\"10\";\"Meier\";\"Anna\";\"2010\";\"SV Nord 'Kiel'\";\"W\";",
                    "11;\"11\";\"Bauer\";\"Eva\";\"2010\";\"SC Delphin\";\"W\";",
                    "20;\"20\";\"Staffel\";\"I\";\"2010\";\"SC Delphin\";\"W\";"}));
    EXPECT_EQ(list("LstStart.txt"), crlf({"event;round;heat;lane;relais;idBib", "1;0;0;1;0;10",
                                          "1;0;1;2;0;11", "3;0;0;4;0;20"}));
    EXPECT_EQ(list("LstRec.txt"),
              crlf({"idLen;idStyle;idRec;abCat;time;name;date;place",
                    "0;0;0;\"W\";\"1:02,34\";\"Rita Rekord\";\"12.05.2024\";\"Rom\"",
                    "0;0;2;\"W\";\"1:04,00\";\"Rita Rekord\";\"12.05.2024\";\"Rom\""}));
}

TEST_F(OmegaExport, LaneZeroMeetAndTheOemCodePage)
{
    ASSERT_EQ(meetSetValue(MS_LANE0_FIRST, 1), 1);
    ASSERT_EQ(run(1, 0), 1);
    // The swimmer of lane 2, heat 2 swims in pool lane 1 of Omega's heat 1.
    EXPECT_EQ(list("LstStart.txt"), crlf({"event;round;heat;lane;relais;idBib", "1;0;0;0;0;10",
                                          "1;0;1;1;0;11", "3;0;0;3;0;20"}));
    // DOS: the OEM code page.
    EXPECT_EQ(list("LstCat.txt").substr(23, 8), "\"M\x84nner\"");
    EXPECT_NE(list("LstStyle.txt")
                  .find("\"R\x81"
                        "cken\""),
              std::string::npos);
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    EXPECT_EQ(omegaExportLists(nullptr, 0, 1), 0);
}

} // namespace
