// The shell's meet-file dialogs and commands: a new meet (11110), loading a
// meet from a folder of meets (11120), restoring an archive (11140), the
// archive (11130), the data exchange file written (11200) and read (11210)
// and the compressing of the meet tables (18130). What they do to files is
// in data/meet/meetfiles.h; here are the windows around it and the opening
// of the meet afterwards.
#include "app/meet/meetfiles_win.h"

#include "app/shell/appstartup.h"
#include "app/shell/shell_win.h"
#include "base/appstate.h"
#include "base/files/files.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/restext.h"
#include "base/text/text.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "data/meet/meetfiles.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <cctype>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

// The container's progress in the main window's status bar.
class StatusProgress final : public PackProgress {
  public:
    explicit StatusProgress(HWND window) : window_(window) {}
    void packProgress(int percent) override
    {
        if (window_)
            SendMessageA(window_, APPM_PROGRESS, PROGRESS_PERCENT, percent);
    }

  private:
    HWND window_;
};

std::string itemText(HWND dialog, int id)
{
    char text[300] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}

// The parent of "DatabaseFolder", or of the current directory when the
// setting is missing.
std::string meetParentFolder()
{
    char folder[300] = "";
    if (meetGetDatabaseFolder(folder, sizeof folder) == 0)
        pathGetCurrentDir(folder, sizeof folder);
    pathCutLastLevel(folder);
    return folder;
}

// The folder chooser for an edit: the choice replaces its text, and the
// focus goes back to it. True when a folder was chosen.
bool chooseFolderFor(HWND dialog, int edit)
{
    char folder[300] = "";
    const std::string start = itemText(dialog, edit);
    const bool chosen = fileDialogChooseFolder(start.c_str(), folder, sizeof folder) == 1;
    if (chosen)
        SetDlgItemTextA(dialog, edit, folder);
    SetFocus(GetDlgItem(dialog, edit));
    return chosen;
}

HWND mainWindow()
{
    return reinterpret_cast<HWND>(appState.mainWindow);
}

// Runs a command of the dispatcher when one is registered for it.
void runCommandIfThere(int command)
{
    if (cmdFindDialog(command) || cmdFindDirect(command))
        cmdDispatch(mainWindow(), static_cast<WPARAM>(command), 0);
}

// ---- Load meet ----

// Lists the meets of 3001's folder into 3281 and sets OK accordingly.
int listMeets(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_MEET_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    std::vector<std::string> entries;
    const std::string parent = itemText(dialog, IDC_MEET_FOLDER);
    const int n = meetListMeets(parent.c_str(), &entries);
    for (const std::string& entry : entries)
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(entry.c_str()));
    if (n > 0) {
        SendMessageA(list, LB_SETCURSEL, 0, 0);
    } else {
        char none[100] = "";
        resLoadString(IDS_MEET_NONE_LISTED, none, sizeof none);
        SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(none));
    }
    EnableWindow(GetDlgItem(dialog, IDOK), n > 0);
    return n;
}

// Selects the entry of the current meet's folder name.
void selectCurrentMeet(HWND dialog, const std::string& parent)
{
    char folder[300] = "";
    meetGetDatabaseFolder(folder, sizeof folder);
    if (std::string(folder).size() <= parent.size() + 1)
        return;
    pathElement(folder, -1);
    const std::string prefix = std::string(folder) + "\t";
    HWND list = GetDlgItem(dialog, IDC_MEET_LIST);
    const auto count = static_cast<int>(SendMessageA(list, LB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char entry[400] = "";
        if (SendMessageA(list, LB_GETTEXTLEN, i, 0) >= static_cast<LRESULT>(sizeof entry))
            continue;
        SendMessageA(list, LB_GETTEXT, i, reinterpret_cast<LPARAM>(entry));
        if (_strnicmp(entry, prefix.c_str(), prefix.size()) == 0) {
            SendMessageA(list, LB_SETCURSEL, i, 0);
            return;
        }
    }
}

void loadSelectedMeet(HWND dialog)
{
    meetSetLoadAtStart(IsDlgButtonChecked(dialog, IDC_MEET_LOAD_AT_START) == BST_CHECKED);
    appSetDeleteMode(IsDlgButtonChecked(dialog, IDC_MEET_DELETE_MODE) == BST_CHECKED);
    HWND list = GetDlgItem(dialog, IDC_MEET_LIST);
    const auto selected = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
    char entry[400] = "";
    if (selected >= 0 &&
        SendMessageA(list, LB_GETTEXTLEN, selected, 0) < static_cast<LRESULT>(sizeof entry))
        SendMessageA(list, LB_GETTEXT, selected, reinterpret_cast<LPARAM>(entry));
    const std::string parent = itemText(dialog, IDC_MEET_FOLDER);
    appSetDatabaseFolder(meetListedFolder(parent.c_str(), entry).c_str());
    meetOpenDatabase(mainWindow(), 1);
    EndDialog(dialog, 1);
}

// ---- Restore archive ----

// What the restore dialog holds while it runs, kept with its window: the
// archive chosen.
struct RestoreState {
    std::string archive;
};

std::string& chosenArchive(HWND dialog)
{
    return dlgState<RestoreState>(dialog)->archive;
}

void chooseArchive(HWND dialog)
{
    char folder[300] = "";
    if (pathLastFolder(8, folder, sizeof folder) == 0 || folder[0] == 0)
        pathArchiveFolder(folder, sizeof folder);
    char path[300] = "*.car";
    if (appAskOpenFile(reinterpret_cast<WindowHandle>(dialog), -1, path, sizeof path, folder) !=
        1) {
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        return;
    }
    pathRememberFolder(8, path, 1);
    chosenArchive(dialog) = path;
    std::string shown = path;
    for (char& c : shown)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    SetDlgItemTextA(dialog, IDC_MEET_ARCHIVE_BUTTON, shown.c_str());
    if (itemText(dialog, IDC_MEET_SHORT_NAME).empty()) {
        char title[100] = "";
        pathFileTitle(path, title, sizeof title);
        SetDlgItemTextA(dialog, IDC_MEET_SHORT_NAME, title);
    }
    SetFocus(GetDlgItem(dialog, IDC_MEET_SHORT_NAME));
    EnableWindow(GetDlgItem(dialog, IDOK), TRUE);
}

void restoreChosenArchive(HWND dialog)
{
    const std::string archive = chosenArchive(dialog);
    if (archive.size() < 4)
        return;
    std::string parent = itemText(dialog, IDC_MEET_FOLDER);
    if (parent.size() > static_cast<size_t>(kMeetRestoreParentMax))
        parent.resize(kMeetRestoreParentMax);
    const std::string name = itemText(dialog, IDC_MEET_SHORT_NAME);
    std::string folder;
    if (!meetFolderForName(parent.c_str(), name.c_str(), &folder)) {
        msgBoxFormat(MSGF_ERROR, IDS_MEET_NAME_UNUSABLE, 0, name.c_str());
        return;
    }
    if (pathExists(folder.c_str())) {
        msgBoxFormat(MSGF_ERROR, IDS_MEET_FOLDER_EXISTS, 0, folder.c_str());
        return;
    }
    appRestoreMeetArchive(mainWindow(), archive.c_str(), folder.c_str());
    EndDialog(dialog, 1);
}

} // namespace

// ---- Direct commands ----

int cmdRunArchive(WindowHandle window, int, intptr_t)
{
    return cmdArchiveMeet(reinterpret_cast<HWND>(window));
}

int cmdRunWriteExchange(WindowHandle window, int, intptr_t)
{
    return cmdWriteCertificateFile(reinterpret_cast<HWND>(window));
}

int cmdRunReadExchange(WindowHandle window, int, intptr_t)
{
    return cmdReadCertificateFile(reinterpret_cast<HWND>(window));
}

int cmdRunCompress(WindowHandle window, int, intptr_t)
{
    cmdCompressFiles(reinterpret_cast<HWND>(window));
    return 1;
}

int meetOpenDatabase(HWND window, int force)
{
    return appOpenMeetInWindow(window, force);
}

INT_PTR CALLBACK dlgNewMeetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_NEW_MEET};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        SetDlgItemTextA(dialog, IDC_MEET_FOLDER, meetParentFolder().c_str());
        SendDlgItemMessageA(dialog, IDC_MEET_TITLE, EM_LIMITTEXT, kMeetTitleMax, 0);
        return IDD_NEW_MEET;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_MEET_FOLDER_BUTTON: chooseFolderFor(dialog, IDC_MEET_FOLDER); return TRUE;
        case IDOK: {
            const std::string parent = itemText(dialog, IDC_MEET_FOLDER);
            const std::string name = itemText(dialog, IDC_MEET_SHORT_NAME);
            const std::string title = itemText(dialog, IDC_MEET_TITLE);
            std::string folder;
            if (meetCreateNew(parent.c_str(), name.c_str(), title.c_str(), &folder) != 1)
                return TRUE; // refused with a message: the dialog stays open
            // The meet is opened first: the meet-data command works on the
            // open meet.
            meetOpenDatabase(mainWindow(), 1);
            runCommandIfThere(12010);
            EndDialog(dialog, 1);
            return TRUE;
        }
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgLoadMeetProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_LOAD_MEET};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        const std::string parent = meetParentFolder();
        int tabs[] = {120, 130, 140, 150, 160};
        SendDlgItemMessageA(dialog, IDC_MEET_LIST, LB_SETTABSTOPS, std::size(tabs),
                            reinterpret_cast<LPARAM>(tabs));
        SetDlgItemTextA(dialog, IDC_MEET_FOLDER, parent.c_str()); // lists the meets
        CheckDlgButton(dialog, IDC_MEET_LOAD_AT_START,
                       meetGetLoadAtStart() ? BST_CHECKED : BST_UNCHECKED);
        CheckDlgButton(dialog, IDC_MEET_DELETE_MODE,
                       appDeleteModeOn() ? BST_CHECKED : BST_UNCHECKED);
        if (listMeets(dialog) > 0)
            selectCurrentMeet(dialog, parent);
        return IDD_LOAD_MEET;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_MEET_FOLDER:
            if (HIWORD(wParam) == EN_UPDATE)
                listMeets(dialog);
            return TRUE;
        case IDC_MEET_FOLDER_BUTTON: chooseFolderFor(dialog, IDC_MEET_FOLDER); return TRUE;
        case IDC_MEET_LIST:
            if (HIWORD(wParam) == LBN_DBLCLK && IsWindowEnabled(GetDlgItem(dialog, IDOK)))
                loadSelectedMeet(dialog);
            return TRUE;
        case IDOK: loadSelectedMeet(dialog); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

INT_PTR CALLBACK dlgRestoreArchiveProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_RESTORE_ARCHIVE,
                                .freeState = dlgStateDelete<RestoreState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        if (dlgStateNew<RestoreState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_RESTORE_ARCHIVE;
        }
        char parent[300] = "";
        pathMeetParentFolder(parent, sizeof parent);
        SetDlgItemTextA(dialog, IDC_MEET_FOLDER, parent);
        char choose[100] = "";
        resLoadString(IDS_MEET_CHOOSE_ARCHIVE, choose, sizeof choose);
        SetDlgItemTextA(dialog, IDC_MEET_ARCHIVE_BUTTON, choose);
        EnableWindow(GetDlgItem(dialog, IDOK), FALSE);
        return IDD_RESTORE_ARCHIVE;
    }
    case WM_COMMAND:
        if (dlgState<RestoreState>(dialog) == nullptr)
            break;
        switch (LOWORD(wParam)) {
        case IDC_MEET_ARCHIVE_BUTTON: chooseArchive(dialog); return TRUE;
        case IDC_MEET_TARGET_BUTTON: chooseFolderFor(dialog, IDC_MEET_FOLDER); return TRUE;
        case IDOK: restoreChosenArchive(dialog); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}

int appRestoreMeetArchive(HWND window, const char* archive, const char* folder)
{
    StatusProgress progress(window);
    if (meetRestoreArchive(archive, folder, &progress) != 1)
        return 0;
    if (meetOpenDatabase(window, 1) != 1)
        return 0;
    // Tables that could not be converted were named by the table layer and
    // stay as the archive held them: the meet is restored, the answer tells
    // that not all of it was converted.
    const int converted = meetConvertRestored();
    const AppTextBlock* t = appText();
    statusSetReport(IDS_ARCHIVE_RESTORED, t ? t->title1 : "", folder);
    return converted;
}

int cmdArchiveMeet(HWND window)
{
    char folder[300] = "";
    if (pathLastFolder(8, folder, sizeof folder) == 0 || folder[0] == 0)
        pathArchiveFolder(folder, sizeof folder);
    char path[300] = "";
    strCopyLimited(path, meetArchiveName().c_str(), sizeof path);
    if (appAskSaveFile(reinterpret_cast<WindowHandle>(mainWindow()), FSK_ARCHIVE, path, sizeof path,
                       folder) != 1)
        return 0;
    StatusProgress progress(window);
    progress.packProgress(10);
    pathRememberFolder(8, path, 1);
    // The container says nothing when it cannot be written.
    if (meetArchive(path, &progress) == 1)
        statusSetReport(IDS_ARCHIVE_WRITTEN, path);
    else
        msgBoxFormat(MSGF_ERROR, IDS_ARCHIVE_NOT_WRITTEN, 0, path);
    return 1;
}

int cmdWriteCertificateFile(HWND window)
{
    StatusProgress progress(window);
    progress.packProgress(10);
    const int written = meetWriteExchangeFile(&progress);
    // The container says nothing when it cannot be written (a missing or
    // write-protected drive): the operator is told here, with the path.
    char path[300] = "";
    (void)pathCertificateArchive(path, sizeof path);
    msgBoxFormat(written == 1 ? MSGF_INFO : MSGF_ERROR,
                 written == 1 ? IDS_EXCHANGE_WRITTEN : IDS_EXCHANGE_NOT_WRITTEN, 0, path);
    return 1;
}

int cmdReadCertificateFile(HWND window)
{
    StatusProgress progress(window);
    progress.packProgress(10);
    if (meetReadExchangeFile(&progress) == 1)
        meetOpenDatabase(mainWindow(), 1);
    return 1;
}

void cmdCompressFiles(HWND window)
{
    int failed = 0;
    {
        StatusProgress progress(window);
        failed = meetCompressFiles(&progress);
    }
    statusSetText(0);
    if (failed > 0)
        msgBoxFormat(MSGF_ERROR, IDS_TABLES_NOT_COMPRESSED, 0, failed);
    else
        msgBox(MSGF_INFO, IDS_TABLES_COMPRESSED, reinterpret_cast<WindowHandle>(window));
}
