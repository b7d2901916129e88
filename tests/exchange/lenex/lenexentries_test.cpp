// The Lenex entry reader: the keyword lines of a club's Lenex file (value
// rules for licences, gender, sport classes, relay ages and entry times,
// nameless clubs passed over), files it refuses, the same texts from every
// encoding a file may declare, zipped or plain, the "Lenex-Import" button,
// and every real Lenex file with entries giving the counts that xmllint
// finds in it.
#include "base/files/hostfs.h"
#include "base/files/hostpath.h"
#include "base/seams/filedialog.h"
#include "base/text/swimtime.h"
#include "exchange/entries/entryimport.h"
#include "exchange/entries/entryread.h"
#include "exchange/lenex/lenexentries.h"
#include "exchange/lenex/lenexfile.h"
#include "resources/string_names.h"
#include "resources/strtab.h"
#include "tests/support/filedialog_double.h"
#include "tests/support/test_folder.h"
#include "tests/support/ui_double.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace {

#ifdef TV_TEST_DATA_DIR
// TV_TEST_DATA_DIR has to be a string literal set by the build, since it goes straight into a
// std::string. In this file only the last test, the one over the real files, uses the folder.
const std::string kLenexDir = std::string(TV_TEST_DATA_DIR) + "/lenex";
#else
const std::string kLenexDir;
#endif

using Items = std::vector<std::pair<int, std::string>>;

// Walks the import with the import's own cursor, because the item calls take no index and work on
// the item the cursor stands at. The cursor ends at 0 again, so a caller loses any position it had
// set.
Items itemsOf(EntryImport* import)
{
    Items result;
    for (import->cursor = 0; import->cursor < import->itemCount; ++import->cursor) {
        int length = 0;
        const char* text = impLockItemText(import, &length);
        // The text is copied by its reported length while the item is still locked, so the
        // returned pairs stay usable after the unlock and after the import is cleared.
        result.emplace_back(impCurrentItemKeyword(import), std::string(text, length));
        impUnlockItemText(import);
    }
    import->cursor = 0;
    return result;
}

// A Lenex file of one meet with events 1 (id 101) and 2 (id 102) and the
// clubs given.
std::string lenexFile(const std::string& clubs, const std::string& encoding = "UTF-8")
{
    // The encoding is only written into the declaration and nothing is converted, so the caller
    // must pass the clubs as bytes of that encoding. Event ids and numbers differ on purpose of
    // the checks: an entry for id 101 has to come out as event 1, which shows that the id was
    // looked up.
    return "<?xml version=\"1.0\" encoding=\"" + encoding +
           "\"?>\r\n<LENEX version=\"3.0\"><MEETS><MEET name=\"Cup\"><SESSIONS>"
           "<SESSION number=\"1\"><EVENTS>"
           "<EVENT eventid=\"101\" number=\"1\"><SWIMSTYLE distance=\"100\" stroke=\"FREE\"/>"
           "</EVENT><EVENT eventid=\"102\" number=\"2\"/></EVENTS></SESSION></SESSIONS>"
           "<CLUBS>" +
           clubs + "</CLUBS></MEET></MEETS></LENEX>\r\n";
}

// Gives each test a fresh folder, an empty import and reset doubles for message boxes and file
// dialogs. Tests that read several files in a loop reset the message double themselves when they
// count boxes per case.
class LenexEntries : public ::testing::Test {
  protected:
    void SetUp() override
    {
        uiDoubleReset();
        fileDialogDoubleReset();
        impClearEntryImport(&import);
    }
    void TearDown() override
    {
        impClearEntryImport(&import);
        // The double's count of pending dialog answers must be back at 0, so a test that queues an
        // answer which the code never asks for fails here.
        EXPECT_EQ(fileDialogDoublePending(), 0);
    }

    // Writes the bytes into the test folder and reads them back as a file. The import is cleared
    // first, so a test may call this repeatedly and sees only the items of the last file. The
    // result is the reader's own: the tests expect 1 for a file taken and 0 for one refused.
    int read(const std::string& bytes, const char* name = "meldung.lef")
    {
        folder.write(name, bytes);
        impClearEntryImport(&import);
        return lenexReadEntries((folder / name).c_str(), &import);
    }

    TestFolder folder;
    // The braces give the import defined values before SetUp clears it for the first time.
    EntryImport import{};
};

TEST_F(LenexEntries, ClubsAthletesRelaysAndEntriesBecomeKeywordLines)
{
    // Each element carries one rule. The semicolon in the club's name would end a field, so it
    // becomes a comma; a second CONTACT is dropped; event id 999 belongs to no event. Ben's
    // licence equals his license_dbs, Li's license_dsv stands beside a different license, and the
    // relays give their minimum age as -1, as "80+" and not at all.
    const std::string clubs =
        "<CLUB name=\"SV Nord; Ost\" region=\"5\">"
        "<CONTACT name=\"Eva Muster\" street=\"Weg 1\" zip=\"01067\" city=\"Dresden\" "
        "country=\"DE\" phone=\"0351 1\" fax=\"0351 2\" email=\"eva@nord.de\"/>"
        "<CONTACT name=\"Zweiter Kontakt\"/>"
        "<ATHLETES>"
        "<ATHLETE lastname=\"Meier\" firstname=\"Anna\" gender=\"F\" birthdate=\"2010-03-04\" "
        "nation=\"GER\" license=\"987\">"
        "<ENTRIES><ENTRY eventid=\"101\" entrytime=\"00:00:59.87\"/>"
        "<ENTRY eventid=\"102\" entrytime=\"00:10:01.05\"/>"
        "<ENTRY eventid=\"999\" entrytime=\"01:02:03.45\"/></ENTRIES></ATHLETE>"
        "<ATHLETE lastname=\"Kraft\" firstname=\"Ben\" gender=\"M\" birthdate=\"2009-01-01\" "
        "license=\"555\" license_dbs=\"555\" license_ipc=\"77\">"
        "<HANDICAP free=\"GER.S5\" breast=\"0\" medley=\"SM6\" exception=\"+\"/></ATHLETE>"
        "<ATHLETE lastname=\"Xu\" firstname=\"Li\" gender=\"X\" license_dsv=\"123\" "
        "license=\"456\"/>"
        "</ATHLETES>"
        "<RELAYS><RELAY number=\"1\" agemin=\"-1\"><ENTRIES>"
        "<ENTRY eventid=\"102\" entrytime=\"1:02.34\"/></ENTRIES></RELAY>"
        "<RELAY number=\"2\" agemin=\"80+\"/><RELAY number=\"3\"/></RELAYS></CLUB>"
        "<CLUB name=\"\"><ATHLETES><ATHLETE lastname=\"Ohne\" firstname=\"Verein\">"
        "<ENTRIES><ENTRY eventid=\"101\"/></ENTRIES></ATHLETE></ATHLETES></CLUB>"
        "<CLUB name=\"TSV Sued\" nation=\"AUT\"><ATHLETES>"
        "<ATHLETE lastname=\"Huber\" firstname=\"Eva\" gender=\"f\"/></ATHLETES></CLUB>";
    ASSERT_EQ(read(lenexFile(clubs)), 1);
    EXPECT_EQ(import.formatVersion, 5);
    // The first club has no nation and gets GER. The unknown event leaves its number empty but
    // keeps the time. Zero hours fall away ("00:10:01.05" gives "10:01,05") while a real hour is
    // marked with h. Ben's 555 appears only in the later licence field, Li's 123 wins over 456,
    // "GER.S5" loses its prefix and a class of "0" becomes empty. An agemin of -1 gives 0, and a
    // missing one gives no age field.
    EXPECT_EQ(
        itemsOf(&import),
        (Items{{DSVKW_CLUB, "SV Nord, Ost;"},
               {DSVKW_REGION, "5;"},
               {DSVKW_NATION, "GER;"},
               {DSVKW_CONTACT, "Eva Muster;Weg 1;01067;Dresden;DE;0351 1;0351 2;eva@nord.de;"},
               {DSVKW_PERSON, "Meier, Anna;987;W;2010-03-04;;;GER;;;;;"},
               {DSVKW_STARTS, "1;00:59,87;"},
               {DSVKW_STARTS, "2;10:01,05;"},
               {DSVKW_STARTS, ";01h02:03,45;"},
               {DSVKW_PERSON, "Kraft, Ben;;M;2009-01-01;;;;;;555;77;S5;;SM6;+;"},
               {DSVKW_PERSON, "Xu, Li;123;X;;;;;;;;;"},
               {DSVKW_RELAY, "1;0;"},
               {DSVKW_STARTS, "2;1:02,34;"},
               {DSVKW_RELAY, "2;80;"},
               {DSVKW_RELAY, "3;"},
               {DSVKW_CLUB, "TSV Sued;"},
               {DSVKW_NATION, "AUT;"},
               {DSVKW_PERSON, "Huber, Eva;;W;;;;;;;;;"}}));
    // Every entry time reads in the open-water form too (with Lenex's
    // decimal point none did).
    for (const auto& [keyword, text] : itemsOf(&import)) {
        if (keyword != DSVKW_STARTS)
            continue;
        // One line may hold several starts, so each parsed time is tried by itself; a result above
        // 0 counts as read.
        for (const EntryStart& start : impParseStarts(text.c_str()))
            EXPECT_GT(swimTimeFromText(1, start.time.c_str()), 0) << start.time;
    }
    // A file that is taken must not show the user anything, not even for the unknown event or the
    // nameless club.
    EXPECT_TRUE(uiDoubleCalls().empty());
}

// Lenex makes a relay's "number" optional: a relay without one takes the
// next number after the club's relays in its events, so that its entries
// keep their team.
TEST_F(LenexEntries, ARelayWithoutNumberTakesTheNextOfItsEvents)
{
    // The relay without a number comes before the numbered one of the same event, so the reader
    // has to know the numbers further down the file before it hands out its own. An empty number
    // attribute counts the same as a missing one.
    const std::string clubs =
        "<CLUB name=\"SV Nord\"><RELAYS>"
        "<RELAY agemin=\"-1\"><ENTRIES><ENTRY eventid=\"101\" entrytime=\"2:03.00\"/>"
        "</ENTRIES></RELAY>"
        "<RELAY number=\"2\"><ENTRIES><ENTRY eventid=\"101\" entrytime=\"2:01.00\"/>"
        "</ENTRIES></RELAY>"
        "<RELAY number=\"\"><ENTRIES><ENTRY eventid=\"102\" entrytime=\"2:02.00\"/>"
        "</ENTRIES></RELAY>"
        "<RELAY><ENTRIES><ENTRY eventid=\"102\" entrytime=\"2:04.00\"/>"
        "<ENTRY eventid=\"101\" entrytime=\"2:05.00\"/></ENTRIES></RELAY>"
        "</RELAYS></CLUB>"
        "<CLUB name=\"TSV Sued\"><RELAYS><RELAY/></RELAYS></CLUB>";
    ASSERT_EQ(read(lenexFile(clubs)), 1);
    // The first relay gets 3, one above the 2 given later in event 101, and not the free 1. The
    // third is alone in event 102 and gets 1. The fourth swims in both events, where the highest
    // numbers are now 1 and 3, so it gets 4. The second club starts afresh at 1, even though its
    // relay has no entries.
    EXPECT_EQ(itemsOf(&import), (Items{{DSVKW_CLUB, "SV Nord;"},
                                       {DSVKW_NATION, "GER;"},
                                       {DSVKW_RELAY, "3;0;"},
                                       {DSVKW_STARTS, "1;2:03,00;"},
                                       {DSVKW_RELAY, "2;"},
                                       {DSVKW_STARTS, "1;2:01,00;"},
                                       {DSVKW_RELAY, "1;"},
                                       {DSVKW_STARTS, "2;2:02,00;"},
                                       {DSVKW_RELAY, "4;"},
                                       {DSVKW_STARTS, "2;2:04,00;"},
                                       {DSVKW_STARTS, "1;2:05,00;"},
                                       {DSVKW_CLUB, "TSV Sued;"},
                                       {DSVKW_NATION, "GER;"},
                                       {DSVKW_RELAY, "1;"}}));
    // Each relay line names its team, so that the list keeps its entries.
    EntryRelayLine line;
    for (const auto& [keyword, text] : itemsOf(&import))
        if (keyword == DSVKW_RELAY) {
            impParseRelayLine(text.c_str(), &line);
            EXPECT_NE(line.name[0], 0) << text;
        }
}

// The meet keeps a relay as the team "<number>." and reads its number back
// from 1 to 99: a file with a relay number beyond (a relay numbered
// 2147483647 beside one without number made the next number overflow) is
// refused with its reason, and so is a relay without number for which no
// number up to 99 is left.
TEST_F(LenexEntries, RelayNumbersTheMeetCannotKeepAreRefusedWithTheirReason)
{
    // A number of "-" leaves the attribute out altogether; any other text is written as it stands,
    // so "-2" reaches the reader as a negative number.
    const auto relay = [](const std::string& number, const char* event) {
        return "<RELAY" + (number == "-" ? std::string() : " number=\"" + number + "\"") +
               "><ENTRIES><ENTRY eventid=\"" + event +
               "\" entrytime=\"2:03.00\"/></ENTRIES></RELAY>";
    };
    // A reason of 0 makes the test compare the relay numbers; any other reason makes it compare
    // the message. Cases that are refused leave the list of numbers out, which leaves it empty.
    struct Case {
        const char* what;
        std::string relays;
        int reason;                       // 0: taken
        const char* number;               // the number the reason names
        std::vector<std::string> numbers; // the relay lines' numbers when taken
    };
    // The limit applies to numbers handed out as well: beside 99 in the same event the next would
    // be 100, so the file is refused, while in another event the same relay simply gets 1. " 007 "
    // is read as 7, and the relay without a number beside it becomes 8.
    const Case cases[] = {
        {"the largest int beside a relay without number",
         relay("2147483647", "101") + relay("-", "101"), IDS_LENEX_RELAY_NUMBER, "2147483647"},
        {"the largest int alone", relay("2147483647", "101"), IDS_LENEX_RELAY_NUMBER, "2147483647"},
        {"beyond any int, named by its first 20 characters",
         relay("123456789012345678901234567890", "101"), IDS_LENEX_RELAY_NUMBER,
         "12345678901234567890"},
        {"100", relay("100", "101"), IDS_LENEX_RELAY_NUMBER, "100"},
        {"0", relay("0", "101"), IDS_LENEX_RELAY_NUMBER, "0"},
        {"negative", relay("-2", "101"), IDS_LENEX_RELAY_NUMBER, "-2"},
        {"no number", relay("A", "101"), IDS_LENEX_RELAY_NUMBER, "A"},
        {"99 beside a relay without number", relay("99", "101") + relay("-", "101"),
         IDS_LENEX_RELAY_NO_NUMBER, ""},
        {"99 and a relay without number in another event",
         relay("99", "101") + relay("-", "102"),
         0,
         "",
         {"99", "1"}},
        {"blanks and leading zeros", relay(" 007 ", "101") + relay("-", "101"), 0, "", {"7", "8"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The boxes are counted per case, so those of the previous case have to go first.
        uiDoubleReset();
        // The call needs "this->", because the new variable of the same name already hides the
        // method within its own initialiser.
        const int read = this->read(
            lenexFile("<CLUB name=\"SV Nord\"><RELAYS>" + c.relays + "</RELAYS></CLUB>"));
        const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
        if (c.reason == 0) {
            EXPECT_EQ(read, 1);
            EXPECT_TRUE(boxes.empty());
            std::vector<std::string> numbers;
            EntryRelayLine line;
            for (const auto& [keyword, text] : itemsOf(&import))
                if (keyword == DSVKW_RELAY) {
                    impParseRelayLine(text.c_str(), &line);
                    // The team's name from the parsed line is compared as text, so "7" also shows
                    // that the blanks and zeros of " 007 " are gone.
                    numbers.push_back(line.name);
                }
            EXPECT_EQ(numbers, c.numbers);
            continue;
        }
        // A refusal leaves nothing behind: no items and no first text block, even where a valid
        // relay stands in the same file.
        EXPECT_EQ(read, 0);
        EXPECT_EQ(import.itemCount, 0);
        EXPECT_EQ(import.textBlocks[0], nullptr);
        ASSERT_EQ(boxes.size(), 1u);
        // The file and its reason: the club and the number as the file has it.
        char told[1024];
        // The two table texts are joined into one format that takes the file, the club and the
        // number in this order, so the placeholders in the texts must keep that order. A message
        // of 1024 characters or more would be cut here and no longer match.
        std::snprintf(told, sizeof told,
                      (std::string(resTableText(23591)) + resTableText(c.reason)).c_str(),
                      (folder / "meldung.lef").c_str(), "SV Nord", c.number);
        EXPECT_EQ(boxes[0].textId, 23591);
        EXPECT_EQ(boxes[0].text, told);
    }
}

TEST_F(LenexEntries, FilesWithoutEntriesAreRefusedAndTheImportStaysEmpty)
{
    // A last name alone is enough for an athlete, so this club is complete and the case without
    // events fails for its missing events only.
    const std::string athlete =
        "<CLUB name=\"SV A\"><ATHLETES><ATHLETE lastname=\"A\"/></ATHLETES></CLUB>";
    struct Case {
        const char* what;
        std::string bytes;
        bool told; // a file that is no Lenex at all is named with its fault
    };
    // The case without events spells out its whole document, because lenexFile puts two events
    // into every file. Cases with told set are no Lenex file and get a message; the others are
    // well-formed Lenex and are refused silently.
    const Case cases[] = {
        {"no Lenex", "FORMAT: Vereinsmeldeliste;7;\r\n", true},
        {"no clubs", lenexFile(""), false},
        {"a club without athletes or relays", lenexFile("<CLUB name=\"SV A\"/>"), false},
        {"only a nameless club",
         lenexFile("<CLUB><ATHLETES><ATHLETE lastname=\"A\"/></ATHLETES></CLUB>"), false},
        {"no events", "<LENEX><MEETS><MEET><CLUBS>" + athlete + "</CLUBS></MEET></MEETS></LENEX>",
         false},
        {"an empty file", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        uiDoubleReset();
        EXPECT_EQ(read(c.bytes), 0);
        EXPECT_EQ(import.itemCount, 0);
        EXPECT_EQ(import.items, nullptr);
        EXPECT_EQ(import.textBlocks[0], nullptr);
        const std::vector<UiCall> boxes = uiDoubleCalls("msgBoxFormat");
        EXPECT_EQ(boxes.size(), c.told ? 1u : 0u);
        if (c.told && !boxes.empty()) {
            EXPECT_EQ(boxes[0].textId, 23591);
            // The reason follows the colon after a blank.
            EXPECT_NE(boxes[0].text.find("bernommen: "), std::string::npos) << boxes[0].text;
        }
        // Message boxes are the only calls to the user interface allowed here, so a silent refusal
        // has to be completely silent.
        EXPECT_EQ(uiDoubleCalls().size(), boxes.size());
    }
}

// A file that needs more than the import holds is refused with a message
// and leaves the import empty.
TEST_F(LenexEntries, AFileTooBigForTheImportIsNamedAndNothingIsStored)
{
    // Each athlete gives a person line and a starts line, so with the club and its nation the file
    // would need 18002 items.
    std::string clubs = "<CLUB name=\"SV Gross\"><ATHLETES>";
    for (int i = 0; i < 9000; ++i)
        clubs += "<ATHLETE lastname=\"Schwimmer" + std::to_string(i) +
                 "\" firstname=\"Vorname\" gender=\"F\" birthdate=\"2010-01-01\"><ENTRIES>"
                 "<ENTRY eventid=\"101\" entrytime=\"00:01:10.00\"/></ENTRIES></ATHLETE>";
    clubs += "</ATHLETES></CLUB>";
    // The part that would still have fitted is not kept either: a full import counts as a refusal,
    // with no items left.
    EXPECT_EQ(read(lenexFile(clubs)), 0);
    EXPECT_EQ(import.itemCount, 0);
    EXPECT_EQ(import.textBlocks[0], nullptr);
    const std::vector<UiCall> shown = uiDoubleCalls("msgBoxFormat");
    ASSERT_EQ(shown.size(), 1u);
    // This refusal has its own text and not the one for files that are no Lenex, since the file
    // itself is well formed.
    EXPECT_EQ(shown[0].textId, IDS_ENTRY_IMPORT_FULL);
    EXPECT_NE(shown[0].text.find("meldung.lef"), std::string::npos);
}

// UTF-8, ISO-8859-1 and windows-1252 files, plain or zipped, give the same
// code page 1252 texts.
TEST_F(LenexEntries, EveryEncodingGivesTheSameTexts)
{
    // Takes the umlaut and the euro sign as ready bytes or references, so that one document can be
    // written in each encoding.
    const auto clubs = [](const std::string& umlaut, const std::string& euro) {
        return "<CLUB name=\"SV M" + umlaut + "hle " + euro + "\"><ATHLETES>" +
               "<ATHLETE lastname=\"J" + umlaut + "rgens\" firstname=\"" + euro +
               "va\" gender=\"F\"/></ATHLETES></CLUB>";
    };
    // In code page 1252 the byte FC is the letter ü and 80 is the euro sign. GER is the default
    // nation, as the club names none.
    const Items expected = {{DSVKW_CLUB, "SV M\xFChle \x80;"},
                            {DSVKW_NATION, "GER;"},
                            {DSVKW_PERSON, "J\xFCrgens, \x80va;;W;;;;;;;;;"}};
    const std::string utf8 = lenexFile(clubs("\xC3\xBC", "\xE2\x82\xAC"));
    // The byte 80 gives the euro sign even in the file that declares ISO-8859-1, so the reader
    // takes such a file as windows-1252. The references &#252; and &#x20AC; name the same two
    // characters by their Unicode numbers, 252 being FC.
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"utf8.lef", utf8},
             {"latin1.lef", lenexFile(clubs("\xFC", "\x80"), "ISO-8859-1")},
             {"cp1252.lef", lenexFile(clubs("\xFC", "\x80"), "windows-1252")},
             {"references.lef", lenexFile(clubs("&#252;", "&#x20AC;"), "ISO-8859-1")}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(read(bytes, name.c_str()), 1);
        EXPECT_EQ(itemsOf(&import), expected);
    }
    // The same file zipped.
    folder.write("zipped.lef", utf8);
    // The source comes first and the target second. The archive is made from the UTF-8 file, so
    // reading it must give the very same items.
    ASSERT_EQ(lenexZipLef((folder / "zipped.lef").c_str(), (folder / "zipped.lxf").c_str()), 1);
    impClearEntryImport(&import);
    ASSERT_EQ(lenexReadEntries((folder / "zipped.lxf").c_str(), &import), 1);
    EXPECT_EQ(itemsOf(&import), expected);
}

// One name gives one spelling whether the file writes its letters in
// UTF-8, composed or as a base letter and its mark, or as character
// references, in a UTF-8 or a single-byte file, with or without invisible
// marks: the references are decoded before the text is made 1252, so a
// letter sees its neighbours ("ЖУК" "ZHUK", not "ZhUK").
TEST_F(LenexEntries, OneNameGivesOneSpellingInEveryEncoding)
{
    const auto clubs = [](const std::string& club, const std::string& last,
                          const std::string& first) {
        return "<CLUB name=\"" + club + "\"><ATHLETES><ATHLETE lastname=\"" + last +
               "\" firstname=\"" + first + "\" gender=\"F\"/></ATHLETES></CLUB>";
    };
    // Letters with a 1252 form keep it, such as the í as ED; the others are replaced by plain
    // letters, so Ł becomes L, ř becomes r, and the Cyrillic and Greek names are transliterated.
    const Items expected = {{DSVKW_CLUB, "Plywacy Lask;"},
                            {DSVKW_NATION, "GER;"},
                            {DSVKW_PERSON, "ZHUK, Jir\xED Koutsou;;W;;;;;;;;;"}};
    // The references are plain ASCII, so the same bytes are valid under both encodings they are
    // tested with.
    const std::string references =
        clubs("P&#322;ywacy &#x141;ask", "&#1046;&#1059;&#1050;",
              "Ji&#345;&#237; &#922;&#959;&#965;&#964;&#963;&#959;&#973;");
    // The literals are broken before "ask" because a hex escape takes in every hex digit that
    // follows, and the a would become part of it. In the decomposed file r, i and the Greek
    // upsilon are followed by combining marks (CC 8C and CC 81), and E2 80 8F before the Ł is an
    // invisible right-to-left mark that must disappear.
    for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
             {"composed.lef", lenexFile(clubs("P\xC5\x82ywacy \xC5\x81"
                                              "ask",
                                              "\xD0\x96\xD0\xA3\xD0\x9A",
                                              "Ji\xC5\x99\xC3\xAD \xCE\x9A\xCE\xBF\xCF\x85\xCF\x84"
                                              "\xCF\x83\xCE\xBF\xCF\x8D"))},
             {"decomposed.lef",
              lenexFile(clubs("P\xC5\x82ywacy \xE2\x80\x8F\xC5\x81"
                              "ask",
                              "\xD0\x96\xD0\xA3\xD0\x9A",
                              "Jir\xCC\x8Ci\xCC\x81 \xCE\x9A\xCE\xBF\xCF\x85\xCF\x84\xCF\x83\xCE"
                              "\xBF\xCF\x85\xCC\x81"))},
             {"references.lef", lenexFile(references)},
             {"references1252.lef", lenexFile(references, "windows-1252")}}) {
        SCOPED_TRACE(name);
        ASSERT_EQ(read(bytes, name.c_str()), 1);
        EXPECT_EQ(itemsOf(&import), expected);
    }
}

// Where the file gives the nation, a Cyrillic name is spelt as that
// nation's federation writes it: the athlete's nation, else its club's
// ("Олег" "Oleh" for Ukraine, "Oleg" for Russia and Bulgaria), also when
// the file writes the letters as references.
TEST_F(LenexEntries, NamesFollowTheirNationsSpelling)
{
    const std::string oleg = "\xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3";
    // The club's name has the same letter г as the athlete's, so each case shows separately which
    // nation the club and the athlete were spelt by.
    const std::string volga = "\xD0\x92\xD0\xBE\xD0\xBB\xD0\xB3\xD0\xB0";
    const std::string olegReferences = "&#1054;&#1083;&#1077;&#1075;";
    struct Case {
        const char* clubNation;
        const char* nation;
        std::string letters; // of the athlete's names
        const char* encoding;
        const char* club;
        const char* person;
    };
    // The second and third cases cross the nations: a Ukrainian athlete in a German club gives
    // "Volga" with "Oleh", and the reverse gives "Volha" with "Oleg". An athlete without a nation
    // is spelt by the club's, but the nation field of the person line stays empty. The nation also
    // works in small letters, and without any nation the spelling is "Oleg".
    const Case cases[] = {
        {"UKR", "", oleg, "UTF-8", "Volha;", "Oleh, Oleh;;W;;;;;;;;;"},
        {"GER", "UKR", oleg, "UTF-8", "Volga;", "Oleh, Oleh;;W;;;;UKR;;;;;"},
        {"UKR", "GER", oleg, "UTF-8", "Volha;", "Oleg, Oleg;;W;;;;GER;;;;;"},
        {"", "", oleg, "UTF-8", "Volga;", "Oleg, Oleg;;W;;;;;;;;;"},
        {"BUL", "", oleg, "UTF-8", "Volga;", "Oleg, Oleg;;W;;;;;;;;;"},
        {"ukr", "", olegReferences, "windows-1252", "Volha;", "Oleh, Oleh;;W;;;;;;;;;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.clubNation) + "/" + c.nation + " " + c.encoding);
        // The windows-1252 file needs references, since that code page has no Cyrillic letters.
        // Comparing with a std::string compares the characters and not the pointers.
        const std::string club =
            c.encoding == std::string("UTF-8") ? volga : "&#1042;&#1086;&#1083;&#1075;&#1072;";
        ASSERT_EQ(read(lenexFile("<CLUB name=\"" + club + "\" nation=\"" + c.clubNation +
                                     "\"><ATHLETES><ATHLETE lastname=\"" + c.letters +
                                     "\" firstname=\"" + c.letters + "\" nation=\"" + c.nation +
                                     "\" gender=\"F\"/></ATHLETES></CLUB>",
                                 c.encoding)),
                  1);
        const Items items = itemsOf(&import);
        // The line between club and person is the nation, which is not compared here.
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0], (std::pair<int, std::string>{DSVKW_CLUB, c.club}));
        EXPECT_EQ(items[2], (std::pair<int, std::string>{DSVKW_PERSON, c.person}));
    }
}

TEST_F(LenexEntries, TheLenexImportButtonAsksForTheFile)
{
    // The file is named .lxf but holds plain XML, so the import must not rely on the ending to
    // decide whether to unzip.
    folder.write("m.lxf", lenexFile("<CLUB name=\"SV A\"><ATHLETES><ATHLETE lastname=\"A\"/>"
                                    "</ATHLETES></CLUB>"));
    const std::string path = folder / "m.lxf";
    char chosen[260];
    fileDialogDoubleAnswer(FileDialogOp::Open, path.c_str());
    EXPECT_EQ(impReadLenexFile(nullptr, &import, chosen, sizeof chosen), 1);
    EXPECT_EQ(chosen, path);
    // The three items are the club, its default nation and the athlete.
    EXPECT_EQ(import.itemCount, 3);
    // An answer without a file gives 0 and also empties the import, so the three items read before
    // do not survive.
    fileDialogDoubleAnswer(FileDialogOp::Open, nullptr);
    EXPECT_EQ(impReadLenexFile(nullptr, &import, chosen, sizeof chosen), 0);
    EXPECT_EQ(import.itemCount, 0);
}

// ---- The real Lenex files -----------------------------------------------

struct Counts {
    // The fields are long to match the "%ld" with which xmllint's counts are read.
    long clubs = 0, athletes = 0, relays = 0, entries = 0;
    bool operator==(const Counts&) const = default;
};
// GoogleTest finds this operator through the type's namespace and prints the four counts when a
// comparison fails, where it would otherwise show raw bytes.
std::ostream& operator<<(std::ostream& o, const Counts& c)
{
    return o << c.clubs << " clubs, " << c.athletes << " athletes, " << c.relays << " relays, "
             << c.entries << " entries";
}

// Lines are counted by keyword, but entries by the starts parsed from each line, because one line
// may hold more than one. The walk leaves the import's cursor at 0.
Counts countItems(EntryImport* import)
{
    Counts c;
    for (const auto& [keyword, text] : itemsOf(import)) {
        c.clubs += keyword == DSVKW_CLUB;
        c.athletes += keyword == DSVKW_PERSON;
        c.relays += keyword == DSVKW_RELAY;
        if (keyword == DSVKW_STARTS)
            c.entries += static_cast<long>(impParseStarts(text.c_str()).size());
    }
    return c;
}

// What xmllint counted in the files that hold ENTRY elements: the named
// clubs of the first meet, their athletes and relay teams, and the entries
// below those.
struct RealFile {
    const char* name;
    Counts counts;
};
// The names must match the files exactly. The last two are the same data plain and zipped, so
// their counts have to agree.
const RealFile kEntryFiles[] = {
    {"js-lenex_Meldeliste STG.lxf", {1, 7, 0, 21}},
    {"js-lenex_STKP_BirsPlausch_Meldungen.lxf", {1, 18, 2, 72}},
    {"lenex-java_example-entries.lef", {44, 136, 7, 537}},
    {"lenex-java_example-entries.lxf", {44, 136, 7, 537}},
};

#if defined(TV_XMLLINT) && !defined(_WIN32)
// Returns the number xmllint prints for the expression, or -1 if the pipe does not open or no
// number comes out; error output is dropped, so -1 is the only sign of trouble. The expression is
// put between single quotes for the shell and must therefore contain none itself.
long xmllint(const std::string& path, bool zipped, const std::string& xpath)
{
    const std::string host = hostPath(path.c_str());
    const std::string command = (zipped ? "unzip -p '" : "cat '") + host + "' | " + TV_XMLLINT +
                                " --xpath '" + xpath + "' - 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return -1;
    long count = -1;
    if (std::fscanf(pipe, "%ld", &count) != 1)
        count = -1;
    pclose(pipe);
    return count;
}
#endif

TEST_F(LenexEntries, EveryRealFileWithEntriesGivesTheCountsItHolds)
{
    std::vector<std::string> names = hostListFiles(kLenexDir.c_str());
    if (names.empty())
        GTEST_SKIP() << "no real Lenex files in " << kLenexDir;
    std::sort(names.begin(), names.end());
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::string path = kLenexDir + "/" + name;
        // Stays null for a file that is not in the table, which means a file expected to hold no
        // entries.
        const RealFile* known = nullptr;
        for (const RealFile& f : kEntryFiles)
            if (name == f.name)
                known = &f;
#if defined(TV_XMLLINT) && !defined(_WIN32)
        // The table above is what xmllint counts.
        const bool zipped = name.size() > 4 && name.compare(name.size() - 4, 4, ".lxf") == 0;
        // Selects what the reader takes: the first meet only, and clubs whose name is more than
        // blanks. The inner quotes are double because the shell command uses single ones.
        const std::string club = "/LENEX/MEETS/MEET[1]/CLUBS/CLUB[normalize-space(@name)!=\"\"]";
        const Counts counted = {xmllint(path, zipped, "count(" + club + ")"),
                                xmllint(path, zipped, "count(" + club + "/ATHLETES/ATHLETE)"),
                                xmllint(path, zipped, "count(" + club + "/RELAYS/RELAY)"),
                                xmllint(path, zipped,
                                        "count(" + club + "/ATHLETES/ATHLETE/ENTRIES/ENTRY | " +
                                            club + "/RELAYS/RELAY/ENTRIES/ENTRY)")};
        // Keeps the table complete: a new data file with ENTRY elements fails here until it gets
        // its row, and so does a row whose file has none.
        EXPECT_EQ(xmllint(path, zipped, "count(//ENTRY)") > 0, known != nullptr);
        if (known != nullptr) {
            EXPECT_EQ(counted, known->counts);
        }
#endif
        // All files share one import, so the items of the previous file must go before the next is
        // read and counted.
        impClearEntryImport(&import);
        const int read = lenexReadEntries(path.c_str(), &import);
        const Counts got = countItems(&import);
        std::printf("%-56s %d: %ld clubs, %ld athletes, %ld relays, %ld entries\n", name.c_str(),
                    read, got.clubs, got.athletes, got.relays, got.entries);
        // Files outside the table only have their result printed, not checked. For the others the
        // comparison also runs in builds without xmllint.
        if (known != nullptr) {
            EXPECT_EQ(read, 1);
            EXPECT_EQ(got, known->counts);
        }
        // Every relay has its team number, also where the file gives none.
        for (const auto& [keyword, text] : itemsOf(&import))
            EXPECT_TRUE(keyword != DSVKW_RELAY || text[0] != ';') << text;
    }
    // This covers the files without entries too: whatever the reader returns for them, it must not
    // show a message.
    EXPECT_TRUE(uiDoubleCalls().empty());
}

} // namespace
