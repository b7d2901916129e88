// The Colorado Time Systems console (models 4000, 5 and 6) on a serial
// line: CColoradoClient frames and checks the messages, asks for the
// console's version, steps through its meetings and races, fetches a heat
// by event and heat, decodes a race's lane times into result entry's
// TimingHeatData matrices, keeps the byte trace and the race dumps in the
// meet folder's "colorado" folder while logging is on, and sends the meet's
// events and the clock. One client exists at a time (coloClient). The
// client talks through a SerialLine (timing/colorado/serialline.h).
//
// Frame (both directions, little-endian):
//
// | offset | size  | content                                                 |
// |--------|-------|---------------------------------------------------------|
// | 0      | 2     | frame length L = payload length + 4                     |
// | 2      | L - 4 | payload                                                 |
// | L - 2  | 2     | checksum = (0xFFFF - L - sum of payload bytes) mod 65536 |
//
// Race reply payload (the lane data run from byte 47 to the checksum):
//
// | byte  | field                                  | byte | field            |
// |-------|----------------------------------------|------|------------------|
// | 0     | event (low byte)                       | 8    | hours            |
// | 1     | heat                                   | 9    | weekday          |
// | 2     | backups included                       | 10   | month            |
// | 3     | splits included                        | 11   | day              |
// | 4-5   | race number                            | 12   | year in the 2000s|
// | 6     | seconds                                | 13   | race lengths     |
// | 7     | minutes                                | 14   | lanes in pool    |
// | 15    | time values per lane record            |      |                  |
//
// A lane record is the lane number (1 byte) and as many 4-byte values
// (thousandths of a second) as byte 15 says: first the touch times (the
// last the finish), then the backup times.
//
// A reply counts only when its announced length arrived completely, its
// checksum holds and, for a request of one race or heat, it is that race
// or heat; a reply that fails these checks is reported (LastError) and
// never taken. Only bytes inside the checked frame are decoded; whatever
// follows it on the line is dropped. A request that does not move the
// console is sent again while the request's time allows; one that moves
// it ("M+", "M-", "N", "L") is sent once, since a slow console would
// otherwise move twice. After an attempt whose reply did not arrive whole
// in time, the line is listened to until the request's hard limit and what
// still comes is dropped: a late reply is never taken for the answer to
// the next request, and a request that failed so reports COLO_ERR_LATE.
// A request from which nothing at all came by its hard limit listens on
// until kColoLateMs after its last send (until each send has had a frame):
// a slow console is told as late (COLO_ERR_LATE), not as silent.
// A console may answer later still, when the request has already failed:
// after a request that failed once it had gone out (or that was sent
// again), the next request first listens to the line until kColoLateMs
// after that request's last send. What arrives there is dropped, and the
// next request is not sent but fails with COLO_ERR_LATE_EARLIER (with
// COLO_ERR_NOISE for bytes that are no frame): the console may have carried
// out the request that failed (moved to another meeting or race). An
// answer later than kColoLateMs counts as none. A request the operator
// cancelled is not a late one: the next request waits only while its
// answer is on its way (bytes of it came, or the time a reply has to
// begin, kColoReplyMs after its send, still runs), drops it without a word
// and goes on. An answer of which nothing came by the cancel or in that
// time is not awaited: the operator ended its wait.
#pragma once

#include "base/mem/handles.h"
#include "timing/colorado/serialline.h"

#include <cstdint>
#include <string>
#include <vector>

// Why the last request was not accepted (CColoradoClient::LastError).
enum ColoError : int {
    COLO_OK = 0,
    COLO_ERR_CLOSED = 1,       // the port is not open
    COLO_ERR_WRITE = 2,        // the request could not be written
    COLO_ERR_SILENT = 3,       // no reply
    COLO_ERR_SHORT = 4,        // the reply stopped before its announced length
    COLO_ERR_CHECKSUM = 5,     // the reply's checksum does not hold
    COLO_ERR_OTHER_RACE = 6,   // the reply is of another race, event or heat
    COLO_ERR_NOISE = 7,        // bytes that are no frame (impossible length)
    COLO_ERR_EMPTY = 8,        // the console has no such data (payload 00 00)
    COLO_ERR_REFUSED = 9,      // the request does not fit the console (not sent)
    COLO_ERR_SHORT_REPLY = 10, // a valid reply too short for the request
    COLO_ERR_CANCELLED = 11,   // the operator cancelled (CColoradoClient::Cancel)
    COLO_ERR_LATE = 12,        // the reply came after the request's time and was dropped
    // the answer of a request that failed before came late (this one was not sent)
    COLO_ERR_LATE_EARLIER = 13,
};

// Frame and reply limits.
constexpr int kColoBufferSize = 8192;
constexpr int kColoReplyMs = 500;      // wait for a reply's first bytes
constexpr int kColoHardLimitMs = 2000; // more, in all, for a request
constexpr int kColoGapMs = 100;        // a pause that ends a reply
constexpr int kColoWriteMs = 2000;
constexpr int kColoRetries = 2; // a bad frame is asked for again so often
// After the last send of a request that failed, the latest its answer is awaited.
constexpr int kColoLateMs = 5000;

// The race layout read from a reply (coloParseRaceLayout).
struct ColoRaceLayout {
    int32_t lanes = 0;
    int32_t times = 0;
    int32_t backups = 0;
    int32_t splits = 0;
    int32_t valuesPerLane = 0; // byte 15
    int32_t dataOffset = 0;    // of the lane data in the frame
    int32_t dataSize = 0;      // 0: not usable
};
// The layout of a received frame of count bytes; all 0 for 51 or fewer.
// Bytes beyond the frame's announced length are not part of it.
ColoRaceLayout coloParseRaceLayout(const uint8_t* frame, int count);

// A decoded race (CColoradoClient::DecodeRaceTimes): one lane number per
// lane, lanes x times touch times, lanes x backups backup times (SwimTime).
struct ColoRace {
    int32_t lanes = 0;
    int32_t times = 0;
    int32_t backups = 0;
    int32_t splits = 0;
    std::vector<int32_t> laneNumbers;
    std::vector<int32_t> touch;
    std::vector<int32_t> backup;
};
// Lane and time index from 1; 0 outside the counts and, for the times,
// for a value outside 0 .. 59999999.
int32_t coloLaneTime(const ColoRace& race, int lane, int index);
int32_t coloLaneBackup(const ColoRace& race, int lane, int index);
int32_t coloLaneNumber(const ColoRace& race, int lane);

// The texts of a race reply's header (CColoradoClient::DecodeRaceHeader).
struct ColoRaceHeader {
    int32_t event, heat, race, lanes, times, backups, splits;
    int32_t versionMajor, versionMinor;
    char version[24];
    char date[16]; // "%02d-%02d-20%02d" day, month, year
    char time[16]; // "%02d:%02d:%02d"
};

// "%2d:%02d.%02d" of a SwimTime (minutes, seconds, hundredths), or
// "invalid" outside 0 .. 59999999; text holds 16 characters.
void coloFormatTime(int32_t time, char* text);
// The meeting title as the console takes it: letters, digits, blank, "-",
// "." and ":" kept, German umlauts and sharp s spelt out, the rest
// dropped; at most 20 characters.
std::string coloTransliterate(const char* title);
// The checksum of a frame of length L over its payload.
uint16_t coloChecksum(const uint8_t* payload, int payloadLength);

// One event of the meet upload.
struct ColoUploadEvent {
    int32_t event;
    int32_t legs;
    int32_t distance; // of one leg, metres
    char stroke;
    char gender;
    char spare[2];
};

// The console's name tables and codes read by CColoradoClient::EncodeEvent.
struct ColoNameEntry {
    uint8_t table;
    uint8_t index;
    char name[16];
};
struct ColoNameTables {
    ColoNameEntry genders[9];
    ColoNameEntry strokes[10];
    uint8_t currentMeeting;
    uint8_t women, men, mixed;
    uint8_t freestyle, breaststroke, backstroke, butterfly, medley, relay;
};

class CColoradoClient {
  public:
    // The client owns line (null: a client that cannot open).
    explicit CColoradoClient(SerialLine* line);
    ~CColoradoClient();
    CColoradoClient(const CColoradoClient&) = delete;
    CColoradoClient& operator=(const CColoradoClient&) = delete;

    SerialLine* Line() const { return line_; }
    // 1 when the port exists; it becomes the selected port.
    int SelectPort(int n);
    // 1 when the console answered the version request; 1 at once when open.
    int Open(int log);
    void Close();
    int IsOpen() const { return openPort_ != 0; }

    // Sends one request and receives its reply into the buffer: the
    // reply's announced length, or 0 (no reply, empty reply, or a reply
    // that failed its checks; LastError tells which).
    int SendFrame(const uint8_t* payload, int length);
    // Receives into buffer: the announced length (0 below 5 and for an
    // empty reply); the received count is kept.
    int ReceiveFrame(uint8_t* buffer, int size, int timeoutMs);

    int RequestVersion();
    int ReadVersion();
    void BuildPrefix(int b, int secondS, int j, int i, int x);
    const char* Prefix() const { return prefix_; }
    void SetPrefix(const char* prefix);

    int NextMeeting();
    int PreviousMeeting();
    int SendMeetingT();
    int GotoNewestMeeting();
    int FindCurrentMeeting();

    int NextRace();
    int PreviousRace();
    int CurrentRace();
    int RaceByNumber(int n);
    int SelectEventHeat(int event, int heat);
    int GotoFirstRace();
    int GotoLastRace();
    int ReloadRace();

    // Decodes the last reply: 0 without a usable layout.
    int DecodeRaceTimes(ColoRace* race) const;
    // The header of the last reply; 0 when fewer than 51 bytes are in.
    int DecodeRaceHeader(ColoRaceHeader* header) const;
    // Fills the times matrix and the backup block of a heat record from
    // the last reply: the rows filled (0 without a usable race).
    int FillHeatMatrices(MemHandle times, MemHandle backups, int32_t minimumTime);
    void DumpRace();
    void Trace(const char* label, const uint8_t* bytes, int count);

    // The meet and clock upload.
    int AllocUploadList(int count);
    int AddUploadEvent(const ColoUploadEvent& event);
    void FreeUploadList();
    int UploadCount() const { return static_cast<int>(upload_.size()); }
    ColoNameTables* EncodeEvent();
    static void FreeNameTables(ColoNameTables* tables);
    int SendMeet(const char* title, int meeting);
    int SendDateTime();
    int ReadMeetingName(int meeting, char* text, int size);

    int Version() const { return version_; }
    const char* VersionText() const { return versionText_; }
    int ReceivedCount() const { return received_; }
    const uint8_t* Buffer() const { return buffer_.data(); }
    int LastRace() const { return lastRace_; }
    int LastError() const { return lastError_; }
    const char* LogFolder() const { return logFolder_.empty() ? nullptr : logFolder_.c_str(); }

    // A wait on the console runs (Busy); a client deleted meanwhile
    // (coloClient 0) is deleted when the last use ends.
    int Busy() const { return uses_ > 0; }
    void BeginUse() { ++uses_; }
    void EndUse()
    {
        if (--uses_ <= 0)
            cancelled_ = false;
    }
    bool ClosePending() const { return closePending_; }
    void SetClosePending(bool pending) { closePending_ = pending; }
    // The operator cancels what runs: the wait ends at once and every
    // request fails (COLO_ERR_CANCELLED) until the last use ends.
    void Cancel() { cancelled_ = true; }
    bool Cancelled() const { return cancelled_; }

  private:
    // What a request expects of its reply, and whether it moves the
    // console (then it is never sent again).
    struct Expect {
        int kind = 0; // 0 nothing, 1 race number, 2 event and heat
        int race = 0, event = 0, heat = 0;
        bool moves = false;
    };
    int sendWith(const uint8_t* payload, int length, int minimum, const Expect& expect);
    // The working state of one request across its attempts (sendWith).
    struct SendRun {
        int64_t end = 0;              // the request's hard limit
        int64_t sentAt = 0;           // when the last attempt went out; 0 before
        int sends = 0;                // attempts that went out
        bool waitedOut = false;       // an attempt's reply did not arrive whole in time
        bool anyCame = false;         // bytes came for an attempt
        bool cancelledInTime = false; // the operator ended the wait before the request's time
    };
    bool mayRequest(int length);
    bool sendFrame(const uint8_t* payload, int length, SendRun& run);
    int awaitReply(const SendRun& run);
    int takeReply(int announced, int minimum, const SendRun& run);
    bool attemptEndsRequest(SendRun& run);
    int endUnanswered(SendRun& run);
    void awaitCancelledAnswer(const SendRun& run);
    bool dropTimedOutAnswer(SendRun& run);
    int sendText(const char* text, int minimum, bool moves = false);
    int sendPrefixed(const char* letters, const uint8_t* extra, int extraLength, int minimum,
                     const Expect& expect);
    // The whole frames in bytes read piece by piece, each announcing its
    // length in its first two bytes; a length no frame has ends the count.
    struct FrameCount {
        int whole = 0;
        bool broken = false;
        uint8_t head[2] = {};
        int got = 0; // bytes of the frame begun
        void add(const uint8_t* bytes, int count);
    };
    int checkReply(int announced, const Expect& expect) const;
    bool dropLate(int64_t end, int frames = 0, bool* allCame = nullptr);
    bool listenOut();
    int ack(const uint8_t* payload, int length);
    int meetingKey(char* key, int size) const;
    // The last race request was answered, but the console has no such race.
    bool noSuchRace() const;

    SerialLine* line_ = nullptr;
    int openPort_ = 0;
    int selectedPort_ = 0;
    char prefix_[8] = "S";
    std::vector<uint8_t> buffer_;
    int received_ = 0;
    int version_ = 0;
    char versionText_[24] = "";
    std::vector<ColoUploadEvent> upload_;
    bool uploadAllocated_ = false;
    int lastRace_ = 0;
    std::string logFolder_;
    int lastError_ = COLO_OK;
    int uses_ = 0;
    int64_t hardEnd_ = 0; // the request's own limit while it waits
    // Until when the answer of a request that failed may still come; 0
    // when none is awaited.
    int64_t lateUntil_ = 0;
    // The request awaited until lateUntil_ was cancelled in its time: its
    // answer is no fault, and the wait ends once it is whole.
    bool awaitingCancelled_ = false;
    FrameCount cancelledAnswer_;
    bool closePending_ = false;
    bool cancelled_ = false;
};

// The one client: with create set, constructs it when none exists (its
// line from the installed factory, scanning the ports when asked); with
// create 0 deletes it (closing the port) and returns null. A client whose
// wait still runs is deleted when that wait's caller ends its use
// (ColoUse), not under it.
CColoradoClient* coloClient(int create, int scanPorts);
// The client when one exists, else null; nothing is created or deleted.
CColoradoClient* coloExistingClient();

// Marks a use of the client for its lifetime: a deletion asked for during
// the use happens at its end.
class ColoUse {
  public:
    explicit ColoUse(CColoradoClient* client);
    ~ColoUse();
    ColoUse(const ColoUse&) = delete;
    ColoUse& operator=(const ColoUse&) = delete;

  private:
    CColoradoClient* client_;
};

// Deletes the client and forgets the line factory and the trace's start
// mark (module state; tests).
void coloResetState();
