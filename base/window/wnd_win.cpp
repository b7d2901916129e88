// Window and font helpers on Windows. See wnd_win.h.
#include "base/window/wnd_win.h"

#include "base/text/text.h"
#include "base/window/wndcalc.h"

#include <cstring>

namespace {

// A device context to measure with: the caller's, or a temporary
// information context of the display that the guard deletes.
class MeasureDc {
  public:
    // Only the fallback context sets own_, so the destructor never deletes the caller's. CreateICA
    // may fail too; get() is then null and dpiY() falls back to 96.
    explicit MeasureDc(HDC dc) : dc_(dc)
    {
        if (dc_ == nullptr) {
            dc_ = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
            own_ = true;
        }
    }
    ~MeasureDc()
    {
        if (own_ && dc_)
            DeleteDC(dc_);
    }
    // A copy would delete the same context a second time.
    MeasureDc(const MeasureDc&) = delete;
    MeasureDc& operator=(const MeasureDc&) = delete;
    HDC get() const { return dc_; }
    int dpiY() const { return dc_ ? GetDeviceCaps(dc_, LOGPIXELSY) : 96; }

  private:
    HDC dc_;
    bool own_ = false;
};

// The non-client metrics in their 340-byte form (without the padded
// border width of later systems).
constexpr UINT kMetricsSize = 340;
// Guards the constant: the message font must be the last field within the 340 bytes.
// sizeof(NONCLIENTMETRICSA) may include the padded border width, and Windows versions that lack
// this field refuse the larger size.
static_assert(offsetof(NONCLIENTMETRICSA, lfMessageFont) + sizeof(LOGFONTA) == kMetricsSize);

} // namespace

void wndSetFocus(HWND window)
{
    if (GetFocus() != window)
        SetFocus(window);
}

int wndSetTextFromResource(HWND window, int id)
{
    char text[256];
    HINSTANCE module = reinterpret_cast<HINSTANCE>(GetWindowLongPtrA(window, GWLP_HINSTANCE));
    // String ids are 16-bit numbers. An id outside 1 to 65535 returns 0 and leaves the window's
    // text alone, as does a text that is not found.
    if (id <= 0 || id > 0xFFFF)
        return 0;
    const int n = LoadStringA(module, static_cast<UINT>(id), text, sizeof text);
    if (n > 0)
        SetWindowTextA(window, text);
    return n > 0 ? n : 0;
}

int wndPointsToHeight(HDC dc, int points)
{
    MeasureDc m(dc);
    return wndPointsToHeightAt(m.dpiY(), points);
}

int wndHeightToPoints(HDC dc, int height)
{
    // Returns before a context is created, because a height that is not negative is passed through
    // unconverted.
    if (height >= 0)
        return height;
    MeasureDc m(dc);
    return wndHeightToPointsAt(m.dpiY(), height);
}

int wndFontLineHeight(HDC dc, HFONT font)
{
    MeasureDc m(dc);
    if (m.get() == nullptr)
        return 1;
    // With a null font the text is measured in whatever font the context has selected. old then
    // stays null and nothing is selected back.
    HGDIOBJ old = font ? SelectObject(m.get(), font) : nullptr;
    SIZE size = {};
    GetTextExtentPoint32A(m.get(), "gM", 2, &size);
    if (old)
        SelectObject(m.get(), old);
    // If measuring fails, size is still zero and the result is 1, the same as without a context.
    return size.cy + 1;
}

int wndIsSystemFont(HFONT font)
{
    if (font == nullptr)
        return 1;
    LOGFONTA mine = {};
    LOGFONTA system = {};
    if (GetObjectA(font, sizeof mine, &mine) == 0)
        return 0;
    GetObjectA(GetStockObject(SYSTEM_FONT), sizeof system, &system);
    // Compares the entire structure, including the bytes of the face name behind its terminator.
    // Fonts that look alike can therefore still count as different.
    return std::memcmp(&mine, &system, sizeof mine) == 0 ? 1 : 0;
}

HFONT wndDeriveFont(HFONT heightFont, HFONT styleFont, int weight, const char* face)
{
    LOGFONTA height = {};
    LOGFONTA style = {};
    if (GetObjectA(heightFont, sizeof height, &height) == 0 ||
        GetObjectA(styleFont, sizeof style, &style) == 0)
        return nullptr;
    // style serves as the base, so its width, slant, character set and pitch carry over. Only the
    // height always comes from the other font.
    style.lfHeight = height.lfHeight;
    if (weight != 0)
        style.lfWeight = weight;
    // The structure's face field holds LF_FACESIZE bytes, so a longer name is cut to 31
    // characters.
    if (face && face[0])
        strCopyLimited(style.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectA(&style);
}

int wndSystemFont(int flags, int which, int fixedPitch, int* points, char* face, HFONT* font)
{
    // The outputs are cleared before anything can fail, so after a result of 0 the requested ones
    // hold 0, an empty text and null. An output is touched only if its flag is set and its pointer
    // is not null.
    if ((flags & WSF_POINTS) && points)
        *points = 0;
    if ((flags & WSF_FACE) && face)
        face[0] = 0;
    if ((flags & WSF_CREATE) && font)
        *font = nullptr;

    NONCLIENTMETRICSA metrics = {};
    // Windows recognises the version of the structure by cbSize, so it must be set before the call
    // and match the size passed.
    metrics.cbSize = kMetricsSize;
    if (!SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, kMetricsSize, &metrics, 0))
        return 0;
    LOGFONTA chosen = {};
    switch (which) {
    case WSF_MENU: chosen = metrics.lfMenuFont; break;
    case WSF_MESSAGE: chosen = metrics.lfMessageFont; break;
    case WSF_STATUS: chosen = metrics.lfStatusFont; break;
    case WSF_CAPTION: chosen = metrics.lfCaptionFont; break;
    case WSF_SMALLCAPTION: chosen = metrics.lfSmCaptionFont; break;
    // This font does not come from the metrics, but the call above must have succeeded all the
    // same to get here.
    case WSF_FIXED: GetObjectA(GetStockObject(ANSI_FIXED_FONT), sizeof chosen, &chosen); break;
    default: return 0;
    }
    // The null context means that the size is worked out with the display's vertical dpi.
    if ((flags & WSF_POINTS) && points)
        *points = wndHeightToPoints(nullptr, chosen.lfHeight);
    if ((flags & WSF_FACE) && face) {
        strCopyLimited(face, chosen.lfFaceName, kFaceSize);
        strTrim(face);
    }
    if ((flags & WSF_CREATE) && font) {
        // Keeps the family in the high four bits and replaces the pitch below: 0x22 (swiss,
        // variable) becomes 0x21 (swiss, fixed).
        if (fixedPitch > 0)
            chosen.lfPitchAndFamily =
                static_cast<BYTE>((chosen.lfPitchAndFamily & 0xF0) | FIXED_PITCH);
        *font = CreateFontIndirectA(&chosen);
    }
    return 1;
}

int wndMoveFocus(HWND control, WPARAM wparam, int key, int kind)
{
    // A negative result has the high bit set, which means the key is down. GetKeyState reports the
    // state that belongs to the message being handled, not that of the keyboard at this instant.
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    const bool alt = GetKeyState(VK_MENU) < 0;
    const uint16_t bits = wndFocusKeyBits(key, kind, shift, ctrl, alt);
    // The message is posted, so the focus moves only after the current handler has returned. The
    // zero low word of the lparam marks wparam as a direction instead of a window handle.
    PostMessageA(GetParent(control), WM_NEXTDLGCTL, wparam, MAKELPARAM(0, bits));
    return 0;
}

// Window procedures run inside this call, so a caller must expect its windows and data to have
// changed, or windows to be gone, when it returns.
int wndPumpMessages()
{
    int count = 0;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            // PM_REMOVE has already taken the quit message out, so it is posted again with its
            // exit code. Without the break the loop would fetch it again and again.
            PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
        ++count;
    }
    return count;
}

HWND wndCaptionedWindow()
{
    for (HWND w = GetActiveWindow(); w != nullptr; w = GetParent(w))
        if ((GetWindowLongPtrA(w, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
            return w;
    return nullptr;
}

int wndFontPointSize(HDC dc, HFONT font)
{
    LOGFONTA lf = {};
    if (GetObjectA(font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT), sizeof lf,
                   &lf) == 0)
        return 0;
    // Only a negative lfHeight is converted to points; any other is returned as it stands.
    return wndHeightToPoints(dc, lf.lfHeight);
}

HFONT wndThinFixedFont(HFONT heightFont, HFONT styleFont)
{
    LOGFONTA height = {};
    LOGFONTA style = {};
    if (GetObjectA(heightFont, sizeof height, &height) == 0 ||
        GetObjectA(styleFont, sizeof style, &style) == 0)
        return nullptr;
    style.lfHeight = height.lfHeight;
    // Width 0 lets the system choose one that suits the height. With the face emptied as well, the
    // font is picked by pitch, family and character set; italic, underline and strike-out stay as
    // in styleFont.
    style.lfWidth = 0;
    style.lfWeight = FW_THIN;
    style.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
    style.lfFaceName[0] = 0;
    return CreateFontIndirectA(&style);
}

int wndFontDescription(HFONT font, char* out, int size)
{
    LOGFONTA lf = {};
    if (out == nullptr || size < 1)
        return 0;
    if (GetObjectA(font ? static_cast<HGDIOBJ>(font) : GetStockObject(SYSTEM_FONT), sizeof lf,
                   &lf) == 0) {
        out[0] = 0;
        return 0;
    }
    char face[LF_FACESIZE + 1];
    strCopyLimited(face, lf.lfFaceName, sizeof face);
    // facts.face points into the local buffer, so facts must not outlive this call. A null font
    // counts as the system font here, since wndIsSystemFont returns 1 for it.
    const WndFontFacts facts{face,
                             lf.lfHeight,
                             lf.lfWeight,
                             lf.lfItalic,
                             lf.lfUnderline,
                             lf.lfStrikeOut,
                             lf.lfCharSet,
                             lf.lfQuality,
                             lf.lfPitchAndFamily,
                             wndIsSystemFont(font) == 1};
    return wndDescribeFont(facts, out, size);
}

int wndKindOf(HWND window)
{
    char name[64];
    if (window == nullptr || GetClassNameA(window, name, sizeof name) == 0)
        return WK_OTHER;
    return wndKindOfClass(name);
}

int wndRectInParent(HWND window, RECT* rect)
{
    if (rect == nullptr || window == nullptr || !GetWindowRect(window, rect))
        return 0;
    // GetParent would return the owner of a pop-up window, so the parent is asked for only with
    // WS_CHILD. Other windows keep screen coordinates.
    HWND parent = (GetWindowLongPtrA(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    // A RECT is laid out as two points, top left and bottom right. With the parent's client origin
    // at (100, 200), a corner at (110, 220) becomes (10, 20).
    if (parent != nullptr)
        MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(rect), 2);
    return 1;
}
