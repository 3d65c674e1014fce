/*
 * Forwards drawing requests to whichever device is set and drops them when there is none. The
 * device, the active target and the global colours live in one function-local state, built on
 * first use. Clears go to the active target, while blits and replacement draws name their targets
 * and leave the active one alone.
 */
#include "platform/render/Graphics.h"

#include <map>
#include <string>

namespace pf {
namespace {

struct State {
    GraphicsDevice* device = nullptr;
    uint64_t serial = 1;
    RenderTarget* active = nullptr;
    // The transparent comparator lets GlobalColor look up a string_view without building a string.
    std::map<std::string, glm::vec4, std::less<>> colors;
};

State& state() {
    static State s;
    return s;
}

} // namespace

namespace Graphics {

// The active target is forgotten along with the old device, so later clears go to the screen until
// a target is set again. Global colours outlive the change.
void SetDevice(GraphicsDevice* device) {
    State& s = state();
    s.device = device;
    ++s.serial;
    s.active = nullptr;
}

GraphicsDevice* device() {
    return state().device;
}

uint64_t serial() {
    return state().serial;
}

RenderTarget* activeTarget() {
    return state().active;
}

void SetActiveTarget(RenderTarget* target) {
    state().active = target;
}

void Clear(bool depth, bool color, const glm::vec4& value) {
    if (GraphicsDevice* d = device()) d->Clear(activeTarget(), depth, color, value);
}

void RenderWithShader(const Camera& camera, RenderTarget& target, const Shader& shader,
                      std::string_view replacementTag) {
    if (GraphicsDevice* d = device()) d->RenderWithShader(camera, target, shader, replacementTag);
}

void Blit(RenderTarget& source, RenderTarget& destination) {
    // A null material is how the device is told to make a plain copy; the pass number then has no
    // use.
    if (GraphicsDevice* d = device()) d->Blit(source, destination, nullptr, 0);
}

void Blit(RenderTarget& source, RenderTarget& destination, const Material& material, int pass) {
    if (GraphicsDevice* d = device()) d->Blit(source, destination, &material, pass);
}

void SetGlobalColor(std::string_view name, const glm::vec4& color) {
    state().colors[std::string(name)] = color;
}

glm::vec4 GlobalColor(std::string_view name) {
    const State& s = state();
    auto it = s.colors.find(name);
    return it == s.colors.end() ? glm::vec4(0.0f) : it->second;
}

} // namespace Graphics

} // namespace pf
