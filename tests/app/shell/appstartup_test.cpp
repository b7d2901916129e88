// Start-up and shut-down of the application state without a window: the
// system-date check at the turn of 2002, the opening of the last meet from
// the settings (and what a missing folder does to them), the shared lists,
// and the colours and text loader of the HTML writers.
#include "app/shell/apppaths.h"
#include "app/shell/appstartup.h"
#include "app/shell/htmlpage.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "data/meet/meetopen.h"
#include "db/dbf/dbffile.h"
#include "db/dbtable.h"
#include "tests/data/meetbase_fixture.h"
#include "tests/support/clock_double.h"
#include "tests/support/registry_double.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Checks both sides of the limit with a clock that the test sets itself: 31 December 2001 gives
// one error box and the return value 2, and the following day gives 0 without any box.
TEST(SystemDate, BeforeTwoThousandTwoEndsTheStartWithTwo)
{
    uiDoubleReset();
    testClockSet(2001, 12, 31);
    EXPECT_EQ(appCheckSystemDate(), 2);
    const auto boxes = uiDoubleCalls("msgBox");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 26801);
    EXPECT_EQ(boxes[0].kind, MSGF_ERROR);
    // Clears the recorded boxes, so the check for none below sees only the second call.
    uiDoubleReset();
    testClockSet(2002, 1, 1);
    EXPECT_EQ(appCheckSystemDate(), 0);
    EXPECT_TRUE(uiDoubleCalls().empty());
    // The clock double keeps its date after the test, so it is left on a date well past the limit
    // for the tests that follow.
    testClockSet(2026, 1, 15);
}

TEST(AppState, BeginAndShutdownLeaveAZeroState)
{
    // The test starts and ends the global state that other tests also use. A byte copy puts it
    // back afterwards, including the pointers, which are copied but not owned.
    AppState saved;
    std::memcpy(&saved, &appState, sizeof saved);
    registryDoubleReset();
    uiDoubleReset();
    ASSERT_EQ(appStateBegin(nullptr), 1);
    ASSERT_NE(appText(), nullptr);
    EXPECT_EQ(appText()->meetFolder[0], 0);
    // Set between begin and finish because appStateFinish works out deepColour from it: a depth of
    // 24 gives 1.
    appState.sysInfo.colourDepth = 24;
    appStateFinish();
    EXPECT_EQ(appState.deepColour, 1);
    EXPECT_STREQ(appText()->windowTitle, "Tavena - Wettkampf - Schwimmen - Auswertung");
    EXPECT_STREQ(appText()->versionText, "Tavena 2.64");
    EXPECT_FALSE(appMeetIsOpen());
    appStateShutdown();
    // The text block goes with the shutdown, so a pointer obtained from appText() before must not
    // be used after it.
    EXPECT_EQ(appState.textBlock, nullptr);
    EXPECT_EQ(appState.instance, nullptr);
    EXPECT_TRUE(uiDoubleCalls("msgBox").empty());
    std::memcpy(&appState, &saved, sizeof saved);
}

class LastMeet : public MeetBaseTest {
  protected:
    // Leaves a meet with a title, type 3 and three events in the folder, but does not open it. The
    // tests compare what appOpenLastMeet reads with these values.
    void SetUp() override
    {
        MeetBaseTest::SetUp();
        registryDoubleReset();
        regCreateTree();
        base(MB_TITLE1, "Stadtcup 2026");
        base(MB_MEET_TYPE, "3");
        events({{.key = "1"}, {.key = "2"}, {.key = "3"}});
        evlRelease();
    }
    void TearDown() override
    {
        // Marks the meet as closed before the base fixture removes its data, so the next test does
        // not start with a meet that seems open.
        appSetMeetOpen(false);
        registryDoubleReset();
        MeetBaseTest::TearDown();
    }
};

TEST_F(LastMeet, OpensAtStartOnlyWhenAskedTo)
{
    // The folder is valid and stored, so the 0 below can only be due to the load switch being off.
    regSetSettingText("DatabaseFolder", folder.path().c_str());
    EXPECT_EQ(appOpenLastMeet(0), 0); // "DatabaseLoadAtStart" off
    EXPECT_FALSE(appMeetIsOpen());
    EXPECT_STREQ(texts_.meetFolder, "");

    meetSetLoadAtStart(1);
    ASSERT_EQ(appOpenLastMeet(0), 1);
    EXPECT_TRUE(appMeetIsOpen());
    EXPECT_EQ(std::string(texts_.meetFolder), folder.path());
    EXPECT_STREQ(texts_.title1, "Stadtcup 2026");
    // The type is stored as the text "3" and arrives in appState as a number.
    EXPECT_EQ(appState.competitionType, 3);
    EXPECT_EQ(appState.eventCount, 3);
    EXPECT_NE(appState.genderList, nullptr);
    EXPECT_TRUE(uiDoubleCalls("msgBox").empty());
}

TEST_F(LastMeet, AMissingFolderIsReportedAndNotOpenedAgain)
{
    meetSetLoadAtStart(1);
    regSetSettingText("DatabaseFolder", (folder / "Weg").c_str());
    EXPECT_EQ(appOpenLastMeet(0), 0);
    EXPECT_FALSE(appMeetIsOpen());
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 23012);
    EXPECT_NE(boxes[0].text.find("Weg"), std::string::npos);
    // The failed attempt also switches loading at start off in the settings; otherwise each start
    // would report the missing folder again.
    EXPECT_EQ(meetGetLoadAtStart(), 0);
    uiDoubleReset();
    EXPECT_EQ(appOpenLastMeet(0), 0); // switched off: no second box
    EXPECT_TRUE(uiDoubleCalls().empty());
}

// The host's files, recording at each close of a table file whether the
// meet folder is still held: a second take, as another program's, is
// refused while it is.
class ClosingProbe : public DbfVfs {
  public:
    explicit ClosingProbe(std::string folder) : folder_(std::move(folder)) {}
    // closedUnheld counts the closes at which the folder was already free. It has to stay 0.
    int closed = 0, closedUnheld = 0;

    // Wraps each opened file so that its closing is noticed. A failed open stays null, as callers
    // expect from the host's file system.
    std::unique_ptr<DbfFile> open(const char* path, DbfOpenMode mode) override
    {
        std::unique_ptr<DbfFile> file = host().open(path, mode);
        return file ? std::make_unique<File>(std::move(file), this) : nullptr;
    }
    // From here on calls go unchanged to the host, so apart from counting, the tables behave as
    // they do without the probe.
    bool exists(const char* path) override { return host().exists(path); }
    bool existsAny(const std::vector<std::string>& paths) override
    {
        return host().existsAny(paths);
    }
    bool rename(const char* from, const char* to) override { return host().rename(from, to); }
    bool renameNew(const char* from, const char* to) override { return host().renameNew(from, to); }
    bool replacesAtomically(const char* target) override
    {
        return host().replacesAtomically(target);
    }
    bool remove(const char* path) override { return host().remove(path); }
    bool settledStamp(const char* path, uint64_t* writeTime, uint64_t* size) override
    {
        return host().settledStamp(path, writeTime, size);
    }
    void holdLooks(bool on) override { host().holdLooks(on); }

  private:
    static DbfVfs& host() { return dbfHostVfs(); }
    void noteClose()
    {
        ++closed;
        // Tries to take the folder as a second program would. A refusal means that the hold is
        // still in place; any other result means it has been let go too early.
        FolderHolder holder;
        const int hold = fileHoldFolder(folder_.c_str(), &holder);
        if (hold != kFolderHeldElsewhere)
            ++closedUnheld;
        // A take that succeeded must be given back at once. Otherwise the probe itself would hold
        // the folder, and the next early close would look like a proper one.
        fileReleaseFolder(hold);
    }
    class File : public DbfFile {
      public:
        File(std::unique_ptr<DbfFile> inner, ClosingProbe* probe)
            : inner_(std::move(inner)), probe_(probe)
        {
        }
        ~File() override
        {
            // Closes the real file before the hold is tested. Left to the member's own destructor,
            // the file would close only after noteClose() had run.
            inner_.reset();
            probe_->noteClose();
        }
        bool read(uint64_t offset, void* buf, size_t n, size_t* got) override
        {
            return inner_->read(offset, buf, n, got);
        }
        bool write(uint64_t offset, const void* buf, size_t n) override
        {
            return inner_->write(offset, buf, n);
        }
        bool truncate(uint64_t size) override { return inner_->truncate(size); }
        bool flush() override { return inner_->flush(); }
        bool size(uint64_t* out) override { return inner_->size(out); }
        bool changeStamp(std::string* out) override { return inner_->changeStamp(out); }

      private:
        std::unique_ptr<DbfFile> inner_;
        // Not owned: the probe has to outlive each file opened through it.
        ClosingProbe* probe_;
    };
    std::string folder_;
};

TEST_F(LastMeet, TheHoldGoesOnlyAfterTheTablesAreClosed)
{
    // At the program's end no second program may start on the folder
    // while this one still closes its tables: each table file closes with
    // the folder held.
    ClosingProbe probe(folder.path());
    // The table layer is shut down before the file system is exchanged, so no table stays open on
    // a file of the old one; dbInit then starts it again on the probe.
    dbShutdown(0);
    dbSetFileSystem(&probe);
    dbInit(0, nullptr, "");
    meetSetLoadAtStart(1);
    regSetSettingText("DatabaseFolder", folder.path().c_str());
    ASSERT_EQ(appOpenLastMeet(0), 1);
    // The slot is deliberately not closed here. It leaves appStateShutdown at least one table file
    // to close, which is the moment being tested.
    ASSERT_GE(dbOpenTable(TBL_DEFGES, 0, -1, nullptr), 0); // open until the end
    const int openClosed = probe.closed;
    AppState saved;
    std::memcpy(&saved, &appState, sizeof saved);
    // The shutdown disposes of the text block, so it gets a zeroed heap block of its own. The
    // pointer used before returns with the saved state below.
    appState.textBlock = static_cast<AppTextBlock*>(std::calloc(1, sizeof(AppTextBlock)));
    appStateShutdown();
    std::memcpy(&appState, &saved, sizeof saved);
    // The saved copy still holds the handles of lists that the shutdown has freed. They are
    // cleared so that the fixture's TearDown does not free them a second time.
    appState.genderList = appState.strokeList = nullptr; // freed by the end
    appState.clubSelection = nullptr;
    // The probe is a local variable, so the table layer must stop using it before the test ends.
    // The dbInit that follows gives TearDown a working layer on the meet folder.
    dbSetFileSystem(nullptr);
    dbInit(0, nullptr, folder.path().c_str());
    // Without this check the next one would also pass if the shutdown had closed no file at all.
    EXPECT_GT(probe.closed, openClosed);
    EXPECT_EQ(probe.closedUnheld, 0);
    // The hold went with the end.
    FolderHolder holder;
    // Taking the folder now succeeds, with a result of 0 or more, which shows that the shutdown
    // released it.
    const int after = fileHoldFolder(folder.path().c_str(), &holder);
    EXPECT_GE(after, 0);
    fileReleaseFolder(after);
}

TEST_F(LastMeet, SharedListsAreBuiltOnceAndFreed)
{
    // Starts from no lists, whatever earlier steps may have built.
    meetFreeSharedLists();
    EXPECT_EQ(appState.genderList, nullptr);
    meetBuildSharedLists();
    MemHandle genders = appState.genderList;
    ASSERT_NE(genders, nullptr);
    ASSERT_NE(appState.strokeList, nullptr);
    // The handle must stay the same, as code that already took it from appState would otherwise be
    // left with a freed one.
    meetBuildSharedLists(); // kept
    EXPECT_EQ(appState.genderList, genders);
    meetFreeSharedLists();
    EXPECT_EQ(appState.genderList, nullptr);
    EXPECT_EQ(appState.strokeList, nullptr);
}

TEST(HtmlPage, ColoursSwapRedAndBlue)
{
    // Windows keeps a colour as blue, green, red from the high byte down, HTML as red, green,
    // blue. The outer bytes change places and the middle one stays: 0x123456 becomes 0x563412.
    appDefaultHtmlColours();
    EXPECT_EQ(appHtmlColour(HTML_BODY), 0xF8F8F8u);
    EXPECT_EQ(appHtmlColour(HTML_HEADING), 0x000080u);
    appSetHtmlColour(HTML_BODY, 0x0000FF); // Windows red
    EXPECT_EQ(appHtmlColour(HTML_BODY), 0xFF0000u);
    appSetHtmlColour(HTML_LINK_VISITED, 0x123456);
    EXPECT_EQ(appHtmlColour(HTML_LINK_VISITED), 0x563412u);
    // An unknown kind is ignored when set and reads as 0.
    appSetHtmlColour(5, 0x0000FF); // no such kind
    EXPECT_EQ(appHtmlColour(5), 0u);
    // Kind 0 is no single colour but puts the defaults back: the body and the visited link, both
    // changed above, return to their first values.
    appSetHtmlColour(0, 0);
    EXPECT_EQ(appHtmlColour(HTML_BODY), 0xF8F8F8u);
    EXPECT_EQ(appHtmlColour(HTML_LINK_VISITED), 0xC08000u);
}

TEST(HtmlPage, MissingTextsGetANoteInLargeBuffers)
{
    char buffer[80];
    // The return value is the length of the text, 11 characters here.
    EXPECT_EQ(appLoadText(5001, buffer, sizeof buffer), 11);
    EXPECT_STREQ(buffer, "Tavena 2.64");
    // A missing text returns 0 although the buffer holds a note, so callers must judge by the
    // return value and not by the buffer.
    EXPECT_EQ(appLoadText(4711, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "tavena.exe: Textresource 4711 nicht definiert");
    EXPECT_EQ(appLoadText(0, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "tavena.exe: Textresource 0 nicht definiert");
    // The note for 4711 has 45 characters and does not fit into 40 bytes. The buffer is then left
    // empty rather than filled with a cut note.
    char small[40];
    EXPECT_EQ(appLoadText(4711, small, sizeof small), 0);
    EXPECT_STREQ(small, "");
}

TEST(AppPaths, FoldersBelowTheMaker)
{
    // The system folders are passed in, so the results don't depend on the machine running the
    // test.
    AppPathsSource s;
    s.moduleFile = "C:\\Programme\\Tavena\\tavena.exe";
    s.commonData = "C:\\ProgramData";
    s.userData = "C:\\Users\\a\\AppData\\Roaming";
    s.documents = "C:\\Users\\a\\Documents";
    // Given with a trailing backslash, unlike the others; the joined temp path must still have a
    // single separator.
    s.temp = "C:\\Temp\\";
    s.commonWritable = true;
    CAppPaths common("Tavena", s);
    EXPECT_EQ(common.moduleName(), "tavena.exe");
    EXPECT_EQ(common.programFolder(), "C:\\Programme\\Tavena");
    EXPECT_EQ(common.dataFolder(), "C:\\ProgramData\\Kelvara\\Tavena");
    EXPECT_EQ(common.iniPath(), "C:\\ProgramData\\Kelvara\\Tavena\\Tavena.ini");
    EXPECT_EQ(common.tempFolder(), "C:\\Temp\\Kelvara\\Tavena");
    // Without write access to the common folder the data moves to the user's own one. The first
    // object has been built already, so a second one is made for this case.
    s.commonWritable = false;
    CAppPaths user("Tavena", s);
    EXPECT_EQ(user.dataFolder(), "C:\\Users\\a\\AppData\\Roaming\\Kelvara\\Tavena");
    EXPECT_EQ(user.documentsFolder(), "C:\\Users\\a\\Documents\\Kelvara\\Tavena");
    // With no source folders the results are empty, not a path that starts at the maker's folder
    // and would end up relative to the current drive.
    CAppPaths none("Tavena", AppPathsSource{});
    EXPECT_EQ(none.dataFolder(), "");
    EXPECT_EQ(none.iniPath(), "");
}

} // namespace
