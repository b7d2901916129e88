// A table made as new that loses the race for its name under Wine: the
// program that won holds its new file unshared for a moment, so the own
// create is refused as a sharing violation and a look that opens the file
// fails too. The file stands all the same: the engine answers that the
// table exists (which makes the table layer open it) rather than that it
// could not be written.
#include "db/dbf/dbf.h"
#include "db/dbf/dbffile.h"
#include "tests/base/temp_folder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

class Quiet : public DbfErrorSink {
  public:
    void dbfReport(const DbfError&) override {}
};

TEST(HostVfsRace, ATableHeldUnsharedByItsMakerStands)
{
    TempFolder folder("dbfrace", 'R');
    const std::string path = folder.p("race.dbf");
    const HANDLE other = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(other, INVALID_HANDLE_VALUE);
    DbfVfs& vfs = dbfHostVfs();
    EXPECT_EQ(vfs.open(path.c_str(), DbfOpenMode::CreateNew), nullptr);
    EXPECT_TRUE(vfs.exists(path.c_str()));
    EXPECT_TRUE(vfs.existsAny({folder.p("none.dbf"), path}));

    DbfContext* ctx = dbfContextCreate(&vfs);
    Quiet quiet;
    dbfSetErrorSink(ctx, &quiet);
    EXPECT_EQ(dbfWriteNewTable(ctx, path.c_str(), std::vector<uint8_t>(40, 0)), DBF_ERR_EXISTS);
    dbfContextDestroy(ctx);
    CloseHandle(other);
    EXPECT_EQ(folder.read("race.dbf"), ""); // the other program's file as it made it
}

} // namespace
