#pragma once
// What post effects ask of the GPU: the active target, clears, a camera view
// drawn with a replacement shader, full-screen passes through a material,
// global shader colours. The calls go to the GraphicsDevice the backend sets;
// with none (headless runs, tests) they only keep the active target and the
// global colours, so an effect runs its steps without a GPU.

#include "platform/render/Material.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <string_view>

namespace pf {

class Camera;
class RenderTarget;

class GraphicsDevice {
  public:
    virtual ~GraphicsDevice() = default;
    // A name for a new image of that size; 0 when it could not be made.
    virtual uint32_t CreateTarget(int width, int height, int depthBits) = 0;
    virtual void ReleaseTarget(uint32_t handle) = 0;
    // Clears the target (the screen when null).
    virtual void Clear(RenderTarget* target, bool depth, bool color, const glm::vec4& value) = 0;
    // Draws what the camera sees on the layers of its culling mask into the
    // target, every object through the replacement shader; clears nothing.
    virtual void RenderWithShader(const Camera& camera, RenderTarget& target, const Shader& shader,
                                  std::string_view replacementTag) = 0;
    // Draws source over the whole of destination: a plain copy without a material.
    virtual void Blit(RenderTarget& source, RenderTarget& destination, const Material* material,
                      int pass) = 0;
    virtual void Discard(RenderTarget& target) = 0;
};

namespace Graphics {

// The backend's device, or null. Setting one (or null) bumps serial(), so
// targets made on an earlier device are never released on a later one.
void SetDevice(GraphicsDevice* device);
GraphicsDevice* device();
uint64_t serial();

// The target clears go to; null is the screen.
RenderTarget* activeTarget();
void SetActiveTarget(RenderTarget* target);
void Clear(bool depth, bool color, const glm::vec4& value);

void RenderWithShader(const Camera& camera, RenderTarget& target, const Shader& shader,
                      std::string_view replacementTag);
void Blit(RenderTarget& source, RenderTarget& destination);
void Blit(RenderTarget& source, RenderTarget& destination, const Material& material, int pass);

// Colours every program may read by name; (0, 0, 0, 0) for a name never set.
void SetGlobalColor(std::string_view name, const glm::vec4& color);
glm::vec4 GlobalColor(std::string_view name);

} // namespace Graphics
} // namespace pf
