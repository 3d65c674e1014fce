// Both programs read their command line through one table: an option means
// the same in each, and one program's options are refused by the other.

#include "app/Options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs Options::Parse on the given words and returns its result, 0 for accepted and 2 for refused.
// Standard error is captured and dropped so that expected refusals don't fill the test log.
int parse(Program program, std::vector<std::string> words, Options& out) {
    // Stands in for argv[0]. It has to go in before the pointers are collected, because an
    // insertion moves the strings.
    words.insert(words.begin(), "program");
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    testing::internal::CaptureStderr();
    const int r = Options::Parse(program, static_cast<int>(argv.size()), argv.data(), out);
    testing::internal::GetCapturedStderr();
    return r;
}

struct Case {
    Program program;
    std::vector<std::string> words;
    int result;
};

class OptionsTest : public ::testing::TestWithParam<Case> {};

// Looks at the result alone; the values that arrive in Options are checked separately below.
TEST_P(OptionsTest, EachProgramTakesItsOwnOptionsAndRefusesTheRest) {
    Options o;
    EXPECT_EQ(parse(GetParam().program, GetParam().words, o), GetParam().result);
}

// Refusals cover an option of the other program, a missing value and values out of range, such as
// a stick axis of 2 or 0 frames.
INSTANTIATE_TEST_SUITE_P(
    Cases, OptionsTest,
    ::testing::Values(
        Case{Program::Sim, {"--seed", "4", "--seconds", "60", "--autoplay", "--check-invariants"}, 0},
        Case{Program::Desktop, {"--seed", "4", "--autoplay", "--frames", "10"}, 0},
        Case{Program::Desktop, {"--check-invariants"}, 2}, Case{Program::Sim, {"--screenshot", "a.png"}, 2},
        Case{Program::Sim, {"--seconds", "-1"}, 2}, Case{Program::Sim, {"--seed"}, 2},
        Case{Program::Sim, {"--stick", "0.5,2"}, 2}, Case{Program::Desktop, {"--frames", "0"}, 2},
        Case{Program::Sim, {"--size", "2000"}, 2}));

TEST(OptionsValueTest, PlayMeansTheAutoplayerAndValuesLand) {
    Options o;
    // The stick's -1 is the edge of its range and still accepted.
    ASSERT_EQ(parse(Program::Sim, {"--play", "--seed", "12", "--stick", "0.5,-1", "--size", "64"}, o), 0);
    EXPECT_TRUE(o.autoplay);
    EXPECT_EQ(o.seed, 12ull);
    ASSERT_TRUE(o.stick);
    EXPECT_FLOAT_EQ(o.stick->x, 0.5f);
    EXPECT_FLOAT_EQ(o.stick->y, -1.0f);
    EXPECT_EQ(o.size, 64);
    Options d;
    // A repeated --print-rect adds to the list in the order given instead of replacing the earlier
    // one.
    ASSERT_EQ(parse(Program::Desktop, {"--print-rect", "A/B", "--print-rect", "C", "--no-audio"}, d), 0);
    EXPECT_EQ(d.printRects, (std::vector<std::string>{"A/B", "C"}));
    EXPECT_FALSE(d.audio);
    // --play belongs to Sim only, although Desktop does accept --autoplay.
    EXPECT_EQ(parse(Program::Desktop, {"--play"}, d), 2);
}

TEST(OptionsValueTest, EachProgramsHelpListsOnlyItsOwnOptions) {
    const std::string sim = Options::Usage(Program::Sim);
    const std::string desktop = Options::Usage(Program::Desktop);
    EXPECT_NE(sim.find("--check-invariants"), std::string::npos);
    EXPECT_EQ(desktop.find("--check-invariants"), std::string::npos);
    EXPECT_NE(desktop.find("--screenshot"), std::string::npos);
    EXPECT_EQ(sim.find("--screenshot"), std::string::npos);
    // A shared option has to appear in both texts.
    EXPECT_NE(desktop.find("--autoplay"), std::string::npos);
    EXPECT_NE(sim.find("--autoplay"), std::string::npos);
}

} // namespace
