// The file interface of the DBF engine. The engine reaches its files only
// through a DbfVfs and the DbfFile objects it opens, as SQLite reaches its
// files through a VFS. Three implementations exist: the host one (real files
// through base/files/hostpath.h, dbfHostVfs), an in-memory one (dbfmemvfs.h) and a
// fault-injecting wrapper for tests (dbffaultvfs.h).
//
// Paths are the program's path texts (code page 1252, backslashes, drive
// letters). Every call reports failure by its result and never throws.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One open file. Offsets are absolute; there is no file position.
class DbfFile {
  public:
    virtual ~DbfFile() = default;
    // Reads up to n bytes at offset into buf; *got receives the number read,
    // fewer than n only at the end of the file. false on an I/O error.
    virtual bool read(uint64_t offset, void* buf, size_t n, size_t* got) = 0;
    // Writes n bytes at offset, growing the file when needed; false unless
    // all n bytes were written.
    virtual bool write(uint64_t offset, const void* buf, size_t n) = 0;
    // Cuts or extends the file to size bytes.
    virtual bool truncate(uint64_t size) = 0;
    // Makes everything written so far durable (fsync).
    virtual bool flush() = 0;
    // The file's size in bytes.
    virtual bool size(uint64_t* out) = 0;
    // A text that changes whenever the file's content may have changed
    // (size, time of the last change and identity of the file, as the file
    // system keeps them); false when the file system cannot tell. The
    // engine keeps what it built from a file only while this stays equal.
    virtual bool changeStamp(std::string* out)
    {
        (void)out;
        return false;
    }
};

enum class DbfOpenMode {
    ReadOnly,  // existing file, reading only
    ReadWrite, // existing file
    Create,    // new empty file, replacing one of the same name in any
               // spelling (which it then keeps)
    CreateNew, // new empty file under a name that stands in no spelling;
               // none when one stands, which stays untouched
};

// The extensions of the files a rewrite of a table holds while it runs:
// the new data and memo files, then the same when complete. A kill can
// leave them; the next open of the table finishes or drops the rewrite.
inline constexpr const char* kDbfNewData = ".dbn";
inline constexpr const char* kDbfNewMemo = ".dtn";
inline constexpr const char* kDbfReadyData = ".dbr";
inline constexpr const char* kDbfReadyMemo = ".dtr";

// The file system as the engine sees it. Implemented by dbfHostVfs(),
// CDbfMemVfs and CDbfFaultVfs; called by the engine only. Whatever a file
// system keeps of its folders to answer faster, a create or rename never
// makes a second spelling of a name that stands, nor replaces a file that
// its mode or call does not mean to replace.
class DbfVfs {
  public:
    virtual ~DbfVfs() = default;
    // The open file, or null when it cannot be opened (missing, no access;
    // for CreateNew also when a file of the name stands).
    virtual std::unique_ptr<DbfFile> open(const char* path, DbfOpenMode mode) = 0;
    virtual bool exists(const char* path) = 0;
    // Whether a file of the name stands in any spelling, asked of the
    // folder itself rather than of what is kept of it (a file that another
    // program put there a moment ago counts, also one that cannot be
    // opened): for an answer that decides whether a file may be made,
    // replaced or passed over.
    virtual bool existsNow(const char* path) { return exists(path); }
    // Whether any of the files exists (a cheaper question than each alone
    // where looking costs); a file that stands in its folder but cannot be
    // opened may count.
    virtual bool existsAny(const std::vector<std::string>& paths)
    {
        for (const std::string& p : paths)
            if (exists(p.c_str()))
                return true;
        return false;
    }
    // Renames from to to, replacing a file named to in any spelling (the
    // file then has to's spelling). Need not be atomic: the
    // engine's rewrite protocol recovers from a stop between the steps. Files
    // must be closed first (Windows refuses to rename or delete open files).
    virtual bool rename(const char* from, const char* to) = 0;
    // Renames from to to only when no file of that name stands in any
    // spelling: false when one stands (it stays untouched) or the rename
    // fails, from then as it was. One step where the file system has one.
    virtual bool renameNew(const char* from, const char* to)
    {
        return !exists(to) && rename(from, to);
    }
    // Whether a rename onto target replaces a file of that name in one step
    // and leaves target's spelling, so that the name stands for the old file
    // or the new one at every moment (a table without memo file then takes
    // its place with one rename).
    virtual bool replacesAtomically(const char* target)
    {
        (void)target;
        return false;
    }
    virtual bool remove(const char* path) = 0;
    // The last-write time and size of a file whose last change lies further
    // back than the file system's time resolution, so that a change since
    // would show in them; false when the file is missing, changed more
    // recently or the file system cannot tell.
    virtual bool settledStamp(const char* path, uint64_t* writeTime, uint64_t* size)
    {
        (void)path;
        *writeTime = *size = 0;
        return false;
    }
    // Held (counted, nested) for the span of one call of the engine, in
    // which the folders it looks into are taken as unchanged by others: the
    // questions for missing files may then rest on one look at each folder
    // instead of one look per question, and its own changes are followed
    // without a look. A change by others shows from the next hold on,
    // except one made while the hold changed that folder too, which may
    // show only once the folder changes again (the creates and renames
    // above never rest on such an answer).
    virtual void holdLooks(bool on) { (void)on; }
    // Whether a write, truncate or flush of a file of this file system
    // failed for want of room on its disk since the last call, which
    // forgets it: the operator is told which drive is full rather than the
    // engine's fault alone.
    virtual bool takeDiskFull() { return false; }
};

// Holds the looks of a file system for a scope (DbfVfs::holdLooks).
class DbfLookHold {
  public:
    explicit DbfLookHold(DbfVfs& vfs) : vfs_(vfs) { vfs_.holdLooks(true); }
    ~DbfLookHold() { vfs_.holdLooks(false); }
    DbfLookHold(const DbfLookHold&) = delete;
    DbfLookHold& operator=(const DbfLookHold&) = delete;

  private:
    DbfVfs& vfs_;
};

// Real files: std::FILE through hostOpenFile, unbuffered, so that every write
// reaches the system at once and its failure shows at that call.
DbfVfs& dbfHostVfs();
