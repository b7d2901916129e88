// The mail service on a computer without a mail program: Wine's own Simple
// MAPI client ("winemapi.dll") reported every message as sent while it only
// opened a "mailto:" link without the attachment, so the entry confirmation
// marked clubs "gesendet" that had received nothing. The service now counts
// that client as no mail program: the message goes out as a "mailto:" link
// of its own (subject and body encoded, no attachment), and mailSend says
// MAIL_LINK, never MAIL_SENT. The link's handler is replaced by a recorder
// for the test.
#include "export/mail/mail.h"
#include "export/mail/mailclient.h"

#include "tests/support/test_folder.h"
#include "tests/support/wait_until.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr const char* kHandlerKey = "mailto\\shell\\open\\command";

// The handler of "mailto:" links, replaced for a test and put back after it.
class LinkHandler {
  public:
    explicit LinkHandler(const std::string& command)
    {
        HKEY key = nullptr;
        ok_ = RegCreateKeyExA(HKEY_CLASSES_ROOT, kHandlerKey, 0, nullptr, 0, KEY_READ | KEY_WRITE,
                              nullptr, &key, nullptr) == ERROR_SUCCESS;
        if (!ok_)
            return;
        char old[1024] = "";
        DWORD size = sizeof old - 1;
        hadOld_ = RegQueryValueExA(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(old),
                                   &size) == ERROR_SUCCESS;
        old_ = old;
        ok_ =
            RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                           static_cast<DWORD>(command.size() + 1)) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    ~LinkHandler()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(HKEY_CLASSES_ROOT, kHandlerKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
            return;
        if (hadOld_)
            RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(old_.c_str()),
                           static_cast<DWORD>(old_.size() + 1));
        else
            RegDeleteValueA(key, nullptr);
        RegCloseKey(key);
    }
    bool ok() const { return ok_; }

  private:
    bool ok_ = false;
    bool hadOld_ = false;
    std::string old_;
};

TEST(MailService, WinesClientCountsAsNoMailProgram)
{
    const std::string dll = mailDefaultClientDll();
    EXPECT_TRUE(mailClientIsLinkOnly(dll.c_str())) << dll;
}

TEST(MailService, WithoutAMailProgramTheMessageIsOnlyALink)
{
    TestFolder folder;
    char recorded[MAX_PATH + 1] = "";
    ASSERT_GT(GetFullPathNameA((folder / "link.txt").c_str(), sizeof recorded, recorded, nullptr),
              0u);
    const std::string command =
        std::string("C:\\windows\\system32\\cmd.exe /c echo \"%1\"> \"") + recorded + "\"";
    LinkHandler handler(command);
    ASSERT_TRUE(handler.ok());
    folder.write("form.pdf", "%PDF-1.4");

    const int result = mailSend(nullptr, "sv@blau.de", "Meldebest\xe4tigung f\xfcr SV A&B?", "Text",
                                (folder / "form.pdf").c_str());
    std::string link;
    // The handler runs in a process of its own.
    waitUntil("the link written by the handler", [&] {
        std::ifstream in(recorded);
        std::stringstream all;
        all << in.rdbuf();
        link = all.str();
        return link.find("mailto:") != std::string::npos;
    });
    EXPECT_EQ(result, MAIL_LINK);
    EXPECT_NE(link.find("mailto:sv@blau.de?subject=Meldebest%C3%A4tigung%20f%C3%BCr%20SV%20A%26B%3F"
                        "&body=Text"),
              std::string::npos)
        << link;
    EXPECT_EQ(link.find("form.pdf"), std::string::npos) << link;
}

} // namespace
