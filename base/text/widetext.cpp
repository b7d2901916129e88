// UTF-16 and UTF-32 to code page 1252. See widetext.h.
#include "base/text/widetext.h"

#include "base/text/codepage.h"

#include <cstdint>

namespace {

// Builds the unit byte by byte, so the result depends neither on the machine's byte order nor on
// alignment. The caller must make sure that a whole unit starts at i.
uint32_t unitAt(std::string_view b, size_t i, WideForm form)
{
    const auto at = [&](size_t k) {
        return static_cast<uint32_t>(static_cast<unsigned char>(b[i + k]));
    };
    switch (form) {
    case WideForm::Utf16Le: return at(0) | at(1) << 8;
    case WideForm::Utf16Be: return at(0) << 8 | at(1);
    case WideForm::Utf32Le: return at(0) | at(1) << 8 | at(2) << 16 | at(3) << 24;
    case WideForm::Utf32Be: return at(0) << 24 | at(1) << 16 | at(2) << 8 | at(3);
    }
    return 0;
}

// Expects u to be at most 0x10FFFF and no surrogate, which wideToAnsi checks first. Example:
// 0x20AC takes the three-byte branch and becomes E2 82 AC.
void appendUtf8(std::string* out, uint32_t u)
{
    if (u < 0x80) {
        out->push_back(static_cast<char>(u));
    } else if (u < 0x800) {
        out->push_back(static_cast<char>(0xC0 | (u >> 6)));
        out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else if (u < 0x10000) {
        out->push_back(static_cast<char>(0xE0 | (u >> 12)));
        out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
    } else {
        out->push_back(static_cast<char>(0xF0 | (u >> 18)));
        out->push_back(static_cast<char>(0x80 | ((u >> 12) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | ((u >> 6) & 0x3F)));
        out->push_back(static_cast<char>(0x80 | (u & 0x3F)));
    }
}

} // namespace

size_t wideUnitSize(WideForm form)
{
    return form == WideForm::Utf16Le || form == WideForm::Utf16Be ? 2 : 4;
}

// Collects the characters as UTF-8 and converts them in one go at the end. What was decoded before
// a refused unit is still appended, and used then equals badAt. A caller that reads in blocks
// passes the bytes from used on again, followed by the next block.
WideResult wideToAnsi(std::string_view bytes, WideForm form, bool final, std::string* out)
{
    const size_t unit = wideUnitSize(form);
    const bool utf16 = unit == 2;
    WideResult r;
    std::string utf8;
    utf8.reserve(bytes.size() / unit);
    size_t i = 0;
    const auto refuse = [&](size_t at) {
        r.ok = false;
        r.badAt = at;
    };
    while (i + unit <= bytes.size()) {
        uint32_t u = unitAt(bytes, i, form);
        size_t width = unit;
        if (utf16 && u >= 0xD800 && u < 0xDC00) {
            // The partner lies beyond the end of the bytes. i is not advanced, so the leading
            // surrogate stays out of used and can be completed by the next call.
            if (i + 2 * unit > bytes.size()) {
                if (final)
                    refuse(i);
                break;
            }
            const uint32_t low = unitAt(bytes, i + unit, form);
            if (low < 0xDC00 || low >= 0xE000) {
                refuse(i);
                break;
            }
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600.
            u = 0x10000 + ((u - 0xD800) << 10) + (low - 0xDC00);
            width = 2 * unit;
        } else if ((u >= 0xD800 && u < 0xE000) || u > 0x10FFFF) {
            // In UTF-16 only a trailing surrogate without a leading one gets here; in UTF-32 any
            // surrogate, or a value beyond the Unicode range.
            refuse(i);
            break;
        }
        appendUtf8(&utf8, u);
        i += width;
    }
    // Only a part unit can be left over here, because the loop ends early just for surrogates and
    // refusals. The test of r.ok keeps an earlier refusal as it is.
    if (r.ok && final && i < bytes.size())
        refuse(i);
    r.used = i;
    *out += cpUtf8ToAnsi(utf8);
    return r;
}
