// The entry-confirmation dialog as the program opens it: the clubs in their
// order with the confirmations sent; "Senden" hands the club's form and
// address to the mail service and counts the club as sent only when the
// mail went out, while a mail that only opened a "mailto:" link is shown
// as not sent and told.
#include "tests/app/dialog_fixture.h"

#include "data/people/clubcache.h"
#include "db/dbfield.h"
#include "db/tablefields.h"
#include "export/mail/mail.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/mail_double.h"
#include "tests/support/meet_tables.h"

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each list row as one string, its five columns joined by "|". A last column still empty
// leaves a trailing bar, as in "Club Wien|0|0|0|".
std::vector<std::string> rows(HWND list)
{
    std::vector<std::string> out;
    const auto count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        std::string row;
        for (int k = 0; k < 5; ++k) {
            char text[300] = "";
            // The row index travels in wParam; the structure names only the column and the buffer.
            // The buffer can be a local one because the list belongs to this same process.
            LVITEMA item{};
            item.iSubItem = k;
            item.pszText = text;
            item.cchTextMax = sizeof text;
            SendMessageA(list, LVM_GETITEMTEXTA, static_cast<WPARAM>(i),
                         reinterpret_cast<LPARAM>(&item));
            row += (k ? "|" : "") + std::string(text);
        }
        out.push_back(row);
    }
    return out;
}

// Selects by message instead of a mouse click. The mask names the same two bits as the state, so
// other item states stay as they are.
void selectRow(HWND list, int row)
{
    LVITEMA state{};
    state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    state.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageA(list, LVM_SETITEMSTATE, static_cast<WPARAM>(row),
                 reinterpret_cast<LPARAM>(&state));
}

class EntryConfirmation : public MeetDialogTest {
  protected:
    // Writes a meet with one event and two clubs, of which only club 7 has a person and an entry.
    // A failed ASSERT here ends SetUp, and gtest then skips the test body but still runs TearDown.
    void SetUp() override
    {
        MeetDialogTest::SetUp();
        mailDoubleReset();
        int s = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 1, ABS_NUMBER, 1);
        tableClose(s);
        s = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 1, WK_ABS, 1);
        dbWriteText(s, 1, WK_NR, "1");
        dbWriteNumber(s, 1, WK_LAENGE, 100);
        dbWriteNumber(s, 1, WK_VW_STR, 1);
        dbWriteNumber(s, 1, WK_VW_GES, 1);
        dbWriteNumber(s, 1, WK_MODE_ZM, 1);
        tableClose(s);
        struct Club {
            int32_t id;
            const char *name, *nation, *email;
        };
        // "GER" is stored first but expected second in the dialog, so a list in plain table order
        // would fail the test. The double quotes in the name are there because subject and body
        // must show them as single quotes.
        const Club clubs[] = {{7, "SV \"Blau\" Hausen", "GER", "sv@blau.de"},
                              {8, "Club Wien", "AUT", "a@b.d"}};
        s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        // Records count from 1, hence the increment before the first write: Hausen becomes record
        // 1, Wien record 2.
        int32_t n = 0;
        for (const Club& c : clubs) {
            ++n;
            dbWriteNumber(s, n, VER_ID, c.id);
            dbWriteText(s, n, VER_NAME, c.name);
            dbWriteText(s, n, VER_NATION, c.nation);
            dbWriteText(s, n, VER_EMAIL, c.email);
        }
        tableClose(s);
        s = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 1, PER_ID, 1);
        dbWriteNumber(s, 1, PER_CLUB, 7);
        dbWriteText(s, 1, PER_LAST_NAME, "Meier");
        dbWriteText(s, 1, PER_FIRST_NAME, "Eva");
        tableClose(s);
        s = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        // The single entry joins person 1 of club 7 to event "1". It is what the mail must report
        // as 1 single and 0 relay entries, while Wien's counts stay 0.
        dbWriteNumber(s, 1, MEL_ID, 1);
        dbWriteNumber(s, 1, MEL_CLUB, 7);
        dbWriteNumber(s, 1, MEL_PERSON, 1);
        dbWriteText(s, 1, MEL_EVENT, "1");
        dbWriteNumber(s, 1, MEL_TIME, 700000);
        tableClose(s);
        evlRelease();
    }
    void TearDown() override
    {
        clubRelease();
        mailDoubleReset();
        MeetDialogTest::TearDown();
    }
    // Reads table record 1, the Hausen club. The list counts its rows from 0 and has Wien in
    // front, so the same club is also row 1 there.
    static int32_t sentCount() { return tableNumber(TBL_WKVEREIN, 1, VER_MAIL_ENTRY); }
};

TEST_F(EntryConfirmation, SendsTheFormAndCountsOnlyWhatWentOut)
{
    std::string caption;
    std::vector<std::string> before;
    std::vector<std::string> afterSent;
    std::vector<std::string> afterLink;
    std::string failureBox;
    const DWORD thread = GetCurrentThreadId();
    // The watcher works the dialog while cmdDispatch below is held by it. The lambda fills the
    // locals by reference, so they are read only after join().
    BoxWatcher watcher("zivcDialog", [&](HWND dialog) {
        caption = windowText(dialog);
        HWND list = GetDlgItem(dialog, 3281);
        before = rows(list);
        selectRow(list, 1);
        // SendMessage returns when the dialog has handled the click, so the rows read next already
        // show the outcome of this mail.
        SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(3121, BN_CLICKED), 0);
        afterSent = rows(list);
        // Changed only after the first mail is done, so the two clicks on the same club get
        // different answers.
        mailDoubleAnswer(MAIL_LINK);
        {
            // The failure is told in a box; the watcher of the box runs on
            // this thread's behalf while the dialog's thread shows it.
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(3121, BN_CLICKED), 0);
            // The click before this was posted because a sent one would not return until the box
            // closed, and this thread is the one that has to close it.
            failureBox = answerNextSystemBox(thread, IDOK);
        }
        // The box can be gone before the dialog has rewritten the row. The wait ends when the list
        // differs from its state after the first mail, that is when "gesendet" has given way to
        // another text.
        waitUntil("the list after the link", [&] { return rows(list) != afterSent; });
        afterLink = rows(list);
        answerBox(dialog, IDOK);
    });
    EXPECT_EQ(cmdDispatch(nullptr, 13160, 0), 1);
    ASSERT_TRUE(watcher.join());
    // The expected texts hold Windows-1252 bytes, \xE4 for "ä" and \xFC for "ü". A hex escape
    // takes in all hex digits that follow, so it must not be followed directly by a digit or a
    // letter from a to f.
    EXPECT_EQ(caption, "Meldebest\xE4tigung verschicken");
    // Other nations before "GER"; the counts written at opening.
    ASSERT_EQ(before.size(), 2u);
    EXPECT_EQ(before[0], "Club Wien|0|0|0|");
    EXPECT_EQ(before[1], "SV \"Blau\" Hausen|1|1|0|");

    // The link counts as a call too, so two clicks give two calls. The checks below look at the
    // first one, the mail that went out.
    ASSERT_EQ(mailDoubleCalls().size(), 2u);
    const MailCall& mail = mailDoubleCalls()[0];
    EXPECT_EQ(mail.address, "sv@blau.de");
    EXPECT_EQ(mail.subject, "Meldebest\xE4tigung f\xFCr SV 'Blau' Hausen");
    EXPECT_NE(mail.body.find("Vom 'SV 'Blau' Hausen'"), std::string::npos) << mail.body;
    EXPECT_NE(mail.body.find(" 1 Einzel- und 0 Staffelmeldungen"), std::string::npos) << mail.body;
    const std::string name = "Meldebest\xE4tigung_7.pdf";
    // Keeps the subtraction in the next check from going below zero. Being strictly longer than
    // the name also means that something, the path, stands in front of it.
    ASSERT_GT(mail.attachment.size(), name.size());
    EXPECT_EQ(mail.attachment.substr(mail.attachment.size() - name.size()), name);
    EXPECT_EQ(mail.attachment[1], ':'); // a full path
    // rfind with position 0 can match only at the start, so this asks whether the attachment
    // begins with the PDF header.
    EXPECT_EQ(mail.attachmentBytes.rfind("%PDF-1.4", 0), 0u);

    EXPECT_EQ(afterSent[1], "SV \"Blau\" Hausen|1|1|0|gesendet");
    EXPECT_EQ(afterLink[1], "SV \"Blau\" Hausen|1|1|0|nicht gesendet");
    EXPECT_NE(failureBox.find("nicht verschickt"), std::string::npos) << failureBox;
    EXPECT_NE(failureBox.find("ohne Anhang"), std::string::npos) << failureBox;
    // Two clicks were made: 2 would mean that the link was counted, 0 that the real mail was not.
    EXPECT_EQ(sentCount(), 1); // the link did not count
}

} // namespace
