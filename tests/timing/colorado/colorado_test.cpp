// The Colorado console client. Over a scripted line (both trees): the
// frames as byte tables, the reply classes, the heat request's two forms,
// the decoding of a 77-byte race reply into the heat matrices, every kind
// of bad reply reported and retried instead of taken, the time limit of a
// console that never stops sending, the deletion of a client while its
// wait runs, and the trace and race dumps only while logging is on. Over a
// pseudo-terminal (native tree): the real client against the console
// simulator process tests/tools/colosim.py, every simulator fault giving
// its message and no times.
#include "timing/colorado/colocommand.h"
#include "timing/colorado/colorado.h"
#include "timing/colorado/colosend.h"

#include "base/appstate.h"
#include "base/files/hostpath.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "resources/strtab.h"
#include "tests/support/clock_double.h"
#include "tests/support/ui_double.h"
#include "tests/timing/timing_fixture.h"
#include "tests/support/textblock_scope.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

Bytes frameOf(const Bytes& payload)
{
    // Written out here rather than taken from the client: the checksum as
    // the console computes it.
    const int length = static_cast<int>(payload.size()) + 4;
    int sum = 0xFFFF - length;
    for (uint8_t b : payload)
        sum -= b;
    Bytes f = {static_cast<uint8_t>(length & 0xFF), static_cast<uint8_t>(length >> 8)};
    f.insert(f.end(), payload.begin(), payload.end());
    f.push_back(static_cast<uint8_t>(sum & 0xFF));
    f.push_back(static_cast<uint8_t>((sum >> 8) & 0xFF));
    return f;
}

Bytes text(const char* s)
{
    return Bytes(s, s + std::strlen(s));
}

std::string hex(const Bytes& bytes)
{
    std::string out;
    char two[4];
    for (uint8_t b : bytes) {
        std::snprintf(two, sizeof two, "%s%02X", out.empty() ? "" : " ", b);
        out += two;
    }
    return out;
}

void put32(Bytes& p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// The race of the tests: event 12, heat 3, race 7 of 14.05.2026 09:30:05;
// 2 lengths, lane records of 3 values (2 touches and 1 backup). Lane 1:
// 31.000, 1:02.340, backup 1:02.400; lane 2: 32.000, a broken value, backup
// 1:05.000. 47 header bytes and 2 x 13 lane bytes: 77 bytes in the frame.
Bytes racePayload(int event = 12, int heat = 3, int race = 7)
{
    Bytes p(47, 0);
    p[0] = static_cast<uint8_t>(event);
    p[1] = static_cast<uint8_t>(heat);
    p[2] = 1; // backups
    p[3] = 1; // splits
    p[4] = static_cast<uint8_t>(race);
    p[5] = 0;
    p[6] = 5, p[7] = 30, p[8] = 9, p[9] = 5, p[10] = 5, p[11] = 14, p[12] = 26;
    p[13] = 2;
    p[14] = 2;
    p[15] = 3;
    p.push_back(1);
    put32(p, 31000);
    put32(p, 62340);
    put32(p, 62400);
    p.push_back(2);
    put32(p, 32000);
    put32(p, 0xFFFFFFFFu);
    put32(p, 65000);
    return p;
}

// A line in memory: what the client writes is recorded; each write takes
// the next scripted reply into the input (after its delay, and never
// before the replies sent earlier), which the client reads in the chunks
// given. Time is virtual: Idle advances it, so waits cost nothing.
class ScriptLine : public SerialLine {
  public:
    struct Reply {
        Bytes bytes;
        size_t chunk = 0;  // 0: all at once
        int64_t delay = 0; // milliseconds after the request
    };
    std::vector<Bytes>* written;
    std::deque<Reply>* replies;
    std::function<void()> onIdle;
    bool endless = false; // a console that sends noise without end

    ScriptLine(std::vector<Bytes>* w, std::deque<Reply>* r) : written(w), replies(r) {}
    int PortExists(int n) override { return n == 3; }
    int Open(int n, int, int, char, int) override { return open_ = n == 3; }
    void Close() override { open_ = false; }
    void ClearErrors() override {}
    void Purge() override { input_.clear(); } // what is still on its way comes all the same
    void SetDtr(int) override {}
    int DataWaiting() override
    {
        arrive();
        return open_ && (!input_.empty() || endless);
    }
    int Read(void* buffer, int size) override
    {
        if (endless && input_.empty())
            input_.assign(16, 0xFF);
        const size_t n = std::min<size_t>(
            {input_.size(), static_cast<size_t>(size), chunk_ != 0 ? chunk_ : input_.size()});
        std::copy(input_.begin(), input_.begin() + static_cast<long>(n),
                  static_cast<uint8_t*>(buffer));
        input_.erase(input_.begin(), input_.begin() + static_cast<long>(n));
        return static_cast<int>(n);
    }
    int Write(const void* buffer, int count, int) override
    {
        const auto* b = static_cast<const uint8_t*>(buffer);
        written->emplace_back(b, b + count);
        if (!replies->empty()) {
            const int64_t at = std::max(now_ + replies->front().delay,
                                        coming_.empty() ? int64_t{0} : coming_.back().first);
            coming_.emplace_back(at, replies->front());
            replies->pop_front();
            arrive();
        }
        return 1;
    }
    void Idle(int ms) override
    {
        now_ += ms;
        if (onIdle)
            onIdle();
    }
    int64_t Ticks() override { return now_ += 1; }

  private:
    // The replies whose time has come join the input.
    void arrive()
    {
        while (!coming_.empty() && coming_.front().first <= now_) {
            const Reply& r = coming_.front().second;
            input_.insert(input_.end(), r.bytes.begin(), r.bytes.end());
            chunk_ = r.chunk;
            coming_.pop_front();
        }
    }

    bool open_ = false;
    std::deque<std::pair<int64_t, Reply>> coming_; // on the way, with the time they arrive
    std::deque<uint8_t> input_;
    size_t chunk_ = 0;
    int64_t now_ = 0;
};

class ColoradoScript : public ::testing::Test {
  protected:
    void SetUp() override
    {
        coloResetState();
        uiDoubleReset();
        s_self = this;
        coloSetLineFactory([](int) -> SerialLine* {
            auto* line = new ScriptLine(&s_self->written, &s_self->replies);
            s_self->line = line;
            return line;
        });
    }
    void TearDown() override
    {
        coloResetState();
        textScope.restore();
    }
    // Opens the client on port 3 with the console answering version text.
    CColoradoClient* open(const char* version, int log = 0)
    {
        replies.push_back({frameOf(text(version))});
        CColoradoClient* client = coloClient(1, 0);
        EXPECT_EQ(client->SelectPort(3), 1);
        EXPECT_EQ(client->Open(log), 1);
        written.clear();
        return client;
    }
    void reply(const Bytes& bytes, size_t chunk = 0, int64_t delay = 0)
    {
        replies.push_back({bytes, chunk, delay});
    }
    void useMeetFolder(const std::string& folder)
    {
        std::snprintf(texts.meetFolder, sizeof texts.meetFolder, "%s", folder.c_str());
        textScope.point(&texts);
    }

    static ColoradoScript* s_self;
    std::vector<Bytes> written;
    std::deque<ScriptLine::Reply> replies;
    ScriptLine* line = nullptr;
    AppTextBlock texts{};
    TextBlockScope textScope;
};
ColoradoScript* ColoradoScript::s_self = nullptr;

TEST_F(ColoradoScript, RequestsAreFramedByteForByte)
{
    testClockSet(2026, 5, 14, 9, 30, 0); // a Thursday
    struct Case {
        const char* what;
        const char* version;
        std::function<int(CColoradoClient*)> call;
        std::vector<const char*> frames;
    };
    const Case cases[] = {
        {"version",
         "3.0",
         [](CColoradoClient* c) { return c->RequestVersion(); },
         {"05 00 57 A3 FF"}},
        {"heat, short form",
         "3.0",
         [](CColoradoClient* c) { return c->SelectEventHeat(12, 3); },
         {"0A 00 53 53 42 45 03 0C B9 FE"}},
        {"heat, long form",
         "3.1",
         [](CColoradoClient* c) { return c->SelectEventHeat(12, 3); },
         {"0C 00 53 53 42 45 03 00 0C 00 B7 FE"}},
        {"next meeting",
         "3.0",
         [](CColoradoClient* c) { return c->NextMeeting(); },
         {"06 00 4D 2B 81 FF"}},
        {"previous meeting",
         "3.0",
         [](CColoradoClient* c) { return c->PreviousMeeting(); },
         {"06 00 4D 2D 7F FF"}},
        {"meeting T",
         "3.0",
         [](CColoradoClient* c) { return c->SendMeetingT(); },
         {"05 00 54 A6 FF"}},
        {"race by number",
         "3.0",
         [](CColoradoClient* c) {
             c->SetPrefix("S");
             return c->RaceByNumber(7);
         },
         {"08 00 53 52 07 00 4B FF"}},
        {"clock",
         "3.0",
         [](CColoradoClient* c) { return c->SendDateTime(); },
         {"0A 00 49 77 05 0E 05 1A 03 FF", "09 00 49 76 09 1E 00 10 FF", "07 00 49 78 01 36 FF"}},
    };
    for (const Case& c : cases) {
        coloResetState();
        SetUp();
        CColoradoClient* client = open(c.version);
        for (size_t i = 0; i < c.frames.size(); ++i)
            reply(c.what == std::string("clock")     ? frameOf({6, 0})
                  : c.what == std::string("version") ? frameOf(text("3.0"))
                                                     : frameOf(racePayload()));
        c.call(client);
        std::vector<std::string> sent;
        for (const Bytes& f : written)
            sent.push_back(hex(f));
        EXPECT_EQ(sent, std::vector<std::string>(c.frames.begin(), c.frames.end())) << c.what;
    }
}

TEST_F(ColoradoScript, RepliesAreClassedByLengthAndPayload)
{
    CColoradoClient* client = open("5.12");
    EXPECT_EQ(client->Version(), 5012);
    EXPECT_STREQ(client->VersionText(), "5.12");
    EXPECT_STREQ(client->Prefix(), "SSB");
    const uint8_t probe[2] = {'I', 'x'};
    reply(frameOf({6, 0})); // the acknowledgement
    EXPECT_EQ(client->SendFrame(probe, 2), 6);
    reply(frameOf({0, 0})); // nothing of that kind
    EXPECT_EQ(client->SendFrame(probe, 2), 0);
    EXPECT_EQ(client->LastError(), COLO_ERR_EMPTY);
    EXPECT_EQ(written.size(), 2u) << "an empty reply is an answer, not a fault to retry";
    // A version text without a number reads 0: the console is not taken.
    reply(frameOf(text("X")));
    EXPECT_EQ(client->RequestVersion(), 0);
    reply(frameOf({'3', 0})); // a bare major number
    EXPECT_EQ(client->ReadVersion(), 3000);
}

TEST_F(ColoradoScript, AnEventBeyondTheShortFormIsRefusedUnsent)
{
    CColoradoClient* client = open("3.0");
    EXPECT_EQ(client->SelectEventHeat(300, 1), 0);
    EXPECT_EQ(client->LastError(), COLO_ERR_REFUSED);
    EXPECT_TRUE(written.empty());
    EXPECT_EQ(client->SelectEventHeat(12, 0), 0);
    EXPECT_TRUE(written.empty());
}

TEST_F(ColoradoScript, ARaceReplyFillsTheHeatMatrices)
{
    CColoradoClient* client = open("3.0");
    reply(frameOf(racePayload()), 9); // in reads of 9 bytes
    ASSERT_EQ(client->SelectEventHeat(12, 3), 1);
    ASSERT_EQ(client->ReceivedCount(), 77);
    ColoRace race;
    ASSERT_EQ(client->DecodeRaceTimes(&race), 1);
    EXPECT_EQ(race.lanes, 2);
    EXPECT_EQ(race.times, 2);
    EXPECT_EQ(race.backups, 1);
    EXPECT_EQ(race.splits, 1);
    EXPECT_EQ(coloLaneTime(race, 1, 2), 623400);
    EXPECT_EQ(coloLaneTime(race, 2, 2), 0) << "0xFFFFFFFF reads as no time";
    EXPECT_EQ(coloLaneTime(race, 3, 1), 0);
    EXPECT_EQ(coloLaneNumber(race, 2), 2);
    ColoRaceHeader header;
    ASSERT_EQ(client->DecodeRaceHeader(&header), 1);
    EXPECT_STREQ(header.date, "14-05-2026");
    EXPECT_STREQ(header.time, "09:30:05");
    EXPECT_EQ(header.race, 7);
    EXPECT_EQ(client->LastRace(), 7);

    HeatRecord heat(4, 1, 12, 3);
    heat.fill(-5);
    TimingDialogState state = stateOver(heat, "");
    state.course = 25;
    state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
    EXPECT_EQ(coloTakeRace(client, &state), 2);
    memUnlock(heat.handle());
    EXPECT_EQ(state.laneSelection, 0);
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{310000, 623400}));
    EXPECT_EQ(heat.row(&TimingHeatData::times, 1), (std::vector<int32_t>{320000, 0}));
    EXPECT_EQ(heat.row(&TimingHeatData::times, 2), (std::vector<int32_t>{0, 0}));
    EXPECT_EQ(heat.backupReaction(0), (std::vector<int32_t>{624000, 650000, 0, 0}));
}

TEST(ColoradoLayout, TimesBackupsAndSplitsFromTheHeaderBytes)
{
    struct Case {
        uint8_t backups, splits, lengths, values;
        int times, backupCount;
    };
    const Case cases[] = {
        {1, 1, 4, 8, 4, 4}, {1, 1, 2, 2, 1, 1}, {0, 0, 4, 8, 1, 0},
        {1, 1, 8, 5, 4, 1}, {1, 1, 8, 2, 1, 1},
    };
    for (const Case& c : cases) {
        Bytes p(48, 0);
        p[2] = c.backups, p[3] = c.splits, p[13] = c.lengths, p[14] = 1, p[15] = c.values;
        const Bytes f = frameOf(p);
        const ColoRaceLayout layout = coloParseRaceLayout(f.data(), static_cast<int>(f.size()));
        EXPECT_EQ(layout.times, c.times) << int(c.lengths) << "/" << int(c.values);
        EXPECT_EQ(layout.backups, c.backupCount) << int(c.lengths) << "/" << int(c.values);
        EXPECT_EQ(layout.splits, c.times - 1);
    }
    const Bytes shortFrame = frameOf(Bytes(47, 0));
    EXPECT_EQ(coloParseRaceLayout(shortFrame.data(), 51).dataSize, 0);
}

TEST(ColoradoLayout, TimeTextsOfTheDump)
{
    char t[16];
    coloFormatTime(623400, t);
    EXPECT_STREQ(t, " 1:02.34");
    coloFormatTime(60000000, t);
    EXPECT_STREQ(t, "invalid");
    coloFormatTime(-1, t);
    EXPECT_STREQ(t, "invalid");
}

TEST_F(ColoradoScript, FourTouchesInTwoColumnsTakeTheSecondAndFourth)
{
    CColoradoClient* client = open("3.0");
    Bytes p(47, 0);
    p[0] = 12, p[1] = 3, p[3] = 1, p[13] = 4, p[14] = 1, p[15] = 4;
    p.push_back(1);
    for (uint32_t v : {15000u, 31000u, 47000u, 50u})
        put32(p, v);
    reply(frameOf(p));
    ASSERT_EQ(client->SelectEventHeat(12, 3), 1);
    MemHandle times = timAllocMatrix(1, 2);
    EXPECT_EQ(client->FillHeatMatrices(times, nullptr, 0), 1);
    const auto* m = static_cast<const int32_t*>(memLock(times));
    EXPECT_EQ(m[2], 310000);
    EXPECT_EQ(m[3], 500);
    memUnlock(times);
    // A touch of 0.05 s in a 25 m pool is below the minimum time.
    EXPECT_EQ(client->FillHeatMatrices(times, nullptr, 1000), 1);
    m = static_cast<const int32_t*>(memLock(times));
    EXPECT_EQ(m[3], 0);
    memUnlock(times);
    memFree(times);
}

// Every kind of bad reply: reported, sent again, and never taken; the same
// fault once is overcome by the retry.
TEST_F(ColoradoScript, BadRepliesAreReportedAndRetriedNeverTaken)
{
    const Bytes good = frameOf(racePayload());
    Bytes badSum = good;
    badSum.back() ^= 0x5A;
    const Bytes shortFrame(good.begin(), good.begin() + 40);
    const Bytes other = frameOf(racePayload(12, 4));
    const Bytes noise(40, 0xFF);
    struct Case {
        const char* what;
        Bytes bad;
        int error, message;
    };
    const Case cases[] = {
        {"silence", {}, COLO_ERR_SILENT, IDS_COLO_SILENT},
        {"short", shortFrame, COLO_ERR_SHORT, IDS_COLO_SHORT},
        {"checksum", badSum, COLO_ERR_CHECKSUM, IDS_COLO_CHECKSUM},
        {"other race", other, COLO_ERR_OTHER_RACE, IDS_COLO_OTHER_RACE},
        {"noise", noise, COLO_ERR_NOISE, IDS_COLO_NOISE},
        {"empty", frameOf({0, 0}), COLO_ERR_EMPTY, IDS_COLO_NOT_FOUND},
    };
    for (const Case& c : cases) {
        for (bool once : {false, true}) {
            coloResetState();
            SetUp();
            CColoradoClient* client = open("3.0");
            const int attempts = c.error == COLO_ERR_EMPTY ? 1 : 1 + kColoRetries;
            for (int i = 0; i < attempts; ++i)
                reply(c.bad);
            if (once) {
                replies.resize(1);
                reply(good);
            }
            HeatRecord heat(4, 1, 12, 3);
            heat.fill(-5);
            TimingDialogState state = stateOver(heat, "");
            state.course = 50;
            state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
            const int taken = coloFetchHeat(client, &state, nullptr);
            memUnlock(heat.handle());
            const bool recovers = once && c.error != COLO_ERR_EMPTY;
            EXPECT_EQ(taken, recovers ? 1 : 0) << c.what << " once " << once;
            EXPECT_EQ(written.size(), static_cast<size_t>(recovers ? 2 : attempts)) << c.what;
            if (recovers) {
                EXPECT_TRUE(uiDoubleCalls("msgBox").empty()) << c.what;
                EXPECT_EQ(heat.row(&TimingHeatData::times, 0)[1], 623400) << c.what;
                continue;
            }
            EXPECT_EQ(client->LastError(), c.error) << c.what;
            ASSERT_EQ(uiDoubleCalls("msgBox").size(), 1u) << c.what;
            EXPECT_EQ(uiDoubleCalls("msgBox")[0].textId, c.message) << c.what;
            EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{-5, -5}))
                << c.what << ": no time reaches the heat";
            EXPECT_EQ(client->ReceivedCount(), c.error == COLO_ERR_EMPTY ? 6 : 0) << c.what;
        }
    }
}

// A reply announcing three lanes but carrying two, followed on the line by
// other bytes: the third lane lies outside the checked frame and stays
// empty instead of being read from the checksum and the bytes after it.
TEST_F(ColoradoScript, LanesAreDecodedOnlyInsideTheCheckedFrame)
{
    CColoradoClient* client = open("3.0");
    Bytes p = racePayload();
    p[14] = 3; // three lanes announced, two lane records carried
    Bytes line = frameOf(p);
    const size_t frameSize = line.size();
    Bytes after = {0, 0, 0};
    put32(after, 45000);
    put32(after, 46000);
    line.insert(line.end(), after.begin(), after.end());
    EXPECT_EQ(coloParseRaceLayout(line.data(), static_cast<int>(line.size())).dataSize, 26);
    reply(line);
    ASSERT_EQ(client->SelectEventHeat(12, 3), 1);
    EXPECT_EQ(client->ReceivedCount(), static_cast<int>(frameSize));
    ColoRace race;
    ASSERT_EQ(client->DecodeRaceTimes(&race), 1);
    ASSERT_EQ(race.lanes, 3);
    EXPECT_EQ(coloLaneTime(race, 1, 2), 623400);
    EXPECT_EQ(coloLaneNumber(race, 3), 0);
    for (int k = 1; k <= 2; ++k)
        EXPECT_EQ(coloLaneTime(race, 3, k), 0) << k;
    EXPECT_EQ(coloLaneBackup(race, 3, 1), 0);
}

// A request that moves the console is sent once: a console that was only
// slow must not move twice. The others are asked for again.
TEST_F(ColoradoScript, OnlyRequestsThatDoNotMoveTheConsoleAreSentAgain)
{
    struct Case {
        const char* what;
        std::function<int(CColoradoClient*)> call;
        bool moves;
    };
    const Case cases[] = {
        {"M+", [](CColoradoClient* c) { return c->NextMeeting(); }, true},
        {"M-", [](CColoradoClient* c) { return c->PreviousMeeting(); }, true},
        {"N", [](CColoradoClient* c) { return c->NextRace(); }, true},
        {"L", [](CColoradoClient* c) { return c->PreviousRace(); }, true},
        {"C", [](CColoradoClient* c) { return c->CurrentRace(); }, false},
        {"T", [](CColoradoClient* c) { return c->SendMeetingT(); }, false},
        {"R", [](CColoradoClient* c) { return c->RaceByNumber(7); }, false},
        {"E", [](CColoradoClient* c) { return c->SelectEventHeat(12, 3); }, false},
    };
    for (const Case& c : cases) {
        coloResetState();
        SetUp();
        CColoradoClient* client = open("3.0");
        EXPECT_EQ(c.call(client), 0) << c.what; // the console stays silent
        EXPECT_EQ(client->LastError(), COLO_ERR_SILENT) << c.what;
        EXPECT_EQ(written.size(), c.moves ? 1u : 1u + kColoRetries) << c.what;
    }
}

// A reply that comes after the client stopped waiting is no answer to the
// next request: after a late "N" and a second "N" the browser showed the
// race of the first while the console stood on the second's, and "F9:
// letztes R" on a console answering 700 ms late reported the race before
// the one the console had moved to. What comes late is dropped and named.
TEST_F(ColoradoScript, ALateReplyIsDroppedAndNamed)
{
    CColoradoClient* client = open("3.0");
    reply(frameOf(racePayload(12, 3, 43)), 0, 700); // the first "N", late
    reply(frameOf(racePayload(12, 4, 44)));         // the second
    EXPECT_EQ(client->NextRace(), 0);
    EXPECT_EQ(client->LastError(), COLO_ERR_LATE);
    EXPECT_EQ(client->NextRace(), 1);
    EXPECT_EQ(client->LastRace(), 44);

    // "F9: letztes R": the current race, then "N" until none follows. A
    // late "N" ends the walk without a race.
    written.clear();
    reply(frameOf(racePayload(12, 4, 44)));         // "C"
    reply(frameOf(racePayload(12, 5, 45)), 0, 700); // "N", late: the console is on 45
    reply(frameOf(racePayload(12, 4, 44)));         // "R" 44, should it be asked
    reply(frameOf(racePayload(12, 4, 44)));
    EXPECT_EQ(client->GotoLastRace(), 0);
    EXPECT_EQ(client->LastError(), COLO_ERR_LATE);
    EXPECT_EQ(written.size(), 2u) << "no race is asked for after the late step";
    replies.clear();

    // A heat whose every attempt is answered late: the operator reads why,
    // and no time reaches the heat.
    reply(frameOf(racePayload()), 0, 1600);
    HeatRecord heat(4, 1, 12, 3);
    heat.fill(-5);
    TimingDialogState state = stateOver(heat, "");
    state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
    EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 0);
    memUnlock(heat.handle());
    ASSERT_EQ(uiDoubleCalls("msgBox").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBox")[0].textId, IDS_COLO_LATE);
    EXPECT_EQ(heat.row(&TimingHeatData::times, 0), (std::vector<int32_t>{-5, -5}));
    // The next request gets its own reply.
    reply(frameOf(racePayload(12, 3, 8)));
    EXPECT_EQ(client->CurrentRace(), 1);
    EXPECT_EQ(client->LastRace(), 8);
}

// A console may answer after the client gave a request up, also when
// nothing had come before the request's limit: "M+" answered 2.6 to 3.2 s
// late failed as silent, and an immediate "current race" took the late
// frame's race 600 while the console held 42 (a heat fetch took the late
// frame's times). A console from which nothing came is listened to until
// kColoLateMs after the send: its late answer is dropped and the request
// named as late, and the next request reads its own answer. An answer
// later still is listened out before the next request, which is not sent
// and names it; the request after that reads its own answer.
TEST_F(ColoradoScript, AnAnswerAfterTheRequestFailedIsNeverTakenForTheNext)
{
    enum class Next { CurrentRace, HeatFetch, CurrentRaceLater };
    for (const int64_t late : {2600, 2900, 3200, kColoLateMs + 600}) {
        for (const Next next : {Next::CurrentRace, Next::HeatFetch, Next::CurrentRaceLater}) {
            SCOPED_TRACE(std::to_string(late) + " ms, next " + std::to_string(int(next)));
            // An answer after kColoLateMs may be taken for the next request's
            // when that comes at once (the README says so).
            if (late > kColoLateMs && next != Next::CurrentRaceLater)
                continue;
            coloResetState();
            SetUp();
            CColoradoClient* client = open("3.0");
            reply(frameOf(racePayload(12, 3, 600)), 0, late); // "M+", late
            reply(frameOf(racePayload(12, 3, 42)));           // the request after
            EXPECT_EQ(client->NextMeeting(), 0);
            const bool heard = late < kColoLateMs;
            EXPECT_EQ(client->LastError(), heard ? COLO_ERR_LATE : COLO_ERR_SILENT);
            if (next == Next::CurrentRaceLater)
                line->Idle(8000); // the operator reads the message first
            HeatRecord heat(4, 1, 12, 3);
            heat.fill(-5);
            if (!heard) {
                EXPECT_EQ(client->CurrentRace(), 0);
                EXPECT_EQ(client->LastError(), COLO_ERR_LATE_EARLIER);
                EXPECT_EQ(client->ReceivedCount(), 0);
                EXPECT_EQ(written.size(), 1u) << "only M+ went out";
            } else if (next == Next::HeatFetch) {
                replies.clear();
                reply(frameOf(racePayload()));
                TimingDialogState state = stateOver(heat, "");
                state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
                EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 1);
                memUnlock(heat.handle());
                EXPECT_TRUE(uiDoubleCalls("msgBox").empty());
                EXPECT_EQ(heat.row(&TimingHeatData::times, 0),
                          (std::vector<int32_t>{310000, 623400}));
                continue;
            }
            EXPECT_EQ(client->CurrentRace(), 1);
            EXPECT_EQ(client->LastRace(), 42);
        }
    }
}

// The operator cancels while the next request listens out a late answer:
// nothing is sent, and the request after that still awaits the answer.
TEST_F(ColoradoScript, ACancelWhileALateAnswerIsAwaitedKeepsItAwaited)
{
    CColoradoClient* client = open("3.0");
    // "C": two frames that fail their checks, and the third attempt's
    // answer after the request's time.
    Bytes bad = frameOf(racePayload(12, 3, 600));
    bad.back() ^= 0x5A;
    reply(bad);
    reply(bad);
    reply(frameOf(racePayload(12, 3, 600)), 0, 4000);
    EXPECT_EQ(client->CurrentRace(), 0);
    reply(frameOf(racePayload(12, 3, 42)));
    line->onIdle = [client] { client->Cancel(); };
    {
        ColoUse use(client);
        EXPECT_EQ(client->CurrentRace(), 0);
        EXPECT_EQ(client->LastError(), COLO_ERR_CANCELLED);
    }
    line->onIdle = nullptr;
    EXPECT_EQ(client->CurrentRace(), 0);
    EXPECT_EQ(client->LastError(), COLO_ERR_LATE_EARLIER);
    EXPECT_EQ(written.size(), 1u + kColoRetries) << "only the first C went out";
    EXPECT_EQ(client->CurrentRace(), 1);
    EXPECT_EQ(client->LastRace(), 42);
}

// "Abbruch" while the console's answer was on its way in time: the next
// action failed with 20147 ("answered an earlier request too late") after
// up to 4.7 s. A cancelled request is not a late one: its answer is
// dropped without a word, the next request waits only while that answer
// is on its way, and is sent and read as any other; also when the cancel
// came before anything arrived and the answer never comes.
TEST_F(ColoradoScript, TheRequestAfterACancelIsSentAndRead)
{
    struct Case {
        const char* what;
        Bytes answer;          // of the cancelled request ("N")
        int64_t delay;         // after it was sent
        size_t chunk;          // 0: at once
        int64_t operatorWaits; // before the next request
    };
    const Case cases[] = {
        {"in time, the next request at once", frameOf(racePayload(12, 3, 43)), 200, 0, 0},
        {"in time, in pieces", frameOf(racePayload(12, 3, 43)), 200, 7, 0},
        {"before the next request", frameOf(racePayload(12, 3, 43)), 100, 0, 3000},
        {"never", {}, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        coloResetState();
        SetUp();
        CColoradoClient* client = open("3.0");
        reply(c.answer, c.chunk, c.delay);
        line->onIdle = [client] { client->Cancel(); };
        {
            ColoUse use(client);
            EXPECT_EQ(client->NextRace(), 0);
            EXPECT_EQ(client->LastError(), COLO_ERR_CANCELLED);
        }
        line->onIdle = nullptr;
        line->Idle(static_cast<int>(c.operatorWaits));
        reply(frameOf(racePayload(12, 4, 44)));
        EXPECT_EQ(client->NextRace(), 1);
        EXPECT_EQ(client->LastError(), COLO_OK);
        EXPECT_EQ(client->LastRace(), 44);
        EXPECT_EQ(written.size(), 2u);
        // A heat fetch after a cancel tells nothing either.
        uiDoubleReset();
        reply(frameOf(racePayload()), 0, 200);
        line->onIdle = [client] { client->Cancel(); };
        HeatRecord heat(4, 1, 12, 3);
        TimingDialogState state = stateOver(heat, "");
        state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
        EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 0);
        line->onIdle = nullptr;
        reply(frameOf(racePayload()));
        EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 1);
        memUnlock(heat.handle());
        EXPECT_TRUE(uiDoubleCalls("msgBox").empty());
    }
}

// "Abbruch" of a request that the console never answers: the next request
// waited without a word until the cancelled one's answer could no longer
// come (4.3 to 4.8 s). Of an answer of which nothing came in the time a
// reply has to begin none is awaited: the next request goes out before the
// line is waited on at all, and is read as any other. A move ("N", sent
// once) and a request sent again ("C"), cancelled in their reply time or
// while the request listens on after it.
TEST_F(ColoradoScript, TheRequestAfterACancelledUnansweredOneGoesOutAtOnce)
{
    struct Case {
        const char* what;
        bool moves;            // "N", else "C"
        int cancelAtWait;      // the request's wait on the line at which the operator cancels
        int64_t operatorWaits; // before the next request
    };
    const Case cases[] = {
        {"N, in its reply time", true, 1, kColoReplyMs},
        {"N, listening on", true, 15, 0},
        {"C, in its reply time", false, 1, kColoReplyMs},
        {"C, sent again", false, 15, 0},
        {"C, listening on", false, 60, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        coloResetState();
        SetUp();
        CColoradoClient* client = open("3.0");
        written.clear();
        int waits = 0;
        line->onIdle = [&] {
            if (++waits == c.cancelAtWait)
                client->Cancel();
        };
        {
            ColoUse use(client);
            EXPECT_EQ(c.moves ? client->NextRace() : client->CurrentRace(), 0);
            EXPECT_EQ(client->LastError(), COLO_ERR_CANCELLED);
        }
        const size_t sent = written.size();
        line->onIdle = nullptr;
        line->Idle(static_cast<int>(c.operatorWaits));
        int waitsBeforeSend = 0;
        line->onIdle = [&] { waitsBeforeSend += written.size() == sent ? 1 : 0; };
        reply(frameOf(racePayload(12, 4, 44)));
        EXPECT_EQ(client->NextRace(), 1);
        EXPECT_EQ(client->LastError(), COLO_OK);
        EXPECT_EQ(client->LastRace(), 44);
        EXPECT_EQ(written.size(), sent + 1);
        EXPECT_EQ(waitsBeforeSend, 0) << "the next request waited on the line before it went out";
        line->onIdle = nullptr;
    }
}

// A console that answers every request 2.7 s late was told "antwortet
// nicht" (20141) for one request and 20147 for the next: each request is
// told as late (20146), a move ("N", sent once) and a request sent three
// times alike, and the request after it is sent at once.
TEST_F(ColoradoScript, AConsoleAnsweringEveryRequestLateIsToldAsLate)
{
    CColoradoClient* client = open("3.0");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        written.clear();
        reply(frameOf(racePayload(12, 3, 43)), 0, 2700);
        EXPECT_EQ(client->NextRace(), 0);
        EXPECT_EQ(client->LastError(), COLO_ERR_LATE);
        EXPECT_EQ(written.size(), 1u);
        for (int i = 0; i <= kColoRetries; ++i)
            reply(frameOf(racePayload(12, 3, 43)), 0, 2700);
        EXPECT_EQ(client->CurrentRace(), 0);
        EXPECT_EQ(client->LastError(), COLO_ERR_LATE);
        EXPECT_EQ(written.size(), 2u + kColoRetries) << "each request went out";
    }
    uiDoubleReset();
    for (int i = 0; i <= kColoRetries; ++i)
        reply(frameOf(racePayload()), 0, 2700);
    HeatRecord heat(4, 1, 12, 3);
    TimingDialogState state = stateOver(heat, "");
    state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
    EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 0);
    memUnlock(heat.handle());
    ASSERT_EQ(uiDoubleCalls("msgBox").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBox")[0].textId, IDS_COLO_LATE);
    // In time again: read at once.
    reply(frameOf(racePayload(12, 3, 8)));
    EXPECT_EQ(client->CurrentRace(), 1);
    EXPECT_EQ(client->LastRace(), 8);
}

// "F6: erstes R" on a console that does not answer ends at the first
// request instead of asking for 49 races and then walking.
TEST_F(ColoradoScript, AWalkEndsAtTheFirstRequestTheConsoleDoesNotAnswer)
{
    CColoradoClient* client = open("3.0");
    EXPECT_EQ(client->GotoFirstRace(), 0);
    EXPECT_EQ(client->LastError(), COLO_ERR_SILENT);
    EXPECT_EQ(written.size(), 1u + kColoRetries) << "only race 1 was asked for";
    EXPECT_STREQ(client->Prefix(), "SSB") << "the prefix is restored";
    written.clear();
    EXPECT_EQ(client->GotoLastRace(), 0);
    EXPECT_EQ(written.size(), 1u + kColoRetries) << "only the current race was asked for";
    // Races the console does not have are passed over as before.
    written.clear();
    reply(frameOf({0, 0}));
    reply(frameOf(racePayload(12, 3, 2)));
    reply(frameOf(racePayload(12, 3, 2)));
    EXPECT_EQ(client->GotoFirstRace(), 1);
    EXPECT_EQ(client->LastRace(), 2);
    EXPECT_EQ(written.size(), 3u);
}

// The operator cancels a walk while it waits: the wait ends, the walk
// ends, and the next use of the client works again.
TEST_F(ColoradoScript, ACancelledWalkEndsAtOnce)
{
    CColoradoClient* client = open("3.0");
    line->onIdle = [client] { client->Cancel(); };
    {
        ColoUse use(client);
        EXPECT_EQ(client->GotoFirstRace(), 0);
        EXPECT_EQ(client->LastError(), COLO_ERR_CANCELLED);
        EXPECT_EQ(written.size(), 1u);
        EXPECT_EQ(client->CurrentRace(), 0) << "cancelled until the use ends";
        EXPECT_EQ(written.size(), 1u);
    }
    line->onIdle = nullptr;
    EXPECT_FALSE(client->Cancelled());
    reply(frameOf(racePayload()));
    EXPECT_EQ(client->CurrentRace(), 1);
}

// A port that opens but whose console does not answer gives one message:
// the heat request that follows fails on the closed port without its own.
TEST_F(ColoradoScript, ASilentConsoleGivesOneMessage)
{
    HeatRecord heat(4, 1, 12, 3);
    TimingDialogState state = stateOver(heat, "");
    state.port = 3;
    state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
    CColoradoClient* client = coloConnect(&state, nullptr);
    EXPECT_FALSE(client->IsOpen());
    EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 0);
    memUnlock(heat.handle());
    ASSERT_EQ(uiDoubleCalls("msgBox").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBox")[0].textId, IDS_COLO_NOT_REACHED);
    EXPECT_EQ(written.size(), 1u + kColoRetries) << "the version request only";
    // The console answers later: the next connection reads its version.
    reply(frameOf(text("3.0")));
    EXPECT_TRUE(coloConnect(&state, nullptr)->IsOpen());
}

TEST_F(ColoradoScript, AConsoleSendingNoiseForeverStopsAtTheHardLimit)
{
    CColoradoClient* client = open("3.0");
    line->endless = true;
    int64_t idled = 0;
    line->onIdle = [&idled] { ++idled; };
    EXPECT_EQ(client->CurrentRace(), 0);
    EXPECT_EQ(client->LastError(), COLO_ERR_NOISE);
    EXPECT_LE(written.size(), static_cast<size_t>(1 + kColoRetries));
    // A stream of bytes that never forms a frame: a length is impossible
    // from the first bytes on, so the wait ends at once.
    line->endless = false;
    // A frame announcing more than ever comes: bytes trickle in until the
    // request's hard limit.
    Bytes trickle = {0x00, 0x10}; // 4096 bytes announced
    trickle.resize(4000, 0x41);
    reply(trickle, 1);
    reply(trickle, 1);
    reply(trickle, 1);
    line->Idle(kColoLateMs); // past the time in which the noise could be a late answer
    const int64_t before = line->Ticks();
    EXPECT_EQ(client->CurrentRace(), 0);
    EXPECT_EQ(client->LastError(), COLO_ERR_SHORT);
    EXPECT_LE(line->Ticks() - before, kColoReplyMs + kColoHardLimitMs + 100);
}

// OK pressed while a reply is awaited deletes the client only when the
// wait is over (ASan would report the use after free otherwise).
TEST_F(ColoradoScript, AClientDeletedDuringItsWaitGoesWhenTheWaitEnds)
{
    CColoradoClient* client = open("3.0");
    reply(frameOf(racePayload()), 5);
    bool closed = false;
    line->onIdle = [&closed] {
        if (!closed) {
            closed = true;
            EXPECT_EQ(coloClient(0, 0), nullptr);
        }
    };
    HeatRecord heat(4, 1, 12, 3);
    TimingDialogState state = stateOver(heat, "");
    state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
    EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 0);
    memUnlock(heat.handle());
    EXPECT_TRUE(closed);
    EXPECT_TRUE(uiDoubleCalls("msgBox").empty()) << "a closed wait has nothing to report";
    EXPECT_NE(coloClient(1, 0), nullptr); // a new client
}

TEST_F(ColoradoScript, ThePortThatCannotBeOpenedIsReported)
{
    HeatRecord heat(4, 1, 12, 3);
    TimingDialogState state = stateOver(heat, "");
    state.port = 5; // not on this machine
    state.heat = static_cast<TimingHeatData*>(memLock(heat.handle()));
    CColoradoClient* client = coloConnect(&state, nullptr);
    EXPECT_EQ(coloFetchHeat(client, &state, nullptr), 0);
    memUnlock(heat.handle());
    ASSERT_EQ(uiDoubleCalls("msgBox").size(), 1u);
    EXPECT_EQ(uiDoubleCalls("msgBox")[0].textId, IDS_COLO_NOT_REACHED);
    EXPECT_TRUE(written.empty());
}

TEST_F(ColoradoScript, TraceAndDumpOnlyWhileLoggingIsOn)
{
    TestFolder folder;
    useMeetFolder(folder.path() + "\\Kiel");
    testClockSet(2026, 5, 14, 9, 31, 2);
    for (int log : {0, 1}) {
        coloResetState();
        SetUp();
        CColoradoClient* client = open("3.0", log);
        reply(frameOf(racePayload()));
        ASSERT_EQ(client->SelectEventHeat(12, 3), 1);
        MemHandle times = timAllocMatrix(2, 2);
        EXPECT_EQ(client->FillHeatMatrices(times, nullptr, 0), 2);
        memFree(times);
        EXPECT_EQ(folder.exists("Kiel\\colorado\\colo_trace.txt"), log == 1);
        EXPECT_EQ(folder.exists("Kiel\\colorado\\260514-093005-0007.txt"), log == 1);
    }
    const std::string trace = folder.read("Kiel\\colorado\\colo_trace.txt");
    EXPECT_EQ(trace.rfind("================ start new trace ================\n"
                          "2026-05-14 09:31:02.000 Send    [  5]: 05 00 57 A3 FF (W)\n"
                          "2026-05-14 09:31:02.000 Receive [  7]: 07 00 33 2E 30 67 FF (3.0)\n",
                          0),
              0u)
        << trace;
    EXPECT_NE(trace.find("Send    [ 10]: 0A 00 53 53 42 45 03 0C B9 FE (SSBE..)\n"),
              std::string::npos);
    const std::string dump = folder.read("Kiel\\colorado\\260514-093005-0007.txt");
    EXPECT_EQ(dump.substr(0, 17), "DATA(77):4D000C03");
    for (const char* line :
         {"event         : 12\n", "race_number   : 7\n", "num_times_lane: 3\n",
          "cts NumBackups: 1\n", " Lane  1   Lane  2 \n", " 1:02.34   0:00.00 \n",
          "--------- ---------\n", "  < 1 >     < 2 >  \n"})
        EXPECT_NE(dump.find(line), std::string::npos) << line << dump;
}

} // namespace

namespace {

TEST(SerialPortNames, TheDeviceListMarksItsComPorts)
{
    const char names[] = "COM3\0com12\0COM0\0COM300\0LPT1\0COMX\0COM\0\0";
    uint8_t map[32] = {};
    serialMarkPorts(names, sizeof names, map);
    std::vector<int> marked;
    for (int n = 0; n < 256; ++n)
        if ((map[n / 8] & (1u << (n % 8))) != 0)
            marked.push_back(n);
    EXPECT_EQ(marked, (std::vector<int>{3, 12}));
    char name[32];
    serialDeviceName(9, name, sizeof name);
    EXPECT_STREQ(name, "COM9");
    serialDeviceName(12, name, sizeof name);
    EXPECT_STREQ(name, "\\\\.\\COM12");
}

} // namespace

namespace {

// The browser's lists: a race of 12 lane records shows lanes 1 to 10; a
// lane without a finish shows empty cells.
TEST_F(ColoradoScript, TheBrowserListsTheRaceAndAtMostTenLanes)
{
    CColoradoClient* client = open("3.0");
    Bytes p(47, 0);
    p[0] = 12, p[1] = 3, p[2] = 1, p[4] = 7, p[6] = 5, p[7] = 30, p[8] = 9, p[10] = 5, p[11] = 14,
    p[12] = 26, p[13] = 1, p[14] = 12, p[15] = 2;
    for (int lane = 1; lane <= 12; ++lane) {
        p.push_back(static_cast<uint8_t>(lane));
        put32(p, lane == 2 ? 0 : 60000u + static_cast<uint32_t>(lane)); // lane 2 has no time
        put32(p, lane == 2 ? 0 : 61000u);
    }
    reply(frameOf(p));
    ASSERT_EQ(client->CurrentRace(), 1);
    const ColoRows race = coloRaceRows(client);
    ASSERT_EQ(race.size(), 6u);
    EXPECT_EQ(race[0], (std::vector<std::string>{"Datum", "14-05-2026"}));
    EXPECT_EQ(race[2], (std::vector<std::string>{"Race", "7"}));
    EXPECT_EQ(race[3], (std::vector<std::string>{"", ""}));
    EXPECT_EQ(race[5], (std::vector<std::string>{"Lauf", "3"}));
    const ColoRows times = coloTimeRows(client, 0);
    ASSERT_EQ(times.size(), 10u);
    EXPECT_EQ(times[0], (std::vector<std::string>{"1", "1:00,00", "1:01,00"}));
    EXPECT_EQ(times[1], (std::vector<std::string>{"2", "", ""}));
    EXPECT_EQ(times[9][0], "10");
}

TEST(ColoradoUpload, MoreThan99EventsOfferOnlyMeetings8And9)
{
    EXPECT_EQ(coloMeetingChoices(120), (std::vector<int>{8, 9}));
    EXPECT_EQ(coloMeetingChoices(99), (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(coloTransliterate("\xC4rger \xFC\xDF! 1:2.3-4"), "Aerger uess 1:2.3-4");
    EXPECT_EQ(coloTransliterate("12345678901234567890\xFC"), "12345678901234567890");
    EXPECT_EQ(coloTransliterate("1234567890123456789\xFC"), "1234567890123456789u");
}

TEST(ColoradoUpload, EveryMessageOfTheConsoleHasItsText)
{
    for (int id : std::initializer_list<int>{
             IDS_COLO_NOT_REACHED, IDS_COLO_NOT_FOUND, IDS_COLO_SILENT, IDS_COLO_SHORT,
             IDS_COLO_CHECKSUM, IDS_COLO_LATE, IDS_COLO_LATE_EARLIER, IDS_COLO_OTHER_RACE,
             IDS_COLO_NOISE, IDS_COLO_SLOW, IDS_COLO_TEST_OK, IDS_COLO_TEST_FAILED, 18220, 18260})
        EXPECT_NE(resTableText(id), nullptr) << id;
}

// The console whose gender table already holds the names in another
// order gets no writes to that table; the codes follow its entries.
TEST_F(ColoradoScript, NamesTheConsoleHoldsAreNotWrittenAgain)
{
    CColoradoClient* client = open("3.0");
    reply(frameOf({2, 0, 0, 0})); // "Rr": meeting index 2
    auto entry = [](int table, int index, const char* name) {
        Bytes p = {static_cast<uint8_t>(table), static_cast<uint8_t>(index)};
        Bytes n(16, 0);
        std::memcpy(n.data(), name, std::strlen(name));
        p.insert(p.end(), n.begin(), n.end());
        return frameOf(p);
    };
    const char* genders[] = {"weiblich", "maennlich", "mixed"};
    for (int i = 0; i < 9; ++i)
        reply(entry(0, i, i < 3 ? genders[i] : ""));
    const char* strokes[] = {"Freistil", "Brust", "Ruecken", "Schmetterling", "Lagen", "Staffel"};
    for (int i = 0; i < 10; ++i)
        reply(entry(2, i, i < 6 ? strokes[i] : ""));
    ColoNameTables* t = client->EncodeEvent();
    EXPECT_EQ(t->currentMeeting, 2);
    EXPECT_EQ(t->women, 1);
    EXPECT_EQ(t->men, 2);
    EXPECT_EQ(t->mixed, 3);
    EXPECT_EQ(t->relay, 15);
    CColoradoClient::FreeNameTables(t);
    EXPECT_EQ(written.size(), 1u + 9u + 10u) << "only reads";
}

} // namespace
