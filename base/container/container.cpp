// Writing and unpacking QNRV containers on files, with their messages and
// progress. See container.h; the reading of entries is in containerread.cpp.
#include "base/container/container.h"

#include "base/container/containerint.h"
#include "base/files/files.h"
#include "base/files/hostfs.h"
#include "base/container/packlzw.h"
#include "base/seams/uiservices.h"
#include "resources/string_ids.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr size_t kPatternMax = 259;
constexpr int kDirSize = 600;

// ---- Little-endian fields ----

void put16(uint8_t* p, uint32_t v)
{
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}

void put32(uint8_t* p, uint32_t v)
{
    put16(p, v);
    put16(p + 2, v >> 16);
}

// MulDiv(part, 100, whole) of the progress, rounded, kept within 0 to 100
// (an unpacked container may hold more entries than its header counts).
int percentOf(int32_t part, int32_t whole)
{
    if (whole <= 0)
        return 100;
    const int64_t p = (static_cast<int64_t>(part) * 100 + whole / 2) / whole;
    return p > 100 ? 100 : static_cast<int>(p);
}

// ---- Files as source and sink of the coder ----

// Reads a file handle through a buffer, so that the small reads of headers
// and names cost no system call each; large reads go straight to the file.
class FileSource final : public PackSource {
  public:
    explicit FileSource(int handle) : handle_(handle), buffer_(65536) {}
    int32_t read(uint8_t* data, int32_t n) override
    {
        if (n <= 0)
            return 0;
        if (pos_ == len_) {
            if (n >= static_cast<int32_t>(buffer_.size()))
                return fileRead(handle_, data, n);
            const int32_t r =
                fileRead(handle_, buffer_.data(), static_cast<int32_t>(buffer_.size()));
            if (r <= 0)
                return r;
            pos_ = 0;
            len_ = r;
        }
        const int32_t take = n < len_ - pos_ ? n : len_ - pos_;
        std::memcpy(data, buffer_.data() + pos_, static_cast<size_t>(take));
        pos_ += take;
        return take;
    }

  private:
    int handle_;
    std::vector<uint8_t> buffer_;
    int32_t pos_ = 0;
    int32_t len_ = 0;
};

class FileSink final : public PackSink {
  public:
    explicit FileSink(int handle) : handle_(handle) {}
    bool write(const uint8_t* data, int32_t n) override { return fileWrite(handle_, data, n) == n; }

  private:
    int handle_;
};

// The reason text of a fault, appended to the message that names the
// container and the entry.
int reasonText(PackFault fault)
{
    switch (fault) {
    case PackFault::Truncated: return IDS_23544;
    case PackFault::BadName: return IDS_23545;
    case PackFault::WrongSize: return IDS_23546;
    case PackFault::BadCode: return IDS_23547;
    case PackFault::FolderName: return IDS_23548;
    case PackFault::TooMany: return IDS_23549;
    case PackFault::FolderClash: return IDS_23554;
    case PackFault::TooLarge: return IDS_23555;
    case PackFault::TotalSize: return IDS_23556;
    case PackFault::NoSpace: return IDS_23557;
    default: return IDS_23550;
    }
}

// ---- Current directory and patterns ----

// Saves the current directory and brings it back at the end of the scope.
class CurrentDirectory {
  public:
    CurrentDirectory() { saved_ = pathGetCurrentDir(dir_, sizeof dir_) == 1; }
    ~CurrentDirectory()
    {
        if (saved_)
            pathChangeDir(dir_);
    }
    CurrentDirectory(const CurrentDirectory&) = delete;
    CurrentDirectory& operator=(const CurrentDirectory&) = delete;

  private:
    char dir_[kDirSize];
    bool saved_;
};

bool given(const char* text)
{
    return text != nullptr && text[0] != 0;
}

// The patterns of a list separated by ',' or ';'; empty ones and those longer
// than 259 characters are dropped.
std::vector<std::string> splitPatterns(const char* patterns)
{
    std::vector<std::string> out;
    std::string part;
    for (const char* p = patterns;; ++p) {
        if (*p == ',' || *p == ';' || *p == 0) {
            if (!part.empty() && part.size() <= kPatternMax)
                out.push_back(part);
            part.clear();
            if (*p == 0)
                return out;
        } else {
            part += *p;
        }
    }
}

// A file the enumeration delivered: its path (empty for a name too long to
// be delivered) and its enumeration record.
struct Listed {
    std::string path;
    FileFindRecord record;
};

// The files of the patterns in pattern order, each pattern's in the
// enumeration's order.
std::vector<Listed> listFiles(const char* patterns)
{
    std::vector<Listed> files;
    for (const std::string& pattern : splitPatterns(patterns)) {
        const size_t cut = pattern.find_last_of("\\/:");
        const std::string folder =
            cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
        FileFindRecord r;
        for (int more = fileEnumerate(kEnumFirst, pattern.c_str(), &r); more == 1;
             more = fileEnumerate(kEnumNext, nullptr, &r))
            files.push_back({r.name[0] ? folder + r.name : std::string(), r});
    }
    return files;
}

// The folded full path of a program path, relative ones taken in the
// current directory, for telling whether two paths name the same file.
std::string foldName(const std::string& name);
std::string fullPath(const std::string& path)
{
    const bool absolute = (path.size() >= 2 && path[1] == ':') || path[0] == '\\' || path[0] == '/';
    if (absolute)
        return foldName(path);
    char here[kDirSize];
    if (pathGetCurrentDir(here, sizeof here) != 1)
        return foldName(path);
    std::string full = here;
    if (!full.empty() && full.back() != '\\')
        full += '\\';
    std::string rest = path;
    while (rest.rfind(".\\", 0) == 0)
        rest.erase(0, 2);
    return foldName(full + rest);
}

// A name that does not exist yet: base followed by a number and suffix.
std::string freeName(const std::string& base, const char* suffix)
{
    for (int i = 0; i < 1000; ++i) {
        const std::string name = base + std::to_string(i) + suffix;
        if (!pathExists(name.c_str()))
            return name;
    }
    return std::string();
}

// ---- Writing ----

// The container under its temporary name while it is written: removed
// unless it was completed.
class ContainerFile {
  public:
    explicit ContainerFile(const std::string& path) : path_(path)
    {
        handle_ = path.empty() ? -1 : fileOpenOrCreate(path.c_str(), kFileCreate);
    }
    ~ContainerFile()
    {
        (void)fileClose(handle_); // not completed: removed below
        if (handle_ >= 0 && !kept_)
            fileDelete(path_.c_str());
    }
    ContainerFile(const ContainerFile&) = delete;
    ContainerFile& operator=(const ContainerFile&) = delete;

    int handle() const { return handle_; }
    bool write(const void* data, int32_t n) { return fileWrite(handle_, data, n) == n; }
    // Closes it and gives it the final name; false when that fails.
    bool complete(const char* target)
    {
        const bool closed = fileClose(handle_) == 0;
        handle_ = -1;
        kept_ = closed && fileMove(path_.c_str(), target, nullptr) == 1;
        if (!kept_)
            fileDelete(path_.c_str());
        return kept_;
    }

  private:
    std::string path_;
    int handle_;
    bool kept_ = false;
};

// Writes one file's entry at the end of the container: 1 stored; 0 the file
// could not be read (the container is as it was before); -1 the container
// could not be written.
int writeEntry(ContainerFile* out, PackLzwState* state, const Listed& file)
{
    uint32_t size = file.record.size;
    uint32_t time = file.record.writeTime;
    uint32_t mode = file.record.attributes;
    FileInfoRecord info;
    if (!file.path.empty() && fileStatInfo(file.path.c_str(), &info) == 1) {
        size = info.size;
        time = static_cast<uint32_t>(info.time);
        mode = info.attributes;
    }
    const int source = file.path.empty() ? -1 : fileOpenRead(file.path.c_str());
    if (source < 0)
        return 0;
    const int64_t start = fileSeek(out->handle(), 0, SEEK_END);
    const std::string name = file.record.name;
    std::vector<uint8_t> head(kPackEntryHeaderSize + 1 + name.size() + 1, 0);
    put32(&head[4], size);
    put32(&head[8], time);
    put16(&head[12], mode);
    std::memcpy(&head[kPackEntryHeaderSize + 1], name.c_str(), name.size());
    if (start < 0 || !out->write(head.data(), static_cast<int32_t>(head.size()))) {
        (void)fileClose(source); // read only
        return -1;
    }
    FileSource in(source);
    FileSink sink(out->handle());
    const int r = packLzwCompress(state, &in, &sink);
    (void)fileClose(source); // read only
    if (r < 0)
        return -1;
    if (r == 0 || state->bytesIn > UINT32_MAX || state->bytesOut > UINT32_MAX) {
        // Unreadable, or too large for the 32-bit fields: the entry goes.
        const bool undone = fileTruncate(out->handle(), start) == 1 &&
                            fileSeek(out->handle(), start, SEEK_SET) == start;
        return undone ? 0 : -1;
    }
    // The size field gives the bytes stored; it is the file's size unless the
    // file changed after its status was read, and unpacking checks it.
    put32(&head[0], static_cast<uint32_t>(state->bytesOut));
    put32(&head[4], static_cast<uint32_t>(state->bytesIn));
    if (fileSeek(out->handle(), start, SEEK_SET) != start ||
        !out->write(head.data(), kPackEntryHeaderSize) || fileSeek(out->handle(), 0, SEEK_END) < 0)
        return -1;
    return 1;
}

// ---- Unpacking ----

// Folds a program path for comparison the way the file system matches
// names: ASCII letters and the 1252 letters with two forms, '/' as '\'.
std::string foldName(const std::string& name)
{
    std::string out = name;
    for (char& c : out) {
        const auto u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = static_cast<char>(u + 32);
        else if (c == '/')
            c = '\\';
    }
    return out;
}

// Room kept free on the disk beyond an entry's own size.
constexpr int64_t kFreeSpaceReserve = 1 << 20;

// One unpacking: the open container, the staging folder and the files
// staged in it. Whatever is left is cleaned up at the end of the scope.
//
// Placing is all or nothing: a file of the target that a staged file
// replaces first steps aside into the staging folder ("old"), then the
// staged files take their places; when one cannot be placed, the placed
// ones go and the set-aside ones come back. Only when every file is in
// place are the set-aside files (and, for an overwritten folder, the other
// old files) deleted.
class Unpacking {
  public:
    Unpacking(const char* container, int handle) : container_(container), handle_(handle) {}
    ~Unpacking()
    {
        closeContainer();
        if (stage_.empty())
            return;
        if (!keepAside_) {
            fileDeleteMatching("*.*", aside().c_str());
            pathRemoveDir(aside().c_str());
        }
        fileDeleteMatching("*.*", stage_.c_str());
        pathRemoveDir(stage_.c_str());
    }
    Unpacking(const Unpacking&) = delete;
    Unpacking& operator=(const Unpacking&) = delete;

    void closeContainer()
    {
        (void)fileClose(handle_); // read only
        handle_ = -1;
    }

    // Creates the staging folder in the current directory.
    bool makeStage()
    {
        const std::string name = freeName("~qnrv", ".tmp");
        if (name.empty())
            return false;
        pathCreateDirs(name.c_str());
        if (fileHasAttributes(name.c_str(), kAttrDirectory) != 1)
            return false;
        stage_ = name;
        return true;
    }

    // Unpacks the next entry into the staging folder: 1 staged; 0 no entry
    // left; -1 refused or not written (reported).
    int stageNext(PackEntryReader* reader)
    {
        const int r = reader->next();
        if (r <= 0)
            return r < 0 ? refuse(*reader) : 0;
        // More than a meet needs: the user decides, once, before it is
        // expanded. No ends the unpacking with nothing written.
        if (!askedMore_ && reader->total() > packAskLimit()) {
            if (msgBoxFormat(MSGF_QUESTION, IDS_23558, 0, container_,
                             static_cast<long>(packAskLimit() >> 20)) != 1)
                return -1;
            askedMore_ = true;
        }
        // A name that is a folder of the target (the staging folder among
        // them) could never take its place.
        if (foldName(reader->name()) == foldName(stage_) ||
            fileHasAttributes(reader->name(), kAttrDirectory) == 1) {
            reader->refuseEntry(PackFault::FolderClash);
            return refuse(*reader);
        }
        const int64_t free = pathFreeSpace(stage_.c_str());
        if (free >= 0 && static_cast<int64_t>(reader->size()) + kFreeSpaceReserve > free) {
            reader->refuseEntry(PackFault::NoSpace);
            return refuse(*reader);
        }
        const std::string staged = stage_ + "\\" + std::to_string(reader->index()) + ".tmp";
        const int out = fileOpenOrCreate(staged.c_str(), kFileCreate);
        if (out < 0)
            return cannotWrite(reader->name());
        FileSink sink(out);
        const bool expanded = reader->expand(&sink);
        const bool closed = fileClose(out) == 0;
        if (!expanded && reader->fault() != PackFault::WriteError)
            return refuse(*reader);
        if (!expanded || !closed)
            return cannotWrite(reader->name());
        // A later entry of the same name replaces an earlier one in its place.
        const auto [at, added] = byName_.try_emplace(foldName(reader->name()), staged_.size());
        if (added) {
            staged_.push_back({staged, reader->name(), false});
        } else {
            fileDelete(staged_[at->second].path.c_str());
            staged_[at->second] = {staged, reader->name(), false};
        }
        ++stagedCount_;
        return 1;
    }

    // Moves the staged files into the current directory; with overwrite the
    // other files of the folder go afterwards. 0 when every file is in
    // place; -1 when one could not be placed (reported; the folder is then
    // as it was before).
    int placeFiles(bool overwrite)
    {
        std::vector<std::string> old;
        if (overwrite) {
            FileFindRecord r;
            for (int more = fileEnumerate(kEnumFirst, "*.*", &r); more == 1;
                 more = fileEnumerate(kEnumNext, nullptr, &r))
                if (r.name[0])
                    old.push_back(r.name);
        }
        pathCreateDirs(aside().c_str());
        if (fileHasAttributes(aside().c_str(), kAttrDirectory) != 1)
            return cannotWrite(aside().c_str());
        for (size_t i = 0; i < staged_.size(); ++i) {
            Staged& s = staged_[i];
            const std::string kept = aside() + "\\" + std::to_string(i) + ".old";
            if (fileExists(s.name.c_str()) == 1) {
                if (fileMove(s.name.c_str(), kept.c_str(), nullptr) != 1)
                    return undo(s.name.c_str());
                s.setAside = true;
            }
            if (fileMove(s.path.c_str(), s.name.c_str(), nullptr) != 1)
                return undo(s.name.c_str());
            s.placed = true;
        }
        // Every new file is in place: now the old ones may go.
        for (const std::string& name : old)
            if (!byName_.contains(foldName(name)))
                fileDelete(name.c_str());
        return 0;
    }

    int32_t staged() const { return stagedCount_; }

  private:
    std::string aside() const { return stage_ + "\\old"; }

    // Takes the placed files back out and brings the set-aside ones back;
    // reports the file that could not be placed. When an old file cannot be
    // brought back, it stays in the staging folder and is not deleted.
    int undo(const char* failed)
    {
        for (size_t i = staged_.size(); i-- > 0;) {
            Staged& s = staged_[i];
            if (s.placed)
                fileDelete(s.name.c_str());
            const std::string kept = aside() + "\\" + std::to_string(i) + ".old";
            if (s.setAside && fileMove(kept.c_str(), s.name.c_str(), nullptr) != 1)
                keepAside_ = true;
            s.placed = s.setAside = false;
        }
        return cannotWrite(failed);
    }
    int refuse(const PackEntryReader& reader)
    {
        std::string shown = reader.name();
        for (char& c : shown)
            if (static_cast<unsigned char>(c) < 32)
                c = '?';
        msgBoxFormat(MSGF_INFO, IDS_23543, reasonText(reader.fault()), container_,
                     static_cast<long>(reader.index()), shown.c_str());
        return -1;
    }
    int cannotWrite(const char* name)
    {
        msgBoxFormat(MSGF_INFO, IDS_23552, 0, name);
        return -1;
    }

    struct Staged {
        std::string path; // in the staging folder
        std::string name; // its name in the target folder
        bool setAside;    // the old file of that name is in the staging folder
        bool placed = false;
    };
    const char* container_;
    int handle_;
    std::string stage_;
    std::vector<Staged> staged_;
    std::unordered_map<std::string, size_t> byName_; // folded name -> index in staged_
    int32_t stagedCount_ = 0;                        // entries staged, duplicates counted
    bool askedMore_ = false;                         // the user let it unpack beyond the ask limit
    bool keepAside_ = false;
};

} // namespace

int packWriteContainer(PackProgress* progress, const char* container, const char* workingFolder,
                       const char* storedFolder, const char* patterns, const char* /*caption*/)
{
    if (!given(patterns) || !given(container))
        return -1;
    const size_t storedLength = storedFolder ? std::strlen(storedFolder) : 0;
    if (storedLength > 255)
        return -1;
    CurrentDirectory keep;
    if ((given(workingFolder) && !pathChangeDir(workingFolder)) ||
        (storedLength > 0 && !pathChangeDir(storedFolder)))
        return -1;
    // The container itself is left out when it lies in the packed folder;
    // an old one stays until the new one replaces it.
    std::vector<Listed> files = listFiles(patterns);
    const std::string self = fullPath(container);
    std::erase_if(files,
                  [&](const Listed& f) { return !f.path.empty() && fullPath(f.path) == self; });
    if (files.empty())
        return -1;
    ContainerFile out(freeName(std::string(container) + ".~", ""));
    if (out.handle() < 0)
        return -1;
    const auto total = static_cast<int32_t>(files.size());
    std::vector<uint8_t> head(kPackHeaderSize, 0);
    std::memcpy(head.data(), kPackMagic, sizeof kPackMagic);
    put16(&head[4], kPackVersion);
    put16(&head[6], static_cast<uint32_t>(total));
    head[8] = static_cast<uint8_t>(storedLength);
    if (storedLength > 0)
        head.insert(head.end(), storedFolder, storedFolder + storedLength + 1);
    if (!out.write(head.data(), static_cast<int32_t>(head.size())))
        return -1;
    const int32_t tenth = total / 10;
    auto state = std::make_unique<PackLzwState>();
    int32_t stored = 0;
    bool failed = false;
    for (const Listed& file : files) {
        const int r = writeEntry(&out, state.get(), file);
        if (r < 0)
            return -1;
        if (r == 0) {
            failed = true;
            continue;
        }
        if (progress)
            progress->packProgress(percentOf(stored + tenth + 1, total + tenth));
        ++stored;
    }
    if (!out.complete(container))
        return -1;
    return failed ? -1 : stored;
}

int packExtractContainer(PackProgress* progress, const char* container, const char* workingFolder,
                         const char* targetFolder, const char* /*caption*/)
{
    if (container == nullptr)
        container = "";
    // Saved first, so that it comes back after the staging folder is gone.
    CurrentDirectory keep;
    const int handle = fileOpenRead(container);
    if (handle < 0) {
        msgBoxFormat(MSGF_INFO, IDS_23540, 0, container);
        return -1;
    }
    Unpacking unpack(container, handle);
    FileSource source(handle);
    PackHeader header;
    if (packReadHeader(&source, &header) != 0) {
        msgBoxFormat(MSGF_INFO, IDS_23541, 0, container);
        return -2;
    }
    if (given(workingFolder) && !pathChangeDir(workingFolder)) {
        msgBoxFormat(MSGF_INFO, IDS_23551, 0, workingFolder);
        return -1;
    }
    if (header.folderName && !given(targetFolder)) {
        msgBoxFormat(MSGF_INFO, IDS_23553, 0, container);
        return -2;
    }
    bool overwrite = false;
    if (given(targetFolder)) {
        std::string folder = targetFolder;
        if (folder.size() > 1 && folder.back() == '\\')
            folder.pop_back();
        if (pathExists(folder.c_str())) {
            if (msgBoxFormat(MSGF_QUESTION, IDS_23542, 0, folder.c_str()) != 1)
                return -1;
            overwrite = true;
        } else {
            pathCreateDirs(folder.c_str());
        }
        if (!pathChangeDir(folder.c_str())) {
            msgBoxFormat(MSGF_INFO, IDS_23551, 0, folder.c_str());
            return -1;
        }
    }
    if (!unpack.makeStage()) {
        char here[kDirSize];
        pathGetCurrentDir(here, sizeof here);
        msgBoxFormat(MSGF_INFO, IDS_23551, 0, here);
        return -1;
    }
    PackEntryReader reader(&source);
    const auto count = static_cast<int32_t>(header.count);
    const int32_t tenth = count / 10;
    for (int r; (r = unpack.stageNext(&reader)) != 0;) {
        if (r < 0)
            return -1;
        if (progress)
            progress->packProgress(percentOf(unpack.staged() + tenth, count + tenth));
    }
    // The container is good: only now the new files take their places, and
    // the old files of an overwritten folder go once all of them are there.
    unpack.closeContainer();
    return unpack.placeFiles(overwrite) < 0 ? -1 : unpack.staged();
}
