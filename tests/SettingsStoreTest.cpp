/*
 * Runs the settings store against real files in a scratch folder and judges it by what a newly
 * opened store, or the raw bytes, give back. A fixed clock makes the names of copies predictable,
 * a file size limit stands in for a full disk, and forked children play the other programs that
 * compete for the folder. Error lines go through a log sink into a list, so tests can check how
 * many failures were reported as well as that a call failed. A second fixture swaps environment
 * variables to check how the data folder is chosen.
 */
#include "platform/services/SettingsStore.h"
#include "platform/core/Log.h"
#include "platform/core/Program.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <csignal>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// 2024-03-05 06:07:08 UTC: names the copies of damaged files.
std::chrono::system_clock::time_point fixedNow() {
    return std::chrono::system_clock::from_time_t(1709618828);
}
// The stamp is fixedNow written in UTC, so these tests give the same name in every time zone.
constexpr const char* kCopy = "settings.txt.damaged-20240305-060708";
// The number is part of what must match: a file that says 2 here is treated as damaged.
constexpr const char* kHeader = "firstfolk-settings 1\n";

// Binary, so that line ends and NUL bytes compare exactly. A file that can't be opened reads as an
// empty string, not as an error.
std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeBytes(const fs::path& path, const std::string& bytes) {
    // The stream closes on return, so the bytes are in the file before a test opens a store on it.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

// Files may grow to `bytes` while it lives: a write past that fails, even for
// root, the way a full disk would fail it.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        ::getrlimit(RLIMIT_FSIZE, &old_);
        // Going past the limit raises SIGXFSZ, which kills the process by default. Ignored, it
        // lets the write fail with an error the store can handle.
        oldSignal_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = old_;
        // Only the soft limit drops. An unprivileged process can't raise a lowered hard limit
        // again, and the destructor has to.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit goes back up before the signal handler does; the other way round, a write in
    // between could kill the test run.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldSignal_);
    }

private:
    rlimit old_{};
    void (*oldSignal_)(int) = nullptr;
};

// Runs body in a child process, another program as far as the store can
// tell, and gives its exit status.
int inAnotherProgram(const std::function<int()>& body) {
    // The child starts with a copy of the fixture, so body can use its paths. _exit ends it
    // without unwinding into gtest, where TearDown would delete the folder the parent still needs.
    const pid_t child = ::fork();
    if (child == 0) ::_exit(body());
    int status = 0;
    ::waitpid(child, &status, 0);
    // A child killed by a signal has no exit status; -1 can't be mistaken for one, since those run
    // from 0 to 255.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override {
        // The process id keeps parallel runs apart, the counter keeps apart repeats of one test
        // within a process.
        static int counter = 0;
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        root = fs::temp_directory_path() / ("firstfolk-settings-" + std::to_string(::getpid()) + "-" +
                                            info->name() + "-" + std::to_string(counter++));
        fs::remove_all(root);
        fs::create_directories(root);
        // Not created here: unless a test makes it first, Open has to.
        folder = root / "data";
        pf::Program::SetName("firstfolk");
        // The sink holds this fixture's address and lives in global state, so TearDown must take
        // it out before the fixture is destroyed.
        pf::Log::SetSink([this](pf::Log::Level level, std::string_view line) {
            if (level == pf::Log::Level::Error) errors.emplace_back(line);
        });
    }

    void TearDown() override {
        pf::Log::SetSink(nullptr);
        pf::Log::SetFile({});
        pf::Program::SetName("pf");
        fs::remove_all(root);
    }

    // Gives a store that is open on the folder for as long as it lives. Tests also call it while
    // another store is alive, which makes a second store in the same process.
    pf::SettingsStore open() {
        pf::SettingsStore store(fixedNow);
        EXPECT_TRUE(store.Open(folder));
        return store;
    }

    // Names in the folder other than the log and the lock.
    std::vector<std::string> files() const {
        std::vector<std::string> names;
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            if (name != "firstfolk.log" && name != "settings.lock") names.push_back(name);
        }
        // Directory order is unspecified; sorting lets tests compare against a plain list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path root;
    fs::path folder;
    // Lines logged at Error level only, in order; tests that expect a quiet run check that it is
    // empty.
    std::vector<std::string> errors;
};

TEST_F(SettingsStoreTest, TrickyKeysAndValuesRoundTripAcrossFlushAndOpen) {
    // Each piece has 18 bytes before its number, so the value comes to 448,890 bytes. The digits
    // after the backslash and x look like a hex escape, which would decode wrongly if the
    // backslash itself were not escaped.
    std::string big;
    for (int i = 0; i < 20000; ++i)
        big += "知恵の実|=\n\t\\x" + std::to_string(i);
    // Strings with a NUL inside are given their length, 7 and 4, because the plain constructor
    // would stop at the first NUL. The bytes that are not UTF-8 must come back unchanged too,
    // although a file holding them raw is refused as damaged.
    const std::vector<std::pair<std::string, std::string>> texts = {
        {"名前", "知恵の実\n二行目"},
        {"a|b=c", "x=y|z"},
        {"tab\tkey", "\t\tv\r\n"},
        {"back\\slash\\n", "\\n \\x41 \\"},
        {"", "empty key"},
        {"empty value", ""},
        {std::string("nul\0key", 7), std::string("a\0b\0", 4)},
        {"control", "\x01\x1b\x1f\x7f"},
        {"not utf-8", "\xff\xfe\xc0\x80\xed\xa0\x80"},
        {"emoji 🌍", "🌍 é ü"},
        {"ArrayTile", big},
    };
    const std::vector<std::pair<std::string, int>> ints = {
        {"intCost", 5}, {"min", INT_MIN}, {"max", INT_MAX}, {"zero", 0}, {"負", -1}};

    pf::SettingsStore store = open();
    for (const auto& [key, value] : texts)
        store.SetString(key, value);
    for (const auto& [key, value] : ints)
        store.SetInt(key, value);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(files(), std::vector<std::string>{"settings.txt"});

    // One entry a line, between the header and the end line.
    const std::string bytes = readBytes(folder / "settings.txt");
    // 11 texts and 5 ints plus header and end line make 18 newlines. A line break inside a key or
    // value that reached the file unescaped would raise the count.
    EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'),
              static_cast<long>(texts.size() + ints.size() + 2));

    const pf::SettingsStore reopened = open();
    for (const auto& [key, value] : texts)
        EXPECT_EQ(reopened.GetString(key, "missing"), value) << key;
    // The fallback 12345 is none of the stored numbers, so a lost key can't pass for a kept one.
    for (const auto& [key, value] : ints)
        EXPECT_EQ(reopened.GetInt(key, 12345), value) << key;
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsStoreTest, SettingOneKindReplacesTheOther) {
    pf::SettingsStore store = open();
    store.SetInt("k", 3);
    store.SetString("k", "x");
    // A key has one kind at a time: asking for the other kind gives the fallback, just as if the
    // key were missing.
    EXPECT_EQ(store.GetInt("k", -1), -1);
    EXPECT_EQ(store.GetString("k"), "x");
    store.SetInt("k", 4);
    EXPECT_EQ(store.GetString("k", "fallback"), "fallback");
    ASSERT_TRUE(store.Flush());
    const pf::SettingsStore reopened = open();
    EXPECT_EQ(reopened.GetInt("k"), 4);
    EXPECT_EQ(reopened.GetString("k", "fallback"), "fallback");
}

TEST_F(SettingsStoreTest, HasKeyFollowsSetAndDelete) {
    pf::SettingsStore store = open();
    EXPECT_FALSE(store.HasKey("intCost"));
    EXPECT_EQ(store.GetInt("intCost"), 0);
    EXPECT_EQ(store.GetInt("intCost", 7), 7);
    // Zero and the empty text are also what a missing key reads as by default, so only HasKey can
    // tell them from an absent one.
    store.SetInt("intCost", 0);
    store.SetString("text", "");
    EXPECT_TRUE(store.HasKey("intCost"));
    EXPECT_TRUE(store.HasKey("text"));
    store.DeleteKey("intCost");
    EXPECT_FALSE(store.HasKey("intCost"));
    EXPECT_TRUE(store.HasKey("text"));
}

TEST_F(SettingsStoreTest, DeleteAllEmptiesTheStoreAndTheFile) {
    pf::SettingsStore store = open();
    store.SetInt("intCost", 9);
    store.SetString("ArrayTile", "1,2,3");
    ASSERT_TRUE(store.Flush());
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("intCost"));
    EXPECT_FALSE(store.HasKey("ArrayTile"));
    // One new value after DeleteAll shows that the next save writes just what is left, without
    // bringing back entries from the old file.
    store.SetInt("intReward", 2);
    ASSERT_TRUE(store.Flush());
    const pf::SettingsStore reopened = open();
    EXPECT_FALSE(reopened.HasKey("intCost"));
    EXPECT_FALSE(reopened.HasKey("ArrayTile"));
    EXPECT_EQ(reopened.GetInt("intReward"), 2);
}

TEST_F(SettingsStoreTest, OpenMakesMissingFoldersPrivateAndLogsBesideTheStore) {
    folder = root / "a" / "b";
    pf::SettingsStore store = open();
    EXPECT_EQ(store.Folder(), folder);
    // Both levels were missing, so both must be made for the owner alone, not just the last one.
    for (const fs::path& made : {root / "a", folder}) {
        struct stat st {};
        ASSERT_EQ(::stat(made.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    pf::Log::Info("written to the log file");
    // Read while the store is still open: the line has to be in the file as soon as Info returns.
    EXPECT_NE(readBytes(folder / "firstfolk.log").find("written to the log file"), std::string::npos);
}

TEST_F(SettingsStoreTest, OpenOnAFileInsteadOfAFolderFailsAndFlushFails) {
    writeBytes(folder, "not a folder");
    pf::SettingsStore store(fixedNow);
    EXPECT_FALSE(store.Open(folder));
    store.SetInt("k", 1);
    EXPECT_FALSE(store.Flush());
    // One error from Open, one from Flush. The file in the way must keep its content.
    EXPECT_EQ(errors.size(), 2u);
    EXPECT_EQ(readBytes(folder), "not a folder");
}

TEST_F(SettingsStoreTest, FlushWithoutOpenFails) {
    pf::SettingsStore store;
    store.SetInt("k", 1);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(errors.size(), 1u);
}

TEST_F(SettingsStoreTest, FlushIntoARemovedFolderFails) {
    pf::SettingsStore store = open();
    store.SetInt("k", 1);
    ASSERT_TRUE(store.Flush());
    fs::remove_all(folder);
    store.SetInt("k", 2);
    // Flush fails instead of making the folder again; Open is the call that creates it.
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(SettingsStoreTest, FailedFlushKeepsTheOldFileAndRetriesLater) {
    pf::SettingsStore store = open();
    store.SetInt("k", 1);
    ASSERT_TRUE(store.Flush());
    const std::string before = readBytes(folder / "settings.txt");

    store.SetInt("k", 2);
    {
        // The header alone is 21 bytes, so with room for 8 no save can be completed.
        const FileSizeLimit full(8);
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_EQ(errors.size(), 1u);
    // The save must not touch the old file until the new content is whole, and files() below shows
    // that the half-written one is cleared away.
    EXPECT_EQ(readBytes(folder / "settings.txt"), before);
    EXPECT_EQ(files(), std::vector<std::string>{"settings.txt"});
    EXPECT_EQ(open().GetInt("k"), 1);

    // No setter is called in between: a failed save has to leave the change marked as unsaved, or
    // this Flush would find nothing to do.
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(open().GetInt("k"), 2);
    EXPECT_EQ(files(), std::vector<std::string>{"settings.txt"});
}

// The background writer writes what Flush would, in the order asked; a
// write that fails is told by the next call and written again; a store that
// goes waits for its last write.
TEST_F(SettingsStoreTest, BackgroundFlushesLandInOrderAndAFailedOneIsToldAndWrittenAgain) {
    {
        pf::SettingsStore store = open();
        // Saves may still be waiting when the next is asked for. Whatever their timing, the file
        // must end with 20, so an older value may never land after a newer one.
        for (int k = 1; k <= 20; ++k) {
            store.SetInt("k", k);
            ASSERT_TRUE(store.FlushInBackground());
        }
        ASSERT_TRUE(store.WaitForWrites());
        EXPECT_EQ(open().GetInt("k"), 20);
        EXPECT_EQ(files(), std::vector<std::string>{"settings.txt"});

        store.SetInt("k", 21);
        {
            const FileSizeLimit full(8);
            EXPECT_TRUE(store.FlushInBackground()); // handed over; the disk answers later
            // The wait must stay inside the block: once the limit is lifted, a write that had not
            // started yet would succeed and there would be no failure to see.
            EXPECT_FALSE(store.WaitForWrites());
        }
        EXPECT_EQ(errors.size(), 1u);
        EXPECT_EQ(open().GetInt("k"), 20); // the old file stands whole
        // The failure was already told by WaitForWrites, so this call returns true; the value 21
        // is written although nothing was set since.
        EXPECT_TRUE(store.FlushInBackground());
        EXPECT_TRUE(store.WaitForWrites());
        EXPECT_EQ(open().GetInt("k"), 21);

        // Left without a wait on purpose: the store's destructor, at the end of this block, has to
        // finish the write before the file is read below.
        store.SetInt("quit", 7);
        EXPECT_TRUE(store.FlushInBackground());
    }
    EXPECT_EQ(open().GetInt("quit"), 7);
    EXPECT_EQ(files(), std::vector<std::string>{"settings.txt"});
    EXPECT_EQ(errors.size(), 1u);
}

// The browser copies the folder to its storage here: after each write that
// reached the file, never after one that failed or wrote nothing.
TEST_F(SettingsStoreTest, TheAfterFlushHookRunsOnlyOnceAFlushHasWrittenTheFile) {
    pf::SettingsStore store = open();
    std::vector<std::string> seen;
    // Reads the file from inside the hook, so each entry shows what was on disk at that moment,
    // and the number of entries shows how often the hook ran.
    store.SetAfterFlush([&] { seen.push_back(readBytes(folder / "settings.txt")); });
    store.SetInt("k", 1);
    ASSERT_TRUE(store.Flush());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_NE(seen[0].find("i\tk\t1\n"), std::string::npos); // the file is complete when the hook runs
    EXPECT_TRUE(store.Flush());                              // nothing changed
    EXPECT_EQ(seen.size(), 1u);

    store.SetInt("k", 2);
    {
        const FileSizeLimit full(8);
        EXPECT_FALSE(store.Flush());
    }
    EXPECT_EQ(seen.size(), 1u);
    EXPECT_TRUE(store.Flush());
    EXPECT_EQ(seen.size(), 2u);
    // With the hook a background flush writes at once, on this thread, and runs it.
    store.SetInt("k", 3);
    EXPECT_TRUE(store.FlushInBackground());
    // Checked without WaitForWrites, which would hide a write still under way on another thread.
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_NE(seen[2].find("i\tk\t3\n"), std::string::npos);
}

TEST_F(SettingsStoreTest, WellFormedFileOpensWithoutErrors) {
    fs::create_directories(folder);
    // Each line is kind, key and value with tabs between. A hex escape takes exactly two digits:
    // in \x00a the a is a hex digit too, yet it stays a letter, so the value decodes to five
    // bytes: NUL, a, backslash, b, newline.
    writeBytes(folder / "settings.txt",
               std::string(kHeader) + "i\tk\t-12\ns\t名\\t前\t\\x00a\\\\b\\n\ns\tempty\t\nend\n");
    const pf::SettingsStore store = open();
    EXPECT_EQ(store.GetInt("k"), -12);
    EXPECT_EQ(store.GetString("名\t前"), std::string("\0a\\b\n", 5));
    EXPECT_TRUE(store.HasKey("empty"));
    EXPECT_TRUE(errors.empty());
    EXPECT_EQ(files(), std::vector<std::string>{"settings.txt"});
}

TEST_F(SettingsStoreTest, DamagedFileIsMovedAsideWithItsBytesAndTheStoreStartsEmpty) {
    std::string junk;
    // 7919 is odd, so each run of 256 steps gives every byte value once; the junk holds each of
    // them 16 times.
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 7919) & 0xFF);
    const std::string header(kHeader);
    // Most cases have a single flaw in an otherwise valid file. The cut ones show why the end line
    // exists: a file cut exactly at a line end looks whole without it, and even the newline after
    // it is required.
    const std::vector<std::pair<const char*, std::string>> cases = {
        {"empty file", ""},
        {"binary junk", junk},
        {"other version", "firstfolk-settings 2\ni\tk\t1\nend\n"},
        {"header only", header},
        {"windows line ends", "firstfolk-settings 1\r\ni\tk\t1\r\nend\r\n"},
        {"unknown kind", header + "x\tk\t1\nend\n"},
        {"missing field", header + "s\tk\nend\n"},
        {"extra field", header + "s\tk\tv\tw\nend\n"},
        {"bad escape", header + "s\tk\t\\q\nend\n"},
        {"short hex escape", header + "s\tk\t\\x4\nend\n"},
        {"escape at the end", header + "s\tk\tv\\\nend\n"},
        {"bad int", header + "i\tk\t12a\nend\n"},
        {"empty int", header + "i\tk\t\nend\n"},
        {"int out of range", header + "i\tk\t99999999999\nend\n"},
        {"NUL byte", header + std::string("s\tk\ta\0b\nend\n", 12)},
        {"not UTF-8", header + "s\tk\t\xff\xfe\nend\n"},
        {"repeated key", header + "i\tk\t1\ni\tk\t2\nend\n"},
        {"cut in a line", header + "i\tk\t1\ns\tj\tabc"},
        {"cut at a line end", header + "i\tk\t1\n"},
        {"cut after the end line", header + "i\tk\t1\nend"},
        {"line after the end", header + "end\ni\tk\t1\n"},
        {"huge line without newline", header + "s\tk\t" + std::string(2 << 20, 'a')},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        // A copy left by the case before would have the same name, since the clock stands still,
        // and this case's copy would then get a suffix.
        fs::remove_all(folder);
        fs::create_directories(folder);
        errors.clear();
        writeBytes(folder / "settings.txt", bytes);

        const pf::SettingsStore store = open();
        // Nothing is salvaged: the repeated key case has a good first line for k, and that is
        // dropped as well.
        EXPECT_FALSE(store.HasKey("k"));
        EXPECT_EQ(files(), std::vector<std::string>{kCopy});
        EXPECT_EQ(readBytes(folder / kCopy), bytes);
        // Stops here on a wrong count, because the checks below index the list.
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("damaged"), std::string::npos) << errors[0];
        EXPECT_NE(errors[0].find((folder / kCopy).string()), std::string::npos) << errors[0];
    }
}

TEST_F(SettingsStoreTest, DamagedOpensInTheSameSecondKeepEveryCopy) {
    fs::create_directories(folder);
    const std::string copy(kCopy);
    for (const char* bytes : {"first", "second", "third"}) {
        writeBytes(folder / "settings.txt", bytes);
        pf::SettingsStore store = open();
        // A later save must not disturb the copies either.
        store.SetInt("k", 1);
        EXPECT_TRUE(store.Flush());
        // Takes away the good file just saved, so that only the copies are left for the list at
        // the end.
        fs::remove(folder / "settings.txt");
    }
    // All three share one time stamp, so the second and third get -1 and -2 rather than replacing
    // an earlier copy.
    EXPECT_EQ(files(), (std::vector<std::string>{copy, copy + "-1", copy + "-2"}));
    EXPECT_EQ(readBytes(folder / copy), "first");
    EXPECT_EQ(readBytes(folder / (copy + "-1")), "second");
    EXPECT_EQ(readBytes(folder / (copy + "-2")), "third");
    EXPECT_EQ(errors.size(), 3u);
}

TEST_F(SettingsStoreTest, FolderInPlaceOfTheFileIsMovedAside) {
    // A folder with this name would block every save. It is moved with its content, which frees
    // the name for the Flush below.
    fs::create_directories(folder / "settings.txt");
    writeBytes(folder / "settings.txt" / "inside", "kept");
    pf::SettingsStore store = open();
    EXPECT_EQ(readBytes(folder / kCopy / "inside"), "kept");
    EXPECT_EQ(errors.size(), 1u);
    store.SetInt("k", 1);
    EXPECT_TRUE(store.Flush());
}

TEST_F(SettingsStoreTest, AnotherWritersTemporaryFileIsNeitherTruncatedNorTaken) {
    fs::create_directories(folder);
    // The plain name without a suffix is not one the store uses for its own temporary files, so it
    // may neither write to it nor remove it.
    writeBytes(folder / "settings.txt.tmp", "half of another program's file");
    pf::SettingsStore store = open();
    store.SetInt("k", 1);
    ASSERT_TRUE(store.Flush());
    EXPECT_EQ(readBytes(folder / "settings.txt.tmp"), "half of another program's file");
    EXPECT_EQ(open().GetInt("k"), 1);
    EXPECT_EQ(files(), (std::vector<std::string>{"settings.txt", "settings.txt.tmp"}));
}

// A kill during a save leaves its temporary file; the next program to hold
// the folder removes those, and only those.
TEST_F(SettingsStoreTest, TemporaryFilesOfCutShortSavesGoWhenTheFolderIsHeld) {
    fs::create_directories(folder);
    // The pattern is the store's file name, .tmp- and exactly six letters or digits.
    const std::vector<std::string> left = {"settings.txt.tmp-aZ09xQ", "settings.txt.tmp-000000",
                                           "settings.txt.tmp-Live00"};
    // Near misses, one rule each: no suffix, five characters, seven, a hyphen among the six,
    // another file's name, something after the six.
    const std::vector<std::string> kept = {"settings.txt.tmp",         "settings.txt.tmp-aZ09x",
                                           "settings.txt.tmp-aZ09xQ7", "settings.txt.tmp-aZ0-xQ",
                                           "other.txt.tmp-aZ09xQ",     "settings.txt.tmp-aZ09xQ.bak"};
    for (const std::string& name : kept)
        writeBytes(folder / name, "half a store");
    // A link of that name is not a file of ours: its target stays.
    writeBytes(root / "target", "someone else's");
    fs::create_symlink(root / "target", folder / "settings.txt.tmp-LiNk01");

    // While another program holds the folder, its temporary file may be live.
    EXPECT_EQ(inAnotherProgram([this] {
                  // Exit status 1 means the holder could not open the folder, 2 that the innermost
                  // program did not find it held or found the live file changed, 0 that all went
                  // well.
                  pf::SettingsStore holder(fixedNow);
                  if (!holder.Open(folder)) return 1;
                  // Written after the holder's Open, whose own clean-up would otherwise remove it.
                  writeBytes(folder / "settings.txt.tmp-Live00", "a write under way");
                  // Forked while the holder's store is still alive, so the folder is held
                  // throughout the inner check.
                  return inAnotherProgram([this] {
                      pf::SettingsStore store(fixedNow);
                      const bool held = store.Open(folder) && store.HeldByAnother();
                      return held && readBytes(folder / "settings.txt.tmp-Live00") == "a write under way" ? 0
                                                                                                          : 2;
                  });
              }),
              0);
    for (const std::string& name : left)
        writeBytes(folder / name, "half a store");

    {
        pf::SettingsStore first = open();
        for (const std::string& name : left)
            EXPECT_FALSE(fs::exists(folder / name)) << name;
        // A second store of this process on the folder: the first one's writes may be under way.
        writeBytes(folder / left[0], "the first store's write");
        // Being in the same process is not enough to clean up: only the store that first takes the
        // folder does, so the file written above must survive.
        pf::SettingsStore second = open();
        EXPECT_EQ(readBytes(folder / left[0]), "the first store's write");
    }
    // Both stores are gone by now, so this one takes the folder afresh and clears the leftover
    // that the second had to spare.
    pf::SettingsStore last = open();
    std::vector<std::string> expected = kept;
    expected.push_back("settings.txt.tmp-LiNk01");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(files(), expected);
    EXPECT_EQ(readBytes(root / "target"), "someone else's");
    EXPECT_TRUE(errors.empty());
}

TEST_F(SettingsStoreTest, ASecondProgramOnTheFolderReadsItButNeverWrites) {
    pf::SettingsStore first = open();
    first.SetInt("k", 1);
    ASSERT_TRUE(first.Flush());
    const std::string before = readBytes(folder / "settings.txt");

    // Bit 1: it saw the folder held; bit 2: it read the value; bit 4: its flush was refused.
    const auto second = [this] {
        pf::SettingsStore store(fixedNow);
        if (!store.Open(folder)) return 0;
        // Looks before it sets k, so the value read is the one from the file.
        int seen = (store.HeldByAnother() && !store.CanWrite() ? 1 : 0) | (store.GetInt("k") == 1 ? 2 : 0);
        store.SetInt("k", 2);
        return seen | (store.Flush() ? 0 : 4);
    };
    // 7 is 1 + 2 + 4: held, read and refused.
    EXPECT_EQ(inAnotherProgram(second), 7);
    EXPECT_EQ(readBytes(folder / "settings.txt"), before);
    EXPECT_FALSE(first.HeldByAnother());
    first.SetInt("k", 3);
    EXPECT_TRUE(first.Flush());

    // The lock goes with the program that held it; then the next one may write.
    { pf::SettingsStore gone = std::move(first); }
    // The lock moved into gone and was released with it, though first still exists as an object.
    // Now the folder is free, k reads 3 instead of 1 and the flush works, so no bit is set. A
    // failed Open would also give 0; the value 2 read next rules that out.
    EXPECT_EQ(inAnotherProgram(second), 0);
    EXPECT_EQ(open().GetInt("k"), 2);
}

TEST_F(SettingsStoreTest, AStoreFarLargerThanAnyRealOneIsMovedAsideUnread) {
    fs::create_directories(folder);
    // Sparse: no disk and no memory is spent on it, only its size counts.
    writeBytes(folder / "settings.txt", kHeader);
    // One byte over the limit. The header is valid, and the error checked below names the size as
    // the reason.
    fs::resize_file(folder / "settings.txt", pf::SettingsStore::kMaxFileBytes + 1);
    const pf::SettingsStore store = open();
    EXPECT_TRUE(store.OpenedDamaged());
    EXPECT_EQ(store.KeptCopy(), folder / kCopy);
    EXPECT_EQ(files(), std::vector<std::string>{kCopy});
    EXPECT_EQ(fs::file_size(folder / kCopy), pf::SettingsStore::kMaxFileBytes + 1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("larger than 256 MiB"), std::string::npos) << errors[0];
}

TEST_F(SettingsStoreTest, KeepCopyKeepsTheWholeStoreBesideItNamedByTime) {
    pf::SettingsStore store = open();
    store.SetInt("IINTCOUNTTILE", 1024);
    store.SetString("NO大陸", "AQ==");
    ASSERT_TRUE(store.Flush());
    const std::string bytes = readBytes(folder / "settings.txt");

    const fs::path copy = folder / "settings.txt.refused-20240305-060708";
    // The copy's name is the file's name, the given word and the time. Unlike a damaged file, the
    // original stays in place and the store can go on saving.
    EXPECT_EQ(store.KeepCopy("refused"), copy);
    EXPECT_EQ(store.KeptCopy(), copy);
    EXPECT_EQ(store.KeepCopy("refused"), folder / "settings.txt.refused-20240305-060708-1");
    EXPECT_EQ(readBytes(copy), bytes);
    EXPECT_EQ(readBytes(folder / "settings.txt"), bytes);
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(store.CanWrite());
}

TEST_F(SettingsStoreTest, WithoutItsCopyTheStoreRefusesToSaveOverTheOriginal) {
    pf::SettingsStore store = open();
    store.SetInt("k", 1);
    ASSERT_TRUE(store.Flush());
    const std::string before = readBytes(folder / "settings.txt");
    {
        const FileSizeLimit full(8);
        // An empty path reports that the copy could not be made; the part already written must be
        // gone, as the file list below shows.
        EXPECT_TRUE(store.KeepCopy("refused").empty());
    }
    // Still refused after the limit is lifted: without the copy, a save would destroy the only
    // version of the original.
    EXPECT_FALSE(store.CanWrite());
    store.SetInt("k", 2);
    EXPECT_FALSE(store.Flush());
    EXPECT_EQ(readBytes(folder / "settings.txt"), before);
    EXPECT_EQ(files(), std::vector<std::string>{"settings.txt"});
    // One error for the failed copy, one for the refused Flush.
    EXPECT_EQ(errors.size(), 2u);
}

TEST_F(SettingsStoreTest, ALogThatIsNotARegularFileDoesNotHoldUpTheStart) {
    fs::create_directories(folder);
    // Opening a pipe for writing normally blocks until someone reads from it, so a store that
    // opened the log without care would hang here.
    ASSERT_EQ(::mkfifo((folder / "firstfolk.log").c_str(), 0600), 0);
    const pf::SettingsStore store = open();
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("not a regular file"), std::string::npos) << errors[0];
    pf::Log::Info("goes to the terminal only");
}

class ResolveFolderTest : public testing::Test {
protected:
    static constexpr const char* kNames[] = {"FIRSTFOLK_DATA_DIR", "XDG_DATA_HOME", "HOME"};

    void SetUp() override {
        pf::Program::SetName("firstfolk");
        for (const char* name : kNames) {
            // Copied into a string at once, since later setenv calls may invalidate the pointer.
            // An unset variable is kept as nullopt, apart from one set to nothing.
            const char* value = std::getenv(name);
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
    }

    void TearDown() override {
        set(saved);
        pf::Program::SetName("pf");
    }

    // Values match kNames by position. An empty text sets the variable to empty, nullopt removes
    // it; the cases need both.
    static void set(const std::vector<std::optional<std::string>>& values) {
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (values[i]) {
                ::setenv(kNames[i], values[i]->c_str(), 1);
            } else {
                ::unsetenv(kNames[i]);
            }
        }
    }

    std::vector<std::optional<std::string>> saved;
};

TEST_F(ResolveFolderTest, TakesTheFirstUsableSource) {
    using Env = std::vector<std::optional<std::string>>; // FIRSTFOLK_DATA_DIR, XDG_DATA_HOME, HOME
    const std::nullopt_t unset = std::nullopt;
    struct Case {
        const char* cli;
        Env env;
        fs::path expected;
    };
    // The argument wins even when relative, then the program's own variable, and both are taken as
    // they are. The other two get the program's name appended, HOME with .local/share before it.
    // Empty values are passed over, and so is a relative XDG_DATA_HOME.
    const Case cases[] = {
        {"/cli dir", {"/env", "/xdg", "/home/p"}, "/cli dir"},
        {"relative", {"/env", "/xdg", "/home/p"}, "relative"},
        {"", {"/env", "/xdg", "/home/p"}, "/env"},
        {"", {"", "/xdg", "/home/p"}, "/xdg/firstfolk"},
        {"", {unset, "/xdg", "/home/p"}, "/xdg/firstfolk"},
        {"", {unset, "relative/xdg", "/home/p"}, "/home/p/.local/share/firstfolk"},
        {"", {unset, "", "/home/p"}, "/home/p/.local/share/firstfolk"},
        {"", {unset, unset, "/home/p"}, "/home/p/.local/share/firstfolk"},
    };
    for (const Case& c : cases) {
        set(c.env);
        EXPECT_EQ(pf::SettingsStore::ResolveFolder(c.cli), c.expected) << c.cli << " " << c.expected;
    }
}

} // namespace

// Another program's folder and variable carry its own name.
TEST_F(ResolveFolderTest, FollowsTheProgramsName) {
    // The folder keeps the name as it is, space included; the variable has it in capitals with an
    // underscore for the space. That variable is not in kNames, so TearDown would not remove it
    // and the test does so itself.
    pf::Program::SetName("other game");
    set({std::nullopt, "/xdg", "/home/p"});
    EXPECT_EQ(pf::SettingsStore::ResolveFolder(""), "/xdg/other game");
    ::setenv("OTHER_GAME_DATA_DIR", "/env", 1);
    EXPECT_EQ(pf::SettingsStore::ResolveFolder(""), "/env");
    ::unsetenv("OTHER_GAME_DATA_DIR");
}
