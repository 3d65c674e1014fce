#include "platform/services/RewardedAds.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A platform without an advert service: no load is answered, so no advert is
// ever ready, and the log says why once, not once a load.
TEST(RewardedAdsTest, WithoutAServiceNoLoadIsAnsweredAndTheLogSaysSoOnce) {
    pf::SetRewardedAds(nullptr);
    std::vector<std::string> lines;
    pf::Log::SetSink([&](pf::Log::Level, std::string_view line) { lines.emplace_back(line); });
    int answers = 0;
    for (int i = 0; i < 3; ++i) {
        pf::RewardedAds().Load("unit", pf::AdRequest{},
                               [&](pf::RewardedAdHandle, std::optional<pf::AdError>) { ++answers; });
        pf::RewardedAds().DeliverPending();
    }
    pf::Log::SetSink(nullptr);
    EXPECT_EQ(answers, 0);
    EXPECT_EQ(lines, std::vector<std::string>{"no advert service here: no advert will load"});
}

} // namespace
