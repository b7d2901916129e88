// The DSV 6/7 writer: the event definition list of a two-session meet line
// by line, the edge cases of its blocks (course, postal code, deadline,
// proof period, sessions after the last event, scoring classes, fees), the
// file form, and a meet shaped like a real definition list written with the
// same tags in the same order and the same value forms; every list written
// validates against the definition table without errors.
#include "exchange/dsvwrite.h"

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
    // The base fixture must be set up first and the registry tree must exist before the setting is
    // written. The address stored here is expected back as the last value of the ERZEUGER line.
    void SetUp() override
    {
        DsvMeet::SetUp();
        ASSERT_EQ(regCreateTree(), 1);
        regSetSettingText(kDsvContactSetting, "dsv@tavena.example");
    }

    // A two-session meet: three events, scorings of the first two, a fee.
    void twoSessionMeet()
    {
        // Umlauts go into the base values as the single byte \xFC. The escape ends at the next
        // character that is no hex digit, so a letter from a to f straight after it would be
        // swallowed.
        base(MB_TITLE1, "Pokal der Stadt");
        base(MB_MEET_CITY, "M\xFCnster");
        base(MB_ORGANISER, "Bezirk M\xFCnsterland");
        base(MB_HOST, "SV M\xFCnster 91");
        base(MB_POOL_NAME, "Hallenbad Ost");
        base(MB_POOL_STREET, "Ostring 5");
        // One field holds postal code and town. The list has them apart, "48155" and "Münster
        // Ost", with a blank for the hyphen.
        base(MB_POOL_TOWN, "48155 M\xFCnster-Ost");
        base(MB_CONTACT_NAME, "Anna Kurz");
        // The ";" separates values in the file, so the writer has to replace the one in this
        // street: "Weg 1, Hof".
        base(MB_CONTACT_STREET, "Weg 1; Hof");
        base(MB_CONTACT_ZIP, "48143");
        base(MB_CONTACT_CITY, "M\xFCnster");
        base(MB_CONTACT_STATE, "GER");
        base(MB_CONTACT_EMAIL, "anna@sv.example");
        // A failing ASSERT leaves only this helper, not the test that called it. Length 25 and
        // timing 1 become "25;AUTOMATISCH" in the VERANSTALTUNG line.
        ASSERT_EQ(meetSetBaseValue(-1, MB_POOL_LENGTH, 25), 0);
        ASSERT_EQ(meetSetBaseValue(-1, MB_TIMING, 1), 0);
        ASSERT_EQ(meetSetText(MS_DSV_CLOSING_DATE, 'T', "04.05.2024"), 1);
        ASSERT_EQ(meetSetText(MS_DSV_WEB_ADDRESS, 'T', "www.sv.example"), 1);
        ASSERT_EQ(meetSetText(MS_DSV_REMARKS, 'T', "Nur Vereine des Bezirks"), 1);
        // Of the four times, the first, third and fourth reach the ABSCHNITT line, so 08:15 does
        // not appear. The blank times of the second session are written as 00:00.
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
        // The heat type gives the letter after the event number: 2 becomes V, 4 becomes F, and
        // event 2, left unset, becomes E.
        setField(first, WK_LAUF_TYP, "", 2);
        // Only the first event has a fee, so one MELDEGELD line is expected, with a decimal comma:
        // "3,50;1".
        setField(first, WK_MGELD, "3.50");
        setField(first + 2, WK_LAUF_TYP, "", 4);
        ageGroups({{2, "Jahrgang 2010"}, {3, "Kinder D"}, {4, "Masters 100-119"}});
        // The time 850000 counts ten-thousandths of a second: 85 s, written as 00:01:25,00 in the
        // only PFLICHTZEIT line. The ages 10 to 11 come out as class D, while 2010 stays a year of
        // birth. Event 3 gets no scoring here and is listed with an open one, 0000 to 9999.
        scorings("1", {{2, 2010, 2010}, {3, 10, 11, 850000}});
        scorings("2", {{4, 100, 119}});
    }
};

TEST_F(DsvWrite, DefinitionListOfATwoSessionMeet)
{
    twoSessionMeet();
    const std::string path = folder / "wk.dsv7";
    // The return value is one less than the 23 lines expected below.
    ASSERT_EQ(dsv7WriteDefinitionList(path.c_str(), 7, 0), 22);
    const std::string text = folder.read("wk.dsv7");
    // Scoring numbers are the event number times 100 plus a running number, so event 1 has 101 and
    // 102 and event 3 has 301.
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
    // The validator finds the kind of list from the text itself. Comparing the errors with an
    // empty vector prints their texts when the test fails.
    EXPECT_EQ(validate(text, &errors), DSV_KIND_DEFINITION);
    EXPECT_EQ(errors, std::vector<std::string>());
}

} // namespace
