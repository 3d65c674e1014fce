#pragma once
// What happened in a run, seen from outside the world: watched after every
// frame, it counts the people's work, births, foundings, migrations, the
// weather's acts and the animals' deaths by what changed since the last
// look, notes the largest population, when the world was cleared and every
// stall (twenty simulated minutes in which no village's growth, no person's
// role and no continent's population changed), and writes it all as one
// JSON line at the end.

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

class Manager;

class PlayRecord {
public:
    struct Events {
        int gathers = 0;
        int hunts = 0;
        int crafts = 0;
        int births = 0;
        int foundings = 0;
        int migrations = 0;
        int weatherActs = 0;
        int animalDeaths = 0;
    };

    static constexpr double kStallSeconds = 20.0 * 60.0;

    // After every frame, with the simulated time since start-up.
    void Watch(const Manager& manager, double time);

    const Events& events() const { return events_; }
    int maxPopulation() const { return maxPopulation_; }
    bool cleared() const { return clearedAt_ >= 0.0; }
    double clearedAt() const { return clearedAt_; }
    int stalls() const { return stalls_; }
    // The stall going on now, if any, has lasted this long.
    double stillFor(double time) const { return time - lastChange_; }

    // One line per minute: people by role and the villages' growth (a '*' marks a settled continent).
    static std::string MinuteLine(const Manager& manager, double time);
    // The run as one JSON object on one line.
    std::string Json(const Manager& manager, unsigned long long seed, double seconds) const;

private:
    struct Person {
        int item = 0;
        int role = 0;
        int continent = 0;
    };
    void watchPeople(const Manager& manager, bool& changed);
    void watchTiles(const Manager& manager);

    const Manager* manager_ = nullptr;
    Events events_;
    std::unordered_map<const void*, Person> people_;
    std::vector<const void*> villages_;
    std::vector<float> growth_;
    std::vector<size_t> population_;
    std::vector<int> terrain_;       // kind of each tile's terrain at the last look, by intFace
    std::vector<uint8_t> weather_;   // whether weather stood there
    std::vector<uint64_t> animalAt_; // the animal standing there by id, 0 for none
    std::vector<uint32_t> seen_;     // the tile's contents version at the last look
    // Animals standing on the grid at the last look, by id, with the number of
    // tiles that hold each.
    std::unordered_map<uint64_t, int> animals_;
    int huntsAtLook_ = 0;
    double nextTileLook_ = 0.0;
    int maxPopulation_ = 0;
    double clearedAt_ = -1.0;
    double lastChange_ = 0.0;
    bool inStall_ = false;
    int stalls_ = 0;
};
