/*
 * Runs script text through InputScript::Parse and a missing path through InputScript::Read, then
 * checks the parsed commands and what was logged. A good script comes out sorted by frame; a bad
 * one gives false, no commands and one log line that names the place. Tests that look at the log
 * create their Captured before the call, because it only gathers lines logged while it exists.
 */
#include "app/InputScript.h"

#include "platform/core/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gathers log lines of every level, so a stray warning also breaks a count. The sink holds a
// pointer to this object, so the destructor takes it down before the vector goes.
struct Captured {
    Captured() {
        pf::Log::SetSink([this](pf::Log::Level, std::string_view line) { lines.emplace_back(line); });
    }
    ~Captured() { pf::Log::SetSink({}); }
    std::vector<std::string> lines;
};

} // namespace

TEST(InputScriptTest, CommandsComeOutInFrameOrderAndCommentsAndBlankLinesAreSkipped) {
    Captured log;
    std::vector<InputScript::Line> lines;
    // File order 40, 1, 40, 2 must come out as 1, 2, 40, 40.
    ASSERT_TRUE(
        InputScript::Parse("# walk, then save\n40 0.6 -0.8\n\n1 0 0   # stand\n40 tap Canvas/ButtonSystem\n"
                           "   \n2 tap Canvas/BoxSystemMenu/ButtonSave\n",
                           "script.txt", lines));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].frame, 1);
    EXPECT_FALSE(lines[0].tap);
    EXPECT_EQ(lines[1].frame, 2);
    EXPECT_EQ(lines[1].path, "Canvas/BoxSystemMenu/ButtonSave");
    // Within a frame the file's order stands.
    EXPECT_EQ(lines[2].frame, 40);
    EXPECT_FLOAT_EQ(lines[2].h, 0.6f);
    EXPECT_FLOAT_EQ(lines[2].v, -0.8f);
    EXPECT_TRUE(lines[3].tap);
    EXPECT_EQ(lines[3].path, "Canvas/ButtonSystem");
    EXPECT_TRUE(log.lines.empty());
}

TEST(InputScriptTest, ALineThatIsNoCommandRefusesTheWholeScriptWithOneLineNamingIt) {
    const char* const bad[] = {
        "0 0 0",                    // frames count from 1
        "x 0 0",                    // no frame
        "5 0",                      // one axis
        "5 0 0 0",                  // a word too many
        "5 tap",                    // no path
        "5 tap a b",                // a path with a space
        "5 1.5 0",                  // the stick ends at 1
        "5 0 -1.01",                //
        "5 nan 0",                  // numbers that are not
        "5 0 inf",                  //
        "5 -inf 0",                 //
        "99999999999999999999 0 0", // no frame that big
    };
    for (const char* text : bad) {
        SCOPED_TRACE(text);
        Captured log;
        std::vector<InputScript::Line> lines;
        EXPECT_FALSE(InputScript::Parse(std::string("1 0 0\n") + text + "\n", "script.txt", lines));
        EXPECT_TRUE(lines.empty());
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].rfind("script.txt:2: ", 0), 0u) << log.lines[0];
    }
}

// Both ends of the range are included: 1 and -1 pass, while 1.5 and -1.01 are refused above.
TEST(InputScriptTest, TheSticksEndsAreCommands) {
    std::vector<InputScript::Line> lines;
    ASSERT_TRUE(InputScript::Parse("1 -1 1\n2 1 -1\n", "script.txt", lines));
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].h, -1.0f);
    EXPECT_EQ(lines[1].v, -1.0f);
}

TEST(InputScriptTest, AMissingFileIsOneErrorLine) {
    Captured log;
    std::vector<InputScript::Line> lines;
    EXPECT_FALSE(InputScript::Read("/nonexistent/firstfolk-script.txt", lines));
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("/nonexistent/firstfolk-script.txt"), std::string::npos);
}
