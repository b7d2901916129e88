// The Win32 side of the row lists: a row-list column sent to a real window.
#include "base/mem/rowlist_win.h"

#include "base/mem/movable.h"
#include "tests/base/rowlist_fixture.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <vector>

namespace {

// Reads back what the control really holds, so the test sees the text that arrived and not just
// the return value. Text beyond 63 bytes would be cut.
std::string windowText(HWND w)
{
    char text[64] = "";
    GetWindowTextA(w, text, sizeof text);
    return text;
}

TEST(RowListWin, SendColumnSetsTheTextAndLeavesTheListAlone)
{
    // An edit control without a parent, never shown, is enough to receive WM_SETTEXT.
    HWND edit = CreateWindowA("EDIT", "start", WS_POPUP, 0, 0, 100, 20, nullptr, nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    ASSERT_NE(edit, nullptr);
    MemHandle h = makeRowList({"Freistil\tF\t100", "Rücken\tR"}, {1, 2}, 1);
    auto* list = static_cast<const RowList*>(memLock(h));
    const size_t size = memSize(h);
    // Copies the whole block, so that a TAB left overwritten by a terminator after sending "F"
    // would show up in the final comparison.
    const std::vector<char> before(reinterpret_cast<const char*>(list),
                                   reinterpret_cast<const char*>(list) + size);
    const auto window = reinterpret_cast<WindowHandle>(edit);

    EXPECT_EQ(lstSendColumn(list, 0, 1, window, WM_SETTEXT, 0), 1);
    EXPECT_EQ(windowText(edit), "F");
    EXPECT_EQ(lstSendColumn(list, 1, 0, window, WM_SETTEXT, 0), 1);
    EXPECT_EQ(windowText(edit), "Rücken");
    EXPECT_EQ(lstSendColumn(list, 0, 5, window, WM_SETTEXT, 0), 1); // no such column
    EXPECT_EQ(windowText(edit), "");
    EXPECT_EQ(lstSendColumn(list, 0, 2, window, WM_SETTEXT, 0), 1);
    EXPECT_EQ(lstSendColumn(list, 2, 0, window, WM_SETTEXT, 0), 0); // beyond the count
    // Read after the refused call: "100" is still there, so a row beyond the count sends nothing.
    // Row -1 below differs, as it sends an empty text and succeeds.
    EXPECT_EQ(windowText(edit), "100");
    EXPECT_EQ(lstSendColumn(list, -1, 0, window, WM_SETTEXT, 0), 1);
    EXPECT_EQ(windowText(edit), "");
    EXPECT_EQ(lstSendColumn(nullptr, 0, 0, window, WM_SETTEXT, 0), 1);

    // The comparison reads through the locked pointer and so must come before memUnlock.
    EXPECT_EQ(std::memcmp(before.data(), list, size), 0);
    memUnlock(h);
    lstFree(h);
    DestroyWindow(edit);
}

} // namespace
