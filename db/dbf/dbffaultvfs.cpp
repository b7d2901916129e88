// Fault-injecting file system of the DBF engine tests. See dbffaultvfs.h.
#include "db/dbf/dbffaultvfs.h"

namespace {

// Sends each read, write, truncate and flush past the owning CDbfFaultVfs before the wrapped file
// sees it, so one counter there runs across all open files. It keeps a reference to that object,
// which must outlive the file.
class FaultFile : public DbfFile {
  public:
    FaultFile(CDbfFaultVfs& vfs, std::unique_ptr<DbfFile> inner)
        : vfs_(vfs), inner_(std::move(inner))
    {
    }

    bool read(uint64_t offset, void* buf, size_t n, size_t* got) override
    {
        *got = 0;
        // The fault check comes first: a failing read is counted but never reaches the wrapped
        // file, and *got stays 0.
        return !vfs_.fails(CDbfFaultVfs::kRead) && inner_->read(offset, buf, n, got);
    }
    bool write(uint64_t offset, const void* buf, size_t n) override
    {
        if (vfs_.fails(CDbfFaultVfs::kWrite)) {
            // The torn part lands as far as it can; the write fails all the same.
            if (vfs_.tear() > 0 && n > vfs_.tear())
                (void)inner_->write(offset, buf, vfs_.tear());
            return false;
        }
        return inner_->write(offset, buf, n);
    }
    bool truncate(uint64_t size) override
    {
        return !vfs_.fails(CDbfFaultVfs::kTruncate) && inner_->truncate(size);
    }
    bool flush() override { return !vfs_.fails(CDbfFaultVfs::kFlush) && inner_->flush(); }
    bool size(uint64_t* out) override { return inner_->size(out); }
    bool changeStamp(std::string* out) override { return inner_->changeStamp(out); }

  private:
    CDbfFaultVfs& vfs_;
    std::unique_ptr<DbfFile> inner_;
};

} // namespace

CDbfFaultVfs::CDbfFaultVfs(DbfVfs& inner, unsigned kinds) : inner_(inner), kinds_(kinds)
{
}

void CDbfFaultVfs::failAt(int n, bool persistent)
{
    failAt_ = n;
    persistent_ = persistent;
    calls_ = 0;
    hit_ = false;
}

bool CDbfFaultVfs::fails(Kind kind)
{
    // Kinds outside the mask neither fail nor move the counter, so n counts watched calls only.
    if ((kinds_ & kind) == 0)
        return false;
    ++calls_;
    // With failAt_ 3, call 3 fails, and with persistent_ calls 4, 5 and so on too. With 0 none
    // fails but counting goes on.
    const bool fail = failAt_ > 0 && (calls_ == failAt_ || (persistent_ && calls_ > failAt_));
    if (fail)
        hit_ = true;
    if (fail && asFullDisk_ && (kind & (kWrite | kTruncate | kFlush)) != 0)
        diskFull_ = true;
    return fail;
}

bool CDbfFaultVfs::takeDiskFull()
{
    const bool full = diskFull_;
    diskFull_ = false;
    // The wrapped system is asked first, so that a set flag here cannot short-circuit the call
    // that makes it forget its own.
    return inner_.takeDiskFull() || full;
}

std::unique_ptr<DbfFile> CDbfFaultVfs::open(const char* path, DbfOpenMode mode)
{
    if (fails(kOpen))
        return nullptr;
    auto file = inner_.open(path, mode);
    if (!file)
        return nullptr;
    return std::make_unique<FaultFile>(*this, std::move(file));
}

bool CDbfFaultVfs::exists(const char* path)
{
    return inner_.exists(path);
}

bool CDbfFaultVfs::existsNow(const char* path)
{
    return inner_.existsNow(path);
}

bool CDbfFaultVfs::rename(const char* from, const char* to)
{
    return !fails(kRename) && inner_.rename(from, to);
}

bool CDbfFaultVfs::renameNew(const char* from, const char* to)
{
    return !fails(kRename) && inner_.renameNew(from, to);
}

bool CDbfFaultVfs::remove(const char* path)
{
    return !fails(kRemove) && inner_.remove(path);
}
