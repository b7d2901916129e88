// The tab sheet, the text with button, the drawing helpers and the theme
// binding in real windows: tabs that wrap into two rows and come to the
// front when clicked, tab keys and hot letters, the transparent page area;
// the field's command on a click, Space and F4 and its cell keys; bevelled
// buttons and header cells (also coloured with greyed text, and unfilled);
// the small bevelled button's glyphs pixel by pixel; the themed drop button
// drawn through stand-in UxTheme entry points, with the classic button as
// fallback; and visual styles, which need a theme and common controls 6.
#include "controls/ctldraw.h"
#include "controls/psheet.h"
#include "controls/textbutton.h"
#include "controls/theme.h"
#include "controls/toolkit.h"
#include "tests/controls/seen_dialog.h"
#include "tests/controls/toolkit_env.h"

#include <gtest/gtest.h>

#include <shlwapi.h>

#include <map>
#include <set>
#include <string>

namespace {

constexpr int kSheet = 700;
constexpr int kField = 710;

DialogTemplate emptyDialog()
{
    return DialogTemplate(kZivcDialog, "Seiten", 10, 10, 220, 140);
}

int titleWidth(HFONT font, const char* title)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r = {0, 0, 0, 0};
    DrawTextA(dc, title, -1, &r, DT_SINGLELINE | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return r.right - r.left + 12;
}

// A sheet as a child of the dialog, width pixels wide, in the dialog's font.
HWND addSheet(HWND dialog, const char* titles, int width)
{
    HWND sheet = CreateWindowExA(
        0, kZivcPSheet, titles, WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4, width, 150, dialog,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(kSheet)), GetModuleHandleA(nullptr), nullptr);
    SendMessageA(sheet, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), TRUE);
    return sheet;
}

void click(HWND window, int x, int y)
{
    SendMessageA(window, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageA(window, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

TEST(ZivcPSheet, TabsWrapAndTheClickedRowComesToTheFront)
{
    SeenCommands seen;
    SeenDialog d(emptyDialog(), &seen);
    HFONT font = reinterpret_cast<HFONT>(SendMessageA(d.get(), WM_GETFONT, 0, 0));
    // Room for "A" and "B" in one row, not for "C" as well.
    const int width = titleWidth(font, "A") + titleWidth(font, "B") + 7;
    HWND sheet = addSheet(d.get(), "A;B;C", width);
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(SendMessageA(sheet, WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    pumpWaiting(d.get());
    seen.clear();

    // The upper row holds "C": clicking it brings it to the front.
    click(sheet, 5, 3);
    pumpWaiting(d.get());
    ASSERT_EQ(seen.ids.size(), 1u);
    EXPECT_EQ(seen.ids[0], kSheet + 1 + 2);
    EXPECT_EQ(seen.from[0], reinterpret_cast<LPARAM>(sheet));
    // Now the row of "A" and "B" lies on top.
    click(sheet, 5, 3);
    pumpWaiting(d.get());
    ASSERT_EQ(seen.ids.size(), 2u);
    EXPECT_EQ(seen.ids[1], kSheet + 1);

    // Below the strip the sheet lets the mouse through to the page.
    RECT wr;
    GetWindowRect(sheet, &wr);
    EXPECT_EQ(SendMessageA(sheet, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 5, wr.top + 3)), HTCLIENT);
    EXPECT_EQ(SendMessageA(sheet, WM_NCHITTEST, 0, MAKELPARAM(wr.left + 5, wr.bottom - 5)),
              HTTRANSPARENT);
}

TEST(ZivcPSheet, KeysAndHotLetters)
{
    SeenCommands seen;
    SeenDialog d(emptyDialog(), &seen);
    HWND sheet = addSheet(d.get(), "&Verein;&Zusatz;&Lage", 300);
    d.focus(sheet);
    ASSERT_EQ(GetFocus(), sheet);
    seen.clear();

    struct Step {
        WORD key;
        int command; // 0: nothing sent
    };
    const Step steps[] = {
        {VK_LEFT, 0},                                                // on the first tab
        {VK_RIGHT, kSheet + 2}, {VK_END, kSheet + 3}, {VK_RIGHT, 0}, // on the last tab
        {VK_HOME, kSheet + 1},
    };
    for (const Step& step : steps) {
        seen.clear();
        d.focus(sheet);
        ASSERT_TRUE(pressKey(d.get(), step.key));
        if (step.command == 0) {
            EXPECT_TRUE(seen.ids.empty()) << step.key;
        } else {
            ASSERT_EQ(seen.ids.size(), 1u) << step.key;
            EXPECT_EQ(seen.ids[0], step.command) << step.key;
        }
    }

    seen.clear();
    d.focus(sheet);
    ASSERT_TRUE(pressKey(d.get(), 'Z', KEY_ALT));
    ASSERT_EQ(seen.ids.size(), 1u);
    EXPECT_EQ(seen.ids[0], kSheet + 2);
}

HWND addField(HWND dialog, int width, int height)
{
    HWND field = CreateWindowExA(0, kZivcTextWithButton, "Freistil",
                                 WS_CHILD | WS_VISIBLE | WS_TABSTOP, 4, 4, width, height, dialog,
                                 reinterpret_cast<HMENU>(static_cast<INT_PTR>(kField)),
                                 GetModuleHandleA(nullptr), nullptr);
    SendMessageA(field, WM_SETFONT, SendMessageA(dialog, WM_GETFONT, 0, 0), TRUE);
    return field;
}

// Pixels of a rectangle as the classic scroll-down button draws them.
std::vector<COLORREF> classicButton(int side, UINT state)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, side, side);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT r = {0, 0, side, side};
    DrawFrameControl(dc, &r, DFC_SCROLL, DFCS_SCROLLDOWN | state);
    std::vector<COLORREF> pixels;
    for (int i = 0; i < side; ++i)
        pixels.push_back(GetPixel(dc, i, i));
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

std::vector<COLORREF> diagonal(HWND window, int left, int side)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    HDC dc = GetDC(window);
    std::vector<COLORREF> pixels;
    for (int i = 0; i < side; ++i)
        pixels.push_back(GetPixel(dc, left + i, i));
    ReleaseDC(window, dc);
    return pixels;
}

// Every drop button of these tests is classic: no theme is bound.
class Unthemed : public ::testing::Test {
  protected:
    void SetUp() override { ctlTheme().Bind(nullptr, nullptr); }
    void TearDown() override { ctlTheme().Bind(ctlTheme().LoadedModule(), nullptr); }
};

using ZivcTextWithButton = Unthemed;

TEST_F(ZivcTextWithButton, ClickSpaceAndF4AskForTheChoice)
{
    SeenCommands seen;
    SeenDialog d(emptyDialog(), &seen);
    HWND field = addField(d.get(), 120, 20);
    pumpWaiting(d.get());

    // The button is pushed while the mouse button is held.
    EXPECT_EQ(diagonal(field, 100, 20), classicButton(20, 0));
    SendMessageA(field, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(110, 10));
    EXPECT_EQ(GetFocus(), field);
    EXPECT_EQ(GetCapture(), field);
    EXPECT_EQ(diagonal(field, 100, 20), classicButton(20, DFCS_PUSHED));
    SendMessageA(field, WM_LBUTTONUP, 0, MAKELPARAM(110, 10));
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(diagonal(field, 100, 20), classicButton(20, 0));
    pumpWaiting(d.get());
    ASSERT_EQ(seen.ids.size(), 1u);
    EXPECT_EQ(seen.ids[0], kField);
    EXPECT_EQ(seen.codes[0], 0);
    EXPECT_EQ(seen.from[0], reinterpret_cast<LPARAM>(field));

    for (WORD key : {VK_SPACE, VK_F4}) {
        seen.clear();
        d.focus(field);
        ASSERT_TRUE(pressKey(d.get(), key));
        ASSERT_EQ(seen.ids.size(), 1u) << key;
        EXPECT_EQ(seen.ids[0], kField);
    }

    // Cell keys: Up goes to the grid row, Enter and Tab to the next cell.
    seen.clear();
    SendMessageA(field, WM_KEYDOWN, VK_UP, 0);
    SendMessageA(field, WM_CHAR, VK_RETURN, 0);
    pumpWaiting(d.get());
    ASSERT_EQ(seen.moves.size(), 2u);
    EXPECT_EQ(seen.moves[0], 0u | (static_cast<WPARAM>(VK_UP) << 16));
    EXPECT_EQ(seen.moves[1], 0u);
    EXPECT_TRUE(seen.ids.empty());
}

TEST_F(ZivcTextWithButton, ATallFieldIsAllButton)
{
    SeenCommands seen;
    SeenDialog d(emptyDialog(), &seen);
    HWND field = addField(d.get(), 20, 30);
    pumpWaiting(d.get());
    // The whole field is the button: no text field in the window colour.
    EXPECT_EQ(pixelAt(field, 4, 15), GetSysColor(COLOR_BTNFACE));
}

// A memory canvas to draw on.
class Canvas {
  public:
    Canvas(int width, int height)
    {
        HDC screen = GetDC(nullptr);
        dc_ = CreateCompatibleDC(screen);
        bitmap_ = CreateCompatibleBitmap(screen, width, height);
        old_ = SelectObject(dc_, bitmap_);
        ReleaseDC(nullptr, screen);
        RECT r = {0, 0, width, height};
        FillRect(dc_, &r, static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH)));
    }
    ~Canvas()
    {
        SelectObject(dc_, old_);
        DeleteObject(bitmap_);
        DeleteDC(dc_);
    }
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    HDC dc() const { return dc_; }
    COLORREF at(int x, int y) const { return GetPixel(dc_, x, y); }

  private:
    HDC dc_;
    HBITMAP bitmap_;
    HGDIOBJ old_;
};

using Drawing = Unthemed;

TEST_F(Drawing, BevelButtonsAndHeaderCells)
{
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF);
    const COLORREF black = RGB(0, 0, 0);
    const RECT r = {0, 0, 24, 16};
    {
        Canvas c(24, 16);
        ctlDrawBevelButton(c.dc(), &r, CTL_GLYPH_NONE, 1, 0);
        EXPECT_EQ(c.at(5, 0), white);
        EXPECT_EQ(c.at(0, 5), white);
        EXPECT_EQ(c.at(5, 15), black);
        EXPECT_EQ(c.at(23, 5), black);
        EXPECT_EQ(c.at(12, 8), GetSysColor(COLOR_BTNFACE));
    }
    {
        Canvas c(24, 16);
        ctlDrawBevelButton(c.dc(), &r, CTL_GLYPH_RIGHT, 1, 1);
        EXPECT_EQ(c.at(5, 0), GetSysColor(COLOR_BTNSHADOW)); // sunken
        EXPECT_EQ(c.at(12, 8), black); // the triangle's tip line crosses the middle
    }
    {
        Canvas c(24, 16);
        ctlDrawBevelButton(c.dc(), &r, CTL_GLYPH_DOWN, 0, 0); // no theme: drawn as a bevel
        EXPECT_EQ(c.at(5, 0), white);
        EXPECT_EQ(c.at(12, 8), black);
        EXPECT_EQ(c.at(3, 3), RGB(0x80, 0x80, 0x80)); // not filled
    }
    for (int style : {0, 1, 2}) {
        Canvas c(60, 30);
        const RECT cell = {0, 0, 60, 30};
        ctlDrawHeaderCell(c.dc(), &cell, "Zeit", 1, style, 0);
        EXPECT_EQ(c.at(30, 0), style == 1 ? black : white) << style;
        EXPECT_EQ(c.at(30, 29), black);
        EXPECT_EQ(c.at(30, 1),
                  style == 0 ? GetSysColor(COLOR_BTNFACE) : GetSysColor(COLOR_BTNSHADOW))
            << style;
    }
}

// Header texts wider than their column (the club table's, in a larger
// font) ran under the cell's rules: the text stays inside the frame, with
// the columns next to the rules left plain.
TEST_F(Drawing, HeaderTextStaysOffTheCellRules)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int leftAligned : {0, 1}) {
        Canvas c(40, 24);
        const RECT cell = {0, 0, 40, 24};
        ctlDrawHeaderCell(c.dc(), &cell, "Wertungsgruppenkennzahl", 1, 0, leftAligned);
        int inked = 0;
        for (int y = 1; y < 23; ++y) {
            EXPECT_EQ(c.at(1, y), face) << "left, row " << y << ", aligned " << leftAligned;
            EXPECT_EQ(c.at(38, y), face) << "right, row " << y << ", aligned " << leftAligned;
            for (int x = 2; x < 38; ++x)
                inked += c.at(x, y) != face;
        }
        EXPECT_GT(inked, 0) << "the text shows";
    }
}

// A carriage return in a header text starts a new line ("Ein-\rschwimm" of
// the sessions grid), in a cell wide enough for its words as in one too
// narrow for them; in the narrow cell the text was put on one line with the
// return drawn as a box.
TEST_F(Drawing, AHeaderLineBreakStartsASecondLine)
{
    const COLORREF face = GetSysColor(COLOR_BTNFACE);
    for (int width : {120, 30}) {
        Canvas c(width, 48);
        const RECT cell = {0, 0, width, 48};
        ctlDrawHeaderCell(c.dc(), &cell, "Ein-\rschwimm", 1, 0, 0);
        TEXTMETRICA tm = {};
        GetTextMetricsA(c.dc(), &tm);
        const int second = 4 + tm.tmHeight; // the text starts 4 pixels below the top
        int firstLine = 0, secondLine = 0;
        for (int y = 2; y < 46; ++y)
            for (int x = 2; x < width - 2; ++x)
                if (c.at(x, y) != face)
                    ++(y < second ? firstLine : secondLine);
        EXPECT_GT(firstLine, 0) << "width " << width;
        EXPECT_GT(secondLine, 0) << "width " << width;
    }
}

// --- Stand-in UxTheme entry points ------------------------------------------

struct ThemeCalls {
    std::map<std::string, int> resolved;
    std::wstring classList;
    int part = 0;
    int state = 0;
    int closed = 0;
    HRESULT drawResult = S_OK;
    const char* missing = nullptr; // a name the stand-in library lacks
};
ThemeCalls g_theme;
HTHEME const kTheme = reinterpret_cast<HTHEME>(0x1234);

BOOL WINAPI fakeIsAppThemed()
{
    return TRUE;
}
HTHEME WINAPI fakeOpenThemeData(HWND, LPCWSTR classList)
{
    g_theme.classList = classList;
    return kTheme;
}
HRESULT WINAPI fakeDrawThemeBackground(HTHEME theme, HDC dc, int part, int state, const RECT* r,
                                       const RECT*)
{
    if (theme != kTheme)
        return E_FAIL;
    g_theme.part = part;
    g_theme.state = state;
    if (g_theme.drawResult == S_OK) {
        HBRUSH green = CreateSolidBrush(RGB(0, 0xFF, 0));
        FillRect(dc, r, green);
        DeleteObject(green);
    }
    return g_theme.drawResult;
}
HRESULT WINAPI fakeCloseThemeData(HTHEME)
{
    ++g_theme.closed;
    return S_OK;
}

FARPROC fakeResolver(HMODULE, const char* name)
{
    ++g_theme.resolved[name];
    if (g_theme.missing && std::string(name) == g_theme.missing)
        return nullptr;
    const std::map<std::string, void*> entries = {
        {"IsAppThemed", reinterpret_cast<void*>(fakeIsAppThemed)},
        {"OpenThemeData", reinterpret_cast<void*>(fakeOpenThemeData)},
        {"DrawThemeBackground", reinterpret_cast<void*>(fakeDrawThemeBackground)},
        {"CloseThemeData", reinterpret_cast<void*>(fakeCloseThemeData)},
    };
    const auto it = entries.find(name);
    return it == entries.end() ? nullptr : reinterpret_cast<FARPROC>(it->second);
}

class Themed : public ::testing::Test {
  protected:
    void SetUp() override
    {
        g_theme = ThemeCalls();
        ctlTheme().Bind(GetModuleHandleA(nullptr), fakeResolver);
    }
    void TearDown() override { ctlTheme().Bind(ctlTheme().LoadedModule(), nullptr); }
};

TEST_F(Themed, DropButtonsDrawnThroughTheTheme)
{
    const COLORREF green = RGB(0, 0xFF, 0);
    const RECT r = {0, 0, 100, 20};
    Canvas c(100, 20);
    ctlDrawDropButton(nullptr, c.dc(), &r, 1, 1, "Brust", -1);
    EXPECT_EQ(g_theme.classList, L"Combobox");
    EXPECT_EQ(g_theme.part, 1);
    EXPECT_EQ(g_theme.state, 3); // pressed
    EXPECT_EQ(g_theme.closed, 1);
    EXPECT_EQ(c.at(90, 10), green);
    EXPECT_EQ(c.at(40, 3), GetSysColor(COLOR_WINDOW)); // the text field

    ctlDrawDropButton(nullptr, c.dc(), &r, 1, 0, "Brust", 5);
    EXPECT_EQ(g_theme.state, 4); // disabled
    EXPECT_EQ(ctlDrawThemedDropButton(c.dc(), nullptr, &r, 0), 1);
    EXPECT_EQ(g_theme.state, 1);

    // Glyph 4 of a bevelled button is the themed drop button alone.
    Canvas bevel(20, 20);
    const RECT b = {0, 0, 20, 20};
    ctlDrawBevelButton(bevel.dc(), &b, CTL_GLYPH_DOWN, 1, 0);
    EXPECT_EQ(bevel.at(0, 0), green);
    EXPECT_EQ(bevel.at(19, 19), green);

    // Each entry point is resolved once.
    EXPECT_EQ(g_theme.resolved["IsAppThemed"], 1);
    EXPECT_EQ(g_theme.resolved["DrawThemeBackground"], 1);
}

TEST_F(Themed, AFailedThemeFallsBackToTheClassicButton)
{
    g_theme.drawResult = E_FAIL;
    const RECT r = {0, 0, 20, 20};
    Canvas c(20, 20);
    EXPECT_EQ(ctlDrawThemedDropButton(c.dc(), nullptr, &r, 1), 0);
    EXPECT_EQ(g_theme.closed, 1);
    std::vector<COLORREF> pixels;
    for (int i = 0; i < 20; ++i)
        pixels.push_back(c.at(i, i));
    EXPECT_EQ(pixels, classicButton(20, DFCS_PUSHED));
}

TEST_F(Themed, MissingEntriesAnswerTheirFallbacks)
{
    g_theme.missing = "OpenThemeData";
    CThemeLibrary& theme = ctlTheme();
    theme.Bind(GetModuleHandleA(nullptr), fakeResolver);
    EXPECT_TRUE(theme.IsAppThemed());
    EXPECT_EQ(theme.OpenThemeData(nullptr, L"Combobox"), nullptr);
    EXPECT_EQ(theme.GetThemeSysColor(nullptr, COLOR_WINDOW), 0xFFFFFFu);
    EXPECT_EQ(theme.GetThemeSysSize(nullptr, 0), 0);
    EXPECT_EQ(theme.GetThemeColor(nullptr, 0, 0, 0, nullptr), E_FAIL);

    // Without a library every method answers its fallback.
    theme.Bind(nullptr, nullptr);
    EXPECT_FALSE(theme.IsAppThemed());
    EXPECT_FALSE(theme.IsThemeActive());
    EXPECT_EQ(theme.CloseThemeData(kTheme), E_FAIL);
    EXPECT_EQ(theme.GetWindowTheme(nullptr), nullptr);
    EXPECT_EQ(theme.GetThemeAppProperties(), 0u);
    theme.SetThemeAppProperties(0);
    const RECT r = {0, 0, 20, 20};
    Canvas c(20, 20);
    EXPECT_EQ(ctlDrawThemedDropButton(c.dc(), nullptr, &r, 0), 0);
}

// --- Coloured and unfilled header cells, the small bevelled button, the
// visual-styles check ---------------------------------------------------------

// Pixels of colour inside rect, its frame (2 pixels) left out.
int countInside(const Canvas& c, const RECT& r, COLORREF colour)
{
    int n = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y)
        for (int x = r.left + 2; x < r.right - 2; ++x)
            n += c.at(x, y) == colour ? 1 : 0;
    return n;
}

TEST_F(Drawing, ColouredAndUnfilledHeaderCells)
{
    const COLORREF yellow = RGB(0xFF, 0xFF, 0xC0);
    const COLORREF white = RGB(0xFF, 0xFF, 0xFF);
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    const RECT cell = {0, 0, 60, 30};
    {
        Canvas c(60, 30);
        ctlDrawHeaderCellColour(c.dc(), &cell, "Zeit", yellow, 0, 0);
        EXPECT_EQ(c.at(4, 26), yellow); // below the text
        EXPECT_EQ(c.at(30, 0), white);
        EXPECT_EQ(c.at(30, 29), black);
        EXPECT_GT(countInside(c, cell, GetSysColor(COLOR_GRAYTEXT)), 10); // greyed text
        EXPECT_EQ(countInside(c, cell, text), 0);
    }
    {
        Canvas c(60, 30);
        const RECT paper = {0, 0, 60, 30};
        HBRUSH pink = CreateSolidBrush(RGB(0xFF, 0xC0, 0xC0));
        FillRect(c.dc(), &paper, pink);
        DeleteObject(pink);
        ctlDrawHeaderCellNoFill(c.dc(), &cell, "Zeit", 1, 1);
        EXPECT_EQ(c.at(52, 26), RGB(0xFF, 0xC0, 0xC0)); // what was there stays
        EXPECT_EQ(c.at(30, 0), black);                  // frame style 1
        EXPECT_EQ(c.at(30, 1), GetSysColor(COLOR_BTNSHADOW));
        EXPECT_GT(countInside(c, cell, text), 10);
    }
}

TEST_F(Drawing, SmallBevelButtonsShowTheirGlyphs)
{
    const int w = 22, h = 18;
    const RECT r = {0, 0, w, h};
    for (int glyph : {CTL_SMALL_GLYPH_CHEVRONS, CTL_SMALL_GLYPH_QUESTION, CTL_SMALL_GLYPH_WINDOW}) {
        for (int sunken : {0, 1}) {
            SCOPED_TRACE("glyph " + std::to_string(glyph) + " sunken " + std::to_string(sunken));
            Canvas c(w, h);
            ctlDrawSmallBevelButton(c.dc(), &r, glyph, sunken);
            std::set<std::pair<int, int>> ink;
            for (const CtlRun& run : ctlSmallGlyphRuns(glyph, 0, 0, w, h))
                for (int x = run.x1; x < run.x2; ++x)
                    ink.insert({x + sunken, run.y + sunken});
            ASSERT_FALSE(ink.empty());
            int wrong = 0;
            for (int y = 1; y < h - 1; ++y)
                for (int x = 1; x < w - 1; ++x) {
                    const COLORREF want =
                        ink.count({x, y}) ? RGB(0, 0, 0) : GetSysColor(COLOR_BTNFACE);
                    wrong += c.at(x, y) == want ? 0 : 1;
                }
            EXPECT_EQ(wrong, 0);
            EXPECT_EQ(c.at(5, 0), sunken ? GetSysColor(COLOR_BTNSHADOW) : RGB(0xFF, 0xFF, 0xFF));
            EXPECT_EQ(c.at(0, 5), sunken ? GetSysColor(COLOR_BTNSHADOW) : RGB(0xFF, 0xFF, 0xFF));
            EXPECT_EQ(c.at(5, h - 1), RGB(0, 0, 0));
            EXPECT_EQ(c.at(w - 1, 5), RGB(0, 0, 0));
        }
    }
}

// The major version of the common controls as the system reports it.
int commonControlsMajor()
{
    HMODULE module = GetModuleHandleA("comctl32.dll");
    if (module == nullptr)
        module = LoadLibraryA("comctl32.dll");
    const auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetVersion")));
    DLLVERSIONINFO info = {};
    info.cbSize = sizeof info;
    if (getVersion == nullptr || FAILED(getVersion(&info)))
        return 0;
    return static_cast<int>(info.dwMajorVersion);
}

TEST_F(Drawing, NoVisualStylesWithoutATheme)
{
    ctlVisualStylesReset();
    EXPECT_FALSE(ctlVisualStyles());
    EXPECT_EQ(ctlCommonControlsVersion(), commonControlsMajor());
    EXPECT_GE(ctlCommonControlsVersion(), 5);
    ctlVisualStylesReset();
}

TEST_F(Themed, VisualStylesNeedTheCommonControlsOfVersion6)
{
    ctlVisualStylesReset();
    EXPECT_EQ(ctlVisualStyles(), commonControlsMajor() >= 6);
    ctlVisualStylesReset();
}

} // namespace
