// Files written beside their place and moved in. See replacingfile.h.
#include "base/files/replacingfile.h"

#include "base/files/files.h"
#include "base/seams/uiservices.h"
#include "resources/string_names.h"

namespace {

constexpr int kTextCannotWrite = IDS_23552; // "Die Datei '%s' kann nicht geschrieben werden"
// "Die Datei '%s' konnte nicht vollständig geschrieben werden und wurde
// gelöscht.\rIst auf dem Datenträger genug Platz frei?"
constexpr int kTextCutRemoved = IDS_23559;
// "Die Datei '%s' konnte nicht vollständig geschrieben werden und ist
// unvollständig; sie konnte nicht gelöscht werden. ..."
constexpr int kTextCutKept = IDS_FILE_CUT_KEPT;
// "Die Datei '%s' konnte nicht vollständig geschrieben werden; die bisherige
// Datei dieses Namens bleibt mit ihrem alten Inhalt erhalten. ..."
constexpr int kTextCutOldKept = IDS_FILE_CUT_OLD_KEPT;

} // namespace

ReplacingFile::~ReplacingFile()
{
    drop();
}

void ReplacingFile::drop()
{
    if (handle_ < 0)
        return;
    // Only the working file beside the place is dropped: nothing the
    // operator sees depends on its close, and a file left there is
    // replaced by the next open.
    (void)fileClose(handle_);
    handle_ = -1;
    (void)fileDelete((path_ + ".new").c_str());
}

void ReplacingFile::report(int textId) const
{
    msgBoxFormat(MSGF_ERROR, textId, 0, path_.c_str());
}

bool ReplacingFile::open(const std::string& path, int mode)
{
    drop();
    path_ = path;
    mode_ = mode;
    failed_ = false;
    handle_ = fileOpenOrCreate((path + ".new").c_str(), kFileCreate);
    if (handle_ < 0) {
        report(kTextCannotWrite);
        return false;
    }
    return true;
}

void ReplacingFile::line(const std::string& text)
{
    if (handle_ < 0 || failed_)
        return;
    if (fileWriteLine(mode_, handle_, text.c_str()) < 0)
        failed_ = true;
}

void ReplacingFile::raw(const std::string& bytes)
{
    if (handle_ < 0 || failed_ || bytes.empty())
        return;
    if (fileWrite(handle_, bytes.data(), static_cast<int32_t>(bytes.size())) !=
        static_cast<int32_t>(bytes.size()))
        failed_ = true;
}

bool ReplacingFile::close()
{
    if (handle_ < 0)
        return false;
    const bool written = !failed_ && fileFlush(handle_) == 1;
    const bool closed = fileClose(handle_) == 0;
    handle_ = -1;
    const std::string temporary = path_ + ".new";
    if (written && closed && fileMove(temporary.c_str(), path_.c_str(), nullptr) == 1)
        return true;
    // The file in place is untouched; a working file that stays beside it
    // is replaced by the next open.
    (void)fileDelete(temporary.c_str());
    // Writes that were cut (a full disk) name the disk, as the list exports
    // do, and say whether an older file of the name is still there; a
    // complete file that cannot be put in place cannot be written.
    if (written && closed)
        report(kTextCannotWrite);
    else
        report(fileExists(path_.c_str()) == 1 ? kTextCutOldKept : kTextCutRemoved);
    return false;
}

void fileDropCut(const std::string& path)
{
    msgBoxFormat(MSGF_ERROR, fileDelete(path.c_str()) == 1 ? kTextCutRemoved : kTextCutKept, 0,
                 path.c_str());
}
