// A file whose writes were cut is dropped with one message, and that message
// says what is left: a cut file that cannot be deleted (here a folder stands
// where the file would be) must not be reported as deleted, nor a file
// whose older version stays.
#include "base/files/replacingfile.h"

#include "base/files/files.h"
#include "resources/string_names.h"
#include "tests/base/temp_folder.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(FileDropCut, TellsWhetherTheCutFileIsGone)
{
    TempFolder folder("tv_cut_", 'T');
    folder.write("presse.rtf", "{\\rtf1 abgeschn");
    ASSERT_EQ(pathCreateDirs(folder.p("stays.rtf\\inner").c_str()), 1);
    struct Case {
        const char* name;
        int textId;
        bool exists;
    };
    for (const Case& c : {Case{"presse.rtf", IDS_FILE_CUT_REMOVED, false},
                          Case{"stays.rtf", IDS_FILE_CUT_KEPT, true}}) {
        SCOPED_TRACE(c.name);
        uiDoubleReset();
        fileDropCut(folder.p(c.name));
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].textId, c.textId);
        EXPECT_NE(boxes[0].text.find(c.name), std::string::npos) << boxes[0].text;
        EXPECT_EQ(pathExists(folder.p(c.name).c_str()) != 0, c.exists);
    }
}

// A replacing file whose writes were cut said the file "wurde gelöscht"
// although only the cut copy beside it was removed and the older file of
// the name stayed as it was: the message now says that the older file is
// kept, and says "gelöscht" only where no file of the name is left.
TEST(ReplacingFile, CutWritesSayWhetherTheOlderFileIsKept)
{
    TempFolder folder("tv_cutrep_", 'T');
    folder.write("alt.txt", "alt\r\n");
    struct Case {
        const char* name;
        int textId;
        const char* left; // the file of the name after the failed write
    };
    for (const Case& c : {Case{"alt.txt", IDS_FILE_CUT_OLD_KEPT, "alt\r\n"},
                          Case{"neu.txt", IDS_FILE_CUT_REMOVED, "<missing>"}}) {
        SCOPED_TRACE(c.name);
        uiDoubleReset();
        ReplacingFile file;
        ASSERT_TRUE(file.open(folder.p(c.name), 0));
        fileTestDiskFullAfter(4);
        file.line("eine Zeile, die nicht ganz passt");
        fileTestDiskFullAfter(-1);
        EXPECT_FALSE(file.close());
        const auto boxes = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].textId, c.textId);
        EXPECT_NE(boxes[0].text.find(c.name), std::string::npos) << boxes[0].text;
        EXPECT_EQ(folder.read(c.name), c.left);
        EXPECT_EQ(pathExists(folder.p(std::string(c.name) + ".new").c_str()), 0);
    }
}

} // namespace
