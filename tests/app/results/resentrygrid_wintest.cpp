// Result entry's grids typed into with real keys: where a swim time starts
// when the time cell is reached by the keyboard (the mask's start at the
// minutes' units) in the result grid and in the split grid alike; a refused
// digit that moves nothing; the status letters that count only alone
// (Ctrl+A is no "A"); and the rows below the last lane, which take no
// result and keep nothing of the event shown before. Every step waits for
// what it brings about.
#include "tests/app/results/resentry_fixture.h"

#include "controls/beep.h"
#include "controls/wform.h"
#include "resources/resource.h"
#include "tests/support/gui_harness_win.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

constexpr int32_t kLanes = kEntryLanes;
constexpr int kTime = 1014;
constexpr int kInfo = 1006;
constexpr int kSplitTime = 1002;

std::string cellOf(HWND dialog, int32_t row, int id)
{
    HWND grid = GetDlgItem(dialog, IDC_RES_GRID);
    SendMessageA(grid, WFM_SETWORKROW, 0, row);
    char text[kWFormTextSize] = "";
    SendMessageA(grid, WFM_GETCELLTEXT, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(text));
    SendMessageA(grid, WFM_SETWORKROW, 0, -1);
    return text;
}

// The cell control being edited in the dialog's grid has the focus.
bool editing(HWND dialog, DWORD thread)
{
    HWND edit = reinterpret_cast<HWND>(
        SendMessageA(GetDlgItem(dialog, IDC_RES_GRID), WFM_GETEDITCTRL, 0, 0));
    return edit != nullptr && focusOfThread(thread) == edit;
}

void typeText(const char* keys)
{
    for (const char* k = keys; *k != 0; ++k)
        sendKey(static_cast<WORD>(*k == '\n' ? VK_RETURN : *k));
}

class ResultGrid : public ResultEntryMeet {
  protected:
    // Runs result entry; act drives it from a watcher thread with the
    // dialog (result entry is closed afterwards with Escape).
    void run(const std::function<void(HWND)>& act)
    {
        const DWORD thread = GetCurrentThreadId();
        BoxWatcher watcher("zivcDialog", [&](HWND) {
            HWND dialog = waitOwnedDialog(thread, nullptr);
            if (dialog == nullptr)
                return;
            bringToFront(dialog);
            if (waitFor([&] { return editing(dialog, thread); }))
                act(dialog);
            answerBox(dialog, IDCANCEL);
        });
        EXPECT_EQ(cmdDispatch(nullptr, IDD_RESULT_ENTRY, 0), 1);
        EXPECT_TRUE(watcher.join());
    }
};

// The editing control's text.
std::string editText(HWND dialog)
{
    HWND grid = GetDlgItem(dialog, IDC_RES_GRID);
    return windowText(reinterpret_cast<HWND>(SendMessageA(grid, WFM_GETEDITCTRL, 0, 0)));
}

// A real left click at a point of a window's client area.
void clickAt(HWND window, POINT point)
{
    ClientToScreen(window, &point);
    const int w = GetSystemMetrics(SM_CXSCREEN) - 1;
    const int h = GetSystemMetrics(SM_CYSCREEN) - 1;
    INPUT input[2] = {};
    for (INPUT& i : input) {
        i.type = INPUT_MOUSE;
        i.mi.dx = MulDiv(point.x, 65535, w);
        i.mi.dy = MulDiv(point.y, 65535, h);
    }
    input[0].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTDOWN;
    input[1].mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | MOUSEEVENTF_LEFTUP;
    SendInput(2, input, sizeof(INPUT));
}

// A time cell reached by the keyboard starts at the minutes' units, in the
// result grid as in the split grid of F7: "10210" is 1:02,10 in both.
TEST_F(ResultGrid, BothGridsStartATimeAtTheMinutesUnits)
{
    const DWORD thread = GetCurrentThreadId();
    std::string result, split;
    run([&](HWND dialog) {
        typeText("10210\n");
        waitFor([&] { return !cellOf(dialog, 1, kTime).empty(); });
        result = cellOf(dialog, 1, kTime);
        sendKey(VK_F7);
        HWND splits = waitOwnedDialog(thread, dialog);
        if (splits == nullptr)
            return;
        HWND grid = GetDlgItem(splits, IDC_RES_GRID);
        const auto splitTime = [grid] {
            SendMessageA(grid, WFM_SETWORKROW, 0, 0);
            char text[kWFormTextSize] = "";
            SendMessageA(grid, WFM_GETCELLTEXT, kSplitTime, reinterpret_cast<LPARAM>(text));
            return std::string(text);
        };
        if (waitFor([&] { return editing(splits, thread); })) {
            typeText("10210\n");
            waitFor([&] { return !splitTime().empty(); });
        }
        split = splitTime();
        answerBox(splits, IDCANCEL);
    });
    EXPECT_EQ(result, " 1:02,10");
    EXPECT_EQ(split, " 1:02,10");
}

// A digit the mask refuses (7 as the tens of the seconds) is swallowed with
// a beep and takes no position: the next digit goes where it would have.
TEST_F(ResultGrid, ARefusedDigitBeepsAndTakesNoPosition)
{
    int beeps = 0;
    std::string afterRefusal, time;
    run([&](HWND dialog) {
        typeText("1");
        waitFor([&] { return editText(dialog) == " 1:  ,  "; });
        const int before = ctlBeepCount();
        typeText("7");
        waitFor([&] { return ctlBeepCount() > before; });
        beeps = ctlBeepCount() - before;
        afterRefusal = editText(dialog);
        typeText("3051\n");
        waitFor([&] { return !cellOf(dialog, 1, kTime).empty(); });
        time = cellOf(dialog, 1, kTime);
    });
    EXPECT_EQ(beeps, 1);
    EXPECT_EQ(afterRefusal, " 1:  ,  ");
    EXPECT_EQ(time, " 1:30,51");
}

// The status letters count alone: Ctrl+A leaves the lane as it is, the
// plain A that follows marks it "ab" (once Ctrl+A toggled it as well, and
// the A took the mark off again).
TEST_F(ResultGrid, CtrlAIsNoStatusCommand)
{
    std::string info;
    run([&](HWND dialog) {
        sendKey('A', KEY_CTRL);
        sendKey('A');
        waitFor([&] { return cellOf(dialog, 1, kInfo).rfind("ab", 0) == 0; });
        info = cellOf(dialog, 1, kInfo);
    });
    EXPECT_EQ(info.substr(0, 2), "ab") << info;
    EXPECT_EQ(tableNumber(TBL_WR, 3, RES_TYPE, "1"), 3);
}

// The rows below the last lane take no result: a click on the time cell
// of such a row starts no edit there, and the digits typed next reach the
// lane being edited.
TEST_F(ResultGrid, RowsBelowTheLastLaneTakeNoResult)
{
    int32_t rows = 0;
    std::string lane, below;
    run([&](HWND dialog) {
        HWND grid = GetDlgItem(dialog, IDC_RES_GRID);
        HWND edit = reinterpret_cast<HWND>(SendMessageA(grid, WFM_GETEDITCTRL, 0, 0));
        HWND empty = GetDlgItem(grid, kLanes + 2);
        if (empty == nullptr)
            return;
        RECT cell;
        GetWindowRect(edit, &cell);
        MapWindowPoints(nullptr, empty, reinterpret_cast<POINT*>(&cell), 2);
        RECT row;
        GetClientRect(empty, &row);
        clickAt(empty, {(cell.left + cell.right) / 2, (row.top + row.bottom) / 2});
        typeText("10210\n");
        waitFor([&] { return !cellOf(dialog, 1, kTime).empty(); });
        lane = cellOf(dialog, 1, kTime);
        char text[kWFormTextSize] = "";
        SendMessageA(empty, WFM_GETCELLTEXT, kTime, reinterpret_cast<LPARAM>(text));
        below = text;
        rows = static_cast<int32_t>(SendMessageA(grid, WFM_GETROWCOUNT, 0, 0));
    });
    EXPECT_EQ(lane, " 1:02,10");
    EXPECT_EQ(below.find_first_of("0123456789"), std::string::npos) << below;
    EXPECT_EQ(rows, kLanes);
}

// The rows below the last lane are cleared when an event with fewer rows
// follows: after an event with double occupancy (eight rows) the next
// event's four lanes once left the other event's swimmers on the rows
// below them.
TEST_F(ResultGrid, RowsBelowTheLastLaneAreCleared)
{
    ASSERT_NO_FATAL_FAILURE(writeFreestyleEvents(2, 1));
    writeNumberRows(TBL_WKDEF, nullptr, {{{WK_DOUBLE, 2}}});
    std::vector<NumberRow> heat = {{{RES_HEAT, 1}, {RES_LANE, 0}}};
    for (int32_t lane = 1; lane <= 2 * kLanes; ++lane)
        heat.push_back({{RES_HEAT, 1},
                        {RES_LANE, lane},
                        {RES_ID, lane},
                        {RES_CLUB, 1},
                        {RES_PERSON, 1 + lane % 3}});
    writeNumberRows(TBL_WR, "2", std::vector<NumberRow>(heat.begin(), heat.begin() + kLanes + 1));
    writeNumberRows(TBL_WR, "1", heat);
    evlRelease();
    std::vector<std::string> below;
    int32_t rows = 0;
    run([&](HWND dialog) {
        HWND grid = GetDlgItem(dialog, IDC_RES_GRID);
        if (!waitFor([&] { return SendMessageA(grid, WFM_GETROWCOUNT, 0, 0) == 2 * kLanes; }))
            return;
        sendKey(VK_F4);
        waitFor([&] { return SendMessageA(grid, WFM_GETROWCOUNT, 0, 0) == kLanes; });
        waitFor([&] { return editing(dialog, GetWindowThreadProcessId(dialog, nullptr)); });
        rows = static_cast<int32_t>(SendMessageA(grid, WFM_GETROWCOUNT, 0, 0));
        for (int window = kLanes + 1; window <= 2 * kLanes; ++window) {
            char text[kWFormTextSize] = "";
            SendMessageA(GetDlgItem(grid, window), WFM_GETCELLTEXT, 1012,
                         reinterpret_cast<LPARAM>(text));
            below.push_back(text);
        }
    });
    EXPECT_EQ(rows, kLanes);
    EXPECT_EQ(below, std::vector<std::string>(kLanes, ""));
}

} // namespace
