// Container progress reaches a real window as APPM_PROGRESS, synchronously,
// with wparam 11 and the percentage, while a folder is packed.
#include "base/container/container_win.h"

#include "base/files/files.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

// Packs a folder while a real window watches, then compares the messages the window got. The test
// registers recordingProc as the window's procedure and hands the window to the progress object;
// the procedure keeps the parameters of APPM_PROGRESS here, where the test reads them after the
// packing. Test and window share one thread, so sent messages need no message loop.
std::vector<std::pair<WPARAM, LPARAM>> g_received;

LRESULT CALLBACK recordingProc(HWND w, UINT message, WPARAM wparam, LPARAM lparam)
{
    if (message == APPM_PROGRESS) {
        g_received.push_back({wparam, lparam});
        return 0;
    }
    return DefWindowProcA(w, message, wparam, lparam);
}

TEST(ContainerWin, ProgressIsSentToTheWindow)
{
    WNDCLASSA wc = {};
    wc.lpfnWndProc = recordingProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "TavenaProgressRecorder";
    RegisterClassA(&wc);
    HWND window = CreateWindowA(wc.lpszClassName, "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                wc.hInstance, nullptr);
    ASSERT_NE(window, nullptr);

    const char* temp = std::getenv("TEMP");
    const std::string folder = std::string(temp ? temp : "C:\\windows\\temp") + "\\tavena-qnrv-win";
    pathCreateDirs(folder.c_str());
    for (const char* name : {"a.dbf", "b.dbt", "c.ini"}) {
        const int h = fileOpenOrCreate((folder + "\\" + name).c_str(), kFileCreate);
        fileWrite(h, name, 5);
        fileClose(h);
    }
    PackWindowProgress progress(reinterpret_cast<WindowHandle>(window));
    // The container's name is taken relative to the packed folder: the clean-up below finds it
    // beside that folder, under the folder's name plus .car.
    EXPECT_EQ(packWriteContainer(&progress, "..\\tavena-qnrv-win.car", folder.c_str(), "",
                                 "*.dbf;*.dbt;*.ini", ""),
              3);
    // One message per packed file, rounded to the nearest percent: 1 of 3 is 33, 2 of 3 is 67.
    EXPECT_EQ(g_received, (std::vector<std::pair<WPARAM, LPARAM>>{{11, 33}, {11, 67}, {11, 100}}));

    PackWindowProgress none(nullptr);
    none.packProgress(50);
    EXPECT_EQ(g_received.size(), 3u);

    fileDeleteMatching("*.*", folder.c_str());
    pathRemoveDir(folder.c_str());
    fileDelete((folder + ".car").c_str());
    DestroyWindow(window);
}

} // namespace
