// Letters that code page 1252 lacks become their nearest Latin letters, so
// that names of other scripts stay apart: Latin letters lose their other
// marks, Cyrillic and Greek are transliterated with the case of their
// word; what has no such form, and malformed bytes, stay '?'.
#include "base/text/nearlatin.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(NearLatin, LettersTheCodePageLacksBecomeLatinLetters)
{
    struct Case {
        const char* utf8;
        const char* ansi;
        int32_t unheld;
    };
    const Case cases[] = {
        // Held by 1252: unchanged, a real '?' too.
        {"M\xC3\xBCller \xC5\xA0uster \xE2\x82\xAC?", "M\xFCller \x8Auster \x80?", 0},
        // Latin letters with other marks.
        {"\xC5\x81\xC3\xB3"
         "d\xC5\xBA",
         "L\xF3"
         "dz",
         2}, // Łódź
        {"K\xC5\x91szegi \xC4\x8C"
         "ech \xC5\x82\xC4\x99k",
         "Koszegi Cech lek", 4},                                 // Kőszegi Čech łęk
        {"Nguy\xE1\xBB\x85n \xC8\x98tefan", "Nguyen Stefan", 2}, // Nguyễn Ștefan
        {"\xC4\xB2ssel \xC7\x85", "IJssel Dz", 2},               // Ĳssel ǅ
        {"e\xCC\x81", "e", 1},                                   // a combining mark
        // Cyrillic: names stay apart; a letter of two or more in the case
        // of its word.
        {"\xD0\x9B\xD0\xB5\xD0\xB1\xD0\xB5\xD0\xB4\xD0\xB5\xD0\xB2 "
         "\xD0\x9C\xD0\xB8\xD1\x85\xD0\xB0\xD0\xB8\xD0\xBB",
         "Lebedev Mikhail", 13}, // Лебедев Михаил
        {"\xD0\x94\xD1\x80\xD0\xBE\xD0\xB7\xD0\xB4\xD0\xBE\xD0\xB2 "
         "\xD0\x9A\xD0\xB8\xD1\x80\xD0\xB8\xD0\xBB\xD0\xBB",
         "Drozdov Kirill", 13}, // Дроздов Кирилл
        {"\xD0\xA9\xD1\x83\xD0\xBA\xD0\xB8\xD0\xBD \xD0\x96\xD0\xA3\xD0\x9A \xD0\x96",
         "Shchukin ZHUK Zh", 9}, // Щукин ЖУК Ж
        {"\xD0\x98\xD0\xB3\xD0\xBE\xD1\x80\xD1\x8C "
         "\xD0\xAE\xD0\xBB\xD0\xB8\xD1\x8F",
         "Igor Yuliya", 9}, // Игорь Юлия: the soft sign has no letter
        {"\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2 \xD2\x90", "Kiyiv G", 5}, // Київ Ґ
        // Greek, "ου" as "ou".
        {"\xCE\x98\xCE\xB5\xCF\x8C\xCE\xB4\xCF\x89\xCF\x81\xCE\xBF\xCF\x82 "
         "\xCE\x9A\xCE\xBF\xCF\x85\xCF\x84\xCF\x83\xCE\xBF\xCF\x8D",
         "Theodoros Koutsou", 15}, // Θεόδωρος Κουτσού
        // Without such a form, or malformed.
        {"\xE6\x97\xA5\xE6\x9C\xAC", "??", 2}, // two CJK characters
        {"a\xF0\x9F\x8F\x8A"
         "b",
         "a?b", 1},
        {"\xE2\x82x \xC0\x80", "??x ??", 4},
    };
    for (const Case& c : cases) {
        int32_t unheld = 0;
        EXPECT_EQ(cpUtf8ToAnsiNear(c.utf8, &unheld), c.ansi) << c.utf8;
        EXPECT_EQ(unheld, c.unheld) << c.utf8;
    }
}

// No letter of the scripts with a transliteration becomes '?', and every
// Latin letter of the extended blocks that has a mark over a Latin base
// letter gets one.
TEST(NearLatin, EveryCyrillicAndGreekLetterHasLatinLetters)
{
    for (uint32_t u = 0x0400; u <= 0x045F; ++u) {
        std::string out;
        EXPECT_TRUE(cpAppendNearLatin(&out, u, 0, 0)) << std::hex << u;
        EXPECT_EQ(out.find('?'), std::string::npos) << std::hex << u;
    }
    for (uint32_t u = 0x0391; u <= 0x03C9; ++u) {
        std::string out;
        EXPECT_EQ(cpAppendNearLatin(&out, u, 0, 0), u != 0x03A2) << std::hex << u;
    }
    for (const uint32_t u :
         {0x0100u, 0x0141u, 0x0151u, 0x017Eu, 0x01CDu, 0x0219u, 0x1E9Eu, 0x1EA0u, 0x1EF9u}) {
        std::string out;
        EXPECT_TRUE(cpAppendNearLatin(&out, u, 0, 0)) << std::hex << u;
        EXPECT_EQ(out.size(), 1u) << std::hex << u;
    }
    std::string out;
    EXPECT_FALSE(cpAppendNearLatin(&out, 0x2603, 0, 0)); // a snowman
    EXPECT_TRUE(out.empty());
}

} // namespace
