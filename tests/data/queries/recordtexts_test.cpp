// Event, person and club texts by format number: tables of layouts over small fixture meets,
// the twin differences of the item formatters, the age class and age texts, XML and CSV quoting
// of names, and the capacity every formatter takes.
#include "data/people/athletecache.h"
#include "data/cache/cache.h"
#include "data/events/eventcache.h"
#include "data/queries/recordtexts.h"
#include "db/meetlists.h"
#include "tests/data/event_fixture.h"
#include "tests/data/people_fixture.h"
#include "tests/support/meet_tables.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of a layout table. The club tests leave expected empty and pair the case with a
// std::string, because some of their texts are only known at run time.
struct FormatCase {
    int32_t subject; // event index, person id or club id
    int format;
    const char* expected;
};

// Wraps the buffer call so that a layout can be compared as a string. The returned length is
// dropped here; the capacity tests check it on direct calls. personTextOf() and clubTextOf() work
// the same way.
std::string eventText(int32_t index, int format)
{
    char text[512];
    evlEventText(index, format, text, sizeof text);
    return text;
}

std::string personTextOf(int32_t id, int format)
{
    char text[512];
    personText(id, format, text, sizeof text);
    return text;
}

std::string clubTextOf(int32_t id, int format)
{
    char text[512];
    clubText(id, format, text, sizeof text);
    return text;
}

// --- age class and age text -------------------------------------------------------------------

TEST(RecordTexts, AgeClass)
{
    // The age is the reference year minus the birth year: 2006 in 2024 is 18 and gives Jun, 2007
    // is 17 and gives A, 1980 is 44 and gives 40. A small number is taken as the age itself, so 15
    // gives B. A missing reference year or a birth year in the future gives an empty text.
    struct Case {
        int32_t year, referenceYear;
        const char* expected;
    };
    const Case cases[] = {
        {2006, 2024, "Jun"}, {2005, 2024, "Jun"}, {2012, 2024, "  C"}, {2016, 2024, "  E"},
        {2007, 2024, "  A"}, {1980, 2024, " 40"}, {2004, 2024, " 20"}, {2020, 2024, "(4)"},
        {2006, 0, ""},       {2030, 2024, ""},    {15, 2024, "  B"},   {44, 2024, " 40"},
    };
    for (const Case& c : cases) {
        // The buffer starts with a character in it, so the empty results prove that the function
        // writes the terminator and does not just return 0.
        char text[16] = "x";
        const int n = personAgeClassText(c.year, c.referenceYear, text, sizeof text);
        EXPECT_STREQ(text, c.expected) << c.year << " in " << c.referenceYear;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
    }
}

TEST(RecordTexts, AgeText)
{
    // The mode works as bits: 1 adds the age class and 16 puts the gender in front, so 17 does
    // both. Mode 0 leaves the two-digit year, padded to three characters. A year of 12 is an age,
    // so in mode 1 a plus sign stands where the year would be.
    struct Case {
        int mode;
        char gender;
        int32_t year, referenceYear;
        const char* expected;
    };
    const Case cases[] = {
        {1, 'M', 2006, 2024, "Jun:06"}, {17, 'M', 2006, 2024, "M,Jun:06"},
        {1, 'W', 12, 2024, "  C+"},     {0, 'M', 1980, 2024, " 80"},
        {0, 'M', 0, 2024, "   "},       {0, 'M', 12, 2024, " 12"},
        {16, 'W', 2009, 2024, "W, 09"},
    };
    for (const Case& c : cases) {
        char text[32];
        const int n = personAgeText(c.mode, c.gender, c.year, c.referenceYear, text, sizeof text);
        EXPECT_STREQ(text, c.expected) << "mode " << c.mode << " year " << c.year;
        EXPECT_EQ(n, static_cast<int>(std::strlen(c.expected)));
    }
    // Four bytes hold three characters and the terminator. The return value is the length stored,
    // 3, not the length of the full text.
    char small[4];
    EXPECT_EQ(personAgeText(17, 'M', 2006, 2024, small, sizeof small), 3);
    EXPECT_STREQ(small, "M,J");
}

// --- events -------------------------------------------------------------------------------------

class EventTexts : public EventMeet {
  protected:
    // Seven events, each different in the fields the layouts read; fields not named keep the
    // defaults of the event fixture. The extra fields are set on the first three only, so the
    // tables can show each layout with and without them.
    void SetUp() override
    {
        EventMeet::SetUp();
        const int32_t first = events({
            {.key = "1", .wsv = "100 F W"},
            {.key = "2", .session = 2, .legs = 4, .stroke = 1, .gender = 2, .wsv = "4*100 F M"},
            {.key = "3", .length = 200, .stroke = 2, .wsv = "200 R W"},
            {.key = "4", .length = 50, .stroke = 3, .gender = 3, .wsv = "50 B X"},
            {.key = "5", .length = 50, .stroke = 4, .wsv = "50 S W"},
            {.key = "6", .length = 400, .stroke = 5, .gender = 2, .wsv = "400 L M"},
            {.key = "7", .length = 50, .stroke = 3, .gender = 3, .type = 11, .wsv = "50 B X"},
        });
        setField(first, WK_ZUSATZ, "Jg. 2010");
        setField(first + 1, WK_MODE_WB, "", 2);
        setField(first + 2, WK_LAUF_TYP, "", 2); // heats
        setField(first + 2, WK_LAUF_WK, "1");
        setField(first + 2, WK_LAUF_ANZ, "", 8);
        // Format 36 writes this start as 378000000: 10:30 is 37800 seconds, counted in
        // ten-thousandths.
        setField(first + 2, WK_BEGINN, "10:30");
    }
};

TEST_F(EventTexts, LayoutsByFormat)
{
    // Subjects are event indexes from 0, so index 2 is event 3, the one with heats. The number
    // behind the distance rises with the legs: 4 for 100 m and 16 for 4 times 100 m. The last row
    // shows that a format number without a layout of its own falls back to format 1.
    const FormatCase cases[] = {
        {0, 1, "Wettkampf 1: 100 m Freistil weiblich "},
        {0, 2, "Wettkampf 1: 100 m Freistil weiblich Jg. 2010"},
        {2, 2, "Wettkampf 3: 200 m Rücken weiblich Vorlauf"},
        {0, 3, "1"},
        {1, 5, "2: 4*100 m Freistil "},
        {0, 7, "F"},
        {0, 8, "Jg. 2010"},
        {1, 10, "4*100 m Freistil"},
        {0, 11, "100F"},
        {1, 11, "4*100F"},
        {2, 12, "Vorlauf"},
        {1, 20, "4*100 F M"},
        {0, 21, "WETTKAMPF:      1; 1;   100 F W;"},
        {2, 22, "WK:     3;V; (* 200 m Rücken weiblich ["},
        {2, 23, "1\tWk  3:\t 1\t8\t200 m Rücken weiblich"},
        {0, 23, "1\tWk  1:\t \t \t100 m Freistil weiblich"},
        {0, 24, "WK:     1; ; "},
        {2, 30, "3\t200 R W\tVor."},
        {0, 31, "001    100 4Freistil      F "},
        {1, 40, "002 4x10016Freistil     M "},
        {1, 39, "002   10016Freistil     M"},
        {0, 32, "1;14.03.2026;1;0;100;F;F;E;4;"},
        {1, 32, "2;15.03.2026;2;4;100;F;M;E;16;"},
        {0, 33, "WETTKAMPF:      1; 1;   100 F W;"},
        {2, 34, "WETTKAMPF:      3; V; 1;   200 R W;"},
        {1, 35, "WETTKAMPF:      2;  ; 2; 4x100 F M;MS;"},
        {0, 35, "WETTKAMPF:      1;  ; 1;   100 F W;SW;"},
        {2, 36,
         "3,\"V\",1,\"14.03.2026\",0,200,\"R\",\"W\",\"3\",\"200 m\",\"Rücken\","
         "\"weiblich\",\"Vorlauf\",378000000,0,8"},
        {0, 37, "1     1 x  100m Freistil             weiblich"},
        {1, 37, "2     4 x  100m Freistil             männlich"},
        {1, 38, "0024x 10016Freistil     M"},
        {0, 38, "001   100 4Freistil     F"},
        {2, 41, "3^V"},
        {0, 41, "1^E"},
        {0, 42, "   1^E^ 1^ 1^ 100^F^GL^W^SW^^"},
        {1, 42, "   2^E^ 2^ 4^ 100^F^GL^M^MS^^"},
        {6, 42, "   7^E^ 1^ 1^   0^X^X^X^KG^^"},
        {0, 43, "100m Freestyle"},
        {1, 43, "4*100m Freestyle"},
        {2, 43, "200m Backstroke"},
        {3, 43, "50m Breaststroke"},
        {4, 43, "50m Fly"},
        {5, 43, "400m Medley"},
        {0, 99, "Wettkampf 1: 100 m Freistil weiblich "},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(eventText(c.subject, c.format), c.expected)
            << "event " << c.subject << " format " << c.format;
}

TEST_F(EventTexts, OutsideTheListAndCapacity)
{
    char text[64] = "old";
    // The list has indexes 0 to 6, so 7 is the first one past the end. A failed call must also
    // empty the buffer, or the caller would go on showing the old text.
    EXPECT_EQ(evlEventText(7, 3, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(evlEventText(-1, 3, text, sizeof text), 0);
    // A capacity of 10 leaves room for nine characters, exactly the first word. The text is cut
    // and terminated, and the cut length is returned.
    EXPECT_EQ(evlEventText(0, 1, text, 10), 9);
    EXPECT_STREQ(text, "Wettkampf");
    // A null buffer is answered with 0 even though the capacity claims room.
    EXPECT_EQ(evlEventText(0, 1, nullptr, 10), 0);
}

TEST_F(EventTexts, ItemFormatsAsTheList)
{
    CDataEvent* events = cacheEvents(true);
    ASSERT_NE(events, nullptr);
    for (int32_t i = 0; i < 7; ++i) {
        const EventItem* item = events->ItemAt(i);
        ASSERT_NE(item, nullptr);
        // For these formats the item must give the same text as evlEventText and return its
        // length. A change to one of the two formatters has to be made in the other as well.
        for (int format : {2, 10, 23, 32, 36, 42}) {
            char text[512];
            EXPECT_EQ(item->Format(format, text, sizeof text),
                      static_cast<int>(eventText(i, format).size()));
            EXPECT_EQ(text, eventText(i, format)) << "event " << i << " format " << format;
        }
    }
    char text[29] = "old";
    // The item formatter refuses a buffer of 29 bytes outright, although this text is a single
    // character. evlEventText, by contrast, accepts 10 bytes and cuts.
    EXPECT_EQ(events->ItemAt(0)->Format(3, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
}

// --- persons ------------------------------------------------------------------------------------

class PersonTexts : public PeopleTest {
  protected:
    void SetUp() override
    {
        PeopleTest::SetUp();
        // Each person serves certain layouts: 2 has characters that XML and CSV must treat
        // specially, 3 is a relay with gender X and a number in its first name, and 4 has an age
        // instead of a birth year, an abbreviated first name and a gap in the class texts.
        writePersons({
            {1, 10, "Meier", "Hans", "M", 1980, "", {"9", "", "", ""}},
            {2, 10, "M\xFCller & <Co>", "Anna \"Ann\"", "W", 2006, "AUT"},
            {3, 11, "Staffel", "Staffel 2", "X", 2012},
            {4, 11, "Meier", "H.", "M", 12, "", {"5", "6", "", "x1"}},
        });
        // The numbers differ from one another, so a layout that picks the wrong id field cannot
        // pass. Those left at 0 show what a layout writes when there is none.
        setNumbers(1, 17, 123, 0);
        setNumbers(2, 0, 0, 456);
        // The age texts depend on this year. With 2024 the birth year 1980 falls into class 40 and
        // 2006 into Jun.
        personSetReferenceYear(2024);
        personSetAgeMode(0, 0);
    }
    void TearDown() override
    {
        // The id kind is a global that one test changes. It is put back here as well, because a
        // failed ASSERT leaves that test before its own reset.
        personIdKind = 31;
        personSetReferenceYear(0);
        PeopleTest::TearDown();
    }

    // PerNr, PerIdDBS and PerIdIPC of wkperson record n.
    static void setNumbers(int32_t n, int32_t number, int32_t dbs, int32_t ipc)
    {
        const int slot = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
        // A failing ASSERT leaves only this helper, not the test that called it.
        ASSERT_GE(slot, 0);
        dbWriteNumber(slot, n, PER_NUMBER, number);
        dbWriteNumber(slot, n, PER_DBS_ID, dbs);
        dbWriteNumber(slot, n, PER_IPC_ID, ipc);
        tableClose(slot);
        // The person cache may have been built from the old values, so it is dropped after the
        // write.
        personRelease();
    }
};

TEST_F(PersonTexts, LayoutsByFormat)
{
    // Some rows show rules that are easy to break. Format 13 adds a dot only if the first name
    // does not end in one. Format 21 turns inner double quotes into single ones, while format 33
    // escapes them as entities. Format 23 skips empty classes. Format 28 takes the 2 from the
    // relay's name and gives 1 for a plain person. Format 36 reads an empty nation as GER.
    const FormatCase cases[] = {
        {1, 1, "Meier, Hans"},
        {1, 2, "Meier, Hans  (1980,M)"},
        {1, 3, "0001 Meier, Hans  (1980,M)"},
        {1, 5, "0001 Meier, Hans"},
        {1, 7, "Meier"},
        {1, 10, "Hans"},
        {1, 11, "Hans Meier"},
        {1, 12, "0001 Hans Meier"},
        {1, 13, "Hans. Meier"},
        {4, 13, "H. Meier"},
        {1, 14, "1980"},
        {1, 15, "80"},
        {1, 16, " 80"},
        {4, 16, " 12"},
        {2, 17, "W"},
        {2, 18, "F"},
        {3, 18, "X"},
        {1, 20, " 40"},
        {2, 20, "Jun"},
        {2, 21, "2,10,\"M\xFCller & <Co>\",\"Anna 'Ann'\",\"W\",2006,0,\"\""},
        {1, 22, "000123"},
        {1, 23, " (F:S9)"},
        {4, 23, " (F:S5,B:SB6,Ex:x1)"},
        {3, 23, ""},
        {4, 24, "x1"},
        {4, 25, "SB6"},
        {4, 26, "S5"},
        {3, 28, "2"},
        {1, 28, "1"},
        {1, 29, "Meier,Hans;17;1;M;1980;"},
        {3, 30, "2;3;JG;0;9999"},
        {1, 31, "000017"},
        {1, 32, "Meier;Hans;1980;M;"},
        {2, 33,
         "<PERSON><NACHNAME>M\xFCller &amp; &lt;Co&gt;</NACHNAME><VORNAME>Anna "
         "&quot;Ann&quot;</VORNAME><JAHRGANG>2006</JAHRGANG><GESCHLECHT>W</GESCHLECHT>"
         "</PERSON>"},
        {2, 34, "000456"},
        {2, 35, "Jun:06 F M\xFCller & <Co>, Anna \"Ann\""},
        {1, 36, "GER"},
        {2, 36, "AUT"},
        {1, 37, " Meier, Hans\t123\tM\t1980"},
        {2, 37, " M\xFCller & <Co>, Anna \"Ann\"\t-\tW\t2006"},
        {1, 38, " Meier, Hans\t17\tM\t1980"},
        {1, 39, "1 \t Meier, Hans\t17\tM\t1980"},
        {3, 39, "3 \t Staffel, Staffel 2\t-\tX\t2012"},
        {1, 41, "Meier;Hans;1980;"},
        {1, 42, "Meier,Hans;17;1;M;1980;;GER;;"},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(personTextOf(c.subject, c.format), c.expected)
            << "person " << c.subject << " format " << c.format;
}

TEST_F(PersonTexts, ExchangeIdAndNumberSuffix)
{
    // The kind selects the id that the exchange layouts write, and its values match the format
    // numbers that print the same id: 22 gives 123, 31 gives 17 and 34 gives 456.
    personIdKind = 22;
    EXPECT_EQ(personTextOf(1, 29), "Meier,Hans;123;1;M;1980;");
    personIdKind = 34;
    EXPECT_EQ(personTextOf(2, 42), "M\xFCller & <Co>,Anna \"Ann\";456;2;W;2006;;AUT;;");
    // Back to kind 31 before the next checks, which expect 17 behind the name.
    personIdKind = 31;

    // From here on the layouts with a name append the id. In format 2 it goes between the name and
    // the bracket with year and gender.
    ASSERT_EQ(meetSetValue(MS_PERSON_ID_WITH_NAME, 1), 1);
    EXPECT_EQ(personTextOf(1, 1), "Meier, Hans / 17");
    EXPECT_EQ(personTextOf(1, 2), "Meier, Hans / 17  (1980,M)");
    CDataAthlete* athletes = cacheAthletes(true);
    ASSERT_NE(athletes, nullptr);
    const AthleteItem* item = athletes->FindById(1);
    ASSERT_NE(item, nullptr);
    char text[64];
    // The item pads the id to six digits where personText writes it plain. The length is 11 for
    // the name, 3 for the separator and 6 for the id, 20 in all.
    EXPECT_EQ(item->Format(1, text, sizeof text), 20);
    EXPECT_STREQ(text, "Meier, Hans / 000017");
    item->Format(11, text, sizeof text);
    EXPECT_STREQ(text, "Hans Meier / 000017");
}

TEST_F(PersonTexts, ItemTwinAndFailures)
{
    CDataAthlete* athletes = cacheAthletes(true);
    ASSERT_NE(athletes, nullptr);
    for (int32_t id = 1; id <= 4; ++id) {
        const AthleteItem* item = athletes->FindById(id);
        ASSERT_NE(item, nullptr);
        // Formats in which item and personText must agree. Format 1 is not among them, since the
        // two write an appended id differently.
        for (int format : {2, 11, 18, 21, 23, 28, 33}) {
            char text[512];
            item->Format(format, text, sizeof text);
            EXPECT_EQ(text, personTextOf(id, format)) << "person " << id << " format " << format;
        }
        char text[16];
        item->AgeClassText(2024, text, sizeof text);
        EXPECT_EQ(text, personTextOf(id, 20));
        item->AgeText(1, 2024, text, sizeof text);
        // Format 35 begins with the age text of mode 1, so only that many characters are compared.
        EXPECT_EQ(text, personTextOf(id, 35).substr(0, std::strlen(text)));
    }
    char text[40] = "old";
    // The full text has 21 characters and would fit, but the item refuses 29 bytes as the event
    // item does.
    EXPECT_EQ(athletes->FindById(1)->Format(2, text, 29), 0);
    EXPECT_STREQ(text, "");
    EXPECT_EQ(personText(99, 2, text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    // personText cuts to the capacity like the event formatter, but the result differs: it is 1
    // for success, not the 5 characters stored.
    EXPECT_EQ(personText(1, 2, text, 6), 1);
    EXPECT_STREQ(text, "Meier");
}

// --- clubs --------------------------------------------------------------------------------------

class ClubTexts : public PeopleTest {
  protected:
    void SetUp() override
    {
        PeopleTest::SetUp();
        // Club 10 has its fields filled, club 11 is foreign and has characters to escape, and club
        // 12 has little more than a name. The last number is the region: 3 appears in the layouts
        // as LSV 2, and the 20 of club 12 as 99.
        writeClubs({
            {10, "SV Nord", "", "Kiel", "12,50", "", "nord@example.de", 3},
            {11, "Wien & <Co>", "AUT", "Wien", "", "", "", 0},
            {12, "SC Selection", "", "", "", "", "", 20},
        });
        // The records are addressed by number in the order written above, so 1 is club 10 and 2 is
        // club 11.
        const int slot = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
        ASSERT_GE(slot, 0);
        dbWriteText(slot, 1, VER_CONTACT, "Eva Ost");
        dbWriteText(slot, 1, VER_POSTCODE, "24103");
        dbWriteText(slot, 1, VER_ADDRESS_TOWN, "Kiel");
        dbWriteText(slot, 1, VER_NUMBER, "1234");
        // Format 5 adds this to the amount given with the club: 12,50 and 2 make 14.50, written
        // with a point.
        dbWriteFieldText(slot, TBL_WKVEREIN, 1, VER_CHARGE, "2", 0);
        dbWriteNumber(slot, 1, VER_CODE, 42);
        // The type decides the suffix in format 33: 2 gives Männer, 1 gives Frauen, and club 12
        // without a type gets none.
        dbWriteNumber(slot, 1, VER_TYPE, 2);
        dbWriteNumber(slot, 2, VER_TYPE, 1);
        tableClose(slot);
        clubRelease();
    }

    // Region names are looked up with the same index that the layouts use, so the expected texts
    // need not repeat them. Form 32 gives the long name and 33 the short one.
    static std::string region(int form, int index)
    {
        char text[128];
        meetRegionName(form, index, text, sizeof text);
        return text;
    }
};

TEST_F(ClubTexts, LayoutsByFormat)
{
    // Must come before the first clubText call. The layouts with contact, address or charge need
    // the full build, as BuildModeAndItemTwin shows for the smaller one.
    ASSERT_NE(clubBuild(2), nullptr);
    const std::string longName = region(32, 2);
    const std::string shortName = region(33, 2);
    const std::vector<std::pair<FormatCase, std::string>> cases = {
        {{10, 1, ""}, "SV Nord"},
        {{10, 2, ""}, "SV Nord  (1234)"},
        {{11, 2, ""}, "Wien & <Co>"},
        {{10, 3, ""}, "SV Nord\tEva Ost\t\t24103\tKiel\t\t\t"},
        {{10, 4, ""}, "\tEva Ost"},
        {{11, 4, ""}, ""},
        {{10, 5, ""}, "14.50"},
        {{10, 11, ""}, "24103 Kiel"},
        {{10, 13, ""}, "nord@example.de"},
        {{10, 14, ""}, "SV Nord"},
        {{10, 15, ""}, ""},
        {{11, 15, ""}, "AUT"},
        {{10, 18, ""}, longName},
        {{11, 18, ""}, ""},
        {{10, 19, ""}, "Eva Ost, 24103 Kiel"},
        {{10, 20, ""}, "SV Nord; LSV:2; NATION:GER;"},
        {{12, 20, ""}, "SC Selection; LSV:99; NATION:GER;"},
        {{10, 21, ""}, "SV Nord"},
        {{11, 21, ""}, "Wien & <Co> (AUT)"},
        {{11, 28, ""}, "Wien & <Co> (AUT)\t0000"},
        {{10, 22, ""}, "SV Nord\t" + shortName},
        {{11, 22, ""}, "Wien & <Co>\tAUT"},
        {{10, 23, ""}, "SV Nord;GER;2;"},
        {{11, 24, ""},
         "<VEREIN><NAME>Wien &amp; &lt;Co&gt;</NAME><NATION>AUT</NATION><LSV>0</LSV>"
         "</VEREIN>"},
        {{10, 25, ""}, "SV Nord; VNKENNZAHL: 0042; LSV:2; NATION:GER;"},
        {{10, 26, ""}, "ANSPRECHPARTNER: Eva Ost; ; 24103; Kiel; ; ; nord@example.de; "},
        {{10, 27, ""}, "SV Nord\t0042\t02"},
        {{11, 27, ""}, "Wien & <Co>\t0000\tAUT"},
        {{10, 29, ""}, "0042"},
        {{10, 31, ""},
         "10,42,3,\"SV Nord\",\"GER\",\"Eva Ost\",\"\",\"24103\",\"Kiel\",\"\",\"\","
         "\"nord@example.de\",\"14.50\",\"\",\"1234\",\"\",\"Kiel\",\"" +
             longName + "\""},
        {{10, 32, ""}, "SV Nord;0042;2;GER"},
        {{10, 33, ""}, "SV Nord (Männer)"},
        {{11, 33, ""}, "Wien & <Co> (Frauen)"},
        {{12, 33, ""}, "SC Selection"},
    };
    for (const auto& [c, expected] : cases)
        EXPECT_EQ(clubTextOf(c.subject, c.format), expected)
            << "club " << c.subject << " format " << c.format;
    // Without this check an empty region name would make the format 18 row compare empty with
    // empty and prove nothing.
    EXPECT_FALSE(longName.empty());
}

TEST_F(ClubTexts, BuildModeAndItemTwin)
{
    // Build mode 1 loads only the first six texts: the contact reads as empty.
    EXPECT_EQ(clubTextOf(10, 7), "");
    // With the full build this format gives a tab and the contact; here the whole text stays
    // empty, with no tab on its own.
    EXPECT_EQ(clubTextOf(10, 4), "");
    char text[64] = "old";
    EXPECT_EQ(clubText(99, 1, text, sizeof text), 0);
    EXPECT_STREQ(text, "");

    // The items carry the contact and address themselves. Format 19 below is complete although
    // clubBuild(2) was not called in this test.
    CDataTeam* teams = cacheTeams(true);
    ASSERT_NE(teams, nullptr);
    const TeamItem* item = teams->FindById(10);
    ASSERT_NE(item, nullptr);
    // A difference between the twins: for a club without a nation the item writes GER, while
    // clubText leaves format 15 empty.
    EXPECT_EQ(item->Format(15, text, sizeof text), 3);
    EXPECT_STREQ(text, "GER");
    item->Format(29, text, sizeof text);
    EXPECT_STREQ(text, "0042");
    item->Format(19, text, sizeof text);
    EXPECT_STREQ(text, "Eva Ost, 24103 Kiel");
    // The XML text is longer than the buffer. The item fills 63 of the 64 bytes, terminates the
    // text and returns the cut length.
    EXPECT_EQ(teams->FindById(11)->Format(24, text, sizeof text), 63) << "cut, not overrun";
    EXPECT_EQ(std::strlen(text), sizeof text - 1);
    // Here too 29 bytes are refused and the buffer is emptied, although the club name alone would
    // fit.
    EXPECT_EQ(item->Format(1, text, 29), 0);
    EXPECT_STREQ(text, "");
}

} // namespace
