// The club-list, team-form and medal-table dialogs (see
// lists/clublists/clublistsdlg_win.h).
#include "lists/clublists/clublistsdlg_win.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/text/restext.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "data/meet/dialogshared.h"
#include "data/meet/dialogshared_win.h"
#include "db/meetsettings.h"
#include "engine/select/selectdlg_win.h"
#include "lists/clublists/clublistdlg.h"
#include "lists/clublists/clublists.h"
#include "lists/core/listprint.h"
#include "lists/mainlists/printdlg_win.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <cstring>

namespace {

constexpr int kTextSize = 81; // meet texts hold up to 80 characters

// The state of the club-list dialog, kept with its window: the kind shown
// and its options.
struct ClubListsState {
    // Index of the selected kind, 0 to 6, equal to the offset of its radio button from
    // IDC_CLUB_KIND_FIRST. layOutKind sets it, and the command handler compares it with the button
    // clicked and derives the list id from it.
    int kind = 0;
    // The working copy of the current list's 24 options: layOutKind fills it from the meet
    // settings, storeKind saves it, and printClubList hands it to listPrint.
    ListOptions options = {};
};

// Dereferences the state without a test, so it may be called only after WM_INITDIALOG has created
// the state. The WM_COMMAND branch tests dlgState for null before anything there reaches this.
ClubListsState& stateOf(HWND dialog)
{
    return *dlgState<ClubListsState>(dialog);
}

void setItemText(HWND dialog, int item, int textId, char letter)
{
    // Starts empty, so when meetGetText writes nothing the control is cleared and shows no text
    // left from another kind.
    char text[kTextSize] = "";
    meetGetText(textId, letter, text, sizeof text);
    SetDlgItemTextA(dialog, item, text);
}

// 1, or 0 when the meet settings did not take the text.
int storeItemText(HWND dialog, int item, int textId)
{
    // GetDlgItemTextA copies at most 80 characters and the closing zero here; a longer input is
    // cut. An empty control stores an empty text.
    char text[kTextSize] = "";
    GetDlgItemTextA(dialog, item, text, sizeof text);
    return meetSetText(textId, 'T', text);
}

bool checked(HWND dialog, int item)
{
    // A box in the indeterminate state counts as not checked.
    return IsDlgButtonChecked(dialog, item) == BST_CHECKED;
}

void freeClubSelection()
{
    // The pointer is cleared together with the block, so that no query reads freed memory and the
    // next call does not free the same block twice.
    memFree(appState.clubSelection);
    appState.clubSelection = nullptr;
}

// Hides every optional control, loads the options and texts of the kind's
// list and shows its controls.
void layOutKind(HWND dialog, int kind)
{
    ClubListsState& clubLists = stateOf(dialog);
    // Hiding comes first and showing last, because kinds may share a control: one that belongs to
    // both the old and the new kind must end up visible.
    for (const int item : clubListOptionalControls())
        ShowWindow(GetDlgItem(dialog, item), SW_HIDE);
    clubLists.kind = kind;
    const int32_t listId = clubListId(kind);
    // Cleared before loading, so that no entry of the kind shown before can survive in the options
    // of this one.
    meetListOptionsClear(clubLists.options, kListOptionsCount);
    meetListOptionsLoad(dialog, listId, clubLists.options, kListOptionsCount);
    // Kinds 4 and 5 keep two texts under consecutive numbers, the list id and the next. Kind 5
    // adds a third text at list id + 2 and the content choice as a value under the list id itself.
    // storeKind must use the same numbers.
    if (kind == 4 || kind == 5) {
        setItemText(dialog, 3001, listId, 'T');
        setItemText(dialog, 3002, listId + 1, 'T');
    }
    if (kind == 5) {
        setItemText(dialog, 3003, listId + 2, 'T');
        // The stored value is the zero-based index of the entry, so the combo box has to be filled
        // before this runs. An index outside its entries leaves it without a selection.
        SendDlgItemMessageA(dialog, IDC_CLUB_CONTENT, CB_SETCURSEL,
                            static_cast<WPARAM>(meetValue(listId)), 0);
    }
    for (const int item : clubListControlsOf(kind))
        ShowWindow(GetDlgItem(dialog, item), SW_SHOW);
}

// Stores the options, texts and choice of the kind: true, or false when the
// meet settings did not take all of them (the options hold the choices).
bool storeKind(HWND dialog, int kind)
{
    ClubListsState& clubLists = stateOf(dialog);
    const int32_t listId = clubListId(kind);
    meetListOptionsClear(clubLists.options, kListOptionsCount);
    // The results are joined with &= and not with &&, so a failed store does not keep the later
    // ones from being tried. One 0 settles the outcome: 1 & 0 & 1 stays 0.
    int stored = meetListOptionsSave(dialog, listId, clubLists.options, kListOptionsCount);
    if (kind == 4 || kind == 5) {
        stored &= storeItemText(dialog, 3001, listId);
        stored &= storeItemText(dialog, 3002, listId + 1);
    }
    if (kind == 5) {
        stored &= storeItemText(dialog, 3003, listId + 2);
        const auto choice =
            static_cast<int32_t>(SendDlgItemMessageA(dialog, IDC_CLUB_CONTENT, CB_GETCURSEL, 0, 0));
        // CB_GETCURSEL answers CB_ERR (-1) when nothing is selected; that is stored as 0, the
        // first entry.
        stored &= meetSetValue(listId, choice < 0 ? 0 : choice);
    }
    return stored == 1;
}

void printClubList(HWND dialog, int32_t listId)
{
    ClubListsState& clubLists = stateOf(dialog);
    auto owner = reinterpret_cast<WindowHandle>(dialog);
    // These lists print chosen clubs, which their queries take from appState.clubSelection. An
    // earlier selection is dropped before the user chooses, and the new one must live until
    // listPrint has returned. It is then freed so that it cannot narrow a later list.
    if (listId == 15605 || listId == 15610 || listId == 15635) {
        freeClubSelection();
        appRunDialog(dialog, IDD_SELECT_CLUBS, dlgSelectClubsProc, 0);
        meetListOptionsRead(listId, clubLists.options, kListOptionsCount);
        if (listId == 15635) {
            // Box 3155 is read after meetListOptionsRead, which would otherwise overwrite it. The
            // way through the named options changes entry 6 alone; entries without a name keep
            // their numbers.
            ClubListOptions o = clubListOptionsFromStored(clubLists.options);
            o.allPersons = checked(dialog, 3155) ? 1 : 0;
            clubListOptionsToStored(o, clubLists.options);
        }
        listPrint(owner, listId, 1, 0, clubLists.options, "Vereinsmeldungen");
        freeClubSelection();
        return;
    }
    listPrint(owner, listId, 1, 0, clubLists.options, "Vereine");
}

} // namespace

INT_PTR CALLBACK dlgClubListsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const int32_t keys[] = {VK_F6, VK_F9};
    // The frame gets each message first, and what it answers does not reach the switch below.
    // freeState gives it the function that deletes the ClubListsState made in WM_INITDIALOG. The
    // frame is static, and so is the key array it points to.
    static const DlgFrame frame{.helpTopic = IDD_CLUB_LISTS,
                                .keyCount = 2,
                                .keys = keys,
                                .freeState = dlgStateDelete<ClubListsState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: {
        // Without state no later step could work, so the dialog closes at once with result 0.
        // EndDialog called during WM_INITDIALOG ends it before it is shown.
        if (dlgStateNew<ClubListsState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_CLUB_LISTS;
        }
        // lParam carries the list id of the command that opened the dialog; it decides which kind
        // is selected first.
        const int kind = clubListKind(static_cast<int32_t>(lParam));
        CheckRadioButton(dialog, IDC_CLUB_KIND_FIRST, IDC_CLUB_KIND_FIRST + 6,
                         IDC_CLUB_KIND_FIRST + kind);
        // The entries must be in the combo box before layOutKind runs, since kind 5 selects one of
        // them by index.
        for (int i = 0; i < 3; ++i) {
            char text[kResTextSize] = "";
            resLoadString(IDS_CL_CONTENT_FIRST + i, text, sizeof text);
            SendDlgItemMessageA(dialog, IDC_CLUB_CONTENT, CB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(text));
        }
        layOutKind(dialog, kind);
        // Any nonzero answer lets Windows set the focus to the default control; the dialog id
        // serves only as such a value.
        return IDD_CLUB_LISTS;
    }
    case WM_COMMAND: {
        // Controls can send WM_COMMAND while the dialog is still being created, before
        // WM_INITDIALOG, and the state is also missing when its allocation failed.
        if (dlgState<ClubListsState>(dialog) == nullptr)
            break;
        const ClubListsState& clubLists = stateOf(dialog);
        const int id = LOWORD(wParam);
        if (id >= IDC_CLUB_KIND_FIRST && id <= IDC_CLUB_KIND_FIRST + 6) {
            // A click on the kind already shown must not lay it out again, because that would
            // reload the stored texts over what the user has typed.
            if (HIWORD(wParam) == BN_CLICKED && id - IDC_CLUB_KIND_FIRST != clubLists.kind)
                layOutKind(dialog, id - IDC_CLUB_KIND_FIRST);
            return TRUE;
        }
        const int32_t listId = clubListId(clubLists.kind);
        switch (id) {
        case 3129: {
            // The page settings show the label page even when the meet
            // settings do not take it.
            const MeetSettingsKept kept;
            // Only a negative answer is a failure; 0 means that there was nothing to write, as for
            // lists other than 15625 and 15630.
            if (listPrepareLabelPage(listId) < 0)
                meetReportSettingsNotWritten();
            appRunDialog(dialog, 15050, dlgPrintOptionsProc, listId);
            return TRUE;
        }
        case 3126: {
            // Settings that cannot be stored are told and hold for this
            // print: the list reads them from the meet settings.
            const MeetSettingsKept kept;
            const bool pagePrepared = listPrepareLabelPage(listId) >= 0;
            // storeKind stands on the left of || so that it runs in either case. With the page
            // test first, a page that was not stored would skip storing the options and texts. The
            // guard declared above stays alive until printClubList has returned.
            if (!storeKind(dialog, clubLists.kind) || !pagePrepared)
                meetReportSettingsKeptForPrint();
            printClubList(dialog, listId);
            return TRUE;
        }
        case IDOK:
            // Choices that cannot be stored keep the dialog open with them.
            if (!storeKind(dialog, clubLists.kind)) {
                meetReportSettingsNotWritten();
                return TRUE;
            }
            EndDialog(dialog, 1);
            return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}

namespace {

// The two team-championship form dialogs (youth: the DMS J one) share all
// but their switches and the page they prepare: the meet texts of the list
// and of the one after it in 3001 and 3002, stored before the switches.
INT_PTR teamFormsProc(const DlgFrame& frame, HWND dialog, UINT message, WPARAM wParam,
                      LPARAM lParam, bool youth)
{
    // Shared by both dialogs: on opening, the controls are filled from the meet settings; on IDOK
    // everything is stored, the page prepared, the list printed and the dialog closed.
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    const int32_t firstText = youth ? 15340 : 15330;
    switch (message) {
    case WM_INITDIALOG:
        setItemText(dialog, 3001, firstText, 'T');
        setItemText(dialog, 3002, firstText + 1, 'T');
        if (youth) {
            char suppress[kTextSize] = "";
            meetGetText(15342, 'T', suppress, sizeof suppress);
            // Only a text beginning with 0 clears the box. A meet without this text yet gives an
            // empty string, so the box starts checked. The youth form keeps the switch as text "0"
            // or "1", the other form as the value 15333.
            CheckDlgButton(dialog, IDC_FORMS_NO_ADDRESS,
                           suppress[0] == '0' ? BST_UNCHECKED : BST_CHECKED);
            return IDD_DMSJ_FORMS;
        }
        // Values of 0 or less select the first button of each pair. The number 15331 serves twice:
        // as the text in 3002 and, through meetValue, as the final switch.
        CheckRadioButton(dialog, IDC_FORMS_PRELIMINARY, IDC_FORMS_FINAL,
                         meetValue(15331) > 0 ? IDC_FORMS_FINAL : IDC_FORMS_PRELIMINARY);
        CheckRadioButton(dialog, IDC_FORMS_SHEET, IDC_FORMS_RESULT_LIST,
                         meetValue(15332) > 0 ? IDC_FORMS_RESULT_LIST : IDC_FORMS_SHEET);
        CheckDlgButton(dialog, IDC_FORMS_NO_ADDRESS,
                       meetValue(15333) > 0 ? BST_CHECKED : BST_UNCHECKED);
        return IDD_DMS_FORMS;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            // The forms read these settings: what cannot be stored is told
            // and holds for this print.
            const MeetSettingsKept kept;
            // Every store is tried even after one fails, and a failure only leads to a message:
            // the print still follows, with the settings held by the guard above.
            int stored = storeItemText(dialog, 3001, firstText);
            stored &= storeItemText(dialog, 3002, firstText + 1);
            int32_t listId = 15340;
            if (youth) {
                stored &=
                    meetSetText(15342, 'T', checked(dialog, IDC_FORMS_NO_ADDRESS) ? "1" : "0");
                stored &= dmsjFormsPreparePage();
            } else {
                stored &= meetSetValue(15333, checked(dialog, IDC_FORMS_NO_ADDRESS) ? 1 : 0);
                stored &= meetSetValue(15331, checked(dialog, IDC_FORMS_FINAL) ? 1 : 0);
                const bool resultList = checked(dialog, IDC_FORMS_RESULT_LIST);
                stored &= meetSetValue(15332, resultList ? 1 : 0);
                // The result-list switch decides both the page that is prepared and the list id
                // that is printed, so both calls must be given the same value.
                stored &= dmsFormsPreparePage(resultList);
                listId = dmsFormsListId(resultList);
            }
            if (stored != 1)
                meetReportSettingsKeptForPrint();
            listPrint(reinterpret_cast<WindowHandle>(dialog), listId, 1, 0, nullptr,
                      youth ? "DMS-J-Informationen" : "DMS-Informationen");
            // Closed only after listPrint has returned, because the dialog is the owner window
            // passed to it.
            EndDialog(dialog, 1);
            return TRUE;
        }
        break;
    default: break;
    }
    return FALSE;
}

} // namespace

// The form dialogs and the medal table take no function keys.
INT_PTR CALLBACK dlgDmsFormsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_DMS_FORMS, .keyPreview = false};
    return teamFormsProc(frame, dialog, message, wParam, lParam, false);
}

INT_PTR CALLBACK dlgDmsjFormsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_DMSJ_FORMS, .keyPreview = false};
    return teamFormsProc(frame, dialog, message, wParam, lParam, true);
}

INT_PTR CALLBACK dlgMedalTableProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_MEDAL_TABLE, .keyPreview = false};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG:
        for (int i = 0; i < 4; ++i) {
            char text[kTextSize] = "";
            // Unlike setItemText, this leaves the control alone when no title is stored, so the
            // caption from the dialog template stays as the proposal.
            if (meetGetText(15540 + i, 'T', text, sizeof text) > 0)
                SetDlgItemTextA(dialog, IDC_MEDAL_TITLE_FIRST + i, text);
        }
        return IDD_MEDAL_TABLE;
    case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) {
            const MeetSettingsKept kept; // as for the forms
            int stored = 1;
            for (int i = 0; i < 4; ++i)
                stored &= storeItemText(dialog, IDC_MEDAL_TITLE_FIRST + i, 15540 + i);
            // Joined with the four titles, so that one message covers any setting that was not
            // stored before the medal table is printed.
            stored &= medalTablePreparePage();
            if (stored != 1)
                meetReportSettingsKeptForPrint();
            listPrint(reinterpret_cast<WindowHandle>(dialog), 15540, 1, 0, nullptr,
                      "Medaillenspiegel");
            EndDialog(dialog, 1);
            return TRUE;
        }
        break;
    default: break;
    }
    return FALSE;
}
