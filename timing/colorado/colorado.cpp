// The Colorado console client: frames, replies and their checks, version,
// meetings and races, the decoding of a race into the heat matrices, the
// trace and the race dumps. See colorado.h.
#include "timing/colorado/colorado.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/mem/movable.h"
#include "base/seams/clock.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>
#include <string>

namespace {

CColoradoClient* s_client = nullptr;
bool s_traceStarted = false;

constexpr int32_t kMaxConsoleTime = 59999999; // below 100 minutes

uint16_t get16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t get32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// A console value (thousandths) as SwimTime; 0 for 100 minutes and more.
int32_t consoleTime(uint32_t thousandths)
{
    if (thousandths > static_cast<uint32_t>(kMaxConsoleTime / 10))
        return 0;
    return static_cast<int32_t>(thousandths) * 10;
}

// Appends text to the file at path (created when missing); 1 or 0.
int appendToFile(const std::string& path, const std::string& text)
{
    int handle = fileOpenOrCreate(path.c_str(), 0);
    if (handle < 0)
        handle = fileOpenOrCreate(path.c_str(), kFileCreate);
    if (handle < 0)
        return 0;
    const bool ok = fileSeek(handle, 0, SEEK_END) >= 0 &&
                    fileWrite(handle, text.data(), static_cast<int32_t>(text.size())) ==
                        static_cast<int32_t>(text.size());
    return fileClose(handle) == 0 && ok ? 1 : 0;
}

std::string format(const char* pattern, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* pattern, ...)
{
    char text[256];
    va_list args;
    va_start(args, pattern);
    std::vsnprintf(text, sizeof text, pattern, args);
    va_end(args);
    return text;
}

} // namespace

uint16_t coloChecksum(const uint8_t* payload, int payloadLength)
{
    uint32_t sum = 0;
    for (int i = 0; i < payloadLength; ++i)
        sum += payload[i];
    return static_cast<uint16_t>(0xFFFFu - static_cast<uint32_t>(payloadLength + 4) - sum);
}

void coloFormatTime(int32_t time, char* text)
{
    if (time < 0 || time > kMaxConsoleTime) {
        std::snprintf(text, 16, "invalid");
        return;
    }
    std::snprintf(text, 16, "%2d:%02d.%02d", time / 600000, time / 10000 % 60, time / 100 % 100);
}

ColoRaceLayout coloParseRaceLayout(const uint8_t* frame, int count)
{
    ColoRaceLayout layout;
    if (frame == nullptr)
        return layout;
    // What follows the frame on the line is none of its lanes.
    const int length = count >= 2 ? get16(frame) : 0;
    if (length >= 4 && length < count)
        count = length;
    if (count <= 51)
        return layout;
    const uint8_t* p = frame + 2;
    const int lengths = p[13];
    const int values = p[15];
    layout.lanes = p[14];
    layout.valuesPerLane = values;
    if (p[3] == 0)
        layout.times = 1;
    else if (values >= lengths)
        layout.times = lengths;
    else if (values >= lengths / 2)
        layout.times = lengths / 2;
    else
        layout.times = 1;
    layout.backups = p[2] != 0 && values > layout.times ? values - layout.times : 0;
    if (values == 2 && lengths == 2 && p[2] != 0) {
        layout.times = 1;
        layout.backups = 1;
    }
    layout.splits = layout.times - 1;
    layout.dataOffset = 2 + 47;
    layout.dataSize = count - 51;
    return layout;
}

namespace {

int32_t raceValue(const std::vector<int32_t>& values, const ColoRace& race, int per, int lane,
                  int index)
{
    if (lane < 1 || lane > race.lanes || index < 1 || index > per)
        return 0;
    const int32_t v = values[static_cast<size_t>((lane - 1) * per + index - 1)];
    return v < 0 || v > kMaxConsoleTime ? 0 : v;
}

} // namespace

int32_t coloLaneTime(const ColoRace& race, int lane, int index)
{
    return raceValue(race.touch, race, race.times, lane, index);
}

int32_t coloLaneBackup(const ColoRace& race, int lane, int index)
{
    return raceValue(race.backup, race, race.backups, lane, index);
}

int32_t coloLaneNumber(const ColoRace& race, int lane)
{
    return lane < 1 || lane > race.lanes ? 0 : race.laneNumbers[static_cast<size_t>(lane - 1)];
}

// --- the client ---------------------------------------------------------------------------

CColoradoClient::CColoradoClient(SerialLine* line) : line_(line)
{
}

CColoradoClient::~CColoradoClient()
{
    Close();
    delete line_;
}

int CColoradoClient::SelectPort(int n)
{
    if (line_ == nullptr || !line_->PortExists(n))
        return 0;
    selectedPort_ = n;
    return 1;
}

int CColoradoClient::Open(int log)
{
    if (openPort_ != 0)
        return 1;
    if (line_ == nullptr || selectedPort_ == 0 || !line_->Open(selectedPort_, 9600, 8, 'O', 1)) {
        openPort_ = 0;
        return 0;
    }
    line_->SetDtr(1);
    openPort_ = selectedPort_;
    logFolder_.clear();
    if (log && appState.textBlock != nullptr && appState.textBlock->meetFolder[0] != 0) {
        const std::string folder = std::string(appState.textBlock->meetFolder) + "\\colorado";
        pathCreateDirs(folder.c_str());
        if (pathExists(folder.c_str()))
            logFolder_ = folder;
    }
    if (buffer_.empty())
        buffer_.assign(kColoBufferSize, 0);
    received_ = 0;
    ReadVersion();
    BuildPrefix(1, 1, 0, 0, 0);
    return version_ != 0 ? 1 : 0;
}

void CColoradoClient::Close()
{
    if (line_ != nullptr && openPort_ != 0)
        line_->Close();
    openPort_ = 0;
    logFolder_.clear();
    received_ = 0;
}

// Reads one reply: the announced length as received (not yet checked).
int CColoradoClient::ReceiveFrame(uint8_t* buffer, int size, int timeoutMs)
{
    received_ = 0;
    int announced = 0;
    if (line_ == nullptr || buffer == nullptr)
        return 0;
    const int64_t start = line_->Ticks();
    int64_t deadline = start + timeoutMs;
    int64_t hard = deadline + kColoHardLimitMs;
    if (hardEnd_ != 0 && hardEnd_ < hard)
        hard = hardEnd_;
    BeginUse();
    for (int64_t now = start; now <= deadline && now <= hard && !closePending_ && !cancelled_;
         now = line_->Ticks()) {
        if (!line_->DataWaiting()) {
            line_->Idle(50);
            continue;
        }
        const int got =
            size - received_ >= 2 ? line_->Read(buffer + received_, size - received_) : 0;
        received_ += std::max(got, 0);
        if (received_ >= 4 && announced == 0)
            announced = get16(buffer);
        if (announced != 0 && (received_ >= announced || announced > size || announced < 4))
            break; // complete, or no frame at all (its length cannot be)
        if (received_ >= size)
            break;
        deadline = line_->Ticks() + kColoGapMs;
        line_->Idle(got > 0 ? 1 : 20);
    }
    EndUse();
    Trace("Receive", buffer, received_);
    if (announced == 0 && received_ >= 2)
        announced = get16(buffer); // a reply of 2 or 3 bytes still announces
    if (announced < 5)
        return 0;
    if (announced == 6 && received_ >= 4 && buffer[2] == 0 && buffer[3] == 0)
        return 0;
    return announced;
}

// The fault of a reply of announced length against what the request
// expects; COLO_OK when it may be taken.
int CColoradoClient::checkReply(int announced, const Expect& expect) const
{
    const uint8_t* b = buffer_.data();
    if (received_ == 0)
        return COLO_ERR_SILENT;
    const int length = received_ >= 2 ? get16(b) : 0;
    if (length < 4 || length > kColoBufferSize)
        return COLO_ERR_NOISE;
    if (received_ < length)
        return COLO_ERR_SHORT;
    if (get16(b + length - 2) != coloChecksum(b + 2, length - 4))
        return COLO_ERR_CHECKSUM;
    if (length == 6 && b[2] == 0 && b[3] == 0)
        return COLO_ERR_EMPTY;
    if (announced >= 51) {
        if (expect.kind == 1 && get16(b + 6) != expect.race)
            return COLO_ERR_OTHER_RACE;
        if (expect.kind == 2 && (b[2] != (expect.event & 0xFF) || b[3] != expect.heat))
            return COLO_ERR_OTHER_RACE;
    }
    return COLO_OK;
}

// Sends one request: each attempt writes the frame and awaits its reply,
// until one passes its checks or the request's time, the operator or the
// console's empty answer ends the attempts.
int CColoradoClient::sendWith(const uint8_t* payload, int length, int minimum, const Expect& expect)
{
    if (!mayRequest(length))
        return 0;
    // Every attempt of one request ends by the request's hard limit, so a
    // console that answers garbage forever keeps nobody waiting longer. A
    // request that moves the console goes once: sent again, a console that
    // was merely slow would move twice.
    SendRun run;
    run.end = line_->Ticks() + kColoReplyMs + kColoHardLimitMs;
    const int retries = expect.moves ? 0 : kColoRetries;
    for (int attempt = 0; attempt <= retries; ++attempt) {
        if (!sendFrame(payload, length, run))
            return 0;
        const int announced = awaitReply(run);
        lastError_ = checkReply(announced, expect);
        if (lastError_ == COLO_OK)
            return takeReply(announced, minimum, run);
        if (attemptEndsRequest(run))
            break;
    }
    return endUnanswered(run);
}

// Whether a request may go now: false, with the fault set, on a closed
// line, a length no frame has or a cancelled client, and when the answer of
// a request that failed still comes.
bool CColoradoClient::mayRequest(int length)
{
    if (line_ == nullptr || openPort_ == 0 || buffer_.empty()) {
        lastError_ = COLO_ERR_CLOSED;
        return false;
    }
    if (length < 0 || length >= kColoBufferSize - 4) {
        lastError_ = COLO_ERR_REFUSED;
        return false;
    }
    if (cancelled_) {
        received_ = 0;
        lastError_ = COLO_ERR_CANCELLED;
        return false;
    }
    // A request that failed may still be answered: nothing that arrives
    // until then is taken for this request's answer.
    return lateUntil_ == 0 || listenOut();
}

// Frames the payload in the buffer (length, payload, checksum) and writes
// it. False, with COLO_ERR_WRITE, when the line takes it not; an attempt
// that went out before may then still be answered.
bool CColoradoClient::sendFrame(const uint8_t* payload, int length, SendRun& run)
{
    uint8_t* b = buffer_.data();
    const int frame = length + 4;
    b[0] = static_cast<uint8_t>(frame & 0xFF);
    b[1] = static_cast<uint8_t>(frame >> 8);
    std::memcpy(b + 2, payload, static_cast<size_t>(length));
    const uint16_t sum = coloChecksum(payload, length);
    b[frame - 2] = static_cast<uint8_t>(sum & 0xFF);
    b[frame - 1] = static_cast<uint8_t>(sum >> 8);
    line_->ClearErrors();
    line_->Purge();
    Trace("Send   ", b, frame);
    if (!line_->Write(b, frame, kColoWriteMs)) {
        line_->Purge();
        received_ = 0;
        lastError_ = COLO_ERR_WRITE;
        if (run.sentAt != 0)
            lateUntil_ = run.sentAt + kColoLateMs; // an attempt before went out
        return false;
    }
    run.sentAt = line_->Ticks();
    ++run.sends;
    return true;
}

// Receives the reply of the attempt just sent, within the request's time:
// its announced length (ReceiveFrame).
int CColoradoClient::awaitReply(const SendRun& run)
{
    const int64_t left = run.end - line_->Ticks();
    hardEnd_ = run.end;
    const int announced =
        ReceiveFrame(buffer_.data(), kColoBufferSize,
                     static_cast<int>(std::clamp<int64_t>(left, 0, kColoReplyMs)));
    hardEnd_ = 0;
    return announced;
}

// Takes a reply that passed its checks: its announced length, or 0 with
// COLO_ERR_SHORT_REPLY when it is too short for the request.
int CColoradoClient::takeReply(int announced, int minimum, const SendRun& run)
{
    const uint8_t* b = buffer_.data();
    received_ = std::min(received_, static_cast<int>(get16(b))); // the frame only
    if (announced >= 51 && get16(b + 6) != 0)
        lastRace_ = get16(b + 6);
    // The reply of an attempt that timed out may still be on its way, also
    // after the hard limit.
    if (run.waitedOut) {
        dropLate(run.end);
        lateUntil_ = run.sentAt + kColoLateMs;
    }
    if (announced < minimum) {
        lastError_ = COLO_ERR_SHORT_REPLY;
        return 0;
    }
    return announced;
}

// Notes what the failed attempt tells (bytes came, it timed out, the
// operator or a close ended it): true when no attempt follows.
bool CColoradoClient::attemptEndsRequest(SendRun& run)
{
    run.anyCame = run.anyCame || received_ > 0;
    // An attempt whose wait the operator ended is not one the console let
    // time out; one before it that timed out was.
    run.cancelledInTime = cancelled_ && !closePending_ && !run.waitedOut;
    run.waitedOut = run.waitedOut || lastError_ == COLO_ERR_SILENT || lastError_ == COLO_ERR_SHORT;
    if (closePending_)
        lastError_ = COLO_ERR_CLOSED;
    else if (cancelled_)
        lastError_ = COLO_ERR_CANCELLED;
    return lastError_ == COLO_ERR_EMPTY || closePending_ || cancelled_ || line_->Ticks() >= run.end;
}

// Ends a request that no attempt's reply answered: sets what the next
// request waits for, and keeps only an empty answer for decoding. 0.
int CColoradoClient::endUnanswered(SendRun& run)
{
    if (run.cancelledInTime) {
        awaitCancelledAnswer(run);
        return 0;
    }
    const bool allCame = dropTimedOutAnswer(run);
    // The operator ended the wait for an answer of which nothing came:
    // the next request does not wait for it either.
    if (cancelled_ && !closePending_ && !run.anyCame) {
        received_ = 0;
        return 0;
    }
    // The answer may come later still (an empty answer, with no attempt
    // timed out before, is the console's whole answer), unless every send
    // has had its answer.
    if ((lastError_ != COLO_ERR_EMPTY || run.waitedOut) && !allCame)
        lateUntil_ = run.sentAt + kColoLateMs;
    // A reply that failed its checks is not kept for decoding.
    if (lastError_ != COLO_ERR_EMPTY)
        received_ = 0;
    return 0;
}

// The answer of the cancelled request may still come, in time: the next
// request drops it without a word and waits only while it is on its way
// (what of it arrived tells where it ends).
void CColoradoClient::awaitCancelledAnswer(const SendRun& run)
{
    cancelledAnswer_ = FrameCount{};
    cancelledAnswer_.add(buffer_.data(), received_);
    awaitingCancelled_ = true;
    lateUntil_ = run.sentAt + kColoLateMs;
    received_ = 0;
}

// What the console still sends for a request whose time ran out is no
// answer to the next request: it is dropped, and named as late. A console
// from which nothing came may be a slow one rather than a silent one: its
// answers are awaited until kColoLateMs after the last send (the wait ends
// when each send has had its frame). True when each send had its frame.
bool CColoradoClient::dropTimedOutAnswer(SendRun& run)
{
    bool allCame = false;
    if (!run.waitedOut || closePending_ || cancelled_)
        return allCame;
    const bool nothing = !run.anyCame;
    const bool came =
        dropLate(nothing ? run.sentAt + kColoLateMs : run.end, nothing ? run.sends : 0, &allCame);
    run.anyCame = run.anyCame || came;
    if (came && (lastError_ == COLO_ERR_SILENT || lastError_ == COLO_ERR_SHORT))
        lastError_ = COLO_ERR_LATE;
    else if (cancelled_)
        lastError_ = COLO_ERR_CANCELLED; // the console's time had run out all the same
    return allCame;
}

void CColoradoClient::FrameCount::add(const uint8_t* bytes, int count)
{
    for (int i = 0; i < count && !broken; ++i) {
        if (got < 2)
            head[got] = bytes[i];
        ++got;
        const int length = got >= 2 ? get16(head) : 0;
        if (got >= 2 && (length < 4 || length > kColoBufferSize))
            broken = true; // no frame has this length: what follows is not counted
        else if (got >= 2 && got == length) {
            ++whole;
            got = 0;
        }
    }
}

// Listens to the line until end and drops what arrives, without touching
// the reply in the buffer; with frames above 0 the wait ends early once
// that many whole frames came (*allCame then set). True when bytes came.
bool CColoradoClient::dropLate(int64_t end, int frames, bool* allCame)
{
    bool came = false;
    uint8_t scrap[256];
    FrameCount count;
    BeginUse();
    while (line_->Ticks() < end && !closePending_ && !cancelled_ &&
           (frames <= 0 || count.whole < frames)) {
        if (!line_->DataWaiting()) {
            line_->Idle(50);
            continue;
        }
        const int got = line_->Read(scrap, sizeof scrap);
        if (got > 0) {
            came = true;
            count.add(scrap, got);
            Trace("Receive", scrap, got);
        }
        line_->Idle(got > 0 ? 1 : 20);
    }
    EndUse();
    line_->Purge();
    if (allCame != nullptr)
        *allCame = frames > 0 && count.whole >= frames;
    return came;
}

// Listens to the line for the answer of a request that failed, until
// lateUntil_ (what already waits is read even after it), and drops what
// comes. True when nothing came; false when something came
// (COLO_ERR_LATE_EARLIER, or COLO_ERR_NOISE for bytes that are no frame)
// or the wait was ended (closed or cancelled: the answer is then still
// awaited by the next request). The answer of a cancelled request is no
// fault: the wait ends when it is whole, and the answer is true.
bool CColoradoClient::listenOut()
{
    uint8_t head[2] = {};
    int came = 0; // bytes
    uint8_t scrap[256];
    // The answer of a cancelled request is on its way once any of it came;
    // of which nothing came in the time a reply has to begin, none is
    // awaited: the operator ended that wait.
    const int64_t replyBy = lateUntil_ - kColoLateMs + kColoReplyMs;
    BeginUse();
    while (!closePending_ && !cancelled_ && !(awaitingCancelled_ && cancelledAnswer_.whole > 0)) {
        const bool begun = cancelledAnswer_.got > 0 || cancelledAnswer_.broken;
        const int64_t until =
            awaitingCancelled_ && !begun ? std::min(replyBy, lateUntil_) : lateUntil_;
        const bool over = line_->Ticks() >= until;
        if (!line_->DataWaiting()) {
            if (over)
                break;
            line_->Idle(50);
            continue;
        }
        const int got = std::max(line_->Read(scrap, sizeof scrap), 0);
        for (int i = 0; i < got && came + i < 2; ++i)
            head[came + i] = scrap[i];
        came += got;
        if (awaitingCancelled_)
            cancelledAnswer_.add(scrap, got);
        if (got > 0)
            Trace("Receive", scrap, got);
        // A cancelled request's answer that began just now is awaited on.
        if (over && (!awaitingCancelled_ || begun || got == 0))
            break;
        line_->Idle(got > 0 ? 1 : 20);
    }
    // Read before the use ends: its end clears a cancel.
    const int ended = closePending_ ? COLO_ERR_CLOSED : cancelled_ ? COLO_ERR_CANCELLED : COLO_OK;
    EndUse();
    line_->Purge();
    received_ = 0;
    if (ended != COLO_OK) {
        lastError_ = ended;
        return false;
    }
    lateUntil_ = 0;
    if (std::exchange(awaitingCancelled_, false) || came == 0)
        return true;
    const int length = came >= 2 ? get16(head) : 0;
    lastError_ = length >= 4 && length <= kColoBufferSize ? COLO_ERR_LATE_EARLIER : COLO_ERR_NOISE;
    return false;
}

int CColoradoClient::SendFrame(const uint8_t* payload, int length)
{
    return sendWith(payload, length, 5, Expect{});
}

int CColoradoClient::sendText(const char* text, int minimum, bool moves)
{
    Expect expect;
    expect.moves = moves;
    return sendWith(reinterpret_cast<const uint8_t*>(text), static_cast<int>(std::strlen(text)),
                    minimum, expect);
}

int CColoradoClient::sendPrefixed(const char* letters, const uint8_t* extra, int extraLength,
                                  int minimum, const Expect& expect)
{
    uint8_t payload[32];
    int n = 0;
    for (const char* p = prefix_; *p != 0; ++p)
        payload[n++] = static_cast<uint8_t>(*p);
    for (const char* p = letters; *p != 0; ++p)
        payload[n++] = static_cast<uint8_t>(*p);
    if (extraLength > 0)
        std::memcpy(payload + n, extra, static_cast<size_t>(extraLength));
    return sendWith(payload, n + extraLength, minimum, expect) != 0 ? 1 : 0;
}

int CColoradoClient::ReadVersion()
{
    version_ = 0;
    versionText_[0] = 0;
    const int announced = sendText("W", 6);
    const uint8_t* b = buffer_.data();
    if (announced < 6 || (b[2] == 0 && b[3] == 0)) {
        if (announced >= 6)
            lastError_ = COLO_ERR_EMPTY;
        return 0;
    }
    const int end = std::min(received_, announced) - 2;
    int n = 0;
    for (int i = 2; i < end && n < 23 && b[i] != 0; ++i)
        versionText_[n++] = static_cast<char>(b[i]);
    versionText_[n] = 0;
    int major = 0, minor = 0;
    if (std::sscanf(versionText_, "%d.%d", &major, &minor) < 2) {
        minor = 0;
        if (std::sscanf(versionText_, "%d", &major) < 1)
            major = 0;
    }
    version_ = major * 1000 + minor;
    return version_;
}

int CColoradoClient::RequestVersion()
{
    return ReadVersion() != 0 ? 1 : 0;
}

void CColoradoClient::BuildPrefix(int b, int secondS, int j, int i, int x)
{
    std::string p = "S";
    if (secondS)
        p += 'S';
    if (b)
        p += 'B';
    if (version_ >= 3001 && j)
        p += 'J';
    if (version_ >= 3001 && i)
        p += 'I';
    if (version_ >= 6000 && x)
        p += 'X';
    SetPrefix(p.c_str());
}

void CColoradoClient::SetPrefix(const char* prefix)
{
    std::snprintf(prefix_, sizeof prefix_, "%s", prefix);
}

// --- meetings -----------------------------------------------------------------------------

int CColoradoClient::NextMeeting()
{
    return sendText("M+", 51, true) != 0 ? 1 : 0;
}

int CColoradoClient::PreviousMeeting()
{
    return sendText("M-", 51, true) != 0 ? 1 : 0;
}

int CColoradoClient::SendMeetingT()
{
    return sendText("T", 51) != 0 ? 1 : 0;
}

int CColoradoClient::GotoNewestMeeting()
{
    int last = 0;
    for (int i = 0; i < 100; ++i)
        if (!(last = NextMeeting()))
            break;
    last = SendMeetingT();
    if (!last)
        last = PreviousMeeting();
    return last;
}

int CColoradoClient::meetingKey(char* key, int size) const
{
    ColoRaceHeader header{};
    if (!DecodeRaceHeader(&header))
        return 0;
    std::snprintf(key, static_cast<size_t>(size), "#%s#%s#", header.date, header.time);
    return 1;
}

int CColoradoClient::FindCurrentMeeting()
{
    if (!GotoNewestMeeting())
        return 0;
    char first[48] = "", key[48] = "";
    meetingKey(first, sizeof first);
    int steps = 0;
    for (int i = 0; i < 100; ++i) {
        if (!PreviousMeeting())
            break;
        meetingKey(key, sizeof key);
        if (std::strcmp(key, first) == 0)
            break;
        ++steps;
    }
    while (steps > 0 && PreviousMeeting())
        --steps;
    return steps == 0 ? 1 : SendMeetingT();
}

// --- races --------------------------------------------------------------------------------

int CColoradoClient::NextRace()
{
    Expect expect;
    expect.moves = true;
    return sendPrefixed("N", nullptr, 0, 52, expect);
}

int CColoradoClient::PreviousRace()
{
    Expect expect;
    expect.moves = true;
    return sendPrefixed("L", nullptr, 0, 52, expect);
}

int CColoradoClient::CurrentRace()
{
    return sendPrefixed("C", nullptr, 0, 52, Expect{});
}

int CColoradoClient::RaceByNumber(int n)
{
    if (n < 1 || n > 65535) {
        lastError_ = COLO_ERR_REFUSED;
        return 0;
    }
    const uint8_t number[2] = {static_cast<uint8_t>(n & 0xFF), static_cast<uint8_t>(n >> 8)};
    Expect expect;
    expect.kind = 1;
    expect.race = n;
    return sendPrefixed("R", number, 2, 52, expect);
}

int CColoradoClient::SelectEventHeat(int event, int heat)
{
    const bool longForm = version_ >= 3001;
    if (heat < 1 || heat > 255 || event < 1 || event > (longForm ? 65535 : 255)) {
        lastError_ = COLO_ERR_REFUSED;
        return 0;
    }
    Expect expect;
    expect.kind = 2;
    expect.event = event;
    expect.heat = heat;
    if (!longForm) {
        const uint8_t extra[2] = {static_cast<uint8_t>(heat), static_cast<uint8_t>(event)};
        return sendPrefixed("E", extra, 2, 52, expect);
    }
    const uint8_t extra[4] = {static_cast<uint8_t>(heat), 0, static_cast<uint8_t>(event & 0xFF),
                              static_cast<uint8_t>(event >> 8)};
    return sendPrefixed("E", extra, 4, 52, expect);
}

int CColoradoClient::GotoFirstRace()
{
    char saved[8];
    std::memcpy(saved, prefix_, sizeof saved);
    SetPrefix("S");
    for (int n = 1; n <= 49; ++n) {
        if (RaceByNumber(n)) {
            SetPrefix(saved);
            return CurrentRace();
        }
        if (!noSuchRace()) {
            // A console that does not answer, or a cancel, ends the walk.
            SetPrefix(saved);
            return 0;
        }
    }
    int found = 0;
    if (CurrentRace())
        for (int i = 0; i < 999 && received_ > 51 && get16(buffer_.data() + 6) != 0; ++i) {
            found = get16(buffer_.data() + 6);
            if (!PreviousRace()) {
                if (!noSuchRace()) {
                    SetPrefix(saved);
                    return 0; // the console may have moved: no race of the walk is sure
                }
                break;
            }
        }
    SetPrefix(saved);
    return found != 0 ? RaceByNumber(found) : 0;
}

int CColoradoClient::GotoLastRace()
{
    char saved[8];
    std::memcpy(saved, prefix_, sizeof saved);
    SetPrefix("S");
    int found = 0;
    if (CurrentRace())
        for (int i = 0; i < 999 && received_ > 51 && get16(buffer_.data() + 6) != 0; ++i) {
            found = get16(buffer_.data() + 6);
            // Past the last race the console answers empty. A step that
            // failed otherwise (late, unanswered, garbled, cancelled) may
            // have moved the console on: the walk reports no race then.
            if (!NextRace()) {
                if (!noSuchRace()) {
                    SetPrefix(saved);
                    return 0;
                }
                break;
            }
        }
    SetPrefix(saved);
    return found != 0 ? RaceByNumber(found) : 0;
}

bool CColoradoClient::noSuchRace() const
{
    return lastError_ == COLO_ERR_EMPTY || lastError_ == COLO_ERR_SHORT_REPLY;
}

int CColoradoClient::ReloadRace()
{
    return lastRace_ != 0 ? RaceByNumber(lastRace_) : CurrentRace();
}

// --- decoding -----------------------------------------------------------------------------

int CColoradoClient::DecodeRaceTimes(ColoRace* race) const
{
    *race = ColoRace{};
    const ColoRaceLayout layout = coloParseRaceLayout(buffer_.data(), received_);
    if (layout.dataSize <= 0)
        return 0;
    race->lanes = layout.lanes;
    race->times = layout.times;
    race->backups = layout.backups;
    race->splits = layout.splits;
    race->laneNumbers.assign(static_cast<size_t>(layout.lanes), 0);
    race->touch.assign(static_cast<size_t>(layout.lanes * layout.times), 0);
    race->backup.assign(static_cast<size_t>(layout.lanes * layout.backups), 0);
    const uint8_t* data = buffer_.data() + layout.dataOffset;
    const int record = 4 * layout.valuesPerLane + 1;
    for (int lane = 0; lane < layout.lanes; ++lane) {
        const int at = lane * record;
        if (at < layout.dataSize)
            race->laneNumbers[static_cast<size_t>(lane)] = data[at];
        auto value = [&](int k) {
            const int offset = at + 1 + 4 * k;
            return offset + 4 <= layout.dataSize ? consoleTime(get32(data + offset)) : 0;
        };
        for (int k = 0; k < layout.times; ++k)
            race->touch[static_cast<size_t>(lane * layout.times + k)] = value(k);
        for (int k = 0; k < layout.backups; ++k)
            race->backup[static_cast<size_t>(lane * layout.backups + k)] = value(layout.times + k);
    }
    return 1;
}

int CColoradoClient::DecodeRaceHeader(ColoRaceHeader* header) const
{
    *header = ColoRaceHeader{};
    if (received_ < 51)
        return 0;
    const uint8_t* p = buffer_.data() + 2;
    const ColoRaceLayout layout = coloParseRaceLayout(buffer_.data(), received_);
    header->event = p[0];
    header->heat = p[1];
    header->race = get16(p + 4);
    header->lanes = layout.lanes;
    header->times = layout.times;
    header->backups = layout.backups;
    header->splits = layout.splits;
    header->versionMajor = version_ / 1000;
    header->versionMinor = version_ % 1000;
    std::snprintf(header->version, sizeof header->version, "%s", versionText_);
    std::snprintf(header->date, sizeof header->date, "%02d-%02d-20%02d", p[11] % 100, p[10] % 100,
                  p[12] % 100);
    std::snprintf(header->time, sizeof header->time, "%02d:%02d:%02d", p[8] % 100, p[7] % 100,
                  p[6] % 100);
    return 1;
}

namespace {

// Fills a times-shaped block's first rows x columns cells from per-lane
// values (count per lane): column j < columns - 1 takes value step + j *
// step, the last column the last value.
void fillBlock(int32_t* block, int32_t rows, int32_t columns, const ColoRace& race, bool backup,
               int32_t minimumTime)
{
    const int32_t per = backup ? race.backups : race.times;
    const int32_t step = per > columns ? per / columns : 1;
    for (int32_t i = 0; i < rows; ++i) {
        int32_t* row = block + 2 + i * columns;
        auto take = [&](int32_t index) {
            const int32_t v =
                backup ? coloLaneBackup(race, i + 1, index) : coloLaneTime(race, i + 1, index);
            return minimumTime > 0 && v < minimumTime ? 0 : v;
        };
        for (int32_t j = 0; j + 1 < columns; ++j) {
            const int32_t index = step + j * step;
            if (index <= per)
                row[j] = take(index);
        }
        if (per > 0)
            row[columns - 1] = take(per);
    }
}

} // namespace

int CColoradoClient::FillHeatMatrices(MemHandle times, MemHandle backups, int32_t minimumTime)
{
    ColoRace race;
    if (!DecodeRaceTimes(&race) || times == nullptr)
        return 0;
    auto* matrix = static_cast<int32_t*>(memLock(times));
    const int32_t columns = matrix[1];
    std::fill(matrix + 2, matrix + 2 + matrix[0] * columns, 0);
    const int32_t rows = std::min(matrix[0], race.lanes);
    if (rows > 0 && columns > 0)
        fillBlock(matrix, rows, columns, race, false, minimumTime);
    memUnlock(times);
    if (rows <= 0)
        return 0;
    if (backups != nullptr) {
        auto* block = static_cast<int32_t*>(memLock(backups));
        const int32_t lanes = block[0], cols = block[1];
        std::fill(block + 2, block + 2 + lanes * cols, 0);
        if (cols > 0)
            fillBlock(block, std::min(rows, lanes), cols, race, true, minimumTime);
        memUnlock(backups);
    }
    DumpRace();
    return rows;
}

// --- the trace and the race dumps ---------------------------------------------------------

void CColoradoClient::Trace(const char* label, const uint8_t* bytes, int count)
{
    if (logFolder_.empty())
        return;
    std::string text;
    if (!s_traceStarted)
        text = "================ start new trace ================\n";
    s_traceStarted = true;
    const ClockTime t = clockNow();
    text += format("%04d-%02d-%02d %02d:%02d:%02d.%03d %s [%3d]:", t.year, t.month, t.day, t.hour,
                   t.minute, t.second, t.millisecond, label, count);
    for (int i = 0; i < count; ++i)
        text += format(" %02X", bytes[i]);
    const bool sent = std::strncmp(label, "Send", 4) == 0;
    if (sent || (count >= 7 && count <= 39)) {
        text += " (";
        for (int i = 2; i < count - 2; ++i)
            text += bytes[i] >= 32 && bytes[i] <= 122 ? static_cast<char>(bytes[i]) : '.';
        text += ")";
    }
    text += "\n";
    // A trace line the disk does not take is lost; the timing goes on.
    (void)appendToFile(logFolder_ + "\\colo_trace.txt", text);
}

void CColoradoClient::DumpRace()
{
    if (logFolder_.empty() || received_ <= 51)
        return;
    const uint8_t* b = buffer_.data();
    const uint8_t* p = b + 2;
    const std::string path =
        logFolder_ + format("\\%02d%02d%02d-%02d%02d%02d-%04d.txt", p[12] % 100, p[10] % 100,
                            p[11] % 100, p[8] % 100, p[7] % 100, p[6] % 100, get16(p + 4));
    std::string text = format("DATA(%d):", received_);
    for (int i = 0; i < received_; ++i)
        text += format("%02X", b[i]);
    text += "\n\n";
    static const char* const kLabels[] = {
        "event",        "heat",         "include_backup", "include_splits", "race_number",
        "date_seconds", "date_minutes", "date_hours",     "date_weekday",   "date_month",
        "date_day",     "date_year",    "race_lengths",   "lanes_in_pool",  "num_times_lane"};
    for (int i = 0; i < 15; ++i) {
        const int value = i < 4 ? p[i] : i == 4 ? get16(p + 4) : p[i + 1];
        text += format("%-14s: %d\n", kLabels[i], value);
    }
    const ColoRaceLayout layout = coloParseRaceLayout(b, received_);
    text += "-------------\n";
    text += format("cts NumLanes  : %d\n", layout.lanes);
    text += format("cts NumTimes  : %d\n", layout.times);
    text += format("cts NumSplits : %d\n", layout.splits);
    text += format("cts NumBackups: %d\n", layout.backups);
    text += "\n";
    ColoRace race;
    if (DecodeRaceTimes(&race)) {
        auto row = [&](auto cell) {
            for (int lane = 1; lane <= race.lanes; ++lane)
                text += (lane > 1 ? " " : "") + cell(lane);
            text += "\n";
        };
        auto timeCell = [](int32_t value) {
            char t[16];
            coloFormatTime(value, t);
            return format("%8s ", t);
        };
        row([](int lane) { return format(" Lane %2d ", lane); });
        for (int k = 1; k <= race.times; ++k)
            row([&](int lane) { return timeCell(coloLaneTime(race, lane, k)); });
        row([](int) { return std::string("---------"); });
        for (int k = 1; k <= race.backups; ++k)
            row([&](int lane) { return timeCell(coloLaneBackup(race, lane, k)); });
        row([&](int lane) { return format("  <%2d >  ", coloLaneNumber(race, lane)); });
    }
    const int handle = fileOpenOrCreate(path.c_str(), kFileCreate);
    if (handle < 0)
        return;
    // The dump is a trace for the operator's support: a failed write costs
    // nothing of the meet or the race, and the race goes on without it.
    (void)fileWrite(handle, text.data(), static_cast<int32_t>(text.size()));
    (void)fileClose(handle); // the same trace: nothing to report
}

// --- the meet and clock upload -----------------------------------------------------------

int CColoradoClient::AllocUploadList(int count)
{
    upload_.clear();
    upload_.reserve(static_cast<size_t>(std::max(count, 72)));
    uploadAllocated_ = true;
    return 1;
}

int CColoradoClient::AddUploadEvent(const ColoUploadEvent& event)
{
    if (!uploadAllocated_)
        return 0;
    if (upload_.size() == upload_.capacity())
        upload_.reserve(upload_.size() + 32);
    upload_.push_back(event);
    return 1;
}

void CColoradoClient::FreeUploadList()
{
    upload_.clear();
    upload_.shrink_to_fit();
    uploadAllocated_ = false;
}

// 1 when the reply in the buffer is the acknowledgement 06 00.
int CColoradoClient::ack(const uint8_t* payload, int length)
{
    const int announced = sendWith(payload, length, 6, Expect{});
    return announced == 6 && buffer_[2] == 6 && buffer_[3] == 0 ? 1 : 0;
}

namespace {

// A table request: letters, table, index, name (16, zero-padded).
int tableRequest(uint8_t* payload, const char* letters, int table, int index, const char* name)
{
    std::memset(payload, 0, 20);
    payload[0] = static_cast<uint8_t>(letters[0]);
    payload[1] = static_cast<uint8_t>(letters[1]);
    payload[2] = static_cast<uint8_t>(table);
    payload[3] = static_cast<uint8_t>(index);
    if (name != nullptr)
        std::memcpy(payload + 4, name, std::min<size_t>(std::strlen(name), 16));
    return 20;
}

const char* const kGenderNames[] = {"maennlich", "weiblich", "mixed", "Men", "Women"};
const char* const kStrokeNames[] = {"Freistil",      "Brust", "Ruecken",
                                    "Schmetterling", "Lagen", "Staffel"};

} // namespace

ColoNameTables* CColoradoClient::EncodeEvent()
{
    auto* t = new ColoNameTables{};
    if (sendText("Rr", 5) != 0)
        t->currentMeeting = buffer_[2];
    uint8_t payload[24];
    auto readTable = [&](int table, ColoNameEntry* entries, int count) {
        for (int i = 0; i < count; ++i) {
            tableRequest(payload, "Rt", table, i, nullptr);
            if (sendWith(payload, 20, 18 + 4, Expect{}) == 0)
                continue;
            std::memcpy(&entries[i], buffer_.data() + 2, sizeof(ColoNameEntry));
        }
    };
    auto name = [](const ColoNameEntry& e) { return std::string(e.name, strnlen(e.name, 16)); };
    readTable(0, t->genders, 9);
    for (int i = 0; i < 9; ++i) {
        const std::string n = name(t->genders[i]);
        const auto code = static_cast<uint8_t>(i + 1);
        if (n == "maennlich")
            t->men = code;
        else if (n == "weiblich")
            t->women = code;
        else if (n == "mixed")
            t->mixed = code;
    }
    readTable(2, t->strokes, 10);
    uint8_t* strokeCodes[] = {&t->freestyle, &t->breaststroke, &t->backstroke,
                              &t->butterfly, &t->medley,       &t->relay};
    for (int i = 0; i < 10; ++i)
        for (int k = 0; k < 6; ++k)
            if (name(t->strokes[i]) == kStrokeNames[k])
                *strokeCodes[k] = static_cast<uint8_t>(i + 10);
    if (t->men == 0 || t->women == 0 || t->mixed == 0) {
        int written = 0;
        for (int i = 0; i < 5; ++i) {
            tableRequest(payload, "It", 0, i, kGenderNames[i]);
            if (!ack(payload, 20))
                break;
            if (++written == 3) {
                t->men = 1;
                t->women = 2;
                t->mixed = 3;
            }
        }
        for (int i = 5; i < 9; ++i) {
            tableRequest(payload, "It", 0, i, "");
            (void)sendWith(payload, 20, 5, Expect{}); // emptied entries: answer not asked
        }
    }
    bool strokeMissing = false;
    for (int k = 0; k < 6; ++k)
        strokeMissing = strokeMissing || *strokeCodes[k] == 0;
    if (strokeMissing) {
        int written = 0;
        for (int i = 0; i < 6; ++i) {
            tableRequest(payload, "It", 2, i, kStrokeNames[i]);
            if (!ack(payload, 20))
                break;
            if (++written == 6)
                for (int k = 0; k < 6; ++k)
                    *strokeCodes[k] = static_cast<uint8_t>(10 + k);
        }
        for (int i = 6; i < 10; ++i) {
            tableRequest(payload, "It", 2, i, "");
            (void)sendWith(payload, 20, 5, Expect{}); // emptied entries: answer not asked
        }
    }
    return t;
}

void CColoradoClient::FreeNameTables(ColoNameTables* tables)
{
    delete tables;
}

std::string coloTransliterate(const char* title)
{
    std::string out;
    for (const char* p = title; *p != 0 && out.size() < 20; ++p) {
        const auto c = static_cast<unsigned char>(*p);
        const char* replace = nullptr;
        switch (c) {
        case 0xC4: replace = "Ae"; break;
        case 0xD6: replace = "Oe"; break;
        case 0xDC: replace = "Ue"; break;
        case 0xE4: replace = "ae"; break;
        case 0xF6: replace = "oe"; break;
        case 0xFC: replace = "ue"; break;
        case 0xDF: replace = "ss"; break;
        default: break;
        }
        if (replace != nullptr) {
            out += replace[0];
            if (out.size() < 20)
                out += replace[1];
        } else if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                   c == ' ' || c == '-' || c == '.' || c == ':') {
            out += static_cast<char>(c);
        }
    }
    return out;
}

int CColoradoClient::SendMeet(const char* title, int meeting)
{
    if (!uploadAllocated_ || meeting < 2 || meeting > 9)
        return 0;
    const auto index = static_cast<uint8_t>(meeting - 1);
    ColoNameTables* t = EncodeEvent();
    if (t->men == 0 || t->women == 0 || t->mixed == 0 || t->freestyle == 0 ||
        t->breaststroke == 0 || t->backstroke == 0 || t->butterfly == 0 || t->medley == 0) {
        FreeNameTables(t);
        return 0;
    }
    // The answers to the load and the name are not looked at; the events
    // below are acknowledged one by one.
    const uint8_t load[3] = {'I', 'r', index};
    (void)sendWith(load, 3, 5, Expect{});
    uint8_t name[24] = {'I', 's', index};
    const std::string text = coloTransliterate(title != nullptr ? title : "");
    std::memcpy(name + 3, text.data(), text.size());
    (void)sendWith(name, 24, 5, Expect{}); // answer not looked at
    std::vector<bool> sent(500, false);
    int highest = 0, acknowledged = 0;
    auto define = [&](int event, int distance, uint8_t stroke, uint8_t gender, uint8_t relay) {
        const uint8_t payload[13] = {'I',
                                     'u',
                                     index,
                                     static_cast<uint8_t>(event & 0xFF),
                                     static_cast<uint8_t>(event >> 8),
                                     static_cast<uint8_t>(distance & 0xFF),
                                     static_cast<uint8_t>(distance >> 8),
                                     stroke,
                                     gender,
                                     relay,
                                     0,
                                     0,
                                     0};
        return ack(payload, 13);
    };
    for (const ColoUploadEvent& e : upload_) {
        const int legs = e.legs < 2 ? 1 : e.legs;
        const int64_t total = static_cast<int64_t>(e.distance) * legs;
        highest = std::max(highest, e.event);
        if (total <= 0 || total > 65535 || e.event < 1 || e.event > 499)
            continue;
        const uint8_t stroke = e.stroke == 'B'   ? t->breaststroke
                               : e.stroke == 'R' ? t->backstroke
                               : e.stroke == 'S' ? t->butterfly
                               : e.stroke == 'L' ? t->medley
                                                 : t->freestyle;
        const uint8_t gender = e.gender == 'M' ? t->men : e.gender == 'X' ? t->mixed : t->women;
        if (define(e.event, static_cast<int>(total), stroke, gender, legs > 1 ? t->relay : 0)) {
            sent[static_cast<size_t>(e.event)] = true;
            ++acknowledged;
        }
    }
    int limit = highest + 10;
    if (meeting <= 8)
        limit = std::min(limit, 100);
    for (int n = 1; n < limit && n < 500; ++n)
        if (!sent[static_cast<size_t>(n)])
            define(n, 0, 0, 0, 0); // a number not cleared is one no event uses
    FreeNameTables(t);
    return acknowledged;
}

int CColoradoClient::SendDateTime()
{
    const ClockTime t = clockNow();
    // Day of the week, Sunday 0 (Sakamoto's rule).
    static const int kMonthOffset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    int y = t.year - (t.month < 3 ? 1 : 0);
    const int weekday =
        (y + y / 4 - y / 100 + y / 400 + kMonthOffset[(t.month + 11) % 12] + t.day) % 7;
    const uint8_t date[6] = {'I',
                             'w',
                             static_cast<uint8_t>(weekday + 1),
                             static_cast<uint8_t>(t.day),
                             static_cast<uint8_t>(t.month),
                             static_cast<uint8_t>(t.year % 100)};
    const uint8_t time[5] = {'I', 'v', static_cast<uint8_t>(t.hour), static_cast<uint8_t>(t.minute),
                             static_cast<uint8_t>(t.second)};
    const uint8_t apply[3] = {'I', 'x', 1};
    int ok = ack(date, 6);
    ok = ack(time, 5) && ok;
    ok = ack(apply, 3) && ok;
    return ok;
}

int CColoradoClient::ReadMeetingName(int meeting, char* text, int size)
{
    if (meeting < 1 || meeting > 8 || text == nullptr || size < 3)
        return 0;
    text[0] = 0;
    int current = -1;
    if (sendText("Rr", 5) != 0)
        current = buffer_[2];
    uint8_t payload[24] = {'R', 's', static_cast<uint8_t>(meeting)};
    if (sendWith(payload, 24, 22 + 4, Expect{}) == 0)
        return 0;
    std::string name(reinterpret_cast<const char*>(buffer_.data() + 3),
                     strnlen(reinterpret_cast<const char*>(buffer_.data() + 3), 21));
    if (static_cast<int>(name.size()) > size - 3)
        return 0;
    if (current + 1 == meeting)
        name += " *";
    std::snprintf(text, static_cast<size_t>(size), "%s", name.c_str());
    return static_cast<int>(name.size());
}

// --- the one client -----------------------------------------------------------------------

CColoradoClient* coloClient(int create, int scanPorts)
{
    if (create) {
        if (s_client == nullptr)
            s_client = new CColoradoClient(
                coloLineFactory() != nullptr ? coloLineFactory()(scanPorts) : nullptr);
        else if (s_client->ClosePending())
            s_client->SetClosePending(false); // a new user keeps it
        return s_client;
    }
    if (s_client != nullptr) {
        if (s_client->Busy()) {
            s_client->SetClosePending(true); // deleted when its last use ends
        } else {
            delete s_client;
            s_client = nullptr;
        }
    }
    return nullptr;
}

CColoradoClient* coloExistingClient()
{
    return s_client;
}

ColoUse::ColoUse(CColoradoClient* client) : client_(client)
{
    if (client_ != nullptr)
        client_->BeginUse();
}

ColoUse::~ColoUse()
{
    if (client_ == nullptr)
        return;
    client_->EndUse();
    if (!client_->Busy() && client_->ClosePending()) {
        if (s_client == client_)
            s_client = nullptr;
        delete client_;
    }
}

void coloResetState()
{
    if (s_client != nullptr && !s_client->Busy())
        delete s_client;
    s_client = nullptr;
    coloSetLineFactory(nullptr);
    s_traceStarted = false;
}
