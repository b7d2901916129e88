// The value layouts of the entry-import lines (see entrylines.h).
#include "exchange/entries/entrylines.h"

#include "base/text/text.h"
#include "exchange/entries/entryimport.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Copies text into out when it is at most max characters long, else empties
// out.
void copyIfFits(const char* text, char* out, size_t max)
{
    const size_t n = std::strlen(text);
    if (n <= max)
        std::memcpy(out, text, n + 1);
    else
        out[0] = 0;
}

} // namespace

int impItemValue(const char* text, int n, char* out, int size)
{
    if (size > 0)
        out[0] = 0;
    if (text == nullptr || n < 0)
        return 0;
    const char* start = text;
    // Each pass steps over one value and its semicolon: for n = 1 in "A; 12 ;" start ends up
    // behind the first semicolon, and trimming leaves "12".
    for (int i = 0; i < n; ++i) {
        const char* semicolon = std::strchr(start, ';');
        if (semicolon == nullptr)
            return 0;
        start = semicolon + 1;
    }
    const char* end = std::strchr(start, ';');
    if (end == nullptr)
        return 0;
    // The cast matters for code page 1252: with a signed char, umlauts would be negative and be
    // trimmed like blanks.
    while (start < end && static_cast<unsigned char>(*start) <= ' ')
        ++start;
    while (end > start && static_cast<unsigned char>(end[-1]) <= ' ')
        --end;
    if (size > 0) {
        const size_t n2 = std::min(static_cast<size_t>(end - start), static_cast<size_t>(size - 1));
        std::memcpy(out, start, n2);
        out[n2] = 0;
    }
    // An empty value that has its semicolon also gives 1, so a caller that needs content must test
    // out as well.
    return 1;
}

int32_t impItemNumber(const char* text, int n)
{
    char value[32];
    if (!impItemValue(text, n, value, sizeof value))
        return 0;
    return static_cast<int32_t>(std::strtol(value, nullptr, 10));
}

int32_t impBirthYear(const char* text)
{
    int32_t year = 0;
    int digits = 0;
    // Six digits at most keep year at or below 999999, so a long row of digits can't overflow it;
    // "2008-03-15" stops at the dash with 2008.
    for (const char* p = text; *p >= '0' && *p <= '9' && digits < 6; ++p, ++digits)
        year = year * 10 + (*p - '0');
    if (year >= 1 && year <= 999)
        year += 1900;
    return year;
}

void impParsePersonLine(const char* text, EntryPersonLine* line)
{
    *line = EntryPersonLine{};
    char value[256];
    impItemValue(text, 0, value, sizeof value);
    // A comma takes precedence over blanks. Without one, "Anna Maria Muster" splits at the last
    // blank into "Anna Maria" and "Muster".
    const char* comma = std::strchr(value, ',');
    std::string surname;
    std::string first;
    if (comma != nullptr) {
        surname.assign(value, static_cast<size_t>(comma - value));
        first = comma + 1;
    } else if (const char* blank = std::strrchr(value, ' ')) {
        first.assign(value, static_cast<size_t>(blank - value));
        surname = blank + 1;
    } else {
        surname = value;
    }
    for (std::string* part : {&surname, &first}) {
        // impItemValue trimmed only the ends of the whole name, so the blank after the comma in
        // "Muster, Anna" goes here; a part without other characters gives npos and becomes empty.
        const size_t b = part->find_first_not_of(' ');
        const size_t e = part->find_last_not_of(' ');
        *part = b == std::string::npos ? std::string() : part->substr(b, e - b + 1);
    }
    strCopyLimited(line->surname, surname.c_str(), sizeof line->surname);
    strCopyLimited(line->firstNames, first.c_str(), sizeof line->firstNames);
    line->registrationId = impItemNumber(text, 1);
    if (impItemValue(text, 2, value, sizeof value) && value[0] != 0) {
        // Only the first character is kept, so "weiblich" gives 'W'; an empty value never gets
        // here and leaves gender at 0.
        value[1] = 0;
        strToUpper(value);
        line->gender = value[0];
    }
    if (impItemValue(text, 3, value, sizeof value))
        line->birthYear = impBirthYear(value);
    // Nations are values 6 to 8 and sport classes 11 to 13, with the two ids between them at 9 and
    // 10; values 4 and 5 are not read. value is reused without stale content, because impItemValue
    // empties it when the line is too short.
    for (int i = 0; i < 3; ++i) {
        impItemValue(text, 6 + i, value, sizeof value);
        copyIfFits(value, line->nations[i], 7);
        impItemValue(text, 11 + i, value, sizeof value);
        copyIfFits(value, line->sportClasses[i], 7);
    }
    line->dbsId = impItemNumber(text, 9);
    line->ipcId = impItemNumber(text, 10);
    impItemValue(text, 14, value, sizeof value);
    copyIfFits(value, line->exceptions, 31);
}

void impParseRelayLine(const char* text, EntryRelayLine* line)
{
    *line = EntryRelayLine{};
    impItemValue(text, 0, line->name, sizeof line->name);
    line->ageValue = impItemNumber(text, 1);
}

void impParseClubLine(const char* text, int formatVersion, EntryClubLine* club)
{
    // The record is not reset here, so fax and email keep what the caller put there. A value
    // missing from the line empties its field.
    impItemValue(text, 0, club->name, sizeof club->name);
    if (formatVersion == 4)
        return;
    impItemValue(text, 1, club->contact, sizeof club->contact);
    impItemValue(text, 2, club->street, sizeof club->street);
    impItemValue(text, 3, club->postcode, sizeof club->postcode);
    impItemValue(text, 4, club->town, sizeof club->town);
    impItemValue(text, 6, club->phone, sizeof club->phone);
}

void impParseContactLine(const char* text, EntryClubLine* club)
{
    // These fields sit one place earlier than in the club line. Called after impParseClubLine,
    // this replaces its contact data, even with empty texts where the line has no value.
    impItemValue(text, 0, club->contact, sizeof club->contact);
    impItemValue(text, 1, club->street, sizeof club->street);
    impItemValue(text, 2, club->postcode, sizeof club->postcode);
    impItemValue(text, 3, club->town, sizeof club->town);
    impItemValue(text, 5, club->phone, sizeof club->phone);
    impItemValue(text, 6, club->fax, sizeof club->fax);
    impItemValue(text, 7, club->email, sizeof club->email);
}

std::vector<EntryStart> impParseStarts(const char* text)
{
    std::vector<EntryStart> starts;
    char event[256];
    char time[256];
    // The first incomplete pair ends the loop, but an empty value with its semicolon counts:
    // "12;;" gives event "12" with an empty time.
    for (int n = 0;
         impItemValue(text, n, event, sizeof event) && impItemValue(text, n + 1, time, sizeof time);
         n += 2)
        starts.push_back({event, time});
    return starts;
}

std::string impJoinValues(const std::vector<std::string>& values)
{
    std::string text;
    // The last value needs its semicolon too, as impItemValue reports a value without one as
    // missing. A semicolon inside a value would shift all later ones.
    for (const std::string& v : values)
        text += v + ";";
    return text;
}

std::string impEntryTimeText(const std::string& time)
{
    // Keeps a short time such as "00:59,99" (8 characters) from losing its "00:" below.
    if (time.size() < 10)
        return time;
    if (time.compare(0, 3, "00:") == 0)
        return time.substr(3);
    std::string text = time;
    const size_t colon = text.find(':');
    if (colon == 1 || colon == 2)
        text[colon] = 'h';
    return text;
}

size_t impAddValuesLine(std::vector<EntryLine>* lines, int keyword, int level,
                        std::vector<std::string> values)
{
    size_t length = values.size();
    for (const std::string& v : values)
        length += v.size();
    size_t cut = 0;
    while (length > kEntryMaxTextBytes) {
        auto longest = std::max_element(
            values.begin(), values.end(),
            [](const std::string& a, const std::string& b) { return a.size() < b.size(); });
        // Takes at most the whole longest value; if that is not enough, the loop goes on with the
        // next. Values of 600 and 10 bytes make length 612, so 113 bytes go and 487 stay.
        const size_t excess = std::min(length - kEntryMaxTextBytes, longest->size());
        longest->resize(longest->size() - excess);
        length -= excess;
        cut += excess;
        if (excess == 0)
            break; // cannot happen: 499 bytes hold the ";" of every line's values
    }
    lines->push_back({keyword, level, impJoinValues(values)});
    return cut;
}

void impAddStartsLines(std::vector<EntryLine>* lines, const std::vector<EntryStart>& starts)
{
    std::vector<std::string> values;
    size_t length = 0;
    for (const EntryStart& start : starts) {
        // A pair that alone exceeds a line is cut by impAddValuesLine.
        const size_t pair = start.event.size() + start.time.size() + 2;
        // A pair of "12" and "01:02,34" takes 2 + 8 + 2 = 12 bytes: 41 such pairs fill 492, and
        // one more would make 504, so it opens a new line. The test for empty values avoids a
        // blank line before an oversized first pair.
        if (!values.empty() && length + pair > kEntryMaxTextBytes) {
            impAddValuesLine(lines, DSVKW_STARTS, 0, values);
            values.clear();
            length = 0;
        }
        values.push_back(start.event);
        values.push_back(start.time);
        length += pair;
    }
    if (!values.empty())
        impAddValuesLine(lines, DSVKW_STARTS, 0, values);
}
