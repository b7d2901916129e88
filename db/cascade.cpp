// The deletion cascade of clubs and persons over the meet tables. See
// db/cascade.h.
#include "db/cascade.h"

#include "base/files/files.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// One row per visit: the code and the scope pick the table, so TBL_WR and TBL_WP stand here twice,
// once opened per event key and once without a key. A 0 in the person pair is an unused place that
// cascadeInto passes over; only TBL_WKALLZW fills both.
const CascadeTable kTables[] = {
    {TBL_WP, CascadeScope::Event, PRO_CLUB, {PRO_PERSON, 0}, CascadeAction::Clear},
    {TBL_WM, CascadeScope::Event, MLI_CLUB, {MLI_PERSON, 0}, CascadeAction::Clear},
    {TBL_WR, CascadeScope::Event, RES_CLUB, {RES_PERSON, 0}, CascadeAction::Clear},
    {TBL_WZ, CascadeScope::Event, RZW_CLUB, {RZW_PERSON, 0}, CascadeAction::Clear},
    {TBL_WN, CascadeScope::Event, NA_CLUB, {NA_PERSON, 0}, CascadeAction::Clear},
    {TBL_WR, CascadeScope::Meet, RES_CLUB, {RES_PERSON, 0}, CascadeAction::Clear},
    {TBL_WP, CascadeScope::Meet, PRO_CLUB, {PRO_PERSON, 0}, CascadeAction::Clear},
    {TBL_WKALLZW,
     CascadeScope::Meet,
     ZW_TEAM,
     {ZW_TEAM_PERSON, ZW_RELAY_PERSON},
     CascadeAction::Clear},
    {TBL_WKSTART, CascadeScope::Meet, START_CLUB, {START_PERSON, 0}, CascadeAction::Clear},
    {TBL_WKRECORD, CascadeScope::Meet, WREC_TEAM, {WREC_ATHLETE, 0}, CascadeAction::Clear},
    {TBL_WKALLMED, CascadeScope::Meet, MED_CLUB, {MED_PERSON, 0}, CascadeAction::Delete},
    {TBL_K, CascadeScope::Ranking, KOR_CLUB, {KOR_PERSON, 0}, CascadeAction::Clear},
};

// Normalises ids for the binary search and the table calls: {7, 0, 3, 7, -1} becomes {3, 7}.
// Dropping 0 matters because a cleared reference is 0, so a 0 in the set would match records that
// refer to nobody.
std::vector<int32_t> idSet(std::vector<int32_t> ids)
{
    std::erase_if(ids, [](int32_t id) { return id <= 0; });
    std::sort(ids.begin(), ids.end());
    ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
    return ids;
}

// A table opened without creating it, closed when the object goes; a
// missing table gives a negative slot.
class OpenTable {
  public:
    OpenTable(int code, const char* key) : slot_(dbOpenTable(code, DB_OPEN_ONLY, 0, key)) {}
    ~OpenTable()
    {
        if (slot_ >= 0)
            (void)dbCloseTable(slot_); // a write answers through closeWritten()
    }
    // The object owns its slot; a copy would close the same slot a second time.
    OpenTable(const OpenTable&) = delete;
    OpenTable& operator=(const OpenTable&) = delete;
    int slot() const { return slot_; }
    // Closes the table now: false when its close could not write the
    // changes (the engine's box has said so).
    bool closeWritten()
    {
        // The slot is given up before the close, so the destructor finds -1 and does not close
        // again, even when this close fails. A table that was never opened counts as written.
        const int slot = std::exchange(slot_, -1);
        return slot < 0 || dbCloseTable(slot) == 0;
    }

  private:
    int slot_;
};

// Deletes the persons of the clubs; their ids.
std::vector<int32_t> deletePersonsOfClubs(const std::vector<int32_t>& clubs, bool& ok)
{
    std::vector<int32_t> persons;
    OpenTable t(TBL_WKPERSON, nullptr);
    TableSlot* s = dbSlotInUse(t.slot());
    if (s == nullptr || clubs.empty())
        return persons;
    DbfField* id = dbfFieldJ(s->data, PER_ID);
    DbfField* club = dbfFieldJ(s->data, PER_CLUB);
    const int32_t count = dbfRecCount(s->data);
    // The ids are gathered before the delete below, since afterwards nothing links these persons
    // to their club and their entries and results could not be found.
    for (int32_t r = 1; id && club && r <= count; ++r)
        if (dbfGo(s->data, r) == DBF_OK &&
            std::binary_search(clubs.begin(), clubs.end(), dbfFieldLong(club)))
            persons.push_back(dbfFieldLong(id));
    // The call stands left of "&& ok" so that it runs even after an earlier failure; the same
    // order is used throughout the cascade.
    ok = dbDeleteWhereIn(t.slot(), PER_CLUB, clubs) != -20 && ok;
    ok = t.closeWritten() && ok;
    return persons;
}

// The keys of the combined-ranking result tables in the meet folder.
std::vector<std::string> rankingKeys()
{
    std::vector<std::string> keys;
    const std::string pattern = std::string(dbDataFolder()) + "k0?????.dbf";
    FileFindRecord found;
    // The name k001002.dbf has 11 characters and gives the key 001002: the leading k and the
    // extension are cut off. Names of another length are passed over.
    for (int more = fileEnumerate(kEnumFirst, pattern.c_str(), &found); more;
         more = fileEnumerate(kEnumNext, pattern.c_str(), &found))
        if (std::string name = found.name; name.size() == 11)
            keys.push_back(name.substr(1, 6));
    fileEnumerate(kEnumStop, nullptr, nullptr);
    return keys;
}

// Applies one row of kTables to an open table, clubs first and then each person field. Only -20
// counts as a failure, and the remaining fields are still worked through after one.
bool cascadeInto(int slot, const CascadeTable& table, const std::vector<int32_t>& clubs,
                 const std::vector<int32_t>& persons)
{
    bool ok = true;
    auto act = [&](int field, const std::vector<int32_t>& ids) {
        if (field <= 0 || ids.empty())
            return;
        const int32_t done = table.action == CascadeAction::Delete
                                 ? dbDeleteWhereIn(slot, field, ids)
                                 : dbClearWhereIn(slot, field, ids);
        ok = done != -20 && ok; // -2 is an empty table
    };
    act(table.clubField, clubs);
    for (int field : table.personFields)
        act(field, persons);
    return ok;
}

} // namespace

// The span views the constant array above, so it stays valid for the whole run and callers own
// nothing.
std::span<const CascadeTable> dbCascadeTables()
{
    return kTables;
}

bool dbCascadeDelete(std::span<const int32_t> clubIds, std::span<const int32_t> personIds,
                     std::span<const std::string> eventKeys)
{
    bool ok = true;
    const std::vector<int32_t> clubs = idSet({clubIds.begin(), clubIds.end()});
    // This has to come first: the persons found here join the caller's ids, and every later step
    // works on the joined set.
    std::vector<int32_t> persons = deletePersonsOfClubs(clubs, ok);
    persons.insert(persons.end(), personIds.begin(), personIds.end());
    // Sorted and freed of duplicates again, because a person may be both named by the caller and a
    // member of a deleted club.
    persons = idSet(std::move(persons));
    if (clubs.empty() && persons.empty())
        return ok;
    {
        OpenTable entries(TBL_WKMELD, nullptr);
        if (entries.slot() >= 0) {
            ok = dbDeleteWhereIn(entries.slot(), MEL_CLUB, clubs) != -20 && ok;
            ok = dbDeleteWhereIn(entries.slot(), MEL_PERSON, persons) != -20 && ok;
            ok = entries.closeWritten() && ok;
        }
    }
    const std::vector<std::string> rankings = rankingKeys();
    for (const CascadeTable& table : kTables) {
        auto visit = [&](const char* key) {
            OpenTable t(table.code, key);
            // After a failed change closeWritten is skipped and the destructor closes the table;
            // the result is already false by then. A missing table leaves ok unchanged.
            if (t.slot() >= 0)
                ok = cascadeInto(t.slot(), table, clubs, persons) && t.closeWritten() && ok;
        };
        switch (table.scope) {
        case CascadeScope::Event:
            // With no event keys, the per-event tables are left untouched.
            for (const std::string& key : eventKeys)
                visit(key.c_str());
            break;
        case CascadeScope::Meet: visit(nullptr); break;
        case CascadeScope::Ranking:
            for (const std::string& key : rankings)
                visit(key.c_str());
            break;
        }
    }
    return ok;
}
