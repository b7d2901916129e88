// The registry on Windows: CRegKey, the registry seam on top of it, window
// positions and the classic print dialog. See regkey_win.h and registry.h.
#include "base/settings/regkey_win.h"

#include "base/settings/registry.h"
#include "base/settings/settings.h"

#include <ole2.h>

#include <cstring>
#include <string>

// Wraps one registry key handle in an object and runs the raw registry operations on it. Reading,
// writing and deleting each open a key on the stack below HKEY_CURRENT_USER with the access they
// need, and the destructor closes it on every return path. The typed readers all go through read,
// which checks the stored type before it copies anything. The writers and DeleteValue need an open
// key and return ERROR_INVALID_HANDLE without one.
CRegKey::~CRegKey()
{
    Close();
}

// Closes first because RegOpenKeyExA overwrites key_, and a handle still held there would leak.
LONG CRegKey::Open(HKEY root, const char* subKey, REGSAM access)
{
    Close();
    return RegOpenKeyExA(root, subKey, 0, access, &key_);
}

LONG CRegKey::CreateSubKey(HKEY root, const char* subKey, DWORD options, REGSAM access)
{
    // A local handle receives the result, so a key already held in key_ stays open and usable.
    HKEY created = nullptr;
    const LONG r =
        RegCreateKeyExA(root, subKey, 0, nullptr, options, access, nullptr, &created, nullptr);
    if (r == ERROR_SUCCESS)
        RegCloseKey(created);
    return r;
}

LONG CRegKey::Close()
{
    if (key_ == nullptr)
        return ERROR_SUCCESS;
    const LONG r = RegCloseKey(key_);
    // Cleared even when RegCloseKey fails, so that the destructor does not close the same handle a
    // second time.
    key_ = nullptr;
    return r;
}

// Queries twice, first for type and size, then for the data into a string of its own. The caller's
// buffer is written only after every check has passed.
LONG CRegKey::read(const char* name, DWORD type, void* buffer, DWORD* size)
{
    DWORD found = 0;
    DWORD need = 0;
    if (key_ == nullptr ||
        RegQueryValueExA(key_, name, nullptr, &found, nullptr, &need) != ERROR_SUCCESS ||
        found != type)
        return ERROR_CANTREAD;
    // A text stored without its terminator gets one.
    const bool text = type == REG_SZ;
    std::string bytes(need + (text ? 1 : 0), '\0');
    DWORD got = need;
    // The value may change between the two queries, so the type is checked again; one that has
    // grown fails here and reads as ERROR_CANTREAD.
    if (RegQueryValueExA(key_, name, nullptr, &found, reinterpret_cast<BYTE*>(bytes.data()),
                         &got) != ERROR_SUCCESS ||
        found != type)
        return ERROR_CANTREAD;
    bytes.resize(got);
    // The three bytes "abc" stored without a terminator become four, so *size reports 4 and a
    // buffer of 3 gets ERROR_MORE_DATA.
    if (text && (bytes.empty() || bytes.back() != 0))
        bytes.push_back(0);
    // The caller's room is saved before *size is overwritten with the need, which is reported even
    // when the buffer is too small.
    const DWORD room = *size;
    *size = static_cast<DWORD>(bytes.size());
    if (buffer == nullptr)
        return ERROR_SUCCESS;
    if (bytes.size() > room)
        return ERROR_MORE_DATA;
    std::memcpy(buffer, bytes.data(), bytes.size());
    return ERROR_SUCCESS;
}

LONG CRegKey::ReadInt(const char* name, DWORD* value)
{
    DWORD size = sizeof *value;
    return read(name, REG_DWORD, value, &size);
}

LONG CRegKey::ReadText(const char* name, char* buffer, DWORD* size)
{
    return read(name, REG_SZ, buffer, size);
}

LONG CRegKey::ReadBinary(const char* name, void* buffer, DWORD* size)
{
    return read(name, REG_BINARY, buffer, size);
}

LONG CRegKey::WriteInt(const char* name, DWORD value)
{
    if (key_ == nullptr)
        return ERROR_INVALID_HANDLE;
    return RegSetValueExA(key_, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&value),
                          sizeof value);
}

LONG CRegKey::WriteText(const char* name, const char* text)
{
    if (key_ == nullptr)
        return ERROR_INVALID_HANDLE;
    return RegSetValueExA(key_, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                          static_cast<DWORD>(std::strlen(text) + 1));
}

LONG CRegKey::WriteBinary(const char* name, const void* data, DWORD size)
{
    if (key_ == nullptr)
        return ERROR_INVALID_HANDLE;
    return RegSetValueExA(key_, name, 0, REG_BINARY, static_cast<const BYTE*>(data), size);
}

LONG CRegKey::DeleteValue(const char* name)
{
    if (key_ == nullptr)
        return ERROR_INVALID_HANDLE;
    return RegDeleteValueA(key_, name);
}

// --- The registry seam ------------------------------------------------------

int regRawCreateKey(const char* key)
{
    CRegKey k;
    return static_cast<int>(k.CreateSubKey(HKEY_CURRENT_USER, key, 0, KEY_ALL_ACCESS));
}

int regRawRead(const char* key, const char* name, int type, void* data, uint32_t* size)
{
    CRegKey k;
    if (k.Open(HKEY_CURRENT_USER, key, KEY_READ) != ERROR_SUCCESS)
        return REGE_NO_VALUE;
    DWORD n = *size;
    LONG r = ERROR_CANTREAD;
    switch (type) {
    case REGV_INT:
        // ReadInt has no query for the size alone, so a local takes the value and the type is
        // still checked.
        if (data == nullptr) {
            DWORD v = 0;
            r = k.ReadInt(name, &v);
            n = sizeof v;
        } else if (*size < sizeof(DWORD)) {
            r = ERROR_MORE_DATA;
        } else {
            r = k.ReadInt(name, static_cast<DWORD*>(data));
            n = sizeof(DWORD);
        }
        break;
    case REGV_TEXT: r = k.ReadText(name, static_cast<char*>(data), &n); break;
    case REGV_BINARY: r = k.ReadBinary(name, data, &n); break;
    default: break;
    }
    *size = n;
    return static_cast<int>(r);
}

// Opens the key but never creates it, so the key must exist beforehand; any failure to open it
// gives REGE_DENIED.
int regRawWrite(const char* key, const char* name, int type, const void* data, uint32_t size)
{
    CRegKey k;
    if (k.Open(HKEY_CURRENT_USER, key, KEY_WRITE) != ERROR_SUCCESS)
        return REGE_DENIED;
    switch (type) {
    case REGV_INT:
        return size == sizeof(DWORD) ? k.WriteInt(name, *static_cast<const DWORD*>(data))
                                     : ERROR_INVALID_PARAMETER;
    case REGV_TEXT:
        // Stored as the text up to its terminator.
        return size > 0 ? k.WriteText(name, static_cast<const char*>(data))
                        : ERROR_INVALID_PARAMETER;
    case REGV_BINARY: return k.WriteBinary(name, data, size);
    default: return ERROR_INVALID_PARAMETER;
    }
}

// A missing key and a missing value both come back as 2, REGE_MISSING, so a caller can treat them
// alike.
int regRawDelete(const char* key, const char* name)
{
    CRegKey k;
    const LONG r = k.Open(HKEY_CURRENT_USER, key, KEY_WRITE);
    if (r != ERROR_SUCCESS)
        return r == ERROR_FILE_NOT_FOUND ? REGE_MISSING : REGE_DENIED;
    return static_cast<int>(k.DeleteValue(name));
}

// --- The print dialog ------------------------------------

void regEnableLegacyPrintDialog()
{
    OleInitialize(nullptr);
    regSwitchLegacyPrintDialogOn();
}

void regRestorePrintDialog()
{
    regSwitchLegacyPrintDialogOff();
    OleUninitialize();
}
