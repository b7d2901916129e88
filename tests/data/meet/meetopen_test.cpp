// Opening a meet: a fixture meet folder beside the open one loads its base
// settings, options, text tables and shared lists; folders longer than the
// table layer holds and missing folders are refused with the previous meet
// left as it was; an old data version is converted after the question, and
// SHIFT skips the question.
#include "base/appstate.h"
#include "base/files/files.h"
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "base/text/restext.h"
#include "base/text/text.h"
#include "controls/mask.h"
#include "data/meet/meetfiles.h"
#include "data/meet/meetopen.h"
#include "db/plainwhy.h"
#include "db/runfailurebox.h"
#include "db/runtables.h"
#include "tests/data/meetbase_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/support/file_tree.h"
#include "tests/support/other_program.h"

#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#ifndef _WIN32
#include <csignal>
#include <sys/stat.h>
#include <functional>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

class MeetOpening : public MeetBaseTest {
  protected:
    void SetUp() override
    {
        MeetBaseTest::SetUp();
        // The meet open before: the fixture's folder with five events.
        events({{.key = "1"}, {.key = "2"}, {.key = "3"}, {.key = "4"}, {.key = "5"}});
        strCopyLimited(texts_.meetFolder, folder.path().c_str(), sizeof texts_.meetFolder);
        strCopyLimited(texts_.title1, "Alter Wettkampf", sizeof texts_.title1);
        appState.lanes = 6;
        appState.eventCount = 5;
    }
    // A meet folder inside the test folder with base records and two events;
    // the table layer and the meet settings stay on the open meet.
    std::string makeMeet(const std::string& name, int32_t dataVersion = kMeetDataVersion)
    {
        const std::string path = folder / name;
        pathCreateDirs(path.c_str());
        dbSetDataFolder(path.c_str());
        evlSetDataFolder(path.c_str());
        base(MB_TITLE1, "Stadtcup 2026");
        base(MB_ORGANISER, "SV Nord");
        base(MB_HOST, "SC Sued");
        base(MB_LANES, "10");
        base(MB_MEET_TYPE, "3");
        meetSetValue(MS_NA_ON, 1);
        meetSetValue(MS_CURRENT_SESSION, 2);
        meetSetValue(MS_DATA_VERSION, dataVersion);
        events({{.key = "1"}, {.key = "2"}});
        dbSetDataFolder(folder.path().c_str());
        evlSetDataFolder(folder.path().c_str());
        evlRelease();
        return path;
    }
    static int32_t dataVersion()
    {
        int32_t v = 0;
        meetGetValue(MS_DATA_VERSION, &v);
        return v;
    }
    static int32_t rows(MemHandle list)
    {
        if (list == nullptr)
            return -1;
        const int32_t n = lstCount(static_cast<const RowList*>(memLock(list)));
        memUnlock(list);
        return n;
    }
    // The open meet is still the one of SetUp.
    void expectPreviousMeet(MemHandle genders) const
    {
        EXPECT_EQ(std::string(texts_.meetFolder), folder.path());
        EXPECT_EQ(std::string(dbDataFolder()), folder.path() + "\\");
        EXPECT_EQ(std::string(evlDataFolder()), folder.path() + "\\");
        EXPECT_STREQ(texts_.title1, "Alter Wettkampf");
        EXPECT_EQ(appState.lanes, 6);
        EXPECT_EQ(appState.genderList, genders);
        char key[kEvlKeySize];
        EXPECT_EQ(evlKeyOfNumber(5, key), 1);
    }
};

TEST_F(MeetOpening, AMeetFolderLoadsIntoTheApplicationState)
{
    const std::string cup = makeMeet("Cup");
    folder.write("Cup\\wkdef.mdx", "stale");
    ASSERT_EQ(meetOpen((cup + "\\").c_str()), 1);
    EXPECT_EQ(uiDoubleCalls("msgBox").size(), 0u);
    EXPECT_EQ(std::string(texts_.meetFolder), cup);
    EXPECT_EQ(std::string(dbDataFolder()), cup + "\\");
    EXPECT_EQ(std::string(evlDataFolder()), cup + "\\");
    EXPECT_FALSE(folder.exists("Cup\\wkdef.mdx"));
    EXPECT_EQ(appState.lanes, 10);
    EXPECT_EQ(appState.openWater, 1);
    EXPECT_EQ(ctlMaskInputMode(-1), 1);
    EXPECT_STREQ(texts_.title1, "Stadtcup 2026");
    EXPECT_STREQ(texts_.organiserLine, "Veranstalter: SV Nord / Ausrichter: SC Sued");
    EXPECT_EQ(appState.naHandling, 1);
    EXPECT_EQ(appState.currentSession, 2);
    EXPECT_EQ(appState.eventCount, 2);       // the previous meet's list is gone
    EXPECT_EQ(rows(appState.genderList), 9); // defges filled from the texts
    EXPECT_GT(rows(appState.strokeList), 4);
    EXPECT_EQ(tableRecords(TBL_DEFPRT, nullptr), 49);

    // A folder without base records keeps nothing of the meet before.
    pathCreateDirs((folder / "Leer").c_str());
    ASSERT_EQ(meetOpen((folder / "Leer").c_str()), 1);
    EXPECT_EQ(appState.lanes, 0);
    EXPECT_EQ(appState.openWater, 0);
    EXPECT_STREQ(texts_.title1, "");
    EXPECT_STREQ(texts_.exchangeRoot, "A:\\");
    EXPECT_EQ(appState.naHandling, 0);
    EXPECT_EQ(appState.eventCount, 0);
}

TEST_F(MeetOpening, FoldersTooLongOrMissingAreRefusedBeforeAnythingChanges)
{
    const size_t room = static_cast<size_t>(kDbDataFolderMax) - 1; // without the backslash
    const size_t base = folder.path().size() + 1;
    if (base + 2 > room)
        GTEST_SKIP() << "the test folder's path leaves no room";
    const std::string longest = folder / std::string(room - base, 'w');
    const std::string tooLong = longest + "x";
    pathCreateDirs(longest.c_str());
    pathCreateDirs(tooLong.c_str());
    const MemHandle genders = appState.genderList;

    EXPECT_EQ(meetOpen(tooLong.c_str()), 0);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, IDS_MEET_FOLDER_TOO_LONG);
    EXPECT_NE(boxes[0].text.find("134 Zeichen"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find(tooLong), std::string::npos);
    expectPreviousMeet(genders);

    EXPECT_EQ(meetOpen((folder / "Fehlt").c_str()), 0);
    EXPECT_EQ(meetOpen(""), 0);
    EXPECT_EQ(meetOpen(nullptr), 0);
    ASSERT_EQ(uiDoubleCalls("msgBoxFormat").size(), 4u);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[1].textId, IDS_MEET_FOLDER_MISSING);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[3].textId, IDS_MEET_FOLDER_MISSING);
    expectPreviousMeet(genders);

    EXPECT_EQ(meetOpen(longest.c_str()), 1); // exactly as long as the table layer holds
    EXPECT_EQ(std::string(dbDataFolder()), longest + "\\");
}

TEST_F(MeetOpening, AnOldDataVersionIsConvertedAfterTheQuestion)
{
    const std::string old = makeMeet("Alt", 2510);
    uiDoubleAnswer(IDS_MEET_CONVERT, 0);
    EXPECT_EQ(meetOpen(old.c_str()), 0); // declined: not opened, nothing converted
    EXPECT_EQ(dataVersion(), 2510);

    uiDoubleSetShift(true); // skips the question and the conversion
    EXPECT_EQ(meetOpen(old.c_str()), 1);
    EXPECT_EQ(dataVersion(), 2510);
    EXPECT_STREQ(texts_.title1, "Stadtcup 2026");
    uiDoubleSetShift(false);

    uiDoubleAnswer(IDS_MEET_CONVERT, 1);
    EXPECT_EQ(meetOpen(old.c_str()), 1);
    EXPECT_EQ(dataVersion(), kMeetDataVersion);
    EXPECT_EQ(uiDoubleCalls("msgBox").size(), 2u);
    EXPECT_EQ(uiDoubleCalls("progressText").size(), 1u);
    EXPECT_EQ(appState.eventCount, 2);
    EXPECT_EQ(meetOpen(old.c_str()), 1); // converted: no question any more
    EXPECT_EQ(uiDoubleCalls("msgBox").size(), 2u);
}

} // namespace

namespace {

TEST_F(MeetOpening, AMeetHeldByAnotherProgramIsRefusedAndListedOnly)
{
    // Another program (a second take of the hold in this one) works on
    // the meet: opening it is refused before anything of it is read or
    // written, with the computer and user that hold it, and the meet open
    // before stays; the list of meets still shows it with its title.
    const std::string cup = makeMeet("Cup");
    folder.write("Cup\\wkdef.mdx", "stale");
    folder.write("Cup\\_cnv_wkdef.dbf", "left by a stopped conversion");
    FolderHolder holder;
    const int other = fileHoldFolder(cup.c_str(), &holder);
    ASSERT_GE(other, 0);
    const auto before = readFileTree(hostPath(cup.c_str()));
    const MemHandle genders = appState.genderList;
    EXPECT_EQ(meetOpen(cup.c_str()), 0);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, IDS_MEET_HELD_ELSEWHERE);
    std::string computer, user;
    hostWhoIsHere(&computer, &user);
    EXPECT_NE(boxes[0].text.find("'" + computer + "'"), std::string::npos) << boxes[0].text;
    EXPECT_NE(boxes[0].text.find("'" + user + "'"), std::string::npos) << boxes[0].text;
    expectPreviousMeet(genders);
    EXPECT_EQ(readFileTree(hostPath(cup.c_str())), before);
    std::vector<std::string> meets;
    EXPECT_EQ(meetListMeets(folder.path().c_str(), &meets), 1);
    EXPECT_EQ(meets, std::vector<std::string>({"Cup\tStadtcup 2026"}));
    // Let go, the meet opens, and its hold goes when another meet opens.
    fileReleaseFolder(other);
    ASSERT_EQ(meetOpen(cup.c_str()), 1);
    EXPECT_EQ(fileHoldFolder(cup.c_str(), &holder), kFolderHeldElsewhere);
    pathCreateDirs((folder / "Leer").c_str());
    ASSERT_EQ(meetOpen((folder / "Leer").c_str()), 1);
    const int again = fileHoldFolder(cup.c_str(), &holder);
    EXPECT_GE(again, 0);
    fileReleaseFolder(again);
}

TEST_F(MeetOpening, AHoldFileInTheWayIsNamedAndTheMeetStaysClosed)
{
    // A folder where the hold file belongs: no hold can be taken although
    // the folder takes files, so the meet is not opened, and the message
    // names the file to remove by hand.
    const std::string cup = makeMeet("Cup");
    pathCreateDirs((cup + "\\" + kFolderHoldFile).c_str());
    const auto before = readFileTree(hostPath(cup.c_str()));
    const MemHandle genders = appState.genderList;
    EXPECT_EQ(meetOpen(cup.c_str()), 0);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, IDS_MEET_HOLD_BLOCKED);
    EXPECT_NE(boxes[0].text.find(cup + "\\" + kFolderHoldFile), std::string::npos) << boxes[0].text;
    EXPECT_TRUE(uiDoubleCalls("msgBoxText").empty());
    expectPreviousMeet(genders);
    EXPECT_EQ(readFileTree(hostPath(cup.c_str())), before);
}

#ifndef _WIN32

TEST_F(MeetOpening, ASecondProgramOnAnOpenMeetIsRefusedAndChangesNothing)
{
    const std::string cup = makeMeet("Cup");
    ASSERT_EQ(meetOpen(cup.c_str()), 1);
    // What the second program's opening would otherwise clear away.
    folder.write("Cup\\wkdef.mdx", "stale");
    folder.write("Cup\\_cnv_wkdef.dbf", "left by a stopped conversion");
    const auto before = readFileTree(hostPath(cup.c_str()));
    std::string computer, user;
    hostWhoIsHere(&computer, &user);
    const int refused = inOtherProgram([&] {
        // A program of its own: the copy of this one's hold goes (the
        // hold itself stays with this one's open file).
        meetReleaseHold();
        uiDoubleReset();
        if (meetOpen(cup.c_str()) != 0)
            return 1;
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        if (boxes.size() != 1 || boxes[0].textId != IDS_MEET_HELD_ELSEWHERE)
            return 2;
        if (boxes[0].text.find("'" + computer + "'") == std::string::npos ||
            boxes[0].text.find("'" + user + "'") == std::string::npos)
            return 3;
        return 0;
    });
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(readFileTree(hostPath(cup.c_str())), before);
}

TEST_F(MeetOpening, AMeetWhoseProgramWasKilledOpensInTheNext)
{
    const std::string cup = makeMeet("Cup");
    const int killed = inOtherProgram([&] {
        if (meetOpen(cup.c_str()) != 1)
            return 1;
        std::raise(SIGKILL);
        return 2;
    });
    EXPECT_EQ(killed, 128 + SIGKILL);
    EXPECT_EQ(meetOpen(cup.c_str()), 1);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 0u);
}

// As inOtherProgram, as a user to whom permissions apply: run as root
// (whom no permission stops) under the user "nobody", else as this user.
int asOtherUser(const std::function<int()>& body, const std::string& testFolder)
{
    ::chmod(hostPath(testFolder.c_str()).c_str(), 0755); // made private to this user
    return inOtherProgram([&] {
        constexpr uid_t kNobody = 65534;
        if (::geteuid() == 0 && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
            return 99;
        return body();
    });
}

TEST_F(MeetOpening, AFolderThatCannotBeWrittenIsNotOpenedWithOneMessage)
{
    // Read-only media or a share without write access: told once, in plain
    // words, and the meet stays closed (no box per table it would make).
    const std::string cup = makeMeet("Cup");
    ::chmod(hostPath(cup.c_str()).c_str(), 0555);
    const auto before = readFileTree(hostPath(cup.c_str()));
    const int refused = asOtherUser(
        [&] {
            uiDoubleReset();
            if (meetOpen(cup.c_str()) != 0)
                return 1;
            const auto boxes = uiDoubleCalls("msgBoxFormat");
            if (boxes.size() != 1 || boxes[0].textId != IDS_MEET_FOLDER_READ_ONLY ||
                boxes[0].text.find(cup) == std::string::npos)
                return 2;
            return uiDoubleCalls("msgBoxText").empty() && uiDoubleCalls("msgBox").empty() ? 0 : 3;
        },
        folder.path());
    ::chmod(hostPath(cup.c_str()).c_str(), 0755);
    EXPECT_EQ(refused, 0);
    EXPECT_EQ(readFileTree(hostPath(cup.c_str())), before);
}

TEST_F(MeetOpening, AnotherUsersHoldRefusesWithTheNamesOfTheHolder)
{
    // Two users on one shared folder: the first user's hold file is one the
    // second may not write; the second is refused with the first's names
    // while the first holds the meet, and with the hold file's name after.
    const std::string cup = makeMeet("Cup");
    ::chmod(hostPath(cup.c_str()).c_str(), 0777);
    ASSERT_EQ(meetOpen(cup.c_str()), 1);
    ASSERT_TRUE(hostSetAttributes((cup + "\\" + kFolderHoldFile).c_str(), kAttrReadOnly));
    const auto before = readFileTree(hostPath(cup.c_str()));
    const auto secondUser = [&](int expected) {
        return asOtherUser(
            [&] {
                meetReleaseHold(); // the copy of the first program's hold goes
                uiDoubleReset();
                if (meetOpen(cup.c_str()) != 0)
                    return 1;
                const auto boxes = uiDoubleCalls("msgBoxFormat");
                return boxes.size() == 1 && boxes[0].textId == expected ? 0 : 2;
            },
            folder.path());
    };
    EXPECT_EQ(secondUser(IDS_MEET_HELD_ELSEWHERE), 0);
    meetReleaseHold();
    EXPECT_EQ(secondUser(IDS_MEET_HOLD_BLOCKED), 0);
    EXPECT_EQ(readFileTree(hostPath(cup.c_str())), before);
}

TEST_F(MeetOpening, AHeldFolderRenamedWithACopyAtItsNameIsHeldAnew)
{
    // The open meet's folder renamed and a copy put at its name: opening
    // the meet again takes the hold of the copy, so no second program
    // works on the copy beside this one.
    const std::string cup = makeMeet("Cup");
    ASSERT_EQ(meetOpen(cup.c_str()), 1);
    const std::string host = hostPath(cup.c_str());
    std::filesystem::rename(host, host + "-alt");
    std::filesystem::copy(host + "-alt", host, std::filesystem::copy_options::recursive);
    ASSERT_EQ(meetOpen(cup.c_str()), 1);
    FolderHolder holder;
    EXPECT_EQ(fileHoldFolder(cup.c_str(), &holder), kFolderHeldElsewhere);
    const int renamed = fileHoldFolder((cup + "-alt").c_str(), &holder);
    EXPECT_GE(renamed, 0);
    fileReleaseFolder(renamed);
}

#endif

TEST_F(MeetOpening, NoRunWritesIntoAHeldFolderRenamedWithACopyAtItsName)
{
    // The open meet's folder renamed and a copy put at its name while the
    // program runs: a second program may hold the copy now. Every kind of
    // run refuses before its first write, with the cause in its one box,
    // and neither folder changes; opened again, the meet is the copy's and
    // its runs write.
    const std::string cup = makeMeet("Cup");
    ASSERT_EQ(meetOpen(cup.c_str()), 1);
    const std::string host = hostPath(cup.c_str());
    std::error_code renamed;
    std::filesystem::rename(host, host + "-alt", renamed);
    if (renamed)
        GTEST_SKIP() << "the folder of an open file cannot be renamed here: " << renamed.message();
    std::filesystem::copy(host + "-alt", host, std::filesystem::copy_options::recursive);
    const auto copy = readFileTree(host);
    const auto aside = readFileTree(host + "-alt");
    char why[kResTextSize] = "";
    resGetText(why, 23020);
    const auto refusedOnce = [&](const char* run) {
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u) << run;
        EXPECT_NE(boxes[0].text.find(why), std::string::npos) << run << ": " << boxes[0].text;
        uiDoubleReset();
    };
    uiDoubleReset();
    {
        std::optional<DbTableRun> run;
        DbRunFailureBox told(23659);
        run.emplace(std::vector<std::pair<int, std::string>>{{TBL_WKVEREIN, ""}});
        EXPECT_FALSE(run->ok());
        told.tell(run);
    }
    refusedOnce("a run over copies");
    {
        DbTableBatch batch;
        EXPECT_EQ(dbWriteEmptyTable(TBL_WKVGROUP, nullptr), 1);
        EXPECT_FALSE(batch.commit());
    }
    refusedOnce("a batch of whole tables");
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 0u);
    EXPECT_FALSE(dbRunTablesBegin(TBL_WM, {"1"}));
    EXPECT_EQ(dbPlainWhy(), why);
    EXPECT_FALSE(dbRunTablesSwap("Cup.neu", {"wkdef.dbf"}, {"wkdef.dbf"}));
    refusedOnce("an exchange read");
    EXPECT_EQ(readFileTree(host), copy);
    EXPECT_EQ(readFileTree(host + "-alt"), aside);

    ASSERT_EQ(meetOpen(cup.c_str()), 1);
    {
        DbTableBatch batch;
        EXPECT_EQ(dbWriteEmptyTable(TBL_WKVGROUP, nullptr), 1);
        EXPECT_TRUE(batch.commit());
    }
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
    EXPECT_NE(readFileTree(host), copy);
    EXPECT_EQ(readFileTree(host + "-alt"), aside);
}

TEST_F(MeetOpening, TheHeldFolderIsKnownByItselfWhateverItsName)
{
    // The open meet's folder named another way (a closing backslash, another
    // case, natively a link to it): the program knows its own hold and keeps
    // it, where it took it for another program's and refused itself.
    const std::string cup = makeMeet("Cup");
    ASSERT_EQ(meetOpen(cup.c_str()), 1);
    std::vector<std::string> names = {cup + "\\", folder / "CUP", folder / "cup\\"};
#ifndef _WIN32
    const std::string link = folder / "Verweis";
    std::filesystem::create_directory_symlink(hostPath(cup.c_str()), hostPath(link.c_str()));
    names.insert(names.end(), {link, link + "\\"});
#endif
    names.push_back(cup);
    for (const std::string& name : names) {
        uiDoubleReset();
        EXPECT_EQ(meetHoldFolder(name.c_str()), 1) << name;
        EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty()) << name;
        FolderHolder holder;
        EXPECT_EQ(fileHoldFolder(cup.c_str(), &holder), kFolderHeldElsewhere) << name;
    }
    // Opened by another name, the meet keeps its one hold, which goes when
    // another folder is taken.
    ASSERT_EQ(meetOpen(names[1].c_str()), 1);
    EXPECT_TRUE(uiDoubleCalls("msgBoxFormat").empty());
    pathCreateDirs((folder / "Leer").c_str());
    ASSERT_EQ(meetOpen((folder / "Leer").c_str()), 1);
    FolderHolder holder;
    const int again = fileHoldFolder(cup.c_str(), &holder);
    EXPECT_GE(again, 0);
    fileReleaseFolder(again);
}

} // namespace
