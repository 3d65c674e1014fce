#pragma once
// The game's persistent key/value store: int and text values by key, kept in
// "settings.txt" in the data folder. Writes stay in memory until Flush, which
// replaces the file atomically. A damaged file is moved aside, never lost.
// The format and the rules are described in docs/settings-store.md.

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <variant>

namespace pf {

class SettingsStore {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The clock only names the copies of damaged files; tests pass their own.
    explicit SettingsStore(Clock clock = std::chrono::system_clock::now);

    // Uses this folder (made, mode 0700, if missing) and reads its store file.
    // False only when the folder cannot be made or used; a damaged store file
    // still opens, empty, after one error line.
    bool Open(const std::filesystem::path& folder);

    int GetInt(std::string_view key, int fallback = 0) const;
    void SetInt(std::string_view key, int value);
    std::string GetString(std::string_view key, std::string_view fallback = "") const;
    void SetString(std::string_view key, std::string_view value);
    bool HasKey(std::string_view key) const;
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Writes every value to disk; false, after one error line, when that
    // failed, in which case the previous file is left as it was.
    bool Flush();

    const std::filesystem::path& Folder() const { return m_folder; }

    // --data-dir, else FIRSTFOLK_DATA_DIR, else $XDG_DATA_HOME/firstfolk,
    // else ~/.local/share/firstfolk.
    static std::filesystem::path ResolveFolder(std::string_view cliOverride);

private:
    using Value = std::variant<int, std::string>;

    void readFile();
    void keepDamaged(std::string_view reason);

    Clock m_clock;
    std::filesystem::path m_folder;
    std::map<std::string, Value, std::less<>> m_values;
    bool m_open = false;
    bool m_dirty = false;
    // Set when a damaged file could not be moved aside: writing would destroy it.
    bool m_keepFile = false;
};

// The store the game uses.
SettingsStore& Prefs();

} // namespace pf
