// The cause of a failed write of the meet's tables in plain words. See
// plainwhy.h.
#include "db/plainwhy.h"

#include "db/dbf/dbffile.h"

#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "db/dbtable.h"
#include "db/runtables.h"
#include "db/upgradeint.h"

namespace {

enum : int {
    IDS_WHY_DISK_FULL = 23566,       // "%s" the drive
    IDS_WHY_FOLDER_REPLACED = 23020, // the meet folder was renamed or replaced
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
    if (dbTakeFolderReplaced()) {
        (void)dbFileSystem()->takeDiskFull(); // the run stopped before its first write
        resGetText(text, IDS_WHY_FOLDER_REPLACED);
    } else if (dbFileSystem()->takeDiskFull())
        resFormat(text, sizeof text, IDS_WHY_DISK_FULL, dbMeetDrive().c_str());
    else if (held.empty())
        resGetText(text, fallbackTextId);
    return text[0] != 0 ? std::string(text) : held;
}
