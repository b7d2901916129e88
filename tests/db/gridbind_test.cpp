// The grid binding over a model grid: the formats both ways, the record list
// under a key filter with its growth and a failed allocation, saving without
// packing until the dialog saves, pages by position with the anchor, rows
// with data, deleting marked rows (setting, question, keys, one pack) and the
// lookup columns.
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "base/settings/settings.h"
#include "base/seams/uiservices.h"
#include "db/dbf/dbffaultvfs.h"
#include "db/dbf/dbfmemvfs.h"
#include "db/tablefields.h"
#include "tests/db/grid_model.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"
#include "tests/support/registry_double.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// Fields of wkmeld.
constexpr int kMelId = 1, kMelVwVer = 2, kMelVwPer = 3, kMelWk = 4, kMelZeit = 5;

// The stored bytes of a field of a physical record.
std::string raw(int slot, int32_t record, int field)
{
    TableSlot* s = dbSlotInUse(slot);
    if (s == nullptr || dbfGo(s->data, record) != DBF_OK)
        return "?";
    return std::string(dbfFieldStr(dbfFieldJ(s->data, field)));
}

std::string trimmedRaw(int slot, int32_t record, int field)
{
    std::string t = raw(slot, record, field);
    t.erase(0, t.find_first_not_of(' '));
    t.erase(t.find_last_not_of(' ') + 1);
    return t;
}

class GridBinding : public MeetTest {
  protected:
    void SetUp() override
    {
        MeetTest::SetUp();
        registryDoubleReset();
        dbSetTimeTextMode(0);
    }
    void TearDown() override
    {
        gridFreeRecordList();
        MeetTest::TearDown();
    }
    // wkmeld with n entries: MelId i, club 5 for odd and 6 for even i,
    // event key "E<i>".
    int entries(int n)
    {
        const int slot = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        for (int i = 1; i <= n; ++i)
            appendRecord(slot, {{kMelId, std::to_string(i)},
                                {kMelVwVer, i % 2 ? "5" : "6"},
                                {kMelWk, "E" + std::to_string(i)}});
        return slot;
    }
};

const GridColumnBinding kEntryColumns[] = {
    {kMelId, 101, GRID_FMT_VALUE},
    {kMelWk, 104, GRID_FMT_TEXT},
};

TEST_F(GridBinding, NumericFormatsBothWays)
{
    const int slot = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
    appendRecord(slot, {{kMelId, "5"}, {kMelVwVer, "0"}, {kMelWk, "12"}, {kMelZeit, "754500"}});
    const GridColumnBinding columns[] = {
        {kMelId, 101, GRID_FMT_VALUE},     {kMelVwVer, 102, GRID_FMT_TEXT}, {kMelVwPer, 103, 1},
        {kMelWk, 104, GRID_FMT_UNTRIMMED}, {kMelZeit, 105, GRID_FMT_TIME},  {0, 106, GRID_FMT_TEXT},
        {99, 107, GRID_FMT_TEXT},
    };
    ModelGrid grid(4);
    grid.setRowCount(2);
    grid.setWorkRow(0);
    ASSERT_EQ(dbGridShowRecord(slot, 1, grid, columns), 0);
    EXPECT_EQ(grid.value(0, 101), 5);
    EXPECT_EQ(grid.text(0, 102), ""); // a lone "0" shows empty
    EXPECT_EQ(grid.text(0, 103), ""); // a blank field
    EXPECT_EQ(grid.text(0, 104), "12    ");
    EXPECT_EQ(grid.text(0, 105), " 1:15,45");
    EXPECT_EQ(grid.value(0, 0), 1);
    EXPECT_EQ(grid.windows[0].texts.count(106) + grid.windows[0].texts.count(107), 0u);
    // The time-text mode of open water shows hours.
    dbSetTimeTextMode(1);
    grid.setWorkRow(0);
    dbGridShowRecord(slot, 1, grid, columns);
    EXPECT_EQ(grid.text(0, 105), "0.01:15,45");
    dbSetTimeTextMode(0);

    // Back: a value 0, an empty time and a time that is none store blank
    // fields; format 1 without decimals stores the text as it is.
    grid.typeValue(0, 101, 0);
    grid.type(0, 102, "17");
    grid.type(0, 103, " 42 ");
    grid.type(0, 105, "");
    EXPECT_EQ(dbGridToRecord(slot, -1, grid, columns), 1);
    EXPECT_EQ(raw(slot, 1, kMelId), std::string(8, ' '));
    EXPECT_EQ(trimmedRaw(slot, 1, kMelVwVer), "17");
    EXPECT_EQ(trimmedRaw(slot, 1, kMelVwPer), "42");
    EXPECT_EQ(raw(slot, 1, kMelZeit), std::string(10, ' '));
    grid.type(0, 105, "1:02,5");
    dbGridToRecord(slot, -1, grid, columns);
    EXPECT_EQ(trimmedRaw(slot, 1, kMelZeit), "625000");
    grid.type(0, 105, "1a");
    dbGridToRecord(slot, -1, grid, columns);
    EXPECT_EQ(raw(slot, 1, kMelZeit), std::string(10, ' '));
    // Reading the blank time back shows an empty cell.
    grid.setWorkRow(0);
    dbGridShowRecord(slot, 1, grid, columns);
    EXPECT_EQ(grid.text(0, 105), "");

    // A new row becomes the record after the last and keeps its number.
    grid.typeValue(1, 101, 9);
    EXPECT_EQ(dbGridToRecord(slot, 0, grid, columns), 2);
    EXPECT_EQ(grid.value(1, 0), 2);
    EXPECT_EQ(dbGetNumber(slot, 2, kMelId), 9);
    EXPECT_EQ(dbGridToRecord(-1, 0, grid, columns), DB_ERR_SLOT);
    EXPECT_EQ(dbRecordToGrid(-1, grid, columns), DB_ERR_SLOT);
    tableClose(slot);
}

TEST_F(GridBinding, DatesDecimalsAndTextsKeepTheirForm)
{
    const int sessions = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
    appendRecord(sessions, {{ABS_DATE, "14.03.2026"}, {ABS_NOTE, "Müller"}});
    dbWriteMemo(sessions, TBL_WKABS, 1, ABS_MEMO, "Anhang");
    const GridColumnBinding sessionColumns[] = {
        {2, 201, GRID_FMT_VALUE}, // a date travels as text whatever the format
        {9, 209, GRID_FMT_TEXT},
        {10, 210, GRID_FMT_TEXT},
    };
    ModelGrid grid(2);
    grid.setRowCount(1);
    grid.setWorkRow(0);
    dbGridShowRecord(sessions, 1, grid, sessionColumns);
    EXPECT_EQ(grid.text(0, 201), "14.03.2026");
    EXPECT_EQ(grid.text(0, 209), "Müller");
    EXPECT_EQ(grid.text(0, 210), "Anhang");
    grid.type(0, 209, "Größe");
    grid.type(0, 201, "31.02.2026"); // no date: the field keeps its value
    dbGridToRecord(sessions, 1, grid, sessionColumns);
    EXPECT_EQ(raw(sessions, 1, 2), "20260314");
    EXPECT_EQ(raw(sessions, 1, 9).substr(0, 6), "Gr\x94\xE1"
                                                "e ");
    grid.type(0, 201, "  .  .    ");
    dbGridToRecord(sessions, 1, grid, sessionColumns);
    EXPECT_EQ(raw(sessions, 1, 2), std::string(8, ' '));
    grid.setWorkRow(0);
    dbGridShowRecord(sessions, 1, grid, sessionColumns);
    EXPECT_EQ(grid.text(0, 201), "");
    EXPECT_EQ(grid.text(0, 209), "Größe");
    tableClose(sessions);

    // Decimals under format 1: read as a decimal number, 0 stays 0.
    const int clubs = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    appendRecord(clubs, {{VER_NAME, "SV Nord"}, {VER_FEE, "0"}});
    const GridColumnBinding clubColumns[] = {{VER_FEE, 315, 1},
                                             {VER_NAME, 302, GRID_FMT_UNTRIMMED}};
    grid.setWorkRow(0);
    dbGridShowRecord(clubs, 1, grid, clubColumns);
    EXPECT_EQ(grid.text(0, 315), "0.00");
    EXPECT_EQ(grid.text(0, 302), "SV Nord" + std::string(33, ' '));
    grid.type(0, 315, "12,50");
    dbGridToRecord(clubs, 1, grid, clubColumns);
    EXPECT_EQ(trimmedRaw(clubs, 1, 15), "12.50");
    grid.type(0, 315, "");
    dbGridToRecord(clubs, 1, grid, clubColumns);
    EXPECT_EQ(trimmedRaw(clubs, 1, 15), "0.00");
    tableClose(clubs);
}

TEST_F(GridBinding, RecordListFollowsTheKeyFilterAndNewRowsGetTheKey)
{
    const int slot = entries(10);
    ASSERT_EQ(gridBuildRecordList(slot, kMelVwVer, 5), 1);
    int32_t capacity = 0, count = 0;
    gridRecordListSize(&capacity, &count);
    EXPECT_EQ(capacity, 210);
    EXPECT_EQ(count, 5);
    ModelGrid grid(3);
    EXPECT_EQ(gridFillPageFromList(slot, grid, kEntryColumns, 1), 5);
    EXPECT_EQ(grid.rowCount(), 6);
    EXPECT_TRUE(grid.redraw);
    for (int r = 0; r < 3; ++r) {
        EXPECT_EQ(grid.value(r, 101), 2 * r + 1);
        EXPECT_EQ(grid.value(r, 0), 2 * r + 1);
    }
    // The last page: two records, then the new row, cleared.
    grid.scrollTo(3);
    gridFillPageFromList(slot, grid, kEntryColumns, 1);
    EXPECT_EQ(grid.text(4, 104), "E9");
    EXPECT_EQ(grid.value(5, 0), 0);
    EXPECT_EQ(grid.text(5, 104), "");
    // Reloading the row the grid asks for (its working row).
    grid.windows[1] = ModelGrid::Window();
    grid.setWorkRow(4);
    EXPECT_EQ(gridReloadRowFromList(slot, grid, kEntryColumns), 1);
    EXPECT_EQ(grid.text(4, 104), "E9");
    grid.setWorkRow(5);
    EXPECT_EQ(gridReloadRowFromList(slot, grid, kEntryColumns), 0);

    // A new row typed into the club's grid belongs to the club.
    grid.type(5, 104, "NEU");
    EXPECT_EQ(gridSavePageToList(slot, grid, 5, kEntryColumns), 11);
    EXPECT_EQ(dbGetNumber(slot, 11, kMelVwVer), 5);
    gridRecordListSize(&capacity, &count);
    EXPECT_EQ(count, 6);
    EXPECT_EQ(gridRecordListEntry(5), 11);
    grid.setWorkRow(5);
    EXPECT_EQ(gridWorkRowRecord(grid), 11);
    EXPECT_EQ(grid.windows[2].state, 1);

    // Negative extra rows keep the row count of a non-empty list.
    grid.setRowCount(42);
    gridFillPageFromList(slot, grid, kEntryColumns, -1);
    EXPECT_EQ(grid.rowCount(), 42);
    EXPECT_EQ(gridFreeRecordList(), 1);
    EXPECT_EQ(gridFreeRecordList(), 0);
    tableClose(slot);
}

TEST_F(GridBinding, SavingLeavesPackingToTheEndOfTheDialog)
{
    const int slot = entries(4);
    dbDeleteRecordRange(slot, 2, 2, 0); // marked deleted by someone, not packed
    ASSERT_EQ(gridBuildRecordList(slot, 0, 0), 1);
    ModelGrid grid(6);
    gridFillPageFromList(slot, grid, kEntryColumns, 1);
    ASSERT_EQ(grid.rowCount(), 5);
    grid.type(3, 104, "NEU");
    // The whole page: the records in place, the untouched new row left out.
    EXPECT_EQ(gridSavePageToList(slot, grid, -1, kEntryColumns), 4);
    EXPECT_EQ(dbRecordCount(slot), 4);
    EXPECT_EQ(trimmedRaw(slot, 4, kMelWk), "NEU");
    EXPECT_EQ(gridSavePage(grid, slot, -1, kEntryColumns), 1);
    EXPECT_EQ(dbRecordCount(slot), 4);
    EXPECT_EQ(gridFinishSave(slot), 0);
    EXPECT_EQ(dbRecordCount(slot), 3);
    EXPECT_EQ(gridFinishSave(-1), DB_ERR_SLOT);
    tableClose(slot);
}

TEST_F(GridBinding, TheListGrowsAndAFailedListShowsNoRows)
{
    const int slot = entries(0);
    ASSERT_EQ(gridBuildRecordList(slot, 0, 0), 1);
    int32_t capacity = 0, count = 0;
    gridRecordListSize(&capacity, &count);
    EXPECT_EQ(capacity, 200);
    // The page from 195 reaches the capacity: 200 entries more first.
    ModelGrid grid(10);
    grid.setRowCount(205);
    grid.scrollTo(195);
    grid.type(196, 104, "X");
    EXPECT_EQ(gridSavePageToList(slot, grid, -1, kEntryColumns), 1);
    gridRecordListSize(&capacity, &count);
    EXPECT_EQ(capacity, 400);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(gridRecordListEntry(196), 1);
    EXPECT_EQ(gridRecordListEntry(195), 0);

    memTestFailAfter(0, true);
    EXPECT_EQ(gridBuildRecordList(slot, 0, 0), 0);
    memTestFailAfter(-1);
    EXPECT_EQ(gridFillPageFromList(slot, grid, kEntryColumns, 1), 0);
    EXPECT_EQ(grid.rowCount(), 0);
    EXPECT_EQ(gridSavePageToList(slot, grid, -1, kEntryColumns), 0);
    grid.setWorkRow(0);
    EXPECT_EQ(gridWorkRowRecord(grid), 0);
    tableClose(slot);
}

TEST_F(GridBinding, ByPositionCountsKeyFilterMatches)
{
    const int slot = entries(7);
    dbSetKeyFilter(slot, kMelVwVer, 6); // records 2, 4, 6
    ModelGrid grid(2);
    EXPECT_EQ(gridFillPage(grid, slot, kEntryColumns, 0), 3);
    EXPECT_EQ(grid.rowCount(), 3);
    EXPECT_EQ(grid.value(0, 0), 2);
    EXPECT_EQ(grid.value(1, 0), 4);
    grid.scrollTo(1);
    gridFillPage(grid, slot, kEntryColumns, 0);
    EXPECT_EQ(grid.text(2, 104), "E6");
    grid.windows[1] = ModelGrid::Window();
    grid.setWorkRow(2);
    EXPECT_EQ(gridReloadRow(grid, slot, kEntryColumns), 1);
    EXPECT_EQ(grid.value(2, 101), 6);
    EXPECT_EQ(dbGridSeekNth(slot, 4), DB_ERR_RECORD); // 7 records, 3 of them match
    EXPECT_EQ(dbGridSeekNth(slot, 8), DB_ERR_RECORD);
    EXPECT_EQ(dbGridSeekNth(slot, 0), DB_ERR_RECORD);
    EXPECT_EQ(dbGridSeekNth(-1, 1), DB_ERR_SLOT);
    // The anchor: the next positioning remembers its record, later ones
    // count from it.
    dbMarkGridAnchor(slot);
    EXPECT_EQ(dbGridSeekNth(slot, 2), 0);
    EXPECT_EQ(dbSlotInUse(slot)->gridAnchor, 4);
    EXPECT_EQ(dbGridSeekNth(slot, 2), 0);
    EXPECT_EQ(dbSlotInUse(slot)->currentRecord, 6);
    dbSetKeyFilter(slot, kMelVwVer, 6); // and the anchor is gone

    // Saving by the row values.
    grid.type(1, 104, "NEU4");
    EXPECT_EQ(gridSavePage(grid, slot, 1, kEntryColumns), 1);
    EXPECT_EQ(trimmedRaw(slot, 4, kMelWk), "NEU4");
    tableClose(slot);

    // An empty table with extra rows: those rows, row 0 selected.
    const int empty = dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
    ModelGrid fresh(5);
    fresh.current = 3;
    EXPECT_EQ(gridFillPage(fresh, empty, kEntryColumns, 2), 0);
    EXPECT_EQ(fresh.rowCount(), 2);
    EXPECT_EQ(fresh.currentRow(), 0);
    tableClose(empty);
}

TEST_F(GridBinding, RowHasDataWantsALetterOrDigitInEveryCell)
{
    const GridColumnBinding cells[] = {{1, 1, 0}, {2, 2, 0}};
    struct Case {
        const char* a;
        const char* b;
        bool has;
    };
    const Case cases[] = {
        {" ,.-", "1", false}, {"", "", false},   {"1", "2", true},
        {"ä", "x", false},    {"Zz", "0", true},
    };
    for (const Case& c : cases) {
        ModelGrid grid(3);
        grid.setRowCount(3);
        grid.type(1, 1, c.a);
        grid.type(1, 2, c.b);
        EXPECT_EQ(gridRowHasData(grid, 1, cells), c.has) << c.a << "|" << c.b;
    }
}

TEST_F(GridBinding, LookupsFillTheTargetColumn)
{
    // Choice list: values 7 and 8 with two columns.
    const char* texts[] = {"Sieben\tseven", "Acht\teight"};
    const int32_t values[] = {7, 8};
    const size_t header = sizeof(RowList) + 2 * 2 * sizeof(int32_t);
    MemHandle list = memAlloc(header + 64);
    auto* l = static_cast<RowList*>(memLock(list));
    *l = RowList{2, 2, 2, kRowListMark};
    auto* offsets = reinterpret_cast<int32_t*>(l + 1);
    size_t at = header;
    for (int i = 0; i < 2; ++i) {
        offsets[i] = static_cast<int32_t>(at);
        offsets[2 + i] = values[i];
        std::strcpy(reinterpret_cast<char*>(l) + at, texts[i]);
        at += std::strlen(texts[i]) + 1;
    }
    memUnlock(list);

    ModelGrid grid(4);
    grid.setRowCount(4);
    grid.type(0, 1, " 8 ");
    grid.type(1, 1, "0");
    grid.type(2, 1, "99");
    grid.type(3, 1, "7");
    grid.type(1, 2, "alt");
    EXPECT_EQ(gridFillLookupById(grid, 1, 2, list, 1), 1);
    EXPECT_EQ(grid.text(0, 2), "eight");
    EXPECT_EQ(grid.text(1, 2), "");
    EXPECT_EQ(grid.text(2, 2), "");
    EXPECT_EQ(grid.text(3, 2), "seven");

    grid.type(0, 3, " acht ");
    grid.type(1, 3, "Sieben");
    EXPECT_EQ(gridFillLookupByText(grid, 0, 3, 4, list, 1), 1); // current row 0 only
    EXPECT_EQ(grid.text(0, 4), "eight");
    EXPECT_EQ(grid.text(1, 4), "");
    gridFillLookupByText(grid, -1, 3, 4, list, 0);
    EXPECT_EQ(grid.text(1, 4), "Sieben");
    grid.type(1, 4, "bleibt");
    gridFillLookupByText(grid, 5, 3, 4, list, 0);
    EXPECT_EQ(grid.text(1, 4), "bleibt");
    memFree(list);
}

// The delete runs on the in-memory file system, whose renames count packs.
class GridDelete : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        registryDoubleReset();
        dbSetFileSystem(&vfs);
        dbInit(0, nullptr, "M:\\meet");
        slot = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        for (int i = 1; i <= 8; ++i)
            appendRecord(slot, {{kMelId, std::to_string(i)}, {kMelWk, "E"}});
        gridBuildRecordList(slot, 0, 0);
        gridFillPageFromList(slot, grid, kEntryColumns, 1);
        grid.marks = {2, 4};
        // What one pack of this table costs in renames.
        fault.failAt(0, false);
        dbPack(slot);
        renamesPerPack = fault.calls();
        fault.failAt(0, false);
    }
    void TearDown() override
    {
        appSetDeleteMode(0); // off again for the next test, whatever its order
        gridFreeRecordList();
        tableClose(slot);
        dbShutdown(0);
        dbSetFileSystem(nullptr);
    }
    std::vector<int32_t> ids()
    {
        std::vector<int32_t> v;
        for (int32_t r = 1; r <= dbRecordCount(slot); ++r)
            v.push_back(dbGetNumber(slot, r, kMelId));
        return v;
    }

    CDbfMemVfs memory;
    CDbfFaultVfs fault{memory, CDbfFaultVfs::kRename};
    DbfVfs& vfs = fault;
    ModelGrid grid{10};
    int slot = -1;
    int renamesPerPack = 0;
};

TEST_F(GridDelete, OffByDefaultAndAfterNo)
{
    std::vector<int32_t> keys = {99};
    EXPECT_EQ(gridDeleteMarkedRows(grid, slot, kMelId, &keys), 0);
    EXPECT_TRUE(uiDoubleCalls().empty());
    EXPECT_EQ(keys, std::vector<int32_t>{99});
    appSetDeleteMode(1);
    uiDoubleAnswer(23812, 0);
    EXPECT_EQ(gridDeleteMarkedRows(grid, slot, kMelId, &keys), 0);
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 3, 4, 5, 6, 7, 8}));
    grid.marks = {-1, -1};
    EXPECT_EQ(gridDeleteMarkedRows(grid, slot, kMelId, &keys), 0);
    grid.marks = {5, 4};
    EXPECT_EQ(gridDeleteMarkedRows(grid, slot, kMelId, &keys), 0);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
}

TEST_F(GridDelete, AsksForRowsThreeToFiveAndPacksOnce)
{
    ASSERT_GT(renamesPerPack, 0);
    appSetDeleteMode(1);
    uiDoubleAnswer(23812, 1);
    grid.scrollTo(0);
    std::vector<int32_t> keys;
    EXPECT_EQ(gridDeleteMarkedRows(grid, slot, kMelId, &keys), 1);
    const std::vector<UiCall> asked = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].kind, MSGF_QUESTION);
    EXPECT_EQ(asked[0].text, "Möchten Sie die Zeilen 3 bis 5 wirklich löschen ?");
    EXPECT_EQ(keys, (std::vector<int32_t>{5, 4, 3}));
    EXPECT_EQ(ids(), (std::vector<int32_t>{1, 2, 6, 7, 8}));
    EXPECT_EQ(fault.calls(), renamesPerPack);
    std::vector<int> percents;
    for (const UiCall& c : uiDoubleCalls("percent"))
        percents.push_back(c.kind);
    EXPECT_EQ(percents, (std::vector<int>{33, 66, 100}));
    EXPECT_EQ(uiDoubleCalls().back().op, "status");
    EXPECT_EQ(uiDoubleCalls().back().textId, 0);
}

TEST_F(GridDelete, TheMarksEndAtTheLastRow)
{
    appSetDeleteMode(1);
    uiDoubleAnswer(23812, 1);
    grid.marks = {7, 20}; // the last record and the new row, then rows beyond the count
    EXPECT_EQ(gridDeleteMarkedRows(grid, slot, 0, nullptr), 1);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat")[0].text,
              "Möchten Sie die Zeilen 8 bis 9 wirklich löschen ?");
    EXPECT_EQ(dbRecordCount(slot), 7);
    EXPECT_EQ(fault.calls(), renamesPerPack);
}

// A page whose changes the files do not take is not answered as saved,
// and neither is the close of its table: the engine's box tells the
// operator, the dialog keeps the row as changed.
TEST(GridSaveFault, APageTheFilesDoNotTakeIsNotAnsweredAsSaved)
{
    uiDoubleReset();
    registryDoubleReset();
    CDbfMemVfs memory;
    CDbfFaultVfs fault{memory, CDbfFaultVfs::kWrite | CDbfFaultVfs::kFlush};
    dbSetFileSystem(&fault);
    dbInit(0, nullptr, "M:\\meet");
    const int slot = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(slot, 0);
    for (int i = 1; i <= 3; ++i)
        appendRecord(slot, {{kMelId, std::to_string(i)}, {kMelWk, "E"}});
    ModelGrid grid(6);
    ASSERT_EQ(gridFillPage(grid, slot, kEntryColumns, 1), 3);
    grid.type(1, 104, "NEU");
    fault.failAt(1, true);
    EXPECT_EQ(gridSavePage(grid, slot, 1, kEntryColumns), 0);
    EXPECT_FALSE(uiDoubleCalls("msgBoxText").empty());
    EXPECT_EQ(dbCloseTable(slot), DB_ERR_WRITE);
    EXPECT_EQ(dbSlotInUse(slot), nullptr); // the slot is free all the same
    fault.failAt(0, false);
    dbShutdown(0);
    dbSetFileSystem(nullptr);
}

} // namespace
