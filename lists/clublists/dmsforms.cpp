// The team-championship forms (see lists/clublists/dmsforms.h). The results come from
// the cross-event protocol rows of every club (club name, person name,
// event order), so one walk over them writes the clubs one after another.
#include "lists/clublists/dmsforms.h"

#include "base/appstate.h"
#include "base/mem/arrays.h"
#include "base/seams/uiservices.h"
#include "base/text/restext.h"
#include "base/text/swimtime.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qrymeet.h"
#include "data/queries/qryprotocols.h"
#include "data/queries/recordtexts.h"
#include "db/dbtable.h"
#include "db/meetsettings.h"
#include "lists/core/listfonts.h"
#include "lists/core/listtext.h"
#include "lists/core/pagestore.h"
#include "lists/writers/listlines.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

struct HeadingKey {
    int32_t legs;
    int32_t distance;
    char letter;
    int32_t rank;
};

int32_t strokeRank(char letter)
{
    switch (letter) {
    case 'F': return 1;
    case 'B': return 2;
    case 'R': return 3;
    case 'S': return 4;
    case 'L': return 5;
    default: return 6;
    }
}

std::string headingText(const HeadingKey& k)
{
    char text[32];
    if (k.legs > 1)
        std::snprintf(text, sizeof text, "%d*%d %c", static_cast<int>(k.legs),
                      static_cast<int>(k.distance), k.letter);
    else
        std::snprintf(text, sizeof text, "%d %c", static_cast<int>(k.distance), k.letter);
    return text;
}

constexpr int kEventWsv = 20; // evlEventText: the event's WkzWSV

// The heading text of an event: its WkzWSV trimmed and without the last
// two characters (the gender), a 1500 freestyle read as 800.
std::string eventHeading(int32_t index)
{
    char wsv[64] = "";
    evlEventText(index, kEventWsv, wsv, sizeof wsv);
    std::string text = strBlankTrimmed(wsv);
    text = text.size() > 2 ? text.substr(0, text.size() - 2) : "";
    text = strBlankTrimmed(text.c_str());
    if (text == "1500 F")
        text = "800 F";
    return text;
}

// The lists of the forms and their form kinds.
constexpr int32_t kListTeamSheet = 15330;
constexpr int32_t kListResultList = 15331;
constexpr int kFormResultList = 0;
constexpr int kFormTeamSheet = 2;
constexpr int kNewPageNow = 0; // newPageIfNeeded: a page begins whatever fits

constexpr int kClubsAllTexts = 2;        // clubBuild: every text of the clubs
constexpr int kPersonsById = 1;          // personSort
constexpr int kPersonGender = 17;        // personText: the gender letter
constexpr int kCrossEventWithPoints = 1; // qryCrossEventList: points flag
constexpr int kCrossEventEveryClub = 0;  // qryCrossEventList: filter mode
constexpr int kMarginCount = 4;
constexpr int kIgnoredFontArgument = 12; // listCreateFonts
constexpr int32_t kTitleDmsForms = 5;
constexpr int kTimeMinutes = 0;   // swimTimeToText: minutes
constexpr int kTimeWithHours = 1; // swimTimeToText: with hours (open water)
constexpr int kTimeLongForm = 1;

// Fonts of the forms.
constexpr int kTitleFont = 2;
constexpr int kTableTitleFont = 3;
constexpr int kLabelFont = 4;
constexpr int kDataFont = 5;

// DrawText formats.
constexpr uint32_t kLeftTop = 32;
constexpr uint32_t kCentreTop = 33;
constexpr uint32_t kLeft = 36;
constexpr uint32_t kCentre = 37;
constexpr uint32_t kRight = 38;
constexpr uint32_t kCentreWrap = 17;
constexpr uint32_t kRightTop = 34;
constexpr uint32_t kCentreWrapMiddle = 21;

// The labels of the team sheet's header and of its table.
std::string sheetLabel(size_t i)
{
    return listTextLine(IDS_DMS_SHEET_LABELS, i);
}
std::string tableLabel(size_t i)
{
    return listTextLine(IDS_DMS_TABLE_LABELS, i);
}

// A result's time, or the text of its status ("n.a.", "Dq.", "Aufg.").
std::string firstLine(const DmsResultCell& result)
{
    if (result.points >= 0)
        return result.time;
    switch (result.points) {
    case -1: return listText(IDS_DMS_NOT_STARTED);
    case -2: return listText(IDS_DMS_DISQUALIFIED);
    case -4: return listText(IDS_DMS_GAVE_UP);
    default: return "";
    }
}

// One run of the forms.
class DmsForms {
  public:
    DmsForms(ListContext& ctx, int formKind) : ctx_(ctx), kind_(formKind)
    {
        r4_ = mm(4);
        m1_ = mm(1);
    }

    int32_t mm(int32_t n) const { return listMmToDevice(ctx_, n); }

    void cell(int32_t font, uint32_t format, int32_t left, int32_t right, int32_t y, int32_t height,
              const std::string& text)
    {
        if (text.empty())
            return;
        listDrawCell(ctx_, ListCell{font, format, left, right - left, height}, y, text.c_str(), -1);
    }
    void line(int32_t x1, int32_t x2, int32_t y1, int32_t y2) { pageLine(ctx_, x1, x2, y1, y2, 0); }
    void box(int32_t x, int32_t y) { pageFrame(ctx_, x, x + mm(4), y, y + mm(4), 0); }
    void cross(int32_t x, int32_t y)
    {
        line(x, x + mm(4), y, y + mm(4));
        line(x, x + mm(4), y + mm(4), y);
    }

    // The result list's column x positions x0 .. x21.
    void resultColumns(int32_t x[22]) const
    {
        const int32_t L = ctx_.printLeft;
        x[0] = L;
        x[1] = L + mm(360) / 10;
        x[2] = L + mm(430) / 10;
        for (int k = 3; k <= 20; ++k)
            x[k] = L + mm(116 * k + 192) / 10;
        x[21] = ctx_.printRight;
    }

    // Starts a page when rows (above 0) no longer fit; 1 when one began.
    int newPageIfNeeded(int rows)
    {
        if (rows > 0 &&
            rows * r4_ * (kind_ == kFormTeamSheet ? 6 : 2) + ctx_.currentY < ctx_.printBottom - 1)
            return 0;
        if (rows > 0) {
            if (kind_ == kFormTeamSheet)
                sheetRow(4);
            else
                resultRow(4);
        }
        if (page_ > 0)
            pageBegin(ctx_, page_, 0);
        ++page_;
        ctx_.currentY = ctx_.printTop;
        rowsOnPage_ = 0;
        return 1;
    }

    // The header of a page: the result list's or the team sheet's.
    void header(int32_t clubId, char gender, int32_t swimmer)
    {
        headerClub_ = clubId;
        headerGender_ = gender;
        headerSwimmer_ = std::max(swimmer, 2);
        if (kind_ == kFormTeamSheet)
            teamSheet(clubId, gender, swimmer);
        else
            sheetHeader(clubId, gender);
    }

    void sheetHeader(int32_t clubId, char gender)
    {
        const int32_t L = ctx_.printLeft;
        const int32_t R = ctx_.printRight;
        const int32_t T = ctx_.printTop;
        const int32_t lh = listLineHeight(ctx_, kTitleFont);
        statusProgressTextFormat(IDS_PROGRESS_BUILD_FORM, clubString(clubId, 1).c_str());
        cell(kTitleFont, kCentreTop, L, R, T, mm(14), listText(IDS_DMS_TITLE));
        cell(kTitleFont, kCentreTop, L, R, T + lh, mm(14), listText(IDS_DMS_FORM));
        const int32_t yb = T + lh * 5 / 2;
        const int32_t x20 = L + mm(20), x40 = L + mm(40), x105 = L + mm(105);
        const int32_t x175 = L + mm(175), x207 = L + mm(207);
        const int32_t ly = yb + m1_;
        const int32_t lhh = mm(6);
        cell(kTableTitleFont, kLeftTop, L + mm(6), x20, ly, lhh, listText(IDS_DMS_WOMEN));
        cell(kTableTitleFont, kLeftTop, x20 + mm(6), x40, ly, lhh, listText(IDS_DMS_MEN));
        cell(kTableTitleFont, kLeftTop, x40 + m1_, x105, ly, lhh, listText(IDS_DMS_LEAGUE));
        cell(kTableTitleFont, kLeftTop, x105 + m1_, x175, ly, lhh, listText(IDS_DMS_CLUB));
        cell(kTableTitleFont, kLeftTop, x175 + m1_, x207, ly, lhh, listText(IDS_DMS_ROUND_ON));
        cell(kTableTitleFont, kLeftTop, x207 + m1_, R, ly, lhh, listText(IDS_DMS_IN));
        const int32_t vy = yb + mm(6) + 1;
        const int32_t vh = mm(14) - mm(6) - 2;
        cell(kLabelFont, kLeft, L + m1_, x40, vy, vh, listText(IDS_DMS_TICK));
        char text[300] = "";
        meetGetText(15330, 'T', text, sizeof text);
        cell(kDataFont, kLeft, x40 + m1_, x105, vy, vh, text);
        cell(kDataFont, kLeft, x105 + m1_, x175, vy, vh, clubString(clubId, 1));
        char date[300] = "";
        qryMeetDateText(date);
        cell(kDataFont, kLeft, x175 + m1_, x207, vy, vh, date);
        text[0] = '\0';
        meetGetText(15331, 'T', text, sizeof text);
        cell(kDataFont, kLeft, x207 + m1_, R, vy, vh, text);
        pageFrame(ctx_, L, R, yb, yb + mm(14), 0);
        line(L, R, yb + mm(6), yb + mm(6));
        line(x20, x20, yb, yb + mm(6));
        for (const int32_t x : {x40, x105, x175, x207})
            line(x, x, yb, yb + mm(14));
        box(L + m1_, yb + m1_);
        box(x20 + m1_, yb + m1_);
        cross(gender == 'M' ? x20 + m1_ : L + m1_, yb + m1_);
        ctx_.currentY = yb + mm(14) + 3 * m1_;
        resultRow(1);
    }

    // Row kinds of the result list: 1 column headings, 2 swimmer, 3
    // totals, 4 continuation.
    void resultRow(int rowKind)
    {
        int32_t x[22];
        resultColumns(x);
        const int32_t y = ctx_.currentY;
        if (rowKind == 4) {
            cell(kLabelFont, kRight, x[14] + m1_, x[21] - m1_, y + 2, r4_ - 1,
                 listText(IDS_DMS_CONTINUED));
            line(x[0], x[21], y, y);
            ctx_.currentY = y + r4_;
            return;
        }
        line(x[0], x[21], y, y);
        line(x[0], x[0], y, y + 2 * r4_);
        for (int k = 2; k <= 21; ++k)
            line(x[k], x[k], y, y + 2 * r4_);
        if (rowKind == 1 || rowKind == 2)
            line(x[1], x[1], y + r4_, y + 2 * r4_);
        if (rowKind == 1) {
            cell(kTableTitleFont, kLeft, x[0] + m1_, x[1] - m1_, y + 1, r4_ - 1,
                 listText(IDS_DMS_LAST_NAME));
            cell(kTableTitleFont, kLeft, x[0] + m1_, x[1] - m1_, y + r4_ + 1, r4_ - 1,
                 listText(IDS_DMS_FIRST_NAME));
            cell(kTableTitleFont, kCentre, x[1] + 1, x[2] - 1, y + r4_ + 1, r4_ - 1,
                 listText(IDS_DMS_YEAR));
            static const char* const titles[18] = {
                "50 F",  "100 F", "200 F", "400 F", "800 F/ 1500 F", "50 B",
                "100 B", "200 B", "50 R",  "100 R", "200 R",         "50 S",
                "100 S", "200 S", "100 L", "200 L", "400 L",         "Punkte"};
            for (int k = 3; k <= 20; ++k)
                cell(kTableTitleFont, k == 7 ? kCentreWrap : kCentre, x[k] + 1, x[k + 1] - 1, y + 1,
                     2 * r4_ - 1, titles[k - 3]);
            line(x[0], x[2], y + r4_, y + r4_);
            ctx_.currentY = y + 2 * r4_;
        } else if (rowKind == 2) {
            cell(kLabelFont, kLeft, x[2] + m1_, x[3] - 1, y + 1, r4_ - 1, listText(IDS_DMS_TIME));
            cell(kLabelFont, kLeft, x[2] + m1_, x[3] - 1, y + r4_ + 1, r4_ - 1,
                 listText(IDS_DMS_POINTS));
            line(x[0], x[20], y + r4_, y + r4_);
            ctx_.currentY = y + 2 * r4_;
        } else {
            cell(kTableTitleFont, kCentre, x[0] + m1_, x[2] - m1_, y + 1, 2 * r4_ - 2,
                 listText(IDS_DMS_TOTAL_POINTS));
            const int32_t sy = y + 5 * r4_ + 1;
            cell(kLabelFont, kCentre, x[0] + m1_, x[4] - m1_, sy, r4_ - 1,
                 listText(IDS_DMS_PLACE_DATE));
            cell(kLabelFont, kCentre, x[5] + m1_, x[15] - m1_, sy, r4_ - 1,
                 listText(IDS_DMS_CLUB_SIGNATURE));
            cell(kLabelFont, kCentre, x[16] + m1_, x[21] - m1_, sy, r4_ - 1,
                 listText(IDS_DMS_REFEREE_SIGNATURE));
            line(x[0], x[21], y + 2 * r4_, y + 2 * r4_);
            line(x[0], x[4], y + 5 * r4_, y + 5 * r4_);
            line(x[5], x[15], y + 5 * r4_, y + 5 * r4_);
            line(x[16], x[21], y + 5 * r4_, y + 5 * r4_);
            ctx_.currentY = y + 6 * r4_;
        }
    }

    // One swimmer row of the result list: the cells of one grid row.
    void swimmerRow(int32_t personId, const DmsResultCell* cells, int count, int32_t pointSum,
                    int32_t results)
    {
        int32_t x[22];
        resultColumns(x);
        const int32_t y = ctx_.currentY;
        cell(kDataFont, kLeft, x[0] + m1_, x[2] - 1, y + 1, r4_ - 1, personString(personId, 7));
        cell(kDataFont, kLeft, x[0] + m1_, x[1] - 1, y + r4_ + 1, r4_ - 1,
             personString(personId, 10));
        cell(kDataFont, kCentre, x[1] + 1, x[2] - 1, y + r4_ + 1, r4_ - 1,
             personString(personId, 15));
        char text[32];
        for (int c = 0; c < count && c < 17; ++c) {
            const DmsResultCell& cellData = cells[c];
            if (cellData.session <= 0)
                continue;
            const int k = 3 + c;
            cell(kDataFont, kCentre, x[k] + 1, x[k + 1] - 1, y + 1, r4_ - 1, firstLine(cellData));
            if (cellData.points >= 0)
                std::snprintf(text, sizeof text, "%d /%d", static_cast<int>(cellData.points),
                              static_cast<int>(cellData.session));
            else
                std::snprintf(text, sizeof text, "0  /%d", static_cast<int>(cellData.session));
            cell(kDataFont, kCentre, x[k] + 1, x[k + 1] - 1, y + r4_ + 1, r4_ - 1, text);
        }
        if (results > 0) {
            std::snprintf(text, sizeof text, "%d", static_cast<int>(pointSum));
            cell(kDataFont, kCentre, x[20] + 1, x[21] - 1, y + 1, r4_ - 1, text);
            std::snprintf(text, sizeof text, "( %d )", static_cast<int>(results));
            cell(kDataFont, kCentre, x[20] + 1, x[21] - 1, y + r4_ + 1, r4_ - 1, text);
        }
        resultRow(2);
        ++rowsOnPage_;
    }

    void teamTotals(const int32_t* totals, int headings)
    {
        while (rowsOnPage_ <= 13) {
            resultRow(2);
            ++rowsOnPage_;
        }
        int32_t x[22];
        resultColumns(x);
        const int32_t y = ctx_.currentY;
        long sum = 0;
        char text[32];
        int k = 3;
        for (int c = 0; c < headings && c < 17; ++c, ++k) {
            sum += totals[c];
            if (totals[c] > 0) {
                std::snprintf(text, sizeof text, "%ld", static_cast<long>(totals[c]));
                cell(kDataFont, kCentre, x[k] + 1, x[k + 1] - 1, y, 2 * r4_, text);
            }
        }
        std::snprintf(text, sizeof text, "%ld", sum);
        cell(kTableTitleFont, kCentre, x[k] + 1, x[k + 1] - 1, y, 2 * r4_, text);
        resultRow(3);
    }

    // ---- The team sheet (form kind 2), portrait ----

    // The team sheet's column x positions x14 .. x23 as t[0] .. t[9].
    void sheetColumns(int32_t t[10]) const
    {
        const int32_t L = ctx_.printLeft;
        static const int32_t offsets[8] = {10, 60, 72, 87, 104, 123, 139, 160};
        t[0] = L;
        for (int k = 0; k < 8; ++k)
            t[k + 1] = L + mm(offsets[k]);
        t[9] = ctx_.printRight;
    }

    // A value written on a line: the text at x + 1 mm, underlined from x to
    // right.
    void underlined(int32_t font, int32_t x, int32_t right, int32_t y, const std::string& text)
    {
        cell(font, kLeftTop, x + m1_, right, y, r4_, text);
        line(x, right, y + r4_, y + r4_);
    }

    void teamSheet(int32_t clubId, char gender, int32_t swimmer)
    {
        const int32_t L = ctx_.printLeft;
        const int32_t R = ctx_.printRight;
        const int32_t T = ctx_.printTop;
        const int32_t lh = listLineHeight(ctx_, kTitleFont);
        cell(kTitleFont, kCentreTop, L, R, T, mm(14), listText(IDS_DMS_TITLE));
        cell(kTitleFont, kCentreTop, L, R, T + lh, mm(14), listText(IDS_DMS_FORM));
        int32_t y = T + lh * 5 / 2 + 2 * m1_;
        cell(kTableTitleFont, kLeftTop, L + mm(110), L + mm(125), y, r4_, listText(IDS_DMS_WOMEN));
        cell(kTableTitleFont, kLeftTop, L + mm(134), L + mm(149), y, r4_, listText(IDS_DMS_MEN));
        box(L + mm(103), y);
        box(L + mm(127), y);
        cross(gender == 'M' ? L + mm(127) : L + mm(103), y);
        const std::string club = clubString(clubId, 1);
        if (swimmer >= 2) {
            cell(kTableTitleFont, kLeftTop, L, L + mm(22), y, r4_, sheetLabel(8));
            cell(kTableTitleFont, kLeftTop, L + mm(22) + m1_, L + mm(92), y, r4_, club);
            ctx_.currentY = y + lh;
            sheetRow(1);
            return;
        }
        char text[300] = "";
        meetGetText(15330, 'T', text, sizeof text);
        cell(kTableTitleFont, kLeftTop, L, L + mm(20), y, r4_, sheetLabel(0));
        cell(kDataFont, kLeftTop, L + mm(20) + m1_, L + mm(100), y, r4_, text);
        line(L + mm(20), L + mm(100), y + r4_, y + r4_);
        y += mm(9);
        cell(kTableTitleFont, kLeftTop, L, L + mm(35), y, r4_, sheetLabel(1));
        cell(kTableTitleFont, kLeftTop, L + mm(47), L + mm(77), y, r4_, sheetLabel(2));
        cell(kTableTitleFont, kLeftTop, L + mm(104), L + mm(134), y, r4_, sheetLabel(3));
        box(L + mm(39), y);
        box(L + mm(96), y);
        cross(meetValue(15331) == 1 ? L + mm(96) : L + mm(39), y);
        y += mm(7);
        char date[300] = "";
        qryMeetDateText(date);
        cell(kTableTitleFont, kLeftTop, L, L + mm(9), y, r4_, sheetLabel(4));
        underlined(kDataFont, L + mm(10), L + mm(50), y, date);
        cell(kTableTitleFont, kLeftTop, L + mm(52), L + mm(60), y, r4_, listText(IDS_DMS_IN));
        text[0] = '\0';
        meetGetText(15331, 'T', text, sizeof text);
        underlined(kDataFont, L + mm(60), L + mm(155), y, text);
        y += mm(8);
        statusProgressTextFormat(IDS_PROGRESS_BUILD_FORM, club.c_str());
        cell(kTableTitleFont, kLeftTop, L, L + mm(30), y, r4_, sheetLabel(5));
        underlined(kDataFont, L + mm(32), L + mm(155), y, club);
        y += mm(8);
        cell(kTableTitleFont, kLeftTop, L, L + mm(25), y, r4_, sheetLabel(6));
        underlined(kDataFont, L + mm(25), L + mm(50), y, clubString(clubId, 29));
        cell(kTableTitleFont, kLeftTop, L + mm(53), L + mm(81), y, r4_, sheetLabel(7));
        underlined(kDataFont, L + mm(80), L + mm(155), y, clubString(clubId, 18));
        y += mm(8);

        // The club's declaration.
        pageFrame(ctx_, L, L + mm(160), y, y + 9 * r4_, 0);
        line(L, L + mm(160), y + r4_, y + r4_);
        cell(kTableTitleFont, kLeftTop, L + m1_, L + mm(160) - m1_, y, r4_,
             listText(IDS_DMS_DECLARATION));
        for (int i = 0; i < 8; ++i)
            cell(kLabelFont, kLeftTop, L + m1_, L + mm(160) - m1_, y + (i + 1) * r4_, r4_,
                 listTextLine(IDS_DMS_DECLARATION_1 + i / 2, static_cast<size_t>(i % 2)));
        y += 8 * r4_;

        // The contact person, unless the address data is suppressed.
        y += mm(8);
        const bool suppressed = meetValue(15333) == 1;
        static const int contactForms[3] = {7, 12, 13};
        for (int i = 0; i < 3; ++i) {
            cell(kLabelFont, kRightTop, L, L + mm(80), y, r4_,
                 listTextLine(IDS_DMS_CONTACT_LABELS, static_cast<size_t>(i)));
            if (!suppressed)
                cell(kLabelFont, kLeftTop, L + mm(81), L + mm(160) - m1_, y, r4_,
                     clubString(clubId, contactForms[i]));
            line(L + mm(81), L + mm(160), y + r4_, y + r4_);
            y += r4_ + m1_;
        }
        line(L, L + mm(70), y, y);
        cell(kDataFont, kLeftTop, L, L + mm(80) - m1_, y + 1, r4_,
             listTextLine(IDS_DMS_CONTACT_LABELS, 3));
        ctx_.currentY = y + r4_ + 2 * m1_;
        sheetRow(1);
    }

    // Row kinds of the team sheet: 1 table heading, 2 swimmer block (drawn
    // over the block's data), 3 totals, 4 continuation.
    void sheetRow(int rowKind)
    {
        int32_t t[10];
        sheetColumns(t);
        const int32_t L = ctx_.printLeft;
        const int32_t y = ctx_.currentY;
        switch (rowKind) {
        case 1:
            cell(kTableTitleFont, kCentreWrapMiddle, t[0], t[1], y + 1, 3 * r4_ - 1, tableLabel(0));
            cell(kTableTitleFont, kLeft, t[1] + m1_, t[2], y + 1, r4_ - 1,
                 listText(IDS_DMS_LAST_NAME));
            cell(kTableTitleFont, kLeft, t[1] + m1_, t[2], y + r4_ + 1, r4_ - 1,
                 listText(IDS_DMS_FIRST_NAME));
            cell(kTableTitleFont, kLeft, t[1] + m1_, t[2], y + 2 * r4_ + 1, r4_ - 1, tableLabel(1));
            cell(kTableTitleFont, kCentre, t[2], t[3], y + r4_ + 1, r4_ - 1,
                 listText(IDS_DMS_YEAR));
            cell(kTableTitleFont, kCentre, t[3], t[8], y + r4_ + 1, r4_ - 1, tableLabel(2));
            for (const int k : {0, 1, 2, 3, 8})
                line(t[k], t[k], y, y + 3 * r4_);
            line(t[0], t[8], y, y);
            line(t[0], t[8], y + 3 * r4_, y + 3 * r4_);
            ctx_.currentY = y + 3 * r4_;
            break;
        case 2:
            cell(kLabelFont, kCentre, t[3], t[4], y + 1, r4_ - 1, tableLabel(3));
            cell(kLabelFont, kCentre, t[4], t[5], y + 1, r4_ - 1, tableLabel(4));
            cell(kLabelFont, kCentre, t[5], t[6], y + 1, r4_ - 1, listText(IDS_DMS_TIME));
            cell(kLabelFont, kCentre, t[6], t[7], y + 1, r4_ - 1, listText(IDS_DMS_POINTS));
            cell(kLabelFont, kCentre, t[7], t[8], y + 1, r4_ - 1, tableLabel(5));
            for (int k = 0; k <= 8; ++k)
                line(t[k], t[k], y, y + 6 * r4_);
            for (int i = 1; i <= 5; ++i)
                line(t[3], t[7], y + i * r4_, y + i * r4_);
            line(t[1], t[2], y + 2 * r4_, y + 2 * r4_);
            line(t[1], t[2], y + 4 * r4_, y + 4 * r4_);
            line(t[0], t[8], y + 6 * r4_, y + 6 * r4_);
            ctx_.currentY = y + 6 * r4_;
            break;
        case 3:
            cell(kTableTitleFont, kRight, t[0] + m1_, t[7] - m1_, y, r4_,
                 listTextLine(IDS_DMS_REFEREE_LABELS, 0));
            cell(kLabelFont, kLeft, L + m1_, L + m1_ + mm(25), y + 3 * r4_, r4_,
                 listTextLine(IDS_DMS_REFEREE_LABELS, 1));
            cell(kLabelFont, kLeft, L + m1_ + mm(25), L + m1_ + mm(125), y + 4 * r4_ + m1_, r4_,
                 listTextLine(IDS_DMS_REFEREE_LABELS, 2));
            line(L + m1_ + mm(25), L + m1_ + mm(125), y + 4 * r4_, y + 4 * r4_);
            line(t[7], t[8], y + r4_ + m1_, y + r4_ + m1_);
            ctx_.currentY = y + 4 * r4_ + 3 * m1_;
            break;
        default:
            cell(kLabelFont, kRight, t[0] + m1_, t[8] - m1_, y + 2 * m1_, r4_,
                 listText(IDS_DMS_CONTINUED));
            ctx_.currentY = y + r4_ + 2 * m1_;
            break;
        }
    }

    // One swimmer's block of the team sheet: the used cells of the count
    // given, in event order, at most five.
    void teamSwimmerBlock(int32_t personId, int32_t swimmer, const DmsResultCell* cells, int count,
                          int32_t pointSum, int32_t results)
    {
        int32_t t[10];
        sheetColumns(t);
        const int32_t y = ctx_.currentY;
        char text[32];
        std::snprintf(text, sizeof text, "%d", static_cast<int>(swimmer));
        cell(kDataFont, kCentre, t[0], t[1], y + 1, 3 * r4_ - 1, text);
        cell(kDataFont, kLeft, t[1] + m1_, t[2], y + 1, 2 * r4_ - 1, personString(personId, 7));
        cell(kDataFont, kLeft, t[1] + m1_, t[2], y + 2 * r4_ + 1, 2 * r4_ - 1,
             personString(personId, 10));
        cell(kDataFont, kLeft, t[1] + m1_, t[2], y + 4 * r4_ + 1, 2 * r4_ - 1,
             personString(personId, 31));
        cell(kDataFont, kCentre, t[2], t[3], y + 2 * r4_ + 1, r4_ - 1, personString(personId, 14));
        std::vector<const DmsResultCell*> used;
        for (int c = 0; c < count; ++c)
            if (cells[c].session > 0)
                used.push_back(&cells[c]);
        std::stable_sort(used.begin(), used.end(), [](const auto* a, const auto* b) {
            return a->eventNumber < b->eventNumber;
        });
        for (size_t i = 0; i < used.size() && i < 5; ++i) {
            const DmsResultCell& result = *used[i];
            const int32_t ry = y + static_cast<int32_t>(i + 1) * r4_ + 1;
            char key[kEvlKeySize] = "";
            evlKeyOfNumber(result.eventNumber, key);
            cell(kDataFont, kCentre, t[3], t[4], ry, r4_ - 1, strBlankTrimmed(key));
            char event[64] = "";
            evlEventText(result.eventNumber - 1, 20, event, sizeof event);
            cell(kDataFont, kCentre, t[4], t[5], ry, r4_ - 1, strBlankTrimmed(event));
            cell(kDataFont, kCentre, t[5], t[6], ry, r4_ - 1, firstLine(result));
            if (result.points >= 0)
                std::snprintf(text, sizeof text, "%d", static_cast<int>(result.points));
            else
                std::snprintf(text, sizeof text, "--");
            cell(kDataFont, kCentre, t[6], t[7], ry, r4_ - 1, text);
        }
        if (results > 0) {
            std::snprintf(text, sizeof text, "%d", static_cast<int>(pointSum));
            cell(kDataFont, kCentre, t[7], t[8], y, 6 * r4_, text);
        }
        sheetRow(2);
        ++rowsOnPage_;
    }

    void sheetTotals(const int32_t* totals, int headings)
    {
        // Empty blocks fill the page up to nine, as far as they and the
        // totals fit on it (the first page of a club, with the declaration,
        // holds fewer); totals that do not fit go to a page of their own.
        const int32_t totalsHeight = mm(2) + 4 * r4_ + 3 * m1_;
        while (rowsOnPage_ <= 8 && ctx_.currentY + 6 * r4_ + totalsHeight < ctx_.printBottom) {
            sheetRow(2);
            ++rowsOnPage_;
        }
        if (ctx_.currentY + totalsHeight >= ctx_.printBottom) {
            sheetRow(4);
            newPageIfNeeded(kNewPageNow);
            teamSheet(headerClub_, headerGender_, headerSwimmer_);
        }
        ctx_.currentY += mm(2);
        long sum = 0;
        for (int c = 0; c < headings; ++c)
            sum += totals[c];
        char text[32];
        std::snprintf(text, sizeof text, "%ld", sum);
        cell(kTableTitleFont, kRight, ctx_.printLeft, ctx_.printLeft + mm(155), ctx_.currentY, r4_,
             text);
        sheetRow(3);
    }

    // One swimmer: the result list's row or the team sheet's block.
    void writeSwimmer(int32_t personId, int32_t number, const DmsResultCell* cells, int count,
                      int32_t pointSum, int32_t results)
    {
        if (kind_ == kFormTeamSheet)
            teamSwimmerBlock(personId, number, cells, count, pointSum, results);
        else
            swimmerRow(personId, cells, count, pointSum, results);
    }

    void totals(const int32_t* totals, int headings)
    {
        if (kind_ == kFormTeamSheet)
            sheetTotals(totals, headings);
        else
            teamTotals(totals, headings);
    }

    int32_t page_ = 1;

  private:
    ListContext& ctx_;
    int kind_;
    int32_t r4_ = 0;
    int32_t m1_ = 0;
    int32_t rowsOnPage_ = 0;
    // The club of the open sheet, for a page of its totals alone.
    int32_t headerClub_ = 0;
    char headerGender_ = 'W';
    int32_t headerSwimmer_ = 2;
};

} // namespace

std::vector<std::string> dmsCollectEventHeadings(int capacity)
{
    std::vector<HeadingKey> keys;
    EventRow* rows = nullptr;
    int32_t count = 0;
    if (evlLock(nullptr, &rows, &count)) {
        for (int32_t i = 0; i < count; ++i) {
            HeadingKey k{rows[i].legs, rows[i].length, rows[i].strokeLetter,
                         strokeRank(rows[i].strokeLetter)};
            if (k.letter == 'F' && k.distance == 1500)
                k.distance = 800;
            keys.push_back(k);
        }
        evlUnlock(0);
    }
    std::stable_sort(keys.begin(), keys.end(), [](const HeadingKey& a, const HeadingKey& b) {
        if (a.rank != b.rank)
            return a.rank < b.rank;
        if (a.legs != b.legs)
            return a.legs < b.legs;
        if (a.distance != b.distance)
            return a.distance < b.distance;
        return a.letter < b.letter;
    });
    std::vector<std::string> headings;
    for (size_t i = 0; i < keys.size(); ++i) {
        if (i > 0 && keys[i].legs == keys[i - 1].legs && keys[i].distance == keys[i - 1].distance &&
            keys[i].letter == keys[i - 1].letter)
            continue;
        if (static_cast<int>(headings.size()) >= capacity)
            break;
        headings.push_back(headingText(keys[i]));
    }
    return headings;
}

namespace {

// The page layout of the forms: the margins stored for the list, its
// fonts, and the title kind; the first line at the top.
void dmsSetUpPages(ListContext& ctx, int formKind)
{
    int32_t stored[kMarginCount] = {20, 15, 15, 15};
    meetGetIntList(formKind == kFormTeamSheet ? kListTeamSheet : kListResultList, 'B', stored,
                   kMarginCount);
    listSetMargins(ctx, ListMargins{stored[0], stored[1], stored[2], stored[3], 0});
    if (ctx.device)
        listCreateFonts(ctx, kIgnoredFontArgument, kListTeamSheet);
    ctx.startPage = kListNoStartPage;
    ctx.titleKind = kTitleDmsForms;
    ctx.headerFlag = 1;
    ctx.currentY = ctx.printTop;
}

// The walk over the cross-event rows: the results of one person gather in
// a grid (a column per heading, up to kDmsGridRows results in each), which
// is written when the next person begins; a club's totals follow its last
// swimmer.
class DmsTeamWalk {
  public:
    DmsTeamWalk(DmsForms& forms, const std::vector<std::string>& headings, int formKind)
        : forms_(forms), headings_(headings), h_(static_cast<int>(headings.size())),
          formKind_(formKind), grid_(static_cast<size_t>(std::max(h_, 1)) * kDmsGridRows),
          totals_(static_cast<size_t>(std::max(h_, 1)))
    {
    }

    void take(const CrossEventRow& row)
    {
        if (row.personId != personId_ || row.clubId != personClub_)
            beginPerson(row);
        if (row.personId <= 0 || row.eventNumber <= 0)
            return;
        const auto at =
            std::find(headings_.begin(), headings_.end(), eventHeading(row.eventNumber - 1));
        if (at != headings_.end())
            placeResult(row, static_cast<int>(at - headings_.begin()));
    }

    void finish()
    {
        writePerson();
        if (sheetClub_ >= 0)
            forms_.totals(totals_.data(), h_);
    }

  private:
    DmsResultCell& cellAt(int r, int c) { return grid_[static_cast<size_t>(r * h_ + c)]; }

    // Writes the person gathered so far and starts an empty grid for the
    // person of row.
    void beginPerson(const CrossEventRow& row)
    {
        writePerson();
        std::fill(grid_.begin(), grid_.end(), DmsResultCell{});
        personId_ = row.personId;
        personClub_ = row.clubId;
        char g[8] = "";
        personText(personId_, kPersonGender, g, sizeof g);
        gender_ = g[0];
    }

    // The result of row in the first free row of the heading's column.
    void placeResult(const CrossEventRow& row, int c)
    {
        for (int r = 0; r < kDmsGridRows; ++r) {
            DmsResultCell& target = cellAt(r, c);
            if (target.session > 0)
                continue;
            int32_t session = 0;
            int32_t year = 0;
            evlSessionOf(row.eventNumber, &session, &year);
            target.eventNumber = row.eventNumber;
            target.session = session;
            target.points = row.value <= -1000 ? -2 : row.value;
            char time[kSwimTimeTextSize] = "";
            swimTimeToText(appState.openWater ? kTimeWithHours : kTimeMinutes, time, row.time,
                           kTimeLongForm);
            std::snprintf(target.time, sizeof target.time, "%s", strBlankTrimmed(time).c_str());
            return;
        }
    }

    // Writes the gathered person (nothing without a result): a new club
    // first closes the one before with its totals and opens its sheet.
    void writePerson()
    {
        int n = 0;
        long s = 0;
        int last = -1;
        for (int r = 0; r < kDmsGridRows; ++r)
            for (int c = 0; c < h_; ++c)
                if (cellAt(r, c).session > 0) {
                    ++n;
                    if (cellAt(r, c).points > 0)
                        s += cellAt(r, c).points;
                    last = r;
                }
        if (n == 0)
            return;
        for (int j = 0; j <= last; ++j)
            writeRow(j, last, static_cast<int32_t>(s), n);
        for (int r = 0; r < kDmsGridRows; ++r)
            for (int c = 0; c < h_; ++c)
                if (cellAt(r, c).session > 0 && cellAt(r, c).points > 0)
                    totals_[static_cast<size_t>(c)] += cellAt(r, c).points;
    }

    // Row j of the person's last + 1 rows, on a new sheet when the club
    // changes or the page is full.
    void writeRow(int j, int last, int32_t pointSum, int results)
    {
        if (personClub_ != sheetClub_) {
            swimmer_ = 0;
            if (sheetClub_ >= 0) {
                forms_.totals(totals_.data(), h_);
                std::fill(totals_.begin(), totals_.end(), 0);
            }
            sheetClub_ = personClub_;
            forms_.newPageIfNeeded(kNewPageNow);
            forms_.header(sheetClub_, gender_, swimmer_);
        }
        if (j == 0)
            ++swimmer_;
        if (forms_.newPageIfNeeded(last + 1) == 1)
            forms_.header(sheetClub_, gender_, swimmer_);
        const bool lastRow = j == last;
        if (formKind_ == kFormTeamSheet) {
            // The team sheet lists every result of the swimmer in one block.
            if (lastRow)
                forms_.writeSwimmer(personId_, swimmer_, grid_.data(), (last + 1) * h_, pointSum,
                                    results);
        } else {
            forms_.writeSwimmer(personId_, swimmer_, &cellAt(j, 0), h_, lastRow ? pointSum : 0,
                                lastRow ? results : 0);
        }
    }

    DmsForms& forms_;
    const std::vector<std::string>& headings_;
    const int h_;
    const int formKind_;
    std::vector<DmsResultCell> grid_;
    std::vector<int32_t> totals_;
    int32_t sheetClub_ = -1;
    int32_t swimmer_ = 0;
    int32_t personId_ = -1;
    int32_t personClub_ = -1;
    char gender_ = 'W';
};

} // namespace

int qryDmsTeamData(ListContext& ctx, int formKind, const void*)
{
    const std::vector<std::string> headings = dmsCollectEventHeadings(kDmsMaxHeadings);
    statusProgressDialog(1);
    statusProgressText(IDS_PROGRESS_READING_DATA);
    clubBuild(kClubsAllTexts);
    clubSort(CS_ID);
    personSort(kPersonsById);
    dmsSetUpPages(ctx, formKind);

    DmsForms forms(ctx, formKind);
    HandleArray array = qryCrossEventList(TBL_WP, kCrossEventWithPoints, kCrossEventEveryClub);
    const CrossEventRow* rows = array.count > 0 ? arrLockAs<CrossEventRow>(&array) : nullptr;
    DmsTeamWalk walk(forms, headings, formKind);
    for (int32_t i = 0; rows && i < array.count; ++i)
        walk.take(rows[i]);
    walk.finish();
    if (rows)
        arrUnlock(&array);
    arrFree(&array);
    statusProgressDialog(0);
    personRelease();
    clubRelease();
    return 1;
}

int listBuildDmsForms(ListContext& ctx, const void* options)
{
    if (ctx.listId == kListTeamSheet)
        return qryDmsTeamData(ctx, kFormTeamSheet, options);
    if (ctx.listId == kListResultList)
        return qryDmsTeamData(ctx, kFormResultList, options);
    return 0;
}
