// The files the reader benchmarks read. See readerfiles.h.
#include "bench/readerfiles.h"

#include "base/files/texttable.h"
#include "base/xml/xml.h"
#include "exchange/dsv/dsvclubentry.h"
#include "exchange/dsv/dsvdef.h"
#include "exchange/dsv/dsvread.h"

namespace {

// A name of two to four syllables, different for most numbers.
std::string nameOf(int number)
{
    static const char* const syllables[] = {"Ber", "mann", "schu", "ler", "kra", "mer",
                                            "wei", "ss",   "hof",  "lan", "ge",  "ko"};
    std::string name;
    for (unsigned n = static_cast<unsigned>(number); name.empty() || n > 0; n /= 12)
        name += syllables[n % 12];
    return name;
}

} // namespace

std::string benchClubEntryList(int64_t megabytes)
{
    std::string text =
        "(* Vereinsmeldeliste, erzeugt fuer die Messung *)\r\n"
        "FORMAT: Vereinsmeldeliste;7;\r\n"
        "ERZEUGER: Messung;1.0;messung@example.org;\r\n"
        "VERANSTALTUNG: Internationales Jahrgangsschwimmen;Meppen;25;AUTOMATISCH;\r\n"
        "ABSCHNITT: 1;04.01.2025;09:00;N;\r\n";
    for (int e = 1; e <= 20; ++e)
        text += "WETTKAMPF: " + std::to_string(e) + ";E;1;1;100;F;GL;" + (e % 2 ? "M" : "W") +
                ";;;\r\n";
    const size_t size = static_cast<size_t>(megabytes) << 20;
    int athlete = 0;
    for (int club = 1; text.size() < size; ++club) {
        text += "VEREIN: Schwimmverein Musterstadt " + std::to_string(club) + ";" +
                std::to_string(3000 + club) +
                ";9;GER;\r\n"
                "ANSPRECHPARTNER: Dietrich, Tom;Gartenstrasse 73;49733;Haren;GER;08324 949494;;"
                "carla.herrmann@example.org;\r\n";
        for (int a = 0; a < 40 && text.size() < size; ++a) {
            const std::string id = std::to_string(++athlete);
            text += "PNMELDUNG: " + nameOf(athlete) + ", " + nameOf(athlete * 7 + 3) + ";" +
                    std::to_string(100000 + athlete) + ";" + id + ";" + (a % 2 ? "M" : "W") +
                    ";2010;;;GER;;;\r\n"
                    "STARTPN: " +
                    id + ";" + std::to_string(1 + a % 20) +
                    ";00:01:23,45; (* Meldezeit aus der Bestenliste der Saison *)\r\n";
        }
    }
    return text + "DATEIENDE\r\n";
}

std::pair<int32_t, size_t> benchReadClubEntryList(const std::string& bytes)
{
    TextTable* table = dsv7ReadBytes(bytes, nullptr);
    if (table == nullptr || dsv7DetectListKind(table) != DSV_KIND_CLUB_ENTRY ||
        dsv7ValidateRows(table, DSV_KIND_CLUB_ENTRY, nullptr, 0) != 0) {
        tabFree(table);
        return {0, 0};
    }
    XmlDocument* tree = dsv7BuildEntryTree(table);
    const int32_t rows = tabRowCount(table);
    tabFree(table);
    const size_t lines = tree != nullptr ? dsv7EntryTreeLines(tree, nullptr).size() : 0;
    xmlFreeDocument(tree);
    return {rows, lines};
}

std::string benchLenexResultFile(int64_t kilobytes)
{
    std::string text = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<LENEX version=\"3.0\">\r\n"
                       "  <MEETS>\r\n    <MEET name=\"Internationales Jahrgangsschwimmen\" "
                       "city=\"Meppen\" nation=\"GER\" course=\"SCM\">\r\n      <CLUBS>\r\n";
    const size_t size = static_cast<size_t>(kilobytes) << 10;
    int athlete = 0;
    for (int club = 1; text.size() < size; ++club) {
        text += "        <CLUB name=\"Schwimmverein M\xC3\xBCsterstadt " + std::to_string(club) +
                "\" code=\"" + std::to_string(3000 + club) +
                "\" nation=\"GER\" type=\"CLUB\">\r\n          <ATHLETES>\r\n";
        for (int a = 0; a < 30 && text.size() < size; ++a) {
            const std::string id = std::to_string(++athlete);
            text += "            <ATHLETE athleteid=\"" + id + "\" lastname=\"" + nameOf(athlete) +
                    "\" firstname=\"" + nameOf(athlete * 7 + 3) + "\" gender=\"" +
                    (a % 2 ? "M" : "F") + "\" birthdate=\"2010-01-01\" license=\"" +
                    std::to_string(100000 + athlete) +
                    "\" nation=\"GER\">\r\n"
                    "              <RESULTS>\r\n";
            for (int r = 0; r < 2; ++r)
                text += "                <RESULT resultid=\"" + std::to_string(athlete * 2 + r) +
                        "\" eventid=\"" + std::to_string(1 + (a + r) % 20) +
                        "\" swimtime=\"00:01:23.45\" points=\"512\" heatid=\"" +
                        std::to_string(1 + a % 50) + "\" lane=\"" + std::to_string(1 + a % 8) +
                        "\" reactiontime=\"+68\" status=\"\" />\r\n";
            text += "              </RESULTS>\r\n            </ATHLETE>\r\n";
        }
        text += "          </ATHLETES>\r\n        </CLUB>\r\n";
    }
    return text + "      </CLUBS>\r\n    </MEET>\r\n  </MEETS>\r\n</LENEX>\r\n";
}
