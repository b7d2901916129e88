// Records and fields of the DBF engine: positioning, the record buffer and
// its write (memos first, then the record, then the observers), appending,
// deletion flags, and reading and assigning fields as text and numbers.
#include "db/dbf/dbfint.h"

#include "base/check.h"
#include "base/text/codepage.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// Keeps one record per table in a buffer and moves it between file, caller and fields. Assignments
// change only the buffer and set changed; each move first calls dbfFlushRecord, which writes
// memos, then the record, and then tells the observers. New records collect in the buffer with
// appending set, and dbfAppend hands them to dbfAppendToBatch. The fields have no storage of their
// own apart from memo texts, so reading them decodes the buffer at the offsets of the layout.
// Failures on the way to the file drop the change, so that buffer and position match the file
// again or the table stands on no record.
const DbfFieldLayout& layoutOf(const DbfField* field)
{
    return field->table->set->layout.fields[static_cast<size_t>(field->index)];
}

// Points into the record buffer. The bytes have no terminator, and the field's length bounds them.
char* bytesOf(DbfField* field)
{
    return field->table->rec.data() + layoutOf(field).offset;
}

// Must run whenever the buffer receives another record, or dbfMemoStr would return the cached memo
// of the previous one.
void clearMemoState(DbfTable* table)
{
    for (DbfField& f : table->fields) {
        f.memoLoaded = false;
        f.memoPending = false;
        f.memo.clear();
    }
}

// Record numbers start at 1: with a header of 97 bytes and records of 20, record 3 lies at 97 + 2
// * 20 = 137. The 64-bit factors keep large tables from overflowing.
uint64_t recordOffset(const DbfFileSet* set, int32_t recNo)
{
    return static_cast<uint64_t>(set->layout.headerLen) +
           static_cast<uint64_t>(recNo - 1) * static_cast<uint64_t>(set->layout.recordLen);
}

// Writes the pending memos and puts their block numbers into the record;
// the memo file is made durable before the record may point into it.
int writeMemos(DbfTable* table)
{
    DbfFileSet* set = table->set;
    bool wrote = false;
    for (DbfField& field : table->fields) {
        if (!field.memoPending)
            continue;
        // An emptied memo takes no block; its number stays 0 and is stored as blanks.
        uint32_t block = 0;
        if (!field.memo.empty()) {
            const int r = dbfMemoAppend(table->ctx, *set->memo, set->memoPath, set->memoStyle,
                                        set->blockSize, field.memo, &block);
            if (r < 0)
                return r;
            wrote = true;
        }
        dbfMemoBlockText(block, bytesOf(&field));
    }
    if (wrote && !set->memo->flush())
        return dbfFail(table->ctx, DBF_ERR_WRITE, set->memoPath, 0,
                       "Memodatei kann nicht gesichert werden");
    // The marks are cleared only after the flush succeeded. The texts remain as loaded memos, so
    // the next read needs no file access.
    for (DbfField& field : table->fields) {
        if (field.memoPending) {
            field.memoPending = false;
            field.memoLoaded = true;
        }
    }
    return DBF_OK;
}

// Writes the current record over its place in the file. The memo fields
// that point to new memos are written last, each by itself: a write torn
// before them leaves the old block numbers, whose memos stay in the file.
bool writeRecord(DbfTable* table, const std::vector<int>& pointers)
{
    DbfFileSet* set = table->set;
    // A record buffer of another length would write into its neighbours.
    TV_ASSERT(table->rec.size() == static_cast<size_t>(set->layout.recordLen));
    const uint64_t at = recordOffset(set, table->recNo);
    const char* rec = table->rec.data();
    if (pointers.empty())
        return dbfDataWrite(set, at, rec, table->rec.size());
    // For a 30-byte record with one new memo pointer at offset 11, the pieces are 0 to 10, then 21
    // to 29, and last the pointer at 11 to 20. The gaps come out right only if pointers are in
    // ascending order of offset.
    std::vector<std::pair<size_t, size_t>> pieces; // offset, length; pointers last
    size_t from = 0;
    for (const int index : pointers) {
        const DbfFieldLayout& f = set->layout.fields[static_cast<size_t>(index)];
        const size_t start = static_cast<size_t>(f.offset);
        if (start > from)
            pieces.emplace_back(from, start - from);
        from = start + static_cast<size_t>(f.len);
    }
    if (from < table->rec.size())
        pieces.emplace_back(from, table->rec.size() - from);
    for (const int index : pointers) {
        const DbfFieldLayout& f = set->layout.fields[static_cast<size_t>(index)];
        pieces.emplace_back(static_cast<size_t>(f.offset), static_cast<size_t>(f.len));
    }
    for (const auto& [offset, length] : pieces)
        if (!dbfDataWrite(set, at + offset, rec + offset, length))
            return false;
    return true;
}

// Every observer is called even after one has failed, so a failure in one does not leave the
// others out of step. The first failure is returned.
int notifyWritten(DbfTable* table, const char* oldRecord)
{
    int r = DBF_OK;
    for (DbfTableObserver* o : table->set->observers) {
        const int o2 = o->dbfRecordWritten(table, table->recNo, oldRecord, table->rec.data());
        if (o2 < 0 && r == DBF_OK)
            r = o2;
    }
    return r;
}

int checkWritable(DbfTable* table)
{
    int r = dbfCheckUsable(table);
    if (r == DBF_OK && table->set->readOnly)
        r = dbfFail(table->ctx, DBF_ERR_READONLY, table->set->path, 0,
                    "Tabelle nur zum Lesen geöffnet");
    return r;
}

// A record to change: the current one or a new one being appended.
int checkEditable(DbfTable* table)
{
    // At the end of file recNo is count + 1 and without a position it is 0, so both are refused
    // unless a new record is being built.
    if (table->appending || (table->recNo >= 1 && table->recNo <= table->set->layout.count))
        return DBF_OK;
    return dbfFailQuiet(table->ctx, DBF_ERR_RECORD, table->set->path, "kein aktueller Satz");
}

// Flushes the record before a move; false with *result set when it failed.
bool flushBeforeMove(DbfTable* table, int* result)
{
    *result = dbfCheckUsable(table);
    if (*result == DBF_OK)
        *result = dbfFlushRecord(table);
    return *result == DBF_OK;
}

std::string trimmed(std::string_view s)
{
    return std::string(dbfTrimBlanks(s));
}

// Leading blanks, sign and digits of a text, as a value clamped to int64.
int64_t leadingNumber(std::string_view s)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+'))
        negative = s[i++] == '-';
    int64_t v = 0;
    // The bound is the largest v for which v * 10 + 9 still fits. Once clamped, v stays above the
    // bound, so further digits leave it unchanged.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = v > (INT64_MAX - 9) / 10 ? INT64_MAX : v * 10 + (s[i] - '0');
    return negative ? -v : v;
}

int32_t clampLong(int64_t v)
{
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// A stored number in its plainest form, blanks, an optional minus and at
// most 15 digits (exact as a double), read without the general parse;
// false for anything else, including a negative zero.
bool plainWhole(std::string_view s, int64_t* whole)
{
    size_t i = 0;
    while (i < s.size() && s[i] == ' ')
        ++i;
    const bool negative = i < s.size() && s[i] == '-';
    if (negative)
        ++i;
    const size_t first = i;
    int64_t v = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i)
        v = v * 10 + (s[i] - '0');
    const size_t digits = i - first;
    while (i < s.size() && s[i] == ' ')
        ++i;
    // A blank text has no digits and goes on to dbfParseNumber, which takes it as 0. A trailing
    // point or fraction leaves i before the end.
    if (digits == 0 || digits > 15 || i != s.size() || (negative && v == 0))
        return false;
    *whole = negative ? -v : v;
    return true;
}

// The number of a field, reporting a stored text that is none.
bool fieldNumber(const DbfField* field, double* value, int64_t* whole)
{
    const DbfFieldLayout& f = layoutOf(field);
    const std::string_view stored = dbfFieldStr(field);
    // Other field types give the number they begin with and report nothing, so text without a
    // number is simply 0.
    if (f.type != 'N' && f.type != 'F') {
        *whole = leadingNumber(stored);
        *value = static_cast<double>(*whole);
        return true;
    }
    if (plainWhole(stored, whole)) {
        *value = static_cast<double>(*whole);
        return true;
    }
    if (dbfParseNumber(stored, value, whole))
        return true;
    *value = 0;
    *whole = 0;
    DbfTable* table = field->table;
    DbfContext* ctx = table->ctx;
    // The context remembers the last bad field, so reading the same field of the same record
    // repeatedly reports it once. A bad field elsewhere takes its place.
    if (ctx->badNumberSet != table->set || ctx->badNumberRec != table->recNo ||
        ctx->badNumberField != field->index) {
        ctx->badNumberSet = table->set;
        ctx->badNumberRec = table->recNo;
        ctx->badNumberField = field->index;
        dbfFail(ctx, DBF_ERR_NUMBER, table->set->path, table->recNo,
                std::string("Feld ") + f.name + " enthält \"" + std::string(stored) +
                    "\" statt einer Zahl");
    }
    return false;
}

// Stores the number text s (already rounded to the field's decimals) right-
// aligned, or the nearest value that fits.
int storeNumber(DbfField* field, std::string s)
{
    const DbfFieldLayout& f = layoutOf(field);
    const int dec = f.type == 'N' || f.type == 'F' ? f.dec : 0;
    // A small negative value can round to "-0.00"; without its sign it is stored as "0.00". The
    // sign goes before the width test, as it could be the one character too many.
    if (s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
        s.erase(0, 1); // no negative zero
    char* out = bytesOf(field);
    const size_t width = static_cast<size_t>(f.len);
    int result = DBF_OK;
    if (s.size() > width) {
        const bool negative = s[0] == '-';
        // Places left before the point. Length 6 with 2 decimals leaves 3, so the largest value is
        // 999.99; the minus takes one more place, which gives -99.99.
        const int digits = f.len - (dec > 0 ? dec + 1 : 0) - (negative ? 1 : 0);
        std::string fit;
        // No place is left for a digit before the point, so a single 0 is stored.
        if (digits < 1) {
            fit = "0";
        } else {
            if (negative)
                fit += '-';
            fit.append(static_cast<size_t>(digits), '9');
            if (dec > 0) {
                fit += '.';
                fit.append(static_cast<size_t>(dec), '9');
            }
        }
        DbfTable* table = field->table;
        // The failure is kept but the substitute is still stored and the record counts as changed,
        // so a caller who sees the error finds a new value in the field.
        result = dbfFail(table->ctx, DBF_ERR_OVERFLOW, table->set->path, table->recNo,
                         "Zahl " + s + " passt nicht in Feld " + f.name + " (Länge " +
                             std::to_string(f.len) + "), gespeichert: " + fit);
        s = fit;
    }
    std::memset(out, ' ', width);
    std::memcpy(out + width - s.size(), s.data(), s.size());
    field->table->changed = true;
    return result;
}

// Appends zeros as decimals without going through a double: 12 with 2 decimals gives "12.00".
std::string wholeText(int64_t value, int dec)
{
    std::string s = std::to_string(value);
    if (dec > 0) {
        s += '.';
        s.append(static_cast<size_t>(dec), '0');
    }
    return s;
}

int assignNumber(DbfField* field, double value)
{
    const DbfFieldLayout& f = layoutOf(field);
    DbfTable* table = field->table;
    // Infinity and NaN have no digits to store; to_chars would write them as words.
    if (!std::isfinite(value))
        return dbfFail(table->ctx, DBF_ERR_NUMBER, table->set->path, table->recNo,
                       std::string("Feld ") + f.name + ": kein endlicher Zahlwert");
    const int dec = f.type == 'N' || f.type == 'F' ? f.dec : 0;
    char buf[400];
    // Fixed notation with dec decimals does the rounding, 3.14159 to "3.14" for two. to_chars
    // writes no terminator, so res.ptr marks the end.
    const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, dec);
    return storeNumber(field, std::string(buf, res.ptr));
}

} // namespace

int dbfCheckChange(DbfTable* table)
{
    const int r = checkWritable(table);
    return r < 0 ? r : checkEditable(table);
}

// Accepts an optional sign, digits and at most one point; exponents, commas and words such as
// "nan" are refused. Blank text counts as 0 and succeeds. *whole is the part before the point, so
// "-12.75" gives -12.
bool dbfParseNumber(std::string_view text, double* value, int64_t* whole)
{
    std::string s = trimmed(text);
    *value = 0;
    *whole = 0;
    if (s.empty())
        return true;
    size_t i = 0;
    // from_chars takes no leading plus, so it is removed. In "+-5" the minus then stands where a
    // digit is expected, and the text is refused.
    if (s[0] == '+')
        s.erase(0, 1);
    else if (s[0] == '-')
        i = 1;
    size_t digits = 0;
    bool point = false;
    for (size_t k = i; k < s.size(); ++k) {
        if (s[k] >= '0' && s[k] <= '9')
            ++digits;
        else if (s[k] == '.' && !point)
            point = true;
        else
            return false;
    }
    // Catches texts such as "-" or ".", which pass the loop without a digit.
    if (digits == 0)
        return false;
    const auto res = std::from_chars(s.data(), s.data() + s.size(), *value);
    if (res.ec != std::errc() || res.ptr != s.data() + s.size())
        return false;
    *whole = leadingNumber(s);
    return true;
}

// Leaves the table on no record: number 0, a blank buffer and neither end flag set. A change or a
// begun new record is dropped unwritten.
void dbfUnposition(DbfTable* table)
{
    std::fill(table->rec.begin(), table->rec.end(), ' ');
    table->recNo = 0;
    table->eof = false;
    table->bof = false;
    table->changed = false;
    table->appending = false;
    clearMemoState(table);
}

void dbfSetEof(DbfTable* table)
{
    dbfUnposition(table);
    // Set after dbfUnposition, which resets the number and the flags. In a table of 5 records the
    // number becomes 6.
    table->recNo = table->set->layout.count + 1;
    table->eof = true;
}

// Replaces the buffer without writing a change first, so callers flush before. recNo is not
// checked here and must be between 1 and the record count.
int dbfLoadRecord(DbfTable* table, int32_t recNo)
{
    DbfFileSet* set = table->set;
    size_t got = 0;
    const bool ok =
        dbfDataRead(set, recordOffset(set, recNo), table->rec.data(), table->rec.size(), &got);
    // A short read means the header counts more records than the file holds. The buffer may be
    // partly overwritten by then, so the position is given up.
    if (!ok || got != table->rec.size()) {
        dbfUnposition(table);
        return ok ? dbfFail(table->ctx, DBF_ERR_CORRUPT, set->path, recNo,
                            "Datei beschädigt: Satz fehlt am Dateiende")
                  : dbfFail(table->ctx, DBF_ERR_READ, set->path, recNo, "Lesefehler");
    }
    table->recNo = recNo;
    table->eof = false;
    table->bof = false;
    table->changed = false;
    table->appending = false;
    clearMemoState(table);
    return DBF_OK;
}

int dbfLoseChange(DbfTable* table, int failure)
{
    const int32_t recNo = table->recNo;
    // Reading the record again brings back what the file holds. A new record has no place in the
    // file, and a broken file set is not read again.
    if (!table->appending && recNo >= 1 && recNo <= table->set->layout.count && !table->set->broken)
        dbfLoadRecord(table, recNo);
    else
        dbfUnposition(table);
    // Only the first loss is kept; later ones do not overwrite it.
    if (table->lost == DBF_OK)
        table->lost = failure;
    return failure;
}

int dbfFlushRecord(DbfTable* table)
{
    if (!table->changed)
        return DBF_OK;
    DbfFileSet* set = table->set;
    if (table->appending) {
        // A move between dbfAppendStart and dbfAppend drops the new record.
        dbfUnposition(table);
        return DBF_OK;
    }
    int r = checkWritable(table);
    if (r == DBF_OK && (table->recNo < 1 || table->recNo > set->layout.count))
        r = DBF_ERR_RECORD; // cannot happen: assignments need a record
    // The memo fields whose block number changes.
    std::vector<int> pointers;
    // Collected before writeMemos, which clears the pending marks.
    for (const DbfField& field : table->fields)
        if (field.memoPending)
            pointers.push_back(field.index);
    if (r == DBF_OK)
        r = writeMemos(table);
    if (r < 0)
        return dbfLoseChange(table, r);
    // Observers receive the old record as well, so it is read before the write replaces it. If
    // that read fails, blanks stand in for it.
    std::vector<char> old;
    if (!set->observers.empty()) {
        old.resize(table->rec.size());
        size_t got = 0;
        if (!dbfDataRead(set, recordOffset(set, table->recNo), old.data(), old.size(), &got) ||
            got != old.size())
            old.assign(table->rec.size(), ' ');
    }
    if (!writeRecord(table, pointers)) {
        r = dbfFail(table->ctx, DBF_ERR_WRITE, set->path, table->recNo,
                    "Satz kann nicht geschrieben werden");
        dbfIndexesStale(set); // the file may hold part of the record
        return dbfLoseChange(table, r);
    }
    // Cleared before the observers run, since the record is in the file by now. A failure from
    // them is returned but takes back nothing.
    table->changed = false;
    set->headerDirty = true;
    return notifyWritten(table, old.empty() ? table->rec.data() : old.data());
}

int dbfTop(DbfTable* table)
{
    int r;
    if (!flushBeforeMove(table, &r))
        return r;
    // With an order the first record is the one the order names; otherwise it is record 1. Zero or
    // less means there is none, and then both end flags are set.
    const int32_t first =
        table->order ? table->order->dbfOrderFirst(table) : (table->set->layout.count > 0 ? 1 : 0);
    if (first <= 0) {
        dbfSetEof(table);
        table->bof = true;
        return DBF_EOF;
    }
    return dbfLoadRecord(table, first);
}

int dbfBottom(DbfTable* table)
{
    int r;
    if (!flushBeforeMove(table, &r))
        return r;
    const int32_t last =
        table->order ? table->order->dbfOrderLast(table) : table->set->layout.count;
    if (last <= 0) {
        dbfSetEof(table);
        table->bof = true;
        return DBF_EOF;
    }
    return dbfLoadRecord(table, last);
}

int dbfSkip(DbfTable* table, int32_t n)
{
    int r;
    if (!flushBeforeMove(table, &r))
        return r;
    const int32_t count = table->set->layout.count;
    // At the end of file a skip starts from one past the last record, so a skip by -1 reaches the
    // last one.
    const int32_t current = table->eof ? count + 1 : table->recNo;
    int32_t target = 0; // 0: before the first record; -1: past the last
    if (table->order == nullptr) {
        // With 10 records, a skip by 3 from record 9 gives 12 and thus -1, and a skip by -5 from
        // record 2 gives -3 and thus 0. The 64-bit sum cannot overflow.
        const int64_t t = static_cast<int64_t>(current) + n;
        target = t > count ? -1 : t < 1 ? 0 : static_cast<int32_t>(t);
    } else {
        DbfOrder* order = table->order;
        target = current;
        // An order can only be walked entry by entry, so the cost grows with n until an end is
        // reached. From position 0 the first step goes to the first entry.
        for (int32_t i = 0; i < n && target != -1; ++i) {
            const int32_t next =
                target == 0 ? order->dbfOrderFirst(table) : order->dbfOrderNext(table, target);
            target = next > 0 ? next : -1;
        }
        for (int32_t i = 0; i > n && target != 0; --i) {
            // From behind the last record there is no entry to step back from, so the walk begins
            // with the last one.
            const int32_t prev = target == -1 || target > count
                                     ? order->dbfOrderLast(table)
                                     : order->dbfOrderPrev(table, target);
            target = prev > 0 ? prev : 0;
        }
        // Reached with a skip by 0 at the end of file, where the position has to stay the end.
        if (target > count)
            target = -1;
    }
    if (target == -1) {
        dbfSetEof(table);
        return DBF_EOF;
    }
    if (target == 0) {
        // Moving above the first record stays on the first record and reports it through the flag
        // and DBF_BOF.
        const int32_t first =
            table->order ? table->order->dbfOrderFirst(table) : (count > 0 ? 1 : 0);
        if (first <= 0) {
            dbfSetEof(table);
            table->bof = true;
            return DBF_BOF;
        }
        r = dbfLoadRecord(table, first);
        // Set after the load, because dbfLoadRecord clears the flag.
        table->bof = true;
        return r < 0 ? r : DBF_BOF;
    }
    return dbfLoadRecord(table, target);
}

int dbfGo(DbfTable* table, int32_t recNo)
{
    int r;
    if (!flushBeforeMove(table, &r))
        return r;
    // A number out of range leaves the current record in place, though its change has already been
    // written.
    if (recNo < 1 || recNo > table->set->layout.count)
        return DBF_ENTRY;
    return dbfLoadRecord(table, recNo);
}

int32_t dbfRecNo(const DbfTable* table)
{
    return table->recNo;
}

int32_t dbfRecCount(const DbfTable* table)
{
    return table->set->layout.count;
}

bool dbfEof(const DbfTable* table)
{
    return table->eof;
}

bool dbfBof(const DbfTable* table)
{
    return table->bof;
}

bool dbfDeleted(const DbfTable* table)
{
    // The first byte of the record is the deletion flag, and the fields follow it.
    return table->rec[0] == '*';
}

static int setDeletionFlag(DbfTable* table, char flag)
{
    const int r = dbfCheckChange(table);
    if (r == DBF_OK) {
        // Only the buffer changes; the mark reaches the file with the next flush, and the record
        // keeps its place.
        table->rec[0] = flag;
        table->changed = true;
    }
    return r;
}

int dbfDelete(DbfTable* table)
{
    return setDeletionFlag(table, '*');
}

int dbfRecall(DbfTable* table)
{
    return setDeletionFlag(table, ' ');
}

// Points into the live buffer, so the next move or assignment changes what it shows. There is no
// terminator; the length is dbfRecWidth.
const char* dbfRecordBytes(const DbfTable* table)
{
    return table->rec.data();
}

int dbfRecWidth(const DbfTable* table)
{
    return table->set->layout.recordLen;
}

int dbfRecordAssign(DbfTable* table, const char* bytes, int n)
{
    const int r = dbfCheckChange(table);
    if (r < 0)
        return r;
    if (bytes == nullptr || n != dbfRecWidth(table))
        return dbfFail(table->ctx, DBF_ERR_ARGUMENT, table->set->path, table->recNo,
                       "Satz mit " + std::to_string(n) + " statt " +
                           std::to_string(dbfRecWidth(table)) + " Bytes");
    std::memcpy(table->rec.data(), bytes, table->rec.size());
    // Memo texts cached or pending belong to the old bytes. From here on the block numbers in the
    // copied bytes count.
    clearMemoState(table);
    table->changed = true;
    return DBF_OK;
}

// Starts a new record as a copy of the current one: other fields keep their values, while memos
// are emptied or, with useMemoEntries, copied as texts. Nothing is added to the table until
// dbfAppend.
int dbfAppendStart(DbfTable* table, bool useMemoEntries)
{
    int r = checkWritable(table);
    if (r == DBF_OK)
        r = dbfFlushRecord(table);
    if (r < 0)
        return r;
    for (DbfField& field : table->fields) {
        if (layoutOf(&field).type != 'M')
            continue;
        // The text must be fetched while the buffer still holds the old block number and recNo
        // still names the old record; both are overwritten below. Each new record thus gets memo
        // blocks of its own.
        std::string text = useMemoEntries && table->recNo >= 1 && !table->eof
                               ? std::string(dbfMemoStr(&field))
                               : std::string();
        field.memo = std::move(text);
        field.memoPending = true;
        field.memoLoaded = false;
        std::memset(bytesOf(&field), ' ', 10);
    }
    table->rec[0] = ' ';
    table->recNo = 0;
    table->eof = false;
    table->bof = false;
    table->appending = true;
    table->changed = true;
    return DBF_OK;
}

int dbfAppend(DbfTable* table)
{
    int r = checkWritable(table);
    if (r < 0)
        return r;
    if (!table->appending && (r = dbfAppendStart(table, false)) < 0)
        return r;
    DbfFileSet* set = table->set;
    // Must come before the record is handed over, since it puts the block numbers into the buffer.
    // If the record then fails, the memo texts already written stay in the file without a
    // reference.
    if ((r = writeMemos(table)) < 0) {
        dbfUnposition(table);
        return r;
    }
    // Taken before the call below, while count is still that of the table without the new record.
    const int32_t recNo = set->layout.count + 1;
    if ((r = dbfAppendToBatch(set, table->rec.data(), 1)) < 0) {
        dbfUnposition(table);
        return r;
    }
    // The buffer is left as it is, so the new record is the current one and can be read or changed
    // at once.
    table->recNo = recNo;
    table->eof = false;
    table->bof = false;
    table->appending = false;
    table->changed = false;
    // A null old record tells the observers that the record is new.
    return notifyWritten(table, nullptr);
}

int dbfSettleAppends(DbfTable* table)
{
    return table == nullptr ? DBF_ERR_ARGUMENT : dbfSettle(table->ctx);
}

namespace {
thread_local std::vector<char> g_spareRecords;
} // namespace

int dbfAppendRecords(DbfTable* table, int32_t n, DbfRecordFill fill, void* context)
{
    int r = checkWritable(table);
    if (r == DBF_OK)
        r = dbfFlushRecord(table);
    // With n at 0 or below, the pending change has still been written and the call succeeds.
    if (r < 0 || n <= 0)
        return r;
    const auto refused = [table] {
        dbfUnposition(table);
        return dbfFailQuiet(table->ctx, DBF_ERR_ARGUMENT, table->set->path,
                            "Satz kann nicht gefüllt werden");
    };
    // A record with memos needs its blocks written before it, so such tables go record by record.
    // If fill refuses there, the records before it stay appended; without memo fields a refusal
    // appends none.
    const bool memo = std::any_of(table->fields.begin(), table->fields.end(),
                                  [](const DbfField& f) { return layoutOf(&f).type == 'M'; });
    if (memo) {
        for (int32_t i = 0; i < n; ++i) {
            // dbfAppendStart carries over the old field values, so dbfBlank follows to give fill
            // an empty record.
            if ((r = dbfAppendStart(table, false)) < 0 || (r = dbfBlank(table)) < 0)
                return r;
            if (!fill(table, i, context))
                return refused();
            if ((r = dbfAppend(table)) < 0)
                return r;
        }
        return DBF_OK;
    }

    DbfFileSet* set = table->set;
    const size_t width = table->rec.size();
    // The room of the last call: a run appends many tables of like size, and
    // a large block that goes back to the system costs its pages again.
    std::vector<char> bytes = std::move(g_spareRecords);
    // Drops the old contents but keeps the capacity, so the reserve often needs no allocation.
    bytes.clear();
    bytes.reserve(width * static_cast<size_t>(n));
    // Hands the buffer back on every way out, including a refused fill. Room above 16 MiB is
    // released instead, and a larger spare already in place is not exchanged for a smaller one.
    struct GiveBack {
        std::vector<char>& bytes;
        ~GiveBack()
        {
            constexpr size_t kKeptAtMost = 16u << 20;
            if (bytes.capacity() <= kKeptAtMost && bytes.capacity() > g_spareRecords.capacity())
                g_spareRecords = std::move(bytes);
        }
    } giveBack{bytes};
    dbfUnposition(table);
    for (int32_t i = 0; i < n; ++i) {
        // Without memo fields the record is all the state a fill can change.
        table->appending = true;
        table->changed = true;
        std::fill(table->rec.begin(), table->rec.end(), ' ');
        if (!fill(table, i, context))
            return refused();
        bytes.insert(bytes.end(), table->rec.begin(), table->rec.end());
    }
    const int32_t first = set->layout.count + 1;
    if ((r = dbfAppendToBatch(set, bytes.data(), n)) < 0) {
        dbfUnposition(table);
        return r;
    }
    table->appending = false;
    table->changed = false;
    table->eof = false;
    table->bof = false;
    // With 10 records before and n = 3, first is 11 and the last record is 13.
    table->recNo = first + n - 1; // the last record, which rec holds
    if (set->observers.empty())
        return r;
    for (int32_t i = 0; i < n; ++i) {
        // Observers look at the table's current record, so each new one is put into the buffer
        // with its number. The loop ends on the last record, which restores the position set
        // above.
        std::memcpy(table->rec.data(), bytes.data() + static_cast<size_t>(i) * width, width);
        table->recNo = first + i;
        const int o = notifyWritten(table, nullptr);
        if (o < 0 && r == DBF_OK)
            r = o;
    }
    return r;
}

int dbfAppendBlank(DbfTable* table)
{
    int r = checkWritable(table);
    if (r == DBF_OK)
        r = dbfFlushRecord(table);
    if (r < 0)
        return r;
    // Blanks the buffer and clears the memo state. Setting appending by hand then keeps dbfAppend
    // from calling dbfAppendStart, so dbfAppend finds no pending memos.
    dbfUnposition(table);
    table->appending = true;
    table->changed = true;
    return dbfAppend(table);
}

int dbfBlank(DbfTable* table)
{
    const int r = dbfCheckChange(table);
    if (r < 0)
        return r;
    // Starts behind the first byte, so the deletion flag survives.
    std::fill(table->rec.begin() + 1, table->rec.end(), ' ');
    for (DbfField& field : table->fields) {
        field.memo.clear();
        // The empty text counts as loaded because it matches the blank block number; there is
        // nothing to append.
        field.memoLoaded = true;
        field.memoPending = false;
    }
    table->changed = true;
    return DBF_OK;
}

int dbfFieldCount(const DbfTable* table)
{
    return static_cast<int>(table->fields.size());
}

DbfField* dbfFieldJ(DbfTable* table, int j)
{
    // Field numbers start at 1. The null for a number out of range also serves dbfField, which
    // passes on 0 for an unknown name.
    if (j < 1 || j > dbfFieldCount(table))
        return nullptr;
    return &table->fields[static_cast<size_t>(j - 1)];
}

int dbfFieldNumber(DbfTable* table, const char* name)
{
    if (name != nullptr && *name != 0) {
        // The name asked for is cut to 10 characters, so "CUSTOMERNAME" finds a field
        // "CUSTOMERNA". Beyond that the lengths must be equal, so a prefix alone does not match.
        const size_t n = std::min<size_t>(std::strlen(name), 10);
        const auto& fields = table->set->layout.fields;
        for (size_t i = 0; i < fields.size(); ++i) {
            const char* stored = fields[i].name;
            if (std::strlen(stored) != n)
                continue;
            auto upper = [](char c) {
                return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
            };
            size_t k = 0;
            for (; k < n; ++k) {
                if (upper(name[k]) != upper(stored[k]))
                    break;
            }
            if (k == n)
                return static_cast<int>(i) + 1;
        }
    }
    const std::string detail = std::string("Feld ") + (name ? name : "") + " gibt es nicht";
    // The setting decides only which way the failure is raised; the result is 0 in both cases,
    // also for a null or empty name.
    if (table->ctx->settings.errFieldName)
        dbfFail(table->ctx, DBF_ERR_FIELD, table->set->path, 0, detail);
    else
        dbfFailQuiet(table->ctx, DBF_ERR_FIELD, table->set->path, detail);
    return 0;
}

DbfField* dbfField(DbfTable* table, const char* name)
{
    return dbfFieldJ(table, dbfFieldNumber(table, name));
}

DbfTable* dbfFieldTable(const DbfField* field)
{
    return field->table;
}

int dbfFieldJOf(const DbfField* field)
{
    return field->index + 1;
}

char dbfFieldType(const DbfField* field)
{
    return layoutOf(field).type;
}

int dbfFieldLen(const DbfField* field)
{
    return layoutOf(field).len;
}

int dbfFieldDecimals(const DbfField* field)
{
    return layoutOf(field).dec;
}

const char* dbfFieldName(const DbfField* field)
{
    return layoutOf(field).name;
}

// A view of the full width, padding included, into the record buffer. It shows other data after
// the next move or assignment, so callers who need the text longer must copy it.
std::string_view dbfFieldStr(const DbfField* field)
{
    const DbfFieldLayout& f = layoutOf(field);
    return std::string_view(field->table->rec.data() + f.offset, static_cast<size_t>(f.len));
}

std::string dbfFieldAnsi(const DbfField* field)
{
    std::string text(dbfFieldStr(field));
    dbfTextToAnsi(field->table, text.data(), text.size());
    return text;
}

int32_t dbfFieldLong(const DbfField* field)
{
    double value = 0;
    int64_t whole = 0;
    // The result is ignored on purpose of a plain return value: a text that is no number yields 0.
    // Decimals are cut off, so "12.75" gives 12, and values beyond 32 bits become the nearest
    // limit.
    fieldNumber(field, &value, &whole);
    return clampLong(whole);
}

double dbfFieldDouble(const DbfField* field)
{
    double value = 0;
    int64_t whole = 0;
    fieldNumber(field, &value, &whole);
    return value;
}

int dbfAssign(DbfField* field, std::string_view text)
{
    const DbfFieldLayout& f = layoutOf(field);
    if (f.type == 'M')
        return dbfMemoAssign(field, text);
    const int r = dbfCheckChange(field->table);
    if (r < 0)
        return r;
    if (f.type == 'N' || f.type == 'F') {
        double value = 0;
        int64_t whole = 0;
        const std::string t = trimmed(text);
        DbfTable* table = field->table;
        // Blank text empties the field instead of storing 0, though both read back as 0.
        if (t.empty()) {
            std::memset(bytesOf(field), ' ', static_cast<size_t>(f.len));
            table->changed = true;
            return DBF_OK;
        }
        if (!dbfParseNumber(t, &value, &whole))
            return dbfFail(table->ctx, DBF_ERR_NUMBER, table->set->path, table->recNo,
                           std::string("Feld ") + f.name + ": \"" + t + "\" ist keine Zahl");
        // At most 18 characters without a point fit an int64, so they are stored digit for digit.
        // A double is exact only up to 2^53 and could alter the last digits. Longer or fractional
        // numbers are rounded by assignNumber.
        if (t.find('.') == std::string::npos && t.size() < 19)
            return storeNumber(field, wholeText(whole, f.dec));
        return assignNumber(field, value);
    }
    char* out = bytesOf(field);
    // Longer text is cut to the field without an error; shorter text is filled with blanks, which
    // also removes the rest of the old value.
    const size_t n = std::min(text.size(), static_cast<size_t>(f.len));
    std::memcpy(out, text.data(), n);
    std::memset(out + n, ' ', static_cast<size_t>(f.len) - n);
    field->table->changed = true;
    return DBF_OK;
}

int dbfAssignAnsi(DbfField* field, std::string_view ansi)
{
    std::string text(ansi);
    // The copy is converted in place, so the length stays the same and the caller's text is
    // untouched.
    dbfTextFromAnsi(field->table, text.data(), text.size());
    return dbfAssign(field, text);
}

// A field that may take a number now: DBF_OK or the failure.
static int checkNumberField(DbfField* field)
{
    const DbfFieldLayout& f = layoutOf(field);
    const int r = dbfCheckChange(field->table);
    // Character fields take numbers too. Only fields of type N and F are written with decimals;
    // for type C the callers use none.
    if (r == DBF_OK && f.type != 'N' && f.type != 'F' && f.type != 'C')
        return dbfFail(field->table->ctx, DBF_ERR_FIELD, field->table->set->path,
                       field->table->recNo,
                       std::string("Feld ") + f.name + " nimmt keine Zahl auf");
    return r;
}

int dbfAssignLong(DbfField* field, int64_t value)
{
    const int r = checkNumberField(field);
    if (r < 0)
        return r;
    const DbfFieldLayout& f = layoutOf(field);
    const int dec = f.type == 'C' ? 0 : f.dec;
    // Written in place when it fits (the tables of a run take many numbers);
    // storeNumber reports a number too long for its field.
    constexpr int kMaxPlacedDecimals = 40;
    // The longest int64 has 20 characters with its sign, so the first 24 bytes hold any value, and
    // a point with 40 zeros brings it to 61 of the 64.
    char text[24 + kMaxPlacedDecimals];
    char* end = std::to_chars(text, text + 24, value).ptr;
    if (dec > 0 && dec <= kMaxPlacedDecimals) {
        *end++ = '.';
        std::memset(end, '0', static_cast<size_t>(dec));
        end += dec;
    }
    const auto length = static_cast<size_t>(end - text);
    const auto width = static_cast<size_t>(f.len);
    if (dec > kMaxPlacedDecimals || length > width)
        return storeNumber(field, wholeText(value, dec));
    char* out = bytesOf(field);
    // Right-aligned with blanks in front: 7 in a field of length 8 with 2 decimals is stored as
    // four blanks and "7.00".
    std::memset(out, ' ', width - length);
    std::memcpy(out + width - length, text, length);
    field->table->changed = true;
    return DBF_OK;
}

int dbfAssignDouble(DbfField* field, double value)
{
    const int r = checkNumberField(field);
    return r < 0 ? r : assignNumber(field, value);
}
