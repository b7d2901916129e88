// A file written for another program or for the operator (exports, start
// data, heat files): written beside its place ("<path>.new") and moved in
// only when every line was written, so that a failed write never leaves a
// half-written file nor destroys the file it was to replace. A failure
// shows one message with the path, once. When writes were cut, as on a
// full disk, it names the disk and what is there now: 23569 ("... konnte
// nicht vollständig geschrieben werden; die bisherige Datei dieses Namens
// bleibt mit ihrem alten Inhalt erhalten") when an older file of the name
// stays, else 23559 ("... wurde gelöscht"). 23552 ("Die Datei '%s' kann
// nicht geschrieben werden") when the file cannot be made or put in its
// place.
#pragma once

#include <string>

class ReplacingFile {
  public:
    ReplacingFile() = default;
    ~ReplacingFile(); // an unfinished file is dropped
    ReplacingFile(const ReplacingFile&) = delete;
    ReplacingFile& operator=(const ReplacingFile&) = delete;

    // Creates the working file; mode 0 writes the text as it is, 1 in the
    // OEM code page. false after the message.
    bool open(const std::string& path, int mode);
    bool isOpen() const { return handle_ >= 0; }
    // Writes the text and CR LF; a failure is kept for close.
    void line(const std::string& text);
    // Writes the bytes as they are.
    void raw(const std::string& bytes);
    // Puts the complete file in place: true; false after the message, and
    // nothing of it is left.
    bool close();

  private:
    void drop();
    void report(int textId) const;

    std::string path_;
    int handle_ = -1;
    int mode_ = 0;
    bool failed_ = false;
};

// For a file written in its place whose writes were cut (a closing write
// that failed): deletes it and shows one message with the path, 23559 when
// it is gone, 23565 ("... ist unvollständig und konnte nicht gelöscht
// werden ...") when it stays.
void fileDropCut(const std::string& path);
