// The directory chooser: a modal dialog (template 1201) in which the user
// picks a folder from a tree of drives and folders drawn in an owner-drawn
// list box. Callers: the shell (new meet, load meet, restore archive), the
// timing systems and the exchange, through fileDialogChooseFolder
// (base/seams/filedialog.h) or ctlChooseDirectory directly.
//
// Every list item is one drive or folder. Its text is a drive's root ("C:\",
// for removable and fixed drives followed by " [ label ]") or a folder's
// full path; its item data holds the level (bits 0-7: 1 for drives, the
// parent's level + 1 for folders) and the DIRF_* bits below. The children of
// an item follow it directly in name order.
//
// The chooser changes the process's current folder while it lists folders
// and puts it back before it returns.
#pragma once

#include <windows.h>

#include <cstdint>

enum : uint32_t {
    DIRF_LEVEL = 0xFF,
    DIRF_HIDDEN = 0x8000000,    // hidden or system folder
    DIRF_LAST = 0x10000000,     // last child of its parent, or the last drive
    DIRF_CHILDREN = 0x20000000, // a drive, or a folder with a sub-folder that is not hidden
    DIRF_EXPANDED = 0x40000000, // its children are in the list
};

// What the dialog works on (kept in its DWLP_USER slot).
struct ChooserRecord {
    int32_t showHidden; // 0 at start
    char folder[260];   // in: the start folder; out: the chosen folder
};

// Runs the chooser from start (null or empty: the current folder). 1 when the
// user chose a folder, which result receives (size bytes, cut to size - 1);
// 0 otherwise, with result emptied. result may be start itself.
int ctlChooseDirectory(const char* start, char* result, int size);

// Rebuilds the tree for the path (absolute, or relative to the current
// folder of its drive) and selects the path's item when it has one. 1.
int ctlDirShow(HWND dialog, const char* path);
// An empty list: lists the drives and opens every folder along the path;
// answers the item of the path itself, else the last expansion's answer.
// A list with items: expands the item that the path (item text + "\*")
// names. -1 when there is nothing to select.
int ctlDirFill(HWND list, const char* path, int expand);
// Expands the parent of the last element of path's first `length`
// characters and answers the index of that element's item, -1 when there is
// none (or the parent is missing, has no children, is already expanded or
// cannot be read). startWalk: silent on an unreadable parent; otherwise the
// user may retry.
int ctlDirExpand(HWND list, const char* path, int length, int startWalk);
// Expands a collapsed item that has children, collapses an expanded one. 0.
int ctlDirToggle(HWND list, int item);
// Draws one item (WM_DRAWITEM of the tree). 1.
int ctlDirDrawItem(HWND dialog, const DRAWITEMSTRUCT* draw);
// Draws the tree lines and the plus/minus box of an item in system colour
// colourIndex; answers the x offset of its text.
int ctlDirDrawTreeLines(HWND list, int item, HDC dc, const RECT* rect, int colourIndex, int hidden);
// The dialog procedure of template 1201; lParam of WM_INITDIALOG is the
// ChooserRecord.
INT_PTR CALLBACK dlgChooseDirectoryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
