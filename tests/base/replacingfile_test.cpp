// A file whose writes were cut is dropped with one message, and that message
// says whether the file is gone: a cut file that cannot be deleted (here a
// folder stands where the file would be) must not be reported as deleted.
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

} // namespace
