// Toolkit core: start-up, the registration chain, the system-class cache,
// the toolkit's pens and fonts and the window words. See toolkit.h.
#include "controls/toolkit.h"

#include "base/window/wnd_win.h"
#include "controls/edit.h"
#include "controls/extbutton.h"
#include "controls/psheet.h"
#include "controls/textbutton.h"
#include "controls/wform.h"

namespace {

// The system classes of the cache slots; slots 1-4 stay empty.
const char* const kSystemClasses[CTL_SLOTS] = {"#32770", nullptr,  nullptr,  nullptr,  nullptr,
                                               "edit",   "button", "static", "listbox"};

// The state shared by the functions below. procs and extras are indexed by cache slot, and null in
// procs marks a slot without a procedure.
struct Toolkit {
    HINSTANCE instance = nullptr;
    int registered = 0;
    bool cacheValid = false;
    WNDPROC procs[CTL_SLOTS] = {};
    int extras[CTL_SLOTS] = {};
    HPEN pens[2] = {};   // objects 3 and 4
    HFONT fonts[5] = {}; // objects 5 to 9
};

Toolkit g_toolkit;

// Reads the procedure and extra bytes of each named system class. The cache is marked valid only
// after the last slot, so a failure midway leaves it invalid and the next ctlSystemClassInfo
// starts over.
int fillCache()
{
    g_toolkit.cacheValid = false;
    for (int slot = 0; slot < CTL_SLOTS; ++slot) {
        g_toolkit.procs[slot] = nullptr;
        g_toolkit.extras[slot] = 0;
        if (kSystemClasses[slot] == nullptr)
            continue;
        WNDCLASSEXA wc = {};
        wc.cbSize = sizeof wc;
        // The null instance asks for the classes defined by the system itself.
        if (!GetClassInfoExA(nullptr, kSystemClasses[slot], &wc))
            return 0;
        g_toolkit.procs[slot] = wc.lpfnWndProc;
        g_toolkit.extras[slot] = wc.cbWndExtra;
    }
    g_toolkit.cacheValid = true;
    return CTL_SLOTS;
}

// The registration chain in its fixed order.
int registerProgress1(HINSTANCE instance)
{
    // The chain's steps take only the instance, so this adapter and the two below fix the flag at
    // 1.
    return ctlRegisterProgress1(instance, 1);
}

int registerExtButton(HINSTANCE instance)
{
    return ctlRegisterExtButton(instance, 1);
}

int registerTextWithButton(HINSTANCE instance)
{
    return ctlRegisterTextWithButton(instance, 1);
}

using RegisterStep = int (*)(HINSTANCE);
const RegisterStep kChain[] = {
    ctlRegisterDialog,      // 1 zivcDialog
    ctlRegisterColTxt,      // 2 zivcColTxt
    ctlRegisterEdit,        // 3 zivcEdit
    ctlRegisterEditInt,     // 4 zivcEditInt
    ctlRegisterEditReal,    // 5 zivcEditReal
    ctlRegisterMask,        // 6 zivcMask
    ctlRegisterButton,      // 7 zivcButton
    ctlRegisterCheckButton, // 8 zivcCheckButton
    ctlRegisterPSheet,      // 9 zivcPSheet
    registerExtButton,      // 10 zivcExtButton
    registerTextWithButton, // 11 zivcTextWithButton
    registerProgress1,      // 12 zivcProgress1
    ctlRegisterWForm,       // 13 zivcWFormEntry, zivcWForm
};

} // namespace

// May be called again: existing pens and fonts are kept, those deleted by ctlShutdown are made
// anew, and the classes are not registered twice.
int ctlInit(HINSTANCE instance)
{
    g_toolkit.instance = instance;
    if (g_toolkit.pens[0] == nullptr)
        g_toolkit.pens[0] = CreatePen(PS_SOLID, 0, RGB(0x80, 0x80, 0x80));
    if (g_toolkit.pens[1] == nullptr)
        g_toolkit.pens[1] = CreatePen(PS_SOLID, 0, RGB(0xC0, 0xC0, 0xC0));
    // Objects 5 to 9: message, caption, status, none, fixed pitch.
    static const int kFonts[5] = {WSF_MESSAGE, WSF_CAPTION, WSF_STATUS, 0, WSF_FIXED};
    // Object 8 has the entry 0 and is skipped, so its font stays null.
    for (int i = 0; i < 5; ++i)
        if (g_toolkit.fonts[i] == nullptr && kFonts[i] != 0)
            wndSystemFont(WSF_CREATE, kFonts[i], 0, nullptr, nullptr, &g_toolkit.fonts[i]);
    // Slot -1 is out of range, which forces a refill even when the cache is valid.
    ctlSystemClassInfo(-1, 0);
    if (g_toolkit.registered)
        return 1;
    g_toolkit.registered = ctlRegisterClasses(instance);
    return g_toolkit.registered;
}

HINSTANCE ctlInstance()
{
    return g_toolkit.instance;
}

// Stops at the first step that fails; classes registered by earlier steps stay registered.
int ctlRegisterClasses(HINSTANCE instance)
{
    for (RegisterStep step : kChain) {
        if (!step(instance)) {
            MessageBoxA(nullptr, "Error on register ZIV-Controls", "ZIVC Error:", MB_OK);
            return 0;
        }
    }
    return 1;
}

// A call that finds the cache invalid only fills it and does not give the value asked for. After
// an invalidation, slot 6 with kind 3 returns 9, and only the next such call returns the button
// procedure.
LONG_PTR ctlSystemClassInfo(int slot, int kind)
{
    if (!g_toolkit.cacheValid || slot < 0 || slot >= CTL_SLOTS)
        return fillCache();
    switch (kind) {
    case CTL_INFO_PROC: return reinterpret_cast<LONG_PTR>(g_toolkit.procs[slot]);
    case CTL_INFO_EXTRA: return g_toolkit.extras[slot];
    case CTL_INFO_INVALIDATE: g_toolkit.cacheValid = false; return 0;
    default: return 1;
    }
}

// Tests the stored procedure, not cacheValid, so messages still pass on after an invalidation.
// CallWindowProcA is required because a procedure obtained from Windows may be a handle and not a
// callable address.
LRESULT ctlCallBaseProc(int slot, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (slot < 0 || slot >= CTL_SLOTS || g_toolkit.procs[slot] == nullptr)
        return -1;
    return CallWindowProcA(g_toolkit.procs[slot], window, message, wParam, lParam);
}

WNDPROC ctlBaseProc(int slot)
{
    return slot >= 0 && slot < CTL_SLOTS ? g_toolkit.procs[slot] : nullptr;
}

// The objects stay the toolkit's, so callers must not delete them. Fonts are found by offset:
// number 7 gives fonts[2].
HGDIOBJ ctlGetGdiObject(int number)
{
    switch (number) {
    case CTL_PEN_WHITE: return GetStockObject(WHITE_PEN);
    case CTL_PEN_BLACK: return GetStockObject(BLACK_PEN);
    case CTL_PEN_DARKGREY: return g_toolkit.pens[0];
    case CTL_PEN_LIGHTGREY: return g_toolkit.pens[1];
    case CTL_FONT_MESSAGE:
    case CTL_FONT_CAPTION:
    case CTL_FONT_STATUS:
    case CTL_FONT_NONE:
    case CTL_FONT_FIXED: return g_toolkit.fonts[number - CTL_FONT_MESSAGE];
    default: return nullptr;
    }
}

// Clearing each handle prevents a second deletion and lets ctlInit create the object again. The
// classes remain registered. Pens and fonts must no longer be selected into a device context, or
// DeleteObject fails.
int ctlShutdown()
{
    for (HPEN& pen : g_toolkit.pens) {
        if (pen)
            DeleteObject(pen);
        pen = nullptr;
    }
    for (HFONT& font : g_toolkit.fonts) {
        if (font)
            DeleteObject(font);
        font = nullptr;
    }
    return g_toolkit.registered;
}

// With 8-byte words, base 16 and index 2 address byte 32.
LONG_PTR ctlGetWord(HWND window, int base, int index)
{
    return GetWindowLongPtrA(window, base + index * static_cast<int>(sizeof(LONG_PTR)));
}

void ctlSetWord(HWND window, int base, int index, LONG_PTR value)
{
    SetWindowLongPtrA(window, base + index * static_cast<int>(sizeof(LONG_PTR)), value);
}

int ctlRegisterOwnClass(HINSTANCE instance, const char* name, WNDPROC proc)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    wc.style = CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = 3 * sizeof(LONG_PTR);
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    // Windows expects a system colour plus 1 here, so that colour 0 is not mistaken for a null
    // brush.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name;
    return RegisterClassExA(&wc) != 0 ? 1 : 0;
}

// Queries the system class directly, so it works whatever the state of the cache.
int ctlRegisterSuperclass(HINSTANCE instance, int slot, const char* name, WNDPROC proc,
                          int extraWords, UINT addStyle, HBRUSH background)
{
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    if (slot < 0 || slot >= CTL_SLOTS || kSystemClasses[slot] == nullptr ||
        !GetClassInfoExA(nullptr, kSystemClasses[slot], &wc))
        return 0;
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = proc;
    // The new words go behind the system class's own bytes, whose offsets its procedure still
    // relies on.
    wc.cbWndExtra += extraWords * static_cast<int>(sizeof(LONG_PTR));
    wc.style |= addStyle;
    wc.hInstance = instance;
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = name;
    // Without a brush the superclass keeps the background of the system class.
    if (background)
        wc.hbrBackground = background;
    return RegisterClassExA(&wc) != 0 ? 1 : 0;
}
