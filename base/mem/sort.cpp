// Quicksort and exchange sort of fixed-size records. See sort.h.
#include "base/mem/sort.h"

#include "base/mem/movable.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace {

// Records above this count go to the exchange sort.
constexpr int32_t kQuickSortMax = 512;

struct Records {
    unsigned char* base;
    size_t size;
    SortCompare compare;
    unsigned char* swap;

    unsigned char* at(int32_t i) const { return base + static_cast<size_t>(i) * size; }
    int cmp(int32_t a, int32_t b) const { return compare(at(a), at(b)); }
    void exchange(int32_t a, int32_t b) const
    {
        if (a == b)
            return;
        std::memcpy(swap, at(a), size);
        std::memcpy(at(a), at(b), size);
        std::memcpy(at(b), swap, size);
    }
};

// The records of an array; false for a null array, comparator or buffer or a
// size <= 0.
bool records(void* array, int32_t size, SortCompare compare, void* swapBuffer, Records* r)
{
    if (array == nullptr || size <= 0 || compare == nullptr || swapBuffer == nullptr)
        return false;
    *r = Records{static_cast<unsigned char*>(array), static_cast<size_t>(size), compare,
                 static_cast<unsigned char*>(swapBuffer)};
    return true;
}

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
        if (firstPass && !stoppedK && !stoppedI)
            return; // nothing to move: the range is in order
        if (k >= i)
            break;
        r.exchange(k, i);
    }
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

// Merge sort of the record numbers 0 .. n - 1 (bottom-up, so that any
// comparator keeps it inside the arrays); returns the one of the two arrays
// that holds the order.
int32_t* mergeSort(const Records& r, int32_t* order, int32_t* scratch, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        order[i] = i;
    for (int32_t width = 1; width < n; width *= 2) {
        for (int32_t lo = 0; lo < n; lo += 2 * width) {
            const int32_t mid = std::min(lo + width, n);
            const int32_t hi = std::min(lo + 2 * width, n);
            int32_t a = lo, b = mid, out = lo;
            while (a < mid && b < hi)
                scratch[out++] =
                    r.compare(r.at(order[a]), r.at(order[b])) < 0 ? order[b++] : order[a++];
            while (a < mid)
                scratch[out++] = order[a++];
            while (b < hi)
                scratch[out++] = order[b++];
        }
        std::swap(order, scratch);
    }
    return order;
}

// Sorts the n records at r.base when no two of them are equal, and says
// whether it did; else they stay as they were. Memory short: false.
bool sortWithoutTies(const Records& r, int32_t n)
{
    const size_t bytes = static_cast<size_t>(n) * r.size;
    MemHandle numbers = memAlloc(2 * static_cast<size_t>(n) * sizeof(int32_t));
    MemHandle copy = bytes <= kMemMaxBlock ? memAlloc(bytes) : nullptr;
    bool sorted = false;
    if (numbers != nullptr && copy != nullptr) {
        auto* space = static_cast<int32_t*>(memLock(numbers));
        const int32_t* order = mergeSort(r, space, space + n, n);
        // Each record strictly after its predecessor: the order is unique.
        sorted = true;
        for (int32_t i = 1; i < n && sorted; ++i)
            sorted = r.compare(r.at(order[i]), r.at(order[i - 1])) < 0;
        if (sorted) {
            auto* out = static_cast<unsigned char*>(memLock(copy));
            for (int32_t i = 0; i < n; ++i)
                std::memcpy(out + static_cast<size_t>(i) * r.size, r.at(order[i]), r.size);
            std::memcpy(r.base, out, bytes);
            memUnlock(copy);
        }
        memUnlock(numbers);
    }
    memFree(numbers);
    memFree(copy);
    return sorted;
}

} // namespace

void sortQuick(void* array, int32_t low, int32_t high, int32_t size, SortCompare compare,
               void* swapBuffer)
{
    Records r;
    if (records(array, size, compare, swapBuffer, &r))
        quick(r, low, high);
}

void sortExchange(void* array, int32_t low, int32_t high, int32_t size, SortCompare compare,
                  void* swapBuffer)
{
    Records r;
    if (!records(array, size, compare, swapBuffer, &r))
        return;
    for (int32_t a = low; a < high; ++a)
        for (int32_t j = a + 1; j <= high; ++j)
            if (r.cmp(a, j) < 0)
                r.exchange(a, j);
}

int sortRecords(void* array, int32_t first, int32_t count, int32_t size, SortCompare compare)
{
    if (array == nullptr || compare == nullptr || count <= 0 || first < 0 || size <= 0 ||
        static_cast<int64_t>(first) + count - 1 > INT32_MAX)
        return 0;
    MemHandle buffer = memAlloc(static_cast<size_t>(size));
    if (buffer == nullptr)
        return 0;
    void* swap = memLock(buffer);
    const int32_t last = first + count - 1;
    if (count <= kQuickSortMax) {
        sortQuick(array, first, last, size, compare, swap);
    } else {
        Records r{};
        records(static_cast<unsigned char*>(array) + static_cast<size_t>(first) * size, size,
                compare, swap, &r);
        if (!sortWithoutTies(r, count))
            sortExchange(array, first, last, size, compare, swap);
    }
    memUnlock(buffer);
    memFree(buffer);
    return 1;
}
