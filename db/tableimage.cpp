// A table written whole from memory. See tableimage.h.
#include "db/tableimage.h"

#include "db/runtablesint.h"

#include "base/check.h"

#include "db/dbf/dbf.h"
#include "db/dbf/dbfmemvfs.h"
#include "db/dbschema.h"
#include "db/dbtable.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

namespace {

// The room of the last image, taken by the next: a run writes several
// tables of like size, and a large block that goes back to the system costs
// its pages again at each table.
thread_local std::vector<uint8_t> g_spareImage;

constexpr uint8_t kEndOfFile = 0x1A;

// A number written here, not through the engine: at most this many
// decimals, in a field of at most kNumberTextMax places.
constexpr int kMaxPlacedDecimals = 40;
constexpr int kNumberTextMax = 24 + kMaxPlacedDecimals;

// Copies n bytes (a field, at most a few dozen) in whole words: the C
// library's copy costs a call per field, which under Wine is not the
// system's own fast copy.
void copyShort(char* to, const char* from, size_t n)
{
    if (n >= 8) {
        for (size_t i = 0; i + 8 < n; i += 8)
            std::memcpy(to + i, from + i, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n >= 2) {
        std::memcpy(to, from, 2);
        std::memcpy(to + n - 2, from + n - 2, 2);
    } else if (n == 1) {
        *to = *from;
    }
}

// A field's worth of blanks (a placed number's field is at most
// kNumberTextMax places).
constexpr char kBlanks[kNumberTextMax + 1] =
    "                                                                ";
static_assert(sizeof kBlanks - 1 == kNumberTextMax);

// The numbers below these fit fields of 0 to 3 places.
constexpr int64_t kShortLimits[4] = {0, 10, 100, 1000};

// A closed file of the memory file system that ends in ext, any case.
bool takeFileEndingIn(CDbfMemVfs& memory, const char* ext, std::vector<uint8_t>* bytes)
{
    const size_t n = std::strlen(ext);
    for (const std::string& file : memory.names()) {
        if (file.size() <= n)
            continue;
        std::string end = file.substr(file.size() - n);
        for (char& c : end)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
        if (end == ext)
            return memory.takeFile(file, bytes);
    }
    return false;
}

} // namespace

// Most numbers of a run's tables (places, counts, flags, small ids) are one
// four-byte copy of these.
namespace {

constexpr std::array<std::array<char, 4>, 10000> fourPlaceTexts(bool zeros)
{
    std::array<std::array<char, 4>, 10000> table{};
    for (size_t n = 0; n < table.size(); ++n) {
        size_t rest = n;
        for (int i = 3; i >= 0; --i) {
            table[n][static_cast<size_t>(i)] =
                i < 3 && rest == 0 && !zeros ? ' ' : static_cast<char>('0' + rest % 10);
            rest /= 10;
        }
    }
    return table;
}

} // namespace

constinit const std::array<std::array<char, 4>, DbTableImage::kFourPlaceNumbers>
    DbTableImage::fourPlaces_ = fourPlaceTexts(false);
constinit const std::array<std::array<char, 4>, DbTableImage::kFourPlaceNumbers>
    DbTableImage::fourDigits_ = fourPlaceTexts(true);

DbTableImage::DbTableImage(int code) : code_(code), memory_(std::make_unique<CDbfMemVfs>())
{
    bytes_ = std::move(g_spareImage);
    bytes_.clear();
    scratchCtx_ = dbfContextCreate(memory_.get());
    DbfTable* created = nullptr;
    DbIndex* none = nullptr;
    dbCreateTableFiles(code, 0, 0, "new", scratchCtx_, &created, &none);
    if (created == nullptr)
        return;
    int offset = 1; // after the deletion flag
    bool memo = false;
    for (const DbfFieldDef& d : dbfFieldDefs(created)) {
        // The decimals a number is written with here; -1 where the engine
        // writes it (a type without numbers, more places than text holds).
        const int dec = d.type == 'C' ? 0 : d.dec;
        const bool placed = (d.type == 'N' || d.type == 'F' || d.type == 'C') &&
                            dec <= kMaxPlacedDecimals && d.len <= kNumberTextMax;
        fields_.push_back({offset, d.len, placed ? dec : -1, d.type});
        offset += d.len;
        memo = memo || d.type == 'M';
    }
    width_ = static_cast<size_t>(dbfRecWidth(created));
    std::vector<uint8_t> file;
    usable_ = dbfClose(created) == DBF_OK && !memo && width_ == static_cast<size_t>(offset) &&
              takeFileEndingIn(*memory_, ".dbf", &file);
    // The header as the engine wrote it for the empty table; its record
    // count is set when the image is written.
    const size_t header = file.size() >= 32 ? static_cast<size_t>(file[8] | file[9] << 8) : 0;
    usable_ = usable_ && header >= 32 && header <= file.size();
    if (usable_)
        bytes_.assign(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(header));
    for (size_t i = 0; usable_ && i < fields_.size() && i < 64; ++i) {
        const Field& f = fields_[i];
        constexpr int32_t kLimits[] = {0, 10, 100, 1000, 10000, 10000, 10000, 10000, 100000000};
        const int32_t limit = f.placedDecimals == 0 ? kLimits[std::min(f.len, 8)] : 0;
        quick_.push_back({f.offset + f.len, limit});
    }
}

DbTableImage::~DbTableImage()
{
    if (scratch_ != nullptr)
        (void)dbfClose(scratch_); // scratch only, never written out
    dbfContextDestroy(scratchCtx_);
    if (bytes_.capacity() > g_spareImage.capacity())
        g_spareImage = std::move(bytes_);
}

void DbTableImage::reserve(int32_t records)
{
    if (usable_ && records > 0)
        bytes_.reserve(bytes_.size() + width_ * static_cast<size_t>(records) + 1);
}

void DbTableImage::addRecord()
{
    ++records_;
    written_ = 0;
    if (usable_) {
        bytes_.resize(bytes_.size() + width_, ' ');
        record_ = last();
        quickFields_ = static_cast<unsigned>(quick_.size());
    }
}

// setNumber's other ways (the quick one is in the header).
bool DbTableImage::setNumberOtherwise(int field, int64_t value)
{
    if (!usable_ || records_ == 0 || field < 1 || field > static_cast<int>(fields_.size()))
        return !(refused_ = true);
    markWritten(field);
    const Field& f = fields_[static_cast<size_t>(field - 1)];
    // The engine's text for the number: its digits, with the field's
    // decimals as zeros, aligned right. A small whole number, the commonest,
    // is the last places of its four-place text, in a blank field; the
    // others take the longer way, out of this path.
    if (f.placedDecimals == 0 && value >= 0 && value < 10000) {
        char* const out = last() + f.offset;
        const char* const text = fourPlaces_[static_cast<size_t>(value)].data();
        if (f.len >= 4) {
            copyShort(out, kBlanks, static_cast<size_t>(f.len) - 4);
            std::memcpy(out + f.len - 4, text, 4);
            return true;
        }
        if (value < kShortLimits[f.len]) {
            copyShort(out, text + 4 - f.len, static_cast<size_t>(f.len));
            return true;
        }
    }
    return setOtherNumber(field, value);
}

// The numbers setNumber does not place itself: with decimals, negative or
// of five places or more (kept out of setNumber, whose common path then
// saves nothing on the stack). Assembled backwards at the end of text, two
// digits at a time, in a blank field of its own width.
[[gnu::noinline]] bool DbTableImage::setOtherNumber(int field, int64_t value)
{
    const Field& f = fields_[static_cast<size_t>(field - 1)];
    if (f.placedDecimals >= 0) {
        static constexpr char kPairs[] = "0001020304050607080910111213141516171819"
                                         "2021222324252627282930313233343536373839"
                                         "4041424344454647484950515253545556575859"
                                         "6061626364656667686970717273747576777879"
                                         "8081828384858687888990919293949596979899";
        char text[kNumberTextMax];
        char* const end = text + kNumberTextMax;
        std::memset(end - 32, ' ', 32);
        if (f.len > 32)
            std::memset(text, ' ', kNumberTextMax - 32);
        char* p = end;
        if (f.placedDecimals > 0) {
            p -= f.placedDecimals;
            std::memset(p, '0', static_cast<size_t>(f.placedDecimals));
            *--p = '.';
        }
        uint64_t magnitude =
            value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
        while (magnitude >= 100) {
            p -= 2;
            std::memcpy(p, kPairs + 2 * (magnitude % 100), 2);
            magnitude /= 100;
        }
        if (magnitude >= 10) {
            p -= 2;
            std::memcpy(p, kPairs + 2 * magnitude, 2);
        } else {
            *--p = static_cast<char>('0' + magnitude);
        }
        if (value < 0)
            *--p = '-';
        if (end - p <= f.len) {
            TV_ASSERT(static_cast<size_t>(f.offset + f.len) <= width_); // inside the record
            copyShort(last() + f.offset, end - f.len, static_cast<size_t>(f.len));
            return true;
        }
    }
    return fromEngine(field, &value, {});
}

bool DbTableImage::setText(int field, std::string_view ansi)
{
    if (!usable_ || records_ == 0 || field < 1 || field > static_cast<int>(fields_.size()))
        return !(refused_ = true);
    markWritten(field);
    const Field& f = fields_[static_cast<size_t>(field - 1)];
    if (f.type != 'C')
        return fromEngine(field, nullptr, ansi);
    // Blank-padded on the right, cut at the field's length, in the table's
    // code page (whose first 128 characters are those of every code page
    // the engine writes).
    TV_ASSERT(static_cast<size_t>(f.offset + f.len) <= width_); // inside the record
    char* out = last() + f.offset;
    const size_t n = std::min(ansi.size(), static_cast<size_t>(f.len));
    std::memcpy(out, ansi.data(), n);
    std::memset(out + n, ' ', static_cast<size_t>(f.len) - n);
    if (std::all_of(out, out + n, [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
        return true;
    if (scratch_ == nullptr && !fromEngine(0, nullptr, {}))
        return false;
    dbfTextFromAnsi(scratch_, out, n);
    return true;
}

// The value set through the engine on a scratch record of the table's
// layout, its bytes taken into the last record; field 0 only makes the
// scratch record. The engine refuses what it would refuse in the table.
bool DbTableImage::fromEngine(int field, const int64_t* number, std::string_view ansi)
{
    if (scratch_ == nullptr) {
        DbIndex* none = nullptr;
        dbCreateTableFiles(code_, 0, 0, "scratch", scratchCtx_, &scratch_, &none);
        if (scratch_ == nullptr || dbfAppendBlank(scratch_) != DBF_OK)
            return !(refused_ = true);
    }
    if (field == 0)
        return true;
    markWritten(field);
    DbfField* target = dbfFieldJ(scratch_, field);
    const int r = number != nullptr ? dbfAssignLong(target, *number) : dbfAssignAnsi(target, ansi);
    const Field& f = fields_[static_cast<size_t>(field - 1)];
    const std::string_view held = dbfFieldStr(target);
    std::memcpy(last() + f.offset, held.data(), std::min(held.size(), static_cast<size_t>(f.len)));
    if (r != DBF_OK)
        refused_ = true;
    return r == DBF_OK;
}

int DbTableImage::write(const char* key, bool keepSame)
{
    char name[300];
    if (!dbTableFileName(code_, 1, key, name, sizeof name))
        return DB_ERR_NAME;
    DbfContext* ctx = dbEngine();
    if (ctx == nullptr)
        return 0;
    if (records_ <= 0)
        return dbDropTableData(name);
    if (!usable_ || refused_)
        return 0;
    // The count written below must name every record of the bytes, or the
    // table would lose or invent records.
    TV_ASSERT(bytes_.size() == static_cast<size_t>(bytes_[8] | bytes_[9] << 8) +
                                   width_ * static_cast<size_t>(records_));
    for (int i = 0; i < 4; ++i)
        bytes_[4 + static_cast<size_t>(i)] =
            static_cast<uint8_t>(static_cast<uint32_t>(records_) >> (8 * i));
    // The bytes go without a copy; a standing batch keeps them, otherwise
    // they come back and the image stays as it was.
    std::vector<uint8_t> data = std::move(bytes_);
    data.push_back(kEndOfFile);
    const int written = dbPutTableData(name, &data, keepSame);
    if (!data.empty()) {
        data.pop_back();
        bytes_ = std::move(data);
        record_ = last();
    } else {
        usable_ = false; // spent: its bytes wait for the batch
        quickFields_ = 0;
        record_ = nullptr;
    }
    return written;
}
