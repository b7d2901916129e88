// The trace channel on the system: texts that reach a trace viewer when one
// runs, switching, four numbers and a text, a value, a binary block.
#include "base/seams/trace.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// For WM_SETTEXT the content is copied into bytes and lParam is stored as 0, because the sender's
// pointer is good only while the message is being handled.
struct Received {
    UINT message;
    WPARAM wParam;
    LPARAM lParam;
    std::string bytes; // the text, or the binary block
};
// The test reads this right after each trace call without running a message loop, so it relies on
// the messages being delivered within the call.
std::vector<Received> g_received;

LRESULT CALLBACK recordingViewer(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == kTraceAnnounce) {
        g_received.push_back({message, wParam, lParam, ""});
    } else if (message == WM_SETTEXT) {
        const char* p = reinterpret_cast<const char*>(lParam);
        std::string bytes;
        // A wParam of 3 marks a binary block: a 4-byte length, then that many bytes. The other
        // texts end at their zero byte, which a block may hold anywhere.
        if (wParam == 3) {
            int32_t n = 0;
            // Copied instead of read through an int pointer, so the address needs no alignment.
            std::memcpy(&n, p, 4);
            bytes.assign(p + 4, static_cast<size_t>(n));
        } else {
            bytes = p;
        }
        g_received.push_back({message, wParam, 0, bytes});
        // Answered here and not passed on, since DefWindowProcA would make the traced text the
        // window's title.
        return TRUE;
    }
    return DefWindowProcA(window, message, wParam, lParam);
}

// A viewer window of the fixed class and title, gone with the object.
class Viewer {
  public:
    Viewer()
    {
        // The Trace test below leaves its class registered. RegisterClassA fails on a name already
        // in use, so a leftover class has to go first.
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
        // The window goes first: a class cannot be unregistered while a window of it exists.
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
    // Zeros at both ends: handled as a C string, this block would arrive empty.
    const unsigned char data[] = {0, 1, 2, 0xFF, 0};
    EXPECT_EQ(traceBinary(data, 5), 1);
    // One announcement comes first, then one message each for the numbers, the value and the
    // block; the value and the block bring no announcement of their own. The wParam tells them
    // apart: 0 for text, 2 for a value, 3 for a block.
    ASSERT_EQ(g_received.size(), 4u);
    EXPECT_EQ(g_received[0].message, kTraceAnnounce);
    EXPECT_EQ(g_received[0].lParam, 7);
    EXPECT_EQ(g_received[1].bytes, "1,-2,3,40000,Kombi");
    EXPECT_EQ(g_received[1].wParam, 0u);
    EXPECT_EQ(g_received[2].wParam, 2u);
    EXPECT_EQ(g_received[2].bytes, "-17");
    EXPECT_EQ(g_received[3].wParam, 3u);
    EXPECT_EQ(g_received[3].bytes, std::string(reinterpret_cast<const char*>(data), 5));

    // A long block is cut at its limit.
    const std::string big(3000, 'b');
    g_received.clear();
    // The cut is no failure: the call returns 1, and the length sent ahead of the bytes is the cut
    // one.
    EXPECT_EQ(traceBinary(big.data(), static_cast<int>(big.size())), 1);
    ASSERT_EQ(g_received.size(), 1u);
    EXPECT_EQ(g_received[0].bytes.size(), static_cast<size_t>(kTraceBinaryMax));

    // Switched off, nothing reaches the viewer; on again, it does.
    g_received.clear();
    // The switch returns the new state, so -1 gives 0. While it is off, the trace calls return 0
    // although a viewer is there.
    EXPECT_EQ(traceSwitch(-1), 0);
    EXPECT_EQ(traceText("aus"), 0);
    EXPECT_EQ(traceValue(1), 0);
    EXPECT_TRUE(g_received.empty());
    EXPECT_EQ(traceSwitch(1), 1);
    EXPECT_EQ(traceText("an"), 1);
    EXPECT_EQ(g_received.size(), 2u); // announcement and text
}

std::vector<std::string> g_traced;
int g_announced = 0;

// Notes only announcements with wParam 0 and lParam 1, and plain texts. It passes WM_SETTEXT on,
// so the window's title changes to the traced text, and the next text must arrive all the same.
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
    // Each of the two texts brought its own announcement.
    EXPECT_EQ(g_announced, 2);
    ASSERT_EQ(g_traced.size(), 2u);
    EXPECT_EQ(g_traced[0], "Kombi 2: Punkte");
    EXPECT_EQ(g_traced[1], "Ende");
    DestroyWindow(viewer);
    // With the window gone the call must return 0, so success may not rest on a viewer found
    // earlier.
    EXPECT_EQ(traceText("weg"), 0);
}

} // namespace
