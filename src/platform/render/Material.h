#pragma once
// Shaders and materials of the post effects. A shader is named after the
// program the graphics device supplies for it ("Post_Outline", "DrawSimple");
// an empty name is no shader. A material is a shader with named vector
// values the device hands to the program.

#include <glm/glm.hpp>

#include <map>
#include <string>
#include <string_view>

namespace pf {

struct Shader {
    std::string name;

    bool empty() const { return name.empty(); }
    friend bool operator==(const Shader&, const Shader&) = default;
};

class Material {
  public:
    Material() = default;
    explicit Material(Shader s) : shader(std::move(s)) {}

    Shader shader;

    void SetVector(std::string_view name, const glm::vec4& value) { vectors_[std::string(name)] = value; }
    // (0, 0, 0, 0) for a name never set.
    glm::vec4 GetVector(std::string_view name) const {
        auto it = vectors_.find(name);
        return it == vectors_.end() ? glm::vec4(0.0f) : it->second;
    }
    const std::map<std::string, glm::vec4, std::less<>>& vectors() const { return vectors_; }

  private:
    std::map<std::string, glm::vec4, std::less<>> vectors_;
};

} // namespace pf
