// The person cache: building from wkperson, lookups, attributes, ages, sport classes and the two
// orders (against a literal exchange sort over the same keys).
#include "tests/data/people_fixture.h"

#include "base/text/text.h"

#include <random>
#include <string>
#include <vector>

namespace {

std::string textOf(int32_t offset)
{
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 0;
    if (personLock(&texts, &rows, &count) == 0)
        return "?";
    std::string text = texts + offset;
    personUnlock(0);
    return text;
}

// The rows in their current order.
std::vector<PersonRow> rowsNow()
{
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 0;
    std::vector<PersonRow> out;
    if (personLock(&texts, &rows, &count) == 1) {
        out.assign(rows, rows + count);
        personUnlock(0);
    }
    return out;
}

TEST_F(PeopleTest, PersonRowsAndLookups)
{
    writePersons({{7, 3, "Schmidt", "Anna", "W", 2010, "", {"5", "5", "5", "ab"}},
                  {3, 4, "Meier", "Ben", "M", 12, "AUT"},
                  {5, 3, "Schmidt", "Carla", "W", 2030}});
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 0;
    ASSERT_EQ(personLock(&texts, &rows, &count), 1);
    ASSERT_EQ(count, 3);
    EXPECT_STREQ(texts + rows[0].nation, "GER"); // empty nation
    EXPECT_STREQ(texts + rows[1].nation, "AUT");
    EXPECT_STREQ(rows[0].gender, "W");
    // Ids stored 7, 3, 5: the bisection fails and the scan finds them.
    EXPECT_EQ(personFindIndex(rows, count, 5), 2);
    EXPECT_EQ(personFindIndex(rows, count, 5), 2); // remembered
    EXPECT_EQ(personFindIndex(rows, count, 99), -1);
    EXPECT_EQ(personFindIndex(rows, count, 3), 1);
    personUnlock(0);

    int notFound = 0;
    EXPECT_EQ(personAttribute(7, PA_CLUB, &notFound), 3);
    EXPECT_EQ(notFound, 0);
    EXPECT_EQ(personAttribute(7, PA_GENDER, nullptr), 'W');
    EXPECT_EQ(personAttribute(7, 99, &notFound), 0);
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(personAttribute(42, PA_CLUB, &notFound), 0);
    EXPECT_EQ(notFound, 1);
    EXPECT_EQ(personSetAttribute(3, PA_MARK, 4), 1);
    EXPECT_EQ(personSetAttribute(3, PA_CLUB, 4), 0);
    EXPECT_EQ(personAttribute(3, PA_MARK, nullptr), 4);
    personClearMarks();
    EXPECT_EQ(personAttribute(3, PA_MARK, nullptr), 0);

    EXPECT_EQ(personFind(3, "SCHMIDT", "carla", nullptr, 0), 5);
    EXPECT_EQ(personFind(0, "schmidt", nullptr, "w", 2010), 7);
    EXPECT_EQ(personFind(4, "Schmidt", nullptr, nullptr, 0), 0);
    EXPECT_EQ(personIndexOf(3), 1);
    EXPECT_EQ(personIdAt(2), 5);
    EXPECT_EQ(personIdAt(3), -1);
}

TEST_F(PeopleTest, EmptyOrMissingTableGivesUnknowns)
{
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 5;
    EXPECT_EQ(personLock(&texts, &rows, &count), 0); // no wkperson
    EXPECT_EQ(rows, nullptr);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(personIndexOf(1), -1);
    EXPECT_EQ(personSportClassLevel(1, 'F'), -1);
    char text[8] = "x";
    EXPECT_EQ(personSportClassText(1, 'F', 0, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(personSort(1), 0);
}

TEST_F(PeopleTest, AgesAndYears)
{
    writePersons({{1, 1, "A", "a", "M", 12},
                  {2, 1, "B", "b", "M", 2010},
                  {3, 1, "C", "c", "M", 2030},
                  {4, 1, "D", "d", "M", 0}});
    personComputeAges(2024);
    EXPECT_EQ(personAttribute(1, PA_AGE, nullptr), 12);
    EXPECT_EQ(personAttribute(2, PA_AGE, nullptr), 14);
    EXPECT_EQ(personAttribute(3, PA_AGE, nullptr), 0);
    EXPECT_EQ(personAttribute(4, PA_AGE, nullptr), 0);

    int32_t club = 0;
    int16_t year = 0;
    char gender = 0;
    EXPECT_TRUE(personClubYearGender(1, 2024, &club, &year, &gender));
    EXPECT_EQ(year, 2012);
    EXPECT_EQ(gender, 'M');
    EXPECT_TRUE(personClubYearGender(1, 0, nullptr, &year, nullptr));
    EXPECT_EQ(year, 12);
    EXPECT_FALSE(personClubYearGender(9, 2024, &club, &year, &gender));

    personSetReferenceYear(1979);
    EXPECT_EQ(personReferenceYear(), 0);
    personSetReferenceYear(2100);
    EXPECT_EQ(personReferenceYear(), 2100);
    personSetAgeMode(-2, 3);
    EXPECT_EQ(personAgeMode(), 0x30);
}

TEST_F(PeopleTest, SportClasses)
{
    writePersons({{1, 1, "A", "a", "M", 2000, "", {"5", "5", "5", ""}},
                  {2, 1, "B", "b", "M", 2000, "", {"16", "", "ab", ""}},
                  {3, 1, "C", "c", "M", 2000, "", {"17", "15", "x3", ""}}});
    struct Case {
        int32_t id;
        char stroke;
        int medley;
        const char* text;
    };
    const Case cases[] = {
        {1, 'F', 0, "S5"}, {1, 'B', 0, "SB5"}, {1, 'L', 0, "SM5"},
        {1, 'M', 0, "S5"}, {1, 'M', 2, "SB5"}, // the medley choice breaststroke
        {2, 'F', 0, "AB"}, {2, 'B', 0, "-"},   {2, 'L', 0, "ab"},
        {3, 'B', 0, "AB"}, {3, 'M', 0, "x3"},  {9, 'F', 0, ""},
    };
    for (const Case& c : cases) {
        char text[16];
        personSportClassText(c.id, c.stroke, c.medley, text, sizeof text);
        EXPECT_STREQ(text, c.text) << c.id << ' ' << c.stroke << ' ' << c.medley;
    }
    EXPECT_EQ(personSportClass(1, 'F', 0), 5);
    EXPECT_EQ(personSportClass(2, 'F', 0), 0);    // 16 is no class number
    EXPECT_EQ(personSportClassLevel(2, 'L'), 15); // "ab"
    EXPECT_EQ(personSportClassLevel(3, 'F'), 15); // 17
    EXPECT_EQ(personSportClassLevel(2, 'B'), 0);  // empty
    EXPECT_TRUE(personHasSportClass(1, 'F'));
    EXPECT_TRUE(personHasSportClass(2, 'F'));
    EXPECT_FALSE(personHasSportClass(2, 'L')); // "ab": only a capital A counts
    EXPECT_FALSE(personHasSportClass(3, 'M'));
}

TEST_F(PeopleTest, NameOrderUsesGermanCollation)
{
    writePersons({{1, 1, "Müller", "Zoe", "W", 2000},
                  {2, 1, "Mueller", "Anna", "W", 2001},
                  {3, 1, "Muff", "Ben", "M", 2002},
                  {4, 1, "muller", "Carl", "M", 2003}});
    personSort(2);
    std::vector<int32_t> ids;
    for (const PersonRow& r : rowsNow())
        ids.push_back(r.personId);
    // Müller reads as Mueller: Anna before Zoe; then Muff; muller last.
    EXPECT_EQ(ids, (std::vector<int32_t>{2, 1, 3, 4}));
    EXPECT_EQ(textOf(rowsNow()[0].lastName), "Mueller");
    EXPECT_EQ(personSort(1), 4);
    EXPECT_EQ(rowsNow()[0].personId, 1);
}

// The exchange sort as first written down: every pair i < j, swapped when j belongs before i.
std::vector<PersonRow> exchangeSort(std::vector<PersonRow> rows, const char* texts, int mode)
{
    for (size_t i = 0; i < rows.size(); ++i)
        for (size_t j = i + 1; j < rows.size(); ++j) {
            bool swap;
            if (mode == 1) {
                swap = rows[j].personId < rows[i].personId;
            } else {
                const int last = strCompareNoCase(texts + rows[i].lastName,
                                                  texts + rows[j].lastName, kCompareAll);
                swap = last > 0 ||
                       (last == 0 && strCompareNoCase(texts + rows[i].firstName,
                                                      texts + rows[j].firstName, kCompareAll) > 0);
            }
            if (swap)
                std::swap(rows[i], rows[j]);
        }
    return rows;
}

TEST_F(PeopleTest, SortsMatchTheExchangeSortOnRandomPersons)
{
    const char* lasts[] = {"Öztürk", "Oeztuerk", "Becker", "Bäcker", "Weiß",
                           "Weiss",  "Zander",   "ahrens", "Ahrens"};
    const char* firsts[] = {"Jörg", "Joerg", "Anna", "anna", "Ute"};
    std::mt19937 random(20261214);
    std::vector<PersonSpec> persons;
    std::vector<int32_t> ids(300);
    for (size_t i = 0; i < ids.size(); ++i)
        ids[i] = static_cast<int32_t>(i + 1);
    std::shuffle(ids.begin(), ids.end(), random);
    for (int32_t id : ids)
        persons.push_back({id, 1, lasts[random() % 9], firsts[random() % 5], "M", 2000});
    writePersons(persons);

    const std::vector<PersonRow> recordOrder = rowsNow();
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 0;
    ASSERT_EQ(personLock(&texts, &rows, &count), 1);
    const std::vector<PersonRow> byName = exchangeSort(recordOrder, texts, 2);
    const std::vector<PersonRow> byId = exchangeSort(recordOrder, texts, 1);
    personUnlock(0);

    personSort(2);
    const std::vector<PersonRow> sorted = rowsNow();
    ASSERT_EQ(sorted.size(), byName.size());
    // The same key at every position (persons of one name may stand in another order).
    auto sameKey = [](int32_t a, int32_t b) {
        return strCompareNoCase(textOf(a).c_str(), textOf(b).c_str(), kCompareAll) == 0;
    };
    for (size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_TRUE(sameKey(sorted[i].lastName, byName[i].lastName)) << i;
        EXPECT_TRUE(sameKey(sorted[i].firstName, byName[i].firstName)) << i;
    }
    personSort(1);
    const std::vector<PersonRow> sortedIds = rowsNow();
    for (size_t i = 0; i < sortedIds.size(); ++i)
        EXPECT_EQ(sortedIds[i].personId, byId[i].personId);
}

} // namespace
