// Reading a club entry file for the "DSV-Import" of the entry import dialog:
// the file is offered first to the DSV 6/7 club entry reader and, when that
// refuses it, read as an old-format entry list (exchange/entries/oldentries.h); and
// for its "Lenex-Import" with the Lenex entry reader.
#pragma once

#include "base/mem/handles.h"
#include "exchange/entries/entryimport.h"

class EntryScanProgress;

// A reader that fills the import from a file: 1 when it read the file and
// stored at least one line, 0 when it refuses the file (import untouched),
// -1 when the file is its own but cannot be taken (it has told the
// operator; no other reader tries the file).
using EntryFileReader = int (*)(const char* path, EntryImport* import);

// The DSV 6/7 club entry reader that impReadEntryPath asks first: by default
// dsv7ReadClubEntryList (exchange/dsv/dsvclubentry.h); null asks none and reads
// every file as an old-format entry list.
void impSetDsv7EntryReader(EntryFileReader reader);

// Clears the import, sets the format version 5 and offers the file to the
// DSV 6/7 reader; when that refuses it (0), clears the import again and reads
// it with the old-format reader and the keyword table; when that reader
// refused its own file (-1), reads nothing more. 1 when entries were
// read, 0 when neither reader found any (the import is then empty).
int impReadEntryPath(const char* path, EntryImport* import, EntryScanProgress* progress);

// The "DSV-Import" button: asks for the file (open dialog of the DSV entry
// file, starting with "*.*") and reads it with impReadEntryPath; path
// (size bytes) receives the chosen path for the dialog's path static. 0 on
// cancel, with the import cleared.
int impReadEntryFile(WindowHandle owner, EntryImport* import, char* path, int size,
                     EntryScanProgress* progress);

// The "Lenex-Import" button: asks for the file (open dialog of Lenex files,
// starting with "*.lxf") and, with the wait cursor, reads it with
// lenexReadEntries (exchange/lenex/lenexentries.h) into the cleared import; path
// (size bytes) receives the chosen path. 1 when entries were read; 0 on
// cancel and when the file gave none (the import is then empty).
int impReadLenexFile(WindowHandle owner, EntryImport* import, char* path, int size);
