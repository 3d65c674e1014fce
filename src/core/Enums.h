#pragma once
// The game's vocabulary: eleven enumerations whose member names double as
// text (scene-node names, placement kinds, button modes, table cells, the
// save). Values run from 0 (Nothing) upward without gaps, in the order listed;
// every name is spelt exactly as the game uses it (PutPeple, StoneItem and
// LogItem included). Each enumeration opts into the engine's enumeration
// support (platform/Enum.h): pf::EnumName, pf::EnumParse (exact and
// case-sensitive), pf::EnumIsDefined and pf::EnumCount.

#include "platform/core/Enum.h"

#include <array>
#include <cstdint>
#include <string_view>

// Kind of terrain object on a tile; also the terrain kinds accepted by placement.
enum class EnumTerrain : int32_t {
    Nothing,
    Stone,
    Grass,
    Tree,
    TreeDead,
    Desert,
    Cold,
    Oasis,
    ClayLayer,
    Wheat,
    Forest,
    Log,
    Village,
};

// Climate of a tile and of a continent. Ocean in the terrain table's climate
// column stands for any climate in the weather's appearance test.
enum class EnumClimate : int32_t {
    Nothing,
    Ocean,
    Prairie,
    Cold,
    Desert,
};

enum class EnumAnimal : int32_t {
    Nothing,
    Bison,
    Camel,
    Bear,
    Deer,
    Mammoth,
};

// Weather kinds, weakest first.
enum class EnumWeather : int32_t {
    Nothing,
    Wind,
    Rain,
    ThunderStorm,
};

// Kind of moving unit; with the terrain kinds, the kinds accepted by placement.
enum class EnumUnit : int32_t {
    Nothing,
    Animal,
    Weather,
    People,
};

// Item a person or the avatar carries; Nothing is empty-handed.
enum class EnumItem : int32_t {
    Nothing,
    StoneItem,
    Spear,
    Wood,
    Meat,
    Clay,
    Pot,
    PotWheat,
    LogItem,
};

enum class EnumVillage : int32_t {
    Nothing,
    Bonfire,
    ClayHouse,
    LogHouse,
};

enum class EnumRole : int32_t {
    Nothing,
    Management,
    Gathering,
    Craft,
    Outcast,
};

// Direction on the grid: Up +Z, Down -Z, Right +X, Left -X.
enum class EnumMove : int32_t {
    Nothing,
    Up,
    Down,
    Right,
    Left,
};

// Mode of a button, written as the button's scene-node name.
enum class EnumButton : int32_t {
    Nothing,
    PutVillage,
    PutWeather,
    PutAnimal,
    PutPeple,
    WeatherRotation,
    AnimalChase,
    PeopleRoleChange,
    ButtonSystemOn,
    ButtonSystemOff,
    ButtonSpecialOn,
    ButtonSpecialOff,
    ButtonCollectPeople,
    ButtonResetClimate,
    ButtonAltitude,
    ButtonReward,
    ButtonSave,
    ButtonNewGame,
    Lock,
    Impossible,
    ShowReward,
    NewGameDoubleCheck,
    NewGame,
    Save,
};

// No operation of the game uses this enumeration.
enum class EnumAction : int32_t {
    Nothing,
    ItemGetFromPeople,
};

namespace pf {

template <> struct EnumNames<EnumTerrain> {
    static constexpr std::array<std::string_view, 13> names{
        "Nothing", "Stone",     "Grass", "Tree",   "TreeDead", "Desert",  "Cold",
        "Oasis",   "ClayLayer", "Wheat", "Forest", "Log",      "Village",
    };
};

template <> struct EnumNames<EnumClimate> {
    static constexpr std::array<std::string_view, 5> names{"Nothing", "Ocean", "Prairie", "Cold", "Desert"};
};

template <> struct EnumNames<EnumAnimal> {
    static constexpr std::array<std::string_view, 6> names{"Nothing", "Bison", "Camel",
                                                           "Bear",    "Deer",  "Mammoth"};
};

template <> struct EnumNames<EnumWeather> {
    static constexpr std::array<std::string_view, 4> names{"Nothing", "Wind", "Rain", "ThunderStorm"};
};

template <> struct EnumNames<EnumUnit> {
    static constexpr std::array<std::string_view, 4> names{"Nothing", "Animal", "Weather", "People"};
};

template <> struct EnumNames<EnumItem> {
    static constexpr std::array<std::string_view, 9> names{
        "Nothing", "StoneItem", "Spear", "Wood", "Meat", "Clay", "Pot", "PotWheat", "LogItem",
    };
};

template <> struct EnumNames<EnumVillage> {
    static constexpr std::array<std::string_view, 4> names{"Nothing", "Bonfire", "ClayHouse", "LogHouse"};
};

template <> struct EnumNames<EnumRole> {
    static constexpr std::array<std::string_view, 5> names{"Nothing", "Management", "Gathering", "Craft",
                                                           "Outcast"};
};

template <> struct EnumNames<EnumMove> {
    static constexpr std::array<std::string_view, 5> names{"Nothing", "Up", "Down", "Right", "Left"};
};

template <> struct EnumNames<EnumButton> {
    static constexpr std::array<std::string_view, 24> names{
        "Nothing",
        "PutVillage",
        "PutWeather",
        "PutAnimal",
        "PutPeple",
        "WeatherRotation",
        "AnimalChase",
        "PeopleRoleChange",
        "ButtonSystemOn",
        "ButtonSystemOff",
        "ButtonSpecialOn",
        "ButtonSpecialOff",
        "ButtonCollectPeople",
        "ButtonResetClimate",
        "ButtonAltitude",
        "ButtonReward",
        "ButtonSave",
        "ButtonNewGame",
        "Lock",
        "Impossible",
        "ShowReward",
        "NewGameDoubleCheck",
        "NewGame",
        "Save",
    };
};

template <> struct EnumNames<EnumAction> {
    static constexpr std::array<std::string_view, 2> names{"Nothing", "ItemGetFromPeople"};
};

} // namespace pf

// The enumeration's own type name ("EnumTerrain", ...), for diagnostics.
template <class E> constexpr std::string_view EnumTypeName();
template <> constexpr std::string_view EnumTypeName<EnumTerrain>() {
    return "EnumTerrain";
}
template <> constexpr std::string_view EnumTypeName<EnumClimate>() {
    return "EnumClimate";
}
template <> constexpr std::string_view EnumTypeName<EnumAnimal>() {
    return "EnumAnimal";
}
template <> constexpr std::string_view EnumTypeName<EnumWeather>() {
    return "EnumWeather";
}
template <> constexpr std::string_view EnumTypeName<EnumUnit>() {
    return "EnumUnit";
}
template <> constexpr std::string_view EnumTypeName<EnumItem>() {
    return "EnumItem";
}
template <> constexpr std::string_view EnumTypeName<EnumVillage>() {
    return "EnumVillage";
}
template <> constexpr std::string_view EnumTypeName<EnumRole>() {
    return "EnumRole";
}
template <> constexpr std::string_view EnumTypeName<EnumMove>() {
    return "EnumMove";
}
template <> constexpr std::string_view EnumTypeName<EnumButton>() {
    return "EnumButton";
}
template <> constexpr std::string_view EnumTypeName<EnumAction>() {
    return "EnumAction";
}

// Compile-time checks of the counts every other Part relies on.
static_assert(pf::EnumCount<EnumTerrain>() == 13);
static_assert(pf::EnumCount<EnumClimate>() == 5);
static_assert(pf::EnumCount<EnumAnimal>() == 6);
static_assert(pf::EnumCount<EnumWeather>() == 4);
static_assert(pf::EnumCount<EnumUnit>() == 4);
static_assert(pf::EnumCount<EnumItem>() == 9);
static_assert(pf::EnumCount<EnumVillage>() == 4);
static_assert(pf::EnumCount<EnumRole>() == 5);
static_assert(pf::EnumCount<EnumMove>() == 5);
static_assert(pf::EnumCount<EnumButton>() == 24);
static_assert(pf::EnumCount<EnumAction>() == 2);
static_assert(pf::EnumName(EnumTerrain::Village) == "Village");
static_assert(pf::EnumName(EnumButton::Save) == "Save");
static_assert(pf::EnumName(EnumItem::LogItem) == "LogItem");
