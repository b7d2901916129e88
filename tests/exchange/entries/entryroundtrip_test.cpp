// Every entry file the program writes, imported back into the meet it came
// from with the meet's persons taken: a DSV 7 club list with relay teams of
// one number in two age classes, its persons, teams and entries given
// heats, then the Lenex entry list and the old-format club entry file
// written and each imported back, change no count. (The Lenex list gives a
// relay no age, "-1"; the old format writes the team's age after the
// STMELDUNG line, "JG:2010"; both once took the teams as new ones.)
#include "data/cache/cache.h"
#include "exchange/dsv/dsvexport.h"
#include "exchange/entries/entryimport.h"
#include "exchange/entries/entryread.h"
#include "exchange/entries/entryrows.h"
#include "exchange/entries/entrytake.h"
#include "exchange/lenex/lenexentries.h"
#include "exchange/lenex/lenexinvite.h"
#include "tests/exchange/dsv_fixture.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

const char kList[] = "FORMAT: Vereinsmeldeliste;7;\r\n"
                     "ERZEUGER: Test;1.0;test@example.org;\r\n"
                     "VERANSTALTUNG: Pokal;Ort;25;AUTOMATISCH;\r\n"
                     "ABSCHNITT: 1;14.03.2026;10:00;N;\r\n"
                     "WETTKAMPF: 1;V;1;1;100;F;GL;W;;;\r\n"
                     "VEREIN: SV Nord;1234;5;GER;\r\n"
                     "PNMELDUNG: Meier, Anna;123456;10;W;2010;;;GER;;;\r\n"
                     "STARTPN: 10;1;00:01:05,00;\r\n"
                     "PNMELDUNG: Schulz, Ben;234567;11;M;2009;;;GER;;;\r\n"
                     "STARTPN: 11;2;00:01:20,00;\r\n"
                     "STMELDUNG: 1;20;JG;2004;0;;\r\n"
                     "STARTST: 20;3;00:02:00,00;\r\n"
                     "STARTST: 20;4;00:02:05,00;\r\n"
                     "STMELDUNG: 1;21;JG;2010;0;;\r\n"
                     "STARTST: 21;3;00:02:10,00;\r\n"
                     "STMELDUNG: 2;22;AK;40;0;;\r\n"
                     "STARTST: 22;4;00:02:20,00;\r\n"
                     "VEREIN: SC Sued;777;3;GER;\r\n"
                     "PNMELDUNG: Huber, Eva;345678;30;W;2011;;;GER;;;\r\n"
                     "STARTPN: 30;1;00:01:09,00;\r\n"
                     "STMELDUNG: 1;40;JG;2010;0;;\r\n"
                     "STARTST: 40;3;00:02:15,00;\r\n"
                     "DATEIENDE\r\n";

struct Counts {
    size_t clubs = 0, persons = 0, teams = 0, entries = 0;
    bool operator==(const Counts&) const = default;
    friend std::ostream& operator<<(std::ostream& o, const Counts& c)
    {
        return o << c.clubs << " clubs, " << c.persons << " persons, " << c.teams << " teams, "
                 << c.entries << " entries";
    }
};

class EntryRoundTrip : public DsvMeet {
  protected:
    void SetUp() override
    {
        DsvMeet::SetUp();
        uiDoubleReset();
        impClearEntryImport(&import);
        base(MB_TITLE1, "Pokal");
        base(MB_MEET_CITY, "Ort");
        dsvSessions({{"14.03.2026", "", "", "", "10:00"}});
        events({{.key = "1", .wsv = "100 F W"},
                {.key = "2", .stroke = 3, .gender = 2, .wsv = "100 B M"},
                {.key = "3", .legs = 4, .length = 50, .gender = 1, .wsv = "4*50 F W"},
                {.key = "4", .legs = 4, .length = 50, .gender = 3, .wsv = "4*50 F X"}});
    }
    void TearDown() override
    {
        impClearEntryImport(&import);
        cacheReleaseAll();
        DsvMeet::TearDown();
    }

    // Every club of the import into the meet, each found as the dialog
    // finds it, the operator taking the persons of the meet.
    void takeAll()
    {
        import.cursor = 0;
        while (impClubsLeft(&import) > 0) {
            ImportClub club;
            std::vector<ImportRow> rows;
            ASSERT_EQ(impWalkClub(&import, &club, &rows), 1);
            import.clubId = impFindClub(club, &import);
            ASSERT_GT(impStoreClub(club, &import), 0);
            uiDoubleAnswer(26680, 1);
            ASSERT_GE(impStoreEntries(rows, &import, nullptr), 0);
        }
        cacheReleaseAll();
    }

    static Counts counts()
    {
        Counts c;
        c.clubs = readRows(TBL_WKVEREIN, nullptr, 0, [](int, int32_t) { return 0; }).size();
        for (const std::string& name : readRows(TBL_WKPERSON, nullptr, 0, [](int s, int32_t n) {
                 return text(s, n, PER_LAST_NAME);
             }))
            ++(name == "Mannschaft" ? c.teams : c.persons);
        c.entries = readRows(TBL_WKMELD, nullptr, 0, [](int, int32_t) { return 0; }).size();
        return c;
    }

    // Every entry of the meet in heat 1 of its event (w<key>r), as seeding
    // would place it: the entry list carries the entries of the heats.
    static void heats()
    {
        struct Entry {
            int32_t club, person, time;
        };
        std::map<std::string, std::vector<Entry>> byEvent;
        for (const auto& [key, entry] : readRows(TBL_WKMELD, nullptr, 0, [](int s, int32_t n) {
                 return std::make_pair(text(s, n, MEL_EVENT), Entry{dbGetNumber(s, n, MEL_CLUB),
                                                                    dbGetNumber(s, n, MEL_PERSON),
                                                                    dbGetNumber(s, n, MEL_TIME)});
             }))
            byEvent[key].push_back(entry);
        for (const auto& [key, entries] : byEvent)
            writeRows(TBL_WR, key.c_str(), entries, [&key](int s, int32_t n, const Entry& e) {
                dbWriteText(s, n, RES_EVENT, key.c_str());
                dbWriteNumber(s, n, RES_CLUB, e.club);
                dbWriteNumber(s, n, RES_PERSON, e.person);
                dbWriteNumber(s, n, RES_ENTRY_TIME, e.time);
                dbWriteNumber(s, n, RES_HEAT, 1);
                dbWriteNumber(s, n, RES_LANE, n);
            });
    }

    std::string path(const char* name) const { return folder.path() + "/" + name; }

    EntryImport import{};
};

TEST_F(EntryRoundTrip, TheMeetsOwnFilesImportedBackChangeNoCount)
{
    folder.write("meldung.dsv7", kList);
    ASSERT_EQ(impReadEntryPath(path("meldung.dsv7").c_str(), &import, nullptr), 1);
    takeAll();
    const Counts first = counts();
    // Team 1 of 2004 in the women's and the mixed relay, team 1 of 2010 and
    // the other club's team 1 in the women's, team 2 in the mixed.
    ASSERT_EQ(first, (Counts{2, 3, 5, 8}));
    heats();

    const std::string lenex = path("Meldeliste.lxf");
    ASSERT_EQ(lenexExportEntryList(lenex.c_str(), LENEX_ID_DSV, 1), 1);
    impClearEntryImport(&import);
    ASSERT_EQ(lenexReadEntries(lenex.c_str(), &import), 1);
    takeAll();
    EXPECT_EQ(counts(), first) << "the Lenex entry list";

    folder.write("dsv_meldung.txt", dsvClubEntriesText({1, 2}));
    ASSERT_EQ(impReadEntryPath(path("dsv_meldung.txt").c_str(), &import, nullptr), 1);
    takeAll();
    EXPECT_EQ(counts(), first) << "the old-format club entry file";
    EXPECT_TRUE(uiDoubleCalls("msgBox").empty());
}

} // namespace
