// The reference-data files of the points. See pointsxml.h.
#include "engine/points/pointsxml.h"

#include "base/text/restext.h"
#include "base/text/text.h"
#include "base/xml/xml.h"
#include "db/dbtable.h"
#include "engine/points/pointsformula.h"
#include "engine/points/pointstables.h"
#include "engine/points/refdata.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

// Position k fixes where a key is stored: both table builders put it at gender block times 39 plus
// k, so reordering the list changes the record numbers. The second letter tells single events (E)
// from relays (S), whose number of legs comes before the x.
const char* const kPointsKeys[kPointsKeyCount] = {
    "FE25",    "FE50",   "FE100",   "FE200",   "FE400",   "FE800",   "FE1500",  "BE25",
    "BE50",    "BE100",  "BE200",   "RE25",    "RE50",    "RE100",   "RE200",   "SE25",
    "SE50",    "SE100",  "SE200",   "LE100",   "LE200",   "LE400",   "FS4x100", "FS4x200",
    "FS4x50",  "FS8x50", "BS4x100", "BS4x50",  "BS8x50",  "RS4x100", "RS4x50",  "RS8x50",
    "SS4x100", "SS4x50", "SS8x50",  "LS4x100", "LS4x200", "LS4x50",  "LS8x50",
};

namespace {

// Texts of the set titles.
constexpr int kTitleFina = 26962;
constexpr int kTitleMasters = 26963;
constexpr int kTitleLong = 26964;
constexpr int kTitleShort = 26965;

// Holds one reference file in memory and owns the document. The read flag is kept apart from the
// pointer, because load can leave an empty document for a file that could not be read.
struct RefDocument {
    XmlDocument* doc = nullptr;
    bool read = false; // the file was parsed
    // The Rudolph cells by cellKey, filled in one pass over the document at
    // the first question (the file has some 8,000 cells: a scan per cell
    // read the whole file 8,000 times).
    std::unordered_map<std::string, SwimTime> cells;
    // Needed besides the map, since a finished pass may have found no cells at all.
    bool indexed = false;
};

// One document per reference file, shared by all functions here. The base-time and title functions
// don't load anything themselves: without an earlier load they find no document and return 0 or
// null.
RefDocument g_fina;
RefDocument g_masters;
RefDocument g_rudolph;

void release(RefDocument& d)
{
    xmlFreeDocument(d.doc);
    d.doc = nullptr;
    d.read = false;
    // The cells belong to the document just freed. Clearing them together with the flag makes the
    // next Rudolph question index the newly loaded file instead of answering from the old one.
    d.cells.clear();
    d.indexed = false;
}

// Parses the file into the document; with keepEmpty an unreadable file
// leaves an empty document. 1 when a document is held afterwards.
int load(RefDocument& d, const char* name, bool keepEmpty)
{
    // Whatever was held before goes first, so loading twice in a row doesn't leak a document.
    release(d);
    d.doc = xmlNewDocument(1);
    if (d.doc == nullptr)
        return 0;
    const std::string path = refFilePath(name);
    d.read = !path.empty() && xmlLoadFile(d.doc, path.c_str(), 0) == 1;
    if (!d.read && !keepEmpty) {
        release(d);
        return 0;
    }
    // Puts a fresh document in place of the one used for the failed read, so nothing of a partly
    // parsed file stays behind. The result is then still 1, and only the read flag shows the
    // failure.
    if (!d.read) {
        xmlFreeDocument(d.doc);
        d.doc = xmlNewDocument(1);
    }
    return d.doc != nullptr ? 1 : 0;
}

const char* attr(const XmlDocument* doc, uint32_t element, const char* name)
{
    const uint32_t a = xmlFindAttribute(doc, element, name);
    return a != 0 ? xmlNodeText(doc, a) : nullptr;
}

// Folds only a to z and needs both texts to end together, so "LC" does not equal "LCM". A null on
// either side is unequal, which lets callers pass a missing attribute straight in.
bool sameNoCase(const char* a, const char* b)
{
    if (a == nullptr || b == nullptr)
        return false;
    for (; *a != 0 && *b != 0; ++a, ++b) {
        char x = *a, y = *b;
        if (x >= 'a' && x <= 'z')
            x = static_cast<char>(x - 32);
        if (y >= 'a' && y <= 'z')
            y = static_cast<char>(y - 32);
        if (x != y)
            return false;
    }
    return *a == 0 && *b == 0;
}

// An attribute read as a whole integer; false when absent or not a number.
bool intAttr(const XmlDocument* doc, uint32_t element, const char* name, int* value)
{
    const char* text = attr(doc, element, name);
    if (text == nullptr)
        return false;
    char* end = nullptr;
    const long v = std::strtol(text, &end, 10);
    if (end == text)
        return false;
    // Blanks behind the number are accepted, so "100 " reads as 100 while "100m" fails. The value
    // is written only on success, and the range check ensures that it fits an int.
    while (*end == ' ')
        ++end;
    if (*end != 0 || v < -1000000 || v > 1000000)
        return false;
    *value = static_cast<int>(v);
    return true;
}

// Loads the file only for its date and releases it at the end, so a document held in d before the
// call is gone afterwards and must be loaded again before further questions.
int versionDate(RefDocument& d, const char* name, bool keepEmpty, char* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return 0;
    buffer[0] = 0;
    int length = 0;
    // The read flag is tested as well, because with keepEmpty load reports success for an
    // unreadable file. The date is copied into the buffer before the release frees the document.
    if (load(d, name, keepEmpty) && d.read) {
        const uint32_t version = xmlFindPath(d.doc, 0, "version");
        const char* date = version != 0 ? attr(d.doc, version, "date") : nullptr;
        if (date != nullptr)
            length = strCopyLimited(buffer, date, size);
    }
    release(d);
    return length;
}

const char* strokeName(char stroke)
{
    switch (stroke) {
    case 'F': return "FREE";
    case 'B': return "BREAST";
    case 'R': return "BACK";
    case 'S': return "FLY";
    case 'L': return "MEDLEY";
    default: return nullptr;
    }
}

// Searches through strokeName, so both directions share one list of names; a letter added there
// has to be added to the string here too.
char strokeLetter(const char* name)
{
    static const char letters[] = "FBRSL";
    for (const char* l = letters; *l != 0; ++l) {
        if (sameNoCase(name, strokeName(*l)))
            return *l;
    }
    return 0;
}

// The "time1000" element of the collection when its owner is org.
uint32_t collection(const XmlDocument* doc, const char* org)
{
    if (doc == nullptr)
        return 0;
    // Looks at a single element: if its org differs, no further time1000 elements are tried.
    const uint32_t node = xmlFindPath(doc, 0, "times1000/time1000");
    if (node == 0 || !sameNoCase(attr(doc, node, "org"), org))
        return 0;
    return node;
}

// The first "times" set of the course (and of the year, when above 0).
uint32_t baseTimeSet(const XmlDocument* doc, uint32_t owner, int longCourse, int year)
{
    const char* pool = longCourse ? "LCM" : "SCM";
    for (uint32_t set = xmlFindPath(doc, owner, "times"); set != 0;
         set = xmlNextSameName(doc, set)) {
        if (!sameNoCase(attr(doc, set, "pool"), pool))
            continue;
        int y = 0;
        // With year 0 the year attribute isn't read at all, so a set without a usable year can be
        // chosen; with a year given, such a set is skipped.
        if (year > 0 && (!intAttr(doc, set, "year", &y) || y != year))
            continue;
        return set;
    }
    return 0;
}

bool genderMatches(const char* text, char gender)
{
    if (text == nullptr || text[0] == 0)
        return false;
    // The points codes write women as W, the file as F. M and X are compared as they are, and only
    // the first letter of the file's text counts.
    const char want = gender == 'W' ? 'F' : gender;
    char first = text[0];
    if (first >= 'a' && first <= 'z')
        first = static_cast<char>(first - 32);
    return first == want;
}

SwimTime baseTimeInSet(const XmlDocument* doc, uint32_t set, char gender, char stroke, int legs,
                       int length)
{
    const char* name = strokeName(stroke);
    if (set == 0 || name == nullptr)
        return 0;
    for (uint32_t t = xmlFindPath(doc, set, "time"); t != 0; t = xmlNextSameName(doc, t)) {
        int len = 0, repeat = 0;
        if (!genderMatches(attr(doc, t, "gender"), gender) || !intAttr(doc, t, "length", &len) ||
            len != length || !intAttr(doc, t, "repeat", &repeat))
            continue;
        // A single event has legs 0 here, but the file may give repeat 0 or 1, so values up to 1
        // count as equal. Relays must agree exactly: legs 4 accepts only repeat 4.
        if (repeat != legs && (repeat > 1 || legs > 1))
            continue;
        if (!sameNoCase(attr(doc, t, "stroke"), name))
            continue;
        const char* base = attr(doc, t, "basetime");
        if (base == nullptr)
            continue;
        const SwimTime value = swimTimeFromText(0, base);
        // The first matching entry that has a basetime ends the search, even when its text gives
        // no valid time; the result is then 0.
        return value > 0 ? value : 0;
    }
    return 0;
}

// The n-th "times" set (from 1, below 1 the first) of the collection of
// org as the set titles count them: sets with a pool and a year; 0 when
// there is none, or when it is the first whose year or pool is not usable
// (the titles end there).
uint32_t nthSet(const XmlDocument* doc, const char* org, int n, int* year, bool* longCourse)
{
    const uint32_t owner = collection(doc, org);
    if (owner == 0)
        return 0;
    if (n < 1)
        n = 1;
    int seen = 0;
    for (uint32_t set = xmlFindPath(doc, owner, "times"); set != 0;
         set = xmlNextSameName(doc, set)) {
        const char* pool = attr(doc, set, "pool");
        // Sets without pool or year are not counted, so n is a place among the usable titles and
        // not among all sets in the file.
        if (pool == nullptr || attr(doc, set, "year") == nullptr)
            continue;
        if (++seen < n)
            continue;
        // The year is stored through the pointer before the comparison, so after a return of 0 it
        // may hold an unusable value; callers go by the returned set alone.
        if (!intAttr(doc, set, "year", year) || *year < 1980)
            return 0;
        if (!sameNoCase(pool, "LCM") && !sameNoCase(pool, "SCM"))
            return 0;
        *longCourse = sameNoCase(pool, "LCM");
        return set;
    }
    return 0;
}

char* setTitle(const XmlDocument* doc, const char* org, int n, int titleId)
{
    int year = 0;
    bool longCourse = false;
    // Null tells the caller that there is no n-th title, so a list can be built by counting n up
    // from 1 until null comes. The returned text is a duplicate made for the caller.
    if (nthSet(doc, org, n, &year, &longCourse) == 0)
        return nullptr;
    char title[kResTextSize];
    resFormat(title, sizeof title, titleId, static_cast<long>(year));
    resAppendText(title, sizeof title, longCourse ? kTitleLong : kTitleShort);
    return strDuplicate(title);
}

} // namespace

bool pointsKeyParts(const char* key, int* legs, int* length)
{
    *legs = 0;
    *length = 0;
    // Ensures that the second letter and at least one character behind it exist before they are
    // read.
    if (key == nullptr || std::strlen(key) < 3)
        return false;
    char* end = nullptr;
    if (key[1] == 'E') {
        *length = static_cast<int>(std::strtol(key + 2, &end, 10));
        return *end == 0 && *length > 0;
    }
    if (key[1] != 'S')
        return false;
    *legs = static_cast<int>(std::strtol(key + 2, &end, 10));
    // strtol stops at the first character that is no digit, which has to be the x; the length is
    // read from behind it. "LS4x100" gives legs 4 and length 100, "FE1500" gives 0 and 1500. On
    // false the outputs may be partly set.
    if (*end != 'x')
        return false;
    *length = static_cast<int>(std::strtol(end + 1, &end, 10));
    return *end == 0 && *legs > 0 && *length > 0;
}

int pointsLoadFinaXml()
{
    return load(g_fina, kRefFinaFile, false);
}

void pointsFreeFinaXml()
{
    release(g_fina);
}

int pointsLoadMastersXml()
{
    return load(g_masters, kRefMastersFile, false);
}

void pointsFreeMastersXml()
{
    release(g_masters);
}

int pointsLoadRudolphXml()
{
    // Unlike the other two files this one keeps an empty document when it can't be read, so the
    // result is 1 all the same. pointsRudolphXmlRead tells whether there is real data.
    return load(g_rudolph, kRefRudolphFile, true);
}

void pointsFreeRudolphXml()
{
    release(g_rudolph);
}

bool pointsRudolphXmlRead()
{
    return g_rudolph.doc != nullptr && g_rudolph.read;
}

int pointsFinaXmlDate(char* buffer, int size)
{
    return versionDate(g_fina, kRefFinaFile, false, buffer, size);
}

int pointsMastersXmlDate(char* buffer, int size)
{
    return versionDate(g_masters, kRefMastersFile, false, buffer, size);
}

int pointsRudolphXmlDate(char* buffer, int size)
{
    return versionDate(g_rudolph, kRefRudolphFile, true, buffer, size);
}

SwimTime pointsFinaBaseTime(const char* org, int longCourse, char gender, char stroke, int legs,
                            int length)
{
    return pointsFinaBaseTimeOfYear(org, longCourse, 0, gender, stroke, legs, length);
}

SwimTime pointsFinaBaseTimeOfYear(const char* org, int longCourse, int year, char gender,
                                  char stroke, int legs, int length)
{
    const uint32_t owner = collection(g_fina.doc, org);
    if (owner == 0)
        return 0;
    return baseTimeInSet(g_fina.doc, baseTimeSet(g_fina.doc, owner, longCourse, year), gender,
                         stroke, legs, length);
}

SwimTime pointsFinaBaseTimeOfSet(const char* org, int n, char gender, char stroke, int legs,
                                 int length)
{
    int year = 0;
    bool longCourse = false;
    // The set alone decides the course, so year and longCourse are only there to satisfy nthSet
    // and are not used further.
    const uint32_t set = nthSet(g_fina.doc, org, n, &year, &longCourse);
    return set != 0 ? baseTimeInSet(g_fina.doc, set, gender, stroke, legs, length) : 0;
}

char* pointsFinaSetTitle(const char* org, int n)
{
    return setTitle(g_fina.doc, org, n, kTitleFina);
}

char* pointsMastersSetTitle(int n)
{
    return setTitle(g_masters.doc, "DSV-Masters", n, kTitleMasters);
}

namespace {

int buildDsvTable(const XmlDocument* doc, uint32_t set);

} // namespace

int pointsBuildDsvTableFromMasters(int longCourse)
{
    const XmlDocument* doc = g_masters.doc;
    const uint32_t owner = collection(doc, "DSV-Masters");
    // A missing collection is passed on as set 0, for which buildDsvTable returns at once without
    // touching the existing table.
    return buildDsvTable(doc, owner != 0 ? baseTimeSet(doc, owner, longCourse, 0) : 0);
}

int pointsBuildDsvTableFromMastersSet(int n)
{
    int year = 0;
    bool longCourse = false;
    return buildDsvTable(g_masters.doc,
                         nthSet(g_masters.doc, "DSV-Masters", n, &year, &longCourse));
}

namespace {

int buildDsvTable(const XmlDocument* doc, uint32_t set)
{
    if (set == 0)
        return 0;
    static const char genders[] = "WMX";
    // All 117 rows are laid out before the file is read, so every code exists even without a time.
    // The running number stays 0 and is thus left blank, and only the open class is preset with 0.
    std::vector<PointsTableRow> rows(3 * kPointsKeyCount);
    for (int g = 0; g < 3; ++g) {
        for (int k = 0; k < kPointsKeyCount; ++k) {
            PointsTableRow& row = rows[static_cast<size_t>(g * kPointsKeyCount + k)];
            row.code = std::string(1, genders[g]) + kPointsKeys[k];
            row.set(PKT_FIELD_OFFEN, 0);
        }
    }
    for (uint32_t t = xmlFindPath(doc, set, "time"); t != 0; t = xmlNextSameName(doc, t)) {
        const char* gender = attr(doc, t, "gender");
        const char* strokeText = attr(doc, t, "stroke");
        const char* base = attr(doc, t, "basetime");
        int age = 0, length = 0, repeat = 0;
        if (gender == nullptr || strokeText == nullptr || base == nullptr ||
            !intAttr(doc, t, "age", &age) || !intAttr(doc, t, "length", &length) ||
            !intAttr(doc, t, "repeat", &repeat))
            continue;
        const int column = pointsMastersColumn(age, 0);
        const char stroke = strokeLetter(strokeText);
        // Column 0 is the open class, which stays at the 0 set above; only ages that map to a
        // column above it are taken over. Column 16, for example, goes to field 19.
        if (column <= 0 || stroke == 0)
            continue;
        char key[24];
        // Rebuilds the points code from the attributes: repeat 0 or 1 with length 100 gives
        // "FE100", repeat 4 gives "FS4x100". A distance that is not among the keys matches none
        // below and is dropped.
        if (repeat < 2)
            std::snprintf(key, sizeof key, "%cE%d", stroke, length);
        else
            std::snprintf(key, sizeof key, "%cS%dx%d", stroke, repeat, length);
        // Block order must follow the genders string above, W, M, X. A text that starts with
        // neither F nor M goes to the mixed block.
        const int g = gender[0] == 'F' ? 0 : gender[0] == 'M' ? 1 : 2;
        const SwimTime value = swimTimeFromText(0, base);
        for (int k = 0; k < kPointsKeyCount; ++k) {
            if (std::strcmp(kPointsKeys[k], key) == 0)
                rows[static_cast<size_t>(g * kPointsKeyCount + k)].set(PKT_FIELD_OFFEN + column,
                                                                       value > 0 ? value : 0);
        }
    }
    return pointsWriteTable(TBL_PKT, pointsSystemTableName(PS_DSV), rows) == 1 ? 1 : 0;
}

} // namespace

namespace {

// The key of one Rudolph cell; the stroke name in capitals.
std::string cellKey(char gender, int age, const char* stroke, int length, int level)
{
    // The separators keep neighbouring numbers apart. Gender M, age 12, stroke "Free", length 100
    // and level 5 give "M|12|FREE|100|5".
    std::string key = std::string(1, gender) + '|' + std::to_string(age) + '|';
    for (const char* p = stroke; *p != 0; ++p)
        key += *p >= 'a' && *p <= 'z' ? static_cast<char>(*p - 32) : *p;
    return key + '|' + std::to_string(length) + '|' + std::to_string(level);
}

// Every cell of the Rudolph document; where the file holds a cell twice the
// first counts.
void indexRudolph(RefDocument& d)
{
    // Set before the pass, so a document without a single cell isn't searched again at every
    // question.
    d.indexed = true;
    const XmlDocument* doc = d.doc;
    for (uint32_t s = xmlFindPath(doc, 0, "tables/table/strokes/stroke"); s != 0;
         s = xmlNextSameName(doc, s)) {
        const char* g = attr(doc, s, "gender");
        const char* st = attr(doc, s, "stroke");
        int age = 0, length = 0;
        if (g == nullptr || g[0] == 0 || st == nullptr || !intAttr(doc, s, "age", &age) ||
            !intAttr(doc, s, "length", &length))
            continue;
        for (uint32_t t = xmlFindPath(doc, s, "time"); t != 0; t = xmlNextSameName(doc, t)) {
            int point = 0;
            const char* time = attr(doc, t, "time");
            if (!intAttr(doc, t, "point", &point) || time == nullptr)
                continue;
            const SwimTime value = swimTimeFromText(0, time);
            // The gender letter goes into the key as the file writes it, without the change from W
            // to F made in genderMatches, so a lookup has to use the file's own letter. An invalid
            // time is kept as 0.
            d.cells.try_emplace(cellKey(g[0], age, st, length, point), value > 0 ? value : 0);
        }
    }
}

} // namespace

SwimTime pointsRudolphXmlTime(char gender, int age, char stroke, int length, int level)
{
    if (g_rudolph.doc == nullptr)
        return 0;
    const char* name = strokeName(stroke);
    // A stroke letter that strokeName doesn't know is looked up as freestyle instead of failing.
    if (name == nullptr || stroke == 'F')
        name = "FREE";
    if (!g_rudolph.indexed)
        indexRudolph(g_rudolph);
    const auto found = g_rudolph.cells.find(cellKey(gender, age, name, length, level));
    // A cell that is missing and one whose time could not be read both give 0, so callers can't
    // tell them apart.
    return found != g_rudolph.cells.end() ? found->second : 0;
}

void pointsXmlResetState()
{
    // Drops all three documents and the Rudolph index with them; each file has to be loaded again
    // before its next use.
    release(g_fina);
    release(g_masters);
    release(g_rudolph);
}
