// The import list of one club (see entryrows.h).
#include "exchange/entries/entryrows.h"

#include "base/text/text.h"
#include "data/events/eventlist.h"

#include <cstring>

namespace {

// The cursor's item text as a string (empty outside the items).
std::string currentText(EntryImport* import)
{
    int length = 0;
    const char* text = impLockItemText(import, &length);
    // A null text means that nothing was locked, so this path returns without the unlock.
    // Otherwise the text is copied before the unlock, and the caller's string no longer depends on
    // the lock.
    if (text == nullptr)
        return std::string();
    std::string copy(text, static_cast<size_t>(length));
    impUnlockItemText(import);
    return copy;
}

// Digits only, nine at most: 999999999 still fits an int32_t, while a longer run of digits counts
// as text. A sign or a blank also makes it text.
bool isWholeNumber(const std::string& text)
{
    if (text.empty() || text.size() > 9)
        return false;
    for (const char c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

ImportRow impEntryRow(const EntryStart& start)
{
    ImportRow row;
    row.kind = IMPORT_ROW_ENTRY;
    row.eventKey = start.event;
    // "12" is looked up as a displayed number; "12a" gets -1 and goes straight to the key lookup
    // below.
    int32_t position = isWholeNumber(start.event) ? evlNumberOfEventNo(start.event.c_str()) : -1;
    if (position > 0) {
        char key[kEvlKeySize] = "";
        evlKeyOfNumber(position, key);
        row.eventKey = key;
    } else {
        // Also reached by a whole number that no event displays, so such a text gets a second try
        // as a key. The row keeps the text as read, found or not.
        position = evlNumberOfKey(start.event.c_str());
    }
    row.eventPosition = position > 0 ? position : 0;
    const int type = evlSettings().meetTypeCopy == 3 ? 1 : 0;
    const SwimTime time = swimTimeFromText(type, start.time.c_str());
    row.time = time > 0 ? time : 0;
    return row;
}

// Progress between calls lives in import->cursor alone; clubShown and haveOwner start afresh, so
// entries cannot attach to an owner from the previous walk.
int impWalkClub(EntryImport* import, ImportClub* club, std::vector<ImportRow>* rows)
{
    bool clubShown = false;
    bool haveOwner = false;
    for (; import->cursor < import->itemCount; ++import->cursor) {
        const int keyword = impCurrentItemKeyword(import);
        const std::string text = currentText(import);
        switch (keyword) {
        case DSVKW_CLUB:
            // Returning from inside the loop skips the increment, which keeps the cursor on this
            // line.
            if (clubShown)
                return 1; // the next club's line stays for the next walk
            *club = ImportClub{};
            impParseClubLine(text.c_str(), import->formatVersion, &club->fields);
            import->clubIsGerman = 1;
            clubShown = true;
            break;
        case DSVKW_PERSON: {
            EntryPersonLine line;
            impParsePersonLine(text.c_str(), &line);
            ImportRow row;
            row.kind = IMPORT_ROW_PERSON;
            // Lets personOf in entrytake.cpp read the line again for the nations, sport classes
            // and other ids that the row does not carry.
            row.sourceItem = import->cursor;
            row.surname = line.surname;
            row.firstNames = line.firstNames;
            row.gender = line.gender;
            row.year = line.birthYear;
            // Uses the nation known so far: a NATION line must precede the person lines to affect
            // their ids. Outside 1 to 999999 the id becomes 0, so 1234567 is stored as none.
            row.registrationId = import->clubIsGerman ? line.registrationId : 0;
            if (row.registrationId < 1 || row.registrationId > 999999)
                row.registrationId = 0;
            import->gender = static_cast<uint8_t>(line.gender);
            import->birthYear = static_cast<uint16_t>(line.birthYear);
            import->registrationId = row.registrationId;
            rows->push_back(row);
            haveOwner = true;
            break;
        }
        case DSVKW_RELAY: {
            EntryRelayLine line;
            impParseRelayLine(text.c_str(), &line);
            import->gender = 'X';
            import->relayNamed = line.name[0] != 0;
            // A team without a name clears the owner, or its STARTS lines would be added to the
            // person or team before it.
            haveOwner = line.name[0] != 0;
            if (!haveOwner)
                break;
            ImportRow row;
            row.kind = IMPORT_ROW_RELAY;
            row.surname = "Mannschaft";
            row.firstNames = std::string(line.name) + ".";
            row.gender = 'X';
            row.year = line.ageValue;
            rows->push_back(row);
            break;
        }
        case DSVKW_STARTS:
            if (haveOwner)
                for (const EntryStart& start : impParseStarts(text.c_str()))
                    rows->push_back(impEntryRow(start));
            break;
        case DSVKW_CLUB_NUMBER:
            if (clubShown)
                impItemValue(text.c_str(), 0, club->clubNumber, sizeof club->clubNumber);
            break;
        case DSVKW_REGION:
            if (clubShown) {
                const int32_t region = impItemNumber(text.c_str(), 0);
                // Shifts the file's number by one because 1 is taken by "abroad": 1 becomes 2, 18
                // becomes 19, while 0 or 19 falls back to 1.
                club->region = region >= 1 && region <= 18 ? region + 1 : 1;
            }
            break;
        case DSVKW_NATION:
            if (clubShown) {
                impItemValue(text.c_str(), 0, club->nation, sizeof club->nation);
                import->clubIsGerman =
                    club->nation[0] == 0 || strCompareNoCase(club->nation, "GER", kCompareAll) == 0;
            }
            break;
        case DSVKW_CONTACT:
            if (clubShown && import->formatVersion > 3)
                impParseContactLine(text.c_str(), &club->fields);
            break;
        // lastKeyword still holds the previous item's keyword here, as it is updated only after
        // the switch. Any item in between, even one of unknown keyword, therefore keeps the value
        // from reaching the team.
        case DSVKW_AGE:
        case DSVKW_YEAR:
            import->ageValue = static_cast<int16_t>(impItemNumber(text.c_str(), 0));
            // "STMELDUNG: 1;JG:2010;" (as the club entry export writes
            // it): the value is the team's age value.
            if (import->lastKeyword == DSVKW_RELAY && haveOwner && !rows->empty() &&
                rows->back().kind == IMPORT_ROW_RELAY && rows->back().year == 0)
                rows->back().year = impItemNumber(text.c_str(), 0);
            break;
        default: break;
        }
        import->lastKeyword = static_cast<uint8_t>(keyword);
    }
    return clubShown ? 1 : 0;
}

int32_t impClubsLeft(EntryImport* import)
{
    // impCurrentItemKeyword reads at the cursor, so the count has to move it; putting it back lets
    // the next walk start where the last one stopped.
    const int32_t cursor = import->cursor;
    int32_t clubs = 0;
    for (; import->cursor < import->itemCount; ++import->cursor)
        if (impCurrentItemKeyword(import) == DSVKW_CLUB)
            ++clubs;
    import->cursor = cursor;
    return clubs;
}
