// Menu command 15560 "Ergebnisse hoch&laden" opens the upload dialog
// through the command table: its caption names the domain of the
// service's address, and without an address it says that none is set
// instead of ending in "auf". Escape closes the dialog without an upload.
// While an upload waits for a service that drips its answer, the program's
// windows keep answering, and the progress window's Abbrechen ends it.
#include "tests/app/dialog_fixture.h"

#include "export/upload/uploadsend.h"
#include "resources/resource.h"
#include "tests/export/upload/upload_server.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class UploadCommand : public MeetDialogTest {
  protected:
    void TearDown() override
    {
        uploadSetDialogTimeout(0);
        MeetDialogTest::TearDown();
    }
};

// The visible progress window of the thread; null when none shows.
HWND progressWindow(DWORD thread)
{
    struct Search {
        HWND found = nullptr;
        static BOOL CALLBACK find(HWND window, LPARAM param)
        {
            if (!IsWindowVisible(window) || GetDlgItem(window, IDC_PROGRESS_BAR) == nullptr)
                return TRUE;
            reinterpret_cast<Search*>(param)->found = window;
            return FALSE;
        }
    } search;
    EnumThreadWindows(thread, Search::find, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(UploadCommand, TheCaptionNamesTheServiceOrThatNoneIsSet)
{
    const struct {
        const char* address;
        const char* caption;
    } cases[] = {
        {"http://ergebnisse.example.org:8080/dienst",
         "Nutzung des Veranstaltungsservice auf ergebnisse.example.org"},
        {"", "Nutzung des Veranstaltungsservice: es ist keine Adresse des Dienstes eingestellt "
             "(Einstellung UploadServiceAddress)"},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(regSetSettingText("UploadServiceAddress", c.address), 1);
        std::string caption;
        BoxWatcher watcher("zivcDialog", [&caption](HWND dialog) {
            // The domain comes with a message the dialog posts itself.
            waitFor([&caption, dialog] {
                caption = windowText(dialog);
                return !caption.empty() && caption != "Nutzung des Veranstaltungsservice auf";
            });
            bringToFront(dialog);
            sendKey(VK_ESCAPE);
        });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_WEB_UPLOAD, 0), 0);
        EXPECT_TRUE(watcher.join());
        EXPECT_EQ(caption, c.caption) << c.address;
    }
}

} // namespace

namespace {

// The upload held the program's thread while a service dripped its answer:
// for minutes the windows neither painted nor answered, and nothing could
// stop it. Now they answer while the transfer runs, and the progress
// window's Abbrechen ends the upload before the file's form; the status
// line says it was cancelled.
TEST_F(UploadCommand, TheWindowsAnswerDuringTheUploadAndAbbrechenEndsIt)
{
    folder.write("Protokoll.pdf", "%PDF");
    RecordingServer server(RecordingServer::kDrip);
    ASSERT_EQ(regSetSettingText("UploadServiceAddress", server.address().c_str()), 1);
    // Longer than the test waits for the cancel, shorter than its guard.
    uploadSetDialogTimeout(20);
    appState.sysInfo.colourDepth = 24;
    ASSERT_EQ(appCreateMainWindow(GetModuleHandleA(nullptr), "", SW_SHOW), 1);
    HWND window = reinterpret_cast<HWND>(appState.mainWindow);
    pumpWaiting();
    appSetMeetOpen(true); // the window starts without a meet
    const DWORD thread = GetCurrentThreadId();
    bool windowAnswered = false;
    bool dialogAnswered = false;
    bool cancelShown = false;
    std::string box;
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        SetDlgItemTextA(dialog, IDC_UPL_LINK, "https://www.sv-nord.de");
        SendDlgItemMessageA(dialog, IDC_UPL_CONSENT, BM_CLICK, 0, 0);
        SendDlgItemMessageA(dialog, IDC_UPL_CHOICE, CB_SETCURSEL, 5, 0); // "Protokoll"
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_UPL_CHOICE, CBN_SELCHANGE), 0);
        SetDlgItemTextA(dialog, IDC_UPL_PATH, (folder / "Protokoll.pdf").c_str());
        ASSERT_TRUE(IsWindowEnabled(GetDlgItem(dialog, IDOK)));
        PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // The first form is on its way, and its answer drips.
        ASSERT_TRUE(waitUntil("the first form", [&] { return server.forms().size() == 1; }));
        DWORD_PTR result = 0;
        windowAnswered =
            SendMessageTimeoutA(window, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
        dialogAnswered =
            SendMessageTimeoutA(dialog, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &result) != 0;
        HWND progress = nullptr;
        ASSERT_TRUE(waitUntil("the progress window",
                              [&] { return (progress = progressWindow(thread)) != nullptr; }));
        HWND cancel = GetDlgItem(progress, IDCANCEL);
        cancelShown = IsWindowVisible(cancel) && IsWindowEnabled(cancel);
        PostMessageA(cancel, BM_CLICK, 0, 0);
        // The dialog ends; a box would say the upload was not cancelled.
        HWND shown = nullptr;
        EXPECT_TRUE(waitUntil("the dialog's end", [&] {
            shown = visibleWindowOfClass(thread, "#32770");
            return !IsWindow(dialog) || shown != nullptr;
        }));
        if (shown != nullptr) {
            box = messageBoxText(shown);
            answerBox(shown, IDOK);
        }
    });
    cmdDispatch(nullptr, IDD_WEB_UPLOAD, 0);
    EXPECT_TRUE(watcher.join());
    EXPECT_TRUE(windowAnswered);
    EXPECT_TRUE(dialogAnswered);
    EXPECT_TRUE(cancelShown);
    EXPECT_EQ(box, "");
    EXPECT_EQ(server.forms().size(), 1u); // never the file's form
    EXPECT_EQ(statusPaneText(), "Das Hochladen zum Veranstaltungsservice " + server.address() +
                                    " wurde abgebrochen.");
    EXPECT_EQ(progressWindow(thread), nullptr);
    endTestMainWindow(window);
}

} // namespace
