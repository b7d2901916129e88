// libFuzzer drivers of the fuzz entry points (tests/fuzz/xml_fuzz.h,
// tests/fuzz/files_fuzz.h); built with clang by tools/fuzz.sh. The define
// picks the reader: TV_FUZZ_SNAPSHOT the XMLX snapshot reader, TV_FUZZ_INI
// the ini files, TV_FUZZ_TABLE the text tables, none the XML text parser.
#include "tests/fuzz/files_fuzz.h"
#include "tests/fuzz/xml_fuzz.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

#if defined(TV_FUZZ_INI) || defined(TV_FUZZ_TABLE)
#include "base/seams/uiservices.h"

// The readers report refused files; the fuzzer only needs them to return.
int msgBoxFormat(int, int, int, ...)
{
    return 1;
}

namespace {

// A folder of its own for the files the entries write, as a program path
// (Z: is the host's root).
const std::string& fuzzFolder()
{
    static const std::string folder = [] {
        // In memory where the host offers it: the writers flush every file.
        char shm[] = "/dev/shm/tvfuzzXXXXXX";
        char tmp[] = "/tmp/tvfuzzXXXXXX";
        char* host = mkdtemp(shm);
        if (host == nullptr)
            host = mkdtemp(tmp);
        if (host == nullptr)
            std::abort();
        std::string path = std::string("Z:") + host;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }();
    return folder;
}

} // namespace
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
