// The Lenex record list import: the rows of a list's types, ages, strokes,
// dates and sport classes as they reach the record tables and the kinds
// table; a type whose lists have and lack age groups keeps all its rows;
// a failed write keeps the old table; types that cannot be file names are
// refused, and so are types whose table another type of the file or of an
// earlier file has; a file without records is told; relay holders and
// umlauts; and the real record list of the
// shared data giving as many records per type as a plain count of its text
// finds.
#include "db/dbf/dbffaultvfs.h"
#include "db/dbf/dbffile.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/runtables.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "exchange/lenex/lenexfile.h"
#include "exchange/lenex/lenexrecords.h"
#include "tests/db/meet_test_util.h"
#include "tests/exchange/entries/failure_boxes.h"
#include "tests/support/file_tree.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace {

#ifdef TV_TEST_DATA_DIR
const std::string kLenexDir = std::string(TV_TEST_DATA_DIR) + "/lenex";
#else
const std::string kLenexDir;
#endif

// A record file with these RECORDLIST elements.
std::string recordFile(const std::string& lists)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LENEX version=\"3.0\"><RECORDLISTS>" +
           lists + "</RECORDLISTS></LENEX>\r\n";
}

// A RECORDLIST with attributes, an optional AGEGROUP and its RECORDs.
std::string recordList(const std::string& attributes, const std::string& ages,
                       const std::string& records)
{
    return "<RECORDLIST " + attributes + ">" + (ages.empty() ? "" : "<AGEGROUP " + ages + "/>") +
           "<RECORDS>" + records + "</RECORDS></RECORDLIST>";
}

// A RECORD of an athlete.
std::string record(const std::string& time, int distance, const std::string& stroke,
                   const std::string& last = "Kurz", const std::string& date = "2019-07-14",
                   int relayCount = 1)
{
    return "<RECORD swimtime=\"" + time + "\"><SWIMSTYLE distance=\"" + std::to_string(distance) +
           "\" relaycount=\"" + std::to_string(relayCount) + "\" stroke=\"" + stroke +
           "\"/><MEETINFO city=\"Ulm\" date=\"" + date +
           "\" nation=\"GER\"/><ATHLETE firstname=\"Lena\" lastname=\"" + last +
           "\" gender=\"F\" birthdate=\"2008-03-01\" nation=\"GER\"><CLUB name=\"SV Nord\"/>"
           "</ATHLETE></RECORD>";
}

// One stored record in a comparable form.
struct Stored {
    std::string type;
    int32_t age;
    int32_t course;
    std::string sex;
    int32_t relay, length;
    std::string stroke;
    int32_t time;
    std::string name;
    int32_t year;
    std::string team, nation, date, town;
    bool operator==(const Stored&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Stored& s)
{
    return out << s.type << "/" << s.age << "/" << s.course << "/" << s.sex << "/" << s.relay << "/"
               << s.length << "/" << s.stroke << "/" << s.time << "/" << s.name << "/" << s.year
               << "/" << s.team << "/" << s.nation << "/" << s.date << "/" << s.town;
}

class LenexRecords : public MeetFolderTest {
  protected:
    // Imports the text as a ".lef" file of the meet folder.
    int import(const std::string& text)
    {
        folder.write("records.lef", text);
        return lenexImportRecords((folder / "records.lef").c_str());
    }

    static std::vector<Stored> records(int code, const char* type)
    {
        std::vector<Stored> out;
        if (!dbTableExists(code, type))
            return out;
        const int s = dbOpenTable(code, DB_OPEN_ONLY, 0, type);
        EXPECT_GE(s, 0);
        for (int32_t n = 1; n <= dbRecordCount(s); ++n) {
            EXPECT_EQ(dbGetNumber(s, n, REC_INDEX), n);
            out.push_back(
                {text(s, n, REC_TYPE), dbGetNumber(s, n, REC_AGE), dbGetNumber(s, n, REC_LANE),
                 text(s, n, REC_GENDER), dbGetNumber(s, n, REC_RELAY),
                 dbGetNumber(s, n, REC_LENGTH), text(s, n, REC_STROKE), dbGetNumber(s, n, REC_TIME),
                 text(s, n, REC_NAME), dbGetNumber(s, n, REC_BIRTH_YEAR), text(s, n, REC_TEAM),
                 text(s, n, REC_NATION), text(s, n, REC_DATE), text(s, n, REC_TOWN)});
        }
        tableClose(s);
        return out;
    }
    static int32_t recordCount(int code, const char* type)
    {
        return static_cast<int32_t>(records(code, type).size());
    }

    // The kinds table as "info/text/nation/type" rows.
    static std::vector<std::string> kinds()
    {
        std::vector<std::string> out;
        const int s = dbOpenTable(TBL_RECTYP, DB_OPEN_ONLY, 0, nullptr);
        if (s < 0)
            return out;
        for (int32_t n = 1; n <= dbRecordCount(s); ++n)
            out.push_back(std::to_string(dbGetNumber(s, n, RECD_INDEX)) + "/" +
                          text(s, n, RECD_INFO) + "/" + text(s, n, RECD_TEXT) + "/" +
                          text(s, n, RECD_NATION) + "/" +
                          std::to_string(dbGetNumber(s, n, RECD_TYPE)));
        tableClose(s);
        return out;
    }
};

TEST_F(LenexRecords, AListOfTheFederationWithoutAgeGroupIsTheNationalRecords)
{
    ASSERT_EQ(import(recordFile(recordList(
                  "type=\"GER\" gender=\"F\" name=\"Deutsche Rekorde\" course=\"LCM\"", "",
                  record("00:00:53.61", 100, "FREE") + record("00:02:01.00", 200, "IMRELAY") +
                      record("00:00:30.00", 50, "fly", "Ohne", "14.07.2019")))),
              1);
    EXPECT_EQ(kinds(), std::vector<std::string>{"1/DR/Deutsche Rekorde/GER/1"});
    const std::vector<Stored> expected = {
        {"DR", 0, 50, "W", 0, 100, "F", 536100, "Lena Kurz", 2008, "SV Nord", "GER", "14.07.2019",
         "Ulm"},
        {"DR", 0, 50, "W", 0, 50, "S", 300000, "Lena Ohne", 2008, "SV Nord", "GER", "  .  .",
         "Ulm"}, // no date
        {"DR", 0, 50, "W", 0, 200, "X", 1210000, "Lena Kurz", 2008, "SV Nord", "GER", "14.07.2019",
         "Ulm"},
    };
    EXPECT_EQ(records(TBL_REC, "DR"), expected);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
}

TEST_F(LenexRecords, AgeGroupsMastersAndRelaysGiveTheirAges)
{
    struct Case {
        std::string type, ages;
        int relayCount;
        std::string key;
        std::vector<int32_t> stored;
    };
    const std::vector<Case> cases = {
        {"", "agemin=\"10\" agemax=\"12\"", 1, "AKR", {10, 11, 12}},
        {"", "agemin=\"12\" agemax=\"10\"", 1, "AKR", {10, 11, 12}}, // exchanged
        {"", "agemin=\"25\" agemax=\"29\"", 1, "MAS", {25}},
        {"GER", "agemin=\"25\" agemax=\"29\"", 1, "MAS", {25}},
        {"GER", "agemin=\"14\" agemax=\"14\"", 1, "AKR", {14}},
        {"", "agemin=\"-1\" agemax=\"-1\"", 1, "REC", {0}},
        {"", "agemin=\"80\" agemax=\"99\"", 4, "MAS", {20}}, // 80 by the four swimmers
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type + " " + c.ages);
        dbDeleteTableFiles(TBL_REC_SHORT, c.key.c_str());
        dbDeleteTableFiles(TBL_RECTYP, nullptr);
        ASSERT_EQ(import(recordFile(recordList(
                      "type=\"" + c.type + "\" gender=\"M\" name=\"Liste\" course=\"SCM\"", c.ages,
                      record("00:01:00.00", 100, "BREAST", "Kurz", "2019-07-14", c.relayCount)))),
                  1);
        // Age groups and masters go to the short tables.
        const int code = c.key == "REC" ? TBL_REC : TBL_REC_SHORT;
        const std::vector<Stored> got = records(code, c.key.c_str());
        std::vector<int32_t> ages;
        for (const Stored& s : got) {
            ages.push_back(s.age);
            EXPECT_EQ(s.course, 25);
            EXPECT_EQ(s.sex, "M");
            EXPECT_EQ(s.relay, c.relayCount > 1 ? c.relayCount : 0);
        }
        EXPECT_EQ(ages, c.stored);
        EXPECT_EQ(kinds().size(), 1u);
    }
}

TEST_F(LenexRecords, DisabledSportListsGetEveryClass)
{
    const auto list = [](int handicap, const std::string& records) {
        return recordList("type=\"DBS\" gender=\"M\" name=\"DBS\" course=\"SCM\" handicap=\"" +
                              std::to_string(handicap) + "\"",
                          "", records);
    };
    ASSERT_EQ(import(recordFile(list(5, record("00:00:40.00", 50, "FREE")) +
                                list(3, record("00:00:45.00", 50, "FREE")) +
                                list(16, record("00:01:40.00", 100, "BACK")))),
              1);
    std::map<int32_t, std::vector<int32_t>> classes; // by distance: class, or -class for fillers
    for (const Stored& s : records(TBL_REC_SHORT, "DBS"))
        classes[s.length].push_back(s.time > 0 ? s.age : -s.age);
    EXPECT_EQ(classes[50], (std::vector<int32_t>{-1, -2, 3, -4, 5, -6, -7, -8, -9, -10, -11, -12,
                                                 -13, -14, -15, -16, -17}));
    EXPECT_EQ(classes[100], (std::vector<int32_t>{-1, -2, -3, -4, -5, -6, -7, -8, -9, -10, -11, -12,
                                                  -13, -14, 15, -16, -17}));
    EXPECT_EQ(kinds(), std::vector<std::string>{"1/DBS/DBS//4"});
}

// Lists of one type with and without age group used to leave only the rows
// after the type's last change between the two.
TEST_F(LenexRecords, ATypeWithAndWithoutAgeGroupsKeepsAllItsRows)
{
    const std::string lists =
        recordList("type=\"SUI.JCR\" gender=\"M\" name=\"Junior\" course=\"LCM\"",
                   "agemin=\"-1\" agemax=\"12\"",
                   record("00:01:00.00", 100, "FREE") + record("00:01:10.00", 100, "BACK")) +
        recordList("type=\"SUI.JCR\" gender=\"M\" name=\"Junior\" course=\"LCM\"",
                   "agemin=\"13\" agemax=\"13\"",
                   record("00:00:58.00", 100, "FREE") + record("00:01:08.00", 100, "BACK")) +
        recordList("type=\"SUI.JCR\" gender=\"M\" name=\"Junior\" course=\"LCM\"",
                   "agemin=\"14\" agemax=\"15\"", record("00:00:56.00", 100, "FREE"));
    ASSERT_EQ(import(recordFile(lists)), 1);
    std::vector<std::string> got;
    for (const Stored& s : records(TBL_REC_SHORT, "SUIJC"))
        got.push_back(s.stroke + std::to_string(s.age) + "=" + std::to_string(s.time / 10000));
    EXPECT_EQ(got,
              (std::vector<std::string>{"F0=60", "F13=58", "F14=56", "F15=56", "R0=70", "R13=68"}));
    EXPECT_EQ(kinds(), std::vector<std::string>{"1/SUIJC/Junior//2"});
}

TEST_F(LenexRecords, TypesThatCannotBeFileNamesAreRefused)
{
    for (const char* type : {"..\\..\\x", "a/b", "C:", "x*", "\xc3\xa4", "...", "a|b"}) {
        SCOPED_TRACE(type);
        uiDoubleReset();
        ASSERT_EQ(import(recordFile(
                      recordList("type=\"" + std::string(type) + "\" gender=\"M\" name=\"Böse\"",
                                 "", record("00:01:00.00", 100, "FREE")) +
                      recordList("type=\"WR\" gender=\"M\" name=\"Welt\"", "",
                                 record("00:00:46.00", 100, "FREE")))),
                  1);
        const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].textId, 23640);
        EXPECT_EQ(kinds(), std::vector<std::string>{"1/WR/Welt//1"});
        EXPECT_EQ(recordCount(TBL_REC, "WR"), 1);
    }
    // Letters and digits with separators left out; capitals; at most five.
    EXPECT_EQ(lenexRecordTypeKey("sui.jcr"), "SUIJC");
    EXPECT_EQ(lenexRecordTypeKey("LRK 2"), "LRK2");
    EXPECT_EQ(lenexRecordTypeKey("A+B"), "");
    EXPECT_EQ(lenexRecordTypeKey(""), "");
    // Nothing beside the meet folder.
    EXPECT_FALSE(folder.exists("..\\x.dbf"));
}

// Two types of one file that agree in the key's width would share one
// table: the first keeps it, the second is refused with a message naming
// both as the file spells them; the same type spelt otherwise is the same
// type.
TEST_F(LenexRecords, ASecondTypeOfTheSameKeyIsRefused)
{
    ASSERT_EQ(
        import(recordFile(
            recordList("type=\"SUI.JCR\" gender=\"M\" name=\"Junioren\"", "",
                       record("00:01:00.00", 100, "FREE")) +
            recordList("type=\"SUI.JCE\" gender=\"M\" name=\"Junioren Europa\"", "",
                       record("00:00:59.00", 100, "FREE") + record("00:01:59.00", 200, "FREE")) +
            recordList("type=\"sui-jcr\" gender=\"F\" name=\"Junioren\"", "",
                       record("00:01:05.00", 100, "FREE")))),
        1);
    const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 23653);
    EXPECT_NE(boxes[0].text.find("'SUI.JCE'"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("'SUI.JCR'"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(kinds(), std::vector<std::string>{"1/SUIJC/Junioren//1"});
    const std::vector<Stored> stored = records(TBL_REC, "SUIJC");
    ASSERT_EQ(stored.size(), 2u);
    EXPECT_EQ(stored[0].time, 600000); // "M" before "W", as the rows are sorted
    EXPECT_EQ(stored[1].time, 650000);
    EXPECT_EQ(lenexRecordTypeName("sui.jce"), "SUIJCE");
}

// The same holds for a type of a later file: it never takes the table of
// the type imported before, and the message names both types as their
// files spell them ("LSV.MASTERS" was named "LSVMASTERS"); the same type
// again replaces its records. A kinds row whose type the meet does not
// keep yet (typed in, or imported before) counts as the same type and
// keeps the type from then on; a type kept without its separators (by an
// earlier version) is still the same type.
TEST_F(LenexRecords, ALaterFileOfAnotherTypeOfTheSameKeyIsRefused)
{
    const auto list = [](const char* type, const char* name, const char* time) {
        return recordFile(
            recordList("type=\"" + std::string(type) + "\" gender=\"M\" name=\"" + name + "\"", "",
                       record(time, 100, "FREE")));
    };
    ASSERT_EQ(import(list("SUI.JCR", "Junioren", "00:01:00.00")), 1);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());

    ASSERT_EQ(import(list("SUI.JCE", "Junioren Europa", "00:00:59.00")), 1);
    std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 23656);
    EXPECT_NE(boxes[0].text.find("'SUI.JCE'"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("'SUI.JCR'"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(kinds(), std::vector<std::string>{"1/SUIJC/Junioren//1"});
    ASSERT_EQ(recordCount(TBL_REC, "SUIJC"), 1);
    EXPECT_EQ(records(TBL_REC, "SUIJC")[0].time, 600000);

    uiDoubleReset();
    ASSERT_EQ(import(list("sui-jcr", "Junioren", "00:00:58.00")), 1);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
    EXPECT_EQ(kinds(), std::vector<std::string>{"1/SUIJC/Junioren//1"});
    ASSERT_EQ(recordCount(TBL_REC, "SUIJC"), 1);
    EXPECT_EQ(records(TBL_REC, "SUIJC")[0].time, 580000);

    // The type as an earlier version kept it, without its separators: it
    // is named so, and still the same type.
    ASSERT_EQ(meetSetText(1, 'R', "SUIJCR"), 1);
    ASSERT_EQ(import(list("SUI.JCE", "Junioren Europa", "00:00:59.00")), 1);
    boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("'SUIJCR'"), std::string::npos) << boxes[0].text;
    uiDoubleReset();
    ASSERT_EQ(import(list("SUI.JCR", "Junioren", "00:00:57.50")), 1);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
    EXPECT_EQ(records(TBL_REC, "SUIJC")[0].time, 575000);

    // A kinds row without a kept name.
    const int s = dbOpenTable(TBL_RECTYP, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    ASSERT_EQ(dbWriteNumber(s, 2, RECD_INDEX, 2), 2);
    ASSERT_EQ(dbWriteText(s, 2, RECD_INFO, "MASTE"), 2);
    tableClose(s);
    ASSERT_EQ(import(list("Masters.Europe", "Masters", "00:00:57.00")), 1);
    ASSERT_EQ(import(list("MASTERS.WORLD", "Masters", "00:00:56.00")), 1);
    boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 23656);
    EXPECT_NE(boxes[0].text.find("'Masters.Europe'"), std::string::npos) << boxes[0].text;
    ASSERT_EQ(recordCount(TBL_REC, "MASTE"), 1);
    EXPECT_EQ(records(TBL_REC, "MASTE")[0].time, 570000);

    uiDoubleReset();
    // A masters type and a later one of the same first five.
    ASSERT_EQ(import(list("LSV.MASTERS", "Masters", "00:00:58.00")), 1);
    ASSERT_EQ(import(list("LSV.MASTERS.OPEN", "Masters offen", "00:00:57.00")), 1);
    boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 23656);
    EXPECT_NE(boxes[0].text.find("'LSV.MASTERS.OPEN'"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("'LSV.MASTERS'"), std::string::npos) << boxes[0].text;
}

TEST_F(LenexRecords, RelayHoldersAndUmlautsReachTheTable)
{
    const std::string relay =
        "<RECORD swimtime=\"00:03:44.23\"><SWIMSTYLE distance=\"100\" relaycount=\"4\" "
        "stroke=\"FREE\"/><MEETINFO city=\"Schaffhausen\" date=\"2006-07-16\" nation=\"SUI\"/>"
        "<RELAY><CLUB name=\"Red-Fish Neuch\xc3\xa2tel\" nation=\"SUI\"/><RELAYPOSITIONS>"
        "<RELAYPOSITION number=\"1\"><ATHLETE lastname=\"Jegerlehner\"/></RELAYPOSITION>"
        "</RELAYPOSITIONS></RELAY></RECORD>"
        "<RECORD swimtime=\"00:03:50.00\"><SWIMSTYLE distance=\"100\" relaycount=\"4\" "
        "stroke=\"MEDLEY\"/><RELAY><RELAYPOSITIONS>"
        "<RELAYPOSITION number=\"1\"><ATHLETE lastname=\"K\xc3\xa4ser\"/></RELAYPOSITION>"
        "<RELAYPOSITION number=\"2\"><ATHLETE lastname=\"Liess\"/></RELAYPOSITION>"
        "</RELAYPOSITIONS></RELAY></RECORD>";
    ASSERT_EQ(import(recordFile(
                  recordList("type=\"LR\" gender=\"M\" name=\"Landesrekorde\"", "", relay))),
              1);
    const std::vector<Stored> got = records(TBL_REC, "LR");
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].name, "Red-Fish Neuch\xe2tel");
    EXPECT_EQ(got[0].team, "Red-Fish Neuch\xe2tel");
    EXPECT_EQ(got[0].nation, "SUI");
    EXPECT_EQ(got[0].relay, 4);
    EXPECT_EQ(got[1].name, "K\xe4ser, Liess");
    EXPECT_EQ(got[1].team, "");
}

TEST_F(LenexRecords, AFailedWriteKeepsTheOldTable)
{
    expectBoxes = true;
    const std::string file = recordFile(
        recordList("type=\"WR\" gender=\"F\" name=\"Welt\"", "",
                   record("00:00:51.00", 100, "FREE") + record("00:00:25.00", 50, "FREE", "Neu")));
    ASSERT_EQ(import(recordFile(recordList("type=\"WR\" gender=\"F\" name=\"Welt\"", "",
                                           record("00:00:52.00", 100, "FREE", "Alt")))),
              1);
    const std::string before = folder.read("rec_WR.dbf");
    for (const bool persistent : {false, true}) {
        bool hit = true;
        for (int n = 1; hit && n < 200; ++n) {
            SCOPED_TRACE(std::to_string(n) + (persistent ? " persistent" : " once"));
            dbShutdown(0);
            CDbfFaultVfs fault(dbfHostVfs());
            dbSetFileSystem(&fault);
            dbInit(0, nullptr, folder.path().c_str());
            folder.write("records.lef", file);
            fault.failAt(n, persistent);
            const int imported = lenexImportRecords((folder / "records.lef").c_str());
            hit = fault.faultHit();
            dbShutdown(0);
            dbSetFileSystem(nullptr);
            dbInit(0, nullptr, folder.path().c_str());
            const bool told =
                !uiDoubleCalls("msgBoxFormat").empty() || !uiDoubleCalls("msgBoxText").empty();
            // Committed, but its tables could not all take their places: the
            // operator was told, the meet closed, and its opening finishes
            // the run.
            const bool closed = dbMeetClosedForList();
            if (closed) {
                EXPECT_EQ(imported, 0);
                EXPECT_TRUE(told);
                // The run's box is the last: nothing says after it that the
                // record table could not be written.
                EXPECT_EQ(uiDoubleCalls("msgBoxFormat").back().textId, 23575);
                (void)dbRemoveLeftovers();
                EXPECT_FALSE(dbMeetClosedForList());
            }
            std::vector<std::string> names;
            for (const Stored& s : records(TBL_REC, "WR"))
                names.push_back(s.name);
            if (names.size() == 1) {
                EXPECT_EQ(names, std::vector<std::string>{"Lena Alt"});
                EXPECT_TRUE(told);
            } else {
                EXPECT_EQ(names, (std::vector<std::string>{"Lena Neu", "Lena Kurz"}));
                EXPECT_EQ(imported, closed ? 0 : 1);
            }
            uiDoubleReset();
            (void)dbRemoveLeftovers(); // a run whose files could not be moved yet
            dbShutdown(0);
            folder.write("rec_WR.dbf", before);
            dbInit(0, nullptr, folder.path().c_str());
        }
        EXPECT_FALSE(hit);
    }
}

// The types of one file take their places together: whichever file
// operation fails, once, from then on or as on a full disk, the record
// tables and the kinds hold the file's records or those from before,
// never some of each, and an import that fails tells one box that names
// the cause (or the run's own when the meet closed for its next opening).
TEST_F(LenexRecords, TheTypesOfAFileAreTakenAllOrNone)
{
    expectBoxes = true;
    const auto file = [](const std::string& last, const std::string& more) {
        return recordFile(recordList("type=\"WR\" gender=\"F\" name=\"Welt\"", "",
                                     record("00:00:52.00", 100, "FREE", last)) +
                          recordList("type=\"ER\" gender=\"F\" name=\"Europa\"", "",
                                     record("00:00:53.00", 100, "FREE", last)) +
                          more);
    };
    ASSERT_EQ(import(file("Alt", "")), 1);
    const auto meet = [] {
        std::vector<std::string> out = kinds();
        for (const char* type : {"WR", "ER", "JR"})
            for (const Stored& s : records(TBL_REC, type))
                out.push_back(s.type + ": " + s.name);
        return out;
    };
    const std::vector<std::string> before = meet();
    const std::string host = hostPath(folder.path().c_str());
    folder.write("records.lef",
                 file("Neu", recordList("type=\"JR\" gender=\"F\" name=\"Jugend\"", "",
                                        record("00:00:58.00", 100, "FREE", "Neu"))));
    const auto start = readFileTree(host);
    const std::string path = (folder / "records.lef").c_str();
    ASSERT_EQ(lenexImportRecords(path.c_str()), 1);
    const std::vector<std::string> after = meet();
    ASSERT_NE(after, before);
    dbShutdown(0);
    restoreFileTree(host, start);
    dbInit(0, nullptr, folder.path().c_str());

    int imported = -1, closedRuns = 0;
    std::map<ImportFault, int> failed;
    importFaultLoop(
        folder.path(), [&] { imported = lenexImportRecords(path.c_str()); },
        [&](const ImportFaultOutcome& o) {
            if (imported == 1) {
                EXPECT_TRUE(o.shown.boxes.empty()) << o.shown.texts;
                EXPECT_EQ(meet(), after);
            } else if (o.closed) {
                ++closedRuns;
                EXPECT_EQ(imported, 0);
                o.shown.expectToldOnce(23575, o.mode == ImportFault::DiskFull, folder.path());
                EXPECT_EQ(meet(), after);
            } else {
                ++failed[o.mode];
                EXPECT_EQ(imported, 0);
                o.shown.expectToldOnce(23658, o.mode == ImportFault::DiskFull, folder.path());
                EXPECT_EQ(meet(), before);
            }
        });
    for (const ImportFault mode : kImportFaults)
        EXPECT_GT(failed[mode], 0) << importFaultName(mode);
    EXPECT_GT(closedRuns, 0);
}

TEST_F(LenexRecords, FilesWithoutRecordsChangeNothing)
{
    // A Lenex file without records, or none that can be taken, is told.
    EXPECT_EQ(import(recordFile("")), 0);
    EXPECT_EQ(
        import(recordFile(recordList("type=\"WR\"", "", "<RECORD swimtime=\"00:01:00.00\"/>"))),
        1); // a RECORD without swim style is left out
    const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].textId, 23657);
    EXPECT_NE(boxes[0].text.find("records.lef"), std::string::npos) << boxes[0].text;
    EXPECT_EQ(boxes[1].textId, 23657);
    EXPECT_EQ(import("no Lenex"), 0);
    EXPECT_TRUE(kinds().empty());
    EXPECT_FALSE(dbTableExists(TBL_REC, "WR"));
}

// The records a plain reading of the file's text expects per type key: each
// RECORD of a list once per age of its group (agemin to agemax when agemin is
// 1 to 19), once otherwise.
// The value of name="..." inside the tag that begins at start; "" when none.
std::string tagValue(const std::string& text, size_t start, const std::string& name)
{
    const size_t end = text.find('>', start);
    const size_t at = text.find(" " + name + "=\"", start);
    if (start == std::string::npos || at == std::string::npos || at > end)
        return {};
    const size_t value = at + name.size() + 3;
    return text.substr(value, text.find('"', value) - value);
}

std::map<std::string, int32_t> expectedCounts(const std::string& text)
{
    std::map<std::string, int32_t> counts;
    for (size_t start = text.find("<RECORDLIST "); start != std::string::npos;
         start = text.find("<RECORDLIST ", start + 1)) {
        const std::string list = text.substr(start, text.find("</RECORDLIST>", start) - start);
        std::string type;
        for (const char c : tagValue(list, 0, "type"))
            if (std::isalnum(static_cast<unsigned char>(c)))
                type += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        type = type.substr(0, 5);
        int32_t per = 1;
        const size_t group = list.find("<AGEGROUP ");
        if (group != std::string::npos) {
            const int32_t min = std::stoi(tagValue(list, group, "agemin"));
            const int32_t max = std::stoi(tagValue(list, group, "agemax"));
            if (min > 0 && min < 20)
                per = max - min + 1;
        }
        int32_t n = 0;
        for (size_t p = list.find("<RECORD "); p != std::string::npos;
             p = list.find("<RECORD ", p + 1))
            ++n;
        counts[type] += n * per;
    }
    return counts;
}

TEST_F(LenexRecords, TheRealRecordListGivesTheRecordsItHolds)
{
    const std::string lef = kLenexDir + "/lenex-java_example-records.lef";
    std::string text;
    if (!lenexReadText(lef.c_str(), &text))
        GTEST_SKIP() << "no real record list in " << kLenexDir;
    const std::map<std::string, int32_t> expected = expectedCounts(text);
    ASSERT_EQ(expected.size(), 1u);
    for (const char* name : {"lenex-java_example-records.lef", "lenex-java_example-records.lxf"}) {
        SCOPED_TRACE(name);
        dbDeleteTableFiles(TBL_REC_SHORT, "SUIJC");
        ASSERT_EQ(lenexImportRecords((kLenexDir + "/" + name).c_str()), 1);
        for (const auto& [type, count] : expected)
            EXPECT_EQ(recordCount(TBL_REC_SHORT, type.c_str()), count) << type;
        EXPECT_EQ(kinds(), std::vector<std::string>{
                               "1/SUIJC/Swiss Junior Championship Record//2"}); // RecdText: 32
    }
    // A holder with an accent, decoded from UTF-8.
    bool found = false;
    for (const Stored& s : records(TBL_REC_SHORT, "SUIJC"))
        found = found || s.team == "Gen\xe8ve Natation 1885";
    EXPECT_TRUE(found);
}

} // namespace
