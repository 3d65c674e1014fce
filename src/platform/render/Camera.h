#pragma once
// A perspective camera on a node. It looks along the node's forward (+Z)
// with the node's up (+Y) at the top of the screen and the node's right (+X)
// on the right of the screen: camera space is left-handed (x right, y up,
// z forward), and view() maps world points into it. projection() takes
// camera space to clip space with depth -1..1 from nearClip to farClip.
//
// Screen points are in pixels of Screen, origin at the bottom left, z the
// distance in front of the camera along its forward. Viewport points are the
// same with x and y as fractions 0..1 of the screen. A point behind the
// camera gets a negative z and x, y mirrored through the screen centre, as
// the perspective divide gives them.
//
// fieldOfView spans the screen's shorter side: the height on a landscape
// screen, the width on a portrait one. A phone held upright so sees as wide a
// strip of the world as one held sideways sees tall, instead of a narrow cut
// of the landscape view; landscape is the plain vertical field of view.
//
// Main() is the first enabled camera with isMain on an active node, found
// depth-first from the scene's roots; it is kept until it stops qualifying.

#include "platform/core/Component.h"

#include <glm/glm.hpp>

#include <cstdint>

namespace pf {

class Camera : public Component {
public:
    float fieldOfView = 60.0f; // degrees, across the screen's shorter side
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    uint32_t cullingMask = 0xFFFFFFFFu; // bit n draws layer n (see Layer)
    bool depthTextureEnabled = false;
    glm::vec4 clearColor{0.0f, 0.0f, 0.0f, 1.0f};
    bool isMain = false;

    glm::mat4 view() const;
    glm::mat4 projection() const;
    // The field of view from the bottom to the top of the screen, degrees.
    float verticalFieldOfView() const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;

    static Camera* Main();
};

} // namespace pf
