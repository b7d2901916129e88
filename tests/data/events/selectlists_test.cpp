// Selection lists by kind over the fixture meet: the row texts and values of
// each kind, orders by index tag, the key filter, relay swimmers, the
// scoring list of an event, and the kinds that give no list.
#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "tests/data/event_fixture.h"
#include "tests/data/number_rows.h"
#include "tests/support/meet_tables.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using Rows = std::vector<std::pair<std::string, int32_t>>;

// The rows of a list with their values (-1 without values), freed.
Rows rowsOf(int kind, MemHandle list)
{
    Rows rows;
    const auto* l = static_cast<const RowList*>(memLock(list));
    EXPECT_EQ(l->mark, kRowListMark);
    for (int32_t i = 0; i < lstCount(l); ++i)
        rows.emplace_back(lstColumn(l, i, 0), lstValue(l, i));
    memUnlock(list);
    lstFreeChoiceListByKind(kind, list);
    return rows;
}

Rows listOf(int kind, int keyField = 0, int32_t keyValue = 0)
{
    MemHandle list = lstChoiceListByKind(kind, 0, keyField, keyValue);
    if (!list)
        return {{"<null>", 0}};
    return rowsOf(kind, list);
}

// Appends records to a table: per record the (field, text or number) pairs.
struct Cell {
    int field;
    std::string text;
    int32_t number = 0;
};
void table(int code, const std::vector<std::vector<Cell>>& records, const char* key = nullptr)
{
    writeRowsFrom(code, key, 0, records, [](int s, int32_t n, const auto& record) {
        for (const Cell& c : record)
            if (c.text.empty())
                dbWriteNumber(s, n, c.field, c.number);
            else
                dbWriteText(s, n, c.field, c.text.c_str());
    });
}

class SelectLists : public EventMeet {};

TEST_F(SelectLists, KindsWithoutAList)
{
    for (int kind : {200, 203, 205, 226, 311, 400, 401, 999})
        EXPECT_EQ(lstChoiceListByKind(kind, 0, 0, 0), nullptr) << kind;
    // Tables that are missing or empty give no list either.
    EXPECT_EQ(lstChoiceListByKind(CLK_CLUB_GROUPS, 0, 0, 0), nullptr);
    table(TBL_WKVGROUP, {});
    EXPECT_EQ(lstChoiceListByKind(CLK_CLUB_GROUPS, 0, 0, 0), nullptr);
    // Smaller kinds are the built-in vocabularies, with the flags as variant.
    EXPECT_EQ(listOf(10).size(), 7u);
    MemHandle rounds = lstChoiceListByKind(10, 3, 0, 0);
    EXPECT_EQ(rowsOf(10, rounds), (Rows{{"E\tEntscheidung\tEnt", -1}}));
    lstFreeChoiceListByKind(10, nullptr);
    lstFreeChoiceListByKind(CLK_GENDER_TEXTS, nullptr);
}

TEST_F(SelectLists, VocabularyAndSessions)
{
    EXPECT_EQ(listOf(CLK_GENDER_TEXTS), (Rows{{"weiblich", -1}, {"männlich", -1}, {"mixed", -1}}));
    EXPECT_EQ(listOf(CLK_GENDER_LETTERS), (Rows{{"W", -1}, {"M", -1}, {"X", -1}}));
    EXPECT_EQ(listOf(CLK_STROKES)[1], (std::pair<std::string, int32_t>{"Rücken", -1}));
    const Rows sessions = listOf(CLK_SESSIONS);
    ASSERT_EQ(sessions.size(), 3u);
    EXPECT_EQ(sessions[0].first, "1\t14.03.2026\t09:00");
    EXPECT_EQ(sessions[1].first, "2\t15.03.2026\t09:00");
    // The list block keeps room for every record and one byte beyond its texts.
    MemHandle list = lstChoiceListByKind(CLK_GENDER_LETTERS, 0, 0, 0);
    const auto* l = static_cast<const RowList*>(memLock(list));
    EXPECT_EQ(l->rowCapacity, 3);
    EXPECT_EQ(l->valueCapacity, 0);
    EXPECT_EQ(memSize(list), sizeof(RowList) + 3 * 4 + 3 * 2 + 1);
    memUnlock(list);
    lstFreeChoiceListByKind(CLK_GENDER_LETTERS, list);
}

TEST_F(SelectLists, AgeGroups)
{
    table(TBL_WKAK, {{{1, "", 17}, {2, "Jahrgang 2010"}, {3, "", 2010}, {4, "", 2011}},
                     {{1, "", 18}, {2, "Offen"}, {3, "", 0}, {4, "", 0}, {7, "AB"}}});
    EXPECT_EQ(listOf(CLK_AGE_GROUP_YEARS)[0].first, "Jahrgang 2010\t2010\t2011");
    EXPECT_EQ(listOf(CLK_AGE_GROUPS), (Rows{{"Jahrgang 2010", 17}, {"Offen (AB)", 18}}));
    EXPECT_EQ(listOf(CLK_AGE_GROUP_RANGES), (Rows{{"2010\t2011", 17}, {"0\t0", 18}}));
}

TEST_F(SelectLists, ClubsInTheOrderOfTheirTag)
{
    // VerID, VerName, VerNummer, VerOrt, VerNation, VerType
    table(TBL_WKVEREIN,
          {{{1, "", 1}, {2, "SV Zeta"}, {4, "1234"}, {5, "Aachen"}, {12, "GER"}},
           {{1, "", 2}, {2, "Alpha Frauen"}, {5, "Berlin"}, {12, "GER"}, {18, "", 1}},
           {{1, "", 3}, {2, "Beta Männer"}, {4, "77"}, {5, "Aachen"}, {12, "AUT"}, {18, "", 2}}});
    EXPECT_EQ(listOf(CLK_CLUBS), (Rows{{"Beta Männer\t77\t (Männer)", 3},
                                       {"SV Zeta\t1234", 1},
                                       {"Alpha Frauen\t (Frauen)", 2}}));
    EXPECT_EQ(listOf(CLK_CLUBS_BY_NAME), (Rows{{"Alpha Frauen\t (Frauen)", 2},
                                               {"Beta Männer\t77\t (Männer)", 3},
                                               {"SV Zeta\t1234", 1}}));
}

TEST_F(SelectLists, PersonsOfAClubAndRelaySwimmers)
{
    // PerId, PerVwVer, PerName, PerVorname, PerGes, PerJhg, PerRelay
    table(TBL_WKPERSON,
          {{{1, "", 11}, {2, "", 5}, {3, "Zander"}, {4, "Anna"}, {5, "W"}, {6, "", 2010}},
           {{1, "", 12}, {2, "", 6}, {3, "Other"}, {4, "Otto"}, {5, "M"}, {6, "", 2009}},
           {{1, "", 13}, {2, "", 5}, {4, "Ben"}, {5, "M"}, {6, "", 2011}},
           {{1, "", 14}, {2, "", 5}, {3, "Adler"}, {4, "Cem"}, {6, "", 2012}, {11, "", 1}}});
    // Kind 310 keyed on the club (field 2), in record order.
    EXPECT_EQ(
        listOf(CLK_PERSONS, 2, 5),
        (Rows{{"Zander, Anna (W,2010)", 11}, {"Ben (M,2011)", 13}, {"Adler, Cem (2012)", 14}}));
    EXPECT_EQ(listOf(CLK_PERSONS_FIRST_NAME, 2, 6), (Rows{{"Otto Other", 12}}));
    EXPECT_EQ(listOf(CLK_PERSONS_BY_NAME), (Rows{{"Adler, Cem\t(2012)", 14},
                                                 {"Ben\t(M,2011)", 13},
                                                 {"Other, Otto\t(M,2009)", 12},
                                                 {"Zander, Anna\t(W,2010)", 11}}));
    // The capacity is the number of the club's persons.
    MemHandle list = lstChoiceListByKind(CLK_PERSONS, 0, 2, 5);
    EXPECT_EQ(static_cast<const RowList*>(memLock(list))->rowCapacity, 3);
    memUnlock(list);
    lstFreeChoiceListByKind(CLK_PERSONS, list);

    // While relay swimmers are chosen, persons already in a relay are left out.
    appState.relayMemberChoice = 1;
    EXPECT_EQ(listOf(CLK_PERSONS, 2, 5).size(), 2u);
    EXPECT_EQ(listOf(CLK_PERSONS_BY_NAME).size(), 3u);
    EXPECT_EQ(listOf(CLK_PERSONS_FIRST_NAME).size(), 4u);
    appState.relayMemberChoice = 0;

    // A slot shared with another user keeps that user's key filter.
    const int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_EQ(dbSetKeyFilter(slot, PER_CLUB, 6), 1);
    EXPECT_EQ(listOf(CLK_PERSONS, 2, 5).size(), 3u);
    EXPECT_EQ(dbCountFiltered(slot), 1);
    tableClose(slot);
}

TEST_F(SelectLists, CertificatesAndScoringGroups)
{
    table(TBL_URKSEL, {{{1, "", 4}, {2, "Urkunde A4"}}});
    table(TBL_WKWGRP, {{{1, "", 1}, {2, " A"}, {3, " Jugend"}}});
    table(TBL_WKVGROUP, {{{2, "Bezirk Nord"}}});
    EXPECT_EQ(listOf(CLK_CERTIFICATES), (Rows{{"Urkunde A4", 4}}));
    EXPECT_EQ(listOf(CLK_SCORING_GROUPS), (Rows{{"A\tJugend", -1}}));
    EXPECT_EQ(listOf(CLK_CLUB_GROUPS), (Rows{{"Bezirk Nord", -1}}));
}

TEST_F(SelectLists, ScoringListOfAnEvent)
{
    table(TBL_WKAK, {{{1, "", 17}, {2, "Jahrgang 2010"}}, {{1, "", 18}, {2, "Offen"}}});
    EXPECT_EQ(lstBuildScoringList(CLK_SCORINGS, "1", 0), nullptr); // no scorings table
    table(TBL_WW, {}, "1");
    EXPECT_EQ(lstBuildScoringList(CLK_SCORINGS, "1", 0), nullptr); // no scorings
    // WerId, WerAK
    table(TBL_WW, {{{1, "", 1}, {2, "", 18}}, {{1, "", 2}, {2, "", 17}}, {{1, "", 3}, {2, "", 99}}},
          "1");
    MemHandle list = lstBuildScoringList(CLK_SCORINGS, "1", 0);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(rowsOf(401, list), (Rows{{"Gesamter Wettkampf", 9999},
                                       {"Offen", 18},
                                       {"Jahrgang 2010", 17},
                                       {"", 0}})); // its age group is missing
    EXPECT_EQ(lstBuildScoringList(CLK_SCORING_GROUPS, "1", 0), nullptr);
    EXPECT_EQ(lstBuildScoringList(CLK_SCORINGS, nullptr, 0), nullptr);
}

} // namespace
