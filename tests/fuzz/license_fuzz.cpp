// Fuzz entry of the athlete registration file "license.xml"
// (exchange/athletefile.h): the input is the file, loaded, searched by id
// and by name, and every hit read as an entry.
#include "base/files/files.h"
#include "exchange/athletefile.h"
#include "tests/fuzz/fuzz_folder.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = fuzzsupport::fuzzPutFile("license.xml", data, size);
    if (path.empty())
        return 0;
    if (dsvAthleteFileLoad(path.c_str())) {
        (void)dsvAthleteFileIsUtf8();
        AthleteFileEntry entry;
        for (const auto& [id, name] : {std::pair{1234, ""}, {0, "a"}, {0, "Meier"}}) {
            int hits = 0;
            for (uint32_t node = dsvAthleteFileFind(id, name, 0); node != 0 && hits < 64;
                 node = dsvAthleteFileFind(id, name, node + 1), ++hits)
                dsvAthleteFileEntry(&entry, node);
        }
    }
    dsvAthleteFileFree();
    return 0;
}
