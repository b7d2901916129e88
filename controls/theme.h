// CThemeLibrary: the run-time binding of the visual-styles library
// "UxTheme.dll". One object for the whole program, made by the program's
// static initialisation (ctlThemeStaticInit) before start-up runs; it loads
// the library when present and frees it at exit. Each method carries the
// name and arguments of a UxTheme function, resolves that entry point on
// its first call and calls it; without the library or the entry point it
// answers with its fallback: E_FAIL for the functions that return a result
// code, 0 (null or false) for the handle, flag and size functions,
// 0xFFFFFF for GetThemeSysColor, nothing for SetThemeAppProperties.
//
// Bind replaces the module and the resolver (GetProcAddress) and forgets
// every resolved entry point: tests bind stand-in entry points through it.
#pragma once

#include <windows.h>

#include <uxtheme.h>

class CThemeLibrary {
  public:
    // Finds an entry point of a module by name (GetProcAddress).
    using Resolver = FARPROC (*)(HMODULE module, const char* name);

    CThemeLibrary();
    ~CThemeLibrary();
    CThemeLibrary(const CThemeLibrary&) = delete;
    CThemeLibrary& operator=(const CThemeLibrary&) = delete;

    // The module UxTheme was loaded from (null when absent).
    HMODULE LoadedModule() const { return loaded_; }
    // Resolves the entry points from module (null: every method answers its
    // fallback) with resolver (null: GetProcAddress) from now on.
    void Bind(HMODULE module, Resolver resolver);

    HTHEME OpenThemeData(HWND hwnd, LPCWSTR classList);
    HRESULT CloseThemeData(HTHEME theme);
    HRESULT DrawThemeBackground(HTHEME theme, HDC hdc, int part, int state, const RECT* rect,
                                const RECT* clip);
    HRESULT DrawThemeText(HTHEME theme, HDC hdc, int part, int state, LPCWSTR text, int count,
                          DWORD flags, DWORD flags2, const RECT* rect);
    HRESULT GetThemeBackgroundContentRect(HTHEME theme, HDC hdc, int part, int state,
                                          const RECT* bounding, RECT* content);
    HRESULT GetThemeBackgroundExtent(HTHEME theme, HDC hdc, int part, int state,
                                     const RECT* content, RECT* extent);
    HRESULT GetThemePartSize(HTHEME theme, HDC hdc, int part, int state, RECT* rect, THEMESIZE size,
                             SIZE* result);
    HRESULT GetThemeTextExtent(HTHEME theme, HDC hdc, int part, int state, LPCWSTR text, int count,
                               DWORD flags, const RECT* bounding, RECT* extent);
    HRESULT GetThemeTextMetrics(HTHEME theme, HDC hdc, int part, int state, TEXTMETRICW* metrics);
    HRESULT GetThemeBackgroundRegion(HTHEME theme, HDC hdc, int part, int state, const RECT* rect,
                                     HRGN* region);
    HRESULT HitTestThemeBackground(HTHEME theme, HDC hdc, int part, int state, DWORD options,
                                   const RECT* rect, HRGN region, POINT test, WORD* code);
    HRESULT DrawThemeEdge(HTHEME theme, HDC hdc, int part, int state, const RECT* dest, UINT edge,
                          UINT flags, RECT* content);
    HRESULT DrawThemeIcon(HTHEME theme, HDC hdc, int part, int state, const RECT* rect,
                          HIMAGELIST images, int index);
    BOOL IsThemePartDefined(HTHEME theme, int part, int state);
    BOOL IsThemeBackgroundPartiallyTransparent(HTHEME theme, int part, int state);
    HRESULT GetThemeColor(HTHEME theme, int part, int state, int prop, COLORREF* colour);
    HRESULT GetThemeMetric(HTHEME theme, HDC hdc, int part, int state, int prop, int* value);
    HRESULT GetThemeString(HTHEME theme, int part, int state, int prop, LPWSTR buffer, int size);
    HRESULT GetThemeBool(HTHEME theme, int part, int state, int prop, BOOL* value);
    HRESULT GetThemeInt(HTHEME theme, int part, int state, int prop, int* value);
    HRESULT GetThemeEnumValue(HTHEME theme, int part, int state, int prop, int* value);
    HRESULT GetThemePosition(HTHEME theme, int part, int state, int prop, POINT* point);
    HRESULT GetThemeFont(HTHEME theme, HDC hdc, int part, int state, int prop, LOGFONTW* font);
    HRESULT GetThemeRect(HTHEME theme, int part, int state, int prop, RECT* rect);
    HRESULT GetThemeMargins(HTHEME theme, HDC hdc, int part, int state, int prop, RECT* rect,
                            MARGINS* margins);
    HRESULT GetThemeIntList(HTHEME theme, int part, int state, int prop, INTLIST* list);
    HRESULT GetThemePropertyOrigin(HTHEME theme, int part, int state, int prop,
                                   PROPERTYORIGIN* origin);
    HRESULT SetWindowTheme(HWND hwnd, LPCWSTR subAppName, LPCWSTR subIdList);
    HRESULT GetThemeFilename(HTHEME theme, int part, int state, int prop, LPWSTR buffer, int size);
    COLORREF GetThemeSysColor(HTHEME theme, int colourId);
    HBRUSH GetThemeSysColorBrush(HTHEME theme, int colourId);
    BOOL GetThemeSysBool(HTHEME theme, int boolId);
    int GetThemeSysSize(HTHEME theme, int sizeId);
    HRESULT GetThemeSysFont(HTHEME theme, int fontId, LOGFONTW* font);
    HRESULT GetThemeSysString(HTHEME theme, int stringId, LPWSTR buffer, int size);
    HRESULT GetThemeSysInt(HTHEME theme, int intId, int* value);
    BOOL IsThemeActive();
    BOOL IsAppThemed();
    HTHEME GetWindowTheme(HWND hwnd);
    HRESULT EnableThemeDialogTexture(HWND hwnd, DWORD flags);
    BOOL IsThemeDialogTextureEnabled(HWND hwnd);
    DWORD GetThemeAppProperties();
    void SetThemeAppProperties(DWORD flags);
    HRESULT GetCurrentThemeName(LPWSTR fileName, int fileSize, LPWSTR colour, int colourSize,
                                LPWSTR sizeName, int sizeSize);
    HRESULT GetThemeDocumentationProperty(LPCWSTR themeName, LPCWSTR property, LPWSTR buffer,
                                          int size);
    HRESULT DrawThemeParentBackground(HWND hwnd, HDC hdc, RECT* rect);
    HRESULT EnableTheming(BOOL enable);

    // The number of bound functions.
    static constexpr int kFunctions = 47;

  private:
    FARPROC entry(int index);
    template <typename Fn, typename R, typename... A> R call(int index, R fallback, A... args);

    HMODULE loaded_ = nullptr;
    HMODULE module_ = nullptr;
    Resolver resolver_ = nullptr;
    FARPROC entries_[kFunctions] = {};
    bool resolved_[kFunctions] = {};
};

// Whether visual styles are in use: the common controls the program runs
// with are of version 6 or later and the application is themed
// (IsAppThemed through the theme binding). The version is read once
// (DllGetVersion of "comctl32.dll"; 0 when it cannot be read) and
// remembered; ctlVisualStylesReset forgets it (tests).
bool ctlVisualStyles();
// The remembered major version of the common controls (read on first use).
int ctlCommonControlsVersion();
void ctlVisualStylesReset();

// Makes the program's theme binding (once; the program's static
// initialisation calls it) and registers its destruction at exit.
void ctlThemeStaticInit();
// The program's theme binding.
CThemeLibrary& ctlTheme();
