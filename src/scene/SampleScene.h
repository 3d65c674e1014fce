#pragma once
// The game's one scene, "SampleScene": its nodes, templates, references and
// field values, built in code the way a scene file would hold them.

#include "platform/core/Engine.h"

class Manager;

inline constexpr const char* kSampleScene = "SampleScene";

void RegisterSampleScene(pf::Engine& engine);
void BuildSampleScene(pf::Engine& engine);
// The scene's manager, or null when no scene is loaded.
Manager* FindManager(const pf::Engine& engine);
