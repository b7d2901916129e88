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
         "K\xF6szegi Cech lek", 4},                              // Kőszegi Čech łęk: "ő" "ö"
        {"Nguy\xE1\xBB\x85n \xC8\x98tefan", "Nguyen Stefan", 2}, // Nguyễn Ștefan
        {"\xC4\xB2ssel \xC7\x85", "IJssel Dz", 2},               // Ĳssel ǅ
        {"x\xCC\x81", "x", 1},                                   // a mark without composed letter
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
        {"\xD0\x9A\xD0\xB8\xD1\x97\xD0\xB2 \xD2\x90", "Kyiv G", 5}, // Київ Ґ: Ukrainian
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

// One name gives one spelling however the file encodes it: composed or as
// a base letter and its mark, with or without marks that have no form on
// paper; and "№" is "No".
TEST(NearLatin, OneNameGivesOneSpellingHoweverItIsEncoded)
{
    struct Case {
        const char* composed;
        const char* other;
        const char* ansi;
    };
    const Case cases[] = {
        {"M\xC3\xBCller", "Mu\xCC\x88ller", "M\xFCller"},          // Müller
        {"Ji\xC5\x99\xC3\xAD", "Jir\xCC\x8Ci\xCC\x81", "Jir\xED"}, // Jiří
        {"K\xC5\x91szegi", "Ko\xCC\x8Bszegi", "K\xF6szegi"},       // Kőszegi
        {"Nguy\xE1\xBB\x85n", "Nguye\xCC\x82\xCC\x83n", "Nguyen"}, // Nguyễn, two marks
        {"\xD0\x90\xD0\xBD\xD0\xB4\xD1\x80\xD1\x96\xD0\xB9",       // Андрій
         "\xD0\x90\xD0\xBD\xD0\xB4\xD1\x80\xD1\x96\xD0\xB8\xCC\x86", "Andrii"}, // й as и and breve
        {"\xCE\x9A\xCE\xBF\xCF\x85\xCF\x84\xCF\x83\xCE\xBF\xCF\x8D",            // Κουτσού
         "\xCE\x9A\xCE\xBF\xCF\x85\xCF\x84\xCF\x83\xCE\xBF\xCF\x85\xCC\x81", "Koutsou"},
        // A right-to-left mark, a zero-width joiner and non-joiner, a
        // byte-order mark, a soft hyphen.
        {"Anna Meier",
         "\xEF\xBB\xBF"
         "Anna\xE2\x80\x8F Mei\xE2\x80\x8D\xE2\x80\x8C"
         "e\xC2\xADr",
         "Anna Meier"},
        {"\xE2\x84\x96 5", "\xE2\x84\x96\xE2\x80\x8E 5", "No 5"}, // № 5
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cpUtf8ToAnsiNear(c.composed), c.ansi) << c.composed;
        EXPECT_EQ(cpUtf8ToAnsiNear(c.other), c.ansi) << c.other;
    }
}

// Only bytes that 1252 defines come out of a file's name: the code points
// of its five undefined bytes have no 1252 character.
TEST(NearLatin, TheUndefinedBytesOfTheCodePageNeverComeOut)
{
    for (const char* utf8 : {"\xC2\x81", "\xC2\x8D", "\xC2\x8F", "\xC2\x90", "\xC2\x9D"})
        EXPECT_EQ(cpUtf8ToAnsiNear(std::string("a") + utf8 + "b"), "a?b");
    EXPECT_EQ(cpUtf8ToAnsiNear("\xE2\x82\xAC\xC5\xA0\xC5\x92"), "\x80\x8A\x8C"); // € Š Œ stay
}

// Names of the languages whose letters 1252 lacks, as their federations
// write them in Latin letters, fitted to 1252; the language from the
// letters of the name, or from the nation of the file.
TEST(NearLatin, NamesFollowTheirFederationsSpelling)
{
    struct Case {
        const char* utf8;
        const char* nation;
        const char* ansi;
    };
    const Case cases[] = {
        // Greek after ELOT 743.
        {"\xCE\x95\xCF\x85\xCE\xAC\xCE\xB3\xCE\xB3\xCE\xB5\xCE\xBB\xCE\xBF\xCF\x82 "
         "\xCE\x9C\xCE\xB1\xCF\x85\xCF\x81\xCE\xAF\xCE\xB4\xCE\xB7\xCF\x82",
         "", "Evangelos Mavridis"}, // Ευάγγελος Μαυρίδης
        {"\xCE\x95\xCF\x85\xCE\xB8\xCF\x8D\xCE\xBC\xCE\xB9\xCE\xBF\xCF\x82", "",
         "Efthymios"}, // Ευθύμιος: "ευ" before a voiceless consonant
        {"\xCE\xA0\xCE\xB1\xCF\x80\xCE\xB1\xCE\xB4\xCF\x8C\xCF\x80\xCE\xBF\xCF\x85\xCE\xBB\xCE\xBF"
         "\xCF\x82 \xCE\x93\xCE\xB9\xCF\x8E\xCF\x81\xCE\xB3\xCE\xBF\xCF\x82",
         "GRE", "Papadopoulos Giorgos"}, // Παπαδόπουλος Γιώργος
        {"\xCE\x9C\xCE\xA0\xCE\x91\xCE\x9C\xCE\xA0\xCE\x97\xCE\xA3 "
         "\xCE\x9D\xCF\x84\xCE\xAF\xCE\xBD\xCE\xBF\xCF\x82 "
         "\xCE\x91\xCE\xBD\xCF\x84\xCF\x8E\xCE\xBD\xCE\xB7\xCF\x82",
         "", "BAMBIS Dinos Antonis"}, // ΜΠΑΜΠΗΣ Ντίνος Αντώνης
        {"\xCE\xA4\xCE\xB1\xCF\x8B\xCE\xB3\xCE\xAD\xCF\x84\xCE\xB7", "",
         "Taygeti"}, // Ταϋγέτη: the diaeresis parts "αυ"
        // Ukrainian after the national transliteration.
        {"\xD0\x90\xD0\xBD\xD0\xB4\xD1\x80\xD1\x96\xD0\xB9 "
         "\xD0\xA8\xD0\xB5\xD0\xB2\xD1\x87\xD0\xB5\xD0\xBD\xD0\xBA\xD0\xBE",
         "", "Andrii Shevchenko"}, // Андрій Шевченко
        {"\xD0\x84\xD0\xB2\xD0\xB3\xD0\xB5\xD0\xBD \xD0\x93\xD0\xBE\xD0\xBB\xD0\xBE\xD0\xB2\xD1\x96"
         "\xD0\xBD\xD0\xB0",
         "", "Yevhen Holovina"}, // Євген Головіна
        {"\xD0\x87\xD0\xB6\xD0\xB0\xD0\xBA\xD0\xB5\xD0\xB2\xD0\xB8\xD1\x87", "", "Yizhakevych"},
        {"\xD0\x97\xD0\xB3\xD1\x83\xD1\x80\xD1\x81\xD1\x8C\xD0\xBA\xD0\xB8\xD0\xB9 "
         "\xD0\xAE\xD0\xBB\xD1\x96\xD1\x8F",
         "ukr", "Zghurskyi Yuliia"}, // Згурський Юлія
        {"\xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3", "UKR", "Oleh"},
        {"\xD0\x9E\xD0\xBB\xD0\xB5\xD0\xB3", "", "Oleg"}, // Олег: Russian without a nation
        // Serbian in its Latin letters, as far as 1252 holds them.
        {"\xD0\x82\xD1\x83\xD1\x80\xD1\x92\xD0\xB8\xD1\x86\xD0\xB0 "
         "\xD0\xA8\xD0\xB0\xD1\x80\xD0\xB0\xD1\x86",
         "",
         "Djurdjica \x8A"
         "arac"},                                                       // Ђурђица Шарац
        {"\xC4\x90urdjica \xC4\x90UR\xC4\x90", "", "Djurdjica DJURDJ"}, // Latin "Đ"
        {"\xD0\x9C\xD0\xB8\xD0\xBB\xD0\xBE\xD1\x88 "
         "\xD0\x88\xD0\xBE\xD0\xB2\xD0\xB0\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xB8\xD1\x9B",
         "", "Milo\x9A Jovanovic"}, // Милош Јовановић
        {"\xD0\x96\xD0\xB0\xD1\x80\xD0\xBA\xD0\xBE", "SRB",
         "\x8E"
         "arko"}, // Жарко
        // Bulgarian after the Streamlined System, by the file's nation.
        {"\xD0\xA5\xD1\x80\xD0\xB8\xD1\x81\xD1\x82\xD0\xBE "
         "\xD0\xA1\xD1\x82\xD0\xBE\xD0\xB8\xD1\x87\xD0\xBA\xD0\xBE\xD0\xB2",
         "BUL", "Hristo Stoichkov"}, // Христо Стоичков
        {"\xD0\x9C\xD0\xB0\xD1\x80\xD0\xB8\xD1\x8F \xD0\xA9\xD0\xB5\xD1\x80\xD1\x8C\xD0\xBE "
         "\xD0\xA2\xD1\x8A\xD1\x80\xD0\xBD\xD0\xBE\xD0\xB2\xD0\xB0",
         "BUL", "Maria Shteryo Tarnova"}, // Мария Щерьо Търнова
        {"\xD0\xA5\xD1\x80\xD0\xB8\xD1\x81\xD1\x82\xD0\xBE", "", "Khristo"},
        // Hungarian: 1252 holds "ö" and "ü".
        {"K\xC5\x91szegi Gy\xC5\xB1r\xC5\xB1", "HUN", "K\xF6szegi Gy\xFCr\xFC"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cpUtf8ToAnsiNear(c.utf8, nullptr, cpNearLatinLanguageOf(c.nation)), c.ansi)
            << c.utf8;
}

// Two spellings of one name compare equal once marks and case are set
// aside; another name does not.
TEST(NearLatin, PlainLettersSetMarksAndCaseAside)
{
    EXPECT_EQ(cpPlainLetters("Dvor\xE1k, Jir\xED"), "DVORAKJIRI");
    EXPECT_EQ(cpPlainLetters("dvorak jiri"), "DVORAKJIRI");
    EXPECT_EQ(cpPlainLetters("Stra\xDF"
                             "e-\x8A\xE6"),
              "STRASSESAE");
    EXPECT_NE(cpPlainLetters("Papadopoulos, Georgios"), cpPlainLetters("Papadopoulos Giorgos"));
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
