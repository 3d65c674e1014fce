#pragma once
// One linked GL program from vertex and fragment sources, with its uniform
// locations looked up once. Sources are written for GLSL 330 and stay inside
// what GLSL ES 3.00 also accepts; Header() gives the version line.

#include "platform/gles/Gl.h"

#include <string>
#include <string_view>
#include <unordered_map>

namespace pf::gles {

class GlShader {
public:
    GlShader() = default;
    ~GlShader();
    GlShader(const GlShader&) = delete;
    GlShader& operator=(const GlShader&) = delete;

    // False with one error line naming the program and the compiler's complaint.
    bool Build(std::string_view name, std::string_view vertex, std::string_view fragment);
    // Build in two halves: Start hands the sources to the GL and Finish asks
    // how it went. Asking waits for the compiler (in a browser, a round trip
    // to its GPU process), so a renderer starts all its programs before it
    // asks about any, and the GPU compiles them while the page goes on.
    void Start(std::string_view name, std::string_view vertex, std::string_view fragment);
    bool Finish();
    void Use() const { glUseProgram(program_); }
    GLint Uniform(const char* name);
    GLuint program() const { return program_; }

    static const char* Header();

private:
    GLuint program_ = 0;
    GLuint vertex_ = 0, fragment_ = 0; // between Start and Finish
    std::string name_;
    std::unordered_map<std::string, GLint> uniforms_;
};

} // namespace pf::gles
