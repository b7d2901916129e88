// The input-mask language and the number checks: the predefined masks and
// the input mode, the elements and options of the language, the size limit,
// the input check with "MAX:", the display and the positions that typing
// and the cursor keys go to.
#include "base/mem/movable.h"
#include "controls/editrules.h"
#include "controls/mask.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A compiled mask for one test.
class Mask {
  public:
    explicit Mask(const char* text) : block_(maskCompileText(text, &scan_)) {}
    ~Mask() { memFree(block_); }
    Mask(const Mask&) = delete;
    Mask& operator=(const Mask&) = delete;
    MemHandle block() const { return block_; }
    const MaskScan& scan() const { return scan_; }
    // The positions: a fixed character as itself, an input position as '_'.
    std::string shape() const
    {
        MaskLock lock(block_);
        std::string s;
        for (int pos = 0; pos < maskCount(lock.get()); ++pos)
            s += maskIsInputPos(lock.get(), pos)
                     ? '_'
                     : static_cast<char>(maskFixedChar(lock.get(), pos));
        return s;
    }
    std::string set(int pos) const
    {
        MaskLock lock(block_);
        const char* s = maskSet(lock.get(), pos);
        return s ? s : "(fixed)";
    }
    std::string display() const
    {
        MaskLock lock(block_);
        return maskDisplay(lock.get());
    }
    void show(const char* text) const
    {
        MaskLock lock(block_);
        maskSetDisplay(lock.get(), text);
    }
    int check(const char* text, int pos) const
    {
        MaskLock lock(block_);
        return maskCheckText(lock.get(), text, static_cast<int>(std::string(text).size()), pos);
    }

  private:
    MaskScan scan_;
    MemHandle block_;
};

class InputMode : public ::testing::Test {
  protected:
    void TearDown() override { ctlMaskInputMode(MASK_MODE_NORMAL); }
};

TEST(MaskTypes, ThePredefinedMasksCompile)
{
    struct Case {
        int type;
        const char* shape;
        const char* display;
        const char* max;
        int startPos;
    };
    const Case cases[] = {
        {1, "__:__", "  :  ", "23:59", -1},
        {2, "__:__:__", "  :  :  ", nullptr, -1},
        {3, "__:__,__", "  :  ,  ", nullptr, 1},
        {4, "__:__,__", " 0:00,00", nullptr, 1},
        {5, "__:__:__,__", " 0:00:00,00", nullptr, -1},
        {6, "__.__.____", "  .  .    ", nullptr, -1},
        {7, "__.__.____", "  .  .    ", nullptr, -1},
        {8, "_.__:__,__", " .  :  ,  ", nullptr, -1},
        {9, "_.__:__,__", "0.00:00,00", nullptr, -1},
        {10, "___,__", "   ,  ", nullptr, -1},
    };
    for (const Case& c : cases) {
        Mask m(MaskTypeTable[c.type - 1]);
        ASSERT_NE(m.block(), nullptr) << c.type;
        EXPECT_EQ(m.shape(), c.shape) << c.type;
        EXPECT_EQ(m.display(), c.display) << c.type;
        EXPECT_EQ(m.scan().startPos, c.startPos) << c.type;
        MaskLock lock(m.block());
        const char* max = maskMaxText(lock.get());
        EXPECT_EQ(std::string(max ? max : "-"), std::string(c.max ? c.max : "-")) << c.type;
    }
    Mask date(MaskTypeTable[5]);
    EXPECT_EQ(date.set(0), " 0123");
    EXPECT_EQ(date.set(3), "01");
    EXPECT_EQ(date.set(6), "12");
    EXPECT_EQ(date.set(9), "0123456789");
    EXPECT_EQ(date.set(2), "(fixed)");
}

TEST_F(InputMode, SwapsTheSwimTimeMasks)
{
    EXPECT_EQ(ctlMaskInputMode(-1), MASK_MODE_NORMAL);
    const int expected[3][4] = {{3, 4, 1, 10}, {8, 9, 1, 10}, {10, 10, 1, 10}};
    for (int mode = 0; mode < 3; ++mode) {
        EXPECT_EQ(ctlMaskInputMode(mode), mode);
        EXPECT_EQ(maskEffectiveType(3), expected[mode][0]) << mode;
        EXPECT_EQ(maskEffectiveType(4), expected[mode][1]) << mode;
        EXPECT_EQ(maskEffectiveType(1), expected[mode][2]) << mode;
        EXPECT_EQ(maskEffectiveType(10), expected[mode][3]) << mode;
    }
    EXPECT_EQ(ctlMaskInputMode(3), MASK_MODE_POINTS); // only read
    EXPECT_EQ(maskEffectiveType(0), 0);
    EXPECT_EQ(maskEffectiveType(11), 0);
    ctlMaskInputMode(MASK_MODE_OPEN_WATER);
    EXPECT_STREQ(MaskTypeTable[maskEffectiveType(3) - 1],
                 "[ 0..9].[0..5][0..9]:[0..5][0..9],[0..9][0..9]");
}

TEST(MaskLanguage, ElementsAndOptions)
{
    struct Case {
        const char* text;
        const char* shape; // null: no block
        int pool;
        bool hasType;
        int type;
        int startPos;
    };
    const Case cases[] = {
        {"%%3[ab]", "%___", 3, false, 0, -1},       // "%%" is "%", the second starts "%3["
        {"a%%b", nullptr, 0, false, 0, -1},         // fixed only: no block
        {"%x[a]", "x_", 2, false, 0, -1},           // a lone "%" is ignored
        {"%0[a]", "0_", 2, false, 0, -1},           // a repeat must be positive
        {"[9..0]", "_", 1, false, 0, -1},           // a reversed range adds nothing
        {"[[ab]c]", "_", 4, false, 0, -1},          // nested brackets are levels
        {"[a..", "_", 4, false, 0, -1},             // no character after the dots: no range
        {"[0..9]\xFEmax:5", "_", 13, false, 0, -1}, // keywords in any case
        {"[0..9]\xFE"
         "FOO:x",
         "_", 11, false, 0, -1},                         // unknown options are skipped
        {"[0..9]\xFETYP:000003", "_", 11, false, 0, -1}, // six characters: ignored
        {"[0..9\xFETYP:3]", "_", 11, false, 0, -1},      // inside brackets: ignored
        {"[0..9]\xFETYP:4", nullptr, 11, true, 4, -1},
        {"\xFEPOS:2\xFETYP:6\xFEPOS:3", nullptr, 0, true, 6, 2}, // TYP ends at once
        {"[0..9]\xFEPOS:1", "_", 11, false, 0, 1},
        {"ab\xFEPOS:2", nullptr, 0, false, 0, 2},
        {"\xFE"
         "DEF:x",
         "", 2, false, 0, -1}, // an option text alone makes a block
    };
    for (const Case& c : cases) {
        Mask m(c.text);
        EXPECT_EQ(m.block() != nullptr, c.shape != nullptr) << c.text;
        if (m.block()) {
            EXPECT_EQ(m.shape(), c.shape) << c.text;
        }
        EXPECT_EQ(m.scan().poolSize, c.pool) << c.text;
        EXPECT_EQ(m.scan().hasType, c.hasType) << c.text;
        EXPECT_EQ(m.scan().type, c.type) << c.text;
        EXPECT_EQ(m.scan().startPos, c.startPos) << c.text;
    }
    Mask nested("[[ab]c]");
    EXPECT_EQ(nested.set(0), "abc");
    Mask percent("\xB0[0..9]"); // a fixed character above 127
    EXPECT_EQ(percent.shape(), "\xB0_");
}

TEST(MaskLanguage, BlocksBeyondTheLimitAreNotMade)
{
    Mask fits("%8000[0..9]");
    EXPECT_NE(fits.block(), nullptr);
    EXPECT_EQ(fits.scan().count, 8000);
    for (const char* text : {"%20000[0..9]", "%99999999999[0..9]"}) {
        Mask big(text);
        EXPECT_EQ(big.block(), nullptr) << text;
    }
    std::string manyRanges;
    for (int i = 0; i < 200; ++i)
        manyRanges += "[\x01..\xFD]";
    Mask ranges(manyRanges.c_str());
    EXPECT_EQ(ranges.block(), nullptr);
}

TEST(MaskCheck, PositionsSetsAndMax)
{
    Mask clock(MaskTypeTable[0]); // "[ 012][0..9]:[0..5][0..9]" at most 23:59
    EXPECT_EQ(clock.check("2", 0), 1);
    clock.show("2 :  ");
    EXPECT_EQ(clock.check("4", 1), 0); // 24 exceeds 23:59
    EXPECT_EQ(clock.check("3", 1), 1);
    clock.show("1 :  ");
    EXPECT_EQ(clock.check("9", 1), 1);
    clock.show("  :  ");
    EXPECT_EQ(clock.check("3", 0), 0);
    for (int pos : {0, 1, 3, 4})
        EXPECT_EQ(clock.check(" ", pos), 1) << pos;
    clock.show("23:5 ");
    EXPECT_EQ(clock.check("9", 4), 1);
    clock.show("23:  ");
    EXPECT_EQ(clock.check("6", 3), 0);

    Mask swim(MaskTypeTable[2]);
    EXPECT_EQ(swim.check("12:34,56", 0), 1);
    EXPECT_EQ(swim.check("12.34,56", 0), 0); // the third character must be ':'
    EXPECT_EQ(swim.check("12:", 0), 2);      // ends on a fixed character
    EXPECT_EQ(swim.check("1", 2), 0);
    EXPECT_EQ(swim.check("45", 6), 1);
    EXPECT_EQ(swim.check("456", 6), 0); // behind the last position
    EXPECT_EQ(swim.check("", 8), 1);
    EXPECT_EQ(swim.check("a", 0), 0);

    Mask date(MaskTypeTable[5]);
    EXPECT_EQ(date.check("31.12.2026", 0), 1);
    EXPECT_EQ(date.check("3", 6), 0);  // the year starts with 1 or 2
    EXPECT_EQ(date.check("1", 10), 0); // a ninth digit has no place

    EXPECT_EQ(maskCheckText(nullptr, "anything", 8, 3), 1);
    EXPECT_EQ(maskIsInputPos(nullptr, 5), 1);
}

TEST(MaskDisplay, PutTextDefaultsAndSetDefault)
{
    Mask swim(MaskTypeTable[3]);
    MaskLock lock(swim.block());
    EXPECT_STREQ(maskDisplay(lock.get()), " 0:00,00");
    maskPutText(lock.get(), "12", 2, 3);
    EXPECT_STREQ(maskDisplay(lock.get()), " 0:12,00");
    maskPutText(lock.get(), "4567", 4, 6); // cut at the last position
    EXPECT_STREQ(maskDisplay(lock.get()), " 0:12,45");
    maskSetDisplay(lock.get(), " 1");
    maskPutText(lock.get(), "9", 1, 6); // a short display is filled first
    EXPECT_STREQ(maskDisplay(lock.get()), " 1:  ,9");

    EXPECT_EQ(maskSetDefault(lock.get(), " 9:99,99 und mehr"), 1);
    EXPECT_STREQ(maskDefText(lock.get()), " 9:99,99");
    maskResetDisplay(lock.get());
    EXPECT_STREQ(maskDisplay(lock.get()), " 9:99,99");
    Mask plain(MaskTypeTable[2]);
    MaskLock noDef(plain.block());
    EXPECT_EQ(maskSetDefault(noDef.get(), "x"), 0);
}

TEST(MaskCursor, InputPositionsAndTypingPos)
{
    Mask swim(MaskTypeTable[2]); // "__:__,__", POS:1
    MaskLock lock(swim.block());
    uint8_t* m = lock.get();
    EXPECT_EQ(maskIsInputPos(m, 2), 0);
    EXPECT_EQ(maskIsInputPos(m, 8), -1);
    EXPECT_EQ(maskIsInputPos(m, -1), -1);
    EXPECT_EQ(maskNextInput(m, 2), 3);
    EXPECT_EQ(maskNextInput(m, 8), -1);
    EXPECT_EQ(maskPrevInput(m, 5), 4);
    EXPECT_EQ(maskPrevInput(m, 20), 7);
    EXPECT_EQ(maskPrevInput(m, -1), -1);
    EXPECT_EQ(maskLastInput(m), 7);
    EXPECT_EQ(maskSkipFixed(m, 5), 6);
    EXPECT_EQ(maskSkipFixed(m, 8), 8);

    // A fully selected field with the start position 1.
    EXPECT_EQ(maskTypingPos(m, 0, true, 1), 1); // empty: the minutes' units
    maskSetDisplay(m, "12:34,56");
    EXPECT_EQ(maskTypingPos(m, 0, true, 1), 0);  // tens of minutes shown: from there
    EXPECT_EQ(maskTypingPos(m, 4, false, 1), 4); // not all selected: the selection
    EXPECT_EQ(maskTypingPos(m, 0, true, 8), 0);  // a start position outside
}

TEST(NumberEdits, CharacterChecks)
{
    struct Case {
        const char* text;
        int integer;
        int real;
    };
    const Case cases[] = {
        {"", 1, 1},    {"--5+", 1, 1}, {"12", 1, 1},  {"1.5", 0, 1},   {"1,5", 0, 0},
        {"12a", 0, 0}, {" 1", 0, 0},   {"+-.", 0, 1}, {nullptr, 1, 1},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ctlEditIntValidate(c.text), c.integer) << (c.text ? c.text : "(null)");
        EXPECT_EQ(ctlEditRealValidate(c.text), c.real) << (c.text ? c.text : "(null)");
    }
}

} // namespace
