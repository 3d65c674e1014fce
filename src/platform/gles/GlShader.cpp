#include "platform/gles/GlShader.h"

#include "platform/core/Log.h"

#include <vector>

namespace pf::gles {
namespace {

GLuint compile(GLenum kind, std::string_view body) {
    const std::string source = std::string(GlShader::Header()) + std::string(body);
    const GLuint shader = glCreateShader(kind);
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    return shader;
}

bool compiled(GLuint shader, const std::string& name) {
    GLint status = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status) return true;
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    Log::Error("the " + name + " shader does not compile: " + log.data());
    return false;
}

} // namespace

GlShader::~GlShader() {
    if (vertex_) glDeleteShader(vertex_);
    if (fragment_) glDeleteShader(fragment_);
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
    Start(name, vertex, fragment);
    return Finish();
}

void GlShader::Start(std::string_view name, std::string_view vertex, std::string_view fragment) {
    name_ = name;
    vertex_ = compile(GL_VERTEX_SHADER, vertex);
    fragment_ = compile(GL_FRAGMENT_SHADER, fragment);
    program_ = glCreateProgram();
    glAttachShader(program_, vertex_);
    glAttachShader(program_, fragment_);
    glLinkProgram(program_);
}

bool GlShader::Finish() {
    // Both are asked, so a broken program names every shader at fault.
    const bool vertexOk = compiled(vertex_, name_);
    const bool ok = compiled(fragment_, name_) && vertexOk;
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
    vertex_ = fragment_ = 0;
    GLint status = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &status);
    if (ok && !status) {
        char log[1024] = {};
        glGetProgramInfoLog(program_, sizeof log, nullptr, log);
        Log::Error("the " + name_ + " shader does not link: " + log);
        return false;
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
