// The rules of the print dialogs of the start list (15100) and the protocol
// (15200) and of the page settings of a list (15050): the options each
// dialog starts from, the options a button hands to the list driver, and
// the rows of the font list. The dialogs themselves are in printdlg_win.h.
#pragma once

#include <cstdint>

// The lists whose second and fourth margin are a width and a height (labels,
// receipts): their margin labels read "Breite:" and "Höhe:".
constexpr bool printListHasLabelSize(int32_t listId)
{
    return listId == 15625 || listId == 15630;
}

// The options of the start-list dialog before its stored setting is read
// (the start list's table).
void printStartListDefaults(int32_t* options);
// The options of the protocol dialog: one array for the program's run,
// which keeps whatever the dialog last put into it; at first as the start
// list without heat start times and underlined heats.
int32_t* printProtocolOptions();
// Back to the protocol's first defaults (tests).
void printDialogsReset();

// The protocol's list; any other list id of these rules is the start list's.
constexpr int32_t kPrintProtocolList = 15200;

// The options of a print button of list listId, after its check boxes were
// read: the first page, the selection (0 counts as the first event) and the
// head pages only. The boxes are the caller's.
void printOptionsForButton(int32_t listId, int32_t* options, int32_t firstPage, int32_t selection,
                           bool headPages);

// The first page and the selection (0 counts as the first event) of stored
// options of list listId, as the dialog shows them.
struct PrintShown {
    int32_t firstPage;
    int32_t selection;
};
PrintShown printShownOptions(int32_t listId, const int32_t* options);

// The protocol's options with or without the victory-ceremony list, which is
// asked for in the run only.
void printMarkCeremony(int32_t* options, bool ceremony);

// A stored orientation as the page settings show it: 0 the printer's
// default, 1 portrait, 2 landscape; any other value counts as 0.
constexpr int32_t printOrientationShown(int32_t stored)
{
    return stored >= 0 && stored <= 2 ? stored : 0;
}
// The orientation from the two radio buttons "Hochformat" and "Querformat".
constexpr int32_t printOrientationChosen(bool portrait, bool landscape)
{
    return (portrait ? 1 : 0) + (landscape ? 2 : 0);
}
// The print-font number of a row of the page settings' font list: rows 0
// and 1 are the page head and foot of every list (fonts 0 and 1), row
// k >= 2 the list's font first + k - 2.
constexpr int32_t printFontOfRow(int row, int32_t first)
{
    return row < 2 ? row : first + row - 2;
}
