// Movable memory blocks. See movable.h.
#include "base/mem/movable.h"

#include <cstdlib>
#include <cstring>

struct MovableBlock {
    unsigned char* data;
    size_t size;
    int locks;
};

namespace {

int g_failCountdown = -1;
bool g_failPersistent = false;

// False when the fault injection of the tests says this allocation fails.
bool allocationAllowed()
{
    if (g_failCountdown < 0)
        return true;
    if (g_failCountdown > 0) {
        --g_failCountdown;
        return true;
    }
    if (!g_failPersistent)
        g_failCountdown = -1;
    return false;
}

} // namespace

MemHandle memAlloc(size_t bytes)
{
    if (bytes == 0 || bytes > kMemMaxBlock || !allocationAllowed())
        return nullptr;
    auto* block = static_cast<MovableBlock*>(std::malloc(sizeof(MovableBlock)));
    if (block == nullptr)
        return nullptr;
    block->data = static_cast<unsigned char*>(std::calloc(bytes, 1));
    if (block->data == nullptr) {
        std::free(block);
        return nullptr;
    }
    block->size = bytes;
    block->locks = 0;
    return block;
}

bool memReAlloc(MemHandle block, size_t bytes)
{
    if (block == nullptr || block->locks > 0 || bytes == 0 || bytes > kMemMaxBlock ||
        !allocationAllowed())
        return false;
    // Always a new place: pointers kept across a resize are a fault.
    auto* data = static_cast<unsigned char*>(std::malloc(bytes));
    if (data == nullptr)
        return false;
    const size_t kept = bytes < block->size ? bytes : block->size;
    std::memcpy(data, block->data, kept);
    if (bytes > kept)
        std::memset(data + kept, 0, bytes - kept);
    std::free(block->data);
    block->data = data;
    block->size = bytes;
    return true;
}

void* memLock(MemHandle block)
{
    if (block == nullptr)
        return nullptr;
    ++block->locks;
    return block->data;
}

void memUnlock(MemHandle block)
{
    if (block != nullptr && block->locks > 0)
        --block->locks;
}

int memLockCount(MemHandle block)
{
    return block ? block->locks : 0;
}

size_t memSize(MemHandle block)
{
    return block ? block->size : 0;
}

void memFree(MemHandle block)
{
    if (block == nullptr)
        return;
    std::free(block->data);
    std::free(block);
}

void memTestFailAfter(int countdown, bool persistent)
{
    g_failCountdown = countdown;
    g_failPersistent = persistent;
}
