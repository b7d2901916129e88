// libFuzzer drivers of the XML fuzz entry points (tests/fuzz/xml_fuzz.h);
// built with clang by tools/fuzz.sh. TV_FUZZ_SNAPSHOT picks the snapshot
// reader, else the text parser.
#include "tests/fuzz/xml_fuzz.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
#ifdef TV_FUZZ_SNAPSHOT
    const bool ok = xmlfuzz::snapshot(data, size);
#else
    const bool ok = xmlfuzz::text(data, size);
#endif
    if (!ok)
        std::abort();
    return 0;
}
