// Menu command 15560 "Ergebnisse hoch&laden" opens the upload dialog
// through the command table: its caption names the domain of the
// service's address, and without an address it says that none is set
// instead of ending in "auf". Escape closes the dialog without an upload.
#include "tests/app/dialog_fixture.h"

#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class UploadCommand : public MeetDialogTest {};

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
