#include "platform/web/WebStorage.h"

#include "platform/services/SettingsStore.h"

#include <emscripten.h>

namespace pf::web {
namespace {

// Module.ffSyncs counts the finished copies, so a test knows a save has landed.
// clang-format off
EM_JS(void, ffPersist, (), {
    if (Module.ffSyncing) {
        Module.ffSyncAgain = true;
        return;
    }
    Module.ffSyncing = true;
    const run = () => FS.syncfs(false, (err) => {
        if (err) console.error('the save could not be written to the browser storage: ' + err);
        if (Module.ffSyncAgain) {
            Module.ffSyncAgain = false;
            run();
            return;
        }
        Module.ffSyncing = false;
        Module.ffSyncs = (Module.ffSyncs || 0) + 1;
    });
    run();
});
// clang-format on

} // namespace

void KeepDurable(SettingsStore& store) {
    store.SetAfterFlush([] { ffPersist(); });
    ffPersist();
}

} // namespace pf::web
