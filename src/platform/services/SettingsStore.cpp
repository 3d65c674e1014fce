#include "platform/services/SettingsStore.h"

#include "platform/core/Log.h"
#include "platform/core/Program.h"
#include "platform/system/System.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pf {
namespace {

namespace fs = std::filesystem;

// The file format's own tag, which every stored file begins with.
constexpr std::string_view kHeader = "firstfolk-settings 1";
constexpr std::string_view kEnd = "end";
constexpr const char* kFileName = "settings.txt";
constexpr const char* kLockName = "settings.lock";

using Values = std::map<std::string, std::variant<int, std::string>, std::less<>>;

std::string quoted(const fs::path& path) {
    // Piece by piece: GCC 12 warns falsely on "literal" + std::string&&.
    std::string text(1, '"');
    text += path.string();
    text += '"';
    return text;
}

std::string errorText(int error) {
    return std::generic_category().message(error);
}

// Length of the well-formed UTF-8 sequence starting at i, or 0 when there is none.
std::size_t utf8Length(std::string_view s, std::size_t i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) return 1;
    std::size_t n = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        if (c == 0xE0) lo = 0xA0; // overlong
        if (c == 0xED) hi = 0x9F; // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        if (c == 0xF0) lo = 0x90; // overlong
        if (c == 0xF4) hi = 0x8F; // beyond U+10FFFF
    } else {
        return 0;
    }
    if (s.size() - i < n) return 0;
    for (std::size_t k = 1; k < n; ++k) {
        const auto b = static_cast<unsigned char>(s[i + k]);
        if (b < (k == 1 ? lo : 0x80) || b > (k == 1 ? hi : 0xBF)) return 0;
    }
    return n;
}

bool isControl(unsigned char c) {
    return c < 0x20 || c == 0x7F;
}

// Keeps the file one entry a line and valid UTF-8 whatever bytes a value
// holds. Appends to out: the file is written in one piece, not a copy a line.
void appendEscaped(std::string& out, std::string_view s) {
    static constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = utf8Length(s, i);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == '\r') {
            out += "\\r";
        } else if (n == 0 || isControl(c)) {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0xF];
        } else {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        ++i;
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Only what escape writes is accepted: any raw control byte, broken UTF-8 or
// unknown escape means the file was not written by us, or not completely.
// Returns what is wrong, or nothing.
const char* unescape(std::string_view s, std::string& out) {
    out.clear();
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c != '\\') {
            if (isControl(c)) return "a raw control character";
            const std::size_t n = utf8Length(s, i);
            if (n == 0) return "bytes that are not UTF-8";
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        const char e = i + 1 < s.size() ? s[i + 1] : '\0';
        if (e == 'x') {
            const int hi = i + 2 < s.size() ? hexDigit(s[i + 2]) : -1;
            const int lo = i + 3 < s.size() ? hexDigit(s[i + 3]) : -1;
            if (hi < 0 || lo < 0) return "a \\x escape without two hex digits";
            out += static_cast<char>(hi * 16 + lo);
            i += 4;
            continue;
        }
        if (e == '\\') {
            out += '\\';
        } else if (e == 'n') {
            out += '\n';
        } else if (e == 't') {
            out += '\t';
        } else if (e == 'r') {
            out += '\r';
        } else {
            return "a bad escape";
        }
        i += 2;
    }
    return nullptr;
}

// Fills values from the file's text; returns what is wrong, or an empty text.
std::string parse(std::string_view text, Values& values) {
    if (text.empty()) return "the file is empty";
    if (text.substr(0, text.find('\n')) != kHeader)
        return "the first line is not \"" + std::string(kHeader) + "\"";
    // Our files always end with the end line, so anything less was cut short.
    if (text.back() != '\n') return "the file is cut short";
    std::size_t start = kHeader.size() + 1;
    std::size_t lineNumber = 1;
    bool ended = false;
    std::string key;
    std::string value;
    while (start < text.size()) {
        const std::size_t stop = text.find('\n', start);
        const std::string_view line = text.substr(start, stop - start);
        start = stop + 1;
        ++lineNumber;
        const auto where = [lineNumber] { return "line " + std::to_string(lineNumber) + " "; };
        if (ended) return where() + "follows the end line";
        if (line == kEnd) {
            ended = true;
            continue;
        }
        const std::size_t tab1 = line.find('\t');
        const std::size_t tab2 = tab1 == std::string_view::npos ? tab1 : line.find('\t', tab1 + 1);
        const std::string_view kind = line.substr(0, tab1);
        if (tab2 == std::string_view::npos || line.find('\t', tab2 + 1) != std::string_view::npos ||
            (kind != "i" && kind != "s"))
            return where() + "is not an entry";
        if (const char* wrong = unescape(line.substr(tab1 + 1, tab2 - tab1 - 1), key))
            return where() + "has " + wrong + " in its key";
        if (values.count(key) != 0) return where() + "repeats a key";
        const std::string_view field = line.substr(tab2 + 1);
        if (kind == "i") {
            int number = 0;
            const char* last = field.data() + field.size();
            const auto [end, error] = std::from_chars(field.data(), last, number);
            if (field.empty() || error != std::errc() || end != last) return where() + "has a bad int";
            values.emplace(key, number);
        } else {
            if (const char* wrong = unescape(field, value)) return where() + "has " + wrong + " in its value";
            values.emplace(key, value);
        }
    }
    return ended ? std::string() : "the file is cut short";
}

// mkdir -p, with 0700 for every folder it makes: the store is the player's alone.
std::error_code makeFolder(const fs::path& folder) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) == 0)
        return S_ISDIR(st.st_mode) ? std::error_code() : std::make_error_code(std::errc::not_a_directory);
    if (errno != ENOENT) return {errno, std::generic_category()};
    const fs::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) {
        if (std::error_code ec = makeFolder(parent)) return ec;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {errno, std::generic_category()};
    return {};
}

bool writeAll(int fd, std::string_view data) {
    while (!data.empty()) {
        const ssize_t n = ::write(fd, data.data(), data.size());
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// 0 or the errno; EFBIG for a file larger than maxBytes, which is not read
// (and not kept in memory) beyond that.
int readAll(const fs::path& file, std::string& text, std::uintmax_t maxBytes) {
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return errno;
    struct stat st {};
    int error = ::fstat(fd, &st) != 0 ? errno : 0;
    if (error == 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes) error = EFBIG;
    char buffer[65536];
    while (error == 0) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = errno;
        if (n <= 0) break;
        // It may grow while we read.
        if (text.size() + static_cast<std::size_t>(n) > maxBytes)
            error = EFBIG;
        else
            text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return error;
}

// Writes text to a new file of its own in the folder and syncs it: the name
// is unique and the file made exclusively, so two writers never share or
// truncate one. Returns what failed, or an empty text; tmp names the file,
// which is removed again on failure.
std::string writeTemporary(const fs::path& folder, std::string_view text, fs::path& tmp) {
    std::string name = (folder / (std::string(kFileName) + ".tmp-XXXXXX")).string();
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0)
        return "creating a temporary file in " + quoted(folder) + " failed (" + errorText(errno) + ")";
    tmp = name;
    bool written = writeAll(fd, text) && ::fsync(fd) == 0;
    int error = written ? 0 : errno;
    if (::close(fd) != 0 && written) {
        written = false;
        error = errno;
    }
    if (written) return {};
    ::unlink(tmp.c_str());
    return "writing " + quoted(tmp) + " failed (" + errorText(error) + ")";
}

// A rename or a new name is only durable once the folder is synced.
std::string syncFolder(const fs::path& folder) {
    const int error = System::SyncFolder(folder);
    return error == 0 ? std::string() : "syncing the folder failed (" + errorText(error) + ")";
}

// The store file replaced by one holding text: a file of its own, synced,
// renamed over the old one, and the folder synced, so a crash at any point
// leaves either the old file or the new one. What failed, or an empty text.
std::string replaceFile(const fs::path& folder, std::string_view text) {
    fs::path tmp;
    if (std::string wrong = writeTemporary(folder, text, tmp); !wrong.empty()) return wrong;
    if (::rename(tmp.c_str(), (folder / kFileName).c_str()) != 0) {
        const int error = errno;
        ::unlink(tmp.c_str());
        return "replacing the file failed (" + errorText(error) + ")";
    }
    return syncFolder(folder);
}

// Exactly a name writeTemporary makes: the prefix and mkostemp's six letters or digits.
bool isTemporaryName(std::string_view name) {
    const std::string prefix = std::string(kFileName) + ".tmp-";
    if (name.size() != prefix.size() + 6 || !name.starts_with(prefix)) return false;
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// The lock files this process holds a lock on, by device and inode, once per store.
std::mutex gLockedMutex;
std::vector<std::pair<std::uintmax_t, std::uintmax_t>> gLocked;

std::string timestamp(std::chrono::system_clock::time_point now) {
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm utc{};
    char text[32] = "00000000-000000";
    if (::gmtime_r(&t, &utc) != nullptr) std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
    return text;
}

} // namespace

SettingsStore::FolderLock::FolderLock(FolderLock&& other) noexcept {
    *this = std::move(other);
}

SettingsStore::FolderLock& SettingsStore::FolderLock::operator=(FolderLock&& other) noexcept {
    if (this != &other) {
        Release();
        m_fd = std::exchange(other.m_fd, -1);
        m_counted = std::exchange(other.m_counted, false);
        m_sole = std::exchange(other.m_sole, false);
        m_device = other.m_device;
        m_inode = other.m_inode;
    }
    return *this;
}

SettingsStore::FolderLock::~FolderLock() {
    Release();
}

// A record lock on a file in the folder: it belongs to this process, lasts
// while the file stays open and goes with the process, however it ends.
bool SettingsStore::FolderLock::Take(const std::filesystem::path& folder, bool& held) {
    Release();
    held = false;
    const fs::path file = folder / kLockName;
    m_fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (m_fd < 0) {
        Log::Error("cannot lock the data folder " + quoted(folder) + " (" + errorText(errno) +
                   "); going on without the lock");
        return true;
    }
    struct flock lock {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    if (::fcntl(m_fd, F_SETLK, &lock) == 0) {
        struct stat file {};
        if (::fstat(m_fd, &file) == 0) {
            m_device = file.st_dev;
            m_inode = file.st_ino;
            const std::lock_guard guard(gLockedMutex);
            const auto key = std::make_pair(m_device, m_inode);
            m_sole = std::find(gLocked.begin(), gLocked.end(), key) == gLocked.end();
            gLocked.push_back(key);
            m_counted = true;
        }
        return true;
    }
    const int error = errno;
    if (error == EAGAIN || error == EACCES) {
        held = true;
        Log::Error("the data folder " + quoted(folder) + " is in use by another " + Program::Name() +
                   " process; this one reads it but will not save");
        return false;
    }
    // A file system without locks (ENOLCK) must not stop the game from saving.
    Log::Error("cannot lock the data folder " + quoted(folder) + " (" + errorText(error) +
               "); going on without the lock");
    return true;
}

void SettingsStore::FolderLock::Release() {
    if (m_counted) {
        const std::lock_guard guard(gLockedMutex);
        const auto it = std::find(gLocked.begin(), gLocked.end(), std::make_pair(m_device, m_inode));
        if (it != gLocked.end()) gLocked.erase(it);
    }
    m_counted = false;
    m_sole = false;
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

// One thread per store folder, writing the newest text handed to it; the
// game thread only ever waits for it in Flush, WaitForWrites, Open and at
// the end. Its failures are kept for the game thread to tell.
class SettingsStore::Writer {
public:
    explicit Writer(fs::path folder) : m_folder(std::move(folder)), m_thread([this] { run(); }) {}
    ~Writer() {
        {
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join(); // the last text is written first
    }

    void Post(std::string text) {
        {
            std::lock_guard lock(m_mutex);
            m_pending = std::move(text);
            m_hasPending = true;
        }
        m_wake.notify_one();
    }
    // What failed since the last call, after every handed text is written.
    std::string Wait() {
        std::unique_lock lock(m_mutex);
        m_idle.wait(lock, [this] { return !m_hasPending && !m_busy; });
        return std::exchange(m_error, {});
    }
    std::string TakeError() {
        std::lock_guard lock(m_mutex);
        return std::exchange(m_error, {});
    }

private:
    void run() {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_hasPending || m_stop; });
            if (!m_hasPending) return;
            const std::string text = std::move(m_pending);
            m_hasPending = false;
            m_busy = true;
            lock.unlock();
            std::string wrong = replaceFile(m_folder, text);
            lock.lock();
            m_busy = false;
            if (!wrong.empty()) m_error = std::move(wrong);
            m_idle.notify_all();
        }
    }

    const fs::path m_folder;
    std::mutex m_mutex;
    std::condition_variable m_wake, m_idle;
    std::string m_pending, m_error;
    bool m_hasPending = false, m_busy = false, m_stop = false;
    std::thread m_thread; // last: it starts once the rest is made
};

SettingsStore::SettingsStore(Clock clock) : m_clock(std::move(clock)) {}

SettingsStore::~SettingsStore() = default;
SettingsStore::SettingsStore(SettingsStore&&) noexcept = default;
SettingsStore& SettingsStore::operator=(SettingsStore&&) noexcept = default;

bool SettingsStore::Open(const std::filesystem::path& folder) {
    // The old folder's last write lands, and is told if it failed, before the lock goes.
    WaitForWrites();
    m_writer.reset();
    m_lock.Release();
    m_folder = folder;
    m_values.clear();
    m_open = false;
    m_dirty = false;
    m_keepFile = false;
    m_openedDamaged = false;
    m_heldByAnother = false;
    m_keptCopy.clear();
    if (const std::error_code ec = makeFolder(folder)) {
        Log::Error("cannot use the data folder " + quoted(folder) + ": " + ec.message());
        return false;
    }
    Log::SetFile(folder / (Program::Name() + ".log"));
    m_lock.Take(folder, m_heldByAnother);
    if (m_lock.Sole()) removeStaleTemporaries();
    readFile();
    m_open = true;
    return true;
}

// A write cut short (a kill, a power cut) leaves its temporary file behind.
// While the folder is this store's alone, none of them is being written.
void SettingsStore::removeStaleTemporaries() {
    std::error_code ec;
    for (fs::directory_iterator it(m_folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code kind;
        if (!isTemporaryName(name) || it->symlink_status(kind).type() != fs::file_type::regular) continue;
        if (std::error_code gone; fs::remove(it->path(), gone))
            Log::Info("removed " + quoted(it->path()) + ", left by a save that was cut short");
        else if (gone)
            Log::Error("cannot remove " + quoted(it->path()) + ": " + gone.message());
    }
}

void SettingsStore::readFile() {
    const fs::path file = m_folder / kFileName;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (status.type() == fs::file_type::not_found) return;
    if (ec) return keepDamaged("it cannot be examined: " + ec.message());
    if (status.type() != fs::file_type::regular) return keepDamaged("it is not a regular file");

    std::string text;
    if (const int error = readAll(file, text, kMaxFileBytes); error == EFBIG)
        return keepDamaged("it is larger than " + std::to_string(kMaxFileBytes >> 20) +
                           " MiB, far more than any saved world");
    else if (error != 0)
        return keepDamaged("it cannot be read: " + errorText(error));
    Values values;
    if (const std::string wrong = parse(text, values); !wrong.empty()) return keepDamaged(wrong);
    m_values = std::move(values);
}

void SettingsStore::keepDamaged(std::string_view reason) {
    m_openedDamaged = true;
    const fs::path file = m_folder / kFileName;
    const std::string base = std::string(kFileName) + ".damaged-" + timestamp(m_clock());
    int error = EEXIST;
    for (int n = 0; n < 1000 && error == EEXIST; ++n) {
        const fs::path copy = m_folder / (n == 0 ? base : base + "-" + std::to_string(n));
        error = System::RenameNoReplace(file, copy);
        if (error == 0) {
            m_keptCopy = copy;
            Log::Error("settings file " + quoted(file) + " was damaged (" + std::string(reason) +
                       "); kept it as " + quoted(copy) + " and started with empty settings");
            return;
        }
    }
    m_keepFile = true;
    Log::Error("settings file " + quoted(file) + " was damaged (" + std::string(reason) +
               ") and could not be moved aside (" + errorText(error) +
               "); started with empty settings and will not save over it");
}

int SettingsStore::GetInt(std::string_view key, int fallback) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return fallback;
    const int* value = std::get_if<int>(&it->second);
    return value != nullptr ? *value : fallback;
}

void SettingsStore::SetInt(std::string_view key, int value) {
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        m_values.emplace(std::string(key), value);
    } else {
        const int* old = std::get_if<int>(&it->second);
        if (old != nullptr && *old == value) return;
        it->second = value;
    }
    m_dirty = true;
}

std::string SettingsStore::GetString(std::string_view key, std::string_view fallback) const {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return std::string(fallback);
    const std::string* value = std::get_if<std::string>(&it->second);
    return value != nullptr ? *value : std::string(fallback);
}

void SettingsStore::SetString(std::string_view key, std::string_view value) {
    const auto it = m_values.find(key);
    if (it == m_values.end()) {
        m_values.emplace(std::string(key), std::string(value));
    } else {
        std::string* old = std::get_if<std::string>(&it->second);
        if (old != nullptr && *old == value) return;
        // A value saved again keeps its buffer.
        if (old != nullptr) {
            old->assign(value);
        } else {
            it->second = std::string(value);
        }
    }
    m_dirty = true;
}

bool SettingsStore::HasKey(std::string_view key) const {
    return m_values.find(key) != m_values.end();
}

void SettingsStore::DeleteKey(std::string_view key) {
    const auto it = m_values.find(key);
    if (it == m_values.end()) return;
    m_values.erase(it);
    m_dirty = true;
}

void SettingsStore::DeleteAll() {
    if (m_values.empty()) return;
    m_values.clear();
    m_dirty = true;
}

std::string SettingsStore::text() const {
    // Sized first: a save writes the file on every village action, and a
    // text grown by doubling left blocks of every size behind it.
    size_t size = std::string_view(kHeader).size() + std::string_view(kEnd).size() + 2;
    for (const auto& [key, value] : m_values) {
        const std::string* s = std::get_if<std::string>(&value);
        size += 4 + key.size() + (s ? s->size() : 11);
    }
    std::string text;
    text.reserve(size);
    text += kHeader;
    text += '\n';
    for (const auto& [key, value] : m_values) {
        const int* number = std::get_if<int>(&value);
        text += number ? "i\t" : "s\t";
        appendEscaped(text, key);
        text += '\t';
        if (number) {
            text += std::to_string(*number);
        } else {
            appendEscaped(text, std::get<std::string>(value));
        }
        text += '\n';
    }
    text += kEnd;
    text += '\n';
    return text;
}

// The store reaches the disk only through replaceFile, here or on the writer.
bool SettingsStore::Flush() {
    const fs::path file = m_folder / kFileName;
    if (!m_open) {
        Log::Error("cannot save settings: the store has no usable data folder");
        return false;
    }
    if (m_heldByAnother) {
        Log::Error("cannot save settings: another " + Program::Name() + " process is using the data folder " +
                   quoted(m_folder));
        return false;
    }
    if (m_keepFile) {
        Log::Error("cannot save settings: the damaged file " + quoted(file) + " is still in the way");
        return false;
    }
    WaitForWrites(); // a failed one leaves the values dirty: written here again
    if (!m_dirty) return true;

    if (const std::string wrong = replaceFile(m_folder, text()); !wrong.empty()) {
        Log::Error("cannot save settings to " + quoted(file) + ": " + wrong);
        return false;
    }
    m_dirty = false;
    if (m_afterFlush) m_afterFlush();
    return true;
}

bool SettingsStore::FlushInBackground() {
    // Refused at once, with the same line; and where a hook makes the files
    // durable after each write (the browser, whose files live in memory and
    // which has no threads), the write stays on this thread, as Flush's.
    if (!CanWrite() || m_afterFlush) return Flush();
    if (m_writer) tellWriterFailure(m_writer->TakeError());
    if (!m_dirty) return true;
    if (!m_writer) {
        try {
            m_writer = std::make_unique<Writer>(m_folder);
        } catch (const std::system_error&) {
            return Flush(); // no threads here
        }
    }
    m_writer->Post(text());
    m_dirty = false;
    return true;
}

bool SettingsStore::WaitForWrites() {
    return !m_writer || !tellWriterFailure(m_writer->Wait());
}

// A background write that failed is told here, on the game thread, and the
// values are marked for writing again.
bool SettingsStore::tellWriterFailure(const std::string& wrong) {
    if (wrong.empty()) return false;
    Log::Error("cannot save settings to " + quoted(m_folder / kFileName) + ": " + wrong);
    m_dirty = true;
    return true;
}

std::filesystem::path SettingsStore::KeepCopy(std::string_view why) {
    const fs::path file = m_folder / kFileName;
    const auto fail = [&](const std::string& what) {
        // Without the copy, the next save would destroy the only one.
        m_keepFile = true;
        Log::Error("cannot keep a copy of the settings beside " + quoted(file) + ": " + what +
                   "; will not save over them");
        return fs::path();
    };
    if (!m_open) return fail("the store has no usable data folder");
    fs::path tmp;
    if (const std::string wrong = writeTemporary(m_folder, text(), tmp); !wrong.empty()) return fail(wrong);
    const std::string base = std::string(kFileName) + "." + std::string(why) + "-" + timestamp(m_clock());
    int error = EEXIST;
    for (int n = 0; n < 1000 && error == EEXIST; ++n) {
        const fs::path copy = m_folder / (n == 0 ? base : base + "-" + std::to_string(n));
        error = System::RenameNoReplace(tmp, copy);
        if (error != 0) continue;
        if (const std::string wrong = syncFolder(m_folder); !wrong.empty()) return fail(wrong);
        m_keptCopy = copy;
        return copy;
    }
    ::unlink(tmp.c_str());
    return fail("naming the copy failed (" + errorText(error) + ")");
}

std::filesystem::path SettingsStore::ResolveFolder(std::string_view cliOverride) {
    if (!cliOverride.empty()) return fs::path(cliOverride);
    const char* dataDir = std::getenv(Program::EnvironmentVariable("DATA_DIR").c_str());
    if (dataDir != nullptr && *dataDir != '\0') return fs::path(dataDir);
    return System::UserDataFolder() / Program::Name();
}

SettingsStore& Prefs() {
    static SettingsStore store;
    return store;
}

} // namespace pf
