// The rules of the comparison of entry-time proofs and the rejection of
// entries over a model grid: a rejection mark or a proof reaches only its
// own entry, together with the unchanged event key and entry time, and a
// rejected entry is marked apart in the entry list that seeding writes; a
// spare row never becomes an entry without swimmer and event.
#include "app/people/entryreview.h"

#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/tablefields.h"
#include "engine/seed/seedassign.h"
#include "tests/data/event_fixture.h"
#include "tests/db/grid_model.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The club under test owns entries 1 and 3 of the fixture, while entry 2 belongs to club 8.
constexpr int32_t kClub = 7;

// Each test works on the open entries table in slot: open() lists the club's entries in the model
// grid, the test types into cells of the selected row, and entryReviewSaveRow writes that row
// back. The checks then read the table itself, including the fields and entries that must stay as
// they were.
class EntryReview : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        slot = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(slot, 0);
        // The foreign entry stands in the middle, so grid row 1 is record 3. Code that mixed up
        // grid rows and record numbers would change club 8's entry.
        const int32_t clubs[] = {kClub, 8, kClub};
        // All values derive from n so that a mix-up shows: entry 3 has person 13, event "3" and
        // time 600300.
        for (int32_t n = 1; n <= 3; ++n) {
            dbWriteNumber(slot, n, MEL_ID, n);
            dbWriteNumber(slot, n, MEL_CLUB, clubs[n - 1]);
            dbWriteNumber(slot, n, MEL_PERSON, 10 + n);
            dbWriteText(slot, n, MEL_EVENT, std::to_string(n).c_str());
            dbWriteNumber(slot, n, MEL_TIME, 600000 + 100 * n);
        }
    }
    void TearDown() override
    {
        // The record list is not a member of the fixture, so it is released here even when a test
        // stopped early.
        gridFreeRecordList();
        if (slot >= 0)
            tableClose(slot);
        personRelease();
        clubRelease();
        EventMeet::TearDown();
    }
    // The club's entries in the dialog's grid, as it opens them.
    void open(int dialogId)
    {
        // The filter finds records 1 and 3, and the 1 passed to the fill below asks for one spare
        // row, hence at least 3 rows. A failing ASSERT leaves only this helper, and the calling
        // test runs on.
        ASSERT_EQ(gridBuildRecordList(slot, MEL_CLUB, kClub), 1);
        gridFillPageFromList(slot, grid, entryReviewGridColumns(dialogId), 1);
        ASSERT_GE(grid.rowCount(), 3);
    }

    int slot = -1;
    ModelGrid grid{10};
};

TEST_F(EntryReview, TheBindingsOfBothGrids)
{
    EXPECT_EQ(enmCompareGridColumns().size(), 6u);
    EXPECT_EQ(rejectGridColumns().size(), 4u);
    // An id that belongs to neither dialog yields no columns.
    EXPECT_TRUE(entryReviewGridColumns(13030).empty());
    for (int id : {ENTRY_REVIEW_PROOF, ENTRY_REVIEW_REJECT})
        EXPECT_EQ(entryReviewGridColumns(id)[0].fieldNumber, MEL_PERSON) << "shown only";
}

TEST_F(EntryReview, ARejectionMarksItsOwnEntryAndUncheckingClearsIt)
{
    open(ENTRY_REVIEW_REJECT);
    grid.selectRow(1);
    EXPECT_EQ(entryReviewSaveRow(slot, grid, ENTRY_REVIEW_REJECT, kClub), 0) << "not edited";
    grid.typeValue(1, REVIEW_CELL_CHECK, 1);
    // Without a club the save is refused but the edit stays pending, since the next call with the
    // club writes it without any new typing.
    EXPECT_EQ(entryReviewSaveRow(slot, grid, ENTRY_REVIEW_REJECT, 0), 0) << "no club chosen";
    EXPECT_EQ(entryReviewSaveRow(slot, grid, ENTRY_REVIEW_REJECT, kClub), 1);
    // Only record 3, shown in row 1, may carry the mark. Record 2 would be hit if the row number
    // were used as the record number.
    for (int32_t n = 1; n <= 3; ++n)
        EXPECT_EQ(dbGetNumber(slot, n, MEL_CHECK), n == 3 ? 1 : 0) << n;
    EXPECT_EQ(dbGetNumber(slot, 3, MEL_PERSON), 13);
    EXPECT_EQ(text(slot, 3, MEL_EVENT), "3");
    EXPECT_EQ(dbGetNumber(slot, 3, MEL_TIME), 600300);
    grid.typeValue(1, REVIEW_CELL_CHECK, 0);
    EXPECT_EQ(entryReviewSaveRow(slot, grid, ENTRY_REVIEW_REJECT, kClub), 1);
    EXPECT_EQ(dbGetNumber(slot, 3, MEL_CHECK), 0);
}

TEST_F(EntryReview, AProofIsWrittenWithTheUnchangedEventAndEntryTime)
{
    open(ENTRY_REVIEW_PROOF);
    grid.selectRow(0);
    // The person cell holds display text. Saving it into the numeric MEL_PERSON would destroy the
    // link to person 11, so the column must be left out when the row is written.
    grid.type(0, REVIEW_CELL_PERSON, "Muster, Anna (W,2010)"); // the lookup's text
    grid.type(0, REVIEW_CELL_PROOF_TIME, "1:02,34");
    grid.type(0, REVIEW_CELL_PROOF_POINTS, "512");
    grid.typeValue(0, REVIEW_CELL_CHECK, 1);
    EXPECT_EQ(entryReviewSaveRow(slot, grid, ENTRY_REVIEW_PROOF, kClub), 1);
    // Times count in ten-thousandths of a second: 1:02,34 is 62.34 seconds, stored as 623400.
    EXPECT_EQ(dbGetNumber(slot, 1, MEL_PROOF_TIME), 623400);
    EXPECT_EQ(dbGetNumber(slot, 1, MEL_PROOF_POINTS), 512);
    // In this dialog the check cell goes to MEL_PROOF_OK, whereas the reject dialog writes the
    // same cell to MEL_CHECK.
    EXPECT_EQ(dbGetNumber(slot, 1, MEL_PROOF_OK), 1);
    EXPECT_EQ(dbGetNumber(slot, 1, MEL_PERSON), 11) << "the shown name is not saved";
    EXPECT_EQ(text(slot, 1, MEL_EVENT), "1");
    EXPECT_EQ(dbGetNumber(slot, 1, MEL_TIME), 600100);
    EXPECT_EQ(dbGetNumber(slot, 3, MEL_PROOF_TIME), 0);
}

TEST_F(EntryReview, TheSpareRowNeverBecomesAnEntry)
{
    for (int id : {ENTRY_REVIEW_PROOF, ENTRY_REVIEW_REJECT}) {
        open(id);
        // Rows 0 and 1 hold records 1 and 3, so row 2 is the spare one whatever the fill appended.
        grid.setRowCount(3); // two entries and the spare row
        grid.selectRow(2);
        grid.typeValue(2, REVIEW_CELL_CHECK, 1);
        grid.type(2, REVIEW_CELL_PROOF_TIME, "1:00,00");
        EXPECT_EQ(entryReviewSaveRow(slot, grid, id, kClub), 0);
        EXPECT_EQ(dbRecordCount(slot), 3) << id;
        EXPECT_EQ(entryReviewSaveRow(slot, grid, id, kClub), 0) << "the edit is dropped";
    }
}

TEST_F(EntryReview, ARejectedEntryIsMarkedApartInTheEntryList)
{
    events({{"3"}});
    const int clubs = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(clubs, 0);
    dbWriteNumber(clubs, 1, VER_ID, kClub);
    dbWriteText(clubs, 1, VER_NAME, "SV Nord");
    tableClose(clubs);
    const int persons = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(persons, 0);
    // Persons 13 and 14 are created here, the two swimmers that end up entered in event 3.
    for (int32_t i = 1; i <= 2; ++i) {
        dbWriteNumber(persons, i, PER_ID, 12 + i);
        dbWriteNumber(persons, i, PER_CLUB, kClub);
        dbWriteText(persons, i, PER_LAST_NAME, "Name");
        dbWriteText(persons, i, PER_GENDER, "W");
        dbWriteNumber(persons, i, PER_BIRTH_YEAR, 2010);
    }
    tableClose(persons);
    // A second entry in event 3 (person 14), then person 13's rejected.
    dbWriteNumber(slot, 4, MEL_ID, 4);
    dbWriteNumber(slot, 4, MEL_CLUB, kClub);
    dbWriteNumber(slot, 4, MEL_PERSON, 14);
    dbWriteText(slot, 4, MEL_EVENT, "3");
    // The time is faster than person 13's 600300, so the order in the list need not follow the
    // order of entry. The final loop therefore looks at the person and not at the position.
    dbWriteNumber(slot, 4, MEL_TIME, 590000);
    open(ENTRY_REVIEW_REJECT);
    // The club now has records 1, 3 and 4, so row 1 is still person 13's entry.
    grid.selectRow(1);
    grid.typeValue(1, REVIEW_CELL_CHECK, 1);
    ASSERT_EQ(entryReviewSaveRow(slot, grid, ENTRY_REVIEW_REJECT, kClub), 1);
    gridFreeRecordList();
    tableClose(slot);
    // The table is closed before seeding opens its own tables, and -1 keeps TearDown from closing
    // the slot a second time.
    slot = -1;

    evlSelect(-1000);
    ASSERT_EQ(seedAssignHeats(SEED_MODE_LISTS, 0, 0), 1);
    const int list = dbOpenTable(TBL_WM, DB_OPEN_ONLY, -1, "3");
    ASSERT_GE(list, 0);
    // The rejected entry stays in the list. It is told apart only by MLI_INFO, which is 128 for
    // person 13 and 0 for person 14.
    ASSERT_EQ(dbRecordCount(list), 2);
    for (int32_t n = 1; n <= 2; ++n) {
        const int32_t person = dbGetNumber(list, n, MLI_PERSON);
        EXPECT_EQ(dbGetNumber(list, n, MLI_INFO), person == 13 ? 128 : 0) << person;
    }
    tableClose(list);
}

} // namespace
