#pragma once
// The GL state the renderers set, remembered so that a value already set is
// not sent again. In a browser every call crosses into its GPU process, to be
// checked and translated there, and a frame sets the same few things over
// and over (the program, the vertex array, the framebuffer, the viewport,
// blending, depth and culling). A pass leaves its vertex array bound: each
// draw binds its own, and a buffer is filled with its own bound.
//
// What it remembers is the current context's, so every change of these goes
// through here: binds, switches, and deleting GL objects too (a deleted
// object that was bound leaves the binding at 0, and a new object may be
// given the freed name). A renderer's Init forgets it all, since a new
// context starts at GL's defaults; so must any code that changes these
// behind its back.

#include "platform/gles/Gl.h"

#include <cstdint>

namespace pf::gles {

class GlState {
public:
    // Nothing is known: the next set of each value is sent.
    static void Forget();

    static void UseProgram(GLuint program);
    static void BindVertexArray(GLuint array);
    // GL_FRAMEBUFFER binds both the draw and the read framebuffer.
    static void BindFramebuffer(GLenum target, GLuint framebuffer);
    static void BindArrayBuffer(GLuint buffer);
    static void ActiveTexture(GLenum unit);
    static void BindTexture2D(GLuint texture); // on the active unit
    static void Viewport(GLint x, GLint y, GLsizei width, GLsizei height);
    static void Scissor(GLint x, GLint y, GLsizei width, GLsizei height);
    static void Enable(GLenum cap);
    static void Disable(GLenum cap);
    static bool IsEnabled(GLenum cap);
    static void DepthMask(GLboolean write);
    static void DepthFunc(GLenum func);
    static void FrontFace(GLenum mode);
    static void CullFace(GLenum mode);
    static void BlendFunc(GLenum source, GLenum destination);
    static void BlendFuncSeparate(GLenum sourceRgb, GLenum destinationRgb, GLenum sourceAlpha,
                                  GLenum destinationAlpha);
    static void ClearColor(GLfloat r, GLfloat g, GLfloat b, GLfloat a);

    static void DeleteProgram(GLuint program);
    static void DeleteVertexArray(GLuint array);
    static void DeleteFramebuffer(GLuint framebuffer);
    static void DeleteBuffer(GLuint buffer);
    static void DeleteTexture(GLuint texture);

    // How many calls went to the GL through here (what a test counts).
    static uint64_t Sent();
};

} // namespace pf::gles
