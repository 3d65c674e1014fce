#pragma once
// The rules the world must keep whatever happens in it, checked from
// outside: every slot's object names that tile as its tile; no object stands
// in two slots (so no tile holds two animals or two weather units); at most
// one village per continent, and the village table agrees with the tiles;
// every person is in exactly one continent's list, the one of its tile
// (migrants, whose tile is already the far shore while they cross, aside);
// growth stays within 0 and 2; a continent's flag is 1 exactly while its
// village stands at 2, and moves only from 0 or 2 to 1 and from 1 to 2; and
// no table, slot or list reaches an object that has been destroyed.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class ControlVillage;
class Manager;
class UnitPeople;

class InvariantCheck {
public:
    // The first rule the world breaks, in one line, or empty when it keeps them all.
    std::string Check(const Manager& manager);

    // Kept between checks, so a check of a sound world allocates nothing.
    struct Scratch {
        std::vector<std::pair<const UnitPeople*, uint32_t>> entries; // a person and its place in the lists
        std::vector<uint32_t> continentOf;                           // by place
        std::vector<int> earlier;                                    // by place
        std::vector<const ControlVillage*> villages;                 // each continent's, from its tiles
    };

private:
    Scratch scratch_;
    std::vector<int> flags_; // the flags at the last check
    const Manager* manager_ = nullptr;
};
