// The portable rules of the window helpers: the system's multiply-divide,
// points and font heights, the key flags of the focus move, a key's value in
// a text, widening to 16-bit characters, window kinds by class name, and the
// description of a font.
#include "base/window/wndcalc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(WndRules, ValueOfKey)
{
    // The length is the expected return value, with -1 for a key that is not found; a key with
    // nothing after the equals sign gives 0.
    struct Case {
        const char* text;
        const char* key;
        int length;
        const char* value;
    };
    // Keys match without regard to case, and blanks around the equals sign and after the value are
    // dropped: "Baud = 9600 ;" gives "9600". Semicolons, commas and line ends separate the
    // entries.
    const Case cases[] = {
        {"Port=COM1;Baud = 9600 ;x=", "baud", 4, "9600"},
        {"Port=COM1;Baud = 9600 ;x=", "PORT", 4, "COM1"},
        {"Port=COM1;Baud = 9600 ;x=", "x", 0, ""},
        {"a=1\r\nlanes=8\r\n", "lanes", 1, "8"},
        {"Export=1,port=2", "port", 1, "2"},
        {"Export=1", "port", -1, ""}, // only at the start of a word
        {"port 5", "port", -1, ""},   // no equals sign
        {"", "port", -1, ""},
    };
    for (const Case& c : cases) {
        // The buffer is refilled for each case, so the empty values expected for missing keys show
        // that it was cleared.
        char value[16] = "old";
        EXPECT_EQ(wndValueOfKey(c.text, c.key, value, sizeof value), c.length) << c.text;
        EXPECT_STREQ(value, c.value) << c.text;
    }
    char small[4];
    // The result is the full length of the value, 13, although only three characters and the
    // terminator fit; a result not below the buffer size therefore tells of a cut.
    EXPECT_EQ(wndValueOfKey("name=Schwimmverein", "name", small, sizeof small), 13);
    EXPECT_STREQ(small, "Sch");
    EXPECT_EQ(wndValueOfKey(nullptr, "a", small, sizeof small), -1);
}

TEST(WndRules, WidenText)
{
    uint16_t out[8];
    // The size counts 16-bit units: six characters and two terminators fill the eight exactly.
    EXPECT_EQ(wndWidenText("M\xFCller", out, 8), 6);
    EXPECT_EQ(out[1], 0x00FC);
    EXPECT_EQ(out[6], 0);
    EXPECT_EQ(out[7], 0);
    // In Windows-1252 the codes 0x80 to 0x9F do not equal their Unicode values, so widening by
    // adding a zero byte would be wrong here.
    EXPECT_EQ(wndWidenText("\x80\x9F", out, 8), 2); // euro sign and Y with diaeresis
    EXPECT_EQ(out[0], 0x20AC);
    EXPECT_EQ(out[1], 0x0178);
    EXPECT_EQ(wndWidenText("abcdefgh", out, 5), 3); // room for three and two terminators
    EXPECT_EQ(out[3], 0);
    EXPECT_EQ(out[4], 0);
    EXPECT_EQ(wndWidenText(nullptr, out, 2), 0);
    // One unit cannot hold the two terminators, so the call fails, whereas a null text with room
    // for two is just an empty text.
    EXPECT_EQ(wndWidenText("a", out, 1), -1);
}

TEST(WndRules, KindOfClass)
{
    EXPECT_EQ(wndKindOfClass("Static"), WK_STATIC);
    // Case is ignored, but the whole name must match: a longer "zivcMaskX" or a shorter "Edi" is
    // of no known kind.
    EXPECT_EQ(wndKindOfClass("LISTBOX"), WK_LISTBOX);
    EXPECT_EQ(wndKindOfClass("ComboBox"), WK_COMBOBOX);
    EXPECT_EQ(wndKindOfClass("Button"), WK_BUTTON);
    EXPECT_EQ(wndKindOfClass("Edit"), WK_EDIT);
    EXPECT_EQ(wndKindOfClass("zivcWForm"), WK_WFORM);
    EXPECT_EQ(wndKindOfClass("zivcMask"), WK_MASK);
    EXPECT_EQ(wndKindOfClass("zivcMaskX"), WK_OTHER);
    EXPECT_EQ(wndKindOfClass("Edi"), WK_OTHER);
    EXPECT_EQ(wndKindOfClass(nullptr), WK_OTHER);
}

TEST(WndRules, DescribeFont)
{
    WndFontFacts f{"Arial", -13, 700, 1, 0, 0, 0, 4, 0x22, false};
    char out[160];
    const int n = wndDescribeFont(f, out, sizeof out);
    EXPECT_STREQ(out, "Font = Arial, H\xF6he -13, BOLD, ANSI, ANTIALIASED, VARIABLE_PITCH, "
                      "FF_SWISS, kursiv");
    EXPECT_EQ(n, static_cast<int>(std::string(out).size()));
    // The flag takes precedence over the face name, which is still "Arial" in the facts.
    f.systemFont = true;
    // Weights and character sets without a name of their own appear as numbers, here 450 and 99.
    f.weight = 450;
    f.charset = 99;
    f.italic = 0;
    wndDescribeFont(f, out, sizeof out);
    EXPECT_EQ(std::string(out).rfind("Font = Systemfont, H\xF6he -13, 450, 99, ", 0), 0u);
    char small[8];
    // Returns the length actually written, 7 of 8 with the terminator, unlike wndValueOfKey, which
    // returns the uncut length.
    EXPECT_EQ(wndDescribeFont(f, small, sizeof small), 7);
    EXPECT_STREQ(small, "Font = ");
}

TEST(WndCalc, MulDivRoundsHalfAwayFromZero)
{
    EXPECT_EQ(wndMulDiv(-13, 72, 96), -10); // -9.75
    EXPECT_EQ(wndMulDiv(10, 96, 72), 13);   // 13.33
    EXPECT_EQ(wndMulDiv(3, 1, 2), 2);       // 1.5
    EXPECT_EQ(wndMulDiv(-3, 1, 2), -2);
    EXPECT_EQ(wndMulDiv(3, -1, 2), -2);
    EXPECT_EQ(wndMulDiv(5, 5, 0), -1);
    // The quotient would be 4294967294, beyond 32 bits. In the next line the product is far
    // larger, but the quotient fits, so the product must be held in more than 32 bits.
    EXPECT_EQ(wndMulDiv(0x7FFFFFFF, 4, 2), -1); // overflow
    EXPECT_EQ(wndMulDiv(0x7FFFFFFF, 0x7FFFFFFF, 0x7FFFFFFF), 0x7FFFFFFF);
}

TEST(WndCalc, PointsAndLogicalHeights)
{
    EXPECT_EQ(wndHeightToPointsAt(96, -13), 10);
    EXPECT_EQ(wndHeightToPointsAt(96, 13), 13);
    EXPECT_EQ(wndHeightToPointsAt(96, 0), 0);
    EXPECT_EQ(wndPointsToHeightAt(96, 10), -13);
    // 8 * 120 / 72 = 13.33, rounded to 13 and made negative to mean character height.
    EXPECT_EQ(wndPointsToHeightAt(120, 8), -13);
}

TEST(WndCalc, FocusKeyBits)
{
    // The low byte is the key, 13 = 0x0D; the kind and the three switches occupy bits above it.
    EXPECT_EQ(wndFocusKeyBits(13, WMF_KIND_CHECK, true, false, false), 0x110D);
    EXPECT_EQ(wndFocusKeyBits(9, WMF_KIND_BUTTON, false, true, true), 0x6209);
    // Cutting to 8 bits keeps 0x126 from setting a flag bit: without it, the 0x100 would remain.
    EXPECT_EQ(wndFocusKeyBits(0x126, 0, false, false, false), 0x26); // key code in 8 bits
}

} // namespace
