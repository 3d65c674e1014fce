#include "platform/gles/GlShader.h"

#include "platform/core/Log.h"

#include <vector>

namespace pf::gles {
namespace {

GLuint compile(GLenum kind, std::string_view body, std::string_view name, bool& ok) {
    const std::string source = std::string(GlShader::Header()) + std::string(body);
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (!status) {
        GLint length = 0;
        glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
        std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
        glGetShaderInfoLog(shader, length, nullptr, log.data());
        Log::Error("the " + std::string(name) + " shader does not compile: " + log.data());
        ok = false;
    }
    return shader;
}

} // namespace

GlShader::~GlShader() {
    if (program_) glDeleteProgram(program_);
}

// The one line the desktop's and the browser's shaders differ in.
const char* GlShader::Header() {
#ifdef __EMSCRIPTEN__
    return "#version 300 es\nprecision highp float;\n";
#else
    return "#version 330 core\nprecision highp float;\n";
#endif
}

bool GlShader::Build(std::string_view name, std::string_view vertex, std::string_view fragment) {
    bool ok = true;
    const GLuint vs = compile(GL_VERTEX_SHADER, vertex, name, ok);
    const GLuint fs = compile(GL_FRAGMENT_SHADER, fragment, name, ok);
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint status = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &status);
    if (ok && !status) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        Log::Error("the " + std::string(name) + " shader does not link: " + log);
        ok = false;
    }
    return ok;
}

GLint GlShader::Uniform(const char* name) {
    auto it = uniforms_.find(name);
    if (it != uniforms_.end()) return it->second;
    const GLint location = glGetUniformLocation(program_, name);
    uniforms_.emplace(name, location);
    return location;
}

} // namespace pf::gles
