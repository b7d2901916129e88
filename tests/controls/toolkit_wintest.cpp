// The toolkit's start-up: the system-class cache, the toolkit's GDI objects,
// and that ctlInit may run again without registering twice. Also sets up
// the toolkit and AppState once for every toolkit test of this program.
#include "base/appstate.h"
#include "controls/toolkit.h"
#include "tests/controls/toolkit_env.h"

#include <gtest/gtest.h>

namespace {

class ToolkitEnvironment : public ::testing::Environment {
  public:
    void SetUp() override
    {
        appState.instance = reinterpret_cast<ModuleHandle>(GetModuleHandleA(nullptr));
        appState.resourceModule = appState.instance;
        appState.textBlock = &block_;
        ASSERT_EQ(ctlInit(GetModuleHandleA(nullptr)), 1);
    }
    void TearDown() override { appState = AppState(); }

  private:
    AppTextBlock block_ = {};
};

[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new ToolkitEnvironment);

TEST(Toolkit, SystemClassCacheAndGdiObjects)
{
    EXPECT_NE(ctlSystemClassInfo(CTL_SLOT_DIALOG, CTL_INFO_PROC), 0);
    EXPECT_NE(ctlSystemClassInfo(CTL_SLOT_BUTTON, CTL_INFO_PROC), 0);
    EXPECT_EQ(ctlSystemClassInfo(1, CTL_INFO_PROC), 0); // slots 1-4 stay empty
    EXPECT_EQ(ctlSystemClassInfo(CTL_SLOT_EDIT, 7), 1);
    EXPECT_EQ(ctlSystemClassInfo(CTL_SLOT_EDIT, CTL_INFO_INVALIDATE), 0);
    EXPECT_EQ(ctlSystemClassInfo(CTL_SLOT_EDIT, CTL_INFO_PROC), CTL_SLOTS); // refilled
    EXPECT_EQ(ctlSystemClassInfo(-1, 0), CTL_SLOTS);
    EXPECT_EQ(ctlCallBaseProc(2, nullptr, WM_NULL, 0, 0), -1);

    for (int number : {1, 2, 3, 4, 5, 6, 7, 9})
        EXPECT_NE(ctlGetGdiObject(number), nullptr) << number;
    EXPECT_EQ(ctlGetGdiObject(8), nullptr);
    EXPECT_EQ(ctlGetGdiObject(10), nullptr);
    LOGPEN pen = {};
    GetObjectA(ctlGetGdiObject(CTL_PEN_DARKGREY), sizeof pen, &pen);
    EXPECT_EQ(pen.lopnColor, RGB(0x80, 0x80, 0x80));

    // Again: classes stay registered, no error box.
    EXPECT_EQ(ctlInit(GetModuleHandleA(nullptr)), 1);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    for (const char* name :
         {"ZIVCDIALOG", "zivcbutton", kZivcCheckButton, kZivcColTxt, kZivcProgress1})
        EXPECT_TRUE(GetClassInfoExA(GetModuleHandleA(nullptr), name, &wc)) << name;
}

} // namespace

bool takeQuit(int* exitCode)
{
    MSG msg;
    if (!PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE))
        return false;
    *exitCode = static_cast<int>(msg.wParam);
    return true;
}
