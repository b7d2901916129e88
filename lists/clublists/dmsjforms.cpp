// The youth team-championship forms (see lists/clublists/dmsjforms.h). Every length
// is given in millimetres from the top and left margins and turned into
// device units when it is drawn.
#include "lists/clublists/dmsjforms.h"

#include "base/appstate.h"
#include "base/mem/arrays.h"
#include "base/mem/movable.h"
#include "base/seams/uiservices.h"
#include "base/text/swimtime.h"
#include "data/cache/enginehooks.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/qryagegroups.h"
#include "data/queries/qrymeet.h"
#include "data/queries/qrysplits.h"
#include "data/queries/recordtexts.h"
#include "db/meetsettings.h"
#include "engine/kombidef.h"
#include "lists/core/listfonts.h"
#include "lists/core/listtext.h"
#include "lists/core/pagestore.h"
#include "lists/writers/listlines.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace {

// Fonts of the forms.
constexpr int kTitleFont = 2;
constexpr int kLabelFont = 3;
constexpr int kTableFont = 4;
constexpr int kDataFont = 5;
constexpr int kSmallFont = 6;

// DrawText formats (single line).
constexpr uint32_t kLeftTop = 32;
constexpr uint32_t kCentreTop = 33;
constexpr uint32_t kRightTop = 34;
constexpr uint32_t kLeft = 36;
constexpr uint32_t kCentre = 37;
constexpr uint32_t kRight = 38;

// The y of the form's rows and the x of its column tables, millimetres.
constexpr int32_t kRows[24] = {4,  14,  20,  31,  38,  46,  52,  60,  67,  74,  79,  84,
                               90, 137, 151, 165, 173, 179, 185, 193, 199, 205, 263, 267};
constexpr int32_t kSheet[12] = {0, 10, 18, 38, 46, 66, 74, 94, 102, 125, 160, 178};
constexpr int32_t kSwimmerTable[6] = {0, 12, 70, 123, 139, 178};
constexpr int32_t kRelay[7] = {0, 32, 59, 91, 112, 144, 178};

// What a team's work lists hold at most.
constexpr int kMaxEntries = 25;
constexpr int kLegs = 4;
constexpr int kMaxSwims = kMaxEntries / (kLegs + 1);
constexpr int kMaxListed = 10;

// The texts of the string table that the forms use.
constexpr int kTitleTexts = 26731;
constexpr int kHeaderLabels = 26732;
constexpr int kClassLabels = 26733;
constexpr int kQualification = 26734;
constexpr int kTakePart = 26735;
constexpr int kContactLabels = 26736;
constexpr int kHints = 26737;
constexpr int kDeclarationTitle = 26723;
constexpr int kDeclarationLines = 26738; // to 26741, two lines each from 26740
constexpr int kSwimmerHeads = 26742;
constexpr int kRelayHeads = 26743;
constexpr int kStrokeLabels = 26744;

// The club and person texts of the sheet (clubText, personText formats).
constexpr int kClubName = 1;
constexpr int kClubContact = 7;
constexpr int kClubAddress = 8;
constexpr int kClubPostcodeTown = 11;
constexpr int kClubPhone = 12;
constexpr int kClubEmail = 13;
constexpr int kClubRegion = 18;
constexpr int kClubCode = 29;
constexpr int kPersonLastName = 7;
constexpr int kPersonFirstName = 10;
constexpr int kPersonYearShort = 15; // the year of birth in two digits
constexpr int kPersonNameNumber = 28;
constexpr int kPersonNumber = 31; // the registration number in six digits

// The run's caches, its list and its title kind.
constexpr int32_t kListYouthForms = 15340;
constexpr int kKeepLoadedDefinitions = 0; // kombiLoadDefinitions: no reload
constexpr int kClubsAllTexts = 2;         // clubBuild: every text of the clubs
constexpr int kPersonsById = 1;           // personSort
constexpr int kAgeGroupNames = 1;         // qryLoadAgeGroups: names and letters
constexpr int kAgeGroupsFree = 0;
constexpr int kIgnoredFontArgument = 12; // listCreateFonts
constexpr int32_t kTitleDmsForms = 5;
constexpr int32_t kFirstStage = 0; // kombiReadResults: stage 0 of the ranking

// The meet texts of the forms: the two texts of the form dialog, and "1"
// when the forms leave the club's contact off.
constexpr int32_t kMeetFormFirstText = 15340;
constexpr int32_t kMeetFormSecondText = 15341;
constexpr int32_t kMeetFormsWithoutContact = 15342;

// swimTimeToText: minutes, with hours in open water, the display form.
constexpr int kTimeMinutes = 0;
constexpr int kTimeWithHours = 1;
constexpr int kTimeLongForm = 1;

// One leg of a swim: the swimmer (1-based number in the team's list once
// numbered, 0 for none) and the leg's time (0: not printed).
struct Leg {
    int32_t swimmer = 0;
    SwimTime time = 0;
};

// One swim of a team with its legs.
struct Swim {
    char letter = ' ';
    SwimTime time = 0;
    Leg legs[kLegs];
};

// The declaration's lines: one text for each of the first two, two for
// each of the next two.
std::string declarationLine(int i)
{
    if (i < 2)
        return listText(kDeclarationLines + i);
    return listTextLine(kDeclarationLines + 2 + (i - 2) / 2, static_cast<size_t>((i - 2) % 2));
}

std::string clubValue(int32_t clubId, int format)
{
    char text[300] = "";
    clubText(clubId, format, text, sizeof text);
    return text;
}

std::string personValue(int32_t personId, int format)
{
    char text[300] = "";
    personText(personId, format, text, sizeof text);
    return text;
}

std::string timeText(SwimTime time)
{
    char text[kSwimTimeTextSize] = "";
    swimTimeToText(appState.openWater ? kTimeWithHours : kTimeMinutes, text, time, kTimeLongForm);
    std::string s = text;
    const size_t first = s.find_first_not_of(' ');
    return first == std::string::npos ? "" : s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// One run of the forms.
class DmsjForms {
  public:
    explicit DmsjForms(ListContext& ctx) : ctx_(ctx) {}

    int32_t mm(int32_t n) const { return listMmToDevice(ctx_, n); }
    int32_t x(int32_t n) const { return ctx_.printLeft + mm(n); }
    int32_t y(int32_t n) const { return ctx_.printTop + mm(n); }
    int32_t row(int i) const { return y(kRows[i]); }

    void cell(int32_t font, uint32_t format, int32_t left, int32_t right, int32_t top,
              int32_t height, const std::string& text)
    {
        if (text.empty())
            return;
        listDrawCell(ctx_, ListCell{font, format, left, right - left, height}, top, text.c_str(),
                     -1);
    }
    void line(int32_t x1, int32_t x2, int32_t y1, int32_t y2) { pageLine(ctx_, x1, x2, y1, y2, 0); }
    void frame(int32_t x1, int32_t x2, int32_t y1, int32_t y2)
    {
        pageFrame(ctx_, x1, x2, y1, y2, 0);
    }
    // A tick box of 4 x 4 mm whose lower edge lies on bottom, and the cross
    // in it.
    void tickBox(int32_t left, int32_t bottom)
    {
        frame(left, left + mm(4), bottom - mm(4), bottom);
    }
    void cross(int32_t left, int32_t bottom)
    {
        line(left, left + mm(4), bottom - mm(4), bottom);
        line(left, left + mm(4), bottom, bottom - mm(4));
    }

    void newPage()
    {
        pageBegin(ctx_, page_, 0);
        ++page_;
        ctx_.currentY = ctx_.printTop;
    }
    int32_t pages() const { return page_ - 1; }

    void teamForm(const KombiReadRow* rows, int32_t count, int32_t teams, int32_t team);

  private:
    void teamSheet(int32_t clubId, int32_t personId, char classLetter, char gender);
    void sheetTitle();
    void sheetLabels(bool classE);
    void sheetHints(bool classE);
    void sheetWritingLines();
    void sheetTickBoxes(char classLetter, char gender);
    void sheetMeetData(int32_t clubId, int32_t personId, const std::string& club);
    void sheetContact(int32_t clubId);
    void declaration(int32_t top);
    void swimmerList(const std::vector<int32_t>& swimmers);
    void resultGrid(SwimTime total, const std::vector<Swim>& swims);
    void relaySheet();

    // A label of the sheet in font 3 at its row's y - 4 mm.
    void label(int rowIndex, int32_t left, int32_t right, uint32_t format, const std::string& text)
    {
        cell(kLabelFont, format, left, right, row(rowIndex) - mm(4),
             listLineHeight(ctx_, kLabelFont), text);
    }
    // A value of the sheet in font 5 at its row's y - 4 mm.
    void value(int rowIndex, int32_t left, int32_t right, uint32_t format, const std::string& text)
    {
        cell(kDataFont, format, left, right, row(rowIndex) - mm(4), listLineHeight(ctx_, kDataFont),
             text);
    }
    // A small hint in font 6, one line height above bottom.
    void hint(int32_t left, int32_t bottom, const std::string& text)
    {
        const int32_t lh = listLineHeight(ctx_, kSmallFont);
        cell(kSmallFont, kLeftTop, left, left + mm(180), bottom - lh, lh, text);
    }

    ListContext& ctx_;
    int32_t page_ = 1;
};

void DmsjForms::teamForm(const KombiReadRow* rows, int32_t count, int32_t teams, int32_t team)
{
    const KombiReadRow& teamRow = rows[team];
    std::vector<Swim> swims;
    char gender = ' ';
    int entries = 0;
    for (const char letter : {'F', 'B', 'R', 'S', 'L'}) {
        for (int32_t r = teams + 1; r < count; ++r) {
            const KombiReadRow& swimRow = rows[r];
            if (swimRow.KorPosi != teamRow.KorId)
                continue;
            const int32_t position = evlNumberOfKey(swimRow.KorWhere);
            char stroke = '\0';
            char swimGender = '\0';
            if (position < 1 || !evlStrokeGender(position, &stroke, &swimGender))
                continue;
            gender = swimGender;
            if (stroke != letter || entries >= kMaxEntries ||
                static_cast<int>(swims.size()) >= kMaxSwims)
                continue;
            Swim swim;
            swim.letter = letter;
            swim.time = swimRow.time;
            ++entries;
            HandleArray splits = qryEventSplitTimes(position - 1, swimRow.ageGroupOrResult);
            int32_t persons[kMaxEntries] = {};
            int32_t times[kMaxEntries] = {};
            int32_t personCount = 0;
            int32_t timeCount = 0;
            const int32_t legs = qrySplitValues(&splits, persons, times, &personCount, &timeCount,
                                                kMaxEntries - entries);
            arrFree(&splits);
            // Each swim keeps to its own four legs.
            for (int32_t k = 0; k < legs && k < kLegs; ++k) {
                swim.legs[k] = Leg{persons[k], times[k]};
                ++entries;
            }
            swims.push_back(swim);
        }
    }

    // The team's swimmers in order of first appearance, and the legs by
    // their numbers.
    std::vector<int32_t> swimmers;
    for (Swim& swim : swims)
        for (Leg& leg : swim.legs) {
            if (leg.swimmer <= 0) {
                leg.swimmer = 0;
                continue;
            }
            auto at = std::find(swimmers.begin(), swimmers.end(), leg.swimmer);
            if (at == swimmers.end())
                at = swimmers.insert(swimmers.end(), leg.swimmer);
            leg.swimmer = static_cast<int32_t>(at - swimmers.begin()) + 1;
        }
    // A first leg that took the whole swim shows its time once, as the
    // swim's.
    for (Swim& swim : swims)
        if (swim.legs[0].time == swim.time)
            swim.legs[0].time = 0;

    char classLetter[4] = " ";
    qryYouthLetter(teamRow.ageGroupOrResult, classLetter);
    teamSheet(teamRow.club, teamRow.person, classLetter[0], gender);
    swimmerList(swimmers);
    resultGrid(teamRow.time, swims);
    relaySheet();
}

// The team's sheet: its title, the declaration, the labels and hints, the
// writing lines, the ticked boxes and the data of the club and the meet.
void DmsjForms::teamSheet(int32_t clubId, int32_t personId, char classLetter, char gender)
{
    const std::string club = clubValue(clubId, kClubName);
    const std::string name =
        personValue(personId, kPersonFirstName) + " " + personValue(personId, kPersonLastName);
    statusProgressTextFormat(IDS_PROGRESS_BUILD_FORM, (name + ",  " + club).c_str());
    const bool classE = classLetter == 'E';

    sheetTitle();
    declaration(row(13));
    sheetLabels(classE);
    sheetHints(classE);
    sheetWritingLines();
    sheetTickBoxes(classLetter, gender);
    sheetMeetData(clubId, personId, club);
    sheetContact(clubId);
}

// The three title lines, centred.
void DmsjForms::sheetTitle()
{
    const int32_t titleHeight = listLineHeight(ctx_, kTitleFont) + mm(1);
    for (int i = 0; i < 3; ++i)
        cell(kTitleFont, kCentreTop, ctx_.printLeft, ctx_.printRight, row(i) - mm(4), titleHeight,
             listTextLine(kTitleTexts, static_cast<size_t>(i)));
}

// The labels of the header, of the youth classes (class E with its own
// box), of the taking part and of the contact.
void DmsjForms::sheetLabels(bool classE)
{
    const int32_t right = ctx_.printRight;
    const auto head = [](size_t i) { return listTextLine(kHeaderLabels, i); };
    const auto classText = [](size_t i) { return listTextLine(kClassLabels, i); };
    label(3, x(5), x(35), kRightTop, head(0));
    label(4, x(5), x(35), kRightTop, head(1));
    label(4, x(60), x(90), kRightTop, head(2));
    label(5, x(5), x(35), kRightTop, head(3));
    label(6, x(kSheet[1]), right, kLeftTop, head(4));
    label(6, x(59), x(65), kRightTop, head(5));
    label(7, x(kSheet[2]), right, kLeftTop, classText(0));
    label(7, x(kSheet[4]), right, kLeftTop, classText(1));
    label(7, x(kSheet[8]), right, kLeftTop, classText(2));
    if (classE)
        label(7, x(kSheet[10]), right, kLeftTop, classText(3));
    for (int i = 0; i < 4; ++i)
        label(8, x(kSheet[2 + 2 * i]), right, kLeftTop, classText(static_cast<size_t>(4 + i)));
    if (classE)
        label(8, x(kSheet[9]), right, kLeftTop, classText(8));
    label(9, x(kSheet[1]), right, kLeftTop, listText(kQualification));
    label(10, x(kSheet[1]), right, kLeftTop, listTextLine(kTakePart, 0));
    label(10, x(kSheet[4]), right, kLeftTop, listTextLine(kTakePart, 1));
    label(10, x(kSheet[6]), right, kLeftTop, listTextLine(kTakePart, 2));
    const auto contact = [](size_t i) { return listTextLine(kContactLabels, i); };
    label(16, x(kSheet[0]), right, kLeftTop, contact(0));
    label(16, x(kSheet[7]), right, kLeftTop, contact(1));
    label(17, x(kSheet[0]), right, kLeftTop, contact(2));
    label(17, x(kSheet[7]), right, kLeftTop, contact(3));
    label(18, x(kSheet[6]), x(kSheet[6] + 20), kRightTop, contact(4));
    label(22, x(kSheet[5]), right, kLeftTop, contact(5));
}

// The small hints beside the classes (not with class E), the taking part,
// the swimmers' table and the foot.
void DmsjForms::sheetHints(bool classE)
{
    if (!classE)
        hint(x(125), row(8), listTextLine(kHints, 0));
    hint(x(100), row(10), listTextLine(kHints, 0));
    hint(x(10), y(196), listTextLine(kHints, 1));
    hint(x(110), row(23), listTextLine(kHints, 2));
}

// The lines to write on.
void DmsjForms::sheetWritingLines()
{
    struct WritingLine {
        int rowIndex;
        int32_t from;
        int32_t to;
    };
    static const WritingLine lines[] = {
        {3, 36, kSheet[11]}, {4, 36, 63},
        {4, 91, kSheet[11]}, {5, 36, kSheet[11]},
        {6, kSheet[2], 58},  {6, 66, kSheet[11]},
        {7, kSheet[1], 17},  {16, 28, 93},
        {16, 108, 180},      {17, 14, 93},
        {17, 108, 180},      {18, 95, 180},
        {19, 1, 82},         {22, kSheet[7], kSheet[11]},
    };
    for (const WritingLine& l : lines)
        line(x(l.from), x(l.to), row(l.rowIndex), row(l.rowIndex));
}

// The tick boxes of the gender, the youth class and the taking part, the
// team's gender and class crossed.
void DmsjForms::sheetTickBoxes(char classLetter, char gender)
{
    const bool classE = classLetter == 'E';
    const int32_t mixedBox = x(kSheet[10] - 5);
    const int32_t classEBox = x(kSheet[9] - 5);
    tickBox(x(kSheet[3]), row(7));
    tickBox(x(kSheet[7]), row(7));
    if (classE)
        tickBox(mixedBox, row(7));
    cross(gender == 'M' ? x(kSheet[7]) : gender == 'W' ? x(kSheet[3]) : mixedBox, row(7));
    for (int i = 0; i < 4; ++i)
        tickBox(x(kSheet[1 + 2 * i]), row(8));
    if (classE)
        tickBox(classEBox, row(8));
    if (classLetter >= 'A' && classLetter <= 'D')
        cross(x(kSheet[1 + 2 * (classLetter - 'A')]), row(8));
    else if (classE)
        cross(classEBox, row(8));
    tickBox(x(kSheet[3]), row(10));
    tickBox(x(kSheet[5]), row(10));
}

// The club's and the meet's data: club, club number and region, the
// meet's two form texts and date, the team's number.
void DmsjForms::sheetMeetData(int32_t clubId, int32_t personId, const std::string& club)
{
    value(3, x(kSheet[3] + 1), x(kSheet[11]), kLeftTop, club);
    value(4, x(kSheet[3] + 1), x(60), kLeftTop, clubValue(clubId, kClubCode));
    value(4, x(kSheet[7] + 1), x(kSheet[11]), kLeftTop, clubValue(clubId, kClubRegion));
    char text[300] = "";
    meetGetText(kMeetFormFirstText, 'T', text, sizeof text);
    value(5, x(kSheet[3] + 1), x(kSheet[11]), kLeftTop, text);
    char date[300] = "";
    qryMeetDateText(date);
    value(6, x(kSheet[2] + 1), x(kSheet[4]), kCentreTop, date);
    text[0] = '\0';
    meetGetText(kMeetFormSecondText, 'T', text, sizeof text);
    value(6, x(66 + 1), x(kSheet[11]), kLeftTop, text);
    const std::string number = personValue(personId, kPersonNameNumber);
    if (!number.empty())
        value(7, x(kSheet[1] + 1), x(kSheet[2]), kCentreTop, number + ".");
}

// The club's contact, unless the meet leaves it off the forms.
void DmsjForms::sheetContact(int32_t clubId)
{
    char suppress[8] = "";
    meetGetText(kMeetFormsWithoutContact, 'T', suppress, sizeof suppress);
    if (suppress[0] == '1')
        return;
    value(16, x(28 + 1), x(28 + 1 + 63), kLeftTop, clubValue(clubId, kClubContact));
    value(16, x(108 + 1), x(108 + 1 + 70), kLeftTop, clubValue(clubId, kClubPhone));
    value(17, x(14 + 1), x(14 + 1 + 77), kLeftTop, clubValue(clubId, kClubAddress));
    value(17, x(108 + 1), x(108 + 1 + 70), kLeftTop, clubValue(clubId, kClubPostcodeTown));
    value(18, x(95 + 1), x(95 + 1 + 83), kLeftTop, clubValue(clubId, kClubEmail));
}

void DmsjForms::declaration(int32_t top)
{
    line(x(0), x(178), top + mm(4), top + mm(4));
    frame(x(0), x(178), top, top + mm(28));
    cell(kLabelFont, kLeftTop, x(1), x(177), top, mm(4), listText(kDeclarationTitle));
    for (int i = 0; i < 6; ++i)
        cell(kSmallFont, kLeftTop, x(1), x(177), top + mm(4 + 4 * i), mm(4), declarationLine(i));
}

void DmsjForms::swimmerList(const std::vector<int32_t>& swimmers)
{
    const int32_t pitch = mm(1) / 2 + mm(4);
    const int32_t top = row(11) + mm(6);
    const int32_t inset = mm(1);
    const auto column = [&](int k) { return x(kSwimmerTable[k]); };
    for (size_t k = 0; k < swimmers.size() && k < kMaxListed; ++k) {
        const int32_t personId = swimmers[k];
        const int32_t rowTop = top + static_cast<int32_t>(k) * pitch;
        cell(kDataFont, kLeft, column(1) + inset, column(2) - inset, rowTop, pitch,
             personValue(personId, kPersonLastName));
        cell(kDataFont, kLeft, column(2) + inset, column(3) - inset, rowTop, pitch,
             personValue(personId, kPersonFirstName));
        cell(kDataFont, kCentre, column(3) + inset, column(4) - inset, rowTop, pitch,
             personValue(personId, kPersonYearShort));
        cell(kDataFont, kCentre, column(4) + inset, column(5) - inset, rowTop, pitch,
             personValue(personId, kPersonNumber));
    }
}

void DmsjForms::resultGrid(SwimTime total, const std::vector<Swim>& swims)
{
    const int32_t u1 = mm(1), u4 = mm(4), u5 = mm(5), u6 = mm(6);
    const int32_t top = row(20);
    const int32_t upper = top + u6 + u4;       // the first swimmer row of the upper half
    const int32_t lower = upper + 4 * u5 + u4; // the first swimmer row of the lower half
    const int32_t half = mm((kRelay[1] - kRelay[0]) / 2);
    char text[32];
    for (const Swim& swim : swims) {
        int pair = 0;
        int32_t rowsTop = upper;
        switch (swim.letter) {
        case 'F': pair = 0; break;
        case 'B': pair = 2; break;
        case 'R': pair = 4; break;
        case 'S': pair = 0, rowsTop = lower; break;
        case 'L': pair = 2, rowsTop = lower; break;
        default: continue;
        }
        const int32_t numberLeft = x(kRelay[pair]);
        const int32_t border = x(kRelay[pair + 1]);
        const int32_t timeRight = x(kRelay[pair + 2]);
        cell(kDataFont, kCentre, border, timeRight, rowsTop, 4 * u5 - 1, timeText(swim.time));
        for (int k = 0; k < kLegs; ++k) {
            const Leg& leg = swim.legs[k];
            const int32_t legTop = rowsTop + k * u5;
            if (leg.swimmer > 0) {
                std::snprintf(text, sizeof text, "%02d.)", static_cast<int>(leg.swimmer));
                cell(kDataFont, kCentre, numberLeft, numberLeft + half - 1, legTop, u5, text);
            }
            if (leg.time > 0) {
                const int32_t from = border - half + 1;
                cell(kDataFont, kRight, from, from + half - 2 * u1 - 2, legTop, u5,
                     timeText(leg.time));
            }
        }
    }
    if (total > 0)
        cell(kDataFont, kCentre, x(kRelay[4]), x(kRelay[6]), top + u6 + u4 + 5 * u5 + 1, 3 * u5 - 1,
             timeText(total));
}

void DmsjForms::relaySheet()
{
    const int32_t u4 = mm(4), u5 = mm(5), u6 = mm(6);
    const int32_t inset = mm(1);

    // The swimmer table.
    const int32_t pitch = mm(1) / 2 + mm(4);
    const int32_t tableTop = row(11);
    const int32_t tableBottom = tableTop + u6 + 10 * pitch;
    const auto column = [&](int k) { return x(kSwimmerTable[k]); };
    const auto swimmerHead = [](size_t i) { return listTextLine(kSwimmerHeads, i); };
    cell(kTableFont, kCentre, column(0) + inset, column(1) - inset, tableTop, u6 / 2,
         swimmerHead(0));
    cell(kTableFont, kCentre, column(0) + inset, column(1) - inset, tableTop + u6 / 2, u6 / 2,
         swimmerHead(1));
    cell(kTableFont, kCentre, column(3) + inset, column(4) - inset, tableTop, u6, swimmerHead(2));
    cell(kTableFont, kCentre, column(4) + inset, column(5) - inset, tableTop, u6, swimmerHead(3));
    cell(kTableFont, kLeft, column(1) + inset, column(2) - inset, tableTop, u6, swimmerHead(4));
    cell(kTableFont, kLeft, column(2) + inset, column(3) - inset, tableTop, u6, swimmerHead(5));
    char text[8];
    for (int k = 0; k < kMaxListed; ++k) {
        const int32_t rowTop = tableTop + u6 + k * pitch;
        std::snprintf(text, sizeof text, "%02d", k + 1);
        cell(kTableFont, kCentre, column(0) + inset, column(1) - inset, rowTop, pitch, text);
        line(column(0), column(5), rowTop, rowTop);
    }
    frame(column(0), column(5), tableTop, tableBottom);
    for (int k = 1; k <= 4; ++k)
        line(column(k), column(k), tableTop, tableBottom);

    // The relay block.
    const int32_t top = row(20);
    const int32_t bottom = top + u6 + 8 * u5 + 2 * u4;
    const int32_t middle = top + u6 + u4 + 4 * u5;
    const auto relay = [&](int k) { return x(kRelay[k]); };
    const auto relayHead = [](size_t i) { return listTextLine(kRelayHeads, i); };
    const auto stroke = [](size_t i) { return listTextLine(kStrokeLabels, i); };
    for (const int c : {0, 2, 4}) {
        cell(kSmallFont, kCentre, relay(c), relay(c + 1), top, u6 / 2, relayHead(0));
        cell(kSmallFont, kCentre, relay(c), relay(c + 1), top + u6 / 2, u6 / 2, relayHead(1));
        cell(kSmallFont, kLeft, relay(c + 1) + inset, relay(c + 2), top, u6 / 2, relayHead(2));
        cell(kSmallFont, kLeft, relay(c + 1) + inset, relay(c + 2), top + u6 / 2, u6 / 2,
             relayHead(3));
    }
    for (int i = 0; i < 3; ++i)
        cell(kTableFont, kLeft, relay(2 * i) + inset, relay(2 * i + 2), top + u6, u4,
             stroke(static_cast<size_t>(i)));
    cell(kTableFont, kLeft, relay(0) + inset, relay(2), middle, u4, stroke(3));
    cell(kTableFont, kLeft, relay(2) + inset, relay(4), middle, u4, stroke(4));
    cell(kTableFont, kCentre, relay(4), relay(6), middle, u4 + u5, stroke(5));

    frame(relay(0), relay(6), top, bottom);
    line(relay(0), relay(6), top + u6, top + u6);
    line(relay(0), relay(6), middle, middle);
    line(relay(4), relay(6), top + u6 + 2 * u4 + 5 * u5, top + u6 + 2 * u4 + 5 * u5);
    for (int k = 0; k < 4; ++k) {
        const int32_t upperRow = top + u6 + u4 + k * u5;
        const int32_t lowerRow = middle + u4 + k * u5;
        for (const int c : {0, 2, 4})
            line(relay(c), relay(c + 1), upperRow, upperRow);
        for (const int c : {0, 2})
            line(relay(c), relay(c + 1), lowerRow, lowerRow);
    }
    for (int k = 1; k <= 4; ++k)
        line(relay(k), relay(k), top, bottom);
    line(relay(5), relay(5), top, middle);
}

} // namespace

int dmsjBuildForms(ListContext& ctx, const void*)
{
    if (ctx.outputMode != LOM_STORE)
        return 0;
    // A meet without teams gets a word instead of an empty preview.
    const auto noTeams = [&ctx] {
        ctx.emptyReason = IDS_CL_NO_DMSJ_TEAMS;
        return 0;
    };
    const bool wereLoaded = kombiDefinitionCount() > 0;
    if (!kombiLoadDefinitions(kKeepLoadedDefinitions))
        return noTeams();
    const int32_t definitions = kombiDefinitionCount();
    if (!wereLoaded)
        kombiFreeDefinitions();
    if (definitions <= 0)
        return noTeams();

    statusProgressDialog(1);
    clubBuild(kClubsAllTexts);
    clubSort(CS_ID);
    personSort(kPersonsById);
    qryLoadAgeGroups(kAgeGroupNames);

    clubSort(CS_ID);
    personSort(kPersonsById);
    listSetMarginsForList(ctx, kListYouthForms);
    if (ctx.device)
        listCreateFonts(ctx, kIgnoredFontArgument, kListYouthForms);
    ctx.startPage = kListNoStartPage;
    ctx.titleKind = kTitleDmsForms;
    ctx.drawing = 1;
    ctx.currentY = ctx.printTop;

    DmsjForms forms(ctx);
    for (int32_t number = 1; number <= definitions; ++number) {
        MemHandle block = nullptr;
        const int32_t read = kombiReadResults(number, kFirstStage, &block);
        if (!block)
            continue;
        if (read >= 1) {
            const auto* rows = static_cast<const KombiReadRow*>(memLock(block));
            const int32_t teams = std::clamp(rows[0].points, 0, read - 1);
            for (int32_t team = 1; team <= teams; ++team) {
                forms.newPage();
                forms.teamForm(rows, read, teams, team);
            }
            memUnlock(block);
        }
        memFree(block);
    }

    qryLoadAgeGroups(kAgeGroupsFree);
    personRelease();
    clubRelease();
    qryFreeSplitCache();
    statusProgressDialog(0);
    return forms.pages() > 0 ? 1 : noTeams();
}

int listBuildDmsjForms(ListContext& ctx, const void* options)
{
    if (ctx.listId != 15340)
        return 0;
    return dmsjBuildForms(ctx, options);
}
