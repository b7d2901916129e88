// A small meet for the event-list and selection-list tests: defstr and
// defges with the usual strokes and genders, sessions in wkabs, and wkdef
// rows described by EventSpec, written through the table layer into a fresh
// meet folder. The shared gender and stroke lists of AppState are built as
// the shell builds them when it opens a meet.
#pragma once

#include "base/appstate.h"
#include "data/events/eventlist.h"
#include "data/events/eventlist_int.h"
#include "data/events/selectlists.h"
#include "data/meet/meetopen.h"
#include "db/meetsettings.h"
#include "db/tablefields.h"
#include "tests/db/meet_test_util.h"
#include "tests/support/meet_tables.h"

#include <string>
#include <vector>

// One wkdef row; fields not named stay 0 or empty.
struct EventSpec {
    std::string key;
    int32_t session = 1;
    int32_t legs = 0; // WkAnzahl
    int32_t length = 100;
    int32_t stroke = 1;      // WkvwStr: 1 F, 2 R, 3 B, 4 S, 5 L
    int32_t gender = 1;      // WkvwGes: 1 W, 2 M, 3 X
    int32_t type = 1;        // WkModeZM
    std::string wsv;         // WkzWSV
    int32_t explicitNo = 0;  // WkzWSVnr
    std::string roundLink;   // WkLaufWk
    std::string lanes;       // WkNumLanes
    int32_t doubleLanes = 0; // WkDouble
};

class EventMeet : public MeetFolderTest {
  protected:
    void SetUp() override
    {
        MeetFolderTest::SetUp();
        evlRelease();
        setMeet(0, 8, 25);
        writeVocabulary(TBL_DEFSTR, {{"F", "Freistil"},
                                     {"R", "Rücken"},
                                     {"B", "Brust"},
                                     {"S", "Schmetterling"},
                                     {"L", "Lagen"}});
        writeVocabulary(TBL_DEFGES, {{"W", "weiblich"}, {"M", "männlich"}, {"X", "mixed"}});
        sessions({"14.03.2026", "15.03.2026", ""});
        sharedLists();
    }
    void TearDown() override
    {
        evlRelease();
        meetFreeSharedLists();
        appState.relayMemberChoice = 0;
        setMeet(0, 8, 25);
        MeetFolderTest::TearDown();
    }

    static void setMeet(int32_t type, int32_t lanes, int32_t pool, int32_t timing = 0)
    {
        appState.competitionType = type;
        appState.lanes = lanes;
        appState.courseLength = pool;
        appState.timingKind = timing;
        evlApplyMeetSettings(appState);
    }

    // The shared lists of kinds 201 and 204, built again.
    static void sharedLists()
    {
        meetFreeSharedLists();
        meetBuildSharedLists();
    }

    // wkabs with one session per date (an empty text: no date).
    static void sessions(const std::vector<std::string>& dates)
    {
        writeRows(TBL_WKABS, nullptr, dates, [](int s, int32_t n, const std::string& date) {
            dbWriteNumber(s, n, ABS_NUMBER, n);
            dbWriteText(s, n, ABS_DATE, date.c_str());
            dbWriteText(s, n, ABS_START, "09:00");
        });
    }

    // Appends the events to wkdef (created when missing); the record number
    // of the first.
    static int32_t events(const std::vector<EventSpec>& specs)
    {
        const int32_t first =
            writeRowsFrom(TBL_WKDEF, nullptr, 0, specs, [](int s, int32_t n, const EventSpec& e) {
                dbWriteText(s, n, WK_NR, e.key.c_str());
                dbWriteNumber(s, n, WK_ABS, e.session);
                dbWriteNumber(s, n, WK_ANZAHL, e.legs);
                dbWriteNumber(s, n, WK_LAENGE, e.length);
                dbWriteNumber(s, n, WK_VW_STR, e.stroke);
                dbWriteNumber(s, n, WK_VW_GES, e.gender);
                dbWriteNumber(s, n, WK_MODE_ZM, e.type);
                dbWriteText(s, n, WK_WSV, e.wsv.c_str());
                dbWriteNumber(s, n, WK_WSV_NR, e.explicitNo);
                dbWriteText(s, n, WK_LAUF_WK, e.roundLink.c_str());
                dbWriteText(s, n, WK_NUM_LANES, e.lanes.c_str());
                dbWriteNumber(s, n, WK_DOUBLE, e.doubleLanes);
            });
        evlRelease();
        return first;
    }

    // Writes one field of a wkdef record.
    static void setField(int32_t record, int field, const std::string& text, int32_t number = 0)
    {
        const int s = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        if (text.empty())
            dbWriteNumber(s, record, field, number);
        else
            dbWriteText(s, record, field, text.c_str());
        tableClose(s);
        evlRelease();
    }

    static std::string wkdefText(int32_t record, int field)
    {
        return tableText(TBL_WKDEF, record, field);
    }
    static int32_t wkdefNumber(int32_t record, int field)
    {
        return tableNumber(TBL_WKDEF, record, field);
    }
    static int32_t wkdefCount() { return tableRecords(TBL_WKDEF); }
};

// The list locked for a test's checks, with its rows by index and its texts
// as strings.
class Locked : public EvlLocked {
  public:
    const EventRow& operator[](int32_t i) const { return *at(i); }
    std::string str(int32_t offset) const { return text(offset); }
};
