// The start-card dialog (see lists/cards/startcardsdlg_win.h).
#include "lists/cards/startcardsdlg_win.h"

#include "base/appstate.h"
#include "base/seams/uiservices.h"
#include "base/text/number_win.h"
#include "base/text/restext.h"
#include "controls/combo.h"
#include "controls/dlgframe.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/meet/dialogshared.h"
#include "data/meet/dialogshared_win.h"
#include "db/meetlists.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "engine/select/selectdlg_win.h"
#include "lists/cards/startcards.h"
#include "lists/core/listprint.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <cstdio>
#include <iterator>

namespace {

// Runs the window where the operator sets up start cards and sends them to the printer or to a
// text file. initDialog hangs a StartCardDialog on the window and fills the controls; onCommand
// keeps that state in step with the choices, and printPath reads lane and geometry from the
// controls, stores them and starts the output. The club and person filter is not part of this
// state: it is set through startCardsSetFilter and outlives the window, so opening resets it.
constexpr int kCardKindList = 22; // built-in choice list of the card kinds
constexpr int kSelectSeveral = 13570;
constexpr int kSelectEvents = 13550;

// What the dialog keeps with its window: the card kind, the event
// selection and the options of the list.
struct StartCardDialog {
    int32_t kind = 2;
    // Answer of the last event choice; 0 or less means none, and then printing asks for one unless
    // the cards are blank.
    int32_t selection = 0;
    ListOptions options = {};
};

StartCardDialog& stateOf(HWND dialog)
{
    return *dlgState<StartCardDialog>(dialog);
}

// Same order as the four-value geometry arrays: showValues and printPath pair field i with value
// i, so reordering here would swap measurements.
constexpr int kGeometryItems[4] = {IDC_STC_LEFT, IDC_STC_PITCH_X, IDC_STC_TOP, IDC_STC_PITCH_Y};

HWND item(HWND dialog, int id)
{
    return GetDlgItem(dialog, id);
}

void insertAll(HWND combo, int textId)
{
    char text[kResTextSize] = "";
    resLoadString(textId, text, sizeof text);
    // CB_INSERTSTRING puts the text at index 0 even in a sorting combo, above the entries filled
    // in before. Its item data 0 is what the handlers read back as no filter.
    const LRESULT at = SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0) {
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), 0);
        SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(at), 0);
    }
}

void showValues(HWND dialog, const int32_t* values)
{
    // TRUE marks the number as signed, so -5 survives the cast to UINT and is still shown as -5.
    for (int i = 0; i < 4; ++i)
        SetDlgItemInt(dialog, kGeometryItems[i], static_cast<UINT>(values[i]), TRUE);
}

// The geometry of the current kind; defaults that the meet settings do not
// take are told and shown all the same, so that a print stores and uses
// them.
void showGeometry(HWND dialog)
{
    int32_t values[4] = {};
    if (!startCardGeometryLoad(stateOf(dialog).kind, values))
        meetReportSettingsNotWritten();
    showValues(dialog, values);
}

void fillPersons(HWND dialog, int32_t clubId)
{
    HWND persons = item(dialog, IDC_STC_PERSON);
    SendMessageA(persons, CB_RESETCONTENT, 0, 0);
    if (clubId > 0) {
        MemHandle list = lstChoiceListByKind(CLK_PERSONS_BY_NAME, 0, PER_CLUB, clubId);
        appComboFill(dialog, persons, list, 0, COMBO_DATA_VALUE);
        lstFreeChoiceListByKind(CLK_PERSONS_BY_NAME, list);
    }
    insertAll(persons, IDS_SC_ALL_PERSONS);
}

bool blankCards(HWND dialog)
{
    return IsDlgButtonChecked(dialog, IDC_STC_BLANK) == BST_CHECKED;
}

// With blank cards the filters, lanes, options, defaults, event choice and
// export are of no use.
void applyBlankState(HWND dialog)
{
    const bool enable = !blankCards(dialog);
    for (const int id : {IDC_STC_CLUB, 3151, 3152, 3153, IDC_STC_LANES, IDC_STC_DEFAULTS,
                         IDC_STC_SELECT, IDC_STC_EXPORT})
        EnableWindow(item(dialog, id), enable ? TRUE : FALSE);
    // The person combo also needs a club. It is read from the filter, not from the combo, so
    // startCardsSetFilter has to run first.
    EnableWindow(item(dialog, IDC_STC_PERSON), enable && startCardsClubFilter() > 0 ? TRUE : FALSE);
}

INT_PTR initDialog(HWND dialog)
{
    StartCardDialog* created = dlgStateNew<StartCardDialog>(dialog);
    if (created == nullptr) {
        EndDialog(dialog, 0);
        return IDD_START_CARDS;
    }
    StartCardDialog& state = *created;
    startCardOptionsToStored(startCardOptionsDefaults(), state.options);
    state.selection = 0;
    evlClearSelection();

    HWND lanes = item(dialog, IDC_STC_LANES);
    char text[kResTextSize] = "";
    resLoadString(IDS_SC_ALL_LANES, text, sizeof text);
    SendMessageA(lanes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    // An entry's index serves as the lane number: index 0 means all lanes, lane 3 sits at index 3.
    // The combo must not sort, or 10 would slip in before 2 and the numbers would no longer fit.
    for (int32_t lane = 1; lane <= appState.lanes; ++lane) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(lane));
        SendMessageA(lanes, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    }
    meetListOptionsLoad(dialog, kStartCardsList, state.options, kListOptionsCount);
    const StartCardOptions o = startCardOptionsFromStored(state.options);
    // A stored lane above appState.lanes selects nothing: with 6 lanes the indexes run from 0 to
    // 6, so lane 8 leaves no selection and printPath then takes 0, all lanes.
    SendMessageA(lanes, CB_SETCURSEL, static_cast<WPARAM>(o.lane), 0);
    state.kind = o.kind;

    MemHandle kinds = meetChoiceList(kCardKindList, 0);
    appComboFill(dialog, item(dialog, IDC_STC_KIND), kinds, 0, COMBO_DATA_POSITION);
    meetFreeChoiceList(kinds);
    appComboSelectData(item(dialog, IDC_STC_KIND), state.kind);

    // Has to precede applyBlankState, which reads the club back. A filter left from an earlier
    // opening would otherwise still apply while the combos show all clubs and persons.
    startCardsSetFilter(0, 0);
    MemHandle clubs = lstChoiceListByKind(CLK_CLUBS_BY_NAME, 0, 0, 0);
    appComboFill(dialog, item(dialog, IDC_STC_CLUB), clubs, 0, COMBO_DATA_VALUE);
    lstFreeChoiceListByKind(CLK_CLUBS_BY_NAME, clubs);
    insertAll(item(dialog, IDC_STC_CLUB), IDS_SC_ALL_CLUBS);
    fillPersons(dialog, 0);

    applyBlankState(dialog);
    showGeometry(dialog);
    // Posted, not sent: the non-zero answer to WM_INITDIALOG lets Windows set its default focus
    // first, and this message then moves it to the lanes.
    PostMessageA(dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(lanes), TRUE);
    return IDD_START_CARDS;
}

// Stores the geometry and the options; then exports (the dialog ends),
// prints (it stays open) or only keeps them (button 1). What the meet
// settings do not take is told: a print or export uses it all the same
// (the cards read their geometry from the meet settings), "Fertig" keeps
// the dialog open with it.
void printPath(HWND dialog, int button)
{
    StartCardDialog& state = stateOf(dialog);
    const MeetSettingsKept kept;
    int32_t geometry[4] = {};
    for (int i = 0; i < 4; ++i)
        geometry[i] = numDlgItemToInt(reinterpret_cast<WindowHandle>(dialog), kGeometryItems[i]);
    int stored = startCardGeometryStore(state.kind, geometry);
    StartCardOptions o;
    const LRESULT lane = SendMessageA(item(dialog, IDC_STC_LANES), CB_GETCURSEL, 0, 0);
    o.lane = lane > 0 ? static_cast<int32_t>(lane) : 0;
    o.kind = state.kind;
    startCardOptionsToStored(o, state.options);
    // The save runs even if the geometry was refused. A 0 from either call makes stored 0, as 1 &
    // 0 is 0, so one message covers both.
    stored &= meetListOptionsSave(dialog, kStartCardsList, state.options, kListOptionsCount);
    if (button == IDOK) {
        if (stored == 1)
            EndDialog(dialog, 1);
        else
            meetReportSettingsNotWritten();
        return;
    }
    if (stored != 1)
        meetReportSettingsKeptForPrint();
    // Read back from the array just saved, so that whatever the save put into it reaches the
    // output too.
    o = startCardOptionsFromStored(state.options);
    auto owner = reinterpret_cast<WindowHandle>(dialog);
    if (button == IDC_STC_EXPORT) {
        o.exporting = 1;
        startCardOptionsToStored(o, state.options);
        // The export tells the operator of a failure itself.
        (void)listPrint(owner, kStartCardsList, LOM_TEXT, PRK_EXPORT, state.options, "Startkarten");
        EndDialog(dialog, 0);
    } else if (button == IDC_STC_PRINT) {
        o.exporting = 0;
        startCardOptionsToStored(o, state.options);
        // The print tells the operator of a failure itself.
        (void)startCardsPrint(owner, state.options, "Startkarten");
        SetFocus(item(dialog, IDC_STC_LANES));
    }
}

void onCommand(HWND dialog, int id, int code)
{
    StartCardDialog& state = stateOf(dialog);
    switch (id) {
    case IDC_STC_KIND:
        if (code == CBN_SELENDOK) {
            const int32_t kind = appComboGetData(item(dialog, IDC_STC_KIND));
            state.kind = kind > 0 ? kind : 0;
            // Overwrites the four fields, so numbers typed for the former kind and not yet stored
            // by printPath are dropped.
            showGeometry(dialog);
            SetFocus(item(dialog, IDC_STC_LANES));
        }
        break;
    case IDC_STC_CLUB:
        if (code == CBN_SELENDOK) {
            int32_t club = appComboGetData(item(dialog, IDC_STC_CLUB));
            club = club > 0 ? club : 0;
            // Picking the same club again leaves the person filter alone. A real change clears it,
            // since the person belonged to the former club, and the new filter must be set before
            // applyBlankState reads it.
            if (club != startCardsClubFilter()) {
                startCardsSetFilter(club, 0);
                fillPersons(dialog, club);
                applyBlankState(dialog);
            }
        }
        break;
    case IDC_STC_PERSON:
        if (code == CBN_SELENDOK) {
            const int32_t person = appComboGetData(item(dialog, IDC_STC_PERSON));
            startCardsSetFilter(startCardsClubFilter(), person > 0 ? person : 0);
        }
        break;
    case IDC_STC_DEFAULTS:
        if (msgBox(MSGF_QUESTION, IDS_SC_DEFAULTS_QUESTION,
                   reinterpret_cast<WindowHandle>(dialog)) == 1) {
            if (startCardDefaults() < 0) {
                // Shown though not stored: a print stores them again.
                meetReportSettingsNotWritten();
                int32_t values[4];
                // Taken directly from the defaults, as showGeometry would load from the meet
                // settings, which did not take them.
                startCardGeometryDefault(stateOf(dialog).kind, values);
                showValues(dialog, values);
            } else {
                showGeometry(dialog);
            }
        }
        SetFocus(item(dialog, IDC_STC_LANES));
        break;
    case IDC_STC_SELECT:
        state.selection = appRunSelectDialog(dialog, kSelectSeveral, 0);
        SetFocus(item(dialog, IDC_STC_PRINT));
        break;
    case IDC_STC_PRINT:
    case IDC_STC_EXPORT:
        // A choice once made serves later prints without asking. If the event dialog also gives 0
        // or less, the break comes before printPath, so nothing is stored or printed.
        if (state.selection <= 0 && !blankCards(dialog)) {
            state.selection = appRunSelectDialog(dialog, kSelectEvents, 0);
            if (state.selection <= 0)
                break;
        }
        printPath(dialog, id);
        break;
    case IDC_STC_BLANK: applyBlankState(dialog); break;
    case IDOK: printPath(dialog, IDOK); break;
    default: break;
    }
}

} // namespace

INT_PTR CALLBACK dlgPrintStartCardsProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const int32_t keys[] = {VK_F4, VK_F5, VK_F6, VK_F7};
    static const DlgFrame frame{.helpTopic = kStartCardsList,
                                .keyCount = static_cast<int>(std::size(keys)),
                                .keys = keys,
                                .freeState = dlgStateDelete<StartCardDialog>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return initDialog(dialog);
    case WM_COMMAND:
        // Controls can send WM_COMMAND before initDialog has made the state or after its
        // allocation failed, and stateOf dereferences without a test.
        if (dlgState<StartCardDialog>(dialog) == nullptr)
            break;
        onCommand(dialog, LOWORD(wParam), HIWORD(wParam));
        return TRUE;
    default: break;
    }
    return FALSE;
}
