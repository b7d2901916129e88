// A grid dialog bound to the entries of a fixture meet, as the program's
// list dialogs drive it (scroll mode 1, the record list, saving on leaving a
// row, deleting marked rows): 2,000 entries scroll with every visible row
// matching its record; a row typed into a grid of one club's entries becomes
// an entry of that club; rows 2 to 4 marked and deleted through the menu ask
// "Möchten Sie die Zeilen 3 bis 5 wirklich löschen ?" and take their records.
#include "base/appstate.h"
#include "base/settings/settings.h"
#include "controls/toolkit.h"
#include "controls/wform.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/gridbind.h"
#include "tests/db/grid_model.h"
#include "tests/support/gui_harness_win.h"
#include "tests/support/meet_tables.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs a real dialog window over a real table and compares what the grid shows with what the table
// holds. The environment prepares the program state once; each test then gets its own folder and
// table slot from the fixture. Entries must be written before open(), because the record list is
// built while the dialog initialises. From then on tests only send messages: the grid answers with
// notifications, entriesProc turns these into list and table calls, and the Binding carries slot,
// filter and delete result between procedure and test.
class GridEnvironment : public ::testing::Environment {
  public:
    void SetUp() override
    {
        appState.instance = reinterpret_cast<ModuleHandle>(GetModuleHandleA(nullptr));
        appState.resourceModule = appState.instance;
        appState.textBlock = &block_;
        ASSERT_EQ(ctlInit(GetModuleHandleA(nullptr)), 1);
        regSetProgramKey("Software\\Kelvara\\Tavena2Test");
        regCreateTree();
    }
    // Clears the whole state, so that its textBlock pointer does not outlive block_.
    void TearDown() override { appState = AppState(); }

  private:
    AppTextBlock block_ = {};
};

// Registered during static initialisation, before the tests run. The test framework takes
// ownership, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const g_environment =
    ::testing::AddGlobalTestEnvironment(new GridEnvironment);

constexpr int kGrid = 3860;
// Fields of wkmeld.
constexpr int kMelId = 1, kMelVwVer = 2, kMelWk = 4, kMelZeit = 5;
constexpr int kIdCell = 1101, kKeyCell = 1104, kTimeCell = 1105, kClubCell = 1102;

// One list serves loading, paging and saving, so a cell is written back to the field it was read
// from.
const GridColumnBinding kColumns[] = {
    {kMelId, kIdCell, GRID_FMT_VALUE},
    {kMelWk, kKeyCell, GRID_FMT_TEXT},
    {kMelZeit, kTimeCell, GRID_FMT_TIME},
    {kMelVwVer, kClubCell, GRID_FMT_TEXT},
};

// What the dialog binds and what it saw.
struct Binding {
    int slot = -1;
    int keyField = 0;
    int32_t keyValue = 0;
    // -1 means no delete command has been handled yet; the delete test waits for this to change.
    int deleted = -1;
    std::vector<int32_t> keys;
};

// With extraRows 1 the grid gets one row more than the list, for a new entry: 2000 records give
// 2001 rows.
void refill(HWND dialog, const Binding& b, int32_t extraRows)
{
    gridFillPageFromList(b.slot, reinterpret_cast<WindowHandle>(GetDlgItem(dialog, kGrid)),
                         kColumns, extraRows);
}

INT_PTR CALLBACK entriesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null until WM_INITDIALOG has stored the pointer, hence the null test under WM_COMMAND.
    auto* b = reinterpret_cast<Binding*>(GetWindowLongPtrA(dialog, DWLP_USER));
    HWND grid = GetDlgItem(dialog, kGrid);
    auto* view = reinterpret_cast<WindowHandle>(grid);
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        b = reinterpret_cast<Binding*>(lParam);
        SendMessageA(grid, WFM_SETSCROLLMODE, 0, 1);
        SendMessageA(grid, WFM_ENABLEMARK, 0, 1);
        // The list comes first, because the page is filled from it. A keyField of 0 takes in every
        // record; otherwise only those whose field equals keyValue.
        gridBuildRecordList(b->slot, b->keyField, b->keyValue);
        refill(dialog, *b, 1);
        return TRUE;
    case WM_COMMAND:
        if (b == nullptr || LOWORD(wParam) != kGrid || reinterpret_cast<HWND>(lParam) != grid)
            return TRUE;
        switch (HIWORD(wParam)) {
        case WFN_LOADROW: gridReloadRowFromList(b->slot, view, kColumns); break;
        case WFN_SCROLLED:
        case WFN_PAGEMOVED: refill(dialog, *b, -1); break;
        // The notification carries only control id, code and window, so the row to save is asked
        // of the grid.
        case WFN_ROWLEAVE:
            gridSavePageToList(b->slot, view,
                               static_cast<int32_t>(SendMessageA(grid, WFM_GETCURROW, 0, 0)),
                               kColumns);
            break;
        case WFN_APPENDROW:
            SendMessageA(grid, WFM_SETROWCOUNT, 0, SendMessageA(grid, WFM_GETROWCOUNT, 0, 0) + 1);
            break;
        case WFN_DELETEMARKED:
            b->deleted = gridDeleteMarkedRows(reinterpret_cast<WindowHandle>(dialog), b->slot,
                                              kGrid, kMelId, &b->keys);
            // Deleting renumbers the records behind the gap, so the list's old record numbers no
            // longer fit and it is built again before the page is filled.
            if (b->deleted) {
                gridBuildRecordList(b->slot, b->keyField, b->keyValue);
                refill(dialog, *b, 1);
            }
            break;
        }
        return TRUE;
    default: return FALSE;
    }
}

class GridBindingDialog : public ::testing::Test {
  protected:
    void SetUp() override
    {
        dbInit(0, nullptr, folder.path().c_str());
        slot = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(slot, 0);
    }
    // The dialog goes first, since its procedure uses the slot and the record list. The delete
    // mode is set back because it would otherwise carry over into the next test.
    void TearDown() override
    {
        if (dialog)
            DestroyWindow(dialog);
        gridFreeRecordList();
        tableClose(slot);
        dbShutdown(0);
        appSetDeleteMode(0);
    }
    // n entries: id i, club i % 7 + 1, event key "W<i % 50>", time i seconds.
    void entries(int n)
    {
        for (int i = 1; i <= n; ++i)
            appendRecord(slot, {{kMelId, std::to_string(i)},
                                {kMelVwVer, std::to_string(i % 7 + 1)},
                                {kMelWk, "W" + std::to_string(i % 50)},
                                {kMelZeit, std::to_string(i * 10000)}});
    }
    // The binding is filled before the dialog is created, because WM_INITDIALOG reads it through
    // the pointer during creation. As a fixture member it also outlives the dialog.
    void open(int keyField, int32_t keyValue)
    {
        binding.slot = slot;
        binding.keyField = keyField;
        binding.keyValue = keyValue;
        DialogTemplate t(kZivcDialog, "Meldungen", 10, 10, 300, 200);
        t.add(kZivcWForm, "RES:64101-64102", kGrid, 5, 5, 290, 170,
              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_BORDER);
        t.add("button", "OK", IDOK, 5, 180, 50, 14, WS_CHILD | WS_VISIBLE | WS_TABSTOP);
        dialog = openDialog(t, entriesProc, reinterpret_cast<LPARAM>(&binding));
        ASSERT_NE(dialog, nullptr);
        grid = GetDlgItem(dialog, kGrid);
    }
    LRESULT send(UINT message, WPARAM wParam = 0, LPARAM lParam = 0) const
    {
        return SendMessageA(grid, message, wParam, lParam);
    }
    // The cell messages name no row, so the work row has to be set before each read. The buffer
    // size travels in the high word of wParam.
    std::string cell(int32_t row, int id) const
    {
        send(WFM_SETWORKROW, 0, row);
        char text[64] = "";
        send(WFM_GETCELLTEXT, MAKEWPARAM(id, sizeof text), reinterpret_cast<LPARAM>(text));
        return text;
    }
    int32_t value(int32_t row, int id) const
    {
        send(WFM_SETWORKROW, 0, row);
        return static_cast<int32_t>(send(WFM_GETCELLVALUE, id));
    }
    std::string tableText(int32_t record, int field) const
    {
        char text[64] = "";
        dbReadText(slot, record, field, text, sizeof text);
        return text;
    }
    // Every row of the page shows the record its list entry names.
    void expectPageMatchesTable(const char* step) const
    {
        const int32_t top = static_cast<int32_t>(send(WFM_GETTOPROW));
        const int32_t page = static_cast<int32_t>(send(WFM_GETPAGEROWS));
        int32_t capacity = 0, count = 0;
        gridRecordListSize(&capacity, &count);
        // Stops at the list's end as well as the page's: the extra row for a new entry has no
        // record to compare.
        for (int32_t r = top; r < top + page && r < count; ++r) {
            const int32_t record = gridRecordListEntry(r);
            ASSERT_GT(record, 0) << step << " row " << r;
            // Cell 0 is not among kColumns; it holds the row's record number.
            EXPECT_EQ(value(r, 0), record) << step << " row " << r;
            EXPECT_EQ(value(r, kIdCell), dbGetNumber(slot, record, kMelId)) << step << " row " << r;
            EXPECT_EQ(cell(r, kKeyCell), tableText(record, kMelWk)) << step << " row " << r;
            EXPECT_EQ(cell(r, kClubCell), std::to_string(dbGetNumber(slot, record, kMelVwVer)))
                << step << " row " << r;
            if (binding.keyField > 0) {
                EXPECT_EQ(dbGetNumber(slot, record, kMelVwVer), binding.keyValue) << step;
            }
        }
    }

    TestFolder folder;
    int slot = -1;
    Binding binding;
    HWND dialog = nullptr;
    HWND grid = nullptr;
};

TEST_F(GridBindingDialog, TwoThousandEntriesScrollWithTheirRecords)
{
    entries(2000);
    for (int club : {0, 3}) {
        open(club ? kMelVwVer : 0, club);
        int32_t capacity = 0, count = 0;
        gridRecordListSize(&capacity, &count);
        // Club 3 has the entries with i % 7 == 2, that is 2, 9, ... 1997: (1997 - 2) / 7 + 1 =
        // 286.
        EXPECT_EQ(count, club ? 286 : 2000);
        EXPECT_EQ(send(WFM_GETROWCOUNT), count + 1);
        expectPageMatchesTable("open");
        // Row 0 is entry 2 in the club's list and entry 1 in the full one; a stored 10000 shows as
        // one second.
        EXPECT_EQ(cell(0, kTimeCell), club ? " 0:02,00" : " 0:01,00");
        for (int i = 0; i < 3; ++i)
            SendMessageA(grid, WM_VSCROLL, SB_PAGEDOWN, 0);
        expectPageMatchesTable("page down");
        // The wheel delta sits in the high word; a negative one scrolls down.
        SendMessageA(grid, WM_MOUSEWHEEL, MAKEWPARAM(0, -WHEEL_DELTA), 0);
        expectPageMatchesTable("wheel");
        SendMessageA(grid, WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, count / 2), 0);
        expectPageMatchesTable("thumb");
        SendMessageA(grid, WM_VSCROLL, SB_BOTTOM, 0);
        expectPageMatchesTable("bottom");
        SendMessageA(grid, WM_VSCROLL, SB_LINEUP, 0);
        SendMessageA(grid, WM_VSCROLL, SB_LINEUP, 0);
        expectPageMatchesTable("line up");
        // Cleared after destroying, so TearDown does not destroy the window a second time.
        DestroyWindow(dialog);
        dialog = nullptr;
    }
    // Scrolling past the empty extra row must not have stored it as a record.
    EXPECT_EQ(dbRecordCount(slot), 2000);
}

TEST_F(GridBindingDialog, ARowTypedInAClubsGridBelongsToTheClub)
{
    entries(30);
    open(kMelVwVer, 3);
    const int32_t rows = static_cast<int32_t>(send(WFM_GETROWCOUNT));
    ASSERT_EQ(rows, 6); // entries 2, 9, 16, 23, 30 and the new row
    bringToFront(dialog);
    SetFocus(grid);
    pumpWaiting(dialog);
    // Rows count from 0, so rows - 1 is the empty row at the end.
    send(WFM_SELECTROW, 0, rows - 1);
    send(WFM_STARTEDIT, kKeyCell);
    pumpWaiting(dialog);
    // Makes sure the editor is on the key cell before any key is sent.
    ASSERT_EQ(reinterpret_cast<HWND>(send(WFM_GETEDITCTRL)),
              reinterpret_cast<HWND>(send(WFM_GETCELLWND, kKeyCell)));
    // These are virtual key codes, equal to the capital letters; without Shift they type "neu".
    for (WORD key : {'N', 'E', 'U'})
        ASSERT_TRUE(pressKey(dialog, key));
    // Leaving the row stores it.
    ASSERT_TRUE(pressKey(dialog, VK_UP));
    EXPECT_EQ(send(WFM_GETCURROW), rows - 2);
    ASSERT_EQ(dbRecordCount(slot), 31);
    // Nobody typed the club: it comes from the list's key value.
    EXPECT_EQ(dbGetNumber(slot, 31, kMelVwVer), 3);
    EXPECT_EQ(tableText(31, kMelWk), "neu");
    // The list has grown too: the sixth row now names record 31.
    EXPECT_EQ(gridRecordListEntry(rows - 1), 31);
    // Leaving the old rows again rewrites them in place.
    send(WFM_SELECTROW, 0, 0);
    EXPECT_EQ(dbRecordCount(slot), 31);
}

TEST_F(GridBindingDialog, MarkedRowsTwoToFourAreDeletedAfterTheQuestion)
{
    entries(10);
    appSetDeleteMode(1);
    open(0, 0);
    bringToFront(dialog);
    pumpWaiting(dialog);
    // Right presses on the children with ids 3 and 5 mark the rows between them as well: 2 to 4
    // counted from 0, which hold records 3 to 5.
    SendMessageA(GetDlgItem(grid, 3), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 3));
    SendMessageA(GetDlgItem(grid, 5), WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(5, 3));
    std::string question;
    // Both watchers must be waiting before the button is released, because the menu and the
    // question each hold up the test until answered.
    BoxWatcher box("#32770", [&](HWND found) {
        question = messageBoxText(found);
        answerBox(found, IDYES);
    });
    // Down selects the menu's first item and Return chooses it.
    BoxWatcher menu("#32768", [](HWND found) {
        PostMessageA(found, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageA(found, WM_KEYDOWN, VK_RETURN, 0);
    });
    SendMessageA(GetDlgItem(grid, 5), WM_RBUTTONUP, 0, MAKELPARAM(5, 3));
    EXPECT_TRUE(menu.join());
    // The menu's command arrives through the queue; the question then runs
    // its own loop until the watcher answers it.
    EXPECT_TRUE(pumpUntil(dialog, [&] { return binding.deleted != -1; }));
    // Joined before question is read, since the watcher's callback fills it.
    EXPECT_TRUE(box.join());
    pumpWaiting(dialog);
    EXPECT_EQ(question, "Möchten Sie die Zeilen 3 bis 5 wirklich löschen ?");
    EXPECT_EQ(binding.deleted, 1);
    // The ids come last row first. In that order a deletion does not shift the records still to be
    // deleted.
    EXPECT_EQ(binding.keys, (std::vector<int32_t>{5, 4, 3}));
    std::vector<int32_t> ids;
    for (int32_t r = 1; r <= dbRecordCount(slot); ++r)
        ids.push_back(dbGetNumber(slot, r, kMelId));
    // The records close up: record 3 now holds id 6.
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 6, 7, 8, 9, 10}));
    // Seven records left and the row for a new entry.
    EXPECT_EQ(send(WFM_GETROWCOUNT), 8);
    expectPageMatchesTable("after the delete");
}

} // namespace
