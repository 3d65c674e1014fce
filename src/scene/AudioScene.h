#pragma once
// The sound service with its three sources and every clip the game plays.

namespace pf {
class Engine;
} // namespace pf
class Manager;
class SystemAudio;

// On a root node "SystemAudio"; sets manager.SystemAudio.
SystemAudio& BuildAudio(pf::Engine& engine, Manager& manager);
