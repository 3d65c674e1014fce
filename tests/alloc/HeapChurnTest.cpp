// What a long game does again and again takes no new memory once it has run:
// the engine's start lists, a stored value saved again, the writing of the
// store file, and the runner's world check. (Blocks asked for and given back
// every frame leave the heap, and the sanitizers' quarantine, full of every
// size.)

#include "AllocationCount.h"
#include "SmallWorld.h"
#include "TestFolder.h"

#include "app/InvariantCheck.h"
#include "platform/services/SettingsStore.h"

#include <filesystem>
#include <string>

namespace {

struct Started : pf::Component {
    int starts = 0;
    void Start() { ++starts; }
};

TEST(HeapChurnTest, StartingAsManyComponentsAsBeforeTakesNoNewMemory) {
    pf::Engine engine;
    int started = 0;
    auto round = [&] {
        pf::Node& node = engine.CreateNode("n");
        for (int i = 0; i < 40; ++i)
            node.Add<Started>();
        engine.Frame(0.02f);
        started += node.Get<Started>()->starts;
        engine.DestroyImmediate(node);
    };
    round();
    round();
    EXPECT_EQ(AllocationsDuring(round), 0u);
    EXPECT_EQ(started, 3);
}

TEST(HeapChurnTest, AValueSavedAgainKeepsItsBuffer) {
    pf::SettingsStore store;
    const std::string first(300, 'a'), second(300, 'b');
    store.SetString("ENUMTERRAIN", first);
    EXPECT_EQ(AllocationsDuring([&] { store.SetString("ENUMTERRAIN", second); }), 0u);
    EXPECT_EQ(store.GetString("ENUMTERRAIN"), second);
}

// The file's text is made in one piece: what writing it asks of the heap does
// not grow with the number of values.
TEST(HeapChurnTest, WritingTheStoreTakesAsMuchMemoryForFewValuesAsForMany) {
    const std::filesystem::path folder = TestFolder("firstfolk-churn");
    std::filesystem::remove_all(folder);
    size_t counts[2] = {};
    for (int round = 0; round < 2; ++round) {
        pf::SettingsStore store;
        ASSERT_TRUE(store.Open(folder));
        const int values = round == 0 ? 4 : 32;
        for (int i = 0; i < values; ++i)
            store.SetString("a key longer than sixteen bytes " + std::to_string(i), std::string(200, 'v'));
        counts[round] = AllocationsDuring([&] { ASSERT_TRUE(store.Flush()); });
    }
    EXPECT_EQ(counts[0], counts[1]);
    std::filesystem::remove_all(folder);
}

class WorldCheckChurnTest : public SmallWorld {};

TEST_F(WorldCheckChurnTest, CheckingASoundWorldAgainTakesNoNewMemory) {
    land(2, 2, 1);
    land(3, 2, 1);
    land(6, 6, 2);
    people(at(3, 2));
    people(at(2, 2));
    people(at(6, 6));
    animal(at(3, 2));
    run(0.1f);
    InvariantCheck check;
    ASSERT_EQ(check.Check(*manager), "");
    std::string broken = "unset";
    EXPECT_EQ(AllocationsDuring([&] { broken = check.Check(*manager); }), 0u);
    EXPECT_EQ(broken, "");
}

} // namespace
