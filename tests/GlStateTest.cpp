#include "platform/gles/GlState.h"

#include "Offscreen.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using pf::gles::GlState;

class GlStateTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!gl_.Open(16, 16)) GTEST_SKIP() << "no EGL pbuffer on the surfaceless platform here";
        GlState::Forget();
    }

    static GLint integer(GLenum what) {
        GLint value = 0;
        glGetIntegerv(what, &value);
        return value;
    }

    firstfolk_test::DriverAllocations driver_;
    firstfolk_test::Offscreen gl_;
};

// One remembered value: set it to `first`, then to `first` again, then to
// `second`; `holds` reads what the GL holds, `expected` what it should.
struct Case {
    const char* what;
    std::function<void(int)> set; // 0 sets the first value, 1 the second
    std::function<bool(int)> holds;
};

TEST_F(GlStateTest, AValueAlreadySetIsNotSentAgainAndAnotherIs) {
    GLuint arrays[2], framebuffers[1], textures[2];
    glGenVertexArrays(2, arrays);
    glGenFramebuffers(1, framebuffers);
    glGenTextures(2, textures);
    const std::vector<Case> cases = {
        {"vertex array", [&](int v) { GlState::BindVertexArray(arrays[v]); },
         [&](int v) { return integer(GL_VERTEX_ARRAY_BINDING) == static_cast<GLint>(arrays[v]); }},
        {"draw framebuffer",
         [&](int v) { GlState::BindFramebuffer(GL_DRAW_FRAMEBUFFER, v ? framebuffers[0] : 0); },
         [&](int v) {
             return integer(GL_DRAW_FRAMEBUFFER_BINDING) == static_cast<GLint>(v ? framebuffers[0] : 0);
         }},
        {"texture",
         [&](int v) {
             // Which unit's binding it is must be known first.
             GlState::ActiveTexture(GL_TEXTURE0);
             GlState::BindTexture2D(textures[v]);
         },
         [&](int v) { return integer(GL_TEXTURE_BINDING_2D) == static_cast<GLint>(textures[v]); }},
        {"viewport", [](int v) { GlState::Viewport(0, 0, 8 + v, 8); },
         [](int v) {
             GLint box[4];
             glGetIntegerv(GL_VIEWPORT, box);
             return box[2] == 8 + v;
         }},
        {"blending", [](int v) { v ? GlState::Disable(GL_BLEND) : GlState::Enable(GL_BLEND); },
         [](int v) { return glIsEnabled(GL_BLEND) == (v ? GL_FALSE : GL_TRUE); }},
        {"depth writes", [](int v) { GlState::DepthMask(v ? GL_FALSE : GL_TRUE); },
         [](int v) { return integer(GL_DEPTH_WRITEMASK) == (v ? GL_FALSE : GL_TRUE); }},
        {"blend function",
         [](int v) { GlState::BlendFunc(GL_SRC_ALPHA, v ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA); },
         [](int v) { return integer(GL_BLEND_DST_RGB) == (v ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA); }},
        {"clear colour", [](int v) { GlState::ClearColor(0.0f, 0.0f, v ? 1.0f : 0.5f, 1.0f); },
         [](int v) {
             GLfloat colour[4];
             glGetFloatv(GL_COLOR_CLEAR_VALUE, colour);
             return colour[2] == (v ? 1.0f : 0.5f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.set(0);
        EXPECT_TRUE(c.holds(0));
        const uint64_t sent = GlState::Sent();
        c.set(0);
        EXPECT_EQ(GlState::Sent(), sent) << "the same value was sent again";
        c.set(1);
        EXPECT_EQ(GlState::Sent(), sent + 1);
        EXPECT_TRUE(c.holds(1));
    }
    glDeleteVertexArrays(2, arrays);
    glDeleteFramebuffers(1, framebuffers);
    glDeleteTextures(2, textures);
}

// A deleted object that was bound leaves the binding at 0, in the GL and in
// what is remembered: binding 0 then costs nothing, and binding a new object
// (which may be given the freed name) is sent.
TEST_F(GlStateTest, DeletingABoundObjectLeavesItsBindingAtZero) {
    GLuint array = 0, framebuffer = 0;
    glGenVertexArrays(1, &array);
    glGenFramebuffers(1, &framebuffer);
    GlState::BindVertexArray(array);
    GlState::BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    GlState::DeleteVertexArray(array);
    GlState::DeleteFramebuffer(framebuffer);
    ASSERT_EQ(integer(GL_VERTEX_ARRAY_BINDING), 0);
    ASSERT_EQ(integer(GL_FRAMEBUFFER_BINDING), 0);

    const uint64_t sent = GlState::Sent();
    GlState::BindVertexArray(0);
    GlState::BindFramebuffer(GL_FRAMEBUFFER, 0);
    EXPECT_EQ(GlState::Sent(), sent);

    GLuint next = 0;
    glGenVertexArrays(1, &next);
    GlState::BindVertexArray(next);
    EXPECT_EQ(integer(GL_VERTEX_ARRAY_BINDING), static_cast<GLint>(next));
    GlState::DeleteVertexArray(next);
}

// Forgetting is for a state changed behind the cache's back (a new context):
// the next set is sent whatever was remembered.
TEST_F(GlStateTest, AfterForgettingEveryValueIsSentAgain) {
    GlState::Enable(GL_BLEND);
    GlState::Viewport(0, 0, 4, 4);
    glDisable(GL_BLEND);
    glViewport(0, 0, 2, 2);
    GlState::Forget();
    GlState::Enable(GL_BLEND);
    GlState::Viewport(0, 0, 4, 4);
    EXPECT_EQ(glIsEnabled(GL_BLEND), GL_TRUE);
    GLint box[4];
    glGetIntegerv(GL_VIEWPORT, box);
    EXPECT_EQ(box[2], 4);
    // Once known, the answer needs no question to the GL.
    const uint64_t sent = GlState::Sent();
    EXPECT_TRUE(GlState::IsEnabled(GL_BLEND));
    EXPECT_EQ(GlState::Sent(), sent);
}

} // namespace
