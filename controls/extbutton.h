// The drop-down list button zivcExtButton and the parent-subclass registry
// it needs. zivcExtButton is a superclass of the system "combobox": always a
// drop-down list, owner-drawn, whose items are TAB-separated rows shown in
// aligned columns in the open list while the closed field shows one column.
// Typing a letter selects the only item that begins with it, or opens the
// list with the other items greyed. Dialogs fill it with the CB_* messages;
// the XBM_* messages below select and read items by their item data. The
// control keeps its data in GWLP_USERDATA: dialog code must not use that
// slot on these controls.
//
// The closed field of an owner-drawn combo box is drawn by its parent, so
// the control registers with CParentSubclassRegistry, which subclasses a
// parent once however many registered children it has and offers every
// message of the parent to the children's callbacks before the parent's own
// procedure.
#pragma once

#include <windows.h>

constexpr char kZivcExtButton[] = "zivcExtButton";

// Messages of zivcExtButton; all other messages are those of a drop-down
// list combo box.
enum : UINT {
    XBM_SETDISPLAYCOLUMN = WM_USER + 100, // wparam column shown in the closed field (0-based)
    XBM_SETITEMHEIGHT = WM_USER + 101,    // wparam cell mode (non-zero on), lparam item height
    XBM_ADDITEM = WM_USER + 102,          // wparam item data, lparam text; the index
    XBM_SELECTBYDATA = WM_USER + 103,     // lparam item data; the index, -1 (selection cleared)
    XBM_GETSELDATA = WM_USER + 104,       // item data of the selection, -1 when none
    // wparam item data, lparam buffer or 0: with a buffer the item's first
    // column is copied (the buffer must hold the whole item text) and its
    // length returned; without one the length of the whole item text; -1
    // (and an empty buffer) when no item has that data.
    XBM_GETTEXTBYDATA = WM_USER + 105,
};

// Registers zivcExtButton from the attributes of the system "combobox"
// class (flag 1; 1 also when it is registered already), or unregisters it
// (flag 0; 0 when it was not registered). 0 when the system class cannot be
// queried or registration fails.
int ctlRegisterExtButton(HINSTANCE instance, int flag);
LRESULT CALLBACK zivcExtButtonWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Posts WM_NEXTDLGCTL(previous ? 1 : 0, 0) to the control's parent.
void ctlPostNextDlgCtl(HWND control, int previous);
// The keys that move between the cells of a grid row: Tab (back with
// Shift), Page Up and Page Down, Home and Left, End and Right (without
// Alt), and Up and Down, which post WM_NEXTDLGCTL with wparam 0 and the key
// in the high word of lparam (the row moves to the row above or below).
// Whether the key is one of them; with act set the focus step is posted.
bool ctlCellMoveKey(HWND control, WPARAM key, bool act);

// The callback of a registered child: non-zero means the child handled the
// parent's message and the value is its result.
using ParentSubclassCallback = LRESULT (*)(HWND child, HWND parent, UINT message, WPARAM wParam,
                                           LPARAM lParam);

// One row of the registry: a child's registration with its callback, or
// (child null) the parent's own row with its previous window procedure.
struct ParentSubclassEntry {
    HWND parent;
    HWND child;
    ParentSubclassCallback callback; // child rows
    WNDPROC previous;                // the parent's row
};

// The process-wide registry of subclassed parents. Rows are sorted by
// parent and within a parent by child (the parent's own row first), both as
// whole numbers; the array grows in steps of 16 rows and is freed with the
// last row. Guarded by a critical section; callbacks and the parents'
// previous procedures run outside it on a copy of the rows. UI thread.
class CParentSubclassRegistry {
  public:
    static CParentSubclassRegistry& Instance();

    // Registers a child of a parent with its callback; the parent is
    // subclassed with its first child. 1 when a row was added; 0 for a null
    // child, a child without parent, one registered already, or when the
    // array cannot grow.
    int Add(HWND child, ParentSubclassCallback callback);
    // Removes a child's row (found under any parent); the parent gets its
    // previous procedure back with its last child. Whether a row went.
    bool Remove(HWND child);
    // Offers a parent's message to its children (the last first), then to
    // its previous procedure. 0 for an unknown parent or when the copy of
    // the rows cannot be made (the message is dropped).
    LRESULT Dispatch(HWND parent, UINT message, WPARAM wParam, LPARAM lParam);

    // The row of a child of a parent (child null: the parent's row); -1.
    int Find(HWND parent, HWND child) const;
    // Where such a row keeps the order.
    int FindInsertPos(HWND parent, HWND child) const;
    // Room for count rows: (count rounded down to 16) + 16; false, keeping
    // the old array, when memory runs out.
    bool Reserve(int count);

    // Rows in use.
    int Count() const { return count_; }

    ~CParentSubclassRegistry();
    CParentSubclassRegistry(const CParentSubclassRegistry&) = delete;
    CParentSubclassRegistry& operator=(const CParentSubclassRegistry&) = delete;

  private:
    CParentSubclassRegistry();
    void insertAt(int index, const ParentSubclassEntry& row);
    void removeAt(int index);

    mutable CRITICAL_SECTION lock_;
    int capacity_ = 0;
    int count_ = 0;
    ParentSubclassEntry* rows_ = nullptr;
};

// The window procedure installed on a subclassed parent.
LRESULT CALLBACK ctlParentSubclassProc(HWND parent, UINT message, WPARAM wParam, LPARAM lParam);
