#include "platform/ui/PointerInput.h"

#include "platform/core/Engine.h"
#include "platform/ui/Joystick.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using pf::Engine;
using pf::Joystick;
using pf::Node;

namespace {

std::vector<Joystick*> everyStick(const Engine& engine) {
    std::vector<Joystick*> out;
    for (const auto& root : engine.roots())
        for (Joystick* stick : root->GetAllInChildren<Joystick>(true))
            out.push_back(stick);
    return out;
}

// Each frame pushes the keys a little further, so a stick left out of a
// frame keeps an older push and shows it.
void expectFrame(pf::PointerInput& input, Engine& engine, int frame, const std::string& step) {
    const glm::vec2 keys(0.0f, 0.05f * static_cast<float>(frame));
    input.WriteAxes(engine, keys, glm::vec2(0.0f));
    for (const Joystick* stick : everyStick(engine)) {
        const bool shown = stick->isActiveAndEnabled();
        EXPECT_FLOAT_EQ(stick->Vertical(), shown ? keys.y : 0.0f) << step << ": " << stick->node().name();
    }
}

} // namespace

// The sticks are looked up once, not every frame: each change to the scene's
// sticks must still reach WriteAxes as a fresh walk of the scene would.
TEST(PointerInputTest, EveryStickOfTheSceneTakesTheAxesThroughSceneChanges) {
    Engine engine;
    Node& canvas = engine.CreateNode("Canvas");
    engine.CreateNode("Stick", &canvas).Add<Joystick>();
    pf::PointerInput input;

    struct Step {
        std::string name;
        std::function<void()> change;
    } steps[] = {
        {"unchanged", [] {}},
        {"a stick added", [&] { engine.CreateNode("Second", &canvas).Add<Joystick>(); }},
        {"a stick cloned", [&] { engine.Instantiate(*engine.Find("Canvas/Second"), &canvas); }},
        {"a stick hidden", [&] { engine.Find("Canvas/Stick")->SetActive(false); }},
        {"a stick shown", [&] { engine.Find("Canvas/Stick")->SetActive(true); }},
        {"a stick destroyed", [&] { engine.DestroyImmediate(*engine.Find("Canvas/Second")); }},
        {"a stick on a new root", [&] { engine.CreateNode("Other").Add<Joystick>(); }},
    };
    int frame = 1;
    size_t sticks = 0;
    for (const Step& step : steps) {
        step.change();
        expectFrame(input, engine, frame++, step.name);
        expectFrame(input, engine, frame++, step.name + ", a frame later");
        sticks = std::max(sticks, everyStick(engine).size());
    }
    EXPECT_EQ(sticks, 3u); // the steps did reach several sticks at once
}

// One engine at a time: the next one's sticks are its own, not the last one's.
TEST(PointerInputTest, TheNextEngineSticksTakeTheAxes) {
    pf::PointerInput input;
    {
        Engine first;
        first.CreateNode("Stick").Add<Joystick>();
        expectFrame(input, first, 1, "first engine");
    }
    Engine second;
    Node& canvas = second.CreateNode("Canvas");
    canvas.Add<Joystick>();
    second.CreateNode("Stick", &canvas).Add<Joystick>();
    expectFrame(input, second, 2, "second engine");
    EXPECT_EQ(everyStick(second).size(), 2u);
}
