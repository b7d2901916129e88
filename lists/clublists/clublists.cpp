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
        return res(26018);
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
        ctx_.roleFonts[0] = 2;
        ctx_.roleFonts[1] = 3;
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
            pageSelectFont(ctx_, 3);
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
    if (listId == 15510) {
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
    case -7: return res(26018);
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
        text = fmt("%s:\t%3ld", res(26067).c_str(), static_cast<long>(row.group));
    text += "\t";
    if (row.value == 0) {
        text += "\t";
    } else if (appState.competitionType == 3) {
        text += fmt("%s:\t%2ld", res(26066).c_str(), static_cast<long>(row.value));
    } else {
        int32_t lanes = 0;
        int32_t doubleLanes = 0;
        evlLaneCount(row.eventNumber, &lanes, &doubleLanes);
        char lane[32] = "";
        meetLaneLabel(0, row.value, doubleLanes, lane, sizeof lane);
        text += fmt("%s:\t%s", res(26065).c_str(), lane);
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

int listBuildClubLists(ListContext& ctx, const void* options)
{
    const ClubListOptions o = clubListOptionsFromStored(static_cast<const int32_t*>(options));
    const int32_t listId = ctx.listId;
    int lineKind = 22;
    int32_t titleKind = 11;
    int code = TBL_WP;
    int filter = 0;
    if (listId == 15510) {
        titleKind = 14;
        filter = 1;
    } else if (listId == 15610) {
        lineKind = 23;
        titleKind = 12;
        code = TBL_WR;
    } else if (listId != 15500) {
        return 0;
    }
    const bool para = evlAnyWithMode(21) != 0;
    const bool points = o.points != 0;
    appWaitCursor(1);
    HandleArray array = qryCrossEventList(code, o.points, filter);
    if (array.count <= 0) {
        arrFree(&array);
        appWaitCursor(0);
        ctx.emptyReason = code == TBL_WR ? IDS_CL_NO_START_LISTS : IDS_CL_NO_PROTOCOLS;
        return 0;
    }
    clubSort(CS_ID);
    personSort(1);
    if (listId == 15500)
        qryLoadAgeGroups(1);

    ListFrame frame(ctx);
    frame.begin(listId, titleKind);
    TabStop clubTabs[2];
    TabStop personTabs[3];
    TabStop lineTabs[10];
    listLayoutTabs(ctx, clubTabs, 2, 20, nullptr, 0);
    int32_t h = listLayoutTabs(ctx, personTabs, 3, 21, nullptr, 0);
    listLayoutTabs(ctx, lineTabs, 10, lineKind, nullptr, 0);

    const CrossEventRow* rows = arrLockAs<CrossEventRow>(&array);
    const int32_t count = array.count;
    bool pending = false;
    int32_t lastClub = -1;
    int32_t lastPerson = -1;
    bool personOnPage = false;
    int32_t personRows = 0;
    long personPoints = 0;
    for (int32_t i = 0; i < count; ++i) {
        const CrossEventRow& row = rows[i];
        const bool newClub = row.clubId != lastClub;
        if (newClub) {
            frame.pages = 0;
            pending = true;
            lastPerson = -1;
        }
        const bool newPerson = row.personId != lastPerson;
        if (newPerson) {
            personRows = rowsOfPerson(rows, count, i);
            personPoints = 0;
            for (int32_t j = i; j < i + personRows; ++j)
                if (rows[j].value > 0)
                    personPoints += rows[j].value;
        }
        if (!pending && newPerson && personOnPage && frame.passes(h / 2 + (personRows + 1) * h + 3))
            pending = true;
        bool pageEmpty = false;
        if (pending) {
            pageEmpty = frame.newPage();
            personOnPage = false;
            pending = false;
        }
        if (newClub || pageEmpty) {
            emit(ctx, clubString(row.clubId, 1),
                 {.tabs = clubTabs, .count = 2, .spaceAfter = -50, .kind = LLK_BOLD});
            lastPerson = -1;
        }
        lastClub = row.clubId;
        if (row.personId != lastPerson) {
            std::string text = "\t" + personString(row.personId, 6);
            if (points && appState.competitionType == 1) {
                text += fmt("\t(%d - %ld)", static_cast<int>(personRows), personPoints);
            } else if (para) {
                const std::string classes = sportClasses(row.personId);
                if (!classes.empty())
                    text += "\t" + classes;
            }
            emit(ctx, text,
                 {.tabs = personTabs,
                  .count = 3,
                  .spaceBefore = -40,
                  .spaceAfter = -5,
                  .ruleBelow = -5});
            ctx.currentY += 2;
            h = std::max<int32_t>(h, 1);
            personOnPage = true;
            lastPerson = row.personId;
        }
        std::string line = "\t" + (row.eventNumber > 0 ? eventString(row.eventNumber - 1, 5) : "");
        line += "\t";
        if (listId == 15610) {
            line += entryTimeString(row.time) + "\t" + startText(row, o.heatStartTimes != 0);
        } else {
            if (row.group > 0) {
                char name[64] = "";
                qryAgeGroupName(row.group, 0, name, sizeof name);
                line += name;
            }
            line += "\t";
            if (row.time > 0)
                line += timeString(row.time);
            line += "\t" + resultText(listId, row.value, points);
        }
        emit(ctx, line, {.tabs = lineTabs, .count = 10});
    }
    arrUnlock(&array);
    arrFree(&array);
    frame.end();
    if (listId == 15500)
        qryLoadAgeGroups(0);
    appWaitCursor(0);
    return 1;
}

int listBuildEnmOverview(ListContext& ctx, const void*)
{
    const int32_t listId = ctx.listId;
    if (listId != 15520 && listId != 15525)
        return 0;
    HandleArray array = qryCrossEventList(TBL_WP, 0, listId == 15520 ? 1 : 2);
    if (array.count <= 0) {
        arrFree(&array);
        ctx.emptyReason = IDS_CL_NO_PROTOCOLS;
        return 0;
    }
    const bool para = evlAnyWithMode(21) != 0;
    const int personFormat = para ? 37 : 38;
    ListFrame frame(ctx);
    frame.begin(listId, listId == 15520 ? 14 : 16);
    TabStop headTabs[2];
    listLayoutTabs(ctx, headTabs, 2, 20, nullptr, 0);
    const int32_t widths[9] = {-24, -24, -10, -5, -6, -5, -9, -10, -7};
    TabStop tabs[9];
    const int32_t h = listLayoutTabs(ctx, tabs, 9, 60, widths, 9);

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
            frame.passes(h / 2 + (rowsOfPerson(rows, count, i) + 1) * h + 3))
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
        line += (row.eventNumber > 0 ? eventString(index, 3) : "") + "\t";
        line += (row.eventNumber > 0 ? eventString(index, 11) : "") + "\t";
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

int listBuildEntryForms(ListContext& ctx, const void*)
{
    if (ctx.listId != 15605)
        return 0;
    const int personFormat = evlAnyWithMode(21) != 0 ? 37 : 38;
    HandleArray array = qryEntriesOfPersons(0);
    if (array.count <= 0) {
        arrFree(&array);
        return 0;
    }
    if (pageModes(ctx))
        listSetMarginsForList(ctx, 15605);
    const int32_t tableWidths[8] = {-5, -38, -11, -5, -7, -8, -14, -12};
    const int32_t headWidths[3] = {-25, -75};
    TabStop titleTabs[2];
    TabStop headTabs[3];
    TabStop rowTabs[8];
    TabStop columnTabs[8];
    listLayoutTabs(ctx, titleTabs, 2, 50, nullptr, 0);
    listLayoutTabs(ctx, headTabs, 3, 51, headWidths, 2);
    const int32_t a = listLayoutTabs(ctx, rowTabs, 8, 52, tableWidths, 8);
    listLayoutTabs(ctx, columnTabs, 8, 53, tableWidths, 8);

    const EntryRow* rows = arrLockAs<EntryRow>(&array);
    const int32_t count = array.count;
    ctx.headerFlag = 1;
    ctx.currentY = ctx.printTop;
    ctx.startPage = kListNoStartPage;
    bool pending = true;
    bool headDone = false;
    int32_t number = 0;
    int32_t lines = 1;
    int32_t tableTop = ctx.currentY;
    int32_t lastClub = -1;
    int32_t lastPerson = -1;
    int32_t pages = 0;
    int32_t singles = 0;
    int32_t relays = 0;
    char title[300] = "";
    const AppTextBlock* texts = appText();
    if (texts)
        std::snprintf(title, sizeof title, "%s", texts->title1);
    emitMarker(ctx, LLK_LIST_START);
    for (int32_t i = 0; i < count; ++i) {
        const EntryRow& row = rows[i];
        if (!pending && ctx.currentY + 3 * a / 2 + 3 > ctx.printBottom)
            pending = true;
        if (row.personId != lastPerson || row.clubId != lastClub)
            ++number;
        if (row.clubId != lastClub) {
            pending = true;
            number = 1;
            singles = 0;
            relays = 0;
            for (int32_t j = i; j < count && rows[j].clubId == row.clubId; ++j) {
                int32_t splits = 0;
                int32_t legs = 0;
                evlSplitCount(rows[j].eventIndex + 1, &splits, &legs);
                if (legs < 2)
                    ++singles;
                else
                    ++relays;
            }
        }
        bool firstRow = false;
        if (pending && (pageModes(ctx) || !headDone || row.clubId != lastClub)) {
            if (pageModes(ctx)) {
                if (lines > 1)
                    listColumnRules(ctx, rowTabs, 8, tableTop, ctx.currentY);
                pageBegin(ctx, ++pages, 0);
                ctx.currentY = ctx.printTop;
            }
            headDone = true;
            emit(ctx, res(26070),
                 {.tabs = titleTabs,
                  .count = 2,
                  .spaceBefore = -50,
                  .spaceAfter = -50,
                  .kind = LLK_BOLD});
            emit(ctx, res(26071),
                 {.tabs = titleTabs, .count = 2, .spaceAfter = -150, .kind = LLK_BOLD});
            emit(ctx, res(26072) + "\t" + title, {.tabs = headTabs, .count = 3});
            emit(ctx, res(26073) + "\t" + clubString(row.clubId, 1),
                 {.tabs = headTabs, .count = 3});
            std::string counts;
            if (singles > 0)
                counts += fmt("%ld", static_cast<long>(singles)) + res(26076);
            if (singles > 0 && relays > 0)
                counts += ",  ";
            if (relays > 0)
                counts += fmt("%ld", static_cast<long>(relays)) + res(26077);
            emit(ctx, res(26074) + "\t" + counts,
                 {.tabs = headTabs, .count = 3, .spaceAfter = -50});
            lastPerson = -1;
            lines = 1;
            tableTop = ctx.currentY;
            emit(ctx, res(26075), {.tabs = columnTabs, .count = 8, .ruleAbove = -25});
            firstRow = true;
        }
        pending = false;
        std::string line;
        if (row.personId == lastPerson && row.clubId == lastClub)
            line = "\t\t\t\t";
        else
            line =
                fmt("%d\t ", static_cast<int>(number)) + personString(row.personId, personFormat);
        char key[kEvlKeySize] = "";
        evlKeyOfNumber(row.eventIndex + 1, key);
        line += std::string("\t") + key + " \t" + eventString(row.eventIndex, 20) + " \t";
        if (row.entryTime == 0 || row.entryTime == kSwimTimeNone)
            line += res(26018);
        else
            line += evlIsSwimEvent(row.eventIndex) ? timeString(row.entryTime)
                                                   : fmt("%ld", static_cast<long>(row.entryTime));
        line += " ";
        if (row.check == 1)
            line += "*";
        emit(ctx, line,
             {.tabs = rowTabs,
              .count = 8,
              .spaceBefore = -25,
              .ruleAbove = firstRow ? -25 : 0,
              .ruleBelow = -25});
        ++lines;
        lastClub = row.clubId;
        lastPerson = row.personId;
    }
    if (pageModes(ctx) && lines > 1)
        listColumnRules(ctx, rowTabs, 8, tableTop, ctx.currentY);
    emitMarker(ctx, LLK_LIST_END);
    arrUnlock(&array);
    arrFree(&array);
    return 1;
}

// --- club addresses and entry-fee list -------------------------------------------------

int listBuildClubAddresses(ListContext& ctx, const void*)
{
    const bool fees = ctx.listId == 15620;
    if (!fees && ctx.listId != 15615)
        return 0;
    appWaitCursor(1);
    clubBuild(2);
    const int32_t clubs = clubSort(CS_NAME);
    if (clubs <= 0) {
        clubRelease();
        appWaitCursor(0);
        return 0;
    }
    ListFrame frame(ctx);
    frame.begin(ctx.listId, 13);
    TabStop headTabs[2];
    listLayoutTabs(ctx, headTabs, 2, 20, nullptr, 0);
    const int32_t addressWidths[7] = {-22, -17, -20, 7, -13, -14, -14};
    const int32_t feeWidths[4] = {-58, -14, -14, -14};
    TabStop tabs[8];
    const int32_t b = fees ? listLayoutTabs(ctx, tabs, 8, 44, feeWidths, 4)
                           : listLayoutTabs(ctx, tabs, 8, 43, addressWidths, 7);
    bool pending = true;
    int32_t lines = 1;
    for (int32_t index = 0; index < clubs; ++index) {
        const int32_t clubId = clubIdAt(index);
        if (!pending && frame.passes(3 * b / 2 + 3)) {
            pending = true;
            if (fees && pageModes(ctx) && lines > 1)
                listColumnRules(ctx, tabs, 4, frame.body(), ctx.currentY);
        }
        if (pending) {
            frame.newPage();
            if (fees)
                emit(ctx, res(26080), {.tabs = tabs, .count = 8, .ruleAbove = -10});
            else
                emit(ctx, res(26034),
                     {.tabs = headTabs, .count = 2, .spaceAfter = -50, .kind = LLK_BOLD});
            lines = 1;
            pending = false;
        }
        if (fees) {
            char difference[64] = "";
            std::snprintf(difference, sizeof difference, "%s", clubString(clubId, 5).c_str());
            meetDecimalDifference(difference, sizeof difference, clubString(clubId, 6).c_str());
            const std::string line = " " + clubString(clubId, 1) + "\t" + clubString(clubId, 5) +
                                     "\t" + clubString(clubId, 6) + "\t" + difference;
            emit(ctx, line,
                 {.tabs = tabs,
                  .count = 8,
                  .spaceBefore = -10,
                  .ruleAbove = lines == 1 ? -10 : 0,
                  .ruleBelow = -10});
        } else {
            emit(ctx, clubString(clubId, 3), {.tabs = tabs, .count = 8});
            if ((index + 1) % 5 == 0)
                ctx.currentY += b / 2;
        }
        ++lines;
    }
    if (fees && pageModes(ctx) && lines > 1)
        listColumnRules(ctx, tabs, 4, frame.body(), ctx.currentY);
    frame.end();
    clubRelease();
    appWaitCursor(0);
    return 1;
}

// --- labels and receipts ----------------------------------------------------------------

int listBuildLabels(ListContext& ctx, const void*)
{
    const bool receipts = ctx.listId == 15630;
    if (!receipts && ctx.listId != 15625)
        return 0;
    const int32_t listId = ctx.listId;
    const int32_t content = receipts ? meetValue(15630) : 0;
    const int32_t maxWidth = receipts ? 181 : 110;
    const int32_t minHeight = receipts ? 94 : 32;
    int32_t itemCount = 0;
    MemHandle block = meetDefaultFormItems(receipts ? 22 : 25, &itemCount);
    if (!block || itemCount <= 0) {
        memFree(block);
        return 0;
    }
    std::vector<FormItemDef> items(static_cast<size_t>(itemCount));
    const auto* stored = static_cast<const FormItemDef*>(memLock(block));
    std::copy(stored, stored + itemCount, items.begin());
    memUnlock(block);
    memFree(block);

    appWaitCursor(1);
    clubBuild(2);
    const int32_t clubs = clubSort(CS_NAME);

    int32_t geometry[4] = {20, 15, 15, 15};
    meetGetIntList(listId, 'B', geometry, 4);
    ListMargins margins{geometry[0], 0, geometry[2], 0, 0};
    margins.right = 0;
    margins.bottom = 0;
    listSetMargins(ctx, margins);
    const int32_t left = ctx.printLeft;
    const int32_t top = ctx.printTop;
    const int32_t right = ctx.printRight;
    const int32_t bottom = ctx.printBottom;
    const int32_t reserve = (bottom - top) / 12;
    const int32_t labelHeight = listMmToDevice(ctx, std::max(geometry[3], minHeight));
    const int32_t labelWidth = listMmToDevice(ctx, std::min(geometry[1], maxWidth));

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
        for (FormItemDef item : items) {
            const bool relative = item.y < 0;
            if (relative)
                c += listMmToDevice(ctx, -1 - item.y);
            else
                c = y + listMmToDevice(ctx, item.y);
            const int32_t x = left + listMmToDevice(ctx, item.x);
            int32_t w = item.width > 0 ? listMmToDevice(ctx, item.width) : right - x;
            w = std::min(w, labelWidth);
            const int32_t h = listMmToDevice(ctx, item.height);
            if (item.item < 10) {
                if (item.item == 1)
                    pageLine(ctx, x, x + w, c, c + h, 0);
                else
                    pageFrame(ctx, x, x + w, c, c + h, 0);
                continue;
            }
            int32_t kind = item.item;
            if (kind == 13 && content == 1)
                kind = 56;
            else if (kind == 13 && content == 2)
                kind = 57;
            char text[300] = "";
            if (kind == 10) {
                std::snprintf(text, sizeof text, "%s", item.text);
            } else if (kind == 51 || kind == 54) {
                meetGetText(listId, 'T', text, sizeof text);
            } else if (kind == 52 || kind == 55) {
                meetGetText(listId + 1, 'T', text, sizeof text);
            } else if (kind == 53) {
                meetGetText(listId + 2, 'T', text, sizeof text);
            } else {
                listClubFieldText(kind, clubId, text, sizeof text);
            }
            if (text[0] != '\0') {
                static constexpr uint32_t kAlign[3] = {0x20, 0x21, 0x22};
                const ListCell cell{item.font, kAlign[std::clamp(item.format, 0, 2)], x, w,
                                    h > 0 ? h : bottom - c};
                listDrawCell(ctx, cell, c, text, -1);
            }
            if (relative)
                c += listLineHeight(ctx, item.font);
        }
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

int listBuildParticipants(ListContext& ctx, const void* options)
{
    if (ctx.listId != 15635)
        return 0;
    const ClubListOptions o = clubListOptionsFromStored(static_cast<const int32_t*>(options));
    const bool openWater = appState.competitionType == 3;
    HandleArray array = qryEntriesOfPersons(o.allPersons != 0 ? 3 : 2);
    if (array.count <= 0) {
        arrFree(&array);
        return 0;
    }
    const int personFormat = openWater ? 39 : evlAnyWithMode(21) != 0 ? 37 : 38;
    if (pageModes(ctx))
        listSetMarginsForList(ctx, 15605);
    ctx.roleFonts[0] = 2;
    ctx.roleFonts[1] = 3;
    ctx.titleKind = 15;
    ctx.pageNumberMode = 1;
    ctx.pageOffset = 0;
    {
        const int32_t drawing = ctx.drawing;
        ctx.drawing = 0;
        ctx.currentY = listPageBreak(ctx);
        ctx.drawing = drawing;
    }
    ctx.startPage = kListNoStartPage;
    const int32_t widths[6] = {-36, -9, -6, -8, -8, -33};
    const int32_t openWidths[7] = {-6, -33, -9, -6, -8, -8, -30};
    const int columns = openWater ? 7 : 6;
    TabStop headTabs[2];
    TabStop columnTabs[7];
    TabStop rowTabs[7];
    const int32_t headHeight = listLayoutTabs(ctx, headTabs, 2, 11, nullptr, 0);
    listLayoutTabs(ctx, columnTabs, columns, openWater ? 57 : 56, openWater ? openWidths : widths,
                   columns);
    const int32_t H = 2 * listLayoutTabs(ctx, rowTabs, columns, openWater ? 55 : 54,
                                         openWater ? openWidths : widths, columns);

    const PersonEntryRow* rows = arrLockAs<PersonEntryRow>(&array);
    const int32_t count = array.count;
    emitMarker(ctx, LLK_LIST_START);
    bool pending = true;
    bool headerDone = false;
    int32_t pages = 0;
    int32_t lastClub = -1;
    int32_t block = 0;
    int32_t clubRows = 0;
    int32_t tableTop = ctx.currentY;
    bool firstRow = false;
    for (int32_t i = 0; i < count; ++i) {
        const PersonEntryRow& row = rows[i];
        if (row.clubId <= 0 || row.personId <= 0)
            continue;
        const bool newClub = row.clubId != lastClub;
        if (newClub) {
            clubRows = 0;
            for (int32_t j = i; j < count && rows[j].clubId == row.clubId; ++j)
                if (rows[j].personId > 0)
                    ++clubRows;
        }
        const int32_t y = ctx.currentY;
        if (!pending) {
            if (y + H + 3 > ctx.printBottom)
                pending = true;
            else if (!newClub && block > clubRows - 3 &&
                     y + headHeight + (clubRows - block) * H + 3 > ctx.printBottom)
                pending = true;
            else if (newClub &&
                     y + headHeight + std::min(clubRows + 1, 4) * H + 3 > ctx.printBottom)
                pending = true;
        }
        const bool breakNow = pending && (pageModes(ctx) || !headerDone);
        if (newClub || breakNow) {
            if (block > 0 && pageModes(ctx))
                listColumnRules(ctx, columnTabs, columns, tableTop, ctx.currentY);
            if (breakNow) {
                ctx.pageNumber = pageModes(ctx) ? ++pages : 0;
                listPageBreak(ctx);
                headerDone = true;
            }
            pending = false;
            std::string head = clubString(row.clubId, 1);
            if (!newClub)
                head += " " + res(IDS_CL_CONTINUED);
            emit(ctx, head,
                 {.tabs = headTabs,
                  .count = 2,
                  .spaceBefore = -100,
                  .spaceAfter = -50,
                  .kind = LLK_BOLD});
            tableTop = ctx.currentY;
            emit(ctx, res(openWater ? 26089 : 26090),
                 {.tabs = columnTabs, .count = columns, .ruleAbove = -25});
            firstRow = true;
            block = 0;
        }
        std::string line = " " + personString(row.personId, personFormat) + "\t";
        line += row.entries > 0 ? fmt("%d", static_cast<int>(row.entries)) : "--";
        emit(ctx, line,
             {.tabs = rowTabs,
              .count = columns,
              .spaceBefore = -25,
              .ruleAbove = firstRow ? -25 : 0,
              .ruleBelow = -25});
        firstRow = false;
        ++block;
        lastClub = row.clubId;
    }
    if (block > 0 && pageModes(ctx))
        listColumnRules(ctx, columnTabs, columns, tableTop, ctx.currentY);
    emitMarker(ctx, LLK_LIST_END);
    arrUnlock(&array);
    arrFree(&array);
    return 1;
}

// --- medal table --------------------------------------------------------------------------

int listBuildMedalTable(ListContext& ctx, const void*)
{
    clubSort(CS_ID);
    personSort(1);
    ListFrame frame(ctx);
    frame.begin(15540, 22, false);
    TabStop headTabs[2];
    listLayoutTabs(ctx, headTabs, 2, 15, nullptr, 0);
    bool anyTable = false;
    for (int pass = 0; pass < 2; ++pass) {
        const bool clubs = pass == 0;
        const int columns = clubs ? 11 : 12;
        int32_t widths[12];
        int n = 0;
        widths[n++] = -30;
        if (!clubs)
            widths[n++] = -30;
        for (int p = 0; p < 10; ++p)
            widths[n++] = clubs ? -7 : -4;
        TabStop tabs[12];
        const int32_t e = listLayoutTabs(ctx, tabs, columns, 61, widths, columns);
        for (int k = 1; k <= 4; ++k) {
            MedalCountRow* rows = qryMedalCounts(k, clubs ? 1 : 0);
            if (!rows)
                continue;
            anyTable = true;
            int32_t sums[11] = {};
            emitMarker(ctx, LLK_LIST_START);
            frame.pages = 0;
            bool pending = true;
            int32_t lines = 1;
            int32_t tableTop = ctx.currentY;
            int32_t group = rows[0].clubId > 1 ? rows[1].medGes : 0;
            for (int32_t r = 1; r < rows[0].clubId; ++r) {
                const MedalCountRow& row = rows[r];
                if (row.medGes != group) {
                    pending = true;
                    group = row.medGes;
                }
                if (!pending && frame.passes(e / 2 + 2 * e + 3))
                    pending = true;
                if (pending) {
                    if (pageModes(ctx) && lines > 1)
                        listColumnRules(ctx, tabs, columns, tableTop, ctx.currentY);
                    lines = 1;
                    frame.newPage();
                    char name[96] = "";
                    meetGetText(15539 + k, 'T', name, sizeof name);
                    std::string heading = res(clubs ? IDS_CL_CLUBS : IDS_CL_PERSONS) + " ";
                    heading += name[0] != '\0' ? name : fmt(res(IDS_CL_MEDAL_TABLE).c_str(), k);
                    emit(ctx, heading,
                         {.tabs = headTabs, .count = 2, .spaceAfter = 10, .kind = LLK_BOLD});
                    tableTop = ctx.currentY;
                    std::string columnsText = " " + res(IDS_CL_CLUB);
                    if (!clubs)
                        columnsText = " " + res(IDS_CL_PERSON) + "\t" + columnsText;
                    for (int p = 1; p <= 10; ++p)
                        columnsText += fmt("\t%d", p);
                    emit(ctx, columnsText,
                         {.tabs = tabs, .count = columns, .ruleAbove = -10, .ruleBelow = -10});
                    pending = false;
                }
                std::string line = " ";
                if (!clubs)
                    line += personString(row.personId, 6) + "\t ";
                line += clubString(row.clubId, 1) + "\t";
                bool any = false;
                const int32_t places = row.counts ? row.counts[0] : 0;
                for (int p = 1; p <= 10; ++p) {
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
                if (any) {
                    emit(ctx, line,
                         {.tabs = tabs, .count = columns, .spaceBefore = 10, .ruleBelow = -1});
                    ++lines;
                }
            }
            std::string sumLine = std::string(clubs ? " " : " \t ") + res(IDS_CL_SUM) + "\t";
            bool anySum = false;
            for (int p = 1; p <= 10; ++p) {
                if (sums[p] > 0) {
                    sumLine += fmt("%d", static_cast<int>(sums[p]));
                    anySum = true;
                }
                sumLine += "\t";
            }
            if (anySum) {
                emit(ctx, sumLine,
                     {.tabs = tabs, .count = columns, .spaceBefore = 10, .ruleBelow = -1});
                ++lines;
            }
            if (pageModes(ctx))
                listColumnRules(ctx, tabs, columns, tableTop, ctx.currentY);
            emitMarker(ctx, LLK_LIST_END);
            qryFreeMedalCounts(rows);
        }
    }
    if (!anyTable) {
        ctx.emptyReason = IDS_CL_NO_MEDALS;
        return 0;
    }
    return 1;
}

void listInstallClubListBuilders()
{
    for (const int32_t id : {15500, 15510, 15610})
        listSetBuilder(id, listBuildClubLists);
    for (const int32_t id : {15520, 15525})
        listSetBuilder(id, listBuildEnmOverview);
    listSetBuilder(15605, listBuildEntryForms);
    for (const int32_t id : {15615, 15620})
        listSetBuilder(id, listBuildClubAddresses);
    for (const int32_t id : {15625, 15630})
        listSetBuilder(id, listBuildLabels);
    listSetBuilder(15635, listBuildParticipants);
    listSetBuilder(15540, listBuildMedalTable);
    for (const int32_t id : {15330, 15331})
        listSetBuilder(id, listBuildDmsForms);
    listSetBuilder(15340, listBuildDmsjForms);
}
