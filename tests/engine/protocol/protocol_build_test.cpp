// The protocol run over a fixture meet: the protocol table and the event's
// status, disqualified times by the session's year, withdrawn results, the
// questions of the run (input to check, existing protocols, locked clubs),
// the session-end command, an old protocol kept when the new one cannot
// take its place, changing one result's type, and the events named once a
// run whose times find no base time.
#include "tests/engine/protocol/protocol_fixture.h"

#include "base/files/hostpath.h"
#include "db/meetsettings.h"
#include "engine/points/pointsformula.h"
#include "engine/points/pointstables.h"
#include "tests/engine/points_fixture.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>

namespace {

std::vector<int32_t> g_sessionsEnded;

// How often the run showed the text id.
size_t shown(int textId)
{
    size_t n = 0;
    for (const UiCall& c : uiDoubleCalls())
        n += c.textId == textId ? 1 : 0;
    return n;
}

int recordSessionEnd(int32_t session)
{
    g_sessionsEnded.push_back(session);
    return 0;
}

} // namespace

class ProtocolBuild : public ProtocolMeet {
  protected:
    void SetUp() override
    {
        ProtocolMeet::SetUp();
        g_sessionsEnded.clear();
        sessions({"01.06.2003", "14.03.2026"});
        clubs({1});
        persons({{1, "W", 2010}, {2, "W", 2011}, {3, "W", 2010}, {4, "W", 2012}, {5, "W", 2010}});
        ageGroups({1, 5});
        events({{"1", 2}, {"2", 1}});
        scorings("1", {{1, 0, 0, 0, "10,8,6,5,4,3,2,1"}, {5, 2010, 2010}});
        scorings("2", {{1}});
    }
};

TEST_F(ProtocolBuild, WritesEveryScoringAndSetsTheStatus)
{
    results("1",
            {{1, 1, 600000}, {1, 2, 610000}, {1, 3, 610000}, {1, 4, 620000}, {1, 5, 650000, 2}});
    ASSERT_EQ(build({1}), 1);
    // Scoring 1 (open, team points with a tie at second), then scoring 2
    // (year 2010: persons 1 and 3; the disqualified 5 is listed once only).
    const std::vector<ProRow> expected = {
        {1, 0, 1, 600000, 1, 1, 10}, {2, 0, 2, 610000, 1, 1, 8}, {3, 0, 2, 610000, 1, 1, 8},
        {4, 0, 4, 620000, 1, 1, 5},  {5, 2, 0, 0, 1, 1, 0},      {1, 0, 1, 600000, 5, 2, 0},
        {3, 0, 2, 610000, 5, 2, 0},
    };
    EXPECT_EQ(protocol("1"), expected);
    EXPECT_EQ(protocolStatus(1), 1);
    EXPECT_EQ(protocolStatus(2), 0) << "not selected";
    EXPECT_EQ(shown(20104) + shown(23305) + shown(23303), 0u);
}

TEST_F(ProtocolBuild, DisqualifiedTimesAreKeptBefore2004AndWithdrawnNeverShowOne)
{
    // Event 2 lies in session 1 of 2003, event 1 in session 2 of 2026.
    const std::vector<ResSpec> rows = {
        {1, 1, 600000, 2}, {1, 2, 610000, 3}, {1, 3, 620000, 6}, {1, 4, 630000, 0, 9990}};
    results("1", rows);
    results("2", rows);
    ASSERT_EQ(build({1, 2}), 1);
    const std::vector<ProRow> in2026 = {
        {1, 2, 0, 0, 1, 1, 0}, {2, 3, 0, 0, 1, 1, 0}, {3, 3, 0, 0, 1, 1, 0}, {4, 3, 0, 0, 1, 1, 0}};
    EXPECT_EQ(protocol("1"), in2026);
    const std::vector<ProRow> in2003 = {{1, 2, 0, 600000, 1, 1, 0},
                                        {2, 3, 0, 0, 1, 1, 0},
                                        {3, 3, 0, 0, 1, 1, 0},
                                        {4, 3, 0, 0, 1, 1, 0}};
    EXPECT_EQ(protocol("2"), in2003);
}

TEST_F(ProtocolBuild, AValidResultWithoutTimeAsksWhetherToCheckTheInput)
{
    results("1", {{1, 1, 600000}, {1, 2, 0, 0, 2}, {1, 3, 0, 0, 3}});
    // "&Eingabe prüfen": no protocol, no status.
    uiDoubleAnswer(23305, 2);
    ASSERT_EQ(build({1}), 1);
    EXPECT_EQ(dbTableExists(TBL_WP, "1"), 0);
    EXPECT_EQ(protocolStatus(1), 0);
    EXPECT_EQ(shown(23305), 1u);

    // "&Protokoll erstellen": once per event, the results listed as not started.
    uiDoubleReset();
    uiDoubleAnswer(23305, 1);
    ASSERT_EQ(build({1}), 1);
    const std::vector<ProRow> expected = {{1, 0, 1, 600000, 1, 1, 10},
                                          {2, 1, 0, 0, 1, 1, 0},
                                          {3, 1, 0, 0, 1, 1, 0},
                                          {1, 0, 1, 600000, 5, 2, 0}};
    EXPECT_EQ(protocol("1"), expected);
    EXPECT_EQ(protocolStatus(1), 1);
}

// The question about the input is asked for a swimmer without a time
// only: an event whose table holds empty lanes and no swimmer, and one
// without a result table, build without it; an event whose swimmers all
// lack a time asks once, naming its first heat with such a swimmer.
TEST_F(ProtocolBuild, OnlyASwimmerWithoutTimeAsksAboutTheInput)
{
    results("1", {{0, 0}, {0, 0, 0, 0, 1, 2}});
    ASSERT_EQ(build({1, 2}), 1);
    EXPECT_EQ(shown(23305), 0u);

    uiDoubleReset();
    uiDoubleAnswer(20104, 3121); // the empty protocols of the first run: "&Alle"
    uiDoubleAnswer(23305, 1);
    results("1", {{0, 0}, {1, 1, 0, 0, 2, 2}, {1, 2, 0, 0, 3, 1}});
    ASSERT_EQ(build({1, 2}), 1);
    EXPECT_EQ(shown(23305), 1u);
    for (const UiCall& c : uiDoubleCalls())
        if (c.textId == 23305) {
            EXPECT_NE(c.text.find("Wettkampf 1 ist im Lauf 2 "), std::string::npos) << c.text;
        }
}

TEST_F(ProtocolBuild, ExistingProtocolsAreOverwrittenOrKeptAsAnswered)
{
    results("1", {{1, 1, 600000}});
    results("2", {{1, 2, 610000}});
    ASSERT_EQ(build({1, 2}), 1);
    results("1", {{1, 1, 590000}});
    results("2", {{1, 2, 590000}});
    // "&Keine" keeps both protocols and asks once.
    uiDoubleAnswer(20104, 3122);
    ASSERT_EQ(build({1, 2}), 1);
    EXPECT_EQ(protocol("1")[0].time, 600000);
    EXPECT_EQ(protocol("2")[0].time, 610000);
    // "&Alle" overwrites both and asks once.
    uiDoubleReset();
    uiDoubleAnswer(20104, 3121);
    ASSERT_EQ(build({1, 2}), 1);
    EXPECT_EQ(protocol("1")[0].time, 590000);
    EXPECT_EQ(protocol("2")[0].time, 590000);
}

TEST_F(ProtocolBuild, AnOldProtocolStaysWhenTheNewOneCannotTakeItsPlace)
{
    results("1", {{1, 1, 600000}});
    ASSERT_EQ(build({1}), 1);
    evlSetStatus(1, WK_STAT_PRO, 0);
    results("1", {{1, 1, 590000}});
    // Another part holds the old protocol open: the new one cannot replace it.
    const int held = dbOpenTable(TBL_WP, DB_OPEN_ONLY, 0, "1");
    ASSERT_GE(held, 0);
    uiDoubleAnswer(20104, 1);
    // The run answered success for it (nothing changed).
    ASSERT_EQ(build({1}), 0);
    tableClose(held);
    // The operator is told once which events kept their protocols, with the
    // table layer's cause.
    expectBoxes = true;
    EXPECT_TRUE(boxes().empty());
    int told = 0;
    for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
        told += c.textId == 23509 ? 1 : 0;
    EXPECT_EQ(told, 1);
    ASSERT_FALSE(protocol("1").empty());
    EXPECT_EQ(protocol("1")[0].time, 600000);
    EXPECT_EQ(protocolStatus(1), 0);
}

// A result table that stands but cannot be read (a damaged file, another
// program holding it) is no table without results: its event keeps the
// protocol it has, the others are built, and the operator is told which
// events kept theirs. So also for the results of a timed heat's other
// event.
TEST_F(ProtocolBuild, AResultTableThatCannotBeReadKeepsItsEventsProtocol)
{
    results("1", {{1, 1, 600000}});
    results("2", {{1, 2, 610000}});
    ASSERT_EQ(build({1, 2}), 1);
    const std::vector<ProRow> first = protocol("1");
    ASSERT_FALSE(first.empty());
    results("2", {{1, 2, 590000}});
    const auto damage = [this](const char* key) {
        char name[300] = "";
        ASSERT_EQ(dbTableFileName(TBL_WR, 1, key, name, sizeof name - 4), 1);
        dbShutdown(0);
        std::ofstream(hostPath((std::string(name) + ".dbf").c_str()),
                      std::ios::binary | std::ios::trunc)
            << std::string(20, '\x7f');
        dbInit(0, nullptr, folder.path().c_str());
    };
    damage("1");
    expectBoxes = true;
    uiDoubleAnswer(20104, 3121);
    EXPECT_EQ(build({1, 2}), 0) << "success with an event left out";
    EXPECT_EQ(protocol("1"), first);
    ASSERT_EQ(protocol("2").size(), 1u);
    EXPECT_EQ(protocol("2")[0].time, 590000);
    ASSERT_EQ(shown(IDS_PROTOCOL_NOT_READ), 1u);
    for (const UiCall& c : uiDoubleCalls("msgBoxFormat"))
        if (c.textId == IDS_PROTOCOL_NOT_READ) {
            EXPECT_NE(c.text.find("1"), std::string::npos) << c.text;
            EXPECT_EQ(c.text.find("2"), std::string::npos) << c.text;
        }

    // Event 2 swims as a timed heat of event 1: its protocol lists both
    // events' results, so it is kept too.
    uiDoubleReset();
    setField(1, WK_LAUF_TYP, "", 5);
    setField(2, WK_LAUF_TYP, "", 5);
    setField(2, WK_LAUF_WK, "1");
    evlRelease();
    results("2", {{1, 2, 580000}});
    uiDoubleAnswer(20104, 3121);
    EXPECT_EQ(build({2}), 0);
    ASSERT_EQ(protocol("2").size(), 1u);
    EXPECT_EQ(protocol("2")[0].time, 590000);
    EXPECT_EQ(shown(IDS_PROTOCOL_NOT_READ), 1u);
}

TEST_F(ProtocolBuild, AnEventWithoutResultsGetsAnEmptyProtocolAndNoStatus)
{
    results("1", {});
    ASSERT_EQ(build({1}), 1);
    EXPECT_EQ(dbTableExists(TBL_WP, "1"), 1);
    EXPECT_TRUE(protocol("1").empty());
    EXPECT_EQ(protocolStatus(1), 0);
}

TEST_F(ProtocolBuild, TheLastEventOfASessionWithoutEndTimesOpensTheSessionEnd)
{
    protSetSessionEndHook(recordSessionEnd);
    results("1", {{1, 1, 600000}});
    results("2", {{1, 1, 600000}});
    ASSERT_EQ(build({1, 2}), 1);
    // Each event is the only one of its session.
    EXPECT_EQ(g_sessionsEnded, (std::vector<int32_t>{2, 1}));
}

TEST_F(ProtocolBuild, LockedClubsAreLeftOutOrTheRunIsDeclined)
{
    results("1", {{1, 1, 600000}});
    meetSetValue(MS_LOCKED_CLUBS, 1);
    uiDoubleAnswer(23303, 0);
    EXPECT_EQ(build({1}), 0);
    EXPECT_EQ(dbTableExists(TBL_WP, "1"), 0);
}

TEST_F(ProtocolBuild, SetResultStatusChangesTheMatchingRecordAndRebuilds)
{
    results("1", {{1, 1, 600000}, {1, 2, 610000}});
    ASSERT_EQ(build({1}), 1);
    // Record 3 holds person 2 of club 1; a wrong person or record changes nothing.
    EXPECT_EQ(qrySetResultStatus("1", 1, 3, 1, 1, 2), 0);
    EXPECT_EQ(qrySetResultStatus("1", 1, 9, 1, 2, 2), 0);
    EXPECT_EQ(qrySetResultStatus("1", 0, 3, 1, 2, 2), 1) << "another mode only checks";
    EXPECT_EQ(protocol("1")[1].type, 0);
    EXPECT_EQ(qrySetResultStatus("1", 1, 3, 1, 2, 2), 1);
    const std::vector<ProRow> expected = {
        {1, 0, 1, 600000, 1, 1, 10}, {2, 2, 0, 0, 1, 1, 0}, {1, 0, 1, 600000, 5, 2, 0}};
    EXPECT_EQ(protocol("1"), expected);
    EXPECT_EQ(shown(20104), 0u) << "rebuilt without asking";
}

TEST_F(ProtocolBuild, TimedHeatsOfAnotherEventListBothEventsResults)
{
    // Event 2 (timed heats) names event 1, which is itself of that kind and
    // so gets no places.
    setField(1, WK_LAUF_TYP, "", 5);
    setField(2, WK_LAUF_TYP, "", 5);
    setField(2, WK_LAUF_WK, "1");
    results("1", {{1, 1, 600000}});
    results("2", {{1, 2, 590000}});
    ASSERT_EQ(build({1, 2}), 1);
    const int s = dbOpenTable(TBL_WP, DB_OPEN_ONLY, 0, "2");
    ASSERT_GE(s, 0);
    ASSERT_EQ(dbRecordCount(s), 2);
    EXPECT_EQ(dbGetNumber(s, 1, PRO_PERSON), 2);
    EXPECT_EQ(dbGetNumber(s, 1, PRO_RES), 2);
    EXPECT_EQ(dbGetNumber(s, 2, PRO_PERSON), 1);
    EXPECT_EQ(dbGetNumber(s, 2, PRO_RES), 2 + 5000);
    EXPECT_EQ(dbGetNumber(s, 2, PRO_PLACE), 2);
    tableClose(s);
    EXPECT_EQ(protocol("1")[0].place, 0) << "named by event 2";
}

TEST_F(ProtocolBuild, EventsWithoutABaseTimeAreNamedOnceARun)
{
    pointsResetAll();
    refSetFolder(folder.path().c_str());
    meetSetValue(MS_POINTS_SYSTEM, PS_FINA_SHORT);
    // Event 1 (100 m) has a base time, events 2 (200 m) and 3 (50 m) have
    // none. Event 3 has two scorings, so its times meet the points step
    // twice in the run.
    setField(2, WK_LAENGE, "", 200);
    events({{.key = "3", .session = 2, .length = 50}});
    scorings("3", {{1}, {5, 2010, 2010}});
    char code[32] = {};
    ASSERT_EQ(evlPointsKey("1", 0, code, nullptr), 1);
    std::vector<PointsTableRow> rows(2);
    rows[0].index = 1;
    rows[0].code = code;
    rows[0].set(PKT_FIELD_OFFEN, 60 * kSwimTimeSecond);
    rows[1].index = 2;
    rows[1].code = "XXE1";
    ASSERT_EQ(pointsWriteTable(TBL_PKT, "FINS", rows), 1);
    for (const char* key : {"1", "2", "3"})
        results(key, {{1, 1, 600000}, {1, 3, 610000}});

    ASSERT_EQ(build({1, 2, 3}), 1);
    EXPECT_EQ(shown(23316), 1u);
    const auto it = std::find_if(uiDoubleCalls().begin(), uiDoubleCalls().end(),
                                 [](const UiCall& c) { return c.textId == 23316; });
    ASSERT_NE(it, uiDoubleCalls().end());
    EXPECT_NE(it->text.find("mpfe 2, 3. "), std::string::npos) << it->text;
    const auto points =
        readRows(TBL_WP, "1", 0, [](int s, int32_t n) { return dbGetNumber(s, n, PRO_POINT); });
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points[0], 1000) << "event 1 has its base time";

    // Each run tells it again; a run with base times for every event is quiet.
    uiDoubleReset();
    uiDoubleAnswer(20104, 3121); // "&Alle": the protocols are built anew
    ASSERT_EQ(build({2}), 1);
    EXPECT_EQ(shown(23316), 1u);
    uiDoubleReset();
    uiDoubleAnswer(20104, 3121);
    ASSERT_EQ(build({1}), 1);
    EXPECT_EQ(shown(23316), 0u);
    pointsResetAll();
}
