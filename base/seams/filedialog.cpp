// The open and save dialogs of the program's file kinds over the file-dialog
// seam: per kind the title, the filter list with its preselected entry and
// the default extension. See base/seams/filedialog.h.
#include "base/seams/filedialog.h"

#include "base/files/files.h"
#include "base/text/text.h"

#include <cstring>

namespace {

// Builds a FileDialogRequest for a file kind and hands it to the dialog seam. Both entry points
// start from baseRequest, adjust title, filter and extension by kind, and leave the run to
// runOnCopy, which writes the caller's path only on success. The request holds just pointers, so
// the filter tables are constants that outlive it, and the caller's folder must stay valid until
// the dialog returns. The order within a table matters, because the preselected entry is given by
// position.
constexpr FileDialogFilter kGeneralFilter[] = {
    {"Alle Dateien (*.*)", "*.*"},
    {"Textdateien (*.txt)", "*.txt"},
    {"Archivdateien (*.car)", "*.car"},
};

constexpr FileDialogFilter kDsvFilter[] = {
    {"Alle Dateien (*.*)", "*.*"},       {"Textdateien (*.txt)", "*.txt"},
    {"DSV7-Dateien (*.dsv7)", "*.dsv7"}, {"DSV6-Dateien (*.dsv6)", "*.dsv6"},
    {"DSV-Dateien (*.dsv)", "*.dsv"},
};

constexpr FileDialogFilter kLenexOpenFilter[] = {
    {"Alle Dateien (*.*)", "*.*"},
    {"Lenexdateien (*.lef)", "*.lef"},
    {"Lenexarchivdateien (*.lxf)", "*.lxf"},
};

// appAskSaveFile preselects entries here by position, 1 for CSV and 3 for Excel, so an entry
// inserted ahead of them needs new index values there.
constexpr FileDialogFilter kExportFilter[] = {
    {"CSV-Dateien (*.csv)", "*.csv"},   {"Textdateien (*.txt)", "*.txt"},
    {"Excel-Dateien (*.xls)", "*.xls"}, {"Web-Dateien (*.htm)", "*.htm"},
    {"Alle Dateien (*.*)", "*.*"},
};

constexpr FileDialogFilter kLenexSaveFilter[] = {
    {"Lenexarchivdateien (*.lxf)", "*.lxf"},
    {"Lenexdateien (*.lef)", "*.lef"},
    {"Alle Dateien (*.*)", "*.*"},
};

constexpr FileDialogFilter kArchiveFilter[] = {
    {"Tavena Archivdateien (*.car)", "*.car"},
    {"Alle Dateien (*.*)", "*.*"},
};

// N is deduced from the array, so the count follows the table: kDsvFilter gives filterCount 5. The
// index goes back to 1, so a caller that wants another entry must set it after this call.
template <int N> void setFilter(FileDialogRequest& request, const FileDialogFilter (&filter)[N])
{
    request.filters = filter;
    request.filterCount = N;
    request.filterIndex = 1;
}

// A request with the general filter, "txt" and the given title.
FileDialogRequest baseRequest(int mode, WindowHandle owner, const char* title, uint32_t flags,
                              const char* folder)
{
    FileDialogRequest request;
    request.mode = mode;
    request.owner = owner;
    request.title = title;
    setFilter(request, kGeneralFilter);
    request.defaultExtension = "txt";
    request.flags = flags;
    request.initialFolder = folder;
    return request;
}

// Runs the request on a working copy of path; path changes only on 1.
int runOnCopy(const FileDialogRequest& request, char* path, int size)
{
    char work[260];
    strCopyLimited(work, path, sizeof work);
    // The pattern goes into the copy only, so a cancelled dialog leaves the caller's empty path
    // empty.
    if (request.mode == FDM_OPEN && work[0] == '\0')
        strCopyLimited(work, "*.*", sizeof work);
    if (fileDialogRun(request, work, sizeof work) != 1)
        return 0;
    // The zero byte needs room too: a chosen path of 10 characters with size 10 is refused, with
    // size 11 it fits. Refusing keeps a cut path from reaching the caller as a valid choice.
    if (static_cast<int>(std::strlen(work)) >= size)
        return 0; // defensive: the caller's buffer is smaller than a path
    strCopyLimited(path, work, size);
    return 1;
}

} // namespace

int appAskOpenFile(WindowHandle owner, int kind, char* path, int size, const char* folder)
{
    if (path == nullptr || size < 1)
        return 0;
    FileDialogRequest request = baseRequest(
        FDM_OPEN, owner, "Tavena: Datei öffnen",
        FDF_FILEMUSTEXIST | FDF_PATHMUSTEXIST | FDF_HIDEREADONLY | FDF_NOCHANGEDIR, folder);
    // A case that sets only the title keeps the general filter and "txt" from baseRequest; an
    // unknown kind keeps the general title as well.
    switch (kind) {
    case FOK_DSV_ENTRIES:
        request.title = "Tavena: DSV-Meldedatei öffnen";
        request.defaultExtension = "dsv7";
        setFilter(request, kDsvFilter);
        break;
    case FOK_CSV_RESULTS: request.title = "Tavena: CSV-Ergebnisdatei öffnen"; break;
    case FOK_LENEX:
        request.title = "Tavena: Lenexdatei öffnen";
        request.defaultExtension = "lxf";
        setFilter(request, kLenexOpenFilter);
        break;
    case FOK_WEB_SERVICE: request.title = "Tavena: Datei für WEB-Service auswählen"; break;
    default: break;
    }
    return runOnCopy(request, path, size);
}

int appAskSaveFile(WindowHandle owner, int kind, char* path, int size, const char* folder)
{
    if (path == nullptr || size < 1)
        return 0;
    const bool haveFolder = folder != nullptr && folder[0] != '\0';
    // Done before the dialog so that it can open in this folder; what is created here stays even
    // when the user cancels.
    if (haveFolder)
        pathCreateDirs(folder);
    FileDialogRequest request =
        baseRequest(FDM_SAVE, owner, "Datei sichern unter ...",
                    FDF_OVERWRITEPROMPT | FDF_PATHMUSTEXIST | FDF_HIDEREADONLY | FDF_NOCHANGEDIR,
                    haveFolder ? folder : nullptr);
    switch (kind) {
    case FSK_DSV_RESULTS: request.title = "DSV-Ergebnis speichern"; break;
    case FSK_DSV_ENTRIES: request.title = "DSV-Meldungen speichern"; break;
    case FSK_CERTIFICATES: request.title = "Urkunden-Datei speichern"; break;
    case FSK_HTML: request.title = "HTML-Datei speichern"; break;
    case FSK_CSV_EXPORT:
    case FSK_SPREADSHEET:
        request.title = "Datei exportieren";
        setFilter(request, kExportFilter);
        request.defaultExtension = kind == FSK_CSV_EXPORT ? "csv" : "xls";
        // Has to follow setFilter, which sets the index to 1. For FSK_SPREADSHEET the 3 selects
        // "*.xls", in line with the default extension "xls".
        request.filterIndex = kind == FSK_CSV_EXPORT ? 1 : 3;
        break;
    case FSK_LENEX:
        request.title = "Lenex-Datei speichern";
        request.defaultExtension = "lxf";
        setFilter(request, kLenexSaveFilter);
        break;
    case FSK_ARCHIVE:
        request.title = "Tavena Wettkampfarchiv speichern";
        request.defaultExtension = "car";
        setFilter(request, kArchiveFilter);
        break;
    default: break;
    }
    if (runOnCopy(request, path, size) != 1)
        return 0;
    if (haveFolder) {
        // The user may have typed a new sub-folder into the name field.
        char chosenFolder[260];
        // The last level is cut from a copy because path must still return the full file name. The
        // copy cannot be cut short, as path was filled from a buffer of the same 260 bytes in
        // runOnCopy.
        strCopyLimited(chosenFolder, path, sizeof chosenFolder);
        if (pathCutLastLevel(chosenFolder) > 0 && !pathExists(chosenFolder))
            pathCreateDirs(chosenFolder);
    }
    return 1;
}
