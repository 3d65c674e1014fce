#pragma once
// The settings store in the browser's persistent storage. The store's folder
// lives in IndexedDB through Emscripten's IDBFS: the page mounts it and reads
// it back before main runs (web/pre.js). Files are written to memory as on a
// disk, with the store's own temporary file and rename; after every Flush
// the folder is copied to IndexedDB in one transaction, so what a reload
// reads is the store before or after a flush, never half of one. Copies
// never overlap: a flush during a copy is copied again once it ends.

namespace pf {
class SettingsStore;
}

namespace pf::web {

// Copies the store's folder to IndexedDB now (a damaged file just moved
// aside is kept too) and after every Flush from now on.
void KeepDurable(SettingsStore& store);

} // namespace pf::web
