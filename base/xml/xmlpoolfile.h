// String pools (base/mem/stringpool.h, bytepool.h) in files: saving a pool
// into an open file and loading it again, raw or as compressed blocks of the
// XMLX form (xmlWriteBlob), and a listing of a pool's texts to a text file.
//
// A saved pool, at the position of the file (integers little-endian):
//
//   size   content
//   4      "XPOL"
//   4      u32 entry count
//   4      u32 text bytes used (the zero byte at offset 0 included)
//   4      u32 flags: 1 = the two parts below are blocks, 2 = an unsorted
//          pool (entries in the order of adding, equal texts allowed)
//   then   the entries (u32 text offsets in pool order), then the text
//          block; each raw, or as one block (left out when its size is 0)
#pragma once

#include "base/mem/bytepool.h"
#include "base/mem/stringpool.h"

#include <cstdint>
#include <cstdio>

// Saves the pool at the file's position; with blocks the two parts are
// written as blocks. 1, or 0 when writing fails or for bad arguments.
[[nodiscard]] int32_t xmlPoolSave(XmlStringPool* pool, FILE* file, int32_t blocks);
// Loads a pool saved by xmlPoolSave from the file's position; null when the
// file holds no pool there or the pool is damaged.
XmlStringPool* xmlPoolLoad(FILE* file);

// Writes "Lfd-Nr:Position Inhalt" and one line per text (its number in pool
// order, its id and the text) with CR LF to the file at path (written under
// a new name that replaces the path when complete). 1, or 0 when the file
// cannot be written or for a null pool.
[[nodiscard]] int32_t xmlPoolWriteListing(XmlStringPool* pool, const char* path);

// A saved byte-string pool has the same head with "XBPL", the byte count in
// place of the text bytes and flag 1 only; then the entries as pairs
// {u32 offset, u32 length} by id, then the bytes.
[[nodiscard]] int32_t xmlBytePoolSave(XmlBytePool* pool, FILE* file, int32_t blocks);
XmlBytePool* xmlBytePoolLoad(FILE* file);
