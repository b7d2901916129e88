// Helpers of the DBF index and query tests: the slow, obvious model of a
// tag (every record's key evaluated, the records sorted by it, the other
// way round for a descending tag, only the first of each key for a unique
// one), the orders a tag actually gives, forwards and backwards, and the
// records a query gives beside those a walk over every record finds.
#pragma once

#include "db/dbf/dbf.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

// Text keys compare blank-padded, byte by byte.
inline int paddedCompare(const std::string& a, const std::string& b)
{
    const size_t n = std::max(a.size(), b.size());
    for (size_t i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? static_cast<unsigned char>(a[i]) : ' ';
        const unsigned char y = i < b.size() ? static_cast<unsigned char>(b[i]) : ' ';
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

// The records of the table (walked through handle h in record order) that
// pass filter, sorted by the key expression (descending: largest first),
// equal keys in record order; unique keeps the first record of each key.
inline std::vector<int32_t> modelOrder(DbfTable* h, const std::string& key,
                                       const std::string& filter = std::string(),
                                       bool descending = false, bool unique = false)
{
    DbfExpr* k = dbfExprParse(h, key.c_str());
    DbfExpr* f = filter.empty() ? nullptr : dbfExprParse(h, filter.c_str());
    EXPECT_NE(k, nullptr) << key;
    struct Entry {
        std::string text;
        double number;
        int32_t rec;
    };
    std::vector<Entry> entries;
    if (k != nullptr) {
        for (int32_t r = 1; r <= dbfRecCount(h); ++r) {
            EXPECT_EQ(dbfGo(h, r), DBF_OK);
            if (f != nullptr && !dbfExprTrue(f))
                continue;
            entries.push_back({dbfExprStr(k), dbfExprDouble(k), r});
        }
    }
    const bool text = k != nullptr && dbfExprType(k) == 'C';
    const auto compare = [&](const Entry& a, const Entry& b) {
        return text ? paddedCompare(a.text, b.text)
                    : (a.number < b.number   ? -1
                       : a.number > b.number ? 1
                                             : 0);
    };
    std::stable_sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
        return descending ? compare(b, a) < 0 : compare(a, b) < 0;
    });
    std::vector<int32_t> order;
    for (size_t i = 0; i < entries.size(); ++i)
        if (!unique || i == 0 || compare(entries[i - 1], entries[i]) != 0)
            order.push_back(entries[i].rec);
    dbfExprFree(k);
    dbfExprFree(f);
    return order;
}

// Record numbers in the order of h's selected tag: top, then skips.
inline std::vector<int32_t> walkForward(DbfTable* h)
{
    std::vector<int32_t> order;
    for (int r = dbfTop(h); r == DBF_OK; r = dbfSkip(h, 1))
        order.push_back(dbfRecNo(h));
    return order;
}

// The same from the bottom backwards, turned round.
inline std::vector<int32_t> walkBackward(DbfTable* h)
{
    std::vector<int32_t> order;
    int r = dbfBottom(h);
    while (r == DBF_OK && !dbfBof(h)) {
        order.push_back(dbfRecNo(h));
        r = dbfSkip(h, -1);
    }
    std::reverse(order.begin(), order.end());
    return order;
}

// The records whose rows a query with filter gives, in its order.
inline std::vector<int32_t> queriedRecords(DbfTable* t, const std::string& filter)
{
    std::vector<int32_t> recs;
    DbfRelation* q = dbfRelationInit(t);
    EXPECT_EQ(dbfRelationQuerySet(q, filter.c_str()), DBF_OK) << filter;
    for (int r = dbfRelationTop(q); r == DBF_OK; r = dbfRelationSkip(q, 1))
        recs.push_back(dbfRecNo(t));
    dbfRelationFree(q);
    return recs;
}

// The same found by evaluating the filter on every record in the handle's
// order.
inline std::vector<int32_t> walkedRecords(DbfTable* t, const std::string& filter)
{
    std::vector<int32_t> recs;
    DbfExpr* e = dbfExprParse(t, filter.c_str());
    EXPECT_NE(e, nullptr) << filter;
    if (e == nullptr)
        return recs;
    for (int r = dbfTop(t); r == DBF_OK; r = dbfSkip(t, 1))
        if (dbfExprTrue(e))
            recs.push_back(dbfRecNo(t));
    dbfExprFree(e);
    return recs;
}
