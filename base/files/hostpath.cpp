// Mapping of program paths to host file names. See hostpath.h.
#include "base/files/hostpath.h"

#ifdef _WIN32

std::string hostPath(const char* path)
{
    return path ? path : "";
}

void hostSetDriveRoot(char, const char*)
{
}

FILE* hostOpenFile(const char* path, const char* mode)
{
    return std::fopen(path, mode);
}

std::string hostProgramPath(const std::string& hostName)
{
    return hostName;
}

bool hostAnyExists(const std::vector<std::string>& paths)
{
    for (const std::string& p : paths)
        if (FILE* f = std::fopen(p.c_str(), "rb")) {
            std::fclose(f);
            return true;
        }
    return false;
}

#else

#include "base/text/codepage.h"

#include <cstdlib>
#include <dirent.h>
#include <map>
#include <set>
#include <sys/stat.h>

namespace {

std::map<char, std::string>& driveRoots()
{
    static std::map<char, std::string> roots;
    return roots;
}

std::string driveRoot(char letter)
{
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 32);
    const auto it = driveRoots().find(letter);
    if (it != driveRoots().end())
        return it->second;
    if (letter == 'Z')
        return "/";
    const char* base = std::getenv("TAVENA_DRIVES");
    std::string root = base && *base ? base : "/tmp/tavena-drives";
    root += '/';
    root += static_cast<char>(letter + 32);
    return root;
}

bool exists(const std::string& p)
{
    struct stat st;
    return ::stat(p.c_str(), &st) == 0;
}

// Folds case the way the program does: ASCII letters and the 1252 letters
// with an upper and lower form (À-Þ and à-þ, except × and ÷).
std::string foldCase(const std::string& utf8)
{
    bool ascii = true;
    for (const char c : utf8)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    std::string a = ascii ? utf8 : cpUtf8ToAnsi(utf8);
    for (char& c : a) {
        const unsigned char u = static_cast<unsigned char>(c);
        if ((u >= 'A' && u <= 'Z') || (u >= 0xC0 && u <= 0xDE && u != 0xD7))
            c = static_cast<char>(u + 32);
    }
    return a;
}

// The element name as it is found in folder dir, or name itself.
std::string findElement(const std::string& dir, const std::string& name)
{
    const std::string exact = (dir.empty() ? std::string() : dir + "/") + name;
    if (exists(exact))
        return name;
    DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
    if (d == nullptr)
        return name;
    const std::string want = foldCase(name);
    std::string found = name;
    while (const dirent* e = ::readdir(d)) {
        if (foldCase(e->d_name) == want) {
            found = e->d_name;
            break;
        }
    }
    ::closedir(d);
    return found;
}

} // namespace

std::string hostPath(const char* path)
{
    if (path == nullptr || path[0] == 0)
        return std::string();
    std::string p = cpAnsiToUtf8(path);
    for (char& c : p)
        if (c == '\\')
            c = '/';

    std::string prefix; // host folder that the rest is relative to
    size_t pos = 0;
    const bool hasDrive = p.size() >= 2 && p[1] == ':' &&
                          ((p[0] >= 'A' && p[0] <= 'Z') || (p[0] >= 'a' && p[0] <= 'z'));
    if (hasDrive) {
        prefix = driveRoot(p[0]);
        pos = 2;
    } else if (p[0] == '/') {
        prefix = "/";
    }
    if (!prefix.empty() && prefix.back() == '/' && prefix.size() > 1)
        prefix.pop_back();

    std::string out = prefix;
    while (pos <= p.size()) {
        size_t next = p.find('/', pos);
        if (next == std::string::npos)
            next = p.size();
        const std::string element = p.substr(pos, next - pos);
        pos = next + 1;
        if (element.empty())
            continue;
        const std::string dir = out == "/" ? std::string("/") : out;
        const std::string found = findElement(dir, element);
        if (out.empty())
            out = found;
        else if (out == "/")
            out += found;
        else
            out += "/" + found;
    }
    if (out.empty())
        out = hasDrive ? prefix : ".";
    return out;
}

void hostSetDriveRoot(char letter, const char* hostFolder)
{
    if (letter >= 'a' && letter <= 'z')
        letter = static_cast<char>(letter - 32);
    driveRoots()[letter] = hostFolder ? hostFolder : "";
}

FILE* hostOpenFile(const char* path, const char* mode)
{
    const std::string host = hostPath(path);
    return host.empty() ? nullptr : std::fopen(host.c_str(), mode);
}

std::string hostProgramPath(const std::string& hostName)
{
    char letter = 0;
    size_t rootLength = 0;
    if (!hostName.empty() && hostName[0] == '/') {
        for (char d = 'A'; d <= 'Z'; ++d) {
            std::string root = driveRoot(d);
            while (root.size() > 1 && root.back() == '/')
                root.pop_back();
            if (root.empty() || root[0] != '/')
                continue;
            const size_t n = root == "/" ? 0 : root.size();
            const bool under = n == 0 || (hostName.compare(0, n, root) == 0 &&
                                          (hostName.size() == n || hostName[n] == '/'));
            if (under && (letter == 0 || n > rootLength)) {
                letter = d;
                rootLength = n;
            }
        }
    }
    std::string rest = letter ? hostName.substr(rootLength) : hostName;
    for (char& c : rest)
        if (c == '/')
            c = '\\';
    if (letter == 0)
        return cpUtf8ToAnsi(rest);
    std::string program = std::string(1, letter) + ":";
    program += rest.empty() ? std::string(1, '\\') : cpUtf8ToAnsi(rest);
    return program;
}

bool hostAnyExists(const std::vector<std::string>& paths)
{
    // Exact names first; the rest are looked for by folded name, one look
    // into each folder.
    std::map<std::string, std::set<std::string>> missing; // host folder -> folded names
    for (const std::string& p : paths) {
        const size_t slash = p.find_last_of("\\/");
        std::string folder, name = p;
        if (slash != std::string::npos) {
            // A root ("\\", "C:\\") keeps its separator.
            const bool root = slash == 0 || (slash == 2 && p[1] == ':');
            folder = hostPath(p.substr(0, root ? slash + 1 : slash).c_str());
            name = p.substr(slash + 1);
        } else if (p.size() >= 2 && p[1] == ':') {
            folder = hostPath(p.substr(0, 2).c_str());
            name = p.substr(2);
        }
        if (name.empty())
            continue;
        const std::string element = cpAnsiToUtf8(name);
        const std::string dir = folder.empty() ? std::string(".") : folder;
        if (exists(dir == "/" ? "/" + element : dir + "/" + element))
            return true;
        missing[dir].insert(foldCase(element));
    }
    for (const auto& [dir, names] : missing) {
        DIR* d = ::opendir(dir.c_str());
        if (d == nullptr)
            continue;
        bool found = false;
        while (const dirent* e = ::readdir(d))
            if (names.count(foldCase(e->d_name)) != 0) {
                found = true;
                break;
            }
        ::closedir(d);
        if (found)
            return true;
    }
    return false;
}

#endif
