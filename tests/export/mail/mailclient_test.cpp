// Which Simple MAPI clients only open a "mailto:" link: Wine's stand-in,
// by its DLL's file name in any case and folder; every other client is a
// mail program. The link itself, read back by Python's URL parser with
// strict UTF-8.
#include "export/mail/mailclient.h"

#include "tests/lists/outside_check.h"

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

// The link's parts percent-encoded in UTF-8 (RFC 6068), each one part
// whatever it holds.
TEST(MailClient, LinkIsPercentEncodedInUtf8)
{
    const char* subject = "Meldebest\xe4tigung f\xfcr SV A&B? 100% = 1+1";
    const char* body = "Gr\xfc\xdf"
                       "e\r\nZeile 2 \x80 #";
    const std::string link = mailLink("sv@blau.de", subject, body);
    EXPECT_EQ(
        link.rfind("mailto:sv@blau.de?subject=Meldebest%C3%A4tigung%20f%C3%BCr%20SV%20A%26B", 0),
        0u)
        << link;
    const OutsideRun run = outsideCheck(
        "python3",
        "-c 'import sys,urllib.parse as u; t=open(sys.argv[1],encoding=\"ascii\").read(); "
        "p=u.urlsplit(t); q=u.parse_qs(p.query,keep_blank_values=True,encoding=\"utf-8\","
        "errors=\"strict\"); sys.stdout.buffer.write(\"\\x1f\".join([p.scheme,"
        "u.unquote(p.path,errors=\"strict\"),q[\"subject\"][0],q[\"body\"][0],"
        "str(len(q))]).encode(\"cp1252\"))'",
        link, ".txt");
    SKIP_UNLESS_RAN(run);
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, std::string("mailto\x1fsv@blau.de\x1f") + subject + "\x1f" + body +
                              "\x1f"
                              "2");
}

} // namespace
