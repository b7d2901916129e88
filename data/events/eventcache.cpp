// The event cache, its three load phases (rows, texts, links) and its choice
// lists. See eventcache.h.
#include "data/events/eventcache.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/text/number.h"
#include "base/mem/rowlist.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/cache/cache.h"
#include "data/events/eventlist.h"
#include "data/cache/rowlistbuilder.h"
#include "data/events/selectlists.h"
#include "data/events/sessionlist.h"
#include "db/dbtable.h"
#include "db/meetlists.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

// Owned here and reached through cacheEvents, which also keeps the release order with the
// classifications.
std::unique_ptr<CDataEvent> g_events;

// The field as stored, trimmed on the right only (time texts keep their
// columns), cut to the buffer.
template <size_t N> void readChars(const CacheTable& table, int field, char (&buffer)[N])
{
    // N is deduced from the array itself, so the size passed on cannot disagree with the field
    // being filled.
    table.RawText(field, buffer, static_cast<int>(N));
}

// Column 0 (or column) of a row of a locked list into buffer; empty for a
// row outside the list or a null list.
void rowText(const RowList* list, int32_t row, int column, char* buffer, int size)
{
    lstColumnText(list, row, column, buffer, size);
}

// A row list locked for the duration of the formatting, freed by its owner.
class LockedList {
  public:
    // The handle must stay allocated for the life of this object, because the destructor unlocks
    // it again.
    explicit LockedList(MemHandle handle) : handle_(handle)
    {
        list_ = static_cast<const RowList*>(memLock(handle_));
    }
    ~LockedList() { memUnlock(handle_); }
    // A copy would unlock the same handle a second time.
    LockedList(const LockedList&) = delete;
    LockedList& operator=(const LockedList&) = delete;
    const RowList* get() const { return list_; }

  private:
    MemHandle handle_;
    const RowList* list_;
};

// "K" or "k" and three digits: the number, else -1.
int kombiReference(const char* text)
{
    // The length must be exactly four: "K012" gives 12, while "K12" and "K0123" give -1.
    if (std::strlen(text) != 4 || (text[0] != 'K' && text[0] != 'k'))
        return -1;
    for (int i = 1; i < 4; ++i)
        if (text[i] < '0' || text[i] > '9')
            return -1;
    return numTextToInt(text + 1);
}

// The display number a key stands for: its digits, other characters blank.
int32_t numberOfKey(const char* key)
{
    // Works on a copy, so the key stays intact. "12a" becomes "12 ", is trimmed to "12" and gives
    // 12.
    char digits[sizeof(EventItem::WkNr)];
    strCopyLimited(digits, key, sizeof digits);
    for (char* c = digits; *c; ++c)
        if (*c < '0' || *c > '9')
            *c = ' ';
    strTrim(digits);
    return numTextToInt(digits);
}

} // namespace

// Holds all ten CacheText members, both those read from the table and those formatted later. Until
// ResolveTexts has run in Load they are usable by pool offset only.
CacheText EventItem::*const EventItem::kTexts[10] = {
    &EventItem::WkzATMfile,  &EventItem::WkNumLanes,  &EventItem::WkzWerPkt,
    &EventItem::WkZusatz,    &EventItem::sessionDate, &EventItem::roundText,
    &EventItem::genderText,  &EventItem::strokeText,  &EventItem::codeText,
    &EventItem::distanceText};

void CDataEvent::Clear()
{
    // The lane lists are raw allocations owned by the items, so they must be freed while the items
    // can still be reached. An item without a list holds null, which std::free accepts.
    for (EventItem& item : items_)
        std::free(item.laneList);
    ClearItems();
    cursor_ = -1;
}

int32_t CDataEvent::Load()
{
    // A filter that is not set accepts every row; with both set, a row must pass both.
    const bool bySession = HasKey(EVENT_FILTER_SESSION);
    const bool bySwimmers = HasKey(EVENT_FILTER_SWIMMERS);
    Clear();
    {
        // The table object lives only in this block and is gone before the later phases open their
        // own lists.
        CacheTable table(TBL_WKDEF, nullptr);
        // Clear has already run, so a failure here leaves an empty cache rather than the previous
        // events.
        if (!table.ReserveFor(items_))
            return 0;
        // Records count from 1. The counter advances over skipped rows too, so recordNumber stays
        // the position in wkdef and can differ from the item index + 1.
        for (int32_t i = 1; i <= table.Count(); ++i) {
            if (!table.Go(i))
                continue;
            const int32_t session = table.Number(WK_ABS);
            if (bySession && !MatchNumber(EVENT_FILTER_SESSION, session))
                continue;
            const int32_t swimmers = table.Number(WK_ANZAHL);
            if (bySwimmers && !MatchNumber(EVENT_FILTER_SWIMMERS, swimmers))
                continue;
            const int32_t gender = table.Number(WK_VW_GES);
            if (gender < 1)
                continue;
            char key[sizeof(EventItem::WkNr)];
            if (table.Text(WK_NR, key, sizeof key) == 0)
                continue;
            // Type 0 is treated as 1 before the check below, so such a row also needs a stroke and
            // a length. Other types may lack both.
            int32_t type = table.Number(WK_MODE_ZM);
            if (type == 0)
                type = 1;
            const int32_t stroke = table.Number(WK_VW_STR);
            const int32_t length = table.Number(WK_LAENGE);
            if (type == 1 && (stroke < 1 || length < 1))
                continue;

            // The slot counts as an item only after Add() at the end of the loop body, so every
            // test that rejects a row comes before this point. When no slot is left, the events
            // read so far are kept. FormatTexts relies on lanes being 0 in a new slot.
            EventItem* item = items_.NextSlot();
            if (item == nullptr)
                break;
            EventItem& e = *item;
            e.recordNumber = i;
            e.rowNumber = i;
            // Copies the whole buffer; key is declared with the size of WkNr, so the lengths
            // match.
            std::memcpy(e.WkNr, key, sizeof key);
            e.WkAbs = static_cast<uint8_t>(session);
            e.WkAnzahl = static_cast<uint16_t>(swimmers);
            e.WkLaenge = static_cast<uint16_t>(length);
            e.WkvwStr = static_cast<uint8_t>(stroke);
            e.WkvwGes = static_cast<uint8_t>(gender);
            e.WkModeZM = static_cast<uint16_t>(type);
            auto u8 = [&](int field) { return static_cast<uint8_t>(table.Number(field)); };
            auto u16 = [&](int field) { return static_cast<uint16_t>(table.Number(field)); };
            e.WkLaufTyp = u8(WK_LAUF_TYP);
            e.WkLaufSetz = u8(WK_LAUF_SETZ);
            e.WkLaufInv = u8(WK_LAUF_INV);
            e.WkLaufAnz = u8(WK_LAUF_ANZ);
            e.WkReserve = u8(WK_RESERVE);
            e.WkLaufNum = u8(WK_LAUF_NUM);
            e.WkzNumZW = u16(WK_NUM_ZW);
            e.WkzPauseL = u16(WK_PAUSE_L);
            e.WkzPauseW = u16(WK_PAUSE_W);
            e.WkSort = table.Number(WK_SORT);
            e.WkzWSVnr = table.Number(WK_WSV_NR);
            e.WkzMgeld = table.Number(WK_MGELD);
            e.WkzWerAnz = table.Number(WK_WER_ANZ);
            e.WkUrkPlatz = u16(WK_URK_PLATZ);
            e.WkUrkMinZ = u16(WK_URK_MIN_Z);
            e.WkUrkMinN = u16(WK_URK_MIN_N);
            e.WkUrkDOS = u8(WK_URK_DOS);
            e.WkzDoLEN = u8(WK_DO_LEN);
            e.WkzDoLENAK = u8(WK_DO_LENAK);
            e.WkzSpiegel = u8(WK_SPIEGEL);
            e.WkzDoENM = u8(WK_DO_ENM);
            e.WkzENMmax = u16(WK_ENM_MAX);
            e.WkzATMnr = u16(WK_ATM_NR);
            e.WkUrkOffen = u16(WK_URK_OFFEN);
            e.WkJhgMin = u16(WK_JHG_MIN);
            e.WkJhgMax = u16(WK_JHG_MAX);
            e.WkUrkDef = table.Number(WK_URK_DEF);
            e.WkNumHeats = u16(WK_NUM_HEATS);
            e.WkIdx = table.Number(WK_IDX);
            e.WkPageMel = u8(WK_PAGE_MEL);
            e.WkPagePro = u8(WK_PAGE_PRO);
            e.WkDmOffset = u16(WK_DM_OFFSET);
            e.WkDouble = u8(WK_DOUBLE);
            e.WkModeWB = u8(WK_MODE_WB);
            // The six status fields are read through consecutive field numbers from WK_STAT_MEL
            // on, so the order of this array must match the order of those numbers.
            uint16_t* status[] = {&e.WkstatMel, &e.WkstatRes, &e.WkstatPro,
                                  &e.WkstatWin, &e.WkstatUrk, &e.WkstatStk};
            for (int s = 0; s < 6; ++s)
                *status[s] = u16(WK_STAT_MEL + s);
            e.WkRudolph = u8(WK_RUDOLPH);
            readChars(table, WK_ABMELD, e.WkzAbmeld);
            readChars(table, WK_BEGINN, e.WkzBeginn);
            readChars(table, WK_LAUF_WK, e.WkLaufWk);
            readChars(table, WK_WSV, e.WkzWSV);
            readChars(table, WK_START, e.WkzStart);
            // These texts go into the pool, whose buffer may move with each addition; until the
            // end of Load only their offsets hold.
            e.WkzATMfile = ReadText(table, WK_ATM_FILE);
            e.WkNumLanes = ReadText(table, WK_NUM_LANES);
            e.WkzWerPkt = ReadText(table, WK_WER_PKT);
            e.WkZusatz = ReadText(table, WK_ZUSATZ);
            items_.Add();
        }
    }
    // Leaves before LinkEvents, which accesses the first and last slot and so needs at least one
    // event.
    if (items_.Count() == 0) {
        Clear();
        return 0;
    }
    // The order matters: formatting and linking both add texts, compacting may move the buffer,
    // and only then can offsets be turned into lasting references.
    FormatTexts();
    LinkEvents();
    CompactTexts();
    ResolveTexts();
    return Count();
}

// Second phase: the derived numbers and the display texts of every item.
void CDataEvent::FormatTexts()
{
    // Starts at 0, so no points suffix is added unless the setting yields 1.
    int32_t youthTable = 0;
    meetGetValue(MS_YOUTH_TABLE, &youthTable);
    const EventListSettings& settings = evlSettings();
    MemHandle genderTexts = lstChoiceListByKind(CLK_GENDER_TEXTS, 0, 0, 0);
    MemHandle genderLetters = lstChoiceListByKind(CLK_GENDER_LETTERS, 0, 0, 0);
    MemHandle rounds = meetChoiceList(10, 0);
    {
        // The locks end with this block, ahead of the calls below that free the same lists.
        LockedList genders(genderTexts), letters(genderLetters), roundNames(rounds);
        LockedList strokes(appState.strokeList);
        char text[128];
        for (EventItem& e : items_) {
            // The texts still refer to the pool by offset here.
            e.WkzDoMW = 0;
            e.WkzDoENMAK = 0;
            if (e.WkModeWB < 1)
                e.WkModeWB = 1;
            e.startTime = std::max(swimTimeOfDay(e.WkzBeginn), 0); // a bad text: no time
            e.splitCount = e.WkzNumZW;
            // Taken before WkAnzahl is cleared further down: a fixed distance with 4 swimmers
            // keeps legs at 4 even where WkAnzahl becomes 0.
            e.legs = e.WkAnzahl > 1 ? e.WkAnzahl : 0;

            // A double event ignores its lane text: with 8 default lanes it gets 16, and laneList
            // is not filled.
            if (e.WkDouble == 2) {
                e.doubleLanes = 1;
                e.lanes = 2 * settings.defaultLanes;
            } else {
                // The reference points into the pool and is used up before the next Text() call,
                // which could move the buffer.
                const char* laneText = OffsetToText(e.WkNumLanes.offset);
                e.laneList = laneText[0] != 0 ? evlParseNumberList(laneText) : nullptr;
                // Element 0 is the count, and lanes becomes the highest lane number, not the
                // number of lanes: {3, 2, 4, 6} gives 6. With no list, or none above 0, the
                // default applies.
                for (int32_t k = 1; e.laneList != nullptr && k <= e.laneList[0]; ++k)
                    if (e.laneList[k] > e.lanes)
                        e.lanes = e.laneList[k];
                if (e.lanes == 0)
                    e.lanes = settings.defaultLanes;
            }

            text[0] = 0;
            // Round types count from 1 and rows from 0, so type 2 reads row 1. Type 1 leaves the
            // text empty.
            if (e.WkLaufTyp > 1)
                rowText(roundNames.get(), e.WkLaufTyp - 1, 1, text, sizeof text);
            e.roundText = Text(text);

            // The gender number also counts from 1: gender 2 reads row 1, and 0 falls back to the
            // first row.
            const int32_t genderRow = e.WkvwGes > 0 ? e.WkvwGes - 1 : 0;
            rowText(letters.get(), genderRow, 0, text, sizeof text);
            e.genderLetter = text[0];
            rowText(genders.get(), genderRow, 0, text, sizeof text);
            // \xFC is a single byte, the u umlaut in Latin-1. The escape ends there because the
            // following r is not a hex digit.
            if (youthTable == 1 && evlFixedDiscipline(e.WkModeZM) != nullptr &&
                evlFixedDiscipline(e.WkModeZM)->pointsSuffix)
                strAppend(text, " (Punkte=W\xFCrttemberg)");
            e.genderText = Text(text);

            const size_t wsv = std::strlen(e.WkzWSV);
            // Only these three types take the letter from the code: "ABCDE" gives 'C', and a code
            // shorter than three characters gives 'X'.
            const bool strokeFromCode = e.WkModeZM == 1 || e.WkModeZM == 15 || e.WkModeZM == 17;
            e.strokeLetter = wsv > 2 && strokeFromCode ? e.WkzWSV[wsv - 3] : 'X';

            const FixedDiscipline* d = evlFixedDiscipline(e.WkModeZM);
            if (d != nullptr) {
                e.strokeText = Text(d->stroke);
            } else {
                rowText(strokes.get(), e.WkvwStr > 0 ? e.WkvwStr - 1 : 0, 0, text, sizeof text);
                e.strokeText = Text(text);
            }
            // A fixed distance text replaces the computed one. Clearing WkAnzahl makes codeText
            // below use the single form; type 13 keeps its count and can still get the relay form.
            if (d != nullptr && d->distance != nullptr) {
                if (e.WkModeZM != 13)
                    e.WkAnzahl = 0;
                e.distanceText = Text(d->distance);
            } else {
                if (e.WkAnzahl <= 1)
                    e.WkAnzahl = 0;
                // Kilometres in open water, but never for legs of 1500 m.
                const int32_t meetType = e.WkLaenge == 1500 ? 0 : settings.meetTypeCopy;
                e.distanceText = Text(evlDistanceText(e.WkAnzahl, e.WkLaenge, meetType).c_str());
            }

            // The two leading blanks reserve places for the gender and stroke letters written
            // afterwards. With W and X, 4 legs of 100 give "WXS4x100" and a single 100 gives
            // "WXE100".
            if (e.WkAnzahl > 1)
                std::snprintf(text, sizeof text, "  S%dx%d", e.WkAnzahl, e.WkLaenge);
            else
                std::snprintf(text, sizeof text, "  E%d", e.WkLaenge);
            // A missing letter becomes a blank, because a 0 in the first place would end the text
            // there.
            text[0] = e.genderLetter != 0 ? e.genderLetter : ' ';
            text[1] = e.strokeLetter;
            e.codeText = Text(text);
        }
    }
    lstFreeChoiceListByKind(CLK_GENDER_TEXTS, genderTexts);
    lstFreeChoiceListByKind(CLK_GENDER_LETTERS, genderLetters);
    meetFreeChoiceList(rounds);
}

// Third phase: round links, display numbers, session flags and dates.
void CDataEvent::LinkEvents()
{
    const int32_t n = Count();
    // All links are reset before any is set, as the searches below take a negative prevRound to
    // mean not found yet.
    for (EventItem& e : items_)
        e.prevRound = e.nextRound = -1;
    for (int32_t i = 0; i < n; ++i) {
        EventItem& e = items_.SlotAt(i);
        if (e.WkLaufWk[0] == 0)
            continue;
        // The first event with the key wins, compared without case, and an event naming itself is
        // not linked to itself.
        for (int32_t j = 0; j < n && e.prevRound < 0; ++j)
            if (j != i && strCompareNoCase(e.WkLaufWk, items_.SlotAt(j).WkNr, kCompareAll) == 0)
                e.prevRound = j;
        // A real event with such a key takes precedence. Otherwise "K012" is stored as -13, a
        // negative value that the >= 0 test of the next loop passes over.
        if (e.prevRound < 0) {
            const int kombi = kombiReference(e.WkLaufWk);
            if (kombi >= 0)
                e.prevRound = -(kombi + 1);
        }
    }
    // Derives the opposite direction from the finished links. When several events name the same
    // predecessor, the last of them in item order becomes its nextRound.
    for (int32_t i = 0; i < n; ++i)
        if (items_.SlotAt(i).prevRound >= 0)
            items_.SlotAt(items_.SlotAt(i).prevRound).nextRound = i;

    // Only events without a stored number get one. It is compared with those of the events before
    // it, including numbers derived in this pass, so the result depends on item order. With keys
    // "12" and "12a" and nothing stored, the first gets 12 and the second 112.
    for (int32_t i = 0; i < n; ++i) {
        EventItem& e = items_.SlotAt(i);
        if (e.WkzWSVnr != 0)
            continue;
        int32_t number = numberOfKey(e.WkNr);
        for (int tries = 0; tries < 9; ++tries) {
            bool taken = false;
            for (int32_t j = 0; j < i && !taken; ++j)
                taken = items_.SlotAt(j).WkzWSVnr == number;
            if (!taken)
                break;
            number += 100;
        }
        e.WkzWSVnr = number;
    }
    // Runs after the display numbers are final, since a missing timing number is copied from them.
    for (EventItem& e : items_)
        if (e.WkzATMnr == 0)
            e.WkzATMnr = static_cast<uint16_t>(e.WkzWSVnr);

    // A single event is both first and last, hence 3. The flags mark runs of neighbouring events
    // with the same session: sessions 1, 1, 2 give the flags 1, 2, 3. A session that turns up
    // again later in the list starts a new run.
    items_.SlotAt(0).sessionFlags = n > 1 ? 1 : 3;
    items_.SlotAt(n - 1).sessionFlags |= 2;
    for (int32_t i = 0; i + 1 < n; ++i)
        if (items_.SlotAt(i).WkAbs != items_.SlotAt(i + 1).WkAbs) {
            items_.SlotAt(i).sessionFlags |= 2;
            items_.SlotAt(i + 1).sessionFlags |= 1;
        }

    SessionList sessions;
    sessions.Load(0);
    int32_t year = 0;
    // Offset 0 is the empty text of the pool.
    CacheText date{0, nullptr};
    for (EventItem& e : items_) {
        // Looks the session up once per run and carries year and date to the events after it,
        // which share one stored text. The first item always has bit 0, so both are set before
        // use. A session that is not found gives year 0 and an empty date.
        if (e.sessionFlags & 1) {
            // The session of the event is the wkabs record of its number.
            const SessionItem* s = sessions.ItemByRecord(e.WkAbs);
            year = s != nullptr ? s->year : 0;
            date = Text(s != nullptr ? s->AbsDatum : "");
        }
        e.sessionYear = year;
        e.sessionDate = date;
    }
}

EventItem* CDataEvent::ItemAt(int32_t index)
{
    // The cursor stops at Count(), so further calls keep giving null until ResetCursor, Clear or a
    // new load. Calls with an explicit index leave the cursor where it is.
    if (index == -1) {
        if (cursor_ < Count())
            ++cursor_;
        return items_.At(static_cast<uint32_t>(cursor_));
    }
    return index >= 0 ? items_.At(static_cast<uint32_t>(index)) : nullptr;
}

int32_t CDataEvent::IndexOfKey(const char* key) const
{
    if (key == nullptr || key[0] == 0)
        return -1;
    // Compares with case, unlike the search for round links.
    for (uint32_t i = 0; i < items_.Count(); ++i)
        if (std::strcmp(items_.At(i)->WkNr, key) == 0)
            return static_cast<int32_t>(i);
    return -1;
}

MemHandle CDataEvent::ChoiceList(int kind, int flags, const char* keyList)
{
    if (kind < 220 || kind > 225 || items_.Count() == 0)
        return nullptr;
    // Estimates the text space from the parts of a row, plus 20 bytes each for separators and the
    // session number. The display texts are read through c_str(), so this works on a loaded cache
    // with resolved texts.
    int32_t textBytes = 0;
    for (const EventItem& e : items_)
        textBytes += static_cast<int32_t>(
            std::strlen(e.WkNr) + std::strlen(e.distanceText.c_str()) +
            std::strlen(e.strokeText.c_str()) + std::strlen(e.genderText.c_str()) + 20);
    RowListBuilder list(Count(), true);
    if (!list.Reserve(Count(), textBytes))
        return nullptr;
    // The other kinds ignore flags and keyList and list every event.
    const bool filtered = kind == 221 || kind == 224 || kind == 225;
    std::string row;
    for (int32_t i = 0; i < Count(); ++i) {
        const EventItem& e = items_.SlotAt(i);
        if (filtered) {
            // The semicolons on both sides keep key "1" from matching inside ";12;", so the list
            // must also begin and end with one. Without a list this flag has no effect.
            if ((flags & 1) && keyList != nullptr &&
                std::strstr(keyList, (";" + std::string(e.WkNr) + ";").c_str()) == nullptr)
                continue;
            if ((flags & 2) && !dbTableExists(TBL_WM, e.WkNr))
                continue;
            if ((flags & 4) && !dbTableExists(TBL_WR, e.WkNr))
                continue;
        }
        const std::string title = std::string(e.distanceText.c_str()) + " " + e.strokeText.c_str() +
                                  " " + e.genderText.c_str();
        const std::string session = std::to_string(e.WkAbs);
        // The value is the item index + 1, not the row number: the event at index 4 has value 5
        // even if filtering makes it the first row. Kind 221 replaces it with the packed key.
        int32_t value = i + 1;
        switch (kind) {
        case 220: row = title; break;
        case 221:
            row = std::string(e.WkNr) + "\t" + session + "\t" + title;
            value = lstPackKey(e.WkNr, 0);
            break;
        case 222: row = std::string(e.WkNr) + "\t" + e.WkzWSV; break;
        case 223: row = e.WkNr; break;
        case 224: row = std::string(e.WkNr) + "\t" + session + "\t" + title; break;
        default: row = std::string(e.WkNr) + ": " + title; break;
        }
        if (!list.AddRowWithValue(row.c_str(), value))
            return nullptr;
    }
    // Release passes the list to the caller. When the filters reject every event the result is
    // null, not an empty list.
    return list.Count() > 0 ? list.Release() : nullptr;
}

CDataEvent* cacheEvents(bool create, bool peekOnly)
{
    // Peeking returns the current cache or null and drops nothing. With create set, peekOnly has
    // no effect.
    if (!create && peekOnly)
        return g_events.get();
    // As with the age groups, the classifications must go before the events they refer to.
    if (!create)
        cacheClassifications(false); // it refers to the events
    return cacheSingleton(g_events, create);
}
