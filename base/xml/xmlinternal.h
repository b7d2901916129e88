// Helpers shared by the files of the XML engine (xmldoc.cpp, xmlparse.cpp,
// xmlwrite.cpp, xmlsnapshot.cpp); not for other callers.
#pragma once

#include "base/xml/xml.h"

#include <cstdio>
#include <string>

// Makes room for count nodes (and the parent array alike in build mode).
// False when memory is short; the document is unchanged then.
bool xmlReserveNodes(XmlDocument* doc, uint64_t count);

// The position of an open file and the bytes from there to its end (64-bit
// on both hosts); false when the file cannot seek. The position stays.
bool xmlFileSpan(FILE* f, uint64_t* position, uint64_t* remaining);

// Replaces the content of doc with that of other and frees the other record.
void xmlTakeOver(XmlDocument* doc, XmlDocument* other);

// A file written under a new name next to its path, which it replaces only
// when it is complete.
struct XmlNewFile {
    FILE* file = nullptr;
    std::string tempPath; // the file being written
    std::string path;     // the file it replaces
};
// Creates the new file; false when it cannot be created.
bool xmlNewFileOpen(XmlNewFile& f, const char* path);
// Closes the new file and puts it in place of the path; false when writing,
// closing or replacing failed (the new file is removed then).
[[nodiscard]] bool xmlNewFileCommit(XmlNewFile& f);
// Closes and removes the new file; the path stays as it was.
void xmlNewFileAbandon(XmlNewFile& f);
