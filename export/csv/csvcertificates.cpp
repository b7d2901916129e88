// The record and certificate data files over the protocol tables, the relay
// swimmers taken from the split tables.
#include "export/csv/csvcertificates.h"

#include "base/mem/arrays.h"
#include "base/seams/filedialog.h"
#include "base/text/text.h"
#include "base/appstate.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/recordtexts.h"
#include "db/meetsettings.h"
#include "engine/records/reclookup.h"
#include "export/csv/csvfile.h"
#include "export/csv/csvline.h"
#include "export/resulttexts.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Writes two kinds of result file from the protocol rows: one line per record type set, and one
// line per result with a certificate. Both exports walk the event list, let expProtocolPicks
// filter an event's results, and open the file only when the first event with matching results
// turns up, so no save dialog appears when there is nothing to write. Column headings go out right
// after opening, and the order of the AddField calls must match them. An ExportRun object brackets
// each run, because the club, person and age-group lookups depend on what it sorts and loads.
constexpr int kTextNoProtocol = 20106; // "Die Protokolldatei zu WK '%s' existiert nicht. ..."
constexpr int kTextExporting = 21005;  // "Exportiere Daten für WK >> %s <<"

// Kind 1 ';', 2 ',', any other TAB.
int separatorKind(int kind)
{
    return kind == CSV_KIND_SEMICOLON || kind == CSV_KIND_COMMA ? kind : CSV_KIND_TAB;
}

std::string ageGroupName(int32_t ageGroup)
{
    char text[256] = "";
    qryAgeGroupName(ageGroup, 0, text, sizeof text);
    strTrim(text);
    return text;
}

std::string baseText(int id)
{
    // Stays empty if the lookup writes nothing; the buffer limits the text to 95 characters.
    char text[96] = "";
    meetGetBase(-1, id, text, sizeof text, nullptr, nullptr, nullptr);
    return text;
}

std::string trimmed(std::string s)
{
    // Only trailing blanks go; leading ones stay.
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    return s;
}

// Sorts the caches and loads the age-group names for the run of an export,
// and undoes what a run leaves behind however it ends.
class ExportRun {
  public:
    // Created after the early returns of both exports, so a call that has nothing to do neither
    // sorts the caches nor shows the wait cursor.
    ExportRun()
    {
        appWaitCursor(1);
        clubSort(CS_ID);
        personSort(1);
        qryLoadAgeGroups(1);
    }
    // Runs on each way out of an export, including the break after a failed open, so the age-group
    // names are released and the cursor is restored.
    ~ExportRun()
    {
        qryLoadAgeGroups(0);
        appWaitCursor(0);
    }
    // A copy would release the age-group names and reset the cursor a second time.
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;
};

// The athlete columns of the record file for one person: name, year, age
// class, gender, registration number, DBS and IPC ids, and the sport class
// for the stroke and leg.
void addAthlete(CCsvLine& line, int32_t person, char stroke, int leg)
{
    // The formats follow the heading group NAME, JG, AK, G, DSVID, DBSID, IPCID; the sport class
    // added below fills DBSSK, the eighth column. Change the order here and in the heading
    // together.
    for (const int format : {1, 14, 20, 17, 31, 22, 34})
        line.AddField(personString(person, format).c_str());
    char sportClass[64] = "";
    personSportClassText(person, stroke, leg, sportClass, sizeof sportClass);
    line.AddField(sportClass);
}

// The record types of the record list a result set, each once, in list
// order: the short names.
std::vector<std::string> recordTypesSet(RowTextArray& list, uint32_t bits)
{
    std::vector<std::string> names;
    const auto* rows = static_cast<const RecordRow*>(arrRowTextLockRows(&list));
    const char* texts = arrRowTextLockTexts(&list);
    // If either lock gives null the loop does not run and the result is empty, so no line is
    // written for these records.
    for (int32_t i = 0; rows && texts && i < list.rowCount; ++i) {
        const uint32_t bit = rows[i].typeBit;
        if (bit == 0 || (bits & bit) == 0)
            continue;
        // Clearing the bit in the local copy makes each type appear once. With bits 5 and rows of
        // typeBit 1, 1, 4, the first row takes 1, the second is skipped because 4 is left, and the
        // third takes 4.
        bits &= ~bit;
        // infoText is an offset into the text block; the name is copied into a string because the
        // block is unlocked before the return.
        names.emplace_back(texts + rows[i].infoText);
    }
    arrRowTextUnlockTexts(&list);
    arrRowTextUnlockRows(&list);
    return names;
}

} // namespace

int expRecordsCsv(WindowHandle /*window*/, const char* format, int kind)
{
    // Any format but "csv", in upper or lower case, ends the call before anything is touched.
    if (format == nullptr || strCompareNoCase(format, "csv", kCompareAll) != 0)
        return 0;
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return 0;
    // The heading has at least four swimmer groups, more if an event has more legs: an event with
    // 8 legs gives NAME1 to NAME8. All events count, not just those with records, because the
    // heading is written before the later events are read.
    int32_t legs = 4;
    for (int32_t i = 0; i < events.count(); ++i)
        legs = std::max<int32_t>(legs, events[i].legs);
    const ExportRun run;
    const std::string pool = baseText(MB_POOL_NAME), town = baseText(MB_POOL_TOWN);
    const std::string title = baseText(MB_TITLE1);
    const int32_t timing = meetGetBaseValue(-1, MB_TIMING, 0);
    // Timing 1 and 3 mark the AZ column, any other value HZ; exactly one of the two is "1" on
    // every line.
    const char* automatic = timing == 1 || timing == 3 ? "1" : "0";
    const char* hand = timing == 1 || timing == 3 ? "0" : "1";

    CCsvLine line('\t', separatorKind(kind));
    CsvFile file;
    for (int32_t i = 0; i < events.count(); ++i) {
        const EventRow& event = events[i];
        // Keeps results that set a record and have both a time and a place.
        const auto kept = expProtocolPicks(event.key, [](const ExpProtocolPick& p) {
            return p.recordBits != 0 && p.time != 0 && p.place > 0;
        });
        // No result list at all is passed over silently here, while expCertificateCsv tells the
        // operator.
        if (!kept)
            continue;
        statusProgressTextFormat(kTextExporting, event.key);
        if (kept->empty())
            continue;
        if (!file.IsOpen()) {
            const std::string path = csvAskFile("Rekorde", FSK_CSV_EXPORT, CSV_FOLDER_EXPORT);
            if (path.empty())
                continue; // the next event with records asks again
            // Unlike a cancelled dialog, a file that cannot be created ends the loop; the function
            // still returns 1.
            if (!file.Open(path, 0))
                break;
            line.Clear();
            line.AddRaw("REKORD\tBAHN25\tBAHN50\tAZ\tHZ\tEVENT\tTOWN\tLOCATION\tWK\tSTRECKE\t"
                        "WERTUNG\tDATUM\tVEREIN\tVEREINID\tLSVNR\tPERSON\tJAHRGANG\tAK\t"
                        "GESCHLECHT\tDSVID\tZEIT\tDBSID\tIPCID\tDBSSK");
            char group[128];
            for (int32_t n = 1; n <= legs; ++n) {
                const int d = static_cast<int>(n);
                // The fixed text and tabs take 36 characters and eight numbers of up to ten digits
                // 80 more, so the group fits the buffer.
                std::snprintf(group, sizeof group,
                              "NAME%d\tJG%d\tAK%d\tG%d\tDSVID%d\tDBSID%d\tIPCID%d\tDBSSK%d", d, d,
                              d, d, d, d, d, d);
                line.AddRaw(group);
            }
            file.WriteLine(line.Text());
        }
        const std::vector<SplitRow> splits =
            event.legs >= 2 ? expEventSplits(i) : std::vector<SplitRow>();
        // Collected once per event and searched for each result; it must be freed at the end of
        // this pass, so a continue or break added in between would leak it.
        RowTextArray records = recCollectForEvent(i, false);
        // Must precede the personString calls for this event's rows, as the reference year is
        // state of the person cache and changes with the session.
        personSetReferenceYear(event.sessionYear);
        const std::string stroke = expEventText(i, 7);
        // A blank stands in when the event has no stroke text, so the first character is never
        // read from an empty string.
        const char strokeLetter = stroke.empty() ? ' ' : stroke[0];
        const std::string distance = trimmed(expEventText(i, 10));
        for (const ExpProtocolPick& r : *kept) {
            std::string time = expTimeText(r.time);
            // The file uses a point as decimal sign, whatever expTimeText delivers.
            std::replace(time.begin(), time.end(), ',', '.');
            // A result that set two record types gives two lines that differ only in the first
            // column.
            for (const std::string& type : recordTypesSet(records, r.recordBits)) {
                line.Clear();
                line.AddField(type.c_str());
                // A course that is neither 25 nor 50 leaves both columns "0".
                line.AddField(appState.courseLength == 25 ? "1" : "0");
                line.AddField(appState.courseLength == 50 ? "1" : "0");
                line.AddField(automatic);
                line.AddField(hand);
                line.AddField(title.c_str());
                line.AddField(town.c_str());
                line.AddField(pool.c_str());
                line.AddField(event.key);
                line.AddField(distance.c_str());
                line.AddField(ageGroupName(r.ageGroup).c_str());
                line.AddField(event.sessionDate);
                for (const int clubFormat : {1, 29})
                    line.AddField(clubString(r.club, clubFormat).c_str());
                // Only the first two characters go into LSVNR; an empty text stays empty.
                line.AddField(clubString(r.club, 18).substr(0, 2).c_str());
                // The person's formats are split in two because ZEIT stands between DSVID and
                // DBSID in the heading.
                for (const int personFormat : {1, 14, 20, 17, 31})
                    line.AddField(personString(r.person, personFormat).c_str());
                line.AddField(time.c_str());
                for (const int personFormat : {22, 34})
                    line.AddField(personString(r.person, personFormat).c_str());
                char sportClass[64] = "";
                personSportClassText(r.person, strokeLetter, 0, sportClass, sizeof sportClass);
                line.AddField(sportClass);
                // The result's own person is asked with leg 0, the relay swimmers with 1, 2, 3 and
                // so on in swimming order.
                int leg = 0;
                for (const int32_t swimmer : expRelaySwimmers(splits, r.result))
                    addAthlete(line, swimmer, strokeLetter, ++leg);
                file.WriteLine(line.Text());
            }
        }
        arrRowTextFree(&records);
    }
    // A file that cannot be put in place is shown by the file itself.
    if (file.IsOpen())
        (void)file.Close();
    return 1;
}

int expCertificateCsv(WindowHandle /*window*/, int kind)
{
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return 0;
    // This first pass finds what the file name and heading need before any result is read: the
    // number of selected events, the index of the last one, and the largest leg count.
    int32_t selected = 0, legs = 0, only = -1;
    for (int32_t i = 0; i < events.count(); ++i) {
        if (!events[i].selected)
            continue;
        ++selected;
        only = i;
        // Only relays raise legs, so a selection of individual events gets no NAME columns.
        if (events[i].legs >= 2 && events[i].legs > legs)
            legs = events[i].legs;
    }
    if (selected == 0)
        return 0;
    const ExportRun run;

    CCsvLine line('\t', separatorKind(kind));
    CsvFile file;
    std::string path;
    long written = 0;          // lines of results
    bool certificates = false; // an event had results with a certificate
    char buffer[256];
    for (int32_t i = 0; i < events.count(); ++i) {
        const EventRow& event = events[i];
        if (!event.selected)
            continue;
        // The certificate mark alone decides; place and time are not checked, unlike in the record
        // export.
        const auto kept = expProtocolPicks(
            event.key, [](const ExpProtocolPick& p) { return p.certificate != 0; });
        if (!kept) {
            msgBoxFormat(MSGF_INFO, kTextNoProtocol, 0, event.key);
            continue;
        }
        statusProgressTextFormat(kTextExporting, event.key);
        if (kept->empty())
            continue;
        // Set before the save dialog, so that cancelling it is not reported at the end as a lack
        // of certificates.
        certificates = true;
        if (!file.IsOpen()) {
            // The key goes into the name only for a single selected event, where only is that
            // event; the other format has no placeholder and the extra argument is ignored.
            std::snprintf(buffer, sizeof buffer, selected == 1 ? "Urkunden-%s.csv" : "Urkunden.csv",
                          events[only].key);
            // path is declared outside the loop because the closing report shows it. Once the file
            // is open it no longer changes.
            path = csvAskFile(buffer, FSK_CERTIFICATES, CSV_FOLDER_CERTIFICATES);
            if (path.empty() || !file.Open(path, 0))
                continue; // the next event with certificates asks again
            line.Clear();
            line.AddRaw("PLATZ\tWERTUNG\tVEREIN\tPERSON\tGESCHLECHT\tSTRECKE\tZEIT");
            for (int32_t leg = 1; leg <= legs; ++leg) {
                std::snprintf(buffer, sizeof buffer, "NAME%d", static_cast<int>(leg));
                line.AddRaw(buffer);
            }
            file.WriteLine(line.Text());
        }
        const std::vector<SplitRow> splits =
            event.legs >= 2 ? expEventSplits(i) : std::vector<SplitRow>();
        const std::string distance = expEventText(i, 10);
        // The letter comes from the event, not from the person, and is made into a string for
        // AddField.
        const char gender[2] = {event.genderLetter, '\0'};
        for (const ExpProtocolPick& r : *kept) {
            line.Clear();
            line.AddInt(r.place);
            line.AddField(ageGroupName(r.ageGroup).c_str());
            line.AddField(clubString(r.club, 1).c_str());
            line.AddField(personString(r.person, 11).c_str());
            line.AddField(gender);
            line.AddField(distance.c_str());
            line.AddField(expTimeText(r.time).c_str());
            // Adds one name per swimmer found; for an individual event splits is empty.
            for (const int32_t swimmer : expRelaySwimmers(splits, r.result))
                line.AddField(personString(swimmer, 11).c_str());
            file.WriteLine(line.Text());
            ++written;
        }
    }
    // What was written and where; without any certificate (no layout, no
    // protocol with certificates) why nothing was.
    if (file.IsOpen()) {
        // The count is reported only after the file is in place; on failure Close has already
        // shown its own message.
        if (file.Close())
            statusSetReport(IDS_CERT_CSV_WRITTEN, written, path.c_str());
    } else if (!certificates) {
        msgBox(MSGF_INFO, IDS_CERT_NO_CERTIFICATES, nullptr);
    }
    return 1;
}
