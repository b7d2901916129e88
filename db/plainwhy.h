// Why a run of the meet's tables could not be written, in the operator's
// words: a full disk by its drive (23566), else the engine's faults that a
// DbErrorsHeld gathered, else a text that the caller gives. And the one box
// that a failed run over copies (DbTableRun, the imports) shows with it.
//
// User-interface thread only (the held faults are the table layer's).
#pragma once

#include "db/dbtable.h"

#include <optional>
#include <string>

class DbTableRun;

// The drive of the meet folder as the operator knows it: "C:", or the
// share of a network path ("\\server\share"); the folder itself when it
// has neither.
std::string dbMeetDrive();

// The cause of the failure just met: the file system's note of a full disk
// (DbfVfs::takeDiskFull) and the faults held (DbErrorsHeld::take) are taken
// and so forgotten; fallbackTextId is the text when neither tells one.
std::string dbPlainWhy(int fallbackTextId);

// One box for a run over copies that fails, true about what the meet holds
// and why. Made before the run (it holds the engine's faults from then on,
// the dropping of the copies included, and forgets an earlier full disk);
// the run commits through it. When the copies could not all take their
// places, the run itself has told the operator (the meet closes and the
// next opening finishes the run): tell() then shows nothing more.
// Otherwise tell() drops the run, so that its copies are gone before the
// operator reads that the meet is unchanged, and shows textId, whose one
// "%s" takes the cause (dbPlainWhy).
class DbRunFailureBox {
  public:
    explicit DbRunFailureBox(int textId);
    DbRunFailureBox(const DbRunFailureBox&) = delete;
    DbRunFailureBox& operator=(const DbRunFailureBox&) = delete;
    // run.commit(), noting whether a false was told by the run.
    [[nodiscard]] bool commit(DbTableRun& run);
    // The run failed: it is dropped unless committed, and the operator
    // told once.
    void tell(std::optional<DbTableRun>& run);

  private:
    DbErrorsHeld held_;
    int textId_;
    bool closedBefore_;
    bool toldByRun_ = false;
};
