// Helpers of the DBF engine tests: a recording error sink, a context over an
// in-memory file system, a dump of a whole table for comparisons, the fault
// loop, and a temporary folder for real files.
#pragma once

#include "db/dbf/dbf.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/dbf/dbfmemvfs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

class RecordingSink : public DbfErrorSink {
  public:
    void dbfReport(const DbfError& error) override { errors.push_back(error); }
    bool has(int code) const
    {
        for (const DbfError& e : errors)
            if (e.code == code)
                return true;
        return false;
    }
    std::string all() const
    {
        std::string s;
        for (const DbfError& e : errors)
            s += dbfErrorText(e) + "\n";
        return s;
    }
    std::vector<DbfError> errors;
};

// A context over vfs with a recording sink; destroyed with the object.
struct TestContext {
    explicit TestContext(DbfVfs* vfs) : ctx(dbfContextCreate(vfs)) { dbfSetErrorSink(ctx, &sink); }
    ~TestContext() { dbfContextDestroy(ctx); }
    TestContext(const TestContext&) = delete;
    TestContext& operator=(const TestContext&) = delete;
    RecordingSink sink;
    DbfContext* ctx;
};

// Every record as text: "*" or " ", then each field's stored bytes (memo
// fields: their text) separated by "|". An empty vector with "ERROR <code>"
// when the table does not open.
inline std::vector<std::string> dbfDump(DbfContext* ctx, const char* path, bool readOnly = false)
{
    DbfTable* t = readOnly ? dbfOpenReadOnly(ctx, path) : dbfOpen(ctx, path);
    if (t == nullptr)
        return {"ERROR " + std::to_string(dbfLastError(ctx).code)};
    std::vector<std::string> rows;
    for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1)) {
        std::string row = dbfDeleted(t) ? "*" : " ";
        for (int j = 1; j <= dbfFieldCount(t); ++j) {
            DbfField* f = dbfFieldJ(t, j);
            row += "|";
            row +=
                dbfFieldType(f) == 'M' ? std::string(dbfMemoStr(f)) : std::string(dbfFieldStr(f));
        }
        rows.push_back(row);
    }
    dbfClose(t);
    return rows;
}

inline std::vector<DbfFieldDef> fieldsOf(std::initializer_list<DbfFieldDef> list)
{
    return std::vector<DbfFieldDef>(list);
}

// The fault loop of an operation called name: for the kinds of calls without
// and with reads, failing once and from then on, the N-th counted call fails
// for N = 1, 2, ...; run(faulty) makes the fault VFS over a prepared file
// system fail that way, runs the operation and checks; it returns whether
// the fault was hit, and the loop goes on to the next N while it is.
using DbfFaultRun = std::function<bool(unsigned kinds, bool persistent, int n)>;
inline void dbfFaultLoop(const std::string& name, const DbfFaultRun& run)
{
    const unsigned allKinds = CDbfFaultVfs::kAllButRead | CDbfFaultVfs::kRead;
    for (const unsigned kinds : {unsigned{CDbfFaultVfs::kAllButRead}, allKinds}) {
        for (const bool persistent : {false, true}) {
            for (int n = 1;; ++n) {
                SCOPED_TRACE(name + (persistent ? ", persistent" : ", once") +
                             (kinds == allKinds ? ", reads too" : "") + ", fault " +
                             std::to_string(n));
                ASSERT_LT(n, 500);
                if (!run(kinds, persistent, n))
                    break;
            }
        }
    }
}

// The verdict on one run of the fault loop: a run the fault did not reach
// must have worked and left the state after the operation; a run that
// worked in spite of the fault must have left it too; one that failed must
// have reported. Returns hit.
template <class State>
bool dbfFaultVerdict(bool hit, bool good, const std::string& reported, const State& state,
                     const State& after)
{
    if (!hit || good) {
        EXPECT_TRUE(good) << reported;
        EXPECT_EQ(state, after);
    } else {
        EXPECT_FALSE(reported.empty());
    }
    return hit;
}

// A fresh folder under the system's temporary folder, removed afterwards.
class TempFolder {
  public:
    explicit TempFolder(const std::string& name)
    {
        path_ = std::filesystem::temp_directory_path() / ("tavena-" + name);
        std::filesystem::remove_all(path_);
        std::filesystem::create_directories(path_);
    }
    ~TempFolder() { std::filesystem::remove_all(path_); }
    // A file path inside the folder, in the host's form.
    std::string file(const std::string& name) const { return (path_ / name).string(); }
    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// Another program, played by a thread, that makes a file in round k of a
// race 0 to 400 microseconds (k * 37 % 401) after the round begins: the
// test begins round k (begin), makes its own change, and waits until the
// other program's file is there (awaitMade). However the rounds end, the
// thread stops when the object goes, before the folder does.
class OtherProgramRounds {
  public:
    OtherProgramRounds(int rounds, std::function<void(int)> make)
        : thread_([this, rounds, make = std::move(make)] {
              for (int k = 0; k < rounds && !stop_; ++k) {
                  while (begun_.load() < k && !stop_)
                      std::this_thread::yield();
                  const auto until =
                      std::chrono::steady_clock::now() + std::chrono::microseconds(k * 37 % 401);
                  while (std::chrono::steady_clock::now() < until)
                      std::this_thread::yield();
                  if (stop_)
                      break;
                  make(k);
                  made_ = k;
              }
          })
    {
    }
    ~OtherProgramRounds()
    {
        stop_ = true;
        thread_.join();
    }
    void begin(int k) { begun_ = k; }
    void awaitMade(int k)
    {
        while (made_.load() < k)
            std::this_thread::yield();
    }

  private:
    std::atomic<int> begun_{-1}, made_{-1};
    std::atomic<bool> stop_{false};
    std::thread thread_;
};
