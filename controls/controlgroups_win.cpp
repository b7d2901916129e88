// Controls shown by option (see controls/controlgroups_win.h).
#include "controls/controlgroups_win.h"

namespace {

// The control's own visible style: the dialog itself may not be shown yet.
bool shown(HWND control)
{
    return (GetWindowLongA(control, GWL_STYLE) & WS_VISIBLE) != 0;
}

} // namespace

void CControlGroups::AddGroup(int key, std::initializer_list<int> ids)
{
    groups_.push_back(Group{key, std::vector<int>(ids)});
}

void CControlGroups::AddHeight(int key, int extra)
{
    heights_.emplace_back(key, extra);
}

void CControlGroups::Show(HWND dialog, int key)
{
    // Hiding runs before showing, so a control listed both under another key and under the chosen
    // one ends up visible.
    for (const Group& g : groups_) {
        if (g.key == key)
            continue;
        for (const int id : g.ids) {
            HWND control = GetDlgItem(dialog, id);
            if (control == nullptr || (key != 0 && !shown(control)))
                continue;
            ShowWindow(control, SW_HIDE);
            EnableWindow(control, FALSE);
        }
    }
    for (const Group& g : groups_) {
        if (g.key != key)
            continue;
        for (const int id : g.ids) {
            HWND control = GetDlgItem(dialog, id);
            if (control == nullptr || shown(control))
                continue;
            EnableWindow(control, TRUE);
            ShowWindow(control, SW_SHOW);
        }
        // Only the first group of a key is shown; controls in a later group with the same key are
        // neither hidden nor shown here.
        break;
    }
    int extra = 0;
    for (const auto& [k, height] : heights_)
        if (k == key) {
            extra = height;
            break;
        }
    // Only the difference is applied: going from extra 40 to 100 adds 60 pixels, and a key without
    // a height entry then takes 100 off again.
    if (extra != applied_) {
        RECT r;
        if (GetWindowRect(dialog, &r))
            SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left,
                         r.bottom - r.top + extra - applied_,
                         SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        applied_ = extra;
    }
}

CControlGroups* CControlGroups::Attach(HWND dialog)
{
    // The window's user data holds the only lasting pointer to this object, so Attach belongs once
    // in a dialog's life, and the dialog must not use GWLP_USERDATA for anything else.
    auto* groups = new CControlGroups;
    SetWindowLongPtrA(dialog, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(groups));
    return groups;
}

CControlGroups* CControlGroups::Of(HWND dialog)
{
    return reinterpret_cast<CControlGroups*>(GetWindowLongPtrA(dialog, GWLP_USERDATA));
}

void CControlGroups::EndDialog(HWND dialog, INT_PTR result)
{
    delete Of(dialog);
    // Cleared after the delete, so messages still arriving while the dialog closes get null from
    // Of.
    SetWindowLongPtrA(dialog, GWLP_USERDATA, 0);
    ::EndDialog(dialog, result);
}

void CControlGroups::Choose(HWND dialog, int option, int* current)
{
    *current = option;
    // The option is recorded even for a dialog without attached groups.
    if (CControlGroups* groups = Of(dialog))
        groups->Show(dialog, option);
}
