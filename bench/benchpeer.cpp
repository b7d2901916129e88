// The benchmarks' folder for their files. See benchpeer.h.
#include "bench/benchpeer.h"

#include <cstdlib>
#include <system_error>

#include <unistd.h>

namespace {

const std::filesystem::path& root()
{
    // The folder is made on the first call only, so a benchmark that asks for no path creates
    // none; the process id in the name keeps benchmarks running at the same time out of each
    // other's files.
    static const std::filesystem::path folder = [] {
        const auto f = std::filesystem::temp_directory_path() /
                       ("tavena-bench-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(f);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(root(), ignored);
        });
        return f;
    }();
    return folder;
}

} // namespace

std::filesystem::path benchTempPath(const std::string& name)
{
    return root() / name;
}
