// The meet upload script: its definition lines, the meet key (from the
// first session, or installation number and team; cut to 32 characters
// before it is escaped, so that a quote at the cut stays a whole pair),
// texts with quotes, backslashes and control characters, the tables of a
// fixture meet as exact lines, entry times at the 0.3 s limit, the status
// headings and remark texts; and natively the whole script run by SQLite
// (the MySQL joins of the closing updates translated), whose rows must be
// the meet's.
#include "export/upload/uploadscript.h"

#include "base/files/hostpath.h"
#include "data/cache/cache.h"
#include "data/queries/qrymeet.h"
#include "db/upgrade.h"
#include "tests/lists/startlist_fixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines linesOf(const std::string& text)
{
    Lines out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// The lines from the one that begins with first up to and including the one
// that begins with last.
Lines section(const std::string& script, const std::string& first, const std::string& last)
{
    Lines out;
    bool in = false;
    for (const std::string& line : linesOf(script)) {
        in = in || line.rfind(first, 0) == 0;
        if (in)
            out.push_back(line);
        if (in && line.rfind(last, 0) == 0)
            break;
    }
    return out;
}

class UploadScript : public StartListMeet {
  protected:
    void SetUp() override
    {
        StartListMeet::SetUp();
        ASSERT_EQ(meetSetBase(-1, MB_TITLE1, "Bezirk's Cup", 12, 0), 0);
        events({{"1", 100, 1, 1}, {"2", 50, 3, 2, 4}});
        clubs({{1, "SV O'Neill \\ Kiel"},
               {2, "SC S\xfc"
                   "d"}});
        persons({{10, 1, "Meier", "Anna"}, {11, 2, "O'Hara", "Eva"}});
        heats("1", {{1, 1, 1, 10, 3000}, {1, 2, 2, 11, 3001}});
    }
    void TearDown() override
    {
        (void)cacheSessions(false);
        StartListMeet::TearDown();
    }

    static std::string build(bool full = true, const std::string& team = "SV Team")
    {
        UploadScriptInput input;
        input.installationNumber = "1234";
        input.installationTeam = team;
        input.link = "https://www.sv-nord.de";
        input.full = full;
        return uploadBuildScript(input);
    }
};

TEST_F(UploadScript, TheDefinitionAloneWithoutFullUpload)
{
    const Lines lines = linesOf(build(false));
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "1234-14.03.2026-09:00");
    EXPECT_EQ(lines[1], "INSERT INTO event_definition (defKey)VALUES('1234-14.03.2026-09:00');");
    EXPECT_EQ(lines[2],
              "UPDATE event_definition SET defTitle='Bezirk''s Cup',defTitle2='',defTitle3='',"
              "defSN='1234',defName='SV Team',defPromoter='',defOrganisator='',"
              "defDate='14.03.2026',defEnableEntries=1,defEnableResult=0,defEnableUrkunde=0,"
              "defEnableForm=0,defLink='https://www.sv-nord.de' WHERE "
              "defKey='1234-14.03.2026-09:00';");
}

// The key used to be escaped before it was cut: a quote at the cut lost its
// partner and ended the literal.
TEST_F(UploadScript, AKeyCutAtAQuoteKeepsThePair)
{
    ASSERT_EQ(dbDeleteTableFiles(TBL_WKABS, nullptr), 1);
    (void)cacheSessions(false);
    const std::string team = std::string(26, 'A') + "'B\x01";
    EXPECT_EQ(uploadMeetKey("1234", team), "1234-" + std::string(26, 'A') + "'");
    const Lines lines = linesOf(build(false, team));
    EXPECT_EQ(lines[1], "INSERT INTO event_definition (defKey)VALUES('1234-" +
                            std::string(26, 'A') + "''');");
    // The team itself is cut to 58 characters; a control character is a blank.
    EXPECT_NE(lines[2].find("defName='" + std::string(26, 'A') + "''B ',"), std::string::npos);
    EXPECT_NE(lines[2].find("defDate=''"), std::string::npos);
}

TEST_F(UploadScript, TextsAreEscapedAndCut)
{
    struct Case {
        std::string text;
        size_t width;
        std::string sql;
    };
    for (const Case& c : std::vector<Case>{{"O'Neill", 0, "O''Neill"},
                                           {"a\\b", 0, "a\\\\b"},
                                           {"x'y", 2, "x''"},
                                           {"ab'", 2, "ab"},
                                           {std::string("a\0b\r\n", 5), 0, "a b  "},
                                           {"", 0, ""}})
        EXPECT_EQ(uploadSqlText(c.text, c.width), c.sql) << c.text;
}

TEST_F(UploadScript, TheTablesOfAFixtureMeet)
{
    const std::string script = build();
    EXPECT_EQ(section(script, "DELETE FROM event_session", "UPDATE event_session"),
              (Lines{"DELETE FROM event_session WHERE (sesKey='1234-14.03.2026-09:00');",
                     "INSERT INTO event_session (sesKey,sesID,sesDate,sesEinlass,sesEinschwimmen,"
                     "sesKari,sesBeginn,sesEnde,sesProtokoll,sesComment,sesAppendix)VALUES("
                     "'1234-14.03.2026-09:00',1,'14.03.2026','08:00','','','09:00','','','','');",
                     "UPDATE event_session INNER JOIN event_definition ON sesKey=defKey SET "
                     "sesDEF=defIDX;"}));
    EXPECT_EQ(section(script, "DELETE FROM event_team", "UPDATE event_team"),
              (Lines{"DELETE FROM event_team WHERE (teamKey='1234-14.03.2026-09:00');",
                     "INSERT INTO event_team (teamKey,teamID,teamName,teamLSV,teamDSV,"
                     "teamLsvName)VALUES('1234-14.03.2026-09:00',1,'SV O''Neill \\\\ Kiel',-1,0,"
                     "''),('1234-14.03.2026-09:00',2,'SC S\xfc"
                     "d',-1,0,'');",
                     "UPDATE event_team INNER JOIN event_definition ON teamKey=defKey SET "
                     "teamDEF=defIDX;"}));
    // A table without rows: the DELETE line, a lone ";" and the closing UPDATE.
    EXPECT_EQ(section(script, "DELETE FROM event_splits", "UPDATE event_splits"),
              (Lines{"DELETE FROM event_splits WHERE (splKey='1234-14.03.2026-09:00');", ";",
                     "UPDATE event_splits INNER JOIN event_definition ON splKey=defKey SET "
                     "splDEF=defIDX;"}));
    // Entry times of 0.3 s and less are none; above, hundredths.
    const Lines entries = section(script, "INSERT INTO event_entry", "INSERT INTO event_entry");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_NE(entries[0].find("',1,1,1,1,0,0,0,1,10,"), std::string::npos) << entries[0];
    EXPECT_NE(entries[0].find("',2,1,1,2,0,30,0,2,11,"), std::string::npos) << entries[0];
    // The second event, record 2 of session 1.
    EXPECT_NE(script.find(",2,'e',1,'2',"), std::string::npos);
}

TEST_F(UploadScript, StatusHeadingsAndRemarks)
{
    EXPECT_STREQ(uploadStatusText(0), "");
    EXPECT_STREQ(uploadStatusText(3), "Abmeldung:");
    EXPECT_STREQ(uploadStatusText(6), "Abmeldung:");
    EXPECT_STREQ(uploadStatusText(9), "Nicht in der ausgeschriebenen Wertung:");
    const int32_t timed = qryStoreDqRemark(0, "Fr\xfchstart  ", "14:05");
    const int32_t plain = qryStoreDqRemark(0, "Zeile 1\rZeile 2", "--:--");
    ASSERT_GT(timed, 0);
    ASSERT_GT(plain, 0);
    EXPECT_EQ(uploadAnnouncementTime(timed), "Fr\xfchstart\xb0Uhrzeit der Bekanntgabe: 14:05 Uhr");
    EXPECT_EQ(uploadAnnouncementTime(plain), "Zeile 1\xb0Zeile 2");
    EXPECT_EQ(uploadAnnouncementTime(0), "");
    EXPECT_EQ(uploadAnnouncementTime(999), "");
}

#ifndef _WIN32
// The service's tables with the columns the script names (and the DEF
// column), in SQLite; the definition's index counts up.
const char* const kSchema =
    "CREATE TABLE event_definition (defIDX INTEGER PRIMARY KEY AUTOINCREMENT, defKey, defTitle,"
    " defTitle2, defTitle3, defSN, defName, defPromoter, defOrganisator, defDate,"
    " defEnableEntries, defEnableResult, defEnableUrkunde, defEnableForm, defLink);\n"
    "CREATE TABLE event_session (sesDEF, sesKey, sesID, sesDate, sesEinlass, sesEinschwimmen,"
    " sesKari, sesBeginn, sesEnde, sesProtokoll, sesComment, sesAppendix);\n"
    "CREATE TABLE event_event (evtDEF, evtKey, evtID, evtEK, evtSession, evtNr, evtName,"
    " evtRepeat, evtLength, evtKind, evtGender, evtHeat, evtDate, evtNumZW, evtNumST,"
    " evtLaneDouble, evtModeWB, evtModeZM, evtUrk);\n"
    "CREATE TABLE event_age (ageDEF, ageKey, ageID, ageStart, ageEnd, ageName, ageTitleM,"
    " ageTitleW);\n"
    "CREATE TABLE event_classification (clsDEF, clsKey, clsID, clsAK, clsName, clsNoPlace,"
    " clsNoUrk);\n"
    "CREATE TABLE event_urkunde (urkDEF, urkKey, urkID, urkX, urkY, urkDX, urkDY,"
    " urkOrientation, urkSize, urkBold, urkItalic, urkUnderline, urkText, urkFont, urkDefName,"
    " urkDefLeft, urkDefTop, urkDefWidth, urkDefHeight);\n"
    "CREATE TABLE event_team (teamDEF, teamKey, teamID, teamName, teamLSV, teamDSV,"
    " teamLsvName);\n"
    "CREATE TABLE event_athlete (athDEF, athKey, athID, athTeam, athDSV, athDBS, athIPC,"
    " athLastname, athFirstname, athName, athYear, athGender, athNation, athSkS, athSkSB,"
    " athSkSM, athSkEx);\n"
    "CREATE TABLE event_entry (entDEF, entKey, entID, entEvent, entHeat, entLane, entPosition,"
    " entTime, entPoint, entTeam, entAthlete, entInfo, entInfoText);\n"
    "CREATE TABLE event_result (resDEF, resKey, resID, resResult, resEvent, resHeat, resLane,"
    " resTeam, resAthlete, resAK, resWertung, resTime, resBemDQ, resType, resENM, resPlace,"
    " resPlaceMax, resPlaceOpen, resAge, resPoint1000, resPointTeam, resPointRudolph,"
    " resUrkunde, resMed1, resMed2, resMed3, resTxtBemerkung, resTxtType, resGrpID,"
    " resGrpShort, resGrpName);\n"
    "CREATE TABLE event_splits (splDEF, splKey, splID, splEventID, splEventNr, splHeat,"
    " splLane, splPosition, splResult, splTeam, splAthlete, splTime, splTimeDiff, splTime50,"
    " splTime2, splRecord);\n";

// The script in SQLite's dialect: the first line (the key) is no statement,
// and the MySQL join of each closing update becomes a subquery.
std::string forSqlite(const std::string& script)
{
    std::string out;
    Lines lines = linesOf(script);
    for (size_t i = 1; i < lines.size(); ++i) {
        std::string line = lines[i];
        const std::string join = " INNER JOIN event_definition ON ";
        const size_t at = line.find(join);
        if (line.rfind("UPDATE ", 0) == 0 && at != std::string::npos) {
            // UPDATE t INNER JOIN event_definition ON xKey=defKey SET xDEF=defIDX;
            const std::string table = line.substr(7, at - 7);
            const size_t eq = line.find('=', at);
            const std::string keyColumn = line.substr(at + join.size(), eq - at - join.size());
            const size_t set = line.find(" SET ", eq);
            const std::string defColumn = line.substr(set + 5, line.find('=', set) - set - 5);
            line = "UPDATE " + table + " SET " + defColumn +
                   "=(SELECT defIDX FROM event_definition WHERE defKey=" + table + "." + keyColumn +
                   ");";
        }
        out += line + "\n";
    }
    return out;
}

// Runs the statements in a new database and then the query: sqlite3's
// output, or "ERROR: " and its messages.
std::string runSqlite(const std::string& folder, const std::string& statements,
                      const std::string& query)
{
    const std::string sql = folder + "/script.sql";
    const std::string db = folder + "/service.db";
    std::remove(db.c_str());
    FILE* f = std::fopen(sql.c_str(), "wb");
    if (f == nullptr)
        return "ERROR: no file";
    std::fputs(kSchema, f);
    std::fputs(statements.c_str(), f);
    std::fclose(f);
    const std::string command = "sqlite3 -bail '" + db + "' < '" + sql + "' 2>&1 && sqlite3 '" +
                                db + "' \"" + query + "\" 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return "ERROR: no sqlite3";
    std::string out;
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
        out += buffer;
    if (pclose(pipe) != 0)
        out = "ERROR: " + out;
    return out;
}

TEST_F(UploadScript, SqliteRunsTheScriptAndHoldsTheMeet)
{
    if (std::system("sqlite3 -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no sqlite3";
    const std::string host = hostPath(folder.path().c_str());
    const std::string script = forSqlite(build());
    // SQLite keeps a backslash as written; the service (MySQL) reads a pair as one.
    EXPECT_EQ(
        runSqlite(host, script, "SELECT teamDEF, teamID, teamName FROM event_team ORDER BY teamID"),
        "1|1|SV O'Neill \\\\ Kiel\n1|2|SC S\xfc"
        "d\n");
    EXPECT_EQ(runSqlite(host, script,
                        "SELECT count(*) FROM event_event; SELECT athLastname FROM event_athlete;"
                        " SELECT entAthlete, entTime FROM event_entry;"
                        " SELECT defKey, defTitle FROM event_definition;"),
              "2\nMeier\nO'Hara\n10|0\n11|30\n1234-14.03.2026-09:00|Bezirk's Cup\n");
    // A key cut at a quote still runs.
    ASSERT_EQ(dbDeleteTableFiles(TBL_WKABS, nullptr), 1);
    (void)cacheSessions(false);
    EXPECT_EQ(runSqlite(host, forSqlite(build(true, std::string(26, 'A') + "'B")),
                        "SELECT defKey FROM event_definition; SELECT count(*) FROM event_team"
                        " WHERE teamKey=(SELECT defKey FROM event_definition);"),
              "1234-" + std::string(26, 'A') + "'\n2\n");
}

// A heat's heading row (lane 0, no athlete) goes up as an entry of its own:
// it carries the heat's start time, which the service shows with the heat.
TEST_F(UploadScript, HeatHeadingRowsCarryTheStartTime)
{
    if (std::system("sqlite3 -version >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "no sqlite3";
    heats("1", {{1, 0, 0, 0, 342000000}, {1, 1, 1, 10, 3000}, {1, 2, 2, 11, 3001}});
    EXPECT_EQ(runSqlite(hostPath(folder.path().c_str()), forSqlite(build()),
                        "SELECT entHeat, entLane, entTeam, entAthlete, entTime FROM event_entry"
                        " ORDER BY entID;"),
              "1|0|0|0|3420000\n1|1|1|10|0\n1|2|2|11|30\n");
}
#endif

} // namespace
