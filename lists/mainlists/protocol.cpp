// The results protocol and the victory-ceremony list (see lists/mainlists/protocol.h).
#include "lists/mainlists/protocol.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/mem/arrays.h"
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
#include "data/queries/qrymeet.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "engine/records/reclookup.h"
#include "lists/core/listfonts.h"
#include "lists/core/listprint.h"
#include "lists/core/listtext.h"
#include "lists/core/pageheader.h"
#include "lists/core/pagestore.h"
#include "lists/mainlists/listoptions.h"
#include "lists/mainlists/protblocks.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Both callbacks in it are tested before use, so while it is empty the protocol prints without
// session data and event blocks. listSetProtocolFrontMatter replaces the whole value and
// listProtocolReset empties it again.
ProtocolFrontMatter g_frontMatter;

// List fonts of list 15200.
constexpr int32_t kFontHeading = 2;
constexpr int32_t kFontContent = 3;
constexpr int32_t kFontScoring = 5;
constexpr int32_t kFontSplits = 6;

// The template text of a cell kind.
std::string cellTemplate(int kind, const ProtocolColumnFlags& f)
{
    // Column widths come from measuring these samples in the cell's font, so a sample has to be at
    // least as wide as the text drawn later. The leading blanks count towards the width and keep
    // neighbouring right-hand columns apart. Kinds with an empty sample, such as the name and the
    // club, get their width in listProtocolColumns instead.
    switch (kind) {
    case PC_PLACE: return "1888.";
    case PC_REACTION: return " (8,88)";
    case PC_TIME: return f.longTime ? "AKR 8:888:88,88" : "WWWAKR 188:88,88";
    case PC_ZE: return " ZE";
    case PC_POINTS: return " 1888";
    case PC_RUDOLPH: return " 28";
    case PC_ENM: return " EnM";
    case PC_TEAM_POINTS: return " 188";
    case PC_SPLIT: return f.longTime ? " 8:888:88,88" : " 188:88,88";
    case PC_SPLIT_DIFF: return f.longTime ? " (8:88:88,88)" : " (8:88,88)";
    case PC_YEAR:
    case PC_MEMBER_YEAR:
        // The gender prefix wins over ageGroupWithYear, since its sample is the widest of the
        // three. With neither flag the column holds two digits.
        if (f.genderPrefix)
            return "W, 88/888";
        return f.ageGroupWithYear ? "88/888" : "88";
    case PC_SPORT_CLASS: return " SM18";
    default: return "";
    }
}

bool cellPresent(int kind, const ProtocolColumnFlags& f)
{
    // An absent column keeps width 0 and no characters. The columns to its right then move up, the
    // name and the club share the room it leaves, and drawCell drops whatever is meant for it.
    switch (kind) {
    case PC_REACTION: return f.reaction != 0;
    case PC_ZE: return f.ze != 0;
    case PC_POINTS: return f.points != 0;
    case PC_RUDOLPH: return f.rudolph != 0;
    case PC_ENM: return f.enm != 0;
    case PC_TEAM_POINTS: return f.teamPoints != 0;
    case PC_SPORT_CLASS: return f.sportClasses != 0;
    default: return true;
    }
}

int32_t cellFont(int kind)
{
    // The font decides both the measured width and the drawn text of a cell, so changing a kind
    // here also moves the columns. Kinds set in the splits font that stand on the result line
    // still get the name cell's height at the end of listProtocolColumns.
    switch (kind) {
    case PC_TITLE: return kFontHeading;
    case PC_HEADING:
    case PC_TYPE_HEADING: return kFontScoring;
    case PC_REACTION:
    case PC_ZE:
    case PC_POINTS:
    case PC_RUDOLPH:
    case PC_ENM:
    case PC_TEAM_POINTS:
    case PC_SPLIT:
    case PC_SPLIT_DIFF:
    case PC_MEMBER_YEAR: return kFontSplits;
    default: return kFontContent;
    }
}

bool cellRightAligned(int kind)
{
    // PC_REMARK counts as not right-aligned here, but listMeasureTemplate then replaces its format
    // with word wrap.
    switch (kind) {
    case PC_TITLE:
    case PC_HEADING:
    case PC_TYPE_HEADING:
    case PC_NAME:
    case PC_CLUB:
    case PC_REMARK: return false;
    default: return true;
    }
}

// The qualifying values of one scoring of the block's event.
struct BlockScoring {
    int32_t ageGroup;
    int32_t qualifying;     // WerPflicht
    int32_t guide;          // WerRicht
    int32_t requiredPoints; // WerEnm
};

// The state of one protocol run.
struct Run {
    // The context and the options belong to the caller. options refers to the same object that
    // chooseEvents changes, so a value set there, such as eventPerPage, is what runBlock and
    // printBlock read later.
    ListContext& ctx;
    ProtocolOptions& options;
    ProtocolCells cells;
    // Held for one block at a time: runBlock frees the texts before it collects the next event's,
    // and listBuildProtocol frees the last set. timeText and prepareTitleBlock read from it in
    // between.
    RowTextArray records{};
    HandleArray scoringGroups{};
    // Reloaded for each block. An empty handle means that no split or member lines are printed,
    // which is how individual events in the ceremony list go without them.
    HandleArray splits{};
    int ceremony = 0;
    int nameForm = 11;
    int32_t association = 0;
    int sportClassesAlways = 0;
    // Set by breakPage so that the event title is repeated on top of the new page, and cleared as
    // soon as a heading or a result has been printed. While it is set, printBlock also leaves out
    // the gap above the title.
    bool headingNeeded = true;
    // Set by beginSession but used up in printBlock after the page break, so that the session data
    // lands on the session's new page and not at the end of the previous one.
    bool sessionDataPending = false;
    bool titleDrawn = false;
    int32_t titleHeight = 0;
    int32_t firstChosen = -1; // event index the operator chose; -1 none
    // Measured before the closing event's block is printed, because printBlock has to know it to
    // keep the last row together with the footer.
    int32_t footerHeight = 0;
    int footerRemarks = 0;
    bool withFooter = false;
    // Last values printed.
    int32_t lastAgeGroup = 0;
    int32_t lastScoringGroup = 0;
    int32_t lastTypeGroup = 0;
    // Starts at 1 so that the first final gets no gap above it; spaceApart adds room once a higher
    // heat number appears.
    int32_t lastHeat = 1;
    int32_t lastGender = 0;
    int32_t qualifyingTime = 0;
    int32_t guideTime = 0;
    int32_t requiredPoints = 0;
    int32_t previousTime = -1; // -1: none
    int32_t previousPoints = -1;
    // Per block.
    int32_t splitLines = 0;
    int32_t splitColumns = 0;
    int32_t scoringCount = 0;
    // The scorings of the block's event, read once per block.
    std::vector<BlockScoring> scorings;
    // Filled by prepareTitleBlock when an event's first block begins and drawn once, under the
    // first event heading that follows.
    ListEventTimes times;

    // Taken from the measured cells, so it holds for a block only after listProtocolColumns has
    // run. The next two ask the context directly and do not depend on the cells.
    int32_t line() const { return cells[PC_NAME].height; }
    int32_t contentLine() const { return listLineHeight(ctx, kFontContent); }
    int32_t headingLine() const { return listLineHeight(ctx, kFontHeading); }
};

void freeRecords(Run& run)
{
    arrRowTextFree(&run.records);
}

// A page break of the run: next page, header, content font.
void breakPage(Run& run)
{
    // The number is raised before listPageBreak, so callers that want a page 1 set pageNumber to 0
    // and leave a break pending. The content font is selected again afterwards because the rows
    // that follow expect it.
    ListContext& ctx = run.ctx;
    ++ctx.pageNumber;
    ctx.headerFlag = 1;
    ctx.currentY = listPageBreak(ctx);
    pageSelectFont(ctx, kFontContent);
    run.headingNeeded = true;
}

void drawCell(Run& run, int kind, int32_t y, const std::string& text)
{
    // Empty texts and columns of width 0 are skipped here, so callers may pass points or marks
    // without checking whether the list has that column.
    if (!text.empty() && run.cells.at[kind].cell.width > 0)
        listDrawCell(run.ctx, run.cells[kind], y, text.c_str(), -1);
}

// The first scoring of an age group; null when the event has none.
const BlockScoring* scoringOf(const Run& run, int32_t ageGroup)
{
    // The search goes in record order, so with two scorings of one age group the first counts. The
    // pointer leads into run.scorings and is good until readScorings clears them for the next
    // block.
    for (const BlockScoring& scoring : run.scorings)
        if (scoring.ageGroup == ageGroup)
            return &scoring;
    return nullptr;
}

// The time column of a row.
std::string timeText(Run& run, const EventRow& event, bool swimEvent, const EventProtocolRow& r)
{
    // Both 0 and kSwimTimeNone mean that there is no time. Four result types then show a status
    // word in the time column; the others leave it empty.
    const bool noTime = r.ProTime == 0 || r.ProTime == kSwimTimeNone;
    if (noTime) {
        switch (r.ProType) {
        case 8: return listText(IDS_STATUS_NA);
        case 10:
        case 13: return listText(IDS_STATUS_WITHDRAWN);
        case 11: return listText(IDS_STATUS_GAVE_UP);
        default: return "";
        }
    }
    char buffer[64];
    // For this discipline ProTime carries laps in hundredths: 1200 prints as 12 laps. The return
    // comes before the record names, so a lap result shows none.
    if (event.disciplineType == 13) {
        std::snprintf(buffer, sizeof buffer, listText(IDS_PROT_LAPS).c_str(),
                      static_cast<long>(r.ProTime / 100));
        return buffer;
    }
    std::string text;
    // The record kinds stand before the time in the same cell, as in the sample of cellTemplate.
    // The blank is added only when there is a name, so a record value without a text leaves the
    // time alone.
    if (r.ProRecord != 0) {
        text = recKindNames(run.records, static_cast<uint32_t>(r.ProRecord));
        if (!text.empty())
            text += ' ';
    }
    char time[kSwimTimeTextSize];
    swimTimeToText(appState.openWater ? 11 : 10, time, r.ProTime, swimEvent ? 1 : 0);
    std::string t = time;
    // swimTimeToText may pad on the left. Without the trim the padding would add to the single
    // blank after the record names; a result of blanks only becomes empty.
    t.erase(0, t.find_first_not_of(' '));
    return text + t;
}

// The qualifying separators before a valid result with a time.
void qualifyingSeparators(Run& run, const EventProtocolRow& r)
{
    ListContext& ctx = run.ctx;
    // Rows without a valid time get no separator and forget the previous values, so the next valid
    // row is treated like the first one of its age group.
    const bool valid = r.ProType == 0 && r.ProTime > 0 && r.ProTime != kSwimTimeNone;
    if (!valid) {
        run.previousTime = -1;
        run.previousPoints = -1;
        return;
    }
    // A separator is a line of its own: dashes in the place column and the label in the time
    // column. It moves currentY down, so it must be drawn before the row's place.
    auto separator = [&](const std::string& timeCell, const std::string& pointsCell) {
        drawCell(run, PC_PLACE, ctx.currentY, "----");
        drawCell(run, PC_TIME, ctx.currentY, timeCell);
        drawCell(run, PC_POINTS, ctx.currentY, pointsCell);
        ctx.currentY += run.line();
    };
    const int32_t limits[2] = {run.qualifyingTime, run.guideTime};
    const int texts[2] = {IDS_PROT_QUALIFYING, IDS_PROT_GUIDE};
    // The line is drawn where the times cross the limit, not at every slower row. With a limit of
    // 6000, a row of 6100 after one of 5900 gets it, and the next row of 6200 does not, because
    // 6100 was already over. A first row beyond the limit gets it too. If one row crosses both
    // limits, the qualifying line comes before the guide line.
    for (int i = 0; i < 2; ++i)
        if (limits[i] > 0 && r.ProTime > limits[i] &&
            (run.previousTime < 0 || run.previousTime <= limits[i]))
            separator(listText(texts[i]), "");
    // Points run the other way: with 500 required, a row of 490 after one of 510 gets the line. A
    // time exactly on a limit, or points exactly as required, still counts as met.
    if (run.requiredPoints > 0 && r.ProPoint < run.requiredPoints &&
        (run.previousPoints < 0 || run.previousPoints >= run.requiredPoints)) {
        const std::string value = std::to_string(run.requiredPoints);
        // Without a points column the number would have no cell to stand in, so it joins the label
        // in the time column.
        if (run.cells.at[PC_POINTS].cell.width > 0)
            separator(listText(IDS_PROT_REQUIRED_POINTS), value);
        else
            separator(listText(IDS_PROT_REQUIRED_POINTS) + " " + value, "");
    }
    run.previousTime = r.ProTime;
    run.previousPoints = r.ProPoint;
}

// The heading of a result type; 0 for none.
int typeHeading(int32_t type)
{
    // Type 0 and negative values give 0, which drawTypeHeading takes as no heading. Types from 7
    // on share one text.
    switch (type) {
    case 1: return IDS_PROT_NOT_STARTED;
    case 2: return IDS_PROT_DISQUALIFIED;
    case 3:
    case 6: return IDS_PROT_WITHDRAWN;
    case 4: return IDS_PROT_GAVE_UP;
    case 5: return IDS_PROT_OUT_OF_COMPETITION;
    default: return type >= 7 ? IDS_PROT_NOT_ADVERTISED : 0;
    }
}

// Result types (ProType) as the protocol rows carry them; types from
// kTypeFirstUnadvertised on are results outside the advertised scoring.
enum : int32_t {
    kTypeValid = 0,
    kTypeNotStarted = 1,
    kTypeWithdrawn = 3,
    kTypeWithdrawnBySeeding = 6,
    kTypeFirstUnadvertised = 7,
};
// The heading group of every result type from kTypeFirstUnadvertised on.
constexpr int32_t kUnadvertisedGroup = 99;
// The gender code (WkvwGes) of a mixed event.
constexpr int kMixedEvent = 9;
// DMS J: its lists show no birth years.
constexpr int32_t kCompetitionDmsJ = 2;
// Text formats of recordtexts.h: a person's age text, a club's name with
// its nation outside Germany.
constexpr int kPersonAgeText = 16;
constexpr int kClubNameWithNation = 21;
// A relay's year field above this is a birth year, which its line does not
// show (an age it does).
constexpr int16_t kYearNotAge = 1000;
// The title line of the winner: the age group's title for women or men.
constexpr int kTitleOfWomen = 2;
constexpr int kTitleOfMen = 3;
// Reaction times are shown below 10 seconds (in 1/10000 s).
constexpr int32_t kReactionShownBelow = 100000;
// EnM marks: the proof held, and held but struck through.
constexpr int32_t kEnmHeld = 1;
constexpr int32_t kEnmStruck = 2;
// The splits' status shows only in meets from this session year on.
constexpr int32_t kSplitStatusFromYear = 2004;

// The heading of the row's scoring group when it begins.
void drawScoringGroupHeading(Run& run, const EventProtocolRow& r)
{
    // Must run before drawAgeGroupHeading, which relies on the values reset below.
    if (r.ProGroup <= 0 || r.ProGroup == run.lastScoringGroup)
        return;
    ListContext& ctx = run.ctx;
    char name[kResTextSize] = "";
    if (qryScoringGroupName(&run.scoringGroups, r.ProGroup, 1, name, sizeof name) > 0 && name[0]) {
        ctx.currentY += run.line() / 2;
        drawCell(run, PC_HEADING, ctx.currentY, name);
        ctx.currentY += run.cells[PC_HEADING].height + run.line() / 4;
        run.lastScoringGroup = r.ProGroup;
        // -1 matches no age group, so the same age group gets its heading again under the new
        // scoring group. The type heading starts afresh for the same reason.
        run.lastAgeGroup = -1;
        run.lastTypeGroup = 0;
    }
}

// The heading of the row's age group when it begins, and the age group's
// qualifying values for the separators.
void drawAgeGroupHeading(Run& run, const EventProtocolRow& r, const char* blockKey)
{
    // Rows without an age group print no heading and keep the limits that are already set.
    if (r.ProIdxAk <= 0 || r.ProIdxAk == run.lastAgeGroup)
        return;
    ListContext& ctx = run.ctx;
    const int32_t quarter = run.line() / 4;
    char name[kResTextSize] = "";
    qryAgeGroupName(r.ProIdxAk, 0, name, sizeof name);
    std::string text = name;
    bool qualifyingAdded = false;
    if (run.options.requiredTimes) {
        char q[kResTextSize] = "";
        if (qryQualifyingTimesText(blockKey, r.ProIdxAk, q, sizeof q) > 0) {
            text += q;
            qualifyingAdded = true;
        }
    }
    // With a single scoring and no qualifying text nothing is drawn here, but the values below are
    // still taken over, so the separators work without a heading. printBlock then adds its own
    // half line under the event title.
    if (run.scoringCount > 1 || qualifyingAdded) {
        ctx.currentY += quarter;
        drawCell(run, PC_HEADING, ctx.currentY, text);
        ctx.currentY += run.cells[PC_HEADING].height;
        // Other types skip this space because drawTypeHeading puts a quarter line above its own
        // heading.
        if (r.ProType == kTypeValid)
            ctx.currentY += quarter;
    }
    run.lastTypeGroup = 0;
    run.lastAgeGroup = r.ProIdxAk;
    const BlockScoring* scoring = scoringOf(run, r.ProIdxAk);
    // A missing scoring and a negative value both become 0, which qualifyingSeparators reads as no
    // limit. The previous values are cleared too, since times of two age groups must not be
    // compared with each other.
    run.qualifyingTime = scoring ? std::max(scoring->qualifying, 0) : 0;
    run.guideTime = scoring ? std::max(scoring->guide, 0) : 0;
    run.requiredPoints = scoring ? std::max(scoring->requiredPoints, 0) : 0;
    run.previousTime = -1;
    run.previousPoints = -1;
}

// The heading of the row's result type when it begins; every result
// outside the advertised scoring (a swum time among them) stands under one
// heading.
void drawTypeHeading(Run& run, const EventProtocolRow& r)
{
    // Types 8 and 11, for example, both become group 99, so moving from one to the other prints no
    // second heading.
    const int32_t group = r.ProType >= kTypeFirstUnadvertised ? kUnadvertisedGroup : r.ProType;
    if (r.ProType == kTypeValid || group == run.lastTypeGroup)
        return;
    ListContext& ctx = run.ctx;
    const int32_t quarter = run.line() / 4;
    const int id = typeHeading(r.ProType);
    if (id != 0) {
        ctx.currentY += quarter;
        // The unadvertised heading starts at the left margin like an age group's; the others start
        // at the name column.
        const int kind = r.ProType >= kTypeFirstUnadvertised ? PC_HEADING : PC_TYPE_HEADING;
        drawCell(run, kind, ctx.currentY, listText(id));
        ctx.currentY += run.cells[kind].height + quarter;
    }
    run.lastTypeGroup = group;
}

// The room between rows: each final stands apart, and in mixed events a
// blank line parts the genders.
void spaceApart(Run& run, const EventRow& blockEvent, const EventProtocolRow& r)
{
    // lastHeat only rises within a block, so a lower heat number adds no gap. lastGender is 0 at
    // the start of a block, which keeps a blank line from appearing above its first row.
    ListContext& ctx = run.ctx;
    if (blockEvent.roundType == EVL_ROUND_FINAL && r.ProType == kTypeValid &&
        r.ProHeat > run.lastHeat) {
        ctx.currentY += run.line() / 2;
        run.lastHeat = r.ProHeat;
    }
    if (blockEvent.genderCode == kMixedEvent) {
        if (run.lastGender != 0 && r.gender != run.lastGender)
            ctx.currentY += run.line();
    }
    run.lastGender = r.gender;
}

// The place of a valid result, and above the winner the age group's title
// when the list shows titles: whether the title took a line.
bool drawPlace(Run& run, const EventProtocolRow& r)
{
    // Returns false without drawing for unplaced rows, and the caller then continues on the same
    // line.
    if (r.ProType != kTypeValid || r.ProPlace <= 0)
        return false;
    ListContext& ctx = run.ctx;
    char buffer[kResTextSize];
    std::snprintf(buffer, sizeof buffer, "%4ld.", static_cast<long>(r.ProPlace));
    drawCell(run, PC_PLACE, ctx.currentY, buffer);
    char gender = 0;
    // The title is chosen by the gender of the person entry, not by that of the event. When the
    // gender is neither W nor M, or the title text is empty, the winner prints like the other
    // rows.
    if (r.ProPlace == 1 && run.options.scoringTitles &&
        personClubYearGender(r.ProIdxPer, 0, nullptr, nullptr, &gender) &&
        (gender == 'W' || gender == 'M')) {
        char title[kResTextSize] = "";
        if (qryAgeGroupName(r.ProIdxAk, gender == 'W' ? kTitleOfWomen : kTitleOfMen, title,
                            sizeof title) > 0 &&
            title[0]) {
            // The title shares its line with the place just drawn, and currentY moves on by one
            // line. The winner's name therefore stands below the place, and the caller has to read
            // currentY after this call.
            drawCell(run, PC_TYPE_HEADING, ctx.currentY, listText(IDS_PROT_CHAMPION_AND) + title);
            ctx.currentY += run.line();
            return true;
        }
    }
    return false;
}

// Name, year, sport class and club of the row at y.
void drawPersonCells(Run& run, const EventRow& blockEvent, const EventProtocolRow& r, int32_t y)
{
    char buffer[kResTextSize];
    personText(r.ProIdxPer, run.nameForm, buffer, sizeof buffer);
    drawCell(run, PC_NAME, y, buffer);
    // The year cell stays empty in DMS J, for a year of 0, and for a relay whose year field is a
    // birth year: 1987 is dropped, while an age of 120 is shown.
    if (appState.competitionType != kCompetitionDmsJ) {
        int16_t year = 0;
        personClubYearGender(r.ProIdxPer, 0, nullptr, &year, nullptr);
        if (blockEvent.relayLegs > 1 && year > kYearNotAge)
            year = 0;
        if (year > 0) {
            personText(r.ProIdxPer, kPersonAgeText, buffer, sizeof buffer);
            drawCell(run, PC_YEAR, y, buffer);
        }
    }
    // The width test spares the lookup when the list has no sport-class column.
    if (run.cells.at[PC_SPORT_CLASS].cell.width > 0) {
        char sportClass[32] = "";
        personSportClassText(r.ProIdxPer, blockEvent.strokeLetter, 0, sportClass,
                             sizeof sportClass);
        if (sportClass[0])
            drawCell(run, PC_SPORT_CLASS, y, std::string(sportClass) + " ");
    }
    clubText(r.ProIdxVer, kClubNameWithNation, buffer, sizeof buffer);
    drawCell(run, PC_CLUB, y, buffer);
}

// The EnM mark of the row at y; a struck one has four thin lines across it.
void drawEnmMark(Run& run, const EventProtocolRow& r, int32_t y)
{
    // Values other than held and struck draw nothing.
    if (run.cells.at[PC_ENM].cell.width <= 0 || (r.ProENM != kEnmHeld && r.ProENM != kEnmStruck))
        return;
    drawCell(run, PC_ENM, y, "EnM");
    if (r.ProENM != kEnmStruck)
        return;
    const ListCell& c = run.cells[PC_ENM];
    const int32_t h = c.height;
    const int32_t centre = y + h / 2;
    // The offsets lie symmetrically about the middle of the row: with a height of 20 they are -6,
    // -2, 2 and 6. Integer division truncates towards zero on both sides, so the pattern stays
    // even for other heights.
    const int32_t offsets[4] = {-3 * h / 10, -h / 10, h / 10, 3 * h / 10};
    for (int32_t o : offsets)
        pageLine(run.ctx, c.left + 2 * h / 10, c.left + c.width, centre + o, centre + o, 1);
}

// Time, reaction time, ZE, points and the EnM mark of the row at y.
void drawResultCells(Run& run, int32_t blockIndex, const EventRow& blockEvent,
                     const EventProtocolRow& r, int32_t y)
{
    drawCell(run, PC_TIME, y, timeText(run, blockEvent, evlIsSwimEvent(blockIndex) != 0, r));
    if (run.cells.at[PC_REACTION].cell.width > 0 && r.ProRT > 0 && r.ProRT < kReactionShownBelow) {
        char buffer[kResTextSize];
        // The value is cut, not rounded: 6789 prints as (0,67) and 12345 as (1,23). The upper
        // bound keeps the seconds to the one digit that the column's sample allows for.
        std::snprintf(buffer, sizeof buffer, "(%ld,%02ld)", static_cast<long>(r.ProRT / 10000),
                      static_cast<long>(r.ProRT % 10000 / 100));
        drawCell(run, PC_REACTION, y, buffer);
    }
    if (run.cells.at[PC_ZE].cell.width > 0 && r.ProZE > 0)
        drawCell(run, PC_ZE, y, "ZE");
    // Points, Rudolph points and team points need no width test here, as drawCell ignores columns
    // that are absent; a value of 0 or less leaves the cell blank.
    if (r.ProPoint > 0)
        drawCell(run, PC_POINTS, y, std::to_string(r.ProPoint));
    if (r.ProRudoPkt > 0)
        drawCell(run, PC_RUDOLPH, y, std::to_string(r.ProRudoPkt));
    if (r.ProMsPoint > 0)
        drawCell(run, PC_TEAM_POINTS, y, std::to_string(r.ProMsPoint));
    drawEnmMark(run, r, y);
}

// The split times and relay members under the row, and its disqualification
// remark.
void drawMembers(Run& run, const EventRow& event, const EventRow& blockEvent,
                 const EventProtocolRow& r)
{
    ListContext& ctx = run.ctx;
    // A swimmer who did not start has nothing to list unless a time is stored, and withdrawn
    // entries are skipped in both forms. Disqualified and retired results keep their splits.
    const bool skipSplits =
        (r.ProType == kTypeNotStarted && (r.ProTime == 0 || r.ProTime == kSwimTimeNone)) ||
        r.ProType == kTypeWithdrawn || r.ProType == kTypeWithdrawnBySeeding;
    if (run.splits.handle && !skipSplits &&
        (blockEvent.splitCount > 0 || blockEvent.relayLegs > 1)) {
        pageSelectFont(ctx, kFontSplits);
        // The members are laid out with the cells of the result line above, so names and times
        // line up with it, while the line step is that of the splits font.
        ListMemberGeometry geometry;
        geometry.split = run.cells[PC_SPLIT];
        geometry.difference = run.cells[PC_SPLIT_DIFF];
        geometry.name = run.cells[PC_NAME];
        geometry.year = run.cells[PC_MEMBER_YEAR];
        geometry.time = run.cells[PC_TIME];
        geometry.lineStep = run.cells[PC_SPLIT].height;
        geometry.rowHeight = run.line();
        // The year comes from the event being printed, whereas the split count and the legs come
        // from the block's event. For a correction these are two different events.
        const int32_t sessionYear = event.sessionYear;
        ctx.currentY +=
            listResultMembers(ctx,
                              {.y = ctx.currentY,
                               .resultId = r.ProIdxRes,
                               .status = sessionYear >= kSplitStatusFromYear ? r.ProType : 0,
                               .splitCount = blockEvent.splitCount,
                               .legs = blockEvent.relayLegs,
                               .lines = run.splitLines,
                               .splitsPerLine = run.splitColumns,
                               .splits = &run.splits,
                               .nameForm = run.nameForm,
                               .age = r.ProAge,
                               .membersWithTimes = r.ProDqSt},
                              geometry, blockEvent);
    }
    // Independent of the test above, so a result without split lines still gets its remark. The
    // call returns the height it used, worked out by the same code that runBlock measured it with.
    if (r.ProBemDq > 0)
        ctx.currentY +=
            listDqRemark(ctx, 1, ctx.currentY, r.ProIdxRes, r.ProBemDq, run.cells[PC_REMARK]);
}

// One result with club and person. Contents: the headings that begin with
// it; the room before it; its separators; its place; its line; its members
// and remark.
void drawResult(Run& run, const EventRow& event, int32_t blockIndex, const EventRow& blockEvent,
                const ProtocolPrintRow& pr)
{
    // The order matters: the age group heading sets the limits that the separators compare with,
    // and the separators and the winner's title both move currentY before the row's y is fixed.
    ListContext& ctx = run.ctx;
    const EventProtocolRow& r = pr.row;
    drawScoringGroupHeading(run, r);
    drawAgeGroupHeading(run, r, blockEvent.key);
    drawTypeHeading(run, r);
    spaceApart(run, blockEvent, r);
    // The ceremony list holds just the top places and leaves out the qualifying lines.
    if (!run.ceremony)
        qualifyingSeparators(run, r);
    const bool titleLine = drawPlace(run, r);
    const int32_t y = ctx.currentY;
    drawPersonCells(run, blockEvent, r, y);
    drawResultCells(run, blockIndex, blockEvent, r, y);
    // Set from y so that the row takes exactly one line, whatever the cells did to currentY. The
    // members and the remark follow from there.
    ctx.currentY = y + run.line();
    run.headingNeeded = false;
    drawMembers(run, event, blockEvent, r);
    // drawMembers may leave the splits font or the remark's font selected; the next row expects
    // the content font.
    pageSelectFont(ctx, kFontContent);
    if (titleLine)
        ctx.currentY += run.line() / 4;
}

// Prepares the title block (records and limit times) under an event heading: its height.
int32_t prepareTitleBlock(Run& run, int32_t eventIndex)
{
    // With neither option on, run.times stays empty and the height 0, and printBlock then skips
    // drawing the block.
    if (!run.options.requiredTimes && !run.options.records)
        return 0;
    return listEventTimesPrepare(run.ctx,
                                 {.eventIndex = eventIndex,
                                  .limitTimes = run.options.requiredTimes != 0,
                                  .records = run.options.records ? &run.records : nullptr,
                                  .font = kFontContent},
                                 &run.times);
}

// The row loop of one block.
void printBlock(Run& run, const EventRow& event, int32_t blockIndex, const EventRow& blockEvent,
                const std::vector<ProtocolPrintRow>& rows, bool correction, bool opensEvent,
                bool tableFound, int32_t eventIndexInList)
{
    ListContext& ctx = run.ctx;
    const int32_t line = run.line();
    const int32_t n = static_cast<int32_t>(rows.size());
    // An empty list still makes one pass with pr null, so that the event gets its heading and a
    // line saying that there is nothing to show.
    for (int32_t pos = 0; pos < std::max<int32_t>(n, 1); ++pos) {
        const ProtocolPrintRow* pr = n > 0 ? &rows[static_cast<size_t>(pos)] : nullptr;
        // A new age group needs room for 6 lines, a new scoring group for 10, so that a heading
        // does not stand alone at the foot of a page. The first row of a block normally counts as
        // new because runBlock clears the last values.
        if (pr &&
            (pr->row.ProIdxAk != run.lastAgeGroup || pr->row.ProGroup != run.lastScoringGroup)) {
            if (ctx.currentY + 6 * line > ctx.printBottom)
                ctx.pageBreakPending = 1;
            if (pr->row.ProGroup != run.lastScoringGroup &&
                ctx.currentY + 10 * line > ctx.printBottom)
                ctx.pageBreakPending = 1;
        }
        // The room a row needs, taking the full number of split lines for the block. With a line
        // of 20, 2 split lines of 15 and no remark this is 20 + 30 + 4 = 54 below currentY.
        const int32_t rowEnd = ctx.currentY + line + run.splitLines * run.cells[PC_SPLIT].height +
                               4 + (pr ? pr->remarkHeight : 0);
        // The last row moves to the next page together with the footer, so that the footer does
        // not stand there without results. A footer with remarks is excepted, because its text can
        // run over several pages.
        if (pr && pos == n - 1 && run.withFooter && !run.footerRemarks &&
            rowEnd + run.footerHeight > ctx.printBottom)
            ctx.pageBreakPending = 1;
        if (rowEnd > ctx.printBottom)
            ctx.pageBreakPending = 1;
        if (ctx.pageBreakPending)
            breakPage(run);
        // Recorded once, at the first row of the first chosen event, after a pending break has
        // been made so that the number is the right one. In the protocol a standard title page
        // shifts it by one.
        if (eventIndexInList == run.firstChosen && ctx.startPage == kListNoStartPage)
            ctx.startPage = ctx.pageNumber + (run.ceremony ? 0 : run.options.standardTitlePage);
        if (run.sessionDataPending) {
            run.sessionDataPending = false;
            if (g_frontMatter.sessionData) {
                // The callback returns the y below what it printed, and the event heading
                // continues from there.
                ctx.currentY = g_frontMatter.sessionData(ctx, run.options.eventOrderInSession, 0);
                pageSelectFont(ctx, kFontContent);
            }
        }
        // Event heading.
        const bool groupChanged =
            pr && pr->row.ProGroup != run.lastScoringGroup && pr->row.ProGroup > 0;
        // The title appears on a new page, at the start of an event and before a new scoring
        // group. Further correction blocks of the same event go without it, as opensEvent is false
        // for them.
        if (run.headingNeeded || (pos == 0 && opensEvent) || groupChanged) {
            // On a fresh page headingNeeded is set and the title starts right at the top;
            // elsewhere it is set off from the rows above.
            if (!run.headingNeeded)
                ctx.currentY += run.headingLine();
            std::string text = correction ? listText(IDS_PROT_CORRECTION) : "";
            char title[kResTextSize] = "";
            evlEventText(blockIndex, 4, title, sizeof title);
            strTrim(title);
            text += title;
            ctx.currentY += listDrawCell(ctx, run.cells[PC_TITLE], ctx.currentY, text.c_str(), -1);
            pageSelectFont(ctx, kFontContent);
            // Records and limit times stand under the first heading only; titles repeated on later
            // pages come without them.
            if (!run.titleDrawn) {
                run.titleDrawn = true;
                if (run.titleHeight > 0)
                    listEventTimesDraw(ctx, run.times);
                pageSelectFont(ctx, kFontContent);
            }
            // The text tells two cases apart: the event's table exists but has no matching rows,
            // or there is no table at all.
            if (!pr) {
                ctx.currentY += run.contentLine();
                const std::string none =
                    listText(tableFound ? IDS_PROT_NO_ENTRIES : IDS_EVENT_NO_RESULTS);
                pageTextOut(ctx, ctx.printLeft, ctx.currentY, 0, none.c_str());
                ctx.currentY += run.contentLine();
            }
            // Makes drawAgeGroupHeading run again, so the age group is also named under a repeated
            // event title. Its limits are read anew at the same time.
            run.lastAgeGroup = 0;
            // Stands in for the age group heading where none is due, so that the first result does
            // not stick to the title.
            if (pr && (pr->row.ProIdxAk <= 0 || run.scoringCount <= 1))
                ctx.currentY += line / 2;
            run.headingNeeded = false;
        }
        // Rows without a club or a person are passed over without output. runBlock uses the same
        // condition when it measures the remarks.
        if (pr && pr->row.ProIdxVer > 0 && pr->row.ProIdxPer > 0)
            drawResult(run, event, blockIndex, blockEvent, *pr);
    }
}

// The scorings of the block's event (w<key>w) in record order.
void readScorings(Run& run, const char* key)
{
    // A missing table leaves the count at 0, which drawAgeGroupHeading treats like a single
    // scoring. Record numbers start at 1.
    run.scorings.clear();
    run.scoringCount = 0;
    DbSlotGuard s(TBL_WW, DB_OPEN_ONLY, 0, key);
    if (s < 0)
        return;
    run.scoringCount = dbRecordCount(s);
    for (int32_t n = 1; n <= run.scoringCount; ++n)
        run.scorings.push_back({dbGetNumber(s, n, WER_AK), dbGetNumber(s, n, WER_PFLICHT),
                                dbGetNumber(s, n, WER_RICHT), dbGetNumber(s, n, WER_ENM)});
}

// One block: the rows of blockEvent (e's own, or a correction's).
void runBlock(Run& run, EventRow* rows, int32_t eIndex, int32_t blockIndex, bool correction,
              bool opensEvent, int32_t ageGroup)
{
    // The steps build on each other: rows, scorings and records first, then the columns, whose
    // cells give the line height for the remarks and splits, then the page-break test, and last
    // the printing. For a correction, e is the event that brings it and b the earlier event it
    // belongs to; otherwise they are the same row.
    ListContext& ctx = run.ctx;
    const EventRow& e = rows[eIndex];
    EventRow& b = rows[blockIndex];
    b.teamPoints = meetValue(MS_TEAM_EVERY_EVENT) != 0 ? 1 : 0;
    int found = 0;
    // The ceremony list takes places 1 to 3; 0 means no limit on places.
    std::vector<ProtocolPrintRow> list =
        listLoadProtocolRows(b.key, run.ceremony ? 3 : 0, run.association, ageGroup, &found);
    // A correction that matches no rows leaves no trace, while the event's own block goes on to
    // print its heading and the empty notice.
    if (correction && list.empty())
        return;
    readScorings(run, b.key);
    freeRecords(run);
    run.records = recCollectForEvent(blockIndex, false);
    // Skipped for the second and later corrections of one event, so its title block is not
    // prepared and drawn again.
    if (opensEvent) {
        run.titleDrawn = false;
        run.times = ListEventTimes{};
        run.titleHeight = prepareTitleBlock(run, blockIndex);
    }

    ProtocolColumnFlags flags;
    // The year's form and the ZE column follow the printed event e; the columns for points, marks
    // and classes follow the block's event b. The mode 2 tests match those that listBuildProtocol
    // passes to personSetAgeMode, so the column is as wide as the text needs.
    flags.ageGroupWithYear = run.options.ageGroupWithYear || e.modeWB == 2;
    flags.genderPrefix = e.genderLetter == 'X' && e.modeWB == 2;
    flags.sportClasses = b.modeWB == 21 || run.sportClassesAlways;
    flags.points = b.doLen;
    flags.rudolph = b.rudolph;
    flags.teamPoints = b.teamPoints;
    flags.enm = b.doEnm;
    // Years 1 to 2003 show the column; a year of 0 counts as unknown and does not.
    flags.ze = e.sessionYear > 0 && e.sessionYear < 2004;
    flags.reaction = meetValue(MS_REACTION_TIMES) != 0;
    flags.longTime = appState.openWater != 0;
    // Has to come before line(), the remark heights and the split columns below, which all read
    // these cells.
    listProtocolColumns(ctx, flags, &run.cells);
    const int32_t line = run.line();

    // Measured in advance so that printBlock knows before drawing whether row and remark fit. The
    // allowance is one and a half lines on top of the text; a remark without text adds nothing.
    for (ProtocolPrintRow& pr : list)
        if (pr.row.ProIdxVer > 0 && pr.row.ProIdxPer > 0 && pr.row.ProBemDq > 0) {
            const int32_t h =
                listDqRemark(ctx, 0, 0, pr.row.ProIdxRes, pr.row.ProBemDq, run.cells[PC_REMARK]);
            pr.remarkHeight = h > 0 ? h + line * 3 / 2 : 0;
        }

    arrFree(&run.splits);
    run.splitLines = 0;
    run.splitColumns = 0;
    // Ceremony lists load the splits for relays only, where they bring in the team members.
    if (!list.empty() && (!run.ceremony || b.relayLegs > 1)) {
        run.splits = qryEventSplitTimes(blockIndex, 0);
        if (b.relayLegs > 1) {
            // Counts one more than the splits and shares them among the legs, two to a line. With
            // 4 legs and 15 splits, s is 4 and each leg needs 2 lines, 8 in all; with 7 splits s
            // is 2, giving 4 lines. When s is 0, each member still takes one line.
            const int32_t s = (b.splitCount + 1) / b.relayLegs;
            run.splitLines = s == 0 ? b.relayLegs : b.relayLegs * ((s + 1) / 2);
        } else if (b.splitCount > 0) {
            const int32_t unit = run.cells[PC_SPLIT].width + run.cells[PC_SPLIT_DIFF].width;
            // As many pairs of split and difference as fit between the name and the time column,
            // but no more than there are entries. The result ends up as 1, 2 or 4: three is
            // lowered to two, and anything above four to four.
            int32_t k = unit > 0 ? (run.cells[PC_TIME].left - run.cells[PC_NAME].left) / unit : 1;
            k = std::min<int32_t>(k, b.splitCount + 1);
            if (k == 3)
                k = 2;
            if (k > 4)
                k = 4;
            k = std::max<int32_t>(k, 1);
            run.splitColumns = k;
            // Rounds splitCount + 1 entries up to full lines: 7 splits in 4 columns give (7 + 4) /
            // 4 = 2 lines.
            run.splitLines = (b.splitCount + k) / k;
        }
    }

    // The title block counts only while it has not been drawn yet.
    const int32_t allowance = 2 * run.headingLine() + (run.titleDrawn ? 0 : run.titleHeight);
    const int32_t height = ctx.printBottom - ctx.printTop;
    // A block starts on a new page unless its heading and three rows with splits still fit. A list
    // of more than three rows also moves when the page is over four fifths full: from 100 to 1100,
    // that is below 900.
    if (run.options.eventPerPage ||
        ctx.currentY + allowance + 3 * (2 * line + run.splitLines * run.cells[PC_SPLIT].height) >
            ctx.printBottom ||
        (list.size() > 3 && ctx.currentY > ctx.printTop + height * 4 / 5))
        ctx.pageBreakPending = 1;

    // The printed event's year is used for a correction as well, although the rows belong to
    // another event.
    personSetReferenceYear(e.sessionYear);
    // The values of the previous block would otherwise hide headings, since an equal age group or
    // type counts as already printed.
    run.lastAgeGroup = 0;
    run.lastScoringGroup = 0;
    run.lastTypeGroup = 0;
    run.lastHeat = 1;
    run.lastGender = 0;
    run.qualifyingTime = run.guideTime = run.requiredPoints = 0;
    run.previousTime = run.previousPoints = -1;
    printBlock(run, e, blockIndex, b, list, correction, opensEvent, found != 0, eIndex);
}

// Marks the events of the run: the ceremony list keeps the choice, the
// protocol adds every earlier event of a chosen event's session.
void extendSelection(EventRow* rows, int32_t count)
{
    // The walk goes backwards so that a chosen event marks those before it. With events 5 to 8 in
    // one session and 7 chosen, 6 and 5 are added and 8 stays out. This also brings in the
    // session's first event, without which beginSession would not run.
    bool carry = false;
    int32_t session = 0;
    for (int32_t i = count - 1; i >= 0; --i) {
        // A change of session ends the marking, so earlier sessions stay untouched unless they
        // have a chosen event of their own.
        if (rows[i].session != session)
            carry = false;
        session = rows[i].session;
        if (rows[i].selected)
            carry = true;
        else if (carry)
            rows[i].selected = 1;
    }
}

} // namespace

// ---- cells -------------------------------------------------------------------------------

int listMeasureTemplate(ListContext& ctx, int kind, int32_t font, const ProtocolColumnFlags& flags,
                        ProtocolCell* cell)
{
    if (kind < 0 || kind >= kProtocolCellKinds || !cell)
        return 0;
    *cell = ProtocolCell{};
    cell->cell.font = font;
    cell->cell.format = cellRightAligned(kind) ? kCellRight : kCellLeft;
    if (kind == PC_REMARK)
        cell->cell.format = kCellWrap;
    // Set before the test for absent columns, so even those carry a usable height.
    cell->cell.height = listTextExtent(ctx, "8", font, 1) + 1;
    if (!cellPresent(kind, flags))
        return 1;
    const std::string text = cellTemplate(kind, flags);
    if (!text.empty()) {
        cell->cell.width = listTextWidth(ctx, font, text.c_str()) + 1;
        cell->chars = static_cast<int32_t>(text.size());
    }
    if (kind == PC_REMARK) {
        // The height stands for six lines, and listDqRemark divides it by six again to get the
        // height of one; the two numbers must change together.
        cell->lines = 6;
        cell->cell.height *= 6;
    }
    return 1;
}

int listProtocolColumns(ListContext& ctx, const ProtocolColumnFlags& flags, ProtocolCells* cells)
{
    // Measures every kind first, since the widths of the fixed columns decide how much is left for
    // the name and the club. Positions are kept twice: in page units and, for output by character,
    // as column and chars.
    for (int kind = 0; kind < kProtocolCellKinds; ++kind)
        listMeasureTemplate(ctx, kind, cellFont(kind), flags, &cells->at[kind]);
    ProtocolCell* c = cells->at;
    const int32_t g = listTextWidth(ctx, kFontContent, "i") + 1;
    const int32_t left = ctx.printLeft;
    const int32_t width = ctx.printRight - ctx.printLeft;
    static constexpr int kFixed[] = {PC_PLACE, PC_YEAR,   PC_SPORT_CLASS, PC_REACTION,    PC_TIME,
                                     PC_ZE,    PC_POINTS, PC_RUDOLPH,     PC_TEAM_POINTS, PC_ENM};
    int32_t fixedWidth = 0, fixedChars = 0;
    for (int kind : kFixed) {
        fixedWidth += c[kind].cell.width;
        fixedChars += c[kind].chars;
    }
    // What the fixed columns and the four gaps leave is halved between name and club. A width of
    // 1000 with gaps of 5 and fixed columns of 380 leaves 600, so 300 for each. Columns too wide
    // for the page give 0 instead of a negative width.
    const int32_t free = std::max<int32_t>(width - 4 * g - fixedWidth, 0);
    // The same share in characters: 76 plus the four single-character gaps make a line of 80. With
    // 36 fixed characters the name and the club get 20 each.
    const int32_t freeChars = std::max<int32_t>(76 - fixedChars, 0);
    const int32_t half = free / 2;

    c[PC_PLACE].cell.left = left;
    c[PC_PLACE].column = 0;
    const int32_t m = left + c[PC_PLACE].cell.width + g;
    const int32_t mColumn = c[PC_PLACE].chars + 1;
    c[PC_NAME].cell.left = m;
    c[PC_NAME].cell.width = half;
    c[PC_NAME].column = mColumn;
    c[PC_NAME].chars = freeChars / 2;
    // The chain goes on from the left edge of one cell to the next, so an absent year or class
    // column still leaves its gap, but no width.
    c[PC_YEAR].cell.left = m + half + g;
    c[PC_YEAR].column = mColumn + freeChars / 2 + 1;
    c[PC_SPORT_CLASS].cell.left = c[PC_YEAR].cell.left + c[PC_YEAR].cell.width + g;
    c[PC_SPORT_CLASS].column = c[PC_YEAR].column + c[PC_YEAR].chars + 1;
    c[PC_CLUB].cell.left = c[PC_SPORT_CLASS].cell.left + c[PC_SPORT_CLASS].cell.width + g;
    c[PC_CLUB].column = c[PC_SPORT_CLASS].column + c[PC_SPORT_CLASS].chars + 1;
    c[PC_CLUB].cell.width = half;
    c[PC_CLUB].chars = freeChars / 2;
    int32_t x = c[PC_CLUB].cell.left + half;
    int32_t column = c[PC_CLUB].column + freeChars / 2;
    // The order of this list is the order on the page. The cells follow without a gap, because the
    // samples after the time begin with a blank.
    static constexpr int kRight[] = {PC_TIME,    PC_REACTION,    PC_ZE, PC_POINTS,
                                     PC_RUDOLPH, PC_TEAM_POINTS, PC_ENM};
    for (int kind : kRight) {
        c[kind].cell.left = x;
        c[kind].column = column;
        x += c[kind].cell.width;
        column += c[kind].chars;
    }
    c[PC_TITLE].cell.left = left;
    c[PC_TITLE].cell.width = width;
    c[PC_TITLE].chars = 60;
    c[PC_HEADING].cell.left = left;
    c[PC_HEADING].cell.width = width;
    c[PC_HEADING].chars = 80;
    // Starts at the name column, which puts the headings of the types and the winner's title to
    // the right of the place.
    c[PC_TYPE_HEADING].cell.left = m;
    c[PC_TYPE_HEADING].cell.width = ctx.printRight - m;
    c[PC_TYPE_HEADING].column = mColumn;
    c[PC_TYPE_HEADING].chars = 80 - mColumn;
    c[PC_SPLIT].cell.left = m + g;
    c[PC_SPLIT_DIFF].cell.left = c[PC_SPLIT].cell.left + c[PC_SPLIT].cell.width + 1;
    c[PC_REMARK].cell.left = m + 2 * g;
    // Ends where the time column begins, so a wrapped remark does not run below the times. At
    // least 1, so the wrapping has a width above zero to work with.
    c[PC_REMARK].cell.width = std::max<int32_t>(c[PC_TIME].cell.left - (m + 2 * g), 1);
    c[PC_REMARK].column = mColumn + 1;
    // The cells of a result line share the name cell's height.
    const int32_t h = c[PC_NAME].cell.height;
    static constexpr int kLine[] = {PC_PLACE,       PC_CLUB,   PC_REACTION,   PC_TIME,
                                    PC_ZE,          PC_POINTS, PC_RUDOLPH,    PC_ENM,
                                    PC_TEAM_POINTS, PC_YEAR,   PC_SPORT_CLASS};
    for (int kind : kLine)
        c[kind].cell.height = h;
    return 1;
}

// ---- rows --------------------------------------------------------------------------------

std::vector<ProtocolPrintRow> listLoadProtocolRows(const char* eventKey, int32_t maxPlace,
                                                   int32_t association, int32_t ageGroup,
                                                   int* found)
{
    std::vector<ProtocolPrintRow> rows;
    if (found)
        *found = 0;
    // Opened just to learn whether the event's table exists, and closed before the query runs.
    // This is what lets the caller tell a missing table from an empty result.
    DbSlotGuard s(TBL_WP, DB_OPEN_ONLY, 0, eventKey);
    if (s < 0)
        return rows;
    s.close();
    if (found)
        *found = 1;
    HandleArray all = qryEventProtocol(eventKey, 0, 0);
    const auto* r = all.count > 0 ? arrLockAs<EventProtocolRow>(&all) : nullptr;
    for (int32_t i = 0; r && i < all.count; ++i) {
        // With a limit, rows without a place drop out too: 3 keeps the places 1, 2 and 3. A limit
        // of 0 keeps all rows.
        if (maxPlace > 0 && (r[i].ProPlace < 1 || r[i].ProPlace > maxPlace))
            continue;
        // Only values from 0 to 9998 filter; -1, which runBlock gets for an event's own block,
        // takes in all age groups.
        if (ageGroup >= 0 && ageGroup <= 9998 && r[i].ProIdxAk != ageGroup)
            continue;
        if (association > 0 && clubValue(r[i].ProIdxVer, 2) != association)
            continue;
        // The row is copied, so the list stays valid after the array is unlocked and freed below.
        // The remark height starts at 0 and is filled in by runBlock.
        rows.push_back(ProtocolPrintRow{r[i], 0});
    }
    if (r)
        arrUnlock(&all);
    arrFree(&all);
    return rows;
}

// ---- remark, text block, session footer --------------------------------------------------

int32_t listDqRemark(ListContext& ctx, int draw, int32_t y, [[maybe_unused]] int32_t resultId,
                     int32_t remarkId, const ListCell& cell)
{
    // A call with draw 0 runs the same steps and returns the same height, so a measured row
    // matches the drawn one. 0 means that there is nothing to print.
    if (remarkId <= 0)
        return 0;
    char text[300] = "";
    char time[16] = "";
    if (qryDqRemark(remarkId, text, sizeof text, time, sizeof time) <= 0)
        return 0;
    strTrim(text);
    std::string remark = text;
    // A time without any digit counts as not entered, and the wording around it is then left out
    // as well.
    if (std::strpbrk(time, "0123456789"))
        remark += listText(IDS_PROT_ANNOUNCED) + time + listText(IDS_PROT_CLOCK);
    if (remark.empty())
        return 0;
    // Word-wrapped lines in the cell's width.
    const int32_t lineHeight = std::max<int32_t>(cell.height / 6, 1);
    int32_t lines = 0;
    size_t at = 0;
    // Counts the lines to find the height; the drawing below hands over the whole text and leaves
    // the wrapping to pageDrawText.
    while (at < remark.size()) {
        size_t end = at;
        size_t lastBlank = std::string::npos;
        while (end < remark.size() && remark[end] != '\r' && remark[end] != '\n') {
            if (remark[end] == ' ')
                lastBlank = end;
            const std::string piece = remark.substr(at, end - at + 1);
            // A line ends at its last blank, or inside the word when it has none. Because end must
            // be past at, at least one character is taken per line, so the loop also ends for a
            // cell narrower than a letter.
            if (listTextWidth(ctx, cell.font, piece.c_str()) > cell.width && end > at) {
                if (lastBlank != std::string::npos && lastBlank > at)
                    end = lastBlank;
                break;
            }
            ++end;
        }
        ++lines;
        at = end;
        // Skips blanks and line breaks together, so empty lines within a remark are not counted.
        while (at < remark.size() &&
               (remark[at] == ' ' || remark[at] == '\r' || remark[at] == '\n'))
            ++at;
    }
    const int32_t height = std::max(lines, 1) * lineHeight;
    if (draw) {
        pageSelectFont(ctx, cell.font);
        pageDrawText(ctx, cell.left, y, cell.left + cell.width, y + height, kCellWrap, 0,
                     remark.c_str());
    }
    return height;
}

int32_t listJustifiedText(ListContext& ctx, const char* text, int32_t length)
{
    // The return value depends on the output: for pages it is the new currentY, for HTML 1 with
    // currentY left unchanged. A negative length means that the text is terminated by a zero.
    if (!text)
        return ctx.currentY;
    if (length < 0)
        length = static_cast<int32_t>(std::strlen(text));
    if (ctx.outputMode == LOM_HTML) {
        std::string out = "<P ALIGN=JUSTIFY>";
        int32_t column = 0;
        bool skipLeading = false;
        for (int32_t i = 0; i < length; ++i) {
            const char ch = text[i];
            // Blanks at the start of a line are dropped after a line break in the text, but not
            // after a break inserted at column 65.
            if (skipLeading && (ch == ' ' || ch == '\r'))
                continue;
            skipLeading = false;
            if (ch == '\r')
                continue;
            if (ch == '\n') {
                out += "<BR>";
                column = 0;
                skipLeading = true;
                continue;
            }
            // The first blank after more than 65 characters becomes a break, so words stay whole
            // and lines can run longer than that.
            if (ch == ' ' && column > 65) {
                out += "<BR>";
                column = 0;
                continue;
            }
            out += htmlEscape(&ch, 1);
            ++column;
        }
        out += "</P>";
        if (ctx.exportFile >= 0)
            listExportWrite(ctx, out.data(), static_cast<int32_t>(out.size()));
        return 1;
    }
    if (ctx.outputMode == LOM_TEXT)
        return ctx.currentY;
    const int32_t font = kFontContent;
    const int32_t lh = listLineHeight(ctx, font);
    const int32_t width = ctx.printRight - ctx.printLeft;
    // The lines first.
    std::vector<std::string> lines;
    int32_t at = 0;
    while (at < length && lines.size() < 10000) {
        // Each output line starts at a non-blank character. A line feed is not skipped here, so an
        // empty line in the text stays an empty line on the page.
        while (at < length && (text[at] == ' ' || text[at] == '\r'))
            ++at;
        if (at >= length)
            break;
        int32_t end = at;
        int32_t lastBlank = -1;
        std::string piece;
        while (end < length && text[end] != '\n') {
            if (text[end] == '\r') {
                ++end;
                continue;
            }
            if (text[end] == ' ')
                lastBlank = end;
            piece += text[end];
            if (listTextWidth(ctx, font, piece.c_str()) > width && end > at) {
                if (lastBlank > at) {
                    // Takes back everything from the last blank on. For "ab cd" overflowing at the
                    // d, piece has 5 characters, end is 4 and lastBlank 2, so 5 - 2 - 1 = 2
                    // characters remain: "ab".
                    piece.resize(piece.size() - static_cast<size_t>(end - lastBlank) - 1);
                    end = lastBlank;
                } else {
                    // A word wider than the line is split: the character that no longer fits is
                    // removed here and, as end stays on it, opens the next line.
                    piece.pop_back();
                }
                break;
            }
            ++end;
        }
        lines.push_back(piece);
        // The line feed is stepped over; after a wrapped line at stays where the wrapping stopped.
        at = end < length && text[end] == '\n' ? end + 1 : end;
    }
    const int32_t count = static_cast<int32_t>(lines.size());
    for (int32_t i = 0; i < count; ++i) {
        // When measuring, nothing is drawn and no page is broken; currentY simply grows by one
        // line height per line.
        if (ctx.drawing && ctx.headerFlag) {
            const int32_t rest = ctx.printBottom - ctx.currentY;
            // The last three lines move on unless 14 lines fit. That keeps some text together with
            // the block of about ten lines that listSessionFooter prints below its remarks.
            if (rest < lh * 3 / 2 || (count - i <= 3 && rest < 14 * lh)) {
                ++ctx.pageNumber;
                ctx.currentY = listPageBreak(ctx) + lh;
            }
            pageSelectFont(ctx, font);
            pageTextOut(ctx, ctx.printLeft, ctx.currentY,
                        static_cast<int32_t>(lines[static_cast<size_t>(i)].size()),
                        lines[static_cast<size_t>(i)].c_str());
        }
        ctx.currentY += lh;
    }
    return ctx.currentY;
}

int32_t listSessionFooter(ListContext& ctx, int* hasRemarks)
{
    // Works in two modes. With headerFlag 0 it draws nothing, restores currentY and returns the
    // height needed; with headerFlag set it prints and returns the y below the footer. HTML and
    // text output return 1.
    if (hasRemarks)
        *hasRemarks = 0;
    if (ctx.outputMode == LOM_TEXT)
        return 1;
    char date[kQrySessionDateSize] = "";
    char times[3][kQrySessionTimeSize] = {};
    int32_t memoLength = 0;
    char* memo = nullptr;
    qrySessionDetails(-1, ctx.session, date, times[0], times[1], times[2], &memoLength, &memo);
    const bool drawing = ctx.headerFlag != 0;
    const int32_t content = listLineHeight(ctx, kFontContent);
    const int32_t heading = listLineHeight(ctx, kFontHeading);
    const int32_t startY = ctx.currentY;
    int32_t y0 = ctx.currentY + content / 2 + 2;
    ctx.currentY = y0;
    if (memo && memoLength > 0) {
        if (hasRemarks)
            *hasRemarks = 1;
        const std::string label = listText(IDS_PROT_REMARKS);
        if (ctx.outputMode == LOM_HTML) {
            if (drawing && ctx.exportFile >= 0) {
                const std::string html = "<hr>" + htmlEscape(label.data(), label.size()) + "<hr>";
                listExportWrite(ctx, html.data(), static_cast<int32_t>(html.size()));
            }
        } else if (drawing) {
            pageSelectFont(ctx, kFontHeading);
            pageTextOut(ctx, ctx.printLeft, y0, 0, label.c_str());
        }
        ctx.currentY = y0 + heading * 3 / 2;
        const int saved = ctx.drawing;
        // Switched off while measuring so that listJustifiedText only advances currentY, and put
        // back afterwards.
        ctx.drawing = drawing ? saved : 0;
        listJustifiedText(ctx, memo, memoLength);
        ctx.drawing = saved;
    }
    if (ctx.outputMode == LOM_HTML) {
        // The memo handed out by qrySessionDetails is released on each way out from here on, so a
        // new return needs the same call.
        strFree(memo);
        return 1;
    }
    const int32_t memoHeight = ctx.currentY - y0;
    if (!drawing) {
        strFree(memo);
        ctx.currentY = startY;
        // The 11 lines cover the half line above, a blank line, five lines of values, three lines
        // of room for signing and the line with the two labels, 10.5 in all, plus a few units for
        // the rule.
        return memoHeight + 11 * content;
    }
    // Venue, date and times.
    char town[kResTextSize] = "";
    int textLength = 0;
    int32_t value = 0;
    meetGetBase(-1, MB_POOL_TOWN, town, sizeof town, &textLength, &value, nullptr);
    const int labels[5] = {IDS_PROT_VENUE, IDS_PROT_DATE, IDS_PROT_START, IDS_PROT_END,
                           IDS_PROT_PROTOCOL_END};
    std::string values[5] = {town, date, times[0], times[1], times[2]};
    // The clock word is added only to times that are set, so an empty one leaves just its label.
    for (int i = 2; i < 5; ++i)
        if (!values[i].empty())
            values[i] += listText(IDS_PROT_CLOCK);
    pageSelectFont(ctx, kFontContent);
    // The labels are right-aligned in a column as wide as the longest of them, so all values begin
    // at the same x.
    int32_t labelWidth = 0;
    for (int id : labels)
        labelWidth = std::max(labelWidth, listTextWidth(ctx, kFontContent, listText(id).c_str()));
    labelWidth += 2;
    int32_t y = ctx.currentY + content;
    for (int i = 0; i < 5; ++i) {
        pageDrawText(ctx, ctx.printLeft, y, ctx.printLeft + labelWidth, y + content, kCellRight, 0,
                     listText(labels[i]).c_str());
        if (!values[i].empty())
            pageTextOut(ctx, ctx.printLeft + labelWidth, y, 0, values[i].c_str());
        y += content;
    }
    // Leaves room to sign above the rule; the recorder's label then stands at the left and the
    // referee's from the middle of the page.
    y += 3 * content;
    pageLine(ctx, ctx.printLeft, ctx.printRight, y, y, 1);
    y += 2;
    const int32_t digit = listCharWidth(ctx, kFontContent, 2);
    pageTextOut(ctx, ctx.printLeft + 2 * digit, y, 0, listText(IDS_PROT_RECORDER).c_str());
    pageTextOut(ctx, (ctx.printLeft + ctx.printRight) / 2, y, 0,
                listText(IDS_PROT_REFEREE).c_str());
    y += content;
    ctx.currentY = y;
    strFree(memo);
    return y;
}

// ---- the builder -------------------------------------------------------------------------

namespace {

using P = ProtocolOptions;
// The first number of an entry is its position in the stored array, so it must not change once
// options have been stored. Positions 3 and 4 have no entry. The third value is the default.
constexpr ListOptionEntry<ProtocolOptions> kOptionEntries[] = {
    {0, &P::firstPage, 1, "first page number"},
    {1, &P::selection, kSelectAll, "events: all, -n session n, n the n-th event"},
    {2, &P::finalsList, -1, "-1 from the dialog as in the start list; no protocol reads it"},
    {5, &P::titlePages, 0, "only the title pages"},
    {6, &P::standardTitlePage, 1, "box 3151: standard title page"},
    {7, &P::clubsByRegion, 1, "box 3152: club list by region"},
    {8, &P::eventOrderAtStart, 0, "box 3153: event order at the start"},
    {9, &P::eventOrderInSession, 1, "box 3154: event order in each session"},
    {10, &P::requiredTimes, 0, "box 3155: qualifying and guide times"},
    {11, &P::records, 0, "box 3156: records under the event title"},
    {12, &P::lastNameFirst, 1, "box 3157: surname, first name"},
    {13, &P::ageGroupWithYear, 0, "box 3158: age group after the year"},
    {14, &P::eventPerPage, 0, "box 3159: each event on a new page"},
    {15, &P::scoringTitles, 0, "box 3160: champion titles"},
    {16, &P::ceremony, 0, "the victory-ceremony list, never stored as 1"},
};
constexpr ListOptionTable<ProtocolOptions> kOptionTable{kOptionEntries};
// Stops the build when the table check fails, for instance after an entry has been added in the
// wrong place.
static_assert(listOptionTableInOrder(kOptionTable));

} // namespace

ProtocolOptions protocolOptionsFromStored(const int32_t* stored)
{
    return listOptionsFromStored(stored, kOptionTable);
}

void protocolOptionsToStored(const ProtocolOptions& options, int32_t* stored)
{
    listOptionsToStored(options, kOptionTable, stored);
}

ListOptionTable<ProtocolOptions> protocolOptionTable()
{
    return kOptionTable;
}

ProtocolOptions protocolOptionsDefaults()
{
    return listOptionsDefaults(kOptionTable);
}

namespace {

// Title kinds of the page header: the protocol, the victory-ceremony list.
constexpr int32_t kTitleProtocol = 5;
constexpr int32_t kTitleCeremony = 21;
// Age groups loaded with their texts, with the champions' titles too.
constexpr int kAgeGroupsWithTexts = 1;
constexpr int kAgeGroupsWithTitles = 2;
constexpr int kAgeGroupsFree = 0;
// Name forms of personText: surname first, first name first.
constexpr int kNameSurnameFirst = 1;
constexpr int kNameFirstNameFirst = 11;
// The scoring mode (WkvwWB) of masters events.
constexpr int kMastersMode = 2;
// Session flags of an event (EventRow::sessionFlags).
constexpr int kFirstOfSession = 1;
constexpr int kLastOfSession = 2;
// DMS: its lists never put each event on a page of its own.
constexpr int32_t kCompetitionDms = 1;

// The page state of the run's first page, measured without drawing.
void beginProtocolPages(ListContext& ctx, const ProtocolOptions& local, const EventRow* rows,
                        int32_t count)
{
    // Needs at least one event, since the last row is read below. headerFlag and drawing are both
    // off while listPageBreak runs, so it sets up the page without output; drawing is then put
    // back as it was.
    ctx.headerFlag = 0;
    const int saved = ctx.drawing;
    ctx.drawing = 0;
    listPageBreak(ctx);
    ctx.drawing = saved;
    ctx.headerFlag = 1;
    // Pages count from 1 within the run: a first page of 5 gives an offset of 4.
    ctx.pageOffset = local.firstPage - 1;
    // Set when the last event in the list lies beyond the first session.
    ctx.sessionFlag = rows[count - 1].session > 1;
    ctx.startPage = kListNoStartPage;
    ctx.pageNumber = 1;
    ctx.currentY = 0;
    ctx.pageBreakPending = 0;
    ctx.pageNumberMode = 1;
}

// The events chosen: the first of them, and for the victory-ceremony list
// its own pages (one chosen event: a page of its own); the protocol takes
// in the events that belong with the chosen ones.
void chooseEvents(Run& run, ProtocolOptions& local, EventRow* rows, int32_t count)
{
    // The first chosen event is found before extendSelection adds earlier ones, so the start page
    // later points to the event that was asked for.
    ListContext& ctx = run.ctx;
    int32_t selected = 0;
    for (int32_t i = 0; i < count; ++i)
        if (rows[i].selected) {
            if (selected == 0)
                run.firstChosen = i;
            ++selected;
        }
    // A negative selection names a session, not an event. As -1 matches no event index, printBlock
    // then records no start page.
    if (local.selection < 0)
        run.firstChosen = -1;

    run.ceremony = local.ceremony != 0;
    if (run.ceremony) {
        // Written to the shared options, so runBlock breaks the page for the one event.
        if (local.eventPerPage != 1 && selected == 1) {
            local.eventPerPage = 1;
            ctx.pageNumberMode = 2;
        }
        local.eventOrderAtStart = local.eventOrderInSession = local.titlePages = 0;
        ctx.titleKind = kTitleCeremony;
        // breakPage raises the number before it prints, so the 0 below makes the first ceremony
        // page number 1.
        ctx.pageBreakPending = 1;
        ctx.pageNumber = 0;
    } else {
        ctx.titleKind = kTitleProtocol;
        extendSelection(rows, count);
    }
}

// An event that opens its session: a new page, the session's data, and the
// session's front matter.
void beginSession(Run& run, const ProtocolOptions& local, int32_t e)
{
    // Page numbers start again with each session: 0 here becomes 1 at the pending break. The break
    // itself is left to printBlock unless the callback makes it.
    ListContext& ctx = run.ctx;
    run.sessionDataPending = true;
    ctx.pageBreakPending = 1;
    ctx.pageNumber = 0;
    ctx.headerFlag = 1;
    if (g_frontMatter.eventBlock) {
        // The event order at the start is asked for only with the first event of the meet,
        // although the callback runs for each session.
        const bool firstOfMeet = e == 0;
        g_frontMatter.eventBlock(ctx, local.standardTitlePage,
                                 firstOfMeet && local.eventOrderAtStart, 0, firstOfMeet, 1,
                                 local.clubsByRegion);
        pageSelectFont(ctx, kFontContent);
    }
}

// The height of the session's footer, measured without drawing, for the
// event that closes its session.
void measureSessionFooter(Run& run)
{
    ListContext& ctx = run.ctx;
    // headerFlag 0 is what makes listSessionFooter measure. It is set again at the end, as the
    // block that follows needs it for drawing.
    const int32_t y = ctx.currentY;
    ctx.headerFlag = 0;
    ctx.currentY = 0;
    run.footerHeight = listSessionFooter(ctx, &run.footerRemarks);
    ctx.currentY = y;
    ctx.headerFlag = 1;
    run.withFooter = true;
}

// The corrections that event e brings to earlier events, each earlier
// event's block once (outside the session left out).
void printCorrections(Run& run, const ProtocolOptions& local, EventRow* rows, int32_t e)
{
    // Called after the event's own block. Corrections to the same or a later event are passed over
    // by the index test below.
    HandleArray corrections = qryEventCorrections(rows[e].key);
    const auto* c = corrections.count > 0 ? arrLockAs<CorrectionRow>(&corrections) : nullptr;
    int32_t previous = -1;
    for (int32_t i = 0; c && i < corrections.count; ++i) {
        const int32_t index = c[i].eventIndex;
        if (index < 0 || index >= e)
            continue;
        // A selection of -2 prints session 2, so corrections to events of session 2 itself are
        // left out.
        if (local.selection < 0 && rows[index].session == -local.selection)
            continue;
        // A correction for the whole event becomes -1, which listLoadProtocolRows takes as all age
        // groups.
        const int32_t ageGroup = c[i].KorAk == kCorrectionWholeEvent ? -1 : c[i].KorAk;
        // The title is due when the index differs from the last one printed, so several age groups
        // of one event share a heading as long as their corrections follow each other.
        runBlock(run, rows, e, index, true, index != previous, ageGroup);
        previous = index;
    }
    if (c)
        arrUnlock(&corrections);
    arrFree(&corrections);
}

// The session's footer after its last event, on a new page where it does
// not fit.
void printSessionFooter(Run& run)
{
    ListContext& ctx = run.ctx;
    // Checked again here because the block, its corrections and the combined rankings have moved
    // currentY since the footer was measured.
    if (ctx.currentY + run.footerHeight > ctx.printBottom) {
        ++ctx.pageNumber;
        ctx.currentY = listPageBreak(ctx);
        pageSelectFont(ctx, kFontContent);
    }
    listSessionFooter(ctx, nullptr);
    // Nothing else may follow on the footer's page, so the next block starts a new one.
    ctx.pageBreakPending = 1;
    run.withFooter = false;
}

} // namespace

// Contents: the run's settings and first page; the events chosen; per
// chosen event its session's start, its block and corrections, its
// combined rankings and the session's footer.
int listBuildProtocol(ListContext& ctx, const void* options)
{
    const IniLookHold settingsOnce; // the meet settings looked at once for the list
    ProtocolOptions local;
    // Without stored options the member defaults of ProtocolOptions apply.
    if (options)
        local = protocolOptionsFromStored(static_cast<const int32_t*>(options));
    EventListBlock* block = nullptr;
    EventRow* rows = nullptr;
    int32_t count = 0;
    // Returns 0 before anything has been loaded, so this way out has nothing to release. From here
    // on the list stays locked until evlUnlock at the end.
    if (!evlLock(&block, &rows, &count))
        return 0;
    // run keeps references to ctx and local, so both must outlive it, and later changes to local
    // show in run.options.
    Run run{ctx, local, {}};
    run.association = iniOptionSwitch(INI_PROTOKOLL_LSV);
    appWaitCursor(1);
    run.sportClassesAlways = meetValue(MS_DBS_CLASSES_ALWAYS) != 0;
    pageSelectFont(ctx, kFontContent);
    qryLoadAgeGroups(local.scoringTitles ? kAgeGroupsWithTitles : kAgeGroupsWithTexts);
    clubSort(CS_ID);
    personSort(1);
    run.nameForm = local.lastNameFirst ? kNameSurnameFirst : kNameFirstNameFirst;
    beginProtocolPages(ctx, local, rows, count);
    run.headingNeeded = true;
    // Must come before the search for the first selected row, because it may mark earlier events.
    chooseEvents(run, local, rows, count);
    run.scoringGroups = qryScoringGroups();

    int32_t first = 0;
    while (first < count && !rows[first].selected)
        ++first;
    for (int32_t e = first; e < count; ++e) {
        const EventRow& event = rows[e];
        if (!event.selected)
            continue;
        const bool withYear = local.ageGroupWithYear || event.modeWB == kMastersMode;
        const bool genderPrefix = event.genderLetter == 'X' && event.modeWB == kMastersMode;
        // Set per event, as the mode and the gender letter can differ from one event to the next;
        // printCorrections runs under the same setting.
        personSetAgeMode(withYear ? 1 : 0, genderPrefix ? 1 : 0);
        std::snprintf(ctx.eventText, sizeof ctx.eventText, "%s", event.key);
        ctx.session = event.session;
        if (!run.ceremony && (event.sessionFlags & kFirstOfSession))
            beginSession(run, local, e);
        // Checked after beginSession, so the front matter is printed while results, corrections
        // and footers are left out.
        if (local.titlePages == 1)
            continue;
        run.withFooter = false;
        // Before runBlock, which already needs the height when it places the last row.
        if (!run.ceremony && (event.sessionFlags & kLastOfSession))
            measureSessionFooter(run);
        // e's own block, then its corrections.
        runBlock(run, rows, e, e, false, true, -1);
        // Left out when all events are printed, and in the ceremony list; they appear only for a
        // partial selection.
        if (!run.ceremony && local.selection != kSelectAll)
            printCorrections(run, local, rows, e);
        // The combined rankings continue below the block and return the new y, which the footer's
        // room is checked against.
        ctx.currentY =
            listEventResults(ctx, e, local.lastNameFirst, run.ceremony,
                             local.eventPerPage && appState.competitionType != kCompetitionDms);
        if (run.withFooter)
            printSessionFooter(run);
    }
    // Releases what the last block left behind together with the scoring groups, and then the age
    // groups loaded at the start.
    arrFree(&run.splits);
    arrFree(&run.scoringGroups);
    freeRecords(run);
    qryLoadAgeGroups(kAgeGroupsFree);
    evlUnlock(0);
    appWaitCursor(0);
    return 1;
}

void listSetProtocolFrontMatter(const ProtocolFrontMatter& frontMatter)
{
    // The value is copied, so the caller's object need not live on; whatever its callbacks use
    // must stay valid until it is replaced or reset.
    g_frontMatter = frontMatter;
}

void listProtocolReset()
{
    g_frontMatter = ProtocolFrontMatter{};
}
