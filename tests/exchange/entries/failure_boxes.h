// Import runs under a fault and what the operator reads after them: the
// kinds of fault of the loops (the N-th file operation failing once, from
// then on, and as on a full disk), the boxes shown, questions aside, and
// the check that a failed run told one box that names its cause (the full
// drive, else the "Grund: " of the message), never the engine's own box
// beside it; and a loop that runs an import under every such fault.
#pragma once

#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "base/seams/uiservices.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/dbtable.h"
#include "db/runtables.h"
#include "db/upgrade.h"
#include "tests/support/file_tree.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <memory>
#include <source_location>
#include <string>
#include <vector>

enum class ImportFault { Once, Persistent, DiskFull };
constexpr ImportFault kImportFaults[] = {ImportFault::Once, ImportFault::Persistent,
                                         ImportFault::DiskFull};

inline const char* importFaultName(ImportFault fault)
{
    return fault == ImportFault::Once         ? " once"
           : fault == ImportFault::Persistent ? " persistent"
                                              : " disk full";
}

// The host's files, failing as fault says once armed: arm(vfs, fault, n)
// makes the n-th counted operation from then on fail.
inline std::unique_ptr<CDbfFaultVfs> importFaultVfs(ImportFault fault)
{
    const bool full = fault == ImportFault::DiskFull;
    auto vfs = std::make_unique<CDbfFaultVfs>(
        dbfHostVfs(), full ? CDbfFaultVfs::kWrite | CDbfFaultVfs::kTruncate | CDbfFaultVfs::kFlush
                           : CDbfFaultVfs::kAllButRead);
    vfs->failAsFullDisk(full);
    return vfs;
}
inline void arm(CDbfFaultVfs& vfs, ImportFault fault, int n)
{
    vfs.failAt(n, fault != ImportFault::Once);
}

// The meet of folder opened again on vfs (null: the host's files without
// faults), as the next opening of the program would.
inline void reopenMeet(DbfVfs* vfs, const std::string& folder)
{
    dbShutdown(0);
    dbSetFileSystem(vfs);
    dbInit(0, nullptr, folder.c_str());
}

// The boxes of the ui double's record that are no question.
struct ShownBoxes {
    std::vector<UiCall> boxes;
    std::string texts; // one line per box, for a failure's message

    static ShownBoxes now()
    {
        ShownBoxes shown;
        for (const UiCall& c : uiDoubleCalls())
            if (c.op.rfind("msgBox", 0) == 0 && c.kind != MSGF_QUESTION) {
                shown.boxes.push_back(c);
                shown.texts += c.op + " " + std::to_string(c.textId) + " " + c.text + "\n";
            }
        return shown;
    }

    // One box, textId, naming the cause: with diskFull the drive of the
    // meet folder and that it is full.
    void expectToldOnce(int textId, bool diskFull, const std::string& meetFolder,
                        std::source_location at = std::source_location::current()) const
    {
        SCOPED_TRACE(testing::Message() << at.file_name() << ":" << at.line());
        ASSERT_EQ(boxes.size(), 1u) << texts;
        EXPECT_EQ(boxes[0].textId, textId) << texts;
        const std::string drive = meetFolder.substr(0, 2); // "T:" natively, "C:" under Wine
        if (diskFull) {
            EXPECT_NE(boxes[0].text.find("Laufwerk " + drive + " ist kein Platz mehr frei"),
                      std::string::npos)
                << texts;
        } else {
            EXPECT_NE(boxes[0].text.find("Grund: "), std::string::npos) << texts;
        }
    }
};

// What the operator was left with after one import under a fault: whether
// the meet closed for its next opening to finish the import's run, and the
// boxes shown.
struct ImportFaultOutcome {
    ImportFault mode;
    bool closed;
    ShownBoxes shown;
};

// Runs an import under each kind of fault, the N-th counted operation
// failing for N = 1, 2, ... until a run meets no fault; every run starts
// from the meet folder as it is now. After each run the meet is opened
// again without faults (which finishes a run it closed for) and check
// looks at the outcome and the meet; afterwards the folder is put back.
template <class Import, class Check>
void importFaultLoop(const std::string& meetFolder, Import import, Check check)
{
    const std::string host = hostPath(meetFolder.c_str());
    dbShutdown(0);
    const auto start = readFileTree(host);
    dbInit(0, nullptr, meetFolder.c_str());
    for (const ImportFault mode : kImportFaults) {
        bool hit = true;
        for (int n = 1; hit && n < 300; ++n) {
            SCOPED_TRACE(std::to_string(n) + importFaultName(mode));
            const std::unique_ptr<CDbfFaultVfs> fault = importFaultVfs(mode);
            reopenMeet(fault.get(), meetFolder);
            uiDoubleReset();
            arm(*fault, mode, n);
            import();
            hit = fault->faultHit();
            const ImportFaultOutcome outcome{mode, dbMeetClosedForList(), ShownBoxes::now()};
            reopenMeet(nullptr, meetFolder);
            (void)dbRemoveLeftovers();
            check(outcome);
            dbShutdown(0);
            restoreFileTree(host, start);
            dbInit(0, nullptr, meetFolder.c_str());
        }
        EXPECT_FALSE(hit); // the loop reached an import without fault
    }
    uiDoubleReset();
}
