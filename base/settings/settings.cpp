// The user's settings in the registry and the paths derived from them. See
// settings.h.
#include "base/settings/settings.h"

#include "base/appstate.h"
#include "base/files/files.h"
#include "base/files/hostfs.h"
#include "base/settings/registry.h"
#include "base/text/text.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Reads and writes the program's settings as integers and texts below g_programKey and derives
// folder paths from them. The public functions name a sub key through subKey and mostly go through
// readInt, readText, writeInt and writeText, which turn the seam's error codes into defaults or 0
// and 1. The two key paths and the cached delete mode are shared module state, which
// regSetProgramKey and regResetState replace together. On Windows a write needs an existing sub
// key, so regCreateTree has to come before the first one.
const char kDefaultProgramKey[] = "Software\\Kelvara\\Tavena2";
const char kDefaultPrintDialogKey[] = "Software\\Microsoft\\Print\\UnifiedPrintDialog";

std::string g_programKey = kDefaultProgramKey;
std::string g_printDialogKey = kDefaultPrintDialogKey;
int g_deleteMode = -1; // -1 until read

// Lies in the program's own Settings and records with 1 that the program itself wrote the
// preference, and so may delete it at exit.
const char kPrinterFlag[] = "Windows11PrinterFlag";
const char kPreferLegacy[] = "PreferLegacyPrintDialog";

std::string subKey(const char* name)
{
    return g_programKey + "\\" + name;
}

// A missing key, a missing value and one of another type all give def. The 32 bits are
// reinterpreted, so a stored 0xFFFFFFFF reads as -1.
int32_t readInt(const std::string& key, const char* name, int32_t def)
{
    uint32_t value = 0;
    uint32_t size = sizeof value;
    if (regRawRead(key.c_str(), name, REGV_INT, &value, &size) != 0)
        return def;
    return static_cast<int32_t>(value);
}

int writeInt(const std::string& key, const char* name, int32_t value)
{
    const uint32_t v = static_cast<uint32_t>(value);
    return regRawWrite(key.c_str(), name, REGV_INT, &v, sizeof v) == 0 ? 1 : 0;
}

// The size rule of the text readers: the stored text when its size with the
// terminator is below size, else the default when it is shorter than size,
// else empty.
int readText(const std::string& key, const char* name, char* buffer, int size, const char* def)
{
    if (buffer == nullptr || size < 1)
        return 0;
    buffer[0] = 0;
    uint32_t need = 0;
    // need counts the terminator and must stay below size: a text of 9 characters needs 10 bytes,
    // so it is refused for a buffer of 10 and taken for 11.
    if (regRawRead(key.c_str(), name, REGV_TEXT, nullptr, &need) == 0 &&
        need < static_cast<uint32_t>(size)) {
        uint32_t got = static_cast<uint32_t>(size);
        if (regRawRead(key.c_str(), name, REGV_TEXT, buffer, &got) == 0)
            return static_cast<int>(std::strlen(buffer));
        // The value can change between the two reads; the buffer is emptied again so that no
        // partial text remains if the default does not fit.
        buffer[0] = 0;
    }
    if (def && static_cast<int>(std::strlen(def)) < size)
        return strCopyLimited(buffer, def, size);
    return 0;
}

// A null text is stored as an empty one, with size 1 for its terminator.
int writeText(const std::string& key, const char* name, const char* text)
{
    const char* t = text ? text : "";
    const uint32_t size = static_cast<uint32_t>(std::strlen(t) + 1);
    return regRawWrite(key.c_str(), name, REGV_TEXT, t, size) == 0 ? 1 : 0;
}

bool printerValue(int slot, int kind, char* name, int size)
{
    static const char* const kForms[] = {"Printer%d", "Printer%dSetup", "Printer%dSize"};
    // kind indexes kForms, so the range check has to come first. Slot 3 with kind 1 gives
    // "Printer3Setup".
    if (slot < 1 || slot > 9 || kind < PRN_NAME || kind > PRN_SIZE)
        return false;
    std::snprintf(name, size, kForms[kind], slot);
    return true;
}

void folderValue(int index, char* name, int size)
{
    std::snprintf(name, size, "Folder-%03d", index);
}

int copyOut(const std::string& text, char* buffer, int size)
{
    return buffer && size > 0 ? strCopyLimited(buffer, text.c_str(), size) : 0;
}

} // namespace

void regSetProgramKey(const char* key)
{
    g_programKey = key;
    g_printDialogKey = g_programKey + "\\UnifiedPrintDialog";
    // Forgets the cached mode, which came from the old key, so that the next appDeleteModeOn reads
    // below the new one.
    g_deleteMode = -1;
}

// The pointer leads into g_programKey, so it must not be kept across regSetProgramKey or
// regResetState.
const char* regProgramKey()
{
    return g_programKey.c_str();
}

const char* regPrintDialogKey()
{
    return g_printDialogKey.c_str();
}

int regCreateTree()
{
    int ok = regRawCreateKey(g_programKey.c_str()) == 0;
    // The call stands before "&& ok" so that the remaining keys are still created after one has
    // failed.
    for (const char* name : {"Settings", "Positions", "Locations", "Printer"})
        ok = (regRawCreateKey(subKey(name).c_str()) == 0) && ok;
    return ok ? 1 : 0;
}

int32_t regGetSettingInt(const char* name, int32_t def)
{
    return readInt(subKey("Settings"), name, def);
}

int regGetSettingText(const char* name, char* buffer, int size, const char* def)
{
    return readText(subKey("Settings"), name, buffer, size, def);
}

int regSetSettingInt(const char* name, int32_t value)
{
    return writeInt(subKey("Settings"), name, value);
}

int regSetSettingText(const char* name, const char* text)
{
    return writeText(subKey("Settings"), name, text);
}

int regGetFolder(int index, char* buffer, int size)
{
    char name[32];
    folderValue(index, name, sizeof name);
    return readText(subKey("Locations"), name, buffer, size, "");
}

int regSetFolder(int index, const char* text)
{
    char name[32];
    folderValue(index, name, sizeof name);
    return writeText(subKey("Locations"), name, text);
}

int regWritePrinterSlot(int slot, int kind, const void* data, int size)
{
    char name[32];
    if (!printerValue(slot, kind, name, sizeof name) || size < 0)
        return 0;
    const std::string key = subKey("Printer");
    // Handled before the null check, since deleting needs no data. A value that is already missing
    // counts as deleted.
    if (size == 0) {
        const int r = regRawDelete(key.c_str(), name);
        return r == 0 || r == REGE_MISSING ? 1 : 0;
    }
    if (data == nullptr)
        return 0;
    return regRawWrite(key.c_str(), name, REGV_BINARY, data, static_cast<uint32_t>(size)) == 0 ? 1
                                                                                               : 0;
}

int regReadPrinterSlot(int slot, int kind, void* buffer, int size)
{
    if (buffer == nullptr || size < 1)
        return 0;
    // After a failed read the caller finds zero in the first integer, or an empty name. A buffer
    // shorter than 4 bytes is cleared only to its own size.
    std::memset(buffer, 0, size < 4 ? size : 4);
    char name[32];
    if (!printerValue(slot, kind, name, sizeof name))
        return 0;
    uint32_t got = static_cast<uint32_t>(size);
    return regRawRead(subKey("Printer").c_str(), name, REGV_BINARY, buffer, &got) == 0 ? 1 : 0;
}

int meetGetDatabaseFolder(char* buffer, int size)
{
    return regGetSettingText("DatabaseFolder", buffer, size, "");
}

int meetGetLoadAtStart()
{
    return regGetSettingInt("DatabaseLoadAtStart", 0) != 0 ? 1 : 0;
}

void meetSetLoadAtStart(int on)
{
    // A choice the registry does not keep lasts until the program ends.
    (void)regSetSettingInt("DatabaseLoadAtStart", on ? 1 : 0);
}

int appDeleteModeOn()
{
    // Only a positive value turns the mode on, so a stored -1 reads as off.
    if (g_deleteMode < 0)
        g_deleteMode = regGetSettingInt("DeleteMode", 0) > 0 ? 1 : 0;
    return g_deleteMode;
}

void appSetDeleteMode(int on)
{
    g_deleteMode = on != 0 ? 1 : 0;
    (void)regSetSettingInt("DeleteMode", g_deleteMode); // held for this run in any case
}

void regSwitchLegacyPrintDialogOn()
{
    // A flag still set from an earlier run means the preference was written then, so there is
    // nothing to switch.
    if (regGetSettingInt(kPrinterFlag, 0) != 0)
        return;
    if (readInt(g_printDialogKey, kPreferLegacy, 0) == 1)
        return; // the user's own choice
    // The flag is set last, only once the preference is written; otherwise the exit step could
    // delete a value the program had not stored.
    if (regRawCreateKey(g_printDialogKey.c_str()) == 0 &&
        writeInt(g_printDialogKey, kPreferLegacy, 1))
        (void)regSetSettingInt(kPrinterFlag, 1); // unkept: switched again at the next start
}

void regSwitchLegacyPrintDialogOff()
{
    if (regGetSettingInt(kPrinterFlag, 0) != 1)
        return;
    // The flag is cleared only after the delete succeeded; while it stays 1, the next exit tries
    // again.
    if (regRawDelete(g_printDialogKey.c_str(), kPreferLegacy) == 0)
        (void)regSetSettingInt(kPrinterFlag, 0); // unkept: switched off again at the next start
}

int regReadWindowPos(int number, char* buffer, int size)
{
    char name[32];
    std::snprintf(name, sizeof name, "Screen-%d", number);
    char text[64];
    uint32_t need = 0;
    if (buffer && size > 0)
        buffer[0] = 0;
    const std::string key = subKey("Positions");
    // need includes the terminator, so 62 characters are accepted and 63 are not.
    if (regRawRead(key.c_str(), name, REGV_TEXT, nullptr, &need) != 0 || need >= sizeof text)
        return 0;
    uint32_t got = sizeof text;
    if (regRawRead(key.c_str(), name, REGV_TEXT, text, &got) != 0)
        return 0;
    return copyOut(text, buffer, size);
}

int regWriteWindowPos(int number, const WindowPlace& place)
{
    char name[32];
    std::snprintf(name, sizeof name, "Screen-%d", number);
    // Left and top take at most 10 characters, the other three at most 11; with four commas that
    // makes 57, which fits here and passes the limit in regReadWindowPos.
    char text[64];
    std::snprintf(text, sizeof text, "%ld,%ld,%ld,%ld,%ld",
                  static_cast<long>(place.left < 0 ? 0 : place.left),
                  static_cast<long>(place.top < 0 ? 0 : place.top), static_cast<long>(place.width),
                  static_cast<long>(place.height), static_cast<long>(place.maximised));
    return writeText(subKey("Positions"), name, text);
}

WindowPlace regPlaceWindow(const char* stored, int32_t virtualWidth, int32_t virtualHeight,
                           int32_t screenWidth, int32_t screenHeight)
{
    long v[5];
    if (stored == nullptr ||
        std::sscanf(stored, "%ld,%ld,%ld,%ld,%ld", &v[0], &v[1], &v[2], &v[3], &v[4]) != 5)
        return {0, 0, screenWidth, screenHeight - 24, 0};
    WindowPlace p = {static_cast<int32_t>(v[0]), static_cast<int32_t>(v[1]),
                     static_cast<int32_t>(v[2]), static_cast<int32_t>(v[3]),
                     static_cast<int32_t>(v[4])};
    const auto clamp = [](int32_t* start, int32_t* extent, int32_t screen) {
        // On a screen of 1920, an extent of 2500 becomes start 0 and extent 1920. A start of 1800
        // with extent 400 moves back to 1520, so that the far edge meets the screen's.
        if (*extent > screen) {
            *start = 0;
            *extent = screen;
        } else if (*start >= screen - *extent) {
            *start = screen - *extent;
        }
    };
    clamp(&p.left, &p.width, virtualWidth);
    clamp(&p.top, &p.height, virtualHeight);
    return p;
}

int pathMeetParentFolder(char* buffer, int size)
{
    char folder[260];
    meetGetDatabaseFolder(folder, sizeof folder);
    std::string p = folder;
    // Closing backslashes go first, else the search below would find one of them and remove no
    // folder. "D:\Meets\2024\" becomes "D:\Meets\2024" and then "D:\Meets".
    while (!p.empty() && p.back() == '\\')
        p.pop_back();
    const size_t cut = p.rfind('\\');
    p.resize(cut == std::string::npos ? 0 : cut);
    return copyOut(p, buffer, size);
}

int pathArchiveFolder(char* buffer, int size)
{
    char parent[260];
    pathMeetParentFolder(parent, sizeof parent);
    return copyOut(std::string(parent) + "\\Archiv", buffer, size);
}

int pathCertificateArchive(char* buffer, int size)
{
    const AppTextBlock* t = appText();
    // No separator is added, so exchangeRoot has to end with its own; without a text block the
    // result is the bare file name.
    return copyOut(std::string(t ? t->exchangeRoot : "") + "urkunden.car", buffer, size);
}

int pathLastFolder(int kind, char* buffer, int size)
{
    char folder[260];
    std::string p;
    // The stored folder is checked at each call, because it may have been deleted or its drive
    // removed since it was remembered. Kind 0 reads "Folder-102".
    if (regGetFolder(kind + 102, folder, sizeof folder) > 0 &&
        fileHasAttributes(folder, kAttrDirectory)) {
        p = folder;
    } else {
        meetGetDatabaseFolder(folder, sizeof folder);
        pathAppend(folder, sizeof folder, "Daten-WK");
        p = folder;
        pathCreateDirs(p.c_str());
    }
    // pathRememberFolder stores a chosen folder without its closing backslash but a file's folder
    // with it, so one is added only where it is missing.
    if (p.empty() || p.back() != '\\')
        p += '\\';
    return copyOut(p, buffer, size);
}

int pathRememberFolder(int kind, const char* path, int isFile)
{
    if (path == nullptr)
        return 0;
    std::string p = path;
    if (isFile) {
        // "D:\Meets\a.txt" gives "D:\Meets\". A bare file name gives an empty text, and nothing is
        // stored.
        const size_t slash = p.rfind('\\');
        p.resize(slash == std::string::npos ? 0 : slash + 1);
    } else {
        // The limit of 3 keeps the backslash of a root such as "D:\", since "D:" alone means the
        // current folder of that drive.
        while (p.size() > 3 && p.back() == '\\')
            p.pop_back();
    }
    if (p.empty() || !regSetFolder(kind + 102, p.c_str()))
        return 0;
    return static_cast<int>(p.size());
}

// Resets only the variables in memory; values already written to the registry stay.
void regResetState()
{
    g_programKey = kDefaultProgramKey;
    g_printDialogKey = kDefaultPrintDialogKey;
    g_deleteMode = -1;
}
