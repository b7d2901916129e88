// Which Simple MAPI clients only open a "mailto:" link: Wine's stand-in,
// by its DLL's file name in any case and folder; every other client is a
// mail program.
#include "export/mailclient.h"

#include <gtest/gtest.h>

namespace {

TEST(MailClient, LinkOnlyClients)
{
    struct Case {
        const char* dll;
        bool linkOnly;
    };
    const Case cases[] = {
        {"C:\\windows\\system32\\winemapi.dll", true},
        {"WINEMAPI.DLL", true},
        {"c:/windows/system32/WineMapi.dll", true},
        {"C:\\Program Files\\Mozilla Thunderbird\\mozMapi32_InUse.dll", false},
        {"C:\\Program Files\\Microsoft Office\\root\\Office16\\OLMAPI32.DLL", false},
        {"C:\\x\\winemapi.dll.bak", false},
        {"notwinemapi.dll", false},
        {"", false},
        {nullptr, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(mailClientIsLinkOnly(c.dll), c.linkOnly) << (c.dll ? c.dll : "(null)");
}

} // namespace
