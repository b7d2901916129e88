// Fuzz entry point of the DBF engine. See dbffuzz.h.
#include "db/dbf/dbffuzz.h"

#include "db/dbf/dbf.h"
#include "db/dbf/dbfint.h"
#include "db/dbf/dbfmemvfs.h"

#include <string>

namespace {

// Reads every field of the current record the ways the table layer does.
void readRecord(DbfTable* t)
{
    // The values are dropped: what counts is that each conversion copes with whatever bytes the
    // record holds.
    dbfDeleted(t);
    for (int j = 1; j <= dbfFieldCount(t); ++j) {
        DbfField* f = dbfFieldJ(t, j);
        dbfFieldStr(f);
        dbfFieldAnsi(f);
        dbfFieldLong(f);
        dbfFieldDouble(f);
        if (dbfFieldType(f) == 'M')
            dbfMemoAnsi(f);
    }
}

} // namespace

// Builds both files in memory, opens the table and, if that succeeds, reads, changes, appends and
// packs it. The result is settled right after the open, so failures of the later steps do not show
// in it.
int dbfFuzzInput(const uint8_t* input, size_t size)
{
    std::vector<uint8_t> dbf, dbt;
    if (size >= 4) {
        const size_t n = dbfGet32(input);
        // A length beyond the input is cut to what is there: 10 input bytes with a stated length
        // of 100 give 6 bytes of data file and an empty memo file. The subtraction cannot wrap, as
        // size is at least 4 here.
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
        // The limit bounds the work on an input whose walk goes on for long; steps also decides
        // below whether the table is packed.
        for (int r = dbfTop(t); r == DBF_OK && steps < 1000; r = dbfSkip(t, 1), ++steps)
            readRecord(t);
        dbfBottom(t);
        // Moves backwards from the last record, which the forward walk never does.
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
        // The fuzz drives every call whatever the one before answered.
        (void)dbfAppendStart(t, true);
        (void)dbfAppend(t);
        // Packing is left out when the walk was stopped by the limit, which keeps the cost of a
        // single input down.
        if (steps < 1000)
            dbfPack(t);
        dbfTop(t);
        readRecord(t);
    }
    dbfContextDestroy(ctx);
    return result;
}

namespace {

// A table with a field of every type and records that are awkward for
// expressions: blanks, damaged numbers, umlauts, negatives, decimals.
DbfTable* exprTable(DbfContext* ctx, const char* path)
{
    const std::vector<DbfFieldDef> defs = {
        {"Nr", 'N', 6, 0},   {"Name", 'C', 12, 0}, {"Geld", 'N', 9, 2},       {"Datum", 'D', 8, 0},
        {"Flag", 'L', 1, 0}, {"Note", 'M', 10, 0}, {"LangerName", 'N', 20, 0}};
    const std::vector<DbfTagDef> tags = {{"IdxNr", "Nr", ""}, {"IdxName", "Name", ""}};
    DbfTable* t = dbfCreate(ctx, path, defs, tags);
    const char* rows[][5] = {{"1", "Müller", "12.5", "20240315", "T"},
                             {"-7", "", "-0.01", "", "F"},
                             {"", " abc ", "", "1999", "?"},
                             {"99999", "\x84\x94\x81", "9999999.99", "2024031", "y"}};
    // Each row fills fields 1 to 5. The memo, field 6, gets no value, and field 7 gets the largest
    // 64-bit integer, whose 19 digits fit its width of 20.
    for (const auto& row : rows) {
        (void)dbfAppendBlank(t);
        for (int j = 0; j < 5; ++j)
            dbfAssign(dbfFieldJ(t, j + 1), row[j]);
        dbfAssignLong(dbfFieldJ(t, 7), 9223372036854775807LL);
    }
    (void)dbfAppendBlank(t);
    std::string rec(dbfRecordBytes(t), static_cast<size_t>(dbfRecWidth(t)));
    // Byte 0 of a record is its deletion mark, so bytes 1 to 6 are the field Nr. Writing them
    // through the raw record puts a text there that is no number, without passing through a field
    // assignment.
    rec.replace(1, 6, "1x2.-3");
    dbfRecordAssign(t, rec.data(), dbfRecWidth(t));
    (void)dbfFlush(t); // a failure is one of the outcomes fuzzed
    return t;
}

// Runs a relation forwards for at most 100 rows, then back by three and to the bottom. The callers
// here ignore the count; they want the expression evaluated in each direction.
int walk(DbfRelation* rel)
{
    int rows = 0;
    for (int r = dbfRelationTop(rel); r == DBF_OK && rows < 100; r = dbfRelationSkip(rel, 1))
        ++rows;
    dbfRelationSkip(rel, -3);
    dbfRelationBottom(rel);
    return rows;
}

} // namespace

// Tries the same text in each role in turn, on two tables of the same make. A refusal only skips
// that role, so the count runs from 0 to 7: one for the plain expression and two each for index,
// query with sort, and slaves.
int dbfExprFuzzInput(const uint8_t* input, size_t size)
{
    size_t n = 0;
    // The bound is tested before the byte, so an input without a NUL is taken whole and nothing
    // past its end is read.
    while (n < size && input[n] != 0)
        ++n;
    const std::string text(reinterpret_cast<const char*>(input), n);
    CDbfMemVfs vfs;
    DbfContext* ctx = dbfContextCreate(&vfs);
    dbfSettings(ctx).safety = false;
    DbfTable* t = exprTable(ctx, "F:\\master");
    DbfTable* slave = exprTable(ctx, "F:\\slave");
    int accepted = 0;
    if (DbfExpr* e = dbfExprParse(t, text.c_str())) {
        ++accepted;
        for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1)) {
            dbfExprStr(e);
            dbfExprDouble(e);
            dbfExprTrue(e);
        }
        dbfExprFree(e);
    }
    const std::vector<DbfTagDef> asKey = {{"Fuzz", text, ""}};
    const std::vector<DbfTagDef> asFilter = {{"Fuzz", "Name", text}};
    // Both rounds create the index under the same name, so each deletes its own before the next
    // begins.
    for (const auto& tags : {asKey, asFilter}) {
        if (DbfIndex* index = dbfIndexCreate(t, "F:\\fuzz", tags)) {
            ++accepted;
            dbfTagSelect(t, dbfIndexTags(index)[0]);
            // Changes Nr while walking in the order of the new tag, so a key built on Nr moves
            // under the walk. The value depends on the record number alone (records 1 to 5 get 3,
            // 6, 2, 5, 1), so a record met twice is given the same value again.
            for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1))
                dbfAssign(dbfFieldJ(t, 1), std::to_string(dbfRecNo(t) * 3 % 7));
            dbfSeek(t, "1");
            dbfSkip(t, -1);
            (void)dbfAppendBlank(t);
            dbfPack(t);
            // The tag belongs to the index about to be deleted, so it is deselected first.
            dbfTagSelect(t, nullptr);
            dbfIndexDelete(index);
        }
    }
    DbfRelation* query = dbfRelationInit(t);
    if (dbfRelationQuerySet(query, text.c_str()) == DBF_OK) {
        ++accepted;
        walk(query);
    }
    // The sort is set on the same relation as the query, so a text accepted as both is walked with
    // filter and sort together.
    if (dbfRelationSortSet(query, text.c_str()) == DBF_OK) {
        ++accepted;
        walk(query);
    }
    dbfRelationFree(query);
    DbfRelation* rel = dbfRelationInit(t);
    // One tag has a numeric key and the other a character key, so the master expression is tried
    // against both. A slave accepted in the first round stays attached during the second.
    for (const char* tagName : {"IdxNr", "IdxName"}) {
        if (DbfRelation* s =
                dbfRelationCreateSlave(rel, slave, text.c_str(), dbfTag(slave, tagName))) {
            ++accepted;
            dbfRelationType(s, DBF_RELATE_SCAN);
            walk(rel);
        }
    }
    dbfRelationFree(rel);
    dbfContextDestroy(ctx);
    return accepted;
}
