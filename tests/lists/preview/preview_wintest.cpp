// The print preview window under Wine: it opens at the builder's start page
// over a disabled owner, pages with the keys, scrolls in page-width mode
// without changing the page, and ends with "&Drucken" (1) or Escape (0),
// enabling the owner again and keeping its place in the settings.
#include "base/appstate.h"
#include "base/settings/settings.h"
#include "data/meet/printfonts.h"
#include "lists/core/listfonts.h"
#include "lists/core/pagestore.h"
#include "lists/devices/gdidevice_win.h"
#include "lists/preview/preview.h"
#include "lists/preview/preview_win.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

namespace {

PrintFontRecord arial()
{
    PrintFontRecord f{};
    f.height = 100;
    f.weight = 400;
    f.pitchAndFamily = 0x22;
    std::strcpy(f.faceName, "Arial");
    return f;
}

std::string title(HWND window)
{
    char text[128] = "";
    GetWindowTextA(window, text, sizeof text);
    return text;
}

bool menuEnabled(HWND window, int id)
{
    return (GetMenuState(GetMenu(window), static_cast<UINT>(id), MF_BYCOMMAND) &
            (MF_GRAYED | MF_DISABLED)) == 0;
}

class Preview : public ::testing::Test {
  protected:
    void SetUp() override
    {
        regSetProgramKey("Software\\Kelvara\\Tavena2Test");
        ASSERT_EQ(regCreateTree(), 1);
        char temp[MAX_PATH];
        GetTempPathA(sizeof temp, temp);
        saved_ = appState.sysInfo;
        appState.sysInfo.tempFolder = temp;
        screen_ = GetDC(nullptr);
        device_ = std::make_unique<GdiListDevice>(screen_, false);
        ctx_.device = device_.get();
        ctx_.resX = ctx_.resY = 96;
        ctx_.pageWidth = 794; // A4 at 96 dpi
        ctx_.pageHeight = 1123;
        ASSERT_EQ(listCreateFontsFrom(ctx_, {arial()}), 1);
        ASSERT_EQ(pageStoreOpen(ctx_), 1);
        for (int page = 1; page <= 3; ++page) {
            pageBegin(ctx_, page, 0);
            pageSelectFont(ctx_, 0);
            pageTextOut(ctx_, 80, 60, 0, ("Seite " + std::to_string(page)).c_str());
        }
        pageStoreClose(ctx_);
        std::strcpy(ctx_.title, "Liste");
        owner_ = CreateWindowA("STATIC", "owner", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 200, 100,
                               nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        ASSERT_NE(owner_, nullptr);
    }
    void TearDown() override
    {
        DestroyWindow(owner_);
        pageStoreDiscard(ctx_);
        listFreeFonts(ctx_);
        device_.reset();
        ReleaseDC(nullptr, screen_);
        appState.sysInfo = saved_;
    }

    // Runs the preview while script drives its window from another thread.
    int run(const std::function<void(HWND)>& script)
    {
        std::atomic<bool> scripted{false};
        std::thread driver([&] {
            HWND window = nullptr;
            if (waitFor([&] {
                    window = FindWindowA(kPreviewWindowClass, nullptr);
                    return window != nullptr && IsWindowVisible(window);
                }))
                script(window);
            else
                ADD_FAILURE() << "no preview window";
            scripted = true;
        });
        const int result = previewShow(ctx_, reinterpret_cast<WindowHandle>(owner_), "Liste");
        driver.join();
        EXPECT_TRUE(scripted);
        return result;
    }

    ListContext ctx_;
    HWND owner_ = nullptr;

  private:
    SysInfo saved_{};
    HDC screen_ = nullptr;
    std::unique_ptr<GdiListDevice> device_;
};

TEST_F(Preview, PagesWithTheKeysAndEndsWithEscape)
{
    ctx_.startPage = 2;
    ASSERT_EQ(regWriteWindowPos(2, {10, 20, 500, 600, 0}), 1);
    const int result = run([&](HWND window) {
        RECT r{};
        GetWindowRect(window, &r);
        EXPECT_EQ(r.left, 10); // the stored place
        EXPECT_EQ(r.top, 20);
        EXPECT_EQ(title(window), "Tavena Vorschau Liste - Seite 2 (1-3)");
        EXPECT_FALSE(IsWindowEnabled(owner_));
        EXPECT_TRUE(menuEnabled(window, 1985));
        PostMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
        EXPECT_TRUE(waitFor([&] { return title(window).find("Seite 3 ") != std::string::npos; }));
        EXPECT_FALSE(menuEnabled(window, 1986)); // the last page: ">>" is grey
        PostMessageA(window, WM_KEYDOWN, VK_NEXT, 0);
        PostMessageA(window, WM_KEYDOWN, VK_PRIOR, 0);
        PostMessageA(window, WM_KEYDOWN, VK_PRIOR, 0);
        EXPECT_TRUE(waitFor([&] { return title(window).find("Seite 1 ") != std::string::npos; }));
        EXPECT_FALSE(menuEnabled(window, 1985));
        PostMessageA(window, WM_CHAR, VK_ESCAPE, 0);
    });
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(IsWindowEnabled(owner_));
    EXPECT_EQ(FindWindowA(kPreviewWindowClass, nullptr), nullptr);
    char place[64] = "";
    EXPECT_GT(regReadWindowPos(2, place, sizeof place), 0); // "Screen-2" is kept
}

TEST_F(Preview, PageWidthScrollsWithinThePageAndPrintEndsWithOne)
{
    const int result = run([&](HWND window) {
        EXPECT_EQ(title(window), "Tavena Vorschau Liste - Seite 1 (1-3)");
        PostMessageA(window, WM_COMMAND, 1983, 0);
        int low = 0;
        int high = 0;
        EXPECT_TRUE(waitFor([&] {
            GetScrollRange(window, SB_VERT, &low, &high);
            return high > 0;
        }));
        EXPECT_TRUE(waitFor([&] { return menuEnabled(window, 1984); }));
        EXPECT_FALSE(menuEnabled(window, 1983));
        // The wheel and ">>" scroll one step each; the page stays.
        PostMessageA(window, WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 0);
        PostMessageA(window, WM_COMMAND, 1986, 0);
        EXPECT_TRUE(waitFor([&] { return GetScrollPos(window, SB_VERT) == 2; }));
        EXPECT_EQ(title(window), "Tavena Vorschau Liste - Seite 1 (1-3)");
        // The bottom never passes the last step.
        PostMessageA(window, WM_VSCROLL, SB_BOTTOM, 0);
        PostMessageA(window, WM_KEYDOWN, VK_DOWN, 0);
        EXPECT_TRUE(waitFor([&] {
            GetScrollRange(window, SB_VERT, &low, &high);
            return GetScrollPos(window, SB_VERT) == high;
        })) << GetScrollPos(window, SB_VERT)
            << " of " << high;
        PostMessageA(window, WM_COMMAND, 1982, 0);
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(IsWindowEnabled(owner_));
}

} // namespace
