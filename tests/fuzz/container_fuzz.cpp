// libFuzzer driver of the container reader (packFuzzInput, base/container/container.h).
// Built natively as a replay program over its seeds (tests/fuzz/CMakeLists.txt)
// and with libFuzzer by tools/fuzz.sh. Inputs that once failed belong in
// tests/base/container/container_test.cpp as replays.
#include "base/container/container.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    packFuzzInput(data, size);
    return 0;
}
