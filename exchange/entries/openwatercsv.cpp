// The open-water CSV import (see openwatercsv.h).
#include "exchange/entries/openwatercsv.h"

#include "base/files/files.h"
#include "base/settings/ini.h"
#include "base/seams/uiservices.h"
#include "base/text/codepage.h"
#include "base/text/nearlatin.h"
#include "base/text/number.h"
#include "base/text/restext.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/dbf/dbf.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/runfailurebox.h"
#include "db/tablefields.h"
#include "db/transfer.h"
#include "db/runtables.h"
#include "engine/seed/seedassign.h"
#include "resources/string_ids.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>

const OpenWaterField OpenWaterFields[kOpenWaterFields] = {
    {"Strecke", "match_name"},   {"Platz", "rank_total"}, {"PlatzM", "rank_male"},
    {"PlatzF", "rank_female"},   {"PlatzLfd", "rank_ac"}, {"StartNr", "start_no"},
    {"Rennen", "run_no"},        {"Vorname", "name"},     {"Nachname", "surname"},
    {"Geschlecht", "gender"},    {"Jahrgang", "birth"},   {"AlterKurz", "ag_short"},
    {"AlterLang", "ag_long"},    {"Verein", "team_name"}, {"ZeitBrutto", "brutto_time"},
    {"ZeitNetto", "netto_time"}, {"Runden", "rounds"},    {"Zwischenzeit", "break_times"},
    {"WkNr", "run_no"},
};

namespace {

enum : int {
    IDS_LEFT_OUT = IDS_13591,        // rows of the race not taken, with the list
    IDS_NO_EVENT = IDS_13592,        // a row without event
    IDS_BAD_TIME = IDS_13593,        // a row whose time is none
    IDS_NO_NAME = IDS_13594,         // a row without name
    IDS_WRITE_FAILED = IDS_13595,    // nothing stored
    IDS_UNREADABLE = IDS_13596,      // the file cannot be read
    IDS_UNUSABLE = IDS_13597,        // read, but no list of open-water results: why
    IDS_UTF16 = IDS_13598,           // why: stored as UTF-16
    IDS_NO_RACE = IDS_13599,         // why: the header names no race column
    IDS_REPLACE_RESULTS = IDS_13600, // question: the typed results of an event go?
    IDS_NOT_TEXT = IDS_13601,        // why: zero bytes, no text file
    IDS_NO_DATA = IDS_13602,         // why: nothing after the header
    IDS_UNCLOSED = IDS_13603,        // lines with a quote that is not closed
    IDS_RESULTS_UNREAD = IDS_13604,  // in the question: the heats cannot be read
    IDS_TOO_MANY_BYTES = IDS_13605,  // why: larger than any meet's list
    IDS_TOO_MANY_ROWS = IDS_13606,   // why: more lines than any meet's list
    IDS_LINE_TOO_LONG = IDS_13607,   // why: a line longer than any row
};

constexpr int kMaxColumns = 100;
// Bounds beyond any meet's list, so that a file of another kind is refused
// before it is read, as too large: bytes, lines, bytes of one line.
constexpr int64_t kMaxFileBytes = 16 * 1024 * 1024;
constexpr size_t kMaxLines = 100000;
constexpr size_t kMaxLineBytes = 4096;
// Rows left out are listed by name at most; the rest are counted.
constexpr size_t kLeftOutListed = 20;

bool blank(unsigned char c)
{
    return c <= 32;
}

std::string upper(std::string text)
{
    strToUpper(text.data());
    return text;
}

std::string loaded(int id)
{
    char text[kResTextSize] = "";
    resLoadRaw(id, text, sizeof text);
    return text;
}

// A text of code page 1252 from the file's bytes: UTF-8 (with a byte-order
// mark, or well-formed UTF-8 throughout holding characters above 127) is
// converted, letters that 1252 lacks to their nearest Latin letters; any
// other text is 1252 already ("D\xFF\xA9\xAEr" stays).
std::string ansiOf(const std::string& bytes)
{
    if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0)
        return cpUtf8ToAnsiNear(std::string_view(bytes).substr(3));
    bool high = false;
    for (size_t i = 0; i < bytes.size();) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80) {
            ++i;
            continue;
        }
        if (cpNextCodePoint(bytes, &i) == kCpMalformed)
            return bytes;
        high = true;
    }
    return high ? cpUtf8ToAnsiNear(bytes) : bytes;
}

// The columns of a line; *unclosed tells whether a double quote is left
// open at its end (its columns then run together).
std::vector<std::string> splitColumns(const std::string& line, bool* unclosed)
{
    std::vector<std::string> columns(1);
    bool quoted = false;
    for (const char c : line) {
        if (c == '"')
            quoted = !quoted;
        if (c == ';' && !quoted && columns.size() < kMaxColumns) {
            columns.emplace_back();
            continue;
        }
        columns.back() += c;
    }
    for (std::string& column : columns) {
        column.resize(static_cast<size_t>(expOpenWaterCsvCleanField(column.data())));
    }
    *unclosed = quoted;
    return columns;
}

// Whether the bytes of a first line are UTF-16 without a byte-order mark:
// a zero byte in at least every other place of one parity (the high bytes
// of the letters) and none in the other.
bool utf16Line(const std::string& line)
{
    if (line.size() < 4)
        return false;
    size_t zeros[2] = {0, 0};
    for (size_t i = 0; i < line.size(); ++i)
        zeros[i % 2] += line[i] == '\0' ? 1 : 0;
    const size_t places[2] = {(line.size() + 1) / 2, line.size() / 2};
    for (int high = 0; high < 2; ++high)
        if (zeros[1 - high] == 0 && 2 * zeros[high] >= places[high])
            return true;
    return false;
}

// ---- the meet in memory ------------------------------------------------------------------

struct MeetClub {
    int32_t id;
    std::string name;
};
struct MeetPerson {
    int32_t id, club;
    std::string last, first, gender;
    int32_t year;
};
struct MeetEntry {
    int32_t record, club, person;
    std::string key; // upper case
    SwimTime time;
};

// Every record not marked deleted of an open table.
template <typename Read> bool eachRecord(int slot, Read read)
{
    if (slot < 0)
        return true;
    DbfTable* t = dbTableSlots()[slot].data;
    for (int32_t r = 1; r <= dbfRecCount(t); ++r) {
        if (dbfGo(t, r) != DBF_OK)
            return false;
        if (!dbfDeleted(t))
            read(r);
    }
    dbTableSlots()[slot].currentRecord = 0;
    return true;
}

std::string textOf(int slot, int32_t r, int field)
{
    char text[256] = "";
    dbReadText(slot, r, field, text, sizeof text);
    strTrim(text);
    return text;
}

// Records to append: the fillers of dbAppendRows.
struct NewClub {
    std::string name;
};
struct NewPerson {
    int clubIndex;  // into the new clubs, or -1
    int32_t clubId; // a club of the meet when clubIndex is -1
    std::string last, first, gender;
    int32_t year;
};
struct NewEntry {
    int personIndex;  // into the new persons, or -1
    int32_t personId; // a person of the meet when personIndex is -1
    int clubIndex;
    int32_t clubId;
    std::string key;
    SwimTime time;
};
struct Written {
    const std::vector<NewClub>* clubs;
    const std::vector<NewPerson>* persons;
    const std::vector<NewEntry>* entries;
    std::vector<int32_t> clubIds, personIds;
};

bool assignText(DbfTable* t, int field, const std::string& text)
{
    DbfField* f = dbfFieldJ(t, field);
    return text.empty() || f == nullptr || dbfAssignAnsi(f, text) == DBF_OK;
}
bool assignNumber(DbfTable* t, int field, int32_t value)
{
    DbfField* f = dbfFieldJ(t, field);
    return value == 0 || f == nullptr || dbfAssignLong(f, value) == DBF_OK;
}

bool fillClub(DbfTable* t, int32_t record, void* context)
{
    const auto* w = static_cast<const Written*>(context);
    return assignText(t, VER_NAME, (*w->clubs)[static_cast<size_t>(record)].name);
}
bool fillPerson(DbfTable* t, int32_t record, void* context)
{
    const auto* w = static_cast<const Written*>(context);
    const NewPerson& p = (*w->persons)[static_cast<size_t>(record)];
    const int32_t club = p.clubIndex >= 0 ? w->clubIds[static_cast<size_t>(p.clubIndex)] : p.clubId;
    return assignNumber(t, PER_CLUB, club) && assignText(t, PER_LAST_NAME, p.last) &&
           assignText(t, PER_FIRST_NAME, p.first) && assignText(t, PER_GENDER, p.gender) &&
           assignNumber(t, PER_BIRTH_YEAR, p.year);
}
bool fillEntry(DbfTable* t, int32_t record, void* context)
{
    const auto* w = static_cast<const Written*>(context);
    const NewEntry& e = (*w->entries)[static_cast<size_t>(record)];
    const int32_t club = e.clubIndex >= 0 ? w->clubIds[static_cast<size_t>(e.clubIndex)] : e.clubId;
    const int32_t person =
        e.personIndex >= 0 ? w->personIds[static_cast<size_t>(e.personIndex)] : e.personId;
    return assignNumber(t, MEL_CLUB, club) && assignNumber(t, MEL_PERSON, person) &&
           assignText(t, MEL_EVENT, e.key) && assignNumber(t, MEL_TIME, e.time);
}

// Appends the records and gives them ids (the largest + 1 on): their ids.
// False, with the records taken out again, on failure.
bool appendWithIds(int slot, int32_t count, DbRowFiller fill, Written* w, int idField,
                   std::vector<int32_t>* ids)
{
    ids->clear();
    if (count == 0)
        return true;
    const int32_t before = dbRecordCount(slot);
    bool ok = dbAppendRows(slot, count, fill, w) == 1 && dbRecordCount(slot) == before + count &&
              dbFillEmptyIds(slot, 2, idField) == 0;
    for (int32_t r = before + 1; ok && r <= before + count; ++r) {
        ids->push_back(dbGetNumber(slot, r, idField));
        ok = ids->back() > 0;
    }
    if (!ok && dbRecordCount(slot) > before)
        (void)dbDeleteRecordRange(slot, before + 1, dbRecordCount(slot), 1); // reported below
    return ok;
}

std::string format(int id, long number, const std::string& a = "", const std::string& b = "")
{
    char text[512] = "";
    std::snprintf(text, sizeof text, loaded(id).c_str(), number, a.c_str(), b.c_str());
    return text;
}

// The gender letter of the athlete's text: F and W women, M men, else the
// first letter in capitals.
std::string genderOf(const std::string& text)
{
    if (text.empty())
        return "";
    char c = text[0];
    if (c >= 'a' && c <= 'z')
        c = static_cast<char>(c - 'a' + 'A');
    return std::string(1, c == 'F' ? 'W' : c);
}

// A row of the race that is taken: its index, event (position and key)
// and time.
struct TakenRow {
    size_t row;
    int32_t position;
    std::string key;
    SwimTime time;
};

// Typed results are named at most so often; the rest are counted.
constexpr int kTypedListed = 15;

// The results of the key's heats typed since seeding built them: a result
// type other than seeding's withdrawal, or a result time other than the
// one seeding writes (the entry time, "99:59,99" without one). One line
// "name: result" each; empty when there are none.
std::string typedResults(const char* key, const std::map<int32_t, std::string>& nameOf)
{
    static const char* const kTypes[] = {"",           "n.a.", "disq.", "zurückgezogen",
                                         "aufgegeben", "a.K."};
    DbSlotGuard slot(TBL_WR, DB_OPEN_ONLY, -1, key);
    const SwimTime noTime = seedNoEntryResultTime();
    std::string list;
    int count = 0;
    const bool read =
        (slot >= 0 || !dbTableStands(TBL_WR, key)) && eachRecord(slot, [&](int32_t r) {
            const int32_t person = dbGetNumber(slot, r, RES_PERSON);
            const SwimTime time = dbGetNumber(slot, r, RES_TIME);
            const int32_t type = dbGetNumber(slot, r, RES_TYPE);
            const SwimTime entry = dbGetNumber(slot, r, RES_ENTRY_TIME);
            const bool typedType = type > 0 && type != 6;
            const bool typedTime = time > 0 && time != entry && !(entry <= 0 && time == noTime);
            if (person <= 0 || (!typedType && !typedTime))
                return;
            if (++count > kTypedListed)
                return;
            const auto name = nameOf.find(person);
            std::string result;
            if (typedType) {
                result = type < 6 ? kTypes[type] : std::to_string(type);
            } else {
                char text[kSwimTimeTextSize] = "";
                swimTimeToText(1, text, time, 1);
                result = strBlankTrimmed(text);
            }
            list += (name != nameOf.end() ? name->second : std::to_string(person)) + ": " + result +
                    "\n";
        });
    if (count > kTypedListed)
        list += "...\n";
    // Heats that cannot be read may hold anything: the operator decides.
    if (!read)
        list += loaded(IDS_RESULTS_UNREAD) + "\n";
    return list;
}

// Lists the rows of the race that were left out, with their reasons.
void showLeftOut(const OpenWaterReport& out, const std::string& race)
{
    if (out.leftOut.empty())
        return;
    std::string list;
    for (size_t i = 0; i < out.leftOut.size() && i < kLeftOutListed; ++i)
        list += out.leftOut[i] + "\n";
    if (out.leftOut.size() > kLeftOutListed)
        list += "...\n";
    msgBoxFormat(MSGF_INFO, IDS_LEFT_OUT, 0, static_cast<long>(out.leftOut.size()), race.c_str(),
                 list.c_str());
}

} // namespace

int expOpenWaterCsvCleanField(char* text)
{
    if (text == nullptr)
        return 0;
    const size_t n = std::strlen(text);
    size_t from = 0;
    size_t to = n;
    const auto strip = [](char c) { return blank(static_cast<unsigned char>(c)) || c == '"'; };
    while (from < to && strip(text[from]))
        ++from;
    while (to > from && strip(text[to - 1]))
        --to;
    size_t out = 0;
    bool inRun = false;
    for (size_t i = from; i < to; ++i) {
        const bool b = blank(static_cast<unsigned char>(text[i]));
        if (b && inRun)
            continue;
        inRun = b;
        text[out++] = text[i];
    }
    text[out] = 0;
    return static_cast<int>(out);
}

std::array<std::string, kOpenWaterFields> expOpenWaterCsvColumns()
{
    std::array<std::string, kOpenWaterFields> columns;
    const char* ini = iniPath();
    for (int f = 0; f < kOpenWaterFields; ++f) {
        char name[1000] = "";
        if (ini != nullptr)
            iniFileRead(ini, "CsvFreiwasser", OpenWaterFields[f].key, OpenWaterFields[f].column,
                        name, sizeof name);
        else
            strCopyLimited(name, OpenWaterFields[f].column, sizeof name);
        columns[static_cast<size_t>(f)] = name;
    }
    return columns;
}

OpenWaterRowSet expOpenWaterCsvParse(const std::string& bytes,
                                     const std::array<std::string, kOpenWaterFields>& columns)
{
    OpenWaterRowSet set;
    set.opened = true;
    // UTF-16 (with a byte-order mark, or zero bytes between the letters of
    // the header) is no text this reader knows; other zero bytes make no
    // text at all (a zip, a spreadsheet, a picture).
    const size_t firstLine = bytes.find_first_of("\r\n");
    if (bytes.compare(0, 2, "\xFF\xFE") == 0 || bytes.compare(0, 2, "\xFE\xFF") == 0 ||
        utf16Line(bytes.substr(0, firstLine))) {
        set.problem = loaded(IDS_UTF16);
        return set;
    }
    if (bytes.find('\0') != std::string::npos) {
        set.problem = loaded(IDS_NOT_TEXT);
        return set;
    }
    const size_t lines =
        static_cast<size_t>(std::max(std::count(bytes.begin(), bytes.end(), '\n'),
                                     std::count(bytes.begin(), bytes.end(), '\r')));
    if (lines > kMaxLines) {
        set.problem = format(IDS_TOO_MANY_ROWS, static_cast<long>(kMaxLines));
        return set;
    }
    const std::string text = ansiOf(bytes);
    std::array<int, kOpenWaterFields> columnOf;
    columnOf.fill(-1);
    bool header = true;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string::npos)
            end = text.size();
        if (end - start > kMaxLineBytes) {
            char why[512] = "";
            std::snprintf(why, sizeof why, loaded(IDS_LINE_TOO_LONG).c_str(),
                          static_cast<long>(set.rows.size()) + (header ? 1 : 2),
                          static_cast<long>(kMaxLineBytes));
            set.problem = why;
            set.rows.clear();
            set.unclosed.clear();
            return set;
        }
        bool unclosed = false;
        const std::vector<std::string> cells =
            splitColumns(text.substr(start, end - start), &unclosed);
        // CR LF ends one line.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
        if (header) {
            header = false;
            for (size_t c = 0; c < cells.size(); ++c)
                for (int f = 0; f < kOpenWaterFields; ++f) {
                    const std::string& name = columns[static_cast<size_t>(f)];
                    if (columnOf[static_cast<size_t>(f)] < 0 && !name.empty() &&
                        strCompareNoCase(name.c_str(), cells[c].c_str(), kCompareAll) == 0) {
                        columnOf[static_cast<size_t>(f)] = static_cast<int>(c);
                        break;
                    }
                }
            continue;
        }
        OpenWaterRow row;
        // A quote that is not closed runs the columns together: no field
        // of the line can be told, the row stays empty (and its line is
        // named to the operator).
        if (unclosed) {
            set.unclosed.push_back(static_cast<int32_t>(set.rows.size()) + 2);
            set.rows.push_back(std::move(row));
            continue;
        }
        for (int f = 0; f < kOpenWaterFields; ++f) {
            const int c = columnOf[static_cast<size_t>(f)];
            if (c >= 0 && static_cast<size_t>(c) < cells.size())
                row[static_cast<size_t>(f)] = cells[static_cast<size_t>(c)];
        }
        set.rows.push_back(std::move(row));
    }
    // Without the race column no row can be matched to a race.
    if (columnOf[OWC_RACE] < 0) {
        char why[512] = "";
        std::snprintf(why, sizeof why, loaded(IDS_NO_RACE).c_str(), columns[OWC_RACE].c_str());
        set.problem = why;
    } else if (std::none_of(set.rows.begin(), set.rows.end(), [](const OpenWaterRow& row) {
                   return std::any_of(row.begin(), row.end(),
                                      [](const std::string& field) { return !field.empty(); });
               })) {
        set.problem = loaded(IDS_NO_DATA);
    }
    return set;
}

SwimTime expOpenWaterCsvTime(const char* text)
{
    if (text == nullptr)
        return 0;
    std::string t = text;
    const size_t first = t.find_first_not_of(' ');
    if (first == std::string::npos)
        return 0;
    t = t.substr(first, t.find_last_not_of(' ') - first + 1);
    // The fraction after the last ',' or '.' that follows every ':'.
    int64_t fraction = 0;
    const size_t mark = t.find_last_of(",.");
    const size_t lastColon = t.rfind(':');
    if (mark != std::string::npos && (lastColon == std::string::npos || mark > lastColon)) {
        const std::string digits = t.substr(mark + 1);
        if (digits.empty() || digits.size() > 4 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return -1;
        fraction = std::stol(digits);
        for (size_t k = digits.size(); k < 4; ++k)
            fraction *= 10;
        t.resize(mark);
    }
    std::vector<std::string> groups(1);
    for (const char c : t) {
        if (c == ':')
            groups.emplace_back();
        else if (c >= '0' && c <= '9')
            groups.back() += c;
        else
            return -1;
    }
    if (groups.size() > 3)
        return -1;
    int64_t seconds = 0;
    for (size_t g = 0; g < groups.size(); ++g) {
        const std::string& digits = groups[g];
        if (digits.empty() || digits.size() > 9 || (g > 0 && digits.size() > 2))
            return -1;
        const long value = std::stol(digits);
        if (g > 0 && value > 59)
            return -1;
        seconds = seconds * 60 + value;
    }
    const int64_t time = seconds * kSwimTimeSecond + fraction;
    return time >= kSwimTimeNone ? -1 : static_cast<SwimTime>(time);
}

bool expOpenWaterRaceOfName(const std::string& name, OpenWaterRace* race)
{
    const size_t n = name.size();
    const auto digit = [&name, n](size_t at) {
        return at < n && name[at] >= '0' && name[at] <= '9';
    };
    const auto letter = [](char c) {
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               static_cast<unsigned char>(c) >= 0xC0;
    };
    const auto blanks = [&name, n](size_t at) {
        while (at < n && name[at] == ' ')
            ++at;
        return at;
    };
    // A run of digits from at: its value (-1 beyond a million) and end.
    const auto numberAt = [&](size_t at, size_t* to) {
        int64_t value = 0;
        for (; digit(at); ++at)
            value = value > 1000000 ? value : value * 10 + (name[at] - '0');
        *to = at;
        return value > 1000000 ? int64_t{-1} : value;
    };
    // The distance: the first number of the name, with the legs before an
    // "x" or "*" ("4x1250m", "4 x 1250 m").
    const size_t from = name.find_first_of("0123456789");
    if (from == std::string::npos)
        return false;
    OpenWaterRace r;
    size_t i = from;
    int64_t number = numberAt(i, &i);
    if (const size_t mark = blanks(i);
        mark < n && (name[mark] == 'x' || name[mark] == 'X' || name[mark] == '*') &&
        digit(blanks(mark + 1))) {
        r.legs = static_cast<int32_t>(std::min<int64_t>(number, 1000000));
        number = numberAt(blanks(mark + 1), &i);
    }
    if (number < 0 || r.legs <= 0)
        return false;
    // A part after "," or ".": decimals of kilometres ("2,5 km", "0.75km"),
    // or, before metres, three digits after "." are thousands ("5.000 m").
    char separator = 0;
    std::string part;
    if ((i < n && (name[i] == ',' || name[i] == '.')) && digit(i + 1)) {
        separator = name[i];
        for (++i; digit(i); ++i)
            part += name[i];
    }
    // The unit.
    const size_t unit = blanks(i);
    const auto unitWord = [&](const char* word) {
        const size_t length = std::strlen(word);
        return strCompareNoCase(name.substr(unit, length).c_str(), word, kCompareAll) == 0 &&
               (unit + length >= n || !letter(name[unit + length]));
    };
    if (unitWord("km")) {
        int64_t thousandths = 0;
        for (size_t k = 0; k < 3; ++k)
            thousandths = thousandths * 10 + (k < part.size() ? part[k] - '0' : 0);
        number = number * 1000 + thousandths;
        i = unit + 2;
    } else {
        if (separator == '.' && part.size() == 3)
            number = number * 1000 + std::stol(part);
        if (unitWord("m"))
            i = unit + 1;
    }
    if (number <= 0 || number > 1000000)
        return false;
    r.distance = static_cast<int32_t>(number);
    // The first word of the name, before or after the distance, that names
    // a gender; the letters of the distance ("x", "m") are none.
    static const std::pair<const char*, char> kWords[] = {
        {"mixed", 'X'}, {"mix", 'X'},   {"gemischt", 'X'}, {"x", 'X'},        {"frauen", 'W'},
        {"damen", 'W'}, {"women", 'W'}, {"female", 'W'},   {"weiblich", 'W'}, {"w", 'W'},
        {"f", 'W'},     {"d", 'W'},     {"männer", 'M'},   {"maenner", 'M'},  {"herren", 'M'},
        {"men", 'M'},   {"male", 'M'},  {"männlich", 'M'}, {"m", 'M'},        {"h", 'M'},
    };
    for (size_t at = 0; at < n && r.gender == 0;) {
        if (at == from) {
            at = i; // the distance
            continue;
        }
        if (!letter(name[at])) {
            ++at;
            continue;
        }
        size_t end = at;
        while (end < n && letter(name[end]))
            ++end;
        const std::string word = name.substr(at, end - at);
        for (const auto& [text, gender] : kWords)
            if (strCompareNoCase(word.c_str(), text, kCompareAll) == 0) {
                r.gender = gender;
                break;
            }
        at = end;
    }
    if (r.gender == 0)
        r.gender = 'X';
    *race = r;
    return true;
}

namespace {

// ---- the import, step by step ------------------------------------------------------------

// The tables the import changes, open inside its run: clubs, persons, entries; each opened only
// when the one before was.
struct ImportTables {
    explicit ImportTables(bool runOk)
        : club(runOk ? dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr) : -1),
          person(club < 0 ? -1 : dbOpenTable(TBL_WKPERSON, DB_OPEN_CREATE, 0, nullptr)),
          entry(person < 0 ? -1 : dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr))
    {
    }
    // Closes them, entries first; the run commits only after this. false
    // when a close could not write what the run changed.
    bool close()
    {
        bool written = true;
        for (DbSlotGuard* slot : {&entry, &person, &club})
            if (*slot >= 0)
                written = dbCloseTable(slot->release()) == 0 && written;
        return written;
    }
    DbSlotGuard club;
    DbSlotGuard person;
    DbSlotGuard entry;
};

// Club, upper-case last and first name, gender, year of a person of the meet.
using PersonKey = std::tuple<int32_t, std::string, std::string, std::string, int32_t>;
// Club, person, upper-case event key of an entry of the meet.
using EntryKey = std::tuple<int32_t, int32_t, std::string>;
// The same for a person to add: the new club's index (-1 for a club of the meet) before the rest.
using NewPersonKey = std::tuple<int, int32_t, std::string, std::string, std::string, int32_t>;
// Person to add (index, -1 for a person of the meet), person of the meet, upper-case event key.
using NewEntryKey = std::tuple<int, int32_t, std::string>;

// One import while it runs: what it was asked, the meet as it found it, the rows of the race it
// takes, and the plan of what it writes.
struct Import {
    Import(const OpenWaterRowSet& rowSet, const std::string& raceName, int32_t chosen,
           OpenWaterReport& report)
        : set(rowSet), race(raceName), eventPosition(chosen), out(report)
    {
    }
    const OpenWaterRowSet& set;
    const std::string& race;
    const int32_t eventPosition; // the chosen event, from 1
    OpenWaterReport& out;

    // The meet as read.
    std::map<std::string, int32_t> clubByName;          // upper-case name: VerID
    std::map<PersonKey, int32_t> personByKey;           // PerId
    std::map<EntryKey, std::vector<int32_t>> entriesOf; // records
    std::map<int32_t, std::string> nameOf;              // PerId: "last, first"

    // The rows of the race.
    std::vector<TakenRow> taken;
    std::vector<int32_t> receiving; // the events that receive rows, in file order
    std::vector<int32_t> declined;  // those whose typed results the operator keeps

    // The plan: new clubs, persons and entries, times of existing entries.
    std::vector<NewClub> clubs;
    std::vector<NewPerson> persons;
    std::vector<NewEntry> entries;
    std::map<std::string, int> newClubByName;
    std::map<NewPersonKey, int> newPersonByKey;
    std::map<NewEntryKey, size_t> newEntryOf; // index into entries
    std::map<int32_t, SwimTime> newTimes;     // record: time
    std::vector<int32_t> seeded;              // the events whose rows are written, in file order
};

// Reads the clubs, persons and entries of the meet: false when a table cannot be opened or read.
bool readMeet(Import& im, const ImportTables& tables)
{
    const int clubs = tables.club, persons = tables.person, entries = tables.entry;
    return entries >= 0 &&
           eachRecord(clubs,
                      [&](int32_t r) {
                          const int32_t id = dbGetNumber(clubs, r, VER_ID);
                          if (id > 0)
                              im.clubByName.emplace(upper(textOf(clubs, r, VER_NAME)), id);
                      }) &&
           eachRecord(persons,
                      [&](int32_t r) {
                          const int32_t id = dbGetNumber(persons, r, PER_ID);
                          if (id <= 0)
                              return;
                          im.nameOf.emplace(id, textOf(persons, r, PER_LAST_NAME) + ", " +
                                                    textOf(persons, r, PER_FIRST_NAME));
                          im.personByKey.emplace(
                              PersonKey{dbGetNumber(persons, r, PER_CLUB),
                                        upper(textOf(persons, r, PER_LAST_NAME)),
                                        upper(textOf(persons, r, PER_FIRST_NAME)),
                                        upper(textOf(persons, r, PER_GENDER)),
                                        dbGetNumber(persons, r, PER_BIRTH_YEAR)},
                              id);
                      }) &&
           eachRecord(entries, [&](int32_t r) {
               im.entriesOf[{dbGetNumber(entries, r, MEL_CLUB), dbGetNumber(entries, r, MEL_PERSON),
                             upper(textOf(entries, r, MEL_EVENT))}]
                   .push_back(r);
           });
}

// The event of a row (position from 1; 0 or less when none): the one its event key names, else
// one the race name describes; the chosen one without a key.
int32_t eventOfRow(const OpenWaterRow& row, int32_t eventPosition)
{
    const std::string& key = row[OWC_EVENT_KEY];
    if (key.empty())
        return eventPosition;
    int32_t position = evlNumberOfKey(key.c_str());
    OpenWaterRace r;
    if (position <= 0 && expOpenWaterRaceOfName(row[OWC_RACE], &r))
        position = evlFindByDiscipline(r.legs, r.distance, r.gender, 'F', 0);
    return position;
}

// The rows of the race, each with its event and time, or listed with the reason it stays out.
void takeRaceRows(Import& im)
{
    for (size_t i = 0; i < im.set.rows.size(); ++i) {
        const OpenWaterRow& row = im.set.rows[i];
        if (strCompareNoCase(row[OWC_RACE].c_str(), im.race.c_str(), kCompareAll) != 0)
            continue;
        const long line = static_cast<long>(i) + 2; // the header is line 1
        const std::string name = row[OWC_LAST_NAME] + ", " + row[OWC_FIRST_NAME];
        if (row[OWC_LAST_NAME].empty() && row[OWC_FIRST_NAME].empty()) {
            im.out.leftOut.push_back(format(IDS_NO_NAME, line));
            continue;
        }
        const int32_t position = eventOfRow(row, im.eventPosition);
        char eventKey[kEvlKeySize] = "";
        if (position <= 0 || evlKeyOfNumber(position, eventKey) != 1) {
            im.out.leftOut.push_back(format(IDS_NO_EVENT, line, name, row[OWC_EVENT_KEY]));
            continue;
        }
        const std::string& timeText =
            !row[OWC_NET_TIME].empty() ? row[OWC_NET_TIME] : row[OWC_GROSS_TIME];
        const SwimTime time = expOpenWaterCsvTime(timeText.c_str());
        if (time < 0) {
            im.out.leftOut.push_back(format(IDS_BAD_TIME, line, name, timeText));
            continue;
        }
        im.taken.push_back({i, position, eventKey, time});
        if (std::find(im.receiving.begin(), im.receiving.end(), position) == im.receiving.end())
            im.receiving.push_back(position);
    }
}

// The heats of every event that receives rows are built anew from the entry times. Results
// typed since its heats were last built go only when the operator agrees, each of them named;
// otherwise the event keeps everything and its rows are not taken (declined).
void askAboutTypedResults(Import& im)
{
    for (const int32_t position : im.receiving) {
        char key[kEvlKeySize] = "";
        if (evlKeyOfNumber(position, key) != 1)
            continue; // cannot be: every position was read from the list above
        const std::string typed = typedResults(key, im.nameOf);
        if (!typed.empty() && msgBoxFormat(MSGF_QUESTION, IDS_REPLACE_RESULTS, 0,
                                           strBlankTrimmed(key).c_str(), typed.c_str()) != 1)
            im.declined.push_back(position);
    }
}

// The row's club: {VerID, -1} for a club of the meet, {0, index} for one to add (planned now
// when it is new).
std::pair<int32_t, int> planClub(Import& im, const OpenWaterRow& row)
{
    const std::string name = upper(row[OWC_CLUB]);
    if (const auto known = im.clubByName.find(name); known != im.clubByName.end())
        return {known->second, -1};
    if (const auto planned = im.newClubByName.find(name); planned != im.newClubByName.end())
        return {0, planned->second};
    const int index = static_cast<int>(im.clubs.size());
    im.newClubByName.emplace(name, index);
    im.clubs.push_back({row[OWC_CLUB]});
    return {0, index};
}

// The row's athlete in the club: {PerId, -1} for a person of the meet (only in a club of the
// meet), {0, index} for one to add (planned now when new).
std::pair<int32_t, int> planPerson(Import& im, const OpenWaterRow& row, int32_t clubId,
                                   int clubIndex)
{
    const std::string gender = genderOf(row[OWC_GENDER]);
    const int32_t year = numTextToInt(row[OWC_YEAR].c_str());
    if (clubIndex < 0) {
        const auto known = im.personByKey.find(
            PersonKey{clubId, upper(row[OWC_LAST_NAME]), upper(row[OWC_FIRST_NAME]), gender, year});
        if (known != im.personByKey.end())
            return {known->second, -1};
    }
    const NewPersonKey token{
        clubIndex, clubId, upper(row[OWC_LAST_NAME]), upper(row[OWC_FIRST_NAME]), gender, year};
    if (const auto planned = im.newPersonByKey.find(token); planned != im.newPersonByKey.end())
        return {0, planned->second};
    const int index = static_cast<int>(im.persons.size());
    im.newPersonByKey.emplace(token, index);
    im.persons.push_back(
        {clubIndex, clubId, row[OWC_LAST_NAME], row[OWC_FIRST_NAME], gender, year});
    return {0, index};
}

// The plan for the rows taken of the events not declined: each row's club and athlete found or
// added, the athlete's one entry for the event gets the time, else an entry is added (a later
// row of the same athlete and event gives the time of the added one).
void planWrites(Import& im)
{
    for (const TakenRow& t : im.taken) {
        if (std::find(im.declined.begin(), im.declined.end(), t.position) != im.declined.end())
            continue;
        if (std::find(im.seeded.begin(), im.seeded.end(), t.position) == im.seeded.end())
            im.seeded.push_back(t.position);
        const OpenWaterRow& row = im.set.rows[t.row];
        const auto [clubId, clubIndex] = planClub(im, row);
        const auto [personId, personIndex] = planPerson(im, row, clubId, clubIndex);
        const std::string upperKey = upper(t.key);
        if (personIndex < 0) {
            const auto known = im.entriesOf.find({clubId, personId, upperKey});
            if (known != im.entriesOf.end() && known->second.size() == 1) {
                im.newTimes[known->second[0]] = t.time;
                continue;
            }
        }
        const NewEntryKey token{personIndex, personId, upperKey};
        if (const auto planned = im.newEntryOf.find(token); planned != im.newEntryOf.end()) {
            im.entries[planned->second].time = t.time;
            continue;
        }
        im.newEntryOf.emplace(token, im.entries.size());
        im.entries.push_back({personIndex, personId, clubIndex, clubId, t.key, t.time});
    }
}

// Writes the plan: clubs and persons with their new ids, the entries, the new times of existing
// entries. false when one write fails: the run is then not committed and drops its copies, so
// nothing of the import stays.
bool writePlan(const Import& im, const ImportTables& tables)
{
    const int clubSlot = tables.club, personSlot = tables.person, entrySlot = tables.entry;
    Written w{&im.clubs, &im.persons, &im.entries, {}, {}};
    const int32_t entriesBefore = dbRecordCount(entrySlot);
    bool ok = appendWithIds(clubSlot, static_cast<int32_t>(im.clubs.size()), fillClub, &w, VER_ID,
                            &w.clubIds) &&
              appendWithIds(personSlot, static_cast<int32_t>(im.persons.size()), fillPerson, &w,
                            PER_ID, &w.personIds);
    const auto added = static_cast<int32_t>(im.entries.size());
    if (ok && added > 0)
        ok = dbAppendRows(entrySlot, added, fillEntry, &w) == 1 &&
             dbRecordCount(entrySlot) == entriesBefore + added;
    for (auto it = im.newTimes.begin(); ok && it != im.newTimes.end(); ++it)
        ok = dbWriteNumber(entrySlot, it->first, MEL_TIME, it->second) == it->first;
    return ok;
}

// The events that received rows alone are selected and their heats built with the entry times
// as results, inside the import's run; their typed results were named and agreed to before.
// true when every one was seeded. Otherwise the events not seeded are in *notSeeded, or, when
// that is empty, seeding told the operator why it changed nothing (no lane, a table it cannot
// read).
bool seedReceivingEvents(const Import& im, std::vector<std::string>* notSeeded)
{
    {
        EvlLocked events;
        if (!events.ok()) {
            notSeeded->assign(1, im.race);
            return false;
        }
        for (int32_t i = 0; i < events.count(); ++i)
            events[i].selected =
                std::find(im.seeded.begin(), im.seeded.end(), i + 1) != im.seeded.end() ? 1 : 0;
    }
    return seedAssignHeats(SEED_MODE_SEED, 0, SEED_TIMES_IMPORT, true, notSeeded) == 1;
}

} // namespace

int expOpenWaterCsvImport(const OpenWaterRowSet& set, const std::string& race,
                          int32_t eventPosition, OpenWaterReport* report)
{
    OpenWaterReport local;
    OpenWaterReport& out = report != nullptr ? *report : local;
    out = OpenWaterReport{};
    char chosenKey[kEvlKeySize] = "";
    if (race.empty() || evlKeyOfNumber(eventPosition, chosenKey) != 1)
        return 0;

    // The meet's clubs, persons, entries, events, heats and start index
    // change together or not at all, also when the program is stopped
    // half-way: seeding works inside the run. A failed run is told once,
    // with its cause.
    DbRunFailureBox told(IDS_WRITE_FAILED);
    std::optional<DbTableRun> run(
        std::in_place,
        std::vector<std::pair<int, std::string>>{
            {TBL_WKVEREIN, ""}, {TBL_WKPERSON, ""}, {TBL_WKMELD, ""}, {TBL_WKDEF, ""}});
    ImportTables tables(run->ok());
    Import im(set, race, eventPosition, out);
    if (!readMeet(im, tables)) {
        (void)tables.close(); // nothing written yet
        told.tell(run);
        return 0;
    }
    takeRaceRows(im);
    askAboutTypedResults(im);
    planWrites(im);
    // No row taken: nothing is written, and no event's heats are built
    // again (that would put the old entry times over results typed since).
    if (im.entries.empty() && im.newTimes.empty()) {
        (void)tables.close(); // nothing written
        showLeftOut(out, race);
        return 0;
    }

    bool written = writePlan(im, tables);
    written = tables.close() && written;
    // Seeding reads the clubs and persons the run wrote.
    clubRelease();
    personRelease();
    std::vector<std::string> notSeeded;
    const bool seeded = written && seedReceivingEvents(im, &notSeeded);
    const bool ok = seeded && told.commit(*run);
    clubRelease();
    personRelease();
    if (!ok) {
        evlRelease(); // it may hold an event of the copies dropped
        if (written && !seeded && notSeeded.empty()) {
            told.toldByStep(run); // seeding told why it changed nothing
            return 0;
        }
        told.tell(run);
        return 0;
    }
    showLeftOut(out, race);
    out.clubsAdded = static_cast<int32_t>(im.clubs.size());
    out.personsAdded = static_cast<int32_t>(im.persons.size());
    out.entriesAdded = static_cast<int32_t>(im.entries.size());
    out.entriesUpdated = static_cast<int32_t>(im.newTimes.size());
    out.written = true;
    // Result entry opens on the chosen event when it is among those seeded.
    out.resultEvent =
        std::find(im.seeded.begin(), im.seeded.end(), eventPosition) != im.seeded.end()
            ? eventPosition
            : im.seeded.front();
    return 1;
}

OpenWaterRowSet* expOpenWaterCsvRead(const char* path, const OpenWaterChooser& choose,
                                     int32_t* eventPosition)
{
    if (eventPosition != nullptr)
        *eventPosition = 0;
    auto* set = new OpenWaterRowSet;
    const int handle = path != nullptr ? fileOpenRead(path) : -1;
    if (handle >= 0) {
        const int64_t size = fileSize(handle);
        std::string bytes;
        if (size > kMaxFileBytes) {
            set->opened = true;
            set->problem = format(IDS_TOO_MANY_BYTES, static_cast<long>(kMaxFileBytes >> 20));
        } else if (size >= 0) {
            bytes.resize(static_cast<size_t>(size));
            if (fileRead(handle, bytes.data(), static_cast<int32_t>(size)) == size)
                *set = expOpenWaterCsvParse(bytes, expOpenWaterCsvColumns());
        }
        (void)fileClose(handle); // read only
    }
    if (!set->opened && path != nullptr)
        msgBoxFormat(MSGF_ERROR, IDS_UNREADABLE, 0, path);
    if (!set->unclosed.empty()) {
        std::string lines;
        for (size_t i = 0; i < set->unclosed.size() && i < kLeftOutListed; ++i)
            lines += (i > 0 ? ", " : "") + std::to_string(set->unclosed[i]);
        if (set->unclosed.size() > kLeftOutListed)
            lines += ", ...";
        msgBoxFormat(MSGF_INFO, IDS_UNCLOSED, 0, path, lines.c_str());
    }
    if (set->opened && !set->problem.empty()) {
        msgBoxFormat(MSGF_ERROR, IDS_UNUSABLE, 0, path, set->problem.c_str());
        set->rows.clear(); // nothing to choose
    }
    std::string race;
    int32_t position = 0;
    OpenWaterReport report;
    if (choose && choose(*set, &race, &position) && !race.empty() && position > 0 &&
        expOpenWaterCsvImport(*set, race, position, &report) == 1 && eventPosition != nullptr)
        *eventPosition = report.resultEvent;
    return set;
}

void expOpenWaterCsvFree(OpenWaterRowSet* set)
{
    delete set;
}
