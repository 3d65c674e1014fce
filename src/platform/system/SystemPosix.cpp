#include "platform/system/System.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <system_error>

#include <fcntl.h>
#include <pwd.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace pf::System {

std::filesystem::path ProgramPath() {
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec) return {};
    return exe;
}

// A scene's big arrays (a world's mesh, its tile lists) are freed when the
// scene goes and asked for again by the next one. By default the C library
// hands such memory back to the system at once, and every page of the next
// world then costs a fault and a zeroing.
void KeepFreedHeapMemory() {
#if defined(__GLIBC__)
    static const bool done = [] {
        mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
        mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
        return true;
    }();
    (void)done;
#endif
}

void ReturnFreedHeapMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

bool HasRegions() {
#if defined(__linux__)
    return true;
#else
    return false;
#endif
}

void* MapRegion(std::size_t size, bool hugePages) {
#if defined(__linux__)
    // Twice the size, then the ends cut off, leaves one aligned region.
    void* raw = mmap(nullptr, 2 * size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    char* base = static_cast<char*>(raw);
    char* region = reinterpret_cast<char*>((reinterpret_cast<uintptr_t>(base) + size - 1) & ~(size - 1));
    if (region > base) munmap(base, static_cast<size_t>(region - base));
    if (base + 2 * size > region + size)
        munmap(region + size, static_cast<size_t>(base + 2 * size - (region + size)));
    if (hugePages) madvise(region, size, MADV_HUGEPAGE);
    return region;
#else
    (void)size;
    (void)hugePages;
    return nullptr;
#endif
}

void UnmapRegion(void* start, std::size_t size) {
#if defined(__linux__)
    munmap(start, size);
#else
    (void)start;
    (void)size;
#endif
}

void DropPages(void* start, std::size_t size) {
#if defined(__linux__)
    madvise(start, size, MADV_DONTNEED);
#else
    (void)start;
    (void)size;
#endif
}

int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
#endif
    // The file system cannot refuse to replace: look first.
    struct stat st {};
    if (::lstat(to.c_str(), &st) == 0) return EEXIST;
    if (errno != ENOENT) return errno;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

int SyncFolder(const std::filesystem::path& folder) {
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return errno;
    const int error = ::fsync(dir) == 0 ? 0 : errno;
    ::close(dir);
    return error;
}

int OpenAppend(const std::filesystem::path& path, int& file) {
    // Without O_NONBLOCK, opening a FIFO waits for a reader for ever.
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NONBLOCK | O_NOCTTY, 0600);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        file = fd;
        return 0;
    }
    ::close(fd);
    return ENXIO;
}

void Append(int file, std::string_view text) {
    while (!text.empty()) {
        const ssize_t n = ::write(file, text.data(), text.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

void Close(int file) {
    ::close(file);
}

std::filesystem::path UserDataFolder() {
    // Relative values of XDG_DATA_HOME are invalid and ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    if (xdg != nullptr && *xdg == '/') return xdg;
    const char* home = std::getenv("HOME");
    if (home == nullptr || *home == '\0') {
        // Without HOME, the account's own home, rather than a folder under "/".
        const passwd* entry = ::getpwuid(::getuid());
        home = entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : ".";
    }
    return std::filesystem::path(home) / ".local" / "share";
}

} // namespace pf::System
