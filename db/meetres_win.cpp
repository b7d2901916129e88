// The extraction of a binary resource of the program (resource type
// "BINRES") to a file. See meetWriteBinaryResource in db/meetlists.h.
#include "db/meetlists.h"

#include "base/appstate.h"
#include "base/files/files.h"

#include <windows.h>

#include <string>

namespace {

// Writes n bytes as the file path: into "<path>.tmp" first, which then
// replaces path in one step, so that a failed write leaves the old file.
bool writeWholeFile(const char* path, const void* data, DWORD n)
{
    const std::string tmp = std::string(path) + ".tmp";
    const int handle = fileOpenOrCreate(tmp.c_str(), kFileCreate);
    if (handle < 0)
        return false;
    const bool written =
        fileWrite(handle, data, static_cast<int32_t>(n)) == static_cast<int32_t>(n) &&
        fileFlush(handle) == 1;
    const bool closed = fileClose(handle) == 0;
    if (written && closed && fileMove(tmp.c_str(), path, nullptr) == 1)
        return true;
    fileDelete(tmp.c_str());
    return false;
}

} // namespace

int meetWriteBinaryResource(int id, const char* path)
{
    if (id <= 0 || id > 0xFFFF || path == nullptr || path[0] == 0)
        return 0;
    HINSTANCE module = reinterpret_cast<HINSTANCE>(appState.resourceModule);
    if (module == nullptr)
        module = GetModuleHandleA(nullptr);
    HRSRC found = FindResourceA(module, MAKEINTRESOURCEA(id), "BINRES");
    if (found == nullptr)
        return 0;
    const DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded != nullptr ? LockResource(loaded) : nullptr;
    if (bytes == nullptr || size > 0x7FFFFFFF)
        return 0;
    return writeWholeFile(path, bytes, size) ? 1 : 0;
}
