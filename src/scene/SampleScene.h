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
// Saves the world now as the manual save does: a program calls it when the
// window closes or the game is sent to the background or hidden, since a
// phone may end it there without a word. False, with nothing written, while
// start-up has not built a world; false too when the store cannot be written.
// It returns once the world is on disk.
bool SaveWorldNow(const pf::Engine& engine);
