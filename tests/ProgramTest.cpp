/*
 * Checks that the program's name shapes its environment variable names and the start of its log
 * lines, and that a fatal line is printed even when a sink is set. The name is shared by the whole
 * process, so the fixture resets it after each test.
 */
#include "platform/core/Program.h"
#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class ProgramTest : public testing::Test {
protected:
    void TearDown() override { pf::Program::SetName("pf"); }
};

TEST_F(ProgramTest, SpellsEnvironmentVariablesFromTheName) {
    struct Case {
        const char* name;
        const char* variable;
    };
    // Letters become capitals, the hyphen and the space become underscores, and the digit stays.
    for (const Case& c : {Case{"firstfolk", "FIRSTFOLK_DATA_DIR"}, Case{"my-game 2", "MY_GAME_2_DATA_DIR"},
                          Case{"pf", "PF_DATA_DIR"}}) {
        pf::Program::SetName(c.name);
        EXPECT_EQ(pf::Program::EnvironmentVariable("DATA_DIR"), c.variable);
    }
}

TEST_F(ProgramTest, LogLinesBeginWithTheName) {
    pf::Program::SetName("somegame");
    testing::internal::CaptureStderr();
    pf::Log::Info("hello");
    pf::Log::Error("broken");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "somegame: hello\nsomegame: error: broken\n");
}

TEST_F(ProgramTest, UnnamedTheEngineCallsItselfPf) {
    testing::internal::CaptureStderr();
    pf::Log::Info("hello");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "pf: hello\n");
}

TEST_F(ProgramTest, AFatalLineReachesStderrDespiteASinkAndStops) {
    // The death test runs its block in a child process, so neither the name nor the sink set there
    // reaches later tests.
    EXPECT_DEATH(
        {
            pf::Program::SetName("somegame");
            pf::Log::SetSink([](pf::Log::Level, std::string_view) {});
            pf::Log::Fatal("a second engine was created");
        },
        "somegame: error: a second engine was created");
}

} // namespace
