// What the grid dialogs of the meet definition share: the grid of a
// dialog as the binding's window handle, the state of its current row,
// marking with DeleteMode, and choice cells filled from row lists.
#pragma once

#include "base/mem/handles.h"
#include "base/settings/settings.h"
#include "controls/combo.h"
#include "controls/wform.h"
#include "db/gridbind.h"

#include <windows.h>

#include <cstdint>
#include <string>

inline WindowHandle defHandle(HWND window)
{
    return reinterpret_cast<WindowHandle>(window);
}
inline int32_t defCurrentRow(HWND grid)
{
    return static_cast<int32_t>(SendMessageA(grid, WFM_GETCURROW, 0, 0));
}
inline int32_t defRowCount(HWND grid)
{
    return static_cast<int32_t>(SendMessageA(grid, WFM_GETROWCOUNT, 0, 0));
}
inline void defSetRowCount(HWND grid, int32_t count)
{
    SendMessageA(grid, WFM_SETROWCOUNT, 0, count);
}
// Makes row (-1: the current row) the working row.
inline void defWorkRow(HWND grid, int32_t row)
{
    SendMessageA(grid, WFM_SETWORKROW, 0, row);
}
// The state of the current row: 2 when the user edited it.
inline int defCurrentRowState(HWND grid)
{
    defWorkRow(grid, -1);
    return static_cast<int>(SendMessageA(grid, WFM_GETROWSTATE, 0, 0));
}
// A cell of the working row.
inline std::string defCellText(HWND grid, int cell)
{
    char text[kWFormTextSize] = "";
    SendMessageA(grid, WFM_GETCELLTEXT, static_cast<WPARAM>(cell), reinterpret_cast<LPARAM>(text));
    return text;
}
inline void defSetCellText(HWND grid, int cell, const char* text)
{
    SendMessageA(grid, WFM_SETCELLTEXT, static_cast<WPARAM>(cell), reinterpret_cast<LPARAM>(text));
}
inline int32_t defCellValue(HWND grid, int cell)
{
    return static_cast<int32_t>(SendMessageA(grid, WFM_GETCELLVALUE, static_cast<WPARAM>(cell), 0));
}
inline void defSetCellValue(HWND grid, int cell, int32_t value)
{
    SendMessageA(grid, WFM_SETCELLVALUE, static_cast<WPARAM>(cell), value);
}
// Marking rows for deletion only with "DeleteMode" on.
inline void defEnableMarking(HWND grid)
{
    if (appDeleteModeOn())
        PostMessageA(grid, WFM_ENABLEMARK, 0, 1);
}
// Fills the drop-down of a cell with a row list (whole rows shown).
inline void defFillChoiceCell(HWND dialog, HWND grid, int cell, MemHandle list, int32_t source)
{
    auto control =
        reinterpret_cast<HWND>(SendMessageA(grid, WFM_GETCELLWND, static_cast<WPARAM>(cell), 0));
    if (list != nullptr && control != nullptr && control != reinterpret_cast<HWND>(1))
        appComboFill(dialog, control, list, 0, source);
}
// The grid notification of a WM_COMMAND from the grid gridId; 0 otherwise.
inline int defGridNotification(WPARAM wParam, LPARAM lParam, HWND grid, int gridId)
{
    if (LOWORD(wParam) != gridId || reinterpret_cast<HWND>(lParam) != grid || grid == nullptr)
        return 0;
    return HIWORD(wParam);
}
// Fills the certificate-layout choice ("keine Urkunde" = 0, then each
// layout by its id) into a cell; the layout cache is released again.
void defFillCertificateCell(HWND dialog, HWND grid, int cell);
