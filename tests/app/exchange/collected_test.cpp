// "Sammeldaten erzeugen": the all-event tables and the collected split data
// built behind the progress window; the status bar then says what was
// written where.
#include "app/exchange/collected.h"
#include "tests/engine/kombi_fixture.h"
#include "base/seams/uiservices.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

namespace {

using CollectedCommand = KombiMeet;

TEST_F(CollectedCommand, BuildsAllEventTablesAndSplitsBehindTheProgressWindow)
{
    events({{.key = "1"}, {.key = "2"}});
    protocol("1", {{.club = 1, .person = 5, .time = 612300, .age = 3, .place = 1},
                   {.club = 2, .person = 7, .time = 650000, .age = 3, .place = 2}});
    protocol("2", {{.club = 1, .person = 6, .time = 700000, .age = 3, .place = 1}});

    ASSERT_EQ(appBuildCollectedData(), 1);

    // Every event's protocol rows in the all-event table, and a split row per
    // placed result.
    const int all = dbOpenTable(TBL_WP, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(all, 0);
    EXPECT_EQ(dbRecordCount(all), 3);
    tableClose(all);
    const int splits = dbOpenTable(TBL_WKALLZW, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(splits, 0);
    EXPECT_EQ(dbRecordCount(splits), 3);
    tableClose(splits);

    std::vector<std::string> seen;
    for (const UiCall& c : uiDoubleCalls())
        if (c.op == "progress" || c.op == "progressText" || c.op == "status")
            seen.push_back(c.op + " " + std::to_string(c.op == "progress" ? c.kind : c.textId));
    const std::vector<std::string> expected = {"progress 1", "progressText 26911", "progress 0",
                                               "status 0"};
    // Building the tables may report progress of its own in between.
    ASSERT_GE(seen.size(), expected.size());
    EXPECT_EQ(seen.front(), expected[0]);
    EXPECT_EQ(seen[1], expected[1]);
    EXPECT_EQ(seen[seen.size() - 2], expected[2]);
    EXPECT_EQ(seen.back(), expected[3]);

    // What was written stays through the meet line that the dispatcher puts
    // back after the command.
    const std::vector<UiCall> reports = uiDoubleCalls("report");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].text.rfind("Sammeldaten erzeugt: 3 Zeilen in '", 0), 0u)
        << reports[0].text;
    EXPECT_NE(reports[0].text.find("wkallzw.dbf'"), std::string::npos) << reports[0].text;
    statusSetText(0);
    EXPECT_EQ(uiDoubleStatus(), reports[0].text);
}

} // namespace
