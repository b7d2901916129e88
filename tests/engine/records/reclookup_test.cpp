// The records of an event: every applicable record of every record type,
// with the holder texts, the relay age rule of para meets, the type bits and
// their names, and the three headline records of the timing exports.
#include "engine/records/reclookup.h"

#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The defaults describe a women's 100 m freestyle record without legs, which is the discipline of
// event "1". A test row therefore names only what differs from it, such as .sex = "M" for a row
// that must not match. Designated initializers have to follow the declaration order, so a field
// moved here breaks the rows below.
struct Rec {
    int32_t age = 0;
    const char* sex = "W";
    int32_t time = 0;
    int32_t legs = 0;
    int32_t length = 100;
    const char* stroke = "F";
    const char* name = "";
    const char* team = "";
    const char* nation = "";
    const char* date = "";
    const char* town = "";
    const char* splits = "";
};

class Records : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        // Lookups address these events by index from 0: 0 is the women's 100 m, 1 the women's
        // 4*100 m relay, 2 the mixed event. setField counts records from 1 instead.
        events({{.key = "1", .wsv = "100 F W"},
                {.key = "2", .legs = 4, .wsv = "4*100 F W"},
                {.key = "3", .gender = 3, .wsv = "100 F X"}});
    }

    // Each row gives short name, long name, order number and type, with the nation as an optional
    // fifth column. Order and type go through std::stoi, so they must be numeric texts.
    static void types(const std::vector<std::vector<std::string>>& rows)
    {
        writeRows(TBL_RECTYP, nullptr, rows, [](int s, int32_t n, const auto& r) {
            dbGoOrAppend(s, n);
            dbWriteText(s, n, RECD_INFO, r[0].c_str());
            dbWriteText(s, n, RECD_TEXT, r[1].c_str());
            dbWriteNumber(s, n, RECD_ORDER, std::stoi(r[2]));
            dbWriteNumber(s, n, RECD_TYPE, std::stoi(r[3]));
            dbWriteText(s, n, RECD_NATION, r.size() > 4 ? r[4].c_str() : "");
        });
    }
    // The type's short name is passed as the name of the table, so each type gets a record table
    // of its own. The code has to fit the type: the tests pair type 1 with TBL_REC and type 2 with
    // TBL_REC_SHORT.
    static void records(int code, const char* info, const std::vector<Rec>& rows)
    {
        writeRows(code, info, rows, [code](int s, int32_t n, const Rec& r) {
            dbGoOrAppend(s, n);
            dbWriteNumber(s, n, REC_AGE, r.age);
            // Every row is written for the 25 m course; Rec has no field to vary it.
            dbWriteNumber(s, n, REC_LANE, 25);
            dbWriteText(s, n, REC_GENDER, r.sex);
            dbWriteNumber(s, n, REC_RELAY, r.legs);
            dbWriteNumber(s, n, REC_LENGTH, r.length);
            dbWriteText(s, n, REC_STROKE, r.stroke);
            dbWriteNumber(s, n, REC_TIME, r.time);
            dbWriteText(s, n, REC_NAME, r.name);
            dbWriteText(s, n, REC_TEAM, r.team);
            dbWriteText(s, n, REC_NATION, r.nation);
            dbWriteText(s, n, REC_DATE, r.date);
            dbWriteText(s, n, REC_TOWN, r.town);
            // Splits are written to TBL_REC only, so a Rec with splits stored under another code
            // loses them without notice.
            if (code == TBL_REC)
                dbWriteText(s, n, REC_SPLITS, r.splits);
        });
    }

    // Holds copies of the texts, not offsets, so a Seen stays valid after the list it came from is
    // unlocked and freed.
    struct Seen {
        std::string info, holder, quoted, splits;
        int32_t time;
        int age;
        uint32_t bit;
        int level;
    };
    // Runs the lookup and turns its packed rows into plain structs. If keep is given, the list
    // passes to the caller, who must free it with arrRowTextFree; otherwise it is freed here.
    static std::vector<Seen> collect(int32_t event, bool splits, RowTextArray* keep = nullptr)
    {
        RowTextArray list = recCollectForEvent(event, splits);
        std::vector<Seen> out;
        // Rows and texts are locked separately. The text members of a row are offsets into the
        // text block, so a text can be read only while both pointers are held.
        const auto* rows = static_cast<const RecordRow*>(arrRowTextLockRows(&list));
        const char* texts = arrRowTextLockTexts(&list);
        for (int32_t i = 0; i < list.rowCount; ++i) {
            const RecordRow& r = rows[i];
            out.push_back({texts + r.infoText, texts + r.holderText, texts + r.quotedText,
                           r.splitsText ? texts + r.splitsText : "", r.time, r.age, r.typeBit,
                           r.level});
        }
        arrRowTextUnlockTexts(&list);
        arrRowTextUnlockRows(&list);
        if (keep)
            *keep = list;
        else
            arrRowTextFree(&list);
        return out;
    }
};

TEST_F(Records, EveryTypeListsItsRecordsOfTheDiscipline)
{
    // The order number decides the bit: 1 gives bit 1, 2 gives bit 2, and 0 gives none. AK is
    // still expected last in the list, in the sequence of these rows and not by its order of 0.
    types({{"WR", "Weltrekord", "1", "1"},
           {"DR", "Deutscher Rekord", "2", "1", "GER"},
           {"AK", "Altersklassenrekord", "0", "2"}});
    // Only the first of the four rows may come back: the second holds the time that stands for no
    // record, the third is a men's record and the fourth has another stroke.
    records(TBL_REC, "WR",
            {{.time = 510000,
              .name = "Anna Schnell",
              .team = "SC Wasser",
              .nation = "AUS",
              .date = "12.05.2024",
              .town = "Rom",
              .splits = "24,10"},
             {.time = 35999900}, // no record
             {.sex = "M", .time = 460000},
             {.time = 400000, .stroke = "B"}});
    records(TBL_REC, "DR", {{.time = 530000, .name = "X", .team = "SG Nord", .date = "2024"}});
    records(TBL_REC_SHORT, "AK", {{.age = 12, .time = 640000, .name = "Bea", .town = "Ulm"}});

    const std::vector<Seen> seen = collect(0, true);
    // One record per type is left. An assertion is needed here because the checks below index the
    // vector.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].info, "WR");
    EXPECT_EQ(seen[0].time, 510000);
    // The holder text joins name, team, town and date with tabs and leaves the nation out, while
    // the quoted form adds the nation after a slash and leaves the team out.
    EXPECT_EQ(seen[0].holder, "Anna Schnell\tSC Wasser\tRom\t12.05.2024");
    EXPECT_EQ(seen[0].quoted, "\"Anna Schnell/AUS\",\"12.05.2024\",\"Rom\"");
    // The stored "24,10" comes back with a closing semicolon.
    EXPECT_EQ(seen[0].splits, "24,10;");
    EXPECT_EQ(seen[0].bit, 1u);
    EXPECT_EQ(seen[0].level, 1);
    // A name shorter than two letters gives way to the team; a short date is left out.
    EXPECT_EQ(seen[1].quoted, "\"SG Nord\",\"\",\"\"");
    EXPECT_EQ(seen[1].bit, 2u);
    EXPECT_EQ(seen[1].level, 3);
    // A type that takes no part in marking still lists its records, without a bit.
    EXPECT_EQ(seen[2].info, "AK");
    EXPECT_EQ(seen[2].bit, 0u);
    EXPECT_EQ(seen[2].age, 12);
    // Without a nation the slash is dropped too, and the missing date stays as an empty pair of
    // quotes, so there are still three fields.
    EXPECT_EQ(seen[2].quoted, "\"Bea\",\"\",\"Ulm\"");
    // Without splits asked for, none are given.
    EXPECT_EQ(collect(0, false)[0].splits, "");
}

TEST_F(Records, RelayAgesCountTheLegsOutsideParaMeets)
{
    types({{"AK", "Altersklassenrekord", "1", "2"}});
    records(TBL_REC_SHORT, "AK", {{.age = 30, .time = 2500000, .legs = 4}});
    // The stored age 30 is per swimmer, so four legs give 30 * 4 = 120.
    EXPECT_EQ(collect(1, false).at(0).age, 120);
    // The field is set on event "3" while the relay asked for is event "2": one para event
    // switches the rule for the whole meet, and the age stays 30.
    setField(3, WK_MODE_WB, "", 21); // a para event in the meet
    EXPECT_EQ(collect(1, false).at(0).age, 30);
}

TEST_F(Records, KindNamesNameEachTypeOnce)
{
    types({{"WR", "Weltrekord", "1", "1"},
           {"DR", "Deutscher Rekord", "2", "1"},
           {"XX", "ohne Wertung", "0", "1"}});
    // WR and XX get two records each, at ages 0 and 1, so the five rows contain repeated types
    // that the name list has to merge.
    records(TBL_REC, "WR", {{.time = 510000}, {.age = 1, .time = 520000}});
    records(TBL_REC, "DR", {{.time = 530000}});
    records(TBL_REC, "XX", {{.time = 540000}, {.age = 1, .time = 550000}});
    RowTextArray list;
    // The list is kept because recKindNames works on the packed rows themselves; it is freed at
    // the end of the test.
    ASSERT_EQ(collect(0, false, &list).size(), 5u);
    // The mask selects types by bit, and 3 is WR's 1 plus DR's 2. XX has no bit and is named for
    // every mask, even 0.
    EXPECT_EQ(recKindNames(list, 1u), "WR,XX");
    EXPECT_EQ(recKindNames(list, 3u), "WR,DR,XX");
    EXPECT_EQ(recKindNames(list, 0u), "XX");
    arrRowTextFree(&list);
}

TEST_F(Records, HeadlineTimesAndMissingTables)
{
    EXPECT_EQ(collect(0, false).size(), 0u); // no rectyp
    // ER and LR get no record table below, so four types meet only two tables.
    types({{"WR", "Weltrekord", "1", "1"},
           {"ER", "Europarekord", "2", "1"},
           {"DR", "Deutscher Rekord", "3", "1"},
           {"LR", "fehlt", "4", "1"}});
    records(TBL_REC, "WR", {{.time = 510000}});
    records(TBL_REC, "DR", {{.time = 530000}});
    // Starting from -1 shows that the call itself writes the 0 into the unused third place.
    int32_t times[3] = {-1, -1, -1};
    // The result counts the times found. ER has no table and takes no place, so DR's time moves up
    // to the second one.
    EXPECT_EQ(recTimesForEvent(0, times, 3), 2);
    EXPECT_EQ(times[0], 510000);
    EXPECT_EQ(times[1], 530000);
    EXPECT_EQ(times[2], 0);
    // With room for fewer than three times the call returns 0, although two records exist.
    EXPECT_EQ(recTimesForEvent(0, times, 2), 0);
    EXPECT_EQ(recTimesForEvent(2, times, 3), 0); // mixed events have none
    EXPECT_EQ(collect(0, false).size(), 2u);     // the missing table adds nothing
}

} // namespace
