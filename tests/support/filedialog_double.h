// Recording double of the file-dialog seam (base/seams/filedialog.h). Every open,
// save and folder dialog is recorded with what it was asked; each call takes
// the next scripted answer, which must be for the same kind of dialog. A
// call without a scripted answer, or of another kind, fails the test and is
// answered as a cancel.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

enum class FileDialogOp { Open, Save, Folder };

struct FileDialogCall {
    FileDialogOp op = FileDialogOp::Open;
    std::string title;
    std::vector<std::pair<std::string, std::string>> filters; // description, pattern
    int filterIndex = 0;
    std::string defaultExtension;
    uint32_t flags = 0;
    std::string folder; // initial folder, or the folder chooser's start
    std::string file;   // initial file name
    bool hasOwner = false;
};

// Clears the record and the script.
void fileDialogDoubleReset();
// The answer of the next dialog, which must be of kind op: the chosen path,
// or null for a cancel.
void fileDialogDoubleAnswer(FileDialogOp op, const char* chosen);
const std::vector<FileDialogCall>& fileDialogDoubleCalls();
// Scripted answers that no call has taken.
int fileDialogDoublePending();
