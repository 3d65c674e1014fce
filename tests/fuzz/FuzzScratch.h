#pragma once
// What the fuzz targets share: a quiet log and a scratch folder of this
// process's own, in memory where the system has a RAM disk, for the inputs
// that have to be files.

#include "platform/core/Log.h"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

namespace fuzz {

inline const std::filesystem::path& Scratch() {
    static const std::filesystem::path folder = [] {
        pf::Log::SetSink([](pf::Log::Level, std::string_view) {});
        std::error_code ec;
        const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec)
                                               ? "/dev/shm"
                                               : std::filesystem::temp_directory_path();
        const std::filesystem::path f = base / ("firstfolk-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(f, ec);
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

// The folder emptied, with one file of these bytes in it.
inline void WriteOnly(const std::filesystem::path& file, const uint8_t* data, size_t size) {
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(file.parent_path(), ec))
        std::filesystem::remove_all(entry.path(), ec);
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

} // namespace fuzz
