// The rules of the entry confirmation: the confirmations column, the mail
// texts with their quotes, the form's file, the address check and the count
// written into the club's record.
#include "app/people/confirm.h"

#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

namespace {

// The stored column is read as a number, leading blanks included: zero, an empty text and null
// show nothing, 1 shows the bare word, and a higher count is added in brackets, so "3" becomes
// "gesendet (3*)".
TEST(ConfirmRules, SentColumn)
{
    const struct {
        const char* stored;
        const char* shown;
    } cases[] = {
        {"", ""},          {"   0", ""},         {"0", ""},
        {"1", "gesendet"}, {"   1", "gesendet"}, {"3", "gesendet (3*)"},
        {nullptr, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(confirmSentText(c.stored), c.shown) << (c.stored ? c.stored : "null");
}

TEST(ConfirmRules, MailTextsPathAndAddress)
{
    std::string subject;
    std::string body;
    // Double quotes inside the names become single ones in both texts. The body also puts its own
    // single quotes around each name, which gives 'SV 'Blau''.
    confirmMailTexts("SV \"Blau\"", "Cup \"24\"", 5, 2, &subject, &body);
    EXPECT_EQ(subject, "Meldebest\xE4tigung f\xFCr SV 'Blau'");
    EXPECT_EQ(body, "Vom 'SV 'Blau'' sind f\xFCr die Veranstaltung 'Cup '24'' 5 Einzel- und 2 "
                    "Staffelmeldungen eingegangen.");
    // The backslash is added only where the folder lacks one, and an empty folder yields the bare
    // file name.
    EXPECT_EQ(confirmAttachmentPath("C:\\Temp", 42), "C:\\Temp\\Meldebest\xE4tigung_42.pdf");
    EXPECT_EQ(confirmAttachmentPath("C:\\Temp\\", 42), "C:\\Temp\\Meldebest\xE4tigung_42.pdf");
    EXPECT_EQ(confirmAttachmentPath("", 7), "Meldebest\xE4tigung_7.pdf");
    EXPECT_FALSE(confirmAddressUsable("a@b.d"));
    EXPECT_TRUE(confirmAddressUsable("a@b.de"));
    EXPECT_FALSE(confirmAddressUsable(nullptr));
}

class ConfirmCount : public MeetTest {};

TEST_F(ConfirmCount, WritesTheClubsRecordOnly)
{
    // This must run before the table is created below, as it checks the result 0 for a missing
    // table.
    EXPECT_EQ(confirmSetSentCount(7, 1), 0); // no clubs table
    const int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    dbWriteNumber(s, 1, VER_ID, 5);
    // Club 7 sits in record 2, so a write that took the id for a record number would miss it.
    dbWriteNumber(s, 2, VER_ID, 7);
    tableClose(s);
    EXPECT_EQ(confirmSetSentCount(7, 2), 1);
    EXPECT_EQ(confirmSetSentCount(9, 2), 0);
    const int r = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    EXPECT_EQ(dbGetNumber(r, 1, VER_MAIL_ENTRY), 0);
    EXPECT_EQ(dbGetNumber(r, 2, VER_MAIL_ENTRY), 2);
    tableClose(r);
}

} // namespace
