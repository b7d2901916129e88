// The CSV export files: asked for, written beside their place, moved in.
#include "export/csvfile.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"

namespace {

constexpr int kTextCannotWrite = 23552; // "Die Datei '%s' kann nicht geschrieben werden"

} // namespace

std::string csvAskFile(const char* name, int fileKind, int folderKind)
{
    // The buffer carries the proposed name into the dialog and the chosen path out of it.
    char path[260] = "";
    if (fileMeetPrefixedName(path, sizeof path, "%s", name) <= 0)
        return "";
    char folder[260] = "";
    (void)pathLastFolder(folderKind, folder, sizeof folder);
    if (!appAskSaveFile(appState.mainWindow, fileKind, path, sizeof path,
                        folder[0] ? folder : nullptr))
        return "";
    (void)pathRememberFolder(folderKind, path, 1);
    return path;
}

CsvFile::~CsvFile()
{
    Drop();
}

void CsvFile::Drop()
{
    // A negative handle means that nothing is pending. After Close this is the case, so the
    // destructor leaves the finished file alone.
    if (handle_ < 0)
        return;
    (void)fileClose(handle_);
    handle_ = -1;
    (void)fileDelete((path_ + ".new").c_str());
}

bool CsvFile::Open(const std::string& path, int mode)
{
    // An unfinished file has to be dropped before path_ changes, because Drop derives the name of
    // the temporary file from it.
    Drop();
    path_ = path;
    mode_ = mode;
    failed_ = false;
    handle_ = fileOpenOrCreate((path + ".new").c_str(), kFileCreate);
    if (handle_ < 0) {
        (void)msgBoxFormat(MSGF_ERROR, kTextCannotWrite, 0, path.c_str());
        return false;
    }
    return true;
}

void CsvFile::WriteLine(const char* text)
{
    // After the first failure further lines are ignored, and Close then discards the file.
    if (handle_ < 0 || failed_)
        return;
    if (fileWriteLine(mode_, handle_, text) < 0)
        failed_ = true;
}

bool CsvFile::Close()
{
    if (handle_ < 0)
        return false;
    // Closing is a statement of its own so that the handle is released even when a write or the
    // flush failed. The move follows only after both succeeded; until then the file at the target
    // path is untouched.
    const bool written = !failed_ && fileFlush(handle_) == 1;
    const bool closed = fileClose(handle_) == 0;
    handle_ = -1;
    const std::string temporary = path_ + ".new";
    if (written && closed && fileMove(temporary.c_str(), path_.c_str(), nullptr) == 1)
        return true;
    (void)fileDelete(temporary.c_str());
    (void)msgBoxFormat(MSGF_ERROR, kTextCannotWrite, 0, path_.c_str());
    return false;
}
