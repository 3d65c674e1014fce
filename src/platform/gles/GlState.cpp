/*
 * Keeps a copy of the GL state in one static State and drops calls that would change nothing. Most
 * setters pass their value to send(), which asks Known::Take, counts the call and makes it;
 * capabilities, framebuffers and textures do the same by hand because their memory is chosen by
 * argument. Deletions always reach the GL and correct the copy first. Nothing here locks, so calls
 * belong on the thread that holds the context.
 */
#include "platform/gles/GlState.h"

#include <array>
#include <optional>
#include <tuple>

namespace pf::gles {
namespace {

// A remembered value; Take says whether it must be sent (unknown, or another).
template <typename T> struct Known {
    // Empty means unknown, which differs from a known 0: the first Take(0) returns true and is
    // sent, the second returns false.
    std::optional<T> value;
    bool Take(const T& v) {
        if (value == v) return false;
        // Stored before the GL is called, so whoever gets true must make the call or the copy is
        // wrong.
        value = v;
        return true;
    }
    // A deleted object that was bound leaves the binding at 0.
    void Deleted(const T& v) {
        // An unknown value stays unknown, and a binding to another object is left alone.
        if (value == v) value = T{};
    }
};

using Rect = std::tuple<GLint, GLint, GLsizei, GLsizei>;

// The capabilities the renderers switch; others go to the GL unremembered.
constexpr std::array<GLenum, 4> kCaps = {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_SCISSOR_TEST};
constexpr int kUnits = 4;

// Default construction leaves each value unknown. The entries of caps match kCaps by index.
struct State {
    Known<GLuint> program, vertexArray, drawFramebuffer, readFramebuffer, arrayBuffer;
    Known<GLenum> activeTexture;
    std::array<Known<GLuint>, kUnits> texture;
    Known<Rect> viewport, scissor;
    std::array<Known<bool>, kCaps.size()> caps;
    Known<GLboolean> depthMask;
    Known<GLenum> depthFunc, frontFace, cullFace;
    // Source and destination for colour, then for alpha; both blend setters share it.
    Known<std::tuple<GLenum, GLenum, GLenum, GLenum>> blend;
    Known<std::array<GLfloat, 4>> clearColor;
    uint64_t sent = 0;
};

State& state() {
    static State s;
    return s;
}

// Where the cap is remembered, or -1.
int capIndex(GLenum cap) {
    for (size_t i = 0; i < kCaps.size(); ++i)
        if (kCaps[i] == cap) return static_cast<int>(i);
    return -1;
}

// The active unit's binding; a unit past those remembered is never skipped.
Known<GLuint>* unitTexture() {
    State& s = state();
    // With the active unit unknown there is no telling which binding would change, so the caller
    // must send.
    if (!s.activeTexture.value) return nullptr;
    // GL_TEXTURE2 gives 2 and is remembered; GL_TEXTURE5 gives 5, past kUnits, and yields null.
    const GLenum unit = *s.activeTexture.value - GL_TEXTURE0;
    return unit < kUnits ? &s.texture[unit] : nullptr;
}

// Sends the call unless `known` already holds `value`.
template <typename T, typename Call> void send(Known<T>& known, const T& value, Call call) {
    if (!known.Take(value)) return;
    ++state().sent;
    call();
}

void setCap(GLenum cap, bool on) {
    State& s = state();
    const int i = capIndex(cap);
    // An index of -1 skips the memory, so a capability outside kCaps is sent each time.
    if (i >= 0 && !s.caps[static_cast<size_t>(i)].Take(on)) return;
    ++s.sent;
    on ? glEnable(cap) : glDisable(cap);
}

} // namespace

void GlState::Forget() {
    // The count is carried over the reset, so Sent() keeps running across contexts.
    const uint64_t sent = state().sent;
    state() = State{};
    state().sent = sent;
}

void GlState::UseProgram(GLuint program) {
    send(state().program, program, [&] { glUseProgram(program); });
}

void GlState::BindVertexArray(GLuint array) {
    send(state().vertexArray, array, [&] { glBindVertexArray(array); });
}

void GlState::BindFramebuffer(GLenum target, GLuint framebuffer) {
    State& s = state();
    // Both halves must run their Take to stay current, hence |= and no early exit. With 5 bound
    // for drawing and 0 for reading, binding 5 to GL_FRAMEBUFFER changes only the read half, yet
    // that is enough to send.
    bool send = false;
    if (target == GL_FRAMEBUFFER || target == GL_DRAW_FRAMEBUFFER)
        send |= s.drawFramebuffer.Take(framebuffer);
    if (target == GL_FRAMEBUFFER || target == GL_READ_FRAMEBUFFER)
        send |= s.readFramebuffer.Take(framebuffer);
    if (!send) return;
    ++s.sent;
    glBindFramebuffer(target, framebuffer);
}

void GlState::BindArrayBuffer(GLuint buffer) {
    // The array buffer binding is not part of a vertex array, so switching arrays leaves this
    // memory valid.
    send(state().arrayBuffer, buffer, [&] { glBindBuffer(GL_ARRAY_BUFFER, buffer); });
}

void GlState::ActiveTexture(GLenum unit) {
    send(state().activeTexture, unit, [&] { glActiveTexture(unit); });
}

void GlState::BindTexture2D(GLuint texture) {
    Known<GLuint>* bound = unitTexture();
    // The memory belongs to the active unit, so ActiveTexture() has to come before this for the
    // texture to land where it is meant.
    if (bound && !bound->Take(texture)) return;
    ++state().sent;
    glBindTexture(GL_TEXTURE_2D, texture);
}

void GlState::Viewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    send(state().viewport, Rect{x, y, width, height}, [&] { glViewport(x, y, width, height); });
}

void GlState::Scissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    send(state().scissor, Rect{x, y, width, height}, [&] { glScissor(x, y, width, height); });
}

void GlState::Enable(GLenum cap) {
    setCap(cap, true);
}

void GlState::Disable(GLenum cap) {
    setCap(cap, false);
}

bool GlState::IsEnabled(GLenum cap) {
    const int i = capIndex(cap);
    if (i >= 0 && state().caps[static_cast<size_t>(i)].value)
        return *state().caps[static_cast<size_t>(i)].value;
    // Only an unknown capability gets here. The question counts as a call too, and its answer is
    // kept, so the next one is answered from memory and a matching Enable or Disable is skipped.
    ++state().sent;
    const bool on = glIsEnabled(cap) == GL_TRUE;
    if (i >= 0) state().caps[static_cast<size_t>(i)].value = on;
    return on;
}

void GlState::DepthMask(GLboolean write) {
    send(state().depthMask, write, [&] { glDepthMask(write); });
}

void GlState::DepthFunc(GLenum func) {
    send(state().depthFunc, func, [&] { glDepthFunc(func); });
}

void GlState::FrontFace(GLenum mode) {
    send(state().frontFace, mode, [&] { glFrontFace(mode); });
}

void GlState::CullFace(GLenum mode) {
    send(state().cullFace, mode, [&] { glCullFace(mode); });
}

void GlState::BlendFunc(GLenum source, GLenum destination) {
    // Written as four factors, so a BlendFuncSeparate with the same pair for colour and alpha is
    // then skipped, and the other way round.
    send(state().blend, std::tuple<GLenum, GLenum, GLenum, GLenum>{source, destination, source, destination},
         [&] { glBlendFunc(source, destination); });
}

void GlState::BlendFuncSeparate(GLenum sourceRgb, GLenum destinationRgb, GLenum sourceAlpha,
                                GLenum destinationAlpha) {
    send(state().blend,
         std::tuple<GLenum, GLenum, GLenum, GLenum>{sourceRgb, destinationRgb, sourceAlpha, destinationAlpha},
         [&] { glBlendFuncSeparate(sourceRgb, destinationRgb, sourceAlpha, destinationAlpha); });
}

void GlState::ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a) {
    // Compared with ==, so a NaN component never matches and the colour is sent again.
    send(state().clearColor, std::array<GLfloat, 4>{r, g, b, a}, [&] { glClearColor(r, g, b, a); });
}

void GlState::DeleteProgram(GLuint program) {
    // A deleted program stays in use until another is, but its name may come back.
    state().program.value.reset();
    // Forgetting the program even when another was in use costs at most one repeated glUseProgram.
    ++state().sent;
    glDeleteProgram(program);
}

void GlState::DeleteVertexArray(GLuint array) {
    // If array 3 was bound, the copy now says 0. Should a new array get the name 3, binding it is
    // sent; a stale 3 would have swallowed that call.
    state().vertexArray.Deleted(array);
    ++state().sent;
    glDeleteVertexArrays(1, &array);
}

void GlState::DeleteFramebuffer(GLuint framebuffer) {
    // The object may be bound for drawing, for reading or both, so each half is checked by itself.
    state().drawFramebuffer.Deleted(framebuffer);
    state().readFramebuffer.Deleted(framebuffer);
    ++state().sent;
    glDeleteFramebuffers(1, &framebuffer);
}

void GlState::DeleteBuffer(GLuint buffer) {
    // Only the array buffer binding is remembered, so only that one needs correcting.
    state().arrayBuffer.Deleted(buffer);
    ++state().sent;
    glDeleteBuffers(1, &buffer);
}

void GlState::DeleteTexture(GLuint texture) {
    // Unbound from every unit it was on.
    for (Known<GLuint>& bound : state().texture)
        bound.Deleted(texture);
    ++state().sent;
    glDeleteTextures(1, &texture);
}

uint64_t GlState::Sent() {
    // A running total that includes deletions and glIsEnabled queries; to measure a stretch of
    // work, take the difference of two readings.
    return state().sent;
}

} // namespace pf::gles
