// Fuzz entry point of the DBF engine. See dbffuzz.h.
#include "db/dbf/dbffuzz.h"

#include "db/dbf/dbf.h"
#include "db/dbf/dbfint.h"
#include "db/dbf/dbfmemvfs.h"

namespace {

// Reads every field of the current record the ways the table layer does.
void readRecord(DbfTable* t)
{
    (void)dbfDeleted(t);
    for (int j = 1; j <= dbfFieldCount(t); ++j) {
        DbfField* f = dbfFieldJ(t, j);
        (void)dbfFieldStr(f);
        (void)dbfFieldAnsi(f);
        (void)dbfFieldLong(f);
        (void)dbfFieldDouble(f);
        if (dbfFieldType(f) == 'M')
            (void)dbfMemoAnsi(f);
    }
}

} // namespace

int dbfFuzzInput(const uint8_t* input, size_t size)
{
    std::vector<uint8_t> dbf, dbt;
    if (size >= 4) {
        const size_t n = dbfGet32(input);
        const size_t dbfSize = n <= size - 4 ? n : size - 4;
        dbf.assign(input + 4, input + 4 + dbfSize);
        dbt.assign(input + 4 + dbfSize, input + size);
    } else {
        dbf.assign(input, input + size);
    }
    CDbfMemVfs vfs;
    vfs.setFile("F:\\fuzz.dbf", std::move(dbf));
    vfs.setFile("F:\\fuzz.dbt", std::move(dbt));
    DbfContext* ctx = dbfContextCreate(&vfs);
    DbfTable* t = dbfOpen(ctx, "F:\\fuzz");
    const int result = t ? DBF_OK : dbfLastError(ctx).code;
    if (t != nullptr) {
        int steps = 0;
        for (int r = dbfTop(t); r == DBF_OK && steps < 1000; r = dbfSkip(t, 1), ++steps)
            readRecord(t);
        dbfBottom(t);
        dbfSkip(t, -2);
        readRecord(t);
        if (dbfGo(t, 1) == DBF_OK) {
            for (int j = 1; j <= dbfFieldCount(t); ++j) {
                DbfField* f = dbfFieldJ(t, j);
                if (dbfFieldType(f) == 'M')
                    dbfMemoAssign(f, "fuzz");
                else
                    dbfAssign(f, "1");
            }
            dbfDelete(t);
        }
        dbfAppendStart(t, true);
        dbfAppend(t);
        if (steps < 1000)
            dbfPack(t);
        dbfTop(t);
        readRecord(t);
    }
    dbfContextDestroy(ctx);
    return result;
}
