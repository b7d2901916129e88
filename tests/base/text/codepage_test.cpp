// Code pages 1252, 850 and UTF-8 over all 256 bytes.
#include "base/text/codepage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

namespace {

// Converts every byte there and back and checks that whatever has no counterpart turns into a
// question mark, or into a similar character for code page 850. The Unicode lookup is checked
// against a reverse table built from the opposite conversion, so the two directions must agree.
TEST(CodePage, AnsiUtf8RoundTripsEveryByte)
{
    for (int b = 1; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const std::string utf8 = cpAnsiToUtf8(one);
        EXPECT_EQ(cpUtf8ToAnsi(utf8), one) << "byte " << b;
    }
    EXPECT_EQ(cpAnsiToUtf8("M\xFCller \x80"), "M\xC3\xBCller \xE2\x82\xAC");
}

TEST(CodePage, Utf8WithoutAnsiFormBecomesQuestionMark)
{
    // The literal is split because a hex escape takes in every hex digit that follows, and the "d"
    // would become part of it.
    EXPECT_EQ(cpUtf8ToAnsi("\xC5\x81\xC3\xB3"
                           "d\xC5\xBA"),
              "?\xF3"
              "d?");                                  // Łódź
    EXPECT_EQ(cpUtf8ToAnsi("\xF0\x9F\x8F\x8A"), "?"); // an emoji
    EXPECT_EQ(cpUtf8ToAnsi("a\xC3"), "a?");           // cut sequence
    EXPECT_EQ(cpUtf8ToAnsi("\xC0\xAF"), "??");        // overlong
    EXPECT_EQ(cpUtf8ToAnsi("\xED\xA0\x80"), "???");   // surrogate
}

// Every code point against the table read the other way: the byte whose
// UTF-8 form it is, else '?'.
TEST(CodePage, UnicodeToAnsiFindsTheByteOfEveryCodePoint)
{
    std::map<uint32_t, char> bytes;
    for (int b = 0; b < 256; ++b) {
        const std::string utf8 = cpAnsiToUtf8(std::string(1, static_cast<char>(b)));
        // Undoes the UTF-8 form by its length: 0xFC comes as C3 BC, and 3 << 6 | 0x3C gives 0xFC
        // again.
        uint32_t u = static_cast<unsigned char>(utf8[0]);
        if (utf8.size() == 2)
            u = (u & 0x1Fu) << 6 | (static_cast<unsigned char>(utf8[1]) & 0x3Fu);
        else if (utf8.size() == 3)
            u = (u & 0x0Fu) << 12 | (static_cast<unsigned char>(utf8[1]) & 0x3Fu) << 6 |
                (static_cast<unsigned char>(utf8[2]) & 0x3Fu);
        bytes[u] = static_cast<char>(b);
    }
    // No two bytes may share a code point, or the reverse table would be ambiguous.
    ASSERT_EQ(bytes.size(), 256u);
    int wrong = 0;
    for (uint32_t u = 0; u <= 0x10FFFF; ++u) {
        const auto it = bytes.find(u);
        const char want = it != bytes.end() ? it->second : '?';
        // The counter rises only on a mismatch; the first five are reported singly, the rest just
        // counted.
        if (cpUnicodeToAnsi(u) != want && ++wrong <= 5)
            ADD_FAILURE() << "code point " << std::hex << u;
    }
    EXPECT_EQ(wrong, 0);
}

TEST(CodePage, AnsiOemRoundTripsEveryByteWithAnOemForm)
{
    int exact = 0;
    for (int b = 0; b < 256; ++b) {
        const unsigned char oem = cpAnsiToOemChar(static_cast<unsigned char>(b));
        if (cpOemToAnsiChar(oem) == b) {
            ++exact;
        } else {
            EXPECT_TRUE(b >= 0x80 && b <= 0x9F) << "byte " << b; // only there does 850 lack forms
        }
    }
    // That is the 224 bytes outside the range plus one inside it.
    EXPECT_EQ(exact, 225); // of 0x80-0x9F only the florin sign has an 850 form
}

TEST(CodePage, OemBytesReadBackOrBecomeQuestionMarks)
{
    for (int o = 0; o < 256; ++o) {
        const unsigned char a = cpOemToAnsiChar(static_cast<unsigned char>(o));
        // A question mark stands for a missing form, so it can't be expected to lead back.
        if (a != '?') {
            EXPECT_EQ(cpAnsiToOemChar(a), o) << "oem " << o;
        }
    }
    char umlauts[] = "\xC4\xD6\xDC\xDF\xE4\xF6\xFC";
    cpAnsiToOem(umlauts, 7);
    EXPECT_EQ(std::string(umlauts), "\x8E\x99\x9A\xE1\x84\x94\x81");
    cpOemToAnsi(umlauts, 7);
    EXPECT_EQ(std::string(umlauts), "\xC4\xD6\xDC\xDF\xE4\xF6\xFC");
    // Characters without an 850 form become similar ones: curly quotes turn straight and the dash
    // becomes a hyphen.
    char near[] = "\x8A\x93x\x94\x96";
    cpAnsiToOem(near, 5);
    EXPECT_EQ(std::string(near), "S\"x\"-");
}

} // namespace
