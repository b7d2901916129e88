// The DSV export commands and the format 5 club entry file. See dsvexport.h.
#include "exchange/dsv/dsvexport.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/mem/movable.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/queries/qrymeet.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "exchange/dsv/dsvresults.h"
#include "exchange/dsv/dsvwrite.h"
#include "resources/string_ids.h"
#include "resources/string_names.h"

#include <algorithm>
#include <map>
#include <set>
#include <vector>

namespace {

enum : int {
    IDS_FILE_NOT_WRITTEN = IDS_23552, // "Die Datei '%s' kann nicht geschrieben werden"
    // The key under which the last folder is remembered. Result lists, definition lists, the
    // format 5 entry file and the closing report share it, so a folder chosen in one export is the
    // starting point of the next.
    kDsvFolderKind = 1,
};

// The list object lives only for this call, so it is gone again before a caller opens a dialog or
// starts writing.
bool hasEvents()
{
    const EvlLocked list;
    return list.count() > 0;
}

// Only offers the dialog: the data is not checked again afterwards, and the export goes on even if
// it is still incomplete. Without an installed dialog the meet data is not even read.
void checkMeetData(const DsvExportShell& shell)
{
    if (shell.contactDialog != nullptr && dsvMeetDataMissing() != 0)
        shell.contactDialog(shell.owner);
}

void reportNotWritten(const std::string& path)
{
    msgBoxFormat(MSGF_ERROR, IDS_FILE_NOT_WRITTEN, 0, path.c_str());
}

// The clubs of the club selection in list order; empty without one.
std::vector<int32_t> selectedClubs()
{
    // The selection is a block of 32-bit numbers: v[0] is the index after the last club, v[1] the
    // index of the first, and the club IDs start at index 2. With {5, 2, 11, 12, 13} the result is
    // 11, 12, 13.
    std::vector<int32_t> clubs;
    if (appState.clubSelection == nullptr)
        return clubs;
    const auto* v = static_cast<const int32_t*>(memLock(appState.clubSelection));
    if (v != nullptr) {
        const int32_t end = v[0];
        // The block size in numbers, 4 bytes each. It bounds the loop in addition to v[0], so an
        // end index larger than the block does not lead to reads behind it.
        const int32_t blockCount = static_cast<int32_t>(memSize(appState.clubSelection) / 4);
        // The lower limit of 2 keeps the two header numbers from being taken for club IDs if v[1]
        // is smaller.
        for (int32_t i = std::max(v[1], 2); i < end && i < blockCount; ++i)
            clubs.push_back(v[i]);
        // Only a successful lock is undone; the IDs are already copied, so the result does not
        // depend on the block staying in place.
        memUnlock(appState.clubSelection);
    }
    return clubs;
}

std::string text(int slot, int32_t n, int field)
{
    char buffer[256];
    dbReadText(slot, n, field, buffer, sizeof buffer);
    return strBlankTrimmed(buffer);
}

// A free text as a value of the format 5 entry file: a ";" would end the
// value and a word before a ":" would read as a keyword.
std::string entryValue(std::string value)
{
    // Works on the function's own copy, in place. The string's size is not adjusted afterwards, so
    // this relies on characters being exchanged one for one and not removed.
    dsvSanitizeValue(value.data());
    return value;
}

// The next counter character after c ('1' to '9', then 'A' and on).
char nextCounter(char c)
{
    // The sequence is 0, '1' to '9', 'A' to 'Z', which makes 35 characters, the number of tries in
    // dsvClubResultNames.
    return c == 0 ? '1' : c == '9' ? 'A' : static_cast<char>(c + 1);
}

// The shell's side, installed once at start.
void (*g_contactDialog)(WindowHandle owner) = nullptr;

} // namespace

void dsvInstallShell(const DsvExportShell& shell)
{
    // Only the dialog is kept. The owner window in shell is ignored, because dsvShell fills it
    // from the current main window on each call.
    g_contactDialog = shell.contactDialog;
}

DsvExportShell dsvShell()
{
    DsvExportShell shell;
    shell.owner = appState.mainWindow;
    shell.contactDialog = g_contactDialog;
    return shell;
}

// A value counts as missing when its read fails or when it holds nothing but blanks.
int dsvMeetDataMissing()
{
    char contact[96], city[96];
    // A nonzero result means the read failed. The test stands before the trimming so that the
    // uninitialised buffer is not looked at in that case.
    const bool noContact =
        meetGetBase(-1, MB_CONTACT_NAME, contact, sizeof contact, nullptr, nullptr, nullptr) != 0 ||
        strBlankTrimmed(contact).empty();
    const bool noCity =
        meetGetBase(-1, MB_MEET_CITY, city, sizeof city, nullptr, nullptr, nullptr) != 0 ||
        strBlankTrimmed(city).empty();
    return noContact || noCity ? 1 : 0;
}

std::string dsvChooseFolder()
{
    char start[300], chosen[300];
    pathLastFolder(kDsvFolderKind, start, sizeof start);
    // A cancelled dialog and an empty choice both give "", which the callers take as the wish to
    // stop.
    if (fileDialogChooseFolder(start, chosen, sizeof chosen) != 1 || chosen[0] == '\0')
        return "";
    pathRememberFolder(kDsvFolderKind, chosen, 0);
    std::string folder = chosen;
    // The callers append the file name directly, so "C:\Meet" becomes "C:\Meet\". The choice is
    // known not to be empty here, which back() requires.
    if (folder.back() != '\\' && folder.back() != '/')
        folder += '\\';
    return folder;
}

// Takes the folder from the remembered one and not from an argument, so it belongs directly after
// the export that chose the folder. A count of 0 covers a cancelled dialog as well as a failed
// write.
void dsvReportWritten(int32_t written, int textId)
{
    char folder[300] = "";
    if (written <= 0 || pathLastFolder(kDsvFolderKind, folder, sizeof folder) == 0 ||
        folder[0] == 0) {
        statusSetReport(IDS_DSV_NOTHING_WRITTEN);
        return;
    }
    // The text behind textId has to take the count as a long first and the folder second.
    statusSetReport(textId, static_cast<long>(written), folder);
}

int32_t dsvExportEventResults(const DsvExportShell& shell, int32_t version, int32_t idKind,
                              int allEvents)
{
    // Tested before any dialog, so the user is not asked for data or a folder when nothing can be
    // written.
    if (version < 6 || !hasEvents())
        return 0;
    checkMeetData(shell);
    const std::string folder = dsvChooseFolder();
    if (folder.empty())
        return 0;
    char name[64];
    // The last argument is the club; 0 stands for the list of the whole meet, here and in the
    // write call below. The 1 selects the result list name, where the definition list passes 0.
    qryDsv7FileName(name, 1, version, 0);
    const std::string path = folder + name;
    const int32_t lines = dsv7WriteResultList(path.c_str(), 0, idKind, version, allEvents);
    // A negative count means the file could not be written. It is reported here and turned into 0,
    // so callers see no negative numbers.
    if (lines < 0) {
        reportNotWritten(path);
        return 0;
    }
    return lines;
}

// Gives one name per club in the order of the clubs; dsvExportClubResults pairs the two lists by
// index, so no club may be skipped here.
std::vector<std::string> dsvClubResultNames(const std::vector<int32_t>& clubs, int32_t version)
{
    std::vector<std::string> names;
    std::set<std::string> taken;
    for (int32_t club : clubs) {
        char buffer[64];
        qryDsv7FileName(buffer, 1, version, club);
        std::string name = buffer;
        // Two clubs whose names agree in their first 16 characters: the later
        // one gets a counter before "-Pr" (in place of the last character of a
        // name that has the full length).
        const std::string base = name;
        char counter = 0;
        for (int tries = 0; tries < 35 && taken.count(name) != 0; ++tries) {
            // The last "-Pr" is the one that counts, as a club's name may contain the same
            // letters. Without it, or with nothing before it, there is no place for a counter and
            // the name stays as it is.
            const size_t at = base.rfind("-Pr");
            if (at == std::string::npos || at == 0)
                break;
            counter = nextCounter(counter);
            // Each try starts again from the unchanged name, so the counters replace one another:
            // "X1-Pr", then "X2-Pr", not "X12-Pr".
            name = base;
            // A name of 44 or more characters keeps its length by giving up the character before
            // "-Pr"; a shorter one grows by one.
            if (base.size() >= 44)
                name[at - 1] = counter;
            else
                name.insert(at, 1, counter);
        }
        // The final name is entered, not the base, so a third club with the same base is also
        // tested against the name with the counter.
        taken.insert(name);
        names.push_back(name);
    }
    return names;
}

// Returns the number of files, unlike the single-list exports, which return lines.
int32_t dsvExportClubResults(const DsvExportShell& shell, int32_t version, int32_t idKind,
                             int allEvents)
{
    if (version < 6)
        return 0;
    checkMeetData(shell);
    const std::string folder = dsvChooseFolder();
    if (folder.empty())
        return 0;
    appWaitCursor(1);
    const std::vector<int32_t> clubs = selectedClubs();
    const std::vector<std::string> names = dsvClubResultNames(clubs, version);
    int32_t files = 0;
    // Each list replaces only the file of its own name: the lists of other
    // clubs and meets in the folder stay.
    for (size_t i = 0; i < clubs.size(); ++i) {
        const std::string path = folder + names[i];
        const int32_t lines =
            dsv7WriteResultList(path.c_str(), clubs[i], idKind, version, allEvents);
        // One failed file does not end the export; the remaining clubs are still written. A list
        // of 0 lines is not counted as a file either.
        if (lines < 0)
            reportNotWritten(path);
        files += lines > 0 ? 1 : 0;
    }
    // No return may be placed between the two cursor calls, or the wait cursor would stay on.
    appWaitCursor(0);
    return files;
}

int32_t dsvExportDefinitionList(const DsvExportShell& shell, int32_t version, int allEvents)
{
    if (version < 6)
        return 0;
    // The meet data comes before the event check here, so the contact dialog can appear even for a
    // meet without events; dsvExportEventResults has the order reversed.
    checkMeetData(shell);
    if (!hasEvents())
        return 0;
    const std::string folder = dsvChooseFolder();
    if (folder.empty())
        return 0;
    char name[64];
    qryDsv7FileName(name, 0, version, 0);
    const std::string path = folder + name;
    const int32_t lines = dsv7WriteDefinitionList(path.c_str(), version, allEvents);
    if (lines < 0) {
        reportNotWritten(path);
        return 0;
    }
    return lines;
}

// --- format 5 -----------------------------------------------------------------------------

std::string dsvClubEntriesText(const std::vector<int32_t>& clubs)
{
    // The text is built in memory as a whole. Entries and persons are first collected into maps,
    // each table being read once, and the club loop then only looks them up.
    std::string out = "(* " + std::string(kDsvProductName) + " " + kDsvProductVersion +
                      ", Kelvara, <" + dsvProductWebPage() + "> *)\r\n";
    out += "VEREINSMELDELISTE:\r\n";
    out += "FORMAT: 5;\r\n";
    // The results of the reads are not checked; the buffers start empty so that a failed read
    // yields an empty title or the substitute text for the city.
    char title[96] = "", city[96] = "";
    meetGetBase(-1, MB_TITLE1, title, sizeof title, nullptr, nullptr, nullptr);
    meetGetBase(-1, MB_MEET_CITY, city, sizeof city, nullptr, nullptr, nullptr);
    const std::string cityText = strBlankTrimmed(city);
    out += "VERANSTALTUNG: " + entryValue(strBlankTrimmed(title)) + "; " +
           (cityText.empty() ? "Ort nicht eingegeben" : entryValue(cityText)) + "; \r\n";
    const int32_t sessions = dsvSessionCount();
    for (int32_t n = 1; n <= sessions; ++n) {
        char date[kQrySessionDateSize], admission[kQrySessionTimeSize], warmUp[kQrySessionTimeSize],
            judges[kQrySessionTimeSize], start[kQrySessionTimeSize];
        qrySessionTimes(-1, n, date, admission, warmUp, judges, start);
        // Only number, date and start are values of the line. Admission, warm-up and judges'
        // meeting are added as a comment, where the start is repeated.
        out += strPrintf("ABSCHNITT:%d;%s;%s; (* %5s;%5s;%5s;%5s *)\r\n", n, date, start, admission,
                         warmUp, judges, start);
    }
    // Holds each event of the list, individual ones too; only a value above 1 marks a relay.
    std::map<std::string, int32_t> relayEvents; // event key -> legs
    {
        // The inner block ends the life of the event list before the database tables are opened.
        const EvlLocked list;
        for (int32_t i = 0; i < list.count(); ++i) {
            char line[96];
            evlEventText(i, 33, line, sizeof line);
            out += std::string(line) + "\r\n";
            relayEvents[list[i].key] = list[i].legs;
        }
    }

    // The entries of each person, in record order.
    std::map<int32_t, std::vector<std::pair<std::string, int32_t>>> entries;
    // If the table cannot be opened the map stays empty and the text is still built, with persons
    // but without their starts. Record numbers begin at 1.
    if (DbSlotGuard s(TBL_WKMELD, DB_OPEN_ONLY, 0, nullptr); s >= 0) {
        for (int32_t n = 1; n <= dbRecordCount(s); ++n)
            entries[dbGetNumber(s, n, MEL_PERSON)].emplace_back(text(s, n, MEL_EVENT),
                                                                dbGetNumber(s, n, MEL_TIME));
        s.close();
    }
    // A copy of the fields needed later, so that the person table can be closed before the club
    // table is opened.
    struct Person {
        int32_t id;
        std::string last, first, gender, nation;
        int32_t number, year;
    };
    std::map<int32_t, std::vector<Person>> persons; // by club, in record order
    if (DbSlotGuard s(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr); s >= 0) {
        for (int32_t n = 1; n <= dbRecordCount(s); ++n)
            persons[dbGetNumber(s, n, PER_CLUB)].push_back(
                {dbGetNumber(s, n, PER_ID), text(s, n, PER_LAST_NAME), text(s, n, PER_FIRST_NAME),
                 text(s, n, PER_GENDER), text(s, n, PER_NATION), dbGetNumber(s, n, PER_NUMBER),
                 dbGetNumber(s, n, PER_BIRTH_YEAR)});
        s.close();
    }
    // The set only decides which clubs are included. They are written in the order of the club
    // table, not of the selection, and a club selected twice appears once.
    const std::set<int32_t> chosen(clubs.begin(), clubs.end());
    bool firstClub = true;
    if (DbSlotGuard s(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr); s >= 0) {
        for (int32_t n = 1; n <= dbRecordCount(s); ++n) {
            const int32_t club = dbGetNumber(s, n, VER_ID);
            if (chosen.count(club) == 0)
                continue;
            // A club's last line is left without a line end, so the first CR LF finishes it and
            // the second makes a blank line.
            if (!firstClub)
                out += "\r\n\r\n";
            firstClub = false;
            // The line needs at least four values in this order: name, club number, regional
            // association, nation. Only the name goes through entryValue.
            const std::vector<std::string> values = dsvClubValues(club);
            out += "VEREIN: " + entryValue(values[0]) + "; VNKENNZAHL: " + values[1] +
                   "; LSV:" + values[2] + "; NATION:" + values[3] + ";";
            out += "ANSPRECHPARTNER:";
            // The order of this list is the order of the values in the line. An empty field still
            // writes its semicolon, which keeps the later ones in place.
            for (int field : {VER_CONTACT, VER_ADDRESS, VER_POSTCODE, VER_ADDRESS_TOWN, VER_NATION,
                              VER_PHONE, VER_FAX, VER_EMAIL})
                out += entryValue(text(s, n, field)) + "; ";
            for (const Person& p : persons[club]) {
                out += "\r\n";
                const auto& own = entries[p.id];
                // Relay teams are kept in the person table too and are recognised by the event of
                // their first entry. The count test comes first because the index operator would
                // add an unknown event to the map. A record without entries is written as a
                // person.
                const bool relay = !own.empty() && relayEvents.count(own.front().first) != 0 &&
                                   relayEvents[own.front().first] > 1;
                if (relay) {
                    out += "STMELDUNG: " + personString(p.id, 28) + ";";
                    // The year field holds either a birth year or an age class: 2008 gives
                    // "JG:2008;", 100 gives "AK:100;", and 0 or less leaves the value empty.
                    if (p.year > 1800)
                        out += strPrintf("JG:%ld;", static_cast<long>(p.year));
                    else if (p.year >= 1)
                        out += strPrintf("AK:%ld;", static_cast<long>(p.year));
                    else
                        out += ";";
                } else {
                    // With number 12, gender W, year 2008 and nation GER the line ends in
                    // ";12;W;2008;;;GER;;;": two empty values follow the year and two follow the
                    // nation.
                    out += "PNMELDUNG: " + entryValue(p.last) + ", " + entryValue(p.first) + ";" +
                           strPrintf("%ld", static_cast<long>(p.number)) + ";" + p.gender + ";" +
                           strPrintf("%ld", static_cast<long>(p.year)) + ";;" + ";" + p.nation +
                           ";" + ";" + ";";
                }
                // All entries of a swimmer or relay share one STARTS line as pairs of event and
                // time; without entries the keyword is not written.
                for (size_t e = 0; e < own.size(); ++e) {
                    if (e == 0)
                        out += "\r\nSTARTS: ";
                    char time[kSwimTimeTextSize];
                    swimTimeToText(99, time, own[e].second, 1);
                    out += own[e].first + "; " + strBlankTrimmed(time) + "; ";
                }
            }
        }
        s.close();
    }
    // The leading CR LF finishes the last line written above, which has no line end of its own.
    out += "\r\nDATEIENDE\r\n";
    return out;
}

int dsvExportClubEntries(const DsvExportShell& shell, int)
{
    const std::vector<int32_t> clubs = selectedClubs();
    if (clubs.empty())
        return 0;
    // The path goes in as the suggested file name and comes back as the chosen file, hence the
    // large buffer for a short name.
    char folder[300], path[300] = "dsv_meldung.txt";
    pathLastFolder(kDsvFolderKind, folder, sizeof folder);
    if (appAskSaveFile(shell.owner, FSK_DSV_ENTRIES, path, sizeof path, folder) != 1)
        return 0;
    // Here the full file path is passed, with 1 as the last argument; dsvChooseFolder passes a
    // bare folder with 0.
    pathRememberFolder(kDsvFolderKind, path, 1);
    const std::string content = dsvClubEntriesText(clubs);
    // Written beside the target under another name and moved over it only when complete, so an
    // existing file is not lost to a half-written one.
    const std::string temporary = std::string(path) + ".new";
    const int file = fileOpenOrCreate(temporary.c_str(), kFileCreate);
    bool written = file >= 0;
    if (written) {
        // A short write counts as a failure just like an error result.
        written = fileWrite(file, content.data(), static_cast<int32_t>(content.size())) ==
                  static_cast<int32_t>(content.size());
        // The close stands first in the condition so that it also runs after a failed write;
        // otherwise the file would stay open and could hinder the deletion below. A failed close
        // counts as not written.
        written = fileClose(file) == 0 && written;
        written = written && fileMove(temporary.c_str(), path, nullptr) == 1;
        // Also reached when the move itself failed, so no working file is meant to remain in the
        // folder.
        if (!written)
            (void)fileDelete(temporary.c_str()); // the working file: the target is untouched
    }
    statusSetText(0);
    if (!written) {
        reportNotWritten(path);
        return 0;
    }
    return 1;
}
