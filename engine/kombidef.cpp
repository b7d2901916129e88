// Combined-ranking definitions, their formula and filter languages, the marking of events and of
// the results that count. See kombidef.h.
#include "engine/kombidef.h"

#include "base/appstate.h"
#include "base/mem/arrays.h"
#include "base/seams/trace.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/queries/qryagegroups.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "engine/kombiparsememo.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace {

std::vector<KombiDefinition> g_definitions;
bool g_loaded = false;

// A stable sort of one person's few results: an insertion sort there, which
// asks the heap for nothing (a ranking sorts the results of every person,
// and the library's stable sort takes a buffer each time).
template <class Less> void sortResults(KombiWorkRow* first, KombiWorkRow* last, Less less)
{
    constexpr ptrdiff_t kFew = 24;
    if (last - first > kFew) {
        std::stable_sort(first, last, less);
        return;
    }
    for (KombiWorkRow* i = first; i != last; ++i) {
        KombiWorkRow moving = *i;
        KombiWorkRow* j = i;
        for (; j != first && less(moving, *(j - 1)); --j)
            *j = *(j - 1);
        *j = moving;
    }
}

std::string trimmedText(int slot, int32_t record, int field)
{
    char text[256] = {};
    dbReadText(slot, record, field, text, sizeof text);
    strTrim(text);
    return text;
}

bool startsNoCase(const char* text, const char* prefix)
{
    const int n = static_cast<int>(std::strlen(prefix));
    return static_cast<int>(std::strlen(text)) >= n && strCompareNoCase(text, prefix, n) == 0;
}

bool isSeparator(char c)
{
    return c == ',' || c == ';';
}

} // namespace

// --- definitions ------------------------------------------------------------------------------

void kombiApplyType(KombiDefinition* d)
{
    static const struct {
        int32_t grouping, sortKind;
    } kTypes[] = {
        {KOMBI_CLUB, KOMBI_SUM_POINTS},        {KOMBI_PERSON, KOMBI_SUM_TIMES},
        {KOMBI_PERSON, KOMBI_SUM_POINTS},      {KOMBI_PERSON, KOMBI_SUM_TIMES},
        {KOMBI_PERSON, KOMBI_SUM_TEAM_POINTS}, {KOMBI_CLUB, KOMBI_SUM_POINTS},
        {KOMBI_CLUB, KOMBI_SUM_TIMES},         {KOMBI_CLUB, KOMBI_SUM_TEAM_POINTS},
        {KOMBI_CLUB, KOMBI_SUM_TEAM_POINTS},   {KOMBI_CLUB, KOMBI_SUM_TIMES},
    };
    if (d->type < 1 || d->type > 10) {
        d->grouping = d->sortKind = 0;
        return;
    }
    d->grouping = kTypes[d->type - 1].grouping;
    d->sortKind = kTypes[d->type - 1].sortKind;
    switch (d->type) {
    case KOMBI_TYPE_DMS:
        d->maxCounted = 0;
        d->perAgeGroup = 0;
        break;
    case KOMBI_TYPE_DMSJ:
        d->perAgeGroup = 1;
        if (d->minStarts <= 0)
            d->minStarts = 5;
        if (d->maxCounted <= 0)
            d->maxCounted = 5;
        break;
    case 5:
    case 8:
    case KOMBI_TYPE_JTFO:
        if (d->minStarts <= 0)
            d->minStarts = 1;
        break;
    case KOMBI_TYPE_CUP:
        if (d->minStarts <= 0)
            d->minStarts = 1;
        if (d->maxCounted <= 0)
            d->maxCounted = 1;
        break;
    default: break;
    }
}

int kombiLoadDefinitions(int reload)
{
    if (g_loaded && reload != 1)
        return 1;
    kombiFreeDefinitions();
    DbSlotGuard slot(TBL_WKWKOM, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return 0;
    const int32_t records = dbRecordCount(slot);
    for (int32_t r = 1; r <= records; ++r) {
        KombiDefinition d;
        d.number = r;
        d.type = dbGetNumber(slot, r, KOM_TYPE);
        d.minStarts = dbGetNumber(slot, r, KOM_MIN);
        d.maxCounted = dbGetNumber(slot, r, KOM_MAX);
        d.places = dbGetNumber(slot, r, KOM_COUNT);
        d.enm = dbGetNumber(slot, r, KOM_ENM);
        d.perAgeGroup = dbGetNumber(slot, r, KOM_AK);
        d.where = dbGetNumber(slot, r, KOM_WHERE);
        d.maxCertificate = dbGetNumber(slot, r, KOM_MAX_CERTIFICATE);
        d.certificateLayout = dbGetNumber(slot, r, KOM_CERTIFICATE_DEF);
        for (int m = 0; m < 4; ++m)
            d.medal[m] = dbGetNumber(slot, r, KOM_MED1 + m);
        d.name = trimmedText(slot, r, KOM_NAME);
        d.formula = trimmedText(slot, r, KOM_DEF);
        d.stages = trimmedText(slot, r, KOM_OUT);
        d.filter = trimmedText(slot, r, KOM_FILTER);
        if (!d.filter.empty() && !isSeparator(d.filter.back()))
            d.filter += ';';
        kombiApplyType(&d);
        g_definitions.push_back(std::move(d));
    }
    slot.close();
    g_loaded = !g_definitions.empty();
    return g_loaded ? 1 : 0;
}

int32_t kombiDefinitionCount()
{
    return static_cast<int32_t>(g_definitions.size());
}

KombiDefinition* kombiDefinitionAt(int32_t index)
{
    return index >= 0 && index < kombiDefinitionCount() ? &g_definitions[index] : nullptr;
}

void kombiFreeDefinitions()
{
    g_definitions.clear();
    g_definitions.shrink_to_fit();
    g_loaded = false;
}

// --- formulas -----------------------------------------------------------------------------------

namespace {

// The texts parsed while a KombiParseMemo stands, with their result and code.
int g_parseMemos = 0;
std::map<std::string, std::pair<bool, KombiFormulaCode>, std::less<>> g_parsed;

bool parseDefinition(const char* text, KombiFormulaCode* code);

} // namespace

KombiParseMemo::KombiParseMemo()
{
    ++g_parseMemos;
}

KombiParseMemo::~KombiParseMemo()
{
    if (--g_parseMemos == 0)
        g_parsed.clear();
}

bool kombiParseDefinition(const char* text, KombiFormulaCode* code)
{
    if (text == nullptr)
        text = "";
    if (g_parseMemos == 0)
        return parseDefinition(text, code);
    const std::string_view key(text);
    auto it = g_parsed.find(key);
    if (it == g_parsed.end()) {
        std::pair<bool, KombiFormulaCode> parsed;
        parsed.first = parseDefinition(text, &parsed.second);
        it = g_parsed.emplace(std::string(key), std::move(parsed)).first;
    }
    *code = it->second.second;
    return it->second.first;
}

namespace {

bool parseDefinition(const char* text, KombiFormulaCode* code)
{
    code->clear();
    // A longer text used to be cut at this length, which could change the formula's meaning
    // silently; it is refused instead.
    if (std::strlen(text) > static_cast<size_t>(kKombiFormulaMax))
        return false;
    bool open = false;
    for (const char* p = text; *p != '\0'; ++p) {
        if (*p == '(') {
            if (open)
                return false;
            open = true;
        } else if (*p == ')') {
            open = false;
        }
    }
    // The array grows with what is parsed: a formula of many groups without separators
    // ("FIX(1)FIX(2)...") no longer outruns a size guessed from the separators.
    code->push_back(0);
    size_t group = 0; // index of the current group's code; 0 none
    bool inBracket = false;
    const char* p = text;
    while (true) {
        while (*p != '\0' && static_cast<unsigned char>(*p) < '!')
            ++p;
        if (*p == '\0')
            break;
        if (!inBracket) {
            if (group != 0 && (*code)[group + 1] == 0) {
                code->resize(group); // a group without items is overwritten
                group = 0;           // and is no current group to join
            }
            int32_t kind = 0;
            if (startsNoCase(p, "FIX(")) {
                kind = KOMBI_FIX;
                p += 4;
            } else if (startsNoCase(p, "BEST(")) {
                kind = KOMBI_BEST;
                p += 5;
            } else if (startsNoCase(p, "MAX(")) {
                kind = KOMBI_MAX;
                p += 4;
            }
            if (kind != 0) {
                group = code->size();
                code->push_back(kind);
                code->push_back(0);
                inBracket = true;
                continue;
            }
            const bool joins = group != 0 && (*code)[group] == KOMBI_PLAIN &&
                               code->size() == group + 2 + (*code)[group + 1] &&
                               (*code)[group + 1] > 0;
            if (!joins) {
                group = code->size();
                code->push_back(KOMBI_PLAIN);
                code->push_back(0);
            }
        }
        // One item, up to ",", ";", ")" or the end.
        const char* end = p;
        while (*end != '\0' && !isSeparator(*end) && *end != ')')
            ++end;
        char item[kKombiFormulaMax + 1];
        const int length = static_cast<int>(end - p);
        std::memcpy(item, p, static_cast<size_t>(length));
        item[length] = '\0';
        strTrim(item);
        if (*end == ')')
            inBracket = false;
        p = *end != '\0' ? end + 1 : end;
        if (item[0] == '\0')
            continue;
        const int32_t kind = (*code)[group];
        int32_t value;
        if ((kind == KOMBI_BEST || kind == KOMBI_MAX) && (*code)[group + 1] == 0)
            value = static_cast<int32_t>(std::strtol(item, nullptr, 10));
        else if (item[0] == '-')
            value = static_cast<int32_t>(std::strtol(item, nullptr, 10));
        else {
            const int32_t position = evlNumberOfKey(item);
            value = position > 0 ? position - 1 : kKombiNoEvent;
        }
        code->push_back(value);
        ++(*code)[group + 1];
    }
    (*code)[0] = static_cast<int32_t>(code->size());
    return true;
}

} // namespace

bool kombiFormulaHasFunctions(const KombiFormulaCode& code)
{
    for (size_t g = 1; g + 1 < code.size(); g += 2 + static_cast<size_t>(code[g + 1]))
        if (code[g] != KOMBI_PLAIN)
            return true;
    return false;
}

int kombiMarkEvents(const KombiDefinition& definition, const char* text)
{
    if (definition.grouping == 0)
        return 0;
    EvlLocked events;
    if (!events.ok())
        return 0;
    for (EventRow& e : events)
        e.engineMark2 = 0;
    char form[kKombiFormulaMax + 1] = {};
    strCopyLimited(form, text != nullptr ? text : "", sizeof form);
    strTrim(form);
    strToUpper(form);
    const size_t length = std::strlen(form);
    const auto genderLetter = [](char c) { return c == 'W' || c == 'M' || c == 'X'; };
    const auto kindLetter = [](char c) { return c == 'S' || c == 'E'; };
    const auto kindMatches = [](const EventRow& e, char kind) {
        return kind == 'S' ? e.legs > 1 : e.legs <= 1;
    };
    if (length == 1 && (genderLetter(form[0]) || kindLetter(form[0]))) {
        for (EventRow& e : events)
            if (genderLetter(form[0]) ? e.genderLetter == form[0] : kindMatches(e, form[0]))
                e.engineMark2 = 1;
        return 1;
    }
    if (length == 2 && genderLetter(form[0]) && kindLetter(form[1])) {
        for (EventRow& e : events)
            if (e.genderLetter == form[0] && kindMatches(e, form[1]))
                e.engineMark2 = 1;
        return 1;
    }
    if (std::strcmp(form, "ALLE") == 0) {
        for (EventRow& e : events)
            e.engineMark2 = 1;
        return 1;
    }
    if (length == 0)
        return 1;
    KombiFormulaCode code;
    if (!kombiParseDefinition(text, &code))
        return 0;
    const int32_t count = static_cast<int32_t>(events.end() - events.begin());
    for (size_t g = 1; g + 1 < code.size(); g += 2 + static_cast<size_t>(code[g + 1])) {
        const bool counted = code[g] == KOMBI_BEST || code[g] == KOMBI_MAX;
        for (int32_t i = counted ? 1 : 0; i < code[g + 1]; ++i) {
            const int32_t item = code[g + 2 + i];
            if (item >= 0 && item < count) {
                events.begin()[item].engineMark2 = 1;
            } else if (item < 0) {
                for (EventRow& e : events)
                    if ((e.sessionFlags & 3) == 2 && e.session == -item)
                        e.engineMark2 = 1;
            }
        }
    }
    return 1;
}

// --- filters ----------------------------------------------------------------------------------

bool kombiParseFilter(const char* text, KombiFilterCode* code)
{
    code->clear();
    if (text == nullptr || text[0] == '\0' || std::strpbrk(text, ",;") == nullptr)
        return false;
    code->push_back(1);
    HandleArray groups{};
    bool groupsRead = false;
    const size_t length = std::strlen(text);
    size_t start = 0;
    while (start < length) {
        // The first character of a term is never taken as a separator.
        size_t end = start + 1;
        while (end < length && !isSeparator(text[end]))
            ++end;
        if (end >= length)
            break; // a term without a separator at its end is not read
        char term[32];
        const size_t raw = end - start;
        if (raw < sizeof term) {
            std::memcpy(term, text + start, raw);
            term[raw] = '\0';
            // The last "-" splits a range; the term's first character is not examined.
            const char* dash = std::strrchr(term + 1, '-');
            const int dashAt = dash != nullptr ? static_cast<int>(dash - term) : -1;
            strTrim(term);
            const size_t n = std::strlen(term);
            if (n >= 1 && n <= 29) {
                if (term[0] >= '0' && term[0] <= '9') {
                    char copy[32];
                    std::memcpy(copy, text + start, raw);
                    copy[raw] = '\0';
                    int32_t first = 0;
                    int32_t last = 0;
                    if (dashAt > 0) {
                        copy[dashAt] = '\0';
                        first = static_cast<int32_t>(std::strtol(copy, nullptr, 10));
                        last = static_cast<int32_t>(std::strtol(copy + dashAt + 1, nullptr, 10));
                    } else {
                        first = last = static_cast<int32_t>(std::strtol(copy, nullptr, 10));
                    }
                    code->push_back(std::min(first, last));
                    code->push_back(std::max(first, last));
                } else if (n == 1 && std::strchr("MmWw", term[0]) != nullptr) {
                    code->push_back(KOMBI_FILTER_GENDER);
                    code->push_back(term[0] == 'm' || term[0] == 'M' ? 'M' : 'W');
                } else {
                    if (!groupsRead) {
                        groups = qryScoringGroups();
                        groupsRead = true;
                    }
                    const int32_t group = qryScoringGroupIndex(&groups, term);
                    if (group > 0) {
                        code->push_back(KOMBI_FILTER_GROUP);
                        code->push_back(group);
                    }
                }
            }
        }
        start = end + 1;
    }
    if (groupsRead)
        arrFree(&groups);
    (*code)[0] = static_cast<int32_t>(code->size());
    return true;
}

// --- marking and summing ------------------------------------------------------------------------

void kombiMarkResultsWithDefinitionFunctions(const KombiDefinition& definition,
                                             const KombiFormulaCode* formula, KombiWorkRow* rows,
                                             int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
        rows[i].mark = rows[i].scratch = 0;
    if (formula == nullptr) {
        for (int32_t i = 0; i < count; ++i)
            rows[i].mark = KOMBI_MARK_PLAIN;
    } else {
        const KombiFormulaCode& code = *formula;
        const auto names = [&](size_t g, int32_t from, int32_t event) {
            for (int32_t i = from; i < code[g + 1]; ++i)
                if (code[g + 2 + i] == event)
                    return true;
            return false;
        };
        bool missing = false;
        const int32_t order[] = {KOMBI_BEST, KOMBI_FIX, KOMBI_MAX, KOMBI_PLAIN};
        for (const int32_t kind : order) {
            for (size_t g = 1; g + 1 < code.size(); g += 2 + static_cast<size_t>(code[g + 1])) {
                if (code[g] != kind)
                    continue;
                if (kind == KOMBI_BEST || kind == KOMBI_MAX) {
                    // The first n rows of the named events, in the run's order (best first).
                    int32_t left = code[g + 1] > 0 ? code[g + 2] : 0;
                    for (int32_t r = 0; r < count && left > 0; ++r)
                        if (names(g, 1, rows[r].event)) {
                            rows[r].mark = kind == KOMBI_BEST ? KOMBI_MARK_BEST : KOMBI_MARK_MAX;
                            --left;
                        }
                } else if (kind == KOMBI_FIX) {
                    for (int32_t i = 0; i < code[g + 1]; ++i) {
                        const int32_t event = code[g + 2 + i];
                        if (event == KOMBI_FIX_DROPPED)
                            continue;
                        bool found = false;
                        for (int32_t r = 0; r < count; ++r)
                            if (rows[r].event == event) {
                                rows[r].mark = KOMBI_MARK_FIX;
                                found = true;
                            }
                        missing = missing || !found;
                    }
                } else {
                    for (int32_t r = 0; r < count; ++r)
                        if (names(g, 0, rows[r].event))
                            rows[r].mark = KOMBI_MARK_PLAIN;
                }
            }
        }
        if (missing)
            for (int32_t r = 0; r < count; ++r)
                rows[r].mark = 0;
        const auto rank = [](const KombiWorkRow& w) {
            return w.mark == KOMBI_MARK_FIX ? 0 : w.mark != 0 ? 1 : 2;
        };
        sortResults(rows, rows + count, [&](const KombiWorkRow& a, const KombiWorkRow& b) {
            if (rank(a) != rank(b))
                return rank(a) < rank(b);
            if (a.value != b.value)
                return a.value > b.value;
            return a.event < b.event;
        });
    }
    if (definition.maxCounted > 0)
        for (int32_t r = definition.maxCounted; r < count; ++r)
            rows[r].mark = 0;
}

void kombiMarkRelevantData(const KombiDefinition& definition, const KombiFormulaCode* formula,
                           std::vector<KombiWorkRow>* rowList)
{
    std::vector<KombiWorkRow>& rows = *rowList;
    const bool times = definition.sortKind == KOMBI_SUM_TIMES;
    for (KombiWorkRow& w : rows) {
        w.mark = w.scratch = 0;
        if (times && w.value > 0)
            w.value = INT_MAX - w.value; // a larger value is better for every sort kind
    }
    if (definition.type >= 3 && definition.type <= 5) {
        // A result stands once per scoring in the protocol; keep it once per age group.
        sortResults(rows.data(), rows.data() + rows.size(),
                    [](const KombiWorkRow& a, const KombiWorkRow& b) {
                        if (a.event != b.event)
                            return a.event < b.event;
                        if (a.ageGroup != b.ageGroup)
                            return a.ageGroup > b.ageGroup;
                        return a.value > b.value;
                    });
        for (size_t i = 1; i < rows.size(); ++i)
            if (rows[i].event == rows[i - 1].event && rows[i].ageGroup == rows[i - 1].ageGroup)
                rows[i].scratch = 1;
        std::erase_if(rows, [](const KombiWorkRow& w) { return w.scratch != 0; });
    }
    sortResults(rows.data(), rows.data() + rows.size(),
                [](const KombiWorkRow& a, const KombiWorkRow& b) {
                    if (a.ageGroup != b.ageGroup)
                        return a.ageGroup > b.ageGroup;
                    if (a.value != b.value)
                        return a.value > b.value;
                    return a.event < b.event;
                });
    const auto count = static_cast<int32_t>(rows.size());
    for (int32_t first = 0; first < count;) {
        int32_t end = first + 1;
        while (end < count && rows[end].ageGroup == rows[first].ageGroup)
            ++end;
        kombiMarkResultsWithDefinitionFunctions(definition, formula, &rows[first], end - first);
        int32_t counted = 0;
        int64_t sum = 0;
        for (int32_t r = first; r < end; ++r) {
            if (rows[r].mark == 0)
                continue;
            ++counted;
            sum += times && rows[r].value > 0 ? INT_MAX - rows[r].value : rows[r].value;
        }
        for (int32_t r = first; r < end; ++r)
            if (times && rows[r].value > 0)
                rows[r].value = INT_MAX - rows[r].value;
        rows[first].mark = counted;
        rows[first].value = static_cast<int32_t>(std::clamp<int64_t>(sum, INT_MIN, INT_MAX));
        first = end;
    }
}

void kombiTraceRows(const KombiWorkRow* rows, int32_t count, int32_t step, const char* label)
{
    traceFormat("Person%5d Position %d (%s)", 0, static_cast<int>(step), label);
    for (int32_t i = 0; i < count; ++i) {
        char key[kEvlKeySize] = {};
        evlKeyOfNumber(rows[i].event + 1, key);
        traceFormat("AK:%3ld  Punkte:%6ld  WK: %2ld (%-6s) Mark:%4ld Expr:%3ld",
                    static_cast<long>(rows[i].ageGroup), static_cast<long>(rows[i].value),
                    static_cast<long>(rows[i].event), key, static_cast<long>(rows[i].mark),
                    static_cast<long>(rows[i].scratch));
    }
}
