#pragma once
// The few operating-system calls the engine makes, in one place. The POSIX
// build implements them over Linux and POSIX; a platform that lacks one gets
// the safe answer written beside it, so the engine runs there, only without
// the gain the call brings.

#include <cstddef>
#include <filesystem>
#include <string_view>

namespace pf::System {

// The running program's own file, for finding the data folder beside it.
// Empty where the platform cannot tell.
std::filesystem::path ProgramPath();

// Asks the C library to keep freed heap memory for the next scene rather than
// hand it back to the system at once. Does nothing where there is no such setting.
void KeepFreedHeapMemory();

// Hands the heap memory freed and not taken again back to the system: once
// a new scene has been built in the memory the last one left, the rest of
// that is the old scene's high-water mark. Does nothing where the C library
// has no such call.
void ReturnFreedHeapMemory();

// Memory straight from the system in regions aligned to their size. False
// where the platform has none: callers take their memory from the heap instead.
bool HasRegions();
// A region of `size` bytes (a power of two, at least a page) aligned to
// `size`; nullptr when the system refuses. With `hugePages` the kernel is
// asked to back it with huge pages: fewer address translations, but each
// huge page is resident whole from its first touch. Without, a page is
// resident once it is touched.
void* MapRegion(std::size_t size, bool hugePages);
// Gives back `size` bytes from `start`, any page-aligned part of a region.
void UnmapRegion(void* start, std::size_t size);
// Hands the pages of that part of a region back to the system but keeps
// the addresses: they read as zeros and are resident again once touched.
void DropPages(void* start, std::size_t size);

// Renames `from` to `to` unless `to` exists. 0 or the errno; EEXIST when the
// target exists, which is never replaced.
int RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Makes the renames and new files in `folder` durable. 0 or the errno; 0
// where the platform needs, or has, no such step.
int SyncFolder(const std::filesystem::path& folder);

// A file that lines are appended to, such as the log. Opens `path` for
// appending, made when missing (readable by the user only): 0 with `file`
// set, or the errno; ENXIO when the path is no regular file (a FIFO, a
// device), which is left alone and never waited on.
int OpenAppend(const std::filesystem::path& path, int& file);
// Appends all of `text`, or what the file takes: a log that cannot be written
// is not worth stopping for.
void Append(int file, std::string_view text);
void Close(int file);

// Where programs keep the user's data: $XDG_DATA_HOME when it is absolute,
// else ~/.local/share (HOME, or the account's home without it).
std::filesystem::path UserDataFolder();

} // namespace pf::System
