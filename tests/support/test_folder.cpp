// A fresh folder for one test. See test_folder.h.
#include "tests/support/test_folder.h"

#include "base/files/files.h"
#include "base/files/hostpath.h"

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>

#ifdef _WIN32
#include <process.h>
#else
#include <cstdlib>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

TestFolder::TestFolder()
{
#ifdef _WIN32
    // Process ids come again under Wine, and a folder left behind by an
    // earlier run must not lend its files to this one: only a folder made
    // now is taken.
    static std::atomic<int> counter{0};
    const fs::path temp = fs::temp_directory_path();
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    fs::path dir;
    std::error_code error;
    for (int attempt = 0; attempt < 1000; ++attempt) {
        dir = temp / ("tavena-test-" + std::to_string(_getpid()) + "-" +
                      std::to_string(stamp % 1000000) + "-" + std::to_string(counter++));
        if (fs::create_directory(dir, error))
            break;
    }
    hostRoot_ = dir.string();
    path_ = hostRoot_;
#else
    char tmpl[] = "/tmp/tavena-test-XXXXXX";
    if (::mkdtemp(tmpl) != nullptr)
        hostRoot_ = tmpl;
    hostSetDriveRoot('T', hostRoot_.c_str());
    path_ = "T:";
#endif
}

TestFolder::~TestFolder()
{
    std::error_code ignored;
    if (!hostRoot_.empty())
        fs::remove_all(hostRoot_, ignored);
}

std::string TestFolder::host(const std::string& relative) const
{
    return hostPath((*this / relative).c_str());
}

void TestFolder::write(const std::string& relative, const std::string& bytes) const
{
    std::ofstream(host(relative), std::ios::binary) << bytes;
    // A file put in place behind the program's back within the clock tick
    // of its last own change would not show in the folder's time: the
    // test says so, as the program's own file functions do.
    hostForgetFolders();
}

std::string TestFolder::read(const std::string& relative) const
{
    std::ifstream in(host(relative), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool TestFolder::exists(const std::string& relative) const
{
    return pathExists((*this / relative).c_str()) != 0;
}
