// The club-oriented lists (see lists/clublists/clublists.h). The tabular lists share
// one frame: the list's margins, the page header measured once, the
// table-start and table-end lines, and page breaks only in the page-store
// modes (an export gets the page header once, before its first line).
#include "lists/clublists/clublists.h"

#include "base/appstate.h"
#include "base/mem/arrays.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "base/text/swimtime.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/meet/meetdefaults.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qryentries.h"
#include "data/queries/qryprotocols.h"
#include "data/queries/qryresults.h"
#include "data/queries/recordtexts.h"
#include "db/dbtable.h"
#include "db/meetlists.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "lists/clublists/dmsforms.h"
#include "lists/clublists/dmsjforms.h"
#include "lists/clublists/labelfields.h"
#include "lists/core/listfonts.h"
#include "lists/core/listlayout.h"
#include "lists/core/listprint.h"
#include "lists/core/pageheader.h"
#include "lists/core/pagestore.h"
#include "lists/mainlists/listoptions.h"
#include "lists/writers/listlines.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// The list ids of the builders here.
enum : int32_t {
    kListClubResults = 15500,
    kListClubEnm = 15510,
    kListEnmOverview = 15520,
    kListGuideTimeOverview = 15525,
    kListClubAddresses = 15615,
    kListEntryFees = 15620,
    kListEntryForm = 15605,
    kListClubStarts = 15610,
    kListParticipants = 15635,
    kListMedalTable = 15540,
    kListLabels = 15625,
    kListReceipts = 15630,
};
// The scoring mode (WkvwWB) of para events: their persons carry sport classes.
constexpr int32_t kParaCategory = 21;
// Competition types (AppState::competitionType).
constexpr int32_t kCompetitionDms = 1;
constexpr int32_t kCompetitionOpenWater = 3;
// Text formats of data/queries/recordtexts.h.
constexpr int kClubName = 1;
constexpr int kPersonNameYear = 6;
constexpr int kEventShort = 5;
constexpr int kEventTitle = 20;
constexpr int kEventKey = 3;
constexpr int kEventDistanceShort = 11;
constexpr int kClubAddress = 3;
constexpr int kClubFee = 5;
constexpr int kClubPayment = 6;
constexpr int kPersonEntryFormPara = 37; // with sport classes
constexpr int kPersonEntryForm = 38;
constexpr int kPersonEntryFormOpenWater = 39; // with the start number
// Tab layouts (listLayoutTabs) of the club lists and of the entry-list form.
constexpr int kTabsClubHead = 20;
constexpr int kTabsPerson = 21;
constexpr int kTabsResultLine = 22;
constexpr int kTabsStartLine = 23;
constexpr int kTabsAddressRow = 43;
constexpr int kTabsFeeRow = 44;
constexpr int kTabsFormTitle = 50;
constexpr int kTabsFormHead = 51;
constexpr int kTabsFormRow = 52;
constexpr int kTabsFormColumns = 53;
constexpr int kTabsParticipantsHead = 11;
constexpr int kTabsParticipantsRow = 54;
constexpr int kTabsParticipantsRowOpenWater = 55;
constexpr int kTabsParticipantsColumns = 56;
constexpr int kTabsParticipantsColumnsOpenWater = 57;
constexpr int kTabsMedalHead = 15;
constexpr int kTabsOverviewRow = 60;
constexpr int kTabsMedalRow = 61;
// Title kinds of the page header (ListContext::titleKind).
constexpr int32_t kTitleClubResults = 11;
constexpr int32_t kTitleClubStarts = 12;
constexpr int32_t kTitleClubAddresses = 13;
constexpr int32_t kTitleClubEnm = 14;
constexpr int32_t kTitleGuideTimeOverview = 16;
constexpr int32_t kTitleParticipants = 15;
constexpr int32_t kTitleMedalTable = 22;
// The list fonts of the heading and content roles.
constexpr int32_t kFontListHeading = 2;
constexpr int32_t kFontListContent = 3;
// The rows of qryEntriesOfPersons: every person of the chosen clubs, or
// those with entries.
constexpr int kEveryPersonOfTheClubs = 3;
constexpr int kPersonsWithEntries = 2;
constexpr int kEntriesOfTheClubs = 0; // every entry of the selected clubs
// The club cache with all its texts (clubBuild).
constexpr int kClubsAllTexts = 2;
// The built-in form layouts of receipts and labels (meetDefaultFormItems).
constexpr int kFormReceipt = 22;
constexpr int kFormLabel = 25;
// Persons sorted by id; age groups loaded with their texts, and freed.
constexpr int kPersonsById = 1;
constexpr int kAgeGroupsWithTexts = 1;
constexpr int kAgeGroupsFree = 0;
using C = ClubListOptions;
constexpr ListOptionEntry<ClubListOptions> kOptionEntries[] = {
    {0, &C::firstPage, 0, "first page number"},
    {5, &C::points, 0, "club results with team points"},
    {6, &C::allPersons, 0, "box 3155: every person of the chosen clubs"},
    {8, &C::heatStartTimes, 0, "box 3153: heat start times"},
};
constexpr ListOptionTable<ClubListOptions> kOptionTable{kOptionEntries};
static_assert(listOptionTableInOrder(kOptionTable));

std::string res(int id)
{
    char text[kResTextSize] = "";
    resLoadString(id, text, sizeof text);
    return text;
}

std::string fmt(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    return text;
}

std::string eventString(int32_t index, int format)
{
    char text[300] = "";
    evlEventText(index, format, text, sizeof text);
    return text;
}

// A result or entry time in the meet's time form; "" for none.
std::string timeString(int32_t time)
{
    char text[kSwimTimeTextSize] = "";
    swimTimeToText(appState.openWater ? 11 : 10, text, time, 1);
    return text;
}

// An entry time: "ohne" when there is none.
std::string entryTimeString(int32_t time)
{
    if (time == 0 || time == kSwimTimeNone)
        return res(IDS_HTML_CLUB_NONE);
    return timeString(time);
}

bool pageModes(const ListContext& ctx)
{
    return ctx.outputMode < LOM_TEXT;
}

// Emits one line with the text given; the line names its other fields.
void emit(ListContext& ctx, const std::string& text, ListLine line)
{
    line.text = text.c_str();
    listEmitLine(ctx, line);
}

void emitMarker(ListContext& ctx, int kind)
{
    listEmitLine(ctx, {.kind = kind});
}

// The frame of the tabular club lists: margins, title, the page header
// measured once, page breaks and the list markers.
class ListFrame {
  public:
    explicit ListFrame(ListContext& ctx) : ctx_(ctx) {}

    // Without marker the caller emits the list markers itself.
    void begin(int32_t listId, int32_t titleKind, bool marker = true)
    {
        if (pageModes(ctx_))
            listSetMarginsForList(ctx_, listId);
        ctx_.roleFonts[0] = kFontListHeading;
        ctx_.roleFonts[1] = kFontListContent;
        ctx_.titleKind = titleKind;
        const int32_t drawing = ctx_.drawing;
        ctx_.drawing = 0;
        body_ = listPageBreak(ctx_);
        ctx_.drawing = drawing;
        ctx_.currentY = body_;
        ctx_.startPage = kListNoStartPage;
        if (marker)
            emitMarker(ctx_, LLK_LIST_START);
    }
    void end() { emitMarker(ctx_, LLK_LIST_END); }

    // A due page break: a new page in the page-store modes (true), the page
    // header once in the exports.
    bool newPage()
    {
        if (pageModes(ctx_)) {
            ctx_.pageNumber = ++pages;
            listPageBreak(ctx_);
            pageSelectFont(ctx_, kFontListContent);
            headerDone_ = true;
            return true;
        }
        if (!headerDone_) {
            ctx_.pageNumber = 0;
            listPageBreak(ctx_);
            headerDone_ = true;
        }
        return false;
    }
    bool passes(int32_t height) const { return ctx_.currentY + height > ctx_.printBottom; }
    int32_t body() const { return body_; }

    int32_t pages = 0;

  private:
    ListContext& ctx_;
    int32_t body_ = 0;
    bool headerDone_ = false;
};

// Rows of the locked array that belong to the person of row i (same club
// and person, from i on).
template <class Row> int32_t rowsOfPerson(const Row* rows, int32_t count, int32_t i)
{
    int32_t n = 0;
    while (i + n < count && rows[i + n].clubId == rows[i].clubId &&
           rows[i + n].personId == rows[i].personId)
        ++n;
    return n;
}

// --- club result and start lists -------------------------------------------------------

// The result column of a club result list.
std::string resultText(int32_t listId, int32_t value, bool points)
{
    if (listId == kListClubEnm) {
        switch (value) {
        case -3: return res(IDS_CL_WITHDRAWN);
        case -2: return res(IDS_CL_DISQUALIFIED);
        case -1: return res(IDS_CL_NOT_STARTED);
        default: return res(IDS_CL_TIME);
        }
    }
    if (value > 0)
        return points ? fmt("%ld", static_cast<long>(value))
                      : fmt(res(IDS_CL_PLACE).c_str(), static_cast<long>(value));
    switch (value) {
    case 0: return res(IDS_CL_NO_PLACE);
    case -7: return res(IDS_HTML_CLUB_NONE);
    case -6:
    case -3: return res(IDS_CL_WITHDRAWN);
    case -5: return res(IDS_CL_OUT_OF_COMPETITION);
    case -4: return res(IDS_CL_GAVE_UP);
    case -1: return res(IDS_CL_NOT_STARTED);
    default: return res(IDS_CL_DISQUALIFIED);
    }
}

// The start-list columns of a club start list after the entry time.
std::string startText(const CrossEventRow& row, bool startTime)
{
    if (row.group == -1) {
        if (row.value > 0)
            return res(IDS_CL_LIST) + "\t\t" + res(IDS_CL_POSITION) +
                   fmt("\t%ld", static_cast<long>(row.value));
        return res(IDS_CL_LIST) + "\t\t\t";
    }
    if (row.group == kWithdrawnHeat)
        return res(IDS_CL_WITHDRAWN_START) + "\t\t\t";
    std::string text;
    if (row.group == 0)
        text = "\t";
    else
        text = fmt("%s:\t%3ld", res(IDS_HTML_CLUB_HEAT).c_str(), static_cast<long>(row.group));
    text += "\t";
    if (row.value == 0) {
        text += "\t";
    } else if (appState.competitionType == kCompetitionOpenWater) {
        text += fmt("%s:\t%2ld", res(IDS_CL_START_NUMBER).c_str(), static_cast<long>(row.value));
    } else {
        int32_t lanes = 0;
        int32_t doubleLanes = 0;
        evlLaneCount(row.eventNumber, &lanes, &doubleLanes);
        char lane[32] = "";
        meetLaneLabel(0, row.value, doubleLanes, lane, sizeof lane);
        text += fmt("%s:\t%s", res(IDS_LANE).c_str(), lane);
    }
    if (startTime && row.heatStart > 0)
        text += "\t" +
                fmt(res(IDS_CL_ABOUT_TIME).c_str(), static_cast<int>(row.heatStart / 100),
                    static_cast<int>(row.heatStart % 100)) +
                "\t";
    return text;
}

// The sport classes of a person in a meet with para events, "" when all
// three are empty.
std::string sportClasses(int32_t personId)
{
    char f[32] = "", b[32] = "", l[32] = "";
    personSportClassText(personId, 'F', 0, f, sizeof f);
    personSportClassText(personId, 'B', 0, b, sizeof b);
    personSportClassText(personId, 'L', 0, l, sizeof l);
    if (f[0] == '\0' && b[0] == '\0' && l[0] == '\0')
        return "";
    return fmt("(%s / %s / %s)", f, b, l);
}

// What a club result or start list is made of: the tabs of its event
// lines, its title, the table it lists and the query's filter.
struct ClubListKind {
    int lineTabs = kTabsResultLine;
    int32_t titleKind = kTitleClubResults;
    int code = TBL_WP;
    int filter = 0;
};

// The kind of the list id; false for a list these builders do not make.
bool clubListKind(int32_t listId, ClubListKind* kind)
{
    if (listId == kListClubEnm) {
        kind->titleKind = kTitleClubEnm;
        kind->filter = 1;
    } else if (listId == kListClubStarts) {
        kind->lineTabs = kTabsStartLine;
        kind->titleKind = kTitleClubStarts;
        kind->code = TBL_WR;
    } else if (listId != kListClubResults) {
        return false;
    }
    return true;
}

// Room kept below a line (in the list's units): under a person's heading,
// and below the rows that must fit before a page break.
constexpr int32_t kPersonHeadingGap = 2;
constexpr int32_t kRowSlack = 3;

// The working state of one club result or start list.
struct ClubListRun {
    ClubListRun(ListContext& ctx_, const ClubListOptions& options_)
        : ctx(ctx_), options(options_), frame(ctx_)
    {
    }
    ListContext& ctx;
    const ClubListOptions& options;
    ListFrame frame;
    bool para = false;
    bool points = false;
    TabStop clubTabs[2];
    TabStop personTabs[3];
    TabStop lineTabs[10];
    int32_t personLine = 0; // the height of a person's line
    bool pending = false;   // a page break is due
    int32_t lastClub = -1;
    int32_t lastPerson = -1;
    bool personOnPage = false;
    int32_t personRows = 0; // of the current person
    long personPoints = 0;  // of the current person
};

// The page break before row i when one is due: at a new club, or before a
// person whose rows do not fit the page. Whether the club's heading
// comes before the row (a new club, or a new page).
bool breakBeforeRow(ClubListRun& run, const CrossEventRow* rows, int32_t count, int32_t i)
{
    const CrossEventRow& row = rows[i];
    const bool newClub = row.clubId != run.lastClub;
    if (newClub) {
        run.frame.pages = 0;
        run.pending = true;
        run.lastPerson = -1;
    }
    const bool newPerson = row.personId != run.lastPerson;
    if (newPerson) {
        run.personRows = rowsOfPerson(rows, count, i);
        run.personPoints = 0;
        for (int32_t j = i; j < i + run.personRows; ++j)
            if (rows[j].value > 0)
                run.personPoints += rows[j].value;
    }
    const int32_t h = run.personLine;
    if (!run.pending && newPerson && run.personOnPage &&
        run.frame.passes(h / 2 + (run.personRows + 1) * h + kRowSlack))
        run.pending = true;
    bool pageEmpty = false;
    if (run.pending) {
        pageEmpty = run.frame.newPage();
        run.personOnPage = false;
        run.pending = false;
    }
    return newClub || pageEmpty;
}

// The heading line of a person: name and year, then the starts and points
// of a team championship or the sport classes of a para meet.
void emitPersonHeading(ClubListRun& run, const CrossEventRow& row)
{
    std::string text = "\t" + personString(row.personId, kPersonNameYear);
    if (run.points && appState.competitionType == kCompetitionDms) {
        text += fmt("\t(%d - %ld)", static_cast<int>(run.personRows), run.personPoints);
    } else if (run.para) {
        const std::string classes = sportClasses(row.personId);
        if (!classes.empty())
            text += "\t" + classes;
    }
    emit(run.ctx, text,
         {.tabs = run.personTabs,
          .count = 3,
          .spaceBefore = -40,
          .spaceAfter = -5,
          .ruleBelow = -5});
    run.ctx.currentY += kPersonHeadingGap;
    run.personLine = std::max<int32_t>(run.personLine, 1);
    run.personOnPage = true;
    run.lastPerson = row.personId;
}

// The line of one start or result: the event, then the entry time and the
// start of a start list, or age group, time and result.
void emitEventLine(ClubListRun& run, const CrossEventRow& row)
{
    const int32_t listId = run.ctx.listId;
    std::string line =
        "\t" + (row.eventNumber > 0 ? eventString(row.eventNumber - 1, kEventShort) : "");
    line += "\t";
    if (listId == kListClubStarts) {
        line += entryTimeString(row.time) + "\t" + startText(row, run.options.heatStartTimes != 0);
    } else {
        if (row.group > 0) {
            char name[64] = "";
            qryAgeGroupName(row.group, 0, name, sizeof name);
            line += name;
        }
        line += "\t";
        if (row.time > 0)
            line += timeString(row.time);
        line += "\t" + resultText(listId, row.value, run.points);
    }
    emit(run.ctx, line, {.tabs = run.lineTabs, .count = 10});
}

} // namespace

ClubListOptions clubListOptionsFromStored(const int32_t* stored)
{
    return listOptionsFromStored(stored, kOptionTable);
}

void clubListOptionsToStored(const ClubListOptions& options, int32_t* stored)
{
    listOptionsToStored(options, kOptionTable, stored);
}

ListOptionTable<ClubListOptions> clubListOptionTable()
{
    return kOptionTable;
}

ClubListOptions clubListOptionsDefaults()
{
    return listOptionsDefaults(kOptionTable);
}

// Contents: the list's kind; its rows; the frame and tabs; per row the
// page break, the club's and the person's headings, and the event's line.
int listBuildClubLists(ListContext& ctx, const void* options)
{
    const ClubListOptions o = clubListOptionsFromStored(static_cast<const int32_t*>(options));
    const int32_t listId = ctx.listId;
    ClubListKind kind;
    if (!clubListKind(listId, &kind))
        return 0;
    ClubListRun run(ctx, o);
    run.para = evlAnyWithMode(kParaCategory) != 0;
    run.points = o.points != 0;
    appWaitCursor(1);
    HandleArray array = qryCrossEventList(kind.code, o.points, kind.filter);
    if (array.count <= 0) {
        arrFree(&array);
        appWaitCursor(0);
        ctx.emptyReason = kind.code == TBL_WR ? IDS_CL_NO_START_LISTS : IDS_CL_NO_PROTOCOLS;
        return 0;
    }
    clubSort(CS_ID);
    personSort(kPersonsById);
    if (listId == kListClubResults)
        qryLoadAgeGroups(kAgeGroupsWithTexts);

    run.frame.begin(listId, kind.titleKind);
    listLayoutTabs(ctx, run.clubTabs, 2, kTabsClubHead, nullptr, 0);
    run.personLine = listLayoutTabs(ctx, run.personTabs, 3, kTabsPerson, nullptr, 0);
    listLayoutTabs(ctx, run.lineTabs, 10, kind.lineTabs, nullptr, 0);

    const CrossEventRow* rows = arrLockAs<CrossEventRow>(&array);
    const int32_t count = array.count;
    for (int32_t i = 0; i < count; ++i) {
        const CrossEventRow& row = rows[i];
        if (breakBeforeRow(run, rows, count, i)) {
            emit(ctx, clubString(row.clubId, kClubName),
                 {.tabs = run.clubTabs, .count = 2, .spaceAfter = -50, .kind = LLK_BOLD});
            run.lastPerson = -1;
        }
        run.lastClub = row.clubId;
        if (row.personId != run.lastPerson)
            emitPersonHeading(run, row);
        emitEventLine(run, row);
    }
    arrUnlock(&array);
    arrFree(&array);
    run.frame.end();
    if (listId == kListClubResults)
        qryLoadAgeGroups(kAgeGroupsFree);
    appWaitCursor(0);
    return 1;
}

int listBuildEnmOverview(ListContext& ctx, const void*)
{
    const int32_t listId = ctx.listId;
    if (listId != kListEnmOverview && listId != kListGuideTimeOverview)
        return 0;
    HandleArray array = qryCrossEventList(TBL_WP, 0, listId == kListEnmOverview ? 1 : 2);
    if (array.count <= 0) {
        arrFree(&array);
        ctx.emptyReason = IDS_CL_NO_PROTOCOLS;
        return 0;
    }
    const bool para = evlAnyWithMode(kParaCategory) != 0;
    const int personFormat = para ? kPersonEntryFormPara : kPersonEntryForm;
    ListFrame frame(ctx);
    frame.begin(listId, listId == kListEnmOverview ? kTitleClubEnm : kTitleGuideTimeOverview);
    TabStop headTabs[2];
    listLayoutTabs(ctx, headTabs, 2, kTabsClubHead, nullptr, 0);
    const int32_t widths[9] = {-24, -24, -10, -5, -6, -5, -9, -10, -7};
    TabStop tabs[9];
    const int32_t h = listLayoutTabs(ctx, tabs, 9, kTabsOverviewRow, widths, 9);

    const CrossEventRow* rows = arrLockAs<CrossEventRow>(&array);
    const int32_t count = array.count;
    bool pending = true;
    int32_t lines = 1;
    int32_t lastClub = -1;
    int32_t lastPerson = -1;
    for (int32_t i = 0; i < count; ++i) {
        const CrossEventRow& row = rows[i];
        const bool newPerson = row.personId != lastPerson || row.clubId != lastClub;
        if (!pending && newPerson &&
            frame.passes(h / 2 + (rowsOfPerson(rows, count, i) + 1) * h + kRowSlack))
            pending = true;
        if (pending) {
            if (pageModes(ctx) && lines > 1)
                listColumnRules(ctx, tabs, 9, frame.body(), ctx.currentY);
            lines = 1;
            frame.newPage();
            emit(ctx, res(IDS_CL_ENM_HEADING),
                 {.tabs = tabs, .count = 9, .ruleAbove = -10, .ruleBelow = -10});
            pending = false;
        }
        std::string line = " ";
        if (row.clubId != lastClub || lines == 1)
            line += clubString(row.clubId, 1);
        line += "\t " + personString(row.personId, personFormat) + "\t";
        const int32_t index = row.eventNumber - 1;
        line += (row.eventNumber > 0 ? eventString(index, kEventKey) : "") + "\t";
        line += (row.eventNumber > 0 ? eventString(index, kEventDistanceShort) : "") + "\t";
        if (row.time > 0)
            line += row.eventNumber > 0 || row.resultId > 0
                        ? timeString(row.time)
                        : fmt("%ld", static_cast<long>(row.time));
        line += " \t";
        switch (row.value) {
        case -3: line += res(IDS_CL_WITHDRAWN); break;
        case -2: line += res(IDS_CL_DISQUALIFIED); break;
        case -1: line += res(IDS_CL_NOT_STARTED); break;
        default:
            line += res(para                                      ? IDS_CL_POINTS
                        : row.eventNumber > 0 || row.resultId > 0 ? IDS_CL_TIME
                                                                  : IDS_CL_YOUTH_RANKING);
        }
        line += " ";
        emit(ctx, line, {.tabs = tabs, .count = 9, .spaceBefore = -10, .ruleBelow = -10});
        ++lines;
        lastClub = row.clubId;
        lastPerson = row.personId;
    }
    if (pageModes(ctx) && lines > 1)
        listColumnRules(ctx, tabs, 9, frame.body(), ctx.currentY);
    arrUnlock(&array);
    arrFree(&array);
    frame.end();
    return 1;
}

// --- entry-list form -------------------------------------------------------------------

namespace {

// The tabs of the entry-list form: title, head, rows and the columns' heading.
constexpr int kFormTitleTabs = 2;
constexpr int kFormHeadTabs = 3;
constexpr int kFormHeadWidths = 2;
constexpr int kFormTableTabs = 8;
struct EntryFormTabs {
    TabStop title[kFormTitleTabs];
    TabStop head[kFormHeadTabs];
    TabStop row[kFormTableTabs];
    TabStop columns[kFormTableTabs];
    int32_t rowHeight = 0;
};

// The form's tabs, from the widths of its head and table.
EntryFormTabs layoutEntryFormTabs(ListContext& ctx)
{
    const int32_t tableWidths[kFormTableTabs] = {-5, -38, -11, -5, -7, -8, -14, -12};
    const int32_t headWidths[kFormHeadTabs] = {-25, -75};
    EntryFormTabs tabs;
    listLayoutTabs(ctx, tabs.title, kFormTitleTabs, kTabsFormTitle, nullptr, 0);
    listLayoutTabs(ctx, tabs.head, kFormHeadTabs, kTabsFormHead, headWidths, kFormHeadWidths);
    tabs.rowHeight =
        listLayoutTabs(ctx, tabs.row, kFormTableTabs, kTabsFormRow, tableWidths, kFormTableTabs);
    listLayoutTabs(ctx, tabs.columns, kFormTableTabs, kTabsFormColumns, tableWidths,
                   kFormTableTabs);
    return tabs;
}

// The single and relay entries of the club of row i, from i on.
void entriesOfClub(const EntryRow* rows, int32_t count, int32_t i, int32_t* singles,
                   int32_t* relays)
{
    *singles = 0;
    *relays = 0;
    for (int32_t j = i; j < count && rows[j].clubId == rows[i].clubId; ++j) {
        int32_t splits = 0;
        int32_t legs = 0;
        evlSplitCount(rows[j].eventIndex + 1, &splits, &legs);
        if (legs < 2)
            ++*singles;
        else
            ++*relays;
    }
}

// The head of a club's form: federation, title, meet, club, the counts of
// its entries and the columns' heading.
void emitEntryFormHead(ListContext& ctx, const EntryFormTabs& tabs, const char* meetTitle,
                       int32_t clubId, int32_t singles, int32_t relays)
{
    emit(ctx, res(IDS_ENTRY_FORM_FEDERATION),
         {.tabs = tabs.title,
          .count = kFormTitleTabs,
          .spaceBefore = -50,
          .spaceAfter = -50,
          .kind = LLK_BOLD});
    emit(ctx, res(IDS_ENTRY_FORM_TITLE),
         {.tabs = tabs.title, .count = kFormTitleTabs, .spaceAfter = -150, .kind = LLK_BOLD});
    emit(ctx, res(IDS_ENTRY_FORM_MEET) + "\t" + meetTitle,
         {.tabs = tabs.head, .count = kFormHeadTabs});
    emit(ctx, res(IDS_ENTRY_FORM_CLUB) + "\t" + clubString(clubId, kClubName),
         {.tabs = tabs.head, .count = kFormHeadTabs});
    std::string counts;
    if (singles > 0)
        counts += fmt("%ld", static_cast<long>(singles)) + res(IDS_ENTRY_FORM_SINGLES);
    if (singles > 0 && relays > 0)
        counts += ",  ";
    if (relays > 0)
        counts += fmt("%ld", static_cast<long>(relays)) + res(IDS_ENTRY_FORM_RELAYS);
    emit(ctx, res(IDS_ENTRY_FORM_COUNTS) + "\t" + counts,
         {.tabs = tabs.head, .count = kFormHeadTabs, .spaceAfter = -50});
}

// The line of one entry: the person's number and name (not again for the
// person's further entries), event, entry time and the check mark.
std::string entryFormLine(const EntryRow& row, int32_t number, bool samePerson, int personFormat)
{
    std::string line;
    if (samePerson)
        line = "\t\t\t\t";
    else
        line = fmt("%d\t ", static_cast<int>(number)) + personString(row.personId, personFormat);
    char key[kEvlKeySize] = "";
    evlKeyOfNumber(row.eventIndex + 1, key);
    line += std::string("\t") + key + " \t" + eventString(row.eventIndex, kEventTitle) + " \t";
    if (row.entryTime == 0 || row.entryTime == kSwimTimeNone)
        line += res(IDS_HTML_CLUB_NONE);
    else
        line += evlIsSwimEvent(row.eventIndex) ? timeString(row.entryTime)
                                               : fmt("%ld", static_cast<long>(row.entryTime));
    line += " ";
    if (row.check == 1)
        line += "*";
    return line;
}

// Where the form's table stands: its pages, its lines so far (1 before the
// first) and its top.
struct EntryFormTable {
    int32_t pages = 0;
    int32_t lines = 1;
    int32_t top = 0;
};

// Closes the form's table with its column rules (in the page modes, when
// it has lines).
void closeEntryFormTable(ListContext& ctx, const EntryFormTabs& tabs, const EntryFormTable& table)
{
    if (pageModes(ctx) && table.lines > 1)
        listColumnRules(ctx, tabs.row, kFormTableTabs, table.top, ctx.currentY);
}

// Begins a club's form: in the page modes on a new page (the table before
// closed with its column rules), the head and the columns' heading.
void beginEntryForm(ListContext& ctx, const EntryFormTabs& tabs, EntryFormTable& table,
                    const char* meetTitle, int32_t clubId, int32_t singles, int32_t relays)
{
    if (pageModes(ctx)) {
        closeEntryFormTable(ctx, tabs, table);
        pageBegin(ctx, ++table.pages, 0);
        ctx.currentY = ctx.printTop;
    }
    emitEntryFormHead(ctx, tabs, meetTitle, clubId, singles, relays);
    table.lines = 1;
    table.top = ctx.currentY;
    emit(ctx, res(IDS_ENTRY_FORM_COLUMNS),
         {.tabs = tabs.columns, .count = kFormTableTabs, .ruleAbove = -25});
}

// One line of the form's table, ruled above when it is the first.
void emitEntryFormRow(ListContext& ctx, const EntryFormTabs& tabs, const std::string& line,
                      bool firstRow)
{
    emit(ctx, line,
         {.tabs = tabs.row,
          .count = kFormTableTabs,
          .spaceBefore = -25,
          .ruleAbove = firstRow ? -25 : 0,
          .ruleBelow = -25});
}

// The meet's title for the forms' head ("" without the meet's texts).
std::string entryFormMeetTitle()
{
    char title[300] = "";
    const AppTextBlock* texts = appText();
    if (texts)
        std::snprintf(title, sizeof title, "%s", texts->title1);
    return title;
}

} // namespace

// Contents: the rows; the tabs; per row the page break (a club begins on a
// page of its own), the club's head and the entry's line; the column rules.
int listBuildEntryForms(ListContext& ctx, const void*)
{
    if (ctx.listId != kListEntryForm)
        return 0;
    const int personFormat =
        evlAnyWithMode(kParaCategory) != 0 ? kPersonEntryFormPara : kPersonEntryForm;
    HandleArray array = qryEntriesOfPersons(kEntriesOfTheClubs);
    if (array.count <= 0) {
        arrFree(&array);
        return 0;
    }
    if (pageModes(ctx))
        listSetMarginsForList(ctx, kListEntryForm);
    const EntryFormTabs tabs = layoutEntryFormTabs(ctx);
    const EntryRow* rows = arrLockAs<EntryRow>(&array);
    const int32_t count = array.count;
    ctx.headerFlag = 1;
    ctx.currentY = ctx.printTop;
    ctx.startPage = kListNoStartPage;
    bool pending = true;
    bool headDone = false;
    int32_t number = 0;
    EntryFormTable table{.top = ctx.currentY};
    int32_t lastClub = -1;
    int32_t lastPerson = -1;
    int32_t singles = 0;
    int32_t relays = 0;
    const std::string title = entryFormMeetTitle();
    emitMarker(ctx, LLK_LIST_START);
    for (int32_t i = 0; i < count; ++i) {
        const EntryRow& row = rows[i];
        if (!pending && ctx.currentY + 3 * tabs.rowHeight / 2 + kRowSlack > ctx.printBottom)
            pending = true;
        if (row.personId != lastPerson || row.clubId != lastClub)
            ++number;
        if (row.clubId != lastClub) {
            pending = true;
            number = 1;
            entriesOfClub(rows, count, i, &singles, &relays);
        }
        const bool firstRow = pending && (pageModes(ctx) || !headDone || row.clubId != lastClub);
        if (firstRow) {
            beginEntryForm(ctx, tabs, table, title.c_str(), row.clubId, singles, relays);
            headDone = true;
            lastPerson = -1;
        }
        pending = false;
        const bool samePerson = row.personId == lastPerson && row.clubId == lastClub;
        emitEntryFormRow(ctx, tabs, entryFormLine(row, number, samePerson, personFormat), firstRow);
        ++table.lines;
        lastClub = row.clubId;
        lastPerson = row.personId;
    }
    closeEntryFormTable(ctx, tabs, table);
    emitMarker(ctx, LLK_LIST_END);
    arrUnlock(&array);
    arrFree(&array);
    return 1;
}

// --- club addresses and entry-fee list -------------------------------------------------

namespace {

// The tabs of the club list and the entry-fee list: the heading's, the
// rows' (in either list), and the columns of each list.
constexpr int kClubHeadTabs = 2;
constexpr int kAddressTabs = 8;
constexpr int kAddressColumns = 7;
constexpr int kFeeColumns = 4;

} // namespace

int listBuildClubAddresses(ListContext& ctx, const void*)
{
    const bool fees = ctx.listId == kListEntryFees;
    if (!fees && ctx.listId != kListClubAddresses)
        return 0;
    appWaitCursor(1);
    clubBuild(kClubsAllTexts);
    const int32_t clubs = clubSort(CS_NAME);
    if (clubs <= 0) {
        clubRelease();
        appWaitCursor(0);
        return 0;
    }
    ListFrame frame(ctx);
    frame.begin(ctx.listId, kTitleClubAddresses);
    TabStop headTabs[kClubHeadTabs];
    listLayoutTabs(ctx, headTabs, kClubHeadTabs, kTabsClubHead, nullptr, 0);
    const int32_t addressWidths[kAddressColumns] = {-22, -17, -20, 7, -13, -14, -14};
    const int32_t feeWidths[kFeeColumns] = {-58, -14, -14, -14};
    TabStop tabs[kAddressTabs];
    const int32_t b =
        fees ? listLayoutTabs(ctx, tabs, kAddressTabs, kTabsFeeRow, feeWidths, kFeeColumns)
             : listLayoutTabs(ctx, tabs, kAddressTabs, kTabsAddressRow, addressWidths,
                              kAddressColumns);
    bool pending = true;
    int32_t lines = 1;
    for (int32_t index = 0; index < clubs; ++index) {
        const int32_t clubId = clubIdAt(index);
        if (!pending && frame.passes(3 * b / 2 + kRowSlack)) {
            pending = true;
            if (fees && pageModes(ctx) && lines > 1)
                listColumnRules(ctx, tabs, kFeeColumns, frame.body(), ctx.currentY);
        }
        if (pending) {
            frame.newPage();
            if (fees)
                emit(ctx, res(IDS_ENTRY_FEES_COLUMNS),
                     {.tabs = tabs, .count = kAddressTabs, .ruleAbove = -10});
            else
                emit(ctx, res(IDS_CLUB_LIST_TITLE),
                     {.tabs = headTabs,
                      .count = kClubHeadTabs,
                      .spaceAfter = -50,
                      .kind = LLK_BOLD});
            lines = 1;
            pending = false;
        }
        if (fees) {
            char difference[64] = "";
            std::snprintf(difference, sizeof difference, "%s",
                          clubString(clubId, kClubFee).c_str());
            meetDecimalDifference(difference, sizeof difference,
                                  clubString(clubId, kClubPayment).c_str());
            const std::string line = " " + clubString(clubId, kClubName) + "\t" +
                                     clubString(clubId, kClubFee) + "\t" +
                                     clubString(clubId, kClubPayment) + "\t" + difference;
            emit(ctx, line,
                 {.tabs = tabs,
                  .count = kAddressTabs,
                  .spaceBefore = -10,
                  .ruleAbove = lines == 1 ? -10 : 0,
                  .ruleBelow = -10});
        } else {
            emit(ctx, clubString(clubId, kClubAddress), {.tabs = tabs, .count = kAddressTabs});
            if ((index + 1) % 5 == 0)
                ctx.currentY += b / 2;
        }
        ++lines;
    }
    if (fees && pageModes(ctx) && lines > 1)
        listColumnRules(ctx, tabs, kFeeColumns, frame.body(), ctx.currentY);
    frame.end();
    clubRelease();
    appWaitCursor(0);
    return 1;
}

// --- labels and receipts ----------------------------------------------------------------

namespace {

// Form items of labels and receipts (FormItemDef::item): below
// kItemFirstText a line (kItemLine) or a frame; from it on a text of the
// item, of the list's stored texts or a club field (lists/clublists/labelfields.h).
constexpr int32_t kItemLine = 1;
constexpr int32_t kItemFirstText = 10;
constexpr int32_t kItemOwnText = 10;
constexpr int32_t kItemClubName = 13;
constexpr int32_t kItemContactWithTown = 56; // the club's name as the receipts' content 1 asks
constexpr int32_t kItemNameWithContact = 57; // and as their content 2 asks
// The list's stored texts 'T': of its own id (51, 54), the next (52, 55)
// and the one after (53).
constexpr int32_t kItemListText = 51;
constexpr int32_t kItemNextListText = 52;
constexpr int32_t kItemThirdListText = 53;
constexpr int32_t kItemListTextAgain = 54;
constexpr int32_t kItemNextListTextAgain = 55;

// The text of a form item's kind for the club; "" for none.
std::string labelItemText(int32_t listId, int32_t kind, const FormItemDef& item, int32_t clubId)
{
    char text[300] = "";
    if (kind == kItemOwnText) {
        std::snprintf(text, sizeof text, "%s", item.text);
    } else if (kind == kItemListText || kind == kItemListTextAgain) {
        meetGetText(listId, 'T', text, sizeof text);
    } else if (kind == kItemNextListText || kind == kItemNextListTextAgain) {
        meetGetText(listId + 1, 'T', text, sizeof text);
    } else if (kind == kItemThirdListText) {
        meetGetText(listId + 2, 'T', text, sizeof text);
    } else {
        listClubFieldText(kind, clubId, text, sizeof text);
    }
    return text;
}

// What the label items are drawn into: the page's edges, a label's width
// and the receipts' content setting.
struct LabelPage {
    int32_t left;
    int32_t right;
    int32_t bottom;
    int32_t labelWidth;
    int32_t content;
};

// Draws one form item of the label at y for the club; c is the item's top,
// which a relative item (a negative y) moves on from the last one.
void drawLabelItem(ListContext& ctx, const LabelPage& page, const FormItemDef& item, int32_t y,
                   int32_t& c, int32_t clubId)
{
    const bool relative = item.y < 0;
    if (relative)
        c += listMmToDevice(ctx, -1 - item.y);
    else
        c = y + listMmToDevice(ctx, item.y);
    const int32_t x = page.left + listMmToDevice(ctx, item.x);
    int32_t w = item.width > 0 ? listMmToDevice(ctx, item.width) : page.right - x;
    w = std::min(w, page.labelWidth);
    const int32_t h = listMmToDevice(ctx, item.height);
    if (item.item < kItemFirstText) {
        if (item.item == kItemLine)
            pageLine(ctx, x, x + w, c, c + h, 0);
        else
            pageFrame(ctx, x, x + w, c, c + h, 0);
        return;
    }
    int32_t kind = item.item;
    if (kind == kItemClubName && page.content == 1)
        kind = kItemContactWithTown;
    else if (kind == kItemClubName && page.content == 2)
        kind = kItemNameWithContact;
    const std::string text = labelItemText(ctx.listId, kind, item, clubId);
    if (!text.empty()) {
        static constexpr uint32_t kAlign[3] = {0x20, 0x21, 0x22};
        const ListCell cell{item.font, kAlign[std::clamp(item.format, 0, 2)], x, w,
                            h > 0 ? h : page.bottom - c};
        listDrawCell(ctx, cell, c, text.c_str(), -1);
    }
    if (relative)
        c += listLineHeight(ctx, item.font);
}

// The form items of labels or receipts; empty when the form has none.
std::vector<FormItemDef> labelItems(bool receipts)
{
    int32_t itemCount = 0;
    MemHandle block = meetDefaultFormItems(receipts ? kFormReceipt : kFormLabel, &itemCount);
    if (!block || itemCount <= 0) {
        memFree(block);
        return {};
    }
    std::vector<FormItemDef> items(static_cast<size_t>(itemCount));
    const auto* stored = static_cast<const FormItemDef*>(memLock(block));
    std::copy(stored, stored + itemCount, items.begin());
    memUnlock(block);
    memFree(block);
    return items;
}

} // namespace

// Contents: the form's items; the clubs; the page's geometry; per club a
// label (a new page when the next does not fit) with its items.
int listBuildLabels(ListContext& ctx, const void*)
{
    const bool receipts = ctx.listId == kListReceipts;
    if (!receipts && ctx.listId != kListLabels)
        return 0;
    const int32_t listId = ctx.listId;
    const int32_t content = receipts ? meetValue(kListReceipts) : 0;
    const int32_t maxWidth = receipts ? 181 : 110;
    const int32_t minHeight = receipts ? 94 : 32;
    const std::vector<FormItemDef> items = labelItems(receipts);
    if (items.empty())
        return 0;

    appWaitCursor(1);
    clubBuild(kClubsAllTexts);
    const int32_t clubs = clubSort(CS_NAME);

    // Left margin, label width, top margin and label height in mm.
    int32_t geometry[4] = {20, 15, 15, 15};
    meetGetIntList(listId, 'B', geometry, 4);
    ListMargins margins{geometry[0], 0, geometry[2], 0, 0};
    margins.right = 0;
    margins.bottom = 0;
    listSetMargins(ctx, margins);
    const int32_t top = ctx.printTop;
    const int32_t bottom = ctx.printBottom;
    const int32_t reserve = (bottom - top) / 12;
    const int32_t labelHeight = listMmToDevice(ctx, std::max(geometry[3], minHeight));
    const LabelPage page{ctx.printLeft, ctx.printRight, bottom,
                         listMmToDevice(ctx, std::min(geometry[1], maxWidth)), content};

    ctx.headerFlag = 1;
    ctx.currentY = top;
    ctx.startPage = kListNoStartPage;
    pageStoreReset(ctx);
    int32_t y = bottom + 1;
    int32_t pages = 0;
    for (int32_t index = 0; index < clubs; ++index) {
        const int32_t clubId = clubIdAt(index);
        if (clubId <= 0)
            continue;
        if (y >= bottom - reserve) {
            y = top;
            pageBegin(ctx, ++pages, 0);
        }
        int32_t c = y;
        for (const FormItemDef& item : items)
            drawLabelItem(ctx, page, item, y, c, clubId);
        y += labelHeight;
    }
    clubRelease();
    appWaitCursor(0);
    return 1;
}

int listPrepareLabelPage(int32_t listId)
{
    if (listId != 15625 && listId != 15630)
        return 0;
    int32_t stored[5] = {};
    meetGetIntList(listId, 'B', stored, 5);
    if (stored[1] != 15 || stored[2] != 15 || stored[3] != 15)
        return 0;
    const int32_t labels[5] = {60, 85, 10, 50, 1};
    const int32_t receipts[5] = {15, 180, 10, 94, 1};
    return meetSetIntList(listId, 'B', listId == 15625 ? labels : receipts, 5) == 1 ? 1 : -1;
}

// --- participants ------------------------------------------------------------------------

namespace {

// The tabs and heights of the participant list: the club's heading, the
// columns' heading and the rows (one column more in open water, the start
// number first).
constexpr int kParticipantsHeadTabs = 2;
constexpr int kParticipantsColumns = 6;
constexpr int kParticipantsColumnsOpenWater = 7;
struct ParticipantTabs {
    TabStop head[kParticipantsHeadTabs];
    TabStop columns[kParticipantsColumnsOpenWater];
    TabStop row[kParticipantsColumnsOpenWater];
    int columnCount = 0;
    int32_t headHeight = 0;
    int32_t rowHeight = 0; // room kept for a person's row
};

// The participant list's page frame and tabs.
ParticipantTabs beginParticipants(ListContext& ctx, bool openWater)
{
    if (pageModes(ctx))
        listSetMarginsForList(ctx, kListEntryForm);
    ctx.roleFonts[0] = kFontListHeading;
    ctx.roleFonts[1] = kFontListContent;
    ctx.titleKind = kTitleParticipants;
    ctx.pageNumberMode = 1;
    ctx.pageOffset = 0;
    {
        const int32_t drawing = ctx.drawing;
        ctx.drawing = 0;
        ctx.currentY = listPageBreak(ctx);
        ctx.drawing = drawing;
    }
    ctx.startPage = kListNoStartPage;
    const int32_t widths[kParticipantsColumns] = {-36, -9, -6, -8, -8, -33};
    const int32_t openWidths[kParticipantsColumnsOpenWater] = {-6, -33, -9, -6, -8, -8, -30};
    ParticipantTabs tabs;
    tabs.columnCount = openWater ? kParticipantsColumnsOpenWater : kParticipantsColumns;
    const int columns = tabs.columnCount;
    tabs.headHeight =
        listLayoutTabs(ctx, tabs.head, kParticipantsHeadTabs, kTabsParticipantsHead, nullptr, 0);
    listLayoutTabs(ctx, tabs.columns, columns,
                   openWater ? kTabsParticipantsColumnsOpenWater : kTabsParticipantsColumns,
                   openWater ? openWidths : widths, columns);
    tabs.rowHeight =
        2 * listLayoutTabs(ctx, tabs.row, columns,
                           openWater ? kTabsParticipantsRowOpenWater : kTabsParticipantsRow,
                           openWater ? openWidths : widths, columns);
    return tabs;
}

// The persons of the club of row i, from i on.
int32_t personsOfClub(const PersonEntryRow* rows, int32_t count, int32_t i)
{
    int32_t persons = 0;
    for (int32_t j = i; j < count && rows[j].clubId == rows[i].clubId; ++j)
        if (rows[j].personId > 0)
            ++persons;
    return persons;
}

// Whether a page break is due before a person's row at the current line:
// the row does not fit, the rest of a club's last rows do not, or a new
// club's heading with its first rows (up to three) does not.
bool participantBreakDue(const ListContext& ctx, const ParticipantTabs& tabs, bool newClub,
                         int32_t block, int32_t clubRows)
{
    const int32_t y = ctx.currentY;
    const int32_t h = tabs.rowHeight;
    if (y + h + kRowSlack > ctx.printBottom)
        return true;
    if (!newClub && block > clubRows - 3 &&
        y + tabs.headHeight + (clubRows - block) * h + kRowSlack > ctx.printBottom)
        return true;
    return newClub &&
           y + tabs.headHeight + std::min(clubRows + 1, 4) * h + kRowSlack > ctx.printBottom;
}

// Where the participant list's table stands: its pages, the rows of the
// club's block so far and the table's top.
struct ParticipantTable {
    int32_t pages = 0;
    int32_t block = 0;
    int32_t top = 0;
};

// Closes the club's block with its column rules (in the page modes, when
// it has rows).
void closeParticipantsTable(ListContext& ctx, const ParticipantTabs& tabs,
                            const ParticipantTable& table)
{
    if (table.block > 0 && pageModes(ctx))
        listColumnRules(ctx, tabs.columns, tabs.columnCount, table.top, ctx.currentY);
}

// Begins a club's block, on a new page when breakNow: the block before
// closed, the club's heading ("continued" when the club goes on from the
// page before) and the columns' heading, whose top is the table's.
void beginParticipantsClub(ListContext& ctx, const ParticipantTabs& tabs, ParticipantTable& table,
                           bool openWater, int32_t clubId, bool continued, bool breakNow)
{
    closeParticipantsTable(ctx, tabs, table);
    if (breakNow) {
        ctx.pageNumber = pageModes(ctx) ? ++table.pages : 0;
        listPageBreak(ctx);
    }
    std::string head = clubString(clubId, kClubName);
    if (continued)
        head += " " + res(IDS_CL_CONTINUED);
    emit(ctx, head,
         {.tabs = tabs.head,
          .count = kParticipantsHeadTabs,
          .spaceBefore = -100,
          .spaceAfter = -50,
          .kind = LLK_BOLD});
    table.top = ctx.currentY;
    emit(ctx, res(openWater ? IDS_PARTICIPANTS_COLUMNS_OPEN_WATER : IDS_PARTICIPANTS_COLUMNS),
         {.tabs = tabs.columns, .count = tabs.columnCount, .ruleAbove = -25});
    table.block = 0;
}

// A person's row: name and the number of entries ("--" for none), ruled
// above when it is the block's first.
void emitParticipantRow(ListContext& ctx, const ParticipantTabs& tabs, const PersonEntryRow& row,
                        int personFormat, bool firstRow)
{
    std::string line = " " + personString(row.personId, personFormat) + "\t";
    line += row.entries > 0 ? fmt("%d", static_cast<int>(row.entries)) : "--";
    emit(ctx, line,
         {.tabs = tabs.row,
          .count = tabs.columnCount,
          .spaceBefore = -25,
          .ruleAbove = firstRow ? -25 : 0,
          .ruleBelow = -25});
}

} // namespace

// Contents: the rows; the frame and tabs; per person the page break, the
// club's heading (again, continued, on a new page) and the person's row;
// the column rules.
int listBuildParticipants(ListContext& ctx, const void* options)
{
    if (ctx.listId != kListParticipants)
        return 0;
    const ClubListOptions o = clubListOptionsFromStored(static_cast<const int32_t*>(options));
    const bool openWater = appState.competitionType == kCompetitionOpenWater;
    HandleArray array =
        qryEntriesOfPersons(o.allPersons != 0 ? kEveryPersonOfTheClubs : kPersonsWithEntries);
    if (array.count <= 0) {
        arrFree(&array);
        return 0;
    }
    const int personFormat = openWater                            ? kPersonEntryFormOpenWater
                             : evlAnyWithMode(kParaCategory) != 0 ? kPersonEntryFormPara
                                                                  : kPersonEntryForm;
    const ParticipantTabs tabs = beginParticipants(ctx, openWater);
    const PersonEntryRow* rows = arrLockAs<PersonEntryRow>(&array);
    const int32_t count = array.count;
    emitMarker(ctx, LLK_LIST_START);
    bool pending = true;
    bool headerDone = false;
    int32_t lastClub = -1;
    int32_t clubRows = 0;
    ParticipantTable table{.top = ctx.currentY};
    for (int32_t i = 0; i < count; ++i) {
        const PersonEntryRow& row = rows[i];
        if (row.clubId <= 0 || row.personId <= 0)
            continue;
        const bool newClub = row.clubId != lastClub;
        if (newClub)
            clubRows = personsOfClub(rows, count, i);
        if (!pending)
            pending = participantBreakDue(ctx, tabs, newClub, table.block, clubRows);
        const bool breakNow = pending && (pageModes(ctx) || !headerDone);
        const bool firstRow = newClub || breakNow;
        if (firstRow) {
            beginParticipantsClub(ctx, tabs, table, openWater, row.clubId, !newClub, breakNow);
            headerDone = headerDone || breakNow;
            pending = false;
        }
        emitParticipantRow(ctx, tabs, row, personFormat, firstRow);
        ++table.block;
        lastClub = row.clubId;
    }
    closeParticipantsTable(ctx, tabs, table);
    emitMarker(ctx, LLK_LIST_END);
    arrUnlock(&array);
    arrFree(&array);
    return 1;
}

// --- medal table --------------------------------------------------------------------------

namespace {

// The places a medal table counts, and its four tables.
constexpr int kMedalPlaces = 10;
constexpr int kMedalTables = 4;
// Table k's own name is stored as the text 'T' of list kMedalTableNames + k.
constexpr int32_t kMedalTableNames = kListMedalTable - 1;

// One medal table of clubs or persons: its tabs, their count and the
// height of a row.
struct MedalTabs {
    TabStop head[2];
    TabStop row[12];
    int columns = 0;
    int32_t rowHeight = 0;
};

// The row tabs of the club tables (club and the places) or the person
// tables (person, club and the places).
void layoutMedalRows(ListContext& ctx, bool clubs, MedalTabs& tabs)
{
    tabs.columns = clubs ? 11 : 12;
    int32_t widths[12];
    int n = 0;
    widths[n++] = -30;
    if (!clubs)
        widths[n++] = -30;
    for (int p = 0; p < kMedalPlaces; ++p)
        widths[n++] = clubs ? -7 : -4;
    tabs.rowHeight =
        listLayoutTabs(ctx, tabs.row, tabs.columns, kTabsMedalRow, widths, tabs.columns);
}

// The heading of medal table k on a new page, with its columns.
void emitMedalHead(ListContext& ctx, const MedalTabs& tabs, bool clubs, int k)
{
    char name[96] = "";
    meetGetText(kMedalTableNames + k, 'T', name, sizeof name);
    std::string heading = res(clubs ? IDS_CL_CLUBS : IDS_CL_PERSONS) + " ";
    heading += name[0] != '\0' ? name : fmt(res(IDS_CL_MEDAL_TABLE).c_str(), k);
    emit(ctx, heading, {.tabs = tabs.head, .count = 2, .spaceAfter = 10, .kind = LLK_BOLD});
    std::string columnsText = " " + res(IDS_CL_CLUB);
    if (!clubs)
        columnsText = " " + res(IDS_CL_PERSON) + "\t" + columnsText;
    for (int p = 1; p <= kMedalPlaces; ++p)
        columnsText += fmt("\t%d", p);
    emit(ctx, columnsText,
         {.tabs = tabs.row, .count = tabs.columns, .ruleAbove = -10, .ruleBelow = -10});
}

// The line of a club or person with its medals by place, which add to the
// sums; "" when it has none.
std::string medalLine(const MedalCountRow& row, bool clubs, int32_t* sums)
{
    std::string line = " ";
    if (!clubs)
        line += personString(row.personId, kPersonNameYear) + "\t ";
    line += clubString(row.clubId, kClubName) + "\t";
    bool any = false;
    const int32_t places = row.counts ? row.counts[0] : 0;
    for (int p = 1; p <= kMedalPlaces; ++p) {
        if (p <= places) {
            const int32_t c = row.counts[p];
            sums[p] += c;
            if (c > 0) {
                line += fmt("%d", static_cast<int>(c));
                any = true;
            }
        }
        line += "\t";
    }
    return any ? line : "";
}

// The sum line of a table; "" when it counts no medal.
std::string medalSumLine(bool clubs, const int32_t* sums)
{
    std::string sumLine = std::string(clubs ? " " : " \t ") + res(IDS_CL_SUM) + "\t";
    bool anySum = false;
    for (int p = 1; p <= kMedalPlaces; ++p) {
        if (sums[p] > 0) {
            sumLine += fmt("%d", static_cast<int>(sums[p]));
            anySum = true;
        }
        sumLine += "\t";
    }
    return anySum ? sumLine : "";
}

// Medal table k of clubs or persons, a new page at every gender group:
// false when it has no rows.
bool emitMedalTable(ListContext& ctx, ListFrame& frame, const MedalTabs& tabs, bool clubs, int k)
{
    MedalCountRow* rows = qryMedalCounts(k, clubs ? 1 : 0);
    if (!rows)
        return false;
    const int32_t e = tabs.rowHeight;
    int32_t sums[kMedalPlaces + 1] = {};
    emitMarker(ctx, LLK_LIST_START);
    frame.pages = 0;
    bool pending = true;
    int32_t lines = 1;
    int32_t tableTop = ctx.currentY;
    // rows[0].clubId holds the number of rows, itself included.
    int32_t group = rows[0].clubId > 1 ? rows[1].medGes : 0;
    for (int32_t r = 1; r < rows[0].clubId; ++r) {
        const MedalCountRow& row = rows[r];
        if (row.medGes != group) {
            pending = true;
            group = row.medGes;
        }
        if (!pending && frame.passes(e / 2 + 2 * e + kRowSlack))
            pending = true;
        if (pending) {
            if (pageModes(ctx) && lines > 1)
                listColumnRules(ctx, tabs.row, tabs.columns, tableTop, ctx.currentY);
            lines = 1;
            frame.newPage();
            emitMedalHead(ctx, tabs, clubs, k);
            // The column rules begin under the table's heading.
            tableTop = ctx.currentY;
            pending = false;
        }
        const std::string line = medalLine(row, clubs, sums);
        if (!line.empty()) {
            emit(ctx, line,
                 {.tabs = tabs.row, .count = tabs.columns, .spaceBefore = 10, .ruleBelow = -1});
            ++lines;
        }
    }
    const std::string sumLine = medalSumLine(clubs, sums);
    if (!sumLine.empty()) {
        emit(ctx, sumLine,
             {.tabs = tabs.row, .count = tabs.columns, .spaceBefore = 10, .ruleBelow = -1});
        ++lines;
    }
    if (pageModes(ctx))
        listColumnRules(ctx, tabs.row, tabs.columns, tableTop, ctx.currentY);
    emitMarker(ctx, LLK_LIST_END);
    qryFreeMedalCounts(rows);
    return true;
}

} // namespace

// Contents: the clubs' four tables, then the persons'.
int listBuildMedalTable(ListContext& ctx, const void*)
{
    clubSort(CS_ID);
    personSort(kPersonsById);
    ListFrame frame(ctx);
    frame.begin(kListMedalTable, kTitleMedalTable, false);
    MedalTabs tabs;
    listLayoutTabs(ctx, tabs.head, 2, kTabsMedalHead, nullptr, 0);
    bool anyTable = false;
    for (const bool clubs : {true, false}) {
        layoutMedalRows(ctx, clubs, tabs);
        for (int k = 1; k <= kMedalTables; ++k)
            anyTable = emitMedalTable(ctx, frame, tabs, clubs, k) || anyTable;
    }
    if (!anyTable) {
        ctx.emptyReason = IDS_CL_NO_MEDALS;
        return 0;
    }
    return 1;
}

void listInstallClubListBuilders()
{
    for (const int32_t id : {kListClubResults, kListClubEnm, kListClubStarts})
        listSetBuilder(id, listBuildClubLists);
    for (const int32_t id : {kListEnmOverview, kListGuideTimeOverview})
        listSetBuilder(id, listBuildEnmOverview);
    listSetBuilder(kListEntryForm, listBuildEntryForms);
    for (const int32_t id : {kListClubAddresses, kListEntryFees})
        listSetBuilder(id, listBuildClubAddresses);
    for (const int32_t id : {kListLabels, kListReceipts})
        listSetBuilder(id, listBuildLabels);
    listSetBuilder(kListParticipants, listBuildParticipants);
    listSetBuilder(kListMedalTable, listBuildMedalTable);
    for (const int32_t id : {15330, 15331})
        listSetBuilder(id, listBuildDmsForms);
    listSetBuilder(15340, listBuildDmsjForms);
}
