// The files and folders the user picks: one seam over the system's open and
// save dialogs and the program's folder chooser, and on top of it the open
// and save dialogs of the program's file kinds (appAskOpenFile,
// appAskSaveFile) with their titles, filters, default extensions and flags.
//
// The seam (fileDialogRun, fileDialogChooseFolder) is defined by the Win32
// layer (controls/filedialog_win.cpp: GetOpenFileNameA, GetSaveFileNameA and
// the directory chooser dialog) and by the recording test double
// tests/support/filedialog_double.h, which answers from a script. Callers
// are the dialogs of the shell, the engine, the lists and the exchange and
// export paths; as a rule they pass in the last folder of the kind
// (pathLastFolder) and remember the new one with pathRememberFolder.
#pragma once

#include "base/mem/handles.h"

#include <cstdint>

// Which system dialog a request opens.
enum : int {
    FDM_OPEN = 0,
    FDM_SAVE = 1,
};

// Flags of a request: the values of the system's OFN_* bits.
enum : uint32_t {
    FDF_OVERWRITEPROMPT = 0x2,
    FDF_HIDEREADONLY = 0x4,
    FDF_NOCHANGEDIR = 0x8,
    FDF_PATHMUSTEXIST = 0x800,
    FDF_FILEMUSTEXIST = 0x1000,
};

// One entry of a filter list: what the user reads and the pattern(s).
struct FileDialogFilter {
    const char* description;
    const char* pattern;
};

// What an open or save dialog is asked with. Texts are code page 1252 and
// live at least as long as the call.
struct FileDialogRequest {
    int mode = FDM_OPEN;
    WindowHandle owner = nullptr;
    const char* title = nullptr;
    const FileDialogFilter* filters = nullptr;
    int filterCount = 0;
    int filterIndex = 1;                    // the preselected entry, 1-based
    const char* defaultExtension = nullptr; // without the dot
    uint32_t flags = 0;                     // FDF_* bits
    const char* initialFolder = nullptr;    // null or empty: the system's choice
};

// The seam. Runs the dialog of the request; path holds the initial file name
// on entry (up to size - 1 characters, size at most 260 is used) and the
// chosen path on return. 1 when the user chose a file; 0 when they cancelled
// or the dialog could not be shown, with path unchanged.
int fileDialogRun(const FileDialogRequest& request, char* path, int size);

// The seam of the folder chooser: opens at start (a folder, may be relative
// or empty). 1 when the user chose a folder, which result receives (cut to
// size - 1); 0 on cancel, with result emptied. result may be start itself.
int fileDialogChooseFolder(const char* start, char* result, int size);

// File kinds of appAskOpenFile (any other, the program passes -1, is a
// general open dialog).
enum : int {
    FOK_DSV_ENTRIES = 2,
    FOK_CSV_RESULTS = 17,
    FOK_LENEX = 18,
    FOK_WEB_SERVICE = 19,
};

// File kinds of appAskSaveFile (any other, the program passes -1, is a
// general save dialog).
enum : int {
    FSK_DSV_RESULTS = 1,
    FSK_DSV_ENTRIES = 2,
    FSK_CERTIFICATES = 4,
    FSK_HTML = 8,
    FSK_CSV_EXPORT = 16,
    FSK_SPREADSHEET = 17,
    FSK_LENEX = 32,
    FSK_ARCHIVE = 64,
};

// The open dialog of a file kind: existing path and file required, no
// read-only box, current folder unchanged. path (size bytes) holds the
// initial name (empty becomes "*.*") and receives the chosen path; folder
// is the initial folder (may be null). 1 chosen; 0 cancelled, path unchanged.
int appAskOpenFile(WindowHandle owner, int kind, char* path, int size, const char* folder);

// The save dialog of a file kind: asks before overwriting, existing path
// required, no read-only box, current folder unchanged. A given folder is
// created with its missing parents and is the initial folder; the folder of
// the chosen file is created when it is missing. path as for appAskOpenFile
// (an empty initial name stays empty). 1 chosen; 0 cancelled, path
// unchanged.
int appAskSaveFile(WindowHandle owner, int kind, char* path, int size, const char* folder);
