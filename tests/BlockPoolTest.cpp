#include "platform/core/BlockPool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr size_t kBlock = 512; // 128 to a 64 KiB chunk

std::vector<char*> take(pf::BlockPool& pool, size_t n) {
    std::vector<char*> blocks;
    for (size_t i = 0; i < n; ++i)
        blocks.push_back(static_cast<char*>(pool.allocate(kBlock)));
    return blocks;
}

void giveBack(pf::BlockPool& pool, const std::vector<char*>& blocks) {
    for (char* b : blocks)
        pool.deallocate(b, kBlock);
}

// A new world after a torn-down one gets its blocks in the order it asks for
// them, as the first world did, not in the order the last one freed them.
TEST(BlockPoolTest, AfterAResetBlocksComeInOrderFromTheFirstChunk) {
    pf::BlockPool pool;
    const std::vector<char*> first = take(pool, 300);
    std::vector<char*> last = first;
    pool.deallocate(last.back(), kBlock);
    last.pop_back();
    EXPECT_FALSE(pool.Reset()); // blocks are still taken
    giveBack(pool, last);
    ASSERT_TRUE(pool.Reset());
    EXPECT_EQ(take(pool, 300), first);
}

// The chunks a smaller world does not take again hold no memory of the system's.
TEST(BlockPoolTest, TrimDropsThePagesOfTheChunksNotTakenAgain) {
    pf::BlockPool pool;
    const std::vector<char*> blocks = take(pool, 3 * 128);
    for (char* b : blocks)
        std::memset(b, 0x5a, kBlock);
    giveBack(pool, blocks);
    ASSERT_TRUE(pool.Reset());
    char* again = static_cast<char*>(pool.allocate(kBlock)); // the first chunk only
    std::memset(again, 0x5a, kBlock);
    pool.Trim();
    EXPECT_EQ(again[kBlock - 1], 0x5a);
    EXPECT_EQ(blocks[128][0], 0) << "the second chunk's pages were kept";
    EXPECT_EQ(blocks[3 * 128 - 1][kBlock - 1], 0) << "the third chunk's pages were kept";
    // A dropped chunk is the pool's still: a larger world takes it again.
    const std::vector<char*> more = take(pool, 128);
    EXPECT_EQ(more.back(), blocks[128]);
    pool.deallocate(again, kBlock);
    giveBack(pool, more);
}

} // namespace
