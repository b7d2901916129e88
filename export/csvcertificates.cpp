// The certificate data file over the protocol tables of the selected
// events, the relay swimmers taken from the split tables.
#include "export/csvcertificates.h"

#include "base/mem/arrays.h"
#include "base/seams/filedialog.h"
#include "base/text/swimtime.h"
#include "base/appstate.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "export/csvfile.h"
#include "export/csvline.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int kTextNoProtocol = 20106; // "Die Protokolldatei zu WK '%s' existiert nicht. ..."
constexpr int kTextExporting = 21005;  // "Exportiere Daten für WK >> %s <<"

// The values are copied out so that the protocol table can be closed before the split times are
// fetched and the lines written.
struct CertificateRow {
    int32_t result = 0, club = 0, person = 0, ageGroup = 0, time = 0, place = 0;
};

// Kind 1 ';', 2 ',', any other TAB.
int separatorKind(int kind)
{
    // Custom kind 0 also becomes TAB here, which is the template separator of this export.
    return kind == CSV_KIND_SEMICOLON || kind == CSV_KIND_COMMA ? kind : CSV_KIND_TAB;
}

// Adapts clubText and personText, which fill a caller's buffer, to a returned string. Callers use
// c_str() within the same expression, while the temporary still exists.
std::string text(int (*format)(int32_t, int, char*, int), int32_t id, int variant)
{
    char buffer[256] = "";
    (void)format(id, variant, buffer, sizeof buffer);
    return buffer;
}

} // namespace

int expCertificateCsv(WindowHandle /*window*/, int kind)
{
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return 0;
    // This pass settles the file name and header before any table is read. Selected events with 1,
    // 4 and 8 legs give legs 8 and so the columns NAME1 to NAME8; without relays legs stays 0 and
    // there are none. The variable only holds the last selected index and matters just when one
    // event is selected.
    int32_t selected = 0, legs = 0, only = -1;
    for (int32_t i = 0; i < events.count(); ++i) {
        if (!events[i].selected)
            continue;
        ++selected;
        only = i;
        if (events[i].legs >= 2 && events[i].legs > legs)
            legs = events[i].legs;
    }
    if (selected == 0)
        return 0;
    appWaitCursor(1);
    (void)clubSort(CS_ID);
    (void)personSort(1);
    (void)qryLoadAgeGroups(1);

    CCsvLine line('\t', separatorKind(kind));
    CsvFile file;
    // The file is asked for at the first event that has marked results, so a selection without any
    // brings up no dialog.
    bool opened = false;
    char buffer[256];
    for (int32_t i = 0; i < events.count(); ++i) {
        const EventRow& event = events[i];
        if (!event.selected)
            continue;
        const int slot = dbOpenTable(TBL_WP, 0, 0, event.key);
        if (slot < 0) {
            (void)msgBoxFormat(MSGF_INFO, kTextNoProtocol, 0, event.key);
            continue;
        }
        statusProgressTextFormat(kTextExporting, event.key);
        std::vector<CertificateRow> kept;
        const int32_t n = dbRecordCount(slot);
        for (int32_t record = 1; record <= n; ++record) {
            // A mark of 0 means no certificate for this result.
            if (dbGetNumber(slot, record, PRO_CERTIFICATE) == 0)
                continue;
            CertificateRow r;
            r.result = dbGetNumber(slot, record, PRO_RES);
            r.club = dbGetNumber(slot, record, PRO_CLUB);
            r.person = dbGetNumber(slot, record, PRO_PERSON);
            r.ageGroup = dbGetNumber(slot, record, PRO_AGE_GROUP);
            r.time = dbGetNumber(slot, record, PRO_TIME);
            // Only the low 16 bits are taken as the place: a stored 65539 gives 3.
            r.place = dbGetNumber(slot, record, PRO_PLACE) & 0xFFFF;
            kept.push_back(r);
        }
        (void)dbCloseTable(slot);
        if (kept.empty())
            continue;
        if (!opened) {
            // The key is used only by the first format; the second ignores the extra argument. At
            // least one event is selected here, so the index is valid.
            std::snprintf(buffer, sizeof buffer, selected == 1 ? "Urkunden-%s.csv" : "Urkunden.csv",
                          events[only].key);
            const std::string path = csvAskFile(buffer, FSK_CERTIFICATES, CSV_FOLDER_CERTIFICATES);
            if (path.empty() || !file.Open(path, 0))
                continue; // the next event with certificates asks again
            opened = true;
            // The header is written once and has to match the field order of the lines below. Its
            // TABs are turned into the chosen separator by AddRaw.
            line.Clear();
            (void)line.AddRaw("PLATZ\tWERTUNG\tVEREIN\tPERSON\tGESCHLECHT\tSTRECKE\tZEIT");
            for (int32_t leg = 1; leg <= legs; ++leg) {
                std::snprintf(buffer, sizeof buffer, "NAME%d", static_cast<int>(leg));
                (void)line.AddRaw(buffer);
            }
            file.WriteLine(line.Text());
        }
        // For an event with fewer than two legs the array stays empty, so splitRows is null and no
        // names are added.
        HandleArray splits{};
        if (event.legs >= 2)
            splits = qryEventSplitTimes(i, 0);
        const SplitRow* splitRows = splits.count > 0 ? arrLockAs<SplitRow>(&splits) : nullptr;
        char distance[256] = "";
        (void)evlEventText(i, 10, distance, sizeof distance);
        // AddField needs a terminated string, so the single letter gets its own zero.
        const char gender[2] = {event.genderLetter, '\0'};
        for (const CertificateRow& r : kept) {
            line.Clear();
            (void)line.AddInt(r.place);
            (void)qryAgeGroupName(r.ageGroup, 0, buffer, sizeof buffer);
            (void)line.AddField(buffer);
            (void)line.AddField(text(clubText, r.club, 1).c_str());
            (void)line.AddField(text(personText, r.person, 11).c_str());
            (void)line.AddField(gender);
            (void)line.AddField(distance);
            char time[kSwimTimeTextSize] = "";
            swimTimeToText(appState.openWater ? 11 : 10, time, r.time, 1);
            (void)line.AddField(time);
            // Adds one name for each split row of this result that has a swimmer, in the order of
            // the split rows. The line is not padded, so a shorter relay ends before the last NAME
            // column.
            for (int32_t s = 0; splitRows && s < splits.count; ++s)
                if (splitRows[s].RzwRes == r.result && splitRows[s].RzwPer > 0)
                    (void)line.AddField(text(personText, splitRows[s].RzwPer, 11).c_str());
            file.WriteLine(line.Text());
        }
        // The lock is released before the array is freed, since splitRows points into it.
        if (splitRows)
            arrUnlock(&splits);
        arrFree(&splits);
    }
    // Close reports its own failure, so the result stays 1. Without marked results no file was
    // opened and there is nothing to close.
    if (opened)
        (void)file.Close();
    (void)qryLoadAgeGroups(0);
    appWaitCursor(0);
    return 1;
}
