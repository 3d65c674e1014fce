/*
 * Runs the engine on a port template that provides no services and checks that it survives and
 * reports each gap once. The fixture collects every log line, and the tests count those that begin
 * with a given phrase.
 */
#include "platform/template/TemplateBackend.h"

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/Screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class TemplateBackendTest : public testing::Test {
protected:
    void SetUp() override {
        pf::Log::SetSink([this](pf::Log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    // The sink holds a pointer to this fixture, so it must be removed before the fixture is
    // destroyed.
    void TearDown() override { pf::Log::SetSink(nullptr); }

    long count(std::string_view start) const {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.rfind(start, 0) == 0; });
    }

    std::vector<std::string> lines;
};

// A port that has filled in nothing yet still runs the game's frames, and
// says once for each missing service what the player will miss.
TEST_F(TemplateBackendTest, APortWithNothingFilledInRunsAndSaysOnceWhatItLacks) {
    // Declared before the engine, which is given its address, so that it is destroyed after it.
    pf::port::TemplateBackend backend;
    ASSERT_TRUE(backend.Open());
    backend.InstallGraphicsDevice();
    backend.InstallRewardedAds();
    pf::Engine engine;
    engine.SetBackend(&backend);
    pf::Node& node = engine.CreateNode("thing");
    // The delayed destruction falls due halfway through the one second run.
    engine.Destroy(node, 0.5f);
    engine.RunFor(1.0f);
    EXPECT_EQ(pf::Graphics::device(), nullptr);
    EXPECT_EQ(pf::Screen::width(), 1280);
    EXPECT_EQ(count("no window"), 1);
    EXPECT_EQ(count("no input or sound devices"), 1);
    EXPECT_EQ(count("no renderer"), 1);
    EXPECT_EQ(count("no graphics device"), 1);
    // The total rules out repeated or additional messages beyond the four counted above.
    EXPECT_EQ(lines.size(), 4u);
}

TEST_F(TemplateBackendTest, WithoutALastingFolderTheDataGoesToATemporaryOne) {
    pf::port::TemplateBackend backend;
    const std::filesystem::path folder = backend.DataFolder();
    EXPECT_EQ(folder.parent_path(), std::filesystem::temp_directory_path());
    EXPECT_EQ(count("no lasting folder"), 1);
}

} // namespace
