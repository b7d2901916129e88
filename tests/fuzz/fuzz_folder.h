// A folder of its own for the files that a fuzz entry writes, as a program
// path (Z: is the host's root): in memory where the host offers it, since
// the writers flush every file. Made once per process. fuzzPutFile writes
// an input there under a name.
#pragma once

#include "base/files/files.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <unistd.h>

namespace fuzzsupport {

inline const std::string& fuzzFolder()
{
    static const std::string folder = [] {
        char shm[] = "/dev/shm/tvfuzzXXXXXX";
        char tmp[] = "/tmp/tvfuzzXXXXXX";
        char* host = mkdtemp(shm);
        if (host == nullptr)
            host = mkdtemp(tmp);
        if (host == nullptr)
            std::abort();
        std::string path = std::string("Z:") + host;
        for (char& c : path)
            if (c == '/')
                c = '\\';
        return path;
    }();
    return folder;
}

// Writes the input as the file name of the fuzz folder; its path, or ""
// when the file cannot be created.
inline std::string fuzzPutFile(const char* name, const uint8_t* data, size_t size)
{
    const std::string path = fuzzFolder() + "\\" + name;
    const int h = fileOpenOrCreate(path.c_str(), kFileCreate);
    if (h < 0)
        return {};
    if (size > 0)
        fileWrite(h, data, static_cast<int32_t>(size));
    fileClose(h);
    return path;
}

} // namespace fuzzsupport
