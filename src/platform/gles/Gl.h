#pragma once
// The OpenGL entry points the shared renderer uses: the OpenGL ES 3.0 subset
// that desktop OpenGL 3.3 core also offers. The desktop reaches them through
// libepoxy; the browser through Emscripten's WebGL2 headers.

#ifdef __EMSCRIPTEN__
#include <GLES3/gl3.h>
#else
#include <epoxy/gl.h>
#endif
