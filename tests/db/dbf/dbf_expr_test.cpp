// DBF engine expressions: the values of the expressions the tags, filters
// and sorts of the meet tables use, the dBASE rules for texts, numbers and
// STR, UPPER over code page 850, and malformed or hostile expressions, which
// are refused through the error sink and never crash.
#include "db/dbf/dbf.h"
#include "db/dbf/dbffuzz.h"
#include "tests/db/dbf_test_util.h"

#include "base/text/codepage.h"

#include <gtest/gtest.h>

namespace {

// Works on the by-value copy, so the caller's text stays as it was. cpAnsiToOem gets only a
// pointer and a length, so the result has exactly as many bytes as the input.
std::string oem(std::string ansi)
{
    cpAnsiToOem(ansi.data(), ansi.size());
    return ansi;
}

// gtest builds a new fixture for each test, so each one starts with a freshly created table of
// seven records in memory, and what one test writes into a record is not seen by the next.
class DbfExprTest : public ::testing::Test {
  protected:
    DbfExprTest() : tc(&vfs)
    {
        // The order matters twice: dbfFieldJ counts these fields from 1, and the raw record begins
        // with the deletion mark, so MelWk fills bytes 1 to 6 and MelVwVer bytes 7 to 14. A field
        // inserted or widened here shifts the numbers and offsets the tests use.
        const auto defs = fieldsOf({{"MelWk", 'C', 6, 0},
                                    {"MelVwVer", 'N', 8, 0},
                                    {"MelVwPer", 'N', 8, 0},
                                    {"WkAbs", 'N', 2, 0},
                                    {"PerName", 'C', 12, 0},
                                    {"PerVorname", 'C', 10, 0},
                                    {"Geld", 'N', 8, 2},
                                    {"Datum", 'D', 8, 0},
                                    {"Flag", 'L', 1, 0},
                                    {"Note", 'M', 10, 0},
                                    {"VerTeilnehmer", 'N', 4, 0}});
        t = dbfCreate(tc.ctx, "X:\\expr", defs);
        // EXPECT and not ASSERT, because the ASSERT macros return from the function, which gtest
        // does not allow in a constructor.
        EXPECT_NE(t, nullptr) << tc.sink.all();
        // The last append stays current, which makes RECNO() 7 in the cases. Records 1 to 6 remain
        // blank; the test of blank numbers goes back to record 1.
        for (int i = 1; i <= 7; ++i)
            EXPECT_EQ(dbfAppendBlank(t), DBF_OK);
        // Record 7: the values of the cases below.
        dbfAssign(dbfFieldJ(t, 1), "3");
        dbfAssignLong(dbfFieldJ(t, 2), 5);
        dbfAssignLong(dbfFieldJ(t, 3), 17);
        dbfAssignLong(dbfFieldJ(t, 4), 2);
        dbfAssignAnsi(dbfFieldJ(t, 5), "Müller");
        dbfAssignAnsi(dbfFieldJ(t, 6), "Jörg");
        // Two decimals are stored although the value needs one. As a number the field gives 12.5
        // again, so Geld + 1 is 13.5, while STR(Geld, 8, 2) gives 12.50.
        dbfAssignDouble(dbfFieldJ(t, 7), 12.5);
        // Year first, so a comparison with a shorter text selects a period: Datum = '2024'
        // compares the first four characters and is true.
        dbfAssign(dbfFieldJ(t, 8), "20240315");
        dbfAssign(dbfFieldJ(t, 9), "T");
        // Field 10, the memo, is left blank. The name of field 11 has 13 characters, and the cases
        // reach it both in full and cut to the first ten, VerTeilneh.
        dbfAssignLong(dbfFieldJ(t, 11), 42);
        EXPECT_EQ(dbfFlush(t), DBF_OK);
        EXPECT_EQ(dbfRecNo(t), 7);
    }

    // The value of text on the current record as "<type>:<value>"; "ERROR"
    // when refused.
    std::string eval(const std::string& text)
    {
        // Parsed anew on each call and evaluated against the record that is current then, so a
        // test chooses its data with dbfGo or dbfRecordAssign before calling.
        DbfExpr* e = dbfExprParse(t, text.c_str());
        if (e == nullptr)
            return "ERROR";
        // The type letter comes first (C, N or L in the cases), so a text "5" and a number 5
        // cannot pass for each other. The value is copied into v before the expression is freed.
        std::string v = std::string(1, dbfExprType(e)) + ":" + dbfExprStr(e);
        dbfExprFree(e);
        return v;
    }

    // Must stay declared before tc: members are constructed in this order and destroyed in
    // reverse, so the file system exists as long as the context that holds its address.
    CDbfMemVfs vfs;
    TestContext tc;
    DbfTable* t = nullptr;
};

TEST_F(DbfExprTest, ValuesOfTheExpressionsInUse)
{
    // Worked values: STR without a width gives 10 characters, so 10000+5 becomes five blanks and
    // 10005. The text minus moves the left side's trailing blanks to the end: MÜLLER with 6 and
    // JÖRG with 6 give MÜLLERJÖRG and 12 blanks. STR rounds halves away from zero, 2.5 to 3 and
    // -2.5 to -3, and fills the width with asterisks when the rounded number does not fit: 99.96
    // with one decimal becomes 100.0, five characters for a width of 4.
    const struct {
        const char* expr;
        // Blanks count: field texts keep their full width, so MelWk adds "3" and five blanks to a
        // key.
        std::string value;
    } cases[] = {
        // Tag keys of the meet tables.
        {"STR(10000+MelVwVer)+STR(10000+MelVwPer)+MelWk", "C:     10005     100173     "},
        {"STR(10000000000+WkAbs,12,0)+STR(10000000+RECNO(),9,0)", "C: 10000000002 10000007"},
        {"STR(1000000+MelVwVer)+STR(100000+MelVwPer)+MelWk", "C:   1000005    1000173     "},
        {"UPPER(PerName)-UPPER(PerVorname)", "C:" + oem("MÜLLERJÖRG") + std::string(12, ' ')},
        {"UPPER(PerName)+'.'+UPPER(PerVorname)", "C:" + oem("MÜLLER      .JÖRG      ")},
        {"MelVwVer", "N:5"},
        {"RECNO()", "N:7"},
        {"STR(20-WkAbs)", "C:        18"},
        // Filters.
        {"MelVwVer=5 .AND. MelVwPer=17 .AND. MelWk='3'", "L:T"},
        {"ALLTRIM(MELWK)+'xYz' = '3xYz'", "L:T"},
        {"ALLTRIM(MelWk)+'#'='3#'", "L:T"},
        {"melvwver<>0 .AND. MELVWPER<>0", "L:T"},
        {".NOT. (WkAbs = 2) .OR. MelVwVer > 4", "L:T"},
        {".NOT. WkAbs = 2", "L:F"},
        {"WkAbs=2 .AND. .NOT. Flag", "L:F"},
        {"Flag .AND. Datum = '2024'", "L:T"},
        {"Flag = .T.", "L:T"},
        {"Geld > 12.49 .AND. Geld < 12.51", "L:T"},
        {"VerTeilnehmer = 42", "L:T"},
        {"VerTeilneh + 1", "N:43"},
        // dBASE text comparison: to the length of the right operand.
        {"'ABC' = 'AB'", "L:T"},
        {"'AB' = 'ABC'", "L:F"},
        {"'AB' = 'AB  '", "L:T"},
        {"'X' = ''", "L:T"},
        {"'ABC' == 'AB'", "L:F"},
        {"'AB' == 'AB  '", "L:T"},
        {"'AB' < 'ABC'", "L:T"},
        {"'ABD' > 'AB'", "L:F"},
        {"'ABD' >= 'AB'", "L:T"},
        {"'b' > 'B'", "L:T"},
        {"'A' # 'B' .AND. 'A' != 'B'", "L:T"},
        {"MelWk = '3'", "L:T"},
        {"MelWk == '3'", "L:T"},
        {"MelWk = '31'", "L:F"},
        // Texts.
        {"'ab  ' - 'cd'", "C:abcd  "},
        {"'ab  ' + 'cd'", "C:ab  cd"},
        {"ALLTRIM('  a b  ')", "C:a b"},
        {"UPPER('straße')", "C:STRAßE"},
        {"\"dq\" + 'sq'", "C:dqsq"},
        // Numbers in 64 bits and with decimals.
        {"10000000000 + 1", "N:10000000001"},
        {"-5 + 3", "N:-2"},
        {"- -5", "N:5"},
        {"9223372036854775807 + 1", "N:9223372036854775808"},
        {"Geld + 1", "N:13.5"},
        {"STR(Geld, 8, 2)", "C:   12.50"},
        {"STR(2.5)", "C:         3"},
        {"STR(-2.5)", "C:        -3"},
        {"STR(1.005, 5, 2)", "C: 1.01"},
        {"STR(-0.004, 6, 2)", "C:  0.00"},
        {"STR(7, 5, 1)", "C:  7.0"},
        {"STR(123456, 3)", "C:***"},
        {"STR(-1, 1)", "C:*"},
        {"STR(99.96, 4, 1)", "C:****"},
        {"STR(99.94, 4, 1)", "C:99.9"},
        {"STR(.5, 3, 1)", "C:0.5"},
        // Products and quotients: before + and -, from the left, whole while
        // the result is; a division by zero gives 0.
        {"WkAbs * 3", "N:6"},
        {"2 + 3 * 4", "N:14"},
        {"(2 + 3) * 4", "N:20"},
        {"10 - 6 / 2 - 1", "N:6"},
        {"12 / 4 / 3", "N:1"},
        {"-2 * -3", "N:6"},
        {"7 / 2", "N:3.5"},
        {"MelVwVer * 1.5", "N:7.5"},
        {"Geld * 2 / 5", "N:5"},
        {"STR(Geld * 100, 6)", "C:  1250"},
        {"STR(MelVwPer / 3, 8, 3)", "C:   5.667"},
        {"3000000000 * 3000000000", "N:9000000000000000000"},
        {"WkAbs / 0", "N:0"},
        {"Geld / (WkAbs - 2) + 1", "N:1"},
        {"MelVwVer * 2 = 10 .AND. MelVwPer / 17 = 1", "L:T"},
    };
    // The sink is not cleared between cases, so a failure prints the reports of the earlier cases
    // too.
    for (const auto& c : cases)
        EXPECT_EQ(eval(c.expr), c.value) << c.expr << "\n" << tc.sink.all();
}

TEST_F(DbfExprTest, UpperKnowsTheCapitalsOfCodePage850)
{
    // Both strings must match position by position. ÿ and ß stand unchanged in the second one,
    // since code page 850 has no capital for either and UPPER has to leave them alone.
    const std::string lower = oem("äöüéèêàâçñåæøáíóúãõëïîôûùÿß");
    const std::string upper = oem("ÄÖÜÉÈÊÀÂÇÑÅÆØÁÍÓÚÃÕËÏÎÔÛÙ") + oem("ÿß");
    ASSERT_EQ(lower.size(), upper.size());
    DbfField* name = dbfFieldJ(t, 5);
    DbfField* first = dbfFieldJ(t, 6);
    // Parsed once and evaluated after each assignment, which also shows that the expression reads
    // the record when it is asked for its value, not when it is parsed.
    DbfExpr* e = dbfExprParse(t, "UPPER(PerName)+UPPER(PerVorname)");
    ASSERT_NE(e, nullptr);
    // Two characters per round. The 27 characters leave a single one for the last round, hence
    // part.size() instead of a fixed 2 below.
    for (size_t i = 0; i < lower.size(); i += 2) {
        const std::string part = lower.substr(i, 2);
        ASSERT_EQ(dbfAssign(name, part), DBF_OK);
        ASSERT_EQ(dbfAssign(first, "x"), DBF_OK);
        EXPECT_EQ(dbfExprStr(e).substr(0, part.size()), upper.substr(i, part.size())) << i;
        // PerName takes its 12 characters however short its content is, so index 12 is the first
        // character of PerVorname.
        EXPECT_EQ(dbfExprStr(e)[12], 'X');
    }
    dbfExprFree(e);
}

TEST_F(DbfExprTest, BlankAndDamagedNumbersCountAsZero)
{
    // A record that was appended but never filled; its number fields are blank, so MelVwVer + 1
    // gives 1.
    ASSERT_EQ(dbfGo(t, 1), DBF_OK);
    EXPECT_EQ(eval("MelVwVer + 1"), "N:1");
    EXPECT_EQ(eval("STR(Geld, 5, 1)"), "C:  0.0");
    std::string rec(dbfRecordBytes(t), static_cast<size_t>(dbfRecWidth(t)));
    // Offset 7 skips the deletion mark and the six bytes of MelWk. The replacement is as long as
    // the field, so the record width stays right. The leading 12 is not salvaged: the whole field
    // counts as 0, and nothing is reported.
    rec.replace(7, 8, "  12x4  ");
    ASSERT_EQ(dbfRecordAssign(t, rec.data(), dbfRecWidth(t)), DBF_OK);
    EXPECT_EQ(eval("MelVwVer"), "N:0");
    EXPECT_TRUE(tc.sink.errors.empty()) << tc.sink.all();
}

TEST_F(DbfExprTest, MalformedExpressionsAreRefusedWithWhereAndWhy)
{
    const struct {
        std::string expr;
        // A part of the expected report. The position (Stelle) counts from 1: MelWk= ends after
        // six characters, so the missing operand is at 7, and a type mismatch points to the
        // operator, 5 in 'a' * 2. The last case is short as source, but its 17 texts of 255
        // characters would make 4335.
        const char* why;
    } cases[] = {
        {"MelWk='", "Anführungszeichen"},
        {"", "leerer Ausdruck"},
        {"   ", "leerer Ausdruck"},
        {"MelWk=", "unerwartetes Ende (Stelle 7)"},
        {"Foo=1", "unbekanntes Feld Foo (Stelle 1)"},
        {"MelVwVerXYZ=1", "unbekanntes Feld"},
        {"MelWk=1", "Text und Zahl lassen sich nicht vergleichen (Stelle 6)"},
        {"STR(MelWk)", "STR verlangt Zahl"},
        {"STR(1, 300)", "STR mit Länge 300"},
        {"STR(1, 5, 5)", "Dezimalstellen"},
        {"STR(1, WkAbs)", "feste Länge"},
        {"STR()", "STR mit 0 Argumenten"},
        {"STR(1,2,3,4)", "STR mit 4 Argumenten"},
        {"UPPER(1)", "UPPER verlangt Text"},
        {"ALLTRIM(MelWk, MelWk)", "ALLTRIM mit 2 Argumenten"},
        {"RECNO(1)", "RECNO mit 1 Argumenten"},
        {"FOO(1)", "unbekannte Funktion FOO"},
        {"(WkAbs=2", "\")\" fehlt"},
        {"STR(1", "\")\" fehlt"},
        {"WkAbs=2)", "unerwartetes \")\""},
        {"WkAbs=2 .AND.", "unerwartetes Ende"},
        {".AND. WkAbs=2", "unerwartetes \".AND.\""},
        {"WkAbs .AND. Flag", ".AND. verlangt Wahrheitswerte"},
        {"Flag .OR. 1", ".OR. verlangt Wahrheitswerte"},
        {".NOT. 1", ".NOT. verlangt"},
        {"Note='x'", "Memofeld Note"},
        {"1 = 1 = 1", "Vergleich eines Vergleichs"},
        {"Flag < Flag", "nur auf Gleichheit"},
        {"99999999999999999999", "zu groß"},
        {"'a' + 1", "Text + Zahl geht nicht"},
        {"Flag + Flag", "geht nicht"},
        {"-'a'", "Vorzeichen"},
        {"'a' * 2", "Text * Zahl geht nicht (Stelle 5)"},
        {"MelWk / MelWk", "Text / Text geht nicht"},
        {"Flag * 2", "Wahrheitswert * Zahl geht nicht"},
        {"WkAbs *", "unerwartetes Ende"},
        {"* 2", "unerwartetes \"*\""},
        {"WkAbs ** 2", "unerwartetes \"*\""},
        {"WkAbs @ 1", "unerwartetes Zeichen \"@\""},
        {"WkAbs = 1 .AN. 2", "unerwartetes Zeichen \".\""},
        {"MelWk = \xE4", "unerwartetes Zeichen"},
        {"WkAbs, WkAbs", "unerwartetes \",\""},
        {std::string(70, '(') + "1" + std::string(70, ')'), "zu tief verschachtelt"},
        {std::string(70, '-') + "1", "zu tief verschachtelt"},
        {std::string("1").append(300, '+'), "zu tief verschachtelt"},
        {std::string(3000, ' ') + "1", "zu lang"},
        {"STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+"
         "STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+STR(1,255)+"
         "STR(1,255)+STR(1,255)+STR(1,255)",
         "Text des Ausdrucks zu lang"},
    };
    for (const auto& c : cases) {
        // Needed for the count below, which demands exactly one report per refused expression.
        tc.sink.errors.clear();
        DbfExpr* e = dbfExprParse(t, c.expr.c_str());
        EXPECT_EQ(e, nullptr) << c.expr;
        // Releases an expression that was accepted against expectation; normally e is null here.
        dbfExprFree(e);
        // ASSERT, because the next line reads the first element.
        ASSERT_EQ(tc.sink.errors.size(), 1u) << c.expr;
        const DbfError& error = tc.sink.errors[0];
        EXPECT_EQ(error.code, DBF_ERR_EXPR);
        EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_EXPR);
        // The table was created without an extension; the report names the data file with it.
        EXPECT_EQ(error.file, "X:\\expr.dbf");
        EXPECT_NE(error.detail.find(c.why), std::string::npos) << c.expr << ": " << error.detail;
    }
}

// The expression is in the table's OEM code page; the report is in 1252.
TEST_F(DbfExprTest, RefusedOemExpressionsAreReportedIn1252)
{
    tc.sink.errors.clear();
    EXPECT_EQ(dbfExprParse(t, (oem("PerName = 'Jörg' .AND. Ä") + " = 1").c_str()), nullptr);
    ASSERT_EQ(tc.sink.errors.size(), 1u);
    // The whole text is compared, so both the quoted expression and the quoted character must be
    // converted back. The position counts OEM bytes, one per character, which puts Ä at 24.
    EXPECT_EQ(tc.sink.errors[0].detail,
              "Ausdruck \"PerName = 'Jörg' .AND. Ä = 1\": unerwartetes Zeichen \"Ä\" (Stelle 24)");
}

TEST_F(DbfExprTest, ManyTermsStayWithinTheLimits)
{
    // A chain of additions does not count as nesting: 200 of them pass, while 70 brackets are
    // refused as too deep.
    std::string sum = "1";
    for (int i = 0; i < 200; ++i)
        sum += "+1";
    EXPECT_EQ(eval(sum), "N:201");
    // 601 terms in 1201 characters. The refusal is for the number of terms, not for the length,
    // which has a message of its own.
    std::string big = sum;
    for (int i = 0; i < 400; ++i)
        big += "+1";
    tc.sink.errors.clear();
    EXPECT_EQ(eval(big), "ERROR");
    EXPECT_NE(tc.sink.all().find("zu umfangreich"), std::string::npos) << tc.sink.all();
}

// Inputs that once upset the parser or that a fuzzer likes, replayed.
TEST_F(DbfExprTest, HostileInputsGiveAResultNotACrash)
{
    const char* inputs[] = {
        "'",
        "\"",
        "(",
        ")",
        ".",
        "..",
        ".A",
        ".AND",
        ".NOT.",
        ".NOT..NOT.",
        "STR(",
        "STR(,)",
        "STR(1,)",
        "STR(1,-1)",
        "STR(1,0)",
        "STR(1,1,-1)",
        "STR(-9223372036854775807-1)",
        "STR(9223372036854775807+9223372036854775807,30)",
        "STR(1e5)",
        "1.",
        "1..2",
        "1.2.3",
        ".5.5",
        "RECNO",
        "RECNO(",
        "UPPER(''",
        "ALLTRIM('')",
        "''=''",
        "'' == ''",
        "-",
        "+",
        "--",
        "1 -",
        "A_B",
        "_",
        "MelWk MelWk",
        "MelWk=='",
        "<",
        "<=",
        "<>",
        "#",
        "!",
        "!=",
        "==",
        "=1",
        "1=",
        "1<>",
        ".T..AND..F.",
        ".T. .AND. .F. .OR.",
        "STR(10000000000000000000)",
        "STR(MelVwVer-9223372036854775807-2, 25)",
    };
    for (const char* in : inputs) {
        DbfExpr* e = dbfExprParse(t, in);
        // All three readings are taken whatever the type of the expression, so a text is also
        // asked for its number and its truth value.
        if (e != nullptr) {
            (void)dbfExprStr(e);
            (void)dbfExprDouble(e);
            (void)dbfExprTrue(e);
        } else {
            EXPECT_EQ(dbfLastError(tc.ctx).code, DBF_ERR_EXPR) << in;
        }
        dbfExprFree(e);
    }
    // The smallest 64-bit number has 20 characters with its sign, so a width of 25 leaves five
    // blanks.
    EXPECT_EQ(eval("STR(-9223372036854775807-1, 25)"), "C:     -9223372036854775808");
    EXPECT_EQ(eval("STR(1,0)"), "ERROR");
}

// The fuzz entry point over inputs of its corpus: every use either takes
// the expression or refuses it cleanly.
TEST(DbfExprFuzz, TheFuzzEntryTakesGoodAndRefusesBadExpressions)
{
    const struct {
        // A std::string built with an explicit length keeps zero bytes. The input with a zero
        // after Nr is accepted as often as plain Nr, so what follows the zero does not count.
        std::string input;
        // The number of uses that take the input, not a yes or no: a sort list such as Nr,Name
        // suits one use, a plain field four.
        int accepted;
    } cases[] = {
        {"Nr", 4},      // expression, key, sort, master expression of a number tag
        {"Name", 4},    // expression, key, sort, master expression of a text tag
        {"Nr > 0", 3},  // expression, tag filter, query filter
        {"Nr,Name", 1}, // a sort list only
        {"STR(Nr)+Name", 4},
        {"Flag", 3},
        {"Note", 0},
        {"MelWk='", 0},
        {std::string("Nr\0garbage", 10), 4},
        {std::string("\xFF\xFE'\x01", 4), 0},
        {"LangerName + LangerName", 4},
        {"STR(LangerName * 2)", 4},
        {"STR(LangerName / Name)", 0},
        {"STR(-LangerName-LangerName, 30, 2)", 4},
        {"UPPER(ALLTRIM(Name)) - ' ' + STR(Geld, 12, 4) = ''", 3},
    };
    // Passes data and size rather than a C string, so the bytes behind a zero reach the entry
    // point as well.
    for (const auto& c : cases)
        EXPECT_EQ(
            dbfExprFuzzInput(reinterpret_cast<const uint8_t*>(c.input.data()), c.input.size()),
            c.accepted)
            << c.input;
}

} // namespace
