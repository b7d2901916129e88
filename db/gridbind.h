// The binding of dialog grids (zivcWForm, controls/wform.h) to table slots:
// column bindings and their formats, the one record list of the open grid
// dialog with its growth, filling and reloading pages and rows by record
// list or by position, saving rows back, deleting marked rows after a
// question, and lookup columns filled from a choice list (base/mem/rowlist.h).
//
// The binding talks to the grid through GridView, so that its rules are
// the same in both builds: db/gridbind_win.cpp implements GridView over a
// real zivcWForm window and offers every operation with the grid's window
// (the declarations at the end of this file, win tree only); the tests
// drive a model grid.
//
// Two ways of addressing rows exist side by side:
// - by record list: a list of record numbers built once under the slot's
//   key filter; grid row i shows the record of entry i;
// - by position: grid row i shows the (i + 1)-th record of the table in its
//   selected order, counting only key-filter matches when a key filter is
//   set.
// Every grid row carries its record number as its row value (cell 0); 0 is
// a new row without a record.
//
// User-interface thread only.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

// One bound column.
struct GridColumnBinding {
    int32_t fieldNumber; // 1-based field of the table; 0 or above the field count: skipped
    int32_t gridColumn;  // cell id in the grid
    int32_t format;      // how the value travels, see below
};

// Formats. Date fields always travel as DD.MM.YYYY texts, character and memo
// fields as texts (1252 in the grid, OEM in the table) whatever the format.
// Numeric fields:
//
// | format | table to grid | grid to table |
// |---|---|---|
// | 11, 12 | the integer as the cell value | the cell value as integer |
// | 3 | the SwimTime as text by the time-text mode (0: empty) | the text read as a swim time |
// | 1 | its text trimmed on both sides; a lone "0" empty | with decimals read as a decimal; |
// | | | without, the text as it is |
// | 2 | its text without trimming on the right | as any other |
// | other | its text trimmed on both sides; a lone "0" empty | the text read as an integer |
//
// A value of 0 (or no valid time) coming from the grid is stored as a blank
// field, except under format 1.
enum : int32_t {
    GRID_FMT_TEXT = 0,
    GRID_FMT_NUMBER_TEXT = 1,
    GRID_FMT_UNTRIMMED = 2,
    GRID_FMT_TIME = 3,
    GRID_FMT_VALUE = 11,
    GRID_FMT_VALUE2 = 12,
};

// The grid as the binding drives it: the zivcWForm messages it sends
// (controls/wform.h names each). Implemented by db/gridbind_win.cpp over the
// real grid and by the tests' model grid; called by the binding only.
class GridView {
  public:
    virtual ~GridView() = default;
    virtual void endEdit() = 0;                  // WFM_ENDEDIT
    virtual int32_t pageRows() = 0;              // WFM_GETPAGEROWS
    virtual int32_t topRow() = 0;                // WFM_GETTOPROW
    virtual int32_t currentRow() = 0;            // WFM_GETCURROW
    virtual int32_t rowCount() = 0;              // WFM_GETROWCOUNT
    virtual void setRowCount(int32_t count) = 0; // WFM_SETROWCOUNT
    virtual void selectRow(int32_t row) = 0;     // WFM_SELECTROW
    virtual void setRedraw(bool on) = 0;         // WM_SETREDRAW
    virtual void setWorkRow(int32_t row) = 0;    // WFM_SETWORKROW; -1: the current row
    virtual int32_t workRow() = 0;               // WFM_GETWORKROW
    virtual void setRowState(int state) = 0;     // WFM_SETROWSTATE of the working row
    virtual int rowState() = 0;                  // WFM_GETROWSTATE of the working row
    virtual int32_t markFirst() = 0;             // WFM_GETMARKFIRST: data row or -1
    virtual int32_t markLast() = 0;              // WFM_GETMARKLAST: data row or -1
    // Cells of the working row; cell 0 is the row itself (its row value).
    virtual void setCellText(int cell, const char* text) = 0;
    virtual std::string cellText(int cell) = 0; // up to 255 characters
    virtual void setCellValue(int cell, int32_t value) = 0;
    virtual int32_t cellValue(int cell) = 0;
    // WFM_CLEAR to the row window at page position (1-based) or to the
    // working row's window (nothing when it is not on the page).
    virtual void clearPagePosition(int position) = 0;
    virtual void clearWorkRow() = 0;
};

using GridBindings = std::span<const GridColumnBinding>;

// --- table side ------------------------------------------------------------
// Results: -2 for a negative, free or bad slot; -20 no such record.

// Shows the slot's current record in the grid's working row and sets the row
// value: the record number (0 when the slot has no current record).
int32_t dbRecordToGrid(int slot, GridView& grid, GridBindings bindings);
// Writes the working row into record n (below 1: the row value; for a new
// row the record count + 1, which becomes the row value), appending blank
// records as needed; with a key filter the key field gets the key value.
// The record number written; 0 when no record could be reached.
int32_t dbGridToRecord(int slot, int32_t n, GridView& grid, GridBindings bindings);
// Positions on the n-th record (1-based, counting key-filter matches when a
// key filter is set) from the top, or from the grid anchor when one is
// remembered: 0, or -20.
int32_t dbGridSeekNth(int slot, int32_t n);
// Shows the n-th record from the top; n = 0 shows the current record and
// steps to the next: 0, or -20 when there is no such record.
int32_t dbGridShowNth(int slot, int32_t n, GridView& grid, GridBindings bindings);
// Shows the physical record; record 0 as dbGridShowNth with n = 0: 0 or -20.
int32_t dbGridShowRecord(int slot, int32_t record, GridView& grid, GridBindings bindings);
// Shows the current record and steps to the next (the next key-filter match
// with a key filter): 0 when it stepped onto a record, else 3; -20 without a
// current record.
int32_t dbGridShowAndSkip(int slot, GridView& grid, GridBindings bindings);
// The next dbGridSeekNth remembers the record it reaches; later ones count
// from it.
void dbMarkGridAnchor(int slot);

// --- the record list ---------------------------------------------------------
// One list for the open grid dialog: a movable block of capacity, count and
// capacity record numbers (0: row without record). Building a list frees the
// one before.

// Frees the list, clears the key filter, allocates capacity = record count +
// 200, sets the key filter (field 0: none) and lists every record that
// matches it in the slot's order. The key filter stays set, so rows saved
// later get the key value. 1, or 0 when the block cannot be allocated (the
// page operations then show no rows).
int gridBuildRecordList(int slot, int keyField, int32_t keyValue);
// The same from a query (filter and sort expressions as dbSetQuery takes
// them: build filters with values through CDbFilter); the query is dropped
// afterwards.
int gridBuildRecordListByKey(int slot, const char* filter, const char* sort);
// 1 when a list was freed, else 0.
int gridFreeRecordList();
// The list's capacity and count (0 and 0 without a list), and its entry for
// a row (0 outside the capacity).
void gridRecordListSize(int32_t* capacity, int32_t* count);
int32_t gridRecordListEntry(int32_t row);

// Shows the page from the list and sets the row count: count + extra rows
// for extra rows above 0; 1 for an empty list; the count for 0; unchanged for
// negative extra rows. Rows of the page beyond them are cleared. The list's
// count (without a list the grid gets no rows and 0).
int32_t gridFillPageFromList(int slot, GridView& grid, GridBindings bindings, int32_t extraRows);
// Loads the working row (the row whose load the grid asked for) from its
// list entry: 1, or 0 when there is none and the row was cleared.
int gridReloadRowFromList(int slot, GridView& grid, GridBindings bindings);
// Writes the given row of the page (-1: every row of the page below the row
// count) and keeps the record numbers in the list, growing it by 200 entries
// while top row + page size reaches its capacity. A new row is written only
// once it has been edited. The table is flushed, not packed (see
// gridFinishSave). The record number last written, 0 when none.
int32_t gridSavePageToList(int slot, GridView& grid, int32_t row, GridBindings bindings);
// The list entry of the working row; 0 when none.
int32_t gridWorkRowRecord(GridView& grid);
// Ends the editing and makes the current row the working row: that row when
// it lies within the grid and below limit, and the operator changed it (row
// state 2); else -1.
int32_t gridChangedRow(GridView& grid, int32_t limit = INT32_MAX);
// Shows a page of rows that a dialog holds in memory: each position of the
// page whose row lies below count and the grid's row count becomes the
// working row, is filled by fill(row) and marked loaded (row state 1); the
// other positions are cleared.
void gridFillPageRows(GridView& grid, int32_t count, const std::function<void(int32_t)>& fill);

// --- by position -------------------------------------------------------------

// Shows the page by position; row count as gridFillPageFromList, except that
// an empty table with extra rows above 0 gets extra rows and row 0 selected.
// The number of records (key-filter matches).
int32_t gridFillPage(GridView& grid, int slot, GridBindings bindings, int32_t extraRows);
// Loads the working row by position: 1, or 0 when the row was cleared.
int gridReloadRow(GridView& grid, int slot, GridBindings bindings);
// Writes the given row (-1: the page) by the row values, new rows as new
// records; flushes. 1; 0 when a row to save reached no record or the
// changes could not be written to the files (the engine's box has told the
// operator; the rows keep their changed state, so the caller keeps them).
[[nodiscard]] int gridSavePage(GridView& grid, int slot, int32_t row, GridBindings bindings);
// The end of a dialog's saving: flushes and packs the table once (saving
// pages never packs, which would renumber the records that the lists and
// rows hold). 0; -2 for a bad slot; -20 when the table could not be
// written (reported by the engine's box, the table as it was).
int gridFinishSave(int slot);

// --- rows, deleting, lookups ----------------------------------------------------

// Whether every bound cell of the row holds at least one of 0-9, A-Z, a-z.
bool gridRowHasData(GridView& grid, int32_t row, GridBindings bindings);
// With the DeleteMode setting on and rows marked, asks question 23812 with
// the 1-based first and last marked row; on yes deletes the records of the
// marked rows from the last to the first with one pack at the end (progress
// in the status bar), selects the old top row again and gives 1. With a key
// field and keys, the key field's values of the deleted records are
// collected into keys (last row first). 0 when nothing was deleted, also
// when the pack failed (reported; the records stay).
int gridDeleteMarkedRows(GridView& grid, int slot, int keyField, std::vector<int32_t>* keys);
// For every row of the page below the row count: the source cell read as an
// integer id; a value above 0 selects the list row with that value; its
// column (empty for none) goes to the target cell. 1.
int gridFillLookupById(GridView& grid, int sourceCell, int targetCell, MemHandle choices,
                       int32_t column);
// The same with the source cell's trimmed text found in the list's first
// column; rowMode -1 every row of the page, 0 the current row, others none.
// 1.
int gridFillLookupByText(GridView& grid, int rowMode, int sourceCell, int targetCell,
                         MemHandle choices, int32_t column);

// --- with the grid's window (win tree only, db/gridbind_win.cpp) ---------------

// A GridView over the grid window, for rules written on GridView.
std::unique_ptr<GridView> gridViewOf(WindowHandle grid);

int32_t dbRecordToGrid(int slot, WindowHandle grid, GridBindings bindings);
int32_t dbGridToRecord(int slot, int32_t n, WindowHandle grid, GridBindings bindings);
int32_t dbGridShowNth(int slot, int32_t n, WindowHandle grid, GridBindings bindings);
int32_t dbGridShowRecord(int slot, int32_t record, WindowHandle grid, GridBindings bindings);
int32_t dbGridShowAndSkip(int slot, WindowHandle grid, GridBindings bindings);
int32_t gridFillPageFromList(int slot, WindowHandle grid, GridBindings bindings, int32_t extraRows);
int gridReloadRowFromList(int slot, WindowHandle grid, GridBindings bindings);
int32_t gridSavePageToList(int slot, WindowHandle grid, int32_t row, GridBindings bindings);
int32_t gridWorkRowRecord(WindowHandle grid);
int32_t gridFillPage(WindowHandle grid, int slot, GridBindings bindings, int32_t extraRows);
int gridReloadRow(WindowHandle grid, int slot, GridBindings bindings);
[[nodiscard]] int gridSavePage(WindowHandle grid, int slot, int32_t row, GridBindings bindings);
bool gridRowHasData(WindowHandle grid, int32_t row, GridBindings bindings);
// The grid is the dialog's control gridId.
int gridDeleteMarkedRows(WindowHandle dialog, int slot, int gridId, int keyField,
                         std::vector<int32_t>* keys);
int gridFillLookupById(WindowHandle grid, int sourceCell, int targetCell, MemHandle choices,
                       int32_t column);
int gridFillLookupByText(WindowHandle grid, int rowMode, int sourceCell, int targetCell,
                         MemHandle choices, int32_t column);
