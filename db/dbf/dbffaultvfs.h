// Fault-injecting file system for tests of the DBF engine: it wraps another
// DbfVfs (usually CDbfMemVfs) and counts the calls of the kinds it watches.
// failAt(n, persistent) makes the n-th counted call fail, and with
// persistent every counted call after it, as SQLite's fault simulation does.
// A failing call changes nothing in the wrapped files, except that with
// tearWrites(k) a failing write of more than k bytes first writes its first
// k bytes, as a power cut tears a write between two sectors (writes of k
// bytes or fewer stay whole or are not made, as a sector is).
#pragma once

#include "db/dbf/dbffile.h"

class CDbfFaultVfs : public DbfVfs {
  public:
    enum Kind : unsigned {
        kOpen = 1,
        kRead = 2,
        kWrite = 4,
        kTruncate = 8,
        kFlush = 16,
        kRename = 32,
        kRemove = 64,
        kAllButRead = kOpen | kWrite | kTruncate | kFlush | kRename | kRemove,
    };

    explicit CDbfFaultVfs(DbfVfs& inner, unsigned kinds = kAllButRead);

    // The n-th counted call from now on fails (1-based; 0: none).
    void failAt(int n, bool persistent);
    // A failing write longer than bytes leaves its first bytes written (0: none).
    void tearWrites(size_t bytes) { tear_ = bytes; }
    size_t tear() const { return tear_; }
    // Counted calls since the last failAt.
    int calls() const { return calls_; }
    // Whether a call failed since the last failAt.
    bool faultHit() const { return hit_; }

    std::unique_ptr<DbfFile> open(const char* path, DbfOpenMode mode) override;
    bool exists(const char* path) override;
    bool existsNow(const char* path) override;
    bool rename(const char* from, const char* to) override;
    bool renameNew(const char* from, const char* to) override;
    bool replacesAtomically(const char* target) override
    {
        return inner_.replacesAtomically(target);
    }
    bool remove(const char* path) override;
    void holdLooks(bool on) override { inner_.holdLooks(on); }
    // Its write, truncate and flush failures stand for a full disk.
    void failAsFullDisk(bool on) { asFullDisk_ = on; }
    bool takeDiskFull() override;

    // For the files it opened: true when a call of this kind must fail.
    bool fails(Kind kind);

  private:
    DbfVfs& inner_;
    unsigned kinds_;
    bool asFullDisk_ = false;
    bool diskFull_ = false;
    int failAt_ = 0;
    bool persistent_ = false;
    int calls_ = 0;
    bool hit_ = false;
    size_t tear_ = 0;
};
