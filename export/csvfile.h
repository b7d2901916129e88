// The files of the CSV exports: the name proposed through the save dialog,
// and a file that is written beside its place ("<path>.new") and moved in
// only when every line was written, so that a failed export never leaves a
// half-written file nor destroys the file it was to replace.
#pragma once

#include <string>

// Folder kinds of the CSV exports (pathLastFolder).
enum : int { CSV_FOLDER_CERTIFICATES = 4, CSV_FOLDER_EXPORT = 5 };

// Proposes name (through fileMeetPrefixedName) in the last folder of
// folderKind and asks with the save dialog of fileKind, owned by the main
// window; remembers the folder. The chosen path, or "" when cancelled.
std::string csvAskFile(const char* name, int fileKind, int folderKind);

class CsvFile {
  public:
    CsvFile() = default;
    ~CsvFile(); // an unfinished file is dropped
    CsvFile(const CsvFile&) = delete;
    CsvFile& operator=(const CsvFile&) = delete;

    // Creates the file for path; mode 0 writes the text as it is, 1 in the
    // OEM code page. true when it was created; false after the error box
    // (text 23552 with the path).
    bool Open(const std::string& path, int mode);
    bool IsOpen() const { return handle_ >= 0; }
    // Writes the text and CR LF; a failure is remembered for Close.
    void WriteLine(const char* text);
    // Puts the complete file in place: true; false after the error box, and
    // nothing of the export is left.
    bool Close();

  private:
    void Drop();

    std::string path_;
    int handle_ = -1;
    int mode_ = 0;
    bool failed_ = false;
};
