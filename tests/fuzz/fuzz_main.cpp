// libFuzzer drivers of the fuzz entry points (tests/fuzz/xml_fuzz.h,
// tests/fuzz/files_fuzz.h); built with clang by tools/fuzz.sh. The define
// picks the reader: TV_FUZZ_SNAPSHOT the XMLX snapshot reader, TV_FUZZ_INI
// the ini files, TV_FUZZ_TABLE the text tables, none the XML text parser.
#include "tests/fuzz/files_fuzz.h"
#include "tests/fuzz/fuzz_folder.h"
#include "tests/fuzz/xml_fuzz.h"

#include <string>

#if defined(TV_FUZZ_INI) || defined(TV_FUZZ_TABLE)
#include "base/seams/uiservices.h"

// The readers report refused files; the fuzzer only needs them to return.
int msgBoxFormat(int, int, int, ...)
{
    return 1;
}

using fuzzsupport::fuzzFolder;
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
#if defined(TV_FUZZ_SNAPSHOT)
    const bool ok = xmlfuzz::snapshot(data, size);
#elif defined(TV_FUZZ_INI)
    const bool ok = filesfuzz::ini(fuzzFolder(), data, size);
#elif defined(TV_FUZZ_TABLE)
    const bool ok = filesfuzz::table(fuzzFolder(), data, size);
#else
    const bool ok = xmlfuzz::text(data, size);
#endif
    if (!ok)
        std::abort();
    return 0;
}
