// The directory chooser dialog (template 1201): the tree of drives and
// folders in an owner-drawn list box, expanded along the start folder,
// opened and closed by double-click, Left and Right or a click on an item's
// plus/minus box; hidden folders on request; the Retry/Cancel box for a
// drive or folder that cannot be read. See controls/dirchooser.h.
#include "controls/dirchooser.h"

#include "base/files/files.h"
#include "base/text/text.h"
#include "controls/toolkit.h"
#include "resources/resource.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The dialog posts itself a click in the tree: wparam the item, lparam the
// click point in list coordinates.
constexpr UINT kTreeClick = WM_USER + 32;
// Window property that holds the list box's former procedure. WM_INITDIALOG sets it, treeProc
// reads it on every message and removes it at WM_NCDESTROY.
constexpr char kOldProcProp[] = "zivcDirTreeProc";

// COLORREF keeps blue in the high byte: 0x80FFFF is red FF, green FF, blue 80.
constexpr COLORREF kBoxColour = 0x80FFFF;     // light yellow
constexpr COLORREF kHiddenBoxColour = 0x40FF; // orange

// The index must be valid: a failed query answers LB_ERR (-1), which would read here as every
// DIRF_* bit set.
uint32_t itemData(HWND list, int item)
{
    return static_cast<uint32_t>(SendMessageA(list, LB_GETITEMDATA, static_cast<WPARAM>(item), 0));
}

void setItemData(HWND list, int item, uint32_t data)
{
    SendMessageA(list, LB_SETITEMDATA, static_cast<WPARAM>(item), static_cast<LPARAM>(data));
}

int itemCount(HWND list)
{
    return static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
}

std::string itemText(HWND list, int item)
{
    const LRESULT n = SendMessageA(list, LB_GETTEXTLEN, static_cast<WPARAM>(item), 0);
    if (n < 0)
        return std::string();
    // LB_GETTEXTLEN does not count the closing zero, hence the extra byte. The length may also
    // exceed that of the real text, so the string is cut to its first zero afterwards.
    std::string text(static_cast<size_t>(n) + 1, '\0');
    SendMessageA(list, LB_GETTEXT, static_cast<WPARAM>(item),
                 reinterpret_cast<LPARAM>(text.data()));
    text.resize(std::strlen(text.c_str()));
    return text;
}

// An item's folder: its text cut before the first " [" (a drive's label).
std::string itemFolder(const std::string& text)
{
    const size_t label = text.find(" [");
    return label == std::string::npos ? text : text.substr(0, label);
}

// Ignores case, so a typed "c:\daten" finds the item "C:\Daten".
bool sameName(const std::string& a, const std::string& b)
{
    return lstrcmpiA(a.c_str(), b.c_str()) == 0;
}

// Takes off one backslash at most: "C:\" gives "C:" and "C:\Daten\" gives "C:\Daten". The result
// is for comparing and splitting; "C:" by itself would name the drive's current folder, not its
// root.
std::string withoutClosingBackslash(std::string path)
{
    if (!path.empty() && path.back() == '\\')
        path.pop_back();
    return path;
}

// Null until WM_INITDIALOG has stored the record in the dialog, so callers have to check it.
ChooserRecord* recordOf(HWND list)
{
    return reinterpret_cast<ChooserRecord*>(GetWindowLongPtrA(GetParent(list), DWLP_USER));
}

// The current folder, put back when the object goes: the chooser lists
// folders by changing into them.
class CurrentFolderKeeper {
  public:
    // GetCurrentDirectoryA answers 0 on failure; the destructor then leaves the current folder as
    // it is.
    CurrentFolderKeeper() { ok_ = GetCurrentDirectoryA(MAX_PATH, saved_) > 0; }
    ~CurrentFolderKeeper()
    {
        if (ok_)
            SetCurrentDirectoryA(saved_);
    }
    // A copy would put the folder back a second time, at the end of its own life, so copying is
    // ruled out.
    CurrentFolderKeeper(const CurrentFolderKeeper&) = delete;
    CurrentFolderKeeper& operator=(const CurrentFolderKeeper&) = delete;

  private:
    char saved_[MAX_PATH] = "";
    bool ok_ = false;
};

// The name is the last path element alone; hidden is also set for folders with only the system
// attribute.
struct FolderEntry {
    std::string name;
    bool hidden;
};

// Lists the sub-folders of folder ("." and ".." dropped), hidden and system
// ones included, unsorted, into out; with stopAtVisible it stops at the
// first one that is not hidden and answers 2. 0 when the folder cannot be
// listed, 1 when it was listed to its end.
int listFolders(const std::string& folder, std::vector<FolderEntry>* out, bool stopAtVisible)
{
    WIN32_FIND_DATAA found;
    // The folder must not be empty because of back(). "C:\" becomes "C:\*" and "C:\Daten" becomes
    // "C:\Daten\*", so no double backslash arises.
    const std::string pattern = folder + (folder.back() == '\\' ? "*" : "\\*");
    HANDLE find = FindFirstFileA(pattern.c_str(), &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    int result = 1;
    do {
        // In a do-while loop continue jumps to the condition, so FindNextFileA still moves on to
        // the next entry.
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            continue;
        if (std::strcmp(found.cFileName, ".") == 0 || std::strcmp(found.cFileName, "..") == 0)
            continue;
        const bool hidden =
            (found.dwFileAttributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM)) != 0;
        // One visible sub-folder settles the question for probeFolder; the break still passes
        // FindClose, so the handle is not lost.
        if (stopAtVisible && !hidden) {
            result = 2;
            break;
        }
        if (out != nullptr)
            out->push_back({found.cFileName, hidden});
    } while (FindNextFileA(find, &found));
    FindClose(find);
    return result;
}

// 0 the folder cannot be entered; 1 it can, without visible sub-folders; 2
// with at least one sub-folder that is not hidden.
int probeFolder(const std::string& folder)
{
    // No names are collected. A folder whose sub-folders are all hidden gives 1, so it gets no
    // plus/minus box.
    return listFolders(folder, nullptr, true);
}

// Changes into the parent; outside the start walk the user may retry an
// unreadable drive or folder. false when it stays unreadable.
bool enterParent(HWND list, const std::string& parent, int startWalk)
{
    for (;;) {
        // The change of folder is itself the test for readability. It is not undone here: the
        // CurrentFolderKeeper in ctlDirFill does that for the whole expansion.
        if (SetCurrentDirectoryA(parent.c_str()))
            return true;
        // During the start walk the path may name a folder that is gone or a drive without a disk;
        // the tree then simply stays closed at that point.
        if (startWalk)
            return false;
        char text[600];
        std::snprintf(text, sizeof text,
                      "Fehler beim Zugriff auf das Laufwerk: %s\n\nVermutlich ist kein "
                      "Datentr\xE4ger eingelegt oder der Datentr\xE4ger nicht lesbar.",
                      parent.c_str());
        if (ctlSystemBox(GetParent(list), text, " Verzeichnisfehler ",
                         MB_RETRYCANCEL | MB_ICONEXCLAMATION) != IDRETRY)
            return false;
    }
}

// Bit 0 of the drive mask is A, so bit 2 gives 'A' + 2 = 'C'. Drives are entered as expandable
// without being read; whether one is readable shows only when it is opened.
void addDrives(HWND list)
{
    const DWORD drives = GetLogicalDrives();
    int last = -1;
    for (int letter = 0; letter < 26; ++letter) {
        if (!(drives & (1u << letter)))
            continue;
        char root[4] = {static_cast<char>('A' + letter), ':', '\\', 0};
        std::string text = root;
        // Other types, such as network and CD-ROM drives, are listed by their root alone and are
        // not asked for a label.
        const UINT type = GetDriveTypeA(root);
        if (type == DRIVE_REMOVABLE || type == DRIVE_FIXED) {
            char label[MAX_PATH + 1] = "";
            // Keeps Windows from showing its own error box for a drive without a disk. The mode
            // applies to the whole process, so the old one is put back right after the query.
            const UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS);
            const BOOL ok = GetVolumeInformationA(root, label, sizeof label, nullptr, nullptr,
                                                  nullptr, nullptr, 0);
            SetErrorMode(oldMode);
            const size_t n = std::strlen(label);
            // An unreadable volume, an empty label or one of 100 characters or more leaves the
            // bare root as text.
            if (ok && n >= 1 && n <= 99)
                text += " [ " + std::string(label) + " ]";
        }
        last = static_cast<int>(
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str())));
        setItemData(list, last, 1 | DIRF_CHILDREN);
    }
    // Which drive is the last is known only after the loop, so its flag is added to the data
    // already stored.
    if (last >= 0)
        setItemData(list, last, itemData(list, last) | DIRF_LAST);
}

// The x of the centre of an item's column at a level.
int columnX(int level, int indent, int left)
{
    // With an indent of 16 and left 0, level 1 lies at 0 + 8 + 4 = 12 and level 2 at 16 + 8 + 4 =
    // 28.
    return (level - 1) * indent + left + indent / 2 + 4;
}

// LineTo leaves out the end point: a line from x 5 to x 10 colours 5 to 9. The box and its signs
// are calculated with that in mind.
void line(HDC dc, int x1, int y1, int x2, int y2)
{
    MoveToEx(dc, x1, y1, nullptr);
    LineTo(dc, x2, y2);
}

// The list box's own procedure, with clicks passed to the dialog first.
LRESULT CALLBACK treeProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Fetched before the message is looked at, because WM_NCDESTROY removes the property and the
    // old procedure must still receive that message.
    auto old = reinterpret_cast<WNDPROC>(GetPropA(list, kOldProcProp));
    if (message == WM_LBUTTONDOWN) {
        const LRESULT hit = SendMessageA(list, LB_ITEMFROMPOINT, 0, lParam);
        // The high word is not 0 when the point lies outside the list's area. The click is posted,
        // not sent, so that the list box gets to handle it below before the dialog inserts or
        // deletes items.
        if (HIWORD(hit) == 0)
            PostMessageA(GetParent(list), kTreeClick, LOWORD(hit), lParam);
    } else if (message == WM_NCDESTROY) {
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(old));
        RemovePropA(list, kOldProcProp);
    }
    return old != nullptr ? CallWindowProcA(old, list, message, wParam, lParam)
                          : DefWindowProcA(list, message, wParam, lParam);
}

// A click at x on an item with children inside its plus/minus box toggles it.
void treeClicked(HWND list, int item, int x)
{
    // The message was posted, so the list may have changed since the click; an index that no
    // longer exists is dropped.
    if (item < 0 || item >= itemCount(list))
        return;
    const uint32_t data = itemData(list, item);
    if (!(data & DIRF_CHILDREN))
        return;
    const int height = static_cast<int>(SendMessageA(list, LB_GETITEMHEIGHT, 0, 0));
    const int level = static_cast<int>(data & DIRF_LEVEL);
    // Has to agree with the geometry of ctlDirDrawTreeLines. With height 20 and level 1, right is
    // 16 + 9 = 25 and x from 3 to 25 counts, around the box drawn from 6 to 18. At level 2 the
    // range is 19 to 41.
    const int right = level * (height - 4) + 9;
    if (x >= right - height - 2 && x <= right)
        ctlDirToggle(list, item);
}

void storeSelection(HWND dialog, ChooserRecord* record)
{
    HWND list = GetDlgItem(dialog, IDC_DIR_TREE);
    const int selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    // Without a selection the record keeps the folder it had, so OK then answers the start folder
    // or the one stored last.
    if (selected < 0)
        return;
    strCopyLimited(record->folder, itemFolder(itemText(list, selected)).c_str(),
                   sizeof record->folder);
}

} // namespace

int ctlChooseDirectory(const char* start, char* result, int size)
{
    ChooserRecord record{};
    // Copied before anything is written to result, which is why both may be the same buffer.
    strCopyLimited(record.folder, start != nullptr ? start : "", sizeof record.folder);
    INT_PTR ended;
    {
        // The block ends the keeper's life as soon as the dialog has closed, before the result is
        // handed out.
        CurrentFolderKeeper keeper;
        ended = DialogBoxParamA(ctlInstance(), MAKEINTRESOURCEA(IDD_CHOOSE_DIRECTORY), nullptr,
                                dlgChooseDirectoryProc, reinterpret_cast<LPARAM>(&record));
    }
    if (result == nullptr || size < 1)
        return 0;
    // Only OK ends the dialog with 1; Cancel gives 0 and a dialog that could not be created gives
    // 0 or -1. A path that does not fit counts as no choice: "C:\Daten" has 8 characters, so size
    // 9 receives it and size 8 gets an empty result and 0.
    if (ended == 1 && static_cast<int>(std::strlen(record.folder)) < size) {
        strCopyLimited(result, record.folder, size);
        return 1;
    }
    result[0] = '\0';
    return 0;
}

int ctlDirShow(HWND dialog, const char* path)
{
    const std::string given = path != nullptr ? path : "";
    char drive;
    std::string rest;
    // Splits off the drive: "c:Daten" gives drive C and rest "Daten". A path without a letter
    // belongs to the current drive, or to C when that has no letter from A to Z.
    if (given.size() >= 2 && given[1] == ':' &&
        std::isalpha(static_cast<unsigned char>(given[0]))) {
        drive = static_cast<char>(std::toupper(static_cast<unsigned char>(given[0])));
        rest = given.substr(2);
    } else {
        drive = pathCurrentDriveLetter();
        if (drive < 'A' || drive > 'Z')
            drive = 'C';
        rest = given;
    }
    std::string full;
    // Without a leading backslash the rest hangs on the drive's own current folder: "C:Daten" with
    // "C:\Work" current on C becomes "C:\Work\Daten", and "C:" becomes "C:\Work". The drive's root
    // stands in when that folder cannot be found out.
    if (rest.empty() || rest[0] != '\\') {
        char current[MAX_PATH];
        if (!pathGetDriveDir(drive, current, sizeof current) || current[0] == '\0')
            std::snprintf(current, sizeof current, "%c:\\", drive);
        full = current;
        if (!rest.empty()) {
            if (full.back() != '\\')
                full += '\\';
            full += rest;
        }
    } else {
        // A rest with a leading backslash starts at the root: "\Daten" with D as current drive
        // becomes "D:\Daten".
        full = std::string(1, drive) + ":" + rest;
    }
    HWND list = GetDlgItem(dialog, IDC_DIR_TREE);
    // Must come before ctlDirFill, which takes a list with items as a request to expand one of
    // them.
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const int item = ctlDirFill(list, full.c_str(), 0);
    if (item >= 0)
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(item), 0);
    return 1;
}

int ctlDirFill(HWND list, const char* path, int /*expand*/)
{
    // ctlDirExpand changes into the parents it lists; the keeper covers both the single expansion
    // and the whole walk, on every return.
    CurrentFolderKeeper keeper;
    const std::string full = path != nullptr ? path : "";
    if (itemCount(list) > 0)
        return ctlDirExpand(list, full.c_str(), static_cast<int>(full.size()), 0);

    addDrives(list);
    int answer = -1;
    size_t from = 0;
    // Each round passes one more element. For "C:\A\B" the first passes "C:", which has no parent
    // and expands nothing, the second "C:\A", which opens "C:\", and the third the whole path,
    // which opens "C:\A". Children made in round n have level n, so the limit of 255 keeps the
    // level within its eight bits.
    for (int depth = 1; depth <= 255; ++depth) {
        const size_t slash = full.find('\\', from);
        const size_t end = slash == std::string::npos ? full.size() : slash;
        answer = ctlDirExpand(list, full.c_str(), static_cast<int>(end), 1);
        // A closing backslash does not start another element: "C:\A\" ends after "C:\A".
        if (slash == std::string::npos || slash + 1 >= full.size())
            break;
        from = slash + 1;
    }
    const std::string wanted = withoutClosingBackslash(full);
    const int count = itemCount(list);
    for (int i = 0; i < count; ++i)
        if (sameName(withoutClosingBackslash(itemFolder(itemText(list, i))), wanted))
            return i;
    return answer;
}

int ctlDirExpand(HWND list, const char* path, int length, int startWalk)
{
    // The last element only marks the child to look for. A toggle passes "C:\Daten\*": the parent
    // is "C:\Daten" and the child "*", a name no folder can have, so no child counts as lying on
    // the path.
    std::string part(path, static_cast<size_t>(std::max(0, length)));
    part = withoutClosingBackslash(part);
    const size_t slash = part.rfind('\\');
    if (slash == std::string::npos)
        return -1;
    std::string parent = part.substr(0, slash);
    // "C:" alone would mean the current folder of the drive, so the root gets its backslash back.
    if (parent.size() == 2 && parent[1] == ':')
        parent += '\\';
    const std::string child = part.substr(slash + 1);

    int parentItem = -1;
    const int count = itemCount(list);
    for (int i = 0; i < count && parentItem < 0; ++i) {
        const std::string text = itemText(list, i);
        if (sameName(text, parent) || sameName(itemFolder(text), parent))
            parentItem = i;
    }
    if (parentItem < 0)
        return -1;
    const uint32_t parentData = itemData(list, parentItem);
    // An expanded parent is refused because its children would otherwise be inserted a second
    // time.
    if (!(parentData & DIRF_CHILDREN) || (parentData & DIRF_EXPANDED))
        return -1;
    if (!enterParent(list, parent, startWalk))
        return -1;

    std::vector<FolderEntry> folders;
    // The answer is not needed: a folder that cannot be listed leaves the vector empty, and the
    // function ends with -1 through inserted == 0.
    listFolders(parent, &folders, false);
    std::sort(folders.begin(), folders.end(), [](const FolderEntry& a, const FolderEntry& b) {
        return strCompareNoCase(a.name.c_str(), b.name.c_str(), kCompareAll) < 0;
    });
    const ChooserRecord* record = recordOf(list);
    const bool showHidden = record != nullptr && record->showHidden != 0;
    const uint32_t level = (parentData & DIRF_LEVEL) + 1;
    const std::string prefix = parent.back() == '\\' ? parent : parent + "\\";
    std::string onPath;
    int inserted = 0;
    // Runs backwards because each folder is inserted directly below the parent and pushes the
    // earlier ones down. For A, B, C the order of insertion is C, B, A, and the list reads A, B,
    // C.
    for (auto it = folders.rbegin(); it != folders.rend(); ++it) {
        const std::string full = prefix + it->name;
        const bool isOnPath = sameName(it->name, child);
        // A hidden folder on the wanted path is listed even when hidden ones are switched off;
        // otherwise the walk could not go on through it, nor select it.
        if (!isOnPath && it->hidden && !showHidden)
            continue;
        // Reads every child once: one that cannot be listed is left out, and the answer 2 gives it
        // a plus/minus box.
        const int probe = probeFolder(full);
        if (probe == 0)
            continue;
        uint32_t data = level;
        if (probe == 2)
            data |= DIRF_CHILDREN;
        if (it->hidden)
            data |= DIRF_HIDDEN;
        // The first folder inserted ends up lowest. Testing the count rather than the loop
        // position gives the flag to the last child really in the list, even if later names were
        // skipped.
        if (inserted == 0)
            data |= DIRF_LAST;
        const auto at = static_cast<int>(SendMessageA(list, LB_INSERTSTRING,
                                                      static_cast<WPARAM>(parentItem + 1),
                                                      reinterpret_cast<LPARAM>(full.c_str())));
        // LB_ERR and LB_ERRSPACE are both negative; such a folder is not counted, so the index
        // range used below stays right.
        if (at < 0)
            continue;
        setItemData(list, at, data);
        if (isOnPath)
            onPath = full;
        ++inserted;
    }
    // The parent is not marked as expanded, so a later attempt reads the folder again.
    if (inserted == 0)
        return -1;
    // Selecting the last child first scrolls the new items into view; selecting the parent then
    // brings it back into view if it was pushed out, and leaves it as the selection.
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(parentItem + inserted), 0);
    SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(parentItem), 0);
    // The children were inserted below the parent, so its index still holds.
    setItemData(list, parentItem, parentData | DIRF_CHILDREN | DIRF_EXPANDED);
    // Found again by its text, because every insertion after it moved it down by one.
    if (!onPath.empty())
        for (int i = parentItem + 1; i <= parentItem + inserted; ++i)
            if (itemText(list, i) == onPath)
                return i;
    return -1;
}

int ctlDirToggle(HWND list, int item)
{
    if (item < 0 || item >= itemCount(list))
        return 0;
    const uint32_t data = itemData(list, item);
    if (!(data & DIRF_CHILDREN))
        return 0;
    // Painting is off while items come and go, against flicker. The early returns lie above this
    // line, so every switch-off reaches the switch-on at the end.
    SendMessageA(list, WM_SETREDRAW, FALSE, 0);
    if (data & DIRF_EXPANDED) {
        const uint32_t level = data & DIRF_LEVEL;
        int removed = 0;
        // Everything below with a greater level is a descendant, at any depth. With levels 1, 2,
        // 3, 3, 2, collapsing the first 2 removes both 3s and stops at the next 2. The index stays
        // item + 1 because the rest moves up after each deletion.
        while (item + 1 < itemCount(list) && (itemData(list, item + 1) & DIRF_LEVEL) > level) {
            SendMessageA(list, LB_DELETESTRING, static_cast<WPARAM>(item + 1), 0);
            ++removed;
        }
        // DIRF_CHILDREN stays, so the item can be opened again; its folders are then read afresh
        // from the disk.
        setItemData(list, item, data & ~DIRF_EXPANDED);
        int select = item;
        // If nothing was removed, the selection moves to the parent, the nearest item above with a
        // smaller level. A drive has none and stays selected.
        if (removed == 0)
            for (int i = item - 1; i >= 0; --i)
                if ((itemData(list, i) & DIRF_LEVEL) < level) {
                    select = i;
                    break;
                }
        SendMessageA(list, LB_SETCURSEL, static_cast<WPARAM>(select), 0);
    } else {
        // The list has items, so ctlDirFill goes straight to ctlDirExpand, with the Retry box for
        // an unreadable folder.
        std::string path = itemFolder(itemText(list, item));
        path += path.back() == '\\' ? "*" : "\\*";
        ctlDirFill(list, path.c_str(), 1);
    }
    SendMessageA(list, WM_SETREDRAW, TRUE, 0);
    // Changes made while painting was off are not drawn by themselves, so the whole list is
    // invalidated.
    InvalidateRect(list, nullptr, TRUE);
    return 0;
}

int ctlDirDrawTreeLines(HWND list, int item, HDC dc, const RECT* rect, int colourIndex, int hidden)
{
    const uint32_t data = itemData(list, item);
    const int level = static_cast<int>(data & DIRF_LEVEL);
    if (level == 0)
        return 2;
    const int height = rect->bottom - rect->top;
    // treeClicked uses the same height - 4 for its hit range; changing one without the other moves
    // the clickable area away from the box.
    const int indent = height - 4;
    const int x = columnX(level, indent, rect->left);
    const int yc = (rect->top + rect->bottom) / 2;
    HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(colourIndex));
    HGDIOBJ oldPen = SelectObject(dc, pen);

    // The columns of ancestors that have siblings below.
    int wantLevel = level - 1;
    // Climbs from the item to its drive. The nearest item above with the wanted level is the
    // ancestor, since children follow their parent directly. Below an ancestor marked DIRF_LAST
    // there is no sibling to connect to, so its column stays empty.
    for (int i = item - 1; i >= 0 && wantLevel >= 1; --i) {
        const uint32_t d = itemData(list, i);
        if (static_cast<int>(d & DIRF_LEVEL) != wantLevel)
            continue;
        if (!(d & DIRF_LAST)) {
            const int ax = columnX(wantLevel, indent, rect->left);
            line(dc, ax, rect->top, ax, rect->bottom);
        }
        --wantLevel;
    }

    const bool selected = SendMessageA(list, LB_GETCURSEL, 0, 0) == item;
    int lineFrom;
    if (data & DIRF_CHILDREN) {
        // With height 20, half is 6 and the box 13 pixels wide. The odd width gives it a middle
        // pixel, on which the lines of the sign cross.
        const int half = std::max(2, (height - 8) / 2);
        RECT box = {x - half, yc - half, x + half + 1, yc + half + 1};
        // A selected item keeps the highlight colour inside its box.
        if (!selected) {
            HBRUSH fill = CreateSolidBrush(hidden ? kHiddenBoxColour : kBoxColour);
            FillRect(dc, &box, fill);
            DeleteObject(fill);
        }
        HBRUSH frame = CreateSolidBrush(GetSysColor(colourIndex));
        FrameRect(dc, &box, frame);
        DeleteObject(frame);
        line(dc, x, rect->top, x, box.top);
        if (!(data & DIRF_LAST))
            line(dc, x, box.bottom, x, rect->bottom);
        // The horizontal stroke is the minus of every box; a collapsed item gets the vertical
        // stroke too, which makes it a plus. With half 6 it runs from x - 4 to x + 4, as the end
        // point is left out.
        line(dc, x - half + 2, yc, x + half - 1, yc);
        if (!(data & DIRF_EXPANDED))
            line(dc, x, yc - half + 2, x, yc + half - 1);
        lineFrom = x + half + 1;
    } else {
        // The last child's line stops at the middle and forms a corner; otherwise it runs on to
        // the next sibling.
        line(dc, x, rect->top, x, (data & DIRF_LAST) ? yc : rect->bottom);
        lineFrom = x;
    }
    line(dc, lineFrom, yc, rect->left + level * indent + 9, yc);
    // A pen cannot be deleted while it is selected into the device context, so the old one goes
    // back first.
    SelectObject(dc, oldPen);
    DeleteObject(pen);
    // Relative to rect->left, 4 pixels beyond the end of the connecting line: height 20 and level
    // 2 give 45, with the line ending at 41.
    return level * indent + 13;
}

int ctlDirDrawItem(HWND /*dialog*/, const DRAWITEMSTRUCT* draw)
{
    // An empty list box asks for drawing with item -1 to show its focus; there is no text or data
    // to fetch.
    if (draw->itemID == static_cast<UINT>(-1))
        return 1;
    // A pure focus change (ODA_FOCUS alone) skips the repainting and comes only to the focus
    // rectangle below.
    if (draw->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) {
        const bool selected = (draw->itemState & ODS_SELECTED) != 0;
        const int textIndex = selected ? COLOR_HIGHLIGHTTEXT : COLOR_WINDOWTEXT;
        const int backIndex = selected ? COLOR_HIGHLIGHT : COLOR_WINDOW;
        // System colour brushes belong to Windows and must not be deleted.
        FillRect(draw->hDC, &draw->rcItem, GetSysColorBrush(backIndex));
        const int item = static_cast<int>(draw->itemID);
        const uint32_t data = itemData(draw->hwndItem, item);
        const int x = ctlDirDrawTreeLines(draw->hwndItem, item, draw->hDC, &draw->rcItem, textIndex,
                                          (data & DIRF_HIDDEN) != 0);
        std::string text = itemText(draw->hwndItem, item);
        // Folders show only their last element, "Lauf" for "C:\Daten\Lauf"; a drive shows its root
        // and label in full.
        if ((data & DIRF_LEVEL) > 1) {
            const size_t slash = text.rfind('\\');
            if (slash != std::string::npos)
                text = text.substr(slash + 1);
        }
        SetTextColor(draw->hDC, GetSysColor(textIndex));
        SetBkMode(draw->hDC, TRANSPARENT);
        TextOutA(draw->hDC, draw->rcItem.left + x, draw->rcItem.top + 2, text.c_str(),
                 static_cast<int>(text.size()));
    }
    if ((draw->itemAction & ODA_FOCUS) && (draw->itemState & ODS_SELECTED) &&
        (draw->itemState & ODS_FOCUS))
        DrawFocusRect(draw->hDC, &draw->rcItem);
    return 1;
}

INT_PTR CALLBACK dlgChooseDirectoryProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Null for messages that arrive before WM_INITDIALOG, such as WM_MEASUREITEM of a list with
    // fixed item height.
    auto* record = reinterpret_cast<ChooserRecord*>(GetWindowLongPtrA(dialog, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG: {
        // Has to be stored before ctlDirShow, since ctlDirExpand reads showHidden from this slot
        // through recordOf.
        SetWindowLongPtrA(dialog, DWLP_USER, lParam);
        record = reinterpret_cast<ChooserRecord*>(lParam);
        HWND list = GetDlgItem(dialog, IDC_DIR_TREE);
        // Set before the procedure is exchanged: without the property treeProc would hand messages
        // to DefWindowProcA instead of the list box.
        SetPropA(list, kOldProcProp,
                 reinterpret_cast<HANDLE>(GetWindowLongPtrA(list, GWLP_WNDPROC)));
        SetWindowLongPtrA(list, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(treeProc));
        if (record != nullptr) {
            CheckDlgButton(dialog, IDC_DIR_SHOW_HIDDEN, record->showHidden ? BST_CHECKED : 0);
            ctlDirShow(dialog, record->folder);
        }
        return TRUE;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            if (record != nullptr)
                storeSelection(dialog, record);
            EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_DIR_SHOW_HIDDEN:
            if (record != nullptr && HIWORD(wParam) == BN_CLICKED) {
                // The flag must be changed before the tree is rebuilt, which reads it. The
                // selected folder is stored as the path to rebuild along, so it stays selected
                // even if it is hidden and hidden ones were just switched off.
                record->showHidden = IsDlgButtonChecked(dialog, IDC_DIR_SHOW_HIDDEN) ? 1 : 0;
                storeSelection(dialog, record);
                ctlDirShow(dialog, record->folder);
            }
            return TRUE;
        case kHelpCommand:
            ctlSystemBox(
                dialog, "In dieser Maske k\xF6nnen Sie in der Listbox ein Verzeichnis ausw\xE4hlen",
                "Information", MB_OK);
            return TRUE;
        case IDC_DIR_TREE:
            if (HIWORD(wParam) == LBN_DBLCLK) {
                HWND list = GetDlgItem(dialog, IDC_DIR_TREE);
                // Without a selection LB_GETCURSEL answers -1, which ctlDirToggle ignores.
                ctlDirToggle(list, static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0)));
            }
            return TRUE;
        default: return FALSE;
        }
    case WM_VKEYTOITEM: {
        const int key = LOWORD(wParam);
        // -1 leaves the key to the list box, so Up, Down and the others work as usual. The -2
        // below reports Left and Right as handled, even when nothing was toggled, so they do not
        // move the selection.
        if (key != VK_LEFT && key != VK_RIGHT)
            return -1;
        HWND list = reinterpret_cast<HWND>(lParam);
        const int item = HIWORD(wParam);
        const uint32_t data = itemData(list, item);
        const bool expanded = (data & DIRF_EXPANDED) != 0;
        if ((key == VK_LEFT && expanded) ||
            (key == VK_RIGHT && !expanded && (data & DIRF_CHILDREN)))
            ctlDirToggle(list, item);
        return -2;
    }
    case kTreeClick:
        // The cast to short keeps the sign of the x coordinate.
        treeClicked(GetDlgItem(dialog, IDC_DIR_TREE), static_cast<int>(wParam),
                    static_cast<short>(LOWORD(lParam)));
        return TRUE;
    case WM_MEASUREITEM: {
        auto* measure = reinterpret_cast<MEASUREITEMSTRUCT*>(lParam);
        if (measure->CtlID != IDC_DIR_TREE)
            return FALSE;
        HDC dc = GetDC(dialog);
        HGDIOBJ old =
            SelectObject(dc, reinterpret_cast<HGDIOBJ>(SendMessageA(dialog, WM_GETFONT, 0, 0)));
        SIZE size{};
        GetTextExtentPoint32A(dc, "M", 1, &size);
        SelectObject(dc, old);
        ReleaseDC(dialog, dc);
        // For a font 16 pixels high the row is 20: the text is drawn 2 pixels below the top, and
        // height - 4 in the tree geometry gives the font height back as indent.
        measure->itemHeight = static_cast<UINT>(size.cy + 4);
        return TRUE;
    }
    case WM_DRAWITEM:
        if (wParam != IDC_DIR_TREE)
            return FALSE;
        return ctlDirDrawItem(dialog, reinterpret_cast<const DRAWITEMSTRUCT*>(lParam));
    default: return FALSE;
    }
}
