// The command table of the main window: one row per command, in the order
// of the menu (resources/shell.rc, ids in resources/commands.h), then the
// commands without a menu entry. A row names the dialog a command opens or
// the function it runs; the dialogs and functions stay beside their
// subsystems. cmdRegisterAll adds the rows to the dispatcher's table
// (app/shell/cmdtable.h) once at start-up and installs the calls that lower layers
// make back into the shell. A command without a row is unknown to the
// dispatcher (message 23013); a test checks that every menu entry has
// exactly one row and every row a menu entry or a reason here.
#include "app/shell/shell_win.h"

#include "app/exchange/collected.h"
#include "app/exchange/dsvcmds_win.h"
#include "exchange/dsv/dsvexportdlg_win.h"
#include "app/exchange/exportcmds_win.h"
#include "app/exchange/lenexcmds_win.h"
#include "exchange/lenex/lenexexportdlg_win.h"
#include "app/exchange/timingcmds_win.h"
#include "app/meet/meetdef_win.h"
#include "app/meet/meetfiles_win.h"
#include "app/meet/ptsrec_win.h"
#include "app/people/confirm_win.h"
#include "app/people/persons_win.h"
#include "app/people/staff_win.h"
#include "app/results/clublistcmds_win.h"
#include "app/results/corrections_win.h"
#include "app/results/finalscmds_win.h"
#include "app/results/resentry_win.h"
#include "app/results/sessiondlg_win.h"
#include "app/settings/progsettings_win.h"
#include "base/seams/uiservices.h"
#include "base/settings/settings.h"
#include "controls/runner.h"
#include "db/runtables.h"
#include "engine/seed/dmsstart_win.h"
#include "engine/seed/finals_win.h"
#include "engine/seed/lanemask_win.h"
#include "engine/seed/startedit_win.h"
#include "engine/seed/startlist_win.h"
#include "engine/select/selectdlg_win.h"
#include "exchange/entries/entryimportdlg_win.h"
#include "export/resultsexportdlg_win.h"
#include "export/update/updatedlg_win.h"
#include "export/upload/uploaddlg_win.h"
#include "lists/cards/startcards.h"
#include "lists/cards/startcardsdlg_win.h"
#include "lists/certificates/certdlg_win.h"
#include "lists/clublists/clublists.h"
#include "lists/clublists/clublistsdlg_win.h"
#include "lists/devices/printersetup_win.h"
#include "lists/html/htmlexportdlg_win.h"
#include "lists/mainlists/printdlg_win.h"
#include "lists/mainlists/startlist.h"
#include "resources/commands.h"
#include "resources/string_names.h"
#include "timing/timdialog_win.h"
#include "timing/timexportdlg_win.h"

#include <shellapi.h>

#include <iterator>

namespace {

int runHelp(WindowHandle window, int command, intptr_t)
{
    helpShowTopic(reinterpret_cast<HWND>(window), command == 19020 ? 19020 : 19010, 0);
    return 1;
}

int runClose(WindowHandle window, int, intptr_t)
{
    PostMessageA(reinterpret_cast<HWND>(window), WM_CLOSE, 0, 0);
    return 1;
}

// Whether the program that the shell started for an address took it: a
// launcher that ends at once with an error (Wine's browser launcher without
// a browser) took nothing; one that ends well or still runs after a while
// did. The window is repainted meanwhile; its input waits.
bool launcherTookAddress(HANDLE process)
{
    constexpr DWORD kWaitMs = 3000;
    const DWORD start = GetTickCount();
    for (;;) {
        const DWORD elapsed = GetTickCount() - start;
        if (elapsed >= kWaitMs)
            return true;
        const DWORD r = MsgWaitForMultipleObjects(1, &process, FALSE, kWaitMs - elapsed, QS_PAINT);
        if (r == WAIT_OBJECT_0) {
            DWORD code = 1;
            return GetExitCodeProcess(process, &code) && code == 0;
        }
        if (r != WAIT_OBJECT_0 + 1)
            return true;
        MSG msg;
        while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE))
            DispatchMessageA(&msg);
    }
}

// The program's web page: the setting "WebPage", or the maker's page. When
// no program took the address, the operator is told so with it.
int runWebPage(WindowHandle window, int, intptr_t)
{
    char address[256] = "";
    regGetSettingText("WebPage", address, sizeof address, "https://www.kelvara.de/tavena");
    SHELLEXECUTEINFOA info{};
    info.cbSize = sizeof info;
    info.fMask = SEE_MASK_NOCLOSEPROCESS | SEE_MASK_FLAG_NO_UI;
    info.hwnd = reinterpret_cast<HWND>(window);
    info.lpVerb = "open";
    info.lpFile = address;
    info.nShow = SW_SHOWNORMAL;
    bool taken = ShellExecuteExA(&info) != FALSE;
    if (info.hProcess != nullptr) {
        taken = taken && launcherTookAddress(info.hProcess);
        CloseHandle(info.hProcess);
    }
    if (!taken)
        msgBoxFormat(MSGF_ERROR, IDS_WEB_PAGE_NOT_OPENED, 0, address);
    return 1;
}

// "Sammeldaten erzeugen".
int runCollectedData(WindowHandle, int, intptr_t)
{
    appBuildCollectedData();
    return 1;
}

// A row that opens a dialog, and one that runs a function.
CmdTableRow dialog(int command, DLGPROC proc)
{
    return {static_cast<uint16_t>(command), reinterpret_cast<CmdDialogProc>(proc), nullptr};
}
CmdTableRow direct(int command, CmdDirectFn run)
{
    return {static_cast<uint16_t>(command), nullptr, run};
}

const CmdTableRow kCommandTable[] = {
    // "&Datei"
    dialog(CMD_LOAD_MEET, dlgLoadMeetProc),
    dialog(CMD_NEW_MEET, dlgNewMeetProc),
    dialog(CMD_RESTORE_ARCHIVE, dlgRestoreArchiveProc),
    direct(CMD_ARCHIVE_MEET, cmdRunArchive),
    direct(CMD_READ_EXCHANGE, cmdRunReadExchange),
    direct(CMD_WRITE_EXCHANGE, cmdRunWriteExchange),
    dialog(CMD_PRINTER_SETUP, dlgPrinterSetupProc),
    direct(CMD_EXIT, runClose),
    // "&Wettkampf"
    dialog(CMD_MEET_DATA, dlgMeetDataProc),
    dialog(CMD_CONTACT_DATA, dlgContactDataProc),
    dialog(CMD_SESSIONS, dlgSessionsProc),
    dialog(CMD_EVENTS, dlgEventsProc),
    dialog(CMD_AGE_GROUPS, dlgAgeGroupsProc),
    dialog(CMD_SCORING_GROUPS, dlgScoringGroupsProc),
    dialog(CMD_SCORINGS, dlgScoringAssignProc),
    dialog(CMD_KOMBI_SCORINGS, dlgKombiScoringsProc),
    dialog(CMD_CERT_DESIGNER, dlgCertDesignerProc),
    // "&Meldedaten"
    dialog(CMD_CLUBS, dlgClubsProc),
    dialog(CMD_PERSONS, dlgPersonsProc),
    dialog(CMD_ENTRIES, dlgEntriesProc),
    dialog(CMD_OFFICIALS, dlgOfficialsProc),
    dialog(CMD_REJECT_ENTRIES, dlgRejectEntriesProc),
    dialog(CMD_ENTRY_CONFIRMATION, dlgEntryConfirmationProc),
    dialog(CMD_ENM_COMPARE, dlgEnmCompareProc),
    dialog(CMD_CREATE_STARTLIST, dlgCreateStartListProc),
    dialog(CMD_EDIT_STARTLIST, dlgEditStartListProc),
    dialog(CMD_WITHDRAWALS, dlgWithdrawalsProc),
    dialog(CMD_ENTRY_IMPORT, dlgEntryImportProc),
    direct(CMD_CLUB_ENTRIES, cmdRunClubEntries),
    direct(CMD_OPEN_WATER_CSV, cmdRunOpenWaterCsv),
    // "&Ergebnisse" (its "Kampfgericht" entry is CMD_OFFICIALS above)
    dialog(CMD_SESSION_FILTER, dlgSessionFilterProc),
    direct(CMD_RESULT_ENTRY, cmdRunResultEntry),
    dialog(CMD_CORRECTIONS, dlgCorrectionsProc),
    direct(CMD_BUILD_PROTOCOLS, cmdRunBuildProtocols),
    dialog(CMD_SESSION_END, dlgSessionEndProc),
    dialog(CMD_FINALS, dlgFinalsProc),
    dialog(CMD_RESWIM, dlgSwimOffsProc),
    // "Dr&ucken"
    dialog(CMD_PRINT_PROTOCOL, dlgPrintProtocolProc),
    dialog(CMD_PRINT_CERTIFICATES, dlgPrintCertificatesProc),
    direct(CMD_CLUB_RESULTS, cmdRunClubResults),
    direct(CMD_CLUB_ENM_LIST, cmdRunClubResults),
    direct(CMD_ENM_OVERVIEW, cmdRunOverview),
    direct(CMD_BASE_TIME_OVERVIEW, cmdRunOverview),
    dialog(CMD_DMS_FORMS, dlgDmsFormsProc),
    dialog(CMD_DMSJ_FORMS, dlgDmsjFormsProc),
    dialog(CMD_MEDAL_TABLE, dlgMedalTableProc),
    dialog(CMD_PRINT_STARTLIST, dlgPrintStartListProc),
    dialog(CMD_PRINT_START_CARDS, dlgPrintStartCardsProc),
    // The club lists share template 15600, the command as its parameter
    // (cmdRoute); the last three open the results export (15910).
    dialog(CMD_CLUB_ENTRY_LISTS, dlgClubListsProc),
    dialog(CMD_CLUB_STARTLISTS, dlgClubListsProc),
    dialog(CMD_CLUB_ADDRESSES, dlgClubListsProc),
    dialog(CMD_ADDRESS_LABELS, dlgClubListsProc),
    dialog(CMD_ENTRY_FEES, dlgClubListsProc),
    dialog(CMD_FEE_RECEIPTS, dlgClubListsProc),
    dialog(CMD_PARTICIPANTS, dlgClubListsProc),
    dialog(CMD_STARTLIST_CSV, dlgResultsExportProc),
    dialog(CMD_ENTRY_COUNT_EXCEL, dlgResultsExportProc),
    dialog(CMD_MAIL_CLIPBOARD, dlgResultsExportProc),
    dialog(CMD_LIST_FONTS, dlgListFontsProc),
    // "E&xport"
    dialog(CMD_DSV_EXPORT, dlgDsvExportProc),
    dialog(CMD_RESULTS_EXPORT, dlgResultsExportProc),
    dialog(CMD_HTML_EXPORT, dlgHtmlExportProc),
    dialog(CMD_TIMING_EXPORT, dlgTimingExportProc),
    dialog(CMD_WEB_UPLOAD, dlgWebUploadProc),
    // "&Lenex": the files share template 15550, the command as its parameter.
    dialog(CMD_LENEX_DEFINITION, dlgLenexExportProc),
    dialog(CMD_LENEX_ENTRY_LISTS, dlgLenexExportProc),
    dialog(CMD_LENEX_RESULTS, dlgLenexExportProc),
    dialog(CMD_LENEX_ENM_PROOFS, dlgLenexExportProc),
    direct(CMD_LENEX_READ_PROOFS, cmdRunProofImport),
    direct(CMD_LENEX_READ_RECORDS, cmdRunRecordImport),
    // "&Optionen"
    dialog(CMD_PREDEFINED_LISTS, dlgPredefinedListsProc),
    dialog(CMD_POINTS_TABLE, dlgPointsTableProc),
    dialog(CMD_POINTS_DBS, dlgDbsPointsTableProc),
    dialog(CMD_RECORD_DEFS, dlgRecordDefinitionsProc),
    dialog(CMD_RECORD_TABLE, dlgRecordTableProc),
    direct(CMD_COMPRESS_FILES, cmdRunCompress),
    dialog(CMD_DELETE_FILES, dlgDeleteFilesProc),
    direct(CMD_COLLECTED_DATA, runCollectedData),
    direct(CMD_TIMING_CONFIG, cmdRunTimingConfig),
    dialog(CMD_PROGRAM_SETTINGS, dlgSettingsProc),
    // "&Hilfe"
    direct(CMD_HELP_CONTENTS, runHelp),
    direct(CMD_QUICK_HELP, runHelp),
    dialog(CMD_UPDATE, dlgUpdateProc),
    dialog(CMD_ABOUT, dlgAboutProc),
    direct(CMD_WEB_PAGE, runWebPage),
    // Without a menu entry: the F1 key, the DMS form of 13070 (cmdRoute),
    // older ids of the collected data, and the dialogs that other dialogs
    // open through the dispatcher.
    direct(CMD_HELP, runHelp),
    dialog(CMD_DMS_STARTLIST, dlgDmsStartListProc),
    direct(CMD_COLLECTED_DATA_B, runCollectedData),
    direct(CMD_COLLECTED_DATA_C, runCollectedData),
    dialog(CMD_LANE_ACTIVATION, dlgLaneActivationProc),
    dialog(CMD_SELECT_CLUBS, dlgSelectClubsProc),
    dialog(CMD_POINTS_TYPE, dlgPointsTableTypeProc),
    dialog(CMD_POINTS_IMPORT, dlgImportPointsFilesProc),
};

} // namespace

std::span<const CmdTableRow> cmdTableRows()
{
    return kCommandTable;
}

void cmdRegisterAll()
{
    cmdResetTable();
    for (const CmdTableRow& row : kCommandTable) {
        if (row.run != nullptr) {
            const DirectCommand entry{row.command, row.run};
            cmdAddDirect(&entry, 1);
        } else {
            const CommandEntry entry{row.command, row.proc};
            cmdAddDialogs(&entry, 1);
        }
    }
    // The calls that lower layers make back into the shell.
    listInstallClubListBuilders();
    cmdInstallProtocolHooks();
    listInstallProtocolFrontMatter();
    listInstallStartCardBuilder();
    cmdInstallFinalsCalls();
    timInstallDialogs();
    cmdInstallDsvShell();
    dbSetMeetClosedHook(appCloseMeetForWaitingRun);
}
