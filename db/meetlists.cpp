// The built-in vocabularies as compiled-in text tables, turned into row-list
// blocks on demand; region names and decimal differences.
#include "db/meetlists.h"

#include "base/mem/movable.h"
#include "base/mem/rowlist.h"
#include "base/text/text.h"

#include <cstdio>
#include <cstring>
#include <iterator>

namespace {

const char* const kRounds[] = {
    "E\tEntscheidung\tEnt", "V\tVorlauf\tVor",       "Z\tZwischenlauf\tZwi", "F\tEndlauf\tFin",
    "L\tZeitlauf\tZLa",     "N\tNachschwimmen\tNaS", "A\tAusschwimmen\tAus",
};
const char* const kScoringModes[] = {"Offen\tOffen", "Ak\tAltersklassen",
                                     "Ak +\tAltersklassen mit auffüllen"};
const char* const kLaneOrder[] = {"N\tnormal", "I\tinvers"};
const char* const kNumbering[] = {"N\tnumerisch", "A\talphabetisch"};
const char* const kLaneOccupation[] = {"E\tEinfache Bahnbelegung", "D\tDoppelte Bahnbelegung"};
const char* const kGenders[] = {"F\tweiblich", "M\tmännlich"};
const char* const kStartListAdditions[] = {"O\tohne Zusatz", "N\tNumerierung", "2\t2 Bahnen",
                                           "F\tFrauen", "M\tMänner"};
const char* const kOfficialRoles[] = {
    "- leer -",
    "Schiedsrichter",
    "Sprecher",
    "Starter",
    "Schwimmrichter",
    "Zeitnehmerobmann",
    "Zeitnehmer",
    "Reserve-ZN",
    "Zielrichterobmann",
    "Zielrichter",
    "Wenderichterobmann",
    "Wenderichter",
    "Startordner",
    "Auswerter",
    "Zeitmessung",
    "Protokoll",
    "Protokollführer",
    "KR zur Ausbildung",
    "Reserve",
    "Assistenzschiedsrichter",
    "Sicherheitsbeauftragter",
    "Streckenaufseher",
    "Technischer Assistent",
    "Veranstaltungsbetreuer",
};
const char* const kSplitDistances[] = {
    "50 F",   "100 F",  "200 F",  "400 F",  "800 F",  "1500 F", "50 B",   "100 B",
    "200 B",  "50 R",   "100 R",  "200 R",  "50 S",   "100 S",  "200 S",  "100 L",
    "200 L",  "400 L",  "25 F",   "25 B",   "25 R",   "25 S",   "Lage 1", "Lage 2",
    "Lage 3", "Lage 4", "Lage 5", "Lage 6", "Lage 7", "Lage 8",
};
const char* const kKombiKinds[] = {
    "DMS\tDMS-Wertung",
    "DMSJ\tDMS-J/Jun",
    "P-Punkte\tPerson Summe DSV/FINA-Punkte",
    "P-Zeit\tPerson Summe Zeit",
    "P-MWer\tPerson Summe Mannschaftspunkte",
    "M-Punkte\tMannschaft Summe DSV/FINA-Punkte",
    "M-Zeit\tMannschaft Summe Zeit",
    "M-MWer\tMannschaft Summe Mannschaftspunkte",
    "DM-Pokal\tPokalwertung 'Deutsche MS'",
    "M-JTFO\tMannschaftswertung JTFO",
};
const char* const kAlignments[] = {"L\tLinksbündig", "Z\tZentriert", "R\tRechtsbündig"};
const char* const kStartCards[] = {"Vordruck DSV 110 - Endlos", "Karte A - 1/3 Din A4",
                                   "Karte (nur Textformat) - 1/3 Din A4"};
const char* const kYouthTests[] = {
    "Zeit\tZeit",
    "DB 15m\tJMK: 15m Delphinbeinbewegung",
    "Gl 7,5\tJMK: Gleittest 7,5m",
    "Gl 5\tKMK: Gleittest 5m",
    "KB 50m\tJMK: 50m Kraulbeinbewegung",
    "SMK-Spr\tDSV-SMK: 25m-Sprints",
    "SMK-Beine\tDSV-SMK: 25m/50m Beinarbeit",
    "SMK-DBBL\tDSV-SMK: 25m-Delfinbeine Bauchlage",
    "SMK-DBRL\tDSV-SMK: 25m-Delfinbeine Rückenlage",
    "Meter\tMeter",
    "3-Hop\tJMK: Dreierhop",
    "KWS\tKMK: Kopfweitsprung",
    "Dauer\tJTFO: Dauerschwimmen (Bahnen)",
    "Start\tKMK: Startsprung mit Gleitphase",
    "Beine\tKMK: Beinarbeit (FINA 50m-Tabelle)",
    "Wende 5m\tKMK: Wende mit 5m Gleitphase",
    "SMK-3x\tSMK: Wertung Faktor 3",
};
const char* const kOneToTen[] = {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
const char* const kOneAndTwo[] = {"1", "2"};
const char* const kRegionsLong[] = {
    "Ausland",
    "01: Badischer Schwimm-Verband",
    "02: Bayerischer Schwimm-Verband",
    "03: Berliner Schwimm-Verband",
    "04: Landesschwimmverband Brandenburg",
    "05: Landesschwimmverband Bremen",
    "06: Hamburger Schwimm-Verband",
    "07: Hessischer Schwimm-Verband",
    "08: Schwimmverband Mecklenburg/Vorpommern",
    "09: Landesschwimmverband Niedersachsen",
    "10: Schwimmverband Rheinland",
    "11: Saarländischer Schwimm-Bund",
    "12: Sächsischer Schwimm-Verband",
    "13: Landesschwimmverband Sachsen-Anhalt",
    "14: Schleswig-Holsteinischer Schwimm-Verband",
    "15: Südwestdeutscher Schwimm-Verband",
    "16: Thüringer Schwimm-Verband",
    "17: Schwimmverband Nordrhein-Westfalen",
    "18: Schwimmverband Württemberg",
    "Auswahlmannschaft",
};
const char* const kRegionsShort[] = {
    "",
    "Baden",
    "Bayern",
    "Berlin",
    "Brandenburg",
    "Bremen",
    "Hamburg",
    "Hessen",
    "Meckl./Vorpom.",
    "Niedersachsen",
    "Rheinland",
    "Saarland",
    "Sachsen",
    "Sachsen-Anhalt",
    "Schl.-Holstein",
    "SüdWest-Dt.",
    "Thüringen",
    "Nordrhein-W.",
    "Württemberg",
    "Auswahl",
};
const char* const kStartStates[] = {"Normal\tNormaler Start", "Abm\tAbmeldung",
                                    "A.o.EnM\tAbmeldung ohne EnM", "n.a.\tnicht angetreten"};
const int32_t kStartStateValues[] = {0, 3, 6, 1};
const char* const kNoneToTen[] = {"ohne", "1", "2", "3", "4", "5", "6", "7", "8", "9", "10"};
const char* const kRecordKinds[] = {"Rec\tRekord", "Akr\tAltersklassenrekord",
                                    "Mas\tMasters-Rekord", "DBS\tRekord DBS"};
const char* const kCategories[] = {
    "SW\tSchwimmen",
    "MS\tMasters",
    "FW\tFreiwasser",
    "KG\tKindgerechter Wettkampf",
    "PA\tWK für Para-Schwimmer",
    "EW\tVereinfachter Wettkampf",
    "XX\tDSV-Format Sonstige",
};
const int32_t kCategoryValues[] = {1, 2, 3, 11, 21, 13, 12};

struct Vocabulary {
    int listType;
    const char* const* rows;
    int count;
    const int32_t* values; // one per row, or null
    int openWaterCount;    // rows with variant 3
};

template <size_t N>
constexpr Vocabulary vocabulary(int type, const char* const (&rows)[N],
                                const int32_t* values = nullptr, int openWaterCount = N)
{
    return Vocabulary{type, rows, static_cast<int>(N), values, openWaterCount};
}

const Vocabulary kVocabularies[] = {
    vocabulary(10, kRounds, nullptr, 1),
    vocabulary(12, kScoringModes, nullptr, 2),
    vocabulary(13, kLaneOrder),
    vocabulary(14, kNumbering),
    vocabulary(15, kLaneOccupation),
    vocabulary(16, kGenders),
    vocabulary(17, kStartListAdditions),
    vocabulary(18, kOfficialRoles),
    vocabulary(19, kSplitDistances),
    vocabulary(20, kKombiKinds),
    vocabulary(21, kAlignments),
    vocabulary(22, kStartCards),
    vocabulary(23, kYouthTests),
    vocabulary(30, kOneToTen),
    vocabulary(31, kOneAndTwo),
    vocabulary(32, kRegionsLong),
    vocabulary(33, kRegionsShort),
    vocabulary(34, kStartStates, kStartStateValues),
    vocabulary(35, kNoneToTen),
    vocabulary(36, kRecordKinds),
    vocabulary(37, kCategories, kCategoryValues),
};

const Vocabulary* findVocabulary(int listType)
{
    for (const Vocabulary& v : kVocabularies) {
        if (v.listType == listType)
            return &v;
    }
    return nullptr;
}

constexpr int kRegionCount = 20;

// A decimal text to whole hundredths, the rest cut off: leading blanks, a
// sign, digits, "." and up to two fraction digits. Saturates far beyond any
// amount so the arithmetic cannot overflow.
int64_t hundredths(const char* text)
{
    constexpr int64_t kLimit = 100000000000000LL;
    if (!text)
        return 0;
    while (*text == ' ')
        ++text;
    bool negative = false;
    if (*text == '-' || *text == '+')
        negative = *text++ == '-';
    int64_t whole = 0;
    for (; *text >= '0' && *text <= '9'; ++text) {
        whole = whole * 10 + (*text - '0');
        if (whole > kLimit)
            whole = kLimit;
    }
    int64_t cents = 0;
    if (*text == '.') {
        ++text;
        for (int i = 0; i < 2; ++i) {
            const bool digit = *text >= '0' && *text <= '9';
            cents = cents * 10 + (digit ? *text - '0' : 0);
            if (digit)
                ++text;
        }
    }
    const int64_t value = whole * 100 + cents;
    return negative ? -value : value;
}

} // namespace

MemHandle meetChoiceList(int listType, int variant)
{
    const Vocabulary* v = findVocabulary(listType);
    if (!v)
        return nullptr;
    const int count = variant == 3 ? v->openWaterCount : v->count;
    const int valueCapacity = v->values ? count : 0;
    size_t bytes = sizeof(RowList) + 4u * static_cast<size_t>(count + valueCapacity);
    for (int i = 0; i < count; ++i)
        bytes += std::strlen(v->rows[i]) + 1;
    MemHandle block = memAlloc(bytes);
    if (!block)
        return nullptr;
    auto* base = static_cast<char*>(memLock(block));
    auto* list = reinterpret_cast<RowList*>(base);
    *list = RowList{count, valueCapacity, count, kRowListMark};
    auto* offsets = reinterpret_cast<int32_t*>(list + 1);
    size_t at = sizeof(RowList) + 4u * static_cast<size_t>(count + valueCapacity);
    for (int i = 0; i < count; ++i) {
        const size_t length = std::strlen(v->rows[i]) + 1;
        offsets[i] = static_cast<int32_t>(at);
        std::memcpy(base + at, v->rows[i], length);
        at += length;
        if (v->values)
            offsets[count + i] = v->values[i];
    }
    memUnlock(block);
    return block;
}

void meetFreeChoiceList(MemHandle list)
{
    memFree(list);
}

int meetRegionName(int listType, int index, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    if ((listType != 32 && listType != 33) || index < 0 || index >= kRegionCount)
        return 0;
    const char* const* names = listType == 32 ? kRegionsLong : kRegionsShort;
    return strCopyLimited(buffer, names[index], size);
}

void meetDecimalDifference(char* a, int size, const char* b)
{
    if (!a || size <= 0)
        return;
    const int64_t d = hundredths(a) - hundredths(b);
    if (d == 0) {
        a[0] = '\0';
        return;
    }
    const int64_t magnitude = d < 0 ? -d : d;
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld.%02lld", d < 0 ? "-" : "",
                  static_cast<long long>(magnitude / 100), static_cast<long long>(magnitude % 100));
    strCopyLimited(a, text, size);
}
