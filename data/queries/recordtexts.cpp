// The text layouts of events, persons and clubs by format number. Each kind
// has one layout function over a neutral set of values; the entry points
// fill those values from the event list, the person and club caches or a
// CData item, and copy the layout into the caller's buffer.
#include "data/queries/recordtexts.h"

#include "base/text/number.h"
#include "base/text/text.h"
#include "data/people/athletecache.h"
#include "data/people/clubcache.h"
#include "data/events/eventcache.h"
#include "data/events/eventlist.h"
#include "data/events/eventlist_int.h"
#include "data/people/personcache.h"
#include "db/meetlists.h"
#include "db/meetsettings.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

// Selects the id that exchangeId puts into person formats 29 and 42: 31 takes the person's number,
// 22 the dbsId, and every other value the ipcId. It is read afresh on each call, so a change takes
// effect with the next text.
int32_t personIdKind = 31;

namespace {

// printf into a string. A NUL written by "%c" of an absent letter becomes a
// blank, so that the rest of the layout is kept.
std::string fmt(const char* format, ...) __attribute__((format(printf, 1, 2)));
std::string fmt(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string text = strVPrintf(format, args);
    va_end(args);
    // std::string can hold a NUL, but deliver copies through c_str(), which ends at the first one.
    // A missing gender letter would otherwise cut off every field behind it.
    for (char& c : text)
        if (c == '\0')
            c = ' ';
    return text;
}

std::string trimmed(std::string text)
{
    // Text of nothing but white space must leave here, because substr with npos as its start
    // throws.
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return "";
    const size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// At most n characters of text.
std::string cut(const char* text, size_t n)
{
    // printf pads a column but does not shorten it, so the fixed-width layouts cut to the width of
    // their "%-14s", "%-13s" or "%-20s" first. That keeps the following columns in place.
    return std::string(text).substr(0, n);
}

// Every double quote of text turned into an apostrophe.
std::string unquoted(const char* text)
{
    // The result stands between double quotes in the comma-separated layouts (person format 21,
    // club format 31), where a quote inside the text would end the field early.
    std::string t = text;
    for (char& c : t)
        if (c == '"')
            c = '\'';
    return t;
}

// Text as XML character data and attribute content.
std::string xmlEscaped(const std::string& text)
{
    // Builds a new string one character at a time, so the ampersand of an entity just written is
    // not escaped a second time. Apostrophes pass unchanged.
    std::string t;
    for (char c : text) {
        switch (c) {
        case '&': t += "&amp;"; break;
        case '<': t += "&lt;"; break;
        case '>': t += "&gt;"; break;
        case '"': t += "&quot;"; break;
        default: t += c;
        }
    }
    return t;
}

// Copies text into the caller's buffer (cut to capacity - 1): its length.
int deliver(const std::string& text, char* out, int capacity)
{
    if (out == nullptr || capacity < 1)
        return 0;
    return strCopyLimited(out, text.c_str(), capacity);
}

// Empties the buffer; whether it can take text at all.
bool clearOut(char* out, int capacity)
{
    // The entry points call this before anything else, so every early return leaves the caller an
    // empty string instead of old buffer contents.
    if (out == nullptr || capacity < 1)
        return false;
    out[0] = '\0';
    return true;
}

// --- events
// ---------------------------------------------------------------------------------------

struct EventValues {
    // The pointers are borrowed from the event list block or from an EventItem, so a value set
    // must not outlive its source. The "" defaults let the layouts read the first character or the
    // length without a null test.
    const char* key = "";
    const char* distance = "";
    const char* stroke = "";
    const char* gender = "";
    const char* round = "";
    const char* note = "";
    const char* wsv = "";
    const char* sessionDate = "";
    const char* roundLink = ""; // WkLaufWk (format 23 only)
    int32_t roundLinkCount = 0; // WkLaufAnz (format 23 only)
    int32_t eventNo = 0, timingNo = 0, session = 0, legs = 0, length = 0, startTime = 0,
            heatCount = 0, roundType = 0, disciplineType = 0, modeWB = 0;
    // 0 means that no letter is known; fmt prints it as a blank.
    char genderLetter = 0, strokeLetter = 0;
};

char roundLetter(int32_t roundType, char blank)
{
    // The parameter blank is the letter for every round type not listed here, such as 0 or 5. It
    // need not be a space: formats 32, 41 and 42 pass 'E', and format 36 passes 'L'.
    switch (roundType) {
    case 1: return 'E';
    case 2: return 'V';
    case 3: return 'Z';
    case 4: return 'F';
    case 6: return 'N';
    case 7: return 'A';
    default: return blank;
    }
}

int32_t legsFactor(const EventValues& e)
{
    // Fewer than two legs means an individual event. This form is for multiplying and gives 1,
    // while legsOrZero writes the same case as 0 in formats 32 and 36.
    return e.legs >= 2 ? e.legs : 1;
}
int32_t legsOrZero(const EventValues& e)
{
    return e.legs >= 2 ? e.legs : 0;
}
int32_t lengthCount(const EventValues& e)
{
    // Whole pool lengths swum over all legs, taking 50 for a pool length below 1. The product is
    // formed before the integer division: 4 legs of 25 in a 50 pool give 100 / 50 = 2, whereas
    // dividing first would give 0.
    const int32_t pool = evlSettings().poolLength;
    return legsFactor(e) * e.length / (pool < 1 ? 50 : pool);
}
char genderCode(char letter, char forW)
{
    // Formats differ in the letter for women, so the caller passes it: 'W' for format 36, 'F' for
    // the others. Any letter but M and W becomes 'X'.
    return letter == 'M' ? 'M' : letter == 'W' ? forW : 'X';
}
char strokeInitial(const EventValues& e)
{
    // For an empty stroke text this is the terminating NUL, which fmt prints as a blank and format
    // 43 treats as freestyle.
    return e.stroke[0];
}
char strokeCode(const EventValues& e)
{
    // Takes the third character from the end of the wsv text: with "AB12" the length is 4 and
    // index 1 gives 'B'. A text shorter than three characters has no such place, so the stroke's
    // first letter stands in.
    const size_t n = std::strlen(e.wsv);
    return n >= 3 ? e.wsv[n - 3] : strokeInitial(e);
}

std::string eventTitle(const EventValues& e, const char* round)
{
    return fmt("Wettkampf %s: %s %s %s %s", e.key, e.distance, e.stroke, e.gender, round);
}

// Formats 31, 39 and 40.
std::string eventFixedLine(const EventValues& e, int format)
{
    // An event shorter than 25, or shorter than one pool length, has no valid line here and gives
    // an empty text. A single 25 in a 50 pool is such a case, as 25 / 50 is 0.
    if (e.length < 25 || lengthCount(e) < 1)
        return "";
    // Format 40 writes a relay as "4x100" in the six-wide distance column; 31 and 39 write the leg
    // length alone.
    const std::string distance =
        format == 40 && e.legs >= 2 ? fmt("%dx%d", e.legs, e.length) : fmt("%d", e.length);
    const char code = genderCode(e.genderLetter, 'F');
    // The three lines differ in small ways that shift columns: 31 has a blank after the event
    // number and a stroke 14 wide, 39 and 40 have no such blank and a stroke 13 wide. 31 and 40
    // end in a blank, 39 does not.
    if (format == 31)
        return fmt("%03d %6s%2d%-14s%c ", e.eventNo, distance.c_str(), lengthCount(e),
                   cut(e.stroke, 14).c_str(), code);
    return fmt(format == 39 ? "%03d%6s%2d%-13s%c" : "%03d%6s%2d%-13s%c ", e.eventNo,
               distance.c_str(), lengthCount(e), cut(e.stroke, 13).c_str(), code);
}

// Formats 33, 34 and 35.
std::string eventWsvLine(const EventValues& e, int format)
{
    // Format 33 leaves out the round field altogether, so its later fields stand three characters
    // further left than in 34 and 35.
    const std::string round = format == 33 ? "" : fmt(" %c;", roundLetter(e.roundType, ' '));
    std::string text =
        fmt("WETTKAMPF: %6d;%s%2d;%10s;", e.eventNo, round.c_str(), e.session, e.wsv);
    // Replaces stars in the last 11 characters, which are the ten-wide wsv column and its
    // semicolon. This must run before format 35 appends its suffix, or the window would slide off
    // the column. The size test keeps the unsigned subtraction from wrapping.
    for (size_t i = text.size() > 11 ? text.size() - 11 : 0; i < text.size(); ++i)
        if (text[i] == '*')
            text[i] = 'x';
    if (format == 35)
        text += e.modeWB == 2 ? "MS;" : e.modeWB == 3 ? "FS;" : "SW;";
    return text;
}

std::string eventFormat42(const EventValues& e)
{
    // A length outside 1 to 25000 is written as 0.
    int32_t distance = e.length >= 1 && e.length <= 25000 ? e.length : 0;
    char stroke = e.strokeLetter;
    const char* discipline = "GL";
    switch (e.disciplineType) {
    case 2:
    case 5:
    case 15: discipline = "BE"; break;
    case 3:
    case 4: discipline = "GB"; break;
    case 14: discipline = "ST"; break;
    case 16: discipline = "WE"; break;
    case 11:
    case 12:
    case 13:
        // Discipline types 11 to 13 carry neither stroke nor distance, so both are overwritten
        // with neutral values whatever the event holds.
        discipline = "X";
        stroke = 'X';
        distance = 0;
        break;
    default: break;
    }
    const char* label = "XX";
    switch (e.modeWB) {
    case 1: label = "SW"; break;
    case 2: label = "MS"; break;
    case 3: label = "FS"; break;
    case 4:
    case 11: label = "KG"; break;
    case 5:
    case 21: label = "PA"; break;
    case 6:
    case 13: label = "EW"; break;
    default: break;
    }
    // The discipline type overrides the label found from modeWB, so this has to come after that
    // switch.
    if (e.disciplineType == 11)
        label = "KG";
    else if (e.disciplineType == 13)
        label = "SW";
    // Session 0 is written as 1, and the last two fields stay empty. Event 5 of round type 1,
    // session 0, no legs, length 100, letters F and M, discipline type 0 and modeWB 1 gives "
    // 5^E^ 1^ 1^ 100^F^GL^M^SW^^".
    return fmt("%4d^%c^%2d^%2d^%4d^%c^%s^%c^%s^%s^%s", e.eventNo, roundLetter(e.roundType, 'E'),
               e.session == 0 ? 1 : e.session, legsFactor(e), distance, stroke, discipline,
               e.genderLetter, label, "", "");
}

std::string eventLayout(const EventValues& e, int format)
{
    // A format number without a case of its own gets the full title with the round, so an unknown
    // number still yields readable text.
    switch (format) {
    case 2:
    case 4: {
        // Format 4 is format 2 without the round name when the round type is 1.
        const char* round = format == 4 && e.roundType == 1 ? "" : e.round;
        // The inner trim removes the blank left by an empty round, the outer one the blank left by
        // an empty note. The discipline mark is appended afterwards and so keeps its leading
        // blank.
        std::string text = trimmed(trimmed(eventTitle(e, round)) + " " + e.note);
        if (e.disciplineType == 17)
            text += " (SMK)";
        return text;
    }
    case 3: return e.key;
    case 5: return fmt("%s: %s %s %s", e.key, e.distance, e.stroke, e.round);
    case 6: return fmt("%s %s %s %s", e.distance, e.stroke, e.gender, e.round);
    case 7: return fmt("%c", strokeInitial(e));
    case 8: return trimmed(e.note);
    case 10: return trimmed(std::string(e.distance) + " " + e.stroke);
    case 11:
        // A relay reads "4*100F" and an individual event "100F", with the first letter of the
        // stroke text.
        if (e.legs >= 2)
            return fmt("%d*%d%c", e.legs, e.length, strokeInitial(e));
        return fmt("%d%c", e.length, strokeInitial(e));
    case 12: return e.round;
    case 20: return e.wsv;
    case 21: return fmt("WETTKAMPF: %6d;%2d;%10s;", e.eventNo, e.session, e.wsv);
    case 22:
        return fmt("WK:%6d;%c; (* %s %s %s [", e.eventNo, roundLetter(e.roundType, ' '), e.distance,
                   e.stroke, e.gender);
    case 23: {
        // Without a linked round the link and count columns are filled with blanks. Both branches
        // write four tabs, so the event description begins in the same column.
        std::string text =
            e.roundLink[0] != '\0' && e.roundLinkCount > 0
                ? fmt("%d\tWk  %s:\t %s\t%d\t", e.session, e.key, e.roundLink, e.roundLinkCount)
                : fmt("%d\tWk  %s:\t \t \t", e.session, e.key);
        return text + e.distance + " " + e.stroke + " " + e.gender;
    }
    case 24: return fmt("WK:%6d;%c; ", e.eventNo, roundLetter(e.roundType, ' '));
    case 30: {
        std::string text = fmt("%s\t%s\t", e.key, e.wsv);
        // The round name, cut to three characters and closed with a dot, is added for every round
        // type but 1.
        if (e.roundType != 1)
            text += cut(e.round, 3) + ".";
        return text;
    }
    case 31:
    case 39:
    case 40: return eventFixedLine(e, format);
    case 32:
        // This line carries timingNo in place of eventNo. An unlisted round type counts as 'E' and
        // women are written as 'F'.
        return fmt("%d;%s;%d;%d;%d;%c;%c;%c;%d;", e.session, e.sessionDate, e.timingNo,
                   legsOrZero(e), e.length, strokeCode(e), genderCode(e.genderLetter, 'F'),
                   roundLetter(e.roundType, 'E'), lengthCount(e));
    case 33:
    case 34:
    case 35: return eventWsvLine(e, format);
    case 36:
        // Unlike format 32, an unlisted round type is 'L' here and women are 'W'. The texts go
        // between the quotes as they are stored.
        return fmt(
            "%d,\"%c\",%d,\"%s\",%d,%d,\"%c\",\"%c\",\"%s\",\"%s\",\"%s\",\"%s\",\"%s\",%ld,%d,"
            "%d",
            e.eventNo, roundLetter(e.roundType, 'L'), e.session, e.sessionDate, legsOrZero(e),
            e.length, strokeCode(e), genderCode(e.genderLetter, 'W'), e.key, e.distance, e.stroke,
            e.gender, e.round, static_cast<long>(e.startTime), e.heatCount, lengthCount(e));
    case 37: {
        // Needs no test of the pool lengths, since that count is not part of this line.
        if (e.length < 25)
            return "";
        const char* gender = e.genderLetter == 'M'   ? "männlich"
                             : e.genderLetter == 'W' ? "weiblich"
                                                     : "mixed";
        return fmt("%-5d%2d x %4dm %-20s %-8s", e.eventNo, legsFactor(e), e.length,
                   cut(e.stroke, 20).c_str(), gender);
    }
    case 38: {
        if (e.length < 25 || lengthCount(e) < 1)
            return "";
        // The legs column is two characters wide, so only 2 to 9 legs are written and other counts
        // leave it blank. Event 7 as 4 x 100 in a 50 pool begins "0074x 100 8".
        const std::string legs = e.legs >= 2 && e.legs <= 9 ? fmt("%dx", e.legs) : "  ";
        return fmt("%03d%2s%4d%2d%-13s%c", e.eventNo, legs.c_str(), e.length, lengthCount(e),
                   cut(e.stroke, 13).c_str(), genderCode(e.genderLetter, 'F'));
    }
    case 41: return fmt("%d^%c", e.eventNo, roundLetter(e.roundType, 'E'));
    case 42: return eventFormat42(e);
    case 43: {
        // The English stroke name follows from the first letter of the stroke text; every letter
        // not listed, and an empty text, gives Freestyle.
        std::string text = e.legs >= 2 ? fmt("%d*%dm ", e.legs, e.length) : fmt("%dm ", e.length);
        switch (strokeInitial(e)) {
        case 'B': return text + "Breaststroke";
        case 'L': return text + "Medley";
        case 'R': return text + "Backstroke";
        case 'S': return text + "Fly";
        default: return text + "Freestyle";
        }
    }
    default: return eventTitle(e, e.round);
    }
}

EventValues eventValues(const EventListBlock* block, const EventRow& r)
{
    // The texts point into the block of the event list, so the caller must hold the list until the
    // layout has been built. The round link is left empty here; evlEventText fills it for format
    // 23.
    EventValues e;
    e.key = r.key;
    e.distance = evlText(block, r.distanceText);
    e.stroke = evlText(block, r.strokeText);
    e.gender = evlText(block, r.genderText);
    e.round = evlText(block, r.roundText);
    e.note = evlText(block, r.noteText);
    e.wsv = evlText(block, r.wsvText);
    e.sessionDate = r.sessionDate;
    e.eventNo = r.eventNo;
    e.timingNo = r.timingNo;
    e.session = r.session;
    e.legs = r.legs;
    e.length = r.length;
    e.startTime = r.startTime;
    e.heatCount = r.heatCount;
    e.roundType = r.roundType;
    e.disciplineType = r.disciplineType;
    e.modeWB = r.modeWB;
    e.genderLetter = r.genderLetter;
    e.strokeLetter = r.strokeLetter;
    return e;
}

EventValues eventValues(const EventItem& i)
{
    // Fills the same values from an item, whose strings must stay unchanged until the layout is
    // done. The round link comes from the item itself, so format 23 needs no extra step here.
    EventValues e;
    e.key = i.WkNr;
    e.distance = i.distanceText.c_str();
    e.stroke = i.strokeText.c_str();
    e.gender = i.genderText.c_str();
    e.round = i.roundText.c_str();
    e.note = i.WkZusatz.c_str();
    e.wsv = i.WkzWSV;
    e.sessionDate = i.sessionDate.c_str();
    e.roundLink = i.WkLaufWk;
    e.roundLinkCount = i.WkLaufAnz;
    e.eventNo = i.WkzWSVnr;
    e.timingNo = i.WkzATMnr;
    e.session = i.WkAbs;
    e.legs = i.legs;
    e.length = i.WkLaenge;
    e.startTime = i.startTime;
    e.heatCount = i.WkNumHeats;
    e.roundType = i.WkLaufTyp;
    e.disciplineType = i.WkModeZM;
    e.modeWB = i.WkModeWB;
    e.genderLetter = i.genderLetter;
    e.strokeLetter = i.strokeLetter;
    return e;
}

// --- persons
// --------------------------------------------------------------------------------------

struct PersonValues {
    // These pointers are borrowed from the locked person cache or from an AthleteItem. The shown
    // class texts below are owned copies, because they are produced in a local buffer that is
    // reused for each stroke.
    const char* last = "";
    const char* first = "";
    const char* nation = "";
    const char* scoringGroup = "";
    const char* classFree = "";   // PerSkS as stored
    const char* classBreast = ""; // PerSkSB
    const char* classMedley = ""; // PerSkSM
    const char* exceptions = "";  // PerSkExcept
    char gender = 0;
    int32_t year = 0, personId = 0, clubId = 0, number = 0, dbsId = 0, ipcId = 0;
    bool paddedNumber = false; // the number suffix with six digits (items)
    // The sport-class display texts by stroke ('F', 'B', 'M'), filled for
    // the formats that show them.
    std::string shownFree, shownBreast, shownMedley;
};

bool personShowsClasses(int format)
{
    // Must name every format that reads one of the shown texts, or that format finds them empty.
    // Format 24 is absent because it writes the stored exceptions.
    return format == 23 || (format >= 25 && format <= 27);
}

int32_t athleteNumber(const PersonValues& p)
{
    // The choice depends on the event list as a whole, not on the person: one event with mode 21
    // switches all persons to the dbsId.
    return evlAnyWithMode(21) != 0 ? p.dbsId : p.number;
}

std::string numberSuffix(const PersonValues& p)
{
    // Starts at 0 so that the suffix is left out unless the lookup sets a value. Number 123 gives
    // " / 123" from the cache and " / 000123" from an item.
    int32_t on = 0;
    meetGetValue(MS_PERSON_ID_WITH_NAME, &on);
    if (on == 0)
        return "";
    const long n = athleteNumber(p);
    return p.paddedNumber ? fmt(" / %06ld", n) : fmt(" / %ld", n);
}

int32_t exchangeId(const PersonValues& p)
{
    return personIdKind == 31 ? p.number : personIdKind == 22 ? p.dbsId : p.ipcId;
}

// The number that begins at the first digit 1 to 9 of text; 0 when none or
// outside 1..99.
int32_t numberInName(const char* text)
{
    // The first digit from 1 to 9 decides and no later number is tried. Leading zeros are passed
    // over, so "A07" gives 7, while "A120 5" gives 0 because 120 is out of range.
    for (const char* c = text; *c != '\0'; ++c)
        if (*c >= '1' && *c <= '9') {
            const int32_t n = numTextToInt(c);
            return n >= 1 && n <= 99 ? n : 0;
        }
    return 0;
}

int32_t nameNumber(const PersonValues& p)
{
    // The first name takes precedence over the last name, and 1 is the answer when neither holds a
    // usable number.
    int32_t n = numberInName(p.first);
    if (n == 0)
        n = numberInName(p.last);
    return n != 0 ? n : 1;
}

std::string ageText(int mode, char gender, int32_t year, int32_t referenceYear)
{
    char text[32];
    personAgeText(mode, gender, year, referenceYear, text, sizeof text);
    return text;
}

std::string ageClass(int32_t year, int32_t referenceYear)
{
    char text[16];
    personAgeClassText(year, referenceYear, text, sizeof text);
    return text;
}

std::string personLayout(const PersonValues& p, int format)
{
    // Some formats are built from others: 5 from 1, 12 from 11, and 30 and 43 from 28. A change to
    // an inner format therefore shows in the outer one too.
    const char g = p.gender;
    switch (format) {
    case 1: return fmt("%s, %s", p.last, p.first) + numberSuffix(p);
    case 3:
        return fmt("%04ld %s, %s  (%d,%c)", static_cast<long>(p.personId), p.last, p.first, p.year,
                   g);
    case 4: return fmt("%s, %s", p.last, p.first);
    case 5: return fmt("%04ld ", static_cast<long>(p.personId)) + personLayout(p, 1);
    case 7: return p.last;
    case 10: return p.first;
    case 11: return fmt("%s %s", p.first, p.last) + numberSuffix(p);
    case 12: return fmt("%04ld ", static_cast<long>(p.personId)) + personLayout(p, 11);
    case 13: {
        // Adds a dot after the first name unless it already ends in one: "K" and "K." both give
        // "K. " before the last name. Without a first name the last name stands alone, with no
        // stray dot.
        const size_t n = std::strlen(p.first);
        if (n == 0)
            return p.last;
        return std::string(p.first) + (p.first[n - 1] == '.' ? "" : ".") + " " + p.last;
    }
    case 14: return fmt("%d", p.year);
    // Two digits with a leading zero, so 2005 gives "05".
    case 15: return fmt("%02d", p.year % 100);
    case 16: return ageText(personAgeMode(), g, p.year, personReferenceYear());
    case 17: return g != 0 ? std::string(1, g) : "";
    // Both 'F' and 'W' count as female here, and anything other than those and 'M' becomes 'X'.
    case 18: return fmt("%c", g == 'F' || g == 'W' ? 'F' : g == 'M' ? 'M' : 'X');
    case 20: return ageClass(p.year, personReferenceYear());
    case 21:
        // The names go through unquoted and the gender letter gets the same treatment by hand,
        // since a double quote would break the quoted fields.
        return fmt("%ld,%ld,\"%s\",\"%s\",\"%c\",%d,%ld,\"\"", static_cast<long>(p.personId),
                   static_cast<long>(p.clubId), unquoted(p.last).c_str(), unquoted(p.first).c_str(),
                   g == '"' ? '\'' : g, p.year, static_cast<long>(athleteNumber(p)));
    case 22: return fmt("%06ld", static_cast<long>(p.dbsId));
    case 23: {
        std::string parts;
        // Whether a part appears depends on the stored class, but the display text is what gets
        // written. Shown texts "9" and "8" for free and breast give " (F:9,B:8)"; with nothing
        // stored the result is empty, without brackets.
        auto add = [&](const char* stored, const char* label, const std::string& shown) {
            if (stored[0] == '\0')
                return;
            if (!parts.empty())
                parts += ",";
            parts += label + shown;
        };
        add(p.classFree, "F:", p.shownFree);
        add(p.classBreast, "B:", p.shownBreast);
        add(p.classMedley, "M:", p.shownMedley);
        add(p.exceptions, "Ex:", p.exceptions);
        return parts.empty() ? "" : " (" + parts + ")";
    }
    case 24: return p.exceptions;
    case 25: return p.shownBreast;
    case 26: return p.shownFree;
    case 27: return p.shownMedley;
    case 28: return fmt("%d", nameNumber(p));
    case 29:
        return fmt("%s,%s;%ld;%ld;%c;%d;", p.last, p.first, static_cast<long>(exchangeId(p)),
                   static_cast<long>(p.personId), g, p.year);
    case 30:
    case 43:
        return personLayout(p, 28) +
               fmt(";%ld;%s;%s;%s", static_cast<long>(p.personId), "JG", "0", "9999");
    case 31: return fmt("%06ld", static_cast<long>(p.number));
    case 32: return fmt("%s;%s;%d;%c;", p.last, p.first, p.year, g);
    case 33:
        // A missing gender is replaced by a blank here because this text is joined without fmt. A
        // NUL in it would end the text at deliver and lose the closing tags.
        return "<PERSON><NACHNAME>" + xmlEscaped(p.last) + "</NACHNAME><VORNAME>" +
               xmlEscaped(p.first) + "</VORNAME><JAHRGANG>" + fmt("%d", p.year) +
               "</JAHRGANG><GESCHLECHT>" + xmlEscaped(g != 0 ? std::string(1, g) : " ") +
               "</GESCHLECHT></PERSON>";
    case 34: return fmt("%06ld", static_cast<long>(p.ipcId));
    case 35:
        // Mode 1 asks for the age class without a gender prefix; the letter is then written
        // separately, with 'W' turned into 'F'.
        return ageText(1, g, p.year, personReferenceYear()) +
               fmt(" %c %s, %s", g == 'W' ? 'F' : g, p.last, p.first);
    case 36: return p.nation;
    case 37:
    case 38: {
        // Format 37 insists on the dbsId, while 38 takes whichever number the event list calls
        // for. An id of 0 is written as "-", so the tab columns stay in place.
        const int32_t id = format == 37 ? p.dbsId : athleteNumber(p);
        if (id != 0)
            return fmt(" %s, %s\t%ld\t%c\t%d", p.last, p.first, static_cast<long>(id), g, p.year);
        return fmt(" %s, %s\t-\t%c\t%d", p.last, p.first, g, p.year);
    }
    case 39: {
        const int32_t id = athleteNumber(p);
        // As in format 38, a missing number becomes "-", here with the person id as an additional
        // first column.
        if (id != 0)
            return fmt("%ld \t %s, %s\t%ld\t%c\t%d", static_cast<long>(p.personId), p.last, p.first,
                       static_cast<long>(id), g, p.year);
        return fmt("%ld \t %s, %s\t-\t%c\t%d", static_cast<long>(p.personId), p.last, p.first, g,
                   p.year);
    }
    case 40: return p.scoringGroup;
    case 41: return fmt("%s;%s;%d;", p.last, p.first, p.year);
    case 42:
        return fmt("%s,%s;%ld;%ld;%c;%d;;%s;;", p.last, p.first, static_cast<long>(exchangeId(p)),
                   static_cast<long>(p.personId), g, p.year, p.nation);
    // Serves every format number not listed above: the name with its optional number, then year
    // and gender.
    default: return fmt("%s, %s", p.last, p.first) + numberSuffix(p) + fmt("  (%d,%c)", p.year, g);
    }
}

// --- clubs
// ----------------------------------------------------------------------------------------

struct ClubValues {
    // The pointers are borrowed from the locked club cache or from a TeamItem and must not be used
    // after their source is released.
    const char* name = "";
    const char* shortName = "";
    const char* number = "";
    const char* town = "";
    const char* contact = "";
    const char* address = "";
    const char* postcode = "";
    const char* addressTown = "";
    const char* phone = "";
    const char* fax = "";
    const char* email = "";
    const char* nation = ""; // VerNation as stored
    const char* scoringGroup = "";
    const char* money = "";
    const char* payment = "";
    int32_t state = 0, code = 0, clubId = 0, type = 0;
    bool defaultNationIn15 = false; // format 15 with "GER" for an empty nation (items)
};

const char* clubNation(const ClubValues& c)
{
    // An empty nation counts as "GER", both where the nation is written and where it is compared.
    return c.nation[0] != '\0' ? c.nation : "GER";
}

int32_t regionNumber(const ClubValues& c)
{
    // The stored state is one higher than the region number: 2 to 19 become 1 to 18. State 20 is
    // written as 99, and all others, including 1, as 0.
    if (c.state >= 2 && c.state <= 19)
        return c.state - 1;
    return c.state == 20 ? 99 : 0;
}

std::string regionName(const ClubValues& c, int form)
{
    char text[128];
    // Passes state - 1 without the special case for 20 that regionNumber has. Callers test the
    // state first, so no negative number is passed.
    meetRegionName(form, c.state - 1, text, sizeof text);
    return text;
}

std::string clubLayout(const ClubValues& c, int format)
{
    const long code = c.code;
    switch (format) {
    case 2:
        if (c.number[0] == '\0')
            return c.name;
        return std::string(c.name) + "  (" + c.number + ")";
    case 3: {
        // Every field is followed by a tab, the last one too, and empty fields keep their column.
        std::string text;
        for (const char* t :
             {c.name, c.contact, c.address, c.postcode, c.addressTown, c.phone, c.fax})
            text += std::string(t) + "\t";
        return text;
    }
    case 4: return c.contact[0] != '\0' ? std::string("\t") + c.contact : "";
    case 5: return c.money;
    case 6: return c.payment;
    case 7: return c.contact;
    case 8: return c.address;
    case 9: return c.postcode;
    case 10: return c.addressTown;
    case 11: return std::string(c.postcode) + " " + c.addressTown;
    case 12: return c.phone;
    case 13: return c.email;
    case 14: return c.shortName[0] != '\0' ? c.shortName : c.name;
    case 15: return c.defaultNationIn15 ? clubNation(c) : c.nation;
    case 17: return c.number;
    case 18: return c.state > 0 ? regionName(c, 32) : "";
    case 19: {
        std::string text;
        const char* parts[4] = {c.contact, c.address, c.postcode, c.addressTown};
        // Empty parts are skipped together with their separator. Only the town is joined by a
        // plain blank, so an empty contact with "Weg 1", "12345" and "Ort" gives "Weg 1, 12345
        // Ort".
        for (int i = 0; i < 4; ++i) {
            if (parts[i][0] == '\0')
                continue;
            if (!text.empty())
                text += i < 3 ? ", " : " ";
            text += parts[i];
        }
        return text;
    }
    case 20: return fmt("%s; LSV:%d; NATION:%s;", c.name, regionNumber(c), clubNation(c));
    case 21:
    case 28: {
        // The nation appears in brackets only when it differs from "GER". Format 28 is the same
        // text with the four-digit code in a further column.
        std::string text = c.name;
        if (std::strcmp(clubNation(c), "GER") != 0)
            text += std::string(" (") + clubNation(c) + ")";
        if (format == 28)
            text += fmt("\t%04ld", code);
        return text;
    }
    case 22: return std::string(c.name) + "\t" + (c.state > 1 ? regionName(c, 33) : clubNation(c));
    case 23: return fmt("%s;%s;%d;", c.name, clubNation(c), regionNumber(c));
    case 24:
        return "<VEREIN><NAME>" + xmlEscaped(c.name) + "</NAME><NATION>" +
               xmlEscaped(clubNation(c)) + "</NATION><LSV>" + fmt("%d", regionNumber(c)) +
               "</LSV></VEREIN>";
    case 25:
        return fmt("%s; VNKENNZAHL: %04ld; LSV:%d; NATION:%s;", c.name, code, regionNumber(c),
                   clubNation(c));
    case 26: {
        std::string text = "ANSPRECHPARTNER: ";
        for (const char* t :
             {c.contact, c.address, c.postcode, c.addressTown, c.phone, c.fax, c.email})
            text += std::string(t) + "; ";
        return text;
    }
    case 27:
        // A club with a region shows its number in the last column, one without shows its nation
        // there.
        if (c.state > 1)
            return fmt("%s\t%04ld\t%02d", c.name, code, regionNumber(c));
        return fmt("%s\t%04ld\t%s", c.name, code, clubNation(c));
    case 29: return fmt("%04ld", code);
    case 30: return c.scoringGroup;
    case 31: {
        // Readers of this line depend on the order of the fields. Each text is quoted and followed
        // by a comma; the region name closes the line without one and stays an empty pair of
        // quotes for state 0.
        std::string text = fmt("%ld,%ld,%d,", static_cast<long>(c.clubId), code, c.state);
        for (const char* t :
             {c.name, clubNation(c), c.contact, c.address, c.postcode, c.addressTown, c.phone,
              c.fax, c.email, c.money, c.payment, c.number, c.shortName, c.town})
            text += "\"" + unquoted(t) + "\",";
        return text + "\"" + (c.state > 0 ? unquoted(regionName(c, 32).c_str()) : "") + "\"";
    }
    case 32: return fmt("%s;%04ld;%d;%s", c.name, code, regionNumber(c), clubNation(c));
    case 33:
        if (c.type == 1)
            return std::string(c.name) + " (Frauen)";
        if (c.type == 2)
            return std::string(c.name) + " (Männer)";
        return c.name;
    default: return c.name;
    }
}

} // namespace

// --- entry points
// ---------------------------------------------------------------------------------

int evlEventText(int32_t index, int format, char* out, int capacity)
{
    if (!clearOut(out, capacity))
        return 0;
    // Holds the list until the function returns. The values taken below point into it, so the text
    // has to be copied out within this scope.
    const EvlLocked list;
    const EventRow* row = list.at(index);
    if (row == nullptr)
        return 0;
    EventValues e = eventValues(list.block(), *row);
    // Declared outside the if because e.roundLink points at it until the layout has been built.
    char link[kEvlRoundLinkSize] = "";
    if (format == 23) {
        evlRoundLink(row->recordNo, link, &e.roundLinkCount, nullptr);
        strTrim(link);
        e.roundLink = link;
    }
    return deliver(eventLayout(e, format), out, capacity);
}

int EventItem::Format(int format, char* out, int capacity) const
{
    // The buffer is emptied before its size is judged, so one that is too small for an item still
    // comes back as an empty string. The cache-based functions accept any capacity from 1 up.
    if (!clearOut(out, capacity) || capacity < kRecordTextMinCapacity)
        return 0;
    return deliver(eventLayout(eventValues(*this), format), out, capacity);
}

int personText(int32_t personId, int format, char* out, int capacity)
{
    if (!clearOut(out, capacity))
        return 0;
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 0;
    // From here on the cache is locked, and rows and texts may be used only until personUnlock. An
    // unknown person must therefore not return early, but run on to the unlock.
    if (personLock(&texts, &rows, &count) == 0)
        return 0;
    const int32_t i = personFindIndex(rows, count, personId);
    if (i >= 0) {
        const PersonRow& r = rows[i];
        PersonValues p;
        p.last = texts + r.lastName;
        p.first = texts + r.firstName;
        p.nation = texts + r.nation;
        p.scoringGroup = texts + r.scoringGroup;
        p.classFree = texts + r.sportClass;
        p.classBreast = texts + r.sportClassBreast;
        p.classMedley = texts + r.sportClassMedley;
        p.exceptions = texts + r.sportClassExceptions;
        p.gender = r.gender[0];
        p.year = r.birthYear;
        p.personId = r.personId;
        p.clubId = r.clubId;
        p.number = r.personNumber;
        p.dbsId = r.disabledSportId;
        p.ipcId = r.ipcId;
        if (personShowsClasses(format)) {
            // One buffer serves all three strokes, so each text is copied into its string before
            // the next call overwrites it.
            char shown[64];
            personSportClassText(personId, 'F', 0, shown, sizeof shown);
            p.shownFree = shown;
            personSportClassText(personId, 'B', 0, shown, sizeof shown);
            p.shownBreast = shown;
            personSportClassText(personId, 'M', 0, shown, sizeof shown);
            p.shownMedley = shown;
        }
        // The length is dropped: this function reports whether the person was found, whereas
        // AthleteItem::Format returns the length of the text.
        deliver(personLayout(p, format), out, capacity);
    }
    personUnlock(0);
    return i >= 0 ? 1 : 0;
}

int AthleteItem::Format(int format, char* out, int capacity) const
{
    if (!clearOut(out, capacity) || capacity < kRecordTextMinCapacity)
        return 0;
    PersonValues p;
    p.last = PerName.c_str();
    p.first = PerVorname.c_str();
    p.nation = PerNation.c_str();
    p.scoringGroup = PerWGroup.c_str();
    p.classFree = PerSkS.c_str();
    p.classBreast = PerSkSB.c_str();
    p.classMedley = PerSkSM.c_str();
    p.exceptions = PerSkExcept.c_str();
    // For an empty string this reads the terminating NUL, which the layouts take as no gender.
    p.gender = PerGes.c_str()[0];
    p.year = PerJhg;
    p.personId = PerId;
    p.clubId = PerVwVer;
    p.number = PerNr;
    p.dbsId = PerIdDBS;
    p.ipcId = PerIdIPC;
    // Makes numberSuffix write six digits; texts from the person cache show the plain number.
    p.paddedNumber = true;
    if (personShowsClasses(format)) {
        char shown[64];
        SportClassText('F', 0, shown, sizeof shown);
        p.shownFree = shown;
        SportClassText('B', 0, shown, sizeof shown);
        p.shownBreast = shown;
        SportClassText('M', 0, shown, sizeof shown);
        p.shownMedley = shown;
    }
    return deliver(personLayout(p, format), out, capacity);
}

int AthleteItem::AgeClassText(int32_t referenceYear, char* out, int capacity) const
{
    return personAgeClassText(PerJhg, referenceYear, out, capacity);
}

int AthleteItem::AgeText(int mode, int32_t referenceYear, char* out, int capacity) const
{
    return personAgeText(mode, PerGes.c_str()[0], PerJhg, referenceYear, out, capacity);
}

int personAgeClassText(int32_t year, int32_t referenceYear, char* out, int capacity)
{
    if (!clearOut(out, capacity) || referenceYear <= 0)
        return 0;
    // A value up to 1000 is taken as the age itself, not as a year of birth.
    const int32_t age = year > 1000 ? referenceYear - year : year;
    std::string text;
    // From 20 the age is rounded down to a multiple of five, so 37 gives " 35"; 18 and 19 are
    // "Jun". Below that each letter covers two years, from E for 8 and 9 to A for 16 and 17: age
    // 14 gives 'E' - 3 = 'B'. Ages 0 to 7 stand in brackets, and a negative age leaves the text
    // empty.
    if (age >= 20)
        text = fmt("%3d", age / 5 * 5);
    else if (age >= 18)
        text = "Jun";
    else if (age >= 8)
        text = fmt("  %c", 'E' - (age - 8) / 2);
    else if (age >= 0)
        text = fmt("(%d)", age);
    return deliver(text, out, capacity);
}

int personAgeText(int mode, char genderLetter, int32_t year, int32_t referenceYear, char* out,
                  int capacity)
{
    if (!clearOut(out, capacity))
        return 0;
    std::string text;
    // The mode holds two switches: any bit of the high half puts the gender letter in front, any
    // bit of the low half asks for the age class.
    if ((mode & 0xF0) != 0)
        text = fmt("%c,", genderLetter);
    // With mode 0x11, 'M', year 2010 and reference year 2024 the text is "M,  B:10"; an age given
    // in place of the year ends in "+" instead. Without the age class the part is three wide: a
    // blank and the two-digit year, three blanks, or the age.
    if ((mode & 0x0F) != 0 && referenceYear >= 0)
        text += ageClass(year, referenceYear) + (year >= 1000 ? fmt(":%02d", year % 100) : "+");
    else if (year >= 1000)
        text += fmt(" %02d", year % 100);
    else if (year <= 0)
        text += "   ";
    else
        text += fmt("%3d", year);
    return deliver(text, out, capacity);
}

int clubText(int32_t clubId, int format, char* out, int capacity)
{
    if (!clearOut(out, capacity))
        return 0;
    const char* block = nullptr;
    ClubRow* rows = nullptr;
    int32_t count = 0;
    // Once the lock is taken, both the found and the not found case must pass clubUnlock below.
    if (clubLock(&block, &rows, &count) == 0)
        return 0;
    const ClubRow* row = nullptr;
    for (int32_t i = 0; i < count && row == nullptr; ++i)
        if (rows[i].clubId == clubId)
            row = &rows[i];
    if (row != nullptr) {
        auto text = [&](int position) {
            // Position 0 in the block stands for no text, so it is turned into an empty string and
            // the layouts need no null test.
            return row->texts[position] != 0 ? block + row->texts[position] : "";
        };
        ClubValues c;
        c.name = text(CT_NAME);
        c.shortName = text(CT_SHORT);
        c.number = text(CT_NUMBER);
        c.town = text(CT_TOWN);
        c.contact = text(CT_CONTACT);
        c.address = text(CT_ADDRESS);
        c.postcode = text(CT_POSTCODE);
        c.addressTown = text(CT_ADDRESS_TOWN);
        c.phone = text(CT_PHONE);
        c.fax = text(CT_FAX);
        c.email = text(CT_EMAIL);
        c.nation = text(CT_NATION);
        c.scoringGroup = text(CT_SCORING_GROUP);
        c.money = text(CT_MONEY);
        c.payment = text(CT_PAYMENT);
        c.state = row->state;
        c.code = row->clubCode;
        c.clubId = row->clubId;
        c.type = row->clubType;
        // Copies the text out while the block is still locked. As with personText, the result
        // tells whether the club exists, not how long the text is.
        deliver(clubLayout(c, format), out, capacity);
    }
    clubUnlock(0);
    return row != nullptr ? 1 : 0;
}

std::string personString(int32_t personId, int format)
{
    // An unknown person leaves the buffer empty, so the result is an empty string. A text longer
    // than 299 characters is cut.
    char text[300] = "";
    personText(personId, format, text, sizeof text);
    return text;
}

std::string clubString(int32_t clubId, int format)
{
    // The same limit of 299 characters applies here, which matters for the formats that join many
    // fields, such as 31.
    char text[300] = "";
    clubText(clubId, format, text, sizeof text);
    return text;
}

int TeamItem::Format(int format, char* out, int capacity) const
{
    if (!clearOut(out, capacity) || capacity < kRecordTextMinCapacity)
        return 0;
    ClubValues c;
    c.name = VerName.c_str();
    c.shortName = VerKurz.c_str();
    c.number = VerNummer.c_str();
    c.town = VerOrt.c_str();
    c.contact = VerPerson.c_str();
    c.address = VerAdresse.c_str();
    c.postcode = VerAdrPlz.c_str();
    c.addressTown = VerAdrOrt.c_str();
    c.phone = VerAdrTel.c_str();
    c.fax = VerAdrFax.c_str();
    c.email = VerEMail.c_str();
    c.nation = VerNation.c_str();
    c.scoringGroup = VerWGroup.c_str();
    c.state = VerLSV;
    c.code = VerKennzahl;
    c.clubId = VerID;
    c.type = VerType;
    // Format 15 then writes "GER" for an item without a nation, while clubText leaves it empty.
    c.defaultNationIn15 = true;
    return deliver(clubLayout(c, format), out, capacity);
}
