// The one box of a failed run over copies. See runfailurebox.h.
#include "db/runfailurebox.h"

#include "db/dbf/dbffile.h"

#include "base/seams/uiservices.h"
#include "db/plainwhy.h"
#include "db/runtables.h"
#include "db/upgradeint.h"

DbRunFailureBox::DbRunFailureBox(int textId) : textId_(textId), closedBefore_(dbMeetClosedForList())
{
    (void)dbFileSystem()->takeDiskFull(); // only the faults of this run count
}

bool DbRunFailureBox::commit(DbTableRun& run)
{
    const bool committed = run.commit();
    toldByRun_ = !committed && !closedBefore_ && dbMeetClosedForList();
    return committed;
}

void DbRunFailureBox::tell(std::optional<DbTableRun>& run)
{
    if (run)
        run->drop();
    if (toldByRun_) {
        (void)DbErrorsHeld::take(); // told with the run's tables
        (void)dbFileSystem()->takeDiskFull();
        return;
    }
    const std::string why = dbPlainWhy();
    msgBoxFormat(MSGF_ERROR, textId_, 0, why.c_str());
}

void DbRunFailureBox::toldByStep(std::optional<DbTableRun>& run)
{
    if (run)
        run->drop();
    (void)DbErrorsHeld::take(); // the step's box is the one told
    (void)dbFileSystem()->takeDiskFull();
}
