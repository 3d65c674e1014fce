#include "platform/core/Capacity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// Grown one element at a time, as the object table and the collider slots
// are: small, it doubles; past 64 KiB it never holds more than an eighth
// above what it has needed, and it still grows rarely.
TEST(CapacityTest, ReserveForKeepsALargeArrayWithinAnEighthOfWhatItHolds) {
    std::vector<uint64_t> v;
    int growths = 0;
    for (size_t n = 1; n <= 200000; ++n) {
        const size_t before = v.capacity();
        pf::ReserveFor(v, n);
        v.push_back(n);
        if (v.capacity() == before) continue;
        ++growths;
        if (before * sizeof(uint64_t) < pf::kDoublingBytes)
            EXPECT_EQ(v.capacity(), std::max<size_t>(2 * before, 1)) << "at " << n;
        else
            EXPECT_LE(v.capacity(), n + n / 8) << "at " << n;
    }
    EXPECT_LT(growths, 60);
}

// Room for more than a step gives: exactly what was asked.
TEST(CapacityTest, ReserveForANeedPastTheStepTakesTheNeed) {
    std::vector<uint64_t> v(10000);
    pf::ReserveFor(v, 50000);
    EXPECT_EQ(v.capacity(), 50000u);
    pf::ReserveFor(v, 40000); // fits already
    EXPECT_EQ(v.capacity(), 50000u);
}

TEST(CapacityTest, ReleaseArrayGivesTheMemoryBack) {
    std::vector<uint64_t> v(5000);
    pf::ReleaseArray(v);
    EXPECT_EQ(v.size(), 0u);
    EXPECT_EQ(v.capacity(), 0u);
}

} // namespace
