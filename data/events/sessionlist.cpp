// The session collection and its singleton. See sessionlist.h.
#include "data/events/sessionlist.h"

#include "base/text/text.h"
#include "data/cache/cache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <memory>

namespace {

std::unique_ptr<SessionList> g_sessions;

// A time of day: trimmed, emptied when shorter than 4 characters.
void readTime(const CacheTable& table, int field, char (&time)[6])
{
    // The array comes by reference, so sizeof gives its 6 bytes and not the size of a pointer.
    // "8:30" has four characters and stays, "830" is emptied.
    if (table.Text(field, time, sizeof time) < 4)
        time[0] = 0;
}

} // namespace

int32_t SessionList::Load(int32_t session)
{
    Clear();
    CacheTable table(TBL_WKABS, nullptr);
    if (!table.IsOpen())
        return 0;
    const int32_t records = table.Count();
    // Room for every record is made up front, even if Go then skips some; a single session needs
    // one row.
    if (!items_.Resize(static_cast<uint32_t>(session == 0 ? records : 1)))
        return 0;
    // For a single session the loop starts at its record and leaves after one pass; a number above
    // the record count loads nothing.
    for (int32_t r = session == 0 ? 1 : session; r <= records; ++r) {
        if (table.Go(r)) {
            SessionItem* item = items_.NextSlot();
            if (item == nullptr)
                break;
            item->recordNumber = r;
            item->AbsNr = table.Number(ABS_NUMBER);
            table.Text(ABS_DATE, item->AbsDatum, sizeof item->AbsDatum);
            // The pointers must stand in the order of the six consecutive table fields from
            // ABS_ADMISSION on, as t indexes both.
            char(*times[])[6] = {&item->AbsEinlass, &item->AbsEinschw, &item->AbsKaRi,
                                 &item->AbsBeginn,  &item->AbsEnde,    &item->AbsProEnde};
            for (int t = 0; t < 6; ++t)
                readTime(table, ABS_ADMISSION + t, *times[t]);
            char note[64];
            table.Text(ABS_NOTE, note, sizeof note);
            // The buffer is local, so the row needs a copy of its own, which Clear frees.
            item->AbsZusatz = strDuplicate(note);
            item->AbsPer = table.Number(ABS_PERIOD);
            item->AbsEinzel = table.Number(ABS_SINGLES);
            item->AbsStaffel = table.Number(ABS_RELAYS);
            if (session != 0) {
                item->AbsAnhang = dbReadMemoText(table.Slot(), TBL_WKABS, r, ABS_MEMO);
                item->AbsTxtKari = dbReadMemoText(table.Slot(), TBL_WKABS, r, ABS_JUDGES_MEMO);
            }
            CDate date;
            if (date.ParseDotted(item->AbsDatum)) {
                item->year = date.Year();
                const PackedDate packed = date.ToPacked();
                // 0 means no date yet, so the first valid date sets both ends and later ones can
                // only widen the range.
                if (sessionEarliest_ == 0 || sessionEarliest_ > packed)
                    sessionEarliest_ = packed;
                if (sessionLatest_ == 0 || sessionLatest_ < packed)
                    sessionLatest_ = packed;
            } else {
                item->AbsDatum[0] = 0;
            }
            items_.Add();
        }
        if (session != 0)
            break;
    }
    return Count();
}

void SessionList::Clear()
{
    // The rows hold the texts as plain pointers, so these must be freed before items_ drops the
    // rows.
    for (SessionItem& item : items_) {
        strFree(item.AbsZusatz);
        strFree(item.AbsAnhang);
        strFree(item.AbsTxtKari);
    }
    items_.Clear();
    sessionEarliest_ = sessionLatest_ = 0;
}

SessionItem* SessionList::ItemAt(int32_t index)
{
    // The sign is tested before the cast, which would turn -1 into 4294967295.
    return index >= 0 ? items_.At(static_cast<uint32_t>(index)) : nullptr;
}

SessionItem* SessionList::ItemByRecord(int32_t record)
{
    // Record numbers and positions differ once a record is skipped: if record 2 of a full load is
    // skipped, record 3 sits at index 1.
    for (SessionItem& item : items_)
        if (item.recordNumber == record)
            return &item;
    return nullptr;
}

SessionList* cacheSessions(bool create)
{
    return cacheSingleton(g_sessions, create);
}
