// libFuzzer driver of the DBF engine's expression fuzz entry point
// (db/dbf/dbffuzz.h). Built and run by tools/fuzz-dbf.sh expr, outside the
// CMake tree.
#include "db/dbf/dbffuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    dbfExprFuzzInput(data, size);
    return 0;
}
