// The DSV 6/7 definition table as data (each list kind's elements in order,
// their required marks, the entry counts, the lookups) and the exact
// conversions between code page 1252 and UTF-8.
#include "exchange/dsv/dsvdef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> elementsOf(int32_t kind, bool requiredOnly)
{
    std::vector<std::string> tags;
    const DsvKindTable& table = DsvDefinitionTable[kind];
    for (int32_t i = 0; i < table.count; ++i)
        if (table.entries[i].type >= 100 && (!requiredOnly || table.entries[i].required == 1))
            tags.push_back(table.entries[i].name);
    return tags;
}

using Tags = std::vector<std::string>;

TEST(DsvDefinition, EachKindHoldsItsElementsInOrderWithTheirRequiredMarks)
{
    EXPECT_EQ(DsvDefinitionTable[1].count, 98);
    EXPECT_EQ(DsvDefinitionTable[2].count, 93);
    EXPECT_EQ(DsvDefinitionTable[3].count, 137);
    EXPECT_EQ(DsvDefinitionTable[4].count, 134);

    EXPECT_EQ(elementsOf(1, false),
              (Tags{"FORMAT", "ERZEUGER", "VERANSTALTUNG", "VERANSTALTUNGSORT",
                    "AUSSCHREIBUNGIMNETZ", "VERANSTALTER", "AUSRICHTER", "MELDEADRESSE",
                    "MELDESCHLUSS", "BANKVERBINDUNG", "BESONDERES", "NACHWEIS", "ABSCHNITT",
                    "WETTKAMPF", "WERTUNG", "PFLICHTZEIT", "MELDEGELD", "DATEIENDE"}));
    EXPECT_EQ(elementsOf(2, false),
              (Tags{"FORMAT", "ERZEUGER", "VERANSTALTUNG", "ABSCHNITT", "WETTKAMPF", "VEREIN",
                    "ANSPRECHPARTNER", "KARIMELDUNG", "KARIABSCHNITT", "TRAINER", "PNMELDUNG",
                    "HANDICAP", "STARTPN", "STMELDUNG", "STARTST", "STAFFELPERSON", "DATEIENDE"}));
    EXPECT_EQ(
        elementsOf(3, false),
        (Tags{"FORMAT",        "ERZEUGER",         "VERANSTALTUNG",  "VERANSTALTER", "AUSRICHTER",
              "ABSCHNITT",     "KAMPFGERICHT",     "WETTKAMPF",      "WERTUNG",      "VEREIN",
              "PERSON",        "PERSONENERGEBNIS", "PNZWISCHENZEIT", "PNREAKTION",   "STAFFEL",
              "STAFFELPERSON", "STAFFELERGEBNIS",  "STZWISCHENZEIT", "STABLOESE",    "DATEIENDE"}));
    EXPECT_EQ(elementsOf(4, false),
              (Tags{"FORMAT", "ERZEUGER", "VERANSTALTUNG", "VERANSTALTER", "AUSRICHTER",
                    "ABSCHNITT", "KAMPFGERICHT", "WETTKAMPF", "WERTUNG", "VEREIN", "PNERGEBNIS",
                    "PNZWISCHENZEIT", "PNREAKTION", "STAFFELPERSON", "STERGEBNIS", "STZWISCHENZEIT",
                    "STABLOESE", "DATEIENDE"}));

    // The lines every list of the kind holds.
    EXPECT_EQ(elementsOf(1, true),
              (Tags{"FORMAT", "ERZEUGER", "VERANSTALTUNG", "VERANSTALTUNGSORT",
                    "AUSSCHREIBUNGIMNETZ", "VERANSTALTER", "AUSRICHTER", "MELDEADRESSE",
                    "MELDESCHLUSS", "ABSCHNITT", "WETTKAMPF", "MELDEGELD", "DATEIENDE"}));
    EXPECT_EQ(elementsOf(2, true), (Tags{"FORMAT", "ERZEUGER", "VERANSTALTUNG", "ABSCHNITT",
                                         "WETTKAMPF", "VEREIN", "ANSPRECHPARTNER", "DATEIENDE"}));
    const Tags results{"FORMAT",    "ERZEUGER",  "VERANSTALTUNG", "VERANSTALTER", "AUSRICHTER",
                       "ABSCHNITT", "WETTKAMPF", "VEREIN",        "DATEIENDE"};
    EXPECT_EQ(elementsOf(3, true), results);
    EXPECT_EQ(elementsOf(4, true), results);

    // Every entry has a name and an XML name; every kind names itself in its
    // FORMAT line.
    for (int32_t kind = 1; kind <= 4; ++kind) {
        for (int32_t i = 0; i < DsvDefinitionTable[kind].count; ++i) {
            ASSERT_NE(dsv7DefXmlName(kind, i), nullptr);
            EXPECT_NE(dsv7DefXmlName(kind, i)[0], 0) << kind << " " << i;
            const int32_t type = dsv7DefType(kind, i);
            EXPECT_TRUE(type >= 101 ? type <= 136 : type >= 10 && type <= 18) << kind << " " << i;
        }
        EXPECT_STREQ(dsv7DefAllowedValues(kind, 1), dsv7ListName(kind));
    }
}

TEST(DsvDefinition, Lookups)
{
    struct Case {
        int32_t kind;
        const char* tag;
        int32_t entry; // -1: not found
        int32_t values;
    };
    const Case cases[] = {
        {2, "PNMELDUNG", 53, 10}, {2, "PNMELDUNG:", 53, 10}, {2, "pnmeldung", -1, 0},
        {2, "Name", -1, 0}, // a value's name is no tag
        {3, "PNMELDUNG", -1, 0},  {3, "PERSON:", 60, 9},     {4, "PNERGEBNIS", 60, 19},
        {1, "FORMAT", 0, 2},      {2, "FORMAT", 0, 2},       {3, "FORMAT", 0, 2},
        {4, "FORMAT", 0, 2},      {1, "DATEIENDE", 97, 0},   {4, "DATEIENDE", 133, 0},
        {2, "", -1, 0},           {2, ":", -1, 0},           {2, nullptr, -1, 0},
        {0, "FORMAT", -1, 0},     {5, "FORMAT", -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag != nullptr ? c.tag : "(null)");
        EXPECT_EQ(dsv7DefFindTag(c.kind, c.tag), c.entry) << c.kind;
        EXPECT_EQ(dsv7DefAttributeCount(c.kind, c.entry), c.values) << c.kind;
    }
    EXPECT_STREQ(dsv7DefName(2, 54), "Name");
    EXPECT_STREQ(dsv7DefXmlName(2, 53), "ATHLETE");
    EXPECT_EQ(dsv7DefType(2, 56), DSV_VT_ID);
    EXPECT_EQ(dsv7DefRequired(2, 58), 1);
    EXPECT_EQ(dsv7DefRequired(2, 59), 0);
    EXPECT_STREQ(dsv7DefAllowedValues(2, 57), "M;W;D");
    EXPECT_EQ(dsv7DefAllowedValues(2, 54), nullptr);
    // Out of range.
    EXPECT_EQ(dsv7DefType(2, 93), 0);
    EXPECT_EQ(dsv7DefName(2, -1), nullptr);
    EXPECT_EQ(dsv7DefXmlName(0, 0), nullptr);
    EXPECT_EQ(dsv7DefRequired(5, 0), 0);
}

TEST(DsvConversion, EveryByteOf1252RoundTripsThroughItsOwnCharacter)
{
    // The characters that 1252 puts where Latin-1 has control codes.
    struct Case {
        unsigned char byte;
        const char* utf8;
    };
    const Case cases[] = {
        {0x80, "\xE2\x82\xAC"}, // euro sign
        {0x84, "\xE2\x80\x9E"}, // low double quote
        {0x93, "\xE2\x80\x9C"}, // left double quote
        {0x96, "\xE2\x80\x93"}, // en dash
        {0x8A, "\xC5\xA0"},     // S with caron
        {0x9F, "\xC5\xB8"},     // Y with diaeresis
        {0xE4, "\xC3\xA4"},     // a umlaut
        {0xDF, "\xC3\x9F"},     // sharp s
        {0x81, "\xC2\x81"},     // undefined in 1252: keeps its code point
        {'A', "A"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dsvLatin1ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8)
            << static_cast<int>(c.byte);

    std::string all;
    for (int b = 1; b < 256; ++b)
        all += static_cast<char>(b);
    const std::string utf8 = dsvLatin1ToUtf8(all);
    EXPECT_TRUE(dsvIsUtf8(utf8));
    // Back, every character of 1252 is itself; the code points of the five
    // undefined bytes are none ('?'), and the soft hyphen, which has no form
    // on paper, is dropped from a name.
    std::string back;
    for (const char c : all) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            back += '?';
        else if (b != 0xAD)
            back += c;
    }
    int32_t replaced = 0;
    EXPECT_EQ(dsvUtf8ToLatin1(utf8, &replaced), back);
    EXPECT_EQ(replaced, 5);
    EXPECT_EQ(dsvLatin1ToUtf8(""), "");
}

// Letters that 1252 lacks become their nearest Latin letters, other
// characters '?'; both are counted.
TEST(DsvConversion, WhatTheCodePageCannotHoldIsReplacedAndCounted)
{
    struct Case {
        const char* utf8;
        const char* latin1;
        int32_t replaced;
    };
    const Case cases[] = {
        {"M\xC3\xBCller \xE2\x80\x93 \xE2\x82\xAC 5", "M\xFCller \x96 \x80 5", 0},
        {"What?", "What?", 0}, // a real question mark is no replacement
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "L\xF3"
         "dz",
         2},                                   // Polish letters outside 1252
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??", 2}, // two CJK characters
        {"a\xF0\x9F\x8F\x8A"
         "b",
         "a?b", 1},                 // a four-byte character
        {"\x80x", "?x", 1},         // a stray continuation byte
        {"\xC3", "?", 1},           // cut at the end
        {"\xE2\x82x", "??x", 2},    // cut in the middle
        {"\xC0\x80", "??", 2},      // overlong
        {"\xED\xA0\x80", "???", 3}, // a surrogate
        {"\xE4"
         "b",
         "?b", 1}, // a 1252 byte in UTF-8 text
    };
    for (const Case& c : cases) {
        int32_t replaced = 0;
        EXPECT_EQ(dsvUtf8ToLatin1(c.utf8, &replaced), c.latin1) << c.utf8;
        EXPECT_EQ(replaced, c.replaced) << c.utf8;
    }
    EXPECT_FALSE(dsvIsUtf8("\xE4"
                           "b"));
    EXPECT_TRUE(dsvIsUtf8("\xE6\x97\xA5"));
}

} // namespace
