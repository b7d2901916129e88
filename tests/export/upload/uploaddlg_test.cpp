// The rules of the upload dialog: the controls of each choice, the upload
// button (link of more than 10 characters and the consent), the activate
// switch of a file, and the domain shown in the caption (or, without an
// address, the text that says so).
#include "export/upload/uploaddlg.h"

#include <gtest/gtest.h>

namespace {

TEST(UploadDialog, Rules)
{
    EXPECT_FALSE(uploadChoiceControls(0).path);
    EXPECT_FALSE(uploadChoiceControls(0).deactivate);
    EXPECT_TRUE(uploadChoiceControls(1).path);
    EXPECT_FALSE(uploadChoiceControls(1).deactivate);
    EXPECT_TRUE(uploadChoiceControls(9).deactivate);

    EXPECT_FALSE(uploadButtonEnabled("0123456789", true)); // exactly 10
    EXPECT_TRUE(uploadButtonEnabled("0123456789a", true));
    EXPECT_FALSE(uploadButtonEnabled("0123456789a", false));

    // The certificate template follows the certificate print check.
    EXPECT_FALSE(uploadActivate(1, false, false));
    EXPECT_TRUE(uploadActivate(1, true, true));
    EXPECT_FALSE(uploadActivate(3, true, true));
    EXPECT_TRUE(uploadActivate(5, false, false));

    EXPECT_EQ(uploadAddressDomain("http://www.service.de:8080/x"), "www.service.de");
    EXPECT_EQ(uploadAddressDomain("https://service.de"), "service.de");
    EXPECT_EQ(uploadAddressDomain("service.de"), "service.de");
}

TEST(UploadDialog, CaptionNamesTheDomainOrThatNoAddressIsSet)
{
    const std::string text = "Nutzung des Veranstaltungsservice auf";
    const struct {
        const char* address;
        const char* caption;
    } cases[] = {
        {"http://www.service.de:8080/x", "Nutzung des Veranstaltungsservice auf www.service.de"},
        {"", "keine"},
        {"http://", "keine"},
        {"  ", "keine"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uploadCaption(text, c.address, "keine"), c.caption) << c.address;
}

} // namespace
