// The settings store's file reader: any bytes as "settings.txt". A file is
// read or moved aside whole; one that was read is written back in a form
// that reads again to the same file.

#include "FuzzScratch.h"

#include "platform/services/SettingsStore.h"

#include <cstdint>
#include <cstdlib>
#include <sstream>

namespace {

std::string slurp(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Written back in the store's own form: a change that is undone still makes the store write.
std::string rewrite(pf::SettingsStore& store, const std::filesystem::path& file) {
    store.SetInt("\x01fuzz", 0);
    store.DeleteKey("\x01fuzz");
    if (!store.Flush()) std::abort();
    return slurp(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path folder = fuzz::Scratch() / "store";
    const std::filesystem::path file = folder / "settings.txt";
    std::filesystem::create_directories(folder);
    fuzz::WriteOnly(file, data, size);
    std::string once;
    {
        pf::SettingsStore store;
        if (!store.Open(folder)) std::abort();
        pf::Log::SetFile({});
        // A damaged file has been moved aside, never dropped.
        if (!std::filesystem::exists(file)) {
            size_t kept = 0;
            for (const auto& entry : std::filesystem::directory_iterator(folder))
                kept += entry.path().filename().string().starts_with("settings.txt.damaged-");
            if (kept != 1) std::abort();
            return 0;
        }
        once = rewrite(store, file);
    }
    // The next start, as a player's would be.
    pf::SettingsStore again;
    if (!again.Open(folder) || !std::filesystem::exists(file)) std::abort();
    pf::Log::SetFile({});
    if (rewrite(again, file) != once) std::abort();
    return 0;
}
