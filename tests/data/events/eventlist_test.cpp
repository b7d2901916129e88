// The event list over a small fixture meet: the rows and texts of the
// build, display numbers, kilometre texts, round links, lanes, sessions, the
// readers, the selection, the lock's lifetime, and the wkdef services that
// complete and repair rows.
#include "base/mem/movable.h"
#include "base/text/swimtime.h"
#include "base/seams/uiservices.h"
#include "db/upgrade.h"
#include "tests/data/event_fixture.h"
#include "tests/support/meet_tables.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// A start time typed with a one-digit hour once read its minutes from the
// wrong place: "9:30" came out as 9:00.
TEST_F(EventMeet, StartTimesReadAsTyped)
{
    events({{.key = "1"}, {.key = "2"}, {.key = "3"}, {.key = "4"}});
    setField(1, WK_BEGINN, "9:30");
    setField(2, WK_BEGINN, "14.05");
    setField(3, WK_BEGINN, "9:3x");
    const Locked list;
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list[0].startTime, 9 * kSwimTimeHour + 30 * kSwimTimeMinute);
    EXPECT_EQ(list[1].startTime, 14 * kSwimTimeHour + 5 * kSwimTimeMinute);
    EXPECT_EQ(list[2].startTime, 0); // not a time of day
    EXPECT_EQ(list[3].startTime, 0); // none typed
}

TEST_F(EventMeet, RowsCarryTheirTextsAndFields)
{
    setMeet(0, 6, 25);
    events({{.key = "1", .wsv = "100 F W"},
            {.key = "2", .session = 2, .legs = 4, .stroke = 5, .gender = 2, .wsv = "4*100 L M"},
            {.key = "3", .gender = 0},                         // never listed
            {.key = "4", .length = 0, .stroke = 0, .type = 2}, // fixed texts
            {.key = "5", .session = 3, .length = 50, .stroke = 2, .wsv = "50 R W"}});
    setField(1, WK_BEGINN, "09:30");
    setField(1, WK_ZUSATZ, "Finale");
    setField(1, WK_MGELD, "12.50");
    setField(1, WK_LAUF_TYP, "", 2); // Vorlauf
    ASSERT_EQ(meetSetValue(MS_YOUTH_TABLE, 1), 1);

    const Locked list;
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list.count(), 4);
    const EventRow& a = list[0];
    EXPECT_EQ(a.recordNo, 1);
    EXPECT_STREQ(a.key, "1");
    EXPECT_EQ(list.str(a.wsvText), "100 F W");
    EXPECT_EQ(list.str(a.distanceText), "100 m");
    EXPECT_EQ(list.str(a.strokeText), "Freistil");
    EXPECT_EQ(list.str(a.genderText), "weiblich");
    EXPECT_EQ(list.str(a.codeText), "WFE100");
    EXPECT_EQ(list.str(a.roundText), "Vorlauf");
    EXPECT_EQ(list.str(a.noteText), "Finale");
    EXPECT_EQ(a.strokeLetter, 'F');
    EXPECT_EQ(a.genderLetter, 'W');
    EXPECT_EQ(a.strokeCode, 1);
    EXPECT_EQ(a.feeCents, 1250);
    EXPECT_EQ(a.startTime, 9 * 36000000 + 30 * 600000);
    EXPECT_EQ(a.lanes, 6);
    EXPECT_EQ(a.laneList, nullptr);
    EXPECT_EQ(a.modeWB, 1);
    EXPECT_STREQ(a.sessionDate, "14.03.2026");
    EXPECT_EQ(a.sessionYear, 2026);
    EXPECT_EQ(a.sessionFlags, 3);

    const EventRow& relay = list[1];
    EXPECT_EQ(list.str(relay.distanceText), "4*100 m");
    EXPECT_EQ(list.str(relay.codeText), "MLS4x100");
    EXPECT_EQ(list.str(relay.genderText), "männlich");
    EXPECT_EQ(list.str(relay.roundText), "");
    EXPECT_EQ(relay.legs, 4);
    EXPECT_EQ(relay.relayLegs, 4);
    EXPECT_STREQ(relay.sessionDate, "15.03.2026");

    // Type 2 with stroke and length 0: its own texts, the points suffix.
    const EventRow& kick = list[2];
    EXPECT_STREQ(kick.key, "4");
    EXPECT_EQ(list.str(kick.distanceText), "15 m");
    EXPECT_EQ(list.str(kick.strokeText), "Delphinbeinbewegung");
    EXPECT_EQ(list.str(kick.genderText), "weiblich (Punkte=Württemberg)");
    EXPECT_EQ(kick.strokeLetter, 'X');
    EXPECT_EQ(kick.strokeCode, 0);
    EXPECT_EQ(kick.legs, 0);
    EXPECT_STREQ(kick.sessionDate, "14.03.2026");

    // Session 3 has no date.
    EXPECT_EQ(list[3].sessionYear, 0);
    EXPECT_STREQ(list[3].sessionDate, "");
    // The texts of the rows follow each other in the text area.
    EXPECT_EQ(a.wsvText, static_cast<int32_t>(sizeof(EventListBlock) + 4 * sizeof(EventRow)));
    EXPECT_EQ(a.distanceText, a.wsvText + 8);
}

TEST_F(EventMeet, SessionFlagsMarkTheFirstAndLastEventOfASession)
{
    events({{.key = "1"}, {.key = "2"}, {.key = "3", .session = 2}, {.key = "4", .session = 1}});
    const Locked list;
    ASSERT_EQ(list.count(), 4);
    const int16_t flags[] = {1, 2, 3, 3};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(list[i].sessionFlags, flags[i]) << i;
    EXPECT_STREQ(list[1].sessionDate, "14.03.2026");
    EXPECT_STREQ(list[3].sessionDate, "14.03.2026");
}

TEST_F(EventMeet, DisplayNumbersAvoidEarlierNumbers)
{
    // key, explicit WkzWSVnr, expected display number
    struct Case {
        const char* key;
        int32_t explicitNo;
        int16_t eventNo;
    };
    const Case cases[] = {
        {"12", 0, 12}, {"12A", 0, 112}, {"12B", 0, 212}, // derived numbers move up by 100
        {"5", 0, 5},   {"7", 5, 5},                      // an explicit 5 leaves the earlier 5
        {"A", 0, 0},   {"9", 0, 9},
    };
    std::vector<EventSpec> specs;
    for (const Case& c : cases)
        specs.push_back({.key = c.key, .explicitNo = c.explicitNo});
    events(specs);
    setField(7, WK_ATM_NR, "", 21); // of key "9"
    const Locked list;
    ASSERT_EQ(list.count(), 7);
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(list[i].eventNo, cases[i].eventNo) << cases[i].key;
        EXPECT_EQ(list[i].timingNo, i == 6 ? 21 : cases[i].eventNo) << cases[i].key;
    }
}

TEST(EventDistance, MetresAndOpenWaterKilometres)
{
    struct Case {
        int32_t legs, length, meetType;
        const char* text;
    };
    const Case cases[] = {
        {0, 1500, 3, "1500 m"},  {0, 2500, 3, "2,5 km"},    {0, 5000, 3, "5 km"},
        {0, 1050, 3, "1,05 km"}, {4, 1250, 3, "4*1,25 km"}, {4, 1500, 3, "4*1,5 km"},
        {0, 1500, 0, "1500 m"},  {0, 5000, 0, "5000 m"},    {0, 800, 3, "800 m"},
        {4, 100, 0, "4*100 m"},  {1, 2500, 3, "2,5 km"},    {0, 1001, 3, "1,001 km"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evlDistanceText(c.legs, c.length, c.meetType), c.text)
            << c.legs << "x" << c.length << " type " << c.meetType;
}

TEST_F(EventMeet, OpenWaterTextsComeFromTheMeetType)
{
    setMeet(3, 8, 50);
    events({{.key = "1", .length = 2500}, {.key = "2", .legs = 4, .length = 1250}});
    const Locked list;
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.str(list[0].distanceText), "2,5 km");
    EXPECT_EQ(list.str(list[1].distanceText), "4*1,25 km");
    EXPECT_EQ(list.str(list[1].codeText), "WXS4x1250"); // no WkzWSV: stroke letter X
}

TEST_F(EventMeet, RoundLinksByKeyAndCombinedRanking)
{
    events({{.key = "1"},
            {.key = "1F", .roundLink = "1"},
            {.key = "2", .roundLink = "K012"},
            {.key = "3", .roundLink = "K12"},
            {.key = "4", .roundLink = "X012"},
            {.key = "5", .roundLink = "k007"},
            {.key = "6", .roundLink = "1f"}});
    const Locked list;
    ASSERT_EQ(list.count(), 7);
    const int16_t prev[] = {-1, 0, -13, -1, -1, -8, 1};
    const int16_t next[] = {1, 6, -1, -1, -1, -1, -1};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(list[i].prevRound, prev[i]) << list[i].key;
        EXPECT_EQ(list[i].nextRound, next[i]) << list[i].key;
    }
}

TEST(EventNumberList, ParsesLaneLists)
{
    struct Case {
        const char* text;
        std::vector<int32_t> expected; // empty: null
    };
    const Case cases[] = {
        {"1;2,3", {3, 1, 2, 3}},
        {"0", {}},
        {"1;a", {}},
        {"1 2", {1, 12}},
        {"", {}},
        {";;0;", {}},
        {"7\t8", {2, 7, 8}},
        {"2,0,3", {2, 2, 3}},
        {" 4 ", {1, 4}},
        {"1-2", {}},
    };
    for (const Case& c : cases) {
        int32_t* list = evlParseNumberList(c.text);
        if (c.expected.empty()) {
            EXPECT_EQ(list, nullptr) << c.text;
        } else {
            ASSERT_NE(list, nullptr) << c.text;
            EXPECT_EQ(std::vector<int32_t>(list, list + list[0] + 1), c.expected) << c.text;
        }
        std::free(list);
    }
    EXPECT_EQ(evlParseNumberList(nullptr), nullptr);
}

TEST_F(EventMeet, LanesFromDoubleOccupationOrTheLaneList)
{
    events({{.key = "1", .doubleLanes = 2},
            {.key = "2", .lanes = "2,3,4,5,6,7"},
            {.key = "3", .lanes = "x"},
            {.key = "4"}});
    const Locked list;
    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list[0].lanes, 16);
    EXPECT_EQ(list[0].doubleLanes, 1);
    EXPECT_EQ(list[0].laneList, nullptr);
    EXPECT_EQ(list[1].lanes, 7);
    ASSERT_NE(list[1].laneList, nullptr);
    EXPECT_EQ(list[1].laneList[0], 6);
    EXPECT_EQ(list[2].lanes, 8);
    int32_t lanes = 0, doubled = 0;
    EXPECT_EQ(evlLaneCount(1, &lanes, &doubled), 1);
    EXPECT_EQ(lanes, 16);
    EXPECT_EQ(doubled, 1);
    EXPECT_EQ(evlLaneCount(9, &lanes, &doubled), 0);
    EXPECT_EQ(lanes, 8);
    EXPECT_EQ(doubled, 0);
}

TEST_F(EventMeet, ReadersByPositionAndIndex)
{
    events({{.key = "1", .wsv = "100 F W"},
            {.key = "2", .session = 2, .legs = 4, .length = 50, .stroke = 5, .gender = 2},
            {.key = "3", .session = 3, .length = 200}});
    setField(1, WK_JHG_MIN, "", 2010);
    setField(1, WK_JHG_MAX, "", 2012);
    setField(2, WK_NUM_ZW, "", 1);
    setField(1, WK_ATM_FILE, " zeit01 ");
    setField(1, WK_URK_PLATZ, "", 3);
    setField(1, WK_URK_OFFEN, "", 6);

    char key[kEvlKeySize] = "x";
    EXPECT_EQ(evlKeyOfNumber(2, key), 1);
    EXPECT_STREQ(key, "2");
    EXPECT_EQ(evlKeyOfNumber(0, key), 0);
    EXPECT_STREQ(key, "");
    EXPECT_EQ(evlKeyOfNumber(1, nullptr), 0);

    int32_t a = -1, b = -1;
    EXPECT_EQ(evlSplitCount(2, &a, &b), 1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 4);
    EXPECT_EQ(evlDistance(2, &a, &b), 1);
    EXPECT_EQ(a, 4);
    EXPECT_EQ(b, 50);
    EXPECT_EQ(evlSessionOf(2, &a, &b), 1);
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 2026);
    EXPECT_EQ(evlSessionOf(4, &a, &b), 0);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    char stroke = 0, gender = 0;
    EXPECT_EQ(evlStrokeGender(2, &stroke, &gender), 1);
    EXPECT_EQ(stroke, 'L');
    EXPECT_EQ(gender, 'M');
    char date[kEvlSessionDateSize];
    EXPECT_EQ(evlSessionDate(2, date), 1);
    EXPECT_STREQ(date, "15.03.2026");
    EXPECT_EQ(evlMode(1), 1);
    EXPECT_EQ(evlMode(0), 0);

    char letter = 0;
    int32_t distance = 0;
    EXPECT_EQ(evlTotalDistance(1, &letter, &distance), 1);
    EXPECT_EQ(letter, 'M');
    EXPECT_EQ(distance, 200);
    EXPECT_EQ(evlDisciplineType(0), 1);
    EXPECT_EQ(evlDisciplineType(5), 0);
    EXPECT_EQ(evlIsSwimEvent(5), 1);

    // Intermediate counts: relay 4x50 with 1 split, single 200 without splits.
    EXPECT_EQ(evlIntermediateCount(1), 2);
    EXPECT_EQ(evlIntermediateCount(2), 2);
    EXPECT_EQ(evlIntermediateCount(0), 1);
    EXPECT_EQ(evlIntermediateCount(-1), 0);

    // Birth years: limits as stored; none: the session year; no session year: 2999.
    int32_t low = -1, high = -1, year = -1;
    EXPECT_EQ(evlBirthYearRange(0, &low, &high, &year), 1);
    EXPECT_EQ(low, 2010);
    EXPECT_EQ(high, 2012);
    EXPECT_EQ(evlBirthYearRange(1, &low, &high, &year), 1);
    EXPECT_EQ(low, 0);
    EXPECT_EQ(high, 2026);
    EXPECT_EQ(evlBirthYearRange(2, &low, &high, &year), 1);
    EXPECT_EQ(high, 2999);
    EXPECT_EQ(year, 0);
    EXPECT_EQ(evlBirthYearRange(7, &low, &high, &year), 0);
    EXPECT_EQ(high, 2999);

    int32_t timing = -1;
    char file[kEvlTimingFileSize];
    EXPECT_EQ(evlTimingFile(0, &timing, file), 1);
    EXPECT_EQ(timing, 1);
    EXPECT_STREQ(file, "zeit01");
    // A stored name that would lead out of the meet folder or to a device
    // is no timing file.
    for (const char* hostile : {"..\\..\\boot.ini", "C:\\zeit.txt", "CON", "com1.txt", "a/b"}) {
        setField(1, WK_ATM_FILE, hostile);
        EXPECT_EQ(evlTimingFile(0, &timing, file), 1);
        EXPECT_STREQ(file, "") << hostile;
    }
    setField(1, WK_ATM_FILE, "lauf 1.txt");
    EXPECT_EQ(evlTimingFile(0, &timing, file), 1);
    EXPECT_STREQ(file, "lauf 1.txt");
    EXPECT_EQ(evlTimingFile(3, &timing, file), 0);
    EXPECT_EQ(timing, 0);
    int32_t places = 0, open = 0, minTime = -1, minCount = -1;
    EXPECT_EQ(evlCertificateLimits(0, &places, &open, &minTime, &minCount), 1);
    EXPECT_EQ(places, 3);
    EXPECT_EQ(open, 6);
    EXPECT_EQ(evlCertificateLimits(3, &places, &open, &minTime, &minCount), 0);
    EXPECT_EQ(places, 0);

    EXPECT_EQ(evlNumberOfKey("2"), 2);
    EXPECT_EQ(evlNumberOfKey("9"), -1);
    EXPECT_EQ(evlNumberOfKey(nullptr), -1);
    EXPECT_EQ(evlNumberOfEventNo(" 3"), 3);
    EXPECT_EQ(evlNumberOfEventNo("4"), -1);

    char code[kEvlCodeSize] = "";
    int32_t doLenAk = -1;
    EXPECT_EQ(evlPointsKey("1", 0, code, &doLenAk), 1);
    EXPECT_STREQ(code, "WFE100");
    EXPECT_EQ(doLenAk, 0);
    EXPECT_EQ(evlPointsKey("9", 0, code, &doLenAk), 0);
    EXPECT_STREQ(code, "WFE100");
}

TEST_F(EventMeet, PointsKeyOfA25MetreEventInMode1)
{
    events({{.key = "1", .length = 25, .wsv = "25 B W"}});
    char code[kEvlCodeSize];
    EXPECT_EQ(evlPointsKey("1", 0, code, nullptr), 1);
    EXPECT_STREQ(code, "WBE25");
    EXPECT_EQ(evlPointsKey("1", 1, code, nullptr), 1);
    EXPECT_STREQ(code, "WBE50");
}

TEST_F(EventMeet, SelectionAndSelectedKeys)
{
    char buffer[64] = "untouched";
    EXPECT_EQ(evlSelectedKeys(buffer, sizeof buffer), 0); // no list
    EXPECT_STREQ(buffer, "untouched");
    EXPECT_EQ(evlSelect(-1000), 0);

    events({{.key = "1"}, {.key = "5", .session = 2}, {.key = "12", .session = 2}});
    EXPECT_EQ(evlSelectedKeys(buffer, sizeof buffer), 1);
    EXPECT_STREQ(buffer, ";");

    struct Case {
        int32_t n;
        const char* keys;
    };
    const Case cases[] = {{-1000, ";1;5;12;"}, {-2, ";5;12;"}, {2, ";5;"}, {0, ";"}, {9, ";"}};
    for (const Case& c : cases) {
        EXPECT_EQ(evlSelect(c.n), 1);
        EXPECT_EQ(evlSelectedKeys(buffer, sizeof buffer), static_cast<int>(std::strlen(c.keys)));
        EXPECT_STREQ(buffer, c.keys) << c.n;
    }
    evlSelect(-1000);
    EXPECT_EQ(evlIsSelected("5"), 1);
    evlClearSelection();
    EXPECT_EQ(evlIsSelected("5"), 0);
    EXPECT_EQ(evlIsSelected("7"), 0);

    // The capacity bounds the text: only whole keys that fit.
    evlSelect(-1000);
    struct Bound {
        int capacity;
        const char* keys;
    };
    const Bound bounds[] = {{6, ";1;5;"}, {8, ";1;5;"}, {9, ";1;5;12;"}, {2, ";"}, {3, ";"}};
    for (const Bound& b : bounds) {
        char small[16];
        std::memset(small, '#', sizeof small);
        EXPECT_EQ(evlSelectedKeys(small, b.capacity), static_cast<int>(std::strlen(b.keys)));
        EXPECT_STREQ(small, b.keys) << b.capacity;
        EXPECT_EQ(small[b.capacity], '#') << b.capacity; // nothing written beyond
    }
    EXPECT_EQ(evlSelectedKeys(buffer, 1), 0);
}

TEST_F(EventMeet, ManyMarkedEventsStayWithinTheCallersBuffer)
{
    std::vector<EventSpec> specs;
    for (int i = 100; i < 300; ++i)
        specs.push_back({.key = std::to_string(i) + "AB"});
    events(specs);
    ASSERT_EQ(evlSelect(-1000), 1);
    std::vector<char> buffer(1024 + 16, '#');
    const int length = evlSelectedKeys(buffer.data(), 1023);
    EXPECT_EQ(length, 1 + 170 * 6); // 170 keys of "123AB;" fit into 1022 characters
    EXPECT_EQ(static_cast<int>(std::strlen(buffer.data())), length);
    EXPECT_EQ(buffer[1023], '#');
}

TEST_F(EventMeet, LockLifetime)
{
    EventListBlock* block = reinterpret_cast<EventListBlock*>(1);
    EventRow* rows = reinterpret_cast<EventRow*>(1);
    int32_t count = -1;
    // No wkdef: nothing to lock, and every lock tries again.
    EXPECT_EQ(evlLock(&block, &rows, &count), 0);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(rows, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(evlUnlock(0), 0);

    // Only unlisted rows: the built list stays, but every lock answers 0.
    // A failed lock leaves nothing locked, so nothing to unlock.
    events({{.key = "1", .gender = 0}});
    EXPECT_EQ(evlLock(nullptr, nullptr, nullptr), 0);
    events({{.key = "2"}}); // evlRelease: rebuilt with the new row
    ASSERT_EQ(evlLock(&block, &rows, &count), 1);
    EXPECT_EQ(count, 1);
    EXPECT_STREQ(rows[0].key, "2");
    EXPECT_EQ(rows[0].recordNo, 2);
    // Locks nest; the work fields keep their values until a rebuild.
    rows[0].listMark = 7;
    {
        const Locked again;
        EXPECT_EQ(again[0].listMark, 7);
    }
    EXPECT_EQ(evlUnlock(0), 1);
    {
        const Locked again;
        EXPECT_EQ(again[0].listMark, 7);
    }
    // Unlocking with the free flag drops the list: the next lock rebuilds it.
    ASSERT_EQ(evlLock(&block, &rows, &count), 1);
    EXPECT_EQ(evlUnlock(1), 1);
    const Locked rebuilt;
    EXPECT_EQ(rebuilt[0].listMark, 0);
}

// Seeding once held the list across a message box whose loop reached a
// dialog's "Fertig", which freed the list under it: the seeding went on
// reading freed rows. A held list now outlives every free until its last
// unlock.
TEST_F(EventMeet, AHeldListIsFreedOnlyByItsLastUnlock)
{
    events({{.key = "1"}, {.key = "2"}});
    {
        const Locked held;
        ASSERT_EQ(held.count(), 2);
        const EventRow* rows = held.begin();
        const std::string stroke = held.str(rows[1].strokeText);
        setField(2, WK_NR, "7"); // writing wkdef drops the list
        evlRelease();
        {
            const Locked inner; // a lock in between still gets the held rows
            ASSERT_EQ(inner.count(), 2);
            EXPECT_EQ(inner.begin(), rows);
            EXPECT_EQ(evlLock(nullptr, nullptr, nullptr), 1);
            EXPECT_EQ(evlUnlock(1), 1);
        }
        EXPECT_EQ(evlBuild(), nullptr); // nor is it replaced
        EXPECT_STREQ(rows[1].key, "2");
        EXPECT_EQ(held.str(rows[1].strokeText), stroke);
    }
    const Locked fresh; // the last unlock freed it: rebuilt from wkdef
    ASSERT_EQ(fresh.count(), 2);
    EXPECT_STREQ(fresh[1].key, "7");
}

TEST_F(EventMeet, DmsStartLimit)
{
    events({{.key = "1"}, {.key = "2", .session = 3}});
    EXPECT_EQ(evlDmsStartLimit(), 0);
    setMeet(1, 8, 25);
    EXPECT_EQ(evlDmsStartLimit(), 5); // the last event lies in session 3
    setField(2, WK_ABS, "", 2);
    EXPECT_EQ(evlDmsStartLimit(), 4);
    EXPECT_EQ(evlAnyWithMode(1), 1);
    EXPECT_EQ(evlAnyWithMode(2), 0);
}

TEST_F(EventMeet, FindByDiscipline)
{
    events({{.key = "1", .wsv = "100 F W"},
            {.key = "2", .legs = 4, .stroke = 5, .gender = 2},
            {.key = "3", .length = 0, .stroke = 0, .type = 2}});
    struct Case {
        int32_t legs, length;
        char gender, stroke;
        int32_t found;
    };
    const Case cases[] = {
        {1, 100, 'W', 'F', 1}, {0, 100, 'W', 'F', 1}, {4, 100, 'M', 'L', 2},
        {1, 100, 'M', 'L', 0}, {1, 100, 'w', 'F', 0}, {1, 0, 'W', 'X', 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(evlFindByDiscipline(c.legs, c.length, c.gender, c.stroke, 0), c.found)
            << c.legs << "x" << c.length << c.gender << c.stroke;
}

TEST_F(EventMeet, FindByDisciplineCreatesAMissingEvent)
{
    events({{.key = "1", .wsv = "100 F W"},
            {.key = "2", .session = 2, .legs = 4, .stroke = 5, .gender = 2},
            {.key = "7", .session = 3, .length = 0, .stroke = 0, .type = 2}});
    // Key 8: above every key, the special discipline's too; session 2: the
    // highest of the rows compared.
    EXPECT_EQ(evlFindByDiscipline(1, 200, 'M', 'B', 1), 4);
    ASSERT_EQ(wkdefCount(), 4);
    EXPECT_EQ(wkdefText(4, WK_NR), "8");
    EXPECT_EQ(wkdefNumber(4, WK_ABS), 2);
    EXPECT_EQ(wkdefNumber(4, WK_ANZAHL), 0);
    EXPECT_EQ(wkdefNumber(4, WK_LAENGE), 200);
    EXPECT_EQ(wkdefNumber(4, WK_VW_STR), 3);
    EXPECT_EQ(wkdefNumber(4, WK_VW_GES), 2);
    EXPECT_EQ(wkdefText(4, WK_WSV), "200 B M");
    // Found now, without a second append.
    EXPECT_EQ(evlFindByDiscipline(0, 200, 'M', 'B', 1), 4);
    EXPECT_EQ(wkdefCount(), 4);

    // No key numbers left: nothing is appended.
    setField(1, WK_NR, "100000");
    EXPECT_EQ(evlFindByDiscipline(1, 400, 'W', 'F', 1), 0);
    EXPECT_EQ(wkdefCount(), 4);
}

TEST_F(EventMeet, StatusWritesStampTheTimeOfDay)
{
    events({{.key = "1"}});
    testClockSet(2026, 3, 14, 8, 5);
    EXPECT_EQ(evlSetStatus(1, 55, 1), 0);
    EXPECT_EQ(wkdefText(1, 62), "");
    EXPECT_EQ(evlSetStatus(1, 55, 2), 0);
    EXPECT_EQ(wkdefText(1, 62), "08:05");
    EXPECT_EQ(evlSetStatus(1, 56, 3), 0);
    EXPECT_EQ(wkdefText(1, 64), "08:05");
    EXPECT_EQ(evlSetStatus(1, 57, 1), 0);
    EXPECT_EQ(wkdefText(1, 65), "08:05");
    EXPECT_EQ(evlSetStatus(1, 61, 1), 0); // not a status field
    EXPECT_EQ(wkdefNumber(1, 61), 0);
    EXPECT_EQ(evlSetStatus(2, 55, 1), 0); // beyond the table: nothing appended
    EXPECT_EQ(evlSetHeatCount(2, 4), 0);
    EXPECT_EQ(wkdefCount(), 1);
    EXPECT_EQ(evlSetHeatCount(1, 4), 0);
    EXPECT_EQ(wkdefNumber(1, 47), 4);

    // The list in memory keeps what it read.
    evlRelease();
    EXPECT_EQ(evlStatusValue(1, 56), 3);
    EXPECT_EQ(evlSetStatus(1, 56, 0), 0);
    EXPECT_EQ(evlStatusValue(1, 56), 3);
    EXPECT_EQ(evlStatusValue(1, 58), 0);

    setField(1, WK_LAUF_WK, "1V");
    setField(1, WK_LAUF_ANZ, "", 8);
    char link[kEvlRoundLinkSize];
    int32_t count = 0, reserve = -1, seeding = -1, inverse = -1;
    EXPECT_EQ(evlRoundLink(1, link, &count, &reserve), 1);
    EXPECT_STREQ(link, "1V");
    EXPECT_EQ(count, 8);
    EXPECT_EQ(reserve, 0);
    EXPECT_EQ(evlRoundLink(2, link, &count, &reserve), 0);
    EXPECT_STREQ(link, "");
    EXPECT_EQ(evlSeedingMode(1, &seeding, &inverse), 1);
    EXPECT_EQ(evlSeedingMode(0, &seeding, &inverse), 0);
}

TEST_F(EventMeet, CompletingRowsSetsDefaultsTextsAndSplits)
{
    // legs, length, stroke, gender -> WkzWSV, WkzNumZW in a 25 m pool
    struct Case {
        int32_t legs, length, stroke, gender;
        const char* wsv;
        int32_t splits;
    };
    const Case cases[] = {
        {0, 100, 1, 1, "100 F W", 0}, {0, 400, 5, 2, "400 L M", 3},   {0, 200, 5, 2, "200 L M", 0},
        {0, 200, 1, 2, "200 F M", 1}, {4, 100, 1, 3, "4*100 F X", 3}, {4, 50, 2, 1, "4*50 R W", 3},
        {0, 100, 9, 0, "100", 0}, // no stroke or gender letter: blanks
    };
    std::vector<EventSpec> specs;
    for (const Case& c : cases)
        specs.push_back({.key = "1",
                         .session = 0,
                         .legs = c.legs,
                         .length = c.length,
                         .stroke = c.stroke,
                         .gender = c.gender});
    events(specs);
    EXPECT_EQ(evlCompleteEvents(-1, 0), 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto n = static_cast<int32_t>(i + 1);
        EXPECT_EQ(wkdefText(n, WK_WSV), cases[i].wsv) << n;
        EXPECT_EQ(wkdefNumber(n, WK_NUM_ZW), cases[i].splits) << n;
        EXPECT_EQ(wkdefNumber(n, WK_ABS), 1);
        EXPECT_EQ(wkdefNumber(n, 17), 30); // WkzPauseL, set with the defaults
        EXPECT_EQ(wkdefNumber(n, 29), 1);  // WkUrkMinN
    }

    // Open water: no splits for single events; a 50 m pool: a relay of 50 m
    // legs counts splits only with touch pads at both ends.
    setMeet(3, 8, 50);
    evlCompleteEvents(-1, 2);
    EXPECT_EQ(wkdefNumber(2, WK_NUM_ZW), 0);
    EXPECT_EQ(wkdefNumber(6, WK_NUM_ZW), 3);
    evlCompleteEvents(-1, 6);
    EXPECT_EQ(wkdefNumber(6, WK_NUM_ZW), 0);
    setMeet(0, 8, 50, 3);
    const int slot = dbOpenTable(TBL_WKDEF, DB_OPEN_ONLY, 0, nullptr);
    evlCompleteEvents(slot, 6);
    tableClose(slot);
    EXPECT_EQ(wkdefNumber(6, WK_NUM_ZW), 3);
}

TEST_F(EventMeet, RepairDeletesOnlyUnusableEventsAndSaysWhich)
{
    events({{.key = "1", .legs = 1},                              // kept; WkAnzahl 1 -> 0
            {.key = "2", .length = 0, .stroke = 0, .type = 2},    // special discipline: kept
            {.key = "3", .session = 0},                           // kept; session -> 1
            {.key = "", .wsv = "100 F W"},                        // no key: deleted
            {.key = "5", .length = 0, .wsv = "0 F W"},            // type 1 without length
            {.key = "6", .session = 0, .length = 0, .type = 0}}); // type 0 counts as 1
    EXPECT_EQ(evlRepairEvents(1), 3);
    ASSERT_EQ(wkdefCount(), 3);
    const char* keys[] = {"1", "2", "3"};
    for (int32_t n = 1; n <= 3; ++n) {
        EXPECT_EQ(wkdefText(n, WK_NR), keys[n - 1]);
        EXPECT_EQ(wkdefNumber(n, WK_IDX), n);
        EXPECT_EQ(wkdefNumber(n, WK_ABS), 1);
    }
    EXPECT_EQ(wkdefNumber(1, WK_ANZAHL), 0);
    const auto boxes = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].textId, 20118);
    EXPECT_EQ(boxes[0].kind, MSGF_INFO);
    EXPECT_NE(boxes[0].text.find("Satz 4 (100 F W), WK 5 (0 F W), WK 6"), std::string::npos)
        << boxes[0].text;

    // Nothing to repair: no box.
    EXPECT_EQ(evlRepairEvents(1), 0);
    EXPECT_EQ(uiDoubleCalls("msgBoxFormat").size(), 1u);
}

// The renumbering after a repair answered nothing: numbers that never
// reached wkdef left the meet's data version raised over events numbered
// wrongly. Whichever open, write, flush or close fails, the repair answers
// its count only when the events stand deleted and numbered 1..n.
TEST_F(EventMeet, RepairAnswersItsCountOnlyWhenTheNumbersStand)
{
    expectBoxes = true;
    int answered = 0;
    for (const bool persistent : {false, true}) {
        bool hit = true;
        for (int n = 1; hit && n < 2000; ++n) {
            SCOPED_TRACE(std::to_string(n) + (persistent ? " persistent" : " once"));
            dbDeleteTableFiles(TBL_WKDEF, nullptr);
            events({{.key = "1", .legs = 1}, {.key = ""}, {.key = "3", .session = 0}});
            int answer = 0;
            hit = withFault(n, persistent, [&] { answer = evlRepairEvents(1); });
            if (answer >= 0) {
                ++answered;
                ASSERT_EQ(wkdefCount(), 2) << answer;
                for (int32_t r = 1; r <= 2; ++r)
                    EXPECT_EQ(wkdefNumber(r, WK_IDX), r);
                EXPECT_EQ(wkdefNumber(1, WK_ANZAHL), 0);
                EXPECT_EQ(wkdefNumber(2, WK_ABS), 1);
            }
            if (!hit) {
                EXPECT_EQ(answer, 1);
            }
            uiDoubleReset();
        }
    }
    EXPECT_GT(answered, 0);
}

TEST_F(EventMeet, LenientRepairNeedsTwoDefects)
{
    events({{.key = ""},                             // one defect: kept
            {.key = "2", .session = 0, .length = 0}, // two: deleted
            {.key = "", .session = 0}});             // two: deleted
    EXPECT_EQ(evlRepairEvents(0), 2);
    ASSERT_EQ(wkdefCount(), 1);
    EXPECT_EQ(wkdefText(1, WK_NR), "");
    EXPECT_EQ(evlRepairEvents(0), 0);
}

} // namespace
