// The cause of a failed write of the meet's tables in plain words, and the
// one box of a failed run over copies. See plainwhy.h.
#include "db/plainwhy.h"

#include "db/dbf/dbffile.h"

#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "db/dbtable.h"
#include "db/runtables.h"
#include "db/upgradeint.h"

namespace {

enum : int {
    IDS_WHY_DISK_FULL = 23566,    // "%s" the drive
    IDS_WHY_NOT_WRITABLE = 23568, // no reason known
};

} // namespace

std::string dbMeetDrive()
{
    const std::string folder = dbDataFolder();
    if (folder.size() >= 2 && folder[1] == ':')
        return folder.substr(0, 2);
    if (folder.rfind("\\\\", 0) == 0) {
        const size_t share = folder.find('\\', 2);
        const size_t end = share == std::string::npos ? share : folder.find('\\', share + 1);
        return folder.substr(0, end);
    }
    return folder;
}

std::string dbPlainWhy(int fallbackTextId)
{
    char text[kResTextSize] = "";
    const std::string held = DbErrorsHeld::why();
    if (dbFileSystem()->takeDiskFull())
        resFormat(text, sizeof text, IDS_WHY_DISK_FULL, dbMeetDrive().c_str());
    else if (held.empty())
        resGetText(text, fallbackTextId);
    return text[0] != 0 ? std::string(text) : held;
}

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
    run.reset();
    if (toldByRun_) {
        (void)DbErrorsHeld::take(); // told with the run's tables
        (void)dbFileSystem()->takeDiskFull();
        return;
    }
    const std::string why = dbPlainWhy(IDS_WHY_NOT_WRITABLE);
    msgBoxFormat(MSGF_ERROR, textId_, 0, why.c_str());
}
