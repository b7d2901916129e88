// The update check against a stand-in update server on the loopback address
// (tests/export/update/update_server.h): version.txt read into tokens and looked
// up, the version texts, the local versions of the reference files, the
// rules of the check interval and the start-up check, every misbehaviour of
// the server (nothing incomplete is stored, and the operator is told), a
// reference file installed and damaged ones refused with the old file kept,
// and a downloaded program started only through the verifying seam.
#include "export/update/update.h"
#include "export/update/updatelaunch.h"

#include "base/settings/registry.h"
#include "base/settings/settings.h"
#include "engine/points/refdata.h"
#include "resources/string_ids.h"
#include "tests/export/update/update_server.h"
#include "tests/support/clock_double.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/registry_double.h"
#include "tests/support/test_folder.h"
#include "tests/support/ui_double.h"
#include "tests/support/updatelaunch_double.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

std::string refFile(const char* date, const char* data = "<times1000><time1000 org=\"FINA\"/>"
                                                         "</times1000>")
{
    return std::string("<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<!-- base -->\r\n"
                       "<version date=\"") +
           date + "\"/>\r\n" + data + "\r\n";
}

class Update : public ::testing::Test {
  protected:
    void SetUp() override
    {
        registryDoubleReset();
        (void)regCreateTree();
        uiDoubleReset();
        fileDialogDoubleReset();
        updateLaunchDoubleReset();
        updateResetState();
        refSetFolder(folder.path().c_str());
        testClockSet(2026, 3, 15);
    }
    void TearDown() override
    {
        refSetFolder(nullptr);
        updateResetState();
        EXPECT_EQ(fileDialogDoublePending(), 0);
    }
    std::vector<int> boxes() const
    {
        std::vector<int> ids;
        for (const UiCall& call : uiDoubleCalls())
            if (call.op == "msgBoxFormat" || call.op == "msgBox")
                ids.push_back(call.textId);
        return ids;
    }
    TestFolder folder;
};

TEST_F(Update, VersionListTokensAndLookup)
{
    struct Case {
        const char* text;
        std::vector<std::string> tokens;
    };
    const Case cases[] = {
        {"a\tb\tc", {"a", "b", "c"}},
        {"a\nb\nc\n", {"a", "b", "c"}},
        {"\n\na\n\n\tb\t\tc\n\n", {"a", "b", "c"}}, // empty lines vanish
        {"a\r\nb\r\nc\r\n", {"a", "b", "c"}},       // CR LF reads as LF
        {"a\r\n\r\nb\t\r\nc", {"a", "b", "c"}},     // an empty line, a TAB before CR LF
        {"a\rb", {"a", "b"}},                       // a lone CR separates too
        {"a b\tc", {"a b", "c"}},                   // a blank is no separator
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(updateListTokens(c.text), c.tokens) << c.text;

    CUpdateClient client("127.0.0.1:1");
    UpdateTestServer server;
    CUpdateClient live(server.host().c_str());
    server.set("/update/version.txt", "tavena\r\n002.064.000.001\r\n/files/setup.exe\r\n"
                                      "DQReason\t2026.012.001.020\tfiles/Tavena-DQ.xml\n"
                                      "finapoint\n2.64\nfiles/x.xml\n"
                                      "\n\nrudolph\n020.026.001.001\nfiles/Tavena-Rudolph.xml\r\n"
                                      "\r\n"
                                      "masters\t\r\n020.026.002.002\r\nfiles/Tavena-Masters.xml\r\n"
                                      "dsv-smk\r\n020.026.003.003\r\nfiles/Tavena-SMK.xml\r\n");
    ASSERT_TRUE(live.FetchVersionList());
    struct Lookup {
        const char* key;
        uint32_t local;
        uint32_t result;
        int found;
        const char* path;
    };
    const Lookup lookups[] = {
        {"tavena", kUpdateProgramVersion, updatePackVersion(2, 64, 0, 1), 1, "/files/setup.exe"},
        {"tavena", updatePackVersion(2, 64, 0, 1), 0, 1, ""}, // the same is not newer
        {"TAVENA", 0, updatePackVersion(2, 64, 0, 1), 1, "/files/setup.exe"},
        {"dqreason", 0, 0, 0, ""},                           // 2026 is no version part
        {"finapoint", 0, 0, 0, ""},                          // "2.64" is not four numbers
        {"rudolph", updatePackDate("2026-01-01"), 0, 1, ""}, // the installed date
        {"rudolph", updatePackDate("2025-12-31"), updatePackVersion(20, 26, 1, 1), 1,
         "files/Tavena-Rudolph.xml"},
        // After an empty CR LF line and a TAB before CR LF the groups still hold.
        {"masters", 0, updatePackVersion(20, 26, 2, 2), 1, "files/Tavena-Masters.xml"},
        {"dsv-smk", 0, updatePackVersion(20, 26, 3, 3), 1, "files/Tavena-SMK.xml"},
        {"dqreasons", 0, 0, 0, ""}, // not offered
    };
    for (const Lookup& l : lookups) {
        char path[64] = "old";
        int found = -1;
        EXPECT_EQ(live.FindNewerVersion(l.key, l.local, path, sizeof path, &found), l.result)
            << l.key;
        EXPECT_EQ(found, l.found) << l.key;
        EXPECT_STREQ(path, l.path) << l.key;
    }
    // A path that does not fit is not given, and nothing counts as newer.
    char small[8];
    int found = 0;
    EXPECT_EQ(live.FindNewerVersion("rudolph", 0, small, sizeof small, &found), 0u);
    // Without a list nothing is newer.
    EXPECT_EQ(client.FindNewerVersion("tavena", 0, small, sizeof small, &found), 0u);
    EXPECT_EQ(found, 0);
}

TEST_F(Update, VersionTextsAndHosts)
{
    EXPECT_EQ(updateVersionText(kUpdateProgramVersion, UPDATE_KIND_PROGRAM), "2.64.0.0");
    EXPECT_EQ(updatePackDate("2025-03-01"), updatePackVersion(20, 25, 3, 1));
    EXPECT_EQ(updateVersionText(updatePackDate("2025-03-01"), UPDATE_KIND_DATE), "01.03.2025");
    EXPECT_EQ(updatePackDate(""), 0u);
    EXPECT_EQ(updatePackDate("2025"), updatePackVersion(20, 25, 0, 0));

    for (const char* good : {"www.kelvara.de", "127.0.0.1:8080", "host:1", "host:65535"})
        EXPECT_TRUE(updateHostValid(good)) << good;
    for (const char* bad : {"", ":80", "host:", "host:0", "host:65536", "host:8a", "ho st",
                            "host/path", "http://host", "-host"})
        EXPECT_FALSE(updateHostValid(bad)) << bad;

    // The built-in host, replaced by the setting.
    EXPECT_EQ(updateServerHost(), kUpdateBuiltInHost);
    updateSetBuiltInHost("");
    EXPECT_EQ(updateServerHost(), "");
    ASSERT_EQ(regSetSettingText("UpdateServerHost", " 127.0.0.1:81 "), 1);
    EXPECT_EQ(updateServerHost(), "127.0.0.1:81");
}

TEST_F(Update, LocalVersionsOfTheReferenceFiles)
{
    folder.write(kRefDqFile, refFile("2024-02-03", "<tavena/>"));
    folder.write(kRefFinaFile, refFile("2025-11-30"));
    folder.write(kRefRudolphFile, "<tables/>"); // no version date
    folder.write(kRefDsvSmkFile, refFile("2023-07-08"));
    // The masters file is missing.
    updateReadLocalVersions();
    EXPECT_EQ(UpdateItemTable[0].localVersion, kUpdateProgramVersion);
    EXPECT_EQ(UpdateItemTable[1].localVersion, updatePackVersion(20, 24, 2, 3));
    EXPECT_EQ(UpdateItemTable[2].localVersion, updatePackVersion(20, 25, 11, 30));
    EXPECT_EQ(UpdateItemTable[3].localVersion, 0u);
    EXPECT_EQ(UpdateItemTable[4].localVersion, 0u);
    EXPECT_EQ(UpdateItemTable[5].localVersion, updatePackVersion(20, 23, 7, 8));
    EXPECT_EQ(UpdateItemTable[6].key, nullptr);

    // Read once per run until reset.
    folder.write(kRefFinaFile, refFile("2026-01-01"));
    updateReadLocalVersions();
    EXPECT_EQ(UpdateItemTable[2].localVersion, updatePackVersion(20, 25, 11, 30));
    updateResetLocalVersions();
    updateReadLocalVersions();
    EXPECT_EQ(UpdateItemTable[2].localVersion, updatePackVersion(20, 26, 1, 1));
}

TEST_F(Update, IntervalRules)
{
    struct Case {
        bool found;
        int32_t interval;
        const char* last;
        bool due;
        int32_t stored;
    };
    // Today is 15.03.2026.
    const Case cases[] = {
        {true, 0, "01.01.2020", false, 0}, // "manuell": never automatic
        {true, 0, "", false, 0},
        {false, 0, "", true, 1},            // missing: a first check, then daily
        {false, 0, "15.03.2026", false, 1}, // missing interval, checked today
        {true, 1, "15.03.2026", false, 1},
        {true, 1, "14.03.2026", true, 1},
        {true, 7, "09.03.2026", false, 7}, // 6 days ago
        {true, 7, "08.03.2026", true, 7},  // 7 days ago
        {true, 31, "13.02.2026", false, 31},
        {true, 31, "12.02.2026", true, 31},
        {true, 7, "16.03.2026", true, 7}, // a date in the future
        {true, 7, "", true, 7},           // never checked
        {true, 7, "kaputt", true, 7},
    };
    for (const Case& c : cases) {
        const UpdateDue due = updateCheckDue(c.found, c.interval, c.last, 15, 3, 2026);
        EXPECT_EQ(due.due, c.due) << c.interval << " " << c.last;
        EXPECT_EQ(due.interval, c.stored) << c.interval << " " << c.last;
    }

    // The settings: 12 bytes of date, a missing interval told apart from 0.
    int32_t interval = -5;
    bool found = true;
    char date[16] = "x";
    EXPECT_EQ(updateSettings(0, &interval, date, sizeof date, &found), 0);
    EXPECT_EQ(interval, 0);
    EXPECT_FALSE(found);
    EXPECT_STREQ(date, "");
    interval = 7;
    char stored[12] = "09.03.2026";
    ASSERT_EQ(updateSettings(1, &interval, stored, 12), 1);
    uint32_t size = 0;
    EXPECT_EQ(regRawRead(regProgramKey(), "UpdateCheck", REGV_BINARY, nullptr, &size), 0);
    EXPECT_EQ(size, 12u);
    interval = 0;
    EXPECT_EQ(updateSettings(0, &interval, date, sizeof date, &found), 1);
    EXPECT_EQ(interval, 7);
    EXPECT_TRUE(found);
    EXPECT_STREQ(date, "09.03.2026");
    interval = 0;
    ASSERT_EQ(updateSettings(1, &interval, date, 0), 1); // size 0 deletes the date
    EXPECT_EQ(updateSettings(0, &interval, date, sizeof date, &found), 0);
    EXPECT_TRUE(found);
}

TEST_F(Update, StartUpCheck)
{
    UpdateTestServer server;
    ASSERT_EQ(regSetSettingText("UpdateServerHost", server.host().c_str()), 1);
    server.set("/update/version.txt", "tavena\n002.064.000.001\nfiles/setup.exe\n"
                                      "finapoint\n020.026.001.001\nfiles/Tavena-1000.xml\n"
                                      "dqreason\n020.020.001.001\nfiles/Tavena-DQ.xml\n");
    folder.write(kRefDqFile, refFile("2024-02-03", "<tavena/>"));
    updateReadLocalVersions();

    // "manuell" stays manual: no request, nothing stored.
    int32_t interval = 0;
    char none[1] = "";
    ASSERT_EQ(updateSettings(1, &interval, none, 0), 1);
    EXPECT_EQ(updateCheckAtStart(), 0);
    EXPECT_EQ(server.requests(), 0);
    bool found = false;
    char date[16] = "";
    EXPECT_EQ(updateSettings(0, &interval, date, sizeof date, &found), 0);
    EXPECT_EQ(interval, 0);

    // A first check: the program and the FINA file (none installed) are
    // newer, the disqualification reasons are not.
    registryDoubleReset();
    (void)regCreateTree();
    ASSERT_EQ(regSetSettingText("UpdateServerHost", server.host().c_str()), 1);
    EXPECT_EQ(updateCheckAtStart(), 2);
    EXPECT_EQ(server.requests(), 1);
    EXPECT_EQ(updateSettings(0, &interval, date, sizeof date, &found), 1);
    EXPECT_EQ(interval, 1);
    EXPECT_STREQ(date, "15.03.2026");
    // Checked today: not due again.
    EXPECT_EQ(updateCheckAtStart(), 0);
    EXPECT_EQ(server.requests(), 1);

    // A server that answers with an error: 0, quietly.
    testClockSet(2026, 3, 16);
    server.set("/update/version.txt", "x", UpdateTestServer::kNotFound);
    EXPECT_EQ(updateCheckAtStart(), 0);
    EXPECT_EQ(server.requests(), 2);
    EXPECT_TRUE(boxes().empty());

    // No host at all (the test mode's program): no check.
    registryDoubleReset();
    updateSetBuiltInHost("");
    EXPECT_EQ(updateCheckAtStart(), 0);
    EXPECT_EQ(server.requests(), 2);
}

// Every misbehaviour of the server: nothing is stored, the old file stays,
// and the operator reads why.
TEST_F(Update, MisbehavingServer)
{
    UpdateTestServer server;
    const std::string body(100000, 'b');
    struct Case {
        UpdateTestServer::Mode mode;
        int result;
        int box;
    };
    const Case cases[] = {
        {UpdateTestServer::kNotFound, UPF_STATUS, IDS_27232},
        {UpdateTestServer::kStall, UPF_INCOMPLETE, IDS_27233},
        {UpdateTestServer::kCloseEarly, UPF_INCOMPLETE, IDS_27233},
        {UpdateTestServer::kHugeLength, UPF_TOO_LARGE, IDS_27235},
        {UpdateTestServer::kEndless, UPF_TOO_LARGE, IDS_27235},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        uiDoubleReset();
        server.set("/update/version.txt", "tavena\n002.065.000.000\nfiles/setup.exe\n");
        server.set("/files/setup.exe", body, c.mode);
        CUpdateClient client(server.host().c_str());
        client.SetBodyLimit(1 << 20);
        ASSERT_TRUE(client.FetchVersionList());
        folder.write("setup.exe", "old");
        EXPECT_EQ(client.Download(nullptr, "tavena", (folder / "setup.exe").c_str()), 0);
        EXPECT_EQ(client.LastFetch().result, c.result);
        EXPECT_EQ(folder.read("setup.exe"), "old");
        EXPECT_FALSE(folder.exists("setup.exe.new"));
        EXPECT_EQ(boxes(), std::vector<int>{c.box});
        if (c.mode == UpdateTestServer::kNotFound) {
            EXPECT_EQ(client.LastFetch().status, 404);
        }
        if (c.mode == UpdateTestServer::kCloseEarly) {
            EXPECT_EQ(client.LastFetch().announced, 100000);
            EXPECT_EQ(client.LastFetch().received, 50000u);
        }
        // The version list itself misbehaving: no list.
        server.set("/update/version.txt", "tavena\n002.065.000.000\nfiles/setup.exe\n", c.mode);
        EXPECT_FALSE(client.FetchVersionList());
        EXPECT_FALSE(client.HasList());
    }
    EXPECT_TRUE(updateLaunchDoubleCalls().empty());

    // A chunked answer is decoded; progress is reported when the length is
    // known.
    server.set("/update/version.txt", "tavena\t002.065.000.000\tfiles/setup.exe",
               UpdateTestServer::kChunked);
    CUpdateClient client(server.host().c_str());
    ASSERT_TRUE(client.FetchVersionList());
    char path[64];
    int found = 0;
    EXPECT_EQ(client.FindNewerVersion("tavena", kUpdateProgramVersion, path, sizeof path, &found),
              updatePackVersion(2, 65, 0, 0));
    EXPECT_STREQ(path, "files/setup.exe");
    server.set("/files/setup.exe", body);
    std::vector<int> percents;
    client.SetProgressCallback(&percents, [](void* user, const char* p, int percent) {
        EXPECT_STREQ(p, "files/setup.exe");
        static_cast<std::vector<int>*>(user)->push_back(percent);
    });
    const UpdateFetch fetch = client.HttpGet("files/setup.exe", server.host().c_str());
    EXPECT_TRUE(fetch.ok());
    EXPECT_EQ(fetch.body, body);
    ASSERT_FALSE(percents.empty());
    EXPECT_EQ(percents.back(), 100);

    // No server: no connection; no valid host: nothing asked.
    CUpdateClient nobody("127.0.0.1:1");
    EXPECT_FALSE(nobody.FetchVersionList());
    EXPECT_EQ(nobody.LastFetch().result, UPF_NO_CONNECTION);
    CUpdateClient invalid("http://x/");
    EXPECT_FALSE(invalid.FetchVersionList());
    EXPECT_EQ(invalid.LastFetch().result, UPF_NO_HOST);
}

TEST_F(Update, ReferenceFileInstalledOrRefused)
{
    UpdateTestServer server;
    server.set("/update/version.txt", "finapoint\n020.026.001.001\nfiles/Tavena-1000.xml\n");
    const std::string installed = refFile("2025-11-30");
    folder.write(kRefFinaFile, installed);
    CUpdateClient client(server.host().c_str());
    ASSERT_TRUE(client.FetchVersionList());
    const std::string target = refFilePath(kRefFinaFile);

    struct Case {
        const char* what;
        std::string body;
        int box;
    };
    const Case refused[] = {
        {"cut off", refFile("2026-01-01").substr(0, 120), IDS_27237},
        {"unbalanced", refFile("2026-01-01", "<times1000><time1000></times1000>"), IDS_27237},
        {"unquoted", refFile("2026-01-01", "<times1000 a=1></times1000>"), IDS_27237},
        {"entity", refFile("2026-01-01", "<times1000>&bogus;</times1000>"), IDS_27237},
        {"doctype", "<!DOCTYPE x [<!ENTITY a \"b\">]>" + refFile("2026-01-01"), IDS_27237},
        {"an error page", "<html><body>Fehler</body></html>", IDS_27238},
        {"bad date", refFile("2026-13-01"), IDS_27238},
        {"other data", refFile("2026-01-01", "<tables/>"), IDS_27239},
        {"older", refFile("2025-01-01"), IDS_27240},
        {"the same", refFile("2025-11-30"), IDS_27240},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        uiDoubleReset();
        server.set("/files/Tavena-1000.xml", c.body);
        EXPECT_EQ(client.Download(nullptr, "finapoint", target.c_str()), 0);
        EXPECT_EQ(folder.read(kRefFinaFile), installed);
        EXPECT_FALSE(folder.exists(std::string(kRefFinaFile) + ".new"));
        EXPECT_EQ(boxes(), std::vector<int>{c.box});
    }

    uiDoubleReset();
    const std::string fresh = refFile("2026-01-01");
    server.set("/files/Tavena-1000.xml", fresh);
    EXPECT_EQ(client.Download(nullptr, "finapoint", target.c_str()), UPDATE_DL_STORED);
    EXPECT_EQ(folder.read(kRefFinaFile), fresh);
    EXPECT_FALSE(folder.exists(std::string(kRefFinaFile) + ".new"));
    EXPECT_TRUE(boxes().empty());
    EXPECT_EQ(updateInstalledDate("finapoint"), "2026-01-01");

#ifdef TV_EXPORT_TEST_DIR
    // The shipped reference files pass the check against an empty folder.
    for (const UpdateItem* item = UpdateItemTable + 1; item->key != nullptr; ++item) {
        const UpdateRefFile* ref = updateRefFileOf(item->key);
        ASSERT_NE(ref, nullptr);
        std::string data;
        const std::string shipped =
            std::string(TV_EXPORT_TEST_DIR) + "/../../refdata/" + ref->fileName;
        FILE* file = std::fopen(shipped.c_str(), "rb");
        ASSERT_NE(file, nullptr) << shipped;
        char block[4096];
        size_t n;
        while ((n = std::fread(block, 1, sizeof block, file)) > 0)
            data.append(block, n);
        std::fclose(file);
        int line = 0;
        EXPECT_EQ(updateCheckRefFile(item->key, data, "", nullptr, &line), UREF_OK)
            << ref->fileName << " line " << line;
    }
#endif
}

TEST_F(Update, ProgramStartedOnlyWhenVerified)
{
    UpdateTestServer server;
    server.set("/update/version.txt", "tavena\n002.065.000.000\nfiles/setup.exe\n");
    server.set("/files/setup.exe", "MZ program");
    CUpdateClient client(server.host().c_str());
    ASSERT_TRUE(client.FetchVersionList());
    const std::string target = folder / "setup.exe";
    ASSERT_EQ(regSetSettingText("UpdateSignerThumbprint", "AB:CD"), 1);

    // The save dialog proposes the file name with the program filter.
    fileDialogDoubleAnswer(FileDialogOp::Save, target.c_str());
    uiDoubleAnswer(21012, 1);
    EXPECT_EQ(client.Download(nullptr, "tavena", nullptr), UPDATE_DL_STORED);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    const FileDialogCall& call = fileDialogDoubleCalls()[0];
    EXPECT_EQ(call.title, "Updatedatei speichern unter");
    EXPECT_EQ(call.file, "setup.exe");
    EXPECT_EQ(call.defaultExtension, "exe");
    ASSERT_EQ(call.filters.size(), 1u);
    EXPECT_EQ(call.filters[0].first, "Programme (*.exe)");
    EXPECT_EQ(folder.read("setup.exe"), "MZ program");
    // Not verifiable: not started, and the operator learns where it lies.
    ASSERT_EQ(updateLaunchDoubleCalls().size(), 1u);
    EXPECT_EQ(updateLaunchDoubleCalls()[0].path, target);
    EXPECT_EQ(updateLaunchDoubleCalls()[0].thumbprint, "AB:CD");
    ASSERT_EQ(boxes(), (std::vector<int>{21012, IDS_27243}));
    EXPECT_NE(uiDoubleCalls().back().text.find(target), std::string::npos);

    // Signed by someone else.
    uiDoubleReset();
    uiDoubleAnswer(21012, 1);
    updateLaunchDoubleAnswer(ULAUNCH_NOT_VERIFIED);
    EXPECT_EQ(client.Download(nullptr, "tavena", target.c_str()), UPDATE_DL_STORED);
    EXPECT_EQ(boxes(), (std::vector<int>{21012, IDS_27244}));

    // The maker's: started, the program ends.
    uiDoubleReset();
    uiDoubleAnswer(21012, 1);
    updateLaunchDoubleAnswer(ULAUNCH_STARTED);
    EXPECT_EQ(client.Download(nullptr, "tavena", target.c_str()), UPDATE_DL_STARTED);

    // "Nein": stored, not started.
    uiDoubleReset();
    updateLaunchDoubleReset();
    uiDoubleAnswer(21012, 0);
    EXPECT_EQ(client.Download(nullptr, "tavena", target.c_str()), UPDATE_DL_STORED);
    EXPECT_TRUE(updateLaunchDoubleCalls().empty());

    // A data file proposes its name with the filter of all files; cancel.
    server.set("/update/version.txt", "rudolph\n020.026.001.001\nfiles/rudolph.xml\n");
    ASSERT_TRUE(client.FetchVersionList());
    fileDialogDoubleReset();
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    EXPECT_EQ(client.Download(nullptr, "rudolph", nullptr), 0);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    EXPECT_EQ(fileDialogDoubleCalls()[0].file, "rudolph.xml");
    EXPECT_EQ(fileDialogDoubleCalls()[0].filters[0].first, "Alle Dateien (*.*)");
}

} // namespace
