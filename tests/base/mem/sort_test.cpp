// The record sort against a slow, obvious model: the result is a permutation
// of the input in which no pair is out of order, and for distinct keys it is
// the one sorted order. The order of equal records is pinned by cases worked
// through by hand for each algorithm, and above 512 records the result is
// compared with the exchange sort itself.
#include "base/mem/sort.h"

#include "base/mem/movable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

struct Rec {
    int32_t key;
    int32_t id;   // position in the input
    char pad[20]; // records are larger than a word
};

// The program's comparator form: -1 when x belongs after y, else 1.
long g_comparisons = 0;

int byKey(const void* x, const void* y)
{
    ++g_comparisons;
    return static_cast<const Rec*>(x)->key > static_cast<const Rec*>(y)->key ? -1 : 1;
}

std::vector<Rec> records(const std::vector<int32_t>& keys)
{
    std::vector<Rec> v;
    for (size_t i = 0; i < keys.size(); ++i)
        v.push_back(Rec{keys[i], static_cast<int32_t>(i), {}});
    return v;
}

std::vector<int32_t> ids(const std::vector<Rec>& v)
{
    std::vector<int32_t> out;
    for (const Rec& r : v)
        out.push_back(r.id);
    return out;
}

// Checks the model's two properties; with distinct keys the order is unique.
void expectSortedPermutation(const std::vector<Rec>& input, const std::vector<Rec>& out)
{
    ASSERT_EQ(out.size(), input.size());
    std::vector<int32_t> seen = ids(out);
    std::sort(seen.begin(), seen.end());
    for (size_t i = 0; i < seen.size(); ++i)
        ASSERT_EQ(seen[i], static_cast<int32_t>(i));
    for (const Rec& r : out)
        ASSERT_EQ(r.key, input[static_cast<size_t>(r.id)].key);
    for (size_t i = 1; i < out.size(); ++i)
        ASSERT_GE(byKey(&out[i - 1], &out[i]), 0) << "at " << i;
}

TEST(Sort, RandomInputsOnBothSidesOfTheAlgorithmSwitch)
{
    std::mt19937 rng(42);
    const int sizes[] = {1, 2, 3, 7, 64, 200, 511, 512, 513, 700};
    for (int n : sizes) {
        for (int round = 0; round < 6; ++round) {
            // Rounds 0-2 with many ties, 3-5 with distinct keys.
            std::vector<int32_t> keys(static_cast<size_t>(n));
            for (int i = 0; i < n; ++i)
                keys[static_cast<size_t>(i)] =
                    round < 3 ? static_cast<int32_t>(rng() % 5) : i * 7 - 1000;
            if (round >= 3)
                std::shuffle(keys.begin(), keys.end(), rng);
            if (round == 5)
                std::sort(keys.begin(), keys.end(), std::greater<>());
            const std::vector<Rec> input = records(keys);
            std::vector<Rec> out = input;
            ASSERT_EQ(sortRecords(out.data(), 0, n, sizeof(Rec), byKey), 1);
            expectSortedPermutation(input, out);
        }
    }
}

// The other comparator form gets the caller's context and gives the same
// orders, equal records included, as the program's form.
TEST(Sort, TheComparatorWithAContextSortsAsThePlainOne)
{
    struct Key {
        bool descending;
        long calls = 0;
    };
    const auto byKeyWith = [](const void* x, const void* y, void* context) {
        auto* key = static_cast<Key*>(context);
        ++key->calls;
        const int32_t a = static_cast<const Rec*>(x)->key, b = static_cast<const Rec*>(y)->key;
        return (key->descending ? a < b : a > b) ? -1 : 1;
    };
    std::mt19937 rng(7);
    std::vector<int32_t> keys(300);
    for (int32_t& k : keys)
        k = static_cast<int32_t>(rng() % 9);
    const std::vector<Rec> input = records(keys);
    Rec swap;
    for (const bool quick : {true, false}) {
        std::vector<Rec> plain = input, with = input;
        Key ascending{false};
        if (quick) {
            sortQuick(plain.data(), 0, 299, sizeof(Rec), byKey, &swap);
            sortQuickWith(with.data(), 0, 299, sizeof(Rec), byKeyWith, &ascending, &swap);
        } else {
            sortExchange(plain.data(), 0, 299, sizeof(Rec), byKey, &swap);
            sortExchangeWith(with.data(), 0, 299, sizeof(Rec), byKeyWith, &ascending, &swap);
        }
        EXPECT_EQ(ids(with), ids(plain)) << (quick ? "quick" : "exchange");
        EXPECT_GT(ascending.calls, 0);
        Key descending{true};
        sortQuickWith(with.data(), 0, 299, sizeof(Rec), byKeyWith, &descending, &swap);
        EXPECT_TRUE(std::is_sorted(with.begin(), with.end(),
                                   [](const Rec& a, const Rec& b) { return a.key > b.key; }));
    }
}

TEST(Sort, OnlyTheGivenRangeIsSorted)
{
    const std::vector<Rec> input = records({9, 5, 3, 4, 1, 0});
    std::vector<Rec> out = input;
    ASSERT_EQ(sortRecords(out.data(), 1, 4, sizeof(Rec), byKey), 1);
    EXPECT_EQ(ids(out), (std::vector<int32_t>{0, 4, 2, 3, 1, 5}));
}

TEST(Sort, EqualRecordsKeepTheAlgorithmsOrder)
{
    Rec swap;
    // Quicksort of {2a, 2b, 1}: the first pass swaps 2a behind the pivot 1,
    // and the range {2b, 2a} is left as it is.
    std::vector<Rec> q = records({2, 2, 1});
    sortQuick(q.data(), 0, 2, sizeof(Rec), byKey, &swap);
    EXPECT_EQ(ids(q), (std::vector<int32_t>{2, 1, 0}));
    q = records({2, 1, 2});
    sortQuick(q.data(), 0, 2, sizeof(Rec), byKey, &swap);
    EXPECT_EQ(ids(q), (std::vector<int32_t>{1, 0, 2}));

    // Exchange sort of {3, 2a, 2b, 1}: position 0 swaps with 2a, then with
    // 1, which leaves 2a behind 2b.
    std::vector<Rec> e = records({3, 2, 2, 1});
    sortExchange(e.data(), 0, 3, sizeof(Rec), byKey, &swap);
    EXPECT_EQ(ids(e), (std::vector<int32_t>{3, 2, 1, 0}));

    // sortRecords takes the exchange sort above 512 records: of 512 equal
    // keys and a smaller one at the end, the first and the last change
    // places and the others stay.
    std::vector<int32_t> keys(513, 5);
    keys.back() = 1;
    std::vector<Rec> big = records(keys);
    ASSERT_EQ(sortRecords(big.data(), 0, 513, sizeof(Rec), byKey), 1);
    EXPECT_EQ(big[0].id, 512);
    EXPECT_EQ(big[1].id, 1);
    EXPECT_EQ(big[512].id, 0);
}

// Above 512 records the result is exactly that of the exchange sort, with or
// without equal records, also when there is no memory for the merge sort.
TEST(Sort, LargeSortsGiveTheExchangeSortsOrder)
{
    std::mt19937 rng(9);
    Rec swap;
    for (int round = 0; round < 12; ++round) {
        const int n = 513 + static_cast<int>(rng() % 700);
        std::vector<int32_t> keys(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) {
            const auto r = static_cast<int32_t>(rng());
            switch (round % 4) {
            case 0: keys[static_cast<size_t>(i)] = i; break;            // distinct
            case 1: keys[static_cast<size_t>(i)] = r % (n * 20); break; // a few ties
            case 2: keys[static_cast<size_t>(i)] = r % 7; break;        // many ties
            case 3: keys[static_cast<size_t>(i)] = n - i; break;        // descending
            }
        }
        if (round % 4 == 0)
            std::shuffle(keys.begin(), keys.end(), rng);
        const std::vector<Rec> input = records(keys);
        std::vector<Rec> expected = input;
        sortExchange(expected.data(), 0, n - 1, sizeof(Rec), byKey, &swap);

        std::vector<Rec> out = input;
        ASSERT_EQ(sortRecords(out.data(), 0, n, sizeof(Rec), byKey), 1);
        EXPECT_EQ(ids(out), ids(expected)) << "round " << round;
        out = input;
        memTestFailAfter(1); // the swap buffer, but not the merge sort's space
        ASSERT_EQ(sortRecords(out.data(), 0, n, sizeof(Rec), byKey), 1);
        EXPECT_EQ(ids(out), ids(expected)) << "round " << round;
        memTestFailAfter(-1);
    }

    // Distinct keys take the merge sort: far fewer comparisons than the
    // n(n - 1)/2 of the exchange sort.
    std::vector<int32_t> distinct(5000);
    for (size_t i = 0; i < distinct.size(); ++i)
        distinct[i] = static_cast<int32_t>((i * 7919) % distinct.size());
    std::vector<Rec> many = records(distinct);
    g_comparisons = 0;
    ASSERT_EQ(sortRecords(many.data(), 0, 5000, sizeof(Rec), byKey), 1);
    EXPECT_LT(g_comparisons, 100000);
    expectSortedPermutation(records(distinct), many);

    // Equal keys, all or in a few large groups, cost n log n comparisons
    // too (the exchange sort would need n(n - 1)/2: 200 million for 20,000).
    for (const int groups : {1, 3}) {
        std::vector<int32_t> equal(20000);
        for (size_t i = 0; i < equal.size(); ++i)
            equal[i] = static_cast<int32_t>((i * 7) % static_cast<size_t>(groups));
        std::vector<Rec> tied = records(equal);
        g_comparisons = 0;
        ASSERT_EQ(sortRecords(tied.data(), 0, 20000, sizeof(Rec), byKey), 1);
        EXPECT_LT(g_comparisons, 1000000) << groups << " keys";
        std::vector<Rec> expected = records(equal);
        sortExchange(expected.data(), 0, 19999, sizeof(Rec), byKey, &swap);
        EXPECT_EQ(ids(tied), ids(expected)) << groups << " keys";
    }

    // Only the given range moves.
    std::vector<int32_t> keys(600);
    for (size_t i = 0; i < keys.size(); ++i)
        keys[i] = static_cast<int32_t>(1000 - i);
    const std::vector<Rec> input = records(keys);
    std::vector<Rec> out = input;
    ASSERT_EQ(sortRecords(out.data(), 50, 520, sizeof(Rec), byKey), 1);
    for (size_t i = 0; i < out.size(); ++i) {
        const bool inside = i >= 50 && i < 570;
        EXPECT_EQ(out[i].id, inside ? static_cast<int32_t>(619 - i) : static_cast<int32_t>(i));
    }
}

TEST(Sort, RefusesBadArgumentsAndAShortSwapBuffer)
{
    std::vector<Rec> v = records({2, 1});
    EXPECT_EQ(sortRecords(v.data(), 0, 0, sizeof(Rec), byKey), 0);
    EXPECT_EQ(sortRecords(v.data(), -1, 2, sizeof(Rec), byKey), 0);
    EXPECT_EQ(sortRecords(v.data(), 0, 2, 0, byKey), 0);
    EXPECT_EQ(sortRecords(nullptr, 0, 2, sizeof(Rec), byKey), 0);
    EXPECT_EQ(sortRecords(v.data(), 0, 2, sizeof(Rec), nullptr), 0);
    memTestFailAfter(0);
    EXPECT_EQ(sortRecords(v.data(), 0, 2, sizeof(Rec), byKey), 0);
    EXPECT_EQ(ids(v), (std::vector<int32_t>{0, 1}));
    EXPECT_EQ(sortRecords(v.data(), 0, 2, sizeof(Rec), byKey), 1);
    EXPECT_EQ(ids(v), (std::vector<int32_t>{1, 0}));
}

} // namespace
