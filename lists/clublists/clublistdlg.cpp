// The rules of the club-list, team-form and medal-table dialogs (see
// lists/clublists/clublistdlg.h).
#include "lists/clublists/clublistdlg.h"

#include "db/meetsettings.h"

namespace {

// The five values of "B" + list id (fewer stored: 20, 15, 15, 15, 0).
void readPage(int32_t listId, int32_t values[5])
{
    // Zeroed first, so an entry that the read leaves alone counts as 0, which the prepare
    // functions test for in the orientation.
    for (int i = 0; i < 5; ++i)
        values[i] = 0;
    meetGetIntList(listId, 'B', values, 5);
}

int writePage(int32_t listId, int32_t left, int32_t right, int32_t top, int32_t bottom,
              int32_t orientation)
{
    const int32_t values[5] = {left, right, top, bottom, orientation};
    return meetSetIntList(listId, 'B', values, 5);
}

} // namespace

int clubListKind(int32_t command)
{
    // The division drops the remainder: 15605 gives 1 - 1 = 0, 15612 gives 2 - 1 = 1 and 15635
    // gives 7 - 1 = 6. 15600 gives -1 and 15640 gives 7, both out of range and so turned into 0.
    const int32_t kind = (command - 15600) / 5 - 1;
    return kind >= 0 && kind <= 6 ? static_cast<int>(kind) : 0;
}

const std::vector<int>& clubListOptionalControls()
{
    // A control added to a kind in clubListControlsOf belongs in this list too.
    static const std::vector<int> controls = {3151, 3152, 3153, 3155, 3401, 3402, 3403,
                                              3404, 3405, 3406, 3001, 3002, 3003, 3304};
    return controls;
}

std::vector<int> clubListControlsOf(int kind)
{
    switch (kind) {
    case 1: return {3151, 3153};
    case 4: return {3401, 3402, 3001, 3002};
    case 5: return {3403, 3404, 3405, 3406, 3001, 3002, 3003, 3304};
    case 6: return {3155};
    default: return {};
    }
}

int dmsFormsPreparePage(bool resultList)
{
    const int32_t listId = dmsFormsListId(resultList);
    int32_t page[5];
    readPage(listId, page);
    if ((resultList && page[4] <= 0) || page[4] > 2)
        return writePage(listId, 12, 12, 20, 12, 2);
    // Only the team sheet with an orientation of 2 or less gets past the test above and into this
    // one: 1, 2 or a negative value is replaced, while 0 keeps the stored margins.
    if (!resultList && page[4] != 0)
        return writePage(listId, 25, 20, 20, 15, 0);
    return 1;
}

int dmsjFormsPreparePage()
{
    int32_t page[5];
    readPage(15340, page);
    // Only 1 and 2 pass as an orientation the operator chose.
    if (page[4] <= 0 || page[4] > 2)
        return writePage(15340, 20, 15, 12, 12, 1);
    return 1;
}

int medalTablePreparePage()
{
    int32_t page[5];
    readPage(15540, page);
    if (page[4] <= 0 || page[4] > 2)
        return writePage(15540, 12, 12, 20, 12, 2);
    return 1;
}
