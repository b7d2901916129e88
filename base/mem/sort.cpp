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
    SortCompareWith compareWith = nullptr; // the other form, when compare is null
    void* context = nullptr;

    unsigned char* at(int32_t i) const { return base + static_cast<size_t>(i) * size; }
    int cmp(int32_t a, int32_t b) const
    {
        return compare ? compare(at(a), at(b)) : compareWith(at(a), at(b), context);
    }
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

// The order in which the exchange sort leaves the records, found in
// O(n log n). Each pass of the exchange sort takes the first of the smallest
// records to its front and moves every record that was the smallest so far
// one such step on; seen from the records of one key K, only the records
// with smaller keys matter. Between two of those, the leading run of K
// records (those before the first smaller record still in place) turns by
// one: its first goes to its end, and the K records after that smaller
// record join the run. So the K records end in the order found by walking
// them in input order: before each, the run turns once for every smaller
// record passed since the last; at the end once for each that is left.
class ExchangeOrder {
  public:
    ExchangeOrder(int32_t* space, int32_t n)
        : left_(space), right_(space + n), size_(space + 2 * n),
          priority_(reinterpret_cast<uint32_t*>(space + 3 * n))
    {
    }

    // The records of one key, in input order, each with the number of
    // smaller records before it; smaller: the number of smaller records in
    // all. Writes them in the exchange sort's order to out.
    void group(const int32_t* members, const int32_t* before, int32_t count, int32_t smaller,
               int32_t* out)
    {
        int32_t root = -1;
        int32_t passed = 0;
        for (int32_t i = 0; i < count; ++i) {
            root = turn(root, before[i] - passed);
            passed = before[i];
            const int32_t node = members[i];
            left_[node] = right_[node] = -1;
            size_[node] = 1;
            priority_[node] = nextPriority();
            root = merge(root, node);
        }
        root = turn(root, smaller - passed);
        int32_t written = 0;
        collect(root, out, &written);
    }

  private:
    int32_t sizeOf(int32_t t) const { return t < 0 ? 0 : size_[t]; }
    void update(int32_t t) { size_[t] = 1 + sizeOf(left_[t]) + sizeOf(right_[t]); }

    uint32_t nextPriority()
    {
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        return seed_;
    }

    int32_t merge(int32_t a, int32_t b)
    {
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        if (priority_[a] > priority_[b]) {
            right_[a] = merge(right_[a], b);
            update(a);
            return a;
        }
        left_[b] = merge(a, left_[b]);
        update(b);
        return b;
    }

    // The first k nodes of t to *a, the rest to *b.
    void split(int32_t t, int32_t k, int32_t* a, int32_t* b)
    {
        if (t < 0) {
            *a = *b = -1;
            return;
        }
        if (sizeOf(left_[t]) < k) {
            split(right_[t], k - sizeOf(left_[t]) - 1, &right_[t], b);
            update(t);
            *a = t;
        } else {
            split(left_[t], k, a, &left_[t]);
            update(t);
            *b = t;
        }
    }

    // The run turned by steps: its first records go to its end.
    int32_t turn(int32_t t, int32_t steps)
    {
        const int32_t n = sizeOf(t);
        if (n < 2 || steps % n == 0)
            return t;
        int32_t a = -1, b = -1;
        split(t, steps % n, &a, &b);
        return merge(b, a);
    }

    void collect(int32_t t, int32_t* out, int32_t* written) const
    {
        if (t < 0)
            return;
        collect(left_[t], out, written);
        out[(*written)++] = t;
        collect(right_[t], out, written);
    }

    int32_t* left_;
    int32_t* right_;
    int32_t* size_;
    uint32_t* priority_;
    uint32_t seed_ = 2463534242u;
};

// Sorts the n records at r.base into the order the exchange sort gives them
// (sortExchange), in O(n log n) comparisons and steps. Memory short: false,
// and the records stay as they were.
bool sortAsExchange(const Records& r, int32_t n)
{
    const size_t bytes = static_cast<size_t>(n) * r.size;
    // order, scratch, before, tree (counts of smaller records) and the
    // four arrays of the run.
    MemHandle numbers = memAlloc(8 * static_cast<size_t>(n) * sizeof(int32_t));
    MemHandle copy = bytes <= kMemMaxBlock ? memAlloc(bytes) : nullptr;
    bool sorted = false;
    if (numbers != nullptr && copy != nullptr) {
        auto* space = static_cast<int32_t*>(memLock(numbers));
        int32_t* order = mergeSort(r, space, space + n, n); // stable: equal ones in input order
        int32_t* scratch = order == space ? space + n : space;
        int32_t* before = space + 2 * n;
        int32_t* tree = space + 3 * n; // Fenwick tree over input positions, 1-based
        ExchangeOrder runs(space + 4 * n, n);
        std::fill(tree, tree + n, 0);
        int32_t done = 0;
        while (done < n) {
            int32_t end = done + 1;
            while (end < n && !(r.compare(r.at(order[end]), r.at(order[end - 1])) < 0))
                ++end;
            for (int32_t i = done; i < end; ++i) {
                int32_t count = 0;
                for (int32_t k = order[i]; k > 0; k -= k & -k)
                    count += tree[k - 1];
                before[i - done] = count;
            }
            runs.group(order + done, before, end - done, done, scratch + done);
            for (int32_t i = done; i < end; ++i)
                for (int32_t k = order[i] + 1; k <= n; k += k & -k)
                    ++tree[k - 1];
            done = end;
        }
        auto* out = static_cast<unsigned char*>(memLock(copy));
        for (int32_t i = 0; i < n; ++i)
            std::memcpy(out + static_cast<size_t>(i) * r.size, r.at(scratch[i]), r.size);
        std::memcpy(r.base, out, bytes);
        memUnlock(copy);
        memUnlock(numbers);
        sorted = true;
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

namespace {

void exchangeSort(const Records& r, int32_t low, int32_t high)
{
    for (int32_t a = low; a < high; ++a)
        for (int32_t j = a + 1; j <= high; ++j)
            if (r.cmp(a, j) < 0)
                r.exchange(a, j);
}

// The records of an array for a comparator of the other form; false as
// records() is.
bool recordsWith(void* array, int32_t size, SortCompareWith compare, void* context,
                 void* swapBuffer, Records* r)
{
    if (array == nullptr || size <= 0 || compare == nullptr || swapBuffer == nullptr)
        return false;
    *r = Records{static_cast<unsigned char*>(array),
                 static_cast<size_t>(size),
                 nullptr,
                 static_cast<unsigned char*>(swapBuffer),
                 compare,
                 context};
    return true;
}

} // namespace

void sortExchange(void* array, int32_t low, int32_t high, int32_t size, SortCompare compare,
                  void* swapBuffer)
{
    Records r;
    if (records(array, size, compare, swapBuffer, &r))
        exchangeSort(r, low, high);
}

void sortQuickWith(void* array, int32_t low, int32_t high, int32_t size, SortCompareWith compare,
                   void* context, void* swapBuffer)
{
    Records r;
    if (recordsWith(array, size, compare, context, swapBuffer, &r))
        quick(r, low, high);
}

void sortExchangeWith(void* array, int32_t low, int32_t high, int32_t size, SortCompareWith compare,
                      void* context, void* swapBuffer)
{
    Records r;
    if (recordsWith(array, size, compare, context, swapBuffer, &r))
        exchangeSort(r, low, high);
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
        if (!sortAsExchange(r, count))
            sortExchange(array, first, last, size, compare, swap);
    }
    memUnlock(buffer);
    memFree(buffer);
    return 1;
}
