// Movable blocks, handle arrays, row-text arrays and row-text blocks. The
// handle array is also driven by random operations against a plain model.
#include "base/mem/arrays.h"
#include "base/mem/movable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

TEST(Movable, BlocksAreZeroedKeptOnResizeAndCountTheirLocks)
{
    MemHandle b = memAlloc(8);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(memSize(b), 8u);
    auto* p = static_cast<unsigned char*>(memLock(b));
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(p[i], 0);
    std::memcpy(p, "abcdefgh", 8);
    EXPECT_EQ(memLockCount(b), 1);
    // A locked block does not move.
    EXPECT_FALSE(memReAlloc(b, 16));
    memUnlock(b);
    EXPECT_EQ(memLockCount(b), 0);

    ASSERT_TRUE(memReAlloc(b, 12));
    p = static_cast<unsigned char*>(memLock(b));
    EXPECT_EQ(std::memcmp(p, "abcdefgh\0\0\0\0", 12), 0);
    memUnlock(b);
    ASSERT_TRUE(memReAlloc(b, 3));
    EXPECT_EQ(memSize(b), 3u);
    EXPECT_FALSE(memReAlloc(b, 0));
    memFree(b);

    EXPECT_EQ(memAlloc(0), nullptr);
    EXPECT_EQ(memLock(nullptr), nullptr);
    EXPECT_EQ(memSize(nullptr), 0u);
    memFree(nullptr);
}

// Collects the lock faults of a scope instead of failing the test.
class LockFaults {
  public:
    LockFaults() : before_(memLockFaultCount()), previous_(memSetLockFaultHandler(note)) {}
    ~LockFaults()
    {
        memSetLockFaultHandler(previous_);
        seen.clear();
    }
    int count() const { return memLockFaultCount() - before_; }
    static inline std::vector<std::string> seen;

  private:
    static void note(const char* what) { seen.push_back(what); }
    int before_;
    MemLockFaultHandler previous_;
};

TEST(Movable, LockPairingIsCheckedAndNoLockHolderReadsFreedMemory)
{
    // The test harness's handler fails a test on a fault; this scope
    // expects them.
    LockFaults faults;
    MemHandle b = memAlloc(4);
    ASSERT_NE(b, nullptr);
    memUnlock(b); // an unlock without a lock
    EXPECT_EQ(faults.count(), 1);
    EXPECT_EQ(memLockCount(b), 0);

    // Freed while a holder has it locked: the holder's pointer stays valid
    // (the sanitizers would see a read of freed memory) until its unlock.
    auto* p = static_cast<char*>(memLock(b));
    std::memcpy(p, "abc", 4);
    memLock(b);
    memFree(b);
    EXPECT_EQ(faults.count(), 2);
    EXPECT_STREQ(p, "abc");
    memUnlock(b);
    EXPECT_STREQ(p, "abc");
    memUnlock(b); // the last unlock frees it (the leak checker sees no block)
    EXPECT_EQ(faults.count(), 2);
    ASSERT_EQ(LockFaults::seen.size(), 2u);
    EXPECT_EQ(LockFaults::seen[1], "free of a block that is still locked");

    // A reset frees a block whatever was left locked.
    MemHandle c = memAlloc(4);
    memLock(c);
    memFreeForced(c);
    EXPECT_EQ(faults.count(), 2);
}

TEST(Movable, FaultInjectionFailsTheChosenAllocation)
{
    memTestFailAfter(1);
    MemHandle a = memAlloc(4);
    EXPECT_NE(a, nullptr);
    EXPECT_EQ(memAlloc(4), nullptr); // the second one fails
    MemHandle c = memAlloc(4);       // and only that one
    EXPECT_NE(c, nullptr);
    memTestFailAfter(0, true);
    EXPECT_FALSE(memReAlloc(a, 8));
    EXPECT_EQ(memAlloc(4), nullptr);
    memTestFailAfter(-1);
    EXPECT_TRUE(memReAlloc(a, 8));
    memFree(a);
    memFree(c);
}

TEST(HandleArray, AllocResizeLockAndFree)
{
    HandleArray a;
    arrInit(&a);
    a.spare = 7;
    ASSERT_EQ(arrAlloc(&a, 4, sizeof(int32_t)), 1);
    EXPECT_EQ(a.capacity, 4);
    EXPECT_EQ(a.spare, 0); // arrAlloc frees first, which clears everything
    auto* v = arrLockAs<int32_t>(&a);
    for (int i = 0; i < 4; ++i)
        v[i] = 10 + i;
    arrUnlock(&a);
    a.count = 4;
    a.cursor = 3;

    // Shrinking keeps the first elements and lowers the count; locks go.
    arrLock(&a);
    arrLock(&a);
    ASSERT_EQ(arrResize(&a, 2, sizeof(int32_t)), 1);
    EXPECT_EQ(a.capacity, 2);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.cursor, 0);
    EXPECT_EQ(a.lockCount, 0);
    EXPECT_EQ(memLockCount(a.handle), 0);
    v = arrLockAs<int32_t>(&a);
    EXPECT_EQ(v[0], 10);
    EXPECT_EQ(v[1], 11);
    arrUnlock(&a);

    // Growth is zeroed; bad sizes change nothing.
    ASSERT_EQ(arrResize(&a, 3, sizeof(int32_t)), 1);
    v = arrLockAs<int32_t>(&a);
    EXPECT_EQ(v[2], 0);
    arrUnlock(&a);
    EXPECT_EQ(arrResize(&a, 0, 4), 0);
    EXPECT_EQ(arrResize(&a, 3, 0), 0);
    EXPECT_EQ(a.capacity, 3);

    // A failed resize keeps block, capacity and count but releases the locks.
    arrLock(&a);
    memTestFailAfter(0);
    EXPECT_EQ(arrResize(&a, 100, 4), 0);
    EXPECT_EQ(a.capacity, 3);
    EXPECT_EQ(a.count, 2);
    EXPECT_EQ(a.lockCount, 0);
    EXPECT_EQ(memSize(a.handle), 12u);

    // Freeing a thrice-locked array unlocks it three times.
    arrLock(&a);
    arrLock(&a);
    arrLock(&a);
    EXPECT_EQ(memLockCount(a.handle), 3);
    arrFree(&a);
    EXPECT_EQ(a.handle, nullptr);
    EXPECT_EQ(a.capacity, 0);
    EXPECT_EQ(a.lockCount, 0);

    // No block: unlock does nothing, lock gives null, resize allocates.
    arrUnlock(&a);
    EXPECT_EQ(a.lockCount, 0);
    EXPECT_EQ(arrLock(&a), nullptr);
    EXPECT_EQ(arrResize(&a, 2, 8), 1);
    EXPECT_EQ(memSize(a.handle), 16u);
    // Capacity 0 frees the block and leaves every field 0.
    a.spare = 5;
    EXPECT_EQ(arrAlloc(&a, 0, 8), 0);
    EXPECT_EQ(a.handle, nullptr);
    EXPECT_EQ(a.spare, 0);
    // A product beyond the largest block is refused, not wrapped around.
    EXPECT_EQ(arrAlloc(&a, 0x40000000, 8), 0);
    EXPECT_EQ(a.handle, nullptr);
}

// Random operations against a model: the elements written, the capacity,
// the count and the locks must always agree with the block.
TEST(HandleArray, RandomOperationsAgreeWithAModel)
{
    std::mt19937 rng(1234);
    HandleArray a;
    arrInit(&a);
    std::vector<int32_t> model; // the elements (empty = no block)
    int32_t count = 0;
    int32_t locks = 0;
    for (int step = 0; step < 5000; ++step) {
        const int op = static_cast<int>(rng() % 7);
        const int32_t n = static_cast<int32_t>(rng() % 40);
        switch (op) {
        case 0:
            arrAlloc(&a, n, 4);
            model.assign(static_cast<size_t>(n), 0);
            count = 0;
            locks = 0;
            break;
        case 1:
            if (a.handle == nullptr) {
                arrResize(&a, n, 4);
                model.assign(static_cast<size_t>(n), 0);
                count = 0;
                locks = 0;
            } else if (n == 0) {
                EXPECT_EQ(arrResize(&a, n, 4), 0); // changes nothing
            } else if (rng() % 5 == 0) {           // now and then memory is short
                memTestFailAfter(0);
                EXPECT_EQ(arrResize(&a, n, 4), 0);
                locks = 0;
            } else {
                EXPECT_EQ(arrResize(&a, n, 4), 1);
                model.resize(static_cast<size_t>(n), 0);
                count = std::min(count, n);
                locks = 0;
            }
            break;
        case 2:
            if (!model.empty()) {
                auto* v = arrLockAs<int32_t>(&a);
                const size_t i = rng() % model.size();
                v[i] = model[i] = static_cast<int32_t>(rng());
                arrUnlock(&a);
            }
            break;
        case 3:
            if (arrLock(&a))
                ++locks;
            break;
        case 4:
            arrUnlock(&a);
            if (locks > 0)
                --locks;
            break;
        case 5:
            if (rng() % 4 == 0) {
                arrFree(&a);
                model.clear();
                count = 0;
                locks = 0;
            }
            break;
        case 6:
            if (a.handle)
                count = a.count = static_cast<int32_t>(rng() % (model.size() + 1));
            break;
        }
        memTestFailAfter(-1);
        ASSERT_EQ(a.handle != nullptr, !model.empty()) << "step " << step;
        if (a.handle == nullptr) {
            EXPECT_EQ(a.lockCount, 0);
            continue;
        }
        ASSERT_EQ(a.capacity, static_cast<int32_t>(model.size()));
        ASSERT_EQ(memSize(a.handle), model.size() * 4);
        ASSERT_EQ(a.count, count);
        ASSERT_EQ(a.lockCount, locks);
        ASSERT_EQ(memLockCount(a.handle), locks);
        const auto* v = static_cast<const int32_t*>(memLock(a.handle));
        for (size_t i = 0; i < model.size(); ++i)
            ASSERT_EQ(v[i], model[i]) << "step " << step << " element " << i;
        memUnlock(a.handle);
    }
    arrFree(&a);
}

TEST(RowTextArray, RowsAndTextsGrowIndependently)
{
    RowTextArray r;
    arrRowTextInit(&r);
    EXPECT_EQ(arrRowTextAllocRows(&r, 0, 8), 0);
    EXPECT_EQ(arrRowTextAllocTexts(&r, 0), 0);
    EXPECT_EQ(r.rows, nullptr);
    ASSERT_EQ(arrRowTextAllocRows(&r, 4, 8), 1);
    r.rowCount = 3;
    EXPECT_EQ(arrRowTextAddText(&r, "Berlin"), 0);
    EXPECT_EQ(arrRowTextAddText(&r, "Herne"), 7);
    EXPECT_EQ(r.textUsed, 13u);
    EXPECT_EQ(r.textCapacity % 128, 0u);

    // Enlarging the pool keeps its texts and does not touch the rows.
    arrRowTextLockRows(&r);
    arrRowTextLockTexts(&r);
    arrRowTextLockTexts(&r);
    ASSERT_EQ(arrRowTextAllocTexts(&r, 1000), 1);
    EXPECT_EQ(r.textCapacity, 1000u);
    EXPECT_EQ(r.textUsed, 13u);
    EXPECT_EQ(r.textLocks, 0);
    EXPECT_EQ(r.rowLocks, 1);
    EXPECT_EQ(r.rowCapacity, 4);
    const char* t = arrRowTextLockTexts(&r);
    EXPECT_STREQ(t + 7, "Herne");
    arrRowTextUnlockTexts(&r);

    // Growing the rows keeps rowCount; a failure keeps the old block.
    ASSERT_EQ(arrRowTextAllocRows(&r, 8, 8), 1);
    EXPECT_EQ(r.rowCount, 3);
    EXPECT_EQ(r.rowLocks, 0);
    memTestFailAfter(0);
    EXPECT_EQ(arrRowTextAllocRows(&r, 16, 8), 0);
    EXPECT_EQ(r.rowCapacity, 8);
    EXPECT_EQ(memSize(r.rows), 64u);

    // Adding a text that does not fit grows the pool to a multiple of 128.
    std::string longText(1100, 'x');
    EXPECT_EQ(arrRowTextAddText(&r, longText.c_str()), 13);
    EXPECT_EQ(r.textCapacity, 1152u);
    memTestFailAfter(0);
    EXPECT_EQ(arrRowTextAddText(&r, longText.c_str()), -1);
    EXPECT_EQ(r.textUsed, 1114u);

    arrRowTextLockRows(&r);
    arrRowTextLockTexts(&r);
    arrRowTextFree(&r);
    EXPECT_EQ(r.rows, nullptr);
    EXPECT_EQ(r.texts, nullptr);
    EXPECT_EQ(r.textUsed, 0u);
    EXPECT_EQ(arrRowTextLockRows(&r), nullptr);
    arrRowTextUnlockRows(&r);
}

TEST(RowTextBlocks, AllocationReplacesTheOldBlocks)
{
    RowTextBlocks b = {};
    ASSERT_EQ(arrBlocksAllocRows(&b, 3, 12), 1);
    b.rowCount = 2;
    auto* rows = static_cast<char*>(arrBlocksLockRows(&b));
    rows[0] = 'x';
    arrBlocksUnlockRows(&b);
    ASSERT_EQ(arrBlocksAllocRows(&b, 5, 12), 1); // contents are not kept
    EXPECT_EQ(b.rowCount, 0);
    EXPECT_EQ(b.rowCapacity, 5);
    rows = static_cast<char*>(arrBlocksLockRows(&b));
    EXPECT_EQ(rows[0], 0);
    arrBlocksUnlockRows(&b);

    ASSERT_EQ(arrBlocksAllocTexts(&b, 64), 1);
    b.textUsed = 10;
    EXPECT_EQ(arrBlocksAllocTexts(&b, 0), 0);
    EXPECT_EQ(b.texts, nullptr);
    EXPECT_EQ(b.textUsed, 0);
    EXPECT_EQ(arrBlocksLockTexts(&b), nullptr);
    ASSERT_EQ(arrBlocksAllocTexts(&b, 32), 1);

    b.extra = memAlloc(4);
    // No lock counting: freed all the same, but a holder of a lock keeps
    // its block until it unlocks (a fault of the holder all the same).
    MemHandle texts = b.texts;
    char* held = arrBlocksLockTexts(&b);
    {
        LockFaults faults;
        arrBlocksFree(&b);
        EXPECT_EQ(faults.count(), 1);
    }
    held[0] = 'y';
    memUnlock(texts);
    EXPECT_EQ(b.rows, nullptr);
    EXPECT_EQ(b.texts, nullptr);
    EXPECT_EQ(b.extra, nullptr);
    EXPECT_EQ(b.rowCapacity, 0);
    EXPECT_EQ(b.textCapacity, 0);
}

} // namespace
