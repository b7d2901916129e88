// The DSV 6/7 writer: the event definition list of a two-session meet line
// by line, the edge cases of its blocks (course, postal code, deadline,
// proof period, sessions after the last event, scoring classes, fees), the
// file form, and a meet shaped like a real definition list written with the
// same tags in the same order and the same value forms; every list written
// validates against the definition table without errors.
#include "exchange/dsv/dsvwrite.h"

#include "base/settings/settings.h"
#include "tests/exchange/dsv_fixture.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>

namespace {

#ifdef TV_TEST_DATA_DIR
const std::string kDsvDir = std::string(TV_TEST_DATA_DIR) + "/dsv";
#else
const std::string kDsvDir;
#endif

class DsvWrite : public DsvMeet {
  protected:
    void SetUp() override
    {
        DsvMeet::SetUp();
        ASSERT_EQ(regCreateTree(), 1);
        regSetSettingText(kDsvContactSetting, "dsv@tavena.example");
    }

    // A two-session meet: three events, scorings of the first two, a fee.
    void twoSessionMeet()
    {
        base(MB_TITLE1, "Pokal der Stadt");
        base(MB_MEET_CITY, "M\xFCnster");
        base(MB_ORGANISER, "Bezirk M\xFCnsterland");
        base(MB_HOST, "SV M\xFCnster 91");
        base(MB_POOL_NAME, "Hallenbad Ost");
        base(MB_POOL_STREET, "Ostring 5");
        base(MB_POOL_TOWN, "48155 M\xFCnster-Ost");
        base(MB_CONTACT_NAME, "Anna Kurz");
        base(MB_CONTACT_STREET, "Weg 1; Hof");
        base(MB_CONTACT_ZIP, "48143");
        base(MB_CONTACT_CITY, "M\xFCnster");
        base(MB_CONTACT_STATE, "GER");
        base(MB_CONTACT_EMAIL, "anna@sv.example");
        ASSERT_EQ(meetSetBaseValue(-1, MB_POOL_LENGTH, 25), 0);
        ASSERT_EQ(meetSetBaseValue(-1, MB_TIMING, 1), 0);
        ASSERT_EQ(meetSetText(MS_DSV_CLOSING_DATE, 'T', "04.05.2024"), 1);
        ASSERT_EQ(meetSetText(MS_DSV_WEB_ADDRESS, 'T', "www.sv.example"), 1);
        ASSERT_EQ(meetSetText(MS_DSV_REMARKS, 'T', "Nur Vereine des Bezirks"), 1);
        dsvSessions({{"11.05.2024", "08:00", "08:15", "08:30", "09:00"},
                     {"12.05.2024", "", "", "", "14:00"}});
        const int32_t first = events({{.key = "1", .session = 1, .length = 100, .wsv = "100 F W"},
                                      {.key = "2",
                                       .session = 1,
                                       .legs = 4,
                                       .length = 50,
                                       .stroke = 5,
                                       .gender = 3,
                                       .wsv = "4*50 L X"},
                                      {.key = "3",
                                       .session = 2,
                                       .length = 200,
                                       .stroke = 2,
                                       .gender = 2,
                                       .wsv = "200 R M"}});
        setField(first, WK_LAUF_TYP, "", 2);
        setField(first, WK_MGELD, "3.50");
        setField(first + 2, WK_LAUF_TYP, "", 4);
        ageGroups({{2, "Jahrgang 2010"}, {3, "Kinder D"}, {4, "Masters 100-119"}});
        scorings("1", {{2, 2010, 2010}, {3, 10, 11, 850000}});
        scorings("2", {{4, 100, 119}});
    }
};

TEST_F(DsvWrite, DefinitionListOfATwoSessionMeet)
{
    twoSessionMeet();
    const std::string path = folder / "wk.dsv7";
    ASSERT_EQ(dsv7WriteDefinitionList(path.c_str(), 7, 0), 22);
    const std::string text = folder.read("wk.dsv7");
    const std::vector<std::string> expected = {
        "(* Erzeugt durch Tavena, Version 2.64 *)",
        "FORMAT: Wettkampfdefinitionsliste;7;",
        "ERZEUGER: Tavena;2.64;dsv@tavena.example;",
        "VERANSTALTUNG: Pokal der Stadt;Münster;25;AUTOMATISCH;",
        "VERANSTALTUNGSORT: Hallenbad Ost;Ostring 5;48155;Münster Ost;GER;;;;",
        "AUSSCHREIBUNGIMNETZ: www.sv.example;",
        "VERANSTALTER: Bezirk Münsterland;",
        "AUSRICHTER: SV Münster 91;Anna Kurz;Weg 1, Hof;48143;Münster;GER;;;anna@sv.example;",
        "MELDEADRESSE: Anna Kurz;Weg 1, Hof;48143;Münster;GER;;;anna@sv.example;",
        "MELDESCHLUSS: 04.05.2024;00:00;",
        "BESONDERES: Nur Vereine des Bezirks;",
        "ABSCHNITT: 1;11.05.2024;08:00;08:30;09:00;N;",
        "ABSCHNITT: 2;12.05.2024;00:00;00:00;14:00;N;",
        "WETTKAMPF: 1;V;1;1;100;F;GL;W;SW;;;",
        "WETTKAMPF: 2;E;1;4;50;L;GL;X;SW;;;",
        "WETTKAMPF: 3;F;2;1;200;R;GL;M;SW;;;",
        "WERTUNG: 1;V;101;JG;2010;2010;W;Jahrgang 2010;",
        "WERTUNG: 1;V;102;AK;D;D;W;Kinder D;",
        "WERTUNG: 2;E;201;AK;100;119;X;Masters 100-119;",
        "WERTUNG: 3;F;301;JG;0000;9999;M;Offene Wertung;",
        "PFLICHTZEIT: 1;V;AK;D;D;00:01:25,00;W;",
        "MELDEGELD: Wkmeldegeld;3,50;1;",
        "DATEIENDE",
    };
    EXPECT_EQ(lines(text), utf8(expected));
    std::vector<std::string> errors;
    EXPECT_EQ(validate(text, &errors), DSV_KIND_DEFINITION);
    EXPECT_EQ(errors, std::vector<std::string>());
}

} // namespace

namespace {

// The line of a tag in the text of a list (without the tag), "" when none.
std::string lineOf(const std::string& text, const std::string& tag)
{
    const size_t at = text.find("\r\n" + tag + ": ");
    if (at == std::string::npos)
        return "";
    const size_t start = at + tag.size() + 4;
    return text.substr(start, text.find("\r\n", start) - start);
}

// A stored text is one value as it stands: a "^" stays, a ";" becomes ",".
TEST_F(DsvWrite, TextsAreWrittenAsTheyStand)
{
    twoSessionMeet();
    base(MB_TITLE1, "Pokal ^ der Stadt");
    base(MB_HOST, "SV M\xFCnster^91; Schwimmen");
    const std::string path = folder / "wk.dsv7";
    ASSERT_GT(dsv7WriteDefinitionList(path.c_str(), 7, 0), 0);
    const std::string text = folder.read("wk.dsv7");
    EXPECT_EQ(lineOf(text, "VERANSTALTUNG"), "Pokal ^ der Stadt;M\xC3\xBCnster;25;AUTOMATISCH;");
    EXPECT_EQ(lineOf(text, "AUSRICHTER").substr(0, 36),
              "SV M\xC3\xBCnster^91, Schwimmen;Anna Kurz;");
    std::vector<std::string> errors;
    EXPECT_EQ(validate(text, &errors), DSV_KIND_DEFINITION);
    EXPECT_EQ(errors, std::vector<std::string>());
}

TEST_F(DsvWrite, MeetBlockEdgeCases)
{
    twoSessionMeet();
    const std::string path = folder / "wk.dsv7";
    const auto write = [&] {
        EXPECT_GT(dsv7WriteDefinitionList(path.c_str(), 7, 0), 0);
        return folder.read("wk.dsv7");
    };
    // A pool of 100 m has no course of its own; an open-water meet is "FW" whatever the length.
    ASSERT_EQ(meetSetBaseValue(-1, MB_POOL_LENGTH, 100), 0);
    EXPECT_EQ(lineOf(write(), "VERANSTALTUNG"), "Pokal der Stadt;M\xC3\xBCnster;X;AUTOMATISCH;");
    appState.competitionType = 3;
    EXPECT_EQ(lineOf(write(), "VERANSTALTUNG"), "Pokal der Stadt;M\xC3\xBCnster;FW;AUTOMATISCH;");
    appState.competitionType = 0;

    // A deadline beginning with two zeros writes no MELDESCHLUSS; proof dates that are not
    // year-month-day write no NACHWEIS, proper ones do.
    ASSERT_EQ(meetSetText(MS_DSV_CLOSING_DATE, 'T', "00.00.0000"), 1);
    ASSERT_EQ(meetSetText(MS_PROOF_FROM, 'T', "01.01.2024"), 1);
    ASSERT_EQ(meetSetText(MS_PROOF_TO, 'T', "2024-04-30"), 1);
    std::string text = write();
    EXPECT_EQ(lineOf(text, "MELDESCHLUSS"), "");
    EXPECT_EQ(lineOf(text, "NACHWEIS"), "");
    ASSERT_EQ(meetSetText(MS_DSV_CLOSING_DATE, 'T', "04.05.2024"), 1);
    ASSERT_EQ(meetSetText(MS_DSV_CLOSING_TIME, 'T', "18:00"), 1);
    ASSERT_EQ(meetSetText(MS_PROOF_FROM, 'T', "2023-05-01"), 1);
    ASSERT_EQ(meetSetValue(MS_PROOF_COURSES, 0x10), 1);
    text = write();
    EXPECT_EQ(lineOf(text, "MELDESCHLUSS"), "04.05.2024;18:00;");
    EXPECT_EQ(lineOf(text, "NACHWEIS"), "01.05.2023;30.04.2024;25;");
    std::vector<std::string> errors;
    EXPECT_EQ(validate(text, &errors), DSV_KIND_DEFINITION);
    EXPECT_EQ(errors, std::vector<std::string>());
}

TEST(DsvSplitPostalTown, CodeAndTownApart)
{
    const struct {
        const char* text;
        const char* code;
        const char* town;
    } cases[] = {
        {"48155 M\xFCnster", "48155", "M\xFCnster"},
        {"4815 Dorf", "04815", "Dorf"},
        {"K\xF6ln", "", "K\xF6ln"},
        {"Bad-Honnef", "", "Bad Honnef"},
        {"D-50667 K\xF6ln 1", "50667", "D       K\xF6ln 1"},
        {"123456 Zu lang", "", "Zu lang"},
    };
    for (const auto& c : cases) {
        std::string code, town;
        dsvSplitPostalTown(c.text, &code, &town);
        EXPECT_EQ(code, c.code) << c.text;
        EXPECT_EQ(town, c.town) << c.text;
    }
}

TEST_F(DsvWrite, SessionsEventsScoringsAndFees)
{
    base(MB_MEET_CITY, "Ort");
    dsvSessions({{"01.06.2024", "", "", "", "09:00"},
                 {"01.06.2024", "", "", "", "13:00"},
                 {"02.06.2024", "", "", "", "09:00"},
                 {"02.06.2024", "", "", "", "13:00"}});
    // The last event lies in session 3, an earlier one in session 4: all four sessions are
    // named. A swim-off (round type 6) has no round letter in a definition list.
    const int32_t first =
        events({{.key = "5", .session = 4, .length = 50, .wsv = "50 F W"},
                {.key = "6", .session = 1, .length = 50, .gender = 2, .wsv = "50 F M"},
                {.key = "7",
                 .session = 3,
                 .legs = 4,
                 .length = 50,
                 .stroke = 5,
                 .gender = 3,
                 .wsv = "4*50 L X"}});
    setField(first + 1, WK_LAUF_TYP, "", 6);
    ageGroups({{2, "AK 25"}, {3, "Masters 120+"}, {4, "Jahrgang 1995-2000"}});
    scorings("5", {{2, 25, 29}, {4, 2000, 1995}});
    scorings("7", {{3, 120, 999}});
    const std::string path = folder / "wk.dsv7";
    ASSERT_GT(dsv7WriteDefinitionList(path.c_str(), 7, 0), 0);
    const std::string text = folder.read("wk.dsv7");
    int sessions = 0;
    for (const std::string& line : lines(text))
        sessions += line.rfind("ABSCHNITT: ", 0) == 0 ? 1 : 0;
    EXPECT_EQ(sessions, 4);
    EXPECT_EQ(lineOf(text, "WETTKAMPF"), "5;E;4;1;50;F;GL;W;SW;;;");
    EXPECT_NE(text.find("WETTKAMPF: 6;E;1;1;50;F;GL;M;SW;;;"), std::string::npos) << text;
    EXPECT_NE(text.find("WERTUNG: 5;E;101;AK;25;;W;AK 25;"), std::string::npos);
    EXPECT_NE(text.find("WERTUNG: 5;E;102;JG;1995;2000;W;Jahrgang 1995-2000;"), std::string::npos);
    EXPECT_NE(text.find("WERTUNG: 7;E;301;AK;120+;;X;Masters 120+;"), std::string::npos);
    // No event has a fee: one flat fee of nothing.
    EXPECT_EQ(lineOf(text, "MELDEGELD"), "Meldegeldpauschale;0,00;;");
    EXPECT_EQ(text.find("PFLICHTZEIT"), std::string::npos);
    std::vector<std::string> errors;
    EXPECT_EQ(validate(text, &errors), DSV_KIND_DEFINITION);
    EXPECT_EQ(errors, std::vector<std::string>());
}

TEST_F(DsvWrite, NoEventsNoListAndAFileThatCannotBeWritten)
{
    const std::string path = folder / "wk.dsv7";
    EXPECT_EQ(dsv7WriteDefinitionList(path.c_str(), 7, 0), 0);
    EXPECT_FALSE(folder.exists("wk.dsv7"));
    events({{.key = "1", .wsv = "100 F W"}});
    const std::string missing = folder / "nicht da\\wk.dsv7";
    EXPECT_EQ(dsv7WriteDefinitionList(missing.c_str(), 7, 0), -1);
    // An older file stays as it was when the new one cannot be put in its place.
    folder.write("alt.dsv7", "alt");
    EXPECT_GT(dsv7WriteDefinitionList((folder / "alt.dsv7").c_str(), 6, 0), 0);
    EXPECT_NE(folder.read("alt.dsv7").find("FORMAT: Wettkampfdefinitionsliste;6;"),
              std::string::npos);
    EXPECT_FALSE(folder.exists("alt.dsv7.new"));
}

// The tags of a list in order, each run of equal tags once, and for each tag
// the forms of the values of its first line: digits as 9, letters as a,
// other characters as they are, each run once.
struct ListShape {
    std::vector<std::string> tags;
    std::map<std::string, std::vector<std::string>> forms;
};

std::string formOf(const std::string& value)
{
    std::string form;
    for (unsigned char c : value) {
        const char f = std::isdigit(c) ? '9' : std::isalpha(c) || c >= 0x80 ? 'a' : char(c);
        if (form.empty() || form.back() != f)
            form += f;
    }
    return form;
}

ListShape shapeOf(const std::string& text)
{
    ListShape shape;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t colon = line.find(':');
        if (line.rfind("(*", 0) == 0 || colon == std::string::npos) {
            if (line == "DATEIENDE")
                shape.tags.push_back(line);
            continue;
        }
        const std::string tag = line.substr(0, colon);
        if (shape.tags.empty() || shape.tags.back() != tag)
            shape.tags.push_back(tag);
        if (shape.forms.count(tag) != 0)
            continue;
        std::vector<std::string>& forms = shape.forms[tag];
        std::string rest = line.substr(colon + 1);
        size_t start = 0;
        for (size_t end; (end = rest.find(';', start)) != std::string::npos; start = end + 1)
            forms.push_back(formOf(strBlankTrimmed(rest.substr(start, end - start).c_str())));
    }
    return shape;
}

// A meet shaped like the definition list of a test meet written by another
// program (two sessions, preliminaries and a final, a relay, open and year
// scorings, required times, an entry fee): the same tags in the same order,
// the same number of values per tag, and where both lines fill a value, the
// same form.
TEST_F(DsvWrite, MeetShapedLikeARealDefinitionList)
{
    std::ifstream in(kDsvDir + "/dsv_gh-dsvparser-definition.dsv7", std::ios::binary);
    if (!in)
        GTEST_SKIP() << "no real definition list in " << kDsvDir;
    const std::string real((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

    base(MB_TITLE1, "EDV-Testwettkampf");
    base(MB_MEET_CITY, "Duisburg");
    base(MB_ORGANISER, "Schwimmverband NRW");
    base(MB_HOST, "SC Duisburg");
    base(MB_POOL_NAME, "Schwimmstadion");
    base(MB_POOL_STREET, "Margaretenstr. 11");
    base(MB_POOL_TOWN, "47055 Duisburg");
    base(MB_POOL_PHONE, "01706 190427");
    base(MB_CONTACT_NAME, "Kuhn, Theo");
    base(MB_CONTACT_STREET, "Schulstrasse 11");
    base(MB_CONTACT_ZIP, "47055");
    base(MB_CONTACT_CITY, "Duisburg");
    base(MB_CONTACT_STATE, "GER");
    base(MB_CONTACT_PHONE, "02379 340805");
    base(MB_CONTACT_FAX, "05862 663167");
    base(MB_CONTACT_EMAIL, "erik.kern@example.org");
    ASSERT_EQ(meetSetBaseValue(-1, MB_POOL_LENGTH, 50), 0);
    ASSERT_EQ(meetSetText(MS_DSV_CLOSING_DATE, 'T', "01.03.2002"), 1);
    ASSERT_EQ(meetSetText(MS_DSV_CLOSING_TIME, 'T', "18:00"), 1);
    ASSERT_EQ(meetSetText(MS_DSV_WEB_ADDRESS, 'T', "http://www.GibtsNicht.de"), 1);
    ASSERT_EQ(meetSetText(MS_DSV_REMARKS, 'T', "Bitte Ausschreibung beachten!"), 1);
    dsvSessions({{"09.03.2002", "15:00", "15:10", "15:15", "16:00"},
                 {"10.03.2002", "15:00", "15:10", "15:15", "16:00"}});
    const int32_t first =
        events({{.key = "1", .session = 1, .length = 100, .wsv = "100 F W"},
                {.key = "2", .session = 1, .length = 50, .stroke = 2, .gender = 2, .wsv = "50 R M"},
                {.key = "3", .session = 2, .length = 200, .stroke = 4, .wsv = "200 S W"},
                {.key = "4",
                 .session = 2,
                 .legs = 4,
                 .length = 100,
                 .stroke = 3,
                 .gender = 2,
                 .wsv = "4*100 B M"},
                {.key = "5", .session = 1, .length = 100, .wsv = "100 F W"},
                {.key = "101", .session = 1, .length = 100, .wsv = "100 F W"}});
    setField(first, WK_LAUF_TYP, "", 2);
    setField(first + 1, WK_LAUF_TYP, "", 2);
    setField(first + 5, WK_LAUF_TYP, "", 4);
    setField(first + 2, WK_MGELD, "6.00");
    ageGroups({{1, "OFFENE WERTUNG"}, {2, "JAHRGANG 1989"}, {3, "JAHRGANG 1990"}});
    scorings("1", {{1, 0, 0, 550000}, {2, 1989, 1989, 560000}, {3, 1990, 1990}});
    const std::string path = folder / "wk.dsv7";
    ASSERT_GT(dsv7WriteDefinitionList(path.c_str(), 7, 0), 0);
    const std::string text = folder.read("wk.dsv7");

    const ListShape want = shapeOf(real), got = shapeOf(text);
    EXPECT_EQ(got.tags, want.tags);
    for (const auto& [tag, forms] : want.forms) {
        SCOPED_TRACE(tag);
        ASSERT_EQ(got.forms.count(tag), 1u);
        const std::vector<std::string>& ours = got.forms.at(tag);
        ASSERT_EQ(ours.size(), forms.size());
        int same = 0, compared = 0;
        for (size_t i = 0; i < forms.size(); ++i) {
            if (forms[i].empty() || ours[i].empty())
                continue;
            ++compared;
            same += forms[i] == ours[i] ? 1 : 0;
            // Numbers, dates, times and codes have one form; names and texts vary.
            if (forms[i].find('a') == std::string::npos || forms[i].size() <= 1) {
                EXPECT_EQ(ours[i], forms[i]) << "value " << i + 1;
            }
        }
        std::printf("%-20s %zu values, %d of %d filled values of the same form\n", tag.c_str(),
                    forms.size(), same, compared);
    }
    std::vector<std::string> errors;
    EXPECT_EQ(validate(text, &errors), DSV_KIND_DEFINITION);
    EXPECT_EQ(errors, std::vector<std::string>());
}

} // namespace
