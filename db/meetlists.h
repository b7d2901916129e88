// The program's fixed choice vocabularies (rounds, lane orders, official
// roles, split distances, kinds of combined ranking, regional associations,
// start states, competition categories and others) as row lists
// (base/mem/rowlist.h) for combo boxes and look-ups, the name of a regional
// association by its number, the difference of two decimal amounts, and
// (win tree, db/meetres_win.cpp) a binary resource of the program written to
// a file.
//
// List types with a built-in list: 10 and 12 to 23, 30 to 37. Columns of a
// row are separated by TAB; lists 34 (start states) and 37 (competition
// categories) carry one value per row.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

// A new row list of the list type, rows in list order; the variant 3 (open
// water, the meet type) shortens list 10 to its first row and list 12 to its
// first two. Null for a list type without a built-in list or when memory is
// short. The caller frees it with meetFreeChoiceList.
MemHandle meetChoiceList(int listType, int variant);
// Frees a list of meetChoiceList; nothing for null.
void meetFreeChoiceList(MemHandle list);

// The name of regional association index (0 abroad, 1 to 18 the
// associations, 19 selection teams): list type 32 the long name, 33 the
// short one, cut to size - 1 characters. Its length; 0 and an empty buffer
// for another list type or an index outside 0 to 19.
int meetRegionName(int listType, int index, char* buffer, int size);

// Replaces the amount a (buffer of size bytes) by a - b. Both are read as
// decimal numbers with "." as separator, to whole hundredths (further
// digits are cut off). Equal amounts give the empty text, others the
// difference as "12.50" or "-2.50", cut to size - 1 characters.
void meetDecimalDifference(char* a, int size, const char* b);

// Writes the program's binary resource id (resource type "BINRES", from
// AppState's resource module, else the program's own) to the file path,
// replacing a file of that name: through "<path>.tmp", which takes the
// file's place only when complete. 1 when written; 0 when there is no such
// resource or the file cannot be written (a file of that name then stays as
// it was). The program holds one: IDR_BINRES_POOL (resources/resource.h),
// a small picture of a pool.
[[nodiscard]] int meetWriteBinaryResource(int id, const char* path);
