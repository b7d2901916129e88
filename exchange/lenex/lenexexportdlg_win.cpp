// The Lenex export dialog (see exchange/lenex/lenexexportdlg_win.h).
#include "exchange/lenex/lenexexportdlg_win.h"

#include "base/appstate.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "base/text/date.h"
#include "controls/controlgroups_win.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/cache/cache.h"
#include "data/events/sessionlist.h"
#include "data/queries/qrymeet.h"
#include "db/meetsettings.h"
#include "exchange/lenex/lenexinvite.h"
#include "exchange/lenex/lenexresults.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The key under which start reads the last used folder and browse stores the new one; both must
// use the same value.
constexpr int kLenexFolderKind = 5;

// What the dialog holds while it is open: the command whose file it writes
// (11151, 11153 to 11155), also its help topic.
struct LenexExportState {
    int command = 0;
};

int commandOf(HWND dialog)
{
    // Gives 0 while the dialog has no state, so callers need no null check of their own.
    const LenexExportState* state = dlgState<LenexExportState>(dialog);
    return state != nullptr ? state->command : 0;
}

void showCommandHelp(HWND dialog)
{
    helpShowTopic(dialog, commandOf(dialog), 0);
}

bool checked(HWND dialog, int id)
{
    return IsDlgButtonChecked(dialog, id) == BST_CHECKED;
}

void showDate(HWND dialog, int id, const CDate& date)
{
    // An invalid date is shown as this empty mask of blanks and dots.
    char text[32] = "  .  .    ";
    if (date.IsValid())
        std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.Day(), date.Month(), date.Year());
    SetDlgItemTextA(dialog, id, text);
}

// The proof period and courses of the meet settings, with their defaults.
void startProof(HWND dialog)
{
    // The setting is a set of bits: 1 and 2 lock the boxes for 25 and 50, 16 and 32 tick them. The
    // default for a course below 50 is 49 = 32 + 16 + 1, so both boxes are ticked and the 25 one
    // is locked; otherwise it is 50 = 32 + 16 + 2, which locks the 50 one.
    int32_t courses = meetValue(MS_PROOF_COURSES);
    if (courses == 0) {
        courses = appState.courseLength < 50 ? 49 : 50;
        if (meetSetValue(MS_PROOF_COURSES, courses) != 1)
            meetReportSettingsNotWritten();
    }
    SessionList* sessions = cacheSessions(true);
    const PackedDate earliest = sessions != nullptr ? sessions->EarliestDate() : 0;
    char text[32] = "";
    CDate from, to;
    meetGetText(MS_PROOF_FROM, 'T', text, sizeof text);
    from.ParseIso(text);
    meetGetText(MS_PROOF_TO, 'T', text, sizeof text);
    to.ParseIso(text);
    // Only a missing or unreadable date is filled in, from the earliest session. With a first
    // session on 10.06.2024 the end becomes 09.06.2024 and the start 11.06.2023, 365 days before
    // that session. Without sessions the fields stay blank, and runExport refuses them until the
    // operator types dates.
    if (!to.IsValid() && earliest != 0) {
        to = CDate(earliest);
        to.PreviousDay();
    }
    if (!from.IsValid() && earliest != 0) {
        from = CDate(earliest);
        from.SubtractDays(365);
    }
    showDate(dialog, IDC_LXE_FROM, from);
    showDate(dialog, IDC_LXE_TO, to);
    EnableWindow(GetDlgItem(dialog, IDC_LXE_COURSE25), (courses & 1) == 0);
    EnableWindow(GetDlgItem(dialog, IDC_LXE_COURSE50), (courses & 2) == 0);
    CheckDlgButton(dialog, IDC_LXE_COURSE25, (courses & 16) != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_LXE_COURSE50, (courses & 32) != 0 ? BST_CHECKED : BST_UNCHECKED);
}

const char* fileEnding(int command)
{
    // The default branch serves the results command 11155, as it does in the switch of runExport.
    switch (command) {
    case 11151: return "EnmList.lxf";
    case 11153: return "Invitation.lxf";
    case 11154: return "Entrylist.lxf";
    default: return "Result.lxf";
    }
}

// False when the dialog's state could not be made.
bool start(HWND dialog, int command)
{
    LenexExportState* state = dlgStateNew<LenexExportState>(dialog);
    if (state == nullptr)
        return false;
    // The command must be in the state before the operator can act, as runExport and the help read
    // it from there.
    state->command = command;
    CControlGroups* groups = CControlGroups::Attach(dialog);
    groups->AddGroup(IDC_LXE_PROOF_GROUP, {IDC_LXE_FROM_LABEL, IDC_LXE_FROM, IDC_LXE_TO_LABEL,
                                           IDC_LXE_TO, IDC_LXE_COURSE25, IDC_LXE_COURSE50});
    groups->AddGroup(IDC_LXE_ID_GROUP, {IDC_LXE_DSV_ID, IDC_LXE_DBS_ID, IDC_LXE_IPC_ID});
    groups->Show(dialog, 0);
    // The invitation, 11153, uses neither group, so no second call follows for it.
    if (command == 11151)
        groups->Show(dialog, IDC_LXE_PROOF_GROUP);
    else if (command == 11154 || command == 11155)
        groups->Show(dialog, IDC_LXE_ID_GROUP);
    int32_t idKind = meetValue(MS_LENEX_ID_KIND);
    // A stored kind outside 1 to 3 falls back to 1. The addition below relies on the three radio
    // buttons having consecutive ids right after IDC_LXE_ID_FIRST, in the order DSV, DBS, IPC that
    // runExport maps back to 1, 2, 3.
    if (idKind < 1 || idKind > 3)
        idKind = 1;
    CheckRadioButton(dialog, IDC_LXE_DSV_ID, IDC_LXE_IPC_ID, IDC_LXE_ID_FIRST + idKind);
    if (command == 11151)
        startProof(dialog);
    char name[260] = "";
    qryDsvFileName(name, 0, 0);
    // The last six characters make way for the command's own ending: "Cup-000000" becomes
    // "Cup-Result.lxf" for the results. A name of six characters or fewer is proposed unchanged.
    std::string proposed = name;
    if (proposed.size() > 6)
        proposed = proposed.substr(0, proposed.size() - 6) + fileEnding(command);
    char folder[260] = "";
    pathLastFolder(kLenexFolderKind, folder, sizeof folder);
    // 259 characters and the closing zero just fill the 260-byte buffers into which browse and
    // runExport read the path.
    SendDlgItemMessageA(dialog, IDC_LXE_PATH, EM_LIMITTEXT, 259, 0);
    SetDlgItemTextA(dialog, IDC_LXE_PATH, (std::string(folder) + proposed).c_str());
    return true;
}

void browse(HWND dialog)
{
    char path[260] = "";
    GetDlgItemTextA(dialog, IDC_LXE_PATH, path, sizeof path);
    std::string folder;
    char name[260] = "";
    const char* slash = std::strrchr(path, '\\');
    const char* other = std::strrchr(path, '/');
    // The later of the two separators splits the path, so "C:\meet/a.lxf" gives the folder
    // "C:\meet" and the name "a.lxf". Without a separator the folder stays empty.
    if (other != nullptr && (slash == nullptr || other > slash))
        slash = other;
    if (slash != nullptr) {
        folder.assign(path, static_cast<size_t>(slash - path));
        std::snprintf(name, sizeof name, "%s", slash + 1);
    } else {
        std::snprintf(name, sizeof name, "%s", path);
    }
    // The name buffer goes in as the proposal and comes back as the chosen path. On any answer but
    // 1 the edit and the remembered folder stay as they were.
    if (appAskSaveFile(appState.mainWindow, FSK_LENEX, name, sizeof name, folder.c_str()) != 1)
        return;
    pathRememberFolder(kLenexFolderKind, name, 1);
    SetDlgItemTextA(dialog, IDC_LXE_PATH, name);
}

// A date edit as a date; invalid ones are refused with the message.
bool readDate(HWND dialog, int id, int message, CDate* date)
{
    char text[32] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    if (date->ParseDotted(text) == 1)
        return true;
    msgBox(MSGF_ERROR, message, reinterpret_cast<WindowHandle>(dialog));
    SetFocus(GetDlgItem(dialog, id));
    return false;
}

void storeDate(int setting, const CDate& date)
{
    char text[16];
    // Written year first because startProof reads the setting back with ParseIso, unlike the
    // dotted form in the edits.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", date.Year(), date.Month(), date.Day());
    if (meetSetText(setting, 'T', text) != 1)
        meetReportSettingsNotWritten();
}

// The writer of the command with the dialog's values: false when a value
// was refused (the dialog stays open).
bool runExport(HWND dialog)
{
    const int command = commandOf(dialog);
    int32_t idKind = 1;
    if (command == 11151) {
        // The low four bits, which hold the locks, are kept and only the tick bits are rebuilt: 49
        // with just the 25 box ticked becomes 1 + 16 = 17. A locked box still reports its tick, so
        // its course stays in.
        int32_t courses = meetValue(MS_PROOF_COURSES) & 0xF;
        courses |= checked(dialog, IDC_LXE_COURSE25) ? 16 : 0;
        courses |= checked(dialog, IDC_LXE_COURSE50) ? 32 : 0;
        if (meetSetValue(MS_PROOF_COURSES, courses) != 1)
            meetReportSettingsNotWritten();
        CDate from, to;
        if (!readDate(dialog, IDC_LXE_FROM, IDS_LENEX_BAD_START, &from))
            return false;
        // Each value is stored as soon as it is accepted, so a refused end date leaves the courses
        // and the start already saved.
        storeDate(MS_PROOF_FROM, from);
        if (!readDate(dialog, IDC_LXE_TO, IDS_LENEX_BAD_END, &to))
            return false;
        // The same day for start and end is accepted; only an end before the start is refused.
        if (from.DaysUntil(to) < 0) {
            msgBox(MSGF_ERROR, IDS_LENEX_START_AFTER_END, reinterpret_cast<WindowHandle>(dialog));
            return false;
        }
        storeDate(MS_PROOF_TO, to);
    } else {
        // Without a tick at DBS or IPC the kind is 1. The invitation also passes here, but its
        // writer does not take the kind.
        idKind = checked(dialog, IDC_LXE_DBS_ID) ? 2 : checked(dialog, IDC_LXE_IPC_ID) ? 3 : 1;
        if (meetSetValue(MS_LENEX_ID_KIND, idKind) != 1)
            meetReportSettingsNotWritten();
    }
    char path[260] = "";
    GetDlgItemTextA(dialog, IDC_LXE_PATH, path, sizeof path);
    // Five characters are the shortest path with a name before a four-character ending, as in
    // "a.lxf".
    if (std::strlen(path) < 5) {
        msgBox(MSGF_ERROR, IDS_LENEX_BAD_FILE, reinterpret_cast<WindowHandle>(dialog));
        return false;
    }
    appWaitCursor(1);
    int32_t written = 0;
    switch (command) {
    case 11151: written = lenexExportEnmList(path); break;
    case 11153: written = lenexExportInvitation(path); break;
    case 11154: written = lenexExportEntryList(path, idKind, 1); break;
    default: written = lenexExportResults(path, idKind); break;
    }
    appWaitCursor(0);
    // A file that could not be saved was reported by the writer.
    if (written >= 0)
        statusSetReport(written == 1 ? IDS_LENEX_WRITTEN : IDS_LENEX_NOTHING_WRITTEN, path);
    return true;
}

} // namespace

INT_PTR CALLBACK dlgLenexExportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cancel frees the option groups with the dialog's end.
    // The help topic is the command's, not the template's (one template
    // serves four commands).
    static const DlgFrame frame{.showHelp = showCommandHelp,
                                .ownCancel = true,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<LenexExportState>};
    // The frame sees every message first; only those it leaves unanswered reach the switch below.
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        if (!start(dialog, static_cast<int>(lParam)))
            EndDialog(dialog, 0);
        // This is the command number, and a value other than zero lets Windows set the first focus
        // itself.
        return lParam;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_LXE_BROWSE: browse(dialog); return TRUE;
        case IDOK:
            // A refused value keeps the dialog open for correction. Once a writer has run the
            // dialog closes, even if nothing was written.
            if (runExport(dialog))
                CControlGroups::EndDialog(dialog, 1);
            return TRUE;
        case IDCANCEL: CControlGroups::EndDialog(dialog, 0); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
