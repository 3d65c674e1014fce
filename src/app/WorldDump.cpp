/*
 * Builds the text of one JSON object that describes a whole world: sizes and continents first,
 * then the player's position, the mesh counts and one entry for each tile. DumpWorld appends
 * everything to a single string, and the small helpers above it write strings, floats and int
 * lists in valid JSON form. Tiles come out sorted by intFace, so two dumps can be compared line by
 * line. The map is only read.
 */
#include "app/WorldDump.h"

#include "platform/core/Enum.h"
#include "platform/render/Mesh.h"
#include "tiles/Tile.h"
#include "units/ColliderCheck.h"
#include "units/UnitAnimal.h"
#include "units/UnitWeather.h"
#include "world/CreateMap.h"

#include <cmath>
#include <cstdio>
#include <string_view>
#include <vector>

namespace {

// JSON text: UTF-8 passes through; quotes, backslashes and control characters are escaped.
void jsonString(std::string& out, std::string_view text) {
    out += '"';
    for (const char ch : text) {
        // Where char is signed, the bytes of a UTF-8 sequence are negative: 0xE5 would be -27,
        // pass the test for c < 0x20 and be escaped. The cast keeps them at 0x80 and above.
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            if (c < 0x20 || c == 0x7f) {
                char buffer[8];
                std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
                out += buffer;
            } else {
                out += ch;
            }
        }
    }
    out += '"';
}

void jsonFloat(std::string& out, float value) {
    // JSON has no way to write NaN or infinity, so a reader must expect null where a number
    // stands.
    if (!std::isfinite(value)) {
        out += "null";
        return;
    }
    char buffer[32];
    // Nine significant digits are enough to read the same float back, so equal texts mean equal
    // values.
    std::snprintf(buffer, sizeof buffer, "%.9g", static_cast<double>(value));
    out += buffer;
}

void jsonInts(std::string& out, const std::vector<int>& values) {
    out += '[';
    for (size_t i = 0; i < values.size(); ++i) {
        if (i) out += ',';
        out += std::to_string(values[i]);
    }
    out += ']';
}

template <class E>
std::string_view kindOn(const pf::Ref<ColliderCheck>& slot, E (*kind)(const ColliderCheck&)) {
    // An empty slot has no collider to ask and reads "Nothing". Callers must name E themselves,
    // because it cannot be deduced from a lambda; once it is given, the lambda converts to the
    // function pointer.
    return slot ? pf::EnumName(kind(*slot)) : std::string_view("Nothing");
}

// One JSON object; keys are named after the fields they show (docs/world-dump.md).
} // namespace

// Needs a fully built world: the player's transform and the tile in each slot are dereferenced
// without a test. Only the mesh may be absent, and then counts as 0 vertices and 0 triangles.
std::string DumpWorld(const CreateMap& map) {
    std::string out = "{\"intWorldSize\":" + std::to_string(map.intWorldSize);
    out += ",\"int大陸数\":" + std::to_string(map.int大陸数);
    out += ",\"ListInt区画CountX\":";
    jsonInts(out, map.ListInt区画CountX);
    out += ",\"ListListInt区画CountZ\":[";
    for (size_t b = 0; b < map.ListListInt区画CountZ.size(); ++b) {
        if (b) out += ',';
        jsonInts(out, map.ListListInt区画CountZ[b]);
    }
    out += "],\"ListListTileContinent\":[";
    for (size_t k = 0; k < map.ListListTileContinent.size(); ++k) {
        std::vector<int> faces;
        // Tiles are given by their intFace in the list's own order, not sorted, so a change of
        // that order shows in the dump.
        for (const pf::Ref<Tile>& tile : map.ListListTileContinent[k])
            faces.push_back(tile->intFace);
        if (k) out += ',';
        jsonInts(out, faces);
    }
    out += "],\"player\":[";
    const glm::vec3 p = map.TransformUnitPlayer->position();
    jsonFloat(out, p.x);
    out += ',';
    jsonFloat(out, p.y);
    out += ',';
    jsonFloat(out, p.z);
    const pf::Mesh* mesh = map.meshWorld().get();
    out += "],\"mesh\":{\"vertices\":" + std::to_string(mesh ? mesh->vertices().size() : 0);
    // The list holds three entries for each triangle: 36 entries are 12 triangles.
    out += ",\"triangles\":" + std::to_string(mesh ? mesh->triangles().size() / 3 : 0);
    out += "},\"tiles\":[";

    std::vector<const Tile*> tiles;
    for (const auto& column : map.ArrayTileAll)
        for (const pf::Ref<Tile>& tile : column)
            tiles.push_back(tile.get());
    // Pointers are sorted, not the map's own array, which stays as it is.
    std::sort(tiles.begin(), tiles.end(),
              [](const Tile* a, const Tile* b) { return a->intFace < b->intFace; });
    for (size_t i = 0; i < tiles.size(); ++i) {
        const Tile& t = *tiles[i];
        // The line break comes before each tile, so a comparison by lines points at the tile that
        // differs.
        out += i ? ",\n" : "\n";
        out += "{\"intFace\":" + std::to_string(t.intFace);
        out += ",\"int座標X\":" + std::to_string(t.int座標X);
        out += ",\"int座標Z\":" + std::to_string(t.int座標Z);
        out += ",\"name\":";
        jsonString(out, t.node().name());
        out += ",\"state\":";
        // Looked up by the tile's own coordinates: after the sort, i no longer tells its column
        // and row.
        jsonString(out, map.ArrayTileAll生成状態[t.int座標X][t.int座標Z]);
        out += ",\"NoContinent\":" + std::to_string(t.NoContinent);
        out += ",\"SlotEnumClimate\":";
        jsonString(out, pf::EnumName(t.SlotEnumClimate));
        out += ",\"intAltitude\":" + std::to_string(t.intAltitude);
        out += ",\"y\":";
        jsonFloat(out, t.node().position().y);
        out += ",\"terrain\":";
        jsonString(out, kindOn<EnumTerrain>(t.SlotObjectTerrain,
                                            [](const ColliderCheck& c) { return c.ThisEnumTerrain; }));
        out += ",\"animal\":";
        // Here the kind sits on the unit behind the collider, so a collider without such a unit
        // also counts as Nothing. The weather below works the same way.
        jsonString(out, kindOn<EnumAnimal>(t.SlotObjectAnimal, [](const ColliderCheck& c) {
                       return c.ThisUnitAnimal ? c.ThisUnitAnimal->SlotEnumAnimal : EnumAnimal::Nothing;
                   }));
        out += ",\"weather\":";
        jsonString(out, kindOn<EnumWeather>(t.SlotObjectWeather, [](const ColliderCheck& c) {
                       return c.ThisUnitWeather ? c.ThisUnitWeather->SlotEnumWeather : EnumWeather::Nothing;
                   }));
        out += '}';
    }
    out += "\n]}\n";
    return out;
}
