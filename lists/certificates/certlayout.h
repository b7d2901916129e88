// The certificate layouts as the designer edits them: the five default
// layouts with their fields that a meet gets when it has no layout table
// yet, and the bindings of the two grids (the layouts of urksel, the fields
// of one layout in urkdef). The dialogs are in lists/certdesign_win.cpp.
#pragma once

#include "db/gridbind.h"

#include <array>
#include <cstdint>

// Writes the five default layouts into urksel and their 39 fields into
// urkdef (each created when missing), appended to what the tables hold.
// 1 when both were written; 0 when a table cannot be opened, created or
// written (what was appended before stays).
int certDefaultTexts();

// Opens urksel for the designer: when it cannot be opened without creating
// it, the default layouts are written first. The slot, or -1.
[[nodiscard]] int certOpenLayouts();

// Grid of dialog 15310: UrkName, UrkLinks, UrkOben, UrkBreite, UrkHoehe.
extern const std::array<GridColumnBinding, 5> certLayoutGridColumns;
// Grid of dialog 15320: UrkX, UrkY, UrkDX, UrkFMT (drop-down item data),
// UrkText; the font column is not bound.
extern const std::array<GridColumnBinding, 5> certFieldGridColumns;

// Cells of the two grids.
enum : int {
    CERT_CELL_NAME = 1001,
    CERT_CELL_LEFT = 1002,
    CERT_CELL_TOP = 1003,
    CERT_CELL_WIDTH = 1004,
    CERT_CELL_HEIGHT = 1005,
    CERT_CELL_X = 1004,
    CERT_CELL_Y = 1005,
    CERT_CELL_DX = 1006,
    CERT_CELL_FORMAT = 1008,
    CERT_CELL_FONT = 1010,
    CERT_CELL_TEXT = 1012,
};
