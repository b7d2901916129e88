// Meet folders as files (data/meet/meetfiles.h).
#include "data/meet/meetfiles.h"

#include "base/appstate.h"
#include "base/container/container.h"
#include "base/files/files.h"
#include "base/files/hostfs.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/restext.h"
#include "base/text/text.h"
#include "data/cache/cache.h"
#include "data/events/eventlist.h"
#include "data/meet/meetopen.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qrymeet.h"
#include "data/queries/qrysplits.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/runtables.h"
#include "db/upgrade.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The files of a meet that the exchange file replaces. Its tables are
// replaced whole, so what a rewrite of the old tables left to be finished
// at the next opening (its new files) goes with them: finished over the
// new tables it would bring old ones back. (A run's list is finished
// before the read begins.)
constexpr char kExchangePatterns[] = "*.dbf;*.dbt;*.ini";
constexpr char kReplacedPatterns[] = "*.dbf;*.dbt;*.mdx;*.ini;*.dbn;*.dtn;*.dbr;*.dtr";

// A string-table text.
std::string resText(int id)
{
    char text[256] = "";
    resLoadString(id, text, sizeof text);
    return text;
}

std::string meetFolderText()
{
    const AppTextBlock* t = appText();
    return t ? t->meetFolder : "";
}

// The person, club, event and split caches, released before tables are
// rewritten or packed.
void releaseCaches()
{
    personRelease();
    clubRelease();
    evlRelease();
    qryFreeSplitCache();
}

// A name beside path that does not exist yet: path + suffix + a number.
std::string freeSibling(const std::string& path, const char* suffix)
{
    for (int i = 0; i < 1000; ++i) {
        const std::string name = path + suffix + std::to_string(i);
        if (!pathExists(name.c_str()))
            return name;
    }
    return std::string();
}

// Marks of the folders beside a meet that only live while an operation
// runs: a restore unpacks into "<new meet>.~rs" and renames it when
// complete; an exchange read unpacks into "<meet>.~inN".
constexpr char kRestoreMark[] = ".~rs";
constexpr char kExchangeMark[] = ".~in";
// The list of the new files that earlier versions wrote into an exchange
// read's folder while its files moved (the read now lists its files in the
// meet's run list).
constexpr char kOldSwapList[] = "~swap.lst";
// Beside the meet while an archive is written: the name ("<archive>.~N")
// under which the container writes it until it is complete, so that the
// next opening removes what a stop left there, wherever the operator
// chose to put the archive.
constexpr char kArchiveNote[] = ".~car";

// Whether a folder name is the mark followed by digits only or nothing.
bool isStagingName(const std::string& name, const char* mark)
{
    const size_t at = name.rfind(mark);
    if (at == std::string::npos || at == 0)
        return false;
    for (size_t i = at + std::strlen(mark); i < name.size(); ++i)
        if (name[i] < '0' || name[i] > '9')
            return false;
    return true;
}

// Removes a folder with its files and sub-folders; what cannot go stays
// for the next opening.
void removeFolder(const std::string& folder)
{
    (void)pathRemoveTree(folder.c_str());
}

// Copies a file byte for byte; false when it could not be copied (the
// target is then removed).
bool copyFile(const std::string& from, const std::string& to)
{
    const int in = fileOpenRead(from.c_str());
    if (in < 0)
        return false;
    const int out = fileOpenOrCreate(to.c_str(), kFileCreate);
    bool ok = out >= 0;
    std::vector<char> buffer(65536);
    while (ok) {
        const int32_t n = fileRead(in, buffer.data(), static_cast<int32_t>(buffer.size()));
        if (n <= 0) {
            ok = n == 0;
            break;
        }
        ok = fileWrite(out, buffer.data(), n) == n;
    }
    (void)fileClose(in); // read only
    ok = fileClose(out) == 0 && ok;
    if (!ok)
        fileDelete(to.c_str());
    return ok;
}

// The file names of a folder that match the patterns.
std::vector<std::string> filesOf(const std::string& folder, const char* patterns)
{
    std::vector<std::string> names;
    std::string list = patterns;
    size_t start = 0;
    while (start <= list.size()) {
        size_t end = list.find(';', start);
        if (end == std::string::npos)
            end = list.size();
        const std::string pattern = folder + "\\" + list.substr(start, end - start);
        FileFindRecord r;
        for (int more = fileEnumerate(kEnumFirst, pattern.c_str(), &r); more == 1;
             more = fileEnumerate(kEnumNext, nullptr, &r))
            if (r.name[0])
                names.push_back(r.name);
        start = end + 1;
    }
    return names;
}

// The last run of four digits of a text as a year; 0 when none.
int yearOf(const char* text)
{
    int year = 0;
    for (size_t i = 0; text[i]; ++i) {
        size_t n = 0;
        while (text[i + n] >= '0' && text[i + n] <= '9')
            ++n;
        if (n == 4)
            year = std::atoi(std::string(text + i, 4).c_str());
        if (n > 0)
            i += n - 1;
    }
    return year;
}

} // namespace

void appSetDatabaseFolder(const char* folder)
{
    // Not kept, the next start opens the meet it knew before.
    (void)regSetSettingText("DatabaseFolder", folder ? folder : "");
}

bool meetFolderForName(const char* parent, const char* shortName, std::string* folder)
{
    folder->clear();
    std::string name = strBlankTrimmed(shortName);
    if (name.empty())
        return false;
    fileSanitizeName(name.data());
    std::string base = parent ? parent : "";
    while (base.size() > 1 && base.back() == '\\')
        base.pop_back();
    *folder = base.empty() ? name : base + "\\" + name;
    return true;
}

int meetCreateNew(const char* parent, const char* shortName, const char* title, std::string* folder)
{
    if (!meetFolderForName(parent, shortName, folder)) {
        msgBoxFormat(MSGF_ERROR, IDS_MEET_NAME_UNUSABLE, 0, shortName ? shortName : "");
        return 0;
    }
    if (pathExists(folder->c_str())) {
        msgBoxFormat(MSGF_ERROR, IDS_MEET_FOLDER_EXISTS, 0, folder->c_str());
        return 0;
    }
    pathCreateDirs(folder->c_str());
    if (fileHasAttributes(folder->c_str(), kAttrDirectory) != 1) {
        msgBoxFormat(MSGF_INFO, IDS_23551, 0, folder->c_str());
        return 0;
    }
    if (meetHoldFolder(folder->c_str()) != 1)
        return 0; // another program made it at the same time and holds it
    appSetDatabaseFolder(folder->c_str());
    dbSetDataFolder(folder->c_str());
    evlSetDataFolder(folder->c_str());
    std::string text = strBlankTrimmed(title);
    if (text.empty()) {
        const size_t cut = folder->find_last_of('\\');
        text = resText(IDS_MEET_NEW_TITLE) +
               (cut == std::string::npos ? *folder : folder->substr(cut + 1));
    }
    if (text.size() > static_cast<size_t>(kMeetTitleMax))
        text.resize(kMeetTitleMax);
    // A title that cannot be stored is told by the engine's box; the meet
    // data dialog that follows the new meet asks for it again.
    (void)meetSetBase(-1, MB_TITLE1, text.c_str(), static_cast<int>(text.size()), 0);
    return 1;
}

int meetListMeets(const char* parent, std::vector<std::string>* entries)
{
    entries->clear();
    std::string base = parent ? parent : "";
    while (base.size() > 1 && base.back() == '\\')
        base.pop_back();
    std::vector<std::string> subs;
    pathListFolders(base.c_str(), &subs);
    for (const std::string& sub : subs) {
        if (sub.empty() || sub == "..")
            continue;
        const std::string folder = base + "\\" + sub;
        // A restore that was stopped: never a meet, and in the way of the
        // next restore of that name. Exchange reads are finished or
        // dropped when their meet opens (meetRemoveLeftovers).
        if (isStagingName(sub, kRestoreMark)) {
            removeFolder(folder);
            continue;
        }
        if (isStagingName(sub, kExchangeMark))
            continue;
        // A folder without wkbase is no meet: nothing is created in it.
        if (fileExists((folder + "\\wkbase.dbf").c_str()) != 1)
            continue;
        dbSetDataFolder(folder.c_str());
        // The meet closed for its run's list reads no table until its
        // opening finishes the list: listed, so that it can be chosen.
        if (dbMeetClosedForList()) {
            entries->push_back(sub + "\t" + resText(IDS_MEET_WAITING));
            continue;
        }
        char title[96] = "";
        if (meetGetBase(-1, MB_TITLE1, title, sizeof title, nullptr, nullptr, nullptr) == 0 &&
            title[0] != 0)
            entries->push_back(sub + "\t" + title);
    }
    const std::string open = meetFolderText();
    dbSetDataFolder(open.empty() ? nullptr : open.c_str());
    return static_cast<int>(entries->size());
}

std::string meetListedFolder(const char* parent, const char* entry)
{
    std::string folder = parent ? parent : "";
    while (folder.size() > 1 && folder.back() == '\\')
        folder.pop_back();
    std::string name = entry ? entry : "";
    const size_t tab = name.find('\t');
    if (tab != std::string::npos)
        name.resize(tab);
    return folder + "\\" + name;
}

int meetRestoreArchive(const char* archive, const char* folder, PackProgress* progress)
{
    if (folder == nullptr || folder[0] == 0 || pathExists(folder)) {
        msgBoxFormat(MSGF_ERROR, IDS_MEET_FOLDER_EXISTS, 0, folder ? folder : "");
        return 0;
    }
    // Unpacked under a name that the meet list ignores, the folder gets its
    // name only when complete: a stopped restore never shows as a meet.
    const std::string staging = std::string(folder) + kRestoreMark;
    if (pathExists(staging.c_str()))
        removeFolder(staging);
    pathCreateDirs(staging.c_str());
    if (packExtractContainer(progress, archive, staging.c_str(), "",
                             resText(IDS_MEET_RESTORE_CAPTION).c_str()) < 0) {
        removeFolder(staging);
        return 0;
    }
    if (fileMove(staging.c_str(), folder, nullptr) != 1) {
        msgBoxFormat(MSGF_INFO, IDS_23551, 0, folder);
        removeFolder(staging);
        return 0;
    }
    appSetDatabaseFolder(folder);
    meetSetLoadAtStart(1);
    dbSetDataFolder(folder);
    return 1;
}

int meetConvertRestored()
{
    if (appShiftHeld())
        return 1;
    releaseCaches();
    fileDeleteMatching("*.mdx", meetFolderText().c_str());
    return dbUpgradeAllTables(); // a table that failed is reported by the table layer
}

std::string meetArchiveName()
{
    char folder[256] = "";
    meetGetDatabaseFolder(folder, sizeof folder);
    if (pathElement(folder, -1) == 0)
        return std::string();
    return std::string(folder) + ".car";
}

int meetArchive(const char* archive, PackProgress* progress)
{
    const std::string meet = meetFolderText();
    // A meet closed for its run's list is touched by its opening only.
    if (meet.empty() || archive == nullptr || archive[0] == 0 || dbMeetClosedForList())
        return 0;
    // The lists' scratch tables (no event key) are not packed; one that
    // stays is only packed along.
    (void)dbDeleteTableFiles(TBL_WR, nullptr);
    (void)dbDeleteTableFiles(TBL_WP, nullptr);
    releaseCaches();
    fileDeleteMatching("*.mdx", meet.c_str());
    (void)meetRemoveLeftovers(meet.c_str()); // never packed
    // The container writes under the first free "<archive>.~N": noted
    // before it begins, the note goes when it ends.
    const std::string note = meet + kArchiveNote;
    const std::string temp = freeSibling(archive, ".~");
    bool noted = false;
    if (!temp.empty()) {
        const int h = fileOpenOrCreate(note.c_str(), kFileCreate);
        noted = h >= 0 && fileWriteLine(0, h, temp.c_str()) > 0 && fileFlush(h) == 1;
        noted = h >= 0 && fileClose(h) == 0 && noted;
    }
    const int written = packWriteContainer(progress, archive, meet.c_str(), "", "*.*",
                                           resText(IDS_MEET_ARCHIVE_CAPTION).c_str()) >= 0
                            ? 1
                            : 0;
    // A note left behind names a working file that no longer exists after a
    // finished archive: the next opening removes the note and nothing else.
    if (noted || fileExists(note.c_str()) == 1)
        (void)fileDelete(note.c_str());
    return written;
}

int meetWriteExchangeFile(PackProgress* progress)
{
    const std::string meet = meetFolderText();
    char path[300] = "";
    pathCertificateArchive(path, sizeof path);
    if (meet.empty() || path[0] == 0 || dbMeetClosedForList())
        return 0;
    // The lists' scratch tables (no event key) are not packed; one that
    // stays is only packed along.
    (void)dbDeleteTableFiles(TBL_WR, nullptr);
    (void)dbDeleteTableFiles(TBL_WP, nullptr);
    (void)meetRemoveLeftovers(meet.c_str()); // never packed
    return packWriteContainer(progress, path, meet.c_str(), "", kExchangePatterns,
                              resText(IDS_MEET_EXCHANGE_WRITE_CAPTION).c_str()) >= 0
               ? 1
               : 0;
}

namespace {

// Copies the meet's own files that the exchange file must not replace into
// the unpacked folder: wkbase, prt_set.ini when the meet has one, urksel
// and urkdef when it has urkdef. A table is taken with its memo file, and a
// memo file of the exchange file that the meet's table lacks goes. False
// when a file could not be copied.
bool keepLocalFiles(const std::string& meet, const std::string& incoming)
{
    std::vector<std::string> kept = {"wkbase"};
    if (fileExists((meet + "\\urkdef.dbf").c_str()) == 1) {
        kept.push_back("urksel");
        kept.push_back("urkdef");
    }
    for (const std::string& table : kept) {
        const std::string dbf = meet + "\\" + table + ".dbf";
        // Without a table of its own the meet takes the exchange file's.
        if (fileExists(dbf.c_str()) != 1)
            continue;
        for (const char* ext : {".dbf", ".dbt"}) {
            const std::string from = meet + "\\" + table + ext;
            const std::string to = incoming + "\\" + table + ext;
            if (fileExists(from.c_str()) == 1) {
                if (!copyFile(from, to))
                    return false;
            } else if (fileExists(to.c_str()) == 1 && fileDelete(to.c_str()) != 1) {
                return false;
            }
        }
    }
    const std::string ini = meet + "\\prt_set.ini";
    return fileExists(ini.c_str()) != 1 || copyFile(ini, incoming + "\\prt_set.ini");
}

// Lets the unpacked files take the places of the meet's "*.dbf", "*.dbt",
// "*.mdx" and "*.ini" (and of what a run or rewrite of the old tables left
// to be finished) as one run of the table layer, which a stop leaves before
// or after. True when done; false when told (the meet as it was, or closed
// until its opening finishes the read).
bool swapInFiles(const std::string& meet, const std::string& incoming)
{
    // What a run of the old tables left to be finished is finished first,
    // so that the files it puts in place are replaced too.
    (void)dbDropRunTables();
    if (dbMeetClosedForList())
        return false; // told: the meet stays as it is until its opening
    const size_t cut = incoming.find_last_of('\\');
    return dbRunTablesSwap(cut == std::string::npos ? incoming : incoming.substr(cut + 1),
                           filesOf(meet, kReplacedPatterns), filesOf(incoming, "*.*"));
}

// An exchange read that an earlier version stopped while its files moved
// (its folder holds "~swap.lst", written in place and so perhaps cut
// short, with the names of the new files): nothing tells whether its list
// is whole, so it is taken back rather than finished on its word. A new
// file that the list names and that left the read's folder for the meet
// goes again (the exchange file still holds it), and each old file that
// stepped aside returns; nothing else of the meet goes. True when every
// old file is back; otherwise the folder is kept for the next opening.
bool takeBackOldSwap(const std::string& meet, const std::string& incoming)
{
    const std::string aside = incoming + "\\~alt";
    const std::vector<std::string> stepped = filesOf(aside, "*.*");
    // The names rest on a read that ended cleanly, its close included: a
    // list read in part would leave new files in the meet. Unread, nothing
    // moves and the folder stays for the next opening.
    std::string text;
    const int h = fileOpenRead((incoming + "\\" + kOldSwapList).c_str());
    if (h < 0)
        return false;
    char chunk[4096];
    int32_t n = 0;
    while (text.size() < (1u << 20) && (n = fileRead(h, chunk, sizeof chunk)) > 0)
        text.append(chunk, static_cast<size_t>(n));
    if (fileClose(h) != 0 || n < 0)
        return false;
    bool ok = true;
    bool changed = !stepped.empty();
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos)
            end = text.size();
        std::string name = text.substr(at, end - at);
        at = end + 1;
        if (!name.empty() && name.back() == '\r')
            name.pop_back();
        // An old file of its name returns below, in its place.
        if (name.empty() || !packIsPlainFileName(name.c_str()) ||
            fileExists((aside + "\\" + name).c_str()) == 1 ||
            fileExists((incoming + "\\" + name).c_str()) == 1)
            continue;
        const std::string moved = meet + "\\" + name;
        if (fileExists(moved.c_str()) == 1) {
            ok = fileDelete(moved.c_str()) == 1 && ok;
            changed = true;
        }
    }
    for (const std::string& name : stepped) {
        const std::string at = meet + "\\" + name;
        if (fileExists(at.c_str()) == 1 && fileDelete(at.c_str()) != 1) {
            ok = false;
            continue;
        }
        ok = fileMove((aside + "\\" + name).c_str(), at.c_str(), nullptr) == 1 && ok;
    }
    if (ok && changed)
        msgBoxFormat(MSGF_INFO, IDS_MEET_OLD_READ_TAKEN_BACK, 0, meet.c_str());
    return ok;
}

} // namespace

int meetRemoveLeftovers(const char* folder)
{
    if (folder == nullptr || folder[0] == 0)
        return 0;
    FolderEntries files(folder);
    return meetRemoveLeftovers(folder, &files);
}

int meetRemoveLeftovers(const char* folder, FolderEntries* files)
{
    std::string meet = folder ? folder : "";
    while (meet.size() > 1 && meet.back() == '\\')
        meet.pop_back();
    if (meet.empty() || files == nullptr)
        return 0;
    int removed = 0;
    // Tables of stopped rewrites and conversions, and a run's list: an
    // exchange read that had begun is finished by it, before the folders
    // beside are looked at.
    const std::string open = dbDataFolder();
    dbSetDataFolder(meet.c_str());
    removed += dbRemoveLeftovers(files);
    const bool closed = dbMeetClosedForList();
    dbSetDataFolder(open.empty() ? nullptr : open.c_str());
    // Exchange reads beside the meet that no list names (any that one
    // named is finished now): dropped. While the meet's list waits they
    // stay, one of them may hold files it names.
    const size_t cut = meet.find_last_of('\\');
    std::string parent = cut == std::string::npos ? std::string(".") : meet.substr(0, cut + 1);
    if (parent.size() > 1 && parent.back() == '\\' && parent[parent.size() - 2] != ':')
        parent.pop_back();
    const std::string name = cut == std::string::npos ? meet : meet.substr(cut + 1);
    FolderEntries beside(parent.c_str());
    bool swapped = false;
    for (const std::string& sub : closed ? std::vector<std::string>() : beside.folders()) {
        if (sub.size() <= name.size() || sub.rfind(kExchangeMark) != name.size() ||
            strCompareNoCase(sub.c_str(), name.c_str(), static_cast<int>(name.size())) != 0 ||
            !isStagingName(sub, kExchangeMark))
            continue;
        const std::string incoming = (parent.back() == '\\' ? parent : parent + "\\") + sub;
        if (fileExists((incoming + "\\" + kOldSwapList).c_str()) == 1) {
            swapped = true;
            if (!takeBackOldSwap(meet, incoming))
                continue; // kept: it may hold the only copy of some tables
        }
        removeFolder(incoming);
        ++removed;
    }
    if (swapped)
        files->relist(); // the read's files took their places in the meet
    if (closed)
        return removed;
    const std::string ini = meet + "\\prt_set.ini";
    // A failure leaves both files for the next open.
    if (fileRecoverReplace(ini.c_str()) == 1)
        files->relist();
    removed += files->deleteName("prt_set.ini.new");
    for (int i = 0; i < 10; ++i) {
        removed += files->deleteName(("prt_set.ini.~" + std::to_string(i)).c_str());
        removed += beside.deleteName((name + ".car.~" + std::to_string(i)).c_str());
    }
    // An archive under a chosen name that was being written: only the file
    // that the note names, which did not exist before the archive began.
    const std::string note = meet + kArchiveNote;
    const int h = beside.holds((name + kArchiveNote).c_str()) ? fileOpenRead(note.c_str()) : -1;
    if (h >= 0) {
        char temp[300] = "";
        const bool read = fileReadLine(temp, sizeof temp, h) > 0;
        (void)fileClose(h); // read only
        const char* mark = read ? std::strrchr(temp, '~') : nullptr;
        bool numbered = mark != nullptr && mark > temp && mark[-1] == '.' && mark[1] != 0;
        for (const char* p = mark ? mark + 1 : ""; numbered && *p; ++p)
            numbered = *p >= '0' && *p <= '9';
        if (numbered)
            removed += fileDelete(temp);
        (void)fileDelete(note.c_str()); // tried again at the next opening
    }
    return removed;
}

int meetReadExchangeFile(PackProgress* progress)
{
    if (dbMeetClosedForList())
        return 0; // its opening comes first
    char path[300] = "";
    pathCertificateArchive(path, sizeof path);
    if (fileExists(path) != 1) {
        msgBoxFormat(MSGF_INFO, IDS_MEET_NO_EXCHANGE_FILE, 0, path);
        return 0;
    }
    if (msgBox(MSGF_QUESTION, IDS_MEET_READ_EXCHANGE, appState.mainWindow) != 1 ||
        msgBox(MSGF_QUESTION, IDS_MEET_READ_EXCHANGE_AGAIN, appState.mainWindow) != 1)
        return 0;
    const std::string meet = meetFolderText();
    if (meet.empty())
        return 0;
    // The file is unpacked beside the meet first: a damaged one changes
    // nothing of it.
    const std::string incoming = freeSibling(meet, ".~in");
    if (incoming.empty() || pathMakeDir(incoming.c_str()) != 1) {
        msgBoxFormat(MSGF_INFO, IDS_23551, 0, incoming.c_str());
        return 0;
    }
    bool ok = packExtractContainer(progress, path, incoming.c_str(), "",
                                   resText(IDS_MEET_EXCHANGE_READ_CAPTION).c_str()) >= 0;
    if (ok && !keepLocalFiles(meet, incoming)) {
        msgBoxFormat(MSGF_INFO, IDS_MEET_FILE_NOT_WRITTEN, 0, incoming.c_str());
        ok = false;
    }
    if (ok) {
        releaseCaches();
        cacheReleaseAll();
        ok = swapInFiles(meet, incoming);
    }
    // A read whose list waits keeps its folder for the opening that
    // finishes it.
    if (!dbMeetClosedForList())
        removeFolder(incoming);
    return ok ? 1 : 0;
}

int meetCompressFiles(PackProgress* progress)
{
    const std::string meet = meetFolderText();
    if (dbMeetClosedForList())
        return 1; // nothing reorganised: its opening comes first
    auto report = [&](int percent) {
        if (progress)
            progress->packProgress(percent);
    };
    report(10);
    releaseCaches();
    fileDeleteMatching("*.mdx", meet.c_str());
    // Tables that cannot be converted are listed in the engine's box and
    // stay as they were; the rest are reorganised all the same, and the
    // answer does not tell success.
    int failed = dbUpgradeAllTables() == 1 ? 0 : 1;
    struct Step {
        int percent;
        int code;
        int sortField; // 0: unsorted
    };
    static const Step kSteps[] = {
        {20, TBL_WKDEF, 1},    {30, TBL_WKAK, 0},     {40, TBL_WKKARI, 1},
        {60, TBL_WKVEREIN, 2}, {75, TBL_WKPERSON, 2}, {90, TBL_WKMELD, 2},
    };
    for (const Step& step : kSteps) {
        report(step.percent);
        if (dbTableExists(step.code, nullptr) != 1)
            continue;
        const int r = dbReorganizeTable(step.code, nullptr, 0, step.sortField ? 1 : 0,
                                        step.sortField ? &step.sortField : nullptr);
        if (r != 0)
            ++failed;
    }
    return failed;
}

int meetDropOutdatedFinaTable()
{
    if (appState.competitionType != 1 || dbMeetClosedForList())
        return 0;
    // Sessions that stand but cannot be read give no year: the table is
    // not dropped on the ground of a meet without one.
    if (dbTableUnreadable(TBL_WKABS, nullptr) == 1)
        return 0;
    // The last session record's year.
    int year = 0;
    char date[kQrySessionDateSize] = "";
    for (int32_t n = 1; qrySessionTimes(-1, n, date, nullptr, nullptr, nullptr, nullptr) == 1; ++n)
        year = yearOf(date);
    char cutoff[24] = "2017-08-31";
    if (year > 1)
        std::snprintf(cutoff, sizeof cutoff, "%04d-08-31", year - 1);
    char tableDate[96] = "";
    meetGetText(MS_FINA_SC_DATE, 'T', tableDate, sizeof tableDate);
    if (tableDate[0] != 0 && std::strcmp(tableDate, cutoff) >= 0)
        return 0;
    return fileDeleteMatching("PKT_FINS.DBF", meetFolderText().c_str()) > 0 ? 1 : 0;
}
