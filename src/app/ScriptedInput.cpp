/*
 * Plays the script's lines in order as their frames come up, tapping nodes and remembering the
 * last stick position, which it hands to the player's joystick on each call.
 */
#include "app/ScriptedInput.h"

#include "core/Manager.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/ui/Joystick.h"
#include "platform/ui/Ui.h"
#include "scene/SampleScene.h"
#include "units/Player.h"

#include <string>

namespace {

// The stick the avatar reads, if the scene has one yet.
pf::Joystick* joystick(const pf::Engine& engine) {
    const Manager* manager = FindManager(engine);
    const Player* player = manager ? manager->Player.get() : nullptr;
    return player ? player->Joystick.get() : nullptr;
}

} // namespace

void ScriptedInput::Apply(pf::Engine& engine) {
    const long frame = engine.time().frameCount + 1;
    // next_ only moves forward, so a line runs once and the lines must be sorted by frame; one
    // whose frame has passed runs at the next call.
    for (; next_ < lines_.size() && lines_[next_].frame <= frame; ++next_) {
        const InputScript::Line& s = lines_[next_];
        if (!s.tap) {
            stick_ = glm::vec2(s.h, s.v);
        } else if (pf::Node* node = engine.Find(s.path); !node || !pf::Ui::Tap(*node)) {
            pf::Log::Info("frame " + std::to_string(frame) + ": nothing to tap at " + s.path);
        }
    }
    if (stick_) {
        if (!held_) held_ = joystick(engine);
        if (pf::Joystick* j = held_.get()) j->SetInput(stick_->x, stick_->y);
    }
}
