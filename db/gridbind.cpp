// The grid binding over GridView: formats, the record list, pages by list
// and by position, saving, deleting marked rows and the lookup columns. See
// db/gridbind.h.
#include "db/gridbind.h"

#include "base/mem/movable.h"
#include "base/text/number.h"
#include "base/mem/rowlist.h"
#include "base/settings/settings.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "base/seams/uiservices.h"
#include "db/dbfield.h"
#include "db/dbtable.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace {

constexpr int32_t kListGrowth = 200;
constexpr int kMemoText = 4096; // a memo shown in a cell is cut here

// --- cells and fields ------------------------------------------------------------

bool isNumeric(const DbfField* f)
{
    return dbfFieldType(f) == 'N' || dbfFieldType(f) == 'F';
}

// Formats 11 and 12 travel as cell values, on numeric fields only.
bool travelsAsValue(const DbfField* f, int32_t format)
{
    return (format == GRID_FMT_VALUE || format == GRID_FMT_VALUE2) && isNumeric(f);
}

std::string trimmed(std::string_view s)
{
    while (!s.empty() && static_cast<unsigned char>(s.front()) <= ' ')
        s.remove_prefix(1);
    while (!s.empty() && static_cast<unsigned char>(s.back()) <= ' ')
        s.remove_suffix(1);
    return std::string(s);
}

// The text a bound field shows (for fields that travel as text).
std::string cellTextOf(DbfField* f, int32_t format)
{
    const char type = dbfFieldType(f);
    if (type == 'D') {
        if (trimmed(dbfFieldStr(f)).empty())
            return "";
        char date[16];
        dbDateToText(f, date, sizeof date, 0);
        return date;
    }
    if (!isNumeric(f)) {
        std::string text(kMemoText, '\0');
        text.resize(static_cast<size_t>(
            dbFieldToText(f, text.data(), kMemoText, format == GRID_FMT_UNTRIMMED ? 2 : 0)));
        return text;
    }
    if (format == GRID_FMT_TIME) {
        const SwimTime time = dbfFieldLong(f);
        if (time == 0)
            return "";
        char text[kSwimTimeTextSize];
        swimTimeToText(dbTimeTextMode(), text, time, 1);
        return text;
    }
    if (format == GRID_FMT_UNTRIMMED)
        return std::string(dbfFieldStr(f));
    std::string text = trimmed(dbfFieldStr(f));
    return text == "0" ? "" : text;
}

// A numeric value from the grid: 0 stores a blank field.
void assignInteger(DbfField* f, int32_t value)
{
    if (value == 0)
        dbfAssign(f, "");
    else
        dbfAssignLong(f, value);
}

// Stores what the working row holds for the binding into field f.
void storeCell(DbfField* f, GridView& grid, const GridColumnBinding& b)
{
    if (travelsAsValue(f, b.format)) {
        assignInteger(f, grid.cellValue(b.gridColumn));
        return;
    }
    const std::string text = grid.cellText(b.gridColumn);
    switch (dbfFieldType(f)) {
    case 'D': dbTextToDate(f, text.c_str()); return;
    case 'M': dbfMemoAssignAnsi(f, text); return;
    case 'N':
    case 'F': break;
    default: dbfAssignAnsi(f, text); return;
    }
    if (b.format == GRID_FMT_TIME) {
        // A text that is no time (-1) is stored as no time.
        assignInteger(f, std::max<SwimTime>(0, swimTimeFromText(dbTimeTextMode(), text.c_str())));
    } else if (b.format == GRID_FMT_NUMBER_TEXT) {
        if (dbfFieldDecimals(f) > 0)
            dbfAssignDouble(f, numTextToDouble(text.c_str()));
        else
            dbfAssign(f, trimmed(text)); // the engine refuses a text that is no number
    } else {
        assignInteger(f, numTextToInt(text.c_str()));
    }
}

// The field of a binding; null when the binding is skipped.
DbfField* boundField(TableSlot* s, const GridColumnBinding& b)
{
    return b.fieldNumber >= 1 ? dbfFieldJ(s->data, b.fieldNumber) : nullptr;
}

// The record the table stands on; 0 at the end or on none.
int32_t tableRecord(const TableSlot* s)
{
    return dbfEof(s->data) || dbfRecNo(s->data) < 1 ? 0 : dbfRecNo(s->data);
}

bool matchesKey(const TableSlot* s)
{
    return s->keyFieldHandle == nullptr || dbfFieldLong(s->keyFieldHandle) == s->keyValue;
}

// From the current record (included) forward to the n-th key-filter match
// (every record matches without a key filter): the record, 0 when none.
int32_t forwardToNth(TableSlot* s, int32_t n)
{
    DbfTable* t = s->data;
    if (s->keyFieldHandle == nullptr) {
        if (n > 1 && dbfSkip(t, n - 1) != DBF_OK)
            return 0;
        return tableRecord(s);
    }
    int32_t seen = 0;
    for (; tableRecord(s) > 0; dbfSkip(t, 1))
        if (matchesKey(s) && ++seen == n)
            return tableRecord(s);
    return 0;
}

// Positions on the n-th record from the top (fromAnchor: from a remembered
// anchor record): the record, or -20.
int32_t seekNth(TableSlot* s, int32_t n, bool fromAnchor)
{
    DbfTable* t = s->data;
    if (n < 1 || n > dbfRecCount(t))
        return DB_ERR_RECORD;
    const bool started =
        fromAnchor && s->gridAnchor >= 1 ? dbfGo(t, s->gridAnchor) == DBF_OK : dbfTop(t) == DBF_OK;
    const int32_t reached = started ? forwardToNth(s, n) : 0;
    s->currentRecord = reached;
    return reached > 0 ? reached : DB_ERR_RECORD;
}

// --- the record list -----------------------------------------------------------

MemHandle g_list = nullptr;

// The list's integers while locked: capacity, count, entries.
class ListLock {
  public:
    ListLock() : p_(static_cast<int32_t*>(memLock(g_list))) {}
    ~ListLock() { memUnlock(g_list); }
    ListLock(const ListLock&) = delete;
    ListLock& operator=(const ListLock&) = delete;
    bool ok() const { return p_ != nullptr; }
    int32_t capacity() const { return p_ ? p_[0] : 0; }
    int32_t& count() { return p_[1]; }
    // The entry of a row; 0 outside the capacity.
    int32_t entry(int32_t row) const { return row >= 0 && row < capacity() ? p_[2 + row] : 0; }
    int32_t& at(int32_t row) { return p_[2 + row]; }
    void setCapacity(int32_t capacity) { p_[0] = capacity; }

  private:
    int32_t* p_;
};

size_t listBytes(int32_t capacity)
{
    return (2 + static_cast<size_t>(capacity)) * sizeof(int32_t);
}

// A new empty list of that capacity in place of the old one; false when it
// cannot be allocated.
bool newList(int32_t capacity)
{
    gridFreeRecordList();
    g_list = memAlloc(listBytes(capacity));
    if (g_list == nullptr)
        return false;
    ListLock l;
    l.setCapacity(capacity);
    l.count() = 0;
    return true;
}

// Grows the list by kListGrowth zeroed entries; false when it cannot.
bool growList()
{
    int32_t capacity = 0;
    {
        ListLock l;
        capacity = l.capacity();
    }
    if (!memReAlloc(g_list, listBytes(capacity + kListGrowth)))
        return false;
    ListLock l;
    l.setCapacity(capacity + kListGrowth);
    return true;
}

// --- pages -------------------------------------------------------------------------

// The row count of a filled page for count rows and the extra rows.
void setRowCountFor(GridView& grid, int32_t count, int32_t extraRows)
{
    if (extraRows > 0)
        grid.setRowCount(count + extraRows);
    else if (count == 0)
        grid.setRowCount(1);
    else if (extraRows == 0)
        grid.setRowCount(count);
}

// Clears the page positions from the one of row `from` on, resets the
// working row and lets the grid draw again.
void endFill(GridView& grid, int32_t top, int32_t page, int32_t from)
{
    for (int32_t position = from - top + 1; position <= page; ++position)
        grid.clearPagePosition(position);
    grid.setWorkRow(-1);
    grid.setRedraw(true);
}

// A new row (no record yet) that nobody edited stays out of the table, so
// that saving a page adds no blank records.
bool rowToSave(GridView& grid)
{
    return grid.cellValue(0) >= 1 || grid.rowState() == 2;
}

// Writes row r of the page: its record number, 0 when it was not written.
int32_t saveRow(int slot, GridView& grid, int32_t r, GridBindings bindings)
{
    grid.setWorkRow(r);
    if (!rowToSave(grid))
        return 0;
    const int32_t record = dbGridToRecord(slot, -1, grid, bindings);
    if (record > 0)
        grid.setRowState(1);
    return record;
}

// Writes the slot's changes to its files: true, or false when they could
// not be written (the engine's box has told the operator).
bool flushSlot(int slot)
{
    TableSlot* s = dbSlotInUse(slot);
    return s != nullptr && dbfFlush(s->data) == DBF_OK;
}

// The rows a save writes: the page below the row count, or only `row`.
template <class Save> void forSavedRows(GridView& grid, int32_t row, Save save)
{
    const int32_t page = grid.pageRows();
    const int32_t top = grid.topRow();
    const int32_t count = grid.rowCount();
    for (int32_t r = top; r < top + page && r < count; ++r)
        if (row == -1 || r == row)
            if (!save(r))
                break;
    grid.setWorkRow(-1);
}

std::string columnOf(const RowList* list, int32_t row, int32_t column)
{
    const char* text = row >= 0 ? lstColumn(list, row, column) : nullptr;
    if (text == nullptr)
        return "";
    return std::string(text, std::strcspn(text, "\t"));
}

bool hasLetterOrDigit(const std::string& text)
{
    return std::any_of(text.begin(), text.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    });
}

// The integer field of a physical record; 0 when anything is missing.
int32_t numberOfRecord(TableSlot* s, int32_t record, int field)
{
    DbfField* f = dbfFieldJ(s->data, field);
    return f && dbfGo(s->data, record) == DBF_OK ? dbfFieldLong(f) : 0;
}

} // namespace

// --- table side ----------------------------------------------------------------------

int32_t dbRecordToGrid(int slot, GridView& grid, GridBindings bindings)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return DB_ERR_SLOT;
    const int32_t record = tableRecord(s);
    for (const GridColumnBinding& b : bindings) {
        DbfField* f = boundField(s, b);
        if (f == nullptr)
            continue;
        if (travelsAsValue(f, b.format))
            grid.setCellValue(b.gridColumn, record > 0 ? dbfFieldLong(f) : 0);
        else
            grid.setCellText(b.gridColumn, record > 0 ? cellTextOf(f, b.format).c_str() : "");
    }
    grid.setCellValue(0, record);
    return record;
}

int32_t dbGridToRecord(int slot, int32_t n, GridView& grid, GridBindings bindings)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return DB_ERR_SLOT;
    if (n < 1)
        n = grid.cellValue(0);
    if (n < 1) {
        n = dbfRecCount(s->data) + 1;
        grid.setCellValue(0, n);
    }
    if (dbGoOrAppend(slot, n) != n)
        return 0;
    for (const GridColumnBinding& b : bindings)
        if (DbfField* f = boundField(s, b))
            storeCell(f, grid, b);
    if (s->keyFieldHandle != nullptr)
        dbfAssignLong(s->keyFieldHandle, s->keyValue);
    return n;
}

int32_t dbGridSeekNth(int slot, int32_t n)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return DB_ERR_SLOT;
    const int32_t reached = seekNth(s, n, true);
    if (reached < 0)
        return reached;
    if (s->gridAnchor < 0)
        s->gridAnchor = reached;
    return 0;
}

int32_t dbGridShowNth(int slot, int32_t n, GridView& grid, GridBindings bindings)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return DB_ERR_SLOT;
    if (n == 0)
        return dbGridShowAndSkip(slot, grid, bindings) == DB_ERR_RECORD ? DB_ERR_RECORD : 0;
    if (seekNth(s, n, false) < 0)
        return DB_ERR_RECORD;
    dbRecordToGrid(slot, grid, bindings);
    return 0;
}

int32_t dbGridShowRecord(int slot, int32_t record, GridView& grid, GridBindings bindings)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return DB_ERR_SLOT;
    if (record == 0)
        return dbGridShowNth(slot, 0, grid, bindings);
    if (record < 0 || record > dbfRecCount(s->data) || dbfGo(s->data, record) != DBF_OK)
        return DB_ERR_RECORD;
    s->currentRecord = record;
    dbRecordToGrid(slot, grid, bindings);
    return 0;
}

int32_t dbGridShowAndSkip(int slot, GridView& grid, GridBindings bindings)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr)
        return DB_ERR_SLOT;
    if (tableRecord(s) == 0)
        return DB_ERR_RECORD;
    dbRecordToGrid(slot, grid, bindings);
    if (dbfSkip(s->data, 1) == DBF_OK && s->keyFieldHandle != nullptr)
        forwardToNth(s, 1);
    s->currentRecord = tableRecord(s);
    return s->currentRecord > 0 ? 0 : DBF_EOF;
}

void dbMarkGridAnchor(int slot)
{
    if (TableSlot* s = dbSlotInUse(slot))
        s->gridAnchor = -1;
}

// --- the record list -------------------------------------------------------------------

int gridBuildRecordList(int slot, int keyField, int32_t keyValue)
{
    dbSetKeyFilter(slot, 0, 0);
    if (!newList(dbRecordCount(slot) + kListGrowth))
        return 0;
    dbSetKeyFilter(slot, keyField, keyValue);
    ListLock l;
    for (int32_t r = dbFirstFiltered(slot); r > 0 && l.count() < l.capacity();
         r = dbNextFiltered(slot))
        l.at(l.count()++) = r;
    return 1;
}

int gridBuildRecordListByKey(int slot, const char* filter, const char* sort)
{
    dbSetKeyFilter(slot, 0, 0);
    if (!newList(dbRecordCount(slot) + kListGrowth))
        return 0;
    ListLock l;
    for (int32_t r = dbSetQuery(slot, filter, sort); r > 0 && l.count() < l.capacity();
         r = dbQueryNext(slot))
        l.at(l.count()++) = r;
    dbDropQuery(slot);
    return 1;
}

int gridFreeRecordList()
{
    if (g_list == nullptr)
        return 0;
    memFree(g_list);
    g_list = nullptr;
    return 1;
}

void gridRecordListSize(int32_t* capacity, int32_t* count)
{
    ListLock l;
    *capacity = l.capacity();
    *count = l.ok() ? l.count() : 0;
}

int32_t gridRecordListEntry(int32_t row)
{
    return ListLock().entry(row);
}

int32_t gridFillPageFromList(int slot, GridView& grid, GridBindings bindings, int32_t extraRows)
{
    grid.endEdit();
    const int32_t page = grid.pageRows();
    const int32_t top = grid.topRow();
    if (g_list == nullptr) {
        grid.setRowCount(0);
        grid.setRedraw(false);
        endFill(grid, top, page, top);
        return 0;
    }
    ListLock l;
    const int32_t count = l.count();
    setRowCountFor(grid, count, extraRows);
    grid.setRedraw(false);
    const int32_t rows = std::min(grid.rowCount(), count);
    int32_t r = top;
    for (; r < top + page && r < rows; ++r) {
        grid.setWorkRow(r);
        // An entry without a record is a failed row, never "the current record".
        if (l.entry(r) <= 0 || dbGridShowRecord(slot, l.entry(r), grid, bindings) != 0)
            break;
    }
    endFill(grid, top, page, r);
    return count;
}

int gridReloadRowFromList(int slot, GridView& grid, GridBindings bindings)
{
    const int32_t record = ListLock().entry(grid.workRow());
    if (record > 0 && dbGridShowRecord(slot, record, grid, bindings) == 0)
        return 1;
    grid.clearWorkRow();
    return 0;
}

int32_t gridSavePageToList(int slot, GridView& grid, int32_t row, GridBindings bindings)
{
    if (g_list == nullptr)
        return 0;
    const int32_t end = grid.topRow() + grid.pageRows();
    int32_t capacity = 0, count = 0;
    gridRecordListSize(&capacity, &count);
    while (end >= capacity && growList())
        gridRecordListSize(&capacity, &count);
    int32_t last = 0;
    forSavedRows(grid, row, [&](int32_t r) {
        ListLock l;
        if (r >= l.capacity())
            return false; // the list could not grow: rows it cannot hold stay unsaved
        const int32_t record = saveRow(slot, grid, r, bindings);
        if (record > 0) {
            if (l.at(r) == 0)
                ++l.count();
            l.at(r) = record;
            last = record;
        }
        return true;
    });
    (void)flushSlot(slot); // a failure is told by the engine's box
    return last;
}

int32_t gridWorkRowRecord(GridView& grid)
{
    return std::max(0, ListLock().entry(grid.workRow()));
}

// --- by position ------------------------------------------------------------------------

int32_t gridFillPage(GridView& grid, int slot, GridBindings bindings, int32_t extraRows)
{
    const int32_t rows = std::max(0, dbCountFiltered(slot));
    if (rows == 0 && extraRows > 0) {
        grid.setRowCount(extraRows);
        grid.selectRow(0);
        return 0;
    }
    setRowCountFor(grid, rows, extraRows);
    grid.endEdit();
    const int32_t page = grid.pageRows();
    const int32_t top = grid.topRow();
    grid.setRedraw(false);
    const int32_t shown = std::min(grid.rowCount(), rows);
    int32_t r = top;
    if (r < shown && dbGridSeekNth(slot, top + 1) == 0)
        for (; r < top + page && r < shown; ++r) {
            grid.setWorkRow(r);
            if (dbGridShowNth(slot, 0, grid, bindings) != 0)
                break;
        }
    endFill(grid, top, page, r);
    return rows;
}

int gridReloadRow(GridView& grid, int slot, GridBindings bindings)
{
    if (dbGridSeekNth(slot, grid.workRow() + 1) == 0 && dbGridShowNth(slot, 0, grid, bindings) == 0)
        return 1;
    grid.clearWorkRow();
    return 0;
}

int gridSavePage(GridView& grid, int slot, int32_t row, GridBindings bindings)
{
    bool written = true;
    forSavedRows(grid, row, [&](int32_t r) {
        // A row to save that reached no record was refused.
        if (saveRow(slot, grid, r, bindings) <= 0 && rowToSave(grid))
            written = false;
        return true;
    });
    return flushSlot(slot) && written ? 1 : 0;
}

int gridFinishSave(int slot)
{
    if (dbSlotInUse(slot) == nullptr)
        return DB_ERR_SLOT;
    return dbPack(slot);
}

// --- rows, deleting, lookups ---------------------------------------------------------------

bool gridRowHasData(GridView& grid, int32_t row, GridBindings bindings)
{
    grid.setWorkRow(row);
    bool all = true;
    for (const GridColumnBinding& b : bindings)
        if (!hasLetterOrDigit(grid.cellText(b.gridColumn))) {
            all = false;
            break;
        }
    grid.setWorkRow(-1);
    return all;
}

int gridDeleteMarkedRows(GridView& grid, int slot, int keyField, std::vector<int32_t>* keys)
{
    if (!appDeleteModeOn())
        return 0;
    const int32_t first = grid.markFirst();
    const int32_t last = std::min(grid.markLast(), grid.rowCount() - 1);
    if (first < 0 || last < first)
        return 0;
    const int32_t top = grid.topRow();
    if (msgBoxFormat(MSGF_QUESTION, 23812, 0, static_cast<long>(first + 1),
                     static_cast<long>(last + 1)) != 1)
        return 0;
    TableSlot* s = dbSlotInUse(slot);
    auto recordOf = [&](int32_t r) {
        grid.setWorkRow(r);
        return grid.cellValue(0);
    };
    if (keys != nullptr && keyField > 0 && s != nullptr) {
        keys->clear();
        for (int32_t r = last; r >= first; --r)
            if (const int32_t record = recordOf(r); record > 0)
                keys->push_back(numberOfRecord(s, record, keyField));
    }
    // Marking keeps the record numbers; one pack at the end removes them all,
    // also when the first marked row is a new row without a record.
    bool deleted = false;
    for (int32_t r = last; r >= first; --r) {
        statusSetProgress((last - r + 1) * 100 / (last - first + 1));
        if (const int32_t record = recordOf(r); record > 0)
            deleted = dbDeleteRecordRange(slot, record, record, 0) == 0 || deleted;
    }
    grid.setWorkRow(-1);
    const bool packed = !deleted || dbPack(slot) == 0;
    grid.selectRow(top);
    statusSetText(0);
    return packed ? 1 : 0;
}

int gridFillLookupById(GridView& grid, int sourceCell, int targetCell, MemHandle choices,
                       int32_t column)
{
    const auto* list = static_cast<const RowList*>(memLock(choices));
    const int32_t page = grid.pageRows();
    const int32_t top = grid.topRow();
    const int32_t count = grid.rowCount();
    for (int32_t r = top; r < top + page && r < count; ++r) {
        grid.setWorkRow(r);
        const int32_t id = numTextToInt(trimmed(grid.cellText(sourceCell)).c_str());
        const int32_t row = id > 0 ? lstFindValue(list, id) : -1;
        grid.setCellText(targetCell, columnOf(list, row, column).c_str());
    }
    grid.setWorkRow(-1);
    memUnlock(choices);
    return 1;
}

int gridFillLookupByText(GridView& grid, int rowMode, int sourceCell, int targetCell,
                         MemHandle choices, int32_t column)
{
    int32_t from = 0, to = 0; // rows from .. to - 1
    if (rowMode == -1) {
        from = grid.topRow();
        to = std::min(from + grid.pageRows(), grid.rowCount());
    } else if (rowMode == 0) {
        from = grid.currentRow();
        to = std::min(from + 1, grid.rowCount());
    }
    const auto* list = static_cast<const RowList*>(memLock(choices));
    for (int32_t r = from; r < to; ++r) {
        grid.setWorkRow(r);
        const std::string text = trimmed(grid.cellText(sourceCell));
        const int32_t row = lstFindExact(list, 0, text.c_str());
        grid.setCellText(targetCell, columnOf(list, row, column).c_str());
    }
    grid.setWorkRow(-1);
    memUnlock(choices);
    return 1;
}

int32_t gridChangedRow(GridView& grid, int32_t limit)
{
    grid.endEdit();
    const int32_t row = grid.currentRow();
    if (row < 0 || row >= limit || row >= grid.rowCount())
        return -1;
    grid.setWorkRow(row);
    return grid.rowState() == 2 ? row : -1;
}

void gridFillPageRows(GridView& grid, int32_t count, const std::function<void(int32_t)>& fill)
{
    const int32_t top = grid.topRow();
    const int32_t page = grid.pageRows();
    for (int32_t position = 1; position <= page; ++position) {
        const int32_t r = top + position - 1;
        if (r < 0 || r >= count || r >= grid.rowCount()) {
            grid.clearPagePosition(position);
            continue;
        }
        grid.setWorkRow(r);
        fill(r);
        grid.setRowState(1);
    }
}
