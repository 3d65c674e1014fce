// The engine's system calls on a platform without POSIX: each gives its safe
// answer, and the block pool still hands out and takes back blocks.
#include "platform/core/BlockPool.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"
#include "platform/system/System.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A scratch directory that lives as long as the object. The process id keeps parallel runs apart
// and the counter keeps folders within one run apart.
class Folder {
public:
    Folder() {
        static int count = 0;
        path_ = fs::temp_directory_path() /
                ("firstfolk-portable-" + std::to_string(::getpid()) + "-" + std::to_string(++count));
        // Process ids are reused, so a folder left by a run that ended early may hold files; they
        // go first.
        fs::remove_all(path_);
        fs::create_directories(path_);
    }
    ~Folder() { fs::remove_all(path_); }
    const fs::path& path() const { return path_; }

private:
    fs::path path_;
};

// The stream is a temporary, so the file is flushed and closed before the caller's next statement
// looks at it.
void write(const fs::path& file, const std::string& text) {
    std::ofstream(file) << text;
}

// A file that cannot be opened reads as an empty string, not as an error.
std::string read(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

TEST(SystemPortable, RenameMovesOntoAFreeName) {
    Folder folder;
    write(folder.path() / "a", "one");
    EXPECT_EQ(pf::System::RenameNoReplace(folder.path() / "a", folder.path() / "b"), 0);
    EXPECT_FALSE(fs::exists(folder.path() / "a"));
    EXPECT_EQ(read(folder.path() / "b"), "one");
}

TEST(SystemPortable, RenameNeverReplaces) {
    Folder folder;
    write(folder.path() / "a", "one");
    write(folder.path() / "b", "two");
    // The refusal comes back as an errno value, and both files must keep their contents.
    EXPECT_EQ(pf::System::RenameNoReplace(folder.path() / "a", folder.path() / "b"), EEXIST);
    EXPECT_EQ(read(folder.path() / "a"), "one");
    EXPECT_EQ(read(folder.path() / "b"), "two");
}

TEST(SystemPortable, RenameOfAMissingFileFails) {
    Folder folder;
    // Only a non-zero result is asked for; the exact error code is left open.
    EXPECT_NE(pf::System::RenameNoReplace(folder.path() / "none", folder.path() / "b"), 0);
}

TEST(SystemPortable, AppendsToAFileAndLeavesAFolderAlone) {
    Folder folder;
    int file = -1;
    ASSERT_EQ(pf::System::OpenAppend(folder.path() / "log", file), 0);
    pf::System::Append(file, "one\n");
    pf::System::Append(file, "two\n");
    pf::System::Close(file);
    // The second opening must keep what the first one wrote: truncating would leave only "three".
    ASSERT_EQ(pf::System::OpenAppend(folder.path() / "log", file), 0);
    pf::System::Append(file, "three\n");
    pf::System::Close(file);
    EXPECT_EQ(read(folder.path() / "log"), "one\ntwo\nthree\n");
    EXPECT_EQ(pf::System::OpenAppend(folder.path(), file), ENXIO);
}

TEST(SystemPortable, WithoutTheCallsTheSafeAnswers) {
    EXPECT_TRUE(pf::System::ProgramPath().empty());
    EXPECT_FALSE(pf::System::HasRegions());
    EXPECT_EQ(pf::System::MapRegion(2 * 1024 * 1024, true), nullptr);
    // Even a folder that does not exist gives 0, so callers see success where there is nothing to
    // sync with.
    EXPECT_EQ(pf::System::SyncFolder("/no/such/folder"), 0);
    pf::System::KeepFreedHeapMemory(); // nothing to tune, and no harm
    pf::System::ReturnFreedHeapMemory();
}

TEST(SystemPortable, UserDataFolderFromTheEnvironment) {
    const char* savedXdg = std::getenv("XDG_DATA_HOME");
    const char* savedHome = std::getenv("HOME");
    // The values are copied because setenv and unsetenv may invalidate the pointers getenv
    // returned. An empty optional keeps "not set" apart from "set to nothing".
    const std::optional<std::string> xdg = savedXdg ? std::optional<std::string>(savedXdg) : std::nullopt;
    const std::optional<std::string> home = savedHome ? std::optional<std::string>(savedHome) : std::nullopt;
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute XDG_DATA_HOME wins over HOME; a relative one is passed over as if unset. With
    // neither variable the path starts at the current directory.
    for (const Case& c : std::vector<Case>{{"/xdg", "/home/p", "/xdg"},
                                           {"relative", "/home/p", "/home/p/.local/share"},
                                           {nullptr, "/home/p", "/home/p/.local/share"},
                                           {nullptr, nullptr, "./.local/share"}}) {
        c.xdg ? ::setenv("XDG_DATA_HOME", c.xdg, 1) : ::unsetenv("XDG_DATA_HOME");
        c.home ? ::setenv("HOME", c.home, 1) : ::unsetenv("HOME");
        EXPECT_EQ(pf::System::UserDataFolder(), fs::path(c.expected)) << c.expected;
    }
    // The environment belongs to the whole process, so later tests need it back as it was. The
    // loop uses EXPECT, which lets a failed case still reach these lines.
    xdg ? ::setenv("XDG_DATA_HOME", xdg->c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
    home ? ::setenv("HOME", home->c_str(), 1) : ::unsetenv("HOME");
}

// Without regions the pool's chunks come from the heap; blocks are still
// distinct, writable, and reused after they are given back.
TEST(SystemPortable, BlockPoolRunsOnTheHeap) {
    pf::BlockPool pool;
    std::vector<void*> blocks;
    for (int i = 0; i < 5000; ++i) {
        void* block = pool.allocate(48);
        // Each block is filled with the low byte of its index, so block 300 holds 44.
        std::memset(block, i & 0xff, 48);
        blocks.push_back(block);
    }
    // Checked only after all the blocks are filled: if two neighbours overlapped, the later fill
    // would have changed the earlier block's last byte.
    for (size_t i = 0; i < blocks.size(); ++i)
        EXPECT_EQ(static_cast<unsigned char*>(blocks[i])[47], static_cast<unsigned char>(i & 0xff));
    void* last = blocks.back();
    pool.deallocate(last, 48);
    // The block given back last is the next one handed out. It is in use again after this line, so
    // the loop below returns each block exactly once.
    EXPECT_EQ(pool.allocate(48), last);
    for (void* block : blocks)
        pool.deallocate(block, 48);
}

// The engine itself runs there: nodes from the heap-backed pool, frames,
// a delayed destroy that empties its reference.
TEST(SystemPortable, TheEngineRunsFrames) {
    pf::Engine engine;
    pf::Node& parent = engine.CreateNode("parent");
    // The children hang under one parent, so the single Destroy below has a large subtree to deal
    // with.
    for (int i = 0; i < 2000; ++i)
        engine.CreateNode("child", &parent);
    pf::Ref<pf::Node> ref(parent);
    engine.Destroy(parent, 0.5f);
    // 0.4 seconds is short of the 0.5 second delay, so the node still exists; the next 0.2 bring
    // the total to 0.6 and pass it.
    engine.RunFor(0.4f);
    EXPECT_TRUE(ref);
    engine.RunFor(0.2f);
    EXPECT_FALSE(ref);
}

} // namespace
