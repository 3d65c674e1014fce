#pragma once
// Holds the mesh a node draws. Copies of a template share the same mesh.
// `color` tints the mesh's vertex colours (a flat material colour).

#include "platform/core/Component.h"
#include "platform/render/Mesh.h"

#include <glm/glm.hpp>

#include <memory>

namespace pf {

class MeshFilter : public Component {
public:
    std::shared_ptr<Mesh> mesh;
    glm::vec4 color{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace pf
