// Helpers of the meet table tests: a fresh meet folder per test with the
// table layer started on it (and shut down afterwards), the engine's boxes
// that the test saw, and a few readers for checks; the same with the meet
// settings read from that folder.
#pragma once

#include "base/files/hostpath.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/dbf/dbffile.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "tests/support/clock_double.h"
#include "tests/support/test_folder.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

class MeetTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        testClockSet(2026, 3, 14);
        dbInit(0, nullptr, folder.path().c_str());
    }
    void TearDown() override
    {
        dbShutdown(0);
        if (!expectBoxes) {
            EXPECT_EQ(boxes(), std::vector<std::string>());
        }
    }

    // The texts of the engine's boxes ("CODEBASE FEHLER") shown so far.
    static std::vector<std::string> boxes()
    {
        std::vector<std::string> texts;
        for (const UiCall& c : uiDoubleCalls("msgBoxText")) {
            EXPECT_EQ(c.caption, "CODEBASE FEHLER");
            texts.push_back(c.text);
        }
        return texts;
    }

    // The text of field in record n (dbReadText).
    static std::string text(int slot, int32_t n, int field)
    {
        char buffer[1024];
        dbReadText(slot, n, field, buffer, sizeof buffer);
        return buffer;
    }

    // Deletes a file of the meet folder.
    void removeFile(const std::string& name) const
    {
        std::remove(hostPath((folder / name).c_str()).c_str());
    }

    // Runs work with the table layer started again on the host's files
    // through a fault-injecting file system whose n-th counted call of the
    // kinds fails (and with persistent every one after it), then starts the
    // layer again on the host's files alone. Whether a call failed.
    template <typename Work>
    bool withFault(int n, bool persistent, Work work, unsigned kinds = CDbfFaultVfs::kAllButRead)
    {
        dbShutdown(0);
        CDbfFaultVfs fault(dbfHostVfs(), kinds);
        dbSetFileSystem(&fault);
        dbInit(0, nullptr, folder.path().c_str());
        fault.failAt(n, persistent);
        work();
        const bool hit = fault.faultHit();
        dbShutdown(0);
        dbSetFileSystem(nullptr);
        dbInit(0, nullptr, folder.path().c_str());
        return hit;
    }

    TestFolder folder;
    bool expectBoxes = false; // the test checks the boxes itself
};

// The meet folder is also the folder of the meet settings.
class MeetFolderTest : public MeetTest {
  protected:
    void SetUp() override
    {
        MeetTest::SetUp();
        evlSetDataFolder(folder.path().c_str());
    }
    void TearDown() override
    {
        evlSetDataFolder(nullptr);
        MeetTest::TearDown();
    }
};
