/*
 * Starts the whole sample scene against a scratch settings folder and checks what start-up leaves
 * behind: the purse, the title, the hidden screen elements and the notice to the player. Each test
 * first prepares the store or the data tables, then calls start(), which loads the scene and runs
 * one frame. Anything start-up is meant to read must therefore be in place before that call. Error
 * lines from the log collect in the fixture, so a test can ask for none or for exactly one.
 */
#include "TestFolder.h"
#include "core/Data.h"
#include "core/Manager.h"
#include "interaction/SystemText.h"
#include "persistence/Save.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/services/Resources.h"
#include "platform/services/SettingsStore.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/UiGroup.h"
#include "scene/SampleScene.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const fs::path kData = fs::path(FIRSTFOLK_TEST_DIR) / ".." / "data";

// The members outlive start(), so a test can start twice on one engine and one folder, as a player
// would who quits and comes back.
class ManagerStartTest : public ::testing::Test {
protected:
    void SetUp() override {
        folder = TestFolder("ff-start");
        fs::remove_all(folder);
        ASSERT_TRUE(pf::Prefs().Open(folder));
        pf::Resources::SetRoot(kData);
        // Only errors are kept; warnings and notes do not count against a test.
        pf::Log::SetSink([this](pf::Log::Level level, std::string_view line) {
            if (level == pf::Log::Level::Error) errors.emplace_back(line);
        });
    }
    // The sink's lambda points at this fixture, so it goes first. The root is set back because a
    // test may have aimed it at tables inside the folder that is removed here.
    void TearDown() override {
        pf::Log::SetSink(nullptr);
        pf::Log::SetFile({});
        pf::Resources::SetRoot(kData);
        pf::Prefs().WaitForWrites(); // the store's last save lands before its folder goes
        fs::remove_all(folder);
    }

    // Returns the Manager of the newly loaded scene, one frame in. A reference from an earlier
    // start() should not be used after a later one.
    Manager& start() {
        RegisterSampleScene(engine);
        EXPECT_TRUE(engine.LoadSceneNow(kSampleScene));
        Manager* m = FindManager(engine);
        // Taken before the first frame, because on a new world that frame already destroys the
        // title. The Ref then tests false, which is how the tests see that it is gone.
        title = m->CanvasGroupTitle->node();
        engine.Frame(1.0f / 60);
        return *m;
    }

    fs::path folder;
    std::vector<std::string> errors;
    pf::Engine engine;
    pf::Ref<pf::Node> title;
};

TEST_F(ManagerStartTest, FirstLaunchTopsUpTheCurrencyAndDropsTheTitleAtOnce) {
    Manager& m = start();
    EXPECT_TRUE(m.boolStartGame);
    // The store is empty here, so the purse of 5 comes from the top-up alone.
    EXPECT_EQ(m.intCost, 5);
    EXPECT_EQ(m.intReward, 0);
    EXPECT_FLOAT_EQ(m.floatWait, 5.0f);
    EXPECT_FALSE(title);
    // The top-up is not written back by start-up itself.
    EXPECT_FALSE(pf::Prefs().HasKey("intCost"));
    EXPECT_TRUE(errors.empty());
}

// The purse in the store before start-up, and the one the game should hold after it.
struct CostCase {
    int stored;
    int expected;
};

class NewWorldCostTest : public ManagerStartTest, public ::testing::WithParamInterface<CostCase> {};

// A purse below 5 is raised to 5, not by 5: 3 becomes 5, while 5 and 7 stay as they are. The
// reward of 2 shows that the top-up leaves the other counter alone.
TEST_P(NewWorldCostTest, ANewWorldRaisesOnlyASmallPurse) {
    pf::Prefs().SetInt("intCost", GetParam().stored);
    pf::Prefs().SetInt("intReward", 2);
    Manager& m = start();
    EXPECT_EQ(m.intCost, GetParam().expected);
    EXPECT_EQ(m.intReward, 2);
}

INSTANTIATE_TEST_SUITE_P(Cases, NewWorldCostTest,
                         ::testing::Values(CostCase{0, 5}, CostCase{3, 5}, CostCase{4, 5}, CostCase{5, 5},
                                           CostCase{7, 7}));

TEST_F(ManagerStartTest, SavedWorldKeepsTheCurrencyAndFadesTheTitleOverFourSeconds) {
    // A world saved by an earlier run, and a purse spent since.
    ASSERT_TRUE(start().Save->SaveAll());
    // Zero tells the two paths apart: a new world would raise it to 5, a saved one must leave it.
    pf::Prefs().SetInt("intCost", 0);
    Manager& m = start();
    EXPECT_EQ(m.intCost, 0);
    EXPECT_TRUE(m.boolStartGame);
    ASSERT_TRUE(title);
    EXPECT_TRUE(title->activeSelf());
    // The title runs on unscaled time: a menu that stops the world does not hold it.
    engine.time().timeScale = 0.0f;
    // About halfway through the four seconds, so transparency and scale must both lie strictly
    // between their ends. The further 2.1 seconds bring the total to just over 4.1, past the end
    // with some room for rounding.
    engine.RunFor(2.0f, 0.1f);
    ASSERT_TRUE(title);
    const pf::UiGroup& group = *m.CanvasGroupTitle;
    EXPECT_GT(group.alpha, 0.0f);
    EXPECT_LT(group.alpha, 1.0f);
    EXPECT_GT(title->localScale().x, 1.0f);
    EXPECT_LT(title->localScale().x, 1.5f);
    engine.RunFor(2.1f, 0.1f);
    EXPECT_FALSE(title);
}

// Most of these labels are hidden through their parent, so the parent's own switch is read;
// NumCost消費 and IconClear are switched off themselves.
TEST_F(ManagerStartTest, StartUpHidesTheScreenElementsThatAppearLater) {
    Manager& m = start();
    const SystemText& text = *m.SystemText;
    EXPECT_FALSE(m.FolderOriginal->activeSelf());
    EXPECT_FALSE(text.TextNameContinent->node().parent()->activeSelf());
    EXPECT_FALSE(text.TextCelebrate->node().parent()->activeSelf());
    EXPECT_FALSE(text.NumCost->node().parent()->activeSelf());
    EXPECT_FALSE(text.NumCost消費->node().activeSelf());
    EXPECT_FALSE(text.DisCommon->node().parent()->activeSelf());
    EXPECT_FALSE(text.IconClear->node().activeSelf());
}

TEST_F(ManagerStartTest, ABrokenTableStopsStartUpWithOneErrorLineAndTellsThePlayer) {
    // A misspelt member name in the first column of one row, and a row
    // repeated where another member's row belongs.
    const std::pair<const char*, const char*> edits[] = {{"\nSpear,", "\nSpaer,"}, {"\nPot,", "\nSpear,"}};
    for (const auto& [from, to] : edits) {
        SCOPED_TRACE(to);
        const fs::path broken = folder / "tables";
        // Each round starts from a fresh copy of the tables, so the first edit is not still there
        // when the second is tried.
        fs::remove_all(broken);
        fs::create_directories(broken / "Csv");
        for (const auto& entry : fs::directory_iterator(kData / "Csv"))
            fs::copy_file(entry.path(), broken / "Csv" / entry.path().filename());
        const fs::path items = broken / "Csv" / "N_Item - jp.csv";
        std::ifstream in(items);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The line break in the search text ties the match to the start of a row, so the same word
        // further along a row is not touched.
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos);
        text.replace(at, std::string(from).size(), to);
        std::ofstream(items, std::ios::trunc) << text;
        pf::Resources::SetRoot(broken);
        // The round before left its own error here, and exactly one is expected below.
        errors.clear();

        Manager& m = start();
        EXPECT_FALSE(m.boolStartGame);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("N_Item - jp"), std::string::npos);
        // Cuts the five letters after the line break: "Spaer" for the misspelling, "Spear" for the
        // repeated row.
        EXPECT_NE(errors[0].find(std::string(to).substr(1, 5)), std::string::npos) << errors[0];
        // The tables before the broken one loaded; the ones after it were never read.
        EXPECT_EQ(m.Data->ArrayTerrainEnum.size(), 13u);
        EXPECT_TRUE(m.Data->ArrayAnimalEnum.empty());
        // On screen, over the title, with where the log is.
        const pf::Label& notice = *m.SystemText->TextNotice;
        EXPECT_TRUE(notice.node().activeInHierarchy());
        EXPECT_NE(notice.text.find("始められませんでした"), std::string::npos) << notice.text;
        EXPECT_NE(notice.text.find("firstfolk.log"), std::string::npos) << notice.text;
    }
}

TEST_F(ManagerStartTest, AStoreDamagedAsAWholeIsToldOnScreenWithWhereItWasKept) {
    // The value 12a is no whole number, which is what spoils the file. SetUp has already opened
    // the store, so it must be opened again to read this text.
    std::ofstream(folder / "settings.txt", std::ios::trunc) << "firstfolk-settings 1\ni\tintCost\t12a\nend\n";
    ASSERT_TRUE(pf::Prefs().Open(folder));
    Manager& m = start();
    EXPECT_TRUE(m.boolStartGame);
    const fs::path copy = pf::Prefs().KeptCopy();
    ASSERT_FALSE(copy.empty());
    EXPECT_TRUE(fs::exists(copy));
    const pf::Label& notice = *m.SystemText->TextNotice;
    EXPECT_TRUE(notice.node().activeInHierarchy());
    EXPECT_NE(notice.text.find("壊れていた"), std::string::npos) << notice.text;
    EXPECT_NE(notice.text.find(copy.filename().string()), std::string::npos) << notice.text;
    EXPECT_NE(notice.text.find(folder.string()), std::string::npos) << notice.text;

    // A tap puts it away.
    pf::Button& close = *notice.node().parent()->Get<pf::Button>();
    // Calls the handler directly; no touch or frame is needed for the notice to close.
    close.onClick();
    EXPECT_FALSE(notice.node().parent()->activeSelf());
}

TEST_F(ManagerStartTest, ASecondGameOnTheSameDataSaysItWillNotSave) {
    // Another program holds the folder until told to go; this one lets go of it first.
    ASSERT_TRUE(pf::Prefs().Open(folder / "elsewhere"));
    // Two pipes keep the processes in step: ready tells the parent that the child holds the
    // folder, and go holds the child until the parent has finished.
    int go[2];
    ASSERT_EQ(::pipe(go), 0);
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t other = ::fork();
    // The child closes its copy of the writing end of go; otherwise its own read would never see
    // the end of the pipe. It leaves by _exit, so it runs none of the test program's exit
    // handlers.
    if (other == 0) {
        ::close(go[1]);
        pf::SettingsStore store;
        char c = store.Open(folder) && store.CanWrite() ? 1 : 0;
        (void)!::write(ready[1], &c, 1);
        (void)!::read(go[0], &c, 1);
        ::_exit(0);
    }
    char c = 0;
    // Blocks until the child has reported. A 1 means that it opened the folder and may write, so
    // the parent's Open below surely comes second.
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    ASSERT_EQ(c, 1);

    ASSERT_TRUE(pf::Prefs().Open(folder));
    Manager& m = start();
    EXPECT_TRUE(pf::Prefs().HeldByAnother());
    const pf::Label& notice = *m.SystemText->TextNotice;
    EXPECT_TRUE(notice.node().activeInHierarchy());
    EXPECT_NE(notice.text.find("セーブされません"), std::string::npos) << notice.text;
    EXPECT_FALSE(m.Save->SaveAll());
    // SetUp emptied the folder, so a settings file here could only mean that something was written
    // in spite of the refusal.
    EXPECT_FALSE(fs::exists(folder / "settings.txt"));

    ::close(go[1]);
    // Closing the last writing end of go ends the child's read, and waitpid then collects it
    // before TearDown removes the folder.
    int status = 0;
    ::waitpid(other, &status, 0);
    ::close(go[0]);
    ::close(ready[0]);
    ::close(ready[1]);
}

// The counterpart to the notice tests: it reads the same parent node that a tap switches off, so a
// notice shown on every start would be caught here.
TEST_F(ManagerStartTest, AGoodStartShowsNoNotice) {
    Manager& m = start();
    EXPECT_TRUE(m.boolStartGame);
    EXPECT_FALSE(m.SystemText->TextNotice->node().parent()->activeSelf());
    EXPECT_TRUE(errors.empty());
}

} // namespace
