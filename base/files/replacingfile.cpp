// Files written beside their place and moved in. See replacingfile.h.
#include "base/files/replacingfile.h"

#include "base/files/files.h"
#include "base/seams/uiservices.h"
#include "resources/string_ids.h"

namespace {

constexpr int kTextCannotWrite = IDS_23552; // "Die Datei '%s' kann nicht geschrieben werden"
// "Die Datei '%s' konnte nicht vollständig geschrieben werden und wurde
// gelöscht.\rIst auf dem Datenträger genug Platz frei?"
constexpr int kTextCutRemoved = IDS_23559;

} // namespace

ReplacingFile::~ReplacingFile()
{
    drop();
}

void ReplacingFile::drop()
{
    if (handle_ < 0)
        return;
    (void)fileClose(handle_);
    handle_ = -1;
    (void)fileDelete((path_ + ".new").c_str());
}

void ReplacingFile::report(int textId) const
{
    (void)msgBoxFormat(MSGF_ERROR, textId, 0, path_.c_str());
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
    (void)fileDelete(temporary.c_str());
    // Writes that were cut (a full disk) name the disk, as the list exports
    // do; a complete file that cannot be put in place cannot be written.
    report(written && closed ? kTextCannotWrite : kTextCutRemoved);
    return false;
}
