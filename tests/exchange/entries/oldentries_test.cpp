// The old-format entry list reader and the "DSV-Import" reading order:
// keyword lines with their values as stored items (several keywords on one
// line, values over several lines, nested comments, blanks around
// semicolons, keywords in any case, OEM text of formats 3 and 4 IBM), files
// that are no entry list, and the DSV 6/7 reader asked first.
#include "base/seams/filedialog.h"
#include "exchange/entries/entryimport.h"
#include "exchange/dsv/dsvclubentry.h"
#include "exchange/entries/entryread.h"
#include "exchange/entries/oldentries.h"
#include "base/mem/movable.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/test_folder.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Items = std::vector<std::pair<int, std::string>>;

// Each test writes a text file into the test folder, has it read into the one shared import and
// compares what was stored as pairs of keyword and text. Most tests call the old-format reader
// directly through scan(); the last two go through impReadEntryPath and impReadEntryFile, where
// the DSV 6/7 reader gets its turn first. items() reads the stored list back and may be called
// after either way in, as it needs nothing but the filled import.
class OldEntries : public ::testing::Test {
  protected:
    void SetUp() override { fileDialogDoubleReset(); }
    void TearDown() override
    {
        impClearEntryImport(&import);
        impSetDsv7EntryReader(dsv7ReadClubEntryList);
        EXPECT_EQ(fileDialogDoublePending(), 0);
    }

    // Writes the text as a file and reads it with the old-format reader.
    int scan(const std::string& text)
    {
        folder.write("meldung.txt", text);
        // Tests scan several files with the same import, so the items of the previous case go
        // first. The version starts at 5, and a FORMAT line with 3 or 4 has to replace it.
        impClearEntryImport(&import);
        import.formatVersion = 5;
        return dsvScanEntryFile((folder / "meldung.txt").c_str(), nullptr, &import, DsvKeywordTable,
                                kDsvKeywordCount);
    }

    // Walks the list with import.cursor, because the lock, keyword and unlock calls take no index
    // and work on the item the cursor stands on. The cursor is left at itemCount; a second call
    // starts again at 0.
    Items items()
    {
        Items result;
        for (import.cursor = 0; import.cursor < import.itemCount; ++import.cursor) {
            int length = 0;
            const char* text = impLockItemText(&import, &length);
            // The text is copied by its length while the item is still locked; the pointer must
            // not be used after the unlock below.
            result.emplace_back(impCurrentItemKeyword(&import), std::string(text, length));
            impUnlockItemText(&import);
        }
        return result;
    }

    TestFolder folder;
    EntryImport import{};
};

// The least a file needs before its keywords count. Neither of these two lines becomes an item
// itself, so the expected lists start with the club.
const char kHead[] = "FORMAT: 5;\r\nVEREINSMELDELISTE:\r\n";

TEST_F(OldEntries, StoresEachKeywordLineWithItsValueText)
{
    struct Case {
        const char* what;
        std::string file;
        Items expected;
    };
    // The expected texts keep the semicolon that closes a value, while line ends inside a value
    // vanish: "1; 1:05,30;" followed by " 2; 2:31,00;" on the next line is stored as
    // "1;1:05,30;2;2:31,00;".
    const Case cases[] = {
        {"club line of the program's own writer: four items",
         std::string(kHead) + "VEREIN: SV Musterstadt; VNKENNZAHL: 1234; LSV: 5; NATION: GER;\r\n",
         {{DSVKW_CLUB, "SV Musterstadt;"},
          {DSVKW_CLUB_NUMBER, "1234;"},
          {DSVKW_REGION, "5;"},
          {DSVKW_NATION, "GER;"}}},
        {"a comment over two lines gives no item and no text",
         std::string(kHead) +
             "VEREIN: SV A; (* PNMELDUNG: Ohne, Zeile;\r\n STARTS: 1; *) NATION: GER;\r\n",
         {{DSVKW_CLUB, "SV A;"}, {DSVKW_NATION, "GER;"}}},
        {"nested comments end at the outer close",
         std::string(kHead) + "VEREIN: SV A;(* a (* b *) PNMELDUNG: X, Y; *)NATION: GER;\r\n",
         {{DSVKW_CLUB, "SV A;"}, {DSVKW_NATION, "GER;"}}},
        {"blanks around semicolons go, the blank after the comma stays",
         std::string(kHead) + "VEREIN: SV A;\r\nPNMELDUNG  :  Meier, Anna ;  123 ;W  ; 2010 ;\r\n",
         {{DSVKW_CLUB, "SV A;"}, {DSVKW_PERSON, "Meier, Anna;123;W;2010;"}}},
        {"keywords in lower case; a value over two lines",
         std::string(kHead) + "verein: SV A;\r\nstarts: 1; 1:05,30;\r\n 2; 2:31,00;\r\n",
         {{DSVKW_CLUB, "SV A;"}, {DSVKW_STARTS, "1;1:05,30;2;2:31,00;"}}},
        {"the last line without a line end closes its value",
         std::string(kHead) + "VEREIN: SV A;\r\nNATION: GER;",
         {{DSVKW_CLUB, "SV A;"}, {DSVKW_NATION, "GER;"}}},
        {"no keyword before VEREINSMELDELISTE; other words before a colon are skipped",
         "FORMAT: 5;\r\nVEREIN: Vorher;\r\nVEREINSMELDELISTE:\r\nVERANSTALTUNG: Test;\r\n"
         "VEREIN: SV A; Tel: 0123;\r\nNATION: GER;\r\nAK: 20;\r\nJG: 2010;\r\n",
         {{DSVKW_CLUB, "SV A;"},
          {DSVKW_NATION, "GER;"},
          {DSVKW_AGE, "20;"},
          {DSVKW_YEAR, "2010;"}}},
        {"lines with an empty value are not stored",
         std::string(kHead) + "VEREIN: SV A;\r\nANSPRECHPARTNER:\r\nNATION: GER;\r\n",
         {{DSVKW_CLUB, "SV A;"}, {DSVKW_NATION, "GER;"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(scan(c.file), 1);
        EXPECT_EQ(items(), c.expected);
        EXPECT_EQ(import.formatVersion, 5);
    }
    // The level comes from the table.
    scan(cases[0].file);
    const auto* stored = static_cast<const EntryImportItem*>(memLock(import.items));
    // The first case stores the club as item 0 and its number as item 1, so these are the levels
    // of VEREIN and VNKENNZAHL.
    EXPECT_EQ(stored[0].level, 0);
    EXPECT_EQ(stored[1].level, 2);
    memUnlock(import.items);
}

TEST_F(OldEntries, FormatThreeAndFourIbmAreConvertedFromOem)
{
    // 0x81 is the OEM u umlaut, 0x84 the a umlaut.
    const std::string body =
        "VEREINSMELDELISTE:\r\nVEREIN: SV M\x81hle;\r\nPNMELDUNG: B\x84r, Jan;\r\n";
    struct Case {
        const char* format;
        int version;
        bool converted;
    };
    // The body is the same in all four cases and only the FORMAT line differs. Format 4 is
    // converted with IBM but not with ANSI, format 3 without any further word. Converted, 0x81
    // becomes 0xFC and 0x84 becomes 0xE4; otherwise the bytes stay as they were.
    for (const Case& c : {Case{"FORMAT: 4; IBM;", 4, true}, Case{"FORMAT: 4; ANSI;", 4, false},
                          Case{"FORMAT: 3;", 3, true}, Case{"FORMAT: 5;", 5, false}}) {
        SCOPED_TRACE(c.format);
        ASSERT_EQ(scan(std::string(c.format) + "\r\n" + body), 1);
        EXPECT_EQ(import.formatVersion, c.version);
        const Items expected =
            c.converted ? Items{{DSVKW_CLUB, "SV M\xFChle;"}, {DSVKW_PERSON, "B\xE4r, Jan;"}}
                        : Items{{DSVKW_CLUB, "SV M\x81hle;"}, {DSVKW_PERSON, "B\x84r, Jan;"}};
        EXPECT_EQ(items(), expected);
    }
}

TEST_F(OldEntries, FilesThatAreNoEntryListStoreNothing)
{
    // The second text has the head and a club but nothing more, and is still refused; with a
    // NATION line added, other tests see it accepted. A refusal must also leave itemCount at 0,
    // whatever was found on the way.
    for (const std::string& text :
         {std::string(), std::string(kHead) + "VEREIN: SV A;\r\n",
          std::string("FORMAT: 5;\r\nVEREIN: SV A;\r\nNATION: GER;\r\n"), // no VEREINSMELDELISTE
          std::string("(* VEREINSMELDELISTE: VEREIN: SV A; NATION: GER; *)"),
          std::string("just text: without any keyword\r\n")}) {
        EXPECT_EQ(scan(text), 0) << text;
        EXPECT_EQ(import.itemCount, 0) << text;
    }
    EXPECT_EQ(dsvScanEntryFile((folder / "missing.txt").c_str(), nullptr, &import, DsvKeywordTable,
                               kDsvKeywordCount),
              0);
}

TEST_F(OldEntries, LongFilesAreReadThroughTheWindow)
{
    // More than one window of text, lines of 500 characters and more.
    std::string file = std::string(kHead) + "VEREIN: SV A;\r\n";
    for (int i = 0; i < 400; ++i)
        file += "PNMELDUNG: Name" + std::to_string(i) + ", Vorname; " + std::to_string(i) +
                "; W; 2010;\r\nSTARTS: 1; 1:05,30;\r\n";
    // A comment longer than the other lines stands before the last keyword, so NATION is found
    // only if reading goes on correctly behind it.
    file += "(* " + std::string(900, 'c') + " *)\r\nNATION: GER;\r\n";
    ASSERT_EQ(scan(file), 1);
    const Items got = items();
    // One club, 400 pairs of PNMELDUNG and STARTS, and one nation make 802 items. The person of
    // number i is item 1 + 2 * i, so number 399 is item 799.
    ASSERT_EQ(got.size(), 802u);
    EXPECT_EQ(got[799],
              (std::pair<int, std::string>(DSVKW_PERSON, "Name399, Vorname;399;W;2010;")));
    EXPECT_EQ(got.back(), (std::pair<int, std::string>(DSVKW_NATION, "GER;")));
}

// A stand-in for the DSV 6/7 club entry reader.
int g_dsv7Calls = 0;
int acceptingReader(const char*, EntryImport* import)
{
    ++g_dsv7Calls;
    return impAppendItem(import, DSVKW_CLUB, 0, "DSV7;", 5);
}
// Returns 0 although it has appended an item. The test's expected list has no "half;", so the
// caller must drop such leftovers before the old-format reader fills the import.
int refusingReader(const char*, EntryImport* import)
{
    ++g_dsv7Calls;
    impAppendItem(import, DSVKW_CLUB, 0, "half;", 5); // what a refusing reader left
    return 0;
}

TEST_F(OldEntries, TheDsv7ReaderIsAskedFirst)
{
    folder.write("m.txt", std::string(kHead) + "VEREIN: SV A;\r\nNATION: GER;\r\n");
    const std::string path = folder / "m.txt";
    struct Case {
        EntryFileReader reader;
        int calls;
        Items expected;
    };
    // Without a reader the old format is read at once; an accepting reader's item is the whole
    // result, though the file holds a valid old-format list; a refusing one is called once and the
    // old format follows.
    for (const Case& c :
         {Case{nullptr, 0, {{DSVKW_CLUB, "SV A;"}, {DSVKW_NATION, "GER;"}}},
          Case{acceptingReader, 1, {{DSVKW_CLUB, "DSV7;"}}},
          Case{refusingReader, 1, {{DSVKW_CLUB, "SV A;"}, {DSVKW_NATION, "GER;"}}}}) {
        g_dsv7Calls = 0;
        impSetDsv7EntryReader(c.reader);
        // The import is not cleared between the cases, so this call itself has to remove the items
        // of the case before.
        EXPECT_EQ(impReadEntryPath(path.c_str(), &import, nullptr), 1);
        EXPECT_EQ(g_dsv7Calls, c.calls);
        EXPECT_EQ(items(), c.expected);
        EXPECT_EQ(import.formatVersion, 5);
    }
}

TEST_F(OldEntries, TheFileIsAskedForAndACancelReadsNothing)
{
    // The file carries two FORMAT lines, 5 from kHead and then 4. The version expected below is 4,
    // so the later line wins, even after VEREINSMELDELISTE.
    folder.write("m.txt", std::string(kHead) + "FORMAT: 4;\r\nVEREIN: SV A;\r\nNATION: GER;\r\n");
    const std::string path = folder / "m.txt";
    char chosen[260];
    fileDialogDoubleAnswer(FileDialogOp::Open, path.c_str());
    EXPECT_EQ(impReadEntryFile(nullptr, &import, chosen, sizeof chosen, nullptr), 1);
    EXPECT_EQ(chosen, path);
    EXPECT_EQ(import.itemCount, 2);
    EXPECT_EQ(import.formatVersion, 4);

    // A null answer stands for the cancelled dialog. The import still holds the two items of the
    // first read, and the cancel must leave it empty, not with the old list.
    fileDialogDoubleAnswer(FileDialogOp::Open, nullptr);
    EXPECT_EQ(impReadEntryFile(nullptr, &import, chosen, sizeof chosen, nullptr), 0);
    EXPECT_EQ(import.itemCount, 0);

    folder.write("x.txt", "no entry list");
    EXPECT_EQ(impReadEntryPath((folder / "x.txt").c_str(), &import, nullptr), 0);
    EXPECT_EQ(import.itemCount, 0);
}

} // namespace
