// The withdrawals dialog (13140): the Win32 side of app/people/withdrawals.h.
#include "app/people/staff_win.h"

#include "app/people/withdrawals.h"
#include "app/shell/defgrid_win.h"
#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "controls/toolkit.h"
#include "data/events/selectlists.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "db/meetlists.h"
#include "db/tablefields.h"
#include "resources/resource.h"
#include "resources/string_names.h"

namespace {

constexpr int kStatusChoiceList = 34;

// What the dialog holds: the rows of the swimmer shown.
struct WithdrawalsState {
    WithdrawalRows rows;
};

WithdrawalRows& shownRows(HWND dialog)
{
    return dlgState<WithdrawalsState>(dialog)->rows;
}

HWND withdrawalsGrid(HWND dialog)
{
    return GetDlgItem(dialog, IDC_STAFF_GRID);
}

void withdrawalsResetGrid(HWND dialog, int32_t rows)
{
    HWND grid = withdrawalsGrid(dialog);
    SendMessageA(grid, WFM_SELECTROW, 0, 0);
    SendMessageA(grid, WFM_CLEAR, 0, 0);
    defSetRowCount(grid, rows);
}

void withdrawalsShowPage(HWND dialog)
{
    auto view = gridViewOf(defHandle(withdrawalsGrid(dialog)));
    withdrawalsFillPage(*view, shownRows(dialog));
}

// Takes the current row and applies the changes of the swimmer shown: 1
// when changes were written.
int withdrawalsFinishPerson(HWND dialog)
{
    if (appState.currentClub <= 0 || appState.currentPerson <= 0)
        return 0;
    auto view = gridViewOf(defHandle(withdrawalsGrid(dialog)));
    withdrawalsStoreRow(*view, shownRows(dialog));
    return withdrawalsApply(defHandle(dialog), shownRows(dialog));
}

void withdrawalsFillPersons(HWND dialog)
{
    appState.currentPerson = 0;
    MemHandle persons = lstChoiceListByKind(CLK_PERSONS_BY_NAME, 0, PER_CLUB, appState.currentClub);
    appComboFill(dialog, GetDlgItem(dialog, IDC_STAFF_CHOICE2), persons, 0, COMBO_DATA_VALUE);
    lstFreeChoiceListByKind(CLK_PERSONS_BY_NAME, persons);
}

void withdrawalsShowPerson(HWND dialog)
{
    withdrawalsCollect(appState.currentClub, appState.currentPerson, shownRows(dialog));
    withdrawalsResetGrid(dialog, static_cast<int32_t>(shownRows(dialog).size()));
    withdrawalsShowPage(dialog);
}

INT_PTR withdrawalsInit(HWND dialog)
{
    statusSetText(IDS_PROGRESS_READ_AND_SORT);
    clubSort(1);
    personSort(1);
    statusSetText(IDD_WITHDRAWALS);
    if (dlgStateNew<WithdrawalsState>(dialog) == nullptr) {
        EndDialog(dialog, 0);
        return IDD_WITHDRAWALS;
    }
    appState.currentPerson = 0;
    HWND grid = withdrawalsGrid(dialog);
    SendMessageA(grid, WFM_SETSCROLLMODE, 0, 2);
    MemHandle clubs = lstChoiceListByKind(CLK_CLUBS_BY_NAME, 0, 0, 0);
    appComboFill(dialog, GetDlgItem(dialog, IDC_STAFF_CHOICE1), clubs, 0, COMBO_DATA_VALUE);
    lstFreeChoiceListByKind(CLK_CLUBS_BY_NAME, clubs);
    if (appState.currentClub > 0) {
        if (appComboSelectData(GetDlgItem(dialog, IDC_STAFF_CHOICE1), appState.currentClub) >= 0)
            withdrawalsFillPersons(dialog);
        else
            appState.currentClub = 0;
    }
    defFillMeetChoiceCell(dialog, grid, WITHDRAW_CELL_NEW, kStatusChoiceList, 0, COMBO_DATA_VALUE);
    defSetRowCount(grid, 0);
    return IDD_WITHDRAWALS;
}

void withdrawalsClose(HWND dialog, int result)
{
    SendMessageA(withdrawalsGrid(dialog), WFM_ENDEDIT, 0, 0);
    withdrawalsFinishPerson(dialog);
    EndDialog(dialog, result);
}

} // namespace

INT_PTR CALLBACK dlgWithdrawalsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_WITHDRAWALS,
                                .ownCancel = true,
                                .freeState = dlgStateDelete<WithdrawalsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return withdrawalsInit(dialog);
    case WM_COMMAND: {
        if (dlgState<WithdrawalsState>(dialog) == nullptr)
            break;
        HWND grid = withdrawalsGrid(dialog);
        switch (defGridNotification(wParam, lParam, grid, IDC_STAFF_GRID)) {
        case WFN_SCROLLED:
        case WFN_PAGEMOVED: withdrawalsShowPage(dialog); return TRUE;
        case WFN_ROWLEAVE: {
            auto view = gridViewOf(defHandle(grid));
            withdrawalsStoreRow(*view, shownRows(dialog));
            return TRUE;
        }
        default: break;
        }
        switch (LOWORD(wParam)) {
        case IDC_STAFF_CHOICE1:
            if (HIWORD(wParam) == CBN_SELENDOK) {
                const int32_t club = appComboGetData(GetDlgItem(dialog, IDC_STAFF_CHOICE1));
                if (club > 0 && club != appState.currentClub) {
                    withdrawalsFinishPerson(dialog);
                    shownRows(dialog).clear();
                    appState.currentClub = club;
                    withdrawalsResetGrid(dialog, 0);
                    withdrawalsFillPersons(dialog);
                }
            }
            return TRUE;
        case IDC_STAFF_CHOICE2:
            if (HIWORD(wParam) == CBN_SELENDOK) {
                const int32_t person = appComboGetData(GetDlgItem(dialog, IDC_STAFF_CHOICE2));
                const int applied = withdrawalsFinishPerson(dialog);
                if (person > 0 && (person != appState.currentPerson || applied)) {
                    // The same swimmer again shows what was just written.
                    appState.currentPerson = person;
                    withdrawalsShowPerson(dialog);
                }
            }
            return TRUE;
        case IDOK:
        case IDCANCEL: withdrawalsClose(dialog, LOWORD(wParam) == IDOK ? 1 : 0); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
