#include "platform/gles/GlShader.h"

#include "platform/core/Log.h"
#include "platform/gles/GlState.h"

#include "Offscreen.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using pf::gles::GlShader;

class GlShaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl_.Open(16, 16)) GTEST_SKIP() << "no EGL pbuffer on the surfaceless platform here";
        pf::gles::GlState::Forget();
        pf::Log::SetSink([this](pf::Log::Level level, std::string_view line) {
            if (level == pf::Log::Level::Error) errors_.emplace_back(line);
        });
    }
    void TearDown() override { pf::Log::SetSink(nullptr); }

    firstfolk_test::DriverAllocations driver_;
    firstfolk_test::Offscreen gl_;
    std::vector<std::string> errors_;
};

constexpr const char* kVertex = "void main() { gl_Position = vec4(0.0, 0.0, 0.0, 1.0); }\n";
constexpr const char* kFragment =
    "uniform float uLevel;\nout vec4 colour;\nvoid main() { colour = vec4(uLevel); }\n";

float level(const GlShader& shader) {
    GLfloat value = -1.0f;
    glGetUniformfv(shader.program(), glGetUniformLocation(shader.program(), "uLevel"), &value);
    return value;
}

// A uniform is sent only when it would change, and to its own program
// whichever is in use: a value the program holds is left alone (even one set
// behind its back, which is how the skip shows).
TEST_F(GlShaderTest, AUniformIsSentToItsProgramOnlyWhenItChanges) {
    GlShader a, b;
    ASSERT_TRUE(a.Build("a", kVertex, kFragment));
    ASSERT_TRUE(b.Build("b", kVertex, kFragment));
    a.Set("uLevel", 0.25f);
    b.Use();
    a.Set("uLevel", 0.5f);
    EXPECT_EQ(level(a), 0.5f);
    EXPECT_EQ(level(b), 0.0f);

    a.Use();
    glUniform1f(a.Uniform("uLevel"), 0.75f);
    a.Set("uLevel", 0.5f);
    EXPECT_EQ(level(a), 0.75f) << "a value the program already had was sent again";
    a.Set("uLevel", 1.0f);
    EXPECT_EQ(level(a), 1.0f);
}

// A program that does not compile says so, naming itself, when it is asked,
// after every program has been handed to the GL.
TEST_F(GlShaderTest, AProgramThatDoesNotCompileIsReportedWhenFinished) {
    GlShader good, broken;
    good.Start("good", kVertex, kFragment);
    broken.Start("broken", kVertex, "out vec4 colour;\nvoid main() { colour = nothing; }\n");
    EXPECT_TRUE(good.Finish());
    EXPECT_FALSE(broken.Finish());
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_NE(errors_[0].find("the broken shader does not compile"), std::string::npos) << errors_[0];
}

} // namespace
