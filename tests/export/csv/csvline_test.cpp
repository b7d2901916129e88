// The CSV line builder: each separator kind keeps values from breaking the
// columns (separators, quotes, line breaks, blanks at the ends), a value
// holding the template separator stays one field, empty fields keep their
// columns, and the buffer grows in steps of 256 with room for the terminator. Every line
// is read back by Python's csv module with the same separator.
#include "export/csv/csvline.h"

#include "tests/export/csv/csv_readback.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

struct FieldCase {
    char templateSeparator;
    int kind;
    std::vector<const char*> values;
    const char* text;               // the line built with AddField
    std::vector<std::string> cells; // what a CSV reader sees
};

const FieldCase kFieldCases[] = {
    {';', CSV_KIND_COMMA, {"Delphin, Berlin", "x"}, "Delphin. Berlin,x", {"Delphin. Berlin", "x"}},
    {';', CSV_KIND_TAB, {"a\tb", "c"}, "a b\tc", {"a b", "c"}},
    {';', CSV_KIND_SEMICOLON, {"eins;zwei", "c"}, "eins,zwei;c", {"eins,zwei", "c"}},
    // The template separator inside a value keeps the value in its column.
    {';',
     CSV_KIND_COMMA,
     {"SV Nord;M\xfcnster", "c"},
     "SV Nord.M\xfcnster,c",
     {"SV Nord.M\xfcnster", "c"}},
    {';',
     CSV_KIND_TAB,
     {"SV Nord;M\xfcnster", "c"},
     "SV Nord,M\xfcnster\tc",
     {"SV Nord,M\xfcnster", "c"}},
    {'\t', CSV_KIND_SEMICOLON, {"SV\tNord", "c"}, "SV Nord;c", {"SV Nord", "c"}},
    {'\t',
     CSV_KIND_COMMA,
     {"SV\tNord;M\xfcnster, 04", "c"},
     "SV Nord;M\xfcnster. 04,c",
     {"SV Nord;M\xfcnster. 04", "c"}},
    {';', CSV_KIND_SEMICOLON, {"Ende;", "x"}, "Ende;x", {"Ende", "x"}},
    {';', CSV_KIND_COMMA, {"  SV Nord  ", "\t7 "}, "SV Nord,7", {"SV Nord", "7"}},
    {';', CSV_KIND_SEMICOLON, {"\"Delphin\" 04", "x"}, "'Delphin' 04;x", {"'Delphin' 04", "x"}},
    {';', CSV_KIND_SEMICOLON, {"\"offen", "x"}, "'offen;x", {"'offen", "x"}},
    {';', CSV_KIND_TAB, {"Zeile\r\neins", "x"}, "Zeile  eins\tx", {"Zeile  eins", "x"}},
    {'\t', CSV_KIND_SEMICOLON, {"", "b", "", "d"}, ";b;;d", {"", "b", "", "d"}},
    {'\t', CSV_KIND_COMMA, {"   ", "b"}, ",b", {"", "b"}},
    {'|', CSV_KIND_CUSTOM, {"a|b", "c"}, "a b|c", {}},
};

TEST(CsvLine, FieldsKeepTheirColumnsWithEverySeparator)
{
    // The lines of each kind in one file, read back in one run.
    std::map<int, std::pair<std::string, CsvRows>> files;
    for (const FieldCase& c : kFieldCases) {
        CCsvLine line(c.templateSeparator, c.kind);
        for (const char* v : c.values)
            line.AddField(v);
        EXPECT_STREQ(line.Text(), c.text) << c.values[0];
        if (c.cells.empty())
            continue;
        files[c.kind].first += std::string(line.Text()) + "\r\n";
        files[c.kind].second.push_back(c.cells);
    }
    for (const auto& [kind, file] : files) {
        CsvRows rows;
        const OutsideRun run = csvReadBack(file.first, kind, &rows);
        SKIP_UNLESS_RAN(run);
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(rows, file.second) << "kind " << kind;
    }
}

TEST(CsvLine, SeparatorFollowsTheKind)
{
    const struct {
        int kind;
        char separator;
    } cases[] = {{CSV_KIND_CUSTOM, '|'},
                 {CSV_KIND_SEMICOLON, ';'},
                 {CSV_KIND_COMMA, ','},
                 {CSV_KIND_TAB, '\t'},
                 {3, '\t'}};
    CCsvLine line('|', CSV_KIND_TAB);
    for (const auto& c : cases) {
        line.SetKind(c.kind);
        EXPECT_EQ(line.Kind(), c.kind);
        EXPECT_EQ(line.Separator(), c.separator) << c.kind; // kind 3 keeps the TAB before it
    }
    line.SetKind(CSV_KIND_CUSTOM);
    line.SetCustomSeparator('#');
    EXPECT_EQ(line.Separator(), '#');
}

TEST(CsvLine, RawTextsSeparatorsAndNumbers)
{
    CCsvLine header(';', CSV_KIND_COMMA);
    header.AddRaw("Abschnitt;Wettkampf;Name, Vorname;");
    EXPECT_STREQ(header.Text(), "Abschnitt,Wettkampf,Name, Vorname");
    header.AddRaw(nullptr);
    header.AddField(nullptr);
    EXPECT_STREQ(header.Text(), "Abschnitt,Wettkampf,Name, Vorname");

    CCsvLine line('\t', CSV_KIND_SEMICOLON);
    line.AddSeparators(0);
    EXPECT_EQ(line.Length(), 0);
    line.AddSeparators(3);
    EXPECT_EQ(line.Length(), 3);
    line.AddField("x");
    EXPECT_STREQ(line.Text(), ";;;x");
    line.AddInt(-12);
    expCsvLineAddFormat(line, "%d.", 3);
    line.AddSeparators(2);
    EXPECT_STREQ(line.Text(), ";;;x;-12;3.;;");
    CsvRows rows;
    const OutsideRun run =
        csvReadBack(std::string(line.Text()) + "\r\n", CSV_KIND_SEMICOLON, &rows);
    if (run.ran) {
        ASSERT_EQ(run.status, 0) << run.output;
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0], (std::vector<std::string>{"", "", "", "x", "-12", "3.", "", ""}));
    }
    line.Clear();
    EXPECT_STREQ(line.Text(), "");
    EXPECT_EQ(line.Length(), 0);
}

TEST(CsvLine, GrowsInStepsOf256WithRoomForTheTerminator)
{
    CCsvLine line(';', CSV_KIND_SEMICOLON);
    EXPECT_EQ(line.Capacity(), 256);
    const std::string a(254, 'a');
    line.AddField(a.c_str());
    EXPECT_EQ(line.Length(), 254);
    EXPECT_EQ(line.Capacity(), 256);
    line.AddField(""); // 255 characters and the terminator fit
    EXPECT_EQ(line.Length(), 255);
    EXPECT_EQ(line.Capacity(), 256);
    line.AddField("b"); // now 256 characters would leave no room
    EXPECT_EQ(line.Length(), 257);
    EXPECT_EQ(line.Capacity(), 512);
    const std::string c(600, 'c');
    line.AddField(c.c_str());
    EXPECT_EQ(line.Length(), 858);
    EXPECT_EQ(line.Capacity(), 1024);
    EXPECT_EQ(std::string(line.Text()).size(), 858u);
}

} // namespace
