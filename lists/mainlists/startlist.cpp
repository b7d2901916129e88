// The start-list builder, the session data block and the finishing order of
// a heat (see lists/mainlists/startlist.h).
#include "lists/mainlists/startlist.h"

#include "base/appstate.h"
#include "base/mem/arrays.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/settings/ini.h"
#include "base/text/restext.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/meet/dialogshared.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qryentries.h"
#include "data/queries/qrymeet.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "engine/records/reclookup.h"
#include "engine/seed/lanemask.h"
#include "lists/core/listfonts.h"
#include "lists/core/listlayout.h"
#include "lists/core/listtext.h"
#include "lists/core/pageheader.h"
#include "lists/mainlists/frontmatter.h"
#include "lists/mainlists/listoptions.h"
#include "lists/mainlists/protblocks.h"
#include "lists/mainlists/protocol.h"
#include "lists/writers/listlines.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kHeadingFont = 2;
constexpr int kBodyFont = 3;
constexpr int kParaMode = 21;
constexpr int kMastersMode = 2;
// The event's title (evlEventText), and open water among the competition
// types.
constexpr int kEventTitleText = 2;
constexpr int32_t kCompetitionOpenWater = 3;

// MliInfo bits of an entry-list row.
enum : int32_t {
    // These bits are read only while mode_ is not 0, that is, for rows of the entry list; a heat
    // row's info is not looked at. Both withdrawn bits print the same word, and they win over the
    // qualified bit in laneLine. The marked bit shows only on a qualified entry that is not
    // withdrawn.
    kInfoQualified = 1,
    kInfoReserve = 2,
    kInfoMarked = 4,
    kInfoWithdrawn = 8,
    kInfoWithdrawnNoProof = 16,
    kInfoNotAccepted = 0x80,
};

std::string baseText(int id)
{
    // The buffer starts empty and the result code is not looked at, so a base value that writes
    // nothing comes back as an empty string. Callers such as the venue line test for that to leave
    // out a separator.
    char buffer[96] = "";
    meetGetBase(-1, id, buffer, sizeof buffer, nullptr, nullptr, nullptr);
    return buffer;
}

// The text of a result status, or empty for a valid time.
std::string statusText(int32_t type)
{
    // An empty result is a signal to laneLine, which then goes on to the swum time. Types 3 and 6
    // share one text; type 0 and unknown numbers count as no status.
    switch (type) {
    case 1: return listText(IDS_STATUS_NA);
    case 2: return listText(IDS_STATUS_DQ);
    case 3:
    case 6: return listText(IDS_STATUS_WITHDRAWN);
    case 4: return listText(IDS_STATUS_GAVE_UP);
    case 5: return listText(IDS_STATUS_OUT);
    default: return "";
    }
}

std::string timeText(int32_t time, int displayForm)
{
    char buffer[kSwimTimeTextSize] = "";
    swimTimeToText(appState.openWater ? 11 : 10, buffer, time, displayForm);
    return strBlankTrimmed(buffer);
}

// The rows of one event, in a block owned here.
class EventRows {
  public:
    EventRows() = default;
    // The block handle has a single owner: a copy would unlock and free the same block a second
    // time in its destructor.
    EventRows(const EventRows&) = delete;
    EventRows& operator=(const EventRows&) = delete;
    ~EventRows() { release(); }

    void loadHeats(const char* key)
    {
        // The object is reused from event to event, and event() may load it twice for one event
        // when the first source is empty, so the block held so far has to go before the query
        // writes a new handle into block_.
        release();
        count_ = qryEventResults(-1, key, 0, 0, &block_, 0);
        lock();
    }
    void loadEntryList(const char* key)
    {
        release();
        count_ = qryEntryListRows(key, 0, 0, &block_);
        lock();
    }
    void release()
    {
        if (block_) {
            memUnlock(block_);
            memFree(block_);
        }
        block_ = nullptr;
        rows_ = nullptr;
        count_ = 0;
    }
    int32_t count() const { return count_; }
    HeatLaneRow* rows() { return rows_; }
    HeatLaneRow& operator[](int32_t i) { return rows_[i]; }

  private:
    void lock()
    {
        // An empty or failed query ends as count 0 with no block. event() compares the count with
        // exactly 0 to decide whether to try the other source, so a negative count must not remain
        // here.
        if (count_ <= 0 || !block_) {
            release();
            return;
        }
        rows_ = static_cast<HeatLaneRow*>(memLock(block_));
    }
    MemHandle block_ = nullptr;
    HeatLaneRow* rows_ = nullptr;
    int32_t count_ = 0;
};

// The records and limit times under an event's titles: Hr (records and
// limit times) under the first title, Hq (the limit times alone) under a
// title repeated after a page break; 0 where none are shown.
struct EventTitleTimes {
    // The content description is kept beside the prepared block because eventTitle needs it again:
    // after the first title it prepares times anew from limitsOnly, for titles repeated on later
    // pages. The two heights let rowLoop reserve room before anything is drawn.
    ListEventTimesContent limitsOnly;
    ListEventTimes times;
    int32_t hq = 0;
    int32_t hr = 0;
};

// Builds one start list. build() fixes the run-wide settings and walks the selected events;
// event() sets the per-event state, prints the session's front matter and loads the rows;
// rowLoop() decides for each row on skipping, page break, title and heading before the line goes
// out. The steps talk to each other through the members below, chiefly mode_, lastHeat_,
// titleOnPage_ and heatStart_, so their order inside rowLoop matters. Positions on the page live
// in the shared context, not here.
class StartListRun {
  public:
    // The options are copied because build() changes titlePages for its own use. The split array
    // is initialised here so that the destructor and event() can free it even when no splits were
    // loaded.
    StartListRun(ListContext& ctx, const StartListOptions& options) : ctx_(ctx), o_(options)
    {
        arrInit(&splits_);
    }
    ~StartListRun() { arrFree(&splits_); }
    StartListRun(const StartListRun&) = delete;
    StartListRun& operator=(const StartListRun&) = delete;

    int build();

  private:
    bool paper() const { return ctx_.outputMode < 2; }
    void laneLayout(const EventRow& e, int32_t groupWidth);
    void event(const EvlLocked& events, int32_t index, bool firstOfRun);
    void rowLoop(const EvlLocked& events, int32_t index);
    bool passedOver(const HeatLaneRow& r);
    void keepHeatTogether(const EventRow& e, const HeatLaneRow& r, int32_t reserveRoom);
    void breakPageIfDue();
    void eventTitle(const EventRow& e, int32_t index, int32_t pos, EventTitleTimes& t);
    void rowLines(const EventRow& e, int32_t index, const HeatLaneRow& r);
    void emitLane(const std::string& line, int32_t spaceAfter);
    void heading(const EventRow& e, const HeatLaneRow& r, int32_t heat, bool reserve);
    std::string laneLine(const EventRow& e, int32_t index, const HeatLaneRow& r);
    void relayMembers(const EventRow& e, const HeatLaneRow& r);

    ListContext& ctx_;
    StartListOptions o_;
    TabStop titleTabs_[2];
    TabStop headTabs_[3];
    TabStop laneTabs_[12];
    // Line heights from the tab layouts: h1_ for the event title, h2_ for a heat heading with its
    // surrounding space, h3_ for a lane line. The page-break arithmetic rests on them, so they
    // must be set before rowLoop runs; h3_ is renewed with every lane layout.
    int32_t h1_ = 1;
    int32_t h2_ = 1;
    int32_t h3_ = 1;
    int nameFormat_ = 11;
    int32_t scoringGroups_ = 0;
    int32_t dbsAlways_ = 0;
    bool singleEvent_ = false;
    bool classes_ = false;
    bool ageShown_ = false;
    HandleArray splits_{};
    bool splitsLoaded_ = false;
    // Starts at -1 so that the first event's session counts as new and gets its front matter.
    int32_t lastSessionSeen_ = -1;
    EventRows rows_;

    // Run state of one event.
    int mode_ = 0; // 0 heats, 1 entry list, 2 entry list continued
    int32_t lastHeat_ = 0;
    bool lastReserve_ = false;
    bool titleOnPage_ = false;
    // True only while the row right after a title is handled: eventTitle sets it, and the next
    // breakPageIfDue without a page break clears it. rowLines uses it to repeat headings under a
    // repeated title.
    bool titleJust_ = false;
    bool firstTitleLine_ = true;
    bool sessionDataPending_ = false;
    int32_t heatStart_ = 0;
    bool notAcceptedShown_ = false;
    // The y where the current page's body begins: the page has lines once
    // the current y is past it. (The line counter of the context counts
    // only page-store lines.)
    int32_t pageTop_ = 0;
    bool pageHasLines() const { return ctx_.lineCounter > 0 || ctx_.currentY > pageTop_; }
};

// The columns depend on the event (age groups, lanes, sport classes), so this runs for every
// event, and a second time when the scoring-group names have been measured. The flags passed must
// agree with the columns laneLine writes, or values land under the wrong tab stop.
void StartListRun::laneLayout(const EventRow& e, int32_t groupWidth)
{
    const int32_t params[5] = {ageShown_ ? 1 : 0, o_.noEntryTimes, groupWidth, e.lanes,
                               classes_ ? 1 : 0};
    h3_ = listLayoutTabs(ctx_, laneTabs_, 12, 13, params, 5);
}

void StartListRun::emitLane(const std::string& line, int32_t spaceAfter)
{
    listEmitLine(ctx_,
                 {.tabs = laneTabs_, .count = 12, .text = line.c_str(), .spaceAfter = spaceAfter});
}

int StartListRun::build()
{
    EvlLocked events;
    // This return comes before the wait cursor and the age groups are switched on, so there is
    // nothing to undo. Later code may read the last event of the list without checking that one
    // exists.
    if (!events.ok() || events.count() == 0) {
        // The driver says why instead of showing a blank page.
        ctx_.emptyReason = IDS_CMD_NO_EVENTS;
        return 0;
    }
    dbsAlways_ = meetValue(MS_DBS_CLASSES_ALWAYS);
    appWaitCursor(1);
    // The exports keep the character page the driver gave them: margins
    // without device metrics would widen it to 1000 columns.
    if (paper())
        listSetMarginsForList(ctx_, 15100);
    scoringGroups_ = qryScoringGroupCount();

    // A stored 0 survives only for a run that is neither the whole meet nor a session. Selection
    // -1 (session 1) with titlePages 0 becomes 2, while selection 5 (the fifth event) keeps 0. The
    // finals list then clears the value altogether, even a 1, which would otherwise make event()
    // stop before the rows.
    if (o_.titlePages == 0 && (o_.selection == kStartListAllEvents ||
                               (o_.selection < 0 && o_.selection != kStartListFinals)))
        o_.titlePages = 2;
    if (o_.selection == kStartListFinals)
        o_.titlePages = 0;
    if (paper())
        listSetBlockFonts(ctx_, kHeadingFont, kBodyFont);

    h1_ = listLayoutTabs(ctx_, titleTabs_, 2, 11, nullptr, 0);
    // A heat heading is reckoned at seven quarters of its line height plus 2, to cover the space
    // before and after it. With a line height of 20 that gives 35 + 2 = 37.
    h2_ = listMulDiv(listLayoutTabs(ctx_, headTabs_, 3, 12, nullptr, 0), 7, 4) + 2;

    clubSort(CS_ID);
    personSort(1);
    // Opened with 1 here and closed with 0 at the end of build(). There is no return in between,
    // and one added there would have to make the closing call and reset the wait cursor as well.
    qryLoadAgeGroups(1);

    const bool openWater = appState.competitionType == 3;
    nameFormat_ = openWater ? (o_.lastNameFirst ? 5 : 12) : (o_.lastNameFirst ? 1 : 11);
    // The order of the tests matters. Text and HTML output and a run of title pages alone go
    // without page numbers and keep the name form chosen above, whatever the other options say;
    // only after that does a finals list force name form 1 over the operator's choice.
    if (ctx_.outputMode == LOM_TEXT || ctx_.outputMode == LOM_HTML || o_.titlePages == 1) {
        ctx_.pageNumberMode = 0;
    } else if (o_.selection == kStartListFinals) {
        ctx_.pageNumberMode = 0;
        nameFormat_ = 1;
    } else if (o_.finalsList != 0) {
        ctx_.pageNumberMode = 2;
        nameFormat_ = 1;
    } else {
        ctx_.pageNumberMode = o_.selection > 0 ? 2 : 1;
    }
    ctx_.titleKind = o_.heatResults ? 23 : 1;

    // A trial page break with header flag and drawing off only measures: it returns the y below
    // the page header, where the body begins. The drawing flag belongs to the caller and is put
    // back; the header flag stays on for the real pages.
    ctx_.headerFlag = 0;
    const int32_t saveDrawing = ctx_.drawing;
    ctx_.drawing = 0;
    const int32_t below = listPageBreak(ctx_);
    ctx_.drawing = saveDrawing;
    ctx_.headerFlag = 1;
    ctx_.currentY = below;

    // Only the last event is looked at, which speaks for the whole meet as long as the event list
    // is in session order.
    ctx_.sessionFlag = events[events.count() - 1].session > 1 ? 1 : 0;
    // With a first page of 5 the offset is 4; breakPageIfDue raises the page number from 0 to 1 at
    // the first break, so page 1 of the run stands for page 5. The pending break makes sure that
    // the first page is opened like any other.
    ctx_.pageOffset = o_.firstPage - 1;
    ctx_.pageNumber = 0;
    ctx_.pageBreakPending = 1;
    ctx_.startPage = kListNoStartPage;

    int32_t selected = 0;
    for (const EventRow& e : events)
        selected += e.selected ? 1 : 0;
    // Exactly one selected event, outside open water, turns on the relay members under the team
    // lines. The events are counted by their selected flags because a session selection can also
    // come down to a single event.
    singleEvent_ = !openWater && selected == 1;

    listEmitLine(ctx_, {.tabs = titleTabs_, .count = 2, .kind = LLK_LIST_START});
    ctx_.lineCounter = 0; // the marker is no line of the page
    pageTop_ = ctx_.currentY;
    bool first = true;
    // The index in the event list is handed on rather than the row, since the title, the records
    // and the split times are looked up by it. The first flag belongs to the first selected event,
    // which need not be event 0.
    for (int32_t i = 0; i < events.count(); ++i) {
        if (!events[i].selected)
            continue;
        event(events, i, first);
        first = false;
    }
    listEmitLine(ctx_, {.tabs = titleTabs_, .count = 2, .kind = LLK_LIST_END});
    qryLoadAgeGroups(0);
    appWaitCursor(0);
    return 1;
}

// The order of the steps is fixed: age mode and lane layout first, then ctx_.session, which the
// front matter and the session data read, then the rows, whose longest group name may change the
// layout again, and only then rowLoop. Page breaks are merely requested here; breakPageIfDue
// carries them out when a row is due.
void StartListRun::event(const EvlLocked& events, int32_t index, bool firstOfRun)
{
    const EventRow& e = events[index];
    if (singleEvent_ && o_.finalsList == 0 && o_.heatResults == 0) {
        // The old array is freed before the handle is overwritten. splitsLoaded_ stays false for
        // an individual event or an empty result, and relayMembers then returns at once.
        arrFree(&splits_);
        splitsLoaded_ = false;
        if (e.legs > 1) {
            splits_ = qryEventSplitTimes(index, 0);
            splitsLoaded_ = splits_.count > 0;
        }
    }
    const bool firstOfSession = e.sessionFlags & 1;
    if (o_.finalsList != 0 && firstOfSession)
        ctx_.pageBreakPending = 1;
    // Masters events show age groups whatever the option says, and the gender letter comes on top
    // only where the event is mixed (X). The mode is set again for every event because masters and
    // other events may follow each other in one run.
    ageShown_ = o_.ageGroupWithYear != 0 || e.modeWB == kMastersMode;
    const bool genderPrefix = e.genderLetter == 'X' && e.modeWB == kMastersMode;
    personSetAgeMode(ageShown_ ? 1 : 0, genderPrefix ? 1 : 0);
    classes_ = e.modeWB == kParaMode || dbsAlways_ != 0;
    laneLayout(e, 0);
    ctx_.session = e.session;
    std::snprintf(ctx_.eventText, sizeof ctx_.eventText, "%s", e.key);

    // Runs once when the session changes, not for every event. With titlePages 1 the return below
    // ends only this event; the loop in build() goes on, so later sessions still get their title
    // pages.
    if (o_.titlePages > 0 && e.session != lastSessionSeen_) {
        lastSessionSeen_ = e.session;
        listSessionFrontMatter(ctx_, o_.standardTitlePage, firstOfRun && o_.eventOrderAtStart,
                               o_.heatStartTimes, firstOfRun ? 1 : 0, 1, o_.clubsByRegion);
    }
    if (o_.titlePages == 1)
        return;

    // Whichever source is preferred, the other one stands in when it has no rows, and mode_ always
    // names the one tried last. In the usual order an event without heats or entries therefore
    // ends with mode_ 1, and the entry-list spacing and closing line apply to it.
    if (o_.entryListFirst == 1) {
        rows_.loadEntryList(e.key);
        mode_ = 1;
        if (rows_.count() == 0) {
            rows_.loadHeats(e.key);
            mode_ = 0;
        }
    } else {
        rows_.loadHeats(e.key);
        mode_ = 0;
        if (rows_.count() == 0) {
            rows_.loadEntryList(e.key);
            mode_ = 1;
        }
    }
    personSetReferenceYear(e.sessionYear);
    // The session's data cannot be drawn yet, because its page is opened only when the first row
    // comes up. The flag carries the request to breakPageIfDue.
    if (firstOfSession) {
        sessionDataPending_ = true;
        ctx_.pageBreakPending = 1;
    }
    if (o_.finalsList == 1 && o_.entryListFirst)
        ctx_.pageBreakPending = 1;

    if (scoringGroups_ > 0) {
        // The group column is sized by the longest name that will be printed, counted in bytes,
        // plus one: a longest name of 12 gives 13. This second layout replaces the one made above
        // with width 0, and h3_ with it.
        int32_t widest = 0;
        for (int32_t i = 0; i < rows_.count(); ++i) {
            const HeatLaneRow& r = rows_[i];
            if (r.clubId <= 0 || r.personId <= 0)
                continue;
            char name[128] = "";
            qryDisplayName(r.clubId, r.personId, r.scoringGroup, name, sizeof name);
            widest = std::max(widest, static_cast<int32_t>(std::strlen(name)));
        }
        laneLayout(e, widest + 1);
    }

    rowLoop(events, index);

    const bool entryList = mode_ != 0;
    rows_.release();
    if (entryList && o_.finalsList == 1) {
        ctx_.currentY += 2 * h3_;
        emitLane(listText(IDS_START_WITHDRAWALS_UNTIL), 0);
    }
    // The last event of a session closes its page, but only if something stands on it; otherwise
    // an empty page would follow.
    if ((e.sessionFlags & 2) && pageHasLines())
        ctx_.pageBreakPending = 1;
}

// Whether row r has no line of its own: no result record, the withdrawn
// heat, a heat's header row (its start time is taken), or an empty lane
// where empty lanes are not printed.
bool StartListRun::passedOver(const HeatLaneRow& r)
{
    // Despite its yes-or-no result this has a side effect: a heat's lane-0 row without club or
    // person leaves its entryTime in heatStart_, from where heading() takes the start time. Such a
    // row must therefore come before the lanes of its heat. The test for a result record is first,
    // so a row without one sets nothing.
    if (r.resultId <= 0 || (mode_ == 0 && r.heat == kWithdrawnHeat))
        return true;
    if (mode_ == 0 && r.lane == 0 && (r.clubId <= 0 || r.personId <= 0)) {
        heatStart_ = r.entryTime;
        return true;
    }
    return mode_ == 0 && r.clubId <= 0 && !(o_.emptyLanes && r.lane > 0);
}

// A heat that begins at r goes to a new page when its lanes do not fit,
// or for the first heat, its lanes with the room the event's title keeps.
void StartListRun::keepHeatTogether(const EventRow& e, const HeatLaneRow& r, int32_t reserveRoom)
{
    const int32_t n = rows_.count();
    int32_t lanes = 0;
    if (o_.emptyLanes) {
        lanes = e.lanes;
    } else {
        for (int32_t j = 0; j < n; ++j)
            if (rows_[j].heat == r.heat && rows_[j].lane > 0 && rows_[j].clubId > 0 &&
                rows_[j].personId > 0)
                ++lanes;
    }
    // Example: 8 lanes of height 20 and a heading of 37 need 160 + 37 + 10 = 207. At y 1700 with a
    // print bottom of 1900 that ends at 1907, so the heat moves to a new page. Heat 1 also needs
    // the room for its title: at y 1650 the 207 alone would fit, but with 77 more it ends at 1934
    // and moves too.
    const int32_t block = lanes * h3_ + h2_ + h3_ / 2;
    if (ctx_.currentY + block > ctx_.printBottom)
        ctx_.pageBreakPending = 1;
    if (r.heat == 1 && ctx_.currentY + block + reserveRoom > ctx_.printBottom)
        ctx_.pageBreakPending = 1;
}

// A due page break on paper, and the session's data where they wait.
void StartListRun::breakPageIfDue()
{
    // The page number goes up first so that the break already works with the number of the new
    // page. Clearing titleOnPage_ makes rowLoop repeat the event title. Text and HTML output take
    // the other branch even when a break is pending.
    if (ctx_.pageBreakPending && paper()) {
        ++ctx_.pageNumber;
        listPageBreak(ctx_);
        pageTop_ = ctx_.currentY;
        titleOnPage_ = false;
    } else {
        titleJust_ = false;
    }
    // The request is dropped whether or not the data are drawn, so it cannot turn up on a later
    // page. They are drawn only for the whole meet or a session, not for a single event or a
    // finals list.
    if (sessionDataPending_) {
        sessionDataPending_ = false;
        if (o_.finalsList == 0 && o_.selection < 1 && o_.selection != kStartListFinals) {
            listSessionData(ctx_, o_.eventOrderInSession, o_.heatStartTimes);
            // The session data do not count as lines of the page: the title below them gets no
            // extra space before it, and a session's last event does not ask for a page break on
            // their account.
            ctx_.lineCounter = 0;
            pageTop_ = ctx_.currentY;
        }
    }
}

// The event's title on a page that has none yet, with the records and
// limit times (times: Hr under the first title, Hq under a repeated one),
// and the line that an event without rows has none.
void StartListRun::eventTitle(const EventRow& e, int32_t index, int32_t pos, EventTitleTimes& t)
{
    const int32_t n = rows_.count();
    titleOnPage_ = true;
    titleJust_ = true;
    char title[256] = "";
    evlEventText(index, kEventTitleText, title, sizeof title);
    const std::string text = strBlankTrimmed(title);
    listEmitLine(ctx_, {.tabs = titleTabs_,
                        .count = 2,
                        .text = text.c_str(),
                        .spaceBefore = pageHasLines() ? -100 : 0,
                        .spaceAfter = mode_ != 0 && !o_.requiredTimes ? -50 : 0,
                        .kind = LLK_TITLE});
    // At the first title the block still holds records and limit times, since rowLoop prepared
    // that form last. Once it is drawn, the block is refilled with the limit times alone for the
    // titles on later pages. Swapping the two steps would print the short form under the first
    // title.
    if (firstTitleLine_) {
        if (t.hr > 0)
            ctx_.currentY = listEventTimesDraw(ctx_, t.times);
        if (t.hq > 0)
            listEventTimesPrepare(ctx_, t.limitsOnly, &t.times);
    } else if (t.hq > 0) {
        ctx_.currentY = listEventTimesDraw(ctx_, t.times);
    }
    firstTitleLine_ = false;
    // With no rows the lane columns serve for one line of text, worded by the round: semi-finals
    // and finals speak of finalists, other rounds of entries.
    if (n == 0) {
        const bool finalRound =
            e.roundType == EVL_ROUND_SEMI_FINAL || e.roundType == EVL_ROUND_FINAL;
        const std::string none =
            listText(finalRound ? IDS_START_NO_FINALISTS : IDS_START_NO_ENTRIES);
        listEmitLine(ctx_,
                     {.tabs = laneTabs_, .count = 1, .text = none.c_str(), .spaceBefore = -50});
    }
    // A title drawn past the first row means the list was cut by a page break, so the next heading
    // takes the "continued" wording.
    if (mode_ == 1 && pos > 0)
        mode_ = 2;
}

// The lines of row r: a heat's (or the reserves') heading where it begins,
// the heading of the refused entries once, and the lane's line with its
// relay members.
void StartListRun::rowLines(const EventRow& e, int32_t index, const HeatLaneRow& r)
{
    const bool reserve = mode_ != 0 && (r.info & kInfoReserve);
    int32_t heat = r.heat;
    // Entries without a heat number would get no heading, so one is made up right after a title.
    // From lastHeat_ 0 it becomes 2, which differs and prints the heading; the next row has heat 0
    // again and prints none. After a page break 2 becomes 4, and the heading is repeated.
    if (mode_ != 0 && heat == 0 && titleJust_)
        heat = lastHeat_ + 2;
    if ((heat > 0 && (heat != lastHeat_ || reserve != lastReserve_)) ||
        (appState.competitionType == kCompetitionOpenWater && titleJust_))
        heading(e, r, heat, reserve);

    // The heading is printed once per event, so it divides the list properly only if the refused
    // entries stand together at its end.
    if (!notAcceptedShown_ && (r.info & kInfoNotAccepted) && mode_ != 0) {
        notAcceptedShown_ = true;
        const std::string h = "\t" + listText(IDS_START_REFUSED_ENTRIES);
        listEmitLine(ctx_, {.tabs = headTabs_,
                            .count = 3,
                            .text = h.c_str(),
                            .spaceBefore = -25,
                            .spaceAfter = -25,
                            .ruleBelow = 1});
    }

    if (r.clubId > 0 || (o_.emptyLanes && r.lane > 0)) {
        int32_t spaceAfter = 0;
        // Entries that are not qualified are set off in groups of the pool's width: with 8 lanes a
        // gap follows numbers 8, 16 and 24. The test for e.lanes above 0 comes first because the
        // remainder by zero is undefined.
        if (mode_ != 0 && !(r.info & kInfoQualified) && e.lanes > 0 && r.lane > 0 &&
            r.lane % e.lanes == 0)
            spaceAfter = -50;
        emitLane(laneLine(e, index, r), spaceAfter);
        relayMembers(e, r);
    }
}

// Contents: the event's records and limit times prepared; per row the rows
// passed over, the page breaks that keep a heat or the list's first lines
// together, the title, and the row's lines.
void StartListRun::rowLoop(const EvlLocked& events, int32_t index)
{
    const EventRow& e = events[index];
    const int32_t n = rows_.count();
    lastHeat_ = 0;
    lastReserve_ = false;
    titleOnPage_ = false;
    titleJust_ = false;
    firstTitleLine_ = true;
    heatStart_ = 0;
    notAcceptedShown_ = false;
    // The records and limit times under the first title of the event (Hr),
    // the limit times alone under a title repeated after a page break (Hq),
    // in every output mode. One prepared block serves both: it holds Hr
    // until the first title is drawn, then Hq.
    RowTextArray records{};
    // The array starts out zeroed, so freeing it after the loop works without the option too. It
    // has to live until then because the content below holds only a pointer to it.
    if (o_.records)
        records = recCollectForEvent(index, false);
    EventTitleTimes t{.limitsOnly = {.eventIndex = index, .limitTimes = true, .font = kBodyFont}};
    const ListEventTimesContent limitsAndRecords{.eventIndex = index,
                                                 .limitTimes = o_.requiredTimes != 0,
                                                 .records = o_.records ? &records : nullptr,
                                                 .font = kBodyFont};
    // Both calls fill the same block, so the second one wins: the full form must be prepared last,
    // as the first title draws it. The first call is made here only for its height.
    t.hq = o_.requiredTimes ? listEventTimesPrepare(ctx_, t.limitsOnly, &t.times) : 0;
    t.hr = o_.requiredTimes || o_.records ? listEventTimesPrepare(ctx_, limitsAndRecords, &t.times)
                                          : 0;

    // An event without rows still makes one pass, with r null, to print its title and the line
    // saying there is nothing; the break below then ends the loop.
    for (int32_t pos = 0; pos < std::max<int32_t>(n, 1); ++pos) {
        // Worked out anew for each row, since a page break or the first title changes it. With a
        // title height of 30 it is 60 + 2 on a fresh page and 75 + 2 under other lines, plus the
        // height of the times that the coming title will carry.
        const int32_t reserveRoom =
            (!pageHasLines() ? 2 * h1_ : h1_ * 5 / 2) + 2 + (firstTitleLine_ ? t.hr : t.hq);
        HeatLaneRow* r = n > 0 ? &rows_[pos] : nullptr;
        if (r) {
            // Skipping comes before the page tests, so a row without a line of its own cannot
            // cause a break or a title. An event whose rows are all passed over thus prints no
            // title either.
            if (passedOver(*r))
                continue;
            if (mode_ == 0 && r->heat != lastHeat_)
                keepHeatTogether(e, *r, reserveRoom);
        }
        if (ctx_.currentY + h3_ + 2 > ctx_.printBottom)
            ctx_.pageBreakPending = 1;
        // An entry list has no heats to keep together; instead the title must have room for five
        // lines below it, so that it does not stand alone at the foot of a page.
        if (mode_ != 0 && pos == 0 && ctx_.currentY + 5 * h3_ + reserveRoom > ctx_.printBottom)
            ctx_.pageBreakPending = 1;
        breakPageIfDue();
        if (!titleOnPage_ && (n > 0 || !o_.skipEmptyEvents))
            eventTitle(e, index, pos, t);
        if (!r)
            break;
        rowLines(e, index, *r);
    }
    arrRowTextFree(&records);
}

// In a heat list this prints one heat heading. In an entry list a qualified group joins its
// wording and the heat's into one line, while reserves and unqualified entries get a line without
// a heat. The number passed in may be the one made up by rowLines, so it is this one, not r.heat,
// that is remembered at the end.
void StartListRun::heading(const EventRow& e, const HeatLaneRow& r, int32_t heat, bool reserve)
{
    std::string s = "\t";
    bool heatHeading = mode_ == 0;
    bool dropStart = false;
    if (mode_ != 0) {
        if (r.info & kInfoQualified) {
            s += listText(mode_ == 2 ? 26060 : 26059);
            mode_ = 1;
            if (r.age > 1) {
                char name[64] = "";
                qryAgeGroupName(r.age, 0, name, sizeof name);
                s += " (" + std::string(name) + ")";
            }
            s += " ";
            if (reserve) {
                s += listText(IDS_START_RESERVE);
            } else {
                heatHeading = true;
                dropStart = true;
            }
        } else {
            s += listText(mode_ == 2 ? 26058 : 26057);
            mode_ = 1;
        }
        if (!heatHeading)
            listEmitLine(ctx_, {.tabs = headTabs_,
                                .count = 3,
                                .text = s.c_str(),
                                .spaceBefore = -25,
                                .spaceAfter = -25,
                                .ruleBelow = 1});
    }
    if (heatHeading) {
        if (e.roundNumbered) {
            // Rounds marked this way use letters: heat 1 becomes A, heat 2 becomes B.
            const char letter = static_cast<char>('A' + heat - 1);
            s += strPrintf(listText(e.roundType == 4 ? 26051 : 26053).c_str(), letter);
        } else {
            s += strPrintf(listText(e.roundType == 4 ? 26050 : 26052).c_str(),
                           static_cast<long>(heat));
        }
        if (o_.heatResults) {
            // The lanes are copied because listFinishOrder writes each lane's rank into the rows
            // it is given; the rows still to be printed stay untouched. The finishing order then
            // takes the column that otherwise holds the start time.
            std::vector<HeatLaneRow> lanes;
            for (int32_t j = 0; j < rows_.count(); ++j)
                if (rows_[j].heat == r.heat && rows_[j].lane > 0)
                    lanes.push_back(rows_[j]);
            char order[256] = "";
            listFinishOrder(lanes.data(), static_cast<int32_t>(lanes.size()), e.doubleLanes, order,
                            sizeof order);
            s += "\t" + listText(IDS_START_FINISH_ORDER) + order;
        } else if (!dropStart && heatStart_ > 0 && o_.heatStartTimes) {
            char clock[32] = "";
            listClockText(heatStart_, clock, sizeof clock);
            s += "\t" + std::string(clock);
        }
        listEmitLine(ctx_, {.tabs = headTabs_,
                            .count = 3,
                            .text = s.c_str(),
                            .spaceBefore = -50,
                            .spaceAfter = -25,
                            .ruleBelow = o_.underlineHeats ? 1 : 0});
    }
    lastHeat_ = heat;
    lastReserve_ = reserve;
}

// Builds the tab-separated text of one line. A column that belongs to the layout gets its tab even
// when its value is empty, so the values after it stay in place. An empty lane ends after its
// number.
std::string StartListRun::laneLine(const EventRow& e, int32_t index, const HeatLaneRow& r)
{
    std::string s = "\t";
    if (mode_ != 0) {
        if (r.info & (kInfoWithdrawn | kInfoWithdrawnNoProof)) {
            s += listText(IDS_START_WITHDRAWN);
        } else if (r.info & kInfoQualified) {
            if (r.info & kInfoMarked)
                s += " ! !";
            s += strPrintf(listText(IDS_START_LANE_WIDE).c_str(), static_cast<long>(r.lane));
        } else {
            s += "\t";
        }
    } else if (r.lane > 0) {
        if (appState.competitionType == 3) {
            s += strPrintf(listText(IDS_START_LANE).c_str(), static_cast<long>(r.lane));
        } else {
            char label[32] = "";
            meetLaneLabel(3, r.lane, e.doubleLanes, label, sizeof label);
            s += label;
        }
    }
    if (r.clubId <= 0)
        return s;
    if (r.personId > 0) {
        s += "\t" + personString(r.personId, nameFormat_);
    } else {
        s += "\t" + clubString(r.clubId, 1); // a relay team without a swimmer named
    }
    if (scoringGroups_ > 0) {
        char name[128] = "";
        qryDisplayName(r.clubId, r.personId, r.scoringGroup, name, sizeof name);
        s += "\t" + std::string(name);
    }
    s += "\t" + (r.personId > 0 ? personString(r.personId, 16) : std::string());
    if (classes_) {
        char sportClass[32] = "";
        if (r.personId > 0)
            personSportClassText(r.personId, e.strokeLetter, 0, sportClass, sizeof sportClass);
        s += "\t" + std::string(sportClass);
    }
    s += "\t" + clubString(r.clubId, 21) + "\t";
    // Here a status wins over a time: a row of type 2 shows the disqualification text even if a
    // time is stored. A valid row without a time stays blank.
    if (o_.heatResults) {
        const std::string status = statusText(r.resultType);
        s += !status.empty() ? status
             : r.time > 0    ? timeText(r.time, evlIsSwimEvent(index))
                             : std::string();
    } else if (!o_.noEntryTimes) {
        // Points take the place of the entry time when there are any. Both 0 and kSwimTimeNone
        // count as no entry time and print the placeholder text.
        if (r.points > 0)
            s += strPrintf("%ld", static_cast<long>(r.points));
        else if (r.entryTime > 0 && r.entryTime != kSwimTimeNone)
            s += timeText(r.entryTime, evlIsSwimEvent(index));
        else
            s += listText(IDS_HTML_CLUB_NONE);
    }
    if (classes_)
        s += "\t" + (r.personId > 0 ? personString(r.personId, 24) : std::string());
    return s;
}

void StartListRun::relayMembers(const EventRow& e, const HeatLaneRow& r)
{
    if (!singleEvent_ || mode_ != 0 || !splitsLoaded_)
        return;
    // The split rows cover the whole event, so they are filtered by result for every team. The
    // lines are gathered first and sent out only after the array has been unlocked.
    const auto* rows = arrLockAs<SplitRow>(&splits_);
    if (!rows)
        return;
    std::vector<std::string> lines;
    int leg = 0;
    for (int32_t i = 0; i < splits_.count; ++i) {
        if (rows[i].RzwRes != r.resultId)
            continue;
        // The leg is counted before the check for a swimmer, because the sport class depends on
        // the leg number: if leg 2 has nobody named, the next swimmer is still treated as leg 3.
        ++leg;
        if (rows[i].RzwPer <= 0)
            continue;
        const int32_t id = rows[i].RzwPer;
        std::string s =
            "\t\t\t    - " + personString(id, nameFormat_) + "\t" + personString(id, 16);
        if (classes_) {
            char sportClass[32] = "";
            personSportClassText(id, e.strokeLetter, leg, sportClass, sizeof sportClass);
            s += "\t" + std::string(sportClass) + ",\t" + personString(id, 24);
        }
        lines.push_back(std::move(s));
    }
    arrUnlock(&splits_);
    for (const std::string& s : lines)
        emitLane(s, 0);
}

} // namespace

namespace {

using S = StartListOptions;
// The first number is the position in the stored list, so it must not change for options already
// saved; 3, 4 and 20 to 22 have no name here. The third is the dialog's first value. The -1 of
// finalsList is a case of its own: tests against 0 treat it like a finals list, tests for 1 do
// not.
constexpr ListOptionEntry<StartListOptions> kOptionEntries[] = {
    {0, &S::firstPage, 1, "first page number"},
    {1, &S::selection, kStartListAllEvents, "events: all, -n session n, n the n-th event, finals"},
    {2, &S::finalsList, -1, "finals list where 1"},
    {5, &S::titlePages, 0, "title pages: 0 none, 1 only them, 2 with the events"},
    {6, &S::standardTitlePage, 1, "box 3151: standard title page"},
    {7, &S::clubsByRegion, 1, "box 3152: club list by region"},
    {8, &S::eventOrderAtStart, 0, "box 3153: event order at the start"},
    {9, &S::eventOrderInSession, 1, "box 3154: event order in each session"},
    {10, &S::requiredTimes, 0, "box 3155: qualifying and guide times"},
    {11, &S::records, 0, "box 3156: records under the event title"},
    {12, &S::lastNameFirst, 1, "box 3157: surname, first name"},
    {13, &S::ageGroupWithYear, 0, "box 3158: age group after the year"},
    {14, &S::heatStartTimes, 1, "box 3159: heat start times"},
    {15, &S::emptyLanes, 0, "box 3160: empty lanes"},
    {16, &S::noEntryTimes, 0, "box 3161: no entry times"},
    {17, &S::underlineHeats, 1, "box 3162: underlined heats"},
    {18, &S::skipEmptyEvents, 0, "box 3163: events without entries left out"},
    {19, &S::entryListFirst, 0, "box 3164: entry list before the heats"},
    {23, &S::heatResults, 0, "heat results of result entry"},
};
constexpr ListOptionTable<StartListOptions> kOptionTable{kOptionEntries};
// An entry added out of sequence stops the compilation instead of misplacing an option at run
// time.
static_assert(listOptionTableInOrder(kOptionTable));

} // namespace

StartListOptions startListOptionsFromStored(const int32_t* stored)
{
    return listOptionsFromStored(stored, kOptionTable);
}

void startListOptionsToStored(const StartListOptions& options, int32_t* stored)
{
    listOptionsToStored(options, kOptionTable, stored);
}

ListOptionTable<StartListOptions> startListOptionTable()
{
    return kOptionTable;
}

StartListOptions startListOptionsDefaults()
{
    return listOptionsDefaults(kOptionTable);
}

int listBuildStartList(ListContext& ctx, const void* options)
{
    // Declared first so that it is destroyed last: the hold lasts through the whole build and the
    // clean-up of the run.
    const IniLookHold settingsOnce; // the meet settings looked at once for the list
    StartListOptions o;
    // The pointer must lead to a full stored list, since the table reads up to position 23.
    // Without one the options keep their initial values apart from the selection; the dialog's
    // first values from startListOptionsDefaults are not used here.
    if (options)
        o = startListOptionsFromStored(static_cast<const int32_t*>(options));
    else
        o.selection = kStartListAllEvents;
    StartListRun run(ctx, o);
    return run.build();
}

namespace {

// Tab layouts (listLayoutTabs) of the session's data: its columns, its heading.
constexpr int kTabsSessionColumns = 58;
constexpr int kTabsSessionHead = 59;
// The timing of the meet (MB_TIMING): automatic, and pads at both ends.
constexpr int32_t kTimingAutomatic = 1;
constexpr int32_t kTimingPadsBothEnds = 3;
// The lines of the session's data, a label on the left and one on the
// right each.
constexpr int kSessionLines = 5;

// The value of right-hand line i of the session's data: timing, lanes and
// pool length, water depth, water temperature, lane ropes.
std::string sessionRightValue(int i)
{
    // The case numbers follow rightIds in listSessionData, which pairs label and value by
    // position; a change in one needs the same change in the other. A meet without a timing entry
    // falls back to 0 and shows hand timing.
    switch (i) {
    case 0: {
        const int32_t timing = meetGetBaseValue(-1, MB_TIMING, 0);
        return listText(timing == kTimingAutomatic || timing == kTimingPadsBothEnds
                            ? IDS_SESSION_TIMING_ELECTRONIC
                            : IDS_SESSION_TIMING_HAND);
    }
    case 1:
        return strPrintf(listText(IDS_START_LANES_LENGTH).c_str(),
                         static_cast<long>(appCountActiveLanes()),
                         static_cast<long>(appState.courseLength));
    case 2: return baseText(MB_WATER_DEPTH);
    case 3: {
        int32_t temp = 0;
        // A result of 0 means the value was read. Otherwise the line shows its label without a
        // value, not a temperature of 0.
        if (meetGetBase(-1, MB_WATER_TEMP, nullptr, 0, nullptr, &temp, nullptr) == 0)
            return strPrintf(listText(IDS_START_WATER_TEMPERATURE).c_str(),
                             static_cast<long>(temp));
        return "";
    }
    default: return baseText(MB_LANE_ROPES);
    }
}

// The venue's line under the session's data: pool name, street and town.
void emitSessionVenue(ListContext& ctx, int32_t labelWidth, int32_t body)
{
    const int32_t L = ctx.printLeft;
    TabStop venue[2];
    const int32_t venueParams[2] = {1, -100};
    listLayoutTabs(ctx, venue, 2, kTabsSessionColumns, venueParams, 2);
    // The layout supplies the style, but the positions are overwritten so that the venue starts
    // exactly below the values of the left-hand column; labelWidth must be the width used there.
    venue[0].left = L;
    venue[0].right = L + labelWidth;
    venue[1].left = L + labelWidth;
    venue[1].right = ctx.printRight;
    venue[0].font = venue[1].font = body;
    std::string place = listText(IDS_PROT_VENUE) + "\t" + baseText(MB_POOL_NAME);
    for (int id : {MB_POOL_STREET, MB_POOL_TOWN}) {
        const std::string part = baseText(id);
        if (!part.empty())
            place += ", " + part;
    }
    listEmitLine(
        ctx, {.tabs = venue, .count = 2, .text = place.c_str(), .spaceAfter = -50, .ruleBelow = 1});
}

} // namespace

// Contents: the labels' widths; the heading; the five lines of date and
// times beside the pool's data (open water leaves out the pool's lanes,
// depth and ropes); the venue; the event order.
int32_t listSessionData(ListContext& ctx, int withOrder, int withTimes)
{
    const int32_t L = ctx.printLeft;
    const int32_t R = ctx.printRight;
    // At least 1, because the share below is divided by it.
    const int32_t W = std::max<int32_t>(1, R - L);
    const int32_t body = ctx.outputMode < 2 ? kBodyFont : 0;
    const int leftIds[kSessionLines] = {IDS_SESSION_DATE, IDS_SESSION_ADMISSION,
                                        IDS_SESSION_WARM_UP, IDS_SESSION_REFEREES_MEETING,
                                        IDS_SESSION_START};
    const int rightIds[kSessionLines] = {IDS_SESSION_TIMING, IDS_SESSION_LANES,
                                         IDS_SESSION_WATER_DEPTH, IDS_SESSION_WATER_TEMPERATURE,
                                         IDS_SESSION_LANE_ROPES};
    // The right half begins a twentieth of the width left of the middle. For margins 0 and 1000
    // that is 500 - 50 = 450, and the heading's two columns get shares of 45 and 55.
    const int32_t x = (L + R) / 2 - (R - L) / 20;
    const int32_t a = listTextWidth(ctx, body, "a");
    int32_t wl = 0;
    int32_t wr = 0;
    for (int i = 0; i < kSessionLines; ++i) {
        wl = std::max(wl, listTextWidth(ctx, body, listText(leftIds[i]).c_str()));
        wr = std::max(wr, listTextWidth(ctx, body, listText(rightIds[i]).c_str()));
    }
    // The widest label of each side plus the width of one letter sets the label column, so no
    // label in any language touches its value.
    wl += a;
    wr += a;

    TabStop head[2];
    const int32_t share = listMulDiv(x - L, 100, W);
    const int32_t headParams[2] = {-share, -(100 - share)};
    listLayoutTabs(ctx, head, 2, kTabsSessionHead, headParams, 2);
    head[0].left = L;
    head[0].right = x;
    head[1].left = x;
    head[1].right = R;
    const std::string heading = listText(IDS_START_SESSION_DATA);
    listEmitLine(ctx, {.tabs = head,
                       .count = 2,
                       .text = heading.c_str(),
                       .spaceAfter = -50,
                       .ruleAbove = ctx.outputMode >= 2 ? -50 : 0});

    TabStop cols[4];
    const int32_t params[4] = {1, 1, 1, 1};
    listLayoutTabs(ctx, cols, 4, kTabsSessionColumns, params, 4);
    cols[0].left = L;
    cols[0].right = L + wl;
    cols[1].left = L + wl;
    cols[1].right = x;
    cols[2].left = x;
    cols[2].right = x + wr;
    cols[3].left = x + wr;
    cols[3].right = R;
    for (TabStop& t : cols)
        t.font = body;

    char date[kQrySessionDateSize] = "";
    char times[4][kQrySessionTimeSize] = {};
    qrySessionTimes(-1, ctx.session, date, times[0], times[1], times[2], times[3]);
    const bool openWater = appState.competitionType == kCompetitionOpenWater;
    for (int i = 0; i < kSessionLines; ++i) {
        std::string value = strBlankTrimmed(i == 0 ? date : times[i - 1]);
        if (i > 0 && value.size() > 3)
            value += listText(IDS_FRONT_OCLOCK);
        std::string line = listText(leftIds[i]) + "\t" + value;
        if (!(openWater && (i == 1 || i == 2 || i == 4)))
            line += "\t" + listText(rightIds[i]) + "\t" + sessionRightValue(i);
        listEmitLine(ctx, {.tabs = cols,
                           .count = 4,
                           .text = line.c_str(),
                           .spaceAfter = i == kSessionLines - 1 ? -25 : 0});
    }
    emitSessionVenue(ctx, wl, body);

    if (withOrder)
        listEventSchedule(ctx, ctx.session, withTimes);
    return ctx.currentY;
}

int listFinishOrder(HeatLaneRow* rows, int32_t count, int halfLanes, char* out, int size)
{
    if (!out || size < 1)
        return 0;
    // The output is emptied before the checks, so open water, more than 20 rows or null rows leave
    // an empty string and not old text. Lanes without a time are left out and keep their work1 as
    // it was.
    out[0] = 0;
    if (appState.competitionType == 3 || count > 20 || !rows)
        return 0;
    std::vector<HeatLaneRow*> timed;
    for (int32_t i = 0; i < count; ++i)
        if (rows[i].time > 0)
            timed.push_back(&rows[i]);
    // Equal times are separated by ze, and the lane only settles the order of a true tie. Example
    // with equal ze: lane 5 at 6010, lane 3 at 6100 and lane 4 at 6010 give lanes 4 = 5, 3. work1
    // still counts on as 1, 2, 3, so tied lanes get different numbers there.
    std::stable_sort(timed.begin(), timed.end(), [](const HeatLaneRow* a, const HeatLaneRow* b) {
        if (a->time != b->time)
            return a->time < b->time;
        if (a->ze != b->ze)
            return a->ze < b->ze;
        return a->lane < b->lane;
    });
    std::string s;
    for (size_t k = 0; k < timed.size(); ++k) {
        timed[k]->work1 = static_cast<int16_t>(k + 1);
        if (k > 0)
            s += timed[k]->time == timed[k - 1]->time && timed[k]->ze == timed[k - 1]->ze ? " = "
                                                                                          : ", ";
        char label[16] = "";
        meetLaneLabel(0, timed[k]->lane, halfLanes, label, sizeof label);
        s += label;
    }
    strCopyLimited(out, s.c_str(), size);
    // The length is that of the text after cutting to size, not of the full order.
    return static_cast<int>(std::strlen(out));
}

void listInstallProtocolFrontMatter()
{
    // Has to run before a protocol is built. The title block goes through a wrapper that supplies
    // the 1 the callback returns; it captures nothing, which lets it convert to a plain function
    // pointer. The session data function already has the right form and is stored directly.
    ProtocolFrontMatter frontMatter;
    frontMatter.eventBlock = [](ListContext& ctx, int titlePage, int eventOrder, int heatStartTimes,
                                int firstSession, int officials, int lsvOrder) {
        listSessionFrontMatter(ctx, titlePage, eventOrder, heatStartTimes, firstSession, officials,
                               lsvOrder);
        return 1;
    };
    frontMatter.sessionData = listSessionData;
    listSetProtocolFrontMatter(frontMatter);
}
