// Semicolon text tables: splitting, number detection, growth and reading files.
#include "base/files/texttable.h"
#include "tests/base/temp_folder.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

struct Table {
    TextTable* t;
    ~Table() { tabFree(t); }
};

TextTable* readText(const TempFolder& folder, const std::string& bytes, int numbers,
                    TextLineFilter filter = nullptr)
{
    folder.write("list.txt", bytes);
    TextTableReader* reader = tabNewReader();
    tabSetLineFilter(reader, filter);
    TextTable* t =
        tabReadFile(reader, folder.p("list.txt").c_str(), static_cast<unsigned char>(numbers));
    tabFreeReader(reader);
    return t;
}

TEST(TextTable, CellsOfALine)
{
    TempFolder folder("tvtab", 'T');
    Table tab{readText(folder, "12;;Meier\r\n\r\n   \r\n\"a;b\";\"x\\\";y\";c\n", 1)};
    TextTable* t = tab.t;
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(tabRowCount(t), 2); // blank lines make no row
    EXPECT_TRUE(tabIsNumberCell(t, 0, 0));
    EXPECT_EQ(tabCellNumber(t, 0, 0), 12);
    EXPECT_EQ(tabHasCell(t, 0, 1), 1); // empty text, but a cell
    EXPECT_STREQ(tabCellText(t, 0, 1), "");
    EXPECT_STREQ(tabCellText(t, 0, 2), "Meier");
    EXPECT_EQ(tabRowLength(t, 0), 3);
    // A quoted separator stays in its cell; an escaped quote does not end the quotes.
    EXPECT_STREQ(tabCellText(t, 1, 0), "a;b");
    EXPECT_STREQ(tabCellText(t, 1, 1), "x\\\";y");
    EXPECT_STREQ(tabCellText(t, 1, 2), "c");
    EXPECT_STREQ(tabCellText(t, 5, 5), "");
    EXPECT_EQ(tabCellText(nullptr, 0, 0), nullptr);
}

TEST(TextTable, NumberDetection)
{
    const struct {
        const char* text;
        bool number;
        int32_t value;
        const char* shown;
    } cases[] = {
        {"0012", true, 12, "12"},
        {"-7", true, -7, "-7"},
        {"+", false, 0, "+"}, // a sign alone is no number
        {"-", false, 0, "-"},
        {"-0", true, 0, "0"},
        {"3,5", false, 0, "3,5"},
        {"3000000000", false, 0, "3000000000"}, // ten digits above '2'
        {"2147483647", true, INT32_MAX, "2147483647"},
        {"2999999999", false, 0, "2999999999"}, // does not fit: stays text
        {"12345678901", false, 0, "12345678901"},
        {"\"42\"", false, 0, "42"},
        {"  17  ", true, 17, "17"},
        {"7a", false, 0, "7a"},
    };
    Table tab{tabNew()};
    tabSetNumbersMode(tab.t, 1);
    int row = 0;
    for (const auto& c : cases) {
        tabSetCellText(tab.t, c.text, -1, row, 0);
        EXPECT_EQ(tabIsNumberCell(tab.t, row, 0), c.number ? 1 : 0) << c.text;
        EXPECT_EQ(tabCellNumber(tab.t, row, 0), c.value) << c.text;
        EXPECT_STREQ(tabCellText(tab.t, row, 0), c.shown) << c.text;
        ++row;
    }
    // Without number detection every cell is text.
    Table plain{tabNew()};
    tabSetCellText(plain.t, "0012", -1, 0, 0);
    EXPECT_FALSE(tabIsNumberCell(plain.t, 0, 0));
    EXPECT_STREQ(tabCellText(plain.t, 0, 0), "0012");
}

TEST(TextTable, WiderRowsKeepEarlierCells)
{
    Table tab{tabNew()};
    TextTable* t = tab.t;
    for (int r = 0; r < 3000; ++r)
        tabSetCellNumber(t, r, r, 0);
    tabSetCellText(t, "wide", -1, 2999, 7);
    EXPECT_EQ(tabColumnCount(t), 8);
    EXPECT_EQ(tabRowCount(t), 3000);
    EXPECT_EQ(t->cells.size(), 3007u); // each row as long as its own cells
    for (int r = 0; r < 3000; ++r) {
        ASSERT_EQ(tabCellNumber(t, r, 0), r);
        for (int c = 1; c < 8; ++c)
            ASSERT_EQ(tabHasCell(t, r, c), r == 2999 && c == 7 ? 1 : 0) << r << "," << c;
    }
    EXPECT_EQ(tabRowLength(t, 2999), 8);
    EXPECT_EQ(tabRowLength(t, 5), 1);
    EXPECT_EQ(tabRowLength(t, 3000), 0);
}

int32_t upperFilter(char* line, int32_t length)
{
    for (int32_t i = 0; i < length; ++i)
        if (line[i] >= 'a' && line[i] <= 'z')
            line[i] = static_cast<char>(line[i] - 32);
    return length;
}

TEST(TextTable, ByteOrderMarkLongLinesAndFilter)
{
    TempFolder folder("tvtab", 'T');
    Table plain{readText(folder, "a;b\n", 0)};
    Table marked{readText(folder,
                          "\xEF\xBB\xBF"
                          "a;b\n",
                          0)};
    ASSERT_NE(marked.t, nullptr);
    EXPECT_STREQ(tabCellText(marked.t, 0, 0), tabCellText(plain.t, 0, 0));
    EXPECT_EQ(tabRowCount(marked.t), 1);

    // UTF-16 with its mark, either byte order, is converted to 1252.
    const std::string le("\xFF\xFEM\0\xFC\0l\0;\0\x41\x01\r\0\n\0"
                         "2\0",
                         18);
    const std::string be("\xFE\xFF\0M\0\xFC\0l\0;\x01\x41\0\r\0\n\0"
                         "2",
                         18);
    for (const std::string& bytes : {le, be}) {
        Table wide{readText(folder, bytes, 1)};
        ASSERT_NE(wide.t, nullptr);
        EXPECT_EQ(tabRowCount(wide.t), 2);
        EXPECT_STREQ(tabCellText(wide.t, 0, 0), "M\xFCl");
        EXPECT_STREQ(tabCellText(wide.t, 0, 1), "?"); // no 1252 form, as the writers mark it
        EXPECT_EQ(tabCellNumber(wide.t, 1, 0), 2);
    }

    Table filtered{readText(folder, "ab;cd\n", 0, upperFilter)};
    EXPECT_STREQ(tabCellText(filtered.t, 0, 1), "CD");
}

TEST(TextTable, LongLinesAndOpenQuotesKeepTheirData)
{
    TempFolder folder("tvtab", 'T');
    const std::string longCell(5000, 'x');
    const std::string quoted = "\"" + std::string(3000, 'a') + ";" + std::string(3000, 'b') + "\"";
    Table t{readText(folder, longCell + ";" + quoted + ";end\n1;\"open;rest ;\n2;\"x\"\"\n", 1)};
    ASSERT_NE(t.t, nullptr);
    EXPECT_EQ(tabRowCount(t.t), 3);
    EXPECT_EQ(tabCellText(t.t, 0, 0), longCell);
    EXPECT_EQ(tabCellText(t.t, 0, 1), quoted.substr(1, quoted.size() - 2));
    EXPECT_STREQ(tabCellText(t.t, 0, 2), "end");
    // An open quote takes the rest of its line, its separators included.
    EXPECT_EQ(tabRowLength(t.t, 1), 2);
    EXPECT_STREQ(tabCellText(t.t, 1, 1), "open;rest ;");
    EXPECT_STREQ(tabCellText(t.t, 2, 1), "x\"\""); // the third quote opens again
}

TEST(TextTable, UnreadableLinesAreRefusedByLine)
{
    TempFolder folder("tvtab", 'T');
    const struct {
        std::string bytes;
        const char* said; // the end of the message
    } cases[] = {
        {std::string("a;b\n\nc;d\0e;f\n", 13), "Zeile 3: die Zeile enth\xE4lt ein Null-Byte."},
        // UTF-16 without its mark reads as bytes with zeros.
        {std::string("a\0;\0b\0", 6), "Zeile 1: die Zeile enth\xE4lt ein Null-Byte."},
        // A lone surrogate on the second line, and half a unit at the end.
        {std::string("\xFF\xFE"
                     "a\0\n\0\x00\xD8x\0",
                     10),
         "Zeile 2: der Text ist nicht g\xFCltig in UTF-16 kodiert."},
        {std::string("\xFF\xFE"
                     "a\0b",
                     5),
         "Zeile 1: der Text ist nicht g\xFCltig in UTF-16 kodiert."},
    };
    for (const auto& c : cases) {
        uiDoubleReset();
        EXPECT_EQ(readText(folder, c.bytes, 0), nullptr) << c.said;
        const std::vector<UiCall> calls = uiDoubleCalls("msgBoxFormat");
        ASSERT_EQ(calls.size(), 1u) << c.said;
        EXPECT_EQ(calls[0].textId, 23560);
        EXPECT_NE(calls[0].text.find("list.txt"), std::string::npos) << calls[0].text;
        EXPECT_NE(calls[0].text.find(c.said), std::string::npos) << calls[0].text;
    }
    uiDoubleReset();
}

TEST(TextTable, AShortFileCostsLittleMemory)
{
    // 40,000 short lines after one of 1000 columns: the table needs 40 million
    // cells and is refused; a file of as many lines but one column reads, and
    // its cell array is no larger than its rows need.
    TempFolder folder("tvtab", 'T');
    std::string bytes;
    for (int i = 0; i < 40000; ++i)
        bytes += "1\n";
    Table t{readText(folder, bytes, 1)};
    ASSERT_NE(t.t, nullptr);
    EXPECT_EQ(tabRowCount(t.t), 40000);
    EXPECT_EQ(tabColumnCount(t.t), 1);
    EXPECT_EQ(t.t->cells.capacity(), 40000u);
}

TEST(TextTable, FailuresGiveNull)
{
    TextTableReader* reader = tabNewReader();
    EXPECT_EQ(tabReadFile(nullptr, "x", 0), nullptr);
    EXPECT_EQ(tabReadFile(reader, "", 0), nullptr);
    EXPECT_EQ(tabReadFile(reader, nullptr, 0), nullptr);
    EXPECT_EQ(tabReadFile(reader, "T:\\does\\not\\exist.txt", 0), nullptr);
    tabFreeReader(reader);
    tabFreeReader(nullptr);
    tabFree(nullptr);
}

TEST(TextTable, OneWideRowCostsOnlyItsOwnCells)
{
    // 16 KB: one line of 8,000 cells and 3,999 one-cell lines. Kept as rows x
    // the widest row it took 32 million cells; each row keeps its length.
    TempFolder folder("tvtab", 'T');
    std::string bytes(7999, ';');
    bytes += "x\n";
    for (int i = 0; i < 3999; ++i)
        bytes += "1\n";
    Table t{readText(folder, bytes, 1)};
    ASSERT_NE(t.t, nullptr);
    EXPECT_EQ(tabRowCount(t.t), 4000);
    EXPECT_EQ(tabColumnCount(t.t), 8000);
    EXPECT_EQ(t.t->cells.size(), 8000u + 3999u);
    EXPECT_STREQ(tabCellText(t.t, 0, 7999), "x");
    EXPECT_EQ(tabCellNumber(t.t, 3999, 0), 1);
    EXPECT_EQ(tabHasCell(t.t, 3999, 1), 0);
    EXPECT_EQ(tabRowLength(t.t, 3999), 1);

    // A row or cell past the bounds is refused before anything grows.
    const auto most = static_cast<int32_t>(kTextTableMaxCells);
    EXPECT_EQ(tabSetCellNumber(t.t, 5, most, 0), 5);
    EXPECT_EQ(tabSetCellText(t.t, "y", -1, 0, most), 0u);
    EXPECT_EQ(tabRowCount(t.t), 4000);
    EXPECT_EQ(t.t->cells.size(), 8000u + 3999u);
    // A cell written into an earlier row lengthens that row alone.
    tabSetCellText(t.t, "z", -1, 1, 3);
    EXPECT_STREQ(tabCellText(t.t, 1, 3), "z");
    EXPECT_EQ(tabCellNumber(t.t, 2, 0), 1);
    EXPECT_EQ(tabRowLength(t.t, 2), 1);
}

TEST(TextTable, LineEndsCrLfAndCrAlone)
{
    TempFolder folder("tvtab", 'T');
    for (const char* bytes : {"a;1\rb;2\rc;3", "a;1\r\nb;2\r\nc;3\r\n", "a;1\nb;2\r\rc;3\n"}) {
        Table t{readText(folder, bytes, 1)};
        ASSERT_NE(t.t, nullptr) << bytes;
        EXPECT_EQ(tabRowCount(t.t), 3) << bytes;
        EXPECT_STREQ(tabCellText(t.t, 1, 0), "b") << bytes;
        EXPECT_EQ(tabCellNumber(t.t, 2, 1), 3) << bytes;
    }
}

} // namespace

namespace {

TEST(TextTable, ClearCellAndLastPath)
{
    TempFolder folder("tvtab", 'T');
    folder.write("list.txt", "1;Meier;x\n2;Kruse\n");
    TextTableReader* reader = tabNewReader();
    EXPECT_STREQ(tabLastPath(reader), "");
    const std::string path = folder.p("list.txt");
    Table table{tabReadFile(reader, path.c_str(), 1)};
    EXPECT_STREQ(tabLastPath(reader), path.c_str());
    EXPECT_EQ(tabReadFile(reader, folder.p("none.txt").c_str(), 1), nullptr);
    EXPECT_STREQ(tabLastPath(reader), path.c_str()); // a file that did not open
    tabFreeReader(reader);
    EXPECT_STREQ(tabLastPath(nullptr), "");

    EXPECT_EQ(tabClearCell(table.t, 0, 2), 1);
    EXPECT_EQ(tabHasCell(table.t, 0, 2), 0);
    EXPECT_EQ(tabRowLength(table.t, 0), 2);
    EXPECT_EQ(tabClearCell(table.t, 0, 0), 1);
    EXPECT_EQ(tabIsNumberCell(table.t, 0, 0), 0);
    EXPECT_STREQ(tabCellText(table.t, 0, 0), "");
    EXPECT_EQ(tabRowCount(table.t), 2);
    EXPECT_EQ(tabClearCell(table.t, 2, 0), 0);
    EXPECT_EQ(tabClearCell(table.t, 0, 3), 0);
    EXPECT_EQ(tabClearCell(nullptr, 0, 0), 0);
}

TEST(TextTable, SeparatorAndQuoteAlone)
{
    TempFolder folder("tvtab", 'T');
    folder.write("list.txt", "a,'b,c',d\n");
    TextTableReader* reader = tabNewReader();
    tabSetSeparator(reader, ',');
    tabSetQuote(reader, '\'');
    Table table{tabReadFile(reader, folder.p("list.txt").c_str(), 0)};
    tabFreeReader(reader);
    ASSERT_NE(table.t, nullptr);
    EXPECT_EQ(tabRowLength(table.t, 0), 3);
    EXPECT_STREQ(tabCellText(table.t, 0, 1), "b,c");
}

TEST(TextTable, BlocksOnTheReadersFile)
{
    TextTableReader* reader = tabNewReader();
    uint32_t length = 0;
    EXPECT_EQ(tabWriteBlock(reader, "x", 1, nullptr, 0), 0); // no block file yet
    EXPECT_EQ(tabReadBlock(reader, &length, nullptr, 0), nullptr);
    FILE* f = std::tmpfile();
    ASSERT_NE(f, nullptr);
    tabSetBlockFile(reader, f);
    const std::string plain(300, 'a');
    const std::string secret = "Kampfrichter;Meier;Kruse;Schulz";
    const char key[] = "tv";
    ASSERT_EQ(tabWriteBlock(reader, plain.data(), 300, nullptr, 0), 1);
    ASSERT_EQ(tabWriteBlock(reader, secret.data(), static_cast<uint32_t>(secret.size()), key, 2),
              1);
    std::rewind(f);
    unsigned char* a = tabReadBlock(reader, &length, nullptr, 0);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(a), length), plain);
    std::free(a);
    unsigned char* b = tabReadBlock(reader, &length, key, 2);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(b), length), secret);
    std::free(b);
    EXPECT_EQ(tabReadBlock(reader, &length, key, 2), nullptr); // end of the file
    tabFreeReader(reader);                                     // the file stays the caller's
    EXPECT_EQ(std::fclose(f), 0);
}

} // namespace
