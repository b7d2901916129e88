// The further operations of the trace channel (switching, four numbers and
// a text, a value, a binary block) and of the window helpers on the system.
#include "base/seams/trace.h"
#include "base/window/wnd_win.h"
#include "base/window/wndcalc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string bytes; // the text, or the binary block
};
// Filled by the window procedure in order of arrival. It outlives the single test step, so it is
// cleared before each group of calls whose messages are counted.
std::vector<Received> g_received;

// Records announcements and passes them on to the default handling, but answers WM_SETTEXT itself
// with TRUE, so the window's title stays as it was created.
LRESULT CALLBACK recordingViewer(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kTraceAnnounce) {
        g_received.push_back({message, wParam, lParam, ""});
    } else if (message == WM_SETTEXT) {
        const char* p = reinterpret_cast<const char*>(lParam);
        std::string bytes;
        // A wParam of 3 marks a binary block: a 4-byte count followed by that many bytes. The
        // block may contain zeros, so it is copied by count; the other kinds are read as
        // zero-terminated texts.
        if (wParam == 3) {
            int32_t n = 0;
            // Copying the count out bytewise avoids any demand on the alignment of the sender's
            // buffer.
            std::memcpy(&n, p, 4);
            bytes.assign(p + 4, static_cast<size_t>(n));
        } else {
            bytes = p;
        }
        // The sender's pointer is good only while the message is handled, so the content is kept
        // as a copy and lParam is recorded as 0.
        g_received.push_back({message, wParam, 0, bytes});
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A viewer window of the fixed class and title, gone with the object.
class Viewer {
  public:
    Viewer()
    {
        // A class still registered under this name would make RegisterClassA fail, so it is
        // removed first; if there is none, the call simply fails without effect.
        UnregisterClassA(kTraceWindowName, GetModuleHandleA(nullptr));
        WNDCLASSA wc = {};
        wc.lpfnWndProc = recordingViewer;
        wc.hInstance = GetModuleHandleA(nullptr);
        wc.lpszClassName = kTraceWindowName;
        registered_ = RegisterClassA(&wc) != 0;
        window_ = CreateWindowA(kTraceWindowName, kTraceWindowName, WS_POPUP, 0, 0, 10, 10, nullptr,
                                nullptr, GetModuleHandleA(nullptr), nullptr);
    }
    ~Viewer()
    {
        // The window goes first, because a class cannot be unregistered while a window of it
        // exists.
        DestroyWindow(window_);
        UnregisterClassA(kTraceWindowName, GetModuleHandleA(nullptr));
        traceSwitch(1); // the channel on again for the next test
    }
    bool ok() const { return registered_ && window_ != nullptr; }

  private:
    bool registered_ = false;
    HWND window_ = nullptr;
};

TEST(TraceMore, SwitchNumbersValueAndBinary)
{
    EXPECT_EQ(traceNumbers(1, 2, 3, 4, "x"), 0); // no viewer yet
    Viewer viewer;
    ASSERT_TRUE(viewer.ok());
    g_received.clear();
    EXPECT_EQ(traceSwitch(1), 1);
    EXPECT_EQ(traceNumbers(1, -2, 3, 40000, "Kombi"), 1);
    EXPECT_EQ(traceValue(-17), 1);
    const unsigned char data[] = {0, 1, 2, 0xFF, 0};
    EXPECT_EQ(traceBinary(data, 5), 1);
    // Four entries from three calls: the announcement and the text of traceNumbers, then one
    // message each for the value and the block, which come without an announcement.
    ASSERT_EQ(g_received.size(), 4u);
    EXPECT_EQ(g_received[0].message, kTraceAnnounce);
    EXPECT_EQ(g_received[0].lParam, 7);
    EXPECT_EQ(g_received[1].bytes, "1,-2,3,40000,Kombi");
    EXPECT_EQ(g_received[1].wParam, 0u);
    EXPECT_EQ(g_received[2].wParam, 2u);
    EXPECT_EQ(g_received[2].bytes, "-17");
    EXPECT_EQ(g_received[3].wParam, 3u);
    // The expected string is built with an explicit length, since the first byte is 0 and would
    // otherwise end it at once.
    EXPECT_EQ(g_received[3].bytes, std::string(reinterpret_cast<const char*>(data), 5));

    // A long block is cut at its limit.
    const std::string big(3000, 'b');
    g_received.clear();
    // Cutting the block does not count as failure: the call still returns 1, and a single message
    // arrives.
    EXPECT_EQ(traceBinary(big.data(), static_cast<int>(big.size())), 1);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].bytes.size(), static_cast<size_t>(kTraceBinaryMax));

    // Switched off, nothing reaches the viewer; on again, it does.
    g_received.clear();
    // traceSwitch returns the state after the call: 0 for off, 1 for on.
    EXPECT_EQ(traceSwitch(-1), 0);
    EXPECT_EQ(traceText("aus"), 0);
    EXPECT_EQ(traceValue(1), 0);
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(traceSwitch(1), 1);
    EXPECT_EQ(traceText("an"), 1);
    EXPECT_EQ(g_received.size(), 2u); // announcement and text
}

// Counts through an address carried in lParam. That works because the message is posted within the
// same process and the counter outlives its handling.
LRESULT CALLBACK plainProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_USER + 5)
        ++*reinterpret_cast<int*>(lParam);
    return DefWindowProcA(window, message, wParam, lParam);
}

TEST(WndMore, PumpKindRectAndCaption)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = plainProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TvWndMoreTest";
    RegisterClassA(&wc);
    HWND top = CreateWindowA("TvWndMoreTest", "Oben", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 40, 300,
                             200, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(top, nullptr);
    HWND edit = CreateWindowA("EDIT", "", WS_CHILD | WS_VISIBLE, 12, 7, 80, 20, top, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    HWND button = CreateWindowA("Button", "OK", WS_CHILD | WS_VISIBLE, 100, 7, 60, 20, top, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    EXPECT_EQ(wndKindOf(edit), WK_EDIT);
    EXPECT_EQ(wndKindOf(button), WK_BUTTON);
    EXPECT_EQ(wndKindOf(top), WK_OTHER);

    RECT r = {};
    ASSERT_EQ(wndRectInParent(edit, &r), 1);
    EXPECT_EQ(r.left, 12);
    EXPECT_EQ(r.top, 7);
    // The rectangle is in the parent's client coordinates: 12 + 80 = 92 for the right edge and 7 +
    // 20 = 27 for the bottom.
    EXPECT_EQ(r.right, 92);
    EXPECT_EQ(r.bottom, 27);
    EXPECT_EQ(wndRectInParent(nullptr, &r), 0);

    int seen = 0;
    PostMessageA(top, WM_USER + 5, 0, reinterpret_cast<LPARAM>(&seen));
    PostMessageA(top, WM_USER + 5, 0, reinterpret_cast<LPARAM>(&seen));
    // The system may have queued messages of its own for the new window, so the pump's count has
    // only a lower bound; the counter must be exactly 2.
    EXPECT_GE(wndPumpMessages(), 2);
    EXPECT_EQ(seen, 2);
    // A quit message stays for the message loop.
    PostQuitMessage(3);
    wndPumpMessages();
    MSG msg;
    // The exit code 3 must still be found after the pump has run. Removing the message here also
    // keeps it from ending a later message loop on this thread.
    ASSERT_TRUE(PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(msg.wParam, 3u);

    SetActiveWindow(top);
    // The system may refuse activation, for instance when another program is in front, so the
    // check runs only if it succeeded.
    if (GetActiveWindow() == top) {
        EXPECT_EQ(wndCaptionedWindow(), top);
    }
    // Destroying the top window also destroys its two child controls.
    DestroyWindow(top);
    UnregisterClassA("TvWndMoreTest", GetModuleHandleA(nullptr));
}

TEST(WndMore, FontsPointsThinFixedAndDescription)
{
    HDC ic = CreateICA("DISPLAY", nullptr, nullptr, nullptr);
    const int dpi = GetDeviceCaps(ic, LOGPIXELSY);
    DeleteDC(ic);
    // A negative height asks for the character height without internal leading. At 96 dpi, 12
    // points become -16, and the 8 points of the next font become -11 (10.67 rounded).
    HFONT arial = CreateFontA(-MulDiv(12, dpi, 72), 0, 0, 0, FW_BOLD, TRUE, FALSE, FALSE,
                              ANSI_CHARSET, 0, 0, 0, VARIABLE_PITCH | FF_SWISS, "Arial");
    HFONT small = CreateFontA(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                              ANSI_CHARSET, 0, 0, 0, 0, "Tahoma");
    EXPECT_EQ(wndFontPointSize(nullptr, arial), 12);

    // The height comes from the first font and the italic from the second; weight and pitch are
    // set by the function whatever the two fonts have.
    HFONT thin = wndThinFixedFont(small, arial);
    ASSERT_NE(thin, nullptr);
    LOGFONTA lf = {};
    GetObjectA(thin, sizeof lf, &lf);
    EXPECT_EQ(lf.lfHeight, -MulDiv(8, dpi, 72));
    EXPECT_EQ(lf.lfWeight, FW_THIN);
    EXPECT_EQ(lf.lfItalic, TRUE);
    // The low two bits hold the pitch; the font family sits in the higher bits and is masked away.
    EXPECT_EQ(lf.lfPitchAndFamily & 3, FIXED_PITCH);

    char text[200];
    EXPECT_GT(wndFontDescription(arial, text, sizeof text), 0);
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The height that follows depends on the display and is left out.
    EXPECT_EQ(std::string(text).rfind("Font = Arial, H\xF6he ", 0), 0u);
    EXPECT_NE(std::string(text).find("BOLD"), std::string::npos);
    // A stock font belongs to the system, so it is not among the objects deleted below.
    wndFontDescription(static_cast<HFONT>(GetStockObject(SYSTEM_FONT)), text, sizeof text);
    EXPECT_EQ(std::string(text).rfind("Font = Systemfont", 0), 0u);
    DeleteObject(thin);
    DeleteObject(small);
    DeleteObject(arial);
}

} // namespace
