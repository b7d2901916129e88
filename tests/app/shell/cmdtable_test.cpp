// The dispatcher's decisions: the competition-type rule of 13070, the
// open-water events template, the club lists and result exports that share
// a template, unknown commands, and commands that need an open meet whatever
// the menu shows.
#include "app/shell/cmdtable.h"
#include "resources/commands.h"

#include <gtest/gtest.h>

namespace {

void dialogA()
{
}
void dialogB()
{
}
int directRun(WindowHandle, int, intptr_t)
{
    return 1;
}

class CommandTable : public ::testing::Test {
  protected:
    void SetUp() override
    {
        cmdResetTable();
        static const CommandEntry rows[] = {
            {12030, dialogA}, {13070, dialogA}, {13090, dialogB}, {15600, dialogA},
            {15605, dialogA}, {15625, dialogA}, {15645, dialogA}, {15910, dialogA},
            {11110, dialogA}, {19210, dialogA}, {11151, dialogB}, {11155, dialogB},
        };
        cmdAddDialogs(rows, static_cast<int>(std::size(rows)));
        static const DirectCommand direct[] = {{47, directRun}, {11152, directRun}};
        cmdAddDirect(direct, static_cast<int>(std::size(direct)));
    }
    void TearDown() override { cmdResetTable(); }
};

TEST_F(CommandTable, TemplatesAndParametersFollowTheMeet)
{
    const struct {
        uintptr_t wParam;
        int32_t type;
        int command, templ;
        intptr_t param;
        CmdDialogProc proc;
    } cases[] = {
        {13070, 0, 13070, 13070, 7, dialogA},
        {13070, 1, 13090, 13090, 7, dialogB}, // DMS: the team start list
        {13070, 2, 13070, 13070, 7, dialogA}, // DMS J: the ordinary one
        {12030, 0, 12030, 12030, 7, dialogA},
        {12030, 3, 12030, 12038, 7, dialogA}, // open water: its own template
        {15625, 0, 15625, 15600, 15625, dialogA},
        {15605, 0, 15605, 15600, 15605, dialogA},
        {15645, 0, 15645, 15910, 3213, dialogA},
        {11151, 0, 11151, 15550, 11151, dialogB}, // the Lenex files: one dialog
        {11155, 3, 11155, 15550, 11155, dialogB},
        {0x10000 | 19210, 0, 19210, 19210, 7, dialogA}, // only the low word counts
    };
    for (const auto& c : cases) {
        const CmdRoute r = cmdRoute(c.wParam, 7, c.type, true);
        EXPECT_EQ(r.kind, CmdRouteKind::Dialog) << c.wParam;
        EXPECT_EQ(r.command, c.command) << c.wParam;
        EXPECT_EQ(r.templateId, c.templ) << c.wParam;
        EXPECT_EQ(r.param, c.param) << c.wParam;
        EXPECT_EQ(r.proc, c.proc) << c.wParam;
    }
}

TEST_F(CommandTable, UnknownAndDirectCommands)
{
    CmdRoute r = cmdRoute(12345, 0, 0, true);
    EXPECT_EQ(r.kind, CmdRouteKind::Unknown);
    EXPECT_EQ(r.command, 12345);
    // A row not registered yet is unknown too, with or without a meet.
    EXPECT_EQ(cmdRoute(12010, 0, 0, true).kind, CmdRouteKind::Unknown);
    EXPECT_EQ(cmdRoute(12010, 0, 0, false).kind, CmdRouteKind::Unknown);
    r = cmdRoute(47, 0, 0, false);
    EXPECT_EQ(r.kind, CmdRouteKind::Direct);
    EXPECT_EQ(r.run, directRun);
}

TEST_F(CommandTable, MeetCommandsAreRefusedWithoutAMeet)
{
    // The Lenex import and the events dialog need the meet (the Lenex menu
    // stays enabled without one; F2 reaches the events at any time).
    EXPECT_EQ(cmdRoute(11152, 0, 0, false).kind, CmdRouteKind::NoMeet);
    EXPECT_EQ(cmdRoute(12030, 0, 0, false).kind, CmdRouteKind::NoMeet);
    EXPECT_EQ(cmdRoute(11152, 0, 0, true).kind, CmdRouteKind::Direct);
    // Creating a meet, help and the about box work without one.
    EXPECT_EQ(cmdRoute(11110, 0, 0, false).kind, CmdRouteKind::Dialog);
    EXPECT_EQ(cmdRoute(19210, 0, 0, false).kind, CmdRouteKind::Dialog);
    for (int id : {47, 1149, 11110, 11120, 11140, 15020, 18210, 19010, 19020, 19210, 19220, 19230})
        EXPECT_FALSE(cmdNeedsMeet(id)) << id;
    for (int id : {11130, 11151, 11157, 13060, 14010, 14100, 15030, 18010, 18050, 18130, 18110})
        EXPECT_TRUE(cmdNeedsMeet(id)) << id;
}

// The lists of a meet's events have nothing to show without events: the
// dispatcher says so instead of opening a blank preview. Printer set-up
// stands without events, and the club lists say themselves why they are
// empty.
TEST_F(CommandTable, TheListsOfEventsNeedEvents)
{
    for (int id : {CMD_PRINT_STARTLIST, CMD_PRINT_PROTOCOL, CMD_PRINT_CERTIFICATES,
                   CMD_RESULT_ENTRY, CMD_BUILD_PROTOCOLS, CMD_HTML_EXPORT})
        EXPECT_TRUE(cmdNeedsEvents(id)) << id;
    for (int id : {CMD_PRINTER_SETUP, CMD_CLUB_STARTLISTS})
        EXPECT_FALSE(cmdNeedsEvents(id)) << id;
}

TEST_F(CommandTable, TheFirstRowOfACommandWins)
{
    const CommandEntry again[] = {{12030, dialogB}, {13010, nullptr}};
    cmdAddDialogs(again, 2);
    EXPECT_EQ(cmdFindDialog(12030)->proc, dialogA);
    EXPECT_EQ(cmdFindDialog(13010), nullptr); // a row without a procedure is no row
}

} // namespace
