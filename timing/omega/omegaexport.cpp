// The seven Omega start-data lists. See omega.h.
#include "timing/omega/omega.h"

#include "base/mem/arrays.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/swimtime.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "engine/records/reclookup.h"
#include "timing/timfile.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <tuple>
#include <utility>

namespace {

// Writes seven semicolon-separated text files with a meet's start data into one folder the user
// picks: categories, styles, distances, races, persons, starts and records. omegaExportLists holds
// the event list, asks for the place, builds a sorted distance list and then runs one writer after
// another. The lists refer to one another by number, so the ids must agree: styleId has to stay
// the inverse of the row order in writeStyles, and a single distance vector serves the distance,
// race and record lists. Races, starts and records can be limited to one session; the other lists
// ignore the session.
constexpr int kFolderKind = 5; // the last folder of the export files
constexpr int kMaxDistances = 40;
constexpr int kPathSize = 260;

// Callers pass numbers only and append texts by concatenation, so a percent sign in a name is
// never taken as a format and a long name is not cut by the buffer.
template <typename... Args> std::string fmt(const char* layout, Args... args)
{
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, layout, args...);
    return buffer;
}

// A text in double quotes; control characters become blanks and a double
// quote "'".
std::string quoted(std::string text)
{
    for (char& c : text) {
        // The cast matters where char is signed: letters above 0x7F would be negative there and
        // turn into blanks.
        if (static_cast<unsigned char>(c) < ' ')
            c = ' ';
        else if (c == '"')
            c = '\'';
    }
    return "\"" + text + "\"";
}

// The capital of a code page 1252 letter, the umlauts included.
char upper(char c)
{
    const unsigned char u = static_cast<unsigned char>(c);
    // In code page 1252 the three umlauts lie 32 above their capitals, like a to z: 0xE4 becomes
    // 0xC4.
    if ((u >= 'a' && u <= 'z') || u == 0xE4 || u == 0xF6 || u == 0xFC)
        return static_cast<char>(u - 32);
    return c;
}

// The two-letter style code of a stroke name.
const char* styleCode(const std::string& name)
{
    std::string two;
    // Names shorter than two letters leave a shorter text, which matches no pair below and ends as
    // "FR".
    for (size_t i = 0; i < 2 && i < name.size(); ++i)
        two += upper(name[i]);
    if (two == "SC" || two == "DE")
        return "BU";
    if (two == "RÜ")
        return "BA";
    if (two == "LA")
        return "ME";
    if (two == "BR")
        return "BR";
    // The fallback as well as the freestyle code: a name that matches none of the pairs is
    // exported as "FR".
    return "FR";
}

// The style id of a stroke row (from 1): rows 2 and 3 exchange their ids.
int32_t styleId(int32_t row)
{
    // Rows 1 to 5 give the ids 0, 2, 1, 3, 4. writeStyles lists the names in the matching order,
    // so change both together.
    return row == 2 ? 2 : row == 3 ? 1 : row - 1;
}

using Distance = std::pair<int32_t, int32_t>; // legs (1 for a single distance), leg length

Distance distanceOf(const EventRow& e)
{
    // Leg counts of 0 and 1 both become 1, so single events of one length share one entry. A 4 x
    // 100 relay gives {4, 100}.
    return {e.legs >= 2 ? e.legs : 1, e.length};
}

// The id of an event's distance: its place in the sorted list; 40 when
// the list had no room for it.
int32_t distanceId(const std::vector<Distance>& distances, const EventRow& e)
{
    const auto at = std::find(distances.begin(), distances.end(), distanceOf(e));
    return at == distances.end() ? kMaxDistances : static_cast<int32_t>(at - distances.begin());
}

std::string genderOf(const EventRow& e)
{
    // An event without a gender letter gives an empty text instead of a string holding a NUL
    // character.
    return e.genderLetter != '\0' ? std::string(1, e.genderLetter) : std::string();
}

bool inSession(const EventRow& e, int32_t session)
{
    // A session of 0 or less means all sessions.
    return session <= 0 || e.session == session;
}

void writeStyles(TimFile& file)
{
    // The heading goes out before the table is opened, so the file has its heading line even when
    // there are no styles to read.
    file.line("idStyle;Style;StyleAbrév");
    DbSlotGuard slot(TBL_DEFSTR, DB_OPEN_ONLY, -1, nullptr);
    if (slot < 0)
        return;
    const int32_t count = dbRecordCount(slot);
    std::vector<std::string> names;
    // Table rows count from 1 and the vector from 0, hence the row - 1 in the loop that writes.
    for (int32_t n = 1; n <= count; ++n) {
        char name[64] = "";
        dbReadText(slot, n, DF_TEXT, name, sizeof name);
        names.push_back(name);
    }
    slot.close();
    for (int32_t id = 0; id < count; ++id) {
        // The way back from styleId: with five strokes the ids 0 to 4 take the rows 1, 3, 2, 4, 5.
        // The exchange needs a third row, so a shorter table does not read past the end of names.
        const int32_t row = id == 1 && count >= 3 ? 3 : id == 2 ? 2 : id + 1;
        const std::string& name = names[static_cast<size_t>(row - 1)];
        file.line(fmt("%d;", int(id)) + quoted(name) + ";" + quoted(styleCode(name)));
    }
}

void writePersons(TimFile& file)
{
    file.line("id;bib;lastname;firstname;birthyear;abNat;abCat");
    DbSlotGuard slot(TBL_WKPERSON, DB_OPEN_ONLY, -1, nullptr);
    if (slot < 0)
        return;
    const int32_t count = dbRecordCount(slot);
    for (int32_t n = 1; n <= count; ++n) {
        char last[64] = "", first[64] = "", gender[8] = "";
        const int32_t id = dbGetNumber(slot, n, PER_ID);
        dbReadText(slot, n, PER_LAST_NAME, last, sizeof last);
        dbReadText(slot, n, PER_FIRST_NAME, first, sizeof first);
        dbReadText(slot, n, PER_GENDER, gender, sizeof gender);
        const int32_t year = dbGetNumber(slot, n, PER_BIRTH_YEAR);
        // The club text fills the abNat column. omegaExportLists sorts the club cache by id before
        // this writer runs.
        const std::string club = clubString(dbGetNumber(slot, n, PER_CLUB), 1);
        // The person's id serves twice, as the plain id and as the quoted bib. LstStart.txt refers
        // to persons by the same number. Of the gender text just the first character is written,
        // and an empty one gives "".
        file.line(fmt("%d;", int(id)) + quoted(fmt("%d", int(id))) + ";" + quoted(last) + ";" +
                  quoted(first) + ";" + quoted(fmt("%d", int(year))) + ";" + quoted(club) + ";" +
                  quoted(std::string(gender, gender[0] ? 1 : 0)) + ";");
    }
}

void writeStarts(TimFile& file, const EvlLocked& events, int32_t session)
{
    file.line("event;round;heat;lane;relais;idBib");
    const bool lane0First = meetValue(MS_LANE0_FIRST) != 0;
    for (const EventRow& e : events) {
        // Events without a key or without a result table have no starts to list. The table is
        // looked for before it is opened.
        if (!inSession(e, session) || e.key[0] == '\0' || !dbTableExists(TBL_WR, e.key))
            continue;
        DbSlotGuard slot(TBL_WR, DB_OPEN_ONLY, -1, e.key);
        if (slot < 0)
            continue;
        const int32_t count = dbRecordCount(slot);
        for (int32_t n = 1; n <= count; ++n) {
            const int32_t heat = dbGetNumber(slot, n, RES_HEAT);
            const int32_t lane = dbGetNumber(slot, n, RES_LANE);
            const int32_t person = dbGetNumber(slot, n, RES_PERSON);
            // Rows without a proper heat, lane or person are left out, so the subtractions below
            // cannot go under 0.
            if (heat < 1 || heat > 999 || lane < 1 || lane > 999 || person <= 0)
                continue;
            // Omega counts heats from 0, and lanes as the pool does.
            file.line(fmt("%d;0;%d;%d;0;%d", int(e.timingNo), int(heat - 1),
                          int(lane0First ? lane - 1 : lane), int(person)));
        }
    }
}

void writeRecords(TimFile& file, const EvlLocked& events, int32_t session,
                  const std::vector<Distance>& distances)
{
    file.line("idLen;idStyle;idRec;abCat;time;name;date;place");
    // Remembers the combinations of legs, length, stroke and gender already handled, since several
    // events can share them and their records should appear once.
    std::set<std::tuple<int32_t, int32_t, int32_t, char>> done;
    // Goes by index because recCollectForEvent takes the event's position in the list.
    for (int32_t i = 0; i < events.count(); ++i) {
        const EventRow& e = events[i];
        // The session test must come first: insert has a side effect, and an event of another
        // session would otherwise claim the combination and suppress the records of the event that
        // is wanted.
        if (!inSession(e, session) ||
            !done.insert({e.legs, e.length, e.strokeCode, e.genderLetter}).second)
            continue;
        RowTextArray list = recCollectForEvent(i, false);
        const auto* rows = static_cast<const RecordRow*>(arrRowTextLockRows(&list));
        const char* texts = arrRowTextLockTexts(&list);
        // A failed lock gives no rows, and at most the first four rows of the list are looked at.
        for (int32_t r = 0; rows && texts && r < list.rowCount && r < 4; ++r) {
            const std::string code = texts + rows[r].infoText;
            if (code.empty() || code.size() > 2)
                continue;
            // Only the first letter decides: "WR" gives 0, "ER" 1 and "DR" 2. Other letters are
            // skipped.
            const int id = code[0] == 'W' ? 0 : code[0] == 'E' ? 1 : code[0] == 'D' ? 2 : -1;
            if (id < 0)
                continue;
            // The holder text: name TAB team TAB town TAB date.
            std::string parts[4];
            const std::string holder = texts + rows[r].holderText;
            size_t k = 0;
            for (const char c : holder) {
                // After the third TAB everything goes to the last part, so k stays within the
                // array. Missing parts stay empty.
                if (c == '\t' && k < 3)
                    ++k;
                else
                    parts[k] += c;
            }
            char time[kSwimTimeTextSize];
            swimTimeToText(99, time, rows[r].time, 1);
            // The team in parts[1] has no column here; the date comes before the town.
            file.line(
                fmt("%d;%d;%d;", int(distanceId(distances, e)), int(styleId(e.strokeCode)), id) +
                quoted(genderOf(e)) + ";" + quoted(time) + ";" + quoted(parts[0]) + ";" +
                quoted(parts[3]) + ";" + quoted(parts[2]));
        }
        // What was locked is unlocked before the list is freed, and the free runs for every
        // collected list, even when a lock failed.
        if (texts)
            arrRowTextUnlockTexts(&list);
        if (rows)
            arrRowTextUnlockRows(&list);
        arrRowTextFree(&list);
    }
}

} // namespace

int omegaExportLists(WindowHandle owner, int32_t session, int ansi)
{
    // Stays alive until the function returns, as the writers below read events through it.
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return 0;
    // The wait cursor is switched off again on both ways out, after a cancelled dialog and at the
    // end.
    appWaitCursor(1);
    clubSort(CS_ID);
    char path[kPathSize] = "LstOmega.txt";
    char last[kPathSize] = "";
    pathLastFolder(kFolderKind, last, sizeof last);
    if (!appAskSaveFile(owner, FSK_CSV_EXPORT, path, sizeof path, last[0] ? last : nullptr)) {
        appWaitCursor(0);
        return 0;
    }
    pathRememberFolder(kFolderKind, path, 1);
    // Only the folder of the chosen path is used; the lists have fixed names. The separator is
    // kept for joining, and a path without one leaves the folder empty.
    std::string folder = path;
    const size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);

    // Collects the distinct distances of all sessions, the first 40 in event order, and sorts them
    // afterwards. Pairs sort by legs and then length, so single distances come before relays: 50
    // m, 100 m and 4 x 50 m get the ids 0, 1 and 2. The vector must not change after this, because
    // the position is the id.
    std::vector<Distance> distances;
    for (const EventRow& e : events)
        if (distances.size() < kMaxDistances &&
            std::find(distances.begin(), distances.end(), distanceOf(e)) == distances.end())
            distances.push_back(distanceOf(e));
    std::sort(distances.begin(), distances.end());

    const int mode = ansi ? 0 : 1;
    // Opens one list in the folder, lets body fill it and closes it.
    auto write = [&](const char* name, auto body) {
        TimFile file;
        if (!file.open(folder + name, mode))
            return; // reported; the other lists are written all the same
        body(file);
        (void)file.close();
    };
    write("LstCat.txt", [](TimFile& f) {
        f.line("\"Category\";\"AbrevCat\"");
        f.line("\"Männer\";\"M\"");
        f.line("\"Frauen\";\"W\"");
        f.line("\"Mixed\";\"X\"");
    });
    write("LstStyle.txt", [](TimFile& f) { writeStyles(f); });
    write("LstLong.txt", [&](TimFile& f) {
        f.line("\"idLength\";\"Longueur\";\"Mlongueur\";\"Relais\"");
        for (size_t i = 0; i < distances.size(); ++i) {
            const auto [legs, length] = distances[i];
            const std::string text =
                legs > 1 ? fmt("%dx%d m", int(legs), int(length)) : fmt("%d m", int(length));
            // The third column is the total length: 4 x 100 m gives "4x100 m";400;4 after its id.
            f.line(fmt("%d;", int(i)) + quoted(text) +
                   fmt(";%d;%d", int(legs * length), int(legs)));
        }
    });
    write("LstRace.txt", [&](TimFile& f) {
        f.line("event;round;nbHeat;idLen;idStyle;abCat;date;time");
        for (int32_t i = 0; i < events.count(); ++i) {
            const EventRow& e = events[i];
            if (!inSession(e, session))
                continue;
            // The time column is no real time but the event's place in the whole list, so the
            // third event has "00:03" whatever session is exported. The date is a fixed filler.
            f.line(fmt("%d;0;%d;%d;%d;", int(e.timingNo), int(e.heatCount),
                       int(distanceId(distances, e)), int(styleId(e.strokeCode))) +
                   quoted(genderOf(e)) + ";\"00/00/00\";" + quoted(fmt("00:%02d", int(i + 1))) +
                   ";");
        }
    });
    write("LstConc.txt", [](TimFile& f) { writePersons(f); });
    write("LstStart.txt", [&](TimFile& f) { writeStarts(f, events, session); });
    write("LstRec.txt", [&](TimFile& f) { writeRecords(f, events, session, distances); });
    appWaitCursor(0);
    // Tells that the export ran, not that each file could be written.
    return 1;
}
