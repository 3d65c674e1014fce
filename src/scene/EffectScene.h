#pragma once
// The one-shot effect templates and the service that plays them.

namespace pf {
class Engine;
class Node;
} // namespace pf
class Effect;

// The templates go under folderOriginal, which start-up deactivates.
Effect& BuildEffects(pf::Engine& engine, pf::Node& folderOriginal);
