#include "TestFolder.h"

#include "platform/services/SettingsStore.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Two checkouts running ctest at once run each test twice side by side: the
// second must not find its folder's store held by the first.
TEST(TestFolderTest, TheSameTestInTwoProgramsAtOnceHasTwoFolders) {
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    const pid_t other = ::fork();
    if (other == 0) {
        pf::SettingsStore store;
        const fs::path folder = TestFolder("ff-folder");
        char c = store.Open(folder) && store.CanWrite() ? 1 : 0;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        store = pf::SettingsStore();
        fs::remove_all(folder);
        ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 1);

    const fs::path folder = TestFolder("ff-folder");
    EXPECT_EQ(TestFolder("ff-folder"), folder); // the same test asking again
    {
        pf::SettingsStore store;
        ASSERT_TRUE(store.Open(folder));
        EXPECT_FALSE(store.HeldByAnother());
        EXPECT_TRUE(store.CanWrite());
    }
    (void)!::write(go[1], &c, 1);
    int status = 0;
    ::waitpid(other, &status, 0);
    fs::remove_all(folder);
    for (int fd : {ready[0], ready[1], go[0], go[1]})
        ::close(fd);
}

} // namespace
