// Arithmetic of the window and font helpers. See wndcalc.h.
#include "base/window/wndcalc.h"

int32_t wndMulDiv(int32_t a, int32_t b, int32_t c)
{
    if (c == 0)
        return -1;
    const int64_t product = static_cast<int64_t>(a) * b;
    const bool negative = (product < 0) != (c < 0);
    const uint64_t p = product < 0 ? static_cast<uint64_t>(-product) : product;
    const uint64_t d = c < 0 ? static_cast<uint64_t>(-static_cast<int64_t>(c)) : c;
    const uint64_t q = (p + d / 2) / d;
    if (q > 0x7FFFFFFFull)
        return -1;
    return negative ? -static_cast<int32_t>(q) : static_cast<int32_t>(q);
}

int32_t wndPointsToHeightAt(int32_t dpi, int32_t points)
{
    return -wndMulDiv(points, dpi, 72);
}

int32_t wndHeightToPointsAt(int32_t dpi, int32_t height)
{
    if (height >= 0)
        return height;
    return -wndMulDiv(height, 72, dpi);
}

uint16_t wndFocusKeyBits(int key, int kind, bool shift, bool ctrl, bool alt)
{
    unsigned bits = static_cast<unsigned>(key) & 0xFF;
    if (kind == WMF_KIND_CHECK)
        bits |= 0x100;
    else if (kind == WMF_KIND_BUTTON)
        bits |= 0x200;
    if (shift)
        bits |= 0x1000;
    if (ctrl)
        bits |= 0x2000;
    if (alt)
        bits |= 0x4000;
    return static_cast<uint16_t>(bits);
}
