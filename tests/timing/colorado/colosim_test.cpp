// The client against the console simulator (tests/tools/colosim.py), a
// separate process on the far end of a pseudo-terminal: every byte of the
// protocol crosses the line. The heat fetch on both protocol versions,
// every simulator fault giving its message and no times, a reply in
// pieces, a console sending garbage without end, the meet upload's frames
// as the simulator received them. Native tree only.
#if !defined(_WIN32)

#include "timing/colorado/colocommand.h"
#include "timing/colorado/colorado.h"

#include "base/files/hostpath.h"
#include "base/mem/movable.h"
#include "tests/support/ui_double.h"
#include "tests/support/wait_until.h"
#include "tests/timing/colorado/colo_scenario.h"
#include "tests/timing/colorado/colosim_posix.h"
#include "tests/timing/timing_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

class ColoradoSim : public ::testing::Test {
  protected:
    void SetUp() override
    {
        coloResetState();
        uiDoubleReset();
    }
    void TearDown() override { coloResetState(); }

    // Starts the simulator with the scenario of version and the faults, and
    // opens a client on it.
    CColoradoClient* start(const char* version, const std::vector<std::string>& faults = {})
    {
        return startWith(coloTestScenario(version), faults);
    }
    CColoradoClient* startWith(const std::string& scenario,
                               const std::vector<std::string>& faults = {})
    {
        folder.write("scenario.json", scenario);
        sim = std::make_unique<ColoSimulator>(hostPath((folder / "scenario.json").c_str()),
                                              hostPath((folder / "received.txt").c_str()), faults);
        s_sim = sim.get();
        coloSetLineFactory([](int) { return s_sim->takeLine(); });
        state.port = 3;
        state.course = 50;
        CColoradoClient* client = coloConnect(&state, nullptr);
        EXPECT_TRUE(client->IsOpen());
        return client;
    }
    // The frames the simulator received, one line each.
    std::vector<std::string> received() const
    {
        std::vector<std::string> lines;
        std::istringstream in(folder.exists("received.txt") ? folder.read("received.txt") : "");
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    int fetch(CColoradoClient* client)
    {
        state.heatHandle = heat.handle();
        state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
        const int taken = coloFetchHeat(client, &state, nullptr);
        memUnlock(heat.handle());
        state.heat = nullptr;
        return taken;
    }

    static ColoSimulator* s_sim;
    TestFolder folder;
    std::unique_ptr<ColoSimulator> sim;
    HeatRecord heat{4, 1, 12, 3};
    TimingDialogState state = stateOver(heat, "");
};
ColoSimulator* ColoradoSim::s_sim = nullptr;

TEST_F(ColoradoSim, TheHeatIsFetchedOnEitherProtocolVersion)
{
    struct Case {
        const char* version;
        const char* request;
    };
    for (const Case& c : {Case{"3.0", "0A 00 53 53 42 45 03 0C B9 FE"},
                          Case{"3.1", "0C 00 53 53 42 45 03 00 0C 00 B7 FE"}}) {
        SetUp();
        heat.fill(-5);
        CColoradoClient* client = start(c.version);
        EXPECT_EQ(fetch(client), 1) << c.version;
        EXPECT_EQ(received(), (std::vector<std::string>{"05 00 57 A3 FF", c.request}));
        EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{310000, 623400}));
        EXPECT_EQ(heat.row(&TimingHeatData::times, 1), (std::vector<int32_t>{320000, 0}));
        EXPECT_EQ(heat.backupReaction(0), (std::vector<int32_t>{624000, 650000, 0, 0}));
        EXPECT_TRUE(uiDoubleCalls("msgBox").empty());
        coloResetState();
        sim.reset();
        folder.write("received.txt", "");
    }
}

TEST_F(ColoradoSim, EveryFaultGivesItsMessageAndNoTimes)
{
    struct Case {
        const char* fault;
        int message; // 0: the heat is taken
        size_t requests;
    };
    const Case cases[] = {
        {"silence", IDS_COLO_SILENT, 3},
        {"short", IDS_COLO_SHORT, 3},
        {"checksum", IDS_COLO_CHECKSUM, 3},
        {"other", IDS_COLO_OTHER_RACE, 3},
        {"noise", IDS_COLO_NOISE, 3},
        {"split", 0, 1},
        {"checksum:1", 0, 2},
        {"short:2", 0, 3},
    };
    for (const Case& c : cases) {
        SetUp();
        heat.fill(-5);
        CColoradoClient* client = start("3.0", {c.fault});
        EXPECT_EQ(fetch(client), c.message == 0 ? 1 : 0) << c.fault;
        if (std::string(c.fault) == "split") {
            // The pieces come 30 ms apart, within the pause that ends a
            // reply; a simulator held up longer than that pause on a busy
            // machine ends the reply early, and the client rightly asks
            // again. The frame is still assembled from its pieces in the
            // end (taken, no message), never from one piece.
            EXPECT_GE(received().size(), 2u) << c.fault;
            EXPECT_LE(received().size(), 4u) << c.fault;
        } else {
            EXPECT_EQ(received().size(), 1 + c.requests) << c.fault;
        }
        const std::vector<UiCall> boxes = uiDoubleCalls("msgBox");
        if (c.message == 0) {
            EXPECT_TRUE(boxes.empty()) << c.fault;
            EXPECT_EQ(heat.row(&TimingHeatData::times, 0)[1], 623400) << c.fault;
        } else {
            ASSERT_EQ(boxes.size(), 1u) << c.fault;
            EXPECT_EQ(boxes[0].textId, c.message) << c.fault;
            EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{-5, -5}))
                << c.fault;
        }
        coloResetState();
        sim.reset();
        folder.write("received.txt", "");
    }
}

TEST_F(ColoradoSim, AConsoleSendingGarbageWithoutEndIsGivenUp)
{
    CColoradoClient* client = start("3.0", {"garbage"});
    heat.fill(-5);
    EXPECT_EQ(fetch(client), 0);
    ASSERT_EQ(uiDoubleCalls("msgBox").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBox")[0].textId, IDS_COLO_NOISE);
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{-5, -5}));
}

TEST_F(ColoradoSim, BrowsingStepsThroughMeetingsAndRaces)
{
    CColoradoClient* client = start("3.0");
    client->BuildPrefix(1, 0, 0, 0, 0);
    ASSERT_EQ(client->GotoFirstRace(), 1);
    EXPECT_EQ(client->LastRace(), 6);
    ASSERT_EQ(client->NextRace(), 1);
    EXPECT_EQ(client->LastRace(), 7);
    EXPECT_EQ(client->NextRace(), 0) << "no race after the last";
    ASSERT_EQ(client->GotoLastRace(), 1);
    EXPECT_EQ(client->LastRace(), 7);
    ASSERT_EQ(client->PreviousMeeting(), 1);
    ColoRaceHeader header;
    ASSERT_EQ(client->DecodeRaceHeader(&header), 1);
    EXPECT_STREQ(header.date, "14-05-2026");
    ASSERT_EQ(client->GotoNewestMeeting(), 1);
    ASSERT_EQ(client->DecodeRaceHeader(&header), 1);
    EXPECT_STREQ(header.date, "15-05-2026");
    // All meetings from the first on, the current one marked.
    const ColoRows rows = coloMeetingRows(client, 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"15-05-2026", "09:00:00", "akt."}));
    // The current meeting only: the last reply's, unmarked.
    ASSERT_EQ(client->PreviousMeeting(), 1);
    EXPECT_EQ(coloMeetingRows(client, 0), (ColoRows{{"14-05-2026", "09:00:00", ""}}));
}

// A console that answers "N" only after the client stopped waiting gets
// the request once: asked again, it would move on a second race. Its late
// reply is dropped and named, and the next request reads its own.
TEST_F(ColoradoSim, ASlowConsoleIsMovedOnce)
{
    std::string scenario = coloTestScenario();
    scenario.insert(scenario.rfind('}'), R"(, "current": [1, 0])"); // on race 6
    CColoradoClient* client = startWith(scenario, {"slow:1"});
    client->BuildPrefix(1, 0, 0, 0, 0);
    EXPECT_EQ(client->NextRace(), 0);
    EXPECT_EQ(client->LastError(), COLO_ERR_LATE);
    EXPECT_EQ(client->PreviousRace(), 1);
    EXPECT_EQ(client->LastRace(), 6) << "one race on, and back";
    EXPECT_EQ(client->CurrentRace(), 1);
    EXPECT_EQ(client->LastRace(), 6);
    // The simulator logs a frame as it takes it; wait for the last.
    std::vector<std::string> frames;
    waitFor([&] { return (frames = received()).size() >= 4; });
    ASSERT_GE(frames.size(), 4u);
    EXPECT_EQ(std::count(frames.begin(), frames.end(), "07 00 53 42 4E 15 FF"), 1)
        << "N went out once";
}

// A console that answers "N" only 2.7 or 3 s after it was sent (nothing
// before the request's limit) has moved on a race all the same: its late
// answer is no answer to the next request ("L" took the late race 7 while
// the console stood on race 6 again). The next request listens it out, is
// not sent and names it; the one after reads what the console holds.
TEST_F(ColoradoSim, AnAnswerAfterTheRequestFailedIsNotTakenForTheNext)
{
    for (const char* fault : {"slow=2700:1", "slow=3000:1"}) {
        SCOPED_TRACE(fault);
        SetUp();
        std::string scenario = coloTestScenario();
        scenario.insert(scenario.rfind('}'), R"(, "current": [1, 0])"); // on race 6
        CColoradoClient* client = startWith(scenario, {fault});
        client->BuildPrefix(1, 0, 0, 0, 0);
        EXPECT_EQ(client->NextRace(), 0);
        // A machine busy enough to keep the client past the request's limit
        // lets it see the answer there already (COLO_ERR_LATE); then "L" is
        // sent and answered.
        const bool seenLate = client->LastError() == COLO_ERR_LATE;
        if (!seenLate) {
            EXPECT_EQ(client->LastError(), COLO_ERR_SILENT);
        }
        const int previous = client->PreviousRace();
        if (!seenLate) {
            EXPECT_EQ(previous, 0) << "the late race 7 was taken for L";
            EXPECT_EQ(client->LastError(), COLO_ERR_LATE_EARLIER);
        }
        if (previous != 0) {
            EXPECT_EQ(client->LastRace(), 6);
        }
        EXPECT_EQ(client->CurrentRace(), 1);
        EXPECT_EQ(client->LastRace(), previous != 0 ? 6 : 7) << "the race the console holds";
        std::vector<std::string> frames;
        waitFor([&] { return (frames = received()).size() >= (previous != 0 ? 4u : 3u); });
        EXPECT_EQ(std::count(frames.begin(), frames.end(), "07 00 53 42 4E 15 FF"), 1)
            << "N went out once";
        EXPECT_EQ(std::count(frames.begin(), frames.end(), "07 00 53 42 4C 17 FF"),
                  previous != 0 ? 1 : 0);
        coloResetState();
        sim.reset();
        folder.write("received.txt", "");
    }
}

// The meet sent to meeting 3 of a console with empty name tables: the
// names are written first, then the meeting, its events, and every other
// number up to the highest + 10 cleared.
TEST_F(ColoradoSim, TheMeetUploadSendsTheFramesOfItsEvents)
{
    CColoradoClient* client = start("3.0");
    client->AllocUploadList(4);
    client->AddUploadEvent({1, 1, 100, 'F', 'W', {}});
    client->AddUploadEvent({2, 4, 50, 'F', 'X', {}}); // 4 x 50 m mixed relay
    client->AddUploadEvent({5, 1, 50, 'B', 'M', {}});
    EXPECT_EQ(client->SendMeet("Kiel M\xFCnchen Cup 2026 Sommer", 3), 3);
    client->FreeUploadList();
    std::vector<std::string> frames = received();
    ASSERT_GT(frames.size(), 1u);
    frames.erase(frames.begin()); // the version request
    auto payloads = [&frames](const char* letters) {
        std::vector<std::string> out;
        char want[8];
        std::snprintf(want, sizeof want, "%02X %02X", letters[0], letters[1]);
        for (const std::string& f : frames)
            if (f.size() > 12 && f.compare(6, 5, want) == 0)
                out.push_back(f.substr(6, f.size() - 12));
        return out;
    };
    EXPECT_EQ(payloads("Rr").size(), 1u);
    EXPECT_EQ(payloads("Rt").size(), 19u);
    const std::vector<std::string> tables = payloads("It");
    ASSERT_EQ(tables.size(), 9u + 10u);
    // "maennlich" into entry 0 of table 0, "Staffel" into entry 5 of table 2.
    EXPECT_EQ(tables[0], "49 74 00 00 6D 61 65 6E 6E 6C 69 63 68 00 00 00 00 00 00 00");
    EXPECT_EQ(tables[14], "49 74 02 05 53 74 61 66 66 65 6C 00 00 00 00 00 00 00 00 00");
    EXPECT_EQ(payloads("Ir"), (std::vector<std::string>{"49 72 02"}));
    // The title: 20 characters, "ü" spelt "ue".
    EXPECT_EQ(payloads("Is"), (std::vector<std::string>{
                                  "49 73 02 4B 69 65 6C 20 4D 75 65 6E 63 68 65 6E 20 43 75 70 "
                                  "20 32 30 00"}));
    std::vector<std::string> events = payloads("Iu");
    ASSERT_EQ(events.size(), 3u + 11u);
    // Event, distance, stroke, gender and relay code: women 2, men 1,
    // mixed 3; freestyle 10, breaststroke 11, relay 15.
    EXPECT_EQ(events[0], "49 75 02 01 00 64 00 0A 02 00 00 00 00");
    EXPECT_EQ(events[1], "49 75 02 02 00 C8 00 0A 03 0F 00 00 00");
    EXPECT_EQ(events[2], "49 75 02 05 00 32 00 0B 01 00 00 00 00");
    std::vector<int> cleared;
    for (size_t i = 3; i < events.size(); ++i) {
        EXPECT_EQ(events[i].substr(15), "00 00 00 00 00 00 00 00") << events[i];
        cleared.push_back(std::stoi(events[i].substr(9, 2), nullptr, 16));
    }
    EXPECT_EQ(cleared, (std::vector<int>{3, 4, 6, 7, 8, 9, 10, 11, 12, 13, 14}));
    // The meeting's name as the console keeps it; " *" marks its current one.
    char name[32];
    EXPECT_EQ(client->ReadMeetingName(3, name, sizeof name), 20);
    EXPECT_STREQ(name, "Kiel Muenchen Cup 20");
    EXPECT_EQ(client->ReadMeetingName(2, name, sizeof name), 11);
    EXPECT_STREQ(name, "Meeting 2 *");
    EXPECT_EQ(client->ReadMeetingName(3, name, 12), 0) << "no room for the name";
}

} // namespace

#endif
