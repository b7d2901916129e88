// The grid binding on a real zivcWForm window: GridView over the grid's
// messages, and the binding's operations with the grid's window (see
// db/gridbind.h).
#include "db/gridbind.h"

#include "controls/wform.h"

#include <windows.h>

#include <string>

namespace {

// Turns each call on the abstract grid into a message sent synchronously to a real grid window,
// and gives the binding's operations overloads that take the window's handle. Such an overload
// wraps the handle in a short-lived view and forwards to the overload of the same name that takes
// a GridView, where the rules live. The view stores nothing but the handle: working row, row
// states and cells stay in the window, so separate views of one grid see the same state. Cell and
// row-state calls act on the working row, so setWorkRow has to come first.
class CWFormView : public GridView {
  public:
    // The window is borrowed: nothing here destroys it, and it must outlive the view.
    explicit CWFormView(WindowHandle grid) : grid_(reinterpret_cast<HWND>(grid)) {}

    void endEdit() override { send(WFM_ENDEDIT); }
    int32_t pageRows() override { return send(WFM_GETPAGEROWS); }
    int32_t topRow() override { return send(WFM_GETTOPROW); }
    int32_t currentRow() override { return send(WFM_GETCURROW); }
    int32_t rowCount() override { return send(WFM_GETROWCOUNT); }
    void setRowCount(int32_t count) override { send(WFM_SETROWCOUNT, 0, count); }
    void selectRow(int32_t row) override { send(WFM_SELECTROW, 0, row); }
    // WM_SETREDRAW takes its flag in wParam, whereas the row and count setters here pass their
    // value in lParam.
    void setRedraw(bool on) override { send(WM_SETREDRAW, on ? TRUE : FALSE); }
    void setWorkRow(int32_t row) override { send(WFM_SETWORKROW, 0, row); }
    int32_t workRow() override { return send(WFM_GETWORKROW); }
    void setRowState(int state) override { send(WFM_SETROWSTATE, 0, state); }
    int rowState() override { return send(WFM_GETROWSTATE); }
    int32_t markFirst() override { return send(WFM_GETMARKFIRST); }
    int32_t markLast() override { return send(WFM_GETMARKLAST); }
    void setCellText(int cell, const char* text) override
    {
        SendMessageA(grid_, WFM_SETCELLTEXT, static_cast<WPARAM>(cell),
                     reinterpret_cast<LPARAM>(text));
    }
    std::string cellText(int cell) override
    {
        // Starts out empty, so a grid that writes nothing yields an empty string.
        char text[kWFormTextSize] = "";
        // Cell id and buffer size share wParam, 16 bits each: cell 5 with a size of 256 travels as
        // 0x01000005. A cell id above 65535 would lose its upper bits.
        SendMessageA(grid_, WFM_GETCELLTEXT, MAKEWPARAM(cell, sizeof text),
                     reinterpret_cast<LPARAM>(text));
        return text;
    }
    void setCellValue(int cell, int32_t value) override
    {
        send(WFM_SETCELLVALUE, static_cast<WPARAM>(cell), value);
    }
    int32_t cellValue(int cell) override
    {
        return send(WFM_GETCELLVALUE, static_cast<WPARAM>(cell));
    }
    void clearPagePosition(int position) override
    {
        // The page position doubles as the child window id of the row, so a position without a row
        // window gives null and nothing is cleared.
        if (HWND row = GetDlgItem(grid_, position))
            SendMessageA(row, WFM_CLEAR, 0, 0);
    }
    void clearWorkRow() override
    {
        // The answer is a window handle, so it bypasses send(), which would cut it to 32 bits.
        if (HWND row = reinterpret_cast<HWND>(SendMessageA(grid_, WFM_GETWORKROWWND, 0, 0)))
            SendMessageA(row, WFM_CLEAR, 0, 0);
    }

  private:
    // Narrows the result to 32 bits, which keeps -1 intact for rows and marks but makes this unfit
    // for messages that return handles or pointers.
    int32_t send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
    {
        return static_cast<int32_t>(SendMessageA(grid_, message, wParam, lParam));
    }
    HWND grid_;
};

// Runs an operation of the binding on the grid's window.
template <class Operation> auto onGrid(WindowHandle grid, Operation operation)
{
    CWFormView view(grid);
    // Runs before the view goes out of scope, so the operation may capture by reference but must
    // not keep the view.
    return operation(view);
}

} // namespace

// The caller owns the view; deleting it leaves the window alone.
std::unique_ptr<GridView> gridViewOf(WindowHandle grid)
{
    return std::make_unique<CWFormView>(grid);
}

int32_t dbRecordToGrid(int slot, WindowHandle grid, GridBindings bindings)
{
    // Passing view, not grid, selects the GridView overload; passing grid would call this function
    // again without end.
    return onGrid(grid, [&](GridView& view) { return dbRecordToGrid(slot, view, bindings); });
}

int32_t dbGridToRecord(int slot, int32_t n, WindowHandle grid, GridBindings bindings)
{
    return onGrid(grid, [&](GridView& view) { return dbGridToRecord(slot, n, view, bindings); });
}

int32_t dbGridShowNth(int slot, int32_t n, WindowHandle grid, GridBindings bindings)
{
    return onGrid(grid, [&](GridView& view) { return dbGridShowNth(slot, n, view, bindings); });
}

int32_t dbGridShowRecord(int slot, int32_t record, WindowHandle grid, GridBindings bindings)
{
    return onGrid(grid,
                  [&](GridView& view) { return dbGridShowRecord(slot, record, view, bindings); });
}

int32_t dbGridShowAndSkip(int slot, WindowHandle grid, GridBindings bindings)
{
    return onGrid(grid, [&](GridView& view) { return dbGridShowAndSkip(slot, view, bindings); });
}

int32_t gridFillPageFromList(int slot, WindowHandle grid, GridBindings bindings, int32_t extraRows)
{
    return onGrid(grid, [&](GridView& view) {
        return gridFillPageFromList(slot, view, bindings, extraRows);
    });
}

int gridReloadRowFromList(int slot, WindowHandle grid, GridBindings bindings)
{
    return onGrid(grid,
                  [&](GridView& view) { return gridReloadRowFromList(slot, view, bindings); });
}

int32_t gridSavePageToList(int slot, WindowHandle grid, int32_t row, GridBindings bindings)
{
    return onGrid(grid,
                  [&](GridView& view) { return gridSavePageToList(slot, view, row, bindings); });
}

int32_t gridWorkRowRecord(WindowHandle grid)
{
    return onGrid(grid, [&](GridView& view) { return gridWorkRowRecord(view); });
}

int32_t gridFillPage(WindowHandle grid, int slot, GridBindings bindings, int32_t extraRows)
{
    // The by-position operations take the grid before the slot, the record-list ones the slot
    // first.
    return onGrid(grid,
                  [&](GridView& view) { return gridFillPage(view, slot, bindings, extraRows); });
}

int gridReloadRow(WindowHandle grid, int slot, GridBindings bindings)
{
    return onGrid(grid, [&](GridView& view) { return gridReloadRow(view, slot, bindings); });
}

int gridSavePage(WindowHandle grid, int slot, int32_t row, GridBindings bindings)
{
    return onGrid(grid, [&](GridView& view) { return gridSavePage(view, slot, row, bindings); });
}

bool gridRowHasData(WindowHandle grid, int32_t row, GridBindings bindings)
{
    return onGrid(grid, [&](GridView& view) { return gridRowHasData(view, row, bindings); });
}

int gridDeleteMarkedRows(WindowHandle dialog, int slot, int gridId, int keyField,
                         std::vector<int32_t>* keys)
{
    HWND grid = GetDlgItem(reinterpret_cast<HWND>(dialog), gridId);
    // A missing control gives the same 0 as nothing deleted, and keys stays untouched.
    if (grid == nullptr)
        return 0;
    return onGrid(reinterpret_cast<WindowHandle>(grid),
                  [&](GridView& view) { return gridDeleteMarkedRows(view, slot, keyField, keys); });
}

int gridFillLookupById(WindowHandle grid, int sourceCell, int targetCell, MemHandle choices,
                       int32_t column)
{
    // The choice list is only handed on by its handle; it is neither locked nor freed here.
    return onGrid(grid, [&](GridView& view) {
        return gridFillLookupById(view, sourceCell, targetCell, choices, column);
    });
}

int gridFillLookupByText(WindowHandle grid, int rowMode, int sourceCell, int targetCell,
                         MemHandle choices, int32_t column)
{
    return onGrid(grid, [&](GridView& view) {
        return gridFillLookupByText(view, rowMode, sourceCell, targetCell, choices, column);
    });
}
