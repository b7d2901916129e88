// The program's command line (app/shell/cmdline.h).
#include "app/shell/cmdline.h"

#include "base/container/container.h"
#include "base/files/files.h"
#include "base/settings/settings.h"
#include "base/text/text.h"

#include <vector>

std::string appCommandLinePath(const char* commandLine)
{
    std::string text = commandLine ? commandLine : "";
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string::npos)
        return std::string();
    text.erase(0, first);
    text.erase(text.find_last_not_of(" \t") + 1);
    if (text[0] == '"') {
        const size_t close = text.find('"', 1);
        return close == std::string::npos ? text.substr(1) : text.substr(1, close - 1);
    }
    return text;
}

StartFileKind appStartFileKind(const std::string& path, bool fileExists)
{
    if (path.empty() || path.size() >= kCommandLinePathLimit || !fileExists)
        return StartFileKind::None;
    std::vector<char> lower(path.begin(), path.end());
    lower.push_back('\0');
    strToLower(lower.data());
    const std::string low(lower.data());
    if (low.size() > 4 && low.compare(low.size() - 4, 4, ".dbf") == 0)
        return StartFileKind::Database;
    return StartFileKind::Container;
}

std::string appFolderOfPath(const std::string& path)
{
    const size_t slash = path.find_last_of('\\');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string appContainerTarget(const std::string& meetParent, const std::string& containerPath)
{
    char title[260] = "";
    pathFileTitle(containerPath.c_str(), title, sizeof title);
    strToLower(title);
    const std::string name = title;
    if (name.empty() || name == "." || name == "..")
        return std::string();
    std::string parent = meetParent;
    if (parent.empty()) {
        parent = appFolderOfPath(containerPath);
        if (parent.empty())
            return std::string();
    }
    if (parent.back() != '\\')
        parent += '\\';
    return parent + name;
}

int appHandleCommandLine(const char* commandLine)
{
    const std::string path = appCommandLinePath(commandLine);
    const bool exists =
        !path.empty() && path.size() < kCommandLinePathLimit && fileExists(path.c_str()) == 1;
    switch (appStartFileKind(path, exists)) {
    case StartFileKind::None: return 0;
    case StartFileKind::Database: {
        const std::string folder = appFolderOfPath(path);
        if (!folder.empty())
            // Not kept, the program starts with the meet it knew.
            (void)regSetSettingText("DatabaseFolder", folder.c_str());
        return 0;
    }
    case StartFileKind::Container: break;
    }
    char parent[260] = "";
    pathMeetParentFolder(parent, sizeof parent);
    const std::string target = appContainerTarget(parent, path);
    if (target.empty() || pathExists(target.c_str()) == 1)
        return 1;
    if (pathCreateDirs(target.c_str()) != 1)
        return 1;
    if (packExtractContainer(nullptr, path.c_str(), target.c_str(), "", "Tavena") < 0)
        pathRemoveDir(target.c_str()); // only when it stayed empty
    return 1;
}
