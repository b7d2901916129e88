// The Win32 definition of the file-dialog seam: GetOpenFileNameA and
// GetSaveFileNameA with the request's title, filter list, default extension,
// flags and initial folder, and the directory chooser for folders. Only the seam lives here, so
// that a test program may link the recording double instead.
#include "controls/filedialog.h"

#include "base/appstate.h"
#include "base/seams/filedialog.h"
#include "base/text/text.h"
#include "controls/dirchooser.h"

#include <cstring>
#include <string>

static_assert(FDF_OVERWRITEPROMPT == OFN_OVERWRITEPROMPT && FDF_HIDEREADONLY == OFN_HIDEREADONLY &&
              FDF_NOCHANGEDIR == OFN_NOCHANGEDIR && FDF_PATHMUSTEXIST == OFN_PATHMUSTEXIST &&
              FDF_FILEMUSTEXIST == OFN_FILEMUSTEXIST);

namespace {

constexpr char kGeneralFilterText[] =
    "Alle Dateien (*.*)\0*.*\0Textdateien (*.txt)\0*.txt\0Archivdateien (*.car)\0*.car\0";

constexpr DWORD kOpenFlags =
    OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_HIDEREADONLY | OFN_NOCHANGEDIR;

// The system's filter text: description and pattern of each entry, each
// ended by NUL, and one NUL more at the end.
std::string filterText(const FileDialogRequest& request)
{
    std::string text;
    for (int i = 0; i < request.filterCount; ++i) {
        text += request.filters[i].description;
        text += '\0';
        text += request.filters[i].pattern;
        text += '\0';
    }
    text += '\0';
    return text;
}

} // namespace

OPENFILENAMEA* appInitFileDialog(OPENFILENAMEA* record, HWND owner, const char* title, char* file,
                                 const char* folder)
{
    std::memset(record, 0, sizeof *record);
    record->lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    record->hwndOwner = owner;
    record->hInstance = reinterpret_cast<HINSTANCE>(appState.instance);
    record->lpstrFilter = kGeneralFilterText;
    record->nFilterIndex = 1;
    record->lpstrFile = file;
    record->nMaxFile = MAX_PATH;
    record->lpstrInitialDir = folder;
    record->lpstrTitle = title;
    record->lpstrDefExt = "txt";
    record->Flags = kOpenFlags;
    return record;
}

int fileDialogRun(const FileDialogRequest& request, char* path, int size)
{
    if (path == nullptr || size < 1)
        return 0;
    char file[MAX_PATH];
    strCopyLimited(file, path, sizeof file);
    OPENFILENAMEA record;
    const std::string filters = filterText(request);
    const char* folder = request.initialFolder != nullptr && request.initialFolder[0] != '\0'
                             ? request.initialFolder
                             : nullptr;
    appInitFileDialog(&record, reinterpret_cast<HWND>(request.owner), request.title, file, folder);
    if (request.filterCount > 0) {
        record.lpstrFilter = filters.c_str();
        record.nFilterIndex = static_cast<DWORD>(request.filterIndex);
    }
    if (request.defaultExtension != nullptr)
        record.lpstrDefExt = request.defaultExtension;
    record.Flags = request.flags;
    const BOOL chosen =
        request.mode == FDM_SAVE ? GetSaveFileNameA(&record) : GetOpenFileNameA(&record);
    if (!chosen || static_cast<int>(std::strlen(file)) >= size)
        return 0;
    strCopyLimited(path, file, size);
    return 1;
}

int fileDialogChooseFolder(const char* start, char* result, int size)
{
    return ctlChooseDirectory(start, result, size);
}
