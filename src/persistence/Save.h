#pragma once
// Writes the whole world to the settings store and rebuilds it at start-up.
// One save slot; the keys and their encoding are listed in docs/save-format.md.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"

class Manager;

class Save : public pf::Component {
public:
    pf::Ref<::Manager> Manager;

    // Writes everything and hands the store to its background writer. False
    // when the store refuses at once (its own error line says why); a write
    // that fails later is told by the store's next call and written again
    // then. Waiting for the disk is pf::Prefs().WaitForWrites().
    bool SaveAll();
    void SaveTile();
    void SavePeople();
    void SaveVillage();
    // Rebuilds the saved world into a scene whose grid does not exist yet.
    // A save that cannot be rebuilt (another grid size, arrays cut short,
    // numbers out of range, unknown names) is checked before anything is
    // built: then one error line, nothing is built, and the answer is false,
    // so that the caller starts a new world. The save is left in the store,
    // all but the avatar's continent, which the new world must not use.
    bool Load();
};
