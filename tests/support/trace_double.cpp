// Test double of the trace channel (base/seams/trace.h): every text is kept, so
// that a test can read what the engine traced.
#include "tests/support/trace_double.h"
#include "tests/support/reset_listener.h"

#include "base/seams/trace.h"

#include <cstdarg>
#include <cstdio>

namespace {

std::vector<std::string>& lines()
{
    static std::vector<std::string> l;
    return l;
}

} // namespace

const std::vector<std::string>& traceDoubleLines()
{
    return lines();
}

void traceDoubleReset()
{
    lines().clear();
}

int traceText(const char* text)
{
    lines().push_back(text ? text : "");
    return 1;
}

int traceFormat(const char* format, ...)
{
    char line[2048];
    std::va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    return traceText(line);
}

namespace {
// No scripted answer or recorded state of one test reaches the next.
const bool resetBeforeEachTest = resetListenerAdd(traceDoubleReset, nullptr);
} // namespace
