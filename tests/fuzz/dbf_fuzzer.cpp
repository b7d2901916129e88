// libFuzzer driver of the DBF engine's fuzz entry point (db/dbf/dbffuzz.h).
// Built and run by tools/fuzz-dbf.sh, outside the CMake tree.
#include "db/dbf/dbffuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dbfFuzzInput(data, size);
    return 0;
}
