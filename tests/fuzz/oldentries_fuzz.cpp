// Fuzz entry of the club entry readers of the "DSV-Import" (the DSV 6/7
// club entry lists of exchange/dsv/dsvclubentry.h and the old-format lists of
// exchange/entries/oldentries.h): the input is the file, read in that order into
// the entry-import record, and every item's values read by the layout of
// its keyword.
#include "exchange/entries/entryimport.h"
#include "exchange/entries/entrylines.h"
#include "exchange/entries/entryread.h"
#include "tests/fuzz/fuzz_folder.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::fuzzPutFile("meldung.txt", data, size);
    if (path.empty())
        return 0;
    EntryImport import{};
    if (impReadEntryPath(path.c_str(), &import, nullptr) == 1) {
        for (import.cursor = 0; import.cursor < import.itemCount; ++import.cursor) {
            const int keyword = impCurrentItemKeyword(&import);
            int length = 0;
            const char* text = impLockItemText(&import, &length);
            const std::string line(text, static_cast<size_t>(length));
            impUnlockItemText(&import);
            EntryPersonLine person;
            EntryRelayLine relay;
            EntryClubLine club{};
            switch (keyword) {
            case DSVKW_PERSON: impParsePersonLine(line.c_str(), &person); break;
            case DSVKW_RELAY: impParseRelayLine(line.c_str(), &relay); break;
            case DSVKW_CLUB: impParseClubLine(line.c_str(), import.formatVersion, &club); break;
            case DSVKW_CONTACT: impParseContactLine(line.c_str(), &club); break;
            case DSVKW_STARTS: (void)impParseStarts(line.c_str()); break;
            default: (void)impItemNumber(line.c_str(), 0); break;
            }
        }
    }
    impClearEntryImport(&import);
    return 0;
}
