// The cache getters and their release.
#include "data/cache/cache.h"

#include <gtest/gtest.h>

TEST(CacheGetters, PeekingCreatesNothing)
{
    EXPECT_EQ(cacheEvents(false, true), nullptr);
    cacheReleaseAll();
    EXPECT_EQ(cacheEvents(false, true), nullptr);
}
