// Movable memory blocks. See movable.h.
#include "base/mem/movable.h"

#include "base/check.h"

#include <cstdlib>
#include <cstring>

struct MovableBlock {
    unsigned char* data;
    size_t size;
    int locks;
    bool freed; // memFree came while it was locked: freed at the last unlock
};

namespace {

int g_failCountdown = -1;
bool g_failPersistent = false;
int g_lockFaults = 0;
MemLockFaultHandler g_lockFaultHandler = nullptr;

void lockFault(const char* what)
{
    ++g_lockFaults;
    if (g_lockFaultHandler != nullptr)
        g_lockFaultHandler(what);
}

void release(MovableBlock* block)
{
    std::free(block->data);
    std::free(block);
}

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
    block->freed = false;
    return block;
}

bool memReAlloc(MemHandle block, size_t bytes)
{
    if (block == nullptr || block->locks > 0 || block->freed || bytes == 0 ||
        bytes > kMemMaxBlock || !allocationAllowed())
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
    TV_ASSERT(block->locks >= 0);
    ++block->locks;
    return block->data;
}

void memUnlock(MemHandle block)
{
    if (block == nullptr)
        return;
    if (block->locks <= 0) {
        lockFault("unlock of a block that is not locked");
        return;
    }
    if (--block->locks == 0 && block->freed)
        release(block);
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
    if (block->locks > 0) {
        lockFault("free of a block that is still locked");
        block->freed = true;
        return;
    }
    release(block);
}

void memFreeForced(MemHandle block)
{
    if (block != nullptr)
        release(block);
}

MemLockFaultHandler memSetLockFaultHandler(MemLockFaultHandler handler)
{
    MemLockFaultHandler before = g_lockFaultHandler;
    g_lockFaultHandler = handler;
    return before;
}

int memLockFaultCount()
{
    return g_lockFaults;
}

void memTestFailAfter(int countdown, bool persistent)
{
    g_failCountdown = countdown;
    g_failPersistent = persistent;
}
