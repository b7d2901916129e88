// The reader of combined-ranking result tables. See kombiread.h.
#include "engine/kombiread.h"

#include "base/mem/movable.h"
#include "base/text/text.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"

#include <cstdio>
#include <cstring>

int32_t kombiReadResults(int32_t number, int32_t stage, MemHandle* block)
{
    if (block == nullptr)
        return 0;
    *block = nullptr;
    if (number < 0 || number > 999 || stage < 0 || stage > 999)
        return 0;
    char key[16];
    std::snprintf(key, sizeof key, "%03d%03d", static_cast<int>(number), static_cast<int>(stage));
    DbSlotGuard slot(TBL_K, DB_OPEN_ONLY, 0, key);
    if (slot < 0)
        return 0;
    const int32_t records = dbRecordCount(slot);
    MemHandle rows = memAlloc(sizeof(KombiReadRow) * (static_cast<size_t>(records) + 1));
    if (rows == nullptr) {
        slot.close();
        return 0;
    }
    auto* row = static_cast<KombiReadRow*>(memLock(rows));
    int32_t read = 0;
    for (int32_t r = 1; r <= records; ++r) {
        if (dbGoRecord(slot, r, 0, 0) != r)
            continue;
        const TableSlot* s = dbSlotInUse(slot);
        if (s == nullptr || dbfDeleted(s->data))
            continue;
        KombiReadRow& out = row[read++];
        out.club = dbGetNumber(slot, -2, F_KOR_CLUB);
        out.person = dbGetNumber(slot, -2, F_KOR_PERSON);
        out.time = dbGetNumber(slot, -2, F_KOR_TIME);
        out.points = dbGetNumber(slot, -2, F_KOR_POINTS);
        out.KorId = dbGetNumber(slot, -2, F_KOR_ID);
        out.KorPlace = dbGetNumber(slot, -2, F_KOR_PLACE);
        out.KorErPlace = dbGetNumber(slot, -2, F_KOR_EVENT_PLACE);
        out.ageGroupOrResult =
            dbGetNumber(slot, -2, out.KorPlace != 0 ? F_KOR_AGE_GROUP : F_KOR_RESULT);
        out.KorEnm = dbGetNumber(slot, -2, F_KOR_ENM);
        out.KorPosi = dbGetNumber(slot, -2, F_KOR_POSI);
        dbReadText(slot, -2, F_KOR_WHERE, out.KorWhere, sizeof out.KorWhere);
        strTrim(out.KorWhere);
        for (int m = 0; m < 4; ++m)
            out.KorMed[m] = static_cast<uint8_t>(dbGetNumber(slot, -2, F_KOR_MED1 + m));
    }
    memUnlock(rows);
    slot.close();
    *block = rows;
    return read;
}
