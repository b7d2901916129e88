// Quicksort and exchange sort of fixed-size records. See sort.h.
#include "base/sort.h"

#include "base/movable.h"

#include <cstring>

namespace {

// Records above this count go to the exchange sort.
constexpr int32_t kQuickSortMax = 512;

// A view of the caller's array that owns nothing: size is the bytes of one record, and swap must
// have room for one. A negative result of compare means that its first record belongs behind its
// second, so a compare that returns a - b sorts in descending order.
struct Records {
    unsigned char* base;
    size_t size;
    SortCompare compare;
    unsigned char* swap;

    unsigned char* at(int32_t i) const { return base + static_cast<size_t>(i) * size; }
    int cmp(int32_t a, int32_t b) const { return compare(at(a), at(b)); }
    void exchange(int32_t a, int32_t b) const
    {
        // quick passes equal indices when the pivot is already in place, and memcpy must not be
        // given overlapping blocks.
        if (a == b)
            return;
        std::memcpy(swap, at(a), size);
        std::memcpy(at(a), at(b), size);
        std::memcpy(at(b), swap, size);
    }
};

// Sorts low to high, both inclusive. k climbs to a record that belongs behind the pivot, i
// descends to one that belongs before it, and the two change places until the scans meet. With a -
// b as compare, 3 1 2 has pivot 2: k stops at the 1, i at the 3, they have crossed, and exchanging
// k with high gives 3 2 1.
void quick(const Records& r, int32_t low, int32_t high)
{
    if (high <= low)
        return;
    // The pivot is the record at high; it stays in place while partitioning.
    int32_t k = low - 1;
    int32_t i = high;
    for (bool firstPass = true;; firstPass = false) {
        bool stoppedK = false;
        while (k < high) {
            ++k;
            if (r.cmp(k, high) < 0) {
                stoppedK = true;
                break;
            }
        }
        bool stoppedI = false;
        while (i > low) {
            --i;
            if (r.cmp(high, i) < 0) {
                stoppedI = true;
                break;
            }
        }
        // When neither scan stops, all records compare equal to the pivot. Without this exit, such
        // a range would recurse once for each record.
        if (firstPass && !stoppedK && !stoppedI)
            return; // nothing to move: the range is in order
        if (k >= i)
            break;
        r.exchange(k, i);
    }
    // The pivot takes its final place at k, which both calls below leave out, so each range is
    // shorter than this one.
    r.exchange(k, high);
    // The smaller part first.
    if (k - low < high - k) {
        quick(r, low, k - 1);
        quick(r, k + 1, high);
    } else {
        quick(r, k + 1, high);
        quick(r, low, k - 1);
    }
}

} // namespace

void sortQuick(void* array, int32_t low, int32_t high, int32_t size, SortCompare compare,
               void* swapBuffer)
{
    if (array == nullptr || size <= 0 || compare == nullptr || swapBuffer == nullptr)
        return;
    const Records r{static_cast<unsigned char*>(array), static_cast<size_t>(size), compare,
                    static_cast<unsigned char*>(swapBuffer)};
    quick(r, low, high);
}

// After each pass of the outer loop, position a holds the record that belongs first among a to
// high. It needs no recursion, but n * (n - 1) / 2 comparisons: 131328 for 513 records.
void sortExchange(void* array, int32_t low, int32_t high, int32_t size, SortCompare compare,
                  void* swapBuffer)
{
    if (array == nullptr || size <= 0 || compare == nullptr || swapBuffer == nullptr)
        return;
    const Records r{static_cast<unsigned char*>(array), static_cast<size_t>(size), compare,
                    static_cast<unsigned char*>(swapBuffer)};
    for (int32_t a = low; a < high; ++a)
        for (int32_t j = a + 1; j <= high; ++j)
            if (r.cmp(a, j) < 0)
                r.exchange(a, j);
}

int sortRecords(void* array, int32_t first, int32_t count, int32_t size, SortCompare compare)
{
    // The last index is computed in 64 bits, so that the sum cannot overflow before it is tested.
    if (array == nullptr || compare == nullptr || count <= 0 || first < 0 || size <= 0 ||
        static_cast<int64_t>(first) + count - 1 > INT32_MAX)
        return 0;
    // Allocated before any record moves, so a failure here leaves the array as it was.
    MemHandle buffer = memAlloc(static_cast<size_t>(size));
    if (buffer == nullptr)
        return 0;
    void* swap = memLock(buffer);
    const int32_t last = first + count - 1;
    if (count <= kQuickSortMax)
        sortQuick(array, first, last, size, compare, swap);
    else
        sortExchange(array, first, last, size, compare, swap);
    memUnlock(buffer);
    memFree(buffer);
    return 1;
}
