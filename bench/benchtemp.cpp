// The benchmarks' folder for their files. See benchtemp.h.
#include "bench/benchtemp.h"

#include <cstdlib>
#include <system_error>

#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

namespace {

const std::filesystem::path& root()
{
    static const std::filesystem::path folder = [] {
        const auto f = std::filesystem::temp_directory_path() /
                       ("tavena-bench-" + std::to_string(static_cast<long>(::getpid())));
        std::filesystem::create_directories(f);
        return f;
    }();
    // Registered once the folder is made, so that the removal runs before
    // the folder's name is destroyed at exit.
    static const bool removedAtExit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)removedAtExit;
    return folder;
}

} // namespace

std::filesystem::path benchTempPath(const std::string& name)
{
    return root() / name;
}
