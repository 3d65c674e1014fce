#pragma once
// The game's persistent key/value store: int and text values by key, kept in
// "settings.txt" in the data folder. Writes stay in memory until Flush, which
// replaces the file atomically. A damaged file is moved aside, never lost.
// One program at a time writes a folder: the store holds a lock on it while
// open, and a second program on the same folder reads but never writes.
// The format and the rules are described in docs/settings-store.md.

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <variant>

namespace pf {

class SettingsStore {
public:
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    // The clock only names the copies of damaged files; tests pass their own.
    explicit SettingsStore(Clock clock = std::chrono::system_clock::now);
    // Waits for the last write handed to the background writer.
    ~SettingsStore();
    SettingsStore(SettingsStore&&) noexcept;
    SettingsStore& operator=(SettingsStore&&) noexcept;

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
    // failed, in which case the previous file is left as it was. Waits for
    // the background writer first, so writes land in the order asked.
    bool Flush();
    // The same write, the same file, on a thread of its own: the caller pays
    // only the encoding. Writes land in the order asked; one that is still
    // waiting when a newer one comes is left out, as the newer holds it all.
    // A refusal (no folder, another program's folder, a damaged file in the
    // way) is told at once, as by Flush; a failed write is told, with one
    // error line, by the next call on this store, and the values are written
    // again then.
    bool FlushInBackground();
    // Waits until every write handed over has reached the disk; false, after
    // one error line, when one failed since the last call.
    bool WaitForWrites();

    // Keeps the store as it is now in a copy beside the file, named
    // "settings.txt.WHY-YYYYmmdd-HHMMSS" (UTC) so that copies sort by time,
    // before the game overwrites what it could not use. Empty, after one
    // error line, when no copy could be made: then Flush refuses from now on,
    // rather than destroy the only copy.
    std::filesystem::path KeepCopy(std::string_view why);

    const std::filesystem::path& Folder() const { return m_folder; }
    // Where Open or KeepCopy last kept a copy this run; empty when none.
    const std::filesystem::path& KeptCopy() const { return m_keptCopy; }
    // The store file Open found could not be used and was kept aside (or could not be).
    bool OpenedDamaged() const { return m_openedDamaged; }
    // Another program holds this folder: this store reads it but never writes it.
    bool HeldByAnother() const { return m_heldByAnother; }
    // Flush can write: an open folder that is ours, nothing damaged in the way.
    bool CanWrite() const { return m_open && !m_heldByAnother && !m_keepFile; }

    // A store file larger than this is refused unread: a 1024 x 1024 world's
    // store is about 61 MB, and reading is all in memory.
    static constexpr std::uintmax_t kMaxFileBytes = 256u << 20;

    // Runs after every Flush that wrote the file: where the file system keeps
    // files in memory (the browser), the backend makes them durable here.
    void SetAfterFlush(std::function<void()> hook) { m_afterFlush = std::move(hook); }

    // --data-dir, else $NAME_DATA_DIR, else $XDG_DATA_HOME/name, else
    // ~/.local/share/name, for the program's name (pf::Program).
    static std::filesystem::path ResolveFolder(std::string_view cliOverride);

private:
    using Value = std::variant<int, std::string>;

    // The open lock file, whose lock is this program's claim on the folder.
    class FolderLock {
    public:
        FolderLock() = default;
        FolderLock(FolderLock&& other) noexcept;
        FolderLock& operator=(FolderLock&& other) noexcept;
        ~FolderLock();
        // True when the folder is ours; false, with held set, when another program has it.
        bool Take(const std::filesystem::path& folder, bool& held);
        void Release();
        // Locked, and no other store of this process has the folder: nobody
        // but this store can be writing there (the record lock does not tell
        // two stores of one process apart).
        bool Sole() const { return m_sole; }

    private:
        int m_fd = -1;
        bool m_counted = false; // among the process's locked folders
        bool m_sole = false;
        std::uintmax_t m_device = 0;
        std::uintmax_t m_inode = 0;
    };

    class Writer;

    void readFile();
    void removeStaleTemporaries();
    bool tellWriterFailure(const std::string& wrong);
    void keepDamaged(std::string_view reason);
    std::string text() const;

    Clock m_clock;
    std::filesystem::path m_folder;
    std::map<std::string, Value, std::less<>> m_values;
    bool m_open = false;
    bool m_dirty = false;
    // Set when a damaged file could not be moved aside: writing would destroy it.
    bool m_keepFile = false;
    bool m_openedDamaged = false;
    bool m_heldByAnother = false;
    std::filesystem::path m_keptCopy;
    FolderLock m_lock;
    std::unique_ptr<Writer> m_writer; // made at the first background flush
    std::function<void()> m_afterFlush;
};

// The store the game uses.
SettingsStore& Prefs();

} // namespace pf
