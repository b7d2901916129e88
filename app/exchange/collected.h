// The command "Sammeldaten erzeugen" (18110; 18120 and 18140 do the same):
// the collected data of the meet built anew behind the progress window.
#pragma once

// Rebuilds the all-event result and protocol tables (wkallres, wkallpro)
// from every event and then the collected split data (wkallzw), with text
// 26911 in the progress window; afterwards the status bar says how many
// rows wkallzw holds and where it lies, or that it could not be written (a
// report that the meet line does not replace). The result of building
// wkallzw: 1 when written, 0 when the event list cannot be locked, a
// negative value when wkallzw cannot be written.
int appBuildCollectedData();
