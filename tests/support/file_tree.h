// Every file below a host folder with its bytes, by its path relative to
// the folder ('/' between elements); folders stand as their path and a
// closing '/' with no bytes. Empty when the folder does not exist.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <algorithm>
#include <map>
#include <string>
#include <system_error>
#include <cctype>
#include <cstddef>

inline std::map<std::string, std::string> readFileTree(const std::string& hostFolder)
{
    namespace fs = std::filesystem;
    std::map<std::string, std::string> out;
    std::error_code error;
    if (!fs::exists(hostFolder, error))
        return out;
    for (const auto& e : fs::recursive_directory_iterator(hostFolder)) {
        const std::string rel = fs::relative(e.path(), hostFolder).generic_string();
        if (e.is_directory()) {
            out[rel + "/"] = "";
            continue;
        }
        std::ifstream in(e.path(), std::ios::binary);
        out[rel] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
}

// Puts the host folder back as files holds it (readFileTree): everything
// else in it goes.
inline void restoreFileTree(const std::string& hostFolder,
                            const std::map<std::string, std::string>& files)
{
    std::filesystem::remove_all(hostFolder);
    std::filesystem::create_directories(hostFolder);
    for (const auto& [name, bytes] : files) {
        if (name.back() == '/')
            std::filesystem::create_directories(hostFolder + "/" + name);
        else
            std::ofstream(hostFolder + "/" + name, std::ios::binary) << bytes;
    }
}

// Cuts the file of tree that is named name in any letter case to its first
// keep bytes, as a failing disk or a copy that stopped leaves a file: its
// name in the tree, or "" when the tree holds no such file.
inline std::string cutFileOfTree(std::map<std::string, std::string>& tree, const std::string& name,
                                 size_t keep)
{
    const auto folded = [](std::string text) {
        for (char& c : text)
            c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return text;
    };
    for (auto& [path, bytes] : tree)
        if (folded(path) == folded(name)) {
            bytes.resize(std::min(bytes.size(), keep));
            return path;
        }
    return "";
}
