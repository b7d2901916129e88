// The start-data exports for the timing systems over a small seeded meet:
// every format's control file and heat files as exact bytes (lane number,
// fields cut at the next column, lines of one length, CR LF), the relay in
// a 50 m pool, the session choice, the OEM and ANSI code pages; the files
// of the sibling programs ("events.ini", "n%03d.ini") with records, splits,
// heat sections and lane entries; the lane short text. A cancelled save
// dialog writes nothing, not even into the folder used last; a session
// without seeded heats and numbers that do not fit a format's file names
// are refused with a message before anything is asked; a file that cannot
// be written is reported.
#include "timing/timexport.h"

#include "base/files/hostpath.h"
#include "base/settings/settings.h"
#include "db/meetsettings.h"
#include "db/upgrade.h"
#include "tests/lists/startlist_fixture.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"
#include "timing/timsettings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace {

// Times are counted in 1/10000 s, so an hour is 36000000. Clock times use the same unit from
// midnight; 9:10 is 330000000, and a full day of 864000000 still fits an int32_t.
constexpr int32_t kSec = 10000;
constexpr int32_t kMin = 60 * kSec;
constexpr int32_t kClock905 = 9 * 36000000 + 5 * kMin;
constexpr int32_t kClock910 = 9 * 36000000 + 10 * kMin;

const std::string kLongFirst = "Maximiliane-Charlotte-Theodora"; // 30 letters, the field's size
const std::string kLongClub =
    "Schwimmgemeinschaft Delphin Nordfriesen"; // 39 letters: cut in every field

// text cut or padded with blanks to width.
std::string col(const std::string& text, size_t width)
{
    // Widths count bytes. The umlauts in the expected texts are one byte each, as in code page
    // 1252, so bytes and columns agree. The cut comes first, which keeps the padding count from
    // going below zero.
    std::string out = text.substr(0, std::min(text.size(), width));
    return out + std::string(width - out.size(), ' ');
}

std::string fmtLane(const std::string& layout, int number)
{
    char text[16];
    std::snprintf(text, sizeof text, layout.c_str(), number);
    return text;
}

int crlfCount(const std::string& text)
{
    int n = 0;
    // The search goes on two characters after a hit, behind the whole line end.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++n;
    return n;
}

std::string crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& l : lines)
        text += l + "\r\n";
    return text;
}

// One row for records(). The time is in 1/10000 s, an age of 0 stands for a record without an age
// class, and splits is the text as stored, for example "29,50;1:02,34".
struct RecordSpec {
    const char* type;
    int32_t age, time;
    const char* name;
    const char* team;
    const char* town;
    const char* date;
    const char* splits;
};

// The exports run here without a user: file dialogs take answers queued beforehand and message
// boxes are recorded. SetUp seeds a meet with two events that the tests then change, and files go
// to the folder zm below the test folder.
class TimingExport : public StartListMeet {
  protected:
    void SetUp() override
    {
        StartListMeet::SetUp();
        fileDialogDoubleReset();
        uiDoubleReset();
        timResetSettings();
        // 1: 100 m freestyle women; 2: 4 x 50 m breaststroke men.
        events({{"1", 100, 1, 1}, {"2", 50, 3, 2, 1, 0, 4}});
        clubs({{1, "SV Nord Kiel"}, {2, kLongClub}});
        // The tab in the first name "Ida\tMaria" must come out as a blank in the files. Person 20
        // is a relay team: its last name is the word "Staffel" and its first name the team's
        // number.
        persons({{10, 1, "Meier", "Anna"},
                 {11, 2, "Bauer", "Eva"},
                 {12, 1, "Oberhauser-Wiesenthal", kLongFirst},
                 {13, 1, "Müller", "Ida\tMaria"},
                 {20, 2, "Staffel", "I"}});
        // A row gives heat, lane, club, person and time. In a row with lane 0 the time is the
        // heat's start on the clock, and a 3 at the end marks a withdrawn swimmer.
        heats("1", {{1, 0, 0, 0, kClock905},     // the heat's header row
                    {1, 1, 1, 10, 623400},       // 1:02,34
                    {1, 2, 2, 11, 0, 0, 3},      // withdrawn
                    {1, 3, 0, 0, 0},             // empty lane
                    {1, 4, 1, 12, 700000},       // long names
                    {2, 0, 0, 0, kClock910},     //
                    {2, 1, 1, 13, 650000},       //
                    {9990, 1, 2, 11, 0, 0, 3}}); // the withdrawn are no heat
        heats("2", {{1, 0, 0, 0, kClock910}, {1, 2, 2, 20, 2 * kMin}});
        // This comes after events() because strokeLetters writes into event rows that must already
        // exist.
        strokeLetters({"100 F W", "4*50 B M", "50 R W", "50 R M"});
    }
    void TearDown() override
    {
        // An answer left in the queue means that an export did not open the dialog the test had
        // prepared for.
        EXPECT_EQ(fileDialogDoublePending(), 0);
        timResetSettings();
        StartListMeet::TearDown();
    }

    // WkzWSV of the events in order: the records' stroke letter.
    static void strokeLetters(const std::vector<std::string>& texts)
    {
        const int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, -1, nullptr);
        // A failed ASSERT leaves this helper, not the test that called it, so the test body would
        // still run on.
        ASSERT_GE(s, 0);
        // The loop ends at the shorter of the two, so surplus texts do not append events. Table
        // rows count from 1, the texts from 0.
        for (size_t i = 0; i < texts.size() && static_cast<int32_t>(i) < dbRecordCount(s); ++i)
            (void)dbWriteText(s, static_cast<int32_t>(i + 1), WK_WSV, texts[i].c_str());
        tableClose(s);
        // The event table was written directly, so the event list is released once the table is
        // closed, and the exports do not work from a list loaded before.
        evlRelease();
    }

    // A row holds the short name, the full name and "1" or "0" for whether the type is shown. The
    // position in rows becomes the type's order.
    static void recordTypes(const std::vector<std::vector<std::string>>& rows)
    {
        writeRows(TBL_RECTYP, nullptr, rows, [](int s, int32_t n, const auto& r) {
            dbGoOrAppend(s, n);
            dbWriteText(s, n, RECD_INFO, r[0].c_str());
            dbWriteText(s, n, RECD_TEXT, r[1].c_str());
            dbWriteNumber(s, n, RECD_ORDER, n);
            dbWriteNumber(s, n, RECD_TYPE, 1);
            dbWriteNumber(s, n, RECD_SHOW, std::stoi(r[2]));
        });
    }
    // Records of 100 m freestyle women in the 25 m course.
    static void records(const std::vector<RecordSpec>& rows)
    {
        // Records lie in one table per type, named after it, so the rows are grouped by type first
        // and each table is written in a single call. Within a type the given order is kept.
        std::set<std::string> types;
        for (const RecordSpec& r : rows)
            types.insert(r.type);
        for (const std::string& type : types) {
            std::vector<RecordSpec> own;
            for (const RecordSpec& r : rows)
                if (type == r.type)
                    own.push_back(r);
            writeRows(TBL_REC, type.c_str(), own, [](int s, int32_t n, const RecordSpec& r) {
                dbGoOrAppend(s, n);
                dbWriteNumber(s, n, REC_AGE, r.age);
                dbWriteNumber(s, n, REC_LANE, 25);
                dbWriteText(s, n, REC_GENDER, "W");
                dbWriteNumber(s, n, REC_LENGTH, 100);
                dbWriteText(s, n, REC_STROKE, "F");
                dbWriteNumber(s, n, REC_TIME, r.time);
                dbWriteText(s, n, REC_NAME, r.name);
                dbWriteText(s, n, REC_TEAM, r.team);
                dbWriteText(s, n, REC_TOWN, r.town);
                dbWriteText(s, n, REC_DATE, r.date);
                dbWriteText(s, n, REC_SPLITS, r.splits);
            });
        }
    }

    std::string exportFolder() const { return folder / "zm"; }
    std::string exported(const std::string& name) const { return folder.read("zm\\" + name); }
    // The names of the files in the export folder.
    std::set<std::string> exportedNames() const
    {
        std::set<std::string> names;
        const std::filesystem::path host = hostPath(exportFolder().c_str());
        // A folder that was not made counts as empty, so tests can compare with an empty set when
        // nothing may be written.
        if (std::filesystem::exists(host))
            for (const auto& entry : std::filesystem::directory_iterator(host))
                names.insert(entry.path().filename().string());
        return names;
    }

    // The answer must be queued before the export starts, since the export opens its save dialog
    // during the call. The folder of the chosen control file is also where the heat files are
    // expected.
    int runRg96(int32_t session, int format, int ansi, const char* name)
    {
        fileDialogDoubleAnswer(FileDialogOp::Save, (exportFolder() + "\\" + name).c_str());
        return timExportRg96(nullptr, session, format, ansi);
    }
    int runSibling(int32_t session)
    {
        fileDialogDoubleAnswer(FileDialogOp::Save, (exportFolder() + "\\events.ini").c_str());
        return timExportSiblingLists(nullptr, session);
    }
};

// The three record times of a control line: world 1:02,34, no European
// record, national 1:04,00.
const std::string kRecordTimes = " 1:02.34 " + std::string(8, ' ') + "  1:04.00 WR DR ER";
// The 27 blanks are three columns of a time in 8 places and a blank. kRecordTimes fills the first
// and third: 9 + 8 + 9 characters and the blank before "WR" make the same 27, so the labels start
// at the same place in both.
const std::string kNoRecordTimes = std::string(27, ' ') + "WR DR ER";

// One seeded meet goes through each format, and the expected bytes are built from the table's
// layouts. The figure before the stroke is the number of pool lengths in the 25 m course: 100 m
// gives 4, 4 x 50 m gives 8. The formats differ in how they show a relay: "4x  50", "4 x   50m",
// "4x50" or the leg's 50 alone.
TEST_F(TimingExport, EveryFormatWritesItsControlLineAndHeatFiles)
{
    recordTypes(
        {{"WR", "Weltrekord", "1"}, {"ER", "Europarekord", "1"}, {"DR", "Deutscher Rekord", "1"}});
    records({{"WR", 0, 623400, "", "", "", "", ""}, {"DR", 0, 640000, "", "", "", "", ""}});
    struct Case {
        int format;
        const char* control;
        std::vector<std::string> controlLines;
        std::vector<std::string> heatFiles; // event 1 heats 1 and 2, event 2 heat 1
        std::string lane;                   // lane number layout, "" none
        size_t widths[3];                   // the three fields' widths
    };
    const Case cases[] = {
        {TIM_RG96_SWIM,
         "steuer.txt",
         {"001   100 4Freistil     F" + kRecordTimes, "0024x  50 8Brust        M" + kNoRecordTimes},
         {"00001001.nam", "00001002.nam", "00002001.nam"},
         "%2d",
         {31, 29, 20}},
        {TIM_RG96_WAVE,
         "steuer.txt",
         {"1     1 x  100m Freistil             weiblich",
          "2     4 x   50m Brust                männlich"},
         {"00001001.nam", "00001002.nam", "00002001.nam"},
         "%02d",
         {30, 30, 20}},
        {TIM_RG96_ARES,
         "steu_tab.asc",
         {"001    100 4Freistil      F " + kRecordTimes,
          "002     50 8Brust         M " + kNoRecordTimes},
         {"00101.nam", "00102.nam", "00201.nam"},
         "",
         {30, 30, 20}},
        {TIM_RG96_COLORADO,
         "steu_tab.asc",
         {"001   100 4Freistil     F" + kRecordTimes, "002    50 8Brust        M" + kNoRecordTimes},
         {"00101.nam", "00102.nam", "00201.nam"},
         "",
         {30, 30, 20}},
        {TIM_RG96_QUANTUM,
         "steu_tab.asc",
         {"001   100 4Freistil     F " + kRecordTimes,
          "002  4x50 8Brust        M " + kNoRecordTimes},
         {"00101.nam", "00102.nam", "00201.nam"},
         "",
         {30, 30, 20}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        // Control and file names repeat between formats, so leftovers of the previous one would
        // spoil the exact comparison of names at the end.
        std::filesystem::remove_all(hostPath(exportFolder().c_str()));
        ASSERT_EQ(runRg96(0, c.format, 1, c.control), 1);
        const auto& calls = fileDialogDoubleCalls();
        ASSERT_FALSE(calls.empty());
        // The list of calls grows over the loop; the last entry belongs to this format.
        EXPECT_EQ(calls.back().file, c.control);
        EXPECT_EQ(exported(c.control), crlf(c.controlLines));

        // The three widths add up to 80 in each format, as 31 + 29 + 20 or 30 + 30 + 20. A lane
        // number in front adds two characters.
        const size_t length = c.lane.empty() ? 80 : 82;
        auto lane = [&](int number, const std::string& f1, const std::string& f2,
                        const std::string& f3) {
            std::string line = c.lane.empty() ? "" : fmtLane(c.lane, number);
            line += col(f1, c.widths[0]) + col(f2, c.widths[1]) + col(f3, c.widths[2]);
            EXPECT_EQ(line.size(), length);
            return line;
        };
        // A lane without a swimmer keeps its number where the format has one, and blanks fill the
        // line to the full length.
        auto blankLane = [&](int number) {
            const std::string start = c.lane.empty() ? "" : fmtLane(c.lane, number);
            return start + std::string(length - start.size(), ' ');
        };
        // Lanes 2 and 3 have rows in the heat, one withdrawn and one empty, so they keep a blank
        // line.
        EXPECT_EQ(exported(c.heatFiles[0]),
                  crlf({lane(1, "Meier", "Anna", "SV Nord Kiel"), blankLane(2), blankLane(3),
                        lane(4, "Oberhauser-Wiesenthal", kLongFirst, "SV Nord Kiel")}));
        // Heat 2 has a row for lane 1 alone and gets a single line: lanes without a row are not
        // filled up.
        EXPECT_EQ(exported(c.heatFiles[1]), crlf({lane(1, "Müller", "Ida Maria", "SV Nord Kiel")}));
        // A relay lane: the club, the team as "first. last", the club again.
        EXPECT_EQ(exported(c.heatFiles[2]), crlf({lane(2, kLongClub, "I. Staffel", kLongClub)}));
        std::set<std::string> names(c.heatFiles.begin(), c.heatFiles.end());
        names.insert(c.control);
        // The comparison is exact, so it also shows that the withdrawn swimmer's row under heat
        // 9990 made no file.
        EXPECT_EQ(exportedNames(), names);
    }
}

TEST_F(TimingExport, RelayInA50MetrePool)
{
    // The pool lengths are now counted in 50 m: 4 x 100 m gives 8 and 4 x 50 m gives 4, where the
    // 25 m course gave 8 for the second.
    appState.courseLength = 50;
    evlApplyMeetSettings(appState);
    events({{"1", 100, 1, 1, 1, 0, 4}}); // 4 x 100 m; event 2 stays 4 x 50 m
    ASSERT_EQ(runRg96(0, TIM_RG96_QUANTUM, 1, "steu_tab.asc"), 1);
    EXPECT_EQ(exported("steu_tab.asc"), crlf({"001 4x100 8Freistil     F " + kNoRecordTimes,
                                              "002  4x50 4Brust        M " + kNoRecordTimes}));
    // The same meet in a format that prints the leg alone, 100 and 50, while the pool lengths
    // still count the whole relay.
    ASSERT_EQ(runRg96(0, TIM_RG96_COLORADO, 1, "steu_tab.asc"), 1);
    EXPECT_EQ(exported("steu_tab.asc"), crlf({"001   100 8Freistil     F" + kNoRecordTimes,
                                              "002    50 4Brust        M" + kNoRecordTimes}));
}

TEST_F(TimingExport, SessionChoiceAndLanesFromZero)
{
    // Event 2 moves to session 2.
    const int s = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, -1, nullptr);
    // The changed session is written straight into the event's row, so the event list has to be
    // released before the export reads it.
    ASSERT_GE(s, 0);
    (void)dbWriteNumber(s, 2, WK_ABS, 2);
    tableClose(s);
    evlRelease();
    // With this setting the first lane counts as 0, which is why lane 1 appears as " 0" in the
    // heat file below.
    ASSERT_EQ(meetSetValue(MS_LANE0_FIRST, 1), 1);

    ASSERT_EQ(runRg96(1, TIM_RG96_SWIM, 1, "steuer.txt"), 1);
    // The control file lists the meet's events; heat files only session 1's.
    EXPECT_EQ(exportedNames(),
              (std::set<std::string>{"steuer.txt", "00001001.nam", "00001002.nam"}));
    EXPECT_EQ(crlfCount(exported("steuer.txt")), 2);
    // Two places of lane number and the six bytes of the name make the 8.
    EXPECT_EQ(exported("00001002.nam").substr(0, 8), " 0Müller");

    ASSERT_EQ(runRg96(2, TIM_RG96_SWIM, 1, "steuer.txt"), 1);
    // The files of session 1 still lie in the folder, so the test looks for the one new name
    // instead of comparing the set.
    EXPECT_TRUE(exportedNames().count("00002001.nam"));
    // The folder is cleared so that the files of both sessions can come only from the next run,
    // where session 0 stands for the whole meet.
    std::filesystem::remove_all(hostPath(exportFolder().c_str()));
    ASSERT_EQ(runRg96(0, TIM_RG96_SWIM, 1, "steuer.txt"), 1);
    EXPECT_EQ(exportedNames(), (std::set<std::string>{"steuer.txt", "00001001.nam", "00001002.nam",
                                                      "00002001.nam"}));
}

TEST_F(TimingExport, DosWritesTheOemCodePageAnsiCodePage1252)
{
    ASSERT_EQ(runRg96(0, TIM_RG96_WAVE, 0, "steuer.txt"), 1);
    // The first line is 45 characters and its CR LF two more; the gender starts at column 37 of
    // the second line. In the heat file the name follows the two places of the lane number. The
    // OEM bytes are 0x84 for ä and 0x81 for ü, against 0xE4 and 0xFC in code page 1252.
    EXPECT_EQ(exported("steuer.txt").substr(45 + 2 + 37, 8), "m\x84nnlich");
    EXPECT_EQ(exported("00001002.nam").substr(2, 6), "M\x81ller");
    ASSERT_EQ(runRg96(0, TIM_RG96_WAVE, 1, "steuer.txt"), 1);
    EXPECT_EQ(exported("steuer.txt").substr(45 + 2 + 37, 8), "m\xe4nnlich");
    EXPECT_EQ(exported("00001002.nam").substr(2, 6), "M\xfcller");
}

TEST_F(TimingExport, CancelWritesNothingNotEvenIntoTheLastFolder)
{
    // The folder exists and is remembered as the last one used, so an export that ignored the
    // cancelling would have a place to write to and would be caught.
    std::filesystem::create_directories(hostPath(exportFolder().c_str()));
    ASSERT_EQ(regCreateTree(), 1);
    ASSERT_GT(pathRememberFolder(kTimExportFolderKind, (exportFolder() + "\\").c_str(), 1), 0);
    // A null answer stands for a cancelled dialog. Each export takes one answer from the queue, so
    // the second is queued separately.
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    EXPECT_EQ(timExportRg96(nullptr, 0, TIM_RG96_COLORADO, 1), 0);
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    EXPECT_EQ(timExportSiblingLists(nullptr, 0), 0);
    EXPECT_EQ(exportedNames(), std::set<std::string>{});
    // The dialog opened in the folder used last, with the format's name.
    const auto& calls = fileDialogDoubleCalls();
    // The count is asserted before the entries are read, because the indexing below would run past
    // the end of a shorter list.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].file, "steu_tab.asc");
    EXPECT_EQ(calls[1].file, "events.ini");
    EXPECT_EQ(calls[0].folder, exportFolder() + "\\");
    EXPECT_TRUE(uiDoubleCalls("msgBox").empty());
}

// Both exports must notice by themselves that there is nothing to write. No dialog answer is
// queued, and the empty list of dialog calls shows that the refusal came first.
TEST_F(TimingExport, SessionWithoutSeededHeatsIsRefusedBeforeTheDialog)
{
    // Only rows without a heat or lane: nothing is seeded.
    dbDeleteTableFiles(TBL_WR, "1");
    // SetUp has seeded real heats for both events, so their tables go before the new rows are
    // written.
    dbDeleteTableFiles(TBL_WR, "2");
    // These are a swimmer without heat and lane, a header row with a clock time but no swimmer,
    // and below them a row under 9990, which does not count as a heat.
    heats("1", {{0, 0, 1, 10, 0}, {1, 0, 0, 0, kClock905}});
    heats("2", {{9990, 1, 2, 20, 0}});
    EXPECT_EQ(timExportRg96(nullptr, 0, TIM_RG96_SWIM, 1), 0);
    EXPECT_EQ(timExportSiblingLists(nullptr, 1), 0);
    const auto boxes = uiDoubleCalls("msgBox");
    ASSERT_EQ(boxes.size(), 2u);
    for (const UiCall& box : boxes)
        EXPECT_EQ(box.textId, 18290);
    EXPECT_TRUE(fileDialogDoubleCalls().empty());
    EXPECT_EQ(exportedNames(), std::set<std::string>{});
}

TEST_F(TimingExport, NumbersThatDoNotFitTheFileNamesAreRefused)
{
    // Heat 100 has no place in "%03d%02d.nam"; the NAM names take it.
    heats("2", {{100, 0, 0, 0, 0}, {100, 1, 2, 20, 0}});
    // Three digits for the event and two for the heat end at heat 99. The message has to name the
    // event and the heat, so the user knows which one stands in the way.
    EXPECT_EQ(timExportRg96(nullptr, 0, TIM_RG96_ARES, 1), 0);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 18291);
    EXPECT_NE(boxes[0].text.find("Wettkampf 2, Lauf 100"), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(fileDialogDoubleCalls().empty());
    // The same meet passes in a format with five digits for the event and three for the heat:
    // event 2, heat 100 becomes 00002100.nam.
    ASSERT_EQ(runRg96(0, TIM_RG96_SWIM, 1, "steuer.txt"), 1);
    EXPECT_TRUE(exportedNames().count("00002100.nam"));
}

TEST_F(TimingExport, FileThatCannotBeWrittenIsReported)
{
    // The second heat file's working file cannot be made: a folder of its name.
    std::filesystem::create_directories(hostPath((exportFolder() + "\\00102.nam.new").c_str()));
    // Heat files are written first under a working name ending in ".new". The folder of that name
    // blocks this step for event 1, heat 2, after heat 1 has had its turn.
    EXPECT_EQ(runRg96(0, TIM_RG96_COLORADO, 1, "steu_tab.asc"), 0);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 23552);
    EXPECT_NE(boxes[0].text.find("00102.nam"), std::string::npos);
    // The final name must not appear when its working file failed, so no half-written heat file is
    // left under it.
    EXPECT_FALSE(exportedNames().count("00102.nam"));
    EXPECT_FALSE(exportedNames().count("00201.nam")); // the export stopped there
}

// The fields are separated by semicolons, so the one in "Bea Klein; Jr" has to come out as a
// comma. ER is marked as not shown and must be missing from both kinds of file. The DR time is
// more than an hour and checks the form "1h01:04,00".
TEST_F(TimingExport, SiblingListsWithRecordsHeatsAndLanes)
{
    recordTypes({{"WR", "Weltrekord", "1"},
                 {"JEM", "Jugendeuropameisterschaft", "1"},
                 {"DR", "Deutscher Rekord", "1"},
                 {"ER", "Europarekord", "0"}});
    records({{"WR", 0, 623400, "Anna Schnell", "SC Wasser", "Rom", "12.05.2024", "29,50;1:02,34"},
             {"WR", 12, 700000, "Bea Klein; Jr", "", "", "", ""},
             {"JEM", 0, 680000, "Jule", "", "", "", ""},
             {"DR", 0, 36000000 + 640000, "Cara Blau", "SG Süd", "Berlin", "01.06.2023", ""},
             {"ER", 0, 630000, "Eva", "", "", "", ""}});
    // 3: rows without a lane; 4: a single row.
    events({{"1", 100, 1, 1}, {"2", 50, 3, 2, 1, 0, 4}, {"3", 50, 2, 1}, {"4", 50, 2, 2}});
    // Event 3 has entries but no heat or lane, event 4 one row without a header. Event 3 still
    // gets its file, with Heats=-1 and no heat section; event 4 is listed in events.ini but gets
    // no file.
    heats("3", {{0, 0, 1, 10, 0}, {0, 0, 2, 11, 0}});
    heats("4", {{1, 1, 1, 10, 0}});

    ASSERT_EQ(runSibling(1), 1);
    // An event's line gives its session, date, number, relay size, length, stroke and gender, then
    // the pool lengths: 4 x 50 m is 8. The record times follow as pairs of type and time; the WR
    // for age 12 is left out here and appears in n001.ini alone.
    EXPECT_EQ(exported("events.ini"),
              crlf({"[EVENTS]", "Count=4",
                    "E1=1;14.03.2026;1;0;100;F;F;E;4;WR;1:02,34;JEM;1:08,00;DR;1h01:04,00;",
                    "E2=1;14.03.2026;2;4;50;B;M;E;8;", "E3=1;14.03.2026;3;0;50;R;F;E;2;",
                    "E4=1;14.03.2026;4;0;50;R;M;E;2;"}));
    // The record numbers may have gaps: JEM uses up number 3 without a line, and DR stays Record4.
    // A Split line carries its record's number and starts with the count of times. Withdrawn and
    // empty lanes stand as a bare "L2=", while a lane without a row has no line, as in heat 2.
    EXPECT_EQ(exported("n001.ini"),
              crlf({"[INFO]",
                    "WkNr=1",
                    "Title=100 m Freistil weiblich ",
                    "Definition=1;14.03.2026;1;0;100;F;F;E;4;",
                    "Lanes=4",
                    "Heats=2",
                    "Record1=WR;1:02,34;Weltrekord;Anna Schnell;SC Wasser;Rom;12.05.2024",
                    "Split1=2;29,50;1:02,34;",
                    "Record2=WR;1:10,00;Weltrekord;Bea Klein, Jr;;;",
                    "Record4=DR;1h01:04,00;Deutscher Rekord;Cara Blau;SG Süd;Berlin;01.06.2023",
                    "",
                    "[HEAT001]",
                    "Time=09:05",
                    "L1=Meier;Anna;2010;SV Nord Kiel;SV Nord Kiel;;1:02,34;Anna Meier;",
                    "L2=",
                    "L3=",
                    "L4=Oberhauser-Wiesenthal;" + kLongFirst +
                        ";2010;SV Nord Kiel;SV Nord Kiel;;1:10,00;M. Oberhauser-Wiese.;",
                    "",
                    "[HEAT002]",
                    "Time=09:10",
                    "L1=Müller;Ida Maria;2010;SV Nord Kiel;SV Nord Kiel;;1:05,00;Ida Maria "
                    "Müller;"}));
    EXPECT_EQ(exported("n002.ini"), crlf({"[INFO]", "WkNr=2", "Title=4*50 m Brust männlich ",
                                          "Definition=1;14.03.2026;2;4;50;B;M;E;8;", "Lanes=4",
                                          "Heats=1", "", "[HEAT001]", "Time=09:10",
                                          "L2=Staffel;I;2010;" + kLongClub + ";" + kLongClub +
                                              ";;2:00,00;Schwimmgemeinsc. (I);"}));
    EXPECT_EQ(exported("n003.ini"),
              crlf({"[INFO]", "WkNr=3", "Title=50 m Rücken weiblich ",
                    "Definition=1;14.03.2026;3;0;50;R;F;E;2;", "Lanes=4", "Heats=-1", ""}));
    EXPECT_EQ(exportedNames(),
              (std::set<std::string>{"events.ini", "n001.ini", "n002.ini", "n003.ini"}));
}

// The names are chosen around the limits. A swimmer's text has 20 characters at most, and a
// relay's club name 16 before the team number is added in brackets.
TEST_F(TimingExport, LaneShortText)
{
    persons({{1, 1, "Zehnbuchst", "Elfbuchstab"},
             {2, 1, "Achtzehnbuchstaben", "Eva"},
             {3, 1, "Meier", "Anna "},
             {4, 1, "Staffel", "II."}});
    clubs({{1, "SV Nord Kiel"}, {2, "Sechzehnbuchstab"}, {3, "Siebzehnbuchstabe"}});
    auto text = [](int32_t club, int32_t person, int relay) {
        // The buffer is larger than the limits, so the cuts seen in the next checks come from the
        // shortening rules and not from its size.
        char buffer[64] = "";
        const int n = timLaneShortText(club, person, relay, buffer, sizeof buffer);
        EXPECT_EQ(n, static_cast<int>(std::strlen(buffer)));
        return std::string(buffer);
    };
    // The two names would need 11 + 1 + 10 = 22 characters. The first name gives way: 8 letters, a
    // point, a blank and the 10 letters of the last name make 20.
    EXPECT_EQ(text(1, 1, 0), "Elfbuchs. Zehnbuchst");
    // The last name of 18 letters leaves no room even with the first name cut to its initial, so
    // it is cut too: 3 + 16 letters + the point make 20.
    EXPECT_EQ(text(1, 2, 0), "E. Achtzehnbuchstab.");
    // The stored first name ends in a blank, which must not double the one between the names.
    EXPECT_EQ(text(1, 3, 0), "Anna Meier");
    // A club of 16 letters stays whole, and the point after the team number is dropped. The next
    // club has 17 and is cut to 15 letters and a point.
    EXPECT_EQ(text(2, 4, 1), "Sechzehnbuchstab (II)");
    EXPECT_EQ(text(3, 4, 1), "Siebzehnbuchsta. (II)");
    folder.write("tavena.ini", "[Base]\r\nTVnv=1\r\n");
    // With TVnv at 1 the last name comes first, followed by a comma. The limit of 20 stays: 10 + 2
    // + 7 letters + the point.
    timSetSettingsPath((folder / "tavena.ini").c_str());
    EXPECT_EQ(text(1, 1, 0), "Zehnbuchst, Elfbuch.");
    EXPECT_EQ(text(1, 3, 0), "Meier, Anna");
    char small[6] = "";
    // The buffer holds five characters and the closing zero. The result is the length actually
    // written, not the 11 characters of "Meier, Anna".
    EXPECT_EQ(timLaneShortText(1, 3, 0, small, sizeof small), 5);
    EXPECT_STREQ(small, "Meier");
}

} // namespace
