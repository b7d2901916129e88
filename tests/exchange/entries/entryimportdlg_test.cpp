// The rules of the entry import dialog: the check column of every kind of
// row, the row parameters, the counts as persons are dropped and taken
// again, and the notice that tells the operator, before "Übernehmen", what
// will not be taken and why: entries for events the meet lacks, dropped
// rows, persons and entries the meet has already (a second import of the
// same file), namesakes the file does not tell apart, and the clubs that
// follow. The notice's look-ahead writes nothing.
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/transfer.h"
#include "exchange/entries/entryimport.h"
#include "exchange/entries/entryimportdlg.h"
#include "exchange/entries/entryrows.h"
#include "exchange/entries/entrytake.h"
#include "exchange/entries/oldentries.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Events: 1 100 m freestyle women (born 2008 to 2012), 2 100 m breaststroke
// men, 3 4x50 m freestyle women, 4 4x50 m mixed. Event 9 does not exist.
const char kClub[] = "FORMAT: 5;\r\n"
                     "VEREINSMELDELISTE:\r\n"
                     "VEREIN: SV Nord; VNKENNZAHL: 1234; NATION: GER;\r\n"
                     "PNMELDUNG: Meier, Anna; 123456; W; 2010;\r\n"
                     "STARTS: 1; 1:05,30; 2; 1:20,00; 9; 1:10,00;\r\n"
                     "PNMELDUNG: Ben Schulz; 0; M; ;\r\n"
                     "STARTS: 2; 0:45,00;\r\n"
                     "PNMELDUNG: Kurz, Eva; 222; W; 2001;\r\n"
                     "STARTS: 1; 2:20,00;\r\n"
                     "STMELDUNG: 1; 40;\r\n"
                     "STARTS: 3; 2:00,00; 4; 2:05,00;\r\n"
                     "VEREIN: TSV Sued;\r\n"
                     "PNMELDUNG: Huber, Eva; 777; W; 2011;\r\n"
                     "STARTS: 1; 1:09,00;\r\n";

class EntryImportRules : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        events({{.key = "1", .stroke = 1, .gender = 1},
                {.key = "2", .stroke = 3, .gender = 2},
                {.key = "3", .legs = 4, .length = 50, .gender = 1},
                {.key = "4", .legs = 4, .length = 50, .gender = 3}});
        setField(1, WK_JHG_MIN, "", 2008);
        setField(1, WK_JHG_MAX, "", 2012);
        impClearEntryImport(&import);
        folder.write("meldung.txt", kClub);
        import.formatVersion = 5;
        ASSERT_EQ(dsvScanEntryFile((folder / "meldung.txt").c_str(), nullptr, &import,
                                   DsvKeywordTable, kDsvKeywordCount),
                  1);
        ASSERT_EQ(impWalkClub(&import, &club, &rows), 1);
        impRefreshRowStates(&rows);
    }
    void TearDown() override
    {
        impClearEntryImport(&import);
        personRelease();
        clubRelease();
        EventMeet::TearDown();
    }

    // Each row as "name|event|check".
    std::vector<std::string> checks() const
    {
        std::vector<std::string> out;
        for (const ImportRow& row : rows) {
            const auto cells = impRowCells(row);
            out.push_back(cells[0] + "|" + cells[5] + "|" + cells[8]);
        }
        return out;
    }

    EntryImport import{};
    ImportClub club;
    std::vector<ImportRow> rows;
};

using Texts = std::vector<std::string>;

TEST_F(EntryImportRules, EachRowShowsItsChecks)
{
    EXPECT_EQ(checks(), (Texts{
                            "Meier||", "|1|", "|2|Ges", "|9|kein WK", // a woman in a men's event
                            "Schulz||Jg, ID", "|2|Zeit",              // 45 s for 100 m
                            "Kurz||", "|1|Jg Zeit",                   // born 2001; 140 s
                            "Mannschaft||", "|3|", "|4|",             // a team never shows "Ges"
                        }));
    // The parameters: kind, check bits and the event's position.
    EXPECT_EQ(impRowParam(rows[0]), 1u << 28);
    EXPECT_EQ(impRowParam(rows[2]), IMPORT_CHECK_GENDER | 2u);
    EXPECT_EQ(impRowParam(rows[3]), IMPORT_CHECK_NO_EVENT);
    EXPECT_EQ(impRowParam(rows[4]), (1u << 28) | IMPORT_CHECK_YEAR | IMPORT_CHECK_NO_ID);
    EXPECT_EQ(impRowParam(rows[7]), IMPORT_CHECK_YEAR | IMPORT_CHECK_TIME | 1u);
    EXPECT_EQ(impRowParam(rows[8]), 2u << 28);
    // The entry's columns: key, the event's short designation, the time.
    const auto cells = impRowCells(rows[1]);
    EXPECT_EQ(cells[5], "1");
    EXPECT_EQ(cells[7], "1:05,30");
}

TEST_F(EntryImportRules, ADroppedPersonTakesItsEntriesOutOfTheCountsUntilTakenAgain)
{
    EXPECT_EQ(impCountText(rows), "5 Einzel 2 Staffel");
    rows[0].dropped = true;
    impRefreshRowStates(&rows);
    EXPECT_EQ(impCountText(rows), "2 Einzel 2 Staffel");
    const Texts dropped = checks();
    EXPECT_EQ(Texts(dropped.begin(), dropped.begin() + 4),
              (Texts{"Meier||gelöscht", "|1|gelöscht", "|2|gelöscht", "|9|gelöscht"}));
    EXPECT_TRUE(impRowParam(rows[0]) & IMPORT_PARAM_DROPPED);
    EXPECT_TRUE(impRowLeftOut(rows, 2));
    EXPECT_FALSE(impRowLeftOut(rows, 5));
    rows[9].dropped = true; // one relay entry
    impRefreshRowStates(&rows);
    EXPECT_EQ(impCountText(rows), "2 Einzel 1 Staffel");
    rows[0].dropped = false;
    rows[9].dropped = false;
    impRefreshRowStates(&rows);
    EXPECT_EQ(impCountText(rows), "5 Einzel 2 Staffel");
    EXPECT_EQ(checks()[2], "|2|Ges");
}

// Before "Übernehmen" the operator reads what stays out: the entry without
// event, the dropped rows, and the second club; after a first import, the
// persons and entries the meet has already. The look-ahead writes nothing.
TEST_F(EntryImportRules, TheNoticeSaysWhatStaysOutAndWhy)
{
    const int32_t clubsLeft = impClubsLeft(&import);
    EXPECT_EQ(clubsLeft, 1);
    std::string notice = impLeftOutNotice(rows, &import, clubsLeft);
    EXPECT_NE(notice.find("1 Meldungen nennen Wettkämpfe"), std::string::npos) << notice;
    EXPECT_NE(notice.find("noch 1 weitere Vereine"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("Gelöscht"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("schon vorhanden"), std::string::npos) << notice;
    EXPECT_FALSE(folder.exists("wkperson.dbf"));
    EXPECT_FALSE(folder.exists("wkmeld.dbf"));

    rows[4].dropped = true; // Schulz and his entry
    notice = impLeftOutNotice(rows, &import, 0);
    EXPECT_NE(notice.find("Gelöscht und daher nicht übernommen: 1 Personen oder Staffeln, 1 "
                          "Meldungen."),
              std::string::npos)
        << notice;
    EXPECT_EQ(notice.find("weitere Vereine"), std::string::npos) << notice;
    rows[4].dropped = false;

    // The first import; then the same club again finds its persons.
    import.clubId = 0;
    ASSERT_GT(impStoreClub(club, &import), 0);
    uiDoubleReset();
    uiDoubleAnswer(26680, 1);
    ASSERT_EQ(impStoreEntries(rows, &import, nullptr), 6);
    const std::string persons = folder.read("wkperson.dbf");
    const std::string entries = folder.read("wkmeld.dbf");
    import.clubsTaken.clear(); // as a new reading of the file
    import.clubId = impFindClub(club, &import);
    EXPECT_EQ(import.clubId, 1);
    notice = impLeftOutNotice(rows, &import, 0);
    EXPECT_NE(notice.find("5 Personen sind im Wettkampf schon vorhanden"), std::string::npos)
        << notice;
    EXPECT_NE(notice.find("Dann werden 6 Meldungen"), std::string::npos) << notice;
    EXPECT_EQ(notice.find("andere Meldezeit"), std::string::npos) << notice;
    // A time the file corrects is named, not passed over as known.
    const SwimTime before = rows[1].time;
    rows[1].time = 640000;
    notice = impLeftOutNotice(rows, &import, 0);
    EXPECT_NE(notice.find("Dann werden 5 Meldungen"), std::string::npos) << notice;
    EXPECT_NE(notice.find("Für 1 Meldungen dieser Personen nennt die Datei eine andere Meldezeit, "
                          "für 0 Personen"),
              std::string::npos)
        << notice;
    rows[1].time = before;
    EXPECT_EQ(folder.read("wkperson.dbf"), persons);
    EXPECT_EQ(folder.read("wkmeld.dbf"), entries);
    ImportStoreReport report;
    EXPECT_EQ(impPreviewEntries(rows, &import, &report), 0);
    EXPECT_EQ(report.personsAdded, 0);

    // A namesake of Ben Schulz in the meet, and a time of the file that fits
    // neither: the meet keeps what it holds, and the notice says so.
    const int32_t namesake = dbAppendPerson(1, "Schulz", "Ben", "M", 0);
    ASSERT_GT(namesake, 0);
    ASSERT_GT(dbAppendEntry(1, namesake, "2", 460000), 0);
    rows[5].time = 440000;
    notice = impLeftOutNotice(rows, &import, 0);
    EXPECT_NE(notice.find("1 Personen der Datei sind von Namensvettern im Wettkampf nicht zu "
                          "unterscheiden"),
              std::string::npos)
        << notice;
    EXPECT_NE(notice.find("1 ihrer Meldungen und Meldezeiten werden nicht übernommen"),
              std::string::npos)
        << notice;
    EXPECT_EQ(notice.find("andere Meldezeit"), std::string::npos) << notice;
}

TEST_F(EntryImportRules, AClubTakenOutAgainLeavesTheOthers)
{
    import.clubId = 0;
    const int32_t first = impStoreClub(club, &import);
    import.clubId = 0;
    const int32_t second = impStoreClub(club, &import);
    ASSERT_GT(second, first);
    EXPECT_EQ(impDropClub(second), 1);
    const std::vector<int32_t> ids = readRows(
        TBL_WKVEREIN, nullptr, 0, [](int s, int32_t n) { return dbGetNumber(s, n, VER_ID); });
    EXPECT_EQ(ids, std::vector<int32_t>{first});
}

} // namespace
