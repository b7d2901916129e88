// In-memory double of the registry seam. See registry_double.h.
#include "tests/support/registry_double.h"
#include "tests/support/reset_listener.h"

#include "base/settings/registry.h"

#include <cstring>
#include <map>
#include <set>
#include <string>

namespace {

// Keeps registry keys and values in one static store behind the regRaw functions. Key and value
// names are lowered first, so lookups ignore the case of A to Z. A value can be written, read or
// deleted only under a key that was created before. Denying writes blocks creation, writing and
// deletion, while reads still work.
struct Value {
    int type;
    std::string bytes;
};

struct Store {
    std::set<std::string> keys;
    std::map<std::string, Value> values; // "key\0name", lower case
    bool denyWrites = false;
};

Store& store()
{
    static Store s;
    return s;
}

std::string lower(const char* text)
{
    std::string s = text ? text : "";
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return s;
}

std::string valueId(const char* key, const char* name)
{
    // The zero byte keeps the parts apart: key "ab" with name "c" differs from key "a" with name
    // "bc".
    return lower(key) + '\0' + lower(name);
}

} // namespace

void registryDoubleReset()
{
    store() = Store();
}

void registryDoubleDenyWrites(bool on)
{
    store().denyWrites = on;
}

int regRawCreateKey(const char* key)
{
    if (store().denyWrites)
        return REGE_DENIED;
    // Creating "A\B\C" enters "a", "a\b" and "a\b\c".
    std::string k = lower(key);
    // Every key above it exists as well.
    for (size_t at = k.find('\\'); at != std::string::npos; at = k.find('\\', at + 1))
        store().keys.insert(k.substr(0, at));
    store().keys.insert(k);
    return 0;
}

int regRawRead(const char* key, const char* name, int type, void* data, uint32_t* size)
{
    if (store().keys.count(lower(key)) == 0)
        return REGE_NO_VALUE;
    const auto it = store().values.find(valueId(key, name));
    // A value stored under another type counts as absent.
    if (it == store().values.end() || it->second.type != type)
        return REGE_NO_VALUE;
    const std::string& bytes = it->second.bytes;
    // The room is saved before size is overwritten with the full length, which the caller also
    // gets when data is null or the buffer is too small.
    const uint32_t room = *size;
    *size = static_cast<uint32_t>(bytes.size());
    if (data == nullptr)
        return 0;
    if (bytes.size() > room)
        return REGE_MORE_DATA;
    std::memcpy(data, bytes.data(), bytes.size());
    return 0;
}

int regRawWrite(const char* key, const char* name, int type, const void* data, uint32_t size)
{
    if (store().denyWrites || store().keys.count(lower(key)) == 0)
        return REGE_DENIED;
    std::string bytes(static_cast<const char*>(data), size);
    // Text is stored up to its first zero plus one terminator, whatever size was passed: "ab"
    // takes 3 bytes.
    if (type == REGV_TEXT)
        bytes = std::string(static_cast<const char*>(data)) + '\0';
    store().values[valueId(key, name)] = {type, bytes};
    return 0;
}

int regRawDelete(const char* key, const char* name)
{
    if (store().denyWrites || store().keys.count(lower(key)) == 0)
        return REGE_DENIED;
    // erase gives the number removed, so a missing value answers REGE_MISSING.
    return store().values.erase(valueId(key, name)) ? 0 : REGE_MISSING;
}

namespace {
// No scripted answer or recorded state of one test reaches the next.
const bool resetBeforeEachTest = resetListenerAdd(registryDoubleReset, nullptr);
} // namespace
