// Record transfer, the typical appends, copies of records and tables, ids
// with their high-water marks, and table copies in memory. See
// db/transfer.h; dbAppendEvent lives in db/transferevent.cpp.
#include "db/transfer.h"

#include "base/settings/ini.h"
#include "base/mem/movable.h"
#include "base/text/text.h"
#include "db/dbfield.h"
#include "db/dbschema.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <new>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace {

// The open mode dbTransferRecord hands to dbResolveSlot in each mode other than TRANSFER_READ.
constexpr int kOpenNoCreate = 258;

// A null field counts as not numeric, so the result of dbfFieldJ can be passed in unchecked and a
// missing field is refused together with one of the wrong type.
bool isNumeric(const DbfField* f)
{
    return f != nullptr && (dbfFieldType(f) == 'N' || dbfFieldType(f) == 'F');
}

// Strips control characters as well as blanks. The casts matter where char is signed: without them
// ANSI letters above 127 would compare as negative and be cut off. The result points into the
// memory of s and lives no longer than that.
std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return s;
}

// Whether field f of the current record is empty for mode 3: no date, the
// number 0, or a text of blanks only.
bool fieldIsEmpty(DbfField* f)
{
    if (dbfFieldType(f) == 'D')
        return trimmed(dbfFieldStr(f)).empty();
    if (isNumeric(f))
        return dbfFieldLong(f) == 0;
    // A memo field holds only a block reference in the record, so its text has to come from
    // dbfMemoStr.
    return trimmed(dbfFieldType(f) == 'M' ? dbfMemoStr(f) : dbfFieldStr(f)).empty();
}

void readItem(DbfField* f, FieldItem& item)
{
    // A numeric field fills only item.number and leaves item.text as it was. For the other types
    // the text carries the value and number takes the result of the conversion.
    if (dbfFieldType(f) == 'D')
        item.number = dbDateToText(f, item.text, sizeof item.text, 0);
    else if (isNumeric(f))
        item.number = dbfFieldLong(f);
    else
        item.number = dbFieldToText(f, item.text, sizeof item.text, 0);
}

void writeItem(DbfField* f, const FieldItem& item)
{
    // The item's text may fill its array without a terminator.
    const std::string text(item.text, std::find(item.text, std::end(item.text), '\0'));
    // The field's type, not the item, decides which half of the item is used: number for numeric
    // fields, text for the others.
    if (dbfFieldType(f) == 'D')
        dbTextToDate(f, text.c_str());
    else if (isNumeric(f))
        dbfAssignLong(f, item.number);
    else
        dbfAssignAnsi(f, text);
}

// The value of an integer field of physical record n; 0 when it cannot be
// reached.
int32_t physicalNumber(int slot, int32_t n, int field)
{
    const TableSlot* s = dbSlotInUse(slot);
    DbfField* f = s ? dbfFieldJ(s->data, field) : nullptr;
    // The field pointer is not bound to a record, it reads whichever one is current, so dbfGo must
    // come before dbfFieldLong. The slot's table is left standing on record n.
    return f != nullptr && dbfGo(s->data, n) == DBF_OK ? dbfFieldLong(f) : 0;
}

// Appends one record with the items to the table of code (created when
// missing) and hands the open slot and the record number to then; the
// record number, 0 when the table cannot be opened, the append failed or
// the close could not write the record.
int32_t appendRecord(int code, int count, FieldItem* items,
                     const std::function<int32_t(int slot, int32_t record)>& then)
{
    DbSlotGuard slot(code, DB_OPEN_CREATE, 0, nullptr);
    if (slot < 0)
        return 0;
    // The guard's slot is 0 or above here, so dbTransferRecord leaves the table open. That lets
    // then work on the new record, for example give it an id and read it back, before the close.
    int32_t result = dbTransferRecord(slot, code, 0, 0, TRANSFER_WRITE, count, items);
    result = result > 0 ? then(slot, result) : 0;
    // The close comes after then so that it covers what then wrote too. A result is passed on only
    // if closeWritten reports 0.
    return slot.closeWritten() == 0 ? result : 0;
}

FieldItem numberItem(int field, int32_t value)
{
    // Value-initialised, so the text is empty and no stray bytes travel with the number.
    FieldItem item{};
    item.fieldNumber = static_cast<uint16_t>(field);
    item.number = value;
    return item;
}

FieldItem textItem(int field, const char* text)
{
    FieldItem item{};
    item.fieldNumber = static_cast<uint16_t>(field);
    // A null text becomes an empty one, so callers such as dbAppendClub and dbAppendEntry can pass
    // their arguments on unchecked.
    strCopyLimited(item.text, text ? text : "", sizeof item.text);
    return item;
}

// --- high-water marks of the ids that other tables refer to ---------------------------

// The fields of the meet tables that refer to a person or a club.
const char* const kPersonReferences[] = {"MelVwPer",  "MliVwPer", "RzwPer",
                                         "NaIdxPer",  "StartPer", "ProIdxPer",
                                         "MedIdxPer", "KorVwPer", "ResPerson"};
const char* const kClubReferences[] = {"PerVwVer", "MelVwVer", "MliVwVer",  "RzwVer",
                                       "NaIdxVer", "StartVer", "ProIdxVer", "MedIdxVer",
                                       "KorVwVer", "ResVerein"};

// Ties an id field to the field names by which other tables refer to it. The references let a lost
// mark be rebuilt even from ids whose own record is gone but which are still named elsewhere.
struct MarkedId {
    int code;
    int field;
    const char* name; // the id field, also the key of its mark
    std::span<const char* const> references;
};
const MarkedId kMarkedIds[] = {
    {TBL_WKPERSON, PER_ID, "PerId", kPersonReferences},
    {TBL_WKVEREIN, VER_ID, "VerID", kClubReferences},
};
const char* const kMarkSection = "Ids";

const MarkedId* markedId(int slot, int field)
{
    // Null means that the field has no mark. dbNextFreeId and dbFillEmptyIds then go by the values
    // in the table alone.
    const int code = dbSlotTableCode(slot);
    for (const MarkedId& m : kMarkedIds)
        if (m.code == code && m.field == field)
            return &m;
    return nullptr;
}

std::string markFile()
{
    // The file lies in the data folder, so the marks belong to the tables there and change with
    // the folder.
    return std::string(dbDataFolder()) + "prt_set.ini";
}

// The highest value of the id field and of every field that refers to it in
// the tables of the meet folder (each table read once, on its own handle).
int32_t highestReference(const MarkedId& m)
{
    DbfContext* ctx = dbEngine();
    // File names already read, since more than one catalogue pattern can yield the same name.
    std::vector<std::string> seen;
    int32_t highest = 0;
    DbfSettings& settings = dbfSettings(ctx);
    for (const TableCatalogueEntry& row : TableCatalogue)
        for (const std::string& name : dbCatalogueFiles(row.pattern)) {
            if (std::find(seen.begin(), seen.end(), name) != seen.end())
                continue;
            seen.push_back(name);
            // A table that cannot be opened is passed over, so the engine's message for a failed
            // open is switched off for this one call and switched on again at once.
            settings.errOpen = false;
            DbfTable* t =
                dbfOpenReadOnly(ctx, (std::string(dbDataFolder()) + name + ".dbf").c_str());
            settings.errOpen = true;
            if (t == nullptr)
                continue;
            std::vector<DbfField*> fields;
            for (int j = 1; j <= dbfFieldCount(t); ++j) {
                DbfField* f = dbfFieldJ(t, j);
                // The id's own name counts only in its own table, while the reference names count
                // in whatever table they turn up.
                const bool own =
                    row.tableCode == m.code && dbFieldNameEquals(dbfFieldName(f), m.name);
                const bool refers =
                    std::any_of(m.references.begin(), m.references.end(), [&](const char* r) {
                        return dbFieldNameEquals(dbfFieldName(f), r);
                    });
                if (isNumeric(f) && (own || refers))
                    fields.push_back(f);
            }
            // A table without a matching numeric field is not walked at all. Records marked
            // deleted are not filtered out, so their ids also hold the mark up.
            if (!fields.empty())
                for (int r = dbfTop(t); r == DBF_OK && !dbfEof(t); r = dbfSkip(t, 1))
                    for (DbfField* f : fields)
                        highest = std::max(highest, dbfFieldLong(f));
            (void)dbfClose(t); // read only
        }
    return highest;
}

// The mark of the id: the highest id handed out; found from the tables when
// the meet has none yet.
int32_t markRead(const MarkedId& m)
{
    char text[24] = "";
    // An entry that is missing or empty leads to the search through the tables below. One that is
    // not a number, or is negative, counts as 0, and then the largest id in the table decides in
    // the callers.
    if (iniFileRead(markFile().c_str(), kMarkSection, m.name, "", text, sizeof text) > 0)
        return std::max(0, static_cast<int32_t>(std::strtol(text, nullptr, 10)));
    const int32_t highest = highestReference(m);
    // Unkept, the mark is found again from the tables at the next use.
    (void)iniFileWrite(markFile().c_str(), kMarkSection, m.name, std::to_string(highest).c_str());
    return highest;
}

void markRaise(const MarkedId& m, int32_t id, int32_t mark)
{
    // Unkept, the next mark is found from the ids in the tables: only an id
    // whose records were all deleted since could be handed out again.
    if (id > mark)
        (void)iniFileWrite(markFile().c_str(), kMarkSection, m.name, std::to_string(id).c_str());
}

// The values of field f of every record of the slot, in its order.
bool collect(TableSlot* s, int field, std::vector<int32_t>* values)
{
    DbfField* f = dbfFieldJ(s->data, field);
    // The field is checked before the table is moved, so a refusal leaves the slot's position
    // alone.
    if (!isNumeric(f))
        return false;
    for (int r = dbfTop(s->data); r == DBF_OK && !dbfEof(s->data); r = dbfSkip(s->data, 1))
        values->push_back(dbfFieldLong(f));
    // The walk has left the record the slot stood on, so the slot must not go on naming it as
    // current.
    s->currentRecord = 0;
    return true;
}

int32_t largestPlusOne(const std::vector<int32_t>& values)
{
    // Zero and negative values never push the result below 1: no values or {-3, 0} give 1, {4, 9}
    // gives 10.
    const int32_t largest = values.empty() ? 0 : *std::max_element(values.begin(), values.end());
    return std::max(largest, 0) + 1;
}

// The next id by the rules of dbNextFreeId, mark aside.
int32_t nextFree(std::vector<int32_t> values, int mode)
{
    if (mode == 2)
        return largestPlusOne(values);
    // Finds the first gap above a positive id. From {7, 0, 3, 4} the sorted row is 0, 3, 4, 7: the
    // 0 is passed over, 3 and 4 are neighbours, and the gap after 4 gives 5. Numbers below the
    // smallest id are not used, so {3, 4} also gives 5, by way of largestPlusOne. Duplicates leave
    // no gap and do no harm. The values come in as a copy because they are sorted here.
    std::sort(values.begin(), values.end());
    for (size_t i = 0; i + 1 < values.size(); ++i)
        if (values[i] > 0 && values[i + 1] > values[i] + 1)
            return values[i] + 1;
    return largestPlusOne(values);
}

// A text cell of a table copy: its pool id, or false when memory is short.
bool poolText(XmlStringPool* pool, std::string_view text, int32_t* id)
{
    *id = text.empty() ? 0
                       : static_cast<int32_t>(
                             xmlPoolAdd(pool, text.data(), static_cast<int32_t>(text.size()), 1));
    // Id 0 stands for the empty text, which never goes to the pool. For any other text a 0
    // therefore means that the pool could not take it.
    return text.empty() || *id != 0;
}

// The cell index of row and column; -1 outside the copy.
int64_t cellOf(const TableCopy* copy, int32_t row, int32_t column)
{
    if (copy == nullptr || row < 1 || row > copy->rows || column < 1 || column > copy->columns)
        return -1;
    // Cells lie row by row, with rows and columns counted from 1. With 12 columns, row 3 and
    // column 5 give 2 * 12 + 4 = 28. The widening comes before the product so that a large table
    // does not overflow 32 bits. dbTableCopyLoad fills its cells by the same formula.
    return static_cast<int64_t>(row - 1) * copy->columns + (column - 1);
}

} // namespace

// --- transfer ------------------------------------------------------------------------

int32_t dbTransferRecord(int slot, int code, int32_t n, int filterMode, int mode, int count,
                         FieldItem* items)
{
    // A slot below 0 has the table of code opened for this one call, and it is closed again at the
    // end. A slot from the caller stays open.
    const int s =
        dbResolveSlot(slot, code, mode == TRANSFER_READ ? DB_OPEN_ONLY : kOpenNoCreate, nullptr);
    if (s < 0)
        return DB_ERR_SLOT;
    // Only TRANSFER_WRITE may append a record. The other modes need record n to be reachable under
    // filterMode, the one that fills empty fields included.
    const int32_t reached =
        mode == TRANSFER_WRITE ? dbGoOrAppend(s, n) : dbGoRecord(s, n, 1, filterMode);
    // On success the result is the number of the record reached, which after an append is how the
    // caller learns it.
    int32_t result = reached > 0 ? reached : DB_ERR_RECORD;
    if (reached > 0) {
        DbfTable* t = dbSlotInUse(s)->data;
        for (int i = 0; i < count && items != nullptr; ++i) {
            // An item with field number 0 or with a number the table does not have is skipped, and
            // the remaining items still go over.
            DbfField* f = items[i].fieldNumber >= 1 ? dbfFieldJ(t, items[i].fieldNumber) : nullptr;
            if (f == nullptr)
                continue;
            // Any mode other than reading and TRANSFER_WRITE keeps what the record already holds
            // and writes only into fields that fieldIsEmpty accepts. A numeric 0 counts as empty
            // there and is replaced.
            if (mode == TRANSFER_READ)
                readItem(f, items[i]);
            else if (mode == TRANSFER_WRITE || fieldIsEmpty(f))
                writeItem(f, items[i]);
        }
    }
    // The order of the tests matters: only a table opened here is closed, and it is closed in
    // reading too, where a failed close does not spoil the items already read.
    if (slot < 0 && dbCloseTable(s) != 0 && mode != TRANSFER_READ)
        result = DB_ERR_WRITE;
    return result;
}

// --- appends ---------------------------------------------------------------------------

int32_t dbAppendClub(const char* name)
{
    FieldItem item = textItem(VER_NAME, name);
    return appendRecord(TBL_WKVEREIN, 1, &item, [](int slot, int32_t record) {
        // Mode 2 numbers upwards from the mark and never fills gaps, so the id of a deleted club
        // is not given to the new one. The caller gets the club's id, not its record number.
        return dbFillEmptyIds(slot, 2, VER_ID) == 0 ? physicalNumber(slot, record, VER_ID) : 0;
    });
}

int32_t dbAppendPerson(int32_t clubId, const char* name, const char* firstName, const char* gender,
                       int32_t year)
{
    // Refused before the table is opened, so no person without a club is added and no file is
    // created.
    if (clubId <= 0)
        return 0;
    std::vector<FieldItem> items = {numberItem(PER_CLUB, clubId)};
    const char* texts[] = {name, firstName, gender};
    // The field number is counted up from PER_LAST_NAME, so last name, first name and gender must
    // keep consecutive numbers in that order. Null or empty texts are left out and their fields
    // stay as the append made them.
    for (int i = 0; i < 3; ++i)
        if (texts[i] != nullptr && texts[i][0] != 0)
            items.push_back(textItem(PER_LAST_NAME + i, texts[i]));
    if (year > 0)
        items.push_back(numberItem(PER_BIRTH_YEAR, year));
    return appendRecord(
        TBL_WKPERSON, static_cast<int>(items.size()), items.data(), [](int slot, int32_t record) {
            // dbFillEmptyIds walks the whole table and leaves it on another record, so the id is
            // read back by the record number.
            return dbFillEmptyIds(slot, 2, PER_ID) == 0 ? physicalNumber(slot, record, PER_ID) : 0;
        });
}

int32_t dbAppendEntry(int32_t clubId, int32_t personId, const char* eventKey, int32_t entryTime)
{
    FieldItem items[] = {numberItem(MEL_CLUB, clubId), numberItem(MEL_PERSON, personId),
                         textItem(MEL_EVENT, eventKey), numberItem(MEL_TIME, entryTime)};
    // Unlike the club and person appends this gives the record number itself, and no id is
    // assigned.
    return appendRecord(TBL_WKMELD, 4, items, [](int, int32_t record) { return record; });
}

int dbAppendRecordBytes(DbfTable* target, DbfTable* source)
{
    const int width = dbfRecWidth(target);
    std::string bytes(static_cast<size_t>(width), ' ');
    // Bytes are copied by position, not by field name, so both tables need the same layout as far
    // as the narrower one reaches. A wider target keeps blanks at its end, a narrower one cuts the
    // record off.
    std::memcpy(bytes.data(), dbfRecordBytes(source),
                static_cast<size_t>(std::min(width, dbfRecWidth(source))));
    // The first byte of a DBF record is its deletion mark. A blank makes the copy a live record
    // whatever the source's mark was.
    bytes[0] = ' ';
    // Memo fields carry block numbers of their own file: the texts go over.
    std::vector<std::pair<DbfField*, std::string>> memos;
    size_t offset = 1;
    // offset is advanced by the length of field j before j goes on, and swapping the two would add
    // the next field's length instead. It starts at 1, behind the deletion mark: fields of 5 and 8
    // bytes lie at 1 and 6, and the next one at 14.
    for (int j = 1; j <= dbfFieldCount(target); offset += dbfFieldLen(dbfFieldJ(target, j)), ++j) {
        DbfField* f = dbfFieldJ(target, j);
        if (dbfFieldType(f) != 'M')
            continue;
        // Blanked so that the new record does not point at a block of the source's memo file.
        bytes.replace(offset, static_cast<size_t>(dbfFieldLen(f)),
                      static_cast<size_t>(dbfFieldLen(f)), ' ');
        DbfField* from = dbfFieldJ(source, j);
        if (from != nullptr && dbfFieldType(from) == 'M' && !dbfMemoStr(from).empty())
            memos.emplace_back(f, std::string(dbfMemoStr(from)));
    }
    int r = dbfAppendStart(target, false);
    if (r == DBF_OK)
        r = dbfRecordAssign(target, bytes.data(), width);
    // The memo texts must follow dbfRecordAssign, which puts the blanked references into the
    // record. They precede dbfAppend so that the record is added complete. After a failure the
    // remaining steps are skipped and its code is returned.
    for (const auto& [field, text] : memos)
        if (r == DBF_OK)
            r = dbfMemoAssign(field, text);
    if (r == DBF_OK)
        r = dbfAppend(target);
    return r == DBF_OK ? dbfSettleAppends(target) : r;
}

int dbCopyEventAsSwimOff(int slot, int32_t n, const char* newKey)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr || s->tableCode != TBL_WKDEF || dbfGo(s->data, n) != DBF_OK)
        return 0;
    DbfTable* t = s->data;
    // A deleted event is not copied, and this counts as done: 1 is returned with nothing appended.
    if (dbfDeleted(t))
        return 1;
    // Read while record n is still current, since the same field belongs to the new record once
    // the append has started.
    const int32_t sort = dbfFieldLong(dbfFieldJ(t, WK_SORT));
    int r = dbfAppendStart(t, true);
    if (r == DBF_OK)
        r = dbfAssign(dbfFieldJ(t, WK_NR), newKey ? newKey : "");
    const int zeroed[] = {WK_WSV_NR,    WK_ATM_NR,  WK_MGELD,     WK_URK_PLATZ, WK_URK_MIN_Z,
                          WK_URK_MIN_N, WK_URK_DOS, WK_URK_OFFEN, WK_SPIEGEL};
    // The first refused value stops the chain, so dbfAppend is reached only if every field was
    // set.
    for (int field : zeroed)
        if (r == DBF_OK)
            r = dbfAssignLong(dbfFieldJ(t, field), 0);
    if (r == DBF_OK)
        r = dbfAssignLong(dbfFieldJ(t, WK_LAUF_TYP), 6);
    // Sort value 12 becomes 1012, behind all events sorted below that. A value of 0 or less is not
    // changed. The sum is made in 64 bits, so it cannot overflow before dbfAssignLong sees it.
    if (r == DBF_OK && sort > 0)
        r = dbfAssignLong(dbfFieldJ(t, WK_SORT), static_cast<int64_t>(sort) + 1000);
    if (r == DBF_OK)
        r = dbfAppend(t);
    if (r == DBF_OK)
        r = dbfSettleAppends(t);
    // The slot follows the engine to the appended record, or names none after a failure.
    s->currentRecord = r == DBF_OK ? dbfRecNo(t) : 0;
    return r == DBF_OK ? 1 : DB_ERR_RECORD;
}

int32_t dbAppendTable(int target, int source)
{
    if (target < 0 || source < 0)
        return 0;
    TableSlot* to = dbSlotInUse(target);
    TableSlot* from = dbSlotInUse(source);
    if (to == nullptr || from == nullptr)
        return DB_ERR_SLOT;
    // Taken once before the loop, so records appended meanwhile do not lengthen the walk.
    const int32_t count = dbfRecCount(from->data);
    for (int32_t r = 1; r <= count; ++r) {
        if (dbfGo(from->data, r) != DBF_OK)
            return DB_ERR_RECORD;
        // Deleted records are left behind. A failure ends the walk at once, and the records
        // appended up to then stay in the target.
        if (!dbfDeleted(from->data) && dbAppendRecordBytes(to->data, from->data) != DBF_OK)
            return DB_ERR_RECORD;
    }
    from->currentRecord = 0;
    to->currentRecord = dbfRecNo(to->data);
    // The source slot gives up its position, while the target stands on the record appended last.
    // The result is the source's physical record count, deleted ones included.
    return count;
}

int dbDeleteIndexFile(int code, const char* key)
{
    char name[300];
    // 0 means only that no file name could be formed. The outcome of the removal itself is not
    // reported.
    if (!dbTableFileName(code, 1, key, name, sizeof name))
        return 0;
    if (DbfContext* ctx = dbEngine())
        dbfRemoveFile(ctx, (std::string(name) + ".mdx").c_str());
    return 1;
}

// --- ids --------------------------------------------------------------------------------

MemHandle dbCollectNumbers(int slot, int field)
{
    TableSlot* s = dbSlotInUse(slot);
    std::vector<int32_t> values;
    if (s == nullptr || !collect(s, field, &values))
        return nullptr;
    // The first number is the count and the values follow it, so 7 and 3 are stored as 2, 7, 3.
    // The extra place also gives a table without records a valid block, holding just 0. The caller
    // owns the block.
    MemHandle block = memAlloc(sizeof(int32_t) * (values.size() + 1));
    auto* p = static_cast<int32_t*>(memLock(block));
    if (p == nullptr) {
        memFree(block);
        return nullptr;
    }
    p[0] = static_cast<int32_t>(values.size());
    std::copy(values.begin(), values.end(), p + 1);
    memUnlock(block);
    return block;
}

void dbSortInts(int32_t count, int32_t* values, int descending)
{
    if (values == nullptr || count < 2)
        return;
    if (descending)
        std::sort(values, values + count, std::greater<int32_t>());
    else
        std::sort(values, values + count);
}

int dbNextFreeId(int slot, int mode, int field, int32_t* id)
{
    // Cleared first, so a caller that overlooks the error code finds 0 and not an old id.
    if (id)
        *id = 0;
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return DB_ERR_SLOT;
    std::vector<int32_t> values;
    if (!collect(s, field, &values))
        return DB_ERR_NOT_NUMERIC;
    int32_t next = nextFree(values, mode);
    if (const MarkedId* m = mode == 2 ? markedId(slot, field) : nullptr) {
        const int32_t mark = markRead(*m);
        // With 8 as the largest id in the table and a mark of 12 the answer is 13. The mark is
        // raised to 13 at once, before a record carries it, so a second call gives 14 as long as
        // the mark could be kept. In the other modes a gap may be filled and the mark plays no
        // part.
        next = std::max(next, mark + 1);
        markRaise(*m, next, mark);
    }
    if (id)
        *id = next;
    return 0;
}

int dbFillEmptyIds(int slot, int mode, int field)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return DB_ERR_SLOT;
    DbfTable* t = s->data;
    DbfField* f = dbfFieldJ(t, field);
    if (!isNumeric(f))
        return DB_ERR_RECORD;
    const MarkedId* m = mode == 2 ? markedId(slot, field) : nullptr;
    std::vector<int32_t> values;
    collect(s, field, &values);
    // Never below 0, so the first id handed out is at least 1 even in a table without positive
    // values.
    int32_t last =
        std::max(0, values.empty() ? 0 : *std::max_element(values.begin(), values.end()));
    const int32_t mark = m ? markRead(*m) : 0;
    last = std::max(last, mark);
    int result = 0;
    const int32_t count = dbfRecCount(t);
    // Goes by physical record number, so ids are handed out in the order of the records in the
    // file, deleted ones included.
    for (int32_t r = 1; r <= count && result == 0; ++r) {
        if (dbfGo(t, r) != DBF_OK) {
            result = DB_ERR_RECORD;
            break;
        }
        if (dbfFieldLong(f) > 0)
            continue;
        // In mode 2 the ids simply count on: with 5, 0, 9, 0 in the table and a mark of 12 the
        // empty ones become 13 and 14. In the other modes dbNextFreeId fills the gap instead, and
        // the same table gets 6 and then 7.
        int32_t id = last + 1;
        if (mode != 2) {
            // Without an answer the id stays one above the last one given.
            (void)dbNextFreeId(slot, mode, field, &id);
            // dbNextFreeId has walked the whole table, so without going back the id would not land
            // in record r.
            dbfGo(t, r);
        }
        if (dbfAssignLong(f, id) != DBF_OK)
            result = DB_ERR_RECORD;
        last = id;
    }
    // Flushed after a failure as well, so the ids assigned before it are still written.
    if (dbfFlush(t) != DBF_OK)
        result = DB_ERR_RECORD;
    // Raised once for the whole run. This also lifts a mark that lags behind the largest id in the
    // table, even if no record needed an id.
    if (m != nullptr)
        markRaise(*m, last, mark);
    s->currentRecord = 0;
    return result;
}

// --- table copies ------------------------------------------------------------------------

TableCopy* dbTableCopyLoad(int code, const char* key)
{
    DbSlotGuard slot(code, DB_OPEN_ONLY, 0, key);
    if (slot < 0)
        return nullptr;
    DbfTable* t = dbSlotInUse(slot)->data;
    std::unique_ptr<TableCopy> copy(new (std::nothrow) TableCopy);
    bool ok = copy != nullptr;
    if (ok) {
        // The physical count, deleted records included, so it is an upper limit. rows keeps this
        // value, and with deleted records the last rows of the copy stay unfilled.
        copy->rows = dbfRecCount(t);
        copy->columns = dbfFieldCount(t);
        const size_t cells = static_cast<size_t>(copy->rows) * static_cast<size_t>(copy->columns);
        copy->pool.reset(xmlPoolNew());
        // The trailing parentheses zero the cells. Type 0 is how dbTableCopyText and
        // dbTableCopyFindText recognise a row that was never filled, so the zeroing must stay.
        copy->cellType.reset(new (std::nothrow) char[cells]());
        copy->cellValue.reset(new (std::nothrow) int32_t[cells]());
        copy->recordNumber.reset(new (std::nothrow) int32_t[static_cast<size_t>(copy->rows)]());
        ok = copy->pool && copy->cellType && copy->cellValue && copy->recordNumber;
    }
    int32_t filled = 0;
    char text[1024];
    for (int r = ok ? dbfTop(t) : DBF_EOF; ok && r == DBF_OK && !dbfEof(t); r = dbfSkip(t, 1)) {
        if (dbfDeleted(t))
            continue;
        // The arrays have room for exactly rows records, and one more would be written past their
        // end.
        if (filled == copy->rows)
            break; // records appended while copying are not part of the copy
        copy->recordNumber[filled] = dbfRecNo(t);
        for (int32_t c = 1; ok && c <= copy->columns; ++c) {
            DbfField* f = dbfFieldJ(t, c);
            const int64_t cell = static_cast<int64_t>(filled) * copy->columns + (c - 1);
            char type = 'S';
            int32_t value = 0;
            if (dbfFieldType(f) == 'D') {
                type = 'D';
                dbDateToText(f, text, sizeof text, 0);
                ok = poolText(copy->pool.get(), text, &value);
            } else if (isNumeric(f)) {
                type = 'N';
                value = dbfFieldLong(f);
            } else {
                dbFieldToText(f, text, sizeof text, 0);
                // Texts are stored without blanks around them, so dbTableCopyFindText compares
                // against the trimmed value.
                ok = poolText(copy->pool.get(), trimmed(text), &value);
            }
            copy->cellType[cell] = type;
            copy->cellValue[cell] = value;
        }
        ++filled;
    }
    slot.close();
    // A table without live records gives no copy, just like a failed allocation. In a copy that is
    // handed out row 1 is therefore always filled, which the two searches rely on.
    if (!ok || filled == 0)
        return nullptr;
    // Ownership passes to the caller, who gives the copy back through dbTableCopyFree.
    return copy.release();
}

void dbTableCopyFree(TableCopy* copy)
{
    delete copy;
}

int dbTableCopyIsNumeric(const TableCopy* copy, int32_t row, int32_t column)
{
    const int64_t cell = cellOf(copy, row, column);
    // -1 lies outside the copy or there is none, 0 is a text, a date or an unfilled row.
    return cell < 0 ? -1 : copy->cellType[cell] == 'N' ? 1 : 0;
}

int32_t dbTableCopyNumber(const TableCopy* copy, int32_t row, int32_t column)
{
    const int64_t cell = cellOf(copy, row, column);
    // -1 also answers for a cell that is no number, so where -1 can be a real value
    // dbTableCopyIsNumeric has to be asked as well.
    return cell < 0 || copy->cellType[cell] != 'N' ? -1 : copy->cellValue[cell];
}

const char* dbTableCopyText(const TableCopy* copy, int32_t row, int32_t column)
{
    const int64_t cell = cellOf(copy, row, column);
    if (cell < 0 || copy->cellType[cell] == 'N')
        return nullptr;
    // A cell in an unfilled row has no text in the pool and reads as empty.
    if (copy->cellType[cell] == 0)
        return "";
    // The text belongs to the copy's pool and must not be used after dbTableCopyFree.
    return xmlPoolText(copy->pool.get(), static_cast<uint32_t>(copy->cellValue[cell]));
}

int32_t dbTableCopyFindText(const TableCopy* copy, int32_t column, const char* text)
{
    // Row 1 stands for the type of the whole column. The test also catches a null copy and a
    // column outside it, for which dbTableCopyIsNumeric gives -1, so copy can be used below.
    if (text == nullptr || text[0] == 0 || dbTableCopyIsNumeric(copy, 1, column) != 0)
        return -1;
    for (int32_t row = 1; row <= copy->rows; ++row)
        if (copy->cellType[cellOf(copy, row, column)] != 0 &&
            strCompareNoCase(dbTableCopyText(copy, row, column), text, kCompareAll) == 0)
            return row;
    // Rows count from 1, so 0 is free to mean that nothing matched, as against -1 for a search
    // that cannot be made.
    return 0;
}

int32_t dbTableCopyFindNumber(const TableCopy* copy, int32_t column, int32_t value)
{
    // Only 1 lets the search go on, which turns away text columns, columns outside the copy and a
    // null copy alike.
    if (dbTableCopyIsNumeric(copy, 1, column) != 1)
        return -1;
    for (int32_t row = 1; row <= copy->rows; ++row)
        if (dbTableCopyNumber(copy, row, column) == value)
            return row;
    return 0;
}
