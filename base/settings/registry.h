// Settings seam, registry side: raw values below HKEY_CURRENT_USER, in the
// core's terms. The typed accessors of base/settings/settings.h build on these four
// operations; each opens and closes its key per call.
//
// Implemented by base/settings/registry_win.cpp (the system registry through
// CRegKey) and by the in-memory double tests/support/registry_double.cpp.
// Key paths are texts such as "Software\Kelvara\Tavena2\Settings"; keys and
// value names compare without regard to case.
#pragma once

#include <cstdint>

// Value types, with the system's numbers.
enum : int {
    REGV_TEXT = 1,   // a string with its terminator
    REGV_BINARY = 3, // bytes
    REGV_INT = 4,    // a 32-bit integer
};

// Results of the raw operations: 0 success, else a system error code.
enum : int {
    REGE_MISSING = 2,     // the key or value does not exist
    REGE_DENIED = 5,      // the key cannot be opened or written
    REGE_MORE_DATA = 234, // the buffer is too small; *size holds the need
    REGE_NO_VALUE = 1012, // missing, or of another type than asked
};

// Creates (or opens) the key and every key above it.
[[nodiscard]] int regRawCreateKey(const char* key);
// Reads a value of exactly the given type. With data null, *size receives
// the bytes needed (a text's terminator included). A text is always
// terminated in data.
int regRawRead(const char* key, const char* name, int type, void* data, uint32_t* size);
// Writes a value (a text with its terminator: size = length + 1).
[[nodiscard]] int regRawWrite(const char* key, const char* name, int type, const void* data,
                              uint32_t size);
// Deletes a value.
[[nodiscard]] int regRawDelete(const char* key, const char* name);
