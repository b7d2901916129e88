// The reader of old-format club entry lists (formats 3, 4 and 5): a text of
// keyword lines that fills the entry-import record (exchange/entries/entryimport.h).
//
//     FORMAT: 5;
//     (* comments between these brackets, nested, across lines *)
//     VEREINSMELDELISTE:
//     VEREIN: SV Musterstadt; ...; VNKENNZAHL: 1234; LSV: 5; NATION: GER;
//     PNMELDUNG: Meier, Anna; 123456; W; 2010; ...
//     STARTS: 1; 1:05,30; 4; 2:31,00;
//
// A keyword is a run of letters (and blanks) before a colon; its value runs
// up to the next such run. Several keywords may stand on one line, and a
// value may go on over the following lines. "FORMAT: 3;" and a format value
// with "IBM" after its first character mark the text as OEM code page text.
//
// The file is read through a window of about 7000 characters, twice: once
// to count the keyword lines, once to store them. Before the line
// VEREINSMELDELISTE only FORMAT and VEREINSMELDELISTE count as keywords.
#pragma once

#include "exchange/entries/entryimport.h"

#include <cstdint>

// Shows how far the reader got (implemented by the import dialog over its
// path static; called by dsvScanEntryFile). show(nullptr) clears it.
class EntryScanProgress {
  public:
    virtual void show(const char* text) = 0;

  protected:
    ~EntryScanProgress() = default;
};

constexpr int kDsvScanWindow = 7000;
constexpr int kDsvScanLine = 500;

// The reader's working state.
struct DsvScanner {
    char window[kDsvScanWindow + kDsvScanLine + 2];
    int32_t readPos;    // start of the part not yet consumed
    int32_t length;     // characters in the window
    int32_t keyStart;   // the keyword candidate found last
    int32_t keyEnd;     // position of its colon
    int32_t valueStart; // the value of the keyword returned last
    int32_t valueEnd;
    int32_t moreInput; // 1 while the file has lines left
    int32_t commentDepth;
};

// Reads an old-format entry list into import with the keyword table (count
// rows, 12 for an entry list). progress may be null. 1 when at least one
// item was stored; 0 when the file cannot be opened, holds fewer than two
// keyword lines besides FORMAT and VEREINSMELDELISTE, or nothing could be
// stored. The items are appended to the import (the caller clears it).
int dsvScanEntryFile(const char* path, EntryScanProgress* progress, EntryImport* import,
                     const DsvKeyword* table, int count);

// Starts a scan of an open file (a handle of base/files/files.h).
void dsvScanStart(DsvScanner* scanner);
// The table row of the next keyword of the first inUse rows found in the
// file (0 = FORMAT), with the value's start and end left in the scanner;
// -1 at the end of the file.
int dsvScanNextLine(int file, DsvScanner* scanner, const DsvKeyword* table, int inUse);
// The next keyword candidate from position: 1 with keyStart and keyEnd
// set, else 0.
int dsvFindKeyword(DsvScanner* scanner, int32_t position);
