// Record and field access, the key filter, queries, deleting and packing on
// the table slots. See db/dbfield.h.
#include "db/dbfield.h"

#include "base/text/codepage.h"
#include "base/text/date.h"
#include "base/mem/movable.h"
#include "base/text/number.h"
#include "base/text/text.h"
#include "db/dbindex.h"
#include "db/dbtable.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

namespace {

int32_t g_recordOffset = 0;
bool g_numbersAsText = false;

// A slot resolved for one operation; a table opened for it is closed again
// when the object goes.
class ResolvedSlot {
  public:
    ResolvedSlot(int slot, int code, int openMode)
        : slot_(dbResolveSlot(slot, code, openMode, nullptr)), opened_(slot < 0 && slot_ >= 0)
    {
    }
    ~ResolvedSlot()
    {
        if (opened_)
            (void)dbCloseTable(slot_); // a write answers through closeWritten()
    }
    ResolvedSlot(const ResolvedSlot&) = delete;
    ResolvedSlot& operator=(const ResolvedSlot&) = delete;
    int slot() const { return slot_; }
    bool ok() const { return slot_ >= 0; }
    // Closes a table opened for the operation now: false when that close
    // could not write the changes (the engine's box has said so).
    bool closeWritten()
    {
        const bool opened = std::exchange(opened_, false);
        return !opened || dbCloseTable(slot_) == 0;
    }

  private:
    int slot_;
    bool opened_;
};

DbfField* fieldOf(const TableSlot* s, int field)
{
    return dbfFieldJ(s->data, field); // null outside 1..count
}

bool isNumeric(const DbfField* f)
{
    return dbfFieldType(f) == 'N' || dbfFieldType(f) == 'F';
}

bool isInteger(const DbfField* f)
{
    return isNumeric(f) && dbfFieldDecimals(f) == 0;
}

bool matchesKey(const TableSlot* s)
{
    return s->keyFieldHandle == nullptr || dbfFieldLong(s->keyFieldHandle) == s->keyValue;
}

// From the table's current position forward (the position included when
// includeCurrent) to the first record that matches the key filter.
int32_t forwardToMatch(TableSlot* s, bool includeCurrent)
{
    int r = includeCurrent ? DBF_OK : dbfSkip(s->data, 1);
    while (r == DBF_OK && !dbfEof(s->data) && !matchesKey(s))
        r = dbfSkip(s->data, 1);
    return r == DBF_OK && !dbfEof(s->data) ? dbfRecNo(s->data) : 0;
}

// Cuts trailing characters below '!' (blanks, control characters).
std::string_view trimEnd(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.back()) < 0x21)
        s.remove_suffix(1);
    return s;
}

int copyOut(std::string_view text, char* buffer, int size)
{
    if (buffer == nullptr || size <= 0)
        return 0;
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

// A 1252 text in the stored form of table's texts, and back.
std::string toStored(DbfTable* table, const char* ansi)
{
    std::string s = ansi ? ansi : "";
    dbfTextFromAnsi(table, s.data(), s.size());
    return s;
}

std::string toAnsi(DbfTable* table, std::string_view stored)
{
    std::string s(stored);
    dbfTextToAnsi(table, s.data(), s.size());
    return s;
}

// The stored form of a date text: 8 blanks for an empty text (blanks and
// points only), YYYYMMDD for a valid DD.MM.YYYY (or, with storedForm, an
// already stored YYYYMMDD); false for anything else.
bool storedDate(const char* text, bool storedForm, char out[9])
{
    std::string t = text ? text : "";
    const size_t end = t.find_last_not_of(" .");
    std::memset(out, ' ', 8);
    out[8] = 0;
    if (end == std::string::npos)
        return true;
    CDate date;
    if (storedForm && t.size() == 8 && t.find_first_not_of("0123456789") == std::string::npos) {
        date.Set(numParseFixed(t.c_str(), 6, 2), numParseFixed(t.c_str(), 4, 2),
                 numParseFixed(t.c_str(), 0, 4));
        if (!date.IsValid())
            return false;
    } else if (!date.ParseDotted(t.c_str()) || date.Year() > 9999) {
        return false;
    }
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04d%02d%02d", date.Year(), date.Month(), date.Day());
    std::memcpy(out, digits, 8);
    return true;
}

std::string fieldText(DbfField* f)
{
    return dbfFieldType(f) == 'M' ? std::string(dbfMemoStr(f)) : std::string(dbfFieldStr(f));
}

// Reads field f of the current record into the outputs of dbReadField.
void readInto(DbfField* f, char* text, int size, int32_t* number)
{
    int32_t value = 0;
    if (dbfFieldType(f) == 'D') {
        value = dbDateToText(f, text, size, 0);
    } else if (isInteger(f)) {
        value = dbfFieldLong(f);
        if (g_numbersAsText)
            copyOut(trimEnd(dbfFieldStr(f)), text, size);
    } else if (isNumeric(f)) {
        value = copyOut(trimEnd(dbfFieldStr(f)), text, size);
    } else {
        value = dbFieldToText(f, text, size, 0);
    }
    if (number)
        *number = value;
}

// Writes text (1252) into field f by the rules of dbWriteText: the
// engine's result.
int assignText(DbfField* f, const char* text)
{
    const std::string oem = toStored(dbfFieldTable(f), text);
    if (dbfFieldType(f) == 'M')
        return dbfMemoAssign(f, oem);
    return dbfAssign(f, oem);
}

// Positions the slot on record n for a read (order mode 1) and hands the
// field to read when it is within the layout: the record number, -20
// without record n, -2 for a bad slot.
template <class Read> int32_t readField(int slot, int32_t n, int field, Read read)
{
    if (dbSlotInUse(slot) == nullptr)
        return DB_ERR_SLOT;
    const int32_t reached = dbGoRecord(slot, n, 1, 0);
    if (reached <= 0)
        return DB_ERR_RECORD;
    if (DbfField* f = fieldOf(dbSlotInUse(slot), field))
        read(f);
    return reached;
}

// readField on a slot that holds code, or on the table opened for the call
// (mode 514) for a negative slot, which has no record 0 or below.
template <class Read> int32_t readFieldOf(int slot, int code, int32_t n, int field, Read read)
{
    if (slot < 0 && n <= 0)
        return DB_ERR_RECORD;
    ResolvedSlot r(slot, code, DB_OPEN_ONLY);
    return r.ok() ? readField(r.slot(), n, field, read) : DB_ERR_SLOT;
}

// Positions the slot on physical record n for a write (appending records as
// needed) and hands the field to write when it is within the layout; write
// answers the engine's result. The record number; 0 for a bad slot, a
// record that could not be reached or a value the engine did not take (a
// table open for reading only, a text that is no number). A number too long
// for its field counts as written: the field holds the nearest value it
// can, and the engine's box said so.
template <class Write> int32_t writeField(int slot, int32_t n, int field, Write write)
{
    if (dbSlotInUse(slot) == nullptr)
        return 0;
    const int32_t reached = dbGoOrAppend(slot, n);
    if (reached > 0)
        if (DbfField* f = fieldOf(dbSlotInUse(slot), field)) {
            const int r = write(f);
            if (r < 0 && r != DBF_ERR_OVERFLOW)
                return 0;
        }
    return reached;
}

// For a date field, whether text is a date it may take (into date); other
// fields and bad slots accept anything here.
bool dateAccepted(int slot, int field, const char* text, bool storedForm, char date[9])
{
    const TableSlot* s = dbSlotInUse(slot);
    DbfField* f = s ? fieldOf(s, field) : nullptr;
    return f == nullptr || dbfFieldType(f) != 'D' || storedDate(text, storedForm, date);
}

} // namespace

// --- positioning -------------------------------------------------------------

int32_t dbGoRecord(int slot, int32_t n, int orderMode, int filterMode)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return 0;
    if (n == -2)
        return s->currentRecord;
    DbfTable* t = s->data;
    int32_t reached = 0;
    if (filterMode == 1 && s->keyFieldHandle != nullptr) {
        if (n == 0) {
            reached = forwardToMatch(s, false);
        } else {
            const int64_t wanted = static_cast<int64_t>(n) + g_recordOffset;
            int64_t seen = 0;
            if (wanted >= 1 && dbfTop(t) == DBF_OK)
                for (int32_t r = forwardToMatch(s, true); r > 0; r = forwardToMatch(s, false))
                    if (++seen == wanted) {
                        reached = r;
                        break;
                    }
        }
    } else if (n != 0) {
        const int64_t m = static_cast<int64_t>(n) + g_recordOffset;
        if (m >= 1 && m <= dbfRecCount(t)) {
            int r = DBF_OK;
            // Counting from the top matters only in the order of a tag.
            if (orderMode == 1 && dbIndexSelected(s->index) != nullptr) {
                r = dbfTop(t);
                if (r == DBF_OK && m > 1)
                    r = dbfSkip(t, static_cast<int32_t>(m - 1));
            } else {
                r = dbfGo(t, static_cast<int32_t>(m));
            }
            if (r == DBF_OK && !dbfEof(t))
                reached = dbfRecNo(t);
        }
    } else if (dbfSkip(t, 1) == DBF_OK && !dbfEof(t)) {
        reached = dbfRecNo(t);
    }
    s->currentRecord = reached;
    return reached;
}

int32_t dbGoOrAppend(int slot, int32_t n)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return 0;
    if (n == -2)
        return s->currentRecord;
    DbfTable* t = s->data;
    if (n < 1)
        n = dbfRecCount(t) + 1;
    while (dbfRecCount(t) < n)
        if (dbfAppendBlank(t) != DBF_OK)
            break;
    s->currentRecord = dbfGo(t, n) == DBF_OK ? n : 0;
    return s->currentRecord;
}

int32_t dbFirstFiltered(int slot)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return DB_ERR_SLOT;
    s->currentRecord = dbfTop(s->data) == DBF_OK ? forwardToMatch(s, true) : 0;
    return s->currentRecord;
}

int32_t dbNextFiltered(int slot)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return 0;
    s->currentRecord = forwardToMatch(s, false);
    return s->currentRecord;
}

void dbSetRecordOffset(int32_t offset)
{
    g_recordOffset = offset;
}

// --- reading -------------------------------------------------------------------

int32_t dbReadField(int slot, int code, int32_t n, int field, char* text, int size, int32_t* number)
{
    if (number)
        *number = 0;
    copyOut("", text, size);
    return readFieldOf(slot, code, n, field, [&](DbfField* f) { readInto(f, text, size, number); });
}

int32_t dbReadNumber(int slot, int32_t n, int field, int32_t* value)
{
    if (value)
        *value = 0;
    return readField(slot, n, field, [&](DbfField* f) {
        if (isInteger(f) && value)
            *value = dbfFieldLong(f);
    });
}

int32_t dbGetNumber(int slot, int32_t n, int field)
{
    int32_t value = 0;
    dbReadNumber(slot, n, field, &value);
    return value;
}

int32_t dbReadText(int slot, int32_t n, int field, char* text, int size)
{
    copyOut("", text, size);
    return readField(slot, n, field, [&](DbfField* f) {
        if (dbfFieldType(f) == 'D')
            dbDateToText(f, text, size, 0);
        else
            dbFieldToText(f, text, size, 0);
    });
}

void dbSetNumbersAsText(int flag)
{
    g_numbersAsText = flag == 1;
}

// --- memos -----------------------------------------------------------------------

int32_t dbReadMemo(int slot, int code, int32_t n, int field, char** text, int32_t* length)
{
    *text = nullptr;
    *length = 0;
    return readFieldOf(slot, code, n, field, [&](DbfField* f) {
        if (dbfFieldType(f) != 'M')
            return;
        const std::string_view memo = dbfMemoStr(f);
        char* copy = static_cast<char*>(std::malloc(memo.size() + 1));
        if (copy == nullptr)
            return;
        std::memcpy(copy, memo.data(), memo.size());
        copy[memo.size()] = 0;
        *text = copy;
        *length = static_cast<int32_t>(memo.size());
    });
}

int32_t dbReadMemoAnsi(int slot, int code, int32_t n, int field, std::string* text)
{
    text->clear();
    return readFieldOf(slot, code, n, field, [&](DbfField* f) {
        if (dbfFieldType(f) == 'M')
            *text = dbfMemoAnsi(f);
    });
}

char* dbReadMemoText(int slot, int code, int32_t n, int field)
{
    std::string ansi;
    dbReadMemoAnsi(slot, code, n, field, &ansi);
    if (ansi.empty())
        return nullptr;
    char* text = static_cast<char*>(std::malloc(ansi.size() + 1));
    if (text != nullptr)
        std::memcpy(text, ansi.c_str(), ansi.size() + 1);
    return text;
}

MemHandle dbReadMemoGlobal(int slot, int code, int32_t n, int field)
{
    char* text = dbReadMemoText(slot, code, n, field);
    if (text == nullptr)
        return nullptr;
    const size_t size = std::strlen(text) + 1;
    MemHandle block = memAlloc(size);
    if (void* p = memLock(block)) {
        std::memcpy(p, text, size);
        memUnlock(block);
    }
    strFree(text);
    return block;
}

int32_t dbWriteMemo(int slot, int code, int32_t n, int field, const char* text)
{
    ResolvedSlot r(slot, code, DB_OPEN_CREATE);
    if (!r.ok())
        return DB_ERR_SLOT;
    const int32_t reached = writeField(r.slot(), n, field, [&](DbfField* f) {
        return dbfFieldType(f) == 'M' ? dbfMemoAssign(f, toStored(dbfFieldTable(f), text))
                                      : int{DBF_OK};
    });
    return reached > 0 && r.closeWritten() ? 0 : DB_ERR_RECORD;
}

// --- writing ---------------------------------------------------------------------

int32_t dbWriteFieldText(int slot, int code, int32_t n, int field, const char* text, int32_t number)
{
    ResolvedSlot r(slot, code, DB_OPEN_CREATE);
    if (!r.ok())
        return DB_ERR_SLOT;
    char date[9];
    if (!dateAccepted(r.slot(), field, text, false, date))
        return 0;
    const int32_t reached = writeField(r.slot(), n, field, [&](DbfField* f) {
        if (dbfFieldType(f) == 'D')
            return dbfAssign(f, date);
        if (isInteger(f))
            return dbfAssignLong(f, number);
        if (isNumeric(f))
            return dbfAssignDouble(f, numTextToDouble(text ? text : ""));
        return assignText(f, text);
    });
    return r.closeWritten() ? reached : 0;
}

int32_t dbWriteNumber(int slot, int32_t n, int field, int32_t value)
{
    return writeField(slot, n, field, [&](DbfField* f) {
        return isInteger(f) ? dbfAssignLong(f, value) : int{DBF_OK};
    });
}

int32_t dbWriteText(int slot, int32_t n, int field, const char* text)
{
    char date[9];
    if (!dateAccepted(slot, field, text, true, date))
        return 0;
    return writeField(slot, n, field, [&](DbfField* f) {
        return dbfFieldType(f) == 'D' ? dbfAssign(f, date) : assignText(f, text);
    });
}

// --- conversions -------------------------------------------------------------------

int dbFieldToText(DbfField* field, char* buffer, int size, int mode)
{
    const std::string stored = fieldText(field);
    const std::string_view text = mode == 2 ? std::string_view(stored) : trimEnd(stored);
    return copyOut(toAnsi(dbfFieldTable(field), text), buffer, size);
}

int dbDateToText(DbfField* field, char* buffer, int size, int mode)
{
    std::string text = fieldText(field);
    if (dbfFieldType(field) == 'D' && text.size() == 8)
        text = text.substr(6, 2) + "." + text.substr(4, 2) + "." + text.substr(0, 4);
    return copyOut(mode == 2 ? std::string_view(text) : trimEnd(text), buffer, size);
}

int dbTextToDate(DbfField* field, const char* text)
{
    if (dbfFieldType(field) != 'D')
        return 1;
    char date[9];
    if (!storedDate(text, false, date))
        return 0;
    dbfAssign(field, date);
    return 1;
}

// --- key filter ----------------------------------------------------------------------

int dbSetKeyFilter(int slot, int field, int32_t value)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return 0;
    s->gridAnchor = 0;
    DbfField* f = field > 0 ? fieldOf(s, field) : nullptr;
    if (f == nullptr || !isNumeric(f)) {
        s->keyField = 0;
        s->keyValue = 0;
        s->keyFieldHandle = nullptr;
        return 0;
    }
    s->keyField = field;
    s->keyValue = value;
    s->keyFieldHandle = f;
    return 1;
}

bool dbHasKeyFilter(int slot)
{
    const TableSlot* s = dbSlotInUse(slot);
    return s != nullptr && s->keyFieldHandle != nullptr;
}

int32_t dbCountFiltered(int slot)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return -1;
    int32_t count = 0;
    if (dbfTop(s->data) == DBF_OK)
        for (int32_t r = forwardToMatch(s, true); r > 0; r = forwardToMatch(s, false))
            ++count;
    return count;
}

// --- queries -------------------------------------------------------------------------

namespace {

// Makes relation (null: refused) the slot's query and moves to its first
// record: its number, 0 when none.
int32_t startQuery(TableSlot* s, DbRelation* relation)
{
    s->query = relation;
    s->currentRecord = relation ? dbRelationTop(relation) : 0;
    return s->currentRecord;
}

} // namespace

int32_t dbSetQuery(int slot, const char* filter, const char* sort)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return 0;
    dbDropQuery(slot);
    return startQuery(s, dbRelationOpen(s->data, toStored(s->data, filter).c_str(), sort));
}

int32_t dbSetRelationQuery(int masterSlot, const char* filter, const char* sort, int slaveSlot,
                           const char* masterKey, const char* slaveTag)
{
    TableSlot* master = dbSlotInUse(masterSlot);
    TableSlot* slave = dbSlotInUse(slaveSlot);
    if (master == nullptr || slave == nullptr)
        return 0;
    dbDropQuery(masterSlot);
    return startQuery(master,
                      dbRelationOpenSlave(master->data, toStored(master->data, filter).c_str(),
                                          sort, slave->data, slave->index, masterKey, slaveTag));
}

int32_t dbQueryNext(int slot)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr || s->query == nullptr)
        return 0;
    s->currentRecord = dbRelationSkip(s->query);
    return s->currentRecord;
}

int32_t dbQueryCount(int slot)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr || s->query == nullptr)
        return 0;
    int32_t count = 0;
    for (int32_t r = dbRelationTop(s->query); r > 0; r = dbRelationSkip(s->query))
        ++count;
    s->currentRecord = dbRelationTop(s->query);
    return count;
}

void dbDropQuery(int slot)
{
    if (TableSlot* s = dbSlotInUse(slot)) {
        dbRelationFree(s->query);
        s->query = nullptr;
    }
}

// --- counts, deleting, packing -------------------------------------------------------

int32_t dbRecordCount(int slot)
{
    const TableSlot* s = dbSlotInUse(slot);
    return s ? dbfRecCount(s->data) : 0;
}

int dbFieldCount(int slot)
{
    const TableSlot* s = dbSlotInUse(slot);
    return s ? dbfFieldCount(s->data) : 0;
}

int32_t dbRowBufferSize(int slot)
{
    const TableSlot* s = dbSlotInUse(slot);
    return s ? dbfRecWidth(s->data) + dbfFieldCount(s->data) : -1;
}

int dbDeleteRecord(int slot)
{
    const TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr || dbfRecNo(s->data) < 1 || dbfEof(s->data))
        return 0;
    return dbfDelete(s->data) == DBF_OK ? 1 : 0;
}

namespace {

// Packs the table and puts it on record 1 when records remain: 0 or -20.
int packAndTop(TableSlot* s)
{
    (void)dbfFlush(s->data); // told by the engine's box; the pack reports its own
    const bool packed = dbfPack(s->data) == DBF_OK;
    s->currentRecord = packed && dbfGo(s->data, 1) == DBF_OK ? 1 : 0;
    return packed ? 0 : DB_ERR_RECORD;
}

// The slot and integer field of dbDeleteWhere and dbClearWhere: 1 to go on;
// 0 for a negative slot, field or value (nothing to do); -2 when the slot,
// the table (empty) or the field (not an N field without decimals) does not
// qualify.
int whereField(int slot, int field, int32_t value, TableSlot** s, DbfField** f)
{
    if (slot < 0 || field < 0 || value < 0)
        return 0;
    *s = dbSlotInUse(slot);
    if (*s == nullptr || dbfRecCount((*s)->data) == 0)
        return DB_ERR_SLOT;
    *f = fieldOf(*s, field);
    return *f != nullptr && isInteger(*f) ? 1 : DB_ERR_SLOT;
}

} // namespace

int dbDeleteRecordRange(int slot, int32_t first, int32_t last, int pack)
{
    if (slot < 0)
        return 0;
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return DB_ERR_SLOT;
    DbfTable* t = s->data;
    const int32_t count = dbfRecCount(t);
    for (int32_t r = std::max(first, 1); r <= std::min(last, count); ++r)
        if (dbfGo(t, r) == DBF_OK)
            dbfDelete(t);
    int result = first <= last && (last < 1 || last > count) ? DB_ERR_RECORD : 0;
    if (pack && packAndTop(s) != 0)
        result = DB_ERR_RECORD;
    return result;
}

int dbDeleteWhere(int slot, int field, int32_t value)
{
    TableSlot* s = nullptr;
    DbfField* f = nullptr;
    if (const int r = whereField(slot, field, value, &s, &f); r != 1)
        return r;
    for (int32_t r = dbfRecCount(s->data); r >= 1; --r)
        if (dbfGo(s->data, r) == DBF_OK && dbfFieldLong(f) == value)
            dbfDelete(s->data);
    return packAndTop(s);
}

int dbClearWhere(int slot, int field, int32_t value)
{
    TableSlot* s = nullptr;
    DbfField* f = nullptr;
    if (const int r = whereField(slot, field, value, &s, &f); r != 1)
        return r;
    const int32_t count = dbfRecCount(s->data);
    for (int32_t r = 1; r <= count; ++r)
        if (dbfGo(s->data, r) == DBF_OK && dbfFieldLong(f) == value)
            dbfAssignLong(f, 0);
    (void)dbfFlush(s->data); // told by the engine's box
    return 0;
}

namespace {

// The records of the slot whose integer field holds one of the values (the
// table is on the record when act is called): the number of such records,
// or the result of whereField when it does not qualify.
template <class Act>
int32_t whereIn(int slot, int field, std::span<const int32_t> values, TableSlot** s, Act act)
{
    DbfField* f = nullptr;
    if (const int r = whereField(slot, field, 0, s, &f); r != 1)
        return r;
    int32_t hits = 0;
    const int32_t count = dbfRecCount((*s)->data);
    for (int32_t r = 1; r <= count; ++r) {
        if (dbfGo((*s)->data, r) != DBF_OK)
            continue;
        const int32_t value = dbfFieldLong(f);
        if (value > 0 && std::binary_search(values.begin(), values.end(), value)) {
            act(f);
            ++hits;
        }
    }
    return hits;
}

} // namespace

int32_t dbDeleteWhereIn(int slot, int field, std::span<const int32_t> values)
{
    TableSlot* s = nullptr;
    const int32_t deleted =
        whereIn(slot, field, values, &s, [&](DbfField*) { dbfDelete(s->data); });
    if (deleted > 0 && packAndTop(s) != 0)
        return DB_ERR_RECORD;
    return deleted;
}

int32_t dbClearWhereIn(int slot, int field, std::span<const int32_t> values)
{
    TableSlot* s = nullptr;
    const int32_t cleared =
        whereIn(slot, field, values, &s, [](DbfField* f) { dbfAssignLong(f, 0); });
    if (cleared > 0)
        (void)dbfFlush(s->data); // told by the engine's box
    return cleared;
}

int dbPack(int slot)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return 0;
    const bool ok = dbfFlush(s->data) == DBF_OK && dbfPack(s->data) == DBF_OK;
    s->currentRecord = 0;
    return ok ? 0 : -20; // the engine has reported why
}
