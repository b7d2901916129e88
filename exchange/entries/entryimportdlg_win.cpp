// The entry import dialog (see exchange/entries/entryimportdlg_win.h).
#include "exchange/entries/entryimportdlg_win.h"

#include "base/mem/handles.h"
#include "base/seams/uiservices.h"
#include "base/text/number.h"
#include "base/text/restext.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "controls/dlgframe.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/recordtexts.h"
#include "db/meetlists.h"
#include "db/runtables.h"
#include "exchange/entries/entryimportdlg.h"
#include "exchange/entries/entryread.h"
#include "exchange/entries/entryrows.h"
#include "exchange/entries/entrytake.h"
#include "resources/resource.h"
#include "resources/string_ids.h"

#include <commctrl.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// Leads the operator through an import: choose a file, confirm the club, then correct or drop its
// persons and entries. walkNextClub is the hub: after a file is read, or a club is stored or
// discarded, it walks the next club of the shared record into the dialog's state, or returns to
// the file choice when there is none. The rows in that state lead and the list is their copy, so
// an edit goes from the fields into the row, through refresh into the list, and showStep then fits
// the visible controls.
enum : int {
    IDS_COLUMN_FIRST = IDS_13051, // "Name" ... "Check"
    IDS_NO_FILE = IDS_26687,      // "- keine Auswahl -"
    IDS_NEW_CLUB = IDS_26688,     // "-> als neuer Verein"
    IDS_CLUB_FOUND = IDS_26693,   // the club is one of the meet's
    IDS_DROP = IDS_26694,         // "&Löschen"
    IDS_TAKE_AGAIN = IDS_26695,   // "&Aufnehmen"
    IDS_ASK_DROP = IDS_23810,     // "Möchten sie diesen Datensatz wirklich löschen ?"
    IDS_ASK_CORRECT = IDS_23811,  // "Möchten sie diesen Datensatz wirklich ändern ?"
};

// Not the IMPORT_ROW_ values: there an entry is 0, while here 0 means that no row is selected and
// an entry is 3, so selectionChanged translates.
enum RowKind : int { KIND_NONE = 0, KIND_PERSON = 1, KIND_RELAY = 2, KIND_ENTRY = 3 };

// The dialog's own state, kept with its window.
struct ImportDialog {
    // A row's index here is also its index in the list view; putRow and selectionChanged rely on
    // that, so both are emptied together.
    std::vector<ImportRow> rows; // the list's rows, one for one
    ImportClub club;             // the club's values as read and corrected
    int32_t chosenClub = 0;      // the club choice at the club step: 0 new, else a VerID
    int step = 0;                // 0 file choice, 2 club, 3 persons and entries
    int current = -1;            // current list row, -1 none
    int kind = KIND_NONE;
    bool filling = false; // the list is being refilled: its notifications are not the operator's
};

LRESULT send(HWND dialog, int id, UINT message, WPARAM wParam = 0, LPARAM lParam = 0)
{
    return SendDlgItemMessageA(dialog, id, message, wParam, lParam);
}

std::string loaded(int id)
{
    char text[kResTextSize] = "";
    resLoadRaw(id, text, sizeof text);
    return text;
}

std::string fieldText(HWND dialog, int id, int limit = 254)
{
    char text[256] = "";
    // The size passed counts the closing NUL: a limit of 39 gives 40, the default 254 gives 255,
    // and larger limits are held at the buffer's 256.
    GetDlgItemTextA(dialog, id, text, limit + 1 < static_cast<int>(sizeof text) ? limit + 1 : 256);
    strTrim(text);
    return text;
}

void copyField(HWND dialog, int id, char* out, size_t size)
{
    strCopyLimited(out, fieldText(dialog, id).c_str(), static_cast<int>(size));
}

// ---- the controls of each step ---------------------------------------------------------

const int kClubControls[] = {
    IDC_IMP_CLUB_NAME,   IDC_IMP_CONTACT_LABEL,
    IDC_IMP_CONTACT,     3405,
    IDC_IMP_STREET,      3406,
    IDC_IMP_POSTCODE,    3407,
    IDC_IMP_TOWN,        3408,
    IDC_IMP_PHONE,       3409,
    IDC_IMP_FAX,         3410,
    IDC_IMP_EMAIL,       IDC_IMP_NATION_LABEL,
    IDC_IMP_NATION,      IDC_IMP_NUMBER_LABEL,
    IDC_IMP_CLUB_NUMBER, IDC_IMP_REGION_LABEL,
    IDC_IMP_REGION,      IDC_IMP_CHOICE_LABEL,
    IDC_IMP_CLUB_CHOICE,
};
const int kListControls[] = {IDC_IMP_CLUB_SHOWN, IDC_IMP_LIST, IDC_IMP_COUNTS};
const int kPersonControls[] = {
    IDC_IMP_SURNAME_LABEL, IDC_IMP_SURNAME, 3416, IDC_IMP_FIRST_NAMES, 3417, IDC_IMP_GENDER, 3418,
    IDC_IMP_YEAR,
};
const int kRegistrationControls[] = {IDC_IMP_REG_ID_LABEL, IDC_IMP_REG_ID};
const int kEntryControls[] = {IDC_IMP_EVENT_LABEL, IDC_IMP_EVENT, IDC_IMP_TIME_LABEL, IDC_IMP_TIME};
const int kRowButtons[] = {IDC_IMP_CORRECT, IDC_IMP_DROP};

template <size_t N> void showAll(HWND dialog, const int (&ids)[N], bool show)
{
    for (const int id : ids)
        ShowWindow(GetDlgItem(dialog, id), show ? SW_SHOW : SW_HIDE);
}

void enable(HWND dialog, int id, bool on)
{
    EnableWindow(GetDlgItem(dialog, id), on ? TRUE : FALSE);
}

// Shows and enables the controls of the step and of the current row's kind.
void showStep(HWND dialog, const ImportDialog& s)
{
    const bool club = s.step == 2;
    const bool list = s.step == 3;
    showAll(dialog, kClubControls, club);
    showAll(dialog, kListControls, list);
    showAll(dialog, kPersonControls, list && (s.kind == KIND_PERSON || s.kind == KIND_RELAY));
    showAll(dialog, kRegistrationControls, list && s.kind == KIND_PERSON);
    showAll(dialog, kEntryControls, list && s.kind == KIND_ENTRY);
    showAll(dialog, kRowButtons, list && s.kind != KIND_NONE);
    ShowWindow(GetDlgItem(dialog, IDC_IMP_CLUB_LABEL), club || list ? SW_SHOW : SW_HIDE);
    // Visibility hangs on the text the notice holds now, so callers write the notice before they
    // call showStep.
    const bool notice = (club || list) && GetWindowTextLengthA(GetDlgItem(dialog, IDC_IMP_NOTICE));
    ShowWindow(GetDlgItem(dialog, IDC_IMP_NOTICE), notice ? SW_SHOW : SW_HIDE);
    // A file can be read at step 0 alone, and taking, discarding and editing work at the other
    // steps alone, so a new file cannot replace a club that is half done.
    enable(dialog, IDC_IMP_DSV, s.step == 0);
    enable(dialog, IDC_IMP_LENEX, s.step == 0);
    for (const int id : {IDC_IMP_TAKE, IDC_IMP_DISCARD, IDC_IMP_CORRECT, IDC_IMP_DROP})
        enable(dialog, id, s.step != 0);
}

// ---- the list --------------------------------------------------------------------------

void insertColumns(HWND dialog)
{
    static const int widths[kImportColumns] = {100, 100, 40, 40, 65, 35, 70, 70, 70};
    static const int formats[kImportColumns] = {
        LVCFMT_LEFT,   LVCFMT_LEFT, LVCFMT_CENTER, LVCFMT_CENTER, LVCFMT_CENTER,
        LVCFMT_CENTER, LVCFMT_LEFT, LVCFMT_RIGHT,  LVCFMT_RIGHT,
    };
    for (int i = 0; i < kImportColumns; ++i) {
        // The titles have consecutive string ids in column order. The string has to live until the
        // message returns, as the column structure holds just a pointer to it.
        std::string title = loaded(IDS_COLUMN_FIRST + i);
        LVCOLUMNA column{};
        column.mask = LVCF_FMT | LVCF_WIDTH | LVCF_TEXT | LVCF_SUBITEM;
        column.fmt = formats[i];
        column.cx = widths[i];
        column.pszText = title.data();
        column.iSubItem = i;
        send(dialog, IDC_IMP_LIST, LVM_INSERTCOLUMNA, static_cast<WPARAM>(i),
             reinterpret_cast<LPARAM>(&column));
    }
    send(dialog, IDC_IMP_LIST, LVM_SETEXTENDEDLISTVIEWSTYLE, 0,
         LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
}

// Writes row i's texts and parameter into the list (appending it when the
// list is shorter).
void putRow(HWND dialog, const ImportDialog& s, int i)
{
    const ImportRow& row = s.rows[static_cast<size_t>(i)];
    // Not const, because the list view structures want a writable char pointer; the copy also
    // keeps the texts alive for the messages below.
    std::array<std::string, kImportColumns> cells = impRowCells(row);
    const auto count = static_cast<int>(send(dialog, IDC_IMP_LIST, LVM_GETITEMCOUNT));
    LVITEMA item{};
    // The state is not in the mask, so rewriting a row leaves its selection as it is.
    item.mask = LVIF_TEXT | LVIF_PARAM;
    item.iItem = i;
    item.pszText = cells[0].data();
    item.lParam = static_cast<LPARAM>(impRowParam(row));
    // Rows must be written from 0 upwards: with 3 rows in the list, index 2 is overwritten and
    // index 3 is inserted as the next one.
    send(dialog, IDC_IMP_LIST, i < count ? LVM_SETITEMA : LVM_INSERTITEMA, 0,
         reinterpret_cast<LPARAM>(&item));
    // Column 0 is the item's own text; the others are subitems, which can be set once the item
    // exists.
    for (int k = 1; k < kImportColumns; ++k) {
        LVITEMA sub{};
        sub.iSubItem = k;
        sub.pszText = cells[static_cast<size_t>(k)].data();
        send(dialog, IDC_IMP_LIST, LVM_SETITEMTEXTA, static_cast<WPARAM>(i),
             reinterpret_cast<LPARAM>(&sub));
    }
}

void clearList(HWND dialog, ImportDialog* s)
{
    // Deleting can send change notifications; the flag makes selectionChanged ignore them, so the
    // selection is reset by hand afterwards.
    s->filling = true;
    send(dialog, IDC_IMP_LIST, LVM_DELETEALLITEMS);
    s->filling = false;
    s->current = -1;
    s->kind = KIND_NONE;
}

// Recomputes the checks, the counts and the notice, and writes every row.
void refresh(HWND dialog, ImportDialog* s)
{
    impRefreshRowStates(&s->rows);
    s->filling = true;
    for (int i = 0; i < static_cast<int>(s->rows.size()); ++i)
        putRow(dialog, *s, i);
    s->filling = false;
    SetDlgItemTextA(dialog, IDC_IMP_COUNTS, impCountText(s->rows).c_str());
    // The notice compares the rows with the club named in the record, hence the operator's choice
    // goes into clubId first; 0 stands for a new club.
    EntryImport* import = &entryImport();
    import->clubId = s->chosenClub;
    const std::string notice = impLeftOutNotice(s->rows, import, impClubsLeft(import));
    SetDlgItemTextA(dialog, IDC_IMP_NOTICE, notice.c_str());
}

// ---- the fields of the current row ------------------------------------------------------

void showRowFields(HWND dialog, const ImportDialog& s)
{
    if (s.current < 0)
        return;
    const ImportRow& row = s.rows[static_cast<size_t>(s.current)];
    if (row.kind == IMPORT_ROW_ENTRY) {
        // Position 0 gives -1, which clears the choice. Otherwise the box index is the event
        // position less 1, as start fills the box in event list order.
        send(dialog, IDC_IMP_EVENT, CB_SETCURSEL, static_cast<WPARAM>(row.eventPosition - 1));
        char time[kSwimTimeTextSize] = "";
        if (row.time > 0)
            swimTimeToText(evlSettings().meetTypeCopy == 3 ? 1 : 0, time, row.time, 1);
        strTrim(time);
        SetDlgItemTextA(dialog, IDC_IMP_TIME, time);
        return;
    }
    const std::array<std::string, kImportColumns> cells = impRowCells(row);
    // The first five columns go into controls with consecutive ids from IDC_IMP_SURNAME on, so
    // renumbering those controls breaks this loop. For a relay team the fifth one is filled but
    // stays hidden.
    for (int k = 0; k < 5; ++k)
        SetDlgItemTextA(dialog, IDC_IMP_SURNAME + k, cells[static_cast<size_t>(k)].c_str());
}

// The fields into the current row (the event choice and time of an entry;
// names, gender, year and registration id of a person or relay team).
void readRowFields(HWND dialog, ImportDialog* s)
{
    ImportRow& row = s->rows[static_cast<size_t>(s->current)];
    if (row.kind == IMPORT_ROW_ENTRY) {
        // No choice is CB_ERR, -1, and becomes position 0; the row then keeps the event it had.
        // Position and key change together or not at all, since they name the same event.
        const auto position = static_cast<int32_t>(send(dialog, IDC_IMP_EVENT, CB_GETCURSEL)) + 1;
        if (position > 0) {
            char key[kEvlKeySize] = "";
            if (evlKeyOfNumber(position, key)) {
                row.eventPosition = position;
                row.eventKey = key;
            }
        }
        const int type = evlSettings().meetTypeCopy == 3 ? 1 : 0;
        const SwimTime time = swimTimeFromText(type, fieldText(dialog, IDC_IMP_TIME).c_str());
        // A result not above 0 is stored as 0, which the checks and the list treat as no entry
        // time.
        row.time = time > 0 ? time : 0;
        return;
    }
    row.surname = fieldText(dialog, IDC_IMP_SURNAME, 39);
    row.firstNames = fieldText(dialog, IDC_IMP_FIRST_NAMES, 39);
    const std::string gender = fieldText(dialog, IDC_IMP_GENDER, 1);
    row.gender = gender.empty() ? 0 : gender[0];
    // A relay team keeps 'X' whatever the field says.
    if (row.kind == IMPORT_ROW_RELAY)
        row.gender = 'X';
    row.year = numTextToInt(fieldText(dialog, IDC_IMP_YEAR).c_str());
    if (row.kind == IMPORT_ROW_PERSON) {
        // Ids outside 1 to 999999 become 0, and the refreshed row then shows the check for a
        // missing id.
        const int32_t id = numTextToInt(fieldText(dialog, IDC_IMP_REG_ID).c_str());
        row.registrationId = id >= 1 && id <= 999999 ? id : 0;
    }
}

void setDropText(HWND dialog, const ImportDialog& s)
{
    const bool dropped = s.current >= 0 && s.rows[static_cast<size_t>(s.current)].dropped;
    SetDlgItemTextA(dialog, IDC_IMP_DROP, loaded(dropped ? IDS_TAKE_AGAIN : IDS_DROP).c_str());
}

void selectionChanged(HWND dialog, ImportDialog* s, const NMLISTVIEW* change)
{
    if (s->filling || (change->uChanged & LVIF_STATE) == 0 || change->iItem < 0 ||
        change->iItem >= static_cast<int>(s->rows.size()))
        return;
    // Moving the selection sends separate changes for the row left and the row entered. Only a
    // switch of the selected bit counts; a mere focus change returns without redrawing. The row
    // left resets the state just when it is still the current one, so its notification cannot undo
    // a newer selection.
    const bool now = (change->uNewState & LVIS_SELECTED) != 0;
    const bool before = (change->uOldState & LVIS_SELECTED) != 0;
    if (now && !before) {
        s->current = change->iItem;
        const int kind = s->rows[static_cast<size_t>(s->current)].kind;
        s->kind = kind == IMPORT_ROW_PERSON  ? KIND_PERSON
                  : kind == IMPORT_ROW_RELAY ? KIND_RELAY
                                             : KIND_ENTRY;
        showRowFields(dialog, *s);
    } else if (!now && before && change->iItem == s->current) {
        s->current = -1;
        s->kind = KIND_NONE;
    } else {
        return;
    }
    setDropText(dialog, *s);
    showStep(dialog, *s);
}

// "Korrigieren" (drop false) and "Löschen"/"Aufnehmen" (drop true).
void changeRow(HWND dialog, ImportDialog* s, bool drop)
{
    if (s->step != 3 || s->current < 0)
        return;
    if (msgBox(MSGF_QUESTION, drop ? IDS_ASK_DROP : IDS_ASK_CORRECT,
               reinterpret_cast<WindowHandle>(dialog)) != 1)
        return;
    // The fields are read for dropping as well, so what was typed stays with the row and is there
    // when it is taken again.
    readRowFields(dialog, s);
    if (drop) {
        ImportRow& row = s->rows[static_cast<size_t>(s->current)];
        row.dropped = !row.dropped;
    }
    // A dropped person, or a corrected year or gender, changes the checks of the entries below, so
    // the whole list is recomputed and not this one row.
    refresh(dialog, s);
    setDropText(dialog, *s);
    // The refreshed notice may have become empty or gained text, and showStep shows or hides it to
    // suit.
    showStep(dialog, *s);
    SetFocus(GetDlgItem(dialog, IDC_IMP_LIST));
}

// ---- the club ------------------------------------------------------------------------------

void fillClubChoice(HWND dialog, int32_t select)
{
    send(dialog, IDC_IMP_CLUB_CHOICE, CB_RESETCONTENT);
    const std::string newClub = loaded(IDS_NEW_CLUB);
    send(dialog, IDC_IMP_CLUB_CHOICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(newClub.c_str()));
    // Item data 0 marks the new club. readClub takes index 0 for this entry, so it has to stay at
    // the top of the box.
    send(dialog, IDC_IMP_CLUB_CHOICE, CB_SETITEMDATA, 0, 0);
    int selected = 0;
    // The ids are copied out and the club rows unlocked before clubText is called for each id.
    std::vector<int32_t> ids;
    clubBuild(2);
    const char* block = nullptr;
    ClubRow* rows = nullptr;
    int32_t count = 0;
    if (clubLock(&block, &rows, &count)) {
        for (int32_t i = 0; i < count; ++i)
            ids.push_back(rows[i].clubId);
        clubUnlock(0);
    }
    for (const int32_t id : ids) {
        char name[256] = "";
        clubText(id, 33, name, sizeof name);
        const auto at = static_cast<int>(
            send(dialog, IDC_IMP_CLUB_CHOICE, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name)));
        // A negative answer is an error of the box; that club is then missing from the choice.
        if (at < 0)
            continue;
        send(dialog, IDC_IMP_CLUB_CHOICE, CB_SETITEMDATA, static_cast<WPARAM>(at), id);
        if (id == select)
            selected = at;
    }
    // Added strings of a sorted box move: look the choice up again.
    const auto n = static_cast<int>(send(dialog, IDC_IMP_CLUB_CHOICE, CB_GETCOUNT));
    for (int i = 0; i < n && select > 0; ++i)
        if (static_cast<int32_t>(send(dialog, IDC_IMP_CLUB_CHOICE, CB_GETITEMDATA,
                                      static_cast<WPARAM>(i))) == select)
            selected = i;
    send(dialog, IDC_IMP_CLUB_CHOICE, CB_SETCURSEL, static_cast<WPARAM>(selected));
}

void showClub(HWND dialog, const ImportClub& club)
{
    const EntryClubLine& f = club.fields;
    const std::pair<int, const char*> fields[] = {
        {IDC_IMP_CLUB_NAME, f.name},   {IDC_IMP_CONTACT, f.contact},
        {IDC_IMP_STREET, f.street},    {IDC_IMP_POSTCODE, f.postcode},
        {IDC_IMP_TOWN, f.town},        {IDC_IMP_PHONE, f.phone},
        {IDC_IMP_FAX, f.fax},          {IDC_IMP_EMAIL, f.email},
        {IDC_IMP_NATION, club.nation}, {IDC_IMP_CLUB_NUMBER, club.clubNumber},
    };
    for (const auto& [id, text] : fields)
        SetDlgItemTextA(dialog, id, text);
    // Regions 2 to 19 are box indexes 1 to 18, and other values show as index 0. readClub does the
    // reverse: region 5 shows at index 4 and is read back as 5, while index 0 is read as 1.
    const int region = club.region >= 2 && club.region <= 19 ? club.region - 1 : 0;
    send(dialog, IDC_IMP_REGION, CB_SETCURSEL, static_cast<WPARAM>(region));
}

void readClub(HWND dialog, ImportDialog* s)
{
    ImportClub& club = s->club;
    EntryClubLine& f = club.fields;
    copyField(dialog, IDC_IMP_CLUB_NAME, f.name, sizeof f.name);
    copyField(dialog, IDC_IMP_CONTACT, f.contact, sizeof f.contact);
    copyField(dialog, IDC_IMP_STREET, f.street, sizeof f.street);
    copyField(dialog, IDC_IMP_POSTCODE, f.postcode, sizeof f.postcode);
    copyField(dialog, IDC_IMP_TOWN, f.town, sizeof f.town);
    copyField(dialog, IDC_IMP_PHONE, f.phone, sizeof f.phone);
    copyField(dialog, IDC_IMP_FAX, f.fax, sizeof f.fax);
    copyField(dialog, IDC_IMP_EMAIL, f.email, sizeof f.email);
    copyField(dialog, IDC_IMP_NATION, club.nation, sizeof club.nation);
    copyField(dialog, IDC_IMP_CLUB_NUMBER, club.clubNumber, sizeof club.clubNumber);
    const auto region = static_cast<int>(send(dialog, IDC_IMP_REGION, CB_GETCURSEL));
    club.region = region >= 1 && region <= 18 ? region + 1 : 1;
    EntryImport& import = entryImport();
    import.clubIsGerman =
        club.nation[0] == 0 || strCompareNoCase(club.nation, "GER", kCompareAll) == 0 ? 1 : 0;
    // With no choice (-1) or index 0 the club is new; above that the item data holds the VerID,
    // which is not the index.
    const auto at = static_cast<int>(send(dialog, IDC_IMP_CLUB_CHOICE, CB_GETCURSEL));
    s->chosenClub = at > 0 ? static_cast<int32_t>(send(dialog, IDC_IMP_CLUB_CHOICE, CB_GETITEMDATA,
                                                       static_cast<WPARAM>(at)))
                           : 0;
}

// ---- the walk and the steps ---------------------------------------------------------------

void toFileChoice(HWND dialog, ImportDialog* s)
{
    clearList(dialog, s);
    s->rows.clear();
    s->step = 0;
    SetDlgItemTextA(dialog, IDC_IMP_NOTICE, "");
    showStep(dialog, *s);
    SetFocus(GetDlgItem(dialog, IDC_IMP_DSV));
}

// Walks the next club of the import: the club step when it holds one, else
// back to the file choice.
void walkNextClub(HWND dialog, ImportDialog* s)
{
    // The previous club's rows go first, stored or not; discarding a club is walking on without
    // storing it.
    clearList(dialog, s);
    s->rows.clear();
    EntryImport* import = &entryImport();
    // The cursor test ends the walk when the items are used up and also covers an import without
    // items, where 0 >= 0 holds.
    if (import->cursor >= import->itemCount || impWalkClub(import, &s->club, &s->rows) != 1) {
        toFileChoice(dialog, s);
        return;
    }
    // The club found in the meet is only a proposal: it is preselected here, and chosenClub is set
    // when readClub takes over the operator's choice.
    const int32_t found = impFindClub(s->club, import);
    fillClubChoice(dialog, found);
    showClub(dialog, s->club);
    SetDlgItemTextA(dialog, IDC_IMP_NOTICE, found > 0 ? loaded(IDS_CLUB_FOUND).c_str() : "");
    s->step = 2;
    showStep(dialog, *s);
    SetFocus(GetDlgItem(dialog, IDC_IMP_TAKE));
}

void readFile(HWND dialog, ImportDialog* s, bool lenex)
{
    if (s->step != 0)
        return;
    EntryImport* import = &entryImport();
    personRelease();
    clubRelease();
    char path[MAX_PATH] = "";
    const WindowHandle owner = reinterpret_cast<WindowHandle>(dialog);
    const int read = lenex ? impReadLenexFile(owner, import, path, sizeof path)
                           : impReadEntryFile(owner, import, path, sizeof path, nullptr);
    if (read != 1)
        return;
    SetDlgItemTextA(dialog, IDC_IMP_PATH, path);
    walkNextClub(dialog, s);
}

void takeClubStep(HWND dialog, ImportDialog* s)
{
    // Has to come first: it sets chosenClub, on which the name shown and the comparison in refresh
    // depend.
    readClub(dialog, s);
    char name[256] = "";
    if (s->chosenClub > 0)
        clubText(s->chosenClub, 1, name, sizeof name);
    // A new club has no name in the meet yet, so the one from the fields is shown; the same
    // happens when clubText leaves the name empty.
    if (name[0] == 0)
        strCopyLimited(name, s->club.fields.name, sizeof name);
    SetDlgItemTextA(dialog, IDC_IMP_CLUB_SHOWN, name);
    s->step = 3;
    // On an emptied list refresh inserts each row anew, and no row starts out selected.
    clearList(dialog, s);
    refresh(dialog, s);
    setDropText(dialog, *s);
    showStep(dialog, *s);
    SetFocus(GetDlgItem(dialog, IDC_IMP_LIST));
}

// Ends the dialog and lets the import go.
void finish(HWND dialog)
{
    // The record is the program's one and outlives the dialog, so its blocks are freed here; start
    // clears it as well before a new import.
    impClearEntryImport(&entryImport());
    personRelease();
    clubRelease();
    EndDialog(dialog, 0);
}

// Writes the club with its persons and entries as one run. A failed write
// is told by the store, once, and leaves the meet as it was: the step stays
// for another try. When the meet closed for its next opening to complete
// the run, the import ends there.
void takeEntriesStep(HWND dialog, ImportDialog* s)
{
    EntryImport* import = &entryImport();
    import->clubId = s->chosenClub;
    if (impStoreClubEntries(s->club, s->rows, import, nullptr) < 0) {
        // finish empties the record and ends the dialog; the return below keeps walkNextClub from
        // working on it afterwards.
        if (dbMeetClosedForList())
            finish(dialog);
        return;
    }
    walkNextClub(dialog, s);
}

// False when the dialog's state could not be made.
bool start(HWND dialog)
{
    ImportDialog* s = dlgStateNew<ImportDialog>(dialog);
    if (s == nullptr)
        return false;
    impClearEntryImport(&entryImport());
    personRelease();
    clubRelease();
    fillClubChoice(dialog, 0);
    EventListBlock* block = nullptr;
    EventRow* rows = nullptr;
    int32_t count = 0;
    // The texts are copied under the lock and added to the box after it is released. Their order
    // matters: box index plus 1 is the event position in showRowFields and readRowFields, so an
    // event left out would shift those after it.
    std::vector<std::string> events;
    if (evlLock(&block, &rows, &count)) {
        for (int32_t i = 0; i < count; ++i)
            events.push_back(std::string(rows[i].key) + ":  " + evlText(block, rows[i].wsvText));
        evlUnlock(0);
    }
    for (const std::string& event : events)
        send(dialog, IDC_IMP_EVENT, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(event.c_str()));
    // The names go in without gaps from index 0, as showClub and readClub calculate with the
    // index.
    for (int i = 0; i < 20; ++i) {
        char region[128] = "";
        meetRegionName(32, i, region, sizeof region);
        send(dialog, IDC_IMP_REGION, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(region));
    }
    send(dialog, IDC_IMP_REGION, CB_SETCURSEL, 0);
    // Typing stops at the same 39 characters that readRowFields reads from both name fields.
    for (const int id : {IDC_IMP_SURNAME, IDC_IMP_FIRST_NAMES})
        send(dialog, id, EM_LIMITTEXT, 39);
    send(dialog, IDC_IMP_GENDER, EM_LIMITTEXT, 1);
    SetDlgItemTextA(dialog, IDC_IMP_PATH, loaded(IDS_NO_FILE).c_str());
    insertColumns(dialog);
    toFileChoice(dialog, s);
    return true;
}

} // namespace

INT_PTR CALLBACK dlgEntryImportProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Cancel lets go of what was read and of the caches.
    static const DlgFrame frame{.helpTopic = IDD_ENTRY_IMPORT,
                                .ownCancel = true,
                                .keyPreview = false,
                                .freeState = dlgStateDelete<ImportDialog>};
    INT_PTR answer = FALSE;
    // The frame sees each message first, and what it answers does not reach the switch below. The
    // dialog's state is freed through its freeState entry, not by finish.
    if (dlgFrameAnswer(dialog, message, wParam, lParam, frame, &answer))
        return answer;
    // At WM_INITDIALOG the state does not exist yet, as start makes it; the null tests below pass
    // over messages that come without one.
    ImportDialog* s = message == WM_INITDIALOG ? nullptr : dlgState<ImportDialog>(dialog);
    switch (message) {
    case WM_INITDIALOG:
        if (!start(dialog))
            EndDialog(dialog, 0);
        return IDD_ENTRY_IMPORT; // the focus is set; the caption is string 13050
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // For LVN_ITEMCHANGED lParam points to an NMLISTVIEW, which begins with the NMHDR read
        // here; the cast is valid only after the code is checked.
        if (s != nullptr && header != nullptr && header->idFrom == IDC_IMP_LIST &&
            header->code == LVN_ITEMCHANGED)
            selectionChanged(dialog, s, reinterpret_cast<const NMLISTVIEW*>(lParam));
        break;
    }
    case WM_COMMAND:
        if (s == nullptr)
            break;
        switch (LOWORD(wParam)) {
        case IDC_IMP_DSV: readFile(dialog, s, false); return TRUE;
        case IDC_IMP_LENEX: readFile(dialog, s, true); return TRUE;
        // One button serves two steps: it confirms the club at step 2 and stores the entries at
        // step 3; at step 0 nothing happens.
        case IDC_IMP_TAKE:
            if (s->step == 2)
                takeClubStep(dialog, s);
            else if (s->step == 3)
                takeEntriesStep(dialog, s);
            return TRUE;
        // Skips the club shown without writing it, from step 2 or 3; the file choice returns when
        // no further club follows.
        case IDC_IMP_DISCARD:
            if (s->step != 0)
                walkNextClub(dialog, s);
            return TRUE;
        case IDC_IMP_CORRECT: changeRow(dialog, s, false); return TRUE;
        case IDC_IMP_DROP: changeRow(dialog, s, true); return TRUE;
        case IDCANCEL: finish(dialog); return TRUE;
        default: break;
        }
        break;
    default: break;
    }
    return FALSE;
}
