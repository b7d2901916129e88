// The Win32 side of the file-dialog seam (base/seams/filedialog.h): the system's
// file-dialog record filled the program's way, shared by the open and save
// dialogs.
#pragma once

#include <windows.h>

#include <commdlg.h>

// Fills the system's file-dialog record (the 88-byte form): owner, the
// program module, the general filter with its first entry preselected, the
// in/out file buffer of 260 characters, no custom filter and no file-title
// buffer, the initial folder, the title, the default extension "txt" and the
// open-dialog flags. Returns the record.
OPENFILENAMEA* appInitFileDialog(OPENFILENAMEA* record, HWND owner, const char* title, char* file,
                                 const char* folder);
