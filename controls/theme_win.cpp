// The theme binding: UxTheme loaded at the program's static initialisation
// and its functions resolved by name on first use, each with its fallback
// when the library or the entry point is missing. See theme.h.
#include "controls/theme.h"

#include <shlwapi.h>

#include <cstdlib>
#include <new>

namespace {

// Entry names in the order of the methods' indexes.
const char* const kNames[CThemeLibrary::kFunctions] = {
    "OpenThemeData",
    "CloseThemeData",
    "DrawThemeBackground",
    "DrawThemeText",
    "GetThemeBackgroundContentRect",
    "GetThemeBackgroundExtent",
    "GetThemePartSize",
    "GetThemeTextExtent",
    "GetThemeTextMetrics",
    "GetThemeBackgroundRegion",
    "HitTestThemeBackground",
    "DrawThemeEdge",
    "DrawThemeIcon",
    "IsThemePartDefined",
    "IsThemeBackgroundPartiallyTransparent",
    "GetThemeColor",
    "GetThemeMetric",
    "GetThemeString",
    "GetThemeBool",
    "GetThemeInt",
    "GetThemeEnumValue",
    "GetThemePosition",
    "GetThemeFont",
    "GetThemeRect",
    "GetThemeMargins",
    "GetThemeIntList",
    "GetThemePropertyOrigin",
    "SetWindowTheme",
    "GetThemeFilename",
    "GetThemeSysColor",
    "GetThemeSysColorBrush",
    "GetThemeSysBool",
    "GetThemeSysSize",
    "GetThemeSysFont",
    "GetThemeSysString",
    "GetThemeSysInt",
    "IsThemeActive",
    "IsAppThemed",
    "GetWindowTheme",
    "EnableThemeDialogTexture",
    "IsThemeDialogTextureEnabled",
    "GetThemeAppProperties",
    "SetThemeAppProperties",
    "GetCurrentThemeName",
    "GetThemeDocumentationProperty",
    "DrawThemeParentBackground",
    "EnableTheming",
};

// Each constant is the index of its function in kNames, entries_ and resolved_ alike, so the two
// lists must keep the same order: T_DrawThemeText is 3 and kNames[3] is "DrawThemeText". Swapping
// two lines in one list alone still compiles, but then one function is called through the
// signature of another.
enum : int {
    T_OpenThemeData,
    T_CloseThemeData,
    T_DrawThemeBackground,
    T_DrawThemeText,
    T_GetThemeBackgroundContentRect,
    T_GetThemeBackgroundExtent,
    T_GetThemePartSize,
    T_GetThemeTextExtent,
    T_GetThemeTextMetrics,
    T_GetThemeBackgroundRegion,
    T_HitTestThemeBackground,
    T_DrawThemeEdge,
    T_DrawThemeIcon,
    T_IsThemePartDefined,
    T_IsThemeBackgroundPartiallyTransparent,
    T_GetThemeColor,
    T_GetThemeMetric,
    T_GetThemeString,
    T_GetThemeBool,
    T_GetThemeInt,
    T_GetThemeEnumValue,
    T_GetThemePosition,
    T_GetThemeFont,
    T_GetThemeRect,
    T_GetThemeMargins,
    T_GetThemeIntList,
    T_GetThemePropertyOrigin,
    T_SetWindowTheme,
    T_GetThemeFilename,
    T_GetThemeSysColor,
    T_GetThemeSysColorBrush,
    T_GetThemeSysBool,
    T_GetThemeSysSize,
    T_GetThemeSysFont,
    T_GetThemeSysString,
    T_GetThemeSysInt,
    T_IsThemeActive,
    T_IsAppThemed,
    T_GetWindowTheme,
    T_EnableThemeDialogTexture,
    T_IsThemeDialogTextureEnabled,
    T_GetThemeAppProperties,
    T_SetThemeAppProperties,
    T_GetCurrentThemeName,
    T_GetThemeDocumentationProperty,
    T_DrawThemeParentBackground,
    T_EnableTheming,
    T_Count
};
// Compares the number of constants with the array size from the header, so adding a function means
// changing both. It checks the count only, not the order of the names.
static_assert(T_Count == CThemeLibrary::kFunctions);

// The default resolver. GetProcAddress is a WINAPI function, whose calling convention differs from
// the plain one on 32-bit x86, so this wrapper gives it the signature that resolver_ is called
// with.
FARPROC systemResolver(HMODULE module, const char* name)
{
    return GetProcAddress(module, name);
}

// The program's one binding, made in place by ctlThemeStaticInit.
alignas(CThemeLibrary) unsigned char g_storage[sizeof(CThemeLibrary)];
// Null before the binding is made and again after destroyTheme. As a plain pointer it is zeroed
// before any dynamic initialiser runs, so ctlThemeStaticInit can test it however early it is
// called.
CThemeLibrary* g_theme;

// Registered with atexit by ctlThemeStaticInit. The object lives in static storage, so its
// destructor is called by hand and no memory is released.
void destroyTheme()
{
    if (g_theme)
        g_theme->~CThemeLibrary();
    // With the pointer cleared, a later ctlTheme builds a new object in the same storage instead
    // of handing out the destroyed one.
    g_theme = nullptr;
}

// The program's static initialisation of the binding.
[[maybe_unused]] const bool g_themeInitialised = (ctlThemeStaticInit(), true);

} // namespace

// Makes the binding on the first call and does nothing while it exists, so the initialiser above
// and an early ctlTheme may come in either order.
void ctlThemeStaticInit()
{
    if (g_theme)
        return;
    // Placement new builds the object inside g_storage, which is sized and aligned for it; nothing
    // is taken from the heap.
    g_theme = new (g_storage) CThemeLibrary;
    // Exit handlers and static destructors run in reverse order, so static objects whose
    // construction ends after this call are destroyed first and can still use the binding in their
    // destructors.
    std::atexit(destroyTheme);
}

// The null test serves static initialisers of other source files: their order against this one is
// not fixed, so the first of them to ask may have to make the binding itself.
CThemeLibrary& ctlTheme()
{
    if (g_theme == nullptr)
        ctlThemeStaticInit();
    return *g_theme;
}

// A failed load leaves both handles null. That is no error here: entry then finds nothing and the
// methods give their fallbacks.
CThemeLibrary::CThemeLibrary()
{
    // Two handles are kept because they can part: loaded_ is the reference this object must free,
    // module_ the module that names are looked up in, which Bind may replace.
    loaded_ = LoadLibraryA("UxTheme.dll");
    module_ = loaded_;
    resolver_ = systemResolver;
}

// Frees only the library loaded by the constructor. A module handed to Bind remains the caller's
// to release and must stay loaded while its functions are in use.
CThemeLibrary::~CThemeLibrary()
{
    if (loaded_)
        FreeLibrary(loaded_);
}

// Redirects the lookups to another module. A null resolver selects systemResolver; a null module
// makes each bound function count as missing, since entry then does not ask the resolver.
void CThemeLibrary::Bind(HMODULE module, Resolver resolver)
{
    module_ = module;
    resolver_ = resolver ? resolver : systemResolver;
    // Addresses found so far belong to the previous module. Both arrays are cleared so that the
    // next call of each method looks its name up again.
    for (int i = 0; i < kFunctions; ++i) {
        entries_[i] = nullptr;
        resolved_[i] = false;
    }
}

// Gives the address for an index from 0 to kFunctions - 1, or null. resolved_ is kept apart from
// entries_ because null alone could mean either "not looked up" or "not there"; a missing function
// is thus searched for once, not at each call.
FARPROC CThemeLibrary::entry(int index)
{
    if (!resolved_[index]) {
        entries_[index] = module_ ? resolver_(module_, kNames[index]) : nullptr;
        resolved_[index] = true;
    }
    return entries_[index];
}

// The path of the bound methods that return a value. Fn carries the calling convention and
// parameter types, and R is deduced from the fallback. When the entry is missing the arguments are
// not touched, so output parameters keep whatever the caller had in them; the returned value must
// be checked before they are read.
template <typename Fn, typename R, typename... A>
R CThemeLibrary::call(int index, R fallback, A... args)
{
    // The step through void* keeps compilers from warning about a cast between unlike function
    // types.
    const auto fn = reinterpret_cast<Fn>(reinterpret_cast<void*>(entry(index)));
    return fn ? fn(args...) : fallback;
}

// One method per bound function: its entry point's type, index and fallback.
#define THEME_CALL(name, fallback, ...) call<decltype(&::name)>(T_##name, fallback, __VA_ARGS__)

// The fallback is a null handle, which is also what UxTheme returns when no theme data matches the
// class list, so one null test covers both cases. HTHEME{} gives R the handle type; a bare nullptr
// would deduce a type that cannot hold the result.
HTHEME CThemeLibrary::OpenThemeData(HWND hwnd, LPCWSTR classList)
{
    // The macro uses the global function only inside decltype, for its type, so no import from
    // UxTheme is needed at link time. The :: is required because the bare name would mean the
    // method itself.
    return THEME_CALL(OpenThemeData, HTHEME{}, hwnd, classList);
}
// E_FAIL is the fallback of the HRESULT methods, so a missing library looks to FAILED like any
// other failed call.
HRESULT CThemeLibrary::CloseThemeData(HTHEME theme)
{
    return THEME_CALL(CloseThemeData, E_FAIL, theme);
}
// On the fallback nothing has been drawn; a caller that needs a background must paint its own when
// this fails.
HRESULT CThemeLibrary::DrawThemeBackground(HTHEME theme, HDC hdc, int part, int state,
                                           const RECT* rect, const RECT* clip)
{
    return THEME_CALL(DrawThemeBackground, E_FAIL, theme, hdc, part, state, rect, clip);
}
HRESULT CThemeLibrary::DrawThemeText(HTHEME theme, HDC hdc, int part, int state, LPCWSTR text,
                                     int count, DWORD flags, DWORD flags2, const RECT* rect)
{
    return THEME_CALL(DrawThemeText, E_FAIL, theme, hdc, part, state, text, count, flags, flags2,
                      rect);
}
HRESULT CThemeLibrary::GetThemeBackgroundContentRect(HTHEME theme, HDC hdc, int part, int state,
                                                     const RECT* bounding, RECT* content)
{
    return THEME_CALL(GetThemeBackgroundContentRect, E_FAIL, theme, hdc, part, state, bounding,
                      content);
}
HRESULT CThemeLibrary::GetThemeBackgroundExtent(HTHEME theme, HDC hdc, int part, int state,
                                                const RECT* content, RECT* extent)
{
    return THEME_CALL(GetThemeBackgroundExtent, E_FAIL, theme, hdc, part, state, content, extent);
}
// As with the other methods that fill a structure, result is written only by the library, not on
// the fallback.
HRESULT CThemeLibrary::GetThemePartSize(HTHEME theme, HDC hdc, int part, int state, RECT* rect,
                                        THEMESIZE size, SIZE* result)
{
    return THEME_CALL(GetThemePartSize, E_FAIL, theme, hdc, part, state, rect, size, result);
}
HRESULT CThemeLibrary::GetThemeTextExtent(HTHEME theme, HDC hdc, int part, int state, LPCWSTR text,
                                          int count, DWORD flags, const RECT* bounding,
                                          RECT* extent)
{
    return THEME_CALL(GetThemeTextExtent, E_FAIL, theme, hdc, part, state, text, count, flags,
                      bounding, extent);
}
HRESULT CThemeLibrary::GetThemeTextMetrics(HTHEME theme, HDC hdc, int part, int state,
                                           TEXTMETRICW* metrics)
{
    // The library's entry takes the wide metrics, whatever the header says.
    using Fn = HRESULT(WINAPI*)(HTHEME, HDC, int, int, TEXTMETRICW*);
    // THEME_CALL would take the pointer type from the header's declaration, so call is given Fn
    // directly; the index still selects the name.
    return call<Fn>(T_GetThemeTextMetrics, E_FAIL, theme, hdc, part, state, metrics);
}
HRESULT CThemeLibrary::GetThemeBackgroundRegion(HTHEME theme, HDC hdc, int part, int state,
                                                const RECT* rect, HRGN* region)
{
    return THEME_CALL(GetThemeBackgroundRegion, E_FAIL, theme, hdc, part, state, rect, region);
}
HRESULT CThemeLibrary::HitTestThemeBackground(HTHEME theme, HDC hdc, int part, int state,
                                              DWORD options, const RECT* rect, HRGN region,
                                              POINT test, WORD* code)
{
    return THEME_CALL(HitTestThemeBackground, E_FAIL, theme, hdc, part, state, options, rect,
                      region, test, code);
}
HRESULT CThemeLibrary::DrawThemeEdge(HTHEME theme, HDC hdc, int part, int state, const RECT* dest,
                                     UINT edge, UINT flags, RECT* content)
{
    return THEME_CALL(DrawThemeEdge, E_FAIL, theme, hdc, part, state, dest, edge, flags, content);
}
HRESULT CThemeLibrary::DrawThemeIcon(HTHEME theme, HDC hdc, int part, int state, const RECT* rect,
                                     HIMAGELIST images, int index)
{
    return THEME_CALL(DrawThemeIcon, E_FAIL, theme, hdc, part, state, rect, images, index);
}
// A missing library answers that the part is not defined, which steers a caller away from drawing
// it with the theme.
BOOL CThemeLibrary::IsThemePartDefined(HTHEME theme, int part, int state)
{
    return THEME_CALL(IsThemePartDefined, BOOL{FALSE}, theme, part, state);
}
// The fallback reports an opaque background, so a caller relying on it sees no reason to paint the
// parent first.
BOOL CThemeLibrary::IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state)
{
    return THEME_CALL(IsThemeBackgroundPartiallyTransparent, BOOL{FALSE}, theme, part, state);
}
HRESULT CThemeLibrary::GetThemeColor(HTHEME theme, int part, int state, int prop, COLORREF* colour)
{
    return THEME_CALL(GetThemeColor, E_FAIL, theme, part, state, prop, colour);
}
HRESULT CThemeLibrary::GetThemeMetric(HTHEME theme, HDC hdc, int part, int state, int prop,
                                      int* value)
{
    return THEME_CALL(GetThemeMetric, E_FAIL, theme, hdc, part, state, prop, value);
}
HRESULT CThemeLibrary::GetThemeString(HTHEME theme, int part, int state, int prop, LPWSTR buffer,
                                      int size)
{
    return THEME_CALL(GetThemeString, E_FAIL, theme, part, state, prop, buffer, size);
}
HRESULT CThemeLibrary::GetThemeBool(HTHEME theme, int part, int state, int prop, BOOL* value)
{
    return THEME_CALL(GetThemeBool, E_FAIL, theme, part, state, prop, value);
}
HRESULT CThemeLibrary::GetThemeInt(HTHEME theme, int part, int state, int prop, int* value)
{
    return THEME_CALL(GetThemeInt, E_FAIL, theme, part, state, prop, value);
}
HRESULT CThemeLibrary::GetThemeEnumValue(HTHEME theme, int part, int state, int prop, int* value)
{
    return THEME_CALL(GetThemeEnumValue, E_FAIL, theme, part, state, prop, value);
}
HRESULT CThemeLibrary::GetThemePosition(HTHEME theme, int part, int state, int prop, POINT* point)
{
    return THEME_CALL(GetThemePosition, E_FAIL, theme, part, state, prop, point);
}
HRESULT CThemeLibrary::GetThemeFont(HTHEME theme, HDC hdc, int part, int state, int prop,
                                    LOGFONTW* font)
{
    return THEME_CALL(GetThemeFont, E_FAIL, theme, hdc, part, state, prop, font);
}
HRESULT CThemeLibrary::GetThemeRect(HTHEME theme, int part, int state, int prop, RECT* rect)
{
    return THEME_CALL(GetThemeRect, E_FAIL, theme, part, state, prop, rect);
}
HRESULT CThemeLibrary::GetThemeMargins(HTHEME theme, HDC hdc, int part, int state, int prop,
                                       RECT* rect, MARGINS* margins)
{
    return THEME_CALL(GetThemeMargins, E_FAIL, theme, hdc, part, state, prop, rect, margins);
}
HRESULT CThemeLibrary::GetThemeIntList(HTHEME theme, int part, int state, int prop, INTLIST* list)
{
    return THEME_CALL(GetThemeIntList, E_FAIL, theme, part, state, prop, list);
}
HRESULT CThemeLibrary::GetThemePropertyOrigin(HTHEME theme, int part, int state, int prop,
                                              PROPERTYORIGIN* origin)
{
    return THEME_CALL(GetThemePropertyOrigin, E_FAIL, theme, part, state, prop, origin);
}
HRESULT CThemeLibrary::SetWindowTheme(HWND hwnd, LPCWSTR subAppName, LPCWSTR subIdList)
{
    return THEME_CALL(SetWindowTheme, E_FAIL, hwnd, subAppName, subIdList);
}
HRESULT CThemeLibrary::GetThemeFilename(HTHEME theme, int part, int state, int prop, LPWSTR buffer,
                                        int size)
{
    return THEME_CALL(GetThemeFilename, E_FAIL, theme, part, state, prop, buffer, size);
}
// The fallback is white: a COLORREF holds one byte each for red, green and blue, and 0xFFFFFF sets
// all three to 255. Nothing in the result tells it from a real white. The braces make R a
// COLORREF, as the bare literal would be an int.
COLORREF CThemeLibrary::GetThemeSysColor(HTHEME theme, int colourId)
{
    return THEME_CALL(GetThemeSysColor, COLORREF{0xFFFFFF}, theme, colourId);
}
// The fallback is a null brush, so the result needs a test before it is used for painting.
HBRUSH CThemeLibrary::GetThemeSysColorBrush(HTHEME theme, int colourId)
{
    return THEME_CALL(GetThemeSysColorBrush, HBRUSH{}, theme, colourId);
}
BOOL CThemeLibrary::GetThemeSysBool(HTHEME theme, int boolId)
{
    return THEME_CALL(GetThemeSysBool, BOOL{FALSE}, theme, boolId);
}
// The fallback 0 is returned as an ordinary size, with no separate sign of failure.
int CThemeLibrary::GetThemeSysSize(HTHEME theme, int sizeId)
{
    return THEME_CALL(GetThemeSysSize, 0, theme, sizeId);
}
HRESULT CThemeLibrary::GetThemeSysFont(HTHEME theme, int fontId, LOGFONTW* font)
{
    return THEME_CALL(GetThemeSysFont, E_FAIL, theme, fontId, font);
}
HRESULT CThemeLibrary::GetThemeSysString(HTHEME theme, int stringId, LPWSTR buffer, int size)
{
    return THEME_CALL(GetThemeSysString, E_FAIL, theme, stringId, buffer, size);
}
HRESULT CThemeLibrary::GetThemeSysInt(HTHEME theme, int intId, int* value)
{
    return THEME_CALL(GetThemeSysInt, E_FAIL, theme, intId, value);
}
// Calls the template directly because the method has no arguments: THEME_CALL would leave a comma
// with nothing after it behind the fallback.
BOOL CThemeLibrary::IsThemeActive()
{
    return call<decltype(&::IsThemeActive)>(T_IsThemeActive, BOOL{FALSE});
}
// FALSE without the library is what makes ctlVisualStyles report no visual styles on such a
// system.
BOOL CThemeLibrary::IsAppThemed()
{
    return call<decltype(&::IsAppThemed)>(T_IsAppThemed, BOOL{FALSE});
}
HTHEME CThemeLibrary::GetWindowTheme(HWND hwnd)
{
    return THEME_CALL(GetWindowTheme, HTHEME{}, hwnd);
}
HRESULT CThemeLibrary::EnableThemeDialogTexture(HWND hwnd, DWORD flags)
{
    return THEME_CALL(EnableThemeDialogTexture, E_FAIL, hwnd, flags);
}
BOOL CThemeLibrary::IsThemeDialogTextureEnabled(HWND hwnd)
{
    return THEME_CALL(IsThemeDialogTextureEnabled, BOOL{FALSE}, hwnd);
}
// The fallback is a mask with no flag set, so tests for single flags all fail.
DWORD CThemeLibrary::GetThemeAppProperties()
{
    return call<decltype(&::GetThemeAppProperties)>(T_GetThemeAppProperties, DWORD{0});
}
// Written out because call must return a value and this function has none. When the entry is
// missing the request is dropped silently.
void CThemeLibrary::SetThemeAppProperties(DWORD flags)
{
    const auto fn = reinterpret_cast<decltype(&::SetThemeAppProperties)>(
        reinterpret_cast<void*>(entry(T_SetThemeAppProperties)));
    if (fn)
        fn(flags);
}
HRESULT CThemeLibrary::GetCurrentThemeName(LPWSTR fileName, int fileSize, LPWSTR colour,
                                           int colourSize, LPWSTR sizeName, int sizeSize)
{
    return THEME_CALL(GetCurrentThemeName, E_FAIL, fileName, fileSize, colour, colourSize, sizeName,
                      sizeSize);
}
HRESULT CThemeLibrary::GetThemeDocumentationProperty(LPCWSTR themeName, LPCWSTR property,
                                                     LPWSTR buffer, int size)
{
    return THEME_CALL(GetThemeDocumentationProperty, E_FAIL, themeName, property, buffer, size);
}
// A failure means the parent's background was not painted into hdc, so the caller has to fill the
// area itself.
HRESULT CThemeLibrary::DrawThemeParentBackground(HWND hwnd, HDC hdc, RECT* rect)
{
    return THEME_CALL(DrawThemeParentBackground, E_FAIL, hwnd, hdc, rect);
}
HRESULT CThemeLibrary::EnableTheming(BOOL enable)
{
    return THEME_CALL(EnableTheming, E_FAIL, enable);
}

// --- visual styles --------------------------------------------------------

namespace {

// The major version of the common controls; -1 until read.
int g_commonControls = -1;

// Gives 0 for each failure on the way. As 0 is not negative, ctlCommonControlsVersion keeps it
// like a real version and does not try again until the reset.
int readCommonControlsVersion()
{
    // Asks first for the copy already in the process, since that is the one whose version matters.
    // GetModuleHandleA adds no reference, so there is nothing to release.
    HMODULE module = GetModuleHandleA("comctl32.dll");
    if (module == nullptr)
        module = LoadLibraryA("comctl32.dll"); // stays loaded: the toolkit uses it
    if (module == nullptr)
        return 0;
    const auto getVersion = reinterpret_cast<DLLGETVERSIONPROC>(
        reinterpret_cast<void*>(GetProcAddress(module, "DllGetVersion")));
    if (getVersion == nullptr)
        return 0;
    DLLVERSIONINFO info = {};
    // The size must be set before the call; the library uses it to recognise which form of the
    // structure it was given.
    info.cbSize = sizeof info;
    if (FAILED(getVersion(&info)))
        return 0;
    // Only the major number is kept: 5.82 gives 5 and 6.10 gives 6.
    return static_cast<int>(info.dwMajorVersion);
}

} // namespace

// Reads the version on the first call and answers from g_commonControls afterwards.
int ctlCommonControlsVersion()
{
    if (g_commonControls < 0)
        g_commonControls = readCommonControlsVersion();
    return g_commonControls;
}

// Both conditions are needed: version 6 is the first that draws with themes, and the application
// must be themed as well. Below 6 the theme binding is not touched. The version comes from the
// cache, while IsAppThemed is asked anew each time, so a change of theme shows at the next call.
bool ctlVisualStyles()
{
    return ctlCommonControlsVersion() >= 6 && ctlTheme().IsAppThemed();
}

// Makes the next query read the version again. The addresses cached in the theme binding are
// untouched; Bind clears those.
void ctlVisualStylesReset()
{
    g_commonControls = -1;
}
