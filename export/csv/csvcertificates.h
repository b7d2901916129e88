// The record and certificate data files: one line per result that set a
// record, or per result with a certificate mark of the events chosen in the
// event selection, for record lists and mail merge in other programs. Every
// value goes through CCsvLine, so a club or name with the separator or a
// quote keeps its column.
#pragma once

#include "base/seams/uiservices.h"

// Writes "Rekorde.csv" (asked through the save dialog at the first event
// with a record; a cancel asks again at the next one) with the separator of
// the kind (1 ';', 2 ',', any other TAB): one line per record type a result
// set, with the relay's swimmers. 1 when the export ran, 0 when format is
// not "csv" or there are no events. A file that cannot be written is
// reported and nothing of it is left.
int expRecordsCsv(WindowHandle window, const char* format, int kind);

// Writes "Urkunden-<key>.csv" (one selected event) or "Urkunden.csv" with
// the separator of the kind (1 ';', 2 ',', any other TAB); the status bar
// shows the event being exported. 1 when the export ran, 0 when no event is
// selected or there are no events. A protocol table that cannot be opened
// is reported per event (text 20106); a file that cannot be written is
// reported and nothing of it is left.
int expCertificateCsv(WindowHandle window, int kind);
