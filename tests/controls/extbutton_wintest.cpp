// The drop-down list button in real dialogs: one column in the closed
// field and aligned columns with separator lines in the open list,
// type-ahead that opens the list with the other items greyed, selection by
// item data, the keys of cell mode and Enter on a closed field; and the
// parent-subclass registry: one subclass per parent, removed with the last
// child, and the order in which children see their parent's messages.
#include "controls/extbutton.h"
#include "controls/toolkit.h"
#include "tests/controls/seen_dialog.h"
#include "tests/controls/toolkit_env.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

constexpr int kChoice = 50;
// No combo box kind or owner-draw bit is given here. The first test finds CBS_DROPDOWNLIST,
// CBS_OWNERDRAWFIXED and CBS_HASSTRINGS on the window all the same, so the control has to add them
// itself.
constexpr DWORD kChoiceStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL;

// The OK button has two uses: it takes the focus away from the list button before the closed field
// is looked at, and as the default button it receives Enter.
DialogTemplate choiceDialog()
{
    DialogTemplate t(kZivcDialog, "Auswahl", 10, 10, 200, 120);
    t.add(kZivcExtButton, "", kChoice, 5, 5, 150, 80, kChoiceStyle);
    t.add("button", "OK", IDOK, 5, 100, 50, 14,
          WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON);
    return t;
}

void addItems(HWND choice, std::initializer_list<const char*> items)
{
    for (const char* item : items)
        SendMessageA(choice, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(item));
}

// Without a font the text is measured in whatever font the device context comes with. The column
// stop is computed that way, while the visible text is measured in the control's own font.
int textWidth(HWND window, HFONT font, const char* text)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
    SIZE size = {};
    GetTextExtentPoint32A(dc, text, lstrlenA(text), &size);
    // The context goes back with the font it came with, so the control's font is not left selected
    // in it.
    if (old)
        SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

HFONT fontOf(HWND window)
{
    return reinterpret_cast<HFONT>(SendMessageA(window, WM_GETFONT, 0, 0));
}

// GetComboBoxInfo needs cbSize set beforehand. As the structure starts zeroed, a failed call gives
// a null list window.
HWND listOf(HWND choice)
{
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    GetComboBoxInfo(choice, &info);
    return info.hwndList;
}

RECT itemRect(HWND list, int index)
{
    RECT r = {};
    SendMessageA(list, LB_GETITEMRECT, index, reinterpret_cast<LPARAM>(&r));
    return r;
}

bool dropped(HWND choice)
{
    return SendMessageA(choice, CB_GETDROPPEDSTATE, 0, 0) != 0;
}

// The pixel checks take this colour as the sign of an item drawn normally, as opposed to a greyed
// one.
const COLORREF kBlack = RGB(0, 0, 0);

TEST(ZivcExtButton, OneColumnClosedAlignedColumnsOpen)
{
    SeenCommands seen;
    SeenDialog d(choiceDialog(), &seen);
    HWND choice = d.item(kChoice);
    ASSERT_NE(choice, nullptr);
    const LONG style = GetWindowLongA(choice, GWL_STYLE);
    // The low two bits hold the kind as a number from 1 to 3, so they are compared as a whole: a
    // plain CBS_DROPDOWN (2) would also be non-zero.
    EXPECT_EQ(style & 3, CBS_DROPDOWNLIST);
    EXPECT_TRUE(style & CBS_OWNERDRAWFIXED);
    EXPECT_TRUE(style & CBS_HASSTRINGS);

    addItems(choice, {"Berlin\tBE", "Bonn\tNW"});
    SendMessageA(choice, CB_SETCURSEL, 0, 0);
    // With the focus elsewhere the field is not drawn as focused, where highlight colours could
    // replace the black text.
    d.focus(d.item(IDOK));

    // The closed field shows the first column of the selection only.
    COMBOBOXINFO info = {};
    info.cbSize = sizeof info;
    ASSERT_TRUE(GetComboBoxInfo(choice, &info));
    const RECT field = info.rcItem;
    const int berlin = textWidth(choice, fontOf(choice), "Berlin");
    EXPECT_TRUE(anyPixel(choice, {field.left + 2, field.top, field.left + 2 + berlin, field.bottom},
                         kBlack));
    // The 3 pixels are slack for the edge of the last letter. From there to the right border a
    // second column would show up as black.
    EXPECT_FALSE(anyPixel(
        choice, {field.left + 2 + berlin + 3, field.top, field.right, field.bottom}, kBlack));
    // Another display column.
    SendMessageA(choice, XBM_SETDISPLAYCOLUMN, 1, 0);
    // Columns count from 0, so 1 is the part behind the tab, "BE". The selection itself stays on
    // item 0.
    const int be = textWidth(choice, fontOf(choice), "BE");
    EXPECT_TRUE(
        anyPixel(choice, {field.left + 2, field.top, field.left + 2 + be, field.bottom}, kBlack));
    EXPECT_FALSE(
        anyPixel(choice, {field.left + 2 + be + 3, field.top, field.right, field.bottom}, kBlack));

    // The open list: the second column starts at the first stop (measured
    // in the window's default font), a light grey line 4 pixels before it.
    SendMessageA(choice, CB_SHOWDROPDOWN, TRUE, 0);
    // The list must have handled its paint messages before its pixels are read.
    pumpWaiting(d.get());
    HWND list = listOf(choice);
    ASSERT_TRUE(IsWindowVisible(list));
    // The stop is the widest first column plus 8. If "Berlin" were 40 wide and "Bonn" 33, the stop
    // would be 48; counted from the item's left edge, the line is then at 2 + 48 - 4 = 46 and the
    // second column starts at 50.
    const int stop =
        std::max(textWidth(choice, nullptr, "Berlin"), textWidth(choice, nullptr, "Bonn")) + 8;
    const RECT bonn = itemRect(list, 1);
    EXPECT_EQ(pixelAt(list, bonn.left + 2 + stop - 4, (bonn.top + bonn.bottom) / 2),
              RGB(0xC0, 0xC0, 0xC0));
    const int nw = textWidth(choice, fontOf(choice), "NW");
    EXPECT_TRUE(anyPixel(
        list, {bonn.left + 2 + stop, bonn.top, bonn.left + 2 + stop + nw, bonn.bottom}, kBlack));
    // The gap between line and text stays free of black, so the first column does not run into the
    // second.
    EXPECT_FALSE(anyPixel(
        list, {bonn.left + 2 + stop - 3, bonn.top, bonn.left + 2 + stop - 1, bonn.bottom}, kBlack));
    SendMessageA(choice, CB_SHOWDROPDOWN, FALSE, 0);
}

TEST(ZivcExtButton, TypeAheadOpensTheListWithTheOthersGrey)
{
    SeenCommands seen;
    SeenDialog d(choiceDialog(), &seen);
    HWND choice = d.item(kChoice);
    addItems(choice, {"Berlin", "Bonn", "Aachen"});
    d.focus(choice);

    ASSERT_TRUE(pressKey(d.get(), 'B'));
    // The list may open only after the key press has been handled, hence the wait instead of an
    // immediate check.
    ASSERT_TRUE(pumpUntil(d.get(), [&] { return dropped(choice); }));
    // The combo box selected the next item beginning with 'b'.
    const LRESULT selected = SendMessageA(choice, CB_GETCURSEL, 0, 0);
    // "Berlin" and "Bonn" both match, and the test accepts either.
    ASSERT_TRUE(selected == 0 || selected == 1);
    HWND list = listOf(choice);
    const COLORREF grey = GetSysColor(COLOR_GRAYTEXT);
    EXPECT_TRUE(anyPixel(list, itemRect(list, 2), grey));
    EXPECT_FALSE(anyPixel(list, itemRect(list, 2), kBlack));
    // 1 - selected is the other match: 0 gives 1 and 1 gives 0. It must stay black, since only
    // items that do not match are greyed.
    EXPECT_TRUE(anyPixel(list, itemRect(list, 1 - static_cast<int>(selected)), kBlack));

    // Closing ends the type-ahead; the dialog never sees the close-up.
    SendMessageA(choice, CB_SHOWDROPDOWN, FALSE, 0);
    pumpWaiting(d.get());
    EXPECT_EQ(std::count(seen.codes.begin(), seen.codes.end(), CBN_CLOSEUP), 0);
    SendMessageA(choice, CB_SHOWDROPDOWN, TRUE, 0);
    pumpWaiting(d.get());
    // The list window lives as long as the combo box, so the handle from the first opening still
    // holds. "Aachen" in black shows that the greying did not survive the closing.
    EXPECT_TRUE(anyPixel(list, itemRect(list, 2), kBlack));
    SendMessageA(choice, CB_SHOWDROPDOWN, FALSE, 0);
    pumpWaiting(d.get());

    // The only item beginning with 'a' is selected; the list stays closed.
    ASSERT_TRUE(pressKey(d.get(), 'A'));
    EXPECT_EQ(SendMessageA(choice, CB_GETCURSEL, 0, 0), 2);
    EXPECT_FALSE(dropped(choice));
}

TEST(ZivcExtButton, SelectAndReadByItemData)
{
    SeenCommands seen;
    SeenDialog d(choiceDialog(), &seen);
    HWND choice = d.item(kChoice);
    EXPECT_EQ(SendMessageA(choice, XBM_ADDITEM, 10, reinterpret_cast<LPARAM>("Berlin\tBE")), 0);
    EXPECT_EQ(SendMessageA(choice, XBM_ADDITEM, 20, reinterpret_cast<LPARAM>("Bonn\tNW")), 1);
    // -1 means no selection, so an item whose data is -1 could not be told apart from that.
    EXPECT_EQ(SendMessageA(choice, XBM_GETSELDATA, 0, 0), -1);

    // The data to look for goes in lParam here, but in wParam for XBM_GETTEXTBYDATA. The answer is
    // the item's index, not its data.
    EXPECT_EQ(SendMessageA(choice, XBM_SELECTBYDATA, 0, 20), 1);
    EXPECT_EQ(SendMessageA(choice, CB_GETCURSEL, 0, 0), 1);
    EXPECT_EQ(SendMessageA(choice, XBM_GETSELDATA, 0, 0), 20);

    char text[64] = "alt";
    // With a buffer the answer is the length of the first column alone, 4 for "Bonn". The message
    // carries no buffer size, so the caller must provide enough room.
    EXPECT_EQ(SendMessageA(choice, XBM_GETTEXTBYDATA, 20, reinterpret_cast<LPARAM>(text)), 4);
    EXPECT_STREQ(text, "Bonn");
    // Without a buffer the whole item is counted, tab included: 6 + 1 + 2 = 9.
    EXPECT_EQ(SendMessageA(choice, XBM_GETTEXTBYDATA, 10, 0), 9); // the whole item

    // Unknown data clears the selection.
    EXPECT_EQ(SendMessageA(choice, XBM_SELECTBYDATA, 0, 99), -1);
    EXPECT_EQ(SendMessageA(choice, CB_GETCURSEL, 0, 0), CB_ERR);
    EXPECT_EQ(SendMessageA(choice, XBM_GETSELDATA, 0, 0), -1);
    // The buffer still holds "Bonn" at this point, so the empty string below shows that a failed
    // search clears it.
    EXPECT_EQ(SendMessageA(choice, XBM_GETTEXTBYDATA, 99, reinterpret_cast<LPARAM>(text)), -1);
    EXPECT_STREQ(text, "");
}

TEST(ZivcExtButton, CellModeKeys)
{
    SeenCommands seen;
    SeenDialog d(choiceDialog(), &seen);
    HWND choice = d.item(kChoice);
    addItems(choice, {"Berlin", "Bonn", "Aachen"});
    SendMessageA(choice, CB_SETCURSEL, 0, 0);
    // This message is the only step that sets this control apart from those in the other tests;
    // the cell-mode keys below depend on it.
    SendMessageA(choice, XBM_SETITEMHEIGHT, 1, 8);

    // Closed: Down goes to the grid row with the key in the high word.
    SendMessageA(choice, WM_KEYDOWN, VK_DOWN, 0);
    pumpWaiting(d.get());
    // A hard stop, because the next line reads the first entry.
    ASSERT_EQ(seen.moves.size(), 1u);
    // The low word is 0 and VK_DOWN is 0x28, so the expected value is 0x280000.
    EXPECT_EQ(seen.moves[0], 0u | (static_cast<WPARAM>(VK_DOWN) << 16));
    EXPECT_EQ(SendMessageA(choice, CB_GETCURSEL, 0, 0), 0);

    // Open: Down moves the selection.
    SendMessageA(choice, CB_SHOWDROPDOWN, TRUE, 0);
    pumpWaiting(d.get());
    // Drops the move recorded while the list was closed, so that the check below sees only what
    // this key press causes.
    seen.clear();
    SendMessageA(choice, WM_KEYDOWN, VK_DOWN, 0);
    pumpWaiting(d.get());
    EXPECT_TRUE(seen.moves.empty());
    EXPECT_EQ(SendMessageA(choice, CB_GETCURSEL, 0, 0), 1);
    SendMessageA(choice, CB_SHOWDROPDOWN, FALSE, 0);
    pumpWaiting(d.get());

    // Closed: Backspace clears the selection; Enter moves to the next cell.
    SendMessageA(choice, WM_KEYDOWN, VK_BACK, 0);
    EXPECT_EQ(SendMessageA(choice, CB_GETCURSEL, 0, 0), CB_ERR);
    seen.clear();
    // Enter is sent as a character straight to the control. Passed through the dialog's key
    // handling it could press the default button instead.
    SendMessageA(choice, WM_CHAR, VK_RETURN, 0);
    pumpWaiting(d.get());
    EXPECT_EQ(seen.moves.size(), 1u);
}

TEST(ZivcExtButton, EnterOnAClosedFieldReachesTheDefaultButton)
{
    SeenCommands seen;
    SeenDialog d(choiceDialog(), &seen);
    HWND choice = d.item(kChoice);
    addItems(choice, {"Berlin", "Bonn"});
    d.focus(choice);
    // pressKey is given the dialog, so Enter takes the route of a real key press, on which the
    // default button can be reached.
    ASSERT_TRUE(pressKey(d.get(), VK_RETURN));
    EXPECT_EQ(std::count(seen.ids.begin(), seen.ids.end(), IDOK), 1);

    // With the list open Enter only closes it.
    seen.clear();
    SendMessageA(choice, CB_SHOWDROPDOWN, TRUE, 0);
    pumpWaiting(d.get());
    ASSERT_TRUE(pressKey(d.get(), VK_RETURN));
    EXPECT_FALSE(dropped(choice));
    EXPECT_EQ(std::count(seen.ids.begin(), seen.ids.end(), IDOK), 0);
}

TEST(ZivcExtButton, RegisteredByTheToolkitAndOnlyOnce)
{
    const HINSTANCE instance = GetModuleHandleA(nullptr);
    WNDCLASSEXA wc = {};
    wc.cbSize = sizeof wc;
    // Window class names ignore case, so these spellings find the registered classes.
    for (const char* name : {"zivcextbutton", "ZIVCPSHEET", "zivcTextWithButton"})
        EXPECT_TRUE(GetClassInfoExA(instance, name, &wc)) << name;
    // The second argument chooses the action: 1 registers, 0 unregisters. Registering a class that
    // is already present still reports success.
    EXPECT_EQ(ctlRegisterExtButton(instance, 1), 1); // present already
    // Windows refuses to unregister a class while a window of it exists, so every list button of
    // the earlier tests must be gone by now.
    EXPECT_EQ(ctlRegisterExtButton(instance, 0), 1);
    EXPECT_FALSE(GetClassInfoExA(instance, kZivcExtButton, &wc));
    EXPECT_EQ(ctlRegisterExtButton(instance, 0), 0);
    // The class has to be put back, because the tests below create list buttons in the same
    // process.
    EXPECT_EQ(ctlRegisterExtButton(instance, 1), 1);
    EXPECT_TRUE(GetClassInfoExA(instance, kZivcExtButton, &wc));
}

// For a child window the menu parameter carries the control id. Creating the control is enough to
// register it with its parent; the callers do not call Add for it.
HWND addChoice(HWND parent, int id)
{
    return CreateWindowExA(0, kZivcExtButton, "", kChoiceStyle, 0, 0, 100, 100, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                           GetModuleHandleA(nullptr), nullptr);
}

LONG_PTR procOf(HWND window)
{
    return GetWindowLongPtrA(window, GWLP_WNDPROC);
}

TEST(ParentSubclass, OneSubclassPerParentRemovedWithTheLastChild)
{
    SeenCommands seen;
    DialogTemplate t(kZivcDialog, "Leer", 10, 10, 200, 100);
    SeenDialog first(t, &seen);
    SeenDialog second(t, &seen);
    const LONG_PTR original = procOf(first.get());
    const LONG_PTR subclass = reinterpret_cast<LONG_PTR>(ctlParentSubclassProc);
    CParentSubclassRegistry& registry = CParentSubclassRegistry::Instance();
    // Counts are compared with this starting value, so rows that already exist do not matter.
    const int rows = registry.Count();

    HWND a = addChoice(first.get(), 60);
    HWND b = addChoice(first.get(), 61);
    HWND c = addChoice(second.get(), 62);
    EXPECT_EQ(procOf(first.get()), subclass);
    EXPECT_EQ(procOf(second.get()), subclass);
    // Two parents with a row of their own each, plus three children, make five.
    EXPECT_EQ(registry.Count(), rows + 5);
    const int own = registry.Find(first.get(), nullptr);
    ASSERT_GE(own, 0);
    // The system promises no order for new handles, so min and max decide which child comes first
    // behind the parent's own row.
    EXPECT_EQ(registry.Find(first.get(), std::min(a, b)), own + 1); // sorted by handle
    EXPECT_EQ(registry.Find(first.get(), std::max(a, b)), own + 2);
    EXPECT_GE(registry.Find(second.get(), c), 0);
    // A row is found by parent and child together; a child of the other dialog does not match.
    EXPECT_EQ(registry.Find(second.get(), a), -1);

    // Registered once; no parent, no registration.
    EXPECT_EQ(registry.Add(a, nullptr), 0);
    EXPECT_EQ(registry.Add(nullptr, nullptr), 0);
    EXPECT_EQ(registry.Add(first.get(), nullptr), 0);
    // Remove expects a registered child. The dialog has a row as a parent, but that row cannot be
    // taken out this way.
    EXPECT_FALSE(registry.Remove(first.get()));

    // Destroying the control is enough: its row goes without a call to Remove, and the parent
    // stays subclassed because b is left.
    DestroyWindow(a);
    EXPECT_EQ(procOf(first.get()), subclass);
    EXPECT_EQ(registry.Count(), rows + 4);
    DestroyWindow(b);
    // With the last child the parent's own row goes too, and the window procedure from before the
    // first child is back.
    EXPECT_EQ(procOf(first.get()), original);
    EXPECT_EQ(registry.Find(first.get(), nullptr), -1);
    EXPECT_EQ(procOf(second.get()), subclass); // the other dialog keeps its own
    DestroyWindow(c);
    EXPECT_EQ(procOf(second.get()), original);
    EXPECT_EQ(registry.Count(), rows);
}

// The hook is a plain function without a context argument, so its record and the child chosen to
// answer are kept in globals.
std::vector<HWND> g_offered;
HWND g_handler;

// Returning 0 passes the message on to the next child and finally to the parent; any other value
// ends the round and becomes the sender's result.
LRESULT recordingHook(HWND child, HWND, UINT message, WPARAM, LPARAM)
{
    // The hook is offered the parent's other messages as well; recording those would spoil the
    // comparison of the order.
    if (message != WM_USER + 300)
        return 0;
    g_offered.push_back(child);
    return child == g_handler ? 77 : 0;
}

TEST(ParentSubclass, ChildrenSeeTheMessageBeforeTheParentLastRowFirst)
{
    SeenCommands seen;
    DialogTemplate t(kZivcDialog, "Leer", 10, 10, 200, 100);
    SeenDialog d(t, &seen);
    HWND s1 = CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 10, 10, d.get(), nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    HWND s2 = CreateWindowExA(0, "static", "", WS_CHILD, 0, 0, 10, 10, d.get(), nullptr,
                              GetModuleHandleA(nullptr), nullptr);
    CParentSubclassRegistry& registry = CParentSubclassRegistry::Instance();
    // A static control does not register itself, so it is added by hand together with its hook.
    ASSERT_EQ(registry.Add(s1, recordingHook), 1);
    ASSERT_EQ(registry.Add(s2, recordingHook), 1);

    g_offered.clear();
    g_handler = nullptr;
    EXPECT_EQ(SendMessageA(d.get(), WM_USER + 300, 0, 0), 0); // the dialog's own answer
    // Rows are sorted by handle and walked from the end: with handles 0x20 and 0x30, 0x30 is asked
    // first.
    EXPECT_EQ(g_offered, (std::vector<HWND>{std::max(s1, s2), std::min(s1, s2)}));

    g_offered.clear();
    g_handler = std::max(s1, s2);
    EXPECT_EQ(SendMessageA(d.get(), WM_USER + 300, 0, 0), 77);
    // The child asked first answers, so the second one is not asked at all.
    EXPECT_EQ(g_offered, (std::vector<HWND>{g_handler}));

    EXPECT_TRUE(registry.Remove(s1));
    EXPECT_TRUE(registry.Remove(s2));
    // The row is already gone, so a second removal reports false.
    EXPECT_FALSE(registry.Remove(s2));
}

} // namespace
