// The pure rules of the drop-down list button zivcExtButton, kept free of
// Win32 so that both builds test them: the columns of a TAB-separated item,
// the tab stops of the open list, the letter index of type-ahead and which
// items a search letter greys.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

// Column `column` (0-based) of a TAB-separated item: the text after the
// column-th TAB up to the next TAB or the end. Returns its start and stores
// its length; an item with fewer columns gives an empty column at its end.
const char* extColumnText(const char* item, int column, int* length);

// Measures the width of length characters of a text in pixels.
using ExtMeasure = std::function<int(const char* text, int length)>;

// The tab stops of the open list: per column the widest text over all
// non-empty items plus 8 pixels, summed up (stop k is the right end of
// column k). Returns the number of columns of the widest row (0 when every
// item is empty); stops gets one entry per column.
int extColumnStops(const std::vector<const char*>& items, const ExtMeasure& measure,
                   std::vector<int32_t>* stops);

// One character lower-cased as the letter index does it (A-Z and the
// umlauts Ä Ö Ü of code page 1252).
char extLowerLetter(char c);
// The letter of an item in the index: its first character lower-cased, 0
// for an empty item.
char extItemLetter(const char* item);
// How many letters of the index equal letter.
int extCountLetter(const std::vector<char>& letters, char letter);
// Whether an item is written grey while a search letter is set (0 = none):
// its first character is neither the letter nor its upper-case form.
bool extItemGreyed(char searchLetter, const char* item);
