#pragma once
// Text resources by path, read from the game's data folder. A path names a
// file without its extension: "Csv/N_Terrain - jp" is "<root>/Csv/N_Terrain - jp.csv".

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace pf::Resources {

// The data folder: $FIRSTFOLK_RESOURCES when set (tables under test or being
// edited), else "data" next to the binary, "../share/firstfolk/data" beside
// an installed binary, or the source tree's data folder for builds run in place.
std::filesystem::path DefaultRoot();

const std::filesystem::path& Root();
void SetRoot(std::filesystem::path root);

// The file's whole text, or none when no file of that path exists or it cannot be read.
std::optional<std::string> LoadText(std::string_view path);

} // namespace pf::Resources
