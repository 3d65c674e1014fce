#pragma once
// One linked GL program from vertex and fragment sources, with its uniform
// locations looked up once. Sources are written for GLSL 330 and stay inside
// what GLSL ES 3.00 also accepts; Header() gives the version line.

#include "platform/gles/Gl.h"
#include "platform/gles/GlState.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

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
    void Use() const { GlState::UseProgram(program_); }
    GLint Uniform(const char* name);
    // Set a uniform unless the program already holds these values (a program
    // keeps its uniforms, and most stay the same from frame to frame). They
    // need not be the program in use: one is switched to only to change it.
    void Set(const char* name, GLint value);
    void Set(const char* name, float x);
    void Set(const char* name, float x, float y);
    void Set(const char* name, float x, float y, float z, float w);
    void SetVec3(const char* name, const float* xyz);
    void SetVec4(const char* name, const float* xyzw);
    void SetMatrix4(const char* name, const float* columns);
    GLuint program() const { return program_; }

    static const char* Header();

private:
    GLuint program_ = 0;
    GLuint vertex_ = 0, fragment_ = 0; // between Start and Finish
    std::string name_;
    // Whether `location` must be sent these values; remembers them.
    bool fresh(GLint location, const float* values, size_t count);

    std::unordered_map<std::string, GLint> uniforms_;
    std::unordered_map<GLint, std::vector<float>> values_; // what each set uniform holds
};

} // namespace pf::gles
