#pragma once
// The OpenGL entry points the shared renderer uses: the OpenGL ES 3.0 subset
// that desktop OpenGL 3.3 core also offers. The desktop reaches them through
// libepoxy; the browser through Emscripten's WebGL2 headers.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif

#include <initializer_list>

// Lays out the bound vertex array's attributes 0, 1, 2… as runs of floats
// packed one after another in each vertex, with the given float counts.
inline void LayFloatAttributes(std::initializer_list<GLint> sizes) {
    GLint stride = 0;
    for (const GLint size : sizes)
        stride += size;
    GLuint index = 0;
    GLint offset = 0;
    for (const GLint size : sizes) {
        glEnableVertexAttribArray(index);
        glVertexAttribPointer(index++, size, GL_FLOAT, GL_FALSE, stride * static_cast<GLsizei>(sizeof(float)),
                              reinterpret_cast<const void*>(offset * sizeof(float)));
        offset += size;
    }
}
