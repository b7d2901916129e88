// The input-mask language: predefined masks, the input mode, the compiler
// and the rules on a compiled block. See mask.h.
#include "controls/mask.h"

#include "base/mem/movable.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

const char* const MaskTypeTable[10] = {
    "[ 012][0..9]:[0..5][0..9]\xFEMAX:23:59",
    "[ 0..9][0..9]:[0..5][0..9]:[0..5][0..9]",
    "[ 0..9][0..9]:[0..5][0..9],[0..9][0..9]\xFEPOS:1",
    "[ 0..9][0..9]:[0..5][0..9],[0..9][0..9]\xFE"
    "DEF: 0:00,00\xFEPOS:1",
    "[ 0..9][0..9]:[0..5][0..9]:[0..5][0..9],[0..9][0..9]\xFE"
    "DEF: 0:00:00,00",
    "[ 0..3][0..9].[01][0..9].[12]%3[0..9]",
    "[ 0..3][0..9].[01][0..9].[12][0..9][0..9][0..9]",
    "[ 0..9].[0..5][0..9]:[0..5][0..9],[0..9][0..9]",
    "[ 0..9].[0..5][0..9]:[0..5][0..9],[0..9][0..9]\xFE"
    "DEF:0.00:00,00",
    "[0..9][0..9][0..9],[0..9][0..9]",
};

namespace {

int g_inputMode = MASK_MODE_NORMAL;

constexpr uint8_t kOptionMark = 0xFE;
constexpr int kMaxOptionNumber = 5; // "TYP:" and "POS:" values longer than this are ignored
// Counts stop growing here: beyond any block that fits, and far from overflow.
constexpr int32_t kCountLimit = 0x10000;

// Header fields.
constexpr int kCountAt = 0;
constexpr int kDisplayAt = 2;
constexpr int kMinAt = 4;
constexpr int kMaxAt = 6;
constexpr int kDefAt = 8;

uint16_t read16(const uint8_t* block, int at)
{
    uint16_t v;
    std::memcpy(&v, block + at, sizeof v);
    return v;
}

void write16(uint8_t* block, int at, uint16_t v)
{
    std::memcpy(block + at, &v, sizeof v);
}

int16_t codeAt(const uint8_t* mask, int pos)
{
    return static_cast<int16_t>(read16(mask, kMaskHeader + 2 * pos));
}

char upperAscii(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
}

bool keywordIs(const char* at, int available, const char* keyword)
{
    if (available < 4)
        return false;
    for (int i = 0; i < 4; ++i)
        if (upperAscii(at[i]) != keyword[i])
            return false;
    return true;
}

// The state of one compiler pass.
class Pass {
  public:
    Pass(const char* text, int length, int count, uint8_t* block, MaskScan* scan)
        : text_(text), length_(length), block_(block), scan_(scan),
          poolStart_(kMaskHeader + 2 * count)
    {
    }

    void run()
    {
        int i = 0;
        while (i < length_ && !scan_->hasType) {
            const uint8_t c = byteAt(i);
            if (c == kOptionMark) {
                i = option(i + 1, 0);
            } else if (c == '%') {
                i = percent(i);
            } else if (c == '[') {
                i = set(i, 1);
            } else {
                fixed(c);
                ++i;
            }
        }
        if (block_) {
            write16(block_, kCountAt, static_cast<uint16_t>(scan_->count));
            write16(block_, kDisplayAt, static_cast<uint16_t>(poolStart_ + scan_->poolSize));
        }
    }

  private:
    uint8_t byteAt(int i) const { return static_cast<uint8_t>(text_[i]); }

    void addPosition(uint16_t code)
    {
        if (block_)
            write16(block_, kMaskHeader + 2 * scan_->count, code);
        if (scan_->count < kCountLimit)
            ++scan_->count;
    }

    void fixed(uint8_t c) { addPosition(c); }

    // "%%", "%n[" or a "%" that is ignored; returns where reading goes on.
    int percent(int i)
    {
        if (i + 1 < length_ && text_[i + 1] == '%') {
            fixed('%');
            return i + 1; // the second '%' starts the next element
        }
        int j = i + 1;
        int32_t n = 0;
        while (j < length_ && text_[j] >= '0' && text_[j] <= '9') {
            n = n * 10 + (text_[j] - '0');
            if (n > kCountLimit)
                n = kCountLimit;
            ++j;
        }
        if (j > i + 1 && n > 0 && j < length_ && text_[j] == '[')
            return set(j, n);
        return i + 1;
    }

    void poolByte(uint8_t c)
    {
        if (block_)
            block_[poolStart_ + scan_->poolSize] = c;
        if (scan_->poolSize < kCountLimit)
            ++scan_->poolSize;
    }

    // A set from the '[' at i for n positions; returns the index behind it.
    int set(int i, int32_t n)
    {
        const int offset = poolStart_ + scan_->poolSize;
        int level = 1;
        ++i;
        while (i < length_) {
            const uint8_t c = byteAt(i);
            if (c == '[') {
                ++level;
                ++i;
            } else if (c == ']') {
                ++i;
                if (--level == 0)
                    break;
            } else if (c == kOptionMark) {
                i = option(i + 1, level);
            } else if (i + 3 < length_ && text_[i + 1] == '.' && text_[i + 2] == '.') {
                for (int x = c; x <= byteAt(i + 3); ++x)
                    poolByte(static_cast<uint8_t>(x));
                i += 4;
            } else {
                poolByte(c);
                ++i;
            }
        }
        poolByte(0);
        for (int32_t k = 0; k < n && scan_->count < kCountLimit; ++k)
            addPosition(static_cast<uint16_t>(-offset));
        return i;
    }

    void optionText(int header, int from, int to)
    {
        if (block_)
            write16(block_, header, static_cast<uint16_t>(poolStart_ + scan_->poolSize));
        for (int k = from; k < to; ++k)
            poolByte(byteAt(k));
        poolByte(0);
    }

    // The option whose keyword starts at i; returns the index of the next
    // option mark or the end.
    int option(int i, int level)
    {
        int end = i;
        while (end < length_ && byteAt(end) != kOptionMark)
            ++end;
        const char* at = text_ + i;
        const int available = end - i;
        const int valueFrom = i + 4;
        const int valueLength = available - 4;
        if (keywordIs(at, available, "MIN:")) {
            optionText(kMinAt, valueFrom, end);
        } else if (keywordIs(at, available, "MAX:")) {
            optionText(kMaxAt, valueFrom, end);
        } else if (keywordIs(at, available, "DEF:")) {
            optionText(kDefAt, valueFrom, end);
        } else if (level == 0 && valueLength <= kMaxOptionNumber &&
                   (keywordIs(at, available, "TYP:") || keywordIs(at, available, "POS:"))) {
            const int value = std::atoi(std::string(text_ + valueFrom, valueLength).c_str());
            if (upperAscii(at[0]) == 'T') {
                scan_->hasType = true;
                scan_->type = value;
            } else {
                scan_->startPos = value;
            }
        }
        return end;
    }

    const char* text_;
    int length_;
    uint8_t* block_;
    MaskScan* scan_;
    int poolStart_;
};

const char* optionAt(const uint8_t* mask, int header)
{
    if (mask == nullptr)
        return nullptr;
    const uint16_t at = read16(mask, header);
    return at ? reinterpret_cast<const char*>(mask + at) : nullptr;
}

// The character an empty field shows at pos.
char emptyChar(const uint8_t* mask, int pos)
{
    const int fixed = maskFixedChar(mask, pos);
    return fixed ? static_cast<char>(fixed) : ' ';
}

} // namespace

int ctlMaskInputMode(int mode)
{
    if (mode >= MASK_MODE_NORMAL && mode <= MASK_MODE_POINTS)
        g_inputMode = mode;
    return g_inputMode;
}

int maskEffectiveType(int type)
{
    if (type < 1 || type > 10)
        return 0;
    if (type == 3 || type == 4) {
        if (g_inputMode == MASK_MODE_OPEN_WATER)
            return type + 5;
        if (g_inputMode == MASK_MODE_POINTS)
            return 10;
    }
    return type;
}

void ctlMaskCompile(const char* text, int length, int count, uint8_t* block, MaskScan* scan)
{
    *scan = MaskScan{0, 0, false, 0, -1};
    Pass(text, length, count, block, scan).run();
}

size_t maskBlockSize(int count, int poolSize)
{
    return static_cast<size_t>(kMaskHeader) + 3 * static_cast<size_t>(count) +
           static_cast<size_t>(poolSize) + 1;
}

MemHandle maskCompileText(const char* text, MaskScan* scan)
{
    *scan = MaskScan{0, 0, false, 0, -1};
    if (text == nullptr)
        return nullptr;
    const int length = static_cast<int>(std::strlen(text));
    ctlMaskCompile(text, length, 0, nullptr, scan);
    if (scan->hasType || scan->poolSize == 0)
        return nullptr;
    if (maskBlockSize(scan->count, scan->poolSize) > kMaskMaxBlock)
        return nullptr;
    MemHandle block = memAlloc(maskBlockSize(scan->count, scan->poolSize));
    if (block == nullptr)
        return nullptr;
    MaskScan second;
    MaskLock lock(block);
    ctlMaskCompile(text, length, scan->count, lock.get(), &second);
    maskResetDisplay(lock.get());
    return block;
}

MaskLock::MaskLock(MemHandle block) : block_(block), bytes_(static_cast<uint8_t*>(memLock(block)))
{
}

MaskLock::~MaskLock()
{
    memUnlock(block_);
}

int maskCount(const uint8_t* mask)
{
    return mask ? read16(mask, kCountAt) : 0;
}

const char* maskMinText(const uint8_t* mask)
{
    return optionAt(mask, kMinAt);
}

const char* maskMaxText(const uint8_t* mask)
{
    return optionAt(mask, kMaxAt);
}

const char* maskDefText(const uint8_t* mask)
{
    return optionAt(mask, kDefAt);
}

char* maskDisplay(uint8_t* mask)
{
    return mask ? reinterpret_cast<char*>(mask + read16(mask, kDisplayAt)) : nullptr;
}

int maskIsInputPos(const uint8_t* mask, int pos)
{
    if (mask == nullptr)
        return 1;
    if (pos < 0 || pos >= maskCount(mask))
        return -1;
    return codeAt(mask, pos) < 0 ? 1 : 0;
}

int maskFixedChar(const uint8_t* mask, int pos)
{
    if (mask == nullptr || pos < 0 || pos >= maskCount(mask))
        return 0;
    const int16_t code = codeAt(mask, pos);
    return code > 0 ? code : 0;
}

const char* maskSet(const uint8_t* mask, int pos)
{
    if (mask == nullptr || pos < 0 || pos >= maskCount(mask))
        return nullptr;
    const int16_t code = codeAt(mask, pos);
    return code < 0 ? reinterpret_cast<const char*>(mask - code) : nullptr;
}

int maskCheckText(uint8_t* mask, const char* text, int n, int p)
{
    if (mask == nullptr)
        return 1;
    const int count = maskCount(mask);
    if (p < 0 || n < 0 || p + n > count)
        return 0;
    if (n == 0)
        return 1;
    int result = 1;
    for (int k = 0; k < n; ++k) {
        const uint8_t c = static_cast<uint8_t>(text[k]);
        if (const char* set = maskSet(mask, p + k)) {
            if (c != ' ' && (c == 0 || std::strchr(set, c) == nullptr))
                return 0;
        } else {
            if (c != maskFixedChar(mask, p + k))
                return 0;
            if (k == n - 1)
                result = 2;
        }
    }
    const char* max = maskMaxText(mask);
    if (max == nullptr)
        return result;
    // The would-be display.
    std::string shown(maskDisplay(mask));
    shown.resize(count, ' ');
    for (int pos = static_cast<int>(std::strlen(maskDisplay(mask))); pos < count; ++pos)
        shown[pos] = emptyChar(mask, pos);
    shown.replace(p, n, text, n);
    const int limit = std::min(static_cast<int>(std::strlen(max)), count);
    for (int i = 0; i < limit; ++i) {
        const auto a = static_cast<signed char>(shown[i]);
        const auto b = static_cast<signed char>(max[i]);
        if (a != b)
            return a > b ? 0 : result;
    }
    return result;
}

void maskResetDisplay(uint8_t* mask)
{
    char* display = maskDisplay(mask);
    if (display == nullptr)
        return;
    const int count = maskCount(mask);
    if (const char* def = maskDefText(mask)) {
        int i = 0;
        for (; i < count && def[i]; ++i)
            display[i] = def[i];
        display[i] = 0;
        return;
    }
    for (int pos = 0; pos < count; ++pos)
        display[pos] = emptyChar(mask, pos);
    display[count] = 0;
}

void maskSetDisplay(uint8_t* mask, const char* text)
{
    char* display = maskDisplay(mask);
    if (display == nullptr)
        return;
    const int count = maskCount(mask);
    int i = 0;
    for (; text && i < count && text[i]; ++i)
        display[i] = text[i];
    display[i] = 0;
}

void maskPutText(uint8_t* mask, const char* text, int n, int p)
{
    char* display = maskDisplay(mask);
    if (display == nullptr || p < 0)
        return;
    const int count = maskCount(mask);
    int length = static_cast<int>(std::strlen(display));
    for (; length < p && length < count; ++length)
        display[length] = emptyChar(mask, length);
    int pos = p;
    for (int k = 0; k < n && pos < count; ++k, ++pos)
        display[pos] = text[k];
    display[std::max(length, pos)] = 0;
}

int maskSetDefault(uint8_t* mask, const char* text)
{
    const char* def = maskDefText(mask);
    if (def == nullptr || text == nullptr)
        return 0;
    char* target = const_cast<char*>(def);
    const size_t room = std::strlen(def);
    size_t i = 0;
    for (; i < room && text[i]; ++i)
        target[i] = text[i];
    target[i] = 0;
    return 1;
}

int maskNextInput(const uint8_t* mask, int pos)
{
    for (int count = maskCount(mask); pos >= 0 && pos < count; ++pos)
        if (maskIsInputPos(mask, pos) == 1)
            return pos;
    return -1;
}

int maskPrevInput(const uint8_t* mask, int pos)
{
    for (pos = std::min(pos, maskCount(mask) - 1); pos >= 0; --pos)
        if (maskIsInputPos(mask, pos) == 1)
            return pos;
    return -1;
}

int maskLastInput(const uint8_t* mask)
{
    return maskPrevInput(mask, maskCount(mask) - 1);
}

int maskSkipFixed(const uint8_t* mask, int pos)
{
    const int count = maskCount(mask);
    while (pos >= 0 && pos < count && maskIsInputPos(mask, pos) == 0)
        ++pos;
    return pos;
}

int maskTypingPos(uint8_t* mask, int selStart, bool wholeSelected, int startPos)
{
    const int count = maskCount(mask);
    if (!wholeSelected || startPos <= 0 || startPos >= count)
        return selStart;
    const char* display = maskDisplay(mask);
    const int shown = display ? static_cast<int>(std::strlen(display)) : 0;
    for (int pos = 0; pos < startPos; ++pos)
        if (maskIsInputPos(mask, pos) == 1 && pos < shown && display[pos] != ' ')
            return pos;
    return startPos;
}
