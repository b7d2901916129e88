// Appending an event to wkdef (dbAppendEvent of db/transfer.h), in a file of
// its own because it calls into the event list above the table layer.
#include "db/transfer.h"

#include "db/eventhooks.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <cstring>

namespace {

// The row of the vocabulary copy whose letter (column 1) or, for a longer
// text, whose text (column 2) equals text; 0 when none.
int32_t vocabularyRow(const TableCopy* copy, const char* text)
{
    if (copy == nullptr || text == nullptr || text[0] == 0)
        return 0;
    const int32_t row =
        dbTableCopyFindText(copy, std::strlen(text) == 1 ? DF_LETTER : DF_TEXT, text);
    return row > 0 ? row : 0;
}

} // namespace

int32_t dbAppendEvent(const char* key, int32_t session, int32_t count, int32_t distance,
                      const char* stroke, char gender)
{
    dbEventListRelease();
    TableCopy* strokes = dbTableCopyLoad(TBL_DEFSTR, nullptr);
    TableCopy* genders = dbTableCopyLoad(TBL_DEFGES, nullptr);
    const char genderText[2] = {gender, 0};
    FieldItem items[6] = {};
    const int32_t numbers[6] = {session,
                                0,
                                count >= 2 ? count : 0,
                                distance,
                                vocabularyRow(strokes, stroke),
                                gender != 0 ? vocabularyRow(genders, genderText) : 0};
    for (int i = 0; i < 6; ++i) {
        items[i].fieldNumber = static_cast<uint16_t>(i + 1);
        items[i].number = numbers[i];
    }
    std::strncpy(items[1].text, key ? key : "", sizeof items[1].text - 1);
    dbTableCopyFree(strokes);
    dbTableCopyFree(genders);

    DbSlotGuard slot(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
    if (slot < 0)
        return 0;
    int32_t record = dbTransferRecord(slot, TBL_WKDEF, 0, 0, TRANSFER_WRITE, 6, items);
    if (record > 0)
        dbEventListComplete(slot, record);
    else
        record = 0;
    return slot.closeWritten() == 0 ? record : 0;
}
