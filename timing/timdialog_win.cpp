// The timing dialogs' runner, message box and state lock, the import dialog
// on one heat and the configuration. See timdialog_win.h.
#include "timing/timdialog_win.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/mem/movable.h"
#include "base/seams/filedialog.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "base/text/swimtime.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "db/meetsettings.h"
#include "resources/resource.h"
#include "resources/string_names.h"
#include "timing/alge/alge.h"
#include "timing/busywindow.h"
#include "timing/colorado/colorado.h"
#include "timing/colorado/colorado_win.h"
#include "timing/omega/omega.h"
#include "timing/colorado/serialline.h"
#include "timing/timsettings.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

int runTimingDialog(WindowHandle owner, int command, MemHandle stateBlock)
{
    auto* state = static_cast<TimingDialogState*>(memLock(stateBlock));
    HWND mainWindow = reinterpret_cast<HWND>(state->mainWindow);
    memUnlock(stateBlock);
    const DLGPROC proc = command == TIM_DIALOG_HEAT ? dlgTimingImportProc : dlgTimingConfigProc;
    return timModalDialog(reinterpret_cast<HWND>(owner), mainWindow, command, proc,
                          reinterpret_cast<LPARAM>(stateBlock));
}

int s_converterWaitMs = 1000; // after asking a converter program for fresh files
int s_copyPauseMs = 200;      // between the tries of a copy

// The configured folder (or, for ALGE, database) of the system, trimmed,
// a folder with its closing backslash; empty when none is configured.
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

// Asks the converter programs of the heat-file system for fresh files: a
// running "TimeMdb2Horvex" and "TimeLst2Horvex" each gets its registered
// request and the time to write.
void askConverters()
{
    struct Converter {
        const char* title;
        const char* message;
    };
    static const Converter converters[] = {{"TimeMdb2Horvex", "TimeMdb2HorvexGET"},
                                           {"TimeLst2Horvex", "TavenaTimeConverterGET"}};
    for (const Converter& c : converters) {
        HWND window = FindWindowA(nullptr, c.title);
        if (window == nullptr)
            continue;
        PostMessageA(window, RegisterWindowMessageA(c.message), 0, 0);
        Sleep(static_cast<DWORD>(s_converterWaitMs));
    }
}

// Copies a file over the target (Omega: the target deleted first), three
// tries with a pause after each failed one; a copy that still fails is
// left out (the converter works with what the folder has).
void copyWithRetries(const std::string& source, const std::string& target, bool deleteFirst)
{
    if (deleteFirst)
        (void)fileDelete(target.c_str()); // the copy below answers
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (CopyFileA(source.c_str(), target.c_str(), FALSE))
            return;
        Sleep(static_cast<DWORD>(s_copyPauseMs));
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
    pathCreateDirs(work.c_str());
    work += '\\';
    std::snprintf(state->workFolder, sizeof state->workFolder, "%s", work.c_str());
    std::snprintf(state->sourcePath, sizeof state->sourcePath, "%s", source.c_str());
    if (omega) {
        std::vector<std::string> names;
        FileFindRecord found{};
        const std::string pattern = source + "lst*.txt";
        for (int more = fileEnumerate(kEnumFirst, pattern.c_str(), &found); more;
             more = fileEnumerate(kEnumNext, pattern.c_str(), &found))
            if (found.name[0] != 0 && !fileHasAttributes((source + found.name).c_str(), 0x10))
                names.push_back(found.name);
        for (const std::string& name : names)
            copyWithRetries(source + name, work + name, true);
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
    copyWithRetries(path, target, false);
    algeConvertMdb(target.c_str(), work.c_str(), state->algeCorrection, state->logFile);
}

const char* const kSuffix[] = {"",
                               " - Colorado Timesystems",
                               " - Horvex/Quillon (INI-Datei)",
                               " - Horvex/Quillon (Omnisport 2000)",
                               " - Daktronics",
                               " - Omega Ares/Quantum (LstRslt)",
                               " - Alge (MDB-Datenbank)"};

// --- the import dialog's list -----------------------------------------------------------------

// Builds the list of the heat record's lanes anew and selects line select.
// The record's taken flag stays as it is: only a take sets it.
void fillImportList(HWND dialog, const TimingDialogState* state, int select)
{
    HWND list = GetDlgItem(dialog, IDC_TIM_LIST);
    SendMessageA(list, LB_RESETCONTENT, 0, 0);
    const TimingHeatData* heat = state->heat;
    if (heat == nullptr)
        return;
    const int lane0 = timUseLane0(state->mainWindow);
    bool anyTouch = false;
    for (int32_t i = 0; i < heat->lanes; ++i) {
        int flags = 0;
        const std::string line = timImportLine(*heat, i, lane0, timTimeFormat(), &flags);
        const LRESULT item =
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line.c_str()));
        if (item >= 0)
            SendMessageA(list, LB_SETITEMDATA, item, flags);
        anyTouch = anyTouch || (flags & TIM_LANE_TOUCH) != 0;
    }
    SendMessageA(list, LB_SETCURSEL, select, 0);
    EnableWindow(GetDlgItem(dialog, IDC_TIM_TAKE_HEAT), anyTouch);
}

void enableLaneButtons(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_TIM_LIST);
    const LRESULT sel = SendMessageA(list, LB_GETCURSEL, 0, 0);
    const LRESULT flags = sel >= 0 ? SendMessageA(list, LB_GETITEMDATA, sel, 0) : 0;
    EnableWindow(GetDlgItem(dialog, IDC_TIM_TAKE_LANE), sel >= 0 && (flags & TIM_LANE_TOUCH) != 0);
    EnableWindow(GetDlgItem(dialog, IDC_TIM_TAKE_BACKUP),
                 sel >= 0 && (flags & TIM_LANE_BACKUP) != 0);
}

void rebuildList(HWND dialog, const TimingDialogState* state, int select)
{
    fillImportList(dialog, state, select);
    enableLaneButtons(dialog);
}

// Get (3122) and search (3126): asks the configured system for the heat.
// A reader that succeeds sets the lane selection to 0 or above; one that
// fails leaves it at -1, and the record gets back what it held before, so
// that neither the list nor result entry sees half a heat.
void fetch(HWND dialog, TimingDialogState* state, int command)
{
    state->laneSelection = -1;
    state->command = command;
    const TimHeatSnapshot before(*state->heat);
    switch (state->system) {
    case TIM_SYSTEM_SIBLING:
    case TIM_SYSTEM_DAKTRONICS: timSiblingGetHeat(dialog, state); break;
    case TIM_SYSTEM_HEAT_FILES:
    case TIM_SYSTEM_OMEGA:
    case TIM_SYSTEM_ALGE: timIniGetHeat(dialog, state); break;
    case TIM_SYSTEM_COLORADO: timColoradoCommand(dialog, state); break;
    default: break;
    }
    if (state->laneSelection >= 0)
        rebuildList(dialog, state, state->laneSelection);
    else
        before.restore(state->heat);
    PostMessageA(dialog, WM_NEXTDLGCTL,
                 reinterpret_cast<WPARAM>(
                     GetDlgItem(dialog, command == TIM_CMD_GET ? IDC_TIM_TAKE_HEAT : IDOK)),
                 TRUE);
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

void timSetImportWaits(int converterWaitMs, int copyPauseMs)
{
    s_converterWaitMs = std::max(converterWaitMs, 0);
    s_copyPauseMs = std::max(copyPauseMs, 0);
}

void timSetImportCaption(HWND dialog, int textId, int system)
{
    if (system < 1 || system > 6)
        return;
    char caption[128] = "";
    resLoadRaw(textId, caption, sizeof caption);
    SetWindowTextA(dialog, (std::string(caption) + kSuffix[system]).c_str());
}

INT_PTR CALLBACK dlgTimingImportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cancel ends the console's connection and hands no times over; the
    // window keeps the caller's timing state (timAttachState), which the
    // frame leaves alone.
    static const int32_t keys[] = {VK_F2, VK_F3, VK_F4, VK_F5, VK_F6, VK_F9};
    static const DlgFrame frame{.helpTopic = IDD_TIMING_IMPORT,
                                .ownCancel = true,
                                .keyCount = static_cast<int>(std::size(keys)),
                                .keys = keys};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    if (!timAttachState(dialog, message, lParam))
        return TRUE;
    TimLocked locked(dialog);
    TimingDialogState* state = locked.state();
    if (state == nullptr || state->heat == nullptr)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG: {
        timLoadSettings(state->mainWindow, state);
        state->timesTaken = 0;
        if (state->system <= 0) {
            timMessageBox(dialog, MSGF_INFO, IDS_TIMING_NOT_CONFIGURED);
            EndDialog(dialog, 0);
            return TRUE;
        }
        timSetImportCaption(dialog, IDD_TIMING_IMPORT, state->system);
        char heading[96];
        std::snprintf(heading, sizeof heading, "Bearbeite Wettkampf  '%.8s' => %d, Lauf %d",
                      state->heat->eventKey, state->heat->timingNumber, state->heat->heat);
        SetDlgItemTextA(dialog, IDC_TIM_HEADING, heading);
        for (int id : {IDC_TIM_COLUMNS, IDC_TIM_LIST})
            SendDlgItemMessageA(dialog, id, WM_SETFONT,
                                reinterpret_cast<WPARAM>(ctlGetGdiObject(9)), FALSE);
        SetFocus(GetDlgItem(dialog, IDC_TIM_GET));
        rebuildList(dialog, state, 0);
        // The console is asked at once: opening the dialog fetches the heat.
        if (state->system == TIM_SYSTEM_COLORADO)
            PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_TIM_GET, BN_CLICKED),
                         reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_TIM_GET)));
        if (state->system == TIM_SYSTEM_HEAT_FILES)
            askConverters();
        if (state->system >= TIM_SYSTEM_HEAT_FILES)
            loadWorkFolder(state);
        if (state->system == TIM_SYSTEM_OMEGA || state->system == TIM_SYSTEM_ALGE)
            copyAndConvert(state);
        return FALSE; // the focus is set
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
        case IDC_TIM_TAKE_HEAT:
            if (timTakeHeat(state->heat) < 0)
                return TRUE;
            state->timesTaken = 1;
            rebuildList(dialog, state, 0);
            PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(list), TRUE);
            return TRUE;
        case IDC_TIM_TAKE_LANE:
        case IDC_TIM_TAKE_BACKUP:
            if (sel >= 0 && timTakeLane(state->heat, sel, LOWORD(wParam) == IDC_TIM_TAKE_BACKUP)) {
                state->timesTaken = 1;
                rebuildList(dialog, state, sel);
            }
            return TRUE;
        case IDC_TIM_SETTINGS:
            timModalDialog(dialog, reinterpret_cast<HWND>(state->mainWindow), IDD_TIMING_CONFIG,
                           dlgTimingConfigProc, reinterpret_cast<LPARAM>(locked.handle()));
            timSetImportCaption(dialog, IDD_TIMING_IMPORT, state->system);
            return TRUE;
        case IDC_TIM_LIST:
            if (HIWORD(wParam) == LBN_SETFOCUS || HIWORD(wParam) == LBN_KILLFOCUS ||
                HIWORD(wParam) == LBN_SELCHANGE) {
                InvalidateRect(list, nullptr, TRUE);
                enableLaneButtons(dialog);
            }
            return TRUE;
        case IDOK:
        case IDCANCEL:
            // The console's connection ends with the dialog: its client goes
            // (at once, or when a wait on it ends).
            coloClient(0, 0);
            // Result entry takes times only when a take copied one.
            state->heat->taken = LOWORD(wParam) == IDOK && state->timesTaken != 0 ? 1 : 0;
            EndDialog(dialog, LOWORD(wParam) == IDOK ? 1 : 0);
            return TRUE;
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

// The ports of the system's device list into the map.
void markListedPorts(uint8_t* map)
{
    std::vector<char> names(32768);
    for (;;) {
        const DWORD n = QueryDosDeviceA(nullptr, names.data(), static_cast<DWORD>(names.size()));
        if (n != 0) {
            serialMarkPorts(names.data(), n, map);
            return;
        }
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || names.size() > (64u << 20))
            return;
        names.resize(names.size() * 2);
    }
}

// The ports that the registry's SERIALCOMM names (its values' data, "COM3")
// into the map.
void markRegistryPorts(uint8_t* map)
{
    HKEY key = nullptr;
    if (RegOpenKeyExA(HKEY_LOCAL_MACHINE, "HARDWARE\\DEVICEMAP\\SERIALCOMM", 0, KEY_READ, &key) !=
        ERROR_SUCCESS)
        return;
    std::vector<char> names;
    for (DWORD i = 0;; ++i) {
        char value[256], data[64];
        DWORD valueSize = sizeof value, dataSize = sizeof data - 1, type = 0;
        const LONG r = RegEnumValueA(key, i, value, &valueSize, nullptr, &type,
                                     reinterpret_cast<BYTE*>(data), &dataSize);
        if (r == ERROR_NO_MORE_ITEMS)
            break;
        if (r != ERROR_SUCCESS || type != REG_SZ)
            continue;
        data[dataSize] = 0;
        names.insert(names.end(), data, data + std::strlen(data) + 1);
    }
    RegCloseKey(key);
    names.push_back(0);
    serialMarkPorts(names.data(), names.size(), map);
}

// Whether port n is there: it opens, or another program holds it.
bool portOpens(int n)
{
    char name[32];
    serialDeviceName(n, name, sizeof name);
    HANDLE h =
        CreateFileA(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_ACCESS_DENIED || error == ERROR_SHARING_VIOLATION;
    }
    CloseHandle(h);
    return true;
}

// The serial ports offered, 1 to 255: those of the system's device list,
// those of the registry's SERIALCOMM, and every other port that is there
// when asked (a port set up as a device link, as Wine makes them, stands
// in neither list).
std::vector<int> offeredPorts()
{
    uint8_t map[32] = {};
    markListedPorts(map);
    markRegistryPorts(map);
    std::vector<int> ports;
    for (int n = 1; n <= 255; ++n)
        if ((map[n / 8] & (1u << (n % 8))) != 0 || portOpens(n))
            ports.push_back(n);
    return ports;
}

// The item of a list whose data is value; -1.
LRESULT itemWithData(HWND combo, int value)
{
    const LRESULT count = SendMessageA(combo, CB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i)
        if (SendMessageA(combo, CB_GETITEMDATA, i, 0) == value)
            return i;
    return -1;
}

// The item data of a list's selection; fallback without one.
int selectedData(HWND dialog, int id, int fallback)
{
    const LRESULT sel = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    return sel < 0 ? fallback
                   : static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETITEMDATA, sel, 0));
}

// Enables, shows and labels the controls for the state's system and port.
void applyConfigRules(HWND dialog, const TimingDialogState* state)
{
    const TimConfigEnables e = timConfigEnables(state->system, state->port);
    const struct {
        int id;
        bool on;
    } rules[] = {
        {IDC_TIMC_PORT, e.port},
        {IDC_TIMC_TEST, e.test},
        {IDC_TIMC_PATH, e.path},
        {IDC_TIMC_BROWSE, e.path},
        {IDC_TIMC_FAST, e.line},
        {IDC_TIMC_SLOW, e.line},
        {IDC_TIMC_FLOW, e.line},
        {IDC_TIMC_LOG, e.logFile},
        {IDC_TIMC_ALGE_CORR, e.algeCorrection},
        {IDC_TIMC_SEND_CLOCK, e.colorado},
        {IDC_TIMC_SEND_MEET, e.colorado},
    };
    for (const auto& r : rules)
        EnableWindow(GetDlgItem(dialog, r.id), r.on);
    for (int id : {IDC_TIMC_SEND_CLOCK, IDC_TIMC_SEND_MEET})
        ShowWindow(GetDlgItem(dialog, id), e.colorado ? SW_SHOW : SW_HIDE);
    SetDlgItemTextA(dialog, IDC_TIMC_PATH_LABEL, timConfigPathLabel(state->system));
}

// "..": a database file for ALGE, else a folder; a confirmed choice
// replaces the path.
void browsePath(HWND dialog, const TimingDialogState* state)
{
    char path[260] = "";
    GetDlgItemTextA(dialog, IDC_TIMC_PATH, path, sizeof path);
    int chosen = 0;
    if (state->system == TIM_SYSTEM_ALGE) {
        static const FileDialogFilter filters[] = {{"(Datenbanken)", "*.mdb"},
                                                   {"(Alle Dateien)", "*.*"}};
        FileDialogRequest request;
        request.owner = reinterpret_cast<WindowHandle>(dialog);
        request.title = "Datenbank w\xE4hlen";
        request.filters = filters;
        request.filterCount = 2;
        request.flags = FDF_NOCHANGEDIR | FDF_HIDEREADONLY;
        chosen = fileDialogRun(request, path, sizeof path);
    } else {
        chosen = fileDialogChooseFolder(path, path, sizeof path);
    }
    if (chosen)
        SetDlgItemTextA(dialog, IDC_TIMC_PATH, path);
    SetFocus(GetDlgItem(dialog, IDC_TIMC_PATH));
}

// "&Test": asks the system (the console through its client, the sibling
// program for its version) or looks for its folder or database.
void testConnection(HWND dialog, TimingDialogState* state)
{
    for (int id : {IDC_TIMC_TEST, IDOK, IDCANCEL})
        EnableWindow(GetDlgItem(dialog, id), FALSE);
    state->command = TIM_CMD_TEST;
    int found = 0;
    switch (state->system) {
    case TIM_SYSTEM_COLORADO:
        // A fresh client asks the console for its version, and goes again.
        coloClient(0, 0);
        found = timColoradoCommand(dialog, state);
        coloClient(0, 0);
        break;
    case TIM_SYSTEM_SIBLING:
    case TIM_SYSTEM_DAKTRONICS:
        found =
            timSiblingWindow() != nullptr && timSiblingRequest(dialog, TIM_REQ_VERSION, 0, 0) != 0;
        break;
    default: {
        char path[260] = "";
        GetDlgItemTextA(dialog, IDC_TIMC_PATH, path, sizeof path);
        found = timConfigTestPath(state->system, path) == TIM_TEST_FOUND;
        break;
    }
    }
    for (int id : {IDC_TIMC_TEST, IDOK, IDCANCEL})
        EnableWindow(GetDlgItem(dialog, id), TRUE);
    applyConfigRules(dialog, state);
    timMessageBox(dialog, MSGF_INFO, found ? IDS_TIMING_TEST_FOUND : IDS_TIMING_TEST_MISSING);
}

} // namespace

void timConfigFill(HWND dialog, const TimingDialogState* state)
{
    HWND systems = GetDlgItem(dialog, IDC_TIMC_SYSTEM);
    SendMessageA(systems, CB_RESETCONTENT, 0, 0);
    for (const SystemChoice& c : kSystems) {
        const LRESULT item =
            SendMessageA(systems, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(c.text));
        SendMessageA(systems, CB_SETITEMDATA, item, c.system);
    }
    SendMessageA(systems, CB_SETCURSEL, itemWithData(systems, state->system), 0);
    HWND ports = GetDlgItem(dialog, IDC_TIMC_PORT);
    SendMessageA(ports, CB_RESETCONTENT, 0, 0);
    SendMessageA(ports, CB_SETITEMDATA,
                 SendMessageA(ports, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>("Aus")), 0);
    for (int n : offeredPorts()) {
        char name[16];
        std::snprintf(name, sizeof name, "COM%d", n);
        SendMessageA(ports, CB_SETITEMDATA,
                     SendMessageA(ports, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name)), n);
    }
    SendMessageA(ports, CB_SETCURSEL, itemWithData(ports, state->port), 0);
    CheckRadioButton(dialog, IDC_TIMC_FAST, IDC_TIMC_SLOW,
                     state->speed != 0 ? IDC_TIMC_FAST : IDC_TIMC_SLOW);
    CheckDlgButton(dialog, IDC_TIMC_FLOW, state->flow != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_TIMC_LOG, state->logFile != 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(dialog, IDC_TIMC_ALGE_CORR,
                   state->algeCorrection != 0 ? BST_CHECKED : BST_UNCHECKED);
    SendDlgItemMessageA(dialog, IDC_TIMC_PATH, EM_LIMITTEXT, 259, 0);
    char path[260] = "";
    if (timSettingsBasePath(state->mainWindow, 11, 1, path, sizeof path) > 0)
        SetDlgItemTextA(dialog, IDC_TIMC_PATH, path);
}

INT_PTR CALLBACK dlgTimingConfigProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cancel reads the settings back into the caller's state; the window
    // keeps that state (timAttachState), which the frame leaves alone.
    static const DlgFrame frame{
        .helpTopic = IDD_TIMING_CONFIG, .ownCancel = true, .keyPreview = false};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    if (!timAttachState(dialog, message, lParam))
        return TRUE;
    TimLocked locked(dialog);
    TimingDialogState* state = locked.state();
    if (state == nullptr)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        // A console connection of the import dialog ends here (with its client).
        coloClient(0, 0);
        timLoadSettings(state->mainWindow, state);
        timConfigFill(dialog, state);
        applyConfigRules(dialog, state);
        return IDD_TIMING_CONFIG;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        switch (id) {
        case IDC_TIMC_SYSTEM:
        case IDC_TIMC_PORT:
            if (HIWORD(wParam) == CBN_SELCHANGE) {
                if (id == IDC_TIMC_SYSTEM)
                    state->system = static_cast<int16_t>(selectedData(dialog, id, state->system));
                else
                    state->port = selectedData(dialog, id, state->port);
                applyConfigRules(dialog, state);
            }
            return TRUE;
        case IDC_TIMC_FAST:
        case IDC_TIMC_SLOW: state->speed = id == IDC_TIMC_FAST ? 1 : 0; return TRUE;
        case IDC_TIMC_FLOW:
        case IDC_TIMC_LOG:
        case IDC_TIMC_ALGE_CORR: {
            const int32_t checked = IsDlgButtonChecked(dialog, id) == BST_CHECKED ? 1 : 0;
            (id == IDC_TIMC_FLOW  ? state->flow
             : id == IDC_TIMC_LOG ? state->logFile
                                  : state->algeCorrection) = checked;
            return TRUE;
        }
        case IDC_TIMC_BROWSE: browsePath(dialog, state); return TRUE;
        case IDC_TIMC_TEST:
            if (timConfigEnables(state->system, state->port).test)
                testConnection(dialog, state);
            return TRUE;
        case IDC_TIMC_SEND_CLOCK:
        case IDC_TIMC_SEND_MEET:
            timColoradoConfigCommand(dialog, state, LOWORD(wParam));
            return TRUE;
        case IDOK: {
            state->system =
                static_cast<int16_t>(selectedData(dialog, IDC_TIMC_SYSTEM, state->system));
            state->port = selectedData(dialog, IDC_TIMC_PORT, state->port);
            char path[260] = "";
            GetDlgItemTextA(dialog, IDC_TIMC_PATH, path, sizeof path);
            if (!timSaveSettings(state->mainWindow, state) ||
                !timSettingsBasePath(state->mainWindow, 11, 2, path, sizeof path)) {
                timMessageBox(dialog, MSGF_ERROR, IDS_TIMING_SETTINGS_NOT_WRITTEN);
                return TRUE;
            }
            EndDialog(dialog, 1);
            return TRUE;
        }
        case IDCANCEL:
            // The caller's state drops what was changed here.
            timLoadSettings(state->mainWindow, state);
            EndDialog(dialog, 0);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
