// The pure rules of the tab sheet. See psheetrules.h.
#include "controls/psheetrules.h"

#include <cstring>

// Computes the tab sheet's text and row geometry from its arguments alone, with no shared state.
// The titles are split first, the caller measures them, and psheetWrapTabs turns the widths into
// places; the slot functions then map between rows and screen order, and psheetTabAt finds a tab
// from x.
std::vector<PSheetTitle> psheetTitles(const char* text)
{
    std::vector<PSheetTitle> titles;
    if (text == nullptr)
        return titles;
    const int n = static_cast<int>(std::strlen(text));
    int start = 0;
    // Running to n lets the terminator close the last title: "A;;B;C" gives (0, 4) and (5, 1).
    for (int i = 0; i <= n; ++i) {
        if (i < n && text[i] == ';' && i + 1 < n && text[i + 1] == ';') {
            ++i; // a doubled ';' stays in the title
            continue;
        }
        if (i < n && text[i] != ';')
            continue;
        if (i == n && start == n)
            break; // the text ended with a title's ';' (or is empty)
        titles.push_back({start, i - start, psheetHotLetter(text + start, i - start)});
        start = i + 1;
    }
    return titles;
}

int psheetHotLetter(const char* title, int length)
{
    int letter = 0;
    for (int i = 0; i + 1 < length; ++i) {
        if (title[i] != '&' || title[i + 1] == '&')
            continue;
        const char c = title[i + 1];
        letter = c >= 'a' && c <= 'z' ? c - 32 : static_cast<unsigned char>(c);
    }
    return letter;
}

int psheetWrapTabs(const std::vector<int>& widths, int clientWidth,
                   std::vector<PSheetTabPlace>* places)
{
    places->clear();
    const int limit = clientWidth - 4;
    int row = 0;
    int x = 2;
    int rightmost = 0;
    for (size_t i = 0; i < widths.size(); ++i) {
        // With clientWidth 200 the limit is 196: widths 80, 80 and 60 give 2..82 and 83..163, then
        // a second row 2..62, stretched to 163.
        if (x + widths[i] > limit && x > 2) {
            ++row;
            x = 2;
        }
        places->push_back({row, x, x + widths[i]});
        if (x + widths[i] > rightmost)
            rightmost = x + widths[i];
        x += widths[i] + 1;
    }
    for (size_t i = 0; i < places->size(); ++i)
        if (i + 1 == places->size() || (*places)[i + 1].row != (*places)[i].row)
            (*places)[i].right = rightmost;
    return places->empty() ? 0 : row + 1;
}

int psheetStripHeight(int rowCount, int rowHeight)
{
    return rowCount * rowHeight + (rowCount > 1 ? rowCount - 1 : 2);
}

int psheetRowInSlot(int slot, int frontRow, int rowCount)
{
    if (rowCount <= 0)
        return 0;
    // With three rows and row 1 in front, slots 0, 1, 2 show rows 0, 2, 1.
    const int above = rowCount - 1 - slot;
    return ((frontRow + above) % rowCount + rowCount) % rowCount;
}

int psheetRowsAboveFront(int row, int frontRow, int rowCount)
{
    if (rowCount <= 0)
        return 0;
    // Adding rowCount corrects a negative remainder: row 0 with row 2 in front gives 1.
    return ((row - frontRow) % rowCount + rowCount) % rowCount;
}

int psheetTabAt(const std::vector<PSheetTabPlace>& places, int row, int x)
{
    for (size_t i = 0; i < places.size(); ++i)
        if (places[i].row == row && x >= places[i].left && x <= places[i].right)
            return static_cast<int>(i);
    return -1;
}
