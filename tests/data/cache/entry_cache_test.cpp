// The entry cache (heats before entry lists, missing times, status texts) and the count of every
// person's entries into wkperson.
#include "data/people/athletecache.h"
#include "data/cache/entrycache.h"
#include "data/events/eventlist.h"
#include "data/events/eventcache.h"
#include "data/people/personcache.h"
#include "db/tablefields.h"
#include "tests/data/cache_fixture.h"

#include <string>
#include <vector>

namespace {

// Checks how entries are gathered and counted and how new persons are added. CDataEntry reads the
// rows of the events and links them to event and athlete; personCountEntries turns the wkmeld rows
// into a number per person; personAppend adds a person and either keeps or rebuilds the person
// cache. The cases write events and athletes first, because the other rows refer to them by key.
// The person cache and the event list are shared through free functions, so a case that changes a
// table has to mind what is still loaded.
class Entries : public CacheTest {
  protected:
    void TearDown() override
    {
        // Neither cache belongs to an object of the test, so without these calls the next test
        // could read persons or events of this one.
        personRelease();
        evlRelease();
        CacheTest::TearDown();
    }

    // Event 1 (100 m), event 2 (4 x 50 m relay), athletes 7 and 8.
    static void meet()
    {
        writeTable(TBL_WKDEF, nullptr,
                   {{{WK_ABS, 1}, {WK_NR, "1"}, {WK_LAENGE, 100}, {WK_VW_STR, 1}, {WK_VW_GES, 1}},
                    {{WK_ABS, 1},
                     {WK_NR, "2"},
                     {WK_ANZAHL, 4},
                     {WK_LAENGE, 50},
                     {WK_VW_STR, 1},
                     {WK_VW_GES, 1}}});
        // The 9 starts and the relay mark are there to be compared later: a count has to replace
        // the 9 and leave the relay mark, and a count that cannot run has to leave the 9 as well.
        writeTable(TBL_WKPERSON, nullptr,
                   {{{PER_ID, 7}, {PER_CLUB, 1}, {PER_LAST_NAME, "Meier"}, {PER_STARTS, 9}},
                    {{PER_ID, 8}, {PER_CLUB, 1}, {PER_LAST_NAME, "Huber"}, {PER_RELAY, 1}}});
    }
};

TEST_F(Entries, HeatsBeforeEntryListsWithStatusTexts)
{
    meet();
    // Event 1 has both tables: only the heats count.
    writeTable(TBL_WR, "1",
               {{{RES_PERSON, 7},
                 {RES_ENTRY_TIME, 2147483647},
                 {RES_HEAT, 1},
                 {RES_LANE, 4},
                 {RES_INFO, 0x18},
                 {RES_SCORING_GROUP, " Jug "}},
                {{RES_PERSON, 99},
                 {RES_ENTRY_TIME, 600000},
                 {RES_HEAT, 1},
                 {RES_LANE, 5},
                 {RES_INFO, 0x06}}});
    writeTable(TBL_WM, "1", {{{MLI_TIME, 1}, {MLI_PERSON, 7}}});
    writeTable(TBL_WM, "2",
               {{{MLI_TIME, 700000},
                 {MLI_PERSON, 8},
                 {MLI_INFO, 0x82},
                 {MLI_PLACE, 2},
                 {MLI_POINTS, 512},
                 {MLI_AGE_GROUP, 3}}});
    CDataEntry entries;
    // Two heat rows of event 1 and one entry-list row of event 2 make three. The wm row of event 1
    // would be the fourth if both tables were read.
    ASSERT_EQ(entries.Load(nullptr), 3);
    // The first row stores the largest int32_t as its time, which the load turns into 0.
    const EntryItem* first = entries.At(0);
    EXPECT_STREQ(first->event->WkNr, "1");
    EXPECT_EQ(first->entryTime, 0); // the missing time
    EXPECT_EQ(first->lane, 4);
    EXPECT_EQ(first->athlete->PerId, 7);
    EXPECT_STREQ(first->scoringGroupText.c_str(), "Jug");
    // The row stays in the list with a null athlete, so code that walks the entries has to test
    // the pointer.
    EXPECT_EQ(entries.At(1)->athlete, nullptr); // unknown person 99
    const EntryItem* listed = entries.At(2);
    EXPECT_STREQ(listed->event->WkNr, "2");
    EXPECT_EQ(listed->place, 2);
    EXPECT_EQ(listed->points, 512);
    // A row from an entry list has its scoring group as a number, the heat row above as a trimmed
    // text. No lane is stored for it, so the lane is 0.
    EXPECT_EQ(listed->scoringNumber, 3);
    EXPECT_EQ(listed->lane, 0);

    struct Case {
        int32_t info;
        const char* longText;
        const char* shortText;
    };
    // Bits work in combination. 0x10 alone and 0x18 share the long text but differ in the short
    // one; 0x06 has two bits set and gives two marks; 0x80 alone is a rejection, but together with
    // 0x02 it becomes a reserve without a mark. 0x40 has no text.
    const Case cases[] = {{0, "", ""},
                          {0x18, "Abmeldung", "Abm."},
                          {0x10, "Abmeldung", "Abm.o.EnM"},
                          {0x06, " ! !", " ! !"},
                          {0x82, "Reserve", "Res."},
                          {0x01, "Finale", "Fin."},
                          {0x80, "abgelehnt", "abgelehnt"},
                          {0x40, "", ""}};
    for (const Case& c : cases) {
        EXPECT_STREQ(CDataEntry::StatusTextOf(c.info, true), c.longText) << c.info;
        EXPECT_STREQ(CDataEntry::StatusTextOf(c.info, false), c.shortText) << c.info;
    }

    // A key limits the load to that event, here to its one entry-list row.
    CDataEntry one;
    EXPECT_EQ(one.Load("2"), 1);
}

TEST_F(Entries, CountEntriesLeavesOutRejected)
{
    meet();
    writeTable(TBL_WKMELD, nullptr,
               {{{MEL_PERSON, 7}, {MEL_EVENT, "1"}},
                {{MEL_PERSON, 7}, {MEL_EVENT, "1"}, {MEL_CHECK, 1}}, // rejected
                {{MEL_PERSON, 7}, {MEL_EVENT, "9"}},                 // no such event
                {{MEL_PERSON, 8}, {MEL_EVENT, " 2 "}}});
    // Person 7 has three rows, of which the rejected one and the one for the unknown event "9"
    // drop out, so 1 remains. The event key " 2 " still finds event 2, so person 8 also has 1.
    ASSERT_EQ(personCountEntries(), 1);
    // The count leaves the person cache unloaded. The next personAttribute loads it again and so
    // shows the stored count instead of the old 9.
    EXPECT_FALSE(personIsLoaded());
    EXPECT_EQ(personAttribute(7, PA_ENTRIES, nullptr), 1);
    EXPECT_EQ(personAttribute(8, PA_ENTRIES, nullptr), 1);
    const char* texts = nullptr;
    PersonRow* rows = nullptr;
    int32_t count = 0;
    // The pointers are good between personLock and personUnlock, so the rows are compared before
    // the unlock.
    ASSERT_EQ(personLock(&texts, &rows, &count), 1);
    EXPECT_EQ(rows[0].relay, 0);
    EXPECT_EQ(rows[1].relay, 1);
    personUnlock(0);
}

TEST_F(Entries, CountEntriesNeedsEventsAndEntries)
{
    EXPECT_EQ(personCountEntries(), 0); // no events
    meet();
    // The first call ran without wkdef. Dropping the event list makes sure the second call sees
    // the two events and fails for want of wkmeld alone.
    evlRelease();
    EXPECT_EQ(personCountEntries(), 0); // no wkmeld
    // A count that returns 0 has not touched the stored starts.
    EXPECT_EQ(personAttribute(7, PA_ENTRIES, nullptr), 9);
}

} // namespace

namespace {

TEST_F(Entries, AppendedPersonsGetNewIds)
{
    meet();
    // Refused without a club, a last name or a year text.
    const PersonRecord refused[] = {
        {.clubId = 0, .lastName = "A", .firstName = "B", .gender = "M", .yearText = "2000"},
        {.clubId = 1, .lastName = "", .firstName = "B", .gender = "M", .yearText = "2000"},
        {.clubId = 1, .lastName = "A", .firstName = "B", .gender = "M", .yearText = nullptr},
    };
    for (const PersonRecord& person : refused)
        EXPECT_EQ(personAppend(PersonAppendCache::Keep, person), 0) << person.lastName;
    // Keep leaves the cache as it was; Rebuild builds it again with the new person.
    ASSERT_EQ(personIndexOf(7), 0);
    // The lookup just above has loaded the cache, which gives Keep something to leave unchanged.
    const int32_t first = personAppend(PersonAppendCache::Keep, {.clubId = 3,
                                                                 .lastName = "Neu",
                                                                 .firstName = "Nina",
                                                                 .gender = "W",
                                                                 .yearText = "2012",
                                                                 .personNumber = 12345678,
                                                                 .sportClass = "5",
                                                                 .sportClassBreast = "",
                                                                 .sportClassMedley = "",
                                                                 .sportClassExceptions = "",
                                                                 .disabledSportId = 42});
    // The new id is one above the highest stored id, 8. The refused persons used up none.
    EXPECT_EQ(first, 9);
    // The person is in the table, but the kept cache does not know it until a rebuild.
    EXPECT_EQ(personIndexOf(first), -1);
    // Sport class and disabled-sport id are left out here, so these members take their defaults.
    const int32_t second = personAppend(PersonAppendCache::Rebuild, {.clubId = 3,
                                                                     .lastName = "Neu",
                                                                     .firstName = "Nils",
                                                                     .gender = "M",
                                                                     .yearText = "2013",
                                                                     .personNumber = 77,
                                                                     .sportClassBreast = "",
                                                                     .sportClassMedley = "",
                                                                     .sportClassExceptions = ""});
    EXPECT_EQ(second, 10);
    EXPECT_TRUE(personIsLoaded());
    // A person number that is too large is stored as 0; it does not make the append fail.
    EXPECT_EQ(personAttribute(first, PA_NUMBER, nullptr), 0); // beyond 9999999
    EXPECT_EQ(personAttribute(first, PA_DBS_ID, nullptr), 42);
    EXPECT_EQ(personAttribute(second, PA_NUMBER, nullptr), 77);
    EXPECT_EQ(personAttribute(second, PA_BIRTH_YEAR, nullptr), 2013);
    char text[8];
    // The class is stored as plain "5"; the letter in front comes from the stroke asked for, here
    // 'F'.
    personSportClassText(first, 'F', 0, text, sizeof text);
    EXPECT_STREQ(text, "S5");
}

} // namespace
