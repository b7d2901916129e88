// Movable memory: the base library's own block type behind MemHandle, the
// same in both builds. Working lists of the program (query results, row
// lists, selection lists, layout texts) live in such blocks and are passed
// around by handle.
//
// A block is used through the pointer of a lock. Locks are counted and every
// memLock is paired with a memUnlock by the same caller; a pointer is valid
// only until the block is resized or freed, which may move it (a resize
// always moves the block, so a stale pointer is caught by the sanitizers).
// A block may only be resized while nobody holds a lock on it.
//
// Lock pairing is a checked invariant: an unlock of a block that is not
// locked, and freeing a block that somebody still holds locked, are faults
// of the caller. Each is counted and passed to the fault handler (the tests
// install one that fails the running test). Neither lets memory be read after
// it is freed: a block freed while locked stays until its last lock is
// undone, and is freed then.
#pragma once

#include "base/mem/handles.h"

#include <cstddef>
#include <cstdint>

// Largest block in bytes; blocks are sized by 32-bit counts.
constexpr size_t kMemMaxBlock = 0x7FFFFFFF;

// A zero-filled block of bytes; null when bytes is 0 or above kMemMaxBlock, or
// memory is short.
MemHandle memAlloc(size_t bytes);

// Resizes the block to bytes, keeping its contents and zero-filling the added
// part. Returns false, leaving the block as it was, for a null handle, a
// block that is locked, bytes 0 or above kMemMaxBlock, or when memory is short.
bool memReAlloc(MemHandle block, size_t bytes);

// One more lock; the pointer to the first byte (null for a null handle).
void* memLock(MemHandle block);
// One lock fewer; nothing when the handle is null. An unlock of a block that
// is not locked changes nothing and is a lock fault. The last unlock of a
// block freed while locked frees it.
void memUnlock(MemHandle block);
// Locks not yet undone (0 for a null handle).
int memLockCount(MemHandle block);

// Size in bytes (0 for a null handle).
size_t memSize(MemHandle block);

// Frees the block; nothing for a null handle. A block that is still locked
// is a lock fault: it is freed when its last lock is undone, so the holder
// of the lock keeps valid memory. The handle is gone for the caller either
// way.
void memFree(MemHandle block);
// Frees the block whatever locks are left on it: for the resets of module
// state, which drop what a failed operation left behind.
void memFreeForced(MemHandle block);

// The checked lock pairing: faults so far, and the function told of each
// (null: none; the program only counts). `what` names the fault. Setting a
// handler returns the one before.
using MemLockFaultHandler = void (*)(const char* what);
MemLockFaultHandler memSetLockFaultHandler(MemLockFaultHandler handler);
int memLockFaultCount();

// Fault injection for tests: after `countdown` more successful allocations
// and resizes, the next ones fail; persistent makes every later one fail too,
// else only that one. A negative countdown switches it off (the default).
void memTestFailAfter(int countdown, bool persistent = false);
