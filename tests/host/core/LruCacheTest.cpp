/*
 * Checks the two bounds of LruCache, a number of entries and a total cost, with the cost given at
 * each Put. A successful Find counts as a use, so the lookups in these tests also change what is
 * dropped next.
 */
#include <gtest/gtest.h>

#include <string>

#include "host/core/LruCache.h"

using host::LruCache;

namespace {

TEST(LruCacheTest, DropsTheLeastRecentlyUsedPastEitherBound) {
    LruCache<std::string, int> cache(3, 100);
    cache.Put("a", 1, 10);
    cache.Put("b", 2, 10);
    cache.Put("c", 3, 10);
    ASSERT_TRUE(cache.Find("a"));  // now "b" is the oldest
    cache.Put("d", 4, 10);
    EXPECT_FALSE(cache.Find("b"));
    EXPECT_EQ(*cache.Find("a"), 1);
    EXPECT_EQ(cache.Size(), 3u);

    // The three entries cost 30, and 85 more makes 115. Dropping c leaves 105, still over 100;
    // dropping d leaves 95.
    cache.Put("e", 5, 85);  // over the cost: the two oldest ("c", "d") go
    EXPECT_FALSE(cache.Find("c"));
    EXPECT_FALSE(cache.Find("d"));
    EXPECT_TRUE(cache.Find("a"));
    EXPECT_EQ(cache.Cost(), 95u);
}

TEST(LruCacheTest, ReplacingAValueCountsOnlyItsNewCost) {
    LruCache<std::string, int> cache(4, 100);
    cache.Put("a", 1, 60);
    cache.Put("a", 2, 30);
    EXPECT_EQ(*cache.Find("a"), 2);
    EXPECT_EQ(cache.Size(), 1u);
    EXPECT_EQ(cache.Cost(), 30u);
}

TEST(LruCacheTest, AValueDearerThanTheWholeCacheLeavesTheOthersKept) {
    LruCache<std::string, int> cache(4, 100);
    cache.Put("a", 1, 50);
    // A cost of 101 can never fit, so making room for it would empty the cache for nothing.
    cache.Put("huge", 2, 101);
    EXPECT_FALSE(cache.Find("huge"));
    EXPECT_TRUE(cache.Find("a"));
    EXPECT_EQ(cache.Cost(), 50u);
}

}  // namespace
