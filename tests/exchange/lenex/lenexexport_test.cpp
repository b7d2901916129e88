// The Lenex writers over a fixture meet: the result file (two age groups of
// one event, a disqualified relay with its line-up and shortened splits,
// every result status, points, relay swimmers without results of their own,
// rows out of competition left out, a session split by another one written
// once, the swimmer-id kinds), the invitation, the entry list with heats and
// lanes and the entry-time-proof request with an entry without time. Every
// file is read by xmllint and by js-lenex (counts and the Lenex 3.0 value
// lists), the entry list also by the program's own Lenex entry reader, and
// the result file's element paths and attribute names are compared with
// those of real result files.
#include "exchange/lenex/lenexinvite.h"
#include "exchange/lenex/lenexresults.h"

#include "base/files/hostpath.h"
#include "data/cache/cache.h"
#include "data/people/athletecache.h"
#include "data/queries/qrymeet.h"
#include "db/meetsettings.h"
#include "exchange/entries/entryimport.h"
#include "exchange/lenex/lenexentries.h"
#include "exchange/lenex/lenexfile.h"
#include "tests/exchange/dsv_fixture.h"
#include "tests/support/meet_tables.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <vector>

namespace {

#ifdef TV_TEST_DATA_DIR
const std::string kLenexDir = std::string(TV_TEST_DATA_DIR) + "/lenex";
#else
const std::string kLenexDir;
#endif

// The output of a command.
[[maybe_unused]] std::string run(const std::string& command, int* status)
{
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) {
        *status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    *status = pclose(pipe);
    return out;
}

struct Counts {
    int events, clubs, athletes, relays, results, entries;
};

// The outside readers: xmllint finds the XML well formed (its ".lef" text
// for an archive); js-lenex reads it with the counts given and no schema
// error but the ones accepted.
void checkOutside(const std::string& file, const Counts& expected,
                  [[maybe_unused]] const std::vector<std::string>& accepted = {})
{
    std::string xml;
    ASSERT_TRUE(lenexReadText(file.c_str(), &xml));
    const std::string path = hostPath(file.c_str());
#ifdef TV_XMLLINT
    {
        const std::string lef = path + ".check.xml";
        std::ofstream(lef, std::ios::binary) << xml;
        int status = 0;
        const std::string out =
            run(std::string(TV_XMLLINT) + " --noout '" + lef + "' 2>&1", &status);
        EXPECT_EQ(status, 0) << out;
        std::remove(lef.c_str());
    }
#endif
#ifdef TV_LENEX_CHECK
    // The package is installed beside the build, after the configuration
    // (tools/setup-jslenex.sh), or not at all when the registry is out of
    // reach.
    if (!std::ifstream(std::string(TV_JSLENEX_DIR) + "/node_modules/js-lenex/package.json")) {
        std::printf("js-lenex check skipped: not installed (tools/setup-jslenex.sh)\n");
        return;
    }
    int status = 0;
    const std::string out = run(std::string(TV_NODE) + " '" + TV_LENEX_CHECK + "' '" +
                                    TV_JSLENEX_DIR + "' '" + path + "' 2>&1",
                                &status);
    ASSERT_EQ(status, 0) << out;
    std::string errors;
    for (const std::string& e : accepted)
        errors += (errors.empty() ? "\"" : ",\"") + e + "\"";
    char expect[512];
    std::snprintf(expect, sizeof expect,
                  "{\"events\":%d,\"clubs\":%d,\"athletes\":%d,\"relays\":%d,\"results\":%d,"
                  "\"entries\":%d,\"errors\":[%s]}\n",
                  expected.events, expected.clubs, expected.athletes, expected.relays,
                  expected.results, expected.entries, errors.c_str());
    EXPECT_EQ(out, expect) << path;
#else
    (void)expected;
    std::printf("js-lenex check skipped: not installed (tools/setup-jslenex.sh)\n");
#endif
}

// The element path and every "path@attribute" of the element and of all
// elements below it.
void collectPaths(const XmlDocument* doc, uint32_t element, const std::string& parent,
                  std::set<std::string>* paths)
{
    const std::string path = parent + "/" + xmlNodeName(doc, element);
    paths->insert(path);
    for (int32_t n = 1; const uint32_t attribute = xmlAttributeAt(doc, element, n); ++n)
        paths->insert(path + "@" + xmlNodeName(doc, attribute));
    for (uint32_t child = xmlFirstChild(doc, element); child != 0;
         child = xmlNextElement(doc, child))
        collectPaths(doc, child, path, paths);
}

std::set<std::string> pathsOf(const std::string& file)
{
    std::set<std::string> paths;
    XmlDocument* doc = lenexLoadDocument(file.c_str());
    if (doc == nullptr)
        return paths;
    if (const uint32_t root = xmlFindPath(doc, 0, "LENEX"))
        collectPaths(doc, root, "", &paths);
    xmlFreeDocument(doc);
    return paths;
}

bool fileExists(const std::string& path)
{
    return std::ifstream(path).good();
}

class LenexExport : public DsvMeet {
  protected:
    void SetUp() override
    {
        DsvMeet::SetUp();
        uiDoubleReset();
    }
    void TearDown() override
    {
        cacheReleaseAll();
        DsvMeet::TearDown();
    }

    void meet()
    {
        base(MB_TITLE1, "Pokal");
        base(MB_MEET_CITY, "Ort");
        base(MB_POOL_NAME, "Hallenbad");
        dsvSessions({{"11.05.2024", "", "", "", "09:00"}, {"12.05.2024", "", "", "", "10:00"}});
        // Event 3 lies in session 1 again after the relay of session 2.
        const int32_t first = events(
            {{.key = "1", .session = 1, .length = 100, .wsv = "100 F W"},
             {.key = "2",
              .session = 2,
              .legs = 4,
              .length = 100,
              .stroke = 5,
              .gender = 3,
              .wsv = "4*100 L X"},
             {.key = "3", .session = 1, .length = 50, .stroke = 2, .gender = 2, .wsv = "50 R M"}});
        setField(first, WK_NUM_ZW, "", 1);
        setField(first + 1, WK_NUM_ZW, "", 7);
        setField(first, WK_MGELD, "4.50");
        ageGroups({{2, "Jahrgang 2010"}, {3, "Offen"}, {4, "Staffel offen"}});
        scorings("1", {{2, 2010, 2010, 700000}, {3, 0, 0}});
        scorings("2", {{4, 0, 0}});
        scorings("3", {{3, 0, 0, 350000}});
        clubs({{1, "SV Alpha", 1234, 10}, {2, "SC Beta", 77, 3}, {3, "Wiener SK", 5, 0, "AUT"}});
        persons({{11, 1, "Meier", "Anna", "W", 2010, 123456, 654321},
                 {12, 2, "Kurz", "Berta", "W", 2010, 234567},
                 {14, 1, "Roth", "Carl", "M", 2008, 345678},
                 {15, 1, "Lang", "Dora", "W", 2009, 456789},
                 {16, 2, "Wolf", "Emil", "M", 2007, 567890},
                 {17, 2, "Berg", "Fritz", "M", 2009, 0},
                 {18, 1, "Otto", "Hans", "M", 2008, 678901},
                 {19, 3, "Gast", "Ida", "W", 2008},
                 {20, 2, "Aus", "Kai", "M", 2008},
                 {21, 1, "SV Alpha", "2", "X", 0, 0, 0, "", 1}});
        dq = qryStoreDqRemark(0, "Wende nicht regelgerecht", "7.4");
        writeNumberRows(TBL_WP, "1",
                        {{{PRO_RES, 1},
                          {PRO_CLUB, 1},
                          {PRO_PERSON, 11},
                          {PRO_TIME, 653000},
                          {PRO_PLACE, 1},
                          {PRO_POINT, 512},
                          {PRO_HEAT, 1},
                          {PRO_LANE, 4},
                          {PRO_WER, 1}},
                         {{PRO_RES, 2},
                          {PRO_CLUB, 2},
                          {PRO_PERSON, 12},
                          {PRO_TYPE, 2},
                          {PRO_DQ_REMARK, dq},
                          {PRO_HEAT, 1},
                          {PRO_LANE, 5},
                          {PRO_WER, 1}},
                         {{PRO_RES, 1},
                          {PRO_CLUB, 1},
                          {PRO_PERSON, 11},
                          {PRO_TIME, 653000},
                          {PRO_PLACE, 1},
                          {PRO_HEAT, 1},
                          {PRO_LANE, 4},
                          {PRO_WER, 2}},
                         {{PRO_RES, 3},
                          {PRO_CLUB, 1},
                          {PRO_PERSON, 15},
                          {PRO_TYPE, 1},
                          {PRO_HEAT, 2},
                          {PRO_LANE, 3},
                          {PRO_WER, 2}},
                         {{PRO_RES, 4},
                          {PRO_CLUB, 2},
                          {PRO_PERSON, 20},
                          {PRO_TYPE, 5},
                          {PRO_TIME, 700000},
                          {PRO_HEAT, 2},
                          {PRO_LANE, 4},
                          {PRO_WER, 2}}});
        writeNumberRows(TBL_WZ, "1", {{{RZW_RESULT, 1}, {RZW_TIME, 320000}, {RZW_PERSON, 11}}});
        writeNumberRows(TBL_WP, "3",
                        {{{PRO_RES, 5},
                          {PRO_CLUB, 1},
                          {PRO_PERSON, 14},
                          {PRO_TYPE, 3},
                          {PRO_HEAT, 9990},
                          {PRO_WER, 1}},
                         {{PRO_RES, 6},
                          {PRO_CLUB, 2},
                          {PRO_PERSON, 16},
                          {PRO_TYPE, 4},
                          {PRO_HEAT, 1},
                          {PRO_LANE, 2},
                          {PRO_WER, 1}},
                         {{PRO_RES, 7},
                          {PRO_CLUB, 2},
                          {PRO_PERSON, 17},
                          {PRO_TIME, 351000},
                          {PRO_PLACE, 1},
                          {PRO_HEAT, 1},
                          {PRO_LANE, 3},
                          {PRO_WER, 1}}});
        writeNumberRows(TBL_WP, "2",
                        {{{PRO_RES, 10},
                          {PRO_CLUB, 1},
                          {PRO_PERSON, 21},
                          {PRO_TYPE, 2},
                          {PRO_DQ_STATE, 3},
                          {PRO_HEAT, 1},
                          {PRO_LANE, 1},
                          {PRO_WER, 1}}});
        // Legs: Anna, Hans (no result of his own), Ida (her club has no
        // CLUB in the file), Emil.
        std::vector<NumberRow> relaySplits;
        const int32_t swimmers[] = {11, 0, 18, 0, 19, 0, 16};
        for (int32_t j = 1; j <= 7; ++j)
            relaySplits.push_back(
                {{RZW_RESULT, 10}, {RZW_TIME, j * 300000}, {RZW_PERSON, swimmers[j - 1]}});
        writeNumberRows(TBL_WZ, "2", relaySplits);
    }

    std::string path(const char* name) const { return folder.path() + "/" + name; }

    // The XML text of a written file.
    static std::string xmlOf(const std::string& file)
    {
        std::string xml;
        EXPECT_TRUE(lenexReadText(file.c_str(), &xml)) << file;
        xml.erase(std::remove(xml.begin(), xml.end(), '\r'), xml.end());
        return xml;
    }

    int32_t dq = 0;
};

TEST_F(LenexExport, ResultFileCarriesTheWholeProtocol)
{
    meet();
    const std::string file = path("meetResult.lxf");
    ASSERT_EQ(lenexExportResults(file.c_str(), LENEX_ID_DSV), 1);
    EXPECT_FALSE(fileExists(path("meetResult.lef")));
    const std::string xml = xmlOf(file);
    checkOutside(file, {3, 2, 7, 1, 8, 0});
    const auto has = [&](const std::string& part) { return xml.find(part) != std::string::npos; };
    const auto count = [&](const std::string& part) {
        int n = 0;
        for (size_t at = xml.find(part); at != std::string::npos; at = xml.find(part, at + 1))
            ++n;
        return n;
    };
    // Session 1 once, with events 1 and 3, though the relay of session 2
    // lies between them.
    EXPECT_EQ(count("<SESSION number=\"1\""), 1);
    EXPECT_LT(xml.find("eventid=\"1003\" number=\"3\""), xml.find("<SESSION number=\"2\""));
    // Two age groups of event 1, their rankings; the heats counted across
    // the meet, heat 9990 none.
    EXPECT_TRUE(has("<AGEGROUP agemin=\"14\" agemax=\"14\" agegroupid=\"4001\" "
                    "name=\"Jahrgang 2010\">"));
    EXPECT_TRUE(has("<RANKING resultid=\"6002\" order=\"2\" place=\"-1\"/>"));
    EXPECT_TRUE(has("<HEAT heatid=\"2002\" order=\"2\" number=\"2\"/>"));
    EXPECT_TRUE(has("<HEAT heatid=\"2004\" order=\"1\" number=\"1\"/>"));
    // Statuses, points, the remark; a valid time without points.
    EXPECT_TRUE(has("resultid=\"6001\" points=\"512\" swimtime=\"00:01:05.30\" "
                    "heatid=\"2001\" lane=\"4\">"));
    EXPECT_TRUE(has("resultid=\"6002\" status=\"DSQ\" swimtime=\"00:00:00.00\" "
                    "heatid=\"2001\" lane=\"5\" comment=\"Wende nicht regelgerecht - 7.4\"/>"));
    EXPECT_TRUE(has("resultid=\"6004\" status=\"DNS\""));
    EXPECT_TRUE(has("resultid=\"6007\" status=\"WDR\" swimtime=\"00:00:00.00\"/>"));
    EXPECT_TRUE(has("resultid=\"6008\" status=\"DNF\""));
    EXPECT_TRUE(has("resultid=\"6009\" swimtime=\"00:00:35.10\""));
    // Out of competition: nowhere.
    EXPECT_FALSE(has("6005"));
    EXPECT_FALSE(has("lastname=\"Aus\""));
    // The relay disqualified on leg 3: two legs of splits, all positions;
    // Hans swam no race of his own and stands last in his club's athletes;
    // Ida's club has no CLUB, so she is not written.
    EXPECT_EQ(count("<SPLIT "), 2 + 4);
    EXPECT_TRUE(has("<SPLIT swimtime=\"00:02:00.00\" distance=\"200\"/>\n         </SPLITS>"));
    EXPECT_EQ(count("<RELAYPOSITION "), 4);
    EXPECT_TRUE(has("<ATHLETE athleteid=\"18\" lastname=\"Otto\" firstname=\"Hans\" "
                    "gender=\"M\" birthdate=\"2008-01-01\" nation=\"GER\" "
                    "license=\"678901\"/>\n     </ATHLETES>"));
    EXPECT_FALSE(has("athleteid=\"19\" lastname"));
    EXPECT_TRUE(has("<CLUB name=\"SV Alpha\" code=\"1234\" nation=\"GER\" region=\"9\" "
                    "type=\"CLUB\">"));
    EXPECT_TRUE(has("<RELAY gender=\"X\" number=\"2\" agemin=\"-1\""));
    // Every mark and club reference is cleared afterwards.
    CDataAthlete* athletes = cacheAthletes(true);
    for (int32_t i = 0; const AthleteItem* a = athletes->ItemByOrder(i, -1); ++i)
        EXPECT_EQ(a->exportMark, 0) << a->PerId;

    // Compared with real result files: every element path and attribute
    // name written is one that other programs write too.
    if (kLenexDir.empty() || !fileExists(kLenexDir + "/lenex-java_example-results.lef"))
        GTEST_SKIP() << "no real Lenex files";
    std::set<std::string> real;
    for (const char* name : {"lenex-java_example-results.lef", "js-lenex_Results(10).lxf",
                             "js-lenex_results(13).lxf", "js-lenex_plauschwettkampf-resultate.lxf",
                             "js-lenex_rzw-staffel-kidsliga-berne-2022.lxf"}) {
        const std::set<std::string> paths = pathsOf(kLenexDir + "/" + name);
        real.insert(paths.begin(), paths.end());
    }
    // The header's contact and course attributes that these files do not
    // happen to carry are Lenex 3.0 attributes too.
    const std::set<std::string> header = {
        "/LENEX/MEETS/MEET/CONTACT@fax", "/LENEX/MEETS/MEET/CONTACT@phone",
        "/LENEX/MEETS/MEET/CONTACT@state", "/LENEX/MEETS/MEET/SESSIONS/SESSION@course",
        "/LENEX/MEETS/MEET@promoter"};
    for (const std::string& written : pathsOf(file))
        EXPECT_TRUE(real.count(written) == 1 || header.count(written) == 1) << written;
}

TEST_F(LenexExport, ResultFileIdKindsAndNoResults)
{
    // No protocol row: nothing written.
    const std::string none = path("none.lxf");
    events({{.key = "1"}});
    EXPECT_EQ(lenexExportResults(none.c_str(), LENEX_ID_DSV), 0);
    EXPECT_FALSE(fileExists(none));

    meet();
    struct Case {
        int32_t kind;
        const char* license;
    };
    for (const Case& c : {Case{LENEX_ID_DSV, " license=\"123456\">"},
                          Case{LENEX_ID_DBS, " license=\"654321\">"}, Case{LENEX_ID_IPC, ">"}}) {
        const std::string file = path("ids.lef");
        ASSERT_EQ(lenexExportResults(file.c_str(), c.kind), 1);
        const std::string xml = xmlOf(file);
        EXPECT_NE(xml.find(std::string("firstname=\"Anna\" gender=\"F\" "
                                       "birthdate=\"2010-01-01\" nation=\"GER\"") +
                           c.license),
                  std::string::npos)
            << c.kind;
    }
}

// An athlete without a nation of its own has its club's, and "GER" only
// when the club has none either.
TEST_F(LenexExport, AnAthleteWithoutNationHasItsClubs)
{
    meet();
    // SC Beta abroad; Carl Roth of a nation of his own.
    int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    dbWriteText(s, 2, VER_NATION, "AUT");
    tableClose(s);
    s = dbOpenTable(TBL_WKPERSON, DB_OPEN_ONLY, 0, nullptr);
    ASSERT_GE(s, 0);
    dbWriteText(s, 3, PER_NATION, "SUI");
    tableClose(s);
    cacheReleaseAll();
    const std::string file = path("nations.lef");
    ASSERT_EQ(lenexExportResults(file.c_str(), LENEX_ID_DSV), 1);
    const std::string xml = xmlOf(file);
    for (const char* athlete :
         {"lastname=\"Meier\" firstname=\"Anna\" gender=\"F\" birthdate=\"2010-01-01\" "
          "nation=\"GER\"",
          "lastname=\"Kurz\" firstname=\"Berta\" gender=\"F\" birthdate=\"2010-01-01\" "
          "nation=\"AUT\"",
          "lastname=\"Roth\" firstname=\"Carl\" gender=\"M\" birthdate=\"2008-01-01\" "
          "nation=\"SUI\""})
        EXPECT_NE(xml.find(athlete), std::string::npos) << athlete;
}

TEST_F(LenexExport, ASaveThatFailsIsReported)
{
    meet();
    const std::string file = path("missing/folder/result.lxf");
    EXPECT_EQ(lenexExportResults(file.c_str(), LENEX_ID_DSV), -1);
    const std::vector<UiCall> messages = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].textId, 23552);
    EXPECT_FALSE(fileExists(file));
}

TEST(LenexValueForms, StandardForms)
{
    EXPECT_EQ(lenexSwimTime(653000, false), "00:01:05.30");
    EXPECT_EQ(lenexSwimTime(0, false), "00:00:00.00");
    EXPECT_EQ(lenexSwimTime(0, true), "NT");
    EXPECT_EQ(lenexSwimTime(2147483647, false), "NT");
    EXPECT_STREQ(lenexAthleteGender("W"), "F");
    EXPECT_STREQ(lenexAthleteGender("M"), "M");
    EXPECT_EQ(lenexAthleteGender("X"), nullptr);
    EXPECT_EQ(lenexBirthDate(2012), "2012-01-01");
    EXPECT_EQ(lenexBirthDate(0), "");
    EXPECT_EQ(lenexBirthDate(12), "");
    const std::pair<const char*, const char*> classes[] = {
        {"9", "9"}, {"14", "14"}, {"15", "GER.AB"}, {"ab", "GER.AB"}, {"", "0"}, {"x", "0"}};
    for (const auto& [given, written] : classes)
        EXPECT_EQ(lenexHandicapClass(given), written) << given;
    struct Ages {
        int32_t first, last, year, min, max;
    };
    const Ages ages[] = {{2010, 2012, 2024, 12, 14},
                         {0, 2012, 2024, 12, -1},
                         {10, 12, 2024, 10, 12},
                         {0, 0, 2024, -1, -1}};
    for (const Ages& a : ages) {
        int32_t min = 0, max = 0;
        lenexScoringAges(a.first, a.last, a.year, &min, &max);
        EXPECT_EQ(min, a.min) << a.first << " " << a.last;
        EXPECT_EQ(max, a.max) << a.first << " " << a.last;
    }
}

// The heats and lanes of events 1 and 2 (w<key>r), and the entries of
// wkmeld.
void LenexEntries()
{
    const auto heats = [](const char* key, const std::vector<std::vector<int32_t>>& rows) {
        writeRows(TBL_WR, key, rows, [key](int s, int32_t n, const std::vector<int32_t>& r) {
            dbWriteText(s, n, RES_EVENT, key);
            dbWriteNumber(s, n, RES_CLUB, r[0]);
            dbWriteNumber(s, n, RES_PERSON, r[1]);
            dbWriteNumber(s, n, RES_ENTRY_TIME, r[2]);
            dbWriteNumber(s, n, RES_HEAT, r[3]);
            dbWriteNumber(s, n, RES_LANE, r[4]);
        });
    };
    // Heats 1, 2 and 4; Carl without heat and lane; Berta without time.
    heats("1", {{1, 11, 660000, 1, 4}, {2, 12, 0, 2, 3}, {1, 15, 700000, 4, 5}, {1, 14, 0, 0, 0}});
    heats("2", {{1, 21, 2400000, 1, 2}});
    struct Entry {
        int32_t club, person;
        const char* event;
        int32_t time;
    };
    const std::vector<Entry> entries = {{1, 11, "1", 660000},
                                        {1, 11, "3", 410000},
                                        {2, 12, "1", 0},
                                        {1, 21, "2", 2400000},
                                        {1, 99, "1", 500000}};
    writeRows(TBL_WKMELD, nullptr, entries, [](int s, int32_t n, const Entry& e) {
        dbWriteNumber(s, n, MEL_ID, n);
        dbWriteNumber(s, n, MEL_CLUB, e.club);
        dbWriteNumber(s, n, MEL_PERSON, e.person);
        dbWriteText(s, n, MEL_EVENT, e.event);
        dbWriteNumber(s, n, MEL_TIME, e.time);
    });
}

TEST_F(LenexExport, InvitationDescribesTheEvents)
{
    meet();
    // Event 3 takes its heats from event 1: not in the invitation.
    setField(3, WK_LAUF_WK, "1");
    const std::string file = path("Invitation.lxf");
    ASSERT_EQ(lenexExportInvitation(file.c_str()), 1);
    checkOutside(file, {2, 0, 0, 0, 0, 0});
    const std::string xml = xmlOf(file);
    EXPECT_NE(xml.find("<EVENT eventid=\"1\" order=\"1\" number=\"1\" gender=\"F\" "
                       "round=\"TIM\">"),
              std::string::npos);
    EXPECT_NE(xml.find("<FEE value=\"450\" currency=\"EUR\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<AGEGROUP agemin=\"14\" agemax=\"14\" agegroupid=\"1\" "
                       "name=\"Jahrgang 2010\" calculate=\"SINGLE\"/>"),
              std::string::npos);
    EXPECT_NE(xml.find("agegroupid=\"3\" name=\"Staffel offen\""), std::string::npos);
    EXPECT_EQ(xml.find("number=\"3\""), std::string::npos);
    EXPECT_EQ(xml.find("<CLUBS"), std::string::npos);
}

TEST_F(LenexExport, EntryListCarriesHeatsAndLanes)
{
    meet();
    LenexEntries();
    const std::string file = path("Entrylist.lxf");
    ASSERT_EQ(lenexExportEntryList(file.c_str(), LENEX_ID_DSV, 1), 1);
    checkOutside(file, {3, 2, 4, 1, 0, 4});
    const std::string xml = xmlOf(file);
    // Event 1 has heats 1 to 4 (heat 3 empty); 3 events, so heat 4 of
    // event 1 is heatid 10.
    EXPECT_NE(xml.find("<HEAT heatid=\"10\" number=\"4\" order=\"4\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<HEAT heatid=\"7\" number=\"3\" order=\"3\"/>"), std::string::npos);
    EXPECT_NE(xml.find("<ENTRY entrytime=\"00:01:10.00\" eventid=\"1\" heatid=\"10\" "
                       "lane=\"5\"/>"),
              std::string::npos);
    EXPECT_NE(xml.find("<ENTRY entrytime=\"NT\" eventid=\"1\" heatid=\"4\" lane=\"3\"/>"),
              std::string::npos);
    // Carl has no heat: his athlete without an ENTRY.
    EXPECT_NE(xml.find("firstname=\"Carl\" gender=\"M\" birthdate=\"2008-01-01\" "
                       "license=\"345678\">\n       <ENTRIES/>"),
              std::string::npos);
    EXPECT_NE(xml.find("<RELAY number=\"2\" gender=\"X\""), std::string::npos);

    // The program's own Lenex entry reader takes the file back.
    EntryImport import{};
    impClearEntryImport(&import);
    ASSERT_EQ(lenexReadEntries(file.c_str(), &import), 1);
    std::map<int, int> keywords;
    std::string texts;
    for (import.cursor = 0; import.cursor < import.itemCount; ++import.cursor) {
        int length = 0;
        const char* text = impLockItemText(&import, &length);
        texts += std::string(text, length) + "|";
        impUnlockItemText(&import);
        ++keywords[impCurrentItemKeyword(&import)];
    }
    impClearEntryImport(&import);
    EXPECT_EQ(keywords[DSVKW_CLUB], 2) << texts;
    EXPECT_EQ(keywords[DSVKW_PERSON], 4) << texts;
    EXPECT_EQ(keywords[DSVKW_RELAY], 1) << texts;
    EXPECT_NE(texts.find("Meier, Anna;123456;W;2010-01-01;"), std::string::npos) << texts;
    EXPECT_NE(texts.find("|1;01:10,00;|"), std::string::npos) << texts;
    EXPECT_NE(texts.find("|2;04:00,00;|"), std::string::npos) << texts;
}

TEST_F(LenexExport, ProofRequestListsEntriesAndQualifyingTimes)
{
    meet();
    LenexEntries();
    setMeet(0, 8, 50);
    ASSERT_EQ(meetSetText(MS_PROOF_FROM, 'T', "2023-05-11"), 1);
    ASSERT_EQ(meetSetText(MS_PROOF_TO, 'T', "2024-05-10"), 1);
    const std::string file = path("EnmList.lxf");
    ASSERT_EQ(lenexExportEnmList(file.c_str()), 1);
    // The default courses of a 50 m pool are stored.
    EXPECT_EQ(meetValue(MS_PROOF_COURSES), 50);
    // The receiver learns which courses count from a conversion that the
    // Lenex 3.0 schema does not list.
    checkOutside(file, {3, 2, 2, 0, 0, 3},
                 {"/meets/0/qualify/conversion must be equal to one of the allowed values"});
    const std::string xml = xmlOf(file);
    EXPECT_NE(xml.find("<QUALIFY conversion=\"SCM_AS_LCM\" from=\"2023-05-11\" "
                       "until=\"2024-05-10\" relaymode=\"CLUB\"/>"),
              std::string::npos);
    EXPECT_NE(xml.find("<ENTRY eventid=\"1\" entrytime=\"NT\"/>"), std::string::npos);
    EXPECT_NE(xml.find("license=\"123456\" license_dbs=\"654321\">"), std::string::npos);
    EXPECT_EQ(xml.find("license_dbs=\"000000\""), std::string::npos);
    EXPECT_NE(xml.find("<TIMESTANDARDLIST timestandardlistid=\"1\" course=\"LCM\" "
                       "gender=\"F\" name=\"Limite\">"),
              std::string::npos);
    EXPECT_NE(xml.find("<TIMESTANDARD swimtime=\"00:00:35.00\">"), std::string::npos);
    EXPECT_NE(xml.find("timestandardlistid=\"2\" course=\"LCM\" gender=\"M\""), std::string::npos);
}

// QUALIFY says which courses count, as the proof settings give them, and
// holds no attribute for a setting that is not there.
TEST_F(LenexExport, ProofRequestQualifiesByTheProofSettings)
{
    struct Case {
        int32_t pool, courses;
        const char *from, *until;
        const char* qualify;
    };
    const Case cases[] = {
        {50, 0x32, "", "", "<QUALIFY conversion=\"SCM_AS_LCM\" relaymode=\"CLUB\"/>"},
        {50, 0x22, "2023-05-11", "", "<QUALIFY from=\"2023-05-11\" relaymode=\"CLUB\"/>"},
        {25, 0x31, "", "2024-05-10",
         "<QUALIFY conversion=\"LCM_AS_SCM\" until=\"2024-05-10\" relaymode=\"CLUB\"/>"},
        {25, 0x11, "", "", "<QUALIFY relaymode=\"CLUB\"/>"},
    };
    meet();
    LenexEntries();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.pool) + " " + std::to_string(c.courses));
        setMeet(0, 8, c.pool);
        ASSERT_EQ(meetSetValue(MS_PROOF_COURSES, c.courses), 1);
        ASSERT_EQ(meetSetText(MS_PROOF_FROM, 'T', c.from), 1);
        ASSERT_EQ(meetSetText(MS_PROOF_TO, 'T', c.until), 1);
        const std::string file = path("EnmList.lxf");
        ASSERT_EQ(lenexExportEnmList(file.c_str()), 1);
        const std::string xml = xmlOf(file);
        EXPECT_NE(xml.find(c.qualify), std::string::npos) << xml.substr(0, 1200);
    }
}

} // namespace
