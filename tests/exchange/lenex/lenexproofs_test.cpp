// The Lenex entry-time proof import: which entries take a proven time (none
// yet, a better or an equal one; the better of two proofs; clubs in any
// letter case), proofs that match no entry and proven times slower than the
// entry time counted and shown, the points field left alone outside the
// disabled-sport mode, and the menu command asking for the file.
#include "base/seams/filedialog.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/runtables.h"
#include "db/tablefields.h"
#include "db/upgrade.h"
#include "engine/points/pointsformula.h"
#include "exchange/entries/entryimport.h"
#include "exchange/lenex/lenexentries.h"
#include "exchange/lenex/lenexfile.h"
#include "exchange/lenex/lenexproofs.h"
#include "exchange/lenex/lenexrecords.h"
#include "tests/exchange/dsv_fixture.h"
#include "tests/exchange/entries/failure_boxes.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

struct Entry {
    int32_t club, person;
    std::string event;
    int32_t time, proof;
};

// A proof: club name, athlete id, event id, qualification time ("" for an
// ENTRY without MEETINFO).
struct Proof {
    std::string club;
    int32_t athlete;
    int32_t eventId;
    std::string time;
};

// The answer file: events 11 (number 1), 12 (number 2) and 13 (number 3).
std::string proofFile(const std::vector<Proof>& proofs)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LENEX version=\"2.0\">"
                       "<MEETS><MEET name=\"Cup\"><SESSIONS><SESSION number=\"1\"><EVENTS>"
                       "<EVENT eventid=\"11\" number=\"1\"/><EVENT eventid=\"12\" number=\"2\"/>"
                       "<EVENT eventid=\"13\" number=\"3\"/></EVENTS></SESSION></SESSIONS><CLUBS>";
    for (const Proof& p : proofs) {
        text += "<CLUB name=\"" + p.club + "\"><ATHLETES><ATHLETE athleteid=\"" +
                std::to_string(p.athlete) + "\"><ENTRIES><ENTRY eventid=\"" +
                std::to_string(p.eventId) + "\">";
        if (!p.time.empty())
            text += "<MEETINFO qualificationtime=\"" + p.time + "\"/>";
        text += "</ENTRY></ENTRIES></ATHLETE></ATHLETES></CLUB>";
    }
    return text + "</CLUBS></MEET></MEETS></LENEX>\r\n";
}

constexpr int32_t kSecond = 10000;

class LenexProofs : public DsvMeet {
  protected:
    void SetUp() override
    {
        DsvMeet::SetUp();
        events({{.key = "1", .wsv = "100 F W"},
                {.key = "2", .length = 200, .wsv = "200 F W"},
                {.key = "3", .length = 50, .wsv = "50 F W"}});
        clubs({{7, "SV Nord"}, {8, "SC Süd"}});
        persons({{5, 7, "Kurz", "Lena", "W", 2008}, {6, 8, "Lang", "Tom", "M", 2007}});
    }

    static void entries(const std::vector<Entry>& rows)
    {
        writeRows(TBL_WKMELD, nullptr, rows, [](int s, int32_t n, const Entry& e) {
            (void)dbWriteNumber(s, n, MEL_ID, n);
            (void)dbWriteNumber(s, n, MEL_CLUB, e.club);
            (void)dbWriteNumber(s, n, MEL_PERSON, e.person);
            (void)dbWriteText(s, n, MEL_EVENT, e.event.c_str());
            (void)dbWriteNumber(s, n, MEL_TIME, e.time);
            (void)dbWriteNumber(s, n, MEL_PROOF_TIME, e.proof);
            (void)dbWriteNumber(s, n, MEL_PROOF_POINTS, 77);
        });
    }
    static std::vector<int32_t> field(int f) { return tableColumn(TBL_WKMELD, f); }
    int import(const std::vector<Proof>& proofs)
    {
        folder.write("proofs.lef", proofFile(proofs));
        return lenexImportEntryTimeProofs((folder / "proofs.lef").c_str());
    }
    // The counts of the box shown: written, unmatched, slower.
    static std::string shownCounts()
    {
        const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
        if (boxes.size() != 1 || boxes[0].textId != 23641)
            return "no box";
        std::string counts;
        for (const char c : boxes[0].text.substr(boxes[0].text.rfind("':")))
            if (std::isdigit(static_cast<unsigned char>(c)) || c == '\n')
                counts += c == '\n' ? ' ' : c;
        return counts;
    }
};

TEST_F(LenexProofs, EntriesTakeProvenTimesThatAreNotSlower)
{
    entries({
        {7, 5, "1", 70 * kSecond, 0},       // none yet: takes the proof
        {7, 5, "2", 150 * kSecond, 623400}, // 1:02.34 proven: keeps it against 1:03.00
        {8, 6, "1", 70 * kSecond, 623400},  // takes 1:01.50
        {8, 6, "2", 150 * kSecond, 623400}, // an equal time is written again
        {8, 6, "3", 30 * kSecond, 0},       // two proofs: the better one
    });
    EXPECT_EQ(import({{"SV Nord", 5, 11, "00:01:02.34"},
                      {"SV Nord", 5, 12, "00:01:03.00"},
                      {"sc süd", 6, 11, "00:01:01.50"}, // another letter case
                      {"SC Süd", 6, 12, "00:01:02.34"},
                      {"SC Süd", 6, 13, "00:00:31.00"},
                      {"SC Süd", 6, 13, "00:00:29.50"}}),
              5);
    EXPECT_EQ(field(MEL_PROOF_TIME),
              (std::vector<int32_t>{623400, 623400, 615000, 623400, 295000}));
    // Without the disabled-sport points mode the points stay as they were.
    EXPECT_EQ(field(MEL_PROOF_POINTS), (std::vector<int32_t>(5, 77)));
    // 0:31.00 is slower than the entry time of 0:30.00.
    EXPECT_EQ(shownCounts(), " 5 0 1");
}

// Proofs that match no entry used to change nothing without a word.
TEST_F(LenexProofs, ProofsMatchingNoEntryAreCountedAndShown)
{
    entries({{7, 5, "1", 70 * kSecond, 0}, {7, 5, "2", 120 * kSecond, 0}});
    EXPECT_EQ(import({{"SV Nord", 5, 11, "00:01:05.00"},
                      {"SV Nord", 5, 12, "00:02:10.00"}, // slower than 2:00.00
                      {"SV Ost", 5, 11, "00:01:00.00"},  // no such club
                      {"SV Nord", 9, 11, "00:01:00.00"}, // no such athlete
                      {"SV Nord", 5, 13, "00:00:40.00"}, // not entered in event 3
                      {"SV Nord", 5, 14, "00:00:40.00"}, // no such event in the file
                      {"SV Nord", 5, 11, "1:00"},        // no time
                      {"SV Nord", 5, 11, ""}}),          // no proof at all
              2);
    EXPECT_EQ(field(MEL_PROOF_TIME), (std::vector<int32_t>{650000, 1300000}));
    EXPECT_EQ(shownCounts(), " 2 5 1");
}

TEST_F(LenexProofs, DisabledSportMeetsGetThePointsOfTheProof)
{
    setField(1, WK_MODE_WB, "", 21);
    const int s = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    ASSERT_GT(dbWriteText(s, 1, PER_CLASS, "1"), 0);
    tableClose(s);
    personRelease();
    entries({{7, 5, "1", 70 * kSecond, 0}, {7, 5, "3", 35 * kSecond, 0}});
    EXPECT_EQ(import({{"SV Nord", 5, 11, "00:01:05.00"}, {"SV Nord", 5, 13, "00:00:30.00"}}), 2);
    // The built-in table: women's 100 m freestyle of class 1 in 1:50.13 with
    // the square; 50 m has no time of class 1 and takes the open class's
    // 0:23.61 with the cube.
    EXPECT_EQ(field(MEL_PROOF_POINTS),
              (std::vector<int32_t>{pointsPowerFormula(1101300, 200, 650000),
                                    pointsPowerFormula(236100, 300, 300000)}));
    EXPECT_GT(field(MEL_PROOF_POINTS)[0], 2000);
}

TEST_F(LenexProofs, FilesWithoutProofsChangeNothing)
{
    entries({{7, 5, "1", 70 * kSecond, 0}});
    EXPECT_EQ(import({{"SV Nord", 5, 11, ""}}), 0);
    folder.write("none.lef", "<LENEX><MEETS/></LENEX>");
    EXPECT_EQ(lenexImportEntryTimeProofs((folder / "none.lef").c_str()), 0);
    EXPECT_EQ(field(MEL_PROOF_TIME), std::vector<int32_t>{0});
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
}

// A file that cannot be used was refused by the three Lenex imports without
// a word; a document cut off was even taken as far as it went. Each is
// refused whole, nothing changes, and one box names the file and the fault.
TEST_F(LenexProofs, UnusableFilesAreRefusedWithAMessage)
{
    entries({{7, 5, "1", 70 * kSecond, 0}});
    const std::string whole = proofFile({{"SV Nord", 5, 11, "00:01:02.34"}});
    folder.write("other.lef", "<?xml version=\"1.0\"?><OTHER/>");
    ASSERT_EQ(lenexZipLef((folder / "other.lef").c_str(), (folder / "other.lxf").c_str()), 1);
    folder.write("whole.lef", whole);
    ASSERT_EQ(lenexZipLef((folder / "whole.lef").c_str(), (folder / "whole.lxf").c_str()), 1);
    const std::string zipped = folder.read("whole.lxf");
    const struct Case {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"text.lxf", "Dies ist keine Lenex-Datei."},
        {"other.lxf", folder.read("other.lxf")},
        {"cut.lxf", zipped.substr(0, zipped.size() / 2)},
        {"cut.lef", whole.substr(0, whole.find("</ENTRY>"))},
        {"missing.lxf", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.bytes.empty())
            folder.write(c.name, c.bytes);
        const std::string path = folder / c.name;
        EntryImport read{};
        impClearEntryImport(&read);
        for (const auto& run : std::vector<std::function<int()>>{
                 [&] { return lenexImportEntryTimeProofs(path.c_str()); },
                 [&] { return lenexImportRecords(path.c_str()); },
                 [&] { return lenexReadEntries(path.c_str(), &read); }}) {
            uiDoubleReset();
            EXPECT_EQ(run(), 0);
            const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
            ASSERT_EQ(boxes.size(), 1u);
            EXPECT_EQ(boxes[0].textId, 23591);
            EXPECT_NE(boxes[0].text.find(c.name), std::string::npos) << boxes[0].text;
        }
        EXPECT_EQ(field(MEL_PROOF_TIME), std::vector<int32_t>{0});
        EXPECT_FALSE(dbTableExists(TBL_RECTYP, nullptr));
        EXPECT_EQ(read.itemCount, 0);
        impClearEntryImport(&read);
    }
}

// The proven times of a file reach the entries table together: whichever
// file operation fails, once, from then on or as on a full disk, the table
// holds every proof of the file or none, and an import that fails tells one
// box that names the cause (or the run's own when the meet closed for its
// next opening) instead of the counts.
TEST_F(LenexProofs, TheProofsOfAFileAreTakenAllOrNone)
{
    expectBoxes = true;
    entries({{7, 5, "1", 70 * kSecond, 0},
             {7, 5, "2", 150 * kSecond, 0},
             {8, 6, "1", 70 * kSecond, 0},
             {8, 6, "3", 30 * kSecond, 0}});
    const std::vector<int32_t> before = field(MEL_PROOF_TIME);
    const std::vector<int32_t> after{623400, 1400000, 615000, 295000};
    folder.write("proofs.lef", proofFile({{"SV Nord", 5, 11, "00:01:02.34"},
                                          {"SV Nord", 5, 12, "00:02:20.00"},
                                          {"SC Süd", 6, 11, "00:01:01.50"},
                                          {"SC Süd", 6, 13, "00:00:29.50"}}));
    const std::string path = (folder / "proofs.lef").c_str();
    int written = -1, closedRuns = 0;
    std::map<ImportFault, int> failed;
    importFaultLoop(
        folder.path(), [&] { written = lenexImportEntryTimeProofs(path.c_str()); },
        [&](const ImportFaultOutcome& o) {
            if (written > 0) {
                EXPECT_EQ(written, 4);
                EXPECT_EQ(o.shown.boxes.size(), 1u) << o.shown.texts; // the counts
                EXPECT_EQ(field(MEL_PROOF_TIME), after);
            } else if (o.closed) {
                ++closedRuns;
                o.shown.expectToldOnce(23575, o.mode == ImportFault::DiskFull, folder.path());
                EXPECT_EQ(field(MEL_PROOF_TIME), after);
            } else {
                ++failed[o.mode];
                o.shown.expectToldOnce(23659, o.mode == ImportFault::DiskFull, folder.path());
                EXPECT_EQ(field(MEL_PROOF_TIME), before);
            }
        });
    for (const ImportFault mode : kImportFaults)
        EXPECT_GT(failed[mode], 0) << importFaultName(mode);
    EXPECT_GT(closedRuns, 0);
}

TEST_F(LenexProofs, TheCommandAsksForTheFile)
{
    entries({{7, 5, "1", 70 * kSecond, 0}});
    folder.write("proofs.lef", proofFile({{"SV Nord", 5, 11, "00:01:02.34"}}));
    fileDialogDoubleReset();
    fileDialogDoubleAnswer(FileDialogOp::Open, (folder / "proofs.lef").c_str());
    EXPECT_EQ(lenexProofImportCommand(nullptr), 1);
    EXPECT_EQ(field(MEL_PROOF_TIME), std::vector<int32_t>{623400});
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    EXPECT_EQ(fileDialogDoubleCalls()[0].file, "*.lxf");
    fileDialogDoubleAnswer(FileDialogOp::Open, nullptr);
    EXPECT_EQ(lenexProofImportCommand(nullptr), 1); // cancelled: nothing
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
    fileDialogDoubleReset();
}

} // namespace
