// Reading DSV 6/7 list files: the line filter, line ends and the byte-order
// mark, the bounds on hostile files, kind detection, validation with its
// messages, lines and tags, rows as elements, and rows found by kind and ID.
#include "exchange/dsv/dsvread.h"

#include "base/xml/xml.h"
#include "exchange/dsv/dsvdef.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Lets a unique_ptr hand its table to tabFree, so the table goes away even when an ASSERT leaves
// the test early. A unique_ptr does not call its deleter for null, which matters for the reads
// that are refused.
struct TableFree {
    void operator()(TextTable* t) const { tabFree(t); }
};
using Table = std::unique_ptr<TextTable, TableFree>;
struct DocFree {
    void operator()(XmlDocument* d) const { xmlFreeDocument(d); }
};
using Doc = std::unique_ptr<XmlDocument, DocFree>;

// Takes over the raw table from dsv7ReadBytes. A refused input gives a null Table, so tests check
// for null before they look at rows; the reason for the refusal is in result, if one was passed.
Table read(const std::string& bytes, DsvReadResult* result = nullptr)
{
    return Table(dsv7ReadBytes(bytes, result));
}

// The cells of a row as texts.
std::vector<std::string> cells(TextTable* table, int32_t row)
{
    // Columns count from 0: four working columns, then the tag in column 4, then the values from
    // column 5. Empty values at the end of a line have no cell, so they do not show up here.
    std::vector<std::string> out;
    for (int32_t c = 0; c < tabRowLength(table, row); ++c)
        out.push_back(tabCellText(table, row, c));
    return out;
}

// One ERROR element.
struct Error {
    int line;
    std::string tag;
    std::string text;
    // The member-wise comparison lets a whole vector of errors be compared in one EXPECT_EQ, and
    // the stream operator below makes a mismatch readable in the test output.
    bool operator==(const Error&) const = default;
};
std::ostream& operator<<(std::ostream& os, const Error& e)
{
    return os << e.line << " " << e.tag << " " << e.text;
}

// Validates into a fresh document and gives the errors listed there and
// the count attribute.
struct Validation {
    // What dsv7ValidateRows returned. It is kept apart from the attribute and from the listed
    // errors because the three can differ: the list is bounded, the count is not.
    int32_t count = 0;
    std::vector<Error> errors;
    std::string countAttribute;
    // Holds the document alive after validate() returns, so that a test can go on looking up nodes
    // in it. It also makes the struct movable but not copyable.
    Doc doc;
};
// Runs the validation under a new DSV root element and then reads the outcome back from the
// document by path, so the tests check what was written there and not just the return value.
Validation validate(TextTable* table, int32_t kind)
{
    Validation v;
    v.doc.reset(xmlNewDocument(1));
    const uint32_t root = xmlAddNode(v.doc.get(), 0, "DSV", nullptr, XT_ELEMENT);
    v.count = dsv7ValidateRows(table, kind, v.doc.get(), root);
    xmlPrepareWrite(v.doc.get());
    XmlDocument* d = v.doc.get();
    const uint32_t errors = xmlFindPath(d, 0, "DSV/ERRORS");
    v.countAttribute = xmlNodeText(d, xmlFindAttribute(d, errors, "count"));
    // Node 0 stands for no node: it ends the walk over the ERROR elements, and it leaves the
    // vector empty when none was listed.
    for (uint32_t e = xmlFindPath(d, 0, "DSV/ERRORS/ERROR"); e != 0; e = xmlNextSameName(d, e))
        v.errors.push_back(Error{std::atoi(xmlNodeText(d, xmlFindAttribute(d, e, "line"))),
                                 xmlNodeText(d, xmlFindAttribute(d, e, "tag")), xmlNodeText(d, e)});
    return v;
}

// Ten lines, thus rows 0 to 9: the comment is row 0, VEREIN row 6, PNMELDUNG with ID 7 row 7,
// STARTPN row 8. Other tests rely on these row numbers. The text must also go on ending in
// DATEIENDE without a line end, because they cut off exactly those 9 characters to append lines of
// their own.
const char kClubList[] = "(* Vereinsmeldeliste *)\r\n"
                         "FORMAT: Vereinsmeldeliste;7;\r\n"
                         "ERZEUGER: Tool;1.0;info@example.org;\r\n"
                         "VERANSTALTUNG: Cup;Haren;25;AUTOMATISCH;\r\n"
                         "ABSCHNITT: 1;04.01.2025;09:00;N;\r\n"
                         "WETTKAMPF: 1;E;1;;100;F;GL;M;;;\r\n"
                         "VEREIN: SV Haren;1234;11;GER;\r\n"
                         "PNMELDUNG: M\xC3\xBCller, Anna;0345678;7;W;2010;;;;;;\r\n"
                         "STARTPN: 7;1;00:01:05,20;\r\n"
                         "DATEIENDE";

TEST(DsvRead, PreparedLines)
{
    struct Case {
        const char* line;
        const char* prepared;
    };
    // Each prepared line starts with four zero cells for the working columns, and a tag gets a
    // semicolon after its colon so that it becomes a cell of its own. Only the first comment is
    // taken out, and blanks take its place: "(* eins *)" has 10 characters, which with the blank
    // on either side makes 12 between x and y. Blanks and tabs at the end of the line are dropped.
    const Case cases[] = {
        {"FORMAT: Vereinsmeldeliste;7;", "0;0;0;0;FORMAT:; Vereinsmeldeliste;7;"},
        {"PNMELDUNG: Meier;1;2; (* Kommentar *)  \t", "0;0;0;0;PNMELDUNG:; Meier;1;2;"},
        {"(* nur ein Kommentar *)", "0;0;0;0;"},
        {"", "0;0;0;0;"},
        {"A: x (* eins *) y (* zwei *)", "0;0;0;0;A:; x            y (* zwei *)"},
        {"*) verkehrt (*", "0;0;0;0;*) verkehrt (*"}, // the end before the start: no comment
        {"ABSCHNITT: 1;09:00;", "0;0;0;0;ABSCHNITT:; 1;09:00;"}, // only the first colon
        {"AB1: x;", "0;0;0;0;AB1: x;"},                          // a digit: no tag
        {"keine Zeile", "0;0;0;0;keine Zeile"},
        {"DATEIENDE", "0;0;0;0;DATEIENDE"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dsv7PrepareLine(c.line), c.prepared) << c.line;
}

// A list of nothing but empty values cost seconds and hundreds of megabytes
// (every empty value a cell of its own): empty values are kept only as the
// count of the line's values, so that the table holds what the lines say
// and validation still sees how many values each line carried.
TEST(DsvRead, EmptyValuesAreCountedButNotStored)
{
    // 4000 semicolons directly after the tag are 4000 empty values, so the 200 lines carry 800000
    // of them.
    const std::string empties(4000, ';');
    std::string bytes = "FORMAT: Vereinsmeldeliste;7;\r\n";
    for (int i = 0; i < 200; ++i)
        bytes += "VEREIN:" + empties + "\r\n";
    bytes += "VEREIN: ;;SV Nord;;\r\nDATEIENDE\r\n";
    Table t = read(bytes);
    ASSERT_NE(t, nullptr);
    // The row ends just before the first value column: four working cells and the tag, 5 in all.
    // The number of values survives in DSV_COL_SPARE.
    EXPECT_EQ(tabRowLength(t.get(), 1), DSV_COL_VALUES);
    EXPECT_EQ(tabCellNumber(t.get(), 1, DSV_COL_SPARE), 4000);
    // 203 rows are FORMAT, the 200 empty lines, the mixed line and DATEIENDE. The longest of them
    // has 8 cells, so 203 times 8 is a generous ceiling, far below the 800000 cells that stored
    // empties would need.
    EXPECT_LT(t->cells.size(), 203u * 8u) << "cells for empty values";
    // Empty values before the last filled one keep their cells, or "SV Nord" would move out of the
    // third value's column. The empty value after it is only counted: 4 values, 3 value cells.
    EXPECT_EQ(cells(t.get(), 201),
              (std::vector<std::string>{"0", "0", "0", "4", "VEREIN:", "", "", "SV Nord"}));
    // Validation sees the values as the line carried them: enough of them.
    const int32_t kind = dsv7DetectListKind(t.get());
    ASSERT_GT(kind, 0);
    Doc doc(xmlNewDocument(1));
    const uint32_t root = xmlAddNode(doc.get(), 0, "DSV", nullptr, XT_ELEMENT);
    (void)dsv7ValidateRows(t.get(), kind, doc.get(), root);
    // VEREIN needs 4 values. Row 201 has cells for only 3, so judging by the cells instead of the
    // stored count would report it as too short. The two searches differ in their last argument
    // alone.
    EXPECT_EQ(xmlFindByText(doc.get(), 0, "Not enough", 0, 0, 0), 0u);
    EXPECT_EQ(xmlFindByText(doc.get(), 0, "Not enough", 0, 0, 1), 0u);
}

TEST(DsvRead, EveryLineEndAndAByteOrderMarkGiveTheSameRows)
{
    // The semicolon inside the quotation marks must not split the value, and the marks stay
    // because they do not enclose the whole value. The empty line and the line with only a comment
    // are there to show that such lines keep a row.
    const std::string lf = "FORMAT: Vereinsmeldeliste;7;\nVEREIN: SV \"A;B\" Haren;01234;11;GER;"
                           "\n\n(* x *)\nDATEIENDE";
    std::string crlf, cr;
    for (const char c : lf) {
        // The same text with each line feed turned into CR LF or into a single CR; all other
        // characters are copied as they are.
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
        cr += c == '\n' ? '\r' : c;
    }
    using Rows = std::vector<std::vector<std::string>>;
    // The fourth working column counts the values of the line.
    const Rows expected{
        {"0", "0", "0", "2", "FORMAT:", "Vereinsmeldeliste", "7"},
        {"0", "0", "0", "4", "VEREIN:", "SV \"A;B\" Haren", "01234", "11", "GER"},
        {"0", "0", "0", "0"},
        {"0", "0", "0", "0"},
        {"0", "0", "0", "0", "DATEIENDE"},
    };
    // The last two variants add a byte-order mark in front, which must not end up in the first
    // tag, and a line end after DATEIENDE, which must not add a sixth row.
    for (const std::string& bytes : {lf, crlf, cr, "\xEF\xBB\xBF" + crlf, crlf + "\r\n"}) {
        DsvReadResult result;
        Table t = read(bytes, &result);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(result.fault, DSVR_OK);
        EXPECT_EQ(result.recoded, 0);
        Rows rows;
        for (int32_t r = 0; r < tabRowCount(t.get()); ++r)
            rows.push_back(cells(t.get(), r));
        EXPECT_EQ(rows, expected);
        // Column 6 is the second value, "01234", and column 7 the third, "11".
        EXPECT_FALSE(tabIsNumberCell(t.get(), 1, 6)); // the leading zero stays
        EXPECT_TRUE(tabIsNumberCell(t.get(), 1, 7));
        EXPECT_EQ(dsv7DetectListKind(t.get()), DSV_KIND_CLUB_ENTRY);
    }
}

// Digits with a leading zero come back as written, whatever their length
// (postcodes, relay numbers, telephone numbers); other digits are numbers.
TEST(DsvRead, DigitsWithALeadingZeroComeBackAsWritten)
{
    struct Case {
        const char* value;
        const char* text;
        bool number;
    };
    // Quotation marks around the whole value are removed before the digits are judged, so "0815"
    // in quotes is still text and "1234" in quotes still a number. A single 0 is a number, as
    // nothing is lost by storing it that way.
    const Case cases[] = {
        {"01067", "01067", false},
        {"00110000", "00110000", false},
        {"001100001", "001100001", false},
        {"0123456789", "0123456789", false},
        {"02517654321", "02517654321", false},
        {"\"0815\"", "0815", false},
        {"0", "0", true},
        {"1234", "1234", true},
        {"\"1234\"", "1234", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        // The line has fewer values than a valid STMELDUNG, which does no harm here: the table is
        // read but not validated, and only the first value cell is looked at.
        Table t = read(std::string("FORMAT: Vereinsmeldeliste;7;\r\nSTMELDUNG: ") + c.value +
                       ";\r\nDATEIENDE");
        ASSERT_NE(t, nullptr);
        EXPECT_STREQ(tabCellText(t.get(), 1, DSV_COL_VALUES), c.text);
        EXPECT_EQ(tabIsNumberCell(t.get(), 1, DSV_COL_VALUES) != 0, c.number);
    }
}

TEST(DsvRead, AFileIn1252IsReadAsSuchAndAFileThatIsNoTextIsRefusedWithItsLine)
{
    DsvReadResult result;
    // A lone FC byte is not valid UTF-8, so the input is taken as 1252 and recoded. The byte 80
    // tells 1252 from Latin-1: it is the euro sign only in the former, and comes out as the three
    // bytes E2 82 AC.
    Table t = read("FORMAT: Vereinsmeldeliste;7;\r\nVEREIN: M\xFCnster \x80;1;2;GER;\r\n", &result);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(result.recoded, 1);
    EXPECT_STREQ(tabCellText(t.get(), 1, 5), "M\xC3\xBCnster \xE2\x82\xAC");

    struct Case {
        std::string bytes;
        int32_t fault;
        int32_t line;
    };
    const std::string longLine(kDsvMaxLineBytes + 1, 'x');
    const Case cases[] = {
        {"FORMAT: Vereinsmeldeliste;7;\r\nA: " + longLine + "\r\nDATEIENDE", DSVR_LONG_LINE, 2},
        {std::string("A: 1;\nB: 2;\nC\0D\n", 15), DSVR_ZERO_BYTE, 3},
        {std::string(kDsvMaxLines + 1, '\n'), DSVR_TOO_BIG, 0},
    };
    for (const Case& c : cases) {
        // The same result object serves all cases, so each refusal has to overwrite the fault and
        // line left by the one before.
        EXPECT_EQ(read(c.bytes, &result), nullptr);
        EXPECT_EQ(result.fault, c.fault);
        EXPECT_EQ(result.line, c.line);
    }
    // The operator reads which file and which line.
    result = DsvReadResult{DSVR_LONG_LINE, 2, 0};
    const std::string text = dsv7ReadFaultText("C:\\Meldung.dsv7", result);
    EXPECT_NE(text.find("C:\\Meldung.dsv7"), std::string::npos) << text;
    EXPECT_NE(text.find("Zeile 2 "), std::string::npos) << text;

    EXPECT_EQ(dsv7ReadFile("", &result), nullptr);
    EXPECT_EQ(result.fault, DSVR_OPEN);
    TestFolder folder;
    EXPECT_EQ(dsv7ReadFile((folder / "missing.dsv7").c_str(), &result), nullptr);
    EXPECT_EQ(result.fault, DSVR_OPEN);
    EXPECT_NE(dsv7ReadFaultText("x", result), "");
    folder.write("list.dsv7", kClubList);
    // The reset frees the table of the first read. The 10 rows are the nine lines with a line end
    // and the closing DATEIENDE without one.
    t.reset(dsv7ReadFile((folder / "list.dsv7").c_str(), &result));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(tabRowCount(t.get()), 10);
}

TEST(DsvRead, ListKindFromTheFormatLine)
{
    struct Case {
        std::string head;
        int32_t kind;
    };
    const std::string rest = "ERZEUGER: a;b;c;\r\nDATEIENDE";
    std::string late;
    // Twenty comment rows push the FORMAT line to row 21, just past the part that is searched.
    for (int i = 0; i < 20; ++i)
        late += "(* *)\r\n";
    // The name must match as a whole but in either case of letters, and the version must be 6 or
    // 7. Of two FORMAT lines the later one decides: 4, then 2, gives 2. The byte-order mark needs
    // a literal of its own, because the F of FORMAT is a hex digit and would be drawn into the
    // escape before it.
    const Case cases[] = {
        {"FORMAT: Vereinsmeldeliste;7;\r\n", 2},
        {"FORMAT: vereinsmeldeliste;6;\r\n", 2},
        {"FORMAT:Wettkampfdefinitionsliste;7;\r\n", 1},
        {"FORMAT: Vereinsergebnisliste;7;\r\n", 3},
        {"FORMAT: Wettkampfergebnisliste;7;\r\n", 4},
        {"FORMAT: Vereinsmeldeliste;5;\r\n", 0},
        {"FORMAT: Vereinsmeldeliste;\r\n", 0},    // no version
        {"FORMAT: Vereinsmeldelist;7;\r\n", 0},   // the whole name
        {"FORMAT: Vereinsmeldeliste;7a;\r\n", 2}, // the leading integer
        {"\xEF\xBB\xBF"
         "FORMAT: Vereinsmeldeliste;7;\r\n",
         2},
        {late + "FORMAT: Vereinsmeldeliste;7;\r\n", 0}, // row 21 is not looked at
        {"(* *)\r\nFORMAT: Wettkampfergebnisliste;7;\r\nFORMAT: Vereinsmeldeliste;7;\r\n", 2},
        {"Name;Vorname;Jahrgang\r\nMeier;Anna;2010\r\n", 0}, // not DSV at all
    };
    for (const Case& c : cases) {
        Table t = read(c.head + rest);
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(dsv7DetectListKind(t.get()), c.kind) << c.head;
    }
    // A list of just FORMAT and DATEIENDE has no kind, and neither has a null table. The temporary
    // table lives until the end of the full expression, so passing its raw pointer is fine.
    EXPECT_EQ(dsv7DetectListKind(read("FORMAT: Vereinsmeldeliste;7;\r\nDATEIENDE").get()), 0);
    EXPECT_EQ(dsv7DetectListKind(nullptr), 0);
}

TEST(DsvRead, ValuesInAllowedLists)
{
    struct Case {
        const char* allowed;
        const char* value;
        int32_t position;
    };
    // The result is the position in the list counted from 1, and 0 means not allowed. Case does
    // not matter, and a value may be the beginning of an entry: AUTO finds AUTOMATISCH, X finds
    // XX. The reverse does not hold, so VZ does not match V. Where there is no list, any value
    // passes with 1.
    const Case cases[] = {
        {"V;Z;F;E", "F", 3},        {"V;Z;F;E", "f", 3},
        {"V;Z;F;E", "VZ", 0},       {"HANDZEIT;AUTOMATISCH", "AUTO", 2},
        {"SW;MS;FS;KG;XX", "X", 5}, {"V;Z;", "", 0},
        {"V;Z;", nullptr, 0},       {"", "any", 1},
        {nullptr, "any", 1},        {"25;50;FW;AL", "50", 2},
        {"M;W;X", "D", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dsv7ValueInList(c.allowed, c.value), c.position)
            << (c.allowed ? c.allowed : "-") << " " << (c.value ? c.value : "-");
    EXPECT_EQ(dsv7IntInList("25;50;FW;AL", 25), 1);
    EXPECT_EQ(dsv7IntInList("6;7", 5), 0);
}

TEST(DsvRead, ValidationFindsEachFaultWithItsLineAndTag)
{
    const std::string list = std::string(kClubList, sizeof kClubList - 1 - 9) +
                             "PNMELDUNG: Meier, Ben;123;B12;M;2011;;;;;;\r\n" // 10: ID
                             "WETTKAMPF: 2;Q;1;;100;F;GL;M;;;\r\n"            // 11: type
                             "WETTKAMPF: 3;v;1;;100;f;gl;w;;;x;\r\n"          // 12: passes
                             "VEREIN: SV Haren;1234;\r\n"                     // 13: short
                             "PNMELDUNG: Kurz;1;8;W;2012;\r\n"      // 14: optional end left out
                             "WERTUNG: 1;E;1;JG;0;;;Offen;\r\n"     // 15: other kind
                             "TRAINER: 1;;\r\n"                     // 16: passes
                             "STMELDUNG: 1;9;KK;100;;;\r\n"         // 17: allowed
                             "PNMELDUNG: Leer;2;10;;2012;;;;;;\r\n" // 18: required
                             "1234: 5;\r\n"                         // 19: no tag
                             "DATEIENDE";
    Table t = read(list);
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(dsv7DetectListKind(t.get()), DSV_KIND_CLUB_ENTRY);
    Validation v = validate(t.get(), DSV_KIND_CLUB_ENTRY);
    const std::vector<Error> expected{
        {10, "PNMELDUNG:", "ID-Field 'Veranstaltungs-ID' contain no valid value"},
        {11, "WETTKAMPF:",
         "Value 'Q' for attribute 'Wettkampfart' is not in predefined list 'V;Z;F;E;A;N'"},
        {13, "VEREIN:", "Not enough columns (2, needed 4)"},
        {15, "WERTUNG:", "Can't find Tag 'WERTUNG:' in DSV definition"},
        {17, "STMELDUNG:",
         "Value 'KK' for attribute 'Wertungsklasse' is not in predefined list "
         "'JG;AK'"},
        {18, "PNMELDUNG:",
         "Value '' for attribute 'Geschlecht' is not in predefined list "
         "'M;W;D'"},
        {19, "1234: 5", "Can't find Tag '1234: 5' in DSV definition"},
    };
    EXPECT_EQ(v.errors, expected);
    EXPECT_EQ(v.count, 7);
    EXPECT_EQ(v.countAttribute, "7");

    // The marks: entry and ID; ignored rows -1; a row in error is still marked.
    struct Mark {
        int32_t row;
        int32_t entry;
        int32_t id;
    };
    // Entry 0 belongs to FORMAT, so only -1 can mean that a row has no entry. Row 9 has the same
    // entry 53 as row 7, but its ID "B12" is not a number and gives 0. Row 16 keeps ID 9 although
    // its value KK is an error.
    const Mark marks[] = {{0, -1, 0}, {1, 0, 0},   {4, 12, 1},  {7, 53, 7},  {8, 72, 0},
                          {9, 53, 0}, {12, 28, 0}, {14, -1, 0}, {19, 92, 0}, {16, 76, 9}};
    for (const Mark& m : marks) {
        EXPECT_EQ(tabCellNumber(t.get(), m.row, DSV_COL_ENTRY), m.entry) << m.row;
        EXPECT_EQ(tabCellNumber(t.get(), m.row, DSV_COL_ID), m.id) << m.row;
    }
    // The DSV-ID keeps its leading zero; the content holds the line's values.
    XmlDocument* d = v.doc.get();
    // Validation names the content elements after the tag. This differs from dsv7RowToElement,
    // which makes an ATHLETE of the same row in the last test.
    const uint32_t athlete = xmlFindPath(d, 0, "DSV/CONTENT/PNMELDUNG");
    ASSERT_NE(athlete, 0u);
    EXPECT_STREQ(xmlNodeText(d, xmlFindAttribute(d, athlete, "dsvid")), "0345678");
    EXPECT_STREQ(xmlNodeText(d, xmlFindAttribute(d, athlete, "name")), "M\xC3\xBCller, Anna");
    EXPECT_EQ(xmlFindAttribute(d, athlete, "agegroup"), 0u); // empty values are left out

    // Without a document only the marks; a kind out of range is one error.
    EXPECT_EQ(dsv7ValidateRows(t.get(), DSV_KIND_CLUB_ENTRY, nullptr, 0), 7);
    EXPECT_EQ(dsv7ValidateRows(t.get(), 0, nullptr, 0), 1);
    EXPECT_EQ(dsv7ValidateRows(t.get(), 5, nullptr, 0), 1);
}

TEST(DsvRead, ThousandsOfErrorsAreCountedButListedBounded)
{
    std::string list = "FORMAT: Vereinsmeldeliste;7;\r\n";
    for (int i = 0; i < 3000; ++i)
        list += "UNBEKANNT: " + std::to_string(i) + ";\r\n";
    // A message over 255 characters is counted but not listed.
    list += "STMELDUNG: 1;9;" + std::string(300, 'K') + ";100;;;\r\n";
    Table t = read(list);
    ASSERT_NE(t, nullptr);
    Validation v = validate(t.get(), DSV_KIND_CLUB_ENTRY);
    EXPECT_EQ(v.count, 3001);
    EXPECT_EQ(v.countAttribute, "3001");
    EXPECT_EQ(v.errors.size(), static_cast<size_t>(kDsvMaxErrorElements));

    // With this as the only error, an empty list next to a count of 1 can only come from the
    // length of the message.
    Table one = read("FORMAT: Vereinsmeldeliste;7;\r\nSTMELDUNG: 1;9;" + std::string(300, 'K') +
                     ";100;;;\r\nDATEIENDE");
    Validation w = validate(one.get(), DSV_KIND_CLUB_ENTRY);
    EXPECT_EQ(w.count, 1);
    EXPECT_TRUE(w.errors.empty());
}

TEST(DsvRead, RowsBecomeElementsAndAreFoundByKindAndId)
{
    // Adds row 9, whose ID is not a number, and row 10, which repeats the ID 7 of row 7.
    Table t = read(std::string(kClubList, sizeof kClubList - 1 - 9) +
                   "PNMELDUNG: Zweite;0;X;W;2012;;;;;;\r\n"
                   "PNMELDUNG: Dritte;0;7;W;2012;;;;;;\r\nDATEIENDE");
    ASSERT_NE(t, nullptr);
    // Has to run before the searches, which go by the entry and ID that validation writes into the
    // working columns. No document is needed for that.
    dsv7ValidateRows(t.get(), DSV_KIND_CLUB_ENTRY, nullptr, 0);
    EXPECT_EQ(dsv7FindRowById(t.get(), 2, DSV_EL_PERSON, 7), 7); // the first with the ID
    EXPECT_EQ(dsv7FindRowById(t.get(), 2, DSV_EL_PERSON, 0), 9); // the one without a valid ID
    // No match is -1, because 0 is a real row.
    EXPECT_EQ(dsv7FindRowById(t.get(), 2, DSV_EL_PERSON, 8), -1);
    EXPECT_EQ(dsv7FindRowById(t.get(), 2, DSV_EL_ABSCHNITT, 1), 4);
    EXPECT_EQ(dsv7FindRowById(t.get(), 2, DSV_EL_VEREIN, 0), 6);

    Doc doc(xmlNewDocument(1));
    XmlDocument* d = doc.get();
    const uint32_t root = xmlAddNode(d, 0, "DSV", nullptr, XT_ELEMENT);
    const int32_t entry = tabCellNumber(t.get(), 7, DSV_COL_ENTRY);
    const uint32_t athlete = dsv7RowToElement(t.get(), 7, d, root, 2, entry);
    ASSERT_NE(athlete, 0u);
    // Stores the element's node number in the row, with the value ahead of row and column in the
    // arguments. dsv7NodeOfId then leads from kind and ID to that node; for an unknown ID it gives
    // 0.
    tabSetCellNumber(t.get(), static_cast<int32_t>(athlete), 7, DSV_COL_NODE);
    EXPECT_EQ(dsv7NodeOfId(t.get(), 2, DSV_EL_PERSON, 7), static_cast<int32_t>(athlete));
    EXPECT_EQ(dsv7NodeOfId(t.get(), 2, DSV_EL_PERSON, 99), 0);
    // The start goes in below the athlete's node, which is why the path DSV/ATHLETE/ENTRY is
    // expected further down.
    const uint32_t entryElement =
        dsv7RowToElement(t.get(), 8, d, athlete, 2, tabCellNumber(t.get(), 8, DSV_COL_ENTRY));
    EXPECT_NE(entryElement, 0u);
    xmlPrepareWrite(d);
    const uint32_t found = xmlFindPath(d, 0, "DSV/ATHLETE");
    ASSERT_NE(found, 0u);
    std::vector<std::string> attributes;
    // Attributes count from 1 and node 0 ends the loop. They come in the order of the line's
    // values, and the empty values after the birth year add none.
    for (int32_t n = 1; xmlAttributeAt(d, found, n) != 0; ++n) {
        const uint32_t a = xmlAttributeAt(d, found, n);
        attributes.push_back(std::string(xmlNodeName(d, a)) + "=" + xmlNodeText(d, a));
    }
    EXPECT_EQ(attributes, (std::vector<std::string>{"name=M\xC3\xBCller, Anna", "dsvid=0345678",
                                                    "id=7", "gender=W", "birthyear=2010"}));
    const uint32_t start = xmlFindPath(d, 0, "DSV/ATHLETE/ENTRY");
    ASSERT_NE(start, 0u);
    EXPECT_STREQ(xmlNodeText(d, xmlFindAttribute(d, start, "swimtime")), "00:01:05,20");
}

} // namespace
