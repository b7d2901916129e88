// Context help: topics by id and page offset, help locations beside the
// program file and the help window's place over the main window.
#include "controls/help.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HelpTopics, FirstMatchingRowElseTheIndex)
{
    struct Case {
        int32_t key;
        const char* topic;
    };
    const Case cases[] = {
        {19010, "hlp_index"},       {12020, "idb_wk_abs"},    {12030, "idb_wk_def"},
        {12030 + 2, "idb_wk_def2"}, {12030 + 5, "hlp_index"}, // page 5 has no row
        {12037, "idb_wk_def6"},     {1149, "idm_finish"},     {15525, "idb_pri_enm_rz"},
        {4711, "hlp_index"},        {0, "hlp_index"},         {-12020, "hlp_index"},
    };
    for (const Case& c : cases)
        EXPECT_STREQ(helpTopicOf(c.key), c.topic) << c.key;
}

TEST(HelpTopics, LocationBesideTheProgramFile)
{
    EXPECT_EQ(helpLocation("C:\\Tavena\\Tavena.exe", "idb_wk_abs"),
              "C:\\Tavena\\Tavena.chm::/html\\idb_wk_abs.htm");
    EXPECT_EQ(helpLocation("C:\\Meet.2026\\tavena", "hlp_index"),
              "C:\\Meet.2026\\tavena.chm::/html\\hlp_index.htm");
    EXPECT_EQ(helpLocation("C:\\Tavena\\tavena.v2.exe", "idm_finish"),
              "C:\\Tavena\\tavena.v2.chm::/html\\idm_finish.htm");
}

TEST(HelpTopics, WindowPlaceInsideTheMainWindow)
{
    const HelpRect place = helpWindowPlace({100, 50, 900, 650});
    EXPECT_EQ(place.left, 120);
    EXPECT_EQ(place.top, 70);
    EXPECT_EQ(place.right, 900);
    EXPECT_EQ(place.bottom, 630);
}

} // namespace
