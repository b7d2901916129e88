// The timing settings in [ATM] of the ini file beside the program. See
// timsettings.h.
#include "timing/timsettings.h"

#include "base/files/files.h"
#include "base/settings/ini.h"
#include "base/text/number.h"
#include "base/text/text.h"
#include "timing/timdialog.h"

#include <cstdio>
#include <string>

namespace {

// A path set here wins over the file beside the program. timResetSettings clears only this one, so
// the path found beside the program is kept.
std::string s_path;       // given by timSetSettingsPath
std::string s_besideProg; // the file beside the program, found once

const char kAtm[] = "ATM";

// One integer setting: its key, range and default.
struct IntSetting {
    // The range includes both ends. A stored value outside it is replaced by def and not moved to
    // the nearest limit: a Port of 300 reads as 0, a Speed of 7 as 1.
    const char* key;
    int32_t low, high, def;
};

constexpr IntSetting kType{"Type", 0, 6, 0};
constexpr IntSetting kPort{"Port", 0, 255, 0};
constexpr IntSetting kSpeed{"Speed", 0, 1, 1};
constexpr IntSetting kFlow{"Flow", 0, 1, 0};
constexpr IntSetting kLogFile{"LogFile", 0, 1, 0};
constexpr IntSetting kAlgeCorrection{"AlgeCorrection", 0, 1, 0};

// Needs no error path: a missing file, a missing key and a value out of range all give the
// default.
int32_t readSetting(WindowHandle window, const IntSetting& setting)
{
    int32_t value = setting.def;
    if (timSettingsInt(window, 1, kAtm, setting.key, &value) <= 0)
        return setting.def;
    return value < setting.low || value > setting.high ? setting.def : value;
}

// The range is not checked on writing; a value outside it is stored and then read back as the
// default.
int writeSetting(WindowHandle window, const IntSetting& setting, int32_t value)
{
    return timSettingsInt(window, 2, kAtm, setting.key, &value);
}

} // namespace

// The pointer belongs to one of the two static strings, so it must not be freed and holds only
// until the path is set or reset. Null means that no path could be found.
const char* timSettingsPath()
{
    if (!s_path.empty())
        return s_path.c_str();
    if (s_besideProg.empty()) {
        // The path is copied and then freed. If none is found, s_besideProg stays empty and the
        // next call tries again.
        if (char* path = pathBesideProgram(nullptr, "ini", nullptr)) {
            s_besideProg = path;
            strFree(path);
        }
    }
    return s_besideProg.empty() ? nullptr : s_besideProg.c_str();
}

void timSetSettingsPath(const char* path)
{
    s_path = path != nullptr ? path : "";
}

void timResetSettings()
{
    s_path.clear();
}

// Mode 1 reads and mode 2 writes; another mode does nothing and gives 0. Reading returns the
// length of the text found, not the number: "Port=12" gives 2 and sets value to 12.
int timSettingsInt(WindowHandle, int mode, const char* section, const char* key, int32_t* value)
{
    const char* path = timSettingsPath();
    if (path == nullptr || value == nullptr)
        return 0;
    char text[16] = "";
    if (mode == 1) {
        const int length = iniFileRead(path, section, key, "", text, sizeof text);
        // A missing key leaves value untouched, so callers put their default there before the
        // call.
        if (length > 0)
            *value = numTextToInt(text);
        return length;
    }
    if (mode != 2)
        return 0;
    // The longest number, -2147483648, takes 11 characters and the terminator, so it fits the 16.
    numIntToText(*value, text);
    return iniFileWrite(path, section, key, text);
}

int timIniString(WindowHandle, int mode, const char* section, const char* key, char* text, int size)
{
    const char* path = timSettingsPath();
    // Unlike timSettingsInt, this takes every mode other than 1 as writing, where size plays no
    // part.
    if (mode == 1) {
        if (text == nullptr || size <= 0)
            return 0;
        // Emptied first, so the caller has a valid string even when there is no settings file.
        text[0] = 0;
        return path == nullptr ? 0 : iniFileRead(path, section, key, "", text, size);
    }
    return path != nullptr && text != nullptr ? iniFileWrite(path, section, key, text) : 0;
}

int timSettingsBasePath(WindowHandle window, int kind, int mode, char* text, int size)
{
    // Only kind 11 has a folder here; for others text is left as it was.
    if (kind != 11)
        return 0;
    // The folder is a path: at most 259 characters.
    return timIniString(window, mode, kAtm, "BasePath", text, size > 260 ? 260 : size);
}

void timLoadSettings(WindowHandle window, TimingDialogState* state)
{
    // The narrowing to 16 bits loses nothing, since readSetting only returns values from 0 to 6
    // for kType.
    state->system = static_cast<int16_t>(readSetting(window, kType));
    state->port = readSetting(window, kPort);
    state->speed = readSetting(window, kSpeed);
    state->flow = readSetting(window, kFlow);
    state->logFile = readSetting(window, kLogFile);
    state->algeCorrection = readSetting(window, kAlgeCorrection);
}

int timSaveSettings(WindowHandle window, const TimingDialogState* state)
{
    int ok = writeSetting(window, kType, state->system);
    // &= evaluates its right side even when ok is already 0, so one failed write does not keep the
    // later settings from being written, yet the result stays 0.
    ok &= writeSetting(window, kPort, state->port);
    ok &= writeSetting(window, kSpeed, state->speed);
    ok &= writeSetting(window, kFlow, state->flow);
    ok &= writeSetting(window, kLogFile, state->logFile);
    ok &= writeSetting(window, kAlgeCorrection, state->algeCorrection);
    return ok;
}

// Read from [Base], not [ATM]. A missing key counts as 0, and any other number than 0 as 1.
int timUseLane0(WindowHandle window)
{
    int32_t value = 0;
    timSettingsInt(window, 1, "Base", "UseLane0", &value);
    return value != 0 ? 1 : 0;
}
