// The DSV 6/7 line tree, its writing, the shared blocks and the event
// definition list. See dsvwrite.h.
#include "exchange/dsv/dsvwrite.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/settings/settings.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "base/xml/xml.h"
#include "data/events/eventlist.h"
#include "data/people/athletecache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qrymeet.h"
#include "data/queries/recordtexts.h"
#include "db/meetsettings.h"
#include "exchange/dsv/dsvdef.h"
#include "exchange/dsv/dsvread.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

std::string setting(const char* name)
{
    char text[256];
    regGetSettingText(name, text, sizeof text, "");
    return strBlankTrimmed(text);
}

// A meet base text, empty when missing.
std::string baseText(int id)
{
    char text[96];
    // A non-zero result means there is no such text. The buffer is not read then, so a missing
    // text and a blank one both come back as an empty string.
    if (meetGetBase(-1, id, text, sizeof text, nullptr, nullptr, nullptr) != 0)
        return "";
    return strBlankTrimmed(text);
}

// Reads a meet text of at most size characters and trims it. Callers judge the trimmed length, so
// a text of blanks only counts as unset.
std::string meetText(int id, int size)
{
    char text[96];
    // The extra byte is for the terminator: size 80 asks for 81 bytes. The minimum keeps a larger
    // size from running past the 96 byte buffer.
    meetGetText(id, 'T', text, std::min<int>(size + 1, sizeof text));
    return strBlankTrimmed(text);
}

// The XML engine decodes entities in what it stores: an "&" is handed over
// as "&amp;" so that a name like "A&amp;B" comes back as it was.
std::string escapedAmp(const char* value)
{
    std::string text;
    // A null value gives an empty text. Every "&" is escaped, also one that already begins an
    // entity: "A&amp;B" is handed over as "A&amp;amp;B", and decoding it once restores the
    // original.
    for (const char* c = value; c != nullptr && *c != '\0'; ++c) {
        if (*c == '&')
            text += "&amp;";
        else
            text += *c;
    }
    return text;
}

// The contact texts 123 to 130.
void addContact(XmlDocument* tree, uint32_t line)
{
    // Relies on the contact ids being consecutive and in the order of the line's values. Empty
    // texts are added too, because a value is known only by its position and a skipped one would
    // shift all that follow.
    for (int id = MB_CONTACT_NAME; id <= MB_CONTACT_EMAIL; ++id)
        dsv7AddValue(tree, line, "c", baseText(id).c_str());
}

// A date "yyyy-mm-dd" as day, month and year; false unless all three are
// above 0.
bool isoDate(const std::string& text, int* year, int* month, int* day)
{
    // Nine characters is the shortest text accepted, as in "2024-5-10"; the width limits in the
    // format keep the year to four digits and month and day to two. On false the three outputs may
    // be unset or partly set, so callers must not use them.
    return text.size() >= 9 && std::sscanf(text.c_str(), "%4d-%2d-%2d", year, month, day) == 3 &&
           *year > 0 && *month > 0 && *day > 0;
}

// The event's eleven WETTKAMPF values from its DSV text (format 42), each
// trimmed, with the codes the list kind allows.
std::vector<std::string> eventValues(int32_t index, const EventRow& event, int32_t listKind)
{
    char text[128];
    evlEventText(index, 42, text, sizeof text);
    std::vector<std::string> values;
    std::string value;
    // The terminator is handled like a "^", so the last field is stored before the loop ends.
    // Empty fields are kept in place: "a^^b" gives "a", "" and "b".
    for (const char* c = text;; ++c) {
        if (*c == '^' || *c == '\0') {
            values.push_back(strBlankTrimmed(value.c_str()));
            value.clear();
            if (*c == '\0')
                break;
        } else {
            value += *c;
        }
    }
    // Brings the list to exactly eleven values, padding a short text with empty ones and cutting
    // surplus ones. The fixed indexes used below (1, 5, 7 and 8) depend on this.
    values.resize(11);
    // The round from the text is replaced, since its letter depends on the list kind: round type 6
    // is "E" in the definition list but "N" in a result list.
    values[1] = std::string(1, dsvRoundLetter(event.roundType, listKind));
    // Strokes, genders and best-list groups that the definition lacks.
    if (values[5].empty() || std::strchr("FRBSLX", values[5][0]) == nullptr)
        values[5] = "X";
    if (values[7] != "M" && values[7] != "W")
        values[7] = "X";
    static const char* const groups[] = {"SW", "MS", "FS", "KG", "XX"};
    if (std::find(std::begin(groups), std::end(groups), values[8]) == std::end(groups))
        values[8] = "XX";
    return values;
}

// Whether the definition allows the value as the n-th value of the tag.
int allowedValue(int32_t kind, const char* tag, int32_t n, const char* value)
{
    // The tag's own entry is the base and its n-th value lies n entries further on. A negative
    // entry means that the table lacks the tag, and then no value is allowed.
    const int32_t entry = dsv7DefFindTag(kind, tag);
    return entry < 0 ? 0 : dsv7ValueInList(dsv7DefAllowedValues(kind, entry + n), value);
}

// The one filter for events, scorings, required times and fees. All blocks of a list must be built
// with the same allEvents, or a WERTUNG or MELDEGELD line could name an event that has no
// WETTKAMPF line.
bool admitted(const EventRow& event, int allEvents)
{
    return allEvents != 0 || dsvIsExportableEvent(event.disciplineType) != 0;
}

const char kClassLetters[] = "EDCBAJ";

// Two years share a letter, from 8 upwards: 8 and 9 give "E", 10 and 11 "D", and 13 gives index
// (13 - 8) / 2 = 2, so "C". The caller must check that the limit lies in 8 to 19, as the index is
// not checked here.
char classLetter(int32_t limit)
{
    return kClassLetters[(limit - 8) / 2];
}

// One scoring's class, ready for writing. With ageClass the line is marked "AK" and the limits are
// ages or class letters; without it the mark is "JG" and they are four-digit years of birth. An
// empty maximum means that the minimum alone names the class or that it is open upwards.
struct ScoringClass {
    bool ageClass = false;
    std::string minimum, maximum;
    // The upper limit as a number, kept because the text in maximum may be a letter or empty. The
    // value 9999 marks an open scoring, from which dsv7AddAgeGroups picks the substitute name.
    int32_t upper = 0; // b
};

// The WERTUNG and PFLICHTZEIT class of a scoring's two limits.
ScoringClass scoringClass(int32_t first, int32_t second, int32_t sessionYear, int32_t legs)
{
    ScoringClass c;
    // The limits may come in either order; everything below expects a to be the smaller one.
    int32_t a = std::min(first, second), b = std::max(first, second);
    const auto ageRange = [](int32_t v, int32_t low) {
        // 18 and 19 are not taken as ages here, nor is anything above 999. One such limit is
        // enough to send the whole scoring to the years of birth below.
        return (v >= low && v <= 17) || (v >= 20 && v <= 999);
    };
    // Both limits must be ages for an age class. Limits 10 and 11 stay here and become "D" and
    // "D", while 2010 and 2012, or 0 and 0, go on to the years of birth.
    if (ageRange(a, 1) && ageRange(b, 0)) {
        c.ageClass = true;
        c.upper = b;
        c.maximum = b >= 8 && b <= 19 ? std::string(1, classLetter(b)) : "";
        // A lower limit with a letter settles the class: 12 and 99 give "C" with an empty maximum.
        // Otherwise each branch below sets the maximum anew, so a letter set above does not
        // survive.
        if (a >= 8 && a <= 19) {
            c.minimum = std::string(1, classLetter(a));
            return c;
        }
        static const int32_t masters[][2] = {{80, 99},   {100, 119}, {120, 159}, {160, 199},
                                             {200, 239}, {240, 279}, {280, 319}, {320, 359}};
        const bool relay = legs > 1;
        // A single event's masters class spans five years from a multiple of five, such as 25 to
        // 29, and is written as "25" alone. A relay must match a row of the table exactly, as the
        // limits are total ages, and keeps both: "120" and "159".
        bool isMasters = !relay && a >= 20 && a % 5 == 0 && b == a + 4;
        for (const auto& m : masters)
            isMasters = isMasters || (relay && a == m[0] && b == m[1]);
        if (isMasters) {
            c.minimum = strPrintf("%d", a);
            c.maximum = relay ? strPrintf("%d", b) : "";
        } else if (relay && b > 900) {
            // A relay with an upper limit above 900 is open upwards: 280 and 999 give "280+" and
            // an empty maximum.
            c.minimum = strPrintf("%d+", a);
            c.maximum = "";
        } else {
            c.minimum = strPrintf("%d", a);
            c.maximum = strPrintf("%d", b);
        }
        return c;
    }
    // Brings a limit to a year of birth: 1 to 999 is an age and is subtracted from the session's
    // year, so 12 in 2024 becomes 2012. 1000 to 1849 counts as no limit (0); other values, 0 among
    // them, stay as they are.
    const auto year = [sessionYear](int32_t v) {
        if (v >= 1 && v <= 999)
            return sessionYear - v;
        return v >= 1000 && v <= 1849 ? 0 : v;
    };
    a = year(a);
    b = year(b);
    // No limit on either side becomes the full range "0000" to "9999". This must come before the
    // swap, while both values still show that they are unset.
    if (a == 0 && b == 0)
        b = 9999;
    // Subtracting an age reverses the order: 18 and 30 in 2024 become 2006 and 1994, and are
    // swapped to 1994 and 2006.
    if (b < a)
        std::swap(a, b);
    c.upper = b;
    c.minimum = strPrintf("%04d", a);
    c.maximum = strPrintf("%04d", b);
    return c;
}

} // namespace

std::string dsvCreatorContact()
{
    return setting(kDsvContactSetting);
}

std::string dsvProductWebPage()
{
    return setting(kDsvWebPageSetting);
}

// Always returns four values. "A;B;1234;5;GER" gives "A;B", "1234", "5" and "GER": cutting from
// the end leaves any further ";" in the name, where dsvValueText later turns it into a comma.
std::vector<std::string> dsvClubValues(int32_t club)
{
    // The name may hold ";" itself: the three numbers and codes are taken
    // from the end of clubText 32.
    std::string text = clubString(club, 32);
    std::vector<std::string> tail;
    for (int i = 0; i < 3; ++i) {
        const size_t at = text.rfind(';');
        if (at == std::string::npos) {
            // With too few separators the parts found keep their places at the end and the gap
            // opens after the name: "Club;1234" gives "Club", "", "" and "1234".
            tail.insert(tail.begin(), "");
            continue;
        }
        tail.insert(tail.begin(), text.substr(at + 1));
        text.erase(at);
    }
    tail.insert(tail.begin(), text);
    return tail;
}

std::string dsvValueText(std::string text)
{
    std::replace(text.begin(), text.end(), ';', ',');
    return text;
}

int dsvSanitizeValue(char* text)
{
    if (text == nullptr)
        return 0;
    int n = 0;
    for (; text[n] != '\0'; ++n) {
        if (text[n] == ';')
            text[n] = ',';
        else if (text[n] == ':')
            text[n] = '.';
    }
    return n;
}

// --- the line tree ------------------------------------------------------------------------

XmlDocument* dsv7NewTree(uint32_t* root)
{
    XmlDocument* tree = xmlNewDocument(1);
    *root = tree != nullptr ? xmlAddNode(tree, 0, "DSV", nullptr, XT_ELEMENT) : 0;
    // The root is 0 both when there is no document and when the root element could not be added,
    // so one test covers both failures and the caller never receives a tree without a root.
    if (*root == 0) {
        xmlFreeDocument(tree);
        return nullptr;
    }
    return tree;
}

uint32_t dsv7AddLine(XmlDocument* tree, uint32_t root, const char* tag)
{
    return xmlAddNode(tree, root, tag, nullptr, XT_ELEMENT);
}

void dsv7AddValue(XmlDocument* tree, uint32_t line, const char* label, const char* value)
{
    // Attribute names of one element must differ: the label is numbered.
    const int32_t n = [&] {
        int32_t count = 0;
        // Attribute positions start at 1 and 0 means that there is none, so the loop ends with the
        // number of values the line already has.
        while (xmlAttributeAt(tree, line, count + 1) != 0)
            ++count;
        return count;
    }();
    // The number counts all values of the line, not those with the same label. In AUSRICHTER the
    // host's name gets "1" and the eight contact texts "c2" to "c9", so names stay distinct when
    // labels are mixed or empty.
    const std::string name = strPrintf("%s%d", label, n + 1);
    xmlAddAttribute(tree, line, name.c_str(), escapedAmp(value).c_str());
}

void dsv7AddValue(XmlDocument* tree, uint32_t line, const char* label, int32_t value)
{
    dsv7AddValue(tree, line, label, strPrintf("%d", value).c_str());
}

void dsv7AddComment(XmlDocument* tree, uint32_t root, const char* text)
{
    const std::string value = escapedAmp(text);
    xmlAddNode(tree, root, "COMMENT", value.c_str(), XT_ELEMENT);
}

std::string dsv7TreeText(XmlDocument* tree, int32_t* lines)
{
    std::string out;
    int32_t count = 0;
    // For a null tree or a failed preparation the text is only "DATEIENDE" and the count 0, so the
    // count tells the caller whether any line was written.
    if (tree != nullptr && xmlPrepareWrite(tree) == 1) {
        const uint32_t root = xmlFindPath(tree, 0, "DSV");
        for (uint32_t line = root != 0 ? xmlFirstChild(tree, root) : 0; line != 0;
             line = xmlNextElement(tree, line)) {
            // Having a text is what makes an element a comment; its tag is not looked at. An
            // element line must therefore hold its values as attributes only.
            const std::string comment = dsvLatin1ToUtf8(xmlNodeText(tree, line));
            if (!comment.empty()) {
                out += "(* " + comment + " *)";
            } else {
                out += xmlNodeName(tree, line);
                out += ": ";
                // Values are read by position until the first one missing, with 99 as the upper
                // bound. Empty values have an attribute and so do not end the line.
                for (int32_t n = 1; n <= 99; ++n) {
                    const uint32_t attribute = xmlAttributeAt(tree, line, n);
                    if (attribute == 0)
                        break;
                    // Each value is closed by a ";", the last one too, as in "ABSCHNITT: 1;". A
                    // ";" within the value is replaced first, or it would shift the values after
                    // it.
                    out += dsvValueText(dsvLatin1ToUtf8(xmlNodeText(tree, attribute))) + ";";
                }
            }
            out += "\r\n";
            ++count;
        }
    }
    out += "DATEIENDE";
    if (lines != nullptr)
        *lines = count;
    return out;
}

int32_t dsv7WriteTree(XmlDocument* tree, const char* path)
{
    // An absent tree is tested ahead of the path: it gives 0 whatever the path is, while a real
    // tree with an empty or null path gives -1.
    if (tree == nullptr || path == nullptr || path[0] == '\0')
        return tree == nullptr ? 0 : -1;
    int32_t lines = 0;
    const std::string text = dsv7TreeText(tree, &lines);
    const std::string temporary = std::string(path) + ".new";
    const int file = fileOpenOrCreate(temporary.c_str(), kFileCreate);
    if (file < 0)
        return -1;
    // A short write counts as a failure, as when the disk is full. The result is only noted here
    // so that the file is closed in either case before it is moved or deleted.
    const bool written = fileWrite(file, text.data(), static_cast<int32_t>(text.size())) ==
                         static_cast<int32_t>(text.size());
    const bool closed = fileClose(file) == 0;
    // The target is replaced only after a full write and a successful close, since an error may
    // show up only on closing.
    if (written && closed && fileMove(temporary.c_str(), path, nullptr) == 1)
        return lines;
    (void)fileDelete(temporary.c_str()); // the working file: the target is untouched
    return -1;
}

// --- shared blocks ------------------------------------------------------------------------

void dsv7AddFormatAndCreator(XmlDocument* tree, uint32_t root, const char* listName,
                             int32_t version)
{
    dsv7AddComment(
        tree, root,
        strPrintf("Erzeugt durch %s, Version %s", kDsvProductName, kDsvProductVersion).c_str());
    const uint32_t format = dsv7AddLine(tree, root, "FORMAT");
    dsv7AddValue(tree, format, "", listName);
    dsv7AddValue(tree, format, "", version);
    const uint32_t creator = dsv7AddLine(tree, root, "ERZEUGER");
    dsv7AddValue(tree, creator, "", kDsvProductName);
    dsv7AddValue(tree, creator, "", kDsvProductVersion);
    dsv7AddValue(tree, creator, "", dsvCreatorContact().c_str());
}

void dsvSplitPostalTown(const char* text, std::string* postalCode, std::string* town)
{
    std::string rest = text != nullptr ? text : "";
    int32_t number = 0;
    int state = 0; // 0 before the first number, 1 in it, 2 after it
    // Works on the copy in place. For "01067 Dresden-Nord 2" the first number is blanked out and
    // collected as 1067, the hyphen becomes a blank, and the later 2 stays because state is 2 by
    // then. The results are "01067", its leading zero restored by the padding, and "Dresden Nord
    // 2".
    for (char& c : rest) {
        if (c == ';' || c == ' ' || c == '-') {
            c = ' ';
            if (state == 1)
                state = 2;
        } else if (c >= '0' && c <= '9' && state < 2) {
            state = 1;
            // Stops collecting at seven digits, so a long run of digits cannot overflow. The
            // number is then still above 99999, which makes the postal code empty, and the
            // remaining digits are blanked all the same.
            if (number < 1000000)
                number = number * 10 + (c - '0');
            c = ' ';
        }
    }
    *postalCode = number >= 1 && number <= 99999 ? strPrintf("%05d", number) : "";
    *town = strBlankTrimmed(rest.c_str());
}

void dsv7AddMeetBlock(XmlDocument* tree, uint32_t root, int withInvitation)
{
    const uint32_t meet = dsv7AddLine(tree, root, "VERANSTALTUNG");
    dsv7AddValue(tree, meet, "", baseText(MB_TITLE1).c_str());
    dsv7AddValue(tree, meet, "", baseText(MB_MEET_CITY).c_str());
    const int32_t pool = meetGetBaseValue(-1, MB_POOL_LENGTH, 0);
    // "X" stands for any pool length outside the five listed. Competition type 3 is tested first,
    // so it gives "FW" whatever pool length is stored.
    std::string course = "X";
    if (appState.competitionType == 3)
        course = "FW";
    else if (pool == 16 || pool == 20 || pool == 25 || pool == 33 || pool == 50)
        course = strPrintf("%d", pool);
    dsv7AddValue(tree, meet, "", course.c_str());
    const int32_t timing = meetGetBaseValue(-1, MB_TIMING, 0);
    dsv7AddValue(tree, meet, "", timing == 1 || timing == 3 ? "AUTOMATISCH" : "HANDZEIT");

    // The venue and the web page stand before the organiser, in the order of the definition.
    if (withInvitation != 0) {
        const uint32_t venue = dsv7AddLine(tree, root, "VERANSTALTUNGSORT");
        dsv7AddValue(tree, venue, "", baseText(MB_POOL_NAME).c_str());
        dsv7AddValue(tree, venue, "", baseText(MB_POOL_STREET).c_str());
        std::string postalCode, town;
        dsvSplitPostalTown(baseText(MB_POOL_TOWN).c_str(), &postalCode, &town);
        dsv7AddValue(tree, venue, "", postalCode.c_str());
        dsv7AddValue(tree, venue, "", town.c_str());
        dsv7AddValue(tree, venue, "", "GER");
        dsv7AddValue(tree, venue, "", baseText(MB_POOL_PHONE).c_str());
        // These two values are always empty but must be added, since the line's values are counted
        // by position.
        dsv7AddValue(tree, venue, "", "");
        dsv7AddValue(tree, venue, "", "");

        std::string web = meetText(MS_DSV_WEB_ADDRESS, 80);
        // Anything shorter than six characters is taken as no address, and the line is still
        // written with a fixed text.
        if (web.size() < 6)
            web = "nicht angegeben";
        dsv7AddValue(tree, dsv7AddLine(tree, root, "AUSSCHREIBUNGIMNETZ"), "", web.c_str());
    }
    const std::string organiser = baseText(MB_ORGANISER);
    dsv7AddValue(tree, dsv7AddLine(tree, root, "VERANSTALTER"), "", organiser.c_str());
    const uint32_t host = dsv7AddLine(tree, root, "AUSRICHTER");
    const std::string hostName = baseText(MB_HOST);
    // Without a host the organiser takes its place, so the value is empty only when both are
    // missing.
    dsv7AddValue(tree, host, "", hostName.empty() ? organiser.c_str() : hostName.c_str());
    addContact(tree, host);
    if (withInvitation == 0)
        return;
    addContact(tree, dsv7AddLine(tree, root, "MELDEADRESSE"));

    const std::string closing = meetText(MS_DSV_CLOSING_DATE, 20);
    // A date that begins with "00", such as "00.00.0000", counts as not set, and the whole line is
    // left out. A missing time below does not drop the line but becomes "00:00".
    if (closing.size() >= 6 && closing.compare(0, 2, "00") != 0) {
        const uint32_t line = dsv7AddLine(tree, root, "MELDESCHLUSS");
        dsv7AddValue(tree, line, "", closing.c_str());
        const std::string time = meetText(MS_DSV_CLOSING_TIME, 20);
        dsv7AddValue(tree, line, "", time.size() < 3 ? "00:00" : time.c_str());
    }
    const std::string remarks = meetText(MS_DSV_REMARKS, 80);
    if (remarks.size() > 3)
        dsv7AddValue(tree, dsv7AddLine(tree, root, "BESONDERES"), "", remarks.c_str());

    // The line needs both dates. When the first one fails, the second is not even read, so these
    // variables hold values only inside the block. "2024-05-01" is written as "01.05.2024".
    int y1, m1, d1, y2, m2, d2;
    if (isoDate(meetText(MS_PROOF_FROM, 20), &y1, &m1, &d1) &&
        isoDate(meetText(MS_PROOF_TO, 20), &y2, &m2, &d2)) {
        const uint32_t line = dsv7AddLine(tree, root, "NACHWEIS");
        dsv7AddValue(tree, line, "", strPrintf("%02d.%02d.%04d", d1, m1, y1).c_str());
        dsv7AddValue(tree, line, "", strPrintf("%02d.%02d.%04d", d2, m2, y2).c_str());
        const int32_t courses = meetValue(MS_PROOF_COURSES);
        // One bit for each course: 0x10 alone gives "25", 0x20 alone "50". Both bits or neither
        // give "AL", no restriction to one course.
        const bool short25 = (courses & 0x10) != 0, long50 = (courses & 0x20) != 0;
        dsv7AddValue(tree, line, "", short25 && !long50 ? "25" : long50 && !short25 ? "50" : "AL");
    }
}

int32_t dsvSessionCount()
{
    const EvlLocked list;
    int32_t last = 0;
    // Takes the highest number instead of counting sessions. With events in sessions 1 and 3 the
    // result is 3, and dsv7AddSessionsAndOfficials writes a line for session 2 as well.
    for (const EventRow& event : list)
        last = std::max<int32_t>(last, event.session);
    return last;
}

void dsv7AddSessionsAndOfficials(XmlDocument* tree, uint32_t root, int definitionForm,
                                 int withOfficials)
{
    const int32_t sessions = dsvSessionCount();
    if (sessions < 1)
        return;
    for (int32_t n = 1; n <= sessions; ++n) {
        char date[kQrySessionDateSize], admission[kQrySessionTimeSize], warmUp[kQrySessionTimeSize],
            judges[kQrySessionTimeSize], start[kQrySessionTimeSize];
        qrySessionTimes(-1, n, date, admission, warmUp, judges, start);
        // A text of fewer than two characters after trimming counts as not set and becomes
        // "00:00", so the value is never empty.
        const auto time = [](const char* text) {
            const std::string t = strBlankTrimmed(text);
            return t.size() < 2 ? std::string("00:00") : t;
        };
        const uint32_t line = dsv7AddLine(tree, root, "ABSCHNITT");
        dsv7AddValue(tree, line, "", n);
        dsv7AddValue(tree, line, "", strBlankTrimmed(date).c_str());
        if (definitionForm != 0) {
            dsv7AddValue(tree, line, "", time(admission).c_str());
            dsv7AddValue(tree, line, "", time(judges).c_str());
        }
        dsv7AddValue(tree, line, "", time(start).c_str());
        dsv7AddValue(tree, line, "", "N");
    }
    if (withOfficials == 0)
        return;
    CDataKari officials;
    const int32_t count = officials.Load();
    for (int32_t i = 0; i < count; ++i) {
        const KariItem* item = officials.Item(i);
        if (item == nullptr)
            continue;
        // Roles that the definition does not know are "zur besonderen Verwendung".
        const char* role = item->roleCode.c_str();
        if (role[0] == '\0' || allowedValue(DSV_KIND_MEET_RESULT, "KAMPFGERICHT", 2, role) == 0)
            role = "ZBV";
        std::string name = item->KgrName.c_str(), club = item->KgrVerein.c_str();
        // Changing the string through its buffer works because each character is replaced by
        // exactly one other and the length stays the same.
        dsvSanitizeValue(name.data());
        dsvSanitizeValue(club.data());
        const uint32_t line = dsv7AddLine(tree, root, "KAMPFGERICHT");
        dsv7AddValue(tree, line, "", item->KgrAbs);
        dsv7AddValue(tree, line, "", role);
        dsv7AddValue(tree, line, "", name.c_str());
        dsv7AddValue(tree, line, "", club.c_str());
    }
}

int dsvIsExportableEvent(int32_t disciplineType)
{
    return (disciplineType >= 0 && disciplineType <= 9) ||
                   (disciplineType >= 15 && disciplineType <= 17)
               ? 1
               : 0;
}

char dsvRoundLetter(int32_t roundType, int32_t listKind)
{
    switch (roundType) {
    case 2: return 'V';
    case 3: return 'Z';
    case 4: return 'F';
    case 6: return listKind == DSV_KIND_DEFINITION ? 'E' : 'N';
    case 7: return listKind == DSV_KIND_DEFINITION ? 'E' : 'A';
    default: return 'E';
    }
}

void dsv7AddEventNumberAndRound(XmlDocument* tree, uint32_t line, const EventRow& event,
                                int32_t listKind)
{
    dsv7AddValue(tree, line, "", event.eventNo);
    dsv7AddValue(tree, line, "", std::string(1, dsvRoundLetter(event.roundType, listKind)).c_str());
}

void dsv7AddEvents(XmlDocument* tree, uint32_t root, int allEvents, int32_t listKind)
{
    const EvlLocked list;
    // The index counts skipped events too, because eventValues uses it to fetch the text of the
    // event at that place in the list.
    for (int32_t i = 0; i < list.count(); ++i) {
        if (!admitted(list[i], allEvents))
            continue;
        const uint32_t line = dsv7AddLine(tree, root, "WETTKAMPF");
        for (const std::string& value : eventValues(i, list[i], listKind))
            dsv7AddValue(tree, line, "", value.c_str());
    }
}

void dsv7AddAgeGroups(XmlDocument* tree, uint32_t root, int agesAsYears, int requiredTimes,
                      int allEvents, int32_t listKind)
{
    const EvlLocked list;
    for (int32_t i = 0; i < list.count(); ++i) {
        const EventRow& event = list[i];
        if (!admitted(event, allEvents))
            continue;
        const int32_t reference = agesAsYears != 0 && event.modeWB != 2 ? event.sessionYear : 0;
        HandleArray scorings = qryEventScorings(event.key, reference);
        // The scorings' query loads the age groups without their names.
        qryLoadAgeGroups(1);
        const auto* rows = arrLockAs<ScoringRow>(&scorings);
        const char gender = event.genderLetter;
        // When the rows cannot be locked no line is written, but the array is still released
        // below.
        for (int32_t k = 0; rows != nullptr && k < scorings.count; ++k) {
            const ScoringRow& s = rows[k];
            // A scoring without a required time gets no PFLICHTZEIT line, though it does get its
            // WERTUNG line in the other pass.
            if (requiredTimes != 0 && s.WerPflicht <= 0)
                continue;
            const ScoringClass c =
                scoringClass(s.firstYear, s.lastYear, event.sessionYear, event.legs);
            const uint32_t line =
                dsv7AddLine(tree, root, requiredTimes != 0 ? "PFLICHTZEIT" : "WERTUNG");
            dsv7AddEventNumberAndRound(tree, line, event, listKind);
            // The scoring number joins the event's place and the scoring's place: the second
            // scoring of the third event gets 3 * 100 + 2 = 302. Skipped events count as well, so
            // the number does not change with allEvents. Numbers stay distinct while an event has
            // at most 100 scorings.
            if (requiredTimes == 0)
                dsv7AddValue(tree, line, "", (i + 1) * 100 + k + 1);
            dsv7AddValue(tree, line, "", c.ageClass ? "AK" : "JG");
            dsv7AddValue(tree, line, "", c.minimum.c_str());
            dsv7AddValue(tree, line, "", c.maximum.c_str());
            if (requiredTimes != 0) {
                char time[kSwimTimeTextSize];
                swimTimeToText(98, time, s.WerPflicht, 1);
                dsv7AddValue(tree, line, "", time);
                // The required time's gender knows M, W and D only: mixed stays empty.
                dsv7AddValue(tree, line, "",
                             gender == 'M' || gender == 'W' ? std::string(1, gender).c_str() : "");
                // A required time ends here: the name that follows belongs to WERTUNG lines only.
                continue;
            }
            dsv7AddValue(tree, line, "",
                         gender == 'M' || gender == 'W' ? std::string(1, gender).c_str() : "X");
            char name[96];
            qryAgeGroupName(s.WerAK, 0, name, sizeof name);
            std::string text = strBlankTrimmed(name);
            // The line needs some name. A scoring without one is called open when its upper limit
            // is 9999, as scoringClass sets it for a scoring with no limits.
            if (text.empty())
                text = c.upper == 9999 ? "Offene Wertung" : "Wertung nicht definiert";
            dsv7AddValue(tree, line, "", text.c_str());
        }
        // The rows point into the array, so they must not be used after this. Both calls run for
        // each admitted event, as the query returns a new array every time.
        arrUnlock(&scorings);
        arrFree(&scorings);
    }
}

// --- the event definition list ------------------------------------------------------------

XmlDocument* dsv7BuildDefinitionList(int32_t version, int allEvents)
{
    {
        // The guard has a block of its own, so it is gone before the shared blocks below create
        // theirs.
        const EvlLocked list;
        if (list.count() < 1)
            return nullptr;
    }
    uint32_t root = 0;
    XmlDocument* tree = dsv7NewTree(&root);
    if (tree == nullptr)
        return nullptr;
    const int32_t kind = DSV_KIND_DEFINITION;
    dsv7AddFormatAndCreator(tree, root, dsv7ListName(kind), version);
    dsv7AddMeetBlock(tree, root, 1);
    dsv7AddSessionsAndOfficials(tree, root, 1, 0);
    dsv7AddEvents(tree, root, allEvents, kind);
    // Two passes over the events keep all WERTUNG lines ahead of all PFLICHTZEIT lines; a single
    // pass would mix them.
    dsv7AddAgeGroups(tree, root, 0, 0, allEvents, kind);
    dsv7AddAgeGroups(tree, root, 0, 1, allEvents, kind);
    // Counts the fee lines, so that a list without any still gets one MELDEGELD line, the flat fee
    // of "0,00" below.
    int32_t fees = 0;
    {
        const EvlLocked list;
        for (const EventRow& event : list) {
            // A fee is listed once for each entry, at the round where swimmers enter: events that
            // follow from an earlier round are passed over, as are round types 3, 4 and 6 and
            // events without a fee.
            if (!admitted(event, allEvents) || event.prevRound != -1 || event.roundType == 3 ||
                event.roundType == 4 || event.roundType == 6 || event.feeCents <= 0)
                continue;
            const uint32_t line = dsv7AddLine(tree, root, "MELDEGELD");
            dsv7AddValue(tree, line, "", "Wkmeldegeld");
            // The fee is held in cents and written with a decimal comma: 1250 gives "12,50" and
            // 705 gives "7,05", where the padding keeps the zero.
            dsv7AddValue(tree, line, "",
                         strPrintf("%d,%02d", event.feeCents / 100, event.feeCents % 100).c_str());
            dsv7AddValue(tree, line, "", event.eventNo);
            ++fees;
        }
    }
    if (fees == 0) {
        const uint32_t line = dsv7AddLine(tree, root, "MELDEGELD");
        dsv7AddValue(tree, line, "", "Meldegeldpauschale");
        dsv7AddValue(tree, line, "", "0,00");
        dsv7AddValue(tree, line, "", "");
    }
    // dsv7TreeText prepares the tree again, but a failure found here still leads to a null result,
    // so that no file is written.
    if (xmlPrepareWrite(tree) != 1) {
        xmlFreeDocument(tree);
        return nullptr;
    }
    return tree;
}

int32_t dsv7WriteDefinitionList(const char* path, int32_t version, int allEvents)
{
    XmlDocument* tree = dsv7BuildDefinitionList(version, allEvents);
    if (tree == nullptr)
        return 0;
    // The tree belongs to this function and is freed whether or not the writing succeeded; a
    // result of -1 is passed on unchanged.
    const int32_t lines = dsv7WriteTree(tree, path);
    xmlFreeDocument(tree);
    return lines;
}
