#include "platform/services/Resources.h"

#include "platform/core/Program.h"

#include "platform/system/System.h"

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
    const std::string variable = Program::EnvironmentVariable("RESOURCES");
    if (const char* dir = std::getenv(variable.c_str()); dir && *dir) return dir;
    if (const std::filesystem::path exe = System::ProgramPath(); !exe.empty()) {
        const std::filesystem::path dir = exe.parent_path();
        if (isDir(dir / "data" / "Csv")) return dir / "data";
        const std::filesystem::path shared = dir / ".." / "share" / Program::Name() / "data";
        if (isDir(shared / "Csv")) return shared.lexically_normal();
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
    for (const char* ext : {".csv", ".txt", ""}) {
        const std::filesystem::path file = root() / (std::string(path) + ext);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(file, ec)) continue;
        std::ifstream in(file, std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        if (in.bad()) return std::nullopt;
        return text.str();
    }
    return std::nullopt;
}

} // namespace pf::Resources
