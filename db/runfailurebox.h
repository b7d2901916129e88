// The one box of a run over copies that fails (DbTableRun, the imports):
// true about what the meet holds and why (dbPlainWhy, db/plainwhy.h).
//
// User-interface thread only (the held faults are the table layer's).
#pragma once

#include "db/dbtable.h"

#include <optional>

class DbTableRun;

// One box for a run over copies that fails, true about what the meet holds
// and why. Made before the run (it holds the engine's faults from then on,
// the dropping of the copies included, and forgets an earlier full disk);
// the run commits through it. When the copies could not all take their
// places, the run itself has told the operator (the meet closes and the
// next opening finishes the run): tell() then shows nothing more.
// Otherwise tell() drops the run's copies (the caller's run stays, ended),
// so that they are gone before the operator reads that the meet is
// unchanged, and shows textId, whose one "%s" takes the cause (dbPlainWhy).
class DbRunFailureBox {
  public:
    explicit DbRunFailureBox(int textId);
    DbRunFailureBox(const DbRunFailureBox&) = delete;
    DbRunFailureBox& operator=(const DbRunFailureBox&) = delete;
    // run.commit(), noting whether a false was told by the run.
    [[nodiscard]] bool commit(DbTableRun& run);
    // The run failed: its copies are dropped unless committed, and the
    // operator told once. The run itself stays the caller's.
    void tell(std::optional<DbTableRun>& run);
    // The run failed and a step of it has told the operator why (seeding
    // that changed nothing): its copies are dropped as by tell(), and
    // nothing more is shown.
    void toldByStep(std::optional<DbTableRun>& run);

  private:
    DbErrorsHeld held_;
    int textId_;
    bool closedBefore_;
    bool toldByRun_ = false;
};
