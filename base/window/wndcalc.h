// The arithmetic behind the window and font helpers (wnd_win.h), portable so
// that it is tested in both builds: the system's multiply-divide, point sizes
// against logical font heights, and the key flags that a control packs into
// the focus-move message.
#pragma once

#include <cstdint>

// a * b / c rounded half away from zero, as the system's MulDiv; -1 when c
// is 0.
int32_t wndMulDiv(int32_t a, int32_t b, int32_t c);

// The logical font height of a point size at dpi pixels per inch:
// -(points * dpi / 72). 10 points at 96 dpi give -13.
int32_t wndPointsToHeightAt(int32_t dpi, int32_t points);
// The point size of a negative logical height: -(height * 72 / dpi); a
// height of 0 or above is returned unchanged. -13 at 96 dpi gives 10.
int32_t wndHeightToPointsAt(int32_t dpi, int32_t height);

// Kinds of the focus move: 1 from a check box, 2 from a button.
enum : int { WMF_KIND_CHECK = 1, WMF_KIND_BUTTON = 2 };

// The high word of the WM_NEXTDLGCTL lparam of wndMoveFocus: the key code in
// bits 0-7, 0x100 for kind 1, 0x200 for kind 2, 0x1000 Shift, 0x2000 Ctrl,
// 0x4000 Alt. Key 13, kind 1 and Shift give 0x110D.
uint16_t wndFocusKeyBits(int key, int kind, bool shift, bool ctrl, bool alt);
