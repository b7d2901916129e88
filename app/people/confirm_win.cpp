// The entry-confirmation dialog (13160): every club with its numbers of
// participants, individual and relay entries and the confirmations sent;
// "Senden" writes the club's form into the temporary folder and mails it.
// A club counts as sent only when the mail program took the message; the
// clubs whose sending failed in this opening say so in the list.
#include "app/people/confirm_win.h"

#include "app/people/confirm.h"
#include "base/appstate.h"
#include "base/files/files.h"
#include "base/mem/handles.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "controls/dlgframe.h"
#include "controls/runner.h"
#include "data/people/clubcache.h"
#include "data/queries/qryprotocols.h"
#include "data/queries/recordtexts.h"
#include "engine/seed/sessioncounts.h"
#include "export/mail/mail.h"
#include "lists/clublists/confirmform.h"
#include "resources/resource.h"
#include "resources/string_names.h"

#include <commctrl.h>

#include <set>
#include <string>

namespace {

enum : int {
    IDC_CONFIRM_LIST = 3281,
    IDC_CONFIRM_SEND = 3121,
};

// What the dialog holds while it runs, kept with its window: the clubs
// whose confirmation failed in this opening.
struct ConfirmState {
    std::set<int32_t> failed;
};

std::set<int32_t>& failedClubs(HWND dialog)
{
    return dlgState<ConfirmState>(dialog)->failed;
}

LRESULT send(HWND list, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendMessageA(list, message, wParam, lParam);
}

// One club of the sorted cache.
struct ClubLine {
    int32_t id = 0;
    std::string name;
    std::string texts[4]; // participants, individual, relay, confirmations sent
    std::string email;
};

std::vector<ClubLine> sortedClubs()
{
    std::vector<ClubLine> lines;
    clubBuild(2);
    clubSort(CS_NATION);
    const char* block = nullptr;
    ClubRow* rows = nullptr;
    int32_t count = 0;
    if (clubLock(&block, &rows, &count)) {
        for (int32_t i = 0; i < count; ++i) {
            ClubLine line;
            line.id = rows[i].clubId;
            const int fields[4] = {CT_PARTICIPANTS, CT_SINGLES, CT_RELAYS, CT_MAIL_ENTRY};
            for (int k = 0; k < 4; ++k)
                if (rows[i].texts[fields[k]] != 0) {
                    const char* text = block + rows[i].texts[fields[k]];
                    while (*text == ' ')
                        ++text;
                    line.texts[k] = text;
                }
            lines.push_back(line);
        }
        clubUnlock(0);
    }
    for (ClubLine& line : lines) {
        char text[256] = "";
        clubText(line.id, 33, text, sizeof text);
        line.name = text;
        clubText(line.id, 13, text, sizeof text);
        line.email = text;
    }
    clubRelease();
    return lines;
}

void insertColumns(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_CONFIRM_LIST);
    static const int widths[] = {280, 70, 70, 70, 100};
    for (int i = 0; i < 5; ++i) {
        char title[64] = "";
        resLoadRaw(IDS_CONFIRM_COLUMN_FIRST + i, title, sizeof title);
        LVCOLUMNA column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = i == 0 || i == 4 ? LVCFMT_LEFT : LVCFMT_RIGHT;
        column.cx = widths[i];
        column.pszText = title;
        column.iSubItem = i;
        send(list, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&column));
    }
    send(list, LVM_SETEXTENDEDLISTVIEWSTYLE, 0, LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

void fillList(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_CONFIRM_LIST);
    const auto selected =
        static_cast<int>(send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    send(list, LVM_DELETEALLITEMS);
    const std::vector<ClubLine> clubs = sortedClubs();
    for (size_t i = 0; i < clubs.size(); ++i) {
        const ClubLine& club = clubs[i];
        std::string cells[5] = {club.name, club.texts[0], club.texts[1], club.texts[2],
                                confirmSentText(club.texts[3].c_str())};
        if (failedClubs(dialog).count(club.id)) {
            char text[64] = "";
            resLoadRaw(IDS_CONFIRM_NOT_SENT, text, sizeof text);
            cells[4] = text;
        }
        LVITEMA item{};
        item.mask = LVIF_TEXT;
        item.iItem = static_cast<int>(i);
        item.pszText = cells[0].data();
        const auto index =
            static_cast<int>(send(list, LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
        for (int k = 1; k < 5; ++k) {
            LVITEMA sub{};
            sub.iSubItem = k;
            sub.pszText = cells[k].data();
            send(list, LVM_SETITEMTEXTA, static_cast<WPARAM>(index),
                 reinterpret_cast<LPARAM>(&sub));
        }
    }
    if (selected >= 0) {
        LVITEMA state{};
        state.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
        state.state = LVIS_SELECTED | LVIS_FOCUSED;
        send(list, LVM_SETITEMSTATE, static_cast<WPARAM>(selected),
             reinterpret_cast<LPARAM>(&state));
    }
}

std::string tempFolder()
{
    char folder[MAX_PATH + 1] = "";
    const DWORD n = GetTempPathA(sizeof folder, folder);
    return n > 0 && n < sizeof folder ? std::string(folder) : std::string();
}

void sendSelected(HWND dialog)
{
    HWND list = GetDlgItem(dialog, IDC_CONFIRM_LIST);
    const auto row =
        static_cast<int>(send(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED));
    const std::vector<ClubLine> clubs = sortedClubs();
    if (row < 0 || row >= static_cast<int>(clubs.size()))
        return;
    const ClubLine& club = clubs[static_cast<size_t>(row)];
    if (!confirmAddressUsable(club.email.c_str())) {
        msgBoxFormat(MSGF_INFO, IDS_CONFIRM_NO_ADDRESS, 0, club.name.c_str());
        return;
    }
    std::string subject;
    std::string body;
    confirmMailTexts(club.name.c_str(), appText()->title1, std::atol(club.texts[1].c_str()),
                     std::atol(club.texts[2].c_str()), &subject, &body);
    std::string path = confirmAttachmentPath(tempFolder().c_str(), club.id);
    char full[MAX_PATH + 1] = "";
    if (GetFullPathNameA(path.c_str(), sizeof full, full, nullptr) > 0)
        path = full;

    memFree(appState.clubSelection);
    appState.clubSelection = nullptr;
    if (MemHandle block = memAlloc(3 * sizeof(int32_t))) {
        auto* values = static_cast<int32_t*>(memLock(block));
        values[0] = 3;
        values[1] = 2;
        values[2] = club.id;
        memUnlock(block);
        appState.clubSelection = block;
    }
    (void)fileDelete(path.c_str()); // an old form goes; the new one answers for itself
    const int written =
        appState.clubSelection != nullptr &&
        pdfFormCreate(appState.instance, reinterpret_cast<WindowHandle>(dialog), path.c_str());
    memFree(appState.clubSelection);
    appState.clubSelection = nullptr;

    const int result = written
                           ? mailSend(reinterpret_cast<WindowHandle>(dialog), club.email.c_str(),
                                      subject.c_str(), body.c_str(), path.c_str())
                           : MAIL_FAILED;
    if (dlgState<ConfirmState>(dialog) == nullptr)
        return; // the window went while the mail was being sent
    if (result == MAIL_SENT) {
        failedClubs(dialog).erase(club.id);
        // The mail went all the same; the list filled below shows the count as
        // it stands, and a failed write is told by the engine's box.
        (void)confirmSetSentCount(club.id, std::atol(club.texts[3].c_str()) + 1);
    } else if (result != MAIL_CANCELLED) {
        failedClubs(dialog).insert(club.id);
        msgBoxFormat(MSGF_ERROR,
                     result == MAIL_LINK ? IDS_CONFIRM_ONLY_LINK : IDS_CONFIRM_SEND_FAILED, 0,
                     club.name.c_str());
    }
    fillList(dialog);
}

} // namespace

INT_PTR CALLBACK dlgEntryConfirmationProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    static const DlgFrame frame{.helpTopic = IDD_ENTRY_CONFIRMATION,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<ConfirmState>};
    INT_PTR answer = FALSE;
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    if (message != WM_INITDIALOG && dlgState<ConfirmState>(dialog) == nullptr)
        return FALSE;
    switch (message) {
    case WM_INITDIALOG:
        if (dlgStateNew<ConfirmState>(dialog) == nullptr) {
            EndDialog(dialog, 0);
            return IDD_ENTRY_CONFIRMATION;
        }
        // A figure that cannot be written is told by the engine's box; the
        // list then shows the club's former one.
        (void)qrySumClubEntryFees();
        (void)heatStoreSessionCounts();
        statusSetText(0);
        insertColumns(dialog);
        fillList(dialog);
        return IDD_ENTRY_CONFIRMATION;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (header && header->idFrom == IDC_CONFIRM_LIST && header->code == NM_DBLCLK) {
            sendSelected(dialog);
            return TRUE;
        }
        break;
    }
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDC_CONFIRM_SEND: sendSelected(dialog); return TRUE;
        case IDOK: EndDialog(dialog, 1); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
