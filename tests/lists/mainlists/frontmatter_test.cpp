// The session front matter and the card field texts: the clock line of heat
// start times, the feminine forms and numbering of the officials' roles in
// the officials block, the clubs block's pages and HTML rows as a whole, and
// the fields of cards and receipts (the fee in words, heats by letter, the
// entry time of a team championship).
#include "tests/lists/startlist_fixture.h"

#include "base/settings/ini.h"
#include "engine/seed/sessioncounts.h"
#include "lists/cards/cardfields.h"
#include "lists/mainlists/frontmatter.h"
#include "tests/support/meet_tables.h"

namespace {

TEST(ClockText, HoursAndMinutesOfATimeOfDay)
{
    const struct {
        int32_t time;
        const char* clock;
        const char* hhmm;
    } cases[] = {
        {36000000 * 9 + 600000 * 5, "ca.  9:05 Uhr", "09:05"},
        {36000000 * 14 + 600000 * 30 + 10000 * 59, "ca. 14:30 Uhr", "14:30"},
        {0, "", ""},
    };
    for (const auto& c : cases) {
        char text[32] = "old";
        listClockText(c.time, text, sizeof text);
        EXPECT_STREQ(text, c.clock) << c.time;
        std::strcpy(text, "old");
        listClockTextHhMm(c.time, text, sizeof text);
        EXPECT_STREQ(text, c.hhmm) << c.time;
    }
}

TEST(OfficialRole, FeminineFormsOfTheRoles)
{
    const struct {
        int32_t role;
        int female;
        const char* text;
    } cases[] = {
        {6, 1, "Zeitnehmerobfrau"},
        {9, 1, "Zielrichterobfrau"},
        {11, 1, "Wenderichterobfrau"},
        {2, 1, "Schiedsrichterin"},
        {17, 1, "Protokollführerin"},
        {15, 1, "Zeitmessung"},
        {8, 1, "Reserve-ZN"},
        {16, 1, "Protokoll"},
        {18, 1, "KR zur Ausbildung"},
        {1, 1, "- leer -"},
        {6, 0, "Zeitnehmerobmann"},
        {24, 0, "Veranstaltungsbetreuer"},
        {0, 1, ""},
        {25, 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(listOfficialRoleText(c.role, c.female), c.text) << c.role;
}

class FrontMatter : public StartListMeet {};

// Officials are listed with their feminine forms and running numbers;
// separator rows print nothing.
TEST_F(FrontMatter, OfficialsBlockInTheTextExport)
{
    officials({{2, 1, 1, "Eva Ernst", "SV Nord"},
               {6, 1, 1, "Ida Imm", "SC Süd"},
               {7, 2, 2, "Max Mohr", "SV Nord"},
               {7, 2, 2, "Udo Ulm", "SV Nord"},
               {7, 2, 2, "Tom Tal", "SC Süd"},
               {1, 1, 2, "x", ""},
               {12, 3, 2, "Olaf Ost", ""},
               {15, 1, 1, "Zoe Zorn", "SC Süd"},
               {4, 1, 2, "", "ohne Namen"}});
    ListContext ctx;
    openExport(ctx, LOM_TEXT, "kari.txt");
    ctx.session = 1;
    listSetBlockFonts(ctx, 2, 3);
    EXPECT_EQ(listOfficialsBlock(ctx), 1);
    EXPECT_EQ(ctx.pageBreakPending, 1);
    const std::vector<std::string> lines = crlfLines(closeExport(ctx, "kari.txt"));
    // Role column: "Zeitnehmerobfrau" and "  8:" wide, right-aligned, then a
    // blank; name and club share the rest in two halves of 38.
    auto row = [](const std::string& role, const std::string& name, const std::string& club) {
        std::string s(100, ' ');
        s.replace(21 - role.size(), role.size(), role);
        s.replace(22, name.size(), name);
        s.replace(61, club.size(), club);
        return s.substr(0, s.find_last_not_of(' ') + 1);
    };
    const std::vector<std::string> expected = {
        "Kampfgericht:",
        "=============",
        row("Schiedsrichterin :", "Eva Ernst", "SV Nord"),
        row("Zeitnehmerobfrau :", "Ida Imm", "SC Süd"),
        row("Zeitnehmer  1 :", "Max Mohr", "SV Nord"),
        row("Zeitnehmer  2 :", "Udo Ulm", "SV Nord"),
        row("Zeitnehmer  3 :", "Tom Tal", "SC Süd"),
        row("Wenderichter 1/2 :", "Olaf Ost", ""),
        row("Zeitmessung :", "Zoe Zorn", "SC Süd"),
    };
    EXPECT_EQ(lines, expected);
}

TEST_F(FrontMatter, SessionWithoutOfficials)
{
    ListContext ctx;
    openExport(ctx, LOM_TEXT, "leer.txt");
    ctx.session = 1;
    EXPECT_EQ(listOfficialsBlock(ctx), -1);
    EXPECT_EQ(closeExport(ctx, "leer.txt"), "");
}

class CardFields : public StartListMeet {
  protected:
    void SetUp() override
    {
        StartListMeet::SetUp();
        events({{"1"}, {"2", 100, 1, 1, 1, 0, 4}});
        clubs({{7, "SV Nord"}, {8, "SC Süd"}});
        persons({{11, 7, "Alt", "Anna"}});
        ASSERT_NE(clubBuild(2), nullptr);
    }
    std::string field(int code, const CardRow& row)
    {
        char text[256] = "old";
        EXPECT_EQ(listCardFieldText(code, row, text, sizeof text), 1);
        return text;
    }
};

TEST_F(CardFields, FieldTexts)
{
    CardRow row{};
    row.clubId = 7;
    row.personId = 11;
    row.heat = 3;
    row.lane = 4;
    row.cardNumber = 12;
    row.resultId = 5;
    EXPECT_EQ(field(62, row), "--- Drei - Null - Fünf ---");
    EXPECT_EQ(field(61, row), "--- " + clubString(7, 5) + " ---");
    EXPECT_EQ(field(19, row), "3");
    EXPECT_EQ(field(20, row), "4");
    EXPECT_EQ(field(21, row), "12");
    EXPECT_EQ(field(18, row), "ohne");
    row.entryTime = 650000;
    EXPECT_EQ(field(18, row), "1:05,00");
    EXPECT_EQ(field(31, row), "") << "an individual event has no relay members";
    EXPECT_EQ(field(99, row), "old") << "a code without a text keeps the buffer";
    row.heat = -2;
    EXPECT_EQ(field(19, row), "B");
    row.heat = -1;
    EXPECT_EQ(field(19, row), "A");
    row.clubId = 8; // no fee
    EXPECT_EQ(field(62, row), "--- Null ---");
    row.clubId = 99; // not a club of the meet: no digits
    EXPECT_EQ(field(62, row), "---  ---");
    appState.competitionType = 1;
    EXPECT_EQ(field(18, row), "") << "no entry time in a team championship";
}

} // namespace

namespace {

// With the association filter of the program options ("ProtokollLSV") the
// front matter lists only that association's clubs, without the totals,
// and leaves the officials out. The filter counts associations from 0 as
// the protocol does: a club with VerLSV n + 1 passes filter n.
TEST_F(FrontMatter, AssociationFilterLeavesOutOfficialsAndTotals)
{
    events({{"1"}});
    clubs({{7, "SV Nord"}, {8, "SC Süd"}});
    persons({{11, 7, "Alt", "Anna"}, {12, 8, "Berg", "Bea"}});
    int s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    dbWriteNumber(s, 1, VER_STATE, 4); // SV Nord: association index 3
    dbWriteNumber(s, 2, VER_STATE, 3); // SC Süd: association index 2
    tableClose(s);
    s = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
    ASSERT_GE(s, 0);
    for (int32_t n = 1; n <= 2; ++n) {
        dbWriteNumber(s, n, MEL_ID, n);
        dbWriteNumber(s, n, MEL_CLUB, n == 1 ? 7 : 8);
        dbWriteNumber(s, n, MEL_PERSON, n == 1 ? 11 : 12);
        dbWriteText(s, n, MEL_EVENT, "1");
        dbWriteNumber(s, n, MEL_TIME, 600000);
    }
    tableClose(s);
    clubRelease();
    ASSERT_TRUE(heatStoreSessionCounts());
    officials({{2, 1, 1, "Eva Ernst", "SV Nord"}});

    for (const bool filtered : {false, true}) {
        iniRelease();
        folder.write("Tavena.ini", filtered ? "[Base]\r\nProtokollLSV=3\r\n" : "[Base]\r\n");
        iniSetPath((folder / "Tavena.ini").c_str());
        ListContext ctx;
        openExport(ctx, LOM_HTML, "vereine.htm", 9);
        ctx.session = 1;
        ctx.titleKind = 1;
        listSetBlockFonts(ctx, 2, 3);
        listSessionFrontMatter(ctx, 0, 0, 0, 1, 1, 0);
        EXPECT_EQ(ctx.pageBreakPending, 1);
        const std::string page = closeExport(ctx, "vereine.htm");
        EXPECT_NE(page.find("Teilnehmende Vereine:"), std::string::npos) << filtered;
        EXPECT_NE(page.find("SV Nord"), std::string::npos) << filtered;
        EXPECT_EQ(page.find("SC S\xFC"
                            "d") != std::string::npos,
                  !filtered);
        EXPECT_EQ(page.find("Gesamt:") != std::string::npos, !filtered);
        EXPECT_EQ(page.find("Kampfgericht:") != std::string::npos, !filtered);
        EXPECT_EQ(page.find("Schiedsrichterin") != std::string::npos, !filtered);
    }
    iniRelease();
}

} // namespace

namespace {

// The clubs block on paper, its page store read back record by record: the
// cells, rules and shading of the club table must not move. Two sessions
// with singles and relays (a column pair per session), three clubs, and a
// page so short that the table goes on over a second page.
class ClubsBlock : public FrontMatter {
  protected:
    void SetUp() override
    {
        FrontMatter::SetUp();
        int s = dbOpenTable(TBL_WKABS, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 2, ABS_NUMBER, 2);
        dbWriteText(s, 2, ABS_DATE, "15.03.2026");
        tableClose(s);
        events({{"1"}, {"2", 100, 1, 1, 1, 0, 4}, {"3", 50, 3, 2}});
        s = dbOpenTable(TBL_WKDEF, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 2, WK_ABS, 2);
        dbWriteNumber(s, 3, WK_ABS, 2);
        tableClose(s);
        evlRelease();
        clubs({{7, "SV Nord"}, {8, "SC Süd"}, {9, "TSV West"}});
        persons({{11, 7, "Alt", "Anna"},
                 {12, 8, "Berg", "Bea"},
                 {13, 7, "Castor", "Clara"},
                 {14, 9, "Dorn", "Dana"}});
        s = dbOpenTable(TBL_WKVEREIN, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        dbWriteNumber(s, 1, VER_STATE, 4);
        dbWriteNumber(s, 2, VER_STATE, 3);
        dbWriteNumber(s, 3, VER_STATE, 4);
        tableClose(s);
        clubRelease();
        // {club, person, event}: a relay entry has no person.
        const int32_t entries[][3] = {{7, 11, 1}, {8, 12, 1}, {7, 13, 3}, {7, 0, 2},
                                      {9, 14, 3}, {9, 14, 1}, {8, 0, 2}};
        s = dbOpenTable(TBL_WKMELD, DB_OPEN_CREATE, 0, nullptr);
        ASSERT_GE(s, 0);
        int32_t n = 0;
        for (const auto& e : entries) {
            ++n;
            dbWriteNumber(s, n, MEL_ID, n);
            dbWriteNumber(s, n, MEL_CLUB, e[0]);
            dbWriteNumber(s, n, MEL_PERSON, e[1]);
            dbWriteText(s, n, MEL_EVENT, std::to_string(e[2]).c_str());
            dbWriteNumber(s, n, MEL_TIME, 600000);
        }
        tableClose(s);
        ASSERT_TRUE(heatStoreSessionCounts());
    }

    // The block's page store records on a 300 dpi page that ends at bottom, one a line; a
    // font record that selects the font in use already is left out.
    std::string printed(int grouped, int32_t bottom)
    {
        ListFixedDevice device(ListFixedDevice::a4(300));
        ListContext ctx;
        openRun(ctx, &device, 8);
        setWholePage(ctx, device);
        ctx.printLeft = 100;
        ctx.printRight = 2300;
        ctx.printBottom = bottom;
        ctx.titleKind = 1;
        listSetBlockFonts(ctx, 2, 3);
        EXPECT_EQ(listClubsBlock(ctx, grouped), 1);
        std::string out, font;
        for (const std::string& r : storeRecords(ctx)) {
            if (r.rfind("font ", 0) == 0 && r == font)
                continue;
            if (r.rfind("font ", 0) == 0)
                font = r;
            out += r + "\n";
        }
        return out;
    }
    // The block in the HTML export, grouped or not.
    std::string exported(int grouped)
    {
        ListContext ctx;
        openExport(ctx, LOM_HTML, "vereine.htm", 9);
        ctx.titleKind = 1;
        listSetBlockFonts(ctx, 2, 3);
        EXPECT_EQ(listClubsBlock(ctx, grouped), 1);
        std::string out;
        for (const std::string& line : crlfLines(closeExport(ctx, "vereine.htm")))
            out += line + "\n";
        return out;
    }
};

TEST_F(ClubsBlock, PageRecordsStayAsTheyWere)
{
    // Not grouped, over two pages: each page has its title ("(Fortsetzung)" on the second),
    // the heading and its frame; the totals close the last page.
    EXPECT_EQ("\n" + printed(0, 95), R"--(
page 1
line 100,2301,0,0
font 0
text 100,2,1844,12 fmt 20 'Bezirksmeisterschaften 2026'
text 1844,2,2300,12 fmt 22 'Meldeergebnis'
line 100,2301,23,23
font 2
text 100,32,2300,42 fmt 20 'Teilnehmende Vereine:'
font 4
text 111,47,192,57 fmt 21 'Nr.'
text 214,47,1383,57 fmt 20 'Verein'
text 1405,47,1497,57 fmt 20 'ID'
text 1519,47,1711,57 fmt 22 'LSV/Nat.'
text 1733,47,1839,57 fmt 21 'Pers.'
text 1861,47,1964,57 fmt 21 'Ab.1'
text 1986,47,2089,57 fmt 21 'Ab.2'
text 2111,47,2289,57 fmt 21 'Summe'
text 111,57,192,67 fmt 22 '1.'
text 214,57,1383,67 fmt 20 'SC Süd'
text 1405,57,1497,67 fmt 21 '0000'
text 1519,57,1711,67 fmt 21 '02'
text 1733,57,1839,67 fmt 22 '1'
text 1861,57,1892,67 fmt 22 '1'
text 1914,57,1964,67 fmt 22 '-'
text 1986,57,2017,67 fmt 22 '-'
text 2039,57,2089,67 fmt 22 '1'
text 2111,57,2142,67 fmt 22 '1'
text 2164,57,2289,67 fmt 22 '1'
text 111,67,192,77 fmt 22 '2.'
text 214,67,1383,77 fmt 20 'SV Nord'
text 1405,67,1497,77 fmt 21 '0000'
text 1519,67,1711,77 fmt 21 '03'
text 1733,67,1839,77 fmt 22 '2'
text 1861,67,1892,77 fmt 22 '1'
text 1914,67,1964,77 fmt 22 '-'
text 1986,67,2017,77 fmt 22 '1'
text 2039,67,2089,77 fmt 22 '1'
text 2111,67,2142,77 fmt 22 '2'
text 2164,67,2289,77 fmt 22 '1'
line 100,2301,47,47
line 100,2301,57,57
line 100,2301,77,77
line 100,100,47,78
line 203,203,47,78
line 1394,1394,47,78
line 1508,1508,47,78
line 1722,1722,47,78
line 1850,1850,47,78
line 1903,1903,47,78
line 1975,1975,47,78
line 2028,2028,47,78
line 2100,2100,47,78
line 2153,2153,47,78
line 2300,2300,47,78
page 2
line 100,2301,0,0
font 0
text 100,2,1844,12 fmt 20 'Bezirksmeisterschaften 2026'
text 1844,2,2300,12 fmt 22 'Meldeergebnis'
line 100,2301,23,23
font 2
text 100,32,2300,42 fmt 20 'Teilnehmende Vereine (Fortsetzung):'
font 4
text 111,47,192,57 fmt 21 'Nr.'
text 214,47,1383,57 fmt 20 'Verein'
text 1405,47,1497,57 fmt 20 'ID'
text 1519,47,1711,57 fmt 22 'LSV/Nat.'
text 1733,47,1839,57 fmt 21 'Pers.'
text 1861,47,1964,57 fmt 21 'Ab.1'
text 1986,47,2089,57 fmt 21 'Ab.2'
text 2111,47,2289,57 fmt 21 'Summe'
text 111,57,192,67 fmt 22 '3.'
text 214,57,1383,67 fmt 20 'TSV West'
text 1405,57,1497,67 fmt 21 '0000'
text 1519,57,1711,67 fmt 21 '03'
text 1733,57,1839,67 fmt 22 '1'
text 1861,57,1892,67 fmt 22 '1'
text 1914,57,1964,67 fmt 22 '-'
text 1986,57,2017,67 fmt 22 '1'
text 2039,57,2089,67 fmt 22 '-'
text 2111,57,2142,67 fmt 22 '2'
text 2164,57,2289,67 fmt 22 '-'
text 1519,67,1711,77 fmt 21 'Gesamt:'
text 1733,67,1839,77 fmt 22 '4'
text 1861,67,1892,77 fmt 22 '3'
text 1914,67,1964,77 fmt 22 '-'
text 1986,67,2017,77 fmt 22 '2'
text 2039,67,2089,77 fmt 22 '2'
text 2111,67,2142,77 fmt 22 '5'
text 2164,67,2289,77 fmt 22 '2'
line 100,2301,47,47
line 100,2301,57,57
line 100,2301,77,77
line 100,2301,67,67
line 100,100,47,78
line 203,203,47,78
line 1394,1394,47,78
line 1508,1508,47,78
line 1722,1722,47,78
line 1850,1850,47,78
line 1903,1903,47,78
line 1975,1975,47,78
line 2028,2028,47,78
line 2100,2100,47,78
line 2153,2153,47,78
line 2300,2300,47,78
)--");
    // Grouped by association: a shaded row between rules for each, no rule before the
    // narrow association cell.
    EXPECT_EQ("\n" + printed(1, 3300), R"--(
page 1
line 100,2301,0,0
font 0
text 100,2,1844,12 fmt 20 'Bezirksmeisterschaften 2026'
text 1844,2,2300,12 fmt 22 'Meldeergebnis'
line 100,2301,23,23
font 2
text 100,32,2300,42 fmt 20 'Teilnehmende Vereine:'
font 4
text 111,47,192,57 fmt 21 'Nr.'
text 214,47,1596,57 fmt 20 'Verein'
text 1618,47,1710,57 fmt 20 'ID'
text 1733,47,1839,57 fmt 21 'Pers.'
text 1861,47,1964,57 fmt 21 'Ab.1'
text 1986,47,2089,57 fmt 21 'Ab.2'
text 2111,47,2289,57 fmt 21 'Summe'
kind 33
text 214,57,1596,67 fmt 20 '02: Bayerischer Schwimm-Verband'
line 100,2301,68,68
text 111,68,192,78 fmt 22 '1.'
text 214,68,1596,78 fmt 20 'SC Süd'
text 1618,68,1710,78 fmt 21 '0000'
text 1733,68,1839,78 fmt 22 '1'
text 1861,68,1892,78 fmt 22 '1'
text 1914,68,1964,78 fmt 22 '-'
text 1986,68,2017,78 fmt 22 '-'
text 2039,68,2089,78 fmt 22 '1'
text 2111,68,2142,78 fmt 22 '1'
text 2164,68,2289,78 fmt 22 '1'
kind 33
line 100,2301,81,81
text 214,82,1596,92 fmt 20 '03: Berliner Schwimm-Verband'
line 100,2301,93,93
text 111,93,192,103 fmt 22 '2.'
text 214,93,1596,103 fmt 20 'SV Nord'
text 1618,93,1710,103 fmt 21 '0000'
text 1733,93,1839,103 fmt 22 '2'
text 1861,93,1892,103 fmt 22 '1'
text 1914,93,1964,103 fmt 22 '-'
text 1986,93,2017,103 fmt 22 '1'
text 2039,93,2089,103 fmt 22 '1'
text 2111,93,2142,103 fmt 22 '2'
text 2164,93,2289,103 fmt 22 '1'
text 111,103,192,113 fmt 22 '3.'
text 214,103,1596,113 fmt 20 'TSV West'
text 1618,103,1710,113 fmt 21 '0000'
text 1733,103,1839,113 fmt 22 '1'
text 1861,103,1892,113 fmt 22 '1'
text 1914,103,1964,113 fmt 22 '-'
text 1986,103,2017,113 fmt 22 '1'
text 2039,103,2089,113 fmt 22 '-'
text 2111,103,2142,113 fmt 22 '2'
text 2164,103,2289,113 fmt 22 '-'
text 214,113,1596,123 fmt 20 'Gesamt:'
text 1733,113,1839,123 fmt 22 '4'
text 1861,113,1892,123 fmt 22 '3'
text 1914,113,1964,123 fmt 22 '-'
text 1986,113,2017,123 fmt 22 '2'
text 2039,113,2089,123 fmt 22 '2'
text 2111,113,2142,123 fmt 22 '5'
text 2164,113,2289,123 fmt 22 '2'
line 100,2301,47,47
line 100,2301,57,57
line 100,2301,123,123
line 100,2301,113,113
line 100,100,47,124
line 203,203,47,124
line 1607,1607,47,124
line 1722,1722,47,124
line 1850,1850,47,124
line 1903,1903,47,124
line 1975,1975,47,124
line 2028,2028,47,124
line 2100,2100,47,124
line 2153,2153,47,124
line 2300,2300,47,124
)--");
}

TEST_F(ClubsBlock, HtmlStaysAsItWas)
{
    EXPECT_EQ(exported(0),
              R"--(
<br/><u><b>Teilnehmende Vereine:</b></u><br/><br/>

<table cellspacing="0" cellpadding="2" border="1">
<tr><td>&nbsp;</td><td>Nr.</td><td>Verein</td><td>ID</td>)--"
              R"--(<td align=right>LSV/Nat.</td><td>Pers.</td><td colspan=2>Ab.1</td>)--"
              R"--(<td colspan=2>Ab.2</td><td colspan=2>Summe</td></tr>
<tr><td>&nbsp;</td><td align=right>1.</td><td>SC Süd</td><td>0000</td>)--"
              R"--(<td>02</td><td align=right>1</td><td align=right>1</td><td align=right>-</td>)--"
              R"--(<td align=right>-</td><td align=right>1</td><td align=right>1</td>)--"
              R"--(<td align=right>1</td></tr>
<tr><td>&nbsp;</td><td align=right>2.</td><td>SV Nord</td><td>0000</td>)--"
              R"--(<td>03</td><td align=right>2</td><td align=right>1</td><td align=right>-</td>)--"
              R"--(<td align=right>1</td><td align=right>1</td><td align=right>2</td>)--"
              R"--(<td align=right>1</td></tr>
<tr><td>&nbsp;</td><td align=right>3.</td><td>TSV West</td><td>0000</td>)--"
              R"--(<td>03</td><td align=right>1</td><td align=right>1</td><td align=right>-</td>)--"
              R"--(<td align=right>1</td><td align=right>-</td><td align=right>2</td>)--"
              R"--(<td align=right>-</td></tr>
<tr><td>&nbsp;</td><td align=right>&nbsp;</td><td>&nbsp;</td><td>&nbsp;</td>)--"
              R"--(<td>Gesamt:</td><td align=right>4</td><td align=right>3</td>)--"
              R"--(<td align=right>-</td><td align=right>2</td><td align=right>2</td>)--"
              R"--(<td align=right>5</td><td align=right>2</td></tr>
</table>
)--");
    EXPECT_EQ(exported(1),
              R"--(
<br/><u><b>Teilnehmende Vereine:</b></u><br/><br/>

<table cellspacing="0" cellpadding="2" border="1">
<tr><td>&nbsp;</td><td>Nr.</td><td>Verein</td><td>ID</td>)--"
              R"--(<td align=right>&nbsp;</td><td>Pers.</td><td colspan=2>Ab.1</td>)--"
              R"--(<td colspan=2>Ab.2</td><td colspan=2>Summe</td></tr>
<tr><td>&nbsp;</td><td align=right>&nbsp;</td>)--"
              R"--(<td>02: Bayerischer Schwimm-Verband</td><td>&nbsp;</td><td>&nbsp;</td>)--"
              R"--(<td align=right>&nbsp;</td><td align=right>&nbsp;</td>)--"
              R"--(<td align=right>&nbsp;</td><td align=right>&nbsp;</td>)--"
              R"--(<td align=right>&nbsp;</td><td align=right>&nbsp;</td>)--"
              R"--(<td align=right>&nbsp;</td></tr>
<tr><td>&nbsp;</td><td align=right>1.</td><td>SC Süd</td><td>0000</td>)--"
              R"--(<td>&nbsp;</td><td align=right>1</td><td align=right>1</td>)--"
              R"--(<td align=right>-</td><td align=right>-</td><td align=right>1</td>)--"
              R"--(<td align=right>1</td><td align=right>1</td></tr>
<tr><td>&nbsp;</td><td align=right>&nbsp;</td>)--"
              R"--(<td>03: Berliner Schwimm-Verband</td><td>&nbsp;</td><td>&nbsp;</td>)--"
              R"--(<td align=right>&nbsp;</td><td align=right>&nbsp;</td>)--"
              R"--(<td align=right>&nbsp;</td><td align=right>&nbsp;</td>)--"
              R"--(<td align=right>&nbsp;</td><td align=right>&nbsp;</td>)--"
              R"--(<td align=right>&nbsp;</td></tr>
<tr><td>&nbsp;</td><td align=right>2.</td><td>SV Nord</td><td>0000</td>)--"
              R"--(<td>&nbsp;</td><td align=right>2</td><td align=right>1</td>)--"
              R"--(<td align=right>-</td><td align=right>1</td><td align=right>1</td>)--"
              R"--(<td align=right>2</td><td align=right>1</td></tr>
<tr><td>&nbsp;</td><td align=right>3.</td><td>TSV West</td><td>0000</td>)--"
              R"--(<td>&nbsp;</td><td align=right>1</td><td align=right>1</td>)--"
              R"--(<td align=right>-</td><td align=right>1</td><td align=right>-</td>)--"
              R"--(<td align=right>2</td><td align=right>-</td></tr>
<tr><td>&nbsp;</td><td align=right>&nbsp;</td><td>Gesamt:</td><td>&nbsp;</td>)--"
              R"--(<td>&nbsp;</td><td align=right>4</td><td align=right>3</td>)--"
              R"--(<td align=right>-</td><td align=right>2</td><td align=right>2</td>)--"
              R"--(<td align=right>5</td><td align=right>2</td></tr>
</table>
)--");
}

} // namespace
