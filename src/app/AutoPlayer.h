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
//
// Weather drifts back and forth along one line for ever, and a village on
// that line is hit on every pass. So it walks round such weather and touches
// it from the side it should leave by: the weather turns its back on the
// avatar and drifts off across its old line, which keeps it off the village.
//
// People can be stuck where nothing they could do is in reach: migrants
// bouncing between the bits of land of one line of sea, gatherers hemmed in
// by desert ground. When a continent's people with work to do (migrants, or
// a continent still without a village) have done nothing for minutes, it
// goes there and summons them from the special menu to a tile where the way
// is open, watching an advert for more fruit when it has none. When a
// summon has not helped and the village there is little more than founded,
// it resets the continent's climate instead (free): fresh land for them.

#include "app/LandWays.h"
#include "app/SeaRoutes.h"
#include "core/Enums.h"
#include "platform/core/Ref.h"

#include <glm/glm.hpp>

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace pf {
class Engine;
class Joystick;
} // namespace pf
class ColliderCheck;
class CreateMap;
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
    // Weather it has turned off a village's line.
    int steered() const { return steered_; }
    // Summons from the special menu, and adverts watched for fruit.
    int summons() const { return summons_; }
    int resets() const { return resets_; }
    int adverts() const { return adverts_; }

    // Whether weather on FROM drifting DRIFT passes over TARGET: it goes back
    // and forth between the ends of its continent's land on that line.
    static bool DriftReaches(const CreateMap& map, const Tile& from, EnumMove drift, const Tile& target);
    // The drifts, across the present one, that would keep weather on FROM off
    // VILLAGE, and whose tile behind (where the avatar stands to send it) is
    // land of its continent; none when its drift already keeps off. Weather on
    // the village itself is sent either way across: off the tile first.
    static std::vector<EnumMove> SafeDrifts(const CreateMap& map, const Tile& from, EnumMove drift,
                                            const Tile& village);
    // Where people hemmed in on CONTINENT are best summoned to: the tile with
    // the most open ground (its continent's land without desert ground) in the
    // five by five around it, itself open; none when no tile is.
    static const Tile* OpenestTile(const CreateMap& map, int continent);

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
    // Weather to turn, and the way it should drift off.
    struct Steer {
        pf::Ref<ColliderCheck> weather;
        EnumMove drift = EnumMove::Nothing;
        int continent = 0;
    };
    // A way off a continent: walk onto FROM and on in DIRECTION, and the sea carries you to TO.
    struct Crossing {
        pf::Ref<Tile> from;
        glm::vec2 direction{0.0f};
        int to = 0;
    };

    void plan(Manager& manager);
    void planContinent(Manager& manager, int continent, int frontier, int& migrantsDue);
    void planWeather(Manager& manager);
    void planSummon(Manager& manager);
    const Tile* summonTile(Manager& manager, int continent) const;
    void summon(Manager& manager, const Tile& tile);
    void useMenu(Manager& manager);
    void steer(Manager& manager, const Steer& steer);
    void actOnSelected(Manager& manager, ColliderCheck& selected);
    void drive(Manager& manager, float seconds);
    void travelTo(Manager& manager, int continent);
    void walkTo(Manager& manager, glm::vec3 goal, bool slowNear);
    void buildCrossings(Manager& manager);
    const Tile* tileAt(const Manager& manager, glm::vec2 point) const;
    glm::vec2 wayPoint(const Manager& manager, glm::vec2 goal) const;
    // Whether walking this way for DISTANCE keeps the avatar on its continent's land.
    bool staysOnLand(Manager& manager, glm::vec2 way, float distance) const;
    const Change* changeFor(const UnitPeople& person) const;
    void stick(Manager& manager, glm::vec2 axes);
    float random01();
    void startNextWorld(Manager& manager, float seconds);

    pf::Engine& engine_;
    const Manager* manager_ = nullptr; // the scene it planned for; a reload plans anew
    std::vector<Change> changes_;
    std::vector<Steer> steers_;
    std::unordered_map<const ColliderCheck*, int> steerTries_; // touches that did not turn it
    std::vector<uint64_t> workSeen_; // per continent: what its people were and carried at the last look
    std::vector<double> workAt_;     // and when that last changed
    std::vector<double> summonedAt_; // per continent: the last summon
    std::vector<int> idleSummons_;   // and the summons since its people last did anything
    bool resetToo_ = false;          // the errand resets the continent's climate instead
    int summonFor_ = 0;              // the continent whose people it is going to summon
    bool menuSummon_ = false;        // the special menu is open for a summon
    float menuFor_ = 0.0f;
    double clock_ = 0.0;
    std::vector<Crossing> crossings_;
    SeaRoutes routes_;      // the crossings by continent, and the ways over them
    mutable LandWays ways_; // the ways over a continent's land to the goal last asked for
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
    int steered_ = 0;
    int summons_ = 0;
    int adverts_ = 0;
    int resets_ = 0;
    uint64_t random_;
    bool playOn_ = false;
    float clearedFor_ = 0.0f; // seconds it has looked at the cleared world
    float menuWait_ = 0.0f;   // until the next tap in the system menu
    int newWorlds_ = 0;
};
