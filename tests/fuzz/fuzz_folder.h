// A folder of its own for the files that a fuzz entry writes, as a program
// path (Z: is the host's root): in memory where the host offers it, since
// the writers flush every file. Made once per process.
#pragma once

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

} // namespace fuzzsupport
