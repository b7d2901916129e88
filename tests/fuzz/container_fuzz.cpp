// libFuzzer driver of the container reader (packFuzzInput, base/container/container.h).
// Not part of the build; the reader and the coder link alone:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -I. \
//       tests/fuzz/container_fuzz.cpp base/container/containerread.cpp base/container/packlzw.cpp
//       -o qnrv_fuzz
//   ./qnrv_fuzz -max_total_time=300 corpus/
// Inputs that once failed belong in tests/base/container_test.cpp as replays.
#include "base/container/container.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    packFuzzInput(data, size);
    return 0;
}
