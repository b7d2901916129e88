// The Lenex record list import (see lenexrecords.h).
#include "exchange/lenex/lenexrecords.h"

#include "base/seams/uiservices.h"
#include "base/text/text.h"
#include "base/xml/xml.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "db/runfailurebox.h"
#include "db/runtables.h"
#include "engine/records/recedit.h"
#include "exchange/lenex/lenexfile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>

namespace {

enum : int {
    IDS_RECORD_TYPES_REFUSED = 23640, // types that are no table name
    IDS_RECORD_TYPES_CLASH = 23653,   // types whose key another type of the file has
    IDS_RECORD_TYPES_KEPT = 23656,    // types whose key a type imported before has
    IDS_RECORD_FILE_EMPTY = 23657,    // a file of which no record can be taken
    IDS_RECORDS_NOT_TAKEN = 23658,    // nothing taken, the meet unchanged: why
};

// The meet settings keep an imported type as "R" + the RecdIndex of its
// kinds row: as its file spells it, or its name cut to the longest text
// they keep when the spelling is longer.
constexpr char kTypeNameLetter = 'R';
constexpr size_t kTypeNameWidth = 79;

// The width of RecdInfo, through which the records lookup finds the table.
constexpr size_t kTypeKeyWidth = 5;
// The largest age a record table holds (RecAge has three digits).
constexpr int32_t kAgeLimit = 999;

std::string attribute(const XmlDocument* doc, uint32_t element, const char* name,
                      bool* present = nullptr)
{
    const uint32_t node = element != 0 ? xmlFindAttribute(doc, element, name) : 0;
    if (present != nullptr)
        *present = node != 0;
    return node != 0 ? xmlNodeText(doc, node) : "";
}

int32_t number(const std::string& text)
{
    return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10));
}

bool beginsWithFemale(const std::string& text)
{
    return !text.empty() && (text[0] == 'F' || text[0] == 'f' || text[0] == 'W' || text[0] == 'w');
}

bool equalNoCase(const std::string& a, const char* b)
{
    return strCompareNoCase(a.c_str(), b, -1) == 0;
}

int compareNoCase(const std::string& a, const std::string& b)
{
    return strCompareNoCase(a.c_str(), b.c_str(), -1);
}

// The list's values, read into the work row (every field cleared first).
RecordImportRow listRow(const XmlDocument* doc, uint32_t list)
{
    RecordImportRow row;
    row.gender = attribute(doc, list, "gender");
    row.type = attribute(doc, list, "type");
    row.listName = attribute(doc, list, "name");
    bool present = false;
    const std::string handicap = attribute(doc, list, "handicap", &present);
    if (present) {
        row.handicap = number(handicap);
        if (row.handicap == 16)
            row.handicap = 15;
    }
    const std::string course = attribute(doc, list, "course");
    row.course = equalNoCase(course, "LCM") ? 50 : equalNoCase(course, "SCM") ? 25 : 0;
    if (const uint32_t group = xmlFindPath(doc, list, "AGEGROUP")) {
        row.ageMin = number(attribute(doc, group, "agemin"));
        row.ageMax = number(attribute(doc, group, "agemax"));
        if (row.ageMax < row.ageMin)
            std::swap(row.ageMin, row.ageMax);
    }
    return row;
}

// The holder of a relay record: its club, else the swimmers of its positions.
void readRelay(const XmlDocument* doc, uint32_t relay, RecordImportRow* row)
{
    if (const uint32_t club = xmlFindPath(doc, relay, "CLUB")) {
        row->club = attribute(doc, club, "name");
        row->athleteNation = attribute(doc, club, "nation");
    }
    if (!row->club.empty())
        return;
    for (uint32_t position = xmlFindPath(doc, relay, "RELAYPOSITIONS/RELAYPOSITION"); position != 0;
         position = xmlNextSameName(doc, position)) {
        const std::string name = attribute(doc, xmlFindPath(doc, position, "ATHLETE"), "lastname");
        if (name.empty())
            continue;
        if (!row->lastName.empty())
            row->lastName += ", ";
        row->lastName += name;
    }
}

// Reads one RECORD into the work row; false when it lacks a swim time,
// distance or stroke.
bool readRecord(const XmlDocument* doc, uint32_t record, RecordImportRow* row)
{
    for (std::string* text :
         {&row->lastName, &row->firstName, &row->athleteGender, &row->birthDate,
          &row->athleteNation, &row->club, &row->meetDate, &row->meetCity, &row->meetNation})
        text->clear();
    bool hasTime = false, hasDistance = false, hasStroke = false;
    const std::string time = attribute(doc, record, "swimtime", &hasTime);
    const uint32_t style = xmlFindPath(doc, record, "SWIMSTYLE");
    const std::string distance = attribute(doc, style, "distance", &hasDistance);
    bool hasRelayCount = false;
    const std::string relayCount = attribute(doc, style, "relaycount", &hasRelayCount);
    row->stroke = attribute(doc, style, "stroke", &hasStroke);
    if (!hasTime || !hasDistance || !hasStroke)
        return false;
    row->time = swimTimeFromText(20, time.c_str());
    row->distance = number(distance);
    row->relayCount = hasRelayCount ? number(relayCount) : 1;
    if (const uint32_t meet = xmlFindPath(doc, record, "MEETINFO")) {
        row->meetCity = attribute(doc, meet, "city");
        row->meetDate = attribute(doc, meet, "date");
        row->meetNation = attribute(doc, meet, "nation");
    }
    if (const uint32_t athlete = xmlFindPath(doc, record, "ATHLETE")) {
        row->firstName = attribute(doc, athlete, "firstname");
        row->lastName = attribute(doc, athlete, "lastname");
        row->athleteGender = attribute(doc, athlete, "gender");
        row->athleteNation = attribute(doc, athlete, "nation");
        row->birthDate = attribute(doc, athlete, "birthdate");
        row->club = attribute(doc, xmlFindPath(doc, athlete, "CLUB"), "name");
    } else if (const uint32_t relay = xmlFindPath(doc, record, "RELAY")) {
        readRelay(doc, relay, row);
    }
    return true;
}

void normalise(RecordImportRow* row)
{
    if (row->relayCount < 2 || row->relayCount > 1000)
        row->relayCount = 0;
    if (row->relayCount != 0 && row->lastName.empty() && !row->club.empty())
        row->lastName = row->club;
    if (beginsWithFemale(row->gender))
        row->gender = "W";
    if (beginsWithFemale(row->athleteGender))
        row->athleteGender = "W";
    if (equalNoCase(row->type, "GER"))
        row->type = row->ageMin <= 0 ? "DR" : row->ageMin < 20 ? "AKR" : "MAS";
    else if (row->type.empty())
        row->type = row->ageMin < 0 ? "REC" : row->ageMin < 20 ? "AKR" : "MAS";
    row->ageMin = std::clamp(row->ageMin, 0, kAgeLimit);
    row->ageMax = std::clamp(row->ageMax, 0, kAgeLimit);
    static const struct {
        const char* name;
        const char* letter;
        int32_t code;
    } strokes[] = {{"FREE", "F", 1},
                   {"BREAST", "B", 3},
                   {"BACK", "R", 5},
                   {"FLY", "S", 7},
                   {"MEDLEY", "L", 9}};
    std::string letter = "X";
    int32_t code = 99;
    for (const auto& s : strokes)
        if (equalNoCase(row->stroke, s.name)) {
            letter = s.letter;
            code = s.code;
        }
    row->stroke = letter;
    row->strokeCode = code;
}

bool rowBefore(const RecordImportRow& a, const RecordImportRow& b)
{
    if (const int c = compareNoCase(a.type, b.type))
        return c < 0;
    if (a.course != b.course)
        return a.course < b.course;
    if (const int c = compareNoCase(a.gender, b.gender))
        return c < 0;
    const auto key = [](const RecordImportRow& r) {
        return std::tie(r.relayCount, r.strokeCode, r.distance, r.handicap, r.ageMin, r.ageMax);
    };
    return key(a) < key(b);
}

bool sameGroup(const RecordImportRow& a, const RecordImportRow& b)
{
    return a.course == b.course && a.strokeCode == b.strokeCode && a.relayCount == b.relayCount &&
           a.distance == b.distance && a.type == b.type && a.gender == b.gender;
}

RecordImportRow filler(const RecordImportRow& group, int32_t sportClass)
{
    RecordImportRow row;
    row.gender = group.gender;
    row.type = group.type;
    row.listName = group.listName;
    row.course = group.course;
    row.distance = group.distance;
    row.relayCount = group.relayCount;
    row.strokeCode = group.strokeCode;
    row.stroke = group.stroke;
    row.handicap = sportClass;
    return row;
}

// Every sport class 1 to 17 of each individual group gets a row.
void addSportClasses(std::vector<RecordImportRow>* rows)
{
    std::vector<RecordImportRow> fillers;
    for (size_t first = 0; first < rows->size();) {
        size_t end = first + 1;
        while (end < rows->size() && sameGroup((*rows)[first], (*rows)[end]))
            ++end;
        if ((*rows)[first].relayCount < 2) {
            int32_t next = 1;
            for (size_t r = first; r < end; ++r) {
                for (int32_t c = next; c < (*rows)[r].handicap; ++c)
                    fillers.push_back(filler((*rows)[first], c));
                next = std::max(next, (*rows)[r].handicap + 1);
            }
            for (int32_t c = next; c <= 17; ++c)
                fillers.push_back(filler((*rows)[first], c));
        }
        first = end;
    }
    if (fillers.empty())
        return;
    rows->insert(rows->end(), fillers.begin(), fillers.end());
    std::stable_sort(rows->begin(), rows->end(), rowBefore);
}

// The record date: the eight digits of a "yyyy-mm-dd" date, else empty.
std::string recordDate(const std::string& date)
{
    if (date.size() != 10 || date[4] != '-' || date[7] != '-')
        return {};
    std::string digits = date.substr(0, 4) + date.substr(5, 2) + date.substr(8, 2);
    for (const char c : digits)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return {};
    return digits;
}

// One record of a table: the row and the age it is stored for.
struct RecordOut {
    const RecordImportRow* row;
    int32_t age;
};
struct TableWrite {
    std::vector<RecordOut> records;
    int code;
};

bool fillRecord(DbfTable* table, int32_t r, void* context)
{
    const TableWrite& write = *static_cast<const TableWrite*>(context);
    const RecordOut& out = write.records[static_cast<size_t>(r)];
    const RecordImportRow& row = *out.row;
    const auto whole = [table](int field, int64_t value) {
        return dbfAssignLong(dbfFieldJ(table, field), value) == DBF_OK;
    };
    // Texts longer than their field are cut to its width by the engine.
    const auto text = [table](int field, const std::string& value) {
        return dbfAssignAnsi(dbfFieldJ(table, field), value) == DBF_OK;
    };
    const std::string name =
        row.firstName.empty() ? row.lastName : row.firstName + " " + row.lastName;
    bool ok = whole(REC_INDEX, r + 1) && text(REC_TYPE, row.type) &&
              whole(REC_AGE, out.age / (row.relayCount > 1 ? row.relayCount : 1)) &&
              whole(REC_LANE, row.course) && text(REC_GENDER, row.gender) &&
              whole(REC_RELAY, row.relayCount) && whole(REC_LENGTH, row.distance) &&
              text(REC_STROKE, row.stroke) && whole(REC_TIME, row.time) && text(REC_NAME, name) &&
              whole(REC_BIRTH_YEAR, std::clamp(number(row.birthDate), 0, 9999)) &&
              text(REC_TEAM, row.club) && text(REC_NATION, row.athleteNation) &&
              dbfAssign(dbfFieldJ(table, REC_DATE), recordDate(row.meetDate)) == DBF_OK &&
              text(REC_TOWN, row.meetCity);
    if (ok && write.code == TBL_REC)
        ok = text(REC_COUNTRY, row.meetNation);
    return ok;
}

// The RecordType of a type's kinds row, and its RecdIndex; the row is
// appended when the table has none (with the list name of the type's first
// row). 0 when the kinds table cannot be read or written (the caller
// tells the operator).
int registerType(const RecordImportRow& first, int newType, int32_t* index)
{
    DbSlotGuard slot(TBL_RECTYP, DB_OPEN_CREATE, 0, nullptr);
    if (slot < 0)
        return 0;
    const int32_t count = dbRecordCount(slot);
    int32_t largest = 0;
    for (int32_t n = 1; n <= count; ++n) {
        char info[16] = "";
        dbReadText(slot, n, RECD_INFO, info, sizeof info);
        if (strCompareNoCase(info, first.type.c_str(), -1) == 0) {
            const int type = static_cast<int>(dbGetNumber(slot, n, RECD_TYPE));
            *index = dbGetNumber(slot, n, RECD_INDEX);
            slot.close();
            return type > 0 ? type : 1;
        }
        largest = std::max(largest, dbGetNumber(slot, n, RECD_INDEX));
    }
    const bool national = first.type == "DR" || first.type == "AKR" || first.type == "MAS";
    *index = largest + 1;
    DbRowWriter row(slot, count + 1);
    row.number(RECD_INDEX, *index)
        .text(RECD_INFO, first.type.c_str())
        .text(RECD_TEXT, first.listName.c_str())
        .text(RECD_NATION, national ? "GER" : "")
        .number(RECD_TYPE, newType);
    const bool written = slot.closeWritten() == 0 && row.ok();
    return written ? newType : 0;
}

// The type kept for a kinds row (RecdIndex index, RecdInfo info), as its
// file spelt it (or, kept by an earlier version, as its name); empty when
// none is kept (a row typed in, or imported before the types were kept) or
// the kept type does not fit the row.
std::string keptTypeName(int32_t index, const char* info)
{
    char name[kTypeNameWidth + 1] = "";
    meetGetText(index, kTypeNameLetter, name, sizeof name);
    char key[16] = "";
    strCopyLimited(key, info, sizeof key);
    strTrim(key);
    const std::string own = lenexRecordTypeKey(name);
    return !own.empty() && strCompareNoCase(own.c_str(), key, -1) == 0 ? name : "";
}

} // namespace

std::map<std::string, std::string> lenexKeptRecordTypes()
{
    std::map<std::string, std::string> names;
    if (dbTableExists(TBL_RECTYP, nullptr) != 1)
        return names;
    DbSlotGuard slot(TBL_RECTYP, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return names;
    for (int32_t n = 1; n <= dbRecordCount(slot); ++n) {
        char info[16] = "";
        dbReadText(slot, n, RECD_INFO, info, sizeof info);
        const std::string name = keptTypeName(dbGetNumber(slot, n, RECD_INDEX), info);
        if (!name.empty())
            names.emplace(lenexRecordTypeKey(name), name);
    }
    slot.close();
    return names;
}

std::string lenexRecordTypeName(const std::string& type)
{
    std::string name;
    for (const char c : type) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 0x80 && std::isalnum(u))
            name += static_cast<char>(std::toupper(u));
        else if (c != '.' && c != '-' && c != '_' && c != ' ')
            return {};
    }
    return name;
}

std::string lenexRecordTypeKey(const std::string& type)
{
    return lenexRecordTypeName(type).substr(0, kTypeKeyWidth);
}

RecordImport lenexRecordRows(const XmlDocument* doc,
                             const std::map<std::string, std::string>& keptTypes)
{
    RecordImport import;
    const uint32_t firstList = xmlFindPath(doc, 0, "LENEX/RECORDLISTS/RECORDLIST");
    for (uint32_t list = firstList; list != 0; list = xmlNextSameName(doc, list))
        for (uint32_t r = xmlFindPath(doc, list, "RECORDS/RECORD"); r != 0;
             r = xmlNextSameName(doc, r))
            ++import.recordElements;
    for (uint32_t list = firstList; list != 0; list = xmlNextSameName(doc, list)) {
        RecordImportRow work = listRow(doc, list);
        for (uint32_t r = xmlFindPath(doc, list, "RECORDS/RECORD"); r != 0;
             r = xmlNextSameName(doc, r))
            if (readRecord(doc, r, &work))
                import.rows.push_back(work);
    }
    std::vector<RecordImportRow> kept;
    // The type that took a key first: its name and its spelling in the file.
    std::map<std::string, std::pair<std::string, std::string>> firstOfKey;
    const auto refuse = [](std::vector<std::string>* types, const std::string& type) {
        if (std::find(types->begin(), types->end(), type) == types->end())
            types->push_back(type);
    };
    for (RecordImportRow& row : import.rows) {
        normalise(&row);
        const std::string name = lenexRecordTypeName(row.type);
        const std::string key = name.substr(0, kTypeKeyWidth);
        if (key.empty()) {
            refuse(&import.refusedTypes, row.type);
            continue;
        }
        // Two types that agree in the key's width would share one table:
        // the table of a type imported before stays that type's, and of
        // the file's types the first keeps the key.
        const auto before = keptTypes.find(key);
        if (before != keptTypes.end() &&
            lenexRecordTypeName(before->second) != name.substr(0, kTypeNameWidth)) {
            refuse(&import.keptClashingTypes, row.type);
            refuse(&import.keptClashedTypes, before->second);
            continue;
        }
        const auto taken = firstOfKey.emplace(key, std::make_pair(name, row.type)).first;
        if (taken->second.first != name) {
            refuse(&import.clashingTypes, row.type);
            refuse(&import.clashedTypes, taken->second.second);
            continue;
        }
        // Kept as the file spells it, where the meet settings hold that
        // much; its name is what later types are compared with.
        import.typeNames.emplace(key, taken->second.second.size() <= kTypeNameWidth
                                          ? taken->second.second
                                          : name.substr(0, kTypeNameWidth));
        row.type = key;
        import.handicap = import.handicap || row.handicap >= 0;
        if (import.ageMode == 0 && row.ageMin > 0 && row.ageMax > 0)
            import.ageMode = row.ageMin > 19 && row.ageMax > 19 ? 2 : 1;
        kept.push_back(std::move(row));
    }
    import.rows = std::move(kept);
    std::stable_sort(import.rows.begin(), import.rows.end(), rowBefore);
    if (import.handicap)
        addSportClasses(&import.rows);
    return import;
}

std::vector<int32_t> lenexRecordAges(const RecordImportRow& row, bool handicap)
{
    if (handicap)
        return {row.handicap};
    if (row.ageMin == 0 || row.ageMin >= 20)
        return {row.ageMin};
    std::vector<int32_t> ages;
    for (int32_t age = row.ageMin; age <= row.ageMax; ++age)
        ages.push_back(age);
    return ages;
}

int lenexImportRecords(const char* path)
{
    LenexLoadResult loaded;
    XmlDocument* doc = lenexLoadDocument(path, &loaded);
    if (doc == nullptr) {
        lenexReportFault(path, loaded.fault);
        return 0;
    }
    const RecordImport import = lenexRecordRows(doc, lenexKeptRecordTypes());
    xmlFreeDocument(doc);
    if (import.recordElements == 0) {
        msgBoxFormat(MSGF_ERROR, IDS_RECORD_FILE_EMPTY, 0, path);
        return 0;
    }
    const auto listed = [](const std::vector<std::string>& types) {
        std::string text;
        for (const std::string& t : types)
            text += (text.empty() ? "'" : ", '") + t.substr(0, 40) + "'";
        return text;
    };
    if (!import.refusedTypes.empty())
        msgBoxFormat(MSGF_ERROR, IDS_RECORD_TYPES_REFUSED, 0, listed(import.refusedTypes).c_str());
    if (!import.clashingTypes.empty())
        msgBoxFormat(MSGF_ERROR, IDS_RECORD_TYPES_CLASH, 0, listed(import.clashingTypes).c_str(),
                     listed(import.clashedTypes).c_str());
    if (!import.keptClashingTypes.empty())
        msgBoxFormat(MSGF_ERROR, IDS_RECORD_TYPES_KEPT, 0, listed(import.keptClashingTypes).c_str(),
                     listed(import.keptClashedTypes).c_str());
    if (import.rows.empty()) {
        // Every RECORD lacked its time, distance or stroke, or every list
        // was refused (told above).
        if (import.refusedTypes.empty() && import.clashingTypes.empty() &&
            import.keptClashingTypes.empty())
            msgBoxFormat(MSGF_ERROR, IDS_RECORD_FILE_EMPTY, 0, path);
        return 1;
    }
    // The kinds and every record table of the file change together or not
    // at all, also when the program is stopped half-way. The engine's
    // faults are told once, with the failure of the run.
    DbRunFailureBox told(IDS_RECORDS_NOT_TAKEN);
    std::vector<std::pair<int, std::string>> tables{{TBL_RECTYP, ""}};
    for (const RecordImportRow& row : import.rows)
        tables.emplace_back(TBL_REC, row.type);
    std::optional<DbTableRun> run(std::in_place, tables);
    bool ok = run->ok();
    const int newType = import.handicap ? 4 : import.ageMode == 2 ? 3 : import.ageMode == 1 ? 2 : 1;
    // Each type's rows are consecutive: one kinds row and one table each.
    std::vector<std::pair<int32_t, std::string>> names; // RecdIndex, the type's name
    for (size_t first = 0; ok && first < import.rows.size();) {
        size_t end = first;
        while (end < import.rows.size() && import.rows[end].type == import.rows[first].type)
            ++end;
        const RecordImportRow& head = import.rows[first];
        int32_t index = 0;
        const int type = registerType(head, newType, &index);
        ok = type > 0;
        if (ok) {
            names.emplace_back(index, import.typeNames.at(head.type));
            TableWrite write{{}, recTableCode(type)};
            for (size_t r = first; r < end; ++r)
                for (const int32_t age : lenexRecordAges(import.rows[r], import.handicap))
                    write.records.push_back({&import.rows[r], age});
            ok = dbWriteRowTable(write.code, head.type.c_str(),
                                 static_cast<int32_t>(write.records.size()), fillRecord,
                                 &write) == 1;
        }
        first = end;
    }
    // A table that could not be written leaves every table as it was.
    if (!ok || !told.commit(*run)) {
        told.tell(run);
        return 0;
    }
    // The names that later files' types are compared with.
    bool kept = true;
    for (const auto& [index, name] : names)
        kept = meetSetText(index, kTypeNameLetter, name.c_str()) == 1 && kept;
    if (!kept)
        meetReportSettingsNotWritten();
    return 1;
}

int lenexRecordImportCommand(WindowHandle owner)
{
    return lenexRunImportCommand(owner, lenexImportRecords);
}
