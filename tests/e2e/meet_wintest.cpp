// A whole meet in the running program: tavena.exe is started in its test
// mode and driven from outside as an operator would, with its menu
// commands, its dialogs (found by their template ids), their edits and
// grids, and its questions; after each step the test reads the meet's
// tables through the table layer. The program is ended in TearDown whatever
// happened, so that nothing is left running.
#include "tests/e2e/meet_steps_win.h"
#include "tests/e2e/operator_win.h"
#include "tests/support/hang_guard_win.h"
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace e2e;

class WholeMeet : public ::testing::Test {
  protected:
    static constexpr int kMeetLimit = 1740; // seconds, within the runner's limit (1800)
    void SetUp() override
    {
        // The steps each wait within their own limits; the whole meet takes
        // minutes.
        hangGuardLimit(kMeetLimit);
        folder = makeTestFolder("tavena-e2e-");
        meet = folder + "\\Meets\\Stadtcup";
    }
    void TearDown() override
    {
        program.stop();
        RegDeleteTreeA(HKEY_CURRENT_USER, kTestKey);
        removeFolder(folder);
    }

    // Step: a new meet "Stadtcup" with its meet data.
    void newMeet()
    {
        e2e::newMeet(program,
                     {"Stadtcup", "Stadtcup 2026", 6, "SV Nord", "Stadtbad", "Musterstadt"});
    }

    // Step: two sessions, two age groups beside the open ranking, ten
    // events (one relay, a heats and final pair).
    void sessionsAndEvents()
    {
        ASSERT_NO_FATAL_FAILURE(typeSessions(program, "14.03.2026", {"09:00", "15:00"}));
        ASSERT_NO_FATAL_FAILURE(typeAgeGroups(program, {{"Offene Wertung"},
                                                        {"Jahrgang 2011/12", "2011", "2012"},
                                                        {"Jahrgang 2013/14", "2013", "2014"}}));
        typeEvents(program, kEvents, [&](HWND d) {
            // The round of the last two events on the second page.
            Operator::send(d, WM_COMMAND, MAKEWPARAM(IDC_DEF_SHEET + 2, 0),
                           reinterpret_cast<LPARAM>(GetDlgItem(d, IDC_DEF_SHEET)));
            HWND rounds = GetDlgItem(d, IDC_DEF_GRID + 1);
            program.typeRow(rounds, 8, {{1013, 2}}, {});
            program.typeRow(rounds, 9, {{1013, 4}}, {{1019, "9"}});
        });
    }

    // The swimmers: i = 0..39, club i % 6 + 1, women at even i, born
    // 2011 to 2014.
    static constexpr int kSwimmers = 40;
    static constexpr int kClubs = 6;
    static std::string lastName(int i) { return "Schwimmer" + std::to_string(100 + i); }
    static int club(int i) { return i % kClubs + 1; }
    static bool woman(int i) { return i % 2 == 0; }
    static int birthYear(int i) { return 2011 + i % 4; }
    // The entries: women swim 100 F (event 1) and 50 B (3), men 100 F (2)
    // and the 50 F heats (9); entry times grow with i.
    struct Entry {
        int swimmer;
        const char* event;
        std::string time;
    };
    static std::vector<Entry> entries()
    {
        std::vector<Entry> all;
        const auto time = timeText;
        for (int i = 0; i < kSwimmers; ++i) {
            if (woman(i)) {
                all.push_back({i, "1", time(6500 + 37 * i)});
                all.push_back({i, "3", time(3900 + 23 * i)});
            } else {
                all.push_back({i, "2", time(6000 + 31 * i)});
                all.push_back({i, "9", time(2800 + 17 * i)});
            }
        }
        return all;
    }
    static const char* const kClubNames[kClubs];

    // Step: six clubs, forty swimmers and their entries typed in the
    // dialogs, club by club.
    void clubsSwimmersEntries()
    {
        program.command(CMD_CLUBS);
        HWND d = program.dialog(IDD_CLUBS);
        ASSERT_NE(d, nullptr);
        HWND grid = GetDlgItem(d, IDC_PEOPLE_GRID);
        for (int c = 0; c < kClubs; ++c) {
            Operator::selectRow(grid, c);
            Operator::typeCell(grid, 1002, kClubNames[c]);
        }
        Operator::click(d, IDOK);
        ASSERT_TRUE(program.gone(d));

        program.command(CMD_PERSONS);
        d = program.dialog(IDD_PERSONS);
        ASSERT_NE(d, nullptr);
        grid = GetDlgItem(d, IDC_PEOPLE_GRID);
        for (int c = 1; c <= kClubs; ++c) {
            HWND clubs = GetDlgItem(d, IDC_PEOPLE_CLUB);
            Operator::send(clubs, XBM_SELECTBYDATA, 0, c);
            Operator::send(d, WM_COMMAND, MAKEWPARAM(IDC_PEOPLE_CLUB, CBN_SELENDOK),
                           reinterpret_cast<LPARAM>(clubs));
            int row = 0;
            for (int i = 0; i < kSwimmers; ++i) {
                if (club(i) != c)
                    continue;
                Operator::selectRow(grid, row++);
                Operator::typeCell(grid, 1003, lastName(i).c_str());
                Operator::typeCell(grid, 1004, woman(i) ? "Anna" : "Ben");
                Operator::typeCell(grid, 1005, woman(i) ? "w" : "m");
                Operator::typeCell(grid, 1006, std::to_string(birthYear(i)).c_str());
            }
        }
        Operator::click(d, IDOK);
        ASSERT_TRUE(program.gone(d));

        // The person ids as the table gave them.
        {
            Tables t(meet);
            for (const auto& row : t.rows(TBL_WKPERSON, {PER_LAST_NAME, PER_ID}))
                personIds[row[0]] = std::stoi(row[1]);
        }
        ASSERT_EQ(personIds.size(), static_cast<size_t>(kSwimmers));

        program.command(CMD_ENTRIES);
        d = program.dialog(IDD_ENTRIES);
        ASSERT_NE(d, nullptr);
        grid = GetDlgItem(d, IDC_DEF_GRID);
        const std::vector<Entry> all = entries();
        for (int c = 1; c <= kClubs; ++c) {
            ASSERT_TRUE(Operator::choose(d, IDC_DEF_BUTTON1, c)); // the club
            int row = 0;
            for (const Entry& e : all) {
                if (club(e.swimmer) != c)
                    continue;
                Operator::selectRow(grid, row);
                program.typeRow(grid, row++, {{1003, personIds[lastName(e.swimmer)]}},
                                {{1005, e.event}, {1007, e.time}});
            }
            Operator::selectRow(grid, row);
        }
        Operator::click(d, IDC_DEF_CLOSE);
        ASSERT_TRUE(program.gone(d));
    }

    // Step: heats and lanes for every event, the start list exported as
    // text. Returns the lanes the program has set.
    int seedAndStartList(const std::string& file)
    {
        int lanes = 0;
        std::vector<std::string> told;
        seedAll(program, &told, &lanes);
        if (::testing::Test::HasFatalFailure())
            return 0;
        // Each event without entries is reported and passed over.
        EXPECT_EQ(told.size(), 6u);
        for (const std::string& text : told)
            EXPECT_NE(text.find("keine Meldungen"), std::string::npos) << text;

        program.command(CMD_PRINT_STARTLIST);
        HWND d = program.dialog(IDD_PRINT_STARTLIST);
        if (d == nullptr)
            return lanes;
        {
            const auto run = Operator::press(d, 3122); // "F2: Export Text"
            EXPECT_TRUE(program.saveAs(file));
            EXPECT_TRUE(program.finish(*run));
        }
        Operator::click(d, IDOK);
        EXPECT_TRUE(program.gone(d));
        return lanes;
    }

    // The result of swimmer i in event 1 (100 F W), in hundredths: swimmer
    // 24 ties with swimmer 10; swimmer 6 is disqualified, swimmer 30 does
    // not start.
    static int resultTime(int i)
    {
        const int j = i == 24 ? 10 : i;
        return 6600 + 41 * j - (j % 3) * 120;
    }
    static constexpr int kDisqualified = 6;
    static constexpr int kNonStarter = 30;
    static std::string timeText(int hundredths)
    {
        char text[16];
        std::snprintf(text, sizeof text, "%d:%02d,%02d", hundredths / 6000, hundredths / 100 % 60,
                      hundredths % 100);
        return text;
    }

    // Step: the results of an event typed heat by heat in result entry,
    // closed with "Drucken" (the event's protocol is built) and then left.
    // timeOf gives a swimmer's time in hundredths; the swimmer disqualified
    // gets an incident, the non-starter "N" (-1: none). The boxes' texts.
    std::vector<std::string> typeResults(int eventIndex, const char* key, int (*timeOf)(int),
                                         int disqualified, int nonStarter)
    {
        std::vector<std::string> told;
        HWND d = openResultEntry(program, eventIndex);
        if (d == nullptr)
            return told;
        HWND grid = GetDlgItem(d, IDC_RES_GRID);
        std::vector<std::vector<std::string>> heats;
        {
            Tables t(meet);
            heats = t.rows(TBL_WR, {RES_HEAT, RES_LANE, RES_PERSON}, key);
        }
        std::map<int32_t, int> swimmerOf;
        for (int i = 0; i < kSwimmers; ++i)
            swimmerOf[personIds[lastName(i)]] = i;
        int lastHeat = 0;
        for (const auto& h : heats)
            lastHeat = std::max(lastHeat, std::stoi(h[0]));
        for (int heat = 1; heat <= lastHeat; ++heat) {
            if (heat > 1) {
                EXPECT_TRUE(program.finish(*Operator::press(d, IDC_RES_NEXT_HEAT)));
            }
            for (const auto& h : heats) {
                const int32_t person = std::stoi(h[2]);
                if (std::stoi(h[0]) != heat || person <= 0)
                    continue;
                const int i = swimmerOf[person];
                const int row = std::stoi(h[1]) - 1;
                Operator::send(grid, WFM_SETWORKROW, 0, row);
                const std::string shown =
                    program.receiveText(grid, WFM_GETCELLTEXT, 1012 | (200 << 16));
                EXPECT_EQ(shown.rfind(lastName(i), 0), 0u) << key << ": " << shown;
                if (i == nonStarter) {
                    Operator::send(grid, WFM_SELECTROW, 0, row);
                    Operator::send(d, 1123, 127, 0); // "N"
                    continue;
                }
                typeLaneTime(program, grid, row, timeText(timeOf(i)));
                if (i == disqualified) {
                    Operator::click(d, IDC_RES_INCIDENT); // F6 on the lane
                    HWND incident = program.dialog(IDD_INCIDENT);
                    if (incident == nullptr)
                        return told;
                    // status 2, "Disqualifikation"
                    Operator::send(GetDlgItem(incident, IDC_RES_STATUS_FIRST + 2), BM_CLICK, 0, 0);
                    Operator::setText(incident, IDC_RES_ANNOUNCE, "12:3");
                    Operator::setText(incident, IDC_RES_REMARK, "Wende nicht regelgerecht.");
                    Operator::click(incident, IDOK);
                    EXPECT_TRUE(program.gone(incident)) << program.describe();
                }
            }
        }
        return printAndLeave(program, d, &sessionEnds);
    }

    // The times of the men's 50 m freestyle heats (event 9) and of its
    // final (event 10), in hundredths.
    static int heatTime(int i) { return 2900 + 13 * i - (i % 4) * 45; }
    static int finalTime(int i) { return heatTime(i) - 30 + (i % 3) * 25; }
    // The swimmers of the six fastest heat times.
    static std::vector<int> finalists()
    {
        std::vector<int> men;
        for (int i = 1; i < kSwimmers; i += 2)
            men.push_back(i);
        std::sort(men.begin(), men.end(), [](int a, int b) { return heatTime(a) < heatTime(b); });
        men.resize(6);
        return men;
    }

    // Step: the final (event 10) seeded from the heats' results in the
    // finals dialog: its qualification list, then its heat.
    void seedTheFinal()
    {
        program.command(CMD_FINALS);
        HWND d = program.dialog(IDD_FINALS);
        ASSERT_NE(d, nullptr);
        HWND list = GetDlgItem(d, IDC_FINALS_LIST);
        ASSERT_EQ(Operator::send(list, LB_GETCOUNT, 0, 0), 1);
        Operator::send(list, LB_SETSEL, TRUE, 0);
        Operator::send(d, WM_COMMAND, MAKEWPARAM(IDC_FINALS_LIST, LBN_SELCHANGE),
                       reinterpret_cast<LPARAM>(list));
        std::vector<std::string> told;
        // "Qualifikation erstellen", then "Laufeinteilung erstellen".
        ASSERT_TRUE(program.finish(*Operator::press(d, IDC_FINALS_BUILD), &told));
        ASSERT_TRUE(program.finish(*Operator::press(d, IDC_FINALS_SEED), &told));
        for (const std::string& text : told)
            ADD_FAILURE() << "box: " << text;
        Operator::click(d, IDOK);
        ASSERT_TRUE(program.gone(d));
    }

    // Step: the protocols of every event built at once (both sessions
    // chosen). The boxes' texts.
    std::vector<std::string> allProtocols()
    {
        const auto run = Operator::press(program.mainWindow(), CMD_BUILD_PROTOCOLS);
        HWND d = program.dialog(IDD_SELECT_SEVERAL);
        if (d == nullptr)
            return {};
        Operator::send(GetDlgItem(d, IDC_SELECT_LIST_A), LB_SETSEL, TRUE, -1);
        Operator::click(d, IDOK);
        return throughTheRun(program, 0, run.get(), &sessionEnds);
    }

    // Step: the open scoring of event 1 counts for medal table 1; the
    // operator copies it to every other event (F3).
    void scoringsWithMedals()
    {
        program.command(CMD_SCORINGS);
        HWND d = program.dialog(IDD_SCORINGS);
        ASSERT_NE(d, nullptr);
        HWND grid = GetDlgItem(d, IDC_DEF_GRID);
        program.typeRow(grid, 0, {{1002, 1}, {1021, 1}}, {});
        Operator::click(d, IDC_DEF_BUTTON3); // "F3: Kopieren"
        HWND copy = program.dialog(IDD_SCORING_COPY);
        ASSERT_NE(copy, nullptr);
        Operator::send(GetDlgItem(copy, IDC_DEF_LIST), LB_SETSEL, TRUE, -1);
        Operator::click(copy, IDOK);
        ASSERT_TRUE(program.gone(copy));
        Operator::click(d, IDOK);
        ASSERT_TRUE(program.gone(d));
    }

    // The protocol of an event against the places its times give: every
    // swimmer of the event once, a place for each valid time (a tie shares
    // it) with points, none for the disqualified swimmer and the
    // non-starter.
    void expectPlaces(const char* key, int (*timeOf)(int), int disqualified, int nonStarter)
    {
        Tables t(meet);
        std::map<int32_t, int> swimmerOf;
        for (int i = 0; i < kSwimmers; ++i)
            swimmerOf[personIds[lastName(i)]] = i;
        std::set<int> swimmers;
        for (const auto& row : t.rows(TBL_WR, {RES_PERSON}, key))
            if (std::stoi(row[0]) > 0)
                swimmers.insert(swimmerOf[std::stoi(row[0])]);
        const auto protocol =
            t.rows(TBL_WP, {PRO_PERSON, PRO_TYPE, PRO_TIME, PRO_PLACE, PRO_POINT}, key);
        ASSERT_EQ(protocol.size(), swimmers.size()) << key;
        std::vector<int> valid;
        for (int i : swimmers)
            if (i != disqualified && i != nonStarter)
                valid.push_back(timeOf(i));
        for (const auto& row : protocol) {
            const int i = swimmerOf[std::stoi(row[0])];
            EXPECT_EQ(swimmers.count(i), 1u) << key << " " << lastName(i);
            const int type = std::stoi(row[1]), place = std::stoi(row[3]);
            if (i == disqualified || i == nonStarter) {
                EXPECT_EQ(type, i == nonStarter ? 1 : 2) << key << " " << lastName(i);
                EXPECT_EQ(place, 0) << key << " " << lastName(i);
                continue;
            }
            const int faster = static_cast<int>(std::count_if(
                valid.begin(), valid.end(), [&](int other) { return other < timeOf(i); }));
            EXPECT_EQ(type, 0) << key << " " << lastName(i);
            EXPECT_EQ(std::stoi(row[2]), timeOf(i) * 100) << key << " " << lastName(i);
            EXPECT_EQ(place, faster + 1) << key << " " << lastName(i);
            EXPECT_GT(std::stoi(row[4]), 0) << key << " " << lastName(i);
        }
    }

    // The club block of medal table 1 as the places of the protocols give
    // it: every placed result of a scoring in the table counts its place
    // for the club; the clubs ordered by their count of first places, then
    // second places and so on, then by id.
    void expectMedalTable()
    {
        Tables t(meet);
        std::map<int32_t, std::map<int, int>> won; // club -> place -> count
        int highest = 0;
        for (const EventRow& e : kEvents)
            for (const auto& row : t.rows(TBL_WP, {PRO_CLUB, PRO_TYPE, PRO_PLACE}, e.key.c_str())) {
                const int place = std::stoi(row[2]);
                if (std::stoi(row[1]) != 0 || place <= 0)
                    continue;
                ++won[std::stoi(row[0])][place];
                highest = std::max(highest, place);
            }
        ASSERT_FALSE(won.empty());
        std::vector<int32_t> clubs;
        for (const auto& [club, places] : won)
            clubs.push_back(club);
        std::stable_sort(clubs.begin(), clubs.end(), [&](int32_t a, int32_t b) {
            for (int place = 1; place <= highest; ++place) {
                const int ca = won[a].count(place) ? won[a][place] : 0;
                const int cb = won[b].count(place) ? won[b][place] : 0;
                if (ca != cb)
                    return ca > cb;
            }
            return a < b;
        });
        std::vector<std::vector<std::string>> expected = {
            {"1", "1", "0", "0", std::to_string(highest), std::to_string(clubs.size())}};
        for (int32_t club : clubs)
            for (const auto& [place, count] : won[club])
                expected.push_back({"1", "0", std::to_string(club), "0", std::to_string(place),
                                    std::to_string(count)});
        // A header row (no club, no person) starts each block; the club
        // block of table 1 has the pass 1 in its gender field.
        std::vector<std::vector<std::string>> clubBlock;
        bool inBlock = false;
        for (const auto& row : t.rows(TBL_WKALLMED, {MED_TYPE, MED_GENDER, MED_CLUB, MED_PERSON,
                                                     MED_PLACE, MED_COUNT})) {
            if (row[2] == "0" && row[3] == "0")
                inBlock = row[0] == "1" && row[1] == "1";
            if (inBlock)
                clubBlock.push_back(row);
        }
        EXPECT_EQ(clubBlock, expected);
    }

    // A box saying that the machine has no printer (the system's or the
    // program's).
    static bool printerNote(const std::string& text)
    {
        return text.find("printer") != std::string::npos ||
               text.find("Drucker") != std::string::npos;
    }

    // Step: the medal table put out from its dialog: the output runs (its
    // preview, or where the machine has no printer the program's word on
    // it) and the title typed is there when the dialog opens again.
    void medalTableOutput()
    {
        const auto run = Operator::press(program.mainWindow(), CMD_MEDAL_TABLE);
        HWND d = program.dialog(IDD_MEDAL_TABLE);
        ASSERT_NE(d, nullptr);
        Operator::setText(d, IDC_MEDAL_TITLE_FIRST, "Medaillen Stadtcup");
        Operator::click(d, IDOK);
        const std::vector<std::string> told = throughTheRun(program, 0, run.get(), &sessionEnds);
        EXPECT_TRUE(program.gone(d));
        for (const std::string& text : told)
            EXPECT_TRUE(printerNote(text)) << text;
        program.command(CMD_MEDAL_TABLE);
        d = program.dialog(IDD_MEDAL_TABLE);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(Operator::text(GetDlgItem(d, IDC_MEDAL_TITLE_FIRST)), "Medaillen Stadtcup");
        Operator::click(d, IDCANCEL);
        ASSERT_TRUE(program.gone(d));
    }

    // Step: the protocol exported as HTML pages, one per session, against
    // the lines the test builds for the results of events 1, 9 and 10.
    void exportHtmlProtocol()
    {
        ASSERT_NO_FATAL_FAILURE(
            exportHtmlPages(program, {folder + "\\Abschnitt1.htm", folder + "\\Abschnitt2.htm"}));
        const std::string first = fileBytes(folder + "\\Abschnitt1.htm");
        const std::string second = fileBytes(folder + "\\Abschnitt2.htm");
        struct Expected {
            const std::string* page;
            const char* key;
            const char* title;
            int (*timeOf)(int);
            int disqualified, nonStarter;
        };
        const Expected sections[] = {
            {&first, "1", "Wettkampf 1: 100 m Freistil weiblich", resultTime, kDisqualified,
             kNonStarter},
            {&second, "9", "Wettkampf 9: 50 m Freistil m\xe4nnlich Vorlauf", heatTime, -1, -1},
            {&second, "10", "Wettkampf 10: 50 m Freistil m\xe4nnlich Endlauf", finalTime, -1, -1},
        };
        for (const Expected& e : sections) {
            const std::string expected =
                htmlSection(e.key, e.title, e.timeOf, e.disqualified, e.nonStarter);
            EXPECT_NE(e.page->find(expected), std::string::npos) << "expected:\n"
                                                                 << expected << "\npage:\n"
                                                                 << *e.page;
        }
    }

    // The section of an event on the protocol page as the test builds it:
    // its heading, the scoring's name, a line per result in the protocol's
    // order (place, name, year, club, time), the results without a place
    // under their kind's heading with the disqualification's remark.
    std::string htmlSection(const char* key, const char* title, int (*timeOf)(int),
                            int disqualified, int nonStarter)
    {
        Tables t(meet);
        std::map<int32_t, int> swimmerOf;
        for (int i = 0; i < kSwimmers; ++i)
            swimmerOf[personIds[lastName(i)]] = i;
        std::vector<int> order, valid;
        for (const auto& row : t.rows(TBL_WP, {PRO_PERSON}, key))
            order.push_back(swimmerOf[std::stoi(row[0])]);
        for (int i : order)
            if (i != disqualified && i != nonStarter)
                valid.push_back(timeOf(i));
        std::string text = std::string("<b><a name=\"wk") + key + "\">" + title +
                           "</a></b>\r\n<table cellpadding=\"2\" cellspacing=\"2\"><tr><td><pre>"
                           "\r\nOffene Wertung\r\n";
        char line[200];
        for (int i : order) {
            const std::string name = lastName(i) + (woman(i) ? ", Anna" : ", Ben");
            const char* clubName = kClubNames[club(i) - 1];
            const int year = birthYear(i) % 100;
            if (i == disqualified || i == nonStarter) {
                std::snprintf(line, sizeof line, "%s\r\n      %-29s %02d %-28s%11s\r\n",
                              i == disqualified ? "Disqualifikation:" : "Nicht angetreten:",
                              name.c_str(), year, clubName, "");
                text += line;
                if (i == disqualified)
                    text += "      Wende nicht regelgerecht.\r\n"
                            "      Uhrzeit der Bekanntgabe: 12:3 Uhr\r\n";
                continue;
            }
            const int place =
                1 + static_cast<int>(std::count_if(valid.begin(), valid.end(),
                                                   [&](int other) { return other < timeOf(i); }));
            std::snprintf(line, sizeof line, "%4d. %-29s %02d %-28s%8s   \r\n", place, name.c_str(),
                          year, clubName, timeText(timeOf(i)).c_str());
            text += line;
        }
        return text + "</pre></td></tr></table>\r\n";
    }

    // Every table the run has written so far, field by field.
    std::vector<std::vector<std::vector<std::string>>> snapshot(const std::string& at)
    {
        Tables t(at);
        return {
            t.rows(TBL_WKABS, {ABS_NUMBER, ABS_DATE, ABS_START}),
            t.rows(TBL_WKDEF, {WK_ABS, WK_NR, WK_WSV, WK_LAUF_TYP, WK_LAUF_WK}),
            t.rows(TBL_WKAK, {AK_ID, AK_TEXT, AK_FIRST_YEAR, AK_LAST_YEAR}),
            t.rows(TBL_WKVEREIN, {VER_ID, VER_NAME}),
            t.rows(TBL_WKPERSON, {PER_ID, PER_CLUB, PER_LAST_NAME, PER_GENDER, PER_BIRTH_YEAR}),
            t.rows(TBL_WKMELD, {MEL_ID, MEL_CLUB, MEL_PERSON, MEL_EVENT, MEL_TIME}),
            t.rows(TBL_WR, {RES_PERSON, RES_HEAT, RES_LANE, RES_TIME, RES_TYPE}, "1"),
            t.rows(TBL_WR, {RES_PERSON, RES_HEAT, RES_LANE}, "9"),
            t.rows(TBL_WP, {PRO_PERSON, PRO_TYPE, PRO_TIME, PRO_PLACE, PRO_POINT}, "1"),
        };
    }

    static inline const std::vector<EventRow> kEvents = {
        {1, "1", "100", 1, 1, false}, {1, "2", "100", 1, 2, false}, {1, "3", "50", 2, 1, false},
        {1, "4", "50", 2, 2, false},  {1, "5", "50", 1, 3, true},   {2, "6", "100", 3, 1, false},
        {2, "7", "100", 3, 2, false}, {2, "8", "200", 5, 2, false}, {2, "9", "50", 1, 2, false},
        {2, "10", "50", 1, 2, false},
    };

    std::string folder, meet;
    std::map<std::string, int32_t> personIds;
    int sessionEnds = 0;
    Operator program;
};

TEST_F(WholeMeet, FromANewMeetToTheRestoredArchive)
{
    ASSERT_TRUE(program.start(folder));
    ASSERT_NO_FATAL_FAILURE(newMeet());
    ASSERT_NO_FATAL_FAILURE(sessionsAndEvents());
    {
        Tables t(meet);
        EXPECT_EQ(
            t.rows(TBL_WKABS, {ABS_NUMBER, ABS_DATE}),
            (std::vector<std::vector<std::string>>{{"1", "14.03.2026"}, {"2", "14.03.2026"}}));
        EXPECT_EQ(t.count(TBL_WKAK), 3);
        const auto events = t.rows(TBL_WKDEF, {WK_ABS, WK_NR, WK_WSV, WK_LAUF_TYP, WK_LAUF_WK});
        ASSERT_EQ(events.size(), 10u);
        EXPECT_EQ(events[0], (std::vector<std::string>{"1", "1", "100 F W", "1", "0"}));
        EXPECT_EQ(events[4][2], "4*50 F X");
        EXPECT_EQ(events[5][0], "2");
        EXPECT_EQ(events[8][3], "2");
        EXPECT_EQ(events[9][3], "4");
        EXPECT_EQ(events[9][4], "9");
    }
    ASSERT_NO_FATAL_FAILURE(scoringsWithMedals());
    {
        Tables t(meet);
        for (const EventRow& e : kEvents)
            EXPECT_EQ(t.rows(TBL_WW, {WER_AK, WER_MED1}, e.key.c_str()),
                      (std::vector<std::vector<std::string>>{{"1", "1"}}))
                << e.key;
    }
    ASSERT_NO_FATAL_FAILURE(clubsSwimmersEntries());
    {
        Tables t(meet);
        EXPECT_EQ(t.count(TBL_WKVEREIN), kClubs);
        const auto persons =
            t.rows(TBL_WKPERSON, {PER_LAST_NAME, PER_CLUB, PER_GENDER, PER_BIRTH_YEAR});
        ASSERT_EQ(persons.size(), static_cast<size_t>(kSwimmers));
        std::set<std::vector<std::string>> expected, got(persons.begin(), persons.end());
        for (int i = 0; i < kSwimmers; ++i)
            expected.insert({lastName(i), std::to_string(club(i)), woman(i) ? "W" : "M",
                             std::to_string(birthYear(i))});
        EXPECT_EQ(got, expected);
        const auto typed = t.rows(TBL_WKMELD, {MEL_PERSON, MEL_EVENT, MEL_CLUB});
        EXPECT_EQ(typed.size(), entries().size());
    }

    const std::string startList = folder + "\\Meldeergebnis.txt";
    const int lanes = seedAndStartList(startList);
    ASSERT_GT(lanes, 0);
    {
        Tables t(meet);
        // Each event's swimmers in heats of at most the lanes, every lane
        // once, the fastest in the last heat.
        for (const char* key : {"1", "2", "3", "9"}) {
            std::vector<std::vector<std::string>> heats;
            for (auto& row : t.rows(TBL_WR, {RES_HEAT, RES_LANE, RES_ENTRY_TIME, RES_PERSON}, key))
                if (std::stoi(row[3]) > 0)
                    heats.push_back(row);
            EXPECT_EQ(heats.size(), 20u) << key;
            std::set<std::pair<int, int>> places;
            int lastHeat = 0;
            for (const auto& h : heats) {
                const int heat = std::stoi(h[0]), lane = std::stoi(h[1]);
                EXPECT_TRUE(heat >= 1 && lane >= 1 && lane <= lanes)
                    << key << " " << heat << "/" << lane;
                places.insert({heat, lane});
                lastHeat = std::max(lastHeat, heat);
            }
            EXPECT_EQ(places.size(), heats.size()) << key;
            EXPECT_EQ(lastHeat, (20 + lanes - 1) / lanes) << key;
        }
    }
    {
        const std::string text = fileBytes(startList);
        ASSERT_FALSE(text.empty());
        for (int i = 0; i < kSwimmers; ++i)
            EXPECT_NE(text.find(lastName(i)), std::string::npos) << lastName(i);
    }

    {
        // No event prints Rudolph points: the incomplete Rudolph file
        // shipped is not reported. The protocol's preview may say that the
        // machine has no printer.
        for (const std::string& text : typeResults(0, "1", resultTime, kDisqualified, kNonStarter))
            EXPECT_TRUE(printerNote(text)) << text;
    }
    ASSERT_NO_FATAL_FAILURE(expectPlaces("1", resultTime, kDisqualified, kNonStarter));
    {
        Tables t(meet);
        std::map<int32_t, int> swimmerOf;
        for (int i = 0; i < kSwimmers; ++i)
            swimmerOf[personIds[lastName(i)]] = i;
        const auto protocol = t.rows(TBL_WP, {PRO_PERSON, PRO_PLACE}, "1");
        const auto tiedA = std::find_if(protocol.begin(), protocol.end(), [&](const auto& r) {
            return swimmerOf[std::stoi(r[0])] == 10;
        });
        const auto tiedB = std::find_if(protocol.begin(), protocol.end(), [&](const auto& r) {
            return swimmerOf[std::stoi(r[0])] == 24;
        });
        ASSERT_TRUE(tiedA != protocol.end() && tiedB != protocol.end());
        EXPECT_EQ((*tiedA)[1], (*tiedB)[1]);
    }

    // The heats of the men's 50 m, the final seeded from them.
    (void)typeResults(8, "9", heatTime, -1, -1);
    ASSERT_NO_FATAL_FAILURE(expectPlaces("9", heatTime, -1, -1));
    ASSERT_NO_FATAL_FAILURE(seedTheFinal());
    {
        Tables t(meet);
        std::map<int32_t, int> lanes; // person -> lane
        for (const auto& row : t.rows(TBL_WR, {RES_HEAT, RES_LANE, RES_PERSON}, "10")) {
            if (std::stoi(row[2]) <= 0)
                continue;
            EXPECT_EQ(row[0], "1");
            lanes[std::stoi(row[2])] = std::stoi(row[1]);
        }
        const std::vector<int> best = finalists();
        std::set<int32_t> expected, got;
        for (int i : best)
            expected.insert(personIds[lastName(i)]);
        for (const auto& [person, lane] : lanes)
            got.insert(person);
        EXPECT_EQ(got, expected);
        // The fastest in a middle lane, the sixth on the outside.
        const int fastest = lanes[personIds[lastName(best[0])]];
        const int sixth = lanes[personIds[lastName(best[5])]];
        EXPECT_TRUE(fastest == 3 || fastest == 4) << fastest;
        EXPECT_TRUE(sixth == 1 || sixth == 6) << sixth;
    }
    (void)typeResults(9, "10", finalTime, -1, -1);
    ASSERT_NO_FATAL_FAILURE(expectPlaces("10", finalTime, -1, -1));
    // The final was the last event of session 2: its end times were asked.
    EXPECT_EQ(sessionEnds, 1);

    // Every protocol at once; the session end of session 1 is asked now.
    const std::vector<std::string> told = allProtocols();
    EXPECT_EQ(sessionEnds, 2);
    // Questions for the protocols that exist and the events without
    // times.
    EXPECT_FALSE(told.empty());
    for (const std::string& text : told)
        EXPECT_TRUE(text.find("existiert schon") != std::string::npos ||
                    text.find("nicht korrekt eingegeben") != std::string::npos)
            << text;
    {
        Tables t(meet);
        for (int s = 1; s <= 2; ++s) {
            const auto times = t.rows(TBL_WKABS, {ABS_END});
            ASSERT_EQ(times.size(), 2u);
            EXPECT_EQ(times[static_cast<size_t>(s - 1)][0], kSessionEnd);
        }
        for (const EventRow& e : kEvents)
            EXPECT_GE(t.count(TBL_WP, e.key.c_str()), 0) << e.key;
    }
    ASSERT_NO_FATAL_FAILURE(expectMedalTable());
    ASSERT_NO_FATAL_FAILURE(exportHtmlProtocol());
    ASSERT_NO_FATAL_FAILURE(medalTableOutput());

    const auto archived = snapshot(meet);
    ASSERT_NO_FATAL_FAILURE(archiveDeleteRestore(program, folder, "Stadtcup"));
    const auto restored = snapshot(meet);
    ASSERT_EQ(restored.size(), archived.size());
    for (size_t i = 0; i < archived.size(); ++i)
        EXPECT_EQ(restored[i], archived[i]) << "table " << i;
    EXPECT_EQ(archived[8].size(), 20u);
    EXPECT_TRUE(program.close());
}

const char* const WholeMeet::kClubNames[WholeMeet::kClubs] = {"SV Nord", "SC Sued",  "TSV West",
                                                              "SG Ost",  "SV Mitte", "SC Hafen"};

} // namespace
