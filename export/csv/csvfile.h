// The files of the CSV exports: the name proposed through the save dialog,
// and a file that is written beside its place ("<path>.new") and moved in
// only when every line was written, so that a failed export never leaves a
// half-written file nor destroys the file it was to replace.
#pragma once

#include "base/files/replacingfile.h"

#include <string>

// Folder kinds of the CSV exports (pathLastFolder).
enum : int { CSV_FOLDER_CERTIFICATES = 4, CSV_FOLDER_EXPORT = 5 };

// Proposes name (through fileMeetPrefixedName) in the last folder of
// folderKind and asks with the save dialog of fileKind, owned by the main
// window; remembers the folder. The chosen path, or "" when cancelled.
std::string csvAskFile(const char* name, int fileKind, int folderKind);

// The CSV exports' file (see base/files/replacingfile.h) under the names
// the exports use.
class CsvFile : private ReplacingFile {
  public:
    // Creates the file for path; mode 0 writes the text as it is, 1 in the
    // OEM code page. true when it was created; false after the error box
    // (text 23552 with the path).
    bool Open(const std::string& path, int mode) { return open(path, mode); }
    bool IsOpen() const { return isOpen(); }
    // Writes the text and CR LF; a failure is remembered for Close.
    void WriteLine(const char* text) { line(text ? text : ""); }
    // Puts the complete file in place: true; false after the error box
    // (when writes were cut, as on a full disk, text 23569 if an older file
    // of the name stays as it was, else 23559), and nothing of the export is
    // left.
    [[nodiscard]] bool Close() { return close(); }
};
