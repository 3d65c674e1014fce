/*
 * Finds the data folder and reads text files from it whole. The folder is worked out once, at
 * first use, and kept in one static. SetRoot replaces it for later loads.
 */
#include "platform/services/Resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <system_error>

namespace pf::Resources {
namespace {

std::filesystem::path& root() {
    static std::filesystem::path r = DefaultRoot();
    return r;
}

bool isDir(const std::filesystem::path& p) {
    std::error_code ec;
    return std::filesystem::is_directory(p, ec);
}

} // namespace

std::filesystem::path DefaultRoot() {
    if (const char* dir = std::getenv("FIRSTFOLK_RESOURCES"); dir && *dir) return dir;
    std::error_code ec;
    const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const std::filesystem::path dir = exe.parent_path();
        // Looks for Csv inside, so an unrelated folder named data is not taken.
        if (isDir(dir / "data" / "Csv")) return dir / "data";
        if (isDir(dir / ".." / "share" / "firstfolk" / "data" / "Csv"))
            return (dir / ".." / "share" / "firstfolk" / "data").lexically_normal();
    }
    return FIRSTFOLK_SOURCE_DATA_DIR;
}

const std::filesystem::path& Root() {
    return root();
}

void SetRoot(std::filesystem::path r) {
    root() = std::move(r);
}

std::optional<std::string> LoadText(std::string_view path) {
    // The first regular file decides: "a" tries a.csv, a.txt, then a, and one that will not open
    // ends the search.
    for (const char* ext : {".csv", ".txt", ""}) {
        const std::filesystem::path file = root() / (std::string(path) + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        // An empty file sets failbit on text, not on in, so it yields an empty string.
        if (in.bad()) return std::nullopt;
        return text.str();
    }
    return std::nullopt;
}

} // namespace pf::Resources
