// QNRV container files: the files of a folder that match wildcard patterns,
// each compressed with the LZW coder of base/container/packlzw.h, one after another in
// one file; and the unpacking of such a file into a folder. The meet archive
// (".car", every file of the meet folder) and the data exchange file
// "urkunden.car" ("*.dbf;*.dbt;*.ini") are containers. They travel between
// installations, so the layout is fixed. Integers are little-endian.
//
// File header:
//
//   | offset | size   | meaning                                                  |
//   |--------|--------|----------------------------------------------------------|
//   | 0      | 4      | magic "QNRV"                                             |
//   | 4      | 2      | version, signed: 200                                     |
//   | 6      | 2      | number of files that matched when it was written (the    |
//   |        |        | files that could not be read have no entry)              |
//   | 8      | 1      | n: length of a stored folder name (0 in what we write)   |
//   | 9      | n + 1  | only when n > 0: the folder name and a NUL               |
//   | then   |        | the entries, one after another, up to the end of the file|
//
// Entry:
//
//   | offset | size   | meaning                                                  |
//   |--------|--------|----------------------------------------------------------|
//   | 0      | 4      | c: number of compressed bytes after the names (unsigned) |
//   | 4      | 4      | file size in bytes                                       |
//   | 8      | 4      | time stamp: last access, seconds since 1970 (or the      |
//   |        |        | lower half of the last-write file time)                  |
//   | 12     | 2      | st_mode bits (or the attribute bits)                     |
//   | 14     | 1      | NUL: an empty sub-folder name                            |
//   | 15     | m + 1  | the file name (no folder part, m < 50) and a NUL         |
//   | 16 + m | c      | the compressed data                                      |
//
// Unpacking takes nothing from time stamp and mode; it checks the size.
//
// Unpacking refuses what the writer never produces and what could reach
// outside the target folder: a stored folder name (unless the caller names
// the target folder), a sub-folder name, a file name that is not a plain
// name (packIsPlainFileName), compressed data that end early or hold a bad
// code, an expanded size other than the stored one, more than 65535 entries.
// It also refuses what no meet holds or the disk cannot take: an entry
// larger than the entry limit, entries together larger than the total limit
// (packSetSizeLimits) or, unless the user says Yes, than the ask limit
// (packSetAskLimit), an entry larger than the free space of the target,
// and a name that is the name of a folder in the target (the staging folder
// or one of the user's).
// It unpacks into a staging folder inside the target and moves the files
// into place only when the whole container was good, so a bad container
// changes nothing. Files of the target that the container replaces step
// aside into the staging folder first and come back when a file cannot be
// placed; the old files of an overwritten folder go only once every new
// file is in place.
#pragma once

#include <cstddef>
#include <cstdint>

enum : int32_t {
    kPackVersion = 200,
    kPackHeaderSize = 9,
    kPackEntryHeaderSize = 14,
    kPackNameLimit = 50,     // stored file names are shorter
    kPackNameBytes = 260,    // a stored name and its NUL, read at most
    kPackMaxEntries = 65535, // more entries than the 16-bit count can give
};

// What a meet may hold: the largest file (a full meet's largest table is a
// few megabytes) and all files together.
inline constexpr int64_t kPackEntryLimit = 256ll << 20;
inline constexpr int64_t kPackTotalLimit = 1024ll << 20;

// Beyond this total an unpacking asks before it goes on ("Die Datei '%s'
// entpackt zu mehr als %ld MB ..."): a meet with its pictures and layouts
// stays far below it; the fuzz entry takes it as the answer No.
inline constexpr int64_t kPackAskLimit = 256ll << 20;

// The limits the unpacking and the fuzz entry apply (module state; tests
// lower them). Values of 0 or below keep the limit as it is.
void packSetSizeLimits(int64_t entryLimit, int64_t totalLimit);
int64_t packEntryLimit();
int64_t packTotalLimit();
void packSetAskLimit(int64_t askLimit);
int64_t packAskLimit();
// The three limits back to kPackEntryLimit, kPackTotalLimit and
// kPackAskLimit.
void packResetSizeLimits();

// Receives the progress of writing and unpacking a container. Implemented by
// the caller: in the program by PackWindowProgress (base/container/container_win.h),
// which sends APPM_PROGRESS to a window; in tests by a recorder. Called by
// packWriteContainer and packExtractContainer after each file, on the
// caller's thread.
class PackProgress {
  public:
    // percent: 0 to 100; it starts a tenth of the files ahead.
    virtual void packProgress(int percent) = 0;

  protected:
    ~PackProgress() = default;
};

// Writes the container of the files that match the patterns (separated by
// ',' or ';', each up to 259 characters, taken in order; each pattern's files
// in the enumeration's sorted order). The working folder, then the stored
// folder name (both may be empty; the stored name is empty in every use)
// become the current directory while it runs; a relative container path is
// taken there. The new container is written under a temporary name beside
// it and replaces an existing one only when it is complete, so a failure
// leaves the old container as it was; the container itself (when it lies in
// the packed folder) is never packed.
// Progress, when given, receives the percentage after each stored file.
// Returns the number of files stored; -1 when no pattern is given, nothing
// matched, a folder cannot be made current, the container cannot be written
// (the old one stays then), or a file could not be read (the container then
// holds the others). The caption is not used.
[[nodiscard]] int packWriteContainer(PackProgress* progress, const char* container,
                                     const char* workingFolder, const char* storedFolder,
                                     const char* patterns, const char* caption);

// Unpacks the container into the working folder, or into the target folder
// when one is given (relative to the working folder; empty in every use).
// An existing target folder is asked for with "Das Verzeichnis '%s' existiert
// schon. Soll es überschrieben werden ?"; Yes deletes its files, but only once
// the container has been unpacked completely; a missing one is created.
// Existing files of the same names are replaced. Progress, when given,
// receives the percentage after each file. Messages (information boxes of
// the UI services; the caption is the kind's own, the caller's caption is
// not shown): a missing container, a wrong magic or version, a refused or
// damaged container (with the entry and the check that failed), a folder or
// file that cannot be written. Returns the number of files written; -1 when
// the container is missing, an answer is No, an entry is refused or damaged
// (nothing written), or a file could not be placed (the target is then as
// it was before); -2 for a wrong magic or
// version, a header cut short, or a stored folder name without a target.
int packExtractContainer(PackProgress* progress, const char* container, const char* workingFolder,
                         const char* targetFolder, const char* caption);

// Whether a stored name may become a file in the target folder: 1 to 49
// characters, no control character, none of \ / : * ? " < > |, no "..", no
// dot or blank at its end, and not a device name (packIsDeviceName).
bool packIsPlainFileName(const char* name);
// Whether a name is one Windows gives to a device, whatever the folder:
// CON, PRN, AUX, NUL, CONIN$, CONOUT$, COM1-9 and LPT1-9 (also with the
// superscript digits), in any case, with or without an extension, blanks
// before the extension ignored. Opening one blocks or reaches the device.
bool packIsDeviceName(const char* name);

// Fuzz entry of the container reader: reads the bytes as a container, in
// memory, with every check of packExtractContainer (a stored folder name is
// read over, as when the caller names a target folder), expanding the
// entries into a counting sink. Returns the number of entries; -2 for a
// wrong magic or version or a header cut short; -1 for a refused or damaged
// entry. Must never crash, whatever the input; the tests replay damaged
// containers through it and tests/fuzz/container_fuzz.cpp drives libFuzzer.
int packFuzzInput(const uint8_t* data, size_t size);
