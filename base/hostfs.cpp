// Small file-system steps on program paths. See hostpath.h.
#include "base/hostpath.h"

#include <cstdio>
#include <sys/stat.h>

#ifdef _WIN32
#include <direct.h>
#else
#include <unistd.h>
#endif

bool hostExists(const char* path, bool* isFolder)
{
    std::string host = hostPath(path);
    // The Windows runtime finds no folder by a name with a closing backslash.
    while (host.size() > 3 && (host.back() == '\\' || host.back() == '/'))
        host.pop_back();
    struct stat st;
    if (host.empty() || ::stat(host.c_str(), &st) != 0)
        return false;
    if (isFolder)
        *isFolder = (st.st_mode & S_IFMT) == S_IFDIR;
    return true;
}

bool hostFolderExists(const char* path)
{
    bool folder = false;
    return hostExists(path, &folder) && folder;
}

bool hostMakeFolder(const char* path)
{
    const std::string host = hostPath(path);
#ifdef _WIN32
    return !host.empty() && ::_mkdir(host.c_str()) == 0;
#else
    return !host.empty() && ::mkdir(host.c_str(), 0777) == 0;
#endif
}

bool hostRemoveFolder(const char* path)
{
    const std::string host = hostPath(path);
#ifdef _WIN32
    return !host.empty() && ::_rmdir(host.c_str()) == 0;
#else
    return !host.empty() && ::rmdir(host.c_str()) == 0;
#endif
}

bool hostRemoveFile(const char* path)
{
    const std::string host = hostPath(path);
    return !host.empty() && std::remove(host.c_str()) == 0;
}

bool hostReplaceFile(const char* newFile, const char* path)
{
    const std::string from = hostPath(newFile);
    const std::string to = hostPath(path);
    if (from.empty() || to.empty())
        return false;
#ifdef _WIN32
    // The runtime's rename does not replace: the complete new file stays
    // beside the old one until the old one is gone.
    if (hostExists(path) && std::remove(to.c_str()) != 0)
        return false;
#endif
    return std::rename(from.c_str(), to.c_str()) == 0;
}
