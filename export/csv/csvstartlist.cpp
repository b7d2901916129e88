// The start list as CSV: "Meldeergebnis.csv", one line per occupied lane of
// every heat, in event-list order and result-table order.
#include "export/csv/csvexports.h"

#include "base/appstate.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/text/swimtime.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/tablefields.h"
#include "export/csv/csvfile.h"
#include "export/csv/csvline.h"

#include <string>

namespace {

// Eleven columns, in the order in which addLine adds its fields; a change to one needs the same
// change to the other. The ';' is the template separator, which AddRaw replaces with the chosen
// one.
constexpr const char* kStartListHeader =
    "Abschnitt;Wettkampf;Strecke;Lauf;Bahn;Verein;NameNr;Name;Vorname;Jg;Meldezeit";

struct LaneValues {
    int32_t heat = 0, lane = 0, club = 0, person = 0, entry = 0;
};

// Index must be the position of event in the event list, because the distance text is looked up by
// index and the other event fields come from the row.
void addLine(CCsvLine& line, const EventRow& event, int32_t index, const LaneValues& r)
{
    char text[256];
    line.Clear();
    line.AddInt(event.session);
    line.AddField(event.key);
    evlEventText(index, 11, text, sizeof text);
    line.AddField(text);
    line.AddInt(r.heat);
    line.AddInt(r.lane);
    clubText(r.club, 1, text, sizeof text);
    line.AddField(text);
    line.AddInt(r.person);
    personText(r.person, 7, text, sizeof text);
    line.AddField(text);
    personText(r.person, 10, text, sizeof text);
    line.AddField(text);
    personText(r.person, 14, text, sizeof text);
    line.AddField(text);
    // The buffer still holds the previous person text. Clearing it makes a missing entry time an
    // empty field.
    text[0] = '\0';
    if (r.entry > 0)
        swimTimeToText(appState.openWater ? 11 : 10, text, r.entry, 1);
    line.AddField(text);
}

} // namespace

// Returns 0 without events or after a cancelled dialog. A file that cannot be created gives 1, as
// CsvFile::Open has already shown the error.
int expStartListCsv(int32_t session, int ansi, int kind)
{
    EvlLocked events;
    if (!events.ok() || events.count() == 0)
        return 0;
    // Every exit from here on has to switch the wait cursor off again.
    appWaitCursor(1);
    clubSort(CS_ID);
    personSort(1);
    const std::string path = csvAskFile("Meldeergebnis.csv", FSK_CSV_EXPORT, CSV_FOLDER_EXPORT);
    if (path.empty()) {
        appWaitCursor(0);
        return 0;
    }
    CsvFile file;
    // Mode 0 writes the text unchanged, mode 1 in the OEM code page.
    if (!file.Open(path, ansi == 1 ? 0 : 1)) {
        appWaitCursor(0);
        return 1;
    }
    CCsvLine line(';', kind);
    line.AddRaw(kStartListHeader);
    file.WriteLine(line.Text());
    for (int32_t i = 0; i < events.count(); ++i) {
        const EventRow& event = events[i];
        // A session of 0 or below exports all sessions.
        if (session > 0 && event.session != session)
            continue;
        DbSlotGuard slot(TBL_WR, 0, 0, event.key);
        if (slot < 0)
            continue;
        const int32_t n = dbRecordCount(slot);
        for (int32_t record = 1; record <= n; ++record) {
            // Fresh zeros for each record keep values of the previous lane out of this one.
            LaneValues r;
            dbReadNumber(slot, record, RES_HEAT, &r.heat);
            dbReadNumber(slot, record, RES_LANE, &r.lane);
            dbReadNumber(slot, record, RES_PERSON, &r.person);
            // Only lanes with a person and with heat and lane numbers from 1 to 999 are listed.
            // Club and entry time are read after this test, so skipped records cost no further
            // reads.
            if (r.lane < 1 || r.lane > 999 || r.heat < 1 || r.heat > 999 || r.person <= 0)
                continue;
            dbReadNumber(slot, record, RES_CLUB, &r.club);
            dbReadNumber(slot, record, RES_ENTRY_TIME, &r.entry);
            addLine(line, event, i, r);
            file.WriteLine(line.Text());
        }
    }
    // A file that cannot be put in place is shown by the file itself.
    (void)file.Close();
    appWaitCursor(0);
    return 1;
}
