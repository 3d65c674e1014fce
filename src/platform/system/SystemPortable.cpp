// The system calls in standard C++ alone, for a platform without POSIX: no
// program path, no heap settings, no regions (the block pool uses the heap),
// no folder sync, and a rename that looks before it moves.
#include "platform/system/System.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <system_error>
#include <vector>

namespace pf::System {

std::filesystem::path ProgramPath() {
    return {};
}

void KeepFreedHeapMemory() {}

void ReturnFreedHeapMemory() {}

bool HasRegions() {
    return false;
}

void* MapRegion(std::size_t, bool) {
    return nullptr;
}

void UnmapRegion(void*, std::size_t) {}

void DropPages(void*, std::size_t) {}

int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(to, ec))) return EEXIST;
    std::filesystem::rename(from, to, ec);
    return ec.value();
}

int SyncFolder(const std::filesystem::path&) {
    return 0;
}

namespace {

// Standard C++ has no file numbers: a file is its place in this table.
std::vector<std::FILE*>& files() {
    static std::vector<std::FILE*> table;
    return table;
}

} // namespace

int OpenAppend(const std::filesystem::path& path, int& file) {
    std::error_code ec;
    const std::filesystem::file_status status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) return ENXIO;
    std::FILE* f = std::fopen(path.string().c_str(), "a");
    if (f == nullptr) return errno != 0 ? errno : EACCES;
    files().push_back(f);
    file = static_cast<int>(files().size() - 1);
    return 0;
}

void Append(int file, std::string_view text) {
    std::FILE* f = files().at(static_cast<std::size_t>(file));
    if (f == nullptr) return;
    std::fwrite(text.data(), 1, text.size(), f);
    std::fflush(f);
}

void Close(int file) {
    std::FILE*& f = files().at(static_cast<std::size_t>(file));
    if (f != nullptr) std::fclose(f);
    f = nullptr;
}

std::filesystem::path UserDataFolder() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') home = ".";
    return std::filesystem::path(home) / ".local" / "share";
}

} // namespace pf::System
