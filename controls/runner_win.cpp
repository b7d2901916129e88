// The dialog runner with its status texts, the function-key filter of the
// dialogs and the thread's message-filter hook that feeds it. See runner.h.
#include "controls/runner.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "controls/beep.h"
#include "controls/toolkit.h"

namespace {

// Opens modal dialogs and turns function keys into commands. The hook copies a key into a
// KeyPreview and calls the active dialog's procedure with it; a dialog that passes the record to
// appFunctionKeyFilter gets it rewritten, and the hook then posts or drops according to the flags.
// The running id is one shared variable that nested appRunDialog calls save and restore.
uint16_t g_runningId; // innermost dialog of appRunDialog, 0 = none

constexpr WPARAM kF1 = VK_F1;
constexpr WPARAM kF12 = VK_F12;
constexpr int kLowestScanCode = 0x35; // keys at or below it are not filtered

HINSTANCE resourceModule()
{
    HINSTANCE module = reinterpret_cast<HINSTANCE>(appState.resourceModule);
    return module ? module : GetModuleHandleA(nullptr);
}

bool listed(WPARAM key, int count, const int32_t* keys)
{
    // A null list matches no key.
    for (int i = 0; keys && i < count; ++i)
        if (static_cast<WPARAM>(keys[i]) == key)
            return true;
    return false;
}

} // namespace

INT_PTR appRunDialog(HWND owner, int templateId, DLGPROC proc, LPARAM param)
{
    const uint16_t id = static_cast<uint16_t>(templateId & 0xFFFF);
    if (id == 0 || proc == nullptr)
        return 0;
    statusSetText(id);
    // This call comes before the window exists and before g_runningId changes, so the procedure
    // must accept a null window and still sees the outer dialog's id.
    proc(nullptr, id, id, 0);
    const uint16_t outer = g_runningId;
    g_runningId = id;
    const INT_PTR result =
        DialogBoxParamA(resourceModule(), MAKEINTRESOURCEA(id), owner, proc, param);
    // If dialog 200 was opened from 100, the id and status text go back to 100; after the
    // outermost dialog both get 0.
    g_runningId = outer;
    statusSetText(outer);
    return result;
}

int appRunningDialogId()
{
    return g_runningId;
}

int appFunctionKeyFilter(HWND dialog, KeyPreview* record, int count, const int32_t* keys)
{
    if (record == nullptr)
        return 0;
    const WPARAM key = record->wParam;
    if (key < kF1 || key > kF12)
        return 0;
    const bool down = record->message == WM_KEYDOWN;
    // The message test matters because a WM_CHAR 'p' carries 0x70, the same value as VK_F1. Bits
    // 16 to 23 of lParam hold the scan code.
    if ((!down && record->message != WM_KEYUP) ||
        ((record->lParam >> 16) & 0xFF) <= kLowestScanCode)
        return 0;
    record->window = dialog;
    record->flags = 0;
    if (key == kF1) {
        if (down) {
            record->message = WM_COMMAND;
            record->wParam = kHelpCommand;
            record->lParam = 0;
            record->flags = KPF_POST | KPF_SWALLOW;
        } else {
            record->flags = KPF_SWALLOW;
        }
        return 1;
    }
    if (!listed(key, count, keys)) {
        // Beeping on release gives one beep even if a held key repeats its key-down.
        if (!down)
            ctlBeep(MB_OK);
        record->flags = KPF_SWALLOW;
        return 1;
    }
    if (!down) {
        record->flags = KPF_SWALLOW;
        return 1;
    }
    const int id = kFunctionKeyButtonBase + static_cast<int>(key);
    HWND button = GetDlgItem(dialog, id);
    if (button == nullptr || !IsWindowEnabled(button)) {
        ctlBeep(MB_OK);
        record->flags = KPF_SWALLOW;
        return 1;
    }
    record->message = WM_COMMAND;
    record->wParam = static_cast<uint32_t>(MAKEWPARAM(id, 0));
    // Window handles keep their value in 32 bits.
    record->lParam = static_cast<int32_t>(reinterpret_cast<intptr_t>(button));
    record->flags = KPF_POST | KPF_SWALLOW;
    // SetFocus acts at once while the command is posted later, so the control being left handles
    // its loss of focus before the command arrives.
    if (GetFocus() != button)
        SetFocus(button);
    return 1;
}

LRESULT CALLBACK appMsgFilterHook(int code, WPARAM wParam, LPARAM lParam)
{
    auto* msg = reinterpret_cast<MSG*>(lParam);
    HHOOK hook = reinterpret_cast<HHOOK>(appState.msgFilterHook);
    if (code != MSGF_DIALOGBOX || msg == nullptr ||
        (msg->message != WM_KEYDOWN && msg->message != WM_KEYUP && msg->message != WM_CHAR))
        return CallNextHookEx(hook, code, wParam, lParam);
    HWND active = GetActiveWindow();
    // Only dialogs carry a dialog procedure in their window bytes.
    if (active == nullptr || GetClassLongPtrA(active, GCL_CBWNDEXTRA) < DLGWINDOWEXTRA)
        return CallNextHookEx(hook, code, wParam, lParam);
    const auto proc = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(active, DWLP_DLGPROC));
    if (proc == nullptr)
        return CallNextHookEx(hook, code, wParam, lParam);
    KeyPreview preview = {msg->hwnd, msg->message, static_cast<uint32_t>(msg->wParam),
                          static_cast<int32_t>(msg->lParam), 0};
    // The procedure's return value is ignored; only the flags it leaves in the record count.
    CallWindowProcA(proc, active, APPM_KEYPREVIEW, 0, reinterpret_cast<LPARAM>(&preview));
    if (preview.flags & KPF_POST)
        PostMessageA(preview.window, preview.message, preview.wParam,
                     static_cast<LPARAM>(preview.lParam));
    if (preview.flags & KPF_SWALLOW) {
        // The message is blanked and the nonzero result tells the modal loop that it has been
        // dealt with.
        msg->message = WM_NULL;
        return 1;
    }
    return CallNextHookEx(hook, code, wParam, lParam);
}
