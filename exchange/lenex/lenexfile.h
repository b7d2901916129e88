// The frame shared by the Lenex readers and writers: the two file forms
// (".lef" plain XML, ".lxf" a zip archive holding the ".lef"), opening a
// file of either form, loading it as an XmlDocument whose texts are in the
// program's code page 1252 whatever the file declares, saving a built
// document as ".lxf" (or ".lef"), the date and time-of-day texts, and the
// event directory of a loaded file.
//
// Archives are read and written with minizip. Reading an archive never
// trusts it: the member's name never becomes a path, and a member is read
// with its real byte count up to kLenexMaxMemberBytes.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

struct XmlDocument;

// The largest file the writers zip: far above the largest Lenex file a meet
// needs (a result file with split times of a big meet is a few megabytes).
constexpr uint64_t kLenexMaxMemberBytes = 64u * 1024u * 1024u;

// What a Lenex file read from outside may hold, about ten times the largest
// real file (1.3 MB of text, 16,000 elements, 11 levels, one member, 40
// attributes of one element): the bytes read (of all members of an archive
// together, or of a plain file), the members of an archive, the elements,
// the nesting depth and the attributes of one element. A file beyond is
// refused at once, before it costs time or memory.
constexpr uint64_t kLenexMaxReadBytes = 16u * 1024u * 1024u;
constexpr uint32_t kLenexMaxMembers = 16;
constexpr uint32_t kLenexMaxElements = 200000;
constexpr uint32_t kLenexMaxDepth = 100;
constexpr uint32_t kLenexMaxAttributes = 1000;

// Why a Lenex file could not be used.
enum class LenexFault {
    None,
    Unreadable, // cannot be opened or read
    NotLenex,   // no Lenex text: an archive without a Lenex member, or no XML
    Damaged,    // an archive that is damaged or cut short
    TooLarge,   // more bytes or members than the bounds above
    TooMany,    // more elements, attributes or deeper nesting than the bounds above
    CutOff,     // the document ends before it is closed
};

// The XML text of a Lenex file: for a zip archive the first member whose
// text holds "<LENEX" or "<lenex" (other members are passed over); for any
// other file its bytes. zipped tells which. False when the file cannot be
// read, is an archive that is damaged or holds no Lenex member, or passes
// the bounds above (fault, when given, says which).
bool lenexReadText(const char* path, std::string* text, bool* zipped = nullptr,
                   LenexFault* fault = nullptr);

// Opens a Lenex file for reading: for a zip archive with a Lenex member, the
// path of a new temporary file (a fresh name of the program's own in the
// temporary folder: AppState's, else the archive's folder) that holds the
// member's XML text; the caller parses it and calls lenexFreeTempFile. The
// empty text when the file is no such archive: the caller then parses the
// path itself.
std::string lenexOpenFile(const char* path);
// Deletes the temporary file and empties the path.
void lenexFreeTempFile(std::string* path);

// The file's letters (UTF-8) of the texts that hold Cyrillic letters, by
// node: their 1252 spelling follows the scheme of their letters, and a
// reader that knows the nation they belong to spells them after it.
using LenexCyrillicTexts = std::map<uint32_t, std::string>;

// How a Lenex file was loaded.
struct LenexLoadResult {
    LenexFault fault = LenexFault::None; // why no document was made
    bool zipped = false;
    std::string encoding;        // as declared ("UTF-8" when nothing is declared)
    int32_t replaced = 0;        // characters that code page 1252 cannot hold (dsvUtf8ToLatin1)
    LenexCyrillicTexts cyrillic; // of a UTF-8 or single-byte file (not UTF-16 or UTF-32)
};
// Reads a Lenex file of either form into a new document (free with
// xmlFreeDocument) whose texts are code page 1252: UTF-8 (declared, or by
// default) is converted (letters that 1252 lacks to their nearest Latin
// letters, dsvUtf8ToLatin1); ISO-8859-1 and windows-1252 are taken as 1252; a
// text that is not UTF-8 after all is kept as 1252. Character references
// ("&#252;", "&#x20AC;") are decoded with the text around them, and become
// their 1252 characters in every encoding. Null when the file
// cannot be read (lenexReadText), parsed within the bounds above, or its
// document does not close (a file cut off is never taken in part); the
// result's fault says why.
XmlDocument* lenexLoadDocument(const char* path, LenexLoadResult* result = nullptr);
// Tells the operator why the Lenex file could not be used (an error box
// naming the file and the fault); nothing for LenexFault::None.
void lenexReportFault(const char* path, LenexFault fault);

// The ".lef" path beside a chosen path: the chosen path with the extension of
// its file name replaced by ".lef". Empty when the file name has no '.' or
// already ends in ".lef" (any letter case).
std::string lenexLefPathFor(const char* path);

// Zips the ".lef" file into a new archive at the ".lxf" path: one member
// named by the ".lef" file's name, deflated at level 9, dated with the
// ".lef" file's time. The archive is written under a new name and replaces
// the ".lxf" path only when complete. On success the ".lef" is deleted.
// 1 on success; 0 when the ".lef" cannot be read or is larger than
// kLenexMaxMemberBytes, or the archive cannot be written (the ".lxf" path is
// then left as it was).
int32_t lenexZipLef(const char* lefPath, const char* lxfPath);

// Saves a built document at the chosen path: as plain XML when the file
// name ends in ".lef" or has no extension, else as an archive holding the
// ".lef" (lenexLefPathFor). The document is written with indentation. A file
// at the chosen path is replaced only by a complete new one; the ".lef"
// beside it is gone afterwards. 1 when saved; 0 when writing or zipping
// failed (the caller reports it; the chosen path keeps what it held).
[[nodiscard]] int32_t lenexSaveDocument(XmlDocument* document, const char* chosenPath);

// The file's last-write time in local time as DOS date (high 16 bits) and
// time (low 16 bits). 1, or 0 (and 0 stored) when the file is not found.
int32_t lenexFileDosTime(const char* path, uint32_t* dosDateTime);
// 1 when the file is 2 GiB or larger, else 0 (also when it is missing).
int32_t lenexIsLargeFile(const char* path);

// "d.m.yyyy" as "yyyy-mm-dd"; "0000-00-00" when the text does not give three
// numbers.
std::string lenexDateToIso(const char* text);
// "h:m" as "hh:mm"; "00:00" when it does not parse.
std::string lenexTimeToHhMm(const char* text);

// The events of a Lenex file by their ids, sorted by eventId. A row that
// received no number keeps eventId 0 and an empty number.
struct LenexEventRow {
    int32_t eventId = 0;
    std::string number;
    bool hasNumber = false;
};
using LenexEventDirectory = std::vector<LenexEventRow>;

// One row per EVENT below LENEX/MEETS/MEET/SESSIONS/SESSION/EVENTS (of
// every session); empty when there is none.
LenexEventDirectory lenexBuildEventDirectory(const XmlDocument* document);
// The number of the first row whose eventId is the integer value of the
// text; the empty text when none matches (a row without number never does).
const char* lenexEventNumberOf(const LenexEventDirectory& directory, const char* eventId);

// A Lenex import command: asks for the file (".lxf", in the last Lenex
// folder, which it remembers) and runs the import on it under the wait
// cursor. 1 also when the operator cancels.
int lenexRunImportCommand(WindowHandle owner, int (*import)(const char* path));
