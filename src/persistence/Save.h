#pragma once
// Writes the whole world to the settings store and rebuilds it at start-up.

#include "platform/Component.h"
#include "platform/Ref.h"

class Manager;

class Save : public pf::Component {
public:
    pf::Ref<::Manager> Manager;

    // FIXME: saving and loading arrive with persistence; until then nothing is written.
    void SaveAll();
};
