// A small meet for the start-list and front-matter tests: strokes and
// genders, one session with its times, events, clubs, persons, officials
// and result tables as seeding writes them (a header row on lane 0 with the
// heat's start time, then one row per lane), all through the table layer;
// the meet titles in the application state's text block.
#pragma once

#include "data/events/eventlist.h"
#include "data/events/selectlists.h"
#include "data/people/clubcache.h"
#include "data/people/personcache.h"
#include "data/queries/recordtexts.h"
#include "db/tablefields.h"
#include "tests/data/number_rows.h"
#include "tests/lists/lines_fixture.h"
#include "tests/support/meet_tables.h"
#include "tests/support/textblock_scope.h"

#include <cstring>
#include <string>
#include <vector>

struct MeetEvent {
    std::string key;
    int32_t length = 100;
    int32_t stroke = 1; // 1 F, 2 R, 3 B
    int32_t gender = 1; // 1 W, 2 M
    int32_t roundType = 1;
    int32_t letters = 0; // WkLaufNum 2: heats by letter
    int32_t legs = 0;
    int32_t heatCount = 0; // WkNumHeats
};

// One row of a result table: heat, lane, club, person, entry time, result
// time, result type.
struct LaneRow {
    int32_t heat, lane, club, person, entry;
    int32_t time = 0;
    int32_t type = 0;
    int32_t ze = 0;
};

struct OfficialSpec {
    int32_t role, numbering, gender;
    std::string name, club;
};

class StartListMeet : public LinesTest {
  protected:
    void SetUp() override
    {
        LinesTest::SetUp();
        texts_ = AppTextBlock{};
        std::strcpy(texts_.title1, "Bezirksmeisterschaften 2026");
        textScope_.point(&texts_);
        appState.competitionType = 0;
        appState.lanes = 4;
        appState.courseLength = 25;
        evlApplyMeetSettings(appState);
        evlRelease();
        writeVocabulary(TBL_DEFSTR, {{"F", "Freistil"}, {"R", "Rücken"}, {"B", "Brust"}});
        writeVocabulary(TBL_DEFGES, {{"W", "weiblich"}, {"M", "männlich"}});
        const int s = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 1, ABS_NUMBER, 1);
        dbWriteText(s, 1, ABS_DATE, "14.03.2026");
        dbWriteText(s, 1, ABS_ADMISSION, "08:00");
        dbWriteText(s, 1, ABS_START, "09:00");
        tableClose(s);
        appState.genderList = lstChoiceListByKind(CLK_GENDER_TEXTS, 0, 0, 0);
        appState.strokeList = lstChoiceListByKind(CLK_STROKES, 0, 0, 0);
    }
    void TearDown() override
    {
        evlRelease();
        personRelease();
        clubRelease();
        lstFreeChoiceListByKind(CLK_GENDER_TEXTS, appState.genderList);
        lstFreeChoiceListByKind(CLK_STROKES, appState.strokeList);
        appState.genderList = appState.strokeList = nullptr;
        textScope_.restore();
        appState.competitionType = 0;
        appState.lanes = 0;
        appState.courseLength = 0;
        evlApplyMeetSettings(appState);
        personSetAgeMode(0, 0);
        personSetReferenceYear(0);
        LinesTest::TearDown();
    }

    // wkdef of session 1; the first event starts at 9:05.
    static void events(const std::vector<MeetEvent>& specs)
    {
        writeRows(TBL_WKDEF, nullptr, specs, [](int s, int32_t n, const MeetEvent& e) {
            dbWriteText(s, n, WK_NR, e.key.c_str());
            dbWriteNumber(s, n, WK_ABS, 1);
            dbWriteNumber(s, n, WK_ANZAHL, e.legs);
            dbWriteNumber(s, n, WK_LAENGE, e.length);
            dbWriteNumber(s, n, WK_VW_STR, e.stroke);
            dbWriteNumber(s, n, WK_VW_GES, e.gender);
            dbWriteNumber(s, n, WK_MODE_ZM, 1);
            dbWriteNumber(s, n, WK_LAUF_TYP, e.roundType);
            dbWriteNumber(s, n, WK_LAUF_NUM, e.letters ? 2 : 1);
            dbWriteNumber(s, n, WK_NUM_HEATS, e.heatCount);
            if (n == 1)
                dbWriteText(s, n, WK_BEGINN, "9:05");
        });
        evlRelease();
    }

    // Clubs {id, name}; club 7 owes a fee of 305.
    static void clubs(const std::vector<std::pair<int32_t, std::string>>& specs)
    {
        writeRows(TBL_WKVEREIN, nullptr, specs, [](int s, int32_t n, const auto& row) {
            const auto& [id, name] = row;
            dbWriteNumber(s, n, VER_ID, id);
            dbWriteText(s, n, VER_NAME, name.c_str());
            dbWriteText(s, n, VER_FEE, id == 7 ? "305" : "");
        });
        clubRelease();
    }

    // Persons {id, club, last, first}, women born 2010.
    struct Swimmer {
        int32_t id, club;
        std::string last, first;
    };
    static void persons(const std::vector<Swimmer>& specs)
    {
        writeRows(TBL_WKPERSON, nullptr, specs, [](int s, int32_t n, const Swimmer& p) {
            dbWriteNumber(s, n, PER_ID, p.id);
            dbWriteNumber(s, n, PER_CLUB, p.club);
            dbWriteText(s, n, PER_LAST_NAME, p.last.c_str());
            dbWriteText(s, n, PER_FIRST_NAME, p.first.c_str());
            dbWriteText(s, n, PER_GENDER, "W");
            dbWriteNumber(s, n, PER_BIRTH_YEAR, 2010);
        });
        personRelease();
    }

    // The result table of a key, rows in the order given; ResId is the
    // record number.
    static void heats(const std::string& key, const std::vector<LaneRow>& rows)
    {
        writeRows(TBL_WR, key.c_str(), rows, [](int s, int32_t n, const LaneRow& r) {
            dbWriteNumber(s, n, RES_ID, n);
            dbWriteNumber(s, n, RES_CLUB, r.club);
            dbWriteNumber(s, n, RES_PERSON, r.person);
            dbWriteNumber(s, n, RES_ENTRY_TIME, r.entry);
            dbWriteNumber(s, n, RES_HEAT, r.heat);
            dbWriteNumber(s, n, RES_LANE, r.lane);
            dbWriteNumber(s, n, RES_TIME, r.time);
            dbWriteNumber(s, n, RES_ZE, r.ze);
            dbWriteNumber(s, n, RES_TYPE, r.type);
        });
    }

    static void officials(const std::vector<OfficialSpec>& specs)
    {
        writeRows(TBL_WKKARI, nullptr, specs, [](int s, int32_t n, const OfficialSpec& o) {
            dbWriteNumber(s, n, KGR_SESSION, 1);
            dbWriteNumber(s, n, KGR_TYPE, o.role);
            dbWriteNumber(s, n, KGR_NUMBER, o.numbering);
            dbWriteNumber(s, n, KGR_GENDER, o.gender);
            dbWriteText(s, n, KGR_NAME, o.name.c_str());
            dbWriteText(s, n, KGR_CLUB, o.club.c_str());
        });
    }

    static std::string personString(int32_t id, int format)
    {
        char buffer[256] = "";
        (void)personText(id, format, buffer, sizeof buffer);
        return buffer;
    }
    static std::string clubString(int32_t id, int format)
    {
        char buffer[256] = "";
        (void)clubText(id, format, buffer, sizeof buffer);
        return buffer;
    }

  private:
    AppTextBlock texts_;
    TextBlockScope textScope_;
};
