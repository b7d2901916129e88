// What the grid-binding tests share: a model of the grid form behind
// GridView (row windows that hold their cells while the top row moves, as
// zivcWForm does) and the writing of fixture records through the table
// layer.
#pragma once

#include "db/dbfield.h"
#include "db/gridbind.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <string>
#include <utility>
#include <vector>

// Stands in for the grid window in memory, so that binding code can fill and save rows without a
// user interface. One window exists per visible line, and every cell access goes through
// working(), which maps the work row to a window by its distance from the top row. Callers
// therefore set the work row first and then read or write cells. Moving the top row leaves the
// windows as they are, so stale contents show until the page is filled again.
class ModelGrid : public GridView {
  public:
    struct Window {
        std::map<int, std::string> texts;
        std::map<int, int32_t> values;
        int32_t rowValue = 0;
        int state = 0;
    };

    explicit ModelGrid(int page) : windows(static_cast<size_t>(page)) {}

    void endEdit() override {}
    int32_t pageRows() override { return static_cast<int32_t>(windows.size()); }
    int32_t topRow() override { return top; }
    int32_t currentRow() override { return current; }
    int32_t rowCount() override { return count; }
    // Clamps a negative count to 0 but leaves the top, current and work rows alone, even when they
    // now lie past the end.
    void setRowCount(int32_t n) override { count = std::max(0, n); }
    void selectRow(int32_t row) override
    {
        if (row < 0 || row >= count)
            return;
        // Scrolls only when the row is off the page, and no further than the last full page: with
        // 10 rows and a page of 3, row 9 gives top 7.
        if (row < top || row >= top + pageRows())
            top = std::min(row, std::max(0, count - pageRows()));
        current = work = row;
    }
    void setRedraw(bool on) override { redraw = on; }
    // A row outside the count falls back to the current row, so later cell calls act on that one.
    void setWorkRow(int32_t row) override { work = row >= 0 && row < count ? row : current; }
    int32_t workRow() override { return work; }
    void setRowState(int state) override
    {
        if (Window* w = working())
            w->state = state;
    }
    int rowState() override { return working() ? working()->state : 0; }
    int32_t markFirst() override { return marks.first; }
    int32_t markLast() override { return marks.second; }
    void setCellText(int cell, const char* text) override
    {
        if (Window* w = working(); w && cell != 0) {
            w->texts[cell] = text;
            // A programmatic write raises the state to 1 but never lowers the 2 that type() sets;
            // only setRowState or clearing the window does.
            w->state = w->state == 2 ? 2 : 1;
        }
    }
    std::string cellText(int cell) override
    {
        Window* w = working();
        return w && w->texts.count(cell) ? w->texts[cell].substr(0, 255) : "";
    }
    void setCellValue(int cell, int32_t value) override
    {
        Window* w = working();
        if (w == nullptr)
            return;
        // Cell 0 is the row's own value, kept apart from the cells; setting it leaves the state
        // unchanged.
        if (cell == 0) {
            w->rowValue = value;
            return;
        }
        w->values[cell] = value;
        w->state = w->state == 2 ? 2 : 1;
    }
    int32_t cellValue(int cell) override
    {
        Window* w = working();
        if (w == nullptr)
            return 0;
        return cell == 0 ? w->rowValue : (w->values.count(cell) ? w->values[cell] : 0);
    }
    void clearPagePosition(int position) override
    {
        // Positions count from 1, unlike rows.
        if (position >= 1 && position <= pageRows())
            windows[static_cast<size_t>(position - 1)] = Window();
    }
    void clearWorkRow() override
    {
        if (Window* w = working())
            *w = Window();
    }

    // Test side: what the user does.
    void type(int32_t row, int cell, const std::string& text)
    {
        setWorkRow(row);
        setCellText(cell, text.c_str());
        // The row must be below the count and on the page, since working() is dereferenced
        // unchecked.
        working()->state = 2;
    }
    void typeValue(int32_t row, int cell, int32_t value)
    {
        setWorkRow(row);
        setCellValue(cell, value);
        working()->state = 2;
    }
    std::string text(int32_t row, int cell)
    {
        setWorkRow(row);
        return cellText(cell);
    }
    int32_t value(int32_t row, int cell)
    {
        setWorkRow(row);
        return cellValue(cell);
    }
    // Moves the top row; the windows keep their contents until filled.
    void scrollTo(int32_t row)
    {
        top = row;
        current = work = row;
    }

    std::vector<Window> windows;
    int32_t count = 0, top = 0, current = 0, work = 0;
    // Zero-based with both ends included; {-1, -1} means no marks.
    std::pair<int32_t, int32_t> marks = {-1, -1};
    bool redraw = true;

  private:
    Window* working()
    {
        // With top 3, work row 5 uses window 2; a row off the page yields null.
        const int32_t p = work - top;
        return p >= 0 && p < pageRows() ? &windows[static_cast<size_t>(p)] : nullptr;
    }
};

// Appends a record with the fields given as texts (dbWriteText): its number.
inline int32_t appendRecord(int slot, std::initializer_list<std::pair<int, std::string>> fields)
{
    // Taken before appending, so it names the new record for every write below.
    const int32_t n = dbRecordCount(slot) + 1;
    dbGoOrAppend(slot, n);
    for (const auto& [field, text] : fields)
        dbWriteText(slot, n, field, text.c_str());
    return n;
}
