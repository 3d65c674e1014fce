#pragma once
// A player who plays the game by itself, with nothing but what a person
// holding the phone has: the stick's two axes and taps on the buttons that
// are on screen. It reads the world to make up its mind and never changes it.
//
// Its plan, remade twice a second: place the first person; on every
// continent keep one manager at the village and the rest gathering, make a
// crafter when the hunters or the wheat need a tool, make the holder of a
// building material a manager where no village stands yet, and send people
// on as migrants from a settled village to the next continent. It walks up
// to the person whose role should change (touching selects it), taps the
// role button until the role is right and steps away. Between errands it
// waits on the continent that migrants are heading for, so that the moment
// that continent settles happens in front of it.

#include "core/Enums.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

namespace pf {
class Engine;
class Joystick;
} // namespace pf
class ColliderCheck;
class Manager;
class Tile;
class UnitPeople;

class AutoPlayer {
public:
    AutoPlayer(pf::Engine& engine, unsigned long long seed);

    // Looks at the world and moves the stick or taps a button; once a frame, before or after it.
    void Step(float seconds);

    // Changes of people's roles it has made, and first people it has placed.
    int taps() const { return taps_; }

    // Once a world is cleared, start the next one from the system menu and
    // play on, as a player who keeps playing does (long runs); without it, it
    // stands still in the cleared world.
    void SetPlayOn(bool on) { playOn_ = on; }
    // New worlds it has started.
    int newWorlds() const { return newWorlds_; }

private:
    struct Change {
        pf::Ref<UnitPeople> person;
        EnumRole role = EnumRole::Nothing;
        int continent = 0;
    };
    // A way off a continent: walk onto FROM and on in DIRECTION, and the sea carries you to TO.
    struct Crossing {
        pf::Ref<Tile> from;
        glm::vec2 direction{0.0f};
        int fromContinent = 0;
        int to = 0;
    };

    void plan(Manager& manager);
    void planContinent(Manager& manager, int continent, int frontier, int& migrantsDue);
    void actOnSelected(Manager& manager, ColliderCheck& selected);
    void drive(Manager& manager, float seconds);
    void travelTo(Manager& manager, int continent);
    void walkTo(Manager& manager, glm::vec3 goal, bool slowNear);
    void buildCrossings(Manager& manager);
    const Tile* tileAt(const Manager& manager, glm::vec2 point) const;
    glm::vec2 wayPoint(const Manager& manager, glm::vec2 goal) const;
    // Whether walking this way for DISTANCE keeps the avatar on its continent's land.
    bool staysOnLand(Manager& manager, glm::vec2 way, float distance) const;
    int nextHop(int from, int to) const;
    const Change* changeFor(const UnitPeople& person) const;
    void stick(Manager& manager, glm::vec2 axes);
    float random01();
    void startNextWorld(Manager& manager, float seconds);

    pf::Engine& engine_;
    const Manager* manager_ = nullptr; // the scene it planned for; a reload plans anew
    std::vector<Change> changes_;
    std::vector<Crossing> crossings_;
    int continents_ = 0;
    int frontier_ = 0;
    int homeContinent_ = 0; // where it waits between errands
    pf::Ref<UnitPeople> chase_;
    pf::Ref<ColliderCheck> held_;
    EnumRole heldWant_ = EnumRole::Nothing;
    float heldFor_ = 0.0f;
    int heldTaps_ = 0;
    float think_ = 0.0f;
    float leave_ = 0.0f;        // walking away from what it touched
    glm::vec2 leaveAxes_{0.0f}; // and which way
    glm::vec3 lastPosition_{0.0f};
    float stillFor_ = 0.0f;
    float wander_ = 0.0f;
    glm::vec2 wanderAxes_{0.0f};
    float frameSeconds_ = 0.0f;
    int travelFrom_ = -1;
    float travelFor_ = 0.0f;
    int detour_ = 0;
    int taps_ = 0;
    uint64_t random_;
    bool playOn_ = false;
    float clearedFor_ = 0.0f; // seconds it has looked at the cleared world
    float menuWait_ = 0.0f;   // until the next tap in the system menu
    int newWorlds_ = 0;
};
