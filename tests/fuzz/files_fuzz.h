// Fuzz entry points of two readers of files from outside: the ini files
// (base/settings/ini.h) and the semicolon text tables
// (base/files/texttable.h). Each writes the bytes as a file into the given
// folder (a program path), runs the reader and what callers do with its
// result, and checks the properties that must hold for every input; false
// when one fails. libFuzzer drives them (tests/fuzz/fuzz_main.cpp,
// tools/fuzz.sh); test_base replays stored inputs (tests/base/files/files_fuzz_test.cpp).
#pragma once

#include "base/files/files.h"
#include "base/files/texttable.h"
#include "base/settings/ini.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace filesfuzz {

inline bool writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    const int file = fileOpenOrCreate(path.c_str(), kFileCreate);
    if (file < 0)
        return false;
    const bool ok = size == 0 ||
                    fileWrite(file, data, static_cast<int32_t>(size)) == static_cast<int32_t>(size);
    return fileClose(file) == 0 && ok;
}

inline std::string readValue(const std::string& path, const std::string& section,
                             const std::string& key)
{
    char buffer[512];
    iniFileRead(path.c_str(), section.c_str(), key.c_str(), "\x01", buffer, sizeof buffer);
    return buffer;
}

// Names as the ini layer compares them: trimmed, ASCII letters folded.
inline bool sameName(std::string a, std::string b)
{
    const auto trim = [](std::string& t) {
        const char* blanks = " \t\n\v\f\r\x1A";
        t.erase(0, t.find_first_not_of(blanks));
        t.erase(t.find_last_not_of(blanks) + 1);
    };
    trim(a);
    trim(b);
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        const auto fold = [](char c) {
            return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
        };
        if (fold(a[i]) != fold(b[i]))
            return false;
    }
    return true;
}

// The ini reader and writer: a key written reads back as written, and the
// other keys asked read as before.
inline bool ini(const std::string& folder, const uint8_t* data, size_t size)
{
    const std::string path = folder + "\\fuzz.ini";
    if (!writeFile(path, data, size))
        return true; // no file: nothing to check
    // Names to ask: fixed ones and the first of the input's own.
    std::vector<std::pair<std::string, std::string>> asked = {{"Base", "TVout"}, {"", "A"}};
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t open = text.find('['),
                 close = text.find(']', open == std::string::npos ? 0 : open);
    const size_t eq = text.find('=');
    std::string section = "Base", key = "A";
    if (open != std::string::npos && close != std::string::npos && close - open < 40)
        section = text.substr(open + 1, close - open - 1);
    if (eq != std::string::npos) {
        const size_t start = text.find_last_of("\r\n", eq);
        const size_t from = start == std::string::npos ? 0 : start + 1;
        if (eq - from < 40)
            key = text.substr(from, eq - from);
    }
    // The names reach the ini layer as C strings.
    section.resize(std::strlen(section.c_str()));
    key.resize(std::strlen(key.c_str()));
    asked.emplace_back(section, key);
    asked.emplace_back(section, "TVout");
    std::vector<std::string> before;
    for (const auto& [s, k] : asked)
        before.push_back(readValue(path, s, k));
    bool ok = true;
    const std::string value = "v1 w";
    for (size_t w = 0; w < asked.size() && ok; ++w) {
        const auto& [s, k] = asked[w];
        if (iniFileWrite(path.c_str(), s.c_str(), k.c_str(), value.c_str()) != 1)
            continue; // refused names change nothing
        ok = readValue(path, s, k) == value;
        for (size_t o = 0; o < asked.size() && ok; ++o) {
            if (sameName(asked[o].first, s) && sameName(asked[o].second, k))
                before[o] = value; // the same key, asked again
            else
                ok = readValue(path, asked[o].first, asked[o].second) == before[o];
        }
    }
    fileDelete(path.c_str());
    return ok;
}

// The text-table reader with the input's first byte choosing number
// detection and the separator: every cell reads, and no cell holds more
// than the file.
inline bool table(const std::string& folder, const uint8_t* data, size_t size)
{
    const std::string path = folder + "\\fuzz.txt";
    if (!writeFile(path, data, size))
        return true;
    TextTableReader* reader = tabNewReader();
    if (size > 0 && (data[0] & 2) != 0)
        tabSetSeparators(reader, ',', '\'');
    TextTable* t = tabReadFile(reader, path.c_str(), size > 0 ? (data[0] & 1) : 0);
    tabFreeReader(reader);
    fileDelete(path.c_str());
    bool ok = true;
    if (t != nullptr) {
        const int32_t rows = tabRowCount(t), columns = tabColumnCount(t);
        ok = rows >= 0 && static_cast<size_t>(rows) <= size && columns >= 1 &&
             static_cast<size_t>(columns) <= size + 1;
        for (int32_t r = 0; r < rows && ok; ++r) {
            ok = tabRowLength(t, r) <= columns;
            for (int32_t c = 0; c < columns && ok; ++c) {
                const char* cell = tabCellText(t, r, c);
                ok = cell != nullptr && std::strlen(cell) <= size + 11;
            }
        }
        tabFree(t);
    }
    return ok;
}

} // namespace filesfuzz
