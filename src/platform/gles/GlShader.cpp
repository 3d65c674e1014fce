/*
 * Turns a vertex and a fragment source into a GL program and filters its uniform writes. Start()
 * compiles, attaches and links without asking for a result; Finish() then reads the statuses, logs
 * failures and drops the shader objects. After that each setter goes through Uniform() for the
 * location and fresh() for the comparison, and calls the GL only when the value differs. All of it
 * needs the GL context current.
 */
#include "platform/gles/GlShader.h"

#include "platform/core/Log.h"

#include <cstring>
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
    // A shader without a log reports length 0; the one zeroed char then still reads as an empty
    // string.
    std::vector<char> log(static_cast<size_t>(length > 1 ? length : 1));
    glGetShaderInfoLog(shader, length, nullptr, log.data());
    Log::Error("the " + name + " shader does not compile: " + log.data());
    return false;
}

} // namespace

// The two shaders are nonzero only if Start() ran without its Finish().
GlShader::~GlShader() {
    if (vertex_) glDeleteShader(vertex_);
    if (fragment_) glDeleteShader(fragment_);
    if (program_) GlState::DeleteProgram(program_);
}

// The one line the desktop's and the browser's shaders differ in.
const char* GlShader::Header() {
#ifdef __EMSCRIPTEN__
    // #version has to precede any other code, so compile() puts this first. ES gives fragment
    // shaders no default float precision, hence the second line.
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
    // Locations and held values belong to one linked program; kept, they could make fresh() skip a
    // write the new program needs.
    uniforms_.clear();
    values_.clear();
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
    // compiled() stands left of the &&, so a failed vertex shader cannot short-circuit it.
    const bool ok = compiled(fragment_, name_) && vertexOk;
    // Still attached, the shaders are only marked here and go when the program does.
    glDeleteShader(vertex_);
    glDeleteShader(fragment_);
    vertex_ = fragment_ = 0;
    GLint status = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &status);
    // A shader that failed to compile fails the link too, so the link log is told only when both
    // compiled.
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
    // A -1 for a name the program does not use is kept as well, so it is looked up once; fresh()
    // then turns such writes away.
    uniforms_.emplace(name, location);
    return location;
}

bool GlShader::fresh(GLint location, const float* values, size_t count) {
    if (location < 0) return false;
    std::vector<float>& held = values_[location];
    // Bit for bit: -0 and 0 are not the same to every shader.
    if (held.size() == count && std::memcmp(held.data(), values, count * sizeof(float)) == 0) return false;
    // Remembered before it is sent: a caller that gets true must make the glUniform call. A first
    // write finds an empty vector, whose size matches no count, so even zeros are sent.
    held.assign(values, values + count);
    // glUniform calls write to the program in use, so this one must be in use before the caller
    // sends.
    Use();
    return true;
}

void GlShader::Set(const char* name, GLint value) {
    const GLint location = Uniform(name);
    // The float serves only the comparison; the GL gets the integer, as a sampler uniform
    // requires.
    const float held = static_cast<float>(value);
    if (fresh(location, &held, 1)) glUniform1i(location, value);
}

void GlShader::Set(const char* name, float x) {
    const GLint location = Uniform(name);
    if (fresh(location, &x, 1)) glUniform1f(location, x);
}

void GlShader::Set(const char* name, float x, float y) {
    const GLint location = Uniform(name);
    const float v[] = {x, y};
    if (fresh(location, v, 2)) glUniform2f(location, x, y);
}

void GlShader::Set(const char* name, float x, float y, float z, float w) {
    const GLint location = Uniform(name);
    const float v[] = {x, y, z, w};
    if (fresh(location, v, 4)) glUniform4f(location, x, y, z, w);
}

void GlShader::SetVec3(const char* name, const float* xyz) {
    const GLint location = Uniform(name);
    if (fresh(location, xyz, 3)) glUniform3fv(location, 1, xyz);
}

void GlShader::SetVec4(const char* name, const float* xyzw) {
    const GLint location = Uniform(name);
    if (fresh(location, xyzw, 4)) glUniform4fv(location, 1, xyzw);
}

void GlShader::SetMatrix4(const char* name, const float* columns) {
    const GLint location = Uniform(name);
    // Sixteen floats, column after column; GL_FALSE means they are not transposed.
    if (fresh(location, columns, 16)) glUniformMatrix4fv(location, 1, GL_FALSE, columns);
}

} // namespace pf::gles
