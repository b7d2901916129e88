// The clubs' e-mail addresses on the real clipboard.
#include "tests/data/people_fixture.h"

#include "base/seams/uiservices.h"

#include <windows.h>

#include <string>

namespace {

std::string clipboardText()
{
    std::string text;
    if (!OpenClipboard(nullptr))
        return "(no clipboard)";
    if (HANDLE data = GetClipboardData(CF_TEXT)) {
        text = static_cast<const char*>(GlobalLock(data));
        GlobalUnlock(data);
    }
    CloseClipboard();
    return text;
}

void setClipboardText(const char* text)
{
    ASSERT_TRUE(OpenClipboard(nullptr));
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, strlen(text) + 1);
    strcpy(static_cast<char*>(GlobalLock(block)), text);
    GlobalUnlock(block);
    SetClipboardData(CF_TEXT, block);
    CloseClipboard();
}

TEST_F(PeopleTest, AddressesGoToTheClipboard)
{
    writeClubs({{1, "B club", "GER", "X", "", "", "b@x.de12"},
                {2, "A club", "GER", "X", "", "", "a@x.de12"},
                {3, "C club", "GER", "X", "", "", "c@x.de"}});
    clubCopyEmailsToClipboard(nullptr, 2);
    EXPECT_EQ(clipboardText(), "a@x.de12,b@x.de12");
    const auto boxes = uiDoubleCalls("msgBoxText");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].kind, MSGF_INFO);
    EXPECT_EQ(boxes[0].text, "Es wurden 2 Adressen in die Zwischenablage kopiert");
    EXPECT_EQ(boxes[0].caption, "Tavena Information");
    expectBoxes = true;
}

TEST_F(PeopleTest, NoAddressLeavesTheClipboardAlone)
{
    writeClubs({{1, "A club", "GER", "X", "", "", "a@x.d"}});
    setClipboardText("kept");
    clubCopyEmailsToClipboard(nullptr, 1);
    EXPECT_EQ(clipboardText(), "kept");
    EXPECT_TRUE(uiDoubleCalls("msgBoxText").empty());
}

} // namespace
