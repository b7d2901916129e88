// The string table as data, for the native build and for checks in both
// builds. The program itself loads its texts from the resource script (win
// tree); both forms are generated from resources/strings.txt.
#pragma once

struct StringTableEntry {
    int id;
    const char* text; // code page 1252
};

// Every entry, sorted by id.
const StringTableEntry* resTableEntries(int* count);

// The text of an id, or null when the table lacks it.
const char* resTableText(int id);
