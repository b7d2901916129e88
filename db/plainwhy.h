// Why a run of the meet's tables could not be written, in the operator's
// words: a full disk by its drive (23566), else the engine's faults that a
// DbErrorsHeld gathered, else a text that the caller gives (by default that
// a file of the meet folder cannot be written). The one box that a failed
// run over copies shows with it: db/runfailurebox.h.
//
// User-interface thread only (the held faults are the table layer's).
#pragma once

#include "db/dbtable.h"
#include "resources/string_names.h"

#include <string>

// The drive of the meet folder as the operator knows it: "C:", or the
// share of a network path ("\\server\share"); the folder itself when it
// has neither.
std::string dbMeetDrive();

// The cause of the failure just met: a run refused because the meet folder
// no longer stands at its name (db/runtables.h dbTakeFolderReplaced), else
// the file system's note of a full disk (DbfVfs::takeDiskFull), else the
// faults held (DbErrorsHeld::take); each is taken and so forgotten;
// fallbackTextId is the text when none tells one (by default that a file
// of the meet folder cannot be written).
std::string dbPlainWhy(int fallbackTextId = IDS_WHY_NOT_WRITABLE);
