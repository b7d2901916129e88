// The update dialog (19230) against the stand-in update server on the
// loopback address: opened with the parameter 1 it checks at once and shows
// per item what is offered; a reference file's "Download" installs it in
// place; closing stores the chosen interval. The start-up check of the main
// window opens the dialog through timer 5 when something newer is offered,
// and a stored "manuell" asks nothing at all. Abbrechen during a download
// that waits ends the dialog once the transfer has given up, and leaves the
// installed file as it was.
#include "tests/app/dialog_fixture.h"

#include "engine/points/refdata.h"
#include "export/update/update.h"
#include "lists/preview/preview_win.h"
#include "tests/export/update/update_server.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/updatelaunch_double.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

std::string refFile(const char* date)
{
    return std::string("<?xml version=\"1.0\"?>\r\n<version date=\"") + date +
           "\"/>\r\n<times1000><time1000 org=\"FINA\"/></times1000>\r\n";
}

const char* const kVersionList = "tavena\r\n002.065.000.000\r\nfiles/setup.exe\r\n"
                                 "finapoint\r\n020.026.001.001\r\nfiles/Tavena-1000.xml\r\n"
                                 "dqreason\r\n020.024.002.003\r\nfiles/Tavena-DQ.xml\r\n"
                                 "masters\r\n2.64\r\nfiles/Tavena-Masters.xml\r\n";

// A server whose stalled transfers the test releases before it goes.
class ReleasableServer : public UpdateTestServer {
  public:
    using LoopbackServer::stop;
};

class UpdateDialog : public MeetDialogTest {
  protected:
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        updateResetState();
        updateLaunchDoubleReset();
        refSetFolder(refs.path().c_str());
        refs.write(kRefFinaFile, refFile("2025-11-30"));
        refs.write(kRefDqFile, "<?xml version=\"1.0\"?>\r\n<version date=\"2024-02-03\"/>"
                               "<tavena/>");
        ASSERT_EQ(regSetSettingText("UpdateServerHost", server.host().c_str()), 1);
        server.set("/update/version.txt", kVersionList);
        server.set("/files/Tavena-1000.xml", refFile("2026-01-01"));
    }
    void TearDown() override
    {
        refSetFolder(nullptr);
        updateResetState();
        MeetDialogTest::TearDown();
    }
    static std::string lines(HWND dialog)
    {
        std::string out;
        for (int i = 0; i < 8; ++i) {
            if (!IsWindowVisible(GetDlgItem(dialog, 3401 + i)))
                continue;
            out += itemText(dialog, 3401 + i) + ": " + itemText(dialog, 3411 + i) +
                   (IsWindowEnabled(GetDlgItem(dialog, 3121 + i)) ? " [Download]" : "") + "\n";
        }
        return out;
    }
    static void closeMainWindow(HWND window)
    {
        DestroyWindow(window);
        pumpWaiting();
        UnregisterClassA(kMainWindowClass, GetModuleHandleA(nullptr));
        UnregisterClassA(kPreviewWindowClass, GetModuleHandleA(nullptr));
    }
    TestFolder refs;
    UpdateTestServer server;
};

TEST_F(UpdateDialog, ChecksDownloadsAndStoresTheInterval)
{
    std::string caption;
    std::string shown;
    std::string after;
    std::string last;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        shown = lines(dialog);
        last = itemText(dialog, 3423);
        // "Download" of the FINA points: installed in place.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(3123, BN_CLICKED), 0);
        after = lines(dialog);
        // "1 Woche", then close.
        SendDlgItemMessageA(dialog, 3301, CB_SETCURSEL, 2, 0);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 19230, 1), 1);
    ASSERT_TRUE(watcher.join());
    EXPECT_EQ(caption, "Update: Pr\xfc"
                       "fung auf neue Versionen");
    EXPECT_EQ(shown, "Tavena Version: Neue Version 2.65.0.0 [Download]\n"
                     "DQ-Gr\xfc"
                     "nde: aktuell, 03.02.2024\n"
                     "FINA Punkte: Neue Version 01.01.2026 [Download]\n"
                     "Rudolphtabelle: nicht verf\xfc"
                     "gbar\n"
                     "DSV Masters Punkte: nicht verf\xfc"
                     "gbar\n"
                     "DSV SMK Punkte: nicht verf\xfc"
                     "gbar\n");
    EXPECT_EQ(after, "Tavena Version: Neue Version 2.65.0.0\n"
                     "DQ-Gr\xfc"
                     "nde: aktuell, 03.02.2024\n"
                     "FINA Punkte: aktuell, 01.01.2026\n"
                     "Rudolphtabelle: nicht verf\xfc"
                     "gbar\n"
                     "DSV Masters Punkte: nicht verf\xfc"
                     "gbar\n"
                     "DSV SMK Punkte: nicht verf\xfc"
                     "gbar\n");
    EXPECT_EQ(refs.read(kRefFinaFile), refFile("2026-01-01"));
    EXPECT_EQ(last.size(), 10u) << last; // today
    int32_t interval = 0;
    bool found = false;
    char date[16] = "";
    EXPECT_EQ(updateSettings(0, &interval, date, sizeof date, &found), 1);
    EXPECT_EQ(interval, 7);
    EXPECT_EQ(date, last);
    EXPECT_EQ(server.requests(), 2);
}

TEST_F(UpdateDialog, ServerErrorShowsFehler)
{
    server.set("/update/version.txt", "tavena\n002.065.000.000\nfiles/setup.exe\n",
               UpdateTestServer::kCloseEarly);
    std::string last;
    std::string shown;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        last = itemText(dialog, 3423);
        shown = lines(dialog);
        answerBox(dialog, IDCANCEL);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 19230, 1), 0);
    ASSERT_TRUE(watcher.join());
    EXPECT_EQ(last, "FEHLER");
    EXPECT_EQ(shown.find("[Download]"), std::string::npos) << shown;
    // Nothing was checked: no date stored; the interval shown ("manuell"
    // for a missing one) is stored.
    int32_t interval = -1;
    bool found = false;
    char date[16] = "";
    EXPECT_EQ(updateSettings(0, &interval, date, sizeof date, &found), 0);
    EXPECT_TRUE(found);
    EXPECT_EQ(interval, 0);
}

// Abbrechen while a download waits in the middle of the file: the wait
// dispatches it, the dialog ends once the transfer has broken off (its
// client stays until then), the half file is not installed, and the next
// dialog checks and installs as ever.
TEST_F(UpdateDialog, CancelDuringAStalledDownload)
{
    ReleasableServer stalled;
    stalled.set("/update/version.txt", kVersionList);
    stalled.set("/files/Tavena-1000.xml", refFile("2026-01-01"), UpdateTestServer::kStall);
    ASSERT_EQ(regSetSettingText("UpdateServerHost", stalled.host().c_str()), 1);
    const DWORD thread = GetCurrentThreadId();
    bool requested = false;
    std::string error;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(3123, BN_CLICKED), 0);
        requested = waitUntil("the stalled file asked for", [&stalled] {
            return stalled.paths().find("/files/Tavena-1000.xml") != std::string::npos;
        });
        PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
        waitPostedHandled(dialog); // the transfer has taken the cancel
        stalled.stop();
        error = answerNextSystemBox(thread, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 19230, 1), 0);
    ASSERT_TRUE(watcher.join());
    EXPECT_TRUE(requested);
    EXPECT_NE(error.find("brach nach"), std::string::npos) << error;
    EXPECT_EQ(refs.read(kRefFinaFile), refFile("2025-11-30"));

    ASSERT_EQ(regSetSettingText("UpdateServerHost", server.host().c_str()), 1);
    std::string after;
    BoxWatcher again("zivcDialog", [&](HWND dialog) {
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(3123, BN_CLICKED), 0);
        after = lines(dialog);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 19230, 1), 1);
    ASSERT_TRUE(again.join());
    EXPECT_NE(after.find("FINA Punkte: aktuell, 01.01.2026\n"), std::string::npos) << after;
    EXPECT_EQ(refs.read(kRefFinaFile), refFile("2026-01-01"));
}

// The start-up check of the main window: due on a first start, it finds
// newer items and opens the dialog through timer 5; a stored "manuell"
// asks nothing.
TEST_F(UpdateDialog, StartUpCheckOpensTheDialog)
{
    meetSetLoadAtStart(0);
    appState.sysInfo.colourDepth = 24;
    appState.backgroundBrush = reinterpret_cast<BrushHandle>(CreateSolidBrush(RGB(0, 0, 0x80)));
    std::string shown;
    std::atomic<bool> done{false};
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        shown = lines(dialog);
        done = true;
        answerBox(dialog, IDCANCEL);
    });
    ASSERT_EQ(appCreateMainWindow(GetModuleHandleA(nullptr), "", SW_SHOW), 1);
    HWND window = reinterpret_cast<HWND>(appState.mainWindow);
    // The timer fires in the window's loop, and the dialog runs in it.
    EXPECT_TRUE(pumpUntil(
        nullptr, [&] { return done.load(); }, 30000));
    ASSERT_TRUE(watcher.join());
    EXPECT_NE(shown.find("FINA Punkte: Neue Version 01.01.2026 [Download]"), std::string::npos)
        << shown;
    EXPECT_EQ(server.requests(), 2); // the start-up check and the dialog's
    closeMainWindow(window);

    // "manuell": no request at all.
    int32_t manual = 0;
    char none[1] = "";
    ASSERT_EQ(updateSettings(1, &manual, none, 0), 1);
    ASSERT_EQ(appCreateMainWindow(GetModuleHandleA(nullptr), "", SW_SHOW), 1);
    window = reinterpret_cast<HWND>(appState.mainWindow);
    pumpWaiting();
    EXPECT_EQ(server.requests(), 2);
    closeMainWindow(window);
    appPaintBackground(nullptr, nullptr);
    DeleteObject(static_cast<HGDIOBJ>(appState.backgroundBrush));
    appState.backgroundBrush = nullptr;
}

} // namespace
