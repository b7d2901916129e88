// The certificate print dialog (see lists/certificates/certdlg_win.h): options, filters
// and the event choice go to the certificate builder; the printed events are
// marked only when the printer took the job.
#include "lists/certificates/certdlg_win.h"

#include "base/appstate.h"
#include "base/mem/arrays.h"
#include "base/text/restext.h"
#include "controls/combo.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "data/cache/cache.h"
#include "data/cache/certificatecache.h"
#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/meet/dialogshared.h"
#include "data/meet/dialogshared_win.h"
#include "data/queries/qryagegroups.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "engine/select/selectdlg_win.h"
#include "lists/certificates/certificates.h"
#include "lists/core/listprint.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdlib>

namespace {

// Lets the operator narrow down certificates by place, club, person, scoring group and event, then
// prints or exports them, or prints participant certificates in a chosen layout. Selection and
// layout sit in CertDialogState with the window, while club, person and group go straight into
// certFilter(), which outlives it. printPath gathers the options, saves them and calls listPrint,
// after which the pending marks are either kept by certMarkPrinted or dropped by certDropPending.
// The copies box shows the opposite of the stored option, so loading and saving both have to turn
// it over.
enum : int {
    IDC_LOW_PLACE = 3001,
    IDC_HIGH_PLACE = 3002,
    IDC_CLUB = 3122,
    IDC_PERSON = 3123,
    IDC_GROUP = 3124,
    IDC_CHOOSE = 3125,
    IDC_PRINT = 3126,
    IDC_EXPORT = 3127,
    IDC_PARTICIPANTS = 3155,
    IDC_OWN_COPIES = 3156,
    IDC_LAYOUT = 3305,
    IDC_GROUP_LABEL = 3404,
};

// Kept with the dialog's window: the chosen events or combined rankings (0
// none) and the layout of the participant certificates.
struct CertDialogState {
    int32_t selection = 0;
    int32_t layout = 0;
};

CertDialogState& stateOf(HWND dialog)
{
    return *dlgState<CertDialogState>(dialog);
}

void toggleBox(HWND dialog, int id)
{
    CheckDlgButton(dialog, id,
                   IsDlgButtonChecked(dialog, id) == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED);
}

void insertAll(HWND combo, int textId)
{
    char text[128] = "";
    resLoadString(textId, text, sizeof text);
    const auto at = SendMessageA(combo, CB_INSERTSTRING, 0, reinterpret_cast<LPARAM>(text));
    if (at >= 0)
        SendMessageA(combo, CB_SETITEMDATA, static_cast<WPARAM>(at), 0);
    SendMessageA(combo, CB_SETCURSEL, 0, 0);
}

void fillPersons(HWND dialog, int32_t club)
{
    HWND persons = GetDlgItem(dialog, IDC_PERSON);
    SendMessageA(persons, CB_RESETCONTENT, 0, 0);
    if (club != 0) {
        MemHandle list = lstChoiceListByKind(CLK_PERSONS_BY_NAME, 0, PER_CLUB, club);
        appComboFill(dialog, persons, list, 0, COMBO_DATA_VALUE);
        lstFreeChoiceListByKind(CLK_PERSONS_BY_NAME, list);
    }
    insertAll(persons, IDS_CERT_ALL_PERSONS);
    EnableWindow(persons, club != 0);
}

void enableForParticipants(HWND dialog)
{
    const bool participants = IsDlgButtonChecked(dialog, IDC_PARTICIPANTS) == BST_CHECKED;
    EnableWindow(GetDlgItem(dialog, IDC_LAYOUT), participants);
    EnableWindow(GetDlgItem(dialog, IDC_CHOOSE), !participants);
    EnableWindow(GetDlgItem(dialog, IDC_EXPORT), !participants);
    // Participant certificates cannot be printed without a layout: with the box ticked and layout
    // 0 the button is disabled, and unticking the box enables it again whatever the layout.
    EnableWindow(GetDlgItem(dialog, IDC_PRINT), !participants || stateOf(dialog).layout > 0);
}

int32_t placeOf(HWND dialog, int id)
{
    char text[16] = "";
    GetDlgItemTextA(dialog, id, text, sizeof text);
    // strtol takes the leading digits, so an empty field gives 0 and "12a" gives 12.
    return static_cast<int32_t>(std::strtol(text, nullptr, 10));
}

INT_PTR initDialog(HWND dialog)
{
    CertDialogState* state = dlgStateNew<CertDialogState>(dialog);
    if (state == nullptr) {
        EndDialog(dialog, 0);
        return IDD_PRINT_CERTIFICATES;
    }
    ListOptions options = {};
    certificateOptionsToStored(certificateOptionsDefaults(), options);
    meetListOptionsLoad(dialog, IDD_PRINT_CERTIFICATES, options, kListOptionsCount);
    const CertificateOptions o = certificateOptionsFromStored(options);
    SetDlgItemInt(dialog, IDC_LOW_PLACE, static_cast<UINT>(o.fromPlace), FALSE);
    SetDlgItemInt(dialog, IDC_HIGH_PLACE, static_cast<UINT>(o.toPlace), FALSE);
    // Has to follow the load, because the setting holds the opposite of what the operator sees: a
    // box loaded as ticked is shown unticked. printPath turns it over again for the save.
    toggleBox(dialog, IDC_OWN_COPIES);
    CheckDlgButton(dialog, IDC_PARTICIPANTS, BST_UNCHECKED);
    EnableWindow(GetDlgItem(dialog, IDC_LAYOUT), FALSE);

    state->layout = o.layout;
    HWND layouts = GetDlgItem(dialog, IDC_LAYOUT);
    // "keine Urkunde" (0), then every layout by its id.
    if (CDataUrkunde* cache = cacheCertificates(true))
        appComboFill(dialog, layouts, cache->ChoiceList(), 0, COMBO_DATA_VALUE);
    // Called whether or not the cache was obtained. The choice list comes from the cache and is
    // used up before this call; unlike the club list it is not freed here.
    cacheCertificates(false);
    if (appComboSelectData(layouts, state->layout) < 0)
        SendMessageA(layouts, CB_SETCURSEL, 0, 0);

    // The filter is shared beyond this window, so a club or person from an earlier opening would
    // otherwise still apply while the combos show all.
    certFilter() = CertificateFilter{};
    HWND clubs = GetDlgItem(dialog, IDC_CLUB);
    MemHandle list = lstChoiceListByKind(CLK_CLUBS_BY_NAME, 0, 0, 0);
    appComboFill(dialog, clubs, list, 0, COMBO_DATA_VALUE);
    lstFreeChoiceListByKind(CLK_CLUBS_BY_NAME, list);
    insertAll(clubs, IDS_CERT_ALL_CLUBS);
    fillPersons(dialog, 0);

    HWND groups = GetDlgItem(dialog, IDC_GROUP);
    const int32_t groupCount = qryScoringGroupCount();
    if (groupCount > 0) {
        HandleArray all = qryScoringGroups();
        // The item data holds the group number, counted from 1, which leaves 0 free for the entry
        // for all groups. It is set at the index CB_ADDSTRING returns, since a sorting combo may
        // place the name anywhere.
        for (int32_t g = 1; g <= groupCount; ++g) {
            char name[128] = "";
            qryScoringGroupName(&all, g, 1, name, sizeof name);
            const auto item = SendMessageA(groups, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
            if (item >= 0)
                SendMessageA(groups, CB_SETITEMDATA, static_cast<WPARAM>(item), g);
        }
        arrFree(&all);
        insertAll(groups, IDS_CERT_ALL_GROUPS);
    } else {
        EnableWindow(groups, FALSE);
        EnableWindow(GetDlgItem(dialog, IDC_GROUP_LABEL), FALSE);
    }
    SetFocus(GetDlgItem(dialog, IDC_CHOOSE));
    return IDD_PRINT_CERTIFICATES;
}

// The print path of 3126, 3127 and 1.
void printPath(HWND dialog, int id)
{
    CertDialogState& state = stateOf(dialog);
    CertificateOptions o;
    o.fromPlace = placeOf(dialog, IDC_LOW_PLACE);
    o.toPlace = placeOf(dialog, IDC_HIGH_PLACE);
    o.layout = state.layout;
    ListOptions options = {};
    certificateOptionsToStored(o, options);
    // The meet setting keeps the copies box turned over.
    toggleBox(dialog, IDC_OWN_COPIES);
    const bool stored =
        meetListOptionsSave(dialog, IDD_PRINT_CERTIFICATES, options, kListOptionsCount) == 1;
    // Turned back at once, so that the window, which stays open after a print or a failed save,
    // shows the operator's own choice.
    toggleBox(dialog, IDC_OWN_COPIES);
    o = certificateOptionsFromStored(options);
    // Undoes the turned box for this run: a ticked box is saved as unticked and comes back as 0,
    // and 1 - 0 gives the 1 that the print needs.
    o.copyPerMember = 1 - o.copyPerMember;
    // Options that cannot be stored are told: "Fertig" keeps the dialog
    // open with them, a print or export uses them all the same.
    if (id == IDOK) {
        if (stored)
            EndDialog(dialog, 1);
        else
            meetReportSettingsNotWritten();
        return;
    }
    if (!stored)
        meetReportSettingsKeptForPrint();
    int32_t kind = PRK_CERTIFICATES;
    if (id == IDC_EXPORT) {
        o.exporting = 1;
        kind = PRK_EXPORT;
    }
    // From here on the array differs from the saved form in the copies value and, for an export,
    // in its flag. Saving it again would store the copies option the wrong way round.
    certificateOptionsToStored(o, options);
    int32_t list = 15300;
    // Participant certificates go by clubs, so the event selection is neither asked for nor looked
    // at in this branch. Otherwise the event dialog opens only while nothing is chosen, and its
    // answer serves later prints too.
    if (IsDlgButtonChecked(dialog, IDC_PARTICIPANTS) == BST_CHECKED) {
        list = 15350;
        appRunDialog(dialog, IDD_SELECT_CLUBS, dlgSelectClubsProc, 0);
    } else if (state.selection == 0) {
        state.selection = appRunSelectEventOrKombi(dialog, IDD_PRINT_CERTIFICATES);
    }
    char title[64] = "";
    resLoadString(IDS_CERT_JOB_TITLE, title, sizeof title);
    // Preview first; for the export the same 1 is the format, which the
    // driver writes as a text file.
    const int printed =
        listPrint(reinterpret_cast<WindowHandle>(dialog), list, 1, kind, options, title);
    // Only a job the printer took marks its events.
    if (printed == 1 && kind != PRK_EXPORT)
        certMarkPrinted();
    else
        certDropPending();
    // An export closes the window with 0; after a print it stays open with its selection and
    // filters, ready for another run.
    if (kind == PRK_EXPORT) {
        EndDialog(dialog, 0);
        return;
    }
    SetFocus(GetDlgItem(dialog, IDOK));
}

} // namespace

void certDialogsReset()
{
    certificatesReset();
}

INT_PTR CALLBACK dlgPrintCertificatesProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const int32_t keys[] = {VK_F5, VK_F6};
    static const DlgFrame frame{.helpTopic = IDD_PRINT_CERTIFICATES,
                                .keyCount = 2,
                                .keys = keys,
                                .freeState = dlgStateDelete<CertDialogState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    switch (message) {
    case WM_INITDIALOG: return initDialog(dialog);
    case WM_COMMAND: {
        // stateOf dereferences without a test, and controls can send WM_COMMAND before initDialog
        // has made the state or after that failed.
        if (dlgState<CertDialogState>(dialog) == nullptr)
            break;
        CertDialogState& state = stateOf(dialog);
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        switch (id) {
        case IDC_CLUB:
            if (code == CBN_SELENDOK) {
                const int32_t club = appComboGetData(GetDlgItem(dialog, IDC_CLUB));
                // A negative answer changes nothing, and neither does choosing the same club
                // again, so the person filter survives. A new club clears the person, who belonged
                // to the former one, and refills the list.
                if (club >= 0 && club != certFilter().club) {
                    certFilter().club = club;
                    certFilter().person = 0;
                    fillPersons(dialog, club);
                }
            }
            return TRUE;
        case IDC_PERSON:
            if (code == CBN_SELENDOK)
                certFilter().person =
                    std::max<int32_t>(0, appComboGetData(GetDlgItem(dialog, IDC_PERSON)));
            return TRUE;
        case IDC_GROUP:
            if (code == CBN_SELENDOK)
                certFilter().group =
                    std::max<int32_t>(0, appComboGetData(GetDlgItem(dialog, IDC_GROUP)));
            return TRUE;
        case IDC_LAYOUT:
            if (code == CBN_SELENDOK) {
                // Negative answers become 0. This combo is enabled only while the participants box
                // is ticked, so here the print button can depend on the layout alone.
                state.layout =
                    std::max<int32_t>(0, appComboGetData(GetDlgItem(dialog, IDC_LAYOUT)));
                EnableWindow(GetDlgItem(dialog, IDC_PRINT), state.layout > 0);
            }
            return TRUE;
        case IDC_PARTICIPANTS: enableForParticipants(dialog); return TRUE;
        case IDC_CHOOSE:
            // Opens the choice even if there is one already and replaces it; an answer of 0 lets
            // printPath ask again.
            state.selection = appRunSelectEventOrKombi(dialog, IDD_PRINT_CERTIFICATES);
            SetFocus(GetDlgItem(dialog, IDC_PRINT));
            return TRUE;
        case IDC_PRINT:
        case IDC_EXPORT:
        case IDOK: printPath(dialog, id); return TRUE;
        default: break;
        }
        break;
    }
    default: break;
    }
    return FALSE;
}
