// The portable steps of the timing commands on the Colorado console: the
// connection with its message, the fetch of a heat by event and heat, and
// the taking of the race in the client's buffer into the heat record. The
// Win32 entry timColoradoCommand (timing/colorado/colorado_win.h) runs them; the
// messages go through the UI services.
#pragma once

#include "base/mem/handles.h"

#include <string>
#include <vector>

class CColoradoClient;
struct TimingDialogState;

// Messages of the Colorado commands.
enum : int {
    IDS_COLO_NOT_REACHED = 20140, // "... kann nicht angesprochen werden ..."
    IDS_COLO_NOT_FOUND = 20122,   // "Die Daten zu diesem Lauf ... nicht gefunden"
    IDS_COLO_SILENT = 20141,
    IDS_COLO_SHORT = 20142,
    IDS_COLO_CHECKSUM = 20143,
    IDS_COLO_OTHER_RACE = 20144,
    IDS_COLO_NOISE = 20145,
    IDS_COLO_LATE = 20146,
    IDS_COLO_LATE_EARLIER = 20147,
    IDS_COLO_SLOW = 20111, // "Dieser Vorgang kann einige Minuten dauern ..."
    IDS_COLO_TEST_OK = 20138,
    IDS_COLO_TEST_FAILED = 20139,
};

// The message of a request that was not accepted (CColoradoClient::
// LastError): the heat's absence, or the fault of the line.
int coloErrorText(int error);

// Gets the client (created without the port scan), selects the state's
// port and opens it with the state's log flag; a failure shows
// IDS_COLO_NOT_REACHED and leaves the port closed (the requests then fail
// on the closed port without a message of their own). The client, never
// null.
CColoradoClient* coloConnect(TimingDialogState* state, WindowHandle owner);

// Asks the console for the heat of the state's record and takes it (1);
// a heat not accepted shows its message and leaves the record as it was
// (0).
int coloFetchHeat(CColoradoClient* client, TimingDialogState* state, WindowHandle owner);

// Fills the record's times matrix and backup block from the race in the
// client's buffer (minimum time 0.1 s in a 25 m pool, else 0.19 s) and
// sets the lane selection to 0: the lanes filled, 0 when the buffer holds
// no race (the record is then unchanged).
int coloTakeRace(CColoradoClient* client, TimingDialogState* state);

// The rows of the race browser's lists, each a vector of its cells.
using ColoRows = std::vector<std::vector<std::string>>;
// The race in the client's buffer: ("Datum", date), ("Zeit", time),
// ("Race", number), an empty row, ("WK", event), ("Lauf", heat); none
// without a race header.
ColoRows coloRaceRows(const CColoradoClient* client);
// One row per lane record, at most 10: the lane index from 1, the finish
// touch time and the last backup time as time texts of timeFormat (long
// form), empty where there is none.
ColoRows coloTimeRows(const CColoradoClient* client, int timeFormat);
// The meetings (date, time, "akt." for the current one): with all set
// every meeting from the first on, at most 100, the console left on the
// current one again; else the single meeting of the last reply, unmarked.
ColoRows coloMeetingRows(CColoradoClient* client, int all);
