// The combined rankings as CSV: the title, event-key and event lines over
// the events the component results name, a result and a points line per
// ranked entry with its times and points in the columns of their events
// (an event it did not swim stays an empty column), rows whose key names
// no event left out; the ranking's events marked afterwards and the
// component links consumed. Read back by Python's csv module.
#include "data/cache/enginehooks.h"
#include "export/csv/csvexports.h"
#include "export/csv/csvline.h"
#include "tests/export/csv/csv_readback.h"
#include "tests/lists/startlist_fixture.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Builds the three kinds of row the tests use. The first row carries the number of ranked entries
// in its points, a ranked entry has an id, and a component result has id 0, its entry's id in
// KorPosi and the event key in KorWhere.
KombiReadRow row(int32_t id, int32_t club, int32_t person, int32_t time, int32_t points,
                 int32_t place, int32_t posi, const char* where)
{
    KombiReadRow r{};
    r.KorId = id;
    r.club = club;
    r.person = person;
    r.time = time;
    r.points = points;
    r.KorPlace = place;
    r.KorPosi = posi;
    std::snprintf(r.KorWhere, sizeof r.KorWhere, "%s", where);
    return r;
}

// Cuts leading blanks only, to match what the line builder does to a padded name field.
std::string trimmed(std::string s)
{
    while (!s.empty() && s.front() == ' ')
        s.erase(0, 1);
    return s;
}

class KombiCsv : public StartListMeet {
  protected:
    void SetUp() override
    {
        StartListMeet::SetUp();
        fileDialogDoubleReset();
        uiDoubleReset();
        // The last part of this path, "Cup", becomes the start of the file name the save dialog
        // proposes.
        std::snprintf(appText()->meetFolder, sizeof appText()->meetFolder, "%s", "C:\\Meets\\Cup");
        // No component row names event 4, so it must get no column and stay unmarked.
        events({{"1", 100, 1, 1}, {"2", 50, 2, 1}, {"3", 50, 3, 1}, {"4", 200, 1, 1}});
        clubs({{1, "SV Nord"}, {2, "SC Süd"}});
        persons({{10, 1, "Meier", "Anna"}, {11, 2, "Bauer", "Eva"}});
    }
    static std::string eventText(int32_t index)
    {
        char text[256] = "";
        (void)evlEventText(index, 10, text, sizeof text);
        return text;
    }
};

TEST_F(KombiCsv, TimesAndPointsStandInTheColumnsOfTheirEvents)
{
    // Entry 1 has its event 3 result before its event 1 result on purpose: the columns must follow
    // the event list, not the order of the rows.
    std::vector<KombiReadRow> rows = {
        row(0, 0, 0, 0, 2, 0, 0, ""),          row(1, 1, 10, 900000, 700, 1, 0, ""),
        row(2, 2, 11, 0, 350, 2, 0, ""),       // no total time
        row(0, 0, 0, 400000, 300, 0, 1, "3"),  // entry 1 in event 3
        row(0, 0, 0, 500000, 400, 0, 1, "1"),  // entry 1 in event 1
        row(0, 0, 0, 350000, 350, 0, 2, "2"),  // entry 2 in event 2
        row(0, 0, 0, 999999, 999, 0, 2, "99"), // names no event
    };
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "k.csv").c_str());
    ASSERT_EQ(expCombinedRankingCsv(3, rows.data(), static_cast<int32_t>(rows.size()), "Mehrkampf",
                                    0, 1, 1, CSV_KIND_SEMICOLON),
              1);
    ASSERT_EQ(fileDialogDoubleCalls().size(), 1u);
    // The ranking number 3 is padded to two digits in the proposed name.
    EXPECT_EQ(fileDialogDoubleCalls()[0].file, "Cup-Kombiwertung-03-Mehrkampf.csv");

    // Six cells stand before the first event column: an empty one, place, two person texts, club
    // and total time.
    const std::vector<std::string> six(6, "");
    // Takes its first list by value, so the shared six blanks are not changed from one line to the
    // next.
    auto join = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    std::vector<std::string> title = {"", "Mehrkampf"};
    // The title line is padded to 11 cells, two more than the 6 + 3 of the event lines.
    title.resize(2 + 3 + 6);
    // A line ends at the last event its entry has a result in. Eva's stop at event 2 with 8 cells,
    // while Anna's run to event 3 with 9 and an empty cell for event 2. Eva's missing total of 0
    // is an empty cell, not a zero time.
    const CsvRows expected = {
        title,
        join(six, {"1", "2", "3"}),
        join(six, {eventText(0), eventText(1), eventText(2)}),
        {"", "1.", personString(10, 1), trimmed(personString(10, 16)), clubString(1, 21), "1:30,00",
         "0:50,00", "", "0:40,00"},
        join(six, {"400", "", "300"}),
        {"", "2.", personString(11, 1), trimmed(personString(11, 16)), clubString(2, 21), "", "",
         "0:35,00"},
        join(six, {"", "350"}),
    };
    CsvRows read;
    const OutsideRun check = csvReadBack(folder.read("k.csv"), CSV_KIND_SEMICOLON, &read);
    SKIP_UNLESS_RAN(check);
    ASSERT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(read, expected);

    EvlLocked events;
    ASSERT_TRUE(events.ok());
    // The export sets these marks itself; the test never selects an event.
    EXPECT_EQ(std::vector<int>(
                  {events[0].selected, events[1].selected, events[2].selected, events[3].selected}),
              std::vector<int>({1, 1, 1, 0}));
    // A component row that was placed gets KorPosi -1. The export thus changes the caller's array,
    // and a second run would need fresh rows.
    for (size_t r = 3; r < 6; ++r)
        EXPECT_EQ(rows[r].KorPosi, -1) << r;
    // The row with key "99" found no event and so keeps its link to entry 2.
    EXPECT_EQ(rows[6].KorPosi, 2);
}

TEST_F(KombiCsv, ClubRankingByPointsWithCommas)
{
    // The entry's id is 5 although it is the only one, so the component row has to refer to 5 and
    // not to a position in the list.
    std::vector<KombiReadRow> rows = {
        row(0, 0, 0, 0, 1, 0, 0, ""), row(5, 1, 0, 0, 1234, 0, 0, ""),
        row(0, 0, 0, 0, 0, 0, 5, "2"), // neither time nor points
    };
    fileDialogDoubleAnswer(FileDialogOp::Save, (folder / "k.csv").c_str());
    ASSERT_EQ(expCombinedRankingCsv(1, rows.data(), 3, "Vereine, offen", 0, 0, 0, CSV_KIND_COMMA),
              1);
    // Only four cells come before the events here, with the points total in the fourth. Event 2
    // still gets its column although its result is blank, and the comma in the title becomes a
    // full stop because it is the separator.
    const CsvRows expected = {
        {"", "Vereine. offen", "", "", "", "", "", "", ""},
        {"", "", "", "", "2"},
        {"", "", "", "", eventText(1)},
        {"", "", "SV Nord", "1234", ""},
        {"", "", "", "", ""},
    };
    CsvRows read;
    const OutsideRun check = csvReadBack(folder.read("k.csv"), CSV_KIND_COMMA, &read);
    SKIP_UNLESS_RAN(check);
    ASSERT_EQ(check.status, 0) << check.output;
    EXPECT_EQ(read, expected);
}

TEST_F(KombiCsv, CancelledDialogWritesNothing)
{
    std::vector<KombiReadRow> rows = {row(0, 0, 0, 0, 0, 0, 0, "")};
    // A null answer plays the user cancelling the dialog; the export then returns 0.
    fileDialogDoubleAnswer(FileDialogOp::Save, nullptr);
    EXPECT_EQ(expCombinedRankingCsv(1, rows.data(), 1, "X", 0, 1, 1, CSV_KIND_TAB), 0);
    EXPECT_FALSE(folder.exists("Cup-Kombiwertung-01-X.csv"));
}

} // namespace
