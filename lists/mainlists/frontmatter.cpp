// The front matter of a session: title page, event schedule, participating
// clubs and officials (see lists/mainlists/frontmatter.h).
#include "lists/mainlists/frontmatter.h"

#include "base/appstate.h"
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "base/seams/uiservices.h"
#include "base/settings/ini.h"
#include "base/text/number.h"
#include "base/text/restext.h"
#include "base/text/text.h"
#include "data/events/eventlist.h"
#include "data/people/clubcache.h"
#include "data/queries/qrymeet.h"
#include "data/queries/recordtexts.h"
#include "db/dbfield.h"
#include "db/dbtable.h"
#include "db/meetlists.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "lists/core/listfonts.h"
#include "lists/core/listlayout.h"
#include "lists/core/listtext.h"
#include "lists/core/pageheader.h"
#include "lists/core/pagestore.h"
#include "lists/writers/listlines.h"
#include "resources/string_names.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr uint32_t kCellCentreNoClip = 0x101; // DT_CENTER | DT_NOCLIP
constexpr uint32_t kWordBreak = 0x10;         // DT_WORDBREAK
constexpr int kOfficialRoleList = 18;

int32_t headingFont(const ListContext& ctx)
{
    return ctx.roleFonts[LRF_HEADING];
}
int32_t textFont(const ListContext& ctx)
{
    return ctx.roleFonts[LRF_TEXT];
}

int32_t width(ListContext& ctx, int32_t font, const std::string& s)
{
    return s.empty() ? 0 : listTextWidth(ctx, font, s.c_str());
}

void textAt(ListContext& ctx, int32_t font, int32_t x, int32_t y, const std::string& s)
{
    if (!ctx.drawing || s.empty())
        return;
    pageSelectFont(ctx, font);
    pageTextOut(ctx, x, y, 0, s.c_str());
}

void cellAt(ListContext& ctx, int32_t font, int32_t left, int32_t right, int32_t top,
            int32_t bottom, uint32_t fmt, const std::string& s)
{
    if (!ctx.drawing || s.empty())
        return;
    pageSelectFont(ctx, font);
    pageDrawText(ctx, left, top, right, bottom, fmt, 0, s.c_str());
}

void ruleAt(ListContext& ctx, int32_t y)
{
    if (ctx.drawing)
        pageLine(ctx, ctx.printLeft, ctx.printRight + 1, y, y, 0);
}

// A session time as the schedule shows it: a leading "0" becomes a blank,
// then trimmed.
std::string scheduleTime(const char* time)
{
    char buffer[kQrySessionTimeSize + 1] = "";
    strCopyLimited(buffer, time, sizeof buffer);
    if (buffer[0] == '0')
        buffer[0] = ' ';
    strTrim(buffer);
    return buffer;
}

struct SessionTimes {
    char date[kQrySessionDateSize] = "";
    char admission[kQrySessionTimeSize] = "";
    char warmUp[kQrySessionTimeSize] = "";
    char judges[kQrySessionTimeSize] = "";
    char start[kQrySessionTimeSize] = "";
};

SessionTimes sessionTimes(int32_t session)
{
    SessionTimes t;
    if (session > 0)
        qrySessionTimes(-1, session, t.date, t.admission, t.warmUp, t.judges, t.start);
    strTrim(t.date);
    return t;
}

// One official of wkkari.
struct Official {
    int32_t role = 0;
    int32_t numbering = 0;
    int32_t gender = 0;
    std::string name;
    std::string club;
};

std::string fieldText(int slot, int32_t n, int field)
{
    char buffer[64] = "";
    dbReadText(slot, n, field, buffer, sizeof buffer);
    strTrim(buffer);
    return buffer;
}

// The officials of a session in table order; empty when wkkari is missing.
std::vector<Official> loadOfficials(int32_t session)
{
    std::vector<Official> out;
    if (!dbTableExists(TBL_WKKARI, nullptr))
        return out;
    DbSlotGuard slot(TBL_WKKARI, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return out;
    const int32_t count = dbRecordCount(slot);
    for (int32_t n = 1; n <= count; ++n) {
        if (dbGetNumber(slot, n, KGR_SESSION) != session)
            continue;
        Official o;
        o.role = dbGetNumber(slot, n, KGR_TYPE);
        o.numbering = dbGetNumber(slot, n, KGR_NUMBER);
        o.gender = dbGetNumber(slot, n, KGR_GENDER);
        o.name = fieldText(slot, n, KGR_NAME);
        o.club = fieldText(slot, n, KGR_CLUB);
        out.push_back(std::move(o));
    }
    return out;
}

std::string officialsNote(int32_t session)
{
    std::string note;
    DbSlotGuard slot(TBL_WKABS, DB_OPEN_ONLY, 0, nullptr);
    if (slot < 0)
        return note;
    if (session >= 1 && session <= dbRecordCount(slot))
        dbReadMemoAnsi(slot, TBL_WKABS, session, ABS_JUDGES_MEMO, &note);
    slot.close();
    const size_t end = note.find_last_not_of(" \r\n\t");
    note.resize(end == std::string::npos ? 0 : end + 1);
    return note;
}

// Lines of a text word-wrapped to a width (the height DrawText would
// compute for DT_WORDBREAK).
int32_t wrappedLines(ListContext& ctx, int32_t font, const std::string& s, int32_t w)
{
    int32_t lines = 0;
    size_t at = 0;
    while (at <= s.size()) {
        size_t end = s.find('\n', at);
        if (end == std::string::npos)
            end = s.size();
        std::string para = s.substr(at, end - at);
        if (!para.empty() && para.back() == '\r')
            para.pop_back();
        std::string line;
        ++lines;
        size_t p = 0;
        while (p < para.size()) {
            size_t q = para.find(' ', p);
            if (q == std::string::npos)
                q = para.size();
            const std::string word = para.substr(p, q - p);
            const std::string next = line.empty() ? word : line + " " + word;
            if (!line.empty() && width(ctx, font, next) > w) {
                ++lines;
                line = word;
            } else {
                line = next;
            }
            p = q + 1;
        }
        at = end + 1;
    }
    return lines;
}

} // namespace

void listClockText(int32_t time, char* out, int size)
{
    if (!out || size < 1)
        return;
    out[0] = 0;
    if (time == 0)
        return;
    const std::string pattern = listText(IDS_FRONT_ABOUT_TIME);
    std::snprintf(out, static_cast<size_t>(size), pattern.c_str(),
                  static_cast<long>(time / 36000000),
                  static_cast<long>((time % 36000000) / 600000));
}

void listClockTextHhMm(int32_t time, char* out, int size)
{
    if (!out || size < 1)
        return;
    out[0] = 0;
    if (time == 0)
        return;
    std::snprintf(out, static_cast<size_t>(size), "%02ld:%02ld", static_cast<long>(time / 36000000),
                  static_cast<long>((time % 36000000) / 600000));
}

std::string listOfficialRoleText(int32_t role, int female)
{
    std::string name;
    if (role >= 1) {
        MemHandle list = meetChoiceList(kOfficialRoleList, 0);
        if (list) {
            char buffer[64] = "";
            const auto* rows = static_cast<const RowList*>(memLock(list));
            if (rows && role <= lstCount(rows))
                lstColumnText(rows, role - 1, 0, buffer, sizeof buffer);
            memUnlock(list);
            meetFreeChoiceList(list);
            name = buffer;
        }
    }
    if (!female || role < 2 || role > 17 || name.empty())
        return name;
    switch (role) {
    case 6:
    case 9:
    case 11:
        if (name.size() > 4)
            name.replace(name.size() - 4, 4, "frau");
        return name;
    case 8:
    case 15:
    case 16: return name;
    default: return name + "in";
    }
}

int listSessionHeading(ListContext& ctx)
{
    const int titleId = ctx.titleKind == 23 ? 25999 : listTitleTextId(ctx.titleKind);
    pageBegin(ctx, 0, 0);
    ctx.currentY = ctx.printTop;
    const int32_t fonts = static_cast<int32_t>(ctx.fonts.size());
    const int32_t f1 = std::max(0, fonts - 3);
    const int32_t f2 = std::max(0, fonts - 2);
    const int32_t f3 = std::max(0, fonts - 1);
    const int32_t m = listMmToDevice(ctx, 10);
    ListCell cell{0, kCellCentreNoClip, ctx.printLeft, ctx.printRight - ctx.printLeft,
                  listMmToDevice(ctx, 30)};
    auto draw = [&](int32_t font, int32_t y, const std::string& s) {
        cell.font = font;
        if (ctx.drawing)
            listDrawCell(ctx, cell, y, s.c_str(), -1);
    };
    const AppTextBlock* texts = appText();
    int32_t y = ctx.printTop + 7 * m;
    draw(f1, y, listText(titleId));
    y += listLineHeight(ctx, f1) + m;
    draw(f2, y, texts ? texts->title1 : "");
    y += listLineHeight(ctx, f2);
    if (texts && texts->title2[0]) {
        draw(f2, y, texts->title2);
        y += listLineHeight(ctx, f2);
    }
    if (ctx.session > 0) {
        y += 2 * m;
        draw(f1, y, strPrintf(listText(IDS_FRONT_SESSION).c_str(), static_cast<int>(ctx.session)));
        y += listLineHeight(ctx, f1);
        draw(f3, y, strPrintf("(%s)", sessionTimes(ctx.session).date));
        y += listLineHeight(ctx, f3);
    }
    y += m;
    char organiser[96] = "";
    char host[96] = "";
    meetGetBase(-1, MB_ORGANISER, organiser, sizeof organiser, nullptr, nullptr, nullptr);
    meetGetBase(-1, MB_HOST, host, sizeof host, nullptr, nullptr, nullptr);
    if (organiser[0]) {
        draw(f3, y, listText(IDS_FRONT_ORGANISER) + organiser);
        y += listLineHeight(ctx, f3);
    }
    if (host[0]) {
        draw(f3, y, listText(IDS_FRONT_HOST) + host);
        y += listLineHeight(ctx, f3);
    }
    ctx.currentY = y;
    return 1;
}

namespace {

// The session flag of an event that opens its session.
constexpr int kOpensSession = 1;
// A start time above this (hhmm) is shown in the event order.
constexpr int32_t kShownStartTime = 100;

// The event order's lines: the right edges of their columns (a0 the label
// "Wk", a1 the key, then distance, stroke, gender, round and note), a
// blank's width, the text font with its line height, and the label.
struct ScheduleColumns {
    int32_t a[7];
    int32_t blank;
    int32_t font;
    int32_t line;
    std::string label;
};

ScheduleColumns scheduleColumns(ListContext& ctx, const EvlLocked& events, int32_t tf,
                                const std::string& wk)
{
    const int32_t b = listTextWidth(ctx, tf, " ");
    int32_t wKey = 0, wDist = 0, wStroke = 0, wGender = 0, wRound = 0, wNote = 0;
    for (const EventRow& e : events) {
        wKey = std::max(wKey, width(ctx, tf, e.key));
        wDist = std::max(wDist, width(ctx, tf, events.text(e.distanceText)));
        wStroke = std::max(wStroke, width(ctx, tf, events.text(e.strokeText)));
        wGender = std::max(wGender, width(ctx, tf, events.text(e.genderText)));
        wRound = std::max(wRound, width(ctx, tf, events.text(e.roundText)));
        wNote = std::max(wNote, width(ctx, tf, events.text(e.noteText)));
    }
    ScheduleColumns c{};
    c.blank = b;
    c.font = tf;
    c.line = listLineHeight(ctx, tf);
    c.label = wk;
    c.a[0] = ctx.printLeft + width(ctx, tf, wk) + 2 * b;
    c.a[1] = c.a[0] + wKey + 2 * b;
    c.a[2] = c.a[0] + wKey + 4 * b + wDist + 3 * b;
    c.a[3] = c.a[2] + wStroke + 2 * b;
    c.a[4] = c.a[3] + wGender + 2 * b;
    c.a[5] = c.a[4] + wRound + 2 * b;
    c.a[6] = c.a[5] + wNote + 2 * b;
    return c;
}

// The head of a session in the event order between two rules: its number
// and date, then its times. The y after it.
int32_t scheduleSessionHead(ListContext& ctx, int32_t tf, int32_t y, int32_t lh, int32_t session)
{
    const int32_t L = ctx.printLeft;
    const SessionTimes t = sessionTimes(session);
    y += lh / 2;
    ruleAt(ctx, y);
    y += lh / 6;
    textAt(ctx, tf, L, y,
           strPrintf(listText(IDS_FRONT_SESSION_DATE).c_str(), static_cast<int>(session), t.date));
    y += lh;
    std::string line;
    const std::pair<int, const char*> parts[] = {{IDS_SESSION_ADMISSION, t.admission},
                                                 {IDS_SESSION_WARM_UP, t.warmUp},
                                                 {IDS_SCHEDULE_JUDGES, t.judges},
                                                 {IDS_SCHEDULE_START, t.start}};
    for (const auto& [id, raw] : parts) {
        const std::string time = scheduleTime(raw);
        if (time.size() <= 3)
            continue;
        if (!line.empty())
            line += ", ";
        line += listText(id) + time + listText(IDS_FRONT_OCLOCK);
    }
    textAt(ctx, tf, L, y, line);
    y += lh + lh / 6;
    ruleAt(ctx, y);
    return y + lh / 6;
}

// The line of one event at y: "Wk", key, distance, stroke, gender, round and
// note, with its heats and start time on the right where asked.
void scheduleLine(ListContext& ctx, const ScheduleColumns& c, const EvlLocked& events,
                  const EventRow& e, int withTimes, int32_t y)
{
    const int32_t tf = c.font;
    const std::string& wk = c.label;
    const int32_t L = ctx.printLeft;
    const int32_t R = ctx.printRight;
    const int32_t b = c.blank;
    const int32_t* a = c.a;
    const int32_t bottom = y + c.line;
    cellAt(ctx, tf, L, a[0], y, bottom, kTabLeft, wk);
    cellAt(ctx, tf, a[0] + b, a[1], y, bottom, kTabRight, e.key);
    cellAt(ctx, tf, a[1] + 1, a[1] - 2 + 2 * b, y, bottom, kTabLeft, ":");
    cellAt(ctx, tf, a[1] + b, a[2], y, bottom, kTabRight, events.text(e.distanceText));
    cellAt(ctx, tf, a[2] + b, a[3], y, bottom, kTabLeft, events.text(e.strokeText));
    cellAt(ctx, tf, a[3] + b, a[4], y, bottom, kTabLeft, events.text(e.genderText));
    cellAt(ctx, tf, a[4] + b, a[5], y, bottom, kTabLeft, events.text(e.roundText));
    cellAt(ctx, tf, a[5] + b, a[6], y, bottom, kTabLeft, events.text(e.noteText));
    if (withTimes && e.startTime > kShownStartTime) {
        std::string s;
        if (e.heatCount > 0)
            s = strPrintf(
                listText(e.heatCount == 1 ? IDS_SCHEDULE_ONE_HEAT : IDS_SCHEDULE_HEATS).c_str(),
                static_cast<int>(e.heatCount));
        char clock[32];
        listClockText(e.startTime, clock, sizeof clock);
        s += clock;
        const int32_t w = width(ctx, tf, s);
        cellAt(ctx, tf, R - 2 * b - w, R, y, bottom, kTabRight, s);
    }
}

} // namespace

// Contents: the columns; per event of the session (or of the meet, a
// session to a page where it does not fit) the heading, the session's
// head and the event's line; the closing rule.
int32_t listEventSchedule(ListContext& ctx, int32_t session, int withTimes)
{
    if (ctx.outputMode >= 2)
        return 0;
    EvlLocked events;
    if (!events.ok())
        return 0;
    const int32_t before = ctx.currentY;
    const int32_t hf = headingFont(ctx);
    const int32_t tf = textFont(ctx);
    const int32_t lh = listLineHeight(ctx, tf);
    const int32_t lhH = listLineHeight(ctx, hf);
    const int32_t L = ctx.printLeft;
    const std::string wk = listText(IDS_FRONT_EVENT_SHORT);
    const ScheduleColumns columns = scheduleColumns(ctx, events, tf, wk);

    int32_t y = ctx.currentY;
    bool first = true;
    for (int32_t i = 0; i < events.count(); ++i) {
        const EventRow& e = events[i];
        if (session != 0 && e.session != session)
            continue;
        const bool startsSession = session == 0 && (e.sessionFlags & kOpensSession);
        bool newPage = false;
        if (startsSession) {
            int32_t rest = 0;
            for (int32_t j = i; j < events.count(); ++j)
                rest += events[j].session == e.session ? 1 : 0;
            newPage = ctx.printBottom < y + lh * 7 / 2 + lh * rest;
        }
        if (first || newPage) {
            first = false;
            if (session == 0) {
                ++ctx.pageNumber;
                y = listPageBreak(ctx);
            } else {
                y = ctx.currentY;
            }
            textAt(ctx, hf, L, y, listText(IDS_FRONT_EVENT_ORDER));
            y += session == 0 ? lhH : lhH + lh / 2;
        }
        if (startsSession)
            y = scheduleSessionHead(ctx, tf, y, lh, e.session);
        scheduleLine(ctx, columns, events, e, withTimes, y);
        y += lh;
    }
    if (first)
        return 0; // no event of the session
    if (session != 0) {
        y += lh / 2;
        ruleAt(ctx, y);
        y += lh / 2;
    }
    ctx.currentY = y;
    return y - before;
}

int listOfficialsBlock(ListContext& ctx)
{
    const std::vector<Official> officials = loadOfficials(ctx.session);
    if (officials.empty())
        return -1;
    const int32_t tf = textFont(ctx);
    const int32_t L = ctx.printLeft;
    const int32_t R = ctx.printRight;
    const int32_t lh = listLineHeight(ctx, tf);

    int32_t wRole = 0, wName = 0, wClub = 0;
    for (const Official& o : officials) {
        wRole = std::max(wRole, width(ctx, tf, listOfficialRoleText(o.role, o.gender == 1)));
        wName = std::max(wName, width(ctx, tf, o.name));
        wClub = std::max(wClub, width(ctx, tf, o.club));
    }
    wRole += width(ctx, tf, "  8:");
    const int32_t c = width(ctx, tf, " ");
    const int32_t p1 = L + c + wRole;
    const int32_t half = (R - p1) / 2 - c;
    if (wName < half && wClub < half) {
        wName = wClub = half;
    } else if (wName + wClub < 2 * half) {
        if (wName < wClub)
            wName = 2 * half - wClub;
        else
            wClub = 2 * half - wName;
    }
    const int32_t pairs[] = {L, p1, p1 + c, p1 + c + wName, p1 + 2 * c + wName, R};
    TabStop rowTabs[4];
    listLayoutTabs(ctx, rowTabs, 4, 40, pairs, 6);
    TabStop titleTabs[1];
    listLayoutTabs(ctx, titleTabs, 1, 11, nullptr, 0);

    int32_t y = ctx.currentY;
    bool newPage = (ctx.sessionFlag && appState.competitionType == 0) || ctx.session > 1 ||
                   ctx.printBottom - y < (static_cast<int32_t>(officials.size()) + 6) * lh;
    if (newPage)
        y = 0;
    y += lh;
    ctx.currentY = y;
    bool titled = false;
    int32_t lastRole = -1;
    int32_t running = 0;
    for (const Official& o : officials) {
        if (o.role <= 0 || o.name.empty())
            continue;
        if (ctx.printBottom < ctx.currentY + lh)
            newPage = true;
        if (newPage || !titled) {
            if (newPage) {
                ++ctx.pageNumber;
                if (ctx.outputMode != LOM_HTML)
                    listPageBreak(ctx);
                newPage = false;
            }
            const std::string title = listText(IDS_FRONT_OFFICIALS);
            listEmitLine(ctx, {.tabs = titleTabs,
                               .count = 1,
                               .text = title.c_str(),
                               .spaceAfter = -50,
                               .kind = LLK_TITLE});
            titled = true;
        }
        std::string role = listOfficialRoleText(o.role, o.gender == 1);
        if (o.role != lastRole)
            running = 0;
        lastRole = o.role;
        switch (o.numbering) {
        case 2: role += strPrintf("%3d", static_cast<int>(++running)); break;
        case 3:
            role +=
                strPrintf(" %d/%d", static_cast<int>(running + 1), static_cast<int>(running + 2));
            running += 2;
            break;
        case 4: role += " F"; break;
        case 5: role += " M"; break;
        default: break;
        }
        if (ctx.drawing && o.role > 1) {
            const std::string line = "\t" + role + " :\t" + o.name + "\t" + o.club;
            listEmitLine(ctx, {.tabs = rowTabs, .count = 4, .text = line.c_str()});
        } else {
            ctx.currentY += lh;
        }
    }
    listEmitLine(ctx, {.tabs = titleTabs, .count = 1, .text = "", .kind = LLK_RULED});
    ctx.pageBreakPending = 1;
    if (ctx.outputMode < 2 && ctx.drawing) {
        const std::string note = officialsNote(ctx.session);
        if (!note.empty()) {
            const int32_t h = wrappedLines(ctx, tf, note, R - L) * lh + 4;
            pageSelectFont(ctx, tf);
            pageDrawText(ctx, L, ctx.currentY, R, ctx.currentY + h, kWordBreak, 0, note.c_str());
        }
    }
    return 1;
}

namespace {

// The team-championship form of the clubs block: the teams of each kind,
// numbered.
void teamsBlock(ListContext& ctx, const char* block, const ClubRow* rows, int32_t count)
{
    TabStop titleTabs[1];
    listLayoutTabs(ctx, titleTabs, 1, 11, nullptr, 0);
    TabStop rowTabs[4];
    listLayoutTabs(ctx, rowTabs, 4, 30, nullptr, 0);
    ++ctx.pageNumber;
    listPageBreak(ctx);
    const int kindIds[3] = {IDS_FRONT_DMS_WOMEN, IDS_FRONT_DMS_MEN, IDS_FRONT_DMS_MIXED};
    for (int32_t kind = 1; kind <= 3; ++kind) {
        int32_t number = 0;
        for (int32_t i = 0; i < count; ++i) {
            if (rows[i].clubType != kind)
                continue;
            const char* name = rows[i].texts[CT_NAME] ? block + rows[i].texts[CT_NAME] : "";
            if (std::strlen(name) <= 1)
                continue;
            if (number == 0) {
                const std::string title = strPrintf(listText(IDS_FRONT_DMS_TEAMS).c_str(),
                                                    listText(kindIds[kind - 1]).c_str());
                listEmitLine(ctx, {.tabs = titleTabs,
                                   .count = 1,
                                   .text = title.c_str(),
                                   .spaceBefore = -50,
                                   .spaceAfter = -50,
                                   .kind = LLK_TITLE});
            }
            const std::string line = strPrintf("\t%d.\t", static_cast<int>(++number)) + name;
            listEmitLine(ctx, {.tabs = rowTabs, .count = 4, .text = line.c_str()});
        }
    }
}

// The entries that the clubs block counts: persons, singles and relays of the meet, and the
// singles and relays of each session (qrySessionCounts).
struct SessionEntries {
    int32_t singles = 0;
    int32_t relays = 0;
};
struct MeetEntries {
    int32_t persons = 0;
    int32_t singles = 0;
    int32_t relays = 0;
    std::vector<SessionEntries> sessions; // session 1 first
};

MeetEntries meetEntries()
{
    MeetEntries m;
    MemHandle h = qrySessionCounts();
    if (!h)
        return m;
    const auto* p = static_cast<const int32_t*>(memLock(h));
    const int32_t sessions = p ? std::max(0, p[0]) : 0;
    if (p && memSize(h) >= static_cast<size_t>(4 + 2 * sessions) * sizeof(int32_t)) {
        m.persons = p[1];
        m.singles = p[2];
        m.relays = p[3];
        for (int32_t s = 0; s < sessions; ++s)
            m.sessions.push_back({p[4 + 2 * s], p[5 + 2 * s]});
    }
    memUnlock(h);
    memFree(h);
    return m;
}

int32_t digits(int32_t v)
{
    return numDigitCount(std::max(0, v));
}

// The sessions (from 0) that get a column of their own: those with entries, none when fewer
// than two have.
std::vector<int32_t> activeSessions(const MeetEntries& m)
{
    std::vector<int32_t> active;
    for (size_t s = 0; s < m.sessions.size(); ++s)
        if (m.sessions[s].singles + m.sessions[s].relays > 0)
            active.push_back(static_cast<int32_t>(s));
    if (active.size() < 2)
        active.clear();
    return active;
}

// The cells of a club row by their index among the row's edges; the sessions and the
// totals follow.
enum ClubCell : int {
    CC_NUMBER = 0,
    CC_NAME = 1,
    CC_ID = 2,
    CC_REGION = 3,  // the association; narrow when the clubs are grouped by it
    CC_PERSONS = 4, // narrow without persons
    CC_SESSIONS = 5,
};

// The columns of the clubs table in device units. A blank and a digit are measured in the
// table's font, each with 2 to spare.
struct ClubColumns {
    int32_t blank = 0;
    int32_t digit = 0;
    int32_t session = 0;        // the width of one session's cell (singles and relays)
    int32_t sessionSingles = 0; // the singles inside it
    int32_t totalSingles = 0;   // the singles inside the totals' cell
    // Left edges of the cells, then the right end of the table.
    int32_t number = 0;
    int32_t name = 0;
    int32_t id = 0;
    int32_t region = 0;
    int32_t persons = 0;
    int32_t sessions = 0; // the first session's
    int32_t totals = 0;
    int32_t right = 0;
};

ClubColumns clubColumns(ListContext& ctx, const MeetEntries& m, size_t activeCount,
                        int32_t clubCount, bool grouped)
{
    int32_t maxSingles = 0, maxRelays = 0;
    for (const SessionEntries& s : m.sessions) {
        maxSingles = std::max(maxSingles, s.singles);
        maxRelays = std::max(maxRelays, s.relays);
    }
    const bool both = m.singles > 0 && m.relays > 0;
    const int32_t fonts = static_cast<int32_t>(ctx.fonts.size());
    const int32_t font = std::min<int32_t>(ctx.titleKind == 1 ? 5 : 7, std::max(0, fonts - 1));
    ClubColumns c;
    c.blank = listTextWidth(ctx, font, " ") + 2;
    c.digit = listTextWidth(ctx, font, "8") + 2;
    const int32_t gap = both ? 7 * c.blank / 2 : 2 * c.blank;
    int32_t personsWidth = 0;
    if (m.persons > 0) {
        const int32_t n = m.singles > 0 ? digits(m.persons) : 0;
        personsWidth = n < 4 ? c.blank + 4 * c.digit : n * c.digit;
    }
    // A relay count stands half a digit beside the singles.
    const auto relaysWidth = [&](int32_t relays) {
        return m.relays > 0 ? digits(relays) * c.digit + c.digit / 2 : 0;
    };
    c.sessionSingles = digits(maxSingles) * c.digit;
    c.session = std::max(c.sessionSingles + relaysWidth(maxRelays) + gap, 5 * c.digit);
    c.totalSingles = digits(m.singles) * c.digit;
    const int32_t totalsWidth = std::max(c.totalSingles + relaysWidth(m.relays) + gap, 8 * c.digit);
    const int32_t numberWidth = std::max(digits(clubCount) * c.digit, 3 * c.digit);
    c.number = ctx.printLeft;
    c.right = ctx.printRight;
    c.name = c.number + numberWidth + 2 * c.blank;
    c.totals = c.right - totalsWidth;
    c.sessions = c.right - static_cast<int32_t>(activeCount) * c.session - totalsWidth;
    c.persons = c.sessions - personsWidth - c.blank;
    c.region = grouped ? c.persons - 1 : c.persons - 8 * c.digit - c.blank;
    c.id = c.region - 4 * c.digit - c.blank;
    return c;
}

// The cell edges of the club rows: the cells of ClubCell, each session's cell (split into
// singles and relays when the meet has both), the totals likewise; the last session ends where
// the totals begin.
std::vector<int32_t> rowEdges(const ClubColumns& c, size_t activeCount, bool both)
{
    std::vector<int32_t> edges = {c.number, c.name, c.id, c.region, c.persons, c.sessions};
    for (size_t k = 0; k < activeCount; ++k) {
        const int32_t x = c.sessions + static_cast<int32_t>(k) * c.session;
        if (both)
            edges.push_back(x + c.sessionSingles + 2 * c.blank);
        edges.push_back(x + c.session);
    }
    if (both)
        edges.push_back(c.totals + c.totalSingles + 2 * c.blank);
    edges.push_back(c.right);
    return edges;
}

// The cell edges of the heading: as the rows', a session's cell and the totals' whole.
std::vector<int32_t> headingEdges(const ClubColumns& c, size_t activeCount)
{
    std::vector<int32_t> edges = {c.number, c.name, c.id, c.region, c.persons, c.sessions};
    for (size_t k = 0; k < activeCount; ++k)
        edges.push_back(c.sessions + static_cast<int32_t>(k) * c.session + c.session);
    edges.push_back(c.right);
    return edges;
}

std::string clubTextOf(int32_t id, int fmt)
{
    char buffer[256] = "";
    clubText(id, fmt, buffer, sizeof buffer);
    return std::string(buffer);
}

// The table of the participating clubs, page by page: a title on each page (on paper; the
// exports have one), the heading, the clubs with a little space after every fifth row (and,
// grouped, a shaded row for each association), and the totals at the end.
class ClubTable {
  public:
    ClubTable(ListContext& ctx, bool grouped, int32_t clubCount)
        : ctx_(ctx), grouped_(grouped), paper_(ctx.outputMode < 2), entries_(meetEntries()),
          active_(activeSessions(entries_))
    {
        const bool both = entries_.singles > 0 && entries_.relays > 0;
        const ClubColumns columns = clubColumns(ctx, entries_, active_.size(), clubCount, grouped);
        left_ = columns.number;
        rowEdges_ = rowEdges(columns, active_.size(), both);
        const std::vector<int32_t> headEdges = headingEdges(columns, active_.size());
        rowTabs_.resize(rowEdges_.size());
        headTabs_.resize(headEdges.size());
        listLayoutTabs(ctx, rowTabs_.data(), rowCount(), 41, rowEdges_.data(), rowCount());
        listLayoutTabs(ctx, headTabs_.data(), headCount(), 42, headEdges.data(), headCount());
        if (both)
            for (int k = CC_SESSIONS + 1; k < headCount(); ++k)
                headTabs_[static_cast<size_t>(k)].span = 2;
        listLayoutTabs(ctx, titleTabs_, 1, 11, nullptr, 0);
        rowH_ = listLineHeight(ctx, rowTabs_.size() > 1 ? rowTabs_[1].font : 0);
        header_ = headingText();
    }

    // A new page (or the start of the export): closes the page before.
    void beginPage()
    {
        ++ctx_.pageNumber;
        if (paper_ || firstPage_) {
            if (!firstPage_) {
                closePage(false);
                listEmitLine(ctx_, {.tabs = titleTabs_, .count = 1, .kind = LLK_TABLE_END});
            }
            if (paper_)
                listPageBreak(ctx_);
            const std::string title = listText(firstPage_ ? 26010 : 26011);
            listEmitLine(ctx_, {.tabs = titleTabs_,
                                .count = 1,
                                .text = title.c_str(),
                                .spaceBefore = -50,
                                .spaceAfter = -50,
                                .kind = LLK_TITLE});
        }
        firstPage_ = false;
        listEmitLine(ctx_, {.tabs = titleTabs_, .count = 1, .kind = LLK_TABLE});
        headerTop_ = ctx_.currentY;
        listEmitLine(ctx_,
                     {.tabs = headTabs_.data(), .count = headCount(), .text = header_.c_str()});
        rowsOnPage_ = 0;
    }

    // The club's row with its running number, after its association's row when that changes.
    void clubRow(int32_t id, int32_t position)
    {
        if (grouped_) {
            const std::string region = clubTextOf(id, 18);
            if (region != group_) {
                group_ = region;
                regionRow(region);
            }
        }
        if (rowsOnPage_ > 0 && rowsOnPage_ % 5 == 0)
            ctx_.currentY += rowH_ / 2;
        std::string line = strPrintf("\t%ld.\t", static_cast<long>(position));
        line += grouped_ ? clubTextOf(id, 28) + "\t" : clubTextOf(id, 27);
        if (entries_.persons <= 0)
            line += "\t";
        line += clubTextOf(id, 4);
        emitRow(line);
        ++rowsOnPage_;
    }

    // Whether the page is full after a club's row.
    bool pageFull() const
    {
        return ctx_.printBottom < ctx_.currentY + (grouped_ ? 5 * rowH_ : 5 * rowH_ / 2);
    }

    // The meet's totals: persons, each session's singles and relays ("-" for none), then
    // singles and relays in all; closes the page.
    void totalsRow()
    {
        const std::string total = listText(IDS_CLUBS_TOTAL);
        std::string line = grouped_ ? "\t\t" + total + "\t\t" : "\t\t\t\t" + total;
        line += "\t";
        if (entries_.persons > 0)
            line += std::to_string(entries_.persons);
        const auto count = [](int32_t n) { return n > 0 ? std::to_string(n) : "-"; };
        for (int32_t s : active_) {
            const SessionEntries& session = entries_.sessions[static_cast<size_t>(s)];
            if (entries_.singles > 0)
                line += "\t" + count(session.singles);
            if (entries_.relays > 0)
                line += "\t" + count(session.relays);
        }
        if (entries_.singles > 0)
            line += "\t" + std::to_string(entries_.singles);
        if (entries_.relays > 0)
            line += "\t" + std::to_string(entries_.relays);
        emitRow(line);
        closePage(true);
    }

    // The frame of the page's table on paper: rules above and below the heading, at the end
    // (and above the totals), and down each cell's edge (not before the association when
    // grouped).
    void closePage(bool withTotals)
    {
        if (!paper_ || !ctx_.drawing)
            return;
        const int32_t right = rowEdges_.back() + 1;
        for (int32_t y : {headerTop_, headerTop_ + rowH_, ctx_.currentY})
            pageLine(ctx_, left_, right, y, y, 0);
        if (withTotals)
            pageLine(ctx_, left_, right, ctx_.currentY - rowH_, ctx_.currentY - rowH_, 0);
        for (size_t k = 0; k < rowEdges_.size(); ++k)
            if (!(grouped_ && k == CC_REGION))
                pageLine(ctx_, rowEdges_[k], rowEdges_[k], headerTop_, ctx_.currentY + 1, 0);
    }

    void endTable() { listEmitLine(ctx_, {.tabs = titleTabs_, .count = 1, .kind = LLK_TABLE_END}); }

  private:
    int rowCount() const { return static_cast<int>(rowTabs_.size()); }
    int headCount() const { return static_cast<int>(headTabs_.size()); }

    std::string headingText() const
    {
        std::string header = "\t" + listText(IDS_CLUBS_NUMBER) + "\t" + listText(IDS_CLUBS_CLUB) +
                             "\t" + listText(IDS_CLUBS_ID) + "\t" +
                             (grouped_ ? "" : listText(IDS_CLUBS_REGION)) + "\t" +
                             (entries_.persons > 0 ? listText(IDS_CLUBS_PERSONS) : "") + "\t";
        for (int32_t s : active_)
            header +=
                strPrintf(listText(IDS_CLUBS_SESSION).c_str(), static_cast<int>(s + 1)) + "\t";
        return header + listText(IDS_CLUBS_SUM);
    }

    // The association's row: on paper shaded between rules, a third of a row below the rows
    // before; in the exports a row with empty cells.
    void regionRow(const std::string& region)
    {
        std::string line = "\t\t" + region + "\t\t";
        if (paper_) {
            if (rowsOnPage_ > 0)
                ctx_.currentY += rowH_ / 3;
            if (ctx_.drawing)
                pageFillRect(ctx_, left_, ctx_.currentY, rowEdges_.back(), ctx_.currentY + rowH_,
                             0xC0C0C0);
            listEmitLine(ctx_, {.tabs = rowTabs_.data(),
                                .count = rowCount(),
                                .text = line.c_str(),
                                .ruleAbove = rowsOnPage_ > 0 ? 1 : 0,
                                .ruleBelow = 1});
        } else {
            for (int k = CC_SESSIONS; k < rowCount(); ++k)
                line += "\t";
            emitRow(line);
        }
        ++rowsOnPage_;
    }

    void emitRow(const std::string& line)
    {
        listEmitLine(ctx_, {.tabs = rowTabs_.data(), .count = rowCount(), .text = line.c_str()});
    }

    ListContext& ctx_;
    const bool grouped_;
    const bool paper_;
    const MeetEntries entries_;
    const std::vector<int32_t> active_;
    int32_t left_ = 0;
    std::vector<int32_t> rowEdges_;
    std::vector<TabStop> rowTabs_;
    std::vector<TabStop> headTabs_;
    TabStop titleTabs_[1];
    int32_t rowH_ = 0;
    std::string header_;
    bool firstPage_ = true;
    int32_t headerTop_ = 0;
    int32_t rowsOnPage_ = 0;
    std::string group_; // the association of the rows last written
};

// The clubs of the lock in their order; with the association filter of the program options
// only that association's, without the totals.
void clubsTable(ListContext& ctx, bool grouped, const ClubRow* rows, int32_t count)
{
    ClubTable table(ctx, grouped, count);
    const int32_t filter = iniOptionSwitch(INI_PROTOKOLL_LSV);
    bool newPage = true;
    int32_t position = 0;
    for (int32_t i = 0; i <= count; ++i) {
        const bool totalsRow = i == count;
        if (totalsRow && filter != 0)
            break;
        // The association index counts from 0, VerLSV from 1 (as in the
        // protocol's own filter).
        if (!totalsRow && filter != 0 && rows[i].state - 1 != filter)
            continue;
        if (newPage) {
            newPage = false;
            table.beginPage();
        }
        if (totalsRow) {
            table.totalsRow();
            break;
        }
        table.clubRow(rows[i].clubId, ++position);
        newPage = table.pageFull();
    }
    if (filter != 0)
        table.closePage(false);
    table.endTable();
}

} // namespace

int listClubsBlock(ListContext& ctx, int grouped)
{
    if (ctx.outputMode >= 2 && ctx.outputMode != LOM_HTML)
        return 0;
    ctx.currentY = 0;
    statusSetText(IDS_PROGRESS_PAGE_BREAK_CLUBS);
    if (!clubBuild(3)) {
        clubBuild(1);
        return 0;
    }
    clubSort(grouped ? CS_STATE : CS_NATION);
    const char* block = nullptr;
    ClubRow* rows = nullptr;
    int32_t count = 0;
    if (clubLock(&block, &rows, &count) == 0)
        return 0;

    bool allTeams = appState.competitionType == 1;
    for (int32_t i = 0; i < count && allTeams; ++i)
        allTeams = rows[i].clubType != 0;
    if (allTeams)
        teamsBlock(ctx, block, rows, count);
    else
        clubsTable(ctx, grouped != 0, rows, count);
    clubUnlock(0);
    clubBuild(1);
    return 1;
}

void listSessionFrontMatter(ListContext& ctx, int titlePage, int schedule, int withTimes, int clubs,
                            int officials, int clubsGrouped)
{
    const int32_t savedFlag = ctx.sessionFlag;
    const int32_t filter = iniOptionSwitch(INI_PROTOKOLL_LSV);
    ctx.sessionFlag = 0;
    if (titlePage)
        listSessionHeading(ctx);
    if (ctx.outputMode > 1)
        listPageBreak(ctx);
    if (schedule && ctx.outputMode < 2)
        listEventSchedule(ctx, 0, withTimes);
    if (clubs)
        listClubsBlock(ctx, clubsGrouped);
    ctx.sessionFlag = savedFlag;
    if (filter != 0)
        ctx.pageBreakPending = 1;
    else if (officials && listOfficialsBlock(ctx) == -1 && ctx.lineCounter > 1)
        ctx.pageBreakPending = 1;
}
