// Text in UTF-16 or UTF-32, as other programs write their files, turned into
// the program's code page 1252. Characters that 1252 lacks become '?', as
// cpUtf8ToAnsi marks them; units that name no character are refused.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

enum class WideForm { Utf16Le, Utf16Be, Utf32Le, Utf32Be };

// Bytes per unit: 2 or 4.
size_t wideUnitSize(WideForm form);

struct WideResult {
    size_t used = 0;  // bytes decoded
    bool ok = true;   // false: the unit at badAt names no character
    size_t badAt = 0; // byte offset of that unit
};

// Appends the 1252 form of the bytes to *out. Unless final, a part unit or
// a leading surrogate at the end is left for the next call (not in used);
// when final, it is refused. Refused too: a surrogate without its partner
// and a UTF-32 value that is a surrogate or above 0x10FFFF.
WideResult wideToAnsi(std::string_view bytes, WideForm form, bool final, std::string* out);
