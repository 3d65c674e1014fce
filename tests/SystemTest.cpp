/*
 * Maps one region with huge pages asked for and one without, then reads the kernel's own record of
 * each mapping to see whether the request arrived.
 */
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The kernel's flags for the mapping that holds `address` ("hg": huge pages asked for).
std::string vmFlagsOf(const void* address) {
    const auto at = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    bool inside = false;
    for (std::string line; std::getline(smaps, line);) {
        unsigned long start = 0, end = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &start, &end) == 2) {
            // The end address is exclusive, so an address on the border belongs to the next
            // mapping.
            inside = start <= at && at < end;
            continue;
        }
        // The added space lets even the last flag match a search for " hg ", which cannot hit part
        // of a longer word.
        if (inside && line.starts_with("VmFlags:")) return line.substr(8) + " ";
    }
    return {};
}

TEST(SystemTest, ARegionAsksForHugePagesOnlyWhenTold) {
    ASSERT_TRUE(pf::System::HasRegions());
    constexpr size_t kSize = 2 * 1024 * 1024;
    void* huge = pf::System::MapRegion(kSize, true);
    void* plain = pf::System::MapRegion(kSize, false);
    ASSERT_NE(huge, nullptr);
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(huge) % kSize, 0u);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(plain) % kSize, 0u);
    const std::string hugeFlags = vmFlagsOf(huge), plainFlags = vmFlagsOf(plain);
    // Without this check a mapping that was not found would pass as one lacking the flag.
    ASSERT_FALSE(hugeFlags.empty());
    ASSERT_FALSE(plainFlags.empty());
    EXPECT_NE(hugeFlags.find(" hg "), std::string::npos) << hugeFlags;
    EXPECT_EQ(plainFlags.find(" hg "), std::string::npos) << plainFlags;
    pf::System::UnmapRegion(huge, kSize);
    pf::System::UnmapRegion(plain, kSize);
}

} // namespace
