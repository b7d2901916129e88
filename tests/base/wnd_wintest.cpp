// The window and font helpers, the system information and the trace channel
// on the system: fonts, points, the focus-move message, the collected
// values, the user's documents folder, and the texts that reach a trace
// viewer.
#include "base/settings/ini.h"
#include "base/settings/sysinfo.h"
#include "base/seams/trace.h"
#include "base/window/wnd_win.h"

#include <gtest/gtest.h>

#include <shlobj.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Gives the vertical resolution that the expected heights are computed from, so the tests do not
// depend on one display setting.
int displayDpi()
{
    HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    const int dpi = GetDeviceCaps(ic, LOGPIXELSY);
    DeleteDC(ic);
    return dpi;
}

TEST(WndHelpers, PointsAndHeightsOnTheDisplay)
{
    const int dpi = displayDpi();
    EXPECT_EQ(wndPointsToHeight(nullptr, 10), -MulDiv(10, dpi, 72));
    // Converting there and back returns the 10 points, because rounding to whole pixels loses less
    // than half a point at usual resolutions.
    EXPECT_EQ(wndHeightToPoints(nullptr, -MulDiv(10, dpi, 72)), 10);
    EXPECT_EQ(wndHeightToPoints(nullptr, 13), 13);
    // Plain numbers as a cross-check of the formula, valid only for this resolution.
    if (dpi == 96) {
        EXPECT_EQ(wndHeightToPoints(nullptr, -13), 10);
        EXPECT_EQ(wndPointsToHeight(nullptr, 10), -13);
    }
}

TEST(WndHelpers, SystemFontsAndDerivedFonts)
{
    int points = -1;
    char face[kFaceSize] = "x";
    HFONT font = nullptr;
    // Later checks use the font, so the test stops here if the request fails.
    ASSERT_EQ(
        wndSystemFont(WSF_POINTS | WSF_FACE | WSF_CREATE, WSF_MESSAGE, 0, &points, face, &font), 1);
    EXPECT_GT(points, 0);
    EXPECT_NE(face[0], 0);
    EXPECT_NE(face[0], ' ');
    ASSERT_NE(font, nullptr);
    EXPECT_GT(wndFontLineHeight(nullptr, font), 1);
    EXPECT_EQ(wndIsSystemFont(font), 0);
    // No font handle counts as the system font, just like the stock object in the next line.
    EXPECT_EQ(wndIsSystemFont(nullptr), 1);
    EXPECT_EQ(wndIsSystemFont(static_cast<HFONT>(GetStockObject(SYSTEM_FONT))), 1);

    HFONT fixed = nullptr;
    ASSERT_EQ(wndSystemFont(WSF_CREATE, WSF_FIXED, 1, nullptr, nullptr, &fixed), 1);
    LOGFONTA lf = {};
    GetObjectA(fixed, sizeof lf, &lf);
    // Only the two pitch bits are compared; the rest of the byte is the family.
    EXPECT_EQ(lf.lfPitchAndFamily & 3, FIXED_PITCH);

    HFONT derived = wndDeriveFont(font, fixed, FW_BOLD, "Courier New");
    ASSERT_NE(derived, nullptr);
    LOGFONTA height = {};
    GetObjectA(font, sizeof height, &height);
    GetObjectA(derived, sizeof lf, &lf);
    // The height must equal that of the first font passed, not that of the fixed one.
    EXPECT_EQ(lf.lfHeight, height.lfHeight);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_STREQ(lf.lfFaceName, "Courier New");

    // Filled beforehand, so that the zeros below can only come from the failing call.
    points = 5;
    face[0] = 'x';
    EXPECT_EQ(wndSystemFont(WSF_POINTS | WSF_FACE, 6, 0, &points, face, nullptr), 0);
    EXPECT_EQ(points, 0);
    EXPECT_EQ(face[0], 0);
    for (HFONT f : {font, fixed, derived})
        DeleteObject(f);
}

TEST(WndHelpers, MoveFocusPostsTheKeyInTheHighWord)
{
    HWND parent = CreateWindowA("STATIC", "", WS_POPUP, 0, 0, 50, 50, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    HWND child = CreateWindowA("STATIC", "", WS_CHILD, 0, 0, 10, 10, parent, nullptr,
                               GetModuleHandleA(nullptr), nullptr);
    // The call returns 0 and only posts: the focus has not moved yet, and the message lies in the
    // parent's queue.
    EXPECT_EQ(wndMoveFocus(child, 1, VK_RETURN, 1), 0);
    MSG msg;
    ASSERT_TRUE(PeekMessageA(&msg, parent, WM_NEXTDLGCTL, WM_NEXTDLGCTL, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 1u);
    // A low word of 0 tells the dialog to read wParam as a direction, so the key can travel in the
    // high word.
    EXPECT_EQ(LOWORD(msg.lParam), 0);
    EXPECT_EQ(HIWORD(msg.lParam), 0x010D);
    DestroyWindow(parent);
}

TEST(SysInfo, CollectedFromTheSystem)
{
    // Starts zeroed, and the folder texts it receives are released by sysFreeInfo at the end.
    SysInfo info = {};
    ASSERT_EQ(sysCollectInfo(&info), 1);
    EXPECT_EQ(info.screenWidth, GetSystemMetrics(SM_CXSCREEN));
    // The low word of the base units is the horizontal one.
    EXPECT_EQ(info.dialogBaseUnit, LOWORD(GetDialogBaseUnits()));
    EXPECT_GE(info.colourDepth, 8);
    // The class must follow from the two values collected in the same call, so it is recomputed
    // from them.
    EXPECT_EQ(info.layoutClass, sysLayoutClass(info.screenWidth, info.dialogBaseUnit));
    ASSERT_NE(info.programFolder, nullptr);
    ASSERT_NE(info.tempFolder, nullptr);
    // The folder carries no trailing backslash, so whoever appends a file name has to add one.
    EXPECT_NE(std::string(info.programFolder).back(), '\\');
    EXPECT_NE(GetFileAttributesA(info.tempFolder), INVALID_FILE_ATTRIBUTES);
    sysFreeInfo(&info);
    // The pointer is reset after the release, so that no freed text can be reached through the
    // structure.
    EXPECT_EQ(info.programFolder, nullptr);
    EXPECT_EQ(sysIsVistaOrLater(), 1);

    // The ini file is chosen once: with one chosen, or without a module,
    // iniLocate does nothing.
    iniSetPath("C:\\nowhere\\Tavena.ini");
    iniLocate(reinterpret_cast<ModuleHandle>(GetModuleHandleA(nullptr)));
    EXPECT_STREQ(iniPath(), "C:\\nowhere\\Tavena.ini");
    // The chosen path has to be dropped first, otherwise the null check below would still see it.
    iniRelease();
    iniLocate(nullptr);
    EXPECT_EQ(iniPath(), nullptr);
}

// The shell's own answer for the documents folder; empty when it has none.
std::string shellDocuments()
{
    char folder[MAX_PATH + 1] = "";
    // Only S_OK counts: for a folder that does not exist the shell answers S_FALSE, which gives an
    // empty text here too.
    return SHGetFolderPathA(nullptr, CSIDL_PERSONAL, nullptr, SHGFP_TYPE_CURRENT, folder) == S_OK
               ? std::string(folder)
               : std::string();
}

// The documents folder is the shell's answer whatever the registry holds,
// and the usual answer comes without the shell's library.
TEST(IniPlaces, DocumentsFolderIsTheShells)
{
    const char key[] = "Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders";
    HKEY folders = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, key, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr,
                              &folders, nullptr),
              ERROR_SUCCESS);
    DWORD type = 0;
    // This is the user's real setting. Its type, size and bytes are kept so that it can be put
    // back exactly at the end.
    char saved[1024] = "";
    DWORD savedSize = sizeof saved;
    const bool hadValue = RegQueryValueExA(folders, "Personal", nullptr, &type,
                                           reinterpret_cast<BYTE*>(saved), &savedSize) == 0;

    // Has to be read before the first lookup. If the library is already loaded, the check cannot
    // show anything and is skipped.
    const bool shellLoaded = GetModuleHandleA("shell32.dll") != nullptr;
    const std::string documents = iniDocumentsFolder();
    if (!shellLoaded) {
        EXPECT_EQ(GetModuleHandleA("shell32.dll"), nullptr) << "the shell asked for " << documents;
    }
    EXPECT_FALSE(documents.empty());
    // The shell is asked only after the check above, because this call would bring its library in.
    EXPECT_EQ(documents, shellDocuments());

    struct Case {
        const char* what;
        DWORD type; // 0: no value
        const char* value;
    } const cases[] = {
        {"with variables", REG_EXPAND_SZ, "%USERPROFILE%\\Documents"},
        {"a plain path", REG_SZ, "C:\\users"},
        {"a folder that does not exist", REG_SZ, "C:\\tavena-no-such-folder\\Dokumente"},
        {"no value", 0, ""},
    };
    for (const Case& c : cases) {
        // Type 0 stands for a missing value, so the entry is deleted. Otherwise it is written with
        // its terminator, which the size of a registry string includes.
        if (c.type == 0)
            RegDeleteValueA(folders, "Personal");
        else
            RegSetValueExA(folders, "Personal", 0, c.type, reinterpret_cast<const BYTE*>(c.value),
                           static_cast<DWORD>(std::strlen(c.value) + 1));
        // Compared with the shell's answer under the same registry content, not with a fixed path.
        // A failed expectation does not leave the test, so the setting is still restored.
        EXPECT_EQ(iniDocumentsFolder(), shellDocuments()) << c.what;
    }

    // Puts back what was found, including its absence. The last comparison then shows that the
    // lookup follows the registry again and kept nothing from the cases.
    if (hadValue)
        RegSetValueExA(folders, "Personal", 0, type, reinterpret_cast<const BYTE*>(saved),
                       savedSize);
    else
        RegDeleteValueA(folders, "Personal");
    RegCloseKey(folders);
    EXPECT_EQ(iniDocumentsFolder(), documents);
}

std::vector<std::string> g_traced;
// Counts over the whole run and is not cleared by the test, unlike the list of texts.
int g_announced = 0;

// Notes only announcements with lParam 1 and texts of kind 0, ignoring other traces. Everything
// also goes on to the default handling, which answers WM_SETTEXT for the sender.
LRESULT CALLBACK viewerProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kTraceAnnounce && wParam == 0 && lParam == 1)
        ++g_announced;
    if (message == WM_SETTEXT && wParam == 0)
        g_traced.push_back(reinterpret_cast<const char*>(lParam));
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(Trace, TextsReachAViewerWhenOneRuns)
{
    // Has to come before the window is created: without a viewer the call reports 0 and sends
    // nothing.
    EXPECT_EQ(traceFormat("Kombi %d", 1), 0); // no viewer
    WNDCLASSA wc = {};
    wc.lpfnWndProc = viewerProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kTraceWindowName;
    ASSERT_TRUE(RegisterClassA(&wc));
    HWND viewer = CreateWindowA(kTraceWindowName, kTraceWindowName, WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(viewer, nullptr);
    g_traced.clear();
    EXPECT_EQ(traceFormat("Kombi %d: %s", 2, "Punkte"), 1);
    EXPECT_EQ(traceText("Ende"), 1);
    // One announcement for each of the two texts; the call made without a viewer added none.
    EXPECT_EQ(g_announced, 2);
    ASSERT_EQ(g_traced.size(), 2u);
    EXPECT_EQ(g_traced[0], "Kombi 2: Punkte");
    EXPECT_EQ(g_traced[1], "Ende");
    DestroyWindow(viewer);
    // The viewer is looked for anew, so a text sent after its window is gone is reported as not
    // delivered.
    EXPECT_EQ(traceText("weg"), 0);
}

} // namespace
