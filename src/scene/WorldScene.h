#pragma once
// The world's part of the scene: the world generator with its colours, the
// ground mesh and collider, the tile template, every placed-object template
// and model, the avatar and the catcher below the world. The models' meshes
// are built in code (see Models.h).

namespace pf {
class Engine;
class Node;
} // namespace pf
class Manager;

// Needs manager.Data set; sets manager.CreateMap and manager.Player. The
// templates go under folderOriginal, which start-up deactivates; the tile
// template stays in the world's "Tiles" node, where the tiles are cloned.
void BuildWorldScene(pf::Engine& engine, Manager& manager, pf::Node& folderOriginal);
