// Taking imported entries into the meet (see entrytake.h).
#include "exchange/entries/entrytake.h"

#include "base/seams/uiservices.h"
#include "base/text/nearlatin.h"
#include "base/text/number.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/runfailurebox.h"
#include "db/tablefields.h"
#include "db/transfer.h"
#include "db/runtables.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <set>
#include <utility>

namespace {

enum : int {
    IDS_IMPORT_PERSONS_KNOWN = 26680, // question: take the persons already in the meet?
    IDS_IMPORT_NO_EVENT = 26681,      // entries for events the meet does not have
    IDS_IMPORT_WRITE_FAILED = 26699,  // nothing stored, the meet unchanged: why
    IDS_CLUB_WRITE_FAILED = 26696,    // the club not stored, the meet unchanged: why
};

// wkperson fields beyond the named ones.
constexpr int kPerNation2 = 28;
constexpr int kPerNation3 = 29;
// Entries without event listed by name at most; the rest are counted.
constexpr size_t kMissingListed = 20;

// One person or team record to append.
struct NewPerson {
    int32_t clubId = 0;
    std::string surname;
    std::string firstNames;
    char gender = 0;
    int32_t year = 0;
    int32_t registrationId = 0;
    std::string nations[3];
    int32_t dbsId = 0;
    int32_t ipcId = 0;
    std::string classes[3];
    std::string exceptions;
};

// A person or team of the meet, as far as the matching needs it.
struct KnownPerson {
    int32_t record; // in wkperson
    int32_t id;
    int32_t clubId;
    std::string surname;
    std::string firstNames;
    char gender;
    int32_t year;
    int32_t registrationId;
};

// An entry of the meet: its record in wkmeld and its entry time.
struct KnownEntry {
    int32_t record;
    SwimTime time;
};
// The meet's entries by person id and upper-case event key.
using KnownEntries = std::map<std::pair<int32_t, std::string>, KnownEntry>;

// One entry to append: its owner is a person of the meet (ownerId) or the
// record newIndex of the run.
struct NewEntry {
    int32_t ownerId = 0;
    int newIndex = -1;
    std::string key;
    SwimTime time = 0;
};

std::string upper(std::string text)
{
    strToUpper(text.data());
    return text;
}

bool sameText(const std::string& a, const std::string& b)
{
    return strCompareNoCase(a.c_str(), b.c_str(), kCompareAll) == 0;
}

// The text as field of table gives it back once written: cut to the
// field's width, through the table's code page, blanks trimmed; so a name
// of the file compares with the meet's. The text trimmed when the table is
// null or lacks the field.
std::string storedForm(DbfTable* table, int field, const std::string& text)
{
    const DbfField* f = table != nullptr ? dbfFieldJ(table, field) : nullptr;
    std::string stored = text;
    if (f != nullptr) {
        stored.resize(std::min(stored.size(), static_cast<size_t>(std::max(dbfFieldLen(f), 0))));
        dbfTextFromAnsi(table, stored.data(), stored.size());
        dbfTextToAnsi(table, stored.data(), stored.size());
    }
    stored.resize(static_cast<size_t>(strTrim(stored.data())));
    return stored;
}

// The record of a row: its list values, and for a person row the other
// values of its person line, read again from the row's source item.
NewPerson personOf(const ImportRow& row, EntryImport* import, char gender)
{
    NewPerson p;
    p.clubId = import->clubId;
    p.surname = row.surname;
    p.firstNames = row.firstNames;
    p.gender = gender;
    p.year = row.year;
    p.registrationId = row.registrationId;
    if (row.kind != IMPORT_ROW_PERSON || row.sourceItem < 0)
        return p;
    const int32_t cursor = import->cursor;
    import->cursor = row.sourceItem;
    if (impCurrentItemKeyword(import) == DSVKW_PERSON) {
        int length = 0;
        const char* text = impLockItemText(import, &length);
        EntryPersonLine line;
        impParsePersonLine(std::string(text, static_cast<size_t>(length)).c_str(), &line);
        impUnlockItemText(import);
        for (int i = 0; i < 3; ++i) {
            p.nations[i] = line.nations[i];
            p.classes[i] = sameText(line.sportClasses[i], "AB") ? "16" : line.sportClasses[i];
        }
        p.dbsId = line.dbsId;
        p.ipcId = line.ipcId;
        p.exceptions = line.exceptions;
    }
    import->cursor = cursor;
    return p;
}

// The persons and the entries of the meet, records marked deleted left
// out; a slot below 0 (a table the meet does not have) adds nothing. False
// when a record cannot be reached.
bool readMeet(int personSlot, int entrySlot, std::vector<KnownPerson>* persons,
              KnownEntries* entries)
{
    char text[256];
    const auto textOf = [&text](DbfTable* t, int field) {
        DbfField* f = dbfFieldJ(t, field);
        text[0] = 0;
        if (f != nullptr)
            dbFieldToText(f, text, sizeof text, 0);
        strTrim(text);
        return std::string(text);
    };
    const auto numberOf = [](DbfTable* t, int field) {
        const DbfField* f = dbfFieldJ(t, field);
        return f != nullptr ? dbfFieldLong(f) : 0;
    };
    if (personSlot >= 0) {
        DbfTable* t = dbTableSlots()[personSlot].data;
        for (int32_t r = 1; r <= dbfRecCount(t); ++r) {
            if (dbfGo(t, r) != DBF_OK)
                return false;
            if (dbfDeleted(t))
                continue;
            const std::string gender = textOf(t, PER_GENDER);
            persons->push_back({r, numberOf(t, PER_ID), numberOf(t, PER_CLUB),
                                textOf(t, PER_LAST_NAME), textOf(t, PER_FIRST_NAME),
                                gender.empty() ? '\0' : gender[0], numberOf(t, PER_BIRTH_YEAR),
                                numberOf(t, PER_NUMBER)});
        }
        dbTableSlots()[personSlot].currentRecord = 0;
    }
    if (entrySlot >= 0) {
        DbfTable* t = dbTableSlots()[entrySlot].data;
        for (int32_t r = 1; r <= dbfRecCount(t); ++r) {
            if (dbfGo(t, r) != DBF_OK)
                return false;
            if (!dbfDeleted(t))
                entries->emplace(
                    std::make_pair(numberOf(t, MEL_PERSON), upper(textOf(t, MEL_EVENT))),
                    KnownEntry{r, numberOf(t, MEL_TIME)});
        }
        dbTableSlots()[entrySlot].currentRecord = 0;
    }
    return true;
}

// The registration ids that the import's file gives to two or more
// persons (a club's placeholder id): such an id names nobody. The person
// lines of the whole file count, and the rows as the operator left them.
std::set<int32_t> sharedIds(const std::vector<ImportRow>& rows, EntryImport* import)
{
    std::map<int32_t, std::set<std::string>> named; // id -> the persons it names
    const auto add = [&named](int32_t id, const std::string& surname, const std::string& firstNames,
                              int32_t year) {
        if (id > 0)
            named[id].insert(upper(surname) + "\n" + upper(firstNames) + "\n" +
                             std::to_string(year));
    };
    const int32_t cursor = import->cursor;
    for (import->cursor = 0; import->cursor < import->itemCount; ++import->cursor) {
        if (impCurrentItemKeyword(import) != DSVKW_PERSON)
            continue;
        int length = 0;
        const char* text = impLockItemText(import, &length);
        EntryPersonLine line;
        impParsePersonLine(std::string(text, static_cast<size_t>(length)).c_str(), &line);
        impUnlockItemText(import);
        add(line.registrationId, line.surname, line.firstNames, line.birthYear);
    }
    import->cursor = cursor;
    for (const ImportRow& row : rows)
        if (row.kind == IMPORT_ROW_PERSON)
            add(row.registrationId, row.surname, row.firstNames, row.year);
    std::set<int32_t> shared;
    for (const auto& [id, persons] : named)
        if (persons.size() > 1)
            shared.insert(id);
    return shared;
}

// The meet's persons or teams that the record may be, best first: those
// with the same registration id and names and a birth year that fits,
// whatever their gender, or of the same club with names that agree once
// marks and case are set aside ("Dvorák" "Dvorak", as two files spell one
// name; an id that the file shares counts as none), then
// those of the same club with the same names and gender and, for a team,
// an age value that fits; and a person of the same club whose names and
// birth year fit, of the other gender, where no other person of the club
// fits so (the file corrects a gender). A birth year or age value that one
// side lacks fits any: a year the first file left out and the second gives
// still finds the person, and a team of a file that gives no age (a Lenex
// relay's "-1") finds the team of its name. Names are compared as the meet
// holds them (names: the record's surname and first names in their stored
// form). A gender that one side lacks fits a person, never a team.
std::vector<const KnownPerson*> candidates(const std::vector<KnownPerson>& known,
                                           const NewPerson& p,
                                           const std::pair<std::string, std::string>& names,
                                           bool team, const std::set<int32_t>& shared)
{
    const auto sameNames = [&names](const KnownPerson& k) {
        return k.id > 0 && sameText(k.surname, names.first) && sameText(k.firstNames, names.second);
    };
    const auto genderFits = [&p, team](const KnownPerson& k) {
        return team ? k.gender == p.gender
                    : k.gender == 0 || p.gender == 0 ||
                          std::toupper(static_cast<unsigned char>(k.gender)) ==
                              std::toupper(static_cast<unsigned char>(p.gender));
    };
    const auto yearFits = [&p](const KnownPerson& k) {
        return k.year == p.year || k.year == 0 || p.year == 0;
    };
    std::vector<const KnownPerson*> found;
    const auto add = [&found](const KnownPerson& k) {
        if (std::find(found.begin(), found.end(), &k) == found.end())
            found.push_back(&k);
    };
    const auto samePlainNames = [&names](const KnownPerson& k) {
        return k.id > 0 && cpPlainLetters(k.surname) == cpPlainLetters(names.first) &&
               cpPlainLetters(k.firstNames) == cpPlainLetters(names.second);
    };
    if (!team && p.registrationId > 0 && shared.count(p.registrationId) == 0)
        for (const KnownPerson& k : known)
            if (k.registrationId == p.registrationId && yearFits(k) &&
                (sameNames(k) || (k.clubId == p.clubId && samePlainNames(k))))
                add(k);
    std::vector<const KnownPerson*> ofClub; // of the club, names and year fitting
    for (const KnownPerson& k : known)
        if (k.clubId == p.clubId && yearFits(k) && sameNames(k))
            ofClub.push_back(&k);
    for (const KnownPerson* k : ofClub)
        if (genderFits(*k))
            add(*k);
    if (!team && ofClub.size() == 1)
        add(*ofClub.front());
    return found;
}

// Whether the record, a person, takes k with another gender than k has.
bool gendersDiffer(const KnownPerson& k, char gender)
{
    return k.gender != 0 && gender != 0 &&
           std::toupper(static_cast<unsigned char>(k.gender)) !=
               std::toupper(static_cast<unsigned char>(gender));
}

bool assignText(DbfTable* table, int field, const std::string& text)
{
    DbfField* f = dbfFieldJ(table, field);
    return text.empty() || f == nullptr || dbfAssignAnsi(f, text) == DBF_OK;
}

bool assignNumber(DbfTable* table, int field, int32_t value)
{
    DbfField* f = dbfFieldJ(table, field);
    return value == 0 || f == nullptr || dbfAssignLong(f, value) == DBF_OK;
}

bool fillPerson(DbfTable* t, int32_t record, void* context)
{
    const NewPerson& p =
        (*static_cast<const std::vector<NewPerson>*>(context))[static_cast<size_t>(record)];
    return assignNumber(t, PER_CLUB, p.clubId) && assignText(t, PER_LAST_NAME, p.surname) &&
           assignText(t, PER_FIRST_NAME, p.firstNames) &&
           assignText(t, PER_GENDER, p.gender ? std::string(1, p.gender) : std::string()) &&
           assignNumber(t, PER_BIRTH_YEAR, p.year) &&
           assignNumber(t, PER_NUMBER, p.registrationId) &&
           assignText(t, PER_NATION, p.nations[0]) && assignText(t, kPerNation2, p.nations[1]) &&
           assignText(t, kPerNation3, p.nations[2]) && assignNumber(t, PER_DBS_ID, p.dbsId) &&
           assignNumber(t, PER_IPC_ID, p.ipcId) && assignText(t, PER_CLASS, p.classes[0]) &&
           assignText(t, PER_CLASS_BREAST, p.classes[1]) &&
           assignText(t, PER_CLASS_MEDLEY, p.classes[2]) &&
           assignText(t, PER_CLASS_EXCEPTIONS, p.exceptions);
}

struct EntryWrite {
    int32_t clubId;
    const std::vector<NewEntry>* entries;
    const std::vector<int32_t>* newIds;
};

bool fillEntry(DbfTable* t, int32_t record, void* context)
{
    const auto* w = static_cast<const EntryWrite*>(context);
    const NewEntry& e = (*w->entries)[static_cast<size_t>(record)];
    const int32_t owner =
        e.newIndex >= 0 ? (*w->newIds)[static_cast<size_t>(e.newIndex)] : e.ownerId;
    return assignNumber(t, MEL_CLUB, w->clubId) && assignNumber(t, MEL_PERSON, owner) &&
           assignText(t, MEL_EVENT, e.key) && assignNumber(t, MEL_TIME, e.time);
}

// Takes out the records after the first `keep` of the table again (a
// write that failed may have left some of them).
void dropAppended(int slot, int32_t keep)
{
    // The import has failed already; a pack that fails too is reported by
    // the engine.
    if (dbRecordCount(slot) > keep)
        (void)dbDeleteRecordRange(slot, keep + 1, dbRecordCount(slot), 1);
}

// Appends the records and gives them new ids (the largest PerId + 1 on):
// their ids in order. False, with the records taken out again, on failure.
bool appendPersons(int slot, const std::vector<NewPerson>& persons, std::vector<int32_t>* ids)
{
    ids->clear();
    if (persons.empty())
        return true;
    const int32_t before = dbRecordCount(slot);
    const auto count = static_cast<int32_t>(persons.size());
    bool ok =
        dbAppendRows(slot, count, fillPerson, const_cast<std::vector<NewPerson>*>(&persons)) == 1 &&
        dbRecordCount(slot) == before + count && dbFillEmptyIds(slot, 2, PER_ID) == 0;
    for (int32_t r = before + 1; ok && r <= before + count; ++r) {
        ids->push_back(dbGetNumber(slot, r, PER_ID));
        ok = ids->back() > 0;
    }
    if (!ok)
        dropAppended(slot, before);
    return ok;
}

// The entries of the run whose events the meet does not have, as
// "surname, first names: event" lines for the operator.
std::string missingText(const std::vector<std::string>& missing)
{
    std::string text;
    for (size_t i = 0; i < missing.size() && i < kMissingListed; ++i)
        text += missing[i] + "\n";
    if (missing.size() > kMissingListed)
        text += "...\n";
    return text;
}

} // namespace

int32_t impAddPerson(const ImportRow& row, EntryImport* import)
{
    DbSlotGuard slot(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr);
    if (slot < 0)
        return 0;
    std::vector<int32_t> ids;
    const bool ok = appendPersons(slot, {personOf(row, import, row.gender)}, &ids);
    slot.close();
    return ok ? ids[0] : 0;
}

int32_t impFindClub(const ImportClub& club, const EntryImport* import)
{
    DbSlotGuard slot(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return 0;
    const int32_t number = import->clubIsGerman ? numTextToInt(club.clubNumber) : 0;
    // The meet holds the name as far as its field reaches.
    const std::string wanted = storedForm(dbTableSlots()[slot].data, VER_NAME, club.fields.name);
    int32_t byName = 0;
    int32_t found = 0;
    char name[256];
    for (int32_t r = 1; r <= dbRecordCount(slot) && found == 0; ++r) {
        const int32_t id = dbGetNumber(slot, r, VER_ID);
        if (id <= 0 || std::find(import->clubsTaken.begin(), import->clubsTaken.end(), id) !=
                           import->clubsTaken.end())
            continue;
        const int32_t code = dbGetNumber(slot, r, VER_CODE);
        if (number > 0 && code == number)
            found = id;
        // Club names repeat across the country; another number is another
        // club.
        if (number > 0 && code > 0 && code != number)
            continue;
        dbReadText(slot, r, VER_NAME, name, sizeof name);
        strTrim(name);
        if (byName == 0 && !wanted.empty() && sameText(name, wanted))
            byName = id;
    }
    slot.close();
    return found != 0 ? found : byName;
}

int impDropClub(int32_t clubId)
{
    if (clubId <= 0)
        return 1;
    DbSlotGuard slot(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return 0;
    const bool deleted = dbRecordCount(slot) == 0 || dbDeleteWhere(slot, VER_ID, clubId) == 0;
    const bool done = slot.closeWritten() == 0 && deleted;
    clubRelease();
    return done ? 1 : 0;
}

namespace {

// Writes the club into the open wkverein slot as impStoreClub does: its
// VerID, 0 when it could not be written or the import's club id names no
// club.
int32_t writeClub(int slot, const ImportClub& club, const EntryImport* import)
{
    const auto item = [](int field, const char* text, int32_t number = 0) {
        FieldItem i{};
        i.fieldNumber = static_cast<uint16_t>(field);
        i.number = number;
        strCopyLimited(i.text, text, 255);
        return i;
    };
    const int32_t number = import->clubIsGerman ? numTextToInt(club.clubNumber) : 0;
    FieldItem items[] = {
        item(VER_NAME, club.fields.name),
        item(VER_CONTACT, club.fields.contact),
        item(VER_ADDRESS, club.fields.street),
        item(VER_POSTCODE, club.fields.postcode),
        item(VER_ADDRESS_TOWN, club.fields.town),
        item(VER_PHONE, club.fields.phone),
        item(VER_FAX, club.fields.fax),
        item(VER_EMAIL, club.fields.email),
        item(VER_NATION, club.nation),
        item(VER_CODE, "", number > 0 ? number : 0),
        item(VER_STATE, "", club.region >= 1 && club.region <= 19 ? club.region : 1)};
    const int count = static_cast<int>(sizeof items / sizeof items[0]);
    int32_t result = 0;
    if (import->clubId > 0) {
        for (int32_t r = 1; r <= dbRecordCount(slot) && result == 0; ++r)
            if (dbGetNumber(slot, r, VER_ID) == import->clubId &&
                dbTransferRecord(slot, TBL_WKVEREIN, r, 0, TRANSFER_FILL_EMPTY, count, items) == r)
                result = import->clubId;
        return result;
    }
    const int32_t before = dbRecordCount(slot);
    const int32_t r = dbTransferRecord(slot, TBL_WKVEREIN, 0, 0, TRANSFER_WRITE, count, items);
    if (r == before + 1 && dbFillEmptyIds(slot, 2, VER_ID) == 0)
        result = dbGetNumber(slot, r, VER_ID);
    if (result <= 0 && dbRecordCount(slot) > before) {
        // The copy is dropped with the run anyway.
        (void)dbDeleteRecordRange(slot, before + 1, dbRecordCount(slot), 1);
        result = 0;
    }
    return result;
}

// The club written by a run joins the clubs of this reading.
void noteClubTaken(EntryImport* import, int32_t clubId)
{
    if (std::find(import->clubsTaken.begin(), import->clubsTaken.end(), clubId) ==
        import->clubsTaken.end())
        import->clubsTaken.push_back(clubId);
}

} // namespace

int32_t impStoreClub(const ImportClub& club, EntryImport* import)
{
    // The club goes in with its VerID or not at all, also when the program
    // is stopped half-way.
    DbRunFailureBox told(IDS_CLUB_WRITE_FAILED);
    std::optional<DbTableRun> run(std::in_place,
                                  std::vector<std::pair<int, std::string>>{{TBL_WKVEREIN, ""}});
    const auto failed = [&] {
        told.tell(run);
        clubRelease();
        return import->clubId = 0;
    };
    if (!run->ok())
        return failed();
    DbSlotGuard slot(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    if (slot < 0)
        return failed();
    const int32_t result = writeClub(slot, club, import);
    // A copy whose close could not write it must not take the table's place.
    const bool closed = slot.closeWritten() == 0;
    if (result <= 0 || !closed || !told.commit(*run))
        return failed();
    clubRelease();
    noteClubTaken(import, result);
    return import->clubId = result;
}

namespace {

// A person of the meet with the birth year, registration id and gender
// that the file gives anew.
struct PersonUpdate {
    int32_t record; // in wkperson
    int32_t year;
    int32_t registrationId;
    char gender;
};

// What a storing run would write: the new person and team records and the
// entries (their owners by index into adds, or persons of the meet), and
// what the file gives anew for the persons and entries of the meet.
struct StorePlan {
    std::vector<NewPerson> adds;
    std::vector<NewEntry> entries;
    std::vector<PersonUpdate> personUpdates;
    std::vector<std::pair<int32_t, SwimTime>> timeUpdates; // wkmeld record, entry time
    int32_t matches = 0; // records of the run that match a person or team of the meet
};

// What the file says of one record of the run (a person, or a relay team
// of one gender), and the person or team of the meet it takes.
struct Need {
    size_t group;
    char gender; // 0 for a person
    NewPerson person;
    std::vector<const KnownPerson*> candidates; // of the meet, best first
    // Its entries by upper-case event key: the time of the first row of each.
    std::map<std::string, SwimTime> times;
    const KnownPerson* known = nullptr; // the one it takes
    bool untold = false;                // the file does not tell known from a namesake
};

// How well a record of the run fits a person or team of the meet, in the
// order that counts: the entries it holds in the record's events, those of
// them with the file's entry time, the same registration id, the same
// gender, the same birth year.
struct Fit {
    int held = 0;
    int sameTime = 0;
    bool sameId = false;
    bool sameGender = false;
    bool sameYear = false;
    auto operator<=>(const Fit&) const = default;
};

Fit fitOf(const Need& n, const KnownPerson& k, const KnownEntries& entries,
          const std::set<int32_t>& shared)
{
    Fit fit;
    for (const auto& [key, time] : n.times) {
        const auto held = entries.find({k.id, key});
        if (held == entries.end())
            continue;
        ++fit.held;
        fit.sameTime += time > 0 && time == held->second.time ? 1 : 0;
    }
    const int32_t id = n.person.registrationId;
    fit.sameId = id > 0 && shared.count(id) == 0 && k.registrationId == id;
    fit.sameGender = !gendersDiffer(k, n.person.gender);
    fit.sameYear = k.year == n.person.year;
    return fit;
}

// A person or team of the meet as a storing run leaves it: birth year,
// registration id, gender and entry times by event key.
struct Holding {
    int32_t year = 0;
    int32_t registrationId = 0;
    char gender = 0;
    std::map<std::string, SwimTime> times;
    bool operator==(const Holding&) const = default;
};

Holding holdingOf(const KnownPerson& k, const KnownEntries& entries)
{
    Holding h{k.year,
              k.registrationId,
              static_cast<char>(std::toupper(static_cast<unsigned char>(k.gender))),
              {}};
    for (auto e = entries.lower_bound({k.id, std::string()});
         e != entries.end() && e->first.first == k.id; ++e)
        h.times[e->first.second] = e->second.time;
    return h;
}

// k as the record n of the run leaves it: a birth year where the meet has
// none, the file's registration id (unless the file gives it to two
// persons) and gender, the file's entry times and new entries.
Holding takenBy(const Need& n, const KnownPerson& k, const KnownEntries& entries,
                const std::set<int32_t>& shared)
{
    Holding h = holdingOf(k, entries);
    if (n.gender == 0) {
        if (h.year == 0)
            h.year = n.person.year;
        const int32_t id = n.person.registrationId;
        if (id > 0 && shared.count(id) == 0)
            h.registrationId = id;
        if (gendersDiffer(k, n.person.gender))
            h.gender = static_cast<char>(std::toupper(static_cast<unsigned char>(n.person.gender)));
    }
    for (const auto& [key, time] : n.times) {
        const auto held = h.times.find(key);
        if (held == h.times.end())
            h.times.emplace(key, time);
        else if (time > 0)
            held->second = time;
    }
    return h;
}

// Gives each record of the run at most one person or team of the meet, and
// each of those to one record at most: the pairs that fit best first (by
// Fit), in the order of the file and of the candidates where they fit
// alike. A record whose person could as well be another one, taken or not,
// with a different outcome (namesakes that the file does not tell apart by
// their events, times, ids or years) is marked untold, and so is the record
// that took the other one.
void matchNeeds(std::vector<Need>& needs, const KnownEntries& entries,
                const std::set<int32_t>& shared)
{
    struct Pair {
        Fit fit;
        size_t need;
        const KnownPerson* known;
    };
    std::vector<Pair> pairs;
    for (size_t i = 0; i < needs.size(); ++i)
        for (const KnownPerson* k : needs[i].candidates)
            pairs.push_back({fitOf(needs[i], *k, entries, shared), i, k});
    std::stable_sort(pairs.begin(), pairs.end(),
                     [](const Pair& a, const Pair& b) { return a.fit > b.fit; });
    std::map<int32_t, size_t> owners; // person id -> the need that took it
    for (const Pair& p : pairs)
        if (needs[p.need].known == nullptr && owners.count(p.known->id) == 0) {
            needs[p.need].known = p.known;
            owners[p.known->id] = p.need;
        }
    for (size_t i = 0; i < needs.size(); ++i) {
        Need& n = needs[i];
        if (n.known == nullptr)
            continue;
        const KnownPerson& k = *n.known;
        const Fit fit = fitOf(n, k, entries, shared);
        for (const KnownPerson* other : n.candidates) {
            if (other == n.known || fitOf(n, *other, entries, shared) != fit)
                continue;
            const auto owner = owners.find(other->id);
            if (owner == owners.end()) {
                // n could as well take the other one.
                if (takenBy(n, k, entries, shared) != holdingOf(k, entries) ||
                    takenBy(n, *other, entries, shared) != holdingOf(*other, entries))
                    n.untold = true;
                continue;
            }
            Need& m = needs[owner->second];
            if (fitOf(m, k, entries, shared) != fitOf(m, *other, entries, shared))
                continue;
            // n and m could as well take each other's.
            if (takenBy(n, k, entries, shared) != takenBy(m, k, entries, shared) ||
                takenBy(m, *other, entries, shared) != takenBy(n, *other, entries, shared)) {
                n.untold = true;
                m.untold = true;
            }
        }
    }
}

// --- planning a storing run ------------------------------------------------------------------

// The gender letter of the meet's event of the key (0 for none or mixed).
char eventGender(const std::string& key)
{
    char gender = 0;
    evlTotalDistance(evlNumberOfKey(key.c_str()) - 1, &gender, nullptr);
    return gender;
}

// The meet's own spelling of the row's event key, written into key, in
// upper case.
std::string upperEventKey(const ImportRow& row, char* key)
{
    evlKeyOfNumber(evlNumberOfKey(row.eventKey.c_str()), key);
    return upper(key);
}

// An owner's group: a person or relay row and the entry rows after it.
struct OwnerGroup {
    size_t owner;
    std::vector<size_t> entries; // not dropped, with an event of the meet
};

// The rows as owners' groups. An entry for an event the meet does not hold
// goes into the report's missingEvents.
std::vector<OwnerGroup> ownerGroups(const std::vector<ImportRow>& rows, ImportStoreReport& out)
{
    std::vector<OwnerGroup> groups;
    for (size_t i = 0; i < rows.size(); ++i) {
        const ImportRow& row = rows[i];
        if (row.kind != IMPORT_ROW_ENTRY) {
            groups.push_back({i, {}});
            continue;
        }
        if (groups.empty() || rows[groups.back().owner].dropped || row.dropped)
            continue;
        const ImportRow& owner = rows[groups.back().owner];
        if (evlNumberOfKey(row.eventKey.c_str()) > 0) {
            groups.back().entries.push_back(i);
            continue;
        }
        std::string line = owner.surname + ", " + owner.firstNames + ": " + row.eventKey;
        if (row.time > 0) {
            char time[kSwimTimeTextSize];
            swimTimeToText(0, time, row.time, 1);
            strTrim(time);
            line += std::string(" ") + time;
        }
        out.missingEvents.push_back(line);
    }
    return groups;
}

// What a planning run reads and keeps while it goes through the needs.
struct PlanInput {
    const std::vector<ImportRow>& rows;
    EntryImport* import;
    const std::vector<KnownPerson>& known;
    const KnownEntries& knownEntries;
    DbfTable* personTable; // may be null
    std::vector<OwnerGroup> groups;
    std::set<int32_t> shared; // registration ids the file gives to two persons
};

// The need of group g for one person (gender 0) or relay team of a gender.
Need needOf(const PlanInput& in, size_t g, char gender, NewPerson p, bool team)
{
    const std::pair<std::string, std::string> names = {
        storedForm(in.personTable, PER_LAST_NAME, p.surname),
        storedForm(in.personTable, PER_FIRST_NAME, p.firstNames)};
    Need n{g, gender, {}, candidates(in.known, p, names, team, in.shared), {}, nullptr, false};
    n.person = std::move(p);
    for (const size_t e : in.groups[g].entries)
        if (gender == 0 || eventGender(in.rows[e].eventKey) == gender) {
            char key[kEvlKeySize] = "";
            n.times.emplace(upperEventKey(in.rows[e], key), in.rows[e].time);
        }
    return n;
}

// The records each group needs: a person one, a relay team one per gender
// letter of its events ('W', 'M', 'X' in this order).
std::vector<Need> needsOf(const PlanInput& in)
{
    std::vector<Need> needs;
    for (size_t g = 0; g < in.groups.size(); ++g) {
        const ImportRow& owner = in.rows[in.groups[g].owner];
        if (owner.dropped)
            continue;
        if (owner.kind == IMPORT_ROW_PERSON) {
            needs.push_back(needOf(in, g, 0, personOf(owner, in.import, owner.gender), false));
            continue;
        }
        for (const char gender : {'W', 'M', 'X'})
            for (const size_t e : in.groups[g].entries)
                if (eventGender(in.rows[e].eventKey) == gender) {
                    needs.push_back(
                        needOf(in, g, gender, personOf(owner, in.import, gender), true));
                    break;
                }
    }
    return needs;
}

// A person of the meet that the need takes: a birth year given later, a
// new registration id and another gender are the file's. Whether the
// person's gender changes.
bool takeKnownPerson(const PlanInput& in, const Need& n, StorePlan& plan, ImportStoreReport& out)
{
    ++out.personsTaken;
    if (n.untold) {
        ++out.personsUntold;
        return false;
    }
    if (n.gender != 0)
        return false;
    const int32_t id = n.person.registrationId;
    PersonUpdate update{n.known->record, n.known->year, n.known->registrationId, 0};
    if (update.year == 0)
        update.year = n.person.year;
    if (id > 0 && in.shared.count(id) == 0)
        update.registrationId = id;
    const bool regendered = gendersDiffer(*n.known, n.person.gender);
    if (regendered) {
        update.gender =
            static_cast<char>(std::toupper(static_cast<unsigned char>(n.person.gender)));
        ++out.gendersCorrected;
    }
    if (update.year != n.known->year || update.registrationId != n.known->registrationId) {
        ++out.personsUpdated;
    }
    if (regendered || update.year != n.known->year ||
        update.registrationId != n.known->registrationId)
        plan.personUpdates.push_back(update);
    return regendered;
}

// The need becomes a new person or team: its index in the plan's adds.
// The file's id names a person of the meet by another name (none that the
// record could be): a new person, of whom the operator is told.
int addNewPerson(const PlanInput& in, Need& n, StorePlan& plan, ImportStoreReport& out)
{
    const int32_t id = n.person.registrationId;
    const auto byId = std::find_if(in.known.begin(), in.known.end(), [id](const KnownPerson& k) {
        return k.id > 0 && k.registrationId == id;
    });
    const bool candidate =
        byId != in.known.end() &&
        std::find(n.candidates.begin(), n.candidates.end(), &*byId) != n.candidates.end();
    if (n.gender == 0 && id > 0 && in.shared.count(id) == 0 && byId != in.known.end() && !candidate)
        out.otherNames.push_back(n.person.surname + ", " + n.person.firstNames + " (ID " +
                                 std::to_string(id) + ": " + byId->surname + ", " +
                                 byId->firstNames + ")");
    const int index = static_cast<int>(plan.adds.size());
    plan.adds.push_back(std::move(n.person));
    return index;
}

// The entries planned so far: owner (id, or -1 - new index) and upper-case key.
using PlannedEntries = std::set<std::pair<int64_t, std::string>>;

// Plans the entries of the need's owner: new ones, the file's times for
// those the owner holds, and the counts of the report.
void planEntries(const PlanInput& in, const Need& n, const NewEntry& owner, PlannedEntries& planned,
                 StorePlan& plan, ImportStoreReport& out)
{
    const int64_t token = owner.newIndex >= 0 ? -1 - owner.newIndex : owner.ownerId;
    for (const size_t e : in.groups[n.group].entries) {
        const ImportRow& row = in.rows[e];
        if (n.gender != 0 && eventGender(row.eventKey) != n.gender)
            continue;
        char key[kEvlKeySize] = "";
        const std::string upperKey = upperEventKey(row, key);
        if (!planned.emplace(token, upperKey).second) {
            ++out.entriesKnown;
            continue;
        }
        // An entry the person has already takes the file's time.
        const auto held = owner.newIndex < 0 ? in.knownEntries.find({owner.ownerId, upperKey})
                                             : in.knownEntries.end();
        const bool changes =
            held == in.knownEntries.end() || (row.time > 0 && row.time != held->second.time);
        if (owner.newIndex < 0 && n.untold) {
            // The meet keeps what it holds for a person the file does
            // not tell apart from a namesake.
            ++(changes ? out.entriesUntold : out.entriesKnown);
            continue;
        }
        if (held != in.knownEntries.end()) {
            if (changes) {
                plan.timeUpdates.emplace_back(held->second.record, row.time);
                ++out.entriesUpdated;
            } else {
                ++out.entriesKnown;
            }
            continue;
        }
        NewEntry entry = owner;
        entry.key = key;
        entry.time = row.time;
        plan.entries.push_back(entry);
    }
}

// The entries a person whose gender the file corrects then holds in events
// of the other gender no longer fit: the operator is told which.
void tellUnfitEntries(const PlanInput& in, const Need& n, int32_t ownerId,
                      const PlannedEntries& planned, ImportStoreReport& out)
{
    std::set<std::string> keys;
    for (auto e = in.knownEntries.lower_bound({ownerId, std::string()});
         e != in.knownEntries.end() && e->first.first == ownerId; ++e)
        keys.insert(e->first.second);
    for (auto p = planned.lower_bound({ownerId, std::string()});
         p != planned.end() && p->first == ownerId; ++p)
        keys.insert(p->second);
    const char gender =
        static_cast<char>(std::toupper(static_cast<unsigned char>(n.person.gender)));
    for (const std::string& key : keys) {
        const char keyGender = eventGender(key);
        if ((keyGender == 'W' || keyGender == 'M') && keyGender != gender)
            out.unfitEntries.push_back(n.person.surname + ", " + n.person.firstNames + ": " + key);
    }
}

// Plans the run over the rows (the report's missingEvents, personsTaken,
// personsUntold, entriesUntold and entriesKnown are set). takeKnown(matches)
// says whether the records that match persons of the meet take those
// persons; it is asked once, only when there are matches. personTable (may
// be null) is the meet's wkperson, whose fields give the stored form of the
// names. Contents: the rows as owners' groups; the records they need; the
// needs matched with the meet's persons and teams; the question; each need
// a person of the meet or a new one, with its entries.
template <typename Ask>
StorePlan planStore(const std::vector<ImportRow>& rows, EntryImport* import,
                    const std::vector<KnownPerson>& known, const KnownEntries& knownEntries,
                    DbfTable* personTable, ImportStoreReport& out, Ask takeKnownAsk)
{
    StorePlan plan;
    const PlanInput in{rows,
                       import,
                       known,
                       knownEntries,
                       personTable,
                       ownerGroups(rows, out),
                       sharedIds(rows, import)};
    std::vector<Need> needs = needsOf(in);
    matchNeeds(needs, knownEntries, in.shared);
    for (const Need& n : needs)
        plan.matches += n.known != nullptr ? 1 : 0;
    const bool takeKnown = plan.matches > 0 && takeKnownAsk(plan.matches);

    PlannedEntries planned;
    for (Need& n : needs) {
        NewEntry owner;
        bool regendered = false; // a person of the meet whose gender the file corrects
        if (takeKnown && n.known != nullptr) {
            owner.ownerId = n.known->id;
            regendered = takeKnownPerson(in, n, plan, out);
        } else {
            owner.newIndex = addNewPerson(in, n, plan, out);
        }
        planEntries(in, n, owner, planned, plan, out);
        if (regendered)
            tellUnfitEntries(in, n, owner.ownerId, planned, out);
    }
    return plan;
}

// Writes what the file gives anew for the meet's persons and entries.
bool writeUpdates(int personSlot, int entrySlot, const StorePlan& plan)
{
    bool ok = true;
    for (const PersonUpdate& u : plan.personUpdates) {
        const char gender[2] = {u.gender, 0};
        ok = ok && dbWriteNumber(personSlot, u.record, PER_BIRTH_YEAR, u.year) == u.record &&
             dbWriteNumber(personSlot, u.record, PER_NUMBER, u.registrationId) == u.record &&
             (u.gender == 0 || dbWriteText(personSlot, u.record, PER_GENDER, gender) == u.record);
    }
    for (const auto& [record, time] : plan.timeUpdates)
        ok = ok && dbWriteNumber(entrySlot, record, MEL_TIME, time) == record;
    return ok;
}

// Writes the persons, relay teams and entries of rows for the import's
// club into the copies of the standing run (wkperson and wkmeld taken into
// it), out counting them. false when a table could not be read or written:
// the run must then not be committed.
bool writeEntries(const std::vector<ImportRow>& rows, EntryImport* import, ImportStoreReport& out)
{
    DbSlotGuard entrySlot(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
    DbSlotGuard personSlot(entrySlot < 0 ? -1
                                         : dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr));
    std::vector<KnownPerson> known;
    KnownEntries knownEntries;
    // Both closes write what the run changed: a failed one fails the run.
    const auto closeWritten = [&] {
        bool written = true;
        for (DbSlotGuard* slot : {&personSlot, &entrySlot})
            if (*slot >= 0)
                written = slot->closeWritten() == 0 && written;
        return written;
    };
    if (personSlot < 0 || !readMeet(personSlot, entrySlot, &known, &knownEntries)) {
        (void)closeWritten(); // nothing written yet
        return false;
    }
    const StorePlan plan = planStore(
        rows, import, known, knownEntries, dbTableSlots()[personSlot].data, out,
        [](int32_t matches) {
            return msgBoxFormat(MSGF_QUESTION, IDS_IMPORT_PERSONS_KNOWN, 0, long{matches}) == 1;
        });
    const std::vector<NewPerson>& adds = plan.adds;
    const std::vector<NewEntry>& entries = plan.entries;
    std::vector<int32_t> ids;
    const int32_t entriesBefore = dbRecordCount(entrySlot);
    bool ok = appendPersons(personSlot, adds, &ids) && writeUpdates(personSlot, entrySlot, plan);
    if (ok && !entries.empty()) {
        EntryWrite write{import->clubId, &entries, &ids};
        const auto count = static_cast<int32_t>(entries.size());
        ok = dbAppendRows(entrySlot, count, fillEntry, &write) == 1 &&
             dbRecordCount(entrySlot) == entriesBefore + count;
    }
    ok = closeWritten() && ok;
    out.entries = static_cast<int32_t>(entries.size());
    out.personsAdded = static_cast<int32_t>(adds.size());
    return ok;
}

// The report of a run that failed: only the entries without event.
void clearFailedReport(ImportStoreReport& out)
{
    std::vector<std::string> missing = std::move(out.missingEvents);
    out = ImportStoreReport{};
    out.missingEvents = std::move(missing);
}

// Lists the entries without event to the operator, after a committed run.
void tellMissingEvents(const ImportStoreReport& out)
{
    if (!out.missingEvents.empty())
        msgBoxFormat(MSGF_INFO, IDS_IMPORT_NO_EVENT, 0, static_cast<long>(out.missingEvents.size()),
                     missingText(out.missingEvents).c_str());
}

} // namespace

int32_t impPreviewEntries(const std::vector<ImportRow>& rows, EntryImport* import,
                          ImportStoreReport* report)
{
    ImportStoreReport local;
    ImportStoreReport& out = report != nullptr ? *report : local;
    out = ImportStoreReport{};
    // Tables the meet does not have yet hold nobody to match.
    DbSlotGuard entrySlot(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr);
    DbSlotGuard personSlot(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
    std::vector<KnownPerson> known;
    KnownEntries knownEntries;
    if (!readMeet(personSlot, entrySlot, &known, &knownEntries)) {
        known.clear();
        knownEntries.clear();
    }
    if (entrySlot >= 0)
        entrySlot.close();
    const StorePlan plan = planStore(rows, import, known, knownEntries,
                                     personSlot >= 0 ? dbTableSlots()[personSlot].data : nullptr,
                                     out, [](int32_t) { return true; });
    if (personSlot >= 0)
        personSlot.close();
    out.entries = static_cast<int32_t>(plan.entries.size());
    out.personsAdded = static_cast<int32_t>(plan.adds.size());
    return out.entries;
}

int32_t impStoreEntries(const std::vector<ImportRow>& rows, EntryImport* import,
                        ImportStoreReport* report)
{
    ImportStoreReport local;
    ImportStoreReport& out = report != nullptr ? *report : local;
    out = ImportStoreReport{};
    if (import->clubId <= 0)
        return 0;
    // Persons and entries go in together or not at all, also when the
    // program is stopped half-way. The engine's faults are told once, with
    // the failure of the run. The run is committed only when everything is
    // written into its copies; otherwise the copies go and the meet stays
    // as it was.
    DbRunFailureBox told(IDS_IMPORT_WRITE_FAILED);
    std::optional<DbTableRun> run(std::in_place, std::vector<std::pair<int, std::string>>{
                                                     {TBL_WKPERSON, ""}, {TBL_WKMELD, ""}});
    const bool ok = run->ok() && writeEntries(rows, import, out) && told.commit(*run);
    personRelease();
    if (!ok) {
        clearFailedReport(out);
        told.tell(run);
        return -1;
    }
    tellMissingEvents(out);
    return out.entries;
}

int32_t impStoreClubEntries(const ImportClub& club, const std::vector<ImportRow>& rows,
                            EntryImport* import, ImportStoreReport* report)
{
    ImportStoreReport local;
    ImportStoreReport& out = report != nullptr ? *report : local;
    out = ImportStoreReport{};
    const int32_t chosen = import->clubId;
    // The club, its persons and its entries go in together or not at all,
    // also when the program is stopped half-way: a new club is never left
    // in the meet without what the file gives it.
    DbRunFailureBox told(IDS_IMPORT_WRITE_FAILED);
    std::optional<DbTableRun> run(std::in_place,
                                  std::vector<std::pair<int, std::string>>{
                                      {TBL_WKVEREIN, ""}, {TBL_WKPERSON, ""}, {TBL_WKMELD, ""}});
    const auto writeClubSlot = [&](const auto& write) {
        DbSlotGuard slot(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
        if (slot < 0)
            return false;
        const bool written = write(static_cast<int>(slot));
        // A copy whose close could not write it must not take the table's
        // place.
        return slot.closeWritten() == 0 && written;
    };
    int32_t clubId = 0;
    bool ok = run->ok() && writeClubSlot([&](int slot) {
                  clubId = writeClub(slot, club, import);
                  return clubId > 0;
              });
    import->clubId = clubId;
    ok = ok && writeEntries(rows, import, out);
    // A new club that nothing of the file came to refer to stays out.
    const bool unused = chosen == 0 && out.entries == 0 && out.personsAdded == 0;
    if (ok && unused)
        ok = writeClubSlot([&](int slot) {
            return dbRecordCount(slot) == 0 || dbDeleteWhere(slot, VER_ID, clubId) == 0;
        });
    ok = ok && told.commit(*run);
    clubRelease();
    personRelease();
    if (!ok) {
        import->clubId = chosen;
        clearFailedReport(out);
        told.tell(run);
        return -1;
    }
    if (!unused)
        noteClubTaken(import, clubId);
    tellMissingEvents(out);
    return out.entries;
}
