// The DSV export commands: the folder choice, the federation's file names
// ("2024-05-12-Muenster-Pr.dsv7"), the club result lists of two clubs as two
// files that replace only their own older files, the counter in the names
// of clubs whose names agree, the contact dialog before an export when the
// meet data lack the contact, the report of what was written where, and the
// format 5 club entry file read back by the program's own old-format
// reader.
#include "exchange/dsv/dsvexport.h"

#include "base/seams/uiservices.h"
#include "resources/string_names.h"
#include "tests/support/ui_double.h"

#include "base/files/files.h"
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "base/settings/settings.h"
#include "base/text/swimtime.h"
#include "exchange/dsv/dsvresults.h"
#include "exchange/dsv/dsvwrite.h"
#include "exchange/entries/entryrows.h"
#include "exchange/entries/oldentries.h"
#include "tests/data/queries/club_selection.h"
#include "tests/exchange/dsv_fixture.h"
#include "tests/support/filedialog_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

namespace {

int contactDialogs = 0;
void countContactDialog(WindowHandle)
{
    ++contactDialogs;
}

// Fixture of the export tests. A test fills the small meet, queues the answers that the file
// dialogs will give, calls an export with the shell, and then looks at the files in the test
// folder. The order matters: an answer has to be queued before the export that uses it.
class DsvExport : public DsvMeet {
  protected:
    void SetUp() override
    {
        DsvMeet::SetUp();
        // An ASSERT, because a fatal failure in SetUp keeps the test body from running without its
        // settings tree.
        ASSERT_EQ(regCreateTree(), 1);
        fileDialogDoubleReset();
        contactDialogs = 0;
        shell.contactDialog = countContactDialog;
    }
    void TearDown() override
    {
        clearClubSelection();
        // Every queued answer must have been used. One left over means that an export did not open
        // a file dialog the test had prepared for.
        EXPECT_EQ(fileDialogDoublePending(), 0);
        DsvMeet::TearDown();
    }

    // One event with a result of each club.
    void meet(const char* city, const std::vector<DsvClub>& clubList)
    {
        base(MB_TITLE1, "Pokal");
        base(MB_MEET_CITY, city);
        // With a contact name present the exports go straight to the folder choice; the test of
        // the missing contact empties this value again.
        base(MB_CONTACT_NAME, "Anna Kurz");
        // Two days, with the event in session 2. The file names expected below carry the second
        // day, 2024-05-12.
        dsvSessions({{"11.05.2024", "", "", "", "09:00"}, {"12.05.2024", "", "", "", "09:00"}});
        events({{.key = "1", .session = 2, .length = 100, .wsv = "100 F W"}});
        clubs(clubList);
        std::vector<DsvPerson> people;
        std::vector<NumberRow> protocol;
        for (const DsvClub& c : clubList) {
            // The person's ID is ten times the club's, so club 2 has person 20, "Name2". The
            // protocol row below must use the same product to point at that person.
            people.push_back({c.id * 10, c.id, "Name" + std::to_string(c.id), "Vor", "W", 2010});
            protocol.push_back({{PRO_RES, c.id},
                                {PRO_CLUB, c.id},
                                {PRO_PERSON, c.id * 10},
                                {PRO_TIME, 600000 + c.id},
                                {PRO_PLACE, c.id},
                                {PRO_WER, 1}});
        }
        persons(people);
        // The protocol is stored under the key of the event, "1", so the two have to change
        // together.
        writeNumberRows(TBL_WP, "1", protocol);
    }

    // Only the path: the folder does not exist until a test creates it with pathCreateDirs.
    std::string out() const { return folder / "out"; }
    // The names are sorted so that the comparisons do not depend on the order in which the folder
    // is listed.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names = hostListFiles(hostPath(out().c_str()).c_str());
        std::sort(names.begin(), names.end());
        return names;
    }

    DsvExportShell shell;
};

// The city's umlaut is spelt out, "M\xFCnster" giving "Muenster", and the extension follows the
// version passed in: 7 gives ".dsv7", 6 gives ".dsv6".
TEST_F(DsvExport, ListsAreNamedByDateAndCity)
{
    meet("M\xFCnster", {{1, "SV Alpha"}});
    ASSERT_EQ(pathCreateDirs(out().c_str()), 1);
    // One answer serves one dialog, so it is queued again before the second export.
    fileDialogDoubleAnswer(FileDialogOp::Folder, out().c_str());
    EXPECT_GT(dsvExportEventResults(shell, 7, DSV_ID_DSV, 0), 0);
    fileDialogDoubleAnswer(FileDialogOp::Folder, out().c_str());
    EXPECT_GT(dsvExportDefinitionList(shell, 6, 0), 0);
    EXPECT_EQ(files(), (std::vector<std::string>{"2024-05-12-Muenster-Pr.dsv7",
                                                 "2024-05-12-Muenster-Wk.dsv6"}));
    EXPECT_EQ(contactDialogs, 0);
    // The chosen folder is the next export's start.
    fileDialogDoubleAnswer(FileDialogOp::Folder, nullptr);
    // A null answer stands for a cancelled dialog: the export returns 0, but the call is still
    // recorded with the folder it started from.
    EXPECT_EQ(dsvExportEventResults(shell, 7, DSV_ID_DSV, 0), 0);
    EXPECT_NE(fileDialogDoubleCalls().back().folder.find("out"), std::string::npos);
    // A version below 6 writes nothing and asks for nothing.
    EXPECT_EQ(dsvExportDefinitionList(shell, 5, 0), 0);
}

// The export said nothing: the status bar names what was written and the
// folder, or that nothing was.
TEST_F(DsvExport, TheStatusBarSaysWhatWasWrittenWhere)
{
    meet("Kiel", {{1, "SV Alpha"}});
    ASSERT_EQ(pathCreateDirs(out().c_str()), 1);
    fileDialogDoubleAnswer(FileDialogOp::Folder, out().c_str());
    const int32_t lines = dsvExportEventResults(shell, 7, DSV_ID_DSV, 0);
    ASSERT_GT(lines, 0);
    // Clears what the export itself left in the double, so that the status read below comes from
    // the report alone.
    uiDoubleReset();
    dsvReportWritten(lines, IDS_DSV_LINES_WRITTEN);
    const std::string report = uiDoubleStatus();
    EXPECT_EQ(report.rfind("DSV-Export: " + std::to_string(lines) + " Zeilen in den Ordner '", 0),
              0u)
        << report;
    EXPECT_NE(report.find(out()), std::string::npos) << report;
    statusSetText(0); // the meet line after the export leaves it
    EXPECT_EQ(uiDoubleStatus(), report);

    // The same text ID with a count of 0 gives the other sentence, so a caller can pass on the
    // result of a cancelled export unchanged.
    dsvReportWritten(0, IDS_DSV_LINES_WRITTEN);
    EXPECT_EQ(uiDoubleStatus(), "DSV-Export: es wurde keine Datei geschrieben");
}

TEST_F(DsvExport, MissingContactOpensTheContactDialogFirst)
{
    meet("Ort", {{1, "SV Alpha"}});
    base(MB_CONTACT_NAME, "");
    fileDialogDoubleAnswer(FileDialogOp::Folder, nullptr);
    EXPECT_EQ(dsvExportDefinitionList(shell, 7, 0), 0);
    EXPECT_EQ(contactDialogs, 1);
}

// Only files whose name belongs to an exported club may be overwritten. "SVAlpha" and "SVAlpine"
// share their first five letters, so a match on a shortened name would hit the wrong file.
TEST_F(DsvExport, ClubResultListsReplaceOnlyTheirOwnFiles)
{
    meet("M\xFCnster", {{1, "SV Alpha"}, {2, "SC Beta"}, {3, "SV Alpine"}});
    ASSERT_EQ(pathCreateDirs(out().c_str()), 1);
    // An older list of the first club, a list of a club whose name begins the
    // same, and a list of another meet.
    folder.write("out\\2024-05-12-Muenster-SVAlpha-Pr.dsv7", "alt");
    folder.write("out\\2024-05-12-Muenster-SVAlpine-Pr.dsv7", "andere");
    folder.write("out\\2023-01-01-Muenster-Pr.dsv7", "anderes Treffen");
    // Club 3 has a result too but is not selected, so its older file must survive with its
    // content.
    selectClubs({1, 2});
    // The second run meets the files of the first. It must write over them and not give them a
    // counter, so the folder still holds four files afterwards.
    for (int run = 0; run < 2; ++run) {
        fileDialogDoubleAnswer(FileDialogOp::Folder, out().c_str());
        // The result counts the files here, one for each selected club, and not the lines as the
        // event results do.
        EXPECT_EQ(dsvExportClubResults(shell, 7, DSV_ID_DSV, 0), 2);
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"2023-01-01-Muenster-Pr.dsv7",
                                                 "2024-05-12-Muenster-SCBeta-Pr.dsv7",
                                                 "2024-05-12-Muenster-SVAlpha-Pr.dsv7",
                                                 "2024-05-12-Muenster-SVAlpine-Pr.dsv7"}));
    EXPECT_EQ(folder.read("out\\2024-05-12-Muenster-SVAlpine-Pr.dsv7"), "andere");
    for (const char* name :
         {"out\\2024-05-12-Muenster-SVAlpha-Pr.dsv7", "out\\2024-05-12-Muenster-SCBeta-Pr.dsv7"}) {
        // The older content "alt" is no DSV list, so a valid club result list also proves that the
        // file was replaced.
        const std::string text = folder.read(name);
        std::vector<std::string> errors;
        EXPECT_EQ(validate(text, &errors), DSV_KIND_CLUB_RESULT) << name;
        EXPECT_EQ(errors, std::vector<std::string>()) << name;
    }
    EXPECT_NE(folder.read("out\\2024-05-12-Muenster-SCBeta-Pr.dsv7").find("VEREIN: SC Beta;"),
              std::string::npos);
}

// The club part of the name loses its blanks and is cut to 16 characters, "SchwimmvereinNor". The
// three clubs differ only in the year behind that, so all of them collide and the second and third
// get 1 and 2.
TEST_F(DsvExport, ClubsWithTheSameNameStartGetACounter)
{
    const std::vector<DsvClub> clubList = {{1, "Schwimmverein Nord 1891"},
                                           {2, "Schwimmverein Nord 1920"},
                                           {3, "Schwimmverein Nord 1950"}};
    meet("Minden", clubList);
    EXPECT_EQ(dsvClubResultNames({1, 2, 3}, 7),
              (std::vector<std::string>{"2024-05-12-Minden-SchwimmvereinNor-Pr.dsv7",
                                        "2024-05-12-Minden-SchwimmvereinNor1-Pr.dsv7",
                                        "2024-05-12-Minden-SchwimmvereinNor2-Pr.dsv7"}));
    // With a city of 8 letters the names have their full 44 characters: the
    // counter takes the place of the last character before "-Pr".
    base(MB_MEET_CITY, "Muenster");
    // The name with "Muenster" is 10+1+8+1+16+3+5 = 44 characters long. A counter added at the end
    // would make it 45, so "Nor" becomes "No1". With "Minden" there are 42, which leaves room to
    // append it.
    const std::vector<std::string> names = dsvClubResultNames({1, 2}, 7);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "2024-05-12-Muenster-SchwimmvereinNor-Pr.dsv7");
    EXPECT_EQ(names[1], "2024-05-12-Muenster-SchwimmvereinNo1-Pr.dsv7");
}

} // namespace

namespace {

TEST_F(DsvExport, FormatFiveEntryFileOfOneClub)
{
    ASSERT_EQ(regSetSettingText(kDsvWebPageSetting, "www.tavena.example"), 1);
    base(MB_TITLE1, "Pokal");
    // The last of the four times, 09:00, is the one the ABSCHNITT line gives as its value; all
    // four follow in the comment behind it.
    dsvSessions({{"11.05.2024", "08:00", "08:15", "08:30", "09:00"}});
    events({{.key = "1", .length = 100, .wsv = "100 F W"},
            {.key = "2", .length = 50, .stroke = 2, .wsv = "50 R W"},
            {.key = "3", .legs = 4, .length = 50, .stroke = 5, .gender = 3, .wsv = "4*50 L X"}});
    // The region 10 of the first club is expected as "LSV:9" in the file, while the club number
    // 1234 is written as it is.
    clubs({{1, "SV Alpha", 1234, 10}, {2, "SC Beta", 77, 3}});
    // Person 21 is a relay team: the club's name as surname, the team number "1" as first name,
    // and 40 in the place of the birth year. It becomes "STMELDUNG: 1;AK:40;".
    persons({{11, 1, "Meier", "Anna", "W", 2010, 123456},
             {12, 1, "Roth", "Carl", "M", 2008, 345678},
             {21, 1, "SV Alpha", "1", "X", 40},
             {31, 2, "Kurz", "Berta", "W", 2010}});
    // Times count ten-thousandths of a second: 653000 is 65.3 s, written "1:05,30". Roth has no
    // entry and so gets no STARTS line. Person 31 belongs to the club that is not selected and
    // must not appear.
    const std::vector<std::tuple<int32_t, std::string, int32_t>> entries = {
        {11, "1", 653000}, {11, "2", kSwimTimeNone}, {21, "3", 0}, {31, "1", 700000}};
    writeRows(TBL_WKMELD, nullptr, entries,
              [](int s, int32_t n, const std::tuple<int32_t, std::string, int32_t>& e) {
                  dbWriteNumber(s, n, MEL_PERSON, std::get<0>(e));
                  // The event is stored as its text key and not as a number.
                  dbWriteText(s, n, MEL_EVENT, std::get<1>(e).c_str());
                  dbWriteNumber(s, n, MEL_TIME, std::get<2>(e));
              });
    selectClubs({1});
    const std::string path = folder / "dsv_meldung.txt";
    // This format gives a single file, so the export asks for a file to save and not for a folder.
    fileDialogDoubleAnswer(FileDialogOp::Save, path.c_str());
    ASSERT_EQ(dsvExportClubEntries(shell, 5), 1);
    EXPECT_EQ(fileDialogDoubleCalls().back().file, "dsv_meldung.txt");
    const std::string text = folder.read("dsv_meldung.txt");
    // The whole text is compared, so blanks, padding and comments are fixed too. No city was
    // entered, which gives "Ort nicht eingegeben".
    EXPECT_EQ(text,
              "(* Tavena 2.64, Kelvara, <www.tavena.example> *)\r\n"
              "VEREINSMELDELISTE:\r\n"
              "FORMAT: 5;\r\n"
              "VERANSTALTUNG: Pokal; Ort nicht eingegeben; \r\n"
              "ABSCHNITT:1;11.05.2024;09:00; (* 08:00;08:15;08:30;09:00 *)\r\n"
              "WETTKAMPF:      1; 1;   100 F W;\r\n"
              "WETTKAMPF:      2; 1;    50 R W;\r\n"
              "WETTKAMPF:      3; 1;  4x50 L X;\r\n"
              "VEREIN: SV Alpha; VNKENNZAHL: 1234; LSV:9; NATION:GER;ANSPRECHPARTNER:; ; ; ; ; ; ; "
              "; \r\n"
              "PNMELDUNG: Meier, Anna;123456;W;2010;;;;;;\r\n"
              "STARTS: 1; 1:05,30; 2; 59h39:08,36; \r\n"
              "PNMELDUNG: Roth, Carl;345678;M;2008;;;;;;\r\n"
              "STMELDUNG: 1;AK:40;\r\n"
              "STARTS: 3; 0:00,00; \r\n"
              "DATEIENDE\r\n");

    // The program's own reader of old-format lists takes the file back.
    EntryImport import{};
    impClearEntryImport(&import);
    ASSERT_EQ(dsvScanEntryFile(path.c_str(), nullptr, &import, DsvKeywordTable, kDsvKeywordCount),
              1);
    std::vector<int> keywords;
    // impCurrentItemKeyword reads the item at the import's own cursor, so the loop has to move
    // that field and not a local index.
    for (import.cursor = 0; import.cursor < import.itemCount; ++import.cursor)
        keywords.push_back(impCurrentItemKeyword(&import));
    // The lines of the meet, its session and its events give no items. The one STMELDUNG line
    // gives two, the relay and its age group.
    EXPECT_EQ(keywords, (std::vector<int>{DSVKW_CLUB, DSVKW_CLUB_NUMBER, DSVKW_REGION, DSVKW_NATION,
                                          DSVKW_CONTACT, DSVKW_PERSON, DSVKW_STARTS, DSVKW_PERSON,
                                          DSVKW_RELAY, DSVKW_AGE, DSVKW_STARTS}));
    // The import is local to the test and not part of the fixture, so TearDown does not clear it.
    impClearEntryImport(&import);
}

// A ";" in a text would end its value and a word before a ":" would read as
// a keyword: the program's own reader takes every text back whole.
TEST_F(DsvExport, FormatFiveTextsAreReadBackWhole)
{
    // Both separators are in the title: "Pokal; Stadt: Ost" is written as "Pokal, Stadt. Ost", the
    // semicolon as a comma and the colon as a full stop.
    base(MB_TITLE1, "Pokal; Stadt: Ost");
    base(MB_MEET_CITY, "Ulm");
    dsvSessions({{"11.05.2024", "08:00", "08:15", "08:30", "09:00"}});
    events({{.key = "1", .length = 100, .wsv = "100 F W"}});
    clubs({{1, "SV Nord; Abt: Schwimmen", 1234, 10}});
    persons({{11, 1, "Meier", "Anna", "W", 2010, 123456}});
    writeRows(TBL_WKMELD, nullptr, std::vector<int>{11}, [](int s, int32_t n, int person) {
        dbWriteNumber(s, n, MEL_PERSON, person);
        dbWriteText(s, n, MEL_EVENT, "1");
        dbWriteNumber(s, n, MEL_TIME, 653000);
    });
    selectClubs({1});
    const std::string path = folder / "dsv_meldung.txt";
    fileDialogDoubleAnswer(FileDialogOp::Save, path.c_str());
    ASSERT_EQ(dsvExportClubEntries(shell, 5), 1);
    const std::string text = folder.read("dsv_meldung.txt");
    EXPECT_NE(text.find("VERANSTALTUNG: Pokal, Stadt. Ost; Ulm; \r\n"), std::string::npos);
    EXPECT_NE(text.find("VEREIN: SV Nord, Abt. Schwimmen; VNKENNZAHL: 1234; LSV:9; NATION:GER;"),
              std::string::npos)
        << text;

    EntryImport import{};
    impClearEntryImport(&import);
    import.formatVersion = 5;
    ASSERT_EQ(dsvScanEntryFile(path.c_str(), nullptr, &import, DsvKeywordTable, kDsvKeywordCount),
              1);
    ImportClub club;
    std::vector<ImportRow> rows;
    // Goes one step further than the keyword check above: the items are put together into the club
    // and its rows.
    EXPECT_EQ(impWalkClub(&import, &club, &rows), 1);
    impClearEntryImport(&import);
    EXPECT_STREQ(club.fields.name, "SV Nord, Abt. Schwimmen");
    // The empty contact fields must come back as an empty text and not as the separators between
    // them.
    EXPECT_STREQ(club.fields.contact, "");
    EXPECT_STREQ(club.clubNumber, "1234");
    // Two rows for one swimmer: one for the person and one for the entry.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].surname, "Meier");
}

// The three ways to end without a file: no club selected, the dialog cancelled, and a target that
// cannot be replaced. Each returns 0, but only the last shows a message.
TEST_F(DsvExport, FormatFiveNeedsAClubAndAFile)
{
    events({{.key = "1", .wsv = "100 F W"}});
    EXPECT_EQ(dsvExportClubEntries(shell, 5), 0); // no selection: no dialog
    selectClubs({1});
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    EXPECT_EQ(dsvExportClubEntries(shell, 5), 0);
    // A folder of the file's name: the file cannot be put in its place.
    const std::string blocked = folder / "ziel.txt";
    ASSERT_EQ(pathCreateDirs(blocked.c_str()), 1);
    fileDialogDoubleAnswer(FileDialogOp::Save, blocked.c_str());
    EXPECT_EQ(dsvExportClubEntries(shell, 5), 0);
    const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
    // Exactly one box over the whole test, so the missing selection and the cancel stayed silent.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(boxes[0].text.find("ziel.txt"), std::string::npos);
    // After the failure no file with the added ending ".new" may be left beside the target.
    EXPECT_FALSE(folder.exists("ziel.txt.new"));
}

} // namespace
