// The certificate data file: one line per result with a certificate mark,
// of the events chosen in the event selection, for mail merge in a word
// processor. Every value goes through CCsvLine, so a club or name with the
// separator or a quote keeps its column.
#pragma once

#include "base/seams/uiservices.h"

// Writes "Urkunden-<key>.csv" (one selected event) or "Urkunden.csv" with
// the separator of the kind (1 ';', 2 ',', any other TAB); the status bar
// shows the event being exported. 1 when the export ran, 0 when no event is
// selected or there are no events. A protocol table that cannot be opened
// is reported per event (text 20106); a file that cannot be written is
// reported and nothing of it is left.
int expCertificateCsv(WindowHandle window, int kind);
