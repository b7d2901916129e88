// The input-mask language of the masked edit zivcMask, free of Win32 so that
// both builds test it: the ten predefined masks and the process-wide input
// mode that picks among them, the compiler that turns a mask text into a
// compiled block, and the rules on a compiled block that the control follows
// (which positions take input, whether a text may be placed at a position,
// where typing goes, the display). The control (controls/edit.h) keeps the
// block and the window text in step.
//
// A mask is read from left to right. Outside brackets a character is a fixed
// character of the next position; "[...]" is one input position with the set
// of characters listed ("x..y" a range by code, nested "[" "]" are levels,
// not members); "%n[...]" is n positions with one set; "%%" a fixed "%" (the
// second "%" is read again); any other "%" is ignored. Byte 0xFE ("þ") starts
// an option that runs to the next 0xFE or the end: "MIN:", "MAX:", "DEF:",
// "TYP:", "POS:" (keywords without regard to case; others are skipped). A
// space is allowed at every input position besides its set.
//
// Compiled block (a zero-filled MemHandle; offsets count from the start of
// the block, 0 = absent; 16-bit fields in the machine's byte order):
//
// | offset         | size      | meaning                                             |
// |----------------|-----------|-----------------------------------------------------|
// | 0              | 2         | count: number of character positions               |
// | 2              | 2         | offset of the display buffer                        |
// | 4              | 2         | offset of the "MIN:" text                           |
// | 6              | 2         | offset of the "MAX:" text                           |
// | 8              | 2         | offset of the "DEF:" text                           |
// | 10             | 2 * count | position codes (signed): above 0 the fixed          |
// |                |           | character, below 0 minus the offset of the set      |
// | 10 + 2 * count | pool      | each set as a NUL-terminated string of its members  |
// |                |           | (ranges expanded) and the option texts, in the      |
// |                |           | order in which they occur in the mask               |
// | display offset | count + 1 | the display buffer (NUL-terminated)                 |
//
// Offsets are 16-bit: a mask whose block would exceed kMaskMaxBlock bytes is
// not compiled.
#pragma once

#include "base/mem/handles.h"

#include <cstddef>
#include <cstdint>

// Input modes: which masks types 3 and 4 stand for.
enum : int {
    MASK_MODE_NORMAL = 0,     // as they are
    MASK_MODE_OPEN_WATER = 1, // types 8 and 9 (swim times with hours)
    MASK_MODE_POINTS = 2,     // type 10 for both
};

// The predefined masks, types 1 to 10 at index type - 1 ("\xFE" is "þ").
extern const char* const MaskTypeTable[10];

// Sets the process-wide input mode when mode lies in 0..2 (other values only
// read it); returns the current mode. Masks take it into account when they
// are applied.
int ctlMaskInputMode(int mode);
// The type that a predefined type stands for in the current input mode: 3
// and 4 become 8 and 9 in mode 1, 10 in mode 2; others stay. 0 outside 1..10.
int maskEffectiveType(int type);

constexpr size_t kMaskMaxBlock = 0x7FFF;
constexpr int kMaskHeader = 10;

// What a pass of the compiler found.
struct MaskScan {
    int32_t count;    // character positions
    int32_t poolSize; // bytes of the pool: set members plus one terminator per set, option
                      // texts plus one terminator each
    bool hasType;     // a "TYP:" outside brackets ended the compilation
    int32_t type;     // its value
    int32_t startPos; // the value of the last "POS:" outside brackets; -1 without one
};

// One pass of the compiler over length characters of text. Without a block
// it counts positions and pool (into scan); with a block of
// maskBlockSize(count, pool) bytes, where count is the first pass's count, it
// writes the header, the codes and the pool. A "TYP:" outside brackets ends
// the pass at once; "TYP:" and "POS:" values of 6 or more characters or
// inside brackets are ignored.
void ctlMaskCompile(const char* text, int length, int count, uint8_t* block, MaskScan* scan);
// The bytes of a block with count positions and pool bytes.
size_t maskBlockSize(int count, int poolSize);

// Compiles text into a new block with its default display. Null (a plain
// field) for a null text, for a mask without sets and option texts (pool
// 0), for a "TYP:" mask (scan->hasType tells), when the block would exceed
// kMaskMaxBlock, or when memory is short. scan gets the first pass.
MemHandle maskCompileText(const char* text, MaskScan* scan);

// --- Rules on a locked block (null = no mask) -----------------------------------

// Locks a block for the rules below and unlocks it when it goes.
class MaskLock {
  public:
    explicit MaskLock(MemHandle block);
    ~MaskLock();
    MaskLock(const MaskLock&) = delete;
    MaskLock& operator=(const MaskLock&) = delete;
    uint8_t* get() const { return bytes_; }

  private:
    MemHandle block_;
    uint8_t* bytes_;
};

int maskCount(const uint8_t* mask);
// The option texts; null when the mask has none.
const char* maskMinText(const uint8_t* mask);
const char* maskMaxText(const uint8_t* mask);
const char* maskDefText(const uint8_t* mask);
// The display buffer (count + 1 bytes); null without a mask.
char* maskDisplay(uint8_t* mask);
// 1 for an input position, 0 for a fixed one, -1 outside 0..count-1; 1
// without a mask.
int maskIsInputPos(const uint8_t* mask, int pos);
// The fixed character of a position, 0 for an input position or outside.
int maskFixedChar(const uint8_t* mask, int pos);
// The set of an input position (members as a NUL-terminated text); null for
// a fixed position or outside.
const char* maskSet(const uint8_t* mask, int pos);

// The input check of a text of n characters placed at position p over the
// current display: 0 rejected, 1 accepted, 2 accepted with the last
// character on a fixed position. Without a mask everything is accepted; a
// text ending behind the last position is rejected; an empty text is
// accepted (the control then resets the display). With a "MAX:" text the
// would-be display must not exceed it (first difference decides by signed
// character code; equal prefixes pass).
int maskCheckText(uint8_t* mask, const char* text, int n, int p);

// The display when the field is empty: the "DEF:" text (at most count
// characters), else the fixed characters with spaces at the input positions.
void maskResetDisplay(uint8_t* mask);
// Makes the display the given window text (at most count characters).
void maskSetDisplay(uint8_t* mask, const char* text);
// Writes n characters over the display from position p (as far as count
// allows); a display shorter than p is first filled with the empty field's
// characters (fixed characters and spaces).
void maskPutText(uint8_t* mask, const char* text, int n, int p);
// "MKM_SETDEFAULT": when the mask has a "DEF:" text, text replaces it, cut to
// the stored text's length. 1 when replaced.
int maskSetDefault(uint8_t* mask, const char* text);

// The first input position at or after pos, or -1.
int maskNextInput(const uint8_t* mask, int pos);
// The last input position at or before pos, or -1.
int maskPrevInput(const uint8_t* mask, int pos);
// The last input position, or -1.
int maskLastInput(const uint8_t* mask);
// pos moved forward over fixed positions; count when none follows.
int maskSkipFixed(const uint8_t* mask, int pos);
// Where a typed character goes: the selection start; with the whole text
// selected and a start position s (0 < s < count), the first input position
// before s whose display shows something other than a space, else s.
int maskTypingPos(uint8_t* mask, int selStart, bool wholeSelected, int startPos);
