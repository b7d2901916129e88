// The pure rules of the toolkit: hot letters, the own-buttons sets and their
// row, how a message kind picks its caption and box, and the room left for
// the fatal text.
#include "base/seams/uiservices.h"
#include "controls/ctlrules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HotLetter, FromTheFirstSingleAmpersand)
{
    struct Case {
        const char* text;
        int letter;
    };
    const Case cases[] = {
        {"&&Speichern", 'S'}, // two '&' and then 'S': the second '&' decides
        {"&&&Speichern", 'S'},
        {"Ne&xt", 'X'},
        {"&1. Lauf", 0}, // a digit gives none
        {"Ende&", 0},    // the '&' is the last character
        {"&&", 0},
        {"&\xE4nderung", 0}, // umlauts are not letters here
        {"Ohne", 0},
        {"", 0},
        {nullptr, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ctlHotLetter(c.text), c.letter) << (c.text ? c.text : "(null)");
}

TEST(OwnButtons, SetsAndFocus)
{
    int count = 0;
    int focus = 0;
    const OwnButton* set = ctlOwnButtonSet(0x1001, &count, &focus);
    ASSERT_EQ(count, 4);
    EXPECT_STREQ(set[2].text, "&Alle");
    EXPECT_EQ(set[3].id, 3122);
    EXPECT_EQ(focus, 2); // "&Nein"
    set = ctlOwnButtonSet(0x1002, &count, &focus);
    ASSERT_EQ(count, 2);
    EXPECT_STREQ(set[0].text, "&Eingabe pr\xFC"
                              "fen");
    EXPECT_EQ(focus, 2);
    ctlOwnButtonSet(0x1003, &count, &focus);
    EXPECT_EQ(focus, 1); // "&Normale Karte"
    set = ctlOwnButtonSet(0x1004, &count, &focus);
    EXPECT_STREQ(set[1].text, "Liste &neu erstellen");
    EXPECT_EQ(focus, 2);
    EXPECT_EQ(ctlOwnButtonSet(0x1005, &count, &focus), nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(ctlOwnButtonSet(4, &count, &focus), nullptr);
}

TEST(OwnButtons, RowLayout)
{
    // Text 322 pixels wide from x 45; row at y 105, 22 high; four buttons.
    const CtlRect first = ctlOwnButtonRect(0, 4, 45, 322, 105, 22);
    const CtlRect last = ctlOwnButtonRect(3, 4, 45, 322, 105, 22);
    EXPECT_EQ(first.left, 45);
    EXPECT_EQ(first.width, 73); // (322 - 30) / 4
    EXPECT_EQ(first.top, 105);
    EXPECT_EQ(first.height, 22);
    EXPECT_EQ(last.left, 45 + 3 * 83);
    EXPECT_LE(last.left + last.width, 45 + 322);
}

TEST(MessageKinds, CaptionAndBox)
{
    struct Case {
        int kind;
        bool formatted;
        MsgFamily family;
        int caption;
    };
    const Case cases[] = {
        {MSGF_INFO, false, MSG_OK_BOX, 20001},
        {MSGF_ERROR | MSGF_FATAL, false, MSG_OK_BOX, 23000},
        {MSGF_QUESTION, false, MSG_YESNO_BOX, 23800},
        {0, false, MSG_YESNO_BOX, 23800}, // any other kind asks Yes/No
        {0x1002, false, MSG_YESNO_BOX, 23800},
        {MSGF_QUESTION, true, MSG_YESNO_BOX, 23800},
        {0x1004, true, MSG_OWNBUTTONS, 23800},
        {0, true, MSG_NO_CAPTION, 0},
        {3 | MSGF_FATAL, true, MSG_NO_CAPTION, 0},
    };
    for (const Case& c : cases) {
        const MsgPlan plan = msgPlanFor(c.kind, c.formatted);
        EXPECT_EQ(plan.family, c.family) << c.kind;
        EXPECT_EQ(plan.captionId, c.caption) << c.kind;
    }
    EXPECT_EQ(msgPlanFor(0x1004 | MSGF_FATAL, true).buttonSet, 0x1004);
}

TEST(MessageKinds, FatalTextOnlyInTheRoomLeft)
{
    char text[600] = "Fehler";
    EXPECT_EQ(msgAppendLimited(text, 511, ".\rEnde"), 12);
    EXPECT_STREQ(text, "Fehler.\rEnde");
    std::string full(509, 'x');
    std::snprintf(text, sizeof text, "%s", full.c_str());
    EXPECT_EQ(msgAppendLimited(text, 511, ".\rEnde"), 511);
    EXPECT_EQ(std::string(text).substr(509), ".\r");
    std::string over(511, 'y');
    std::snprintf(text, sizeof text, "%s", over.c_str());
    EXPECT_EQ(msgAppendLimited(text, 511, ".\rEnde"), 511);
    EXPECT_EQ(std::string(text), over);
}

} // namespace
