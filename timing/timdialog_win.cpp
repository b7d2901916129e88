// The timing dialogs' runner, message box and state lock, the import dialog
// on one heat and the configuration. See timdialog_win.h.
#include "timing/timdialog_win.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "base/text/swimtime.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "db/meetsettings.h"
#include "resources/resource.h"
#include "timing/alge.h"
#include "timing/busywindow.h"
#include "timing/colorado_win.h"
#include "timing/omega.h"
#include "timing/timsettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

constexpr int kSearchHelp = 18220; // the help topic of the timing search dialogs

int runTimingDialog(WindowHandle owner, int command, MemHandle stateBlock)
{
    auto* state = static_cast<TimingDialogState*>(memLock(stateBlock));
    HWND mainWindow = reinterpret_cast<HWND>(state->mainWindow);
    memUnlock(stateBlock);
    const DLGPROC proc = command == TIM_DIALOG_HEAT ? dlgTimingImportProc : dlgTimingConfigProc;
    return timModalDialog(reinterpret_cast<HWND>(owner), mainWindow, command, proc,
                          reinterpret_cast<LPARAM>(stateBlock));
}

// The configured folder of the heat files, with its closing backslash;
// empty when none is configured.
void loadWorkFolder(TimingDialogState* state)
{
    char path[260] = "";
    timSettingsBasePath(state->mainWindow, 11, 1, path, sizeof path);
    std::string folder = path;
    while (!folder.empty() && static_cast<unsigned char>(folder.back()) <= ' ')
        folder.pop_back();
    folder.erase(0, folder.find_first_not_of(" \t"));
    if (!folder.empty() && state->system != TIM_SYSTEM_ALGE && folder.back() != '\\')
        folder += '\\';
    if (folder.size() >= sizeof state->workFolder)
        folder.clear();
    std::snprintf(state->workFolder, sizeof state->workFolder, "%s", folder.c_str());
    state->sourcePath[0] = 0;
}

// Copies a file over the target, three tries 200 ms apart; a copy that
// still fails is left out (the converter works with what the folder has).
void copyWithRetries(const std::string& source, const std::string& target)
{
    (void)fileDelete(target.c_str());
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (CopyFileA(source.c_str(), target.c_str(), FALSE))
            return;
        Sleep(200);
    }
}

// Systems 5 and 6: the configured folder (Omega) or database (ALGE) is the
// source; its files are copied into a folder of the meet ("Omega",
// "Alge"), which becomes the work folder, and converted there into heat
// files, so that the timing system keeps its own files to itself.
void copyAndConvert(TimingDialogState* state)
{
    const std::string source = state->workFolder;
    const char* meet = appState.textBlock != nullptr ? appState.textBlock->meetFolder : "";
    state->workFolder[0] = 0;
    if (source.empty() || meet[0] == 0)
        return;
    const bool omega = state->system == TIM_SYSTEM_OMEGA;
    std::string work = meet;
    if (work.back() != '\\')
        work += '\\';
    work += omega ? "Omega" : "Alge";
    if (work.size() + 2 >= sizeof state->workFolder || source.size() >= sizeof state->sourcePath)
        return;
    (void)pathCreateDirs(work.c_str());
    work += '\\';
    std::snprintf(state->workFolder, sizeof state->workFolder, "%s", work.c_str());
    std::snprintf(state->sourcePath, sizeof state->sourcePath, "%s", source.c_str());
    if (omega) {
        std::vector<std::string> names;
        FileFindRecord found{};
        for (int more = fileEnumerate(kEnumFirst, (source + "lst*.txt").c_str(), &found); more;
             more = fileEnumerate(kEnumNext, (source + "lst*.txt").c_str(), &found))
            if (found.name[0] != 0)
                names.push_back(found.name);
        for (const std::string& name : names)
            copyWithRetries(source + name, work + name);
        const std::string list = work + "lstrslt.txt";
        omegaConvertResults(list.c_str(), work.c_str(), list.c_str(),
                            meetValue(MS_LANE0_FIRST) != 0);
        return;
    }
    std::string path = source;
    if (!path.empty() && (path.back() == '\\' || path.back() == '/'))
        path.pop_back();
    const size_t slash = path.find_last_of("\\/");
    const std::string target = work + (slash == std::string::npos ? path : path.substr(slash + 1));
    copyWithRetries(path, target);
    algeConvertMdb(target.c_str(), work.c_str(), state->algeCorrection, state->logFile);
}

const char* const kSuffix[] = {"",
                               " - Colorado Timesystems",
                               " - Horvex/Quillon (INI-Datei)",
                               " - Horvex/Quillon (Omnisport 2000)",
                               " - Daktronics",
                               " - Omega Ares/Quantum (LstRslt)",
                               " - Alge (MDB-Datenbank)"};

// The caption: text 18200 and the suffix of the timing system.
void setImportCaption(HWND dialog, int system)
{
    if (system < 1 || system > 6)
        return;
    char caption[128] = "";
    resLoadRaw(IDD_TIMING_IMPORT, caption, sizeof caption);
    SetWindowTextA(dialog, (std::string(caption) + kSuffix[system]).c_str());
}

// --- the import dialog's list -----------------------------------------------------------------

const int32_t* lockBlock(MemHandle block)
{
    return block != nullptr ? static_cast<const int32_t*>(memLock(block)) : nullptr;
}

std::string timeText(int32_t value)
{
    char text[kSwimTimeTextSize];
    swimTimeToText(timTimeFormat(), text, value, 1);
    return text;
}

void fillImportList(HWND dialog, const TimingDialogState* state, int select)
{
    HWND list = GetDlgItem(dialog, IDC_TIM_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    TimingHeatData* heat = state->heat;
    if (heat == nullptr)
        return;
    const int32_t* taken = lockBlock(heat->takenTimes);
    const int32_t* times = lockBlock(heat->times);
    const int32_t* backup = lockBlock(heat->backupReaction);
    const int lane0 = timUseLane0(state->mainWindow);
    bool anyTouch = false;
    for (int32_t i = 0; i < heat->lanes; ++i) {
        char number[16];
        std::snprintf(number, sizeof number, "B%2d:  ", lane0 ? i : i + 1);
        const int32_t entered = taken != nullptr ? taken[i] : 0;
        const int32_t got = taken != nullptr ? taken[heat->lanes + i] : 0;
        int32_t touch = times != nullptr ? timMatrixValue(times, i, times[1] - 1) : 0;
        const int32_t back = backup != nullptr && i < backup[0] ? backup[2 + i] : 0;
        std::string line = number;
        line += timeText(entered != 0 ? entered : -1) + "  ";
        line += timeText(got != 0 ? got : -1) + "  ";
        line += timeText(touch != 0 ? touch : -1) + "  ";
        if (back > 0) {
            const int32_t t = std::max(touch, 0);
            const char sign = back < t ? '-' : back > t ? '+' : ' ';
            const int32_t diff = back < t ? t - back : back > t ? back - t : -1;
            line += timeText(back) + "  " + sign + timeText(diff) + "  ";
            line += diff <= 3000 ? "   " : diff <= 8000 ? "!  " : "!! ";
        } else {
            line += touch != 0 ? "--------     " : "             ";
        }
        const int item = static_cast<int>(
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str())));
        SendMessageA(list, LB_SETITEMDATA, item, (touch != 0 ? 1 : 0) | (back > 0 ? 2 : 0));
        anyTouch = anyTouch || touch != 0;
    }
    for (MemHandle h : {heat->takenTimes, heat->times, heat->backupReaction})
        if (h != nullptr)
            memUnlock(h);
    SendMessageA(list, LB_SETCURSEL, select, 0);
    EnableWindow(GetDlgItem(dialog, IDC_TIM_TAKE_HEAT), anyTouch);
    heat->taken = 1;
}

void enableLaneButtons(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_TIM_LIST);
    const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const LRESULT flags = sel >= 0 ? SendMessageA(list, LB_GETITEMDATA, sel, 0) : 0;
    EnableWindow(GetDlgItem(dialog, IDC_TIM_TAKE_LANE), sel >= 0 && (flags & 1) != 0);
    EnableWindow(GetDlgItem(dialog, IDC_TIM_TAKE_BACKUP), sel >= 0 && (flags & 2) != 0);
}

// Copies the final (backup: the backup) time of lane into its taken time;
// false when the lane lies outside the blocks.
bool takeLane(TimingHeatData* heat, int32_t lane, bool backup)
{
    if (lane < 0 || lane >= heat->lanes || heat->takenTimes == nullptr)
        return false;
    const MemHandle source = backup ? heat->backupReaction : heat->times;
    const auto* values = lockBlock(source);
    if (values == nullptr)
        return false;
    const bool inside = lane < values[0];
    const int32_t value = !inside  ? 0
                          : backup ? values[2 + lane]
                                   : timMatrixValue(values, lane, values[1] - 1);
    memUnlock(source);
    if (!inside)
        return false;
    auto* taken = static_cast<int32_t*>(memLock(heat->takenTimes));
    taken[heat->lanes + lane] = value;
    memUnlock(heat->takenTimes);
    return true;
}

void fetch(HWND dialog, TimingDialogState* state, int command)
{
    state->laneSelection = -1;
    state->command = command;
    switch (state->system) {
    case TIM_SYSTEM_SIBLING:
    case TIM_SYSTEM_DAKTRONICS: timSiblingGetHeat(dialog, state); break;
    case TIM_SYSTEM_HEAT_FILES:
    case TIM_SYSTEM_OMEGA:
    case TIM_SYSTEM_ALGE: timIniGetHeat(dialog, state); break;
    case TIM_SYSTEM_COLORADO: timColoradoCommand(dialog, state); break;
    default: break;
    }
    if (state->laneSelection >= 0) {
        fillImportList(dialog, state, state->laneSelection);
        enableLaneButtons(dialog);
    }
    SetFocus(GetDlgItem(dialog, command == TIM_CMD_GET ? IDC_TIM_TAKE_HEAT : IDOK));
}

} // namespace

void timInstallDialogs()
{
    timSetDialogRunner(runTimingDialog);
}

int timModalDialog(HWND owner, HWND, int templateId, DLGPROC proc, LPARAM param)
{
    if (templateId == 0 || proc == nullptr)
        return 0;
    const int before = timEnterTemplate(templateId);
    const INT_PTR result = appRunDialog(owner, templateId, proc, param);
    timEnterTemplate(before);
    return result == -1 ? 0 : static_cast<int>(result);
}

int timMessageBox(HWND owner, int kind, int textId)
{
    const int answer = msgBox(kind, textId, reinterpret_cast<WindowHandle>(owner));
    return (kind & ~MSGF_FATAL) == MSGF_QUESTION ? (answer == 1 ? 1 : 0) : answer;
}

TimLocked::TimLocked(HWND dialog)
    : handle_(reinterpret_cast<MemHandle>(GetWindowLongPtrA(dialog, DWLP_USER)))
{
    if (handle_ == nullptr)
        return;
    state_ = static_cast<TimingDialogState*>(memLock(handle_));
    if (state_->heatHandle != nullptr)
        state_->heat = static_cast<TimingHeatData*>(memLock(state_->heatHandle));
}

TimLocked::~TimLocked()
{
    if (state_ == nullptr)
        return;
    if (state_->heatHandle != nullptr) {
        memUnlock(state_->heatHandle);
        if (memLockCount(state_->heatHandle) == 0)
            state_->heat = nullptr;
    }
    memUnlock(handle_);
}

bool timAttachState(HWND dialog, UINT message, LPARAM lParam)
{
    if (message != WM_INITDIALOG)
        return true;
    if (lParam == 0) {
        EndDialog(dialog, 0);
        return false;
    }
    SetWindowLongPtrA(dialog, DWLP_USER, lParam);
    return true;
}

std::string timHeatIniPath(const TimingDialogState* state)
{
    std::string folder = state->workFolder;
    folder.erase(0, folder.find_first_not_of(" \t"));
    while (!folder.empty() && static_cast<unsigned char>(folder.back()) <= ' ')
        folder.pop_back();
    char name[32];
    std::snprintf(name, sizeof name, "w%03d.ini", state->heat->timingNumber);
    return folder + name;
}

INT_PTR CALLBACK dlgTimingImportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (dialog == nullptr)
        return 0;
    if (!timAttachState(dialog, message, lParam))
        return TRUE;
    TimLocked locked(dialog);
    TimingDialogState* state = locked.state();
    if (state == nullptr || state->heat == nullptr)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        timLoadSettings(state->mainWindow, state);
        if (state->system <= 0) {
            timMessageBox(dialog, MSGF_INFO, 20126);
            EndDialog(dialog, 0);
            return TRUE;
        }
        char heading[96];
        std::snprintf(heading, sizeof heading, "Bearbeite Wettkampf  '%.8s' => %d, Lauf %d",
                      state->heat->eventKey, state->heat->timingNumber, state->heat->heat);
        SetDlgItemTextA(dialog, IDC_TIM_HEADING, heading);
        for (int id : {IDC_TIM_COLUMNS, IDC_TIM_LIST})
            SendDlgItemMessageA(dialog, id, WM_SETFONT,
                                reinterpret_cast<WPARAM>(ctlGetGdiObject(9)), FALSE);
        if (state->system >= TIM_SYSTEM_HEAT_FILES)
            loadWorkFolder(state);
        if (state->system == TIM_SYSTEM_OMEGA || state->system == TIM_SYSTEM_ALGE)
            copyAndConvert(state);
        fillImportList(dialog, state, 0);
        enableLaneButtons(dialog);
        setImportCaption(dialog, state->system);
        SetFocus(GetDlgItem(dialog, IDC_TIM_GET));
        if (state->system == TIM_SYSTEM_COLORADO) // the console's heat is fetched at once
            PostMessageA(dialog, WM_COMMAND, IDC_TIM_GET, 0);
        return FALSE; // the caption and the focus are set
    }
    case APPM_KEYPREVIEW: {
        static const int32_t keys[] = {VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F9};
        return appFunctionKeyFilter(dialog, reinterpret_cast<KeyPreview*>(lParam),
                                    static_cast<int>(std::size(keys)), keys);
    }
    case WM_COMMAND: {
        HWND list = GetDlgItem(dialog, IDC_TIM_LIST);
        const int sel = static_cast<int>(SendMessageA(list, LB_GETCURSEL, 0, 0));
        switch (LOWORD(wParam)) {
        case IDC_TIM_GET:
        case IDC_TIM_SEARCH:
            if (state->system != TIM_SYSTEM_NONE)
                fetch(dialog, state, LOWORD(wParam));
            return TRUE;
        case IDC_TIM_TAKE_HEAT: {
            if (state->heat->times == nullptr)
                return TRUE;
            for (int32_t i = 0; i < state->heat->lanes; ++i)
                takeLane(state->heat, i, false);
            fillImportList(dialog, state, 0);
            enableLaneButtons(dialog);
            SetFocus(list);
            return TRUE;
        }
        case IDC_TIM_TAKE_LANE:
        case IDC_TIM_TAKE_BACKUP:
            if (sel >= 0 && takeLane(state->heat, sel, LOWORD(wParam) == IDC_TIM_TAKE_BACKUP)) {
                fillImportList(dialog, state, sel);
                enableLaneButtons(dialog);
            }
            return TRUE;
        case IDC_TIM_SETTINGS:
            timModalDialog(dialog, reinterpret_cast<HWND>(state->mainWindow), IDD_TIMING_CONFIG,
                           dlgTimingConfigProc, reinterpret_cast<LPARAM>(locked.handle()));
            setImportCaption(dialog, state->system);
            return TRUE;
        case IDC_TIM_LIST:
            if (HIWORD(wParam) == LBN_SETFOCUS || HIWORD(wParam) == LBN_KILLFOCUS ||
                HIWORD(wParam) == LBN_SELCHANGE) {
                InvalidateRect(list, nullptr, TRUE);
                enableLaneButtons(dialog);
            }
            return TRUE;
        case IDOK:
        case IDCANCEL: EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0); return TRUE;
        case kHelpCommand: helpShowTopic(dialog, IDD_TIMING_IMPORT, 0); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

// --- the configuration ------------------------------------------------------------------------

namespace {

struct SystemChoice {
    int system;
    const char* text;
};
const SystemChoice kSystems[] = {
    {TIM_SYSTEM_NONE, "keine automatische Zeitmessung"},
    {TIM_SYSTEM_COLORADO, "Colorado TimeSystem 4000/5/6"},
    {TIM_SYSTEM_HEAT_FILES, "Horvex/Quillon (INI-Datei)"},
    {TIM_SYSTEM_SIBLING, "Horvex/Quillon (Omnisport 2000)"},
    {TIM_SYSTEM_OMEGA, "Omega ARES/Quantum (\xDC"
                       "bernahme LSTRESULT)"},
    {TIM_SYSTEM_ALGE, "ALGE 2000 (MDB-Datenbank)"},
};

} // namespace

INT_PTR CALLBACK dlgTimingConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (dialog == nullptr)
        return 0;
    if (!timAttachState(dialog, message, lParam))
        return TRUE;
    TimLocked locked(dialog);
    TimingDialogState* state = locked.state();
    if (state == nullptr)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        timLoadSettings(state->mainWindow, state);
        HWND combo = GetDlgItem(dialog, IDC_TIM_TYPE);
        for (const SystemChoice& c : kSystems) {
            const LRESULT item =
                SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.text));
            SendMessageA(combo, CB_SETITEMDATA, item, c.system);
            if (c.system == state->system)
                SendMessageA(combo, CB_SETCURSEL, item, 0);
        }
        char path[260] = "";
        timSettingsBasePath(state->mainWindow, 11, 1, path, sizeof path);
        SendDlgItemMessageA(dialog, IDC_TIM_BASE_PATH, EM_LIMITTEXT, 259, 0);
        SetDlgItemTextA(dialog, IDC_TIM_BASE_PATH, path);
        return IDD_TIMING_CONFIG;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            HWND combo = GetDlgItem(dialog, IDC_TIM_TYPE);
            const LRESULT sel = SendMessageA(combo, CB_GETCURSEL, 0, 0);
            if (sel >= 0)
                state->system = static_cast<int16_t>(SendMessageA(combo, CB_GETITEMDATA, sel, 0));
            char path[260] = "";
            GetDlgItemTextA(dialog, IDC_TIM_BASE_PATH, path, sizeof path);
            if (!timSaveSettings(state->mainWindow, state) ||
                !timSettingsBasePath(state->mainWindow, 11, 2, path, sizeof path)) {
                timMessageBox(dialog, MSGF_ERROR, 20127);
                return TRUE;
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog, 0); return TRUE;
        case IDC_TIM_COLO_TEST:
        case IDC_TIM_COLO_SEND_TIME:
        case IDC_TIM_COLO_SEND_MEET:
            timColoradoConfigCommand(dialog, state, LOWORD(wParam));
            return TRUE;
        case kHelpCommand: helpShowTopic(dialog, IDD_TIMING_CONFIG, 0); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
