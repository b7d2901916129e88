// Real files of the DBF engine: the host implementation of the file interface
// (dbffile.h) over std::FILE, reached through hostPath so that it works on
// POSIX hosts and under Windows alike. Files are unbuffered, so a failed
// write is reported by the call that made it.
#include "db/dbf/dbffile.h"

#include "base/files/hostpath.h"
#include "base/text/codepage.h"

#include <cstdio>
#include <ctime>
#include <string>

#include <sys/stat.h>
#include <sys/types.h>
#ifdef _WIN32
#include <io.h>
#else
#include <sys/types.h>
#include <unistd.h>
#endif

namespace {

bool seekTo(FILE* f, uint64_t offset)
{
#ifdef _WIN32
    return _fseeki64(f, static_cast<__int64>(offset), SEEK_SET) == 0;
#else
    return fseeko(f, static_cast<off_t>(offset), SEEK_SET) == 0;
#endif
}

class HostFile : public DbfFile {
  public:
    explicit HostFile(FILE* f) : f_(f) {}
    ~HostFile() override { std::fclose(f_); }

    bool read(uint64_t offset, void* buf, size_t n, size_t* got) override
    {
        *got = 0;
        if (!moveTo(offset, Op::Read))
            return false;
        *got = std::fread(buf, 1, n, f_);
        if (*got < n && std::ferror(f_)) {
            std::clearerr(f_);
            forgetPosition();
            return false;
        }
        std::clearerr(f_);
        pos_ = offset + *got;
        return true;
    }

    bool write(uint64_t offset, const void* buf, size_t n) override
    {
        if (!moveTo(offset, Op::Write))
            return false;
        const bool ok = std::fwrite(buf, 1, n, f_) == n;
        std::clearerr(f_);
        if (ok)
            pos_ = offset + n;
        else
            forgetPosition();
        return ok;
    }

    bool truncate(uint64_t size) override
    {
        forgetPosition();
        if (std::fflush(f_) != 0)
            return false;
#ifdef _WIN32
        return _chsize_s(_fileno(f_), static_cast<__int64>(size)) == 0;
#else
        return ::ftruncate(fileno(f_), static_cast<off_t>(size)) == 0;
#endif
    }

    bool flush() override
    {
        if (std::fflush(f_) != 0)
            return false;
#ifdef _WIN32
        return _commit(_fileno(f_)) == 0;
#else
        return ::fsync(fileno(f_)) == 0;
#endif
    }

    bool size(uint64_t* out) override
    {
        forgetPosition();
#ifdef _WIN32
        if (_fseeki64(f_, 0, SEEK_END) != 0)
            return false;
        const __int64 end = _ftelli64(f_);
#else
        if (fseeko(f_, 0, SEEK_END) != 0)
            return false;
        const off_t end = ftello(f_);
#endif
        if (end < 0)
            return false;
        *out = static_cast<uint64_t>(end);
        return true;
    }

    bool changeStamp(std::string* out) override
    {
        if (std::fflush(f_) != 0)
            return false;
#ifdef _WIN32
        struct _stat64 st;
        if (_fstat64(_fileno(f_), &st) != 0)
            return false;
        // The times have whole seconds only: a file changed within the last
        // two seconds may change again without its stamp changing, so such a
        // file cannot tell yet.
        if (std::time(nullptr) - st.st_mtime < 2)
            return false;
        const long long nanos = 0;
#else
        struct stat st;
        if (::fstat(fileno(f_), &st) != 0)
            return false;
        const long long nanos = st.st_mtim.tv_nsec;
#endif
        *out = std::to_string(static_cast<long long>(st.st_size)) + ":" +
               std::to_string(static_cast<long long>(st.st_mtime)) + "." + std::to_string(nanos) +
               ":" + std::to_string(static_cast<long long>(st.st_ctime)) + ":" +
               std::to_string(static_cast<unsigned long long>(st.st_ino)) + ":" +
               std::to_string(static_cast<unsigned long long>(st.st_dev));
        return true;
    }

  private:
    FILE* f_;
    // Sequential reads or writes need no seek (a seek costs a system call
    // on an unbuffered file); the C library needs one between a write and
    // a read.
    enum class Op { None, Read, Write };
    static constexpr uint64_t kUnknown = UINT64_MAX;
    uint64_t pos_ = kUnknown;
    Op last_ = Op::None;

    bool moveTo(uint64_t offset, Op op)
    {
        if (last_ == op && pos_ == offset)
            return true;
        forgetPosition();
        if (!seekTo(f_, offset))
            return false;
        last_ = op;
        return true;
    }

    void forgetPosition()
    {
        pos_ = kUnknown;
        last_ = Op::None;
    }
};

class HostVfs : public DbfVfs {
  public:
    std::unique_ptr<DbfFile> open(const char* path, DbfOpenMode mode) override
    {
        const char* how = mode == DbfOpenMode::ReadOnly    ? "rb"
                          : mode == DbfOpenMode::ReadWrite ? "r+b"
                                                           : "w+b";
        FILE* f = hostOpenFile(path, how);
        if (f == nullptr)
            return nullptr;
        std::setvbuf(f, nullptr, _IONBF, 0);
        return std::make_unique<HostFile>(f);
    }

    bool exists(const char* path) override
    {
        FILE* f = hostOpenFile(path, "rb");
        if (f == nullptr)
            return false;
        std::fclose(f);
        return true;
    }

    bool existsAny(const std::vector<std::string>& paths) override { return hostAnyExists(paths); }

    bool rename(const char* from, const char* to) override
    {
        const std::string source = hostPath(from);
        const std::string target = hostPath(to);
        if (source.empty() || target.empty())
            return false;
#ifdef _WIN32
        // The C library of Windows does not replace an existing target.
        std::remove(target.c_str());
        return std::rename(source.c_str(), target.c_str()) == 0;
#else
        // The new file takes the spelling of to. Where the file it replaces
        // is spelt otherwise, that one goes only once the new one is there,
        // so that the name never stands without a file.
        const std::string name = to;
        const size_t slash = name.find_last_of("\\/");
        const std::string folder = slash == std::string::npos ? "" : name.substr(0, slash);
        std::string exact = cpAnsiToUtf8(name.substr(slash == std::string::npos ? 0 : slash + 1));
        if (!folder.empty())
            exact = hostPath(folder.c_str()) + "/" + exact;
        else if (name.size() > 1 && name[1] == ':')
            exact = target; // a drive without folder: as the seam finds it
        const bool moved =
            std::rename(source.c_str(), (exact == target ? target : exact).c_str()) == 0;
        if (moved && exact != target)
            std::remove(target.c_str());
        hostForgetFolders();
        return moved;
#endif
    }

    bool remove(const char* path) override
    {
        const std::string host = hostPath(path);
        const bool removed = !host.empty() && std::remove(host.c_str()) == 0;
        hostForgetFolders();
        return removed;
    }
};

} // namespace

DbfVfs& dbfHostVfs()
{
    static HostVfs vfs;
    return vfs;
}
