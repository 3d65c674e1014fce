#pragma once
// The look of the world: a low-poly model built in code for every template
// the world scene makes (terrain, villages, animals, weather, people, items,
// the avatar) and for the world marker. Models face +Z with their feet at
// the origin; a terrain object's base sits a little below its tile's surface
// so that it stays grounded on a sloping tile.

#include <memory>

namespace pf {
class Engine;
class Mesh;
} // namespace pf
class CreateMap;

// Gives every model node of the map's templates, and the avatar's model, its
// mesh, and the weather and bonfire models their particles. Call once the
// templates are in place.
void AttachModels(pf::Engine& engine, CreateMap& map);

// The marker over a tile: a ring on the ground and an arrow pointing down at it.
std::shared_ptr<pf::Mesh> MarkerMesh();
