// The meet settings in "prt_set.ini" of the meet folder, over the program's
// own private-profile reader and writer.
#include "db/meetsettings.h"

#include "base/seams/uiservices.h"
#include "base/settings/ini.h"
#include "base/text/number.h"
#include "base/text/text.h"
#include "resources/string_names.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>

namespace {

constexpr size_t kFolderMax = 259;
constexpr int kTextMax = 79;

std::string dataFolder;

// The settings kept while a MeetSettingsKept lives, by section and key
// (both lower case, as the file's names match); the number of live scopes.
std::map<std::string, std::string> keptSettings;
int keptScopes = 0;

std::string keptName(const char* section, const char* key)
{
    std::string name = std::string(section) + '\n' + key;
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

// letter + id, e.g. "V1207".
std::string settingKey(char letter, int id)
{
    return std::string(1, letter) + std::to_string(id);
}

} // namespace

void evlSetDataFolder(const char* path)
{
    dataFolder = path ? path : "";
    if (!dataFolder.empty() && dataFolder.back() != '\\')
        dataFolder += '\\';
    if (dataFolder.size() > kFolderMax)
        dataFolder = ".\\";
}

const char* evlDataFolder()
{
    return dataFolder.c_str();
}

int meetIniAccess(int write, int skip, const char* section, const char* key, char* buffer, int size)
{
    if (skip)
        return 0;
    const std::string path = dataFolder + "prt_set.ini";
    if (write) {
        const int written = iniFileWrite(path.c_str(), section, key, buffer ? buffer : "");
        if (keptScopes > 0) {
            if (written)
                keptSettings.erase(keptName(section, key));
            else
                keptSettings[keptName(section, key)] = buffer ? buffer : "";
        }
        return written;
    }
    if (!buffer || size <= 0)
        return 0;
    if (keptScopes > 0) {
        const auto kept = keptSettings.find(keptName(section, key));
        if (kept != keptSettings.end()) {
            return strCopyLimited(buffer, kept->second.c_str(), size);
        }
    }
    return iniFileRead(path.c_str(), section, key, "", buffer, size);
}

MeetSettingsKept::MeetSettingsKept()
{
    ++keptScopes;
}

MeetSettingsKept::~MeetSettingsKept()
{
    if (--keptScopes == 0)
        keptSettings.clear();
}

void meetReportSettingsNotWritten()
{
    const std::string path = dataFolder + "prt_set.ini";
    msgBoxFormat(MSGF_ERROR, 23552, 0, path.c_str());
}

void meetReportSettingsKeptForPrint()
{
    const std::string path = dataFolder + "prt_set.ini";
    msgBoxFormat(MSGF_ERROR, IDS_SETTINGS_KEPT_FOR_PRINT, 0, path.c_str());
}

int meetSetValue(int id, int32_t value)
{
    char text[16];
    numIntToText(value, text);
    return meetIniAccess(1, 0, "Value", settingKey('V', id).c_str(), text, sizeof text);
}

int meetGetValue(int id, int32_t* value)
{
    char text[20];
    const int length = meetIniAccess(0, 0, "Value", settingKey('V', id).c_str(), text, sizeof text);
    *value = length > 0 ? numTextToInt(text) : 0;
    return length > 0 ? 1 : 0;
}

int32_t meetValue(int id)
{
    int32_t value = 0;
    meetGetValue(id, &value);
    return value;
}

int meetSetText(int id, char letter, const char* text)
{
    char value[kTextMax + 1];
    strCopyLimited(value, text ? text : "", sizeof value);
    return meetIniAccess(1, 0, "String", settingKey(letter, id).c_str(), value, sizeof value);
}

int meetGetText(int id, char letter, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = '\0';
    return meetIniAccess(0, 0, "String", settingKey(letter, id).c_str(), buffer, size);
}

int meetSetIntList(int id, char letter, const int32_t* values, int count)
{
    std::string text;
    for (int i = 0; i < count; ++i) {
        const std::string item = (i > 0 ? "," : "") + std::to_string(values[i]);
        if (text.size() + item.size() > static_cast<size_t>(kTextMax))
            break;
        text += item;
    }
    return meetIniAccess(1, 0, "Settings", settingKey(letter, id).c_str(), text.data(),
                         static_cast<int>(text.size()) + 1);
}

int meetGetIntList(int id, char letter, int32_t* values, int count)
{
    if (letter != 'S') {
        for (int i = 0; i < count; ++i)
            values[i] = 0;
    }
    char text[82];
    const int length =
        meetIniAccess(0, 0, "Settings", settingKey(letter, id).c_str(), text, kTextMax + 1);
    int taken = 0;
    if (length > 0) {
        text[length] = ',';
        text[length + 1] = '\0';
        for (const char* at = text; *at && taken < count;) {
            values[taken++] = numTextToInt(at);
            at = std::strchr(at, ',');
            if (!at)
                break;
            ++at;
        }
    }
    // Page margins: the defaults stand in for the first four values that
    // were not stored; stored margins are kept.
    if (letter == 'B' && count > 3) {
        const int32_t margins[4] = {20, 15, 15, 15};
        for (int i = taken; i < 4; ++i)
            values[i] = margins[i];
    }
    return taken;
}
