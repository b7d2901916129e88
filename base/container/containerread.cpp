// Reading QNRV containers: the header, the checked entries, the plain-name
// rule and the fuzz entry. See containerint.h and container.h.
#include "base/container/containerint.h"

#include <cstring>

namespace {

// The reader asks for these anew at each entry, so a changed limit applies from the next entry on,
// even in the middle of a container.
int64_t entryLimit = kPackEntryLimit;
int64_t totalLimit = kPackTotalLimit;
int64_t askLimit = kPackAskLimit;

} // namespace

void packSetSizeLimits(int64_t entry, int64_t total)
{
    if (entry > 0)
        entryLimit = entry;
    if (total > 0)
        totalLimit = total;
}

int64_t packEntryLimit()
{
    return entryLimit;
}

int64_t packTotalLimit()
{
    return totalLimit;
}

void packSetAskLimit(int64_t ask)
{
    if (ask > 0)
        askLimit = ask;
}

int64_t packAskLimit()
{
    return askLimit;
}

void packResetSizeLimits()
{
    entryLimit = kPackEntryLimit;
    totalLimit = kPackTotalLimit;
    askLimit = kPackAskLimit;
}

int32_t packReadUpTo(PackSource* source, uint8_t* data, int32_t n)
{
    int32_t done = 0;
    // A source may deliver fewer bytes than asked for, so it is asked again for the rest until it
    // gives none.
    while (done < n) {
        const int32_t r = source->read(data + done, n - done);
        if (r <= 0)
            break;
        done += r;
    }
    return done;
}

int packReadHeader(PackSource* source, PackHeader* header)
{
    uint8_t h[kPackHeaderSize];
    if (packReadUpTo(source, h, kPackHeaderSize) != kPackHeaderSize ||
        std::memcmp(h, kPackMagic, sizeof kPackMagic) != 0 ||
        static_cast<int16_t>(packGet16(h + 4)) != kPackVersion)
        return -2;
    // Passed on only: the reader goes by the end of the source, not by this number.
    header->count = packGet16(h + 6);
    const int32_t n = h[8];
    header->folderName = n > 0;
    if (n > 0) {
        // n comes from one byte, so at most 255 characters and their NUL arrive, which fills the
        // buffer exactly.
        uint8_t name[256];
        if (packReadUpTo(source, name, n + 1) != n + 1 || name[n] != 0)
            return -2;
    }
    return 0;
}

// One coder state serves all entries; packLzwExpand resets its coding part at each call.
PackEntryReader::PackEntryReader(PackSource* source)
    : source_(source), state_(std::make_unique<PackLzwState>())
{
}

// Call expand() after each 1 before calling next() again: only a successful expansion uses up the
// compressed bytes and leaves the source at the following entry.
int PackEntryReader::next()
{
    name_[0] = 0;
    uint8_t h[kPackEntryHeaderSize];
    const int32_t got = packReadUpTo(source_, h, kPackEntryHeaderSize);
    if (got == 0)
        return 0;
    // Counted before the checks, so index() gives the number of a refused entry too.
    ++index_;
    if (got < kPackEntryHeaderSize)
        return refuse(PackFault::Truncated);
    if (index_ > kPackMaxEntries)
        return refuse(PackFault::TooMany);
    compressed_ = packGet32(h);
    size_ = packGet32(h + 4);
    // The sizes are checked before anything is expanded: a small container
    // may claim gigabytes.
    if (size_ > packEntryLimit())
        return refuse(PackFault::TooLarge);
    // Each size has passed the entry limit and the sum is 64 bits wide, so it cannot wrap. With
    // the default limits four entries of 256 MB reach exactly 1024 MB and pass; one more byte is
    // refused.
    total_ += size_;
    if (total_ > packTotalLimit())
        return refuse(PackFault::TotalSize);
    // The sub-folder name comes first and must be empty; the file name then takes its place in
    // name_. readName has set the fault itself when it fails.
    if (!readName())
        return -1;
    if (name_[0] != 0)
        return refuse(PackFault::FolderName);
    if (!readName())
        return -1;
    if (!packIsPlainFileName(name_))
        return refuse(PackFault::BadName);
    return 1;
}

bool PackEntryReader::expand(PackSink* sink)
{
    // refuse() returns -1, so each comparison with 1 records the fault and yields false.
    switch (packLzwExpand(state_.get(), source_, compressed_, sink, size_)) {
    case kLzwOk: return true;
    case kLzwTruncated: return refuse(PackFault::Truncated) == 1;
    case kLzwBadCode: return refuse(PackFault::BadCode) == 1;
    case kLzwWrongSize: return refuse(PackFault::WrongSize) == 1;
    case kLzwReadError: return refuse(PackFault::ReadError) == 1;
    case kLzwWriteError: return refuse(PackFault::WriteError) == 1;
    }
    return false;
}

int PackEntryReader::refuse(PackFault fault)
{
    fault_ = fault;
    return -1;
}

// One NUL-terminated name of at most 259 characters into name_.
bool PackEntryReader::readName()
{
    for (int32_t i = 0; i < kPackNameBytes; ++i) {
        uint8_t c;
        if (source_->read(&c, 1) != 1) {
            name_[i] = 0;
            return refuse(PackFault::Truncated) == 1;
        }
        name_[i] = static_cast<char>(c);
        if (c == 0)
            return true;
    }
    // 259 characters and a NUL just fit. After 260 bytes without a NUL the last one is
    // overwritten, so that name() stays a terminated string.
    name_[kPackNameBytes - 1] = 0;
    return refuse(PackFault::BadName) == 1;
}

bool packIsDeviceName(const char* name)
{
    static const char* const kDevices[] = {"CON", "PRN", "AUX", "NUL", "CONIN$", "CONOUT$"};
    if (name == nullptr)
        return false;
    // Room for CONOUT$, the longest device name, and its NUL.
    char base[8];
    size_t n = 0;
    while (name[n] != 0 && name[n] != '.') {
        if (n == sizeof base - 1)
            return false;
        base[n] = name[n] >= 'a' && name[n] <= 'z' ? static_cast<char>(name[n] - 32) : name[n];
        ++n;
    }
    // Windows drops blanks at the end of the base name: "COM1 .bmp" is COM1.
    while (n > 0 && base[n - 1] == ' ')
        --n;
    base[n] = 0;
    for (const char* device : kDevices)
        if (std::strcmp(base, device) == 0)
            return true;
    // COM1-9 and LPT1-9, the superscript digits 1, 2 and 3 of 1252 included.
    const auto digit = static_cast<unsigned char>(base[3]);
    // Exactly one digit must follow: "lpt9.txt" matches, COM0 and COM10 do not.
    return n == 4 && (std::strncmp(base, "COM", 3) == 0 || std::strncmp(base, "LPT", 3) == 0) &&
           ((digit >= '1' && digit <= '9') || digit == 0xB9 || digit == 0xB2 || digit == 0xB3);
}

bool packIsPlainFileName(const char* name)
{
    if (name == nullptr || name[0] == 0)
        return false;
    const size_t n = std::strlen(name);
    // Windows drops dots and blanks at the end of a name, so "a.dbf." would land on "a.dbf".
    if (n >= static_cast<size_t>(kPackNameLimit) || std::strstr(name, "..") != nullptr ||
        name[n - 1] == '.' || name[n - 1] == ' ')
        return false;
    for (const char* p = name; *p; ++p)
        if (static_cast<unsigned char>(*p) < 32 || std::strchr("\\/:*?\"<>|", *p) != nullptr)
            return false;
    return !packIsDeviceName(name);
}

int packFuzzInput(const uint8_t* data, size_t size)
{
    PackMemorySource source(data, size);
    PackHeader header;
    if (packReadHeader(&source, &header) != 0)
        return -2;
    PackEntryReader reader(&source);
    int entries = 0;
    for (;;) {
        const int r = reader.next();
        if (r <= 0)
            return r < 0 ? -1 : entries;
        // total() already includes the entry just read, so the limit takes effect before its data
        // are expanded.
        if (reader.total() > packAskLimit())
            return -1; // the answer No to the question of the unpacking
        // The sink counts the bytes without keeping them, so large entries take no memory here.
        PackMemorySink sink(false);
        if (!reader.expand(&sink))
            return -1;
        ++entries;
    }
}
