// The GUI harness's watcher: a box that never comes fails the test within
// the watcher's time, naming the window open instead, and that window is
// closed so that the call showing it returns.
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <windows.h>

TEST(Harness, AWindowThatNeverComesFailsNamingTheBoxOpenInstead)
{
    int shown = -1;
    EXPECT_NONFATAL_FAILURE_ON_ALL_THREADS(
        {
            BoxWatcher watcher(
                "zivcDialog", [](HWND) {}, 500);
            shown = MessageBoxA(nullptr, "Unerwartet", "Harness", MB_OKCANCEL);
            EXPECT_FALSE(watcher.join());
        },
        "open: [#32770 \"Harness\" Unerwartet]");
    EXPECT_EQ(shown, IDCANCEL);
}
