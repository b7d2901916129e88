// The entry-import record and the value layouts of its lines: every keyword
// of the table read from one line as the consumers read it, values without
// a closing ";" not read, names split both ways, texts packed into blocks
// that each hold whole texts, and an import that stops at ten full blocks.
#include "base/mem/movable.h"
#include "exchange/entries/entryimport.h"
#include "exchange/entries/entrylines.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Gives each test an empty import record and clears it afterwards, even when an ASSERT ends the
// test early.
class EntryImportRecord : public ::testing::Test {
  protected:
    void TearDown() override { impClearEntryImport(&import); }

    // Returns the text of one item, or "(none)" if there is none. It moves the import's cursor to
    // that item and leaves it there, which later checks of the current item have to allow for.
    std::string itemText(int32_t item)
    {
        import.cursor = item;
        int length = 0;
        const char* text = impLockItemText(&import, &length);
        // The copy is made while the text is locked, since the pointer may not be used after the
        // unlock.
        std::string copy = text ? std::string(text, static_cast<size_t>(length)) : "(none)";
        if (text)
            impUnlockItemText(&import);
        // The item table must be unlocked again on both ways out, with a text and without one.
        EXPECT_EQ(memLockCount(import.items), 0);
        return copy;
    }

    EntryImport import{};
};

TEST(EntryKeywordTable, HoldsTheTwelveKeywordsWithValuesAndLevels)
{
    struct Row {
        const char* keyword;
        int values;
        int level;
    };
    // The row order is part of the check. If the count grew, the added rows here would have null
    // keywords and fail; if it shrank, the list would no longer compile. STARTS has a negative
    // count, -2, and its values are read as pairs of event and time.
    const Row expected[kDsvKeywordCount] = {
        {"FORMAT", 1, 0},    {"VEREINSMELDELISTE", 0, 0}, {"VEREIN", 7, 0},     {"PNMELDUNG", 5, 0},
        {"STMELDUNG", 2, 0}, {"STARTS", -2, 0},           {"VNKENNZAHL", 1, 2}, {"LSV", 1, 2},
        {"NATION", 1, 2},    {"ANSPRECHPARTNER", 8, 2},   {"AK", 1, 4},         {"JG", 1, 4}};
    for (int row = 0; row < kDsvKeywordCount; ++row) {
        SCOPED_TRACE(row);
        EXPECT_STREQ(DsvKeywordTable[row].keyword, expected[row].keyword);
        EXPECT_EQ(DsvKeywordTable[row].values, expected[row].values);
        EXPECT_EQ(DsvKeywordTable[row].level, expected[row].level);
    }
}

// Feeds each line parser text directly, without a file or an import record. For birth years,
// impBirthYear adds 1900 to numbers from 1 to 999, so 999 gives 2899, while 1000 stays and text
// without leading digits gives 0.
TEST(EntryLines, EveryKeywordsValuesReadFromOneLine)
{
    // PNMELDUNG with every field, nations and classes at their limits.
    EntryPersonLine p;
    // Blanks around the values are dropped and the gender becomes a capital. A value too long for
    // its field is left empty but keeps its place, so AUT stays the third nation and "exc" is
    // still found after the overlong class.
    impParsePersonLine("Meier-Lang, Anna Lena; 123456; w; 2010-05-04; x; y; GER; NATIONXX; AUT; "
                       "11; 22; AB; SB4; SM12345678; exc;",
                       &p);
    EXPECT_STREQ(p.surname, "Meier-Lang");
    EXPECT_STREQ(p.firstNames, "Anna Lena");
    EXPECT_EQ(p.registrationId, 123456);
    EXPECT_EQ(p.gender, 'W');
    EXPECT_EQ(p.birthYear, 2010);
    EXPECT_STREQ(p.nations[0], "GER");
    EXPECT_STREQ(p.nations[1], ""); // eight characters: too long
    EXPECT_STREQ(p.nations[2], "AUT");
    EXPECT_EQ(p.dbsId, 11);
    EXPECT_EQ(p.ipcId, 22);
    EXPECT_STREQ(p.sportClasses[0], "AB");
    EXPECT_STREQ(p.sportClasses[1], "SB4");
    EXPECT_STREQ(p.sportClasses[2], "");
    EXPECT_STREQ(p.exceptions, "exc");

    // Names without a comma: the last blank separates.
    struct Name {
        const char* text;
        const char* surname;
        const char* first;
    };
    // The same record serves all three texts. "Meier;" must therefore clear the first names "Anna
    // Lena" left by the line before.
    for (const Name& n : {Name{"Anna Lena Meier;", "Meier", "Anna Lena"},
                          Name{"Meier;", "Meier", ""}, Name{"Meier,Anna;", "Meier", "Anna"}}) {
        impParsePersonLine(n.text, &p);
        EXPECT_STREQ(p.surname, n.surname) << n.text;
        EXPECT_STREQ(p.firstNames, n.first) << n.text;
    }
    // Birth years: 08 is 1908; digits up to the first other character.
    for (const auto& [text, year] :
         std::initializer_list<std::pair<const char*, int>>{{"08", 1908},
                                                            {"1999", 1999},
                                                            {"2008-04-01", 2008},
                                                            {"", 0},
                                                            {"x", 0},
                                                            {"999", 2899},
                                                            {"1000", 1000}})
        EXPECT_EQ(impBirthYear(text), year) << text;

    EntryRelayLine r;
    impParseRelayLine("1; 120;", &r);
    EXPECT_STREQ(r.name, "1");
    EXPECT_EQ(r.ageValue, 120);
    // The record still holds 120 from the line above, so a missing age has to be written as 0, not
    // skipped.
    impParseRelayLine("Team;", &r);
    EXPECT_EQ(r.ageValue, 0);

    EntryClubLine c{};
    impParseClubLine("SV Nord; Max Muster; Weg 1; 12345; Nordstadt; -; 0123;", 5, &c);
    EXPECT_STREQ(c.name, "SV Nord");
    EXPECT_STREQ(c.contact, "Max Muster");
    EXPECT_STREQ(c.street, "Weg 1");
    EXPECT_STREQ(c.postcode, "12345");
    EXPECT_STREQ(c.town, "Nordstadt");
    EXPECT_STREQ(c.phone, "0123");
    EntryClubLine c4{};
    impParseClubLine("SV Nord; Max Muster;", 4, &c4); // format 4: the name only
    EXPECT_STREQ(c4.contact, "");
    // The contact line goes into the record the club line filled: it replaces contact, address and
    // phone but must leave the club's name alone.
    impParseContactLine("Eva; Gasse 2; 54321; Sued; D; 01; 02; eva@x.de;", &c);
    EXPECT_STREQ(c.name, "SV Nord");
    EXPECT_STREQ(c.contact, "Eva");
    EXPECT_STREQ(c.town, "Sued");
    EXPECT_STREQ(c.phone, "01");
    EXPECT_STREQ(c.fax, "02");
    EXPECT_STREQ(c.email, "eva@x.de");

    // Five values make two pairs. Event numbers stay text, so that "12A" keeps its letter.
    const std::vector<EntryStart> s = impParseStarts("1; 1:05,30; 12A; 2:31,00; 7;");
    ASSERT_EQ(s.size(), 2u); // the unpaired 7 is not read
    EXPECT_EQ(s[1].event, "12A");
    EXPECT_EQ(s[1].time, "2:31,00");

    EXPECT_EQ(impItemNumber("1234;", 0), 1234); // VNKENNZAHL, LSV, AK, JG
    EXPECT_EQ(impItemNumber("1234", 0), 0);     // no ";": no value
    char value[8];
    EXPECT_EQ(impItemValue(" GER ;", 0, value, sizeof value), 1);
    EXPECT_STREQ(value, "GER");
    // Each value is closed by ";", the empty one too, so that positions hold and the last value
    // can be read back. A comma inside a value stays.
    EXPECT_EQ(impJoinValues({"Meier, Anna", "", "W"}), "Meier, Anna;;W;");
}

TEST_F(EntryImportRecord, PacksTextsIntoBlocksThatHoldThemWhole)
{
    EXPECT_EQ(impCurrentItemKeyword(&import), kEntryNoKeyword);
    // The size is chosen so that one such text fits into a block of 32752 bytes but two do not.
    const std::string big(20000, 'x');
    ASSERT_EQ(impAppendItem(&import, DSVKW_CLUB, 0, "SV Nord;", 8), 1);
    ASSERT_EQ(impAppendItem(&import, DSVKW_PERSON, 0, big.data(), static_cast<int>(big.size())), 1);
    ASSERT_EQ(impAppendItem(&import, DSVKW_STARTS, 0, big.data(), static_cast<int>(big.size())), 1);
    ASSERT_EQ(impAppendItem(&import, DSVKW_NATION, 2, "GER;", 4), 1);
    EXPECT_EQ(impAppendItem(&import, 12, 0, "x;", 2), 0); // no such keyword
    ASSERT_EQ(import.itemCount, 4);
    const auto* items = static_cast<const EntryImportItem*>(memLock(import.items));
    EXPECT_EQ(items[1].block, 0);
    // The first text has 8 characters and takes one more byte, so the next begins at 9.
    EXPECT_EQ(items[1].offset, 9u);
    EXPECT_EQ(items[2].block, 1); // would reach past 32752 in block 0
    EXPECT_EQ(items[2].offset, 0u);
    // Block 0 still has room for this short text, but new texts go only into the latest block.
    EXPECT_EQ(items[3].block, 1);
    EXPECT_EQ(items[3].level, 2);
    // The table has to be unlocked before itemText is called, which expects a lock count of 0.
    memUnlock(import.items);
    EXPECT_EQ(itemText(0), "SV Nord;");
    EXPECT_EQ(itemText(2), big);
    EXPECT_EQ(itemText(3), "GER;");
    // Four items were stored, so index 4 is just past the last; the refused keyword 12 has left no
    // item.
    EXPECT_EQ(itemText(4), "(none)");
    import.cursor = 3;
    // The cursor is set anew because itemText(4) left it past the end.
    EXPECT_EQ(impCurrentItemKeyword(&import), DSVKW_NATION);

    // Ten blocks at most: reading stops when the tenth is full.
    impClearEntryImport(&import);
    // Two of these texts need over 40000 bytes, so each takes a block of its own and the eleventh
    // is refused. The loop relies on that refusal to end.
    int stored = 0;
    while (impAppendItem(&import, DSVKW_PERSON, 0, big.data(), static_cast<int>(big.size())) == 1)
        ++stored;
    EXPECT_EQ(stored, 10);
    // The refused text must not be counted as an item.
    EXPECT_EQ(import.itemCount, 10);

    // Clearing has to work on a full import as well, and brings back the state of a new record: no
    // items, no table and no last keyword.
    impClearEntryImport(&import);
    EXPECT_EQ(import.itemCount, 0);
    EXPECT_EQ(import.items, nullptr);
    EXPECT_EQ(import.lastKeyword, kEntryNoKeyword);
}

} // namespace
