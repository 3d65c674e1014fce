// The system calls in standard C++ alone, for a platform without POSIX: no
// program path, no heap settings, no regions (the block pool uses the heap),
// no folder sync, and a rename that looks before it moves.
#include "platform/system/System.h"

#include <cerrno>
#include <cstdlib>
#include <system_error>

namespace pf::System {

std::filesystem::path ProgramPath() {
    return {};
}

void KeepFreedHeapMemory() {}

bool HasRegions() {
    return false;
}

void* MapRegion(std::size_t) {
    return nullptr;
}

void UnmapRegion(void*, std::size_t) {}

int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) return EEXIST;
    std::filesystem::rename(from, to, ec);
    return ec.value();
}

int SyncFolder(const std::filesystem::path&) {
    return 0;
}

std::filesystem::path UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') home = ".";
    return std::filesystem::path(home) / ".local" / "share";
}

} // namespace pf::System
