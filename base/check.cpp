// Invariant checks: the report of a failed TV_ASSERT. See check.h.
#include "base/check.h"

#include <cstdio>
#include <cstdlib>

namespace {

TvAssertReporter g_reporter = nullptr;

// The file name without its folders (either separator).
const char* baseName(const char* path)
{
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '/' || *p == '\\')
            name = p + 1;
    return name;
}

} // namespace

void tvAssertFailed(const char* file, int line, const char* condition)
{
    char message[512];
    std::snprintf(message, sizeof message, "Interner Fehler: %s:%d: %s",
                  baseName(file ? file : "?"), line, condition ? condition : "?");
    std::fprintf(stderr, "%s\n", message);
    std::fflush(stderr);
    // A check that fails inside the reporter ends the program without a
    // second report.
    static bool reporting = false;
    if (g_reporter != nullptr && !reporting) {
        reporting = true;
        g_reporter(message);
    }
    std::abort();
}

TvAssertReporter tvAssertSetReporter(TvAssertReporter reporter)
{
    const TvAssertReporter before = g_reporter;
    g_reporter = reporter;
    return before;
}
