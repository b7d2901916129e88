// Meet folders as files: a new meet with its folder made safe from the
// short name, the meets of a folder of meets, the archive and its restoring,
// the data exchange file written and read (a damaged one leaves the meet as
// it was, byte for byte; the receiving meet keeps its own base data, print
// settings and certificate layouts), compressing the tables, and the DMS
// rule for an outdated FINA points table.
#include "base/appstate.h"
#include "base/container/container.h"
#include "base/files/files.h"
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "base/settings/settings.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/meet/meetfiles.h"
#include "data/meet/meetopen.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/meetsettings.h"
#include "db/runtables.h"
#include "db/runtablesint.h"
#include "db/tablefields.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/file_tree.h"
#include "tests/support/meet_tables.h"
#include "tests/support/textblock_scope.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

class MeetFiles : public MeetTest {
  protected:
    void SetUp() override
    {
        MeetTest::SetUp();
        regCreateTree();
        texts_ = AppTextBlock{};
        textScope_.point(&texts_);
        // The exchange drive A: is the folder "Diskette".
        exchange_ = folder / "Diskette";
        pathCreateDirs(exchange_.c_str());
        hostSetDriveRoot('A', hostPath(exchange_.c_str()).c_str());
        strCopyLimited(texts_.exchangeRoot, "A:\\", sizeof texts_.exchangeRoot);
    }
    void TearDown() override
    {
        lstFreeChoiceListByKind(CLK_GENDER_TEXTS, appState.genderList);
        lstFreeChoiceListByKind(CLK_STROKES, appState.strokeList);
        appState.genderList = appState.strokeList = nullptr;
        evlRelease();
        evlSetDataFolder(nullptr);
        appState.competitionType = 0;
        meetReleaseHold(); // the folder goes with the test
        textScope_.restore();
        const char* drives = std::getenv("TAVENA_DRIVES");
        hostSetDriveRoot(
            'A', (std::string(drives && *drives ? drives : "/tmp/tavena-drives") + "/a").c_str());
        MeetTest::TearDown();
    }

    // A meet folder below the test folder with a title and a few tables,
    // made the open meet when open is set.
    std::string makeMeet(const std::string& name, const char* title, bool open = false)
    {
        const std::string path = folder / name;
        pathCreateDirs(path.c_str());
        dbSetDataFolder(path.c_str());
        evlSetDataFolder(path.c_str());
        EXPECT_EQ(meetSetBase(-1, MB_TITLE1, title, static_cast<int>(std::strlen(title)), 0), 0);
        const int s = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        EXPECT_GE(s, 0);
        dbWriteNumber(s, 1, ABS_NUMBER, 1);
        dbWriteText(s, 1, ABS_DATE, "14.03.2026");
        tableClose(s);
        if (open)
            strCopyLimited(texts_.meetFolder, path.c_str(), sizeof texts_.meetFolder);
        const std::string back = texts_.meetFolder;
        dbSetDataFolder(back.empty() ? folder.path().c_str() : back.c_str());
        evlSetDataFolder(back.empty() ? folder.path().c_str() : back.c_str());
        return path;
    }

    // Every file below a folder of the test folder with its bytes, folders
    // marked with a closing '/'.
    std::map<std::string, std::string> tree(const std::string& relative) const
    {
        return readFileTree(hostPath((folder / relative).c_str()));
    }

    // Writes a file below the test folder, creating its folders.
    void put(const std::string& relative, const std::string& bytes) const
    {
        const size_t cut = relative.find_last_of('\\');
        if (cut != std::string::npos)
            pathCreateDirs((folder / relative.substr(0, cut)).c_str());
        const int h = fileOpenOrCreate((folder / relative).c_str(), kFileCreate);
        ASSERT_GE(h, 0) << relative;
        ASSERT_EQ(fileWrite(h, bytes.data(), static_cast<int32_t>(bytes.size())),
                  static_cast<int32_t>(bytes.size()));
        fileClose(h);
    }

    static std::string setting(const char* name)
    {
        char text[300] = "";
        regGetSettingText(name, text, sizeof text, "");
        return text;
    }

    std::vector<int> boxIds(const char* kind = "msgBoxFormat") const
    {
        std::vector<int> ids;
        for (const UiCall& c : uiDoubleCalls(kind))
            ids.push_back(c.textId);
        return ids;
    }

    static std::string title(const std::string& meet)
    {
        const std::string back = dbDataFolder();
        dbSetDataFolder(meet.c_str());
        char text[96] = "";
        meetGetBase(-1, MB_TITLE1, text, sizeof text, nullptr, nullptr, nullptr);
        dbSetDataFolder(back.c_str());
        return text;
    }

    AppTextBlock texts_;
    TextBlockScope textScope_;
    std::string exchange_;
};

TEST_F(MeetFiles, ANewMeetGetsASafeFolderItsTitleAndTheDataVersion)
{
    struct Case {
        const char* shortName;
        const char* title;
        const char* folder; // empty: refused
        const char* stored; // the title stored
    };
    const Case cases[] = {
        {"Cup 2024/25", "", "Cup_2024_25", "Neuer Wettkampf: Cup_2024_25"},
        {"  Stadt+Cup,A ", "Stadtcup 2024", "Stadt_Cup_A", "Stadtcup 2024"},
        {"a:b\\c*d?e\"f<g>h|i", "T", "a_b_c_d_e_f_g_h_i", "T"},
        {"..", "", "__", "Neuer Wettkampf: __"},
        {"..\\..\\x", "", ".._.._x", "Neuer Wettkampf: .._.._x"},
        {"Lang", "", "Lang", "Neuer Wettkampf: Lang"},
        {"   ", "x", "", ""},
        {"", "x", "", ""},
    };
    const std::string parent = folder / "Meets";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shortName);
        uiDoubleReset();
        std::string made;
        const std::string title79(90, 'T');
        const bool lang = std::string(c.shortName) == "Lang";
        const int r =
            meetCreateNew(parent.c_str(), c.shortName, lang ? title79.c_str() : c.title, &made);
        if (c.folder[0] == 0) {
            EXPECT_EQ(r, 0);
            EXPECT_EQ(boxIds(), std::vector<int>{IDS_MEET_NAME_UNUSABLE});
            continue;
        }
        ASSERT_EQ(r, 1);
        EXPECT_TRUE(boxIds().empty());
        EXPECT_EQ(made, parent + "\\" + c.folder);
        EXPECT_EQ(setting("DatabaseFolder"), made);
        EXPECT_EQ(std::string(dbDataFolder()), made + "\\");
        EXPECT_EQ(title(made), lang ? std::string(79, 'T') : std::string(c.stored));
        int32_t version = 0;
        EXPECT_EQ(meetGetValue(MS_DATA_VERSION, &version), 1);
        EXPECT_EQ(version, kMeetDataVersion);
    }
    // Nothing reached outside the folder of meets.
    EXPECT_FALSE(pathExists((folder / "x").c_str()));

    // An existing folder is refused and left as it was.
    uiDoubleReset();
    std::string made;
    EXPECT_EQ(meetCreateNew(parent.c_str(), "Cup 2024/25", "Anders", &made), 0);
    EXPECT_EQ(boxIds(), std::vector<int>{IDS_MEET_FOLDER_EXISTS});
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].text,
              "Das Verzeichnis '" + parent +
                  "\\Cup_2024_25'\rfür die Wettkampfdaten existiert schon.\rBitte ein anderes "
                  "Verzeichnis wählen");
    EXPECT_EQ(title(parent + "\\Cup_2024_25"), "Neuer Wettkampf: Cup_2024_25");
}

TEST_F(MeetFiles, OnlyFoldersWithATitleAreListedAndNothingIsCreatedInOthers)
{
    const std::string open = makeMeet("Meets\\Offen", "Offener Wettkampf", true);
    makeMeet("Meets\\Cup", "Stadtcup 2024");
    makeMeet("Meets\\Ohne", "");
    put("Meets\\Temp\\notiz.txt", "kein Wettkampf");
    const auto temp = tree("Meets\\Temp");
    std::vector<std::string> entries;
    EXPECT_EQ(meetListMeets((folder / "Meets\\").c_str(), &entries), 2);
    EXPECT_EQ(entries,
              (std::vector<std::string>{"Cup\tStadtcup 2024", "Offen\tOffener Wettkampf"}));
    EXPECT_EQ(tree("Meets\\Temp"), temp);
    EXPECT_EQ(std::string(dbDataFolder()), open + "\\") << "the open meet's tables are found again";
    EXPECT_EQ(meetListedFolder((folder / "Meets").c_str(), entries[0].c_str()),
              folder / "Meets\\Cup");

    EXPECT_EQ(meetListMeets((folder / "Nirgends").c_str(), &entries), 0);
    EXPECT_TRUE(entries.empty());
}

TEST_F(MeetFiles, AnArchiveHoldsTheMeetWithoutDerivedTablesAndRestoresIntoANewMeet)
{
    const std::string cup = makeMeet("Meets\\Cup", "Stadtcup 2024", true);
    for (const char* name : {"wkallres.dbf", "wkallpro.dbf", "wkallpro.dbt", "wkdef.mdx"})
        put(std::string("Meets\\Cup\\") + name, "abgeleitet");
    put("Meets\\Cup\\notiz.txt", "Notiz");
    appSetDatabaseFolder(cup.c_str());
    EXPECT_EQ(meetArchiveName(), "Cup.car");

    // Saved into the meet folder, twice: the archive never packs itself.
    const std::string archive = cup + "\\Cup.car";
    for (int round = 0; round < 2; ++round) {
        ASSERT_EQ(meetArchive(archive.c_str(), nullptr), 1);
        const std::string bytes = folder.read("Meets\\Cup\\Cup.car");
        EXPECT_EQ(bytes.substr(0, 4), "QNRV");
        for (const char* absent : {"wkallres", "wkallpro", ".mdx", "Cup.car"})
            EXPECT_EQ(bytes.find(absent), std::string::npos) << absent;
        EXPECT_NE(bytes.find("wkbase.dbf"), std::string::npos);
        EXPECT_NE(bytes.find("notiz.txt"), std::string::npos);
    }

    // Restored into a new folder, it opens as that meet.
    const std::string copy = folder / "Meets\\Kopie";
    uiDoubleReset();
    ASSERT_EQ(meetRestoreArchive(archive.c_str(), copy.c_str(), nullptr), 1);
    EXPECT_EQ(setting("DatabaseFolder"), copy);
    EXPECT_EQ(meetGetLoadAtStart(), 1);
    EXPECT_EQ(folder.read("Meets\\Kopie\\notiz.txt"), "Notiz");
    ASSERT_EQ(meetOpen(copy.c_str()), 1);
    EXPECT_STREQ(texts_.title1, "Stadtcup 2024");
    EXPECT_EQ(std::string(texts_.meetFolder), copy);
    meetConvertRestored();
    EXPECT_TRUE(boxIds().empty());

    // An existing folder and a damaged archive change nothing.
    uiDoubleReset();
    EXPECT_EQ(meetRestoreArchive(archive.c_str(), copy.c_str(), nullptr), 0);
    EXPECT_EQ(boxIds(), std::vector<int>{IDS_MEET_FOLDER_EXISTS});
    std::string cut = folder.read("Meets\\Cup\\Cup.car");
    cut.resize(cut.size() - 20);
    put("kaputt.car", cut);
    uiDoubleReset();
    EXPECT_EQ(meetRestoreArchive((folder / "kaputt.car").c_str(), (folder / "Meets\\Neu").c_str(),
                                 nullptr),
              0);
    EXPECT_EQ(boxIds(), std::vector<int>{IDS_23543});
    EXPECT_FALSE(pathExists((folder / "Meets\\Neu").c_str()));
    EXPECT_EQ(setting("DatabaseFolder"), copy);
}

// What a kill leaves: a restore that stopped ("<meet>.~rs", a whole meet
// but for some tables) and an exchange read that stopped ("<meet>.~inN")
// were listed as meets under the real meet's title; temporary tables,
// "prt_set.ini.new" and a half-written archive stayed and the next archive
// packed them.
TEST_F(MeetFiles, LeftoversOfAStoppedRunGoAndAreNeverListed)
{
    const std::string cup = makeMeet("Meets\\Cup", "Stadtcup 2024", true);
    makeMeet("Meets\\Cup.~in0", "Stadtcup 2024");
    makeMeet("Meets\\Neu.~rs", "Stadtcup 2024");
    put("Meets\\Neu.~rs\\~qnrv0.tmp\\1.tmp", "halb");
    std::vector<std::string> entries;
    EXPECT_EQ(meetListMeets((folder / "Meets").c_str(), &entries), 1);
    EXPECT_EQ(entries, std::vector<std::string>{"Cup\tStadtcup 2024"});
    EXPECT_FALSE(pathExists((folder / "Meets\\Neu.~rs").c_str())) << "in the way of a restore";

    // Opening the meet: a read that had not begun to swap goes; one that an
    // earlier version stopped while its files moved is taken back, since its
    // list was written in place and may be cut short (here to nothing): the
    // old files that stepped aside return, and nothing of the meet is
    // deleted on the list's word.
    put("Meets\\Cup.~in1\\wkabs.dbf", "neu");
    put("Meets\\Cup.~in1\\~swap.lst", "");
    put("Meets\\Cup.~in1\\~alt\\wkverein.dbf", "alte Vereine");
    put("Meets\\Cup\\wkverein.dbf", "neue Vereine");
    put("Meets\\Cup\\w000009r.dbf", "alt");
    put("Meets\\Cup\\eigen.txt", "bleibt");
    const std::string base = folder.read("Meets\\Cup\\wkbase.dbf");
    for (const char* name : {"_cnv_0001.dbf", "_cnv_0001.dbt", "_reorga_.dbf", "_new_0002.dbf",
                             "wkkari.dbn", "wkkari.dtn", "wkperson.mdn", "prt_set.ini.new"})
        put(std::string("Meets\\Cup\\") + name, "halb");
    put("Meets\\Cup\\prt_set.ini", "[Settings]\r\n1202=1\r\n");
    put("Meets\\Cup.car.~0", "halb");
    const auto before = tree("Meets\\Cup");
    EXPECT_GT(meetRemoveLeftovers(cup.c_str()), 0);
    auto expected = before;
    for (const char* gone : {"_cnv_0001.dbf", "_cnv_0001.dbt", "_reorga_.dbf", "_new_0002.dbf",
                             "wkkari.dbn", "wkkari.dtn", "wkperson.mdn", "prt_set.ini.new"})
        expected.erase(gone);
    expected["wkverein.dbf"] = "alte Vereine";
    EXPECT_EQ(tree("Meets\\Cup"), expected);
    for (const char* gone : {"Meets\\Cup.~in0", "Meets\\Cup.~in1", "Meets\\Cup.car.~0"})
        EXPECT_FALSE(fileExists((folder / gone).c_str()) == 1 ||
                     pathExists((folder / gone).c_str()))
            << gone;
    EXPECT_EQ(std::string(dbDataFolder()), cup + "\\");
}

// An exchange read that an earlier version stopped once every old table
// had stepped aside and three of its four new tables had come in was taken
// back mixed: the old tables returned, but a new table of an event the meet
// did not have stayed, with no word. It is taken back whole now (the new
// tables that came in go, the exchange file still holds them), and the
// operator is told.
TEST_F(MeetFiles, AnEarlierVersionsStoppedReadIsTakenBackWhole)
{
    const std::string cup = makeMeet("Meets\\Cup", "Stadtcup 2024", true);
    put("Meets\\Cup\\eigen.txt", "bleibt");
    dbShutdown(0);
    const auto before = tree("Meets\\Cup");
    for (const auto& [name, bytes] : before) {
        if (name == "eigen.txt" || name.back() == '/')
            continue;
        put("Meets\\Cup.~in1\\~alt\\" + name, bytes);
        ASSERT_EQ(fileDelete((folder / ("Meets\\Cup\\" + name)).c_str()), 1);
    }
    put("Meets\\Cup.~in1\\~swap.lst",
        "wkbase.dbf\r\nwkabs.dbf\r\nw_____4r.dbf\r\nwkverein.dbf\r\n");
    for (const char* name : {"wkbase.dbf", "wkabs.dbf", "w_____4r.dbf"})
        put(std::string("Meets\\Cup\\") + name, std::string("neu: ") + name);
    put("Meets\\Cup.~in1\\wkverein.dbf", "neu: wkverein.dbf");
    dbInit(0, nullptr, cup.c_str());
    uiDoubleReset();
    EXPECT_GT(meetRemoveLeftovers(cup.c_str()), 0);
    EXPECT_EQ(tree("Meets\\Cup"), before);
    EXPECT_FALSE(pathExists((folder / "Meets\\Cup.~in1").c_str()));
    EXPECT_EQ(boxIds(), std::vector<int>{IDS_23511});
}

// Opening a meet listed its folder once for every kind of leftover (eleven
// listings, each asking after every file). One listing now serves them all;
// what goes and what stays is as it was.
TEST_F(MeetFiles, OpeningClearsEveryKindOfLeftoverWithOneListing)
{
    const std::string cup = makeMeet("Meets\\Cup", "Stadtcup 2024");
    put("Meets\\Cup\\prt_set.ini", "[Settings]\r\n1202=1\r\n");
    // (A stopped table rewrite is finished by opening its table, which
    // changes the folder and lists it again: see the test above.)
    const char* const gone[] = {"_cnv_0001.dbf",   "_REORGA_.dbt",   "_new_0002",
                                "_run_wkmeld.dbf", "wkperson.mdn",   "wkabs.MDX",
                                "prt_set.ini.new", "prt_set.ini.~0", "prt_set.ini.~9"};
    const char* const kept[] = {"eigen.txt", "run_wkmeld.dbf", "wkkari.dbn.txt", "prt_set.ini.~10",
                                "x_cnv_0001.dbf"};
    for (const char* name : gone)
        put(std::string("Meets\\Cup\\") + name, "halb");
    for (const char* name : kept)
        put(std::string("Meets\\Cup\\") + name, "bleibt");
    put("Meets\\Cup.car.~3", "halb");
    put("Meets\\Cup.car.~10", "bleibt");
    put("Meets\\Pokal.car.~3", "bleibt");

    const unsigned long long before = hostFolderListings();
    ASSERT_EQ(meetOpen(cup.c_str()), 1);
    // The meet folder once for the clean-up, the folder of meets once for
    // what lies beside it; the rest are the table engine's own looks at the
    // names of the folder (three as the deletions leave it), not the
    // clean-up's.
    EXPECT_LE(hostFolderListings() - before, 5u);
    for (const char* name : gone)
        EXPECT_FALSE(pathExists((folder / "Meets\\Cup\\" + name).c_str())) << name;
    for (const char* name : kept)
        EXPECT_EQ(folder.read(std::string("Meets\\Cup\\") + name), "bleibt") << name;
    EXPECT_FALSE(pathExists((folder / "Meets\\Cup.car.~3").c_str()));
    EXPECT_EQ(folder.read("Meets\\Cup.car.~10"), "bleibt");
    EXPECT_EQ(folder.read("Meets\\Pokal.car.~3"), "bleibt");
}

// The exchange file of a first computer read by a second: its meet takes
// everything but its own base data, print settings and certificate layouts;
// tables that the file does not hold go; other files stay.
TEST_F(MeetFiles, TheExchangeFileReplacesTheTablesButKeepsTheLocalOnes)
{
#ifdef _WIN32
    GTEST_SKIP() << "the exchange drive A: is mapped to a test folder in the native tree only";
#endif
    const std::string first = makeMeet("Erster", "Titel des Ersten", true);
    put("Erster\\w000001r.dbf", "Ergebnisse");
    put("Erster\\urkdef.dbf", "Urkunden des Ersten");
    put("Erster\\prt_set.ini", "[Settings]\r\n1202=1\r\n");
    put("Erster\\notiz.txt", "nicht im Austausch");
    uiDoubleReset();
    ASSERT_EQ(meetWriteExchangeFile(nullptr), 1);
    const std::string file = folder.read("Diskette\\urkunden.car");
    EXPECT_EQ(file.substr(0, 4), "QNRV");
    EXPECT_EQ(file.find("notiz.txt"), std::string::npos);

    makeMeet("Zweiter", "Titel des Zweiten", true);
    put("Zweiter\\w000009r.dbf", "alter Wettkampf");
    put("Zweiter\\urkdef.dbf", "Urkunden des Zweiten");
    put("Zweiter\\urksel.dbf", "Auswahl des Zweiten");
    put("Zweiter\\prt_set.ini", "[Settings]\r\n1202=2\r\n");
    put("Zweiter\\eigen.txt", "bleibt");
    put("Zweiter\\Archiv\\alt.car", "bleibt auch");
    const std::string wkbase = folder.read("Zweiter\\wkbase.dbf");

    uiDoubleAnswer(IDS_MEET_READ_EXCHANGE, 1);
    uiDoubleAnswer(IDS_MEET_READ_EXCHANGE_AGAIN, 1);
    ASSERT_EQ(meetReadExchangeFile(nullptr), 1);
    EXPECT_TRUE(boxIds().empty());
    const auto after = tree("Zweiter");
    EXPECT_EQ(after.at("w000001r.dbf"), "Ergebnisse");
    EXPECT_EQ(after.count("w000009r.dbf"), 0u);
    EXPECT_EQ(after.at("wkbase.dbf"), wkbase);
    EXPECT_EQ(after.at("wkabs.dbf"), folder.read("Erster\\wkabs.dbf"));
    EXPECT_EQ(after.at("urkdef.dbf"), "Urkunden des Zweiten");
    EXPECT_EQ(after.at("urksel.dbf"), "Auswahl des Zweiten");
    EXPECT_EQ(after.at("prt_set.ini"), "[Settings]\r\n1202=2\r\n");
    EXPECT_EQ(after.at("eigen.txt"), "bleibt");
    EXPECT_EQ(after.at("Archiv/alt.car"), "bleibt auch");
    EXPECT_EQ(after.size(), 10u) << "no staging folder is left";
    EXPECT_EQ(tree("").count("Zweiter.~in0/"), 0u);
    (void)first;
}

// The exchange file replaces the meet's tables whole: what a run of the old
// tables left to be finished at the next opening (its list, a rewrite's new
// file) goes with them, so that the opening after the read brings back no
// table of the older run, and none that the file does not hold.
TEST_F(MeetFiles, AnExchangeReadDropsWhatTheOldTablesLeftToBeFinished)
{
#ifdef _WIN32
    GTEST_SKIP() << "the exchange drive A: is mapped to a test folder in the native tree only";
#endif
    makeMeet("Erster", "Titel des Ersten", true);
    put("Erster\\w000001r.dbf", "Ergebnisse");
    ASSERT_EQ(meetWriteExchangeFile(nullptr), 1);
    const std::string meet = makeMeet("Zweiter", "Titel des Zweiten", true);
    put("Zweiter\\w000009r.dbf", "alter Wettkampf");
    // A run's list waits: the old protocol of event 1 and event 9's table
    // (the read finishes it first, then replaces its tables too).
    const std::string older = folder.read("Erster\\wkabs.dbf"), nine = older;
    put("Zweiter\\~runtbl.lst", "=w000001r.dbf:" + std::to_string(older.size()) +
                                    "\r\n=w000009r.dbf:" + std::to_string(nine.size()) +
                                    "\r\nend\r\n" + older + nine);
    put("Zweiter\\w000009r.dbr", "alte Neufassung");

    uiDoubleReset();
    uiDoubleAnswer(IDS_MEET_READ_EXCHANGE, 1);
    uiDoubleAnswer(IDS_MEET_READ_EXCHANGE_AGAIN, 1);
    ASSERT_EQ(meetReadExchangeFile(nullptr), 1);
    (void)meetRemoveLeftovers(meet.c_str()); // the opening that follows the read
    const auto after = tree("Zweiter");
    EXPECT_EQ(after.at("w000001r.dbf"), "Ergebnisse");
    EXPECT_EQ(after.count("w000009r.dbf"), 0u);
    for (const auto& [name, bytes] : after)
        EXPECT_TRUE(name.find("~runtbl") == std::string::npos &&
                    name.find(".dbr") == std::string::npos)
            << name;
    EXPECT_TRUE(boxIds().empty());
}

// The exchange read replaces the meet's files as one run: stopped at any
// step (a file operation that fails once, or from there on, as a stop of
// the program leaves it), the next opening finds the meet as it was or
// with the file's tables, never emptied and never mixed; a list cut at any
// byte before its end was never put in place, and its read never began.
TEST_F(MeetFiles, AnExchangeReadStoppedAtAnyStepLeavesTheMeetOldOrNew)
{
#ifdef _WIN32
    GTEST_SKIP() << "the exchange drive A: is mapped to a test folder in the native tree only";
#endif
    makeMeet("Erster", "Titel des Ersten", true);
    put("Erster\\w000001r.dbf", "Ergebnisse");
    put("Erster\\wkkari.dbf", "Kampfrichter des Ersten");
    ASSERT_EQ(meetWriteExchangeFile(nullptr), 1);
    const std::string meet = makeMeet("Zweiter", "Titel des Zweiten", true);
    put("Zweiter\\w000009r.dbf", "alter Wettkampf");
    put("Zweiter\\wkkari.dbf", "Kampfrichter des Zweiten");
    put("Zweiter\\eigen.txt", "bleibt");
    const std::string host = hostPath(folder.path().c_str());
    const auto start = readFileTree(host);
    const auto read = [] {
        uiDoubleAnswer(IDS_MEET_READ_EXCHANGE, 1);
        uiDoubleAnswer(IDS_MEET_READ_EXCHANGE_AGAIN, 1);
        return meetReadExchangeFile(nullptr);
    };
    // A new start of the program on a file system; then the opening.
    const auto restart = [&](DbfVfs* vfs) {
        dbRunTablesResetState();
        dbShutdown(0);
        dbSetFileSystem(vfs);
        dbInit(0, nullptr, meet.c_str());
    };
    const auto staging = [&] {
        for (const auto& [name, bytes] : tree(""))
            if (name.find(".~in") != std::string::npos)
                return true;
        return false;
    };
    const auto old = tree("Zweiter");
    ASSERT_EQ(read(), 1);
    const auto fresh = tree("Zweiter");
    ASSERT_EQ(fresh.at("wkkari.dbf"), "Kampfrichter des Ersten");
    ASSERT_EQ(fresh.count("w000009r.dbf"), 0u);
    ASSERT_FALSE(staging());
    expectBoxes = true;
    std::map<std::string, std::string> listed; // a read stopped once its list stood
    int finishedByOpening = 0;
    for (const bool persistent : {false, true})
        for (int n = 1;; ++n) {
            SCOPED_TRACE(std::string(persistent ? "persistent" : "once") + ", fault " +
                         std::to_string(n));
            ASSERT_LT(n, 400);
            restoreFileTree(host, start);
            CDbfFaultVfs faulty(dbfHostVfs());
            restart(&faulty);
            faulty.failAt(n, persistent);
            uiDoubleReset();
            const int answer = read();
            const bool hit = faulty.faultHit();
            const bool waits = pathExists((folder / "Zweiter\\~runtbl.lst").c_str()) == 1;
            EXPECT_EQ(dbMeetClosedForList(), waits);
            EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), answer == 1 ? 0u : 1u);
            if (answer == 1) {
                EXPECT_TRUE(tree("Zweiter") == fresh);
            }
            if (waits && listed.empty() && persistent)
                listed = readFileTree(host);
            finishedByOpening += waits ? 1 : 0;
            restart(nullptr);
            (void)meetRemoveLeftovers(meet.c_str());
            EXPECT_FALSE(dbMeetClosedForList());
            const auto now = tree("Zweiter");
            EXPECT_TRUE(now == (answer == 1 || waits ? fresh : old)) << (now == old     ? "old"
                                                                         : now == fresh ? "new"
                                                                                        : "mixed");
            EXPECT_FALSE(staging());
            if (!hit)
                break;
        }
    EXPECT_GT(finishedByOpening, 0) << "no fault left the read to the opening";

    // The list cut at every byte, as a disk that lost its bytes after it
    // was put in place leaves it: it may name the only copy of the meet's
    // old tables (stepped aside into the read's folder), so nothing of the
    // meet or beside it goes, the meet stays closed and the operator is told
    // at each opening; the whole list is finished.
    ASSERT_FALSE(listed.empty());
    const std::string list = listed.at("Zweiter/~runtbl.lst");
    for (size_t cut = 0; cut <= list.size(); ++cut) {
        SCOPED_TRACE("list cut to " + std::to_string(cut) + " bytes");
        auto files = listed;
        files["Zweiter/~runtbl.lst"] = list.substr(0, cut);
        restoreFileTree(host, files);
        for (int opening = 0; opening < (cut == list.size() ? 1 : 2); ++opening) {
            uiDoubleReset();
            restart(nullptr);
            (void)meetRemoveLeftovers(meet.c_str());
            if (cut == list.size()) {
                EXPECT_TRUE(tree("Zweiter") == fresh);
                EXPECT_FALSE(staging());
                EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
                continue;
            }
            EXPECT_TRUE(readFileTree(host) == files) << "a file went on the word of a cut list";
            EXPECT_TRUE(dbMeetClosedForList());
            ASSERT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
            EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].textId, IDS_23510);
        }
    }
    restart(nullptr);
}

// A meet that closed for its run's list closes only itself: every other
// meet is listed and opened, the closed one is listed as waiting, and each
// opening of it says again why it stays closed, until the cause is gone.
// The window's meet info then shows no meet (the shell's part).
TEST_F(MeetFiles, AClosedMeetClosesOnlyItselfAndSaysWhyAtEveryOpening)
{
    const std::string cup = makeMeet("Meets\\Cup", "Stadtcup 2024");
    const std::string other = makeMeet("Meets\\Pokal", "Pokal 2025");
    // A committed batch whose table cannot be written: where wkkari.dbf
    // should stand lies a folder of that name.
    const std::string bytes = folder.read("Meets\\Cup\\wkabs.dbf");
    put("Meets\\Cup\\~runtbl.lst",
        "=wkkari.dbf:" + std::to_string(bytes.size()) + "\r\nend\r\n" + bytes);
    pathCreateDirs((folder / "Meets\\Cup\\wkkari.dbf\\im Weg").c_str());
    expectBoxes = true;
    const auto waitsTold = [] {
        int n = 0;
        for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
            n += c.textId == 23577 ? 1 : 0;
        return n;
    };
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE("opening " + std::to_string(attempt));
        uiDoubleReset();
        EXPECT_EQ(meetOpen(cup.c_str()), 0);
        EXPECT_EQ(waitsTold(), 1);
        EXPECT_TRUE(dbMeetClosedForList());
        std::vector<std::string> entries;
        EXPECT_EQ(meetListMeets((folder / "Meets").c_str(), &entries), 2);
        // The reason fits the title column of the list (some 36 characters
        // behind its tab); the opening's box tells the rest.
        EXPECT_EQ(entries, (std::vector<std::string>{"Cup\t(geschlossen: Lauf nicht beendet)",
                                                     "Pokal\tPokal 2025"}));
    }
    uiDoubleReset();
    ASSERT_EQ(meetOpen(other.c_str()), 1);
    EXPECT_FALSE(dbMeetClosedForList());
    EXPECT_EQ(title(other), "Pokal 2025");
    {
        DbSlotGuard sessions(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
        EXPECT_GE(sessions, 0);
    }

    // The cause gone: the opening finishes the list.
    std::filesystem::remove_all(hostPath((folder / "Meets\\Cup\\wkkari.dbf").c_str()));
    uiDoubleReset();
    ASSERT_EQ(meetOpen(cup.c_str()), 1);
    EXPECT_EQ(waitsTold(), 0);
    EXPECT_FALSE(dbMeetClosedForList());
    EXPECT_EQ(folder.read("Meets\\Cup\\wkkari.dbf"), bytes);
    EXPECT_EQ(title(cup), "Stadtcup 2024");
}

TEST_F(MeetFiles, ADamagedOrRefusedExchangeFileLeavesTheMeetAsItWas)
{
#ifdef _WIN32
    GTEST_SKIP() << "the exchange drive A: is mapped to a test folder in the native tree only";
#endif
    makeMeet("Erster", "Titel des Ersten", true);
    put("Erster\\w000001r.dbf", std::string(5000, 'e'));
    ASSERT_EQ(meetWriteExchangeFile(nullptr), 1);
    makeMeet("Zweiter", "Titel des Zweiten", true);
    put("Zweiter\\w000009r.dbf", "alter Wettkampf");
    const auto before = tree("");

    // Missing, then declined at either question.
    const std::string good = folder.read("Diskette\\urkunden.car");
    fileDelete("A:\\urkunden.car");
    uiDoubleReset();
    EXPECT_EQ(meetReadExchangeFile(nullptr), 0);
    EXPECT_EQ(boxIds(), std::vector<int>{IDS_MEET_NO_EXCHANGE_FILE});
    put("Diskette\\urkunden.car", good);
    const auto withFile = tree("");
    for (int no : {IDS_MEET_READ_EXCHANGE, IDS_MEET_READ_EXCHANGE_AGAIN}) {
        uiDoubleReset();
        uiDoubleAnswer(IDS_MEET_READ_EXCHANGE, no == IDS_MEET_READ_EXCHANGE ? 0 : 1);
        uiDoubleAnswer(IDS_MEET_READ_EXCHANGE_AGAIN, 0);
        EXPECT_EQ(meetReadExchangeFile(nullptr), 0);
        EXPECT_EQ(tree(""), withFile);
    }

    // Cut short: refused with the container's message, the meet untouched.
    put("Diskette\\urkunden.car", good.substr(0, good.size() - 100));
    const auto cut = tree("");
    uiDoubleReset();
    uiDoubleAnswer(IDS_MEET_READ_EXCHANGE, 1);
    uiDoubleAnswer(IDS_MEET_READ_EXCHANGE_AGAIN, 1);
    EXPECT_EQ(meetReadExchangeFile(nullptr), 0);
    EXPECT_EQ(boxIds(), std::vector<int>{IDS_23543});
    EXPECT_EQ(tree(""), cut);
    (void)before;
}

TEST_F(MeetFiles, CompressingRewritesTheMainTablesWithProgress)
{
    makeMeet("Cup", "Stadtcup", true);
    dbSetDataFolder((folder / "Cup").c_str());
    const int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    int32_t n = 0;
    for (const char* name : {"Zeta", "Alpha", "Mitte"})
        dbWriteText(s, ++n, VER_NAME, name);
    tableClose(s);
    struct Recorder final : PackProgress {
        void packProgress(int percent) override { seen.push_back(percent); }
        std::vector<int> seen;
    } progress;
    EXPECT_EQ(meetCompressFiles(&progress), 0);
    EXPECT_EQ(progress.seen, (std::vector<int>{10, 20, 30, 40, 60, 75, 90}));
    const int t = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(t, 0);
    EXPECT_EQ(text(t, 1, 2), "Alpha");
    EXPECT_EQ(text(t, 3, 2), "Zeta");
    tableClose(t);
}

// A table that cannot be converted (here a session table that is no table)
// was listed in the engine's box, yet the compression answered that every
// table was rewritten, and the command then told the operator so.
TEST_F(MeetFiles, CompressingDoesNotAnswerSuccessWhenATableCannotBeConverted)
{
    makeMeet("Cup", "Stadtcup", true);
    dbSetDataFolder((folder / "Cup").c_str());
    const std::string garbage(600, 'x');
    put("Cup\\wkabs.dbf", garbage);
    expectBoxes = true;
    EXPECT_GE(meetCompressFiles(nullptr), 1);
    bool listed = false;
    for (const std::string& box : boxes())
        listed = listed || box.find("wkabs.dbf") != std::string::npos;
    EXPECT_TRUE(listed);
    EXPECT_EQ(tree("Cup").at("wkabs.dbf"), garbage);
}

TEST_F(MeetFiles, ADmsMeetDropsAFinaTableOlderThanTheSeasonBeforeItsLastSession)
{
    makeMeet("Cup", "DMS", true);
    dbSetDataFolder((folder / "Cup").c_str());
    const int s = dbOpenTable(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    dbWriteNumber(s, 2, ABS_NUMBER, 2);
    dbWriteText(s, 2, ABS_DATE, "02.02.2024");
    tableClose(s);
    struct Case {
        int type;
        const char* date;
        bool dropped;
    };
    const Case cases[] = {
        {1, "2023-07-01", true},  {1, "2023-08-31", false}, {1, "", true},
        {1, "2024-01-01", false}, {0, "2001-01-01", false}, {3, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.date);
        put("Cup\\PKT_FINS.DBF", "Punkte");
        appState.competitionType = c.type;
        meetSetText(MS_FINA_SC_DATE, 'T', c.date);
        EXPECT_EQ(meetDropOutdatedFinaTable(), c.dropped ? 1 : 0);
        EXPECT_EQ(folder.exists("Cup\\PKT_FINS.DBF"), !c.dropped);
    }
}

} // namespace
