// The club cache: money texts, build modes, orders, lookups and the e-mail list.
#include "tests/data/people_fixture.h"

#include <string>
#include <vector>

namespace {

std::vector<int32_t> clubIds()
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; clubIdAt(i) >= 0; ++i)
        ids.push_back(clubIdAt(i));
    return ids;
}

TEST(ClubMoney, ParsesAmountsInCents)
{
    struct Case {
        const char* text;
        int32_t cents;
    };
    const Case cases[] = {
        {"12,50", 1250}, {"12.5", 1250}, {"12", 1200}, {"12,", 1200}, {"  7.05", 705},
        {"1.234", 123},  {"", 0},        {"0.50", 50}, {"3.00", 300}, {"1.2.3", 120},
    };
    for (const Case& c : cases)
        EXPECT_EQ(clubParseMoney(c.text), c.cents) << c.text;
    EXPECT_EQ(clubParseMoney(nullptr), 0);
    char text[] = "a-b-c";
    EXPECT_EQ(cacheReplaceChar(text, '-', '+'), 5);
    EXPECT_STREQ(text, "a+b+c");
    EXPECT_EQ(cacheReplaceChar(nullptr, 'a', 'b'), 0);
}

TEST_F(PeopleTest, ClubTextsByModeAndLockedCount)
{
    writeClubs({{4, "SV Nord", "GER", "Kiel", "12.50", "3.00", "", 0, 1},
                {2, "  ", "GER", "Ulm"}, // no name: not cached
                {9, "TSV Süd", "GER", "Ulm", "12.50", "", "", 0, 2}});
    EXPECT_EQ(clubCount(), 0); // not built yet, and clubCount does not build
    ASSERT_NE(clubBuild(2), nullptr);
    EXPECT_EQ(clubCount(), 2);
    EXPECT_EQ(clubTextNumber(4, CT_MONEY), 15);
    const char* block = nullptr;
    ClubRow* rows = nullptr;
    int32_t count = 0;
    ASSERT_EQ(clubLock(&block, &rows, &count), 1);
    EXPECT_STREQ(block + rows[clubIndexOf(4)].texts[CT_MONEY], "15.50");
    EXPECT_STREQ(block + rows[clubIndexOf(9)].texts[CT_MONEY], "12.50");
    clubUnlock(0);
    int32_t locked = 0;
    meetGetValue(MS_LOCKED_CLUBS, &locked);
    EXPECT_EQ(locked, 2);
    EXPECT_EQ(clubValue(9, 0), 2);
    EXPECT_EQ(clubIdOfName("tsv süd"), 9);
    EXPECT_EQ(clubIdOfName("sv nord"), 4);

    // Mode 1 loads the first six texts only.
    clubRelease();
    EXPECT_EQ(clubSort(CS_NAME), 2);
    EXPECT_EQ(clubTextNumber(4, CT_MONEY), 0);
    EXPECT_EQ(clubTextNumber(4, 19), 0);
    EXPECT_EQ(clubIndexOf(77), -1);
}

TEST_F(PeopleTest, ClubOrders)
{
    writeClubs({{1, "Zeta", "GER", "Bonn", "", "", "", 2},
                {2, "Alpha", "SUI", "Basel", "", "", "", 1},
                {3, "Beta", "AUT", "Wien", "", "", "", 2},
                {4, "Gamma", "GER", "", "", "", "", 1},
                {5, "Delta", "GER", "Aachen", "", "", "", 1}});
    EXPECT_EQ(clubIds(), (std::vector<int32_t>{2, 3, 5, 4, 1})); // by name after building
    clubSort(CS_ID);
    EXPECT_EQ(clubIds(), (std::vector<int32_t>{1, 2, 3, 4, 5}));
    EXPECT_EQ(clubIndexOf(4), 3); // bisection in id order
    // Nation (GER last), then town (none last), then name.
    clubSort(CS_NATION);
    EXPECT_EQ(clubIds(), (std::vector<int32_t>{3, 2, 5, 1, 4}));
    EXPECT_EQ(clubIndexOf(4), 4); // scan in another order
    clubSort(CS_STATE);
    EXPECT_EQ(clubIds(), (std::vector<int32_t>{2, 5, 4, 3, 1}));
    EXPECT_EQ(clubValue(3, 2), 1); // 0-based state
}

TEST_F(PeopleTest, EmailListSkipsShortAddresses)
{
    writeClubs({{1, "B club", "GER", "X", "", "", "b@x.de12"},
                {2, "A club", "GER", "X", "", "", "a@x.de12"},
                {3, "C club", "GER", "X", "", "", "c@x.de"}}); // 6 characters: skipped
    std::string text;
    EXPECT_EQ(clubEmailList(2, text), 2);
    EXPECT_EQ(text, "a@x.de12,b@x.de12");
    EXPECT_EQ(clubEmailList(1, text), 2);
    EXPECT_EQ(text, "a@x.de12;b@x.de12;");
    EXPECT_EQ(clubEmailList(4, text), 2);
    EXPECT_EQ(text, "a@x.de12,b@x.de12");
}

} // namespace
