// The DSV export commands: the folder choice, the federation's file names
// ("2024-05-12-Muenster-Pr.dsv7"), the club result lists of two clubs as two
// files that replace only their own older files, the counter in the names
// of clubs whose names agree, the contact dialog before an export when the
// meet data lack the contact, and the format 5 club entry file read back by
// the program's own old-format reader.
#include "exchange/dsvexport.h"

#include "base/files/files.h"
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "base/settings/settings.h"
#include "exchange/dsvresults.h"
#include "exchange/dsvwrite.h"
#include "exchange/oldentries.h"
#include "tests/data/club_selection.h"
#include "tests/exchange/dsv_fixture.h"
#include "tests/support/filedialog_double.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

int contactDialogs = 0;
void countContactDialog(WindowHandle)
{
    ++contactDialogs;
}

class DsvExport : public DsvMeet {
  protected:
    void SetUp() override
    {
        DsvMeet::SetUp();
        ASSERT_EQ(regCreateTree(), 1);
        fileDialogDoubleReset();
        contactDialogs = 0;
        shell.contactDialog = countContactDialog;
    }
    void TearDown() override
    {
        clearClubSelection();
        EXPECT_EQ(fileDialogDoublePending(), 0);
        DsvMeet::TearDown();
    }

    // One event with a result of each club.
    void meet(const char* city, const std::vector<DsvClub>& clubList)
    {
        base(MB_TITLE1, "Pokal");
        base(MB_MEET_CITY, city);
        base(MB_CONTACT_NAME, "Anna Kurz");
        dsvSessions({{"11.05.2024", "", "", "", "09:00"}, {"12.05.2024", "", "", "", "09:00"}});
        events({{.key = "1", .session = 2, .length = 100, .wsv = "100 F W"}});
        clubs(clubList);
        std::vector<DsvPerson> people;
        std::vector<NumberRow> protocol;
        for (const DsvClub& c : clubList) {
            people.push_back({c.id * 10, c.id, "Name" + std::to_string(c.id), "Vor", "W", 2010});
            protocol.push_back({{PRO_RES, c.id},
                                {PRO_CLUB, c.id},
                                {PRO_PERSON, c.id * 10},
                                {PRO_TIME, 600000 + c.id},
                                {PRO_PLACE, c.id},
                                {PRO_WER, 1}});
        }
        persons(people);
        writeNumberRows(TBL_WP, "1", protocol);
    }

    std::string out() const { return folder / "out"; }
    std::vector<std::string> files() const
    {
        std::vector<std::string> names = hostListFiles(hostPath(out().c_str()).c_str());
        std::sort(names.begin(), names.end());
        return names;
    }

    DsvExportShell shell;
};

TEST_F(DsvExport, ListsAreNamedByDateAndCity)
{
    meet("M\xFCnster", {{1, "SV Alpha"}});
    ASSERT_EQ(pathCreateDirs(out().c_str()), 1);
    fileDialogDoubleAnswer(FileDialogOp::Folder, out().c_str());
    EXPECT_GT(dsvExportEventResults(shell, 7, DSV_ID_DSV, 0), 0);
    fileDialogDoubleAnswer(FileDialogOp::Folder, out().c_str());
    EXPECT_GT(dsvExportDefinitionList(shell, 6, 0), 0);
    EXPECT_EQ(files(), (std::vector<std::string>{"2024-05-12-Muenster-Pr.dsv7",
                                                 "2024-05-12-Muenster-Wk.dsv6"}));
    EXPECT_EQ(contactDialogs, 0);
    // The chosen folder is the next export's start.
    fileDialogDoubleAnswer(FileDialogOp::Folder, nullptr);
    EXPECT_EQ(dsvExportEventResults(shell, 7, DSV_ID_DSV, 0), 0);
    EXPECT_NE(fileDialogDoubleCalls().back().folder.find("out"), std::string::npos);
    // A version below 6 writes nothing and asks for nothing.
    EXPECT_EQ(dsvExportDefinitionList(shell, 5, 0), 0);
}

TEST_F(DsvExport, MissingContactOpensTheContactDialogFirst)
{
    meet("Ort", {{1, "SV Alpha"}});
    base(MB_CONTACT_NAME, "");
    fileDialogDoubleAnswer(FileDialogOp::Folder, nullptr);
    EXPECT_EQ(dsvExportDefinitionList(shell, 7, 0), 0);
    EXPECT_EQ(contactDialogs, 1);
}

TEST_F(DsvExport, ClubResultListsReplaceOnlyTheirOwnFiles)
{
    meet("M\xFCnster", {{1, "SV Alpha"}, {2, "SC Beta"}, {3, "SV Alpine"}});
    ASSERT_EQ(pathCreateDirs(out().c_str()), 1);
    // An older list of the first club, a list of a club whose name begins the
    // same, and a list of another meet.
    folder.write("out\\2024-05-12-Muenster-SVAlpha-Pr.dsv7", "alt");
    folder.write("out\\2024-05-12-Muenster-SVAlpine-Pr.dsv7", "andere");
    folder.write("out\\2023-01-01-Muenster-Pr.dsv7", "anderes Treffen");
    selectClubs({1, 2});
    for (int run = 0; run < 2; ++run) {
        fileDialogDoubleAnswer(FileDialogOp::Folder, out().c_str());
        EXPECT_EQ(dsvExportClubResults(shell, 7, DSV_ID_DSV, 0), 2);
    }
    EXPECT_EQ(files(), (std::vector<std::string>{"2023-01-01-Muenster-Pr.dsv7",
                                                 "2024-05-12-Muenster-SCBeta-Pr.dsv7",
                                                 "2024-05-12-Muenster-SVAlpha-Pr.dsv7",
                                                 "2024-05-12-Muenster-SVAlpine-Pr.dsv7"}));
    EXPECT_EQ(folder.read("out\\2024-05-12-Muenster-SVAlpine-Pr.dsv7"), "andere");
    for (const char* name :
         {"out\\2024-05-12-Muenster-SVAlpha-Pr.dsv7", "out\\2024-05-12-Muenster-SCBeta-Pr.dsv7"}) {
        const std::string text = folder.read(name);
        std::vector<std::string> errors;
        EXPECT_EQ(validate(text, &errors), DSV_KIND_CLUB_RESULT) << name;
        EXPECT_EQ(errors, std::vector<std::string>()) << name;
    }
    EXPECT_NE(folder.read("out\\2024-05-12-Muenster-SCBeta-Pr.dsv7").find("VEREIN: SC Beta;"),
              std::string::npos);
}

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
    const std::vector<std::string> names = dsvClubResultNames({1, 2}, 7);
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[0], "2024-05-12-Muenster-SchwimmvereinNor-Pr.dsv7");
    EXPECT_EQ(names[1], "2024-05-12-Muenster-SchwimmvereinNo1-Pr.dsv7");
}

} // namespace
