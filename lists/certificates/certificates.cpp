// The certificate builder: templates resolved by certRenderLayout, the
// pages of lists 15300 and 15350, the print dialog's filter and the events
// waiting to be marked printed (see lists/certificates/certificates.h).
#include "lists/certificates/certificates.h"

#include "base/appstate.h"
#include "base/container/container.h"
#include "base/mem/arrays.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/cache/cache.h"
#include "data/cache/certificatecache.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qryentries.h"
#include "data/queries/qryprotocols.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "db/tablefields.h"
#include "engine/select/selection.h"
#include "lists/core/listfonts.h"
#include "lists/core/listlayout.h"
#include "lists/core/pagestore.h"
#include "lists/mainlists/listoptions.h"
#include "lists/writers/listlines.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Printed in place of a keyword that certRenderLayout has no text for. A refused picture name puts
// it in place of the whole field, so a bad layout shows up in the output.
const char* const kCertDefinitionError = "--FEHLER in Definition--";

namespace {

// The values are indexes into kKeywords, so both lists must keep the same order and length.
// takesArgument and isDetail test ranges of these values, so a keyword inserted in between shifts
// what they cover.
enum : int {
    KW_VEREIN_ID = 0,
    KW_VEREIN = 1,
    KW_PERSON_AK = 2,
    KW_PERSONJHG = 3,
    KW_PERSON_ID = 4,
    KW_PERSON = 5,
    KW_LAGE = 6,
    KW_PLATZ = 7,
    KW_ZEIT = 8,
    KW_WERTUNGSIEGER = 9,
    KW_WERTUNGTITEL = 10,
    KW_WERTUNG = 11,
    KW_SPERSONJHG = 12,
    KW_SPERSON = 13,
    KW_PUNKTE = 14,
    KW_KOMBINAME = 15,
    KW_KPERSON = 16,
    KW_KS_START = 17,
    KW_KS_WKNR = 18,
    KW_KS_STRECKE = 19,
    KW_KS_ZEIT = 20,
    KW_KS_PUNKTE = 21,
    KW_KS_PLATZ = 22,
    KW_KS_WERTUNG = 23,
    KW_KS_END = 24,
    KW_BMP = 25,
    KW_LINE = 26,
    KW_RECT = 27,
    KW_BILD = 28,
};

// Matched in this order against the upper-cased key.
constexpr const char* kKeywords[] = {
    "VEREIN_ID",  "VEREIN",     "PERSON_AK", "PERSONJHG",     "PERSON_ID",    "PERSON",
    "LAGE",       "PLATZ",      "ZEIT",      "WERTUNGSIEGER", "WERTUNGTITEL", "WERTUNG",
    "SPERSONJHG", "SPERSON",    "PUNKTE",    "KOMBINAME",     "KPERSON",      "ks__start",
    "KS_WKNR",    "KS_STRECKE", "KS_ZEIT",   "KS_PUNKTE",     "KS_PLATZ",     "KS_WERTUNG",
    "ks__end",    "BMP:",       "LINE:",     "RECT:",         "BILD:",
};
constexpr int kKeywordCount = static_cast<int>(sizeof kKeywords / sizeof kKeywords[0]);

// Tells addKey which keywords may carry text behind their name, as SPERSON2 or BMP:logo.bmp do.
// The last test covers everything from KW_BMP to the end of the list, so a keyword appended there
// takes an argument too.
constexpr bool takesArgument(int id)
{
    return id == KW_SPERSONJHG || id == KW_SPERSON || id == KW_KPERSON || id >= KW_BMP;
}
// These keywords are filled once per detail row of a combined ranking, not once per certificate.
// ks__start and ks__end lie just outside the range, so certRenderLayout handles them like ordinary
// keywords and they reach its default case.
constexpr bool isDetail(int id)
{
    return id >= KW_KS_WKNR && id <= KW_KS_WERTUNG;
}

// Highest member number; it bounds memberNames and both loops in listBuildCertificates that fill
// the member list.
constexpr int kMaxMembers = 99;

// DrawText formats of the page store.
constexpr uint32_t kDtCenter = 0x1;
constexpr uint32_t kDtRight = 0x2;
constexpr uint32_t kDtWordBreak = 0x10;
// Keeps an ampersand in a name as a character; without it DrawText would take it as the mark for
// an underlined letter.
constexpr uint32_t kDtNoPrefix = 0x800;

// Changed through the reference certFilter returns and read by listBuildCertificates. It outlives
// a run and goes back to its defaults only in certificatesReset.
CertificateFilter g_filter;
// Record numbers of the events selected when the last certificates were built.
// listBuildCertificates fills it, then either certMarkPrinted or certDropPending empties it.
std::vector<int32_t> g_pending;

std::string upper(std::string text)
{
    // toupper is undefined for negative values, which a plain char can hold for umlauts, hence the
    // cast to unsigned char.
    for (char& c : text)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return text;
}

std::string trimmed(const std::string& text)
{
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// A key found between "<<" and ">>" of a template as a keyword item; an
// unknown key adds nothing.
bool addKey(CTextList& list, const std::string& rawKey)
{
    // Only the copy used for matching is upper-cased; the argument is later cut from rawKey, so a
    // file name keeps its spelling.
    const std::string key = upper(trimmed(rawKey));
    // Whole names are tried before prefixes, so SPERSONJHG without a number is never read as
    // SPERSON with the argument "JHG". The table is upper-cased as well because two of its entries
    // are in lower case.
    for (int id = 0; id < kKeywordCount; ++id)
        if (key == upper(kKeywords[id]))
            return list.AddKeyword(id, nullptr);
    // Here the table order decides: SPERSONJHG stands before SPERSON, so SPERSONJHG3 yields the
    // birth-year keyword's own id with the argument "3". A longer name that begins with a shorter
    // one must stay ahead of it.
    for (int id = 0; id < kKeywordCount; ++id) {
        const std::string keyword = upper(kKeywords[id]);
        if (takesArgument(id) && key.size() > keyword.size() &&
            key.compare(0, keyword.size(), keyword) == 0)
            return list.AddKeyword(id, trimmed(rawKey).substr(keyword.size()).c_str());
    }
    return true; // an unknown key is dropped
}

bool splitTemplate(const char* templ, CTextList& list)
{
    // Cuts the template into alternating text and keyword items. "Platz <<PLATZ>>!" becomes the
    // text "Platz ", the keyword KW_PLATZ and the text "!". The result is false only when an item
    // could not be stored; a null template gives an empty list.
    const std::string text = trimmed(templ ? templ : "");
    size_t at = 0;
    while (at < text.size()) {
        const size_t open = text.find("<<", at);
        if (open == std::string::npos)
            break;
        const size_t close = text.find(">>", open + 2);
        // An opening mark without its closing mark is no error: the rest, including the "<<", is
        // added as plain text after the loop.
        if (close == std::string::npos)
            break;
        if (!list.AddText(text.data() + at, open - at) ||
            !addKey(list, text.substr(open + 2, close - open - 2)))
            return false;
        at = close + 2;
    }
    return list.AddText(text.data() + at, text.size() - at);
}

std::string numberText(long value)
{
    char text[24];
    std::snprintf(text, sizeof text, "%ld", value);
    return text;
}

std::string timeText(int32_t time)
{
    char text[kSwimTimeTextSize] = "";
    swimTimeToText(appState.openWater ? 1 : 0, text, time, 1);
    return text;
}

std::string ageGroupName(int32_t ageGroup, int variant)
{
    char text[256] = "";
    qryAgeGroupName(ageGroup, variant, text, sizeof text);
    return text;
}

// The number argument of a member keyword: above 0 selects that member.
int32_t memberNumber(const char* argument)
{
    // strtol skips leading blanks and gives 0 when no digits follow, so a missing or unreadable
    // number means "no particular member" to the caller.
    return argument ? static_cast<int32_t>(std::strtol(argument, nullptr, 10)) : 0;
}

// The names of the members from 1 on, without those that contain
// "Mannschaft", joined by ", ". untilMissing stops at the first missing
// member; *taken counts the members taken.
std::string memberNames(const std::vector<int32_t>& members, bool untilMissing, int32_t* taken)
{
    std::string out;
    *taken = 0;
    for (int32_t n = 1; n <= kMaxMembers; ++n) {
        // Members are numbered from 1 but stored from 0. A number past the end counts as missing,
        // just like a stored 0. For {12, 0, 15} the names of 12 and 15 are joined, but with
        // untilMissing only that of 12.
        const int32_t person = n <= static_cast<int32_t>(members.size()) ? members[n - 1] : 0;
        if (person == 0) {
            if (untilMissing)
                break;
            continue;
        }
        // Counted before the name test, so a member whose name is left out of the text still
        // counts.
        ++*taken;
        const std::string name = personString(person, 11);
        if (name.find("Mannschaft") != std::string::npos)
            continue;
        if (!out.empty())
            out += ", ";
        out += name;
    }
    return out;
}

// A picture's name is a plain file name in the meet folder: no folder, no
// drive, no way up, no device (layouts arrive with archives and exchange
// files; opening "COM1" or "AUX" would block the program).
bool plainFileName(const std::string& name)
{
    // An empty name is refused too, so BMP: without a file ends in the definition error. Two dots
    // are refused anywhere, even inside a name such as a..b.bmp.
    return !name.empty() && name.find_first_of("\\/:") == std::string::npos &&
           name.find("..") == std::string::npos && !packIsDeviceName(name.c_str());
}

std::string eventText(int32_t index, int format)
{
    char text[256] = "";
    evlEventText(index, format, text, sizeof text);
    return text;
}

// The event's gender letter, 0 when unknown.
char eventGender(int32_t index)
{
    // The list is locked only while this function runs, so the letter is copied out and no pointer
    // to the row leaves it.
    const EvlLocked events;
    const EventRow* e = events.at(index);
    return e ? e->genderLetter : 0;
}

std::string detailText(int id, const KombiDetailRow& d)
{
    // eventPosition counts from 1 while eventText takes an index from 0, so position 5 reads event
    // 4. A 0 in points, place or age group prints as nothing instead of as a number.
    switch (id) {
    case KW_KS_WKNR: return eventText(d.eventPosition - 1, 3);
    case KW_KS_STRECKE: return eventText(d.eventPosition - 1, 10);
    case KW_KS_ZEIT: return trimmed(timeText(d.time));
    case KW_KS_PUNKTE: return d.points != 0 ? numberText(d.points) : "";
    case KW_KS_PLATZ: return d.place != 0 ? numberText(d.place) : "";
    case KW_KS_WERTUNG: return d.ageGroup != 0 ? ageGroupName(d.ageGroup, 0) : "";
    default: return "";
    }
}

} // namespace

// ---- CTextList ----

CTextList::~CTextList()
{
    // The list owns each item's text, whether it is plain text or a keyword's argument; free
    // accepts the null of a keyword without one.
    for (int i = 0; i < count_; ++i)
        std::free(items_[i].text);
    std::free(items_);
}

bool CTextList::Grow()
{
    if (count_ < capacity_)
        return true;
    // Room is added 16 items at a time. If realloc fails, the old block is still valid and items_
    // still points to it, so the list stays usable and the destructor can free it.
    void* grown = std::realloc(items_, sizeof(Item) * static_cast<size_t>(capacity_ + 16));
    if (grown == nullptr)
        return false;
    items_ = static_cast<Item*>(grown);
    capacity_ += 16;
    return true;
}

bool CTextList::AddText(const char* text, size_t length)
{
    // Empty text counts as success and adds no item, so splitTemplate need not check for keywords
    // that follow each other directly.
    if (text == nullptr || length == 0)
        return true;
    // Room is made before the text is copied, so no copy has to be released when growing fails.
    // count_ rises only once the item is complete.
    if (!Grow())
        return false;
    char* copy = static_cast<char*>(std::malloc(length + 1));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, text, length);
    copy[length] = '\0';
    items_[count_++] = Item{-1, copy};
    return true;
}

bool CTextList::AddKeyword(int id, const char* argument)
{
    // Negative ids are reserved: -1 marks an item as finished text, so a keyword can't be stored
    // with one.
    if (id < 0)
        return true;
    if (!Grow())
        return false;
    char* copy = nullptr;
    if (argument != nullptr) {
        const size_t length = std::strlen(argument);
        copy = static_cast<char*>(std::malloc(length + 1));
        if (copy == nullptr)
            return false;
        std::memcpy(copy, argument, length + 1);
    }
    items_[count_++] = Item{id, copy};
    // This count lets certRenderLayout choose between one output and one per detail row without
    // searching the list again.
    if (isDetail(id))
        ++details_;
    return true;
}

bool CTextList::Resolve(int index, const std::string& text)
{
    if (index < 0 || index >= count_)
        return false;
    // The new text is copied before the old one is freed, so a failed allocation leaves the
    // keyword as it was. details_ is not lowered here, so detail keywords must not be resolved
    // through this method; certRenderLayout skips them.
    char* copy = static_cast<char*>(std::malloc(text.size() + 1));
    if (copy == nullptr)
        return false;
    std::memcpy(copy, text.c_str(), text.size() + 1);
    std::free(items_[index].text);
    items_[index] = Item{-1, copy};
    return true;
}

// ---- Templates ----

int certRenderLayout(const char* templ, std::string* out, int nameForm,
                     const CertificateRowData& row, const std::vector<int32_t>& members,
                     const std::vector<KombiDetailRow>& details)
{
    out->clear();
    CTextList list;
    if (!splitTemplate(templ, list))
        return CERT_FIELD_TEXT; // short of memory: an empty text
    int type = CERT_FIELD_TEXT;
    // First pass: each keyword that doesn't depend on a detail row is turned into text in place.
    // KW_WERTUNGSIEGER is passed over and prints nothing.
    for (int i = 0; i < list.Count(); ++i) {
        const int id = list.At(i).id;
        const char* argument = list.At(i).text;
        if (id < 0 || isDetail(id) || id == KW_WERTUNGSIEGER)
            continue;
        std::string text;
        switch (id) {
        case KW_BMP:
        case KW_BILD: {
            // A picture takes over the whole field: the function returns at once with the file
            // path, and other text or keywords of the template are dropped.
            const std::string name = trimmed(argument ? argument : "");
            if (!plainFileName(name)) {
                *out = kCertDefinitionError;
                return CERT_FIELD_TEXT;
            }
            std::string path = appText() ? appText()->meetFolder : "";
            if (path.empty() || path.back() != '\\')
                path += '\\';
            *out = path + name;
            return id == KW_BMP ? CERT_FIELD_PICTURE : CERT_FIELD_WIDE_PICTURE;
        }
        case KW_VEREIN: {
            char name[256] = "";
            clubText(row.club, 1, name, sizeof name);
            text = name;
            break;
        }
        case KW_PERSONJHG: text = personString(row.person, 14); break;
        // Form 1 or 11 of the name follows the operator's choice here, while the member keywords
        // below use form 11 whatever was chosen.
        case KW_PERSON: text = personString(row.person, nameForm ? 1 : 11); break;
        case KW_LAGE:
            // In a combined ranking row.index is the number of the ranking, not an event, so it
            // must not be looked up in the event list.
            if (!row.kombi)
                text = eventText(row.index, 10);
            break;
        case KW_PLATZ: text = numberText(row.place); break;
        case KW_ZEIT: text = timeText(row.time); break;
        case KW_WERTUNGTITEL: {
            // The age group's own title is used only for first place in an event for women or men.
            // Otherwise, or when that title is empty, the place is written out: place 2 gives "2.
            // Sieger". Combined rankings have no event gender and so take the second form.
            const char gender = row.kombi ? 0 : eventGender(row.index);
            if (row.place == 1 && (gender == 'W' || gender == 'M'))
                text = ageGroupName(row.ageGroup, gender == 'W' ? 2 : 3);
            if (text.empty()) {
                char title[40];
                std::snprintf(title, sizeof title, "%ld. Sieger", static_cast<long>(row.place));
                text = title;
            }
            break;
        }
        case KW_WERTUNG: text = ageGroupName(row.ageGroup, 0); break;
        case KW_SPERSONJHG:
        case KW_SPERSON:
        case KW_KPERSON: {
            // Without members, as in an individual event, the keyword prints nothing and the field
            // stays ordinary text.
            if (members.empty())
                break;
            // With members {12, 15}, SPERSON2 gives the name of 15 and SPERSON3 nothing. Without a
            // number, SPERSON and KPERSON list all names, while SPERSONJHG prints nothing.
            const int32_t n = memberNumber(argument);
            if (n > 0) {
                const int32_t person =
                    n <= static_cast<int32_t>(members.size()) ? members[n - 1] : 0;
                if (person != 0)
                    text = personString(person, id == KW_SPERSONJHG ? 14 : 11);
            } else if (id != KW_SPERSONJHG) {
                int32_t taken = 0;
                text = memberNames(members, id == KW_KPERSON, &taken);
                // The number of members travels in the return value, so that drawCopy can make the
                // field's box high enough for the wrapped names.
                if (id == KW_KPERSON)
                    type = CERT_FIELD_MEMBERS + taken;
            }
            break;
        }
        case KW_PUNKTE: text = numberText(row.points); break;
        case KW_KOMBINAME:
            if (row.kombi) {
                char name[256] = "";
                appKombiName(row.index, name, sizeof name);
                text = name;
            }
            break;
        // Only this keyword's place gets the error text; the rest of the field still prints.
        // Keywords that are known but have no case here, such as LINE: and RECT:, come this way.
        default: text = kCertDefinitionError; break;
        }
        // Fails only without memory: the keyword's place then stays empty.
        if (!text.empty())
            (void)list.Resolve(i, text);
    }

    // With every keyword resolved: the texts in order, per detail row when
    // the template has any.
    auto itemText = [&list](int i) -> std::string {
        const CTextList::Item& item = list.At(i);
        // An item that is still a keyword must print nothing. Its text may hold the argument, for
        // instance the "3" of SPERSON3 when there is no third member, and that must not reach the
        // certificate.
        return item.id < 0 && item.text ? item.text : "";
    };
    if (list.DetailCount() > 0) {
        // A field made for detail rows disappears when there are none, its fixed text included;
        // drawCopy skips it on this result.
        if (details.empty())
            return CERT_FIELD_NONE;
        // The whole template is repeated for each row, so plain text and ordinary keywords appear
        // on every line. Two rows give two lines and the result CERT_FIELD_DETAILS + 2.
        for (size_t r = 0; r < details.size(); ++r) {
            if (r > 0)
                *out += "\r\n";
            for (int i = 0; i < list.Count(); ++i)
                *out +=
                    isDetail(list.At(i).id) ? detailText(list.At(i).id, details[r]) : itemText(i);
        }
        return CERT_FIELD_DETAILS + static_cast<int>(details.size());
    }
    for (int i = 0; i < list.Count(); ++i)
        *out += itemText(i);
    return type;
}

// ---- Filter and marks ----

CertificateFilter& certFilter()
{
    return g_filter;
}

const std::vector<int32_t>& certPendingEvents()
{
    return g_pending;
}

int certMarkPrinted()
{
    // The number is taken before the list is emptied. A second call marks nothing and returns 0.
    const int marked = static_cast<int>(g_pending.size());
    for (int32_t record : g_pending)
        evlSetStatus(record, 59, 1);
    g_pending.clear();
    return marked;
}

void certDropPending()
{
    // The events keep their status; only the waiting list is forgotten.
    g_pending.clear();
}

void certificatesReset()
{
    g_filter = CertificateFilter{};
    g_pending.clear();
}

// ---- The builder ----

namespace {

// What the operator is told when no certificate came out.

struct CertificateRun {
    ListContext& ctx;
    // Set by listBuildCertificates before anything is drawn. createFonts and drawCopy use it
    // without a check, so it must not be null when they run.
    CDataUrkunde* cache = nullptr;
    CertificateOptions options;
    bool design = false;
    // The layout whose fields drawCopy prints. Change it through applyLayout, so that the margins
    // change with it.
    int32_t layout = 0;
    int32_t pageCounter = 0;
};

std::vector<CertificateRowData> fromCertificateRows(MemHandle block, int32_t count)
{
    std::vector<CertificateRowData> rows;
    // Takes over the block: it is unlocked and freed here after the rows are copied, and the
    // caller must not touch it again. A null block gives an empty list.
    if (block == nullptr)
        return rows;
    const auto* r = static_cast<const CertificateRow*>(memLock(block));
    for (int32_t i = 0; r != nullptr && i < count; ++i) {
        CertificateRowData d;
        d.index = r[i].eventIndex;
        d.place = r[i].place;
        d.ageGroup = r[i].ageGroup;
        d.scoringGroup = r[i].scoringGroup;
        d.resultId = r[i].resultId;
        d.club = r[i].clubId;
        d.person = r[i].personId;
        d.layout = r[i].certificateDef;
        d.time = r[i].time;
        d.points = r[i].points;
        rows.push_back(d);
    }
    memUnlock(block);
    memFree(block);
    return rows;
}

// The rectangle of a layout as the printable area.
void applyLayout(CertificateRun& run, int32_t layout)
{
    // Stored before the rectangle is looked up, so a layout without one still becomes current and
    // its fields are used, with the margins left as they were.
    run.layout = layout;
    int32_t rect[4] = {};
    if (run.cache == nullptr || !run.cache->LayoutRect(layout, rect, 4))
        return;
    ListMargins margins;
    // The rectangle comes in the order left, right, top, bottom.
    margins.left = rect[0];
    margins.right = rect[1];
    margins.top = rect[2];
    margins.bottom = rect[3];
    listSetMargins(run.ctx, margins);
}

// Fonts of the layouts: one run font per font index of the cache (the
// stored heights in tenths of a point); indexes beyond the run's fonts
// print in the first.
void createFonts(CertificateRun& run)
{
    const int32_t count = std::min<int32_t>(run.cache->FontCount(), kListMaxFonts);
    std::vector<PrintFontRecord> fonts(static_cast<size_t>(count));
    // Fields that share a font index write the same slot, and the last one stays. Indexes outside
    // the range are ignored here, and drawCopy falls back to font 0 for them.
    for (int32_t n = 0;; ++n) {
        const CertificateFieldItem* f = run.cache->FieldOfLayout(-1, n);
        if (f == nullptr)
            break;
        if (f->fontIndex >= 0 && f->fontIndex < count)
            fonts[static_cast<size_t>(f->fontIndex)] = f->font;
    }
    listCreateFontsFrom(run.ctx, fonts);
}

void exportLine(ListContext& ctx, const std::string& text)
{
    // A single tab stop over the printable width carries the whole line; 100 serves as the right
    // edge when no printable width is known.
    TabStop tab;
    tab.left = 0;
    tab.right = ctx.printRight > 0 ? ctx.printRight : 100;
    listEmitLine(ctx, {.tabs = &tab, .count = 1, .text = text.c_str()});
}

void drawCopy(CertificateRun& run, const CertificateRowData& row,
              const std::vector<int32_t>& members, const std::vector<KombiDetailRow>& details)
{
    ListContext& ctx = run.ctx;
    const bool exporting = ctx.outputMode >= LOM_TEXT;
    // Raised before the page begins, so the first page is number 1. Copies of the same certificate
    // are numbered on as separate pages.
    ++run.pageCounter;
    pageBegin(ctx, run.pageCounter, 0);
    const int32_t left = ctx.printLeft;
    const int32_t top = ctx.printTop;
    const int nameForm = run.options.lastNameFirst;
    for (int32_t n = 0;; ++n) {
        const CertificateFieldItem* f = run.cache->FieldOfLayout(run.layout, n);
        if (f == nullptr)
            break;
        const int32_t font =
            f->fontIndex >= 0 && f->fontIndex < static_cast<int32_t>(ctx.fonts.size())
                ? f->fontIndex
                : 0;
        // Field positions are millimetres from the printable area's corner, which applyLayout sets
        // for the current layout. A field without a width reaches to the right print edge.
        const int32_t x = left + listMmToDevice(ctx, f->UrkX);
        const int32_t y = top + listMmToDevice(ctx, f->UrkY);
        const int32_t w = f->UrkDX > 0 ? listMmToDevice(ctx, f->UrkDX) : ctx.printRight - x;
        int32_t h = listLineHeight(ctx, font);
        // A field at least 20 mm wide gets a box of twenty line heights, leaving room for text of
        // several lines; a narrower one keeps a single line.
        if (f->UrkDX >= 20)
            h *= 20;

        const char* templ = f->UrkText.c_str();
        std::string text;
        int type = CERT_FIELD_TEXT;
        // The design copy shows the templates themselves, keywords included, because it has no
        // result to fill them with. Picture fields are rendered even so, since their file doesn't
        // depend on a result.
        if (run.design && std::strstr(upper(templ).c_str(), "<<BMP:") == nullptr &&
            std::strstr(upper(templ).c_str(), "<<BILD:") == nullptr)
            text = templ;
        else
            type = certRenderLayout(templ, &text, nameForm, row, members, details);
        int32_t lines = 0;
        // Splits the count from the kind of field: CERT_FIELD_MEMBERS + 4 becomes four lines of
        // kind CERT_FIELD_MEMBERS, which the switch below can then match.
        if (type > CERT_FIELD_MEMBERS) {
            lines = type - CERT_FIELD_MEMBERS;
            type = CERT_FIELD_MEMBERS;
        } else if (type > CERT_FIELD_DETAILS) {
            lines = type - CERT_FIELD_DETAILS;
            type = CERT_FIELD_DETAILS;
        }
        if (type == CERT_FIELD_NONE)
            continue;

        if (exporting) {
            // An export has no place for pictures, so their fields are left out.
            if (type != CERT_FIELD_PICTURE && type != CERT_FIELD_WIDE_PICTURE) {
                size_t at = 0;
                // The bound includes the end of the text, so an empty field still writes one empty
                // line. "a\r\nb" writes two lines.
                while (at <= text.size()) {
                    const size_t end = text.find("\r\n", at);
                    exportLine(ctx, text.substr(at, end == std::string::npos ? std::string::npos
                                                                             : end - at));
                    if (end == std::string::npos)
                        break;
                    at = end + 2;
                }
            }
            continue;
        }
        const uint32_t align = f->alignment == 1 ? kDtCenter : f->alignment == 2 ? kDtRight : 0;
        pageSelectFont(ctx, font);
        switch (type) {
        case CERT_FIELD_TEXT:
            pageDrawText(ctx, x, y, x + w, y + h, align | kDtNoPrefix, 0, text.c_str());
            break;
        case CERT_FIELD_DETAILS:
            pageDrawText(ctx, x, y, x + w, y + h * (lines + 1), align | kDtNoPrefix, 0,
                         text.c_str());
            break;
        case CERT_FIELD_MEMBERS:
            // Only the member list wraps by words, as it is one long line of names. Detail rows
            // bring their own line breaks and get a box for one line more than their count.
            pageDrawText(ctx, x, y, x + w, y + h * (lines + 1), align | kDtNoPrefix | kDtWordBreak,
                         0, text.c_str());
            break;
        case CERT_FIELD_PICTURE:
            pagePicture(ctx, text.c_str(), x, y, w, 0, static_cast<int32_t>(f->alignment), w);
            break;
        case CERT_FIELD_WIDE_PICTURE:
            // A wide picture may use the room up to the right print edge. The field's own width is
            // passed separately, as 0 when the layout gives none.
            pagePicture(ctx, text.c_str(), x, y, ctx.printRight - x, 0,
                        static_cast<int32_t>(f->alignment), f->UrkDX > 0 ? w : 0);
            break;
        default: break;
        }
        if (run.design)
            pageFrame(ctx, x, x + w - 1, y, y + h, 0);
    }
    // An empty line separates one certificate from the next in the export.
    if (exporting)
        exportLine(ctx, "");
    if (run.design && !exporting)
        pageFrame(ctx, ctx.printLeft, ctx.printRight, ctx.printTop, ctx.printBottom, 1);
}

} // namespace

namespace {

using C = CertificateOptions;
constexpr ListOptionEntry<CertificateOptions> kOptionEntries[] = {
    {3, &C::fromPlace, 0, "the best place that gets one"},
    {4, &C::toPlace, 0, "the last place that gets one"},
    {5, &C::layout, 0, "layout of the participant certificates"},
    {6, &C::design, 0, "box 3151: one empty copy for the design"},
    {7, &C::clubOrder, 0, "box 3152: ordered by club"},
    {8, &C::lastNameFirst, 0, "box 3153: surname, first name"},
    {10, &C::participants, 0, "box 3155: the participant list, stored only"},
    {11, &C::copyPerMember, 0, "box 3156: a copy per member, stored turned over"},
    {20, &C::exporting, 0, "1 from the export button"},
};
constexpr ListOptionTable<CertificateOptions> kOptionTable{kOptionEntries};
// Checked while compiling: an option entered out of order stops the build.
static_assert(listOptionTableInOrder(kOptionTable));

} // namespace

CertificateOptions certificateOptionsFromStored(const int32_t* stored)
{
    return listOptionsFromStored(stored, kOptionTable);
}

void certificateOptionsToStored(const CertificateOptions& options, int32_t* stored)
{
    listOptionsToStored(options, kOptionTable, stored);
}

ListOptionTable<CertificateOptions> certificateOptionTable()
{
    return kOptionTable;
}

CertificateOptions certificateOptionsDefaults()
{
    return listOptionsDefaults(kOptionTable);
}

int listBuildCertificates(ListContext& ctx, const void* options)
{
    const CertificateOptions o = certificateOptionsFromStored(static_cast<const int32_t*>(options));
    // The kind of list comes from its number; the stored participants option is not consulted.
    const bool participants = ctx.listId == 15350;
    const bool design = o.design != 0;
    // Emptied first, so a run that ends early or only shows the design leaves no events of an
    // earlier run to be marked.
    g_pending.clear();

    appWaitCursor(1);
    std::vector<int32_t> selectedRecords;
    {
        // The record numbers are copied under the lock, which ends with this block, before the
        // queries below start.
        const EvlLocked events;
        if (!events.ok() || events.count() == 0) {
            appWaitCursor(0);
            return 0;
        }
        for (int32_t e = 0; e < events.count(); ++e)
            if (events[e].selected)
                selectedRecords.push_back(events[e].recordNo);
    }

    std::vector<CertificateRowData> rows;
    std::vector<KombiCertificateRow> kombiRows;
    if (!design) {
        // Each way out from here on calls qryLoadAgeGroups(0) and ends the wait cursor; a new
        // early return must do both.
        qryLoadAgeGroups(2);
        int32_t count = 0;
        MemHandle block = nullptr;
        if (participants && qryEntrySummary(1, o.clubOrder, &count, &block))
            rows = fromCertificateRows(block, count);
        // The sources are tried in turn and never mixed: the entry summary for participants, then
        // the event results, then the combined rankings. A later one is asked only when the
        // earlier ones gave no rows.
        if (rows.empty()) {
            count = 0;
            block = nullptr;
            if (qryProtocolCrossList(QRY_CROSS_CERTIFICATES, o.clubOrder, o.fromPlace, o.toPlace,
                                     &count, &block))
                rows = fromCertificateRows(block, count);
        }
        if (rows.empty() &&
            kombiCollectPlacedResults(o.clubOrder != 0, o.fromPlace, o.toPlace, &kombiRows) &&
            !kombiRows.empty()) {
            for (const KombiCertificateRow& k : kombiRows) {
                CertificateRowData d;
                d.kombi = true;
                // For these rows index holds the ranking's definition instead of an event index;
                // every use of row.index has to look at kombi first.
                d.index = k.definition;
                // Marks a row that belongs to a single event of the ranking. The loop below skips
                // such rows, so they get no certificate of their own and serve only as details of
                // the total.
                d.flag = k.eventPosition != 0 ? 1 : 0;
                d.place = k.place;
                d.ageGroup = k.ageGroup;
                d.entry = k.entry;
                d.club = k.club;
                d.person = k.person;
                d.layout = k.certificateLayout;
                d.time = k.time;
                d.points = k.points;
                rows.push_back(d);
            }
        }
        if (rows.empty()) {
            ctx.emptyReason = IDS_CERT_NO_CERTIFICATES;
            qryLoadAgeGroups(0);
            appWaitCursor(0);
            return 0;
        }
    }

    CertificateRun run{ctx};
    run.options = o;
    run.design = design;
    run.cache = cacheCertificates(true);
    if (run.cache == nullptr) {
        qryLoadAgeGroups(0);
        appWaitCursor(0);
        return 0;
    }
    // Fonts and the first layout must be ready before any page is drawn. For participant
    // certificates this layout stays in force for all rows.
    createFonts(run);
    applyLayout(run, o.layout);

    ctx.startPage = kListNoStartPage;
    ctx.titleKind = 5;
    ctx.headerFlag = 1;
    ctx.currentY = ctx.printTop;
    pageStoreReset(ctx);
    clubSort(CS_ID);
    personSort(1);

    if (design) {
        // One page with an empty row and without members or details; no event becomes pending for
        // it.
        drawCopy(run, CertificateRowData{}, {}, {});
    } else {
        g_pending = selectedRecords;
        const CertificateFilter& filter = g_filter;
        const bool clubFilter = filter.club != 0;
        const bool oneEach = o.copyPerMember == 0;
        std::vector<int32_t> members;
        std::vector<KombiDetailRow> details;
        for (const CertificateRowData& row : rows) {
            // The person filter counts only together with a club: with club 0 the person is
            // ignored.
            if ((clubFilter && (row.club != filter.club ||
                                (filter.person != 0 && row.person != filter.person))) ||
                (filter.group != 0 && row.scoringGroup != filter.group) || (row.kombi && row.flag))
                continue;
            int32_t copies = 1;
            if (!row.kombi) {
                int32_t legs = 0;
                {
                    const EvlLocked events;
                    const EventRow* e = events.at(row.index);
                    legs = e ? e->legs : 0;
                }
                // Members are collected anew for each row, so an individual result never shows the
                // swimmers of a relay before it.
                members.clear();
                if (legs > 1) {
                    HandleArray splits = qryEventSplitTimes(row.index, row.resultId);
                    const int32_t n = qryCountLegPersons(&splits, row.resultId);
                    for (int32_t m = 1; m <= n && m <= kMaxMembers; ++m)
                        members.push_back(qryNthLegPersonId(&splits, row.resultId, m));
                    arrFree(&splits);
                    // One copy per leg of the relay, even if fewer swimmers are known: four legs
                    // give four copies, unless oneEach brings it back to one.
                    copies = legs;
                }
            } else {
                members.clear();
                // Entry numbers count per ranking: only this ranking's rows.
                std::vector<KombiCertificateRow> own;
                for (const KombiCertificateRow& k : kombiRows)
                    if (k.definition == row.index)
                        own.push_back(k);
                details = kombiDetailRowsOf(own, row.entry);
                for (const KombiMemberRow& m : kombiMemberIds(row.index, row.entry))
                    if (m.ordinal >= 1 && m.ordinal <= kMaxMembers) {
                        // Each member is stored at its own number, and gaps stay 0, which
                        // memberNames treats as missing. Numbers 1 and 3 alone give a list of
                        // three with a 0 in the middle.
                        if (static_cast<int32_t>(members.size()) < m.ordinal)
                            members.resize(static_cast<size_t>(m.ordinal), 0);
                        members[static_cast<size_t>(m.ordinal - 1)] = m.person;
                    }
                copies = members.empty() ? 1 : static_cast<int32_t>(members.size());
            }
            if (oneEach)
                copies = 1;
            // The margins are set again only when the layout changes between rows.
            if (!participants && row.layout != run.layout)
                applyLayout(run, row.layout);
            // The copies are identical: each one names all members.
            for (int32_t c = 0; c < copies; ++c)
                drawCopy(run, row, members, details);
            if (row.kombi) {
                members.clear();
                details.clear();
            }
        }
    }

    qryLoadAgeGroups(0);
    appWaitCursor(0);
    // Comes after the last drawing, as drawCopy reads the fields from this cache through
    // run.cache.
    cacheCertificates(false);
    return 1;
}
