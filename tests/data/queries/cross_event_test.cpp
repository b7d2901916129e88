// The cross-event list over protocols and results (with the entry lists of
// events not yet seeded and the combined rankings), and the print-font
// table with its rows.
#include "base/appstate.h"
#include "base/mem/movable.h"
#include "data/meet/meetdefaults.h"
#include "data/people/personcache.h"
#include "data/people/clubcache.h"
#include "data/meet/printfonts.h"
#include "data/queries/qryprotocols.h"
#include "db/tablefields.h"
#include "engine/kombiread.h"
#include "tests/data/queries/club_selection.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/support/meet_tables.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// What a test looks at in a row: person, event number and the value.
struct Seen {
    int32_t person;
    int16_t event;
    int32_t value;
    bool operator==(const Seen&) const = default;
};

class CrossEventList : public EventMeet {
  protected:
    void SetUp() override
    {
        EventMeet::SetUp();
        events({{.key = "A"}, {.key = "B"}});
        // Club 2 sorts before club 1 by name, Adam before Bauer.
        writeNumberRows(TBL_WKVEREIN, nullptr, {{{VER_ID, 1}}, {{VER_ID, 2}}});
        names(TBL_WKVEREIN, VER_NAME, {"Zeta SC", "Alpha SV"});
        writeNumberRows(TBL_WKPERSON, nullptr,
                        {{{PER_ID, 11}, {PER_CLUB, 1}},
                         {{PER_ID, 12}, {PER_CLUB, 1}},
                         {{PER_ID, 21}, {PER_CLUB, 2}}});
        names(TBL_WKPERSON, PER_LAST_NAME, {"Bauer", "Adam", "Zorn"});
        personRelease();
        clubRelease();
    }
    void TearDown() override
    {
        clearClubSelection();
        personRelease();
        clubRelease();
        EventMeet::TearDown();
    }

    static void names(int code, int field, const std::vector<std::string>& texts)
    {
        const int s = dbOpenTable(code, DB_OPEN_ONLY, 0, nullptr);
        for (size_t i = 0; i < texts.size(); ++i)
            dbWriteText(s, static_cast<int32_t>(i + 1), field, texts[i].c_str());
        tableClose(s);
    }
    // Writes the key into the event field of every record.
    static void keyed(int code, const char* key, int field, const std::vector<NumberRow>& rows)
    {
        writeNumberRows(code, key, rows);
        const int s = dbOpenTable(code, DB_OPEN_ONLY, 0, key);
        for (int32_t n = 1; n <= dbRecordCount(s); ++n)
            dbWriteText(s, n, field, key);
        tableClose(s);
    }
    static std::vector<CrossEventRow> rows(HandleArray array)
    {
        std::vector<CrossEventRow> out;
        if (array.handle != nullptr) {
            const auto* r = arrLockAs<CrossEventRow>(&array);
            out.assign(r, r + array.count);
            arrUnlock(&array);
            arrFree(&array);
        }
        return out;
    }
    static std::vector<Seen> seen(const std::vector<CrossEventRow>& list)
    {
        std::vector<Seen> out;
        for (const CrossEventRow& r : list)
            out.push_back({r.personId, r.eventNumber, r.value});
        return out;
    }
    // Combined rankings 1 and 2 as the computation writes them: the header
    // counts the entry rows, the detail rows follow. 11 (the last entry row
    // of ranking 1) and 12 carry the ENM flag; the detail row's flag is its
    // result type, not an entry. Ranking 2's header claims more rows than
    // there are.
    static void rankings()
    {
        writeNumberRows(
            TBL_K, "001000",
            {{{KOR_POINTS, 2}},
             {{KOR_CLUB, 2}, {KOR_PERSON, 21}, {KOR_POINTS, 900}, {KOR_PLACE, 1}},
             {{KOR_CLUB, 1}, {KOR_PERSON, 11}, {KOR_POINTS, 700}, {KOR_PLACE, 2}, {KOR_ENM, 1}},
             {{KOR_CLUB, 1},
              {KOR_PERSON, 12},
              {KOR_POINTS, 450},
              {KOR_ENM, 1},
              {KOR_POSI, 3},
              {KOR_RESULT, 5}}});
        writeNumberRows(
            TBL_K, "002000",
            {{{KOR_POINTS, 10}},
             {{KOR_CLUB, 1}, {KOR_PERSON, 12}, {KOR_POINTS, 700}, {KOR_PLACE, 1}, {KOR_ENM, 1}}});
    }
};

TEST_F(CrossEventList, ProtocolsWithRankValuesAndRankingsInNameOrder)
{
    keyed(TBL_WP, "A", PRO_EVENT,
          {{{PRO_CLUB, 1}, {PRO_PERSON, 11}, {PRO_PLACE, 2}, {PRO_POINT, 410}, {PRO_NO_RZ, 1}},
           {{PRO_CLUB, 2}, {PRO_PERSON, 21}, {PRO_TYPE, 2}, {PRO_DQ_REMARK, 12}},
           {{PRO_CLUB, 1},
            {PRO_PERSON, 12},
            {PRO_PLACE, 1},
            {PRO_POINT, 520},
            {PRO_ENM, 1},
            {PRO_TIME, 61000}},
           {{PRO_CLUB, 0}, {PRO_PERSON, 0}}});
    keyed(
        TBL_WP, "B", PRO_EVENT,
        {{{PRO_CLUB, 1}, {PRO_PERSON, 12}, {PRO_PLACE, 3}, {PRO_POINT, 500}, {PRO_AGE_GROUP, 4}}});
    rankings();

    const std::vector<CrossEventRow> all = rows(qryCrossEventList(TBL_WP, 0, 0));
    const std::vector<Seen> expected = {{21, 1, -1012}, {12, 0, 0}, {12, 1, 1},
                                        {12, 2, 3},     {11, 0, 0}, {11, 1, 2}};
    EXPECT_EQ(seen(all), expected);
    ASSERT_EQ(all.size(), 6u);
    EXPECT_EQ(all[2].time, 61000);
    EXPECT_EQ(all[3].group, 4);
    EXPECT_EQ(all[1].time, 700); // a ranking row carries its points as the time
    EXPECT_EQ(all[4].clubId, 1);
    EXPECT_LT(all[0].clubPosition, all[1].clubPosition);
    EXPECT_EQ(dbTableExists(TBL_WP, nullptr), 0); // the all-event table is gone

    // Points instead of places; the disqualification as -2 outside filter mode 0; the filters
    // on ProNoRZ (mode 2) and ProENM (other modes).
    EXPECT_EQ(seen(rows(qryCrossEventList(TBL_WP, 1, 0)))[3], (Seen{12, 2, 500}));
    const struct {
        int mode;
        std::vector<Seen> rows;
    } filtered[] = {{2, {{12, 0, 0}, {11, 0, 0}, {11, 1, 2}}},
                    {1, {{12, 0, 0}, {12, 1, 1}, {11, 0, 0}}}};
    for (const auto& f : filtered)
        EXPECT_EQ(seen(rows(qryCrossEventList(TBL_WP, 0, f.mode))), f.rows) << f.mode;

    // The selection filters the events' rows, not the rankings'; an empty selection gives
    // nothing, and so does a code other than protocols or results.
    selectClubs({2});
    EXPECT_EQ(seen(rows(qryCrossEventList(TBL_WP, 0, 0))),
              (std::vector<Seen>{{21, 1, -1012}, {12, 0, 0}, {11, 0, 0}}));
    selectClubs({});
    EXPECT_TRUE(rows(qryCrossEventList(TBL_WP, 0, 0)).empty());
    clearClubSelection();
    EXPECT_TRUE(rows(qryCrossEventList(TBL_WM, 0, 0)).empty());
}

TEST_F(CrossEventList, ResultsWithHeatStartsAndEntriesOfUnseededEvents)
{
    const int32_t fiveAfterTwo = 36000000 * 14 + 600000 * 5;
    keyed(TBL_WR, "A", RES_EVENT,
          {{{RES_LANE, 0}, {RES_HEAT, 1}, {RES_ENTRY_TIME, fiveAfterTwo}},
           {{RES_ID, 7},
            {RES_CLUB, 1},
            {RES_PERSON, 11},
            {RES_ENTRY_TIME, 3000},
            {RES_HEAT, 1},
            {RES_LANE, 3}},
           {{RES_ID, 8}, {RES_HEAT, 1}, {RES_LANE, 4}}});
    writeNumberRows(TBL_WM, "B",
                    {{{MLI_TIME, 2147483647},
                      {MLI_CLUB, 1},
                      {MLI_PERSON, 12},
                      {MLI_PLACE, 4},
                      {MLI_POINTS, 321}},
                     {{MLI_TIME, 5000}, {MLI_CLUB, 1}, {MLI_PERSON, 11}, {MLI_INFO, 0x81}},
                     {{MLI_TIME, 6000}, {MLI_CLUB, 2}, {MLI_PERSON, 21}, {MLI_PLACE, 1}}});
    selectClubs({1});

    const std::vector<CrossEventRow> list = rows(qryCrossEventList(TBL_WR, 0, 0));
    EXPECT_EQ(seen(list), (std::vector<Seen>{{12, 2, 4}, {11, 1, 3}}));
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].time, 0);
    EXPECT_EQ(list[0].points, 321);
    EXPECT_EQ(list[0].group, -1);
    EXPECT_EQ(list[0].resultId, 0);
    EXPECT_EQ(list[1].resultId, 7);
    EXPECT_EQ(list[1].time, 3000);
    EXPECT_EQ(list[1].group, 1);
    EXPECT_EQ(list[1].heatStart, 1405);
    EXPECT_EQ(dbTableExists(TBL_WR, nullptr), 0);
}

// --- print fonts --------------------------------------------------------------------------------

using PrintFonts = EventMeet;

TEST_F(PrintFonts, RebuiltFromTheBuiltInFontsUnlessComplete)
{
    writeNumberRows(TBL_DEFPRT, nullptr, std::vector<NumberRow>(48, {{PRT_HEIGHT, 99}}));
    ASSERT_EQ(qryRebuildPrintFonts(), 1);
    ASSERT_EQ(tableRecords(TBL_DEFPRT, nullptr), 49);

    int32_t count = 0;
    MemHandle defaults = meetDefaultPrintFonts(11, &count);
    const auto* d = static_cast<const int32_t*>(memLock(defaults));
    for (int32_t n = 1; n <= 49; ++n) {
        const int32_t* row = d + (n - 1) * PFONT_FIELDS;
        PrintFontRecord font;
        ASSERT_EQ(qryPrintFontRow(-1, n, 0, &font), 1);
        const bool fixed = n == 17 || n == 18;
        EXPECT_STREQ(font.faceName, fixed ? "Courier New" : "Arial") << n;
        EXPECT_EQ(font.pitchAndFamily, fixed ? 0x21 : 0x22) << n;
        EXPECT_EQ(font.height, row[PFONT_HEIGHT]) << n;
        EXPECT_EQ(font.weight, row[PFONT_BOLD] ? 700 : 400) << n;
        EXPECT_EQ(font.italic, row[PFONT_ITALIC]) << n;
        EXPECT_EQ(font.underline, row[PFONT_UNDERLINE]) << n;
        EXPECT_EQ(font.outPrecision, 3);
        EXPECT_EQ(font.clipPrecision, 2);
        EXPECT_EQ(font.quality, 2);
    }
    memUnlock(defaults);
    memFree(defaults);

    // A written row survives the next rebuild; its face name is stored trimmed.
    PrintFontRecord mine{};
    mine.height = 140;
    mine.weight = 700;
    mine.charSet = 161;
    std::strcpy(mine.faceName, "  Times New Roman ");
    ASSERT_EQ(qryPrintFontRow(-1, 3, 1, &mine), 1);
    ASSERT_EQ(qryRebuildPrintFonts(), 1);
    PrintFontRecord back;
    ASSERT_EQ(qryPrintFontRow(-1, 3, 0, &back), 1);
    EXPECT_STREQ(back.faceName, "Times New Roman");
    EXPECT_EQ(back.height, 140);
    EXPECT_EQ(back.charSet, 161);

    // A row past the end cannot be read.
    back.height = 5;
    EXPECT_EQ(qryPrintFontRow(-1, 50, 0, &back), 0);
    EXPECT_EQ(back.height, 0);
}

TEST_F(PrintFonts, AMissingTableIsBuiltOnFirstUseAndWritingAppends)
{
    PrintFontRecord font;
    ASSERT_EQ(qryPrintFontRow(-1, 49, 0, &font), 1);
    EXPECT_STREQ(font.faceName, "Arial");
    // Writing row 52 into a caller's slot appends the blank rows before it; the table is
    // then no longer the complete set and is rebuilt.
    const int s = dbOpenTable(TBL_DEFPRT, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    ASSERT_EQ(qryPrintFontRow(s, 52, 1, &font), 1);
    EXPECT_EQ(dbRecordCount(s), 52);
    tableClose(s);
    ASSERT_EQ(qryRebuildPrintFonts(), 1);
    EXPECT_EQ(tableRecords(TBL_DEFPRT, nullptr), 49);
}

} // namespace
