#pragma once
// An input script played on an engine, the same way in every program: the
// desktop window and the headless runner both call Apply once a frame where
// their backend's input lands, so one script gives both the same stick and
// the same taps on the same frames.

#include "app/InputScript.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

#include <cstddef>
#include <optional>
#include <utility>
#include <vector>

namespace pf {
class Engine;
class Joystick;
} // namespace pf

class ScriptedInput {
public:
    explicit ScriptedInput(std::vector<InputScript::Line> lines) : lines_(std::move(lines)) {}

    // The commands of the frame the engine is in: a stick held from its frame
    // on, a tap on its frame (one log line when nothing there takes it).
    void Apply(pf::Engine& engine);
    // The frame after the last command: where a scripted run ends.
    long lastFrame() const { return lines_.empty() ? -1 : lines_.back().frame + 1; }
    bool empty() const { return lines_.empty(); }

private:
    std::vector<InputScript::Line> lines_;
    size_t next_ = 0;
    std::optional<glm::vec2> stick_;
    // Looked up again only once a reload has destroyed the stick it found.
    pf::Ref<pf::Joystick> held_;
};
